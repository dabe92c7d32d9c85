// Guard of the arrangement's output: cutting, edges, faces and rings over generated segments must
// give exactly the segments (their order, ends, sources and weights) and rings that a checksum
// recorded. The soups put many segments on few x values, so that segments of equal lowest x cross
// one another and the order in which the sweep meets them decides which of the two a rounded
// crossing is computed along; coordinates are small, wide (past 32 bits each, so points are not
// packed into one key) and far from the origin. A change that alters any byte fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/tq_arrange.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/arrange_support.h"

namespace tq_arrange_guard_test {

namespace {

using tq_arrange::Arrangement;
using tq_arrange::kOk;
using tq_arrange::Pt;
using tq_arrange::Segment;

using arrange_test::Digest;
using arrange_test::kSpaces;
using arrange_test::Space;

// Segments with ends on a grid of `side`, about a sixth of it long; half of them start on one of
// four x values.
std::vector<Segment> Soup(std::mt19937_64 &rng, int n, int64_t side, int sources,
                          const Space &space) {
  auto c = [&](std::mt19937_64 &r) { return static_cast<int64_t>(r() % (side + 1)); };
  auto fixed = [](std::mt19937_64 &r) { return static_cast<int64_t>(r() % 4); };
  std::vector<Segment> segs;
  for (int k = 0; k < n; ++k) {
    int64_t x0 = c(rng);
    if (k % 2 == 0) x0 = fixed(rng) * side / 4;
    const int64_t y0 = c(rng), x1 = x0 + c(rng) / 6, y1 = y0 + (c(rng) - side / 2) / 3;
    const int source = sources == 2 ? static_cast<int>(rng() % 2) : 0;
    const int weight = rng() % 2 ? 1 : -1;
    if (rng() % 2)
      segs.push_back({space.At(x0, y0), space.At(x1, y1), source, weight});
    else
      segs.push_back({space.At(x1, y1), space.At(x0, y0), source, weight});
  }
  return segs;
}

// Closed rings of about circles, rounded to the grid, counter-clockwise, spread over a square.
std::vector<Segment> Rings(std::mt19937_64 &rng, int rings, int sources, const Space &space) {
  auto u = [](std::mt19937_64 &r) { return static_cast<double>(r() >> 11) * 0x1p-53; };
  std::vector<Segment> segs;
  for (int r = 0; r < rings; ++r) {
    const double cx = 40 * u(rng), cy = 40 * u(rng), rad = 4 + 8 * u(rng);
    const int m = 5 + static_cast<int>(20 * u(rng));
    const int source = sources == 2 ? r % 2 : 0;
    std::vector<Pt> ring;
    for (int k = 0; k < m; ++k) {
      const double a = 2 * M_PI * k / m;
      ring.push_back(space.At(std::llround(cx + rad * std::cos(a)), std::llround(cy + rad * std::sin(a))));
    }
    ring.push_back(ring.front());
    for (size_t k = 0; k + 1 < ring.size(); ++k)
      if (ring[k] != ring[k + 1]) segs.push_back({ring[k], ring[k + 1], source, 1});
  }
  return segs;
}

// Status of cutting, the cut segments, then the arrangement's rings for a few selections.
void Mix(Digest &d, std::vector<Segment> segs, int sources) {
  int status = tq_arrange::Planarize(segs, 1000000, 8);
  d.Mix(static_cast<uint64_t>(status));
  if (status != kOk) return;
  d.Mix(segs.size());
  for (const Segment &s : segs) {
    d.Mix(s.a);
    d.Mix(s.b);
    d.Mix(static_cast<uint64_t>(s.source));
    d.Mix(static_cast<uint64_t>(s.weight));
  }
  Arrangement arr;
  status = arr.Build(segs, sources);
  d.Mix(static_cast<uint64_t>(status));
  if (status != kOk) return;
  d.Mix(arr.EdgeCount());
  std::vector<Arrangement::Predicate> selections;
  if (sources == 2) {
    selections = {[](const int32_t *w) { return w[0] > 0 || w[1] > 0; },
                  [](const int32_t *w) { return w[0] > 0 && w[1] > 0; },
                  [](const int32_t *w) { return w[0] > 0 && w[1] <= 0; }};
  } else {
    selections = {[](const int32_t *w) { return w[0] > 0; },
                  [](const int32_t *w) { return w[0] != 0; }};
  }
  for (const auto &inside : selections) {
    std::vector<std::vector<Pt>> rings;
    d.Mix(static_cast<uint64_t>(arr.Rings(inside, rings)));
    d.Mix(rings.size());
    for (const auto &ring : rings) {
      d.Mix(ring.size());
      for (const Pt &p : ring) d.Mix(p);
    }
  }
}


TEST(ArrangementGuard, SoupsKeepTheirBytes) {
  // Checksums per space. Spaces 0 and 2 re-recorded when snap rounding stopped cutting a segment
  // at a cut point whose cell it passes only at a corner (space 1's points lie too far apart).
  const uint64_t expected[] = {0x2abb98598d119b55ull, 0x77242fb83161d591ull, 0xde6527dbe297663cull};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    std::mt19937_64 rng(100 + s);
    Digest d;
    for (int k = 0; k < 90; ++k) {
      const int sources = 1 + k % 2;
      const int n = 8 + static_cast<int>(rng() % 500);
      const int64_t side = k % 3 == 0 ? 12 : k % 3 == 1 ? 60 : 4000;
      Mix(d, Soup(rng, n, side, sources, kSpaces[s]), sources);
    }
    EXPECT_EQ(d.h, expected[s]) << std::hex << "0x" << d.h;
  }
}

TEST(ArrangementGuard, RingsKeepTheirBytes) {
  // Spaces 0 and 2 re-recorded when snap rounding stopped cutting a segment at a cut point whose
  // cell it passes only at a corner.
  const uint64_t expected[] = {0xaa3f9a7e6b4eb87dull, 0xefa6df02ec4c98d5ull, 0x954927809931c835ull};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    std::mt19937_64 rng(200 + s);
    Digest d;
    for (int k = 0; k < 120; ++k) {
      const int sources = 1 + k % 2;
      Mix(d, Rings(rng, 2 + static_cast<int>(rng() % 40), sources, kSpaces[s]), sources);
    }
    EXPECT_EQ(d.h, expected[s]) << std::hex << "0x" << d.h;
  }
}

}  // namespace

}  // namespace tq_arrange_guard_test
