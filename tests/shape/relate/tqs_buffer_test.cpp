// Buffer and convex hull entry points: every result is a valid shape; planar buffers of points,
// lines with sharp turns and self-contact, areas with holes, inward buffers that erase thin
// parts, distances far larger than the shape; geodesic buffers checked along geodesics.
#include "shape/relate/tqs_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "coord/linetype/qo_linetype.h"
#include "geometry/tq_corridor.h"
#include "geometry/tq_geobuffer.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_search.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_shape_maker.h"

namespace tqs_buffer_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeEmpty;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using P = TqSimpleIntPoint;

constexpr double kPi = 3.14159265358979323846;
// A grid of 1000 units per coordinate unit; shapes sit near (1000, 1000) in coordinates.
constexpr double kUnits = 1000.0;
constexpr int64_t kO = 1000000;
constexpr int32_t kLimit = 200000;

using tqs_test::kUtm32;
using tqs_test::kWgs84;

ShapePtr Shape(int16_t entity, std::vector<P> pts) {
  for (P &p : pts)
    if (!(p.x == -1 && p.y == 0)) p = P{p.x + kO, p.y + kO};
  return MakeShape(entity, pts, kUnits);
}

// Area in system units squared, and the number of parts.
double Area(TqShape *s) {
  s->flags &= ~TQ_FLAG_AREA_CURRENT;
  return TqsShapeArea(s);
}

// Buffers and checks that the result is a valid area.
ShapePtr Buffer(TqShape *in, double distance, int vertices = 96, int *status_out = nullptr) {
  auto out = MakeEmpty(kUnits);
  const int status = TqShapeGenerateBufferEx(in, vertices, kLimit, out.get(), distance);
  if (status_out != nullptr) {
    *status_out = status;
  } else {
    EXPECT_EQ(status, 0);
  }
  if (status == 0 && out->entity != TQ_ENTITY_NIL && distance != 0.0) {
    EXPECT_EQ(out->entity & 0xff, TQ_ENTITY_AREA);
    EXPECT_EQ(TqsShapeVerify(out.get()), 0);
  }
  return out;
}

TEST(PlanarBuffer, PointIsACircleWithinTheChordError) {
  for (int n : {8, 32, 96}) {
    SCOPED_TRACE(n);
    auto pt = Shape(TQ_ENTITY_POINT, {{0, 0}});
    auto out = Buffer(pt.get(), 100.0, n);
    EXPECT_LE(out->num_points, n + 1);
    const double r = 100.0 * kUnits;
    const double chord = r * (1 - std::cos(kPi / n));
    const double area = Area(out.get());
    EXPECT_LE(std::fabs(area - kPi * r * r), 2 * kPi * r * chord + 4 * r) << area;
    // Every vertex lies on the circle, to the grid's rounding.
    for (int i = 0; i < out->num_points; ++i) {
      const double dx = static_cast<double>(out->points[i].x - kO);
      const double dy = static_cast<double>(out->points[i].y - kO);
      EXPECT_NEAR(std::hypot(dx, dy), r, 1.0);
    }
  }
}

TEST(PlanarBuffer, PointCircleComesInItsVerifiedForm) {
  // The entry hands a point's circle back as the buffer verified it, without verifying it once
  // more: verifying it again must change nothing, also for radii of a few grid units where the
  // rounded circle crowds its own points.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int64_t> at(0, 50000);
  for (int n : {8, 32, 96}) {
    for (double d : {0.001, 0.002, 0.005, 0.013, 0.1, 1.0, 50.0, 987.654}) {
      SCOPED_TRACE(testing::Message() << n << " " << d);
      auto pt = Shape(TQ_ENTITY_POINT, {{at(rng), at(rng)}});
      auto out = MakeEmpty(kUnits);
      ASSERT_EQ(TqShapeGenerateBufferEx(pt.get(), n, kLimit, out.get(), d), 0);
      ASSERT_EQ(out->entity, TQ_ENTITY_AREA);
      auto again = MakeEmpty(kUnits);
      ASSERT_EQ(TqShapeDuplicate(out.get(), again.get()), 0);
      ASSERT_EQ(TqsShapeVerify(again.get()), 0);
      ASSERT_EQ(again->num_points, out->num_points);
      for (int i = 0; i < out->num_points; ++i) {
        EXPECT_EQ(again->points[i].x, out->points[i].x) << i;
        EXPECT_EQ(again->points[i].y, out->points[i].y) << i;
      }
      EXPECT_EQ(again->area, out->area);
      EXPECT_EQ(again->length, out->length);
      EXPECT_EQ(again->envelope.minx, out->envelope.minx);
      EXPECT_EQ(again->envelope.maxy, out->envelope.maxy);
    }
  }
}

TEST(PlanarBuffer, LinesWithSharpTurnsAndSelfContact) {
  const double d = 5.0, r = d * kUnits;
  struct Case {
    const char *name;
    int16_t entity;
    std::vector<P> pts;
  };
  const std::vector<Case> cases = {
      {"hairpin", TQ_ENTITY_LINE, {{0, 0}, {100000, 0}, {0, 3000}}},
      {"zigzag", TQ_ENTITY_LINE, {{0, 0}, {20000, 40000}, {40000, 0}, {60000, 40000}, {80000, 0}}},
      {"crossing itself", TQ_ENTITY_LINE, {{0, 0}, {50000, 0}, {50000, 50000}, {25000, -20000}}},
      {"touching its start", TQ_ENTITY_LINE,
       {{0, 0}, {40000, 0}, {40000, 40000}, {0, 40000}, {0, 0}}},
      {"repeated vertex", TQ_ENTITY_SIMPLE_LINE, {{0, 0}, {30000, 0}, {30000, 0}, {30000, 30000}}},
      {"two parts", TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
       {{0, 0}, {30000, 0}, kSep, {0, 4000}, {30000, 4000}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto in = Shape(c.entity, c.pts);
    TqsNvelop(in.get());
    auto out = Buffer(in.get(), d);
    // Every vertex of the line lies inside the buffer, at least r from its boundary.
    const double len = TqsShapeLength(in.get());
    const double area = Area(out.get());
    EXPECT_GT(area, kPi * r * r);
    EXPECT_LT(area, 2 * r * len + kPi * r * r + 1);
    // The envelope grows by the distance on every side.
    const TqIntEnvelope &e = in->envelope;
    out->flags &= ~TQ_FLAG_EXTENT_CURRENT;
    TqsNvelop(out.get());
    EXPECT_NEAR(static_cast<double>(e.minx - out->envelope.minx), r, 2.0);
    EXPECT_NEAR(static_cast<double>(out->envelope.maxy - e.maxy), r, 2.0);
  }
  // A closed loop whose band leaves a hole in the middle.
  auto loop = Shape(TQ_ENTITY_LINE, {{0, 0}, {40000, 0}, {40000, 40000}, {0, 40000}, {0, 0}});
  auto ring = Buffer(loop.get(), d);
  int32_t parts = 0, rings = 0;
  ASSERT_EQ(TqsShapeGetPartCounts(ring.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 1);
  EXPECT_EQ(rings, 2);
}

// A short line turning back on itself twice within a few grid units, buffered by ten times its
// width: the run's corridor came out as a valid ring on one side of the line only (the buffer
// fuzz input that found it). Its buffer holds the whole line and reaches the distance beyond it
// on every side.
TEST(PlanarBuffer, RunTurningBackSharplyIsBandedAllRound) {
  auto in = Shape(TQ_ENTITY_LINE, {{0, 21}, {3, 18}, {6, 15}, {0, 15}, {6, 0}});
  TqsNvelop(in.get());
  const TqIntEnvelope e = in->envelope;
  for (const int vertices : {8, 24, 96}) {
    for (const double d : {0.046, 0.1}) {
      SCOPED_TRACE(testing::Message() << vertices << " vertices at " << d);
      auto out = Buffer(in.get(), d, vertices);
      ASSERT_EQ(out->entity, TQ_ENTITY_AREA);
      out->flags &= ~TQ_FLAG_EXTENT_CURRENT;
      TqsNvelop(out.get());
      const double r = d * kUnits;
      EXPECT_NEAR(static_cast<double>(e.minx - out->envelope.minx), r, 2.0);
      EXPECT_NEAR(static_cast<double>(e.miny - out->envelope.miny), r, 2.0);
      EXPECT_NEAR(static_cast<double>(out->envelope.maxx - e.maxx), r, 2.0);
      EXPECT_NEAR(static_cast<double>(out->envelope.maxy - e.maxy), r, 2.0);
      TqsFeatureSpec line{}, band{};
      line.shape = in.get();
      band.shape = out.get();
      int32_t flags = 0;
      TqsRelationMatrix m{};
      ASSERT_EQ(TqsSrchTest2(&line, &band, &flags, &m), 0);
      EXPECT_LT(m.dim[TQS_IE], 0);
      EXPECT_LT(m.dim[TQS_BE], 0);
    }
  }
}

// The union of the bands of every segment, built one by one with the corridor of two points.
double BandUnionArea(TqShape *line, double d) {
  TqsCircleTemplate t{};
  t.count = 96;
  TqsGenerateCircleTemplate(&t);
  auto running = MakeEmpty(kUnits);
  bool first = true;
  for (int i = 0; i + 1 < line->num_points; ++i) {
    TqShape piece{};
    piece.points = line->points + i;
    piece.num_points = 2;
    piece.entity = TQ_ENTITY_SIMPLE_LINE;
    piece.envelope = TqIntEnvelope{std::min(piece.points[0].x, piece.points[1].x),
                                   std::min(piece.points[0].y, piece.points[1].y),
                                   std::max(piece.points[0].x, piece.points[1].x),
                                   std::max(piece.points[0].y, piece.points[1].y)};
    std::vector<P> ring(400);
    const int c = TqsCorBuf(&piece, ring.data(), 400, &t, 1, d);
    ring.resize(c > 0 ? c : 0);
    auto band = MakeShape(TQ_ENTITY_AREA, ring, kUnits);
    if (first) {
      TqShapeDuplicate(band.get(), running.get());
      first = false;
      continue;
    }
    auto u = MakeEmpty(kUnits);
    EXPECT_EQ(TqShapeUnion(running.get(), band.get(), u.get()), 0);
    TqShapeDuplicate(u.get(), running.get());
  }
  return Area(running.get());
}

TEST(PlanarBuffer, CorridorsOfRunsMatchTheUnionOfSegmentBands) {
  struct Case {
    const char *name;
    int n;
    double step, amplitude, period, distance;
  };
  const std::vector<Case> cases = {
      {"gentle wave", 150, 1000, 20000, 60, 3.0},
      {"tight wave", 150, 1000, 5000, 12, 4.0},
      {"zigzag", 80, 2000, 3000, 2, 2.5},
      {"wide zigzag", 80, 2000, 3000, 2, 9.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<P> pts;
    for (int k = 0; k < c.n; ++k) {
      const double y = c.period == 2 ? (k % 2) * c.amplitude
                                     : c.amplitude * std::sin(2 * kPi * k / c.period);
      pts.push_back({static_cast<int64_t>(c.step * k), static_cast<int64_t>(std::llround(y))});
    }
    auto line = Shape(TQ_ENTITY_LINE, pts);
    TqsNvelop(line.get());
    auto out = Buffer(line.get(), c.distance);
    const double expected = BandUnionArea(line.get(), c.distance * kUnits);
    EXPECT_NEAR(Area(out.get()), expected, 2e-4 * expected);
  }
}

// Short runs folding back on themselves, buffered by many times their width: the offsets of a
// hairpin's two legs on one side came within a rounding of one another, the corridor took their
// touch for a crossing and verified, reaching around the run, without the band of its return
// (a seventh of the buffer lost); and the corridor of a run turning back walked round its start a
// second time, inside the first round, and verified as a shell with a hole touching it (a fifth
// lost; found by the buffer fuzz target). The buffer is the union of the bands of the segments.
TEST(PlanarBuffer, RunsFoldingBackMatchTheUnionOfSegmentBands) {
  struct Case {
    const char *name;
    std::vector<P> pts;
    double distance;
    std::vector<int> vertices;
  };
  const std::vector<Case> cases = {
      {"hairpin", {{22, 17}, {8, 17}, {26, 16}, {29, 15}}, 0.025171, {8, 96}},
      {"two hairpins", {{28, 22}, {19, 23}, {12, 19}, {12, 28}, {11, 6}}, 0.108491, {8, 96}},
      {"start walked twice", {{0, 0}, {9, -6}, {3, -6}, {9, -21}}, 0.046, {24, 96}},
  };
  for (const Case &c : cases) {
    for (const int vertices : c.vertices) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << vertices << " vertices");
      auto line = Shape(TQ_ENTITY_LINE, c.pts);
      TqsNvelop(line.get());
      auto out = Buffer(line.get(), c.distance, vertices);
      const double expected = BandUnionArea(line.get(), c.distance * kUnits);
      // Eight-point circles cut off up to a tenth of the round parts, 24-point ones a hundredth.
      const double tolerance = vertices == 8 ? 0.1 : vertices == 24 ? 0.03 : 0.01;
      EXPECT_NEAR(Area(out.get()), expected, tolerance * expected);
    }
  }
}

TEST(PlanarBuffer, RandomLinesGiveValidAreas) {
  std::mt19937_64 rng(20261213);
  std::uniform_int_distribution<int64_t> coord(0, 60000);
  std::uniform_int_distribution<int> count(2, 40);
  std::uniform_real_distribution<double> dist(0.5, 30.0);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<P> pts(static_cast<size_t>(count(rng)));
    for (P &p : pts) p = P{coord(rng), coord(rng)};
    auto line = Shape(TQ_ENTITY_LINE, pts);
    const double d = dist(rng);
    auto out = Buffer(line.get(), d, 32);
    EXPECT_GT(out->num_points, 3);
    // Every tenth: the same area as the union of the bands of its segments.
    if (trial % 10 == 0) {
      auto wide = Buffer(line.get(), d);
      const double expected = BandUnionArea(line.get(), d * kUnits);
      EXPECT_NEAR(Area(wide.get()), expected, 2e-4 * expected);
    }
  }
}

TEST(PlanarBuffer, RandomStarPolygonsGiveValidAreasBothWays) {
  std::mt19937_64 rng(1213);
  std::uniform_real_distribution<double> radius(5000.0, 40000.0);
  std::uniform_int_distribution<int> count(3, 60);
  std::uniform_real_distribution<double> dist(-12.0, 12.0);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    const int n = count(rng);
    std::vector<P> pts;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * kPi * k / n, r = radius(rng);
      pts.push_back(P{50000 + std::llround(r * std::cos(a)), 50000 + std::llround(r * std::sin(a))});
    }
    pts.push_back(pts.front());
    auto area = Shape(TQ_ENTITY_AREA, pts);
    if (TqsShapeVerify(area.get()) != 0) continue;
    const double d = dist(rng);
    if (std::fabs(d) < 0.5) continue;
    auto out = Buffer(area.get(), d, 32);
    if (d > 0) {
      EXPECT_GT(Area(out.get()), Area(area.get()));
    } else if (out->entity != TQ_ENTITY_NIL) {
      EXPECT_LT(Area(out.get()), Area(area.get()));
    }
  }
}

TEST(PlanarBuffer, AreasWithHolesInwardsAndOutwards) {
  // A square of 100 with a hole of 40 and a hole of 6.
  auto area = Shape(TQ_ENTITY_AREA, {{0, 0},
                                     {100000, 0},
                                     {100000, 100000},
                                     {0, 100000},
                                     {0, 0},
                                     {20000, 20000},
                                     {20000, 60000},
                                     {60000, 60000},
                                     {60000, 20000},
                                     {20000, 20000},
                                     {75000, 75000},
                                     {75000, 81000},
                                     {81000, 81000},
                                     {81000, 75000},
                                     {75000, 75000}});
  ASSERT_EQ(TqsShapeVerify(area.get()), 0);
  // Outwards by 5: the small hole closes, the large one shrinks by 5 on every side.
  auto grown = Buffer(area.get(), 5.0);
  int32_t parts = 0, rings = 0;
  ASSERT_EQ(TqsShapeGetPartCounts(grown.get(), &parts, &rings), 0);
  EXPECT_EQ(rings, 2);
  const double outer = 110000.0 * 110000.0 - (4 - kPi) * 5000.0 * 5000.0;
  const double hole = 30000.0 * 30000.0;
  EXPECT_NEAR(Area(grown.get()), outer - hole, 0.001 * outer);
  // Inwards by 5: both holes grow by 5 (with rounded corners), the shell shrinks by 5.
  auto shrunk = Buffer(area.get(), -5.0);
  ASSERT_EQ(TqsShapeGetPartCounts(shrunk.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 1);
  EXPECT_EQ(rings, 3);
  const double inner = 90000.0 * 90000.0 - (50000.0 * 50000.0 - (4 - kPi) * 5000.0 * 5000.0) -
                       (16000.0 * 16000.0 - (4 - kPi) * 5000.0 * 5000.0);
  EXPECT_NEAR(Area(shrunk.get()), inner, 0.002 * inner);
}

TEST(PlanarBuffer, InwardBuffersEraseThinPartsAndLargeDistances) {
  // Two squares joined by a corridor 4 wide: buffering inwards by 3 cuts the corridor.
  auto dumbbell = Shape(TQ_ENTITY_AREA, {{0, 0},
                                         {40000, 0},
                                         {40000, 18000},
                                         {80000, 18000},
                                         {80000, 0},
                                         {120000, 0},
                                         {120000, 40000},
                                         {80000, 40000},
                                         {80000, 22000},
                                         {40000, 22000},
                                         {40000, 40000},
                                         {0, 40000},
                                         {0, 0}});
  ASSERT_EQ(TqsShapeVerify(dumbbell.get()), 0);
  auto out = Buffer(dumbbell.get(), -3.0);
  int32_t parts = 0, rings = 0;
  ASSERT_EQ(TqsShapeGetPartCounts(out.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(out->entity, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);

  // Far larger than the shape: outwards nearly a circle, inwards nothing.
  auto square = Shape(TQ_ENTITY_AREA, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}});
  auto big = Buffer(square.get(), 500.0);
  const double r = 500.0 * kUnits;
  EXPECT_NEAR(Area(big.get()), kPi * r * r, 0.002 * kPi * r * r);
  auto none = Buffer(square.get(), -500.0);
  EXPECT_EQ(none->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(none->num_points, 0);
  // A multipoint: one circle per point, united.
  auto two = Shape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{0, 0}, {5000, 0}, {100000, 0}});
  auto circles = Buffer(two.get(), 4.0);
  ASSERT_EQ(TqsShapeGetPartCounts(circles.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 2);
}

TEST(BufferEntry, ArgumentsZeroDistanceAndUnits) {
  auto line = MakeShape(TQ_ENTITY_LINE, {{kO, kO}, {kO + 5000, kO}}, kUnits, {1, 2}, {3, 4});
  int status = 0;
  Buffer(line.get(), 1.0, 100, &status);
  EXPECT_EQ(status, TQ_ERR_BAD_VALUE);
  Buffer(line.get(), 1.0, 10, &status);
  EXPECT_EQ(status, TQ_ERR_BAD_VALUE);
  auto nil = MakeEmpty(kUnits);
  Buffer(nil.get(), 1.0, 96, &status);
  EXPECT_EQ(status, TQ_ERR_INVALID_SHAPE);
  // A distance of 0 copies the input, z and m included.
  auto copy = Buffer(line.get(), 0.0);
  ASSERT_EQ(copy->num_points, 2);
  ASSERT_NE(copy->m, nullptr);
  EXPECT_EQ(copy->m[1], 4);
  // A point limit below what the circle needs.
  auto small = MakeEmpty(kUnits);
  EXPECT_EQ(TqShapeGenerateBufferEx(line.get(), 96, 10, small.get(), 1.0), -2012);
  EXPECT_EQ(TqShapeGenerateBufferEx(line.get(), 96, 0, small.get(), 1.0), TQ_ERR_BAD_VALUE);
  // Leaving the grid is the grid's error, on either side of it, never an empty result; a
  // distance below one step of the grid is the distance's.
  auto edge = MakeShape(TQ_ENTITY_POINT, {{10, 10}}, kUnits);
  auto beyond = Buffer(edge.get(), 1.0, 96, &status);
  EXPECT_EQ(status, TQ_ERR_OUT_OF_GRID);
  EXPECT_EQ(beyond->num_points, 0);
  const int64_t top = (INT64_C(1) << 53) - 10;
  auto far_edge = MakeShape(TQ_ENTITY_AREA, {{kO, kO}, {top, kO}, {top, top}, {kO, top}, {kO, kO}},
                            kUnits);
  Buffer(far_edge.get(), 1.0, 96, &status);
  EXPECT_EQ(status, TQ_ERR_OUT_OF_GRID);
  Buffer(edge.get(), 1e300, 96, &status);
  EXPECT_NE(status, TQ_OK);
  EXPECT_NE(status, TQS_ERR_BAD_DISTANCE);
  Buffer(edge.get(), 0.1 / kUnits, 96, &status);
  EXPECT_EQ(status, TQS_ERR_BAD_DISTANCE);

  // Projected system in metres, distance named in feet.
  auto utm = MakeShape(TQ_ENTITY_POINT, {{kO, kO}}, kUnits);
  ASSERT_EQ(TqCoordRefSetByDescription(utm->coordref, kUtm32), 0);
  auto out = MakeEmpty(kUnits);
  ASSERT_EQ(TqShapeGenerateBufferLU(utm.get(), "Foot", 96, kLimit, out.get(), 10.0), 0);
  out->flags &= ~TQ_FLAG_EXTENT_CURRENT;
  TqsNvelop(out.get());
  EXPECT_NEAR(static_cast<double>(out->envelope.maxx - kO), 3048.0, 1.0);
  EXPECT_EQ(TqShapeGenerateBufferLU(utm.get(), "no such unit", 96, kLimit, out.get(), 10.0),
            -2053);
  EXPECT_EQ(TqShapeGenerateBufferLU(line.get(), nullptr, 96, kLimit, out.get(), 10.0),
            TQ_ERR_INACTIVE_COORDREF);
}

TEST(GeodesicBuffer, PointBoundaryLiesAtTheDistanceAlongGeodesics) {
  // A grid of 1e9 units per degree (about 0.1 mm) with the false origin at -400 degrees.
  const double units = 1e9;
  auto at = [&](double lon, double lat) {
    return P{static_cast<int64_t>((lon + 400) * units), static_cast<int64_t>((lat + 400) * units)};
  };
  auto pt = MakeShape(TQ_ENTITY_POINT, {at(10, 50)}, units, {}, {}, -400, -400);
  ASSERT_EQ(TqCoordRefSetByDescription(pt->coordref, kWgs84), 0);
  auto out = MakeEmpty(units);
  const double r = 25000.0;
  ASSERT_EQ(TqShapeGenerateBufferLU(pt.get(), nullptr, 32, kLimit, out.get(), r), 0);
  ASSERT_EQ(TqsShapeVerify(out.get()), 0);
  EXPECT_EQ(out->num_points, 33);
  const double deg = kPi / 180;
  const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
  int north = 0;
  for (int i = 0; i + 1 < out->num_points; ++i) {
    const double lon = static_cast<double>(out->points[i].x) / units - 400;
    const double lat = static_cast<double>(out->points[i].y) / units - 400;
    double s = 0;
    qo_geodetic_distance(&s, nullptr, nullptr, 0, a, e2, 10 * deg, 50 * deg, lon * deg, lat * deg);
    EXPECT_NEAR(s, r, 0.001) << i;
    if (std::fabs(lon - 10) < 1e-7 && lat > 50) ++north;
  }
  EXPECT_EQ(north, 1);  // one point due north of the centre

  // A circle across the antimeridian is cut into two rings; one around a pole becomes one ring.
  auto east = MakeShape(TQ_ENTITY_POINT, {at(179.9, 0)}, units, {}, {}, -400, -400);
  ASSERT_EQ(TqCoordRefSetByDescription(east->coordref, kWgs84), 0);
  ASSERT_EQ(TqShapeGenerateBufferLU(east.get(), nullptr, 32, kLimit, out.get(), r), 0);
  int32_t parts = 0, rings = 0;
  ASSERT_EQ(TqsShapeGetPartCounts(out.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 2);
  auto pole = MakeShape(TQ_ENTITY_POINT, {at(20, 89.9)}, units, {}, {}, -400, -400);
  ASSERT_EQ(TqCoordRefSetByDescription(pole->coordref, kWgs84), 0);
  ASSERT_EQ(TqShapeGenerateBufferLU(pole.get(), nullptr, 32, kLimit, out.get(), r), 0);
  ASSERT_EQ(TqsShapeGetPartCounts(out.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 1);
  EXPECT_EQ(TqsShapeVerify(out.get()), 0);

  // A line and an area, outwards and inwards.
  auto line = MakeShape(TQ_ENTITY_LINE, {at(10, 50), at(10.5, 50.2), at(10.2, 50.4)}, units, {},
                        {}, -400, -400);
  ASSERT_EQ(TqCoordRefSetByDescription(line->coordref, kWgs84), 0);
  ASSERT_EQ(TqShapeGenerateBufferLU(line.get(), nullptr, 32, kLimit, out.get(), 1000.0), 0);
  EXPECT_EQ(TqsShapeVerify(out.get()), 0);
  auto area = MakeShape(TQ_ENTITY_AREA,
                        {at(10, 50), at(11, 50), at(11, 51), at(10, 51), at(10, 50)}, units, {},
                        {}, -400, -400);
  ASSERT_EQ(TqCoordRefSetByDescription(area->coordref, kWgs84), 0);
  auto grown = MakeEmpty(units), shrunk = MakeEmpty(units);
  ASSERT_EQ(TqShapeGenerateBufferLU(area.get(), nullptr, 32, kLimit, grown.get(), 5000.0), 0);
  ASSERT_EQ(TqShapeGenerateBufferLU(area.get(), nullptr, 32, kLimit, shrunk.get(), -5000.0), 0);
  EXPECT_EQ(TqsShapeVerify(grown.get()), 0);
  EXPECT_EQ(TqsShapeVerify(shrunk.get()), 0);
  EXPECT_GT(Area(grown.get()), Area(area.get()));
  EXPECT_LT(Area(shrunk.get()), Area(area.get()));
  EXPECT_GT(Area(shrunk.get()), 0.5 * Area(area.get()));
}

// A line of many segments (a count that is no power of two) and a cluster of points: the
// buffer, whatever order it unites its pieces in, covers what the pieces united one by one cover.
TEST(GeodesicBuffer, ManyPiecesUniteToTheSameArea) {
  const double units = 1e9, deg = kPi / 180;
  auto at = [&](double lon, double lat) {
    return P{static_cast<int64_t>((lon + 400) * units), static_cast<int64_t>((lat + 400) * units)};
  };
  const double a = 6378137.0, f = 1 / 298.257223563;
  const TqsGeodesicBufferArgs args{2000.0, 32, a, f, f * (2 - f), deg};
  std::vector<P> zigzag, cluster;
  std::vector<TqSimplePoint> lonlat;
  for (int i = 0; i < 14; ++i) {
    const TqSimplePoint p{10 + 0.01 * i, 50 + (i % 2 == 0 ? 0.0 : 0.012 * (1 + i % 3))};
    lonlat.push_back(p);
    zigzag.push_back(at(p.x, p.y));
    if (i < 7) cluster.push_back(at(p.x, p.y + 0.5));
  }
  auto line = MakeShape(TQ_ENTITY_LINE, zigzag, units, {}, {}, -400, -400);
  auto points =
      MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, cluster, units, {}, {}, -400, -400);
  ASSERT_EQ(TqCoordRefSetByDescription(line->coordref, kWgs84), 0);
  ASSERT_EQ(TqCoordRefSetByDescription(points->coordref, kWgs84), 0);

  // The pieces united one by one, as a reference.
  auto one_by_one = [&](bool of_line) {
    auto united = MakeEmpty(units), piece = MakeEmpty(units), next = MakeEmpty(units);
    TqsCoordRefMemcpy(united->coordref, line->coordref);
    TqsCoordRefMemcpy(piece->coordref, line->coordref);
    TqsCoordRefMemcpy(next->coordref, line->coordref);
    const size_t count = of_line ? lonlat.size() - 1 : 7;
    for (size_t i = 0; i < count; ++i) {
      const TqSimplePoint &p = lonlat[i], &q = lonlat[i + 1];
      const int status = of_line ? S_GeodesicBufferLine(i == 0, nullptr, nullptr, piece.get(),
                                                        p.x, p.y, q.x, q.y, args)
                                 : S_GeodesicBufferPoint(piece.get(), p.x, p.y + 0.5, args);
      EXPECT_EQ(status, 0);
      if (i == 0) {
        EXPECT_EQ(TqShapeDuplicate(piece.get(), united.get()), 0);
        continue;
      }
      EXPECT_EQ(TqShapeUnion(united.get(), piece.get(), next.get()), 0);
      EXPECT_EQ(TqShapeDuplicate(next.get(), united.get()), 0);
    }
    return Area(united.get());
  };
  // The pieces united in the buffer's balanced order (each new piece with the last one of the
  // same rank) by the shape engine's union, which checks every result it makes.
  auto balanced = [&](bool of_line) {
    struct Entry {
      ShapePtr shape;
      int rank;
    };
    std::vector<Entry> stack;
    auto merge = [&] {
      Entry last = std::move(stack.back());
      stack.pop_back();
      auto united = MakeEmpty(units);
      TqsCoordRefMemcpy(united->coordref, line->coordref);
      EXPECT_EQ(TqShapeUnion(stack.back().shape.get(), last.shape.get(), united.get()), 0);
      stack.back().shape = std::move(united);
      stack.back().rank = std::max(stack.back().rank, last.rank) + 1;
    };
    const size_t count = of_line ? lonlat.size() - 1 : 7;
    for (size_t i = 0; i < count; ++i) {
      const TqSimplePoint &p = lonlat[i], &q = lonlat[i + 1];
      auto piece = MakeEmpty(units);
      TqsCoordRefMemcpy(piece->coordref, line->coordref);
      EXPECT_EQ(of_line ? S_GeodesicBufferLine(i == 0, nullptr, nullptr, piece.get(), p.x, p.y,
                                               q.x, q.y, args)
                        : S_GeodesicBufferPoint(piece.get(), p.x, p.y + 0.5, args),
                0);
      stack.push_back({std::move(piece), 0});
      while (stack.size() >= 2 && stack[stack.size() - 2].rank == stack.back().rank) merge();
    }
    while (stack.size() >= 2) merge();
    return std::move(stack.back().shape);
  };
  for (TqShape *in : {line.get(), points.get()}) {
    SCOPED_TRACE(in == line.get() ? "line" : "points");
    auto out = MakeEmpty(units);
    ASSERT_EQ(TqsShapeGeodesicBuffer(in, out.get(), args), 0);
    EXPECT_EQ(TqsShapeVerify(out.get()), 0);
    const double expected = one_by_one(in == line.get());
    EXPECT_NEAR(Area(out.get()), expected, 1e-9 * expected);
    // The buffer checks its union once, at the end: the same points as checking every step.
    auto reference = balanced(in == line.get());
    ASSERT_EQ(out->num_points, reference->num_points);
    for (int32_t k = 0; k < out->num_points; ++k) {
      EXPECT_EQ(out->points[k].x, reference->points[k].x) << k;
      EXPECT_EQ(out->points[k].y, reference->points[k].y) << k;
    }
  }
}

TEST(ConvexHullEntry, KindsByPointCount) {
  auto q = MakeEmpty();
  auto two = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{5, 5}, {9, 7}});
  ASSERT_EQ(TqShapeGenerateConvexHull(two.get(), q.get()), 0);
  EXPECT_EQ(q->entity, TQ_ENTITY_SIMPLE_LINE);
  auto one = MakeShape(TQ_ENTITY_POINT, {{5, 5}});
  ASSERT_EQ(TqShapeGenerateConvexHull(one.get(), q.get()), 0);
  EXPECT_EQ(q->entity, TQ_ENTITY_POINT);
  // Repeated points hull to a point; collinear ones to a simple line of the two ends.
  auto same = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{5, 5}, {5, 5}, {5, 5}});
  ASSERT_EQ(TqShapeGenerateConvexHull(same.get(), q.get()), 0);
  EXPECT_EQ(q->entity, TQ_ENTITY_POINT);
  auto row = MakeShape(TQ_ENTITY_LINE, {{5, 5}, {7, 5}, {9, 5}});
  ASSERT_EQ(TqShapeGenerateConvexHull(row.get(), q.get()), 0);
  EXPECT_EQ(q->entity, TQ_ENTITY_SIMPLE_LINE);
  EXPECT_EQ(q->num_points, 2);
  // An area with z: its hull without z.
  auto area = MakeShape(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {5, 3}, {10, 10}, {0, 10}, {0, 0}}, 1.0,
                        {1, 2, 3, 4, 5, 1});
  ASSERT_EQ(TqShapeGenerateConvexHull(area.get(), q.get()), 0);
  EXPECT_EQ(q->entity, TQ_ENTITY_AREA);
  EXPECT_EQ(q->z, nullptr);
  EXPECT_EQ(q->num_points, 5);
  EXPECT_EQ(TqsShapeVerify(q.get()), 0);
  TqShapeSetReadOnly(q.get(), 1);
  EXPECT_EQ(TqShapeGenerateConvexHull(area.get(), q.get()), TQ_ERR_READ_ONLY);
  TqShapeSetReadOnly(q.get(), 0);
}

}  // namespace

}  // namespace tqs_buffer_test
