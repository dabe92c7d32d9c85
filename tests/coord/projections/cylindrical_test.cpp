// The normal-aspect cylindrical projections: cylindrical equal-area and Behrmann against the
// closed forms of q and the EASE-Grid 2.0 global extent, the equidistant cylindrical of the
// ellipsoid against EPSG Guidance Note 7-2, the simple cylindrical projections against their
// formulas, the aspect-adaptive and perspective cylindrical projections, round trips over the
// whole domain with its poles and the antimeridian, and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "coord/projections/qo_prj_cylindrical.h"
#include "prj_test_util.h"

namespace cylindrical_test {

namespace {

using namespace prjtest;

// q of the authalic latitude, written out: (1 - e2) (sin / (1 - e2 sin^2) - ln((1 - e sin) /
// (1 + e sin)) / 2e).
double q_of(double e2, double phi) {
  const double e = std::sqrt(e2), t = std::sin(phi);
  return (1 - e2) * (t / (1 - e2 * t * t) - std::log((1 - e * t) / (1 + e * t)) / (2 * e));
}

// A grid from pole to pole and across the antimeridian (up to max_lat) goes there and back.
void expect_world_round_trip(const QO_PRJ_VECTOR &p, const double *sphere, const Parms &parm,
                             double max_lat = 90) {
  Pairs pts;
  for (double lat = -max_lat; lat <= max_lat; lat += max_lat / 6) {
    for (double dl : {-180.0, -179.999, -135.0, -60.0, 0.0, 45.0, 120.0, 179.999, 180.0}) {
      pts.push_back({parm.v[2] + dl * kDeg, lat * kDeg});
    }
  }
  expect_points_back(p, sphere, parm, pts, true);
}

Parms cm(double lam0_deg) {
  return Parms().set(2, lam0_deg * kDeg);
}
Parms cm_sp(double lam0_deg, double phi1_deg) {
  return Parms().set(2, lam0_deg * kDeg).set(3, phi1_deg * kDeg);
}

const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);

// ---- Cylindrical equal-area ----

TEST(CylindricalEqualArea, RecordAndShortName) {
  EXPECT_EQ(&qo_prj_cylindrical_eqarea_vector, &qo_prj_cylindrical_equal_area_vector);
  EXPECT_EQ(qo_prj_cylindrical_eqarea_vector.code, 43034);
  EXPECT_STREQ(qo_prj_cylindrical_eqarea_vector.name, "Cylindrical_Equal_Area");
}

TEST(CylindricalEqualArea, SphereClosedForms) {
  const QO_PRJ_VECTOR &p = qo_prj_cylindrical_eqarea_vector;
  const double a = 6371000.0;
  Point f = forward(p, kEarth, cm_sp(0, 0), 1.0, 0.5);
  EXPECT_NEAR(f.x, a, 1e-8);
  EXPECT_NEAR(f.y, a * std::sin(0.5), 1e-8);
  EXPECT_NEAR(forward(p, kEarth, cm_sp(0, 0), 0.0, kPi / 2).y, a, 1e-8);
  EXPECT_EQ(inverse(p, kEarth, cm_sp(0, 0), 0.0, a).y, kPi / 2);
  EXPECT_EQ(inverse(p, kEarth, cm_sp(0, 0), 0.0, -a).y, -kPi / 2);
  // True to scale on 45 degrees: x shrinks and y grows by cos 45.
  f = forward(p, kEarth, cm_sp(0, 45), 1.0, 0.5);
  EXPECT_NEAR(f.x, a * std::cos(kPi / 4), 1e-8);
  EXPECT_NEAR(f.y, a * std::sin(0.5) / std::cos(kPi / 4), 1e-8);
}

// WGS 84 with the standard parallel at 30N (EASE-Grid 2.0 global): the map is
// 2 x 17 367 530.45 m wide; x = a k dlam and y = a q / 2k, k = cos phi1 / w(phi1).
TEST(CylindricalEqualArea, EllipsoidAgainstClosedForms) {
  const QO_PRJ_VECTOR &p = qo_prj_cylindrical_eqarea_vector;
  const Sphere s = wgs84();
  const double a = s.v[0], e2 = s.v[1];
  const double k = std::cos(30 * kDeg) / std::sqrt(1 - e2 / 4);
  EXPECT_NEAR(forward(p, s, cm_sp(0, 30), kPi, 0.0).x, 17367530.45, 0.005);
  for (double lat : {-90.0, -50.0, 5.0, 30.0, 72.5, 90.0}) {
    const Point f = forward(p, s, cm_sp(0, 30), 5 * kDeg, lat * kDeg);
    EXPECT_NEAR(f.x, a * k * 5 * kDeg, 1e-7) << lat;
    EXPECT_NEAR(f.y, a * q_of(e2, lat * kDeg) / (2 * k), 1e-7) << lat;
  }
  // The pole lies at y = dvals[1] and comes back exactly; beyond it is clamped to the pole.
  Constants c;
  Parms parm = cm_sp(0, 30);
  ASSERT_EQ(p.constfunc(c.c, s, parm.v), 20);
  const double top = c.dvals()[1];
  EXPECT_EQ(inverse(p, s, parm, 0.0, top).y, kPi / 2);
  EXPECT_EQ(inverse(p, s, parm, 0.0, 1.5 * top).y, kPi / 2);
  EXPECT_EQ(inverse(p, s, parm, 0.0, -1.5 * top).y, -kPi / 2);
  EXPECT_EQ(inverse(p, kEarth, parm, 0.0, 1.5 * 6371000.0 / std::cos(kPi / 6)).y, kPi / 2);
  EXPECT_EQ(inverse(p, s, parm, 0.0, 1e-300).y, 0.0);
}

TEST(CylindricalEqualArea, StandardParallelAtAPole) {
  const QO_PRJ_VECTOR &p = qo_prj_cylindrical_eqarea_vector;
  for (double phi1 : {kPi / 2 - std::ldexp(1.0, -50), -kPi / 2, kPi / 2}) {
    Parms parm = Parms().set(3, phi1);
    Constants c;
    EXPECT_EQ(p.constfunc(c.c, wgs84(), parm.v), -1);
    EXPECT_EQ(c.dvals(), nullptr);
    double xy[1][2] = {{0.5, 0.5}};
    EXPECT_EQ(p.forward(wgs84(), parm.v, 1, xy, nullptr, nullptr), 0);
    EXPECT_EQ(p.inverse(kEarth, parm.v, 1, xy, nullptr, nullptr), 0);
    EXPECT_EQ(xy[0][0], 0.5);
    EXPECT_EQ(xy[0][1], 0.5);
  }
  expect_world_round_trip(p, wgs84(), cm_sp(20, 89.9));
}

TEST(Behrmann, SphereAndEllipsoid) {
  const QO_PRJ_VECTOR &p = qo_prj_behrmann_vector;
  const double a = 6371000.0;
  Point f = forward(p, kEarth, cm(10), 11 * kDeg, kPi / 2);
  EXPECT_NEAR(f.x, a * 0.8660254037844386 * kDeg, 1e-8);
  EXPECT_NEAR(f.y, a / 0.8660254037844386, 1e-8);

  // On the ellipsoid it is the cylindrical equal-area projection on 30 degrees.
  const Sphere s = wgs84();
  for (double lat : {-90.0, -45.0, 0.0, 12.0, 60.0, 90.0}) {
    const Point b = forward(p, s, cm(0), 70 * kDeg, lat * kDeg);
    const Point c =
        forward(qo_prj_cylindrical_eqarea_vector, s, cm_sp(0, 30), 70 * kDeg, lat * kDeg);
    EXPECT_NEAR(b.x, c.x, 1e-7);
    EXPECT_NEAR(b.y, c.y, 1e-7);
  }
  // The pole inverts to exactly pi/2; three times beyond it the latitude is NaN, still counted.
  const double top = forward(p, s, cm(0), 0.0, kPi / 2).y;
  EXPECT_EQ(inverse(p, s, cm(0), 0.0, top).y, kPi / 2);
  EXPECT_EQ(inverse(p, s, cm(0), 0.0, -top).y, -kPi / 2);
  const Point far = inverse(p, s, cm(0), 1000.0, 3 * top);
  EXPECT_TRUE(std::isnan(far.y));
  EXPECT_FALSE(std::isnan(far.x));
  expect_world_round_trip(p, s, cm(-30));
  expect_world_round_trip(p, kEarth, cm(150));
}

// ---- Simple cylindrical projections ----

TEST(SimpleCylindrical, PlateCarreeAndEquidistant) {
  Point f = forward(qo_prj_plate_carree_vector, kUnit, cm(0), 1.0, 0.5);
  EXPECT_EQ(f.x, 1.0);
  EXPECT_EQ(f.y, 0.5);
  Point g = inverse(qo_prj_plate_carree_vector, kUnit, cm(0), 1.0, 0.5);
  EXPECT_EQ(g.x, 1.0);
  EXPECT_EQ(g.y, 0.5);
  // Standard parallel 60: x halves, y stays.
  f = forward(qo_prj_equidistant_cylindrical_vector, kUnit, cm_sp(0, 60), 1.0, 0.5);
  EXPECT_NEAR(f.x, 0.5, 1e-15);
  EXPECT_EQ(f.y, 0.5);
  // Longitudes fold around the central meridian.
  f = forward(qo_prj_plate_carree_vector, kUnit, cm(100), 100 * kDeg + 3 * kPi, 0.0);
  EXPECT_NEAR(std::fabs(f.x), kPi, 1e-12);
  g = inverse(qo_prj_plate_carree_vector, kUnit, cm(100), 3.5, 0.0);
  EXPECT_LE(std::fabs(g.x), kPi);
}

// EPSG Guidance Note 7-2, Equidistant Cylindrical (EPSG 1028), WGS 84 / World Equidistant
// Cylindrical: 55N 10E gives E 1 113 194.91 m, N 6 097 230.31 m.
TEST(SimpleCylindrical, EquidistantEllipsoidalWorkedExample) {
  const QO_PRJ_VECTOR &p = qo_prj_equidistant_cylindrical_ellipsoidal_vector;
  const Sphere s = wgs84();
  const Point f = forward(p, s, cm_sp(0, 0), 10 * kDeg, 55 * kDeg);
  EXPECT_NEAR(f.x, 1113194.91, 0.005);
  EXPECT_NEAR(f.y, 6097230.31, 0.005);
  // Back from the printed values (to the centimetre: 5e-8 degree).
  const Point g = inverse(p, s, cm_sp(0, 0), 1113194.91, 6097230.31);
  EXPECT_NEAR(g.x / kDeg, 10.0, 5e-8);
  EXPECT_NEAR(g.y / kDeg, 55.0, 5e-8);

  // Northings are the meridian arc; eastings true to scale on the standard parallel.
  const double a = s.v[0], e2 = s.v[1];
  for (double lat : {-80.0, 33.0, 89.0}) {
    EXPECT_NEAR(forward(p, s, cm_sp(0, 40), 0.0, lat * kDeg).y,
                std::copysign(meridian_arc(a, e2, std::fabs(lat) * kDeg), lat), 1e-4);
  }
  EXPECT_NEAR(forward(p, s, cm_sp(0, 40), 1.0, 0.0).x,
              a * std::cos(40 * kDeg) / std::sqrt(1 - e2 * std::pow(std::sin(40 * kDeg), 2)), 1e-7);

  // A standard parallel within 2^-48 of 0: a and 1 exactly; the pole at the quarter meridian.
  Constants c;
  Parms parm = cm_sp(0, 0).set(3, 1e-16);
  ASSERT_EQ(p.constfunc(c.c, s, parm.v), 21);
  EXPECT_EQ(c.dvals()[0], a);
  EXPECT_EQ(c.dvals()[1], 1.0);
  EXPECT_NEAR(forward(p, s, parm, 0.0, kPi / 2).y, c.dvals()[2] * kPi / 2, 1e-6);
  Constants sc;
  EXPECT_EQ(p.constfunc(sc.c, kEarth, parm.v), 1);

  // On a sphere it is the spherical equidistant cylindrical projection.
  const Point e = forward(p, kEarth, cm_sp(0, 60), 1.0, 0.5);
  EXPECT_NEAR(e.x, 6371000.0 * 0.5, 1e-8);
  EXPECT_NEAR(e.y, 6371000.0 * 0.5, 1e-8);
  expect_world_round_trip(p, s, cm_sp(-120, 35));
  expect_world_round_trip(p, kEarth, cm_sp(-120, 35));
}

TEST(SimpleCylindrical, GallStereographic) {
  const QO_PRJ_VECTOR &p = qo_prj_gall_stereographic_vector;
  Constants c;
  Parms parm = cm(0);
  ASSERT_EQ(p.constfunc(c.c, wgs84(), parm.v), 2);
  const double top = c.dvals()[1];
  EXPECT_NEAR(top, 6378137.0 * (1 + 1 / std::sqrt(2.0)), 1e-8);
  const Point f = forward(p, wgs84(), parm, 1.0, kPi / 2);
  EXPECT_NEAR(f.y, top, 1e-8);
  EXPECT_NEAR(f.x, 6378137.0 / std::sqrt(2.0), 1e-8);
  EXPECT_NEAR(inverse(p, wgs84(), parm, 0.0, top).y, kPi / 2, 1e-15);
  expect_world_round_trip(p, kEarth, cm(45));
}

TEST(SimpleCylindrical, PolynomialProjections) {
  // Compact Miller: y = a phi (0.9902 + phi^2 (0.1604 - 0.03054 phi^2)).
  const double phi = 80 * kDeg;
  Point f = forward(qo_prj_compact_miller_vector, kEarth, cm(0), 0.0, phi);
  EXPECT_NEAR(f.y, 6371000.0 * phi * (0.9902 + phi * phi * (0.1604 - 0.03054 * phi * phi)), 1e-7);
  EXPECT_NEAR(inverse(qo_prj_compact_miller_vector, kEarth, cm(0), 0.0, f.y).y, phi, 3.6e-15);
  EXPECT_EQ(inverse(qo_prj_compact_miller_vector, kEarth, cm(0), 0.0, 1e-16).y, 0.0);
  // Tobler I: the closed-form inverse handles negative latitudes.
  f = forward(qo_prj_tobler_cylindrical_i_vector, kUnit, cm(0), 0.0, -1.0);
  EXPECT_NEAR(f.y, -(1 + 1.0 / 6), 1e-15);
  EXPECT_NEAR(inverse(qo_prj_tobler_cylindrical_i_vector, kUnit, cm(0), 0.0, f.y).y, -1.0, 1e-14);
  // Tobler II: y = a phi (1 + phi^2 / 6 + phi^4 / 24), and back up to the poles.
  f = forward(qo_prj_tobler_cylindrical_ii_vector, kUnit, cm(0), 0.0, kPi / 2);
  const double h = kPi / 2;
  EXPECT_NEAR(f.y, h * (1 + h * h / 6 + h * h * h * h / 24), 1e-15);
  for (const QO_PRJ_VECTOR *p :
       {&qo_prj_compact_miller_vector, &qo_prj_tobler_cylindrical_i_vector,
        &qo_prj_tobler_cylindrical_ii_vector, &qo_prj_miller_cylindrical_vector,
        &qo_prj_plate_carree_vector, &qo_prj_equidistant_cylindrical_vector}) {
    expect_world_round_trip(*p, kEarth, cm_sp(-75, 20));
    expect_world_round_trip(*p, wgs84(), cm_sp(170, 0));
  }
}

// Constants made per call match those kept.
TEST(SimpleCylindrical, ConstantsPerCallAndKept) {
  for (const QO_PRJ_VECTOR *p :
       {&qo_prj_gall_stereographic_vector, &qo_prj_equidistant_cylindrical_ellipsoidal_vector,
        &qo_prj_cylindrical_eqarea_vector, &qo_prj_behrmann_vector,
        &qo_prj_aspect_adaptive_cylindrical_vector}) {
    SCOPED_TRACE(p->name);
    Parms parm = cm_sp(12, 25).set(5, 0.8);
    Constants c;
    ASSERT_GT(p->constfunc(c.c, wgs84(), parm.v), 0);
    const Point kept = forward(*p, wgs84(), parm, 50 * kDeg, 40 * kDeg, c.ivals(), c.dvals());
    const Point call = forward(*p, wgs84(), parm, 50 * kDeg, 40 * kDeg);
    EXPECT_EQ(kept.x, call.x);
    EXPECT_EQ(kept.y, call.y);
  }
}

// ---- Aspect-adaptive and perspective cylindrical ----

TEST(AspectAdaptiveCylindrical, HeightOfTheMap) {
  const QO_PRJ_VECTOR &p = qo_prj_aspect_adaptive_cylindrical_vector;
  struct Case {
    double ratio, height;
    int32_t count;
  } cases[] = {{0.5, 0.5, 3},  {1.0, 1.0, 5}, {0.2, 0.3, 3},
               {-0.8, 0.8, 5}, {0.7, 0.7, 3}, {3.0, 1.0, 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ratio);
    Parms parm = cm(0).set(5, c.ratio);
    Constants k;
    EXPECT_EQ(p.constfunc(k.c, kEarth, parm.v), c.count);
    EXPECT_NEAR(forward(p, kEarth, parm, kPi, kPi / 2).y, c.height * kPi * 6371000.0, 1e-6);
    EXPECT_NEAR(forward(p, kEarth, parm, kPi, kPi / 2).x, kPi * 6371000.0, 1e-6);
    expect_world_round_trip(p, kEarth, parm);
  }
  // Above 0.7 the coefficients of 0.7 stand and the second polynomial joins at 45 degrees.
  Constants k;
  Parms parm = cm(0).set(5, 0.8);
  ASSERT_EQ(p.constfunc(k.c, kUnit, parm.v), 5);
  EXPECT_NEAR(k.dvals()[0], 0.9669103078032236, 1e-15);
  EXPECT_NEAR(k.dvals()[1], 0.3219742566508196, 1e-15);
  EXPECT_NEAR(k.dvals()[2], -0.059353793628430615, 1e-15);
  EXPECT_NEAR(forward(p, kUnit, parm, 0.0, kPi / 4).y, 0.8976597136622716, 1e-15);
  for (double lat : {60.0, 89.0, -60.0, 44.0}) {
    const Point f = forward(p, kUnit, parm, 0.0, lat * kDeg);
    EXPECT_NEAR(inverse(p, kUnit, parm, 0.0, f.y).y, lat * kDeg, 3.6e-15) << lat;
  }
  EXPECT_EQ(inverse(p, kEarth, parm, 0.0, 1e-16).y, 0.0);
}

TEST(PerspectiveCylindrical, ClosedForms) {
  const QO_PRJ_VECTOR &p = qo_prj_perspective_cylindrical_vector;
  const double a = 6371000.0;
  auto parms = [](double lam0, double phi0, double phi1, double ratio) {
    return Parms().set(2, lam0 * kDeg).set(6, phi0 * kDeg).set(3, phi1 * kDeg).set(16, ratio);
  };
  // P = 1 on the equator: Gall's form 2a tan(phi/2), and the inverse's 2u branch.
  for (double lat : {-70.0, 10.0, 85.0}) {
    const Point f = forward(p, kEarth, parms(0, 0, 0, 1), 0.0, lat * kDeg);
    EXPECT_NEAR(f.y, 2 * a * std::tan(lat * kDeg / 2), 1e-7);
    EXPECT_NEAR(inverse(p, kEarth, parms(0, 0, 0, 1), 0.0, f.y).y, lat * kDeg, 1e-14);
  }
  // P = 0: the central cylindrical a c1 tan(phi).
  const Point c = forward(p, kEarth, parms(0, 0, 30, 0), 0.0, 89 * kDeg);
  EXPECT_NEAR(c.y, a * std::cos(30 * kDeg) * std::tan(89 * kDeg), 1e-6);
  // The centre maps to the origin and back in an oblique aspect.
  const Parms oblique = parms(-40, 30, 20, 0.5);
  const Point o = forward(p, kEarth, oblique, -40 * kDeg, 30 * kDeg);
  EXPECT_NEAR(o.x, 0.0, 1e-9);
  EXPECT_NEAR(o.y, 0.0, 1e-9);
  const Point g = inverse(p, kEarth, oblique, 0.0, 0.0);
  EXPECT_NEAR(g.x, -40 * kDeg, 1e-15);
  EXPECT_NEAR(g.y, 30 * kDeg, 1e-15);
  expect_world_round_trip(p, kEarth, parms(25, 0, 35, 0.7), 80);
  // Oblique: round trip over the part of the turned sphere that maps without a cut.
  Pairs pts;
  for (double lat = -60; lat <= 60; lat += 20)
    for (double lon = -130; lon <= 50; lon += 30) pts.push_back({lon * kDeg, lat * kDeg});
  expect_points_back(p, wgs84(), oblique, pts);
}

// ---- Parameter checks ----

class CylindricalValid : public ValidMessages {};

TEST_F(CylindricalValid, Lists) {
  const int W = QO_SEV_WARNING, E = QO_SEV_ERROR;
  const std::vector<std::pair<int32_t, std::string>> meridian = {
      {W, "False_Easting"}, {W, "False_Northing"}, {E, "Central_Meridian"}};
  for (const QO_PRJ_VECTOR *p : {&qo_prj_plate_carree_vector, &qo_prj_miller_cylindrical_vector,
                                 &qo_prj_gall_stereographic_vector, &qo_prj_compact_miller_vector,
                                 &qo_prj_tobler_cylindrical_i_vector,
                                 &qo_prj_tobler_cylindrical_ii_vector, &qo_prj_behrmann_vector}) {
    Expect(*p, {}, 0, meridian);
  }
  auto parallel = meridian;
  parallel.push_back({E, "Standard_Parallel_1"});
  for (const QO_PRJ_VECTOR *p :
       {&qo_prj_equidistant_cylindrical_vector, &qo_prj_equidistant_cylindrical_ellipsoidal_vector,
        &qo_prj_cylindrical_eqarea_vector}) {
    Expect(*p, {}, 0, parallel);
    Expect(*p, {100010, 100025}, 1, {{W, "False_Easting"}, {W, "False_Northing"}});
  }
  Expect(qo_prj_aspect_adaptive_cylindrical_vector, {100001, 100002, 100010}, 0,
         {{E, "Aspect_Ratio"}});
  Expect(qo_prj_perspective_cylindrical_vector, {}, 0,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {E, "Central_Meridian"},
          {E, "Latitude_Of_Origin"},
          {E, "Pseudo_Standard_Parallel_1"},
          {E, "Perspective_Ratio"}});
}

}  // namespace

}  // namespace cylindrical_test
