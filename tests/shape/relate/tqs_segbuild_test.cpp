/* Shapes built from loose segments: rings with holes, separate shells, open paths as simple
 * lines, and input that closes nothing or is of the wrong kind. */
#include "shape/relate/tqs_segbuild.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/tq_chain.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_geom.h"
#include "tqs_shape_maker.h"

namespace tqs_segbuild_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using P = TqSimpleIntPoint;

// A multiline of two-point parts, one per segment.
ShapePtr Segments(const std::vector<std::pair<P, P>> &segs, const std::vector<int64_t> &z = {}) {
  std::vector<P> pts;
  for (const auto &s : segs) {
    if (!pts.empty()) pts.push_back(kSep);
    pts.push_back(s.first);
    pts.push_back(s.second);
  }
  std::vector<int64_t> zs;
  if (!z.empty())
    for (size_t i = 0; i < pts.size(); ++i) zs.push_back(pts[i].x == -1 ? 0 : z[0]);
  return MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART, pts, 1.0, zs);
}

// The four sides of a square, some reversed.
std::vector<std::pair<P, P>> Sides(int64_t x, int64_t y, int64_t s) {
  return {{{x, y}, {x + s, y}}, {{x + s, y + s}, {x + s, y}}, {{x + s, y + s}, {x, y + s}},
          {{x, y}, {x, y + s}}};
}

// The sides of a square walked counter-clockwise (a shell) or clockwise (a hole), in a
// shuffled order.
std::vector<std::pair<P, P>> Oriented(int64_t x, int64_t y, int64_t s, bool shell) {
  const P a{x, y}, b{x + s, y}, c{x + s, y + s}, d{x, y + s};
  if (shell) return {{c, d}, {a, b}, {d, a}, {b, c}};
  return {{b, a}, {d, c}, {a, d}, {c, b}};
}

std::vector<std::pair<P, P>> Plus(std::vector<std::pair<P, P>> a,
                                  const std::vector<std::pair<P, P>> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int Rings(const TqShape *s) {
  int32_t parts = 0, rings = 0;
  EXPECT_EQ(TqsShapeGetPartCounts(s, &parts, &rings), 0);
  return rings;
}

struct AreaCase {
  const char *name;
  std::vector<std::pair<P, P>> segs;
  int mode;
  int entity;
  int parts;
  int rings;
  double area;
};

TEST(ShapeBuild, Areas) {
  const AreaCase cases[] = {
      {"a square", Sides(0, 0, 10), TQ_CONNECT_SHELLS, TQ_ENTITY_AREA, 1, 1, 100.0},
      {"nested squares walked as given: a hole",
       Plus(Oriented(0, 0, 10, true), Oriented(3, 3, 4, false)), TQ_CONNECT_FORWARD,
       TQ_ENTITY_AREA, 1, 2, 84.0},
      {"an island in a hole is a part of its own",
       Plus(Plus(Oriented(0, 0, 10, true), Oriented(2, 2, 6, false)), Oriented(4, 4, 2, true)),
       TQ_CONNECT_FORWARD, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, 2, 3, 68.0},
      {"separate squares", Plus(Sides(0, 0, 10), Sides(20, 0, 5)), TQ_CONNECT_SHELLS,
       TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, 2, 2, 125.0},
      {"a square with a loose segment inside", Plus(Sides(0, 0, 10), {{{2, 2}, {5, 5}}}),
       TQ_CONNECT_SHELLS, TQ_ENTITY_AREA, 1, 1, 100.0},
      {"a square given twice", Plus(Sides(0, 0, 10), Sides(0, 0, 10)), TQ_CONNECT_SHELLS,
       TQ_ENTITY_AREA, 1, 1, 100.0},
  };
  for (const AreaCase &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr in = Segments(c.segs);
    ShapePtr out = tqs_test::MakeEmpty();
    ASSERT_EQ(TqShapeBuild(in.get(), c.mode, 0, 0, out.get()), 0);
    EXPECT_EQ(out->entity, c.entity);
    EXPECT_EQ(TqsShapeGetPartCount(out.get()), c.parts);
    EXPECT_EQ(Rings(out.get()), c.rings);
    EXPECT_DOUBLE_EQ(TqsShapeArea(out.get()), c.area);
  }
}

TEST(ShapeBuild, SharedSidesDropped) {
  // Two squares side by side; with shared segments dropped the outline is one rectangle.
  ShapePtr in = Segments(Plus(Sides(0, 0, 10), Sides(10, 0, 10)));
  ShapePtr out = tqs_test::MakeEmpty();
  ASSERT_EQ(TqShapeBuild(in.get(), TQ_CONNECT_SHELLS, 1, 0, out.get()), 0);
  EXPECT_EQ(TqsShapeGetPartCount(out.get()), 1);
  EXPECT_DOUBLE_EQ(TqsShapeArea(out.get()), 200.0);
}

TEST(ShapeBuild, PathsAsSimpleLines) {
  ShapePtr in = Segments({{{20, 0}, {10, 0}}, {{0, 0}, {10, 0}}, {{40, 0}, {50, 0}}});
  ShapePtr out = tqs_test::MakeEmpty();
  ASSERT_EQ(TqShapeBuild(in.get(), 1, 0, 0, out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART);
  EXPECT_EQ(TqsShapeGetPartCount(out.get()), 2);
  EXPECT_DOUBLE_EQ(TqsShapeLength(out.get()), 30.0);
  EXPECT_EQ(out->z, nullptr);
}

TEST(ShapeBuild, ZTravelsIntoTheArea) {
  ShapePtr in = Segments(Sides(0, 0, 10), {7});
  ShapePtr out = tqs_test::MakeEmpty();
  ASSERT_EQ(TqShapeBuild(in.get(), TQ_CONNECT_SHELLS, 0, 1, out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_AREA);
  ASSERT_NE(out->z, nullptr);
  EXPECT_EQ(out->z[2], 7);
  EXPECT_DOUBLE_EQ(TqsShapeArea(out.get()), 100.0);
}

TEST(ShapeBuild, Failures) {
  ShapePtr out = tqs_test::MakeEmpty();
  // Segments that close no ring.
  ShapePtr open = Segments({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}});
  EXPECT_EQ(TqShapeBuild(open.get(), TQ_CONNECT_SHELLS, 0, 0, out.get()), -2030);
  EXPECT_EQ(out->num_points, 0);
  // A simple line is not loose segments.
  ShapePtr simple = MakeShape(TQ_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 0}});
  EXPECT_EQ(TqShapeBuild(simple.get(), TQ_CONNECT_SHELLS, 0, 0, out.get()), TQ_ERR_BAD_ENTITY);
  // Degenerate input: one point, or segments of zero length at a three-way node.
  ShapePtr point_line = MakeShape(TQ_ENTITY_LINE, {{3, 3}});
  EXPECT_EQ(TqShapeBuild(point_line.get(), TQ_CONNECT_SHELLS, 0, 0, out.get()),
            TQ_ERR_INVALID_SHAPE);
  ShapePtr zero = Segments({{{3, 3}, {3, 3}}, {{3, 3}, {9, 3}}, {{3, 3}, {3, 9}}});
  EXPECT_EQ(TqShapeBuild(zero.get(), TQ_CONNECT_SHELLS, 0, 0, out.get()),
            TQ_ERR_INVALID_SHAPE);
  // Only the hole orientation is asked for: no shell.
  ShapePtr square = Segments(Sides(0, 0, 10));
  EXPECT_EQ(TqShapeBuild(square.get(), 3, 0, 0, out.get()), TQ_ERR_INVALID_SHAPE);
  EXPECT_EQ(out->num_points, 0);
  // Shells only: the inner square is a second shell overlapping the first, which verification
  // refuses.
  ShapePtr nested = Segments(Plus(Sides(0, 0, 10), Sides(3, 3, 4)));
  EXPECT_EQ(TqShapeBuild(nested.get(), TQ_CONNECT_SHELLS, 0, 0, out.get()), -2034);
  EXPECT_EQ(out->num_points, 0);
  TqShape inactive{};
  EXPECT_EQ(TqShapeBuild(&inactive, 2, 0, 0, out.get()), TQ_ERR_INACTIVE_SHAPE);
  out->flags |= TQ_FLAG_READ_ONLY;
  EXPECT_EQ(TqShapeBuild(square.get(), 2, 0, 0, out.get()), TQ_ERR_READ_ONLY);
  out->flags &= static_cast<uint16_t>(~TQ_FLAG_READ_ONLY);
}

}  // namespace

}  // namespace tqs_segbuild_test
