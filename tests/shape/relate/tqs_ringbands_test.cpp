// The bands over ring edges: every edge whose y range holds a height is listed at that height,
// in ascending order; too few edges or bad ring starts give no bands.
#include "shape/relate/tqs_ringbands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tqs_ringbands_test {

namespace {

struct Bands {
  std::vector<double> memory;
  const TqsRingBands *bands = nullptr;
  Bands(const std::vector<double> &xy, const std::vector<int32_t> &rings) {
    const int32_t n = static_cast<int32_t>(xy.size() / 2), r = static_cast<int32_t>(rings.size()) - 1;
    const size_t size = TqsRingBandsSize(xy.data(), n, rings.data(), r);
    if (size == 0) return;
    memory.resize(size / sizeof(double) + 1);
    bands = TqsRingBandsBuild(memory.data(), size, xy.data(), n, rings.data(), r);
    EXPECT_EQ(TqsRingBandsBuild(memory.data(), size + 8, xy.data(), n, rings.data(), r), nullptr);
  }
};

// Rings of zigzags (short edges) and one of tall teeth (edges spanning most of the height).
void Rings(std::vector<double> *xy, std::vector<int32_t> *rings) {
  uint64_t seed = 99;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  for (int r = 0; r < 3; ++r) {
    rings->push_back(static_cast<int32_t>(xy->size() / 2));
    const int n = 50 + 400 * r;
    for (int k = 0; k < n; ++k) xy->insert(xy->end(), {next() * 1000, next() * 1000});
    xy->insert(xy->end(), {(*xy)[2 * rings->back()], (*xy)[2 * rings->back() + 1]});
  }
  rings->push_back(static_cast<int32_t>(xy->size() / 2));
  for (int k = 0; k < 300; ++k) xy->insert(xy->end(), {2.0 * k, k % 2 ? 1000.0 : 0.0});
  rings->push_back(static_cast<int32_t>(xy->size() / 2));
}

// The rings of Rings with their bands.
struct BandedRings {
  std::vector<double> xy;
  std::vector<int32_t> rings;
  std::unique_ptr<Bands> b;
  BandedRings() {
    Rings(&xy, &rings);
    b = std::make_unique<Bands>(xy, rings);
  }
};

// Every edge whose y range meets lo .. hi is among the `count` edges listed.
void ExpectEveryEdgeListed(const BandedRings &r, const TqsBandEdge *edges, int32_t count, double lo,
                           double hi) {
  std::vector<bool> listed(r.xy.size() / 2, false);
  for (int32_t e = 0; e < count; ++e) listed[edges[e].point] = true;
  for (size_t k = 0; k + 1 < r.rings.size(); ++k) {
    for (int32_t i = r.rings[k]; i + 1 < r.rings[k + 1]; ++i) {
      const double y1 = r.xy[2 * i + 1], y2 = r.xy[2 * i + 3];
      if (std::fmin(y1, y2) <= hi && lo <= std::fmax(y1, y2)) {
        ASSERT_TRUE(listed[i]) << "edge " << i;
      }
    }
  }
}

TEST(RingBands, ListEveryEdgeAtItsHeights) {
  BandedRings r;
  const std::vector<double> &xy = r.xy;
  const std::vector<int32_t> &rings = r.rings;
  const Bands &b = *r.b;
  ASSERT_NE(b.bands, nullptr);
  std::vector<double> heights = {0, 1000, -1e-8, 1000 + 1e-8};
  for (int i = 0; i <= 4000; ++i) heights.push_back(-10 + i * 1020.0 / 4000);
  for (size_t i = 1; i < xy.size(); i += 2) heights.push_back(xy[i]);
  for (double y : heights) {
    SCOPED_TRACE(y);
    int32_t count = 0;
    const TqsBandEdge *edges = TqsRingBandsAt(b.bands, y, &count);
    for (int32_t e = 0; e < count; ++e) {
      if (e > 0) {
        ASSERT_LT(edges[e - 1].point, edges[e].point);
      }
      ASSERT_GE(edges[e].point, rings[edges[e].ring]);
      ASSERT_LT(edges[e].point + 1, rings[edges[e].ring + 1]);
    }
    ExpectEveryEdgeListed(r, edges, count, y, y);
  }
  // Far from every edge nothing is listed.
  for (double y : {-1.0, 1001.0, std::nan(""), HUGE_VAL}) {
    int32_t count = -1;
    TqsRingBandsAt(b.bands, y, &count);
    EXPECT_EQ(count, 0);
  }
}

// Between two heights: every edge whose y range meets them is listed (edges spanning several
// bands more than once), and heights beside the rings list nothing.
TEST(RingBands, ListEveryEdgeBetweenTwoHeights) {
  BandedRings r;
  const std::vector<double> &xy = r.xy;
  const Bands &b = *r.b;
  ASSERT_NE(b.bands, nullptr);
  std::vector<std::pair<double, double>> ranges = {
      {0, 0}, {-5, 2}, {999, 1200}, {-1e9, 1e9}, {500, 500 + 1e-9}};
  for (int i = 0; i < 400; ++i) {
    const double lo = -20 + i * 2.6, span = (i % 7) * (i % 5) * 3.1;
    ranges.emplace_back(lo, lo + span);
  }
  for (size_t i = 1; i + 2 < xy.size(); i += 2) ranges.emplace_back(xy[i], xy[i] + 0.5);
  for (const auto &[lo, hi] : ranges) {
    SCOPED_TRACE(::testing::Message() << lo << " " << hi);
    int32_t count = 0;
    const TqsBandEdge *edges = TqsRingBandsBetween(b.bands, lo, hi, &count);
    ExpectEveryEdgeListed(r, edges, count, lo, hi);
  }
  for (const auto &[lo, hi] : std::vector<std::pair<double, double>>{
           {-10, -1}, {1001, 2000}, {5, 4}, {std::nan(""), 3}, {3, std::nan("")}}) {
    int32_t count = -1;
    TqsRingBandsBetween(b.bands, lo, hi, &count);
    EXPECT_EQ(count, 0) << lo << " " << hi;
  }
}

TEST(RingBands, SmallOrBadRingsHaveNone) {
  const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  EXPECT_EQ(Bands(square, {0, 5}).bands, nullptr);  // four edges
  std::vector<double> xy;
  std::vector<int32_t> rings;
  Rings(&xy, &rings);
  const int32_t n = static_cast<int32_t>(xy.size() / 2), r = static_cast<int32_t>(rings.size()) - 1;
  EXPECT_GT(TqsRingBandsSize(xy.data(), n, rings.data(), r), 0u);
  EXPECT_EQ(TqsRingBandsSize(xy.data(), n - 1, rings.data(), r), 0u);  // rings past the points
  std::swap(rings[1], rings[2]);
  EXPECT_EQ(TqsRingBandsSize(xy.data(), n, rings.data(), r), 0u);  // starts out of order
  std::swap(rings[1], rings[2]);
  xy[7] = NAN;
  EXPECT_EQ(TqsRingBandsSize(xy.data(), n, rings.data(), r), 0u);
}

}  // namespace

}  // namespace tqs_ringbands_test
