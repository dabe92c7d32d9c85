/* Test helpers of the overlay's assembly tests: uniform draws and closed rounds of grid points
 * laid out in one of the arrangement guards' spaces. */
#ifndef STGEOM_TESTS_OVERLAY_RINGS_SUPPORT_H
#define STGEOM_TESTS_OVERLAY_RINGS_SUPPORT_H

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/tq_arrange.h"
#include "tests/geometry/arrange_support.h"

namespace overlay_test {

// Uniform in [0, 1) from the top 53 bits of a draw.
inline double Unit(std::mt19937_64 &rng) {
  return static_cast<double>(rng() >> 11) * 0x1p-53;
}

// A closed ring of m vertices about (cx, cy), clockwise when `turned`; vertex k at the radius
// radius() answers when asked for it (after its angle), rounded to the grid; a vertex that rounds
// onto the one before it is left out.
template <typename Radius>
std::vector<tq_arrange::Pt> Round(double cx, double cy, int m, bool turned,
                                  const arrange_test::Space &space, Radius radius) {
  std::vector<tq_arrange::Pt> ring;
  for (int k = 0; k < m; ++k) {
    const double a = (turned ? -2 : 2) * M_PI * k / m;
    const double rr = radius();
    const int64_t x = std::llround(cx + rr * std::cos(a)), y = std::llround(cy + rr * std::sin(a));
    const tq_arrange::Pt p = space.At(x, y);
    if (ring.empty() || ring.back() != p) ring.push_back(p);
  }
  ring.push_back(ring.front());
  return ring;
}

// The faces the tests take rings of: select 0 those one source's rings cover at least once (its
// union), select 1 those they cover more than once.
inline tq_arrange::Arrangement::Predicate Covered(int select) {
  using Predicate = tq_arrange::Arrangement::Predicate;
  return select == 0 ? Predicate([](const int32_t *w) { return w[0] > 0; })
                     : Predicate([](const int32_t *w) { return w[0] > 1; });
}

}  // namespace overlay_test

#endif
