// The spherical pseudocylindrical world maps: the proportions of their outlines, the equal-area
// property of those that keep areas, Loximuthal's true rhumb lines from the centre, round trips
// over the whole world, points off the map refused, and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world_test_util.h"

namespace pseudocylindrical_test {

namespace {

using namespace prjtest;

const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);

struct Case {
  const QO_PRJ_VECTOR *p;
  Parms parm;
};

std::vector<Case> all_cases() {
  return {
      {&qo_prj_craster_parabolic_vector, meridian(0)},
      {&qo_prj_eckert_i_vector, meridian(-20)},
      {&qo_prj_eckert_ii_vector, meridian(30)},
      {&qo_prj_eckert_iii_vector, meridian(0)},
      {&qo_prj_eckert_v_vector, meridian(170)},
      {&qo_prj_eckert_vi_vector, meridian(-100)},
      {&qo_prj_flat_polar_quartic_vector, meridian(12)},
      {&qo_prj_loximuthal_vector, meridian(10).set(6, 40 * kDeg)},
      {&qo_prj_loximuthal_vector, meridian(-150).set(6, -25 * kDeg)},
      {&qo_prj_loximuthal_vector, meridian(0)},
      {&qo_prj_quartic_authalic_vector, meridian(-179)},
      {&qo_prj_times_vector, meridian(0)},
      {&qo_prj_wagner_v_vector, meridian(45)},
      {&qo_prj_winkel_i_vector, meridian(0).set(3, 50.467 * kDeg)},
      {&qo_prj_winkel_ii_vector, meridian(60).set(3, 40 * kDeg)},
      {&qo_prj_winkel_i_vector, meridian(0).set(3, kPi / 2)},
  };
}

TEST(Pseudocylindrical, WorldRoundTripsAndOutline) {
  for (const Case &c : all_cases()) {
    for (const Sphere &s : {kUnit, kEarth, wgs84()}) {
      expect_world_back(*c.p, s, c.parm);
      expect_outline(*c.p, s, c.parm);
    }
  }
}

TEST(Pseudocylindrical, EqualArea) {
  for (const QO_PRJ_VECTOR *p :
       {&qo_prj_craster_parabolic_vector, &qo_prj_eckert_ii_vector, &qo_prj_eckert_vi_vector,
        &qo_prj_flat_polar_quartic_vector, &qo_prj_quartic_authalic_vector}) {
    expect_equal_area(*p, kEarth, meridian(25), 6371000.0);
  }
}

// The published proportions: each Eckert map is twice as wide as high with a pole line half the
// equator; the flat-polar quartic's pole line is a third of its equator; the quartic authalic's
// central meridian is 2 sqrt 2 R long; Craster's equator is 2 sqrt(3 pi) R and its central meridian
// sqrt(3 pi) R long.
TEST(Pseudocylindrical, Proportions) {
  struct Shape {
    const QO_PRJ_VECTOR *p;
    double width_over_height;  // NaN: not checked
    double pole_over_equator;
  };
  const double nan = std::nan("");
  for (const Shape &s : {Shape{&qo_prj_eckert_i_vector, 2, 0.5},
                         Shape{&qo_prj_eckert_ii_vector, 2, 0.5},
                         Shape{&qo_prj_eckert_iii_vector, 2, 0.5},
                         Shape{&qo_prj_eckert_v_vector, 2, 0.5},
                         Shape{&qo_prj_eckert_vi_vector, 2, 0.5},
                         Shape{&qo_prj_flat_polar_quartic_vector, nan, 1.0 / 3},
                         Shape{&qo_prj_craster_parabolic_vector, 2, 0},
                         Shape{&qo_prj_quartic_authalic_vector, kPi / std::sqrt(2.0), 0}}) {
    SCOPED_TRACE(s.p->name);
    const Point equator = forward(*s.p, kUnit, meridian(0), kPi, 0.0);
    const Point pole = forward(*s.p, kUnit, meridian(0), kPi, kPi / 2);
    EXPECT_NEAR(pole.x / equator.x, s.pole_over_equator, 1e-14);
    if (!std::isnan(s.width_over_height)) {
      EXPECT_NEAR(equator.x / pole.y, s.width_over_height, 1e-14);
    }
    EXPECT_EQ(equator.y, 0.0);
  }
  EXPECT_NEAR(forward(qo_prj_craster_parabolic_vector, kUnit, meridian(0), kPi, 0).x,
              std::sqrt(3 * kPi), 1e-14);
  EXPECT_NEAR(forward(qo_prj_quartic_authalic_vector, kUnit, meridian(0), 0, kPi / 2).y,
              std::sqrt(2.0), 1e-15);
}

// Loximuthal: the rhumb line from the centre to any point is straight, with its true azimuth and
// its true length.
TEST(Pseudocylindrical, LoximuthalRhumbLines) {
  const QO_PRJ_VECTOR &p = qo_prj_loximuthal_vector;
  const double phi1 = 40 * kDeg;
  auto psi = [](double phi) { return std::log(std::tan(kPi / 4 + phi / 2)); };
  for (double lat : {-60.0, -10.0, 20.0, 39.0, 41.0, 70.0}) {
    for (double dl : {-150.0, -30.0, 5.0, 100.0}) {
      const Point m = forward(p, kEarth, meridian(10).set(6, phi1), (10 + dl) * kDeg, lat * kDeg);
      const double alpha = std::atan2(dl * kDeg, psi(lat * kDeg) - psi(phi1));
      const double d = 6371000.0 * (lat * kDeg - phi1) / std::cos(alpha);
      EXPECT_NEAR(std::hypot(m.x, m.y), d, 1e-6) << lat << " " << dl;
      EXPECT_NEAR(std::atan2(m.x, m.y), alpha, 1e-12) << lat << " " << dl;
    }
  }
  // On the central parallel: y = 0 and x = R dlam cos phi1, and back.
  const Point c = forward(p, kEarth, meridian(10).set(6, phi1), 30 * kDeg, phi1);
  EXPECT_EQ(c.y, 0.0);
  EXPECT_NEAR(c.x, 6371000.0 * 20 * kDeg * std::cos(phi1), 1e-8);
  const Point g = inverse(p, kEarth, meridian(10).set(6, phi1), c.x, 0.0);
  EXPECT_EQ(g.y, phi1);
  EXPECT_NEAR(g.x, 30 * kDeg, 1e-15);
}

// Eckert VI applies no correction at the poles; Quartic authalic's poles invert to the central
// meridian; Times uses the mean radius on the ellipsoid, the others the semi-major axis alone.
TEST(Pseudocylindrical, PolesAndRadius) {
  EXPECT_NEAR(forward(qo_prj_eckert_vi_vector, kUnit, meridian(0), 0, kPi / 2).y,
              2 * (kPi / 2) / std::sqrt(2 + kPi), 1e-15);
  const Point qa = inverse(qo_prj_quartic_authalic_vector, kUnit, meridian(33 ), 0, -std::sqrt(2.0));
  EXPECT_EQ(qa.x, 33 * kDeg);
  EXPECT_NEAR(qa.y, -kPi / 2, 1e-15);
  const Sphere s = wgs84();
  const double r = (s.v[0] + s.v[0] * std::sqrt(1 - s.v[1])) / 2;
  const Point t = forward(qo_prj_times_vector, s, meridian(0), 0, kPi / 2);
  EXPECT_NEAR(t.y, r * (1 + std::sqrt(0.5)), 1e-8);
  for (const Case &c : all_cases()) {
    if (c.p == &qo_prj_times_vector) continue;
    const Point e = forward(*c.p, s, c.parm, 1.0, 0.7);
    const Point q = forward(*c.p, Sphere(s.v[0], 0), c.parm, 1.0, 0.7);
    EXPECT_EQ(e.x, q.x) << c.p->name;
    EXPECT_EQ(e.y, q.y) << c.p->name;
  }
}

// Times: a point off the map becomes NaN and is left out of the count; Craster, Eckert and the
// rest refuse it too but still count it.
TEST(Pseudocylindrical, RefusedPointsAndCounts) {
  double xy[3][2] = {{0.1, 0.2}, {0.0, 1.8}, {3.5, 0.0}};
  Parms parm = meridian(0);
  EXPECT_EQ(qo_prj_times_vector.inverse(kUnit, parm.v, 3, xy, nullptr, nullptr), 1);
  EXPECT_FALSE(std::isnan(xy[0][0]));
  EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1]));
  EXPECT_TRUE(std::isnan(xy[2][0]) && std::isnan(xy[2][1]));
  double xy2[2][2] = {{0.1, 0.2}, {0.0, 2.0}};
  EXPECT_EQ(qo_prj_craster_parabolic_vector.inverse(kUnit, parm.v, 2, xy2, nullptr, nullptr), 2);
  EXPECT_TRUE(std::isnan(xy2[1][0]) && std::isnan(xy2[1][1]));
  EXPECT_EQ(qo_prj_eckert_i_vector.inverse(kUnit, parm.v, 0, xy2, nullptr, nullptr), 0);
  EXPECT_EQ(qo_prj_eckert_i_vector.forward(kUnit, parm.v, -1, xy2, nullptr, nullptr), 0);
}

TEST(Pseudocylindrical, ConstantsGivenOrBuilt) {
  for (const QO_PRJ_VECTOR *p : {&qo_prj_craster_parabolic_vector,
                                 &qo_prj_flat_polar_quartic_vector, &qo_prj_times_vector}) {
    SCOPED_TRACE(p->name);
    Constants c;
    Parms parm = meridian(15);
    ASSERT_GT(p->constfunc(c.c, wgs84(), parm.v), 0);
    EXPECT_EQ(c.ivals()[0], 2);
    expect_constants_agree(*p, wgs84(), parm, c);
  }
}

using PseudocylindricalValid = ValidMessages;

TEST_F(PseudocylindricalValid, MissingParameters) {
  Expect(qo_prj_eckert_iii_vector, {}, 0,
         {{2, "False_Easting"}, {2, "False_Northing"}, {4, "Central_Meridian"}});
  Expect(qo_prj_times_vector, {100010}, 1, {{2, "False_Easting"}, {2, "False_Northing"}});
  Expect(qo_prj_loximuthal_vector, {100001, 100002}, 0,
         {{4, "Central_Meridian"}, {4, "Central_Parallel"}});
  Expect(qo_prj_winkel_ii_vector, {100001, 100002, 100010}, 0, {{4, "Standard_Parallel_1"}});
  Expect(qo_prj_winkel_i_vector, {100001, 100002, 100010, 100025}, 1, {});
}

}  // namespace

}  // namespace pseudocylindrical_test
