// Guard of the plain single line's road in verification over steps of every magnitude: lines
// stepping one way along x or y (either sign), or standing, turning back or repeating a point
// now and then, whose steps along and across are drawn bit length by bit length from 1 to past
// 2^51, with axis-parallel segments (no step across) in every line. The status, the entity and
// the length's bits are folded into a checksum that must stay what was recorded, on both roads;
// a line the road takes has the path's own length, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "shape_fixture.h"
#include "verify_roads.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace tqs_verify_line_steps_guard_test {

namespace {

using shape_fixture::Pt;
using shape_fixture::TestShape;

// A step of `bits` bits at most (1 to 53), at least 1.
int64_t Step(test_rng::SplitMix &rng, int bits) {
  const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  const int64_t v = static_cast<int64_t>(rng.Bits() & mask);
  return v == 0 ? 1 : v;
}

// A line of n points from a base near 2^60: along one axis one way, across some steps and none
// for others; `mess` (0 to 3) mixes standing steps, steps back and repeated points in.
std::vector<Pt> Line(test_rng::SplitMix &rng, int n, int mess) {
  const uint64_t axis = rng.Bits() % 2;
  const int64_t sign = rng.Bits() % 2 ? 1 : -1;
  const int along_bits = 1 + static_cast<int>(rng.Bits() % 53);
  const int across_bits = 1 + static_cast<int>(rng.Bits() % 53);
  const uint64_t parallel = rng.Bits() % 4;  // of four steps, how many have none across
  const int64_t base = int64_t{1} << 60;
  std::vector<Pt> out{{base, base}};
  for (int i = 1; i < n; ++i) {
    Pt p = out.back();
    const uint64_t pick = mess > 0 ? rng.Bits() % 64 : 63;
    if (pick < static_cast<uint64_t>(mess)) {
      out.push_back(p);
      continue;
    }
    int64_t along = Step(rng, along_bits);
    if (pick < 2 * static_cast<uint64_t>(mess))
      along = 0;
    else if (pick < 3 * static_cast<uint64_t>(mess))
      along = -along;
    const uint64_t quarter = rng.Bits() % 4;
    const int64_t across_size = quarter < parallel ? 0 : Step(rng, across_bits);
    const int64_t across = rng.Bits() % 2 ? across_size : -across_size;
    p = shape_fixture::StepOnAxis(p, axis, sign * along, across);
    out.push_back(p);
  }
  return out;
}

uint64_t Digest() {
  test_rng::SplitMix rng{0x5e7a11e5ull};
  test_digest::Fnv d;
  for (int round = 0; round < 6000; ++round) {
    const int n = 2 + static_cast<int>(rng.Bits() % 40);
    const int mess = rng.Bits() % 4 == 0 ? 1 + static_cast<int>(rng.Bits() % 3) : 0;
    const std::vector<Pt> pts = Line(rng, n, mess);
    TestShape s(TQ_ENTITY_SIMPLE_LINE, pts);
    const int status = TqsShapeVerify(s.get());
    d.Mix(static_cast<uint64_t>(status));
    if (status != 0) continue;
    uint64_t bits;
    std::memcpy(&bits, &s->length, sizeof bits);
    d.Mix(static_cast<uint64_t>(s->entity));
    d.Mix(bits);
    if (mess == 0) {
      // Stepping one way: the road's length is the path's.
      std::vector<TqSimpleIntPoint> path;
      for (const Pt &p : pts) path.push_back(TqSimpleIntPoint{p.first, p.second});
      const double length = TqsPathLength(path.data(), path.data() + n - 1);
      EXPECT_EQ(std::memcmp(&s->length, &length, sizeof length), 0) << "round " << round;
    }
  }
  return d.h;
}

TEST(VerifyLineStepsGuard, LinesAsRecorded) {
  verify_roads::ExpectRecordedOnBothRoads(14754205452046441890ull, [] { return Digest(); });
}

}  // namespace

}  // namespace tqs_verify_line_steps_guard_test
