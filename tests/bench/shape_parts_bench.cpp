// Speed of whole-shape work on multipolygons of 10^4 to 10^6 small squares: reading them from
// WKT, WKB and shape binary, writing them back, copying out their points with part and ring
// starts, asking for each part by its number, and listing every part as a shape of its own.
// Every step should grow linearly with the number of parts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shape/model/tq_shapebin.h"
#include "shape/model/tq_wkb.h"
#include "shape/model/tq_wkt.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_partops.h"

namespace {

// The WKT of n unit squares two units apart in one row. (In a grid of rows the verifier's sweep
// over x meets every row's square at each x, which measures that sweep, not the parts.)
std::string SquaresText(int n) {
  std::string text = "MULTIPOLYGON (";
  for (int k = 0; k < n; ++k) {
    const int x = 2 * k, y = 0;
    const std::string x0 = std::to_string(x), x1 = std::to_string(x + 1);
    const std::string y0 = std::to_string(y), y1 = std::to_string(y + 1);
    if (k > 0) text += ", ";
    text += "((" + x0 + " " + y0 + ", " + x1 + " " + y0 + ", " + x1 + " " + y1 + ", " + x0 + " " +
            y1 + ", " + x0 + " " + y0 + "))";
  }
  return text + ")";
}

struct Fixture {
  TqCoordRef *cr = nullptr;
  TqShape *shape = nullptr;
  std::string text;
  std::vector<uint8_t> wkb, bin;

  explicit Fixture(int n) {
    TqCoordRefCreate(&cr);
    TqCoordRefSetXY(cr, -10, -10, 1000);
    TqShapeCreate(cr, &shape);
    text = SquaresText(n);
    int type = 0;
    if (TqShapeFromText(0, text.c_str(), &type, shape) != 0) return;
    int32_t size = 0, length = 0;
    TqShapeGetWkbSize(shape, &size);
    wkb.resize(static_cast<size_t>(size));
    TqShapeToWkb(shape, size, &length, wkb.data());
    TqShapeGetBinarySize(shape, &size);
    bin.resize(static_cast<size_t>(size));
    TqShapeToBinary(shape, size, &length, bin.data());
    bin.resize(static_cast<size_t>(length));
  }
  ~Fixture() {
    TqShapeFree(shape);
    TqCoordRefFree(cr);
  }
  TqShape *Fresh() const {
    TqShape *s = nullptr;
    TqShapeCreate(cr, &s);
    return s;
  }
};

void BM_ReadWkt(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TqShape *s = f.Fresh();
    int type = 0;
    benchmark::DoNotOptimize(TqShapeFromText(0, f.text.c_str(), &type, s));
    TqShapeFree(s);
  }
}

void BM_ReadWkb(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TqShape *s = f.Fresh();
    int32_t type = 0;
    benchmark::DoNotOptimize(
        TqShapeFromWkbBounded(f.wkb.data(), static_cast<uint32_t>(f.wkb.size()), &type, s));
    TqShapeFree(s);
  }
}

void BM_ReadShapeBinary(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TqShape *s = f.Fresh();
    int32_t type = 0;
    benchmark::DoNotOptimize(
        TqShapeFromBinaryBounded(f.bin.data(), static_cast<uint32_t>(f.bin.size()), &type, s));
    TqShapeFree(s);
  }
}

void BM_WriteWkt(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  int size = 0;
  TqShapeGetTextSize(f.shape, &size);
  std::vector<char> out(static_cast<size_t>(size));
  for (auto _ : state)
    benchmark::DoNotOptimize(TqShapeToTextEx(f.shape, 0, size, 0, out.data()));
}

void BM_WriteWkb(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out(f.wkb.size());
  for (auto _ : state) {
    int32_t length = 0;
    benchmark::DoNotOptimize(
        TqShapeToWkb(f.shape, static_cast<int32_t>(out.size()), &length, out.data()));
  }
}

void BM_WriteShapeBinary(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  int32_t size = 0;
  TqShapeGetBinarySize(f.shape, &size);
  std::vector<uint8_t> out(static_cast<size_t>(size));
  for (auto _ : state) {
    int32_t length = 0;
    benchmark::DoNotOptimize(TqShapeToBinary(f.shape, size, &length, out.data()));
  }
}

void BM_AllPoints(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  int32_t parts = 0, rings = 0, n = 0;
  TqShapeGetNumParts(f.shape, &parts, &rings);
  TqShapeGetNumPoints(f.shape, 0, 0, &n);
  std::vector<int32_t> part_starts(static_cast<size_t>(parts)), ring_starts(static_cast<size_t>(rings));
  std::vector<TqSimplePoint> xy(static_cast<size_t>(n));
  for (auto _ : state) {
    benchmark::DoNotOptimize(TqShapeGetNumParts(f.shape, &parts, &rings));
    benchmark::DoNotOptimize(TqShapeGetAllPoints(f.shape, 0, part_starts.data(),
                                                 ring_starts.data(), xy.data(), nullptr, nullptr));
  }
}

// Each part by its number: its point count and its extent.
void BM_AccessEachPart(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  int32_t parts = 0;
  TqShapeGetNumParts(f.shape, &parts, nullptr);
  for (auto _ : state) {
    int64_t total = 0;
    for (int k = 1; k <= parts; ++k) {
      int32_t n = 0;
      TqShapeGetNumPoints(f.shape, k, 0, &n);
      TqEnvelope e;
      TqShapeGetExtent(f.shape, k, &e);
      total += n;
    }
    benchmark::DoNotOptimize(total);
  }
}

// Every part as a shape of its own, as the collection function lists them.
void BM_ListParts(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  int32_t parts = 0;
  TqShapeGetNumParts(f.shape, &parts, nullptr);
  TqShape *part = f.Fresh();
  for (auto _ : state)
    for (int k = 1; k <= parts; ++k)
      benchmark::DoNotOptimize(TqShapeGenerateFromPart(f.shape, k, part));
  TqShapeFree(part);
}

#define STGEOM_PARTS_BENCH(name) \
  BENCHMARK(name)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)

STGEOM_PARTS_BENCH(BM_ReadWkt);
STGEOM_PARTS_BENCH(BM_ReadWkb);
STGEOM_PARTS_BENCH(BM_ReadShapeBinary);
STGEOM_PARTS_BENCH(BM_WriteWkt);
STGEOM_PARTS_BENCH(BM_WriteWkb);
STGEOM_PARTS_BENCH(BM_WriteShapeBinary);
STGEOM_PARTS_BENCH(BM_AllPoints);
STGEOM_PARTS_BENCH(BM_AccessEachPart);
STGEOM_PARTS_BENCH(BM_ListParts);

}  // namespace
