/* Runs of segments handed to the arrangement as one edge each ("chains") against the same
 * segments handed one by one: the rings of every selection of faces must come out the same, ring
 * for ring and point for point (same first points, same order), also where a selection walks the
 * chains against their direction, where the least point of a component lies inside a chain and
 * where rays cross chains; and the build refuses chains it cannot keep. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/tq_arrange.h"

namespace tq_arrange_chains_test {

namespace {

using tq_arrange::Arrangement;
using tq_arrange::Chains;
using tq_arrange::kChainsRefused;
using tq_arrange::kOk;
using tq_arrange::Pt;
using tq_arrange::Segment;
using Ring = std::vector<Pt>;

// A regular polygon of n points about (cx, cy), counter-clockwise or clockwise, starting at its
// point `first`, closed.
Ring Polygon(int64_t cx, int64_t cy, double r, int n, int first, bool clockwise) {
  Ring ring;
  for (int k = 0; k < n; ++k) {
    const int j = clockwise ? (n - k + first) % n : (k + first) % n;
    const double a = 2 * M_PI * j / n;
    ring.push_back({cx + std::llround(r * std::cos(a)), cy + std::llround(r * std::sin(a))});
  }
  ring.push_back(ring.front());
  return ring;
}

struct Input {
  std::vector<Ring> rings;
  std::vector<int> source;
};

// The segments one by one, and the same with runs of each ring as chains: the ring's segments
// are cut into pieces of 1 to `longest` segments (drawn from `seed`; at most a third of the
// ring), the pieces of two or more becoming chains.
void Split(const Input &in, uint64_t seed, int longest, std::vector<Segment> &all,
           std::vector<Segment> &reduced, Chains &chains) {
  uint64_t state = seed;
  auto draw = [&](int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
  };
  // Points where rings meet never lie inside a chain (as the callers vouch).
  std::vector<Pt> starts;
  for (const Ring &ring : in.rings) starts.insert(starts.end(), ring.begin(), ring.end() - 1);
  auto shared = [&](const Pt &p) { return std::count(starts.begin(), starts.end(), p) > 1; };
  for (size_t r = 0; r < in.rings.size(); ++r) {
    const Ring &ring = in.rings[r];
    std::vector<Segment> segs;
    for (size_t k = 0; k + 1 < ring.size(); ++k)
      segs.push_back({ring[k], ring[k + 1], in.source[r], 1});
    all.insert(all.end(), segs.begin(), segs.end());
    // At most a third of the ring a piece, so that no two pieces join the same two points.
    const int most = std::max(1, std::min(longest, static_cast<int>(segs.size()) / 3));
    for (size_t k = 0; k < segs.size();) {
      size_t e = std::min(k + 1 + static_cast<size_t>(draw(most)), segs.size());
      for (size_t j = k + 1; j < e; ++j)
        if (shared(segs[j].a)) e = j;
      if (e - k == 1) {
        reduced.push_back(segs[k]);
      } else {
        chains.segs.insert(chains.segs.end(), segs.begin() + static_cast<std::ptrdiff_t>(k),
                           segs.begin() + static_cast<std::ptrdiff_t>(e));
        chains.begin.push_back(static_cast<int32_t>(chains.segs.size()));
        reduced.push_back({segs[k].a, segs[e - 1].b, in.source[r], 1});
      }
      k = e;
    }
  }
}

void ExpectSameRings(const Input &in, int sources, const char *what) {
  const Arrangement::Predicate selections[] = {
      [](const int32_t *w) { return w[0] > 0 || w[1] > 0; },
      [](const int32_t *w) { return w[0] <= 0 && w[1] <= 0; },  // walks the chains backwards
      [](const int32_t *w) { return w[0] > 0 && w[1] <= 0; },
      [](const int32_t *w) { return w[0] != 0; },
  };
  std::vector<Segment> all;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(testing::Message() << what << ", seed " << seed);
    all.clear();
    std::vector<Segment> reduced;
    Chains chains;
    Split(in, seed, 2 + static_cast<int>(seed % 5) * 6, all, reduced, chains);
    ASSERT_GT(chains.Count(), 0u);
    Arrangement full, chained;
    ASSERT_EQ(full.Build(all, sources), kOk);
    ASSERT_EQ(chained.Build(reduced, sources, chains), kOk);
    EXPECT_LT(chained.EdgeCount(), full.EdgeCount());
    for (size_t s = 0; s < std::size(selections); ++s) {
      if (sources == 1 && s != 3) continue;
      std::vector<Ring> expect, got;
      bool expect_apart = false, got_apart = true;
      ASSERT_EQ(full.Rings(selections[s], expect, &expect_apart), kOk);
      ASSERT_EQ(chained.RingsWithChains(selections[s], got, &got_apart), kOk);
      EXPECT_EQ(got, expect) << "selection " << s;
      EXPECT_EQ(got_apart, expect_apart) << "selection " << s;
      // Rings said to be apart share no point and pass none twice but their closing points.
      std::vector<Pt> points;
      for (const Ring &r : expect) points.insert(points.end(), r.begin(), r.end() - 1);
      std::sort(points.begin(), points.end());
      const bool repeats = std::adjacent_find(points.begin(), points.end()) != points.end();
      if (expect_apart) {
        EXPECT_FALSE(repeats) << "selection " << s;
      }
      if (std::string(what) == "touching" && s == 0) {
        EXPECT_TRUE(repeats);
      }
    }
  }
}

TEST(ArrangementChains, SameRingsAsTheSegmentsOneByOne) {
  // A shell with two holes, an island in the first hole (source 0); a ring of source 1 crossing
  // nothing inside the second hole, and one of source 1 holding the whole group; a square apart
  // whose lowest corner ends a chain or lies inside one.
  Input nested;
  nested.rings = {Polygon(0, 0, 100000, 180, 7, false),    Polygon(-40000, 0, 30000, 90, 3, true),
                  Polygon(-40000, 0, 12000, 60, 11, false), Polygon(45000, 5000, 35000, 70, 0, true),
                  Polygon(45000, 5000, 20000, 50, 9, false), Polygon(0, 0, 150000, 200, 33, false),
                  Polygon(400000, 0, 50000, 4, 1, false)};
  nested.source = {0, 0, 0, 0, 1, 1, 0};
  ExpectSameRings(nested, 2, "nested");
  // Rings that meet at shared points: two squares sharing a corner and one sharing a side's end
  // (nodes of four edges where chains may end).
  Input touching;
  touching.rings = {{{0, 0}, {100, 0}, {200, 0}, {300, 0}, {300, 300}, {200, 300}, {0, 300},
                     {0, 200}, {0, 0}},
                    {{300, 300}, {400, 300}, {500, 300}, {500, 500}, {400, 500}, {300, 500},
                     {300, 400}, {300, 300}},
                    {{300, 0}, {600, 0}, {600, 100}, {500, 200}, {400, 100}, {300, 0}}};
  touching.source = {0, 0, 1};
  ExpectSameRings(touching, 2, "touching");
  // One source, the lobes of a ring's own arrangement.
  Input one;
  one.rings = {Polygon(0, 0, 5000, 40, 2, false), Polygon(20000, 300, 5000, 36, 5, true)};
  one.source = {0, 0};
  ExpectSameRings(one, 1, "one source");
}

// A ring about (cx, cy) of n points at angles in order and radii drawn between lo and hi (a
// star-shaped ring, so that its lowest point falls anywhere), with runs of points on one line now
// and then; counter-clockwise or clockwise, starting at a drawn point, closed.
Ring Dented(uint64_t &state, int64_t cx, int64_t cy, double lo, double hi, int n, bool clockwise) {
  auto unit = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) * 0x1p-53;
  };
  Ring ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * (k + 0.5 * unit()) / n, r = lo + (hi - lo) * unit();
    const Pt p{cx + std::llround(r * std::cos(a)), cy + std::llround(r * std::sin(a))};
    // Now and then the middle of the side to this point as a point of its own (three points on
    // one line, the middle one inside a chain or at its end).
    if (!ring.empty() && unit() < 0.15 && (p.x - ring.back().x) % 2 == 0 &&
        (p.y - ring.back().y) % 2 == 0)
      ring.push_back({(p.x + ring.back().x) / 2, (p.y + ring.back().y) / 2});
    if (ring.empty() || ring.back() != p) ring.push_back(p);
  }
  if (clockwise) std::reverse(ring.begin(), ring.end());
  std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(unit() * ring.size()),
              ring.end());
  ring.push_back(ring.front());
  return ring;
}

TEST(ArrangementChains, DrawnRingsGiveTheRingsOfTheirSegments) {
  // Dented rings apart from one another, some holding a ring and that one a third, of both
  // sources, in drawn orientations: their lowest points, the least segments at them and the
  // rays of their components fall at drawn places of the chains.
  uint64_t state = 99;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    Input in;
    for (int c = 0; c < 4; ++c) {
      const int64_t cx = 300000 * c + static_cast<int64_t>(state % 1000);
      const int64_t cy = static_cast<int64_t>((state >> 20) % 50000);
      const int depth = 1 + static_cast<int>((state >> 40) % 3);
      for (int level = 0; level < depth; ++level) {
        const double outer = 100000.0 / (1 + 3 * level);
        const int n = 12 + static_cast<int>((state >> 7) % 60);
        const bool clockwise = ((state >> 13) & 1) != 0;
        in.rings.push_back(Dented(state, cx, cy, 0.6 * outer, outer, n, clockwise));
        in.source.push_back(static_cast<int>((state >> 17) & 1));
      }
    }
    ExpectSameRings(in, 2, "drawn");
  }
}

TEST(ArrangementChains, ChainsThatCannotStandAloneAreRefused) {
  struct Case {
    const char *name;
    std::vector<Segment> segs;
    std::vector<Segment> chain;
  };
  const Case cases[] = {
      // The ring is the chain and one segment back: both on the same two points.
      {"closed by one segment", {{{200, 0}, {0, 0}, 0, 1}},
       {{{0, 0}, {100, 50}, 0, 1}, {{100, 50}, {200, 0}, 0, 1}}},
      // A point inside the chain folds back: two of its edges leave it the same way.
      {"folding back", {{{300, 0}, {0, 0}, 0, 1}},
       {{{0, 0}, {200, 0}, 0, 1}, {{200, 0}, {100, 0}, 0, 1}, {{100, 0}, {300, 0}, 0, 1}}},
      // The same up, down and along a diagonal.
      {"folding back up", {{{0, 300}, {0, 0}, 0, 1}},
       {{{0, 0}, {0, 200}, 0, 1}, {{0, 200}, {0, 100}, 0, 1}, {{0, 100}, {0, 300}, 0, 1}}},
      {"folding back down", {{{0, -300}, {0, 0}, 0, 1}},
       {{{0, 0}, {0, -200}, 0, 1}, {{0, -200}, {0, -100}, 0, 1}, {{0, -100}, {0, -300}, 0, 1}}},
      {"folding back on a diagonal", {{{-300, -300}, {0, 0}, 0, 1}},
       {{{0, 0}, {-200, -200}, 0, 1}, {{-200, -200}, {-100, -100}, 0, 1},
        {{-100, -100}, {-300, -300}, 0, 1}}},
      // First and last point the same.
      {"a loop", {},
       {{{0, 0}, {100, 0}, 0, 1}, {{100, 0}, {100, 100}, 0, 1}, {{100, 100}, {0, 0}, 0, 1}}},
  };
  for (const Case &c : cases) {
    Chains chains;
    chains.segs = c.chain;
    chains.begin.push_back(static_cast<int32_t>(c.chain.size()));
    std::vector<Segment> segs = c.segs;
    segs.push_back({c.chain.front().a, c.chain.back().b, 0, 1});
    Arrangement arr;
    EXPECT_EQ(arr.Build(segs, 1, chains), kChainsRefused) << c.name;
    // The same arrangement builds without the chains afterwards.
    std::vector<Segment> plain = c.segs;
    plain.insert(plain.end(), c.chain.begin(), c.chain.end());
    const int status = arr.Build(plain, 1);
    EXPECT_TRUE(status == kOk || status == tq_arrange::kSameDirection) << c.name;
  }
}

}  // namespace

}  // namespace tq_arrange_chains_test
