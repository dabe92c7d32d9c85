/* The box of a run of points up to the next separator, on the four-lane road and the scalar one,
 * against the box taken point by point: generated runs of every length from none, separators at
 * the start, inside and at the end, points at the extremes of int64 and next to the separator's
 * coordinates. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "shape/relate/tqs_runbox.h"
#include "tests/splitmix_rng.h"

namespace tqs_runbox_test {

namespace {

constexpr TqSimpleIntPoint kSep{-1, 0};

int32_t Reference(const std::vector<TqSimpleIntPoint> &p, int32_t from, TqIntEnvelope *box) {
  TqIntEnvelope b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  int32_t e = from;
  const int32_t n = static_cast<int32_t>(p.size());
  for (; e < n && !(p[e].x == -1 && p[e].y == 0); ++e) {
    b.minx = std::min(b.minx, p[e].x);
    b.miny = std::min(b.miny, p[e].y);
    b.maxx = std::max(b.maxx, p[e].x);
    b.maxy = std::max(b.maxy, p[e].y);
  }
  *box = b;
  return e;
}

TEST(RunBox, BothRoadsAsPointByPoint) {
  const int64_t values[] = {INT64_MIN, INT64_MIN + 1, -2, -1, 0, 1, 5, INT64_MAX - 1, INT64_MAX};
  test_rng::SplitMix rng{0x80b0c5ull};
  int separated = 0;
  for (int round = 0; round < 4000; ++round) {
    const int n = static_cast<int>(rng.Bits() % 24);
    std::vector<TqSimpleIntPoint> p;
    for (int i = 0; i < n; ++i) {
      const uint64_t kind = rng.Bits() % 16;
      TqSimpleIntPoint q;
      if (kind == 0) {
        q = kSep;
      } else if (kind == 1) {
        // Half a separator: one coordinate as a separator's, the other not.
        q = rng.Bits() % 2 ? TqSimpleIntPoint{-1, 1} : TqSimpleIntPoint{0, 0};
      } else if (kind < 5) {
        const int64_t x = values[rng.Bits() % 9];
        const int64_t y = values[rng.Bits() % 9];
        q = {x, y};
      } else {
        const int64_t x = static_cast<int64_t>(rng.Bits() % 2000000) - 1000000;
        const int64_t y = static_cast<int64_t>(rng.Bits() % 2000000) - 1000000;
        q = {x, y};
      }
      p.push_back(q);
    }
    const int32_t from = n > 0 ? static_cast<int32_t>(rng.Bits() % static_cast<uint64_t>(n + 1)) : 0;
    TqIntEnvelope want;
    const int32_t end = Reference(p, from, &want);
    if (end < n) ++separated;
    for (int lanes : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "round " << round << " lanes " << lanes);
      TqsRunBoxAllowLanes(lanes);
      TqIntEnvelope got{1, 2, 3, 4};
      EXPECT_EQ(TqsRunBox(p.data(), from, n, &got), end);
      EXPECT_EQ(got.minx, want.minx);
      EXPECT_EQ(got.miny, want.miny);
      EXPECT_EQ(got.maxx, want.maxx);
      EXPECT_EQ(got.maxy, want.maxy);
    }
  }
  TqsRunBoxAllowLanes(1);
  EXPECT_GT(separated, 1000);
}

}  // namespace

}  // namespace tqs_runbox_test
