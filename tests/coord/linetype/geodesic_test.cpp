// Geodesic: inverse and direct problems against Vincenty's published test lines and reference
// geodesics on WGS 84, the pole, meridian, equator and antipodal cases, densification and the
// cutting of long trajectories.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/linetype/qo_linetype.h"
#include "linetype_test_util.h"

namespace geodesic_test {

namespace {

using namespace lttest;

double dms(double d, double m, double s) {
  double v = std::fabs(d) + m / 60 + s / 3600;
  return rad(d < 0 ? -v : v);
}
// Difference of two angles in arc-seconds, across the +-180 degree seam.
double arcsec_diff(double x, double y) {
  return std::fabs(std::remainder(x - y, 2 * kPi)) * 180 / kPi * 3600;
}

struct VincentyLine {
  const char *name;
  double a, inv_f;
  double lat1, lat2, dlon;  // radians
  double s;                 // metres
  double alpha1, alpha2;    // radians, forward azimuths at both ends
  double az_tol;            // arc-seconds
};

// Vincenty (1975), Survey Review XXIII, test lines (a) to (e). Line (d) ends so near the
// antipode that a tenth of a millimetre along the line turns the azimuths by 0.001".
const VincentyLine kLines[] = {
    {"a", 6377397.155, 299.1528128, dms(55, 45, 0), dms(-33, 26, 0), dms(108, 13, 0), 14110526.170,
     dms(96, 36, 8.79960), dms(137, 52, 22.01454), 1e-4},
    {"b", 6378388.0, 297.0, dms(37, 19, 54.95367), dms(26, 7, 42.83946), dms(41, 28, 35.50729),
     4085966.703, dms(95, 27, 59.63089), dms(118, 5, 58.96161), 1e-4},
    {"c", 6378388.0, 297.0, dms(35, 16, 11.24862), dms(67, 22, 14.77638), dms(137, 47, 28.31435),
     8084823.839, dms(15, 44, 23.74850), dms(144, 55, 39.92147), 1e-4},
    {"d", 6378388.0, 297.0, dms(1, 0, 0), dms(-0, 59, 53.83076) * -1, dms(179, 17, 48.02997),
     19960000.000, dms(89, 0, 0), dms(91, 0, 6.11733), 2e-3},
    {"e", 6378388.0, 297.0, dms(1, 0, 0), dms(1, 1, 15.18952), dms(179, 46, 17.84244), 19780006.558,
     dms(4, 59, 59.99995), dms(174, 59, 59.88481), 1e-4},
};

TEST(GeodesicInverse, VincentyPublishedLines) {
  for (const VincentyLine &l : kLines) {
    SCOPED_TRACE(l.name);
    double f = 1 / l.inv_f, e2 = f * (2 - f);
    double s = 0, a1 = 0, a2 = 0;
    qo_geodesic_distance(&s, &a1, &a2, l.a, e2, rad(10), l.lat1, rad(10) + l.dlon, l.lat2);
    EXPECT_NEAR(s, l.s, 0.001);
    EXPECT_LT(arcsec_diff(a1, l.alpha1), l.az_tol);
    EXPECT_LT(arcsec_diff(a2, l.alpha2 + kPi), l.az_tol);
    EXPECT_LE(std::fabs(a2), kPi);
  }
}

TEST(GeodesicDirect, VincentyPublishedLines) {
  for (const VincentyLine &l : kLines) {
    SCOPED_TRACE(l.name);
    double f = 1 / l.inv_f, e2 = f * (2 - f);
    double lon = 0, lat = 0;
    qo_geodesic_coordinate(&lon, &lat, l.a, e2, 0, l.lat1, l.s, l.alpha1);
    EXPECT_LT(arcsec_diff(lat, l.lat2), 1e-4);
    EXPECT_LT(arcsec_diff(lon, l.dlon), 1e-4);
  }
}

TEST(GeodesicInverse, Wgs84ReferenceGeodesics) {
  double s = 0, a1 = 0, a2 = 0;
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, 0, 0, rad(1), rad(1));
  EXPECT_NEAR(s, 156899.568, 0.001);
  EXPECT_NEAR(deg(a1), 45.1880402, 1e-7);
  EXPECT_NEAR(deg(a2), -134.8032327, 1e-7);
  // New York (40.6 N, 73.8 W) to London (51.6 N, 0.5 W), known to the nanometre.
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(-73.8), rad(40.6), rad(-0.5), rad(51.6));
  EXPECT_NEAR(s, 5551759.400319, 0.0005);
  EXPECT_NEAR(deg(a1), 51.198882845, 1e-8);
  EXPECT_NEAR(deg(a2), 107.821776735 - 180, 1e-8);
}

TEST(GeodesicInverse, CoincidentPolesAndMeridians) {
  double s = 1, a1 = 1, a2 = 1;
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(10), rad(20), rad(10), rad(20));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(a2, 0);
  s = a1 = a2 = 1;
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(10), rad(90), rad(80), rad(90));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(a2, 0);
  // Longitudes 2^-49 apart coincide; 2^-47 apart they do not.
  qo_geodesic_distance(&s, nullptr, nullptr, kA, kE2, 0, rad(20), std::ldexp(1.0, -49), rad(20));
  EXPECT_EQ(s, 0);
  qo_geodesic_distance(&s, nullptr, nullptr, kA, kE2, 0, rad(20), std::ldexp(1.0, -47), rad(20));
  EXPECT_GT(s, 3e-8);
  EXPECT_LT(s, 5e-8);

  const double q2 = 2 * qo_q90(kA, kE2);
  EXPECT_NEAR(q2, 20003931.46, 0.01);
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(10), rad(90), rad(50), rad(-90));
  EXPECT_NEAR(s, q2, 1e-6);
  EXPECT_NEAR(deg(a1), 130, 1e-9);
  EXPECT_NEAR(deg(a2), 50, 1e-9);
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(10), rad(-90), rad(50), rad(90));
  EXPECT_NEAR(deg(a1), 50, 1e-9);
  EXPECT_NEAR(deg(a2), 130, 1e-9);
  for (double lat : {30.0, 0.0}) {
    qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(10), rad(lat), rad(190), rad(-lat));
    EXPECT_NEAR(s, q2, 1e-6);
    EXPECT_EQ(a1, 0);
    EXPECT_EQ(a2, 0);
  }
  // Meridian and pole cases are meridian arcs.
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(10), rad(20), rad(10), rad(-40));
  EXPECT_NEAR(s, 6641895.285, 0.001);
  EXPECT_NEAR(s, qo_q(kA, kE2, rad(20)) - qo_q(kA, kE2, rad(-40)), 1e-6);
  EXPECT_NEAR(std::fabs(deg(a1)), 180, 1e-9);
  EXPECT_NEAR(deg(a2), 0, 1e-9);
  // A pair mirrored in the equator on one meridian runs the iteration and still gives the arc.
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(10), rad(20), rad(10), rad(-20));
  EXPECT_NEAR(s, 2 * qo_q(kA, kE2, rad(20)), 1e-4);
  EXPECT_NEAR(std::fabs(deg(a1)), 180, 1e-9);
  EXPECT_NEAR(deg(a2), 0, 1e-9);
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(10), rad(90), rad(50), rad(20));
  EXPECT_NEAR(s, 7789599.475, 0.001);
  EXPECT_NEAR(deg(a1), 130, 1e-9);
  EXPECT_NEAR(deg(a2), 0, 1e-9);
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(10), rad(20), rad(50), rad(-90));
  EXPECT_NEAR(std::fabs(deg(a1)), 180, 1e-9);
  EXPECT_NEAR(deg(a2), 10, 1e-9);
}

TEST(GeodesicInverse, EquatorAndNearlyAntipodal) {
  double s = 0, a1 = 0, a2 = 0;
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, 0, 0, rad(179.39), 0);
  EXPECT_NEAR(s, kA * rad(179.39), 1e-6);
  EXPECT_NEAR(deg(a1), 90, 1e-9);
  EXPECT_NEAR(deg(a2), -90, 1e-9);
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, 0, 0, rad(179.5), 0);
  EXPECT_NEAR(s, 19980861.91, 0.01);
  EXPECT_NEAR(deg(a1), 55.9664951, 1e-7);
  EXPECT_NEAR(deg(a2), -55.9664951, 1e-7);
  qo_geodesic_distance(&s, &a1, &a2, kA, kE2, 0, 0, rad(-179.5), 0);
  EXPECT_NEAR(s, 19980861.91, 0.01);
  EXPECT_NEAR(deg(a1), -55.9664951, 1e-7);
  EXPECT_NEAR(deg(a2), 55.9664951, 1e-7);

  struct Symmetric {
    double lat1, lon2, lat2, az12, az21;
  } cases[] = {
      {10, 179.5, -10, 122.71072, -122.71072},
      {0.3, 179.8, -0.3, 160.6310992, -160.6310992},
      {-0.3, 179.8, 0.3, 19.3689008, -19.3689008},
  };
  for (const Symmetric &c : cases) {
    qo_geodesic_distance(&s, &a1, &a2, kA, kE2, 0, rad(c.lat1), rad(c.lon2), rad(c.lat2));
    EXPECT_NEAR(deg(a1), c.az12, 1e-5);
    EXPECT_NEAR(deg(a2), c.az21, 1e-5);
  }
  qo_geodesic_distance(&s, nullptr, nullptr, kA, kE2, 0, rad(10), rad(179.5), rad(-10));
  EXPECT_NEAR(s, 19980861.91, 0.01);
}

// Nearly antipodal pairs where the iteration on the longitude does not settle, neither symmetric
// about the equator nor on one meridian: lengths and azimuths against an exact solution (to its
// nanometre and 1e-9 degree). Before, the first, fourth and fifth ran the 5001 passes and kept
// the last (46.5, 20.5 and 17.4 km short); the others left for the antipodal iteration on
// sin(alpha), which stopped 1.4 to 6.4 m short.
TEST(GeodesicInverse, NearlyAntipodalPairs) {
  struct Pair {
    double lon1, lat1, lon2, lat2, s, az1, az2;  // degrees, metres; az2 forward at the end
  } cases[] = {
      {-24.1831685, -17.6442453, 156.3690258, 17.8118107, 19964598.214856952, -42.75821174442337,
       -137.19251544584020},
      {137.5305081, 10.7495146, -42.4033869, -10.1990916, 19942840.555596355, -3.29807537472053,
       -176.70774554078054},
      {-71.6292299, 32.9575403, 108.5183436, -33.3521264, 19959129.423241954, -171.35737002417349,
       -8.68171508176561},
      {-103.35, -25.05, 77.1365, 24.7695, 19959298.955123089, -147.68500490193395,
       -32.23318284776482},
      {85.5, 41.5, -94.945, -41.635, 19976372.604284663, 139.72736762193011, 40.37386545953420},
      {0, 0.5, 179.8, -0.7, 19979050.365832556, 165.67006509959117, 14.33046636953868},
  };
  for (const Pair &c : cases) {
    SCOPED_TRACE(c.lon1);
    for (bool reversed : {false, true}) {
      double s = 0, a1 = 0, a2 = 0;
      if (!reversed) {
        qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(c.lon1), rad(c.lat1), rad(c.lon2),
                             rad(c.lat2));
        EXPECT_LT(arcsec_diff(a1, rad(c.az1)), 1e-3);
        EXPECT_LT(arcsec_diff(a2, rad(c.az2 + 180)), 1e-3);
      } else {
        qo_geodesic_distance(&s, &a1, &a2, kA, kE2, rad(c.lon2), rad(c.lat2), rad(c.lon1),
                             rad(c.lat1));
        EXPECT_LT(arcsec_diff(a1, rad(c.az2 + 180)), 1e-3);
        EXPECT_LT(arcsec_diff(a2, rad(c.az1)), 1e-3);
      }
      // Vincenty's series hold the length to about 0.1 mm at any distance.
      EXPECT_NEAR(s, c.s, 2e-4);
    }
  }
}

TEST(GeodesicInverse, SphereAndNullPointers) {
  double s = 0, a1 = 0, a2 = 0;
  qo_geodesic_distance(&s, &a1, &a2, kA, std::ldexp(1.0, -49), 0, 0, rad(1), rad(1));
  EXPECT_NEAR(s, 157425.537, 0.001);
  EXPECT_NEAR(deg(a1), 44.9956365, 1e-7);
  EXPECT_NEAR(deg(a2), -134.9956365, 1e-7);
  qo_geodesic_distance(nullptr, nullptr, nullptr, kA, kE2, 0, 0, 1, 1);
  double only = 0;
  qo_geodesic_distance(nullptr, nullptr, &only, kA, kE2, 0, 0, rad(1), rad(1));
  EXPECT_NEAR(deg(only), -134.8032327, 1e-7);
}

TEST(GeodesicDirect, RoundTripsPolesAndSigns) {
  double lon = 0, lat = 0;
  qo_geodesic_coordinate(&lon, &lat, kA, kE2, 0, 0, 156899.568, rad(45.1880402));
  EXPECT_NEAR(deg(lon), 1, 1e-7);
  EXPECT_NEAR(deg(lat), 1, 1e-7);
  qo_geodesic_coordinate(&lon, &lat, kA, kE2, rad(-73.8), rad(40.6), 5551759.400319,
                         rad(51.198882845));
  EXPECT_NEAR(deg(lon), -0.5, 1e-9);
  EXPECT_NEAR(deg(lat), 51.6, 1e-9);
  // From the north pole the longitude follows the azimuth, whatever lon1 is.
  qo_geodesic_coordinate(&lon, &lat, kA, kE2, rad(77), rad(90), 1e6, rad(30));
  EXPECT_NEAR(deg(lon), 150, 1e-9);
  // Meridian azimuths go to the great ellipse: 0, 2 pi, pi, 3 pi.
  for (double az : {0.0, 2 * kPi}) {
    qo_geodesic_coordinate(&lon, &lat, kA, kE2, rad(10), rad(-40), 6641895.285, az);
    EXPECT_NEAR(deg(lon), 10, 1e-9);
    EXPECT_NEAR(deg(lat), 20, 1e-8);
  }
  for (double az : {kPi, 3 * kPi}) {
    qo_geodesic_coordinate(&lon, &lat, kA, kE2, rad(10), rad(20), 6641895.285, az);
    EXPECT_NEAR(deg(lon), 10, 1e-9);
    EXPECT_NEAR(deg(lat), -40, 1e-8);
  }
  // A negative distance is the positive one with the azimuth turned.
  double lon_b = 0, lat_b = 0;
  qo_geodesic_coordinate(&lon, &lat, kA, kE2, rad(5), rad(15), -2e6, rad(40));
  qo_geodesic_coordinate(&lon_b, &lat_b, kA, kE2, rad(5), rad(15), 2e6, rad(-140));
  EXPECT_NEAR(lon, lon_b, 1e-11);
  EXPECT_NEAR(lat, lat_b, 1e-11);
  // Distance 0: the start, longitude normalised.
  qo_geodesic_coordinate(&lon, &lat, kA, kE2, rad(370), rad(15), 0, rad(40));
  EXPECT_NEAR(deg(lon), 10, 1e-9);
  EXPECT_NEAR(deg(lat), 15, 1e-12);
  // NaN input ends with NaN results.
  qo_geodesic_coordinate(&lon, &lat, kA, kE2, 0, rad(15), std::nan(""), rad(40));
  EXPECT_TRUE(std::isnan(lat));
}

// The constants kept for the last ellipsoid and start latitude never leak into another call:
// the same problems answered in order, in reverse and interleaved with problems on two other
// ellipsoids (and the sphere) give the same bits.
TEST(GeodesicDirectAndInverse, AnswersDoNotDependOnEarlierCalls) {
  struct Problem {
    double a, e2, lon, lat, dist, az;
  };
  const double clarke_f = 1 / 293.465, intl_f = 1 / 297.0;
  const double figures[][2] = {{kA, kE2},
                               {6378249.145, clarke_f * (2 - clarke_f)},
                               {6378388.0, intl_f * (2 - intl_f)},
                               {6371000.0, 0.0}};
  std::vector<Problem> problems;
  for (int i = 0; i < 96; ++i) {
    const double *fig = figures[i % 4];
    // Starts repeat in runs of three, as along a circle.
    problems.push_back({fig[0], fig[1], rad(-170 + 7.3 * (i / 3)), rad(-85 + 1.9 * (i / 3)),
                        100.0 * (1 + i * i), rad(-180 + 3.7 * i)});
  }
  struct Answer {
    double lon, lat, dist, az12, az21;
  };
  auto solve = [](const Problem &p) {
    Answer r{};
    qo_geodesic_coordinate(&r.lon, &r.lat, p.a, p.e2, p.lon, p.lat, p.dist, p.az);
    qo_geodesic_distance(&r.dist, &r.az12, &r.az21, p.a, p.e2, p.lon, p.lat, r.lon, r.lat);
    return r;
  };
  std::vector<Answer> first;
  for (const Problem &p : problems) first.push_back(solve(p));
  for (size_t k = problems.size(); k-- > 0;) {
    SCOPED_TRACE(k);
    solve(problems[(k * 7) % problems.size()]);
    const Answer again = solve(problems[k]);
    EXPECT_EQ(std::memcmp(&again, &first[k], sizeof again), 0);
    // The answer still solves its problem: back at the start after the distance, in reverse.
    EXPECT_NEAR(again.dist, problems[k].dist, 1e-6 * problems[k].dist);
  }
}

TEST(GeodesicDensify, SegmentCountsAndSpacing) {
  double pts[2 * 10];
  int n = qo_geodesic_densify_segment(pts, 10, kA, kE2, 0, 0, rad(1), rad(1), 50000);
  ASSERT_EQ(n, 5);
  const double expect[5][2] = {
      {0, 0}, {0.318646, 0.31869}, {0.637312, 0.63737}, {0.956017, 0.95603}, {1, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(deg(pts[2 * i]), expect[i][0], 1e-6);
    EXPECT_NEAR(deg(pts[2 * i + 1]), expect[i][1], 1e-5);
  }
  EXPECT_EQ(pts[8], rad(1));
  EXPECT_EQ(pts[9], rad(1));
  // Each interval is one step along the geodesic, the last the remainder.
  for (int i = 0; i < 4; ++i) {
    double s = 0;
    qo_geodesic_distance(&s, nullptr, nullptr, kA, kE2, pts[2 * i], pts[2 * i + 1], pts[2 * i + 2],
                         pts[2 * i + 3]);
    EXPECT_NEAR(s, i < 3 ? 50000 : 156899.568 - 150000, 1e-3);
  }

  double small[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(qo_geodesic_densify_segment(small, 3, kA, kE2, 0, 0, rad(1), rad(1), 50000), -5);
  for (double v : small) EXPECT_EQ(v, 7);

  EXPECT_EQ(qo_geodesic_densify_segment(pts, 5, kA, kE2, 0, 0, rad(1), rad(1), 0), 5);
  EXPECT_EQ(pts[8], rad(1));
  EXPECT_EQ(qo_geodesic_densify_segment(pts, 5, kA, kE2, 0, 0, rad(1), rad(1), -1), 5);
  double whole = 0;
  qo_geodesic_distance(&whole, nullptr, nullptr, kA, kE2, 0, 0, rad(1), rad(1));
  EXPECT_EQ(qo_geodesic_densify_segment(pts, 10, kA, kE2, 0, 0, rad(1), rad(1), whole / 2), 3);
  EXPECT_EQ(qo_geodesic_densify_segment(pts, 10, kA, kE2, 0, 0, rad(1), rad(1), 1e7), 2);
  EXPECT_EQ(qo_geodesic_densify_segment(pts, 2, kA, kE2, 0, 0, rad(1), rad(1), 1000), -158);
  EXPECT_EQ(qo_geodesic_densify_segment(pts, 10, kA, kE2, 0, 0, 0, 0, 1000), 0);
  EXPECT_EQ(qo_geodesic_densify_segment(pts, 1, kA, kE2, 0, 0, rad(1), rad(1), 0), 0);
  // A count beyond an int is refused, not overflowed.
  EXPECT_EQ(qo_geodesic_densify_segment(pts, 10, kA, kE2, 0, 0, rad(1), rad(1), 1e-6), 0);
}

TEST(GeodesicDensify, CentreAndFolding) {
  double pts[2 * 5];
  ASSERT_EQ(qo_geodesic_densify_segment_center(pts, 5, kA, kE2, rad(179.5), 0, rad(-179.5), rad(1),
                                               50000, kPi),
            5);
  const double centred[5] = {179.5, 179.819, 180.137, 180.456, 180.5};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(deg(pts[2 * i]), centred[i], 1e-3);
  ASSERT_EQ(qo_geodesic_densify_segment(pts, 5, kA, kE2, rad(179.5), 0, rad(-179.5), rad(1), 50000),
            5);
  const double plain[5] = {179.5, 179.819, -179.863, -179.544, -179.5};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(deg(pts[2 * i]), plain[i], 1e-3);
  ASSERT_EQ(qo_geodesic_densify_segment(pts, 2, kA, kE2, rad(181), rad(95), rad(10), rad(10), 0),
            2);
  EXPECT_NEAR(deg(pts[0]), 1, 1e-12);
  EXPECT_NEAR(deg(pts[1]), 85, 1e-12);
}

TEST(GeodesicDensify, Trajectories) {
  double pts[2 * 10];
  ASSERT_EQ(
      qo_geodesic_densify_trajectory(pts, 10, kA, kE2, 0, 0, 156899.568, rad(45.1880402), 50000),
      5);
  EXPECT_NEAR(deg(pts[2]), 0.318646, 1e-6);
  EXPECT_NEAR(deg(pts[8]), 1, 1e-7);
  EXPECT_NEAR(deg(pts[9]), 1, 1e-7);
  ASSERT_EQ(qo_geodesic_densify_trajectory(pts, 5, kA, kE2, 0, 0, -156899.568, rad(45.1880402), 0),
            5);
  EXPECT_NEAR(deg(pts[2]), -0.249976, 1e-6);
  EXPECT_NEAR(deg(pts[3]), -0.250012, 1e-6);
  // Length 0: the start as passed, even with room for one point.
  ASSERT_EQ(qo_geodesic_densify_trajectory(pts, 1, kA, kE2, rad(370), rad(95), 0, 0, 1000), 1);
  EXPECT_EQ(pts[0], rad(370));
  EXPECT_EQ(pts[1], rad(95));
  EXPECT_EQ(qo_geodesic_densify_trajectory(pts, 0, kA, kE2, rad(370), rad(95), 0, 0, 1000), 0);
  EXPECT_EQ(qo_geodesic_densify_trajectory(pts, 1, kA, kE2, 0, 0, 1000, 0, 100), 0);
  EXPECT_EQ(qo_geodesic_densify_trajectory(pts, 3, kA, kE2, 0, 0, 1000, 0, 100), -11);
}

struct SetupResult {
  int count = -1;
  double length = -1;
  double *points = nullptr;
  ~SetupResult() { qo_deallocate_rtn(points, 0, 0); }
};

TEST(GeodesicTrajectorySetup, Pieces) {
  {
    SetupResult r;
    r.points = qo_geodesic_trajectory_segment_setup(&r.count, &r.length, kA, kE2, 0, rad(10), 3e7,
                                                    rad(30));
    ASSERT_NE(r.points, nullptr);
    ASSERT_EQ(r.count, 5);
    EXPECT_EQ(r.length, 3e7);
    const double expect[5][2] = {
        {0, 10}, {106.49, 58.629}, {179.7, -10}, {-73.809, -58.629}, {-73.706, -58.611}};
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(deg(r.points[2 * i]), expect[i][0], 5e-3);
      EXPECT_NEAR(deg(r.points[2 * i + 1]), expect[i][1], 5e-3);
    }
    // The pieces are half the reference length apart.
    double s = 0;
    qo_geodesic_distance(&s, nullptr, nullptr, kA, kE2, r.points[0], r.points[1], r.points[2],
                         r.points[3]);
    EXPECT_NEAR(s, 9997895.64, 0.01);
  }
  {
    SetupResult r;
    r.points = qo_geodesic_trajectory_segment_setup(&r.count, nullptr, kA, kE2, 0, rad(10), 4.5e7,
                                                    rad(30));
    EXPECT_EQ(r.count, 6);
  }
  {
    SetupResult r;
    r.points = qo_geodesic_trajectory_segment_setup(&r.count, &r.length, kA, kE2, rad(5), rad(90),
                                                    -3e7, rad(30));
    ASSERT_EQ(r.count, 4);
    EXPECT_NEAR(deg(r.points[0]), -175, 1e-12);
    EXPECT_NEAR(deg(r.points[2]), -30, 1e-9);
    EXPECT_NEAR(deg(r.points[3]), 0, 1e-9);
  }
  {
    SetupResult r;
    r.points = qo_geodesic_trajectory_segment_setup(&r.count, &r.length, kA, kE2, rad(5), rad(10),
                                                    -3e7, 0);
    ASSERT_GE(r.count, 2);
    EXPECT_LT(r.points[3], rad(10));  // south first
  }
  {
    SetupResult r;
    r.points = qo_geodesic_trajectory_segment_setup(&r.count, nullptr, kA, kE2, 0, 0, 3e7, rad(90));
    ASSERT_EQ(r.count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(r.points[2 * i + 1], 0, 1e-12);
  }
  {
    SetupResult r;
    r.points = qo_geodesic_trajectory_segment_setup(&r.count, &r.length, kA, kE2, rad(370), rad(10),
                                                    0, rad(30));
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.points[0], rad(370));
  }
  {
    SetupResult r;
    r.points = qo_geodesic_trajectory_segment_setup(&r.count, &r.length, kA, kE2, 0, 0, 156899.57,
                                                    rad(45));
    EXPECT_EQ(r.count, 2);
  }
  double length = -1;
  EXPECT_EQ(qo_geodesic_trajectory_segment_setup(nullptr, &length, kA, kE2, 0, 0, 1e6, 0), nullptr);
  EXPECT_EQ(length, -1);
}

}  // namespace

}  // namespace geodesic_test
