/* Tests of the exact area overlay, the union of areas and the cleaning of areas against hand-made
 * fixtures with known answers; every result shape passes verification. */
#include "geometry/tq_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "shape/relate/tqs_overlay.h"
#include "tests/geometry/overlay_support.h"

namespace tq_overlay_test {

namespace {

using namespace overlay_test;

struct AreaCase {
  const char *name;
  std::vector<std::vector<Ring>> a, b;
  double both, first, second;
};

TEST(AreaOverlay, KnownAnswers) {
  const std::vector<AreaCase> cases = {
      {"overlapping squares", {{Rect(0, 0, 10, 10)}}, {{Rect(5, 5, 15, 15)}}, 25, 75, 75},
      {"nested without contact", {{Rect(0, 0, 10, 10)}}, {{Rect(2, 2, 4, 4)}}, 4, 96, 0},
      {"identical", {{Rect(0, 0, 10, 10)}}, {{Rect(0, 0, 10, 10)}}, 100, 0, 0},
      {"sharing an edge", {{Rect(0, 0, 10, 10)}}, {{Rect(10, 0, 20, 10)}}, 0, 100, 100},
      {"touching at a vertex", {{Rect(0, 0, 10, 10)}}, {{Rect(10, 10, 20, 20)}}, 0, 100, 100},
      {"inside the other's hole",
       {{Rect(0, 0, 10, 10), Rev(Rect(2, 2, 8, 8))}},
       {{Rect(3, 3, 5, 5)}},
       0, 64, 4},
      {"hole inside the other",
       {{Rect(0, 0, 10, 10), Rev(Rect(2, 2, 8, 8))}},
       {{Rect(1, 1, 9, 9)}},
       28, 36, 36},
      {"collinear overlapping edges", {{Rect(0, 0, 10, 10)}}, {{Rect(3, 10, 6, 20)}}, 0, 100, 30},
      {"overlap along a partial edge", {{Rect(0, 0, 10, 10)}}, {{Rect(5, 0, 20, 5)}}, 25, 75, 50},
      {"equal start, inside touching", {{Rect(0, 0, 10, 10)}}, {{Rect(0, 0, 5, 5)}}, 25, 75, 0},
      {"two parts against one",
       {{Rect(0, 0, 4, 4)}, {Rect(6, 0, 10, 4)}},
       {{Rect(2, 1, 8, 3)}},
       8, 24, 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr a = Area(c.a), b = Area(c.b);
    Split s = Overlay(a.get(), b.get());
    ASSERT_EQ(s.status, 0);
    EXPECT_DOUBLE_EQ(s.both, c.both);
    EXPECT_DOUBLE_EQ(s.first, c.first);
    EXPECT_DOUBLE_EQ(s.second, c.second);
  }
}

}  // namespace

namespace {

using namespace overlay_test;

// Union or cleaning into a fresh shape of the given capacity; the result verified.
struct Written {
  int status = 0;
  ShapePtr shape;
  double area = 0;
  int rings = 0;
};

int CountRings(const TqShape *s) {
  int rings = 0;
  for (int32_t k = 0; k < s->num_points;) {
    if (s->points[k].x == -1) {
      ++k;
      continue;
    }
    const TqSimpleIntPoint first = s->points[k];
    ++k;
    while (k < s->num_points && !(s->points[k].x == first.x && s->points[k].y == first.y)) ++k;
    ++k;
    ++rings;
  }
  return rings;
}

Written Into(int (*op)(TqShape *, TqShape *, TqShape *), TqShape *a, TqShape *b, int capacity) {
  Written w;
  w.shape = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(w.shape.get(), capacity, 0, 0);
  w.shape->capacity = capacity;
  w.status = op(a, b, w.shape.get());
  if (w.status == 0 && w.shape->num_points > 0) {
    w.rings = CountRings(w.shape.get());
    EXPECT_EQ(TqsShapeVerify(w.shape.get()), 0);
    w.area = TqsShapeArea(w.shape.get());
  }
  return w;
}

int Clean(TqShape *in, TqShape *, TqShape *out) {
  return TqsCleanArea(in, out);
}

TEST(AreaUnion, OutlinesAndRoom) {
  ShapePtr a = Area({{Rect(0, 0, 10, 10)}}), b = Area({{Rect(5, 5, 15, 15)}});
  Written w = Into(TqsUnionAreas, a.get(), b.get(), 100);
  ASSERT_EQ(w.status, 0);
  EXPECT_EQ(w.shape->entity, TQ_ENTITY_AREA);
  EXPECT_EQ(w.shape->num_points, 9);  // 8 distinct vertices, two of them the crossings
  EXPECT_DOUBLE_EQ(w.area, 175);
  EXPECT_EQ(Into(TqsUnionAreas, a.get(), b.get(), 8).status, TQS_ERR_NO_ROOM);

  ShapePtr c = Area({{Rect(10, 0, 20, 10)}});
  w = Into(TqsUnionAreas, a.get(), c.get(), 100);
  ASSERT_EQ(w.status, 0);
  EXPECT_EQ(w.shape->num_points, 7);  // the ends of the shared side stay as vertices
  EXPECT_DOUBLE_EQ(w.area, 200);

  // Disjoint envelopes: both inputs as parts, and room for exactly P + Q + 1 points.
  ShapePtr far = Area({{Rect(50, 50, 60, 60)}});
  EXPECT_EQ(Into(TqsUnionAreas, a.get(), far.get(), 10).status, TQS_ERR_NO_ROOM);
  w = Into(TqsUnionAreas, a.get(), far.get(), 11);
  ASSERT_EQ(w.status, 0);
  EXPECT_EQ(w.shape->entity, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
  EXPECT_DOUBLE_EQ(w.area, 200);

  // A hole of the first filled by the second.
  ShapePtr holed = Area({{Rect(0, 0, 10, 10), Rev(Rect(2, 2, 8, 8))}});
  ShapePtr plug = Area({{Rect(1, 1, 9, 9)}});
  w = Into(TqsUnionAreas, holed.get(), plug.get(), 100);
  ASSERT_EQ(w.status, 0);
  EXPECT_EQ(w.rings, 1);
  EXPECT_DOUBLE_EQ(w.area, 100);
}

// A union or cleaning writes its result over the output's points in place. A sorted copy of the
// output's old points, made before, must not be handed out afterwards: the old points here agree
// with the result at the first point and the range, so only dropping the copy keeps it sound.
TEST(AreaUnion, WrittenOutputKeepsNoStaleSortedCopy) {
  ShapePtr a = Area({{Rect(0, 0, 10, 10)}}), b = Area({{Rect(5, 5, 15, 15)}});
  ShapePtr far = Area({{Rect(50, 50, 60, 60)}});
  // A ring crossing itself twice: cleaning makes three lobes of it. Cleaning may turn its input
  // in place, so each run has a copy of its own.
  const Ring crossing{{0, 0}, {10, 10}, {20, 0}, {30, 10}, {30, 0}, {20, 10}, {10, 0}, {0, 10}, {0, 0}};
  ShapePtr bow = Area({{crossing}}), bow_again = Area({{crossing}});
  struct Case {
    const char *name;
    int (*op)(TqShape *, TqShape *, TqShape *);
    TqShape *first, *second, *first_again;
  };
  const Case cases[] = {{"union", TqsUnionAreas, a.get(), b.get(), a.get()},
                        {"union of apart envelopes", TqsUnionAreas, a.get(), far.get(), a.get()},
                        {"cleaning", Clean, bow.get(), nullptr, bow_again.get()}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The result as written (verification may turn a ring to start elsewhere).
    ShapePtr fresh = MakeShape(TQ_ENTITY_NIL, {});
    ASSERT_EQ(TqsShapeAllocate(fresh.get(), 100, 0, 0), 0);
    ASSERT_EQ(c.op(c.first_again, c.second, fresh.get()), 0);
    const int32_t n = fresh->num_points;
    ASSERT_GE(n, 5);
    // The output first holds the result's points with all but the first one moved.
    std::vector<TqSimpleIntPoint> old(fresh->points, fresh->points + n);
    for (int32_t k = 1; k < n; ++k) old[k] = {old[k].x + 1000, old[k].y + 7};
    ShapePtr out = MakeShape(TQ_ENTITY_AREA, old);
    ASSERT_EQ(TqsShapeAllocate(out.get(), 100, 0, 0), 0);
    const TqSimpleIntPoint *array = out->points;
    ASSERT_EQ(tqs_test::StaleSortedEntries(out.get(), 0, n - 1), 0);
    ASSERT_NE(out->sort_store, nullptr);
    ASSERT_EQ(c.op(c.first, c.second, out.get()), 0);
    ASSERT_EQ(out->points, array);  // written in place
    ASSERT_EQ(out->num_points, n);
    EXPECT_EQ(tqs_test::StaleSortedEntries(out.get(), 0, n - 1), 0);
  }
}

TEST(AreaClean, KnownAnswers) {
  struct Case {
    const char *name;
    std::vector<std::vector<Ring>> in;
    double area;
    int rings;
  };
  const std::vector<Case> cases = {
      {"bow tie crossing itself", {{{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}}}, 50, 2},
      {"two parts sharing a side, opposite ways",
       {{Rect(0, 0, 10, 10)}, {Rev(Rev(Rect(10, 0, 20, 10)))}},
       200, 1},
      {"overlapping squares as parts", {{Rect(0, 0, 10, 10)}, {Rect(5, 5, 15, 15)}}, 175, 1},
      {"valid polygon with a hole", {{Rect(0, 0, 10, 10), Rev(Rect(2, 2, 8, 8))}}, 64, 2},
      {"hole crossing its shell",
       {{Rect(0, 0, 10, 10), Rev(Rect(5, 2, 15, 8))}},
       70, 1},
      {"ring touching itself at a vertex",
       {{{{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}, {0, 0}}}},
       50, 2},
      {"spike out and back", {{{{0, 0}, {10, 0}, {10, 5}, {20, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}}},
       100, 1},
      {"shell drawn clockwise", {{Rev(Rect(0, 0, 10, 10))}}, 100, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr in = Area(c.in);
    Written w = Into(Clean, in.get(), nullptr, 200);
    ASSERT_EQ(w.status, 0);
    EXPECT_DOUBLE_EQ(w.area, c.area);
    EXPECT_EQ(w.rings, c.rings);
  }
}

TEST(AreaOverlay, Errors) {
  ShapePtr a = Area({{Rect(0, 0, 10, 10)}});
  ShapePtr line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {5, 5}});
  TqOverlayResult r{};
  EXPECT_EQ(TqsOverlay(a.get(), nullptr, &r, 0.5, 1e12), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqsOverlay(a.get(), a.get(), nullptr, 0.5, 1e12), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqsOverlay(a.get(), line.get(), &r, 0.5, 1e12), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(r.block, nullptr);
  EXPECT_EQ(TqsUnionAreas(line.get(), a.get(), a.get()), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(TqsCleanArea(line.get(), a.get()), TQ_ERR_BAD_ENTITY);
  TqsFreeOverlay(&r);  // safe on a cleared record
  TqsFreeOverlay(nullptr);
}

TEST(AreaOverlay, DisjointEnvelopesGiveCopies) {
  ShapePtr a = Area({{Rect(0, 0, 10, 10)}}), b = Area({{Rect(20, 0, 30, 10)}});
  TqOverlayResult r{};
  ASSERT_EQ(TqsOverlay(a.get(), b.get(), &r, 0.5, 1e12), 0);
  EXPECT_EQ(r.intersection, nullptr);
  ASSERT_NE(r.only_first, nullptr);
  ASSERT_NE(r.only_second, nullptr);
  EXPECT_EQ(r.only_first->num_points, 5);
  EXPECT_EQ(r.only_second->points[0].x, 20);
  EXPECT_NE(r.only_first->points, a->points);
  TqsFreeOverlay(&r);
  EXPECT_EQ(r.block, nullptr);
}

TEST(AreaOverlay, Slivers) {
  // A strip one unit high and 10^7 long: kept under 10^12, a sliver under 10^6, where it leaves
  // the first input and the second keeps it.
  ShapePtr a = Area({{Rect(0, 0, 10000000, 100)}}), b = Area({{Rect(0, 99, 10000000, 200)}});
  Split keep = Overlay(a.get(), b.get());
  ASSERT_EQ(keep.status, 0);
  EXPECT_DOUBLE_EQ(keep.both, 1e7);
  Split drop = Overlay(a.get(), b.get(), 0.5, 1e6);
  ASSERT_EQ(drop.status, 0);
  EXPECT_EQ(drop.i, nullptr);
  EXPECT_DOUBLE_EQ(drop.first, 99e7);
  EXPECT_DOUBLE_EQ(drop.second, 101e7);
  // A triangle of area 0.5 is kept at a minimum of 0.5.
  ShapePtr t = Area({{Rect(0, 0, 1, 1)}}), u = Area({{{{0, 0}, {1, 0}, {0, 1}, {0, 0}}}});
  Split tri = Overlay(t.get(), u.get());
  ASSERT_EQ(tri.status, 0);
  EXPECT_DOUBLE_EQ(tri.both, 0.5);
}

TEST(AreaOverlay, SpikeBesideRoundedCrossingsIsKept) {
  // The first area has a spike of area 0.5, (1, 15) (0, 14) (1, 14); the second's side from
  // (7, 133) to (0, 0) crosses both its sides, at crossings rounded to (1, 15) and (1, 14). The
  // spike's side from (1, 15) to (0, 14) passes the corner of the cell about (1, 14) and nothing
  // crosses it there: it stays as it is, and the spike stays the first's own (only its area, 0.5,
  // is at the minimum, which keeps it). Snapped through (1, 14), the spike folded onto its other
  // side and its area was lost. Mirrored, the side passes the cell's corner on its other side.
  struct Case {
    const char *name;
    int64_t sx;  // 1, or -1 for the mirror image in x = 0
  };
  for (const Case c : {Case{"as drawn", 1}, Case{"mirrored", -1}}) {
    SCOPED_TRACE(c.name);
    auto at = [&](int64_t x, int64_t y) { return TqSimpleIntPoint{1000 + c.sx * x, y}; };
    Ring spiked{at(0, 0), at(30, 0), at(7, 133), at(1, 15), at(0, 14), at(1, 14), at(0, 0)};
    Ring triangle{at(0, 0), at(40, 0), at(7, 133), at(0, 0)};
    if (c.sx < 0) {
      spiked = Rev(spiked);
      triangle = Rev(triangle);
    }
    ShapePtr a = Area({{spiked}}), b = Area({{triangle}});
    Split s = Overlay(a.get(), b.get());
    ASSERT_EQ(s.status, 0);
    EXPECT_DOUBLE_EQ(s.first, 0.5);
    EXPECT_DOUBLE_EQ(s.both + s.first, TqsShapeArea(a.get()));
    ShapePtr u = MakeShape(TQ_ENTITY_NIL, {});
    TqsShapeAllocate(u.get(), 64, 0, 0);
    ASSERT_EQ(TqsUnionAreas(a.get(), b.get(), u.get()), 0);
    EXPECT_EQ(TqsShapeVerify(u.get()), 0);
    EXPECT_DOUBLE_EQ(TqsShapeArea(u.get()), s.both + s.first + s.second);
  }
}

TEST(AreaOverlay, ManyCrossingsAndRoundedPoints) {
  // Two combs whose teeth cross: 10 x 10 crossings, and crossings that fall between grid points.
  Ring comb_a{{0, 0}};
  for (int k = 0; k < 10; ++k) {
    comb_a.push_back({10 * k + 2, 100});
    comb_a.push_back({10 * k + 4, 100});
    comb_a.push_back({10 * k + 4, 1});
  }
  comb_a.push_back({200, 1});
  comb_a.push_back({200, 0});
  comb_a.push_back({0, 0});
  ShapePtr a = Area({{Rev(comb_a)}});
  ShapePtr b = Area({{{{1, 37}, {300, 41}, {301, 44}, {2, 47}, {1, 37}}}});
  Split s = Overlay(a.get(), b.get());
  ASSERT_EQ(s.status, 0);
  const double area_a = TqsShapeArea(a.get()), area_b = TqsShapeArea(b.get());
  // Each crossing rounded to the grid moves a point of a segment of length L (at most 302 here)
  // by at most half a diagonal: the areas may differ by that much per crossing (40 crossings).
  const double bound = 40 * 0.7072 * 302 / 2;
  EXPECT_NEAR(s.both + s.first, area_a, bound);
  EXPECT_NEAR(s.both + s.second, area_b, bound);
  EXPECT_GT(s.both, 0);
}

}  // namespace

namespace {

using namespace overlay_test;

TEST(AreaOverlay, HugeCoordinatesAndDegenerateInputs) {
  // Squares at the top of the grid: products of differences need 128 bits.
  const int64_t top = (int64_t{1} << 53) - 1000000;
  ShapePtr a = Area({{Rect(top, top, top + 1000, top + 1000)}});
  ShapePtr b = Area({{Rect(top + 500, top + 500, top + 1500, top + 1500)}});
  Split s = Overlay(a.get(), b.get());
  ASSERT_EQ(s.status, 0);
  EXPECT_DOUBLE_EQ(s.both, 250000);
  EXPECT_DOUBLE_EQ(s.first, 750000);
  // A whole grid against a small square.
  ShapePtr whole = Area({{Rect(0, 0, top, top)}}), small = Area({{Rect(3, 3, 5, 5)}});
  Split w = Overlay(whole.get(), small.get());
  ASSERT_EQ(w.status, 0);
  EXPECT_DOUBLE_EQ(w.both, 4);
  // Rings without area cover nothing: there is no ring to walk.
  ShapePtr flat = Area({{{{0, 0}, {10, 0}, {20, 0}, {0, 0}}}});
  ShapePtr flat2 = Area({{{{5, 0}, {30, 0}, {5, 0}}}});
  EXPECT_EQ(Overlay(flat.get(), flat2.get()).status, TQ_ERR_FAILURE);
  ShapePtr out = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(out.get(), 20, 0, 0);
  EXPECT_EQ(TqsUnionAreas(flat.get(), flat2.get(), out.get()), TQ_ERR_FAILURE);
  ASSERT_EQ(TqsCleanArea(flat.get(), out.get()), 0);
  EXPECT_EQ(out->num_points, 0);
}

TEST(AreaOverlay, TooManyCrossingsAreRefused) {
  // Two combs of 500 teeth crossing 250000 times: more cut points than the bound allows.
  Ring v{{0, 0}, {2000, 0}};
  for (int k = 499; k >= 0; --k) {
    v.push_back({4 * k + 2, 2000});
    v.push_back({4 * k + 1, 2000});
    v.push_back({4 * k + 1, 1});
  }
  v.back() = {0, 1};
  v.push_back({0, 0});
  Ring h{{0, 0}};
  for (int k = 0; k < 500; ++k) {
    h.push_back({2000, 4 * k + 1});
    h.push_back({2000, 4 * k + 2});
    h.push_back({1, 4 * k + 2});
  }
  h.back() = {1, 2000};
  h.push_back({0, 2000});
  h.push_back({0, 0});
  ShapePtr a = Area({{v}}), b = Area({{Rev(h)}});
  TqOverlayResult r{};
  EXPECT_EQ(TqsOverlay(a.get(), b.get(), &r, 0.5, 1e12), TQS_ERR_NO_ROOM);
  EXPECT_EQ(r.block, nullptr);
}

// Two squares meeting at the corner (10, 10), less two triangles that reach that corner from
// inside each: the region is the squares with those holes, and both holes touch at the corner.
// Verification refuses two holes of different parts that touch (-2034, "parts overlap"), and no
// writing of this region passes: a ring that passes the corner twice is split into the same
// four rings, a hole is a hole of the one shell that holds it, and a part has one shell. The
// overlay and the union give the region as it is (the overlay fuzz target accepts such results
// when that rule is verification's only complaint); with the holes apart, it verifies.
TEST(AreaOverlay, HolesOfTwoPartsMeetingWhereTheirShellsMeet) {
  const Ring low = Rect(0, 0, 10, 10), high = Rect(10, 10, 20, 20);
  const Ring t1{{10, 10}, {5, 8}, {8, 5}, {10, 10}}, t2{{10, 10}, {15, 12}, {12, 15}, {10, 10}};
  ShapePtr squares = Area({{low}, {high}}), triangles = Area({{t1}, {t2}});
  TqOverlayResult r{};
  ASSERT_EQ(TqsOverlay(triangles.get(), squares.get(), &r, 0.5, 1e12), 0);
  EXPECT_EQ(r.only_first, nullptr);
  int status = 0;
  ShapePtr both = Own(r.intersection, &status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(AreaOf(both.get()), 21);
  ASSERT_NE(r.only_second, nullptr);
  EXPECT_EQ(CountRings(r.only_second), 4);
  EXPECT_EQ(r.only_second->entity, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
  EXPECT_DOUBLE_EQ(TqsShapeArea(r.only_second), 179);
  ShapePtr second = Own(r.only_second, &status);
  EXPECT_EQ(status, TQS_ERR_PARTS_OVERLAP);
  TqsFreeOverlay(&r);

  // The union of the squares with their holes gives the same region.
  ShapePtr holed_low = Area({{low, Rev(t1)}}), holed_high = Area({{high, Rev(t2)}});
  ShapePtr united = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(united.get(), 64, 0, 0);
  ASSERT_EQ(TqsUnionAreas(holed_low.get(), holed_high.get(), united.get()), 0);
  EXPECT_EQ(CountRings(united.get()), 4);
  EXPECT_DOUBLE_EQ(TqsShapeArea(united.get()), 179);
  EXPECT_EQ(TqsShapeVerify(united.get()), TQS_ERR_PARTS_OVERLAP);
  // The shape union once failed with that refusal. It now cleans the union's result as the
  // overlay's callers clean the difference above, and hands on the region.
  ShapePtr region = MakeShape(TQ_ENTITY_NIL, {});
  ASSERT_EQ(TqShapeUnion(holed_low.get(), holed_high.get(), region.get()), 0);
  EXPECT_EQ(region->entity, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
  EXPECT_EQ(CountRings(region.get()), 4);
  EXPECT_DOUBLE_EQ(TqsShapeArea(region.get()), 179);
  // As an aggregate unites it with another union's result, trusting both as verified: the
  // same region as the untrusted union, a rectangle joined onto the upper square.
  ShapePtr side = MakeShape(TQ_ENTITY_NIL, {});
  ASSERT_EQ(TqShapeUnion(Area({{Rect(20, 10, 30, 20)}}).get(), Area({{Rect(20, 20, 30, 30)}}).get(),
                         side.get()),
            0);
  ShapePtr trusted = MakeShape(TQ_ENTITY_NIL, {}), plain = MakeShape(TQ_ENTITY_NIL, {});
  ASSERT_EQ(TqShapeUnionOfVerified(region.get(), side.get(), trusted.get()), 0);
  ASSERT_EQ(TqShapeUnion(region.get(), side.get(), plain.get()), 0);
  EXPECT_EQ(CountRings(trusted.get()), 4);
  EXPECT_DOUBLE_EQ(TqsShapeArea(trusted.get()), 379);
  ASSERT_EQ(trusted->num_points, plain->num_points);
  EXPECT_TRUE(std::equal(trusted->points, trusted->points + trusted->num_points, plain->points));

  // Other writings of the region, each refused.
  const Ring joined_low{{0, 0}, {10, 0}, {10, 10}, {8, 5}, {5, 8}, {10, 10}, {0, 10}, {0, 0}};
  const Ring joined_high{{20, 10}, {20, 20}, {10, 20}, {10, 10},
                         {12, 15}, {15, 12}, {10, 10}, {20, 10}};
  const Ring eight{{0, 0},   {10, 0},  {10, 10}, {20, 10}, {20, 20},
                   {10, 20}, {10, 10}, {0, 10},  {0, 0}};
  struct Writing {
    const char *name;
    std::vector<std::vector<Ring>> parts;
    int status;
  };
  const std::vector<Writing> writings = {
      {"shells with their holes", {{low, Rev(t1)}, {high, Rev(t2)}}, TQS_ERR_PARTS_OVERLAP},
      {"joined rings", {{joined_low}, {joined_high}}, TQS_ERR_PARTS_OVERLAP},
      {"both holes in one part", {{low, Rev(t1), Rev(t2)}, {high}}, TQS_ERR_HOLE_OUTSIDE},
      {"one shell through the corner twice", {{eight, Rev(t1), Rev(t2)}}, TQS_ERR_HOLE_OUTSIDE},
  };
  for (const Writing &w : writings) {
    SCOPED_TRACE(w.name);
    ShapePtr s = Area(w.parts);
    EXPECT_EQ(TqsShapeVerify(s.get()), w.status);
  }
  // A hole that does not reach the corner leaves the region valid.
  const Ring apart{{11, 11}, {15, 12}, {12, 15}, {11, 11}};
  ShapePtr fine = Area({{low, Rev(t1)}, {high, Rev(apart)}});
  EXPECT_EQ(TqsShapeVerify(fine.get()), 0);
}

}  // namespace

}  // namespace tq_overlay_test
