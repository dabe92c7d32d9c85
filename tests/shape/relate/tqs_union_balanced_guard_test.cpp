/* Guard of the union aggregate's road: values united in pairs, then pairs of the results, as the
 * aggregate unites them, each union of two earlier results made as a union of verified operands.
 * Every step's result is digested (points, kind, area, envelope, length, flags and status) over
 * groups of circles (sparse, dense, on a coarse grid), of holed blobs and of rings meeting at
 * vertices, so that a change of the roads these unions take (near cutting, far chains, rings
 * apart, verification of their results) must leave every byte as it was. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_bench_plane.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"
#include "tqs_union_balanced.h"

namespace tqs_union_balanced_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using Points = std::vector<TqSimpleIntPoint>;

using namespace tqs_test::bench_plane;
using tqs_test::union_balanced::Digests;

// A ring of n points about (x, y) in metres, radii r times 1 - jitter..1, on multiples of `step`
// millimetres; counter-clockwise unless `hole`.
Points Round(Rng &rng, double x, double y, double r, int n, double jitter, int64_t step,
             bool hole = false) {
  Points ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n * (hole ? -1 : 1);
    const double rr = r * (1 - jitter * rng.Next());
    const int64_t gx = Grid(x + rr * std::cos(a)), gy = Grid(y + rr * std::sin(a));
    const int64_t s = 1000 * step;
    ring.push_back({(gx / s) * s, (gy / s) * s});
  }
  ring.push_back(ring.front());
  return ring;
}

// The values of one group.
enum class Group { kSparse, kDense, kCoarse, kHoled, kTouching, kScattered };

std::vector<ShapePtr> Values(Group g, uint64_t seed, int n) {
  Rng rng{seed};
  std::vector<ShapePtr> values;
  for (int i = 0; i < n; ++i) {
    const double side = g == Group::kSparse ? 900 : g == Group::kScattered ? 4000 : 400;
    const double x = rng.Next() * side, y = rng.Next() * side, r = 20 + 10 * rng.Next();
    switch (g) {
      case Group::kSparse:
      case Group::kDense:
      case Group::kScattered:
        values.push_back(Circle(x, y, r, g == Group::kScattered ? 24 : 96));
        break;
      case Group::kCoarse:
        values.push_back(
            Verified(Round(rng, x, y, r, 20 + static_cast<int>(rng.Next() * 20), 0.1, 500)));
        break;
      case Group::kHoled: {
        Points p = Round(rng, x, y, r, 80, 0.1, 1);
        const Points h = Round(rng, x, y, r / 2.5, 30, 0.1, 1, true);
        p.insert(p.end(), h.begin(), h.end());
        values.push_back(Verified(p));
        break;
      }
      case Group::kTouching: {
        // A square shell with a diamond hole whose corners touch the shell's sides' midpoints
        // in half of the values; the others a square alone.
        const int64_t cx = Grid(x), cy = Grid(y), d = Grid(r) - Grid(0);
        Points p{{cx - d, cy - d}, {cx, cy - d},     {cx + d, cy - d},
                 {cx + d, cy},     {cx + d, cy + d}, {cx, cy + d},
                 {cx - d, cy + d}, {cx - d, cy},     {cx - d, cy - d}};
        if (i % 2 == 0) {
          const Points h{{cx, cy - d}, {cx - d, cy}, {cx, cy + d}, {cx + d, cy}, {cx, cy - d}};
          p.insert(p.end(), h.begin(), h.end());
        }
        values.push_back(Verified(p));
        break;
      }
    }
  }
  return values;
}

// The values united as the aggregate unites them, with `vouch` by the road of vouched operands
// (see tqs_union_balanced.h), else as a union of verified operands or a plain union.
Digests Balanced(std::vector<ShapePtr> values, bool vouch, int *vouched = nullptr) {
  return tqs_test::union_balanced::Balanced(
      std::move(values), vouch,
      [vouch](TqShape *a, TqShape *b, TqShape *out, bool trusted, bool a_distinct,
              bool b_distinct, int *made) {
        return vouch ? TqShapeUnionVouched(a, b, out, trusted ? 1 : 0, a_distinct ? 1 : 0,
                                           b_distinct ? 1 : 0, made)
                     : (trusted ? TqShapeUnionOfVerified(a, b, out) : TqShapeUnion(a, b, out));
      },
      vouched);
}

struct Case {
  const char *name;
  Group group;
  uint64_t seed;
  int count;
  uint64_t shapes, measures;
  int32_t last_points;
};

// Recorded on the roads as they were when this guard was written.
const Case kCases[] = {
    {"sparse circles", Group::kSparse, 11, 300, 0x2221d9d59796653dull, 0x63a0de38ff44ab6dull,
     14915},
    {"dense circles", Group::kDense, 7, 503, 0x72d15f0851a90952ull, 0xcae1077bd0faf8f7ull, 1330},
    {"coarse blobs", Group::kCoarse, 5, 200, 0x38a0c99bf5d4dccull, 0xf2f16723c850024eull, 1104},
    {"holed blobs", Group::kHoled, 3, 200, 0x1375a27ce73a96feull, 0x5d2cc11c5553cb3full, 5094},
    {"rings touching", Group::kTouching, 9, 200, 0xc532b7295493379cull, 0xcf4c8b36c798ac69ull, 972},
    // Many components in the last unions (their windings found by rays from each).
    {"scattered circles", Group::kScattered, 13, 2500, 0xdd446014245bd8f3ull, 0x6d63b353397a3628ull,
     48844},
};

TEST(UnionBalancedGuard, EveryStepKeepsItsBytes) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    const tq_overlay::NearCuttingCounts before = tq_overlay::NearCutting();
    int vouched = 0;
    const Digests d = Balanced(Values(c.group, c.seed, c.count), true, &vouched);
    const tq_overlay::NearCuttingCounts &after = tq_overlay::NearCutting();
    std::printf("%s: %d points; near cutting tried %lld, used %lld, chained %lld, apart %lld\n",
                c.name, d.last_points, static_cast<long long>(after.tried - before.tried),
                static_cast<long long>(after.used - before.used),
                static_cast<long long>(after.chained - before.chained),
                static_cast<long long>(after.apart - before.apart));
    EXPECT_EQ(d.last_points, c.last_points);
    EXPECT_EQ(d.shapes, c.shapes) << std::hex << "0x" << d.shapes;
    EXPECT_EQ(d.measures, c.measures) << std::hex << "0x" << d.measures;
    std::printf("%s: %d unions of operands vouched for as distinct\n", c.name, vouched);
    // Without vouching for any operand: the same bytes.
    const Digests plain = Balanced(Values(c.group, c.seed, c.count), false);
    EXPECT_EQ(plain.last_points, c.last_points);
    EXPECT_EQ(plain.shapes, c.shapes) << std::hex << "0x" << plain.shapes;
    EXPECT_EQ(plain.measures, c.measures) << std::hex << "0x" << plain.measures;
  }
}

}  // namespace

}  // namespace tqs_union_balanced_guard_test
