// Guard of the measures that verification stores for areas the verifier searches (areas of
// several rings or parts, not single plain rings): generated areas of round rings, some holed,
// some in several parts, some with rings touching at a vertex or crossing, from a few units to
// beyond 2^51 in span, verified on the four-lane roads and on the scalar ones. For each the status
// and the shape's entity, flags, counts, envelope, area, length and points are folded into a
// checksum that must stay what was recorded, and a verified area's length must be the one its
// rings give when measured one after another.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "shape_fixture.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace tqs_verify_measures_guard_test {

namespace {

using shape_fixture::Pt;
using shape_fixture::TestShape;

void Fold(test_digest::Fnv &d, int status, const TqShape *s) {
  d.Mix(static_cast<uint64_t>(status));
  if (status != 0) return;
  shape_fixture::MixShape(d, s);
}

// A ring of n points about (cx, cy) of radius r, counter-clockwise or clockwise, from a drawn
// start angle, rounded to the grid and closed; now and then one point pulled in.
std::vector<Pt> Round(test_rng::SplitMix &rng, int n, double cx, double cy, double r, bool ccw) {
  std::vector<Pt> out;
  const double start = rng.In(0, 6.283185307179586);
  for (int i = 0; i < n; ++i) {
    const double a = start + (ccw ? 1 : -1) * 6.283185307179586 * i / n;
    const double dent = rng.Bits() % 8 == 0 ? 0.9 : 1.0;
    const double x = cx + r * dent * std::cos(a), y = cy + r * dent * std::sin(a);
    out.emplace_back(static_cast<int64_t>(std::llround(x)), static_cast<int64_t>(std::llround(y)));
  }
  out.push_back(out.front());
  return out;
}

// An area of `parts` parts on a row, each a round shell with, by `holes`, a round hole about its
// centre; `overlap` pulls the parts together so that neighbours cross or touch.
std::vector<Pt> Area(test_rng::SplitMix &rng, int parts, int holes, double r, double base,
                     bool overlap) {
  std::vector<Pt> pts;
  for (int p = 0; p < parts; ++p) {
    if (p > 0) pts.push_back(shape_fixture::kSep);
    const double cx = base + (overlap ? 1.9 : 3.0) * r * p, cy = base;
    const int n = 4 + static_cast<int>(rng.Bits() % 40);
    const std::vector<Pt> shell = Round(rng, n, cx, cy, r, true);
    pts.insert(pts.end(), shell.begin(), shell.end());
    for (int h = 0; h < holes; ++h) {
      const int m = 4 + static_cast<int>(rng.Bits() % 20);
      const double hr = r * 0.3 / (h + 1);
      const std::vector<Pt> hole = Round(rng, m, cx + (h == 0 ? 0.0 : 0.55 * r), cy, hr, false);
      pts.insert(pts.end(), hole.begin(), hole.end());
    }
  }
  return pts;
}

// Verifications that succeeded and that failed in the last digest.
int g_passed = 0, g_failed = 0;

uint64_t Digest() {
  g_passed = g_failed = 0;
  test_rng::SplitMix rng{0x6d3a5e7ull};
  test_digest::Fnv d;
  const double radii[] = {6, 300, 4e6, 3e13, 9e14};
  for (int round = 0; round < 1500; ++round) {
    const double r = radii[rng.Bits() % 5];
    const int parts = 1 + static_cast<int>(rng.Bits() % 4);
    const int holes = static_cast<int>(rng.Bits() % 3);
    const bool overlap = rng.Bits() % 6 == 0;
    const double base = r * 1.5 + static_cast<double>(rng.Bits() % 1000);
    const std::vector<Pt> pts = Area(rng, parts, holes, r, base, overlap);
    TestShape s(parts > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA, pts);
    const int status = TqsShapeVerify(s.get());
    Fold(d, status, s.get());
    ++(status == 0 ? g_passed : g_failed);
    if (status == 0) {
      // The rings measured one after another, as the shape measures walk them.
      const double rings = TqsShapeLength(s.get());
      EXPECT_EQ(std::memcmp(&rings, &s->length, sizeof rings), 0) << "round " << round;
    }
  }
  return d.h;
}

// Both roads, the four-lane one where the processor has it and the scalar one, as recorded.
TEST(VerifyMeasuresGuard, AreasAsRecorded) {
  for (int lanes : {1, 0}) {
    SCOPED_TRACE(TqsVerifyAllowLanes(lanes) ? "four lanes" : "scalar");
    EXPECT_EQ(Digest(), 11935498993314698196ull);
    // Most areas pass, and the crossing or touching ones are among those that do not.
    EXPECT_GT(g_passed, 1000);
    EXPECT_GT(g_failed, 50);
  }
  TqsVerifyAllowLanes(1);
}

}  // namespace

}  // namespace tqs_verify_measures_guard_test
