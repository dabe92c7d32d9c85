// The nesting of an arrangement's rings when the caller vouches that every hole lies in a shell
// (a hole that one shell's envelope alone holds joined to it untested) against the nesting that
// tests every hole: the union rings of generated discs, rings and stars with holes, islands in
// the holes and holes in the islands, in the guards' three spaces, must be assembled the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/tq_arrange.h"
#include "geometry/tq_overlay_util.h"
#include "tests/geometry/arrange_support.h"
#include "tests/geometry/overlay_rings_support.h"

namespace tq_overlay_nest_test {

namespace {

using tq_arrange::Arrangement;
using tq_arrange::kOk;
using tq_arrange::Pt;
using tq_arrange::Segment;

using arrange_test::kSpaces;
using arrange_test::Space;

using overlay_test::Unit;

// A closed ring of m vertices about (cx, cy) at radius r, clockwise when `turned`.
std::vector<Pt> Round(double cx, double cy, double r, int m, bool turned, const Space &space) {
  return overlay_test::Round(cx, cy, m, turned, space, [r] { return r; });
}

void ExpectSame(const tq_overlay::Assembled &a, const tq_overlay::Assembled &b) {
  ASSERT_EQ(a.rings, b.rings);
  ASSERT_EQ(a.order, b.order);
  ASSERT_EQ(a.env.size(), b.env.size());
  for (size_t k = 0; k < a.env.size(); ++k)
    ASSERT_EQ(std::memcmp(&a.env[k], &b.env[k], sizeof a.env[k]), 0);
  EXPECT_EQ(a.points, b.points);
  EXPECT_EQ(std::memcmp(&a.area, &b.area, sizeof a.area), 0);
  EXPECT_EQ(a.rings_apart, b.rings_apart);
}

TEST(AssembleNesting, HolesVouchedInShellsNestAsTested) {
  int holes = 0, nested = 0;
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    std::mt19937_64 rng(900 + s);
    for (int c = 0; c < 80; ++c) {
      SCOPED_TRACE(c);
      // Annuli (a disc with a hole), discs and islands inside holes, as one source's rings.
      std::vector<Segment> segs;
      const double count_draw = Unit(rng);
      const int count = 1 + static_cast<int>(count_draw * 14);
      for (int k = 0; k < count; ++k) {
        const double cx = 80 * Unit(rng), cy = 80 * Unit(rng), r = 6 + 20 * Unit(rng);
        const double m_draw = Unit(rng), kind = Unit(rng);
        const int m = 6 + static_cast<int>(m_draw * 40);
        tq_overlay::AppendRingSegments(Round(cx, cy, r, m, false, kSpaces[s]), 0, 1, segs);
        if (kind < 0.5) {
          // A hole, and in every other one an island with a hole of its own.
          tq_overlay::AppendRingSegments(Round(cx, cy, 0.6 * r, m, true, kSpaces[s]), 0, 1, segs);
          if (kind < 0.25) {
            tq_overlay::AppendRingSegments(Round(cx, cy, 0.4 * r, m, false, kSpaces[s]), 0, 1,
                                           segs);
            tq_overlay::AppendRingSegments(Round(cx, cy, 0.2 * r, m, true, kSpaces[s]), 0, 1,
                                           segs);
          }
        }
      }
      ASSERT_EQ(tq_arrange::Planarize(segs, 1000000, 8), kOk);
      Arrangement arr;
      ASSERT_EQ(arr.Build(segs, 1), kOk);
      for (int select = 0; select < 2; ++select) {
        std::vector<std::vector<Pt>> rings;
        bool apart = false;
        const Arrangement::Predicate inside = overlay_test::Covered(select);
        ASSERT_EQ(arr.Rings(inside, rings, &apart), kOk);
        for (const auto &ring : rings) holes += tq_arrange::RingArea(ring) < 0 ? 1 : 0;
        tq_overlay::Assembled tested, vouched;
        ASSERT_EQ(tq_overlay::Assemble(rings, tested, apart, false), 0);
        ASSERT_EQ(tq_overlay::Assemble(rings, vouched, apart, true), 0);
        ExpectSame(vouched, tested);
        for (const auto &part : tested.order) nested += part.size() > 2 ? 1 : 0;
      }
    }
  }
  // Many holes, and parts with several, were nested.
  EXPECT_GT(holes, 300);
  EXPECT_GT(nested, 20);
}

}  // namespace

}  // namespace tq_overlay_nest_test
