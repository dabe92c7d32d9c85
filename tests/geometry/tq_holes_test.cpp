// Areas with holes in the geometry algorithms: an area part stores its shell and then its holes
// with no separator, and no algorithm may take a segment from the shell's closing vertex to the
// hole's first vertex. Distances, the longest segment, the clipping of lines to areas and the
// area overlay answer the same whichever vertex each ring starts at and whichever way it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/tq_distance.h"
#include "geometry/tq_filter.h"
#include "tests/geometry/overlay_support.h"

namespace tq_holes_test {

namespace {

using overlay_test::Area;
using overlay_test::Overlay;
using overlay_test::Rect;
using overlay_test::Rev;
using overlay_test::Ring;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;

// A closed ring started at its k-th vertex.
Ring Turn(const Ring &r, size_t k) {
  Ring open(r.begin(), r.end() - 1), out;
  for (size_t i = 0; i < open.size(); ++i) out.push_back(open[(i + k) % open.size()]);
  out.push_back(out.front());
  return out;
}

// The frame 100..200 with the hole 140..160, its shell started at every corner, its hole at
// every corner, both in either direction.
std::vector<ShapePtr> Frames() {
  std::vector<ShapePtr> out;
  const Ring shell = Rect(100, 100, 200, 200), hole = Rev(Rect(140, 140, 160, 160));
  for (size_t k = 0; k < 4; ++k)
    for (bool reverse : {false, true})
      out.push_back(
          Area({{Turn(reverse ? Rev(shell) : shell, k), Turn(reverse ? Rev(hole) : hole, 3 - k)}}));
  return out;
}

ShapePtr Points(const std::vector<TqSimpleIntPoint> &pts) {
  ShapePtr s =
      MakeShape(pts.size() > 1 ? TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART : TQ_ENTITY_POINT, pts);
  TqsNvelop(s.get());
  return s;
}

ShapePtr Line(const std::vector<TqSimpleIntPoint> &pts) {
  ShapePtr s = MakeShape(TQ_ENTITY_LINE, pts);
  TqsNvelop(s.get());
  return s;
}

TEST(GeometryHoles, DistanceFromInsideTheHole) {
  struct Case {
    TqSimpleIntPoint p;
    double distance;  // with points inside the area counting 0
  };
  const std::vector<Case> cases = {
      {{150, 150}, 10.0},  // the middle of the hole, on the diagonal of every written form
      {{145, 150}, 5.0},
      {{120, 120}, 0.0},  // inside, on the diagonal from the shell's corner to the hole's
      {{90, 150}, 10.0},
  };
  for (const ShapePtr &frame : Frames()) {
    // Only the written forms that verification accepts take part (shell counter-clockwise).
    if (TqsShapeArea(frame.get()) <= 0.0) continue;
    for (const Case &c : cases) {
      ShapePtr p = Points({c.p});
      double d = -1.0;
      ASSERT_EQ(TqsProximity(p.get(), frame.get(), &d, 1), 0);
      EXPECT_DOUBLE_EQ(d, c.distance) << c.p.x << " " << c.p.y;
      ASSERT_EQ(TqsProximity(frame.get(), p.get(), &d, 1), 0);
      EXPECT_DOUBLE_EQ(d, c.distance) << c.p.x << " " << c.p.y;
    }
    // An area inside the hole is as far as the gap between them.
    ShapePtr inner = Area({{Rect(145, 145, 155, 155)}});
    double d = -1.0;
    ASSERT_EQ(TqsProximity(inner.get(), frame.get(), &d, 1), 0);
    EXPECT_DOUBLE_EQ(d, 5.0);
  }
}

// The longest segment is one of the rings', never the stretch between two rings.
TEST(GeometryHoles, LongestSegment) {
  // The hole starts at (108 108), further from the shell's closing vertex than any edge is long.
  const Ring shell = Rect(100, 100, 110, 110), hole = Turn(Rev(Rect(102, 102, 108, 108)), 2);
  ASSERT_EQ(hole[0].x, 108);
  ASSERT_EQ(hole[0].y, 108);
  ShapePtr area = Area({{shell, hole}, {Rect(200, 200, 203, 203)}});
  const TqSimpleIntPoint *s = TqsLongestSegment(area.get());
  ASSERT_NE(s, nullptr);
  const double len =
      std::hypot(static_cast<double>(s[1].x - s[0].x), static_cast<double>(s[1].y - s[0].y));
  EXPECT_DOUBLE_EQ(len, 10.0);
  EXPECT_LT(s - area->points, 4);
}

// A line across the hole is cut into two pieces inside the area, with its middle outside.
int Collect(void *data, TqShape *piece) {
  static_cast<std::vector<double> *>(data)->push_back(TqsShapeLength(piece));
  return 0;
}

TEST(GeometryHoles, LineClippedToAnAreaWithAHole) {
  for (const ShapePtr &frame : Frames()) {
    if (TqsShapeArea(frame.get()) <= 0.0) continue;
    ShapePtr line = Line({{120, 150}, {180, 150}});
    ShapePtr piece = MakeShape(TQ_ENTITY_LINE, {});
    TqsShapeAllocate(piece.get(), 16, 0, 0);
    std::vector<double> lengths;
    ASSERT_EQ(TqsLinearFClipToArea(frame.get(), line.get(), piece.get(), Collect, &lengths), 2);
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_DOUBLE_EQ(lengths[0] + lengths[1], 40.0);
  }
}

// The overlay of two areas with holes gives the same areas whichever way their rings are written.
TEST(GeometryHoles, AreaOverlay) {
  ShapePtr other = Area({{Rect(150, 120, 250, 180), Rev(Rect(200, 140, 220, 160))}});
  for (const ShapePtr &frame : Frames()) {
    if (TqsShapeArea(frame.get()) <= 0.0) continue;
    const overlay_test::Split s = Overlay(frame.get(), other.get());
    ASSERT_EQ(s.status, 0);
    EXPECT_DOUBLE_EQ(s.both, 50.0 * 60.0 - 10.0 * 20.0);
    EXPECT_DOUBLE_EQ(s.first, 100.0 * 100.0 - 400.0 - s.both);
    EXPECT_DOUBLE_EQ(s.second, 100.0 * 60.0 - 400.0 - s.both);
  }
}

}  // namespace

}  // namespace tq_holes_test
