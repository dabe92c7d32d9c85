// The loxodrome (rhumb line), the line that cuts every meridian at one azimuth: distance and
// azimuths, end point, the length to the pole it runs into, its extent, the cutting of a
// trajectory into turning points and densification. Closed forms through the isometric latitude.
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"

namespace {

using qo_linetype_extent::at_pole;
using qo_linetype_extent::put;
using qo_linetype_extent::kHalfPi;
using qo_linetype_extent::kPi;
// Most points a trajectory setup hands out; longer requests are refused like a failed allocation.
constexpr double kMaxPoints = 1e6;

// The azimuth has to lie in [-pi, pi] already, since its sign picks the one value it is compared
// with: 3*pi/2 would be held against pi/2 and missed. due_south works the same way, so that both
// pi and -pi count as south.
bool east_west(double az) {
  return qo_eq(az, az >= 0 ? kHalfPi : -kHalfPi);
}
bool due_south(double az) {
  return qo_eq(az, az >= 0 ? kPi : -kPi);
}
bool due_north(double az) {
  return qo_zero(az) != 0;
}
bool meridian_course(double az) {
  return due_north(az) || due_south(az);
}

// The measures of one ellipsoid (or sphere) along the meridian.
struct Meridian {
  // The order of these members matters: sphere is declared before R and Q because their
  // initialisers read it. R turns a rectifying latitude into meridian length, and Q is the length
  // from the equator to a pole, a * pi/2 on a sphere.
  double a, e2;
  bool sphere;
  double R, Q;

  Meridian(double a_, double e2_)
      : a(a_), e2(e2_), sphere(qo_sphere(e2_) != 0),
        R(sphere ? a_ : qo_rect_r(a_, e2_)), Q(sphere ? a_ * kHalfPi : qo_q90(a_, e2_)) {}

  // Isometric latitude; finite at the poles.
  double psi(double phi) const {
    double chi = sphere ? phi : qo_phi_to_chi(e2, phi);
    return std::log(qo_tan_pid4_plus_phid2(0, 0, chi));
  }
  // Latitude of an isometric latitude.
  double from_psi(double psi) const {
    // Inverts psi(): an isometric latitude of 0 gives 2 * atan(1) - pi/2 = 0, the equator. However
    // large psi gets, the result stays within the poles, so turning-point latitudes built from it
    // cannot overshoot.
    double chi = 2 * std::atan(std::exp(psi)) - kHalfPi;
    return sphere ? chi : qo_chi_to_phi(e2, chi);
  }
  double mu(double phi) const { return sphere ? phi : qo_phi_to_mu(e2, phi); }
  double from_mu(double m) const { return sphere ? m : qo_mu_to_phi(e2, m); }
  // Signed meridian length from the equator, negative in the south, so a difference of two values
  // is the length between two latitudes even across the equator.
  double arc(double phi) const { return sphere ? a * phi : qo_q(a, e2, phi); }
};

// Latitude reached from phi after travelling the meridian share s (signed) of the rectifying
// sphere, stopping at a pole.
double advance(const Meridian &m, double phi, double s) {
  // The sum is formed in rectifying latitude, where equal steps are equal meridian lengths. On a
  // sphere, 1.2 plus 0.5 gives 1.7, which is above pi/2 and returns the pole; the check comes
  // before from_mu so that it receives only values between the poles.
  double v = m.sphere ? phi + s : m.mu(phi) + s;
  if (v > kHalfPi) return kHalfPi;
  if (v < -kHalfPi) return -kHalfPi;
  return m.from_mu(v);
}

// Pole distance of a course that is neither east-west nor along a meridian.
double oblique_pole_distance(const Meridian &m, double phi, double c) {
  // The sign of c, the cosine of the azimuth, picks the pole ahead, so numerator and divisor share
  // a sign and the length is not negative. On a unit sphere from the equator at 60 degrees it is
  // (pi/2) / 0.5 = pi. Callers rule out c near zero first.
  double L = c < 0 ? -kHalfPi : kHalfPi;
  return m.R * (L - m.mu(phi)) / c;
}

// Copies n longitude-latitude pairs into a new block that passes to the caller. On a failed
// allocation *count is left as it was, which is 0 in the setup function.
double *make_points(int *count, const double *src, int n) {
  auto *out = static_cast<double *>(
      qo_allocate_rtn(static_cast<std::size_t>(n) * 2 * sizeof(double), 0, 0));
  if (!out) return nullptr;
  for (int i = 0; i < 2 * n; ++i) out[i] = src[i];
  *count = n;
  return out;
}

}  // namespace

void qo_loxodrome_distance(double *dist, double *az12, double *az21, double a, double e2,
                           double lon1, double lat1, double lon2, double lat2) {
  Meridian m(a, e2);
  double dlam = qo_delta(lon2 - lon1);
  bool p1 = at_pole(lat1), p2 = at_pole(lat2);
  bool s = qo_eq(lat1, lat2) != 0, z = qo_zero(dlam) != 0;

  // The order of the cases matters. Coinciding points and poles go first because a longitude has
  // no meaning at a pole, then the meridian and the parallel, and only what is left may divide by
  // the cosine of the azimuth.
  if (s && (z || p1)) {
    put(dist, 0);
    put(az12, 0);
    put(az21, 0);
  } else if (p1 && p2) {
    put(dist, 2 * m.Q);
    put(az12, lat1 > 0 ? kPi : 0);
    put(az21, lat1 > 0 ? 0 : kPi);
  } else if (p1) {
    double L1 = lat1 >= 0 ? kHalfPi : -kHalfPi;
    put(dist, m.R * std::fabs(L1 - m.mu(lat2)));
    // At a pole the azimuth names the meridian to leave along: lon2 itself from the south, pi -
    // lon2 from the north. A target at pi/6 gives 5*pi/6 from the north pole, which
    // qo_loxodrome_coordinate turns back into pi/6.
    put(az12, lat1 < 0 ? lon2 : qo_delta(kPi - lon2));
    put(az21, lat1 >= 0 ? 0 : kPi);
  } else if (p2) {
    double L2 = lat2 >= 0 ? kHalfPi : -kHalfPi;
    put(dist, m.R * std::fabs(L2 - m.mu(lat1)));
    put(az12, lat2 >= 0 ? 0 : kPi);
    put(az21, lat2 < 0 ? lon1 : qo_delta(kPi - lon1));
  } else if (z) {
    put(dist, std::fabs(m.arc(lat2) - m.arc(lat1)));
    put(az12, lat1 < lat2 ? 0 : kPi);
    put(az21, lat1 < lat2 ? kPi : 0);
  } else if (s) {
    // Length along the parallel, whose radius is a * cos(lat) / w on the ellipsoid. The general
    // case would fail here, as both the meridian difference and the cosine of the azimuth vanish.
    // On a unit sphere at 60 degrees, a quarter turn measures pi/4.
    double d = std::fabs(dlam * a * std::cos(lat1));
    put(dist, m.sphere ? d : d / qo_w(e2, lat1));
    put(az12, dlam < 0 ? -kHalfPi : kHalfPi);
    put(az21, dlam > 0 ? -kHalfPi : kHalfPi);
  } else {
    // In isometric latitude the loxodrome is a straight line, so atan2 gives its azimuth in the
    // right quadrant. Since dlam is wrapped, the line goes the shorter way round. The length is
    // then the meridian length divided by the cosine of that azimuth.
    double az = std::atan2(dlam, m.psi(lat2) - m.psi(lat1));
    put(dist, std::fabs((m.arc(lat2) - m.arc(lat1)) / std::cos(az)));
    put(az12, az);
    put(az21, qo_delta(az + kPi));
  }
}

void qo_loxodrome_coordinate(double *lon2, double *lat2, double a, double e2, double lon1,
                             double lat1, double dist, double az) {
  Meridian m(a, e2);
  double alpha = qo_delta(az), d = dist;
  // A negative distance is travelled as a positive one on the opposite azimuth, so the cases below
  // need to handle only d >= 0.
  if (d < 0) {
    d = -d;
    alpha = qo_delta(alpha + kPi);
  }
  if (at_pole(lat1)) {
    bool north = lat1 > 0;
    // The start longitude is ignored at a pole and the azimuth alone selects the meridian, the
    // reverse of the rule in qo_loxodrome_distance. Callers that want to keep their own longitude
    // must put it back.
    put(lon2, north ? qo_delta(kPi - alpha) : alpha);
    double u = std::fmod(d / m.R, 2 * kPi);
    double lat;
    if (u > kPi) {
      lat = north ? -kHalfPi : kHalfPi;
    } else if (m.sphere) {
      lat = north ? lat1 - u : lat1 + u;
    } else {
      lat = qo_mu_to_phi(e2, north ? kHalfPi - u : -kHalfPi + u);
    }
    put(lat2, lat);
    return;
  }
  if (east_west(alpha)) {
    double w = m.sphere ? 1.0 : qo_w(e2, lat1);
    double s = alpha >= 0 ? d : -d;
    // Inverse of the parallel case of the distance: on a unit sphere at 60 degrees, a length of
    // pi/4 gives a longitude change of pi/2. The tangent formula at the end cannot serve here,
    // since the latitude does not change.
    put(lon2, qo_delta(lon1 + w * s / (a * std::cos(lat1))));
    put(lat2, lat1);
    return;
  }
  if (meridian_course(alpha)) {
    // An exact 1 or -1 replaces the cosine, so the whole distance goes into latitude. advance()
    // stops at the pole, and the longitude is returned as it came in.
    double sigma = std::cos(alpha) < 0 ? -1.0 : 1.0;
    put(lat2, advance(m, lat1, sigma * d / m.R));
    put(lon2, lon1);
    return;
  }
  // Latitude comes first, because the longitude change is tan(azimuth) times the gain in isometric
  // latitude. If advance() stops at the pole, psi is still finite there and so is the longitude.
  double lat = advance(m, lat1, d / m.R * std::cos(alpha));
  put(lat2, lat);
  put(lon2, qo_delta(lon1 + std::tan(alpha) * (m.psi(lat) - m.psi(lat1))));
}

double qo_loxodrome_poledistance(double a, double e2, double lat, double azimuth) {
  Meridian m(a, e2);
  if (at_pole(lat)) {
    // From a pole only the meridian course towards the other pole has a length, two quarter
    // meridians; other azimuths give 0.
    bool leaves = lat > 0 ? due_south(azimuth) : due_north(azimuth);
    return leaves ? 2 * m.Q : 0.0;
  }
  if (east_west(azimuth)) return qo_double_infinity(1);
  if (due_north(azimuth)) return m.Q - m.arc(lat);
  if (due_south(azimuth)) return m.Q + m.arc(lat);
  return oblique_pole_distance(m, lat, std::cos(azimuth));
}

int qo_loxodrome_extent_and_inflection(double *minlat, double *maxlat, double *west, double *east,
                                       double *inflection, double e2, double lon1, double lat1,
                                       double lon2, double lat2) {
  (void)e2;
  // Both points are normalised before any comparison, so the bounds refer to reduced coordinates.
  // The latitude along a loxodrome rises or falls steadily, which is why the two end latitudes
  // already are the extremes.
  qo_lam_phi_reduction(&lon1, &lat1);
  qo_lam_phi_reduction(&lon2, &lat2);
  double dlam = qo_delta(lon2 - lon1);
  bool p1 = at_pole(lat1), p2 = at_pole(lat2);
  bool s = qo_eq(lat1, lat2) != 0, o = qo_eq(lon1, lon2) != 0, z = qo_zero(dlam) != 0;

  put(inflection, qo_double_nan());
  put(minlat, std::fmin(lat1, lat2));
  put(maxlat, std::fmax(lat1, lat2));
  if ((s && (z || p1)) || (p1 && p2)) {
    // Here dlam is zero although the longitudes differ, as with -pi and pi, so both are set to pi
    // to give one meridian.
    if (z && !o) {
      lon1 = lon2 = kPi;
      o = true;
    }
    put(west, o ? lon1 : 0.0);
    put(east, o ? lon1 : 0.0);
  } else if (p1 || p2) {
    put(west, p1 ? lon2 : lon1);
    put(east, p1 ? lon2 : lon1);
  } else if (west || east) {
    double w, e;
    // The sign of the wrapped difference tells which end lies west. From 3.0 to -3.0 it is about
    // 0.28, so west is 3.0 and east -3.0: west greater than east marks a range across the
    // antimeridian.
    if (dlam > 0) {
      w = lon1;
      e = lon2;
    } else if (dlam < 0) {
      w = lon2;
      e = lon1;
    } else if (!o) {
      w = e = kPi;
    } else {
      w = std::fmin(lon1, lon2);
      e = std::fmax(lon1, lon2);
    }
    auto on_antimeridian = [](double x) { return qo_eq(std::fabs(x), kPi) != 0; };
    // A bound on the antimeridian takes the sign of the other bound, so that a range merely
    // touching it does not look like a crossing: pi to -3.0 becomes -pi to -3.0. A zero on the
    // other side has no sign to lend.
    if (on_antimeridian(w) && !qo_zero(e)) w = std::copysign(kPi, e);
    if (on_antimeridian(e) && !qo_zero(w)) e = std::copysign(kPi, w);
    put(west, w);
    put(east, e);
  }
  return 0;
}

int qo_loxodrome_densify_segment_center(double *points, int maxcount, double a, double e2,
                                        double lon1, double lat1, double lon2, double lat2,
                                        double step, double center) {
  return qo_linetype_densify::segment(qo_loxodrome_distance, qo_loxodrome_coordinate, points,
                                      maxcount, a, e2, lon1, lat1, lon2, lat2, step, center);
}

int qo_loxodrome_densify_segment(double *points, int maxcount, double a, double e2, double lon1,
                                 double lat1, double lon2, double lat2, double step) {
  return qo_loxodrome_densify_segment_center(points, maxcount, a, e2, lon1, lat1, lon2, lat2, step,
                                             0.0);
}

int qo_loxodrome_densify_trajectory_center(double *points, int maxcount, double a, double e2,
                                           double lon1, double lat1, double dist, double az,
                                           double step, double center) {
  if (maxcount < 1 || points == nullptr) return 0;
  if (qo_zero(dist)) {
    points[0] = lon1;
    points[1] = lat1;
    return 1;
  }
  // A course of nonzero length needs both its ends, so room for a single point yields 0 points.
  if (maxcount == 1) return 0;
  qo_lam_phi_reduction(&lon1, &lat1);
  double alpha = qo_delta(az), d = dist;
  bool pole = at_pole(lat1);
  if (d < 0) {
    d = -d;
    alpha = qo_delta(alpha + kPi);
    // At a pole the longitude names the meridian being followed, so reversing the course also
    // means taking the opposite meridian.
    if (pole) lon1 = qo_delta(lon1 + kPi);
  }
  if (pole && !(lat1 > 0 ? due_south(alpha) : due_north(alpha))) return 0;
  // The line ends at the pole it runs into, so the length is cut there; an east-west course does
  // not reach one.
  if (!east_west(alpha)) d = std::fmin(d, qo_loxodrome_poledistance(a, e2, lat1, alpha));

  double spacing = 0;
  int n = qo_linetype_densify::plan(maxcount, d, step, &spacing);
  if (n <= 0) return n;
  points[0] = lon1;
  points[1] = lat1;
  for (int i = 1; i < n; ++i) {
    // Each point is computed from the start rather than from its neighbour, so rounding does not
    // build up, and the last one uses d itself to land on the end.
    double at = i == n - 1 ? d : i * spacing;
    qo_loxodrome_coordinate(&points[2 * i], &points[2 * i + 1], a, e2, lon1, lat1, at, alpha);
    // From a pole, qo_loxodrome_coordinate derives the longitude from the azimuth, which for these
    // courses is 0, so the followed meridian is restored.
    if (pole) points[2 * i] = lon1;
  }
  qo_linetype_densify::recentre(points, n, center);
  return n;
}

int qo_loxodrome_densify_trajectory(double *points, int maxcount, double a, double e2, double lon1,
                                    double lat1, double dist, double az, double step) {
  return qo_loxodrome_densify_trajectory_center(points, maxcount, a, e2, lon1, lat1, dist, az,
                                                step, 0.0);
}

double *qo_loxodrome_trajectory_segment_setup(int *count, double *length, double a, double e2,
                                              double lon1, double lat1, double dist, double az) {
  if (!count) return nullptr;
  *count = 0;
  Meridian m(a, e2);
  double alpha = qo_delta(az), d = dist;
  double two[4] = {lon1, lat1, 0, 0};

  if (qo_zero(d)) {
    put(length, 0);
    return make_points(count, two, 1);
  }

  if (at_pole(lat1)) {
    double t = 2 * m.Q;
    if (d < 0) {
      d = -d;
      lon1 = qo_delta(lon1 + kPi);
      alpha = qo_delta(alpha + kPi);
    }
    two[0] = lon1;
    if (!(lat1 > 0 ? due_south(alpha) : due_north(alpha))) {
      put(length, 0);
      return make_points(count, two, 1);
    }
    put(length, std::fmin(d, t));
    if (d >= t) {
      // The full pole-to-pole run is returned with the equator as its middle point, and lengths
      // beyond it end at the far pole.
      double three[6] = {lon1, lat1, lon1, 0.0, lon1, -lat1};
      return make_points(count, three, 3);
    }
    two[2] = lon1;
    qo_loxodrome_coordinate(nullptr, &two[3], a, e2, lon1, lat1, d, alpha);
    return make_points(count, two, 2);
  }

  if (meridian_course(alpha)) {
    if (d < 0) {
      d = -d;
      alpha = due_north(alpha) ? kPi : 0.0;
    }
    double sigma = std::cos(alpha) < 0 ? -1.0 : 1.0;
    // Meridian length left to the pole ahead: halfway up the northern quarter, going south, it is
    // Q + Q/2 = 1.5 Q.
    d = std::fmin(d, m.Q - sigma * m.arc(lat1));
    put(length, d);
    two[2] = lon1;
    qo_loxodrome_coordinate(nullptr, &two[3], a, e2, lon1, lat1, d, alpha);
    return make_points(count, two, 2);
  }

  if (east_west(alpha)) {
    if (d < 0) {
      d = -d;
      alpha = -alpha;
    }
    put(length, d);
    // Half the length of the parallel. A shorter line needs only its ends; a longer one is cut at
    // quarter turns, since a step of half a turn or more could be read as going the other way.
    // With d = 1.2 h, d / q is 2.4, giving 3 pieces and 4 points.
    double h = kPi * std::cos(lat1) * (m.sphere ? a : qo_n(a, e2, lat1));
    if (h > d) {
      two[3] = lat1;
      qo_loxodrome_coordinate(&two[2], nullptr, a, e2, lon1, lat1, d, alpha);
      return make_points(count, two, 2);
    }
    double q = h / 2, pieces = std::ceil(d / q);
    // Written as a negated comparison so that NaN is refused too, before the conversion to int.
    if (!(pieces < kMaxPoints)) return nullptr;
    int n = static_cast<int>(pieces) + 1;
    double *out = qo_linetype_densify::new_points(n, lon1, lat1);
    if (!out) return nullptr;
    for (int i = 1; i < n; ++i) {
      out[2 * i + 1] = lat1;
      qo_loxodrome_coordinate(&out[2 * i], nullptr, a, e2, lon1, lat1, i == n - 1 ? d : i * q,
                              alpha);
    }
    *count = n;
    return out;
  }

  if (d < 0) {
    d = -d;
    alpha = qo_delta(alpha + kPi);
  }
  double c = std::cos(alpha), s = std::sin(alpha), t = std::tan(alpha);
  d = std::fmin(d, oblique_pole_distance(m, lat1, c));
  put(length, d);
  // Latitude after a longitude change dl: the isometric latitude grows by dl / tan(azimuth). Steps
  // of equal dl therefore cover less and less latitude towards the pole.
  auto turn = [&](double x, double dl) { return m.from_psi(m.psi(x) + dl / t); };
  auto turn_length = [&](double x, double x2) {
    return m.R * std::fabs(m.mu(x2) - m.mu(x)) / std::fabs(c);
  };

  double first = turn_length(lat1, turn(lat1, s >= 0 ? kPi : -kPi));
  if (first > d) {
    qo_loxodrome_coordinate(&two[2], &two[3], a, e2, lon1, lat1, d, alpha);
    return make_points(count, two, 2);
  }

  // Quarter turns until the whole length is covered; near the pole a turn may add no length in
  // floating point, which ends the count as well.
  double dl = s >= 0 ? kHalfPi : -kHalfPi;
  double travelled = 0, x = lat1;
  long k = 0;
  // Counts quarter turns by adding their lengths, without storing points, so that the block can be
  // allocated once at its final size.
  while (!qo_eq(travelled, d)) {
    if (k >= static_cast<long>(kMaxPoints)) return nullptr;
    double x2 = turn(x, dl);
    double len = turn_length(x, x2);
    if (!(len > 0)) break;
    travelled += len;
    ++k;
    x = x2;
    if (!(travelled < d)) break;
  }
  // k pieces have k + 1 points: five quarter turns give the start, four turning points and the
  // end. The last piece is usually cut short by d.
  int n = k < 1 ? 2 : static_cast<int>(k) + 1;
  double *out = qo_linetype_densify::new_points(n, lon1, lat1);
  if (!out) return nullptr;
  for (int i = 1; i < n - 1; ++i) {
    out[2 * i] = qo_delta(out[2 * i - 2] + dl);
    // Repeats the recurrence of the counting loop from the previous latitude, which at i = 1 is
    // the start already held in out[1], so both passes meet the same turning points.
    out[2 * i + 1] = turn(out[2 * i - 1], dl);
  }
  qo_loxodrome_coordinate(&out[2 * n - 2], &out[2 * n - 1], a, e2, lon1, lat1, d, alpha);
  *count = n;
  return out;
}
