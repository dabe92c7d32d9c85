// Where a geodesic goes: the latitude and longitude range of a segment with its vertex, the
// lengths after which a geodesic repeats its latitude or has gone once around in longitude, and
// its crossings of the equator and of a meridian, through Clairaut's constant and elliptic
// integrals of the third kind.
#include <cmath>

#include "coord/core/math/qo_ellint.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"

namespace {

using qo_linetype_extent::at_pole;
using qo_linetype_extent::is_pm_pi;
using qo_linetype_extent::put;
using qo_linetype_extent::kHalfPi;
using qo_linetype_extent::kPi;
// Above this latitude (89 degrees) an amplitude is taken from its cosine.
constexpr double kSteepLatitude = 1.5533430342749532;
// Newton passes of the crossing searches; their step tests are finer than the integrals.
constexpr int kMaxPasses = 502;

double sign(double x) {
  return x >= 0 ? 1.0 : -1.0;
}
// fmin and fmax pass over a NaN operand, so a NaN comes out as 1, not as NaN. Rounding that lifts
// a sine to just above 1 is cut off before asin or acos sees it.
double clamp1(double x) {
  return std::fmax(-1.0, std::fmin(1.0, x));
}
double big_pi(double n, double phi, double m) {
  return qo_elliptic3(n, phi, m);
}
// The amplitude of a latitude on a geodesic whose extreme reduced latitude has the sine k.
double amplitude(double lat, double k) {
  if (std::fabs(lat) <= kSteepLatitude) return std::asin(clamp1(std::sin(lat) / k));
  double c = std::cos(lat);
  return kHalfPi - std::acos(clamp1(sign(lat) * std::sqrt(1 - c * c) / k));
}

}  // namespace

// Past the end cases, the two azimuths decide whether the segment contains a vertex. Without one
// the result is 0 and the inflection longitude is NaN.
int qo_geodesic_extent_and_inflection(double *minlat, double *maxlat, double *west, double *east,
                                      double *inflection, double e2, double lon1, double lat1,
                                      double lon2, double lat2) {
  namespace ex = qo_linetype_extent;
  ex::Ends s(lon1, lat1, lon2, lat2);
  int result = 0;
  if (ex::end_cases(s, minlat, maxlat, west, east, inflection, &result)) return result;

  double az12 = 0, az21 = 0;
  // Only the azimuths are wanted, and they depend on the shape e2 and not on the size of the
  // ellipsoid, so one fixed semi-major axis serves for all input.
  qo_geodesic_distance(nullptr, &az12, &az21, 6378137.0, e2, s.lon1, s.lat1, s.lon2, s.lat2);
  double t = qo_cos(az12), u = qo_cos(az21 + kPi);
  double c = qo_sin(az12) * qo_cos(qo_phi_to_eta(e2, s.lat1));
  double v = 0, infl = qo_double_nan();
  // A vertex lies where the heading changes between north and south. Azimuth 60 degrees at the
  // start and onward heading 120 at the end give 0.5 * -0.5 < 0, a vertex inside; a zero product
  // puts it on an end point.
  if (t * u <= 0) {
    double r;
    if (t != 0 && u != 0) {
      r = sign(t);
      v = qo_eta_to_phi(e2, r * std::acos(std::fabs(c)));
      // g is the sine of the vertex's geodetic latitude, negative for a southern vertex. That sign
      // makes the amplitude rise to pi/2 at the vertex in both hemispheres, so one formula serves
      // both.
      double g = r * std::sqrt(1 - c * c) / std::sqrt(1 - e2 * c * c);
      double n = g * g, d = 0;
      // n reaches 1 only when c is 0, on a meridian, where the complete integral diverges; d then
      // stays 0.
      if (n != 1) {
        double amp = std::asin(clamp1(std::sin(s.lat1) / g));
        d = (1 - e2) * c / std::sqrt(1 - e2 * c * c) *
            (big_pi(n, kHalfPi, n * e2) - big_pi(n, amp, n * e2));
      }
      infl = qo_delta(s.lon1 + d);
    } else if (t == 0) {
      r = sign(u);
      v = s.lat1;
      infl = s.lon1;
    } else {
      r = sign(t);
      v = s.lat2;
      infl = s.lon2;
    }
    result = r > 0 ? 1 : -1;
  }
  ex::latitude_range(s, result, v, minlat, maxlat);
  put(inflection, infl);
  ex::longitude_range(s, c, west, east);
  return result;
}

namespace {

// The cases both wrap distances share; false when the general formula applies.
bool simple_wrap(double a, double e2, double lat, double az, double *out) {
  // These cases must go first: the longitude formula divides by c, which is 0 on a meridian, and
  // by sqrt(o), which is 0 along the equator.
  if (qo_sphere(e2)) {
    *out = 2 * kPi * a;
  } else if (qo_zero(az) || is_pm_pi(az) || at_pole(lat)) {
    *out = 4 * qo_q90(a, e2);
  } else if (qo_zero(lat) && qo_eq(std::fabs(az), kHalfPi)) {
    *out = 2 * kPi * a;
  } else {
    return false;
  }
  return true;
}

}  // namespace

double qo_geodesic_latitude_wrapdistance(double a, double e2, double lat, double az) {
  double out = 0;
  if (simple_wrap(a, e2, lat, az, &out)) return out;
  double s = std::sin(az) * std::cos(qo_phi_to_eta(e2, lat));
  double c = s * s, h = std::sqrt(1 - e2 * c), m = e2 * (1 - c) / (h * h);
  // An amplitude of 2 pi is one full latitude cycle. With s = 0 this gives h = 1 and m = e2, the
  // length of a whole meridian ellipse.
  return (1 - e2) * a / h * big_pi(m, 2 * kPi, m);
}

double qo_geodesic_longitude_wrapdistance(double a, double e2, double lat, double az) {
  double out = 0;
  if (simple_wrap(a, e2, lat, az, &out)) return out;
  double c = std::sin(az) * std::cos(qo_phi_to_eta(e2, lat));
  double h = 1 - e2 * c * c, o = (1 - c * c) / h, r = o * e2, t = std::sqrt(h);
  double s1 = std::asin(clamp1(std::sin(lat) / std::sqrt(o)));
  double w0 = c >= 0 ? 2 * kPi : -2 * kPi;
  // v is the integral's value once the longitude has advanced a full turn. w0 has the sign of c,
  // so the added term is positive for eastward and westward paths alike.
  double v = big_pi(o, s1, r) + w0 * t / ((1 - e2) * c);
  double w = w0 + s1, w2 = w;
  // The integral is coarser than the step test: a pass limit ends a search that cycles.
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    double sw = std::sin(w);
    w2 = w - (big_pi(o, w, r) - v) * (1 - o * sw * sw) * qo_w(r, w);
    // The tolerance grows with the amplitude: near 2 pi it is about 6.5e-15. A NaN fails both
    // comparisons, hence its own test.
    if (!(w2 != w) || std::fabs(w2 - w) <= (1 + (std::fabs(w2) + std::fabs(w)) / 2) * 0x1p-50 ||
        std::isnan(w2)) {
      break;
    }
    w = w2;
  }
  return std::fabs(a * (1 - e2) / t * (big_pi(r, w2, r) - big_pi(r, s1, r)));
}

void qo_geodesic_equator_intersect(double *lon, double *dist, double *az, double *backaz, double a,
                                   double e2, double lon0, double lat0, double az0) {
  if (!lon && !dist && !az && !backaz) return;
  if (qo_sphere(e2)) {
    qo_great_circle_equator_intersect(lon, dist, az, backaz, a, lon0, lat0, az0);
    return;
  }
  lon0 = qo_delta(lon0);
  double alpha = qo_delta(az0);
  if (qo_zero(lat0)) {
    put(lon, lon0);
    put(dist, 0);
    put(az, 0);
    put(backaz, 0);
    return;
  }
  if (at_pole(lat0)) {
    bool north = lat0 > 0;
    // Every direction from a pole is a meridian, so lon0 plays no part. Azimuth 30 degrees leads
    // to longitude 150 from the north pole and 30 from the south pole.
    put(lon, north ? qo_delta(kPi - alpha) : alpha);
    put(dist, qo_q90(a, e2));
    put(az, alpha);
    put(backaz, north ? 0 : kPi);
    return;
  }
  if (qo_zero(alpha) || is_pm_pi(alpha)) {
    put(lon, lon0);
    put(dist, std::fabs(qo_q(a, e2, lat0)));
    // The azimuth returned leads to the nearer crossing, whichever way az0 pointed: from the north
    // it is pi even if az0 was 0.
    put(az, lat0 >= 0 ? kPi : 0);
    put(backaz, lat0 >= 0 ? 0 : kPi);
    return;
  }
  double beta = qo_phi_to_eta(e2, lat0);
  if (qo_eq(std::fabs(alpha), kHalfPi)) {
    // The start is itself the vertex here, so the sine of alpha is taken as exactly 1 or -1 and
    // the amplitude is a quarter turn.
    double h = alpha >= 0 ? std::fabs(std::cos(beta)) : -std::fabs(std::cos(beta));
    double i = 1 - e2 * h * h, k = std::sqrt((1 - h * h) / i);
    double l = amplitude(lat0, k), b = (1 - e2) / std::sqrt(i);
    put(lon, qo_delta(lon0 + sign(alpha) * std::fabs(h * b * big_pi(k * k, l, k * k * e2))));
    put(dist, std::fabs(big_pi(k * k * e2, l, k * k * e2) * b) * a);
    put(az, alpha);
    // With alpha at 90 degrees and beta at 40, the way back from the crossing is -50 degrees.
    put(backaz, (kHalfPi - beta) * (alpha <= 0 ? 1.0 : -1.0));
    return;
  }
  double c = std::sin(alpha) * std::cos(beta);
  double i = 1 - e2 * c * c, k = std::sqrt((1 - c * c) / i);
  // With k negative for southward headings the amplitude n grows along the path and is 0 at the
  // equator. A positive n thus means the crossing lies behind, and the azimuth and longitude shift
  // below are reversed.
  if (std::fabs(alpha) > kHalfPi) k = -k;
  double m = k * k, n = amplitude(lat0, k), b = (1 - e2) / std::sqrt(i);
  put(lon, qo_delta(lon0 - sign(n) * sign(c) * std::fabs(c * b * big_pi(m, n, m * e2))));
  put(dist, std::fabs(big_pi(m * e2, n, m * e2) * b) * a);
  put(az, n > 0 ? qo_delta(alpha + kPi) : alpha);
  double sc = sign(n) * c;
  // A start north of the equator is seen within 90 degrees of north, a southern one beyond. For sc
  // = -0.5 that gives -30 or -150 degrees.
  put(backaz, beta >= 0 ? std::asin(sc) : (sc >= 0 ? kPi : -kPi) - std::asin(sc));
}

void qo_geodesic_longitude_intersect(double *lat, double *dist, double *az, double *backaz,
                                     double a, double e2, double lon0, double lat0, double az0,
                                     double lon_target) {
  if (!lat && !dist && !az && !backaz) return;
  if (qo_sphere(e2)) {
    qo_great_circle_longitude_intersect(lat, dist, az, backaz, a, lon0, lat0, az0, lon_target);
    return;
  }
  double d = qo_delta(lon_target - lon0), alpha = qo_delta(az0);
  // An azimuth that leads away from the target meridian is turned round, so c and d share a sign
  // and the target integral below exceeds its starting value.
  if (sign(alpha) * sign(d) < 0) alpha = qo_delta(alpha + kPi);
  if (qo_zero(d) || at_pole(lat0)) {
    put(lat, lat0);
    put(dist, 0);
    put(az, 0);
    put(backaz, 0);
    return;
  }
  if (qo_zero(alpha) || is_pm_pi(alpha)) {
    // A meridian meets other meridians only at the poles; the one in the starting hemisphere is
    // taken.
    put(lat, lat0 >= 0 ? kHalfPi : -kHalfPi);
    put(dist, qo_q90(a, e2) - std::fabs(qo_q(a, e2, lat0)));
    put(az, lat0 >= 0 ? 0 : kPi);
    put(backaz, lat0 >= 0 ? qo_delta(kPi - lon0) : qo_delta(lon0));
    return;
  }
  // Along the equator g would be 0 and the amplitude 0/0, so this case cannot reach the general
  // formula.
  if (qo_zero(lat0) && qo_eq(std::fabs(alpha), kHalfPi)) {
    put(lat, 0);
    put(dist, std::fabs(d) * a);
    put(az, d >= 0 ? kHalfPi : -kHalfPi);
    put(backaz, d <= 0 ? kHalfPi : -kHalfPi);
    return;
  }
  double c = std::sin(alpha) * std::cos(qo_phi_to_eta(e2, lat0));
  double v = 1 - e2 * c * c, g = std::sqrt((1 - c * c) / v);
  if (std::fabs(alpha) > kHalfPi) g = -g;
  double h = g * g, l = h * e2, i = std::asin(clamp1(std::sin(lat0) / g)), k = std::sqrt(v);
  double target = big_pi(h, i, l) + d / (c * (1 - e2) / k);
  // The integrand peaks at pi/2, where the integral's curve changes its bend. Starting there,
  // Newton approaches a root between 0 and pi from one side without overshooting.
  double phi = target >= 0 ? kHalfPi : -kHalfPi;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    double sp = std::sin(phi);
    // The step is the miss divided by the integrand, written as a product with its reciprocal.
    double step = (big_pi(h, phi, l) - target) * (1 - g * g * sp * sp) *
                  std::sqrt(1 - e2 * g * g * sp * sp);
    phi -= step;
    if (std::fabs(phi) > 2 * kPi) phi = std::fmod(phi, 2 * kPi);
    if (!(std::fabs(step) > 0x1p-52)) break;
  }
  double la = std::asin(clamp1(std::sin(phi) * g));
  put(lat, la);
  put(dist, std::fabs(a * (1 - e2) / k * (big_pi(l, phi, l) - big_pi(l, i, l))));
  put(az, alpha);
  // The back azimuth needs a separate inverse solution to the point just found, so it is computed
  // only on request.
  if (backaz) qo_geodesic_distance(nullptr, nullptr, backaz, a, e2, lon0, lat0, lon_target, la);
}
