// Speed of the exact overlays: intersection, union and difference of two wavy discs of n vertices
// each (n = 10, 10^3, 10^5) whose boundaries cross, and the cleaning of a ring of n vertices that
// crosses itself n / 2 times. Cost should grow near n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_grid.h"
#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"

namespace {

using bench::FromPoints;
using bench::Grid;

// A disc of radius 10^8 about (cx, cy) whose radius waves by 1 % twelve times around.
TqShape *WavyDisc(int n, double cx, double cy) {
  std::vector<TqSimpleIntPoint> pts;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    const double r = 1e8 * (1 + 0.01 * std::sin(12 * a));
    pts.push_back({static_cast<int64_t>(std::llround(cx + r * std::cos(a))),
                   static_cast<int64_t>(std::llround(cy + r * std::sin(a)))});
  }
  pts.push_back(pts.front());
  return FromPoints(pts);
}

// A ring on a circle visiting the points in swapped pairs: its long chords cross n / 2 times.
TqShape *CrossingRing(int n) {
  std::vector<TqSimpleIntPoint> pts;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * (k ^ 1) / n;
    pts.push_back({static_cast<int64_t>(std::llround(2e8 + 1e8 * std::cos(a))),
                   static_cast<int64_t>(std::llround(2e8 + 1e8 * std::sin(a)))});
  }
  pts.push_back(pts.front());
  return FromPoints(pts);
}

enum Op { kIntersect, kUnion, kDifference };

void Overlay(benchmark::State &state, Op op) {
  const int n = static_cast<int>(state.range(0));
  TqShape *a = WavyDisc(n, 3e8, 3e8), *b = WavyDisc(n, 3.5e8, 3.2e8);
  TqShape *r = nullptr;
  TqShapeCreate(Grid(), &r);
  for (auto _ : state) {
    int status = 0;
    if (op == kIntersect) {
      int32_t count = 0;
      TqShape **inter = nullptr;
      status = TqShapeIntersect(a, b, &count, &inter);
      if (inter != nullptr) TqShapeFreeArray(count, inter);
    } else if (op == kUnion) {
      status = TqShapeUnion(a, b, r);
    } else {
      status = TqShapeDifference(a, b, r);
    }
    if (status != 0) state.SkipWithError("overlay failed");
  }
  state.SetComplexityN(n);
  TqShapeFree(a);
  TqShapeFree(b);
  TqShapeFree(r);
}

void BM_Intersect(benchmark::State &state) {
  Overlay(state, kIntersect);
}
void BM_Union(benchmark::State &state) {
  Overlay(state, kUnion);
}
void BM_Difference(benchmark::State &state) {
  Overlay(state, kDifference);
}

// The engine alone: the area overlay into its result block, without copies or verification.
void BM_EngineOverlay(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TqShape *a = WavyDisc(n, 3e8, 3e8), *b = WavyDisc(n, 3.5e8, 3.2e8);
  for (auto _ : state) {
    TqOverlayResult r{};
    if (TqsOverlay(a, b, &r, 0.5, 1e12) != 0) state.SkipWithError("overlay failed");
    TqsFreeOverlay(&r);
  }
  state.SetComplexityN(n);
  TqShapeFree(a);
  TqShapeFree(b);
}

void BM_CleanCrossingRing(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TqShape *in = CrossingRing(n);
  TqShape *out = nullptr;
  TqShapeCreate(Grid(), &out);
  TqsShapeAllocate(out, 4 * n, 0, 0);
  for (auto _ : state) {
    const int status = TqsCleanAreaGrowing(in, out);
    if (status != 0 || out->num_points == 0) {
      state.SkipWithError(status == 0 ? "cleaning left nothing" : "cleaning failed");
      break;
    }
  }
  state.SetComplexityN(n);
  TqShapeFree(in);
  TqShapeFree(out);
}

BENCHMARK(BM_Intersect)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Union)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Difference)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_EngineOverlay)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CleanCrossingRing)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
