// Label points, equality of shapes and distances in coordinate and linear units.
#include "shape/relate/tqs_label.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_measure.h"
#include "tqs_shape_maker.h"

namespace tqs_label_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeEmpty;
using tqs_test::MakeShape;

using tqs_test::kUtm32;
using tqs_test::kWgs84;

TEST(LabelPoint, ByKind) {
  TqSimplePoint p{};
  // A two-point multipoint: the middle of its envelope, truncated in system units.
  auto mp = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{0, 0}, {5, 3}});
  ASSERT_EQ(TqShapeGenerateLabelPoint(mp.get(), &p), 0);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 1);
  // A line: the middle of its longest segment.
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {10, 0}, {10, 3}});
  ASSERT_EQ(TqShapeGenerateLabelPoint(line.get(), &p), 0);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 0);
  // An L-shaped area: a point inside it.
  auto area = MakeShape(TQ_ENTITY_AREA,
                        {{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 100}, {0, 100}, {0, 0}});
  ASSERT_EQ(TqShapeGenerateLabelPoint(area.get(), &p), 0);
  const TqSimpleIntPoint ip{static_cast<int64_t>(p.x), static_cast<int64_t>(p.y)};
  EXPECT_TRUE(TqsPointInsideShell(&ip, area->points, area->points + 6)) << p.x << " " << p.y;

  auto nil = MakeEmpty();
  EXPECT_EQ(TqShapeGenerateLabelPoint(nil.get(), &p), TQ_ERR_BAD_ENTITY);
  auto short_line = MakeShape(TQ_ENTITY_LINE, {{0, 0}});
  short_line->flags |= TQ_FLAG_EXTENT_CURRENT;  // else the envelope refresh refuses it first
  EXPECT_EQ(TqShapeGenerateLabelPoint(short_line.get(), &p), TQ_ERR_INVALID_SHAPE);
  EXPECT_EQ(TqShapeGenerateLabelPoint(line.get(), nullptr), TQ_ERR_NULL_POINTER);
  TqShape inactive{};
  EXPECT_EQ(TqShapeGenerateLabelPoint(&inactive, &p), TQ_ERR_INACTIVE_SHAPE);
}

TEST(ShapeEquality, KindsPointsAndSeparatorValues) {
  TqShape in1{}, in2{};
  auto nil1 = MakeEmpty(), nil2 = MakeEmpty();
  auto pt = MakeShape(TQ_ENTITY_POINT, {{1, 1}});
  EXPECT_EQ(TqShapeIsEqual(&in1, &in2), 1);
  EXPECT_EQ(TqShapeIsEqual(&in1, pt.get()), 0);
  EXPECT_EQ(TqShapeIsEqual(nil1.get(), nil2.get()), 1);
  EXPECT_EQ(TqShapeIsEqual(nil1.get(), pt.get()), 0);
  EXPECT_EQ(TqShapeIsEqual(pt.get(), nil1.get()), 0);

  // Lines equal but for the m under their separator are equal, and both carry -1 there after.
  const int16_t ml = TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART;
  auto a = MakeShape(ml, {{0, 0}, {1, 1}, kSep, {5, 5}, {6, 5}}, 1.0, {}, {1, 2, 77, 3, 4});
  auto b = MakeShape(ml, {{0, 0}, {1, 1}, kSep, {5, 5}, {6, 5}}, 1.0, {}, {1, 2, 99, 3, 4});
  EXPECT_EQ(TqShapeIsEqual(a.get(), b.get()), 1);
  EXPECT_EQ(a->m[2], -1);
  EXPECT_EQ(b->m[2], -1);
  b->m[4] = 5;
  EXPECT_EQ(TqShapeIsEqual(a.get(), b.get()), 0);
  // Envelopes are compared only when both are current.
  auto c = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {4, 4}});
  auto d = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {4, 4}});
  TqsNvelop(c.get());
  c->flags |= TQ_FLAG_EXTENT_CURRENT;
  d->envelope = TqIntEnvelope{9, 9, 9, 9};
  EXPECT_EQ(TqShapeIsEqual(c.get(), d.get()), 1);
  d->flags |= TQ_FLAG_EXTENT_CURRENT;
  EXPECT_EQ(TqShapeIsEqual(c.get(), d.get()), 0);
  // Another kind, another point, z on one side only, another grid.
  auto e = MakeShape(TQ_ENTITY_SIMPLE_LINE, {{0, 0}, {4, 4}});
  auto f = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {4, 5}});
  auto g = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {4, 4}}, 1.0, {0, 0});
  auto h = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {4, 4}}, 2.0);
  for (auto *other : {e.get(), f.get(), g.get(), h.get()}) EXPECT_EQ(TqShapeIsEqual(c.get(), other), 0);
}

TEST(ShapeDistance, PlanarAndLinearUnits) {
  double d = -1;
  auto a = MakeShape(TQ_ENTITY_POINT, {{10, 10}}, 10.0);
  auto b = MakeShape(TQ_ENTITY_LINE, {{40, 50}, {100, 50}}, 10.0);
  ASSERT_EQ(TqShapeCalculateDistance(a.get(), b.get(), &d, 0), 0);
  EXPECT_DOUBLE_EQ(d, 5.0);  // 50 system units on a grid of 10 per coordinate unit
  auto nil = MakeEmpty(10.0);
  ASSERT_EQ(TqShapeCalculateDistance(nil.get(), b.get(), &d, 0), 0);
  EXPECT_EQ(d, 0.0);
  auto other = MakeShape(TQ_ENTITY_POINT, {{1, 1}}, 3.0);
  EXPECT_EQ(TqShapeCalculateDistance(a.get(), other.get(), &d, 0), TQ_ERR_INCOMPATIBLE_COORDREF);
  EXPECT_EQ(TqShapeCalculateDistance(a.get(), b.get(), nullptr, 0), TQ_ERR_NULL_POINTER);
  // Without a coordinate system there is no linear unit.
  EXPECT_EQ(TqShapeCalculateDistanceLU(a.get(), b.get(), nullptr, &d, 0), TQ_ERR_INACTIVE_COORDREF);
  EXPECT_EQ(TqShapeCalculateDistanceLU(a.get(), b.get(), "no such unit", &d, 0),
            TQS_ERR_NOT_LINEAR_UNIT);

  // Projected: the planar distance in the system's unit, converted to the named unit.
  auto pa = MakeShape(TQ_ENTITY_POINT, {{0, 0}}, 1.0);
  auto pb = MakeShape(TQ_ENTITY_POINT, {{3048, 0}}, 1.0);
  ASSERT_EQ(TqCoordRefSetByDescription(pa->coordref, kUtm32), 0);
  ASSERT_EQ(TqCoordRefSetByDescription(pb->coordref, kUtm32), 0);
  ASSERT_EQ(TqShapeCalculateDistanceLU(pa.get(), pb.get(), nullptr, &d, 0), 0);
  EXPECT_DOUBLE_EQ(d, 3048.0);
  ASSERT_EQ(TqShapeCalculateDistanceLU(pa.get(), pb.get(), "Foot", &d, 0), 0);
  EXPECT_NEAR(d, 10000.0, 1e-9);

  // Geographic: metres along the spheroid; one degree of the equator is 111319.49 m.
  auto ga = MakeShape(TQ_ENTITY_POINT, {{400000000, 400000000}}, 1e6, {}, {}, -400, -400);
  auto gb = MakeShape(TQ_ENTITY_POINT, {{401000000, 400000000}}, 1e6, {}, {}, -400, -400);
  ASSERT_EQ(TqCoordRefSetByDescription(ga->coordref, kWgs84), 0);
  ASSERT_EQ(TqCoordRefSetByDescription(gb->coordref, kWgs84), 0);
  ASSERT_EQ(TqShapeCalculateDistanceLU(ga.get(), gb.get(), nullptr, &d, 0), 0);
  EXPECT_NEAR(d, 111319.4908, 1e-3);
  auto odd = MakeShape(16, {{400000000, 400000000}}, 1e6, {}, {}, -400, -400);
  ASSERT_EQ(TqCoordRefSetByDescription(odd->coordref, kWgs84), 0);
  EXPECT_EQ(TqShapeCalculateDistanceLU(odd.get(), gb.get(), nullptr, &d, 0), TQ_ERR_BAD_ENTITY);
}

}  // namespace

}  // namespace tqs_label_test
