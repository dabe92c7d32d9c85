/* Guard of the first steps of an unwrap: whether a run of longitudes has a step beyond half a
 * turn (LongStep), and where it has none the span the steady walk finds and the points it leaves
 * (SteadySpan), then whether a longitude lies beyond the bound near the edges (Beyond), on both
 * roads: runs of 1 to 40 points with zeros of either sign, NaN, equal extremes, steps just below,
 * at and beyond half a turn and longitudes at and about the bound. Every answer and every bit of
 * the points must keep the checksum recorded. The one-pass forms (SteadyPassWide, CalmRingWide)
 * must answer as the passes they join. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "geometry/tq_project_util.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace tq_project_steady_guard_test {

namespace {

constexpr double kHalf = 180, kBound = 179.99;

// A longitude of run i: mostly a walk of small steps, now and then a value the tests meet at
// their bounds.
double Longitude(test_rng::SplitMix &rng, int i, double previous) {
  const auto pick = static_cast<int>(rng.In(0, i % 4 == 0 ? 14 : 6));
  switch (pick) {
    case 0:
      return -0.0;
    case 1:
      return 0.0;
    case 6:
      return std::nan("");
    case 7:
      return previous + kHalf;  // a step of half a turn exactly
    case 8:
      return previous - std::nextafter(kHalf, 0);  // just below
    case 9:
      return previous + std::nextafter(kHalf, 1e9);
    case 10:
      return rng.In(0, 1) < 0.5 ? kBound : -kBound;
    case 11:
      return std::nextafter(kBound, 1e9) * (rng.In(0, 1) < 0.5 ? 1 : -1);
    case 12:
      return rng.In(0, 1) < 0.5 ? kHalf : -kHalf;
    case 13:
      return std::ldexp(rng.In(-1, 1), 1000);
    default:
      return std::fmax(-kHalf, std::fmin(kHalf, previous + rng.In(-20, 20)));
  }
}

// A run of case i: 1 to 40 points whose longitudes walk as Longitude draws them and whose
// latitudes are uniform or -0; with near_edges above 0, now and then a longitude or a latitude put
// within twice near_edges of an edge (half a turn, a quarter turn).
std::vector<TqSimplePoint> DrawRun(test_rng::SplitMix &rng, int i, double near_edges = 0) {
  const int n = 1 + static_cast<int>(rng.In(0, 40));
  std::vector<TqSimplePoint> p;
  double x = rng.In(-kHalf, kHalf);
  for (int k = 0; k < n; ++k) {
    x = Longitude(rng, i, std::isnan(x) ? 0.0 : x);
    double y = rng.In(0, 1) < 0.1 ? -0.0 : rng.In(-90, 90);
    if (near_edges > 0 && i % 3 == 1 && rng.In(0, 1) < 0.05)
      (rng.In(0, 1) < 0.5 ? x : y) =
          (rng.In(0, 1) < 0.5 ? 1 : -1) * (rng.In(0, 1) < 0.5 ? kHalf : kHalf / 2) +
          near_edges * rng.In(-2, 2);
    p.push_back({x, y});
  }
  return p;
}

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

void MixBits(test_digest::Fnv *d, double v) {
  d->Mix(Bits(v));
}

uint64_t Digest(uint64_t seed, int cases, int *steady_runs, int *beyond_runs) {
  test_rng::SplitMix rng{seed};
  test_digest::Fnv d;
  for (int i = 0; i < cases; ++i) {
    std::vector<TqSimplePoint> p = DrawRun(rng, i);
    const int n = static_cast<int>(p.size());
    // As the unwrap asks them.
    double lo = p[0].x, hi = p[0].x;
    const bool steady = !tq_project::LongStep(p.data(), n, kHalf, true);
    if (steady) tq_project::SteadySpan(p.data(), n, &lo, &hi);
    const bool beyond = tq_project::Beyond(p.data(), n, kBound);
    *steady_runs += steady;
    *beyond_runs += beyond;
    d.Mix(static_cast<uint64_t>(i));
    d.Mix(static_cast<uint64_t>(steady) | static_cast<uint64_t>(beyond) << 1);
    MixBits(&d, lo);
    MixBits(&d, hi);
    for (const TqSimplePoint &q : p) {
      MixBits(&d, q.x);
      MixBits(&d, q.y);
    }
  }
  return d.h;
}

// Two counts of runs and a checksum, as recorded.
struct Recorded {
  int first, second;
  uint64_t digest;
};

// Expects digest(&first, &second) to give what was recorded on the four-lane road (where the
// processor has it) and on the scalar one, then allows the four-lane road again.
template <class Run>
void ExpectRecordedOnBothRoads(const Recorded &expected, Run digest) {
  const int wide = tq_project::WideRoads(true);
  for (int road = wide; road >= 0; --road) {
    ASSERT_EQ(tq_project::WideRoads(road == 1), road);
    int first = 0, second = 0;
    const uint64_t d = digest(&first, &second);
    EXPECT_EQ(first, expected.first) << "road " << road;
    EXPECT_EQ(second, expected.second) << "road " << road;
    EXPECT_EQ(d, expected.digest) << "road " << road << ": {" << first << ", " << second << ", "
                                  << d << "ull}";
  }
  tq_project::WideRoads(true);
}

}  // namespace

// Runs with steady spans, and those with a longitude beyond the bound.
TEST(ProjectSteadyGuard, StepsSpanAndBoundKeepTheirAnswers) {
  ExpectRecordedOnBothRoads({4665, 1609, 15027174385236490255ull}, [](int *steady, int *beyond) {
    return Digest(5151, 6000, steady, beyond);
  });
}

// The one pass answers as LongStep, SteadySpan and Beyond asked in turn: the same verdict, and
// where the run is steady the same span, bound and points bit for bit; with a long step the
// points untouched.
TEST(ProjectSteadyGuard, OnePassAnswersAsTheStepsInTurn) {
  if (!tq_project::WideRoadsTaken()) GTEST_SKIP() << "no four-lane road on this processor";
  test_rng::SplitMix rng{6161};
  int steady_runs = 0, changed_runs = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<TqSimplePoint> p = DrawRun(rng, i);
    const int n = static_cast<int>(p.size());
    SCOPED_TRACE(testing::Message() << "case " << i << " of " << n << " points");
    std::vector<TqSimplePoint> want = p, got = p;
    double want_lo = p[0].x, want_hi = p[0].x;
    const bool want_steady = !tq_project::LongStep(want.data(), n, kHalf, true);
    if (want_steady) tq_project::SteadySpan(want.data(), n, &want_lo, &want_hi);
    const bool want_beyond = tq_project::Beyond(want.data(), n, kBound);
    double lo = -7, hi = -7;
    bool beyond = false;
    const bool steady = tq_project::SteadyPassWide(got.data(), n, kHalf, kBound, &lo, &hi, &beyond);
    ASSERT_EQ(steady, want_steady);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(Bits(got[k].x), Bits(want[k].x)) << k;
      EXPECT_EQ(Bits(got[k].y), Bits(want[k].y)) << k;
    }
    if (!steady) {
      EXPECT_EQ(lo, -7);
      continue;
    }
    ++steady_runs;
    for (int k = 0; k < n; ++k) changed_runs += Bits(got[k].x) != Bits(p[k].x);
    EXPECT_EQ(Bits(lo), Bits(want_lo));
    EXPECT_EQ(Bits(hi), Bits(want_hi));
    EXPECT_EQ(beyond, want_beyond);
  }
  EXPECT_GT(steady_runs, 10000);
  EXPECT_GT(changed_runs, 1000);  // longitudes of -0 turned +0
}

// The calm-ring pass answers as EdgePoints and SteadyPassWide asked in turn finding nothing:
// true exactly when neither finds an edge point, a long step or a longitude beyond the bound,
// with the points SteadyPassWide leaves; false with the points untouched. Latitudes and
// longitudes at and about the edges (half a turn, a quarter turn) are among the points.
TEST(ProjectSteadyGuard, CalmRingAnswersAsTheEdgesAndTheSteadyPass) {
  if (!tq_project::WideRoadsTaken()) GTEST_SKIP() << "no four-lane road on this processor";
  test_rng::SplitMix rng{7171};
  const double on = 1e-8;
  int calm_runs = 0, edge_runs = 0, changed_runs = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::vector<TqSimplePoint> p = DrawRun(rng, i, on);  // some points about an edge
    const int n = static_cast<int>(p.size());
    SCOPED_TRACE(testing::Message() << "case " << i << " of " << n << " points");
    std::vector<TqSimplePoint> want = p, got = p;
    bool x_edge = true, y_edge = true;
    tq_project::EdgePoints(want.data(), n, kHalf, kHalf / 2, on, &x_edge, &y_edge);
    double lo = 0, hi = 0;
    bool beyond = true;
    const bool want_calm =
        !x_edge && !y_edge &&
        tq_project::SteadyPassWide(want.data(), n, kHalf, kBound, &lo, &hi, &beyond) && !beyond;
    const bool calm = tq_project::CalmRingWide(got.data(), n, kHalf, on, kBound);
    ASSERT_EQ(calm, want_calm);
    edge_runs += x_edge || y_edge;
    if (!calm) want = p;  // nothing written
    calm_runs += calm;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(Bits(got[k].x), Bits(want[k].x)) << k;
      EXPECT_EQ(Bits(got[k].y), Bits(want[k].y)) << k;
      changed_runs += calm && Bits(got[k].x) != Bits(p[k].x);
    }
  }
  EXPECT_GT(calm_runs, 3000);
  EXPECT_GT(edge_runs, 1000);
  EXPECT_GT(changed_runs, 300);  // longitudes of -0 turned +0
}

namespace {

// Whether a run has a step of at least half a turn, and whether a longitude lies on an edge
// (within a millionth of a millionth of half a turn), as the test of a ring built in place asks
// them, checksummed over runs that meet both bounds.
uint64_t StepOrEdgeDigest(uint64_t seed, int cases, int *long_runs, int *edge_runs) {
  test_rng::SplitMix rng{seed};
  test_digest::Fnv d;
  const double on = 1e-12 * kHalf;
  for (int i = 0; i < cases; ++i) {
    const int n = 1 + static_cast<int>(rng.In(0, 24));
    std::vector<TqSimplePoint> p;
    double x = rng.In(-kHalf, kHalf);
    for (int k = 0; k < n; ++k) {
      x = Longitude(rng, i, std::isnan(x) ? 0.0 : x);
      if (i % 5 == 1 && rng.In(0, 1) < 0.1)  // within a few of the edge's bounds
        x = (rng.In(0, 1) < 0.5 ? kHalf : -kHalf) + on * rng.In(-2, 2);
      p.push_back({x, rng.In(-90, 90)});
    }
    const bool long_step = tq_project::LongStep(p.data(), n, kHalf);
    const bool edge = tq_project::EdgePoint(p.data(), n, kHalf, on);
    *long_runs += long_step;
    *edge_runs += edge;
    d.Mix(static_cast<uint64_t>(i));
    d.Mix(static_cast<uint64_t>(long_step) | static_cast<uint64_t>(edge) << 1);
  }
  return d.h;
}

}  // namespace

// Runs with a long step, and those with a point on an edge.
TEST(ProjectSteadyGuard, StepOrEdgeKeepTheirAnswers) {
  ExpectRecordedOnBothRoads({2435, 2465, 13904477757161905732ull},
                            [](int *long_runs, int *edge_runs) {
                              return StepOrEdgeDigest(7171, 8000, long_runs, edge_runs);
                            });
}

// The one pass answers as the long step and edge tests asked in turn, on either road.
TEST(ProjectSteadyGuard, StepOrEdgeInOnePassAnswersAsBoth) {
  test_rng::SplitMix rng{8181};
  const double on = 1e-12 * kHalf;
  const int wide = tq_project::WideRoads(true);
  int either = 0;
  for (int i = 0; i < 20000; ++i) {
    const int n = static_cast<int>(rng.In(0, 24));
    std::vector<TqSimplePoint> p;
    double x = rng.In(-kHalf, kHalf);
    for (int k = 0; k < n; ++k) {
      x = Longitude(rng, i, std::isnan(x) ? 0.0 : x);
      if (i % 5 == 1 && rng.In(0, 1) < 0.1)
        x = (rng.In(0, 1) < 0.5 ? kHalf : -kHalf) + on * rng.In(-2, 2);
      p.push_back({x, rng.In(-90, 90)});
    }
    SCOPED_TRACE(testing::Message() << "case " << i << " of " << n << " points");
    const bool want = tq_project::LongStepIn(p.data(), n, kHalf) ||
                      tq_project::EdgePointIn(p.data(), n, kHalf, on);
    either += want;
    for (int road = wide; road >= 0; --road) {
      ASSERT_EQ(tq_project::WideRoads(road == 1), road);
      EXPECT_EQ(tq_project::LongStepOrEdge(p.data(), n, kHalf, on), want) << "road " << road;
    }
    tq_project::WideRoads(true);
  }
  EXPECT_GT(either, 4000);
  EXPECT_LT(either, 16000);
}

}  // namespace tq_project_steady_guard_test
