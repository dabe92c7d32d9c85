/* The far segments of a near cutting as chains (tq_overlay::FarChains): runs of far segments
 * become chains, and the chains are refused when a point inside one starts any other segment
 * looked at (kept ones, near ones when asked, another run's), wherever that segment stands in the
 * array: before the chains, between two of them or after the last. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/tq_arrange.h"
#include "geometry/tq_overlay.h"

namespace tq_overlay_far_chains_test {

namespace {

using tq_arrange::Chains;
using tq_arrange::Pt;
using tq_arrange::Segment;

// A run of segments through the points, of source 0 and weight 1.
void AddRun(std::vector<Segment> &segs, std::vector<uint8_t> &kind,
         const std::vector<Pt> &pts, uint8_t k) {
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    segs.push_back({pts[i], pts[i + 1], 0, 1});
    kind.push_back(k);
  }
}

// Where the extra segment goes among two runs of far segments (the first through (10, 0), the
// second through (10, 100)).
enum class Place { kBefore, kBetween, kAfter };

struct Case {
  const char *name;
  Place place;
  Pt start;             // the extra segment's start
  uint8_t extra_kind;   // 0 far, 1 kept, 2 near
  bool look_at_near;
  bool chains;          // whether the chains stand for their segments
};

TEST(FarChains, RefusedWhereAPointInsideStartsAnotherSegment) {
  const Pt inside_first{10, 0}, inside_second{10, 100}, elsewhere{500, 500};
  const Case cases[] = {
      {"clear, before", Place::kBefore, elsewhere, 1, false, true},
      {"clear, between", Place::kBetween, elsewhere, 1, false, true},
      {"clear, after", Place::kAfter, elsewhere, 1, false, true},
      {"kept at an inside point, before", Place::kBefore, inside_first, 1, false, false},
      {"kept at an inside point, between", Place::kBetween, inside_first, 1, false, false},
      {"kept at an inside point, after", Place::kAfter, inside_second, 1, false, false},
      {"near at an inside point, not looked at", Place::kBetween, inside_first, 2, false, true},
      {"near at an inside point, looked at", Place::kBetween, inside_first, 2, true, false},
      {"near at an inside point, looked at, after", Place::kAfter, inside_second, 2, true, false},
      {"far alone at an inside point", Place::kAfter, inside_first, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Segment> segs;
    std::vector<uint8_t> kind;
    // The extra segment leads away from its start to a point no run passes.
    const std::vector<Pt> extra{c.start, {c.start.x + 3, c.start.y + 7}};
    if (c.place == Place::kBefore) AddRun(segs, kind, extra, c.extra_kind);
    AddRun(segs, kind, {{0, 0}, {10, 0}, {20, 5}}, 0);
    if (c.place == Place::kBetween) AddRun(segs, kind, extra, c.extra_kind);
    AddRun(segs, kind, {{0, 100}, {10, 100}, {20, 105}, {30, 100}}, 0);
    if (c.place == Place::kAfter) AddRun(segs, kind, extra, c.extra_kind);
    Chains chains;
    std::vector<Segment> pieces;
    std::vector<Pt> table;
    std::vector<uint8_t> seen;
    const bool made = tq_overlay::FarChains(segs, kind, nullptr, c.look_at_near, chains, pieces,
                                            table, seen);
    EXPECT_EQ(made, c.chains);
    if (made) {
      // Two chains, each given by its first-to-last segment; the extra far segment alone would
      // be a piece of its own.
      ASSERT_EQ(chains.Count(), 2u);
      EXPECT_EQ(chains.segs.size(), 5u);
      ASSERT_EQ(pieces.size(), 2u);
      EXPECT_EQ(pieces[0].a, (Pt{0, 0}));
      EXPECT_EQ(pieces[0].b, (Pt{20, 5}));
      EXPECT_EQ(pieces[1].a, (Pt{0, 100}));
      EXPECT_EQ(pieces[1].b, (Pt{30, 100}));
    }
  }
}

// Two runs passing one point inside both: refused, whichever run comes first.
TEST(FarChains, RefusedWhereTwoRunsPassOnePoint) {
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    std::vector<Segment> segs;
    std::vector<uint8_t> kind;
    const std::vector<Pt> one{{0, 0}, {10, 0}, {20, 5}}, other{{10, -10}, {10, 0}, {0, 10}};
    AddRun(segs, kind, order == 0 ? one : other, 0);
    segs.push_back({{900, 900}, {901, 901}, 1, 1});  // of the other source: ends the run
    kind.push_back(1);
    AddRun(segs, kind, order == 0 ? other : one, 0);
    Chains chains;
    std::vector<Segment> pieces;
    std::vector<Pt> table;
    std::vector<uint8_t> seen;
    EXPECT_FALSE(tq_overlay::FarChains(segs, kind, nullptr, false, chains, pieces, table, seen));
  }
}

}  // namespace

}  // namespace tq_overlay_far_chains_test
