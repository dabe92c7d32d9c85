// Guard of the cutting's rounds: whether a round after the first may find a cut decides whether
// it runs, so the cutting stopped after one, two and three rounds tells each of those answers by
// its status (done, or out of rounds) and gives the segments cut so far. Fields of many short
// segments apart with a few clusters of crossing ones on a fine grid (a few fresh pieces among
// many segments after the first round), and plain soups on coarse and fine grids, in three
// planes, must give the checksums recorded.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "geometry/tq_arrange.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/arrange_support.h"

namespace tq_arrange_rounds_guard_test {

namespace {

using tq_arrange::Pt;
using tq_arrange::Segment;

using arrange_test::Digest;
using arrange_test::kSpaces;
using arrange_test::Space;


// n short segments on a field of `side` units, most of them apart (each in a cell of its own),
// and `clusters` clusters of `per` segments crossing one another within a few units.
std::vector<Segment> Field(std::mt19937_64 &rng, int n, int clusters, int per, const Space &sp) {
  auto in = [&](int64_t m) { return static_cast<int64_t>(rng() % static_cast<uint64_t>(m)); };
  // A point within m of (x, y): its y drawn first, as the recorded digests were drawn.
  auto at = [&](int64_t x, int64_t y, int64_t m) {
    const int64_t dy = in(m);
    const int64_t dx = in(m);
    return sp.At(x + dx, y + dy);
  };
  std::vector<Segment> segs;
  const int64_t cell = 40;
  int side = 1;
  while (side * side < n) ++side;
  for (int k = 0; k < n; ++k) {
    const int64_t cx = (k % side) * cell, cy = (k / side) * cell;
    const Pt a = at(cx, cy, 18), b = at(cx + 20, cy + 20, 18);
    segs.push_back({rng() % 2 ? a : b, rng() % 2 ? a : b, 0, 1});
    if (segs.back().a == segs.back().b) segs.back().b = sp.At(cx + 39, cy + 1);
  }
  for (int c = 0; c < clusters; ++c) {
    const int64_t cx = in(side)*cell + 5, cy = in(side)*cell + 5;
    for (int k = 0; k < per; ++k) {
      const Pt a = at(cx, cy, 9), b = at(cx, cy, 9);
      if (a != b)
        segs.insert(
            segs.begin() + static_cast<std::ptrdiff_t>(in(static_cast<int64_t>(segs.size()) + 1)),
            Segment{a, b, static_cast<int32_t>(k % 2), k % 3 ? 1 : -1});
    }
  }
  return segs;
}

// n segments with ends on a grid of `side`, about a sixth of it long.
std::vector<Segment> Soup(std::mt19937_64 &rng, int n, int64_t side, const Space &sp) {
  auto c = [&] { return static_cast<int64_t>(rng() % static_cast<uint64_t>(side + 1)); };
  std::vector<Segment> segs;
  for (int k = 0; k < n; ++k) {
    const int64_t x0 = c(), y0 = c(), x1 = x0 + c() / 6, y1 = y0 + (c() - side / 2) / 3;
    segs.push_back({sp.At(x0, y0), sp.At(x1, y1), static_cast<int32_t>(rng() % 2), 1});
  }
  return segs;
}

void Mix(Digest &d, const std::vector<Segment> &segs) {
  for (int rounds = 1; rounds <= 3; ++rounds) {
    std::vector<Segment> cut = segs;
    const int status = tq_arrange::Planarize(cut, 1000000, rounds);
    d.Mix(static_cast<uint64_t>(static_cast<int64_t>(status)));
    d.Mix(cut.size());
    for (const Segment &s : cut) {
      d.Mix(s.a);
      d.Mix(s.b);
      d.Mix(static_cast<uint64_t>(s.source));
      d.Mix(static_cast<uint64_t>(static_cast<int64_t>(s.weight)));
    }
  }
}

TEST(ArrangementRoundsGuard, RoundsKeepTheirAnswersAndBytes) {
  const uint64_t expected[] = {0x140a570c8040f1efull, 0x7af903b7a55b238full, 0x9f74a0551984b5b9ull};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    std::mt19937_64 rng(300 + s);
    Digest d;
    int stopped_early = 0;
    for (int k = 0; k < 120; ++k) {
      std::vector<Segment> segs;
      if (k % 3 != 2) {
        const int n = 10 + static_cast<int>(rng() % (k % 2 ? 2000 : 300));
        // Drawn in this order when the digests were recorded.
        const int per = 2 + static_cast<int>(rng() % 4);
        const int clusters = 1 + static_cast<int>(rng() % 3);
        segs = Field(rng, n, clusters, per, kSpaces[s]);
      } else {
        segs = Soup(rng, 8 + static_cast<int>(rng() % 400), k % 2 ? 30 : 3000, kSpaces[s]);
      }
      std::vector<Segment> once = segs;
      if (tq_arrange::Planarize(once, 1000000, 2) == tq_arrange::kOk) ++stopped_early;
      Mix(d, segs);
    }
    // Both answers occur on the unit grid: rounds that may cut and rounds that end the cutting.
    if (s == 0) {
      EXPECT_GT(stopped_early, 10);
      EXPECT_LT(stopped_early, 115);
    }
    if (std::getenv("STGEOM_GUARD_PRINT") != nullptr)
      std::printf("space %d: 0x%016llxull, %d done in two rounds\n", s,
                  static_cast<unsigned long long>(d.h), stopped_early);
    EXPECT_EQ(d.h, expected[s]) << std::hex << "0x" << d.h;
  }
}

}  // namespace

}  // namespace tq_arrange_rounds_guard_test
