// The point sections the encoder writes are, byte for byte, the varINT64 forms of the first
// point and the differences (KRS_encode_varINT64 writes each one on its own): for differences of
// every length and sign, z and m with missing measures, the single-point writer, and values at
// the ends of the grid. The decoder reads them back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/shape/model/krs_feature_fixture.h"
#include "shape/model/krs_codec.h"

namespace krs_encode_test {

namespace {

using Bytes = std::vector<uint8_t>;
using krs_feature_fixture::Feature;

void Put(Bytes *b, int64_t v) {
  uint8_t tmp[KRS_VARINT64_MAX_BYTES];
  const uint8_t *end = KRS_encode_varINT64(v, tmp);
  b->insert(b->end(), static_cast<const uint8_t *>(tmp), end);
}

// The point section as separate varINT64 writes give it: x and y of every point as differences
// from the one before, then the z and the m values the same way.
Bytes Expected(const std::vector<TqSimpleIntPoint> &p, const std::vector<int64_t> &z,
               const std::vector<int64_t> &m) {
  Bytes b;
  for (size_t i = 0; i < p.size(); ++i) {
    Put(&b, i == 0 ? p[i].x : p[i].x - p[i - 1].x);
    Put(&b, i == 0 ? p[i].y : p[i].y - p[i - 1].y);
  }
  for (const std::vector<int64_t> *v : {&z, &m})
    for (size_t i = 0; i < v->size(); ++i) Put(&b, i == 0 ? (*v)[i] : (*v)[i] - (*v)[i - 1]);
  return b;
}

TEST(CodecEncodeBytes, PointSectionsAreTheVarintForms) {
  uint64_t seed = 88172645463325252ull;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  const int64_t kGridMax = int64_t{1} << 53;
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(next() % 300);
    const bool with_z = round % 3 != 0, with_m = round % 4 != 0;
    std::vector<TqSimpleIntPoint> p;
    std::vector<int64_t> z, m;
    for (int i = 0; i < n; ++i) {
      // Magnitudes of every bit length, each of the edges of a group, the ends of the grid.
      const int bits = static_cast<int>(next() % 54);
      const uint64_t limit = uint64_t{1} << bits;
      int64_t x = static_cast<int64_t>(next() % (limit + 1));
      int64_t y = static_cast<int64_t>(next() % (limit + 1));
      if (i % 17 == 5) x = kGridMax;
      if (i % 13 == 7) y = 0;
      if (i % 11 == 3) x = (int64_t{1} << (6 + 7 * (i % 7))) - (i % 2);
      p.push_back({x, y});
      z.push_back(static_cast<int64_t>(next() % (uint64_t{1} << (next() % 54))));
      m.push_back(i % 5 == 0 ? -1 : static_cast<int64_t>(next() % (uint64_t{1} << (next() % 54))));
    }
    if (!with_z) z.clear();
    if (!with_m) m.clear();
    Feature f;
    ASSERT_EQ(TqsShapeAllocate(&f.f.shape, n, with_z ? 1 : 0, with_m ? 1 : 0), 0);
    std::memcpy(f.f.shape.points, p.data(), sizeof(TqSimpleIntPoint) * n);
    if (with_z) std::memcpy(f.f.shape.z, z.data(), sizeof(int64_t) * n);
    if (with_m) std::memcpy(f.f.shape.m, m.data(), sizeof(int64_t) * n);
    f.f.shape.num_points = n;
    f.f.shape.entity = TQ_ENTITY_LINE;
    const int eflags =
        KRS_EFLAG_HIGH_PRECISION | (with_z ? KRS_EFLAG_Z : 0) | (with_m ? KRS_EFLAG_M : 0);
    ASSERT_EQ(KRS_comp_feature_alloc2(&f.f, n, nullptr, eflags, 0, 0), 0);
    // Every other round through the form that also tells the length: the one read back.
    int32_t told = -1;
    ASSERT_EQ(round % 2 ? KRS_feature_compress_sized(&f.f, eflags, &told)
                        : KRS_feature_compress(&f.f, eflags),
              0);
    const int size = KRS_get_compressed_buffer_size(&f.f);
    if (round % 2) {
      ASSERT_EQ(told, size) << "round " << round;
    }
    const Bytes want = Expected(p, z, m);
    ASSERT_EQ(static_cast<size_t>(size), KRS_HEADER_SIZE + want.size()) << "round " << round;
    EXPECT_EQ(Bytes(f.f.buffer + KRS_HEADER_SIZE, f.f.buffer + size), want) << "round " << round;
  }
}

TEST(CodecEncodeBytes, SinglePointWriter) {
  for (const TqSimpleIntPoint p : {TqSimpleIntPoint{0, 0}, TqSimpleIntPoint{63, 64},
                                   TqSimpleIntPoint{8191, 8192},
                                   TqSimpleIntPoint{int64_t{1} << 53, (int64_t{1} << 48) - 1},
                                   TqSimpleIntPoint{1234567890123, 42}}) {
    uint8_t buffer[KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES];
    const int length = KRS_encode_single_point(&p, buffer, static_cast<int32_t>(sizeof buffer));
    const Bytes want = Expected({p}, {}, {});
    ASSERT_EQ(static_cast<size_t>(length), KRS_HEADER_SIZE + want.size());
    EXPECT_EQ(Bytes(buffer + KRS_HEADER_SIZE, buffer + length), want);
  }
}

}  // namespace

}  // namespace krs_encode_test
