// Geodesic extents, wrap distances and crossings on WGS 84: the vertex against Clairaut's
// constant, reference crossings, and round trips through the direct problem.
#include <cmath>

#include <gtest/gtest.h>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/linetype/qo_linetype.h"
#include "linetype_test_util.h"

namespace geodesic_extent_test {

namespace {

using namespace lttest;

// Checks the latitude and longitude range of a geodesic, the distance after which it returns to
// its starting latitude or longitude, and where it meets the equator or a given meridian. Expected
// values come from reference numbers, from symmetry, and from feeding a result back into the
// direct problem. The extent function returns 1 for a northern vertex, -1 for a southern one and 0
// for none. The crossing functions may follow the line backwards, and then they report the
// reversed starting azimuth.
TEST(GeodesicExtent, VertexFollowsClairaut) {
  double mn = 0, mx = 0, w = 0, e = 0, v = 0;
  EXPECT_EQ(qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0, rad(40), rad(120),
                                              rad(40)),
            1);
  EXPECT_NEAR(deg(mn), 40, 1e-12);
  EXPECT_NEAR(deg(mx), 59.2647767, 1e-7);
  EXPECT_EQ(w, 0);
  EXPECT_NEAR(deg(e), 120, 1e-12);
  EXPECT_NEAR(deg(v), 60, 1e-7);
  // Clairaut: cos of the vertex's reduced latitude is sin(az) cos(beta) at the start.
  double az = 0;
  qo_geodesic_distance(nullptr, &az, nullptr, kA, kE2, 0, rad(40), rad(120), rad(40));
  EXPECT_NEAR(std::cos(qo_phi_to_eta(kE2, mx)),
              std::sin(az) * std::cos(qo_phi_to_eta(kE2, rad(40))), 1e-14);
  // Mirrored into the south, the vertex sets the minimum latitude and the sign of the result
  // flips.
  EXPECT_EQ(qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0, rad(-40), rad(120),
                                              rad(-40)),
            -1);
  EXPECT_NEAR(deg(mn), -59.2647767, 1e-7);
  // Swapping the ends must not change the extent: west is still 0, although the line now starts at
  // 120.
  EXPECT_EQ(qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, rad(120), rad(40), 0,
                                              rad(40)),
            1);
  EXPECT_NEAR(deg(mx), 59.2647767, 1e-7);
  EXPECT_EQ(w, 0);
  EXPECT_NEAR(deg(v), 60, 1e-7);

  // Latitude rises all the way from 20 to 40, so the ends give the range and the vertex longitude
  // is NaN.
  EXPECT_EQ(qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, rad(10), rad(20),
                                              rad(40), rad(40)),
            0);
  EXPECT_TRUE(std::isnan(v));
  EXPECT_NEAR(deg(w), 10, 1e-12);
  EXPECT_NEAR(deg(e), 40, 1e-12);
  // West is greater than east when the extent crosses the antimeridian, in either direction of
  // travel. Callers cannot assume west <= east.
  qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, rad(170), rad(10), rad(-170),
                                    rad(20));
  EXPECT_NEAR(deg(w), 170, 1e-12);
  EXPECT_NEAR(deg(e), -170, 1e-12);
  qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, rad(-170), rad(10), rad(170),
                                    rad(20));
  EXPECT_NEAR(deg(w), 170, 1e-12);
  EXPECT_NEAR(deg(e), -170, 1e-12);
  // The short way from -180 to 30 covers 150 degrees through the eastern hemisphere, so the -pi
  // end is reported as +pi.
  qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, -kPi, rad(10), rad(30), rad(20));
  EXPECT_NEAR(deg(w), 30, 1e-12);
  EXPECT_EQ(e, kPi);
  EXPECT_NEAR(deg(mx), 46.6460387, 1e-7);
  // The vertex lies just past the start and rises only 0.66 degrees above it, so taking the higher
  // end would miss it.
  qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0, rad(40), rad(60), rad(30));
  EXPECT_NEAR(deg(mx), 40.6625316, 1e-7);
  EXPECT_NEAR(deg(v), 12.3325358, 1e-7);

  // Points and poles.
  EXPECT_EQ(qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.3, 0.2, 0.3, 0.2), 0);
  EXPECT_EQ(mn, 0.2);
  EXPECT_EQ(w, 0.3);
  EXPECT_TRUE(std::isnan(v));
  // pi and -pi are the same meridian, so this is a single point, and both sides are reported as
  // +pi.
  qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, kPi, 0.2, -kPi, 0.2);
  EXPECT_EQ(w, kPi);
  EXPECT_EQ(e, kPi);
  // From pole to pole the sign follows the pole where the line ends: -1 going south, 1 going
  // north.
  EXPECT_EQ(qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0, kHalfPi, 0, -kHalfPi),
            -1);
  EXPECT_EQ(mn, -kHalfPi);
  EXPECT_EQ(mx, kHalfPi);
  EXPECT_EQ(qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0, -kHalfPi, 0, kHalfPi),
            1);
  // A pole has no longitude of its own, so the 10 given for it is ignored and 50 is used for both
  // the west side and the vertex.
  EXPECT_EQ(qo_geodesic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, rad(10), kHalfPi,
                                              rad(50), rad(20)),
            1);
  EXPECT_NEAR(deg(mn), 20, 1e-12);
  EXPECT_EQ(mx, kHalfPi);
  EXPECT_NEAR(deg(w), 50, 1e-12);
  EXPECT_NEAR(deg(v), 50, 1e-12);
}

TEST(GeodesicExtent, WrapDistances) {
  double lw = qo_geodesic_latitude_wrapdistance(kA, kE2, rad(10), rad(30));
  EXPECT_NEAR(lw, 39991579.29, 0.01);
  double lon = 0, lat = 0;
  qo_geodesic_coordinate(&lon, &lat, kA, kE2, 0, rad(10), lw, rad(30));
  EXPECT_NEAR(lat, rad(10), 1e-9);
  // On the equator this is the full circumference, 2 pi kA. The next two cases follow a meridian,
  // since every line through a pole does, whatever its azimuth.
  EXPECT_NEAR(qo_geodesic_latitude_wrapdistance(kA, kE2, 0, kHalfPi), 40075016.69, 0.01);
  EXPECT_NEAR(qo_geodesic_latitude_wrapdistance(kA, kE2, rad(10), 0), 40007862.92, 0.01);
  EXPECT_NEAR(qo_geodesic_latitude_wrapdistance(kA, kE2, kHalfPi, 1), 40007862.92, 0.01);
  EXPECT_DOUBLE_EQ(qo_geodesic_latitude_wrapdistance(kA, 0, 0.3, 1), 2 * kPi * kA);

  // Mirrored headings give the same length by symmetry. It is about 130 km longer than the
  // latitude wrap above, because on a flattened ellipsoid one latitude cycle falls short of a full
  // turn in longitude.
  for (double az : {30.0, -30.0, 150.0}) {
    SCOPED_TRACE(az);
    double w = qo_geodesic_longitude_wrapdistance(kA, kE2, rad(10), rad(az));
    EXPECT_NEAR(w, 40121416.81, 0.01);
  }
  double w = qo_geodesic_longitude_wrapdistance(kA, kE2, rad(10), rad(30));
  qo_geodesic_coordinate(&lon, &lat, kA, kE2, 0.2, rad(10), w, rad(30));
  // The remainder removes whole turns, so the check holds whether or not the longitude comes back
  // wrapped.
  EXPECT_NEAR(std::remainder(lon - 0.2, 2 * kPi), 0, 1e-9);
  // Due east at 60 degrees: the start is a vertex; the search ends even if it cycles.
  EXPECT_NEAR(qo_geodesic_longitude_wrapdistance(kA, kE2, rad(60), kHalfPi), 40024731.72, 0.01);
}

TEST(GeodesicExtent, EquatorCrossing) {
  double lon = 0, dist = 0, az = 0, back = 0;
  qo_geodesic_equator_intersect(&lon, &dist, &az, &back, kA, kE2, rad(10), rad(20), rad(135));
  EXPECT_NEAR(deg(lon), 28.7692106, 1e-7);
  EXPECT_NEAR(dist, 3013493.998, 1e-3);
  EXPECT_NEAR(deg(az), 135, 1e-12);
  EXPECT_NEAR(deg(back), -41.6611047, 1e-7);
  // The crossing is the direct problem's end point.
  double lon2 = 0, lat2 = 0;
  qo_geodesic_coordinate(&lon2, &lat2, kA, kE2, rad(10), rad(20), dist, az);
  EXPECT_NEAR(lat2, 0, 1e-9);
  EXPECT_NEAR(lon2, lon, 1e-9);
  // Azimuth 45 leads away from the equator, so the crossing behind the start is used: the
  // longitude offset of 18.769 is mirrored to 10 - 18.769 = -8.769, and the azimuth turns by 180
  // to -135.
  qo_geodesic_equator_intersect(&lon, &dist, &az, &back, kA, kE2, rad(10), rad(20), rad(45));
  EXPECT_NEAR(deg(lon), -8.7692106, 1e-7);
  EXPECT_NEAR(deg(az), -135, 1e-9);
  EXPECT_NEAR(deg(back), 41.6611047, 1e-7);
  qo_geodesic_equator_intersect(&lon, &dist, &az, &back, kA, kE2, rad(10), rad(-20), rad(45));
  EXPECT_NEAR(deg(lon), 28.7692106, 1e-7);
  EXPECT_NEAR(deg(back), -138.338895, 1e-6);
  // Due north, due south and an azimuth within rounding of north all follow the meridian to the
  // equator. Either sign of pi describes due south, hence the absolute value below.
  for (double a0 : {0.0, kPi, 0x1p-47}) {
    qo_geodesic_equator_intersect(&lon, &dist, &az, &back, kA, kE2, rad(10), rad(20), a0);
    EXPECT_NEAR(deg(lon), 10, 1e-12);
    EXPECT_NEAR(dist, 2212366.25, 0.01);
    EXPECT_NEAR(std::fabs(az), kPi, 1e-12);
    EXPECT_NEAR(back, 0, 1e-12);
  }
  // At the north pole azimuth a leads down the meridian 180 - a from longitude 0, here 150. The
  // distance is a quarter of the meridian ellipse.
  qo_geodesic_equator_intersect(&lon, &dist, &az, &back, kA, kE2, 0, kHalfPi, rad(30));
  EXPECT_NEAR(deg(lon), 150, 1e-12);
  EXPECT_NEAR(dist, 10001965.73, 0.01);
  EXPECT_EQ(back, 0);
  // Heading due east, the start is itself the vertex. Flattening puts the crossing 89.716 degrees
  // further on instead of 90.
  qo_geodesic_equator_intersect(&lon, &dist, &az, &back, kA, kE2, rad(10), rad(20), kHalfPi);
  EXPECT_NEAR(deg(lon), 99.71636, 1e-5);
  EXPECT_NEAR(dist, 9987119.096, 1e-3);
  EXPECT_NEAR(deg(back), -70.0617646, 1e-7);
}

TEST(GeodesicExtent, MeridianCrossing) {
  double lat = 0, dist = 0, az = 0, back = 0;
  // This search runs to its pass limit: its step test is finer than the integral.
  qo_geodesic_longitude_intersect(&lat, &dist, &az, &back, kA, kE2, rad(10), rad(20), rad(60),
                                  rad(50));
  EXPECT_NEAR(deg(lat), 34.0332247, 1e-7);
  EXPECT_NEAR(dist, 4230490.722, 1e-3);
  EXPECT_NEAR(deg(az), 60, 1e-12);
  EXPECT_NEAR(deg(back), -101.081187, 1e-6);
  // The target meridian lies west while azimuth 60 heads east, so the line is followed backwards
  // and the azimuth becomes 60 - 180 = -120.
  qo_geodesic_longitude_intersect(&lat, &dist, &az, &back, kA, kE2, rad(10), rad(20), rad(60),
                                  rad(-30));
  EXPECT_NEAR(deg(az), -120, 1e-9);
  qo_geodesic_longitude_intersect(&lat, &dist, &az, &back, kA, kE2, rad(10), rad(20), rad(-60),
                                  rad(50));
  EXPECT_NEAR(deg(az), 120, 1e-9);
  // A meridian meets the others only at a pole, so the latitude is exactly the pole's. The
  // distance is the quarter meridian less the arc up to latitude 20: 10001965.73 - 2212366.25 =
  // 7789599.48.
  qo_geodesic_longitude_intersect(&lat, &dist, &az, &back, kA, kE2, rad(10), rad(20), 0, rad(50));
  EXPECT_EQ(lat, kHalfPi);
  EXPECT_NEAR(dist, 7789599.475, 1e-3);
  EXPECT_EQ(az, 0);
  EXPECT_NEAR(deg(back), 170, 1e-12);
  qo_geodesic_longitude_intersect(&lat, &dist, &az, &back, kA, kE2, rad(10), rad(-20), kPi,
                                  rad(50));
  EXPECT_EQ(lat, -kHalfPi);
  EXPECT_EQ(az, kPi);
  EXPECT_NEAR(deg(back), 10, 1e-12);
  // Along the equator the answer is plain arc length: 60 degrees, or a sixth of 40075016.69. The
  // target is to the west, so the azimuth flips.
  qo_geodesic_longitude_intersect(&lat, &dist, &az, &back, kA, kE2, rad(10), 0, kHalfPi,
                                  rad(-50));
  EXPECT_NEAR(dist, 6679169.448, 1e-3);
  EXPECT_EQ(az, -kHalfPi);
  EXPECT_EQ(back, kHalfPi);
  // The start already lies on the target meridian, so its own latitude comes back with zero
  // distance.
  qo_geodesic_longitude_intersect(&lat, &dist, &az, &back, kA, kE2, rad(10), 0.3, 1, rad(10));
  EXPECT_EQ(lat, 0.3);
  EXPECT_EQ(dist, 0);
}

}  // namespace

}  // namespace geodesic_extent_test
