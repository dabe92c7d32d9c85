// Azimuthal_Equidistant and Two_Point_Equidistant: worked examples, the distances they keep true
// (meridian arcs from the centre, great-circle distances from both control points), poles,
// antipodes, the coincident and antipodal control points, round trips and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "azimuthal_test_util.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"
#include "coord/projections/qo_prj_azimuthal.h"

namespace equidistant_azimuthal_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kAeqd = qo_prj_azimuthal_equidistant_vector;
const QO_PRJ_VECTOR &kTpeqd = qo_prj_two_point_equidistant_vector;

Parms origin(double lam0, double phi0) {
  return Parms().set(2, lam0 * kDeg).set(6, phi0 * kDeg);
}
Parms points(double lam1, double phi1, double lam2, double phi2) {
  return Parms().set(8, lam1 * kDeg).set(3, phi1 * kDeg).set(9, lam2 * kDeg).set(4, phi2 * kDeg);
}

// Snyder, Map Projections: A Working Manual: the sphere of radius 3 about 40 N 100 W.
TEST(AeqdSnyder, WorkedExample) {
  const Point p = forward(kAeqd, Sphere(3.0, 0.0), origin(-100, 40), 100 * kDeg, -20 * kDeg);
  EXPECT_NEAR(p.x, -5.8311398, 5e-8);
  EXPECT_NEAR(p.y, 5.5444634, 5e-8);
  const Point g = inverse(kAeqd, Sphere(3.0, 0.0), origin(-100, 40), p.x, p.y);
  EXPECT_NEAR(g.x, 100 * kDeg, 1e-13);
  EXPECT_NEAR(g.y, -20 * kDeg, 1e-13);
}

// EPSG Guidance Note 7-2, Yap Islands on Clarke 1866: over 6 km the geodesic form agrees with
// the modified azimuthal equidistant formulas of the example to the printed centimetre.
TEST(AeqdEpsg, YapIslands) {
  const Sphere clarke(6378206.4, e2_of(294.9786982));
  const Parms p = Parms().set(2, dms(138, 10, 7.48)).set(6, dms(9, 32, 48.15));
  const Point xy = forward(kAeqd, clarke, p, dms(138, 11, 34.908), dms(9, 35, 47.493));
  EXPECT_NEAR(xy.x + 40000.0, 42665.90, 0.005);
  EXPECT_NEAR(xy.y + 60000.0, 65509.82, 0.005);
}

// The distance from the centre is true: along the central meridian it is the meridian arc.
TEST(Aeqd, MeridianArcs) {
  const Sphere w = wgs84();
  const double a = w.v[0], e2 = w.v[1];
  for (double phi0 : {-90.0, -30.0, 0.0, 45.0, 90.0}) {
    for (double lat : {-80.0, -10.0, 20.0, 70.0}) {
      const Point p = forward(kAeqd, w, origin(10, phi0), 10 * kDeg, lat * kDeg);
      EXPECT_NEAR(std::hypot(p.x, p.y),
                  std::fabs(qo_q(a, e2, lat * kDeg) - qo_q(a, e2, phi0 * kDeg)), 1e-6)
          << phi0 << " " << lat;
    }
  }
}

TEST(Aeqd, CentreAntipodeAndPoles) {
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  for (const Sphere &f : {s, wgs84()}) {
    const Point c = forward(kAeqd, f, origin(10, 40), 10 * kDeg, 40 * kDeg);
    EXPECT_EQ(c.x, 0.0);
    EXPECT_EQ(c.y, 0.0);
    const Point g = inverse(kAeqd, f, origin(370, 40), 0.0, 0.0);
    EXPECT_NEAR(g.x, 10 * kDeg, 1e-15);
    EXPECT_EQ(g.y, 40 * kDeg);
  }
  // The antipode maps to (0, pi a); the far pole of a polar aspect onto the circle of radius pi a.
  const Point anti = forward(kAeqd, s, origin(10, 40), -170 * kDeg, -40 * kDeg);
  EXPECT_NEAR(anti.x, 0.0, 1e-6);
  EXPECT_NEAR(anti.y, kPi * a, 1e-6);
  const Point sp = forward(kAeqd, s, origin(0, 90), 30 * kDeg, -kPi / 2);
  EXPECT_NEAR(std::hypot(sp.x, sp.y), kPi * a, 1e-6);
  EXPECT_NEAR(std::atan2(sp.x, -sp.y), 30 * kDeg, 1e-12);
  // pi/2 - 1e-15 is the north pole.
  const Point n1 = forward(kAeqd, wgs84(), Parms().set(6, kPi / 2 - 1e-15), 0.3, 1.0);
  const Point n2 = forward(kAeqd, wgs84(), Parms().set(6, kPi / 2), 0.3, 1.0);
  EXPECT_EQ(n1.x, n2.x);
  EXPECT_EQ(n1.y, n2.y);
  // Only slots 2 and 6 are read.
  Parms full = origin(10, 40);
  full.set(0, 5).set(1, 7).set(3, 0.3).set(10, 0.2);
  const Point a1 = forward(kAeqd, wgs84(), full, 0.5, 0.2);
  const Point a2 = forward(kAeqd, wgs84(), origin(10, 40), 0.5, 0.2);
  EXPECT_EQ(a1.x, a2.x);
  EXPECT_EQ(a1.y, a2.y);
}

TEST(Aeqd, RoundTrips) {
  for (double phi0 : {-90.0, -35.0, 0.0, 52.0, 90.0}) {
    const bool polar = std::fabs(phi0) == 90.0;
    expect_round_trip(kAeqd, Sphere(6371000.0, 0.0), origin(10, phi0),
                      grid_about(10, phi0, polar ? 180 : 175));
    expect_round_trip(kAeqd, wgs84(), origin(10, phi0), grid_about(10, phi0, polar ? 180 : 150));
  }
}

TEST(Tpeqd, ControlPointsOnTheEquator) {
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  const Parms p = points(0, 0, 90, 0);
  const Point p1 = forward(kTpeqd, s, p, 0.0, 0.0);
  EXPECT_NEAR(p1.x, -a * kPi / 4, 1e-6);
  EXPECT_NEAR(p1.y, 0.0, 1e-6);
  const Point p2 = forward(kTpeqd, s, p, kPi / 2, 0.0);
  EXPECT_NEAR(p2.x, a * kPi / 4, 1e-6);
  EXPECT_NEAR(p2.y, 0.0, 1e-6);
  // On the line through the control points y comes from the square root of a product that
  // vanishes there: its rounding shows as a few decimetres at most.
  const Point mid = forward(kTpeqd, s, p, kPi / 4, 0.0);
  EXPECT_NEAR(mid.x, 0.0, 1e-6);
  EXPECT_NEAR(mid.y, 0.0, 0.5);
  EXPECT_GT(forward(kTpeqd, s, p, 10 * kDeg, 30 * kDeg).y, 0.0);
  EXPECT_LT(forward(kTpeqd, s, p, 10 * kDeg, -30 * kDeg).y, 0.0);
  // On the great circle outside the arc: y of rounding size, never NaN, beyond the arc's end.
  const Point out = forward(kTpeqd, s, p, 120 * kDeg, 0.0);
  EXPECT_NEAR(out.y, 0.0, 0.5);
  EXPECT_FALSE(std::isnan(out.y));
  EXPECT_GT(std::fabs(out.x), a * kPi / 4);
  // The ellipsoid changes nothing.
  const Point e = forward(kTpeqd, wgs84(), p, 20 * kDeg, 30 * kDeg);
  const Point f = forward(kTpeqd, Sphere(6378137.0, 0.0), p, 20 * kDeg, 30 * kDeg);
  EXPECT_EQ(e.x, f.x);
  EXPECT_EQ(e.y, f.y);
}

// Both distances are true: from the images of the control points to the image of any point.
TEST(Tpeqd, DistancesFromBothPoints) {
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  for (const Parms &p : {points(-75, 40, 10, 52), points(20, -30, 20, 60), points(0, 90, 30, 10)}) {
    const Point c1 = forward(kTpeqd, s, p, p.v[8], p.v[3]);
    const Point c2 = forward(kTpeqd, s, p, p.v[9], p.v[4]);
    for (const auto &q : Pairs{{-60, 10}, {100, 45}, {5, -70}, {160, 80}}) {
      const Point m = forward(kTpeqd, s, p, q[0] * kDeg, q[1] * kDeg);
      double d1 = 0, d2 = 0;
      qo_great_circle_distance(&d1, nullptr, nullptr, a, q[0] * kDeg, q[1] * kDeg, p.v[8], p.v[3]);
      qo_great_circle_distance(&d2, nullptr, nullptr, a, q[0] * kDeg, q[1] * kDeg, p.v[9], p.v[4]);
      EXPECT_NEAR(std::hypot(m.x - c1.x, m.y - c1.y), d1, 1e-6 * a);
      EXPECT_NEAR(std::hypot(m.x - c2.x, m.y - c2.y), d2, 1e-6 * a);
    }
  }
}

TEST(Tpeqd, CoincidentAndAntipodalPoints) {
  const double a = 6371000.0;
  Parms anti = points(0, 0, 180, 0);
  double xy[1][2] = {{0.3, 0.4}};
  EXPECT_EQ(kTpeqd.forward(wgs84(), anti.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kTpeqd.inverse(wgs84(), anti.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.3);
  EXPECT_EQ(xy[0][1], 0.4);
  const Point t = forward(kTpeqd, wgs84(), points(20, 30, 20, 30), 50 * kDeg, 10 * kDeg);
  const Point e = forward(kAeqd, Sphere(6378137.0, 0.0), origin(20, 30), 50 * kDeg, 10 * kDeg);
  EXPECT_EQ(t.x, e.x);
  EXPECT_EQ(t.y, e.y);
  const Point g = inverse(kTpeqd, Sphere(a, 0.0), points(20, 30, 20, 30), 1e6, 2e6);
  const Point h = inverse(kAeqd, Sphere(a, 0.0), origin(20, 30), 1e6, 2e6);
  EXPECT_EQ(g.x, h.x);
  EXPECT_EQ(g.y, h.y);
}

TEST(Tpeqd, RoundTrips) {
  for (const Parms &p : {points(0, 0, 90, 0), points(-75, 40, 10, 52), points(20, -30, 20, 60),
                         points(0, 90, 30, 10), points(-120, -60, 150, -20)}) {
    // A grid off the line through the control points, where y loses half its digits.
    Pairs pts;
    for (double lat = -85; lat <= 85; lat += 10)
      for (double lon = -175; lon <= 175; lon += 20) pts.push_back({lon, lat});
    // The control points lie on that line, and so do the poles when it is a meridian: there the
    // square root in the forward and the arc cosine in the inverse keep half the digits, a few
    // millionths of a degree.
    Pairs controls = {{p.v[8] / kDeg, p.v[3] / kDeg}, {p.v[9] / kDeg, p.v[4] / kDeg}};
    const bool meridian =
        std::fabs(std::sin(p.v[9] - p.v[8])) < 1e-12 || std::fabs(p.v[3]) == kPi / 2;
    (meridian ? controls : pts).push_back({0, 90});
    (meridian ? controls : pts).push_back({0, -90});
    SCOPED_TRACE(testing::Message() << p.v[8] / kDeg << " " << p.v[3] / kDeg);
    for (const Sphere &s : {Sphere(6371000.0, 0.0), wgs84()}) {
      expect_round_trip(kTpeqd, s, p, pts);
      expect_round_trip(kTpeqd, s, p, controls, 5e-6);
    }
  }
}

class EquidistantValid : public ValidMessages {};

TEST_F(EquidistantValid, ReportsInOrder) {
  const std::pair<int32_t, std::string> fe{QO_SEV_WARNING, "False_Easting"},
      fn{QO_SEV_WARNING, "False_Northing"};
  Expect(kAeqd, {}, 0,
         {fe, fn, {QO_SEV_ERROR, "Central_Meridian"}, {QO_SEV_WARNING, "Latitude_Of_Origin"}});
  Expect(kAeqd, {100010, 100021}, 1, {fe, fn});
  Expect(kTpeqd, {}, 0,
         {fe,
          fn,
          {QO_SEV_ERROR, "Longitude_Of_1st_Point"},
          {QO_SEV_ERROR, "Longitude_Of_2nd_Point"},
          {QO_SEV_ERROR, "Latitude_Of_1st_Point"},
          {QO_SEV_ERROR, "Latitude_Of_2nd_Point"}});
  Expect(kTpeqd, {100013, 100014, 100023}, 0, {fe, fn, {QO_SEV_ERROR, "Latitude_Of_2nd_Point"}});
  Expect(kTpeqd, {100001, 100002, 100013, 100014, 100023, 100024}, 1, {});
  EXPECT_EQ(kTpeqd.constfunc, nullptr);
}

}  // namespace

}  // namespace equidistant_azimuthal_test
