/* The horizon set of the two-point equidistant projection: the whole sphere less a strip 100 m
 * either side of the arc joining the antipodes of the two control points (a cap reaching to
 * within 2e-7 of the antipode for coincident points); projected as that outline walked the
 * other way, which draws the map's outer edge. All geodesics on the sphere of radius a. */
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_gaussian.h"
#include "coord/horizons/qo_hzn_regional.h"
#include "coord/linetype/qo_linetype.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDeg = 0.017453292519943295;
constexpr double kTenDegrees = 0.17453292519943295;
constexpr double kQuarterDegree = 0.004363323129985824;
constexpr double kDeg85 = 1.4835298641951802;
constexpr double kDeg150 = 2.6179938779914944;
constexpr double kDeg30 = 0.5235987755982988;
constexpr double kDeg15 = 0.2617993877991494;
// The cap of coincident control points stops 2e-7 short of their antipode.
constexpr double kNearAntipode = 3.141592453589793;
constexpr double kCapStep = 0.25;
// The outline keeps this many metres from the excluded arc.
constexpr double kOffset = 100;
constexpr int kArcPoints = 720;
// The midpoint of points at one latitude on opposite meridians is a pole; the direct geodesic
// problem places it within this of the pole.
constexpr double kMidpointAtPole = 1e-7;

constexpr int kLatitude1 = 3;
constexpr int kLatitude2 = 4;
constexpr int kLongitude1 = 8;
constexpr int kLongitude2 = 9;

constexpr int32_t kParameters[] = {
    QO_HZN_PARM_FALSE_EASTING,       QO_HZN_PARM_FALSE_NORTHING,
    qo_parm::Latitude_Of_1st_Point,  qo_parm::Latitude_Of_2nd_Point,
    qo_parm::Longitude_Of_1st_Point, qo_parm::Longitude_Of_2nd_Point};

struct Pt {
  double x, y;
};

bool at_half_turn(double x) {
  return qo_eq(std::fabs(x), kPi) != 0;
}

// Geodesics on the sphere of radius a.
struct Globe {
  double a;
  Pt step(const Pt &from, double dist, double az) const {
    Pt p{};
    qo_geodesic_coordinate(&p.x, &p.y, a, 0, from.x, from.y, dist, az);
    return p;
  }
  Pt offset(const Pt &from, double az) const { return step(from, kOffset, az); }
  double azimuth(const Pt &from, const Pt &to) const {
    double z = 0;
    qo_geodesic_distance(nullptr, &z, nullptr, a, 0, from.x, from.y, to.x, to.y);
    return z;
  }
  double distance(const Pt &from, const Pt &to) const {
    double d = 0;
    qo_geodesic_distance(&d, nullptr, nullptr, a, 0, from.x, from.y, to.x, to.y);
    return d;
  }
  // count points evenly along the geodesic from p to q; empty when they coincide.
  std::vector<Pt> densify(const Pt &p, const Pt &q, int count) const {
    std::vector<Pt> out(static_cast<size_t>(count));
    const int n = qo_geodesic_densify_segment(reinterpret_cast<double *>(out.data()), count, a, 0,
                                              p.x, p.y, q.x, q.y, 0);
    if (n != count) out.clear();
    return out;
  }
};

// The control points, their distance and the midpoint of the arc between them.
struct Control {
  Pt p1, p2, m;
  double d = 0, z12 = 0;
  Control(const double *sphere, const double *parm)
      : p1{parm[kLongitude1], parm[kLatitude1]}, p2{parm[kLongitude2], parm[kLatitude2]}, m{} {
    qo_geodesic_distance(&d, &z12, nullptr, sphere[0], 0, p1.x, p1.y, p2.x, p2.y);
    qo_geodesic_coordinate(&m.x, &m.y, sphere[0], 0, p1.x, p1.y, d / 2, z12);
  }
};

int32_t replicate_of(double x) {
  if (x > -kPi && x < kPi) return QO_HORIZON_REPLICATE_BOTH;
  return x <= 0 ? QO_HORIZON_REPLICATE_EAST : QO_HORIZON_REPLICATE_WEST;
}

struct Ring {
  std::vector<Pt> pts;
  double offset = 0;
  int32_t replicate = QO_HORIZON_REPLICATE_NONE;
};

// One antipode at a pole: the strip along the meridian from the other antipode Q to the pole,
// joined to the band about the pole.
bool pole_case(const Globe &g, const Pt &a1, const Pt &a2, Ring &out) {
  const bool second = std::fabs(a2.y) > std::fabs(a1.y);
  const Pt &p = second ? a2 : a1;
  const Pt &q = second ? a1 : a2;
  const double s = p.y < 0 ? -1.0 : 1.0;
  const Pt q0{0, q.y};
  const std::vector<Pt> arc = g.densify(q0, {0, p.y}, kArcPoints);
  if (arc.empty()) return false;
  std::vector<Pt> &r = out.pts;
  r.resize(1480);
  const double east = s * kHalfPi;
  r[0] = {-s * kPi, s * kHalfPi};
  r[1] = {s * kPi, s * kHalfPi};
  const Pt lf = g.offset({0, arc[719].y}, east);
  r[2] = {s * kPi, lf.y};
  r[3] = lf;
  for (int k = 1; k <= 9; ++k)
    r[3 + k] = g.offset({0, s * kHalfPi - k * (s * kHalfPi - arc[718].y) / 10}, east);
  for (int j = 718; j >= 0; --j) r[13 + 718 - j] = g.offset({0, arc[j].y}, east);
  for (int k = 1; k <= 9; ++k) r[731 + k] = g.offset(q0, east + k * kTenDegrees);
  for (int m = 741; m <= 1478; ++m) r[m] = {-r[739 - (m - 741)].x, r[739 - (m - 741)].y};
  r[1479] = r[0];
  out.offset = q.x;
  out.replicate = replicate_of(q.x);
  return true;
}

// The antipodes on opposite meridians: the strip runs over the pole sigma.
bool meridian_case(const Globe &g, const Pt &a1, const Pt &a2, const Pt &m, Ring &out) {
  const bool first = std::fabs(a1.x) < std::fabs(a2.x);
  const Pt &n = first ? a1 : a2;
  const Pt &f = first ? a2 : a1;
  const double s = -m.y < 0 ? -1.0 : 1.0;
  const double pole = s * kHalfPi;
  const Pt n0{0, n.y}, f0{kPi, f.y};
  const std::vector<Pt> up = g.densify(n0, {0, pole}, kArcPoints);
  const std::vector<Pt> down = g.densify({0, pole}, f0, kArcPoints);
  if (up.empty() || down.empty()) return false;
  std::vector<Pt> w;
  w.reserve(1474);
  for (int k = 0; k <= 8; ++k) w.push_back(g.offset(n0, (-kHalfPi - pole) + k * kTenDegrees));
  for (int j = 0; j <= 718; ++j) w.push_back(g.offset({0, up[j].y}, -pole));
  for (int k = 1; k <= 9; ++k)
    w.push_back(g.offset({0, up[718].y + k * (pole - up[718].y) / 10}, -pole));
  w.push_back({-pole, g.offset({0, pole}, -pole).y});
  for (int k = 1; k <= 9; ++k)
    w.push_back(g.offset({kPi, pole - k * (pole - down[1].y) / 10}, pole));
  for (int j = 1; j <= 717; ++j) w.push_back(g.offset({kPi, down[j].y}, pole));
  for (int k = 0; k <= 9; ++k) w.push_back(g.offset(f0, pole + k * kTenDegrees));
  w.back().x = -s * kPi;
  std::vector<Pt> &r = out.pts;
  r.reserve(2950);
  r.push_back({-s * kPi, pole});
  r.push_back({s * kPi, pole});
  for (int k = 1473; k >= 0; --k) r.push_back({-w[k].x, w[k].y});
  for (int k = 1; k <= 1473; ++k) r.push_back(w[k]);
  r.push_back(r.front());
  out.offset = n.x;
  out.replicate = replicate_of(n.x);
  return true;
}

// Any other arc, in longitudes relative to lambda*, the antipode of the midpoint.
bool general_case(const Globe &g, const Pt &a1, const Pt &a2, double s_angle, double lam,
                  Ring &out) {
  const Pt b1{qo_delta(a1.x - lam), a1.y}, b2{qo_delta(a2.x - lam), a2.y};
  const std::vector<Pt> arc = g.densify(b2, b1, kArcPoints);
  if (arc.empty()) return false;
  const double e = g.distance(a2, a1) / g.a;
  const double t =
      e <= kDeg150 ? kDeg85 : (2 * (kPi - s_angle / 2) - kDeg150) / kDeg30 * -kDeg15 + kDeg85;
  // The arc refined where it runs fast in longitude near a pole.
  std::vector<Pt> q;
  q.reserve(3000);
  for (int i = 0; i + 1 < kArcPoints; ++i) {
    const double dl = std::fabs(qo_delta(arc[i].x - arc[i + 1].x));
    if (std::fabs(arc[i].y) > t && dl > kQuarterDegree) {
      const int m = static_cast<int>(10 * dl / kDeg + 1);
      const std::vector<Pt> more = g.densify(arc[i], arc[i + 1], m);
      if (more.empty()) {
        q.push_back(arc[i]);
      } else {
        q.insert(q.end(), more.begin(), more.end() - 1);
      }
    } else {
      q.push_back(arc[i]);
    }
  }
  const int n = static_cast<int>(q.size());
  std::vector<Pt> r;
  r.reserve(static_cast<size_t>(2 * n + 35));
  const double z2 = g.azimuth(b2, b1);
  for (int k = 0; k < 18; ++k) r.push_back(g.offset(b2, qo_delta(z2 + kHalfPi) + k * kTenDegrees));
  for (int j = 0; j <= n - 2; ++j)
    r.push_back(g.offset(q[j], qo_delta(g.azimuth(q[j], b1) - kHalfPi)));
  const double z1 = g.azimuth(b1, b2);
  for (int k = 0; k < 18; ++k) r.push_back(g.offset(b1, qo_delta(z1 + kHalfPi) + k * kTenDegrees));
  for (int j = n - 1; j >= 1; --j)
    r.push_back(g.offset(q[j], qo_delta(g.azimuth(q[j], b2) - kHalfPi)));
  r.push_back(r.front());
  // Where the outline crosses the edge of the relative longitudes, it runs along that edge to
  // the pole on the side of the crossing and back along the other edge.
  std::vector<Pt> &tr = out.pts;
  tr.reserve(r.size() + 64);
  tr.push_back(r[0]);
  for (size_t k = 1; k < r.size(); ++k) {
    const Pt c = r[k], prev = r[k - 1];
    const Pt p = tr.back();
    const double s = c.y < 0 ? -1.0 : 1.0;
    const double pole = s * kHalfPi;
    if (std::fabs(c.x - p.x) <= kPi) {
      tr.push_back(c);
    } else if (at_half_turn(c.x)) {
      tr.insert(tr.end(), {{-s * kPi, c.y}, {-s * kPi, pole}, {s * kPi, pole}, {s * kPi, c.y}});
    } else if (at_half_turn(p.x)) {
      tr.back().x = -s * kPi;
      tr.insert(tr.end(), {{-s * kPi, pole}, {s * kPi, pole}, {s * kPi, p.y}, c});
    } else {
      const double b = std::fabs(c.y) < std::fabs(prev.y) ? c.y : prev.y;
      tr.insert(tr.end(), {{-s * kPi, b}, {-s * kPi, pole}, {s * kPi, pole}, {s * kPi, b}, c});
    }
  }
  tr.back() = tr.front();
  out.offset = lam;
  // East once a longitude is positive; west for a negative one after that.
  bool east = false, west = false;
  for (const Pt &pt : tr) {
    if (pt.x > 0) east = true;
    if (east && pt.x < 0) west = true;
  }
  out.replicate = east && west ? QO_HORIZON_REPLICATE_BOTH
                  : east       ? QO_HORIZON_REPLICATE_WEST
                               : QO_HORIZON_REPLICATE_EAST;
  return true;
}

QO_HORIZON *excluded_strip(const double *sphere, double *parm) {
  const Globe g{sphere[0]};
  const Control c(sphere, parm);
  const double s = c.d / g.a;
  if (qo_eq(s, kPi)) return nullptr;
  if (qo_zero(s)) return qo_horizon_gcs_circle_setup(g.a, 0, c.m.x, c.m.y, kNearAntipode, kCapStep);
  const double lam = qo_delta(c.m.x + kPi);
  const double zm = g.azimuth(c.m, c.p2);
  const double zr = zm < 0 ? zm + kPi : zm - kPi;
  const double dist = (kPi - s / 2) * g.a;
  const Pt a1 = g.step(c.m, dist, zm), a2 = g.step(c.m, dist, zr);
  Ring ring;
  bool ok;
  if (qo_hzn_at_pole(a1.y) || qo_hzn_at_pole(a2.y)) {
    ok = pole_case(g, a1, a2, ring);
  } else if (at_half_turn(qo_delta(a2.x - a1.x))) {
    ok = meridian_case(g, a1, a2, c.m, ring);
  } else {
    ok = general_case(g, a1, a2, s, lam, ring);
  }
  if (!ok) return nullptr;
  QO_HORIZON *h =
      qo_hzn_single_part(QO_HORIZON_POLY, 0, ring.replicate, static_cast<int32_t>(ring.pts.size()));
  if (h == nullptr) return nullptr;
  for (size_t k = 0; k < ring.pts.size(); ++k) {
    h->coords[2 * k] = ring.pts[k].x + ring.offset;
    h->coords[2 * k + 1] = ring.pts[k].y;
  }
  return h;
}

QO_HORIZON *qo_hzn_two_point_equidistant_horizon_gcs(const double *sphere, double *parm) {
  // The working lists are the standard library's: running out of memory gives null too.
  try {
    return excluded_strip(sphere, parm);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

QO_HORIZON *qo_hzn_two_point_equidistant_horizon_pcs(const double *sphere, double *parm) {
  const QO_PRJ_FUNC forward = qo_prj_two_point_equidistant_vector.forward;
  const Control c(sphere, parm);
  if (qo_zero(c.d / sphere[0])) {
    // Coincident points: the edge of the cap about them (which the excluded ring about the
    // antipode gives walked the other way, and a polar centre as its parallel).
    return qo_hzn_cap_pcs(sphere[0], 0, c.m.x, c.m.y, kNearAntipode, kCapStep, forward, sphere,
                          parm);
  }
  QO_HORIZON *geo = qo_hzn_two_point_equidistant_horizon_gcs(sphere, parm);
  if (geo == nullptr) return nullptr;
  const int32_t m = geo->num_points;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, m);
  if (h == nullptr || m < 4) {
    qo_horizon_del(h);
    qo_horizon_del(geo);
    return nullptr;
  }
  // Walked backwards without its pole points: the pole edges of the longitude/latitude outline
  // are one point on the map, and the pole itself lies in the excluded strip. The points on
  // either side of a pole edge, one point seen from both sides of the antimeridian, are kept
  // once.
  const double *gc = geo->coords;
  double *out = h->coords;
  auto same_point = [](const double *p, const double *q) {
    return p[1] == q[1] && qo_zero(qo_delta(p[0] - q[0]));
  };
  int32_t i = 0;
  for (int32_t j = m - 1; j >= 1; --j) {
    if (qo_hzn_at_pole(gc[2 * j + 1])) continue;
    if (i > 0 && same_point(out + 2 * (i - 1), gc + 2 * j)) continue;
    out[2 * i] = gc[2 * j];
    out[2 * i + 1] = gc[2 * j + 1];
    ++i;
  }
  qo_horizon_del(geo);
  if (i < 3) {
    qo_horizon_del(h);
    return nullptr;
  }
  // The ring closes on its first point, which its last may already be.
  if (!same_point(out + 2 * (i - 1), out)) ++i;
  out[2 * i - 2] = out[0];
  out[2 * i - 1] = out[1];
  h->num_points = i;
  return qo_hzn_forward_in_place(h, forward, sphere, parm);
}

int32_t qo_hzn_two_point_equidistant_info(qo_pcsinfo *info, const qo_struct_t *projcs,
                                          const double *sphere, double *parm,
                                          double angunit_factor) {
  if (info == nullptr) return -1;
  QO_HORIZON *h = qo_horizon_gcs_generate(projcs);
  if (h == nullptr) return -1;
  bool north = false, south = false;
  for (int32_t i = 0; i < h->num_points && !(north && south); ++i) {
    const double lat = h->coords[2 * i + 1] * angunit_factor;
    if (qo_eq(lat, kHalfPi)) {
      north = true;
    } else if (qo_eq(lat, -kHalfPi)) {
      south = true;
    }
  }
  const bool inclusive = h->inclusive != 0;
  qo_horizon_del(h);
  // With the excluded ring a pole lies inside exactly when the ring does not reach it.
  const uint8_t low = north == inclusive ? 0x06 : 0;
  const uint8_t high = south == inclusive ? 0x60 : 0;
  info->pole = static_cast<uint8_t>(low | high);
  const Globe g{sphere[0]};
  const Control c(sphere, parm);
  if (qo_eq(c.d / g.a, kPi)) return -1;
  double cm = c.m.x;
  if (c.d == 0 || std::fabs(c.d) <= QO_EPS) {
    cm = c.p1.x;
  } else if (qo_eq(c.p1.y, c.p2.y) && at_half_turn(qo_delta(c.p1.x - c.p2.x)) &&
             kHalfPi - std::fabs(c.m.y) <= kMidpointAtPole) {
    cm = c.m.y > 0 ? qo_delta(c.p2.x + kHalfPi) : qo_delta(c.p1.x + kHalfPi);
  }
  info->central_meridian = cm / angunit_factor;
  return 0;
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_two_point_equidistant_vector =
    qo_hzn_record(QO_PRJ_TWO_POINT_EQUIDISTANT, qo_hzn_two_point_equidistant_horizon_gcs,
                  qo_hzn_two_point_equidistant_horizon_pcs, qo_hzn_two_point_equidistant_info,
                  qo_hzn_dflts<kParameters>, nullptr);
