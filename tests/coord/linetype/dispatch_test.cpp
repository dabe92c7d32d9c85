// Line type dispatchers: the codes choose the line type; densification through the dispatcher.
#include <cmath>

#include <gtest/gtest.h>

#include "coord/core/base/qo_memory.h"
#include "coord/linetype/qo_linetype.h"
#include "linetype_test_util.h"

namespace dispatch_test {

namespace {

using namespace lttest;

// Checks that the functions taking a line type code hand their work to the member for that type.
// Where the dispatcher and a member get the same inputs, their results are compared exactly, so
// extra rounding or swapped outputs would fail. Other checks compare line lengths, longitude
// ranges and buffer capacities, to show that the types really differ and that point counts are
// reported as callers need. Angles are in radians, and points are stored as longitude, latitude
// pairs.
TEST(LinetypeDispatch, CodesChooseTheLineType) {
  double g = 0, g1 = 0, g2 = 0;
  qo_geodesic_distance(&g, &g1, &g2, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5), rad(51.6));
  // Code 0 is the geodesic; 4, 100 and -1 match no line type and must fall back to it.
  for (int code : {0, 4, 100, -1}) {
    SCOPED_TRACE(code);
    double d = 0, a1 = 0, a2 = 0;
    qo_geodetic_distance(&d, &a1, &a2, code, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5), rad(51.6));
    EXPECT_EQ(d, g);
    EXPECT_EQ(a1, g1);
    EXPECT_EQ(a2, g2);
  }
  double e = 0, e1 = 0, e2 = 0, d = 0, a1 = 0, a2 = 0;
  qo_great_elliptic_distance(&e, &e1, &e2, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5), rad(51.6));
  qo_geodetic_distance(&d, &a1, &a2, QO_LINETYPE_GREAT_ELLIPTIC, kA, kE2, rad(-73.8), rad(40.6),
                       rad(-0.5), rad(51.6));
  EXPECT_EQ(d, e);
  EXPECT_EQ(a1, e1);
  EXPECT_EQ(a2, e2);
  // Both lengths start at zero, so the equality above would also hold if neither call wrote
  // anything. The geodesic is the shortest path, so a strictly longer great ellipse shows that a
  // different line was measured.
  EXPECT_NE(d, 0);
  EXPECT_GT(e, g);
  double x = 0, x1 = 0, x2 = 0;
  qo_loxodrome_distance(&x, &x1, &x2, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5), rad(51.6));
  qo_geodetic_distance(&d, &a1, &a2, QO_LINETYPE_LOXODROME, kA, kE2, rad(-73.8), rad(40.6),
                       rad(-0.5), rad(51.6));
  EXPECT_EQ(d, x);
  EXPECT_EQ(a1, x1);
  EXPECT_EQ(a2, x2);
  EXPECT_GT(x, e);
  // The reference variables are reused here. d still holds the loxodrome length, so a dispatcher
  // that wrote nothing would fail the comparison below.
  qo_normal_section_distance(&x, &x1, &x2, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5), rad(51.6));
  qo_geodetic_distance(&d, &a1, &a2, QO_LINETYPE_NORMAL_SECTION, kA, kE2, rad(-73.8), rad(40.6),
                       rad(-0.5), rad(51.6));
  EXPECT_EQ(d, x);
  EXPECT_EQ(a1, x1);
  EXPECT_EQ(a2, x2);
  // A normal section runs very close to the geodesic, so only a difference is required, not a
  // margin.
  EXPECT_NE(x, g);

  double lon = 0, lat = 0, lon_g = 0, lat_g = 0;
  qo_geodesic_coordinate(&lon_g, &lat_g, kA, kE2, 0, 0.3, 4e6, 0.7);
  qo_geodetic_coordinate(&lon, &lat, -7, kA, kE2, 0, 0.3, 4e6, 0.7);
  EXPECT_EQ(lon, lon_g);
  EXPECT_EQ(lat, lat_g);
  qo_great_elliptic_coordinate(&lon_g, &lat_g, kA, kE2, 0, 0.3, 4e6, 0.7);
  // Bare numbers pin the code values: 1 is the loxodrome, 2 the great ellipse, 3 the normal
  // section. lon_g and lat_g now hold the reference for the current type.
  qo_geodetic_coordinate(&lon, &lat, 2, kA, kE2, 0, 0.3, 4e6, 0.7);
  EXPECT_EQ(lon, lon_g);
  EXPECT_EQ(lat, lat_g);
  qo_normal_section_coordinate(&lon_g, &lat_g, kA, kE2, 0, 0.3, 4e6, 0.7);
  qo_geodetic_coordinate(&lon, &lat, 3, kA, kE2, 0, 0.3, 4e6, 0.7);
  EXPECT_EQ(lon, lon_g);
  EXPECT_EQ(lat, lat_g);
  qo_loxodrome_coordinate(&lon_g, &lat_g, kA, kE2, 0, 0.3, 4e6, 0.7);
  qo_geodetic_coordinate(&lon, &lat, 1, kA, kE2, 0, 0.3, 4e6, 0.7);
  EXPECT_EQ(lon, lon_g);
  EXPECT_EQ(lat, lat_g);
}

TEST(LinetypeDispatch, CoincidentPointsMeasureZero) {
  for (int code : {0, 1, 2, 3}) {
    // Starting at 1 proves that the zero is written. The second point is at 370 degrees, a full
    // turn from 10, so longitudes must be compared modulo 360 degrees.
    double d = 1;
    qo_geodetic_distance(&d, nullptr, nullptr, code, kA, kE2, rad(10), rad(20), rad(10 + 360),
                         rad(20));
    EXPECT_EQ(d, 0) << code;
  }
}

TEST(LinetypeDispatch, DensifyThroughTheDispatcher) {
  // Capacities count points, not doubles, so 200 points need 400 entries.
  double pts[2 * 200];
  // Geodesic: the same as its own member, never recentred.
  double own[2 * 200];
  int n =
      qo_geodetic_densify_segment(pts, 200, 0, kA, kE2, rad(179.5), 0, rad(-179.5), rad(1), 20000);
  ASSERT_EQ(
      n, qo_geodesic_densify_segment(own, 200, kA, kE2, rad(179.5), 0, rad(-179.5), rad(1), 20000));
  for (int i = 0; i < 2 * n; ++i) EXPECT_EQ(pts[i], own[i]);
  // The segment crosses the antimeridian, yet its longitudes must stay within -pi to pi instead of
  // running on past 180 degrees.
  for (int i = 0; i < n; ++i) EXPECT_LE(std::fabs(pts[2 * i]), kPi);

  // The capacity the geodetic area passes: ceil(D / step) + 1.
  double d = 0;
  qo_geodetic_distance(&d, nullptr, nullptr, 0, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5),
                       rad(51.6));
  const double step = 1000.0 * 50;
  int k = static_cast<int>(std::ceil(d / step)) + 1;
  // k is passed below as the capacity of pts, so a larger value must stop the test before anything
  // is written.
  ASSERT_LE(k, 200);
  EXPECT_EQ(qo_geodetic_densify_segment(pts, k, 0, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5),
                                        rad(51.6), step),
            k);
  // One point too few gives the required count negated, which tells the caller how much room to
  // provide.
  EXPECT_EQ(qo_geodetic_densify_segment(pts, k - 1, 0, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5),
                                        rad(51.6), step),
            -k);

  // Great ellipse: points on its own line at the step along it.
  n = qo_geodetic_densify_segment(pts, 200, QO_LINETYPE_GREAT_ELLIPTIC, kA, kE2, rad(-73.8),
                                  rad(40.6), rad(-0.5), rad(51.6), 1e6);
  double e = 0;
  qo_great_elliptic_distance(&e, nullptr, nullptr, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5),
                             rad(51.6));
  ASSERT_EQ(n, static_cast<int>(std::ceil(e / 1e6)) + 1);
  // The last piece is only the remainder, so it is skipped. A line of about 5,550 km cut at 1,000
  // km has 7 points, and i runs from 0 to 4 over the five full pieces.
  for (int i = 0; i + 2 < n; ++i) {
    double s = 0;
    qo_great_elliptic_distance(&s, nullptr, nullptr, kA, kE2, pts[2 * i], pts[2 * i + 1],
                               pts[2 * i + 2], pts[2 * i + 3]);
    EXPECT_NEAR(s, 1e6, 1e-4);
  }
  // Trajectories by code, with and without a centre.
  n = qo_geodetic_densify_trajectory(pts, 5, 9, kA, kE2, rad(179), 0, 5e5, kPi / 2, 0);
  ASSERT_EQ(n, 5);
  EXPECT_LT(pts[8], 0);
  // Centred on pi, the same end point stays near 183.5 degrees. Along the equator the longitude
  // change is simply distance over kA, which gives the exact value checked below.
  n = qo_geodetic_densify_trajectory_center(pts, 5, 2, kA, kE2, rad(179), 0, 5e5, kPi / 2, 0, kPi);
  ASSERT_EQ(n, 5);
  EXPECT_GT(pts[8], kPi);
  EXPECT_NEAR(pts[8], rad(179) + 5e5 / kA, 1e-12);
}

TEST(LinetypeDispatch, TrajectorySetupByCode) {
  // A long oblique trajectory, cut by each line type as its own member cuts it.
  for (int code : {0, 1, 2, 3, 7, -1}) {
    SCOPED_TRACE(code);
    int n = 0, m = 0;
    double len = 0, own_len = 0;
    double *p = qo_geodetic_trajectory_segment_setup(code, &n, &len, kA, kE2, 0.1, 0.3, 3e7, 1.0);
    double *q = nullptr;
    switch (code) {
      case 1:
        q = qo_loxodrome_trajectory_segment_setup(&m, &own_len, kA, kE2, 0.1, 0.3, 3e7, 1.0);
        break;
      case 2:
        q = qo_great_elliptic_trajectory_segment_setup(&m, &own_len, kA, kE2, 0.1, 0.3, 3e7, 1.0);
        break;
      case 3:
        q = qo_normal_section_trajectory_segment_setup(&m, &own_len, kA, kE2, 0.1, 0.3, 3e7, 1.0);
        break;
      default:
        q = qo_geodesic_trajectory_segment_setup(&m, &own_len, kA, kE2, 0.1, 0.3, 3e7, 1.0);
    }
    // The loop reads both arrays by n, so the counts must agree first.
    ASSERT_EQ(n, m);
    EXPECT_EQ(len, own_len);
    for (int i = 0; i < 2 * n; ++i) EXPECT_EQ(p[i], q[i]);
    // The caller owns both returned arrays and releases them through the library's own
    // deallocator.
    qo_deallocate_rtn(p, 0, 0);
    qo_deallocate_rtn(q, 0, 0);
  }
}

TEST(LinetypeDispatch, ExtentByCode) {
  // Equal latitudes 2 radians apart put the vertex of a symmetric arc midway between the ends.
  const double l1 = 0, p1 = 0.7, l2 = 2.0, p2 = 0.7;
  for (int code : {0, 1, 2, 3, 9, -4}) {
    SCOPED_TRACE(code);
    double got[5], own[5];
    int r = qo_geodetic_extent_and_inflection(&got[0], &got[1], &got[2], &got[3], &got[4], code,
                                              kE2, l1, p1, l2, p2);
    int s = 0;
    switch (code) {
      case 1:
        s = qo_loxodrome_extent_and_inflection(&own[0], &own[1], &own[2], &own[3], &own[4], kE2,
                                               l1, p1, l2, p2);
        break;
      case 2:
        s = qo_great_elliptic_extent_and_inflection(&own[0], &own[1], &own[2], &own[3], &own[4],
                                                    kE2, l1, p1, l2, p2);
        break;
      case 3:
        s = qo_normal_section_extent_and_inflection(&own[0], &own[1], &own[2], &own[3], &own[4],
                                                    kE2, l1, p1, l2, p2);
        break;
      default:
        s = qo_geodesic_extent_and_inflection(&own[0], &own[1], &own[2], &own[3], &own[4], kE2, l1,
                                              p1, l2, p2);
    }
    EXPECT_EQ(r, s);
    for (int i = 0; i < 5; ++i) {
      // NaN marks a value that does not exist, such as the vertex longitude when there is no
      // vertex. It never compares equal to itself, so it needs its own branch.
      if (std::isnan(own[i])) {
        EXPECT_TRUE(std::isnan(got[i]));
      } else {
        EXPECT_EQ(got[i], own[i]);
      }
    }
  }
  // The line types differ here: a vertex on the geodesic and the great ellipse, none on the
  // loxodrome, nothing computed for the normal section.
  EXPECT_EQ(qo_geodetic_extent_and_inflection(nullptr, nullptr, nullptr, nullptr, nullptr, 0, kE2,
                                              l1, p1, l2, p2),
            1);
  // Between equal latitudes the loxodrome follows the parallel, so its latitude never turns.
  EXPECT_EQ(qo_geodetic_extent_and_inflection(nullptr, nullptr, nullptr, nullptr, nullptr, 1, kE2,
                                              l1, p1, l2, p2),
            0);
}

}  // namespace

}  // namespace dispatch_test
