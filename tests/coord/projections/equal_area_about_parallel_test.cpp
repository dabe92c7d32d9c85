// The equal-area world maps about a central parallel (Hammer, Eckert-Greifendorff, quartic
// authalic, Wagner IV and VII): areas kept on the sphere and on the ellipsoid for any latitude of
// origin, the reduction to the normal aspect, round trips over the whole world, points off the
// map refused, and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "world_test_util.h"

namespace equal_area_about_parallel_test {

namespace {

using namespace prjtest;

const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);

const QO_PRJ_VECTOR *const kAll[] = {
    &qo_prj_hammer_ellipsoidal_vector, &qo_prj_eckert_greifendorff_vector,
    &qo_prj_quartic_authalic_ellipsoidal_vector, &qo_prj_wagner_iv_vector,
    &qo_prj_wagner_vii_vector};

Parms centred(double lam0_deg, double phi0) {
  return meridian(lam0_deg).set(6, phi0);
}

// The area element of the ellipsoid: a^2 (1 - e2) cos phi / w^4.
void expect_ellipsoid_equal_area(const QO_PRJ_VECTOR &p, const Parms &parm) {
  const Sphere s = wgs84();
  const double a = s.v[0], e2 = s.v[1], h = 1e-6;
  for (double lat : {-70.0, -25.0, 5.0, 40.0, 75.0}) {
    for (double dl : {-120.0, -10.0, 60.0}) {
      const double phi = lat * kDeg, lam = parm.v[2] + dl * kDeg;
      const Point e = forward(p, s, parm, lam + h, phi);
      const Point w = forward(p, s, parm, lam - h, phi);
      const Point n = forward(p, s, parm, lam, phi + h);
      const Point so = forward(p, s, parm, lam, phi - h);
      const double det = ((e.x - w.x) * (n.y - so.y) - (e.y - w.y) * (n.x - so.x)) / (4 * h * h);
      const double w2 = 1 - e2 * std::sin(phi) * std::sin(phi);
      EXPECT_NEAR(det / (a * a * (1 - e2) * std::cos(phi) / (w2 * w2)), 1.0, 1e-6)
          << p.name << " " << lat << " " << dl;
    }
  }
}

TEST(EqualAreaAboutParallel, AreasKept) {
  for (const QO_PRJ_VECTOR *p : kAll) {
    for (double phi0 : {0.0, 40 * kDeg, -65 * kDeg, kPi / 2}) {
      expect_equal_area(*p, kEarth, centred(20, phi0), 6371000.0);
      expect_ellipsoid_equal_area(*p, centred(-30, phi0));
    }
  }
}

// A grid over the world, less the points within 0.01 degree of the turned poles (the poles of
// the map, 90 degrees from the centre along the central meridian), whose latitude the map's
// coordinates resolve to about 4e-8 only.
Pairs turned_world(double lam0, double phi0) {
  Pairs pts;
  for (double lat = -90; lat <= 90; lat += 7.5) {
    for (double dl : {-180.0, -179.999, -135.0, -60.0, -1e-6, 0.0, 45.0, 120.0, 179.999, 180.0}) {
      const double phi = lat * kDeg, lam = dl * kDeg;
      // Sine of the angular distance from the centre along the central meridian's plane.
      const double up = std::cos(phi0) * std::sin(phi) - std::sin(phi0) * std::cos(phi) * std::cos(lam);
      if (std::fabs(up) > std::cos(0.01 * kDeg)) continue;
      pts.push_back({lam0 + lam, phi});
    }
  }
  return pts;
}

TEST(EqualAreaAboutParallel, WorldRoundTrips) {
  for (const QO_PRJ_VECTOR *p : kAll) {
    for (const Sphere &s : {kEarth, wgs84()}) {
      expect_world_back(*p, s, centred(100, 0.0));
      for (double phi0 : {1e-16, 40 * kDeg, -65 * kDeg, kPi / 2, -kPi / 2}) {
        expect_points_back(*p, s, centred(100, phi0), turned_world(100 * kDeg, phi0));
      }
      expect_outline(*p, s, centred(-180, 0.0));
    }
  }
}

// With the origin on the equator the ellipsoidal maps are the spherical ones on the authalic
// sphere of authalic latitudes, x stretched and y shrunk by k = a / Rq.
TEST(EqualAreaAboutParallel, NormalAspectOnTheEllipsoid) {
  const Sphere s = wgs84();
  const double rq = qo_auth_r(s.v[0], s.v[1]);
  const double k = s.v[0] / rq;
  for (const QO_PRJ_VECTOR *p : kAll) {
    SCOPED_TRACE(p->name);
    Constants c;
    Parms parm = centred(0, 0.0);
    ASSERT_EQ(p->constfunc(c.c, s, parm.v), 22);
    EXPECT_DOUBLE_EQ(c.dvals()[0], rq);
    EXPECT_DOUBLE_EQ(c.dvals()[3], k);
    const double beta = qo_phi_to_beta(s.v[1], 50 * kDeg);
    const Point e = forward(*p, s, parm, 1.2, 50 * kDeg);
    const Point u = forward(*p, kUnit, parm, 1.2, beta);
    EXPECT_NEAR(e.x, rq * k * u.x, 1e-7);
    EXPECT_NEAR(e.y, rq * u.y / k, 1e-7);
    // At a polar origin k is 1.
    Parms polar = centred(0, kPi / 2 - 1e-16);
    ASSERT_EQ(p->constfunc(c.c, s, polar.v), 22);
    EXPECT_EQ(c.dvals()[3], 1.0);
    ASSERT_EQ(p->constfunc(c.c, kEarth, parm.v), 2);
    EXPECT_EQ(c.dvals()[0], 1.0);
    EXPECT_EQ(c.dvals()[1], 0.0);
  }
}

// Known points: the centre maps to (0, 0), and Hammer on the sphere about the equator is
// Hammer_Aitoff; on the x axis x = 2 sqrt 2 R is the edge meridian.
TEST(EqualAreaAboutParallel, KnownPoints) {
  for (const QO_PRJ_VECTOR *p : kAll) {
    const Point c = forward(*p, wgs84(), centred(10, 35 * kDeg), 10 * kDeg, 35 * kDeg);
    EXPECT_NEAR(c.x, 0.0, 1e-8) << p->name;
    EXPECT_NEAR(c.y, 0.0, 1e-8) << p->name;
    const Point g = inverse(*p, wgs84(), centred(10, 35 * kDeg), 0.0, 0.0);
    EXPECT_NEAR(g.x, 10 * kDeg, 1e-15) << p->name;
    EXPECT_NEAR(g.y, 35 * kDeg, 1e-12) << p->name;
  }
  for (double lat : {-60.0, 0.0, 25.0}) {
    const Point a = forward(qo_prj_hammer_ellipsoidal_vector, kEarth, centred(5, 0), 1.0,
                            lat * kDeg);
    const Point b = forward(qo_prj_hammer_aitoff_vector, kEarth, meridian(5), 1.0, lat * kDeg);
    EXPECT_NEAR(a.x, b.x, 1e-8);
    EXPECT_NEAR(a.y, b.y, 1e-8);
  }
  const Point edge = inverse(qo_prj_hammer_ellipsoidal_vector, kUnit, centred(0, 0),
                             2 * std::sqrt(2.0), 0.0);
  EXPECT_NEAR(edge.x, kPi, 1e-15);
  // Wagner IV's pole line at Cy sin(pi/3 + 1 ulp); Wagner IV and VII twice as wide as high.
  const Point w4 = forward(qo_prj_wagner_iv_vector, kUnit, centred(0, 0), kPi, kPi / 2);
  EXPECT_NEAR(w4.y, 1.5654814159993375 * std::sin(1.0471975511965979), 1e-15);
  for (const QO_PRJ_VECTOR *p : {&qo_prj_wagner_iv_vector, &qo_prj_wagner_vii_vector}) {
    const Point e = forward(*p, kUnit, centred(0, 0), kPi, 0);
    const double top = forward(*p, kUnit, centred(0, 0), 0, kPi / 2).y;
    EXPECT_NEAR(e.x / top, 2.0, 1e-12) << p->name;
  }
}

TEST(EqualAreaAboutParallel, ConstantsGivenOrBuilt) {
  for (const QO_PRJ_VECTOR *p : kAll) {
    SCOPED_TRACE(p->name);
    for (const Sphere &s : {kEarth, wgs84()}) {
      Constants c;
      Parms parm = centred(-15, 52 * kDeg);
      ASSERT_GT(p->constfunc(c.c, s, parm.v), 0);
      const Point a = forward(*p, s, parm, 1.0, -0.6, c.ivals(), c.dvals());
      const Point b = forward(*p, s, parm, 1.0, -0.6);
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, b.y);
      const Point ga = inverse(*p, s, parm, a.x, a.y, c.ivals(), c.dvals());
      const Point gb = inverse(*p, s, parm, a.x, a.y);
      EXPECT_EQ(ga.x, gb.x);
      EXPECT_EQ(ga.y, gb.y);
    }
  }
}

using EqualAreaAboutParallelValid = ValidMessages;

TEST_F(EqualAreaAboutParallelValid, MissingParameters) {
  for (const QO_PRJ_VECTOR *p : kAll) {
    Expect(*p, {}, 0,
           {{2, "False_Easting"},
            {2, "False_Northing"},
            {4, "Central_Meridian"},
            {2, "Latitude_Of_Origin"}});
    Expect(*p, {100010}, 1,
           {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Latitude_Of_Origin"}});
  }
}

}  // namespace

}  // namespace equal_area_about_parallel_test
