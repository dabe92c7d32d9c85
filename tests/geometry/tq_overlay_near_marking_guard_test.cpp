/* Guard of the near cutting's marking: over left folds of generated areas (dense and coarse
 * circles, long-edged rectangles among small circles, operands at the edges of the span and
 * apart from the rest), every step's result, the thread's cutting counts and the kind the marking
 * gave each segment (far, kept or near) digested. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_overlay.h"
#include "tests/shape/relate/tqs_bench_plane.h"
#include "tests/shape/relate/tqs_guard_support.h"
#include "tests/shape/relate/tqs_shape_maker.h"

namespace tq_overlay_near_marking_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using namespace tqs_test::bench_plane;

enum class Group { kDense, kCoarse, kMixed, kLongEdges, kEdges };

// The operands of a fold, in order.
std::vector<ShapePtr> Values(Group g, uint64_t seed, int count) {
  Rng rng{seed};
  std::vector<ShapePtr> out;
  for (int i = 0; i < count; ++i) {
    const double u = rng.Next(), v = rng.Next(), w = rng.Next();
    switch (g) {
      case Group::kDense:
        out.push_back(Circle(u * 400, v * 400, 20 + 10 * w, 96));
        break;
      case Group::kCoarse:
        out.push_back(Circle(u * 300, v * 300, 10 + 40 * w, 4 + static_cast<int>(w * 9)));
        break;
      case Group::kMixed:
        out.push_back(Circle(u * 300, v * 300, 5 + 25 * w, 8 + static_cast<int>(w * 40)));
        break;
      case Group::kLongEdges:
        // Every fifth a long thin rectangle across the span (boxes over many cells), the rest
        // small circles about it.
        if (i % 5 == 0) {
          const double y = v * 300, x = u * 40, len = 150 + 150 * w;
          out.push_back(Verified(Ring({{x, y}, {x + len, y + 3 * w}, {x + len, y + 8},
                                       {x, y + 6}})));
        } else {
          out.push_back(Circle(u * 300, v * 300, 5 + 10 * w, 24));
        }
        break;
      case Group::kEdges: {
        // Circles along the border of a square, now and then one far off or one on the edge of
        // a cell of the first few (radii of whole metres about whole-metre centres).
        const double side = 256;
        const int edge = static_cast<int>(u * 4);
        const double t = std::floor(v * side);
        const double x = edge == 0 ? t : edge == 1 ? side : edge == 2 ? side - t : 0;
        const double y = edge == 0 ? 0 : edge == 1 ? t : edge == 2 ? side : side - t;
        if (i % 17 == 16)
          out.push_back(Circle(x + 2000, y + 2000, 12, 32));
        else
          out.push_back(Circle(x, y, std::floor(8 + 16 * w), 48));
        break;
      }
    }
  }
  return out;
}

struct Case {
  const char *name;
  Group group;
  uint64_t seed;
  int count;
  uint64_t digest;
  int64_t spread;  // unions whose segments were told apart
};

// Coarse, mixed, long edges and edges of the span re-recorded when unions of 64 segments and more
// (256 before) were first marked: more unions are marked and told apart, each union's result
// the same bytes as before (digested apart from the kinds, the five groups' results came out
// the same with either bound).
const Case kCases[] = {
    {"dense circles", Group::kDense, 7, 300, 0xd3dd7b0a76dcb1a2ull, 218},
    {"coarse circles", Group::kCoarse, 5, 200, 0x84b62113404581baull, 116},
    {"mixed circles", Group::kMixed, 11, 200, 0x3fc54e4b5b323a9ull, 143},
    {"long edges", Group::kLongEdges, 3, 200, 0xea786e7444c11156ull, 167},
    {"edges of the span", Group::kEdges, 9, 200, 0xcbbcebd00abcf464ull, 176},
};

TEST(OverlayNearMarkingGuard, EveryStepKeepsItsKinds) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<ShapePtr> values = Values(c.group, c.seed, c.count);
    tqs_test::ShapeDigest d;
    const tq_overlay::NearCuttingCounts first = tq_overlay::NearCutting();
    ShapePtr acc = std::move(values[0]);
    for (size_t k = 1; k < values.size(); ++k) {
      const tq_overlay::NearCuttingCounts before = tq_overlay::NearCutting();
      ShapePtr out = MakeShape(TQ_ENTITY_NIL, {});
      ASSERT_EQ(TqShapeUnionOfVerified(acc.get(), values[k].get(), out.get()), 0);
      const tq_overlay::NearCuttingCounts &after = tq_overlay::NearCutting();
      d.Shape(out.get());
      for (int64_t v : {after.tried - before.tried, after.spread - before.spread,
                        after.status - before.status, after.kept_cut - before.kept_cut,
                        after.tie_crossing - before.tie_crossing, after.used - before.used,
                        after.chained - before.chained, after.unchained - before.unchained,
                        after.apart - before.apart, after.tie_ordered - before.tie_ordered,
                        after.marked - before.marked})
        d.Mix(static_cast<uint64_t>(v));
      // The kinds, when this union's marking told its segments apart.
      if (after.marked != before.marked) {
        const std::vector<uint8_t> &kinds = tq_overlay::NearKinds();
        d.Mix(static_cast<uint64_t>(kinds.size()));
        for (uint8_t v : kinds) d.Mix(static_cast<uint64_t>(v));
      }
      acc = std::move(out);
    }
    const int64_t spread = tq_overlay::NearCutting().spread - first.spread;
    std::printf("%s: %lld unions told apart, digest 0x%llx\n", c.name,
                static_cast<long long>(spread), static_cast<unsigned long long>(d.h));
    EXPECT_EQ(d.h, c.digest) << std::hex << "0x" << d.h;
    EXPECT_EQ(spread, c.spread);
  }
}

}  // namespace

}  // namespace tq_overlay_near_marking_guard_test
