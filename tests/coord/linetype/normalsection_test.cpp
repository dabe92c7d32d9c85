// Normal section on WGS 84: distances and azimuths against the section curve integrated
// numerically (and the azimuth of the chord in the start's horizon), round trips through the end
// point, the cases handed to the great ellipse, the closed curve's length, trajectory cutting and
// densification.
#include <cmath>

#include <gtest/gtest.h>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/linetype/qo_linetype.h"
#include "linetype_test_util.h"

namespace normalsection_test {

namespace {

using namespace lttest;

using Points = lttest::TrajectoryPoints<qo_normal_section_trajectory_segment_setup>;

struct Line {
  double lat1, lon1, lat2, lon2, dist, az12, az21;
};
const Line kLines[] = {
    {40, 10, 42, 13, 336174.10563307522, 47.676969833326844, -130.35444846181773},
    {-30, 20, -25, 15, 742134.57122648674, -42.907142018536531, 139.40597754392898},
    {45, 0, 60, 100, 6308779.8790769609, 36.190801450028479, -56.541685167966484},
    {10, -5, 9.99, -4.98, 2455.9865761861966, 116.765026825261, -63.231501918788267},
};

TEST(NormalSection, DistanceAndAzimuthsMatchTheSectionCurve) {
  for (const Line &l : kLines) {
    SCOPED_TRACE(l.dist);
    double d = 0, az12 = 0, az21 = 0;
    qo_normal_section_distance(&d, &az12, &az21, kA, kE2, rad(l.lon1), rad(l.lat1), rad(l.lon2),
                               rad(l.lat2));
    EXPECT_NEAR(d, l.dist, 1e-3);
    EXPECT_NEAR(az12, rad(l.az12), 1e-10);
    EXPECT_NEAR(az21, rad(l.az21), 1e-8);
    // The end point from the distance and azimuth is point 2.
    double lon = 0, lat = 0;
    qo_normal_section_coordinate(&lon, &lat, kA, kE2, rad(l.lon1), rad(l.lat1), d, az12);
    EXPECT_NEAR(lat, rad(l.lat2), 1e-3 / kA);
    EXPECT_NEAR(lon, rad(l.lon2), 1e-3 / kA / std::cos(lat));
    // Backwards with a negative distance returns to the start.
    qo_normal_section_coordinate(&lon, &lat, kA, kE2, rad(l.lon1), rad(l.lat1), -d, az12 + kPi);
    EXPECT_NEAR(lat, rad(l.lat2), 1e-3 / kA);
  }
  // Only the distance asked for.
  double d = 0;
  qo_normal_section_distance(&d, nullptr, nullptr, kA, kE2, rad(10), rad(40), rad(13), rad(42));
  EXPECT_NEAR(d, kLines[0].dist, 1e-3);
  // North-west: azimuth in (-pi/2, 0), back azimuth in (pi/2, pi).
  double az12 = 0, az21 = 0;
  qo_normal_section_distance(nullptr, &az12, &az21, kA, kE2, 0.3, 0.5, 0.25, 0.55);
  EXPECT_GT(az12, -kHalfPi);
  EXPECT_LT(az12, 0);
  EXPECT_GT(az21, kHalfPi);
  EXPECT_LT(az21, kPi);
}

TEST(NormalSection, SpecialCases) {
  double d = 1, az12 = 1, az21 = 1;
  // Sphere: the great circle exactly.
  double g = 0, g1 = 0, g2 = 0;
  qo_great_circle_distance(&g, &g1, &g2, kA, 0.1, 0.2, 0.5, 0.7);
  qo_normal_section_distance(&d, &az12, &az21, kA, 0, 0.1, 0.2, 0.5, 0.7);
  EXPECT_EQ(d, g);
  EXPECT_EQ(az12, g1);
  EXPECT_EQ(az21, g2);
  // One pole reached by two longitudes.
  qo_normal_section_distance(&d, &az12, &az21, kA, kE2, 0.2, kHalfPi, 1.4, kHalfPi);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(az12, 0);
  EXPECT_EQ(az21, 0);
  // Pole to pole.
  qo_normal_section_distance(&d, &az12, &az21, kA, kE2, 0, kHalfPi, 1, -kHalfPi);
  EXPECT_DOUBLE_EQ(d, 2 * qo_q90(kA, kE2));
  EXPECT_DOUBLE_EQ(az12, kPi - 1);
  EXPECT_EQ(az21, 1);
  qo_normal_section_distance(&d, &az12, &az21, kA, kE2, 0, -kHalfPi, 1, kHalfPi);
  EXPECT_EQ(az12, 1);
  EXPECT_DOUBLE_EQ(az21, kPi - 1);
  // Antipodes.
  qo_normal_section_distance(&d, &az12, &az21, kA, kE2, 0.3, 0.4, 0.3 - kPi, -0.4);
  EXPECT_DOUBLE_EQ(d, 2 * qo_q90(kA, kE2));
  EXPECT_EQ(az12, 0);
  EXPECT_EQ(az21, 0);
  // Equator start, one meridian, a pole: the great ellipse's answers.
  struct Pair {
    double lon1, lat1, lon2, lat2;
  } pairs[] = {{0.1, 0, 0.9, 0.5}, {0.4, 0.2, 0.4 + 2 * kPi, -0.6}, {0.4, 0.2, 0.4 - kPi, 0.5},
               {0.4, kHalfPi, 1.0, 0.3}, {0.4, 0.3, 1.0, -kHalfPi}};
  for (const Pair &p : pairs) {
    double e = 0, e1 = 0, e2 = 0;
    qo_great_elliptic_distance(&e, &e1, &e2, kA, kE2, qo_delta(p.lon1), p.lat1, qo_delta(p.lon2),
                               p.lat2);
    qo_normal_section_distance(&d, &az12, &az21, kA, kE2, p.lon1, p.lat1, p.lon2, p.lat2);
    EXPECT_EQ(d, e);
    EXPECT_EQ(az12, e1);
    EXPECT_EQ(az21, e2);
  }
  // End point: zero distance gives the start as passed; a latitude beyond the pole is mirrored.
  double lon = 0, lat = 0;
  qo_normal_section_coordinate(&lon, &lat, kA, kE2, 4.0, 0.3, 0, 1);
  EXPECT_EQ(lon, 4.0);
  EXPECT_EQ(lat, 0.3);
  double lon_m = 0, lat_m = 0;
  qo_normal_section_coordinate(&lon, &lat, kA, kE2, 0.2, kPi - 0.6, 5e5, 0.7);
  qo_normal_section_coordinate(&lon_m, &lat_m, kA, kE2, 0.2 + kPi, 0.6, 5e5, 0.7);
  EXPECT_DOUBLE_EQ(lon, qo_delta(lon_m));
  EXPECT_DOUBLE_EQ(lat, lat_m);
  // Due north goes to the great ellipse (a meridian).
  double ge_lon = 0, ge_lat = 0;
  qo_great_elliptic_coordinate(&ge_lon, &ge_lat, kA, kE2, 0.2, 0.6, 5e5, 0);
  qo_normal_section_coordinate(&lon, &lat, kA, kE2, 0.2, 0.6, 5e5, 0);
  EXPECT_EQ(lon, ge_lon);
  EXPECT_EQ(lat, ge_lat);
  // A NaN travels through (the centre's Newton search stops at its bound).
  qo_normal_section_coordinate(&lon, &lat, kA, kE2, 0.2, std::nan(""), 5e5, 0.7);
  EXPECT_TRUE(std::isnan(lat));
}

TEST(NormalSection, ClosedCurve) {
  const double q = qo_q90(kA, kE2);
  EXPECT_DOUBLE_EQ(qo_normal_section_wrapdistance(kA, 0, 0.7, 0.3), 2 * kPi * kA);
  EXPECT_DOUBLE_EQ(qo_normal_section_wrapdistance(kA, kE2, kHalfPi, 0.3), 4 * q);
  EXPECT_DOUBLE_EQ(qo_normal_section_wrapdistance(kA, kE2, 0.4, kPi), 4 * q);
  EXPECT_DOUBLE_EQ(qo_normal_section_wrapdistance(kA, kE2, 0, kHalfPi), 2 * kPi * kA);
  // A general section lies between the meridian and the equator, and walking its whole length
  // comes back to the start.
  double w = qo_normal_section_wrapdistance(kA, kE2, 0.6, 1.1);
  EXPECT_GT(w, 4 * q);
  EXPECT_LT(w, 2 * kPi * kA);
  double lon = 0, lat = 0;
  qo_normal_section_coordinate(&lon, &lat, kA, kE2, 0.2, 0.6, w, 1.1);
  EXPECT_NEAR(lat, 0.6, 1e-9);
  EXPECT_NEAR(lon, 0.2, 1e-9);
  double lon2 = 0, lat2 = 0;
  qo_normal_section_coordinate(&lon, &lat, kA, kE2, 0.2, 0.6, 2e6, 1.1);
  qo_normal_section_coordinate(&lon2, &lat2, kA, kE2, 0.2, 0.6, 2e6 + 3 * w, 1.1);
  EXPECT_NEAR(lat, lat2, 1e-9);
  EXPECT_NEAR(lon, lon2, 1e-9);

  double v[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(qo_normal_section_extent_and_inflection(&v[0], &v[1], &v[2], &v[3], &v[4], kE2, 0, 0,
                                                    1, 1),
            0);
  for (double x : v) EXPECT_TRUE(std::isnan(x));
  EXPECT_EQ(qo_normal_section_extent_and_inflection(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    kE2, 0, 0, 1, 1),
            0);
}

TEST(NormalSection, TrajectorySetup) {
  const double q = qo_q90(kA, kE2);
  {
    Points p(kA, kE2, 7.0, 0.1, 0, 1);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.length, 0);
    EXPECT_EQ(p.p[0], 7.0);
  }
  EXPECT_EQ(qo_normal_section_trajectory_segment_setup(nullptr, nullptr, kA, kE2, 0, 0, 1, 1),
            nullptr);
  {
    // Due north from the equator over two and a half quadrants.
    Points p(kA, kE2, 0.3, 0, 2.5 * q, 0);
    ASSERT_EQ(p.count, 4);
    EXPECT_DOUBLE_EQ(p.length, 2.5 * q);
    EXPECT_NEAR(p.p[3], kHalfPi, 1e-12);
    EXPECT_NEAR(p.p[5], 0, 1e-12);
  }
  {
    // Along the equator: half of it is pi a.
    Points p(kA, kE2, 0.3, 0, 0.9 * kPi * kA, kHalfPi);
    EXPECT_EQ(p.count, 2);
    Points r(kA, kE2, 0.3, 0, 1.2 * kPi * kA, kHalfPi);
    ASSERT_EQ(r.count, 4);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(std::remainder(r.p[2 * i] - 0.3 - i * kHalfPi, 2 * kPi), 0, 1e-12);
    }
    EXPECT_NEAR(std::remainder(r.p[6] - 0.3 - 1.2 * kPi, 2 * kPi), 0, 1e-12);
  }
  {
    // Just below and at the share of half the curve.
    Points below(kA, kE2, 0, 0.5, 0.975 * 2 * q * 0.999, 0);
    EXPECT_EQ(below.count, 2);
    Points at(kA, kE2, 0, 0.5, 0.975 * 2 * q, 0);
    EXPECT_GE(at.count, 3);
  }
  {
    // Backwards from the north pole: the longitude turns by pi.
    Points p(kA, kE2, 0.3, kHalfPi, -1e6, kPi);
    ASSERT_EQ(p.count, 2);
    EXPECT_DOUBLE_EQ(p.p[0], 0.3 - kPi);
    double lon = 0, lat = 0;
    qo_normal_section_coordinate(&lon, &lat, kA, kE2, 0.3 - kPi, kHalfPi, 1e6, 0);
    EXPECT_EQ(p.p[2], lon);
    EXPECT_EQ(p.p[3], lat);
  }
  {
    // Far more pieces than the bound: refused.
    Points p(kA, kE2, 0, 0.5, 1e14, 0.9);
    EXPECT_EQ(p.p, nullptr);
    EXPECT_EQ(p.count, 0);
  }
}

TEST(NormalSection, Densify) {
  double pts[2 * 64];
  const Line &l = kLines[2];
  int n = qo_normal_section_densify_segment(pts, 64, kA, kE2, rad(l.lon1), rad(l.lat1),
                                            rad(l.lon2), rad(l.lat2), 5e5);
  ASSERT_EQ(n, static_cast<int>(std::ceil(l.dist / 5e5)) + 1);
  EXPECT_EQ(pts[2 * n - 2], rad(l.lon2));
  // Every point lies on the section of point 1 (its azimuth from there is the line's) at its
  // share of the length.
  for (int i = 1; i < n - 1; ++i) {
    double d = 0, az = 0;
    qo_normal_section_distance(&d, &az, nullptr, kA, kE2, rad(l.lon1), rad(l.lat1), pts[2 * i],
                               pts[2 * i + 1]);
    EXPECT_NEAR(d, i * 5e5, 1e-3);
    EXPECT_NEAR(az, rad(l.az12), 1e-3 / d);
  }
  EXPECT_EQ(qo_normal_section_densify_segment(pts, 64, kA, kE2, 0.1, 0.2, 0.1, 0.2, 3), 0);
  EXPECT_EQ(qo_normal_section_densify_segment(pts, 1, kA, kE2, 0.1, 0.2, 0.3, 0.4, 0), 0);
  EXPECT_EQ(qo_normal_section_densify_segment(pts, 64, 10 / rad(1), kE2, 0, 0, 0, rad(1), 3), 5);
  pts[0] = 42;
  EXPECT_EQ(qo_normal_section_densify_segment(pts, 4, 10 / rad(1), 0, 0, 0, 0, rad(1), 3), -5);
  EXPECT_EQ(pts[0], 42);
  // Trajectories: zero length, maxcount 1, and a negative length.
  ASSERT_EQ(qo_normal_section_densify_trajectory(pts, 1, kA, kE2, 7.0, 0.1, 0, 0.3, 0), 1);
  EXPECT_EQ(pts[0], 7.0);
  EXPECT_EQ(qo_normal_section_densify_trajectory(pts, 1, kA, kE2, 7.0, 0.1, 5, 0.3, 0), 0);
  double back[12];
  ASSERT_EQ(qo_normal_section_densify_trajectory(pts, 6, kA, kE2, 0.2, 0.3, -4e6, 1.0, 0), 6);
  ASSERT_EQ(qo_normal_section_densify_trajectory(back, 6, kA, kE2, 0.2, 0.3, 4e6, 1.0 - kPi, 0), 6);
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(pts[i], back[i]);
  n = qo_normal_section_densify_trajectory_center(pts, 4, kA, kE2, rad(179), 0.1, 6e5, 1.4, 0,
                                                  kPi);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < n; ++i) EXPECT_GT(pts[2 * i], 0);
  EXPECT_GT(pts[6], kPi);
}

}  // namespace

}  // namespace normalsection_test
