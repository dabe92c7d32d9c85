// The polynomial world maps and Robinson: Equal Earth's equal-area property on the sphere and
// the ellipsoid, the pole lines, Robinson's published table reproduced at its nodes, round trips
// over the whole world, points off the map refused, and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "world_test_util.h"

namespace polynomial_robinson_test {

namespace {

using namespace prjtest;

const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);

const QO_PRJ_VECTOR *const kAll[] = {&qo_prj_equal_earth_vector,      &qo_prj_natural_earth_vector,
                                     &qo_prj_natural_earth_ii_vector, &qo_prj_patterson_vector,
                                     &qo_prj_robinson_vector,         &qo_prj_robinson_mervant_vector};

TEST(PolynomialRobinson, WorldRoundTripsAndOutline) {
  for (const QO_PRJ_VECTOR *p : kAll) {
    for (const Sphere &s : {kUnit, kEarth, wgs84()}) {
      for (const Parms &parm : {meridian(0), meridian(-120), meridian(180)}) {
        expect_world_back(*p, s, parm);
        expect_outline(*p, s, parm);
      }
    }
  }
}

// Equal Earth keeps areas: on the sphere of radius a, and on the ellipsoid as the authalic sphere
// of the authalic latitude (areas of the ellipsoid: dA = a^2 (1 - e2) cos phi / w^4 dlam dphi).
TEST(EqualEarth, EqualAreaAndPoleLine) {
  expect_equal_area(qo_prj_equal_earth_vector, kEarth, meridian(30), 6371000.0);
  const Sphere s = wgs84();
  const double a = s.v[0], e2 = s.v[1], h = 1e-6;
  for (double lat : {-75.0, -20.0, 10.0, 45.0, 80.0}) {
    const double phi = lat * kDeg, lam = 0.4;
    const Point e = forward(qo_prj_equal_earth_vector, s, meridian(0), lam + h, phi);
    const Point w = forward(qo_prj_equal_earth_vector, s, meridian(0), lam - h, phi);
    const Point n = forward(qo_prj_equal_earth_vector, s, meridian(0), lam, phi + h);
    const Point so = forward(qo_prj_equal_earth_vector, s, meridian(0), lam, phi - h);
    const double det = ((e.x - w.x) * (n.y - so.y) - (e.y - w.y) * (n.x - so.x)) / (4 * h * h);
    const double w2 = 1 - e2 * std::sin(phi) * std::sin(phi);
    EXPECT_NEAR(det / (a * a * (1 - e2) * std::cos(phi) / (w2 * w2)), 1.0, 1e-6) << lat;
  }
  // The pole line: theta = pi/3, y = R D(pi/3), half-length R pi 0.5 / (M E(pi/3)).
  const double t = kPi / 3, t2 = t * t, t6 = t2 * t2 * t2;
  const Point pole = forward(qo_prj_equal_earth_vector, kUnit, meridian(0), kPi, kPi / 2);
  EXPECT_NEAR(pole.y, t * (1.340264 - 0.081106 * t2 + t6 * (0.000893 + 0.003796 * t2)), 1e-15);
  EXPECT_NEAR(pole.x,
              kPi * 0.5 / (std::sqrt(3.0) / 2 *
                           (1.340264 - 3 * 0.081106 * t2 + t6 * (7 * 0.000893 + 9 * 0.003796 * t2))),
              1e-15);
  // The equator: x = R dlam / (M A1); its inverse without iterating.
  const Point eq = forward(qo_prj_equal_earth_vector, kUnit, meridian(0), 1.0, 0.0);
  EXPECT_NEAR(eq.x, 1.0 / (std::sqrt(3.0) / 2 * 1.340264), 1e-15);
  EXPECT_EQ(inverse(qo_prj_equal_earth_vector, kUnit, meridian(0), eq.x, 0.0).y, 0.0);
}

// Robinson's table: at every tabulated latitude the forward gives the tabulated parallel length
// and distance from the equator, scaled by 0.8487 R and 0.8487 R 0.5072 pi (R authalic).
TEST(Robinson, TableReproducedAtItsNodes) {
  const double x_col[] = {1.0,    0.9986, 0.9954, 0.99,   0.9822, 0.973,  0.96,
                          0.9427, 0.9216, 0.8962, 0.8679, 0.835,  0.7986, 0.7597,
                          0.7186, 0.6732, 0.6213, 0.5722, 0.5322};
  const double mervant_x[] = {0.9858, 0.9844, 0.9813, 0.9759, 0.9682, 0.9591, 0.9463,
                              0.9293, 0.9085, 0.8835, 0.8556, 0.8231, 0.7872, 0.7489,
                              0.7084, 0.6636, 0.6125, 0.5641, 0.5246};
  const double y_col[] = {0.0,    0.062,  0.124,  0.186,  0.248,  0.31,   0.372,
                          0.434,  0.4958, 0.5571, 0.6176, 0.6769, 0.7346, 0.7903,
                          0.8435, 0.8936, 0.9394, 0.9761, 1.0};
  const Sphere s = wgs84();
  const double rq = qo_auth_r(s.v[0], s.v[1]);
  const double xs = 0.8487 * rq, ys = 0.8487 * rq * 0.5072 * kPi;
  for (int i = 0; i < 19; ++i) {
    SCOPED_TRACE(i * 5);
    const double phi = i == 17 ? 1.48352986419518 : i * 5 * kDeg;
    for (double sign : {1.0, -1.0}) {
      const Point p = forward(qo_prj_robinson_vector, s, meridian(-10), 170 * kDeg, sign * phi);
      EXPECT_NEAR(p.x / (xs * kPi), x_col[i], 1e-12);
      EXPECT_NEAR(p.y / ys, sign * y_col[i], 1e-12);
      const Point g = inverse(qo_prj_robinson_vector, s, meridian(-10), p.x, p.y);
      EXPECT_NEAR(g.x, 170 * kDeg, 1e-12);
      EXPECT_NEAR(g.y, sign * phi, 1e-12);
      const Point m =
          forward(qo_prj_robinson_mervant_vector, s, meridian(0), -kPi / 2, sign * phi);
      EXPECT_NEAR(m.x / (s.v[0] * -kPi / 2), mervant_x[i], 1e-12);
      EXPECT_NEAR(m.y / (s.v[0] * kPi / 2), sign * y_col[i], 1e-12);
    }
  }
  // Between the nodes the quadratic through three rows: at 2.5 degrees, from the rows -5, 0, 5.
  const Point h = forward(qo_prj_robinson_vector, kUnit, meridian(0), 1.0, 2.5 * kDeg);
  EXPECT_NEAR(h.x / 0.8487, -0.125 * 0.9986 + 0.75 * 1.0 + 0.375 * 0.9986, 1e-12);
  EXPECT_NEAR(h.y / (0.8487 * 0.5072 * kPi), -0.125 * -0.062 + 0.75 * 0.0 + 0.375 * 0.062, 1e-12);
}

// The inverse of the equator and of the pole lines, Natural Earth II's limit of the latitude, and
// Patterson's longitude, which depends on x alone.
TEST(PolynomialRobinson, InverseEdges) {
  EXPECT_NEAR(inverse(qo_prj_robinson_vector, kUnit, meridian(0), 0.3, 0.0).y, 0.0, 3e-15);
  const double ys = 0.8487 * 0.5072 * kPi;
  EXPECT_NEAR(inverse(qo_prj_robinson_vector, kUnit, meridian(0), 0.1, -ys).y, -kPi / 2, 3e-14);
  expect_refused(qo_prj_robinson_vector, kUnit, meridian(0), 0.1, ys * 1.01);
  for (const QO_PRJ_VECTOR *p : {&qo_prj_natural_earth_vector, &qo_prj_natural_earth_ii_vector,
                                 &qo_prj_patterson_vector}) {
    const Point top = forward(*p, kUnit, meridian(0), 0.2, kPi / 2);
    const Point g = inverse(*p, kUnit, meridian(0), top.x, top.y);
    EXPECT_LE(std::fabs(g.y), kPi / 2) << p->name;
    EXPECT_NEAR(g.y, kPi / 2, 1e-12) << p->name;
    EXPECT_NEAR(g.x, 0.2, 1e-12) << p->name;
    expect_refused(*p, kUnit, meridian(0), 0.0, top.y * 1.001);
  }
  for (double lat : {-80.0, 0.0, 33.0}) {
    const Point p = forward(qo_prj_patterson_vector, kUnit, meridian(5), 50 * kDeg, lat * kDeg);
    EXPECT_NEAR(p.x, 45 * kDeg, 1e-15);
  }
}

TEST(PolynomialRobinson, ConstantsGivenOrBuilt) {
  for (const QO_PRJ_VECTOR *p : {&qo_prj_equal_earth_vector, &qo_prj_robinson_vector}) {
    SCOPED_TRACE(p->name);
    Constants c;
    Parms parm = meridian(-15);
    ASSERT_GT(p->constfunc(c.c, wgs84(), parm.v), 0);
    expect_constants_agree(*p, wgs84(), parm, c);
  }
  Constants c;
  Parms parm = meridian(0);
  EXPECT_EQ(qo_prj_equal_earth_vector.constfunc(c.c, kEarth, parm.v), 0);
  EXPECT_EQ(c.dvals(), nullptr);
  // Robinson scales with the authalic radius, its MERVANT variant with a.
  const Sphere s = wgs84();
  EXPECT_NEAR(forward(qo_prj_robinson_vector, s, parm, 1.0, 0.0).x,
              0.8487 * qo_auth_r(s.v[0], s.v[1]), 1e-8);
  EXPECT_NEAR(forward(qo_prj_robinson_mervant_vector, s, parm, 1.0, 0.0).x, 0.9858 * s.v[0],
              1e-8);
}

using PolynomialValid = ValidMessages;

TEST_F(PolynomialValid, MissingParameters) {
  for (const QO_PRJ_VECTOR *p : kAll) {
    Expect(*p, {}, 0, {{2, "False_Easting"}, {2, "False_Northing"}, {4, "Central_Meridian"}});
    Expect(*p, {100010, 100001, 100002}, 1, {});
  }
}

}  // namespace

}  // namespace polynomial_robinson_test
