// Convex hull by envelope seeds and corner wrapping, against hand-made fixtures, against the
// earlier quadratic corner wrap on generated point sets, and exactly convex on large coordinates.
#include "geometry/tq_hull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/tq_segment.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_shape_maker.h"

namespace tq_hull_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;
using P = TqSimpleIntPoint;

// Builds a shape from the points, has TqsNvelop fill in its envelope, and copies the hull ring out
// of the output shape. The status is stored before the failure return, so a caller can tell a
// failed call from its empty ring.
std::vector<P> Hull(const std::vector<P> &in, int *status = nullptr,
                    int16_t entity = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART) {
  auto s = MakeShape(entity, in);
  TqsNvelop(s.get());
  auto out = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(out.get(), 2 * static_cast<int>(in.size()) + 2, 0, 0);
  const int st = TqsCvexHull(s.get(), out.get());
  if (status != nullptr) *status = st;
  if (st != 0) return {};
  EXPECT_EQ(out->entity, TQ_ENTITY_AREA);
  return std::vector<P>(out->points, out->points + out->num_points);
}

TEST(ConvexHull, Fixtures) {
  struct Case {
    const char *name;
    std::vector<P> in, out;
  };
  // The expected rings run down the left edge, right along the bottom, up the right edge and back
  // along the top, then repeat their first point. The triangle has only (0, 0) on its left edge,
  // so it starts there instead of at an upper-left corner.
  const std::vector<Case> cases = {
      {"rectangle with an inner point starts at the upper-left corner",
       {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {4, 2}},
       {{0, 5}, {0, 0}, {10, 0}, {10, 5}, {0, 5}}},
      {"triangle", {{0, 0}, {10, 0}, {3, 7}}, {{0, 0}, {10, 0}, {3, 7}, {0, 0}}},
      {"collinear points on envelope edges stay, repeated points once",
       {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 10}, {0, 5}, {0, 5}},
       {{0, 10}, {0, 5}, {0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}},
      {"diamond: every corner region wrapped",
       {{5, 0}, {10, 5}, {5, 10}, {0, 5}, {8, 2}, {2, 2}, {2, 8}, {8, 8}, {5, 5}},
       {{0, 5}, {2, 2}, {5, 0}, {8, 2}, {10, 5}, {8, 8}, {5, 10}, {2, 8}, {0, 5}}},
      {"points inside a corner region are passed over",
       {{0, 10}, {10, 0}, {0, 0}, {2, 2}, {3, 3}, {9, 9}, {4, 1}},
       {{0, 10}, {0, 0}, {10, 0}, {9, 9}, {0, 10}}},
      {"collinear candidates on a wrapped edge are written",
       {{0, 0}, {10, 0}, {0, 10}, {6, 6}, {8, 3}, {1, 1}},
       {{0, 10}, {0, 0}, {10, 0}, {8, 3}, {6, 6}, {0, 10}}},
      {"points on the chord between two seeds are not candidates",
       {{0, 0}, {10, 0}, {0, 10}, {5, 5}, {7, 3}},
       {{0, 10}, {0, 0}, {10, 0}, {0, 10}}},
  };
  for (const Case &c : cases) {
    int status = 0;
    const auto hull = Hull(c.in, &status);
    ASSERT_EQ(status, 0) << c.name;
    EXPECT_EQ(hull, c.out) << c.name;
    // Every hull is counter-clockwise.
    if (hull.size() >= 4) {
      // The second argument points at the closing copy of the first point, not past the end. The
      // size check above also keeps front() and back() away from an empty ring.
      EXPECT_GT(TqsShellArea(&hull.front(), &hull.back()), 0) << c.name;
    }
  }
}

TEST(ConvexHull, TooFewPointsSeparatorsAndZM) {
  int status = 0;
  // The separator sits among the points as (-1, 0). Taken for a vertex it would lie left of the
  // whole line and appear in the ring.
  EXPECT_EQ(Hull({{0, 0}, {4, 0}, kSep, {2, 4}}, &status, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART),
            (std::vector<P>{{0, 0}, {4, 0}, {2, 4}, {0, 0}}));
  Hull({{0, 0}, {1, 1}}, &status);
  EXPECT_EQ(status, TQ_ERR_FAILURE);

  // z and m follow their points; an output z array without input z gets 0, m gets -1.
  auto s = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{0, 0}, {4, 0}, {0, 4}}, 1.0,
                     {7, 8, 9}, {});
  TqsNvelop(s.get());
  auto out = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(out.get(), 8, 1, 1);
  ASSERT_EQ(TqsCvexHull(s.get(), out.get()), 0);
  ASSERT_EQ(out->num_points, 4);
  // The ring starts at (0, 4), the top of the left edge, so z reads 9, then 7 and 8 for (0, 0) and
  // (4, 0), and 9 again for the closing point.
  EXPECT_EQ(std::vector<int64_t>(out->z, out->z + 4), (std::vector<int64_t>{9, 7, 8, 9}));
  EXPECT_EQ(out->m[0], -1);
}

// The corner wrap as it was first written (quadratic): each candidate of a corner, in the order
// of the edge before it, is written unless a later candidate lies right of the line from the
// last point written to it, in which case the wrap moves on to that candidate. Answers the
// indices of the ring's points in the input, or an empty ring for too few points.
std::vector<int32_t> PreviousHull(const std::vector<P> &in, const TqIntEnvelope &e) {
  using Cmp = int (*)(const void *, const void *);
  // The order is the ring's own, counter-clockwise from the left edge. The comparer table is
  // indexed by these values and the wrap steps back one side with (ss + 3) % 4, so enum and table
  // must change together.
  enum Side { kLeft, kBottom, kRight, kTop };
  if (in.size() < 3) return {};
  static const Cmp comps[4] = {S_leftcomp, S_bottomcomp, S_rightcomp, S_topcomp};
  const int32_t n = static_cast<int32_t>(in.size());
  const P *pts = in.data();
  auto separator = [](const P &p) { return p.x == -1 && p.y == 0; };
  // A corner of the envelope belongs to the first side that matches: lower-left and upper-left to
  // the left, lower-right to the bottom, upper-right to the right. The filters given to add_edge
  // below divide the points the same way, so no seed is collected twice.
  auto side = [&e](const P *p) {
    if (p->x == e.minx) return kLeft;
    if (p->y == e.miny) return kBottom;
    if (p->x == e.maxx) return kRight;
    return kTop;
  };
  auto sorted = [](std::vector<const P *>::iterator from, std::vector<const P *>::iterator to,
                   Cmp order) {
    // The comparers follow the qsort convention for an array of point pointers, so each gets the
    // address of a pointer, not the pointer itself.
    std::sort(from, to, [order](const P *a, const P *b) { return order(&a, &b) < 0; });
  };
  std::vector<const P *> work, seeds;
  auto add_edge = [&](auto keep, Cmp order) {
    const size_t from = seeds.size();
    for (int32_t i = 0; i < n; ++i)
      if (!separator(pts[i]) && keep(pts[i])) seeds.push_back(pts + i);
    // Sorts only what this call appended; the edges before it keep their order.
    sorted(seeds.begin() + static_cast<std::ptrdiff_t>(from), seeds.end(), order);
  };
  add_edge([&](const P &p) { return p.x == e.minx; }, S_leftcomp);
  add_edge([&](const P &p) { return p.y == e.miny && p.x != e.minx; }, S_bottomcomp);
  add_edge([&](const P &p) { return p.x == e.maxx && p.y != e.miny && p.x != e.minx; },
           S_rightcomp);
  add_edge([&](const P &p) {
    return p.y == e.maxy && p.x != e.minx && p.x != e.maxx && p.y != e.miny;
  },
           S_topcomp);
  // Repeated points still count here. Three copies of one point pass, are reduced to one seed by
  // the unique step, and give a ring of that point twice.
  if (seeds.size() < 2) return {};
  seeds.erase(std::unique(seeds.begin(), seeds.end(),
                          [](const P *a, const P *b) { return TqsPComp(a, b) == 0; }),
              seeds.end());
  // Repeating the first seed lets the loop below wrap the last corner, back to the left edge, like
  // the others.
  seeds.push_back(seeds.front());
  std::vector<const P *> ring{seeds[0]};
  for (size_t i = 1; i < seeds.size(); ++i) {
    const P *s = seeds[i];
    const P *l = ring.back();
    const Side ss = side(s);
    // Seeds sharing x or y need no wrap. From (0, 0) on the left to (5, 0) on the bottom, the side
    // runs along the envelope and nothing lies beyond it.
    if (ss != side(l) && l->x != s->x && l->y != s->y) {
      work.clear();
      // Candidates lie strictly right of the line from l to s, which is outside a
      // counter-clockwise ring. A side test of zero, as for (5, 5) between (10, 0) and (0, 10),
      // leaves a point out.
      for (int32_t k = 0; k < n; ++k)
        if (!separator(pts[k]) && TqsSideTest(pts + k, l, s) < 0) work.push_back(pts + k);
      if (!work.empty()) {
        // The comparer is that of the side before s in the enum, which need not be the side of l.
        // From (10, 0), a bottom seed, to (0, 10), a left seed, the candidates are sorted in the
        // top edge's order.
        sorted(work.begin(), work.end(), comps[(ss + 3) % 4]);
        // The target seed goes last as a sentinel: the loop stops before writing it, but the
        // candidates are still tested against it.
        work.push_back(s);
        const size_t end = work.size() - 1;
        size_t idx = 0;
        while (idx < end) {
          const P *c = work[idx];
          const P *last = ring.back();
          // A repeat of the last point written gives no direction to test against, so it is passed
          // over.
          if (TqsPComp(c, last) == 0) {
            ++idx;
            continue;
          }
          // Zero can stand for "none found", because j starts at idx + 1 and is never 0.
          size_t beyond = 0;
          // Example: from (10, 0), candidate (8, 4) gives way to a later (7, 8), since the cross
          // product -2 * 8 - 4 * -3 = -4 puts that point on the right. A collinear later point
          // gives 0 and lets the candidate be written.
          for (size_t j = idx + 1; j <= end && beyond == 0; ++j)
            if (TqsSideTest(work[j], last, c) < 0) beyond = j;
          if (beyond != 0) {
            idx = beyond;
          } else {
            ring.push_back(c);
            ++idx;
          }
        }
      }
    }
    // A seed equal to the last point written is dropped, except at the final step, where the
    // closing point is written even for a ring of one place.
    if (TqsPComp(s, ring.back()) != 0 || i + 1 == seeds.size()) ring.push_back(s);
  }
  if (TqsPComp(ring.front(), ring.back()) != 0) ring.push_back(ring.front());
  std::vector<int32_t> out;
  // The ring holds pointers into the input array, so the difference from its start is the index,
  // and repeated points stay distinguishable.
  for (const P *p : ring) out.push_back(static_cast<int32_t>(p - pts));
  return out;
}

// The hull as indices into the input (carried through z), or empty when it fails; the input's
// envelope into e.
std::vector<int32_t> HullIndices(const std::vector<P> &in, TqIntEnvelope *e = nullptr) {
  std::vector<int64_t> z(in.size());
  // Each point's z is its own index. Since z follows its point into the hull, the output tells
  // which of several equal points was taken.
  for (size_t i = 0; i < z.size(); ++i) z[i] = static_cast<int64_t>(i);
  const bool parts = std::any_of(in.begin(), in.end(), [](const P &p) { return p == kSep; });
  auto s = MakeShape(static_cast<int16_t>((parts ? TQ_ENTITY_LINE : TQ_ENTITY_POINT) |
                                          TQ_ENTITY_MULTIPART),
                     in, 1.0, z);
  TqsNvelop(s.get());
  if (e != nullptr) *e = s->envelope;
  auto out = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(out.get(), 2 * static_cast<int>(in.size()) + 2, 1, 0);
  if (TqsCvexHull(s.get(), out.get()) != 0) return {};
  std::vector<int32_t> ring;
  for (int32_t i = 0; i < out->num_points; ++i) {
    EXPECT_EQ(out->points[i], in[static_cast<size_t>(out->z[i])]);
    ring.push_back(static_cast<int32_t>(out->z[i]));
  }
  return ring;
}

// Shared by the tests below: each draw moves it on, so the point sets of a test depend on the
// draws made before it, including those of an earlier test in the same run.
uint64_t g_seed = 7;
int64_t Rand(int64_t n) {
  g_seed = g_seed * 6364136223846793005ULL + 1442695040888963407ULL;
  // Gives 0 to n - 1 for positive n. The shift drops the 33 low bits, which repeat soonest in a
  // generator modulo a power of two, and leaves 31 bits to draw from.
  return static_cast<int64_t>((g_seed >> 33) % static_cast<uint64_t>(n));
}

// Point sets of every kind a hull meets: scattered on small grids (many collinear and repeated
// points, flat and single-point envelopes), on a circle with inner teeth, on the edges of a box,
// on lines, with separators between parts. The same ring, point for point (and, among repeated
// points, the same one), as the earlier wrap.
TEST(ConvexHull, SameRingAsThePreviousWrap) {
  struct Kind {
    const char *name;
    std::vector<P> (*make)(int n);
  };
  const Kind kinds[] = {
      {"scatter on a 5x5 grid",
       [](int n) {
         std::vector<P> v;
         // Braces evaluate from left to right, so x is drawn before y and the sets do not depend
         // on the compiler.
         for (int i = 0; i < n; ++i) v.push_back({Rand(5), Rand(5)});
         return v;
       }},
      {"scatter on a 40x25 grid",
       [](int n) {
         std::vector<P> v;
         for (int i = 0; i < n; ++i) v.push_back({100 + Rand(40), 7 + Rand(25)});
         return v;
       }},
      {"scatter in a disc of radius 1000",
       [](int n) {
         std::vector<P> v;
         while (static_cast<int>(v.size()) < n) {
           const int64_t x = Rand(2001) - 1000, y = Rand(2001) - 1000;
           // The offset moves the disc to 4000 .. 6000, so no point can be mistaken for a
           // separator.
           if (x * x + y * y <= 1000000) v.push_back({x + 5000, y + 5000});
         }
         return v;
       }},
      {"circle with inner teeth, rounded to the grid",
       [](int n) {
         std::vector<P> v;
         const int64_t r = 50 + Rand(100000);
         for (int k = 0; k < n; ++k) {
           const double a = 2 * M_PI * k / n, rr = static_cast<double>(r) - (k % 3 == 1) * 2.0;
           v.push_back({std::llround(1e6 + rr * std::cos(a)), std::llround(1e6 + rr * std::sin(a))});
         }
         return v;
       }},
      {"on the edges of a box, with points inside",
       [](int n) {
         std::vector<P> v;
         for (int i = 0; i < n; ++i) {
           const int64_t t = Rand(9);
           switch (Rand(5)) {
             case 0: v.push_back({0, t}); break;
             case 1: v.push_back({8, t}); break;
             case 2: v.push_back({t, 0}); break;
             case 3: v.push_back({t, 8}); break;
             default: v.push_back({1 + Rand(7), 1 + Rand(7)}); break;
           }
         }
         return v;
       }},
      {"on a line (slanted, level or upright)",
       [](int n) {
         static const P dirs[] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {2, 1}, {1, -3}};
         const P d = dirs[Rand(6)];
         std::vector<P> v;
         for (int i = 0; i < n; ++i) {
           const int64_t t = Rand(20);
           v.push_back({30 + t * d.x, 90 + t * d.y});
         }
         return v;
       }},
      {"line parts with separators",
       [](int n) {
         std::vector<P> v;
         int in_part = 0;
         for (int i = 0; i < n; ++i) {
           // A separator needs two points before it in its part and two still to come, so each
           // part has at least two points.
           if (in_part >= 2 && i + 2 <= n && Rand(5) == 0) {
             v.push_back(kSep);
             in_part = 0;
           }
           v.push_back({Rand(12), Rand(12)});
           ++in_part;
         }
         return v;
       }},
  };
  int compared = 0;
  for (const Kind &kind : kinds) {
    for (int round = 0; round < 400; ++round) {
      // The first 300 rounds take 3 to 14 points, the last 100 take 3 to 302.
      const int n = 3 + static_cast<int>(Rand(round < 300 ? 12 : 300));
      const std::vector<P> in = kind.make(n);
      SCOPED_TRACE(std::string(kind.name) + ", round " + std::to_string(round));
      TqIntEnvelope e{};
      // HullIndices has to run first, as it fills the envelope that PreviousHull reads.
      const std::vector<int32_t> now = HullIndices(in, &e), before = PreviousHull(in, e);
      for (const P &p : in)
        ASSERT_TRUE(p == kSep || (e.minx <= p.x && p.x <= e.maxx && e.miny <= p.y && p.y <= e.maxy));
      ASSERT_EQ(now, before);
      compared += before.empty() ? 0 : 1;
    }
  }
  // Of 2800 comparisons more than 2000 must have a ring, so that two empty answers agreeing cannot
  // carry the test.
  EXPECT_GT(compared, 2000);
}

// Near-collinear points spread over 2^59 units make turns that a double cannot tell apart (its
// products are off by more than the turn); the hull stays convex and holds every point, each turn
// decided on the integers.
TEST(ConvexHull, ExactOnLargeCoordinates) {
  for (int round = 0; round < 200; ++round) {
    std::vector<P> in;
    const int64_t x0 = (int64_t{1} << 40) + Rand(1000000), y0 = (int64_t{1} << 39) + Rand(1000000);
    const int64_t dx = 1 + Rand(int64_t{1} << 29), dy = 1 + Rand(int64_t{1} << 29);
    for (int k = 0; k < 60; ++k) {
      const int64_t t = Rand(int64_t{1} << 30), wobble = Rand(3) - 1;
      in.push_back({x0 + t * dx + wobble, y0 + t * dy});
    }
    // Straight above the start of the slanted line and far off it, this point gives the otherwise
    // almost flat set an area.
    in.push_back({x0, y0 + (int64_t{1} << 58)});
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<int32_t> ring = HullIndices(in);
    ASSERT_GE(ring.size(), 4u);
    auto turn = [&](const P &a, const P &b, const P &p) {
      // Differences reach about 2^59 and their products about 2^118, so the operands are widened
      // before multiplying; 64 bits would overflow.
      const __int128 c = __int128(b.x - a.x) * (p.y - a.y) - __int128(p.x - a.x) * (b.y - a.y);
      return c > 0 ? 1 : (c < 0 ? -1 : 0);
    };
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      const P &a = in[static_cast<size_t>(ring[i])], &b = in[static_cast<size_t>(ring[i + 1])];
      // No point right of any edge, the closing one included, shows both that the ring is convex
      // and that it holds the whole input.
      for (const P &p : in) ASSERT_GE(turn(a, b, p), 0) << "a point right of hull edge " << i;
    }
  }
}

}  // namespace

}  // namespace tq_hull_test
