// Goode homolosine: the constants, the closed forms of its sinusoidal and Mollweide parts and of
// the join, the lobe of each longitude in both interrupted layouts, every lobe boundary crossed
// from both sides, the gaps between lobes refused by the inverse, round trips over the world,
// the equal-area property and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world_test_util.h"

namespace goode_homolosine_test {

namespace {

using namespace prjtest;

const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);
constexpr double kJoin = 0.7109888814838452;
constexpr double kShift = 0.05280352736854088;  // for a = 1

Parms goode(double lam0_deg, double option) {
  return meridian(lam0_deg).set(15, option);
}

// The twelve lobe limits of each interrupted layout, in degrees.
constexpr double kLimits[2][12] = {
    {-180, -40, -40, 180, -180, -100, -100, -20, -20, 80, 80, 180},
    {-180, -100, -100, 60, 60, 180, -180, -60, -60, 100, 100, 180},
};

TEST(GoodeHomolosine, Constants) {
  struct Case {
    double option;
    int32_t count;
    int layout;  // -1: the whole map
  };
  const Case cases[] = {{0, 6, -1},   {1, 30, 0},      {2, 30, 1},      {3, 6, -1},
                        {-1, 6, -1},  {2.9995, 6, -1}, {0.9995, 30, 0}, {1.9995, 30, 1},
                        {NAN, 6, -1}, {1e300, 6, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    Constants k;
    Parms p = goode(0, c.option);
    ASSERT_EQ(qo_prj_goode_homolosine_vector.constfunc(k.c, kEarth, p.v), c.count);
    ASSERT_EQ(k.ivals()[0], 2);
    ASSERT_EQ(k.ivals()[1], c.count);
    const double *d = k.dvals();
    const double a = kEarth.v[0];
    EXPECT_DOUBLE_EQ(d[0], a * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(d[1], 2 * std::sqrt(2.0) * a / kPi);
    EXPECT_EQ(d[2], kDeg);
    EXPECT_EQ(d[3], kJoin);
    EXPECT_NEAR(d[4], a * kShift, 1e-15 * a);
    EXPECT_NEAR(d[5], a * kJoin, 1e-15 * a);
    if (c.layout < 0) continue;
    for (int i = 0; i < 12; ++i) {
      EXPECT_NEAR(d[6 + i], kLimits[c.layout][i] * kDeg, 1e-16) << i;
      EXPECT_DOUBLE_EQ(d[18 + i], a * d[6 + i]) << i;
    }
    EXPECT_EQ(d[6], -kPi);
    EXPECT_EQ(d[17], kPi);
  }
}

// The join latitude is where a parallel has the same length in both parts, and the shift moves
// the Mollweide part so that the two meet without a step.
TEST(GoodeHomolosine, JoinAndPoles) {
  const Parms p = goode(0, 0);
  const double theta = std::asin((kJoin + kShift) / std::sqrt(2.0));
  EXPECT_NEAR(2 * theta + std::sin(2 * theta), kPi * std::sin(kJoin), 1e-15);
  EXPECT_NEAR(std::cos(kJoin), 2 * std::sqrt(2.0) / kPi * std::cos(theta), 1e-12);
  for (double s : {1.0, -1.0}) {
    // At the join exactly: the sinusoidal part.
    const Point j = forward(qo_prj_goode_homolosine_vector, kUnit, p, 1.0, s * kJoin);
    EXPECT_EQ(j.y, s * kJoin);
    EXPECT_EQ(j.x, std::cos(kJoin));
    // Just beyond it: the Mollweide part, continuous.
    const Point b = forward(qo_prj_goode_homolosine_vector, kUnit, p, 1.0, s * (kJoin + 1e-12));
    EXPECT_NEAR(b.y, j.y, 1e-11);
    EXPECT_NEAR(b.x, j.x, 1e-11);
    // The poles, and latitudes beyond them taken as the poles.
    for (double lat : {kPi / 2, 2.0}) {
      const Point q = forward(qo_prj_goode_homolosine_vector, kUnit, p, 0.3, s * lat);
      EXPECT_NEAR(q.y, s * (std::sqrt(2.0) - kShift), 1e-15);
      EXPECT_NEAR(q.x, 0.0, 1e-16);
    }
    EXPECT_NEAR(std::sqrt(2.0) - kShift, 1.36141, 1e-5);
    // y of the join exactly comes back by the sinusoidal formulas.
    const Point g = inverse(qo_prj_goode_homolosine_vector, kUnit, p, 0.5, s * kJoin);
    EXPECT_EQ(g.y, s * kJoin);
    EXPECT_NEAR(g.x, 0.5 / std::cos(kJoin), 1e-15);
  }
}

// Snyder's Mollweide and sinusoidal examples carry over: at 35 S the whole map is the Mollweide
// map moved north by the shift, at 20 N the sinusoidal map.
TEST(GoodeHomolosine, MollweideAndSinusoidalParts) {
  const Parms p = goode(-90, 0);
  Point m = forward(qo_prj_goode_homolosine_vector, kUnit, p, -75 * kDeg, -50 * kDeg);
  const Point moll = forward(qo_prj_mollweide_vector, kUnit, meridian(-90), -75 * kDeg, -50 * kDeg);
  EXPECT_NEAR(m.x, moll.x, 1e-15);
  EXPECT_NEAR(m.y, moll.y + kShift, 1e-15);
  m = forward(qo_prj_goode_homolosine_vector, kEarth, p, -75 * kDeg, 20 * kDeg);
  const Point sinu = forward(qo_prj_sinusoidal_vector, kEarth, meridian(-90), -75 * kDeg, 20 * kDeg);
  EXPECT_NEAR(m.x, sinu.x, 1e-8);
  EXPECT_NEAR(m.y, sinu.y, 1e-8);
}

// The lobe of a longitude: x = a lc + a (dlam - lc) cos phi in the sinusoidal part, with the
// central meridian lc of the lobe the table names.
TEST(GoodeHomolosine, LobeOfEachLongitude) {
  struct Case {
    int option;
    double dlam, lat, centre;
  };
  const Case cases[] = {
      {1, -60, 0, -100},  {1, -60, -5.7, -60}, {1, -40, 10, 30},     {1, -40.001, 10, -100},
      {1, 180, 10, 30},   {1, -180, 10, -100}, {1, 180, -10, 140},   {1, -180, -10, -160},
      {1, -100, -10, -60}, {1, -100.001, -10, -160}, {1, -20, -30, 20}, {1, 80, -30, 140},
      {1, 79.999, -30, 20}, {1, 0, 0, 30},     {1, -120, 30, -100},  {1, -130, -30, -160},
      {2, -100, 10, -10}, {2, -100.001, 10, -140}, {2, 60, 10, 130}, {2, 59.999, 10, -10},
      {2, 180, 10, 130},  {2, -180, 10, -140}, {2, -60, -10, 20},    {2, -60.001, -10, -110},
      {2, 100, -10, 140}, {2, 99.999, -10, 20}, {2, 180, -10, 140},  {2, -180, -10, -110},
      {0, -170, 30, 0},   {0, 120, -30, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << " " << c.dlam << " " << c.lat);
    const Parms p = goode(25, c.option);
    const double phi = c.lat * kDeg;
    const Point q =
        forward(qo_prj_goode_homolosine_vector, kEarth, p, (25 + c.dlam) * kDeg, phi);
    const double a = kEarth.v[0];
    EXPECT_NEAR(q.x, a * c.centre * kDeg + a * (c.dlam - c.centre) * kDeg * std::cos(phi), 1e-6);
    EXPECT_NEAR(q.y, a * phi, 1e-6);
  }
  // The poles lie on the lobe's central meridian.
  const Parms p = goode(0, 1);
  EXPECT_NEAR(forward(qo_prj_goode_homolosine_vector, kUnit, p, -120 * kDeg, kPi / 2).x,
              -100 * kDeg, 1e-15);
  EXPECT_NEAR(forward(qo_prj_goode_homolosine_vector, kUnit, p, 0, kPi / 2).x, 30 * kDeg, 1e-15);
  EXPECT_NEAR(forward(qo_prj_goode_homolosine_vector, kUnit, p, 170 * kDeg, -kPi / 2).x,
              140 * kDeg, 1e-15);
}

// Every inner lobe limit, on parallels of both parts: just west and just east of it (and on it)
// come back, the two edges lie apart by the gap, and the gap between them is refused; on the
// equator the lobes touch.
TEST(GoodeHomolosine, LobeBoundariesFromBothSides) {
  const QO_PRJ_VECTOR &g = qo_prj_goode_homolosine_vector;
  for (int option : {1, 2}) {
    // On the meridian 0 the longitude difference is the limit itself, without rounding.
    const Parms p = goode(0, option);
    for (int i = 1; i < 11; i += 2) {
      const double limit = kLimits[option - 1][i];
      if (limit == 180 || limit == -180) continue;
      for (double lat : {-85.0, -60.0, -40.0, -20.0, -1e-6, 1e-6, 20.0, 40.0, 60.0, 85.0}) {
        const bool north = lat > 0;
        // Limits of the other hemisphere are not boundaries here.
        const bool here = north == (option == 1 ? i < 4 : i < 6);
        if (!here) continue;
        SCOPED_TRACE(testing::Message() << option << " " << limit << " " << lat);
        const double phi = lat * kDeg;
        const double lam = limit * kDeg;
        const double eps = 1e-9 * kDeg;
        expect_points_back(g, kEarth, p, {{lam - eps, phi}, {lam, phi}, {lam + eps, phi}});
        const Point west = forward(g, kEarth, p, lam - 1e-13, phi);
        const Point east = forward(g, kEarth, p, lam, phi);
        EXPECT_NEAR(west.y, east.y, 1e-6);
        const double gap = east.x - west.x;
        if (std::fabs(lat) < 1) {
          EXPECT_NEAR(gap, 0.0, 1e-3);  // the lobes touch at the equator
          continue;
        }
        EXPECT_GT(gap, 1000.0);
        // Both edges themselves invert onto the limit.
        for (const Point &e : {west, east}) {
          const Point b = inverse(g, kEarth, p, e.x, e.y);
          EXPECT_NEAR(qo_delta(b.x - lam), 0.0, 1e-9 * kDeg);
          EXPECT_NEAR(b.y, phi, 1e-9 * kDeg);
        }
        for (double f : {0.001, 0.25, 0.5, 0.75, 0.999}) {
          expect_refused(g, kEarth, p, west.x + f * gap, west.y);
        }
      }
    }
  }
}

// Forward then inverse over the world, on every lobe limit, both sides of it and in the
// Mollweide part, for each layout and central meridian.
TEST(GoodeHomolosine, RoundTripsOverTheWorld) {
  for (double option : {0.0, 1.0, 2.0}) {
    for (double lam0 : {0.0, -30.0, 170.0}) {
      SCOPED_TRACE(testing::Message() << option << " " << lam0);
      const Parms p = goode(lam0, option);
      expect_world_back(qo_prj_goode_homolosine_vector, kEarth, p);
      Pairs pts;
      for (double lat = -90; lat <= 90; lat += 7.5) {
        for (double dl = -180; dl <= 180; dl += 10) {
          for (double e : {-1e-7, 0.0, 1e-7}) {
            const double l = std::fmin(180.0, std::fmax(-180.0, dl + e));
            pts.push_back({(lam0 + l) * kDeg, lat * kDeg});
          }
        }
      }
      for (double lat : {-kJoin, kJoin}) {
        for (double dl = -180; dl <= 180; dl += 20) pts.push_back({(lam0 + dl) * kDeg, lat});
      }
      expect_points_back(qo_prj_goode_homolosine_vector, kEarth, p, pts);
    }
  }
}

TEST(GoodeHomolosine, EqualArea) {
  for (double option : {0.0, 1.0, 2.0}) {
    expect_equal_area(qo_prj_goode_homolosine_vector, kEarth, goode(15, option), 6371000.0);
  }
}

// Beyond |x| = a pi or |y| = a sqrt 2 the inverse refuses a point unless it is within rounding;
// between the pole and a sqrt 2 a point on the lobe's central meridian is the pole; beside the
// whole map's outline a point is refused.
TEST(GoodeHomolosine, InverseBounds) {
  const QO_PRJ_VECTOR &g = qo_prj_goode_homolosine_vector;
  for (double option : {0.0, 1.0, 2.0}) {
    SCOPED_TRACE(option);
    const Parms p = goode(0, option);
    Point b = inverse(g, kUnit, p, kPi * (1 + std::ldexp(1.0, -50)), 0.0);
    EXPECT_EQ(b.x, kPi);
    EXPECT_EQ(b.y, 0.0);
    b = inverse(g, kUnit, p, -kPi * (1 + std::ldexp(1.0, -50)), 0.0);
    EXPECT_EQ(std::fabs(b.x), kPi);
    expect_refused(g, kUnit, p, 1.001 * kPi, 0.0);
    expect_refused(g, kUnit, p, 0.0, 1.5);
    expect_refused(g, kUnit, p, 0.0, -1.42);
    expect_refused(g, kUnit, p, NAN, 0.0);
    expect_refused(g, kUnit, p, 0.0, NAN);
  }
  const Parms whole = goode(0, 0);
  EXPECT_NEAR(inverse(g, kUnit, whole, 0.0, 1.4).y, kPi / 2, 1e-15);
  EXPECT_NEAR(inverse(g, kUnit, whole, 0.0, -std::sqrt(2.0) * (1 + 1e-16)).y, -kPi / 2, 1e-15);
  EXPECT_NEAR(inverse(g, kUnit, goode(0, 1), 30 * kDeg, 1.4).x, 30 * kDeg, 1e-15);
  // Beside the whole map's outline, in both parts.
  for (double lat : {-70.0, -30.0, 15.0, 50.0, 85.0}) {
    const Point edge = forward(g, kUnit, whole, kPi, lat * kDeg);
    expect_refused(g, kUnit, whole, edge.x * 1.001, edge.y);
    expect_refused(g, kUnit, whole, -edge.x * 1.001, edge.y);
    const Point back = inverse(g, kUnit, whole, edge.x, edge.y);
    EXPECT_NEAR(std::fabs(back.x), kPi, 1e-9);
    EXPECT_NEAR(back.y, lat * kDeg, 1e-9);
  }
  // Beside the outer edges of the interrupted maps.
  const Parms lobes = goode(0, 1);
  const Point w = forward(g, kUnit, lobes, -kPi, -60 * kDeg);
  expect_refused(g, kUnit, lobes, w.x - 0.01, w.y);
  const Point e = forward(g, kUnit, lobes, kPi, 60 * kDeg);
  expect_refused(g, kUnit, lobes, e.x + 0.01, e.y);
}

// Given no constants the functions build their own, with the same results.
TEST(GoodeHomolosine, ConstantsGivenOrBuilt) {
  for (double option : {0.0, 2.0}) {
    Parms p = goode(-20, option);
    Constants k;
    ASSERT_GT(qo_prj_goode_homolosine_vector.constfunc(k.c, kEarth, p.v), 0);
    for (double lat : {-75.0, -10.0, 0.0, 55.0}) {
      for (double dl : {-150.0, -70.0, 0.0, 90.0}) {
        const double lam = (dl - 20) * kDeg, phi = lat * kDeg;
        const Point a = forward(qo_prj_goode_homolosine_vector, kEarth, p, lam, phi);
        const Point b =
            forward(qo_prj_goode_homolosine_vector, kEarth, p, lam, phi, k.ivals(), k.dvals());
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        const Point c =
            inverse(qo_prj_goode_homolosine_vector, kEarth, p, a.x, a.y, k.ivals(), k.dvals());
        const Point d = inverse(qo_prj_goode_homolosine_vector, kEarth, p, a.x, a.y);
        EXPECT_EQ(c.x, d.x);
        EXPECT_EQ(c.y, d.y);
      }
    }
  }
  // The count: every point forward, the refused ones left out by the inverse.
  expect_counts(qo_prj_goode_homolosine_vector, kUnit, goode(0, 1), 10.0);
}

using GoodeHomolosineValid = ValidMessages;

TEST_F(GoodeHomolosineValid, MissingParameters) {
  const QO_PRJ_VECTOR &g = qo_prj_goode_homolosine_vector;
  EXPECT_EQ(g.code, 43059);
  EXPECT_STREQ(g.name, "Goode_Homolosine");
  Expect(g, {}, 0,
         {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Option"}, {4, "Central_Meridian"}});
  Expect(g, {100010}, 1, {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Option"}});
  Expect(g, {100001, 100002, 100010, 100036}, 1, {});
}

}  // namespace

}  // namespace goode_homolosine_test
