// Lambert azimuthal equal-area: the EPSG Guidance Note 7-2 and Snyder worked examples, the four
// aspects and their bands, unmappable antipodes, capped inverses, round trips and the check.
#include <gtest/gtest.h>

#include <cmath>

#include "azimuthal_test_util.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"

namespace lambert_azimuthal_equal_area_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kLaea = qo_prj_lambert_azimuthal_equal_area_vector;

Parms origin(double lam0, double phi0) {
  return Parms().set(2, lam0 * kDeg).set(6, phi0 * kDeg);
}

TEST(LaeaRecord, BothNamesAreOneRecord) {
  EXPECT_EQ(&qo_prj_lambert_azimuthal_eqarea_vector, &kLaea);
  EXPECT_EQ(qo_projlist_from_code(43033), &kLaea);
  EXPECT_STREQ(kLaea.name, "Lambert_Azimuthal_Equal_Area");
}

// EPSG Guidance Note 7-2: ETRS89 / LAEA Europe, 50 N 5 E.
TEST(LaeaEpsg, WorkedExample) {
  const Sphere grs80(6378137.0, e2_of(298.257222101));
  const Parms p = origin(10, 52);
  const Point xy = forward(kLaea, grs80, p, 5 * kDeg, 50 * kDeg);
  EXPECT_NEAR(xy.x + 4321000.0, 3962799.45, 0.005);
  EXPECT_NEAR(xy.y + 3210000.0, 2999718.85, 0.005);
  const Point g = inverse(kLaea, grs80, p, 3962799.45 - 4321000.0, 2999718.85 - 3210000.0);
  EXPECT_NEAR(g.x, 5 * kDeg, 2e-9);
  EXPECT_NEAR(g.y, 50 * kDeg, 2e-9);
}

// Snyder, Map Projections: A Working Manual: the sphere of radius 3 about 40 N 100 W, and
// Clarke 1866 about the same centre.
TEST(LaeaSnyder, WorkedExamples) {
  const Point s = forward(kLaea, Sphere(3.0, 0.0), origin(-100, 40), 100 * kDeg, -20 * kDeg);
  EXPECT_NEAR(s.x, -4.2339303, 5e-8);
  EXPECT_NEAR(s.y, 4.0257775, 5e-8);
  const Point g = inverse(kLaea, Sphere(3.0, 0.0), origin(-100, 40), s.x, s.y);
  EXPECT_NEAR(g.x, 100 * kDeg, 1e-14);
  EXPECT_NEAR(g.y, -20 * kDeg, 1e-14);
  const Point e = forward(kLaea, Sphere(6378206.4, e2_of(294.9786982)), origin(-100, 40),
                          -110 * kDeg, 30 * kDeg);
  EXPECT_NEAR(e.x, -965932.1, 0.05);
  EXPECT_NEAR(e.y, -1056814.9, 0.05);
}

TEST(Laea, AspectsAndConstants) {
  const Sphere w = wgs84();
  Constants eq, tiny, pole;
  Parms p = origin(0, 0);
  ASSERT_EQ(kLaea.constfunc(eq.c, w, p.v), 26);
  EXPECT_EQ(eq.dvals()[6], 1.0);
  EXPECT_DOUBLE_EQ(eq.dvals()[7], w.v[0] / qo_auth_r(w.v[0], w.v[1]));
  p = Parms().set(6, 1e-16);
  ASSERT_EQ(kLaea.constfunc(tiny.c, w, p.v), 26);
  EXPECT_EQ(tiny.dvals()[6], 1.0);
  const Point a = forward(kLaea, w, p, 0.5, 0.3);
  const Point b = forward(kLaea, w, origin(0, 0), 0.5, 0.3);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  p = Parms().set(6, kPi / 2 - 1e-15);
  ASSERT_EQ(kLaea.constfunc(pole.c, w, p.v), 26);
  EXPECT_EQ(pole.dvals()[6], 0.0);
  const Point n1 = forward(kLaea, w, p, 0.5, 1.0);
  const Point n2 = forward(kLaea, w, Parms().set(6, kPi / 2), 0.5, 1.0);
  EXPECT_EQ(n1.x, n2.x);
  EXPECT_EQ(n1.y, n2.y);
  // An ellipsoid just short of 2^-48 is a sphere of radius a.
  const Point s1 = forward(kLaea, Sphere(6378137.0, 3e-15), origin(3, 40), 0.5, 0.3);
  const Point s2 = forward(kLaea, Sphere(6378137.0, 0.0), origin(3, 40), 0.5, 0.3);
  EXPECT_EQ(s1.x, s2.x);
  EXPECT_EQ(s1.y, s2.y);
}

TEST(Laea, AntipodesAndBounds) {
  const double a = 6371000.0;
  for (const Sphere &s : {wgs84(), Sphere(a, 0.0)}) {
    // The antipode of an oblique or equatorial centre cannot be mapped.
    for (double phi0 : {0.0, 40.0}) {
      Parms p = origin(10, phi0);
      double xy[2][2] = {{10 * kDeg, 0.5}, {-170 * kDeg, -phi0 * kDeg}};
      EXPECT_EQ(kLaea.forward(s, p.v, 2, xy, nullptr, nullptr), 1);
      EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1]));
    }
    // The polar aspects map the opposite pole onto the circle of radius 2a (2 Rq).
    const Point sp = forward(kLaea, s, origin(10, 90), 10 * kDeg, -kPi / 2);
    const double r2 = 2 * qo_auth_r(s.v[0], s.v[1]);
    EXPECT_NEAR(sp.x, 0.0, 1e-6);
    EXPECT_NEAR(sp.y, -r2, 1e-6);
    // Beyond the bounding circle: the antipode of the centre, or the opposite pole.
    const Point g = inverse(kLaea, s, origin(10, 90), 0.0, -1.5 * r2);
    EXPECT_NEAR(g.y, -kPi / 2, 1e-12);
    const Point gs = inverse(kLaea, s, origin(10, -90), 0.0, 1.5 * r2);
    EXPECT_NEAR(gs.y, kPi / 2, 1e-12);
    // The centre comes back from (0, 0), its longitude folded.
    for (double phi0 : {-90.0, -20.0, 0.0, 90.0}) {
      const Point c = inverse(kLaea, s, origin(190, phi0), 0.0, 0.0);
      EXPECT_DOUBLE_EQ(c.x, -170 * kDeg);
      EXPECT_EQ(c.y, phi0 * kDeg);
    }
  }
  const Point beyond = inverse(kLaea, Sphere(a, 0.0), origin(0, 40), 0.0, 2.5 * a);
  EXPECT_NEAR(beyond.y, -40 * kDeg, 1e-9);
  EXPECT_NEAR(std::fabs(beyond.x), kPi, 1e-9);
}

// Equal area: a small square of longitude and latitude keeps its area on the map.
TEST(Laea, EqualArea) {
  const Sphere w = wgs84();
  const double e2 = w.v[1], a = w.v[0];
  for (double phi0 : {90.0, 52.0, 0.0}) {
    const Parms p = origin(10, phi0);
    const double lam = 25 * kDeg, phi = 35 * kDeg, h = 1e-5;
    const Point o = forward(kLaea, w, p, lam, phi);
    const Point e = forward(kLaea, w, p, lam + h, phi);
    const Point n = forward(kLaea, w, p, lam, phi + h);
    const double map = std::fabs((e.x - o.x) * (n.y - o.y) - (e.y - o.y) * (n.x - o.x));
    const double ground = qo_m(a, e2, phi) * h * qo_n(a, e2, phi) * std::cos(phi) * h;
    EXPECT_NEAR(map / ground, 1.0, 1e-4) << phi0;
  }
}

TEST(Laea, RoundTrips) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (double phi0 : {-90.0, -35.0, 0.0, 52.0, 90.0}) {
      expect_round_trip(kLaea, s, origin(10, phi0), grid_about(10, phi0, 175));
    }
  }
}

TEST(Laea, KeptConstantsEqualPerCall) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    Constants k;
    Parms p = origin(10, 52);
    ASSERT_GT(kLaea.constfunc(k.c, s, p.v), 0);
    const Point a = forward(kLaea, s, p, 0.3, 0.9);
    const Point b = forward(kLaea, s, p, 0.3, 0.9, k.ivals(), k.dvals());
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
  }
}

class LaeaValid : public ValidMessages {};

TEST_F(LaeaValid, ReportsInOrder) {
  Expect(kLaea, {}, 0,
         {{QO_SEV_WARNING, "False_Easting"},
          {QO_SEV_WARNING, "False_Northing"},
          {QO_SEV_ERROR, "Central_Meridian"},
          {QO_SEV_WARNING, "Latitude_Of_Origin"}});
  Expect(kLaea, {100010}, 1,
         {{QO_SEV_WARNING, "False_Easting"},
          {QO_SEV_WARNING, "False_Northing"},
          {QO_SEV_WARNING, "Latitude_Of_Origin"}});
}

}  // namespace

}  // namespace lambert_azimuthal_equal_area_test
