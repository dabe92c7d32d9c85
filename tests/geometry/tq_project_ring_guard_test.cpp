/* Guard of moved areas: polygons of 4 to 2,500 points (circles, stars, thin ellipses, collinear
 * runs, spikes, repeated points, clockwise rings, narrow gaps between far segments, holes, two
 * parts, z and m, rings a few grid steps wide) are moved between WGS 84 longitudes and latitudes,
 * web Mercator and UTM zone 32N on the grids new databases give them. Every result's status,
 * kind, points, z, m, envelope, area, length and flags must keep the checksum recorded: work on
 * the speed of reprojection changes no byte of a moved shape. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_generate.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_ring_guard_test {

namespace {

using project_test::Pts;
using project_test::RefPtr;
using project_test::SystemRef;
using project_test::MixShape;
using project_test::ShapePtr;


ShapePtr Empty(const TqCoordRef *ref) {
  TqShape *s = nullptr;
  EXPECT_EQ(TqShapeCreate(ref, &s), 0);
  return ShapePtr(s);
}

// A system with the place and size of its shapes: centres within (x0..x1, y0..y1), radii in
// [rmin, rmax] (log-uniform), all in the system's units.
struct System {
  RefPtr ref;
  double x0, x1, y0, y1, rmin, rmax;
};

// One ring of the kind picked by k: n points about (cx, cy), closed, counter-clockwise unless
// turned.
Pts Ring(test_rng::SplitMix &rng, int k, double cx, double cy, double r, int n) {
  Pts ring;
  const double squash = k % 5 == 1 ? std::pow(10.0, -rng.In(1, 5)) : 1.0;
  const double turn = rng.In(0, 2 * M_PI);
  const bool star = k % 3 == 2;
  if (k % 11 == 7) {
    // A square with its sides cut into collinear runs.
    project_test::AppendSquareWithRuns(ring, cx, cy, r, n);
  } else if (k % 13 == 9) {
    // A C whose arms end a hair apart: far segments come closer than their length.
    const double gap = r * std::pow(10.0, -rng.In(2, 9));
    const int half = std::max(2, n / 2);
    for (int j = 0; j <= half; ++j) {
      const double a = 0.5 + (2 * M_PI - 1.0) * j / half;
      ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    ring.push_back({cx + 0.5 * r * std::cos(2 * M_PI - 0.5), cy - gap});
    for (int j = half; j >= 0; --j) {
      const double a = 0.5 + (2 * M_PI - 1.0) * j / half;
      ring.push_back({cx + 0.5 * r * std::cos(a), cy + 0.5 * r * std::sin(a) + gap * (j == 0)});
    }
  } else {
    project_test::AppendTurnedRound(ring, rng, cx, cy, r, n, squash, turn, star);
  }
  const auto m = static_cast<int>(ring.size());
  if (k % 17 == 5 && m > 6) ring.insert(ring.begin() + m / 2, ring[m / 2 - 1]);  // a spike
  if (k % 19 == 3 && m > 6) ring.insert(ring.begin() + 3, ring[3]);              // a repeat
  if (k % 23 == 11 && m > 8) ring[m / 3] = {(ring[m / 3 - 1].x + ring[m / 3 + 1].x) / 2,
                                            (ring[m / 3 - 1].y + ring[m / 3 + 1].y) / 2};
  if (k % 7 == 4) std::reverse(ring.begin(), ring.end());  // clockwise
  ring.push_back(ring.front());
  return ring;
}

struct Case {
  Pts xy;
  std::vector<int32_t> starts{0};
  std::vector<double> z, m;
};

Case Generate(test_rng::SplitMix &rng, int k, const System &s) {
  Case c;
  const double cx = rng.In(s.x0, s.x1), cy = rng.In(s.y0, s.y1);
  const double r = s.rmin * std::pow(s.rmax / s.rmin, rng.Next());
  // Point counts log-uniform from 4 to 2,500, with many near the builders' small-ring limits.
  int n = static_cast<int>(std::exp(rng.In(std::log(3.0), std::log(2500.0))));
  if (k % 9 == 0) n = 120 + static_cast<int>(rng.In(0, 20));
  c.xy = Ring(rng, k, cx, cy, r, n);
  if (k % 29 == 14) {  // a hole
    c.starts.push_back(static_cast<int32_t>(c.xy.size()));
    Pts hole = Ring(rng, 3 * k + 1, cx, cy, r / 4, 5 + k % 40);
    std::reverse(hole.begin(), hole.end());
    c.xy.insert(c.xy.end(), hole.begin(), hole.end());
  } else if (k % 31 == 20) {  // a second part beside the first
    c.starts.push_back(static_cast<int32_t>(c.xy.size()));
    const Pts other = Ring(rng, k + 3, cx + 3 * r, cy, r / 2, 6 + k % 200);
    c.xy.insert(c.xy.end(), other.begin(), other.end());
  }
  if (k % 10 == 3) {
    for (size_t i = 0; i < c.xy.size(); ++i) c.z.push_back(std::round(rng.In(-50, 900) * 1e3) / 1e3);
    // Each ring closes in z.
    for (size_t p = 0; p < c.starts.size(); ++p) {
      const size_t end = p + 1 < c.starts.size() ? c.starts[p + 1] : c.xy.size();
      c.z[end - 1] = c.z[c.starts[p]];
    }
  }
  if (k % 12 == 5) {
    for (size_t i = 0; i < c.xy.size(); ++i) c.m.push_back(std::round(rng.In(0, 1e4) * 1e2) / 1e2);
  }
  return c;
}

TEST(ProjectRingGuard, MovedAreasKeepTheirBytes) {
  // The grids new databases give these systems (1e-9 degree, 0.1 mm).
  System ll{SystemRef(4326, -400, -400, 1e9), 6.05, 11.95, -80, 80, 1e-7, 0.5};
  System merc{SystemRef(3857, -20037700, -30241100, 1e4), 673500, 1330000, -15e6, 15e6, 1e-2, 5e4};
  System utm{SystemRef(32632, -5500000, -10000000, 1e4), 250000, 750000, 1e5, 8.8e6, 1e-2, 5e4};
  struct Pair {
    System *from, *to;
    uint64_t digest;
    int moved;
  };
  Pair pairs[] = {{&ll, &merc, 0, 0}, {&ll, &utm, 0, 0}, {&merc, &ll, 0, 0}, {&utm, &ll, 0, 0}};
  test_rng::SplitMix rng{61};
  for (Pair &p : pairs) {
    test_digest::Fnv d;
    for (int k = 0; k < 700; ++k) {
      const Case c = Generate(rng, k, *p.from);
      ShapePtr in = Empty(p.from->ref.get());
      const int parts = static_cast<int>(c.starts.size());
      const int built = TqShapeGenerateCleanPolygon(
          static_cast<int32_t>(c.xy.size()), parts, parts > 1 ? c.starts.data() : nullptr,
          c.xy.data(), c.z.empty() ? nullptr : c.z.data(), c.m.empty() ? nullptr : c.m.data(),
          in.get());
      d.Mix(static_cast<uint64_t>(k));
      d.Mix(static_cast<uint64_t>(built));
      if (built != 0 || in->num_points == 0) continue;
      ShapePtr out = Empty(p.to->ref.get());
      const int status = TqShapeChangeCoordRefEx(in.get(), p.to->ref.get(), nullptr, 0, out.get());
      d.Mix(static_cast<uint64_t>(status));
      if (status != 0) continue;
      ++p.moved;
      MixShape(&d, out.get());
    }
    p.digest = d.h;
  }
  EXPECT_EQ(pairs[0].moved, 638);
  EXPECT_EQ(pairs[1].moved, 629);
  EXPECT_EQ(pairs[2].moved, 622);
  EXPECT_EQ(pairs[3].moved, 626);
  // Pairs 1 and 2 re-recorded when the ring parse learnt to read a ring that passes its own
  // start again right after a loop of its own: moved areas it refused before now verify. All four
  // re-recorded when snap rounding stopped cutting a segment at a cut point whose cell it passes
  // only at a corner (the same areas move, some of them cleaned along other courses). Pair 2
  // re-recorded when the inverse Mercator's last step (the Gudermannian) became a piecewise
  // polynomial within a unit in the last place: of its 622 areas, two have one point a grid step
  // (1e-9 degree) away and two that cross themselves were cleaned along other courses.
  EXPECT_EQ(pairs[0].digest, 3270840622693001422ull);
  EXPECT_EQ(pairs[1].digest, 11328498384053606982ull);
  EXPECT_EQ(pairs[2].digest, 11412644473175954175ull);
  EXPECT_EQ(pairs[3].digest, 12793755596316662388ull);
}

// A move gives the same bytes however many systems the process used before: areas moved from UTM
// zone 60S (used by no other test) to longitudes and latitudes after moves into and out of more
// systems than the horizons kept at once keep the checksum of the same moves made first in a
// process. (A clip without the zone's kept horizon went through an overlay, which may drop
// vertices that the kept horizon's inner boxes keep.)
TEST(ProjectRingGuard, MovesDoNotDependOnSystemsUsedBefore) {
  System ll{SystemRef(4326, -400, -400, 1e9), 0, 0, 0, 0, 0, 0};
  int systems = 0;
  const Pts square{{1, 1}, {1.001, 1}, {1.001, 1.001}, {1, 1.001}, {1, 1}};
  ShapePtr small = Empty(ll.ref.get());
  ASSERT_EQ(TqShapeGeneratePolygon(5, 1, nullptr, square.data(), nullptr, nullptr, small.get()), 0);
  for (int zone = 1; zone <= 59; ++zone) {
    for (const int base : {32600, 32700}) {
      TqCoordRef *raw = nullptr;
      ASSERT_EQ(TqCoordRefCreate(&raw), 0);
      RefPtr r(raw);
      ASSERT_EQ(TqCoordRefSetPrecision(r.get(), 64), 0);
      ASSERT_EQ(TqCoordRefSetXY(r.get(), -1e7, -2e7, 1e3), 0);
      if (TqCoordRefSetById(r.get(), base + zone) != 0) continue;
      ShapePtr there = Empty(r.get()), back = Empty(ll.ref.get());
      if (TqShapeChangeCoordRefEx(small.get(), r.get(), nullptr, 0, there.get()) == 0 &&
          there->num_points > 0)
        TqShapeChangeCoordRefEx(there.get(), ll.ref.get(), nullptr, 0, back.get());
      ++systems;
    }
  }
  EXPECT_GT(systems, 100);
  System utm{SystemRef(32760, -5500000, -10000000, 1e4), 250000, 750000, 1e5, 8.8e6, 1e-2, 5e4};
  test_rng::SplitMix rng{60};
  test_digest::Fnv d;
  int moved = 0;
  for (int k = 0; k < 300; ++k) {
    const Case c = Generate(rng, k, utm);
    ShapePtr in = Empty(utm.ref.get());
    const int parts = static_cast<int>(c.starts.size());
    if (TqShapeGenerateCleanPolygon(static_cast<int32_t>(c.xy.size()), parts,
                                    parts > 1 ? c.starts.data() : nullptr, c.xy.data(),
                                    c.z.empty() ? nullptr : c.z.data(),
                                    c.m.empty() ? nullptr : c.m.data(), in.get()) != 0 ||
        in->num_points == 0)
      continue;
    ShapePtr out = Empty(ll.ref.get());
    const int status = TqShapeChangeCoordRefEx(in.get(), ll.ref.get(), nullptr, 0, out.get());
    d.Mix(static_cast<uint64_t>(k));
    d.Mix(static_cast<uint64_t>(status));
    if (status != 0) continue;
    ++moved;
    MixShape(&d, out.get());
  }
  EXPECT_EQ(moved, 272);
  // Re-recorded when snap rounding stopped cutting a segment at a cut point whose cell it passes
  // only at a corner.
  EXPECT_EQ(d.h, 10232854771609451937ull);
}

}  // namespace

}  // namespace tq_project_ring_guard_test
