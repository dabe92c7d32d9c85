/* Linear referencing: points and stretches found by one measure and between two, on measures that
 * rise, fall, stay constant or are missing, and densification at a measure interval. */
#include "shape/relate/tqs_lref.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "shape/model/tq_measure.h"
#include "shape/model/tq_parts.h"
#include "tqs_shape_maker.h"

namespace tqs_lref_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using P = TqSimpleIntPoint;

// The shapes a search found, as (entity, points, measures), released on destruction.
struct Found {
  // Both members start out empty so that the destructor also works when a search finds nothing or
  // fails. Use a new Found for each successful search: a second result would replace the pointer
  // that the destructor needs to release the first one.
  int32_t count = 0;
  TqShape **shapes = nullptr;
  ~Found() { TqShapeFreeArray(count, shapes); }
  // The index is not checked here, so tests assert count before they read a shape.
  int Entity(int i) const { return shapes[i]->entity; }
  std::vector<P> Points(int i) const {
    return {shapes[i]->points, shapes[i]->points + shapes[i]->num_points};
  }
  // This needs a result that carries measures, since it reads num_points entries from m.
  std::vector<int64_t> M(int i) const { return {shapes[i]->m, shapes[i]->m + shapes[i]->num_points}; }
};

// Two segments of length 10 along the x axis. With the measures 0, 10, 20 a point's x equals its
// measure, so expected positions can be read straight from the searched values.
const std::vector<P> kLine{{0, 0}, {10, 0}, {20, 0}};

struct AlongCase {
  const char *name;
  std::vector<int64_t> m;
  double measure;
  std::vector<P> points;  // the points result, empty when none
  std::vector<P> lines;   // the lines result, empty when none
};

// A position is interpolated within the segment whose measures enclose the searched one: for 15 on
// {20, 10, 0} the fraction is (15-20)/(10-20) = 0.5, which gives x = 5. A vertex shared by two
// segments must be reported once. A segment with the searched measure at both ends is a stretch
// and goes to the lines result, and its end is not reported again as a point. A measure of -1
// means none, so a segment with such an end is skipped.
TEST(FindAlong, Table) {
  const AlongCase cases[] = {
      {"increasing, inside a segment", {0, 10, 20}, 5, {{5, 0}}, {}},
      {"increasing, at an interior vertex once", {0, 10, 20}, 10, {{10, 0}}, {}},
      {"increasing, at the last vertex", {0, 10, 20}, 20, {{20, 0}}, {}},
      {"increasing, beyond the end", {0, 10, 20}, 25, {}, {}},
      {"decreasing", {20, 10, 0}, 15, {{5, 0}}, {}},
      {"rising then falling reaches twice", {0, 10, 0}, 5, {{5, 0}, {15, 0}}, {}},
      {"constant segment is a stretch", {5, 5, 9}, 5, {}, {{0, 0}, {10, 0}}},
      {"constant everywhere", {7, 7, 7}, 7, {}, {{0, 0}, {10, 0}, {20, 0}}},
      {"missing measure interrupts", {0, -1, 20}, 5, {}, {}},
      {"missing then measured", {-1, 10, 20}, 15, {{15, 0}}, {}},
  };
  for (const AlongCase &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr line = MakeShape(TQ_ENTITY_LINE, kLine, 1.0, {}, c.m);
    Found f;
    ASSERT_EQ(TqShapeFindAlong(line.get(), &f.count, &f.shapes, c.measure), 0);
    // The search returns at most one shape for points and one for lines, however many places
    // match.
    const int expected = (c.points.empty() ? 0 : 1) + (c.lines.empty() ? 0 : 1);
    ASSERT_EQ(f.count, expected);
    // The points shape comes first when there is one, so the lines shape is at index 0 or 1
    // depending on it.
    int i = 0;
    if (!c.points.empty()) {
      EXPECT_EQ(f.Entity(i) & 0xff, TQ_ENTITY_POINT);
      EXPECT_EQ(f.Points(i), c.points);
      for (int64_t m : f.M(i)) EXPECT_EQ(m, static_cast<int64_t>(c.measure));
      ++i;
    }
    if (!c.lines.empty()) {
      // No mask here: neighbouring stretches have to be merged into one simple part, as with {7,
      // 7, 7}, where all three vertices form a single line.
      EXPECT_EQ(f.Entity(i), TQ_ENTITY_LINE);
      EXPECT_EQ(f.Points(i), c.lines);
    }
  }
}

TEST(FindAlong, WithoutMeasuresFindsNothing) {
  ShapePtr line = MakeShape(TQ_ENTITY_LINE, kLine);
  Found f;
  // A shape without measures is not an error: the call succeeds with an empty result.
  EXPECT_EQ(TqShapeFindAlong(line.get(), &f.count, &f.shapes, 5), 0);
  EXPECT_EQ(f.count, 0);
  EXPECT_EQ(f.shapes, nullptr);
}

TEST(FindAlong, CarriesZAndWalksRingsOfAnArea) {
  ShapePtr line = MakeShape(TQ_ENTITY_LINE, kLine, 1.0, {100, 200, 300}, {0, 10, 20});
  Found f;
  ASSERT_EQ(TqShapeFindAlong(line.get(), &f.count, &f.shapes, 15), 0);
  ASSERT_EQ(f.count, 1);
  ASSERT_NE(f.shapes[0]->z, nullptr);
  // Measure 15 lies halfway between 10 and 20, so z is halfway between 200 and 300.
  EXPECT_EQ(f.shapes[0]->z[0], 250);

  // Outer ring and hole, measured 0..40 and 100..140: one point on each ring's measure.
  ShapePtr area = MakeShape(TQ_ENTITY_AREA,
                            {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                             {2, 2}, {2, 8}, {8, 8}, {8, 2}, {2, 2}},
                            1.0, {}, {0, 10, 20, 30, 40, 100, 110, 120, 130, 140});
  Found g;
  // Measure 115 is halfway along the hole's edge from (2,8) to (8,8), measured 110 to 120, hence
  // (5,8). The rings have no separator between them; a ring ends where its first point comes back.
  ASSERT_EQ(TqShapeFindAlong(area.get(), &g.count, &g.shapes, 115), 0);
  ASSERT_EQ(g.count, 1);
  EXPECT_EQ(g.Points(0), (std::vector<P>{{5, 8}}));
}

// The last point (0,10) does not return to (0,0). Measure 1 does occur at the second vertex, yet
// the call hands out no partial result: count and array stay empty.
TEST(FindAlong, RingThatDoesNotCloseIsAnIntegrityFault) {
  ShapePtr area = MakeShape(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1.0, {},
                            {0, 1, 2, 3});
  Found f;
  EXPECT_EQ(TqShapeFindAlong(area.get(), &f.count, &f.shapes, 1), TQ_ERR_INTEGRITY);
  EXPECT_EQ(f.count, 0);
  EXPECT_EQ(f.shapes, nullptr);
}

// Points are matched by their own measure, with nothing interpolated between them. Two matches
// give a multipart shape, a single match a plain point.
TEST(FindAlong, PointKindsKeepTheMatchingPoints) {
  ShapePtr points = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {2, 2}, {3, 3}},
                              1.0, {}, {4, 5, 4});
  Found f;
  ASSERT_EQ(TqShapeFindAlong(points.get(), &f.count, &f.shapes, 4), 0);
  ASSERT_EQ(f.count, 1);
  EXPECT_EQ(f.Entity(0), TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART);
  EXPECT_EQ(f.Points(0), (std::vector<P>{{1, 1}, {3, 3}}));
  Found g;
  ASSERT_EQ(TqShapeFindAlong(points.get(), &g.count, &g.shapes, 5), 0);
  ASSERT_EQ(g.count, 1);
  EXPECT_EQ(g.Entity(0), TQ_ENTITY_POINT);
}

TEST(FindAlong, Errors) {
  ShapePtr line = MakeShape(TQ_ENTITY_LINE, kLine, 1.0, {}, {0, 10, 20});
  TqShape inactive{};
  // One Found can serve all these calls because each of them fails and leaves nothing to release.
  Found f;
  EXPECT_EQ(TqShapeFindAlong(&inactive, &f.count, &f.shapes, 1), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeFindAlong(line.get(), nullptr, &f.shapes, 1), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqShapeFindAlong(line.get(), &f.count, nullptr, 1), TQ_ERR_NULL_POINTER);
  // Below the m false origin, and NaN: neither is a measure of the grid.
  EXPECT_EQ(TqShapeFindAlong(line.get(), &f.count, &f.shapes, -3), TQ_ERR_OUT_OF_GRID);
  // Comparisons with NaN are false, so a check written as "below the minimum or above the maximum"
  // would let it through.
  EXPECT_EQ(TqShapeFindAlong(line.get(), &f.count, &f.shapes, std::nan("")), TQ_ERR_OUT_OF_GRID);
  EXPECT_EQ(f.count, 0);
}

TEST(FindAlong, NaNDoesNotMatchUnmeasuredPoints) {
  ShapePtr points = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {2, 2}}, 1.0, {},
                              {-1, 3});
  Found f;
  // The first point has -1, meaning no measure. A NaN turned into that value would match it, so
  // the call must fail; which error it gives is left open here.
  EXPECT_NE(TqShapeFindAlong(points.get(), &f.count, &f.shapes, std::nan("")), 0);
  EXPECT_EQ(f.count, 0);
}

// The columns from and to may be given in either order; the search treats them as the same range.
struct BetweenCase {
  const char *name;
  std::vector<int64_t> m;
  double from, to;
  std::vector<P> points;
  std::vector<P> lines;
};

// Both ends of the range are inclusive, and stretches are cut by interpolation but keep the line's
// own direction. On {20, 10, 0} the range 5 to 8 begins at x = 12, where the measure is 8, and
// ends at x = 15, where it is 5. A range that meets the line at a single place gives a point
// instead of a line of no length. In the last row both segments have an unmeasured end, so no
// stretch comes out and the result is the last vertex as a point.
TEST(FindBetween, Table) {
  const BetweenCase cases[] = {
      {"increasing, cut at both ends", {0, 10, 20}, 5, 15, {}, {{5, 0}, {10, 0}, {15, 0}}},
      {"measures in the other order", {0, 10, 20}, 15, 5, {}, {{5, 0}, {10, 0}, {15, 0}}},
      {"decreasing", {20, 10, 0}, 5, 8, {}, {{12, 0}, {15, 0}}},
      {"covers the whole line", {0, 10, 20}, 0, 50, {}, {{0, 0}, {10, 0}, {20, 0}}},
      {"touches the start only", {10, 20, 30}, 0, 10, {{0, 0}}, {}},
      {"constant inside the range", {5, 5, 5}, 0, 10, {}, {{0, 0}, {10, 0}, {20, 0}}},
      {"outside the range", {0, 10, 20}, 30, 40, {}, {}},
      {"missing measures skip segments", {0, -1, 20}, 0, 20, {{20, 0}}, {}},
  };
  for (const BetweenCase &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr line = MakeShape(TQ_ENTITY_LINE, kLine, 1.0, {}, c.m);
    Found f;
    ASSERT_EQ(TqShapeFindBetween(line.get(), &f.count, &f.shapes, c.from, c.to), 0);
    const int expected = (c.points.empty() ? 0 : 1) + (c.lines.empty() ? 0 : 1);
    ASSERT_EQ(f.count, expected);
    int i = 0;
    if (!c.points.empty()) {
      // The increment moves on to the lines shape, which follows the points shape in the array.
      EXPECT_EQ(f.Points(i++), c.points);
    }
    if (!c.lines.empty()) {
      EXPECT_EQ(f.Points(i), c.lines);
    }
  }
}

TEST(FindBetween, BelowTheFalseOriginSearchesTheOrigin) {
  ShapePtr line = MakeShape(TQ_ENTITY_LINE, kLine, 1.0, {}, {0, 10, 20});
  Found f;
  // Both limits are raised to the origin, so the range becomes 0 to 0 and meets the line at its
  // start. FindAlong instead refuses a single measure below the origin.
  ASSERT_EQ(TqShapeFindBetween(line.get(), &f.count, &f.shapes, -7, -2), 0);
  ASSERT_EQ(f.count, 1);
  EXPECT_EQ(f.Points(0), (std::vector<P>{{0, 0}}));
}

TEST(FindBetween, PointKindsAndErrors) {
  ShapePtr points = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {2, 2}, {3, 3}},
                              1.0, {}, {4, -1, 9});
  Found f;
  // The limits are reversed and inclusive: 9 matches the upper one and 4 lies inside. The point
  // with -1 has no measure and is left out.
  ASSERT_EQ(TqShapeFindBetween(points.get(), &f.count, &f.shapes, 9, 3), 0);
  ASSERT_EQ(f.count, 1);
  EXPECT_EQ(f.Points(0), (std::vector<P>{{1, 1}, {3, 3}}));
  TqShape inactive{};
  Found g;
  EXPECT_EQ(TqShapeFindBetween(&inactive, &g.count, &g.shapes, 1, 2), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeFindBetween(points.get(), nullptr, &g.shapes, 1, 2), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqShapeFindBetween(points.get(), &g.count, &g.shapes, 1, std::nan("")),
            TQ_ERR_OUT_OF_GRID);
  ShapePtr plain = MakeShape(TQ_ENTITY_LINE, kLine);
  EXPECT_EQ(TqShapeFindBetween(plain.get(), &g.count, &g.shapes, 1, 2), 0);
  EXPECT_EQ(g.count, 0);
}

struct InterpolateCase {
  const char *name;
  std::vector<int64_t> m;
  double interval;
  std::vector<P> points;
  std::vector<int64_t> measures;
};

// Steps are counted anew from each vertex and original vertices are kept. With interval 4 on {0,
// 10, 20} the first segment gets 4 and 8, and the second gets 14 and 18 rather than 12 and 16. On
// falling measures the steps go downwards. A segment with constant or missing measures gets no new
// points.
TEST(InterpolateByMeasures, Table) {
  const InterpolateCase cases[] = {
      {"increasing",
       {0, 10, 20},
       4,
       {{0, 0}, {4, 0}, {8, 0}, {10, 0}, {14, 0}, {18, 0}, {20, 0}},
       {0, 4, 8, 10, 14, 18, 20}},
      {"negative interval as its magnitude",
       {0, 10, 20},
       -4,
       {{0, 0}, {4, 0}, {8, 0}, {10, 0}, {14, 0}, {18, 0}, {20, 0}},
       {0, 4, 8, 10, 14, 18, 20}},
      {"decreasing", {20, 10, 0}, 5, {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}},
       {20, 15, 10, 5, 0}},
      {"constant", {3, 3, 3}, 1, kLine, {3, 3, 3}},
      {"missing measure copies the segments", {0, -1, 20}, 5, kLine, {0, -1, 20}},
  };
  for (const InterpolateCase &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr line = MakeShape(TQ_ENTITY_LINE, kLine, 1.0, {}, c.m);
    ShapePtr out = tqs_test::MakeEmpty();
    ASSERT_EQ(TqShapeInterpolateByMeasures(line.get(), out.get(), c.interval), 0);
    EXPECT_EQ(std::vector<P>(out->points, out->points + out->num_points), c.points);
    EXPECT_EQ(std::vector<int64_t>(out->m, out->m + out->num_points), c.measures);
  }
}

TEST(InterpolateByMeasures, PartsKeepTheirSeparatorAndShapeCanBeItsOwnResult) {
  ShapePtr line = MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                            {{0, 0}, {4, 0}, tqs_test::kSep, {0, 5}, {0, 9}}, 1.0, {},
                            {0, 4, -1, 10, 14});
  // Input and result are the same shape, so the points still to be read must survive the writing.
  // Each part gets one point, at measures 2 and 12; nothing is inserted between measure 4 of the
  // first part and 10 of the second, as the separator breaks the line there.
  ASSERT_EQ(TqShapeInterpolateByMeasures(line.get(), line.get(), 2), 0);
  EXPECT_EQ(std::vector<P>(line->points, line->points + line->num_points),
            (std::vector<P>{{0, 0}, {2, 0}, {4, 0}, tqs_test::kSep, {0, 5}, {0, 7}, {0, 9}}));
}

// A shape densified into itself gets points in the middle, which moves the ones after them: a
// sorted copy of its points made before must not be handed out afterwards.
TEST(InterpolateByMeasures, OwnResultLeavesNoStaleSortedCopy) {
  std::vector<P> pts;
  std::vector<int64_t> m;
  for (int i = 0; i < 1200; ++i) {
    pts.push_back({100 + 10 * i, i % 2 == 0 ? 50 : 60});
    m.push_back(i < 600 ? 0 : 10);  // 4 and 8 go between the points 599 and 600
  }
  ShapePtr line = MakeShape(TQ_ENTITY_LINE, pts, 1.0, {}, m);
  // 1400 places are more than the 1202 points needed, so the array does not move and a changed
  // address cannot give the stale copy away.
  ASSERT_EQ(TqsShapeAllocate(line.get(), 1400, 0, 1), 0);  // room: the points stay where they are
  const TqSimpleIntPoint *array = line->points;
  // The range covers the original 1200 indexes. After densifying, the new points take 600 and 601
  // and the old point 600 moves to 602, so an old sorted copy would be wrong from index 600 on.
  auto stale_entries = [&]() { return tqs_test::StaleSortedEntries(line.get(), 0, 1199); };
  ASSERT_EQ(stale_entries(), 0);
  ASSERT_EQ(TqShapeInterpolateByMeasures(line.get(), line.get(), 4), 0);
  ASSERT_EQ(line->num_points, 1202);
  // This confirms the condition the test depends on: the points changed while their address stayed
  // the same.
  ASSERT_EQ(line->points, array);
  EXPECT_EQ(stale_entries(), 0);
}

TEST(InterpolateByMeasures, UnchangedKindsAndErrors) {
  ShapePtr points = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {2, 2}}, 1.0, {},
                              {0, 100});
  ShapePtr out = tqs_test::MakeEmpty();
  // Points have no segments to divide, so they are copied unchanged even though their measures
  // span 100 intervals.
  ASSERT_EQ(TqShapeInterpolateByMeasures(points.get(), out.get(), 1), 0);
  EXPECT_EQ(out->num_points, 2);
  // The interval is checked even for points, which would not use it. With an interval of 0 the
  // steps along a segment would never advance.
  EXPECT_EQ(TqShapeInterpolateByMeasures(points.get(), out.get(), 0), TQ_ERR_BAD_VALUE);
  TqShape inactive{};
  EXPECT_EQ(TqShapeInterpolateByMeasures(&inactive, out.get(), 1), TQ_ERR_INACTIVE_SHAPE);
  out->flags |= TQ_FLAG_READ_ONLY;
  EXPECT_EQ(TqShapeInterpolateByMeasures(points.get(), out.get(), 1), TQ_ERR_READ_ONLY);
  // Without this the next call would be refused as read-only before it looked at the ring. The
  // cast is there because ~ yields an int.
  out->flags &= static_cast<uint16_t>(~TQ_FLAG_READ_ONLY);
  // A ring that does not close empties the result.
  ShapePtr open = MakeShape(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1.0, {},
                            {0, 1, 2, 3});
  EXPECT_EQ(TqShapeInterpolateByMeasures(open.get(), out.get(), 1), TQ_ERR_INTEGRITY);
  // Out held the two points copied by the first call, so a count of 0 shows that the failure
  // cleared it.
  EXPECT_EQ(out->num_points, 0);
}

}  // namespace

}  // namespace tqs_lref_test
