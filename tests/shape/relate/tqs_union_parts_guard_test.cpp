/* Guard of unions of verified operands of many parts, only some of which come near the other
 * operand: groups united in pairs and then pairs of the results, as the aggregate unites them,
 * every step's result digested (points, kind, area, envelope, length, flags and status). The
 * groups place parts at every distance from the other operand's parts, from overlapping through
 * touching at an edge or a vertex to gaps of a few grid steps and far away, and inside the holes
 * of the other operand's parts, so that a road that hands on the parts that come near nothing must
 * leave every byte as the union of the whole operands wrote it. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "tqs_bench_plane.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"
#include "tqs_union_balanced.h"
#include "tqs_union_parts_cases.h"

namespace tqs_union_parts_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;

using namespace tqs_test::bench_plane;
using tqs_test::union_parts_cases::Group;
using tqs_test::union_parts_cases::Values;
using tqs_test::union_balanced::Digests;

// The values united as the aggregate unites them (see tqs_union_balanced_guard_test.cpp), with
// results whose points the union found distinct vouched for as such when `vouch`.
Digests Balanced(std::vector<ShapePtr> values, bool vouch) {
  return tqs_test::union_balanced::Balanced(
      std::move(values), vouch,
      [](TqShape *a, TqShape *b, TqShape *out, bool trusted, bool a_distinct, bool b_distinct,
         int *made) {
        return TqShapeUnionVouched(a, b, out, trusted ? 1 : 0, a_distinct ? 1 : 0,
                                   b_distinct ? 1 : 0, made);
      });
}

struct Case {
  const char *name;
  Group group;
  uint64_t seed;
  int count;
  uint64_t shapes, measures;
  int32_t last_points;
};

// Recorded on the roads as they were before unions handed on the parts that come near nothing.
const Case kCases[] = {
    {"clusters", Group::kClusters, 21, 400, 0x2cf3a3a9b010b8b2ull, 0x287314bcbfc5c87dull, 2335},
    {"gaps", Group::kGaps, 22, 160, 0x48d1a65786896598ull, 0xa2181205be7d015aull, 697},
    {"holes", Group::kHoles, 23, 240, 0x5cf3d0916ffafc0full, 0x6008f5002f1a2fdeull, 2418},
    {"chains", Group::kChains, 24, 300, 0x3d5c185875729639ull, 0xe1a93e4e49076570ull, 1648},
};

TEST(UnionPartsGuard, EveryStepKeepsItsBytes) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    for (const bool vouch : {true, false}) {
      const Digests d = Balanced(Values(c.group, c.seed, c.count), vouch);
      EXPECT_EQ(d.last_points, c.last_points);
      EXPECT_EQ(d.shapes, c.shapes) << std::hex << "0x" << d.shapes;
      EXPECT_EQ(d.measures, c.measures) << std::hex << "0x" << d.measures;
    }
  }
}

}  // namespace

}  // namespace tqs_union_parts_guard_test
