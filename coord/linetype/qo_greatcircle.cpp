// The great circle, the shortest path on a sphere: distance and azimuths between two points
// (haversine form), the end point from a start and an azimuth, and the crossings with the
// equator and with a meridian. Spherical only; the ellipsoidal line types call it for spheres.
#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"

namespace {

using qo_linetype_extent::at_pole;
using qo_linetype_extent::is_pm_pi;
using qo_linetype_extent::kHalfPi;
using qo_linetype_extent::kPi;
using qo_linetype_extent::put;

// Longitude into [-pi, pi]; a latitude then beyond a pole is mirrored and the longitude turned.
void fold(double *lon, double *lat) {
  // Both angles are normalised first, so the pole test below sees a latitude within a half turn of
  // zero. Latitude 100° at longitude 20° becomes 180° - 100° = 80°, and the longitude turns to
  // 200°, that is -160°.
  double l = qo_delta(*lon);
  double p = qo_delta(*lat);
  if (p > kHalfPi || p < -kHalfPi) {
    p = (p < 0 ? -kPi : kPi) - p;
    l = qo_delta(l + kPi);
  }
  *lon = l;
  *lat = p;
}

// Cosine exactly 0 at an exact quarter turn; sine exactly 0 at an exact half turn.
double cos_exact(double x) {
  // No double equals a quarter turn exactly, so std::cos(kHalfPi) would return about 6e-17. The
  // match is exact, so an angle merely close to the quarter turn still goes through std::cos.
  return (x == kHalfPi || x == -kHalfPi) ? 0.0 : std::cos(x);
}
// A half turn of either sign gives +0, so the atan2 calls below yield 0 or +pi for points on
// opposite meridians, whichever sign dlam has.
double sin_exact(double x) {
  return (x == kPi || x == -kPi) ? 0.0 : std::sin(x);
}

}  // namespace

void qo_great_circle_distance(double *dist, double *az12, double *az21, double r, double lon1,
                              double lat1, double lon2, double lat2) {
  if (!dist && !az12 && !az21) return;
  fold(&lon1, &lat1);
  fold(&lon2, &lat2);
  double dlam = qo_delta(lon2 - lon1);

  // Between coinciding points no direction exists, so both azimuths are set to 0. At a pole the
  // longitudes are not compared, because every meridian meets there.
  if (qo_eq(lat1, lat2) && (qo_eq(lon1, lon2) || at_pole(lat1))) {
    put(dist, 0);
    put(az12, 0);
    put(az21, 0);
    return;
  }
  if (qo_eq(lat1, -lat2)) {
    if (at_pole(lat1)) {
      // An azimuth at a pole is counted as if the pole lay on meridian 0. From the north pole,
      // longitude 30° is reached with azimuth 150°; from the south pole, with azimuth 30°.
      double toward = qo_delta(kPi - qo_delta(lon2));
      double along = qo_delta(lon2);
      put(dist, kPi * r);
      put(az12, lat1 > 0 ? toward : along);
      put(az21, lat1 > 0 ? along : toward);
      return;
    }
    // Every great circle through one of two antipodal points passes the other, so the route over
    // the north pole is chosen: azimuth 0 from both ends.
    if (is_pm_pi(dlam)) {
      put(dist, kPi * r);
      put(az12, 0);
      put(az21, 0);
      return;
    }
  }

  double c1 = cos_exact(lat1), c2 = cos_exact(lat2);
  double s1 = std::sin(lat1), s2 = std::sin(lat2);
  double cdl = cos_exact(dlam), sdl = sin_exact(dlam);
  if (dist) {
    // The haversine form keeps its digits for close points, where the arc cosine of a value near 1
    // would lose them. For 90° along the equator h2 squared is 0.5, the arc sine is 45°, and
    // doubling gives 90°.
    double h1 = std::sin((lat2 - lat1) / 2), h2 = std::sin(dlam / 2);
    *dist = 2 * r * qo_asin(std::sqrt(h1 * h1 + c1 * c2 * h2 * h2));
  }
  if (az12) {
    // The general formula would measure from lon1, which has no meaning at a pole; this branch
    // depends on lon2 alone.
    if (at_pole(lat1)) {
      *az12 = lat1 > 0 ? qo_delta(kPi - lon2) : lon2;
    } else {
      *az12 = std::atan2(c2 * sdl, c1 * s2 - cdl * c2 * s1);
    }
  }
  if (az21) {
    // The atan2 gives the heading with which the path arrives at point 2 and would continue; the
    // half turn makes it the azimuth back to point 1.
    if (at_pole(lat2)) {
      *az21 = lat2 > 0 ? qo_delta(kPi - lon1) : lon1;
    } else {
      *az21 = qo_delta(std::atan2(c1 * sdl, cdl * c1 * s2 - c2 * s1) + kPi);
    }
  }
}

void qo_great_circle_coordinate(double *lon2, double *lat2, double r, double lon1, double lat1,
                                double dist, double az) {
  if (!lon2 && !lat2) return;
  fold(&lon1, &lat1);
  bool start_pole = at_pole(lat1);
  // Dropping the given longitude at a pole matches the azimuth convention of the distance
  // function, so its az12 leads back to the same meridian here.
  if (start_pole) lon1 = 0;
  double alpha = qo_delta(az);
  // With the cosine snapped to 0, a start due east or west on the equator stays at latitude 0
  // instead of drifting by a rounding error.
  double ca = qo_eq(alpha, alpha >= 0 ? kHalfPi : -kHalfPi) ? 0.0 : std::cos(alpha);
  double sa = is_pm_pi(alpha) ? 0.0 : std::sin(alpha);
  double c1 = start_pole ? 0.0 : std::cos(lat1);
  double s1 = std::sin(lat1);
  double sigma = dist / r;
  double cs = qo_eq(sigma, sigma >= 0 ? kHalfPi : -kHalfPi) ? 0.0 : std::cos(sigma);
  double ss = is_pm_pi(sigma) ? 0.0 : std::sin(sigma);

  double phi2 = qo_asin(cs * s1 + ca * c1 * ss);
  put(lat2, phi2);
  if (!lon2) return;
  double toward = qo_delta(kPi - alpha);
  // At a pole the longitude is undefined, so one is chosen: pole to pole reports the meridian
  // travelled, and a pole reached from elsewhere reports the start's longitude. These tests must
  // precede the general formula, whose atan2 arguments both shrink to rounding noise there.
  if (at_pole(phi2) && qo_eq(lat1, -phi2)) {
    *lon2 = lat1 > 0 ? toward : alpha;
  } else if (at_pole(phi2)) {
    *lon2 = lon1;
  } else if (start_pole && qo_eq(sigma, kPi)) {
    *lon2 = lat1 > 0 ? toward : alpha;
  } else {
    *lon2 = qo_delta(lon1 + std::atan2(sa * ss, c1 * cs - ca * ss * s1));
  }
}

void qo_great_circle_equator_intersect(double *lon, double *dist, double *az, double *backaz,
                                       double r, double lon0, double lat0, double az0) {
  if (!lon && !dist && !az && !backaz) return;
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
    put(lon, lat0 > 0 ? qo_delta(kPi - alpha) : alpha);
    put(dist, r * kHalfPi);
    put(az, alpha);
    put(backaz, lat0 > 0 ? 0.0 : kPi);
    return;
  }
  // On a meridian the crossing straight towards the equator is reported, even if az0 points the
  // other way. From latitude 30° the arc is 30° and the azimuth is a half turn.
  if (qo_zero(alpha) || is_pm_pi(alpha)) {
    put(lon, lon0);
    put(dist, std::fabs(lat0) * r);
    put(az, lat0 >= 0 ? kPi : 0.0);
    put(backaz, lat0 >= 0 ? 0.0 : kPi);
    return;
  }
  if (qo_eq(alpha, alpha >= 0 ? kHalfPi : -kHalfPi)) {
    // The start is the circle's vertex: the equator lies a quarter turn away either way.
    put(lon, qo_delta(alpha >= 0 ? lon0 + kHalfPi : lon0 - kHalfPi));
    put(dist, r * kHalfPi);
    put(az, alpha);
    put(backaz, (kHalfPi - lat0) * (alpha <= 0 ? 1.0 : -1.0));
    return;
  }
  // The line counts as a full circle: an azimuth leading away from the equator is reversed to
  // reach the nearer crossing, and the reversed value is what az receives. A northern start with
  // 40° continues with -140°.
  if ((lat0 > 0 && std::fabs(alpha) < kHalfPi) || (lat0 < 0 && std::fabs(alpha) > kHalfPi)) {
    alpha = qo_delta(alpha + kPi);
  }
  // Right spherical triangle between start, its meridian's foot on the equator and the crossing.
  // Latitude 45° with azimuth 135° gives d = atan(0.7071) = 35.26° and s = acos(0.7071 * 0.8165) =
  // 54.74°.
  double d = std::atan(std::tan(alpha) * -std::sin(lat0));
  double s = std::acos(std::cos(lat0) * std::cos(d));
  put(lon, qo_delta(lon0 + d));
  put(dist, r * s);
  put(az, alpha);
  if (backaz) {
    // Cosine of latitude times sine of azimuth is constant along a great circle, and on the
    // equator it is the sine of the azimuth itself. In the example above x = -0.5, so the way back
    // is -30°.
    double x = std::cos(lat0) * -std::sin(alpha);
    *backaz = lat0 > 0 ? std::asin(x) : (x >= 0 ? kPi : -kPi) - std::asin(x);
  }
}

void qo_great_circle_longitude_intersect(double *lat, double *dist, double *az, double *backaz,
                                         double r, double lon0, double lat0, double az0,
                                         double lon_target) {
  if (!lat && !dist && !az && !backaz) return;
  double dl = qo_delta(lon_target - lon0);
  double alpha = qo_delta(az0);
  // An azimuth on the side away from the target is reversed, so the shorter longitude difference
  // is the one travelled.
  if ((alpha >= 0 ? 1 : -1) * (dl >= 0 ? 1 : -1) < 0) alpha = qo_delta(alpha + kPi);
  if (qo_zero(dl) || at_pole(lat0)) {
    put(lat, lat0);
    put(dist, 0);
    put(az, 0);
    put(backaz, 0);
    return;
  }
  // A meridian meets other meridians at the poles, so the pole of the start's own hemisphere is
  // returned, whichever way az0 points.
  if (qo_zero(alpha) || is_pm_pi(alpha)) {
    bool north = lat0 >= 0;
    put(lat, north ? kHalfPi : -kHalfPi);
    put(dist, north ? (kHalfPi - lat0) * r : (kHalfPi + lat0) * r);
    put(az, north ? 0.0 : kPi);
    put(backaz, north ? qo_delta(kPi - lon0) : qo_delta(lon0));
    return;
  }
  if (qo_zero(lat0) && qo_eq(alpha, alpha >= 0 ? kHalfPi : -kHalfPi)) {
    put(lat, 0);
    put(dist, std::fabs(dl) * r);
    put(az, dl >= 0 ? kHalfPi : -kHalfPi);
    put(backaz, dl <= 0 ? kHalfPi : -kHalfPi);
    return;
  }
  double c0 = std::cos(lat0), s0 = std::sin(lat0);
  double ca = std::cos(alpha), sa = std::sin(alpha);
  double y = std::sin(dl) * c0;
  auto reached = [&](double s) {
    return std::atan2(std::sin(s) * sa, std::cos(s) * c0 - s0 * ca * std::sin(s));
  };
  // Two arcs reach the meridian's plane; keep the one that lands on the target longitude.
  double s1 = std::atan2(std::fabs(y), std::cos(dl) * sa + std::sin(dl) * s0 * ca);
  // Going west, sa and sin(dl) are both negative, which flips the second atan2 argument and makes
  // s1 the supplement of the wanted arc. From the equator with alpha = dl = -45°, s1 is 125.26°
  // and s2 = 54.74° is the arc that lands on the target.
  double s2 = kPi - s1;
  double l1 = reached(s1), l2 = reached(s2);
  double s;
  if (qo_eq(dl, l1)) {
    s = s1;
  } else if (qo_eq(dl, l2)) {
    s = s2;
  } else {
    // When neither arc matches within the tolerance of qo_eq, the one landing closer to the target
    // is used.
    s = std::fabs(dl - l2) < std::fabs(dl - l1) ? s2 : s1;
  }
  double phi = qo_asin(std::cos(s) * s0 + c0 * ca * std::sin(s));
  put(lat, phi);
  put(dist, r * s);
  put(az, alpha);
  if (backaz) {
    *backaz = qo_delta(std::atan2(y, std::sin(phi) * c0 * std::cos(dl) - std::cos(phi) * s0) + kPi);
  }
}
