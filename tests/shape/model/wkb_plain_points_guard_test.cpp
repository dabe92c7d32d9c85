// Guard of the WKB reader's loop over plain x/y points (lines, multilines, polygons of one ring and
// of several, in both byte orders): generated runs whose coordinates sit on cell halves (ties) and
// a few ulps off them, at and beyond the grid's bounds, beyond 2^51 steps, infinite or NaN, with
// repeated points at every place and runs of every length up to a few dozen points, on grids with
// whole and fractional offsets and both precisions. For each the reader's status and type code,
// the shape's entity, counts, flags, envelope and points are folded into a checksum that must stay
// what was recorded: a change of the loop that alters a step count, a refusal, the envelope or the
// decision that a point repeats fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_shape.h"
#include "shape/model/tq_wkb.h"
#include "tests/fnv_digest.h"
#include "tests/shape/model/wkb_guard_support.h"
#include "tests/splitmix_rng.h"
#include "tests/wkb_bytes.h"

namespace wkb_plain_points_guard_test {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Grid {
  double origin_x, origin_y, units;
  int precision;
};

// Whole offsets (the commonest grids, the benchmark's among them), fractional ones, coarse and
// fine steps, both precisions, x and y origins apart.
const Grid kGrids[] = {
    {-400, -400, 1e9, 64},  {0, 0, 1000, 64},      {-1000, -2000, 1000, 64}, {-180.5, -90, 1e7, 64},
    {0.1, 0.3, 3, 64},      {-7.5, -7.5, 2, 64},   {-5e15, -5e15, 1, 64},    {-1000.25, -1000, 8, 32},
    {-2147483.648, -2147483.648, 1000, 32},        {-4503599627370496, -4503599627370496, 1, 64},
};

using Writer = test_wkb::Bytes;

using Coords = std::vector<std::pair<double, double>>;

// A value of an axis: mostly accepted ones about a cell, often on a cell half or next to it, now
// and then one at or past a bound, huge, infinite or NaN.
double Value(test_rng::SplitMix &rng, double origin, double units, double limit, double at) {
  const uint64_t pick = rng.Bits() % 64;
  double steps = at + static_cast<double>(rng.Bits() % 64);
  if (pick < 20) steps += 0.5;
  double v = origin + steps / units;
  if (pick >= 20 && pick < 26) v = (steps + 0.5 + origin * units) / units;
  if (pick >= 26 && pick < 34) {
    for (uint64_t k = rng.Bits() % 4; k > 0; --k) v = std::nextafter(v, pick % 2 ? kInf : -kInf);
  }
  switch (pick) {
    case 34: return origin;
    case 35: return origin + (limit - 0.5) / units;
    case 36: return origin + limit / units;
    case 37: return origin + (limit + 0.5) / units;
    case 38: return origin - 0.5 / units;
    case 39: return origin + 2251799813685248.0 / units;  // 2^51 steps
    case 40: return origin + (2251799813685248.0 + 0.5) / units;
    case 41: return rng.Bits() % 2 ? kInf : -kInf;
    case 42: return std::nan("");
    case 43: return 1e300;
    default: return v;
  }
}

// A run of n points going right (x about 70 steps apart, y within 200 steps) from the steps
// (at + dx, at + dy), where at is near the bottom, in the middle or near the top of the grid.
Coords MakeRun(test_rng::SplitMix &rng, const Grid &g, int n, bool refusals, double at, double dx,
               double dy) {
  const double limit = g.precision == 64 ? TQ_SU_LIMIT_64 : TQ_SU_LIMIT_32;
  Coords r;
  for (int k = 0; k < n; ++k) {
    const double sx = at + dx + 70 * k, sy = at + dy + 3 * k;
    double x = Value(rng, g.origin_x, g.units, limit, sx);
    double y = Value(rng, g.origin_y, g.units, limit, sy);
    if (!refusals) {
      // Accepted values only: the ones the cases above may refuse drawn again about a cell.
      if (!std::isfinite(x) || std::fabs(x - g.origin_x - sx / g.units) * g.units > 128)
        x = g.origin_x + (sx + 0.5) / g.units;
      if (!std::isfinite(y) || std::fabs(y - g.origin_y - sy / g.units) * g.units > 128)
        y = g.origin_y + (sy + 0.5) / g.units;
    }
    r.emplace_back(x, y);
    // A repeat of the point before, anywhere in the run.
    if (rng.Bits() % 8 == 0) r.push_back(r.back());
  }
  return r;
}

void Points(Writer &w, const Coords &r) {
  w.U32(static_cast<uint32_t>(r.size()));
  for (const auto &[x, y] : r) {
    w.F64(x);
    w.F64(y);
  }
}

void Fold(test_digest::Fnv &d, int status, int32_t type, const TqShape *s) {
  wkb_guard::MixRead(d, status, type, s, wkb_guard::kFlags);
}

// The WKB of case k on grid g: a line, a polygon or two, or a multiline.
std::vector<uint8_t> MakeCase(test_rng::SplitMix &rng, const Grid &g, int k) {
  const int n = 1 + static_cast<int>(rng.Bits() % (k % 3 == 0 ? 40 : 12));
  const bool refusals = k % 5 == 0;
  const double limit = g.precision == 64 ? TQ_SU_LIMIT_64 : TQ_SU_LIMIT_32;
  const double span[3] = {0, std::floor(limit / 2), std::floor(limit - 8192)};
  const double at = span[rng.Bits() % 3];
  Writer w;
  w.big = rng.Bits() % 4 == 0;
  switch (k % 4) {
    case 0:
    case 1:  // a line
      w.Head(TQ_WKB_LINESTRING);
      Points(w, MakeRun(rng, g, n, refusals, at, 0, 0));
      break;
    case 2: {  // a polygon, or a multipolygon of two side by side: each ring right along the
               // bottom and back along the top, closed but now and then
      const int polygons = rng.Bits() % 3 == 0 ? 2 : 1;
      w.Head(polygons == 1 ? TQ_WKB_POLYGON : TQ_WKB_MULTIPOLYGON);
      if (polygons > 1) w.U32(static_cast<uint32_t>(polygons));
      for (int j = 0; j < polygons; ++j) {
        if (polygons > 1) w.Head(TQ_WKB_POLYGON);
        w.U32(1);
        const double dx = 100.0 * (n + 2) * j;
        Coords r = MakeRun(rng, g, n + 1, refusals, at, dx, 0);
        const Coords top = MakeRun(rng, g, n + 1, refusals, at, dx, 400);
        r.insert(r.end(), top.rbegin(), top.rend());
        if (rng.Bits() % 8 != 0) r.push_back(r.front());
        Points(w, r);
      }
      break;
    }
    default: {  // a multiline
      const int lines = 1 + static_cast<int>(rng.Bits() % 3);
      w.Head(TQ_WKB_MULTILINESTRING);
      w.U32(static_cast<uint32_t>(lines));
      for (int j = 0; j < lines; ++j) {
        w.Head(TQ_WKB_LINESTRING);
        Points(w, MakeRun(rng, g, n, refusals, at, 100.0 * n * j, 0));
      }
      break;
    }
  }
  return w.b;
}

// The cases of every grid read by fn(reference, case number, bytes).
template <typename Fn>
void ForEachCase(uint64_t seed, Fn fn) {
  test_rng::SplitMix rng{seed};
  for (const Grid &g : kGrids) {
    TqCoordRef *c = nullptr;
    ASSERT_EQ(TqCoordRefCreate(&c), 0);
    ASSERT_EQ(TqCoordRefSetXY(c, g.origin_x, g.origin_y, g.units), 0);
    ASSERT_EQ(TqCoordRefSetPrecision(c, g.precision), 0);
    for (int k = 0; k < 1200; ++k) fn(c, k, MakeCase(rng, g, k));
    TqCoordRefFree(c);
  }
}

TEST(WkbPlainPointsGuard, ReadsAsRecorded) {
  test_digest::Fnv digest;
  int accepted = 0, cases = 0;
  TqShape *s = nullptr;
  ForEachCase(20261216, [&](TqCoordRef *c, int, const std::vector<uint8_t> &wkb) {
    ASSERT_EQ(TqShapeCreate(c, &s), 0);
    int32_t type = 0;
    const int status = TqShapeFromWkbBounded(wkb.data(), static_cast<uint32_t>(wkb.size()), &type, s);
    Fold(digest, status, type, s);
    accepted += status == 0;
    ++cases;
    TqShapeFree(s);
  });
  // Enough of both outcomes that the checksum covers the loop's refusals as well as its points.
  EXPECT_GT(accepted, cases / 4);
  EXPECT_LT(accepted, cases - cases / 8);
  EXPECT_EQ(digest.h, 0xeb5708eb2f2eb0a0ull) << std::hex << digest.h << " accepted " << std::dec << accepted;
}

// The loop's four-lane road and its scalar one read every case alike: status, type and shape.
TEST(WkbPlainPointsGuard, BothRoadsReadAlike) {
  const int wide = TqsWkbVector(1);
  if (!wide) GTEST_SKIP() << "no four-lane road on this processor";
  ForEachCase(20261217, [&](TqCoordRef *c, int k, const std::vector<uint8_t> &wkb) {
    uint64_t seen[2];
    for (int road = 0; road < 2; ++road) {
      ASSERT_EQ(TqsWkbVector(road), road);
      TqShape *s = nullptr;
      ASSERT_EQ(TqShapeCreate(c, &s), 0);
      int32_t type = 0;
      const int status =
          TqShapeFromWkbBounded(wkb.data(), static_cast<uint32_t>(wkb.size()), &type, s);
      test_digest::Fnv d;
      Fold(d, status, type, s);
      seen[road] = d.h;
      TqShapeFree(s);
    }
    ASSERT_EQ(seen[0], seen[1]) << "case " << k;
  });
  TqsWkbVector(1);
}

int StopAlways() { return 1; }

// Long lines and rings while the host asks the work to stop, on both roads: where the loop hears
// the host (the point at which it asks) against where it refuses a point (a tie or one off the
// grid before, at or after that point, or none), lines of odd and even lengths about the asking
// point, in both byte orders. Statuses and shapes as recorded.
TEST(WkbPlainPointsGuard, HostAskingToStop) {
  TqCoordRef *c = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&c), 0);
  ASSERT_EQ(TqCoordRefSetXY(c, -7.5, -7.5, 2), 0);
  const TqInterruptCheck before = TqSetInterruptCheck(StopAlways);
  const int wide = TqsWkbVector(1);
  const int asked = TQ_INTERRUPT_STRIDE - 1;
  const int lengths[] = {asked - 2, asked - 1, asked, asked + 1, asked + 2, asked + 3,
                         2 * asked + 5};
  const int refused_at[] = {-1, 0, 1, asked - 2, asked - 1, asked, asked + 1, asked + 2};
  for (int road = wide; road >= 0; --road) {
    SCOPED_TRACE(road ? "four lanes" : "scalar");
    TqsWkbVector(road);
    test_digest::Fnv digest;
    int interrupted = 0;
    for (const bool big : {false, true}) {
      for (const int n : lengths) {
        for (const int at : refused_at) {
          for (const bool tie : {false, true}) {
            Writer w;
            w.big = big;
            w.Head(TQ_WKB_LINESTRING);
            Coords r;
            for (int k = 0; k < n; ++k) r.emplace_back(1.0 + k, 2.0 + (k % 7));
            // A tie (a cell half, 17.5 steps from the origin and more) or a point off the grid.
            if (at >= 0 && at < n) r[at].first = tie ? 1.25 + at : -500.0;
            Points(w, r);
            TqShape *s = nullptr;
            ASSERT_EQ(TqShapeCreate(c, &s), 0);
            int32_t type = 0;
            const int status =
                TqShapeFromWkbBounded(w.b.data(), static_cast<uint32_t>(w.b.size()), &type, s);
            Fold(digest, status, type, s);
            interrupted += status == TQ_ERR_INTERRUPTED;
            TqShapeFree(s);
          }
        }
      }
    }
    EXPECT_GT(interrupted, 50);
    EXPECT_EQ(interrupted, 96);
    EXPECT_EQ(digest.h, 0x480358e1d2b0be03ull) << std::hex << digest.h;
  }
  TqsWkbVector(1);
  TqSetInterruptCheck(before);
  TqCoordRefFree(c);
}

// A host that lets the loop go on at the first points it is asked at and stops it at a later
// one: lines of odd and even lengths about the third asking point, a point refused before, at or
// after an asking point or none, read alike on both roads (statuses and shapes).
int g_answers_until_stop = 0;
int StopLater() { return --g_answers_until_stop < 0 ? 1 : 0; }

TEST(WkbPlainPointsGuard, HostLettingGoOnThenStopping) {
  if (!TqsWkbVector(1)) GTEST_SKIP() << "no four-lane road on this processor";
  TqCoordRef *c = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&c), 0);
  ASSERT_EQ(TqCoordRefSetXY(c, -7.5, -7.5, 2), 0);
  const TqInterruptCheck before = TqSetInterruptCheck(StopLater);
  const int asked = TQ_INTERRUPT_STRIDE - 1;
  const int third = 3 * TQ_INTERRUPT_STRIDE - 1;
  const int lengths[] = {asked + 2, 2 * asked + 1, third - 1, third,
                         third + 1, third + 2,     third + 3};
  const int refused_at[] = {-1, asked - 1, asked, asked + 1, third - 1, third, third + 1};
  int interrupted = 0;
  for (const bool big : {false, true}) {
    for (const int n : lengths) {
      for (const int at : refused_at) {
        for (const int answers : {0, 1, 2, 5}) {
          Writer w;
          w.big = big;
          w.Head(TQ_WKB_LINESTRING);
          Coords r;
          for (int k = 0; k < n; ++k) r.emplace_back(1.0 + k, 2.0 + (k % 7));
          if (at >= 0 && at < n) r[at].first = at % 2 ? 1.25 + at : -500.0;
          Points(w, r);
          uint64_t seen[2];
          for (int road = 0; road < 2; ++road) {
            TqsWkbVector(road);
            g_answers_until_stop = answers;
            TqShape *s = nullptr;
            ASSERT_EQ(TqShapeCreate(c, &s), 0);
            int32_t type = 0;
            const int status =
                TqShapeFromWkbBounded(w.b.data(), static_cast<uint32_t>(w.b.size()), &type, s);
            test_digest::Fnv d;
            Fold(d, status, type, s);
            seen[road] = d.h;
            interrupted += status == TQ_ERR_INTERRUPTED;
            TqShapeFree(s);
          }
          EXPECT_EQ(seen[0], seen[1]) << "length " << n << " refused at " << at << " answers "
                                      << answers << (big ? " big" : " little");
        }
      }
    }
  }
  EXPECT_GT(interrupted, 100);
  TqsWkbVector(1);
  TqSetInterruptCheck(before);
  TqCoordRefFree(c);
}

}  // namespace

}  // namespace wkb_plain_points_guard_test
