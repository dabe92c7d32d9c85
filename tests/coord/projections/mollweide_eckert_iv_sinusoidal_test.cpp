// Mollweide, Eckert IV and Sinusoidal: Snyder's numerical examples (Map Projections: A Working
// Manual; the figures recomputed from the closed forms to 30 digits), the equal-area property,
// the ellipsoidal sinusoidal against the meridian arc, round trips over the whole world, points
// off the map refused, and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "world_test_util.h"

namespace mollweide_eckert_iv_sinusoidal_test {

namespace {

using namespace prjtest;

const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);

// R = 1, central meridian 90 W, the point 35 S 75 W (Mollweide) and 50 S 75 W (Eckert IV).
TEST(MollweideEckertIv, SnyderExamples) {
  Point m = forward(qo_prj_mollweide_vector, kUnit, meridian(-90), -75 * kDeg, -35 * kDeg);
  EXPECT_NEAR(m.x, 0.208271324690463697, 1e-15);
  EXPECT_NEAR(m.y, -0.662140461851154418, 1e-15);
  Point g = inverse(qo_prj_mollweide_vector, kUnit, meridian(-90), m.x, m.y);
  EXPECT_NEAR(g.x, -75 * kDeg, 1e-14);
  EXPECT_NEAR(g.y, -35 * kDeg, 1e-14);
  m = forward(qo_prj_eckert_iv_vector, kUnit, meridian(-90), -75 * kDeg, -50 * kDeg);
  EXPECT_NEAR(m.x, 0.187526993108103704, 1e-15);
  EXPECT_NEAR(m.y, -0.951920977236804245, 1e-15);
  g = inverse(qo_prj_eckert_iv_vector, kUnit, meridian(-90), m.x, m.y);
  EXPECT_NEAR(g.x, -75 * kDeg, 1e-14);
  EXPECT_NEAR(g.y, -50 * kDeg, 1e-14);
}

// Clarke 1866, central meridian 90 W, the point 50 S 75 W: x = 1 075 471.5 m, y = -5 540 628.0 m.
TEST(Sinusoidal, SnyderEllipsoidExample) {
  const Sphere clarke(6378206.4, 0.00676866);
  const Point m = forward(qo_prj_sinusoidal_vector, clarke, meridian(-90), -75 * kDeg, -50 * kDeg);
  EXPECT_NEAR(m.x, 1075471.538202967, 1e-6);
  EXPECT_NEAR(m.y, -5540628.022209275, 1e-6);
  const Point g = inverse(qo_prj_sinusoidal_vector, clarke, meridian(-90), m.x, m.y);
  EXPECT_NEAR(g.x, -75 * kDeg, 1e-14);
  EXPECT_NEAR(g.y, -50 * kDeg, 1e-14);
  // y is the meridian arc from the equator, on any latitude.
  for (double lat : {-90.0, -33.0, 1.0, 45.0, 89.0}) {
    const Point p = forward(qo_prj_sinusoidal_vector, wgs84(), meridian(0), 0, lat * kDeg);
    EXPECT_NEAR(p.y, meridian_arc(wgs84().v[0], wgs84().v[1], lat * kDeg), 1e-6) << lat;
  }
  // On the sphere no constants are built, and given ones are not read.
  Constants c;
  Parms parm = meridian(0);
  EXPECT_EQ(qo_prj_sinusoidal_vector.constfunc(c.c, kEarth, parm.v), 0);
  EXPECT_EQ(c.dvals(), nullptr);
  const double junk[19] = {};
  const Point s = forward(qo_prj_sinusoidal_vector, kEarth, parm, 1.0, 0.5, nullptr, junk);
  EXPECT_NEAR(s.x, 6371000.0 * std::cos(0.5), 1e-8);
  EXPECT_EQ(s.y, 6371000.0 * 0.5);
  ASSERT_EQ(qo_prj_sinusoidal_vector.constfunc(c.c, wgs84(), parm.v), 19);
  EXPECT_EQ(c.ivals()[1], 19);
  EXPECT_DOUBLE_EQ(c.dvals()[0], qo_rect_r(wgs84().v[0], wgs84().v[1]));
}

TEST(MollweideEckertIvSinusoidal, EqualAreaAndShape) {
  expect_equal_area(qo_prj_mollweide_vector, kEarth, meridian(-40), 6371000.0);
  expect_equal_area(qo_prj_eckert_iv_vector, kEarth, meridian(100), 6371000.0);
  expect_equal_area(qo_prj_sinusoidal_vector, kEarth, meridian(0), 6371000.0);
  // Mollweide: an ellipse 2 sqrt 2 R by sqrt 2 R; Eckert IV: twice as wide as high, pole line
  // half the equator.
  Point e = forward(qo_prj_mollweide_vector, kUnit, meridian(0), kPi, 0);
  EXPECT_NEAR(e.x, 2 * std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(forward(qo_prj_mollweide_vector, kUnit, meridian(0), 0, kPi / 2).y, std::sqrt(2.0),
              1e-15);
  e = forward(qo_prj_eckert_iv_vector, kUnit, meridian(0), kPi, 0);
  const Point p = forward(qo_prj_eckert_iv_vector, kUnit, meridian(0), kPi, -kPi / 2);
  EXPECT_NEAR(e.x / -p.y, 2.0, 1e-14);
  EXPECT_NEAR(p.x / e.x, 0.5, 1e-14);
  EXPECT_NEAR(e.x, 4 * kPi / std::sqrt(kPi * (4 + kPi)), 1e-15);
}

TEST(MollweideEckertIvSinusoidal, WorldRoundTripsAndOutline) {
  for (const QO_PRJ_VECTOR *p :
       {&qo_prj_mollweide_vector, &qo_prj_eckert_iv_vector, &qo_prj_sinusoidal_vector}) {
    for (const Sphere &s : {kUnit, kEarth, wgs84()}) {
      for (const Parms &parm : {meridian(0), meridian(-75), meridian(180)}) {
        expect_world_back(*p, s, parm);
        expect_outline(*p, s, parm);
      }
    }
  }
}

// Pointed poles: a pole inverts to the central meridian; a point beside it is off the map.
TEST(MollweideEckertIvSinusoidal, PointedPoles) {
  for (const QO_PRJ_VECTOR *p : {&qo_prj_mollweide_vector, &qo_prj_sinusoidal_vector}) {
    for (const Sphere &s : {kEarth, wgs84()}) {
      const Point pole = forward(*p, s, meridian(20), 1.0, kPi / 2);
      EXPECT_NEAR(pole.x, 0.0, 1e-6);
      const Point g = inverse(*p, s, meridian(20), 0.0, pole.y);
      EXPECT_EQ(g.x, 20 * kDeg);
      EXPECT_EQ(g.y, kPi / 2);
      expect_refused(*p, s, meridian(20), 1000.0, pole.y);
    }
  }
}

TEST(MollweideEckertIvSinusoidal, ConstantsGivenOrBuilt) {
  for (const QO_PRJ_VECTOR *p : {&qo_prj_mollweide_vector, &qo_prj_sinusoidal_vector}) {
    SCOPED_TRACE(p->name);
    Constants c;
    Parms parm = meridian(-15);
    ASSERT_GT(p->constfunc(c.c, wgs84(), parm.v), 0);
    expect_constants_agree(*p, wgs84(), parm, c);
  }
}

using MollweideValid = ValidMessages;

TEST_F(MollweideValid, MissingParameters) {
  for (const QO_PRJ_VECTOR *p :
       {&qo_prj_mollweide_vector, &qo_prj_eckert_iv_vector, &qo_prj_sinusoidal_vector}) {
    Expect(*p, {}, 0, {{2, "False_Easting"}, {2, "False_Northing"}, {4, "Central_Meridian"}});
    Expect(*p, {100010}, 1, {{2, "False_Easting"}, {2, "False_Northing"}});
  }
}

}  // namespace

}  // namespace mollweide_eckert_iv_sinusoidal_test
