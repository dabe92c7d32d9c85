// Speed of the compressed storage form: encoding and decoding lines of 10 to 10^6 points, with
// and without z and m. Encoding spends the shape's arrays, so each encode iteration first copies
// the points back in (that copy is part of the measured time). Then the WKB of tables of short
// stored lines written straight from their bytes, beside the copy of the same WKB from doubles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/krs_codec.h"
#include "shape/model/tq_stored.h"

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

// Lines on the grid of longitude and latitude (origin -400, 10^9 units a degree) like roads:
// points about a kilometre apart zigzagging eastwards at latitudes 0 to 80, each coordinate to
// six decimals; total / n lines of n points. Each line as the table's value holds it (our
// 100-byte head, numpts at 8, entity at 12, the block length word at 96, then the compressed
// bytes) and as a value of doubles holds it (an 8-byte head, a 16-byte box, the type and point
// count, then the doubles), laid out as heap pages hold rows: 8 KB pages filled from the end
// downwards, each row a 24-byte tuple head, an int4 and the value at the next 8 bytes, visited
// in the order a scan returns them.
struct PagedLines {
  int points = 0;
  std::vector<uint8_t> ours, doubles;
  std::vector<uint32_t> ours_at, doubles_at;
  TqCoordRef *ref = nullptr;
  // Where a value of doubles keeps its type, its point count and its first point.
  static constexpr size_t kDoublesType = 24, kDoublesCount = 28, kDoublesPoints = 32;

  PagedLines(int n, int total) : points(n) {
    TqCoordRefCreate(&ref);
    TqCoordRefSetXY(ref, -400, -400, 1e9);
    KRS_comp_feature f{};
    TqsShapeSetActive(&f.shape);
    TqsShapeAllocate(&f.shape, n, 0, 0);
    KRS_comp_feature_alloc(&f, n, KRS_EFLAG_HIGH_PRECISION, 0);
    uint64_t seed = 88172645463325252ull;
    const auto unit = [&seed] {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    std::vector<uint8_t> value, theirs;
    for (int i = 0; i < total / n; ++i) {
      const double x0 = 6.05 + unit() * 5.7, y0 = unit() * 80;
      theirs.assign(kDoublesPoints + 16 * static_cast<size_t>(n), 0);
      for (int k = 0; k < n; ++k) {
        const double xy[2] = {std::round((x0 + 0.01 * k) * 1e6) / 1e6,
                              std::round((y0 + 0.005 * (k % 3)) * 1e6) / 1e6};
        f.shape.points[k] = {std::llround((xy[0] + 400) * 1e9), std::llround((xy[1] + 400) * 1e9)};
        std::memcpy(&theirs[kDoublesPoints + 16 * static_cast<size_t>(k)], xy, sizeof xy);
      }
      f.shape.num_points = n;
      f.shape.entity = TQ_ENTITY_LINE;
      if (KRS_feature_compress(&f, KRS_EFLAG_HIGH_PRECISION) != 0) std::abort();
      const int size = KRS_get_compressed_buffer_size(&f);
      value.assign(TQ_STORED_HEADER_SIZE + static_cast<size_t>(size), 0);
      Put32(&value[0], static_cast<uint32_t>(value.size() << 2));
      Put32(&value[TQ_STORED_NUMPTS_OFFSET], static_cast<uint32_t>(n));
      Put32(&value[TQ_STORED_ENTITY_OFFSET], TQ_ENTITY_LINE);
      Put32(&value[TQ_STORED_BLOCK_OFFSET], static_cast<uint32_t>((size + 4) * 4));
      std::memcpy(&value[TQ_STORED_HEADER_SIZE], f.buffer, static_cast<size_t>(size));
      Add(&ours, &ours_at, value);
      Put32(&theirs[0], static_cast<uint32_t>(theirs.size() << 2));
      Put32(&theirs[kDoublesType], 2);
      Put32(&theirs[kDoublesCount], static_cast<uint32_t>(n));
      Add(&doubles, &doubles_at, theirs);
    }
    KRS_comp_feature_free(&f);
  }
  ~PagedLines() { TqCoordRefFree(ref); }

  static void Put32(uint8_t *at, uint32_t v) { std::memcpy(at, &v, sizeof v); }
  static uint32_t Get32(const uint8_t *at) {
    uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  // The value as the next row of the pages, below the rows before it on the last page, or on a
  // new page (room kept for the page head and line pointers).
  static void Add(std::vector<uint8_t> *pages, std::vector<uint32_t> *at,
                  const std::vector<uint8_t> &value) {
    constexpr size_t kPage = 8192, kPageHead = 24 + 4 * 48;
    const size_t row = (24 + 8 + value.size() + 7) & ~size_t{7};
    const size_t top = at->empty() ? 0 : (at->back() - 32) % kPage;
    size_t place;
    if (at->empty() || top < kPageHead + row) {
      pages->resize(pages->size() + kPage);
      place = pages->size() - row;
    } else {
      place = at->back() - 32 - row;
    }
    std::memcpy(&(*pages)[place + 32], value.data(), value.size());
    at->push_back(static_cast<uint32_t>(place + 32));
  }
};

// The WKB written straight from the stored bytes, as ST_AsBinary writes each row of a table of
// lines (the head read, then the one-pass writer).
void BM_PagedStoredWkb(benchmark::State &state) {
  const PagedLines lines(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  KrsStoredShape stored;
  const int64_t room = KrsStoredShape::PlainWkbRoom(lines.points);
  std::vector<uint8_t> out(static_cast<size_t>(room));
  for (auto _ : state) {
    for (const uint32_t at : lines.ours_at) {
      const uint8_t *v = &lines.ours[at];
      const int32_t length = TqStoredCompressedLength(
          v + TQ_STORED_BLOCK_OFFSET,
          static_cast<int32_t>(PagedLines::Get32(v) >> 2) - TQ_STORED_BLOCK_OFFSET);
      const int64_t size =
          stored.PlainWkb(v + TQ_STORED_HEADER_SIZE, length,
                          static_cast<int32_t>(PagedLines::Get32(v + TQ_STORED_NUMPTS_OFFSET)),
                          static_cast<int16_t>(PagedLines::Get32(v + TQ_STORED_ENTITY_OFFSET)),
                          lines.ref, out.data(), room);
      if (size < 0) state.SkipWithError("the stored road turned a line down");
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.ours_at.size()));
}

// The same WKB copied from values of doubles: the least a form storing doubles does.
void BM_PagedDoublesWkb(benchmark::State &state) {
  const PagedLines lines(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<uint8_t> out(static_cast<size_t>(KrsStoredShape::PlainWkbRoom(lines.points)));
  for (auto _ : state) {
    for (const uint32_t at : lines.doubles_at) {
      const uint8_t *v = &lines.doubles[at];
      const uint32_t n = PagedLines::Get32(v + PagedLines::kDoublesCount);
      out[0] = 1;
      std::memcpy(&out[1], v + PagedLines::kDoublesType, 8);
      std::memcpy(&out[9], v + PagedLines::kDoublesPoints, 16 * size_t{n});
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.doubles_at.size()));
}

// 760,000 points in all (beyond the processor's second-level cache), and 7,600 (within it).
BENCHMARK(BM_PagedStoredWkb)->ArgsProduct({{4, 10, 19, 40, 100}, {760000, 7600}});
BENCHMARK(BM_PagedDoublesWkb)->ArgsProduct({{4, 10, 19, 40, 100}, {760000, 7600}});

BENCHMARK_CAPTURE(BM_Encode, xy, false)->RangeMultiplier(10)->Range(10, 1000000);
BENCHMARK_CAPTURE(BM_Encode, xyzm, true)->RangeMultiplier(10)->Range(10, 1000000);
BENCHMARK_CAPTURE(BM_Decode, xy, false)->RangeMultiplier(10)->Range(10, 1000000);
BENCHMARK_CAPTURE(BM_Decode, xyzm, true)->RangeMultiplier(10)->Range(10, 1000000);

}  // namespace
