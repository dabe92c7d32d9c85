/* Tests of the overlay operations on shapes: the general overlay by kinds, intersection,
 * differences, union, verification with cleaning, repair and check, clipping to a rectangle, and
 * the runs on a finer grid. */
#include "shape/relate/tqs_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_shape_maker.h"

namespace tqs_overlay_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Pts = std::vector<TqSimpleIntPoint>;

// Closed, counter-clockwise ring of five points when x0 < x1 and y0 < y1. Tests that need a ring
// turned the other way write out its points.
Pts Rect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// TqsNvelop runs only when there are points, so a shape built from an empty list skips that step.
ShapePtr Make(int16_t entity, const Pts &pts, double units = 1.0) {
  ShapePtr s = MakeShape(entity, pts, units);
  if (!pts.empty()) TqsNvelop(s.get());
  return s;
}

// Serves both as a nil operand and as the holder that an operation fills with its result.
ShapePtr Empty() {
  return MakeShape(TQ_ENTITY_NIL, {});
}

// The outputs of one general overlay.
struct Outputs {
  int status = 0;
  int32_t count = 0;
  // Allocated by the overlay, with count telling how many shapes it holds; the destructor gives
  // both back together. Use a fresh Outputs for each overlay, since a second call on the same one
  // would overwrite the pointer and lose the first array.
  TqShape **inter = nullptr;
  // These must exist before the call, which fills them in place and does not allocate them.
  ShapePtr only_a = Empty(), only_b = Empty();
  ~Outputs() {
    if (inter != nullptr) TqShapeFreeArray(count, inter);
  }
};

// Keeps the status instead of asserting on it, so callers can also test failures. The array of
// common shapes sits between the two remainders in the argument list.
void OverlayInto(TqShape *a, TqShape *b, Outputs &o) {
  o.status = TqShapeOverlay(a, b, &o.count, o.only_a.get(), &o.inter, o.only_b.get());
}

TEST(ShapeOverlay, AreasAndEveryOutputVerified) {
  ShapePtr a = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  ShapePtr b = Make(TQ_ENTITY_AREA, Rect(5, 5, 15, 15));
  Outputs o;
  OverlayInto(a.get(), b.get(), o);
  ASSERT_EQ(o.status, 0);
  ASSERT_EQ(o.count, 1);
  // The squares share 5 x 5 = 25, which leaves 100 - 25 = 75 on either side.
  EXPECT_DOUBLE_EQ(TqsShapeArea(o.inter[0]), 25);
  EXPECT_DOUBLE_EQ(TqsShapeArea(o.only_a.get()), 75);
  EXPECT_DOUBLE_EQ(TqsShapeArea(o.only_b.get()), 75);
  for (TqShape *s : {o.inter[0], o.only_a.get(), o.only_b.get()}) {
    EXPECT_EQ(TqsShapeVerify(s), 0);
    // The mark of an overlay result must be gone by the time the shapes reach the caller.
    EXPECT_EQ(s->flags & TQ_FLAG_FROM_OVERLAY, 0);
  }
}

TEST(ShapeOverlay, PointsAgainstEveryKind) {
  // One point for each position: (1, 1) is inside the area and off the line, (5, 0) is on the line
  // and on the area's edge, and (20, 20) is outside both.
  ShapePtr pts = Make(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {5, 0}, {20, 20}});
  ShapePtr same = Make(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {5, 0}, {20, 20}});
  ShapePtr line = Make(TQ_ENTITY_LINE, {{0, 0}, {10, 0}});
  ShapePtr area = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  {
    Outputs o;
    OverlayInto(pts.get(), same.get(), o);
    ASSERT_EQ(o.status, 0);
    // Common points come back as one multipoint shape, not as one shape per point.
    ASSERT_EQ(o.count, 1);
    EXPECT_EQ(o.inter[0]->num_points, 3);
    EXPECT_EQ(o.only_a->num_points, 0);
    EXPECT_EQ(o.only_b->num_points, 0);
  }
  {
    Outputs o;  // (5, 0) lies on the line
    OverlayInto(pts.get(), line.get(), o);
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.count, 1);
    // A single remaining point loses the multipart bit, although it came from a multipart input.
    EXPECT_EQ(o.inter[0]->entity, TQ_ENTITY_POINT);
    EXPECT_EQ(o.only_a->num_points, 2);
  }
  {
    Outputs o;  // the area first: the roles are swapped back; (5, 0) on the boundary is in
    OverlayInto(area.get(), pts.get(), o);
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.count, 1);
    EXPECT_EQ(o.inter[0]->num_points, 2);
    EXPECT_EQ(o.only_b->num_points, 1);
    EXPECT_EQ(o.only_b->points[0].x, 20);
    // Taking points out of an area leaves no remainder for the area; the output is empty, not a
    // copy of the input.
    EXPECT_EQ(o.only_a->num_points, 0);
  }
}

TEST(ShapeOverlay, LinesAndLinesWithAreas) {
  ShapePtr a = Make(TQ_ENTITY_LINE, {{0, 0}, {10, 10}});
  ShapePtr b = Make(TQ_ENTITY_LINE, {{0, 10}, {10, 0}});
  Outputs o;
  OverlayInto(a.get(), b.get(), o);
  ASSERT_EQ(o.status, 0);
  ASSERT_EQ(o.count, 1);  // the crossing point only
  EXPECT_EQ(o.inter[0]->entity, TQ_ENTITY_POINT);
  // The crossing at (5, 5) becomes a vertex of the remainder: (0, 0), (5, 5), (10, 10). A point
  // takes no length away, so the line itself stays whole.
  EXPECT_EQ(o.only_a->num_points, 3);

  ShapePtr area = Make(TQ_ENTITY_AREA, Rect(2, 2, 8, 8));
  Outputs p;
  OverlayInto(area.get(), a.get(), p);
  ASSERT_EQ(p.status, 0);
  ASSERT_EQ(p.count, 1);
  // The diagonal is inside the square from (2, 2) to (8, 8). What is left of it is two pieces, one
  // at each end, hence the multipart line below.
  EXPECT_DOUBLE_EQ(TqsShapeLength(p.inter[0]), 6 * std::sqrt(2.0));
  EXPECT_EQ(p.only_a->num_points, 0);
  EXPECT_EQ(p.only_b->entity, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART);
}

TEST(ShapeOverlay, NilAndMismatchedInputs) {
  ShapePtr a = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  ShapePtr nil = Empty();
  Outputs o;
  o.only_a->num_points = 0;
  // A nil operand is not an error: the overlay succeeds and reports no common shapes.
  OverlayInto(a.get(), nil.get(), o);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.count, 0);
  // The coordinates are the same as in a, but the units are 2 instead of 1, and that alone makes
  // the systems incompatible.
  ShapePtr other = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10), 2.0);
  Outputs p;
  OverlayInto(a.get(), other.get(), p);
  EXPECT_EQ(p.status, TQ_ERR_INCOMPATIBLE_COORDREF);
  int32_t count = 0;
  TqShape **inter = nullptr;
  EXPECT_EQ(TqShapeOverlay(a.get(), a.get(), nullptr, o.only_a.get(), &inter, o.only_b.get()),
            TQ_ERR_NULL_POINTER);
  // A zeroed structure that was not made by the library is refused before it is used as an
  // operand.
  TqShape fake{};
  EXPECT_EQ(TqShapeOverlay(a.get(), &fake, &count, o.only_a.get(), &inter, o.only_b.get()),
            TQ_ERR_INACTIVE_SHAPE);
}

TEST(ShapeIntersect, TouchingAreasShareTheirBoundary) {
  ShapePtr a = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  ShapePtr b = Make(TQ_ENTITY_AREA, Rect(10, 0, 20, 10));
  int32_t count = 0;
  TqShape **inter = nullptr;
  ASSERT_EQ(TqShapeIntersect(a.get(), b.get(), &count, &inter), 0);
  ASSERT_GE(count, 1);
  // The areas meet only along x = 10 from y = 0 to y = 10, so the result drops a dimension to a
  // line of length 10. The mask compares the low byte of the entity and ignores bits above it,
  // such as the multipart bit.
  EXPECT_EQ(inter[0]->entity & 0xff, TQ_ENTITY_LINE);
  EXPECT_DOUBLE_EQ(TqsShapeLength(inter[0]), 10);
  TqShapeFreeArray(count, inter);
}

TEST(ShapeDifference, ByDimension) {
  ShapePtr a = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  ShapePtr b = Make(TQ_ENTITY_AREA, Rect(5, 5, 15, 15));
  ShapePtr line = Make(TQ_ENTITY_LINE, {{0, 0}, {10, 10}});
  ShapePtr point = Make(TQ_ENTITY_POINT, {{5, 5}});
  // One holder takes all the results in turn, so each operation must replace what the previous one
  // left there.
  ShapePtr r = Empty();
  ASSERT_EQ(TqShapeDifference(a.get(), b.get(), r.get()), 0);
  EXPECT_DOUBLE_EQ(TqsShapeArea(r.get()), 75);
  // The point (5, 5) lies on the line but has a lower dimension and removes nothing. The count of
  // 2 shows that it is not added as a vertex either.
  ASSERT_EQ(TqShapeDifference(line.get(), point.get(), r.get()), 0);  // a copy of the line
  EXPECT_EQ(r->num_points, 2);
  ShapePtr nil = Empty();
  ASSERT_EQ(TqShapeDifference(a.get(), nil.get(), r.get()), 0);
  EXPECT_EQ(r->num_points, 5);
  // The line is the diagonal of the square, so nothing of it lies outside and the result is empty,
  // with a success status.
  ASSERT_EQ(TqShapeDifference(line.get(), a.get(), r.get()), 0);
  EXPECT_EQ(r->num_points, 0);
}

TEST(ShapeSymmetricalDifference, PartsOfBothAndKinds) {
  ShapePtr a = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  ShapePtr b = Make(TQ_ENTITY_AREA, Rect(5, 5, 15, 15));
  ShapePtr r = Empty();
  ASSERT_EQ(TqShapeSymmetricalDifference(a.get(), b.get(), r.get()), 0);
  // The 75 of either square that the other does not cover, 75 + 75 = 150.
  EXPECT_DOUBLE_EQ(TqsShapeArea(r.get()), 150);
  ShapePtr nil = Empty();
  ASSERT_EQ(TqShapeSymmetricalDifference(nil.get(), b.get(), r.get()), 0);
  // With a nil first operand the result is the other shape, whose first point is (5, 5).
  EXPECT_EQ(r->points[0].x, 5);
  ShapePtr line = Make(TQ_ENTITY_LINE, {{0, 0}, {10, 10}});
  // An area and a line cannot be combined here, whereas a line and a simple line can: both count
  // as lines.
  EXPECT_EQ(TqShapeSymmetricalDifference(a.get(), line.get(), r.get()), TQ_ERR_INCOMPATIBLE_TYPES);
  ShapePtr simple = Make(TQ_ENTITY_SIMPLE_LINE, {{0, 10}, {10, 0}});
  ASSERT_EQ(TqShapeSymmetricalDifference(line.get(), simple.get(), r.get()), 0);
  EXPECT_EQ(simple->entity, TQ_ENTITY_SIMPLE_LINE);  // retyped back
  EXPECT_DOUBLE_EQ(TqsShapeLength(r.get()), 20 * std::sqrt(2.0));
}

TEST(ShapeUnion, EveryKind) {
  ShapePtr r = Empty();
  ShapePtr a = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  ShapePtr b = Make(TQ_ENTITY_AREA, Rect(5, 5, 15, 15));
  ASSERT_EQ(TqShapeUnion(a.get(), b.get(), r.get()), 0);
  // 100 + 100 - 25 = 175; the shared square counts once.
  EXPECT_DOUBLE_EQ(TqsShapeArea(r.get()), 175);
  EXPECT_EQ(r->entity, TQ_ENTITY_AREA);

  // Both sets hold (2, 2), which must appear once, so 2 + 2 points give 3.
  ShapePtr p = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {2, 2}}, 1.0, {7, 8});
  ShapePtr q = Make(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{2, 2}, {3, 3}});
  ASSERT_EQ(TqShapeUnion(p.get(), q.get(), r.get()), 0);
  EXPECT_EQ(r->num_points, 3);
  EXPECT_EQ(r->z, nullptr);  // only one input has z

  ShapePtr line = Make(TQ_ENTITY_LINE, {{0, 0}, {10, 10}});
  ShapePtr simple = Make(TQ_ENTITY_SIMPLE_LINE, {{0, 10}, {10, 0}});
  ASSERT_EQ(TqShapeUnion(line.get(), simple.get(), r.get()), 0);
  EXPECT_EQ(r->entity & 0xff, TQ_ENTITY_LINE);
  // Two diagonals of 10 * sqrt(2) that share only the point (5, 5), so no length is lost.
  EXPECT_DOUBLE_EQ(TqsShapeLength(r.get()), 20 * std::sqrt(2.0));
  EXPECT_EQ(simple->entity, TQ_ENTITY_SIMPLE_LINE);

  // A nil partner gives a copy even in another grid; otherwise grids and kinds must agree.
  ShapePtr nil = Empty(), other = Make(TQ_ENTITY_LINE, {{0, 0}, {3, 3}}, 2.0);
  ASSERT_EQ(TqShapeUnion(nil.get(), other.get(), r.get()), 0);
  EXPECT_EQ(r->num_points, 2);
  EXPECT_EQ(TqShapeUnion(line.get(), other.get(), r.get()), TQ_ERR_INCOMPATIBLE_COORDREF);
  EXPECT_EQ(TqShapeUnion(line.get(), a.get(), r.get()), TQ_ERR_INCOMPATIBLE_TYPES);
}

TEST(ShapeUnion, ExtraVerifySwitchAndFinerGrid) {
  ShapePtr a = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  // The edge from (5, 5) to (17, 6) meets x = 10 at y = 5 + 5/12, which is not on the unit grid.
  // Plain and finer runs may therefore round the crossing differently, and the areas below are
  // compared with a tolerance of 2.
  ShapePtr b = Make(TQ_ENTITY_AREA, {{5, 5}, {17, 6}, {15, 15}, {5, 5}});
  ShapePtr plain = Empty(), fine = Empty();
  ASSERT_EQ(TqShapeUnion(a.get(), b.get(), plain.get()), 0);
  setenv("TQMAXRESOVERLAY", "1", 1);
  const int status = TqShapeUnion(a.get(), b.get(), fine.get());
  // The switch belongs to the whole process. It is cleared before the status is asserted, because
  // a failed ASSERT leaves the test at once and would keep the switch on for later tests.
  unsetenv("TQMAXRESOVERLAY");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(a->points[2].x, 10);  // the inputs are back on their own grid
  EXPECT_NEAR(TqsShapeArea(fine.get()), TqsShapeArea(plain.get()), 2.0);
  EXPECT_EQ(TqsShapeVerify(fine.get()), 0);
}

TEST(ShapeOverlay, FinerGridRuns) {
  // With the switch the overlay runs on the whole grid and comes back to the shapes' own.
  ShapePtr a = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  ShapePtr b = Make(TQ_ENTITY_AREA, {{5, 5}, {17, 6}, {15, 15}, {5, 5}});
  Outputs plain, fine;
  OverlayInto(a.get(), b.get(), plain);
  setenv("TQMAXRESOVERLAY", "1", 1);
  OverlayInto(a.get(), b.get(), fine);
  unsetenv("TQMAXRESOVERLAY");
  ASSERT_EQ(fine.status, 0);
  ASSERT_EQ(fine.count, 1);
  // The operands go to the finer grid for the run, so a vertex of b is read again to see that it
  // came back to 17.
  EXPECT_EQ(b->points[1].x, 17);
  EXPECT_NEAR(TqsShapeArea(fine.inter[0]), TqsShapeArea(plain.inter[0]), 2.0);
  for (TqShape *s : {fine.inter[0], fine.only_a.get(), fine.only_b.get()})
    EXPECT_EQ(TqsShapeVerify(s), 0);

  // Rings turned the wrong way cover nothing: such areas fail at their own grid, are run again on finer grids and still
  // fail: the status is the topological failure and the inputs are unchanged.
  ShapePtr flat = Make(TQ_ENTITY_AREA, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
  // Clockwise like flat, and overlapping it, so neither operand is a properly turned area.
  ShapePtr flat2 = Make(TQ_ENTITY_AREA, {{5, 5}, {5, 20}, {20, 20}, {20, 5}, {5, 5}});
  Outputs none;
  OverlayInto(flat.get(), flat2.get(), none);
  EXPECT_EQ(none.status, TQ_ERR_FAILURE);
  // Even after a failed run the inputs must stand on their own grid, with the coordinates they had
  // before.
  EXPECT_EQ(flat->points[2].x, 10);
  EXPECT_EQ(flat2->points[2].x, 20);
}

TEST(ShapeVerifyOrClean, CleansWhatItCan) {
  // Lobes of 96 and 24 meeting at (8, 8).
  ShapePtr tie = Make(TQ_ENTITY_AREA, {{0, 0}, {12, 12}, {12, 0}, {0, 24}, {0, 0}});
  ASSERT_EQ(TqsShapeVerifyOrClean(tie.get()), 0);
  // The lobes turn opposite ways, so the ring as given has a signed area of 96 - 24 = 72. A result
  // of 120 shows that cleaning keeps both lobes and turns them alike.
  EXPECT_DOUBLE_EQ(TqsShapeArea(tie.get()), 120);
  EXPECT_EQ(TqsShapeVerify(tie.get()), 0);
  ShapePtr good = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  EXPECT_EQ(TqsShapeVerifyOrClean(good.get()), 0);
  // A valid shape passes through without gaining or losing a vertex.
  EXPECT_EQ(good->num_points, 5);
  // The last segment crosses the first at (5, 5), which a simple line may not do. The cleaned
  // shape has to pass verification; its kind is not checked here.
  ShapePtr crossing = Make(TQ_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  ASSERT_EQ(TqsShapeVerifyOrClean(crossing.get()), 0);
  EXPECT_EQ(TqsShapeVerify(crossing.get()), 0);
}

// Two slivers about a tenth of a unit thick that overlap along their long sides (two parts
// sharing the edge (13, 25)-(16, 8) on the same side of it), as a move rounding onto a coarser grid
// made them: the cleaning leaves nothing of them. The shape is then left empty, not as the invalid
// area it was, and a repair of it says it emptied it.
TEST(ShapeVerifyOrClean, AnAreaCleanedAwayIsLeftEmpty) {
  // Both rings run along the shared edge in the same direction, which puts them on the same side
  // of it. Each encloses just 3 square units over a length of 70 or more.
  const Pts slivers = {{13, 25}, {16, 8}, {4, 78}, {13, 25}, kSep,
                       {1, 95},  {13, 25}, {16, 8}, {1, 95}};
  const int16_t kind = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
  ShapePtr s = Make(kind, slivers);
  ASSERT_EQ(TqsShapeVerify(s.get()), TQS_ERR_SELF_CROSSING);
  // Built again because verification can alter the shape it is given; the cleaning should start
  // from the slivers as listed.
  s = Make(kind, slivers);
  EXPECT_EQ(TqsShapeVerifyOrClean(s.get()), TQS_ERR_CLEANED_AWAY);
  EXPECT_EQ(s->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(s->num_points, 0);
  const ShapePtr in = Make(kind, slivers);
  ShapePtr out = Empty();
  EXPECT_EQ(TqShapeRepair(in.get(), out.get()), TQS_REPAIR_EMPTIED);
  EXPECT_EQ(out->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(out->num_points, 0);
  // The count includes the separator: 4 + 1 + 4 = 9.
  EXPECT_EQ(in->num_points, 9);  // the input is not changed
}

TEST(ShapeRepairAndTest, Statuses) {
  ShapePtr good = Make(TQ_ENTITY_AREA, Rect(0, 0, 10, 10));
  ShapePtr out = Empty();
  // A valid input has its own status, distinct from the 0 of an actual repair, and the output
  // still receives the shape.
  EXPECT_EQ(TqShapeRepair(good.get(), out.get()), TQS_REPAIR_UNCHANGED);
  EXPECT_EQ(out->num_points, 5);
  EXPECT_EQ(TqShapeTest(good.get()), 0);
  ShapePtr tie = Make(TQ_ENTITY_AREA, {{0, 0}, {12, 12}, {12, 0}, {0, 24}, {0, 0}});
  EXPECT_EQ(TqShapeRepair(tie.get(), out.get()), 0);
  EXPECT_EQ(TqsShapeVerify(out.get()), 0);
  EXPECT_EQ(tie->num_points, 5);  // the input is not changed
  // The same ring that the repair can mend does not pass the test, which reports on the shape as
  // it stands.
  EXPECT_NE(TqShapeTest(tie.get()), 0);
  ShapePtr cw = Make(TQ_ENTITY_AREA, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
  EXPECT_EQ(TqShapeTest(cw.get()), TQS_CHECK_DIFFERS);  // verification turns the ring
  TqShape fake{};
  EXPECT_EQ(TqShapeTest(&fake), TQ_ERR_INACTIVE_SHAPE);
}

TEST(ShapeClip, EveryKind) {
  const TqEnvelope box{0, 0, 10, 10};
  ShapePtr r = Empty();
  ShapePtr pts = Make(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{10, 5}, {20, 20}});
  ASSERT_EQ(TqShapeClip(pts.get(), &box, r.get()), 0);
  // One of two points survives, so the result is a plain point without the multipart bit.
  EXPECT_EQ(r->entity, TQ_ENTITY_POINT);  // the point on the edge stays
  EXPECT_EQ(r->points[0].x, 10);

  ShapePtr line = Make(TQ_ENTITY_LINE, {{5, 5}, {15, 5}, {15, 8}, {5, 8}});
  ASSERT_EQ(TqShapeClip(line.get(), &box, r.get()), 0);
  // The line leaves the box at (10, 5) and comes back at (10, 8). The stretch outside is dropped
  // and not replaced by a run along the edge, which leaves two parts of length 5.
  EXPECT_EQ(r->entity, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART);
  EXPECT_DOUBLE_EQ(TqsShapeLength(r.get()), 10);

  ShapePtr area = Make(TQ_ENTITY_AREA, Rect(5, 5, 15, 15));
  ASSERT_EQ(TqShapeClip(area.get(), &box, r.get()), 0);
  // The part of the square within the box is 5 x 5. Unlike the line, an area has to be closed
  // along the edges of the box, so the result is also verified.
  EXPECT_DOUBLE_EQ(TqsShapeArea(r.get()), 25);
  EXPECT_EQ(TqsShapeVerify(r.get()), 0);

  ShapePtr far = Make(TQ_ENTITY_AREA, Rect(50, 50, 60, 60));
  // Nothing within the box is a success with an empty result, not an error.
  ASSERT_EQ(TqShapeClip(far.get(), &box, r.get()), 0);
  EXPECT_EQ(r->num_points, 0);
  ShapePtr nil = Empty();
  EXPECT_EQ(TqShapeClip(nil.get(), &box, r.get()), 0);
  // The lower x, 10, is greater than the upper x, 0. Such a rectangle is refused and its corners
  // are not swapped.
  const TqEnvelope inverted{10, 0, 0, 10};
  EXPECT_EQ(TqShapeClip(area.get(), &inverted, r.get()), TQ_ERR_BAD_ENVELOPE);
  EXPECT_EQ(TqShapeClip(area.get(), nullptr, r.get()), TQ_ERR_NULL_POINTER);
}

}  // namespace

}  // namespace tqs_overlay_test
