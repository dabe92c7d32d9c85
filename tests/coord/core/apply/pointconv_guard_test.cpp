// Guard of the point conversion through projected systems: generated points, converted forward and
// back one at a time and in runs, through the unprepared calls and through a prepared record (with
// and without a centre), must give exactly the doubles and answers a checksum recorded. Work on
// the conversion that alters any bit of its results fails here. The single-point calls must give
// the bits of runs of one.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/db/factory/qo_factory.h"
#include "fnv_digest.h"
#include "splitmix_rng.h"

namespace pointconv_guard_test {

namespace {

using Rng = test_rng::SplitMix;
using Obj = qo_family::ObjectPtr;

// The checksum; a NaN counts as any NaN.
struct Sum : test_digest::Fnv {
  void Value(double d) { MixValue(d); }
  void Answer(int32_t a) { Mix(static_cast<uint64_t>(static_cast<int64_t>(a))); }
};

// Two results agree: the same bits, or both NaN.
::testing::AssertionResult Same(double a, double b) {
  if (std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) || (std::isnan(a) && std::isnan(b)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " and " << b;
}

struct System {
  int32_t code;
  // The area points are drawn from, in degrees (a margin beyond it is drawn as well).
  double west, south, east, north;
};

// Mercator on the sphere and the ellipsoid, transverse Mercator north and south, a conic, an
// azimuthal equal-area, a polar stereographic and a system in US survey feet.
constexpr System kSystems[] = {
    {3857, -180, -85, 180, 85},  {3395, -180, -80, 180, 84},   {32632, 6, 0, 12, 84},
    {32733, 12, -80, 18, 0},     {27700, -9, 49, 2, 61},       {2154, -9, 41, 10, 52},
    {3035, -35, 25, 45, 75},     {3413, -180, 30, 180, 90},    {2263, -74.3, 40.4, -73.6, 41},
};

// Geographic points of a system's area: most inside, some beyond it, the poles and a NaN.
std::vector<double> points(const System &s, Rng &rng, int count) {
  std::vector<double> xy;
  for (int i = 0; i < count; ++i) {
    const double w = rng.Next() < 0.9 ? 0.0 : 10.0;
    xy.push_back(rng.In(s.west - w, s.east + w));
    xy.push_back(rng.In(std::fmax(s.south - w, -95.0), std::fmin(s.north + w, 95.0)));
  }
  xy.insert(xy.end(), {0.5 * (s.west + s.east), 90.0, 0.5 * (s.west + s.east), -90.0,
                       std::nan(""), 10.0});
  return xy;
}

TEST(PointConvGuardTest, ConversionsGiveTheRecordedBits) {
  Sum sum;
  Rng rng{0x5eed0f9011c0u};
  constexpr int kPoints = 600;
  for (const System &s : kSystems) {
    SCOPED_TRACE(s.code);
    Obj pcs(qo_factory_coordsys(s.code));
    ASSERT_NE(pcs, nullptr);
    qo_pointconv_prepared prepared;
    ASSERT_EQ(qo_pointconv_prepare(pcs.get(), &prepared), 1);
    const std::vector<double> geo = points(s, rng, kPoints);
    const int32_t n = static_cast<int32_t>(geo.size() / 2);
    // Forward: one at a time through the record, in one run unprepared; both must agree.
    std::vector<double> one = geo, run = geo;
    auto *one_xy = reinterpret_cast<double(*)[2]>(one.data());
    auto *run_xy = reinterpret_cast<double(*)[2]>(run.data());
    for (int32_t i = 0; i < n; ++i) {
      double lean[2] = {one_xy[i][0], one_xy[i][1]};
      const int32_t answer = qo_pointconv_forward(&prepared, 1, one_xy + i);
      sum.Answer(answer);
      // The single-point call gives the same answer and bits.
      EXPECT_EQ(qo_pointconv_forward_point(&prepared, lean), answer) << i;
      for (int j = 0; j < 2; ++j) EXPECT_TRUE(Same(lean[j], one_xy[i][j])) << i;
    }
    sum.Answer(qo_geog_to_proj(pcs.get(), n, run_xy));
    for (size_t i = 0; i < one.size(); ++i) {
      sum.Value(one[i]);
      EXPECT_TRUE(Same(one[i], run[i])) << i;
    }
    // Back: one at a time through the record without and with a centre, in one run unprepared.
    const double center = s.west + 0.25 * (s.east - s.west);
    for (double c : {0.0, center}) {
      std::vector<double> back = one, back_run = one;
      auto *back_xy = reinterpret_cast<double(*)[2]>(back.data());
      for (int32_t i = 0; i < n; ++i) {
        double lean[2] = {back_xy[i][0], back_xy[i][1]};
        const int32_t answer = qo_pointconv_inverse(&prepared, 1, back_xy + i, c);
        sum.Answer(answer);
        if (c != 0.0) continue;
        EXPECT_EQ(qo_pointconv_inverse_point(&prepared, lean), answer) << i;
        for (int j = 0; j < 2; ++j) EXPECT_TRUE(Same(lean[j], back_xy[i][j])) << i;
      }
      sum.Answer(qo_proj_to_geog_center(pcs.get(), n,
                                        reinterpret_cast<double(*)[2]>(back_run.data()), c));
      for (size_t i = 0; i < back.size(); ++i) {
        sum.Value(back[i]);
        EXPECT_TRUE(Same(back[i], back_run[i])) << i;
      }
    }
    // Projected points off the area (far out, past the horizon) one at a time.
    for (int i = 0; i < 50; ++i) {
      double xy[1][2] = {{rng.In(-4e7, 4e7), rng.In(-4e7, 4e7)}};
      double lean[2] = {xy[0][0], xy[0][1]};
      const int32_t answer = qo_pointconv_inverse(&prepared, 1, xy, 0.0);
      sum.Answer(answer);
      EXPECT_EQ(qo_pointconv_inverse_point(&prepared, lean), answer);
      for (int j = 0; j < 2; ++j) EXPECT_TRUE(Same(lean[j], xy[0][j]));
      sum.Value(xy[0][0]);
      sum.Value(xy[0][1]);
    }
  }
  // Re-recorded when the inverse Mercator's last step (the Gudermannian) became a piecewise
  // polynomial within a unit in the last place: the latitudes of 3857 and 3395 changed in their
  // last bits, nothing else (the old checksum holds with the closed form put back).
  EXPECT_EQ(sum.h, 0x56814b952a8322feull);
}

}  // namespace

}  // namespace pointconv_guard_test
