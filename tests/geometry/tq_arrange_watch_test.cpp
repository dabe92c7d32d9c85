/* What a run of the cutting reports to a caller that watches it: crossing segments of one lowest x
 * (whose rounded crossing depends on their order in the array), and segments that were to come
 * out uncut but would be cut. The watch changes nothing in the cutting itself. */
#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace

}  // namespace tq_arrange_watch_test
