/* The one-pass grid conversions of the moves (TqsSimplePointsOntoGrid, TqsSimplePointsRegrid)
 * against the separate conversions they stand for: coordinates to steps and back, and steps of
 * one grid to coordinates, onto another grid and back. Grids with whole and with fractional
 * offsets (and one of each on the two axes), coarse and fine, points on ties, near the grid's
 * bounds and beyond them, every count from 0 to 11, with and without the kept axes, the four-lane
 * roads taken and turned off, and the truncating conversion switched on. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/tq_project_util.h"
#include "shape/model/tq_shape.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_grid_pass_test {

namespace {

using project_test::Ref;
using project_test::RefPtr;

struct Grid {
  double false_x, false_y, units;
};

constexpr Grid kGrids[] = {
    {-400, -400, 1e9},                     // whole offsets
    {-180.0000001234, -90.00000056, 1e9},  // fractional offsets
    {-400, -90.00000056, 1e9},             // whole x, fractional y
    {-20037700.123, -30241100.456, 1e4},
    {-1081.0, -91.0, 4265906238.5},
    {-2.5, -2.5, 2.0},  // coarse: many points on ties
};

struct AxesFree {
  void operator()(void *a) const { TqsGridAxesFree(a); }
};
using AxesPtr = std::unique_ptr<void, AxesFree>;

// Coordinates about a grid: inside it, on ties of its steps, at and beyond its bounds.
std::vector<TqSimplePoint> Points(test_rng::SplitMix &rng, const TqCoordRef *ref, int n) {
  std::vector<TqSimplePoint> xy;
  TqEnvelope env;
  EXPECT_EQ(TqCoordRefGetXYEnvelope(ref, &env), 0);
  for (int i = 0; i < n; ++i) {
    const int kind = static_cast<int>(rng.Bits() % 64);
    double x = rng.In(ref->false_x, ref->false_x + 3000);
    double y = rng.In(ref->false_y, ref->false_y + 300);
    if (kind < 10) {  // a half step from a grid line
      x = ref->false_x + (std::floor(rng.In(0, 1e6)) + 0.5) / ref->xy_units;
      y = ref->false_y + (std::floor(rng.In(0, 1e6)) + 0.5) / ref->xy_units;
    } else if (kind == 10) {  // at the false origin
      x = ref->false_x;
    } else if (kind == 11) {  // below it
      y = ref->false_y - 1;
    } else if (kind == 12) {  // at and past the top of the grid
      x = env.maxx;
      y = rng.Next() < 0.5 ? env.maxy : env.maxy * 1.5;
    } else if (kind == 13) {
      x = std::nan("");
    }
    xy.push_back({x, y});
  }
  return xy;
}

// Steps of the grid of ref for Regrid: inside, near its ends and at 0.
std::vector<TqSimpleIntPoint> Steps(test_rng::SplitMix &rng, int n) {
  std::vector<TqSimpleIntPoint> p;
  for (int i = 0; i < n; ++i) {
    const int kind = static_cast<int>(rng.Bits() % 8);
    auto one = [&]() -> int64_t {
      if (kind == 0) return 0;
      if (kind == 1) return INT64_MAX - static_cast<int64_t>(rng.Bits() % 1000);
      if (kind == 2) return static_cast<int64_t>(rng.Bits() >> 1);
      return static_cast<int64_t>(rng.Bits() % 4000000000000ull);
    };
    const int64_t x = one();
    const int64_t y = one();
    p.push_back({x, y});
  }
  return p;
}

bool SameBits(const TqSimplePoint &a, const TqSimplePoint &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ProjectGridPass, OneTripMatchesTheSeparateConversions) {
  const int vector = TqsUnitsVector(1);
  test_rng::SplitMix rng{2718};
  int converted = 0, refused = 0;
  for (const Grid &from_grid : kGrids) {
    for (const Grid &to_grid : kGrids) {
      const RefPtr from = Ref(0, from_grid.false_x, from_grid.false_y, from_grid.units);
      const RefPtr to = Ref(0, to_grid.false_x, to_grid.false_y, to_grid.units);
      ASSERT_NE(from, nullptr);
      ASSERT_NE(to, nullptr);
      const AxesPtr axes(TqsGridAxesMake(to.get()));
      ASSERT_NE(axes, nullptr);
      for (int setting = 0; setting < 6; ++setting) {
        const bool wide = setting % 2 == 0, truncating = setting >= 4;
        const void *given = setting % 4 < 2 ? axes.get() : nullptr;
        TqsUnitsVector(wide ? 1 : 0);
        TqGlobalCoordinateTruncationFlag = truncating ? 1 : 0;
        for (int n = 0; n <= 11; ++n) {
          SCOPED_TRACE(testing::Message() << "from " << from_grid.false_x << " to "
                                          << to_grid.false_x << " setting " << setting << " n "
                                          << n);
          // Coordinates onto the grid of to and back.
          const std::vector<TqSimplePoint> xy = Points(rng, to.get(), n);
          std::vector<TqSimpleIntPoint> want(n + 1), got(n + 1);
          std::vector<TqSimplePoint> back_want(n + 1), back_got(n + 1), in_place = xy;
          in_place.resize(n + 1);
          const int want_status = TqsSimplePointsToSystem(to.get(), n, xy.data(), nullptr,
                                                          nullptr, want.data(), nullptr, nullptr);
          if (want_status == 0)
            TqsSimplePointsToPlane(to.get(), n, 0, want.data(), nullptr, nullptr,
                                   back_want.data(), nullptr, nullptr);
          const int got_status = TqsSimplePointsOntoGrid(to.get(), n, xy.data(), got.data(),
                                                         back_got.data(), given);
          EXPECT_EQ(got_status, want_status);
          std::vector<TqSimpleIntPoint> got_in_place(n + 1);
          EXPECT_EQ(TqsSimplePointsOntoGrid(to.get(), n, in_place.data(), got_in_place.data(),
                                            in_place.data(), given),
                    want_status);
          if (want_status == 0) {
            ++converted;
            for (int i = 0; i < n; ++i) {
              EXPECT_EQ(got[i].x, want[i].x) << i;
              EXPECT_EQ(got[i].y, want[i].y) << i;
              EXPECT_TRUE(SameBits(back_got[i], back_want[i])) << i;
              EXPECT_EQ(got_in_place[i].x, want[i].x) << i;
              EXPECT_TRUE(SameBits(in_place[i], back_want[i])) << i;
            }
          } else {
            ++refused;
          }
          // Steps of from's grid to coordinates, onto to's grid and back.
          const std::vector<TqSimpleIntPoint> steps = Steps(rng, n);
          std::vector<TqSimplePoint> plane(n + 1);
          TqsSimplePointsToPlane(from.get(), n, 0, steps.data(), nullptr, nullptr, plane.data(),
                                 nullptr, nullptr);
          const int regrid_want = TqsSimplePointsToSystem(to.get(), n, plane.data(), nullptr,
                                                          nullptr, want.data(), nullptr, nullptr);
          if (regrid_want == 0)
            TqsSimplePointsToPlane(to.get(), n, 0, want.data(), nullptr, nullptr,
                                   back_want.data(), nullptr, nullptr);
          EXPECT_EQ(TqsSimplePointsRegrid(from.get(), to.get(), n, steps.data(), got.data(),
                                          back_got.data(), given),
                    regrid_want);
          if (regrid_want == 0) {
            for (int i = 0; i < n; ++i) {
              EXPECT_EQ(got[i].x, want[i].x) << i;
              EXPECT_EQ(got[i].y, want[i].y) << i;
              EXPECT_TRUE(SameBits(back_got[i], back_want[i])) << i;
            }
          }
        }
      }
    }
  }
  TqGlobalCoordinateTruncationFlag = 0;
  TqsUnitsVector(vector);
  // Both answers were met often.
  EXPECT_GT(converted, 200);
  EXPECT_GT(refused, 200);
}

}  // namespace

}  // namespace tq_project_grid_pass_test
