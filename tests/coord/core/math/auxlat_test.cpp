// Tests of the conformal, authalic and rectifying latitudes: series (below the series limit)
// and exact forms (at or above it) against the closed formulas and a quadrature of the
// meridian arc, round trips, identities, beyond-pole symmetry and what each builder writes.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/coord/core/math/quadrature.h"
#include "coord/core/math/qo_auxlat.h"

namespace auxlat_test {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kWgs84E2 = 0.0066943799901413165;  // 1/f = 298.257223563
constexpr double kLimit = 0.006884661117170036;
const double kNan = std::numeric_limits<double>::quiet_NaN();

// References in extended precision (long double), so that the ill-conditioned asin of the
// authalic formula near the poles does not blur the comparison.
using quadrature::Real;
const Real kPiL = 3.141592653589793238462643383279502884L;

// Conformal latitude, closed form (Snyder, Map Projections: A Working Manual, eq. 3-1).
double ref_chi(double e2, double phi) {
  Real e = std::sqrt(Real(e2)), es = e * std::sin(Real(phi));
  return double(
      2 * std::atan(std::tan(kPiL / 4 + Real(phi) / 2) * std::pow((1 - es) / (1 + es), e / 2)) -
      kPiL / 2);
}

// Authalic latitude, closed form: sin beta = q(phi) / q(pi/2) (Snyder eqs. 3-11, 3-12).
Real ref_q(double e2, Real s) {
  Real e = std::sqrt(Real(e2));
  return (1 - Real(e2)) * (s / (1 - e2 * s * s) - std::log((1 - e * s) / (1 + e * s)) / (2 * e));
}
double ref_beta(double e2, double phi) {
  return double(std::asin(ref_q(e2, std::sin(Real(phi))) / ref_q(e2, 1.0L)));
}

// Meridian arc over a (1 - e2) by composite 10-point Gauss-Legendre quadrature of
// (1 - e2 sin^2)^-3/2; the rectifying latitude is (pi/2) M(phi) / M(pi/2).
Real ref_arc(double e2, Real phi) {
  return quadrature::quad(
      [e2](Real t) {
        Real s = std::sin(t);
        return std::pow(1 - e2 * s * s, -1.5L);
      },
      0, phi);
}
double ref_mu(double e2, double phi) {
  return double(kPiL / 2 * ref_arc(e2, Real(phi)) / ref_arc(e2, kPiL / 2));
}

using Conv = double (*)(double, double);
using ConvW = double (*)(const double *, double, double);
using Build = void (*)(double *, int, double);

struct Family {
  const char *name;
  Build build;
  Conv fwd, inv;
  ConvW fwd_w, inv_w;
  double (*ref)(double, double);
};

const Family kFamilies[] = {
    {"conformal", qo_chi_conformal_constants, qo_phi_to_chi, qo_chi_to_phi, qo_phi_to_chi_wconst,
     qo_chi_to_phi_wconst, ref_chi},
    {"authalic", qo_beta_authalic_constants, qo_phi_to_beta, qo_beta_to_phi, qo_phi_to_beta_wconst,
     qo_beta_to_phi_wconst, ref_beta},
    {"rectifying", qo_mu_rectifying_constants, qo_phi_to_mu, qo_mu_to_phi, qo_phi_to_mu_wconst,
     qo_mu_to_phi_wconst, ref_mu},
};

// e2 on both sides of the series limit: WGS 84 and just below the limit take the series, the
// limit itself, flattening 1/290 and more eccentric ellipsoids the exact forms.
const double kEllipsoids[] = {
    kWgs84E2, std::nextafter(kLimit, 0.0), kLimit, 0.006884661117717003, 0.05, 0.3};

TEST(AuxlatIdentity, SphereZeroAndPoles) {
  for (const Family &f : kFamilies) {
    qo_auxlat_constants block;
    for (double e2 : {0.0, 1e-16}) {
      f.build(block, 0, e2);
      for (double x : {0.3, -1.2, 2.5}) {
        EXPECT_EQ(f.fwd(e2, x), x) << f.name;
        EXPECT_EQ(f.inv(e2, x), x) << f.name;
        EXPECT_EQ(f.fwd_w(block, e2, x), x) << f.name;
        EXPECT_EQ(f.inv_w(block, e2, x), x) << f.name;
      }
    }
    for (double e2 : kEllipsoids) {
      f.build(block, 0, e2);
      for (double x : {0.0, kHalfPi, -kHalfPi, kHalfPi - 5e-15, -kHalfPi + 5e-15}) {
        EXPECT_EQ(f.fwd(e2, x), x) << f.name << " " << e2 << " " << x;
        EXPECT_EQ(f.inv(e2, x), x) << f.name << " " << e2 << " " << x;
        EXPECT_EQ(f.fwd_w(block, e2, x), x) << f.name;
        EXPECT_EQ(f.inv_w(block, e2, x), x) << f.name;
      }
    }
  }
}

TEST(AuxlatForward, MatchesClosedFormsOnBothSidesOfTheLimit) {
  for (const Family &f : kFamilies) {
    for (double e2 : kEllipsoids) {
      for (double deg = -89.5; deg <= 89.5; deg += 3.5) {
        double phi = deg * kPi / 180;
        // The exact authalic form ends in asin(v), whose rounding grows as 1/cos(phi) near a
        // pole; the series and the other exact forms stay within a few units of 1e-16.
        double tol = 3e-15 + (e2 < kLimit ? 0.0 : 4e-16 / std::cos(phi));
        EXPECT_NEAR(f.fwd(e2, phi), f.ref(e2, phi), tol) << f.name << " e2 " << e2 << " " << deg;
      }
    }
  }
}

TEST(AuxlatForward, WellKnownMagnitudes) {
  // On WGS 84 the three auxiliary latitudes at 45 degrees lie below it by about
  // 11.5', 7.7' and 8.6' (conformal, authalic, rectifying).
  double phi = kPi / 4, arcmin = kPi / 180 / 60;
  EXPECT_NEAR((phi - qo_phi_to_chi(kWgs84E2, phi)) / arcmin, 11.5, 0.1);
  EXPECT_NEAR((phi - qo_phi_to_beta(kWgs84E2, phi)) / arcmin, 7.7, 0.1);
  EXPECT_NEAR((phi - qo_phi_to_mu(kWgs84E2, phi)) / arcmin, 8.6, 0.1);
}

TEST(AuxlatRoundTrip, ReturnsLatitudeOverTheWholeRange) {
  for (const Family &f : kFamilies) {
    for (double e2 : kEllipsoids) {
      for (double deg = -90.0; deg <= 90.0; deg += 0.25) {
        double phi = deg * kPi / 180;
        // The exact inverses stop at the engine tolerance 2^-48 (3.6e-15), and the authalic
        // asin adds its 1/cos(phi) rounding near the poles.
        double tol = e2 < kLimit ? 1e-15 : 4e-15 + 4e-16 / std::cos(phi);
        EXPECT_NEAR(f.inv(e2, f.fwd(e2, phi)), phi, tol) << f.name << " e2 " << e2 << " " << deg;
      }
    }
  }
}

TEST(AuxlatWconst, BlockFormsEqualPlainForms) {
  for (const Family &f : kFamilies) {
    for (double e2 : kEllipsoids) {
      qo_auxlat_constants block;
      f.build(block, 0, e2);
      for (double x : {-1.4, -0.3, 0.01, 0.7, 1.5}) {
        EXPECT_EQ(f.fwd_w(block, e2, x), f.fwd(e2, x)) << f.name << " " << e2;
        EXPECT_EQ(f.inv_w(block, e2, x), f.inv(e2, x)) << f.name << " " << e2;
      }
    }
  }
}

// The rectifying latitude from a given sin 2phi and cos 2phi, in line and called, and the in-line
// latitude from a rectifying latitude equal the plain block forms bit for bit: on the sphere,
// below and above the series limit, at 0 and -0, on both sides of 1.5 where the in-line series
// stops, at and beyond the poles, and NaN.
TEST(AuxlatWconst, RectifyingInLineEqualsTheBlockForms) {
  const double below = std::nextafter(1.5, 0.0);
  const double xs[] = {0.0,  -0.0,   1e-300, -2e-9,   0.3,        -1.1,      below, -below, 1.5,
                       -1.5, 1.5707963267948966, -kHalfPi, 1.570796326794891, 1.6, -3.0, 7.5,
                       kNan};
  for (double e2 : {0.0, 1e-15, kWgs84E2, std::nextafter(kLimit, 0.0), kLimit, 0.02}) {
    qo_auxlat_constants block;
    qo_mu_rectifying_constants(block, 0, e2);
    for (double x : xs) {
      const double s = std::sin(2 * x), c = std::cos(2 * x);
      const double plain = qo_phi_to_mu_wconst(block, e2, x);
      for (double v : {qo_phi_to_mu_wconst_sc(block, e2, x, s, c),
                       qo_auxlat::phi_to_mu_sc(block, e2, x, s, c)}) {
        if (std::isnan(plain)) {
          EXPECT_TRUE(std::isnan(v)) << e2 << " " << x;
        } else {
          EXPECT_EQ(std::signbit(v), std::signbit(plain)) << e2 << " " << x;
          EXPECT_EQ(v, plain) << e2 << " " << x;
        }
      }
      const double back = qo_mu_to_phi_wconst(block, e2, x);
      const double in_line = qo_auxlat::mu_to_phi(block, e2, x);
      if (std::isnan(back)) {
        EXPECT_TRUE(std::isnan(in_line)) << e2 << " " << x;
      } else {
        EXPECT_EQ(std::signbit(in_line), std::signbit(back)) << e2 << " " << x;
        EXPECT_EQ(in_line, back) << e2 << " " << x;
      }
    }
  }
}

// What each builder writes: NaN sentinels show the positions left alone.
TEST(AuxlatConstants, FlagsAndTheSeriesLimit) {
  auto written = [](Build build, int flags, double e2) {
    qo_auxlat_constants block;
    for (double &v : block) v = kNan;
    build(block, flags, e2);
    unsigned mask = 0;
    for (int i = 0; i < QO_AUXLAT_CONSTANTS_COUNT; ++i) {
      if (!std::isnan(block[i])) mask |= 1u << i;
    }
    return mask;
  };
  const unsigned fwd = 0x7f, inv = 0x7f << 7, exact2 = 3u << 14, exact3 = 7u << 14;
  const double below = std::nextafter(kLimit, 0.0);
  for (const Family &f : kFamilies) {
    unsigned exact = f.build == qo_chi_conformal_constants ? exact2 : exact3;
    for (double e2 : {kWgs84E2, below, kLimit, 0.3}) {
      EXPECT_EQ(written(f.build, 0, e2), fwd | inv | exact) << f.name << " " << e2;
    }
    for (double e2 : {kWgs84E2, below}) {
      EXPECT_EQ(written(f.build, 1, e2), fwd) << f.name;
      EXPECT_EQ(written(f.build, 2, e2), inv) << f.name;
      EXPECT_EQ(written(f.build, 3, e2), fwd | inv) << f.name;
      EXPECT_EQ(written(f.build, 4, e2), 0u) << f.name;
    }
    for (double e2 : {kLimit, 0.006884661117717003, 0.3}) {
      for (int flags : {1, 2, 3}) EXPECT_EQ(written(f.build, flags, e2), exact) << f.name;
    }
  }
  // Exact constants as documented.
  qo_auxlat_constants b;
  qo_chi_conformal_constants(b, 0, 0.25);
  EXPECT_EQ(b[14], 0.5);
  EXPECT_EQ(b[15], 0.25);
  qo_beta_authalic_constants(b, 0, 0.25);
  EXPECT_EQ(b[14], 0.5);
  EXPECT_NEAR(b[15], 1 / 0.75 + std::atanh(0.5) / 0.5, 1e-15);
  EXPECT_EQ(b[16], 0.375);
  qo_mu_rectifying_constants(b, 0, 0.25);
  EXPECT_EQ(b[14], 0.125);
  EXPECT_NEAR(b[15], 1.4674622093394272, 1e-15);  // E(1/4), DLMF 19 (A&S table 17.1, 30 deg)
  EXPECT_EQ(b[16], 0.75);
}

TEST(AuxlatConstants, BlockServesOnlyTheDirectionsItWasBuiltFor) {
  // Below the limit a forward-only block answers phi -> auxiliary; its inverse series are
  // untouched (here NaN). A block built at the limit carries only the exact constants, which
  // both directions use there.
  for (const Family &f : kFamilies) {
    qo_auxlat_constants block;
    for (double &v : block) v = kNan;
    f.build(block, 1, kWgs84E2);
    EXPECT_EQ(f.fwd_w(block, kWgs84E2, 0.7), f.fwd(kWgs84E2, 0.7)) << f.name;
    EXPECT_TRUE(std::isnan(f.inv_w(block, kWgs84E2, 0.7))) << f.name;
    for (double &v : block) v = kNan;
    f.build(block, 1, kLimit);
    EXPECT_EQ(f.fwd_w(block, kLimit, 0.7), f.fwd(kLimit, 0.7)) << f.name;
    EXPECT_EQ(f.inv_w(block, kLimit, 0.7), f.inv(kLimit, 0.7)) << f.name;
  }
}

TEST(AuxlatAuthalic, LatitudesBeyondThePoles) {
  for (double e2 : {kWgs84E2, 0.05}) {
    for (double x : {0.2, 0.9, 1.4}) {
      double b = qo_phi_to_beta(e2, x);
      EXPECT_NEAR(qo_phi_to_beta(e2, kPi - x), kPi - b, 2e-15) << e2 << " " << x;
      EXPECT_NEAR(qo_phi_to_beta(e2, -kPi + x), -kPi - qo_phi_to_beta(e2, -x), 2e-15);
      EXPECT_NEAR(qo_phi_to_beta(e2, x + 2 * kPi), b + 2 * kPi, 4e-15) << e2 << " " << x;
      EXPECT_NEAR(qo_phi_to_beta(e2, x - 2 * kPi), b - 2 * kPi, 4e-15) << e2 << " " << x;
      EXPECT_NEAR(qo_phi_to_beta(e2, kPi + x), kPi - qo_phi_to_beta(e2, -x), 4e-15);
      EXPECT_NEAR(qo_beta_to_phi(e2, kPi - b), kPi - x, 2e-15) << e2 << " " << x;
      EXPECT_NEAR(qo_beta_to_phi(e2, b + 2 * kPi), x + 2 * kPi, 4e-15) << e2 << " " << x;
    }
  }
}

TEST(AuxlatInput, NanPropagates) {
  for (const Family &f : kFamilies) {
    for (double e2 : {kWgs84E2, 0.05}) {
      EXPECT_TRUE(std::isnan(f.fwd(e2, kNan))) << f.name;
      EXPECT_TRUE(std::isnan(f.inv(e2, kNan))) << f.name;
    }
  }
}

}  // namespace

}  // namespace auxlat_test
