/* Tests of area unions over adjoining squares: rings that touch one another at vertices read back
 * as the union wrote them, left folds and balanced unions of shuffled grids, squares meeting at
 * corners, L-shapes and holes closed by the fold, and the finer-grid retry of a large result. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_shape_maker.h"

namespace tqs_union_fold_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Cell = std::pair<int64_t, int64_t>;

// Cells of this side far from the grid's origin, as the grids of projected systems place them.
constexpr int64_t kSide = 10000;
constexpr int64_t kOrigin = 55000000000;
constexpr double kCellArea = static_cast<double>(kSide) * kSide;

std::vector<TqSimpleIntPoint> SquarePoints(const Cell &c) {
  const int64_t x = kOrigin + c.first * kSide, y = kOrigin + c.second * kSide;
  return {{x, y}, {x + kSide, y}, {x + kSide, y + kSide}, {x, y + kSide}, {x, y}};
}

ShapePtr Square(const Cell &c) {
  ShapePtr s = MakeShape(TQ_ENTITY_AREA, SquarePoints(c));
  EXPECT_EQ(TqsShapeVerify(s.get()), 0);
  return s;
}

ShapePtr Empty() {
  return MakeShape(TQ_ENTITY_NIL, {});
}

// a ∪ b, checked: the union succeeds and its rings, read back, cover `cells` squares.
ShapePtr Unite(TqShape *a, TqShape *b, size_t cells) {
  ShapePtr r = Empty();
  EXPECT_EQ(TqShapeUnion(a, b, r.get()), 0);
  EXPECT_DOUBLE_EQ(TqsShapeArea(r.get()), static_cast<double>(cells) * kCellArea);
  return r;
}

// Number of parts and of rings of an area shape, counted by the shape's own ring reading.
std::pair<int, int> PartsAndRings(const TqShape *s) {
  TqsShapeScan scan;
  EXPECT_EQ(TqsShapeScanInit(s, &scan), 0);
  int parts = 0, rings = 0;
  int32_t start, count;
  while (TqsShapeScanNextPart(&scan, &start, &count) == 0) {
    ++parts;
    int status;
    while ((status = TqsShapeScanNextSubpart(&scan, &start, &count)) == 0) ++rings;
    EXPECT_EQ(status, 2);
  }
  TqsShapeScanFree(&scan);
  return {parts, rings};
}

// Left fold of the cells in the given order, checking every running result.
ShapePtr LeftFold(const std::vector<Cell> &cells) {
  ShapePtr acc = Square(cells[0]);
  for (size_t k = 1; k < cells.size(); ++k) {
    ShapePtr next = Square(cells[k]);
    acc = Unite(acc.get(), next.get(), k + 1);
    if (::testing::Test::HasFailure()) return acc;
  }
  return acc;
}

// Pairs, then pairs of the results, as the union aggregate does.
ShapePtr Balanced(const std::vector<Cell> &cells) {
  std::vector<std::pair<ShapePtr, size_t>> level;
  for (const Cell &c : cells) level.emplace_back(Square(c), 1);
  while (level.size() > 1) {
    std::vector<std::pair<ShapePtr, size_t>> up;
    for (size_t k = 0; k + 1 < level.size(); k += 2) {
      const size_t n = level[k].second + level[k + 1].second;
      up.emplace_back(Unite(level[k].first.get(), level[k + 1].first.get(), n), n);
      if (::testing::Test::HasFailure()) return std::move(up.back().first);
    }
    if (level.size() % 2 == 1) up.push_back(std::move(level.back()));
    level.swap(up);
  }
  return std::move(level[0].first);
}

std::vector<Cell> Grid(int64_t w, int64_t h, const std::set<Cell> &missing = {}) {
  std::vector<Cell> cells;
  for (int64_t x = 0; x < w; ++x)
    for (int64_t y = 0; y < h; ++y)
      if (missing.count({x, y}) == 0) cells.push_back({x, y});
  return cells;
}

// Holes touching one another at vertices, as a fold makes them: an L-shaped hole, a square hole
// touching it at a corner and another square hole touching that one at its opposite corner. The
// union writes each ring so that reading the shape back finds the same rings: the area read back
// is the union's, and the result verifies unchanged in area.
TEST(UnionFold, TouchingHolesReadBackAsWritten) {
  // The block x 2..9, y 19..24 without the cells of the holes.
  const std::set<Cell> holes = {{3, 21}, {3, 22}, {4, 21}, {5, 21}, {6, 20}, {7, 21}};
  std::vector<Cell> cells;
  for (int64_t x = 2; x < 10; ++x)
    for (int64_t y = 19; y < 25; ++y)
      if (holes.count({x, y}) == 0) cells.push_back({x, y});
  ShapePtr block = LeftFold(cells);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(block->entity, TQ_ENTITY_AREA);
  // One more square below the block's corner: every ring of the block passes through the area
  // union again.
  ShapePtr square = Square({9, 18});
  ShapePtr out = MakeShape(TQ_ENTITY_AREA, {});
  ASSERT_EQ(TqsShapeAllocate(out.get(), 4 * (block->num_points + 5), 0, 0), 0);
  ASSERT_EQ(TqsUnionAreas(block.get(), square.get(), out.get()), 0);
  const double expected = static_cast<double>(cells.size() + 1) * kCellArea;
  EXPECT_DOUBLE_EQ(out->area, expected);
  EXPECT_DOUBLE_EQ(TqsShapeArea(out.get()), expected);  // the rings as the reader finds them
  EXPECT_EQ(PartsAndRings(out.get()), std::make_pair(1, 4));  // shell and three holes
  EXPECT_EQ(TqsShapeVerify(out.get()), 0);
  EXPECT_DOUBLE_EQ(TqsShapeArea(out.get()), expected);

  ShapePtr r = Unite(block.get(), square.get(), cells.size() + 1);
  EXPECT_EQ(TqShapeTest(r.get()), 0);
}

// A block whose holes touch one another at many corners (inner squares that meet the rest only at
// corners are parts of their own), united with one square beside it.
TEST(UnionFold, BlockOfCornerTouchingHolesAndOneSquare) {
  std::set<Cell> checker;
  for (int64_t x = 1; x < 8; ++x)
    for (int64_t y = 1; y < 8; ++y)
      if ((x + y) % 2 == 0) checker.insert({x, y});
  const std::vector<Cell> cells = Grid(9, 9, checker);
  ShapePtr block = LeftFold(cells);
  ASSERT_FALSE(HasFailure());
  ShapePtr square = Square({9, 0});
  ShapePtr r = Unite(block.get(), square.get(), cells.size() + 1);
  EXPECT_EQ(r->entity, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
  EXPECT_EQ(TqShapeTest(r.get()), 0);
}

// Shuffled 20 x 20 grids, folded from the left and united in balanced order, give one polygon
// of 400 squares without holes; every running result has the right area.
TEST(UnionFold, ShuffledGridsGiveOnePolygon) {
  for (unsigned seed : {1u, 2u, 3u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    std::vector<Cell> cells = Grid(20, 20);
    std::shuffle(cells.begin(), cells.end(), std::mt19937(seed));
    for (bool balanced : {false, true}) {
      SCOPED_TRACE(balanced ? "balanced" : "left fold");
      ShapePtr r = balanced ? Balanced(cells) : LeftFold(cells);
      ASSERT_FALSE(HasFailure());
      EXPECT_EQ(r->entity, TQ_ENTITY_AREA);
      EXPECT_EQ(PartsAndRings(r.get()), std::make_pair(1, 1));
      EXPECT_EQ(TqShapeTest(r.get()), 0);
    }
  }
}

// Shuffled grids with missing cells: the holes that the fold closes and opens, touching one
// another and the outline at corners, keep every running result's area right.
TEST(UnionFold, ShuffledGridsWithMissingCells) {
  // A checkerboard of missing cells inside a 9 x 9 block: holes meeting only at corners.
  std::set<Cell> checker;
  for (int64_t x = 1; x < 8; ++x)
    for (int64_t y = 1; y < 8; ++y)
      if ((x + y) % 2 == 0) checker.insert({x, y});
  std::vector<Cell> cells = Grid(9, 9, checker);
  for (unsigned seed : {5u, 11u, 23u}) {
    SCOPED_TRACE(seed);
    std::shuffle(cells.begin(), cells.end(), std::mt19937(seed));
    ShapePtr r = LeftFold(cells);
    ASSERT_FALSE(HasFailure());
    ShapePtr b = Balanced(cells);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(TqShapeTest(r.get()), 0);
    EXPECT_EQ(TqShapeTest(b.get()), 0);
  }
  // Randomly missing cells.
  for (unsigned seed : {3u, 8u, 13u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::set<Cell> missing;
    for (int k = 0; k < 60; ++k)
      missing.insert({static_cast<int64_t>(rng() % 16), static_cast<int64_t>(rng() % 16)});
    std::vector<Cell> some = Grid(16, 16, missing);
    std::shuffle(some.begin(), some.end(), rng);
    ShapePtr r = LeftFold(some);
    ASSERT_FALSE(HasFailure());
    ShapePtr b = Balanced(some);
    ASSERT_FALSE(HasFailure());
  }
}

TEST(UnionFold, CornersLShapesAndHoles) {
  struct Case {
    const char *name;
    std::vector<Cell> cells;
    int parts, rings;
  };
  const std::vector<Case> cases = {
      {"two squares meeting at a corner", {{0, 0}, {1, 1}}, 2, 2},
      {"a diagonal of four", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 4, 4},
      {"L-shape", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}, 1, 1},
      {"two L-shapes meeting at a corner", {{0, 0}, {1, 0}, {0, 1}, {2, 2}, {1, 2}, {2, 1}}, 2, 2},
      {"a ring of eight around a missing one", Grid(3, 3, {{1, 1}}), 1, 2},
      // The holes become one ring through the corner they share.
      {"two holes meeting at a corner", Grid(4, 4, {{1, 1}, {2, 2}}), 1, 2},
      {"a ring of squares meeting at corners", {{1, 0}, {0, 1}, {2, 1}, {1, 2}}, 4, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Cell> order = c.cells;
    if (order.size() <= 5) std::sort(order.begin(), order.end());
    do {
      ShapePtr r = LeftFold(order);
      ASSERT_FALSE(HasFailure());
      EXPECT_EQ(PartsAndRings(r.get()), std::make_pair(c.parts, c.rings));
      EXPECT_EQ(TqShapeTest(r.get()), 0);
    } while (order.size() <= 5 && std::next_permutation(order.begin(), order.end()));
  }
}

// A union on the finer grid whose result needs more points than both inputs have: the working
// shape of the retry grows instead of failing for lack of room.
TEST(UnionFold, FinerGridRetryGrowsItsResult) {
  // A comb of 20 teeth and a bar across its open ends: 20 holes of 5 points each.
  std::vector<TqSimpleIntPoint> comb = {{0, 0}, {410, 0}};
  for (int64_t k = 20; k > 0; --k) {
    const int64_t x = 20 * k;
    comb.insert(comb.end(), {{x + 10, 100}, {x, 100}, {x, 10}, {x - 10, 10}});
  }
  comb.insert(comb.end(), {{10, 100}, {0, 100}, {0, 0}});
  ShapePtr a = MakeShape(TQ_ENTITY_AREA, comb);
  ASSERT_EQ(TqsShapeVerify(a.get()), 0);
  ShapePtr b = MakeShape(TQ_ENTITY_AREA, {{0, 90}, {410, 90}, {410, 110}, {0, 110}, {0, 90}});
  ASSERT_EQ(TqsShapeVerify(b.get()), 0);
  const double expected = 410.0 * 110 - 20 * 80 * 10;
  // A cached area of the first input larger than any union sends the union to the finer grids.
  a->area = 2 * expected;
  ShapePtr out = MakeShape(TQ_ENTITY_AREA, {});
  ASSERT_EQ(TqsShapeAllocate(out.get(), 4 * (a->num_points + b->num_points), 0, 0), 0);
  ASSERT_EQ(TqsUnionBufferAreas(a.get(), b.get(), out.get()), 0);
  EXPECT_GT(out->num_points, a->num_points + b->num_points + TQ_BUFFER_UNION_SPARE);
  EXPECT_DOUBLE_EQ(TqsShapeArea(out.get()), expected);
  EXPECT_EQ(PartsAndRings(out.get()), std::make_pair(1, 21));
}

}  // namespace

}  // namespace tqs_union_fold_test
