// The planar arrangement on many segments: cutting leaves no two segments meeting except at
// shared ends, also where the contact search splits the plane into bands, and the windings of
// many nested components (each found from the edges of the others) select the right faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/tq_arrange.h"

namespace tq_arrange_test {

namespace {

using tq_arrange::Arrangement;
using tq_arrange::kOk;
using tq_arrange::Orient;
using tq_arrange::Pt;
using tq_arrange::Segment;
using tq_arrange::WithinBox;

// Whether two segments meet anywhere but at an end they share.
bool MeetBadly(const Segment &s, const Segment &t) {
  auto interior = [](const Pt &a, const Pt &b, const Pt &c) {
    return c != a && c != b && Orient(a, b, c) == 0 && WithinBox(a, b, c);
  };
  if (interior(s.a, s.b, t.a) || interior(s.a, s.b, t.b) || interior(t.a, t.b, s.a) ||
      interior(t.a, t.b, s.b))
    return true;
  const int o1 = Orient(s.a, s.b, t.a), o2 = Orient(s.a, s.b, t.b);
  const int o3 = Orient(t.a, t.b, s.a), o4 = Orient(t.a, t.b, s.b);
  return o1 * o2 < 0 && o3 * o4 < 0;
}

std::vector<Pt> Square(int64_t x0, int64_t y0, int64_t side, bool ccw) {
  std::vector<Pt> r{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
  if (!ccw) std::reverse(r.begin(), r.end());
  return r;
}

void AddRing(const std::vector<Pt> &ring, std::vector<Segment> &segs) {
  for (size_t k = 0; k + 1 < ring.size(); ++k) segs.push_back({ring[k], ring[k + 1], 0, 1});
}

TEST(ArrangementTest, PlanarizeLeavesNoContactsAmongManyShortAndSomeLongSegments) {
  std::mt19937_64 random(58);
  std::uniform_int_distribution<int64_t> where(0, 20000), step(-150, 150);
  std::vector<Segment> segs;
  for (int k = 0; k < 1500; ++k) {
    const Pt a{where(random), where(random)};
    segs.push_back({a, {a.x + step(random), a.y + step(random)}, 0, 1});
  }
  // Segments across many bands, a horizontal and a vertical one among them.
  segs.push_back({{0, 0}, {20000, 20000}, 0, 1});
  segs.push_back({{20000, 0}, {0, 19999}, 0, 1});
  segs.push_back({{0, 10000}, {20000, 10000}, 0, 1});
  segs.push_back({{7000, 0}, {7000, 20000}, 0, 1});
  const size_t before = segs.size();
  ASSERT_EQ(tq_arrange::Planarize(segs, 1000000, 8), kOk);
  EXPECT_GT(segs.size(), before);
  for (size_t i = 0; i < segs.size(); ++i)
    for (size_t j = i + 1; j < segs.size(); ++j)
      ASSERT_FALSE(MeetBadly(segs[i], segs[j]))
          << "(" << segs[i].a.x << " " << segs[i].a.y << ", " << segs[i].b.x << " " << segs[i].b.y
          << ") and (" << segs[j].a.x << " " << segs[j].a.y << ", " << segs[j].b.x << " "
          << segs[j].b.y << ")";
}

// The re-check after a round of cuts decides alone whether the cutting goes on: a contact it
// misses is left in the output. Soups whose cut pieces span several cells of its grid, lie on
// common lines (collinear overlaps), or cross in bundles of near-parallel segments (crossings
// rounded onto a third segment), capped at two and at eight rounds: a finished cutting leaves
// no two segments meeting but at shared ends.
TEST(ArrangementTest, RecheckAfterCutsMissesNoContact) {
  std::mt19937_64 random(61);
  auto u = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(random);
  };
  int finished = 0;
  for (int c = 0; c < 45; ++c) {
    std::vector<Segment> segs;
    // Small sides put many ends on the edges of the re-check's cells.
    const int64_t sides[] = {12, 40, 200, 3000, 1000000};
    const int64_t side = sides[c % 5];
    const int kind = (c / 5) % 3;
    const int n = kind == 2 ? 20 + static_cast<int>(u(0, 30)) : 40 + static_cast<int>(u(0, 100));
    for (int k = 0; k < n; ++k) {
      if (kind == 0) {  // long segments among short ones
        const Pt a{u(0, side), u(0, side)};
        const int64_t reach = k % 4 == 0 ? side : std::max<int64_t>(2, side / 20);
        segs.push_back({a, {a.x + u(-reach, reach), a.y + u(-reach, reach)}, 0, 1});
      } else if (kind == 1) {  // pieces of a few lines, overlapping each other
        const int line = static_cast<int>(u(0, 3));
        const Pt dir = line == 0 ? Pt{1, 0} : line == 1 ? Pt{0, 1} : line == 2 ? Pt{3, 2} : Pt{-5, 7};
        const Pt at{side / 2, side / 3};
        const int64_t lim = std::max<int64_t>(1, side / 8);
        int64_t t0 = u(-lim, lim), t1 = u(-lim, lim);
        if (t0 == t1) ++t1;
        segs.push_back({{at.x + t0 * dir.x, at.y + t0 * dir.y},
                        {at.x + t1 * dir.x, at.y + t1 * dir.y}, 0, k % 2 ? 1 : -1});
        if (k % 3 == 0) {  // and some crossing them
          const Pt a{u(0, side), u(0, side)};
          segs.push_back({a, {side - a.x, side - a.y}, 0, 1});
        }
      } else {  // bundles of near-parallel segments crossing each other
        const int64_t y = u(0, side), off = u(-2, 2);
        if (k % 2 == 0)
          segs.push_back({{0, y}, {side, y + off + u(-side / 7, side / 7)}, 0, 1});
        else
          segs.push_back({{y, 0}, {y + off + u(-side / 7, side / 7), side}, 0, 1});
      }
    }
    for (const int rounds : {2, 8}) {
      SCOPED_TRACE(testing::Message() << "case " << c << " rounds " << rounds);
      std::vector<Segment> cut = segs;
      const int status = tq_arrange::Planarize(cut, 1000000, rounds);
      if (status == tq_arrange::kNoConvergence) continue;
      ASSERT_EQ(status, kOk);
      ++finished;
      for (size_t i = 0; i < cut.size(); ++i)
        for (size_t j = i + 1; j < cut.size(); ++j)
          ASSERT_FALSE(MeetBadly(cut[i], cut[j]))
              << "(" << cut[i].a.x << " " << cut[i].a.y << ", " << cut[i].b.x << " "
              << cut[i].b.y << ") and (" << cut[j].a.x << " " << cut[j].a.y << ", " << cut[j].b.x
              << " " << cut[j].b.y << ")";
    }
  }
  EXPECT_GT(finished, 45);
}

TEST(ArrangementTest, WindingsOfManyNestedComponents) {
  // A shell with a grid of holes, an island in every hole and a hole in every island; each ring
  // is a component of its own.
  std::vector<Segment> segs;
  AddRing(Square(0, 0, 2000, true), segs);
  double expected = 2000.0 * 2000.0;
  int rings = 1;
  for (int64_t i = 0; i < 12; ++i)
    for (int64_t j = 0; j < 12; ++j) {
      const int64_t x = 50 + 160 * i, y = 50 + 160 * j;
      AddRing(Square(x, y, 100, false), segs);
      AddRing(Square(x + 20, y + 20, 60, true), segs);
      AddRing(Square(x + 40, y + 40, 20, false), segs);
      expected += -100.0 * 100.0 + 60.0 * 60.0 - 20.0 * 20.0;
      rings += 3;
    }
  ASSERT_EQ(tq_arrange::Planarize(segs, 1000000, 8), kOk);
  Arrangement arr;
  ASSERT_EQ(arr.Build(segs, 1), kOk);
  std::vector<std::vector<Pt>> out;
  ASSERT_EQ(arr.Rings([](const int32_t *w) { return w[0] > 0; }, out), kOk);
  double area = 0.0;
  for (const auto &r : out) area += tq_arrange::RingArea(r);
  EXPECT_EQ(static_cast<int>(out.size()), rings);
  EXPECT_EQ(area, expected);
  // Twice covered: nothing.
  out.clear();
  ASSERT_EQ(arr.Rings([](const int32_t *w) { return w[0] > 1; }, out), kOk);
  EXPECT_TRUE(out.empty());
}

// Points are ordered by packed integer keys when their box allows and as pairs otherwise: the
// arrangement is the same under any scaling and translation that keeps the order of points,
// whether the box is narrow, wide in one direction only, or too wide for a packed key.
TEST(ArrangementTest, SameRingsWhateverTheExtentOfThePoints) {
  struct Move {
    int64_t sx, sy, ox, oy;
  };
  auto rings_of = [](const Move &m) {
    auto at = [&](int64_t x, int64_t y) { return Pt{m.ox + m.sx * x, m.oy + m.sy * y}; };
    std::vector<Segment> segs;
    auto add = [&](int64_t x0, int64_t y0, int64_t side, bool ccw) {
      std::vector<Pt> r;
      for (const Pt &p : Square(x0, y0, side, ccw)) r.push_back(at(p.x, p.y));
      AddRing(r, segs);
    };
    add(0, 0, 100, true);
    add(50, 50, 100, true);  // overlaps the first
    add(60, 60, 20, false);  // a hole through both
    add(300, 10, 40, true);  // apart
    add(40, 40, 10, true);   // inside the first, touching nothing
    std::vector<std::vector<Pt>> out;
    EXPECT_EQ(tq_arrange::Planarize(segs, 1000000, 8), kOk);
    Arrangement arr;
    EXPECT_EQ(arr.Build(segs, 1), kOk);
    // Covered exactly once: rings around the overlap, the hole in it and the small square.
    EXPECT_EQ(arr.Rings([](const int32_t *w) { return w[0] == 1; }, out), kOk);
    // Back to the unmoved coordinates.
    for (auto &r : out)
      for (Pt &p : r) p = Pt{(p.x - m.ox) / m.sx, (p.y - m.oy) / m.sy};
    return out;
  };
  const auto base = rings_of({1, 1, 0, 0});
  ASSERT_EQ(base.size(), 5u);
  const int64_t big = int64_t{1} << 52;
  const Move moves[] = {
      {1 << 20, 1, -(int64_t{1} << 40), 7},                 // wide in x only: a packed key
      {1, int64_t{1} << 40, 3, -(int64_t{1} << 60)},        // wide in y only
      {int64_t{1} << 28, int64_t{1} << 28, -big, big},      // both wide: pairs
      {int64_t{1} << 50, int64_t{1} << 50, -(int64_t{1} << 62), -(int64_t{1} << 62)},
  };
  for (const Move &m : moves) {
    SCOPED_TRACE(testing::Message() << m.sx << " " << m.sy);
    EXPECT_EQ(rings_of(m), base);
  }
}

}  // namespace

}  // namespace tq_arrange_test
