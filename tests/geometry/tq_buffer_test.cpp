// Planar buffers of generated points, lines and polygons, recorded as checksums of everything a
// stored value keeps of them (points, kind, envelope, area, length, flags, status): a change of
// speed must leave every result bit for bit as it was.
#include "geometry/tq_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "shape/relate/tqs_buffer.h"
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

}  // namespace

}  // namespace tq_buffer_test
