/* The frame of the world maps defined by polynomials in the latitude (Natural Earth, Natural
 * Earth II, Patterson): x = R dlam L(phi), y = R D(phi), inverted by Newton's method on D with
 * its exact derivative. Spherical: the semi-major axis is the radius on any spheroid. Internal to
 * the projections. */
#ifndef STGEOM_QO_PRJ_POLYNOMIAL_H
#define STGEOM_QO_PRJ_POLYNOMIAL_H

#include <stdint.h>

#include <cmath>

#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

/* One map: D, its derivative, the parallel-length factor L (null: 1), Newton's step tolerance
 * and step limit. */
struct QoPrjPolynomialMap {
  double (*d)(double phi);
  double (*derivative)(double phi);
  double (*length)(double phi);
  double tolerance;
  int limit;
};

inline int32_t qo_prj_polynomial_fwd(const QoPrjPolynomialMap &m, const double *sphere,
                                     const double *parm, int32_t n, double (*xy)[2]) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [&m, r](double dlam, double phi) {
    return QoPrjPair{r * dlam * (m.length != nullptr ? m.length(phi) : 1.0), r * m.d(phi)};
  });
}

/* Every point is counted; a point above the pole line or beyond the edge meridian is refused,
 * and so is one whose Newton solution does not settle within the step limit. */
inline int32_t qo_prj_polynomial_inv(const QoPrjPolynomialMap &m, const double *sphere,
                                     const double *parm, int32_t n, double (*xy)[2]) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  const double top = m.d(kQoPrjHalfPi);
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [&m, r, top](double x, double y) {
    const double u = qo_prj_outline_clamp(y / r, top, 1.0);
    double phi = 0.0;
    if (!qo_zero(u)) {
      phi = qo_prj_world_newton(
          u, m.limit, m.tolerance, [&m, u](double t) { return (m.d(t) - u) / m.derivative(t); },
          [&m, u](double t) { return m.d(t) - u; });
    }
    // The pole line's root may land an ulp beyond the pole.
    if (std::fabs(phi) > kQoPrjHalfPi) phi = std::copysign(kQoPrjHalfPi, phi);
    const double dlam = x / r / (m.length != nullptr ? m.length(phi) : 1.0);
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
  });
  return n;
}

#endif
