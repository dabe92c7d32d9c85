/* Ring parsing and ordering stop when the host asks: the parse of a ring passing its vertices
 * again far apart (whose searches walk a third of the ring at every step), the nesting of a ring
 * lying along the boundary of a large one, and the reading of such a crossing ring from text,
 * which verifies, regroups and repairs it. Whichever poll asks, the work answers
 * TQ_ERR_INTERRUPTED and leaves the shape's points as they were; a run never asked to stop gives
 * what a run without a check gives. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_shape.h"
#include "shape/model/tq_wkt.h"
#include "shape/relate/tqs_rings.h"
#include "tests/shape/relate/tqs_shape_maker.h"

namespace tqs_rings_interrupt_test {

namespace {

using P = TqSimpleIntPoint;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;

int64_t g_polls = 0;
int64_t g_stop_after = 0;  // the host asks to stop from this poll on
int StopLater() {
  return ++g_polls > g_stop_after ? 1 : 0;
}

// Runs work with the host asking to stop after `after` polls (never, when negative); the check
// before is restored and the polls made are in g_polls.
template <class F>
int Stopped(F work, int64_t after) {
  g_polls = 0;
  g_stop_after = after < 0 ? INT64_MAX : after;
  const TqInterruptCheck before = TqSetInterruptCheck(StopLater);
  const int status = work();
  TqSetInterruptCheck(before);
  return status;
}

// The polls a run that is never stopped makes, and the steps at which to stop it: the first
// poll, a few spread over the run, the last.
std::vector<int64_t> StopPoints(int64_t polls) {
  std::vector<int64_t> at{0};
  for (int k = 1; k < 5; ++k) at.push_back(polls * k / 5);
  at.push_back(polls - 1);
  return at;
}

// A ring of 3m + 1 points, each a third of a turn from the last about a circle of m places (as
// (3k mod 3m) / 3m of a turn), so that it passes every place three times before closing.
std::vector<P> CrossingRing(int m, double r, double centre) {
  std::vector<P> p;
  const int n = 3 * m;
  for (int k = 0; k <= n; ++k) {
    const double a = 2 * M_PI * static_cast<double>((int64_t{k} * 3) % n) / n;
    p.push_back({std::llround(centre + r * std::cos(a)), std::llround(centre + r * std::sin(a))});
  }
  return p;
}

std::vector<P> Points(const TqShape *s) {
  return std::vector<P>(s->points, s->points + s->num_points);
}

// Each run on a fresh copy of the points: the status and points of a run without a check, and
// with a check that never asks (the same); then with one asking to stop at each of the stop
// points: interrupted, the points untouched.
template <class Run>
void StopsEverywhere(const char *what, int16_t entity, const std::vector<P> &points, Run run,
                     int64_t least_polls) {
  SCOPED_TRACE(what);
  auto plain = MakeShape(entity, points);
  const int plain_status = run(plain.get());
  auto asked = MakeShape(entity, points);
  ASSERT_EQ(Stopped([&] { return run(asked.get()); }, -1), plain_status);
  const int64_t polls = g_polls;
  EXPECT_TRUE(Points(asked.get()) == Points(plain.get()));
  EXPECT_GE(polls, least_polls);
  for (int64_t after : StopPoints(polls)) {
    auto s = MakeShape(entity, points);
    EXPECT_EQ(Stopped([&] { return run(s.get()); }, after), TQ_ERR_INTERRUPTED)
        << after << " of " << polls;
    EXPECT_TRUE(Points(s.get()) == points) << after << " of " << polls;
  }
}

// The parse pairs each passing of a place with the one before it, a third of the ring back:
// about n^2 / 3 steps for n points in one part, which the part loop alone never interrupts.
TEST(RingsInterrupt, ParseOfARingPassingItsPlacesAgain) {
  const int m = 4000;
  const std::vector<P> ring = CrossingRing(m, 1e6, 2e6);
  const int64_t steps = int64_t{3 * m} * m;  // up to a third of the ring at each of 3m places
  StopsEverywhere("parse", TQ_ENTITY_AREA, ring, [](TqShape *s) { return TqsParsePolys(s); },
                  steps / TQ_INTERRUPT_STRIDE / 4);
  StopsEverywhere("orientation", TQ_ENTITY_AREA, ring, [](TqShape *s) { return TqsVerrot(s); },
                  steps / TQ_INTERRUPT_STRIDE / 4);
}

// A ring along the bottom of a larger one: the middles of its bottom edges lie on the larger
// ring's boundary and each is located by walking all of its edges before an edge off the
// boundary decides. Two rings: the loop over rings alone never asks.
TEST(RingsInterrupt, NestingOfARingAlongALargerOne) {
  const int64_t side = 24000, step = 2, at = 1000;
  std::vector<P> outer, inner;
  for (int64_t x = 0; x < side; x += step) outer.push_back({at + x, at});
  for (P q : {P{at + side, at}, P{at + side, at + side}, P{at, at + side}, P{at, at}})
    outer.push_back(q);
  for (int64_t x = 0; x < side; x += step) inner.push_back({at + x, at});
  for (P q : {P{at + side, at}, P{at + side, at + side / 2}, P{at, at + side / 2}, P{at, at}})
    inner.push_back(q);
  std::vector<P> both = outer;
  both.insert(both.end(), inner.begin(), inner.end());
  // A poll at least every other middle located (each walks more edges than a poll's stride).
  const int64_t edges = side / step;  // of each ring along the bottom
  StopsEverywhere("nesting", TQ_ENTITY_AREA, both, [](TqShape *s) { return TqsOrderShells(s); },
                  edges / 2);
}

// The text of the crossing ring as a polygon, in coordinate units of a grid of 10^9 steps a unit
// from -400 (the grid of geographic systems), read as a polygon and as a multipolygon: the reader
// verifies it, regroups its loops and repairs it, and reports the stop from each of them rather
// than the verdict on the ring.
TEST(RingsInterrupt, ReadingACrossingRingFromText) {
  const int m = 2000;
  const int n = 3 * m;
  std::string body = "((";
  for (int k = 0; k <= n; ++k) {
    const double a = 2 * M_PI * static_cast<double>((int64_t{k} * 3) % n) / n;
    char xy[64];
    std::snprintf(xy, sizeof xy, "%s%.7f %.7f", k > 0 ? ", " : "", 10 * std::cos(a),
                  10 * std::sin(a));
    body += xy;
  }
  body += "))";
  TqCoordRef *ref = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&ref), 0);
  ASSERT_EQ(TqCoordRefSetXY(ref, -400, -400, 1e9), 0);
  struct Case {
    const char *head;
    int type;
  } cases[] = {{"MULTIPOLYGON (", TQ_SQL_MULTIPOLYGON}, {"POLYGON ", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.head);
    const std::string text = std::string(c.head) + body + (c.type != 0 ? ")" : "");
    const auto read = [&](TqShape *s) {
      int type = 0;
      return TqShapeFromText(c.type, text.c_str(), &type, s);
    };
    TqShape *plain = nullptr;
    ASSERT_EQ(TqShapeCreate(ref, &plain), 0);
    const int plain_status = read(plain);
    TqShape *s = nullptr;
    ASSERT_EQ(TqShapeCreate(ref, &s), 0);
    EXPECT_EQ(Stopped([&] { return read(s); }, -1), plain_status);
    const int64_t polls = g_polls;
    EXPECT_TRUE(Points(s) == Points(plain));
    EXPECT_GE(polls, int64_t{n} * m / TQ_INTERRUPT_STRIDE);
    for (int64_t after : StopPoints(polls))
      EXPECT_EQ(Stopped([&] { return read(s); }, after), TQ_ERR_INTERRUPTED)
          << after << " of " << polls;
    TqShapeFree(s);
    TqShapeFree(plain);
  }
  TqCoordRefFree(ref);
}

}  // namespace

}  // namespace tqs_rings_interrupt_test
