// Guard of the verification of single plain lines as the WKB reader hands them over: every point
// on the grid (coordinates from 0 to 2^53), none repeating the one before, the envelope the box
// of the points. Generated lines step one way along x or y or now and then stand, turn back or
// cross themselves, with steps of every bit length, axis-parallel segments among slanted ones,
// and boxes below, at and beyond 2^51 on a side. For each the status and the shape (kind, flags,
// counts, envelope, measures, points) are folded into a checksum that must stay what was
// recorded, on both roads, by the entry for shapes enveloped and by the one for lines whose
// envelope is their points' box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "shape/relate/tqs_verify.h"
#include "shape_fixture.h"
#include "verify_roads.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace tqs_verify_grid_line_guard_test {

namespace {

using shape_fixture::Pt;
using shape_fixture::TestShape;

constexpr int64_t kB = int64_t{1} << 51;
constexpr int64_t kTop = int64_t{1} << 53;

int64_t Step(test_rng::SplitMix &rng, int bits) {
  const int64_t v = static_cast<int64_t>(rng.Bits() & ((uint64_t{1} << bits) - 1));
  return v == 0 ? 1 : v;
}

// A walk of n points with no point repeating the one before, moved onto the grid (from 0); false
// when its box does not fit the grid.
bool Walk(test_rng::SplitMix &rng, int n, std::vector<Pt> *out) {
  const uint64_t axis = rng.Bits() % 2;
  const int64_t sign = rng.Bits() % 2 ? 1 : -1;
  const int along_bits = 1 + static_cast<int>(rng.Bits() % 52);
  const int across_bits = 1 + static_cast<int>(rng.Bits() % 52);
  const uint64_t parallel = rng.Bits() % 4;
  const uint64_t mess = rng.Bits() % 3 == 0 ? 1 + rng.Bits() % 4 : 0;
  std::vector<Pt> pts{{0, 0}};
  while (static_cast<int>(pts.size()) < n) {
    int64_t along = Step(rng, along_bits);
    const uint64_t pick = rng.Bits() % 32;
    if (pick < mess)
      along = 0;
    else if (pick < 2 * mess)
      along = -along;
    const uint64_t quarter = rng.Bits() % 4;
    const int64_t across_size = quarter < parallel ? 0 : Step(rng, across_bits);
    const int64_t across = rng.Bits() % 2 ? across_size : -across_size;
    if (along == 0 && across == 0) continue;
    pts.push_back(shape_fixture::StepOnAxis(pts.back(), axis, sign * along, across));
  }
  int64_t minx = INT64_MAX, miny = INT64_MAX, maxx = INT64_MIN, maxy = INT64_MIN;
  for (const Pt &p : pts) {
    minx = std::min(minx, p.first);
    miny = std::min(miny, p.second);
    maxx = std::max(maxx, p.first);
    maxy = std::max(maxy, p.second);
  }
  if (maxx - minx > kTop || maxy - miny > kTop) return false;
  // Anywhere on the grid that the box fits.
  const int64_t sx =
      static_cast<int64_t>(rng.Bits() % static_cast<uint64_t>(kTop - (maxx - minx) + 1));
  const int64_t sy =
      static_cast<int64_t>(rng.Bits() % static_cast<uint64_t>(kTop - (maxy - miny) + 1));
  for (Pt &p : pts) p = {p.first - minx + sx, p.second - miny + sy};
  *out = std::move(pts);
  return true;
}

// Lines whose box is 2^51 - 1, 2^51 or 2^51 + 1 on one side, stepping one way or not.
std::vector<std::vector<Pt>> Bounds() {
  std::vector<std::vector<Pt>> lines;
  for (int64_t span : {kB - 1, kB, kB + 1, 2 * kB, kTop}) {
    lines.push_back({{0, 5}, {span, 5}});
    lines.push_back({{span, 0}, {0, 7}});
    lines.push_back({{3, 0}, {3, span}});
    lines.push_back({{0, 0}, {1, 2}, {2, span}, {3, 1}, {4, 1}});
    lines.push_back({{0, 0}, {span / 3, 1}, {span / 2, 0}, {span, span}});
    lines.push_back({{9, 9}, {8, 10}, {7, span}, {6, 12}, {5, 12}, {4, 0}, {3, 1}, {2, 2}, {1, 4}});
  }
  return lines;
}

void Fold(test_digest::Fnv &d, int status, const TqShape *s) {
  d.Mix(static_cast<uint64_t>(status));
  if (status == 0) shape_fixture::MixShape(d, s);
}

// The line as the reader leaves it: a single simple line whose envelope is its points' box.
void SetGridLine(TestShape &s, const std::vector<Pt> &pts) {
  s.Set(TQ_ENTITY_SIMPLE_LINE, pts);
  TqIntEnvelope e{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const Pt &p : pts) {
    e.minx = std::min(e.minx, p.first);
    e.miny = std::min(e.miny, p.second);
    e.maxx = std::max(e.maxx, p.first);
    e.maxy = std::max(e.maxy, p.second);
  }
  s->envelope = e;
  s->zmin = s->zmax = 0;
  s->mmin = s->mmax = -1;
}

uint64_t Digest(int (*verify)(TqShape *)) {
  test_rng::SplitMix rng{0x6d1a5ee7ull};
  test_digest::Fnv d;
  std::vector<std::vector<Pt>> lines = Bounds();
  while (lines.size() < 5000) {
    std::vector<Pt> pts;
    if (Walk(rng, 2 + static_cast<int>(rng.Bits() % 40), &pts)) lines.push_back(std::move(pts));
  }
  for (const std::vector<Pt> &pts : lines) {
    TestShape s(TQ_ENTITY_SIMPLE_LINE, {});
    SetGridLine(s, pts);
    Fold(d, verify(s.get()), s.get());
  }
  return d.h;
}

TEST(VerifyGridLineGuard, LinesAsRecorded) {
  verify_roads::ExpectRecordedOnBothRoads(13834548988135992036ull, [] { return Digest(TqsShapeVerifyEnveloped); });
}

// The road for lines whose envelope is their points' box gives what was recorded.
TEST(VerifyGridLineGuard, BoxedAsRecorded) {
  verify_roads::ExpectRecordedOnBothRoads(13834548988135992036ull, [] { return Digest(TqsShapeVerifyBoxed); });
}

// Line by line, with boxes that hold a separator's point (-1, 0) or reach below 0: the two
// entries give the same status and shape.
TEST(VerifyGridLineGuard, BoxedAsEnvelopedLineByLine) {
  const int64_t b = int64_t{1} << 51;
  const std::vector<std::vector<Pt>> lines = {
      {{-1, 0}, {5, 1}, {9, 4}},
      {{0, 0}, {3, 1}, {-1, 0}, {7, 2}},
      {{-5, -9}, {-3, -2}, {4, 6}, {9, 7}, {12, 13}},
      {{0, -b}, {1, 0}, {2, b - 2}},
      {{0, 0}, {1, 5}, {2, 0}, {3, 5}, {4, 0}, {5, 5}, {6, 0}},
      {{0, 0}, {4, 0}, {4, 4}, {2, -1}},
      {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}},
  };
  for (int lanes : {1, 0}) {
    TqsVerifyAllowLanes(lanes);
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "line " << i << " lanes " << lanes);
      TestShape a(TQ_ENTITY_SIMPLE_LINE, {}), e(TQ_ENTITY_SIMPLE_LINE, {});
      SetGridLine(a, lines[i]);
      SetGridLine(e, lines[i]);
      test_digest::Fnv da, de;
      Fold(da, TqsShapeVerifyBoxed(a.get()), a.get());
      Fold(de, TqsShapeVerifyEnveloped(e.get()), e.get());
      EXPECT_EQ(da.h, de.h);
    }
  }
  TqsVerifyAllowLanes(1);
}

}  // namespace

}  // namespace tqs_verify_grid_line_guard_test
