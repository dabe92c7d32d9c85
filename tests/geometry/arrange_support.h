/* Test helpers of the arrangement's guards: a digest that takes points, and the spaces the
 * guards' segments are laid out in. */
#ifndef STGEOM_TESTS_ARRANGE_SUPPORT_H
#define STGEOM_TESTS_ARRANGE_SUPPORT_H

#include <cstdint>

#include "geometry/tq_arrange.h"
#include "tests/fnv_digest.h"

namespace arrange_test {

struct Digest : test_digest::Fnv {
  using Fnv::Mix;
  void Mix(const tq_arrange::Pt &p) {
    Mix(static_cast<uint64_t>(p.x));
    Mix(static_cast<uint64_t>(p.y));
  }
};

// Grid points (x, y) placed at ox + x * scale, oy + y * scale.
struct Space {
  int64_t scale, ox, oy;
  tq_arrange::Pt At(int64_t x, int64_t y) const { return {ox + x * scale, oy + y * scale}; }
};

inline constexpr Space kSpaces[] = {
    {1, 0, 0},                                  // small
    {1000, 100000000000, 100000000000},         // the benchmarks' plane
    {1000000007, -3000000000000, 5000000000},  // wide: no packed keys
};

}  // namespace arrange_test

#endif
