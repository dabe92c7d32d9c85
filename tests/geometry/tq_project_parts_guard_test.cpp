/* Guard of the part count of moved polygons: single polygons (octagons as the benchmark makes
 * them, circles, stars, thin ellipses, spikes, repeated points, clockwise rings, rings with a hole,
 * two parts, rings across the antimeridian and near the poles) are moved between WGS 84 longitudes
 * and latitudes, web Mercator and UTM zone 32N. The parts and rings each result counts, and the
 * result's bytes, keep the checksums recorded: a move that reports the one ring it built says
 * what the count says. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_parts_guard_test {

namespace {

using project_test::MixShape;
using project_test::Pts;
using project_test::RefPtr;
using project_test::ShapePtr;
using project_test::SystemRef;

struct System {
  RefPtr ref;
  // Centres within (x0..x1, y0..y1); radii in [rmin, rmax] (log-uniform); the antimeridian at
  // x = +-edge; all in the system's units.
  double x0, x1, y0, y1, rmin, rmax, edge;
};

// One ring of the kind picked by k about (cx, cy), closed, counter-clockwise unless turned.
Pts Ring(test_rng::SplitMix &rng, int k, double cx, double cy, double r) {
  Pts ring;
  int n = k % 4 == 0 ? 8 : 3 + static_cast<int>(rng.In(0, 60));
  const double squash = k % 5 == 1 ? std::pow(10.0, -rng.In(1, 4)) : 1.0;
  const bool star = k % 3 == 2;
  const double turn = k % 4 == 0 ? 0.0 : rng.In(0, 2 * M_PI);
  project_test::AppendTurnedRound(ring, rng, cx, cy, r, n, squash, turn, star);
  const auto m = static_cast<int>(ring.size());
  if (k % 17 == 5 && m > 6) ring.insert(ring.begin() + m / 2, ring[m / 2 - 1]);  // a spike
  if (k % 19 == 3 && m > 6) ring.insert(ring.begin() + 3, ring[3]);              // a repeat
  if (k % 7 == 4) std::reverse(ring.begin(), ring.end());                        // clockwise
  ring.push_back(ring.front());
  return ring;
}

struct Case {
  Pts xy;
  std::vector<int32_t> starts{0};
};

Case Generate(test_rng::SplitMix &rng, int k, const System &s) {
  Case c;
  double cx = rng.In(s.x0, s.x1), cy = rng.In(s.y0, s.y1);
  const double r = s.rmin * std::pow(s.rmax / s.rmin, rng.Next());
  if (k % 13 == 6) cx = (k % 2 == 0 ? 1 : -1) * (s.edge - r * rng.In(-0.5, 0.9));  // the seam
  if (k % 11 == 8) cy = (k % 2 == 0 ? 1 : -1) * s.y1 * rng.In(0.97, 1.0);          // polewards
  c.xy = Ring(rng, k, cx, cy, r);
  if (k % 29 == 14) {  // a hole
    c.starts.push_back(static_cast<int32_t>(c.xy.size()));
    Pts hole = Ring(rng, 4 * k + 1, cx, cy, r / 4);
    std::reverse(hole.begin(), hole.end());
    c.xy.insert(c.xy.end(), hole.begin(), hole.end());
  } else if (k % 31 == 20) {  // a second part beside the first
    c.starts.push_back(static_cast<int32_t>(c.xy.size()));
    const Pts other = Ring(rng, k + 4, cx + 3 * r, cy, r / 2);
    c.xy.insert(c.xy.end(), other.begin(), other.end());
  }
  return c;
}

struct Pair {
  System *from, *to;
  uint64_t digest;
  int moved, single, reported;
};

// Moves the cases of every pair, mixing each result's status, bytes and part and ring counts.
void MoveAll(Pair *pairs, int count) {
  test_rng::SplitMix rng{3857};
  for (int q = 0; q < count; ++q) {
    Pair &p = pairs[q];
    test_digest::Fnv d;
    for (int k = 0; k < 600; ++k) {
      SCOPED_TRACE(testing::Message() << "pair " << q << " case " << k);
      const Case c = Generate(rng, k, *p.from);
      ShapePtr in = project_test::Empty(p.from->ref.get());
      const auto parts = static_cast<int32_t>(c.starts.size());
      const int built = TqShapeGenerateCleanPolygon(
          static_cast<int32_t>(c.xy.size()), parts, parts > 1 ? c.starts.data() : nullptr,
          c.xy.data(), nullptr, nullptr, in.get());
      d.Mix(static_cast<uint64_t>(built));
      if (built != 0 || in->num_points == 0) continue;
      ShapePtr out = project_test::Empty(p.to->ref.get());
      // The move that reports the ring it built (its result the plain move's byte for byte).
      int one_ring = -1;
      const int status =
          TqShapeChangeCoordRefRing(in.get(), p.to->ref.get(), nullptr, 0, out.get(), &one_ring);
      d.Mix(static_cast<uint64_t>(status));
      ASSERT_TRUE(one_ring == 0 || one_ring == 1);
      if (status != 0) {
        EXPECT_EQ(one_ring, 0);
        continue;
      }
      ++p.moved;
      MixShape(&d, out.get());
      int32_t np = 0, nr = 0;
      ASSERT_EQ(TqShapeGetNumParts(out.get(), &np, &nr), 0);
      d.Mix(static_cast<uint64_t>(np));
      d.Mix(static_cast<uint64_t>(nr));
      if (np == 1 && nr == 1) ++p.single;
      if (one_ring == 1) {
        ++p.reported;
        EXPECT_EQ(np, 1);
        EXPECT_EQ(nr, 1);
      }
    }
    p.digest = d.h;
  }
}

TEST(ProjectPartsGuard, MovedPolygonsKeepTheirPartCounts) {
  System ll{SystemRef(4326, -400, -400, 1e9), -179.5, 179.5, -84, 84, 1e-6, 0.5, 180};
  System merc{SystemRef(3857, -20037700, -30241100, 1e4), -2e7, 2e7, -1.9e7, 1.9e7, 1e-1, 5e4,
              20037508.342789244};
  System utm{SystemRef(32632, -5500000, -10000000, 1e4), 250000, 750000, 1e5, 8.8e6, 1e-1, 5e4,
             1e9};
  Pair pairs[] = {{&merc, &ll, 0, 0, 0, 0}, {&ll, &merc, 0, 0, 0, 0},
                  {&utm, &ll, 0, 0, 0, 0}, {&ll, &utm, 0, 0, 0, 0}};
  MoveAll(pairs, 4);
  const int moved[] = {589, 600, 577, 598}, single[] = {568, 538, 534, 121};
  const int reported[] = {490, 468, 448, 103};
  // Pair 0 re-recorded when the inverse Mercator's last step (the Gudermannian) became a
  // piecewise polynomial within a unit in the last place (the same parts; one point of one of
  // the 589 polygons a grid step away).
  const uint64_t digest[] = {17117528484494485166ull, 10069549950653136711ull,
                             7166266910199326322ull, 10718169240848695088ull};
  for (int q = 0; q < 4; ++q) {
    EXPECT_EQ(pairs[q].moved, moved[q]) << q;
    EXPECT_EQ(pairs[q].single, single[q]) << q;
    EXPECT_EQ(pairs[q].digest, digest[q]) << q;
    // Most single results are reported as built (the rest went through the full builders).
    EXPECT_EQ(pairs[q].reported, reported[q]) << q;
  }
}

}  // namespace

}  // namespace tq_project_parts_guard_test
