/* One point of the normal-aspect Mercator on its sphere: the step the Mercator record takes for
 * every point (through the conformal latitude on the ellipsoid) and Mercator_Auxiliary_Sphere
 * takes on the sphere of its type. radius is R (with the scale), origin the northing term L0 of
 * the latitude of origin, lam0 the central meridian. Internal to the projections. */
#ifndef STGEOM_QO_PRJ_MERCATOR_SPHERE_H
#define STGEOM_QO_PRJ_MERCATOR_SPHERE_H

#include <cmath>

#include "coord/core/math/qo_divide.h"
#include "coord/core/math/qo_gudermannian.h"
#include "coord/core/math/qo_trig.h"

/* Below this latitude in magnitude the guarded tan(pi/4 + chi/2) meets none of its guards and is
 * cos|chi| / (1 + sin|chi|), or its reciprocal north of the equator, from the C library's sincos
 * (the bound of qo_tan_pid4_plus_phid2's own short form). */
inline constexpr double kQoPrjMercatorUnguarded = 1.5;

/* ln tan(pi/4 + chi/2) with both pole flags clear, so the poles stay finite (+-38.025...): the
 * short form taken here, without a call for every point, and the guarded tangent elsewhere; the
 * same bits either way. */
inline double qo_prj_mercator_isometric(double chi) {
  const double a = std::fabs(chi);
  if (!(a < kQoPrjMercatorUnguarded)) return std::log(qo_tan_pid4_plus_phid2(0, 0, chi));
  double s, c;
  ::sincos(a, &s, &c);
  const double t = c / (1.0 + s);
  return std::log(chi > 0 ? 1.0 / t : t);
}

/* Forward: xy[0] the longitude, chi the latitude on the sphere; xy becomes (x, y). */
inline void qo_prj_mercator_sphere_fwd(double radius, double origin, double lam0, double chi,
                                       double xy[2]) {
  const double dlam = qo_delta_in_line(xy[0] - lam0);
  xy[0] = radius * dlam;
  xy[1] = radius * (qo_prj_mercator_isometric(chi) - origin);
}

/* Inverse from the coordinates divided by the radius, q = (x / R, y / R): q[0] becomes the
 * longitude; returns the latitude on the sphere (q[1] unchanged). */
inline double qo_prj_mercator_sphere_inv_quotients(double origin, double lam0, double q[2]) {
  const double chi = qo_gudermannian(q[1] + origin);
  q[0] = qo_delta_in_line(q[0] + lam0);
  return chi;
}

/* Inverse: xy[0] becomes the longitude; returns the latitude on the sphere (xy[1] unchanged).
 * Both coordinates are divided by the radius in one division of the pair. */
inline double qo_prj_mercator_sphere_inv(double radius, double origin, double lam0, double xy[2]) {
  double q[2];
  qo_divide_pair(xy, radius, q);
  const double chi = qo_prj_mercator_sphere_inv_quotients(origin, lam0, q);
  xy[0] = q[0];
  return chi;
}

#endif
