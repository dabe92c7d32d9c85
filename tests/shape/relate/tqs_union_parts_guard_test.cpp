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
#include "tqs_union_parts_cases.h"

namespace tqs_union_parts_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;

using namespace tqs_test::bench_plane;
using tqs_test::union_parts_cases::Group;
using tqs_test::union_parts_cases::Values;

struct Digests {
  uint64_t shapes, measures;
  int32_t last_points;
};

void MixResult(tqs_test::ShapeDigest &shapes, tqs_test::ShapeDigest &measures, int status,
               const TqShape *s) {
  measures.Mix(static_cast<uint64_t>(static_cast<uint32_t>(status)));
  if (status != 0) return;
  shapes.Shape(s);
  measures.Mix(s->length);
  measures.Mix(static_cast<uint64_t>(s->flags));
  measures.Mix(static_cast<uint64_t>(static_cast<uint16_t>(s->entity)));
}

// The values united as the aggregate unites them (see tqs_union_balanced_guard_test.cpp), with
// results whose points the union found distinct vouched for as such when `vouch`.
Digests Balanced(std::vector<ShapePtr> values, bool vouch) {
  tqs_test::ShapeDigest shapes, measures;
  std::vector<bool> united(values.size(), false), distinct(values.size(), false);
  while (values.size() > 1) {
    std::vector<ShapePtr> up;
    std::vector<bool> up_united, up_distinct;
    for (size_t k = 0; k + 1 < values.size(); k += 2) {
      ShapePtr r = MakeShape(TQ_ENTITY_NIL, {});
      TqShape *a = values[k].get(), *b = values[k + 1].get();
      const bool trusted = united[k] && united[k + 1];
      int made = 0;
      const int status =
          TqShapeUnionVouched(a, b, r.get(), trusted ? 1 : 0, vouch && distinct[k] ? 1 : 0,
                              vouch && distinct[k + 1] ? 1 : 0, &made);
      MixResult(shapes, measures, status, r.get());
      if (status != 0) return {shapes.h, measures.h, -1};
      up_distinct.push_back(made != 0);
      up.push_back(std::move(r));
      up_united.push_back(true);
    }
    if (values.size() % 2 == 1) {
      up.push_back(std::move(values.back()));
      up_united.push_back(united.back());
      up_distinct.push_back(distinct.back());
    }
    values.swap(up);
    united.swap(up_united);
    distinct.swap(up_distinct);
  }
  return {shapes.h, measures.h, values[0]->num_points};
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
