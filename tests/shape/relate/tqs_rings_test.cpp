/* Ring ordering, splitting at repeated vertices and orientation. */
#include "shape/relate/tqs_rings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_geom.h"
#include "shape_fixture.h"

namespace tqs_rings_test {

namespace {

using namespace shape_fixture;  // Pt, kSep, TestShape, Square, Reversed, Join

TEST(RingsVerrot, SingleClockwiseRingTurnsWithZAndM) {
  TestShape s(TQ_ENTITY_AREA, Reversed(Square(0, 0, 10)), {1, 2, 3, 4, 1}, {10, 20, 30, 40, 10});
  ASSERT_EQ(TqsVerrot(s.get()), 0);
  EXPECT_EQ(s.Points(), Square(0, 0, 10));
  EXPECT_EQ(s.Z(), (std::vector<int64_t>{1, 4, 3, 2, 1}));
  EXPECT_EQ(s.M(), (std::vector<int64_t>{10, 40, 30, 20, 10}));
  EXPECT_EQ(s->area, 100.0);
}

TEST(RingsVerrot, Failures) {
  TestShape flat(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {5, 0}, {0, 0}});
  EXPECT_EQ(TqsVerrot(flat.get()), TQS_ERR_ZERO_AREA_RING);
  TestShape open(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const auto before = open.Points();
  EXPECT_EQ(TqsVerrot(open.get()), TQS_ERR_RING_NOT_CLOSED);
  EXPECT_EQ(open.Points(), before);
  // Figure eight: two lobes meeting at (10,10); neither spans the part's envelope.
  TestShape eight(
      TQ_ENTITY_AREA,
      {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}, {0, 0}});
  EXPECT_EQ(TqsVerrot(eight.get()), TQS_ERR_HOLE_OUTSIDE);
}

TEST(RingsVerrot, HoleGivenCounterClockwiseIsReversed) {
  TestShape s(TQ_ENTITY_AREA, Join({Square(0, 0, 10), Square(2, 2, 2)}, false));
  ASSERT_EQ(TqsVerrot(s.get()), 0);
  EXPECT_EQ(s.Points(), Join({Square(0, 0, 10), Reversed(Square(2, 2, 2))}, false));
  EXPECT_EQ(s->area, 96.0);
}

TEST(RingsVerrot, InwardNotchBecomesHoleOfSamePart) {
  // A counter-clockwise square that leaves its corner (10,0)... the notch is a loop through
  // the vertex (10,5) on the right edge, going inwards and back.
  TestShape s(TQ_ENTITY_AREA,
              {{0, 0}, {10, 0}, {10, 5}, {6, 4}, {6, 6}, {10, 5}, {10, 10}, {0, 10}, {0, 0}});
  ASSERT_EQ(TqsVerrot(s.get()), 0);
  EXPECT_EQ(s->entity, TQ_ENTITY_AREA);
  const auto pts = s.Points();
  ASSERT_EQ(pts.size(), 10u);
  const std::vector<Pt> outer(pts.begin(), pts.begin() + 6);
  EXPECT_EQ(outer, (std::vector<Pt>{{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}));
  EXPECT_LT(TqsShellArea(&s->points[6], &s->points[9]), 0.0);  // the loop, clockwise
  EXPECT_EQ(s->area, 100.0 - 4.0);
}

TEST(RingsVerrot, MultipartPartsOrientedSeparately) {
  TestShape s(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
              Join({Reversed(Square(0, 0, 10)), Square(20, 0, 5)}, true));
  ASSERT_EQ(TqsVerrot(s.get()), 0);
  EXPECT_EQ(s.Points(), Join({Square(0, 0, 10), Square(20, 0, 5)}, true));
  EXPECT_EQ(s->area, 125.0);
}

// Many parts of one ring each are turned where they lie; a part that must be split, or a
// failure, comes after parts already turned. The points, z, measures and the separators' cleared
// z and measure come out the same either way, and a failure leaves the shape as it was.
TEST(RingsVerrot, ManySingleRingPartsThenOneToSplit) {
  struct Built {
    std::vector<Pt> pts, want;
    std::vector<int64_t> z, m, want_z, want_m;
    double area = 0;
  };
  auto build = [](int parts, const std::vector<Pt> &last_part, const std::vector<Pt> &last_want) {
    Built b;
    for (int k = 0; k < parts; ++k) {
      if (k > 0) {
        b.pts.push_back(kSep);
        b.want.push_back(kSep);
        b.z.push_back(7);  // anything: separators come out with z 0 and no measure
        b.m.push_back(8);
        b.want_z.push_back(0);
        b.want_m.push_back(-1);
      }
      const std::vector<Pt> sq = Square(20 * k, 0, 10 + k % 3);
      const bool clockwise = k % 3 != 1;
      const std::vector<Pt> ring = clockwise ? Reversed(sq) : sq;
      std::vector<int64_t> z, m;
      for (int i = 0; i < 5; ++i) {
        z.push_back(100 * k + i % 4);
        m.push_back(1000 * k + i % 4);
      }
      b.pts.insert(b.pts.end(), ring.begin(), ring.end());
      b.want.insert(b.want.end(), sq.begin(), sq.end());
      b.z.insert(b.z.end(), z.begin(), z.end());
      b.m.insert(b.m.end(), m.begin(), m.end());
      if (clockwise) {
        std::reverse(z.begin(), z.end());
        std::reverse(m.begin(), m.end());
      }
      b.want_z.insert(b.want_z.end(), z.begin(), z.end());
      b.want_m.insert(b.want_m.end(), m.begin(), m.end());
      b.area += double(10 + k % 3) * (10 + k % 3);
    }
    if (!last_part.empty()) {
      b.pts.push_back(kSep);
      b.want.push_back(kSep);
      b.z.push_back(7);
      b.m.push_back(8);
      b.want_z.push_back(0);
      b.want_m.push_back(-1);
      b.pts.insert(b.pts.end(), last_part.begin(), last_part.end());
      b.want.insert(b.want.end(), last_want.begin(), last_want.end());
      b.z.insert(b.z.end(), last_part.size(), 5);
      b.m.insert(b.m.end(), last_part.size(), 6);
      b.want_z.insert(b.want_z.end(), last_want.size(), 5);
      b.want_m.insert(b.want_m.end(), last_want.size(), 6);
    }
    return b;
  };
  constexpr int kParts = 40;
  const int16_t multi = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
  {
    const Built b = build(kParts, {}, {});
    TestShape s(multi, b.pts, b.z, b.m);
    ASSERT_EQ(TqsVerrot(s.get()), 0);
    EXPECT_EQ(s.Points(), b.want);
    EXPECT_EQ(s.Z(), b.want_z);
    EXPECT_EQ(s.M(), b.want_m);
    EXPECT_EQ(s->area, b.area);
    EXPECT_EQ(s->entity, multi);
  }
  {
    // A last part with a clockwise hole given in one ring through the repeated vertex (1000,0).
    const std::vector<Pt> shell = Square(1000, 0, 10), hole = Reversed(Square(1002, 2, 2));
    const Built b = build(kParts, Join({shell, hole}, false), Join({shell, hole}, false));
    TestShape s(multi, b.pts, b.z, b.m);
    ASSERT_EQ(TqsVerrot(s.get()), 0);
    EXPECT_EQ(s.Points(), b.want);
    EXPECT_EQ(s.Z(), b.want_z);
    EXPECT_EQ(s.M(), b.want_m);
    EXPECT_EQ(s->area, b.area + 100 - 4);
  }
  for (const std::vector<Pt> &bad :
       {std::vector<Pt>{{1000, 0}, {1010, 0}, {1005, 0}, {1000, 0}},  // no area
        std::vector<Pt>{{1000, 0}, {1010, 0}, {1010, 10}, {1000, 10}}}) {  // not closed
    const Built b = build(kParts, bad, bad);
    TestShape s(multi, b.pts, b.z, b.m);
    EXPECT_NE(TqsVerrot(s.get()), 0);
    EXPECT_EQ(s.Points(), b.pts);
    EXPECT_EQ(s.Z(), b.z);
    EXPECT_EQ(s.M(), b.m);
  }
}

TEST(RingsParsePolys, SplitsWithoutTurning) {
  TestShape s(TQ_ENTITY_AREA,
              {{0, 0}, {10, 0}, {10, 5}, {6, 4}, {6, 6}, {10, 5}, {10, 10}, {0, 10}, {0, 0}});
  ASSERT_EQ(TqsParsePolys(s.get()), 0);
  EXPECT_EQ(
      s.Points(),
      (std::vector<Pt>{
          {0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 5}, {6, 4}, {6, 6}, {10, 5}}));
  EXPECT_EQ(s->area, 0.0);
  TestShape simple(TQ_ENTITY_AREA, Reversed(Square(0, 0, 10)));
  ASSERT_EQ(TqsParsePolys(simple.get()), 0);
  EXPECT_EQ(simple.Points(), Reversed(Square(0, 0, 10)));
}

TEST(RingsOrderShells, NestsAndWritesParts) {
  // A (large) and B disjoint, C inside B; D has only three points and is dropped.
  const auto a = Square(0, 0, 100), b = Square(200, 0, 50), c = Square(210, 10, 10);
  const std::vector<Pt> d = {{500, 500}, {501, 501}, {500, 500}};
  TestShape s(TQ_ENTITY_AREA, Join({b, c, d, a}, false));
  ASSERT_EQ(TqsOrderShells(s.get()), 0);
  std::vector<Pt> expected = a;
  expected.push_back(kSep);
  expected.insert(expected.end(), b.begin(), b.end());
  expected.push_back({-1, -1});
  expected.insert(expected.end(), c.begin(), c.end());
  EXPECT_EQ(s.Points(), expected);
  EXPECT_EQ(s->entity, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
  EXPECT_EQ(s->envelope.maxx, 250);
  // Removing the deleted-point marker and orienting makes it a valid area.
  ASSERT_EQ(TqsNvelop(s.get()), 0);
  ASSERT_EQ(TqsVerrot(s.get()), 0);
  EXPECT_EQ(s->area, 10000.0 + 2500.0 - 100.0);
}

TEST(RingsOrderShells, IslandInHoleAndErrors) {
  TestShape s(TQ_ENTITY_AREA,
              Join({Square(10, 10, 10), Square(0, 0, 100), Square(5, 5, 30)}, false));
  ASSERT_EQ(TqsOrderShells(s.get()), 0);
  // Outer 100, its hole 30, then the island 10 as a part of its own.
  EXPECT_EQ(s->entity, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
  EXPECT_EQ(s->points[5].x, -1);
  EXPECT_EQ(s->points[5].y, -1);
  EXPECT_EQ(s->points[11].x, -1);
  EXPECT_EQ(s->points[11].y, 0);

  TestShape neg(TQ_ENTITY_AREA, {{0, 0}, {-1, 5}, {5, 5}, {0, 0}});
  EXPECT_EQ(TqsOrderShells(neg.get()), TQS_ERR_NEGATIVE_COORD);
  TestShape early(TQ_ENTITY_AREA, {{0, 0}, {0, 0}, {5, 5}, {0, 0}});
  EXPECT_EQ(TqsOrderShells(early.get()), TQS_ERR_RING_NOT_CLOSED);
  TestShape open(TQ_ENTITY_AREA, {{0, 0}, {1, 0}, {5, 5}});
  EXPECT_EQ(TqsOrderShells(open.get()), TQS_ERR_RING_NOT_CLOSED);
  EXPECT_EQ(TqsOrderShells(nullptr), TQ_ERR_NULL_POINTER);
}

// Which ring holds which is decided exactly, also for rings whose first edge ends on their
// container's boundary or runs close to it: the middle of such an edge, rounded to the grid, may
// fall on the container's top or right side (which count as outside) or beyond it. Each case
// gives the rings in input order and the parts expected, as rings in output order: a part's
// outer ring first, then its holes, largest first; parts largest first.
TEST(RingsOrderShells, ContainmentIsExact) {
  struct Case {
    const char *name;
    std::vector<std::vector<Pt>> rings;
    std::vector<std::vector<int>> parts;  // indices into rings
  };
  const std::vector<Pt> top_vertex = {{0, 0}, {10, 0}, {10, 10}, {2, 10}, {0, 10}, {0, 0}};
  const std::vector<Pt> right_vertex = {{0, 0}, {10, 0}, {10, 3}, {10, 10}, {0, 10}, {0, 0}};
  const std::vector<Pt> hole_with_top_vertex = {{2, 2},  {18, 2}, {18, 18},
                                                {5, 18}, {2, 18}, {2, 2}};
  const std::vector<Case> cases = {
      {"thin hole touching the shell's top at a vertex",
       {{{2, 10}, {5, 9}, {8, 9}, {2, 10}}, top_vertex},
       {{1, 0}}},
      {"the same hole written the other way round",
       {{{2, 10}, {8, 9}, {5, 9}, {2, 10}}, top_vertex},
       {{1, 0}}},
      {"thin hole touching the shell's right side at a vertex",
       {right_vertex, {{10, 3}, {9, 5}, {9, 6}, {10, 3}}},
       {{0, 1}}},
      {"thin hole with a repeated point",
       {{{10, 3}, {9, 5}, {9, 5}, {9, 6}, {10, 3}}, right_vertex},
       {{1, 0}}},
      {"island in a hole, touching the hole's top at a vertex",
       {Square(0, 0, 20), hole_with_top_vertex, {{5, 18}, {8, 17}, {11, 17}, {5, 18}}},
       {{0, 1}, {2}}},
      {"holes touching each other and the shell at vertices",
       {Square(0, 0, 10), {{0, 0}, {2, 4}, {4, 2}, {0, 0}}, {{4, 2}, {6, 6}, {8, 2}, {4, 2}}},
       {{0, 2, 1}}},
      {"hole whose first edge runs along the shell's top",
       {{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {2, 10}, {0, 10}, {0, 0}},
        {{2, 10}, {6, 10}, {4, 8}, {2, 10}}},
       {{0, 1}}},
      {"thin triangles side by side in a square, one a hole of the other's shell",
       {Square(0, 0, 8), {{0, 8}, {7, 7}, {1, 6}, {0, 8}}, Square(20, 0, 4)},
       {{0, 1}, {2}}},
  };
  // Each case as given, and moved far out on the grid, where the turns need more than 64 bits.
  for (const int64_t offset : {int64_t{0}, int64_t{1} << 52}) {
    for (const Case &c : cases) {
      std::vector<std::vector<Pt>> rings = c.rings;
      for (auto &r : rings)
        for (auto &p : r) p = {p.first + offset, p.second + offset};
      std::vector<Pt> in;
      for (const auto &r : rings) in.insert(in.end(), r.begin(), r.end());
      std::vector<Pt> expected;
      for (const auto &part : c.parts) {
        if (!expected.empty()) expected.push_back(kSep);
        for (size_t k = 0; k < part.size(); ++k) {
          if (k > 0) expected.push_back({-1, -1});
          const auto &r = rings[static_cast<size_t>(part[k])];
          expected.insert(expected.end(), r.begin(), r.end());
        }
      }
      TestShape s(TQ_ENTITY_AREA, in);
      ASSERT_EQ(TqsOrderShells(s.get()), 0) << c.name << " offset " << offset;
      EXPECT_EQ(s.Points(), expected) << c.name << " offset " << offset;
      EXPECT_EQ(s->entity,
                c.parts.size() > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA)
          << c.name;
    }
  }
}

// The polygon builder orders the rings of a part that does not verify as given: a thin hole
// given before its shell, and a shell, its hole and an island in that hole given as one part.
TEST(RingsOrderShells, PolygonBuilderPlacesThinRings) {
  TqCoordRef *ref = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&ref), 0);
  ASSERT_EQ(TqCoordRefSetXY(ref, 0, 0, 1), 0);
  struct Case {
    const char *name;
    std::vector<TqSimplePoint> points;  // one part
    double area;
    int16_t entity;
  };
  const std::vector<Case> cases = {
      {"thin hole before its shell",
       {{2, 10}, {5, 9}, {8, 9}, {2, 10},
        {0, 0}, {10, 0}, {10, 10}, {2, 10}, {0, 10}, {0, 0}},
       100 - 1.5, TQ_ENTITY_AREA},
      {"shell, hole and an island touching the hole's top",
       {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0},
        {2, 2}, {18, 2}, {18, 18}, {5, 18}, {2, 18}, {2, 2},
        {5, 18}, {8, 17}, {11, 17}, {5, 18}},
       400 - 256 + 1.5, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART},
  };
  for (const Case &c : cases) {
    TqShape *s = nullptr;
    ASSERT_EQ(TqShapeCreate(ref, &s), 0);
    EXPECT_EQ(TqShapeGeneratePolygon(static_cast<int32_t>(c.points.size()), 1, nullptr,
                                     c.points.data(), nullptr, nullptr, s),
              0)
        << c.name;
    EXPECT_EQ(s->entity, c.entity) << c.name;
    EXPECT_EQ(TqsShapeArea(s), c.area) << c.name;
    TqShapeFree(s);
  }
  TqCoordRefFree(ref);
}

}  // namespace

}  // namespace tqs_rings_test
