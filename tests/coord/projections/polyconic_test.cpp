// The American polyconic: Snyder's worked example, the equator, poles and central meridian in
// closed form, the sign of western longitudes, round trips through the Newton inverse, and a
// point whose iteration cannot settle stopping the call.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "prj_test_util.h"

namespace polyconic_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kPoly = qo_prj_polyconic_vector;

Parms origin(double lam0, double phi0) {
  return Parms().set(2, lam0 * kDeg).set(6, phi0 * kDeg);
}

// Snyder, Map Projections: A Working Manual, polyconic on Clarke 1866: origin 30N 96W; 40N 75W
// gives x 1 776 774.5 m, y 1 319 657.8 m.
TEST(PolyconicSnyder, EllipsoidExample) {
  const Sphere s(6378206.4, e2_of(294.9786982));
  const Parms p = origin(-96, 30);
  const Point xy = forward(kPoly, s, p, -75 * kDeg, 40 * kDeg);
  EXPECT_NEAR(xy.x, 1776774.5, 0.05);
  EXPECT_NEAR(xy.y, 1319657.8, 0.05);
  const Point g = inverse(kPoly, s, p, xy.x, xy.y);
  EXPECT_NEAR(g.x, -75 * kDeg, 1e-12);
  EXPECT_NEAR(g.y, 40 * kDeg, 1e-12);
}

TEST(PolyconicClosedForms, EquatorPolesAndMeridian) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    const double a = s.v[0], e2 = s.v[1];
    const Parms p = origin(10, 40);
    const double m0 = qo_q(a, e2, 40 * kDeg);
    const Point eq = forward(kPoly, s, p, 40 * kDeg, 0.0);
    EXPECT_NEAR(eq.x, a * 30 * kDeg, 1e-6);
    EXPECT_NEAR(eq.y, -m0, 1e-6);
    for (double lon : {-170.0, 10.0, 100.0}) {
      const Point pole = forward(kPoly, s, p, lon * kDeg, kPi / 2);
      EXPECT_EQ(pole.x, 0.0);
      EXPECT_NEAR(pole.y, qo_q(a, e2, kPi / 2) - m0, 1e-6);
    }
    // The equator on the central meridian inverts without iterating.
    const Point g = inverse(kPoly, s, p, 0.0, eq.y);
    EXPECT_EQ(g.y, 0.0);
    EXPECT_NEAR(g.x, 10 * kDeg, 1e-15);
    EXPECT_NEAR(inverse(kPoly, s, p, 1000.0, eq.y).x, 10 * kDeg + 1000.0 / a, 1e-15);
    // The central meridian is the meridian arc.
    const Point m = inverse(kPoly, s, p, 0.0, qo_q(a, e2, 65 * kDeg) - m0);
    EXPECT_NEAR(m.y, 65 * kDeg, 1e-13);
    EXPECT_NEAR(m.x, 10 * kDeg, 1e-15);
    // The latitude of origin shifts every northing by the same amount.
    const Point p1 = forward(kPoly, s, origin(10, 0), 30 * kDeg, 50 * kDeg);
    const Point p2 = forward(kPoly, s, p, 30 * kDeg, 50 * kDeg);
    EXPECT_NEAR(p1.y - p2.y, m0, 1e-6);
    EXPECT_DOUBLE_EQ(p1.x, p2.x);
  }
}

TEST(PolyconicRoundTrip, WithinTheDomain) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (Parms p : {origin(-96, 30), origin(20, -40), origin(0, 0)}) {
      Pairs pts;
      for (double dl = -90; dl <= 90; dl += 22.5)
        for (double lat = -80; lat <= 80; lat += 16)
          pts.push_back({p.v[2] + dl * kDeg, lat * kDeg});
      const Pairs in = pts;
      const auto count = static_cast<int32_t>(pts.size());
      ASSERT_EQ(kPoly.forward(s, p.v, count, raw(pts), nullptr, nullptr), count);
      ASSERT_EQ(kPoly.inverse(s, p.v, count, raw(pts), nullptr, nullptr), count);
      for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(qo_delta(pts[i][0] - in[i][0]), 0.0, 1e-9 * kDeg) << i;
        EXPECT_NEAR(pts[i][1], in[i][1], 1e-9 * kDeg) << i;
      }
    }
  }
}

// On the sphere a western point keeps a western longitude, near the antimeridian too.
TEST(PolyconicSphere, WesternSign) {
  const Sphere s(6371000.0, 0.0);
  const Parms p = origin(0, 0);
  for (double lon : {-179.0, -120.0, -1.0}) {
    const Point xy = forward(kPoly, s, p, lon * kDeg, 20 * kDeg);
    const Point g = inverse(kPoly, s, p, xy.x, xy.y);
    EXPECT_LT(xy.x, 0.0);
    EXPECT_LT(g.x, 0.0);
  }
}

// A point whose iteration cannot settle stops the call: the points before it are converted, it
// and those after it keep their values.
TEST(PolyconicFailure, StopsTheCall) {
  Pairs pts = {{0.0, 1000.0}, {0.0, std::numeric_limits<double>::quiet_NaN()}, {5.0, 6.0}};
  Parms p = origin(0, 0);
  EXPECT_EQ(kPoly.inverse(wgs84(), p.v, 3, raw(pts), nullptr, nullptr), 0);
  EXPECT_NE(pts[0][1], 1000.0);
  EXPECT_TRUE(std::isnan(pts[1][1]));
  EXPECT_EQ(pts[2][0], 5.0);
  EXPECT_EQ(pts[2][1], 6.0);
}

TEST(PolyconicConstants, Layout) {
  Constants k;
  Parms p = origin(0, 45);
  EXPECT_EQ(kPoly.constfunc(k.c, wgs84(), p.v), 24);
  EXPECT_EQ(k.ivals()[1], 24);
  Constants s;
  EXPECT_EQ(kPoly.constfunc(s.c, Sphere(2.0, 0.0), p.v), 1);
  EXPECT_DOUBLE_EQ(s.dvals()[0], 2.0 * 45 * kDeg);
}

class PolyconicValid : public ValidMessages {};

TEST_F(PolyconicValid, ReportsInOrder) {
  Expect(kPoly, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {4, "Central_Meridian"},
          {2, "Latitude_Of_Origin"}});
  Expect(kPoly, {100010}, 1,
         {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Latitude_Of_Origin"}});
}

}  // namespace

}  // namespace polyconic_test
