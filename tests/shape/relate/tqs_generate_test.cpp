/* Tests of the polygon builders and the kind conversions: rings in any order and orientation,
 * holes, degenerate input, argument checks, and lines turned into areas and back. */
#include "shape/relate/tqs_generate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_shape_maker.h"

namespace tqs_generate_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeEmpty;
using tqs_test::MakeShape;

using Ring = std::vector<TqSimplePoint>;

// Counter-clockwise with area 100; the hole rings below have area 4, so shell and hole together
// give 96.
const Ring kShell = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const Ring kShellCw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
const Ring kHoleCw = {{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}};
const Ring kHoleCcw = {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
// Ten units to the right of the shell, so the two neither touch nor contain one another.
const Ring kFar = {{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}};

// Builds from rings given as parts (offsets) or as one run (as_one_part).
struct Input {
  std::vector<TqSimplePoint> points;
  // The index in points at which each ring starts; two rings of five points give 0 and 5.
  std::vector<int32_t> offsets;
};
Input Parts(std::initializer_list<Ring> rings) {
  Input in;
  for (const Ring &r : rings) {
    // Taken before the ring is appended, while the size of points is still the ring's first index.
    in.offsets.push_back(static_cast<int32_t>(in.points.size()));
    in.points.insert(in.points.end(), r.begin(), r.end());
  }
  return in;
}

using Builder = int (*)(int32_t, int32_t, const int32_t *, const TqSimplePoint *, const double *,
                       const double *, TqShape *);

int Build(const Input &in, TqShape *s, bool one_part = false,
          Builder builder = TqShapeGeneratePolygon) {
  // With one_part the part count is 1 and the rings form a single run, so the builder has to find
  // where one ring closes and the next begins.
  const int32_t parts = one_part ? 1 : static_cast<int32_t>(in.offsets.size());
  return builder(static_cast<int32_t>(in.points.size()), parts, in.offsets.data(),
                 in.points.data(), nullptr, nullptr, s);
}

// Needed for calls that pass a builder third: a function pointer converts to bool, so without this
// overload the builder would be taken as one_part and the default builder would run.
int Build(const Input &in, TqShape *s, Builder builder) {
  return Build(in, s, false, builder);
}

struct Counts {
  int32_t parts, rings;
  double area;
};
// Part 0 asks for the area of the whole shape, which is why two shells report 200. If a call
// fails, the test is marked as failed and the remaining zeros are returned.
Counts CountsOf(TqShape *s) {
  Counts c{0, 0, 0};
  EXPECT_EQ(TqShapeGetNumParts(s, &c.parts, &c.rings), 0);
  EXPECT_EQ(TqShapeGetArea(s, 0, &c.area), 0);
  return c;
}

TEST(GeneratePolygon, RingsInAnyOrderAndOrientation) {
  struct Case {
    const char *name;
    Input in;
    bool one_part;
    int16_t entity;
    Counts want;
  };
  // The expected counts are parts, rings and area. A hole adds a ring but no part, and which ring
  // is the hole has to come from one lying inside the other, since order and orientation are wrong
  // in some cases. Two separate shells also set the multipart bit.
  const std::vector<Case> cases = {
      {"shell", Parts({kShell}), false, TQ_ENTITY_AREA, {1, 1, 100}},
      {"clockwise shell", Parts({kShellCw}), false, TQ_ENTITY_AREA, {1, 1, 100}},
      {"shell and hole as parts", Parts({kShell, kHoleCw}), false, TQ_ENTITY_AREA, {1, 2, 96}},
      {"hole first, both wrongly oriented",
       Parts({kHoleCcw, kShellCw}),
       false,
       TQ_ENTITY_AREA,
       {1, 2, 96}},
      {"shell and hole in one part", Parts({kShell, kHoleCw}), true, TQ_ENTITY_AREA, {1, 2, 96}},
      {"two shells",
       Parts({kFar, kShell}),
       false,
       TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
       {2, 2, 200}},
      {"two shells in one part",
       Parts({kShell, kFar}),
       true,
       TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
       {2, 2, 200}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeEmpty();
    ASSERT_EQ(Build(c.in, s.get(), c.one_part), 0);
    EXPECT_EQ(s->entity, c.entity);
    const Counts got = CountsOf(s.get());
    EXPECT_EQ(got.parts, c.want.parts);
    EXPECT_EQ(got.rings, c.want.rings);
    EXPECT_DOUBLE_EQ(got.area, c.want.area);
  }
}

TEST(GeneratePolygon, DegenerateInput) {
  // Repeated points and zero-length segments are dropped.
  auto s = MakeEmpty();
  // Seven points with (0,0) and (10,0) doubled at the start; five are left once the two repeats
  // are dropped.
  const Ring repeated = {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  ASSERT_EQ(Build(Parts({repeated}), s.get()), 0);
  EXPECT_EQ(s->num_points, 5);
  EXPECT_DOUBLE_EQ(CountsOf(s.get()).area, 100.0);
  // A ring touching itself at a vertex becomes two rings.
  const Ring figure8 = {{0, 0},   {10, 0},  {10, 10}, {20, 10}, {20, 20},
                        {10, 20}, {10, 10}, {0, 10},  {0, 0}};
  // The ring passes (10,10) twice. Split there it gives two squares of area 100 each, and s is
  // filled anew without being emptied in between.
  ASSERT_EQ(Build(Parts({figure8}), s.get()), 0);
  EXPECT_DOUBLE_EQ(CountsOf(s.get()).area, 200.0);
  EXPECT_EQ(CountsOf(s.get()).rings, 2);
  // A bow-tie with lobes of different sizes crosses itself in both attempts.
  const Ring bowtie = {{0, 0}, {10, 10}, {10, 0}, {0, 20}, {0, 0}};
  // The edges (0,0)-(10,10) and (10,0)-(0,20) meet at x = y = 20/3, which is not a vertex, so the
  // ring cannot be split there the way the figure eight was.
  EXPECT_EQ(Build(Parts({bowtie}), s.get()), -2035);
  // The shape held the figure eight before this call; a failed build must not leave the old
  // contents behind.
  EXPECT_TRUE(TqShapeIsNil(s.get()));
  // A ring of no area is refused and leaves the shape empty.
  const Ring flat = {{0, 0}, {10, 0}, {20, 0}, {0, 0}};
  // All points lie on y = 0, so the ring runs out to x = 20 and straight back.
  EXPECT_NE(Build(Parts({flat}), s.get()), 0);
  EXPECT_TRUE(TqShapeIsNil(s.get()));
}

TEST(GeneratePolygon, ZAndMAreCarried) {
  // Starts with both z and m, to show that the new shape's arrays follow the arguments and not
  // what was there before.
  auto s = MakeShape(TQ_ENTITY_POINT, {{1, 1}}, 1.0, {5}, {6});
  const Input in = Parts({kShell});
  const std::vector<double> z = {1, 2, 3, 4, 1};
  // A null offsets array is accepted because there is a single part. No m is given, so the old m
  // array has to go.
  ASSERT_EQ(TqShapeGeneratePolygon(5, 1, nullptr, in.points.data(), z.data(), nullptr, s.get()), 0);
  ASSERT_NE(s->z, nullptr);
  EXPECT_EQ(s->m, nullptr);
  double lo = 0, hi = 0;
  ASSERT_EQ(TqShapeGetZRange(s.get(), 0, &lo, &hi), 0);
  EXPECT_DOUBLE_EQ(lo, 1.0);
  // The old z of 5 would show up as the maximum if it had survived.
  EXPECT_DOUBLE_EQ(hi, 4.0);
}

TEST(GeneratePolygon, ArgumentChecks) {
  auto s = MakeEmpty();
  const Input in = Parts({kShell, kFar});
  // Called with a count of 5, so valid indices end at 4 and the second part would start behind the
  // last point.
  const std::vector<int32_t> beyond = {0, 5};
  const std::vector<int32_t> negative = {0, -3};
  // Offsets must not go down: the first part would end before it began.
  const std::vector<int32_t> backwards = {6, 2};
  using Fn = int (*)(int32_t, int32_t, const int32_t *, const TqSimplePoint *, const double *,
                     const double *, TqShape *);
  // Both builders share one signature and must make the same checks with the same results.
  for (Fn fn : {Fn(TqShapeGeneratePolygon), Fn(TqSubShapeGeneratePolygon)}) {
    EXPECT_EQ(fn(5, 2, beyond.data(), in.points.data(), nullptr, nullptr, s.get()), -2019);
    EXPECT_EQ(fn(10, 2, negative.data(), in.points.data(), nullptr, nullptr, s.get()), -2019);
    EXPECT_EQ(fn(10, 2, backwards.data(), in.points.data(), nullptr, nullptr, s.get()), -2019);
    EXPECT_EQ(fn(0, 1, nullptr, in.points.data(), nullptr, nullptr, s.get()), TQ_ERR_BAD_VALUE);
    EXPECT_EQ(fn(10, 0, nullptr, in.points.data(), nullptr, nullptr, s.get()), TQ_ERR_BAD_VALUE);
    EXPECT_EQ(fn(10, 1, nullptr, nullptr, nullptr, nullptr, s.get()), TQ_ERR_NULL_POINTER);
    // With two parts the offsets are required; the same null is fine for one part.
    EXPECT_EQ(fn(10, 2, nullptr, in.points.data(), nullptr, nullptr, s.get()), TQ_ERR_NULL_POINTER);
    TqShape dead{};
    EXPECT_EQ(fn(10, 1, nullptr, in.points.data(), nullptr, nullptr, &dead), TQ_ERR_INACTIVE_SHAPE);
    TqShapeSetReadOnly(s.get(), 1);
    EXPECT_EQ(fn(10, 1, nullptr, in.points.data(), nullptr, nullptr, s.get()), TQ_ERR_READ_ONLY);
    // The next round and the builds after the loop write to this same shape, so the flag has to be
    // cleared.
    TqShapeSetReadOnly(s.get(), 0);
  }
  // A coordinate outside the grid empties the shape.
  ASSERT_EQ(Build(Parts({kShell}), s.get()), 0);
  const Ring bad = {{0, 0}, {10, 0}, {10, std::nan("")}, {0, 0}};
  // The shape was filled just before, so being empty afterwards is the work of the failed
  // conversion.
  EXPECT_EQ(Build(Parts({bad}), s.get()), TQ_ERR_OUT_OF_GRID);
  EXPECT_TRUE(TqShapeIsNil(s.get()));
}

TEST(GeneratePolygon, CleaningBuilders) {
  // A bow tie comes back as its two triangles; a valid shell unchanged in area.
  auto s = MakeEmpty();
  const Ring tie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}};
  // The diagonals cross at (5,5). Each triangle has a base of 10 and a height of 5, area 25, which
  // makes the 50 expected below.
  ASSERT_EQ(Build(Parts({tie}), s.get(), TqShapeGenerateCleanPolygon), 0);
  EXPECT_EQ(s->entity, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
  EXPECT_DOUBLE_EQ(TqsShapeArea(s.get()), 50.0);
  EXPECT_EQ(TqsShapeVerify(s.get()), 0);
  ASSERT_EQ(Build(Parts({kShell}), s.get(), TqShapeGenerateCleanPolygon), 0);
  EXPECT_EQ(TqsShapeVerify(s.get()), 0);
  EXPECT_GT(TqsShapeArea(s.get()), 0.0);

  // A line crossing itself comes back split at the crossing as a simple line.
  auto line = MakeEmpty();
  const Ring cross = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  ASSERT_EQ(Build(Parts({cross}), line.get(), TqShapeGenerateCleanSimpleLine), 0);
  // The low byte of the entity holds the basic kind and the multipart bit lies outside it, so the
  // two are tested apart.
  EXPECT_EQ(line->entity & 0xff, TQ_ENTITY_SIMPLE_LINE);
  EXPECT_EQ(line->entity & TQ_ENTITY_MULTIPART, TQ_ENTITY_MULTIPART);
  // Two diagonals of 10 * sqrt(2) and one side of 10. The crossing (5,5) is a grid point, so
  // splitting there leaves the length exact.
  EXPECT_DOUBLE_EQ(TqsShapeLength(line.get()), 10.0 + 20.0 * std::sqrt(2.0));
  EXPECT_EQ(TqsShapeVerify(line.get()), 0);
}

TEST(GenerateConversion, PolygonWithHoleAsLineAndSimpleLine) {
  auto area = MakeEmpty();
  ASSERT_EQ(Build(Parts({kShell, kHoleCw}), area.get()), 0);
  for (int16_t target : {TQ_ENTITY_LINE, TQ_ENTITY_SIMPLE_LINE}) {
    auto line = MakeEmpty();
    const int status = target == TQ_ENTITY_LINE ? TqShapeAsLine(area.get(), line.get())
                                                : TqShapeAsSimpleLine(area.get(), line.get());
    ASSERT_EQ(status, 0);
    EXPECT_EQ(line->entity, target | TQ_ENTITY_MULTIPART);
    int32_t parts = 0, n = 0;
    ASSERT_EQ(TqShapeGetNumParts(line.get(), &parts, nullptr), 0);
    EXPECT_EQ(parts, 2);
    ASSERT_EQ(TqShapeGetNumPoints(line.get(), 0, 0, &n), 0);
    EXPECT_EQ(n, 10);
    double len = 0;
    ASSERT_EQ(TqShapeGetLength(line.get(), 0, &len), 0);
    // The outer ring measures 40 and the hole 8; as lines, both count in full.
    EXPECT_DOUBLE_EQ(len, 48.0);
  }
  // In place: the rings are read as they were before the call.
  ASSERT_EQ(TqShapeAsLine(area.get(), area.get()), 0);
  EXPECT_EQ(area->entity, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART);
  // Five points, a separator and five points. The record counts the separator, while
  // TqShapeGetNumPoints above reports 10.
  EXPECT_EQ(area->num_points, 11);
}

// An area turned into lines in place gets a separator before each hole, which moves the hole's
// points; a sorted copy made before (as measuring a part of over a thousand points makes one)
// must not be handed out afterwards.
TEST(GenerateConversion, InPlaceLinesLeaveNoStaleSortedCopy) {
  std::vector<TqSimpleIntPoint> pts;
  for (int i = 0; i < 1200; ++i) pts.push_back({100 + i, i % 2 == 0 ? 50 : 60});
  pts.push_back({1299, 3000});
  pts.push_back({100, 3000});
  pts.push_back(pts.front());
  for (const TqSimpleIntPoint &p : std::vector<TqSimpleIntPoint>{
           {200, 500}, {200, 600}, {300, 600}, {300, 500}, {200, 500}})
    pts.push_back(p);
  // 1203 points of the outer ring and 5 of the hole give 1208, so the last index is 1207.
  const int32_t end = static_cast<int32_t>(pts.size()) - 1;
  auto area = MakeShape(TQ_ENTITY_AREA, pts);
  ASSERT_EQ(TqsShapeAllocate(area.get(), end + 100, 0, 0), 0);  // room: the points stay put
  const TqSimpleIntPoint *array = area->points;
  // Measuring is what creates the sorted copy; the check after it makes sure there is one, as the
  // test would prove nothing otherwise.
  EXPECT_GT(TqsShapeArea(area.get()), 0.0);
  ASSERT_NE(area->sort_store, nullptr);
  ASSERT_EQ(TqShapeAsLine(area.get(), area.get()), 0);
  // One more than the 1208 before, for the separator. The hole's points now start at index 1204
  // instead of 1203, so a sorted copy from before no longer fits them.
  ASSERT_EQ(area->num_points, end + 2);
  ASSERT_EQ(area->points, array);
  EXPECT_EQ(tqs_test::StaleSortedEntries(area.get(), 0, end), 0);
}

TEST(GenerateConversion, LinesAsPolygons) {
  // A closed single-part line is already an area.
  auto closed = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  auto out = MakeEmpty();
  ASSERT_EQ(TqShapeAsPolygon(closed.get(), out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_AREA);
  EXPECT_DOUBLE_EQ(CountsOf(out.get()).area, 100.0);
  // A clockwise shell and a counter-clockwise hole given as two line parts, hole first.
  auto two = MakeShape(
      TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
      {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, kSep, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
  // Source and result are the same shape, so the two line parts must be read before they are
  // overwritten. The smaller ring lies inside the larger and becomes its hole: one part, 100 - 4 =
  // 96.
  ASSERT_EQ(TqShapeAsPolygon(two.get(), two.get()), 0);
  const Counts c = CountsOf(two.get());
  EXPECT_EQ(c.parts, 1);
  EXPECT_EQ(c.rings, 2);
  EXPECT_DOUBLE_EQ(c.area, 96.0);
  // An open line makes no area.
  auto open = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {10, 0}, {10, 10}});
  EXPECT_NE(TqShapeAsPolygon(open.get(), out.get()), 0);
  // The result still held the square from the first conversion; the failure has to empty it.
  EXPECT_TRUE(TqShapeIsNil(out.get()));
}

TEST(GenerateConversion, PointsAndChecks) {
  auto multipoint = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{0, 0}, {5, 5}, {9, 1}});
  auto out = MakeEmpty();
  // The three points become the vertices of one line in their given order, so the multipart bit is
  // dropped.
  ASSERT_EQ(TqShapeAsLine(multipoint.get(), out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_LINE);
  EXPECT_EQ(out->num_points, 3);
  auto point = MakeShape(TQ_ENTITY_POINT, {{3, 3}});
  // A single point has no segment to form a line.
  EXPECT_NE(TqShapeAsLine(point.get(), out.get()), 0);
  EXPECT_TRUE(TqShapeIsNil(out.get()));
  auto nil = MakeEmpty();
  // An active but empty source is an invalid shape, while the zeroed record below is inactive; the
  // two are told apart.
  EXPECT_EQ(TqShapeAsLine(nil.get(), out.get()), TQ_ERR_INVALID_SHAPE);
  EXPECT_EQ(TqShapeAsPolygon(nil.get(), out.get()), TQ_ERR_INVALID_SHAPE);
  TqShape dead{};
  EXPECT_EQ(TqShapeAsLine(&dead, out.get()), TQ_ERR_INACTIVE_SHAPE);
  // The read-only flag is set on the result, the shape that would be written.
  TqShapeSetReadOnly(out.get(), 1);
  EXPECT_EQ(TqShapeAsLine(multipoint.get(), out.get()), TQ_ERR_READ_ONLY);
  TqShapeSetReadOnly(out.get(), 0);
}

TEST(GenerateConversion, ParametricCircleAsLine) {
  auto circle = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateCircle(17, circle.get(), 100, 100, 10), 0);
  auto out = MakeEmpty();
  ASSERT_EQ(TqShapeAsSimpleLine(circle.get(), out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_SIMPLE_LINE);
  EXPECT_EQ(out->num_points, 17);
  EXPECT_FALSE(TqShapeIsParametric(out.get()));
  // The circle is only the source here. Its points are produced for the result, and it must stay
  // parametric itself.
  EXPECT_TRUE(TqShapeIsParametric(circle.get()));
}

}  // namespace

}  // namespace tqs_generate_test
