// Speed of the NTv2 grids Debian's proj-data ships: loading a grid with every value read into
// memory (the dear step), and shifting 10^6 points inside it forward, and back by the inverse.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "coord/methods/qo_ntv2.h"

namespace {

// Register passes positions in this list to Load and Shift, so a name added here gets its four
// benchmarks with no other change.
const char *const kGrids[] = {"ntf_r93.gsb",  "nzgd2kgrid0005.gsb", "BETA2007.gsb",
                              "CHENYX06.gsb", "CHENYX06a.gsb",      "CHENYX06_etrs.gsb"};
constexpr int kPoints = 1000000;

std::string path_of(int i) {
  return std::string("/usr/share/proj/") + kGrids[i];
}

void Load(benchmark::State &state, int i, int read_all) {
  const std::string path = path_of(i);
  if (access(path.c_str(), R_OK) != 0) {
    state.SkipWithError("grid not installed");
    return;
  }
  for (auto _ : state) {
    // Load and delete are both inside the timed loop, so the figure includes freeing the grid.
    ntv2_file *g = ntv2_load_file(path.c_str(), 0, read_all, nullptr, nullptr);
    benchmark::DoNotOptimize(g);
    ntv2_delete(g);
  }
}

// 10^6 points spread over the grid's extent (a few may fall outside and stay).
void Shift(benchmark::State &state, int i, int direction) {
  const std::string path = path_of(i);
  // The grid is loaded once, values included, before the timed loop, so reading the file does not
  // count towards the shift.
  ntv2_file *g = access(path.c_str(), R_OK) == 0
                     ? ntv2_load_file(path.c_str(), 0, 1, nullptr, nullptr)
                     : nullptr;
  if (g == nullptr) {
    state.SkipWithError("grid not installed");
    return;
  }
  // The fixed seed gives every run the same points for a given grid.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> lon(g->lon_min, g->lon_max), lat(g->lat_min, g->lat_max);
  std::vector<double> start(2 * kPoints);
  for (int k = 0; k < kPoints; ++k) {
    start[2 * k] = lon(rng);
    start[2 * k + 1] = lat(rng);
  }
  std::vector<double> work(start.size());
  int converted = 0;
  for (auto _ : state) {
    // The shift overwrites its input, so each iteration starts again from the same points, with
    // the copy kept out of the time.
    state.PauseTiming();
    work = start;
    state.ResumeTiming();
    // Views the flat array as pairs: point k is work[2k], the longitude, and work[2k + 1], the
    // latitude.
    auto *xy = reinterpret_cast<double(*)[2]>(work.data());
    converted = ntv2_transform(g, kPoints, xy, direction, 1.0);
    benchmark::DoNotOptimize(converted);
  }
  // This is the last iteration's result, not a sum over iterations.
  state.counters["converted"] = converted;
  ntv2_delete(g);
}

void Register() {
  for (int i = 0; i < static_cast<int>(sizeof kGrids / sizeof kGrids[0]); ++i) {
    const std::string n = kGrids[i];
    benchmark::RegisterBenchmark(("Load/" + n).c_str(), Load, i, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LoadHeadersOnly/" + n).c_str(), Load, i, 0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Forward1e6/" + n).c_str(), Shift, i, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Inverse1e6/" + n).c_str(), Shift, i, 0)
        ->Unit(benchmark::kMillisecond);
  }
}
// The comma expression runs Register during static initialisation, before main starts the
// benchmarks; the 0 merely gives the constant a value.
const int registered = (Register(), 0);

}  // namespace
