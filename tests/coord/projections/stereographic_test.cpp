// The stereographic family: Stereographic in its four aspects, the polar stereographic records
// and variants A, B and C, and the double (oblique) stereographic: EPSG Guidance Note 7-2 and
// Snyder worked examples, pole and centre cases, round trips and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "azimuthal_test_util.h"
#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"

namespace stereographic_test {

namespace {

using namespace prjtest;

// Short references to the records under test. Tables further down store &kSt and the like, which
// is the address of the record itself, so nothing is copied.
const QO_PRJ_VECTOR &kSt = qo_prj_stereographic_vector;
const QO_PRJ_VECTOR &kNp = qo_prj_stereographic_north_pole_vector;
const QO_PRJ_VECTOR &kSp = qo_prj_stereographic_south_pole_vector;
const QO_PRJ_VECTOR &kPsA = qo_prj_polar_stereographic_variant_a_vector;
const QO_PRJ_VECTOR &kPsB = qo_prj_polar_stereographic_variant_b_vector;
const QO_PRJ_VECTOR &kPsC = qo_prj_polar_stereographic_variant_c_vector;
const QO_PRJ_VECTOR &kDs = qo_prj_double_stereographic_vector;

// Degrees go in and radians are stored: central meridian in slot 2, scale in slot 5, latitude of
// origin in slot 6. Slot 3 stays 0, so this suits the records that are placed by an origin and a
// scale.
Parms origin(double lam0, double phi0, double k0 = 1.0) {
  return Parms().set(2, lam0 * kDeg).set(5, k0).set(6, phi0 * kDeg);
}
// The counterpart for records scaled by a standard parallel, which goes in slot 3. Slot 5 keeps
// the 1 set by Parms and slot 6 stays 0.
Parms parallel(double lam0, double phi1) {
  return Parms().set(2, lam0 * kDeg).set(3, phi1 * kDeg);
}

// EPSG Guidance Note 7-2, the worked examples with their false origins.
TEST(StereographicEpsg, WorkedExamples) {
  // The angles lon and lat are in radians. The printed e and n include the false origin fe and fn,
  // which the records know nothing of, so the loop adds it after a forward and takes it off before
  // an inverse.
  struct Case {
    const char *what;
    const QO_PRJ_VECTOR *r;
    Sphere s;
    Parms p;
    double fe, fn, lon, lat, e, n;
    double e_tol;  // half a unit of the last printed digit
  };
  const Case cases[] = {
      {"variant A, WGS 84 / UPS North", &kPsA, wgs84(), origin(0, 90, 0.994), 2000000, 2000000,
       44 * kDeg, 73 * kDeg, 3320416.75, 632668.43, 0.005},
      {"variant B, Australian Antarctic", &kPsB, wgs84(), parallel(70, -71), 6000000, 6000000,
       120 * kDeg, -75 * kDeg, 7255380.79, 7053389.56, 0.005},
      {"variant C, Terre Adelie", &kPsC, Sphere(6378388.0, e2_of(297.0)), parallel(140, -67),
       300000, 200000, dms(140, 4, 17.040), dms(-66, 36, 18.820), 303169.52, 244055.72, 0.005},
      {"oblique stereographic, RD New", &kDs, Sphere(6377397.155, e2_of(299.15281)),
       Parms().set(2, dms(5, 23, 15.500)).set(5, 0.9999079).set(6, dms(52, 9, 22.178)), 155000,
       463000, 6 * kDeg, 53 * kDeg, 196105.283, 557057.739, 0.0005},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Point xy = forward(*c.r, c.s, c.p, c.lon, c.lat);
    EXPECT_NEAR(xy.x + c.fe, c.e, c.e_tol);
    EXPECT_NEAR(xy.y + c.fn, c.n, c.e_tol);
    // The printed coordinates are rounded: back within the angle their last digit spans.
    const Point g = inverse(*c.r, c.s, c.p, c.e - c.fe, c.n - c.fn);
    // Metres become radians by dividing by a length a little under the Earth's radius, which errs
    // on the wide side: 0.005 m gives 2 * 0.005 / 6.0e6, about 1.7e-9.
    const double tol = 2.0 * c.e_tol / 6.0e6;
    // Meridians close up towards the poles, so the same distance spans more longitude. At 75 S the
    // cosine is about 0.259 and the tolerance grows nearly fourfold.
    EXPECT_NEAR(g.x, c.lon, tol / std::cos(c.lat));
    EXPECT_NEAR(g.y, c.lat, tol);
  }
}

// Snyder, Map Projections: A Working Manual, stereographic examples.
TEST(StereographicSnyder, WorkedExamples) {
  // Polar ellipsoidal, International ellipsoid, true scale at 71 S, 100 W.
  const Sphere intl(6378388.0, e2_of(297.0));
  // The longitude difference is 150 + 100 = 250 degrees, the same as -110. Its sine and cosine are
  // both negative, and in the south aspect that makes x and y both negative.
  const Point p = forward(kSp, intl, parallel(-100, -71), 150 * kDeg, -75 * kDeg);
  EXPECT_NEAR(p.x, -1540033.6, 0.05);
  EXPECT_NEAR(p.y, -560526.4, 0.05);
  // Oblique sphere, R = 1, centre 40 N 100 W: the closed form.
  const Point s = forward(kSt, Sphere(1.0, 0.0), origin(-100, 40), -75 * kDeg, 30 * kDeg);
  // This is 2 / (1 + cos c), with c the angular distance from the centre. Here cos c is about
  // 0.9227, so k is about 1.0402.
  const double k = 2.0 / (1 + std::sin(40 * kDeg) * std::sin(30 * kDeg) +
                          std::cos(40 * kDeg) * std::cos(30 * kDeg) * std::cos(25 * kDeg));
  EXPECT_NEAR(k, 1.0402304, 5e-8);
  EXPECT_NEAR(s.x, 0.3807224, 5e-8);
  // Printed values carry seven digits and allow only 5e-8, while y is compared with the closed
  // form itself and can be held to rounding error.
  EXPECT_NEAR(s.y,
              k * (std::cos(40 * kDeg) * std::sin(30 * kDeg) -
                   std::sin(40 * kDeg) * std::cos(30 * kDeg) * std::cos(25 * kDeg)),
              1e-15);
  // Oblique ellipsoidal, Clarke 1866, centre 40 N 100 W, k0 0.9999.
  const Point e = forward(kSt, Sphere(6378206.4, e2_of(294.9786982)), origin(-100, 40, 0.9999),
                          -90 * kDeg, 30 * kDeg);
  EXPECT_NEAR(e.x, 971630.8, 0.05);
  EXPECT_NEAR(e.y, -1063049.3, 0.05);
}

TEST(Stereographic, AspectBands) {
  Constants k;
  const Sphere unit(1.0, 0.0);
  // The equatorial aspect, and the equatorial forward of (lam0 + 90, 0) at (2, 0).
  const Point q = forward(kSt, unit, Parms().set(6, 1e-15), kPi / 2, 0.0);
  EXPECT_NEAR(q.x, 2.0, 1e-15);
  // Exact zero shows that a latitude of origin of 1e-15 is taken as the equator. The oblique
  // formula would leave a residue of about -1.2e-31 here.
  EXPECT_EQ(q.y, 0.0);
  // pi/2 - 5e-15 is the north pole; pi/2 - 1e-13 is oblique.
  const Point n1 = forward(kSt, unit, Parms().set(6, kPi / 2 - 5e-15), 0.3, 1.0);
  const Point n2 = forward(kSt, unit, Parms().set(6, kPi / 2), 0.3, 1.0);
  // Bit equality holds only if both latitudes run through the same polar arithmetic, although
  // 5e-15 is many double steps away from pi/2.
  EXPECT_EQ(n1.x, n2.x);
  EXPECT_EQ(n1.y, n2.y);
  const Point o = forward(kSt, unit, Parms().set(6, kPi / 2 - 1e-13), 0.3, 1.0);
  // Just outside the band the result must differ from the polar one, yet by less than 1e-12, so
  // changing formulas causes no visible jump on the map.
  EXPECT_NE(o.x, n2.x);
  EXPECT_NEAR(o.x, n2.x, 1e-12);
}

TEST(Stereographic, PolesAndCentre) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    Constants k;
    Parms north = origin(20, 90, 0.97);
    ASSERT_GT(kSt.constfunc(k.c, s, north.v), 0);
    // The factor that turns the half-angle tangent into a map radius is stored directly on the
    // sphere. On the ellipsoid it has to be recovered as the quotient of two constants.
    const double polar = s.v[1] == 0.0 ? k.dvals()[0] : k.dvals()[0] / k.dvals()[3];
    const Point np = forward(kSt, s, north, 20 * kDeg, kPi / 2);
    // The double nearest pi/2 has a cosine of about 6.12e-17, not 0, and half of that is the
    // factor used here. The pole therefore lands about 4e-10 m from the map origin, so a check for
    // exact zero would fail.
    EXPECT_DOUBLE_EQ(-np.y, polar * 3.061616997868383e-17);
    const Point sp = forward(kSt, s, north, 20 * kDeg, -kPi / 2);
    EXPECT_TRUE(std::isinf(sp.y));
    const Point ss = forward(kSt, s, origin(20, -90), 50 * kDeg, -kPi / 2);
    EXPECT_EQ(ss.x, 0.0);
    EXPECT_EQ(ss.y, 0.0);
    // The two polar aspects differ at their edges: the north one sends the opposite pole to
    // infinity, while the south one gives exact zeros at its own pole and a finite value at the
    // opposite one.
    EXPECT_TRUE(std::isfinite(forward(kSt, s, origin(20, -90), 50 * kDeg, kPi / 2).y));
    for (double phi0 : {-90.0, -30.0, 0.0, 45.0, 90.0}) {
      // The five latitudes reach both polar aspects, the equatorial one and the oblique one. A
      // central meridian of 200 degrees must come back as 200 - 360 = -160.
      const Point c = inverse(kSt, s, origin(200, phi0), 0.0, 0.0);
      EXPECT_DOUBLE_EQ(c.x, -160 * kDeg);
      EXPECT_DOUBLE_EQ(c.y, phi0 * kDeg);
    }
  }
  // The antipode of an oblique centre is still counted.
  double xy[1][2] = {{180 * kDeg, -45 * kDeg}};
  Parms p = origin(0, 45);
  EXPECT_EQ(kSt.forward(Sphere(1.0, 0.0), p.v, 1, xy, nullptr, nullptr), 1);
  // Written as a negated comparison because NaN compares false: a huge value, an infinity and a
  // NaN all pass, and only an ordinary small coordinate fails.
  EXPECT_FALSE(std::fabs(xy[0][1]) < 1e6);
}

TEST(Stereographic, RoundTrips) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (double phi0 : {-90.0, -52.0, 0.0, 30.0, 90.0}) {
      expect_round_trip(kSt, s, origin(-100, phi0, 0.9999), grid_about(-100, phi0, 150));
    }
    for (double phi1 : {-71.0, -90.0}) {
      // The grid is centred on the pole and not on phi1, since the parallel sets only the scale of
      // these records. With phi1 at -90 the parallel shrinks to the pole itself.
      expect_round_trip(kSp, s, parallel(70, phi1), grid_about(70, -90, 150));
      expect_round_trip(kPsB, s, parallel(70, phi1), grid_about(70, -90, 150));
      expect_round_trip(kPsC, s, parallel(70, phi1), grid_about(70, -90, 150));
      expect_round_trip(kNp, s, parallel(70, -phi1), grid_about(70, 90, 150));
      // Variant C is run with both signs because the sign of its parallel picks the hemisphere.
      expect_round_trip(kPsC, s, parallel(70, -phi1), grid_about(70, 90, 150));
    }
    // An origin at 80 N is moved to the north pole by variant A, so the grid is centred at 90. In
    // the next call the tiny negative latitude selects the south pole.
    expect_round_trip(kPsA, s, origin(-45, 80, 0.994), grid_about(-45, 90, 150));
    expect_round_trip(kPsA, s, origin(-45, -1e-300, 0.994), grid_about(-45, -90, 150));
    for (double phi0 : {-90.0, -60.0, 0.0, 52.156, 89.0, 90.0}) {
      expect_round_trip(kDs, s, origin(5.4, phi0, 0.9999079), grid_about(5.4, phi0, 120));
    }
  }
}

TEST(PolarStereographic, StandardParallelScale) {
  const double a = 6371000.0;
  Constants k;
  Parms p = parallel(0, 90);
  ASSERT_EQ(kNp.constfunc(k.c, Sphere(a, 0.0), p.v), 1);
  // On a sphere the factor is a (1 + sin phi1), which gives 2a at the pole. The equivalent a cos
  // phi1 / tan(pi/4 - phi1/2) would be 0/0 there.
  EXPECT_DOUBLE_EQ(k.dvals()[0], 2 * a);
  // Variants B and C with the parallel at 0 take the north pole: K = a on a sphere.
  Constants b;
  p = parallel(0, 0);
  ASSERT_EQ(kPsB.constfunc(b.c, Sphere(a, 0.0), p.v), 1);
  EXPECT_DOUBLE_EQ(b.dvals()[0], a);
  const Point xy = forward(kPsB, Sphere(a, 0.0), p, 0.0, -kPi / 4);
  // The sign of y tells the aspects apart: on the central meridian a north polar map puts points
  // below the origin, a south polar one above it.
  EXPECT_LT(xy.y, 0.0);
  // North pole forward of its pole is K * 3.06e-17 off the origin; south of its pole (0, 0).
  const Point n = forward(kNp, wgs84(), parallel(0, 70), 0.0, kPi / 2);
  EXPECT_GT(-n.y, 0.0);
  EXPECT_LT(-n.y, 1e-9);
  EXPECT_TRUE(std::isinf(forward(kNp, wgs84(), parallel(0, 70), 0.0, -kPi / 2).y));
  const Point s = forward(kSp, wgs84(), parallel(0, -70), 1.0, -kPi / 2);
  EXPECT_EQ(s.x, 0.0);
  EXPECT_EQ(s.y, 0.0);
  const Point gn = inverse(kNp, wgs84(), parallel(200, 70), 0.0, 0.0);
  EXPECT_DOUBLE_EQ(gn.x, -160 * kDeg);
  EXPECT_EQ(gn.y, kPi / 2);
  const Point gs = inverse(kSp, wgs84(), parallel(200, -70), 0.0, 0.0);
  EXPECT_EQ(gs.y, -kPi / 2);
  // True scale along the standard parallel: the parallel's length on the map is its length on
  // the ellipsoid.
  const Sphere w = wgs84();
  const Point at = forward(kNp, w, parallel(0, 70), 0.0, 70 * kDeg);
  // Parallels are full circles on a polar map, so true length means that the map radius equals the
  // parallel's own radius on the ellipsoid, a cos phi / W, here about 2188 km.
  EXPECT_NEAR(-at.y, w.v[0] * std::cos(70 * kDeg) / qo_w(w.v[1], 70 * kDeg), 1e-6);
}

TEST(PolarStereographic, VariantCOrigin) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (double phi1 : {-67.0, 71.0}) {
      const Point o = forward(kPsC, s, parallel(140, phi1), 140 * kDeg, phi1 * kDeg);
      // Variant C has its map origin where the standard parallel meets the central meridian, not
      // at the pole. The pole is over 2000 km away on the map, where doubles lie up to 5e-10 m
      // apart, hence tolerances in place of exact zeros.
      EXPECT_NEAR(o.x, 0.0, 1e-9);
      EXPECT_NEAR(o.y, 0.0, 1e-8);
      // 500 degrees is one full turn more than 140, so the inverse has to bring the longitude back
      // into range.
      const Point g = inverse(kPsC, s, parallel(500, phi1), 0.0, 0.0);
      EXPECT_NEAR(g.x, 140 * kDeg, 1e-14);
      EXPECT_NEAR(g.y, phi1 * kDeg, 1e-14);
    }
  }
}

TEST(PolarStereographic, VariantASettlesTheOrigin) {
  struct Case {
    // The value expected in slot 6 after the call: variant A writes the pole it chose back into
    // the caller's parameter array.
    double phi0, settled;
  };
  // The largest double below pi/2 already counts as the pole and must stay as it is, whereas 80
  // degrees is replaced. For the other latitudes the sign decides, with 0 going north and even
  // -1e-300 going south.
  const double below = std::nextafter(kPi / 2, 0.0);
  const Case cases[] = {{80 * kDeg, kPi / 2},
                        {0.0, kPi / 2},
                        {-1e-300, -kPi / 2},
                        {below, below},
                        {-kPi / 2, -kPi / 2}};
  for (const Case &c : cases) {
    for (int call = 0; call < 3; ++call) {
      // Each entry point gets a fresh array, as an earlier call would already have settled the
      // latitude. The records are called directly because the forward and inverse helpers take
      // Parms by value and would hide the change.
      Parms p = Parms().set(5, 0.994).set(6, c.phi0);
      double xy[1][2] = {{0.1, 1.2}};
      Constants k;
      if (call == 0) kPsA.constfunc(k.c, wgs84(), p.v);
      if (call == 1) kPsA.forward(wgs84(), p.v, 1, xy, nullptr, nullptr);
      if (call == 2) kPsA.inverse(wgs84(), p.v, 1, xy, nullptr, nullptr);
      EXPECT_EQ(p.v[6], c.settled) << c.phi0 << " call " << call;
    }
  }
}

TEST(DoubleStereographic, SphereIsStereographic) {
  const Sphere s(6371000.0, 0.0);
  for (double phi0 : {-90.0, 0.0, 52.0, 90.0}) {
    const Point a = forward(kDs, s, origin(5, phi0, 0.9999), 30 * kDeg, 60 * kDeg);
    const Point b = forward(kSt, s, origin(5, phi0, 0.9999), 30 * kDeg, 60 * kDeg);
    // On a sphere the double projection has no ellipsoid to carry over, and exact equality
    // requires it to give the same bits as the plain stereographic.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
  }
}

TEST(DoubleStereographic, GaussianSphere) {
  const Sphere w = wgs84();
  const double e2 = w.v[1], e = std::sqrt(e2);
  Constants pole, eq;
  Parms p = origin(0, 90);
  ASSERT_EQ(kDs.constfunc(pole.c, w, p.v), 25);
  EXPECT_EQ(pole.dvals()[5], 1.0);
  // At a pole both principal radii of curvature equal a / sqrt(1 - e2), so their geometric mean,
  // the radius of the Gaussian sphere, is the same value.
  EXPECT_DOUBLE_EQ(pole.dvals()[3], w.v[0] / std::sqrt(1 - e2));
  EXPECT_DOUBLE_EQ(pole.dvals()[6], std::pow((1 + e) / (1 - e), e / 2));
  p = origin(0, 0);
  ASSERT_EQ(kDs.constfunc(eq.c, w, p.v), 25);
  EXPECT_EQ(eq.dvals()[4], 0.0);
  EXPECT_DOUBLE_EQ(eq.dvals()[6], 1.0);
  // The longitude multiplier is largest for an equatorial origin, about 1.00336 on WGS 84, and
  // falls to 1 at a pole, as checked above.
  EXPECT_DOUBLE_EQ(eq.dvals()[5], std::sqrt(1 + e2 / (1 - e2)));
  // A longitude difference of pi stays pi on the Gaussian sphere and comes back.
  Parms q = origin(0, 0);
  double xy[1][2] = {{kPi, 10 * kDeg}};
  ASSERT_EQ(kDs.forward(w, q.v, 1, xy, nullptr, nullptr), 1);
  ASSERT_EQ(kDs.inverse(w, q.v, 1, xy, nullptr, nullptr), 1);
  // Multiplying pi by 1.00336 would give about 180.6 degrees; wrapped and divided back, that would
  // return as about 178.8. Either sign is accepted since pi and -pi are the same meridian.
  EXPECT_NEAR(std::fabs(xy[0][0]), kPi, 1e-9);
  EXPECT_NEAR(xy[0][1], 10 * kDeg, 1e-12);
  // The origin maps to (0, 0) and back.
  const Parms rd = origin(5.387638889, 52.156160556, 0.9999079);
  const Point o = forward(kDs, w, rd, 5.387638889 * kDeg, 52.156160556 * kDeg);
  EXPECT_NEAR(o.x, 0.0, 1e-9);
  EXPECT_NEAR(o.y, 0.0, 1e-8);
}

TEST(StereographicConstants, KeptEqualsPerCall) {
  struct Case {
    const QO_PRJ_VECTOR *r;
    Parms p;
  };
  const Case cases[] = {{&kSt, origin(10, 40, 0.99)}, {&kNp, parallel(10, 70)},
                        {&kSp, parallel(10, -70)},    {&kPsA, origin(10, 90, 0.99)},
                        {&kPsB, parallel(10, -70)},   {&kPsC, parallel(10, 70)},
                        {&kDs, origin(10, 40, 0.99)}};
  for (const Case &c : cases) {
    for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
      Constants k;
      // A copy that can be written to, since the table is const and the record functions may
      // change the array they are given.
      Parms p = c.p;
      ASSERT_GT(c.r->constfunc(k.c, s, p.v), 0) << c.r->name;
      EXPECT_EQ(k.ivals()[0], 2);
      const Point a = forward(*c.r, s, p, 30 * kDeg, 60 * kDeg);
      const Point b = forward(*c.r, s, p, 30 * kDeg, 60 * kDeg, k.ivals(), k.dvals());
      // Exact equality: constants built once and passed in must lead to the same bits as those
      // worked out within the call.
      EXPECT_EQ(a.x, b.x) << c.r->name;
      EXPECT_EQ(a.y, b.y) << c.r->name;
      const Point g = inverse(*c.r, s, p, a.x, a.y, k.ivals(), k.dvals());
      EXPECT_NEAR(g.x, 30 * kDeg, 1e-12) << c.r->name;
      EXPECT_NEAR(g.y, 60 * kDeg, 1e-12) << c.r->name;
      double none[1][2] = {{1.0, 1.0}};
      EXPECT_EQ(c.r->forward(s, p.v, 0, none, nullptr, nullptr), 0);
    }
  }
}

// Adds nothing to the message fixture except a suite name of its own; the base class installs the
// recorder and restores the previous handler.
class StereographicValid : public ValidMessages {};

// Expect compares order as well as content. A missing parameter of error severity makes the result
// 0, while warnings alone leave it 1.
TEST_F(StereographicValid, ReportsInOrder) {
  const std::pair<int32_t, std::string> fe{QO_SEV_WARNING, "False_Easting"},
      fn{QO_SEV_WARNING, "False_Northing"}, sf{QO_SEV_WARNING, "Scale_Factor"};
  for (const QO_PRJ_VECTOR *r : {&kSt, &kDs}) {
    Expect(
        *r, {}, 0,
        {fe, fn, sf, {QO_SEV_ERROR, "Central_Meridian"}, {QO_SEV_WARNING, "Latitude_Of_Origin"}});
    // Supplying the central meridian is enough for success, as a missing latitude of origin is
    // only a warning for these two records. For variant A below it is an error.
    Expect(*r, {100010}, 1, {fe, fn, sf, {QO_SEV_WARNING, "Latitude_Of_Origin"}});
  }
  for (const QO_PRJ_VECTOR *r : {&kNp, &kSp}) {
    // No Scale_Factor warning is expected from the records that take their scale from a standard
    // parallel.
    Expect(*r, {}, 0,
           {fe, fn, {QO_SEV_ERROR, "Central_Meridian"}, {QO_SEV_ERROR, "Standard_Parallel_1"}});
    Expect(*r, {100010, 100025}, 1, {fe, fn});
  }
  Expect(kPsA, {}, 0,
         {fe, fn, sf, {QO_SEV_ERROR, "Longitude_Of_Origin"}, {QO_SEV_ERROR, "Latitude_Of_Origin"}});
  Expect(kPsA, {100011, 100021}, 1, {fe, fn, sf});
  for (const QO_PRJ_VECTOR *r : {&kPsB, &kPsC}) {
    Expect(*r, {}, 0,
           {fe, fn, {QO_SEV_ERROR, "Longitude_Of_Origin"}, {QO_SEV_ERROR, "Standard_Parallel_1"}});
    Expect(*r, {100011, 100025}, 1, {fe, fn});
  }
}

}  // namespace

}  // namespace stereographic_test
