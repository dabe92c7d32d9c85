/* Guard of the facts the plain ring builders ask of a ring of steps: its area (PlainRingArea), its
 * convexity with its envelope (ConvexRing) and its length (RingLength), on both roads, for rings
 * of 3 to 70 sides whose spans straddle 2^31 and 2^51 (where the convexity test changes its
 * arithmetic), with dents, collinear runs, spikes, repeated points, clockwise turns, unclosed
 * ends (whose convexity is not asked) and a ring of one point. Every answer must keep the checksum
 * recorded. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "geometry/tq_project_util.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace tq_project_ring_facts_guard_test {

namespace {

using Ring = std::vector<TqSimpleIntPoint>;

// Ring k about (cx, cy) with radius r (in steps): its kind by k.
Ring Generate(test_rng::SplitMix &rng, int k, double cx, double cy, double r) {
  const int sides = 3 + static_cast<int>(rng.In(0, 68));
  const double turn = rng.In(0, 2 * M_PI);
  const double squash = k % 9 == 2 ? std::pow(10.0, -rng.In(1, 6)) : 1.0;
  const int n = k % 9 == 0 ? 8 : sides;  // the benchmark's octagon, or any
  const bool clockwise = k % 11 == 5;
  Ring c;
  for (int j = 0; j < n; ++j) {
    const double a = turn + 2 * M_PI * (clockwise ? n - j : j) / n;
    c.push_back({static_cast<int64_t>(std::llround(cx + r * std::cos(a))),
                 static_cast<int64_t>(std::llround(cy + squash * r * std::sin(a)))});
  }
  const size_t m = c.size();
  if (k % 9 == 4 && m > 4)  // a point on the segment of its neighbours (or next to it)
    c[2] = {(c[1].x + c[3].x) / 2, (c[1].y + c[3].y) / 2};
  if (k % 9 == 5 && m > 4)  // a dent
    c[2] = {(3 * c[2].x + static_cast<int64_t>(cx)) / 4,
            (3 * c[2].y + static_cast<int64_t>(cy)) / 4};
  if (k % 9 == 6 && m > 4) c.insert(c.begin() + 2, c[1]);  // a spike back to the point before
  if (k % 9 == 7) c.insert(c.begin() + 1, c[1]);           // a repeated point
  if (k % 13 == 8) c.assign(5, c[0]);                      // one point five times
  if (k % 17 != 3) c.push_back(c.front());                 // closed, but now and then
  return c;
}

struct Scale {
  const char *name;
  double lo, hi;  // log2 of the radius
};

uint64_t Digest(const Scale &s, uint64_t seed, int cases, int *convex) {
  test_rng::SplitMix rng{seed};
  test_digest::Fnv d;
  for (int k = 0; k < cases; ++k) {
    const double r = std::exp2(rng.In(s.lo, s.hi));
    // Centres far enough from 0 that every coordinate is positive, below 2^62.
    const double cx = r + rng.In(0, 0x1p60 - 2 * r), cy = r + rng.In(0, 0x1p60 - 2 * r);
    const Ring c = Generate(rng, k, cx, cy, r);
    const auto n = static_cast<int32_t>(c.size());
    d.Mix(static_cast<uint64_t>(k));
    d.Mix(static_cast<uint64_t>(n));
    if (n >= 3) d.MixBits(tq_project::PlainRingArea(c.data(), n));
    // The builders ask a ring's convexity only once they found it closed.
    const bool closed = n >= 4 && c[0].x == c[n - 1].x && c[0].y == c[n - 1].y;
    TqIntEnvelope e{-7, -7, -7, -7};
    const bool is_convex = closed && tq_project::ConvexRing(c.data(), n, &e);
    *convex += is_convex;
    d.Mix(is_convex);
    if (is_convex) {
      d.Mix(static_cast<uint64_t>(e.minx));
      d.Mix(static_cast<uint64_t>(e.miny));
      d.Mix(static_cast<uint64_t>(e.maxx));
      d.Mix(static_cast<uint64_t>(e.maxy));
    }
    d.MixBits(tq_project::RingLength(c.data(), n));
  }
  return d.h;
}

}  // namespace

TEST(ProjectRingFactsGuard, AreaConvexityAndLengthKeepTheirAnswers) {
  const Scale scales[] = {
      {"small", 2, 20},          {"below 2^31", 28, 29.99},  {"about 2^31", 29.9, 30.1},
      {"above 2^31", 30.01, 49}, {"about 2^51", 49.9, 50.1}, {"above 2^51", 50.1, 56},
  };
  struct Expected {
    int convex;
    uint64_t digest;
  };
  const Expected expected[] = {
      {239, 6115463308841381814ull},   // small
      {540, 10490934117731228997ull},  // below 2^31
      {520, 11834494567040084316ull},  // about 2^31
      {540, 17305108837882912190ull},  // above 2^31
      {548, 10688800034338610949ull},  // about 2^51
      {546, 14090627442532125868ull},  // above 2^51
  };
  static_assert(std::size(expected) == std::size(scales));
  const int wide = tq_project::WideRoads(true);
  for (int road = wide; road >= 0; --road) {
    ASSERT_EQ(tq_project::WideRoads(road == 1), road);
    uint64_t seed = 3131;
    for (size_t i = 0; i < std::size(scales); ++i) {
      int convex = 0;
      const uint64_t digest = Digest(scales[i], ++seed, 1200, &convex);
      EXPECT_EQ(convex, expected[i].convex) << scales[i].name << " road " << road;
      EXPECT_EQ(digest, expected[i].digest)
          << scales[i].name << " road " << road << ": {" << convex << ", " << digest << "ull}";
    }
  }
  tq_project::WideRoads(true);
}

}  // namespace tq_project_ring_facts_guard_test

namespace tq_project_ring_facts_guard_test {

// The one pass over a closed ring (two vertices a step, and four for rings of a multiple of four
// edges) answers as the three scalar forms, or leaves the question to them: it answers for rings
// within 2^50 steps of at most 64 edges (the benchmark's octagons among them), leaving their
// convexity to ConvexRing only where a turn is too close to call.
TEST(ProjectRingFactsGuard, OnePassAnswersAsTheScalarForms) {
  if (!tq_project::WideRoadsTaken()) GTEST_SKIP() << "no four-lane road on this processor";
  const Scale scales[] = {
      {"small", 2, 20},          {"below 2^31", 28, 29.99},  {"about 2^31", 29.9, 30.1},
      {"above 2^31", 30.01, 49}, {"about 2^51", 49.9, 50.1},
  };
  uint64_t seed = 4141;
  for (const Scale &s : scales) {
    test_rng::SplitMix rng{++seed};
    int answered = 0, asked = 0, unsure = 0, fours = 0;
    for (int k = 0; k < 3000; ++k) {
      const double r = std::exp2(rng.In(s.lo, s.hi));
      // Centres within 64 radii of the origin, where the coordinates keep the radius's
      // precision (turns too close to call only where points repeat or lie in line).
      const double cx = r + rng.In(0, 64 * r), cy = r + rng.In(0, 64 * r);
      Ring c = Generate(rng, k, cx, cy, r);
      if (c.size() < 4 || c.front().x != c.back().x || c.front().y != c.back().y) continue;
      const auto n = static_cast<int32_t>(c.size());
      SCOPED_TRACE(testing::Message() << s.name << " case " << k << " of " << n << " points");
      TqIntEnvelope env{-7, -7, -7, -7}, with_length_env{-7, -7, -7, -7}, old_env{-7, -7, -7, -7};
      double area = -1, length = -1, area2 = -1;
      const int facts =
          tq_project::RingFactsWide<true>(c.data(), n, &with_length_env, &area, &length);
      const int facts2 = tq_project::RingFactsWide<false>(c.data(), n, &env, &area2, nullptr);
      ASSERT_EQ(facts, facts2);
      // Four vertices a step, for rings of a multiple of four edges: the same answers.
      if ((n - 1) % 4 == 0) {
        ++fours;
        TqIntEnvelope four_env{-7, -7, -7, -7}, four_env2{-7, -7, -7, -7};
        double four_area = -1, four_length = -1, four_area2 = -1;
        const int four =
            tq_project::RingFactsFourWide<true>(c.data(), n, &four_env, &four_area, &four_length);
        const int four2 =
            tq_project::RingFactsFourWide<false>(c.data(), n, &four_env2, &four_area2, nullptr);
        EXPECT_EQ(four, facts);
        EXPECT_EQ(four2, facts);
        EXPECT_EQ(std::memcmp(&four_area, &area, sizeof area), 0) << four_area << " " << area;
        EXPECT_EQ(std::memcmp(&four_area2, &area, sizeof area), 0);
        EXPECT_EQ(std::memcmp(&four_length, &length, sizeof length), 0);
        for (const TqIntEnvelope &e : {four_env, four_env2}) {
          EXPECT_EQ(e.minx, with_length_env.minx);
          EXPECT_EQ(e.miny, with_length_env.miny);
          EXPECT_EQ(e.maxx, with_length_env.maxx);
          EXPECT_EQ(e.maxy, with_length_env.maxy);
        }
      }
      const bool convex = tq_project::ConvexRing(c.data(), n, &old_env);
      TqIntEnvelope span_env = TqEnvelopeOfPoints({c.data(), c.size()});
      const uint64_t span =
          std::max(static_cast<uint64_t>(span_env.maxx) - static_cast<uint64_t>(span_env.minx),
                   static_cast<uint64_t>(span_env.maxy) - static_cast<uint64_t>(span_env.miny));
      const bool within = span < (uint64_t{1} << 50) && n - 1 <= tq_project::kWideConvexEdges;
      EXPECT_EQ(facts != tq_project::kRingFactsAsked, within);
      if (facts == tq_project::kRingFactsAsked) {
        ++asked;
        EXPECT_EQ(area, -1);
        EXPECT_EQ(env.minx, -7);
        continue;
      }
      ++answered;
      if (facts == tq_project::kRingConvexityAsked) {
        ++unsure;
      } else {
        EXPECT_EQ(facts == tq_project::kRingConvex, convex);
      }
      const double old_area = tq_project::PlainRingArea(c.data(), n);
      const double old_length = tq_project::RingLength(c.data(), n);
      EXPECT_EQ(std::memcmp(&area, &old_area, sizeof area), 0) << area << " " << old_area;
      EXPECT_EQ(std::memcmp(&area2, &old_area, sizeof area), 0);
      EXPECT_EQ(std::memcmp(&length, &old_length, sizeof length), 0) << length << " " << old_length;
      if (facts == tq_project::kRingConvex) {
        for (const TqIntEnvelope &e : {env, with_length_env}) {
          EXPECT_EQ(e.minx, old_env.minx);
          EXPECT_EQ(e.miny, old_env.miny);
          EXPECT_EQ(e.maxx, old_env.maxx);
          EXPECT_EQ(e.maxy, old_env.maxy);
        }
      } else {
        EXPECT_EQ(env.minx, -7);
      }
    }
    EXPECT_GT(answered + asked, 2000) << s.name;
    EXPECT_GT(fours, 300) << s.name;  // the octagons and a quarter of the other rings
    if (s.hi < 49) {
      EXPECT_GT(answered, 2000) << s.name;
    }
    // A turn neither surely left nor surely right: where points repeat or lie in line, which
    // rings of many sides on a few steps do.
    if (s.lo >= 20 && s.hi < 49) {
      EXPECT_LT(unsure, answered / 3) << s.name;
    }
  }
}

}  // namespace tq_project_ring_facts_guard_test
