/* Guard of the unions of small verified areas (tens to a few hundred segments in all), the unions
 * a union aggregate makes of the parts of its results that meet: in the aggregate's balanced
 * order over groups of coarse, small and touching circles, every union is made as a plain union,
 * as a union of verified operands and with operands vouched for as passing no point twice, the
 * three results must be the same bytes, and their digests what was recorded. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_overlay.h"
#include "tests/shape/relate/tqs_bench_plane.h"
#include "tests/shape/relate/tqs_guard_support.h"
#include "tests/shape/relate/tqs_shape_maker.h"

namespace tq_overlay_small_unions_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using namespace tqs_test::bench_plane;

enum class Group { kCoarse, kSmall, kMixed, kGrid };

std::vector<ShapePtr> Values(Group g, uint64_t seed, int count) {
  Rng rng{seed};
  std::vector<ShapePtr> out;
  for (int i = 0; i < count; ++i) {
    const double u = rng.Next(), v = rng.Next(), w = rng.Next();
    switch (g) {
      case Group::kCoarse:
        out.push_back(Circle(u * 120, v * 120, 8 + 20 * w, 4 + static_cast<int>(w * 9)));
        break;
      case Group::kSmall:
        out.push_back(Circle(u * 150, v * 150, 10 + 10 * w, 24));
        break;
      case Group::kMixed:
        out.push_back(Circle(u * 200, v * 200, 5 + 25 * w, 8 + static_cast<int>(w * 40)));
        break;
      case Group::kGrid:
        // Centres and radii of whole metres: circles whose points meet others' points and sides.
        out.push_back(Circle(std::floor(u * 60), std::floor(v * 60), std::floor(6 + 10 * w),
                             16 + 8 * static_cast<int>(w * 3)));
        break;
    }
  }
  return out;
}

struct Case {
  const char *name;
  Group group;
  uint64_t seed;
  int count;
  uint64_t digest;
};

const Case kCases[] = {
    {"coarse circles", Group::kCoarse, 21, 160, 0x56ea030ab169eaf4ull},
    {"small circles", Group::kSmall, 22, 160, 0x182eebbd795f3200ull},
    {"mixed circles", Group::kMixed, 23, 160, 0x3eb29a25e2449681ull},
    {"circles on whole metres", Group::kGrid, 24, 160, 0x9854fe5c41494aa1ull},
};

TEST(SmallUnionsGuard, EveryRoadGivesTheRecordedBytes) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<ShapePtr> values = Values(c.group, c.seed, c.count);
    std::vector<bool> distinct(values.size(), false);
    tqs_test::ShapeDigest d;
    const tq_overlay::NearCuttingCounts before = tq_overlay::NearCutting();
    while (values.size() > 1) {
      std::vector<ShapePtr> up;
      std::vector<bool> up_distinct;
      for (size_t k = 0; k + 1 < values.size(); k += 2) {
        TqShape *a = values[k].get(), *b = values[k + 1].get();
        ShapePtr plain = MakeShape(TQ_ENTITY_NIL, {});
        ShapePtr verified = MakeShape(TQ_ENTITY_NIL, {});
        ShapePtr vouched = MakeShape(TQ_ENTITY_NIL, {});
        ASSERT_EQ(TqShapeUnion(a, b, plain.get()), 0);
        ASSERT_EQ(TqShapeUnionOfVerified(a, b, verified.get()), 0);
        int made = 0;
        ASSERT_EQ(TqShapeUnionVouched(a, b, vouched.get(), 1, distinct[k] ? 1 : 0,
                                      distinct[k + 1] ? 1 : 0, &made),
                  0);
        const uint64_t sum = tqs_test::ShapeChecksum(plain.get());
        EXPECT_EQ(tqs_test::ShapeChecksum(verified.get()), sum) << "union " << k;
        EXPECT_EQ(tqs_test::ShapeChecksum(vouched.get()), sum) << "union " << k;
        d.Shape(plain.get());
        d.Mix(static_cast<uint64_t>(made));
        up.push_back(std::move(vouched));
        up_distinct.push_back(made != 0);
      }
      if (values.size() % 2 == 1) {
        up.push_back(std::move(values.back()));
        up_distinct.push_back(distinct.back());
      }
      values.swap(up);
      distinct.swap(up_distinct);
    }
    const tq_overlay::NearCuttingCounts &after = tq_overlay::NearCutting();
    std::printf("%s: near cutting tried %lld, used %lld, chained %lld\n", c.name,
                static_cast<long long>(after.tried - before.tried),
                static_cast<long long>(after.used - before.used),
                static_cast<long long>(after.chained - before.chained));
    EXPECT_EQ(d.h, c.digest) << std::hex << "0x" << d.h;
  }
}

}  // namespace

}  // namespace tq_overlay_small_unions_guard_test
