/* The exact convexity test of a closed ring by its turns, shared by verification and the moves. */
#ifndef STGEOM_TQS_TURNS_H
#define STGEOM_TQS_TURNS_H

#include <cstdint>

#include "shape/model/tq_shape.h"

// Whether the closed ring p[0..last] (p[last] repeating p[0]) turns strictly left at every vertex,
// the closing one included, and its edges' directions pass from the lower half of the plane into
// the upper one exactly once; Wide holds the products of two coordinate differences. A strict left
// turn turns by less than half a turn, so a direction that passes from the lower half (angles
// from half a turn up to a whole turn) into the upper one (from 0 up to half a turn) passes a
// whole turn: the count of such passes is the number of times the edges go round, and a ring
// going once round with every turn strictly left is convex. Exact.
template <typename Wide>
[[gnu::always_inline]] inline bool TqsTurnsOnceLeft(const TqSimpleIntPoint *p, int32_t last) {
  auto upper = [](int64_t dx, int64_t dy) { return (dy > 0) | ((dy == 0) & (dx > 0)); };
  int64_t x = p[0].x, y = p[0].y;
  int64_t px = x - p[last - 1].x, py = y - p[last - 1].y;
  bool was_upper = upper(px, py), left = true;
  int rounds = 0;
  for (int32_t i = 1; i <= last; ++i) {
    const int64_t nx = p[i].x, ny = p[i].y;
    const int64_t dx = nx - x, dy = ny - y;
    left &= static_cast<Wide>(px) * dy - static_cast<Wide>(py) * dx > 0;
    const bool is_upper = upper(dx, dy);
    rounds += static_cast<int>(is_upper & !was_upper);
    was_upper = is_upper;
    px = dx;
    py = dy;
    x = nx;
    y = ny;
  }
  return left && rounds == 1;
}

#endif
