/* Unions of verified areas that come near each other nowhere, made from their rings without an
 * arrangement: each must give exactly what the full cutting gives (points, ring order, first
 * points, measures), and operands whose rings meet at a point must take the full cutting. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_bench_plane.h"
#include "tqs_shape_maker.h"

namespace tqs_union_apart_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;

using tqs_test::bench_plane::Grid;
using tqs_test::bench_plane::Ring;
using tqs_test::bench_plane::Verified;

// A closed ring of n points about (cx, cy), counter-clockwise or clockwise.
std::vector<TqSimpleIntPoint> Circle(double cx, double cy, double r, int n, bool ccw = true) {
  std::vector<TqSimpleIntPoint> ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * (ccw ? k : -k) / n + 0.1;
    ring.push_back({Grid(cx + r * std::cos(a)), Grid(cy + r * std::sin(a))});
  }
  ring.push_back(ring.front());
  return ring;
}

// Rings in one part, or parts (a separator before each later part).
std::vector<TqSimpleIntPoint> Join(std::initializer_list<std::vector<TqSimpleIntPoint>> rings,
                                   bool parts = false) {
  std::vector<TqSimpleIntPoint> out;
  for (const auto &r : rings) {
    if (parts && !out.empty()) out.push_back({-1, 0});
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// A triangle with a corner at p reaching 4 m towards -x.
std::vector<TqSimpleIntPoint> HoleAt(const TqSimpleIntPoint &p) {
  const int64_t d = Grid(4) - Grid(0);
  return {p, {p.x - d, p.y - d / 2}, {p.x - d, p.y + d / 2}, p};
}

struct Case {
  const char *name;
  std::vector<TqSimpleIntPoint> a, b;
  bool apart;  // made from the rings
};

TEST(UnionApart, RingsOfOperandsApartAsTheFullCutting) {
  const Case cases[] = {
      {"parts apart in one envelope",
       Join({Circle(0, 0, 20, 150), Circle(100, 100, 20, 150)}, true), Circle(100, 0, 20, 150),
       true},
      {"the second inside the first", Circle(0, 0, 40, 150), Circle(3, -2, 10, 150), true},
      {"the first inside the second", Circle(3, -2, 10, 150), Circle(0, 0, 40, 150), true},
      {"the second in a hole of the first",
       Join({Circle(0, 0, 40, 150), Circle(0, 0, 30, 150, false)}), Circle(1, 2, 10, 150), true},
      {"a hole of the first covered by the second",
       Join({Circle(0, 0, 40, 150), Circle(0, 0, 10, 150, false)}), Circle(1, 1, 20, 150), true},
      {"a part in a hole, another outside",
       Join({Circle(0, 0, 40, 150), Circle(0, 0, 30, 150, false)}),
       Join({Circle(0, 0, 10, 100), Circle(60, 60, 10, 100)}, true), true},
      {"holes of the first meeting at a point",
       Join({Circle(0, 0, 60, 200), Ring({{-20, -20}, {-20, 0}, {0, 0}, {0, -20}}),
             Ring({{0, 0}, {0, 20}, {20, 20}, {20, 0}})}),
       Circle(40, 0, 10, 150), false},
      {"a hole meeting its shell",
       Join({Circle(0, 0, 40, 150), HoleAt(Circle(0, 0, 40, 150)[0])}),
       Join({Circle(-20, 0, 8, 150), Circle(0, 25, 5, 150)}, true), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr a = Verified(c.a), b = Verified(c.b);
    ShapePtr want = MakeShape(TQ_ENTITY_NIL, {}), got = MakeShape(TQ_ENTITY_NIL, {});
    ASSERT_EQ(TqShapeUnion(a.get(), b.get(), want.get()), 0);
    const int64_t before = tq_overlay::NearCutting().apart;
    ASSERT_EQ(TqShapeUnionOfVerified(a.get(), b.get(), got.get()), 0);
    EXPECT_EQ(tq_overlay::NearCutting().apart - before, c.apart ? 1 : 0);
    ASSERT_EQ(got->num_points, want->num_points);
    EXPECT_EQ(std::memcmp(got->points, want->points,
                          sizeof(TqSimpleIntPoint) * static_cast<size_t>(got->num_points)),
              0);
    EXPECT_EQ(got->entity, want->entity);
    EXPECT_EQ(got->flags, want->flags);
    EXPECT_EQ(std::memcmp(&got->area, &want->area, sizeof got->area), 0);
    EXPECT_EQ(std::memcmp(&got->length, &want->length, sizeof got->length), 0);
    EXPECT_EQ(std::memcmp(&got->envelope, &want->envelope, sizeof got->envelope), 0);
  }
}

// A union made with the near cutting whose far runs (chains) pass the lowest points of many
// parts of the other operand in their y range: islands inside the first operand and others
// beside it, the second operand crossing the first's boundary at one place only. The windings
// of the parts come from the chains' crossings of their rays: the result must be the full
// cutting's.
TEST(UnionApart, ChainsPassingManyPartsAsTheFullCutting) {
  for (int count : {6, 30}) {
    SCOPED_TRACE(count);
    std::vector<std::vector<TqSimpleIntPoint>> parts{Circle(100, 0, 10, 40)};
    for (int k = 0; k < count; ++k) {
      const double y = -70 + 140.0 * k / count;
      parts.push_back(Circle(-40 + (k % 5) * 15, y, 2, 12));
      parts.push_back(Circle(150 + (k % 3) * 10, y + 1, 2, 12));
    }
    std::vector<TqSimpleIntPoint> b;
    for (const auto &r : parts) {
      if (!b.empty()) b.push_back({-1, 0});
      b.insert(b.end(), r.begin(), r.end());
    }
    ShapePtr first = Verified(Circle(0, 0, 100, 400)), second = Verified(b);
    ShapePtr want = MakeShape(TQ_ENTITY_NIL, {}), got = MakeShape(TQ_ENTITY_NIL, {});
    ASSERT_EQ(TqShapeUnion(first.get(), second.get(), want.get()), 0);
    const int64_t before = tq_overlay::NearCutting().chained;
    ASSERT_EQ(TqShapeUnionOfVerified(first.get(), second.get(), got.get()), 0);
    EXPECT_EQ(tq_overlay::NearCutting().chained - before, 1);
    ASSERT_EQ(got->num_points, want->num_points);
    EXPECT_EQ(std::memcmp(got->points, want->points,
                          sizeof(TqSimpleIntPoint) * static_cast<size_t>(got->num_points)),
              0);
    EXPECT_EQ(std::memcmp(&got->area, &want->area, sizeof got->area), 0);
  }
}

}  // namespace

}  // namespace tqs_union_apart_test
