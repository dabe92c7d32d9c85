// The envelope conversions of the moves give every bit TqsEnvelopeToPlane and TqShapeGetExtent
// give: over generated grids (whole and fractional offsets, fine and coarse units, the grids new
// databases give common systems) and grid values (small, near 2^53 and 2^62, the ends of int64,
// the missing value, inverted envelopes), with and without truncation; and over shapes whose
// envelope is current or not, empty and inactive ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/tq_project_util.h"
#include "shape/model/tq_build.h"
#include "shape/relate/tqs_access.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_extent_test {

namespace {

using project_test::RefPtr;
using project_test::ShapePtr;

bool SameBits(const TqEnvelope &a, const TqEnvelope &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

RefPtr Grid(double false_x, double false_y, double units) {
  TqCoordRef *raw = nullptr;
  EXPECT_EQ(TqCoordRefCreate(&raw), 0);
  RefPtr r(raw);
  EXPECT_EQ(TqCoordRefSetPrecision(r.get(), 64), 0);
  EXPECT_EQ(TqCoordRefSetXY(r.get(), false_x, false_y, units), 0);
  return r;
}

// A grid value: mostly within the 64-bit grid, some at the places where the conversions branch.
int64_t Value(test_rng::SplitMix &rng) {
  constexpr int64_t kFixed[] = {0,
                                1,
                                -1,
                                2,
                                -2,
                                (int64_t{1} << 53) - 1,
                                int64_t{1} << 53,
                                (int64_t{1} << 53) + 1,
                                (int64_t{1} << 62) - 1,
                                int64_t{1} << 62,
                                std::numeric_limits<int64_t>::max(),
                                std::numeric_limits<int64_t>::max() - 1,
                                std::numeric_limits<int64_t>::min(),
                                std::numeric_limits<int64_t>::min() + 1};
  const uint64_t pick = rng.Bits() % 8;
  if (pick == 0) return kFixed[rng.Bits() % std::size(kFixed)];
  if (pick == 1) return static_cast<int64_t>(rng.Bits());
  if (pick == 2) return static_cast<int64_t>(rng.Bits() % 100000);
  const int bits = 1 + static_cast<int>(rng.Bits() % 62);
  return static_cast<int64_t>(rng.Bits() >> (64 - bits));
}

TEST(ProjectExtent, EnvelopeConversionKeepsEveryBit) {
  test_rng::SplitMix rng{6101};
  // Origins and units of the grids new databases give (degrees at 1e-9, metres at 0.1 mm), and
  // generated ones: whole offsets, offsets that are not whole, units that are not whole.
  std::vector<RefPtr> grids;
  grids.push_back(Grid(-400, -400, 1e9));
  grids.push_back(Grid(-20037700, -30241100, 1e4));
  grids.push_back(Grid(-5500000, -10000000, 1e4));
  grids.push_back(Grid(-1e7, -2e7, 1e3));
  grids.push_back(Grid(0, 0, 1));
  grids.push_back(Grid(-100000, -100000, 1000000));
  for (int k = 0; k < 300; ++k) {
    const double units = k % 3 == 0 ? std::round(std::pow(10.0, rng.In(0, 12)))
                                    : std::pow(10.0, rng.In(0, 12));
    double fx = -std::pow(10.0, rng.In(-3, 9)), fy = -std::pow(10.0, rng.In(-3, 9));
    if (k % 4 == 1) {
      fx = std::round(fx);
      fy = std::round(fy);
    }
    grids.push_back(Grid(fx, fy, units));
  }
  const int saved = TqGlobalCoordinateTruncationFlag;
  int compared = 0;
  for (const int truncate : {0, 1}) {
    TqGlobalCoordinateTruncationFlag = truncate;
    for (const RefPtr &g : grids) {
      for (int k = 0; k < 400; ++k) {
        const TqIntEnvelope in{Value(rng), Value(rng), Value(rng), Value(rng)};
        TqEnvelope expected, got;
        ASSERT_EQ(TqsEnvelopeToPlane(g.get(), &in, &expected), 0);
        tq_project::EnvelopeToPlane(g.get(), in, &got);
        ASSERT_TRUE(SameBits(expected, got))
            << "grid " << g->false_x << " " << g->false_y << " " << g->xy_units << " envelope "
            << in.minx << " " << in.miny << " " << in.maxx << " " << in.maxy << " truncate "
            << truncate;
        ++compared;
      }
    }
  }
  TqGlobalCoordinateTruncationFlag = saved;
  EXPECT_EQ(compared, 2 * 306 * 400);
}

TEST(ProjectExtent, ShapeExtentKeepsEveryBitAndStatus) {
  test_rng::SplitMix rng{6102};
  const RefPtr grids[] = {Grid(-400, -400, 1e9), Grid(-20037700, -30241100, 1e4),
                          Grid(-123.4567, -98.76543, 3.7e5)};
  int compared = 0;
  for (const RefPtr &g : grids) {
    for (int k = 0; k < 200; ++k) {
      TqShape *raw = nullptr;
      ASSERT_EQ(TqShapeCreate(g.get(), &raw), 0);
      ShapePtr s(raw);
      const double cx = rng.In(0, 50), cy = rng.In(0, 50), r = rng.In(1e-6, 5);
      std::vector<TqSimplePoint> xy;
      const int n = 3 + static_cast<int>(rng.Bits() % 20);
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        xy.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
      }
      xy.push_back(xy.front());
      switch (k % 4) {
        case 0:
          ASSERT_EQ(TqShapeGeneratePolygon(static_cast<int32_t>(xy.size()), 1, nullptr, xy.data(),
                                           nullptr, nullptr, s.get()),
                    0);
          break;
        case 1:
          ASSERT_EQ(TqShapeGenerateLine(static_cast<int32_t>(xy.size()) - 1, 1, nullptr,
                                        xy.data(), nullptr, nullptr, s.get()),
                    0);
          break;
        case 2:
          ASSERT_EQ(TqShapeGeneratePoint(1, xy.data(), nullptr, nullptr, s.get()), 0);
          break;
        default:
          break;  // empty
      }
      // Half of them with the envelope marked stale: both read it the same way.
      for (const bool stale : {false, true}) {
        if (stale) s->flags &= static_cast<uint16_t>(~TQ_FLAG_EXTENT_CURRENT);
        TqShape copy = *s;
        TqEnvelope expected{}, got{};
        const int a = TqShapeGetExtent(s.get(), 0, &expected);
        if (stale) s->flags &= static_cast<uint16_t>(~TQ_FLAG_EXTENT_CURRENT);
        const int b = tq_project::ShapeExtent(s.get(), &got);
        ASSERT_EQ(a, b);
        ASSERT_TRUE(SameBits(expected, got)) << "case " << k << " stale " << stale;
        EXPECT_EQ(s->envelope.minx, copy.envelope.minx);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 3 * 200 * 2);
  TqShape inactive{};
  TqEnvelope e{};
  EXPECT_EQ(tq_project::ShapeExtent(&inactive, &e), TqShapeGetExtent(&inactive, 0, &e));
}

}  // namespace

}  // namespace tq_project_extent_test
