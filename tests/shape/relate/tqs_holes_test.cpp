// Areas with holes: an area part stores its shell and then its holes with no separator, and no
// walk over its points may join the shell's closing vertex to the first vertex of a hole. The
// search test's matrix, the predicates, the overlay of points and the measures are checked on
// polygons and multipolygons with holes, whichever vertex each ring starts at and whichever way
// it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_label.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_search.h"
#include "tests/shape/relate/relation_matrix.h"
#include "tests/shape/relate/shape_fixture.h"

namespace tqs_holes_test {

namespace {

using relation_matrix::MatrixOf;
using relation_matrix::Transposed;
using shape_fixture::kSep;
using shape_fixture::Pt;
using shape_fixture::TestShape;
using Ring = std::vector<Pt>;
using Rings = std::vector<Ring>;   // shell, then holes
using Parts = std::vector<Rings>;  // the parts of an area

constexpr int P = TQ_ENTITY_POINT, L = TQ_ENTITY_LINE, A = TQ_ENTITY_AREA;
constexpr int MA = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;

// Coordinates in tenths, moved into the grid's positive quadrant.
constexpr int64_t kScale = 10, kShift = 100;
Pt At(double x, double y) {
  return {static_cast<int64_t>(x * kScale) + kShift, static_cast<int64_t>(y * kScale) + kShift};
}
Ring R(std::initializer_list<std::pair<double, double>> xy) {
  Ring r;
  for (const auto &p : xy) r.push_back(At(p.first, p.second));
  return r;
}

// A closed ring started at its k-th vertex, reversed when asked.
Ring Turn(const Ring &r, size_t k, bool reverse) {
  Ring open(r.begin(), r.end() - 1);
  if (reverse) open = Ring(open.rbegin(), open.rend());
  Ring out;
  for (size_t i = 0; i < open.size(); ++i) out.push_back(open[(i + k) % open.size()]);
  out.push_back(out.front());
  return out;
}

std::vector<Pt> Flatten(const Parts &parts) {
  std::vector<Pt> v;
  for (const Rings &part : parts) {
    if (!v.empty()) v.push_back(kSep);
    for (const Ring &r : part) v.insert(v.end(), r.begin(), r.end());
  }
  return v;
}

// Every ring of every part started at vertex k (modulo its size) and reversed when asked; the
// orientation of the written rings is left as it comes, as a caller may hand it.
Parts Rewrite(const Parts &parts, size_t k, bool reverse) {
  Parts out = parts;
  for (Rings &part : out)
    for (size_t i = 0; i < part.size(); ++i) part[i] = Turn(part[i], k + i, reverse);
  return out;
}

const Ring kFrame = R({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
const Ring kHole = R({{4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}});
// The first form: the shell starts at (10 0), the hole at (4 6).
const Ring kFrameAt10 = R({{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}});
const Ring kHoleAt46 = R({{4, 6}, {6, 6}, {6, 4}, {4, 4}, {4, 6}});

struct Case {
  const char *name;
  int kind;  // of the other shape
  std::vector<Pt> other;
  Parts area;          // the area with holes, first argument of the matrix
  const char *matrix;  // area against other, standard order
};

const std::vector<Case> &Cases() {
  static const std::vector<Case> cases = {
      {"point in the hole, shell from (10 0)",
       P,
       {At(4.5, 4.5)},
       {{kFrameAt10, kHoleAt46}},
       "FF2FF10F2"},
      {"point in the hole", P, {At(4.5, 4.5)}, {{kFrame, kHole}}, "FF2FF10F2"},
      {"point beside the closing vertex", P, {At(3, 3.5)}, {{kFrame, kHole}}, "0F2FF1FF2"},
      {"point where the joining segment would run", P, {At(2, 2)}, {{kFrame, kHole}}, "0F2FF1FF2"},
      {"point on the hole's edge", P, {At(4, 5)}, {{kFrame, kHole}}, "FF20F1FF2"},
      {"short line in the interior",
       L,
       {At(2.6, 3.1), At(3.0, 3.4)},
       {{kFrame, kHole}},
       "102FF1FF2"},
      {"line on the joining diagonal", L, {At(1, 1), At(2, 2)}, {{kFrame, kHole}}, "102FF1FF2"},
      {"line from the shell's corner to the hole's",
       L,
       {At(0, 0), At(4, 4)},
       {{kFrame, kHole}},
       "1F2F01FF2"},
      {"line across the hole", L, {At(2, 5), At(8, 5)}, {{kFrame, kHole}}, "1020F11F2"},
      {"line inside the hole", L, {At(4.5, 5), At(5.5, 5)}, {{kFrame, kHole}}, "FF2FF1102"},
      {"polygon in the hole sharing two edges",
       A,
       R({{4, 4}, {5, 4}, {5, 5}, {4, 5}, {4, 4}}),
       {{kFrame, kHole}},
       "FF2F11212"},
      {"polygon filling the hole", A, Turn(kHole, 2, true), {{kFrame, kHole}}, "FF2F112F2"},
      {"polygon across the hole",
       A,
       R({{3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}}),
       {{kFrame, kHole}},
       "2121F12F2"},
      {"point in the second part's hole",
       P,
       {At(24.5, 4.5)},
       {{kFrame, kHole},
        {R({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}),
         R({{24, 4}, {24, 6}, {26, 6}, {26, 4}, {24, 4}})}},
       "FF2FF10F2"},
      {"line on the second part's joining diagonal",
       L,
       {At(21, 1), At(22, 2)},
       {{kFrame, kHole},
        {R({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}),
         R({{24, 4}, {24, 6}, {26, 6}, {26, 4}, {24, 4}})}},
       "102FF1FF2"},
      {"polygon between the parts",
       A,
       R({{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}}),
       {{kFrame, kHole},
        {R({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}),
         R({{24, 4}, {24, 6}, {26, 6}, {26, 4}, {24, 4}})}},
       "FF2F11212"},
      {"polygon in the first part's hole, two holes",
       A,
       R({{4, 4}, {6, 4}, {6, 5}, {4, 5}, {4, 4}}),
       {{kFrame, kHole, R({{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}})}},
       "FF2F11212"},
  };
  return cases;
}

int KindOf(const Parts &p) {
  return p.size() > 1 ? MA : A;
}

TEST(Holes, MatrixWhicheverWayTheRingsAreWritten) {
  for (const Case &c : Cases()) {
    for (size_t k = 0; k < 4; ++k) {
      for (bool reverse : {false, true}) {
        const std::string name =
            std::string(c.name) + " start " + std::to_string(k) + (reverse ? " reversed" : "");
        TestShape area(KindOf(c.area), Flatten(Rewrite(c.area, k, reverse)));
        std::vector<Pt> other = c.other;
        if (c.kind == A) other = Turn(other, k + 1, reverse);
        TestShape o(c.kind, other);
        EXPECT_EQ(MatrixOf(area.get(), o.get()), c.matrix) << name;
        EXPECT_EQ(MatrixOf(o.get(), area.get()), Transposed(c.matrix)) << name;
      }
    }
  }
}

// The predicates of the cases, as the server asks them.
TEST(Holes, Predicates) {
  TestShape area(A, Flatten({{kFrame, kHole}}));
  TestShape in_hole(P, {At(4.5, 4.5)}), inside(P, {At(3, 3.5)});
  TestShape short_line(L, {At(2.6, 3.1), At(3.0, 3.4)}), diagonal(L, {At(1, 1), At(2, 2)});
  EXPECT_EQ(TqShapeIsDisjoint(area.get(), in_hole.get()), 1);
  EXPECT_EQ(TqShapeIsDisjoint(area.get(), inside.get()), 0);
  EXPECT_EQ(TqShapeIsDisjoint(short_line.get(), area.get()), 0);
  EXPECT_EQ(TqShapeIsContaining(area.get(), diagonal.get()), 1);
  EXPECT_EQ(TqShapeIsWithin(diagonal.get(), area.get()), 1);
  EXPECT_EQ(TqShapeIsTouching(area.get(), diagonal.get()), 0);
  TestShape shifted(A, Flatten({{kFrameAt10, kHoleAt46}}));
  TestShape turned(A, Flatten(Rewrite({{kFrame, kHole}}, 3, true)));
  for (TestShape *other : {&shifted, &turned}) {
    uint32_t equal = 9;
    ASSERT_EQ(TqShapeRelation(area.get(), other->get(), 0, "RELATE(G1,G2,'T*F**FFF*')", &equal), 0);
    EXPECT_EQ(equal, 1u);
    EXPECT_EQ(TqShapeIsWithin(area.get(), other->get()), 1);
    EXPECT_EQ(TqShapeIsTouching(area.get(), other->get()), 0);
  }
  TestShape in_hole_square(A, R({{4, 4}, {5, 4}, {5, 5}, {4, 5}, {4, 4}}));
  EXPECT_EQ(TqShapeIsTouching(area.get(), in_hole_square.get()), 1);
  EXPECT_EQ(TqShapeIsOverlapping(area.get(), in_hole_square.get()), 0);
  EXPECT_EQ(TqShapeIsWithin(in_hole_square.get(), area.get()), 0);
}

// Points overlaid with an area: a point on the segment that would join the shell's closing vertex
// to the hole's first vertex is in the interior where that segment crosses the interior, and
// outside where it crosses the hole.
TEST(Holes, PointOverlay) {
  const Ring hole_at66 = R({{6, 6}, {6, 4}, {4, 4}, {4, 6}, {6, 6}});
  TestShape area(A, Flatten({{kFrame, hole_at66}}));
  TqsNvelop(area.get());
  struct Probe {
    Pt p;
    int32_t kept;
  };
  for (const Probe &c : {Probe{At(2, 2), 1}, Probe{At(3, 3.5), 1}, Probe{At(5, 5), 0},
                         Probe{At(4.5, 4.5), 0}, Probe{At(4, 5), 1}}) {
    TestShape point(P, {c.p});
    TqsNvelop(point.get());
    int32_t count = 0;
    TqShape **inter = nullptr;
    ASSERT_EQ(TqShapeIntersect(point.get(), area.get(), &count, &inter), 0);
    int32_t points = 0;
    for (int32_t k = 0; k < count; ++k) points += inter[k]->num_points;
    EXPECT_EQ(points, c.kept) << c.p.first << " " << c.p.second;
    TqShapeFreeArray(count, inter);
  }
}

// The label point of an area whose outer ring's centre of gravity lies in a hole is in the area's
// interior, however the rings are written.
TEST(Holes, LabelPoint) {
  const Ring wide = R({{2, 2}, {2, 8}, {8, 8}, {8, 2}, {2, 2}});
  for (const Parts &parts : {Parts{{kFrame, wide}}, Parts{{kFrameAt10, kHoleAt46}},
                             Parts{{kFrame, wide},
                                   {R({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}),
                                    R({{22, 2}, {22, 8}, {28, 8}, {28, 2}, {22, 2}})}}}) {
    for (size_t k = 0; k < 4; ++k) {
      TestShape area(KindOf(parts), Flatten(Rewrite(parts, k, false)));
      TqSimplePoint label{};
      ASSERT_EQ(TqShapeGenerateLabelPoint(area.get(), &label), 0);
      TestShape point(P, {{static_cast<int64_t>(label.x), static_cast<int64_t>(label.y)}});
      EXPECT_EQ(MatrixOf(point.get(), area.get()), "0FFFFF212") << label.x << " " << label.y;
    }
  }
}

// Length, area and the 3D length count each ring once and nothing between rings.
TEST(Holes, Measures) {
  TestShape area(MA, Flatten({{kFrame, kHole},
                              {R({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}),
                               R({{24, 4}, {24, 6}, {26, 6}, {26, 4}, {24, 4}})}}));
  const double ten = 10.0 * kScale, two = 2.0 * kScale;
  EXPECT_DOUBLE_EQ(TqsShapeLength(area.get()), 2 * (4 * ten + 4 * two));
  EXPECT_DOUBLE_EQ(TqsShapeArea(area.get()), 2 * (ten * ten - two * two));
}

// Rings and parts as the shared walk gives them: shells first, holes after, no run across.
TEST(Holes, RingWalk) {
  TestShape area(MA,
                 Flatten({{kFrame, kHole}, {R({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}})}}));
  std::vector<std::vector<int32_t>> seen;
  ASSERT_EQ(tqs_runs::ForEachRing(area.get(),
                                  [&](int32_t start, int32_t count, int32_t part, int32_t index) {
                                    seen.push_back({start, count, part, index});
                                    return 0;
                                  }),
            0);
  const std::vector<std::vector<int32_t>> want = {{0, 5, 0, 0}, {5, 5, 0, 1}, {11, 5, 1, 0}};
  EXPECT_EQ(seen, want);
  TestShape open(A, {At(0, 0), At(1, 0), At(1, 1)});
  EXPECT_EQ(tqs_runs::ForEachRing(open.get(), [](int32_t, int32_t, int32_t, int32_t) { return 0; }),
            TQ_ERR_INTEGRITY);
  TestShape line(L | TQ_ENTITY_MULTIPART, {At(0, 0), At(1, 0), kSep, At(2, 2), At(3, 3), At(4, 4)});
  seen.clear();
  ASSERT_EQ(tqs_runs::ForEachRing(line.get(),
                                  [&](int32_t start, int32_t count, int32_t part, int32_t index) {
                                    seen.push_back({start, count, part, index});
                                    return 0;
                                  }),
            0);
  const std::vector<std::vector<int32_t>> lines = {{0, 2, 0, 0}, {3, 3, 1, 0}};
  EXPECT_EQ(seen, lines);
}

}  // namespace

}  // namespace tqs_holes_test
