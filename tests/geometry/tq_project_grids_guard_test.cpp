/* Guard of small single rings moved between longitudes and latitudes and web Mercator on grids of
 * both kinds of the step conversion: origins that are a whole number of steps and origins that are
 * not, coarse and fine units, with the four-lane conversions taken and turned off. Rings of 4 to
 * 40 points (regular, stars, thin, clockwise, a few grid steps wide) go into web Mercator, as a
 * stored value arrives (envelope not current) and as built, and back from there. Every status and
 * result must keep the checksum recorded: work on the speed of the moves changes no byte. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_generate.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_grids_guard_test {

namespace {

using project_test::Empty;
using project_test::MoveBothReadings;
using project_test::Pts;
using project_test::RefPtr;
using project_test::ShapePtr;
using project_test::SystemRef;

struct Grid {
  double false_x, false_y, units;
};

// Longitude and latitude grids: whole offsets (the first two), then offsets that are not a whole
// number of steps.
constexpr Grid kGeographicGrids[] = {
    {-400, -400, 1e9},
    {-400, -400, 1e7},
    {-180.0000001234, -90.00000056, 1e9},
    {-250.5, -120.25, 123456789.0},
};
// Web Mercator grids, in the same order.
constexpr Grid kMercatorGrids[] = {
    {-20037700, -30241100, 1e4},
    {-1e9, -1e9, 1e3},
    {-20037700.123, -30241100.456, 1e4},
    {-20037708.3427892, -30241100.17, 3.7e3},
};

// One closed ring of n points about (cx, cy) of radius r: regular, star or thin by k, turned and
// clockwise for some k.
Pts Ring(test_rng::SplitMix &rng, int k, double cx, double cy, double r, int n) {
  Pts ring;
  const double turn = rng.In(0, 2 * M_PI);
  const double squash = k % 5 == 1 ? std::pow(10.0, -rng.In(1, 3)) : 1.0;
  const bool star = k % 3 == 2;
  project_test::AppendTurnedRound(ring, rng, cx, cy, r, n, squash, turn, star, 0.5);
  if (k % 4 == 3) std::reverse(ring.begin(), ring.end());
  ring.push_back(ring.front());
  return ring;
}

TEST(ProjectGridsGuard, SmallRingsBetweenGridsKeepTheirBytes) {
  // Both roads of the conversions give the same bytes: one checksum per pair of grids.
  const uint64_t digests[] = {4406198996703056003ull, 16211230441133732395ull,
                              14016117583363792751ull, 9484327852006023643ull};
  const int moved_counts[] = {2394, 2382, 2400, 2400};
  const int vector = TqsUnitsVector(1);
  for (size_t g = 0; g < std::size(kGeographicGrids); ++g) {
    for (int road = 0; road < 2; ++road) {
      SCOPED_TRACE(g * 2 + road);
      TqsUnitsVector(road == 0 ? 1 : 0);
      const Grid &lg = kGeographicGrids[g];
      const Grid &mg = kMercatorGrids[g];
      const Grid &back = kGeographicGrids[(g + 1) % std::size(kGeographicGrids)];
      const RefPtr ll = SystemRef(4326, lg.false_x, lg.false_y, lg.units);
      const RefPtr ll_back = SystemRef(4326, back.false_x, back.false_y, back.units);
      const RefPtr mercator = SystemRef(3857, mg.false_x, mg.false_y, mg.units);
      test_rng::SplitMix rng{4177 + g};
      test_digest::Fnv d;
      int moved = 0;
      for (int k = 0; k < 400; ++k) {
        const double cx = rng.In(-179, 179);
        const double cy = rng.In(-84, 84);
        // Radii from a few grid steps of the coarsest grid to a few degrees, log-uniform.
        const double r = 1e-6 * std::pow(3e6, rng.Next());
        const int n = 3 + static_cast<int>(rng.In(0, 38));
        const Pts ring = Ring(rng, k, cx, cy, r, n);
        ShapePtr in = Empty(ll.get());
        const int built = TqShapeGenerateCleanPolygon(static_cast<int32_t>(ring.size()), 1,
                                                      nullptr, ring.data(), nullptr, nullptr,
                                                      in.get());
        d.Mix(static_cast<uint64_t>(built));
        if (built != 0 || in->num_points == 0) continue;
        ShapePtr mid;
        moved += MoveBothReadings(in.get(), mercator.get(), 0, &d, &mid);
        if (!mid || mid->num_points == 0) continue;
        ShapePtr out;
        moved += MoveBothReadings(mid.get(), ll.get(), 0, &d, &out);
        moved += MoveBothReadings(mid.get(), ll_back.get(), 0, &d, &out);
      }
      EXPECT_EQ(moved, moved_counts[g]);
      EXPECT_EQ(d.h, digests[g]) << "digest " << d.h << "ull";
    }
  }
  TqsUnitsVector(vector);
}

}  // namespace

}  // namespace tq_project_grids_guard_test
