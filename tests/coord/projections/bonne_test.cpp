// Bonne: the sinusoidal limit, the polar standard parallel, the meeting of the meridians at the
// pole, the central meridian in closed form, southern maps, round trips and the check.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "prj_test_util.h"

namespace bonne_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kBonne = qo_prj_bonne_vector;

Parms bonne(double lam0, double phi1) {
  return Parms().set(2, lam0 * kDeg).set(3, phi1);
}

TEST(BonneSinusoidal, ZeroParallel) {
  const double a = 6371000.0;
  for (double phi1 : {0.0, 1e-16}) {
    const Parms p = bonne(10, phi1);
    const Point xy = forward(kBonne, Sphere(a, 0), p, 40 * kDeg, 50 * kDeg);
    EXPECT_NEAR(xy.x, a * 30 * kDeg * std::cos(50 * kDeg), 1e-6);
    EXPECT_NEAR(xy.y, a * 50 * kDeg, 1e-6);
    const Point e = forward(kBonne, wgs84(), p, 40 * kDeg, 50 * kDeg);
    const double e2 = wgs84().v[1];
    EXPECT_NEAR(e.x, 30 * kDeg * qo_n(wgs84().v[0], e2, 50 * kDeg) * std::cos(50 * kDeg), 1e-6);
    EXPECT_NEAR(e.y, qo_q(wgs84().v[0], e2, 50 * kDeg), 1e-6);
    Constants k;
    Parms q = p;
    ASSERT_EQ(kBonne.constfunc(k.c, wgs84(), q.v), 21);
    EXPECT_TRUE(std::isinf(k.dvals()[0]) && k.dvals()[0] > 0);
  }
}

TEST(BonneSphere, PolarParallelAndCentralMeridian) {
  const double a = 6371000.0;
  const Sphere s(a, 0);
  // Standard parallel at the pole: arcs about the pole.
  const Point xy = forward(kBonne, s, Parms().set(3, kPi / 2), 30 * kDeg, 40 * kDeg);
  const double rho = a * (kPi / 2 - 40 * kDeg);
  const double e = a * 30 * kDeg * std::cos(40 * kDeg) / rho;
  EXPECT_NEAR(xy.x, rho * std::sin(e), 1e-6);
  EXPECT_NEAR(xy.y, -rho * std::cos(e), 1e-6);
  // A point on the central meridian: x = 0, y = a (phi - phi1).
  const Point m = forward(kBonne, s, bonne(5, 45 * kDeg), 5 * kDeg, 20 * kDeg);
  EXPECT_EQ(m.x, 0.0);
  EXPECT_NEAR(m.y, a * (20 - 45) * kDeg, 1e-6);
  // The pole: all longitudes meet, and it inverts to (lam0, pi/2).
  const Parms p = bonne(5, 45 * kDeg);
  const Point p1 = forward(kBonne, s, p, -100 * kDeg, kPi / 2);
  const Point p2 = forward(kBonne, s, p, 100 * kDeg, kPi / 2);
  EXPECT_NEAR(p1.x, p2.x, 1e-6);
  EXPECT_NEAR(p1.y, p2.y, 1e-6);
  const Point g = inverse(kBonne, s, p, p1.x, p1.y);
  EXPECT_NEAR(g.y, kPi / 2, 1e-15);
  EXPECT_EQ(g.x, 5 * kDeg);
}

TEST(BonneRoundTrip, NorthSouthAndSinusoidal) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (Parms p :
         {bonne(10, 45 * kDeg), bonne(-60, -30 * kDeg), bonne(0, 0.0), bonne(0, kPi / 2)}) {
      Pairs pts;
      for (double dl = -170; dl <= 170; dl += 34)
        for (double lat = -80; lat <= 80; lat += 16)
          pts.push_back({p.v[2] + dl * kDeg, lat * kDeg});
      const Pairs in = pts;
      const auto count = static_cast<int32_t>(pts.size());
      ASSERT_EQ(kBonne.forward(s, p.v, count, raw(pts), nullptr, nullptr), count);
      ASSERT_EQ(kBonne.inverse(s, p.v, count, raw(pts), nullptr, nullptr), count);
      for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(qo_delta(pts[i][0] - in[i][0]), 0.0, 1e-9 * kDeg) << i;
        EXPECT_NEAR(pts[i][1], in[i][1], 1e-9 * kDeg) << i;
      }
    }
  }
}

// Equal area: a small cell's image has the area of the cell on the sphere.
TEST(BonneEqualArea, SmallCell) {
  const double a = 6371000.0, h = 1e-4;
  const Parms p = bonne(0, 50 * kDeg);
  const double lam = 60 * kDeg, phi = -20 * kDeg;
  const Point o = forward(kBonne, Sphere(a, 0), p, lam, phi);
  const Point dl = forward(kBonne, Sphere(a, 0), p, lam + h, phi);
  const Point dp = forward(kBonne, Sphere(a, 0), p, lam, phi + h);
  const double map = std::fabs((dl.x - o.x) * (dp.y - o.y) - (dl.y - o.y) * (dp.x - o.x));
  EXPECT_NEAR(map / (a * a * std::cos(phi) * h * h), 1.0, 1e-3);
}

class BonneValid : public ValidMessages {};

TEST_F(BonneValid, ReportsInOrder) {
  Expect(kBonne, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {4, "Central_Meridian"},
          {4, "Standard_Parallel_1"}});
  Expect(kBonne, {100010, 100025}, 1, {{2, "False_Easting"}, {2, "False_Northing"}});
}

}  // namespace

}  // namespace bonne_test
