// Speed of making systems by code through the object factory, the first step of every
// reprojection: the first call of a process (factory start-up included) and repeated calls for
// a geographic and a projected system.
#include <benchmark/benchmark.h>

#include <chrono>

#include "coord/db/factory/qo_factory.h"

namespace {

// The first call starts the factory; timed once, by hand, before any other call.
void BM_FirstCallWithStartUp(benchmark::State &state) {
  static double first_us = -1;
  if (first_us < 0) {
    const auto t0 = std::chrono::steady_clock::now();
    qo_struct_t *o = qo_factory_geogcs(4326);
    const auto t1 = std::chrono::steady_clock::now();
    qo_object_del(o);
    first_us = std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  for (auto _ : state) benchmark::DoNotOptimize(first_us);
  state.counters["first_call_us"] = first_us;
}
BENCHMARK(BM_FirstCallWithStartUp)->Iterations(1);

// Repeated calls of one entry point with one code, each object deleted again.
void ByCode(benchmark::State &state, qo_struct_t *(*make)(int32_t), int32_t code) {
  for (auto _ : state) {
    qo_struct_t *o = make(code);
    benchmark::DoNotOptimize(o);
    qo_object_del(o);
  }
}
BENCHMARK_CAPTURE(ByCode, geogcs_4326, qo_factory_geogcs, 4326);
BENCHMARK_CAPTURE(ByCode, projcs_32633, qo_factory_projcs, 32633);
BENCHMARK_CAPTURE(ByCode, coordsys_3857, qo_factory_coordsys, 3857);

}  // namespace
