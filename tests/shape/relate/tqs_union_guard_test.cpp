/* Guard of the area union's output: unions of generated overlapping circles and star polygons, in
 * the union aggregate's balanced order and as a left fold, must give exactly the stored points
 * (ring order, start points, rounded crossings) that a checksum recorded. A change of the overlay
 * that alters any byte of these results fails here. */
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

namespace tqs_union_guard_test {

namespace {

using tqs_test::MakeShape;
using Rng = tqs_test::GuardRng;
using tqs_test::ShapeChecksum;
using tqs_test::ShapePtr;

using namespace tqs_test::bench_plane;

ShapePtr Area(std::vector<TqSimpleIntPoint> ring) {
  ring.push_back(ring.front());
  return Verified(ring);
}

// A star-shaped polygon of n vertices with radii between 0.7 r and r.
ShapePtr Star(Rng &rng, double cx, double cy, double r, int n) {
  std::vector<TqSimpleIntPoint> ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * (k + 0.4 * rng.Next()) / n, rr = r * (0.7 + 0.3 * rng.Next());
    ring.push_back({Grid(cx + rr * std::cos(a)), Grid(cy + rr * std::sin(a))});
  }
  return Area(std::move(ring));
}

ShapePtr Unite(TqShape *a, TqShape *b) {
  ShapePtr r = MakeShape(TQ_ENTITY_NIL, {});
  EXPECT_EQ(TqShapeUnion(a, b, r.get()), 0);
  return r;
}

// Pairs, then pairs of the results, as the union aggregate unites a group.
ShapePtr Balanced(std::vector<ShapePtr> level) {
  while (level.size() > 1) {
    std::vector<ShapePtr> up;
    for (size_t k = 0; k + 1 < level.size(); k += 2)
      up.push_back(Unite(level[k].get(), level[k + 1].get()));
    if (level.size() % 2 == 1) up.push_back(std::move(level.back()));
    level.swap(up);
  }
  return std::move(level[0]);
}

ShapePtr LeftFold(std::vector<ShapePtr> values) {
  ShapePtr acc = std::move(values[0]);
  for (size_t k = 1; k < values.size(); ++k) acc = Unite(acc.get(), values[k].get());
  return acc;
}

// Circles of 96 vertices with radii from 20 to 30, or stars of 20 to 120 vertices with radii from
// 5 to 15, at places spread over a square of the given side.
std::vector<ShapePtr> Values(bool circles, int count, double span, uint64_t seed) {
  Rng rng{seed};
  std::vector<ShapePtr> out;
  for (int i = 0; i < count; ++i) {
    const double x = rng.Next() * span, y = rng.Next() * span;
    if (circles) {
      const double r = 20 + 10 * rng.Next();
      out.push_back(Circle(x, y, r, 96));
    } else {
      const double r = 5 + 10 * rng.Next();
      const int n = 20 + static_cast<int>(rng.Next() * 100);
      out.push_back(Star(rng, x, y, r, n));
    }
  }
  return out;
}

struct Case {
  const char *name;
  bool circles;
  bool balanced;
  int count;
  double span;
  uint64_t seed;
  int32_t points;
  uint64_t checksum;
};

TEST(UnionGuard, ResultsKeepTheirBytes) {
  const Case cases[] = {
      {"circles, balanced", true, true, 120, 210, 1, 714, 0x42198d0353326e50ull},
      {"circles, left fold", true, false, 40, 120, 2, 351, 0x3d2c69efe7a190fdull},
      {"stars, balanced", false, true, 400, 360, 3, 15356, 0x1c7f2c29953d25a1ull},
      {"stars, left fold", false, false, 120, 200, 4, 4627, 0xc089b3b690925536ull},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ShapePtr> values = Values(c.circles, c.count, c.span, c.seed);
    ShapePtr r = c.balanced ? Balanced(std::move(values)) : LeftFold(std::move(values));
    EXPECT_EQ(r->num_points, c.points);
    EXPECT_EQ(ShapeChecksum(r.get()), c.checksum) << std::hex << "0x" << ShapeChecksum(r.get());
    EXPECT_EQ(TqShapeTest(r.get()), 0);
  }
}

// Every union of the balanced order over a group of circles (the aggregate benchmark's kind: 96
// vertices spread over 400 by 400): the digest takes each intermediate result's points, area and
// envelope, so a change in any one union (or in what its verification leaves) fails here. With
// `trusted`, the unions of two earlier results are made as the aggregate makes them (operands
// vouched for as verified, so that only their parts near each other are cut): every intermediate
// result must have the same bytes as the full cutting gave. A second digest takes what the
// result's verification leaves besides: its length, flags and entity.
void DigestEveryUnion(int count, uint64_t seed, bool trusted, int expected_unions,
                      int32_t expected_points, uint64_t expected_digest,
                      uint64_t expected_measures) {
  std::vector<ShapePtr> level = Values(true, count, 400, seed);
  std::vector<bool> united(level.size(), false);
  const int64_t used_before = tq_overlay::NearCutting().used;
  const int64_t chained_before = tq_overlay::NearCutting().chained;
  const int64_t apart_before = tq_overlay::NearCutting().apart;
  tqs_test::ShapeDigest digest, measures;
  int unions = 0;
  while (level.size() > 1) {
    std::vector<ShapePtr> up;
    std::vector<bool> up_united;
    for (size_t k = 0; k + 1 < level.size(); k += 2) {
      TqsUnionTrustOperands(trusted && united[k] && united[k + 1] ? 1 : 0);
      up.push_back(Unite(level[k].get(), level[k + 1].get()));
      TqsUnionTrustOperands(0);
      up_united.push_back(true);
      digest.Shape(up.back().get());
      measures.Mix(up.back()->length);
      measures.Mix(static_cast<uint64_t>(up.back()->flags));
      measures.Mix(static_cast<uint64_t>(static_cast<uint16_t>(up.back()->entity)));
      ++unions;
    }
    if (level.size() % 2 == 1) {
      up.push_back(std::move(level.back()));
      up_united.push_back(united.back());
    }
    level.swap(up);
    united.swap(up_united);
  }
  EXPECT_EQ(unions, expected_unions);
  EXPECT_EQ(level[0]->num_points, expected_points);
  EXPECT_EQ(digest.h, expected_digest) << std::hex << "0x" << digest.h;
  EXPECT_EQ(measures.h, expected_measures) << std::hex << "0x" << measures.h;
  EXPECT_EQ(TqShapeTest(level[0].get()), 0);
  const int64_t near = tq_overlay::NearCutting().used - used_before;
  const int64_t chained = tq_overlay::NearCutting().chained - chained_before;
  const int64_t apart = tq_overlay::NearCutting().apart - apart_before;
  // With trust the upper levels' unions do take the near cutting (about a quarter of all unions),
  // most of them with runs of far segments as single edges, and many of those whose operands
  // come near each other nowhere are made from the operands' rings; without, none is.
  if (trusted) {
    EXPECT_GT(near, expected_unions / 8);
    EXPECT_GT(chained, near / 2);
    EXPECT_GT(apart, expected_unions / 16);
  } else {
    EXPECT_EQ(near, 0);
    EXPECT_EQ(apart, 0);
  }
  std::printf("unions %d, near %lld, chained %lld, apart %lld\n", unions,
              static_cast<long long>(near), static_cast<long long>(chained),
              static_cast<long long>(apart));
}

TEST(UnionGuard, EveryUnionOfALargeGroupKeepsItsBytes) {
  DigestEveryUnion(503, 5, false, 502, 1418, 0x46bf7512cca9dc76ull,
                   0x0582890182a88117ull);
}

// The benchmark's larger group (2,012 circles over the same square): at the upper levels of the
// balanced order both operands are large and overlap only along part of their boundaries.
TEST(UnionGuard, EveryUnionOfTheLargerGroupKeepsItsBytes) {
  DigestEveryUnion(2012, 6, false, 2011, 1114, 0x99a73945a5191d7aull,
                   0xb205c4f9ca186055ull);
}

TEST(UnionGuard, EveryUnionOfALargeGroupKeepsItsBytesWithTrustedResults) {
  DigestEveryUnion(503, 5, true, 502, 1418, 0x46bf7512cca9dc76ull,
                   0x0582890182a88117ull);
}

TEST(UnionGuard, EveryUnionOfTheLargerGroupKeepsItsBytesWithTrustedResults) {
  DigestEveryUnion(2012, 6, true, 2011, 1114, 0x99a73945a5191d7aull,
                   0xb205c4f9ca186055ull);
}

}  // namespace

}  // namespace tqs_union_guard_test
