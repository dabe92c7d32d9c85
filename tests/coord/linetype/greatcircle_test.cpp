// Great circle: distances and azimuths against closed forms on the sphere, end points, and the
// crossings with the equator and with a meridian.
#include <cmath>

#include <gtest/gtest.h>

#include "coord/linetype/qo_linetype.h"

namespace greatcircle_test {

namespace {

// Exercises the four qo_great_circle functions on spheres of chosen radius, passing angles in
// radians and mostly comparing them in degrees. Expected values come from three sources: the local
// vector and bearing formulas, reference numbers, and relations between calls, such as feeding a
// computed distance and azimuth back into the coordinate function. Each test declares its own
// output variables and reuses them from call to call, so an expectation belongs to the latest call
// that wrote its variable. The tests share constants and helpers only and can run in any order.
constexpr double kPi = 3.141592653589793;
constexpr double kR = 6371000.0;
double rad(double deg) {
  return deg * kPi / 180;
}
double deg(double r) {
  return r * 180 / kPi;
}

// Central angle by the vector dot product, independent of the haversine form under test.
double central_angle(double lon1, double lat1, double lon2, double lat2) {
  // Both points become unit vectors; the z components are the plain sines of the latitudes,
  // written inline below.
  double x1 = std::cos(lat1) * std::cos(lon1), y1 = std::cos(lat1) * std::sin(lon1);
  double x2 = std::cos(lat2) * std::cos(lon2), y2 = std::cos(lat2) * std::sin(lon2);
  // The length of this cross product is the sine of the angle between the vectors, as the dot
  // product is its cosine.
  double cx = y1 * std::sin(lat2) - std::sin(lat1) * y2;
  double cy = std::sin(lat1) * x2 - x1 * std::sin(lat2);
  double cz = x1 * y2 - y1 * x2;
  double dot = x1 * x2 + y1 * y2 + std::sin(lat1) * std::sin(lat2);
  // Taking atan2 of sine and cosine keeps full precision near 0 and pi, where acos of the dot
  // product alone would lose digits. The result lies in 0 to pi.
  return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
}

// Initial bearing by the standard navigation formula.
double bearing(double lon1, double lat1, double lon2, double lat2) {
  // Clockwise from north, within -pi to pi. From (0, 0) to (90, 0) the arguments are 1 and 0,
  // which gives 90 degrees, due east.
  return std::atan2(
      std::sin(lon2 - lon1) * std::cos(lat2),
      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(lon2 - lon1));
}

TEST(GreatCircleDistance, ClosedFormsOnTheSphere) {
  double d = 0, a1 = 0, a2 = 0;
  // Quarter meridian, equator quarter.
  qo_great_circle_distance(&d, &a1, &a2, kR, rad(10), 0, rad(10), rad(90));
  EXPECT_NEAR(d, kR * kPi / 2, 1e-6);
  EXPECT_NEAR(a1, 0, 1e-15);
  qo_great_circle_distance(&d, &a1, &a2, kR, 0, 0, rad(90), 0);
  EXPECT_NEAR(d, kR * kPi / 2, 1e-6);
  EXPECT_NEAR(deg(a1), 90, 1e-12);
  // The second azimuth looks from the end back to the start, so a path running east reports -90
  // here, not 90.
  EXPECT_NEAR(deg(a2), -90, 1e-12);
  // With radius 1 the distance equals the central angle in radians.
  qo_great_circle_distance(&d, nullptr, nullptr, 1.0, 0, 0, rad(1), 0);
  EXPECT_NEAR(d, rad(1), 1e-16);
}

TEST(GreatCircleDistance, CityPairsAgainstIndependentForms) {
  struct City {
    double lon1, lat1, lon2, lat2;
  } pairs[] = {
      {-0.1278, 51.5074, 2.3522, 48.8566},      // London - Paris
      {-74.0060, 40.7128, -118.2437, 34.0522},  // New York - Los Angeles
      {151.2093, -33.8688, 139.6917, 35.6895},  // Sydney - Tokyo
      {-43.1729, -22.9068, 18.4241, -33.9249},  // Rio - Cape Town
      {37.6173, 55.7558, -99.1332, 19.4326},    // Moscow - Mexico City
  };
  for (const City &c : pairs) {
    double lon1 = rad(c.lon1), lat1 = rad(c.lat1), lon2 = rad(c.lon2), lat2 = rad(c.lat2);
    double d = 0, a1 = 0, a2 = 0;
    qo_great_circle_distance(&d, &a1, &a2, kR, lon1, lat1, lon2, lat2);
    EXPECT_NEAR(d, kR * central_angle(lon1, lat1, lon2, lat2), 1e-6);
    EXPECT_NEAR(a1, bearing(lon1, lat1, lon2, lat2), 1e-12);
    // The back azimuth is checked as the bearing with the end points swapped. Turning the forward
    // azimuth by 180 degrees would not do, because the meridians converge.
    EXPECT_NEAR(a2, std::remainder(bearing(lon2, lat2, lon1, lat1), 2 * kPi), 1e-12);
  }
  // London - Paris by the haversine formula: 343.56 km on the sphere of 6371 km.
  double d = 0;
  qo_great_circle_distance(&d, nullptr, nullptr, kR, rad(-0.1278), rad(51.5074), rad(2.3522),
                           rad(48.8566));
  EXPECT_NEAR(d, 343556.0, 1.0);
}

TEST(GreatCircleDistance, ReferenceCasesAndPoles) {
  double d = 0, a1 = 0, a2 = 0;
  qo_great_circle_distance(&d, &a1, &a2, kR, 0, 0, rad(1), rad(1));
  // The central angle c follows from cos c = cos 1° · cos 1°, about 1.4142 degrees.
  EXPECT_NEAR(d, 157249.381, 1e-3);
  EXPECT_NEAR(deg(a1), 44.9956365, 1e-7);
  EXPECT_NEAR(deg(a2), -134.995636, 1e-6);

  // At a pole the azimuth encodes a meridian: 180 minus the longitude at the north pole, the
  // longitude itself at the south pole. Both ends here use meridian 50, the second point's, hence
  // 130 and 50; the first longitude, 10, has no effect.
  qo_great_circle_distance(&d, &a1, &a2, kR, rad(10), rad(90), rad(50), rad(-90));
  EXPECT_NEAR(d, 20015086.80, 1e-2);
  EXPECT_NEAR(deg(a1), 130, 1e-9);
  EXPECT_NEAR(deg(a2), 50, 1e-9);
  qo_great_circle_distance(&d, &a1, &a2, kR, rad(10), rad(-90), rad(50), rad(90));
  EXPECT_NEAR(deg(a1), 50, 1e-9);
  EXPECT_NEAR(deg(a2), 130, 1e-9);

  // Antipodal points are joined by great circles in every direction, so the azimuth is a
  // convention: exactly 0 at both ends.
  for (double lat : {30.0, 0.0}) {
    qo_great_circle_distance(&d, &a1, &a2, kR, rad(10), rad(lat), rad(190), rad(-lat));
    EXPECT_NEAR(d, kPi * kR, 1e-6);
    EXPECT_EQ(a1, 0);
    EXPECT_EQ(a2, 0);
  }
  qo_great_circle_distance(&d, &a1, &a2, kR, rad(10), rad(90), rad(50), rad(20));
  EXPECT_NEAR(deg(a1), 130, 1e-9);
  EXPECT_NEAR(deg(a2), 0, 1e-9);
  // With only the end at a pole, the path follows the start's meridian, so the back azimuth is 10
  // here and 180 - 10 = 170 at the north pole below.
  qo_great_circle_distance(&d, &a1, &a2, kR, rad(10), rad(20), rad(50), rad(-90));
  EXPECT_NEAR(deg(a1), 180, 1e-9);
  EXPECT_NEAR(deg(a2), 10, 1e-9);
  qo_great_circle_distance(&d, &a1, &a2, kR, rad(10), rad(20), rad(50), rad(90));
  EXPECT_NEAR(deg(a1), 0, 1e-9);
  EXPECT_NEAR(deg(a2), 170, 1e-9);
}

TEST(GreatCircleDistance, CoincidentFoldedAndNullPointers) {
  double d = 1, a1 = 1, a2 = 1;
  qo_great_circle_distance(&d, &a1, &a2, kR, rad(10), rad(20), rad(10), rad(20));
  EXPECT_EQ(d, 0);
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(a2, 0);
  // Reset to nonzero, since the previous call left zeros that would hide an output not written.
  d = a1 = a2 = 1;
  qo_great_circle_distance(&d, &a1, &a2, kR, rad(10), rad(90), rad(70), rad(90));
  EXPECT_EQ(d, 0);
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(a2, 0);
  // The antimeridian under two names is not coincident by the longitude test.
  qo_great_circle_distance(&d, &a1, &a2, kR, kPi, rad(20), -kPi, rad(20));
  EXPECT_NEAR(d, 0, 1e-6);
  // North and south are 2 pi apart in name only at this seam, so either sign of pi is accepted.
  EXPECT_NEAR(std::fabs(a2), kPi, 1e-12);
  // (10, 100) is folded to (-170, 80).
  double d1 = 0, d2 = 0;
  qo_great_circle_distance(&d1, nullptr, nullptr, kR, rad(10), rad(100), rad(30), rad(10));
  qo_great_circle_distance(&d2, nullptr, nullptr, kR, rad(-170), rad(80), rad(30), rad(10));
  EXPECT_NEAR(d1, d2, 1e-6);
  qo_great_circle_distance(nullptr, nullptr, nullptr, kR, 0, 0, 1, 1);  // no effect, no crash
  double only = -1;
  qo_great_circle_distance(nullptr, &only, nullptr, kR, 0, 0, rad(1), rad(1));
  EXPECT_NEAR(deg(only), 44.9956365, 1e-7);
}

TEST(GreatCircleCoordinate, PolesTurnsAndRoundTrips) {
  double lon = 0, lat = 0;
  // Leaving the north pole, the longitude is 180 - 30 = 150 and the start longitude 77 is ignored;
  // from the south pole it is the azimuth itself, 30.
  qo_great_circle_coordinate(&lon, &lat, kR, rad(77), rad(90), 1e6, rad(30));
  EXPECT_NEAR(deg(lon), 150, 1e-9);
  qo_great_circle_coordinate(&lon, &lat, kR, rad(77), rad(-90), 1e6, rad(30));
  EXPECT_NEAR(deg(lon), 30, 1e-9);
  qo_great_circle_coordinate(&lon, &lat, kR, rad(77), rad(90), kPi * kR, rad(30));
  EXPECT_NEAR(deg(lon), 150, 1e-9);
  EXPECT_NEAR(deg(lat), -90, 1e-9);
  qo_great_circle_coordinate(&lon, &lat, kR, rad(77), rad(-90), kPi * kR, rad(30));
  EXPECT_NEAR(deg(lon), 30, 1e-9);
  EXPECT_NEAR(deg(lat), 90, 1e-9);
  qo_great_circle_coordinate(&lon, &lat, kR, rad(10), rad(20), rad(70) * kR, 0);
  EXPECT_NEAR(deg(lon), 10, 1e-9);
  EXPECT_NEAR(deg(lat), 90, 1e-9);
  // 20 + 100 = 120 degrees runs past the pole, which means latitude 180 - 120 = 60 on the opposite
  // meridian, 10 - 180 = -170.
  qo_great_circle_coordinate(&lon, &lat, kR, rad(10), rad(20), rad(100) * kR, 0);
  EXPECT_NEAR(deg(lon), -170, 1e-9);
  EXPECT_NEAR(deg(lat), 60, 1e-9);
  // Half a circumference ends at the antipode whatever the azimuth.
  qo_great_circle_coordinate(&lon, &lat, kR, rad(10), rad(20), kPi * kR, rad(30));
  EXPECT_NEAR(deg(lon), -170, 1e-9);
  EXPECT_NEAR(deg(lat), -20, 1e-9);
  // Several turns come back to the start.
  qo_great_circle_coordinate(&lon, &lat, kR, rad(10), rad(20), 3 * 2 * kPi * kR, rad(30));
  EXPECT_NEAR(deg(lon), 10, 1e-9);
  EXPECT_NEAR(deg(lat), 20, 1e-9);

  double d = 0, a1 = 0;
  qo_great_circle_distance(&d, &a1, nullptr, kR, rad(-74), rad(40.7), rad(139.7), rad(35.7));
  qo_great_circle_coordinate(&lon, &lat, kR, rad(-74), rad(40.7), d, a1);
  EXPECT_NEAR(deg(lon), 139.7, 1e-9);
  EXPECT_NEAR(deg(lat), 35.7, 1e-9);
  // A negative distance walks backwards.
  double lon_b = 0, lat_b = 0;
  qo_great_circle_coordinate(&lon, &lat, kR, rad(5), rad(15), -2e6, rad(40));
  qo_great_circle_coordinate(&lon_b, &lat_b, kR, rad(5), rad(15), 2e6, rad(40 - 180));
  EXPECT_NEAR(lon, lon_b, 1e-12);
  EXPECT_NEAR(lat, lat_b, 1e-12);
  // Only the latitude asked for.
  lat = 0;
  qo_great_circle_coordinate(nullptr, &lat, kR, rad(10), rad(20), rad(70) * kR, 0);
  EXPECT_NEAR(deg(lat), 90, 1e-9);
}

TEST(GreatCircleIntersect, EquatorCrossing) {
  // The reference distances in metres hold for this radius, not for kR; the angles do not depend
  // on it.
  const double r = 6378137.0;
  double lon = 0, d = 0, az = 0, back = 0;
  qo_great_circle_equator_intersect(&lon, &d, &az, &back, r, rad(10), rad(20), rad(135));
  // 10 plus atan(sin 20° · tan 45°) = 18.88 degrees.
  EXPECT_NEAR(deg(lon), 28.8817212, 1e-7);
  EXPECT_NEAR(d, 3031932.55, 1e-2);
  EXPECT_NEAR(deg(az), 135, 1e-9);
  EXPECT_NEAR(deg(back), -41.6411433, 1e-7);
  // Heading due east, the start is the northernmost point of its circle, so the equator lies a
  // quarter turn away.
  qo_great_circle_equator_intersect(&lon, &d, &az, &back, r, rad(10), rad(20), rad(90));
  EXPECT_NEAR(deg(lon), 100, 1e-9);
  EXPECT_NEAR(d, r * kPi / 2, 1e-6);
  EXPECT_NEAR(deg(back), -70, 1e-9);
  qo_great_circle_equator_intersect(&lon, &d, &az, &back, r, rad(10), rad(-20), rad(-90));
  EXPECT_NEAR(deg(lon), -80, 1e-9);
  EXPECT_NEAR(deg(back), 110, 1e-9);
  qo_great_circle_equator_intersect(&lon, &d, &az, &back, r, rad(10), rad(20), rad(45));
  // Azimuth 45 leads away from the equator, so the returned azimuth is turned by 180 degrees: 45 -
  // 180 = -135.
  EXPECT_NEAR(deg(az), -135, 1e-9);
  qo_great_circle_equator_intersect(&lon, &d, &az, &back, r, rad(10), rad(90), rad(30));
  EXPECT_NEAR(deg(lon), 150, 1e-9);
  EXPECT_NEAR(d, r * kPi / 2, 1e-6);
  EXPECT_EQ(back, 0);
  qo_great_circle_equator_intersect(&lon, &d, &az, &back, r, rad(10), 0, rad(30));
  EXPECT_NEAR(deg(lon), 10, 1e-12);
  EXPECT_EQ(d, 0);
}

TEST(GreatCircleIntersect, MeridianCrossing) {
  const double r = 6378137.0;
  double lat = 0, d = 0, az = 0, back = 0;
  qo_great_circle_longitude_intersect(&lat, &d, &az, &back, r, rad(10), rad(20), rad(60), rad(50));
  EXPECT_NEAR(deg(lat), 33.9700492, 1e-7);
  EXPECT_NEAR(d, 4229247.43, 1e-2);
  EXPECT_NEAR(deg(az), 60, 1e-9);
  EXPECT_NEAR(deg(back), -101.106292, 1e-6);
  // The same circle followed farther, to a meridian 160 degrees east, where it has already crossed
  // into the southern hemisphere.
  qo_great_circle_longitude_intersect(&lat, &d, &az, &back, r, rad(10), rad(20), rad(60), rad(170));
  EXPECT_NEAR(deg(lat), -7.51291557, 1e-7);
  EXPECT_NEAR(d, 17471550.73, 1e-2);
  // The crossing agrees with the end point along the circle.
  double lon2 = 0, lat2 = 0;
  qo_great_circle_longitude_intersect(&lat, &d, &az, nullptr, r, rad(10), rad(20), rad(60),
                                      rad(50));
  // Pass on the returned azimuth rather than the requested one, because the function may have
  // turned it.
  qo_great_circle_coordinate(&lon2, &lat2, r, rad(10), rad(20), d, az);
  EXPECT_NEAR(deg(lon2), 50, 1e-9);
  EXPECT_NEAR(lat2, lat, 1e-12);
  // Heading away from the target meridian turns the direction.
  qo_great_circle_longitude_intersect(&lat, &d, &az, &back, r, rad(10), rad(20), rad(-60), rad(50));
  EXPECT_NEAR(deg(az), 120, 1e-9);
  // Along the equator.
  qo_great_circle_longitude_intersect(&lat, &d, &az, &back, r, rad(10), 0, rad(90), rad(-50));
  EXPECT_EQ(lat, 0);
  // From 10 to -50 is 60 degrees westward, so the requested azimuth 90 comes back as -90.
  EXPECT_NEAR(d, rad(60) * r, 1e-6);
  EXPECT_NEAR(deg(az), -90, 1e-12);
  EXPECT_NEAR(deg(back), 90, 1e-12);
  // The own meridian: nothing to travel.
  qo_great_circle_longitude_intersect(&lat, &d, &az, &back, r, rad(10), rad(20), rad(60), rad(10));
  EXPECT_NEAR(deg(lat), 20, 1e-12);
  EXPECT_EQ(d, 0);
}

}  // namespace

}  // namespace greatcircle_test
