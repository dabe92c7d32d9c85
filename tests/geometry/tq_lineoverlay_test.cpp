/* Tests of the overlay of two lines, the union of point sets and the clipping of lines by areas. */
#include <gtest/gtest.h>

#include <vector>

#include "geometry/tq_overlay.h"
#include "tests/geometry/overlay_support.h"

namespace tq_lineoverlay_test {

namespace {

using namespace overlay_test;

// Makes a line and fills in its envelope with TqsNvelop. Without z values the line is flat.
ShapePtr Line(const std::vector<TqSimpleIntPoint> &pts, const std::vector<int64_t> &z = {}) {
  ShapePtr s = MakeShape(TQ_ENTITY_LINE, pts, 1.0, z);
  TqsNvelop(s.get());
  return s;
}

// One part more than there are separators, and 0 for a null result. A separator is told by x
// alone, so test lines must not use x = -1.
int Parts(const TqShape *s) {
  if (s == nullptr) return 0;
  int n = 1;
  for (int32_t k = 0; k < s->num_points; ++k) n += s->points[k].x == -1 ? 1 : 0;
  return n;
}

// Holds what TqsLinearOverlay gives back. The destructor frees the overlay result even when a
// failed ASSERT leaves the test early.
struct LineSplit {
  TqOverlayResult r{};
  TqShape *points = nullptr;
  int status = 0;
  ~LineSplit() { TqsFreeOverlay(&r); }
};

TEST(LineOverlay, CrossingInAnX) {
  ShapePtr a = Line({{0, 0}, {10, 10}}), b = Line({{0, 10}, {10, 0}});
  LineSplit s;
  ASSERT_EQ(TqsLinearOverlay(a.get(), b.get(), &s.r, &s.points), 0);
  // The lines share a single place and no stretch, so there is no intersection line; the crossing
  // comes back through the separate point shape.
  EXPECT_EQ(s.r.intersection, nullptr);
  ASSERT_NE(s.r.only_first, nullptr);
  ASSERT_NE(s.r.only_second, nullptr);
  EXPECT_EQ(s.r.only_first->num_points, 3);  // the crossing inserted as a vertex
  EXPECT_EQ(s.r.only_first->points[1].x, 5);
  EXPECT_EQ(s.r.only_second->num_points, 3);
  ASSERT_NE(s.points, nullptr);
  EXPECT_EQ(s.points->entity, TQ_ENTITY_POINT);
  EXPECT_EQ(s.points->points[0].x, 5);
  EXPECT_EQ(s.points->points[0].y, 5);
}

TEST(LineOverlay, CollinearContainedEitherOrder) {
  ShapePtr longer = Line({{0, 0}, {30, 0}}), shorter = Line({{10, 0}, {20, 0}});
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    TqShape *first = swap ? shorter.get() : longer.get();
    TqShape *second = swap ? longer.get() : shorter.get();
    LineSplit s;
    ASSERT_EQ(TqsLinearOverlay(first, second, &s.r, &s.points), 0);
    ASSERT_NE(s.r.intersection, nullptr);
    EXPECT_EQ(s.r.intersection->num_points, 2);
    // The overlay's results follow the argument order, so swapping the operands swaps the fields
    // in which the longer and the shorter line's remains are found.
    TqShape *outer = swap ? s.r.only_second : s.r.only_first;
    TqShape *inner = swap ? s.r.only_first : s.r.only_second;
    // Taking 10 .. 20 out of 0 .. 30 leaves 0 .. 10 and 20 .. 30, two parts, while nothing of the
    // shorter line remains.
    EXPECT_EQ(Parts(outer), 2);
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(s.points, nullptr);
  }
}

TEST(LineOverlay, SharedVertexAndThreeDimensions) {
  ShapePtr a = Line({{0, 0}, {10, 10}}), b = Line({{10, 10}, {20, 0}});
  LineSplit s;
  ASSERT_EQ(TqsLinearOverlay(a.get(), b.get(), &s.r, &s.points), 0);
  // The lines meet where both already have a vertex, so no point is inserted and each keeps its
  // two.
  EXPECT_EQ(s.r.only_first->num_points, 2);
  EXPECT_EQ(s.r.only_second->num_points, 2);
  ASSERT_NE(s.points, nullptr);
  EXPECT_EQ(s.points->points[0].x, 10);

  // Crossing in x and y at different heights: no contact.
  ShapePtr c = Line({{0, 0}, {10, 10}}, {0, 0}), d = Line({{0, 10}, {10, 0}}, {5, 5});
  LineSplit t;
  ASSERT_EQ(TqsLinearOverlay(c.get(), d.get(), &t.r, &t.points), 0);
  // At (5, 5) one line has height 0 and the other 5, so the crossing is not reported.
  EXPECT_EQ(t.points, nullptr);
  EXPECT_EQ(t.r.intersection, nullptr);
  // The same heights meet.
  ShapePtr e = Line({{0, 10}, {10, 0}}, {0, 0});
  LineSplit u;
  ASSERT_EQ(TqsLinearOverlay(c.get(), e.get(), &u.r, &u.points), 0);
  ASSERT_NE(u.points, nullptr);
  ASSERT_NE(u.points->z, nullptr);
  EXPECT_EQ(u.points->z[0], 0);
}

TEST(LineOverlay, ErrorsAndDisjoint) {
  ShapePtr a = Line({{0, 0}, {10, 10}}), far = Line({{50, 50}, {60, 60}});
  ShapePtr area = Area({{Rect(0, 0, 5, 5)}});
  LineSplit s;
  EXPECT_EQ(TqsLinearOverlay(a.get(), area.get(), &s.r, &s.points), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(TqsLinearOverlay(a.get(), nullptr, &s.r, &s.points), TQ_ERR_NULL_POINTER);
  ASSERT_EQ(TqsLinearOverlay(a.get(), far.get(), &s.r, &s.points), 0);
  EXPECT_EQ(s.r.only_first->num_points, 2);
  EXPECT_EQ(s.r.only_second->points[0].x, 50);
}

TEST(PointUnion, DistinctPointsInOrder) {
  ShapePtr a = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {2, 2}});
  ShapePtr b = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{3, 3}, {2, 2}});
  ShapePtr out = MakeShape(TQ_ENTITY_NIL, {});
  // Room for the points of both operands; the shared (2, 2) is written once, which leaves three.
  TqsShapeAllocate(out.get(), 4, 0, 0);
  ASSERT_EQ(TqsPointUnion(a.get(), b.get(), out.get()), 0);
  ASSERT_EQ(out->num_points, 3);
  EXPECT_EQ(out->entity, TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART);
  // The points of the first operand come first, then the new ones of the second, so x runs 1, 2,
  // 3.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(out->points[k].x, k + 1);
  ShapePtr empty = MakeShape(TQ_ENTITY_POINT, {});
  EXPECT_EQ(TqsPointUnion(empty.get(), empty.get(), out.get()), TQ_ERR_INTEGRITY);
  EXPECT_EQ(TqsPointUnion(a.get(), Line({{0, 0}, {1, 1}}).get(), out.get()), TQ_ERR_BAD_ENTITY);
}

// Pieces handed to a shape callback, by their points.
int Collect(void *data, TqShape *piece) {
  // The points are copied, so the collected pieces do not depend on the piece shape, which Clip
  // releases when it returns.
  auto *out = static_cast<std::vector<std::vector<TqSimpleIntPoint>> *>(data);
  out->emplace_back(piece->points, piece->points + piece->num_points);
  return 0;
}

// Runs the clip with room for 64 points a piece and returns copies of the pieces. The status is 0
// in the cases below where nothing lies inside and 1 where one piece does.
std::vector<std::vector<TqSimpleIntPoint>> Clip(TqShape *area, TqShape *line, int *status) {
  std::vector<std::vector<TqSimpleIntPoint>> pieces;
  ShapePtr piece = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(piece.get(), 64, 0, 0);
  *status = TqsLinearFClipToArea(area, line, piece.get(), Collect, &pieces);
  return pieces;
}

TEST(LineClip, PiecesInside) {
  ShapePtr square = Area({{Rect(0, 0, 10, 10)}});
  int status = 0;
  // Outside: nothing.
  ShapePtr outside = Line({{20, 5}, {30, 5}});
  EXPECT_TRUE(Clip(square.get(), outside.get(), &status).empty());
  EXPECT_EQ(status, 0);
  // In and out again: one piece from the entry to the exit.
  ShapePtr through = Line({{15, 15}, {5, 5}, {15, 5}});
  auto pieces = Clip(square.get(), through.get(), &status);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(pieces.size(), 1u);
  // The line enters at the corner (10, 10), turns at (5, 5) and leaves at (10, 5), so both ends of
  // the piece have x = 10.
  ASSERT_EQ(pieces[0].size(), 3u);
  EXPECT_EQ(pieces[0][0].x, 10);
  EXPECT_EQ(pieces[0][2].x, 10);
  // Along an edge then away: the stretch on the edge is inside.
  ShapePtr along = Line({{0, 0}, {10, 0}, {20, 0}});
  pieces = Clip(square.get(), along.get(), &status);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(pieces[0].back().x, 10);
  // Touching a vertex from outside: nothing inside.
  ShapePtr touch = Line({{20, 0}, {10, 10}, {20, 20}});
  pieces = Clip(square.get(), touch.get(), &status);
  EXPECT_EQ(status, 0);
  // Wholly inside.
  ShapePtr inside = Line({{2, 2}, {8, 8}});
  pieces = Clip(square.get(), inside.get(), &status);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(pieces[0].size(), 2u);
  // Bad arguments.
  EXPECT_EQ(TqsLinearFClipToArea(square.get(), inside.get(), nullptr, Collect, nullptr),
            TQ_ERR_NULL_POINTER);
  auto ignore = [](void *, TqClipPiece *, int32_t) { return 0; };
  // A line in the place of the area is refused by its entity.
  EXPECT_EQ(TqsLinearClipToArea(inside.get(), inside.get(), ignore, nullptr), TQ_ERR_BAD_ENTITY);
}

TEST(LineClip, OverlayWithAnArea) {
  ShapePtr square = Area({{Rect(0, 0, 10, 10)}});
  struct Case {
    const char *name;
    std::vector<TqSimpleIntPoint> line;
    int inside_parts, outside_parts;
  };
  // The counts are parts inside and outside. "across" enters at (10, 5) and leaves at (5, 10),
  // giving one part inside and one on either side of it; a line along the boundary counts as
  // inside, while one touching only a corner stays whole outside.
  const std::vector<Case> cases = {
      {"across", {{20, 5}, {15, 5}, {5, 5}, {5, 15}}, 1, 2},
      {"touching a vertex", {{20, 0}, {10, 10}, {20, 20}}, 0, 1},
      {"inside", {{2, 2}, {8, 8}}, 1, 0},
      {"far away", {{50, 50}, {60, 60}}, 0, 1},
      {"along the boundary", {{0, 0}, {10, 0}}, 1, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr line = Line(c.line);
    TqOverlayResult r{};
    ASSERT_EQ(TqsLineAreaOverlay(square.get(), line.get(), &r), 0);
    EXPECT_EQ(Parts(r.intersection), c.inside_parts);
    // The area is the first argument, yet the line's outside parts are found in only_first, and
    // only_second stays null.
    EXPECT_EQ(Parts(r.only_first), c.outside_parts);
    EXPECT_EQ(r.only_second, nullptr);
    TqsFreeOverlay(&r);
  }
}

}  // namespace

namespace {

using namespace overlay_test;

// Raw pieces of a clip, by their records; the data begins like a collector.
struct RawPieces {
  // Must stay the first member, so that the address passed as callback data is also the address of
  // the collector.
  TqClipCollector collector{};
  std::vector<std::vector<TqClipPiece>> pieces;
};

// Copies the records of one piece, so they can be checked after the clip has returned.
int CollectRaw(void *data, TqClipPiece *records, int32_t count) {
  static_cast<RawPieces *>(data)->pieces.emplace_back(records, records + count);
  return 0;
}

TEST(LineClip, InterpolatesZAndMAtCuts) {
  ShapePtr square = Area({{Rect(0, 0, 10, 10)}});
  ShapePtr line = MakeShape(TQ_ENTITY_LINE, {{5, 5}, {25, 5}}, 1.0, {0, 40}, {100, 300});
  // The line is built directly because Line takes no m values, so its envelope has to be computed
  // here.
  TqsNvelop(line.get());
  RawPieces data;
  ASSERT_EQ(TqsLinearClipToArea(square.get(), line.get(), CollectRaw, &data), 1);
  const auto &pieces = data.pieces;
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_EQ(pieces[0].size(), 2u);
  EXPECT_EQ(pieces[0][1].x, 10);
  // The cut at x = 10 lies a quarter of the way from 5 to 25, so z is 0 + 40 / 4 = 10 and m is 100
  // + 200 / 4 = 150.
  EXPECT_EQ(pieces[0][1].z, 10);
  EXPECT_EQ(pieces[0][1].m, 150);
}

}  // namespace

}  // namespace tq_lineoverlay_test
