// The equidistant conic: the cone constants in closed form, true distances along the meridians,
// the one-parallel and cylindrical cases, the apex, round trips and the constants layout.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_albers.h"
#include "prj_test_util.h"

namespace equidistant_conic_test {

namespace {

using namespace prjtest;

// Every test calls the projection through this record's function pointers, so the record's entries
// are tested along with the formulas.
const QO_PRJ_VECTOR &kEqc = qo_prj_equidistant_conic_vector;

TEST(EqcSphere, ClosedForm) {
  const double a = 6371000.0;
  const double p1 = 20 * kDeg, p2 = 60 * kDeg, p0 = 40 * kDeg;
  // n and g make n * (g - latitude) equal the cosine of the latitude on both standard parallels.
  // Here n is about 0.6298 and g about 1.841 radians.
  const double n = (std::cos(p1) - std::cos(p2)) / (p2 - p1);
  const double g = std::cos(p1) / n + p1;
  Constants k;
  Parms p = conic(-10, 20, 60, 40);
  // The exact return value tells the cases apart: 3 for this spherical cone, 22 for the
  // ellipsoidal cone, 1 and 21 for the two cylinders below.
  ASSERT_EQ(kEqc.constfunc(k.c, Sphere(a, 0), p.v), 3);
  EXPECT_NEAR(k.dvals()[QO_EQC_N], n, 1e-15);
  EXPECT_NEAR(k.dvals()[QO_EQC_G], g, 1e-14);
  EXPECT_NEAR(k.dvals()[QO_EQC_RHO0], a * (g - p0), 1e-6);
  // Longitude 25 lies 35 degrees from the central meridian at -10, hence the 35 in the expected x
  // and y.
  const Point xy = forward(kEqc, Sphere(a, 0), p, 25 * kDeg, 55 * kDeg);
  const double rho = a * (g - 55 * kDeg);
  EXPECT_NEAR(xy.x, rho * std::sin(n * 35 * kDeg), 1e-6);
  EXPECT_NEAR(xy.y, a * (g - p0) - rho * std::cos(n * 35 * kDeg), 1e-6);
  // The origin maps to (0, 0), the apex back to latitude G on the central meridian.
  const Point o = forward(kEqc, Sphere(a, 0), p, -10 * kDeg, 40 * kDeg);
  EXPECT_NEAR(o.x, 0.0, 1e-9);
  EXPECT_NEAR(o.y, 0.0, 1e-9);
  const Point apex = inverse(kEqc, Sphere(a, 0), p, 0.0, k.dvals()[QO_EQC_RHO0]);
  EXPECT_DOUBLE_EQ(apex.x, -10 * kDeg);
  // g is about 105.5 degrees, so the apex latitude must come back unclamped although it lies
  // beyond the pole.
  EXPECT_DOUBLE_EQ(apex.y, g);
}

// Distances along the central meridian are the meridian arcs.
TEST(EqcEllipsoid, TrueAlongTheMeridian) {
  const Sphere s = wgs84();
  Constants k;
  Parms p = conic(5, 35, 65, 50);
  ASSERT_EQ(kEqc.constfunc(k.c, s, p.v), 22);
  EXPECT_EQ(k.ivals()[1], 22);
  for (double lat : {-30.0, 0.0, 20.0, 50.0, 88.0}) {
    const Point xy = forward(kEqc, s, p, 5 * kDeg, lat * kDeg);
    // Northing is the arc from the latitude of origin, 50: zero there and negative for the
    // latitudes south of it.
    EXPECT_NEAR(xy.y, qo_q(s.v[0], s.v[1], lat * kDeg) - qo_q(s.v[0], s.v[1], 50 * kDeg), 1e-6);
    EXPECT_NEAR(xy.x, 0.0, 1e-9);
  }
}

TEST(EqcCones, OneParallel) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    Constants k;
    Parms p = conic(0, 45, 45, 30);
    ASSERT_GT(kEqc.constfunc(k.c, s, p.v), 0);
    // Equal parallels turn the quotient for n into 0/0, so its limit, the sine of the parallel, is
    // needed on sphere and ellipsoid alike.
    EXPECT_EQ(k.dvals()[QO_EQC_N], std::sin(45 * kDeg));
  }
}

TEST(EqcCylinder, SymmetricParallels) {
  const double a = 6371000.0;
  Constants k;
  // Opposite parallels have equal cosines, so n is 0 and g has no finite value; x and y become
  // linear in longitude and latitude.
  Parms p = conic(10, -30, 30, 15);
  ASSERT_EQ(kEqc.constfunc(k.c, Sphere(a, 0), p.v), 1);
  const Point xy = forward(kEqc, Sphere(a, 0), p, 40 * kDeg, 50 * kDeg);
  EXPECT_NEAR(xy.x, a * std::cos(30 * kDeg) * 30 * kDeg, 1e-6);
  EXPECT_NEAR(xy.y, a * 35 * kDeg, 1e-6);
  // Latitude depends on y alone here, so the arbitrary x of 123 must not affect it.
  EXPECT_NEAR(inverse(kEqc, Sphere(a, 0), p, 123.0, 0.0).y, 15 * kDeg, 1e-15);
  Constants e;
  ASSERT_EQ(kEqc.constfunc(e.c, wgs84(), p.v), 21);
  const Point g = inverse(kEqc, wgs84(), p, 0.0, 0.0);
  EXPECT_NEAR(g.y, 15 * kDeg, 1e-14);
  EXPECT_NEAR(g.x, 10 * kDeg, 1e-15);
  // Parallels at the two poles are not refused.
  Parms poles = conic(0, 90, -90, 0);
  EXPECT_EQ(kEqc.constfunc(e.c, wgs84(), poles.v), 21);
}

TEST(EqcRoundTrip, WithinTheDomain) {
  expect_conic_round_trip(kEqc);
}

TEST(EqcConstants, PerCallEqualsKept) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    // The second set has opposite parallels, so both the cone and the cylinder are compared on
    // each figure.
    for (Parms p : {conic(3, 40, 60, 50), conic(3, -40, 40, 10)}) {
      Constants k;
      ASSERT_GT(kEqc.constfunc(k.c, s, p.v), 0);
      const Point a = forward(kEqc, s, p, 9 * kDeg, 44 * kDeg);
      const Point b = forward(kEqc, s, p, 9 * kDeg, 44 * kDeg, k.ivals(), k.dvals());
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, b.y);
    }
  }
  double xy[1][2] = {{0.1, 0.2}};
  Parms p = conic(3, 40, 60, 50);
  // A count of zero points must return 0, even with no kept constants passed.
  EXPECT_EQ(kEqc.forward(wgs84(), p.v, 0, xy, nullptr, nullptr), 0);
}

}  // namespace

}  // namespace equidistant_conic_test
