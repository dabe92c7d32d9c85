// Growth of the operations on large shapes, n from 10^4 to 10^6 vertices: the relation test of two
// overlapping circles, the distance of two circles apart, the convex hull of a toothed circle, the
// weeding of a zig-zag line (each split peels off one vertex) and the buffer of that line. Each
// should grow near n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench_grid.h"
#include "geometry/tq_distance.h"
#include "geometry/tq_filter.h"
#include "shape/relate/tqs_buffer.h"
#include "shape/relate/tqs_search.h"

namespace {

using bench::FromPoints;
using bench::Grid;

constexpr double kRadius = 1e8;

// A closed ring of n vertices on the circle about (cx, cy), every other one `tooth` further out.
TqShape *Circle(int n, double cx, double cy, double tooth = 0.0) {
  std::vector<TqSimpleIntPoint> pts;
  pts.reserve(static_cast<size_t>(n) + 1);
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, r = kRadius + (k % 2) * tooth;
    pts.push_back({std::llround(cx + r * std::cos(a)), std::llround(cy + r * std::sin(a))});
  }
  pts.push_back(pts.front());
  return FromPoints(pts, TQ_ENTITY_AREA);
}

// LINESTRING (0 0, 1 500, 2 0, ...) scaled by 1000, far enough from the grid's edges for a
// buffer of 10^6: every vertex is kept by any small tolerance.
std::vector<TqSimpleIntPoint> ZigZag(int n) {
  std::vector<TqSimpleIntPoint> pts;
  pts.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    pts.push_back({100000000 + 1000 * int64_t{k}, 100000000 + 500000 * (k % 2)});
  return pts;
}

void Sizes(benchmark::internal::Benchmark *b) {
  b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
  b->Complexity(benchmark::oNLogN);
}

void BM_Relate(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TqShape *a = Circle(n, 3 * kRadius, 3 * kRadius), *b = Circle(n, 3.5 * kRadius, 3 * kRadius);
  TqsFeatureSpec sa, sb;
  std::memset(&sa, 0, sizeof sa);
  std::memset(&sb, 0, sizeof sb);
  sa.shape = a;
  sb.shape = b;
  for (auto _ : state) {
    int32_t flags = 0;
    TqsRelationMatrix m{};
    if (TqsSrchTest2(&sa, &sb, &flags, &m) != 0) {
      state.SkipWithError("relation failed");
      break;
    }
    benchmark::DoNotOptimize(flags);
  }
  state.SetComplexityN(n);
  TqShapeFree(a);
  TqShapeFree(b);
}

void BM_Distance(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TqShape *a = Circle(n, 3 * kRadius, 3 * kRadius), *b = Circle(n, 5.5 * kRadius, 3 * kRadius);
    state.ResumeTiming();
    double d = 0;
    if (TqsProximity(a, b, &d, 1) != 0) {
      state.SkipWithError("distance failed");
      break;
    }
    benchmark::DoNotOptimize(d);
    state.PauseTiming();
    TqShapeFree(a);
    TqShapeFree(b);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

void BM_ConvexHull(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TqShape *in = Circle(n, 3 * kRadius, 3 * kRadius, -1000.0);
  TqShape *out = nullptr;
  TqShapeCreate(Grid(), &out);
  for (auto _ : state)
    if (TqShapeGenerateConvexHull(in, out) != 0) {
      state.SkipWithError("hull failed");
      break;
    }
  state.counters["points"] = out->num_points;
  state.SetComplexityN(n);
  TqShapeFree(in);
  TqShapeFree(out);
}

void BM_WeedZigZag(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<TqSimpleIntPoint> in = ZigZag(n);
  std::vector<TqSimpleIntPoint> out(in.size());
  int kept = 0;
  for (auto _ : state) kept = TqsFilter(in.data(), n, out.data(), 4.0);
  state.counters["kept"] = kept;
  state.SetComplexityN(n);
}

void BM_BufferZigZag(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TqShape *in = FromPoints(ZigZag(n), TQ_ENTITY_LINE);
  TqShape *out = nullptr;
  TqShapeCreate(Grid(), &out);
  for (auto _ : state)
    if (TqShapeGenerateBuffer(in, 100000000, out, 1e6) != 0) {
      state.SkipWithError("buffer failed");
      break;
    }
  state.counters["points"] = out->num_points;
  state.SetComplexityN(n);
  TqShapeFree(in);
  TqShapeFree(out);
}

}  // namespace

BENCHMARK(BM_Relate)->Apply(Sizes);
BENCHMARK(BM_Distance)->Apply(Sizes);
BENCHMARK(BM_ConvexHull)->Apply(Sizes);
BENCHMARK(BM_WeedZigZag)->Apply(Sizes);
BENCHMARK(BM_BufferZigZag)->Apply(Sizes);
