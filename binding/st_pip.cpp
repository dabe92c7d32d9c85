/* Point in polygon by winding count with a 1e-12 collinearity tolerance, over the rings of an area
 * or multiarea held as float64 pairs, the closest point of a segment to a query point and the
 * walks over segments for it. Once an area has answered a few points, its bands (edges by height)
 * let each question read only the edges near the point. */
#include "binding/st_pip.h"

#include <algorithm>
#include <cmath>

#include "shape/relate/tqs_ringbands.h"

namespace {
constexpr double kTolerance = 1e-12;
constexpr double kDistanceTolerance = 1e-12;
/* Points an area answers by walking all its edges before its bands are built. */
constexpr int32_t kQueriesBeforeBands = 3;

PointInPolygonAllocator g_allocator = nullptr;

/* What one edge adds to a point's winding count around its ring; sets *on when the edge holds
 * the point. */
inline int S_edge_winding(const double *p, int32_t i, double px, double py, bool *on) {
  const double x1 = p[2 * i], y1 = p[2 * i + 1], x2 = p[2 * i + 2], y2 = p[2 * i + 3];
  const double cross = (x2 - x1) * (py - y1) - (px - x1) * (y2 - y1);
  if (std::fabs(cross) <= kTolerance) {
    const double whole = std::hypot(x2 - x1, y2 - y1);
    const double parts = std::hypot(px - x1, py - y1) + std::hypot(x2 - px, y2 - py);
    if (std::fabs(whole - parts) <= kTolerance) {
      *on = true;
      return 0;
    }
  }
  if (y1 - py <= kTolerance) {
    if (y2 - py > kTolerance && cross > 0) return 1;
  } else if (y2 - py <= kTolerance && cross < 0) {
    return -1;
  }
  return 0;
}

/* The parts' ring ranges of an area as pointInPolygon reads them (a single area is one part of
 * all its rings), when they are in order and within the rings: then the answer of a point only
 * depends on the rings whose edges come near it. */
bool S_parts_in_order(const FeatureInfo *info) {
  if (info->entity == 8) return info->ring_count > 0;
  int32_t previous = 0;
  for (int32_t k = 0; k < info->part_count; ++k) {
    const int32_t first = info->part_starts[k], end = info->part_starts[k + 1];
    if (first < previous || end < first || end > info->ring_count) return false;
    previous = end;
  }
  return true;
}

/* The bands of an area once it has answered kQueriesBeforeBands points, when an allocator is set
 * and the area is large enough; null otherwise. */
const TqsRingBands *S_bands(const FeatureInfo *info) {
  if (info->bands != nullptr || g_allocator == nullptr) return info->bands;
  // The count and the bands are the FeatureInfo's cache, filled on first use.
  FeatureInfo *cache = const_cast<FeatureInfo *>(info);
  if (cache->queries < 0 || ++cache->queries < kQueriesBeforeBands) return nullptr;
  cache->queries = -1;  // built or refused: not tried again
  if (!S_parts_in_order(info)) return nullptr;
  const size_t size =
      TqsRingBandsSize(info->points, info->point_count, info->ring_starts, info->ring_count);
  if (size == 0) return nullptr;
  void *memory = g_allocator(info, size);
  if (memory == nullptr) return nullptr;
  cache->bands = TqsRingBandsBuild(memory, size, info->points, info->point_count,
                                   info->ring_starts, info->ring_count);
  return cache->bands;
}

/* The part of ring r (the last part starting at or before it), or -1 for a ring outside every
 * part. */
int32_t S_part_of(const FeatureInfo *info, int32_t r) {
  if (info->entity == 8) return 0;
  if (r < info->part_starts[0] || r >= info->part_starts[info->part_count]) return -1;
  int32_t lo = 0, hi = info->part_count;  // part_starts[lo] <= r < part_starts[hi]
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (info->part_starts[mid] <= r) lo = mid; else hi = mid;
  }
  return lo;
}

/* pointInPolygon through the bands: only the edges near the point's height can hold it or count
 * in a winding, so every other ring answers -1 and the parts are read from the rings near it. */
int S_point_in_bands(const FeatureInfo *info, const TqsRingBands *bands, double x, double y) {
  int32_t count = 0;
  const TqsBandEdge *edges = TqsRingBandsAt(bands, y, &count);
  int32_t part = -1, shell = -1, answer = -1;
  bool decided = false;  // the current part's answer is known
  for (int32_t e = 0; e < count;) {
    const int32_t ring = edges[e].ring;
    int winding = 0;
    bool on = false;
    for (; e < count && edges[e].ring == ring; ++e)
      if (!on) winding += S_edge_winding(info->points, edges[e].point, x, y, &on);
    const int side = on ? 0 : winding != 0 ? 1 : -1;
    const int32_t p = S_part_of(info, ring);
    if (p < 0) continue;
    if (p != part) {
      if (part >= 0 && !decided && shell != -1) return shell;
      if (part >= 0 && decided && answer != -1) return answer;
      part = p;
      decided = false;
      answer = -1;
      const int32_t first = info->entity == 8 ? 0 : info->part_starts[p];
      shell = ring == first ? side : -1;  // a shell without near edges answers -1
      if (shell == -1) decided = true;
      continue;
    }
    if (decided || side == -1) continue;
    decided = true;  // the first hole holding or touching the point decides
    answer = side == 1 ? -1 : 0;
  }
  if (part >= 0 && !decided) return shell;
  return answer;
}

/* The bands of an area for a question about one of its rings, or null. */
const TqsRingBands *S_ring_bands(const FeatureInfo *info, int32_t ring) {
  if (info->entity != 8 && info->entity != 264) return nullptr;
  if (info->ring_starts == nullptr || ring < 0 || ring >= info->ring_count) return nullptr;
  return S_bands(info);
}

/* One segment of the closest-point walk: false when the walk is decided and stops. */
inline bool S_walk_step(const double *p, int32_t i, double px, double py, double limit, double cap,
                        double slack, double *reach, double *best, double *cx, double *cy) {
  DistanceInfo d;
  d.x1 = p[2 * i];
  d.y1 = p[2 * i + 1];
  d.x2 = p[2 * i + 2];
  d.y2 = p[2 * i + 3];
  // The gap to a segment's box along either axis is a lower bound of the distance to it.
  if (std::min(d.x1, d.x2) - px > *reach || px - std::max(d.x1, d.x2) > *reach ||
      std::min(d.y1, d.y2) - py > *reach || py - std::max(d.y1, d.y2) > *reach)
    return true;
  d.px = px;
  d.py = py;
  getClosestPoint(&d);
  if (d.distance < *best) {
    *best = d.distance;
    *cx = d.closest_x;
    *cy = d.closest_y;
    if (*best - limit <= kDistanceTolerance) return false;  // decided (false for a NaN limit)
    *reach = (*best < cap ? *best : cap) + slack;
  }
  return true;
}

/* The rounding a closest point near (px, py) may carry. */
double S_walk_slack(double px, double py) {
  return 1e-9 * (1.0 + std::fabs(px) + std::fabs(py));
}

}  // namespace

extern "C" {

void setPointInPolygonAllocator(PointInPolygonAllocator allocator) {
  g_allocator = allocator;
}

int checkPointSide(const double *p, double px, double py, int32_t first, int32_t end) {
  if (end - 1 <= first) return -1;
  int winding = 0;
  for (int32_t i = first; i < end - 1; ++i) {
    bool on = false;
    winding += S_edge_winding(p, i, px, py, &on);
    if (on) return 0;
  }
  return winding != 0 ? 1 : -1;
}

int pointInPolygonTest(const FeatureInfo *info, int32_t first_ring, int32_t end_ring, double x,
                       double y) {
  if (end_ring <= first_ring) return -1;
  const int32_t *r = info->ring_starts;
  const int shell = checkPointSide(info->points, x, y, r[first_ring], r[first_ring + 1]);
  if (shell == -1) return -1;
  for (int32_t k = first_ring + 1; k < end_ring; ++k) {
    const int hole = checkPointSide(info->points, x, y, r[k], r[k + 1]);
    if (hole == 1) return -1;
    if (hole == 0) return 0;
  }
  return shell;
}

int pointInPolygon(const FeatureInfo *info, double x, double y) {
  if (info == nullptr || (info->entity != 8 && info->entity != 264)) return ST_PIP_WRONG_KIND;
  if (info->point_count == 0 || info->part_count == 0) return -1;
  if (info->ring_starts == nullptr || info->part_starts == nullptr) return ST_PIP_BAD_PART;
  if (const TqsRingBands *bands = S_bands(info)) return S_point_in_bands(info, bands, x, y);
  if (info->entity == 8) return pointInPolygonTest(info, 0, info->ring_count, x, y);
  for (int32_t k = 0; k < info->part_count; ++k) {
    const int32_t first = info->part_starts[k], end = info->part_starts[k + 1];
    if (first < 0 || end > info->ring_count || end < first) return ST_PIP_BAD_PART;
    const int answer = pointInPolygonTest(info, first, end, x, y);
    if (answer != -1) return answer;
  }
  return -1;
}

int ringPointSide(const FeatureInfo *info, int32_t ring, double x, double y) {
  const int32_t *r = info->ring_starts;
  const TqsRingBands *bands = S_ring_bands(info, ring);
  if (bands == nullptr) return checkPointSide(info->points, x, y, r[ring], r[ring + 1]);
  int32_t count = 0;
  const TqsBandEdge *edges = TqsRingBandsAt(bands, y, &count);
  // Within a band the edges ascend by ring: the ring's own are one run.
  const TqsBandEdge *end = edges + count;
  const TqsBandEdge *e = std::lower_bound(
      edges, end, ring, [](const TqsBandEdge &edge, int32_t k) { return edge.ring < k; });
  int winding = 0;
  for (; e != end && e->ring == ring; ++e) {
    bool on = false;
    winding += S_edge_winding(info->points, e->point, x, y, &on);
    if (on) return 0;
  }
  return winding != 0 ? 1 : -1;
}

void walkSegments(const FeatureInfo *info, int32_t first, int32_t end, double px, double py,
                  double limit, double *best, double *cx, double *cy) {
  const double slack = S_walk_slack(px, py);
  const double cap = std::isnan(limit) ? INFINITY : limit + kDistanceTolerance;
  double reach = (*best < cap ? *best : cap) + slack;
  for (int32_t i = first; i + 1 < end; ++i)
    if (!S_walk_step(info->points, i, px, py, limit, cap, slack, &reach, best, cx, cy)) return;
}

void walkRingSegments(const FeatureInfo *info, int32_t ring, double px, double py, double limit,
                      double *best, double *cx, double *cy) {
  const int32_t first = info->ring_starts[ring], end = info->ring_starts[ring + 1];
  const TqsRingBands *bands = std::isnan(limit) ? nullptr : S_ring_bands(info, ring);
  const double slack = S_walk_slack(px, py);
  const double cap = limit + kDistanceTolerance;
  double reach = (*best < cap ? *best : cap) + slack;
  int32_t count = 0;
  const TqsBandEdge *edges =
      bands != nullptr ? TqsRingBandsBetween(bands, py - reach, py + reach, &count) : nullptr;
  // Only a segment that reaches the heights py -+ reach can be within the limit, and the bands
  // that meet those heights list every such segment; a wide range walks the ring instead.
  if (bands == nullptr || count > 2 * (end - first) + 8) {
    walkSegments(info, first, end, px, py, limit, best, cx, cy);
    return;
  }
  for (int32_t e = 0; e < count; ++e)
    if (edges[e].ring == ring &&
        !S_walk_step(info->points, edges[e].point, px, py, limit, cap, slack, &reach, best, cx, cy))
      return;
}

void initDistanceInfo(DistanceInfo *d) {
  d->side = 0;
  d->kind = 0;
  d->distance = 9223372036854775808.0;
}

int getClosestPoint(DistanceInfo *d) {
  d->distance = 0.0;
  d->echo_x = d->px;
  d->echo_y = d->py;
  const double x1 = d->x1, y1 = d->y1, x2 = d->x2, y2 = d->y2, px = d->px, py = d->py;
  d->side = 0;
  d->kind = x1 == x2 ? 2 : y1 == y2 ? 1 : 0;
  // An axis-parallel segment whose line carries the point: compare one coordinate only.
  auto along = [&](double a1, double a2, double q, bool vertical) {
    double c;
    if ((q >= a1 && q <= a2) || (q >= a2 && q <= a1)) {
      c = q;
      d->side = 0;
    } else if (std::fabs(q - a1) <= std::fabs(q - a2)) {
      c = a1;
      d->side = 1;
    } else {
      c = a2;
      d->side = 2;
    }
    d->closest_x = vertical ? px : c;
    d->closest_y = vertical ? c : py;
    d->distance = std::fabs(q - c);
  };
  if (d->kind == 2 && px == x1) {
    along(y1, y2, py, true);
    return 0;
  }
  if (d->kind == 1 && py == y1) {
    along(x1, x2, px, false);
    return 0;
  }
  const double dx = x2 - x1, dy = y2 - y1;
  const double t = dx * (px - x1) + dy * (py - y1);
  const double len2 = dx * dx + dy * dy;
  if (t <= 0) {
    d->closest_x = x1;
    d->closest_y = y1;
  } else if (t >= len2) {
    d->closest_x = x2;
    d->closest_y = y2;
  } else {
    d->closest_x = x1 + dx * t / len2;
    d->closest_y = y1 + dy * t / len2;
  }
  d->distance = std::hypot(px - d->closest_x, py - d->closest_y);
  return 0;
}

}  // extern "C"
