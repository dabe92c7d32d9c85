// Tests of longitude normalisation, the radius term, the hypotenuse and the guarded
// trigonometry: exact values at quarter and half turns and on the sphere's closed forms.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "splitmix_rng.h"

namespace trig_test {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(LonDelta, KeepsValuesInRangeAndBothEnds) {
  for (double v : {0.0, -0.0, 1.0, -2.5, kPi, -kPi}) EXPECT_EQ(qo_delta(v), v) << v;
  EXPECT_TRUE(std::signbit(qo_delta(-0.0)));
  EXPECT_TRUE(std::isnan(qo_delta(kNan)));
  EXPECT_TRUE(std::isnan(qo_delta(kInf)));
}

TEST(LonDelta, WrapsValuesOutsideRange) {
  struct Case {
    double in, want;
  } cases[] = {
      {3 * kPi, kPi},
      {-3 * kPi, -kPi},
      {3 * kPi / 2, -kPi / 2},
      {-3 * kPi / 2, kPi / 2},
      {7.0, 7.0 - 2 * kPi},
      {-7.0, -7.0 + 2 * kPi},
      {720.5 * kPi / 180, 0.5 * kPi / 180},
      {4 * kPi + 0.25, 0.25},
  };
  for (const Case &c : cases) EXPECT_NEAR(qo_delta(c.in), c.want, 1e-14) << c.in;
  // Results stay inside [-pi, pi] over a sweep of large angles.
  for (double v = -1000.0; v <= 1000.0; v += 0.37) {
    double r = qo_delta(v);
    EXPECT_GE(r, -kPi);
    EXPECT_LE(r, kPi);
    EXPECT_NEAR(std::remainder(r - v, 2 * kPi), 0.0, 1e-12);
  }
}

// The bits of the remainder of a division by a full turn brought into [-pi, pi], for values
// within a few units of the last place of a half, one, two and three turns either way and spread
// between them: the azimuths of round ends reach down to -3.5 pi.
TEST(LonDelta, KeepsTheBitsOfTheRemainderByATurn) {
  constexpr double kTwoPi = 6.283185307179586;
  auto reference = [&](double v) {
    if (v >= -kPi && v <= kPi) return v;
    const double r = std::fmod(v, kTwoPi);
    if (r >= -kPi && r <= kPi) return r;
    return r < 0 ? r + kTwoPi : r - kTwoPi;
  };
  std::vector<double> values;
  for (double edge : {kPi, kTwoPi, 3 * kPi, 2 * kTwoPi, 3 * kTwoPi}) {
    for (double sign : {1.0, -1.0}) {
      double up = sign * edge, down = sign * edge;
      for (int k = 0; k < 8; ++k) {
        values.push_back(up);
        values.push_back(down);
        up = std::nextafter(up, kInf);
        down = std::nextafter(down, -kInf);
      }
    }
  }
  for (double v = -7 * kPi; v <= 7 * kPi; v += 0.0137) values.push_back(v);
  for (double v : {1e300, -1e300, 1e6 + 0.3, -1e6 - 0.3}) values.push_back(v);
  for (double v : values) {
    const double got = qo_delta(v), want = reference(v);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << std::hexfloat << v;
  }
}

TEST(LonDeltaCenter, NormalisesAroundCentre) {
  EXPECT_NEAR(qo_delta_center(0.1, 2 * kPi), 2 * kPi + 0.1, 1e-15);
  EXPECT_NEAR(qo_delta_center(-0.1, 2 * kPi), 2 * kPi - 0.1, 1e-15);
  EXPECT_NEAR(qo_delta_center(5.0, 0.0), 5.0 - 2 * kPi, 1e-15);
  EXPECT_NEAR(qo_delta_center(-3.0, 1.0), -3.0 + 2 * kPi, 1e-15);
  EXPECT_NEAR(qo_delta_center(0.5, 0.0), 0.5, 0.0);
  for (double c : {-3.0, 0.0, 1.0, 2 * kPi}) {
    for (double v = -20.0; v <= 20.0; v += 0.61) {
      double r = qo_delta_center(v, c);
      EXPECT_GE(r, c - kPi - 1e-12);
      EXPECT_LE(r, c + kPi + 1e-12);
      EXPECT_NEAR(std::remainder(r - v, 2 * kPi), 0.0, 1e-12);
    }
  }
  EXPECT_TRUE(std::isnan(qo_delta_center(kNan, 0.0)));
}

TEST(LonW, RadiusTerm) {
  for (double phi : {0.0, 0.3, -1.2, kHalfPi}) EXPECT_EQ(qo_w(0.0, phi), 1.0);
  EXPECT_EQ(qo_w(0.00669437999014, 0.0), 1.0);
  EXPECT_NEAR(qo_w(0.00669437999014, kHalfPi), std::sqrt(1 - 0.00669437999014), 1e-16);
  EXPECT_NEAR(qo_w(0.5, kPi / 6), std::sqrt(1 - 0.5 * 0.25), 1e-16);
  EXPECT_TRUE(std::isnan(qo_w(0.1, kNan)));
}

TEST(LonZabs, HypotenuseWithoutOverflow) {
  EXPECT_DOUBLE_EQ(qo_zabs(3e300, 4e300), 5e300);
  EXPECT_DOUBLE_EQ(qo_zabs(3e-300, -4e-300), 5e-300);
  EXPECT_EQ(qo_zabs(0, 0), 0.0);
  EXPECT_EQ(qo_zabs(-3, 4), 5.0);
  EXPECT_EQ(qo_zabs(0, -7), 7.0);
  EXPECT_TRUE(std::isnan(qo_zabs(kNan, 1.0)));
}

TEST(TrigCos, SnapsAtQuarterAndHalfTurns) {
  for (double x : {kHalfPi, -kHalfPi, 3 * kPi / 2, kHalfPi + 5e-15, -kHalfPi - 5e-15}) {
    EXPECT_EQ(qo_cos(x), 0.0) << x;
  }
  EXPECT_EQ(qo_cos(kPi), -1.0);
  EXPECT_EQ(qo_cos(-kPi), -1.0);
  EXPECT_EQ(qo_cos(3 * kPi), -1.0);
  EXPECT_EQ(qo_cos(kHalfPi + 1e-13), std::cos(kHalfPi + 1e-13));
  EXPECT_NE(qo_cos(kHalfPi + 1e-13), 0.0);
  // No snapping near 0 and ordinary values are the library's.
  EXPECT_EQ(qo_cos(1e-20), 1.0);
  EXPECT_EQ(qo_cos(0.7), std::cos(0.7));
  EXPECT_TRUE(std::isnan(qo_cos(kNan)));
}

TEST(TrigSin, SnapsAtQuarterAndHalfTurns) {
  EXPECT_EQ(qo_sin(kHalfPi), 1.0);
  EXPECT_EQ(qo_sin(-kHalfPi), -1.0);
  EXPECT_EQ(qo_sin(5 * kPi / 2), 1.0);
  EXPECT_EQ(qo_sin(kHalfPi - 4e-15), 1.0);
  double s_pi = qo_sin(kPi), s_mpi = qo_sin(-kPi);
  EXPECT_EQ(s_pi, 0.0);
  EXPECT_EQ(s_mpi, 0.0);
  EXPECT_FALSE(std::signbit(s_pi));
  EXPECT_FALSE(std::signbit(s_mpi));
  EXPECT_EQ(qo_sin(0.5), std::sin(0.5));
  EXPECT_EQ(qo_sin(-0.5), -std::sin(0.5));
  EXPECT_NEAR(qo_sin(kPi / 6), 0.5, 1e-16);
  EXPECT_TRUE(std::isnan(qo_sin(kNan)));
}

TEST(TrigEps, SnapOnlyWhereDocumented) {
  // With eps 0 only an exact quarter turn snaps the cosine.
  EXPECT_EQ(qo_cos_eps(kHalfPi, 0), 0.0);
  EXPECT_NE(qo_cos_eps(kHalfPi + 1e-15, 0), 0.0);
  EXPECT_EQ(qo_cos_eps(kHalfPi + 1e-15, 1e-14), 0.0);
  // The cosine never snaps to -1 and the sine never to +-1.
  EXPECT_EQ(qo_cos_eps(kPi, 1e-3), std::cos(kPi));
  EXPECT_EQ(qo_sin_eps(kHalfPi, 1e-3), std::sin(kHalfPi));
  EXPECT_EQ(qo_sin_eps(kPi, 2.220446049250313e-16), 0.0);
  EXPECT_EQ(qo_sin_eps(-kPi, 2.220446049250313e-16), 0.0);
  EXPECT_EQ(qo_sin_eps(-0.5, 0), -std::sin(0.5));
}

TEST(TrigTan, InfinitiesAndUnitValues) {
  constexpr double eps53 = 1.1102230246251565e-16;
  EXPECT_EQ(qo_tan_eps(kHalfPi, eps53), kInf);
  EXPECT_EQ(qo_tan_eps(-kHalfPi, eps53), -kInf);
  EXPECT_EQ(qo_tan_eps(kPi / 4, eps53), 1.0);
  EXPECT_EQ(qo_tan_eps(-kPi / 4, eps53), -1.0);
  EXPECT_EQ(qo_tan_eps(3 * kPi / 4, eps53), -1.0);
  EXPECT_NEAR(qo_tan_eps(kPi / 3, eps53), std::sqrt(3.0), 1e-15);
  EXPECT_EQ(qo_tan_eps(0.0, eps53), 0.0);
  EXPECT_TRUE(std::isnan(qo_tan_eps(kNan, eps53)));
}

TEST(TrigTanHalfColatitude, PoleFlags) {
  EXPECT_EQ(qo_tan_pid4_plus_phid2(1, 1, kHalfPi), kInf);
  EXPECT_EQ(qo_tan_pid4_plus_phid2(0, 1, kHalfPi), 3.266247870639074e16);
  for (int f : {0, 1}) {
    EXPECT_EQ(qo_tan_pid4_plus_phid2(f, 1, -kHalfPi), 0.0);
    EXPECT_EQ(qo_tan_pid4_plus_phid2(f, 0, -kHalfPi), 3.061616997868383e-17);
  }
  EXPECT_EQ(qo_tan_pid4_minus_phid2(1, 1, kHalfPi), 0.0);
  EXPECT_EQ(qo_tan_pid4_minus_phid2(0, 1, kHalfPi), 3.061616997868383e-17);
  EXPECT_EQ(qo_tan_pid4_minus_phid2(1, 1, -kHalfPi), kInf);
  EXPECT_EQ(qo_tan_pid4_minus_phid2(1, 0, -kHalfPi), 3.266247870639074e16);
  EXPECT_EQ(qo_tan_pid4_plus_phid2(1, 1, 0.0), 1.0);
  EXPECT_EQ(qo_tan_pid4_minus_phid2(1, 1, 0.0), 1.0);
  // Closed forms away from the poles.
  for (double phi : {-1.2, -0.4, 0.3, 1.0, 1.5}) {
    EXPECT_NEAR(qo_tan_pid4_plus_phid2(1, 1, phi), std::tan(kPi / 4 + phi / 2),
                4e-15 * std::tan(kPi / 4 + phi / 2));
    EXPECT_NEAR(qo_tan_pid4_minus_phid2(1, 1, phi), std::tan(kPi / 4 - phi / 2),
                4e-15 * std::tan(kPi / 4 - phi / 2));
  }
}

// Latitudes away from the poles take the form without the guards: bit for bit what the guarded
// form (cosine and sine through their guards and the pole's limit) gives, for both pole flags,
// on both sides of the latitude where the guards start and at signed zeros.
TEST(TrigTanHalfColatitude, UnguardedLatitudesMatchTheGuardedForm) {
  auto guarded = [](bool plus, int north, int south, double phi) {
    double c = qo_cos_eps(phi, QO_EPS_52);
    const double pole = 6.123233995736766e-17;  // the library's cosine of pi/2
    if (c <= 0) c = ((north == 0 && phi > 0) || (south == 0 && phi < 0)) ? pole : 0;
    const double t = c / (1.0 + qo_sin_eps(std::fabs(phi), QO_EPS_52));
    return (plus ? phi > 0 : phi < 0) ? 1.0 / t : t;
  };
  std::vector<double> lats = {0.0, -0.0, 1e-300, -1e-300, 1.5, -1.5, kHalfPi, -kHalfPi, 2.0, -3.0};
  for (double edge : {1.5, -1.5})
    for (double d = edge, k = 0; k < 4; ++k) lats.push_back(d = std::nextafter(d, 0.0));
  for (int i = 0; i <= 3000; ++i) lats.push_back(-1.6 + 3.2 * i / 3000);
  // The unguarded form takes its sine and cosine in one call of the library: random latitudes
  // across the range, and random bit patterns below 1.5 in magnitude (every exponent), so that
  // a sine or cosine of that call differing from the library's own by a bit shows.
  test_rng::SplitMix rng{20261216};
  for (int i = 0; i < 20000; ++i) {
    lats.push_back(rng.In(-1.5, 1.5));
    const uint64_t bits = rng.Bits() % 0x3FF8000000000000ull;  // below 1.5
    double a;
    std::memcpy(&a, &bits, sizeof a);
    lats.push_back(i % 2 == 0 ? a : -a);
  }
  for (double phi : lats) {
    for (int flags = 0; flags < 4; ++flags) {
      const int north = flags & 1, south = flags >> 1;
      const double plus = qo_tan_pid4_plus_phid2(north, south, phi);
      const double minus = qo_tan_pid4_minus_phid2(north, south, phi);
      const double want_plus = guarded(true, north, south, phi);
      const double want_minus = guarded(false, north, south, phi);
      EXPECT_EQ(std::memcmp(&plus, &want_plus, sizeof plus), 0) << phi << " " << flags;
      EXPECT_EQ(std::memcmp(&minus, &want_minus, sizeof minus), 0) << phi << " " << flags;
    }
  }
}

TEST(TrigInverse, ClampedAsinAcos) {
  EXPECT_EQ(qo_asin(1 + 4e-15), kHalfPi);
  EXPECT_EQ(qo_asin(-1 - 4e-15), -kHalfPi);
  EXPECT_TRUE(std::isnan(qo_asin(1 + 1e-12)));
  EXPECT_EQ(qo_acos(-1 - 4e-15), kPi);
  EXPECT_EQ(qo_acos(1 + 4e-15), 0.0);
  EXPECT_TRUE(std::isnan(qo_acos(-1 - 1e-12)));
  EXPECT_EQ(qo_asin(0.5), std::asin(0.5));
}

TEST(TrigInverse, HyperbolicClosedForms) {
  for (double x : {-0.9, -0.25, 0.0, 0.5, 0.99}) {
    EXPECT_NEAR(qo_atanh(x), std::atanh(x), 1e-15 * (1 + std::fabs(std::atanh(x)))) << x;
  }
  for (double x : {-3.0, 0.0, 0.5, 10.0}) EXPECT_NEAR(qo_asinh(x), std::asinh(x), 2e-15) << x;
  for (double x : {1.0, 1.5, 10.0}) EXPECT_NEAR(qo_acosh(x), std::acosh(x), 2e-15) << x;
  EXPECT_EQ(qo_atanh(1.0), kInf);
  EXPECT_EQ(qo_atanh(-1.0), -kInf);
  EXPECT_TRUE(std::isnan(qo_acosh(0.5)));
}

TEST(TrigRotation, IdentityCases) {
  double lam = 0, phi = 0;
  qo_lam_phi_single_axis_rotation_on_sphere_1(0, 1, 1, &lam, &phi, 0.3, 0.4, 0.0);
  EXPECT_EQ(lam, 0.3);
  EXPECT_EQ(phi, 0.4);
  qo_lam_phi_single_axis_rotation_on_sphere_1(0, 1, 1, &lam, &phi, 0.3, 0.4, 2 * kPi);
  EXPECT_EQ(lam, 0.3);
  EXPECT_EQ(phi, 0.4);
  qo_lam_phi_single_axis_rotation_on_sphere_1(3, 1, 1, &lam, &phi, 0.3, 0.4, 1.0);
  EXPECT_EQ(lam, 0.3);
  EXPECT_EQ(phi, 0.4);
  qo_lam_phi_single_axis_rotation_on_sphere_2(1, 1, 1, &lam, &phi, -0.2, 0.7, 1.0 - 1e-15, 0.1);
  EXPECT_EQ(lam, -0.2);
  EXPECT_EQ(phi, 0.7);
  qo_lam_phi_single_axis_rotation_on_sphere_2(-1, 1, 1, &lam, &phi, -0.2, 0.7, 0.0, 1.0);
  EXPECT_EQ(lam, -0.2);
  EXPECT_EQ(phi, 0.7);
}

TEST(TrigRotation, PolarAxisShiftsLongitude) {
  double lam = 0, phi = 0;
  // dir1 > 0, dir2 > 0: sense -1, so the longitude grows by the angle.
  qo_lam_phi_single_axis_rotation_on_sphere_1(2, 1, 1, &lam, &phi, 3.0, 0.4, 0.5);
  EXPECT_NEAR(lam, 3.5 - 2 * kPi, 1e-15);
  EXPECT_EQ(phi, 0.4);
  qo_lam_phi_single_axis_rotation_on_sphere_1(2, -1, 1, &lam, &phi, 3.0, 0.4, 0.5);
  EXPECT_NEAR(lam, 2.5, 1e-15);
  qo_lam_phi_single_axis_rotation_on_sphere_2(2, 1, -1, &lam, &phi, 0.1, -0.4, std::cos(0.5),
                                              std::sin(0.5));
  EXPECT_NEAR(lam, -0.4, 1e-15);
  EXPECT_EQ(phi, -0.4);
}

TEST(TrigRotation, EquatorialAxesMoveKnownPoints) {
  double lam = 0, phi = 0;
  // Sense +1 (dir1 > 0, dir2 < 0). About the x axis by a quarter turn, the north pole goes to
  // longitude +pi/2 on the equator: Y' = sin(a) Z.
  qo_lam_phi_single_axis_rotation_on_sphere_1(0, 1, -1, &lam, &phi, 0.0, kHalfPi, kHalfPi);
  EXPECT_NEAR(lam, kHalfPi, 1e-15);
  EXPECT_NEAR(phi, 0.0, 1e-15);
  // About the y axis by a quarter turn, the point (0, 0) goes to the north pole: Z' = sin(a) X.
  qo_lam_phi_single_axis_rotation_on_sphere_1(1, 1, -1, &lam, &phi, 0.0, 0.0, kHalfPi);
  EXPECT_NEAR(phi, kHalfPi, 1e-15);
  // A rotation and its reverse restore a general point; both forms agree.
  double l2 = 0, p2 = 0, back_l = 0, back_p = 0;
  for (int axis : {0, 1}) {
    qo_lam_phi_single_axis_rotation_on_sphere_1(axis, 1, 1, &lam, &phi, 0.7, -0.3, 0.9);
    qo_lam_phi_single_axis_rotation_on_sphere_2(axis, 1, 1, &l2, &p2, 0.7, -0.3, std::cos(0.9),
                                                std::sin(0.9));
    EXPECT_NEAR(lam, l2, 1e-15);
    EXPECT_NEAR(phi, p2, 1e-15);
    qo_lam_phi_single_axis_rotation_on_sphere_1(axis, -1, 1, &back_l, &back_p, lam, phi, 0.9);
    EXPECT_NEAR(back_l, 0.7, 1e-15);
    EXPECT_NEAR(back_p, -0.3, 1e-15);
    // The angular distance between the point and the axis is preserved.
    double ax = axis == 0 ? 1 : 0, ay = axis == 1 ? 1 : 0;
    double before = std::cos(-0.3) * (ax * std::cos(0.7) + ay * std::sin(0.7));
    double after = std::cos(phi) * (ax * std::cos(lam) + ay * std::sin(lam));
    EXPECT_NEAR(before, after, 1e-15);
  }
}

}  // namespace

}  // namespace trig_test
