// Shape record: creation, sizing, copies, release and the predicates of the kind bits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "shape/model/tq_shape.h"

namespace tq_shape_test {

namespace {

// Exercises the shape record through its whole life: creation, growth, copying, flag changes and
// release, with the status codes of refused calls. Tests hold their shapes in ShapePtr, which
// creates one with the default coordinate reference and frees it at scope end. Its destructor
// lifts the read-only flag first, because TqShapeFree leaves a read-only shape alive and the
// record would leak. Many checks write the fields of the record directly, so they depend on its
// layout as well as on the calls.
struct ShapePtr {
  TqShape *s = nullptr;
  ShapePtr() { EXPECT_EQ(TqShapeCreate(nullptr, &s), 0); }
  ~ShapePtr() {
    if (s != nullptr && TqsShapeIsActive(s)) {
      TqShapeSetReadOnly(s, 0);
      TqShapeFree(s);
    }
  }
};

// Room is allocated before the points are written, and num_points is set by hand because
// allocation only provides capacity. The ASSERT needs a void function and leaves only this helper
// when it fails, so the calling test would carry on.
void FillLine(TqShape *s, std::initializer_list<TqSimpleIntPoint> pts, int16_t entity) {
  ASSERT_EQ(TqsShapeAllocate(s, static_cast<int>(pts.size()), 0, 0), 0);
  int i = 0;
  for (const auto &p : pts) s->points[i++] = p;
  s->num_points = static_cast<int32_t>(pts.size());
  s->entity = entity;
}

TEST(ShapeRecord, CreateGivesNilShapeWithDefaultCoordRef) {
  ShapePtr p;
  TqShape *s = p.s;
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(TqsShapeIsActive(s));
  EXPECT_EQ(std::memcmp(s->marker, "HiL", 4), 0);
  EXPECT_EQ(s->capacity, 50);
  EXPECT_NE(s->points, nullptr);
  EXPECT_EQ(s->z, nullptr);
  EXPECT_EQ(s->m, nullptr);
  EXPECT_TRUE(TqShapeIsNil(s));
  ASSERT_NE(s->coordref, nullptr);
  EXPECT_EQ(s->coordref->xy_units, 1.0);
  EXPECT_EQ(s->coordref->srid, 0);
  EXPECT_EQ(s->coordref->coordsys, nullptr);
  EXPECT_EQ(TqShapeCreate(nullptr, nullptr), -2002);
}

TEST(ShapeRecord, CreateRefusesInactiveCoordRef) {
  TqCoordRef bad{};
  // A junk non-null pointer, so that the check below proves a refused create resets the output to
  // null.
  TqShape *s = reinterpret_cast<TqShape *>(0x1);
  EXPECT_EQ(TqShapeCreate(&bad, &s), -2023);
  EXPECT_EQ(s, nullptr);
}

TEST(ShapeRecord, AllocateGrowthRule) {
  ShapePtr p;
  TqShape *s = p.s;
  EXPECT_EQ(TqsShapeAllocate(s, 10, 0, 0), 0);
  EXPECT_EQ(s->capacity, 50);
  EXPECT_EQ(TqsShapeAllocate(s, 10, 2, 0), 0);  // only 1 asks for an array
  EXPECT_EQ(s->z, nullptr);
  EXPECT_EQ(TqsShapeAllocate(s, 10, 1, 0), 0);
  ASSERT_NE(s->z, nullptr);
  EXPECT_EQ(s->capacity, 50);
  // The new array spans the whole capacity of 50, not just the 10 points asked for, and starts
  // zeroed.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(s->z[i], 0);
  // Growth goes past the request when it is small: 60 points on a capacity of 50 give 100, while
  // 200 points give exactly 200.
  EXPECT_EQ(TqsShapeAllocate(s, 60, 0, 0), 0);
  EXPECT_EQ(s->capacity, 100);
  EXPECT_NE(s->z, nullptr);  // a present array is never dropped
  EXPECT_EQ(TqsShapeAllocate(s, 200, 0, 0), 0);
  EXPECT_EQ(s->capacity, 200);
  EXPECT_EQ(TqShapeAllocate(s, 0, 0, 0), -2003);
  TqShapeSetReadOnly(s, 1);
  EXPECT_EQ(TqShapeAllocate(s, 5, 0, 0), -2036);
}

TEST(ShapeRecord, DuplicateSizesAreasWithRoomAndFillsMissingZM) {
  struct Case {
    int16_t entity;
    int expected_capacity;
  } cases[] = {{TQ_ENTITY_AREA, 205}, {TQ_ENTITY_LINE, 120}};  // 120 / 3 * 5 + 5 for areas
  for (const Case &c : cases) {
    ShapePtr a, b;
    ASSERT_EQ(TqsShapeAllocate(a.s, 120, 0, 0), 0);
    for (int i = 0; i < 120; ++i) a.s->points[i] = {i, i};
    a.s->num_points = 120;
    a.s->entity = c.entity;
    EXPECT_EQ(TqShapeDuplicate(a.s, b.s), 0);
    EXPECT_EQ(b.s->capacity, c.expected_capacity);
    EXPECT_EQ(b.s->num_points, 120);
    EXPECT_EQ(b.s->points[119].x, 119);
  }

  ShapePtr c, d;
  FillLine(c.s, {{1, 1}, {2, 2}}, TQ_ENTITY_LINE);
  // The target has z and m arrays and the source has none, so the copy must fill them itself: 0
  // for z and -1, the mark of a missing measure, for m.
  ASSERT_EQ(TqsShapeAllocate(d.s, 2, 1, 1), 0);
  // A plain copy keeps the target's z and m arrays and gives them the defaults.
  EXPECT_EQ(TqsShapeMemcpy(d.s, c.s), 0);
  EXPECT_EQ(d.s->z[0], 0);
  EXPECT_EQ(d.s->z[1], 0);
  EXPECT_EQ(d.s->m[0], -1);
  EXPECT_EQ(d.s->m[1], -1);
}

TEST(ShapeRecord, CopyOfReadOnlyShapeIsReadOnlyAndFreeLeavesReadOnly) {
  ShapePtr a, b;
  FillLine(a.s, {{1, 1}, {2, 2}}, TQ_ENTITY_LINE);
  TqShapeSetReadOnly(a.s, 1);
  EXPECT_EQ(TqShapeDuplicate(a.s, b.s), 0);
  EXPECT_TRUE(TqShapeIsReadOnly(b.s));
  // The free is ignored for a read-only shape, so reading its marker and points afterwards is
  // still valid.
  TqShapeFree(a.s);
  EXPECT_TRUE(TqsShapeIsActive(a.s));
  EXPECT_EQ(a.s->points[1].x, 2);
  EXPECT_EQ(TqShapeMakeNil(a.s), -2036);
  // Refused because of the target: b became read-only with the first copy, whereas a was just as
  // read-only when that copy succeeded.
  EXPECT_EQ(TqShapeDuplicate(a.s, b.s), -2036);
}

TEST(ShapeRecord, Is32bitSafeCountsSeparatorsAsSafe) {
  ShapePtr p;
  // The third point, x = -1, separates two parts, as the 0x100 bit marks the shape multipart.
  // 2147483647 is the largest 32-bit value, so raising one x to 2147483648 below is enough to
  // fail.
  FillLine(p.s, {{0, 0}, {2147483647, 5}, {-1, 0}, {3, 3}, {4, 4}}, TQ_ENTITY_LINE | 0x100);
  EXPECT_TRUE(TqShapeIs32bitSafe(p.s));
  p.s->points[3].x = 2147483648LL;
  EXPECT_FALSE(TqShapeIs32bitSafe(p.s));
}

TEST(ShapeRecord, KindPredicates) {
  // Multipart kinds add 256 to the base kind: 257 is 256 + 1 and 264 is 256 + 8. Kind 4 counts as
  // a simple line but not as a line.
  struct Case {
    int16_t entity;
    int point, line, simple, area, multi;
  } cases[] = {
      {1, 1, 0, 0, 0, 0}, {257, 1, 0, 0, 0, 1}, {2, 0, 1, 0, 0, 0},
      {4, 0, 0, 1, 0, 0}, {8, 0, 0, 0, 1, 0},   {264, 0, 0, 0, 1, 1},
  };
  ShapePtr p;
  for (const Case &c : cases) {
    p.s->entity = c.entity;
    EXPECT_EQ(TqShapeIsPoint(p.s) != 0, c.point != 0) << c.entity;
    EXPECT_EQ(TqShapeIsLine(p.s) != 0, c.line != 0) << c.entity;
    EXPECT_EQ(TqShapeIsSimpleLine(p.s) != 0, c.simple != 0) << c.entity;
    EXPECT_EQ(TqShapeIsPolygon(p.s) != 0, c.area != 0) << c.entity;
    EXPECT_EQ(TqShapeIsMultipart(p.s) != 0, c.multi != 0) << c.entity;
  }
  // A zeroed record was never created, so the predicates answer 0, while TqShapeGetType can report
  // the reason as -2001.
  TqShape inactive{};
  EXPECT_EQ(TqShapeIsPoint(&inactive), 0);
  int32_t type = 0;
  EXPECT_EQ(TqShapeGetType(&inactive, &type), -2001);
  EXPECT_EQ(TqShapeGetType(p.s, nullptr), -2002);
}

TEST(ShapeRecord, MakeEmptyFreesParametricDefinition) {
  ShapePtr p;
  // Allocated on the heap because the shape owns its definition: TqsShapeMakeEmpty releases it, so
  // the test must not.
  p.s->parametric = static_cast<PARAMETRIC_SHAPE *>(std::calloc(1, sizeof(PARAMETRIC_SHAPE)));
  p.s->parametric->kind = TQ_PARAMETRIC_CIRCLE;
  TqsShapeSetParametricShape(p.s, 1);
  p.s->entity = TQ_ENTITY_AREA;
  int32_t kind = 0;
  EXPECT_EQ(TqShapeGetParametricType(p.s, &kind), 0);
  EXPECT_EQ(kind, 1);
  TqsShapeMakeEmpty(p.s);
  EXPECT_EQ(p.s->parametric, nullptr);
  EXPECT_EQ(p.s->flags, 0);
  EXPECT_EQ(p.s->entity, 0);
  EXPECT_NE(p.s->points, nullptr);
}

TEST(ShapeRecord, FlagSettersTouchOnlyTheirBits) {
  ShapePtr p;
  // Two unrelated bits are set beforehand to show that the setters below keep them. The
  // calculation flags are the three bits of 0x38, and clearing the area one leaves the extent one
  // set.
  p.s->flags = TQ_FLAG_READ_ONLY | TQ_FLAG_INCLUSIONS_ARE_RINGS;
  TqsShapeSetCalcFlags(p.s, 1);
  EXPECT_EQ(p.s->flags, TQ_FLAG_READ_ONLY | TQ_FLAG_INCLUSIONS_ARE_RINGS | 0x38);
  TqsShapeSetAreaFlag(p.s, 0);
  EXPECT_FALSE(TqsShapeIsAreaFlagSet(p.s));
  EXPECT_TRUE(TqsShapeIsExtentFlagSet(p.s));
  TqsShapeSetPointsGenerated(p.s, 1);
  // The flag alone is not enough: the answer is true only once num_points is above zero.
  EXPECT_FALSE(TqsShapeArePointsGenerated(p.s));  // no points yet
  p.s->num_points = 1;
  EXPECT_TRUE(TqsShapeArePointsGenerated(p.s));
  p.s->num_points = 0;
  p.s->flags = 0;
}

TEST(ShapeRecord, FreeArrayOfZeroKeepsArray) {
  TqShape **array = static_cast<TqShape **>(std::calloc(2, sizeof(TqShape *)));
  // With a count of zero the array stays with the caller, and the next lines store shapes in it.
  // With a count of 2 the call takes the array too, so it must not be used or freed afterwards.
  TqShapeFreeArray(0, array);  // must not free it
  ASSERT_EQ(TqShapeCreate(nullptr, &array[0]), 0);
  ASSERT_EQ(TqShapeCreate(nullptr, &array[1]), 0);
  TqShapeFreeArray(2, array);  // frees shapes and the array (checked by the sanitizer build)
}

TEST(ShapeRecord, CoordRefSetAndGet) {
  ShapePtr p;
  TqCoordRef *c = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&c), 0);
  TqCoordRefSetXY(c, -10, -20, 1000);
  EXPECT_EQ(TqShapeSetCoordRef(p.s, c), 0);
  EXPECT_EQ(p.s->coordref->xy_units, 1000);
  TqCoordRef *got = nullptr;
  // The getter fills a record the caller has already created, so got needs its own create and
  // free.
  ASSERT_EQ(TqCoordRefCreate(&got), 0);
  EXPECT_EQ(TqShapeGetCoordRef(p.s, got), 0);
  EXPECT_EQ(got->false_x, -10);
  EXPECT_TRUE(TqCoordRefIsEqual(got, c));
  TqCoordRefFree(got);
  TqCoordRefFree(c);
}

}  // namespace

}  // namespace tq_shape_test
