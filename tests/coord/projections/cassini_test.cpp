// Cassini-Soldner: the worked example of EPSG Guidance Note 7-2 and Snyder's, the spherical
// closed forms and their snapped special cases, the scale factor, round trips near the central
// meridian, and the parameter check.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "prj_test_util.h"

namespace cassini_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kCas = qo_prj_cassini_vector;

double dms(double d, double m, double s) {
  return (d + m / 60.0 + s / 3600.0) * kDeg;
}

Parms origin(double lam0, double phi0, double k0 = 1.0) {
  return Parms().set(2, lam0).set(5, k0).set(6, phi0);
}

// EPSG Guidance Note 7-2, Cassini-Soldner: Trinidad 1903 / Trinidad Grid on Clarke 1858
// (a 20 926 348 ft, b 20 855 233 ft, Clarke's feet; grid in Clarke's links of 0.66 ft), origin
// 10 26 30 N 61 20 W, false origin 430 000 / 325 000 links; 10N 62W gives E 66 644.94 links,
// N 82 536.22 links. The ellipsoid is taken in links so no unit conversion enters.
TEST(CassiniEpsg, Trinidad) {
  const double a = 20926348.0 / 0.66, b = 20855233.0 / 0.66;
  const Sphere s(a, 1.0 - (b / a) * (b / a));
  const Parms p = origin(-dms(61, 20, 0), dms(10, 26, 30));
  const Point xy = forward(kCas, s, p, -62 * kDeg, 10 * kDeg);
  EXPECT_NEAR(xy.x + 430000.0, 66644.94, 0.005);
  EXPECT_NEAR(xy.y + 325000.0, 82536.22, 0.005);
  const Point g = inverse(kCas, s, p, xy.x, xy.y);
  EXPECT_NEAR(g.x, -62 * kDeg, 1e-10);
  EXPECT_NEAR(g.y, 10 * kDeg, 1e-10);
}

// Snyder, Map Projections: A Working Manual, Cassini on Clarke 1866: origin 40N 75W; 43N 73W
// gives x 163 071.1 m, y 335 127.6 m.
TEST(CassiniSnyder, EllipsoidExample) {
  const Sphere s(6378206.4, e2_of(294.9786982));
  const Point xy = forward(kCas, s, origin(-75 * kDeg, 40 * kDeg), -73 * kDeg, 43 * kDeg);
  EXPECT_NEAR(xy.x, 163071.1, 0.05);
  EXPECT_NEAR(xy.y, 335127.6, 0.05);
}

TEST(CassiniSphere, ClosedFormsAndSnappedCases) {
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  Constants k;
  Parms p = origin(10 * kDeg, 20 * kDeg, 1.0);
  EXPECT_EQ(kCas.constfunc(k.c, s, p.v), 0);
  EXPECT_EQ(k.dvals(), nullptr);
  // Central meridian: x = 0, y = a (phi - phi0); and back.
  const Point m = forward(kCas, s, p, 10 * kDeg, 50 * kDeg);
  EXPECT_EQ(m.x, 0.0);
  EXPECT_NEAR(m.y, a * 30 * kDeg, 1e-6);
  const Point g = inverse(kCas, s, p, 0.0, m.y);
  EXPECT_NEAR(g.x, 10 * kDeg, 1e-15);
  EXPECT_NEAR(g.y, 50 * kDeg, 1e-15);
  // dlam = 90 degrees: y = a (pi/2 - phi0) for a northern point, x = a (pi/2 - phi).
  const Point q = forward(kCas, s, p, 100 * kDeg, 35 * kDeg);
  EXPECT_NEAR(q.y, a * (kPi / 2 - 20 * kDeg), 1e-6);
  EXPECT_NEAR(q.x, a * (kPi / 2 - 35 * kDeg), 1e-6);
  // dlam = 180 degrees: x = 0 exactly.
  EXPECT_EQ(forward(kCas, s, origin(0, 0), kPi, 35 * kDeg).x, 0.0);
  // E just beyond a quarter turn: latitude 0, longitude lam0 + pi/2.
  const Point e = inverse(kCas, Sphere(1.0, 0.0), origin(0, 0), kPi / 2 + 4e-16, 0.0);
  EXPECT_EQ(e.y, 0.0);
  EXPECT_NEAR(e.x, kPi / 2, 1e-15);
  // Scale factor 2 doubles both coordinates.
  const Point one = forward(kCas, s, p, 30 * kDeg, 40 * kDeg);
  const Point two = forward(kCas, s, origin(10 * kDeg, 20 * kDeg, 2.0), 30 * kDeg, 40 * kDeg);
  EXPECT_DOUBLE_EQ(two.x, 2 * one.x);
  EXPECT_DOUBLE_EQ(two.y, 2 * one.y);
}

TEST(CassiniEllipsoid, OriginScaleAndConstants) {
  Constants k;
  Parms p = origin(-2 * kDeg, 49 * kDeg, 2.0);
  EXPECT_EQ(kCas.constfunc(k.c, airy(), p.v), 20);
  EXPECT_EQ(k.ivals()[1], 20);
  const Point o = forward(kCas, airy(), p, -2 * kDeg, 49 * kDeg, k.ivals(), k.dvals());
  EXPECT_NEAR(o.x, 0.0, 1e-9);
  EXPECT_NEAR(o.y, 0.0, 1e-9);
  const Point g = inverse(kCas, airy(), p, 0.0, 0.0);
  EXPECT_NEAR(g.x, -2 * kDeg, 1e-15);
  EXPECT_NEAR(g.y, 49 * kDeg, 1e-15);
  const Point one = forward(kCas, airy(), origin(-2 * kDeg, 49 * kDeg), 1 * kDeg, 55 * kDeg);
  const Point two = forward(kCas, airy(), p, 1 * kDeg, 55 * kDeg);
  EXPECT_DOUBLE_EQ(two.x, 2 * one.x);
  EXPECT_DOUBLE_EQ(two.y, 2 * one.y);
}

// The sphere is exact everywhere; the series hold to 1e-9 degrees within a degree or so of the
// central meridian.
TEST(CassiniRoundTrip, SphereAndNearTheMeridian) {
  struct Case {
    Sphere s;
    double span;
  };
  for (const Case &c : {Case{Sphere(6371000.0, 0.0), 80.0}, Case{wgs84(), 0.5}}) {
    Parms p = origin(20 * kDeg, 35 * kDeg, 0.9999);
    Pairs pts;
    for (double dl = -c.span; dl <= c.span; dl += c.span / 4)
      for (double lat = -80; lat <= 80; lat += 20) pts.push_back({p.v[2] + dl * kDeg, lat * kDeg});
    const Pairs in = pts;
    const auto count = static_cast<int32_t>(pts.size());
    ASSERT_EQ(kCas.forward(c.s, p.v, count, raw(pts), nullptr, nullptr), count);
    ASSERT_EQ(kCas.inverse(c.s, p.v, count, raw(pts), nullptr, nullptr), count);
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(qo_delta(pts[i][0] - in[i][0]), 0.0, 1e-9 * kDeg) << i;
      EXPECT_NEAR(pts[i][1], in[i][1], 1e-9 * kDeg) << i;
    }
  }
}

TEST(CassiniPoles, Finite) {
  const Point n = forward(kCas, wgs84(), origin(0, 0), 0.3, kPi / 2);
  EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y));
}

class CassiniValid : public ValidMessages {};

TEST_F(CassiniValid, ReportsInOrder) {
  Expect(kCas, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {4, "Central_Meridian"},
          {2, "Latitude_Of_Origin"}});
  Expect(kCas, {100001, 100002, 100010}, 1, {{2, "Latitude_Of_Origin"}});
}

}  // namespace

}  // namespace cassini_test
