// The cases of a cone's standard parallels and the quantities the conic horizon sets derive
// from them, against closed forms and the values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_conic.h"

namespace conic_test {

namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kWgs84E2 = 0.0066943799901413165;

TEST(HznConicParallels, CasesLeadingAndMean) {
  struct Case {
    double phi1, phi2;
    QoHznConicCase kind;
    bool opposite;
    double leading, sign;
  } cases[] = {
      {90, 90, QoHznConicCase::kSamePole, false, 90, 1},
      {-90, -90, QoHznConicCase::kSamePole, false, -90, -1},
      {90, -90, QoHznConicCase::kMirrored, true, -90, -1},
      {-90, 90, QoHznConicCase::kMirrored, true, 90, 1},
      {30, -30, QoHznConicCase::kMirrored, false, -30, -1},
      {0, 0, QoHznConicCase::kMirrored, false, 0, 1},
      {90, 30, QoHznConicCase::kOnePole, false, 90, 1},
      {30, -90, QoHznConicCase::kOnePole, false, -90, -1},
      {20, 60, QoHznConicCase::kGeneral, false, 60, 1},
      {-30, 60, QoHznConicCase::kGeneral, false, 60, 1},
      {-60, -20, QoHznConicCase::kGeneral, false, -60, -1},
      {30, 30, QoHznConicCase::kGeneral, false, 30, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.phi1 << " " << c.phi2);
    const QoHznConicParallels p = qo_hzn_conic_parallels(c.phi1 * kDeg, c.phi2 * kDeg);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.opposite_poles, c.opposite);
    EXPECT_DOUBLE_EQ(p.leading, c.leading * kDeg);
    EXPECT_EQ(p.sign, c.sign);
    EXPECT_DOUBLE_EQ(p.mean, (c.phi1 + c.phi2) / 2 * kDeg);
  }
  const QoHznConicParallels one = qo_hzn_conic_parallels(30 * kDeg, -90 * kDeg);
  EXPECT_DOUBLE_EQ(one.polar, -kHalfPi);
  EXPECT_DOUBLE_EQ(one.other, 30 * kDeg);
  // Slots 3 and 4 of a parameter array.
  double parm[24] = {};
  parm[3] = kHalfPi;
  parm[4] = kHalfPi;
  EXPECT_EQ(qo_hzn_conic_parallels(parm).kind, QoHznConicCase::kSamePole);
}

TEST(HznConicParallels, PoleToleranceIsTheEnginesEquality) {
  // (1 + pi/2) 2^-48 is about 9.1e-15 at the pole.
  EXPECT_EQ(qo_hzn_conic_parallels(kHalfPi - 4e-15, 30 * kDeg).kind, QoHznConicCase::kOnePole);
  EXPECT_EQ(qo_hzn_conic_parallels(kHalfPi - 2e-14, 30 * kDeg).kind, QoHznConicCase::kGeneral);
  EXPECT_EQ(qo_hzn_conic_parallels(-kHalfPi + 4e-15, -kHalfPi).kind, QoHznConicCase::kSamePole);
  // A parallel is compared with the pole of its own sign only.
  EXPECT_EQ(qo_hzn_conic_parallels(-1e-300, 20 * kDeg).kind, QoHznConicCase::kGeneral);
}

TEST(HznConic, CapRadiusAndPolarScale) {
  EXPECT_DOUBLE_EQ(qo_hzn_cap_radius(1.0), 135 * kDeg);
  EXPECT_DOUBLE_EQ(qo_hzn_cap_radius(0.9), 139.5 * kDeg);
  EXPECT_DOUBLE_EQ(qo_hzn_cap_radius(4.0), 1 * kDeg);
  EXPECT_DOUBLE_EQ(qo_hzn_cap_radius(4.0, false), 0.0);
  EXPECT_DOUBLE_EQ(qo_hzn_cap_radius(-1.0), 179 * kDeg);
  // Sphere: (1 +- sin phi) / 2.
  EXPECT_NEAR(qo_hzn_polar_scale(0, 30 * kDeg, true), 0.75, 1e-15);
  EXPECT_NEAR(qo_hzn_polar_scale(0, -30 * kDeg, true), 0.25, 1e-15);
  EXPECT_NEAR(qo_hzn_polar_scale(0, -30 * kDeg, false), 0.75, 1e-15);
  EXPECT_NEAR(qo_hzn_polar_scale(0, 90 * kDeg, true), 1.0, 1e-15);
  // Ellipsoid: the parallel through the pole itself keeps scale 1, and the north and south
  // forms mirror each other.
  EXPECT_NEAR(qo_hzn_polar_scale(kWgs84E2, kHalfPi, true), 1.0, 1e-12);
  EXPECT_NEAR(qo_hzn_polar_scale(kWgs84E2, 71 * kDeg, true),
              qo_hzn_polar_scale(kWgs84E2, -71 * kDeg, false), 1e-15);
  // Polar stereographic variant B worked example: standard parallel 71 S gives k0 0.97276901289.
  EXPECT_NEAR(qo_hzn_polar_scale(kWgs84E2, -71 * kDeg, false), 0.97276901289, 1e-10);
}

TEST(HznConic, FarLimit) {
  struct Case {
    double phi1, phi2, far;
  } cases[] = {
      {33, 45, 39 - (89 + 39 * 46.0 / 90)},
      {-30, 60, 15 - (89 + 15 * 46.0 / 90)},
      {71, 89, 80 - (89 + 80 * 46.0 / 90)},
      {-89, -71, -80 + (89 + 80 * 46.0 / 90)},
      {45, 45, -67},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.phi1 << " " << c.phi2);
    EXPECT_NEAR(qo_hzn_far_limit(qo_hzn_conic_parallels(c.phi1 * kDeg, c.phi2 * kDeg)),
                c.far * kDeg, 1e-14);
  }
}

TEST(HznConic, ConeConstants) {
  const double a = 6378137.0;
  // Albers on the sphere: the mean of the sines.
  EXPECT_NEAR(qo_hzn_albers_cone(a, 0, 90 * kDeg, 30 * kDeg), 0.75, 1e-15);
  EXPECT_NEAR(qo_hzn_albers_cone(a, 0, 90 * kDeg, -60 * kDeg), 0.0669872981, 1e-10);
  // On the ellipsoid equal parallels give the tangent cone, and the secant cone lies between.
  EXPECT_NEAR(qo_hzn_albers_cone(a, kWgs84E2, 40 * kDeg, 40 * kDeg), std::sin(40 * kDeg), 1e-15);
  const double na = qo_hzn_albers_cone(a, kWgs84E2, 29.5 * kDeg, 45.5 * kDeg);
  EXPECT_GT(na, std::sin(29.5 * kDeg));
  EXPECT_LT(na, std::sin(45.5 * kDeg));
  // Equidistant on the sphere: (cos phi1 - cos phi2) / (phi2 - phi1).
  EXPECT_NEAR(qo_hzn_equidistant_cone(0, 20 * kDeg, 60 * kDeg), 0.629813, 1e-6);
  EXPECT_NEAR(qo_hzn_equidistant_cone_info(a, 0, 45 * kDeg, 60 * kDeg), 0.791090, 1e-6);
  EXPECT_NEAR(qo_hzn_equidistant_cone(0, 10 * kDeg, 20 * kDeg), 0.258491, 1e-6);
  // On the ellipsoid the two forms (meridian arcs, rectifying latitudes) agree.
  EXPECT_NEAR(qo_hzn_equidistant_cone(kWgs84E2, 20 * kDeg, 60 * kDeg),
              qo_hzn_equidistant_cone_info(a, kWgs84E2, 20 * kDeg, 60 * kDeg), 1e-12);
  // The apex-side limit of 20/60 on the sphere: 2.55e-7 short of the pole.
  const double n = qo_hzn_equidistant_cone(0, 20 * kDeg, 60 * kDeg);
  EXPECT_NEAR(kHalfPi - qo_hzn_equidistant_apex_limit(0, 20 * kDeg, n), 2.55e-7, 0.01e-7);
  // Lambert conformal: tangent cone sin phi, secant cones of the extents' worked values.
  EXPECT_DOUBLE_EQ(qo_hzn_conformal_cone(0, 40 * kDeg, 40 * kDeg), std::sin(40 * kDeg));
  EXPECT_NEAR(qo_hzn_conformal_cone(0, 45 * kDeg, 60 * kDeg), 0.795652, 1e-6);
  EXPECT_NEAR(qo_hzn_conformal_cone(0, 10 * kDeg, 20 * kDeg), 0.259149, 1e-6);
  EXPECT_NEAR(qo_hzn_conformal_cone(0, 33 * kDeg, 45 * kDeg), 0.630478, 1e-6);
}

}  // namespace

}  // namespace conic_test
