/* Joined rings, inclusions as rings and boundaries. */
#include <gtest/gtest.h>

#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_rings.h"
#include "shape_fixture.h"

namespace tqs_joined_test {

namespace {

using shape_fixture::Join;
using shape_fixture::kSep;
using shape_fixture::Pt;
using shape_fixture::Square;
using shape_fixture::TestShape;

// A square shell whose triangular hole touches it at the corner (10,10), stored as one ring
// through that corner twice.
const std::vector<Pt> kJoined = {{0, 0}, {10, 0},  {10, 10}, {8, 6},
                                 {6, 8}, {10, 10}, {0, 10},  {0, 0}};

// The corner (10,10) sits at indexes 2 and 5, and the points between those visits form the hole.
// Splitting there stores the corner three times instead of twice, so 8 points become 9. The
// measures differ at each vertex except the shared start and end, so the result shows which visit
// of the corner each output point came from.
TEST(JoinedRings, FoundCachedAndRewritten) {
  TestShape s(TQ_ENTITY_AREA, kJoined, {}, {1, 2, 3, 4, 5, 6, 7, 1});
  EXPECT_EQ(TqShapeHasJoinedRings(s.get()), 1);
  // The query leaves two bits behind: one says that an answer is stored, the other what the answer
  // was.
  EXPECT_EQ(s->flags & (TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND),
            TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND);
  ASSERT_EQ(TqShapeInclusionsToRings(s.get()), 0);
  EXPECT_EQ(s.Points(),
            (std::vector<Pt>{
                {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 10}, {8, 6}, {6, 8}, {10, 10}}));
  // The outer ring continues through the second visit of the corner and takes its measure.
  EXPECT_EQ(s.M(), (std::vector<int64_t>{1, 2, 6, 7, 1, 3, 4, 5, 6}));
  EXPECT_EQ(s->num_points, 9);
  EXPECT_TRUE(TqShapeInclusionsAreRings(s.get()));
  // The rewritten shape still has the same area, now as two rings.
  EXPECT_EQ(TqsShapeArea(s.get()), 100.0 - 6.0);
  // A second call leaves it alone.
  ASSERT_EQ(TqShapeInclusionsToRings(s.get()), 0);
  // The corner is not split again, so repeating the call does not grow the shape.
  EXPECT_EQ(s->num_points, 9);
}

TEST(JoinedRings, AnswerComesFromFlagsOnceTested) {
  TestShape s(TQ_ENTITY_AREA, kJoined);
  // This stores "tested, none found" on a shape that does have a joined ring. The 0 that follows
  // can therefore come from the flags alone, not from the points.
  TqsShapeSetJoinedRingFlags(s.get(), 1, 0);
  EXPECT_EQ(TqShapeHasJoinedRings(s.get()), 0);
  // With the tested bit cleared, the next query has to look at the points again and finds the
  // joined ring.
  TqsShapeSetJoinedRingFlags(s.get(), 0, 0);
  EXPECT_EQ(s->flags & (TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND), 0);
  EXPECT_EQ(TqShapeHasJoinedRings(s.get()), 1);
}

TEST(JoinedRings, PlainShapesAndRefusals) {
  TestShape plain(TQ_ENTITY_AREA, Square(0, 0, 10));
  EXPECT_EQ(TqShapeHasJoinedRings(plain.get()), 0);
  // Having nothing to split is a success: the points stay as they are and the shape is not marked
  // as having its inclusions as rings.
  ASSERT_EQ(TqShapeInclusionsToRings(plain.get()), 0);
  EXPECT_FALSE(TqShapeInclusionsAreRings(plain.get()));
  EXPECT_EQ(plain.Points(), Square(0, 0, 10));
  // A clockwise shell cannot be staged: that counts as joined.
  TestShape cw(TQ_ENTITY_AREA, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
  EXPECT_EQ(TqShapeHasJoinedRings(cw.get()), 1);
  TestShape line(TQ_ENTITY_LINE, {{0, 0}, {1, 1}});
  // For a kind without rings the query answers 0, while the two calls that change the ring layout
  // or its mark refuse the entity.
  EXPECT_EQ(TqShapeHasJoinedRings(line.get()), 0);
  EXPECT_EQ(TqShapeInclusionsToRings(line.get()), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(TqShapeSetInclusionsAreRings(line.get(), 1), TQ_ERR_BAD_ENTITY);
  // The mark can be set directly, without a conversion that splits anything.
  ASSERT_EQ(TqShapeSetInclusionsAreRings(plain.get(), 1), 0);
  EXPECT_TRUE(TqShapeInclusionsAreRings(plain.get()));
  TestShape ro(TQ_ENTITY_AREA, kJoined);
  ro->flags |= TQ_FLAG_READ_ONLY;
  // The rewrite works in place, so a read-only shape is refused. The query needs no write and
  // still answers 1.
  EXPECT_EQ(TqShapeInclusionsToRings(ro.get()), TQ_ERR_READ_ONLY);
  EXPECT_EQ(TqShapeHasJoinedRings(ro.get()), 1);
  EXPECT_EQ(ro->flags & TQ_FLAG_JOINED_TESTED, 0);  // read-only shapes do not cache
  TqShape inactive{};
  EXPECT_EQ(TqShapeInclusionsToRings(&inactive), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeSetInclusionsAreRings(&inactive, 1), TQ_ERR_INACTIVE_SHAPE);
}

// An end point is on the boundary when an odd number of part ends meet there. The same out shape
// serves all the calls, so each result has to replace the previous one, entity included.
TEST(JoinedBoundary, LineEnds) {
  TestShape out(TQ_ENTITY_NIL, {});
  TestShape line(TQ_ENTITY_LINE, {{0, 0}, {10, 0}});
  ASSERT_EQ(TqShapeGenerateBoundary(line.get(), out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART);
  EXPECT_EQ(out.Points(), (std::vector<Pt>{{0, 0}, {10, 0}}));

  // Start and end coincide, which makes two ends at (0,0). They cancel, and the result is a nil
  // shape rather than a point shape without points.
  TestShape closed(TQ_ENTITY_LINE, Square(0, 0, 5));
  ASSERT_EQ(TqShapeGenerateBoundary(closed.get(), out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(out->num_points, 0);

  TestShape two(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                Join({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}, true));
  // (10,0) ends the first part and starts the second, so it counts twice and drops out.
  ASSERT_EQ(TqShapeGenerateBoundary(two.get(), out.get()), 0);
  EXPECT_EQ(out.Points(), (std::vector<Pt>{{0, 0}, {10, 10}}));

  // Three parts meeting at one point: odd, so the point stays.
  TestShape three(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                  Join({{{0, 0}, {5, 5}}, {{5, 5}, {10, 0}}, {{5, 5}, {5, 10}}}, true));
  ASSERT_EQ(TqShapeGenerateBoundary(three.get(), out.get()), 0);
  // The points come out ordered by x and then y, not by part: (5,10) precedes (10,0) although its
  // part is the last one.
  EXPECT_EQ(out.Points(), (std::vector<Pt>{{0, 0}, {5, 5}, {5, 10}, {10, 0}}));

  TestShape with_z(TQ_ENTITY_LINE, {{0, 0}, {5, 5}, {0, 0}}, {1, 2, 3});
  ASSERT_EQ(TqShapeGenerateBoundary(with_z.get(), out.get()), 0);
  EXPECT_EQ(out->num_points, 2);  // a different z keeps the ends apart
}

TEST(JoinedBoundary, NilPointsAndRefusals) {
  // Starting with a two-point line shows that the old content is gone once the empty boundary of a
  // point is written.
  TestShape out(TQ_ENTITY_LINE, {{1, 1}, {2, 2}});
  TestShape pt(TQ_ENTITY_POINT, {{1, 1}});
  ASSERT_EQ(TqShapeGenerateBoundary(pt.get(), out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_NIL);
  out->flags |= TQ_FLAG_READ_ONLY;
  EXPECT_EQ(TqShapeGenerateBoundary(pt.get(), out.get()), TQ_ERR_READ_ONLY);
  // Out must be writable again, or the read-only refusal could hide the errors expected below.
  out->flags = 0;
  TestShape odd(16, {{1, 1}});
  EXPECT_EQ(TqShapeGenerateBoundary(odd.get(), out.get()), TQ_ERR_FAILURE);
  TqShape inactive{};
  EXPECT_EQ(TqShapeGenerateBoundary(&inactive, out.get()), TQ_ERR_INACTIVE_SHAPE);
}

}  // namespace

namespace {

using shape_fixture::Pt;
using shape_fixture::TestShape;

TEST(JoinedBoundary, AreaRingsBecomeLineParts) {
  TestShape out(TQ_ENTITY_NIL, {});
  TestShape joined(TQ_ENTITY_AREA, kJoined);
  ASSERT_EQ(TqShapeGenerateBoundary(joined.get(), out.get()), 0);
  // The mask compares the low byte alone, so flag bits above it do not affect the check.
  EXPECT_EQ(out->entity & 0xff, TQ_ENTITY_LINE);
  // The joined ring is split as in the conversion to rings, outer ring first and then the hole,
  // with the separator (-1,0) between the two parts.
  EXPECT_EQ(out.Points(), (std::vector<Pt>{{0, 0},
                                           {10, 0},
                                           {10, 10},
                                           {0, 10},
                                           {0, 0},
                                           {-1, 0},
                                           {10, 10},
                                           {8, 6},
                                           {6, 8},
                                           {10, 10}}));
  // The input keeps its joined ring.
  EXPECT_EQ(joined->num_points, 8);
}

}  // namespace

}  // namespace tqs_joined_test
