/* Convex hull by envelope seeds and corner wrapping. Every point on an envelope edge is on the
 * hull; only the corner regions between seeds of different edges can hold further hull points.
 * The points of a corner, taken in the order of the edge before it, are wrapped by one monotone
 * chain with exact orientation tests: n log n for the sorts, linear for the chains. */
#include "geometry/tq_hull.h"

#include <algorithm>
#include <vector>

#include "shape/model/tq_interrupt.h"

namespace {

using Point = TqSimpleIntPoint;
using Cmp = int (*)(const void *, const void *);

// Sign of the turn a -> b -> p, exactly: above 0 when p lies left of a -> b.
int Turn(const Point *p, const Point *a, const Point *b) {
  const __int128 c = __int128(b->x - a->x) * (p->y - a->y) - __int128(p->x - a->x) * (b->y - a->y);
  return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

bool SamePoint(const Point *a, const Point *b) {
  return a->x == b->x && a->y == b->y;
}

int Three(int64_t a, int64_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Orders by x (ascending when sx > 0), then y (ascending when sy > 0).
template <int sx, int sy>
int EdgeOrder(const void *a, const void *b) {
  const Point *p = *static_cast<const Point *const *>(a);
  const Point *q = *static_cast<const Point *const *>(b);
  const int cx = Three(p->x, q->x) * sx;
  return cx != 0 ? cx : Three(p->y, q->y) * sy;
}

enum Side { kLeft, kBottom, kRight, kTop };

}  // namespace

extern "C" {

int S_leftcomp(const void *a, const void *b) {
  return EdgeOrder<1, -1>(a, b);
}
int S_bottomcomp(const void *a, const void *b) {
  return EdgeOrder<1, 1>(a, b);
}
int S_rightcomp(const void *a, const void *b) {
  return EdgeOrder<-1, 1>(a, b);
}
int S_topcomp(const void *a, const void *b) {
  return EdgeOrder<-1, -1>(a, b);
}

int TqsCvexHull(const TqShape *input, TqShape *output) {
  if (input == nullptr || output == nullptr || input->points == nullptr ||
      output->points == nullptr)
    return TQ_ERR_NULL_POINTER;
  const int32_t n = input->num_points;
  if (n < 3) return TQ_ERR_FAILURE;
  static const Cmp comps[4] = {S_leftcomp, S_bottomcomp, S_rightcomp, S_topcomp};
  const TqIntEnvelope &e = input->envelope;
  const Point *pts = input->points;
  auto separator = [](const Point &p) { return p.x == -1 && p.y == 0; };
  auto side = [&e](const Point *p) {
    if (p->x == e.minx) return kLeft;
    if (p->y == e.miny) return kBottom;
    if (p->x == e.maxx) return kRight;
    return kTop;
  };

  std::vector<const Point *> work, seeds;
  try {
    work.reserve(static_cast<size_t>(n) + 1);
    seeds.reserve(static_cast<size_t>(n) + 1);
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  auto add_edge = [&](auto keep, Cmp order) {
    const size_t from = seeds.size();
    for (int32_t i = 0; i < n; ++i)
      if (!separator(pts[i]) && keep(pts[i])) seeds.push_back(pts + i);
    std::sort(seeds.begin() + static_cast<std::ptrdiff_t>(from), seeds.end(),
              [order](const Point *a, const Point *b) { return order(&a, &b) < 0; });
  };
  add_edge([&](const Point &p) { return p.x == e.minx; }, S_leftcomp);
  add_edge([&](const Point &p) { return p.y == e.miny && p.x != e.minx; }, S_bottomcomp);
  // A flat envelope has no second pair of edges.
  add_edge([&](const Point &p) { return p.x == e.maxx && p.y != e.miny && p.x != e.minx; },
           S_rightcomp);
  add_edge([&](const Point &p) {
    return p.y == e.maxy && p.x != e.minx && p.x != e.maxx && p.y != e.miny;
  },
           S_topcomp);
  if (seeds.size() < 2) return TQ_ERR_FAILURE;
  seeds.erase(std::unique(seeds.begin(), seeds.end(),
                          [](const Point *a, const Point *b) { return SamePoint(a, b); }),
              seeds.end());
  seeds.push_back(seeds.front());

  std::vector<const Point *> ring;
  ring.reserve(static_cast<size_t>(n) + 1);
  TqsPoll poll;
  // Pops the chain's last point while p lies strictly right of the chain's last edge; the chain
  // starts at ring[base], which stays. Points on an edge are kept.
  auto wrap = [&ring](const Point *p, size_t base) {
    while (ring.size() - base >= 2 && Turn(p, ring[ring.size() - 2], ring.back()) < 0)
      ring.pop_back();
  };
  ring.push_back(seeds[0]);
  for (size_t i = 1; i < seeds.size(); ++i) {
    const Point *s = seeds[i];
    const Point *l = ring.back();
    const Side ss = side(s);
    if (ss != side(l) && l->x != s->x && l->y != s->y) {
      // The corner: the points strictly right of the chord from the last point written to s.
      work.clear();
      for (int32_t k = 0; k < n; ++k) {
        if (poll.Due()) return TQ_ERR_INTERRUPTED;
        if (!separator(pts[k]) && Turn(pts + k, l, s) < 0) work.push_back(pts + k);
      }
      if (!work.empty()) {
        const Cmp order = comps[(ss + 3) % 4];
        std::sort(work.begin(), work.end(),
                  [order](const Point *a, const Point *b) { return order(&a, &b) < 0; });
        const size_t base = ring.size() - 1;
        for (const Point *c : work) {
          if (poll.Due()) return TQ_ERR_INTERRUPTED;
          wrap(c, base);
          if (!SamePoint(c, ring.back())) ring.push_back(c);
        }
        wrap(s, base);
      }
    }
    if (!SamePoint(s, ring.back()) || i + 1 == seeds.size()) ring.push_back(s);
  }
  if (!SamePoint(ring.front(), ring.back())) ring.push_back(ring.front());

  const int32_t count = static_cast<int32_t>(ring.size());
  for (int32_t i = 0; i < count; ++i) {
    const int32_t from = static_cast<int32_t>(ring[i] - pts);
    output->points[i] = *ring[i];
    if (output->z != nullptr) output->z[i] = input->z != nullptr ? input->z[from] : 0;
    if (output->m != nullptr) output->m[i] = input->m != nullptr ? input->m[from] : -1;
  }
  output->num_points = count;
  output->entity = TQ_ENTITY_AREA;
  output->envelope = input->envelope;
  return TQ_OK;
}

}  // extern "C"
