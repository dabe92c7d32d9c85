/* What the horizon sets of the equal-area world maps that turn their authalic sphere about a
 * central parallel (Latitude_Of_Origin) share: the aspect test, the factor that rescales an
 * equatorial outline into the oblique map's on an ellipsoid, the rescaled extent, the band about
 * the oblique map's cut, and the members of the maps whose horizons are one template (the
 * point-poles outline moved inward). Internal to the horizon sets; angles in radians. */
#ifndef STGEOM_QO_HZN_OBLIQUE_WORLD_H
#define STGEOM_QO_HZN_OBLIQUE_WORLD_H

#include <stdint.h>

#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_hzn_common.h"

/* The default parameters of the turned world maps, in order of storing. */
inline constexpr int32_t qo_hzn_oblique_world_parameters[] = {QO_HZN_PARMS_ORIGIN,
                                                              QO_HZN_PARM_LATITUDE_OF_ORIGIN};

/* Whether a Latitude_Of_Origin gives an oblique aspect (it is neither 0 nor within 2^-48 of 0). */
bool qo_hzn_oblique(double phi0);

/* The factor k by which an outline drawn with Latitude_Of_Origin 0 becomes the oblique map's on
 * the ellipsoid (a, e2): x times k, y divided by k. R / a at a pole. */
double qo_hzn_oblique_scale(double a, double e2, double phi0);

/* On an ellipsoid and in an oblique aspect of parm[6], rescales the points of h's first part by
 * the factor of that aspect; otherwise leaves them. Returns h; null stays null. */
QO_HORIZON *qo_hzn_oblique_rescale(QO_HORIZON *h, const double *sphere, double phi0);

/* The information record of a turned world map: in the equatorial aspect the given pole byte
 * with the bits of `oblique` cleared, otherwise 0x06 (phi0 > 0) or 0x60 with them set; the bits
 * of `cleared` cleared and those of `flags` set, the others kept; the central meridian. Always
 * 0. */
int32_t qo_hzn_oblique_info(qo_pcsinfo *info, const double *parm, double angunit_factor,
                            uint8_t equatorial_pole, uint8_t flags, uint8_t cleared,
                            uint8_t oblique);

/* The extent of a turned world map from n (at most QO_HZN_MAX_FIXED_POINTS) longitude/latitude
 * points in radians, overwritten: projected with a copy of the system whose Central_Meridian and
 * Latitude_Of_Origin are 0, then, on an ellipsoid in an oblique aspect, rescaled about the false
 * origin. 1, or 0 (outputs untouched) when the copy cannot be made. */
int32_t qo_hzn_oblique_extent(const qo_struct_t *projcs, double (*pts)[2], int n, double *min,
                              double *max);

/* The rescaled extent of both ends of the equator, both poles and the four corners. */
int32_t qo_hzn_oblique_box_pcsminmax(const qo_struct_t *projcs, double *min, double *max);

/* The constants of the band about an oblique map's cut: the offset of the ring's point next to
 * the pole on the cut, and the radii of the caps about the two ends of the cut. */
struct QoHznCutBand {
  double pole_offset;
  double near_cap;
  double far_cap;
};

/* The geographic horizon of an oblique aspect as three excluded parts: a ring 6e-6 either side
 * of the cut (half a great circle from the map's top through a pole to its bottom) and the caps
 * about both ends of the cut; an empty part where a cap cannot be made. Null when memory runs
 * out. */
QO_HORIZON *qo_hzn_oblique_cut_band(const QoHznCutBand &band, const double *sphere,
                                    const double *parm);

/* ---- The template of the point-poles maps moved inward ---- */

/* The horizons of a point-poles map projected with `projection`; parm comes back unchanged. */
QO_HORIZON *qo_hzn_oblique_world_pcs(const QO_PRJ_VECTOR &projection, const double *sphere,
                                     double *parm);
QO_HORIZON *qo_hzn_oblique_world_gcs(const QO_PRJ_VECTOR &projection, const double *sphere,
                                     double *parm);
/* Pole byte 0x55 (equatorial), 0x06 or 0x60 (oblique), flag bits 0x1e, the central meridian;
 * always 0. */
int32_t qo_hzn_oblique_world_info(qo_pcsinfo *info, const qo_struct_t *projcs,
                                  const double *sphere, double *parm, double angunit_factor);
/* The rescaled extent of both ends of the equator and both poles. */
int32_t qo_hzn_oblique_world_pcsminmax(const qo_struct_t *projcs, double *min, double *max);

template <const QO_PRJ_VECTOR &Projection>
struct QoHznObliqueWorld {
  static QO_HORIZON *horizon_gcs(const double *sphere, double *parm) {
    return qo_hzn_oblique_world_gcs(Projection, sphere, parm);
  }
  static QO_HORIZON *horizon_pcs(const double *sphere, double *parm) {
    return qo_hzn_oblique_world_pcs(Projection, sphere, parm);
  }
};

/* Defines the record qo_hzn_<file>_vector of the template for projection code QO_PRJ_<macro>,
 * projected with qo_prj_<file>_vector. */
#define QO_HZN_OBLIQUE_WORLD_SET(file, macro)                                     \
  extern "C" const QO_HZN_VECTOR qo_hzn_##file##_vector = {                      \
      QO_PRJ_##macro,                                                             \
      QoHznObliqueWorld<qo_prj_##file##_vector>::horizon_gcs,                     \
      QoHznObliqueWorld<qo_prj_##file##_vector>::horizon_pcs,                     \
      nullptr,                                                                    \
      nullptr,                                                                    \
      qo_hzn_oblique_world_info,                                                  \
      qo_hzn_dflts<qo_hzn_oblique_world_parameters>,                              \
      qo_hzn_oblique_world_pcsminmax,                                             \
  }

#endif
