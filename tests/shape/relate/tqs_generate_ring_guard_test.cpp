/* Guard of the polygon builder on rings given as one part: convex rings either way round, small
 * and past the span where the segment test is exact, rings with a vertex pushed in or out,
 * rings that cross themselves or go round twice, spikes, pinched rings that pass a vertex twice,
 * collinear runs, rings of no area, open rings and rings reaching below the grid, all with the
 * points of one ring rounded onto a fine grid. Every result's status, kind, points, cached
 * area, length, envelope and flags must give the checksums recorded.
 * STGEOM_GUARD_PRINT=1 prints every case's checksum. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_geom.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_generate_ring_guard_test {

namespace {

using Rng = tqs_test::GuardRng;
using Ring = std::vector<TqSimplePoint>;

enum Kind {
  kConvex,    // a polygon on a circle
  kDented,    // one vertex pushed in or out
  kTwice,     // left turns everywhere, round twice
  kCrossing,  // a bow tie or a star
  kSpike,     // out and straight back along an edge
  kPinched,   // passes a vertex twice
  kFlat,      // collinear runs, and rings of no area
  kOpen,      // not closed on its first point
  kBelow,     // reaching below the grid's origin
};

struct Case {
  const char *name;
  Kind kind;
  double radius;  // in the system's unit
  int count;
  uint64_t seed;
  uint64_t digest;
};

Ring Circle(Rng &rng, double cx, double cy, double r, int n, int step, bool cw) {
  const double phase = 2 * M_PI * rng.Next();
  Ring ring;
  for (int k = 0; k < n; ++k) {
    const double a = phase + 2 * M_PI * ((k * step) % n) / n * (cw ? -1 : 1);
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  ring.push_back(ring.front());
  return ring;
}

Ring Make(const Case &c, Rng &rng) {
  const double cx = 10 + 80 * rng.Next(), cy = 10 + 80 * rng.Next();
  const double r = c.radius * (0.5 + rng.Next());
  const bool cw = rng.Next() < 0.5;
  const int n = 3 + static_cast<int>(rng.Next() * 60);
  Ring ring;
  switch (c.kind) {
    case kConvex:
      ring = Circle(rng, cx, cy, r, n, 1, cw);
      break;
    case kDented: {
      ring = Circle(rng, cx, cy, r, n + 3, 1, cw);
      const size_t at = static_cast<size_t>(rng.Next() * (ring.size() - 1));
      const double f = rng.Next() < 0.5 ? 0.3 : 1.6;
      ring[at] = {cx + (ring[at].x - cx) * f, cy + (ring[at].y - cy) * f};
      if (at == 0) ring.back() = ring.front();
      break;
    }
    case kTwice:
      ring = Circle(rng, cx, cy, r, 5 + 2 * (n / 2), 2, cw);
      break;
    case kCrossing:
      ring = n % 2 == 0 ? Ring{{cx, cy}, {cx + r, cy + r}, {cx + r, cy}, {cx, cy + r}, {cx, cy}}
                        : Circle(rng, cx, cy, r, 5, 2, cw);
      break;
    case kSpike: {
      ring = Circle(rng, cx, cy, r, n + 3, 1, cw);
      const size_t at = 1 + static_cast<size_t>(rng.Next() * (ring.size() - 2));
      const TqSimplePoint out{ring[at].x + (ring[at].x - cx), ring[at].y + (ring[at].y - cy)};
      ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(at) + 1, {out, ring[at]});
      break;
    }
    case kPinched: {
      // Two lobes through one point, a figure eight or both lobes the same way round; each lobe
      // leaves the point and comes back to it round a circle through it.
      const bool eight = n % 2 == 0;
      ring = {{cx, cy}};
      for (const double side : {1.0, -1.0}) {
        const bool turn = side > 0 ? cw : (eight ? !cw : cw);
        for (int k = 1; k < n + 3; ++k) {
          const double a = (side > 0 ? M_PI : 0) + 2 * M_PI * k / (n + 3) * (turn ? -1 : 1);
          ring.push_back({cx + side * r + r * std::cos(a), cy + r * std::sin(a)});
        }
        ring.push_back({cx, cy});
      }
      break;
    }
    case kFlat:
      if (n % 3 == 0) {
        ring = {{cx, cy}, {cx + r, cy}, {cx + 2 * r, cy}, {cx + r, cy}, {cx, cy}};
      } else {
        ring = {{cx, cy},         {cx + r, cy},     {cx + 2 * r, cy}, {cx + 2 * r, cy + r},
                {cx + r, cy + r}, {cx, cy + r},     {cx, cy}};
        if (n % 3 == 2) ring.insert(ring.begin() + 2, {cx + 1.5 * r, cy});
      }
      break;
    case kOpen:
      ring = Circle(rng, cx, cy, r, n, 1, cw);
      ring.pop_back();
      break;
    case kBelow:
      ring = Circle(rng, r * (rng.Next() - 0.5), r * (rng.Next() - 0.5), r, n, 1, cw);
      break;
  }
  return ring;
}

TEST(GeneratePolygonGuard, SingleRingsKeepTheirBytes) {
  // A grid of 1e7 units per unit: a radius of 1 spans 2e7 units, of 10 past 2^26 (the exact span
  // of the segment test).
  const Case cases[] = {
      {"convex, tiny", kConvex, 1e-5, 300, 1, 0x5ca99254e04c213aull},
      {"convex", kConvex, 1.0, 300, 2, 0xab83a52df888d6aeull},
      {"convex, wide", kConvex, 10.0, 200, 3, 0x46a7282435db0f97ull},
      {"dented", kDented, 1.0, 300, 4, 0x7e31d312cd4e42caull},
      {"twice round", kTwice, 1.0, 150, 5, 0x81c9738c3eb77577ull},
      {"crossing", kCrossing, 1.0, 100, 6, 0x72d7a48b8d66f8deull},
      {"spike", kSpike, 1.0, 150, 7, 0xe9a2bbaa000877f2ull},
      {"pinched", kPinched, 1.0, 150, 8, 0xa5968b3db57d1384ull},
      {"flat", kFlat, 1.0, 60, 9, 0xe0eb41854066c414ull},
      {"open", kOpen, 1.0, 100, 10, 0xc99905f187510db9ull},
      {"below the grid", kBelow, 1.0, 100, 11, 0x6ce2e62f94884983ull},
  };
  const bool print = std::getenv("STGEOM_GUARD_PRINT") != nullptr;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Rng rng{c.seed};
    tqs_test::ShapeDigest digest;
    int accepted = 0;
    for (int k = 0; k < c.count; ++k) {
      const Ring ring = Make(c, rng);
      tqs_test::ShapePtr s = tqs_test::MakeEmpty(1e7);
      const int status = TqShapeGeneratePolygon(static_cast<int32_t>(ring.size()), 1, nullptr,
                                                ring.data(), nullptr, nullptr, s.get());
      digest.Mix(static_cast<uint64_t>(status));
      if (status != 0) continue;
      ++accepted;
      digest.Shape(s.get());
      digest.Mix(s->length);
      digest.Mix(static_cast<uint64_t>(s->flags));
    }
    if (print) std::printf("%s: 0x%016llxull, %d accepted\n", c.name,
                           static_cast<unsigned long long>(digest.h), accepted);
    EXPECT_EQ(digest.h, c.digest) << std::hex << "0x" << digest.h;
  }
}

}  // namespace

}  // namespace tqs_generate_ring_guard_test
