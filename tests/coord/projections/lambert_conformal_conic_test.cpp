// The Lambert conformal conic and its one- and two-parallel forms: the worked examples of EPSG
// Guidance Note 7-2 and Snyder, the tangent and secant cones against each other, the cylinder
// handed to Mercator, refused origins, round trips, and the checks and comparisons.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "prj_test_util.h"

namespace lambert_conformal_conic_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kLcc = qo_prj_lambert_conformal_conic_vector;
const QO_PRJ_VECTOR &k1sp = qo_prj_lambert_conformal_conic_1sp_vector;
const QO_PRJ_VECTOR &k2sp = qo_prj_lambert_conformal_conic_2sp_vector;

constexpr double kUsFoot = 1200.0 / 3937.0;

double dms(double d, double m, double s) {
  return (std::fabs(d) + m / 60.0 + s / 3600.0) * (d < 0 ? -1.0 : 1.0) * kDeg;
}

Sphere clarke1866() {
  return {6378206.4, e2_of(294.9786982)};
}

// Parameters: central meridian, parallels, scale, latitude of origin (degrees).
Parms lcc(double lam0, double phi1, double phi2, double k0, double phi0) {
  return conic(lam0, phi1, phi2, k0, phi0);
}

// EPSG Guidance Note 7-2, Lambert Conic Conformal (1SP): JAD69 / Jamaica National Grid on
// Clarke 1866, origin 18N 77W, k0 1, false origin 250 000 m / 150 000 m; 17 55 55.80 N,
// 76 56 37.26 W gives E 255 966.58 m, N 142 493.51 m.
TEST(LccEpsg, OneParallelJamaica) {
  Parms p = Parms().set(2, -77 * kDeg).set(5, 1.0).set(6, 18 * kDeg);
  p.set(3, 5 * kDeg).set(4, -40 * kDeg);  // ignored by the one-parallel form
  const double lon = -dms(76, 56, 37.26), lat = dms(17, 55, 55.80);
  const Point xy = forward(k1sp, clarke1866(), p, lon, lat);
  EXPECT_NEAR(xy.x + 250000.0, 255966.58, 0.005);
  EXPECT_NEAR(xy.y + 150000.0, 142493.51, 0.005);
  const Point g = inverse(k1sp, clarke1866(), p, xy.x, xy.y);
  EXPECT_NEAR(g.x, lon, 1e-11);
  EXPECT_NEAR(g.y, lat, 1e-11);
}

// EPSG Guidance Note 7-2, Lambert Conic Conformal (2SP): NAD27 / Texas South Central on
// Clarke 1866, false origin 27 50 N 99 W, parallels 28 23 N and 30 17 N, false easting
// 2 000 000 US survey feet; 28 30 N 96 W gives E 2 963 503.91 ftUS, N 254 759.80 ftUS.
TEST(LccEpsg, TwoParallelsTexasSouthCentral) {
  Parms p = Parms().set(2, -99 * kDeg).set(3, dms(28, 23, 0)).set(4, dms(30, 17, 0));
  p.set(5, 0.5).set(6, dms(27, 50, 0));  // a stored scale factor changes nothing
  const Point xy = forward(k2sp, clarke1866(), p, -96 * kDeg, 28.5 * kDeg);
  EXPECT_NEAR(xy.x / kUsFoot + 2000000.0, 2963503.91, 0.005);
  EXPECT_NEAR(xy.y / kUsFoot, 254759.80, 0.005);
  const Point g = inverse(k2sp, clarke1866(), p, xy.x, xy.y);
  EXPECT_NEAR(g.x, -96 * kDeg, 1e-11);
  EXPECT_NEAR(g.y, 28.5 * kDeg, 1e-11);
  // The general record with scale 1 gives the same point.
  const Point same = forward(kLcc, clarke1866(), p.set(5, 1.0), -96 * kDeg, 28.5 * kDeg);
  EXPECT_DOUBLE_EQ(same.x, xy.x);
  EXPECT_DOUBLE_EQ(same.y, xy.y);
}

// Snyder, Map Projections: A Working Manual, Lambert conformal conic on Clarke 1866: parallels
// 33N and 45N, origin 23N 96W; 35N 75W gives x 1 894 410.9 m, y 1 564 649.5 m.
TEST(LccSnyder, EllipsoidExample) {
  const Parms p = lcc(-96, 33, 45, 1.0, 23);
  const Point xy = forward(kLcc, clarke1866(), p, -75 * kDeg, 35 * kDeg);
  EXPECT_NEAR(xy.x, 1894410.9, 0.05);
  EXPECT_NEAR(xy.y, 1564649.5, 0.05);
}

TEST(LccConstants, LayoutAndOriginAtZero) {
  Constants k;
  const Parms p = lcc(10, 30, 60, 1.0, 30);
  ASSERT_EQ(kLcc.constfunc(k.c, wgs84(), const_cast<double *>(p.v)), 21);
  EXPECT_EQ(k.ivals()[0], 2);
  EXPECT_EQ(k.ivals()[1], 21);
  const Point o = forward(kLcc, wgs84(), p, 10 * kDeg, 30 * kDeg, k.ivals(), k.dvals());
  EXPECT_NEAR(o.x, 0.0, 1e-9);
  EXPECT_NEAR(o.y, 0.0, 1e-9);

  // The parallels in the other order give the same cone.
  Constants swapped;
  Parms q = lcc(10, 60, 30, 1.0, 30);
  ASSERT_EQ(kLcc.constfunc(swapped.c, wgs84(), q.v), 21);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(swapped.dvals()[i], k.dvals()[i], 1e-9 * (1 + std::fabs(k.dvals()[i])));

  Constants sphere;
  ASSERT_EQ(kLcc.constfunc(sphere.c, Sphere(6371000.0, 0.0), q.v), 3);
}

// Equal parallels make the tangent cone: n = sin phi1, and the two-parallel record with equal
// parallels equals the one-parallel record of the same latitude.
TEST(LccCones, TangentConeEqualsOneParallelForm) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    Constants k;
    Parms p = lcc(5, 45, 45, 0.9996, 45);
    ASSERT_GT(kLcc.constfunc(k.c, s, p.v), 0);
    EXPECT_NEAR(k.dvals()[0], std::sin(45 * kDeg), 1e-15);
    Parms one = Parms().set(2, 5 * kDeg).set(5, 0.9996).set(6, 45 * kDeg);
    for (double lat : {-20.0, 10.0, 45.0, 80.0}) {
      const Point a = forward(kLcc, s, p, 20 * kDeg, lat * kDeg);
      const Point b = forward(k1sp, s, one, 20 * kDeg, lat * kDeg);
      EXPECT_DOUBLE_EQ(a.x, b.x);
      EXPECT_DOUBLE_EQ(a.y, b.y);
    }
  }
  // A secant cone whose parallels close in on one latitude tends to the tangent cone there.
  const Point secant = forward(kLcc, wgs84(), lcc(0, 44.9999, 45.0001, 1, 45), 7 * kDeg, 50 * kDeg);
  const Point tangent = forward(kLcc, wgs84(), lcc(0, 45, 45, 1, 45), 7 * kDeg, 50 * kDeg);
  EXPECT_NEAR(secant.x, tangent.x, 1e-3);
  EXPECT_NEAR(secant.y, tangent.y, 1e-3);
}

// Spherical closed forms of a secant cone.
TEST(LccSphere, ClosedForm) {
  const double a = 6371000.0;
  const double p1 = 20 * kDeg, p2 = 50 * kDeg, p0 = 35 * kDeg;
  const auto t = [](double phi) { return std::tan(kPi / 4 - phi / 2); };
  const double n = std::log(std::cos(p1) / std::cos(p2)) / std::log(t(p1) / t(p2));
  const double F = std::cos(p1) / (n * std::pow(t(p1), n));
  const double rho0 = a * F * std::pow(t(p0), n);
  const double rho = a * F * std::pow(t(60 * kDeg), n);
  const Point xy = forward(kLcc, Sphere(a, 0), lcc(0, 20, 50, 2.0, 35), 30 * kDeg, 60 * kDeg);
  EXPECT_NEAR(xy.x, 2 * rho * std::sin(n * 30 * kDeg), 1e-6);
  EXPECT_NEAR(xy.y, 2 * (rho0 - rho * std::cos(n * 30 * kDeg)), 1e-6);
}

// Round trips over each cone's domain, with parallels north, south, straddling the equator and
// a single parallel.
TEST(LccRoundTrip, WithinTheDomain) {
  const Parms cases[] = {lcc(10, 30, 60, 1, 30),   lcc(-60, -15, -45, 0.999, -30),
                         lcc(0, -10, 40, 1, 0),    lcc(120, 50, 50, 0.9996, 50),
                         lcc(0, -35, -35, 1, -90), lcc(0, 20, 60, 1, 90)};
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (const Parms &p : cases) {
      Pairs pts;
      for (double dl = -170; dl <= 170; dl += 34)
        for (double lat = -80; lat <= 80; lat += 20)
          pts.push_back({p.v[2] + dl * kDeg, lat * kDeg});
      const Pairs in = pts;
      Parms q = p;
      ASSERT_EQ(kLcc.forward(s, q.v, static_cast<int32_t>(pts.size()), raw(pts), nullptr, nullptr),
                static_cast<int32_t>(pts.size()));
      ASSERT_EQ(kLcc.inverse(s, q.v, static_cast<int32_t>(pts.size()), raw(pts), nullptr, nullptr),
                static_cast<int32_t>(pts.size()));
      for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(qo_delta(pts[i][0] - in[i][0]), 0.0, 1e-9 * kDeg) << i;
        EXPECT_NEAR(pts[i][1], in[i][1], 1e-9 * kDeg) << i;
      }
    }
  }
}

// The poles stay finite; latitudes beyond a pole count as the pole.
TEST(LccPoles, FiniteAndClamped) {
  const Parms p = lcc(0, 30, 60, 1, 30);
  const Point apex = forward(kLcc, wgs84(), p, 40 * kDeg, kPi / 2);
  const Point beyond = forward(kLcc, wgs84(), p, 40 * kDeg, kPi / 2 + 0.1);
  const Point far = forward(kLcc, wgs84(), p, 40 * kDeg, -kPi / 2);
  EXPECT_TRUE(std::isfinite(far.x) && std::isfinite(far.y));
  EXPECT_GT(std::fabs(far.y), 1e8);
  EXPECT_DOUBLE_EQ(apex.x, beyond.x);
  EXPECT_DOUBLE_EQ(apex.y, beyond.y);
  Constants k;
  ASSERT_EQ(kLcc.constfunc(k.c, wgs84(), const_cast<double *>(p.v)), 21);
  const double rho0 = k.dvals()[2];
  EXPECT_NEAR(std::hypot(apex.x, rho0 - apex.y), 0.0, 1e-3);
}

// Longitudes pi and -pi stay on either edge of the gap, and the inverse keeps them there.
TEST(LccAntimeridian, EdgesOfTheGap) {
  const Parms p = lcc(0, 30, 60, 1, 45);
  const Point east = forward(kLcc, Sphere(6371000.0, 0), p, kPi, 50 * kDeg);
  const Point west = forward(kLcc, Sphere(6371000.0, 0), p, -kPi, 50 * kDeg);
  EXPECT_GT(east.x, 0.0);
  EXPECT_DOUBLE_EQ(west.x, -east.x);
  EXPECT_DOUBLE_EQ(inverse(kLcc, Sphere(6371000.0, 0), p, east.x, east.y).x, kPi);
  EXPECT_DOUBLE_EQ(inverse(kLcc, Sphere(6371000.0, 0), p, west.x, west.y).x, -kPi);
}

// Parallels symmetric about the equator are Mercator's, with phi1 as its standard parallel.
TEST(LccCylinder, HandedToMercator) {
  for (const Parms &p : {lcc(12, 30, -30, 1, 10), lcc(12, 0, 0, 0.9, 0)}) {
    for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
      const Point a = forward(kLcc, s, p, 40 * kDeg, 50 * kDeg);
      const Point b = forward(qo_prj_mercator_vector, s, p, 40 * kDeg, 50 * kDeg);
      EXPECT_DOUBLE_EQ(a.x, b.x);
      EXPECT_DOUBLE_EQ(a.y, b.y);
      Constants k;
      Parms q = p;
      EXPECT_EQ(kLcc.constfunc(k.c, s, q.v), qo_sphere(s.v[1]) ? 2 : 20);
    }
  }
  // The one-parallel form at the equator is Mercator's on the equator with its scale.
  const Parms one = Parms().set(2, 12 * kDeg).set(5, 0.99).set(6, 0.0);
  const Point a = forward(k1sp, wgs84(), one, 40 * kDeg, 50 * kDeg);
  const Point b = forward(qo_prj_mercator_vector, wgs84(), one, 40 * kDeg, 50 * kDeg);
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
}

// A latitude of origin at the pole opposite the apex is refused; at the apex rho0 is 0.
TEST(LccRefused, OriginAtTheFarPole) {
  Constants k;
  Parms p = lcc(0, 30, 60, 1, -90);
  EXPECT_EQ(kLcc.constfunc(k.c, wgs84(), p.v), -1);
  EXPECT_EQ(k.dvals(), nullptr);
  double xy[1][2] = {{0.3, 0.4}};
  EXPECT_EQ(kLcc.forward(wgs84(), p.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kLcc.inverse(wgs84(), p.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.3);
  EXPECT_EQ(xy[0][1], 0.4);
  Parms south = lcc(0, -30, -60, 1, 90);
  EXPECT_EQ(kLcc.constfunc(k.c, wgs84(), south.v), -1);

  Constants apex;
  Parms q = lcc(0, 30, 60, 1, 90);
  ASSERT_EQ(kLcc.constfunc(apex.c, wgs84(), q.v), 21);
  EXPECT_EQ(apex.dvals()[2], 0.0);
}

// Constants built per call give the same points as constants kept.
TEST(LccConstants, PerCallEqualsKept) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    Parms p = lcc(-3, 44, 49, 0.9995, 46.5);
    Constants k;
    ASSERT_GT(kLcc.constfunc(k.c, s, p.v), 0);
    const Point a = forward(kLcc, s, p, 2 * kDeg, 48 * kDeg);
    const Point b = forward(kLcc, s, p, 2 * kDeg, 48 * kDeg, k.ivals(), k.dvals());
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    const Point c = inverse(kLcc, s, p, a.x, a.y, k.ivals(), k.dvals());
    EXPECT_NEAR(c.x, 2 * kDeg, 1e-12);
    EXPECT_NEAR(c.y, 48 * kDeg, 1e-12);
  }
}

// A tangent cone at a pole is Stereographic centred there with scale k0, shifted so that the
// latitude of origin keeps northing 0.
TEST(LccPolar, TangentConeIsStereographic) {
  const Parms stereo = Parms().set(2, 15 * kDeg).set(5, 0.994).set(6, kPi / 2);
  const Point a = forward(kLcc, wgs84(), lcc(15, 90, 90, 0.994, 90), 40 * kDeg, 70 * kDeg);
  const Point b = forward(qo_prj_stereographic_vector, wgs84(), stereo, 40 * kDeg, 70 * kDeg);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  const Parms shifted = lcc(15, 90, 90, 0.994, 45);
  EXPECT_NEAR(forward(kLcc, wgs84(), shifted, 15 * kDeg, 45 * kDeg).y, 0.0, 1e-6);
  const Point xy = forward(kLcc, wgs84(), shifted, 40 * kDeg, 70 * kDeg);
  const Point g = inverse(kLcc, wgs84(), shifted, xy.x, xy.y);
  EXPECT_NEAR(g.x, 40 * kDeg, 1e-12);
  EXPECT_NEAR(g.y, 70 * kDeg, 1e-12);
}

// One parallel at a pole: the polar stereographic record of that pole, true at the other
// parallel, scaled by k0 around it.
TEST(LccPolar, OneParallelAtAPole) {
  struct Case {
    double phi1, phi2;
    const QO_PRJ_VECTOR *record;
    double lat;
  };
  const Case cases[] = {{90, 60, &qo_prj_stereographic_north_pole_vector, 70},
                        {60, 90, &qo_prj_stereographic_north_pole_vector, 70},
                        {-90, 60, &qo_prj_stereographic_south_pole_vector, -70}};
  for (const Case &c : cases) {
    const Parms pole =
        Parms().set(2, 15 * kDeg).set(3, (c.phi1 == 90 || c.phi1 == -90 ? c.phi2 : c.phi1) * kDeg);
    const Parms p = lcc(15, c.phi1, c.phi2, 0.5, c.phi1 == 60 ? 90 : c.phi1);
    const Point a = forward(kLcc, wgs84(), p, 40 * kDeg, c.lat * kDeg);
    const Point b = forward(*c.record, wgs84(), pole, 40 * kDeg, c.lat * kDeg);
    EXPECT_DOUBLE_EQ(a.x, 0.5 * b.x);
    EXPECT_DOUBLE_EQ(a.y, 0.5 * b.y);
    const Point g = inverse(kLcc, wgs84(), p, a.x, a.y);
    EXPECT_NEAR(g.x, 40 * kDeg, 1e-12);
    EXPECT_NEAR(g.y, c.lat * kDeg, 1e-12);
  }
}

TEST(LccCompare, ExchangedParallelsAndExactSlots) {
  const Parms a = lcc(3, 30, 60, 1, 45);
  Parms b = lcc(3, 60, 30, 1, 45);
  EXPECT_EQ(kLcc.compfunc(a.v, b.v), 1);
  EXPECT_EQ(k2sp.compfunc(a.v, b.v), 1);
  b.set(6, std::nextafter(b.v[6], 1.0));
  EXPECT_EQ(kLcc.compfunc(a.v, b.v), 0);
  Parms c = a;
  c.set(5, 0.5);
  EXPECT_EQ(kLcc.compfunc(a.v, c.v), 0);
  EXPECT_EQ(k2sp.compfunc(a.v, c.v), 1);  // the scale is not part of the two-parallel form
  Parms d = a;
  d.set(3, 10 * kDeg).set(4, 20 * kDeg);
  EXPECT_EQ(k1sp.compfunc(a.v, d.v), 1);  // nor the parallels of the one-parallel form
  d.set(5, 0.5);
  EXPECT_EQ(k1sp.compfunc(a.v, d.v), 0);
  Parms nan = a;
  nan.set(0, std::nan(""));
  EXPECT_EQ(kLcc.compfunc(nan.v, nan.v), 0);
}

TEST(LccParm, OriginStandsForTheParallels) {
  int marker = 0;
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  slots[6] = reinterpret_cast<qo_struct_t *>(&marker);
  Parms p = lcc(0, 0, 0, 1, 40);
  kLcc.parmfunc(slots, p.v);
  EXPECT_EQ(p.v[3], 40 * kDeg);
  Parms q = lcc(0, 0, 0, 1, 40);
  k2sp.parmfunc(slots, q.v);
  EXPECT_EQ(q.v[3], 40 * kDeg);
  slots[4] = slots[6];
  Parms r = lcc(0, 0, 25, 1, 40);
  kLcc.parmfunc(slots, r.v);
  EXPECT_EQ(r.v[3], 0.0);
}

class LccValid : public ValidMessages {};

TEST_F(LccValid, ReportsInOrder) {
  for (const QO_PRJ_VECTOR *p : {&kLcc, &k2sp}) {
    Expect(*p, {}, 0,
           {{2, "False_Easting"},
            {2, "False_Northing"},
            {2, "Latitude_Of_Origin"},
            {4, "Central_Meridian"},
            {4, "Standard_Parallel_1/Standard_Parallel_2"}});
    Expect(*p, {100001, 100002, 100010, 100021}, 1, {});
    Expect(*p, {100001, 100002, 100010, 100026}, 1, {{2, "Latitude_Of_Origin"}});
    Expect(*p, {100001, 100002, 100021, 100025}, 0, {{4, "Central_Meridian"}});
  }
  Expect(k1sp, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {2, "Scale_Factor"},
          {4, "Central_Meridian"},
          {4, "Latitude_Of_Origin"}});
  Expect(k1sp, {100001, 100002, 100010, 100021}, 1, {{2, "Scale_Factor"}});
}

// The parallel nearer the equator ends up first; units travel with the values.
TEST_F(LccValid, ExchangesTheParallels) {
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  for (int i : {0, 1, 2, 6}) slots[i] = reinterpret_cast<qo_struct_t *>(&marker_);
  qo_struct_t *p1 =
      qo_parameter_ext_new("Standard_Parallel_1", qo_angunit_new("Degree", kDeg), 60.0);
  qo_struct_t *p2 =
      qo_parameter_ext_new("Standard_Parallel_2", qo_angunit_new("Degree", kDeg), 30.0);
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  slots[3] = p1;
  slots[4] = p2;
  qo_errext err;
  qo_err_clear(&err);
  EXPECT_EQ(kLcc.validfunc(slots, kLcc.name, &err), 1);
  EXPECT_EQ(qo_parameter_value_actual(p1), 30.0);
  EXPECT_EQ(qo_parameter_value_actual(p2), 60.0);
  // Equal magnitudes stay.
  qo_parameter_value_set(p1, -30.0);
  qo_parameter_value_set(p2, 30.0);
  EXPECT_EQ(kLcc.validfunc(slots, kLcc.name, &err), 1);
  EXPECT_EQ(qo_parameter_value_actual(p1), -30.0);
  // Different units: 0.9 rad against 30 degrees.
  qo_struct_t *rad = qo_angunit_new("Radian", 1.0);
  ASSERT_NE(rad, nullptr);
  qo_parameter_unit_set(p1, rad);
  qo_parameter_value_set(p1, 0.9);
  EXPECT_EQ(kLcc.validfunc(slots, kLcc.name, &err), 1);
  EXPECT_EQ(qo_parameter_value_actual(p1), 30.0);
  EXPECT_EQ(qo_parameter_value_actual(p2), 0.9);
  EXPECT_NEAR(qo_parameter_value_si(p1), 30 * kDeg, 1e-15);
  EXPECT_NEAR(qo_parameter_value_si(p2), 0.9, 1e-15);
  qo_parameter_del(p1);
  qo_parameter_del(p2);
}

}  // namespace

}  // namespace lambert_conformal_conic_test
