// Loxodrome: distances and end points against closed forms on WGS 84 (reference values from the
// isometric latitude and a numerically integrated meridian arc), the pole, meridian and parallel
// cases, the pole distance, extents, trajectory cutting and densification.
#include <cmath>

#include <gtest/gtest.h>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/linetype/qo_linetype.h"
#include "linetype_test_util.h"

namespace loxodrome_test {

namespace {

using namespace lttest;

constexpr double kPsiPole = 38.025003373828866;

using Points = lttest::TrajectoryPoints<qo_loxodrome_trajectory_segment_setup>;

// 1 mm on the ground, as an angle.
constexpr double kMm = 1e-3 / kA;

TEST(Loxodrome, EndPointsMatchClosedForm) {
  struct Case {
    double lat1, lon1, dist, az, lat2, lon2;
  } cases[] = {
      {10, 20, 1e4, 30, 10.07829679636592, 20.0456095323742517},
      {40, -74, 1e6, 60, 44.5013327555242367, -63.4986854067978909},
      {-35, 150, 5e6, -120, -57.4909924821839191, 92.6530910189290042},
      {0, 0, 1e7, 15, 86.9316987565650359, 55.4728486636045961},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dist);
    double lon = 0, lat = 0;
    qo_loxodrome_coordinate(&lon, &lat, kA, kE2, rad(c.lon1), rad(c.lat1), c.dist, rad(c.az));
    EXPECT_NEAR(lat, rad(c.lat2), kMm);
    EXPECT_NEAR(lon * std::cos(lat), rad(c.lon2) * std::cos(lat), kMm);
    // Walking back with a negative distance returns to the start.
    double lon0 = 0, lat0 = 0;
    qo_loxodrome_coordinate(&lon0, &lat0, kA, kE2, lon, lat, -c.dist, rad(c.az));
    EXPECT_NEAR(lat0, rad(c.lat1), kMm);
    EXPECT_NEAR(lon0, rad(c.lon1), kMm / std::cos(lat0));
  }
}

TEST(Loxodrome, DistancesMatchClosedForm) {
  struct Case {
    double lat1, lon1, lat2, lon2, dist, az;
  } cases[] = {
      {40.6, -73.8, 51.6, -0.5, 5771083.38332802902, 77.7683897102556777},
      {-33.9, 18.4, 35.7, 139.7, 14809564.4223172602, 58.6503015687064774},
      {10, 20, 10.05, 20.06, 8593.8061503431976, 49.9442375330154701},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dist);
    double d = 0, az12 = 0, az21 = 0;
    qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, rad(c.lon1), rad(c.lat1), rad(c.lon2),
                          rad(c.lat2));
    EXPECT_NEAR(d, c.dist, 1e-3);
    EXPECT_NEAR(az12, rad(c.az), 1e-12);
    EXPECT_NEAR(az21, rad(c.az) - kPi, 1e-12);
    // The reverse direction has the same length.
    double back = 0;
    qo_loxodrome_distance(&back, nullptr, nullptr, kA, kE2, rad(c.lon2), rad(c.lat2), rad(c.lon1),
                          rad(c.lat1));
    EXPECT_NEAR(back, c.dist, 1e-6);
  }
  // Along a parallel: N cos(phi) dlambda, the 10 degrees at 60 degrees north.
  double d = 0, az12 = 0, az21 = 0;
  qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, rad(5), rad(60), rad(15), rad(60));
  EXPECT_NEAR(d, 558000.01572436128714, 1e-3);
  EXPECT_EQ(az12, kHalfPi);
  EXPECT_EQ(az21, -kHalfPi);
  // Across the antimeridian on the equator: the shorter way, eastwards.
  qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, rad(170), 0, rad(-170), 0);
  EXPECT_NEAR(d, kA * rad(20), 1e-6);
  EXPECT_EQ(az12, kHalfPi);
  EXPECT_EQ(az21, -kHalfPi);
  qo_loxodrome_distance(nullptr, &az12, nullptr, kA, kE2, kHalfPi, 0.3, -kHalfPi, 0.3);
  EXPECT_EQ(az12, -kHalfPi);
}

TEST(Loxodrome, PolesAndMeridians) {
  const double q = qo_q90(kA, kE2);
  double d = 1, az12 = 1, az21 = 1;
  // One pole reached by two longitudes, and a point with itself.
  qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, 0.3, kHalfPi, -2.0, kHalfPi);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(az12, 0);
  EXPECT_EQ(az21, 0);
  qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, 0.3, 0.4, 0.3 + 2 * kPi, 0.4);
  EXPECT_EQ(d, 0);
  // Pole to pole.
  qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, 0, kHalfPi, 0, -kHalfPi);
  EXPECT_NEAR(d, 2 * q, 1e-6);
  EXPECT_EQ(az12, kPi);
  EXPECT_EQ(az21, 0);
  qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, 0, -kHalfPi, 0, kHalfPi);
  EXPECT_EQ(az12, 0);
  EXPECT_EQ(az21, kPi);
  qo_loxodrome_distance(&d, &az12, &az21, 1, 0, 0, kHalfPi, 0, -kHalfPi);
  EXPECT_DOUBLE_EQ(d, kPi);
  // From the north pole to a point: the meridian arc, with the grid azimuth at the pole.
  qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, 0, kHalfPi, 0.5, rad(30));
  EXPECT_NEAR(d, q - qo_q(kA, kE2, rad(30)), 1e-6);
  EXPECT_DOUBLE_EQ(az12, kPi - 0.5);
  EXPECT_EQ(az21, 0);
  // ... and from a point to the south pole.
  qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, 0.5, rad(30), 0, -kHalfPi);
  EXPECT_NEAR(d, q + qo_q(kA, kE2, rad(30)), 1e-6);
  EXPECT_EQ(az12, kPi);
  EXPECT_EQ(az21, 0.5);
  // Along one meridian.
  qo_loxodrome_distance(&d, &az12, &az21, kA, kE2, 0.2, rad(50), 0.2, rad(-10));
  EXPECT_NEAR(d, qo_q(kA, kE2, rad(50)) + qo_q(kA, kE2, rad(10)), 1e-6);
  EXPECT_EQ(az12, kPi);
  EXPECT_EQ(az21, 0);

  // End points from the north pole of the unit sphere: the meridian is a closed circle.
  double lon = 0, lat = 0;
  qo_loxodrome_coordinate(&lon, &lat, 1, 0, 0, kHalfPi, 2.5 * kPi, 0.4);
  EXPECT_NEAR(lat, 0, 1e-15);
  EXPECT_DOUBLE_EQ(lon, kPi - 0.4);
  qo_loxodrome_coordinate(&lon, &lat, 1, 0, 0, kHalfPi, 1.5 * kPi, 0.4);
  EXPECT_EQ(lat, -kHalfPi);
  qo_loxodrome_coordinate(&lon, &lat, 1, 0, 0, kHalfPi, kPi, 0.4);
  EXPECT_DOUBLE_EQ(lat, -kHalfPi);
  // On the ellipsoid from the south pole along the meridian of the azimuth.
  qo_loxodrome_coordinate(&lon, &lat, kA, kE2, 1.0, -kHalfPi, q - qo_q(kA, kE2, rad(20)), 0.7);
  EXPECT_NEAR(lat, rad(-20), 1e-14);
  EXPECT_EQ(lon, 0.7);
  // A meridian course stops at the pole and keeps the longitude as passed.
  qo_loxodrome_coordinate(&lon, &lat, kA, kE2, 4.0, rad(80), 5e6, 0);
  EXPECT_EQ(lat, kHalfPi);
  EXPECT_EQ(lon, 4.0);
  qo_loxodrome_coordinate(&lon, &lat, kA, kE2, 0, rad(10), 1e6, kPi);
  EXPECT_NEAR(qo_q(kA, kE2, rad(10)) - qo_q(kA, kE2, lat), 1e6, 1e-6);
  // An oblique course that would pass the pole ends there with the longitude of psi(pole).
  qo_loxodrome_coordinate(&lon, &lat, 1, 0, 0, 0, 3, kPi / 4);
  EXPECT_EQ(lat, kHalfPi);
  EXPECT_NEAR(lon, 0.3258915307513419, 1e-12);
  EXPECT_NEAR(std::remainder(std::tan(kPi / 4) * kPsiPole, 2 * kPi), lon, 1e-12);
}

TEST(Loxodrome, AlongParallels) {
  // Several turns around a parallel fold the longitude; the latitude stays.
  const double phi = rad(45);
  const double circle = 2 * kPi * qo_n(kA, kE2, phi) * std::cos(phi);
  double lon = 0, lat = 0;
  qo_loxodrome_coordinate(&lon, &lat, kA, kE2, 0.1, phi, 3 * circle + circle / 8, kHalfPi);
  EXPECT_EQ(lat, phi);
  EXPECT_NEAR(lon, 0.1 + kPi / 4, 1e-9);
  qo_loxodrome_coordinate(&lon, &lat, kA, kE2, 0.1, phi, circle / 8, -kHalfPi);
  EXPECT_NEAR(lon, 0.1 - kPi / 4, 1e-12);
  qo_loxodrome_coordinate(&lon, &lat, kA, kE2, 0.1, phi, -circle / 8, kHalfPi);
  EXPECT_NEAR(lon, 0.1 - kPi / 4, 1e-12);
}

TEST(Loxodrome, PoleDistance) {
  const double q = qo_q90(kA, kE2);
  EXPECT_TRUE(std::isinf(qo_loxodrome_poledistance(kA, kE2, 0.3, kHalfPi)));
  EXPECT_GT(qo_loxodrome_poledistance(kA, kE2, 0.3, -kHalfPi), 0);
  EXPECT_DOUBLE_EQ(qo_loxodrome_poledistance(kA, 0, 0, 0), kA * kHalfPi);
  EXPECT_DOUBLE_EQ(qo_loxodrome_poledistance(kA, 0, kHalfPi, kPi), kPi * kA);
  EXPECT_EQ(qo_loxodrome_poledistance(kA, 0, kHalfPi, 0), 0);
  EXPECT_DOUBLE_EQ(qo_loxodrome_poledistance(kA, kE2, -kHalfPi, 0), 2 * q);
  EXPECT_DOUBLE_EQ(qo_loxodrome_poledistance(kA, 0, rad(30), 0), kA * kPi / 3);
  EXPECT_NEAR(qo_loxodrome_poledistance(kA, 0, rad(30), 1e-9), kA * kPi / 3, 1e-6);
  EXPECT_NEAR(qo_loxodrome_poledistance(kA, kE2, rad(30), kPi), q + qo_q(kA, kE2, rad(30)), 1e-6);
  // The oblique length reaches the pole: the end point there is at the pole.
  double len = qo_loxodrome_poledistance(kA, kE2, rad(-20), rad(-140));
  double lon = 0, lat = 0;
  qo_loxodrome_coordinate(&lon, &lat, kA, kE2, 0, rad(-20), len * (1 - 1e-9), rad(-140));
  EXPECT_NEAR(lat, -kHalfPi, 1e-6);
  EXPECT_GT(lat, -kHalfPi);
}

TEST(Loxodrome, Extent) {
  double mn = 0, mx = 0, w = 0, e = 0, v = 0;
  EXPECT_EQ(qo_loxodrome_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, -kPi, rad(10), kPi,
                                               rad(10)),
            0);
  EXPECT_EQ(w, kPi);
  EXPECT_EQ(e, kPi);
  EXPECT_EQ(mn, rad(10));
  EXPECT_EQ(mx, rad(10));
  EXPECT_TRUE(std::isnan(v));
  qo_loxodrome_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, rad(170), 0, kPi, rad(20));
  EXPECT_EQ(w, rad(170));
  EXPECT_EQ(e, kPi);
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, rad(20));
  qo_loxodrome_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, -kPi, 0, rad(-170), rad(20));
  EXPECT_EQ(w, -kPi);
  EXPECT_EQ(e, rad(-170));
  qo_loxodrome_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.3, kHalfPi, 1.2, rad(40));
  EXPECT_EQ(w, 1.2);
  EXPECT_EQ(e, 1.2);
  EXPECT_EQ(mn, rad(40));
  EXPECT_EQ(mx, kHalfPi);
  // Westwards: the longitudes in the direction of travel.
  qo_loxodrome_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.5, 0.1, -0.5, -0.2);
  EXPECT_EQ(w, -0.5);
  EXPECT_EQ(e, 0.5);
  EXPECT_EQ(qo_loxodrome_extent_and_inflection(nullptr, nullptr, nullptr, nullptr, nullptr, kE2,
                                               0, 0, 1, 1),
            0);
}

TEST(Loxodrome, DensifiedPointsLieOnTheLine) {
  double pts[2 * 64];
  const double lon1 = rad(-73.8), lat1 = rad(40.6), lon2 = rad(-0.5), lat2 = rad(51.6);
  double d = 0, az = 0;
  qo_loxodrome_distance(&d, &az, nullptr, kA, kE2, lon1, lat1, lon2, lat2);
  int n = qo_loxodrome_densify_segment(pts, 64, kA, kE2, lon1, lat1, lon2, lat2, 2e5);
  ASSERT_EQ(n, static_cast<int>(std::ceil(d / 2e5)) + 1);
  EXPECT_EQ(pts[2 * n - 2], lon2);
  EXPECT_EQ(pts[2 * n - 1], lat2);
  for (int i = 1; i < n; ++i) {
    // Every point is on the same rhumb line (same azimuth from the start), 2e5 apart.
    double s = 0, a1 = 0, b = 0;
    qo_loxodrome_distance(&s, &a1, nullptr, kA, kE2, lon1, lat1, pts[2 * i], pts[2 * i + 1]);
    EXPECT_NEAR(a1, az, 1e-3 / s);
    EXPECT_NEAR(s, i == n - 1 ? d : i * 2e5, 1e-3);
    qo_loxodrome_distance(&b, nullptr, nullptr, kA, kE2, pts[2 * i - 2], pts[2 * i - 1],
                          pts[2 * i], pts[2 * i + 1]);
    if (i < n - 1) {
      EXPECT_NEAR(b, 2e5, 1e-3);
    }
  }
  // Count rules, and the refusals.
  EXPECT_EQ(qo_loxodrome_densify_segment(pts, 64, 10 / rad(1), 0, 0, 0, 0, rad(1), 3), 5);
  EXPECT_NEAR(pts[7], rad(0.9), 1e-15);
  EXPECT_EQ(pts[9], rad(1));
  EXPECT_EQ(qo_loxodrome_densify_segment(pts, 64, 10 / rad(1), 0, 0, 0, 0, rad(1), 2.5), 5);
  pts[0] = 42;
  EXPECT_EQ(qo_loxodrome_densify_segment(pts, 4, 10 / rad(1), 0, 0, 0, 0, rad(1), 3), -5);
  EXPECT_EQ(pts[0], 42);
  EXPECT_EQ(qo_loxodrome_densify_segment(pts, 64, kA, kE2, 0.1, 0.2, 0.1 + 2 * kPi, 0.2, 3), 0);
  EXPECT_EQ(qo_loxodrome_densify_segment(pts, 1, kA, kE2, 0, 0, 1, 1, 0), 0);
  // A centre of pi puts the longitudes into [0, 2 pi].
  n = qo_loxodrome_densify_segment_center(pts, 5, kA, kE2, rad(170), 0, rad(-170), 0.1, 0, kPi);
  ASSERT_EQ(n, 5);
  for (int i = 0; i < n; ++i) EXPECT_GE(pts[2 * i], 0);
  EXPECT_NEAR(pts[8], rad(190), 1e-12);
}

TEST(Loxodrome, DensifiedTrajectories) {
  double pts[2 * 16];
  // Due north from 30 degrees on the unit sphere: cut at the pole.
  ASSERT_EQ(qo_loxodrome_densify_trajectory(pts, 3, 1, 0, 0, kPi / 6, 2, 0, 0), 3);
  EXPECT_NEAR(pts[3], kPi / 3, 1e-15);
  EXPECT_EQ(pts[5], kHalfPi);
  // Zero length: the start as passed, even unfolded and with maxcount 1.
  ASSERT_EQ(qo_loxodrome_densify_trajectory(pts, 1, kA, kE2, 7.0, 0.1, 0, 0.3, 0), 1);
  EXPECT_EQ(pts[0], 7.0);
  EXPECT_EQ(qo_loxodrome_densify_trajectory(pts, 1, kA, kE2, 7.0, 0.1, 5, 0.3, 0), 0);
  // From the north pole only due south leaves it, along the meridian of the start.
  EXPECT_EQ(qo_loxodrome_densify_trajectory(pts, 8, kA, kE2, 0.3, kHalfPi, 1e6, kHalfPi, 0), 0);
  const double q = qo_q90(kA, kE2);
  int n = qo_loxodrome_densify_trajectory(pts, 5, kA, kE2, 0.3, kHalfPi, 3 * q, kPi, 0);
  ASSERT_EQ(n, 5);
  for (int i = 0; i < n; ++i) EXPECT_EQ(pts[2 * i], 0.3);
  EXPECT_NEAR(pts[5], 0, 1e-14);
  EXPECT_DOUBLE_EQ(pts[9], -kHalfPi);
  // Backwards from the pole: the longitude turns by pi too.
  n = qo_loxodrome_densify_trajectory(pts, 3, kA, kE2, 0.3, kHalfPi, -q, 0, 0);
  ASSERT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(pts[4], 0.3 - kPi);
  EXPECT_NEAR(pts[5], 0, 1e-14);
  // A negative length elsewhere walks the turned azimuth.
  double back[2 * 16];
  ASSERT_EQ(qo_loxodrome_densify_trajectory(pts, 6, kA, kE2, 0.2, 0.3, -4e6, 1.0, 0), 6);
  ASSERT_EQ(qo_loxodrome_densify_trajectory(back, 6, kA, kE2, 0.2, 0.3, 4e6, 1.0 - kPi, 0), 6);
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(pts[i], back[i]);
  // Each point is the end point at its share of the length.
  for (int i = 1; i < 6; ++i) {
    double lon = 0, lat = 0;
    qo_loxodrome_coordinate(&lon, &lat, kA, kE2, 0.2, 0.3, -4e6 * i / 5, 1.0);
    EXPECT_EQ(pts[2 * i], lon);
    EXPECT_EQ(pts[2 * i + 1], lat);
  }
}

TEST(Loxodrome, TrajectorySetup) {
  {
    Points p(kA, kE2, 7.0, 0.1, 0, 1);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.length, 0);
    EXPECT_EQ(p.p[0], 7.0);
  }
  int untouched = 3;
  double len = -5;
  EXPECT_EQ(qo_loxodrome_trajectory_segment_setup(nullptr, &len, kA, kE2, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(len, -5);
  (void)untouched;
  {
    // Refused from the pole.
    Points p(kA, kE2, 0.3, kHalfPi, 1e6, kHalfPi);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.length, 0);
  }
  {
    // Beyond the other pole: three points along the meridian, cut to pole-to-pole.
    const double t = 2 * qo_q90(kA, kE2);
    Points p(kA, kE2, 0.3, kHalfPi, 1.5 * t, kPi);
    ASSERT_EQ(p.count, 3);
    EXPECT_EQ(p.length, t);
    EXPECT_EQ(p.p[3], 0);
    EXPECT_EQ(p.p[5], -kHalfPi);
    EXPECT_EQ(p.p[4], 0.3);
  }
  {
    // Due north: cut at the pole.
    Points p(1, 0, 0.4, kPi / 6, 5, 0);
    ASSERT_EQ(p.count, 2);
    EXPECT_DOUBLE_EQ(p.length, kPi / 3);
    EXPECT_DOUBLE_EQ(p.p[3], kHalfPi);
  }
  {
    // Three quarters of the equator: points a quarter apart.
    Points p(1, 0, 0.5, 0, 1.5 * kPi, kHalfPi);
    ASSERT_EQ(p.count, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(std::remainder(p.p[2 * i] - 0.5 - i * kHalfPi, 2 * kPi), 0, 1e-14);
      EXPECT_EQ(p.p[2 * i + 1], 0);
    }
    Points q(1, 0, 0.5, 0, 2 * kPi / 3, kHalfPi);
    EXPECT_EQ(q.count, 2);
  }
  {
    // An oblique course that runs into the pole: quarter turns, each point on the line.
    Points p(kA, kE2, 0, rad(10), 1e9, rad(80));
    double pole = qo_loxodrome_poledistance(kA, kE2, rad(10), rad(80));
    EXPECT_DOUBLE_EQ(p.length, pole);
    ASSERT_GT(p.count, 5);
    EXPECT_DOUBLE_EQ(p.p[2 * p.count - 1], kHalfPi);
    for (int i = 1; i + 1 < p.count; ++i) {
      EXPECT_NEAR(std::remainder(p.p[2 * i] - i * kHalfPi, 2 * kPi), 0, 1e-12);
      double s = 0, az = 0;
      qo_loxodrome_distance(&s, &az, nullptr, kA, kE2, p.p[2 * i - 2], p.p[2 * i - 1], p.p[2 * i],
                            p.p[2 * i + 1]);
      if (s > 1) {
        EXPECT_NEAR(az, rad(80), 1e-9);
      }
    }
    // A short oblique course stays in one piece.
    Points q(kA, kE2, 0, rad(10), 1e6, rad(80));
    EXPECT_EQ(q.count, 2);
    EXPECT_EQ(q.length, 1e6);
  }
  {
    // A course so close to east that it needs more turns than the bound: refused.
    Points p(kA, kE2, 0, 0, 1e15, kHalfPi - 1e-9);
    EXPECT_EQ(p.p, nullptr);
    EXPECT_EQ(p.count, 0);
  }
}

}  // namespace

}  // namespace loxodrome_test
