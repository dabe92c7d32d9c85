// Tests of Carlson's symmetric elliptic integrals and the Legendre integrals built on them,
// against Carlson's published test values (1995), DLMF chapter 19 closed forms and identities.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "coord/core/math/qo_ellint.h"

namespace ellint_test {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Relative closeness for published values given to 14 significant digits.
void expect_rel(double got, double want, double tol, const char *what) {
  EXPECT_NEAR(got, want, tol * std::fabs(want)) << what;
}

TEST(EllintCarlson, PublishedValues) {
  // B. C. Carlson, "Numerical computation of real or complex elliptic integrals" (1995).
  expect_rel(qo_rf(1, 2, 0), 1.3110287771461, 1e-13, "RF(1,2,0)");
  expect_rel(qo_rf(2, 3, 4), 0.58408284167715, 1e-13, "RF(2,3,4)");
  expect_rel(qo_rc(0, 0.25), kPi, 1e-15, "RC(0,1/4)");
  expect_rel(qo_rc(2.25, 2), std::log(2.0), 1e-15, "RC(9/4,2)");
  expect_rel(qo_rj(0, 1, 2, 3), 0.77688623778582, 1e-13, "RJ(0,1,2,3)");
  expect_rel(qo_rj(2, 3, 4, 5), 0.14297579667157, 1e-13, "RJ(2,3,4,5)");
  expect_rel(qo_rd(0, 2, 1), 1.7972103521034, 1e-13, "RD(0,2,1)");
  expect_rel(qo_rd(2, 3, 4), 0.16510527294261, 1e-13, "RD(2,3,4)");
}

TEST(EllintCarlson, ClosedForms) {
  // DLMF 19.20: R_F(x,x,x) = x^-1/2, R_D(x,x,x) = R_J(x,x,x,x) = x^-3/2, R_C(x,x) = x^-1/2,
  // R_F(0,1,1) = pi/2; DLMF 19.2.18-19: R_C(x,y) = atan(sqrt((y-x)/x))/sqrt(y-x) for x < y
  // and atanh(sqrt((x-y)/x))/sqrt(x-y) for x > y.
  for (double x : {1e-200, 1e-3, 1.0, 7.5, 1e200}) {
    expect_rel(qo_rf(x, x, x), 1 / std::sqrt(x), 1e-15, "RF(x,x,x)");
    expect_rel(qo_rc(x, x), 1 / std::sqrt(x), 1e-15, "RC(x,x)");
  }
  for (double x : {1e-3, 1.0, 7.5}) {
    expect_rel(qo_rd(x, x, x), std::pow(x, -1.5), 1e-15, "RD(x,x,x)");
    expect_rel(qo_rj(x, x, x, x), std::pow(x, -1.5), 1e-15, "RJ(x,x,x,x)");
  }
  expect_rel(qo_rf(0, 1, 1), kHalfPi, 1e-15, "RF(0,1,1)");
  expect_rel(qo_rc(1, 5), std::atan(2.0) / 2, 1e-15, "RC(1,5)");
  expect_rel(qo_rc(5, 1), std::atanh(std::sqrt(0.8)) / 2, 1e-15, "RC(5,1)");
  // Homogeneity R_F(l x, l y, l z) = R_F(x,y,z)/sqrt(l) holds across extreme scales.
  expect_rel(qo_rf(1e-300, 2e-300, 3e-300), qo_rf(1, 2, 3) * 1e150, 1e-14, "RF tiny");
  expect_rel(qo_rf(1e300, 2e300, 3e300), qo_rf(1, 2, 3) * 1e-150, 1e-14, "RF huge");
}

TEST(EllintCarlson, NonConvergingInputEndsWithNan) {
  EXPECT_TRUE(std::isnan(qo_rf(kNan, 1, 2)));
  EXPECT_TRUE(std::isnan(qo_rf(-1, 1, 2)));
  EXPECT_TRUE(std::isnan(qo_rf(kInf, 1, 2)));
  EXPECT_TRUE(std::isnan(qo_rf(0, 0, 1)));  // two zeros: the integral diverges
  EXPECT_TRUE(std::isnan(qo_rd(1, 2, kNan)));
  EXPECT_TRUE(std::isnan(qo_rd(1, -2, 3)));
  EXPECT_TRUE(std::isnan(qo_rj(2, 3, 4, -1)));  // no principal value for negative p
  EXPECT_TRUE(std::isnan(qo_rj(kInf, 3, 4, 1)));
  EXPECT_TRUE(std::isnan(qo_rc(0.25, -2)));  // no principal value for negative y
  EXPECT_TRUE(std::isnan(qo_rc(kNan, 1)));
  EXPECT_TRUE(std::isnan(qo_rc(1, kInf)));
}

TEST(EllintComplete, PublishedAndSpecialValues) {
  // K(1/2) = Gamma(1/4)^2 / (4 sqrt(pi)) (DLMF 19.20.2 with the lemniscate constant);
  // E(1/2) = 1.3506438810476755 (DLMF table / A&S 17.1).
  double k_half = std::tgamma(0.25) * std::tgamma(0.25) / (4 * std::sqrt(kPi));
  expect_rel(qo_ellint1(0.5), k_half, 2e-15, "K(1/2)");
  expect_rel(qo_ellint2(0.5), 1.3506438810476755, 2e-15, "E(1/2)");
  EXPECT_DOUBLE_EQ(qo_ellint1(0), kHalfPi);
  EXPECT_DOUBLE_EQ(qo_ellint2(0), kHalfPi);
  EXPECT_EQ(qo_ellint1(1), kInf);
  EXPECT_EQ(qo_ellint1(1.0000000000000002), kInf);
  EXPECT_TRUE(std::isnan(qo_ellint1(1.5)));
  EXPECT_TRUE(std::isnan(qo_ellint1(kNan)));
  EXPECT_EQ(qo_ellint2(1), 1.0);
  EXPECT_TRUE(std::isnan(qo_ellint2(1.5)));
  // K(m) for negative m by DLMF 19.7.2 (imaginary modulus): K(-m) = K(m/(1+m)) / sqrt(1+m).
  expect_rel(qo_ellint1(-1), qo_ellint1(0.5) / std::sqrt(2.0), 2e-15, "K(-1)");
  // Entry points used by the rest of the engine give the same values.
  EXPECT_EQ(qo_elliptic1_complete(0.3), qo_ellint1(0.3));
  EXPECT_EQ(qo_elliptic2_complete(0.3), qo_ellint2(0.3));
  EXPECT_EQ(qo_elliptic3_complete(0.2, 0.3), qo_ellint3(0.2, 0.3));
}

TEST(EllintComplete, LegendreRelation) {
  // DLMF 19.7.1: E(m) K(1-m) + E(1-m) K(m) - K(m) K(1-m) = pi/2.
  for (double m : {0.001, 0.1, 0.3, 0.5, 0.75, 0.99, 0.999999}) {
    double k = qo_ellint1(m), kp = qo_ellint1(1 - m);
    double e = qo_ellint2(m), ep = qo_ellint2(1 - m);
    EXPECT_NEAR(e * kp + ep * k - k * kp, kHalfPi, 4e-15 * k * kp) << m;
  }
}

TEST(EllintComplete, ThirdKind) {
  // DLMF 19.6.1 and 19.6.3: Pi(m|m) = E(m)/(1-m), Pi(n|0) = pi/(2 sqrt(1-n)).
  for (double m : {0.1, 0.5, 0.9}) {
    expect_rel(qo_ellint3(m, m), qo_ellint2(m) / (1 - m), 2e-15, "Pi(m|m)");
  }
  for (double n : {-2.0, -0.5, 0.3, 0.9}) {
    expect_rel(qo_ellint3(n, 0), kPi / (2 * std::sqrt(1 - n)), 2e-15, "Pi(n|0)");
  }
  EXPECT_EQ(qo_ellint3(0, 0.4), qo_ellint1(0.4));
  EXPECT_EQ(qo_ellint3(1, 0.4), kInf);
  EXPECT_EQ(qo_ellint3(0.4, 1), kInf);
  EXPECT_TRUE(std::isnan(qo_ellint3(2, 0)));
  EXPECT_TRUE(std::isnan(qo_ellint3(0.5, 1.5)));
  // n > 1 with 0 < m < 1 has no principal-value branch: it returns (NaN) instead of hanging.
  EXPECT_TRUE(std::isnan(qo_ellint3(2, 0.5)));
  EXPECT_TRUE(std::isnan(qo_ellint3(1.5, 0.99)));
}

TEST(EllintIncomplete, FirstKind) {
  for (double phi : {-kHalfPi, -0.7, 0.0, 0.4, 1.2, kHalfPi}) {
    EXPECT_NEAR(qo_iellint1amp(phi, 0), phi, 1e-15) << phi;
    EXPECT_NEAR(qo_iellint2amp(phi, 0), phi, 1e-15) << phi;
  }
  for (double m : {0.1, 0.5, 0.9}) {
    double k = qo_ellint1(m);
    expect_rel(qo_iellint1amp(kHalfPi, m), k, 2e-15, "F(pi/2|m)");
    expect_rel(qo_iellint1amp(kPi, m), 2 * k, 2e-15, "F(pi|m)");
    expect_rel(qo_iellint1amp(-kPi, m), -2 * k, 2e-15, "F(-pi|m)");
    // Quasi-periodicity F(phi + j pi|m) = F(phi|m) + 2 j K(m) in odd and even quadrants.
    for (double phi : {0.3, 1.1}) {
      for (int j : {1, 2, 3}) {
        EXPECT_NEAR(qo_iellint1amp(phi + j * kPi, m), qo_iellint1amp(phi, m) + 2 * j * k, 1e-13);
        EXPECT_NEAR(qo_iellint1amp(j * kPi - phi, m), 2 * j * k - qo_iellint1amp(phi, m), 1e-13);
      }
      EXPECT_EQ(qo_iellint1amp(-phi, m), -qo_iellint1amp(phi, m));
    }
  }
  // DLMF 19.6.8: F(phi|1) = gd^-1(phi) = atanh(sin phi).
  for (double phi : {0.2, -0.9, 1.5}) {
    expect_rel(qo_iellint1amp(phi, 1), std::atanh(std::sin(phi)), 1e-14, "F(phi|1)");
  }
  EXPECT_EQ(qo_iellint1amp(kHalfPi, 1), kInf);
  EXPECT_EQ(qo_iellint1amp(-kHalfPi, 1), -kInf);
  EXPECT_TRUE(std::isnan(qo_iellint1amp(2, 1)));
  EXPECT_TRUE(std::isnan(qo_iellint1amp(0.1, 2)));
  EXPECT_EQ(qo_iellint1amp(0, 2), 0.0);
  EXPECT_TRUE(std::isnan(qo_iellint1amp(kNan, 0.5)));
  EXPECT_TRUE(std::isnan(qo_iellint1amp(0.5, kNan)));
  EXPECT_TRUE(std::isnan(qo_iellint1amp(kInf, 0.5)));
  EXPECT_EQ(qo_elliptic1(0.7, 0.4), qo_iellint1amp(0.7, 0.4));
}

TEST(EllintIncomplete, SecondKind) {
  for (double m : {0.2, 0.6, 0.95}) {
    double e = qo_ellint2(m);
    expect_rel(qo_iellint2amp(kHalfPi, m), e, 2e-15, "E(pi/2|m)");
    for (double phi : {0.3, 1.1}) {
      EXPECT_NEAR(qo_iellint2amp(phi + 2 * kPi, m), qo_iellint2amp(phi, m) + 4 * e, 1e-13);
      EXPECT_NEAR(qo_iellint2amp(kPi - phi, m), 2 * e - qo_iellint2amp(phi, m), 1e-13);
      EXPECT_EQ(qo_iellint2amp(-phi, m), -qo_iellint2amp(phi, m));
    }
  }
  // DLMF 19.6.9: E(phi|1) = sin phi on the first quadrant.
  for (double phi : {0.2, 1.0, kHalfPi}) EXPECT_NEAR(qo_iellint2amp(phi, 1), std::sin(phi), 1e-15);
  // At m = 1 and odd multiples of pi/2 both Carlson forms diverge; the integral is finite.
  EXPECT_EQ(qo_iellint2amp(kHalfPi, 1), 1.0);
  EXPECT_EQ(qo_iellint2amp(-kHalfPi, 1), -1.0);
  EXPECT_NEAR(qo_iellint2amp(3 * kHalfPi, 1), 3.0, 1e-15);
  EXPECT_NEAR(qo_iellint2amp(2.0, 1), 2 - std::sin(2.0), 1e-15);
  EXPECT_EQ(qo_iellint2amp(0, 3), 0.0);
  EXPECT_TRUE(std::isnan(qo_iellint2amp(0.2, 3)));
  EXPECT_TRUE(std::isnan(qo_iellint2amp(kNan, 0.3)));
  EXPECT_EQ(qo_elliptic2(0.7, 0.4), qo_iellint2amp(0.7, 0.4));
}

TEST(EllintIncomplete, ThirdKind) {
  // DLMF 19.6.11: Pi(n; phi|0) = atan(sqrt(1-n) tan phi)/sqrt(1-n) for n < 1 and
  // atanh(sqrt(n-1) tan phi)/sqrt(n-1) for n > 1; Pi(1; phi|0) = tan phi.
  for (double phi : {0.1, 0.5, 1.2}) {
    for (double n : {-3.0, 0.4, 0.8}) {
      double r = std::sqrt(1 - n);
      expect_rel(qo_iellint3amp(n, phi, 0), std::atan(r * std::tan(phi)) / r, 4e-15, "n<1");
    }
    expect_rel(qo_iellint3amp(1, phi, 0), std::tan(phi), 4e-15, "n=1");
  }
  expect_rel(qo_iellint3amp(2, 0.3, 0), std::atanh(std::tan(0.3)), 4e-15, "n=2");
  expect_rel(qo_iellint3amp(1.5, -0.6, 0),
             -std::atanh(std::sqrt(0.5) * std::tan(0.6)) / std::sqrt(0.5), 4e-15, "n=1.5");
  // DLMF 19.6.12 (n = m): Pi(m; phi|m) = (E(phi|m) - m sin phi cos phi / Delta) / (1 - m).
  for (double m : {0.3, 0.7}) {
    for (double phi : {0.4, 1.3}) {
      double s = std::sin(phi), c = std::cos(phi), d = std::sqrt(1 - m * s * s);
      expect_rel(qo_iellint3amp(m, phi, m), (qo_iellint2amp(phi, m) - m * s * c / d) / (1 - m),
                 4e-15, "Pi(m;phi|m)");
    }
  }
  // Pi(1; phi|m) (step by E, F and tan) agrees with the limit of the general form.
  expect_rel(qo_iellint3amp(1, 0.3, 0.5), qo_iellint3amp(1 - 1e-9, 0.3, 0.5), 1e-8, "n->1");
  // Pi(2; phi|m) (log form) agrees with the R_J form (Pi is continuous in n for s^2 < 1/n).
  expect_rel(qo_iellint3amp(2, 0.3, 0.5), qo_iellint3amp(2 - 1e-9, 0.3, 0.5), 1e-8, "n->2");
  // Full periods, odd symmetry, n = 0 and the complete value at pi/2.
  expect_rel(qo_iellint3amp(0.3, kHalfPi, 0.6), qo_ellint3(0.3, 0.6), 2e-15, "Pi(n;pi/2|m)");
  EXPECT_NEAR(qo_iellint3amp(0.3, 0.5 + kPi, 0.6),
              qo_iellint3amp(0.3, 0.5, 0.6) + 2 * qo_ellint3(0.3, 0.6), 1e-13);
  EXPECT_EQ(qo_iellint3amp(0.3, -0.5, 0.6), -qo_iellint3amp(0.3, 0.5, 0.6));
  EXPECT_EQ(qo_iellint3amp(0, 0.8, 0.4), qo_iellint1amp(0.8, 0.4));
  EXPECT_EQ(qo_elliptic3(0.2, 0.8, 0.4), qo_iellint3amp(0.2, 0.8, 0.4));
}

TEST(EllintIncomplete, ThirdKindSingularities) {
  // m = 1: infinite at and beyond the pole.
  EXPECT_EQ(qo_iellint3amp(0.5, kHalfPi, 1), kInf);
  EXPECT_EQ(qo_iellint3amp(0.5, -2.0, 1), -kInf);
  // m > 1 beyond asin(1/sqrt(m)): no value.
  EXPECT_TRUE(std::isnan(qo_iellint3amp(0.5, 1.0, 2)));
  EXPECT_TRUE(std::isnan(qo_iellint3amp(1, 1.0, 2)));
  // n = 1 at the pole: infinite with the sign of the sine.
  EXPECT_EQ(qo_iellint3amp(1, kHalfPi, 0.5), kInf);
  EXPECT_EQ(qo_iellint3amp(1, -kHalfPi, 0.5), -kInf);
  // n > 1, m < 1 beyond the critical amplitude asin(1/sqrt(n)).
  EXPECT_TRUE(std::isnan(qo_iellint3amp(2, 1.0, 0.5)));
  // n == m > 1: infinite at the critical amplitude, NaN beyond it.
  double crit = std::asin(std::sqrt(1 / 4.0));
  EXPECT_EQ(qo_iellint3amp(4, crit, 4), kInf);
  EXPECT_TRUE(std::isnan(qo_iellint3amp(4, 1.0, 4)));
  // n > 1 and m > 1 (n > m): a half turn later is the same as the reduced amplitude.
  EXPECT_NEAR(qo_iellint3amp(3, 0.2 + kPi, 2), qo_iellint3amp(3, 0.2, 2), 1e-15);
  EXPECT_EQ(qo_iellint3amp(3, std::asin(std::sqrt(1 / 3.0)), 2), kInf);
  EXPECT_TRUE(std::isnan(qo_iellint3amp(kNan, 0.5, 0.5)));
  EXPECT_TRUE(std::isnan(qo_iellint3amp(0.5, kNan, 0.5)));
  EXPECT_TRUE(std::isnan(qo_iellint3amp(0.5, 0.5, kNan)));
}

}  // namespace

}  // namespace ellint_test
