/* Guard of verification over a sequence of shapes of very different sizes, verified one after
 * another: rings and lines of tens of thousands of segments (both pair searches), areas of
 * thousands of holes, rings that touch and are re-traced, refused shapes that stop half way,
 * and small shapes between them. Whatever one verification leaves behind must not change the
 * next one's result: the checksum of every status, point, flag and measure must stay what was
 * recorded, and threads verifying the same sequence at the same time must agree with it. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace verify_sequence_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using Points = std::vector<TqSimpleIntPoint>;

struct Case {
  int16_t entity;
  Points pts;
  std::vector<int64_t> z;
};

int64_t Int(Rng &rng, int64_t lo, int64_t hi) {
  return lo + static_cast<int64_t>(rng.Next() * static_cast<double>(hi - lo + 1));
}

// A star-shaped ring around (cx, cy) of n points, counterclockwise, closed; r is the largest
// radius, and the points lie no further in than about r / n of it (r / 2 for small n).
Points Star(Rng &rng, int64_t cx, int64_t cy, int64_t r, int n) {
  Points ring;
  const double spread = std::min(0.5, 2.0 / n);
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * M_PI * (k + 0.2 + 0.6 * rng.Next()) / n;
    const double d = static_cast<double>(r) * (1.0 - spread * rng.Next());
    ring.push_back({cx + std::llround(d * std::cos(a)), cy + std::llround(d * std::sin(a))});
  }
  ring.push_back(ring.front());
  return ring;
}

Points Box(int64_t x, int64_t y, int64_t w, int64_t h, bool cw) {
  Points ring = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
  if (cw) ring = {ring.rbegin(), ring.rend()};
  return ring;
}

void Append(Points &to, const Points &from) {
  to.insert(to.end(), from.begin(), from.end());
}

// A square with a grid of side x side square holes; touching: every other hole shares a corner
// with the next one, which the re-tracing joins.
Points Holes(int side, bool touching) {
  const int64_t cell = 10, base = 1000;
  Points pts = Box(base, base, cell * (side + 1), cell * (side + 1), false);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const int64_t w = touching && (i + j) % 2 == 0 ? cell : cell / 2;
      Append(pts, Box(base + cell / 2 + i * cell, base + cell / 2 + j * cell, w, w, true));
    }
  return pts;
}

// A line of n points zigzagging to the right; crossing: its end runs back across its start.
Points Zigzag(Rng &rng, int n, bool crossing) {
  Points pts;
  for (int k = 0; k < n; ++k) pts.push_back({1000 + 4 * k, 1000 + (k % 2) * Int(rng, 1, 50)});
  if (crossing) pts.push_back({1001, 1000 - 5});
  return pts;
}

std::vector<Case> Sequence() {
  Rng rng{58002};
  std::vector<Case> cs;
  auto small = [&] {
    const int n = static_cast<int>(Int(rng, 3, 30));
    cs.push_back({TQ_ENTITY_AREA, Star(rng, 500, 500, 400, n), {}});
    Points two = Star(rng, 300, 300, 200, n);
    two.push_back(kSep);
    Append(two, Star(rng, 900, 900, 200, 5));
    cs.push_back({TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, two, {}});
  };
  for (int round = 0; round < 2; ++round) {
    small();
    // One ring of more segments than the segment search takes: the chain search.
    cs.push_back({TQ_ENTITY_AREA, Star(rng, 1 << 24, 1 << 24, 1 << 22, 70000 + round), {}});
    small();
    // A ring with holes, both searches, and a ring of about the size the segment search takes.
    cs.push_back({TQ_ENTITY_AREA, Holes(50 + 30 * round, false), {}});
    cs.push_back({TQ_ENTITY_AREA, Star(rng, 1 << 20, 1 << 20, 1 << 18, 60000), {}});
    small();
    // Holes touching at corners: re-traced.
    cs.push_back({TQ_ENTITY_AREA, Holes(30 + 20 * round, true), {}});
    small();
    // Refused half way: a long line crossing itself at its end, a hole outside its ring.
    cs.push_back({TQ_ENTITY_LINE, Zigzag(rng, 50000, true), {}});
    small();
    Points outside = Star(rng, 5000, 5000, 1000, 4000);
    Append(outside, Box(9000, 9000, 10, 10, true));
    cs.push_back({TQ_ENTITY_AREA, outside, {}});
    small();
    // Lines, one with z, and a very large line (hundreds of thousands of segments).
    Points zig = Zigzag(rng, 20000, false);
    std::vector<int64_t> z;
    for (size_t k = 0; k < zig.size(); ++k) z.push_back(Int(rng, 0, 3));
    cs.push_back({TQ_ENTITY_LINE, zig, z});
    cs.push_back({TQ_ENTITY_LINE, Zigzag(rng, 160000, false), {}});
    small();
    // Many parts side by side.
    Points parts;
    for (int k = 0; k < 3000; ++k) {
      if (k > 0) parts.push_back(kSep);
      Append(parts, Star(rng, 1000 + 3000 * (k % 60), 1000 + 3000 * (k / 60), 1000, 12));
    }
    cs.push_back({TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, parts, {}});
    small();
  }
  return cs;
}

std::vector<ShapePtr> Make(const std::vector<Case> &cs) {
  std::vector<ShapePtr> shapes;
  for (const Case &c : cs) shapes.push_back(MakeShape(c.entity, c.pts, 1.0, c.z));
  return shapes;
}

// Verifies the shapes in order and returns the checksum of everything verification left.
uint64_t VerifyAll(const std::vector<ShapePtr> &shapes, int *accepted) {
  test_digest::Fnv d;
  *accepted = 0;
  for (const ShapePtr &s : shapes) {
    const int status = TqsShapeVerify(s.get());
    *accepted += status == 0 ? 1 : 0;
    d.Mix(static_cast<uint64_t>(status));
    d.Mix(static_cast<uint64_t>(static_cast<uint16_t>(s->entity)));
    d.Mix(s->flags);
    d.Mix(tqs_test::ShapeChecksum(s.get()));
    if (s->z != nullptr)
      for (int32_t k = 0; k < s->num_points; ++k) d.Mix(static_cast<uint64_t>(s->z[k]));
    if (status != 0) continue;
    d.MixBits(s->area);
    d.MixBits(s->length);
    d.Mix(static_cast<uint64_t>(s->envelope.minx));
    d.Mix(static_cast<uint64_t>(s->envelope.miny));
    d.Mix(static_cast<uint64_t>(s->envelope.maxx));
    d.Mix(static_cast<uint64_t>(s->envelope.maxy));
  }
  return d.h;
}

constexpr uint64_t kRecorded = 0xdcf6e42abeae3b2dull;

TEST(VerifySequence, LargeAndSmallShapesInTurnKeepTheirRecordedResults) {
  const std::vector<Case> cs = Sequence();
  int accepted = 0;
  const uint64_t h = VerifyAll(Make(cs), &accepted);
  EXPECT_EQ(accepted, 46);
  EXPECT_EQ(h, kRecorded) << std::hex << h << std::dec << " accepted " << accepted << " of "
                          << cs.size();
  // Verified again once accepted, the same sequence gives the same statuses.
  const std::vector<ShapePtr> again = Make(cs);
  int first = 0, second = 0;
  const uint64_t h1 = VerifyAll(again, &first);
  VerifyAll(again, &second);
  EXPECT_EQ(h1, h);
  EXPECT_EQ(second, first);
}

TEST(VerifySequence, ThreadsVerifyingAtOnceAgree) {
  const std::vector<Case> cs = Sequence();
  int accepted = 0;
  const uint64_t expected = VerifyAll(Make(cs), &accepted);
  constexpr int kThreads = 3;
  std::vector<std::vector<ShapePtr>> shapes;
  for (int t = 0; t < kThreads; ++t) shapes.push_back(Make(cs));
  uint64_t got[kThreads] = {};
  int counts[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] { got[t] = VerifyAll(shapes[t], &counts[t]); });
  for (std::thread &th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(got[t], expected) << "thread " << t;
    EXPECT_EQ(counts[t], accepted) << "thread " << t;
  }
}

}  // namespace

}  // namespace verify_sequence_test
