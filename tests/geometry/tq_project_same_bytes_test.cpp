/* The in-line comparison of records by their bytes answers as memcmp(a, b, N) == 0: for spans of
 * the sizes the moves compare (a coordinate reference, the intermediate's key) and others around
 * sixteen-byte boundaries, equal, then with each single byte changed in turn (the first, the
 * last, those of the overlapping tail), and with random bytes differing in several places. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/tq_project_util.h"
#include "tests/splitmix_rng.h"

namespace tq_project_same_bytes_test {

namespace {

// Every one-byte change of an equal pair, and random pairs, compared both ways.
template <size_t N>
void CheckSpan() {
  SCOPED_TRACE(N);
  std::vector<unsigned char> a(N + 1), b(N + 1);
  test_rng::SplitMix rng{N};
  for (size_t i = 0; i < N; ++i) a[i] = static_cast<unsigned char>(rng.Bits());
  // The byte past the span differs: it must not be read as part of it.
  a[N] = 1;
  b = a;
  b[N] = 2;
  EXPECT_TRUE(tq_project::SameBytes<N>(a.data(), b.data()));
  for (size_t i = 0; i < N; ++i) {
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      b[i] ^= flip;
      const bool expected = std::memcmp(a.data(), b.data(), N) == 0;
      EXPECT_EQ(tq_project::SameBytes<N>(a.data(), b.data()), expected) << "byte " << i;
      EXPECT_EQ(tq_project::SameBytes<N>(b.data(), a.data()), expected) << "byte " << i;
      b[i] ^= flip;
    }
  }
  for (int round = 0; round < 200; ++round) {
    b = a;
    const int changes = static_cast<int>(rng.Bits() % 4);
    for (int c = 0; c < changes; ++c) {
      const size_t at = rng.Bits() % N;
      const auto value = static_cast<unsigned char>(rng.Bits());
      b[at] = value;
    }
    const bool expected = std::memcmp(a.data(), b.data(), N) == 0;
    EXPECT_EQ(tq_project::SameBytes<N>(a.data(), b.data()), expected) << "round " << round;
  }
}

TEST(TqProjectSameBytes, AnswersAsMemcmp) {
  CheckSpan<sizeof(TqCoordRef)>();
  CheckSpan<104>();
  CheckSpan<112>();
  CheckSpan<16>();
  CheckSpan<17>();
  CheckSpan<31>();
  CheckSpan<32>();
  CheckSpan<33>();
  CheckSpan<40>();
}

// Unaligned spans: the records compared need not start on a sixteen-byte boundary.
TEST(TqProjectSameBytes, UnalignedSpans) {
  std::vector<unsigned char> a(200), b(200);
  for (size_t i = 0; i < a.size(); ++i) a[i] = b[i] = static_cast<unsigned char>(i * 7 + 3);
  for (size_t offset = 1; offset < 16; ++offset) {
    SCOPED_TRACE(offset);
    EXPECT_TRUE(tq_project::SameBytes<104>(a.data() + offset, b.data() + offset));
    b[offset + 103] ^= 4;
    EXPECT_FALSE(tq_project::SameBytes<104>(a.data() + offset, b.data() + offset));
    b[offset + 103] ^= 4;
  }
}

}  // namespace

}  // namespace tq_project_same_bytes_test
