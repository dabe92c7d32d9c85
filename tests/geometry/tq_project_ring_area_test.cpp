/* The in-line area of a plain ring (PlainRingArea) against the shape engine's TqsShellArea, bit
 * for bit: rings of 2 to 40 points, turning either way, star-shaped and degenerate, from a few
 * steps wide to spans near the grid's top, where the products round. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/tq_project_util.h"
#include "shape/relate/tqs_geom.h"
#include "tests/splitmix_rng.h"

namespace tq_project_ring_area_test {

namespace {

TEST(ProjectPlainRingArea, SameBitsAsTheShellArea) {
  test_rng::SplitMix rng{31337};
  int positive = 0, negative = 0;
  for (int k = 0; k < 20000; ++k) {
    const int n = 2 + static_cast<int>(rng.Bits() % 39);
    // Spans from a few steps to 2^62, about a centre that keeps every point on the grid.
    const double span = std::pow(2.0, rng.In(1, 62));
    const double centre = std::ldexp(1.0, 62);
    std::vector<TqSimpleIntPoint> ring;
    for (int i = 0; i + 1 < n; ++i) {
      const double a = 2 * M_PI * i / (n - 1) * (k % 2 == 0 ? 1 : -1);
      const double r = k % 3 == 0 ? span * rng.In(0.1, 0.5) : span * 0.5;
      const double x = k % 7 == 0 ? std::floor(rng.In(0, 3)) : r * std::cos(a);
      const double y = r * std::sin(a);
      ring.push_back({static_cast<int64_t>(centre + x), static_cast<int64_t>(centre + y)});
    }
    ring.push_back(ring.front());
    const double want = TqsShellArea(ring.data(), ring.data() + n - 1);
    const double got = tq_project::PlainRingArea(ring.data(), n);
    ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << k << " " << want << " " << got;
    positive += want > 0;
    negative += want < 0;
  }
  EXPECT_GT(positive, 5000);
  EXPECT_GT(negative, 5000);
}

}  // namespace

}  // namespace tq_project_ring_area_test
