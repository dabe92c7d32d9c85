// Tests of the ellipsoid quantities against the published WGS 84 and GRS 80 derived constants,
// the EPSG guidance note 7-2 geocentric example, closed forms on the sphere and quadratures of
// the meridian arc, zone area and prism volume.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/coord/core/math/quadrature.h"
#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"

namespace ellipsoid_test {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kLimit = 0.006884661117170036;
const double kNan = std::numeric_limits<double>::quiet_NaN();

constexpr double kA = 6378137.0;
double e2_of(double inv_f) {
  double f = 1 / inv_f;
  return f * (2 - f);
}
const double kWgs84E2 = e2_of(298.257223563);
const double kGrs80E2 = e2_of(298.257222101);

double dms(double d, double m, double s) {
  return (d + m / 60 + s / 3600) * kPi / 180;
}

using quadrature::quad;
using quadrature::Real;

// Meridian arc a (1 - e2) integral of (1 - e2 sin^2)^-3/2.
double ref_arc(double a, double e2, double phi) {
  return double(a * (1 - Real(e2)) *
                quad(
                    [e2](Real t) {
                      Real s = std::sin(t);
                      return std::pow(1 - e2 * s * s, -1.5L);
                    },
                    0, phi));
}

TEST(EllipsoidRadii, PublishedWgs84AndGrs80Constants) {
  // NIMA TR8350.2 (WGS 84) and Moritz, Geodetic Reference System 1980.
  EXPECT_NEAR(kWgs84E2, 0.00669437999014, 1e-14);
  EXPECT_NEAR(kGrs80E2, 0.00669438002290, 1e-14);
  EXPECT_NEAR(kA * std::sqrt(1 - kWgs84E2), 6356752.3142, 1e-4);
  EXPECT_NEAR(kA * std::sqrt(1 - kGrs80E2), 6356752.3141, 1e-4);
  struct Case {
    double e2, quadrant, authalic;
  } cases[] = {{kWgs84E2, 10001965.7293, 6371007.1809}, {kGrs80E2, 10001965.7293, 6371007.1810}};
  for (const Case &c : cases) {
    EXPECT_NEAR(qo_q90(kA, c.e2), c.quadrant, 1e-4);
    EXPECT_NEAR(qo_q(kA, c.e2, kHalfPi), c.quadrant, 1e-4);
    EXPECT_NEAR(qo_auth_r(kA, c.e2), c.authalic, 1.5e-4);          // published to 0.1 mm
    EXPECT_NEAR(qo_rect_r(kA, c.e2), 2 * c.quadrant / kPi, 1e-4);  // 6367449.1458 m
  }
  EXPECT_NEAR(qo_rect_r(kA, kWgs84E2), 6367449.1458, 1e-4);
  // Radii of curvature: N = a and M = a (1 - e2) at the equator, both a^2/b (the polar radius
  // of curvature c = 6399593.6258 m) at the pole.
  EXPECT_EQ(qo_n(kA, kWgs84E2, 0), kA);
  EXPECT_DOUBLE_EQ(qo_m(kA, kWgs84E2, 0), kA * (1 - kWgs84E2));
  EXPECT_NEAR(qo_n(kA, kWgs84E2, kHalfPi), 6399593.6258, 1e-4);
  EXPECT_NEAR(qo_m(kA, kWgs84E2, -kHalfPi), 6399593.6258, 1e-4);
  // Sphere: every radius is a.
  EXPECT_EQ(qo_auth_r(6371000, 0), 6371000.0);
  EXPECT_EQ(qo_rect_r(6371000, 0), 6371000.0);
  EXPECT_EQ(qo_n(6371000, 0, 0.7), 6371000.0);
  EXPECT_EQ(qo_m(6371000, 0, 0.7), 6371000.0);
}

TEST(EllipsoidMeridian, ArcOnBothSidesOfTheSeriesLimit) {
  // WGS 84 and just below the limit take Helmert's series; the limit, flattening 1/290 and
  // more eccentric ellipsoids take the elliptic integral.
  for (double e2 : {kWgs84E2, std::nextafter(kLimit, 0.0), kLimit, e2_of(290), 0.05, 0.5}) {
    for (double deg : {-89.0, -45.0, 0.0, 1e-7, 10.0, 45.0, 60.0, 90.0}) {
      double phi = deg * kPi / 180;
      EXPECT_NEAR(qo_q(kA, e2, phi), ref_arc(kA, e2, phi), 2e-8) << e2 << " " << deg;
    }
    EXPECT_NEAR(qo_q90(kA, e2), ref_arc(kA, e2, kHalfPi), 2e-8) << e2;
  }
  // The distance from the equator to 45 N on WGS 84 is 4984944.378 m.
  EXPECT_NEAR(qo_q(kA, kWgs84E2, kPi / 4), 4984944.378, 1e-3);
  // Sphere: the arc is a phi and the quadrant a pi/2.
  EXPECT_NEAR(qo_q(1000, 0, 0.3), 300, 1e-12);
  EXPECT_NEAR(qo_q90(1000, 0), 1000 * kHalfPi, 1e-12);
  // Beyond the pole the arc keeps growing (series and exact alike).
  for (double e2 : {kWgs84E2, 0.05}) {
    EXPECT_NEAR(qo_q(kA, e2, kPi), 2 * qo_q90(kA, e2), 1e-7);
  }
}

TEST(EllipsoidLatitudes, GeocentricAndReduced) {
  for (double e2 : {kWgs84E2, 0.3}) {
    for (double deg : {-80.0, -30.0, 0.0, 20.0, 45.0, 89.0}) {
      double phi = deg * kPi / 180;
      // tan phig = (1 - e2) tan phi, tan eta = sqrt(1 - e2) tan phi.
      EXPECT_NEAR(std::tan(qo_phi_to_phig(e2, phi)), (1 - e2) * std::tan(phi),
                  1e-15 * (1 + std::fabs(std::tan(phi))) / std::cos(phi));
      EXPECT_NEAR(std::tan(qo_phi_to_eta(e2, phi)), std::sqrt(1 - e2) * std::tan(phi),
                  1e-15 * (1 + std::fabs(std::tan(phi))) / std::cos(phi));
      EXPECT_NEAR(qo_phig_to_phi(e2, qo_phi_to_phig(e2, phi)), phi, 1e-15);
      EXPECT_NEAR(qo_eta_to_phi(e2, qo_phi_to_eta(e2, phi)), phi, 1e-15);
    }
    EXPECT_EQ(qo_phi_to_eta(e2, kHalfPi), kHalfPi);
    EXPECT_EQ(qo_phi_to_eta(e2, -kHalfPi), -kHalfPi);
    EXPECT_EQ(qo_eta_to_phi(e2, kHalfPi), kHalfPi);
    // Beyond a pole the input folds to the latitude of the same sine.
    EXPECT_NEAR(qo_phi_to_eta(e2, 3.0), qo_phi_to_eta(e2, kPi - 3.0), 1e-15);
    EXPECT_NEAR(qo_phi_to_eta(e2, 4.0), -qo_phi_to_eta(e2, 4.0 - kPi), 1e-15);
  }
  // The geocentric latitude of a point on the surface is the direction of its position vector.
  double x, y, z;
  qo_curv_to_cart(&x, &y, &z, kA, kWgs84E2, 0.8, 0.3, 0);
  EXPECT_NEAR(qo_phi_to_phig(kWgs84E2, 0.8), std::atan2(z, std::hypot(x, y)), 1e-15);
}

TEST(EllipsoidReduction, PointsBeyondAPole) {
  struct Case {
    double lam, phi, want_lam, want_phi;
  } cases[] = {
      {0, 100, 180, 80}, {0, -100, 180, -80}, {90, 95, -90, 85},         {-170, 91, 10, 89},
      {30, 45, 30, 45},  {200, 10, -160, 10}, {10, 180 + 30, -170, -30},
  };
  for (const Case &c : cases) {
    double lam = c.lam * kPi / 180, phi = c.phi * kPi / 180;
    qo_lam_phi_reduction(&lam, &phi);
    EXPECT_NEAR(lam, c.want_lam * kPi / 180, 1e-14) << c.lam << " " << c.phi;
    EXPECT_NEAR(phi, c.want_phi * kPi / 180, 1e-14) << c.lam << " " << c.phi;
  }
}

TEST(EllipsoidCartesian, EpsgGuidanceNoteExample) {
  // EPSG guidance note 7-2, geographic/geocentric conversions, WGS 84:
  // 53 48 33.820 N, 2 07 46.380 E, h 73.0 m <-> X 3771793.968, Y 140253.342, Z 5124304.349 m.
  double phi = dms(53, 48, 33.820), lam = dms(2, 7, 46.380);
  double x, y, z;
  qo_curv_to_cart(&x, &y, &z, kA, kWgs84E2, phi, lam, 73.0);
  EXPECT_NEAR(x, 3771793.968, 1e-3);
  EXPECT_NEAR(y, 140253.342, 1e-3);
  EXPECT_NEAR(z, 5124304.349, 1e-3);
  double p2, l2, h2;
  qo_cart_to_curv(&p2, &l2, &h2, kA, kWgs84E2, 3771793.968, 140253.342, 5124304.349);
  EXPECT_NEAR(p2, phi, 0.0005 / 3600 * kPi / 180);
  EXPECT_NEAR(l2, lam, 0.0005 / 3600 * kPi / 180);
  EXPECT_NEAR(h2, 73.0, 1e-3);
}

TEST(EllipsoidCartesian, RoundTripsEverywhere) {
  for (double e2 : {kWgs84E2, 0.05, 0.0}) {
    for (double deg = -89.5; deg <= 89.5; deg += 7.25) {
      for (double lon : {-179.0, -90.0, 0.0, 33.0, 180.0}) {
        for (double h : {-6000e3, -100.0, 0.0, 8848.0, 36000e3}) {
          double phi = deg * kPi / 180, lam = lon * kPi / 180;
          double x, y, z, p2, l2, h2;
          qo_curv_to_cart(&x, &y, &z, kA, e2, phi, lam, h);
          qo_cart_to_curv(&p2, &l2, &h2, kA, e2, x, y, z);
          EXPECT_NEAR(p2, phi, 1e-14) << e2 << " " << deg << " " << lon << " " << h;
          EXPECT_NEAR(std::remainder(l2 - lam, 2 * kPi), 0, 1e-14) << deg << " " << lon;
          EXPECT_NEAR(h2, h, 2e-8 * (1 + std::fabs(h) / kA)) << e2 << " " << deg << " " << h;
        }
      }
    }
  }
}

TEST(EllipsoidCartesian, AxisEquatorAndPole) {
  double b = kA * std::sqrt(1 - kWgs84E2);
  double phi, lam, h;
  qo_cart_to_curv(&phi, &lam, &h, kA, kWgs84E2, 0, 0, 6400000);
  EXPECT_EQ(phi, kHalfPi);
  EXPECT_EQ(lam, 0.0);
  EXPECT_NEAR(h, 6400000 - b, 1e-8);
  qo_cart_to_curv(&phi, &lam, &h, kA, kWgs84E2, 0, 0, -6300000);
  EXPECT_EQ(phi, -kHalfPi);
  EXPECT_NEAR(h, 6300000 - b, 1e-8);
  qo_cart_to_curv(&phi, &lam, &h, kA, kWgs84E2, 0, 0, 0);  // the centre counts as north
  EXPECT_EQ(phi, kHalfPi);
  EXPECT_NEAR(h, -b, 1e-8);
  qo_cart_to_curv(&phi, &lam, &h, 6371000, 0, 0, 0, 5e6);
  EXPECT_NEAR(h, 5e6 - 6371000, 1e-9);
  qo_cart_to_curv(&phi, &lam, &h, kA, kWgs84E2, kA, 0, 0);
  EXPECT_NEAR(phi, 0, 1e-15);
  EXPECT_EQ(lam, 0.0);
  EXPECT_NEAR(h, 0, 1e-8);
  // At the pole z is exactly N + h - N e2; x and y are the library's cos(pi/2) ~ 6e-17 times
  // N + h, not 0.
  double x, y, z, n = qo_n(kA, kWgs84E2, kHalfPi);
  qo_curv_to_cart(&x, &y, &z, kA, kWgs84E2, kHalfPi, 0.0, 10.0);
  EXPECT_EQ(z, n + 10.0 - n * kWgs84E2);
  EXPECT_NEAR(x, 6.123233995736766e-17 * (n + 10), 1e-20);
  EXPECT_NE(x, 0.0);
  // The cosine of the longitude snaps to 0 at a quarter turn.
  qo_curv_to_cart(&x, &y, &z, kA, kWgs84E2, 0.0, kHalfPi, 0.0);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, kA);
  // A NaN coordinate gives NaN outputs, all three written.
  phi = lam = h = 0;
  qo_cart_to_curv(&phi, &lam, &h, kA, kWgs84E2, kNan, 1, 1);
  EXPECT_TRUE(std::isnan(phi) || std::isnan(lam) || std::isnan(h));
}

TEST(EllipsoidLune, SurfaceArea) {
  for (double e2 : {0.0, kWgs84E2, 0.05}) {
    double r = qo_auth_r(kA, e2);
    EXPECT_NEAR(qo_lune_surface_area(kA, e2, -kHalfPi, kHalfPi, 2 * kPi), 4 * kPi * r * r,
                1e-15 * 4 * kPi * r * r);
    double area = qo_lune_surface_area(kA, e2, 0.2, 0.9, 0.5);
    EXPECT_EQ(qo_lune_surface_area(kA, e2, 0.9, 0.2, 0.5), area);
    EXPECT_EQ(qo_lune_surface_area(kA, e2, 0.2, 0.9, -0.5), area);
    // Zone area by quadrature of M N cos(phi).
    Real ref = 0.5L * quad(
                          [&](Real t) {
                            Real s = std::sin(t), w2 = 1 - e2 * s * s;
                            return Real(kA) * kA * (1 - e2) / (w2 * w2) * std::cos(t);
                          },
                          0.2L, 0.9L);
    EXPECT_NEAR(area, double(ref), 1e-13 * double(ref)) << e2;
  }
  // The whole WGS 84 surface is 510065621.7 km^2.
  EXPECT_NEAR(qo_lune_surface_area(kA, kWgs84E2, -kHalfPi, kHalfPi, 2 * kPi) / 1e6, 510065621.7,
              0.1);
  // Sphere closed form.
  EXPECT_NEAR(qo_lune_surface_area(1, 0, -0.5, 0.5, 1), 2 * std::sin(0.5), 1e-15);
}

TEST(EllipsoidLune, PrismVolume) {
  for (double e2 : {0.0, kWgs84E2, 0.05}) {
    EXPECT_EQ(qo_lune_prism_volume(kA, e2, 0.1, 0.7, 0.3, 50, 50), 0.0);
    double v = qo_lune_prism_volume(kA, e2, 0.1, 0.7, 0.3, -200, 3000);
    EXPECT_EQ(qo_lune_prism_volume(kA, e2, 0.1, 0.7, 0.3, 3000, -200), v);
    EXPECT_DOUBLE_EQ(qo_lune_prism_volume(kA, e2, 0.7, 0.1, 0.3, -200, 3000), v);
    // The longitude difference is not made absolute.
    EXPECT_DOUBLE_EQ(qo_lune_prism_volume(kA, e2, 0.1, 0.7, -0.3, -200, 3000), -v);
    // Integral of (M + h)(N + h) cos(phi) over the region.
    Real ref = 0.3L * quad(
                          [&](Real t) {
                            Real s = std::sin(t), w = std::sqrt(1 - e2 * s * s);
                            Real n = kA / w, m = kA * (1 - e2) / (w * w * w);
                            return quad([&](Real h) { return (m + h) * (n + h); }, -200, 3000, 1) *
                                   std::cos(t);
                          },
                          0.1L, 0.7L);
    EXPECT_NEAR(v, double(ref), 1e-11 * double(ref)) << e2;
  }
  // Sphere: a spherical shell sector, dlambda (s2 - s1) ((a + f)^3 - (a + g)^3) / 3.
  double want = 2 * kPi * 2 * (std::pow(12.0, 3) - std::pow(10.0, 3)) / 3;
  EXPECT_NEAR(qo_lune_prism_volume(10, 0, -kHalfPi, kHalfPi, 2 * kPi, 0, 2), want, 1e-11 * want);
}

}  // namespace

}  // namespace ellipsoid_test
