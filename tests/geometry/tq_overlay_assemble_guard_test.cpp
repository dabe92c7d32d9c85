// Guard of the assembly of an overlay's rings into parts: the rings' starts, their areas (by their
// bits), envelopes, nesting order, point count and total area must stay exactly what a checksum
// recorded. The rings are the union rings of generated discs and stars in the guards' three
// spaces (the wide one spans more than 32 bits a ring, the others less), and rings far from the
// origin whose sides span from a few units to 2^44. A change that alters any byte fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/tq_arrange.h"
#include "geometry/tq_overlay_util.h"
#include "tests/geometry/arrange_support.h"
#include "tests/geometry/overlay_rings_support.h"

namespace tq_overlay_assemble_guard_test {

namespace {

using tq_arrange::Arrangement;
using tq_arrange::kOk;
using tq_arrange::Pt;
using tq_arrange::Segment;

using arrange_test::Digest;
using arrange_test::kSpaces;
using arrange_test::Space;

using overlay_test::Unit;

// A closed ring about (cx, cy): m vertices at radii between (1 - dent) r and r.
std::vector<Pt> Round(std::mt19937_64 &rng, double cx, double cy, double r, int m, double dent,
                      const Space &space) {
  return overlay_test::Round(cx, cy, m, false, space,
                             [&rng, r, dent] { return r * (1 - dent * Unit(rng)); });
}

void Mix(Digest &d, const tq_overlay::Assembled &a) {
  d.Mix(a.rings.size());
  for (const auto &ring : a.rings) {
    d.Mix(ring.size());
    for (const Pt &p : ring) d.Mix(p);
  }
  d.Mix(a.order.size());
  for (const auto &part : a.order) {
    d.Mix(part.size());
    for (int32_t r : part) d.Mix(static_cast<uint64_t>(r));
  }
  d.Mix(a.env.size());
  for (const TqIntEnvelope &e : a.env) {
    d.Mix(static_cast<uint64_t>(e.minx));
    d.Mix(static_cast<uint64_t>(e.miny));
    d.Mix(static_cast<uint64_t>(e.maxx));
    d.Mix(static_cast<uint64_t>(e.maxy));
  }
  d.Mix(static_cast<uint64_t>(a.points));
  d.MixBits(a.area);
  d.Mix(a.rings_apart ? 1 : 0);
}

// The union rings of `count` discs and stars of one source, assembled with and without the
// promise that their points are apart, each ring's area and the assembly digested.
void MixUnion(Digest &d, std::mt19937_64 &rng, int count, const Space &space) {
  std::vector<Segment> segs;
  for (int c = 0; c < count; ++c) {
    const double cx = 60 * Unit(rng), cy = 60 * Unit(rng), r = 3 + 12 * Unit(rng);
    const int m = 4 + static_cast<int>(rng() % 40);
    const double dent = c % 3 == 0 ? 0.5 : 0.0;
    const std::vector<Pt> ring = Round(rng, cx, cy, r, m, dent, space);
    if (ring.size() < 4) continue;
    tq_overlay::AppendRingSegments(ring, 0, 1, segs);
  }
  int status = tq_arrange::Planarize(segs, 1000000, 8);
  d.Mix(static_cast<uint64_t>(status));
  if (status != kOk) return;
  Arrangement arr;
  status = arr.Build(segs, 1);
  d.Mix(static_cast<uint64_t>(status));
  if (status != kOk) return;
  for (int select = 0; select < 2; ++select) {
    std::vector<std::vector<Pt>> rings;
    bool apart = false;
    const Arrangement::Predicate inside = overlay_test::Covered(select);
    status = arr.Rings(inside, rings, &apart);
    d.Mix(static_cast<uint64_t>(status));
    if (status != kOk) continue;
    for (const auto &ring : rings) d.MixBits(tq_arrange::RingArea(ring));
    for (int promise = 0; promise < 2; ++promise) {
      if (promise == 1 && !apart) continue;
      tq_overlay::Assembled a;
      d.Mix(static_cast<uint64_t>(tq_overlay::Assemble(rings, a, promise == 1)));
      Mix(d, a);
    }
  }
}

TEST(AssembleGuard, UnionRingsKeepTheirBytes) {
  const uint64_t expected[] = {0x795c346176254a0eull, 0x89fc0b9d3709f038ull, 0xcafe59831faed3b4ull};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    std::mt19937_64 rng(700 + s);
    Digest d;
    for (int k = 0; k < 60; ++k) {
      const int count = 1 + static_cast<int>(rng() % 24);
      MixUnion(d, rng, count, kSpaces[s]);
    }
    EXPECT_EQ(d.h, expected[s]) << std::hex << "0x" << d.h;
  }
}

TEST(AssembleGuard, RingsOfEverySpanKeepTheirBytes) {
  // Nested rounds and rounds side by side, their sides spanning 2^4 .. 2^44 about points far
  // from the origin; shells counter-clockwise, holes clockwise, some of them nested in no shell.
  std::mt19937_64 rng(800);
  Digest d;
  for (int k = 0; k < 200; ++k) {
    const int shift = 4 + static_cast<int>(rng() % 41);
    const double side = std::ldexp(1.0, shift);
    const Space space{1, static_cast<int64_t>(rng() % (int64_t{1} << 50)) - (int64_t{1} << 49),
                      static_cast<int64_t>(rng() % (int64_t{1} << 50)) - (int64_t{1} << 49)};
    std::vector<std::vector<Pt>> rings;
    const int count = 1 + static_cast<int>(rng() % 6);
    for (int c = 0; c < count; ++c) {
      const double cx = side * Unit(rng), cy = side * Unit(rng);
      const double r = side * (0.05 + 0.5 * Unit(rng));
      const int m = 3 + static_cast<int>(rng() % 30);
      std::vector<Pt> ring = Round(rng, cx, cy, r, m, 0.3, space);
      if (ring.size() < 4) continue;
      if (rng() % 3 == 0) std::reverse(ring.begin(), ring.end());
      rings.push_back(ring);
    }
    for (const auto &ring : rings) d.MixBits(tq_arrange::RingArea(ring));
    tq_overlay::Assembled a;
    d.Mix(static_cast<uint64_t>(tq_overlay::Assemble(rings, a, false)));
    Mix(d, a);
  }
  EXPECT_EQ(d.h, 0xb01a7b21106a1053ull) << std::hex << "0x" << d.h;
}

}  // namespace

}  // namespace tq_overlay_assemble_guard_test
