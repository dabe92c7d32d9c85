// A point grid kept from one point to the next converts exactly as the per-call conversions do:
// the same steps and the same refusals to the grid, the same coordinates back, on grids whose
// origin is and is not a whole number of steps, 64-bit and 32-bit bounds, with the grid changing
// between points (the axes are rebuilt) and back again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_geom.h"

namespace point_grid_test {

namespace {

struct Grid {
  double fx, fy, units;
  int32_t precision;
};

bool SameDouble(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(PointGridTest, AgreesWithThePerCallConversions) {
  const std::vector<Grid> grids = {
      {-400, -400, 1e9, TQ_PRECISION_64},         {-1000, -1000, 1e6, TQ_PRECISION_64},
      {-400.3, -400.7, 3, TQ_PRECISION_64},       {-123.456789, -98.7654321, 333.3, TQ_PRECISION_64},
      {-20037700, -30241100, 10000, TQ_PRECISION_64}, {-400, -400, 1e9, 0},
      {-1000, -1000, 1000, 0},                    {0, 0, 1, TQ_PRECISION_0},
  };
  std::vector<TqCoordRef *> refs;
  for (const Grid &g : grids) {
    TqCoordRef *cr = nullptr;
    ASSERT_EQ(TqCoordRefCreate(&cr), 0);
    ASSERT_EQ(TqCoordRefSetXY(cr, g.fx, g.fy, g.units), 0);
    cr->precision_bits = g.precision;
    refs.push_back(cr);
  }
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937_64 rng(61);
  std::uniform_real_distribution<double> wide(-2000, 2000);
  TqPointGrid kept;
  int converted = 0, refused = 0;
  for (int k = 0; k < 60000; ++k) {
    // The grid changes every few points, and comes back.
    const size_t gi = (k / 3) % refs.size();
    const TqCoordRef *cr = refs[gi];
    const Grid &g = grids[gi];
    TqSimplePoint p{wide(rng), wide(rng)};
    switch (k % 9) {
      case 1:  // half a step off a grid line, either side
        p.x = g.fx + (std::floor(wide(rng) * g.units) + 0.5) / g.units;
        p.y = std::nextafter(g.fy + (std::floor(wide(rng) * g.units) + 0.5) / g.units, inf);
        break;
      case 2:  // on the grid
        p.x = g.fx + std::floor((p.x - g.fx) * g.units) / g.units;
        break;
      case 3:
        p.x = k % 2 ? nan : inf;
        break;
      case 4:  // the origin and just below it
        p.x = g.fx;
        p.y = std::nextafter(g.fy, -inf);
        break;
      case 5:  // around the 32-bit and 64-bit bounds
        p.x = g.fx + 2147483647.0 / g.units + (k % 3 - 1) / g.units;
        p.y = g.fy + 9007199254740992.0 / g.units * (k % 2 ? 1.0 : 0.999999);
        break;
      default:
        break;
    }
    kept.Use(cr);
    TqSimpleIntPoint a{0, 0}, b{0, 0};
    const bool ok = kept.ToSystem(p, &a);
    const bool want = TqsSimplePointsToSystem(cr, 1, &p, nullptr, nullptr, &b, nullptr, nullptr) == 0;
    ASSERT_EQ(ok, want) << "point " << k << " (" << p.x << ", " << p.y << ") grid " << gi;
    if (!ok) {
      ++refused;
      continue;
    }
    ++converted;
    ASSERT_EQ(a.x, b.x) << "point " << k;
    ASSERT_EQ(a.y, b.y) << "point " << k;
    double x = 0, y = 0, wx = 0, wy = 0;
    ASSERT_TRUE(kept.ToPlane(a, &x, &y));
    ASSERT_EQ(TqsValueToPlane(a.x, &wx, cr->false_x, cr->xy_units, cr->xy_round, cr->xy_half), 0);
    ASSERT_EQ(TqsValueToPlane(a.y, &wy, cr->false_y, cr->xy_units, cr->xy_round, cr->xy_half), 0);
    ASSERT_TRUE(SameDouble(x, wx)) << "point " << k;
    ASSERT_TRUE(SameDouble(y, wy)) << "point " << k;
  }
  EXPECT_GT(converted, 20000);
  EXPECT_GT(refused, 5000);
  // The missing value comes back as NaN, as TqsValueToPlane gives it.
  kept.Use(refs[0]);
  double x = 0, y = 0;
  ASSERT_TRUE(kept.ToPlane(TqSimpleIntPoint{-1, 5}, &x, &y));
  EXPECT_TRUE(std::isnan(x));
  // With the truncation switch on the kept grid declines, and the caller converts.
  TqGlobalCoordinateTruncationFlag = 1;
  EXPECT_FALSE(kept.ToPlane(TqSimpleIntPoint{5, 5}, &x, &y));
  TqGlobalCoordinateTruncationFlag = 0;
  for (TqCoordRef *cr : refs) TqCoordRefFree(cr);
}

}  // namespace

}  // namespace point_grid_test
