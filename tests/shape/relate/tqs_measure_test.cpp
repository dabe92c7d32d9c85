/* Tests of the shape measures against closed forms: lengths, 3D lengths and areas of lines,
 * rectangles, holes and generated circles, and the checks of the linear-unit measures. */
#include "shape/relate/tqs_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shape/relate/tqs_parametric.h"
#include "tqs_shape_maker.h"

namespace tqs_measure_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeEmpty;
using tqs_test::MakeShape;

constexpr double kPi = 3.14159265358979323846;

// Two closed rings in one part, with no separator between them: the second ring starts right after
// the first has returned to (0, 0). The outer ring runs counter-clockwise and the hole clockwise.
// In stored units the area is 100 - 4 = 96 and the perimeter 40 + 8 = 48.
const std::vector<TqSimpleIntPoint> kSquareWithHole = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                                       {2, 2}, {2, 4},  {4, 4},   {4, 2},  {2, 2}};

// Part numbers count from 1, and 0 asks for the whole shape. At 10 grid units to one system unit,
// the first part is 50 / 10 = 5 long and the second (10 + 20) / 10 = 3, so the whole is 8, without
// the gap between the parts.
TEST(MeasureLength, LinesPartsAndRings) {
  auto line = MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                        {{0, 0}, {30, 40}, kSep, {100, 100}, {100, 110}, {120, 110}}, 10.0);
  double len = -1;
  ASSERT_EQ(TqShapeGetLength(line.get(), 0, &len), 0);
  EXPECT_DOUBLE_EQ(len, 8.0);
  ASSERT_EQ(TqShapeGetLength(line.get(), 1, &len), 0);
  EXPECT_DOUBLE_EQ(len, 5.0);
  ASSERT_EQ(TqShapeGetLength(line.get(), 2, &len), 0);
  EXPECT_DOUBLE_EQ(len, 3.0);
  // With two parts, 3 is one past the end. A negative number gets the same status and is not read
  // as the whole shape.
  EXPECT_EQ(TqShapeGetLength(line.get(), 3, &len), TQ_ERR_BAD_PART);
  EXPECT_EQ(TqShapeGetLength(line.get(), -1, &len), TQ_ERR_BAD_PART);

  // Perimeter of a square with a hole: each ring on its own, never the jump between them.
  auto area = MakeShape(TQ_ENTITY_AREA, kSquareWithHole);
  ASSERT_EQ(TqShapeGetLength(area.get(), 0, &len), 0);
  EXPECT_DOUBLE_EQ(len, 48.0);
  ASSERT_EQ(TqShapeGetLength(area.get(), 1, &len), 0);
  EXPECT_DOUBLE_EQ(len, 48.0);

  // len still holds 48 here, so the 0 shows that a kind without length writes its answer as well
  // as reporting success.
  auto point = MakeShape(TQ_ENTITY_POINT, {{5, 5}});
  ASSERT_EQ(TqShapeGetLength(point.get(), 0, &len), 0);
  EXPECT_EQ(len, 0.0);
  auto nil = MakeEmpty();
  ASSERT_EQ(TqShapeGetLength(nil.get(), 0, &len), 0);
  EXPECT_EQ(len, 0.0);
  EXPECT_EQ(TqShapeGetLength(nil.get(), 0, nullptr), TQ_ERR_NULL_POINTER);
}

TEST(MeasureLength, WholeLengthIsCached) {
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {3, 4}});
  double len = 0;
  ASSERT_EQ(TqShapeGetLength(line.get(), 0, &len), 0);
  EXPECT_TRUE(TqsShapeIsLengthFlagSet(line.get()));
  // The points give 5, so 50 can come back only if the second call reads the stored length. While
  // the flag is set, a stored length is not compared with the points.
  line->length = 50.0;  // a current cache is answered as it is
  ASSERT_EQ(TqShapeGetLength(line.get(), 0, &len), 0);
  EXPECT_DOUBLE_EQ(len, 50.0);
}

TEST(MeasureLength, ThreeD) {
  // The z list has a slot for the separator too (its third value). Part 1 climbs 12 over a plane
  // length of 5, which gives 13; part 2 stands still in the plane and climbs 9 - 5 = 4.
  auto line = MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                        {{0, 0}, {3, 4}, kSep, {10, 10}, {10, 10}}, 1.0, {0, 12, 0, 5, 9});
  double len = -1;
  ASSERT_EQ(TqShapeGet3DLength(line.get(), 0, &len), 0);
  EXPECT_DOUBLE_EQ(len, 17.0);
  ASSERT_EQ(TqShapeGet3DLength(line.get(), 1, &len), 0);
  EXPECT_DOUBLE_EQ(len, 13.0);
  ASSERT_EQ(TqShapeGet3DLength(line.get(), 2, &len), 0);
  EXPECT_DOUBLE_EQ(len, 4.0);

  // Without z values the 3D length is 0; it does not fall back to the plane length, which is 5
  // here.
  auto flat = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {3, 4}});
  ASSERT_EQ(TqShapeGet3DLength(flat.get(), 0, &len), 0);
  EXPECT_EQ(len, 0.0);
  // Unequal z and xy units are refused even without z values.
  flat->coordref->z_units = 5.0;
  EXPECT_EQ(TqShapeGet3DLength(flat.get(), 0, &len), TQ_ERR_INCOMPATIBLE_COORDREF);
}

TEST(MeasureArea, RectanglesHolesAndParts) {
  // Part 1 answers the same as the whole because the hole belongs to the part of its outer ring
  // and has no part number of its own.
  auto area = MakeShape(TQ_ENTITY_AREA, kSquareWithHole, 2.0);
  double a = -1;
  ASSERT_EQ(TqShapeGetArea(area.get(), 0, &a), 0);
  EXPECT_DOUBLE_EQ(a, 24.0);  // (100 - 4) / 2^2
  EXPECT_TRUE(TqsShapeIsAreaFlagSet(area.get()));
  ASSERT_EQ(TqShapeGetArea(area.get(), 1, &a), 0);
  EXPECT_DOUBLE_EQ(a, 24.0);

  auto multi = MakeShape(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, {{0, 0},
                                                                {10, 0},
                                                                {10, 10},
                                                                {0, 10},
                                                                {0, 0},
                                                                kSep,
                                                                {20, 0},
                                                                {50, 0},
                                                                {50, 10},
                                                                {20, 10},
                                                                {20, 0}});
  // The parts cover 10 x 10 = 100 and 30 x 10 = 300.
  ASSERT_EQ(TqShapeGetArea(multi.get(), 0, &a), 0);
  EXPECT_DOUBLE_EQ(a, 400.0);
  ASSERT_EQ(TqShapeGetArea(multi.get(), 2, &a), 0);
  EXPECT_DOUBLE_EQ(a, 300.0);
  EXPECT_EQ(TqShapeGetArea(multi.get(), 3, &a), TQ_ERR_BAD_PART);

  // These points close on themselves and would bound 50, but the entity kind decides: a line has
  // area 0, with a success status.
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  ASSERT_EQ(TqShapeGetArea(line.get(), 0, &a), 0);
  EXPECT_EQ(a, 0.0);
}

TEST(MeasureArea, PartRingThatDoesNotCloseIsRefused) {
  // The ring stops at (0, 10) and does not come back to (0, 0). The refusal is checked for a part
  // asked for by number.
  auto open = MakeShape(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  double a = 0;
  EXPECT_EQ(TqShapeGetArea(open.get(), 1, &a), TQ_ERR_INTEGRITY);
}

TEST(MeasureArea, GeneratedCircleWithinItsPolygon) {
  auto s = MakeEmpty(1000.0);
  const double r = 50.0;
  const int n = 361;
  ASSERT_EQ(TqShapeGenerateCircle(n, s.get(), 100.0, 100.0, r), 0);
  double a = 0, len = 0;
  // While the shape is still parametric, its area comes from the radius: pi * 2500, about 7853.98.
  // The 360-sided polygon covers about 7853.58, far outside this tolerance, so measuring the
  // vertices would fail here.
  ASSERT_EQ(TqShapeGetArea(s.get(), 0, &a), 0);
  EXPECT_NEAR(a, kPi * r * r, 1e-9 * kPi * r * r);
  ASSERT_EQ(TqShapeGetLength(s.get(), 0, &len), 0);
  EXPECT_NEAR(len, 2 * kPi * r, 1e-9);
  // The generated ring is the inscribed polygon of n - 1 sides, each vertex truncated to the grid.
  ASSERT_EQ(TqsShapeMakeNonParametric(s.get()), 0);
  // The same call must now follow the vertices; an area kept from the circle would be about 0.40
  // too large and miss the bound below.
  ASSERT_EQ(TqShapeGetArea(s.get(), 0, &a), 0);
  const double sides = n - 1;
  const double inscribed = sides / 2.0 * r * r * std::sin(2 * kPi / sides);
  // The tolerance is the perimeter times one grid step of 1/1000, about 0.31, which covers the
  // truncated vertices.
  EXPECT_NEAR(a, inscribed, 2 * kPi * r * 1e-3);
  EXPECT_LT(a, kPi * r * r);
}

TEST(MeasureLinearUnits, ChecksComeBeforeTheShape) {
  // The statuses fix the order of the checks: first the unit name, then the entity kind, then the
  // coordinate system. A null name skips the first check, so the odd kind then reports a bad
  // entity.
  auto area = MakeShape(TQ_ENTITY_AREA, kSquareWithHole);
  double v = -1;
  // A name that gives no linear unit is refused before the kind is looked at.
  auto odd = MakeShape(16, {{0, 0}});
  EXPECT_EQ(TqShapeGetLengthLU(odd.get(), "no such unit", &v), TQS_ERR_NOT_LINEAR_UNIT);
  EXPECT_EQ(TqShapeGetAreaLU(odd.get(), "no such unit", &v), TQS_ERR_NOT_LINEAR_UNIT);
  EXPECT_EQ(TqShapeGetLengthLU(odd.get(), nullptr, &v), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(TqShapeGetAreaLU(odd.get(), nullptr, &v), TQ_ERR_BAD_ENTITY);
  // Without a coordinate system there is nothing to measure in.
  EXPECT_EQ(TqShapeGetLengthLU(area.get(), nullptr, &v), TQ_ERR_INACTIVE_COORDREF);
  EXPECT_EQ(TqShapeGetAreaLU(area.get(), nullptr, &v), TQ_ERR_INACTIVE_COORDREF);
  // Points, lines and nil answer 0 before the system is needed.
  auto point = MakeShape(TQ_ENTITY_POINT, {{1, 1}});
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {1, 1}});
  ASSERT_EQ(TqShapeGetLengthLU(point.get(), nullptr, &v), 0);
  EXPECT_EQ(v, 0.0);
  ASSERT_EQ(TqShapeGetAreaLU(line.get(), nullptr, &v), 0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(TqShapeGetAreaLU(line.get(), nullptr, nullptr), TQ_ERR_NULL_POINTER);
}

}  // namespace

}  // namespace tqs_measure_test
