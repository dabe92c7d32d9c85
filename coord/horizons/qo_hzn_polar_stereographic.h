/* What the polar stereographic horizon sets share: the valid cap about the pole from the scale
 * that Standard_Parallel_1 gives, drawn as a circle of the projected plane about the pole, its
 * information and extent, the offset of the pole in the variant counted from the standard
 * parallel, and the members of the variants that follow the pole of that parallel. Internal to
 * the horizon sets; angles in radians. */
#ifndef STGEOM_QO_HZN_POLAR_STEREOGRAPHIC_H
#define STGEOM_QO_HZN_POLAR_STEREOGRAPHIC_H

#include <stdint.h>

#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_hzn_common.h"

/* The distance from the pole, in the projected plane, of the parallel r from the pole of a polar
 * stereographic map of scale k at the pole. */
double qo_hzn_polar_rho(const double *sphere, double k, double r);

/* The y of the pole of the map counted from the standard parallel phi1 on the central meridian:
 * +rho(phi1) about the north pole (phi1 >= 0), -rho(phi1) about the south pole, from 2 a k,
 * the ellipsoid's constant C (1 on a sphere) and the conformal latitude chi1 of phi1. */
double qo_hzn_polar_offset(double two_a_k, double c, double chi1, bool north);
/* The same from the sphere pair and phi1. */
double qo_hzn_polar_parallel_offset(const double *sphere, double phi1);

/* The inclusive ring of 1441 points (the last repeating the first) round the circle of radius
 * rho about (0, y0), from the positive x direction clockwise in 0.25-degree steps; null when
 * memory runs out. */
QO_HORIZON *qo_hzn_polar_ring(double rho, double y0);

/* The horizons of the map about the north (true) or south pole that keeps parm[3] true: the cap
 * about that pole (geographic, from the central meridian parm[2]), or the polar ring about the
 * projected point (0, y0). */
QO_HORIZON *qo_hzn_polar_stereographic_gcs(const double *sphere, const double *parm, bool north);
QO_HORIZON *qo_hzn_polar_stereographic_pcs(const double *sphere, const double *parm, bool north,
                                           double y0);

/* The information of the north (true) or south pole map: that pole inside as a point, flags
 * 0x12 and the central meridian. */
int32_t qo_hzn_polar_stereographic_info(qo_pcsinfo *info, const double *parm,
                                        double angunit_factor, bool north);

/* The extent of a projected system of the north (true) or south pole map: the limit parallel at
 * four longitudes. */
int32_t qo_hzn_polar_stereographic_pcsminmax(const qo_struct_t *projcs, double *min, double *max,
                                             bool north);

/* The north (true) or south pole set's members. */
template <bool North>
struct QoHznPolarStereographic {
  static QO_HORIZON *horizon_gcs(const double *sphere, double *parm) {
    return qo_hzn_polar_stereographic_gcs(sphere, parm, North);
  }
  static QO_HORIZON *horizon_pcs(const double *sphere, double *parm) {
    return qo_hzn_polar_stereographic_pcs(sphere, parm, North, 0);
  }
  static int32_t pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
    return qo_hzn_polar_stereographic_pcsminmax(projcs, min, max, North);
  }
  /* The pole is a point inside the map. */
  static int32_t info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                      double angunit_factor) {
    return qo_hzn_polar_stereographic_info(info, parm, angunit_factor, North);
  }
};

/* The record of the north (true) or south pole set, which takes the origin and
 * Standard_Parallel_1. */
inline constexpr int32_t qo_hzn_polar_pole_parameters[] = {QO_HZN_PARMS_ORIGIN,
                                                           QO_HZN_PARM_STANDARD_PARALLEL_1};
template <bool North>
constexpr QO_HZN_VECTOR qo_hzn_polar_pole_set(int32_t code) {
  return qo_hzn_set_record<QoHznPolarStereographic<North>>(
      code, qo_hzn_dflts<qo_hzn_polar_pole_parameters>);
}

/* The members of a variant on a standard parallel: those of the north pole set when parm[3] is
 * 0 or above, else of the south pole set. */
struct QoHznPolarByParallel {
  static const QO_HZN_VECTOR &pole_set(const double *parm);
  static QO_HORIZON *horizon_gcs(const double *sphere, double *parm) {
    return pole_set(parm).horizon_gcs(sphere, parm);
  }
  static QO_HORIZON *horizon_pcs(const double *sphere, double *parm) {
    return pole_set(parm).horizon_pcs(sphere, parm);
  }
  static int32_t info(qo_pcsinfo *info, const qo_struct_t *projcs, const double *sphere,
                      double *parm, double angunit_factor) {
    return pole_set(parm).info(info, projcs, sphere, parm, angunit_factor);
  }
};

#endif
