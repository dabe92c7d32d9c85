/* Douglas-Peucker weeding of point runs with an explicit stack of anchors, and the longest
 * segment of a shape. Distances are squared float64 values of integer differences; a vertex is
 * dropped only when it lies within the tolerance of the rounded perpendicular foot. */
#include "geometry/tq_filter.h"

#include <cstring>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_runs.h"

namespace {

using Point = TqSimpleIntPoint;

constexpr double kMaxTolerance = 9.223372036854776e18;  // 2^63

double D(int64_t v) {
  return static_cast<double>(v);
}

double Sq(const Point &a, const Point &b) {
  const double dx = D(a.x - b.x), dy = D(a.y - b.y);
  return dx * dx + dy * dy;
}

bool IsSeparator(const Point &p) {
  return p.x == -1 && p.y == 0;
}

/* Squared distance of p to the segment a-b: to the rounded perpendicular foot when it lies on the
 * segment, else to the nearer end. */
double SegDistance(const Point &p, const Point &a, const Point &b, bool *on_segment = nullptr) {
  const Point seg[2] = {a, b};
  Point foot{};
  const bool on = TqsPerp(seg, &p, &foot) != 0;
  if (on_segment != nullptr) *on_segment = on;
  if (on) return Sq(p, foot);
  const double da = Sq(p, a), db = Sq(p, b);
  return da < db ? da : db;
}

/* Index of the vertex strictly between from and to that lies farthest from the segment, beyond
 * t2; -1 when none does. */
int32_t Farthest(const Point *p, int32_t from, int32_t to, double t2) {
  int32_t best = -1;
  double best_d = t2;
  for (int32_t i = from + 1; i < to; ++i) {
    const double d = SegDistance(p[i], p[from], p[to]);
    if (d > best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

extern "C" {

int filter3d(const Point *points, const int64_t *z, const int64_t *m, int32_t count, Point *out,
             int64_t *out_z, double tolerance, int64_t *out_m, int closed) {
  if (count <= 0) return 0;
  if (count == 1) {
    if (closed) return 0;
    out[0] = points[0];
    if (z != nullptr && out_z != nullptr) out_z[0] = z[0];
    if (m != nullptr && out_m != nullptr) out_m[0] = m[0];
    return 1;
  }
  const double t2 = tolerance * tolerance;
  const int32_t last = count - 1;
  std::vector<int32_t> stack, kept;
  stack.reserve(64);
  kept.reserve(static_cast<size_t>(count));
  kept.push_back(last);
  stack.push_back(0);
  if (closed) {
    int32_t split = -1;
    double best = t2;
    for (int32_t i = 1; i < last; ++i) {
      const double d = Sq(points[i], points[0]);
      if (d > best) {
        best = d;
        split = i;
      }
    }
    if (split < 0) return 0;
    stack.push_back(split);
  }
  while (!stack.empty()) {
    const int32_t anchor = stack.back();
    const int32_t far = Farthest(points, anchor, kept.back(), t2);
    if (far >= 0) {
      stack.push_back(far);
    } else {
      kept.push_back(anchor);
      stack.pop_back();
    }
  }
  // kept runs backwards: the last vertex first.
  std::vector<int32_t> order(kept.rbegin(), kept.rend());
  if (closed) {
    size_t k = order.size();
    if (k < 4) return 0;
    bool on = false;
    const double d = SegDistance(points[order[0]], points[order[k - 2]], points[order[1]], &on);
    if (on && d <= t2) {
      if (k - 1 <= 3) return 0;
      order.erase(order.begin());
      order.back() = order.front();
    }
  }
  const int32_t n = static_cast<int32_t>(order.size());
  for (int32_t i = 0; i < n; ++i) {
    out[i] = points[order[i]];
    if (z != nullptr && out_z != nullptr) out_z[i] = z[order[i]];
    if (m != nullptr && out_m != nullptr) out_m[i] = m[order[i]];
  }
  return n;
}

int TqsFilter(const Point *points, int32_t count, Point *out, double tolerance) {
  return filter3d(points, nullptr, nullptr, count, out, nullptr, tolerance, nullptr, 0);
}

int TqsFilterFeat(TqShape *shape, double tolerance) {
  if (shape == nullptr || shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  const int low = shape->entity & 0xff;
  if (low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE && low != TQ_ENTITY_AREA)
    return TQ_ERR_BAD_ENTITY;
  if (!(tolerance >= 0.0)) tolerance = 0.0;
  if (tolerance > kMaxTolerance) tolerance = kMaxTolerance;

  Point *pts = shape->points;
  int64_t *z = shape->z, *m = shape->m;
  const int32_t n = shape->num_points;
  std::vector<Point> tmp;
  std::vector<int64_t> tz, tm;
  try {
    tmp.resize(static_cast<size_t>(n));
    if (z != nullptr) tz.resize(static_cast<size_t>(n));
    if (m != nullptr) tm.resize(static_cast<size_t>(n));
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  int32_t written = 0;
  // Weeds the run start..start+len-1 and writes it at the write position.
  auto weed = [&](int32_t start, int32_t len, int closed) -> int {
    const int kept = filter3d(pts + start, z ? z + start : nullptr, m ? m + start : nullptr, len,
                              tmp.data(), z ? tz.data() : nullptr, tolerance,
                              m ? tm.data() : nullptr, closed);
    if (kept <= 0) return TQ_ERR_INTEGRITY;
    std::memmove(pts + written, tmp.data(), sizeof(Point) * static_cast<size_t>(kept));
    if (z != nullptr) std::memmove(z + written, tz.data(), sizeof(int64_t) * kept);
    if (m != nullptr) std::memmove(m + written, tm.data(), sizeof(int64_t) * kept);
    written += kept;
    return TQ_OK;
  };
  int32_t part = 0;
  while (part < n) {
    int32_t end = part;
    while (end < n && !IsSeparator(pts[end])) ++end;
    if (part > 0) {
      pts[written].x = -1;
      pts[written].y = 0;
      ++written;
    }
    if (low != TQ_ENTITY_AREA) {
      const int status = weed(part, end - part, 0);
      if (status != TQ_OK) return status;
    } else {
      int32_t ring = part;
      while (ring < end) {
        int32_t close = -1;
        for (int32_t j = end - 1; j > ring; --j) {
          if (pts[j].x == pts[ring].x && pts[j].y == pts[ring].y) {
            close = j;
            break;
          }
        }
        if (close < 0) return TQS_ERR_RING_NOT_CLOSED;
        const int status = weed(ring, close - ring + 1, 1);
        if (status != TQ_OK) return status;
        ring = close + 1;
      }
    }
    part = end + 1;
  }
  return written;
}

const Point *S_shell_longseg(const Point *first, const Point *last, double *best) {
  const Point *found = nullptr;
  for (const Point *p = first; p < last; ++p) {
    const double d = Sq(p[0], p[1]);
    if (d > *best) {
      *best = d;
      found = p;
    }
  }
  return found;
}

const Point *TqsLongestSegment(const TqShape *shape) {
  if (shape == nullptr || shape->points == nullptr || shape->num_points < 2) return nullptr;
  const int low = shape->entity & 0xff;
  if (low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE && low != TQ_ENTITY_AREA)
    return nullptr;
  double best = 0.0;
  const Point *found = nullptr;
  // A broken ring ends the search; the longest segment seen so far stands.
  tqs_runs::ForEachRing(shape, [&](int32_t start, int32_t count, int32_t, int32_t) {
    if (count >= 2) {
      const Point *f =
          S_shell_longseg(shape->points + start, shape->points + start + count - 1, &best);
      if (f != nullptr) found = f;
    }
    return TQ_OK;
  });
  return found;
}

}  // extern "C"
