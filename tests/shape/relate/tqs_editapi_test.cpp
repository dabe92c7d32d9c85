/* The public editing entries: argument checks in their order, coordinates converted to the
 * shape's grid, parametric shapes made ordinary, and conversions that fail leaving the shape as
 * it was. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "shape/relate/tqs_edit.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"
#include "tqs_shape_maker.h"

namespace tqs_editapi_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using P = TqSimpleIntPoint;

const double kNaN = std::nan("");
// A grid of 10 units per coordinate unit.
constexpr double kUnits = 10.0;

ShapePtr Square() {
  // Given in system units; in the coordinates the entries take, the square runs from (10,10) to
  // (20,20).
  return MakeShape(TQ_ENTITY_AREA, {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}},
                   kUnits);
}
ShapePtr Line() {
  return MakeShape(TQ_ENTITY_LINE, {{0, 0}, {100, 0}, {200, 0}}, kUnits);
}

std::vector<P> Points(const TqShape *s) {
  return {s->points, s->points + s->num_points};
}

TqPointZM C(double x, double y) {
  // The m is NaN, and the edits below accept such points, whereas a NaN in x or y is refused as
  // outside the grid.
  return TqPointZM{x, y, 0.0, kNaN};
}

struct Check {
  const char *name;
  std::function<ShapePtr()> make;
  std::function<int(TqShape *)> call;
  int status;
};

TEST(EditEntries, ArgumentChecks) {
  // Static, because the lambdas in the table capture nothing and can name only objects that
  // outlive the scope this way.
  static const TqPointZM a = C(0, 0), b = C(10, 0), c = C(20, 0), bad = C(kNaN, 0);
  static const TqPointZM three[] = {C(1, 1), C(2, 1), C(1, 1)};
  static const TqSimplePoint nan_point{kNaN, 1.0};
  const Check checks[] = {
      {"extend by no points", Line,
       [](TqShape *s) { return TqShapeExtendLine(s, &c, three, 0); }, TQ_ERR_BAD_VALUE},
      {"extend without points", Line,
       [](TqShape *s) { return TqShapeExtendLine(s, &c, nullptr, 2); }, TQ_ERR_NULL_POINTER},
      {"change a path with a negative count", Line,
       [](TqShape *s) { return TqShapeChangePath(s, &a, nullptr, &b, three, -1); },
       TQ_ERR_BAD_VALUE},
      {"change a path with a count and no points", Line,
       [](TqShape *s) { return TqShapeChangePath(s, &a, nullptr, &b, nullptr, 2); },
       TQ_ERR_NULL_POINTER},
      {"delete a path without a via point", Line,
       [](TqShape *s) { return TqShapeDeletePath(s, &a, nullptr, &c); }, TQ_ERR_NULL_POINTER},
      {"add an island of three points", Square,
       [](TqShape *s) { return TqShapeAddIsland(s, three, 3); }, TQ_ERR_BAD_VALUE},
      {"move without a new position", Line,
       [](TqShape *s) { return TqShapeMovePoint(s, &a, nullptr); }, TQ_ERR_NULL_POINTER},
      {"move a NaN point", Line, [](TqShape *s) { return TqShapeMovePoint(s, &bad, &b); },
       TQ_ERR_OUT_OF_GRID},
      {"delete a NaN point", Line, [](TqShape *s) { return TqShapeDeletePoint(s, &bad); },
       TQ_ERR_OUT_OF_GRID},
      {"extend with a NaN point", Line,
       [](TqShape *s) {
         // The first point converts and the second does not. The line has to stay as it was, so no
         // point may be added before all of them are converted.
         const TqPointZM more[] = {C(30, 0), bad};
         return TqShapeExtendLine(s, &c, more, 2);
       },
       TQ_ERR_OUT_OF_GRID},
      {"arc with a NaN radius", Line,
       [](TqShape *s) { return TqShapeReplacePathWithArc(s, &a, nullptr, &b, 16, kNaN); },
       TQ_ERR_OUT_OF_GRID},
      {"delete an island at NaN", Square,
       [](TqShape *s) { return TqShapeDeleteIsland(s, &nan_point); }, TQ_ERR_OUT_OF_GRID},
  };
  for (const Check &k : checks) {
    SCOPED_TRACE(k.name);
    ShapePtr s = k.make();
    // The record is compared byte by byte and the points by value, since the record alone holds
    // only the address of its array.
    std::vector<unsigned char> before(sizeof(TqShape));
    std::memcpy(before.data(), s.get(), sizeof(TqShape));
    const std::vector<P> points = Points(s.get());
    EXPECT_EQ(k.call(s.get()), k.status);
    EXPECT_EQ(std::memcmp(before.data(), s.get(), sizeof(TqShape)), 0);
    EXPECT_EQ(Points(s.get()), points);
  }
}

TEST(EditEntries, CommonChecksComeFirst) {
  const TqPointZM a = C(0, 0), b = C(10, 0);
  // A record of zeros does not count as an active shape.
  TqShape inactive{};
  EXPECT_EQ(TqShapeMovePoint(&inactive, &a, &b), TQ_ERR_INACTIVE_SHAPE);
  // Both arguments are null and the shape is the one reported, so it is tested before the point.
  EXPECT_EQ(TqShapeDeleteIsland(nullptr, nullptr), TQ_ERR_INACTIVE_SHAPE);
  ShapePtr line = Line();
  line->flags |= TQ_FLAG_READ_ONLY;
  EXPECT_EQ(TqShapeMovePoint(line.get(), &a, &b), TQ_ERR_READ_ONLY);
  // The line is still read-only here, yet the null point is reported: pointers come before the
  // read-only flag.
  EXPECT_EQ(TqShapeDeletePoint(line.get(), nullptr), TQ_ERR_NULL_POINTER);
  // There is one point behind the count of 5, and the shape is a line instead of an area. The
  // read-only result has to come before the points are read and before the kind is looked at.
  EXPECT_EQ(TqShapeAddIsland(line.get(), &a, 5), TQ_ERR_READ_ONLY);
  line->flags &= static_cast<uint16_t>(~TQ_FLAG_READ_ONLY);
}

TEST(EditEntries, EditsInCoordinates) {
  ShapePtr line = Line();
  // 25.04 times 10 is 250.4, which lands on 250 in the grid.
  const TqPointZM end = C(20, 0), more[] = {C(25.04, 0), C(30, 0)};
  ASSERT_EQ(TqShapeExtendLine(line.get(), &end, more, 2), 0);
  EXPECT_EQ(Points(line.get()), (std::vector<P>{{0, 0}, {100, 0}, {200, 0}, {250, 0}, {300, 0}}));

  const TqPointZM from = C(0, 0), via = C(10, 0), to = C(20, 0);
  ASSERT_EQ(TqShapeDeletePath(line.get(), &from, &via, &to), 0);
  EXPECT_EQ(Points(line.get()), (std::vector<P>{{0, 0}, {200, 0}, {250, 0}, {300, 0}}));
  // A count of 0 without points deletes too: adjacent ends leave the line as it is.
  ASSERT_EQ(TqShapeChangePath(line.get(), &to, nullptr, &from, nullptr, 0), 0);
  EXPECT_EQ(line->num_points, 4);

  const TqPointZM old_point = C(30, 0), new_point = C(30, 5);
  ASSERT_EQ(TqShapeMovePoint(line.get(), &old_point, &new_point), 0);
  EXPECT_EQ(line->points[3], (P{300, 50}));
  // The vertex is found at the position it was just moved to, (300,50) in system units.
  ASSERT_EQ(TqShapeDeletePoint(line.get(), &new_point), 0);
  EXPECT_EQ(line->num_points, 3);
}

TEST(EditEntries, IslandsAndArcs) {
  ShapePtr square = Square();
  const TqPointZM hole[] = {C(12, 12), C(12, 18), C(18, 18), C(18, 12), C(12, 12)};
  ASSERT_EQ(TqShapeAddIsland(square.get(), hole, 5), 0);
  EXPECT_EQ(square->num_points, 10);
  // An island is named by x and y alone, without z and m; this is the third vertex of the hole.
  const TqSimplePoint corner{18, 18};
  ASSERT_EQ(TqShapeDeleteIsland(square.get(), &corner), 0);
  EXPECT_EQ(square->num_points, 5);

  const TqPointZM a = C(20, 10), b = C(20, 20);
  // The ends are the right side of the square, 10 apart in coordinates, so half the chord is 5 and
  // a radius of 6 has a centre. The radius is converted to the grid just like the points.
  ASSERT_EQ(TqShapeReplacePathWithArc(square.get(), &a, nullptr, &b, 16, 6), 0);
  EXPECT_GT(square->num_points, 5);
  // The area is in system units, where the plain square has 100 by 100. An arc in place of one
  // side must make it larger or smaller.
  EXPECT_NE(TqsShapeArea(square.get()), 100.0 * 100.0);
}

TEST(EditEntries, ParametricShapeBecomesOrdinary) {
  ShapePtr circle = tqs_test::MakeEmpty(kUnits);
  ASSERT_EQ(TqShapeGenerateCircle(32, circle.get(), 50, 50, 20), 0);
  ASSERT_TRUE(TqShapeIsParametric(circle.get()));
  // The points are generated here so that the test can read a vertex to move; a circle starts out
  // as its parameters.
  ASSERT_EQ(TqsShapeGenerateParametricPts(circle.get()), 0);
  const P first = circle->points[0];
  // Divided by the grid's units to get the coordinate that converts back to exactly this vertex.
  // The move of 0.5 below is then 5 units.
  const TqPointZM from = C(first.x / kUnits, first.y / kUnits);
  const TqPointZM to = C(first.x / kUnits + 0.5, first.y / kUnits);
  ASSERT_EQ(TqShapeMovePoint(circle.get(), &from, &to), 0);
  EXPECT_FALSE(TqShapeIsParametric(circle.get()));
  EXPECT_EQ(circle->entity, TQ_ENTITY_AREA);

  // A failed conversion after the change of kind keeps the ordinary shape.
  ShapePtr other = tqs_test::MakeEmpty(kUnits);
  ASSERT_EQ(TqShapeGenerateCircle(32, other.get(), 50, 50, 20), 0);
  const TqPointZM bad = C(kNaN, 0), ok = C(1, 1);
  // The start is NaN, so the call fails, but only once the circle has been made ordinary. That
  // change is kept, so a failed call may still alter a parametric shape.
  EXPECT_EQ(TqShapeChangePath(other.get(), &bad, nullptr, &ok, nullptr, 0), TQ_ERR_OUT_OF_GRID);
  EXPECT_FALSE(TqShapeIsParametric(other.get()));
}

}  // namespace

}  // namespace tqs_editapi_test
