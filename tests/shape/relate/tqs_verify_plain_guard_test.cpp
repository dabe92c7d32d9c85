// Guard of verification's short roads for plain shapes: single lines that may step one way (the
// road that skips the pair search) and plain rings that may be convex or star-shaped (the road
// that measures them without the verifier). Generated walks step strictly one way in x or y, or
// now and then stand still, turn back, carry a separator, a z, a point off the grid or huge
// coordinates; generated rings go round a centre either way, rounded to the grid, some dented,
// some with a point repeated or three in a row, small and beyond 2^31 in span. For each the
// status and the shape's entity, flags, counts, envelope, area, length and points are folded into
// a checksum that must stay what was recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "shape_fixture.h"
#include "verify_roads.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace tqs_verify_plain_guard_test {

namespace {

using shape_fixture::Pt;
using shape_fixture::TestShape;

void Fold(test_digest::Fnv &d, int status, const TqShape *s) {
  d.Mix(static_cast<uint64_t>(status));
  if (status != 0) return;
  shape_fixture::MixShape(d, s);
  if (s->z != nullptr)
    for (int32_t i = 0; i < s->num_points; ++i) d.Mix(static_cast<uint64_t>(s->z[i]));
}

// A walk of n points from (x0, y0): mostly strictly one way along an axis, with faults mixed in
// by `mess` (0: none).
std::vector<Pt> Walk(test_rng::SplitMix &rng, int n, int64_t x0, int64_t y0, int64_t step,
                     int mess) {
  const int axis = static_cast<int>(rng.Bits() % 2);
  const int64_t sign = rng.Bits() % 2 ? 1 : -1;
  std::vector<Pt> out{{x0, y0}};
  for (int i = 1; i < n; ++i) {
    int64_t along = 1 + static_cast<int64_t>(rng.Bits() % static_cast<uint64_t>(step));
    int64_t across = static_cast<int64_t>(rng.Bits() % static_cast<uint64_t>(2 * step + 1)) - step;
    if (mess > 0) {
      const uint64_t pick = rng.Bits() % 64;
      if (pick < static_cast<uint64_t>(mess))
        along = 0;
      else if (pick < static_cast<uint64_t>(2 * mess))
        along = -along;
      else if (pick == 63)
        across = along = 0;
    }
    out.push_back(shape_fixture::StepOnAxis(out.back(), axis, sign * along, across));
  }
  return out;
}

// A ring of n points about (cx, cy) of radius r, counter-clockwise or not, rounded to the grid;
// dents, repeats and collinear runs by `mess`.
std::vector<Pt> Ring(test_rng::SplitMix &rng, int n, double cx, double cy, double r, bool ccw,
                     int mess) {
  std::vector<Pt> out;
  const double start = rng.In(0, 6.283185307179586);
  for (int i = 0; i < n; ++i) {
    const double a = start + (ccw ? 1 : -1) * 6.283185307179586 * i / n;
    double rr = r;
    const uint64_t pick = mess > 0 ? rng.Bits() % 32 : 31;
    if (pick < static_cast<uint64_t>(mess)) rr *= 0.97;
    out.emplace_back(static_cast<int64_t>(std::llround(cx + rr * std::cos(a))),
                     static_cast<int64_t>(std::llround(cy + rr * std::sin(a))));
    if (pick == 8 && mess > 0) out.push_back(out.back());
    if (pick == 9 && mess > 0 && out.size() >= 2) {
      const Pt a0 = out[out.size() - 2], b0 = out.back();
      out.back() = {a0.first + (b0.first - a0.first) / 2 * 2,
                    a0.second + (b0.second - a0.second) / 2 * 2};
      out.insert(out.end() - 1,
                 Pt{a0.first + (b0.first - a0.first) / 2, a0.second + (b0.second - a0.second) / 2});
    }
  }
  out.push_back(out.front());
  return out;
}

uint64_t LineDigest() {
  test_rng::SplitMix rng{0x51a7e11e5ull};
  test_digest::Fnv d;
  const int64_t origins[] = {0, 5, 1000, int64_t{1} << 40, (int64_t{1} << 61) - 100000};
  const int64_t steps[] = {1, 3, 1000, int64_t{1} << 30};
  for (int round = 0; round < 3000; ++round) {
    const int n = 2 + static_cast<int>(rng.Bits() % 40);
    const int64_t o = origins[rng.Bits() % 5];
    const int64_t step = steps[rng.Bits() % 4];
    const int mess = static_cast<int>(rng.Bits() % 4);
    const int64_t x0 = o + static_cast<int64_t>(rng.Bits() % 64) * step;
    const int64_t y0 = o + static_cast<int64_t>(rng.Bits() % 64) * step;
    std::vector<Pt> pts = Walk(rng, n, x0, y0, step, mess == 3 ? 0 : mess);
    int entity = TQ_ENTITY_SIMPLE_LINE;
    const uint64_t kind = rng.Bits() % 16;
    if (kind == 0 && n >= 4) {
      pts[static_cast<size_t>(1 + rng.Bits() % static_cast<uint64_t>(n - 2))] = shape_fixture::kSep;
      entity |= TQ_ENTITY_MULTIPART;
    } else if (kind == 1) {
      pts[rng.Bits() % static_cast<uint64_t>(n)].first = -3;
    } else if (kind == 2) {
      entity = TQ_ENTITY_LINE;
    }
    std::vector<int64_t> z;
    if (kind == 3 || kind == 4)
      for (int i = 0; i < n; ++i) z.push_back(static_cast<int64_t>(rng.Bits() % 3));
    TestShape s(entity, pts, z);
    Fold(d, TqsShapeVerify(s.get()), s.get());
  }
  return d.h;
}

uint64_t RingDigest() {
  test_rng::SplitMix rng{0x7196c0de5ull};
  test_digest::Fnv d;
  const double radii[] = {3, 40, 5000, 3e9, 1e15};
  for (int round = 0; round < 3000; ++round) {
    const int n = 3 + static_cast<int>(rng.Bits() % 60);
    const double r = radii[rng.Bits() % 5];
    const double c = r * 1.5 + static_cast<double>(rng.Bits() % 1000);
    const int mess = static_cast<int>(rng.Bits() % 4) * 2;
    const bool ccw = rng.Bits() % 4 != 0;
    std::vector<Pt> pts = Ring(rng, n, c, c + static_cast<double>(rng.Bits() % 7), r, ccw, mess);
    std::vector<int64_t> z;
    const uint64_t kind = rng.Bits() % 8;
    if (kind == 0)
      for (size_t i = 0; i < pts.size(); ++i) z.push_back(7);
    if (kind == 1)
      for (size_t i = 0; i < pts.size(); ++i) z.push_back(static_cast<int64_t>(i % 3));
    // The plain-ring entry takes enveloped rings whose only repeat is the closing point.
    bool repeats = false;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
      for (size_t j = i + 1; j + 1 < pts.size(); ++j) repeats |= pts[i] == pts[j];
    TestShape s(TQ_ENTITY_AREA, pts, z);
    int status = repeats ? TqsShapeVerify(s.get()) : TqsNvelop(s.get());
    if (!repeats && status == 0) status = TqsShapeVerifyPlainRing(s.get());
    d.Mix(repeats);
    Fold(d, status, s.get());
  }
  return d.h;
}

// Both roads, the four-lane one where the processor has it and the scalar one, as recorded.
TEST(VerifyPlainGuard, LinesAsRecorded) {
  verify_roads::ExpectRecordedOnBothRoads(2770039046155316376ull, [] { return LineDigest(); });
}

TEST(VerifyPlainGuard, RingsAsRecorded) {
  verify_roads::ExpectRecordedOnBothRoads(7091314807650221384ull, [] { return RingDigest(); });
}

// Lines' lengths on both roads at the bounds of the lanes' exact conversion (differences of 2^51
// and beyond, either sign), with axis-parallel and standing steps among slanted ones: the same
// doubles, bit for bit.
TEST(VerifyPlainGuard, LengthsAtTheLanesBounds) {
  const int64_t b = int64_t{1} << 51;
  const int64_t base = int64_t{1} << 60;
  const int64_t steps[] = {0, 1, 3, b - 1, b, b + 1, 2 * b + 5, int64_t{1} << 58};
  test_rng::SplitMix rng{0x1e9c7b5ull};
  for (int round = 0; round < 400; ++round) {
    std::vector<Pt> pts;
    const int n = 2 + static_cast<int>(rng.Bits() % 14);
    for (int i = 0; i < n; ++i) {
      const int64_t dx = steps[rng.Bits() % 8], dy = steps[rng.Bits() % 8];
      pts.emplace_back(base + (rng.Bits() % 2 ? dx : -dx), base + (rng.Bits() % 2 ? dy : -dy));
    }
    uint64_t bits[2];
    for (int lanes : {1, 0}) {
      TqsVerifyAllowLanes(lanes);
      TestShape s(TQ_ENTITY_LINE, pts);
      ASSERT_EQ(TqsShapeVerify(s.get()), 0);
      std::memcpy(&bits[lanes], &s->length, sizeof(double));
    }
    EXPECT_EQ(bits[1], bits[0]) << "round " << round;
  }
  TqsVerifyAllowLanes(1);
}

// Single simple lines stepping one way in x, whose segments' differences reach the bounds of the
// lanes' exact conversion (2^51 and beyond, either sign in y), with axis-parallel steps among
// slanted ones, of every length from two points: verification takes the short road, and the
// length is the path's own, bit for bit, on both roads.
TEST(VerifyPlainGuard, SteppingLinesLengthsAtTheLanesBounds) {
  const int64_t b = int64_t{1} << 51;
  const int64_t steps[] = {0, 1, 3, b - 1, b, b + 1, 2 * b + 5};
  test_rng::SplitMix rng{0x57e9b0dull};
  for (int round = 0; round < 600; ++round) {
    std::vector<Pt> pts;
    const int n = 2 + static_cast<int>(rng.Bits() % 15);
    int64_t x = 1000, y = int64_t{1} << 60;
    for (int i = 0; i < n; ++i) {
      pts.emplace_back(x, y);
      x += 1 + steps[rng.Bits() % 7] / 8;
      const int64_t dy = steps[rng.Bits() % 7];
      y += rng.Bits() % 2 ? dy : -dy;
    }
    std::vector<TqSimpleIntPoint> path_points;
    for (const Pt &p : pts) path_points.push_back(TqSimpleIntPoint{p.first, p.second});
    const double path = TqsPathLength(path_points.data(), path_points.data() + n - 1);
    for (int lanes : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "round " << round << " lanes " << lanes);
      TqsVerifyAllowLanes(lanes);
      TestShape s(TQ_ENTITY_SIMPLE_LINE, pts);
      ASSERT_EQ(TqsShapeVerify(s.get()), 0);
      EXPECT_EQ(s->entity, TQ_ENTITY_SIMPLE_LINE);
      EXPECT_EQ(std::memcmp(&s->length, &path, sizeof path), 0);
    }
  }
  TqsVerifyAllowLanes(1);
}

// Plain rings on both roads, in a table: convex ones either way round, one going twice round with
// every turn left, a straight vertex, a turn back, a dent, the fewest points: the same status,
// area, length and points.
TEST(VerifyPlainGuard, RingsOnBothRoads) {
  const std::vector<std::vector<Pt>> rings = {
      {{0, 0}, {10, 0}, {10, 10}, {0, 0}},
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
      {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
      {{100, 0}, {131, 95}, {19, 59}, {181, 59}, {69, 95}, {100, 0}},
      {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
      {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {4, 4}, {0, 10}, {0, 0}},
      {{0, 0}, {10, 0}, {10, 10}, {6, 9}, {0, 10}, {0, 0}},
      {{5, 0}, {8, 1}, {10, 3}, {11, 6}, {10, 9}, {8, 11}, {5, 12}, {2, 11}, {0, 9}, {0, 3},
       {2, 1}, {5, 0}},
      {{5, 0}, {8, 1}, {10, 3}, {11, 6}, {10, 9}, {8, 11}, {5, 12}, {2, 11}, {0, 9}, {-1, 6},
       {0, 3}, {2, 1}, {5, 0}},
  };
  for (size_t k = 0; k < rings.size(); ++k) {
    uint64_t digest[2];
    for (int lanes : {1, 0}) {
      TqsVerifyAllowLanes(lanes);
      std::vector<Pt> pts = rings[k];
      for (Pt &p : pts) p = {p.first + 1000, p.second + 1000};
      TestShape s(TQ_ENTITY_AREA, pts);
      int status = TqsNvelop(s.get());
      if (status == 0) status = TqsShapeVerifyPlainRing(s.get());
      test_digest::Fnv d;
      Fold(d, status, s.get());
      digest[lanes] = d.h;
    }
    EXPECT_EQ(digest[1], digest[0]) << "ring " << k;
  }
  TqsVerifyAllowLanes(1);
}

// Lines of many parts, of every length from two points to nine in every order, on both roads: the
// parts found at the same separators, so the same length, bit for bit.
TEST(VerifyPlainGuard, PartsOfEveryLengthOnBothRoads) {
  test_rng::SplitMix rng{0x9a57e5ull};
  for (int round = 0; round < 200; ++round) {
    std::vector<Pt> pts;
    const int parts = 1 + static_cast<int>(rng.Bits() % 6);
    for (int k = 0; k < parts; ++k) {
      if (k > 0) pts.push_back(shape_fixture::kSep);
      const int n = 2 + static_cast<int>(rng.Bits() % 8);
      for (int i = 0; i < n; ++i)
        pts.emplace_back(static_cast<int64_t>(rng.Bits() % 1000),
                         static_cast<int64_t>(rng.Bits() % 1000));
    }
    const int entity = TQ_ENTITY_LINE | (parts > 1 ? TQ_ENTITY_MULTIPART : 0);
    uint64_t bits[2];
    for (int lanes : {1, 0}) {
      TqsVerifyAllowLanes(lanes);
      TestShape s(entity, pts);
      ASSERT_EQ(TqsShapeVerify(s.get()), 0);
      std::memcpy(&bits[lanes], &s->length, sizeof(double));
    }
    EXPECT_EQ(bits[1], bits[0]) << "round " << round;
  }
  TqsVerifyAllowLanes(1);
}

}  // namespace

}  // namespace tqs_verify_plain_guard_test
