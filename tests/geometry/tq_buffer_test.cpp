// Planar buffers of generated points, lines and polygons, recorded as checksums of everything a
// stored value keeps of them (points, kind, envelope, area, length, flags, status): a change of
// speed must leave every result bit for bit as it was. Also how near the round ends of a band
// come to their segment.
#include "geometry/tq_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "shape/relate/tqs_buffer.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_shape_maker.h"

namespace tq_buffer_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using P = TqSimpleIntPoint;

// The grid of the side-by-side benchmark: a micro-unit grid with its origin at -100000.
constexpr double kUnits = 1e6;
constexpr double kOrigin = -100000.0;

int64_t Sys(double v) {
  return std::llround((v - kOrigin) * kUnits);
}

ShapePtr Shape(int16_t entity, const std::vector<P> &pts) {
  return MakeShape(entity, pts, kUnits, {}, {}, kOrigin, kOrigin);
}

struct Hash {
  uint64_t h = 1469598103934665603ULL;
  void Add(const void *data, size_t n) {
    const auto *b = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  }
  template <class T>
  void Add(const T &v) {
    Add(&v, sizeof v);
  }
};

// Buffers in and adds the status and everything of the result to the hash.
void AddBuffer(Hash *hash, TqShape *in, int vertices, double distance) {
  auto out = tqs_test::MakeEmpty(kUnits);
  const int status = TqShapeGenerateBufferEx(in, vertices, 200000, out.get(), distance);
  hash->Add(status);
  if (status != 0) return;
  const TqShape &s = *out;
  hash->Add(s.entity);
  hash->Add(s.num_points);
  hash->Add(s.points, sizeof(P) * static_cast<size_t>(s.num_points));
  hash->Add(s.envelope);
  hash->Add(s.area);
  hash->Add(s.length);
  hash->Add(s.flags);
}

// Coordinates with three decimals, as the benchmark writes them; the raw generator only, so that
// the cases are the same with every standard library.
struct Source {
  std::mt19937_64 g{58};
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(g() >> 11) / 9007199254740992.0;
  }
  double Coord(double lo, double hi) { return std::round(Uniform(lo, hi) * 1000.0) / 1000.0; }
};

std::vector<P> Star(Source *src, double cx, double cy, double r, int n) {
  std::vector<P> ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * 3.14159265358979323846 * (k + 0.4 * src->Uniform(0, 1)) / n;
    const double rr = r * (0.7 + 0.3 * src->Uniform(0, 1));
    ring.push_back(P{Sys(std::round((cx + rr * std::cos(a)) * 1000) / 1000),
                     Sys(std::round((cy + rr * std::sin(a)) * 1000) / 1000)});
  }
  ring.push_back(ring.front());
  return ring;
}

TEST(PlanarBufferChecksums, PointsLinesAndPolygonsAsRecorded) {
  Source src;
  Hash points, lines, polygons;
  for (int i = 0; i < 400; ++i) {
    auto pt = Shape(TQ_ENTITY_POINT, {P{Sys(src.Coord(0, 1000)), Sys(src.Coord(0, 1000))}});
    // The benchmark's circle, small ones whose points crowd, and single grid units.
    for (double d : {50.0, 0.75, 2e-5, 3e-6, 1e-6}) AddBuffer(&points, pt.get(), 96, d);
    AddBuffer(&points, pt.get(), i % 2 ? 8 : 32, 12.5);
  }
  for (int i = 0; i < 150; ++i) {
    const double x = src.Uniform(0, 1800), y = src.Uniform(0, 1800);
    const int m = 2 + static_cast<int>(src.Uniform(0, 18));
    std::vector<P> line;
    for (int k = 0; k < m; ++k)
      line.push_back(P{Sys(src.Coord(x + 3 * k, x + 3 * k + 2)), Sys(src.Coord(y, y + 4))});
    auto shape = Shape(TQ_ENTITY_SIMPLE_LINE, line);
    for (double d : {50.0, 1.5, 0.01}) AddBuffer(&lines, shape.get(), 96, d);
  }
  for (int i = 0; i < 30; ++i) {
    const int n = 20 + static_cast<int>(src.Uniform(0, 180));
    // Drawn one by one: the order in which a call's arguments are evaluated is the compiler's.
    const double r = 5 + 10 * src.Uniform(0, 1);
    const double cy = src.Uniform(0, 1800);
    const double cx = src.Uniform(0, 1800);
    auto shape = Shape(TQ_ENTITY_AREA, Star(&src, cx, cy, r, n));
    for (double d : {50.0, 0.5, -1.0}) AddBuffer(&polygons, shape.get(), 96, d);
  }
  EXPECT_EQ(points.h, 2907847717757591471ULL);
  EXPECT_EQ(lines.h, 3634612602100209323ULL);
  EXPECT_EQ(polygons.h, 15725735310179381616ULL);
}

// Distance from p to the segment a-b, in grid units.
double SegmentDistance(const P &p, const P &a, const P &b) {
  const double vx = static_cast<double>(b.x - a.x), vy = static_cast<double>(b.y - a.y);
  const double wx = static_cast<double>(p.x - a.x), wy = static_cast<double>(p.y - a.y);
  const double t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(wx - t * vx, wy - t * vy);
}

// The band of one segment runs round each end through the circle template's points, so that its
// chords come within d cos(pi / n) of the end, as a circle's do. Found by the buffer fuzz target:
// the arc of an end leaves out the template point before the perpendicular that closes it when
// the chords from it and from the point before it to that perpendicular lie in different
// quadrants, so that one chord spans nearly two steps (a segment of (20, 8) at 6528 grid units,
// 16 points a circle: its ends' arcs leave out the points straight below its start and straight
// above its end and come within 0.926 d of them instead of 0.981 d). Arcs are drawn by the shape
// library's template arc, which circles, corridors and area buffers share: mending it changes
// many recorded buffers, so the test waits for that change.
TEST(PlanarBufferCaps, DISABLED_EndsComeWithinOneChordOfTheDistance) {
  const double d = 6528.0;
  const std::vector<P> directions = {{20, 0}, {20, 8}, {20, 13}, {8, 20}, {-20, 8}, {-7, -20}};
  for (const P &v : directions) {
    for (const int n : {8, 16, 32, 96}) {
      SCOPED_TRACE(testing::Message() << "(" << v.x << ", " << v.y << "), " << n << " points");
      const P a{Sys(500), Sys(500)}, b{a.x + v.x, a.y + v.y};
      auto line = Shape(TQ_ENTITY_SIMPLE_LINE, {a, b});
      auto out = tqs_test::MakeEmpty(kUnits);
      ASSERT_EQ(TqShapeGenerateBufferEx(line.get(), n, 200000, out.get(), d / kUnits), 0);
      double nearest = d;
      for (int32_t k = 0; k + 1 < out->num_points; ++k) {
        const P &p = out->points[k], &q = out->points[k + 1];
        nearest = std::min(nearest, SegmentDistance(P{(p.x + q.x) / 2, (p.y + q.y) / 2}, a, b));
      }
      EXPECT_GE(nearest, d * std::cos(3.14159265358979323846 / n) - 2.0);
    }
  }
}

}  // namespace

}  // namespace tq_buffer_test
