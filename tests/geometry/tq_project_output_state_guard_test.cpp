/* Guard of single rings of longitudes and latitudes moved into projected systems whatever the
 * output shape and the target reference hold: an output made afresh for each move, one output
 * reused from move to move (as a call site keeps its result's arrays), and one that held a moved
 * ring with z before each move; target references as made, with their srid cleared or set, and
 * with a description. Octagons like the benchmark's, other regular rings, rings over the
 * antimeridian and rings with z go into web Mercator, UTM zone 32N and a polar stereographic
 * system, and rings of web Mercator go into longitudes and latitudes on grids from fine to coarse,
 * through the entry that tells whether the result is one ring and through the one that does not.
 * Every status, answer and result must keep the checksum recorded. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_generate.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_output_state_guard_test {

namespace {

using project_test::Empty;
using project_test::MixShape;
using project_test::Pts;
using project_test::RefPtr;
using project_test::ShapePtr;
using project_test::SystemRef;

// Case k: a ring of longitudes and latitudes about a centre within (x0..x1, y0..y1) degrees on
// ll's grid, with z for every fifth case; null when the builder made nothing.
ShapePtr MakeCase(test_rng::SplitMix &rng, int k, double x0, double x1, double y0, double y1,
                  const TqCoordRef *ll) {
  double cx = rng.In(x0, x1);
  const double cy = rng.In(y0, y1);
  if (k % 9 == 4) cx = rng.In(-0.5, 0.5) + (k % 2 ? 180 : -180);  // over the antimeridian
  const double r = std::pow(10.0, rng.In(-4, 0.5));
  const int n = k % 3 == 0 ? 8 : 4 + static_cast<int>(rng.In(0, 40));
  const double turn = rng.In(0, 2 * M_PI);
  Pts ring;
  for (int j = 0; j < n; ++j) {
    const double a = turn + 2 * M_PI * j / n;
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  ring.push_back(ring.front());
  std::vector<double> z;
  if (k % 5 == 2) {
    for (size_t i = 0; i < ring.size(); ++i) z.push_back(std::round(rng.In(-50, 900)));
    z.back() = z.front();
  }
  ShapePtr in = Empty(ll);
  const int built = TqShapeGenerateCleanPolygon(static_cast<int32_t>(ring.size()), 1, nullptr,
                                                ring.data(), z.empty() ? nullptr : z.data(),
                                                nullptr, in.get());
  if (built != 0 || in->num_points == 0) return nullptr;
  return in;
}

// The target reference of variant v: as made, srid cleared, srid set, with a description.
RefPtr Variant(int code, double false_x, double false_y, int v, double unit = 1e4) {
  RefPtr ref = SystemRef(code, false_x, false_y, unit);
  if (!ref) return ref;
  if (v == 1) ref->srid = 0;
  if (v == 2) ref->srid = code;
  if (v == 3) {
    static const char kText[] = "a described reference";
    ref->description = static_cast<char *>(std::malloc(sizeof kText));
    std::memcpy(ref->description, kText, sizeof kText);
  }
  return ref;
}

// Ring `in` moved into `to` in three outputs: a fresh one, `reused` (holding what the move before
// left in it), and a fresh one first holding a ring with z (from with_z(), made only then) moved
// into it; by the one-ring road when `one_road`. Statuses and results are mixed into d; returns
// how many were moved.
template <typename MakeWithZ>
int MoveInEveryState(const TqShape *in, const TqCoordRef *to, TqShape *reused, bool one_road,
                     test_digest::Fnv &d, MakeWithZ with_z_case) {
  int moved = 0;
  for (int state = 0; state < 3; ++state) {
    ShapePtr fresh;
    TqShape *out = reused;
    if (state != 1) {
      fresh = Empty(to);
      out = fresh.get();
    }
    if (state == 2) {
      ShapePtr with_z = with_z_case();
      if (with_z) {
        const int held = TqShapeChangeCoordRefEx(with_z.get(), to, nullptr, 0, out);
        d.Mix(static_cast<uint64_t>(held));
        d.Mix(static_cast<uint64_t>(out->z != nullptr));
      }
    }
    int one_ring = -1;
    const int status = one_road ? TqShapeChangeCoordRefRing(in, to, nullptr, 0, out, &one_ring)
                                : TqShapeChangeCoordRefEx(in, to, nullptr, 0, out);
    d.Mix(static_cast<uint64_t>(status));
    d.Mix(static_cast<uint64_t>(one_ring));
    if (status != 0) continue;
    ++moved;
    MixShape(&d, out);
  }
  return moved;
}

struct Target {
  int code;
  double false_x, false_y, x0, x1, y0, y1;
};

TEST(ProjectOutputStateGuard, RingsIntoEveryOutputKeepTheirBytes) {
  const RefPtr ll = SystemRef(4326, -400, -400, 1e9);
  const Target targets[] = {{3857, -20037700, -30241100, -180, 180, -80, 80},
                            {32632, -5500000, -10000000, 0, 15, -5, 80},
                            {3413, -1e8, -1e8, -180, 180, 45, 89}};
  const uint64_t digests[] = {14254642589689996665ull, 2516990449888316684ull,
                              15495814865336001870ull};
  const int moved_counts[] = {627, 648, 648};
  test_rng::SplitMix rng{4032};
  for (size_t t = 0; t < std::size(targets); ++t) {
    SCOPED_TRACE(t);
    const Target &target = targets[t];
    test_digest::Fnv d;
    int moved = 0;
    for (int v = 0; v < 4; ++v) {
      const RefPtr to = Variant(target.code, target.false_x, target.false_y, v);
      ASSERT_NE(to, nullptr);
      ShapePtr reused = Empty(to.get());
      for (int k = 0; k < 60; ++k) {
        ShapePtr in = MakeCase(rng, k, target.x0, target.x1, target.y0, target.y1, ll.get());
        d.Mix(static_cast<uint64_t>(in != nullptr));
        if (!in) continue;
        moved += MoveInEveryState(in.get(), to.get(), reused.get(), k % 2 == 0, d, [&] {
          return MakeCase(rng, 2, target.x0, target.x1, target.y0, target.y1, ll.get());
        });
      }
    }
    EXPECT_EQ(moved, moved_counts[t]);
    EXPECT_EQ(d.h, digests[t]) << "digest " << d.h << "ull";
  }
}

// The same states for rings of web Mercator on a fine grid moved into longitudes and latitudes on
// grids from fine to coarse (where small rings lose vertices to the grid), and web Mercator rings
// made from rings of a few metres to a few degrees.
TEST(ProjectOutputStateGuard, RingsOutOfWebMercatorIntoEveryOutputKeepTheirBytes) {
  const RefPtr ll = SystemRef(4326, -400, -400, 1e9);
  const RefPtr merc = SystemRef(3857, -20037700, -30241100, 1e4);
  const double units[] = {1e9, 1e6, 1e5};
  const uint64_t digests[] = {5163883269816312880ull, 5643852851244796375ull,
                              2617250093970304813ull};
  const int moved_counts[] = {651, 639, 654};
  test_rng::SplitMix rng{4326};
  for (size_t u = 0; u < std::size(units); ++u) {
    SCOPED_TRACE(u);
    test_digest::Fnv d;
    int moved = 0;
    for (int v = 0; v < 4; ++v) {
      const RefPtr to = Variant(4326, -400, -400, v, units[u]);
      ASSERT_NE(to, nullptr);
      ShapePtr reused = Empty(to.get());
      for (int k = 0; k < 60; ++k) {
        ShapePtr ring = MakeCase(rng, k, -170, 170, -80, 80, ll.get());
        d.Mix(static_cast<uint64_t>(ring != nullptr));
        if (!ring) continue;
        ShapePtr in = Empty(merc.get());
        const int made = TqShapeChangeCoordRefEx(ring.get(), merc.get(), nullptr, 0, in.get());
        d.Mix(static_cast<uint64_t>(made));
        if (made != 0 || in->num_points == 0) continue;
        moved += MoveInEveryState(in.get(), to.get(), reused.get(), k % 2 == 0, d,
                                  [&] { return MakeCase(rng, 2, -170, 170, -80, 80, ll.get()); });
      }
    }
    EXPECT_EQ(moved, moved_counts[u]);
    EXPECT_EQ(d.h, digests[u]) << "digest " << d.h << "ull";
  }
}

}  // namespace

}  // namespace tq_project_output_state_guard_test
