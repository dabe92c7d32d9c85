// Guarded trigonometry of the coordinate engine: sine, cosine and tangent that are exact at
// quarter and half turns, clamped inverse sine and cosine, inverse hyperbolic functions,
// tan(pi/4 +- phi/2) with chosen pole values, and rotations on the unit sphere. No state.
#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// The standard library's cosine of the double nearest pi/2: the finite value a pole takes
// in tan(pi/4 +- phi/2) when its exact flag is off.
constexpr double kCosHalfPi = 6.123233995736766e-17;

// Applies a rotation given by its cosine and (signed) sine about axis 0 or 1.
void rotate_xy_axis(int32_t axis, double *lam_out, double *phi_out, double lam, double phi,
                    double ca, double sa) {
  double cphi = qo_cos(phi);
  double x = cphi * qo_cos(lam);
  double y = cphi * qo_sin(lam);
  double z = qo_sin(phi);
  if (axis == 0) {
    double y1 = ca * y + sa * z;
    double z1 = -sa * y + ca * z;
    *lam_out = std::atan2(y1, x);
    *phi_out = std::atan2(z1, qo_zabs(x, y1));
  } else {
    double x1 = ca * x - sa * z;
    double z1 = sa * x + ca * z;
    *lam_out = std::atan2(y, x1);
    *phi_out = std::atan2(z1, qo_zabs(x1, y));
  }
}

int rotation_sense(int32_t dir1, int32_t dir2) {
  return (dir1 < 0 ? -1 : 1) * (dir2 < 0 ? 1 : -1);
}

// Below this latitude in magnitude tan(pi/4 +- phi/2) meets no guard: the reduction leaves |phi|
// as it is, it is near neither a pole nor a half turn, and its cosine is positive; the guarded
// form then takes the library's cosine and sine of |phi| itself (the sign of a sine times 1 is
// the sine), which the form without the guards takes at once.
constexpr double kUnguarded = 1.5;

// tan(pi/4 - a/2) as cos(a) / (1 + sin(a)) for 0 <= a < kUnguarded. The C library's sincos
// takes both with one argument reduction and gives the values of its sin and cos, bit for bit.
inline double unguarded_tan(double a) {
  double s, c;
  ::sincos(a, &s, &c);
  return c / (1.0 + s);
}

// Limit value of cos(phi) for tan(pi/4 +- phi/2): at or beyond a pole it is 0 when that pole
// is to be exact, else the library's finite cosine of pi/2.
double pole_guarded_cos(int north_exact, int south_exact, double phi) {
  double c = qo_cos_eps(phi, QO_EPS_52);
  if (c <= 0) {
    if ((north_exact == 0 && phi > 0) || (south_exact == 0 && phi < 0)) {
      c = kCosHalfPi;
    } else {
      c = 0;
    }
  }
  return c;
}

}  // namespace

double qo_cos(double x) {
  double a = std::fabs(qo_delta(x));
  if (qo_eq_eps(a, kHalfPi, QO_EPS)) return 0.0;
  if (qo_eq_eps(a, kPi, QO_EPS)) return -1.0;
  return std::cos(a);
}

double qo_sin(double x) {
  double d = qo_delta(x);
  double s = (d < 0 || std::isnan(d)) ? -1.0 : 1.0;
  double a = std::fabs(d);
  if (qo_eq_eps(a, kHalfPi, QO_EPS)) return s;
  if (qo_eq_eps(a, kPi, QO_EPS)) return 0.0;
  return s * std::sin(a);
}

double qo_cos_eps(double x, double eps) {
  double a = std::fabs(qo_delta(x));
  if (qo_eq_eps(a, kHalfPi, eps)) return 0.0;
  return std::cos(a);
}

double qo_sin_eps(double x, double eps) {
  double d = qo_delta(x);
  double a = std::fabs(d);
  if (qo_eq_eps(a, kPi, eps)) return 0.0;
  return (d < 0 ? -1.0 : 1.0) * std::sin(a);
}

double qo_tan_eps(double x, double eps) {
  double s = qo_sin_eps(x, eps);
  double c = qo_cos_eps(x, eps);
  if (c == 0) return qo_double_infinity(s < 0 ? -1 : 1);
  double as = std::fabs(s), ac = std::fabs(c);
  if (as == ac || qo_eq_eps(as, ac, QO_EPS_53)) return s * c < 0 ? -1.0 : 1.0;
  return s / c;
}

double qo_tan_pid4_minus_phid2(int north_exact, int south_exact, double phi) {
  const double a = std::fabs(phi);
  if (a < kUnguarded) {
    const double t = unguarded_tan(a);
    return phi < 0 ? 1.0 / t : t;
  }
  double c = pole_guarded_cos(north_exact, south_exact, phi);
  if (phi < 0) {
    double t = c / (1.0 + qo_sin_eps(-phi, QO_EPS_52));
    return 1.0 / t;
  }
  return c / (1.0 + qo_sin_eps(phi, QO_EPS_52));
}

double qo_tan_pid4_plus_phid2(int north_exact, int south_exact, double phi) {
  const double a = std::fabs(phi);
  if (a < kUnguarded) {
    const double t = unguarded_tan(a);
    return phi > 0 ? 1.0 / t : t;
  }
  double c = pole_guarded_cos(north_exact, south_exact, phi);
  double t = c / (1.0 + qo_sin_eps(std::fabs(phi), QO_EPS_52));
  return phi > 0 ? 1.0 / t : t;
}

double qo_asin(double x) {
  if (std::fabs(x) > 1 && qo_eq_eps(std::fabs(x), 1.0, QO_EPS)) x = x < 0 ? -1.0 : 1.0;
  return std::asin(x);
}

double qo_acos(double x) {
  if (std::fabs(x) > 1 && qo_eq_eps(std::fabs(x), 1.0, QO_EPS)) x = x < 0 ? -1.0 : 1.0;
  return std::acos(x);
}

double qo_atanh(double x) {
  return std::log((1.0 + x) / (1.0 - x)) / 2.0;
}

double qo_asinh(double x) {
  return std::log(x + std::sqrt(1.0 + x * x));
}

double qo_acosh(double x) {
  return std::log(x + std::sqrt((x + 1.0) * (x - 1.0)));
}

void qo_lam_phi_single_axis_rotation_on_sphere_1(int32_t axis, int32_t dir1, int32_t dir2,
                                                 double *lam_out, double *phi_out, double lam,
                                                 double phi, double angle) {
  *lam_out = lam;
  *phi_out = phi;
  double a = qo_delta(rotation_sense(dir1, dir2) * angle);
  if (qo_zero_eps(a, QO_EPS)) return;
  if (axis == 2) {
    *lam_out = qo_delta(lam - a);
  } else if (axis == 0 || axis == 1) {
    rotate_xy_axis(axis, lam_out, phi_out, lam, phi, qo_cos(a), qo_sin(a));
  }
}

void qo_lam_phi_single_axis_rotation_on_sphere_2(int32_t axis, int32_t dir1, int32_t dir2,
                                                 double *lam_out, double *phi_out, double lam,
                                                 double phi, double cos_a, double sin_a) {
  *lam_out = lam;
  *phi_out = phi;
  if (qo_eq_eps(cos_a, 1.0, QO_EPS)) return;
  double s = rotation_sense(dir1, dir2) * sin_a;
  if (axis == 2) {
    *lam_out = qo_delta(lam - std::atan2(s, cos_a));
  } else if (axis == 0 || axis == 1) {
    rotate_xy_axis(axis, lam_out, phi_out, lam, phi, cos_a, s);
  }
}
