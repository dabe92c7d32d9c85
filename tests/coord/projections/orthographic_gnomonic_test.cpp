// Orthographic, Gnomonic_Ellipsoidal and Gnomonic: Snyder's worked examples and closed forms, the
// horizon (points beyond it refused both ways), the ellipsoidal gnomonic's tangent plane, round
// trips and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "azimuthal_test_util.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"

namespace orthographic_gnomonic_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kOrtho = qo_prj_orthographic_vector;
const QO_PRJ_VECTOR &kGnoE = qo_prj_gnomonic_ellipsoidal_vector;
const QO_PRJ_VECTOR &kGno = qo_prj_gnomonic_vector;

Parms center(double lamc, double phic) {
  return Parms().set(10, lamc * kDeg).set(11, phic * kDeg);
}

// Snyder, Map Projections: A Working Manual: R = 1, centre 40 N 100 W, the point 30 N 110 W.
TEST(OrthographicSnyder, WorkedExample) {
  const Point p = forward(kOrtho, Sphere(1.0, 0.0), center(-100, 40), -110 * kDeg, 30 * kDeg);
  EXPECT_NEAR(p.x, -0.1503837, 5e-8);
  EXPECT_NEAR(p.y, -0.1651911, 5e-8);
  const Point g = inverse(kOrtho, Sphere(1.0, 0.0), center(-100, 40), p.x, p.y);
  EXPECT_NEAR(g.x, -110 * kDeg, 1e-14);
  EXPECT_NEAR(g.y, 30 * kDeg, 1e-14);
}

TEST(Orthographic, Horizon) {
  const double a = 6378137.0;
  for (const Sphere &s : {Sphere(a, 0.0), wgs84()}) {
    const Point h = forward(kOrtho, s, center(0, 0), 90 * kDeg, 0.0);
    EXPECT_NEAR(h.x, a, 1e-9);
    EXPECT_NEAR(h.y, 0.0, 1e-9);
    Parms p = center(0, 0);
    double xy[2][2] = {{91 * kDeg, 0.0}, {10 * kDeg, 10 * kDeg}};
    EXPECT_EQ(kOrtho.forward(s, p.v, 2, xy, nullptr, nullptr), 1);
    EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1]));
    const Point b = inverse(kOrtho, s, p, a, 0.0);
    EXPECT_NEAR(b.x, 90 * kDeg, 1e-12);
    EXPECT_NEAR(b.y, 0.0, 1e-12);
    double out[1][2] = {{a * (1 + 1e-12), 0.0}};
    EXPECT_EQ(kOrtho.inverse(s, p.v, 1, out, nullptr, nullptr), 0);
    EXPECT_TRUE(std::isnan(out[0][0]) && std::isnan(out[0][1]));
  }
  // The ellipsoid changes nothing: the sphere of radius a.
  const Point e = forward(kOrtho, wgs84(), center(10, 50), 20 * kDeg, 40 * kDeg);
  const Point s = forward(kOrtho, Sphere(a, 0.0), center(10, 50), 20 * kDeg, 40 * kDeg);
  EXPECT_EQ(e.x, s.x);
  EXPECT_EQ(e.y, s.y);
  // About the north pole the longitude comes from atan2(x, -y).
  const Point n = inverse(kOrtho, Sphere(a, 0.0), center(30, 90), a / 2, 0.0);
  EXPECT_NEAR(n.x, 120 * kDeg, 1e-12);
  EXPECT_NEAR(n.y, 60 * kDeg, 1e-12);
}

TEST(Orthographic, RoundTrips) {
  for (double phic : {-90.0, -30.0, 0.0, 45.0, 90.0}) {
    expect_round_trip(kOrtho, Sphere(6371000.0, 0.0), center(-100, phic),
                      grid_about(-100, phic, 89));
  }
  // The horizon itself: the meridians 90 degrees from an equatorial centre, the equator about a
  // pole.
  Pairs equatorial, polar;
  for (double t = -85; t <= 85; t += 5) {
    equatorial.push_back({-10, t});
    equatorial.push_back({170, t});
    polar.push_back({2 * t, 0});
  }
  expect_round_trip(kOrtho, Sphere(6371000.0, 0.0), center(80, 0), equatorial);
  expect_round_trip(kOrtho, Sphere(6371000.0, 0.0), center(80, 90), polar);
}

TEST(GnomonicSnyder, ClosedForm) {
  // R = 1, centre 40 N 100 W, the point 20 N 110 W.
  const double cos_c = std::sin(40 * kDeg) * std::sin(20 * kDeg) +
                       std::cos(40 * kDeg) * std::cos(20 * kDeg) * std::cos(10 * kDeg);
  const double k = 1 / cos_c;
  const Point p = forward(kGno, Sphere(1.0, 0.0), center(-100, 40), -110 * kDeg, 20 * kDeg);
  EXPECT_NEAR(p.x, k * std::cos(20 * kDeg) * std::sin(-10 * kDeg), 1e-15);
  EXPECT_NEAR(p.y,
              k * (std::cos(40 * kDeg) * std::sin(20 * kDeg) -
                   std::sin(40 * kDeg) * std::cos(20 * kDeg) * std::cos(10 * kDeg)),
              1e-15);
}

TEST(Gnomonic, HorizonAndSphere) {
  const Sphere unit(1.0, 0.0);
  for (double phic : {0.0, 40.0, 90.0}) {
    Parms p = center(0, phic);
    // 90 degrees from the centre, and a point with cos z = 1e-15, are refused.
    double xy[3][2] = {{0.0, (phic - 90) * kDeg},
                       {0.0, (phic - 90 + 1e-15 / kDeg) * kDeg},
                       {10 * kDeg, phic * kDeg}};
    if (phic == 90.0) {
      xy[0][1] = 0.0;
      xy[1][1] = std::asin(1e-15);
    }
    EXPECT_EQ(kGnoE.forward(unit, p.v, 3, xy, nullptr, nullptr), 1) << phic;
    EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[1][1]));
  }
  // Gnomonic is Gnomonic_Ellipsoidal on the sphere {a, 0}, whatever the spheroid.
  const Point a = forward(kGno, wgs84(), center(10, 50), 20 * kDeg, 40 * kDeg);
  const Point b = forward(kGnoE, Sphere(6378137.0, 0.0), center(10, 50), 20 * kDeg, 40 * kDeg);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  Constants k;
  Parms p = center(10, 50);
  EXPECT_EQ(kGno.constfunc(k.c, wgs84(), p.v), 2);
}

// On the ellipsoid the plane touches the spheroid at the centre: the centre maps to (0, 0), and
// (0, h) is the foot of the perpendicular from the spheroid's centre.
TEST(GnomonicEllipsoidal, TangentPlane) {
  const Sphere w = wgs84();
  const double e2 = w.v[1];
  const Parms p = center(10, 45);
  const Point o = forward(kGnoE, w, p, 10 * kDeg, 45 * kDeg);
  EXPECT_NEAR(o.x, 0.0, 1e-9);
  EXPECT_NEAR(o.y, 0.0, 1e-8);
  Constants k;
  Parms q = p;
  ASSERT_EQ(kGnoE.constfunc(k.c, w, q.v), 4);
  const double h = k.dvals()[3];
  EXPECT_DOUBLE_EQ(h,
                   w.v[0] * e2 * std::sin(45 * kDeg) * std::cos(45 * kDeg) / qo_w(e2, 45 * kDeg));
  const Point f = inverse(kGnoE, w, p, 0.0, h);
  EXPECT_NEAR(f.x, 10 * kDeg, 1e-15);
  EXPECT_DOUBLE_EQ(f.y, qo_phig_to_phi(e2, 45 * kDeg));
  // Great circles through the spheroid's centre map to straight lines: three points of a
  // meridian stay collinear.
  const Point m1 = forward(kGnoE, w, p, 30 * kDeg, 20 * kDeg);
  const Point m2 = forward(kGnoE, w, p, 30 * kDeg, 40 * kDeg);
  const Point m3 = forward(kGnoE, w, p, 30 * kDeg, 60 * kDeg);
  const double cross = (m2.x - m1.x) * (m3.y - m1.y) - (m2.y - m1.y) * (m3.x - m1.x);
  EXPECT_NEAR(cross / (std::hypot(m2.x - m1.x, m2.y - m1.y) * std::hypot(m3.x - m1.x, m3.y - m1.y)),
              0.0, 1e-12);
}

TEST(Gnomonic, RoundTrips) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (double phic : {-90.0, -30.0, 0.0, 45.0, 90.0}) {
      expect_round_trip(kGnoE, s, center(-100, phic), grid_about(-100, phic, 80));
      expect_round_trip(kGno, s, center(-100, phic), grid_about(-100, phic, 80));
    }
  }
}

TEST(OrthoGnomonicConstants, KeptEqualsPerCall) {
  for (const QO_PRJ_VECTOR *r : {&kOrtho, &kGnoE, &kGno}) {
    for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
      Constants k;
      Parms p = center(10, 52);
      ASSERT_GT(r->constfunc(k.c, s, p.v), 0);
      const Point a = forward(*r, s, p, 0.3, 0.9);
      const Point b = forward(*r, s, p, 0.3, 0.9, k.ivals(), k.dvals());
      EXPECT_EQ(a.x, b.x) << r->name;
      EXPECT_EQ(a.y, b.y) << r->name;
    }
  }
}

class OrthoGnomonicValid : public ValidMessages {};

TEST_F(OrthoGnomonicValid, ReportsInOrder) {
  for (const QO_PRJ_VECTOR *r : {&kOrtho, &kGnoE, &kGno}) {
    Expect(*r, {}, 0,
           {{QO_SEV_WARNING, "False_Easting"},
            {QO_SEV_WARNING, "False_Northing"},
            {QO_SEV_ERROR, "Longitude_Of_Center"},
            {QO_SEV_ERROR, "Latitude_Of_Center"}});
    Expect(*r, {100001, 100002, 100012, 100022}, 1, {});
  }
}

}  // namespace

}  // namespace orthographic_gnomonic_test
