// Point moves and copies, interpolation by measures, find along, find between, interpolation
// by steps, the builder's run callback and shell order, grid rescaling, the safe area and the
// point-overlay set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_geom.h"
#include "tests/shape/model/owned_shape.h"
#include "tests/splitmix_rng.h"

namespace measure_routines_test {

namespace {

using owned_shape::Pt;
// 2^53, up to which a double holds every whole number exactly; the resolution test puts its far
// corner here.
constexpr int64_t kGridTop = int64_t{1} << 53;

// An active shape on a unit grid holding the given points, z and m.
class Shape : public owned_shape::OwnedShape {
 public:
  // The z and m arrays are asked for only when values are given, and room is made for the points
  // or the stated capacity, whichever is larger. Give as many z and m values as points: the loops
  // copy the whole lists, while M() and Z() read num_points entries. The envelope is not set here,
  // so tests that need one set or compute it themselves.
  explicit Shape(int entity = 0, const std::vector<Pt> &pts = {},
                 const std::vector<int64_t> &z = {}, const std::vector<int64_t> &m = {},
                 int capacity = 0) {
    const int n = static_cast<int>(pts.size());
    EXPECT_EQ(TqsShapeAllocate(s_, std::max(n, capacity), !z.empty(), !m.empty()), 0);
    for (int i = 0; i < n; ++i) s_->points[i] = {pts[i].first, pts[i].second};
    for (size_t i = 0; i < z.size(); ++i) s_->z[i] = z[i];
    for (size_t i = 0; i < m.size(); ++i) s_->m[i] = m[i];
    s_->num_points = n;
    s_->entity = static_cast<int16_t>(entity);
  }
  // Needs a measure array whenever the shape has points; the result is a copy, so later calls on
  // the shape do not change it.
  std::vector<int64_t> M() const { return {s_->m, s_->m + s_->num_points}; }
  std::vector<int64_t> Z() const { return {s_->z, s_->z + s_->num_points}; }
};

// A line along the x axis, x = 10 i, with the given measures.
std::vector<Pt> AlongX(size_t n) {
  std::vector<Pt> pts;
  for (size_t i = 0; i < n; ++i) pts.emplace_back(10 * static_cast<int64_t>(i), 0);
  return pts;
}

TEST(ModelMeasurePoints, InterpolationRoundsHalfAwayFromZero) {
  const TqIntPointZM a{0, 0, 0, 0}, b{10, 5, 20, 10};
  TqIntPointZM out{};
  // Measure 3 lies 3/10 of the way from 0 to 10, so x is 3, z is 6 and y is 1.5 before rounding.
  S_FindInterpolatedPoint(&a, &b, 3, &out);
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(out.y, 2);  // 1.5 rounds up
  EXPECT_EQ(out.z, 6);
  EXPECT_EQ(out.m, 3);
  // Falling coordinates: -1.5 rounds to -2.
  const TqIntPointZM c{10, 5, 0, 0}, d{0, 0, 0, 10};
  // The offset from the first point is rounded, not the final coordinate: y is 5 + (-1.5), the
  // offset becomes -2 and the result 3. Rounding 3.5 itself would give 4.
  S_FindInterpolatedPoint(&c, &d, 3, &out);
  EXPECT_EQ(out.x, 7);
  EXPECT_EQ(out.y, 3);
  // Null arguments leave the output alone.
  out.x = 99;
  S_FindInterpolatedPoint(nullptr, &d, 3, &out);
  S_FindInterpolatedPoint(&c, &d, 3, nullptr);
  EXPECT_EQ(out.x, 99);
}

TEST(ModelMeasurePoints, ShiftMovesPointsZAndMBothWays) {
  Shape s(2, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {10, 20, 30, 40}, {5, 6, 7, 8}, 8);
  // Points 1 to 3 move to 3 to 5, which needs the spare capacity of 8. The shift does not update
  // num_points, so the test sets it to 6 before reading the moved entries, and back to 4 after the
  // shift down.
  S_ShiftShapePoints(s.get(), 1, 2);  // up: overlapping ranges copied from the top
  s->num_points = 6;
  EXPECT_EQ(s.Points()[3], Pt(2, 2));
  EXPECT_EQ(s.Points()[5], Pt(4, 4));
  EXPECT_EQ(s.Z()[4], 30);
  EXPECT_EQ(s.M()[5], 8);
  // Points 3 to 5 move back onto 1 to 3, overwriting the leftovers of the first shift and
  // restoring the starting order.
  S_ShiftShapePoints(s.get(), 3, -2);  // down again
  s->num_points = 4;
  EXPECT_EQ(s.Points(), (std::vector<Pt>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  EXPECT_EQ(s.Z(), (std::vector<int64_t>{10, 20, 30, 40}));
  EXPECT_EQ(s.M(), (std::vector<int64_t>{5, 6, 7, 8}));
  S_ShiftShapePoints(s.get(), 0, 0);
  EXPECT_EQ(s.Points()[0], Pt(1, 1));
}

TEST(ModelMeasurePoints, CopiesFillMissingZAndMeasure) {
  Shape plain(1, {{7, 8}});
  TqIntPointZM p{};
  S_CopyShapePoint(plain.get(), 0, &p);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.z, 0);
  EXPECT_EQ(p.m, TQ_NO_MEASURE);

  Shape full(1, {{1, 2}}, {3}, {4}, 4);
  // The source has no z or measure, so the old 3 and 4 in the target must be replaced by 0 and
  // TQ_NO_MEASURE rather than left standing beside the new x and y.
  S_CopyShapePointToShape(plain.get(), 0, full.get(), 0);
  EXPECT_EQ(full.Points()[0], Pt(7, 8));
  EXPECT_EQ(full.Z()[0], 0);
  EXPECT_EQ(full->m[0], TQ_NO_MEASURE);

  const TqIntPointZM q{11, 12, 13, 14};
  S_CopyPointToShape(&q, plain.get(), 0);  // no z or m arrays: only x and y
  EXPECT_EQ(plain.Points()[0], Pt(11, 12));
  S_CopyPointToShape(&q, full.get(), 0);
  EXPECT_EQ(full.Z()[0], 13);
  EXPECT_EQ(full.M()[0], 14);
}

// A pair of empty result shapes for the find routines. The Shape constructor makes no measure
// array when given no measures, so each one is allocated again with room for 32 points and
// measures but no z.
struct Results {
  Shape points{257, {}, {}, {}, 32};
  Shape lines{258, {}, {}, {}, 32};
  Results() {
    EXPECT_EQ(TqsShapeAllocate(points.get(), 32, 0, 1), 0);
    EXPECT_EQ(TqsShapeAllocate(lines.get(), 32, 0, 1), 0);
  }
};

TEST(ModelMeasureAlong, EqualStretchGoesToLinesAndCrossingsToPoints) {
  {
    // The middle segment has measure 5 from end to end, so it is a line. Its two end vertices also
    // carry 5, yet they must not be reported again as points.
    Shape s(2, AlongX(4), {}, {0, 5, 5, 10});
    Results r;
    EXPECT_EQ(S_FindAlongLinearSequence(s.get(), 5, 0, 3, r.points.get(), r.lines.get()), 0);
    EXPECT_EQ(r.lines.Points(), (std::vector<Pt>{{10, 0}, {20, 0}}));
    EXPECT_EQ(r.points->num_points, 0);
  }
  {
    // The measure rises to 10 and falls back, so 4 is crossed twice: 4/10 along the first segment
    // at x = 4, and 6/10 along the second at x = 10 + 6 = 16.
    Shape s(2, AlongX(3), {}, {0, 10, 0});
    Results r;
    EXPECT_EQ(S_FindAlongLinearSequence(s.get(), 4, 0, 2, r.points.get(), r.lines.get()), 0);
    EXPECT_EQ(r.points.Points(), (std::vector<Pt>{{4, 0}, {16, 0}}));
    EXPECT_EQ(r.points.M(), (std::vector<int64_t>{4, 4}));
    EXPECT_EQ(r.points->entity & TQ_ENTITY_MULTIPART, TQ_ENTITY_MULTIPART);
    EXPECT_EQ(r.lines->num_points, 0);
  }
  {
    // A vertex carrying the measure is found once; the last vertex is found too.
    Shape s(2, AlongX(4), {}, {0, 5, 10, 5});
    Results r;
    EXPECT_EQ(S_FindAlongLinearSequence(s.get(), 5, 0, 3, r.points.get(), r.lines.get()), 0);
    EXPECT_EQ(r.points.Points(), (std::vector<Pt>{{10, 0}, {30, 0}}));
  }
  {
    // Segments with a missing measure are skipped.
    Shape s(2, AlongX(3), {}, {0, -1, 10});
    Results r;
    EXPECT_EQ(S_FindAlongLinearSequence(s.get(), 5, 0, 2, r.points.get(), r.lines.get()), 0);
    EXPECT_EQ(r.points->num_points, 0);
  }
}

// The vertex of measure 0 splits the line, so the two stretches are joined by the separator point
// (-1, 0). The segments next to it reach 5 only at vertices already in a stretch, so no points are
// added.
TEST(ModelMeasureAlong, SeparateStretchesAreSeparateParts) {
  Shape s(2, AlongX(5), {}, {5, 5, 0, 5, 5});
  Results r;
  EXPECT_EQ(S_FindAlongLinearSequence(s.get(), 5, 0, 4, r.points.get(), r.lines.get()), 0);
  EXPECT_EQ(r.lines.Points(), (std::vector<Pt>{{0, 0}, {10, 0}, {-1, 0}, {30, 0}, {40, 0}}));
  EXPECT_EQ(r.lines.M()[2], 0);  // separator measure
  EXPECT_EQ(r.points->num_points, 0);
}

TEST(ModelMeasureBetween, RangeInsideOneSegment) {
  Shape s(2, AlongX(2), {}, {0, 10});
  Results r;
  EXPECT_EQ(S_FindBetweenLinearSequence(s.get(), 2, 4, 0, 1, r.points.get(), r.lines.get()), 0);
  EXPECT_EQ(r.lines.Points(), (std::vector<Pt>{{2, 0}, {4, 0}}));
  EXPECT_EQ(r.lines.M(), (std::vector<int64_t>{2, 4}));
  EXPECT_EQ(r.points->num_points, 0);
}

// On the way up, 4 falls at x = 8 and 6 at x = 12; on the way down, 6 falls at x = 28 and 4 at x =
// 32. The vertices of measure 5 at x = 10 and 30 are kept inside their lines, while the peak at x
// = 20 lies outside the range and so parts them.
TEST(ModelMeasureBetween, RisingAndFallingStretchesBecomeTwoLines) {
  Shape s(2, AlongX(5), {}, {0, 5, 10, 5, 0});
  Results r;
  EXPECT_EQ(S_FindBetweenLinearSequence(s.get(), 4, 6, 0, 4, r.points.get(), r.lines.get()), 0);
  EXPECT_EQ(r.lines.Points(),
            (std::vector<Pt>{{8, 0}, {10, 0}, {12, 0}, {-1, 0}, {28, 0}, {30, 0}, {32, 0}}));
  EXPECT_EQ(r.lines->entity & TQ_ENTITY_MULTIPART, TQ_ENTITY_MULTIPART);
  EXPECT_EQ(r.points->num_points, 0);
}

TEST(ModelMeasureBetween, WholeLineAndTouchingVertices) {
  {
    // Both bounds are inclusive: the end vertices have exactly the measures 0 and 10 and stay in
    // the line, without also appearing as points.
    Shape s(2, AlongX(3), {}, {0, 5, 10});
    Results r;
    EXPECT_EQ(S_FindBetweenLinearSequence(s.get(), 0, 10, 0, 2, r.points.get(), r.lines.get()), 0);
    EXPECT_EQ(r.lines.Points(), (std::vector<Pt>{{0, 0}, {10, 0}, {20, 0}}));
    EXPECT_EQ(r.points->num_points, 0);
  }
  {
    // The range [10, 20] touches the line only at its last vertex.
    Shape s(2, AlongX(3), {}, {0, 5, 10});
    Results r;
    EXPECT_EQ(S_FindBetweenLinearSequence(s.get(), 10, 20, 0, 2, r.points.get(), r.lines.get()), 0);
    EXPECT_EQ(r.lines->num_points, 0);
    EXPECT_EQ(r.points.Points(), (std::vector<Pt>{{20, 0}}));
  }
  {
    // A peak touching the low bound of [10, 20] from below: the vertex where it leaves.
    Shape s(2, AlongX(3), {}, {10, 5, 0});
    Results r;
    EXPECT_EQ(S_FindBetweenLinearSequence(s.get(), 10, 20, 0, 2, r.points.get(), r.lines.get()), 0);
    EXPECT_EQ(r.points.Points(), (std::vector<Pt>{{0, 0}}));
    EXPECT_EQ(r.lines->num_points, 0);
  }
}

// Steps are counted from the measure at the start of each segment, not from multiples of the step.
// From 0 they give 3, 6, 9 before the vertex at 10; falling from 10 to 4 they give 7, at x = 10 +
// 10 * 3/6 = 15. The next step would be 4, which is the vertex itself and appears once.
TEST(ModelMeasureInterpolate, InsertsPointsAtEveryStep) {
  Shape s(2, AlongX(3), {}, {0, 10, 4});
  Shape out(2);  // no m array and no room: grown as needed
  EXPECT_EQ(S_InterpolateLinearSegment(s.get(), 3, 0, 2, out.get()), 0);
  EXPECT_EQ(out.M(), (std::vector<int64_t>{0, 3, 6, 9, 10, 7, 4}));
  EXPECT_EQ(out.Points(),
            (std::vector<Pt>{{0, 0}, {3, 0}, {6, 0}, {9, 0}, {10, 0}, {15, 0}, {20, 0}}));
}

TEST(ModelMeasureInterpolate, MissingMeasureAndBadStepAddOnlyVertices) {
  Shape s(2, AlongX(3), {3, 4, 5}, {0, -1, 10});
  Shape out(2, {}, {}, {}, 1);
  // Room for one point, with z but no measures: the call has to grow the shape to three points and
  // add the missing measure array while keeping z.
  ASSERT_EQ(TqsShapeAllocate(out.get(), 1, 1, 0), 0);
  EXPECT_EQ(S_InterpolateLinearSegment(s.get(), 3, 0, 2, out.get()), 0);
  EXPECT_EQ(out.M(), (std::vector<int64_t>{0, -1, 10}));
  EXPECT_EQ(out.Z(), (std::vector<int64_t>{3, 4, 5}));

  Shape t(2, AlongX(2), {}, {0, 10});
  Shape out2(2);
  // A step of 0 would never advance, so only the two vertices are copied and the call still
  // succeeds.
  EXPECT_EQ(S_InterpolateLinearSegment(t.get(), 0, 0, 1, out2.get()), 0);
  EXPECT_EQ(out2.M(), (std::vector<int64_t>{0, 10}));
}

// The first run fills an empty shape as a single part. The second is preceded by a separator (-1,
// 0) with z 0 and measure -1, and the entity turns from 2 into 258. A run of no points must add
// neither a separator nor points. The shape starts with room for one point, so it also has to
// grow.
TEST(ModelMeasureBuild, ConnectAppendsRunsAsParts) {
  Shape s(2, {}, {}, {}, 0);
  ASSERT_EQ(TqsShapeAllocate(s.get(), 1, 1, 1), 0);
  const TqIntPointZM run1[3] = {{1, 1, 5, 6}, {2, 2, 5, 6}, {3, 3, 5, 6}};
  const TqIntPointZM run2[3] = {{4, 4, 7, 8}, {5, 5, 7, 8}, {6, 6, 7, 8}};
  EXPECT_EQ(S_ConnectShape(s.get(), run1, 3, 0.0), 0);
  EXPECT_EQ(s->entity, 2);
  EXPECT_EQ(S_ConnectShape(s.get(), run2, 3, 0.0), 0);
  EXPECT_EQ(S_ConnectShape(s.get(), run2, 0, 0.0), 0);
  EXPECT_EQ(s.Points(), (std::vector<Pt>{{1, 1}, {2, 2}, {3, 3}, {-1, 0}, {4, 4}, {5, 5}, {6, 6}}));
  EXPECT_EQ(s->entity, 258);
  EXPECT_EQ(s.Z()[3], 0);
  EXPECT_EQ(s.M()[3], -1);
  EXPECT_EQ(s.Z()[6], 7);
  EXPECT_EQ(s.M()[0], 6);
}

// The first comparator sorts by the size of the area without its sign, smallest first: -3, -7, 40,
// 50. The second groups by part and puts the larger area first within each, giving 50, -7 for part
// 1 and 40, -3 for part 2.
TEST(ModelMeasureBuild, ShellComparators) {
  std::vector<TqsShellRecord> shells(4);
  const int parts[4] = {2, 1, 2, 1};
  const double areas[4] = {-3, 50, 40, -7};
  for (int i = 0; i < 4; ++i) {
    shells[i] = TqsShellRecord{};
    shells[i].part = parts[i];
    shells[i].area = areas[i];
  }
  std::qsort(shells.data(), shells.size(), sizeof(TqsShellRecord), S_CompareShells1);
  EXPECT_EQ(shells[0].area, -3);
  EXPECT_EQ(shells[1].area, -7);
  EXPECT_EQ(shells[3].area, 50);
  std::qsort(shells.data(), shells.size(), sizeof(TqsShellRecord), S_CompareShells2);
  EXPECT_EQ(shells[0].part, 1);
  EXPECT_EQ(shells[0].area, 50);
  EXPECT_EQ(shells[1].area, -7);
  EXPECT_EQ(shells[2].area, 40);
  EXPECT_EQ(shells[3].area, -3);
  EXPECT_EQ(S_CompareShells2(&shells[0], &shells[0]), 0);
}

TEST(ModelMeasureResolution, RoundTripAtTheGridTop) {
  const int64_t ox = kGridTop - 1000, oy = kGridTop - 2000;
  const std::vector<Pt> pts{{kGridTop, kGridTop}, {-1, 0}, {ox, oy}, {ox + 7, kGridTop - 3}};
  Shape s(258, pts);
  // Set by hand because rescaling must carry the envelope along with the points.
  s->envelope = TqIntEnvelope{ox, oy, kGridTop, kGridTop};
  POINT_REF *dummy = static_cast<POINT_REF *>(std::calloc(1, sizeof(POINT_REF)));
  TqsSortNode *node = static_cast<TqsSortNode *>(std::calloc(1, sizeof(TqsSortNode)));
  node->refs = dummy;
  s->sort_store = node;
  const int64_t factor = int64_t{1} << 43;  // 2000 * 2^43 stays below 2^63
  // A last argument of 1 subtracts the origin and then multiplies; 0 divides and then adds the
  // origin back. The top corner is (1000, 2000) from the origin, so it becomes those numbers times
  // the factor, while the separator (-1, 0) must pass through both calls unchanged.
  S_AdjustShapeResolution(s.get(), factor, ox, oy, 1);
  EXPECT_EQ(s.Points()[0], Pt(1000 * factor, 2000 * factor));
  EXPECT_EQ(s.Points()[1], Pt(-1, 0));
  EXPECT_EQ(s.Points()[2], Pt(0, 0));
  EXPECT_EQ(s->envelope.maxy, 2000 * factor);
  EXPECT_EQ(s->sort_store, nullptr);
  S_AdjustShapeResolution(s.get(), factor, ox, oy, 0);
  EXPECT_EQ(s.Points(), pts);
  EXPECT_EQ(s->envelope.minx, ox);
  EXPECT_EQ(s->envelope.maxy, kGridTop);
}

TEST(ModelMeasureResolution, DownscaleTruncatesTowardZero) {
  Shape s(257, {{7, -7}, {-1, -1}});
  // 7 / 2 gives 3 and -7 / 2 gives -3, where rounding down would give -4. The point (-1, -1) is
  // left as it is, though halving would make it (0, 0): it is passed over like a separator even
  // with a y other than 0.
  S_AdjustShapeResolution(s.get(), 2, 0, 0, 0);
  EXPECT_EQ(s.Points(), (std::vector<Pt>{{3, -3}, {-1, -1}}));
}

TEST(ModelMeasureArea, SafeAreaUsesCacheOrComputesWithoutStoring) {
  Shape sq(8, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  EXPECT_DOUBLE_EQ(S_ShapeSafeGetArea(sq.get()), 100.0);
  // The area was computed, but the flag stays clear, so the call has not marked the shape as
  // holding a current area.
  EXPECT_EQ(sq->flags & TQ_FLAG_AREA_CURRENT, 0);
  // A deliberately wrong area with the flag set: getting 42 back shows that the stored value is
  // used and the points are not measured.
  sq->area = 42;
  sq->flags |= TQ_FLAG_AREA_CURRENT;
  EXPECT_DOUBLE_EQ(S_ShapeSafeGetArea(sq.get()), 42.0);
  Shape nil;
  EXPECT_DOUBLE_EQ(S_ShapeSafeGetArea(nil.get()), 0.0);
}

// The squares overlap in a 5 by 5 corner, so the union measures 100 + 100 - 25 = 175. Its outline
// has eight corners, and the repeated closing point makes nine.
TEST(ModelMeasureArea, BufferUnionJoinsTwoAreas) {
  Shape a(8, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  Shape b(8, {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}});
  TqsNvelop(a.get());
  TqsNvelop(b.get());
  Shape r(8, {}, {}, {}, 16);
  EXPECT_EQ(TqsUnionBufferAreas(a.get(), b.get(), r.get()), 0);
  EXPECT_EQ(r->num_points, 9);
  EXPECT_DOUBLE_EQ(TqsShapeArea(r.get()), 175.0);
  EXPECT_EQ(a.Points()[1], Pt(10, 0));  // inputs untouched
}

// Room is made for the larger input, here the 7 points of b, and r1 loses its old point and
// entity. Cleanup takes the holder by address so it can set it to null, which makes a second call
// harmless even with null results.
TEST(ModelMeasureOverlay, InitSizesResultsAndCleanupReleases) {
  Shape a(257, {{1, 1}, {2, 2}, {3, 3}});
  Shape b(2, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}});
  Shape r1(1, {{9, 9}}), r2(1, {{9, 9}});
  TqShape **holder = nullptr;
  ASSERT_EQ(S_InitPointOverlay(a.get(), b.get(), r1.get(), &holder, r2.get()), 0);
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder[0], nullptr);
  EXPECT_GE(holder[0]->capacity, 7);
  EXPECT_EQ(r1->num_points, 0);
  EXPECT_EQ(r1->entity, 0);
  EXPECT_GE(r2->capacity, 7);
  S_OverlayCleanup(r1.get(), &holder, r2.get());
  EXPECT_EQ(holder, nullptr);
  S_OverlayCleanup(nullptr, &holder, nullptr);  // nothing left to release
}

// The rings' area must be the safe area to the bit on areas whose parts hold a shell and holes
// one after another: rings of a few and of a few thousand points (the shape measures close
// large parts through a sorted copy), and rings whose first point comes again in a later ring
// of the part (the shape measures then close the ring at that later point, or try the earlier
// ones when what follows cannot close), separators misplaced or doubled, rings left open.
TEST(ModelMeasureArea, RingsAreaIsTheSafeArea) {
  // A fixed seed, so a failing case number can be run again with the same shapes.
  test_rng::SplitMix rng{0x5a17a5ull};
  // Builds n points around a circle and repeats the first to close the ring. The random phase
  // varies which vertex comes first, which matters because closing depends on the first point.
  // Shells are made counter-clockwise and holes clockwise.
  auto ring = [&](double cx, double cy, double r, int n, bool cw) {
    std::vector<Pt> out;
    const double phase = 2 * M_PI * rng.Next();
    for (int k = 0; k < n; ++k) {
      const double a = phase + (cw ? -1 : 1) * 2 * M_PI * k / n;
      out.emplace_back(std::llround(cx + r * std::cos(a)), std::llround(cy + r * std::sin(a)));
    }
    out.push_back(out.front());
    return out;
  };
  int differs = 0, cases = 0;
  for (int k = 0; k < 600; ++k) {
    std::vector<Pt> pts;
    const int parts = 1 + k % 3;
    for (int part = 0; part < parts; ++part) {
      if (part > 0) pts.emplace_back(-1, 0);
      // Centres near 1e8 with radii of about a million at most keep x far from -1, so no vertex
      // can be taken for a separator.
      const double r = 1e3 + 1e6 * rng.Next(), cx = 1e8 + 3 * r * part, cy = 1e8;
      const int n = k % 9 == 0 ? 1200 + static_cast<int>(rng.Next() * 800)
                               : 6 + static_cast<int>(rng.Next() * 40);
      const size_t shell = pts.size();
      for (const Pt &p : ring(cx, cy, r, n, false)) pts.push_back(p);
      const int holes = static_cast<int>(rng.Next() * 4);
      for (int h = 0; h < holes; ++h) {
        // Holes sit at quarter turns, half a radius out and 0.2 of a radius wide. They reach 0.7
        // of the radius at most, inside even a six-sided shell, and do not overlap until the
        // changes below move some of their points.
        const double a = 2 * M_PI * h / 4;
        std::vector<Pt> hole = ring(cx + 0.5 * r * std::cos(a), cy + 0.5 * r * std::sin(a),
                                    0.2 * r, 4 + static_cast<int>(rng.Next() * 20), true);
        // Three of the eight kinds plant a repeated point. A hole has at least five entries
        // including its closing one, so index 1 and the middle index never touch its ends and the
        // ring still closes.
        const int kind = static_cast<int>(rng.Next() * 8);
        if (kind == 0) hole.front() = hole.back() = pts[shell];      // the shell's first point
        if (kind == 1) hole[hole.size() / 2] = pts[shell];          // passes through it
        if (kind == 2) hole[1] = pts[pts.size() - 1];               // the previous ring's
        pts.insert(pts.end(), hole.begin(), hole.end());
      }
    }
    switch (k % 23) {
      case 5: pts.emplace_back(-1, 0); break;                     // a separator at the end
      case 7: pts.insert(pts.begin(), Pt{-1, 0}); break;         // one at the start
      case 11: pts.pop_back(); break;                            // the last ring left open
      case 13: {                                                 // two separators
        for (size_t i = 0; i < pts.size(); ++i)
          if (pts[i] == Pt{-1, 0}) {
            // The insertion pushes the found separator one place on, so without leaving the loop
            // the search would meet it again and insert forever. A shape of one part has no
            // separator and stays as it is.
            pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(i), Pt{-1, 0});
            break;
          }
        break;
      }
      default: break;
    }
    Shape s(TQ_ENTITY_AREA | (parts > 1 ? TQ_ENTITY_MULTIPART : 0), pts);
    const double safe = S_ShapeSafeGetArea(s.get()), rings = TqsShapeRingsArea(s.get());
    // Compared byte by byte, since EXPECT_DOUBLE_EQ would let the last few bits differ and hide
    // areas summed in another order.
    EXPECT_EQ(std::memcmp(&safe, &rings, sizeof safe), 0) << "case " << k;
    // The rings closed at the first repeat of their first points, none checked.
    double naive = 0.0;
    // Steps over separators, then ends each ring at the first later point equal to its start. A
    // ring that meets a separator or the end of the points first stops the whole sum, keeping what
    // was added so far.
    for (size_t r = 0; r < pts.size();) {
      if (pts[r] == Pt{-1, 0}) {
        ++r;
        continue;
      }
      size_t e = r + 1;
      while (e < pts.size() && pts[e] != pts[r] && pts[e] != Pt{-1, 0}) ++e;
      if (e == pts.size() || pts[e] != pts[r]) break;
      naive += TqsShellArea(s->points + r, s->points + e);
      r = e + 1;
    }
    // Counts shapes where this simple closing gives another area; if there were hardly any, the
    // repeated points would not be testing the harder ways of closing a ring.
    differs += std::memcmp(&safe, &naive, sizeof safe) != 0 ? 1 : 0;
    ++cases;
  }
  // Some shapes are measured otherwise than their first repeats would close them.
  EXPECT_GT(differs, 20);
  EXPECT_EQ(cases, 600);
}

}  // namespace

}  // namespace measure_routines_test
