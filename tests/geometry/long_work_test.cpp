/* Work on large shapes: the weeding, the distance and the relation test give what a plain search
 * gives; long work stops when the host asks (weeding, distance, relation, hull, buffer, overlay);
 * a circle, ellipse or wedge asking for more points than its outline can hold is refused. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/tq_distance.h"
#include "geometry/tq_filter.h"
#include "geometry/tq_overlay.h"
#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_buffer.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_search.h"
#include "tests/shape/relate/tqs_shape_maker.h"

namespace long_work_test {

namespace {

using tqs_test::MakeEmpty;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using P = TqSimpleIntPoint;

uint64_t g_seed = 42;
int64_t Rand(int64_t n) {
  g_seed = g_seed * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<int64_t>((g_seed >> 33) % static_cast<uint64_t>(n));
}

double Sq(const P &a, const P &b) {
  const double dx = double(a.x - b.x), dy = double(a.y - b.y);
  return dx * dx + dy * dy;
}

// The weeding as plainly written: every span scanned for its farthest vertex.
std::vector<P> PlainWeed(const std::vector<P> &p, double tolerance, bool closed) {
  auto dist = [&](const P &q, const P &a, const P &b, bool *on) {
    const P seg[2] = {a, b};
    P foot{};
    *on = TqsPerp(seg, &q, &foot) != 0;
    return *on ? Sq(q, foot) : std::min(Sq(q, a), Sq(q, b));
  };
  const double t2 = tolerance * tolerance;
  const int32_t last = static_cast<int32_t>(p.size()) - 1;
  std::vector<int32_t> stack{0}, kept{last};
  if (closed) {
    int32_t split = -1;
    double best = t2;
    for (int32_t i = 1; i < last; ++i)
      if (Sq(p[i], p[0]) > best) best = Sq(p[i], p[0]), split = i;
    if (split < 0) return {};
    stack.push_back(split);
  }
  while (!stack.empty()) {
    const int32_t from = stack.back(), to = kept.back();
    int32_t far = -1;
    double best = t2;
    bool on = false;
    for (int32_t i = from + 1; i < to; ++i) {
      const double d = dist(p[i], p[from], p[to], &on);
      if (d > best) best = d, far = i;
    }
    if (far >= 0) {
      stack.push_back(far);
    } else {
      kept.push_back(from);
      stack.pop_back();
    }
  }
  std::vector<P> out;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) out.push_back(p[*it]);
  if (closed) {
    if (out.size() < 4) return {};
    bool on = false;
    if (dist(out[0], out[out.size() - 2], out[1], &on) <= t2 && on) {
      if (out.size() - 1 <= 3) return {};
      out.erase(out.begin());
      out.back() = out.front();
    }
  }
  return out;
}

std::vector<P> ZigZag(int n, int64_t step, int64_t height) {
  std::vector<P> p;
  for (int k = 0; k < n; ++k) p.push_back({1000 + step * k, 1000 + height * (k % 2)});
  return p;
}

TEST(LongWeeding, KeepsWhatThePlainSearchKeeps) {
  std::vector<std::vector<P>> runs = {ZigZag(3001, 10, 5000), ZigZag(2000, 1000, 3)};
  for (int r = 0; r < 20; ++r) {  // random walks with repeats, spikes and collinear stretches
    std::vector<P> p{{100000, 100000}};
    const int n = 50 + static_cast<int>(Rand(1500));
    for (int k = 0; k < n; ++k) {
      const P &q = p.back();
      switch (Rand(4)) {
        case 0: p.push_back(q); break;
        case 1: p.push_back({q.x + 7, q.y + 3}); break;
        default: p.push_back({q.x + Rand(41) - 20, q.y + Rand(41) - 20}); break;
      }
    }
    runs.push_back(p);
  }
  for (int n : {9, 100, 4001}) {  // circles, closed
    std::vector<P> p;
    for (int k = 0; k < n - 1; ++k)
      p.push_back({std::llround(1e6 + 1e5 * std::cos(2 * M_PI * k / (n - 1))),
                   std::llround(1e6 + 1e5 * std::sin(2 * M_PI * k / (n - 1)))});
    p.push_back(p.front());
    runs.push_back(p);
  }
  for (const std::vector<P> &p : runs) {
    const bool closed = p.size() > 2 && p.front() == p.back();
    for (double tolerance : {0.0, 1.0, 4.0, 30.0, 2600.0}) {
      std::vector<P> out(p.size());
      const int n = filter3d(p.data(), nullptr, nullptr, static_cast<int32_t>(p.size()), out.data(),
                             nullptr, tolerance, nullptr, closed ? 1 : 0);
      ASSERT_GE(n, 0);
      out.resize(static_cast<size_t>(n));
      EXPECT_EQ(out, PlainWeed(p, tolerance, closed)) << p.size() << " points, " << tolerance;
    }
  }
}

int g_polls = 0;
// Asks to stop from the given poll on.
int g_stop_after = 0;
int StopLater() {
  return ++g_polls > g_stop_after ? 1 : 0;
}

// Runs work with the host asking to stop after `after` polls; the host's check is restored.
template <class F>
int Stopped(F work, int after = 0) {
  g_polls = 0;
  g_stop_after = after;
  const TqInterruptCheck before = TqSetInterruptCheck(StopLater);
  const int status = work();
  TqSetInterruptCheck(before);
  return status;
}

ShapePtr Circle(int n, double cx, double cy, double r, double tooth = 0) {
  std::vector<P> p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, rr = r + (k % 2) * tooth;
    p.push_back({std::llround(cx + rr * std::cos(a)), std::llround(cy + rr * std::sin(a))});
  }
  p.push_back(p.front());
  auto s = MakeShape(TQ_ENTITY_AREA, p);
  TqsNvelop(s.get());
  return s;
}

// The relation test of two shapes: its status, flags and matrix.
int Relate(TqShape *a, TqShape *b, int32_t *flags, TqsRelationMatrix *m) {
  TqsFeatureSpec sa, sb;
  std::memset(&sa, 0, sizeof sa);
  std::memset(&sb, 0, sizeof sb);
  sa.shape = a;
  sb.shape = b;
  return TqsSrchTest2(&sa, &sb, flags, m);
}

TEST(LongWork, StopsWhenTheHostAsks) {
  const std::vector<P> zig = ZigZag(60000, 1000, 500000);
  std::vector<P> out(zig.size());
  EXPECT_EQ(Stopped([&] { return TqsFilter(zig.data(), 60000, out.data(), 4.0); }),
            TQ_ERR_INTERRUPTED);

  auto a = Circle(60000, 3e8, 3e8, 1e8), b = Circle(60000, 3.5e8, 3e8, 1e8);
  auto far = Circle(60000, 6e8, 3e8, 1e8);
  double d = 0;
  EXPECT_EQ(Stopped([&] { return TqsProximity(a.get(), far.get(), &d, 1); }), TQ_ERR_INTERRUPTED);

  int32_t flags = 0;
  TqsRelationMatrix m{};
  EXPECT_EQ(Stopped([&] { return Relate(a.get(), b.get(), &flags, &m); }), TQ_ERR_INTERRUPTED);

  auto hull = MakeEmpty();
  auto toothed = Circle(60000, 3e8, 3e8, 1e8, -1000);
  EXPECT_EQ(Stopped([&] { return TqShapeGenerateConvexHull(toothed.get(), hull.get()); }, 2),
            TQ_ERR_INTERRUPTED);

  std::vector<P> far_zig = zig;  // clear of the grid's edges by more than the distance
  for (P &q : far_zig) q = {q.x + 100000000, q.y + 100000000};
  auto line = MakeShape(TQ_ENTITY_LINE, far_zig);
  TqsNvelop(line.get());
  auto buffer = MakeEmpty();
  for (int after : {0, 3, 50}) {
    EXPECT_EQ(Stopped([&] {
                return TqShapeGenerateBuffer(line.get(), 100000000, buffer.get(), 1e6);
              }, after),
              TQ_ERR_INTERRUPTED)
        << after;
  }

  TqOverlayResult res{};
  EXPECT_EQ(Stopped([&] { return TqsOverlay(a.get(), b.get(), &res, 0.5, 1e12); }),
            TQ_ERR_INTERRUPTED);
  TqsFreeOverlay(&res);
}

// Squares of side 10 on a grid of pitch 20 from (1000, 1000), `count` of them, `per_row` a row,
// as one multipolygon.
ShapePtr Squares(int count, int per_row) {
  std::vector<P> squares;
  for (int k = 0; k < count; ++k) {
    const int64_t x = 1000 + 20 * (k % per_row), y = 1000 + 20 * (k / per_row);
    if (k > 0) squares.push_back(tqs_test::kSep);
    for (P q : {P{x, y}, P{x + 10, y}, P{x + 10, y + 10}, P{x, y + 10}, P{x, y}})
      squares.push_back(q);
  }
  auto many = MakeShape(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, squares);
  TqsNvelop(many.get());
  return many;
}

// A multipolygon of many parts against itself: taking the parts apart, indexing them and the
// searches all hear the host, and whichever poll asks to stop, the test stops there and answers
// so.
TEST(LongWork, ManyPartsStopAtEveryPoll) {
  auto many = Squares(10000, 200);
  int32_t flags = 0;
  TqsRelationMatrix m{};
  ASSERT_EQ(Stopped([&] { return Relate(many.get(), many.get(), &flags, &m); }, 1 << 30), 0);
  const int polls = g_polls;
  // One poll at least every few thousand points of each shape, in each of its passes.
  EXPECT_GT(polls, 4 * 60000 / TQ_INTERRUPT_STRIDE) << polls;
  for (int k = 0; k < 6; ++k) {
    const int after = polls * k / 6;
    EXPECT_EQ(Stopped([&] { return Relate(many.get(), many.get(), &flags, &m); }, after),
              TQ_ERR_INTERRUPTED)
        << after << " of " << polls;
  }
}

TEST(LongWork, LargeShapesRelateAndMeasureAsSmallOnes) {
  // Two overlapping toothed circles of 3 * 10^4 vertices: the areas overlap, the boundaries cross.
  auto a = Circle(30000, 3e8, 3e8, 1e8, 5000), b = Circle(30000, 3.5e8, 3e8, 1e8, 5000);
  int32_t flags = 0;
  TqsRelationMatrix m{};
  ASSERT_EQ(Relate(a.get(), b.get(), &flags, &m), 0);
  const int want[9] = {0, 1, 1, 1, 2, 2, 1, 2, 2};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(m.dim[k], want[k]) << k;
  EXPECT_TRUE(flags & TQS_REL_CROSS);
  // With itself: identical.
  ASSERT_EQ(Relate(a.get(), a.get(), &flags, &m), 0);
  EXPECT_TRUE(flags & TQS_REL_IDENTICAL);
  // A point-sized box inside, on the boundary and outside.
  auto inside = MakeShape(TQ_ENTITY_POINT, {{300000000, 300000000}});
  TqsNvelop(inside.get());
  ASSERT_EQ(Relate(a.get(), inside.get(), &flags, &m), 0);
  EXPECT_TRUE(flags & TQS_REL_B_IN_A);

  // A multipolygon of 10^4 squares against itself and against one of its squares.
  auto many = Squares(10000, 100);
  ASSERT_EQ(Relate(many.get(), many.get(), &flags, &m), 0);
  EXPECT_TRUE(flags & TQS_REL_IDENTICAL);
  auto one = MakeShape(TQ_ENTITY_AREA, {{1200, 1200}, {1210, 1200}, {1210, 1210}, {1200, 1210}, {1200, 1200}});
  TqsNvelop(one.get());
  ASSERT_EQ(Relate(many.get(), one.get(), &flags, &m), 0);
  EXPECT_TRUE(flags & TQS_REL_B_IN_A);
  EXPECT_FALSE(flags & TQS_REL_A_IN_B);
}

// The smallest measure between the vertices and segments of two lines, as the plain search takes
// it: vertex to vertex, and vertex to the rounded foot on a segment.
double PlainDistance(const std::vector<P> &a, const std::vector<P> &b) {
  double best = 1e300;
  auto feet = [&](const std::vector<P> &u, const std::vector<P> &v) {
    for (const P &q : u) {
      for (const P &w : v) best = std::min(best, Sq(q, w));
      for (size_t k = 0; k + 1 < v.size(); ++k) {
        P foot{};
        if (TqsPerp(&v[k], &q, &foot)) best = std::min(best, Sq(q, foot));
      }
    }
  };
  feet(a, b);
  feet(b, a);
  return std::sqrt(best);
}

TEST(LongDistance, LongChainsGiveThePlainMinimum) {
  for (int round = 0; round < 6; ++round) {
    std::vector<P> a, b;
    const int64_t gap = 200 + Rand(3000);
    for (int i = 0; i < 1500; ++i) a.push_back({10000 + i * 37, 10000 + Rand(1000) + (i % 2) * 500});
    for (int i = 0; i < 1200; ++i)
      b.push_back({12000 + i * 45 + Rand(30), 11500 + gap + Rand(1000) + (i % 3) * 400});
    auto sa = MakeShape(TQ_ENTITY_LINE, a), sb = MakeShape(TQ_ENTITY_LINE, b);
    double d = -1;
    ASSERT_EQ(TqsProximity(sa.get(), sb.get(), &d, 0), 0);
    const double plain = PlainDistance(a, b);
    if (plain > 0) {  // a crossing gives 0 whatever the vertices say
      EXPECT_EQ(d, plain) << round;
    }
  }
}

TEST(ParametricBounds, PointCountsPastTheOutlineAreRefusedBeforeAllocating) {
  auto s = MakeEmpty(1000.0);  // 1000 grid units a coordinate unit
  // A circle of radius 1 has an outline of 6283 units: 3000 points fit, 6300 cannot.
  EXPECT_EQ(TqShapeGenerateCircle(3000, s.get(), 100, 100, 1.0), 0);
  EXPECT_EQ(TqShapeGenerateCircle(6300, s.get(), 100, 100, 1.0), TQS_ERR_TOO_MANY_POINTS);
  EXPECT_EQ(TqShapeGenerateEllipse(7000, s.get(), 100, 100, 1.0, 0.5, 0), TQS_ERR_TOO_MANY_POINTS);
  EXPECT_EQ(TqShapeGenerateWedge(100000, s.get(), 100, 100, 0, 90, 10, 5),
            TQS_ERR_TOO_MANY_POINTS);
  EXPECT_EQ(TqShapeGenerateWedge(2000, s.get(), 100, 100, 0, 90, 10, 5), 0);
  // Past the stated bound whatever the size; a huge count allocates nothing.
  EXPECT_EQ(TqShapeGenerateCircle(TQS_PARAMETRIC_MAX_POINTS + 1, s.get(), 1e6, 1e6, 1e5),
            TQS_ERR_TOO_MANY_POINTS);
  EXPECT_EQ(TqShapeGenerateCircle(100000000, s.get(), 100, 100, 1.0), TQS_ERR_TOO_MANY_POINTS);
  // The fewest points are always allowed, as before.
  EXPECT_EQ(TqShapeGenerateCircle(TQS_PARAMETRIC_MIN_POINTS, s.get(), 100, 100, 0.01), 0);
}

}  // namespace

}  // namespace long_work_test
