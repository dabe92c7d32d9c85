// Elliptic integrals of the coordinate engine: Carlson's symmetric forms R_F, R_D, R_J and R_C
// by the duplication method (B. C. Carlson, "Numerical computation of real or complex elliptic
// integrals", 1995), and the Legendre integrals of the three kinds built on them. No state.
#include <cmath>

#include "coord/core/math/qo_ellint.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

// Reduces the integrals to Carlson's forms, evaluated for the incomplete ones at the sine of the
// amplitude. The Carlson loops draw their arguments together until a short series suffices, qo_rj
// calling qo_rc once a round. The incomplete integrals set the sign aside, count whole quarter
// turns and combine that many complete integrals with the value for the remainder. qo_iellint3amp
// first sorts out poles and special characteristics, in some cases calling itself with changed
// arguments. Results outside the domain come back as NaN, and poles as infinity.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;

// Stopping tolerances of the duplication: the truncated series that follows is accurate to
// double precision once every relative difference is below these.
constexpr double kCarlsonTol = 1e-4;
// In qo_rc, x/a - 1 equals -2s, so testing s alone against half the usual tolerance holds both
// arguments within 1e-4 of their mean.
constexpr double kCarlsonTolRc = 5e-5;
// Every difference shrinks by about 4 per round, so converging arguments stop within about 20
// rounds even from 0 against 1e308. Arguments that never converge (negative, infinite,
// NaN, or two zeros in R_F) end here with NaN instead of looping for ever.
constexpr int kCarlsonMaxRounds = 1000;

double nan_value() {
  return qo_double_nan();
}

bool is_odd(double e) {
  return std::fmod(e, 2.0) != 0;
}

}  // namespace

// Replacing each argument by (argument + lambda) / 4 leaves the integral unchanged and cuts the
// gaps between arguments to a quarter. From (0, 1, 1), lambda is 1 and the next round has (0.25,
// 0.5, 0.5): the gap falls from 1 to 0.25 and dx from 1 to 0.4.
double qo_rf(double x, double y, double z) {
  for (int round = 0;; ++round) {
    double a = (x + y + z) / 3.0;
    double dx = 2.0 - (a + x) / a, dy = 2.0 - (a + y) / a, dz = 2.0 - (a + z) / a;
    if (std::fabs(dx) < kCarlsonTol && std::fabs(dy) < kCarlsonTol && std::fabs(dz) < kCarlsonTol) {
      double e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
      return (1.0 + (e2 / 24.0 - 0.1 - (3.0 / 44.0) * e3) * e2 + e3 / 14.0) / std::sqrt(a);
    }
    if (std::isnan(dx + dy + dz) || round >= kCarlsonMaxRounds) return nan_value();
    double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    double lambda = sx * (sy + sz) + sy * sz;
    x = (x + lambda) / 4.0;
    y = (y + lambda) / 4.0;
    z = (z + lambda) / 4.0;
  }
}

// Symmetric in x and y only: z weighs three times in the mean, and each round leaves a term that
// sum collects with weights 1, 1/4, 1/16 and so on. Equal arguments stop at once: (4, 4, 4) gives
// 1 / (4 * 2) = 0.125.
double qo_rd(double x, double y, double z) {
  constexpr double c1 = 3.0 / 14.0, c2 = 1.0 / 6.0, c3 = 9.0 / 22.0, c4 = 3.0 / 26.0;
  constexpr double c5 = c3 / 4.0, c6 = 1.5 * c4;
  double sum = 0, fac = 1;
  for (int round = 0;; ++round) {
    double a = (x + y + 3.0 * z) * 0.2;
    double dx = (a - x) / a, dy = (a - y) / a, dz = (a - z) / a;
    if (std::fabs(dx) < kCarlsonTol && std::fabs(dy) < kCarlsonTol && std::fabs(dz) < kCarlsonTol) {
      double ea = dx * dy, eb = dz * dz, ec = ea - eb, ed = ea - 6.0 * eb, ee = ed + ec + ec;
      return 3.0 * sum + fac *
                             (1.0 + ed * (-c1 + c5 * ed - c6 * dz * ee) +
                              dz * (c2 * ee + dz * (-c3 * ec + dz * c4 * ea))) /
                             (a * std::sqrt(a));
    }
    if (std::isnan(dx + dy + dz) || round >= kCarlsonMaxRounds) return nan_value();
    double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    double lambda = sx * (sy + sz) + sy * sz;
    sum += fac / (sz * (z + lambda));
    fac /= 4.0;
    x = (x + lambda) / 4.0;
    y = (y + lambda) / 4.0;
    z = (z + lambda) / 4.0;
  }
}

double qo_rj(double x, double y, double z, double p) {
  constexpr double c1 = 3.0 / 14.0, c2 = 1.0 / 3.0, c3 = 3.0 / 22.0, c4 = 3.0 / 26.0;
  constexpr double c5 = 0.75 * c3, c6 = 1.5 * c4, c7 = c2 / 2.0, c8 = 2.0 * c3;
  double sum = 0, fac = 1;
  for (int round = 0;; ++round) {
    double a = (x + y + z + p + p) * 0.2;
    double dx = (a - x) / a, dy = (a - y) / a, dz = (a - z) / a, dp = (a - p) / a;
    // dp needs no test of its own: p counts twice in the mean, so dx + dy + dz + 2 dp = 0 and dp
    // stays within 1.5 times the tolerance.
    if (std::fabs(dx) < kCarlsonTol && std::fabs(dy) < kCarlsonTol && std::fabs(dz) < kCarlsonTol) {
      double ea = dx * (dy + dz) + dy * dz, eb = dx * dy * dz, ec = dp * dp;
      double ed = ea - 3.0 * ec, ee = eb + 2.0 * dp * (ea - ec);
      return 3.0 * sum +
             fac *
                 (1.0 + ed * (-c1 + c5 * ed - c6 * ee) + eb * (c7 + dp * (-c8 + dp * c4)) +
                  dp * ea * (c2 - dp * c3) - c2 * dp * ec) /
                 (a * std::sqrt(a));
    }
    // A negative p makes beta negative, for which qo_rc answers NaN; with sum in the test the loop
    // ends even while the differences are still finite.
    if (std::isnan(dx + dy + dz + dp + sum) || round >= kCarlsonMaxRounds) return nan_value();
    double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    double lambda = sx * (sy + sz) + sy * sz;
    double alpha = p * (sx + sy + sz) + sx * sy * sz;
    alpha *= alpha;
    double beta = p * (p + lambda) * (p + lambda);
    sum += fac * qo_rc(alpha, beta);
    fac /= 4.0;
    x = (x + lambda) / 4.0;
    y = (y + lambda) / 4.0;
    z = (z + lambda) / 4.0;
    p = (p + lambda) / 4.0;
  }
}

double qo_rc(double x, double y) {
  for (int round = 0;; ++round) {
    double a = (x + y + y) / 3.0;
    double s = (y + a) / a - 2.0;
    if (std::fabs(s) < kCarlsonTolRc) {
      return (1.0 + s * s * (0.3 + s * (1.0 / 7.0 + s * (0.375 + s * 9.0 / 22.0)))) / std::sqrt(a);
    }
    if (std::isnan(s) || round >= kCarlsonMaxRounds) return nan_value();
    // Separate roots make two negative arguments give NaN, where the root of their product would
    // be real, and keep x * y from overflowing.
    double lambda = 2.0 * std::sqrt(x) * std::sqrt(y) + y;
    x = (x + lambda) / 4.0;
    y = (y + lambda) / 4.0;
  }
}

double qo_ellint1(double m) {
  if (m < 1) return qo_rf(0, 1.0 - m, 1.0);
  if (qo_eq_eps(m, 1.0, QO_EPS_52)) return qo_double_infinity(1);
  return nan_value();
}

double qo_ellint2(double m) {
  if (m < 1) return qo_rf(0, 1.0 - m, 1.0) + (m / -3.0) * qo_rd(0, 1.0 - m, 1.0);
  if (qo_eq_eps(m, 1.0, QO_EPS_52)) return 1.0;
  return nan_value();
}

double qo_ellint3(double n, double m) {
  if (n == 0) return qo_ellint1(m);
  // Must come before the formula: n = 1 would hand R_J a zero last argument and m = 1 would hand
  // R_F two zeros, and both end in NaN rather than infinity.
  if (n == 1 || m == 1) return qo_double_infinity(1);
  if (n > 1 && m <= 0) return nan_value();
  if (m > 1) return nan_value();
  // For n > 1 the characteristic 1 - n is negative and R_J has no principal-value branch: the
  // duplication does not converge and the result is NaN.
  return qo_rf(0, 1.0 - m, 1.0) + (n / 3.0) * qo_rj(0, 1.0 - m, 1.0, 1.0 - n);
}

double qo_iellint1amp(double phi, double m) {
  double a = std::fabs(phi);
  double sigma = (phi < 0 || std::isnan(phi)) ? -1.0 : 1.0;
  if (m > 1) return a == 0 ? 0.0 : nan_value();
  if (m == 1) {
    if (a > kHalfPi && !qo_eq_eps(a, kHalfPi, QO_EPS_52)) return nan_value();
    double s = std::sin(a);
    if (s == 1) return qo_double_infinity(sigma < 0 ? -1 : 1);
    return sigma * 0.5 * std::log((1.0 + s) / (1.0 - s));
  }
  if (!std::isfinite(a) || std::isnan(m)) return nan_value();
  // e counts whole quarter turns. An even count adds the remainder to e * K; an odd one subtracts
  // the distance to the next multiple of pi/2 from (e + 1) * K. Amplitude 2 has e = 1 and gives 2K
  // - F(1.1416); amplitude 4 has e = 2 and gives 2K + F(0.8584).
  double e = std::floor(a / kHalfPi);
  auto rf_term = [m](double s) { return s * qo_rf(1.0 - s * s, 1.0 - m * s * s, 1.0); };
  if (qo_zero_eps(e, QO_EPS)) return sigma * rf_term(std::sin(a));
  double k = qo_ellint1(m);
  if (is_odd(e)) return sigma * ((e + 1.0) * k - rf_term(std::sin((e + 1.0) * kHalfPi - a)));
  return sigma * (e * k + rf_term(std::sin(a - e * kHalfPi)));
}

double qo_iellint2amp(double phi, double m) {
  double a = std::fabs(phi);
  double sigma = (phi < 0 || std::isnan(phi)) ? -1.0 : 1.0;
  if (m > 1) return a == 0 ? 0.0 : nan_value();
  if (!std::isfinite(a) || std::isnan(m)) return nan_value();
  auto g = [m](double s) {
    double s2 = s * s;
    // E(pi/2|1) = 1: at m = 1 and a pole both R_F and R_D diverge, but their sum does not.
    if (m == 1 && s2 == 1) return s;
    return s * qo_rf(1.0 - s2, 1.0 - m * s2, 1.0) +
           (m / -3.0) * s * s2 * qo_rd(1.0 - s2, 1.0 - m * s2, 1.0);
  };
  double e = std::floor(a / kHalfPi);
  if (qo_zero_eps(e, QO_EPS)) return sigma * g(std::sin(a));
  double e2 = qo_ellint2(m);
  if (is_odd(e)) return sigma * (e2 * (e + 1.0) - g(std::sin((e + 1.0) * kHalfPi - a)));
  return sigma * (e * e2 + g(std::sin(a - e * kHalfPi)));
}

namespace {

// r moved by one period towards zero when it lies beyond the critical amplitude; then the
// integral there, the signed infinity at it, or NaN beyond it.
double ellint3_reduced(double n, double m, double phi, double period, double phi_star) {
  double r = std::fmod(phi, period);
  if (phi_star < std::fabs(r)) r -= r < 0 ? -period : period;
  double ar = std::fabs(r);
  // The recursion ends here: the branches of qo_iellint3amp that lead to this function require
  // phi_star <= |phi|, which no longer holds for r.
  if (ar < phi_star) return qo_iellint3amp(n, r, m);
  if (ar == phi_star || qo_eq_eps(ar, phi_star, QO_EPS_53)) {
    return qo_double_infinity(r < 0 ? -1 : 1);
  }
  return nan_value();
}

// r = fmod(phi, pi) moved into [-pi/2, pi/2].
double reduce_half_turn(double phi) {
  double r = std::fmod(phi, kPi);
  if (std::fabs(r) > kHalfPi) r -= r < 0 ? -kPi : kPi;
  return r;
}

}  // namespace

double qo_iellint3amp(double n, double phi, double m) {
  if (std::isnan(n) || std::isnan(phi) || std::isnan(m) || std::isinf(phi)) return nan_value();
  double a = std::fabs(phi);
  double sigma = phi < 0 ? -1.0 : 1.0;
  int sign = phi < 0 ? -1 : 1;
  double phi_star = 0;
  // The first amplitude at which 1 - n sin^2 or 1 - m sin^2 reaches zero; the larger of n and m
  // gets there first, so n = 4 with m = 2 gives asin(0.5) = 0.5236. With both below 1 there is no
  // such amplitude, and the branches that read phi_star are not entered.
  if (n >= 1 || m >= 1) phi_star = std::asin(std::sqrt(1.0 / (n > m ? n : m)));

  if (n == 0) return qo_iellint1amp(phi, m);
  if (n < 1) {
    if (qo_eq_eps(m, 1.0, QO_EPS_53) &&
        (phi > kHalfPi || phi < -kHalfPi || qo_eq_eps(a, kHalfPi, QO_EPS_53))) {
      return qo_double_infinity(sign);
    }
    if (m > 1 && std::asin(std::sqrt(1.0 / m)) < a) return nan_value();
  }
  if (n > 1 && m > 1 && phi_star <= a) {
    if (qo_eq_eps(n, m, QO_EPS_53)) {
      if (a == phi_star || qo_eq_eps(a, phi_star, QO_EPS_53)) return qo_double_infinity(sign);
      return nan_value();
    }
    return ellint3_reduced(n, m, phi, kPi, phi_star);
  }
  if (n == 1 && m > 1 && std::asin(std::sqrt(1.0 / m)) < a) return nan_value();
  if (n >= 1 && m == 1 && phi_star <= a) return ellint3_reduced(n, m, phi, kTwoPi, phi_star);

  double s = std::sin(phi);
  if (n == 1 && m < 1) {
    if (qo_eq_eps(s * s, 1.0, QO_EPS_53)) return qo_double_infinity(s < 0 ? -1 : 1);
    double r = reduce_half_turn(phi);
    double delta = qo_w(m, r);
    double t = qo_tan_eps(r, QO_EPS_53);
    // Closed form for n = 1, where the pole sits in the tangent. At m = 0 both integrals equal r
    // and delta is 1, leaving tan(r).
    return qo_iellint1amp(r, m) + (-1.0 / (1.0 - m)) * (qo_iellint2amp(r, m) - delta * t);
  }
  if (n > 1 && m < 1) {
    if (s * s > 1.0 / n) return nan_value();
    // Trades n for m / n, which is below 1, so the inner call cannot enter this branch again; the
    // logarithm carries the pole. With n = 2 and m = 0, p1 is 1, the two integrals cancel and half
    // of log((1 + t) / (1 - t)) remains.
    double p1 = std::sqrt(n - 1.0 - m + m / n);
    double r = reduce_half_turn(phi);
    double delta = qo_w(m, r);
    double t = qo_tan_eps(r, QO_EPS_53);
    return qo_iellint1amp(r, m) - qo_iellint3amp(m / n, r, m) +
           (1.0 / (2.0 * p1)) * std::log((delta + p1 * t) / (delta - p1 * t));
  }

  double e = std::floor(a / kHalfPi);
  double pic = 0, b = a;
  // Only n and m below 1 get here with a whole quarter turn; larger values have returned already
  // or have a below pi/2. Skipping the complete integral when e is 0 also matters at m = 1, where
  // it is infinite and 0 times it would be NaN.
  if (e >= 1) {
    pic = qo_ellint3(n, m);
    b = is_odd(e) ? (e + 1.0) * kHalfPi - a : a - e * kHalfPi;
  }
  double sb = std::sin(b), s2 = sb * sb;
  double r = sb * qo_rf(1.0 - s2, 1.0 - m * s2, 1.0) +
             (n / 3.0) * sb * s2 * qo_rj(1.0 - s2, 1.0 - m * s2, 1.0, 1.0 - n * s2);
  if (is_odd(e)) return sigma * ((e + 1.0) * pic - r);
  return sigma * (e * pic + r);
}

double qo_elliptic1_complete(double m) {
  return qo_ellint1(m);
}
double qo_elliptic2_complete(double m) {
  return qo_ellint2(m);
}
double qo_elliptic3_complete(double n, double m) {
  return qo_ellint3(n, m);
}
double qo_elliptic1(double phi, double m) {
  return qo_iellint1amp(phi, m);
}
double qo_elliptic2(double phi, double m) {
  return qo_iellint2amp(phi, m);
}
double qo_elliptic3(double n, double phi, double m) {
  return qo_iellint3amp(n, phi, m);
}
