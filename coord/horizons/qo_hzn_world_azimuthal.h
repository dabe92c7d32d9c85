/* What the horizon sets of the azimuthal maps of nearly the whole world share (azimuthal
 * equidistant, Lambert azimuthal equal-area and their auxiliary-sphere forms): the test of a
 * polar centre, the ring about the antipodal pole and the world less that pole, the cap radius of
 * a polar centre, and the auxiliary-sphere horizons and extents. Internal to the horizon sets;
 * angles in radians. */
#ifndef STGEOM_QO_HZN_WORLD_AZIMUTHAL_H
#define STGEOM_QO_HZN_WORLD_AZIMUTHAL_H

#include <stdint.h>

#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_projlist.h"

/* 179.75 degrees: the cap of the Lambert azimuthal equal-area sets. */
#define QO_HZN_WORLD_CAP_RADIUS 3.1372293304598076
/* pi/2 less 2e-7: how near the antipodal pole the polar horizons come. */
#define QO_HZN_NEAR_POLE 1.5707961267948967

/* Whether the centre latitude c lies within 2e-7 of a pole. */
bool qo_hzn_polar_centre(double c);

/* The cap radius of a centre near a pole: pi - 2e-7 less the centre's distance from the pole. */
double qo_hzn_polar_centre_radius(double phi0);

/* The inclusive ring of 1441 longitude/latitude points 2e-7 from the pole opposite the centre
 * latitude c (nearer it by the centre's distance from its own pole), 0.25 degrees apart (from 180 degrees westward about a northern centre, from -180
 * eastward about a southern one), the last repeating the first; null when memory runs out. */
QO_HORIZON *qo_hzn_antipode_ring(double c);

/* The world over two turns of longitude less the band within 90 degrees - limit of the pole
 * opposite the centre latitude c; null when memory runs out. */
QO_HORIZON *qo_hzn_polar_world(double c, double limit);

/* The horizons of an auxiliary-sphere set whose cap has the given radius, projected with its own
 * forward; with authalic latitudes on an ellipsoid the centre is its authalic latitude (the
 * projected member writing it into parm[6], and 0 into parm[12]) and the outline is projected on
 * the authalic sphere. */
QO_HORIZON *qo_hzn_world_auxs_pcs(QO_PRJ_FUNC forward, double radius, const double *sphere,
                                  double *parm);
QO_HORIZON *qo_hzn_world_auxs_gcs(double radius, const double *sphere, double *parm);

/* The extent of an auxiliary-sphere system in closed form: the square about the false origin of
 * half-side pi R (equidistant) or 2 R (equal-area) on the sphere the type chooses; 0 for a null
 * system. */
int32_t qo_hzn_world_auxs_pcsminmax(const qo_struct_t *projcs, double *min, double *max,
                                    bool equidistant);

/* The members of an auxiliary-sphere set of cap radius Radius projected with Projection (the
 * radius by reference: not every compiler takes a floating-point template argument). */
template <const QO_PRJ_VECTOR &Projection, const double &Radius, bool Equidistant>
struct QoHznWorldAuxs {
  static QO_HORIZON *horizon_gcs(const double *sphere, double *parm) {
    return qo_hzn_world_auxs_gcs(Radius, sphere, parm);
  }
  static QO_HORIZON *horizon_pcs(const double *sphere, double *parm) {
    return qo_hzn_world_auxs_pcs(Projection.forward, Radius, sphere, parm);
  }
  static int32_t pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
    return qo_hzn_world_auxs_pcsminmax(projcs, min, max, Equidistant);
  }
};

#endif
