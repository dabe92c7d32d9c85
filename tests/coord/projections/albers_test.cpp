// The Albers equal-area conic: Snyder's worked examples, equal area against the closed forms,
// the cylindrical equal-area limit, refused polar parallels, clamped inverses, round trips, and
// the parameter check and comparison it shares with the equidistant conic.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_albers.h"
#include "prj_test_util.h"

namespace albers_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kAlb = qo_prj_albers_vector;

Sphere clarke1866() {
  return {6378206.4, e2_of(294.9786982)};
}

// Snyder, Map Projections: A Working Manual, Albers equal-area conic: parallels 29.5N and
// 45.5N, origin 23N 96W; 35N 75W gives x 1 885 472.7 m, y 1 535 925.0 m on Clarke 1866 and
// x 0.2952720, y 0.2416774 on the unit sphere.
TEST(AlbersSnyder, WorkedExamples) {
  const Parms p = conic(-96, 29.5, 45.5, 23);
  const Point e = forward(kAlb, clarke1866(), p, -75 * kDeg, 35 * kDeg);
  EXPECT_NEAR(e.x, 1885472.7, 0.05);
  EXPECT_NEAR(e.y, 1535925.0, 0.05);
  const Point g = inverse(kAlb, clarke1866(), p, e.x, e.y);
  EXPECT_NEAR(g.x, -75 * kDeg, 1e-12);
  EXPECT_NEAR(g.y, 35 * kDeg, 1e-12);
  const Point s = forward(kAlb, Sphere(1.0, 0.0), p, -75 * kDeg, 35 * kDeg);
  EXPECT_NEAR(s.x, 0.2952720, 5e-8);
  EXPECT_NEAR(s.y, 0.2416774, 5e-8);
}

// Equal area: the band between two parallels over a longitude span keeps its area on the
// map; on the ellipsoid the area of a zone is a^2 (1 - e2) / 2 * (q(phi2) - q(phi1)) * dlam.
TEST(AlbersEqualArea, BandArea) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    const Parms p = conic(0, 20, 50, 0);
    const double lat1 = 30 * kDeg, lat2 = 40 * kDeg, span = 10 * kDeg;
    const Point a1 = forward(kAlb, s, p, span, lat1), a2 = forward(kAlb, s, p, span, lat2);
    Constants k;
    Parms q = p;
    ASSERT_GT(kAlb.constfunc(k.c, s, q.v), 0);
    const double n = k.dvals()[2], rho0 = k.dvals()[0];
    const double r1 = std::hypot(a1.x, rho0 - a1.y), r2 = std::hypot(a2.x, rho0 - a2.y);
    const double map_area = 0.5 * n * span * std::fabs(r1 * r1 - r2 * r2);
    const double e2 = s.v[1], a = s.v[0];
    double true_area;
    if (e2 == 0.0) {
      true_area = a * a * span * (std::sin(lat2) - std::sin(lat1));
    } else {
      const auto qf = [&](double phi) {
        const double e = std::sqrt(e2), sp = std::sin(phi);
        return (1 - e2) *
               (sp / (1 - e2 * sp * sp) - std::log((1 - e * sp) / (1 + e * sp)) / (2 * e));
      };
      true_area = a * a * span * (qf(lat2) - qf(lat1)) / 2;
    }
    EXPECT_NEAR(map_area / true_area, 1.0, 1e-12);
  }
}

TEST(AlbersCylinder, SymmetricParallels) {
  const double a = 6371000.0;
  const Parms p = conic(10, 30, -30, 5);
  const Point xy = forward(kAlb, Sphere(a, 0), p, 40 * kDeg, 50 * kDeg);
  EXPECT_NEAR(xy.x, a * std::cos(30 * kDeg) * 30 * kDeg, 1e-6);
  EXPECT_NEAR(xy.y, a * (std::sin(50 * kDeg) - std::sin(5 * kDeg)) / std::cos(30 * kDeg), 1e-6);
  // On the ellipsoid: x = a kc dlam with kc = cos 30 / w(30), and (lam0, phi0) is the origin.
  const double e2 = wgs84().v[1];
  const Point ex = forward(kAlb, wgs84(), p, 40 * kDeg, 5 * kDeg);
  EXPECT_NEAR(ex.x, wgs84().v[0] * std::cos(30 * kDeg) / qo_w(e2, 30 * kDeg) * 30 * kDeg, 1e-6);
  EXPECT_NEAR(ex.y, 0.0, 1e-9);
  Constants k;
  Parms q = p;
  EXPECT_EQ(kAlb.constfunc(k.c, wgs84(), q.v), 25);
  EXPECT_EQ(k.dvals()[2], 0.0);
  // Parallels 0 and 0: the cylinder on the equator. Beyond the map the inverse clamps to a pole.
  const Parms eq = conic(0, 0, 0, 0);
  for (const Sphere &s : {wgs84(), Sphere(a, 0)}) {
    const Point top = inverse(kAlb, s, eq, 1000.0, 1e8);
    EXPECT_EQ(top.y, kPi / 2);
    EXPECT_EQ(inverse(kAlb, s, eq, 1000.0, -1e8).y, -kPi / 2);
    const Point g = inverse(kAlb, s, eq, 0.0, 0.0);
    EXPECT_EQ(g.x, 0.0);
    EXPECT_EQ(g.y, 0.0);
  }
}

TEST(AlbersCones, OneParallelAndClamp) {
  Constants k;
  Parms p = conic(0, 45, 45, 0);
  ASSERT_EQ(kAlb.constfunc(k.c, wgs84(), p.v), 25);
  EXPECT_EQ(k.dvals()[2], std::sin(45 * kDeg));
  // Points far outside the map clamp to the pole on the side of s.
  EXPECT_EQ(inverse(kAlb, wgs84(), p, 0.0, -5e7).y, -kPi / 2);
  EXPECT_EQ(inverse(kAlb, wgs84(), p, 0.0, k.dvals()[0]).y, kPi / 2);  // the apex
}

TEST(AlbersRefused, ParallelsAtBothPoles) {
  Constants k;
  Parms p = conic(0, 90, -90, 0);
  EXPECT_EQ(kAlb.constfunc(k.c, wgs84(), p.v), -1);
  EXPECT_EQ(k.dvals(), nullptr);
  double xy[1][2] = {{0.1, 0.2}};
  EXPECT_EQ(kAlb.forward(wgs84(), p.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kAlb.inverse(Sphere(1, 0), p.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.1);
  EXPECT_EQ(xy[0][1], 0.2);
}

TEST(AlbersRoundTrip, WithinTheDomain) {
  expect_conic_round_trip(kAlb);
}

TEST(AlbersCompare, ExchangedParallels) {
  for (const QO_PRJ_VECTOR *r : {&kAlb, &qo_prj_equidistant_conic_vector}) {
    const Parms a = conic(3, 20, 60, 45);
    Parms b = conic(3, 60, 20, 45);
    EXPECT_EQ(r->compfunc(a.v, b.v), 1);
    b.set(5, 0.5);  // not compared
    EXPECT_EQ(r->compfunc(a.v, b.v), 1);
    b.set(2, std::nextafter(b.v[2], 1.0));
    EXPECT_EQ(r->compfunc(a.v, b.v), 0);
    Parms c = conic(3, 20, 50, 45);
    EXPECT_EQ(r->compfunc(a.v, c.v), 0);
  }
}

class AlbersValid : public ValidMessages {};

TEST_F(AlbersValid, ReportsInOrder) {
  for (const QO_PRJ_VECTOR *r : {&kAlb, &qo_prj_equidistant_conic_vector}) {
    Expect(*r, {}, 0,
           {{2, "False_Easting"},
            {2, "False_Northing"},
            {4, "Central_Meridian"},
            {2, "Latitude_Of_Origin"},
            {4, "Standard_Parallel_1/Standard_Parallel_2"}});
    // The latitude of origin does not stand for the parallels here.
    Expect(*r, {100001, 100002, 100010, 100021}, 0,
           {{4, "Standard_Parallel_1/Standard_Parallel_2"}});
    Expect(*r, {100001, 100002, 100010, 100021, 100025}, 1, {});
    Expect(*r, {100001, 100002, 100021, 100026}, 0, {{4, "Central_Meridian"}});
  }
}

}  // namespace

}  // namespace albers_test
