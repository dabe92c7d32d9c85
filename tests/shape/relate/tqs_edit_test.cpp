/* Shape editing in system units: every kind of edit, valid and refused. A refused edit must leave
 * the shape byte for byte as it was: the record and the contents of its arrays. */
#include "shape/relate/tqs_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_geom.h"
#include "tqs_shape_maker.h"

namespace tqs_edit_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using tqs_test::StaleSortedEntries;
using P = TqSimpleIntPoint;

// The bytes of a shape: its record and the used part of its arrays.
std::vector<unsigned char> Bytes(const TqShape *s) {
  // The record goes in first as raw bytes, so its counts, its flags and the addresses of its
  // arrays are compared too. An edit that moved the points to new memory and then refused would
  // show up here even if the points themselves were equal.
  std::vector<unsigned char> out(sizeof(TqShape));
  std::memcpy(out.data(), s, sizeof(TqShape));
  auto add = [&](const void *p, size_t n) {
    if (p == nullptr) return;
    const auto *b = static_cast<const unsigned char *>(p);
    out.insert(out.end(), b, b + n);
  };
  // The arrays are compared only up to num_points. Spare room behind the last point may hold
  // anything after a refused edit.
  const size_t n = static_cast<size_t>(s->num_points);
  add(s->points, n * sizeof(P));
  add(s->z, n * 8);
  add(s->m, n * 8);
  return out;
}

std::vector<P> Points(const TqShape *s) {
  // Separators between parts are entries of the point array and count in num_points, so they
  // appear in the result and the expected lists must hold kSep as well.
  return {s->points, s->points + s->num_points};
}

// A shape with room for more points, as the public entries leave it.
ShapePtr Make(int16_t entity, const std::vector<P> &pts, const std::vector<int64_t> &z = {},
              const std::vector<int64_t> &m = {}) {
  // The arrays get 64 entries more than the points need, 67 for kLine, and z and m are asked for
  // only when values were given. With that room the edits below can insert a handful of points
  // without needing a larger array.
  ShapePtr s = MakeShape(entity, pts, 1.0, z, m);
  TqsShapeAllocate(s.get(), static_cast<int>(pts.size()) + 64, !z.empty(), !m.empty());
  return s;
}

// The default m of -1 does not hinder matching: MovePoint below finds vertices with m 2 and 3
// through a point built with it. The z does matter, so shapes with z need it spelled out.
TqIntPointZM V(int64_t x, int64_t y, int64_t z = 0, int64_t m = -1) {
  return TqIntPointZM{x, y, z, m};
}

// Counter-clockwise and closed, so the four corners take five points; index 0 and index 4 are the
// same vertex.
const std::vector<P> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const std::vector<P> kLine{{0, 0}, {10, 0}, {20, 0}};

// One edit that must be refused. A status of 0 here does not mean success: it stands for any
// nonzero result, while another value must be returned exactly.
struct Refused {
  const char *name;
  // A function instead of a finished shape, so that the shape is built only when its case runs and
  // no case sees the result of another.
  std::function<ShapePtr()> make;
  std::function<int(TqShape *)> edit;
  int status;
};

TEST(Edit, RefusedEditsLeaveTheShapeByteForByte) {
  // The ring runs from x = 5 to x = 15, so its horizontal edges cut the square's right side at x =
  // 10.
  const TqIntPointZM hole_crossing[] = {V(5, 5), V(15, 5), V(15, 8), V(5, 8), V(5, 5)};
  const TqIntPointZM tail[] = {V(30, 0), V(40, 0)};
  const TqIntPointZM back[] = {V(10, 0)};
  const Refused cases[] = {
      {"move a vertex so that the ring crosses itself",
       [] { return Make(TQ_ENTITY_AREA, kSquare); },
       [](TqShape *s) {
         // The ring would become (0,0), (10,0), (10,10), (20,5), (0,0). Its closing edge passes x
         // = 10 at y = 2.5, which is on the right side of the square.
         const TqIntPointZM a = V(0, 10), b = V(20, 5);
         return TqsShapeMovePoint(s, &a, &b);
       },
       0},
      {"move a vertex of a line so that it crosses itself",
       [] { return Make(TQ_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 0}, {10, 10}, {5, 10}}); },
       [](TqShape *s) {
         // The last segment would run from (10,10) to (5,-5) and meet y = 0 near x = 6.67, inside
         // the first segment.
         const TqIntPointZM a = V(5, 10), b = V(5, -5);
         return TqsShapeMovePoint(s, &a, &b);
       },
       0},
      {"move a vertex that is not there",
       [] { return Make(TQ_ENTITY_LINE, kLine, {1, 2, 3}, {4, 5, 6}); },
       [](TqShape *s) {
         const TqIntPointZM a = V(3, 3), b = V(4, 4);
         return TqsShapeMovePoint(s, &a, &b);
       },
       TQS_ERR_NO_SUCH_VERTEX},
      {"delete a vertex of a triangle",
       [] { return Make(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {0, 10}, {0, 0}}); },
       [](TqShape *s) {
         // Only (0,0), (0,10), (0,0) would remain, which goes out and back and encloses nothing.
         const TqIntPointZM a = V(10, 0);
         return TqsShapeDeletePoint(s, &a);
       },
       0},
      {"add a hole that crosses its outer ring",
       [] { return Make(TQ_ENTITY_AREA, kSquare); },
       [&](TqShape *s) { return TqsShapeAddDonut(s, hole_crossing, 5); },
       0},
      {"extend a line from a vertex that ends nothing",
       [] { return Make(TQ_ENTITY_LINE, kLine); },
       [&](TqShape *s) {
         // The vertex exists, but it is the middle one of the line, so there is no end at which
         // the new points could be attached.
         const TqIntPointZM e = V(10, 0);
         return TqsShapeExtendLine(s, &e, tail, 2);
       },
       TQS_ERR_NO_LINE_END},
      {"extend a simple line back over itself",
       [] { return Make(TQ_ENTITY_SIMPLE_LINE, kLine); },
       [&](TqShape *s) {
         // The end itself is right; the new segment from (20,0) to (10,0) would cover the last
         // segment of the line.
         const TqIntPointZM e = V(20, 0);
         return TqsShapeExtendLine(s, &e, back, 1);
       },
       0},
      {"change a path that is not there",
       [] { return Make(TQ_ENTITY_LINE, kLine); },
       [](TqShape *s) {
         // Both vertices exist, but (10,0) lies between them. Without a middle vertex the two ends
         // of a path have to be neighbours.
         const TqIntPointZM a = V(0, 0), b = V(20, 0);
         return TqsShapeChangePath(s, &a, nullptr, &b, nullptr, 0);
       },
       TQS_ERR_NO_SUCH_PATH},
      {"delete the path that leaves a ring of two points",
       [] { return Make(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {0, 10}, {0, 0}}); },
       [](TqShape *s) {
         // Taking out (10,0) between (0,0) and (0,10) leaves the same flat ring as deleting that
         // vertex directly.
         const TqIntPointZM a = V(0, 0), m = V(10, 0), b = V(0, 10);
         return TqsShapeDeletePath(s, &a, &m, &b);
       },
       0},
      {"delete a hole that is not there",
       [] { return Make(TQ_ENTITY_AREA, kSquare); },
       [](TqShape *s) {
         // The point is a vertex of the outer ring. It still counts as not found, because only a
         // hole can be deleted this way.
         const TqIntPointZM a = V(0, 0);
         return TqsShapeDeleteDonut(s, &a);
       },
       TQS_ERR_NO_SUCH_VERTEX},
  };
  for (const Refused &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr s = c.make();
    // Taken after Make has allocated the spare room, so that the allocation is not mistaken for a
    // change by the edit.
    const std::vector<unsigned char> before = Bytes(s.get());
    const int status = c.edit(s.get());
    if (c.status != 0) {
      EXPECT_EQ(status, c.status);
    } else {
      EXPECT_NE(status, 0);
    }
    // Compared as a plain condition, so a failure reports the case name without printing the whole
    // byte vectors.
    EXPECT_TRUE(Bytes(s.get()) == before);
  }
}

TEST(Edit, MovePointMovesEveryOccurrenceWithZAndM) {
  // The vertex (10,0) with z 7 ends the first part and starts the second, at indices 1 and 3 with
  // the separator at 2. One move has to change both, or the parts would come apart.
  ShapePtr s = Make(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                    {{0, 0}, {10, 0}, kSep, {10, 0}, {10, 10}}, {0, 7, 0, 7, 0}, {1, 2, -1, 3, 4});
  const TqIntPointZM a = V(10, 0, 7), b = V(12, 1, 9, 8);
  ASSERT_EQ(TqsShapeMovePoint(s.get(), &a, &b), 0);
  EXPECT_EQ(Points(s.get()), (std::vector<P>{{0, 0}, {12, 1}, kSep, {12, 1}, {10, 10}}));
  EXPECT_EQ(s->z[1], 9);
  EXPECT_EQ(s->m[3], 8);
  // z takes part in matching.
  const TqIntPointZM c = V(0, 0, 5), d = V(1, 1);
  // The vertex at (0,0) has z 0, so asking for z 5 finds nothing although x and y agree.
  EXPECT_EQ(TqsShapeMovePoint(s.get(), &c, &d), TQS_ERR_NO_SUCH_VERTEX);
  const TqIntPointZM neg = V(-1, 2);
  // The vertex named by a was moved away above, yet the negative target is what gets reported:
  // coordinates are checked before the vertex is searched for.
  EXPECT_EQ(TqsShapeMovePoint(s.get(), &a, &neg), TQS_ERR_NEGATIVE_COORD);
  EXPECT_EQ(TqsShapeMovePoint(s.get(), nullptr, &d), TQ_ERR_NULL_POINTER);
}

TEST(Edit, DeletePoint) {
  ShapePtr line = Make(TQ_ENTITY_LINE, kLine);
  const TqIntPointZM mid = V(10, 0);
  ASSERT_EQ(TqsShapeDeletePoint(line.get(), &mid), 0);
  EXPECT_EQ(Points(line.get()), (std::vector<P>{{0, 0}, {20, 0}}));
  const TqIntPointZM neg = V(-1, 0);
  EXPECT_EQ(TqsShapeDeletePoint(line.get(), &neg), TQS_ERR_NEGATIVE_COORD);

  // The first vertex of a ring: the ring closes at its second vertex.
  ShapePtr square = Make(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {5, 12}, {0, 10}, {0, 0}});
  const TqIntPointZM first = V(0, 0);
  // The vertex is stored twice, as first and as closing point, and both copies go. Of the six
  // points (10,0), (10,10), (5,12) and (0,10) stay, and a new closing point makes five.
  ASSERT_EQ(TqsShapeDeletePoint(square.get(), &first), 0);
  ASSERT_EQ(square->num_points, 5);
  EXPECT_EQ(square->points[0], square->points[4]);

  // The points of a multipoint follow one another without separators. When a single one is left,
  // the multipart bit has to go from the entity as well.
  ShapePtr points = Make(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{1, 1}, {2, 2}});
  const TqIntPointZM one = V(1, 1);
  ASSERT_EQ(TqsShapeDeletePoint(points.get(), &one), 0);
  EXPECT_EQ(points->entity, TQ_ENTITY_POINT);
  EXPECT_EQ(Points(points.get()), (std::vector<P>{{2, 2}}));
}

TEST(Edit, ExtendLineAtEitherEnd) {
  const TqIntPointZM more[] = {V(30, 0), V(40, 0)};
  ShapePtr line = Make(TQ_ENTITY_LINE, kLine);
  const TqIntPointZM last = V(20, 0);
  ASSERT_EQ(TqsShapeExtendLine(line.get(), &last, more, 2), 0);
  EXPECT_EQ(Points(line.get()), (std::vector<P>{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}));

  // At the first vertex the points go before it, last given first.
  const TqIntPointZM before[] = {V(0, 5), V(0, 9)};
  const TqIntPointZM first = V(0, 0);
  // The points are given outwards from the vertex being extended, so (0,5) ends up next to (0,0)
  // and (0,9) becomes the new start of the line.
  ASSERT_EQ(TqsShapeExtendLine(line.get(), &first, before, 2), 0);
  EXPECT_EQ(Points(line.get())[0], (P{0, 9}));
  EXPECT_EQ(Points(line.get())[1], (P{0, 5}));
  EXPECT_EQ(Points(line.get())[2], (P{0, 0}));

  ShapePtr area = Make(TQ_ENTITY_AREA, kSquare);
  EXPECT_EQ(TqsShapeExtendLine(area.get(), &first, more, 2), TQ_ERR_BAD_ENTITY);
  // By now (0,0) is inside the line, whose ends are (0,9) and (40,0). The count of 0 is still what
  // is reported, so it is tested before the end is looked up.
  EXPECT_EQ(TqsShapeExtendLine(line.get(), &first, more, 0), TQ_ERR_FAILURE);
  EXPECT_EQ(TqsShapeExtendLine(line.get(), nullptr, more, 2), TQ_ERR_NULL_POINTER);
  // A closed simple line has no end to extend.
  ShapePtr ring = Make(TQ_ENTITY_SIMPLE_LINE, kSquare);
  // The ring starts and finishes at (0,0); extending it there would give three segments meeting in
  // one point.
  EXPECT_EQ(TqsShapeExtendLine(ring.get(), &first, more, 2), TQS_ERR_NO_LINE_END);
}

// One replacement of the path from start to end by the points in fresh, which are listed in the
// direction from start to end whichever way the shape itself runs.
struct PathCase {
  const char *name;
  int16_t entity;
  std::vector<P> shape;
  TqIntPointZM start;
  // When false, a null pointer is passed for the middle vertex and the value of middle is not
  // used.
  bool with_middle;
  TqIntPointZM middle;
  TqIntPointZM end;
  std::vector<TqIntPointZM> fresh;
  std::vector<P> expected;
};

TEST(Edit, ChangePath) {
  const std::vector<P> pentagon{{0, 0}, {10, 0}, {15, 5}, {10, 10}, {0, 10}, {0, 0}};
  // In the reversed case the path is named from (10,0) to (0,0) while the line stores (0,0) first,
  // so (7,3), (3,3) is written as (3,3), (7,3). In the last case the path (0,10), (0,0), (10,0)
  // runs over the point where the ring closes. The ring then starts at the path's end (10,0),
  // keeps (15,5), (10,10) and (0,10), takes (2,2) and closes on (10,0).
  const PathCase cases[] = {
      {"adjacent vertices of a line take new points between",
       TQ_ENTITY_LINE, kLine, V(0, 0), false, {}, V(10, 0), {V(5, 3)},
       {{0, 0}, {5, 3}, {10, 0}, {20, 0}}},
      {"given end first, the points are reversed",
       TQ_ENTITY_LINE, kLine, V(10, 0), false, {}, V(0, 0), {V(7, 3), V(3, 3)},
       {{0, 0}, {3, 3}, {7, 3}, {10, 0}, {20, 0}}},
      {"through a middle vertex of a line, deleted",
       TQ_ENTITY_LINE, kLine, V(0, 0), true, V(10, 0), V(20, 0), {},
       {{0, 0}, {20, 0}}},
      {"through a middle vertex of a ring",
       TQ_ENTITY_AREA, pentagon, V(10, 0), true, V(15, 5), V(10, 10), {V(12, 5)},
       {{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}, {0, 0}}},
      {"across the ring's first vertex, the ring is rotated",
       TQ_ENTITY_AREA, pentagon, V(0, 10), true, V(0, 0), V(10, 0), {V(2, 2)},
       {{10, 0}, {15, 5}, {10, 10}, {0, 10}, {2, 2}, {10, 0}}},
  };
  for (const PathCase &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr s = Make(c.entity, c.shape);
    const int n = static_cast<int>(c.fresh.size());
    // With nothing to insert, both a null array and a count of 0 are passed, which is the form
    // that deletes what lies between the ends.
    ASSERT_EQ(TqsShapeChangePath(s.get(), &c.start, c.with_middle ? &c.middle : nullptr, &c.end,
                                 n > 0 ? c.fresh.data() : nullptr, n),
              0);
    EXPECT_EQ(Points(s.get()), c.expected);
  }
}

TEST(Edit, ChangePathErrors) {
  ShapePtr line = Make(TQ_ENTITY_LINE, kLine);
  const TqIntPointZM a = V(0, 0), b = V(10, 0), p = V(5, 5);
  EXPECT_EQ(TqsShapeChangePath(line.get(), nullptr, nullptr, &b, nullptr, 0), TQ_ERR_NULL_POINTER);
  // An array together with a count of 0 is refused, whereas a null array with 0 is accepted in the
  // test above.
  EXPECT_EQ(TqsShapeChangePath(line.get(), &a, nullptr, &b, &p, 0), TQ_ERR_FAILURE);
  // Deleting needs the middle vertex, since it says which vertex goes; changing a path can do
  // without it.
  EXPECT_EQ(TqsShapeDeletePath(line.get(), &a, nullptr, &b), TQ_ERR_NULL_POINTER);
  ShapePtr points = Make(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{0, 0}, {10, 0}});
  EXPECT_EQ(TqsShapeChangePath(points.get(), &a, nullptr, &b, nullptr, 0), TQ_ERR_BAD_ENTITY);
}

TEST(Edit, ReplacePathWithArc) {
  ShapePtr line = Make(TQ_ENTITY_LINE, {{0, 1000}, {1000, 1000}}, {0, 100});
  const TqIntPointZM a = V(0, 1000, 0), b = V(1000, 1000, 100);
  EXPECT_EQ(TqsShapeReplacePathWithArc(line.get(), &a, nullptr, &b, 100, 500), TQ_ERR_FAILURE);
  // The ends are 1000 apart, so a circle through both needs a radius of at least 500; with 400
  // there is no centre.
  EXPECT_EQ(TqsShapeReplacePathWithArc(line.get(), &a, nullptr, &b, 10, 400), TQS_ERR_NO_ARC_CENTER);
  // With 600 the centre lies sqrt(600*600 - 500*500), about 331.7, from the middle of the chord.
  ASSERT_EQ(TqsShapeReplacePathWithArc(line.get(), &a, nullptr, &b, 10, 600), 0);
  ASSERT_GT(line->num_points, 2);
  EXPECT_EQ(line->points[0], (P{0, 1000}));
  EXPECT_EQ(line->points[line->num_points - 1], (P{1000, 1000}));
  // Every interior point lies on the circle of radius 600 through both ends.
  const P p0{0, 1000}, p1{1000, 1000};
  TqSimplePoint centre;
  // The centre is worked out from the same ends in the same order and with the same radius, so
  // that it falls on the same side of the chord as the arc.
  ASSERT_EQ(TqsCalcArcCenter(&p0, &p1, &centre, 600), 0);
  const double centre_y = centre.y - 1000.0;
  for (int i = 1; i + 1 < line->num_points; ++i) {
    const double dx = static_cast<double>(line->points[i].x) - centre.x;
    const double dy = static_cast<double>(line->points[i].y) - 1000.0;
    // The arc's points are rounded to whole units, which can shift one by up to about 0.71, hence
    // the tolerance of 1.
    EXPECT_NEAR(std::sqrt(dx * dx + (dy - centre_y) * (dy - centre_y)), 600.0, 1.0);
    EXPECT_GE(line->z[i], line->z[i - 1]);  // z rises from start to end
  }
}

TEST(Edit, AddAndDeleteHoles) {
  // An outer ring with a hole holding an island: a new hole inside the island goes to it.
  ShapePtr s = Make(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
                    {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0},
                     {10, 10}, {10, 90}, {90, 90}, {90, 10}, {10, 10}, kSep,
                     {20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}});
  // Clockwise like the hole already there, and wholly inside the island that spans 20 to 80.
  const TqIntPointZM hole[] = {V(40, 40), V(40, 60), V(60, 60), V(60, 40), V(40, 40)};
  ASSERT_EQ(TqsShapeAddDonut(s.get(), hole, 5), 0);
  // The shape had 5 + 5 + 1 + 5 = 16 entries, the 1 being the separator. A hole follows its outer
  // ring without a separator, so five are added and the new hole starts at index 16, right behind
  // the island's ring.
  ASSERT_EQ(s->num_points, 21);
  EXPECT_EQ(s->points[16], (P{40, 40}));
  // Closed, but with two distinct vertices, so it cannot enclose an area.
  const TqIntPointZM three[] = {V(1, 1), V(2, 2), V(1, 1)};
  EXPECT_EQ(TqsShapeAddDonut(s.get(), three, 3), TQ_ERR_FAILURE);
  // A proper ring in itself, but it lies outside both parts and so has no outer ring to belong to.
  const TqIntPointZM outside[] = {V(200, 200), V(200, 210), V(210, 210), V(210, 200), V(200, 200)};
  EXPECT_EQ(TqsShapeAddDonut(s.get(), outside, 5), TQ_ERR_FAILURE);

  // The third vertex of the new hole; a hole need not be named by its first one.
  const TqIntPointZM vertex = V(60, 60);
  ASSERT_EQ(TqsShapeDeleteDonut(s.get(), &vertex), 0);
  EXPECT_EQ(s->num_points, 16);
  ShapePtr line = Make(TQ_ENTITY_LINE, kLine);
  EXPECT_EQ(TqsShapeDeleteDonut(line.get(), &vertex), TQ_ERR_BAD_ENTITY);
}

TEST(Edit, Depolygonize) {
  // The ring is opened by dropping the edge between a and b, and the points keep the ring's
  // direction whichever of the two is given first. For (10,10) and (10,0) the ring runs from
  // (10,0) to (10,10), so the line starts at (10,10) and ends at (10,0).
  struct Case {
    TqIntPointZM a, b;
    std::vector<P> expected;
  } cases[] = {
      {V(0, 10), V(0, 0), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {V(0, 0), V(10, 0), {{10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {V(10, 10), V(10, 0), {{10, 10}, {0, 10}, {0, 0}, {10, 0}}},
  };
  for (const Case &c : cases) {
    ShapePtr s = Make(TQ_ENTITY_AREA, kSquare);
    ASSERT_EQ(TqsShapeDepolygonize(s.get(), &c.a, &c.b), 0);
    EXPECT_EQ(s->entity, TQ_ENTITY_SIMPLE_LINE);
    EXPECT_EQ(Points(s.get()), c.expected);
  }
  ShapePtr s = Make(TQ_ENTITY_AREA, kSquare);
  const TqIntPointZM a = V(0, 0), c = V(10, 10);
  // These are opposite corners, with no edge between them to drop.
  EXPECT_EQ(TqsShapeDepolygonize(s.get(), &a, &c), TQS_ERR_NO_SUCH_PATH);
  ShapePtr line = Make(TQ_ENTITY_LINE, kLine);
  EXPECT_EQ(TqsShapeDepolygonize(line.get(), &a, &c), TQ_ERR_BAD_ENTITY);
}

// Adding or deleting a hole finds its place on the staged shape, and staging a part of over a
// thousand points makes a sorted copy of it; the points then move, and that copy must go.
TEST(Edit, HolesMovedPastLeaveNoStaleSortedCopy) {
  std::vector<P> pts;
  // The zigzag gives 1200 distinct points along the lower side; two corners and the closing point
  // bring the outer ring to 1203.
  for (int i = 0; i < 1200; ++i) pts.push_back({100 + i, i % 2 == 0 ? 50 : 60});
  pts.push_back({1299, 3000});
  pts.push_back({100, 3000});
  pts.push_back(pts.front());
  for (const P &p : std::vector<P>{{200, 500}, {200, 600}, {300, 600}, {300, 500}, {200, 500}})
    pts.push_back(p);
  // 1203 + 5 - 1 = 1207. It must be taken before the separator is added, so that the range checked
  // later covers the first part alone.
  const int32_t end = static_cast<int32_t>(pts.size()) - 1;  // the large part's last point
  pts.push_back(kSep);
  // A second part behind the large one, so that either edit has points to shift along the array.
  for (int i = 0; i < 40; ++i) pts.push_back({5000 + 10 * i, 5000});
  pts.push_back({5400, 5400});
  pts.push_back({5000, 5400});
  pts.push_back({5000, 5000});
  const TqIntPointZM in_hole = V(300, 600);
  const TqIntPointZM hole[] = {V(800, 1000), V(800, 1100), V(900, 1100), V(900, 1000),
                               V(800, 1000)};
  struct {
    const char *name;
    std::function<int(TqShape *)> edit;
  } cases[] = {
      {"delete hole", [&](TqShape *s) { return TqsShapeDeleteDonut(s, &in_hole); }},
      {"add hole", [&](TqShape *s) { return TqsShapeAddDonut(s, hole, 5); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr s = Make(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, pts);
    const TqSimpleIntPoint *array = s->points;
    ASSERT_EQ(c.edit(s.get()), 0);
    // If the edit had moved to a new array, the case would no longer show what happens when points
    // shift under an existing sorted copy.
    ASSERT_EQ(s->points, array);  // edited in place
    EXPECT_EQ(StaleSortedEntries(s.get(), 0, end), 0);
  }
}

}  // namespace

}  // namespace tqs_edit_test
