/* Guard of single rings of longitudes and latitudes moved into projected systems as a stored value
 * comes to the move: its envelope not current (read through a view), and again with it current
 * (read in place). Rings of 4 to 1,500 points (regular, stars, thin ellipses, collinear runs,
 * spirals whose segments' boxes overlap, rings a few grid steps wide, rings over the antimeridian,
 * at the poles and past the targets' horizons, rings with z) go into web Mercator, UTM zone 32N,
 * both polar stereographic systems and a conic. Every status and result must keep the checksum
 * recorded: work on the speed of reprojection changes no byte of a moved shape. */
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

namespace tq_project_read_ring_guard_test {

namespace {

using project_test::Empty;
using project_test::MoveBothReadings;
using project_test::Pts;
using project_test::RefPtr;
using project_test::ShapePtr;
using project_test::SystemRef;

// One ring of the kind picked by k: n points about (cx, cy) of radius r, closed.
Pts Ring(test_rng::SplitMix &rng, int k, double cx, double cy, double r, int n) {
  Pts ring;
  const double turn = rng.In(0, 2 * M_PI);
  const double squash = k % 6 == 1 ? std::pow(10.0, -rng.In(1, 4)) : 1.0;
  if (k % 9 == 4) {
    // A square with collinear runs along its sides.
    project_test::AppendSquareWithRuns(ring, cx, cy, r, n);
  } else if (k % 11 == 6) {
    // A spiral arm closed by its way back: far segments overlap in their boxes.
    const int half = std::max(3, n / 2);
    for (int j = 0; j <= half; ++j) {
      const double a = 3 * M_PI * j / half;
      const double rr = r * (0.3 + 0.7 * j / half);
      ring.push_back({cx + rr * std::cos(a + turn), cy + rr * std::sin(a + turn)});
    }
    for (int j = half; j >= 0; --j) {
      const double a = 3 * M_PI * j / half;
      const double rr = r * (0.2 + 0.7 * j / half);
      ring.push_back({cx + rr * std::cos(a + turn), cy + rr * std::sin(a + turn)});
    }
  } else {
    project_test::AppendTurnedRound(ring, rng, cx, cy, r, n, squash, turn, k % 3 == 2, 0.5);
  }
  if (k % 5 == 3) std::reverse(ring.begin(), ring.end());  // clockwise
  ring.push_back(ring.front());
  return ring;
}

// Where the rings of a target go: centres within (x0..x1, y0..y1) degrees; the options of the
// move (the conic's datum is not WGS 84's).
struct Target {
  RefPtr ref;
  double x0, x1, y0, y1;
  int options;
};

// The targets of the moves, and where their rings go.
std::vector<Target> Targets() {
  std::vector<Target> targets;
  targets.push_back({SystemRef(3857, -20037700, -30241100, 1e4), -180, 180, -86, 86, 0});
  targets.push_back({SystemRef(32632, -5500000, -10000000, 1e4), -2, 20, -5, 86, 0});
  targets.push_back({SystemRef(3031, -1e8, -1e8, 1e4), -180, 180, -90, -40, 0});
  targets.push_back({SystemRef(3413, -1e8, -1e8, 1e4), -180, 180, 40, 90, 0});
  targets.push_back(
      {SystemRef(2227, -1e9, -1e9, 1e4), -127, -114, 32, 42, TQ_CHANGE_NO_DATUM_CHECK});
  return targets;
}

// Case k of a target: one ring of longitudes and latitudes on ll's grid (the builder's status
// mixed into d); null when the builder made nothing.
ShapePtr MakeCase(test_rng::SplitMix &rng, int k, const Target &target, const TqCoordRef *ll,
                  test_digest::Fnv *d) {
  double cx = rng.In(target.x0, target.x1);
  const double cy = rng.In(target.y0, target.y1);
  if (k % 8 == 7) cx = rng.In(-1, 1) + (k % 16 == 7 ? 180 : -180);  // over the antimeridian
  // Radii from a few grid steps to a few degrees, log-uniform.
  const double r = 1e-8 * std::pow(5e8, rng.Next());
  int n = 3 + static_cast<int>(std::exp(rng.In(0, std::log(1500.0))));
  if (k % 7 == 2) n = 990 + static_cast<int>(rng.In(0, 20));  // about the plain ring's limit
  const Pts ring = Ring(rng, k, cx, cy, r, n);
  std::vector<double> z;
  if (k % 13 == 10) {
    for (size_t i = 0; i < ring.size(); ++i) z.push_back(std::round(rng.In(-50, 900)));
    z.back() = z.front();
  }
  ShapePtr in = Empty(ll);
  const int built = TqShapeGenerateCleanPolygon(static_cast<int32_t>(ring.size()), 1, nullptr,
                                                ring.data(), z.empty() ? nullptr : z.data(),
                                                nullptr, in.get());
  d->Mix(static_cast<uint64_t>(k));
  d->Mix(static_cast<uint64_t>(built));
  if (built != 0 || in->num_points == 0) return nullptr;
  return in;
}

TEST(ProjectReadRingGuard, SingleRingsIntoProjectedSystemsKeepTheirBytes) {
  const RefPtr ll = SystemRef(4326, -400, -400, 1e9);
  const std::vector<Target> targets = Targets();
  const uint64_t digests[] = {11990267449102413251ull, 2500306351926571639ull,
                              8430550360927714627ull, 9904911371493017346ull,
                              2575972529510392042ull};
  const int moved_counts[] = {938, 930, 926, 914, 940};
  test_rng::SplitMix rng{907};
  for (size_t t = 0; t < targets.size(); ++t) {
    SCOPED_TRACE(t);
    const Target &target = targets[t];
    test_digest::Fnv d;
    int moved = 0;
    for (int k = 0; k < 500; ++k) {
      ShapePtr in = MakeCase(rng, k, target, ll.get(), &d);
      if (in) moved += MoveBothReadings(in.get(), target.ref.get(), target.options, &d);
    }
    EXPECT_EQ(moved, moved_counts[t]);
    EXPECT_EQ(d.h, digests[t]) << "digest " << d.h << "ull";
  }
}

// The same rings moved into each projected system and from there back into longitudes and
// latitudes, and into web Mercator (from the others) or UTM zone 32N (from web Mercator).
TEST(ProjectReadRingGuard, SingleRingsOutOfProjectedSystemsKeepTheirBytes) {
  const RefPtr ll = SystemRef(4326, -400, -400, 1e9);
  const std::vector<Target> targets = Targets();
  const uint64_t digests[] = {3540154470602424339ull, 7683291667852657535ull,
                              4054171503839169473ull, 11473356416211243712ull,
                              4404499384369461746ull};
  const int moved_counts[] = {1868, 1636, 1852, 1824, 1860};
  test_rng::SplitMix rng{907};
  for (size_t t = 0; t < targets.size(); ++t) {
    SCOPED_TRACE(t);
    const Target &target = targets[t];
    const Target &other = targets[t == 0 ? 1 : 0];
    test_digest::Fnv d;
    int moved = 0;
    for (int k = 0; k < 500; ++k) {
      ShapePtr in = MakeCase(rng, k, target, ll.get(), &d);
      if (!in) continue;
      ShapePtr mid = Empty(target.ref.get());
      const int status =
          TqShapeChangeCoordRefEx(in.get(), target.ref.get(), nullptr, target.options, mid.get());
      d.Mix(static_cast<uint64_t>(status));
      if (status != 0 || mid->num_points == 0) continue;
      moved += MoveBothReadings(mid.get(), ll.get(), target.options, &d);
      moved += MoveBothReadings(mid.get(), other.ref.get(), target.options | other.options, &d);
    }
    EXPECT_EQ(moved, moved_counts[t]);
    EXPECT_EQ(d.h, digests[t]) << "digest " << d.h << "ull";
  }
}

}  // namespace

}  // namespace tq_project_read_ring_guard_test
