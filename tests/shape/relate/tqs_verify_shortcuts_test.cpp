// Verification's short roads: a convex plain ring, a plain line stepping one way, and
// neighbouring segments that meet only at their shared vertex skip work of the pair search.
// Each must leave what the full search leaves: plain rings are verified both as plain rings
// and through the general road (which orients by the ring splitter and always searches), and
// must agree in status and in every field and point; rings that turn left everywhere but go
// round twice, thin triangles, collinear vertices, spikes and spans past the exact limit are
// among them. Lines are held to a brute-force test of their segments on exact arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tests/splitmix_rng.h"
#include "tqs_shape_maker.h"

namespace tqs_verify_shortcuts_test {

namespace {

using tqs_test::MakeShape;
using Points = std::vector<TqSimpleIntPoint>;

void ExpectSame(const TqShape *a, const TqShape *b, int k) {
  ASSERT_EQ(a->num_points, b->num_points) << "case " << k;
  EXPECT_EQ(a->entity, b->entity) << "case " << k;
  EXPECT_EQ(a->flags, b->flags) << "case " << k;
  EXPECT_EQ(std::memcmp(&a->area, &b->area, sizeof a->area), 0) << "case " << k;
  EXPECT_EQ(std::memcmp(&a->length, &b->length, sizeof a->length), 0) << "case " << k;
  EXPECT_EQ(std::memcmp(&a->envelope, &b->envelope, sizeof a->envelope), 0) << "case " << k;
  for (int32_t i = 0; i < a->num_points; ++i) {
    EXPECT_EQ(a->points[i].x, b->points[i].x) << "case " << k << " point " << i;
    EXPECT_EQ(a->points[i].y, b->points[i].y) << "case " << k << " point " << i;
    if (a->z != nullptr && b->z != nullptr) {
      EXPECT_EQ(a->z[i], b->z[i]) << "case " << k;
    }
  }
}

// A ring of n vertices round (cx, cy) at radius r, each vertex visited `step` places on (a step
// of 2 on an odd count goes round twice), rotated by phase, closed; clockwise when cw.
Points Polygon(double cx, double cy, double r, int n, int step, double phase, bool cw) {
  Points ring;
  for (int k = 0; k < n; ++k) {
    const double a = phase + 2 * M_PI * ((k * step) % n) / n * (cw ? -1 : 1);
    ring.push_back({std::llround(cx + r * std::cos(a)), std::llround(cy + r * std::sin(a))});
  }
  ring.push_back(ring.front());
  return ring;
}

// Whether the ring repeats a point other than its closing point (such rings are not plain).
bool Plain(const Points &ring) {
  for (size_t i = 0; i + 1 < ring.size(); ++i)
    for (size_t j = i + 1; j + 1 < ring.size(); ++j)
      if (ring[i] == ring[j]) return false;
  return ring.size() >= 4;
}

Points Generate(test_rng::SplitMix &rng, int k) {
  const double cx = 1e12 * rng.Next(), cy = 1e12 * rng.Next();
  const double spans[] = {20, 1e3, 1e6, 3.3e7, 3.4e7, 1e9};
  const double r = spans[k % 6] * (0.5 + rng.Next());
  const bool cw = rng.Next() < 0.5;
  const double phase = 2 * M_PI * rng.Next();
  const int n = 3 + static_cast<int>(rng.Next() * 40);
  switch (k % 5) {
    case 0:
    case 1:
      return Polygon(cx, cy, r, n, 1, phase, cw);
    case 2:  // left turns everywhere, round two or three times
      return Polygon(cx, cy, r, 5 + 2 * (n / 2), 2 + k % 2, phase, cw);
    case 3: {  // a thin triangle, or a square with a collinear vertex or a spike
      const auto x0 = std::llround(cx), y0 = std::llround(cy), s = std::llround(r);
      const int t = static_cast<int>(rng.Next() * 4);
      Points ring;
      if (t == 0) ring = {{x0, y0}, {x0 + s, y0 + 1}, {x0 + s / 2, y0 + 1}, {x0, y0}};
      if (t == 1)
        ring = {{x0, y0},     {x0 + s, y0}, {x0 + s, y0 + s}, {x0 + s / 2, y0 + s},
                {x0, y0 + s}, {x0, y0}};
      if (t == 2)
        ring = {{x0, y0}, {x0 + s, y0}, {x0 + 2 * s, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0}};
      if (t == 3) ring = {{x0, y0}, {x0 + s, y0}, {x0, y0 + s}, {x0 + s, y0 + s}, {x0, y0}};
      if (cw) ring = Points(ring.rbegin(), ring.rend());
      return ring;
    }
    default: {  // a convex ring with one vertex pushed in or out
      Points ring = Polygon(cx, cy, r, n + 3, 1, phase, cw);
      const size_t at = 1 + static_cast<size_t>(rng.Next() * (ring.size() - 2));
      const double f = rng.Next() < 0.5 ? 0.2 : 1.7;
      ring[at].x = std::llround(cx + (static_cast<double>(ring[at].x) - cx) * f);
      ring[at].y = std::llround(cy + (static_cast<double>(ring[at].y) - cy) * f);
      return ring;
    }
  }
}

// The ring verified on the plain-ring road (into *plain) and on the general road: both give the
// same status and, when they accept it, the same shape. The status.
int VerifyOnBothRoads(const Points &ring, int k, tqs_test::ShapePtr *plain) {
  *plain = MakeShape(TQ_ENTITY_AREA, ring);
  tqs_test::ShapePtr general = MakeShape(TQ_ENTITY_AREA, ring);
  EXPECT_EQ(TqsNvelop(plain->get()), 0);
  EXPECT_EQ(TqsNvelop(general.get()), 0);
  const int status = TqsShapeVerifyPlainRing(plain->get());
  EXPECT_EQ(status, TqsShapeVerifyEnveloped(general.get())) << "case " << k;
  if (status == 0) ExpectSame(plain->get(), general.get(), k);
  return status;
}

TEST(VerifyShortcuts, PlainRingsAsTheGeneralRoadVerifiesThem) {
  test_rng::SplitMix rng{0x7e51f1ull};
  int compared = 0, accepted = 0, refused = 0;
  for (int k = 0; k < 3000; ++k) {
    const Points ring = Generate(rng, k);
    if (!Plain(ring)) continue;
    tqs_test::ShapePtr a;
    const int sa = VerifyOnBothRoads(ring, k, &a);
    if (sa == 0) {
      ++accepted;
    } else {
      ++refused;
    }
    ++compared;
  }
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(refused, 300);
  EXPECT_GT(compared, 2000);
}

// A ring round (cx, cy) of size r that dents in here and there but stays star-shaped from its
// middle, as the bands of buffers do (kind k % 4, about n points; see below), open.
Points StarRing(test_rng::SplitMix &rng, int k, double cx, double cy, double r, int n) {
  Points ring;
  switch (k % 4) {
    case 0:
    case 1: {  // a stadium along a direction, its sides jittered by up to two units
      const double dir = 2 * M_PI * rng.Next(), len = r * (1 + 3 * rng.Next());
      const double ux = std::cos(dir), uy = std::sin(dir);
      const int side = 2 + n / 4, cap = 3 + n / 2;
      auto put = [&](double along, double across, bool jitter) {
        const double j = jitter ? std::floor(rng.Next() * 5) - 2 : 0;
        ring.push_back({std::llround(cx + along * ux - across * uy + j),
                        std::llround(cy + along * uy + across * ux + j)});
      };
      for (int i = 0; i < side; ++i) put(-len / 2 + len * i / side, -r, true);
      for (int i = 0; i <= cap; ++i) {
        const double a = -M_PI / 2 + M_PI * i / cap;
        put(len / 2 + r * std::cos(a), r * std::sin(a), false);
      }
      for (int i = side - 1; i > 0; --i) put(-len / 2 + len * i / side, r, true);
      for (int i = 0; i <= cap; ++i) {
        const double a = M_PI / 2 + M_PI * i / cap;
        put(-len / 2 + r * std::cos(a), r * std::sin(a), false);
      }
      ring.pop_back();
      break;
    }
    case 2:  // radii jittered by up to a tenth
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, rr = r * (1 - 0.1 * rng.Next());
        ring.push_back({std::llround(cx + rr * std::cos(a)), std::llround(cy + rr * std::sin(a))});
      }
      break;
    default: {  // a crescent or a thin wedge: the envelope's middle outside
      const double inner = rng.Next() < 0.5 ? 0.8 : 0.2;
      for (int i = 0; i <= n; ++i) {
        const double a = M_PI * i / n;
        ring.push_back({std::llround(cx + r * std::cos(a)), std::llround(cy + r * std::sin(a))});
      }
      for (int i = n - 1; i > 0; --i) {
        const double a = M_PI * i / n;
        ring.push_back(
            {std::llround(cx + r * std::cos(a)), std::llround(cy + inner * r * std::sin(a))});
      }
      break;
    }
  }
  return ring;
}

// Rings that dent in here and there but stay star-shaped from their middle, as the bands of
// buffers do: stadiums whose long sides step a unit or a few off the straight line, rings with
// jittered radii, and crescents and thin wedges whose envelope's middle lies outside them, at
// spans up to and past the exact limit. Both roads must agree on each; most of these rings are
// not convex.
TEST(VerifyShortcuts, StarShapedRingsAsTheGeneralRoadVerifiesThem) {
  test_rng::SplitMix rng{0x57a2ull};
  int accepted = 0, dented = 0;
  for (int k = 0; k < 3000; ++k) {
    const double cx = 1e10 + 1e12 * rng.Next(), cy = 1e10 + 1e12 * rng.Next();
    const double spans[] = {200, 1e5, 1e7, 3.3e7, 3.4e7, 1e9};
    const double r = spans[k % 6] * (0.5 + rng.Next());
    const bool cw = rng.Next() < 0.5;
    const int n = 3 + static_cast<int>(rng.Next() * 40);
    Points ring = StarRing(rng, k, cx, cy, r, n);
    if (cw) ring = Points(ring.rbegin(), ring.rend());
    ring.push_back(ring.front());
    if (!Plain(ring)) continue;
    tqs_test::ShapePtr a;
    if (VerifyOnBothRoads(ring, k, &a) != 0) continue;
    ++accepted;
    // Counter-clockwise now: a right turn anywhere makes the ring not convex.
    const TqSimpleIntPoint *p = a->points;
    const int32_t last = a->num_points - 1;
    bool right = false;
    for (int32_t i = 0; i < last; ++i) {
      const TqSimpleIntPoint &o = p[i == 0 ? last - 1 : i - 1];
      const __int128 t = static_cast<__int128>(p[i].x - o.x) * (p[i + 1].y - p[i].y) -
                         static_cast<__int128>(p[i].y - o.y) * (p[i + 1].x - p[i].x);
      right = right || t < 0;
    }
    dented += right ? 1 : 0;
  }
  EXPECT_GT(accepted, 2500);
  EXPECT_GT(dented, 1000);
}

// Star-shaped and convex rings spanning from 2^32 to 2^41 units, whose products of coordinate
// differences pass 64 bits: the plain-ring road tests them in 128 bits, the general road's pair
// search in doubles, and both must agree on each (with ends of jittered sides a unit or two off
// the straight line, the doubles still tell every pair of segments apart).
TEST(VerifyShortcuts, WideRingsAsTheGeneralRoadVerifiesThem) {
  test_rng::SplitMix rng{0x3dde2ull};
  int accepted = 0;
  for (int k = 0; k < 600; ++k) {
    const double cx = 1e13 + 1e13 * rng.Next(), cy = 1e13 + 1e13 * rng.Next();
    const double spans[] = {5e9, 1e11, 2e12};
    const double r = spans[k % 3] * (0.5 + rng.Next());
    const bool cw = rng.Next() < 0.5;
    const int n = 3 + static_cast<int>(rng.Next() * 40);
    Points ring =
        k % 5 == 4 ? Polygon(cx, cy, r, n, 1, rng.Next(), false) : StarRing(rng, k, cx, cy, r, n);
    if (k % 5 != 4) ring.push_back(ring.front());
    if (cw) ring = Points(ring.rbegin(), ring.rend());
    if (!Plain(ring)) continue;
    tqs_test::ShapePtr a;
    if (VerifyOnBothRoads(ring, k, &a) == 0) ++accepted;
  }
  EXPECT_GT(accepted, 500);
}

// Exact orientation of c about the line a b.
int Side(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b, const TqSimpleIntPoint &c) {
  const __int128 v = static_cast<__int128>(b.x - a.x) * (c.y - a.y) -
                     static_cast<__int128>(b.y - a.y) * (c.x - a.x);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

bool OnSegment(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b, const TqSimpleIntPoint &p) {
  return Side(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

bool Meet(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b, const TqSimpleIntPoint &c,
          const TqSimpleIntPoint &d) {
  const int d1 = Side(c, d, a), d2 = Side(c, d, b), d3 = Side(a, b, c), d4 = Side(a, b, d);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return OnSegment(c, d, a) || OnSegment(c, d, b) || OnSegment(a, b, c) || OnSegment(a, b, d);
}

// A line of distinct consecutive points is simple when no two segments meet but neighbours at
// their shared vertex (and then only there).
bool SimpleLine(const Points &p) {
  const size_t m = p.size() - 1;
  for (size_t i = 0; i < m; ++i)
    for (size_t j = i + 1; j < m; ++j) {
      if (j == i + 1) {
        if (OnSegment(p[i], p[i + 1], p[j + 1]) || OnSegment(p[j], p[j + 1], p[i])) return false;
      } else if (Meet(p[i], p[i + 1], p[j], p[j + 1])) {
        return false;
      }
    }
  return true;
}

TEST(VerifyShortcuts, LinesSteppingOneWayAndOthersAgainstAnExactTest) {
  test_rng::SplitMix rng{0x11e5ull};
  int simple = 0, crossing = 0;
  for (int k = 0; k < 4000; ++k) {
    const int n = 2 + static_cast<int>(rng.Next() * 30);
    const int64_t span = k % 3 == 0 ? 6 : k % 3 == 1 ? 1000 : int64_t{1} << 40;
    const bool monotone = k % 2 == 0;
    Points line;
    int64_t x = 100000000000000, y = 100000000000000;
    for (int i = 0; i < n; ++i) {
      const int64_t dx = 1 + static_cast<int64_t>(rng.Next() * span);
      const int64_t dy = static_cast<int64_t>((rng.Next() - 0.5) * 2 * span);
      x += monotone ? dx : (rng.Next() < 0.7 ? dx : -dx);
      y += dy;
      if (k % 4 == 2)
        line.push_back({y, x});  // stepping in y
      else
        line.push_back({x, y});
    }
    auto s = MakeShape(TQ_ENTITY_SIMPLE_LINE, line);
    ASSERT_EQ(TqsNvelop(s.get()), 0);
    const int status = TqsShapeVerifyEnveloped(s.get());
    // The segment test computes in doubles: lines that turn back are held to the exact test
    // only where it is exact.
    if (monotone || span <= 1000) {
      EXPECT_EQ(status == 0, SimpleLine(line)) << "case " << k << " status " << status;
    }
    if (status == 0) {
      EXPECT_EQ(s->length, TqsPathLength(s->points, s->points + s->num_points - 1));
      ++simple;
    } else {
      ++crossing;
    }
  }
  EXPECT_GT(simple, 2000);
  EXPECT_GT(crossing, 200);
}

// Whether a closed ring (last point repeating the first, no other point repeated) is simple, on
// exact arithmetic: no two of its edges meet but neighbours at their shared vertex.
bool SimpleRing(const Points &p) {
  const size_t m = p.size() - 1;
  for (size_t i = 0; i < m; ++i)
    for (size_t j = i + 1; j < m; ++j) {
      const bool neighbours = j == i + 1 || (i == 0 && j == m - 1);
      if (!neighbours ? Meet(p[i], p[i + 1], p[j], p[j + 1])
                      : OnSegment(p[i], p[i + 1], j == i + 1 ? p[j + 1] : p[j]) ||
                            OnSegment(p[j], p[j + 1], j == i + 1 ? p[i] : p[i + 1]))
        return false;
    }
  return true;
}

// Rings spanning about 2^60 units with a corner cut off by an edge of a few units: the edges
// either side of the cut pass each other a unit or so apart, which the general road's segment
// test (in doubles, off by hundreds of units at this span) takes for a crossing on many of them.
// The rings are simple on exact arithmetic, and the plain-ring road must accept every one: the
// triangles have an edge along their envelope's diagonal, so the star-shaped test refuses them
// (the envelope's middle lies on that edge) and only the convex test takes them; the dented
// rings turn right once, so only the star-shaped test takes them. Both tests' products of
// coordinate differences pass 2^63 here: in 64 bits they overflow and send the rings to the
// pair search, which refuses many.
TEST(VerifyShortcuts, WideRingsWithCutCornersTheDoublesCallCrossing) {
  test_rng::SplitMix rng{0xc0417ull};
  int general_refused[2] = {0, 0}, general_accepted = 0;
  for (int k = 0; k < 400; ++k) {
    const bool dented = k % 2 == 1;
    const double unit = std::ldexp(1.0, 58);
    const int64_t x0 = std::llround(unit * (1 + rng.Next()));
    const int64_t y0 = std::llround(unit * (1 + rng.Next()));
    // Even sides, so that the envelope's middle is exact.
    const int64_t w = 2 * std::llround(unit * (0.5 + rng.Next()));
    const int64_t h = 2 * std::llround(unit * (0.5 + rng.Next()));
    Points tri;
    if (!dented) {
      // Counter-clockwise from the top left corner along the diagonal to the bottom right one,
      // the corner to cut, then up to a point above the diagonal and back. (The edges either
      // side of the cut run in different quarters, so the pair search takes them in different
      // chains and tests them.)
      tri = {{x0, y0 + h},
             {x0 + w, y0},
             {x0 + std::llround((0.3 + 0.6 * rng.Next()) * w),
              y0 + std::llround((0.8 + 0.2 * rng.Next()) * h)}};
    } else {
      // Round the middle of the box, its corners a third of a turn apart.
      const double a = 2 * M_PI * rng.Next();
      for (int i = 0; i < 3; ++i) {
        const double b = a + 2 * M_PI * i / 3 + 0.3 * (rng.Next() - 0.5);
        tri.push_back({x0 + std::llround(w / 2 * (1 + std::cos(b))),
                       y0 + std::llround(h / 2 * (1 + std::sin(b)))});
      }
    }
    // The cut: the corner at tri[1] replaced by points a few units along each of its edges.
    const double s = 1 + std::floor(rng.Next() * 6);
    auto toward = [&](const TqSimpleIntPoint &from, const TqSimpleIntPoint &to) {
      const double dx = static_cast<double>(to.x - from.x), dy = static_cast<double>(to.y - from.y);
      const double len = std::hypot(dx, dy);
      return TqSimpleIntPoint{from.x + std::llround(s * dx / len),
                              from.y + std::llround(s * dy / len)};
    };
    Points ring = {tri[0], toward(tri[1], tri[0]), toward(tri[1], tri[2]), tri[2]};
    if (dented) {
      // The edge back to the first point bent in by a few units at its middle.
      const TqSimpleIntPoint &p = tri[2], &q = tri[0];
      const double dx = static_cast<double>(q.x - p.x), dy = static_cast<double>(q.y - p.y);
      const double len = std::hypot(dx, dy);
      ring.push_back({p.x + (q.x - p.x) / 2 - std::llround(3 * dy / len),
                      p.y + (q.y - p.y) / 2 + std::llround(3 * dx / len)});
    }
    ring.push_back(ring.front());
    // Exact: simple, and convex or dented once, as meant (rounding the cut's points may have
    // put three in line).
    int rights = 0, straight = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      const int side = Side(ring[i == 0 ? ring.size() - 2 : i - 1], ring[i], ring[i + 1]);
      rights += side < 0 ? 1 : 0;
      straight += side == 0 ? 1 : 0;
    }
    if (straight != 0 || rights != (dented ? 1 : 0)) continue;
    ASSERT_TRUE(SimpleRing(ring)) << "case " << k;
    // Whether the star-shaped test refuses the ring: the middle of its envelope not strictly
    // left of every edge (the cut moves the envelope a few units off the diagonal's ends, to
    // either side of the middle).
    int64_t minx = ring[0].x, maxx = minx, miny = ring[0].y, maxy = miny;
    for (const TqSimpleIntPoint &p : ring) {
      minx = std::min(minx, p.x);
      maxx = std::max(maxx, p.x);
      miny = std::min(miny, p.y);
      maxy = std::max(maxy, p.y);
    }
    const TqSimpleIntPoint middle{minx + (maxx - minx) / 2, miny + (maxy - miny) / 2};
    bool star = true;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
      star = star && Side(ring[i], ring[i + 1], middle) > 0;
    if (!dented && star) continue;
    if (rng.Next() < 0.5) ring = Points(ring.rbegin(), ring.rend());
    auto plain = MakeShape(TQ_ENTITY_AREA, ring), general = MakeShape(TQ_ENTITY_AREA, ring);
    ASSERT_EQ(TqsNvelop(plain.get()), 0);
    ASSERT_EQ(TqsNvelop(general.get()), 0);
    ASSERT_GT(plain->envelope.maxx - plain->envelope.minx, int64_t{1} << 57);
    EXPECT_EQ(TqsShapeVerifyPlainRing(plain.get()), 0) << "case " << k;
    const int status = TqsShapeVerifyEnveloped(general.get());
    if (status == 0) {
      ExpectSame(plain.get(), general.get(), k);
      ++general_accepted;
    } else {
      // The pair search's answer on these simple rings (what every ring spanning past 2^26 got
      // before the shortcuts took it in 128 bits): a crossing.
      EXPECT_EQ(status, TQS_ERR_SELF_CROSSING) << "case " << k;
      ++general_refused[dented ? 1 : 0];
    }
  }
  EXPECT_GT(general_refused[0], 20);
  EXPECT_GT(general_refused[1], 20);
  EXPECT_GT(general_accepted, 50);
}

}  // namespace

}  // namespace tqs_verify_shortcuts_test

namespace tqs_verify_shortcuts_test {

namespace {

// Areas whose parts hold a shell and holes (written one after another, as a union's result
// writes them): the measures a successful verification leaves, taken from the rings it walked,
// must be those the shape measures find by closing each ring at the last repeat of its first
// point in the part, to the bit. Shells of a few and of a few thousand vertices (the measures
// close large parts through a sorted copy), spans inside and past the exact limit, and holes
// touching the shell or one another at a ring's first point (verification then traces the
// rings again) are among them.
TEST(VerifyShortcuts, MeasuresOfPartsWithHolesAsTheShapeMeasuresGiveThem) {
  test_rng::SplitMix rng{0x4010e5ull};
  int verified = 0, with_holes = 0;
  for (int k = 0; k < 400; ++k) {
    const double spans[] = {1e3, 1e6, 3.3e7, 1e9};
    const double r = spans[k % 4] * (0.5 + rng.Next());
    const int parts = 1 + k % 3;
    Points pts;
    int holes_written = 0;
    for (int part = 0; part < parts; ++part) {
      const double cx = 1e10 + 3 * r * part, cy = 1e10 + r * rng.Next();
      const int n = (k % 5 == 0) ? 1500 + static_cast<int>(rng.Next() * 1500)
                                 : 8 + static_cast<int>(rng.Next() * 60);
      if (part > 0) pts.push_back({-1, 0});
      const Points shell = Polygon(cx, cy, r, n, 1, rng.Next(), false);
      pts.insert(pts.end(), shell.begin(), shell.end());
      const int holes = static_cast<int>(rng.Next() * 4);
      for (int h = 0; h < holes; ++h) {
        // Holes on a circle of half the radius, apart from one another.
        const double a = 2 * M_PI * (h + 0.1 * rng.Next()) / 4;
        const double hx = cx + 0.5 * r * std::cos(a), hy = cy + 0.5 * r * std::sin(a);
        Points hole = Polygon(hx, hy, 0.2 * r, 5 + static_cast<int>(rng.Next() * 30), 1,
                              rng.Next(), true);
        if (k % 7 == 3 && h == 0) {
          // The hole's first point placed on the shell's first point.
          hole.front() = hole.back() = shell.front();
        }
        if (k % 7 == 5 && h == 1) {
          // This hole passes through the previous hole's first point.
          const size_t prev = pts.size() - 1;
          hole[hole.size() / 2] = pts[prev];
        }
        pts.insert(pts.end(), hole.begin(), hole.end());
        ++holes_written;
      }
    }
    auto s = MakeShape(TQ_ENTITY_AREA, pts);
    const int status = TqsShapeVerify(s.get());
    if (status != 0) continue;
    ++verified;
    with_holes += holes_written > 0 ? 1 : 0;
    const double area = TqsShapeArea(s.get()), length = TqsShapeLength(s.get());
    EXPECT_EQ(std::memcmp(&s->area, &area, sizeof area), 0) << "case " << k;
    EXPECT_EQ(std::memcmp(&s->length, &length, sizeof length), 0) << "case " << k;
  }
  EXPECT_GT(verified, 250);
  EXPECT_GT(with_holes, 150);
}

}  // namespace

}  // namespace tqs_verify_shortcuts_test
