// The WKB and shape binary readers stop when the host asks: whichever step polls first (reading,
// ring parsing, ordering, verification or the repair), a host that stops at its first poll gets
// TQ_ERR_INTERRUPTED back from that poll, without a second reading of the input or a second
// verification polling again; a host that never stops gets what a run without a check gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_shapebin.h"
#include "shape/model/tq_wkb.h"
#include "tests/shape/model/grid_fixture.h"

namespace exchange_interrupt_test {

namespace {

using Bytes = std::vector<uint8_t>;
using Ring = std::vector<TqSimplePoint>;

int64_t g_polls = 0;
int64_t g_stop_after = 0;  // the host asks to stop from this poll on
int StopLater() {
  return ++g_polls > g_stop_after ? 1 : 0;
}

// Runs read with the host asking to stop after `after` polls (never, when negative); the check
// before is restored and the polls made are in g_polls.
template <class F>
int Stopped(F read, int64_t after) {
  g_polls = 0;
  g_stop_after = after < 0 ? INT64_MAX : after;
  const TqInterruptCheck before = TqSetInterruptCheck(StopLater);
  const int status = read();
  TqSetInterruptCheck(before);
  return status;
}

void PutU32(Bytes *b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF64(Bytes *b, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  for (int i = 0; i < 8; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Little-endian WKB: a line of the first ring's points, or polygons of rings.
Bytes WkbLine(const Ring &r) {
  Bytes b{1};
  PutU32(&b, TQ_WKB_LINESTRING);
  PutU32(&b, static_cast<uint32_t>(r.size()));
  for (const TqSimplePoint &p : r) PutF64(&b, p.x), PutF64(&b, p.y);
  return b;
}
void PutPolygon(Bytes *b, const std::vector<Ring> &rings) {
  b->push_back(1);
  PutU32(b, TQ_WKB_POLYGON);
  PutU32(b, static_cast<uint32_t>(rings.size()));
  for (const Ring &r : rings) {
    PutU32(b, static_cast<uint32_t>(r.size()));
    for (const TqSimplePoint &p : r) PutF64(b, p.x), PutF64(b, p.y);
  }
}
Bytes WkbPolygons(const std::vector<std::vector<Ring>> &polygons) {
  Bytes b;
  if (polygons.size() == 1) {
    PutPolygon(&b, polygons[0]);
    return b;
  }
  b.push_back(1);
  PutU32(&b, TQ_WKB_MULTIPOLYGON);
  PutU32(&b, static_cast<uint32_t>(polygons.size()));
  for (const auto &rings : polygons) PutPolygon(&b, rings);
  return b;
}

// Shape binary of plain parts: 3 a polyline, 5 a polygon.
Bytes ShapeBin(int32_t type, const std::vector<Ring> &parts) {
  Bytes b;
  PutU32(&b, static_cast<uint32_t>(type));
  double box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  uint32_t n = 0;
  for (const Ring &r : parts) {
    for (const TqSimplePoint &p : r) {
      box[0] = std::fmin(box[0], p.x), box[1] = std::fmin(box[1], p.y);
      box[2] = std::fmax(box[2], p.x), box[3] = std::fmax(box[3], p.y);
    }
    n += static_cast<uint32_t>(r.size());
  }
  for (double v : box) PutF64(&b, v);
  PutU32(&b, static_cast<uint32_t>(parts.size()));
  PutU32(&b, n);
  uint32_t start = 0;
  for (const Ring &r : parts) {
    PutU32(&b, start);
    start += static_cast<uint32_t>(r.size());
  }
  for (const Ring &r : parts)
    for (const TqSimplePoint &p : r) PutF64(&b, p.x), PutF64(&b, p.y);
  return b;
}

Ring Square(double x, double y, double side, bool clockwise) {
  Ring r{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
  if (clockwise) std::reverse(r.begin(), r.end());
  return r;
}

// A closed ring of n points about a circle, each a third of a turn on from the one before when
// crossing (so that it passes every place three times), else in order.
Ring Round(int n, double r, bool crossing) {
  Ring p;
  for (int k = 0; k < n; ++k) {
    const int at = crossing ? static_cast<int>((int64_t{k} * 3) % n) : k;
    const double a = 2 * M_PI * at / n;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  p.push_back(p.front());
  return p;
}

struct Case {
  const char *what;
  bool wkb;  // else shape binary
  Bytes bytes;
};

std::vector<Case> Cases() {
  const Ring bow{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}};
  const Ring zig{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  const Ring shell = Square(0, 0, 100, true), hole = Square(10, 10, 20, false);
  const Ring far = Square(200, 200, 50, true);
  return {
      {"wkb small ring", true, WkbPolygons({{Round(9, 50, false)}})},
      {"wkb large ring", true, WkbPolygons({{Round(300, 50, false)}})},
      {"wkb crossing ring", true, WkbPolygons({{Round(301, 50, true)}})},
      {"wkb bow tie", true, WkbPolygons({{bow}})},
      {"wkb shell and hole", true, WkbPolygons({{shell, hole}})},
      {"wkb two polygons", true, WkbPolygons({{shell, hole}, {far}})},
      {"wkb overlapping polygons", true, WkbPolygons({{shell}, {Square(50, 50, 100, true)}})},
      {"wkb ring of many points", true, WkbPolygons({{Round(5000, 50, false)}})},
      {"wkb crossing ring of many points", true, WkbPolygons({{Round(6001, 50, true)}})},
      {"wkb line", true, WkbLine(Round(40, 50, false))},
      {"wkb line of many points", true, WkbLine(Round(5000, 50, false))},
      {"wkb crossing line", true, WkbLine(zig)},
      {"wkb long crossing line", true, WkbLine(Round(301, 50, true))},
      {"shape polygon", false, ShapeBin(5, {shell, hole})},
      {"shape crossing ring", false, ShapeBin(5, {Round(301, 50, true)})},
      {"shape bow tie", false, ShapeBin(5, {bow})},
      {"shape line", false, ShapeBin(3, {Round(40, 50, false)})},
      {"shape crossing line", false, ShapeBin(3, {zig})},
  };
}

class ExchangeInterruptTest : public GridShapeTest {
 protected:
  int Read(const Case &c, TqShape *s) {
    int32_t type = 0;
    const uint32_t length = static_cast<uint32_t>(c.bytes.size());
    return c.wkb ? TqShapeFromWkbBounded(c.bytes.data(), length, &type, s)
                 : TqShapeFromBinaryBounded(c.bytes.data(), length, &type, s);
  }
};

TEST_F(ExchangeInterruptTest, StopAtTheFirstPollReachesTheCaller) {
  int polled = 0;
  for (const Case &c : Cases()) {
    SCOPED_TRACE(c.what);
    const int plain = Read(c, s_);
    const int32_t plain_points = s_->num_points;
    const int16_t plain_entity = s_->entity;
    // A host that never stops: the same answer, and the polls of one run.
    ASSERT_EQ(Stopped([&] { return Read(c, t_); }, -1), plain);
    const int64_t polls = g_polls;
    EXPECT_EQ(t_->num_points, plain_points);
    EXPECT_EQ(t_->entity, plain_entity);
    if (polls == 0) continue;
    ++polled;
    // Stopped at the first poll: interrupted at once, the host asked no more.
    EXPECT_EQ(Stopped([&] { return Read(c, t_); }, 0), TQ_ERR_INTERRUPTED);
    EXPECT_EQ(g_polls, 1);
    // Stopped at the last poll of the run: interrupted too, after the same polls.
    EXPECT_EQ(Stopped([&] { return Read(c, t_); }, polls - 1), TQ_ERR_INTERRUPTED);
    EXPECT_EQ(g_polls, polls);
  }
  // The table reaches the polls of reading, parsing, ordering and verification.
  EXPECT_GE(polled, 11);
}

}  // namespace

}  // namespace exchange_interrupt_test
