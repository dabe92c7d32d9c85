// Guard of the plain single line's road in verification (the one that finds a line stepping one
// way and measures it without the pair search): generated lines of 2 to 40 points, stepping one
// way or not, along x or y, either sign, with standing and repeated points, a separator now and
// then, steps from 1 to beyond 2^51 (where the four lanes give the path back to the scalar road).
// For each the status, the entity and the stored length's bits are folded into a checksum that
// must stay what was recorded, on both roads; the two roads also agree line by line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/relate/tqs_verify.h"
#include "shape_fixture.h"
#include "verify_roads.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace tqs_verify_monotone_guard_test {

namespace {

using shape_fixture::Pt;
using shape_fixture::TestShape;

// Steps along and across, tiny to huge: the lanes convert differences up to 2^51 exactly.
constexpr int64_t kB = int64_t{1} << 51;
const int64_t kSteps[] = {1, 2, 3, 1000, int64_t{1} << 30, kB / 4, kB - 1, kB, kB + 1, 2 * kB + 5};
constexpr int kStepCount = sizeof kSteps / sizeof kSteps[0];

// A line of n points: strictly one way along an axis unless `mess` breaks it (a standing step,
// a step back, a repeated point, a separator); each step's size picked from kSteps up to
// `top` (exclusive) along, and across up to the same, either sign or none.
std::vector<Pt> Line(test_rng::SplitMix &rng, int n, int top, int mess) {
  const uint64_t axis = rng.Bits() % 2;
  const int64_t sign = rng.Bits() % 2 ? 1 : -1;
  const int64_t base = int64_t{1} << 60;
  std::vector<Pt> out{{base, base + static_cast<int64_t>(rng.Bits() % 1000)}};
  for (int i = 1; i < n; ++i) {
    const int64_t along = kSteps[rng.Bits() % static_cast<uint64_t>(top)] / 16 + 1;
    const uint64_t across_pick = rng.Bits() % static_cast<uint64_t>(top + 1);
    const int64_t across_size = across_pick == 0 ? 0 : kSteps[across_pick - 1];
    const int64_t across = rng.Bits() % 2 ? across_size : -across_size;
    Pt p = out.back();
    const uint64_t pick = mess > 0 ? rng.Bits() % 48 : 47;
    const uint64_t m = static_cast<uint64_t>(mess);
    if (pick < m) {
      out.push_back(p);  // the point before again
      continue;
    }
    // Standing still along, or a step back.
    const int64_t a = pick < 2 * m ? 0 : (pick < 3 * m ? -sign * along : sign * along);
    p = shape_fixture::StepOnAxis(p, axis, a, across);
    out.push_back(p);
  }
  return out;
}

uint64_t Digest() {
  test_rng::SplitMix rng{0x3a0e70c1e1ull};
  test_digest::Fnv d;
  for (int round = 0; round < 4000; ++round) {
    const int n = 2 + static_cast<int>(rng.Bits() % 39);
    const int top = 1 + static_cast<int>(rng.Bits() % kStepCount);
    const int mess = static_cast<int>(rng.Bits() % 6) < 3 ? 0 : static_cast<int>(rng.Bits() % 3);
    std::vector<Pt> pts = Line(rng, n, top, mess);
    const uint64_t kind = rng.Bits() % 16;
    int entity = TQ_ENTITY_SIMPLE_LINE;
    if (kind == 0 && n >= 3) {
      // A separator inside: a line of two parts.
      pts[static_cast<size_t>(1 + rng.Bits() % static_cast<uint64_t>(n - 2))] = shape_fixture::kSep;
      entity |= TQ_ENTITY_MULTIPART;
    } else if (kind == 1) {
      // The separator's coordinates in a line of one part, at its first or last point.
      pts[rng.Bits() % 2 ? 0 : static_cast<size_t>(n - 1)] = shape_fixture::kSep;
    }
    TestShape s(entity, pts);
    const int status = TqsShapeVerify(s.get());
    d.Mix(static_cast<uint64_t>(status));
    if (status != 0) continue;
    uint64_t bits;
    std::memcpy(&bits, &s->length, sizeof bits);
    d.Mix(static_cast<uint64_t>(s->entity));
    d.Mix(static_cast<uint64_t>(s->num_points));
    d.Mix(bits);
  }
  return d.h;
}

TEST(VerifyMonotoneGuard, LinesAsRecorded) {
  verify_roads::ExpectRecordedOnBothRoads(4744231549786405879ull, [] { return Digest(); });
}


// Lines of parts stepping down in y through the separator's coordinates (-1, 0), which sits at
// every place of lines of 2 to 13 points, with small steps and with one beyond 2^51 (such a line
// reaches below the grid's origin on one side of the separator): the two roads agree on status,
// entity and the length's bits.
TEST(VerifyMonotoneGuard, SeparatorInALineSteppingOneWay) {
  const int64_t b = int64_t{1} << 51;
  for (int n = 2; n <= 13; ++n) {
    for (int at = 0; at < n; ++at) {
      for (int64_t big : {int64_t{0}, 2 * b}) {
        std::vector<Pt> pts;
        for (int k = 0; k < n; ++k) {
          // y from 3 (at - k) + ... down through 0 at k == at; a step beyond 2^51 before it.
          const int64_t y = 3 * (at - k) + (k < at ? big : 0);
          pts.emplace_back(k == at ? -1 : 7 * k, y);
        }
        ASSERT_EQ(pts[static_cast<size_t>(at)], shape_fixture::kSep);
        int status[2];
        uint64_t bits[2] = {0, 0};
        int entity[2] = {0, 0};
        for (int lanes : {1, 0}) {
          TqsVerifyAllowLanes(lanes);
          TestShape s(TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART, pts);
          status[lanes] = TqsShapeVerify(s.get());
          if (status[lanes] != 0) continue;
          entity[lanes] = s->entity;
          std::memcpy(&bits[lanes], &s->length, sizeof(double));
        }
        SCOPED_TRACE(testing::Message() << "n " << n << " at " << at << " big " << big);
        EXPECT_EQ(status[1], status[0]);
        EXPECT_EQ(entity[1], entity[0]);
        EXPECT_EQ(bits[1], bits[0]);
      }
    }
  }
  TqsVerifyAllowLanes(1);
}

}  // namespace

}  // namespace tqs_verify_monotone_guard_test
