// Speed of the planar buffer: a wavy line of n vertices and a toothed disc of n vertices buffered
// outwards (and the disc inwards) with 96-point circles, n from 2500 to 4 * 10^4. Cost should
// grow near n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_grid.h"
#include "shape/relate/tqs_buffer.h"
#include "shape/relate/tqs_geom.h"

namespace {

using bench::FromPoints;
using bench::Grid;

// A line of n vertices 10^4 apart in x that waves by 10^6 in y every 200 vertices.
TqShape *WavyLine(int n) {
  std::vector<TqSimpleIntPoint> pts;
  for (int k = 0; k < n; ++k) {
    const double y = 1e8 + 1e6 * std::sin(2 * M_PI * k / 200.0);
    pts.push_back({static_cast<int64_t>(1e8 + 1e4 * k), static_cast<int64_t>(std::llround(y))});
  }
  return FromPoints(pts, TQ_ENTITY_LINE);
}

// A disc of radius 10^8 whose radius waves by 1 % twelve times around, with teeth of 0.2 % at
// every other of its n vertices (so that weeding keeps them all).
TqShape *WavyDisc(int n) {
  std::vector<TqSimpleIntPoint> pts;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    const double r = 1e8 * (1 + 0.01 * std::sin(12 * a) + 0.002 * (k % 2));
    pts.push_back({static_cast<int64_t>(std::llround(3e8 + r * std::cos(a))),
                   static_cast<int64_t>(std::llround(3e8 + r * std::sin(a)))});
  }
  pts.push_back(pts.front());
  return FromPoints(pts, TQ_ENTITY_AREA);
}

void Run(benchmark::State &state, TqShape *in, double distance) {
  TqShape *out = nullptr;
  TqShapeCreate(Grid(), &out);
  for (auto _ : state) {
    if (TqShapeGenerateBuffer(in, 10000000, out, distance) != 0 || out->num_points == 0) {
      state.SkipWithError("buffer failed");
      break;
    }
  }
  state.counters["points"] = out->num_points;
  state.SetComplexityN(state.range(0));
  TqShapeFree(in);
  TqShapeFree(out);
}

void BM_BufferLine(benchmark::State &state) {
  Run(state, WavyLine(static_cast<int>(state.range(0))), 2e4);
}
void BM_BufferPolygon(benchmark::State &state) {
  Run(state, WavyDisc(static_cast<int>(state.range(0))), 1e6);
}
void BM_BufferPolygonInwards(benchmark::State &state) {
  Run(state, WavyDisc(static_cast<int>(state.range(0))), -1e6);
}

void Sizes(benchmark::internal::Benchmark *b) {
  for (int n = 2500; n <= 40000; n *= 2) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
}

}  // namespace

BENCHMARK(BM_BufferLine)->Apply(Sizes);
BENCHMARK(BM_BufferPolygon)->Apply(Sizes);
BENCHMARK(BM_BufferPolygonInwards)->Apply(Sizes);
