// The transverse cylindrical equal-area projection: the spherical closed forms, the ellipsoid's
// central meridian (meridian arc) and poles, equal areas, round trips over the map, the
// flattening limit and the parameter check.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/projections/qo_prj_cylindrical.h"
#include "prj_test_util.h"

namespace transverse_cylindrical_equal_area_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kTcea = qo_prj_transverse_cylindrical_eqarea_vector;

// Central meridian goes in slot 2 and latitude of origin in slot 6, both converted to radians; the
// scale factor in slot 5 stays a plain ratio.
Parms tcea(double lam0_deg, double k0, double phi0_deg) {
  return Parms().set(2, lam0_deg * kDeg).set(5, k0).set(6, phi0_deg * kDeg);
}

// Comparing addresses shows that both names refer to one record, not to two with equal contents.
TEST(TransverseCylindricalEqualArea, Record) {
  EXPECT_EQ(&kTcea, &qo_prj_transverse_cylindrical_equal_area_vector);
  EXPECT_EQ(kTcea.code, 43082);
  EXPECT_STREQ(kTcea.name, "Transverse_Cylindrical_Equal_Area");
}

TEST(TransverseCylindricalEqualArea, SphereClosedForms) {
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  Point f = forward(kTcea, s, tcea(20, 1, 0), 20 * kDeg, 0.7);
  EXPECT_NEAR(f.x, 0.0, 1e-9);
  EXPECT_NEAR(f.y, a * 0.7, 1e-8);
  // Longitude 110 is 90 degrees from the central meridian at 20, so on the equator sin dlam = 1
  // and x reaches a, its largest value for k0 = 1.
  f = forward(kTcea, s, tcea(20, 1, 0), 110 * kDeg, 0.0);
  EXPECT_NEAR(f.x, a, 1e-8);
  EXPECT_NEAR(f.y, 0.0, 1e-8);
  const Point g = inverse(kTcea, s, tcea(20, 1, 0), a, 0.0);
  EXPECT_NEAR(g.x, 110 * kDeg, 1e-12);
  EXPECT_NEAR(g.y, 0.0, 1e-12);
  // x = a cos phi sin dlam / k0, y = a k0 (atan2(tan phi, cos dlam) - phi0).
  const Point one = forward(kTcea, s, tcea(20, 1, 10), 50 * kDeg, 40 * kDeg);
  // Doubling k0 halves x and doubles y, so the product, and with it the area, is unchanged.
  const Point two = forward(kTcea, s, tcea(20, 2, 10), 50 * kDeg, 40 * kDeg);
  EXPECT_NEAR(one.x, a * std::cos(40 * kDeg) * std::sin(30 * kDeg), 1e-7);
  EXPECT_NEAR(one.y, a * (std::atan2(std::tan(40 * kDeg), std::cos(30 * kDeg)) - 10 * kDeg), 1e-7);
  EXPECT_NEAR(two.x, one.x / 2, 1e-7);
  EXPECT_NEAR(two.y, one.y * 2, 1e-7);
}

TEST(TransverseCylindricalEqualArea, EllipsoidCentralMeridianAndPoles) {
  const Sphere s = wgs84();
  const double a = s.v[0], e2 = s.v[1];
  const Parms parm = tcea(-3, 0.9996, 30);
  // On the central meridian: x = 0, y = k0 times the meridian arc from the origin.
  for (double lat : {-60.0, 0.0, 30.0, 52.0, 85.0}) {
    const Point f = forward(kTcea, s, parm, -3 * kDeg, lat * kDeg);
    EXPECT_NEAR(f.x, 0.0, 1e-9);
    // The arc is measured for the absolute latitude and copysign restores the hemisphere: latitude
    // -60 gives -arc(60) - arc(30), and latitude 30 gives 0.
    const double arc = std::copysign(meridian_arc(a, e2, std::fabs(lat) * kDeg), lat) -
                       meridian_arc(a, e2, 30 * kDeg);
    EXPECT_NEAR(f.y, 0.9996 * arc, 1e-4) << lat;
  }
  // The pole: x exactly 0 through the pole branch, y = dvals[1] (pi/2 - dvals[2]), and back.
  Constants c;
  Parms q = parm;
  ASSERT_EQ(kTcea.constfunc(c.c, s, q.v), 41);
  EXPECT_NEAR(c.dvals()[0], a / 0.9996, 1e-8);
  // The point lies 43 degrees off the central meridian, where the general formula would leave an x
  // of some 1e-10 m because cos(kPi / 2) is not quite zero. The exact comparison below therefore
  // tells the pole branch apart.
  const Point pole = forward(kTcea, s, parm, 40 * kDeg, kPi / 2);
  EXPECT_EQ(pole.x, 0.0);
  EXPECT_NEAR(pole.y, c.dvals()[1] * (kPi / 2 - c.dvals()[2]), 1e-6);
  // Only latitude is compared, since every longitude meets at the pole.
  EXPECT_NEAR(inverse(kTcea, s, parm, pole.x, pole.y).y, kPi / 2, 1e-12);
  Constants sc;
  EXPECT_EQ(kTcea.constfunc(sc.c, Sphere(a, 0.0), q.v), 2);
}

// Equal area: a small cell's projected area equals its area on the ellipsoid.
TEST(TransverseCylindricalEqualArea, AreasArePreserved) {
  const Sphere s = wgs84();
  const double a = s.v[0], e2 = s.v[1];
  const Parms parm = tcea(0, 1, 0);
  // A step of 1e-4 rad makes a cell of roughly 640 m north to south. One-sided differences err in
  // proportion to h, hence the loose 1e-3 tolerance on the ratio.
  const double lon = 25 * kDeg, lat = 40 * kDeg, h = 1e-4;
  const Point p00 = forward(kTcea, s, parm, lon, lat);
  const Point p10 = forward(kTcea, s, parm, lon + h, lat);
  const Point p01 = forward(kTcea, s, parm, lon, lat + h);
  // The cross product of the cell's two projected edges is the area of their parallelogram, even
  // where the edges are not perpendicular.
  const double projected =
      std::fabs((p10.x - p00.x) * (p01.y - p00.y) - (p10.y - p00.y) * (p01.x - p00.x));
  const double w2 = 1 - e2 * std::sin(lat) * std::sin(lat);
  // m and nn are the radii of curvature along the meridian and in the prime vertical; they turn
  // the angular steps into ground lengths.
  const double m = a * (1 - e2) / std::pow(w2, 1.5), nn = a / std::sqrt(w2);
  const double surface = m * h * nn * std::cos(lat) * h;
  EXPECT_NEAR(projected / surface, 1.0, 1e-3);
}

TEST(TransverseCylindricalEqualArea, RoundTrips) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (const Parms &parm : {tcea(0, 1, 0), tcea(-75, 0.9996, 40)}) {
      Pairs pts;
      // Thirteen latitudes, poles included, by nine longitudes give 117 points per case.
      for (double lat = -90; lat <= 90; lat += 15)
        for (double dl = -80; dl <= 80; dl += 20)
          pts.push_back({parm.v[2] + dl * kDeg, lat * kDeg});
      expect_points_back(kTcea, s, parm, pts);
    }
  }
}

// Inverse flattening 1.5 (e2 about 0.889) is refused by forward and inverse, which count 0 points
// and leave xy untouched, though constfunc still returns 41. At 1.9 (e2 about 0.776) the point is
// projected, so the limit lies between the two.
TEST(TransverseCylindricalEqualArea, FlatteningLimit) {
  const Sphere flat(6378137.0, e2_of(1.5));
  Parms parm = tcea(0, 1, 0);
  double xy[1][2] = {{0.3, 0.4}};
  EXPECT_EQ(kTcea.forward(flat, parm.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kTcea.inverse(flat, parm.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.3);
  EXPECT_EQ(xy[0][1], 0.4);
  Constants c;
  EXPECT_EQ(kTcea.constfunc(c.c, flat, parm.v), 41);
  EXPECT_EQ(kTcea.forward(Sphere(6378137.0, e2_of(1.9)), parm.v, 1, xy, nullptr, nullptr), 1);
}

class TransverseCylindricalEqualAreaValid : public ValidMessages {};

TEST_F(TransverseCylindricalEqualAreaValid, List) {
  const int W = QO_SEV_WARNING, E = QO_SEV_ERROR;
  Expect(kTcea, {}, 0,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {W, "Scale_Factor"},
          {E, "Central_Meridian"},
          {W, "Latitude_Of_Origin"}});
  // With 100010 supplied the central meridian's error disappears and the result turns from 0 to 1;
  // the four warnings alone do not fail the check.
  Expect(kTcea, {100010}, 1,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {W, "Scale_Factor"},
          {W, "Latitude_Of_Origin"}});
}

}  // namespace

}  // namespace transverse_cylindrical_equal_area_test
