/* The area of a ring measured with its envelope at hand (products of 64 bits on narrow rings)
 * against the area measured without it: the same double on rings of every span, up to the
 * widest the narrow road takes and past it, and on rings far from the origin. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/tq_arrange.h"
#include "tests/shape/relate/tqs_guard_support.h"

namespace tq_arrange_ring_area_test {

namespace {

using tq_arrange::Pt;
using Rng = tqs_test::GuardRng;

TEST(RingAreaWithEnvelope, SameAreaOnRingsOfEverySpan) {
  Rng rng{977};
  const int64_t spans[] = {3,
                           1000,
                           int64_t{1} << 30,
                           (int64_t{1} << 31) - 1,
                           int64_t{1} << 31,
                           int64_t{1} << 40,
                           int64_t{1} << 60};
  const int64_t origins[] = {0, int64_t{1} << 40, (int64_t{1} << 62) - (int64_t{1} << 61)};
  int rings = 0;
  for (const int64_t span : spans) {
    for (const int64_t origin : origins) {
      for (int trial = 0; trial < 40; ++trial) {
        const int n = 3 + static_cast<int>(rng.Next() * 60);
        std::vector<Pt> ring;
        for (int k = 0; k < n; ++k) {
          // Points anywhere in the square, the first and last at its corners so that the
          // envelope spans it exactly.
          const double u = rng.Next(), v = rng.Next();
          int64_t x = origin + static_cast<int64_t>(u * static_cast<double>(span));
          int64_t y = origin + static_cast<int64_t>(v * static_cast<double>(span));
          if (k == 0) x = y = origin;
          if (k == n - 1) x = y = origin + span;
          ring.push_back({x, y});
        }
        ring.push_back(ring.front());
        const std::vector<TqIntEnvelope> env = tq_arrange::RingEnvelopes({ring});
        const double plain = tq_arrange::RingArea(ring),
                     narrow = tq_arrange::RingArea(ring, env[0]);
        EXPECT_EQ(std::memcmp(&plain, &narrow, sizeof plain), 0)
            << "span " << span << " origin " << origin << ": " << plain << " " << narrow;
        ++rings;
      }
    }
  }
  EXPECT_EQ(rings, 7 * 3 * 40);
}

}  // namespace

}  // namespace tq_arrange_ring_area_test
