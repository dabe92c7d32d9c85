/* Convex hull by envelope seeds and corner wrapping. Every point on an envelope edge is on the
 * hull; only the corner regions between seeds of different edges can hold further hull points,
 * and each is wrapped by testing candidates against the line from the last point written. */
#include "geometry/tq_hull.h"

#include <algorithm>
#include <vector>

#include "geometry/tq_segment.h"
#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_geom.h"

namespace {

using Point = TqSimpleIntPoint;
using Cmp = int (*)(const void *, const void *);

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
                          [](const Point *a, const Point *b) { return TqsPComp(a, b) == 0; }),
              seeds.end());
  seeds.push_back(seeds.front());

  std::vector<const Point *> ring;
  ring.reserve(static_cast<size_t>(n) + 1);
  TqsPoll poll;
  ring.push_back(seeds[0]);
  for (size_t i = 1; i < seeds.size(); ++i) {
    const Point *s = seeds[i];
    const Point *l = ring.back();
    const Side ss = side(s);
    if (ss != side(l) && l->x != s->x && l->y != s->y) {
      work.clear();
      if (poll.Due(n)) return TQ_ERR_INTERRUPTED;
      for (int32_t k = 0; k < n; ++k)
        if (!separator(pts[k]) && TqsSideTest(pts + k, l, s) < 0) work.push_back(pts + k);
      if (!work.empty()) {
        const Cmp order = comps[(ss + 3) % 4];
        std::sort(work.begin(), work.end(),
                  [order](const Point *a, const Point *b) { return order(&a, &b) < 0; });
        work.push_back(s);
        const size_t end = work.size() - 1;
        size_t idx = 0;
        while (idx < end) {
          const Point *c = work[idx];
          const Point *last = ring.back();
          if (TqsPComp(c, last) == 0) {
            ++idx;
            continue;
          }
          size_t beyond = 0;
          if (poll.Due(static_cast<int64_t>(end - idx))) return TQ_ERR_INTERRUPTED;
          for (size_t j = idx + 1; j <= end; ++j) {
            if (TqsSideTest(work[j], last, c) < 0) {
              beyond = j;
              break;
            }
          }
          if (beyond != 0) {
            idx = beyond;
          } else {
            ring.push_back(c);
            ++idx;
          }
        }
      }
    }
    if (TqsPComp(s, ring.back()) != 0 || i + 1 == seeds.size()) ring.push_back(s);
  }
  if (TqsPComp(ring.front(), ring.back()) != 0) ring.push_back(ring.front());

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
