// Speed of the compressed storage form: encoding and decoding lines of 10 to 10^6 points, with
// and without z and m. Encoding spends the shape's arrays, so each encode iteration first copies
// the points back in (that copy is part of the measured time).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/krs_codec.h"

namespace {

struct Source {
  std::vector<TqSimpleIntPoint> points;
  std::vector<int64_t> z, m;
};

// A random walk with steps of up to +-5000 system units, as a digitised line would have.
Source MakeSource(int n) {
  Source s;
  s.points.resize(n);
  s.z.resize(n);
  s.m.resize(n);
  uint64_t seed = 88172645463325252ull;
  int64_t x = 1000000000, y = 2000000000, z = 500000;
  for (int i = 0; i < n; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    x += static_cast<int64_t>(seed % 10001) - 5000;
    y += static_cast<int64_t>((seed >> 20) % 10001) - 5000;
    z += static_cast<int64_t>((seed >> 40) % 201) - 100;
    s.points[i] = {x, y};
    s.z[i] = z;
    s.m[i] = i;
  }
  return s;
}

void Load(KRS_comp_feature *f, const Source &s, bool zm) {
  const size_t n = s.points.size();
  std::memcpy(f->shape.points, s.points.data(), n * sizeof(TqSimpleIntPoint));
  if (zm) {
    std::memcpy(f->shape.z, s.z.data(), n * sizeof(int64_t));
    std::memcpy(f->shape.m, s.m.data(), n * sizeof(int64_t));
  }
  f->shape.num_points = static_cast<int32_t>(n);
  f->shape.entity = TQ_ENTITY_LINE;
}

void BM_Encode(benchmark::State &state, bool zm) {
  const int n = static_cast<int>(state.range(0));
  const Source src = MakeSource(n);
  const int eflags = 0x80 | (zm ? KRS_EFLAG_Z | KRS_EFLAG_M : 0);
  KRS_comp_feature f{};
  TqsShapeSetActive(&f.shape);
  TqsShapeAllocate(&f.shape, n, zm ? 1 : 0, zm ? 1 : 0);
  KRS_comp_feature_alloc(&f, n, eflags, 0);
  int64_t bytes = 0;
  for (auto _ : state) {
    Load(&f, src, zm);
    if (KRS_feature_compress(&f, eflags) != 0) state.SkipWithError("encode failed");
    bytes += KRS_get_compressed_buffer_size(&f);
    benchmark::DoNotOptimize(f.buffer);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(bytes);
  state.counters["stored_bytes"] = KRS_get_compressed_buffer_size(&f);
  KRS_comp_feature_free(&f);
}

void BM_Decode(benchmark::State &state, bool zm) {
  const int n = static_cast<int>(state.range(0));
  const Source src = MakeSource(n);
  const int eflags = 0x80 | (zm ? KRS_EFLAG_Z | KRS_EFLAG_M : 0);
  KRS_comp_feature enc{};
  TqsShapeSetActive(&enc.shape);
  TqsShapeAllocate(&enc.shape, n, zm ? 1 : 0, zm ? 1 : 0);
  Load(&enc, src, zm);
  KRS_comp_feature_alloc(&enc, n, eflags, 0);
  KRS_feature_compress(&enc, eflags);
  const int size = KRS_get_compressed_buffer_size(&enc);

  KRS_comp_feature dec{};
  TqsShapeSetActive(&dec.shape);
  dec.buffer = enc.buffer;
  dec.buffer_length = size;
  if (zm) TqsShapeAllocate(&dec.shape, n, 1, 1);
  for (auto _ : state) {
    dec.shape.num_points = n;
    dec.shape.entity = TQ_ENTITY_LINE;
    if (KRS_feature_uncompress(1, &dec, nullptr) != 0) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(dec.shape.points);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  state.counters["stored_bytes"] = size;
  dec.buffer = nullptr;
  KRS_comp_feature_free(&dec);
  KRS_comp_feature_free(&enc);
}

BENCHMARK_CAPTURE(BM_Encode, xy, false)->RangeMultiplier(10)->Range(10, 1000000);
BENCHMARK_CAPTURE(BM_Encode, xyzm, true)->RangeMultiplier(10)->Range(10, 1000000);
BENCHMARK_CAPTURE(BM_Decode, xy, false)->RangeMultiplier(10)->Range(10, 1000000);
BENCHMARK_CAPTURE(BM_Decode, xyzm, true)->RangeMultiplier(10)->Range(10, 1000000);

}  // namespace
