// Speed of the geodesic buffer on WGS 84 with 96-point circles: lines as roads are stored, of 19
// points about a kilometre apart zigzagging as they go (the lines of scripts/bench-postgis's
// geodesic buffer row) at latitudes 0 to 80, buffered by 2 km; and areas of 60 points a few
// hundred metres apart round a wobbly ring, buffered by 2 km outwards and inwards. One iteration
// buffers the given number of shapes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/tq_geobuffer.h"
#include "shape/relate/tqs_geom.h"
#include "tests/shape/relate/tqs_shape_maker.h"

namespace {

constexpr double kUnits = 1e9;  // per degree, false origin at -400 degrees
constexpr double kA = 6378137.0, kF = 1 / 298.257223563, kDeg = 0.0174532925199433;

// Degrees rounded to 6 decimals, as the benchmark's texts give them, on the grid.
TqSimpleIntPoint At(double lon, double lat) {
  auto grid = [](double v) {
    return static_cast<int64_t>(std::llround((std::round(v * 1e6) / 1e6 + 400) * kUnits));
  };
  return {grid(lon), grid(lat)};
}

std::vector<tqs_test::ShapePtr> Lines(int count) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<tqs_test::ShapePtr> lines;
  for (int i = 0; i < count; ++i) {
    const double x = 6.05 + unit(rng) * 5.7, y = unit(rng) * 80;
    std::vector<TqSimpleIntPoint> pts;
    for (int k = 0; k <= 18; ++k) pts.push_back(At(x + 0.01 * k, y + 0.005 * (k % 3)));
    lines.push_back(tqs_test::MakeShape(TQ_ENTITY_LINE, pts, kUnits, {}, {}, -400, -400));
    TqCoordRefSetByDescription(lines.back()->coordref, tqs_test::kWgs84);
  }
  return lines;
}

// Rings of 60 points 0.024 to 0.036 degrees of latitude from their centre, anticlockwise.
std::vector<tqs_test::ShapePtr> Rings(int count) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<tqs_test::ShapePtr> rings;
  for (int i = 0; i < count; ++i) {
    const double x = -170 + unit(rng) * 340, y = -75 + unit(rng) * 150;
    std::vector<TqSimpleIntPoint> pts;
    for (int k = 0; k < 60; ++k) {
      const double turn = 2 * M_PI * k / 60, r = 0.03 * (0.8 + 0.4 * unit(rng));
      pts.push_back(At(x + r * std::cos(turn) / std::cos(y * M_PI / 180), y + r * std::sin(turn)));
    }
    pts.push_back(pts.front());
    rings.push_back(tqs_test::MakeShape(TQ_ENTITY_AREA, pts, kUnits, {}, {}, -400, -400));
    TqCoordRefSetByDescription(rings.back()->coordref, tqs_test::kWgs84);
  }
  return rings;
}

void Run(benchmark::State &state, const std::vector<tqs_test::ShapePtr> &shapes, double distance) {
  const TqsGeodesicBufferArgs args{distance, 96, kA, kF, kF * (2 - kF), kDeg};
  tqs_test::ShapePtr out = tqs_test::MakeEmpty(kUnits);
  int64_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (const tqs_test::ShapePtr &shape : shapes) {
      if (TqsShapeGeodesicBuffer(shape.get(), out.get(), args) != 0 || out->num_points == 0) {
        state.SkipWithError("buffer failed");
        return;
      }
      points += out->num_points;
    }
  }
  state.counters["points"] = static_cast<double>(points);
}

void BM_GeodesicBufferZigzags(benchmark::State &state) {
  Run(state, Lines(static_cast<int>(state.range(0))), 2000.0);
}
void BM_GeodesicBufferRings(benchmark::State &state) {
  Run(state, Rings(static_cast<int>(state.range(0))), 2000.0);
}
void BM_GeodesicBufferRingsInwards(benchmark::State &state) {
  Run(state, Rings(static_cast<int>(state.range(0))), -2000.0);
}

}  // namespace

BENCHMARK(BM_GeodesicBufferZigzags)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeodesicBufferRings)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeodesicBufferRingsInwards)->Arg(50)->Unit(benchmark::kMillisecond);
