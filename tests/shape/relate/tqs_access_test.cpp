/* Tests of the shape accessors: extent, ranges, point copies and counts on every kind. */
#include "shape/relate/tqs_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_parametric.h"
#include "tqs_shape_maker.h"

namespace tqs_access_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeEmpty;
using tqs_test::MakeShape;

// Shell counter-clockwise, hole clockwise.
const std::vector<TqSimpleIntPoint> kShell = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
// Both rings repeat their first point at the end. With no separator between shell and hole, that
// repeat marks where one ring stops and the next begins, and its 5 points a ring explain the
// counts of 10 and the ring start 5 expected below.
const std::vector<TqSimpleIntPoint> kHole = {{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}};

// Chains runs of points into one list. Without separators the runs become rings of the same part,
// with them they become parts. Nested calls build mixed shapes: an inner Join(..., false) glues
// shell and hole together, and the outer Join(..., true) puts kSep between that part and its
// neighbour.
std::vector<TqSimpleIntPoint> Join(std::initializer_list<std::vector<TqSimpleIntPoint>> runs,
                                   bool separators) {
  std::vector<TqSimpleIntPoint> out;
  for (const auto &run : runs) {
    // Testing the output rather than a run counter means no separator can lead the list, which
    // would describe an empty first part.
    if (separators && !out.empty()) out.push_back(kSep);
    out.insert(out.end(), run.begin(), run.end());
  }
  return out;
}

// A shape without points is a success, not an error. Its envelope has each minimum above its
// maximum, so folding real points in by min and max gives the right result. The values are
// compared exactly because they are fixed markers, not computed coordinates.
TEST(AccessExtent, NilShapeGivesInvertedEnvelope) {
  auto s = MakeEmpty();
  TqEnvelope e{};
  ASSERT_EQ(TqShapeGetExtent(s.get(), 0, &e), 0);
  EXPECT_EQ(e.minx, 9.999e35);
  EXPECT_EQ(e.miny, 9.999e35);
  EXPECT_EQ(e.maxx, -9.999e35);
  EXPECT_EQ(e.maxy, -9.999e35);
}

// Stored integers are divided by the scale of 10, so x from 10 to 120 reads as 1 to 12. Part 0
// means the whole shape and real parts count from 1.
TEST(AccessExtent, WholeShapeAndPartsInCoordinates) {
  auto s = MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                     {{10, 20}, {50, 80}, kSep, {100, 30}, {120, 40}, {110, 90}}, 10.0);
  TqEnvelope e{};
  ASSERT_EQ(TqShapeGetExtent(s.get(), 0, &e), 0);
  EXPECT_DOUBLE_EQ(e.minx, 1.0);
  EXPECT_DOUBLE_EQ(e.miny, 2.0);
  EXPECT_DOUBLE_EQ(e.maxx, 12.0);
  EXPECT_DOUBLE_EQ(e.maxy, 9.0);
  EXPECT_TRUE(TqsShapeIsExtentFlagSet(s.get()));
  // Asked after the whole-shape extent on purpose: part 2 must give its own minimum, 100 / 10 =
  // 10, and not the 1 that belongs to the whole shape.
  ASSERT_EQ(TqShapeGetExtent(s.get(), 2, &e), 0);
  EXPECT_DOUBLE_EQ(e.minx, 10.0);
  EXPECT_DOUBLE_EQ(e.miny, 3.0);
  EXPECT_DOUBLE_EQ(e.maxx, 12.0);
  EXPECT_DOUBLE_EQ(e.maxy, 9.0);
  // The shape has two parts, so 3 is the first number past the end.
  EXPECT_EQ(TqShapeGetExtent(s.get(), 3, &e), TQ_ERR_BAD_PART);
  EXPECT_EQ(TqShapeGetExtent(s.get(), -1, &e), TQ_ERR_BAD_PART);
  EXPECT_EQ(TqShapeGetExtent(s.get(), 0, nullptr), TQ_ERR_NULL_POINTER);
}

// A zeroed TqShape is not an empty shape: MakeEmpty gives one that answers with zero counts, while
// this one is refused with an error by the extent, range and count calls alike.
TEST(AccessExtent, InactiveShapeIsRefused) {
  TqShape dead{};
  TqEnvelope e{};
  double lo = 0, hi = 0;
  int32_t n = 0;
  EXPECT_EQ(TqShapeGetExtent(&dead, 0, &e), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeGetZRange(&dead, 0, &lo, &hi), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeGetNumPoints(&dead, 0, 0, &n), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeGetNumParts(&dead, &n, nullptr), TQ_ERR_INACTIVE_SHAPE);
}

// The z and m arrays run parallel to the points, separator slot included, so their third entry
// belongs to no point. Scale 2 turns z values 4, 8, 20 and 6 into 2, 4, 10 and 3; reading the
// separator's slot as well would pull the minimum down to 0.
TEST(AccessRanges, ZAndMOfWholeShapeAndParts) {
  auto s = MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART, {{0, 0}, {5, 5}, kSep, {7, 7}, {9, 9}},
                     2.0, {4, 8, 0, 20, 6}, {-1, -1, 0, 10, 14});
  double lo = 0, hi = 0;
  ASSERT_EQ(TqShapeGetZRange(s.get(), 0, &lo, &hi), 0);
  EXPECT_DOUBLE_EQ(lo, 2.0);
  EXPECT_DOUBLE_EQ(hi, 10.0);
  ASSERT_EQ(TqShapeGetZRange(s.get(), 2, &lo, &hi), 0);
  EXPECT_DOUBLE_EQ(lo, 3.0);
  EXPECT_DOUBLE_EQ(hi, 10.0);
  // A stored measure of -1 means that the point has none. Only 10 and 14 count here, giving 5 and
  // 7; neither the -1 entries nor the separator's 0 may lower the minimum.
  ASSERT_EQ(TqShapeGetMRange(s.get(), 0, &lo, &hi), 0);
  EXPECT_DOUBLE_EQ(lo, 5.0);
  EXPECT_DOUBLE_EQ(hi, 7.0);
  // The first part has no measure at all.
  ASSERT_EQ(TqShapeGetMRange(s.get(), 1, &lo, &hi), 0);
  EXPECT_TRUE(std::isnan(lo));
  EXPECT_TRUE(std::isnan(hi));
  EXPECT_EQ(TqShapeGetMRange(s.get(), 3, &lo, &hi), TQ_ERR_BAD_PART);
}

// The two missing arrays answer differently: absent z reads as the range 0 to 0, absent m as NaN,
// because 0 would pass for a real measure. The outputs start at 1 so that an untouched one would
// show.
TEST(AccessRanges, MissingArraysAndNilShapes) {
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {5, 5}});
  auto nil = MakeEmpty();
  double lo = 1, hi = 1;
  ASSERT_EQ(TqShapeGetZRange(line.get(), 0, &lo, &hi), 0);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 0.0);
  ASSERT_EQ(TqShapeGetMRange(line.get(), 0, &lo, &hi), 0);
  EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
  ASSERT_EQ(TqShapeGetMRange(nil.get(), 0, &lo, &hi), 0);
  EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
  EXPECT_EQ(TqShapeGetZRange(line.get(), 0, nullptr, &hi), TQ_ERR_NULL_POINTER);
}

// Lines and points have no rings of their own, so a part of either counts as one ring. The points
// of a multipoint are separate parts even though no kSep stands between them.
TEST(AccessCounts, PointsPartsAndRingsOfEveryKind) {
  struct Case {
    const char *name;
    int16_t entity;
    std::vector<TqSimpleIntPoint> points;
    // The total leaves separators out: the multiline stores 8 entries but has 3 + 4 = 7 points.
    int32_t points_total, parts, rings;
  };
  const std::vector<Case> cases = {
      {"nil", TQ_ENTITY_NIL, {}, 0, 0, 0},
      {"point", TQ_ENTITY_POINT, {{3, 4}}, 1, 1, 1},
      {"multipoint",
       TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART,
       {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
       5,
       5,
       5},
      {"line", TQ_ENTITY_LINE, {{0, 0}, {1, 1}, {2, 0}}, 3, 1, 1},
      {"multiline 3+4",
       TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
       {{0, 0}, {1, 1}, {2, 0}, kSep, {5, 5}, {6, 6}, {7, 5}, {8, 8}},
       7,
       2,
       2},
      {"polygon with hole", TQ_ENTITY_AREA, Join({kShell, kHole}, false), 10, 1, 2},
      {"multipolygon", TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
       Join({kShell, {{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}}, true), 10, 2, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeShape(c.entity, c.points);
    // Starting at -1 proves that the nil shape's zeros were written by the calls.
    int32_t n = -1, parts = -1, rings = -1;
    ASSERT_EQ(TqShapeGetNumPoints(s.get(), 0, 0, &n), 0);
    EXPECT_EQ(n, c.points_total);
    ASSERT_EQ(TqShapeGetNumParts(s.get(), &parts, &rings), 0);
    EXPECT_EQ(parts, c.parts);
    EXPECT_EQ(rings, c.rings);
    // Part 0 asks for the rings of the whole shape, so the answer must agree with the ring count
    // above.
    ASSERT_EQ(TqShapeGetNumSubParts(s.get(), 0, &n), 0);
    EXPECT_EQ(n, c.rings);
  }
}

// TqShapeGetNumPoints takes a part and then a ring inside that part, both counted from 1, with 0
// for all of them.
TEST(AccessCounts, OnePartAndOneRing) {
  // The first part is a single shell, the second a shell with a hole.
  auto s = MakeShape(
      TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
      Join({{{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}, Join({kShell, kHole}, false)}, true));
  int32_t n = 0;
  ASSERT_EQ(TqShapeGetNumPoints(s.get(), 2, 0, &n), 0);
  EXPECT_EQ(n, 10);
  ASSERT_EQ(TqShapeGetNumPoints(s.get(), 2, 2, &n), 0);
  EXPECT_EQ(n, 5);
  // Ring numbers start again in each part. The shape has three rings in all, but part 2 holds only
  // two, so ring 3 is refused.
  EXPECT_EQ(TqShapeGetNumPoints(s.get(), 2, 3, &n), TQ_ERR_BAD_PART);
  EXPECT_EQ(TqShapeGetNumPoints(s.get(), 3, 0, &n), TQ_ERR_BAD_PART);
  EXPECT_EQ(TqShapeGetNumPoints(s.get(), -1, 0, &n), TQ_ERR_BAD_PART);
  ASSERT_EQ(TqShapeGetNumSubParts(s.get(), 1, &n), 0);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(TqShapeGetNumSubParts(s.get(), 2, &n), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(TqShapeGetNumSubParts(s.get(), 3, &n), TQ_ERR_BAD_PART);

  auto multipoint = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {2, 2}});
  ASSERT_EQ(TqShapeGetNumPoints(multipoint.get(), 2, 0, &n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(TqShapeGetNumPoints(multipoint.get(), 3, 0, &n), TQ_ERR_BAD_PART);
  auto nil = MakeEmpty();
  // Part 1 is already out of range for a nil shape, whereas part 0 is answered with a count of 0.
  EXPECT_EQ(TqShapeGetNumPoints(nil.get(), 1, 0, &n), TQ_ERR_BAD_PART);
}

// The last point (0, 10) differs from the first (0, 0), so the points run out before a ring is
// complete. Any request that has to find rings fails, whether it names part 1 or the whole shape.
TEST(AccessCounts, RingThatNeverClosesIsAnIntegrityFault) {
  auto s = MakeShape(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  int32_t parts = 0, rings = 0;
  EXPECT_EQ(TqShapeGetNumParts(s.get(), &parts, &rings), TQ_ERR_INTEGRITY);
  EXPECT_EQ(TqShapeGetNumSubParts(s.get(), 1, &rings), TQ_ERR_INTEGRITY);
  EXPECT_EQ(TqShapeGetNumSubParts(s.get(), 0, &rings), TQ_ERR_INTEGRITY);
  // Without a rings output the part count alone is answered.
  ASSERT_EQ(TqShapeGetNumParts(s.get(), &parts, nullptr), 0);
  EXPECT_EQ(parts, 1);
}

// Reversal works inside each ring: output i of the shell is stored point 4 - i, and the hole stays
// behind the shell in slots 5 to 9. The ring starts are therefore the same in both directions.
// Scale 2 halves the coordinates.
TEST(AccessPoints, PolygonWithHoleReversedRingByRing) {
  auto s = MakeShape(TQ_ENTITY_AREA, Join({kShell, kHole}, false), 2.0);
  std::vector<TqSimplePoint> pts(10);
  std::vector<int32_t> parts(1, -1), rings(2, -1);
  ASSERT_EQ(TqShapeGetAllPoints(s.get(), TQS_POINTS_REVERSED, parts.data(), rings.data(),
                                pts.data(), nullptr, nullptr),
            0);
  EXPECT_EQ(rings[0], 0);
  EXPECT_EQ(rings[1], 5);
  EXPECT_EQ(parts[0], 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(pts[i].x, kShell[4 - i].x / 2.0) << i;
    EXPECT_DOUBLE_EQ(pts[i].y, kShell[4 - i].y / 2.0) << i;
    EXPECT_DOUBLE_EQ(pts[5 + i].x, kHole[4 - i].x / 2.0) << i;
    EXPECT_DOUBLE_EQ(pts[5 + i].y, kHole[4 - i].y / 2.0) << i;
  }
  // Any other mode keeps the stored order.
  ASSERT_EQ(TqShapeGetAllPoints(s.get(), 1, nullptr, rings.data(), pts.data(), nullptr, nullptr),
            0);
  // These two values tell the orders apart: the stored order gives x = 10 / 2 = 5 and y = 4 / 2 =
  // 2, while the reversed one would give 0 and 1.
  EXPECT_DOUBLE_EQ(pts[1].x, 5.0);
  EXPECT_DOUBLE_EQ(pts[6].y, 2.0);
}

// What a part start counts depends on the ring output. With a ring array it is an index into that
// array, so part 2 starts at ring 2; without one it is a point index, so the same part starts at
// point 10.
TEST(AccessPoints, MultipartStartsWithAndWithoutRings) {
  auto s = MakeShape(
      TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
      Join({Join({kShell, kHole}, false), {{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}}, true));
  std::vector<TqSimplePoint> pts(15);
  std::vector<int32_t> parts(2, -1), rings(3, -1);
  ASSERT_EQ(
      TqShapeGetAllPoints(s.get(), 1, parts.data(), rings.data(), pts.data(), nullptr, nullptr), 0);
  EXPECT_EQ(parts, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(rings, (std::vector<int32_t>{0, 5, 10}));
  // Separators are dropped from the output: (20, 0) is stored at index 11, behind the kSep at
  // index 10, and lands at 10.
  EXPECT_DOUBLE_EQ(pts[10].x, 20.0);
  ASSERT_EQ(TqShapeGetAllPoints(s.get(), 1, parts.data(), nullptr, pts.data(), nullptr, nullptr),
            0);
  EXPECT_EQ(parts, (std::vector<int32_t>{0, 10}));

  // Each line part fills one slot in the ring starts, so the part starts are 0 and 1 and the point
  // positions 0 and 3 are found in the ring array.
  auto line = MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                        {{0, 0}, {1, 1}, {2, 0}, kSep, {5, 5}, {6, 6}});
  std::vector<int32_t> lparts(2, -1), lrings(2, -1);
  ASSERT_EQ(TqShapeGetAllPoints(line.get(), 1, lparts.data(), lrings.data(), pts.data(), nullptr,
                                nullptr),
            0);
  EXPECT_EQ(lparts, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(lrings, (std::vector<int32_t>{0, 3}));
  EXPECT_DOUBLE_EQ(pts[3].x, 5.0);
}

// Mode 2 reverses area rings in the tests below, but points keep their stored order here, with z
// and m still matching their points: pts[2] is (5, 6) and m[0] is the first measure.
TEST(AccessPoints, PointKindsZAndM) {
  auto s = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 2}, {3, 4}, {5, 6}}, 1.0,
                     {7, 8, 9}, {10, -1, 12});
  std::vector<TqSimplePoint> pts(3);
  std::vector<double> z(3), m(3);
  std::vector<int32_t> parts(3, -1), rings(3, -1);
  ASSERT_EQ(
      TqShapeGetAllPoints(s.get(), 2, parts.data(), rings.data(), pts.data(), z.data(), m.data()),
      0);
  EXPECT_EQ(parts, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(rings, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_DOUBLE_EQ(pts[2].y, 6.0);
  EXPECT_DOUBLE_EQ(z[1], 8.0);
  EXPECT_DOUBLE_EQ(m[0], 10.0);
  EXPECT_TRUE(std::isnan(m[1]));
  // A line without z answers 0 for z.
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {4, 4}});
  // Filled with 5 first, so that a 0 afterwards must come from the call.
  z.assign(2, 5.0);
  ASSERT_EQ(TqShapeGetAllPoints(line.get(), 0, nullptr, nullptr, pts.data(), z.data(), m.data()),
            0);
  EXPECT_EQ(z[0], 0.0);
  EXPECT_TRUE(std::isnan(m[1]));
}

// Copies a single part. Unlike the extent, range and count calls, this one refuses part 0, since
// it does not stand for the whole shape here.
TEST(AccessPoints, OnePart) {
  auto s = MakeShape(
      TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
      Join({{{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}, Join({kShell, kHole}, false)}, true));
  std::vector<TqSimplePoint> pts(10);
  std::vector<int32_t> rings(2, -1);
  EXPECT_EQ(TqShapeGetPoints(s.get(), 0, 1, nullptr, pts.data(), nullptr, nullptr),
            TQ_ERR_BAD_PART);
  // Both the part number and the output are wrong here; the missing point array is reported first.
  EXPECT_EQ(TqShapeGetPoints(s.get(), -1, 1, nullptr, nullptr, nullptr, nullptr),
            TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqShapeGetPoints(s.get(), 3, 1, nullptr, pts.data(), nullptr, nullptr),
            TQ_ERR_BAD_PART);
  ASSERT_EQ(TqShapeGetPoints(s.get(), 2, 2, rings.data(), pts.data(), nullptr, nullptr), 0);
  // Ring starts are relative to the copied part: its shell begins at 0 although another part's 5
  // points come before it in the shape.
  EXPECT_EQ(rings, (std::vector<int32_t>{0, 5}));
  EXPECT_DOUBLE_EQ(pts[1].y, 10.0);  // the shell reversed: (0,0), (0,10), ...
  EXPECT_DOUBLE_EQ(pts[6].x, 4.0);   // the hole reversed: (2,2), (4,2), ...
  auto line =
      MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART, {{0, 0}, {1, 1}, kSep, {5, 5}, {6, 7}});
  rings.assign(1, -1);
  // Lines are not turned round in mode 2: the second point is still (6, 7), where a reversed line
  // would give (5, 5).
  ASSERT_EQ(TqShapeGetPoints(line.get(), 2, 2, rings.data(), pts.data(), nullptr, nullptr), 0);
  EXPECT_EQ(rings[0], 0);
  EXPECT_DOUBLE_EQ(pts[1].y, 7.0);
}

TEST(AccessPoints, LargeRingSearchMatchesSmall) {
  // A ring of 1500 points exercises the long-part path of the ring search.
  std::vector<TqSimpleIntPoint> ring;
  // The x values run from 1000 to 2498 without repeating, so no point equals the first until the
  // closing one and the search must find exactly one ring.
  for (int i = 0; i < 1499; ++i) ring.push_back({1000 + i, i % 2 == 0 ? 0 : 1});
  ring.push_back({5000, 5000});
  ring.push_back(ring[0]);
  auto s = MakeShape(TQ_ENTITY_AREA, ring);
  int32_t parts = 0, rings = 0;
  ASSERT_EQ(TqShapeGetNumParts(s.get(), &parts, &rings), 0);
  EXPECT_EQ(rings, 1);
  std::vector<TqSimplePoint> pts(ring.size());
  std::vector<int32_t> starts(1, -1);
  ASSERT_EQ(TqShapeGetAllPoints(s.get(), 2, nullptr, starts.data(), pts.data(), nullptr, nullptr),
            0);
  EXPECT_DOUBLE_EQ(pts[1].x, 5000.0);
}

TEST(AccessPoints, LargePartWithHoleUsesSortedCopyTwice) {
  // A shell of 1200 points and a hole: ring starts are found through a sorted copy, and asking
  // again after the points moved gives the same answer.
  std::vector<TqSimpleIntPoint> pts;
  for (int i = 0; i < 1199; ++i) pts.push_back({100 + i, i % 2});
  pts.push_back({1299, 2000});
  pts.push_back({100, 2000});
  pts.push_back(pts[0]);
  // Taken before the hole is added, so it is both the shell's length, 1202 with its closing point,
  // and the index where the hole must start.
  const int shell = static_cast<int>(pts.size());
  for (const TqSimpleIntPoint &p :
       std::vector<TqSimpleIntPoint>{{200, 500}, {200, 600}, {300, 600}, {300, 500}, {200, 500}})
    pts.push_back(p);
  auto s = MakeShape(TQ_ENTITY_AREA, pts);
  for (int round = 0; round < 2; ++round) {
    std::vector<TqSimplePoint> out(pts.size());
    std::vector<int32_t> parts(1, -1), rings(2, -1);
    ASSERT_EQ(
        TqShapeGetAllPoints(s.get(), 2, parts.data(), rings.data(), out.data(), nullptr, nullptr),
        0);
    EXPECT_EQ(rings[0], 0);
    EXPECT_EQ(rings[1], shell);
    EXPECT_DOUBLE_EQ(out[1].x, 100.0);  // reversed shell: (100,0), (100,2000), ...
    EXPECT_DOUBLE_EQ(out[1].y, 2000.0);
    std::vector<int32_t> one(2, -1);
    // The single-part copy has to find the same hole start as the whole-shape copy, here in stored
    // order.
    ASSERT_EQ(TqShapeGetPoints(s.get(), 1, 1, one.data(), out.data(), nullptr, nullptr), 0);
    EXPECT_EQ(one[1], shell);
    // Move the points to a new array: the sort store must notice.
    auto *moved = static_cast<TqSimpleIntPoint *>(std::malloc(s->capacity * sizeof(*s->points)));
    // The new block is allocated for the full capacity, not just the points in use, so that the
    // shape's capacity field stays true.
    std::memcpy(moved, s->points, s->num_points * sizeof(*s->points));
    // Freed only once the new block exists, which guarantees a different address. Freeing first
    // could hand the same address back, and the second round would then prove nothing.
    std::free(s->points);
    s->points = moved;
  }
}

// A shell of n points along the x axis and back over y = 1000: counter-clockwise, closed.
std::vector<TqSimpleIntPoint> LongShell(int n) {
  std::vector<TqSimpleIntPoint> pts;
  // The loop makes n - 3 points, leaving room for two top corners and the closing point, so the
  // result has exactly n. With n = 10, x runs from 0 to 6, the corners sit at x = 6 and x = 0, and
  // (0, 0) closes the ring. An n of 3 or less would put no point on the axis.
  for (int i = 0; i < n - 3; ++i) pts.push_back({i, i % 2});
  pts.push_back({n - 4, 1000});
  pts.push_back({0, 1000});
  pts.push_back(pts[0]);
  return pts;
}

// The mirror position must be taken over the whole ring. If each piece were reversed on its own,
// the first point would land at the end of the first piece instead of at n - 1.
TEST(AccessPoints, RingLongerThanOneConversionPieceIsReversedWhole) {
  // More points than one piece of the conversion: every point lands mirrored.
  const std::vector<TqSimpleIntPoint> shell = LongShell(150001);
  auto s = MakeShape(TQ_ENTITY_AREA, shell);
  const size_t n = shell.size();
  std::vector<TqSimplePoint> out(n);
  std::vector<int32_t> parts(1, -1), rings(1, -1);
  ASSERT_EQ(TqShapeGetAllPoints(s.get(), TQS_POINTS_REVERSED, parts.data(), rings.data(),
                                out.data(), nullptr, nullptr),
            0);
  for (size_t i = 0; i < n; ++i) {
    // ASSERT stops at the first wrong point; EXPECT could print a failure for each of 150001
    // points.
    ASSERT_DOUBLE_EQ(out[i].x, static_cast<double>(shell[n - 1 - i].x)) << i;
    ASSERT_DOUBLE_EQ(out[i].y, static_cast<double>(shell[n - 1 - i].y)) << i;
  }
}

// Each triangle has 4 points with its closing one, so ring k starts at point 4 * k and part k at
// ring k. For k = 2 the ring start is 8 although its first point is stored at index 10, behind two
// separators.
TEST(AccessPoints, ManyPartsGiveEveryStart) {
  // 3000 triangles: part and ring starts of each, counted and copied in one pass.
  std::vector<TqSimpleIntPoint> pts;
  const int count = 3000;
  for (int k = 0; k < count; ++k) {
    if (k > 0) pts.push_back(kSep);
    const int64_t x = 10 * k;
    for (const TqSimpleIntPoint &p : std::vector<TqSimpleIntPoint>{
             {x, 0}, {x + 5, 0}, {x + 5, 5}, {x, 0}})
      pts.push_back(p);
  }
  auto s = MakeShape(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, pts);
  int32_t parts = 0, rings = 0;
  ASSERT_EQ(TqShapeGetNumParts(s.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, count);
  EXPECT_EQ(rings, count);
  std::vector<TqSimplePoint> out(4 * count);
  std::vector<int32_t> part_starts(count, -1), ring_starts(count, -1);
  ASSERT_EQ(TqShapeGetAllPoints(s.get(), 0, part_starts.data(), ring_starts.data(), out.data(),
                                nullptr, nullptr),
            0);
  for (int k = 0; k < count; ++k) {
    ASSERT_EQ(part_starts[k], k) << k;
    ASSERT_EQ(ring_starts[k], 4 * k) << k;
    ASSERT_DOUBLE_EQ(out[4 * k].x, 10.0 * k) << k;
  }
  // A separator at the end leaves a last part without points.
  pts.push_back(kSep);
  // The trailing separator opens part 3001 with nothing in it, in which no ring can close, so
  // counting rings fails.
  auto broken = MakeShape(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, pts);
  EXPECT_EQ(TqShapeGetNumParts(broken.get(), &parts, &rings), TQ_ERR_INTEGRITY);
}

// An interrupt check that returns nonzero asks the running work to stop.
int S_AlwaysStop() {
  return 1;
}

TEST(AccessPoints, HostRequestStopsLongConversion) {
  const std::vector<TqSimpleIntPoint> shell = LongShell(150001);
  auto s = MakeShape(TQ_ENTITY_AREA, shell);
  std::vector<TqSimplePoint> out(shell.size());
  // Installed after the shape is built, so only the conversion can be stopped. The previous check
  // is kept and put back before the expectations, since it would otherwise go on stopping later
  // work, including the repeat below.
  const TqInterruptCheck before = TqSetInterruptCheck(S_AlwaysStop);
  const int stopped =
      TqShapeGetAllPoints(s.get(), 0, nullptr, nullptr, out.data(), nullptr, nullptr);
  TqSetInterruptCheck(before);
  EXPECT_EQ(stopped, TQ_ERR_INTERRUPTED);
  // An interrupted copy leaves the shape usable: the same call with the same buffer now runs to
  // the end.
  EXPECT_EQ(TqShapeGetAllPoints(s.get(), 0, nullptr, nullptr, out.data(), nullptr, nullptr), 0);
  // A short part is converted in one piece: nothing asks the host.
  auto small = MakeShape(TQ_ENTITY_AREA, kShell);
  TqSetInterruptCheck(S_AlwaysStop);
  const int quick = TqShapeGetAllPoints(small.get(), 0, nullptr, nullptr, out.data(), nullptr,
                                        nullptr);
  TqSetInterruptCheck(before);
  EXPECT_EQ(quick, 0);
}

// Sorting in merged runs gives what a stable sort gives, and gives up at once when the host asks.
TEST(AccessPoints, InterruptibleSort) {
  std::vector<int> values(100003);
  uint32_t state = 12345;
  for (int &v : values) {
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every run. The shift
    // leaves at most 20 bits, which keeps the cast to int and the remainder nonnegative: values
    // run from 0 to 4999.
    state = state * 1664525u + 1013904223u;
    v = static_cast<int>(state >> 12) % 5000;  // many ties
  }
  // Sorted by value / 7, so that equal keys keep their order only if the sort is stable.
  const auto by_key = [](int a, int b) { return a / 7 < b / 7; };
  std::vector<int> sorted = values;
  ASSERT_TRUE(TqsSortInterruptible(sorted.begin(), sorted.end(), by_key));
  std::vector<int> expected = values;
  // A stable order is unique for a given input and key, so the two results can be compared element
  // by element.
  std::stable_sort(expected.begin(), expected.end(), by_key);
  EXPECT_EQ(sorted, expected);
  // Short ranges take another road; every length around its limit, empty included.
  for (size_t n = 0; n <= 40; ++n) {
    const auto by_rest = [](int a, int b) { return a % 4 < b % 4; };  // ties everywhere
    // The slice from n * 50 to n * 51 has exactly n elements, and for n = 40 it ends at 2040, well
    // inside the values.
    std::vector<int> head(values.begin() + static_cast<std::ptrdiff_t>(n * 50),
                          values.begin() + static_cast<std::ptrdiff_t>(n * 51));
    std::vector<int> want = head;
    std::stable_sort(want.begin(), want.end(), by_rest);
    ASSERT_TRUE(TqsSortInterruptible(head.begin(), head.end(), by_rest));
    EXPECT_EQ(head, want) << n;
  }
  const TqInterruptCheck before = TqSetInterruptCheck(S_AlwaysStop);
  std::vector<int> stopped = values;
  const bool finished = TqsSortInterruptible(stopped.begin(), stopped.end(), std::less<int>());
  // A short range asks too: work through many small shapes must still hear the host.
  std::vector<int> few(values.begin(), values.begin() + 5);
  const bool few_finished = TqsSortInterruptible(few.begin(), few.end(), std::less<int>());
  // Restored before the expectations, so that a failure here cannot leave the stopping check in
  // place for other tests.
  TqSetInterruptCheck(before);
  EXPECT_FALSE(finished);
  EXPECT_FALSE(few_finished);
  // A stopped sort promises no order, but it must not lose or duplicate elements: merging through
  // a buffer could do so if it gave up halfway without moving everything back.
  EXPECT_TRUE(std::is_permutation(stopped.begin(), stopped.end(), values.begin()));
}

}  // namespace

}  // namespace tqs_access_test
