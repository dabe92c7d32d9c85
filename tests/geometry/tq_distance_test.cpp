/* Tests of the minimum distance between points, lines and areas in the plane, with and without
 * the rule that a part inside an area is at distance 0. */
#include "geometry/tq_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "coord/linetype/qo_linetype.h"
#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_stage.h"
#include "tests/fnv_digest.h"
#include "tests/shape/relate/tqs_shape_maker.h"
#include "tests/splitmix_rng.h"

namespace tq_distance_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;

ShapePtr Square(int64_t x0, int64_t y0, int64_t size) {
  return MakeShape(TQ_ENTITY_AREA,
                   {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}, {x0, y0}});
}

double Dist(TqShape *a, TqShape *b, int rule) {
  double d = -1;
  EXPECT_EQ(TqsProximity(a, b, &d, rule), 0);
  return d;
}

TEST(DistancePlanar, PointsAndLines) {
  auto p = MakeShape(TQ_ENTITY_POINT, {{5, 5}});
  auto q = MakeShape(TQ_ENTITY_POINT, {{5, 5}});
  auto r = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{100, 100}, {8, 9}, {50, 0}});
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {10, 0}});
  auto off = MakeShape(TQ_ENTITY_POINT, {{13, 4}});
  EXPECT_EQ(Dist(p.get(), q.get(), 0), 0.0);
  EXPECT_EQ(Dist(p.get(), r.get(), 0), 5.0);
  EXPECT_EQ(Dist(p.get(), line.get(), 0), 5.0);  // foot inside the segment
  EXPECT_EQ(Dist(line.get(), p.get(), 0), 5.0);
  EXPECT_EQ(Dist(off.get(), line.get(), 0), 5.0);  // nearer end (10, 0)
  auto on = MakeShape(TQ_ENTITY_POINT, {{4, 0}});
  EXPECT_EQ(Dist(on.get(), line.get(), 0), 0.0);
}

TEST(DistancePlanar, BareLineAgainstAPoint) {
  // Parts between separators, a part of one point (no segment), and the kinds refused.
  const std::vector<TqSimpleIntPoint> line = {{0, 0}, {10, 0}, kSep,    {50, 50},
                                              kSep,   {20, 3}, {20, 30}};
  const TqSimpleIntPoint p{17, 7}, far{50, 53};
  double d = -1;
  ASSERT_EQ(TqsProximityLinePoint(line.data(), 7, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART, &p, &d), 0);
  EXPECT_EQ(d, 3.0);  // to (20, 7) on the last part
  // The lone point (50, 50) is no part of two points: the nearest is (20, 30).
  ASSERT_EQ(TqsProximityLinePoint(line.data(), 7, TQ_ENTITY_SIMPLE_LINE, &far, &d), 0);
  EXPECT_EQ(d, std::hypot(30.0, 23.0));
  EXPECT_EQ(TqsProximityLinePoint(line.data(), 7, TQ_ENTITY_AREA, &p, &d), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(TqsProximityLinePoint(line.data(), 7, TQ_ENTITY_POINT, &p, &d), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(TqsProximityLinePoint(line.data(), 0, TQ_ENTITY_LINE, &p, &d), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqsProximityLinePoint(nullptr, 2, TQ_ENTITY_LINE, &p, &d), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqsProximityLinePoint(line.data(), 2, TQ_ENTITY_LINE, nullptr, &d),
            TQ_ERR_NULL_POINTER);
}

TEST(DistancePlanar, LinesCrossingTouchingAndApart) {
  auto a = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {10, 10}});
  auto b = MakeShape(TQ_ENTITY_LINE, {{0, 10}, {10, 0}});
  auto c = MakeShape(TQ_ENTITY_LINE, {{10, 10}, {20, 10}});
  auto d = MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                     {{100, 100}, {110, 100}, kSep, {0, 20}, {10, 20}});
  EXPECT_EQ(Dist(a.get(), b.get(), 0), 0.0);
  EXPECT_EQ(Dist(a.get(), c.get(), 0), 0.0);
  EXPECT_EQ(Dist(c.get(), d.get(), 0), 10.0);
  EXPECT_DOUBLE_EQ(Dist(a.get(), d.get(), 0), 10.0);
}

TEST(DistancePlanar, AreasWithAndWithoutTheInsideRule) {
  auto big = Square(0, 0, 100);
  auto small = Square(40, 40, 10);
  auto apart = Square(103, 0, 10);
  auto touching = Square(100, 50, 10);
  EXPECT_EQ(Dist(big.get(), apart.get(), 0), 3.0);
  EXPECT_EQ(Dist(big.get(), touching.get(), 0), 0.0);
  EXPECT_EQ(Dist(big.get(), small.get(), 1), 0.0);
  EXPECT_EQ(Dist(small.get(), big.get(), 1), 0.0);
  EXPECT_EQ(Dist(big.get(), small.get(), 0), 40.0);

  auto inside = MakeShape(TQ_ENTITY_POINT, {{30, 20}});
  EXPECT_EQ(Dist(big.get(), inside.get(), 1), 0.0);
  EXPECT_EQ(Dist(inside.get(), big.get(), 1), 0.0);
  EXPECT_EQ(Dist(big.get(), inside.get(), 0), 20.0);

  auto line = MakeShape(TQ_ENTITY_LINE, {{30, 50}, {60, 50}});
  EXPECT_EQ(Dist(line.get(), big.get(), 1), 0.0);
  EXPECT_EQ(Dist(line.get(), big.get(), 0), 30.0);
}

TEST(DistancePlanar, InsideRuleNeedsTheEnvelopeStrictlyInside) {
  // A line inside the hole-free area but reaching the area's envelope is measured, not zeroed:
  // here its end lies on the boundary, which the boundary measure finds as 0 anyway, and a line
  // in the hole of a ring is at its distance from the hole's edge.
  auto ring = MakeShape(TQ_ENTITY_AREA, {{0, 0},
                                         {100, 0},
                                         {100, 100},
                                         {0, 100},
                                         {0, 0},
                                         {20, 20},
                                         {20, 80},
                                         {80, 80},
                                         {80, 20},
                                         {20, 20}});
  auto in_hole = MakeShape(TQ_ENTITY_LINE, {{40, 50}, {60, 50}});
  EXPECT_EQ(Dist(ring.get(), in_hole.get(), 1), 20.0);
  auto reaching = MakeShape(TQ_ENTITY_LINE, {{10, 50}, {10, 100}});
  EXPECT_EQ(Dist(ring.get(), reaching.get(), 1), 0.0);
  auto in_band = MakeShape(TQ_ENTITY_LINE, {{5, 40}, {5, 60}});
  EXPECT_EQ(Dist(ring.get(), in_band.get(), 1), 0.0);
  EXPECT_EQ(Dist(ring.get(), in_band.get(), 0), 5.0);
}

// Exact distance from p to segment ab in doubles.
double PointSegment(TqSimpleIntPoint p, TqSimpleIntPoint a, TqSimpleIntPoint b) {
  const double dx = double(b.x - a.x), dy = double(b.y - a.y);
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

TEST(DistancePlanar, LongLinesAgreeWithBruteForce) {
  // Two long zigzags give many chains and boxes; the pruned search must find the true minimum.
  std::vector<TqSimpleIntPoint> a, b;
  uint64_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int64_t>((seed >> 33) % 1000);
  };
  for (int i = 0; i < 400; ++i) a.push_back({1000 + i * 50, 1000 + next()});
  for (int i = 0; i < 300; ++i) b.push_back({1500 + i * 60 + next() % 40, 2500 + next()});
  auto sa = MakeShape(TQ_ENTITY_LINE, a);
  auto sb = MakeShape(TQ_ENTITY_LINE, b);
  double best = 1e300;
  for (size_t i = 0; i + 1 < a.size(); ++i)
    for (size_t j = 0; j + 1 < b.size(); ++j) {
      best = std::min({best, PointSegment(a[i], b[j], b[j + 1]),
                       PointSegment(a[i + 1], b[j], b[j + 1]), PointSegment(b[j], a[i], a[i + 1]),
                       PointSegment(b[j + 1], a[i], a[i + 1])});
    }
  const double got = Dist(sa.get(), sb.get(), 0);
  EXPECT_NEAR(got, best, 1e-9);
  EXPECT_GT(got, 0.0);
}

TEST(DistancePlanar, NearMissesBelowOneUnitAreMeasuredExactly) {
  // A segment between grid points passes the vertex (60000, 64000) of the other shape at a
  // third of a unit: 1000 / sqrt(2001^2 + 2000^2). PostGIS answers 3.5346501329784554e-4 for
  // the same shapes in metres on a 1 mm grid (its decimal coordinates are not exact in binary).
  // Far out, the products exceed a float64's integers and must still come out exact.
  constexpr double kGap = 0.35346501329692879;
  for (const int64_t o : {int64_t{0}, int64_t{1} << 40}) {
    SCOPED_TRACE(o);
    auto point = MakeShape(TQ_ENTITY_POINT, {{o + 60000, o + 64000}});
    auto line = MakeShape(TQ_ENTITY_LINE, {{o + 60000, o + 64000}, {o + 58000, o + 66000}});
    auto edge = MakeShape(TQ_ENTITY_LINE, {{o + 59000, o + 63000}, {o + 61001, o + 65000}});
    auto crossing = MakeShape(TQ_ENTITY_LINE, {{o + 60000, o + 63999}, {o + 58000, o + 66000}});
    auto triangle = MakeShape(TQ_ENTITY_AREA, {{o + 59000, o + 63000}, {o + 61001, o + 63000},
                                               {o + 61001, o + 65000}, {o + 59000, o + 63000}});
    auto square = MakeShape(TQ_ENTITY_AREA, {{o + 60000, o + 64000}, {o + 60000, o + 66000},
                                             {o + 58000, o + 66000}, {o + 58000, o + 64000},
                                             {o + 60000, o + 64000}});
    const struct {
      const char *name;
      TqShape *a, *b;
      double expected;
    } cases[] = {{"point and edge", point.get(), edge.get(), kGap},
                 {"point and area", point.get(), triangle.get(), kGap},
                 {"lines nearly crossing", line.get(), edge.get(), kGap},
                 {"lines crossing", crossing.get(), edge.get(), 0.0},
                 {"areas near at a corner", square.get(), triangle.get(), kGap}};
    for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      for (const int rule : {0, 1}) {
        EXPECT_NEAR(Dist(c.a, c.b, rule), c.expected, 1e-15);
        EXPECT_NEAR(Dist(c.b, c.a, rule), c.expected, 1e-15);
      }
    }
  }
}

TEST(DistanceErrors, KindsAndMissingPoints) {
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {10, 0}});
  auto nil = MakeShape(TQ_ENTITY_NIL, {{1, 1}});
  auto no_points = MakeShape(TQ_ENTITY_LINE, {});
  double d = 0;
  EXPECT_EQ(TqsProximity(line.get(), nil.get(), &d, 0), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(TqsProximity(no_points.get(), line.get(), &d, 0), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqsProximity(nullptr, line.get(), &d, 0), TQ_ERR_NULL_POINTER);
  // No geographic coordinate system: no spheroid to measure on.
  EXPECT_EQ(TqsProximityLU(line.get(), line.get(), &d, 0), TQ_ERR_INACTIVE_COORDREF);
}

TEST(DistanceWork, StagedBlocksAreKeptAndReused) {
  auto area = Square(100, 100, 100);
  auto p1 = MakeShape(TQ_ENTITY_POINT, {{250, 150}});
  auto p2 = MakeShape(TQ_ENTITY_POINT, {{150, 80}});
  TqsProximityWork work{};
  double d = 0;
  ASSERT_EQ(TqsProximityMem(area.get(), p1.get(), &d, 0, &work), 0);
  EXPECT_EQ(d, 50.0);
  EXPECT_EQ(work.planar_bound, 50.0);
  void *block = work.first.block;
  ASSERT_NE(block, nullptr);
  work.second = TqsFeatureSpec{};
  ASSERT_EQ(TqsProximityMem(area.get(), p2.get(), &d, 0, &work), 0);
  EXPECT_EQ(d, 20.0);
  EXPECT_EQ(work.first.block, block);
  TqsFreeFeatureSpec(&work.first);
  TqsFreeFeatureSpec(&work.second);
}

TEST(DistanceWork, LineAgainstOnePointWalkedStraightAgreesWithTheStagedSearch) {
  // A line not staged yet meets one point in a straight walk over its parts; a line staged before
  // takes the staged search. Both must give the same distance to the last bit, over several
  // parts, repeated points and points on the line.
  uint64_t seed = 99;
  auto next = [&seed](int64_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int64_t>((seed >> 33) % static_cast<uint64_t>(n));
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<TqSimpleIntPoint> pts;
    const int parts = 1 + static_cast<int>(next(3));
    for (int k = 0; k < parts; ++k) {
      if (k > 0) pts.push_back(kSep);
      const int n = 2 + static_cast<int>(next(20));
      TqSimpleIntPoint at{5000 + next(5000), 5000 + next(5000)};
      for (int i = 0; i < n; ++i) {
        pts.push_back(at);
        if (i == 0 || next(5) != 0) at = {at.x + 1 + next(400), at.y + next(401) - 200};
      }
    }
    const int16_t kind = parts > 1 ? TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART
                                   : (round % 2 ? TQ_ENTITY_LINE : TQ_ENTITY_SIMPLE_LINE);
    auto line = MakeShape(kind, pts);
    const TqSimpleIntPoint q = next(4) == 0 ? pts[static_cast<size_t>(next(
                                                  static_cast<int64_t>(pts.size())))]
                                            : TqSimpleIntPoint{next(20000), next(20000)};
    if (q.x == -1) continue;
    auto point = MakeShape(TQ_ENTITY_POINT, {q});
    double straight = -1, reversed = -1, staged = -1;
    ASSERT_EQ(TqsProximity(line.get(), point.get(), &straight, 1), 0);
    ASSERT_EQ(TqsProximity(point.get(), line.get(), &reversed, 1), 0);
    // Staging reads the envelope, which the straight walk leaves alone.
    ASSERT_EQ(TqsNvelop(line.get()), 0);
    TqsShapeSetExtentFlag(line.get(), 1);
    TqsProximityWork work{};
    work.first.shape = line.get();
    ASSERT_EQ(TqsStageShape(&work.first, nullptr), 0);
    ASSERT_EQ(TqsProximityMem(line.get(), point.get(), &staged, 1, &work), 0);
    TqsFreeFeatureSpec(&work.first);
    TqsFreeFeatureSpec(&work.second);
    EXPECT_EQ(straight, staged) << "round " << round;
    EXPECT_EQ(reversed, staged) << "round " << round;
  }
}

}  // namespace

namespace {

// Longitude and latitude in degrees on a grid of a millionth of a degree.
ShapePtr Geographic(int16_t entity, const std::vector<TqSimpleIntPoint> &degrees_e6) {
  return MakeShape(entity, degrees_e6, 1e6);
}

TqsProximityWork SpheroidWork() {
  TqsProximityWork w{};
  w.spheroid = 1;
  w.semi_major = 6378137.0;
  w.flattening = 1 / 298.257223563;
  w.esquared = w.flattening * (2 - w.flattening);
  w.angular_factor = 3.14159265358979323846 / 180.0;
  return w;
}

TEST(DistanceSpheroid, ContactsNeedNoLineType) {
  auto p = Geographic(TQ_ENTITY_POINT, {{10000000, 20000000}});
  auto q = Geographic(TQ_ENTITY_POINT, {{10000000, 20000000}});
  auto a = Geographic(TQ_ENTITY_LINE, {{0, 0}, {10000000, 10000000}});
  auto b = Geographic(TQ_ENTITY_LINE, {{0, 10000000}, {10000000, 0}});
  double d = -1;
  TqsProximityWork w = SpheroidWork();
  ASSERT_EQ(TqsProximityMem(p.get(), q.get(), &d, 0, &w), 0);
  EXPECT_EQ(d, 0.0);
  w = SpheroidWork();
  ASSERT_EQ(TqsProximityMem(a.get(), b.get(), &d, 0, &w), 0);
  EXPECT_EQ(d, 0.0);
  TqsFreeFeatureSpec(&w.first);
  TqsFreeFeatureSpec(&w.second);
}

TEST(DistanceSpheroid, AlongTheEquatorAndToTheEquator) {
  // One degree of the WGS 84 equator is a * pi / 180.
  auto p = Geographic(TQ_ENTITY_POINT, {{10000000, 0}});
  auto q = Geographic(TQ_ENTITY_POINT, {{11000000, 0}});
  double d = -1;
  TqsProximityWork w = SpheroidWork();
  ASSERT_EQ(TqsProximityMem(p.get(), q.get(), &d, 0, &w), 0);
  EXPECT_NEAR(d, 6378137.0 * 3.14159265358979323846 / 180.0, 1e-3);
  TqsFreeFeatureSpec(&w.first);
  TqsFreeFeatureSpec(&w.second);

  // From latitude 1 degree to the equator: the WGS 84 meridian arc of one degree, 110574.389 m.
  auto r = Geographic(TQ_ENTITY_POINT, {{10500000, 1000000}});
  auto line = Geographic(TQ_ENTITY_LINE, {{10000000, 0}, {11000000, 0}});
  w = SpheroidWork();
  ASSERT_EQ(TqsProximityMem(r.get(), line.get(), &d, 0, &w), 0);
  EXPECT_NEAR(d, 110574.389, 0.01);
  TqsFreeFeatureSpec(&w.first);
  TqsFreeFeatureSpec(&w.second);
}

// One point against one point is measured by the geodesic alone; the answer is the one the
// search over several points gives (here a multipoint holding the same point twice), and the
// geodesic of the line type itself, on generated pairs near and far, across the antimeridian
// and near the poles.
TEST(DistanceSpheroid, OnePointPairIsTheGeodesicTheSearchFinds) {
  uint64_t seed = 12345;
  auto next = [&seed](int64_t span) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int64_t>((seed >> 17) % static_cast<uint64_t>(span));
  };
  constexpr double kRad = 3.14159265358979323846 / 180e6;
  for (int i = 0; i < 400; ++i) {
    const int64_t x1 = next(360000000) - 180000000, y1 = next(180000000) - 90000000;
    // Every fourth pair a few metres to kilometres apart, the others anywhere.
    const bool near = i % 4 == 0;
    const int64_t x2 = near ? std::clamp<int64_t>(x1 + next(20001) - 10000, -180000000, 180000000)
                            : next(360000000) - 180000000;
    const int64_t y2 = near ? std::clamp<int64_t>(y1 + next(20001) - 10000, -90000000, 90000000)
                            : next(180000000) - 90000000;
    SCOPED_TRACE(::testing::Message() << x1 << " " << y1 << " " << x2 << " " << y2);
    // On a grid whose origin lies at (-400, -400) degrees, so that every grid value is positive.
    auto at = [](int16_t entity, const std::vector<TqSimpleIntPoint> &points) {
      return MakeShape(entity, points, 1e6, {}, {}, -400, -400);
    };
    const TqSimpleIntPoint a{x1 + 400000000, y1 + 400000000}, b{x2 + 400000000, y2 + 400000000};
    auto p = at(TQ_ENTITY_POINT, {a});
    auto q = at(TQ_ENTITY_POINT, {b});
    auto twice = at(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {a, a});
    double single = -1, searched = -2;
    TqsProximityWork w = SpheroidWork();
    ASSERT_EQ(TqsProximityMem(p.get(), q.get(), &single, 0, &w), 0);
    w = SpheroidWork();
    ASSERT_EQ(TqsProximityMem(twice.get(), q.get(), &searched, 0, &w), 0);
    EXPECT_EQ(single, searched);
    double direct = 0, az12 = 0, az21 = 0;
    qo_geodesic_distance(&direct, &az12, &az21, w.semi_major, w.esquared, x1 * kRad, y1 * kRad,
                         x2 * kRad, y2 * kRad);
    EXPECT_NEAR(single, direct, 1e-9 * direct + 1e-9);
  }
}

// A point against one long geodesic segment whose closest point lies inside it: the search
// walks towards the foot of the perpendicular and ends there. The lengths are the minimum over
// the geodesic found by an independent exact solution (sampled and refined); a step the wrong
// way ended far from the foot (the segment to the pole measured 3,347,893 m, the distance to its
// end at the pole; the south Pacific one 3,769,312 m) or a few centimetres above it.
TEST(DistanceSpheroid, PointToLongSegmentFindsTheFoot) {
  struct Case {
    TqSimpleIntPoint a, b, p;
    double expected;
  };
  const Case cases[] = {
      {{30000000, 0}, {30000000, 90000000}, {40000000, 60000000}, 555871.2708275924},
      {{-74375940, -32819350}, {-68865044, -32514811}, {-70778149, -33220287}, 63274.2951599742},
      {{0, 0}, {20000000, 20000000}, {15000000, 5000000}, 817548.2156552662},
      {{-10000000, 50000000}, {25000000, 55000000}, {5000000, 45000000}, 921116.7446506246},
      {{10000000, 10000000}, {10010000, 10005000}, {10004000, 10006000}, 395.0155699551},
      {{100000000, -60000000}, {160000000, -20000000}, {140000000, -50000000}, 466411.2046786074},
      {{-170000000, 10000000}, {170000000, 12000000}, {-179000000, 20000000}, 982933.737168428},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a.x << " " << c.a.y << " " << c.b.x << " " << c.b.y
                                      << " " << c.p.x << " " << c.p.y);
    // On a grid whose origin lies at (-400, -400) degrees, so that every grid value is positive.
    auto at = [](int16_t entity, std::vector<TqSimpleIntPoint> points) {
      for (TqSimpleIntPoint &q : points) q = {q.x + 400000000, q.y + 400000000};
      return MakeShape(entity, points, 1e6, {}, {}, -400, -400);
    };
    auto line = at(TQ_ENTITY_LINE, {c.a, c.b});
    auto point = at(TQ_ENTITY_POINT, {c.p});
    double d = -1;
    TqsProximityWork w = SpheroidWork();
    ASSERT_EQ(TqsProximityMem(line.get(), point.get(), &d, 0, &w), 0);
    // The walk stops when the angle at the foot is right within 1e-4.
    EXPECT_NEAR(d, c.expected, 2e-8 * c.expected);
    TqsFreeFeatureSpec(&w.first);
    TqsFreeFeatureSpec(&w.second);
  }
}

// Guard of the geodesic distance's answers on ordinary pairs: points, lines and areas within
// [-175, 175] degrees of longitude and [-80, 80] of latitude, no segment over the 180th meridian
// and no ring round a pole, near each other and apart, from metres to thousands of kilometres,
// with and without the inside rule. A checksum of every distance and status was recorded; work on
// the geodesic search that alters any bit of these fails here.
//
// Reading contacts along the geodesics of long segments changed one answer: round 2008 without
// the inside rule, an area reaching 85 degrees south and a line inside it, was 0 (the line crossed
// a straight edge but not its geodesic) and is 46,930.56 m (PostGIS geography, the area's
// boundary against the line: 46,926.74 m, its closest point on a sphere).
TEST(DistanceSpheroid, OrdinaryPairsKeepTheirAnswers) {
  test_rng::SplitMix rng{0x9e0d15};
  auto below = [&rng](int64_t n) {
    return static_cast<int64_t>(rng.Bits() % static_cast<uint64_t>(n));
  };
  // On a grid of a millionth of a degree whose origin lies at (-400, -400) degrees.
  auto at = [](int16_t entity, std::vector<TqSimpleIntPoint> points) {
    for (TqSimpleIntPoint &q : points)
      if (!(q.x == -1 && q.y == 0)) q = {q.x + 400000000, q.y + 400000000};
    return MakeShape(entity, points, 1e6, {}, {}, -400, -400);
  };
  auto clampx = [](double x) { return std::clamp(x, -179.9, 179.9); };
  auto clampy = [](double y) { return std::clamp(y, -89.0, 89.0); };
  auto grid = [](double x, double y) {
    return TqSimpleIntPoint{std::llround(x * 1e6), std::llround(y * 1e6)};
  };
  // A convex ring of n vertices about (cx, cy) of radius r degrees, counter-clockwise as a
  // stored area's shell runs, starting at a drawn angle.
  auto ring = [&](double cx, double cy, double r, int n) {
    std::vector<TqSimpleIntPoint> pts;
    const double t0 = rng.In(0, 1);
    for (int i = 0; i < n; ++i) {
      const double t = (i + t0) * 2 * 3.14159265358979323846 / n;
      pts.push_back(grid(
          clampx(cx + std::min(r / std::max(std::cos(cy * 0.0174532925), 0.2), 60.0) * std::cos(t)),
          clampy(cy + r * std::sin(t))));
    }
    pts.push_back(pts.front());
    return pts;
  };
  auto walk = [&](double x, double y, int n, double step) {
    std::vector<TqSimpleIntPoint> pts;
    for (int i = 0; i < n; ++i) {
      pts.push_back(grid(x, y));
      x = clampx(x + rng.In(-step, step));
      y = clampy(y + rng.In(-step, step));
    }
    return pts;
  };
  test_digest::Fnv sum;
  int failed = 0, zero = 0;
  for (int round = 0; round < 3000; ++round) {
    const double r = std::pow(10.0, rng.In(-4, 1.3));
    const double cx = rng.In(-175 + 3 * r, 175 - 3 * r), cy = rng.In(-80, 80);
    std::vector<TqSimpleIntPoint> a, b;
    int16_t ka = TQ_ENTITY_AREA, kb = TQ_ENTITY_POINT;
    // Every draw in a statement of its own: the order in which a call's arguments are evaluated
    // differs between compilers.
    auto near = [&](double s) {
      const double dx = rng.In(-s, s);
      const double dy = rng.In(-s, s);
      return std::pair<double, double>{clampx(cx + dx * r), clampy(cy + dy * r)};
    };
    switch (round % 6) {
      case 0: {
        ka = TQ_ENTITY_POINT;
        a = {grid(cx, cy)};
        const auto [x, y] = near(3);
        const double lon = rng.In(-175, 175);
        const double lat = rng.In(-80, 80);
        b = {grid(x, y), grid(lon, lat)};
        kb = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
        break;
      }
      case 1: {
        ka = TQ_ENTITY_LINE;
        a = walk(cx, cy, 2 + static_cast<int>(below(6)), r);
        const auto [x, y] = near(2);
        b = {grid(x, y)};
        break;
      }
      case 2: {
        ka = kb = TQ_ENTITY_LINE;
        a = walk(cx, cy, 2 + static_cast<int>(below(5)), r);
        const auto [x, y] = near(2);
        const int n = 2 + static_cast<int>(below(5));
        b = walk(x, y, n, r);
        break;
      }
      case 3: {
        a = ring(cx, cy, r, 3 + static_cast<int>(below(9)));
        const auto [x, y] = near(2.5);
        b = {grid(x, y)};
        break;
      }
      case 4: {
        kb = TQ_ENTITY_LINE;
        a = ring(cx, cy, r, 3 + static_cast<int>(below(9)));
        const auto [x, y] = near(2);
        const int n = 2 + static_cast<int>(below(4));
        b = walk(x, y, n, r);
        break;
      }
      default: {
        kb = TQ_ENTITY_AREA;
        a = ring(cx, cy, r, 3 + static_cast<int>(below(9)));
        const auto [x, y] = near(3);
        const double scale = rng.In(0.2, 1);
        const int n = 3 + static_cast<int>(below(9));
        b = ring(x, y, r * scale, n);
        break;
      }
    }
    auto sa = at(ka, a);
    auto sb = at(kb, b);
    for (int rule = 0; rule < 2; ++rule) {
      double d = -1;
      const int status = TqsProximitySpheroid(sa.get(), sb.get(), &d, rule, 6378137.0,
                                              1 / 298.257223563, 3.14159265358979323846 / 180);
      sum.Mix(static_cast<uint64_t>(static_cast<int64_t>(status)));
      if (status == 0) sum.MixBits(d);
      failed += status != 0 ? 1 : 0;
      zero += status == 0 && d == 0.0 ? 1 : 0;
    }
  }
  // Every pair is measured; some touch (the inside rule and overlapping pairs), most do not.
  EXPECT_EQ(failed, 0);
  EXPECT_GT(zero, 300);
  EXPECT_LT(zero, 3000);
  EXPECT_EQ(sum.h, 0x627fd0c6249d3d46ull) << std::hex << sum.h;
}

// Shapes over the 180th meridian and round a pole: a segment whose ends lie more than half a
// turn of longitude apart is the short geodesic over the meridian, and a ring is read as the
// area measure reads it (laid out across the meridian; round a pole it holds the pole). Read in
// the stored plane instead, the point inside the box measured 55,660 m to its edge, the far
// point 0, the pole inside the cap 548,001 m, the line along the equator over the meridian
// crossed the one at longitude 0, and a point on the parallel of a segment over the meridian,
// but half a world away from it, lay on it. Expected values from an independent geodesic solver
// (the nearest points are vertices here) or 0.
TEST(DistanceSpheroid, OverTheMeridianAndRoundAPole) {
  const std::vector<TqSimpleIntPoint> box = {{179000000, -1000000},
                                             {179000000, 1100000},
                                             {-179000000, 1000000},
                                             {-179000000, -1100000},
                                             {179000000, -1000000}};
  const std::vector<TqSimpleIntPoint> cap = {
      {0, 80000000}, {120000000, 80500000}, {-120000000, 81000000}, {0, 80000000}};
  const std::vector<TqSimpleIntPoint> south = {
      {0, -80000000}, {-120000000, -81000000}, {120000000, -80500000}, {0, -80000000}};
  const std::vector<TqSimpleIntPoint> equator = {{170000000, 0}, {-170000000, 0}};
  struct Case {
    const char *name;
    int16_t kind_a;
    std::vector<TqSimpleIntPoint> a;
    int16_t kind_b;
    std::vector<TqSimpleIntPoint> b;
    double expected;
  };
  const Case cases[] = {
      {"box, point inside east", TQ_ENTITY_AREA, box, TQ_ENTITY_POINT, {{179500000, 0}}, 0.0},
      {"box, point inside west", TQ_ENTITY_AREA, box, TQ_ENTITY_POINT, {{-179500000, 0}}, 0.0},
      {"box, point outside near",
       TQ_ENTITY_AREA,
       box,
       TQ_ENTITY_POINT,
       {{-178000000, -3000000}},
       237728.085131682},
      {"box, point far", TQ_ENTITY_AREA, box, TQ_ENTITY_POINT, {{0, 0}}, 19851219.799205042},
      {"box, area inside",
       TQ_ENTITY_AREA,
       box,
       TQ_ENTITY_AREA,
       {{179500000, -500000}, {179600000, -500000}, {179600000, -400000}, {179500000, -500000}},
       0.0},
      {"cap, the pole", TQ_ENTITY_AREA, cap, TQ_ENTITY_POINT, {{0, 90000000}}, 0.0},
      {"cap, point inside", TQ_ENTITY_AREA, cap, TQ_ENTITY_POINT, {{50000000, 89000000}}, 0.0},
      {"cap, line inside",
       TQ_ENTITY_AREA,
       cap,
       TQ_ENTITY_LINE,
       {{50000000, 89000000}, {60000000, 89500000}},
       0.0},
      {"cap, point outside",
       TQ_ENTITY_AREA,
       cap,
       TQ_ENTITY_POINT,
       {{0, 70000000}},
       1116159.144166679},
      // A cap stored with an edge of a full turn along its parallel is read as stored.
      {"cap stored along its parallel, point inside",
       TQ_ENTITY_AREA,
       {{-180000000, 80000000},
        {180000000, 80000000},
        {180000000, 90000000},
        {-180000000, 90000000},
        {-180000000, 80000000}},
       TQ_ENTITY_POINT,
       {{0, 85000000}},
       0.0},
      {"south cap, its pole", TQ_ENTITY_AREA, south, TQ_ENTITY_POINT, {{0, -90000000}}, 0.0},
      {"south cap, the other pole",
       TQ_ENTITY_AREA,
       south,
       TQ_ENTITY_POINT,
       {{0, 90000000}},
       18887105.601249594},
      {"line over the meridian, line at 0",
       TQ_ENTITY_LINE,
       equator,
       TQ_ENTITY_LINE,
       {{0, -1000000}, {0, 1000000}},
       18918538.849883910},
      {"line over the meridian, crossing line",
       TQ_ENTITY_LINE,
       equator,
       TQ_ENTITY_LINE,
       {{179500000, -1000000}, {179500000, 1000000}},
       0.0},
      {"point on the parallel of a segment over the meridian, far",
       TQ_ENTITY_LINE,
       {{170000000, 10000000}, {-170000000, 10000000}},
       TQ_ENTITY_POINT,
       {{0, 10000000}},
       17536926.225077245},
      {"lines crossing over the meridian",
       TQ_ENTITY_LINE,
       {{179000000, -1000000}, {-179000000, 1000000}},
       TQ_ENTITY_LINE,
       {{179000000, 1000000}, {-179000000, -1000000}},
       0.0},
      // The geodesic from (0, 70) to (60, 70) bows north to (30, 72.50641), where it runs east,
      // far from the straight line of longitude and latitude between its ends. Read along that
      // line, the point between the two in the first area measured 0, the point between them in
      // the second 56,510 m, the line crossing only the geodesic 166,685 m and the line crossing
      // only the straight line 0.
      {"point inside the straight edge, outside the geodesic",
       TQ_ENTITY_AREA,
       {{0, 70000000}, {60000000, 70000000}, {30000000, 80000000}, {0, 70000000}},
       TQ_ENTITY_POINT,
       {{30000000, 71000000}},
       168090.257377035},
      {"point outside the straight edge, inside the geodesic",
       TQ_ENTITY_AREA,
       {{0, 70000000}, {30000000, 60000000}, {60000000, 70000000}, {0, 70000000}},
       TQ_ENTITY_POINT,
       {{30000000, 72000000}},
       0.0},
      {"line crossing the geodesic, clear of the straight edge",
       TQ_ENTITY_LINE,
       {{0, 70000000}, {60000000, 70000000}},
       TQ_ENTITY_LINE,
       {{30000000, 71000000}, {30000000, 74000000}},
       0.0},
      {"line crossing the straight edge, clear of the geodesic",
       TQ_ENTITY_LINE,
       {{0, 70000000}, {60000000, 70000000}},
       TQ_ENTITY_LINE,
       {{30000000, 69000000}, {30000000, 71000000}},
       168090.257377035},
      // The geodesic from (-10, 85) to (169, 85.3) tops at (80.1088, 89.957617), 4.7 km from the
      // pole; its box from the ends reaches 85.3 degrees. The search took the box's latitudes for
      // the geodesic's and passed the edge over: the pole measured 500,504 m, to the other edges.
      // Expected: the meridian arc from the geodesic's top (Clairaut's relation) to the pole.
      {"the pole beyond a long edge passing by it",
       TQ_ENTITY_AREA,
       {{-10000000, 85000000}, {80000000, 80000000}, {169000000, 85300000}, {-10000000, 85000000}},
       TQ_ENTITY_POINT,
       {{0, 90000000}},
       4733.966590},
      {"the south pole beyond a long edge passing by it",
       TQ_ENTITY_LINE,
       {{80000000, -80000000}, {-10000000, -85000000}, {169000000, -85300000}},
       TQ_ENTITY_POINT,
       {{0, -90000000}},
       4733.966590},
      {"a point between a long edge passing by the pole and its straight line",
       TQ_ENTITY_AREA,
       {{-10000000, 85000000}, {80000000, 80000000}, {169000000, 85300000}, {-10000000, 85000000}},
       TQ_ENTITY_POINT,
       {{79500000, 89000000}},
       0.0},
  };
  // On a grid whose origin lies at (-400, -400) degrees, so that every grid value is positive.
  auto at = [](int16_t entity, std::vector<TqSimpleIntPoint> points) {
    for (TqSimpleIntPoint &q : points) q = {q.x + 400000000, q.y + 400000000};
    return MakeShape(entity, points, 1e6, {}, {}, -400, -400);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto a = at(c.kind_a, c.a);
    auto b = at(c.kind_b, c.b);
    for (int order = 0; order < 2; ++order) {
      double d = -1;
      ASSERT_EQ(
          TqsProximitySpheroid(order == 0 ? a.get() : b.get(), order == 0 ? b.get() : a.get(), &d,
                               1, 6378137.0, 1 / 298.257223563, 3.14159265358979323846 / 180),
          0);
      EXPECT_NEAR(d, c.expected, 1e-9 * c.expected) << "order " << order;
    }
  }
}

int g_polls = 0;
int g_stop_after = 0;
int StopLater() {
  return ++g_polls > g_stop_after ? 1 : 0;
}

// A line of 400 segments each from (0, 10) to (170, 10) and back, whose geodesics arch to
// (85, 64.2233) (where they run east): each would be cut into some 17,500 pieces of 1 km, the
// shape's cut is held to a bounded number of pieces in all, and still reads its contacts along
// the arch. The point's distance is to the arch's top, along the meridian (an independent
// geodesic solver's value); the line up that meridian crosses the arch. Read in the stored plane
// the line lay about 470 km away. A host asking to stop while the shape is cut is heard.
TEST(DistanceSpheroid, LongGeodesicsAreCutIntoBoundedPieces) {
  auto at = [](int16_t entity, std::vector<TqSimpleIntPoint> points) {
    for (TqSimpleIntPoint &q : points) q = {q.x + 400000000, q.y + 400000000};
    return MakeShape(entity, points, 1e6, {}, {}, -400, -400);
  };
  std::vector<TqSimpleIntPoint> zigzag;
  for (int i = 0; i <= 400; ++i) zigzag.push_back({i % 2 == 0 ? 0 : 170000000, 10000000});
  auto line = at(TQ_ENTITY_LINE, zigzag);
  auto point = at(TQ_ENTITY_POINT, {{85000000, 89000000}});
  auto across = at(TQ_ENTITY_LINE, {{85000000, 60000000}, {85000000, 70000000}});
  auto measure = [&](TqShape *a, TqShape *b, double *d) {
    return TqsProximitySpheroid(a, b, d, 1, 6378137.0, 1 / 298.257223563,
                                3.14159265358979323846 / 180);
  };
  double d = -1;
  ASSERT_EQ(measure(line.get(), point.get(), &d), 0);
  EXPECT_NEAR(d, 2765521.283197849, 1e-8 * 2765521.283197849);
  d = -1;
  ASSERT_EQ(measure(line.get(), across.get(), &d), 0);
  EXPECT_EQ(d, 0.0);
  for (int after : {1, 3, 20}) {
    g_polls = 0;
    g_stop_after = after;
    const TqInterruptCheck before = TqSetInterruptCheck(StopLater);
    const int status = measure(across.get(), line.get(), &d);
    TqSetInterruptCheck(before);
    EXPECT_EQ(status, TQ_ERR_INTERRUPTED) << "after " << after;
  }
}

// A line type that answers no finite distance (here through a spheroid without a size) is a
// numeric failure of the search, not a missing feature.
TEST(DistanceSpheroid, NonFiniteDistanceIsAFailure) {
  auto p = Geographic(TQ_ENTITY_POINT, {{10000000, 0}});
  auto q = Geographic(TQ_ENTITY_POINT, {{11000000, 0}});
  double d = -1;
  TqsProximityWork w = SpheroidWork();
  w.semi_major = NAN;
  EXPECT_EQ(TqsProximityMem(p.get(), q.get(), &d, 0, &w), TQ_ERR_FAILURE);
  TqsFreeFeatureSpec(&w.first);
  TqsFreeFeatureSpec(&w.second);
}

}  // namespace

}  // namespace tq_distance_test
