// Part operations: copy, delete, replace, insert and append parts, with verification that leaves
// the target unchanged on failure.
#include "shape/relate/tqs_partops.h"

#include <gtest/gtest.h>

#include <vector>

#include "tqs_shape_maker.h"

namespace tqs_partops_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeEmpty;
using tqs_test::MakeShape;
using P = TqSimpleIntPoint;

// Copies the points with the separators between parts still in place, so comparing two lists also
// checks where one part ends and the next begins.
std::vector<P> Pts(const TqShape *s) {
  return std::vector<P>(s->points, s->points + s->num_points);
}

// The multipart bit is added to the base kind. Parts of a line are divided by separator points,
// but in a multipoint each point is a part by itself and there are no separators.
const int16_t kMultiLine = TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART;
const int16_t kMultiPoint = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;

// Parts count from 1. The m array runs parallel to the points and has an entry for the separator
// too, so part 2 starts at index 3 and its third m value is the source's entry 5.
TEST(PartOps, GenerateFromPart) {
  auto s = MakeShape(kMultiLine, {{0, 0}, {1, 1}, kSep, {5, 5}, {6, 7}, {8, 8}}, 1.0, {},
                     {1, 2, -1, 3, 4, 5});
  auto q = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateFromPart(s.get(), 2, q.get()), 0);
  EXPECT_EQ(Pts(q.get()), (std::vector<P>{{5, 5}, {6, 7}, {8, 8}}));
  EXPECT_EQ(q->entity, TQ_ENTITY_LINE);  // one part: no multipart bit
  ASSERT_NE(q->m, nullptr);
  EXPECT_EQ(q->m[2], 5);
  EXPECT_EQ(TqShapeGenerateFromPart(s.get(), 3, q.get()), TQ_ERR_BAD_PART);
  EXPECT_EQ(TqShapeGenerateFromPart(s.get(), 0, q.get()), TQ_ERR_BAD_PART);
  auto mp = MakeShape(kMultiPoint, {{0, 0}, {3, 3}, {6, 6}});
  ASSERT_EQ(TqShapeGenerateFromPart(mp.get(), 3, q.get()), 0);
  EXPECT_EQ(Pts(q.get()), (std::vector<P>{{6, 6}}));
}

// Deleting a part must also remove one separator: the one before it for the last part, the one
// after it for the first. When a single part remains, the multipart bit goes as well. Deleting
// from a nil shape succeeds and does nothing.
TEST(PartOps, Delete) {
  auto only = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {1, 1}});
  ASSERT_EQ(TqShapeDeletePart(only.get(), 1), 0);
  EXPECT_EQ(only->num_points, 0);

  auto three = MakeShape(kMultiLine, {{0, 0}, {1, 1}, kSep, {5, 5}, {6, 6}, kSep, {9, 0}, {9, 9}});
  ASSERT_EQ(TqShapeDeletePart(three.get(), 3), 0);
  EXPECT_EQ(Pts(three.get()), (std::vector<P>{{0, 0}, {1, 1}, kSep, {5, 5}, {6, 6}}));
  ASSERT_EQ(TqShapeDeletePart(three.get(), 1), 0);
  EXPECT_EQ(Pts(three.get()), (std::vector<P>{{5, 5}, {6, 6}}));
  EXPECT_EQ(three->entity, TQ_ENTITY_LINE);

  auto mp = MakeShape(kMultiPoint, {{0, 0}, {3, 3}, {6, 6}});
  ASSERT_EQ(TqShapeDeletePart(mp.get(), 2), 0);
  EXPECT_EQ(Pts(mp.get()), (std::vector<P>{{0, 0}, {6, 6}}));
  EXPECT_EQ(TqShapeDeletePart(mp.get(), 3), TQ_ERR_BAD_PART);
  EXPECT_EQ(TqShapeDeletePart(mp.get(), 0), TQ_ERR_BAD_PART);
  auto nil = MakeEmpty();
  EXPECT_EQ(TqShapeDeletePart(nil.get(), 1), 0);
}

// The replacement is judged on the whole resulting shape, so the first, overlapping ring must
// leave all 11 original entries as they were. The second one fits: 5 points, a separator and 4 new
// points make 10, and the new ring starts at index 6.
TEST(PartOps, ReplaceKeepsTheTargetWhenTheResultFails) {
  const std::vector<P> two = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, kSep,
                              {20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}};
  auto area = MakeShape(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, two);
  // A ring that overlaps the first part fails verification.
  auto overlap = MakeShape(TQ_ENTITY_AREA, {{5, 0}, {25, 0}, {25, 5}, {5, 5}, {5, 0}});
  EXPECT_NE(TqShapeReplacePart(overlap.get(), 2, area.get()), 0);
  EXPECT_EQ(Pts(area.get()), two);
  // A ring elsewhere replaces it.
  auto far = MakeShape(TQ_ENTITY_AREA, {{50, 0}, {60, 0}, {60, 5}, {50, 0}});
  ASSERT_EQ(TqShapeReplacePart(far.get(), 2, area.get()), 0);
  EXPECT_EQ(area->num_points, 10);
  EXPECT_EQ(area->points[6].x, 50);
  // Another kind, another grid, a nil part.
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {1, 1}});
  EXPECT_EQ(TqShapeReplacePart(line.get(), 1, area.get()), TQ_ERR_INCOMPATIBLE_TYPES);
  auto grid = MakeShape(TQ_ENTITY_AREA, {{50, 0}, {60, 0}, {60, 5}, {50, 0}}, 2.0);
  EXPECT_EQ(TqShapeReplacePart(grid.get(), 1, area.get()), TQ_ERR_INCOMPATIBLE_COORDREF);
  auto nil = MakeEmpty();
  EXPECT_EQ(TqShapeReplacePart(nil.get(), 1, area.get()), 0);
}

// The part comes first in the call and the target last. Inserting at 2 pushes the old second part
// back, so its m values 3 and 4 move to indices 6 and 7.
TEST(PartOps, InsertAndAdd) {
  auto s = MakeShape(kMultiLine, {{0, 0}, {1, 1}, kSep, {5, 5}, {6, 6}}, 1.0, {}, {1, 2, -1, 3, 4});
  auto p = MakeShape(TQ_ENTITY_LINE, {{9, 0}, {9, 9}});
  // A part without m inserted into a shape with m gets m values of 0.
  ASSERT_EQ(TqShapeInsertPart(p.get(), 2, s.get()), 0);
  EXPECT_EQ(Pts(s.get()), (std::vector<P>{{0, 0}, {1, 1}, kSep, {9, 0}, {9, 9}, kSep, {5, 5}, {6, 6}}));
  EXPECT_EQ(s->m[3], 0);
  EXPECT_EQ(s->m[7], 4);
  // At the part count plus 1 the part is appended; beyond it, refused.
  auto q = MakeShape(TQ_ENTITY_LINE, {{20, 0}, {20, 9}});
  ASSERT_EQ(TqShapeInsertPart(q.get(), 4, s.get()), 0);
  // Eight entries, one new separator and two points make 11. The shape now has four parts, so 5
  // would append and 9 is past the end.
  EXPECT_EQ(s->num_points, 11);
  EXPECT_EQ(TqShapeInsertPart(q.get(), 9, s.get()), TQ_ERR_BAD_PART);
  // Into an empty shape: it takes the part's kind.
  auto empty = MakeEmpty();
  ASSERT_EQ(TqShapeInsertPart(p.get(), 1, empty.get()), 0);
  EXPECT_EQ(empty->entity, TQ_ENTITY_LINE);
  EXPECT_EQ(Pts(empty.get()), Pts(p.get()));
  // Points into a multipoint.
  auto mp = MakeShape(kMultiPoint, {{0, 0}, {6, 6}});
  auto one = MakeShape(TQ_ENTITY_POINT, {{3, 3}});
  ASSERT_EQ(TqShapeInsertPart(one.get(), 2, mp.get()), 0);
  EXPECT_EQ(Pts(mp.get()), (std::vector<P>{{0, 0}, {3, 3}, {6, 6}}));

  // Add with and without verification; a crossing part is refused only when verified.
  auto crossing = MakeShape(TQ_ENTITY_LINE, {{0, 1}, {1, 0}});
  auto base = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {1, 1}});
  // The test leaves the verdict on crossing lines open. It only requires that, if the part is
  // refused, the target still has its two points.
  const int verified = TqShapeAddPart(crossing.get(), base.get(), 1);
  if (verified != 0) {
    EXPECT_EQ(base->num_points, 2);
  }
  auto lines = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {1, 1}});
  // Without verification the part is simply appended: 2 points, a separator and 2 more make 5, and
  // the line gains the multipart bit.
  ASSERT_EQ(TqShapeAddPart(p.get(), lines.get(), 0), 0);
  EXPECT_EQ(lines->num_points, 5);
  EXPECT_EQ(lines->entity, kMultiLine);
  EXPECT_EQ(TqShapeAddPart(one.get(), lines.get(), 1), TQ_ERR_INCOMPATIBLE_TYPES);
  TqShapeSetReadOnly(lines.get(), 1);
  EXPECT_EQ(TqShapeAddPart(p.get(), lines.get(), 1), TQ_ERR_READ_ONLY);
  TqShapeSetReadOnly(lines.get(), 0);
}

}  // namespace

}  // namespace tqs_partops_test
