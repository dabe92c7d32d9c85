// Geographic extents: point tests across the antimeridian, the world test, equality, areas and
// measures on WGS 84 against reference values, and the two overlap computations with their codes
// and pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "coord/core/math/qo_extent.h"

namespace extent_test {

namespace {

constexpr double d = 0.017453292519943295;  // radians per degree
constexpr double kGrad = 0.015707963267948967;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

qo_gcs_extent deg(double left, double south, double right, double north, double pm = 0.0) {
  return {left, south, right, north, pm, d};
}

qo_gcs_extent empty_extent() {
  qo_gcs_extent x = deg(1, 2, 3, 4);
  qo_gcs_extent_clear(&x);
  return x;
}

void expect_extent(const qo_gcs_extent &x, double left, double south, double right, double north,
                   double pm = 0.0, double unit = d) {
  EXPECT_NEAR(x.left, left, 1e-9);
  EXPECT_NEAR(x.south, south, 1e-9);
  EXPECT_NEAR(x.right, right, 1e-9);
  EXPECT_NEAR(x.north, north, 1e-9);
  EXPECT_EQ(x.primem, pm);
  EXPECT_EQ(x.unit, unit);
}

TEST(ExtentValue, ClearEmptinessAndEquality) {
  qo_gcs_extent x = empty_extent();
  for (double v : {x.left, x.south, x.right, x.north, x.primem, x.unit}) EXPECT_TRUE(std::isnan(v));
  EXPECT_EQ(qo_gcs_extent_is_empty(&x), 1);
  EXPECT_EQ(qo_gcs_extent_is_empty(nullptr), 1);
  qo_gcs_extent_clear(nullptr);  // ignored

  // Only the first value decides emptiness.
  qo_gcs_extent partly = deg(0, kNaN, 10, 10);
  EXPECT_EQ(qo_gcs_extent_is_empty(&partly), 0);

  const qo_gcs_extent a = deg(-10.5, -20, 30, 40);
  qo_gcs_extent b = a;
  b.left *= 1 + 1e-16;
  b.north *= 1 + 1e-16;
  const qo_gcs_extent e2 = empty_extent();
  EXPECT_EQ(qo_gcs_extent_eq(&a, &b), 1);
  EXPECT_EQ(qo_gcs_extent_eq(&x, &e2), 1);
  EXPECT_EQ(qo_gcs_extent_eq(&x, &a), 0);
  EXPECT_EQ(qo_gcs_extent_eq(&a, &x), 0);
  EXPECT_EQ(qo_gcs_extent_eq(&a, nullptr), 0);
  EXPECT_EQ(qo_gcs_extent_eq(nullptr, nullptr), 0);
  b = a;
  b.primem = 2.33722917;
  EXPECT_EQ(qo_gcs_extent_eq(&a, &b), 0);
  b = a;
  b.right = 30.001;
  EXPECT_EQ(qo_gcs_extent_eq(&a, &b), 0);
}

TEST(ExtentInside, AcrossTheAntimeridianAndWithSwappedLatitudes) {
  const qo_gcs_extent x = deg(170, -10, -170, 10);
  EXPECT_EQ(qo_gcs_extent_inside(&x, 175, 0, d, 0), 1);
  EXPECT_EQ(qo_gcs_extent_inside(&x, -175, 0, d, 0), 1);
  EXPECT_EQ(qo_gcs_extent_inside(&x, 180, 0, d, 0), 1);
  EXPECT_EQ(qo_gcs_extent_inside(&x, -180, 0, d, 0), 1);
  EXPECT_EQ(qo_gcs_extent_inside(&x, 0, 0, d, 0), 0);
  EXPECT_EQ(qo_gcs_extent_inside(&x, 175, 11, d, 0), 0);
  // The point's own prime meridian moves it: 165 east of a meridian 10 east of Greenwich is 175.
  EXPECT_EQ(qo_gcs_extent_inside(&x, 165, 0, d, 10), 1);
  // Radians in, degrees in the extent.
  EXPECT_EQ(qo_gcs_extent_inside(&x, 3.1, 0.1, 1.0, 0), 1);

  const qo_gcs_extent swapped = deg(-10, 10, 10, -10);
  EXPECT_EQ(qo_gcs_extent_inside(&swapped, 0, 0, d, 0), 1);
  EXPECT_EQ(qo_gcs_extent_relation(&swapped, 0, 0, d, 0), 0);

  const qo_gcs_extent e = empty_extent();
  EXPECT_EQ(qo_gcs_extent_inside(&e, 0, 0, d, 0), 0);
  EXPECT_EQ(qo_gcs_extent_inside(nullptr, 0, 0, d, 0), 0);
  EXPECT_EQ(qo_gcs_extent_inside(&x, kNaN, 0, d, 0), 0);
  EXPECT_EQ(qo_gcs_extent_inside(&x, 175, kNaN, d, 0), 0);
}

TEST(ExtentRelation, InsideEdgeCornerOutside) {
  const qo_gcs_extent x = deg(-10, -10, 10, 10);
  struct Case {
    double lon, lat;
    int32_t code;
  };
  const Case cases[] = {{0, 0, 4},    {-10, 0, 1},   {10, 0, 1},   {0, 10, 1},   {0, -10, 1},
                        {10, 10, 3},  {-10, -10, 3}, {10, -10, 3}, {-10, 10, 3}, {20, 0, 0},
                        {0, 10.5, 0}, {kNaN, 0, 0},  {0, kNaN, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(qo_gcs_extent_relation(&x, c.lon, c.lat, d, 0), c.code) << c.lon << " " << c.lat;
  }
  const qo_gcs_extent e = empty_extent();
  EXPECT_EQ(qo_gcs_extent_relation(&e, 0, 0, d, 0), 0);
  EXPECT_EQ(qo_gcs_extent_relation(nullptr, 0, 0, d, 0), 0);

  // Across the antimeridian, the two ends are edges.
  const qo_gcs_extent across = deg(170, -10, -170, 10);
  EXPECT_EQ(qo_gcs_extent_relation(&across, 180, 0, d, 0), 4);
  EXPECT_EQ(qo_gcs_extent_relation(&across, 170, 0, d, 0), 1);
  EXPECT_EQ(qo_gcs_extent_relation(&across, -170, 10, d, 0), 3);
}

TEST(ExtentWorld, FullTurnAndPolesOnly) {
  const qo_gcs_extent world = deg(-180, -90, 180, 90);
  EXPECT_EQ(qo_gcs_extent_is_world(&world), 1);
  const qo_gcs_extent north89 = deg(-180, -90, 180, 89);
  EXPECT_EQ(qo_gcs_extent_is_world(&north89), 0);
  const qo_gcs_extent narrow = deg(-179, -90, 180, 90);
  EXPECT_EQ(qo_gcs_extent_is_world(&narrow), 0);
  // The same world in grads on a prime meridian that moves its ends off the antimeridian.
  const qo_gcs_extent grads = {-200, -100, 200, 100, 0, kGrad};
  EXPECT_EQ(qo_gcs_extent_is_world(&grads), 1);
  const qo_gcs_extent shifted = deg(-180, -90, 180, 90, 10);
  EXPECT_EQ(qo_gcs_extent_is_world(&shifted), 0);
  const qo_gcs_extent e = empty_extent();
  EXPECT_EQ(qo_gcs_extent_is_world(&e), 0);
  EXPECT_EQ(qo_gcs_extent_is_world(nullptr), 0);
}

// Reference values on WGS 84 (a = 6378137 m, 1/f = 298.257223563): the surface area of the
// ellipsoid 510065621724088.5 m2; meridian arcs from the equator 2212366.254 m (20 degrees),
// 3320113.398 m (30 degrees), 10001965.729 m (the quadrant).
TEST(ExtentArea, Wgs84ReferenceValues) {
  const qo_gcs_extent world = deg(-180, -90, 180, 90);
  EXPECT_NEAR(qo_gcs_extent_area_wgs1984(&world), 510065621724088.5, 1.0);
  // The prime meridian plays no part; right a full turn east of left is the whole band.
  const qo_gcs_extent band = deg(10, -90, 10 + 360, 90, 45);
  EXPECT_NEAR(qo_gcs_extent_area_wgs1984(&band), 510065621724088.5, 1.0);
  // Ten degrees each side of the equator and twenty degrees wide.
  const qo_gcs_extent box = deg(-10, -10, 10, 10);
  EXPECT_NEAR(qo_gcs_extent_area_wgs1984(&box), 4899329175911.09, 1.0);
  // Across the antimeridian the span is taken eastward.
  const qo_gcs_extent across = deg(170, -10, -170, 10);
  EXPECT_NEAR(qo_gcs_extent_area_wgs1984(&across), 4899329175911.09, 1.0);
  EXPECT_NEAR(qo_gcs_extent_area(&box, 6378137, 0.006694379990141317), 4899329175911.09, 1.0);
  // A sphere: 4 pi r^2 for the world.
  EXPECT_NEAR(qo_gcs_extent_area(&world, 1000, 0), 4 * M_PI * 1e6, 1e-6);

  const qo_gcs_extent flat = deg(10, 20, 10, 30);
  EXPECT_EQ(qo_gcs_extent_area_wgs1984(&flat), 0.0);
  const qo_gcs_extent e = empty_extent();
  EXPECT_EQ(qo_gcs_extent_area_wgs1984(&e), 0.0);
  EXPECT_EQ(qo_gcs_extent_area_wgs1984(nullptr), 0.0);
}

TEST(ExtentMeasure, DegenerateExtentsMeasureTheirLength) {
  const qo_gcs_extent meridian = deg(10, 20, 10, 30);
  EXPECT_NEAR(qo_gcs_extent_measure_wgs1984(&meridian), 3320113.398 - 2212366.254, 1e-3);
  const qo_gcs_extent quadrant = deg(10, 0, 10, 90);
  EXPECT_NEAR(qo_gcs_extent_measure_wgs1984(&quadrant), 10001965.729, 1e-3);
  const qo_gcs_extent southward = deg(10, 30, 10, 20);
  EXPECT_NEAR(qo_gcs_extent_measure_wgs1984(&southward), -(3320113.398 - 2212366.254), 1e-3);
  // Twenty degrees of the parallel at 20 degrees north: N(phi) cos(phi) dlambda with the prime
  // vertical radius N = a / sqrt(1 - e2 sin^2 phi).
  const qo_gcs_extent parallel = deg(10, 20, 30, 20);
  EXPECT_NEAR(qo_gcs_extent_measure_wgs1984(&parallel), 2092941.726197, 1e-5);
  const qo_gcs_extent point = deg(10, 20, 10, 20);
  EXPECT_EQ(qo_gcs_extent_measure_wgs1984(&point), 0.0);
  const qo_gcs_extent box = deg(-10, -10, 10, 10);
  EXPECT_EQ(qo_gcs_extent_measure_wgs1984(&box), qo_gcs_extent_area_wgs1984(&box));
  const qo_gcs_extent e = empty_extent();
  EXPECT_EQ(qo_gcs_extent_measure_wgs1984(&e), 0.0);
  EXPECT_EQ(qo_gcs_extent_measure(nullptr, 1, 0), 0.0);
}

class ExtentOverlap : public ::testing::Test {
 protected:
  qo_gcs_extent out[2];
  void SetUp() override { out[0] = out[1] = deg(1, 1, 1, 1); }
  bool slot_empty(int k) const { return qo_gcs_extent_is_empty(&out[k]); }
};

TEST_F(ExtentOverlap, WithinWritesTheFirstExtent) {
  const qo_gcs_extent a = deg(-10, -10, 10, 10), b = deg(-20, -20, 20, 20);
  EXPECT_EQ(qo_gcs_extent_containment(&a, &b, out), 4);
  expect_extent(out[0], -10, -10, 10, 10);
  EXPECT_TRUE(slot_empty(1));
  // The other way round, the larger extent overlaps the smaller in one piece.
  EXPECT_EQ(qo_gcs_extent_containment(&b, &a, out), 3);
  expect_extent(out[0], -10, -10, 10, 10);
  EXPECT_TRUE(slot_empty(1));
  EXPECT_EQ(qo_gcs_extent_intersect(&a, &b, out), 4);
  expect_extent(out[0], -10, -10, 10, 10);
}

TEST_F(ExtentOverlap, PiecesAcrossTheAntimeridianMerge) {
  const qo_gcs_extent a = deg(170, -10, -170, 10), world = deg(-180, -90, 180, 90);
  EXPECT_EQ(qo_gcs_extent_containment(&a, &world, out), 4);
  expect_extent(out[0], 170, -10, -170, 10);
  EXPECT_TRUE(slot_empty(1));
  EXPECT_EQ(qo_gcs_extent_intersect(&a, &world, out), 4);
  expect_extent(out[0], 170, -10, -170, 10);

  // The world seen from the crossing extent: one merged piece, not within.
  EXPECT_EQ(qo_gcs_extent_containment(&world, &a, out), 3);
  expect_extent(out[0], 170, -10, -170, 10);
  EXPECT_TRUE(slot_empty(1));
}

TEST_F(ExtentOverlap, TwoSeparatePieces) {
  const qo_gcs_extent a = deg(-175, -10, 175, 10), b = deg(170, -5, -170, 5);
  EXPECT_EQ(qo_gcs_extent_containment(&a, &b, out), 2);
  expect_extent(out[0], -175, -5, -170, 5);
  expect_extent(out[1], 170, -5, 175, 5);
  EXPECT_EQ(qo_gcs_extent_intersect(&a, &b, out), 2);
  expect_extent(out[0], -175, -5, -170, 5);
  expect_extent(out[1], 170, -5, 175, 5);
}

TEST_F(ExtentOverlap, ApartAndTouching) {
  const qo_gcs_extent a = deg(-10, -10, 10, 10);
  const qo_gcs_extent far = deg(100, -10, 120, 10);
  EXPECT_EQ(qo_gcs_extent_containment(&a, &far, out), 0);
  EXPECT_TRUE(slot_empty(0));
  EXPECT_EQ(qo_gcs_extent_intersect(&a, &far, out), 0);

  const qo_gcs_extent east = deg(10, -10, 20, 10);
  EXPECT_EQ(qo_gcs_extent_containment(&a, &east, out), 0);
  EXPECT_TRUE(slot_empty(0));
  EXPECT_EQ(qo_gcs_extent_intersect(&a, &east, out), 3);
  expect_extent(out[0], 10, -10, 10, 10);
  EXPECT_TRUE(slot_empty(1));

  const qo_gcs_extent north = deg(-10, 10, 10, 20);
  EXPECT_EQ(qo_gcs_extent_containment(&a, &north, out), 0);
  EXPECT_EQ(qo_gcs_extent_intersect(&a, &north, out), 3);
  expect_extent(out[0], -10, 10, 10, 10);
}

TEST_F(ExtentOverlap, DegenerateExtents) {
  const qo_gcs_extent area = deg(-10, -10, 10, 10);
  const qo_gcs_extent point = deg(5, 5, 5, 5);
  EXPECT_EQ(qo_gcs_extent_containment(&area, &point, out), 0);
  EXPECT_EQ(qo_gcs_extent_containment(&point, &area, out), 4);
  expect_extent(out[0], 5, 5, 5, 5);
  // A point on the edge is still inside.
  const qo_gcs_extent corner = deg(10, 10, 10, 10);
  EXPECT_EQ(qo_gcs_extent_containment(&corner, &area, out), 4);
  const qo_gcs_extent outside = deg(11, 5, 11, 5);
  EXPECT_EQ(qo_gcs_extent_containment(&outside, &area, out), 0);

  // A parallel segment never meets a meridian segment or a point, but meets an area.
  const qo_gcs_extent parallel = deg(-5, 0, 5, 0);
  const qo_gcs_extent meridian = deg(0, -5, 0, 5);
  EXPECT_EQ(qo_gcs_extent_containment(&parallel, &meridian, out), 0);
  EXPECT_EQ(qo_gcs_extent_containment(&meridian, &parallel, out), 0);
  EXPECT_EQ(qo_gcs_extent_containment(&parallel, &point, out), 0);
  EXPECT_EQ(qo_gcs_extent_containment(&parallel, &area, out), 4);
  expect_extent(out[0], -5, 0, 5, 0);
  EXPECT_EQ(qo_gcs_extent_containment(&meridian, &area, out), 4);
  expect_extent(out[0], 0, -5, 0, 5);
  // A parallel segment running out of the area: one piece, clipped.
  const qo_gcs_extent long_parallel = deg(0, 0, 20, 0);
  EXPECT_EQ(qo_gcs_extent_containment(&long_parallel, &area, out), 3);
  expect_extent(out[0], 0, 0, 10, 0);
}

TEST_F(ExtentOverlap, DegenerateOfNoShapeNeedsItsLongitudesToMeet) {
  // A band so thin at the pole that its area vanishes, yet neither flat nor thin in longitude.
  const qo_gcs_extent sliver = deg(10, 89.99999999, 20, 90);
  ASSERT_EQ(qo_gcs_extent_area(&sliver, 1000000, 0), 0.0);
  const qo_gcs_extent world = deg(-180, -90, 180, 90);
  EXPECT_EQ(qo_gcs_extent_containment(&sliver, &world, out), 4);
  expect_extent(out[0], 10, 89.99999999, 20, 90);
  const qo_gcs_extent elsewhere = deg(100, 80, 120, 90);
  EXPECT_EQ(qo_gcs_extent_containment(&sliver, &elsewhere, out), 0);
  EXPECT_TRUE(slot_empty(0));
  const qo_gcs_extent south_of_it = deg(0, -10, 30, 10);
  EXPECT_EQ(qo_gcs_extent_containment(&sliver, &south_of_it, out), 0);
}

TEST_F(ExtentOverlap, NullOrEmptyLeavesBothEntriesEmpty) {
  const qo_gcs_extent a = deg(-10, -10, 10, 10), e = empty_extent();
  for (int32_t (*f)(const qo_gcs_extent *, const qo_gcs_extent *, qo_gcs_extent *) :
       {qo_gcs_extent_containment, qo_gcs_extent_intersect}) {
    SetUp();
    EXPECT_EQ(f(&a, &e, out), 1);
    EXPECT_TRUE(slot_empty(0));
    EXPECT_TRUE(slot_empty(1));
    SetUp();
    EXPECT_EQ(f(&e, &a, out), 1);
    EXPECT_TRUE(slot_empty(0) && slot_empty(1));
    EXPECT_EQ(f(nullptr, &a, out), 1);
    EXPECT_EQ(f(&a, nullptr, nullptr), 1);
    // Without a result array the code alone is given.
    const qo_gcs_extent b = deg(-20, -20, 20, 20);
    EXPECT_EQ(f(&a, &b, nullptr), 4);
  }
}

TEST_F(ExtentOverlap, PiecesAreWrittenInTheFrameOfTheFirstExtent) {
  // Grads on a prime meridian 2.33722917 degrees east of Greenwich.
  const double pm = 2.33722917;
  const qo_gcs_extent a = {0, 0, 10, 10, pm, kGrad};
  const qo_gcs_extent world = deg(-180, -90, 180, 90);
  EXPECT_EQ(qo_gcs_extent_containment(&a, &world, out), 4);
  expect_extent(out[0], 0, 0, 10, 10, pm, kGrad);

  // Clipped by a Greenwich extent ending at 5 degrees east: the piece ends at
  // (5 - 2.33722917) / 0.9 grads from the system's own meridian.
  const qo_gcs_extent clip = deg(-10, -10, 5, 5);
  EXPECT_EQ(qo_gcs_extent_containment(&a, &clip, out), 3);
  expect_extent(out[0], 0, 0, (5 - pm) / 0.9, 5 / 0.9, pm, kGrad);
  EXPECT_EQ(qo_gcs_extent_intersect(&a, &clip, out), 3);
  expect_extent(out[0], 0, 0, (5 - pm) / 0.9, 5 / 0.9, pm, kGrad);
}

TEST_F(ExtentOverlap, WiderThanATurnIsTheWholeCircleForContainment) {
  const qo_gcs_extent a = deg(-30, -10, 30, 10);
  const qo_gcs_extent wide = deg(-200, -20, 200, 20);
  EXPECT_EQ(qo_gcs_extent_containment(&a, &wide, out), 4);
  expect_extent(out[0], -30, -10, 30, 10);
}

}  // namespace

}  // namespace extent_test
