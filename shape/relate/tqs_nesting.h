/* Search for the ring that holds another: rings are kept in order of growing area, and the
 * holder of ring u is the first ring after u whose envelope holds u's and that passes the
 * caller's point test. A uniform grid over the envelopes lists, for each cell, the rings that
 * cover it, so that a search looks only at the rings covering one corner of u instead of every
 * larger ring. Internal to the shape engine (C++ only). */
#ifndef STGEOM_TQS_NESTING_H
#define STGEOM_TQS_NESTING_H

#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "shape/model/tq_shape.h"

struct TqsNestEnvelope {
  int64_t minx, miny, maxx, maxy;
};

class TqsNestingIndex {
 public:
  /* envelopes[k] is the envelope of ring k, rings in order of growing area; the index keeps
   * them (moved in, not copied, for a shape of many rings). */
  explicit TqsNestingIndex(std::vector<TqsNestEnvelope> envelopes) : env_(std::move(envelopes)) {
    const size_t n = env_.size();
    if (n == 0) return;
    bounds_ = env_[0];
    for (const TqsNestEnvelope &e : env_) {
      bounds_.minx = std::min(bounds_.minx, e.minx);
      bounds_.miny = std::min(bounds_.miny, e.miny);
      bounds_.maxx = std::max(bounds_.maxx, e.maxx);
      bounds_.maxy = std::max(bounds_.maxy, e.maxy);
    }
    // About one cell per ring, the cells as near square as the bounds allow.
    const double w = std::max(1.0, double(bounds_.maxx) - double(bounds_.minx));
    const double h = std::max(1.0, double(bounds_.maxy) - double(bounds_.miny));
    const double most = static_cast<double>(n);
    nx_ = static_cast<int>(std::clamp(std::ceil(std::sqrt(most * w / h)), 1.0, most));
    ny_ = static_cast<int>(std::clamp(std::ceil(std::sqrt(most * h / w)), 1.0, most));
    // The cells' lists in one array (counted, then filled in ring order, so each list is in ring
    // order): no allocation per cell, which for many small rings costs more than the search.
    const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(ny_);
    start_.assign(cells + 1, 0);
    std::vector<uint8_t> is_large(n, 0);
    std::vector<size_t> fill;  // next free place of each cell while filling
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t k = 0; k < n; ++k) {
        const TqsNestEnvelope &e = env_[k];
        const int x0 = Cell(e.minx, bounds_.minx, bounds_.maxx, nx_);
        const int x1 = Cell(e.maxx, bounds_.minx, bounds_.maxx, nx_);
        const int y0 = Cell(e.miny, bounds_.miny, bounds_.maxy, ny_);
        const int y1 = Cell(e.maxy, bounds_.miny, bounds_.maxy, ny_);
        if (pass == 0 && int64_t{x1 - x0 + 1} * (y1 - y0 + 1) > kMaxCellsPerRing) {
          is_large[k] = 1;
          large_.push_back(static_cast<int32_t>(k));
        }
        if (is_large[k]) continue;
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            const size_t c = static_cast<size_t>(y) * nx_ + x;
            if (pass == 0)
              ++start_[c + 1];
            else
              items_[fill[c]++] = static_cast<int32_t>(k);
          }
      }
      if (pass == 0) {
        for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
        items_.resize(start_[cells]);
        fill.assign(start_.begin(), start_.end() - 1);
      }
    }
  }

  /* The first ring w > u whose envelope holds u's and for which test(w) holds; -1 for none.
   * A ring holding u's envelope covers u's lower corner, so only that cell's rings and the
   * large ones are candidates; both lists are in ring order. */
  template <class Test>
  int32_t Holder(int32_t u, Test test) const {
    const TqsNestEnvelope &e = env_[static_cast<size_t>(u)];
    const size_t c = static_cast<size_t>(Cell(e.miny, bounds_.miny, bounds_.maxy, ny_)) * nx_ +
                     static_cast<size_t>(Cell(e.minx, bounds_.minx, bounds_.maxx, nx_));
    const int32_t *cell_end = items_.data() + start_[c + 1];
    const int32_t *a = std::upper_bound(items_.data() + start_[c], cell_end, u);
    auto b = std::upper_bound(large_.begin(), large_.end(), u);
    while (a != cell_end || b != large_.end()) {
      const int32_t w = (b == large_.end() || (a != cell_end && *a < *b)) ? *a++ : *b++;
      if (Holds(env_[static_cast<size_t>(w)], e) && test(w)) return w;
    }
    return -1;
  }

 private:
  static constexpr int64_t kMaxCellsPerRing = 16;

  static bool Holds(const TqsNestEnvelope &c, const TqsNestEnvelope &r) {
    return c.minx <= r.minx && c.miny <= r.miny && c.maxx >= r.maxx && c.maxy >= r.maxy;
  }
  /* Cell of v among count cells on an axis from lo to hi: monotonic in v, so an envelope's
   * cells span the cells of every point inside it. */
  static int Cell(int64_t v, int64_t lo, int64_t hi, int count) {
    const double span = static_cast<double>(hi) - static_cast<double>(lo);
    if (!(span > 0)) return 0;
    const double t = (static_cast<double>(v) - static_cast<double>(lo)) / span;
    const int c = static_cast<int>(t * count);
    return std::clamp(c, 0, count - 1);
  }

  std::vector<TqsNestEnvelope> env_;
  TqsNestEnvelope bounds_{0, 0, 0, 0};
  int nx_ = 1, ny_ = 1;
  std::vector<size_t> start_;  /* cell c's rings are items_[start_[c] .. start_[c + 1]) */
  std::vector<int32_t> items_;
  std::vector<int32_t> large_;
};

// Where the point (px, py), given in doubled coordinates, lies against the ring first..last:
// 1 strictly inside, -1 strictly outside, 0 on its boundary. Exact: the turns are computed in
// 128 bits, and doubled coordinates hold the middle of any segment without rounding.
inline int TqsLocateDoubled(int64_t px, int64_t py, const TqSimpleIntPoint *first,
                            const TqSimpleIntPoint *last) {
  using I = __int128;
  const I x = px, y = py;
  // A vertex lies above the point when its y exceeds floor(py / 2), below when it is less than
  // ceil(py / 2): no products needed for the edges wholly above or below the point, which neither
  // hold it nor cross the ray.
  const int64_t above = py >> 1, below = (py >> 1) + (py & 1);
  bool inside = false;
  for (const TqSimpleIntPoint *a = first; a < last; ++a) {
    if ((a[0].y > above && a[1].y > above) || (a[0].y < below && a[1].y < below)) continue;
    const I ay = I(a[0].y) * 2, by = I(a[1].y) * 2;
    const I ax = I(a[0].x) * 2, bx = I(a[1].x) * 2;
    const I turn = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    if (turn == 0 && std::min(ax, bx) <= x && x <= std::max(ax, bx) && std::min(ay, by) <= y &&
        y <= std::max(ay, by))
      return 0;
    // The segment crosses the ray running from the point towards +x.
    if ((ay > y) != (by > y) && ((by > ay) ? turn > 0 : turn < 0)) inside = !inside;
  }
  return inside ? 1 : -1;
}

#endif
