// Great ellipse: distances against meridian arcs and closed forms, the pole and antipodal cases,
// end points along meridians and the equator, and the plane through the centre.
#include <cmath>

#include <gtest/gtest.h>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/linetype/qo_linetype.h"
#include "linetype_test_util.h"

namespace greatelliptic_test {

namespace {

using namespace lttest;

// Compares great ellipse distances, azimuths and end points with independent values: the great
// circle on the sphere, meridian arcs, the equator and the geodesic. The distance function yields
// a length and the azimuth at each end towards the other; the coordinate function takes such a
// length and azimuth and has to arrive at the other point. The constant here is the meridian arc
// from the equator to a pole, the unit for most pole cases.
const double kQ = qo_q90(kA, kE2);

// Folds an angle difference into [-pi, pi], so that longitudes a full turn apart compare as equal:
// 330 and -30 degrees differ by 0.
double wrap(double x) {
  return std::remainder(x, 2 * kPi);
}

TEST(GreatEllipticDistance, SphereIsTheGreatCircle) {
  double d = 0, a1 = 0, a2 = 0, gd = 0, ga1 = 0, ga2 = 0;
  // With e2 = 0 the results must equal the great circle's exactly, even for a longitude of 370 and
  // a latitude of 100 degrees, which lie outside the usual ranges.
  qo_great_elliptic_distance(&d, &a1, &a2, kA, 0, rad(370), rad(20), rad(50), rad(100));
  qo_great_circle_distance(&gd, &ga1, &ga2, kA, rad(370), rad(20), rad(50), rad(100));
  EXPECT_EQ(d, gd);
  EXPECT_EQ(a1, ga1);
  EXPECT_EQ(a2, ga2);
  double lon = 0, lat = 0, glon = 0, glat = 0;
  qo_great_elliptic_coordinate(&lon, &lat, kA, 0, rad(10), rad(20), 3e6, rad(33));
  qo_great_circle_coordinate(&glon, &glat, kA, rad(10), rad(20), 3e6, rad(33));
  EXPECT_EQ(lon, glon);
  EXPECT_EQ(lat, glat);
}

TEST(GreatEllipticDistance, MeridiansAreMeridianArcs) {
  double d = 0, a1 = 0, a2 = 0;
  qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, rad(10), rad(20), rad(10), rad(-40));
  // qo_q is signed, so subtracting the southern arc adds its length: on a sphere this would be 20
  // + 40 = 60 degrees.
  EXPECT_NEAR(d, qo_q(kA, kE2, rad(20)) - qo_q(kA, kE2, rad(-40)), 1e-6);
  // Due south may come out as 180 or -180 degrees, so the sign is dropped.
  EXPECT_NEAR(std::fabs(deg(a1)), 180, 1e-9);
  EXPECT_NEAR(deg(a2), 0, 1e-9);
  qo_great_elliptic_distance(&d, nullptr, nullptr, kA, kE2, rad(-30), rad(-10), rad(-30), rad(75));
  EXPECT_NEAR(d, qo_q(kA, kE2, rad(75)) - qo_q(kA, kE2, rad(-10)), 1e-6);
  // Opposite meridians are joined over the pole.
  qo_great_elliptic_distance(&d, nullptr, nullptr, kA, kE2, 0, rad(60), kPi, rad(70));
  // The path is the two arcs up to the pole, (kQ - q(60)) + (kQ - q(70)); on a sphere, 30 + 20 =
  // 50 degrees.
  EXPECT_NEAR(d, 2 * kQ - qo_q(kA, kE2, rad(60)) - qo_q(kA, kE2, rad(70)), 1e-5);
  // A pole with another point: the meridian arc, the pole's azimuth along that meridian.
  qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, rad(10), rad(90), rad(50), rad(20));
  EXPECT_NEAR(d, kQ - qo_q(kA, kE2, rad(20)), 1e-6);
  // At the north pole the azimuth of a meridian is 180 degrees minus its longitude, here 180 - 50
  // = 130. The longitude 10 passed with the pole has no effect.
  EXPECT_NEAR(deg(a1), 130, 1e-9);
  EXPECT_NEAR(deg(a2), 0, 1e-9);
  qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, rad(10), rad(20), rad(50), rad(-90));
  EXPECT_NEAR(d, kQ + qo_q(kA, kE2, rad(20)), 1e-6);
  EXPECT_NEAR(std::fabs(deg(a1)), 180, 1e-9);
  // At the south pole the azimuth equals the longitude of the meridian, here that of the first
  // point.
  EXPECT_NEAR(deg(a2), 10, 1e-9);
}

TEST(GreatEllipticDistance, PolesAntipodesAndEquator) {
  // Starting from 1 shows that the zeros below are really written and not left over.
  double d = 1, a1 = 1, a2 = 1;
  qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, rad(10), rad(20), rad(10), rad(20));
  EXPECT_EQ(d, 0);
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(a2, 0);
  d = a1 = a2 = 1;
  qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, rad(10), rad(-90), rad(60), rad(-90));
  EXPECT_EQ(d, 0);
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(a2, 0);
  qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, rad(10), rad(90), rad(50), rad(-90));
  EXPECT_NEAR(d, 2 * kQ, 1e-6);
  // Pole to pole, the meridian is that of the second point: 180 - 50 at the north pole and 50 at
  // the south pole. Starting from the south pole below swaps the two values.
  EXPECT_NEAR(deg(a1), 130, 1e-9);
  EXPECT_NEAR(deg(a2), 50, 1e-9);
  qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, rad(10), rad(-90), rad(50), rad(90));
  EXPECT_NEAR(deg(a1), 50, 1e-9);
  EXPECT_NEAR(deg(a2), 130, 1e-9);
  // Any plane through antipodal points also holds the centre, so the direction is ambiguous; the
  // expected choice is the way over the north pole, with azimuth 0 at both ends. On the equator
  // too (phi = 0) this half meridian is shorter than half the equator.
  for (double phi : {35.0, -70.0, 0.0}) {
    qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, 0, rad(phi), kPi, rad(-phi));
    EXPECT_NEAR(d, 2 * kQ, 1e-6);
    EXPECT_EQ(a1, 0);
    EXPECT_EQ(a2, 0);
  }
  qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, 0, 0, 1, 0);
  // The equator is a circle of radius kA, so one radian of longitude measures kA.
  EXPECT_NEAR(d, kA, 1e-9);
  EXPECT_NEAR(a1, kPi / 2, 1e-15);
  EXPECT_NEAR(a2, -kPi / 2, 1e-15);
  qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, 1, 0, 0, 0);
  EXPECT_NEAR(a1, -kPi / 2, 1e-15);
  EXPECT_NEAR(a2, kPi / 2, 1e-15);
}

TEST(GreatEllipticDistance, ExchangeAndPlaneThroughTheCentre) {
  struct Pair {
    double lon1, lat1, lon2, lat2;
  } pairs[] = {
      {-73.8, 40.6, -0.5, 51.6}, {170, 10, -170, -25}, {20, -60, 140, 45}, {-5, 1, 100, 2}};
  for (const Pair &p : pairs) {
    double d = 0, a1 = 0, a2 = 0, r = 0, r1 = 0, r2 = 0;
    qo_great_elliptic_distance(&d, &a1, &a2, kA, kE2, rad(p.lon1), rad(p.lat1), rad(p.lon2),
                               rad(p.lat2));
    qo_great_elliptic_distance(&r, &r1, &r2, kA, kE2, rad(p.lon2), rad(p.lat2), rad(p.lon1),
                               rad(p.lat1));
    EXPECT_NEAR(d, r, 1e-6);
    // Exchanging the points exchanges the azimuths, since each one is measured at its own end
    // towards the other.
    EXPECT_NEAR(a1, r2, 1e-12);
    EXPECT_NEAR(a2, r1, 1e-12);
    // Never shorter than the geodesic, and close to it.
    double g = 0;
    qo_geodesic_distance(&g, nullptr, nullptr, kA, kE2, rad(p.lon1), rad(p.lat1), rad(p.lon2),
                         rad(p.lat2));
    // The geodesic is the shortest line; the small allowance covers rounding when both are nearly
    // equal.
    EXPECT_GE(d, g - 1e-6);
    EXPECT_LT(d - g, 2e-4 * g);
    // There and back again.
    double lon = 0, lat = 0;
    qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, rad(p.lon1), rad(p.lat1), d, a1);
    EXPECT_NEAR(wrap(lon - rad(p.lon2)), 0, 1e-9);
    EXPECT_NEAR(lat, rad(p.lat2), 1e-9);
    // The azimuth at the second point already looks back at the first, so it is used without a
    // turn by pi.
    qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, rad(p.lon2), rad(p.lat2), d, a2);
    EXPECT_NEAR(wrap(lon - rad(p.lon1)), 0, 1e-9);
    EXPECT_NEAR(lat, rad(p.lat1), 1e-9);
    // The midpoint lies in the plane through the centre and both points.
    qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, rad(p.lon1), rad(p.lat1), d / 2, a1);
    double p1[3], p2[3], m[3];
    // This function takes latitude before longitude, the reverse of the line functions. A
    // semi-major axis of 1 keeps the determinant below free of units.
    qo_curv_to_cart(&p1[0], &p1[1], &p1[2], 1, kE2, rad(p.lat1), rad(p.lon1), 0);
    qo_curv_to_cart(&p2[0], &p2[1], &p2[2], 1, kE2, rad(p.lat2), rad(p.lon2), 0);
    qo_curv_to_cart(&m[0], &m[1], &m[2], 1, kE2, lat, lon, 0);
    // The triple product of the three position vectors vanishes exactly when they lie in one plane
    // with the centre.
    double det = m[0] * (p1[1] * p2[2] - p1[2] * p2[1]) - m[1] * (p1[0] * p2[2] - p1[2] * p2[0]) +
                 m[2] * (p1[0] * p2[1] - p1[1] * p2[0]);
    EXPECT_NEAR(det, 0, 1e-12);
  }
}

TEST(GreatEllipticCoordinate, MeridiansFromThePoleAndTheEquator) {
  double lon = 0, lat = 0;
  const double alpha = rad(30);
  // Quarters walked from the north pole and the latitude reached: equator, south pole, equator on
  // the far side, north pole again.
  const double turns[][2] = {{1, 0}, {2, -90}, {3, 0}, {4, 90}};
  for (const auto &t : turns) {
    qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, rad(77), rad(90), t[0] * kQ, alpha);
    EXPECT_NEAR(deg(lat), t[1], 1e-7);
    // The longitude is checked on the equator only, as it is arbitrary at a pole.
    if (t[1] == 0) {
      // Azimuth 30 at the north pole leads down the meridian 150; past the south pole the line
      // climbs the opposite one, 330. The start longitude 77 plays no part.
      double expect = t[0] == 1 ? kPi - alpha : 2 * kPi - alpha;
      EXPECT_NEAR(wrap(lon - expect), 0, 1e-12);
    }
  }
  qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, rad(77), rad(90), 0.5 * kQ, alpha);
  EXPECT_NEAR(deg(lon), 150, 1e-12);
  // Half a quadrant is a rectifying latitude of pi / 4, which qo_mu_to_phi turns into the geodetic
  // latitude.
  EXPECT_NEAR(lat, qo_mu_to_phi(kE2, kPi / 4), 1e-12);

  qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, rad(10), 0, 1e6, kPi / 2);
  EXPECT_NEAR(lon, rad(10) + 1e6 / kA, 1e-12);
  EXPECT_NEAR(lat, 0, 1e-12);
  qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, rad(10), 0, 4e6, 0);
  EXPECT_NEAR(lon, rad(10), 1e-12);
  // Rectifying latitude grows evenly with the meridian arc, so 4e6 metres correspond to the share
  // 4e6 / kQ of pi / 2.
  EXPECT_NEAR(lat, qo_mu_to_phi(kE2, 4e6 / kQ * kPi / 2), 1e-12);
}

TEST(GreatEllipticCoordinate, ZeroAndNegativeDistances) {
  double lon = 0, lat = 0;
  qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, rad(370), rad(95), 0, rad(33));
  // A zero distance returns the start as passed, with neither longitude 370 nor latitude 95
  // folded.
  EXPECT_EQ(lon, rad(370));
  EXPECT_EQ(lat, rad(95));
  double lon_b = 0, lat_b = 0;
  // Walking backwards at 40 degrees must match walking forwards at 40 - 180 = -140.
  qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, rad(5), rad(15), -3e6, rad(40));
  qo_great_elliptic_coordinate(&lon_b, &lat_b, kA, kE2, rad(5), rad(15), 3e6, rad(-140));
  EXPECT_NEAR(lon, lon_b, 1e-12);
  EXPECT_NEAR(lat, lat_b, 1e-12);
  // Cleared so that a value left from the calls above cannot satisfy the check; either output may
  // be null without changing the other.
  lat = 0;
  qo_great_elliptic_coordinate(nullptr, &lat, kA, kE2, rad(5), rad(15), 3e6, rad(-140));
  EXPECT_EQ(lat, lat_b);
  lon = 0;
  qo_great_elliptic_coordinate(&lon, nullptr, kA, kE2, rad(5), rad(15), 3e6, rad(-140));
  EXPECT_EQ(lon, lon_b);
}

}  // namespace

}  // namespace greatelliptic_test
