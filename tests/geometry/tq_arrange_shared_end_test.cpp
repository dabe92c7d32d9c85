// Contacts of segments that share an end: the contact search takes a short road for them when it
// is not asked for collinear pairs, and must find the same cuts as the full test, which it makes
// when it is asked. Pairs of every direction and order of their ends, with the other ends on
// one line with the common one (inside, beyond, on the far end, on either side) and off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/tq_arrange.h"

namespace tq_arrange_shared_end_test {

namespace {

using tq_arrange::FindCuts;
using tq_arrange::kOk;
using tq_arrange::Pt;
using tq_arrange::Segment;

using Cuts = std::vector<std::vector<Pt>>;

// The cuts of segs found with and without the collinear pairs asked for, each segment's sorted.
void BothWays(const std::vector<Segment> &segs, Cuts *fast, Cuts *full) {
  std::vector<std::pair<int32_t, int32_t>> collinear;
  ASSERT_EQ(FindCuts(segs, *fast, 1 << 20, false, nullptr), kOk);
  ASSERT_EQ(FindCuts(segs, *full, 1 << 20, false, &collinear), kOk);
  for (Cuts *c : {fast, full})
    for (std::vector<Pt> &v : *c) std::sort(v.begin(), v.end());
}

TEST(ArrangementSharedEnds, SameCutsAsTheFullTest) {
  // The other end of the second segment, as a multiple of the first's direction (numerator over
  // 4), or off its line.
  struct Along {
    int64_t num;
    bool off;
    int cuts;  // cuts the pair must give
  };
  const Along table[] = {
      {2, false, 1},   // inside the first: the first is cut there
      {4, false, 0},   // the first's other end: the same segment
      {8, false, 1},   // beyond: the second is cut at the first's other end
      {-4, false, 0},  // on the other side of the common end: no contact
      {2, true, 0},    // off the line
      {8, true, 0},
  };
  const Pt dirs[] = {{4, 0}, {0, 4}, {4, 4}, {-4, 8}, {12, -4}, {-8, -8}};
  int pairs = 0, with_cuts = 0;
  for (const Pt &d : dirs)
    for (const Along &a : table)
      for (int order = 0; order < 4; ++order) {
        const Pt p{1000, -700}, q{p.x + d.x, p.y + d.y};
        Pt r{p.x + d.x * a.num / 4, p.y + d.y * a.num / 4};
        if (a.off) r = Pt{r.x - d.y / 4, r.y + d.x / 4};
        // Each segment in either direction: the common end first or second in each.
        const Segment s = order & 1 ? Segment{q, p, 0, 1} : Segment{p, q, 0, 1};
        const Segment t = order & 2 ? Segment{r, p, 0, 1} : Segment{p, r, 0, 1};
        for (const std::vector<Segment> &segs :
             {std::vector<Segment>{s, t}, std::vector<Segment>{t, s}}) {
          Cuts fast, full;
          BothWays(segs, &fast, &full);
          EXPECT_EQ(fast, full) << d.x << " " << d.y << " " << a.num << " " << a.off << " "
                                << order;
          size_t n = 0;
          for (const std::vector<Pt> &v : fast) n += v.size();
          EXPECT_EQ(n, static_cast<size_t>(a.cuts))
              << d.x << " " << d.y << " " << a.num << " " << a.off << " " << order;
          ++pairs;
          with_cuts += n > 0 ? 1 : 0;
        }
      }
  EXPECT_EQ(pairs, 6 * 6 * 4 * 2);
  EXPECT_EQ(with_cuts, 6 * 2 * 4 * 2);
}

// Fans and stars of segments round common points, many on one line, with crossings among the
// others: the same cuts either way.
TEST(ArrangementSharedEnds, FansGiveTheSameCutsAsTheFullTest) {
  std::mt19937_64 random(61);
  std::uniform_int_distribution<int64_t> small(-6, 6);
  for (int round = 0; round < 300; ++round) {
    std::vector<Pt> hubs;
    for (int h = 0; h < 3; ++h) hubs.push_back({small(random) * 3, small(random) * 3});
    std::vector<Segment> segs;
    for (int k = 0; k < 12; ++k) {
      const Pt &a = hubs[static_cast<size_t>(k) % hubs.size()];
      // Ends on a few lines through the hub, at several distances, or at another hub.
      Pt b = k % 4 == 3 ? hubs[static_cast<size_t>(k + 1) % hubs.size()]
                        : Pt{a.x + small(random) % 3 * 2, a.y + small(random) % 3 * 2};
      if (b == a) b = Pt{a.x + 1, a.y};
      segs.push_back(random() & 1 ? Segment{a, b, 0, 1} : Segment{b, a, 0, 1});
    }
    Cuts fast, full;
    BothWays(segs, &fast, &full);
    ASSERT_EQ(fast, full) << round;
  }
}

}  // namespace

}  // namespace tq_arrange_shared_end_test
