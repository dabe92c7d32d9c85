// The normal section: the curve cut from the ellipsoid by a plane holding the normal at the start
// point. Distance and azimuths, end point, the length of the closed curve, trajectory cutting and
// densification, all measured on the section ellipse as on a meridian ellipse.
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/linetype/qo_linetype.h"

namespace {

using qo_linetype_extent::at_pole;
using qo_linetype_extent::is_pm_pi;
using qo_linetype_extent::put;
using qo_linetype_extent::kHalfPi;
using qo_linetype_extent::kPi;
// Newton steps for the latitude of the centre's parallel; the last value stands after these.
constexpr int kCentreIterations = 100;

// The section ellipse of a start latitude and a plane through the axis point and two points.
struct Section {
  // Everything here is measured on an ellipsoid of semi-major axis 1, and callers multiply lengths
  // by a. dc and zc locate the ellipse's centre by its horizontal offset and height, bmaj is its
  // semi-major axis and e2s its eccentricity squared.
  double plane[4];
  double theta, beta, dc, zc, bmaj, e2s;
  int iterations;

  Section(double e2, double phi1, const double *p, const double *q) {
    // Height at which the normal of the start point meets the rotation axis. A plane through this
    // point and the start contains that normal, which is what makes the cut a normal section. At
    // the equator it is 0, the centre of the ellipsoid.
    double u = -e2 * qo_n(1, e2, phi1) * std::sin(phi1);
    const double axis[3] = {0, 0, u};
    qo_plane_equation_coefficients(axis, p, q, plane, 1, 0);
    theta = qo_acos(plane[2]);
    beta = std::atan2(-plane[1], -plane[0]);
    // In the upright plane through the axis that is square to the cut, the section appears as the
    // line z = u + k * d. Putting it into the meridian ellipse gives a quadratic whose two roots
    // are the ends of the minor axis, and their midpoint is the centre.
    double k = std::tan(theta);
    double qa = 1 + k * k / (1 - e2), qb = 2 * u * k / (1 - e2), qc = u * u / (1 - e2) - 1;
    double root = std::sqrt(qb * qb - 4 * qa * qc);
    double d1 = (root - qb) / (2 * qa), d2 = (-qb - root) / (2 * qa);
    double z1 = u + k * d1, z2 = u + k * d2;
    dc = (d1 + d2) / 2;
    zc = (z1 + z2) / 2;
    double bmin = qo_zabs(d1 - dc, z1 - zc);
    // First guess for the latitude whose parallel has the height zc. For zc = 0 it is 0, the first
    // step is zero and the loop leaves with iterations at 0.
    double phic = zc / std::sqrt(1 - e2) * kHalfPi;
    for (iterations = 0; iterations < kCentreIterations; ++iterations) {
      double w = qo_w(e2, phic);
      // Newton step for sin(phi) = zc * w / (1 - e2), the condition that a point of latitude phi
      // has height zc; cos(phi) / (w * w) serves as the slope.
      double step = w * w / std::cos(phic) * (std::sin(phic) - zc * w / (1 - e2));
      if (qo_zero(step)) break;
      phic -= step;
    }
    double rc = qo_n(1, e2, phic) * std::cos(phic);
    // The major axis is a level chord of the parallel at height zc, with radius rc, passing at
    // distance dc from the axis. Half that chord is sqrt(rc^2 - dc^2), written as a product to
    // lose fewer digits when the two are close.
    bmaj = std::sqrt((rc - dc) * (rc + dc));
    double fs = 1 - bmin / bmaj;
    e2s = (2 - fs) * fs;
  }

  // A point relative to the centre, in the section frame.
  void local(const double *p, double *v) const {
    double cb = std::cos(beta), sb = std::sin(beta);
    // Turns by -beta about the axis, then moves the origin to the centre. Afterwards v[1] runs
    // along the major axis, while v[0] and v[2] together hold the tilted minor-axis part.
    v[0] = p[0] * cb + p[1] * sb - dc;
    v[1] = -p[0] * sb + p[1] * cb;
    v[2] = p[2] - zc;
  }
  // Unsigned angle at the centre from the reference end of the major axis.
  double angle(const double *v) const {
    // The arc cosine cannot tell the two sides of the major axis apart, so callers have to attach
    // the sign themselves before passing the angle to arc().
    const double r[3] = {0, -bmaj, 0};
    return qo_acos(qo_vector3d_dot_product(r, v) /
                   (qo_vector3d_magnitude(r) * qo_vector3d_magnitude(v)));
  }
  // Arc position (units of a) of a signed section angle.
  double arc(double psi) const { return qo_q(bmaj, e2s, qo_phig_to_phi(e2s, psi)); }
};

void unit_point(double *p, double e2, double lat, double lon) {
  qo_curv_to_cart(&p[0], &p[1], &p[2], 1.0, e2, lat, lon, 0.0);
}

// The point one unit along the azimuth in the tangent plane of the start (at longitude 0).
void direction_point(double *t, double e2, double lat, double az) {
  // g is the azimuth turned into an angle counted from east, so sin(g) is the northward share and
  // cos(g) the eastward share of the unit step. For azimuth 0 the point moves only in x and z,
  // within the meridian.
  double n1 = qo_n(1, e2, lat), g = qo_delta(kHalfPi - az);
  t[0] = n1 * std::cos(lat) - std::sin(lat) * std::sin(g);
  t[1] = std::cos(g);
  t[2] = (1 - e2) * n1 * std::sin(lat) + std::cos(lat) * std::sin(g);
}

// The section ellipse of a start latitude in a direction.
Section direction_section(double e2, double lat, double az) {
  double p1[3], t[3];
  unit_point(p1, e2, lat, 0);
  direction_point(t, e2, lat, az);
  // The two points swap places for westward azimuths, so the plane normal does not flip between
  // eastward and westward courses. The distance function orders its points by the same rule.
  return az >= 0 ? Section(e2, lat, p1, t) : Section(e2, lat, t, p1);
}

// Length of the great ellipse through a point of the equator in a direction, in units of its
// quadrant's argument: the eccentricity squared of that ellipse.
double equator_ellipse_e2(double e2, double az) {
  // Along the equator the angle is 0, so f is 0 and the ellipse is a circle. Along a meridian it
  // is pi/2, f is 1 - sqrt(1 - e2), and the result is e2 itself.
  double phi = qo_phig_to_phi(e2, std::fabs(kHalfPi - std::fabs(az)));
  double f = 1 - qo_w(e2, qo_phi_to_eta(e2, phi));
  return (2 - f) * f;
}

}  // namespace

void qo_normal_section_distance(double *dist, double *az12, double *az21, double a, double e2,
                                double lon1, double lat1, double lon2, double lat2) {
  if (!dist && !az12 && !az21) return;
  if (qo_sphere(e2)) {
    qo_great_circle_distance(dist, az12, az21, a, lon1, lat1, lon2, lat2);
    return;
  }
  double l1 = qo_delta(lon1), l2 = qo_delta(lon2), dlam = qo_delta(l2 - l1);
  if (qo_eq(lat1, lat2) && (qo_zero(dlam) || at_pole(lat1))) {
    put(dist, 0);
    put(az12, 0);
    put(az21, 0);
    return;
  }
  // Between opposite poles each meridian is equally long, so the target's longitude decides which
  // one the azimuths describe. It is read directly from the south pole and as pi - l2 from the
  // north pole.
  if (qo_eq(lat1, -lat2) && at_pole(lat1)) {
    put(dist, 2 * qo_q90(a, e2));
    put(az12, lat1 > 0 ? qo_delta(kPi - l2) : l2);
    put(az21, lat1 > 0 ? l2 : qo_delta(kPi - l2));
    return;
  }
  if (qo_eq(lat1, -lat2) && is_pm_pi(dlam)) {
    put(dist, 2 * qo_q90(a, e2));
    put(az12, 0);
    put(az21, 0);
    return;
  }
  // In these cases the plane also passes through the centre of the ellipsoid, so the section is a
  // great ellipse: a meridian when a pole is involved or the points share one, and for a start on
  // the equator because the normal there points to the centre.
  if (at_pole(lat1) || at_pole(lat2) || qo_zero(dlam) || is_pm_pi(dlam) || qo_zero(lat1)) {
    qo_great_elliptic_distance(dist, az12, az21, a, e2, l1, lat1, l2, lat2);
    return;
  }

  double p1[3], p2[3];
  unit_point(p1, e2, lat1, 0);
  // The start is put at longitude 0, so only the longitude difference enters the geometry and the
  // trial end points below can be compared with dlam directly.
  unit_point(p2, e2, lat2, dlam);
  const bool east = dlam >= 0;
  Section s = east ? Section(e2, lat1, p1, p2) : Section(e2, lat1, p2, p1);
  double v1[3], v2[3], r[3] = {0, -s.bmaj, 0}, c1[3], c2[3];
  s.local(p1, v1);
  s.local(p2, v2);
  double psi1 = s.angle(v1), psi2 = s.angle(v2);
  qo_vector3d_cross_product(r, v1, c1);
  qo_vector3d_cross_product(r, v2, c2);
  // Opposed cross products mean that the two points lie on different sides of the major axis, so
  // one angle turns negative.
  if (qo_vector3d_dot_product(c1, c2) < 0) psi2 = -psi2;
  // If the angles run past this end of the major axis, both are measured from the other end, signs
  // kept. 2.5 and -2.0 differ by 4.5, more than pi; they become about 0.64 and -1.14, differing by
  // 1.78, the shorter way round.
  if (!((std::fabs(psi1) < kHalfPi || std::fabs(psi2) < kHalfPi) &&
        std::fabs(psi1 - psi2) <= kPi)) {
    psi1 = std::copysign(kPi - std::fabs(psi1), psi1 >= 0 ? 1.0 : -1.0);
    psi2 = std::copysign(kPi - std::fabs(psi2), psi2 >= 0 ? 1.0 : -1.0);
  }
  double d = a * std::fabs(s.arc(psi2) - s.arc(psi1));
  put(dist, d);
  if (!az12 && !az21) return;

  double az = east ? qo_acos(-s.plane[1]) : -qo_acos(s.plane[1]);
  double lonc = 0, latc = 0;
  // The azimuth read from the plane is tested by travelling the distance just found. If the end
  // point misses the target, the opposite azimuth is tried as well and the one with the smaller
  // miss is kept.
  qo_normal_section_coordinate(&lonc, &latc, a, e2, 0, lat1, d, az);
  if (!(qo_eq(lonc, dlam) && qo_eq(latc, lat2))) {
    double err1 = qo_zabs(qo_delta(dlam - lonc), lat2 - latc);
    double turned = qo_delta(az + kPi);
    qo_normal_section_coordinate(&lonc, &latc, a, e2, 0, lat1, d, turned);
    double err2 = qo_zabs(qo_delta(dlam - lonc), lat2 - latc);
    if (err1 > err2) az = turned;
  }
  put(az12, az);
  if (!az21) return;

  const double origin[3] = {0, 0, 0}, pole[3] = {0, 0, std::sqrt(1 - e2)};
  double m[4], t[4], q[3], e[3];
  // m is the meridian plane through the target and t, built below, the tangent plane there.
  // Crossing t with m and with the section plane gives two directions in the tangent plane, and
  // the angle between them is the azimuth at the target.
  qo_plane_equation_coefficients(origin, pole, p2, m, 1, 0);
  double cd = std::cos(dlam), sd = std::sin(dlam);
  // The tangent plane is set up from the target, a point e along its parallel and a point q along
  // its meridian. Normally q is where the meridian tangent meets the axis, but at the equator that
  // tangent is vertical, so q is taken straight above the target.
  if (qo_zero(lat2)) {
    q[0] = p2[0];
    q[1] = p2[1];
    q[2] = 1;
    e[0] = cd - sd;
    e[1] = cd + sd;
    e[2] = p2[2];
  } else {
    double r2 = qo_n(1, e2, lat2) * std::cos(lat2);
    q[0] = 0;
    q[1] = 0;
    q[2] = p2[2] + (lat2 < 0 ? -1.0 : 1.0) * r2 * std::tan(kHalfPi - std::fabs(lat2));
    e[0] = r2 * (cd - sd);
    e[1] = r2 * (cd + sd);
    e[2] = p2[2];
  }
  qo_plane_equation_coefficients(p2, e, q, t, 1, 1);
  double n[3], tt[3];
  qo_vector3d_cross_product(t, m, n);
  qo_vector3d_cross_product(t, s.plane, tt);
  double c = qo_vector3d_dot_product(n, tt) / (qo_vector3d_magnitude(n) * qo_vector3d_magnitude(tt));
  double back = east ? -qo_acos(c) : qo_acos(-c);
  // Forward and back azimuths must lie on opposite sides of the meridian: an eastward course looks
  // back west. If both have the same sign, the back azimuth is turned by half a turn.
  if ((az > 0 && back > 0) || (az < 0 && back < 0)) back = qo_delta(back + kPi);
  put(az21, back);
}

void qo_normal_section_coordinate(double *lon2, double *lat2, double a, double e2, double lon1,
                                  double lat1, double dist, double azimuth) {
  if (!lon2 && !lat2) return;
  if (qo_sphere(e2)) {
    qo_great_circle_coordinate(lon2, lat2, a, lon1, lat1, dist, azimuth);
    return;
  }
  if (qo_zero(dist)) {
    put(lon2, lon1);
    put(lat2, lat1);
    return;
  }
  double az = qo_delta(azimuth), d = dist;
  if (d < 0) {
    d = -d;
    az = qo_delta(az + kPi);
  }
  double l1 = qo_delta(lon1), p1lat = qo_delta(lat1);
  // A latitude beyond a pole is folded back onto the opposite meridian: 1.8 becomes pi - 1.8,
  // about 1.34, and the longitude moves by pi.
  if (std::fabs(p1lat) > kHalfPi) {
    l1 = qo_delta(l1 + kPi);
    p1lat = (p1lat >= 0 ? kPi : -kPi) - p1lat;
  }
  // The same family of cases as in the distance function, where the section is a great ellipse
  // through the centre.
  if (at_pole(p1lat) || qo_zero(p1lat) || qo_zero(az) || is_pm_pi(az)) {
    qo_great_elliptic_coordinate(lon2, lat2, a, e2, l1, p1lat, d, az);
    return;
  }

  Section s = direction_section(e2, p1lat, az);
  double p1[3], v1[3];
  unit_point(p1, e2, p1lat, 0);
  s.local(p1, v1);
  double psi1 = s.angle(v1);
  // The sign of the angle follows the side of the major axis the start lies on, so the arc
  // position can grow or shrink with the direction of travel.
  if (v1[0] < 0) psi1 = -psi1;
  double start = s.arc(psi1);
  double target = az >= 0 ? start + d / a : start - d / a;
  // Scales the arc position so that a quarter of the ellipse equals pi/2 and wraps it. A full
  // circuit adds 2*pi, so lengths beyond one turn come round to the same points.
  double mu = qo_delta(target / qo_q90(s.bmaj, s.e2s) * kHalfPi);
  double phi2 = qo_mu_to_phi(s.e2s, mu);
  double nv = qo_n(s.bmaj, s.e2s, phi2);
  // Undoes the section frame: m lies along the minor axis and is split by the tilt theta into a
  // horizontal and a vertical part. The rotation by l1 + beta then adds the real start longitude,
  // which the section was built without.
  double m = nv * (1 - s.e2s) * std::sin(phi2);
  double xs = s.dc + m * std::cos(s.theta), ys = -nv * std::cos(phi2);
  double z = s.zc + m * std::sin(s.theta);
  double gam = qo_delta(l1 + s.beta);
  double x = xs * std::cos(gam) - ys * std::sin(gam), y = xs * std::sin(gam) + ys * std::cos(gam);
  double phi = 0, lam = 0, h = 0;
  qo_cart_to_curv(&phi, &lam, &h, 1.0, e2, x, y, z);
  put(lon2, lam);
  put(lat2, phi);
}

double qo_normal_section_wrapdistance(double a, double e2, double lat1, double azimuth) {
  double az = qo_delta(azimuth);
  if (qo_sphere(e2)) return 2 * kPi * a;
  if (qo_zero(az) || is_pm_pi(az) || at_pole(lat1)) return 4 * qo_q90(a, e2);
  // The closed curve is four quarters of its ellipse. From the equator the semi-major axis is a,
  // so only the eccentricity depends on the azimuth; due east it is 0 and the length is 2*pi*a.
  if (qo_zero(lat1)) return 4 * qo_q90(a, equator_ellipse_e2(e2, az));
  Section s = direction_section(e2, lat1, az);
  return 4 * qo_q90(a * s.bmaj, s.e2s);
}

int qo_normal_section_extent_and_inflection(double *minlat, double *maxlat, double *west,
                                            double *east, double *inflection, double e2,
                                            double lon1, double lat1, double lon2, double lat2) {
  (void)e2, (void)lon1, (void)lat1, (void)lon2, (void)lat2;
  double nan = qo_double_nan();
  put(minlat, nan);
  put(maxlat, nan);
  put(west, nan);
  put(east, nan);
  put(inflection, nan);
  return 0;
}

double *qo_normal_section_trajectory_segment_setup(int *count, double *length, double a,
                                                   double e2, double lon1, double lat1,
                                                   double dist, double azimuth) {
  if (!count) return nullptr;
  *count = 0;
  double az = qo_delta(azimuth), d = dist;
  // The curve is closed and has no pole to end at, so the length reported is the whole distance.
  // It is written before the points are made, and therefore also stands when nullptr is returned.
  put(length, std::fabs(dist));
  int n = 1;
  double half = 0;
  if (qo_zero(d)) {
    put(length, 0);
  } else {
    bool negative = d < 0;
    if (negative) d = -d;
    bool sphere = qo_sphere(e2) != 0;
    if (at_pole(lat1)) {
      if (negative) {
        // At a pole the reversal turns longitude and azimuth together, because there the longitude
        // stands for the meridian being followed.
        lon1 = qo_delta(lon1 + kPi);
        az = qo_delta(az + kPi);
      }
      half = sphere ? kPi * a : 2 * qo_q90(a, e2);
    } else if (qo_zero(az) || is_pm_pi(az)) {
      if (negative) az = qo_zero(az) ? kPi : 0.0;
      half = sphere ? kPi * a : 2 * qo_q90(a, e2);
    } else if (qo_zero(lat1)) {
      // Along the equator the section is a circle of radius a, so half of it is pi * a, and
      // reversing the course just changes the sign of the azimuth.
      bool along = qo_eq(std::fabs(az), kHalfPi) != 0;
      if (negative) az = along ? -az : qo_delta(az + kPi);
      half = sphere || along ? kPi * a : 2 * qo_q90(a, equator_ellipse_e2(e2, az));
    } else {
      if (negative) az = qo_delta(az + kPi);
      half = sphere ? kPi * a : 2 * qo_q90(a, direction_section(e2, lat1, az).e2s);
    }
    n = qo_linetype_densify::closed_point_count(d, half);
    // A point count of 0 is a refusal; *count is still 0 then, so the caller sees no points.
    if (n == 0) return nullptr;
  }
  return qo_linetype_densify::closed_points(qo_normal_section_coordinate, count, n, half, a, e2, lon1, lat1, d,
                                            az);
}

int qo_normal_section_densify_segment_center(double *points, int maxcount, double a, double e2,
                                             double lon1, double lat1, double lon2, double lat2,
                                             double step, double center) {
  // The inverse and the direct solution are handed over as a pair, so they must keep agreeing on
  // azimuth signs and on longitudes.
  return qo_linetype_densify::segment(qo_normal_section_distance, qo_normal_section_coordinate,
                                      points, maxcount, a, e2, lon1, lat1, lon2, lat2, step,
                                      center);
}

int qo_normal_section_densify_segment(double *points, int maxcount, double a, double e2,
                                      double lon1, double lat1, double lon2, double lat2,
                                      double step) {
  return qo_normal_section_densify_segment_center(points, maxcount, a, e2, lon1, lat1, lon2, lat2,
                                                  step, 0.0);
}

int qo_normal_section_densify_trajectory_center(double *points, int maxcount, double a, double e2,
                                                double lon1, double lat1, double dist, double az,
                                                double step, double center) {
  // Distance and azimuth go on as given, without a cut at a pole, since the section runs on past
  // its highest latitude.
  return qo_linetype_densify::trajectory(qo_normal_section_coordinate, points, maxcount, a, e2,
                                         lon1, lat1, dist, az, step, center);
}

int qo_normal_section_densify_trajectory(double *points, int maxcount, double a, double e2,
                                         double lon1, double lat1, double dist, double az,
                                         double step) {
  return qo_normal_section_densify_trajectory_center(points, maxcount, a, e2, lon1, lat1, dist, az,
                                                     step, 0.0);
}
