// Guard of a ring's area taken with its envelope (RingAreaAndEnvelope): for generated rings, open
// and closed, of every size, from sides of a few units to 2^44 and placed anywhere from the
// origin to near the ends of the coordinate range, the area (by its bits) and the envelope must be
// what the loop as first written gives, and the area RingArea's for closed rings; taken with the
// area in doubles, the same, and that area TqsShellArea's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/tq_arrange.h"
#include "shape/relate/tqs_geom.h"

namespace tq_arrange_ring_area_guard_test {

namespace {

using tq_arrange::Pt;

// The loop as first written: the terms of the fan about the first point summed modulo 2^64 while
// the envelope is taken, the exact sum when the envelope bounds it below 2^63, else RingArea.
double FirstRingAreaAndEnvelope(const std::vector<Pt> &ring, TqIntEnvelope &env) {
  const size_t n = ring.size();
  TqIntEnvelope e{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  auto take = [&e](const Pt &q) {
    e.minx = std::min(e.minx, q.x);
    e.miny = std::min(e.miny, q.y);
    e.maxx = std::max(e.maxx, q.x);
    e.maxy = std::max(e.maxy, q.y);
  };
  if (n < 4) {
    for (const Pt &q : ring) take(q);
    env = e;
    return 0.0;
  }
  const Pt *const p = ring.data();
  const uint64_t ox = static_cast<uint64_t>(p[0].x), oy = static_cast<uint64_t>(p[0].y);
  take(p[0]);
  take(p[1]);
  uint64_t ax = static_cast<uint64_t>(p[1].x) - ox, ay = static_cast<uint64_t>(p[1].y) - oy;
  uint64_t sum = 0;
  for (size_t k = 2; k < n; ++k) {
    const Pt &q = p[k];
    take(q);
    const uint64_t bx = static_cast<uint64_t>(q.x) - ox, by = static_cast<uint64_t>(q.y) - oy;
    sum += ax * by - ay * bx;
    ax = bx;
    ay = by;
  }
  env = e;
  constexpr uint64_t kNarrow = uint64_t{1} << 31;
  const uint64_t sx = static_cast<uint64_t>(e.maxx) - static_cast<uint64_t>(e.minx);
  const uint64_t sy = static_cast<uint64_t>(e.maxy) - static_cast<uint64_t>(e.miny);
  using U128 = unsigned __int128;
  if (sx < kNarrow && sy < kNarrow && static_cast<U128>(2 * sx * sy) * (n - 2) < (U128{1} << 63))
    return static_cast<double>(static_cast<int64_t>(sum)) / 2.0;
  return tq_arrange::RingArea(ring);
}

double Unit(std::mt19937_64 &rng) {
  return static_cast<double>(rng() >> 11) * 0x1p-53;
}

enum class Kind { kStar, kScatter, kStairs };

struct Case {
  const char *name;
  Kind kind;
  int rings;
  int min_points, max_points;  // before the closing point
  int side_bits;               // the ring spans about 2^side_bits
  double origin;               // where its centre lies (each axis, of either sign)
  bool closed;
};

// A ring of m points: a star about its centre (a simple ring), points scattered anywhere in its
// box (a ring crossing itself), or a staircase of axis-parallel steps; closed or left open.
std::vector<Pt> MakeRing(std::mt19937_64 &rng, const Case &c, int m) {
  const double side = std::ldexp(1.0, c.side_bits);
  const double sx = Unit(rng) < 0.5 ? -1.0 : 1.0;
  const double sy = Unit(rng) < 0.5 ? -1.0 : 1.0;
  const double cx = sx * c.origin, cy = sy * c.origin;
  std::vector<Pt> ring;
  for (int k = 0; k < m; ++k) {
    double x = cx, y = cy;
    if (c.kind == Kind::kStar) {
      const double a = 2 * M_PI * k / m;
      const double r = side / 2 * (0.3 + 0.7 * Unit(rng));
      x += r * std::cos(a);
      y += r * std::sin(a);
    } else if (c.kind == Kind::kScatter) {
      const double u = Unit(rng), v = Unit(rng);
      x += side * (u - 0.5);
      y += side * (v - 0.5);
    } else {
      const double step = side / m;
      x += step * ((k + 1) / 2) - side / 4;
      y += step * (k / 2) - side / 4;
    }
    ring.push_back(Pt{std::llround(x), std::llround(y)});
  }
  if (c.closed) ring.push_back(ring.front());
  return ring;
}

const Case kCases[] = {
    {"small stars", Kind::kStar, 300, 3, 40, 6, 1000.0, true},
    {"bench circles", Kind::kStar, 200, 40, 400, 26, 1e11, true},
    {"merged circles", Kind::kStar, 60, 400, 3000, 29, 1e11, true},
    {"near the narrow bound", Kind::kStar, 200, 3, 200, 31, 1e12, true},
    {"wide", Kind::kStar, 100, 3, 200, 44, 1e15, true},
    {"scattered", Kind::kScatter, 300, 1, 60, 20, 1e9, true},
    {"scattered wide", Kind::kScatter, 200, 1, 60, 40, 1e16, true},
    {"stairs", Kind::kStairs, 100, 4, 500, 30, 3e17, true},
    {"near the range's ends", Kind::kScatter, 100, 2, 50, 28, 4.5e18, true},
    {"open stars", Kind::kStar, 200, 1, 200, 30, 1e11, false},
    {"open scattered", Kind::kScatter, 200, 1, 60, 33, 1e12, false},
    {"open wide", Kind::kScatter, 100, 1, 60, 45, 1e15, false},
};

void ExpectAsFirstWritten() {
  std::mt19937_64 rng(20261216);
  int fast = 0, wide = 0;
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.rings; ++i) {
      SCOPED_TRACE(i);
      const double draw = Unit(rng);
      const int m = c.min_points + static_cast<int>(draw * (c.max_points - c.min_points + 1));
      const std::vector<Pt> ring = MakeRing(rng, c, m);
      TqIntEnvelope got{}, want{};
      const double a = tq_arrange::RingAreaAndEnvelope(ring, got);
      const double b = FirstRingAreaAndEnvelope(ring, want);
      ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " " << b;
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0);
      // With the area in doubles: the same area and envelope, and TqsShellArea's measure.
      TqIntEnvelope also{};
      double shell = -1.0;
      const double d = tq_arrange::RingAreaEnvelopeAndShell(ring, also, shell);
      ASSERT_EQ(std::memcmp(&d, &b, sizeof d), 0);
      ASSERT_EQ(std::memcmp(&also, &want, sizeof also), 0);
      const auto *q = reinterpret_cast<const TqSimpleIntPoint *>(ring.data());
      const double measured = ring.empty() ? 0.0 : TqsShellArea(q, q + ring.size() - 1);
      ASSERT_EQ(std::memcmp(&shell, &measured, sizeof shell), 0) << shell << " " << measured;
      if (c.closed && ring.size() >= 4) {
        const double exact = tq_arrange::RingArea(ring);
        ASSERT_EQ(std::memcmp(&a, &exact, sizeof a), 0);
        (want.maxx - want.minx < (int64_t{1} << 31) ? fast : wide) += 1;
      }
    }
  }
  // Both the sum on 64 bits and the wide one were taken.
  EXPECT_GT(fast, 500);
  EXPECT_GT(wide, 200);
}

TEST(RingAreaGuard, AreaAndEnvelopeAsFirstWritten) {
  ExpectAsFirstWritten();
}

// The closed rings' sum on its scalar road, and on its four-lane one where the processor has it.
TEST(RingAreaGuard, AreaAndEnvelopeAsFirstWrittenOnEitherRoad) {
  for (int lanes : {0, 1}) {
    SCOPED_TRACE(lanes);
    const int taken = tq_arrange::ClosedRingSumAllowLanes(lanes);
    if (lanes == 1 && taken == 0) continue;
    ExpectAsFirstWritten();
  }
  tq_arrange::ClosedRingSumAllowLanes(1);
}

}  // namespace

}  // namespace tq_arrange_ring_area_guard_test
