/* Douglas-Peucker weeding of point runs with an explicit stack of anchors, and the longest
 * segment of a shape. Distances are squared float64 values of integer differences; a vertex is
 * dropped only when it lies within the tolerance of the rounded perpendicular foot. The farthest
 * vertex of a span is searched in a tree of point boxes, which skips every box that cannot hold a
 * vertex farther than the best so far: a run whose every split peels off one vertex (a zig-zag)
 * costs n log n instead of n^2, with the same vertices kept. */
#include "geometry/tq_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "shape/model/tq_interrupt.h"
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

/* Boxes of the points of a run, in blocks of kLeaf consecutive points and in a complete binary
 * tree over the blocks, and the search for the farthest vertex of a span. */
class Farthest {
 public:
  Farthest(const Point *p, int32_t count) : p_(p), count_(count) {
    blocks_ = (count + kLeaf - 1) / kLeaf;
    size_ = 1;
    while (size_ < blocks_) size_ *= 2;
    box_.assign(2 * static_cast<size_t>(size_), Box{});
    for (int32_t b = 0; b < blocks_; ++b) {
      Box &x = box_[size_ + b];
      const int32_t end = std::min(count, (b + 1) * kLeaf);
      for (int32_t i = b * kLeaf; i < end; ++i) x.Add(p[i]);
    }
    for (int32_t k = size_ - 1; k >= 1; --k) box_[k] = Box::Join(box_[2 * k], box_[2 * k + 1]);
  }

  /* Index of the vertex strictly between from and to that lies farthest from the segment, beyond
   * t2 (the first of equal maxima); -1 when none does; TQ_ERR_INTERRUPTED when the host asked to
   * stop. */
  int32_t Find(int32_t from, int32_t to, double t2) {
    if (to - from < 2) return -1;
    from_ = from;
    to_ = to;
    best_ = -1;
    best_d_ = t2;
    const Point &a = p_[from], &b = p_[to];
    ax_ = D(a.x);
    ay_ = D(a.y);
    dx_ = D(b.x) - ax_;
    dy_ = D(b.y) - ay_;
    len2_ = dx_ * dx_ + dy_ * dy_;
    // The rounded foot lies within a unit or so of the true one; float64 adds a relative error.
    scale_ = std::max({std::fabs(ax_), std::fabs(ay_), std::fabs(D(b.x)), std::fabs(D(b.y))});
    interrupted_ = false;
    Visit(1, 0, size_);
    return interrupted_ ? TQ_ERR_INTERRUPTED : best_;
  }

 private:
  static constexpr int32_t kLeaf = 16;
  // Coordinates below this are exact in float64 with room to spare.
  static constexpr double kExact = 1125899906842624.0;  // 2^50

  struct Box {
    double minx = 0, miny = 0, maxx = -1, maxy = -1;
    bool Empty() const { return maxx < minx; }
    void Add(const Point &q) {
      const double x = D(q.x), y = D(q.y);
      if (Empty()) {
        minx = maxx = x;
        miny = maxy = y;
        return;
      }
      minx = std::min(minx, x);
      maxx = std::max(maxx, x);
      miny = std::min(miny, y);
      maxy = std::max(maxy, y);
    }
    static Box Join(const Box &u, const Box &v) {
      if (u.Empty()) return v;
      if (v.Empty()) return u;
      return Box{std::min(u.minx, v.minx), std::min(u.miny, v.miny), std::max(u.maxx, v.maxx),
                 std::max(u.maxy, v.maxy)};
    }
  };

  // Squared distance of (x, y) to the true segment.
  double Corner(double x, double y) const {
    double t = len2_ > 0.0 ? ((x - ax_) * dx_ + (y - ay_) * dy_) / len2_ : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = x - (ax_ + t * dx_), ey = y - (ay_ + t * dy_);
    return ex * ex + ey * ey;
  }

  // No point of the box lies farther from the segment, as SegDistance measures it, than this:
  // the distance to a segment is convex, so its largest value over a box is at a corner.
  double Bound(const Box &x) const {
    const bool small = x.minx >= 0.0 && x.miny >= 0.0 && x.maxx < kExact && x.maxy < kExact &&
                       std::min({ax_, ay_, ax_ + dx_, ay_ + dy_}) >= 0.0 && scale_ < kExact;
    if ((dx_ == 0.0 || dy_ == 0.0) && small) {
      // A level, upright or single-point segment of grid coordinates has its feet on the grid
      // already: the measure is exact, and so is this bound, which then prunes boxes that can only
      // tie the best.
      const double lx = std::min(ax_, ax_ + dx_), hx = std::max(ax_, ax_ + dx_);
      const double ly = std::min(ay_, ay_ + dy_), hy = std::max(ay_, ay_ + dy_);
      const double mx = std::max({0.0, lx - x.minx, x.maxx - hx});
      const double my = std::max({0.0, ly - x.miny, x.maxy - hy});
      return mx * mx + my * my;
    }
    const double c = std::max({Corner(x.minx, x.miny), Corner(x.minx, x.maxy),
                               Corner(x.maxx, x.miny), Corner(x.maxx, x.maxy)});
    const double r = std::sqrt(c);
    const double slack = 4.0 + 1e-9 * (r + scale_);
    return (r + slack) * (r + slack);
  }

  // Blocks [lo, hi) under node k, left to right, so that the first of equal maxima wins.
  void Visit(int32_t k, int32_t lo, int32_t hi) {
    if (interrupted_ || lo >= blocks_) return;
    const int32_t first = lo * kLeaf, last = std::min(count_, hi * kLeaf) - 1;
    if (last <= from_ || first >= to_) return;
    if (poll_.Due()) {
      interrupted_ = true;
      return;
    }
    if (Bound(box_[k]) <= best_d_) return;
    if (hi - lo == 1) {
      const int32_t end = std::min(last, to_ - 1);
      for (int32_t i = std::max(first, from_ + 1); i <= end; ++i) {
        const double d = SegDistance(p_[i], p_[from_], p_[to_]);
        if (d > best_d_) {
          best_d_ = d;
          best_ = i;
        }
      }
      return;
    }
    const int32_t mid = (lo + hi) / 2;
    Visit(2 * k, lo, mid);
    Visit(2 * k + 1, mid, hi);
  }

  const Point *p_;
  int32_t count_, blocks_ = 0, size_ = 1;
  std::vector<Box> box_;
  int32_t from_ = 0, to_ = 0, best_ = -1;
  double best_d_ = 0, ax_ = 0, ay_ = 0, dx_ = 0, dy_ = 0, len2_ = 0, scale_ = 0;
  bool interrupted_ = false;
  TqsPoll poll_{TQ_INTERRUPT_STRIDE_HEAVY * 16};
};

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
  Farthest farthest(points, count);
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
    const int32_t far = farthest.Find(anchor, kept.back(), t2);
    if (far == TQ_ERR_INTERRUPTED) return far;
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
    if (kept < 0) return kept;
    if (kept == 0) return TQ_ERR_INTEGRITY;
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
