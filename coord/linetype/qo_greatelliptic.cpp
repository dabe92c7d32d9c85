// The great ellipse, the section of the ellipsoid by a plane through its centre: distance and
// azimuths between two points, and the end point from a start and an azimuth. Positions come from
// the great circle of geocentric directions, lengths from the ellipse itself measured like a
// meridian from its node. Also the closed ellipse's length, a segment's extent and vertex, the
// cutting of a trajectory and densification.
#include <cmath>
#include <utility>

#include "coord/core/math/qo_auxlat.h"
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

// Eccentricity squared of the great ellipse whose plane reaches the geocentric latitude i:
// e2 sin^2 of the vertex's reduced latitude, written as (2 - t) t with t = 1 - w.
double ellipse_e2(double e2, double i) {
  // The vertex is the point of the ellipse farthest from the equator, so i is also the tilt of the
  // plane. Since (2 - t) t = 1 - w^2, i = 0 gives 0, the circular equator, and i = 90° gives e2,
  // the meridian ellipse.
  double phiv = qo_phig_to_phi(e2, i);
  double betav = qo_phi_to_eta(e2, phiv);
  double t = 1.0 - qo_w(e2, betav);
  return (2.0 - t) * t;
}

// Arc length from a node to the point at the geocentric angle sigma, and its inverse.
double arc_from_node(double a, double eg2, double sigma) {
  // A node lies on the equator, so the great ellipse keeps the semi-major axis a; with eg2 in
  // place of e2 it can be measured with the meridian routines, its node playing the part of the
  // equator.
  return qo_q(a, eg2, qo_phig_to_phi(eg2, sigma));
}
double angle_from_node(double a, double eg2, double s) {
  // Arc length is proportional to the rectifying latitude: half of the quarter ellipse gives 45°,
  // which is then converted to the geodetic and on to the geocentric angle.
  return qo_phi_to_phig(eg2, qo_mu_to_phi(eg2, s / qo_q90(a, eg2) * kHalfPi));
}

// On a unit sphere the distance equals the angle. The results carry no sign; the caller must add
// the hemisphere.
void node_angles(double n, double lambda1, double phig1, double lambda2, double phig2,
                 double *sigma1, double *sigma2) {
  qo_great_circle_distance(sigma1, nullptr, nullptr, 1.0, n, 0.0, lambda1, phig1);
  qo_great_circle_distance(sigma2, nullptr, nullptr, 1.0, n, 0.0, lambda2, phig2);
}

// Azimuth at the node where the great ellipse through a point of geodetic latitude lat (not at a
// pole nor on the equator) leaving in the azimuth alpha crosses the equator.
double node_azimuth(double e2, double lon, double lat, double alpha) {
  double phig = qo_phi_to_phig(e2, lat);
  // Turns the ellipsoidal azimuth into the one on the sphere of geocentric directions, the reverse
  // of the step that the distance function applies to its azimuths.
  double A = std::atan2(std::sin(alpha), std::cos(alpha) * std::cos(lat - phig));
  // The same right triangle as in the equator crossing of the great circle. The arctangent stays
  // within a quarter turn, so this is the node nearer to the point.
  double n = qo_delta(lon + std::atan(-std::tan(A) * std::sin(phig)));
  double an = 0;
  qo_great_circle_distance(nullptr, &an, nullptr, 1.0, n, 0.0, lon, phig);
  return an;
}

}  // namespace

// Geocentric directions in one plane through the centre form a great circle, so the azimuths come
// from the spherical solution and are then corrected. The length needs the ellipse itself: its
// plane's normal, its eccentricity, a node, and the difference of two arcs from that node.
void qo_great_elliptic_distance(double *dist, double *az12, double *az21, double a, double e2,
                                double lon1, double lat1, double lon2, double lat2) {
  if (!dist && !az12 && !az21) return;
  if (qo_sphere(e2)) {
    qo_great_circle_distance(dist, az12, az21, a, lon1, lat1, lon2, lat2);
    return;
  }
  double lambda1 = qo_delta(lon1), lambda2 = qo_delta(lon2);
  double dlam = qo_delta(lambda2 - lambda1);

  if (qo_eq(lat1, lat2) && (qo_zero(dlam) || at_pole(lat1))) {
    put(dist, 0);
    put(az12, 0);
    put(az21, 0);
    return;
  }
  if (qo_eq(lat1, -lat2)) {
    if (at_pole(lat1)) {
      double toward = qo_delta(kPi - lambda2);
      // Pole to pole is half a meridian, two quarters of qo_q90 each. Azimuths at the poles follow
      // the convention of the great circle.
      put(dist, 2 * qo_q90(a, e2));
      put(az12, lat1 > 0 ? toward : lambda2);
      put(az21, lat1 > 0 ? lambda2 : toward);
      return;
    }
    // Every plane through two antipodal points and the centre qualifies; the meridian gives the
    // shortest half ellipse on a flattened ellipsoid, so the route over the north pole is taken.
    if (qo_eq(dlam, dlam >= 0 ? kPi : -kPi)) {
      put(dist, 2 * qo_q90(a, e2));
      put(az12, 0);
      put(az21, 0);
      return;
    }
    // Along the equator the section is a circle of radius a. This case must leave early, because
    // the normal below would have no horizontal part to give a node direction.
    if (qo_zero(lat1)) {
      put(dist, a * std::fabs(dlam));
      put(az12, dlam < 0 ? -kHalfPi : kHalfPi);
      put(az21, dlam < 0 ? kHalfPi : -kHalfPi);
      return;
    }
  } else if (at_pole(lat1)) {
    // The pole takes the other point's longitude, so the plane is that point's meridian whatever
    // longitude came with the pole.
    lambda1 = lambda2;
  } else if (at_pole(lat2)) {
    lambda2 = lambda1;
  }

  // Work eastwards: the node search below assumes point 2 lies east of point 1.
  bool swapped = dlam < 0;
  // Exchanging the points leaves the length unchanged, but the azimuths have to be exchanged back
  // before they are stored.
  if (swapped) {
    std::swap(lambda1, lambda2);
    std::swap(lat1, lat2);
  }
  double phig1 = qo_phi_to_phig(e2, lat1), phig2 = qo_phi_to_phig(e2, lat2);

  if (az12 || az21) {
    double A12 = 0, A21 = 0;
    qo_great_circle_distance(nullptr, &A12, &A21, a, lambda1, phig1, lambda2, phig2);
    // The geodetic vertical leans away from the geocentric one by lat - phig, which scales the
    // tangent of the azimuth by the cosine of that angle. At a pole and on the equator the factor
    // is 1.
    double f12 = std::atan2(std::sin(A12) * std::cos(lat1 - phig1), std::cos(A12));
    double f21 = std::atan2(std::sin(A21) * std::cos(lat2 - phig2), std::cos(A21));
    if (swapped) std::swap(f12, f21);
    put(az12, f12);
    put(az21, f21);
  }
  if (!dist) return;

  double x1, y1, z1, x2, y2, z2;
  // The plane depends on directions alone, so an ellipsoid with semi-major axis 1 is enough.
  qo_curv_to_cart(&x1, &y1, &z1, 1.0, e2, lat1, lambda1, 0.0);
  qo_curv_to_cart(&x2, &y2, &z2, 1.0, e2, lat2, lambda2, 0.0);
  // The cross product of the two positions is the plane's normal. With point 2 to the east nz is
  // not negative, so the tilt taken from it below stays between 0° and 90°; two points on one
  // meridian give nz = 0 and a tilt of 90°.
  double nx = y1 * z2 - y2 * z1;
  double ny = -(x1 * z2 - x2 * z1);
  double nz = x1 * y2 - y1 * x2;
  double norm = std::sqrt(nx * nx + ny * ny + nz * nz);
  double eg2 = ellipse_e2(e2, qo_acos(nz / norm));

  // Theta is the horizontal direction opposite to the normal; the plane cuts the equator at right
  // angles to it, which gives the two nodes.
  double theta = std::atan2(x1 * z2 - x2 * z1, -nx);
  double node1 = qo_delta(theta - kHalfPi), node2 = qo_delta(theta + kHalfPi);
  double n =
      std::fabs(qo_delta(lambda1 - node2)) < std::fabs(qo_delta(lambda1 - node1)) ? node2 : node1;
  double sigma1 = 0, sigma2 = 0;
  node_angles(n, lambda1, phig1, lambda2, phig2, &sigma1, &sigma2);
  // Seen from the opposite node each angle becomes its supplement. Angles of 100° and 120° add up
  // to more than a half turn and turn into 80° and 60°.
  if (sigma1 + sigma2 > kPi) {
    n = qo_delta(n + kPi);
    node_angles(n, lambda1, phig1, lambda2, phig2, &sigma1, &sigma2);
  }
  // Southern points count negative from the node. Points in one hemisphere thus give the
  // difference of their arcs, and points on both sides of the equator give the sum.
  double s1 = (lat1 < 0 ? -1.0 : 1.0) * sigma1;
  double s2 = (lat2 < 0 ? -1.0 : 1.0) * sigma2;
  *dist = std::fabs(arc_from_node(a, eg2, s2) - arc_from_node(a, eg2, s1));
}

// Finds the node nearest to the start, moves along the ellipse by adding the distance to the
// start's arc from that node, and turns the new arc back into an angle on the sphere of geocentric
// directions. Longitudes need no conversion between the two; latitudes do.
void qo_great_elliptic_coordinate(double *lon2, double *lat2, double a, double e2, double lon1,
                                  double lat1, double dist, double az) {
  if (!lon2 && !lat2) return;
  if (qo_sphere(e2)) {
    qo_great_circle_coordinate(lon2, lat2, a, lon1, lat1, dist, az);
    return;
  }
  if (qo_zero(dist)) {
    put(lon2, lon1);
    put(lat2, lat1);
    return;
  }
  double alpha = qo_delta(az);
  double d = dist;
  // A negative distance becomes a positive one in the opposite direction, so the steps below can
  // rely on d > 0.
  if (d < 0) {
    d = -d;
    alpha = qo_delta(alpha + kPi);
  }
  double lambda1 = qo_delta(lon1), phi1 = qo_delta(lat1);
  if (phi1 > kHalfPi || phi1 < -kHalfPi) {
    lambda1 = qo_delta(lambda1 + kPi);
    phi1 = (phi1 > 0 ? kPi : -kPi) - phi1;
  }
  double g = 0;
  // The spherical solver yields a geocentric latitude, which must be converted before it reaches
  // lat2; a null pointer is passed on when no latitude is wanted.
  double *g_out = lat2 ? &g : nullptr;

  if (qo_zero(phi1)) {
    // A start on the equator is itself a node. The plane's tilt is the azimuth's distance from due
    // east or west: 30° for azimuth 60° as well as 120°.
    double eg2 = ellipse_e2(e2, std::fabs(kHalfPi - std::fabs(alpha)));
    qo_great_circle_coordinate(lon2, g_out, 1.0, lambda1, phi1, angle_from_node(a, eg2, d), alpha);
    if (lat2) *lat2 = qo_phig_to_phi(e2, g);
    return;
  }

  if (at_pole(phi1)) {
    double q = qo_q90(a, e2);
    bool north = phi1 >= 0;
    double m = north ? qo_delta(kPi - alpha) : alpha;
    double big_l = north ? kHalfPi : -kHalfPi;
    double lon = m, r = d;
    // The condition holds for d from 0 to 2q, up to the opposite pole. Beyond it, k counts the
    // completed half turns. For d = 2.5q, k = 1 is odd, so the point lies on the opposite
    // meridian, r = 4q - 2.5q = 1.5q from the starting pole.
    if (!(q >= std::fabs(q - d))) {
      double k = std::floor(d / (2 * q));
      if (std::fmod(k, 2.0) != 0) {
        lon = qo_delta(m + kPi);
        r = (k + 1) * 2 * q - d;
      } else {
        r = d - k * 2 * q;
      }
    }
    put(lon2, lon);
    // The signed arc from the equator over the quarter length, times 90°, is the rectifying
    // latitude. From the north pole r = 1.5q gives -45°.
    put(lat2, qo_mu_to_phi(e2, big_l * (q - r) / q));
    return;
  }

  double phig1 = qo_phi_to_phig(e2, phi1);
  double A = std::atan2(std::sin(alpha), std::cos(alpha) * std::cos(phi1 - phig1));
  // Positive when the path leads away from the node: northward in the northern hemisphere or
  // southward in the southern one. Otherwise the distance is subtracted from the start's arc.
  double sgn = (phig1 < 0 ? -1.0 : 1.0) * (std::fabs(A) <= kHalfPi ? 1.0 : -1.0);
  double n = qo_delta(lambda1 + std::atan(-std::tan(A) * std::sin(phig1)));
  double An = 0;
  qo_great_circle_distance(nullptr, &An, nullptr, a, n, 0.0, lambda1, phig1);
  double eg2 = ellipse_e2(e2, std::fabs(kHalfPi - std::fabs(An)));

  double pnx, pny, pnz, psx, psy, psz;
  qo_curv_to_cart(&pnx, &pny, &pnz, 1.0, e2, 0.0, n, 0.0);
  qo_curv_to_cart(&psx, &psy, &psz, 1.0, e2, phi1, lambda1, 0.0);
  // The node is a point on the equator of an ellipsoid with semi-major axis 1, so its vector
  // already has length 1 and just the start's needs dividing out.
  double ps_norm = std::sqrt(psx * psx + psy * psy + psz * psz);
  double sigma1 = qo_acos((pnx * psx + pny * psy + pnz * psz) / ps_norm);

  double s = arc_from_node(a, eg2, sigma1) + sgn * d;
  double dir = An;
  // The path has run back through the node. A start at arc 300 moving 1000 towards the node gives
  // s = -700, which is an arc of 700 in the opposite direction from the node.
  if (!(s > 0)) {
    dir = qo_delta(An + kPi);
    s = -s;
  }
  qo_great_circle_coordinate(lon2, g_out, 1.0, n, 0.0, angle_from_node(a, eg2, s), dir);
  if (lat2) *lat2 = qo_phig_to_phi(e2, g);
}

// A closed great ellipse is four equal quarters. On a meridian, and so from a pole in any
// direction, the eccentricity is that of the ellipsoid itself.
double qo_great_elliptic_wrapdistance(double a, double e2, double lat, double azimuth) {
  if (qo_sphere(e2)) return 2 * kPi * a;
  if (qo_zero(azimuth) || is_pm_pi(azimuth) || at_pole(lat)) return 4 * qo_q90(a, e2);
  // The length does not depend on where the node lies, so longitude 0 serves for the start.
  double an = qo_zero(lat) ? azimuth : node_azimuth(e2, 0.0, lat, azimuth);
  return 4 * qo_q90(a, ellipse_e2(e2, std::fabs(kHalfPi - std::fabs(an))));
}

// Returns 1 when the segment has a northernmost vertex, -1 for a southernmost one and 0 for none,
// apart from what end_cases settles first. The vertex is detected from the headings at both ends,
// and its latitude then extends the range of the end points.
int qo_great_elliptic_extent_and_inflection(double *minlat, double *maxlat, double *west,
                                            double *east, double *vertex, double e2, double lon1,
                                            double lat1, double lon2, double lat2) {
  namespace ex = qo_linetype_extent;
  ex::Ends s(lon1, lat1, lon2, lat2);
  int result = 0;
  if (ex::end_cases(s, minlat, maxlat, west, east, vertex, &result)) return result;

  double phig1 = qo_phi_to_phig(e2, s.lat1), phig2 = qo_phi_to_phig(e2, s.lat2);
  double a12 = 0, a21 = 0;
  // The radius has no influence here, as no distance is requested.
  qo_great_circle_distance(nullptr, &a12, &a21, 6378137.0, s.lon1, phig1, s.lon2, phig2);
  // Cosines of the heading at departure and, after the half turn, on arrival. Equal signs mean the
  // line keeps going north or keeps going south, so no vertex lies between the ends and vlon stays
  // NaN.
  double c1 = qo_cos(a12), c2 = qo_cos(a21 + kPi);
  // Constant along the great circle: the cosine of the plane's tilt, positive for an eastward line
  // and negative for a westward one.
  double u = qo_sin(a12) * qo_cos(phig1);
  double f = 0, vlon = qo_double_nan();
  if (!(c1 * c2 > 0)) {
    double sg;
    if (c1 == 0) {
      // Point 1 is the vertex: the line leaves a maximum when it heads south at point 2.
      sg = c2 < 0 ? 1.0 : c2 > 0 ? -1.0 : (s.lat1 >= 0 ? 1.0 : -1.0);
      f = s.lat1;
      vlon = qo_delta(s.lon1);
    } else if (c2 == 0) {
      // Point 2 is the vertex: a line that left point 1 southward arrives at a minimum, one that
      // left northward at a maximum.
      sg = c1 < 0 ? -1.0 : 1.0;
      f = s.lat2;
      vlon = qo_delta(s.lon2);
    } else {
      sg = c1 < 0 ? -1.0 : 1.0;
      // The arc cosine of |u| is the vertex's geocentric latitude: u = 0.5 gives 60°, taken south
      // when sg is -1.
      f = qo_phig_to_phi(e2, sg * qo_acos(std::fabs(u)));
      // The product (1 + u)(1 - u) keeps digits that 1 - u * u would lose when u is close to 1 or
      // -1.
      double g = sg * std::sqrt((1 + u) * (1 - u));
      // Rounding can push the ratio slightly past 1 when point 1 is close to the vertex, hence the
      // clamp before the arc sine.
      double h = std::fmax(-1.0, std::fmin(1.0, std::sin(phig1) / g));
      double sigma1 = qo_asin(h);
      double offset = 0;
      // On a meridian v is 0 and the division below would fail; the offset then stays 0.
      if (g * g != 1) {
        double v = std::sqrt(1 - g * g);
        // Since v equals |u|, u / v supplies just the sign for east or west. The offset is a
        // quarter turn less the longitude from node to point 1; a start on the equator has sigma1
        // = 0 and its vertex 90° away.
        offset = (kHalfPi - std::atan(v * std::tan(sigma1))) * u / v;
      }
      vlon = qo_delta(s.lon1 + offset);
    }
    result = sg > 0 ? 1 : -1;
  }
  ex::latitude_range(s, result, f, minlat, maxlat);
  put(vertex, vlon);
  ex::longitude_range(s, u, west, east);
  return result;
}

double *qo_great_elliptic_trajectory_segment_setup(int *count, double *length, double a,
                                                   double e2, double lon1, double lat1,
                                                   double dist, double azimuth) {
  if (!count) return nullptr;
  *count = 0;
  double alpha = qo_delta(azimuth), d = dist;
  put(length, std::fabs(dist));
  // A zero distance keeps these values, n = 1 and half = 0, and skips the choice of the half
  // length below.
  int n = 1;
  double half = 0;
  if (qo_zero(d)) {
    put(length, 0);
  } else {
    bool negative = d < 0;
    if (negative) d = -d;
    // Each branch sets half to half the length of the closed curve and reverses the azimuth for a
    // negative distance, since d is positive from here on.
    bool sphere = qo_sphere(e2) != 0;
    if (at_pole(lat1)) {
      if (negative) {
        lon1 = qo_delta(lon1 + kPi);
        alpha = qo_delta(alpha + kPi);
      }
      half = sphere ? kPi * a : 2 * qo_q90(a, e2);
    } else if (qo_zero(alpha) || is_pm_pi(alpha)) {
      // The reversed meridian azimuth is set directly, which avoids the rounding of adding a half
      // turn.
      if (negative) alpha = qo_zero(alpha) ? kPi : 0.0;
      half = sphere ? kPi * a : 2 * qo_q90(a, e2);
    } else if (qo_zero(lat1)) {
      // Due east or west on the equator the section is the equatorial circle, with a half length
      // of pi times a even on an ellipsoid.
      bool along = qo_eq(std::fabs(alpha), kHalfPi) != 0;
      if (negative) alpha = along ? -alpha : qo_delta(alpha + kPi);
      half = sphere || along
                 ? kPi * a
                 : 2 * qo_q90(a, ellipse_e2(e2, std::fabs(kHalfPi - std::fabs(alpha))));
    } else {
      // The node azimuth must be taken before alpha is reversed; the reversal leaves the ellipse
      // and its length as they are.
      double an = node_azimuth(e2, lon1, lat1, alpha);
      half = 2 * qo_q90(a, ellipse_e2(e2, std::fabs(kHalfPi - std::fabs(an))));
      if (sphere) half = kPi * a;
      if (negative) alpha = qo_delta(alpha + kPi);
    }
    n = qo_linetype_densify::closed_point_count(d, half);
    // On this exit *count is still 0, while length has already been written.
    if (n == 0) return nullptr;
  }
  return qo_linetype_densify::closed_points(qo_great_elliptic_coordinate, count, n, half, a, e2, lon1, lat1, d,
                                            alpha);
}

int qo_great_elliptic_densify_segment_center(double *points, int maxcount, double a, double e2,
                                             double lon1, double lat1, double lon2, double lat2,
                                             double step, double center) {
  // The shared routine receives this line type's own distance and end point functions, the first
  // to solve the segment and the second to place points on it.
  return qo_linetype_densify::segment(qo_great_elliptic_distance, qo_great_elliptic_coordinate,
                                      points, maxcount, a, e2, lon1, lat1, lon2, lat2, step,
                                      center);
}

int qo_great_elliptic_densify_segment(double *points, int maxcount, double a, double e2,
                                      double lon1, double lat1, double lon2, double lat2,
                                      double step) {
  return qo_great_elliptic_densify_segment_center(points, maxcount, a, e2, lon1, lat1, lon2, lat2,
                                                  step, 0.0);
}

int qo_great_elliptic_densify_trajectory_center(double *points, int maxcount, double a, double e2,
                                                double lon1, double lat1, double dist, double az,
                                                double step, double center) {
  // Distance and azimuth are given, so the end point function suffices and no inverse solution is
  // needed.
  return qo_linetype_densify::trajectory(qo_great_elliptic_coordinate, points, maxcount, a, e2,
                                         lon1, lat1, dist, az, step, center);
}

int qo_great_elliptic_densify_trajectory(double *points, int maxcount, double a, double e2,
                                         double lon1, double lat1, double dist, double az,
                                         double step) {
  return qo_great_elliptic_densify_trajectory_center(points, maxcount, a, e2, lon1, lat1, dist, az,
                                                     step, 0.0);
}
