// Quantities of the reference ellipsoid (a, e2): radii of curvature, geocentric and reduced
// latitudes, geodetic <-> earth-centred cartesian coordinates, the meridian arc and quadrant,
// rectifying and authalic radii, lune areas and prism volumes. Pure functions; no state.
#include <algorithm>
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellint.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

// Works in radians, with e2 the squared eccentricity. Closed forms that divide by the eccentricity
// are reached only after qo_sphere has split off the sphere. Going to cartesian coordinates is
// direct, while the way back solves a quartic for the latitude. Meridian arc and quadrant switch
// together, at one limit of e2, from a series in the third flattening to the elliptic integral of
// the second kind. Surface areas go through the authalic sphere, and volumes are integrated in
// closed form.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// Cap of Newton's method on Borkowski's quartic; it converges in a handful of steps.
constexpr int kBorkowskiMaxSteps = 50;

// Equals (a - b) / (a + b) for semi-axes a and b: e2 = 0.36 gives r = 0.8 and 0.2 / 1.8 = 0.111.
double third_flattening(double e2) {
  double r = std::sqrt(1.0 - e2);
  return (1.0 - r) / (1.0 + r);
}

// Factor (1 + n^2/4 + n^4/64 + n^6/256) / (1 + n) of Helmert's meridian arc series.
double helmert_factor(double n) {
  double n2 = n * n;
  return (1.0 + n2 * (1.0 / 4 + n2 * (1.0 / 64 + n2 / 256))) / (1.0 + n);
}

// Sum over k = 1..7 of B_k sin 2k phi of Helmert's series, evaluated as sin 2phi P(cos 2phi).
double helmert_sum(double n, double phi) {
  double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n, n7 = n6 * n;
  double b1 = -3.0 / 2 * n + 3.0 / 16 * n3 + 3.0 / 128 * n5 + 15.0 / 2048 * n7;
  double b2 = 15.0 / 16 * n2 - 15.0 / 64 * n4 - 75.0 / 2048 * n6;
  double b3 = -35.0 / 48 * n3 + 175.0 / 768 * n5 + 245.0 / 6144 * n7;
  double b4 = 315.0 / 512 * n4 - 441.0 / 2048 * n6;
  double b5 = -693.0 / 1280 * n5 + 2079.0 / 10240 * n7;
  double b6 = 1001.0 / 2048 * n6;
  double b7 = -6435.0 / 14336 * n7;
  // Multiple-angle identities turn the seven sines into one sine and a polynomial in cos 2phi, for
  // instance sin 4phi = sin 2phi * 2c, hence 2 * b2 in p1.
  double p0 = b1 - b3 + b5 - b7, p1 = 2 * b2 - 4 * b4 + 6 * b6, p2 = 4 * b3 - 12 * b5 + 24 * b7;
  double p3 = 8 * b4 - 32 * b6, p4 = 16 * b5 - 80 * b7, p5 = 32 * b6, p6 = 64 * b7;
  double c = std::cos(2 * phi);
  return std::sin(2 * phi) * (p0 + c * (p1 + c * (p2 + c * (p3 + c * (p4 + c * (p5 + c * p6))))));
}

// Reduced latitude and its inverse share the folding; factor is sqrt(1 - e2) one way and its
// reciprocal the other.
double reduced_latitude(double input, double factor) {
  double s = std::sin(input) < 0 ? -1.0 : 1.0;
  // Folds any input to the latitude with the same sine: 2 becomes 1.1416, and 4, whose sine is
  // negative, becomes -0.8584. The pole is returned as it is, since the tangent has no finite
  // value there.
  double t = std::fabs(std::fmod(input, kPi));
  if (t > kHalfPi) t = kPi - t;
  if (qo_eq(t, kHalfPi)) return s * t;
  return s * std::atan(factor * std::tan(t));
}

}  // namespace

double qo_n(double a, double e2, double phi) {
  return a / qo_w(e2, phi);
}

double qo_m(double a, double e2, double phi) {
  double w = qo_w(e2, phi);
  return (1.0 - e2) * a / (w * w * w);
}

void qo_lam_phi_reduction(double *lambda, double *phi) {
  double lam = qo_delta(*lambda);
  double ph = qo_delta(*phi);
  // A latitude past a pole comes down on the opposite meridian: longitude 10 and latitude 100
  // degrees become -170 and 80.
  if (ph < -kHalfPi || ph > kHalfPi) {
    lam = qo_delta(lam + kPi);
    ph = ph < 0 ? -kPi - ph : kPi - ph;
  }
  *lambda = lam;
  *phi = ph;
}

double qo_phig_to_phi(double e2, double phig) {
  // atan2 avoids dividing by the cosine, so the poles need no special case and the quadrant of the
  // input is kept.
  return std::atan2(std::sin(phig), (1.0 - e2) * std::cos(phig));
}

double qo_phi_to_phig(double e2, double phi) {
  return std::atan2((1.0 - e2) * std::sin(phi), std::cos(phi));
}

double qo_phi_to_eta(double e2, double phi) {
  return reduced_latitude(phi, std::sqrt(1.0 - e2));
}

double qo_eta_to_phi(double e2, double eta) {
  return reduced_latitude(eta, 1.0 / std::sqrt(1.0 - e2));
}

void qo_curv_to_cart(double *x, double *y, double *z, double a, double e2, double phi,
                     double lambda, double h) {
  double lam = qo_delta(lambda);
  double cphi = std::cos(phi);
  double sphi = qo_sin(phi);
  double r;
  if (qo_sphere(e2)) {
    *z = (a + h) * sphi;
    r = (a + h) * cphi;
  } else {
    double n = a / std::sqrt(1.0 - e2 * sphi * sphi);
    *z = (n + h - n * e2) * sphi;
    r = (n + h) * cphi;
  }
  *x = qo_cos(lam) * r;
  *y = std::sin(lam) * r;
}

// Geodetic latitude from Borkowski's quartic (K. M. Borkowski, "Accurate algorithms to
// transform geocentric to geodetic coordinates", 1989), solved by Newton's method.
void qo_cart_to_curv(double *phi, double *lambda, double *h, double a, double e2, double x,
                     double y, double z) {
  double p = qo_zabs(x, y);
  bool sphere = qo_sphere(e2);
  // On the axis the longitude is undefined and set to 0, and the division by p below would fail.
  if (qo_eq(p, 0)) {
    *lambda = 0;
    *phi = z >= 0 ? kHalfPi : -kHalfPi;
    *h = std::fabs(z) - (sphere ? a : a * std::sqrt(1.0 - e2));
    return;
  }
  *lambda = std::atan2(y, x);
  if (sphere) {
    *phi = std::atan2(z, p);
    *h = qo_zabs(p, z) - a;
    return;
  }
  double g = std::sqrt(1.0 - e2);
  // Solves for |z|; the sign of z is put back on the latitude at the end.
  double big_a = a * e2, big_b = std::fabs(z) * g;
  double l = 2 * (big_b - big_a), r = 2 * (big_b + big_a);
  double m = (big_a - big_b) / p;
  double t;
  if (m <= 0) {
    t = (p - big_a + big_b) / (p - big_a + 2 * big_b);
  } else if (m >= 1) {
    t = p / r;
  } else {
    // The quartic is -p at 0 and has its inflection at m, so a value of at least zero there puts
    // the root at or below m. The sign thus picks the start. On the equator with p = a the start
    // is t = 1, already the root, giving latitude 0 and height 0.
    t = ((p * m + l) * m * m + r) * m - p >= 0 ? p / r
                                               : (p - big_a + big_b) / (p - big_a + 2 * big_b);
  }
  for (int step = 0; step < kBorkowskiMaxSteps; ++step) {
    double next = t - (t * (t * t * (t * p + l) + r) - p) / (t * t * (3 * l + 4 * p * t) + r);
    bool done = qo_eq(next, t);
    t = next;
    if (done) break;
  }
  double u = t * t;
  double lat = std::atan((1 - u) / (2 * g * t));
  *phi = z < 0 ? -lat : lat;
  *h = (2 * g * t * p + std::fabs(z) * (1 - u) - g * a * (1 + u)) /
       std::sqrt((1 + u) * (1 + u) - 4 * e2 * u);
}

double qo_q(double a, double e2, double phi) {
  // qo_q90 tests the same limit; at phi = pi/2 the sine terms vanish and both routes reduce to its
  // quadrant.
  if (e2 < QO_SERIES_E2_LIMIT) {
    double n = third_flattening(e2);
    double c0 = (1.0 + n * n * (1.0 / 4 + n * n * (1.0 / 64 + n * n / 256)));
    return a / (1.0 + n) * (c0 * phi + helmert_sum(n, phi));
  }
  return a * (qo_iellint2amp(phi, e2) + (e2 / 2) * std::sin(-2 * phi) / qo_w(e2, phi));
}

double qo_q90(double a, double e2) {
  if (e2 < QO_SERIES_E2_LIMIT) return a * helmert_factor(third_flattening(e2)) * kHalfPi;
  return a * qo_elliptic2_complete(e2);
}

double qo_rect_r(double a, double e2) {
  if (qo_sphere(e2)) return a;
  return a * qo_ellint2(e2) / kHalfPi;
}

double qo_auth_r(double a, double e2) {
  if (qo_sphere(e2)) return a;
  double e = std::sqrt(e2);
  // As e tends to 0 this tends to 2 and the radius to a, but at 0 itself it would be 0 / 0.
  double qp = 1.0 - (1.0 - e2) / (2 * e) * std::log((1.0 - e) / (1.0 + e));
  return a * std::sqrt(qp / 2);
}

double qo_lune_surface_area(double a, double e2, double phi1, double phi2, double dlambda) {
  double r = qo_auth_r(a, e2);
  double beta_lo = qo_phi_to_beta(e2, std::min(phi1, phi2));
  double beta_hi = qo_phi_to_beta(e2, std::max(phi1, phi2));
  return r * r * (std::sin(beta_hi) - std::sin(beta_lo)) * std::fabs(dlambda);
}

// Integral of (M + h)(N + h) cos phi over the lune and between the two heights.
double qo_lune_prism_volume(double a, double e2, double phi1, double phi2, double dlambda,
                            double h1, double h2) {
  double g = std::min(h1, h2), f = std::max(h1, h2);
  double s1 = std::sin(std::min(phi1, phi2)), s2 = std::sin(std::max(phi1, phi2));
  double sum = h1 + h2;
  // Equals f^2 + f g + g^2, so (f - g) * hh / 3 is the integral of h^2: heights 0 and 3 give 3 * 9
  // / 3 = 9. Latitudes and heights are sorted, so the volume takes its sign from dlambda, unlike
  // the lune area.
  double hh = sum * sum - f * g;
  if (qo_sphere(e2)) return (f - g) * dlambda * (hh / 3 + (a + sum) * a) * (s2 - s1);
  double e = std::sqrt(e2);
  double r1 = 1.0 - e2 * s1 * s1, r2 = 1.0 - e2 * s2 * s2;
  double sr1 = std::sqrt(r1), sr2 = std::sqrt(r2);
  // With the factor a / 2 this is the integral of M N cos phi; height_term likewise covers the
  // part linear in h, from (M + N) cos phi.
  double area_term =
      (1.0 - e2) * a * (s2 / r2 + std::atanh(e * s2) / e - s1 / r1 - std::atanh(e * s1) / e);
  double height_term = sum * (std::atan(e * s2 / sr2) / e + (1.0 - e2) * s2 / sr2 -
                              std::atan(e * s1 / sr1) / e - (1.0 - e2) * s1 / sr1);
  return (f - g) * dlambda * ((a / 2) * (area_term + height_term) + (s2 - s1) * hh / 3);
}
