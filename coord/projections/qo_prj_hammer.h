/* The equatorial Lambert azimuthal equal-area map of a fraction 1/n of the longitude, stretched n
 * times in x, on the unit sphere: Hammer's ellipse for n = 2, Eckert-Greifendorff's map for
 * n = 4. The inverse works through atan2, which keeps its precision at the edge meridians where
 * an arcsine of the same quantity would lose half the digits. Internal to the projections. */
#ifndef STGEOM_QO_PRJ_HAMMER_H
#define STGEOM_QO_PRJ_HAMMER_H

#include <cmath>

#include "coord/projections/qo_prj_turned_eqarea.h"
#include "coord/projections/qo_prj_world.h"

constexpr double kQoPrjHammerPole = 1.4142135623730951;  // sqrt 2

inline QoPrjPair qo_prj_hammer_unit_fwd_n(double lam, double phi, double n) {
  const double c = std::cos(phi);
  const double f = std::sqrt(2.0 / (1.0 + c * std::cos(lam / n)));
  return QoPrjPair{n * f * c * std::sin(lam / n), f * std::sin(phi)};
}

/* (lambda, phi, sin phi) of (x, y); a point outside the edge meridians, or outside the ellipse
 * x^2/(4 n^2) + y^2/4 = 1 where the formulas end, is refused (NaN). */
inline QoPrjTurnedPoint qo_prj_hammer_unit_inv_n(double x, double y, double n) {
  const double nan = qo_double_nan();
  const double xn = x / (2.0 * n);
  const double z2 = 1.0 - xn * xn - y * y / 4.0;
  if (z2 < -2.0 * kQoPrjOutlineTol) return {nan, nan, nan};
  const double z = std::sqrt(std::fmax(z2, 0.0));
  const double s = std::fmax(-1.0, std::fmin(1.0, z * y));
  // Beyond the edge meridians, and above the poles, the longitude of the formulas exceeds a half
  // turn; a pole itself (a point of the map, sqrt 2 from the centre) has any longitude.
  double lam = n * std::atan2(z * x / n, 2.0 * z * z - 1.0);
  if (std::fabs(lam) > kQoPrjPi) {
    lam = std::hypot(x, std::fabs(y) - kQoPrjHammerPole) <= 2.0 * kQoPrjOutlineTol
              ? 0.0
              : qo_prj_outline_clamp(lam, kQoPrjPi, 1.0);
  }
  if (std::isnan(lam)) return {nan, nan, nan};
  return {lam, std::asin(s), s};
}

inline QoPrjPair qo_prj_hammer_unit_fwd(double lam, double phi) {
  return qo_prj_hammer_unit_fwd_n(lam, phi, 2.0);
}
inline QoPrjTurnedPoint qo_prj_hammer_unit_inv(double x, double y) {
  return qo_prj_hammer_unit_inv_n(x, y, 2.0);
}

#endif
