// Aitoff, Hammer-Aitoff, Van der Grinten I and Winkel Tripel: their known points and outlines,
// Van der Grinten's values recomputed from its closed forms to 30 digits, Hammer-Aitoff's equal
// areas, Winkel Tripel's grid and iterative inverse, round trips over the whole world, points off
// the map refused, and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "world_test_util.h"

namespace modified_azimuthal_test {

namespace {

using namespace prjtest;

const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);

Parms tripel(double lam0_deg, double phi1) {
  return meridian(lam0_deg).set(3, phi1);
}
const double kTripelParallel = std::acos(2 / kPi);

TEST(ModifiedAzimuthal, WorldRoundTripsAndOutline) {
  for (const Sphere &s : {kUnit, kEarth, wgs84()}) {
    for (const Parms &parm : {meridian(0), meridian(-100), meridian(180)}) {
      for (const QO_PRJ_VECTOR *p : {&qo_prj_aitoff_vector, &qo_prj_hammer_aitoff_vector,
                                     &qo_prj_van_der_grinten_i_vector}) {
        expect_world_back(*p, s, parm);
        expect_outline(*p, s, parm);
      }
    }
    for (double phi1 : {kTripelParallel, 0.0, 40 * kDeg}) {
      expect_world_back(qo_prj_winkel_tripel_vector, s, tripel(-30, phi1));
      expect_outline(qo_prj_winkel_tripel_vector, s, tripel(150, phi1));
    }
  }
}

// Aitoff: the centre, the ends of the equator and the poles; the poles invert to themselves
// whatever the radius, although cos(rho / R) vanishes there.
TEST(Aitoff, KnownPoints) {
  const QO_PRJ_VECTOR &p = qo_prj_aitoff_vector;
  for (const Sphere &s : {kUnit, kEarth}) {
    const double r = s.v[0];
    Point m = forward(p, s, meridian(30), 30 * kDeg, 0.0);
    EXPECT_EQ(m.x, 0.0);
    EXPECT_EQ(m.y, 0.0);
    m = forward(p, s, meridian(30), 210 * kDeg, 0.0);
    EXPECT_NEAR(std::fabs(m.x), kPi * r, 1e-15 * r);
    m = forward(p, s, meridian(30), 1.0, kPi / 2);
    EXPECT_NEAR(m.y, kPi / 2 * r, 1e-15 * r);
    Point g = inverse(p, s, meridian(30), 0.0, kPi / 2 * r);
    EXPECT_NEAR(g.y, kPi / 2, 1e-15);
    g = inverse(p, s, meridian(30), 0.0, -kPi / 2 * r);
    EXPECT_NEAR(g.y, -kPi / 2, 1e-15);
    g = inverse(p, s, meridian(30), 0.0, 0.0);
    EXPECT_EQ(g.x, 30 * kDeg);
    EXPECT_EQ(g.y, 0.0);
  }
  // Off the map: beyond the ellipse of angular distance pi/2.
  expect_refused(p, kUnit, meridian(0), 0.0, kPi / 2 * 1.001);
  expect_refused(p, kUnit, meridian(0), kPi * 1.001, 0.0);
}

TEST(HammerAitoff, EqualAreaAndEdges) {
  expect_equal_area(qo_prj_hammer_aitoff_vector, kEarth, meridian(-60), 6371000.0);
  const Point e = inverse(qo_prj_hammer_aitoff_vector, kUnit, meridian(0), -2 * std::sqrt(2.0), 0);
  EXPECT_NEAR(e.x, -kPi, 1e-15);
  EXPECT_EQ(e.y, 0.0);
  const Point n = inverse(qo_prj_hammer_aitoff_vector, kUnit, meridian(7), 0.0, std::sqrt(2.0));
  EXPECT_EQ(n.x, 7 * kDeg);
  EXPECT_NEAR(n.y, kPi / 2, 1e-15);
  // Between the outline ellipse and the ellipse where the formulas end: off the map.
  expect_refused(qo_prj_hammer_aitoff_vector, kUnit, meridian(0), 3.0, 0.8);
  expect_refused(qo_prj_hammer_aitoff_vector, kUnit, meridian(0), 0.0, 1.5);
}

// R = 1 and the central meridian 0: (160 W, 50 N) and (15 E, 50 S), from the closed forms.
TEST(VanDerGrintenI, KnownPoints) {
  const QO_PRJ_VECTOR &p = qo_prj_van_der_grinten_i_vector;
  struct Case {
    double lon, lat, x, y;
  };
  for (const Case &c : {Case{-160, 50, -2.5745709468567073, 1.1538901148355170},
                        Case{15, -50, 0.2377756665845950, -0.9546649722703946}}) {
    const Point m = forward(p, kUnit, meridian(0), c.lon * kDeg, c.lat * kDeg);
    EXPECT_NEAR(m.x, c.x, 1e-14) << c.lon;
    EXPECT_NEAR(m.y, c.y, 1e-14) << c.lon;
    const Point g = inverse(p, kUnit, meridian(0), c.x, c.y);
    EXPECT_NEAR(g.x, c.lon * kDeg, 1e-12) << c.lon;
    EXPECT_NEAR(g.y, c.lat * kDeg, 1e-12) << c.lon;
  }
  // The equator is linear, the poles lie at y = +-pi R on the central meridian, the edge of the
  // equator at x = pi R; x = 0 inverts to the central meridian exactly.
  EXPECT_NEAR(forward(p, kEarth, meridian(10), 50 * kDeg, 0).x, 6371000.0 * 40 * kDeg, 1e-8);
  Point m = forward(p, kUnit, meridian(10), 1.0, -kPi / 2);
  EXPECT_EQ(m.x, 0.0);
  EXPECT_NEAR(m.y, -kPi, 1e-15);
  EXPECT_NEAR(std::fabs(forward(p, kUnit, meridian(10), 190 * kDeg, 0).x), kPi, 1e-15);
  EXPECT_EQ(inverse(p, kUnit, meridian(10), 0.0, 1.3).x, 10 * kDeg);
  expect_refused(p, kUnit, meridian(0), 2.5, 2.5);
}

// The records draw on the sphere of the semi-major axis whatever e2.
TEST(ModifiedAzimuthal, EccentricityIgnored) {
  for (const QO_PRJ_VECTOR *p : {&qo_prj_aitoff_vector, &qo_prj_hammer_aitoff_vector,
                                 &qo_prj_van_der_grinten_i_vector, &qo_prj_winkel_tripel_vector}) {
    const Parms parm = tripel(10, kTripelParallel);
    const Point a = forward(*p, wgs84(), parm, 1.0, 0.7);
    const Point b = forward(*p, Sphere(wgs84().v[0], 0.0), parm, 1.0, 0.7);
    EXPECT_EQ(a.x, b.x) << p->name;
    EXPECT_EQ(a.y, b.y) << p->name;
  }
}

// Winkel Tripel: the average of Aitoff and the equidistant cylindrical projection; the pole line
// at y = pi R / 2.
TEST(WinkelTripel, ForwardAndGrid) {
  const QO_PRJ_VECTOR &p = qo_prj_winkel_tripel_vector;
  const Parms parm = tripel(0, kTripelParallel);
  for (double lat : {-70.0, 0.0, 45.0}) {
    for (double lon : {-150.0, 20.0, 180.0}) {
      const Point w = forward(p, kUnit, parm, lon * kDeg, lat * kDeg);
      const Point a = forward(qo_prj_aitoff_vector, kUnit, meridian(0), lon * kDeg, lat * kDeg);
      EXPECT_NEAR(w.x, (a.x + lon * kDeg * 2 / kPi) / 2, 1e-15);
      EXPECT_NEAR(w.y, (a.y + lat * kDeg) / 2, 1e-15);
    }
  }
  EXPECT_NEAR(forward(p, kUnit, parm, 2.0, kPi / 2).y, kPi / 2, 1e-15);
  EXPECT_EQ(forward(p, kUnit, parm, 0.0, 0.0).x, 0.0);

  Constants c;
  Parms q = parm;
  ASSERT_EQ(p.constfunc(c.c, kEarth, q.v), 2);
  const int32_t *iv = c.ivals();
  EXPECT_EQ(iv[0], 244);
  EXPECT_EQ(iv[1], 2);
  EXPECT_EQ(c.dvals()[1], 6371000.0 / 2);
  auto node = [iv](int r, int col, int k) { return iv[2 + 2 * (11 * r + col) + k]; };
  EXPECT_EQ(node(0, 0, 0), 0);
  EXPECT_EQ(node(0, 0, 1), 0);
  // The equator at 180 degrees: x = (pi + 2) / 2 R, that is pi + 2 half radii.
  EXPECT_EQ(node(0, 9, 0), static_cast<int32_t>((kPi + 2) * 100000 + 0.5));
  EXPECT_EQ(node(9, 3, 1), static_cast<int32_t>(kPi * 100000 + 0.5));
  for (int col = 0; col < 10; ++col) EXPECT_EQ(node(10, col, 1), node(9, col, 1) + 1);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(node(r, 10, 0), node(r, 9, 0) + node(r, 9, 0) / 36);
  EXPECT_EQ(node(10, 10, 0), node(9, 10, 0));
}

TEST(WinkelTripel, InverseCountsAndConstants) {
  const QO_PRJ_VECTOR &p = qo_prj_winkel_tripel_vector;
  Parms parm = tripel(25, kTripelParallel);
  const Point g = inverse(p, kEarth, parm, 0.0, 0.0);
  EXPECT_NEAR(g.x, 25 * kDeg, 1e-15);
  EXPECT_NEAR(g.y, 0.0, 1e-15);
  // Beyond the grid, and between the outline and the grid's margin: refused, not counted.
  const double r = 6371000.0;
  double xy[3][2] = {{1e5, 2e5}, {0.0, r * kPi / 2 * 1.01}, {r * 10, 0.0}};
  EXPECT_EQ(p.inverse(kEarth, parm.v, 3, xy, nullptr, nullptr), 1);
  EXPECT_FALSE(std::isnan(xy[0][0]));
  EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1]));
  EXPECT_TRUE(std::isnan(xy[2][0]) && std::isnan(xy[2][1]));
  const Point edge = forward(p, kEarth, parm, 25 * kDeg + kPi, 10 * kDeg);
  expect_refused(p, kEarth, parm, edge.x * 1.01, edge.y);
  // Constants given give what constants built for the call give.
  Constants c;
  ASSERT_EQ(p.constfunc(c.c, kEarth, parm.v), 2);
  const Point a = forward(p, kEarth, parm, -1.0, 0.4, c.ivals(), c.dvals());
  const Point b = forward(p, kEarth, parm, -1.0, 0.4);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  const Point ga = inverse(p, kEarth, parm, a.x, a.y, c.ivals(), c.dvals());
  const Point gb = inverse(p, kEarth, parm, a.x, a.y);
  EXPECT_EQ(ga.x, gb.x);
  EXPECT_EQ(ga.y, gb.y);
  EXPECT_NEAR(ga.x, -1.0, 1e-13);
  EXPECT_NEAR(ga.y, 0.4, 1e-13);
  // No grid without a radius or with a NaN meridian: nothing attached, nothing converted.
  for (const Sphere &s : {Sphere(0.0, 0.0), Sphere(std::nan(""), 0.0)}) {
    Constants none;
    EXPECT_EQ(p.constfunc(none.c, s, parm.v), -1);
    EXPECT_EQ(none.ivals(), nullptr);
  }
  Parms bad = tripel(0, kTripelParallel).set(2, std::nan(""));
  Constants none;
  EXPECT_EQ(p.constfunc(none.c, kEarth, bad.v), -1);
  double pt[1][2] = {{1e5, 1e5}};
  EXPECT_EQ(p.inverse(kEarth, bad.v, 1, pt, nullptr, nullptr), 0);
  EXPECT_EQ(pt[0][0], 1e5);
}

using ModifiedAzimuthalValid = ValidMessages;

TEST_F(ModifiedAzimuthalValid, MissingParameters) {
  for (const QO_PRJ_VECTOR *p : {&qo_prj_aitoff_vector, &qo_prj_hammer_aitoff_vector,
                                 &qo_prj_van_der_grinten_i_vector}) {
    Expect(*p, {}, 0, {{2, "False_Easting"}, {2, "False_Northing"}, {4, "Central_Meridian"}});
  }
  Expect(qo_prj_winkel_tripel_vector, {100001, 100002}, 0,
         {{4, "Central_Meridian"}, {4, "Standard_Parallel_1"}});
  Expect(qo_prj_winkel_tripel_vector, {100010}, 0,
         {{2, "False_Easting"}, {2, "False_Northing"}, {4, "Standard_Parallel_1"}});
}

}  // namespace

}  // namespace modified_azimuthal_test
