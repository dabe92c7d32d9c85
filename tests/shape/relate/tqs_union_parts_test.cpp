/* Union of verified areas by their parts: which unions the road takes, and that what it writes is
 * field for field what the union of the whole operands writes. */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_union_parts.h"
#include "tqs_bench_plane.h"
#include "tqs_shape_maker.h"

namespace tqs_union_parts_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Points = std::vector<TqSimpleIntPoint>;

using namespace tqs_test::bench_plane;

// A counter-clockwise ring of n points on a circle, in metres.
Points Round(double x, double y, double r, int n = 32) {
  Points ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    ring.push_back({Grid(x + r * std::cos(a)), Grid(y + r * std::sin(a))});
  }
  ring.push_back(ring.front());
  return ring;
}

// A clockwise square ring of side d about (x, y), in metres.
Points Hole(double x, double y, double d) {
  const double h = d / 2;
  return Ring({{x - h, y - h}, {x - h, y + h}, {x + h, y + h}, {x + h, y - h}});
}

// A verified area of parts, each a list of rings (shell first).
ShapePtr Area(std::initializer_list<std::vector<Points>> parts) {
  Points all;
  for (const auto &part : parts) {
    if (!all.empty()) all.push_back({-1, 0});
    for (const Points &ring : part) all.insert(all.end(), ring.begin(), ring.end());
  }
  return Verified(all, parts.size() > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA);
}

void ExpectSameFields(const TqShape *got, const TqShape *want) {
  ASSERT_EQ(got->num_points, want->num_points);
  EXPECT_EQ(std::memcmp(got->points, want->points, sizeof(TqSimpleIntPoint) * got->num_points), 0);
  EXPECT_EQ(got->entity, want->entity);
  EXPECT_EQ(got->flags, want->flags);
  EXPECT_EQ(std::memcmp(&got->area, &want->area, sizeof got->area), 0) << got->area;
  EXPECT_EQ(std::memcmp(&got->length, &want->length, sizeof got->length), 0) << got->length;
  EXPECT_EQ(got->envelope.minx, want->envelope.minx);
  EXPECT_EQ(got->envelope.miny, want->envelope.miny);
  EXPECT_EQ(got->envelope.maxx, want->envelope.maxx);
  EXPECT_EQ(got->envelope.maxy, want->envelope.maxy);
}

struct Case {
  const char *name;
  ShapePtr a, b;
  bool distinct;  // the operands vouched for as passing no point twice
  bool taken;
};

TEST(UnionParts, TakesTheRoadWhereItPaysAndWritesWhatTheUnionWrites) {
  // Far parts: 40 metres or more from every part of the other operand.
  std::vector<Case> cases;
  cases.push_back({"far parts beside one overlap",
                   Area({{Round(0, 0, 10)}, {Round(100, 0, 10)}, {Round(200, 0, 10)}}),
                   Area({{Round(105, 5, 10)}, {Round(100, 100, 10)}}), true, true});
  cases.push_back({"no part near the other operand",
                   Area({{Round(0, 0, 10)}, {Round(100, 100, 10)}}),
                   Area({{Round(100, 0, 10)}, {Round(0, 100, 10)}}), true, true});
  cases.push_back({"a part in the hole of the other's part",
                   Area({{Ring({{0, 0}, {60, 0}, {60, 60}, {0, 60}}), Hole(30, 30, 40)},
                         {Round(200, 0, 10)},
                         {Round(300, 0, 10)}}),
                   Area({{Round(30, 30, 5)}, {Round(200, 200, 10)}}), true, true});
  cases.push_back(
      {"near parts whose boxes are apart",
       Area({{Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}})}, {Round(200, 0, 10)}, {Round(300, 0, 10)}}),
       Area({{Ring({{1.001, 0}, {2, 0}, {2, 1}, {1.001, 1}})}, {Round(200, 200, 10)}}), true,
       false});
  cases.push_back(
      {"parts sharing a side",
       Area({{Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}})}, {Round(200, 0, 10)}, {Round(300, 0, 10)}}),
       Area({{Ring({{1, 0}, {2, 0}, {2, 1}, {1, 1}})}, {Round(200, 200, 10)}}), true, true});
  // The part a millimetre from the near one is near too, and the union the same.
  cases.push_back({"a part close to a near part of its own operand",
                   Area({{Round(0, 0, 10)},
                         {Round(20.001, 0, 10)},
                         {Round(200, 0, 10)},
                         {Round(300, 0, 10)},
                         {Round(400, 0, 10)}}),
                   Area({{Round(-5, 5, 10)}, {Round(100, 100, 10)}}), true, true});
  cases.push_back({"operands not vouched for",
                   Area({{Round(0, 0, 10)}, {Round(100, 0, 10)}, {Round(200, 0, 10)}}),
                   Area({{Round(105, 5, 10)}, {Round(100, 100, 10)}}), false, false});
  cases.push_back(
      {"every part near", Area({{Round(0, 0, 10)}}), Area({{Round(5, 5, 10)}}), true, false});
  cases.push_back({"envelopes apart", Area({{Round(0, 0, 10)}, {Round(50, 0, 10)}}),
                   Area({{Round(200, 0, 10)}}), true, false});
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr want = MakeShape(TQ_ENTITY_NIL, {});
    ASSERT_EQ(TqShapeUnionOfVerified(c.a.get(), c.b.get(), want.get()), 0);
    ShapePtr got = MakeShape(TQ_ENTITY_NIL, {});
    int distinct = -1;
    const int taken =
        TqsUnionVerifiedByParts(c.a.get(), c.b.get(), got.get(), c.distinct, c.distinct, &distinct);
    EXPECT_EQ(taken, c.taken ? 1 : 0);
    if (taken) {
      ExpectSameFields(got.get(), want.get());
      EXPECT_EQ(distinct, 1);
    }
    // Through the union's entry, with and without the road: the same fields.
    for (const int allow : {1, 0}) {
      const int before = TqsUnionAllowByParts(allow);
      ShapePtr via = MakeShape(TQ_ENTITY_NIL, {});
      EXPECT_EQ(
          TqShapeUnionVouched(c.a.get(), c.b.get(), via.get(), 1, c.distinct, c.distinct, nullptr),
          0);
      ExpectSameFields(via.get(), want.get());
      TqsUnionAllowByParts(before);
    }
  }
}

}  // namespace

}  // namespace tqs_union_parts_test
