/* Minimum distance between two shapes. The shapes are staged into paths, chain boxes and
 * monotone chains; the search descends them and measures vertices and segments only where every
 * enclosing level could still beat the best distance. Two planar chains are halved in turn (the
 * box of a piece of a monotone chain is spanned by its ends), so that long chains meet in
 * n log n steps rather than n^2. Planar distances are in system units. */
#include "geometry/tq_distance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "coord/linetype/qo_linetype.h"
#include "geometry/tq_segment.h"
#include "shape/model/tq_grid.h"
#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_neighbours.h"
#include "shape/relate/tqs_geodesic_bow.h"
#include "shape/relate/tqs_geom.h"

namespace {

using Point = TqSimpleIntPoint;

struct Box {
  double minx, miny, maxx, maxy;
};

double D(int64_t v) {
  return static_cast<double>(v);
}

/* ---- Neighbour services of the spheroid search ----
 * The line types are reached only through these three calls. Angles in radians, lengths in the
 * unit of a; a result that is not finite is a numeric failure, which stops the search. */

constexpr int kNumericFailure = TQ_ERR_FAILURE;

// Great-circle distance on the sphere of radius a, with both azimuths.
int S_NbGreatCircle(double a, double lon1, double lat1, double lon2, double lat2, double *distance,
                    double *azimuth12, double *azimuth21) {
  *distance = *azimuth12 = *azimuth21 = 0.0;
  qo_great_circle_distance(distance, azimuth12, azimuth21, a, lon1, lat1, lon2, lat2);
  return std::isfinite(*distance) ? TQ_OK : kNumericFailure;
}

// Geodesic distance on the ellipsoid (a, e2), with the azimuth at each end.
int S_NbGeodesic(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                 double *distance, double *azimuth12, double *azimuth21) {
  *distance = *azimuth12 = *azimuth21 = 0.0;
  qo_geodesic_distance(distance, azimuth12, azimuth21, a, e2, lon1, lat1, lon2, lat2);
  return std::isfinite(*distance) ? TQ_OK : kNumericFailure;
}

// The point at a distance along a geodesic leaving (lon1, lat1) at an azimuth.
int S_NbGeodesicPoint(double a, double e2, double lon1, double lat1, double distance,
                      double azimuth, double *lon2, double *lat2) {
  *lon2 = *lat2 = 0.0;
  qo_geodesic_coordinate(lon2, lat2, a, e2, lon1, lat1, distance, azimuth);
  return std::isfinite(*lon2) && std::isfinite(*lat2) ? TQ_OK : kNumericFailure;
}

/* ---- Spheroid primitives: great-circle estimates in metres ---- */

constexpr double kSameTolerance = 3.552713678800501e-15;  // 2^-48
constexpr double kAngleTolerance = 1e-4;
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
// The perpendicular iteration stops here even when it does not settle (NaN input).
constexpr int kMaxPerpSteps = 60;

struct LonLat {
  double lon, lat;
};

bool S_SameValue(double a, double b) {
  return a == b || std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2.0 + 1.0) * kSameTolerance;
}
bool S_SamePoint(const LonLat &p, const LonLat &q) {
  return S_SameValue(p.lon, q.lon) && S_SameValue(p.lat, q.lat);
}
// |angle - pi/2| within the relative tolerance of the angle tests.
bool S_NearRight(double alpha) {
  return std::fabs(alpha - kHalfPi) <= ((alpha + kHalfPi) / 2.0 + 1.0) * kAngleTolerance;
}
// An azimuth difference folded into [0, pi].
double S_Fold(double angle) {
  double x = std::fmod(std::fabs(angle), 2.0 * kPi);
  if (x > kPi && !S_SameValue(x, kPi)) x = 2.0 * kPi - x;
  return x;
}

LonLat S_ToLonLat(TqsProximityWork *w, const Point &p) {
  const TqCoordRef &c = *w->first.shape->coordref;
  return LonLat{tq_grid::ToPlane(p.x, c.false_x, c.xy_units) * w->angular_factor,
                tq_grid::ToPlane(p.y, c.false_y, c.xy_units) * w->angular_factor};
}

// Records the first failure; a failed search ends at once through a zero distance.
double S_Fail(TqsProximityWork *w, int status) {
  if (w->status == 0) w->status = status;
  return 0.0;
}

double S_GreatCircle(TqsProximityWork *w, const LonLat &p, const LonLat &q, double *az12 = nullptr,
                     double *az21 = nullptr) {
  double d = 0, a12 = 0, a21 = 0;
  int status = S_NbGreatCircle(w->semi_major, p.lon, p.lat, q.lon, q.lat, &d, &a12, &a21);
  if (status != TQ_OK) return S_Fail(w, status);
  if (az12 != nullptr) *az12 = a12;
  if (az21 != nullptr) *az21 = a21;
  return d;
}

bool S_Geodesic(TqsProximityWork *w, const LonLat &p, const LonLat &q, double *d, double *az12,
                double *az21) {
  int status = S_NbGeodesic(w->semi_major, w->esquared, p.lon, p.lat, q.lon, q.lat, d, az12, az21);
  if (status != TQ_OK) S_Fail(w, status);
  return status == TQ_OK;
}

void S_LowerGeodesic(TqsProximityWork *w, double d) {
  if (d < w->geodesic_min) w->geodesic_min = d;
}

double ppdistLU(TqsProximityWork *w, const LonLat &p, const LonLat &q) {
  if (S_SamePoint(p, q)) {
    w->geodesic_min = 0.0;
    return 0.0;
  }
  const double g = S_GreatCircle(w, p, q);
  if (w->status != 0) return 0.0;
  const double best = w->geodesic_min;
  if (best > g ||
      std::fabs(best - g) <= w->esquared * ((std::fabs(g) + std::fabs(best)) / 2.0 + 1.0)) {
    double d = 0, a12 = 0, a21 = 0;
    if (!S_Geodesic(w, p, q, &d, &a12, &a21)) return 0.0;
    S_LowerGeodesic(w, d);
  }
  return g;
}

// One point against one point: the geodesic itself; the great-circle estimate only orders a
// search of many measures.
double S_PointPairLU(TqsProximityWork *w, const LonLat &p, const LonLat &q) {
  w->geodesic_min = 0.0;
  if (S_SamePoint(p, q)) return 0.0;
  double d = 0, a12 = 0, a21 = 0;
  if (!S_Geodesic(w, p, q, &d, &a12, &a21)) return 0.0;
  w->geodesic_min = d;
  return d;
}

// The latitude, away from the equator, that a geodesic between two points of a box no wider than
// `width` radians of longitude may reach, from the box's latitude `lat` on that side (radians,
// not negative). On the auxiliary sphere of reduced latitudes (tan(beta) = (1 - f) tan(lat)) the
// geodesic is a great circle spanning at most (1 + f) of the longitudes, whose top lies over its
// middle when its ends share the box's latitude: tan(beta_top) = tan(beta) / cos(span / 2), so
// tan(lat_top) = tan(lat) / cos(span / 2). A span of a half turn or more may reach the pole.
double S_ReachLat(double lat, double width, double flattening) {
  if (width <= 0.0 || lat <= 0.0) return lat;
  const double half = width * (1.0 + 2.0 * flattening) / 2.0 + 1e-12;
  if (half >= kHalfPi) return kHalfPi;
  return std::min(std::atan(std::tan(lat) / std::cos(half)) + 1e-12, kHalfPi);
}

// A lower bound from latitudes alone: no path between two latitude bands is shorter than the
// meridian arc between them, at least (1 - e2) * a per radian. A box's band reaches as far from
// the equator as the geodesics between its points may bow (the segments inside it run along
// geodesics, which near a pole pass far beyond the latitudes of their ends).
double S_WindistLU(TqsProximityWork *w, const Box &a, const Box &b) {
  const TqCoordRef &c = *w->first.shape->coordref;
  auto lat = [&](double y) {
    return tq_grid::ToPlaneSteps(y, c.false_y, c.xy_units) * w->angular_factor;
  };
  const double f = w->flattening;
  auto band = [&](const Box &box, double *lo, double *hi) {
    const double width = (box.maxx - box.minx) / c.xy_units * w->angular_factor;
    *lo = lat(box.miny);
    *hi = lat(box.maxy);
    if (width > 0.0) {
      if (*hi > 0.0) *hi = S_ReachLat(*hi, width, f);
      if (*lo < 0.0) *lo = -S_ReachLat(-*lo, width, f);
    }
  };
  double alo = 0, ahi = 0, blo = 0, bhi = 0;
  band(a, &alo, &ahi);
  band(b, &blo, &bhi);
  const double gap = std::max({alo - bhi, blo - ahi, 0.0});
  if (gap == 0.0 || S_SameValue(gap, 0.0)) return 0.0;
  return (1.0 - w->esquared) * w->semi_major * gap;
}

// Whether p lies on the segment ab running along a meridian or a parallel. A segment over the
// 180th meridian (`over`) runs along its parallel outside the span of its stored longitudes.
bool S_AlongMeridianOrParallel(const LonLat &p, const LonLat &a, const LonLat &b,
                               bool over = false) {
  const bool meridian = S_SameValue(a.lon, b.lon) && S_SameValue(p.lon, a.lon) &&
                        p.lat >= std::min(a.lat, b.lat) && p.lat <= std::max(a.lat, b.lat);
  const double lo = std::min(a.lon, b.lon), hi = std::max(a.lon, b.lon);
  const bool parallel = S_SameValue(a.lat, b.lat) && S_SameValue(p.lat, a.lat) &&
                        (over ? p.lon <= lo || p.lon >= hi : p.lon >= lo && p.lon <= hi);
  return meridian || parallel;
}

// The perpendicular from p to the geodesic segment ab, found by bisecting on the angle at the
// foot; the true distance lowers the geodesic minimum, the great-circle estimate is returned.
double S_PsperpdistLU(TqsProximityWork *w, const LonLat &a0, const LonLat &b0, const LonLat &p) {
  if (S_SamePoint(p, a0) || S_SamePoint(p, b0)) {
    w->geodesic_min = 0.0;
    return 0.0;
  }
  if (S_SamePoint(a0, b0)) return ppdistLU(w, p, a0);
  if (S_AlongMeridianOrParallel(p, a0, b0, w->wrapped != 0 && std::fabs(a0.lon - b0.lon) > kPi)) {
    w->geodesic_min = 0.0;
    return 0.0;
  }
  double length = 0, az_ab = 0, az_ba = 0, d_a = 0, d_b = 0, az_pa = 0, az_ap = 0, az_pb = 0,
         az_bp = 0;
  if (!S_Geodesic(w, a0, b0, &length, &az_ab, &az_ba) ||
      !S_Geodesic(w, p, a0, &d_a, &az_pa, &az_ap) || !S_Geodesic(w, p, b0, &d_b, &az_pb, &az_bp))
    return 0.0;
  double alpha_a = S_Fold(az_ab - az_ap);
  double alpha_b = S_Fold(az_ba - az_bp);
  for (double alpha : {alpha_a, alpha_b}) {
    if (alpha > kHalfPi && !S_NearRight(alpha)) return TQS_PROXIMITY_NONE;
  }
  if (S_NearRight(alpha_a)) return ppdistLU(w, p, a0);
  if (S_NearRight(alpha_b)) return ppdistLU(w, p, b0);
  if (std::fabs(alpha_a) <= kSameTolerance && std::fabs(alpha_b) <= kSameTolerance) {
    w->geodesic_min = 0.0;
    return 0.0;
  }
  LonLat a = a0, c = d_a <= d_b ? a0 : b0;
  double d = std::min(d_a, d_b);
  for (int step = 0; step < kMaxPerpSteps && alpha_a < kHalfPi; ++step) {
    const double ta = std::tan(kHalfPi - alpha_a), tb = std::tan(kHalfPi - alpha_b);
    const double x = ta / (tb + ta) * length;
    if (S_NbGeodesicPoint(w->semi_major, w->esquared, a.lon, a.lat, x, az_ab, &c.lon, &c.lat) !=
        TQ_OK)
      return S_Fail(w, kNumericFailure);
    double az_cp = 0, az_pc = 0, rest = 0, az_cb = 0, az_bc = 0;
    if (!S_Geodesic(w, c, p, &d, &az_cp, &az_pc) || !S_Geodesic(w, c, b0, &rest, &az_cb, &az_bc))
      return 0.0;
    // The angle at C between the geodesic back towards A and Cp: beyond a right angle the foot
    // lies between C and B.
    const double angle = kPi - S_Fold(az_cb - az_cp);
    if (std::fabs(d - d_a) <= kAngleTolerance * d || std::fabs(d - d_b) <= kAngleTolerance * d ||
        S_NearRight(angle))
      break;
    if (angle > kHalfPi) {
      a = c;
      length -= x;
      az_ab = az_cb;
      alpha_a = kPi - angle;
      d_a = d;
    } else {
      length = x;
      alpha_b = angle;
      d_b = d;
    }
  }
  S_LowerGeodesic(w, d);
  return S_GreatCircle(w, p, c);
}

/* ---- Shapes over the 180th meridian or round a pole ----
 * A segment whose ends lie more than a half turn of longitude apart is the short geodesic over
 * the 180th meridian, not the long way round the plane. A path holding one is laid out without
 * the jumps (each segment the short way round), as the area measure lays its rings out; a ring
 * whose layout comes back a full turn away winds round a pole and holds the pole on the side of
 * the smaller region it bounds (the area measure's reading). Paths with a segment of a full turn
 * (along a pole or the meridian, as a cap is stored) are read as stored. Contacts of such shapes
 * are read between the layouts, each shifted by whole turns against the other.
 *
 * A long geodesic bows from the straight line of longitude and latitude between its ends, towards
 * the nearer pole, by about L^2 (1 + |tan latitude|) / (8 a). A shape with a segment that may bow
 * further than kBowBound is laid out too, its bowing segments cut into pieces along the geodesic
 * (each within the bound where pieces of kLeastPiece allow it), and a segment to or from a pole
 * runs along the meridian of its other end; contacts are then read between the layouts. Shapes
 * whose segments are all short keep the reading of the stored plane. */

bool S_IsPoints(const TqShape *shape);
bool S_Stopped(TqsProximityWork *w, int64_t units);

// A turn and a half turn of longitude, and the latitudes of the poles, in grid steps.
struct S_Turn {
  int64_t turn, half, north, south;
};

S_Turn S_TurnOf(const TqCoordRef &c, double angular_factor) {
  const double turn = 2.0 * kPi / angular_factor * c.xy_units;
  const double pole = kHalfPi / angular_factor;
  return S_Turn{std::llround(turn), std::llround(turn) / 2,
                std::llround((pole - c.false_y) * c.xy_units),
                std::llround((-pole - c.false_y) * c.xy_units)};
}

// Whether a staged path is laid out: a segment over the meridian and none of a full turn.
bool S_PathWraps(const Point *first, const Point *last, const S_Turn &t) {
  bool over = false;
  for (const Point *s = first; s < last; ++s) {
    const int64_t d = s[1].x > s[0].x ? s[1].x - s[0].x : s[0].x - s[1].x;
    if (d >= t.turn) return false;
    if (d > t.half) over = true;
  }
  return over;
}

bool S_Wraps(const TqsFeatureSpec &spec, const S_Turn &t) {
  if (spec.shape == nullptr || S_IsPoints(spec.shape) || t.turn <= 1) return false;
  for (const TqsFeaturePath *p = spec.paths_begin; p < spec.paths_end; ++p)
    if (S_PathWraps(p->first, p->last, t)) return true;
  return false;
}

// One path laid out: its points, of which the first `real` make its segments; a ring round a
// pole closes through the pole after them (along the meridians of its ends and the pole's line).
struct S_PathLayout {
  std::vector<Point> pts;
  size_t real = 0;
  bool ring = false;
  int64_t minx = 0, maxx = 0, miny = 0, maxy = 0;
  int pole = 0;  // +1 or -1 for a ring round the north or south pole
};

// The bow allowed between a straight piece and its geodesic, the shortest piece cut, and the
// most pieces one path is cut into, as fractions of the semi-major axis (1 m, 1 km and a count
// on the Earth).
constexpr double kBowBound = 1.0 / 6378137.0;
constexpr double kLeastPiece = 1000.0 / 6378137.0;
constexpr double kMostPieces = 1 << 20;

// Whether a segment is read along its geodesic: it may bow beyond the bound, or runs to or from
// a pole. A segment of a full turn or along a pole's line is read as stored.
bool S_Bows(TqsProximityWork *w, const Point *s, const S_Turn &t) {
  const int64_t dx = s[1].x > s[0].x ? s[1].x - s[0].x : s[0].x - s[1].x;
  if (dx >= t.turn) return false;
  const bool pole0 = s[0].y >= t.north || s[0].y <= t.south;
  const bool pole1 = s[1].y >= t.north || s[1].y <= t.south;
  if (pole0 || pole1) return !(pole0 && pole1) && dx != 0;
  const LonLat p = S_ToLonLat(w, s[0]), q = S_ToLonLat(w, s[1]);
  return TqsGeodesicBowBound(w->semi_major, w->esquared, p.lon, p.lat, q.lon, q.lat, nullptr) >
         kBowBound * w->semi_major;
}

bool S_ShapeBows(TqsProximityWork *w, const TqsFeatureSpec &spec, const S_Turn &t) {
  if (spec.shape == nullptr || S_IsPoints(spec.shape) || t.turn <= 1) return false;
  for (const TqsFeaturePath *p = spec.paths_begin; p < spec.paths_end; ++p)
    for (const Point *s = p->first; s < p->last; ++s)
      if (S_Bows(w, s, t)) return true;
  return false;
}

// The cut of one segment along its geodesic: its length, azimuth at the start and pieces.
struct S_Cut {
  double length = 0, azimuth = 0;
  int64_t pieces = 1;
};

// The cuts of a path's segments (one piece for a segment kept straight), at most `budget` pieces
// in all beyond one a segment. Empty when the search failed or was stopped.
std::vector<S_Cut> S_Cuts(TqsProximityWork *w, const Point *first, const Point *last,
                          const S_Turn &t, double budget) {
  std::vector<S_Cut> cuts(static_cast<size_t>(last - first));
  const double a = w->semi_major, e2 = w->esquared;
  double total = 0;
  for (const Point *s = first; s < last; ++s) {
    S_Cut &c = cuts[static_cast<size_t>(s - first)];
    if (S_Stopped(w, 1)) return {};
    if ((s[0].y >= t.north || s[0].y <= t.south || s[1].y >= t.north || s[1].y <= t.south) ||
        !S_Bows(w, s, t)) {
      total += 1;
      continue;
    }
    const LonLat p = S_ToLonLat(w, s[0]), q = S_ToLonLat(w, s[1]);
    double reach = 0, back = 0;
    TqsGeodesicBowBound(a, e2, p.lon, p.lat, q.lon, q.lat, &reach);
    if (!S_Geodesic(w, p, q, &c.length, &c.azimuth, &back)) return {};
    // Pieces of length l bow by at most l^2 (1 + tan(reach)) / (8 a), reach bounding the
    // latitudes along the geodesic from its length.
    reach = std::min(std::max(std::fabs(p.lat), std::fabs(q.lat)) + c.length / (a * (1.0 - e2)),
                     kHalfPi);
    const double piece =
        std::max(std::sqrt(8.0 * a * a * kBowBound / (1.0 + std::tan(reach))), kLeastPiece * a);
    const double n = std::ceil(c.length / piece);
    c.pieces = n >= 1 ? static_cast<int64_t>(std::min(n, kMostPieces)) : 1;
    total += static_cast<double>(c.pieces);
  }
  if (total > budget + D(last - first)) {
    const double scale = budget / total;
    for (S_Cut &c : cuts)
      c.pieces = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(c.pieces) * scale));
  }
  return cuts;
}

// The grid point of a longitude and latitude in radians, its x taken by whole turns nearest to
// `near_x`, its y kept between the poles.
Point S_FromLonLat(TqsProximityWork *w, double lon, double lat, int64_t near_x, const S_Turn &t) {
  const TqCoordRef &c = *w->first.shape->coordref;
  const double x = (lon / w->angular_factor - c.false_x) * c.xy_units;
  const double y = (lat / w->angular_factor - c.false_y) * c.xy_units;
  int64_t gx = std::llround(x);
  const int64_t k = std::llround(D(near_x - gx) / D(t.turn));
  gx += k * t.turn;
  const int64_t gy = std::clamp<int64_t>(std::llround(y), t.south, t.north);
  return Point{gx, gy};
}

S_PathLayout S_LayOut(TqsProximityWork *w, const Point *first, const Point *last, bool ring,
                      const S_Turn &t, double radians_per_step_x, double radians_per_step_y,
                      double lat_origin, bool cut, double budget) {
  S_PathLayout l;
  l.ring = ring;
  const bool unwrap = S_PathWraps(first, last, t);
  const std::vector<S_Cut> cuts = cut ? S_Cuts(w, first, last, t, budget) : std::vector<S_Cut>{};
  l.pts.reserve(static_cast<size_t>(last - first) + 4);
  l.pts.push_back(*first);
  double sines = 0.0;  // the sum of sin(latitude) times the step of longitude, in radians
  auto add = [&](const Point &q) {
    const Point prev = l.pts.back();
    sines += std::sin(((D(prev.y) + D(q.y)) / 2.0) * radians_per_step_y + lat_origin) *
             (D(q.x - prev.x) * radians_per_step_x);
    l.pts.push_back(q);
  };
  for (const Point *s = first; s < last; ++s) {
    int64_t d = s[1].x - s[0].x;
    const bool full = d >= t.turn || -d >= t.turn;
    if (unwrap && d > t.half) d -= t.turn;
    if (unwrap && d < -t.half) d += t.turn;
    const Point prev = l.pts.back();
    if (cuts.empty() || full) {
      add(Point{prev.x + d, s[1].y});
      continue;
    }
    const bool pole0 = s[0].y >= t.north || s[0].y <= t.south;
    const bool pole1 = s[1].y >= t.north || s[1].y <= t.south;
    if (pole0 != pole1 && d != 0) {
      // Along the meridian of the end off the pole.
      add(pole0 ? Point{prev.x + d, s[0].y} : Point{prev.x, s[1].y});
      add(Point{prev.x + d, s[1].y});
      continue;
    }
    const S_Cut &c = cuts[static_cast<size_t>(s - first)];
    if (c.pieces > 1 && !pole0) {
      if (S_Stopped(w, c.pieces)) break;
      const LonLat p = S_ToLonLat(w, s[0]);
      QoGeodesicStart start;
      qo_geodesic_start(&start, w->semi_major, w->esquared, p.lon, p.lat);
      for (int64_t i = 1; i < c.pieces; ++i) {
        double lon = 0, lat = 0;
        qo_geodesic_start_coordinate(&lon, &lat, &start, c.length * D(i) / D(c.pieces), c.azimuth);
        if (!std::isfinite(lon) || !std::isfinite(lat)) {
          S_Fail(w, kNumericFailure);
          break;
        }
        add(S_FromLonLat(w, lon, lat, l.pts.back().x, t));
      }
      // The far end by whole turns nearest the last piece (a geodesic by a pole turns the path).
      const int64_t near = l.pts.back().x, end = prev.x + d;
      add(Point{end + std::llround(D(near - end) / D(t.turn)) * t.turn, s[1].y});
      continue;
    }
    add(Point{prev.x + d, s[1].y});
  }
  l.real = l.pts.size();
  const int64_t winding = l.pts.back().x - l.pts.front().x;
  if (ring && winding != 0 && l.pts.size() >= 4) {
    // Round a pole: the one on the side of the smaller region, the side towards which the
    // latitudes weigh the winding.
    l.pole = (sines > 0) == (winding > 0) ? 1 : -1;
    const int64_t y = l.pole > 0 ? t.north : t.south;
    const Point end = l.pts.back(), start = l.pts.front();
    l.pts.push_back(Point{end.x, y});
    l.pts.push_back(Point{start.x, y});
    l.pts.push_back(start);
  }
  l.minx = l.maxx = l.pts.front().x;
  l.miny = l.maxy = l.pts.front().y;
  for (const Point &p : l.pts) {
    l.minx = std::min(l.minx, p.x);
    l.maxx = std::max(l.maxx, p.x);
    l.miny = std::min(l.miny, p.y);
    l.maxy = std::max(l.maxy, p.y);
  }
  return l;
}

std::vector<S_PathLayout> S_LayOutShape(TqsProximityWork *w, const TqsFeatureSpec &spec,
                                        const S_Turn &t) {
  const TqShape &shape = *spec.shape;
  const TqCoordRef &c = *shape.coordref;
  std::vector<S_PathLayout> out;
  if (S_IsPoints(&shape)) {
    for (int i = 0; i < shape.num_points; ++i)
      out.push_back(S_LayOut(w, &shape.points[i], &shape.points[i], false, t, 0, 0, 0, false, 0));
    return out;
  }
  const bool area = (shape.entity & 0xff) == TQ_ENTITY_AREA;
  const double per_x = 2.0 * kPi / D(t.turn);
  const double per_y = 2.0 * kPi / D(t.turn);
  const double lat_origin = c.false_y * 2.0 * kPi / D(t.turn) * c.xy_units;
  const bool cut = S_ShapeBows(w, spec, t);
  // The pieces cut are shared out among the paths.
  const double budget =
      kMostPieces / D(std::max<std::ptrdiff_t>(spec.paths_end - spec.paths_begin, 1));
  for (const TqsFeaturePath *p = spec.paths_begin; p < spec.paths_end; ++p)
    out.push_back(S_LayOut(w, p->first, p->last, area, t, per_x, per_y, lat_origin, cut, budget));
  return out;
}

// The whole turns k for which [lo, hi] + k turns meets [minx, maxx].
void S_Shifts(int64_t lo, int64_t hi, int64_t minx, int64_t maxx, int64_t turn, int64_t *k0,
              int64_t *k1) {
  auto floor_div = [](int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
  };
  *k0 = -floor_div(hi - minx, turn);
  *k1 = floor_div(maxx - lo, turn);
}

// Whether p lies inside the closed layout of a ring (crossing number, exact).
bool S_InLayout(const Point &p, const S_PathLayout &l) {
  using Wide = __int128;
  bool in = false;
  for (size_t i = 0; i + 1 < l.pts.size(); ++i) {
    const Point &a = l.pts[i], &b = l.pts[i + 1];
    if ((a.y > p.y) == (b.y > p.y)) continue;
    // The crossing of ab with the line y = p.y lies right of p.
    const Wide lhs = (Wide{p.x} - a.x) * (Wide{b.y} - a.y);
    const Wide rhs = (Wide{b.x} - a.x) * (Wide{p.y} - a.y);
    if (b.y > a.y ? lhs < rhs : lhs > rhs) in = !in;
  }
  return in;
}

// Whether p lies inside the area laid out as `rings`, each copy of each ring shifted by whole
// turns counted once. A point at a pole lies inside the rings round that pole.
bool S_InArea(const Point &p, const std::vector<S_PathLayout> &rings, const S_Turn &t) {
  bool in = false;
  for (const S_PathLayout &l : rings) {
    if (!l.ring) continue;
    if (p.y >= t.north || p.y <= t.south) {
      if (l.pole != 0 && (l.pole > 0) == (p.y >= t.north)) in = !in;
      continue;
    }
    int64_t k0 = 0, k1 = 0;
    S_Shifts(p.x, p.x, l.minx, l.maxx, t.turn, &k0, &k1);
    for (int64_t k = k0; k <= k1; ++k)
      if (S_InLayout(Point{p.x + k * t.turn, p.y}, l)) in = !in;
  }
  return in;
}

// Whether a segment of one layout touches or crosses a segment of the other shifted by whole
// turns (or the host asked to stop, which the work area records). The segments of each are
// taken in blocks of kLayoutBlock under their box, blocks against blocks.
constexpr size_t kLayoutBlock = 16;

struct S_Block {
  int64_t minx, miny, maxx, maxy;
};

std::vector<S_Block> S_Blocks(const S_PathLayout &l) {
  std::vector<S_Block> blocks;
  blocks.reserve((l.real - 1) / kLayoutBlock + 1);
  for (size_t i = 0; i + 1 < l.real; i += kLayoutBlock) {
    S_Block k{l.pts[i].x, l.pts[i].y, l.pts[i].x, l.pts[i].y};
    for (size_t j = i + 1; j < std::min(i + kLayoutBlock + 1, l.real); ++j) {
      k.minx = std::min(k.minx, l.pts[j].x);
      k.maxx = std::max(k.maxx, l.pts[j].x);
      k.miny = std::min(k.miny, l.pts[j].y);
      k.maxy = std::max(k.maxy, l.pts[j].y);
    }
    blocks.push_back(k);
  }
  return blocks;
}

// Whether two boxes meet, the second shifted by dx.
bool S_BlocksMeet(const S_Block &a, const S_Block &b, int64_t dx) {
  return b.maxx + dx >= a.minx && b.minx + dx <= a.maxx && b.maxy >= a.miny && b.miny <= a.maxy;
}

bool S_LayoutsMeet(TqsProximityWork *w, const S_PathLayout &a, const S_PathLayout &b,
                   const S_Turn &t) {
  if (a.real < 2 || b.real < 2) return false;
  const std::vector<S_Block> ba = S_Blocks(a), bb = S_Blocks(b);
  const S_Block all_a{a.minx, a.miny, a.maxx, a.maxy};
  int64_t k0 = 0, k1 = 0;
  S_Shifts(b.minx, b.maxx, a.minx, a.maxx, t.turn, &k0, &k1);
  for (int64_t k = k0; k <= k1; ++k) {
    const int64_t dx = k * t.turn;
    for (size_t bj = 0; bj < bb.size(); ++bj) {
      if (S_Stopped(w, static_cast<int64_t>(ba.size()))) return true;
      if (!S_BlocksMeet(all_a, bb[bj], dx)) continue;
      for (size_t bi = 0; bi < ba.size(); ++bi) {
        if (!S_BlocksMeet(ba[bi], bb[bj], dx)) continue;
        if (S_Stopped(w, static_cast<int64_t>(kLayoutBlock))) return true;
        const size_t end_j = std::min(bj * kLayoutBlock + kLayoutBlock, b.real - 1);
        const size_t end_i = std::min(bi * kLayoutBlock + kLayoutBlock, a.real - 1);
        for (size_t j = bj * kLayoutBlock; j < end_j; ++j) {
          const Point s[2] = {{b.pts[j].x + dx, b.pts[j].y}, {b.pts[j + 1].x + dx, b.pts[j + 1].y}};
          const S_Block sb{std::min(s[0].x, s[1].x), std::min(s[0].y, s[1].y),
                           std::max(s[0].x, s[1].x), std::max(s[0].y, s[1].y)};
          if (!S_BlocksMeet(ba[bi], sb, 0)) continue;
          for (size_t i = bi * kLayoutBlock; i < end_i; ++i)
            if (TqsSectync(&a.pts[i], s) != 0) return true;
        }
      }
    }
  }
  return false;
}

// Contacts of two shapes of which one is laid out: crossing segments, and with the inside rule
// a part of one inside an area of the other.
bool S_WrappedContact(TqsProximityWork *w, const TqsFeatureSpec &a, const TqsFeatureSpec &b,
                      const S_Turn &t, bool inside_rule) {
  const std::vector<S_PathLayout> la = S_LayOutShape(w, a, t), lb = S_LayOutShape(w, b, t);
  if (w->status != 0) return true;
  for (const S_PathLayout &x : la)
    for (const S_PathLayout &y : lb)
      if (S_LayoutsMeet(w, x, y, t)) return true;
  if (!inside_rule) return false;
  auto inside = [&t](const std::vector<S_PathLayout> &area,
                     const std::vector<S_PathLayout> &other) {
    for (const S_PathLayout &o : other)
      if (S_InArea(o.pts.front(), area, t)) return true;
    return false;
  };
  return ((a.shape->entity & 0xff) == TQ_ENTITY_AREA && inside(la, lb)) ||
         ((b.shape->entity & 0xff) == TQ_ENTITY_AREA && inside(lb, la));
}

/* ---- The primitives of the search, planar or on the spheroid by the work area ---- */

/* The planar measures, squared and in system units. */
inline double S_PlanarPP(const Point &p, const Point &q) {
  const double dx = D(p.x - q.x), dy = D(p.y - q.y);
  return dx * dx + dy * dy;
}

inline double S_PlanarRough(const Point *segment, const Point &p) {
  const double x = D(p.x), y = D(p.y);
  const double minx = D(std::min(segment[0].x, segment[1].x));
  const double maxx = D(std::max(segment[0].x, segment[1].x));
  const double miny = D(std::min(segment[0].y, segment[1].y));
  const double maxy = D(std::max(segment[0].y, segment[1].y));
  const double dx = x < minx ? minx - x : (x > maxx ? x - maxx : 0.0);
  const double dy = y < miny ? miny - y : (y > maxy ? y - maxy : 0.0);
  return dx * dx + dy * dy;
}

inline double S_PlanarPerp(const Point *segment, const Point &p) {
  // The exact distance to the segment's line, from integer products: a foot rounded to the grid
  // could land on p itself and make a near miss of less than a unit measure 0.
  using Wide = __int128;
  const Wide dx = Wide{segment[1].x} - segment[0].x, dy = Wide{segment[1].y} - segment[0].y;
  const Wide px = Wide{p.x} - segment[0].x, py = Wide{p.y} - segment[0].y;
  const Wide along = px * dx + py * dy, length2 = dx * dx + dy * dy;
  // A foot at or beyond an end is left to the vertex measures.
  if (along <= 0 || along >= length2) return TQS_PROXIMITY_NONE;
  const double cross = static_cast<double>(px * dy - py * dx);
  return cross * cross / static_cast<double>(length2);
}

double ppdist(TqsProximityWork *w, const Point &p, const Point &q) {
  if (w->spheroid) return ppdistLU(w, S_ToLonLat(w, p), S_ToLonLat(w, q));
  return S_PlanarPP(p, q);
}

double windist(TqsProximityWork *w, const Box &a, const Box &b) {
  if (w->spheroid) return S_WindistLU(w, a, b);
  const double dx = std::max({a.minx - b.maxx, b.minx - a.maxx, 0.0});
  const double dy = std::max({a.miny - b.maxy, b.miny - a.maxy, 0.0});
  return dx * dx + dy * dy;
}

double psroughdist(TqsProximityWork *w, const Point *segment, const Point &p) {
  // On the spheroid no cheap bound is kept: every segment gets its perpendicular.
  if (w->spheroid) return 0.0;
  return S_PlanarRough(segment, p);
}

double psperpdist(TqsProximityWork *w, const Point *segment, const Point &p) {
  if (w->spheroid)
    return S_PsperpdistLU(w, S_ToLonLat(w, segment[0]), S_ToLonLat(w, segment[1]),
                          S_ToLonLat(w, p));
  return S_PlanarPerp(segment, p);
}

Box S_PathBox(const TqsFeaturePath &p) {
  return Box{D(p.minx), D(p.miny), D(p.maxx), D(p.maxy)};
}
Box S_ChainBoxBox(const TqsFeatureChainBox &b) {
  return Box{D(b.minx), D(b.miny), D(b.maxx), D(b.maxy)};
}
// A monotone chain's box is spanned by its two ends.
Box S_ChainBox(const TqsFeatureChain &c) {
  return Box{D(std::min(c.first->x, c.last->x)), D(std::min(c.first->y, c.last->y)),
             D(std::max(c.first->x, c.last->x)), D(std::max(c.first->y, c.last->y))};
}
Box S_EnvBox(const TqIntEnvelope &e) {
  return Box{D(e.minx), D(e.miny), D(e.maxx), D(e.maxy)};
}
bool S_Overlap(const Box &a, const Box &b) {
  return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}
bool S_StrictlyInside(const Box &in, const TqIntEnvelope &out) {
  return in.minx > D(out.minx) && in.maxx < D(out.maxx) && in.miny > D(out.miny) &&
         in.maxy < D(out.maxy);
}

// Whether the host asked to stop, asked after every so many units of work; a stop ends the
// search as a failure does.
bool S_Stopped(TqsProximityWork *w, int64_t units) {
  static thread_local TqsPoll poll;
  if (w->status != 0) return true;
  if (!poll.Due(units)) return false;
  S_Fail(w, TQ_ERR_INTERRUPTED);
  return true;
}

// Vertex and segment measures of a run of points against one point, by the measures given (the
// least so far kept in a register).
template <class PP, class Rough, class Perp>
void S_RunMeasures(const Point *first, const Point *last, const Point &p, double *m, PP pp,
                   Rough rough, Perp perp) {
  double best = *m;
  const Point q = p;
  for (const Point *v = first; v <= last && best > 0.0; ++v) best = std::min(best, pp(*v, q));
  for (const Point *s = first; s < last && best > 0.0; ++s) {
    if (rough(s, q) >= best) continue;
    best = std::min(best, perp(s, q));
  }
  *m = best;
}

void S_PointToRun(TqsProximityWork *w, const Point *first, const Point *last, const Point &p,
                  double *m) {
  S_RunMeasures(
      first, last, p, m, [w](const Point &a, const Point &b) { return ppdist(w, a, b); },
      [w](const Point *s, const Point &q) { return psroughdist(w, s, q); },
      [w](const Point *s, const Point &q) { return psperpdist(w, s, q); });
}

// The segment measures of a run in the plane, without asking the work area which measures apply,
// after its vertex measures (best holds their least): the least so far. The rough bound of a
// segment is S_PlanarRough's, from its ends' offsets from the point, each end converted and
// offset once (a segment's second end is the next one's first). Conversion and the subtraction
// of one value keep the order of values, and rounding is symmetric, so the least of two offsets
// is S_PlanarRough's least end less the point and the negated greatest is the point less its
// greatest end, to the bit; the larger of the two gaps and 0 is its gap along the axis, taken
// without a branch.
double S_PlanarSegmentsToPoint(const Point *first, const Point *last, const Point &q,
                               double best) {
  const double x = D(q.x), y = D(q.y);
  double ux = D(first->x) - x, uy = D(first->y) - y;
  for (const Point *s = first; s < last && best > 0.0; ++s) {
    const double vx = D(s[1].x) - x, vy = D(s[1].y) - y;
    const double dx = std::max(std::max(std::min(ux, vx), -std::max(ux, vx)), 0.0);
    const double dy = std::max(std::max(std::min(uy, vy), -std::max(uy, vy)), 0.0);
    ux = vx;
    uy = vy;
    if (dx * dx + dy * dy >= best) continue;
    best = std::min(best, S_PlanarPerp(s, q));
  }
  return best;
}

// The box of the piece first..last of a monotone chain.
Box S_RunBox(const Point *first, const Point *last) {
  return Box{D(std::min(first->x, last->x)), D(std::min(first->y, last->y)),
             D(std::max(first->x, last->x)), D(std::max(first->y, last->y))};
}

// Pieces of two chains at most this many points long are compared point by point.
constexpr std::ptrdiff_t kPieceLeaf = 8;

// Whether two pieces of planar monotone chains touch or cross.
bool S_PiecesMeet(const Point *a0, const Point *a1, const Point *b0, const Point *b1) {
  if (!S_Overlap(S_RunBox(a0, a1), S_RunBox(b0, b1))) return false;
  if (a1 - a0 <= kPieceLeaf && b1 - b0 <= kPieceLeaf) {
    const Box bb = S_RunBox(b0, b1);
    for (const Point *s = a0; s < a1; ++s) {
      const Box bs = S_RunBox(s, s + 1);
      if (!S_Overlap(bs, bb)) continue;
      for (const Point *t = b0; t < b1; ++t)
        if (S_Overlap(bs, S_RunBox(t, t + 1)) && TqsSectync(s, t) != 0) return true;
    }
    return false;
  }
  if (a1 - a0 >= b1 - b0) {
    const Point *mid = a0 + (a1 - a0) / 2;
    return S_PiecesMeet(a0, mid, b0, b1) || S_PiecesMeet(mid, a1, b0, b1);
  }
  const Point *mid = b0 + (b1 - b0) / 2;
  return S_PiecesMeet(a0, a1, b0, mid) || S_PiecesMeet(a0, a1, mid, b1);
}

// Vertices of two pieces of planar chains against the vertices and segments of the other. The
// gap of the pieces' boxes bounds every measure from below.
void S_PiecesNear(TqsProximityWork *w, const Point *a0, const Point *a1, const Point *b0,
                  const Point *b1, double *m) {
  if (*m <= 0.0 || windist(w, S_RunBox(a0, a1), S_RunBox(b0, b1)) >= *m) return;
  if (a1 - a0 <= kPieceLeaf && b1 - b0 <= kPieceLeaf) {
    if (S_Stopped(w, (a1 - a0 + 1) * (b1 - b0 + 1))) {
      *m = 0.0;
      return;
    }
    for (const Point *v = a0; v <= a1 && *m > 0.0; ++v)
      for (const Point *u = b0; u <= b1 && *m > 0.0; ++u) *m = std::min(*m, ppdist(w, *v, *u));
    for (const Point *v = a0; v <= a1 && *m > 0.0; ++v)
      for (const Point *t = b0; t < b1 && *m > 0.0; ++t)
        if (psroughdist(w, t, *v) < *m) *m = std::min(*m, psperpdist(w, t, *v));
    for (const Point *u = b0; u <= b1 && *m > 0.0; ++u)
      for (const Point *s = a0; s < a1 && *m > 0.0; ++s)
        if (psroughdist(w, s, *u) < *m) *m = std::min(*m, psperpdist(w, s, *u));
    return;
  }
  // Halve the longer piece; the nearer half first, so that the bound tightens early.
  const bool split_a = a1 - a0 >= b1 - b0;
  const Point *mid = split_a ? a0 + (a1 - a0) / 2 : b0 + (b1 - b0) / 2;
  const Point *half[2][4] = {{a0, split_a ? mid : a1, b0, split_a ? b1 : mid},
                             {split_a ? mid : a0, a1, split_a ? b0 : mid, b1}};
  auto gap = [&](const Point *const *h) {
    return windist(w, S_RunBox(h[0], h[1]), S_RunBox(h[2], h[3]));
  };
  const int first = gap(half[1]) < gap(half[0]) ? 1 : 0;
  for (int k : {first, 1 - first})
    S_PiecesNear(w, half[k][0], half[k][1], half[k][2], half[k][3], m);
}

// Two chains: any contact gives 0; otherwise vertices against vertices and segments.
void S_ChainPair(TqsProximityWork *w, const TqsFeatureChain &a, const TqsFeatureChain &b,
                 double *m) {
  if (!w->spheroid) {
    if (S_Stopped(w, 1)) {
      *m = 0.0;
      return;
    }
    if (S_PiecesMeet(a.first, a.last, b.first, b.last)) {
      *m = 0.0;
      return;
    }
    if (windist(w, S_ChainBox(a), S_ChainBox(b)) >= *m) return;
    S_PiecesNear(w, a.first, a.last, b.first, b.last, m);
    return;
  }
  // On the spheroid every measure keeps its part of the geodesic minimum: all pairs are measured.
  if (S_Stopped(w, (a.last - a.first + 1) * (b.last - b.first + 1))) {
    *m = 0.0;
    return;
  }
  // Shapes laid out over the 180th meridian had their contacts read before the search.
  const Box ba = S_ChainBox(a), bb = S_ChainBox(b);
  if (w->wrapped == 0 && S_Overlap(ba, bb)) {
    for (const Point *s = a.first; s < a.last; ++s) {
      const Box bs{D(std::min(s[0].x, s[1].x)), D(std::min(s[0].y, s[1].y)),
                   D(std::max(s[0].x, s[1].x)), D(std::max(s[0].y, s[1].y))};
      if (!S_Overlap(bs, bb)) continue;
      for (const Point *t = b.first; t < b.last; ++t) {
        const Box bt{D(std::min(t[0].x, t[1].x)), D(std::min(t[0].y, t[1].y)),
                     D(std::max(t[0].x, t[1].x)), D(std::max(t[0].y, t[1].y))};
        if (S_Overlap(bs, bt) && TqsSectync(s, t) != 0) {
          *m = 0.0;
          return;
        }
      }
    }
  }
  if (windist(w, ba, bb) >= *m) return;
  for (const Point *v = a.first; v <= a.last && *m > 0.0; ++v)
    for (const Point *u = b.first; u <= b.last && *m > 0.0; ++u)
      *m = std::min(*m, ppdist(w, *v, *u));
  for (const Point *v = a.first; v <= a.last && *m > 0.0; ++v)
    for (const Point *t = b.first; t<b.last && * m> 0.0; ++t)
      if (psroughdist(w, t, *v) < *m) *m = std::min(*m, psperpdist(w, t, *v));
  for (const Point *u = b.first; u <= b.last && *m > 0.0; ++u)
    for (const Point *s = a.first; s<a.last && * m> 0.0; ++s)
      if (psroughdist(w, s, *u) < *m) *m = std::min(*m, psperpdist(w, s, *u));
}

void S_StagedPair(TqsProximityWork *w, const TqsFeatureSpec &a, const TqsFeatureSpec &b,
                  double *m) {
  const Box env_b = S_EnvBox(b.shape->envelope);
  for (const TqsFeaturePath *p = a.paths_begin; p<a.paths_end && * m> 0.0; ++p) {
    if (windist(w, S_PathBox(*p), env_b) >= *m) continue;
    for (const TqsFeaturePath *q = b.paths_begin; q<b.paths_end && * m> 0.0; ++q) {
      if (windist(w, S_PathBox(*p), S_PathBox(*q)) >= *m) continue;
      for (const TqsFeatureChainBox *bx = p->first_box; bx<p->end_box && * m> 0.0; ++bx) {
        if (windist(w, S_ChainBoxBox(*bx), S_PathBox(*q)) >= *m) continue;
        for (const TqsFeatureChainBox *cx = q->first_box; cx<q->end_box && * m> 0.0; ++cx) {
          if (windist(w, S_ChainBoxBox(*bx), S_ChainBoxBox(*cx)) >= *m) continue;
          for (const TqsFeatureChain *ca = bx->first_chain; ca<bx->end_chain && * m> 0.0; ++ca) {
            if (windist(w, S_ChainBox(*ca), S_ChainBoxBox(*cx)) >= *m) continue;
            for (const TqsFeatureChain *cb = cx->first_chain; cb<cx->end_chain && * m> 0.0; ++cb)
              S_ChainPair(w, *ca, *cb, m);
          }
        }
      }
    }
  }
}

// Paths of inner lying strictly inside outer's envelope whose first vertex is inside the area.
void S_InsideRule(const TqsFeatureSpec &area, const TqsFeatureSpec &other, double *m) {
  for (const TqsFeaturePath *q = other.paths_begin; q<other.paths_end && * m> 0.0; ++q)
    if (S_StrictlyInside(S_PathBox(*q), area.shape->envelope) &&
        TqsPointInArea(q->first, &area) == 1)
      *m = 0.0;
}

void S_StagedAndPoints(TqsProximityWork *w, const TqsFeatureSpec &staged, const TqShape &points,
                       double *m) {
  const Box env = S_EnvBox(points.envelope);
  const Point *pts = points.points;
  const int n = points.num_points;
  for (const TqsFeaturePath *p = staged.paths_begin; p<staged.paths_end && * m> 0.0; ++p) {
    if (windist(w, S_PathBox(*p), env) >= *m) continue;
    for (const TqsFeatureChainBox *bx = p->first_box; bx<p->end_box && * m> 0.0; ++bx) {
      if (windist(w, S_ChainBoxBox(*bx), env) >= *m) continue;
      for (const TqsFeatureChain *c = bx->first_chain; c<bx->end_chain && * m> 0.0; ++c) {
        if (windist(w, S_ChainBox(*c), env) >= *m) continue;
        for (int i = 0; i<n && * m> 0.0; ++i) {
          if (S_Stopped(w, c->last - c->first + 1)) *m = 0.0;
          else S_PointToRun(w, c->first, c->last, pts[i], m);
        }
      }
    }
  }
  if (w->area_rule && w->wrapped == 0 && (staged.shape->entity & 0xff) == TQ_ENTITY_AREA &&
      *m > 0.0 && windist(w, S_EnvBox(staged.shape->envelope), env) == 0.0) {
    for (int i = 0; i<n && * m> 0.0; ++i) {
      const Box b{D(pts[i].x), D(pts[i].y), D(pts[i].x), D(pts[i].y)};
      if (S_StrictlyInside(b, staged.shape->envelope) && TqsPointInArea(&pts[i], &staged) == 1)
        *m = 0.0;
    }
  }
}

int S_CheckKind(const TqShape *shape) {
  const int low = shape->entity & 0xff;
  if (low != TQ_ENTITY_POINT && low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE &&
      low != TQ_ENTITY_AREA)
    return TQ_ERR_BAD_ENTITY;
  return TQ_OK;
}

int S_Prepare(TqShape *shape) {
  if (const int status = S_CheckKind(shape); status != TQ_OK) return status;
  if (!TqsShapeIsExtentFlagSet(shape)) {
    int status = TqsNvelop(shape);
    if (status == TQ_ERR_FAILURE) return TQ_ERR_INTEGRITY;
    if (status != TQ_OK) return status;
    TqsShapeSetExtentFlag(shape, 1);
  }
  return TQ_OK;
}

bool S_IsPoints(const TqShape *shape) {
  return (shape->entity & 0xff) == TQ_ENTITY_POINT;
}

// A line not staged yet against one planar point: staging would walk every vertex anyway, so
// the parts are walked straight, measuring what the staged search measures (the vertices and
// segments of every part of two points or more; a lone point of a part has no chain).
bool S_StraightCase(const TqsProximityWork &w, const TqsFeatureSpec &spec, const TqShape &line,
                    const TqShape &point) {
  const int low = line.entity & 0xff;
  return !w.spheroid && spec.block == nullptr &&
         (low == TQ_ENTITY_LINE || low == TQ_ENTITY_SIMPLE_LINE) && point.num_points == 1 &&
         (point.entity & 0xff) == TQ_ENTITY_POINT;
}

// The least squared distance of a planar line's parts to a point, below *m.
void S_LineWalk(const Point *pts, int32_t n, const Point &p, double *m) {
  // Parts end before a separator; a part's first point is never read as one. The pass over a
  // part's vertices finds its end; a part of one point measures nothing. The vertices are all
  // measured before the first segment, whose bound is tested against their least.
  const Point q = p;
  for (int32_t s = 0; s < n && *m > 0.0;) {
    double best = std::min(*m, S_PlanarPP(pts[s], q));
    int32_t e = s + 1;
    for (; e < n && !(pts[e].x == -1 && pts[e].y == 0); ++e)
      best = std::min(best, S_PlanarPP(pts[e], q));
    if (e - s >= 2) *m = S_PlanarSegmentsToPoint(pts + s, pts + e - 1, q, best);
    s = e + 1;
  }
}

// The walk within a search, which hears the host after every so many vertices.
void S_LineAndPoint(TqsProximityWork *w, const Point *pts, int32_t n, const Point &p, double *m) {
  if (S_Stopped(w, n)) {
    *m = 0.0;
    return;
  }
  S_LineWalk(pts, n, p, m);
}

// The search's end: the planar bound from the least squared distance m, or the failure.
int S_PlanarAnswer(TqsProximityWork *w, double m, double *distance) {
  if (w->status != 0) return w->status;
  w->planar_bound = std::sqrt(m);
  *distance = w->planar_bound;
  return TQ_OK;
}

int S_Stage(TqsFeatureSpec *spec, TqShape *shape) {
  spec->shape = shape;
  if (S_IsPoints(shape) || spec->block != nullptr) return TQ_OK;
  return TqsStageShape(spec, nullptr);
}

// TqsProximityMem of a planar line (one part or several) and one point, walked straight as it
// walks them, without a work area to set up and free: the same distance and status. False when
// the pair is not such a pair.
bool S_ProximityLinePoint(const TqShape *line, const TqShape *point, double *distance,
                          int *status) {
  TqsProximityWork work;
  work.spheroid = 0;
  work.first.block = nullptr;
  if (line->points == nullptr || point->points == nullptr || line->num_points <= 0 ||
      !S_StraightCase(work, work.first, *line, *point))
    return false;
  *status = S_CheckKind(point);
  if (*status != TQ_OK) return true;
  if (TqInterruptRequested() != 0) {
    *status = TQ_ERR_INTERRUPTED;
    return true;
  }
  // The host was asked just now: the walk needs no poll of its own.
  work.status = 0;
  double m = TQS_PROXIMITY_NONE;
  S_LineWalk(line->points, line->num_points, point->points[0], &m);
  *status = S_PlanarAnswer(&work, m, distance);
  return true;
}

}  // namespace

int TqsProximityMem(TqShape *first, TqShape *second, double *distance, int area_rule,
                    TqsProximityWork *work) {
  if (first == nullptr || second == nullptr || work == nullptr || distance == nullptr ||
      first->points == nullptr || second->points == nullptr || first->num_points <= 0 ||
      second->num_points <= 0)
    return TQ_ERR_NULL_POINTER;
  const bool straight_first = S_StraightCase(*work, work->first, *first, *second);
  const bool straight_second = S_StraightCase(*work, work->second, *second, *first);
  const bool straight = straight_first || straight_second;
  // The straight walk reads no envelope: only the kinds are checked.
  auto prepare = [straight](TqShape *s) { return straight ? S_CheckKind(s) : S_Prepare(s); };
  int status = prepare(first);
  if (status == TQ_OK) status = prepare(second);
  if (status != TQ_OK) return status;
  if (straight) {
    work->first.shape = first;
    work->second.shape = second;
  } else {
    status = S_Stage(&work->first, first);
    if (status == TQ_OK) status = S_Stage(&work->second, second);
    if (status != TQ_OK) return status;
  }
  // Callers measuring many small pairs hear the host here.
  if (TqInterruptRequested() != 0) return TQ_ERR_INTERRUPTED;
  work->area_rule = area_rule;
  work->planar_bound = TQS_PROXIMITY_NONE;
  work->geodesic_min = TQS_PROXIMITY_NONE;
  work->status = 0;
  double m = TQS_PROXIMITY_NONE;
  const bool pa = S_IsPoints(first), pb = S_IsPoints(second);
  work->wrapped = 0;
  if (work->spheroid && !straight) {
    const S_Turn turn = S_TurnOf(*first->coordref, work->angular_factor);
    // Laid out: a segment over the 180th meridian, or one whose geodesic bows from its line.
    const bool laid_out = S_Wraps(work->first, turn) || S_Wraps(work->second, turn) ||
                          S_ShapeBows(work, work->first, turn) ||
                          S_ShapeBows(work, work->second, turn);
    work->wrapped = laid_out ? 1 : 0;
    // The layouts are held in vectors: a refused allocation is the search's failure.
    try {
      if (work->wrapped != 0 &&
          S_WrappedContact(work, work->first, work->second, turn, area_rule != 0))
        m = 0.0;
    } catch (const std::bad_alloc &) {
      return TQ_ERR_NO_MEMORY;
    }
  }
  if (m == 0.0) {
    // The layouts touch: nothing to measure.
  } else if (straight_first) {
    S_LineAndPoint(work, first->points, first->num_points, second->points[0], &m);
  } else if (straight_second) {
    S_LineAndPoint(work, second->points, second->num_points, first->points[0], &m);
  } else if (!pa && !pb) {
    S_StagedPair(work, work->first, work->second, &m);
    if (area_rule && work->wrapped == 0 && m > 0.0) {
      if ((first->entity & 0xff) == TQ_ENTITY_AREA) S_InsideRule(work->first, work->second, &m);
      if (m > 0.0 && (second->entity & 0xff) == TQ_ENTITY_AREA)
        S_InsideRule(work->second, work->first, &m);
    }
  } else if (!pa) {
    S_StagedAndPoints(work, work->first, *second, &m);
  } else if (!pb) {
    S_StagedAndPoints(work, work->second, *first, &m);
  } else if (work->spheroid && first->num_points == 1 && second->num_points == 1) {
    m = S_PointPairLU(work, S_ToLonLat(work, first->points[0]),
                      S_ToLonLat(work, second->points[0]));
  } else {
    for (int i = 0; i < first->num_points && m > 0.0; ++i) {
      if (S_Stopped(work, second->num_points)) m = 0.0;
      for (int j = 0; j < second->num_points && m > 0.0; ++j)
        m = std::min(m, ppdist(work, first->points[i], second->points[j]));
    }
  }
  if (work->status != 0) return work->status;
  if (work->spheroid) {
    if (m == 0.0) work->geodesic_min = 0.0;
    *distance = work->geodesic_min;
    return TQ_OK;
  }
  return S_PlanarAnswer(work, m, distance);
}

int TqsProximity(TqShape *first, TqShape *second, double *distance, int area_rule) {
  if (first != nullptr && second != nullptr && distance != nullptr) {
    int status = TQ_OK;
    if (S_ProximityLinePoint(first, second, distance, &status) ||
        S_ProximityLinePoint(second, first, distance, &status))
      return status;
  }
  TqsProximityWork work{};
  int status = TqsProximityMem(first, second, distance, area_rule, &work);
  TqsFreeFeatureSpec(&work.first);
  TqsFreeFeatureSpec(&work.second);
  return status;
}

int TqsProximityLinePoint(const TqSimpleIntPoint *line, int32_t n, int entity,
                          const TqSimpleIntPoint *point, double *distance) {
  if (line == nullptr || point == nullptr || distance == nullptr || n <= 0)
    return TQ_ERR_NULL_POINTER;
  const int low = entity & 0xff;
  if (low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE) return TQ_ERR_BAD_ENTITY;
  if (TqInterruptRequested() != 0) return TQ_ERR_INTERRUPTED;
  TqsProximityWork work;
  work.spheroid = 0;
  // The host was asked just now: the walk needs no poll of its own.
  work.status = 0;
  double m = TQS_PROXIMITY_NONE;
  S_LineWalk(line, n, *point, &m);
  return S_PlanarAnswer(&work, m, distance);
}

int TqsProximityLU(TqShape *first, TqShape *second, double *distance, int area_rule) {
  if (first == nullptr || second == nullptr) return TQ_ERR_NULL_POINTER;
  const qo_struct_t *cs = first->coordref != nullptr ? first->coordref->coordsys : nullptr;
  if (!TqsNbIsGeogcs(cs)) return TQ_ERR_INACTIVE_COORDREF;
  double semi_major = 0.0, flattening = 0.0;
  const double angular_factor = TqsNbAngularFactor(cs);
  if (TqsNbSpheroid(cs, &semi_major, &flattening) != 0 || angular_factor <= 0.0)
    return TQ_ERR_INACTIVE_COORDREF;
  return TqsProximitySpheroid(first, second, distance, area_rule, semi_major, flattening,
                              angular_factor);
}

int TqsProximitySpheroid(TqShape *first, TqShape *second, double *distance, int area_rule,
                         double semi_major, double flattening, double angular_factor) {
  if (first == nullptr || second == nullptr) return TQ_ERR_NULL_POINTER;
  TqsProximityWork work{};
  work.spheroid = 1;
  work.semi_major = semi_major;
  work.flattening = flattening;
  work.angular_factor = angular_factor;
  work.esquared = flattening * (2.0 - flattening);
  int status = TqsProximityMem(first, second, distance, area_rule, &work);
  TqsFreeFeatureSpec(&work.first);
  TqsFreeFeatureSpec(&work.second);
  return status;
}
