/* What a run of the cutting reports to a caller that watches it: crossing segments of one lowest x
 * (whose rounded crossing depends on their order in the array), and segments that were to come
 * out uncut but would be cut. The watch changes nothing in the cutting itself; given the whole
 * array that the segments were taken from, the cutting meets them in the whole array's order. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "geometry/tq_arrange.h"

namespace tq_arrange_watch_test {

namespace {

using tq_arrange::Planarize;
using tq_arrange::PlanarizeWatch;
using tq_arrange::Pt;
using tq_arrange::Segment;

constexpr int64_t kLimit = 100000;

bool Same(const std::vector<Segment> &a, const std::vector<Segment> &b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k].a != b[k].a || a[k].b != b[k].b || a[k].source != b[k].source ||
        a[k].weight != b[k].weight)
      return false;
  return true;
}

// Many short segments apart from one another, so that the sweep takes its larger-array paths.
std::vector<Segment> Filler(int count) {
  std::vector<Segment> out;
  for (int k = 0; k < count; ++k) {
    const int64_t x = 100000 + 37 * k, y = 500000 + (k % 7) * 1000;
    out.push_back({{x, y}, {x + 20, y + 5}, k % 2, 1});
  }
  return out;
}

TEST(PlanarizeWatch, CrossingsOfOneLowestXAreReported) {
  struct Case {
    const char *name;
    Segment s, t;
    bool tie;
  };
  const Case cases[] = {
      {"crossing, same lowest x", {{0, 0}, {100, 77}, 0, 1}, {{0, 90}, {100, 3}, 1, 1}, true},
      {"crossing, same lowest x, reversed", {{100, 77}, {0, 0}, 0, 1}, {{100, 3}, {0, 90}, 1, 1},
       true},
      {"crossing, other lowest x", {{0, 0}, {100, 77}, 0, 1}, {{1, 90}, {100, 3}, 1, 1}, false},
      {"touching at an end, same lowest x", {{0, 0}, {100, 100}, 0, 1}, {{0, 100}, {50, 50}, 1, 1},
       false},
      {"apart, same lowest x", {{0, 0}, {100, 0}, 0, 1}, {{0, 10}, {100, 10}, 1, 1}, false},
  };
  for (int filler : {0, 2000}) {
    for (const Case &c : cases) {
      std::vector<Segment> segs = Filler(filler);
      segs.push_back(c.s);
      segs.push_back(c.t);
      std::vector<Segment> plain = segs;
      PlanarizeWatch watch;
      ASSERT_EQ(Planarize(segs, kLimit, 8, &watch), tq_arrange::kOk) << c.name;
      ASSERT_EQ(Planarize(plain, kLimit, 8), tq_arrange::kOk) << c.name;
      EXPECT_EQ(watch.tie_crossing, c.tie) << c.name << " with " << filler;
      EXPECT_FALSE(watch.kept_cut) << c.name;
      EXPECT_TRUE(Same(segs, plain)) << c.name;
    }
  }
}

TEST(PlanarizeWatch, AKeptSegmentThatWouldBeCutIsReported) {
  struct Case {
    const char *name;
    std::vector<Segment> segs;
    std::vector<uint8_t> kept;
    bool cut;
  };
  const Segment a{{0, 0}, {1000, 0}, 0, 1}, b{{500, -500}, {500, 500}, 1, 1};
  const Segment apart{{0, 600}, {1000, 600}, 0, 1};
  // A segment cut twice, once where it crosses c and once where it crosses the kept e.
  const Segment c{{0, 0}, {1000, 0}, 0, 1}, d{{500, -500}, {500, 500}, 1, 1};
  const Segment e{{400, 300}, {600, 300}, 0, 1};
  const Case cases[] = {
      {"crossed", {a, b}, {1, 0}, true},
      {"crossing the kept one", {a, b}, {0, 1}, true},
      {"apart", {apart, b}, {1, 0}, false},
      {"no kept segment", {a, b}, {0, 0}, false},
      {"crossed by a segment cut elsewhere too", {c, d, e}, {0, 0, 1}, true},
      {"wrong count of flags", {apart, b}, {1}, true},
  };
  for (const Case &c : cases) {
    std::vector<Segment> segs = c.segs;
    PlanarizeWatch watch;
    watch.kept = &c.kept;
    ASSERT_EQ(Planarize(segs, kLimit, 8, &watch), tq_arrange::kOk) << c.name;
    EXPECT_EQ(watch.kept_cut, c.cut) << c.name;
    if (!c.cut) {
      std::vector<Segment> plain = c.segs;
      ASSERT_EQ(Planarize(plain, kLimit, 8), tq_arrange::kOk);
      EXPECT_TRUE(Same(segs, plain)) << c.name;
    }
  }
}

// Segments taken from a whole array, the others lying apart from them and from one another (so
// that the cutting of the whole array leaves them as they are): pairs crossing at one lowest x
// where the rounded crossing depends on the segment it is computed along. The cutting of the taken segments with the whole array at hand must give the taken
// segments' pieces of the whole array's cutting, in their order; the cutting of the taken
// segments alone gives others for some arrays (the order of equal lowest x then differs).
TEST(PlanarizeWatch, TakenSegmentsAreCutAsInTheWholeArray) {
  int differs = 0, arrays = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    uint64_t state = seed * 0x9E3779B97F4A7C15ull;
    auto draw = [&](int64_t n) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(n));
    };
    // The pairs in order, each at its own x, and the segments apart between them.
    std::vector<Segment> whole;
    std::vector<int32_t> taken;
    std::set<std::pair<std::pair<int64_t, int64_t>, std::pair<int64_t, int64_t>>> apart;
    for (int p = 0; p < 6; ++p) {
      for (int64_t k = draw(12); k-- > 0;) {
        const int64_t x = 1000 * p + draw(900), y = 100000 + 10 * static_cast<int64_t>(whole.size());
        whole.push_back({{x, y}, {x + 1 + draw(40), y + 3}, static_cast<int32_t>(draw(2)), 1});
        apart.insert({{whole.back().a.x, whole.back().a.y}, {whole.back().b.x, whole.back().b.y}});
      }
      // Lines at 45 degrees from (x0, y0) and (x0, y0 + 1), crossing at half a unit from both:
      // the crossing rounded along the one or the other differs.
      const int64_t x0 = 1000 * p, y0 = draw(100), m = 1 + draw(20);
      taken.push_back(static_cast<int32_t>(whole.size()));
      whole.push_back({{x0, y0}, {x0 + 2 * m, y0 + 2 * m}, 0, 1});
      taken.push_back(static_cast<int32_t>(whole.size()));
      whole.push_back({{x0, y0 + 1}, {x0 + 2 * m, y0 + 1 - 2 * m}, 1, 1});
    }
    std::vector<Segment> full = whole;
    ASSERT_EQ(Planarize(full, kLimit, 8), tq_arrange::kOk);
    std::vector<Segment> want;
    for (const Segment &s : full)
      if (apart.count({{s.a.x, s.a.y}, {s.b.x, s.b.y}}) == 0) want.push_back(s);
    ASSERT_EQ(full.size() - want.size(), whole.size() - taken.size()) << seed;
    std::vector<Segment> part, alone;
    for (int32_t k : taken) part.push_back(whole[k]);
    alone = part;
    PlanarizeWatch watch;
    watch.whole = &whole;
    watch.taken = &taken;
    ASSERT_EQ(Planarize(part, kLimit, 8, &watch), tq_arrange::kOk);
    EXPECT_TRUE(Same(part, want)) << seed;
    ASSERT_EQ(Planarize(alone, kLimit, 8), tq_arrange::kOk);
    differs += Same(alone, want) ? 0 : 1;
    ++arrays;
  }
  EXPECT_GT(differs, 0) << "of " << arrays;
  std::printf("arrays %d, cut otherwise alone %d\n", arrays, differs);
}

}  // namespace

}  // namespace tq_arrange_watch_test
