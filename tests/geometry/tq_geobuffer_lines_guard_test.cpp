/* Guard of the geodesic buffer of lines of many short segments, as roads and tracks are stored:
 * the bands of consecutive segments overlap far beyond their neighbours, and the way they are
 * united decides every crossing of the result. Lines of 19 points a kilometre apart zigzagging
 * as they go, lines that turn back on themselves, lines of mixed segment lengths, at several
 * latitudes, distances and circle sizes. The results' stored points, areas and statuses must give
 * the checksums recorded. STGEOM_GUARD_PRINT=1 prints every case's checksum. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "geometry/tq_geobuffer.h"
#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_guard_support.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_shape_maker.h"
#include "tests/geometry/geobuffer_support.h"

namespace tq_geobuffer_lines_guard_test {

namespace {

using tqs_test::kWgs84;
using tqs_test::MakeEmpty;
using tqs_test::MakeShape;
using Rng = tqs_test::GuardRng;
using tqs_test::ShapePtr;
using P = TqSimpleIntPoint;

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnits = 1e9;  // per degree, false origin at -400 degrees

P At(double lon, double lat) { return geobuffer_test::OnGrid(lon, lat, 1e6); }

enum Shape {
  kZigzag,    // 19 points 0.01 degrees apart in longitude, latitude stepping 0, 0.005, 0.01
  kWalk,      // a random walk of 6 to 30 steps turning by up to 100 degrees
  kHairpins,  // runs that turn back on themselves, at an angle of a few degrees
  kMixed,     // segments from 30 m to 20 km
  kDense,     // 40 steps of 50 to 300 m: each band overlaps a dozen neighbours
};

struct Case {
  const char *name;
  Shape shape;
  int count;
  double lat_lo, lat_hi;
  double distance;
  int vertices;
  uint64_t seed;
  uint64_t digest;
};

std::vector<P> Line(const Case &c, Rng *rng) {
  const double x0 = rng->In(-170, 170), y0 = rng->In(c.lat_lo, c.lat_hi);
  std::vector<P> pts;
  switch (c.shape) {
    case kZigzag:
      for (int k = 0; k <= 18; ++k) pts.push_back(At(x0 + 0.01 * k, y0 + 0.005 * (k % 3)));
      break;
    case kWalk: {
      const int n = 6 + static_cast<int>(rng->Next() * 25);
      double x = x0, y = y0, dir = rng->In(0, 2 * kPi);
      for (int k = 0; k < n; ++k) {
        pts.push_back(At(x, y));
        dir += rng->In(-1.75, 1.75);
        const double step = rng->In(0.003, 0.03);
        x += step * std::cos(dir) / std::cos(y * kPi / 180);
        y += step * std::sin(dir);
      }
      break;
    }
    case kHairpins: {
      double x = x0, y = y0, dir = rng->In(0, 2 * kPi);
      for (int k = 0; k < 12; ++k) {
        pts.push_back(At(x, y));
        dir += kPi + rng->In(-0.1, 0.1);
        const double step = rng->In(0.01, 0.05);
        x += step * std::cos(dir) / std::cos(y * kPi / 180);
        y += step * std::sin(dir) + 0.002;
      }
      break;
    }
    case kMixed: {
      const int n = 4 + static_cast<int>(rng->Next() * 12);
      double x = x0, y = y0, dir = rng->In(0, 2 * kPi);
      for (int k = 0; k < n; ++k) {
        pts.push_back(At(x, y));
        dir += rng->In(-0.8, 0.8);
        const double step = std::exp(rng->In(std::log(0.0003), std::log(0.2)));
        x += step * std::cos(dir) / std::cos(y * kPi / 180);
        y += step * std::sin(dir);
      }
      break;
    }
    case kDense: {
      double x = x0, y = y0, dir = rng->In(0, 2 * kPi);
      for (int k = 0; k < 40; ++k) {
        pts.push_back(At(x, y));
        dir += rng->In(-0.7, 0.7);
        const double step = rng->In(0.00045, 0.0027);
        x += step * std::cos(dir) / std::cos(y * kPi / 180);
        y += step * std::sin(dir);
      }
      break;
    }
  }
  return pts;
}

uint64_t Run(const Case &c) {
  const TqsGeodesicBufferArgs args = geobuffer_test::Wgs84Args(c.distance, c.vertices);
  Rng rng{c.seed};
  geobuffer_test::GuardDigest d;
  for (int i = 0; i < c.count; ++i)
    d.Buffer(c.name, i, geobuffer_test::OnWgs84(TQ_ENTITY_LINE, Line(c, &rng)).get(), args);
  return d.Done(c.name);
}

void Check(const Case *begin, const Case *end) {
  for (const Case *c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    const uint64_t h = Run(*c);
    EXPECT_EQ(h, c->digest) << std::hex << "0x" << h;
  }
}

// The lines of the benchmark's geodesic buffer row, and their kind elsewhere.
TEST(GeodesicBufferOfLines, ZigzagsKeepTheirBytes) {
  const Case cases[] = {
      {"zigzags, 2 km, 96", kZigzag, 60, 0, 80, 2000.0, 96, 31, 0xd13b1d5603bc6cc9ull},
      {"zigzags far south, 2 km, 96", kZigzag, 30, -85, -60, 2000.0, 96, 32, 0xcb72b5608f2b4902ull},
      {"zigzags, 300 m, 32", kZigzag, 40, -60, 60, 300.0, 32, 33, 0x895b1c8858c0f115ull},
      {"zigzags, 15 km, 24", kZigzag, 30, -70, 70, 15000.0, 24, 34, 0xa632519fd64a3016ull},
  };
  Check(std::begin(cases), std::end(cases));
}

// More of the benchmark's lines, the same lines with other circle sizes, and lines of short
// steps whose bands each overlap many others: every way the bands may be grouped for their union
// meets crossings of many bands at once.
TEST(GeodesicBufferOfLines, ManyOverlappingBandsKeepTheirBytes) {
  const Case cases[] = {
      {"zigzags, 2 km, 96, 200 lines", kZigzag, 200, 0, 80, 2000.0, 96, 41, 0x5fdab20b511c28a2ull},
      {"zigzags, 2 km, 24", kZigzag, 60, 0, 80, 2000.0, 24, 42, 0xfc2668c9d34ac3a8ull},
      {"zigzags, 5 km, 48", kZigzag, 40, -80, 0, 5000.0, 48, 43, 0xd5fe78e9488ebf04ull},
      {"dense walks, 2 km, 96", kDense, 30, -75, 75, 2000.0, 96, 44, 0x85d4c5f8ca5ce6b9ull},
      {"dense walks, 400 m, 16", kDense, 30, -75, 75, 400.0, 16, 45, 0x7806482072857c3dull},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(GeodesicBufferOfLines, TurningLinesKeepTheirBytes) {
  const Case cases[] = {
      {"walks, 2 km, 96", kWalk, 40, -75, 75, 2000.0, 96, 35, 0xeb420b45bcbf8d87ull},
      {"walks, 700 m, 8", kWalk, 40, -75, 75, 700.0, 8, 36, 0xcb742d266f4c63ceull},
      {"hairpins, 1 km, 48", kHairpins, 30, -70, 70, 1000.0, 48, 37, 0xe00a354460c24e15ull},
      {"hairpins, 4 km, 96", kHairpins, 20, 70, 84, 4000.0, 96, 38, 0x844050440955b311ull},
      {"mixed segments, 2 km, 96", kMixed, 40, -80, 80, 2000.0, 96, 39, 0xdf84b71d8a029f64ull},
      {"mixed segments, 50 m, 12", kMixed, 40, -80, 80, 50.0, 12, 40, 0x04985a653ad26077ull},
  };
  Check(std::begin(cases), std::end(cases));
}

// Twice the length of the rings of an area, in grid steps.
double Perimeter(const TqShape *s) {
  double sum = 0;
  for (int32_t k = 0; k + 1 < s->num_points; ++k) {
    const P &p = s->points[k], &q = s->points[k + 1];
    if ((p.x == -1 && p.y == 0) || (q.x == -1 && q.y == 0)) continue;
    sum += std::hypot(static_cast<double>(q.x - p.x), static_cast<double>(q.y - p.y));
  }
  return sum;
}

// The bands of the segments of pts, each with its full round end (the first with a round start
// when cap is set), united one after another into *full.
void FullBands(const std::vector<P> &pts, bool cap, const TqsGeodesicBufferArgs &args,
               ShapePtr *full) {
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    ShapePtr band = geobuffer_test::Empty(), sum = geobuffer_test::Empty();
    ASSERT_EQ(S_GeodesicBufferLine(cap && k == 0, nullptr, nullptr, band.get(),
                                   pts[k].x / kUnits - 400, pts[k].y / kUnits - 400,
                                   pts[k + 1].x / kUnits - 400, pts[k + 1].y / kUnits - 400, args),
              0);
    if (k == 0) {
      *full = std::move(band);
      continue;
    }
    ASSERT_EQ(TqShapeUnion(full->get(), band.get(), sum.get()), 0);
    *full = std::move(sum);
  }
}

// The area between the boundaries of a and b over b's perimeter: the average width, in grid
// steps, of the slivers where they differ.
double SliverWidth(TqShape *a, TqShape *b) {
  ShapePtr apart = geobuffer_test::Empty();
  EXPECT_EQ(TqShapeSymmetricalDifference(a, b, apart.get()), 0);
  const double sliver = apart->num_points == 0 ? 0.0 : S_ShapeSafeGetArea(apart.get());
  return sliver / Perimeter(b);
}

// The buffer covers what the bands of its segments cover, each with its full round end, united
// one after another: the round ends are left out only where the next band covers them, and a
// round end cut short would leave a notch. The two may differ only by the rounding of crossings
// to the grid, a sliver along the boundary well under a grid step wide on average.
TEST(GeodesicBufferOfLines, CoversWhatTheFullBandsCover) {
  struct Lines {
    Shape shape;
    double lat_lo, lat_hi, distance;
    int vertices;
    uint64_t seed;
  };
  const Lines table[] = {
      {kZigzag, -80, 80, 2000.0, 96, 51}, {kZigzag, -60, 60, 600.0, 8, 52},
      {kWalk, -80, 80, 2000.0, 96, 53},   {kWalk, -80, 80, 6000.0, 8, 54},
      {kWalk, -30, 30, 300.0, 24, 55},    {kHairpins, -70, 70, 1500.0, 48, 56},
      {kMixed, -80, 80, 2000.0, 96, 57},  {kMixed, -80, 80, 800.0, 12, 58},
      {kMixed, -80, 80, 5000.0, 96, 59},
      // Bands beyond the next one cover the round ends: short steps, lines turning back on
      // themselves, the largest distance they are counted at, near 80 degrees of latitude.
      {kDense, -75, 75, 2000.0, 96, 60},  {kDense, 76, 79.9, 6000.0, 8, 61},
      {kHairpins, 70, 79, 4000.0, 96, 62}, {kZigzag, -79.9, -76, 6300.0, 12, 63},
  };
  int lines = 0;
  double worst = 0;
  for (const Lines &l : table) {
    const Case c{"", l.shape, 10, l.lat_lo, l.lat_hi, l.distance, l.vertices, l.seed, 0};
    Rng rng{l.seed};
    const TqsGeodesicBufferArgs args = geobuffer_test::Wgs84Args(l.distance, l.vertices);
    for (int i = 0; i < c.count; ++i) {
      const std::vector<P> pts = Line(c, &rng);
      ShapePtr in = MakeShape(TQ_ENTITY_LINE, pts, kUnits, {}, {}, -400, -400);
      ASSERT_EQ(TqCoordRefSetByDescription(in->coordref, kWgs84), 0);
      ShapePtr out = MakeEmpty(kUnits), full;
      ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
      FullBands(pts, true, args, &full);
      ASSERT_TRUE(full);
      const double width = SliverWidth(out.get(), full.get());
      worst = std::max(worst, width);
      EXPECT_LT(width, 0.25) << "line " << i << " seed " << l.seed;
      ++lines;
    }
  }
  if (geobuffer_test::GuardPrint()) printf("widest sliver %g grid steps on average\n", worst);
  EXPECT_EQ(lines, 130);
}

// An area's rings go through the same covering of round ends, with flat starts everywhere. Their
// edges' geodesics leave the stored edges only within the bands, so the buffer outwards covers the
// full bands' union with the stored polygon, and the buffer inwards the stored polygon less that
// union: the two may differ only by the rounding of crossings to the grid. Wobbly rings of short
// edges (each band overlapping several others) and of longer ones, at several latitudes.
TEST(GeodesicBufferOfLines, AreasCoverWhatTheFullBandsCover) {
  struct Rings {
    int points;
    double radius, lat_lo, lat_hi, distance;
    int vertices;
    uint64_t seed;
  };
  const Rings table[] = {
      {60, 0.03, -75, 75, 2000.0, 96, 71},   {60, 0.03, -75, 75, -1500.0, 96, 72},
      {24, 0.2, -70, 70, 3000.0, 24, 73},    {24, 0.2, -70, 70, -3000.0, 24, 74},
      {120, 0.02, 70, 79.5, 1000.0, 48, 75}, {16, 0.05, -79.5, -70, -800.0, 8, 76},
  };
  int rings = 0;
  double worst = 0;
  for (const Rings &t : table) {
    Rng rng{t.seed};
    const TqsGeodesicBufferArgs args = geobuffer_test::Wgs84Args(t.distance, t.vertices);
    for (int i = 0; i < 5; ++i) {
      const double x0 = rng.In(-170, 170), y0 = rng.In(t.lat_lo, t.lat_hi);
      std::vector<P> pts;
      for (int k = 0; k < t.points; ++k) {  // anticlockwise, the stored rings' way round
        const double turn = 2 * kPi * k / t.points, r = t.radius * rng.In(0.8, 1.2);
        pts.push_back(
            At(x0 + r * std::cos(turn) / std::cos(y0 * kPi / 180), y0 + r * std::sin(turn)));
      }
      pts.push_back(pts.front());
      ShapePtr in = MakeShape(TQ_ENTITY_AREA, pts, kUnits, {}, {}, -400, -400);
      ASSERT_EQ(TqCoordRefSetByDescription(in->coordref, kWgs84), 0);
      ShapePtr out = geobuffer_test::Empty(), full, expected = geobuffer_test::Empty();
      ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
      FullBands(pts, false, args, &full);
      ASSERT_TRUE(full);
      ASSERT_EQ(t.distance > 0 ? TqShapeUnion(full.get(), in.get(), expected.get())
                               : TqShapeDifference(in.get(), full.get(), expected.get()),
                0);
      ASSERT_GT(expected->num_points, 0);
      const double width = SliverWidth(out.get(), expected.get());
      worst = std::max(worst, width);
      EXPECT_LT(width, 0.25) << "ring " << i << " seed " << t.seed;
      ++rings;
    }
  }
  if (geobuffer_test::GuardPrint()) printf("widest sliver %g grid steps on average\n", worst);
  EXPECT_EQ(rings, 30);
}

}  // namespace

}  // namespace tq_geobuffer_lines_guard_test
