// Guard of the reader's short runs of plain x/y points at the grid's bounds: lines of 2 to 63
// points, every other value a quarter step off a cell (no tie), one value in x or y at the start,
// the middle or the end replaced by one at or about a bound (below the origin, at the last step,
// at and past the limit, about 2^51 steps, ties there, huge, infinite, NaN). Such a run has that
// one value to refuse or take and no other, so the loop's verdict rests on its bound tests alone.
// Read as one line (its own road) and as a multiline of one (the general reader) on whole-offset
// grids of both precisions; status, type and shape folded into a checksum recorded before the
// short runs took their bounds from their envelope, and both loop roads must read alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "shape/model/tq_shape.h"
#include "shape/model/tq_wkb.h"
#include "tests/fnv_digest.h"
#include "tests/shape/model/wkb_guard_support.h"
#include "tests/wkb_bytes.h"

namespace wkb_short_run_bounds_guard_test {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double k2p51 = 2251799813685248.0;

struct Grid {
  double origin_x, origin_y, units;
  int precision;
};

const Grid kGrids[] = {
    {-400, -400, 1e9, 64},
    {0, 0, 1000, 64},
    {-1000.25, -1000, 8, 32},
    {-2147483.648, -2147483.648, 1000, 32},
};

// The replacing value, as steps from the origin (NaN and the infinities as themselves).
const double kSteps[] = {-1.0,   -0.75,     -0.5,         -0.25,       0.0,         0.25,
                         -2.0,   k2p51 - 2, k2p51 - 1.25, k2p51 - 0.5, k2p51,       k2p51 + 2,
                         -k2p51, 1e300,     kInf,         -kInf,       std::nan("")};
// The same about the limit: offsets from it in steps.
const double kFromLimit[] = {-2.25, -1.75, -1.5, -1.25, -1.0, -0.75, -0.5, -0.25,
                             0.0,   0.25,  0.5,  0.75,  1.0,  2.0,   64.0};

const int kCounts[] = {2, 3, 4, 5, 8, 9, 19, 33, 62, 63};

struct Case {
  std::vector<double> xy;  // x, y, x, y ...
};

double Limit(const Grid &g) {
  return g.precision == 64 ? TQ_SU_LIMIT_64 : TQ_SU_LIMIT_32;
}

// The value `steps` steps from the origin of an axis.
double At(double origin, double units, double steps) {
  if (!std::isfinite(steps)) return steps;
  return origin + steps / units;
}

// Every case of grid g: a run near the bottom or near the top of the grid with one value
// replaced.
template <typename Fn>
void ForEachCase(const Grid &g, Fn fn) {
  const double limit = Limit(g);
  const double bases[2] = {3, std::floor(limit - 4096)};
  std::vector<double> specials;
  for (double s : kSteps) specials.push_back(s);
  for (double s : kFromLimit) specials.push_back(limit + s);
  for (int n : kCounts) {
    for (double base : bases) {
      for (int where = 0; where < 3; ++where) {
        const int j = where == 0 ? 0 : where == 1 ? n / 2 : n - 1;
        for (int axis = 0; axis < 2; ++axis) {
          for (double special : specials) {
            Case c;
            for (int k = 0; k < n; ++k) {
              c.xy.push_back(At(g.origin_x, g.units, base + 0.25 + 40 * k));
              c.xy.push_back(At(g.origin_y, g.units, base + 0.25 + (k % 7)));
            }
            c.xy[2 * static_cast<size_t>(j) + static_cast<size_t>(axis)] =
                At(axis == 0 ? g.origin_x : g.origin_y, g.units, special);
            fn(c);
          }
        }
      }
    }
  }
}

std::vector<uint8_t> Encode(const Case &c, bool multi) {
  test_wkb::Bytes w;
  if (multi) {
    w.Head(TQ_WKB_MULTILINESTRING);
    w.U32(1);
  }
  w.Head(TQ_WKB_LINESTRING);
  w.U32(static_cast<uint32_t>(c.xy.size() / 2));
  for (double v : c.xy) w.F64(v);
  return w.b;
}

void Fold(test_digest::Fnv &d, int status, int32_t type, const TqShape *s) {
  wkb_guard::MixRead(d, status, type, s, wkb_guard::kLength);
}

// The digest of every case of every grid read on the current road, and the counts of cases
// taken and refused.
uint64_t ReadAll(bool multi, int *accepted, int *refused) {
  test_digest::Fnv d;
  for (const Grid &g : kGrids) {
    TqCoordRef *c = nullptr;
    EXPECT_EQ(TqCoordRefCreate(&c), 0);
    EXPECT_EQ(TqCoordRefSetXY(c, g.origin_x, g.origin_y, g.units), 0);
    EXPECT_EQ(TqCoordRefSetPrecision(c, g.precision), 0);
    TqShape *s = nullptr;
    EXPECT_EQ(TqShapeCreate(c, &s), 0);
    ForEachCase(g, [&](const Case &k) {
      const std::vector<uint8_t> wkb = Encode(k, multi);
      int32_t type = 0;
      const int status =
          TqShapeFromWkbBounded(wkb.data(), static_cast<uint32_t>(wkb.size()), &type, s);
      Fold(d, status, type, s);
      ++(status == 0 ? *accepted : *refused);
    });
    TqShapeFree(s);
    TqCoordRefFree(c);
  }
  return d.h;
}

TEST(WkbShortRunBoundsGuard, ReadsAsRecorded) {
  // Recorded before the short runs judged their bounds on their envelope
  // (STGEOM_GUARD_PRINT=1 prints the counts and checksums).
  const uint64_t expected[2] = {0x23985d3cfaf02cfeull, 0x850c0c04ecae7ba6ull};
  const bool record = std::getenv("STGEOM_GUARD_PRINT") != nullptr;
  TqsWkbVector(1);
  for (int multi = 0; multi < 2; ++multi) {
    int accepted = 0, refused = 0;
    const uint64_t got = ReadAll(multi != 0, &accepted, &refused);
    if (record)
      std::printf("%s accepted %d refused %d 0x%016llxull\n", multi ? "multiline" : "line",
                  accepted, refused, static_cast<unsigned long long>(got));
    EXPECT_EQ(got, expected[multi]) << (multi ? "multiline" : "line");
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(refused, 1000);
  }
}

// The loop's four-lane road reads every case as its scalar one does.
TEST(WkbShortRunBoundsGuard, BothRoadsReadAlike) {
  if (!TqsWkbVector(1)) GTEST_SKIP() << "no four-lane road on this processor";
  for (int multi = 0; multi < 2; ++multi) {
    uint64_t seen[2];
    for (int road = 0; road < 2; ++road) {
      ASSERT_EQ(TqsWkbVector(road), road);
      int accepted = 0, refused = 0;
      seen[road] = ReadAll(multi != 0, &accepted, &refused);
    }
    EXPECT_EQ(seen[0], seen[1]) << (multi ? "multiline" : "line");
  }
  TqsWkbVector(1);
}

}  // namespace

}  // namespace wkb_short_run_bounds_guard_test
