/* Shape geometry routines: areas, side tests, crossings, feet, arcs, envelopes, normalising and
 * label points. */
#include "shape/relate/tqs_geom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "shape/model/tq_parts.h"
#include "shape_fixture.h"
#include "tqs_shape_maker.h"

namespace tqs_geom_test {

namespace {

using namespace shape_fixture;  // Pt, kSep, TestShape, Square, Reversed, Join
using P = TqSimpleIntPoint;
using tqs_test::StaleSortedEntries;

// Copies the fixture's pairs in order, closing point included. The tests pass raw pointers into
// the returned vector, so it has to be kept in a named variable for as long as the routine reads
// it.
std::vector<P> ToPoints(const std::vector<Pt> &v) {
  std::vector<P> out;
  for (const Pt &p : v) out.push_back(P{p.first, p.second});
  return out;
}

TEST(ShapeGeomShellArea, SignAndClosure) {
  auto sq = ToPoints(Square(0, 0, 10));
  EXPECT_EQ(TqsShellArea(&sq.front(), &sq.back()), 100.0);
  auto cw = ToPoints(Reversed(Square(0, 0, 10)));
  EXPECT_EQ(TqsShellArea(&cw.front(), &cw.back()), -100.0);
  // The last pointer is inclusive: the run ends at the vertex before the closing one, so its two
  // ends differ and the result is 0 rather than the area of an implied ring.
  EXPECT_EQ(TqsShellArea(&sq.front(), &sq[3]), 0.0);  // unclosed run
  // Far out on the grid the differences keep the area exact.
  auto far = ToPoints(Square(9007199254740000LL, 9007199254740000LL, 7));
  // The coordinates are just under 2^53, so products of them, near 8e31, could not hold a
  // difference of 49 in a double. The exact result needs coordinates taken relative to a point of
  // the ring first.
  EXPECT_EQ(TqsShellArea(&far.front(), &far.back()), 49.0);
}

TEST(ShapeGeomSideTest, LeftRightOn) {
  const P a{0, 0}, b{10, 0}, left{5, 1}, right{5, -1}, on{20, 0};
  EXPECT_GT(TqsSideTest(&left, &a, &b), 0.0);
  EXPECT_LT(TqsSideTest(&right, &a, &b), 0.0);
  // The point (20, 0) lies beyond b, so 0 means on the endless line through a and b, not on the
  // segment between them.
  EXPECT_EQ(TqsSideTest(&on, &a, &b), 0.0);
}

TEST(ShapeGeomLinSect, Cases) {
  P pt;
  const P a[2] = {{0, 0}, {10, 10}}, b[2] = {{0, 10}, {10, 0}};
  ASSERT_EQ(TqsLinSect(a, b, &pt), 1);
  EXPECT_EQ(pt.x, 5);
  EXPECT_EQ(pt.y, 5);
  // Both segments lie on y = 0 and share the stretch from x = 5 to 10. That has no single meeting
  // point, so it has its own code, 2, and pt is not checked.
  const P c[2] = {{0, 0}, {10, 0}}, d[2] = {{5, 0}, {20, 0}};
  EXPECT_EQ(TqsLinSect(c, d, &pt), 2);
  const P e[2] = {{0, 1}, {10, 1}};
  EXPECT_EQ(TqsLinSect(c, e, &pt), 0);
  // Meeting only at a shared end, here (10, 0), counts as an ordinary crossing with code 1.
  const P touch[2] = {{10, 0}, {10, 7}};
  ASSERT_EQ(TqsLinSect(c, touch, &pt), 1);
  EXPECT_EQ(pt.x, 10);
  // Nearly parallel lines meeting far outside the grid: no meeting point.
  const P f[2] = {{0, 0}, {9007199254740992LL, 1}}, g[2] = {{0, 1}, {9007199254740992LL, 3}};
  // g starts one unit above f and climbs twice as fast, so the endless lines meet at x = -2^53, y
  // = -1, far from both segments.
  EXPECT_EQ(TqsLinSect(f, g, &pt), 0);
}

TEST(ShapeGeomPointOnLine, HalfUnitOfTheLine) {
  // At x = 5 the line's height is 1.5, so y = 1 and y = 2 are both half a unit off and count as on
  // it, while y = 0 is 1.5 off. The point (11, 3) is close to the extended line, which is at 3.3
  // there, but fails because it lies past the end.
  const P s[2] = {{0, 0}, {10, 3}};
  const P on1{5, 2}, on2{5, 1}, off{5, 0}, end{10, 3}, outside{11, 3};
  EXPECT_EQ(TqsPointOnLine(s, &on1), 1);
  EXPECT_EQ(TqsPointOnLine(s, &on2), 1);
  EXPECT_EQ(TqsPointOnLine(s, &off), 0);
  EXPECT_EQ(TqsPointOnLine(s, &end), 1);
  EXPECT_EQ(TqsPointOnLine(s, &outside), 0);
  // Near the grid's top the probe is shortened and still finds the point.
  const int64_t t = 9007199254740990LL;
  // The segment rises 3000 over 1000, so mid, 500 and 1500 back from the top end, is its exact
  // midpoint. With t = 2^53 - 2 there is almost no room above the coordinates for a longer probe.
  const P big[2] = {{t - 1000, t - 3000}, {t, t}};
  const P mid{t - 500, t - 1500};
  EXPECT_EQ(TqsPointOnLine(big, &mid), 1);
}

TEST(ShapeGeomPerp, FootAndBox) {
  const P s[2] = {{0, 0}, {10, 0}};
  const P q{4, 7}, beyond{14, 7};
  P foot;
  EXPECT_EQ(TqsPerp(s, &q, &foot), 1);
  EXPECT_EQ(foot.x, 4);
  EXPECT_EQ(foot.y, 0);
  // The return value only tells whether the foot falls within the segment. The foot on the
  // extended line, (14, 0), is written even when the result is 0, so callers must test the result
  // before using it.
  EXPECT_EQ(TqsPerp(s, &beyond, &foot), 0);
  EXPECT_EQ(foot.x, 14);
  // A segment of no length has no direction to drop a perpendicular on: the result is 0 and the
  // foot is the query point itself.
  const P z[2] = {{3, 3}, {3, 3}};
  EXPECT_EQ(TqsPerp(z, &q, &foot), 0);
  EXPECT_EQ(foot.x, 4);
  EXPECT_EQ(foot.y, 7);
}

TEST(ShapeGeomLengths, DistancesAndPaths) {
  const P a{0, 0}, b{3, 4}, c{0, -7};
  EXPECT_EQ(TqsLineDistance(&a, &b), 5.0);
  EXPECT_EQ(TqsLineDistance(&a, &c), 7.0);
  const P path[3] = {{0, 0}, {3, 4}, {3, 10}};
  EXPECT_EQ(TqsPathLength(path, path + 2), 11.0);
  // The first step is flat and 5 long; the second goes 6 in the plane and 8 in z, which is 10, so
  // the path is 15 long.
  const int64_t z[3] = {0, 0, 8};
  EXPECT_EQ(TqsPathLength3D(path, path + 2, z), 15.0);
}

TEST(ShapeGeomParallel, RightOfDirection) {
  const P p0{10, 10}, p1{20, 10};
  P seg[2] = {{0, 0}, {0, 0}};
  TqsGenParallelLine(&p0, &p1, seg, 3.0);
  EXPECT_EQ(seg[0].x, 10);
  EXPECT_EQ(seg[0].y, 7);
  EXPECT_EQ(seg[1].x, 20);
  EXPECT_EQ(seg[1].y, 7);
  // With equal end points there is no direction to offset along, and the output keeps what it
  // held. A caller that passes such a pair must have set the segment beforehand.
  P untouched[2] = {{1, 2}, {3, 4}};
  TqsGenParallelLine(&p0, &p0, untouched, 3.0);
  EXPECT_EQ(untouched[0].x, 1);
}

TEST(ShapeGeomArcCenter, SideAndDegenerate) {
  const P p0{0, 0}, p1{10, 0};
  TqSimplePoint c;
  // Half the chord is 5, so the centre lies sqrt(13^2 - 5^2) = 12 from the chord's middle, and the
  // radius's sign picks the side. A radius of 4 is shorter than half the chord, so no such circle
  // exists and the call fails, as it does for equal end points.
  ASSERT_EQ(TqsCalcArcCenter(&p0, &p1, &c, 13.0), 0);
  EXPECT_DOUBLE_EQ(c.x, 5.0);
  EXPECT_DOUBLE_EQ(c.y, 12.0);  // left of p0 -> p1 for a positive radius
  ASSERT_EQ(TqsCalcArcCenter(&p0, &p1, &c, -13.0), 0);
  EXPECT_DOUBLE_EQ(c.y, -12.0);
  EXPECT_EQ(TqsCalcArcCenter(&p0, &p1, &c, 4.0), TQ_ERR_FAILURE);
  EXPECT_EQ(TqsCalcArcCenter(&p0, &p0, &c, 4.0), TQ_ERR_FAILURE);
}

TEST(ShapeGeomArcEnvelope, QuadrantsAndFullTurn) {
  TqIntEnvelope e;
  // Quarter from east to north: crosses no axis extreme besides its ends... and the top.
  const TqArc quarter{100, 0, 0, 100, 0, 0, 100.0};
  // The arc's fields are start, end, centre and radius, run counter-clockwise. An axis extreme
  // that is passed or arrived at is widened by one unit, hence 101 at the top, while the start
  // point's own side stays at 100.
  TqsCalcPosarcEnvelope(&quarter, &e);
  EXPECT_EQ(e.minx, 0);
  EXPECT_EQ(e.maxx, 100);
  EXPECT_EQ(e.maxy, 101);
  EXPECT_EQ(e.miny, 0);
  // From north round to east passes west and south; the east boundary is passed on arrival.
  const TqArc three{0, 100, 100, 0, 0, 0, 100.0};
  TqsCalcPosarcEnvelope(&three, &e);
  EXPECT_EQ(e.minx, -101);
  EXPECT_EQ(e.miny, -101);
  EXPECT_EQ(e.maxx, 101);
  EXPECT_EQ(e.maxy, 100);
  // Equal start and end mean a full circle, not an arc of no length.
  const TqArc full{100, 0, 100, 0, 0, 0, 100.0};
  TqsCalcPosarcEnvelope(&full, &e);
  EXPECT_EQ(e.minx, -101);
  EXPECT_EQ(e.maxy, 101);
}

TEST(ShapeGeomCircleTemplate, SizesAndOrder) {
  TqsCircleTemplate t;
  for (int bad : {4, 10, 100, 0}) {
    t.count = bad;
    EXPECT_EQ(TqsGenerateCircleTemplate(&t), TQ_ERR_FAILURE) << bad;
  }
  // Eight entries run from -pi in steps of pi/4, so entry 4 is angle 0 and entry 6 is pi/2. The
  // codes are the angles times 6e8, which keeps -pi, about -1.88e9, within 32 bits, and they must
  // rise strictly along the table.
  t.count = 8;
  ASSERT_EQ(TqsGenerateCircleTemplate(&t), 0);
  for (int i = 1; i < 8; ++i) EXPECT_LT(t.entries[i - 1].angle_code, t.entries[i].angle_code);
  EXPECT_EQ(t.entries[0].angle_code, static_cast<int32_t>(-M_PI * 6e8));
  EXPECT_NEAR(t.entries[4].x, 1.0, 1e-15);  // angle 0
  EXPECT_NEAR(t.entries[6].y, 1.0, 1e-15);  // angle pi/2
}

TEST(ShapeGeomArcSegment, DensifiesBetweenEnds) {
  TqsCircleTemplate t;
  t.count = 16;
  ASSERT_EQ(TqsGenerateCircleTemplate(&t), 0);
  const P c{1000, 1000}, s{1100, 1000}, e{900, 1000};
  P out[40];
  const int n = TqsTemplateArcSegment(&s, &e, &c, &t, out, 40, 100.0);
  ASSERT_GT(n, 2);
  EXPECT_EQ(out[0].x, 1100);
  EXPECT_EQ(out[n - 1].x, 900);
  // The inner points are template directions scaled to the radius and rounded to the grid, so they
  // may miss the circle by up to a unit. The ends are the given points.
  for (int i = 1; i < n - 1; ++i) {
    const double r =
        std::hypot(static_cast<double>(out[i].x - 1000), static_cast<double>(out[i].y - 1000));
    EXPECT_NEAR(r, 100.0, 1.0);
    EXPECT_GT(out[i].y, 1000);  // counter-clockwise through the north
  }
  // A buffer too small for the whole arc gives an error code, not a shortened count, so the result
  // must be checked before it is used as a number of points.
  EXPECT_EQ(TqsTemplateArcSegment(&s, &e, &c, &t, out, 3, 100.0), TQS_ERR_NO_ROOM);
  // Start and end within one template step: only the two ends.
  const P s2{1100, 1001}, e2{1100, 1003};
  // Sixteen entries are 22.5 degrees apart. These ends lie at about 0.6 and 1.7 degrees, so no
  // template direction falls between them.
  EXPECT_EQ(TqsTemplateArcSegment(&s2, &e2, &c, &t, out, 40, 100.0), 2);
}

TEST(ShapeGeomPseudoVector, Quadrants) {
  const P o{0, 0}, e{1, 0}, n{0, 1}, w{-1, 0}, s{0, -1}, ne{1, 1};
  EXPECT_EQ(TqsPseudoVector(&o, &o), 0.0);
  EXPECT_EQ(TqsPseudoVector(&o, &e), 0.0);
  // North-east and north both give 1, so equal values do not prove equal directions. Equal points
  // give 0, the same as due east, and a caller that cares has to tell these apart itself.
  EXPECT_EQ(TqsPseudoVector(&o, &ne), 1.0);
  EXPECT_EQ(TqsPseudoVector(&o, &n), 1.0);
  EXPECT_EQ(TqsPseudoVector(&o, &w), 2.0);
  EXPECT_EQ(TqsPseudoVector(&o, &s), 3.0);
  EXPECT_EQ(TqsPseudoVector(nullptr, &s), -1.0);
}

TEST(ShapeGeomPointInsideShell, EdgesCountLeftAndBottom) {
  auto sq = ToPoints(Square(0, 0, 10));
  struct {
    P p;
    int inside;
  } cases[] = {{{5, 5}, 1}, {{0, 5}, 1}, {{5, 0}, 1}, {{10, 5}, 0}, {{5, 10}, 0}, {{15, 5}, 0}};
  // Left and bottom edges belong to the shell, right and top edges do not, so a point on an edge
  // shared by two adjoining squares is counted in just one of them.
  for (const auto &c : cases)
    EXPECT_EQ(TqsPointInsideShell(&c.p, &sq.front(), &sq.back()), c.inside)
        << c.p.x << "," << c.p.y;
}

TEST(ShapeGeomNvelop, RemovesRepeatsAndDeleted) {
  TestShape line(TQ_ENTITY_LINE, {{0, 0}, {0, 0}, {5, 5}});
  ASSERT_EQ(TqsNvelop(line.get()), 0);
  EXPECT_EQ(line->num_points, 2);
  EXPECT_EQ(line->envelope.maxx, 5);

  // Points are treated differently from lines: repeats are kept, and having more than one point
  // turns the kind into multipart.
  TestShape multi(TQ_ENTITY_POINT, {{1, 1}, {1, 1}, {3, 2}});
  ASSERT_EQ(TqsNvelop(multi.get()), 0);
  EXPECT_EQ(multi->num_points, 3);
  EXPECT_EQ(multi->entity, TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART);

  // The point after a run of deleted points is not compared with the one before the run.
  TestShape del(TQ_ENTITY_LINE, {{0, 0}, {-1, -1}, {0, 0}, {4, 4}, kSep});
  ASSERT_EQ(TqsNvelop(del.get()), 0);
  // Both (0, 0) points survive because a deleted point stood between them, and the separator at
  // the end is dropped along with it.
  EXPECT_EQ(del.Points(), (std::vector<Pt>{{0, 0}, {0, 0}, {4, 4}}));
}

TEST(ShapeGeomNvelop, RepeatsWithDifferentZSurvive) {
  // The first two points agree in x and y but have z 1 and 2, so they are not repeats. The measure
  // -1 is left out of the measure range, which therefore starts at 7.
  TestShape line(TQ_ENTITY_LINE, {{0, 0}, {0, 0}, {5, 5}}, {1, 2, 3}, {-1, 7, 9});
  ASSERT_EQ(TqsNvelop(line.get()), 0);
  EXPECT_EQ(line->num_points, 3);
  EXPECT_EQ(line->zmin, 1);
  EXPECT_EQ(line->zmax, 3);
  EXPECT_EQ(line->mmin, 7);
  EXPECT_EQ(line->mmax, 9);
}

TEST(ShapeGeomNvelop, PartsAndErrors) {
  TestShape two(TQ_ENTITY_LINE, Join({{{0, 0}, {1, 1}}, {{5, 5}, {6, 6}}}, true));
  ASSERT_EQ(TqsNvelop(two.get()), 0);
  EXPECT_EQ(two->entity, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART);
  EXPECT_EQ(two->envelope.maxx, 6);

  // The count is judged after repeats are removed, so a line of two equal points is too short, and
  // an area of three points including the closing one is too. The pair (-5, 1) is outside the
  // grid, unlike (-1, -1), which marks a deleted point.
  struct {
    int entity;
    std::vector<Pt> pts;
    int status;
  } cases[] = {
      {TQ_ENTITY_LINE, {{0, 0}, {0, 0}}, TQS_ERR_TOO_FEW_POINTS},
      {TQ_ENTITY_AREA, {{0, 0}, {1, 0}, {0, 0}}, TQS_ERR_TOO_FEW_POINTS},
      {TQ_ENTITY_LINE, {kSep, {0, 0}, {1, 1}}, TQS_ERR_MISPLACED_SEPARATOR},
      {TQ_ENTITY_POINT, {{1, 1}, kSep, {2, 2}}, TQS_ERR_MISPLACED_SEPARATOR},
      {TQ_ENTITY_POINT, {{-5, 1}}, TQ_ERR_OUT_OF_GRID},
      {TQ_ENTITY_LINE, {{-5, 1}, {3, 3}}, TQ_ERR_OUT_OF_GRID},
      {16, {{0, 0}, {1, 1}}, TQ_ERR_BAD_ENTITY},
      {TQ_ENTITY_LINE, {}, TQS_ERR_TOO_FEW_POINTS},
  };
  for (auto &c : cases) {
    TestShape s(c.entity, c.pts);
    EXPECT_EQ(TqsNvelop(s.get()), c.status) << c.entity << " " << c.pts.size();
  }
  TestShape nil(TQ_ENTITY_NIL, {{1, 1}});
  ASSERT_EQ(TqsNvelop(nil.get()), 0);
  EXPECT_EQ(nil->num_points, 0);
}

// Removing repeated or deleted points moves the points after them: a sorted copy made before
// (as measuring a part of over a thousand points makes one) must not be handed out afterwards.
TEST(ShapeGeomNvelop, MovedPointsLeaveNoStaleSortedCopy) {
  // The zigzag has 1200 points, enough for measuring to make a sorted copy. The shell closes it
  // far above, at y = 3000, so the ring does not cross itself.
  std::vector<Pt> big;
  for (int i = 0; i < 1200; ++i) big.emplace_back(100 + i, i % 2 == 0 ? 50 : 60);
  std::vector<Pt> shell = big;
  shell.emplace_back(1299, 3000);
  shell.emplace_back(100, 3000);
  shell.push_back(shell.front());
  std::vector<Pt> square;
  for (int i = 0; i < 40; ++i) square.emplace_back(5000 + 10 * i, 5000);
  square.emplace_back(5400, 5400);
  square.emplace_back(5000, 5400);
  square.push_back(square.front());
  struct {
    const char *name;
    int entity;
    std::vector<Pt> first;  // the large part, with the point to remove at index 600
  } cases[] = {
      {"repeat in a ring", TQ_ENTITY_AREA, shell},
      {"deleted point in a line", TQ_ENTITY_LINE, big},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Pt> first = c.first;
    first.insert(first.begin() + 600, c.entity == TQ_ENTITY_AREA ? first[600] : Pt{-1, -1});
    // Last index of the large part, inclusive, counted before the removal.
    const int32_t end = static_cast<int32_t>(first.size()) - 1;
    TestShape s(c.entity | TQ_ENTITY_MULTIPART, Join({first, square}, true));
    const double measure =
        c.entity == TQ_ENTITY_AREA ? TqsShapeArea(s.get()) : TqsShapeLength(s.get());
    EXPECT_GT(measure, 0.0);
    // Shows that a sorted copy exists and matches the points before anything moves; without this
    // the check after the removal could pass with no copy to go stale.
    ASSERT_EQ(StaleSortedEntries(s.get(), 0, end), 0);
    ASSERT_NE(s->sort_store, nullptr);
    const int32_t before = s->num_points;
    ASSERT_EQ(TqsNvelop(s.get()), 0);
    ASSERT_EQ(s->num_points, before - 1);
    // The range is still the one from before the removal. The part is one point shorter now, so
    // index end holds the separator, and a copy kept under the old range would show up here.
    EXPECT_EQ(StaleSortedEntries(s.get(), 0, end), 0);
    if (c.entity == TQ_ENTITY_AREA) {
      // Only the area is compared, since dropping a repeated vertex cannot change it.
      EXPECT_EQ(TqsShapeArea(s.get()), measure);
    }
  }
}

TEST(ShapeGeomMeasures, AreaLengthOfRingsAndParts) {
  // The hole runs the other way round, so its area is taken off, 100 - 4, while its edges add to
  // the length, 40 + 8.
  TestShape area(TQ_ENTITY_AREA, Join({Square(0, 0, 10), Reversed(Square(2, 2, 2))}, false));
  EXPECT_EQ(TqsShapeArea(area.get()), 96.0);
  EXPECT_EQ(TqsShapeLength(area.get()), 48.0);
  // The lengths 5 and 3 are summed; the gap between the two parts is not counted.
  TestShape line(TQ_ENTITY_LINE, Join({{{0, 0}, {3, 4}}, {{10, 10}, {10, 13}}}, true));
  EXPECT_EQ(TqsShapeLength(line.get()), 8.0);
  EXPECT_EQ(TqsShapeArea(line.get()), 0.0);
  TestShape pt(TQ_ENTITY_POINT, {{1, 1}});
  EXPECT_EQ(TqsShapeLength(pt.get()), 0.0);
  TestShape line3(TQ_ENTITY_LINE, {{0, 0}, {3, 4}}, {0, 12});
  EXPECT_EQ(TqsShapeLength3D(line3.get()), 13.0);
  TestShape area3(TQ_ENTITY_AREA, Square(0, 0, 10), {0, 0, 0, 0, 0});
  EXPECT_EQ(TqsShapeLength3D(area3.get()), 40.0);
}

TEST(ShapeGeomCentres, CenterOfGravityAndPartialCentroid) {
  TestShape sq(TQ_ENTITY_AREA, Square(0, 0, 10));
  ASSERT_EQ(TqsNvelop(sq.get()), 0);
  P c;
  ASSERT_EQ(TqsCalcOuterCenterOfGravity(sq.get(), &c), 0);
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 5);
  ASSERT_EQ(TqsCalcPCentroid(sq.get(), &c), 0);
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 5);
  // An unclosed ring is an invalid shape, whereas the closed ring below has no area to divide by
  // and fails with a different code.
  TestShape open(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(TqsCalcOuterCenterOfGravity(open.get(), &c), TQ_ERR_INVALID_SHAPE);
  TestShape flat(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {5, 0}, {0, 0}});
  EXPECT_EQ(TqsCalcOuterCenterOfGravity(flat.get(), &c), TQ_ERR_FAILURE);
}

// A ring crossing itself far out on the grid whose turns nearly cancel: the sums of its centre
// lose what its area keeps and put the centre past every grid point (once converted to an
// integer beyond its range). The centre fails as a flat ring's does; the label point comes from
// the partial centroids and stays within the ring's envelope.
TEST(ShapeGeomCenterOfGravity, OffGridCentreOfACancellingRing) {
  const std::vector<Pt> ring = {{156842100844518, 1000000},
                                {154618857580508, 156842100844518},
                                {156842100806518, 1000000},
                                {1000000, 156842066920000},
                                {156842100844518, 1000000}};
  TestShape loop(TQ_ENTITY_AREA, ring);
  ASSERT_EQ(TqsNvelop(loop.get()), 0);
  P c{-7, -7};
  EXPECT_EQ(TqsCalcOuterCenterOfGravity(loop.get(), &c), TQ_ERR_FAILURE);
  // The starting value lies outside the ring's envelope, so a label point that was never written
  // would fail the range checks below.
  P label{-7, -7};
  ASSERT_EQ(TqsCalcAreaLabelPoint(loop.get(), &label), 0);
  EXPECT_GE(label.x, 1000000);
  EXPECT_LE(label.x, 156842100844518);
  EXPECT_GE(label.y, 1000000);
  EXPECT_LE(label.y, 156842100844518);
}

TEST(ShapeGeomLabelPoint, InsideConcaveArea) {
  // A U shape whose centre of gravity lies in the notch, outside the area.
  TestShape u(TQ_ENTITY_AREA,
              {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}, {0, 0}});
  // The centre of gravity is at x = 15, y = 9500 / 700, about 13.6, which is in the notch between
  // x = 10 and 20 above y = 10. Returning that centre would fail the inside test.
  ASSERT_EQ(TqsNvelop(u.get()), 0);
  P label;
  ASSERT_EQ(TqsCalcAreaLabelPoint(u.get(), &label), 0);
  EXPECT_EQ(TqsPointInsideShell(&label, u->points, u->points + 8), 1);
  TestShape sq(TQ_ENTITY_AREA, Square(0, 0, 100));
  ASSERT_EQ(TqsCalcAreaLabelPoint(sq.get(), &label), 0);
  EXPECT_EQ(label.x, 50);
  EXPECT_EQ(label.y, 50);
}

}  // namespace

}  // namespace tqs_geom_test
