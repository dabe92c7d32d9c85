/* The union of two verified areas cut only where they come near each other (the aggregate's
 * unions of its own results, whose runs of far segments enter the arrangement as single edges)
 * against the full cutting: byte for byte the same result on generated pairs of many kinds
 * (circles, stars, slivers, grids of boxes, holes, coarse grids where the rounding of crossings
 * matters), both ways, and the cases where the near cutting gives way to the full one or the far
 * runs are left as segments. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_union_near_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using Ring = std::vector<TqSimpleIntPoint>;
using tq_overlay::NearCutting;
using tq_overlay::NearCuttingCounts;

constexpr TqSimpleIntPoint kSep{-1, 0};
constexpr int64_t kShift = 10000000;

Ring Closed(Ring r) {
  return tqs_test::ShiftedClosedRing(std::move(r), kShift);
}

// Counter-clockwise ring of n points about (cx, cy), radii r times 1 - jitter..1, on multiples
// of `step`.
Ring Blob(Rng &rng, double cx, double cy, double r, int n, double jitter, int64_t step) {
  return tqs_test::BlobRing(rng, cx, cy, r, n, jitter, step, kShift);
}

// A long thin quadrilateral at an angle: a sliver.
Ring Sliver(Rng &rng, double cx, double cy, double len, int64_t step) {
  const double a = M_PI * rng.Next(), w = 1 + 3 * rng.Next();
  const double dx = std::cos(a) * len / 2, dy = std::sin(a) * len / 2;
  const double nx = -std::sin(a) * w * step, ny = std::cos(a) * w * step;
  auto at = [&](double x, double y) {
    return TqSimpleIntPoint{std::llround(x / step) * step, std::llround(y / step) * step};
  };
  return Closed({at(cx - dx, cy - dy), at(cx + dx, cy + dy), at(cx + dx + nx, cy + dy + ny),
                 at(cx - dx + nx, cy - dy + ny)});
}

ShapePtr Area(const std::vector<Ring> &rings) {
  std::vector<TqSimpleIntPoint> pts;
  for (const Ring &r : rings) pts.insert(pts.end(), r.begin(), r.end());
  return MakeShape(TQ_ENTITY_AREA, pts);
}

// The union of the pieces, each a verified area, by the full cutting; null when a piece or a
// union is refused.
ShapePtr UnionOf(std::vector<ShapePtr> pieces) {
  for (auto &p : pieces)
    if (TqsShapeVerify(p.get()) != 0) return nullptr;
  while (pieces.size() > 1) {
    std::vector<ShapePtr> up;
    for (size_t k = 0; k + 1 < pieces.size(); k += 2) {
      ShapePtr r = MakeShape(TQ_ENTITY_NIL, {});
      if (TqShapeUnion(pieces[k].get(), pieces[k + 1].get(), r.get()) != 0) return nullptr;
      up.push_back(std::move(r));
    }
    if (pieces.size() % 2 == 1) up.push_back(std::move(pieces.back()));
    pieces.swap(up);
  }
  return std::move(pieces[0]);
}

enum Kind { kCircles, kStars, kSlivers, kGrid, kHoles, kCoarse, kTiny, kKinds };

// One operand: a group of pieces of a kind about (cx, cy).
ShapePtr Operand(Rng &rng, Kind kind, double cx, double cy) {
  std::vector<ShapePtr> pieces;
  const int count = 6 + static_cast<int>(rng.Next() * 10);
  for (int i = 0; i < count; ++i) {
    const double x = cx + (rng.Next() - 0.5) * 200000, y = cy + (rng.Next() - 0.5) * 200000;
    switch (kind) {
      case kCircles:
        pieces.push_back(Area({Blob(rng, x, y, 40000, 96, 0, 1)}));
        break;
      case kStars:
        pieces.push_back(Area({Blob(rng, x, y, 50000, 120, 0.4, 1)}));
        break;
      case kSlivers:
        if (i % 2 == 0)
          pieces.push_back(Area({Sliver(rng, x, y, 150000, 1)}));
        else
          pieces.push_back(Area({Blob(rng, x, y, 30000, 64, 0.1, 1)}));
        break;
      case kGrid: {
        const int64_t gx = std::llround(x / 20000) * 20000, gy = std::llround(y / 20000) * 20000;
        pieces.push_back(Area({Closed({{gx, gy}, {gx + 20000, gy}, {gx + 20000, gy + 20000},
                                       {gx, gy + 20000}})}));
        pieces.push_back(Area({Blob(rng, x, y, 25000, 80, 0.2, 1)}));
        break;
      }
      case kHoles: {
        Ring shell = Blob(rng, x, y, 50000, 90, 0.1, 1);
        Ring hole = Blob(rng, x, y, 20000, 40, 0.1, 1);
        hole = Ring(hole.rbegin(), hole.rend());
        pieces.push_back(Area({shell, hole}));
        break;
      }
      case kCoarse:
        pieces.push_back(Area({Blob(rng, x, y, 45000, 100, 0.3, 1000)}));
        break;
      case kTiny:  // a few grid units across: every crossing is rounded by a large share
        pieces.push_back(Area({Blob(rng, x / 1000, y / 1000, 45, 60, 0.3, 1)}));
        break;
      default:
        break;
    }
  }
  return UnionOf(std::move(pieces));
}

struct Outcome {
  int status;
  std::vector<TqSimpleIntPoint> points;
  double area;
  int16_t entity;
  TqIntEnvelope envelope;
};

Outcome Unite(TqShape *a, TqShape *b, bool trusted) {
  ShapePtr out = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(out.get(), 4 * (a->num_points + b->num_points) + 64, 0, 0);
  TqsUnionTrustOperands(trusted ? 1 : 0);
  const int status = TqsUnionAreas(a, b, out.get());
  TqsUnionTrustOperands(0);
  Outcome o{status, {}, 0.0, 0, {}};
  if (status == 0) {
    o.points.assign(out->points, out->points + out->num_points);
    o.area = out->area;
    o.entity = out->entity;
    o.envelope = out->envelope;
  }
  return o;
}

void ExpectSame(const Outcome &full, const Outcome &near, const char *what) {
  EXPECT_EQ(full.status, near.status) << what;
  ASSERT_EQ(full.points.size(), near.points.size()) << what;
  EXPECT_EQ(std::memcmp(full.points.data(), near.points.data(),
                        full.points.size() * sizeof(TqSimpleIntPoint)),
            0)
      << what;
  EXPECT_EQ(std::memcmp(&full.area, &near.area, sizeof(double)), 0) << what;
  EXPECT_EQ(full.entity, near.entity) << what;
  EXPECT_EQ(std::memcmp(&full.envelope, &near.envelope, sizeof(TqIntEnvelope)), 0) << what;
}

TEST(UnionNearCutting, SameBytesAsTheFullCuttingOnGeneratedPairs) {
  const char *names[kKinds] = {"circles", "stars", "slivers", "grid", "holes", "coarse", "tiny"};
  const NearCuttingCounts before = NearCutting();
  int pairs = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    Rng rng{static_cast<uint64_t>(580 + kind)};
    for (int trial = 0; trial < 20; ++trial) {
      // Two groups whose envelopes overlap by a drawn part, either kind in either operand.
      const Kind other = static_cast<Kind>((kind + trial) % kKinds);
      const double off = (60000 + rng.Next() * 200000) / (kind == kTiny ? 1000 : 1);
      ShapePtr a = Operand(rng, static_cast<Kind>(kind), 0, 0);
      ShapePtr b = Operand(rng, other, off, off * (rng.Next() - 0.5));
      if (a == nullptr || b == nullptr) continue;
      if (TqsShapeVerify(a.get()) != 0 || TqsShapeVerify(b.get()) != 0) continue;
      ++pairs;
      for (int way = 0; way < 2; ++way) {
        TqShape *x = way == 0 ? a.get() : b.get(), *y = way == 0 ? b.get() : a.get();
        const Outcome full = Unite(x, y, false), near = Unite(x, y, true);
        ExpectSame(full, near, names[kind]);
      }
    }
  }
  const NearCuttingCounts &after = NearCutting();
  EXPECT_GE(pairs, 120);
  // Most pairs take the near cutting; some meet crossings of one lowest x and are cut again in
  // the full cutting's order (every one of them here), still the full cutting's bytes.
  EXPECT_GE(after.used - before.used, pairs / 2);
  EXPECT_GT(after.tie_crossing - before.tie_crossing, 0);
  EXPECT_EQ(after.tie_ordered - before.tie_ordered, after.tie_crossing - before.tie_crossing);
  // Most of those take runs of far segments as single edges; some cannot.
  EXPECT_GE(after.chained - before.chained, (after.used - before.used) / 2);
  EXPECT_EQ(after.chained - before.chained + after.unchained - before.unchained,
            after.used - before.used);
  std::printf("pairs %d, tried %lld, used %lld, ties %lld, kept cut %lld, chained %lld, "
              "unchained %lld\n",
              pairs, static_cast<long long>(after.tried - before.tried),
              static_cast<long long>(after.used - before.used),
              static_cast<long long>(after.tie_crossing - before.tie_crossing),
              static_cast<long long>(after.kept_cut - before.kept_cut),
              static_cast<long long>(after.chained - before.chained),
              static_cast<long long>(after.unchained - before.unchained));
}

// A regular polygon of n points about (cx, cy) of radius r, counter-clockwise (or clockwise, a
// hole), starting at its point `first`.
Ring Polygon(double cx, double cy, double r, int n, int first, bool hole = false) {
  Ring ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * ((k + first) % n) / n;
    ring.push_back({std::llround(cx + r * std::cos(a)), std::llround(cy + r * std::sin(a))});
  }
  if (hole) ring = Ring(ring.rbegin(), ring.rend());
  return Closed(std::move(ring));
}

// Both ways, trusted and not, the same bytes; returns how the trusted unions went.
NearCuttingCounts BothWays(TqShape *a, TqShape *b, const char *what) {
  const NearCuttingCounts before = NearCutting();
  for (int way = 0; way < 2; ++way) {
    TqShape *x = way == 0 ? a : b, *y = way == 0 ? b : a;
    const Outcome full = Unite(x, y, false), near = Unite(x, y, true);
    EXPECT_EQ(full.status, 0) << what;
    ExpectSame(full, near, what);
  }
  NearCuttingCounts d = NearCutting();
  d.used -= before.used;
  d.chained -= before.chained;
  d.unchained -= before.unchained;
  return d;
}

// Runs of far segments taken as single edges where the far parts nest: a hole of the first
// operand far from the second (its least point inside a run, its outer side's winding found by
// rays that cross runs of the shell) holding an island of the second, far from everything.
TEST(UnionNearCutting, FarRunsOfNestedRingsGiveTheFullRings) {
  ShapePtr a = Area({Polygon(0, 0, 400000, 240, 17), Polygon(-20000, 10000, 200000, 150, 41, true)});
  ShapePtr b = Area({Polygon(400000, 30000, 90000, 96, 5)});
  Ring island = Polygon(-30000, 0, 60000, 80, 11);
  ShapePtr b2 = Area({Polygon(400000, 30000, 90000, 96, 5), Ring{kSep}, island});
  ASSERT_EQ(TqsShapeVerify(a.get()), 0);
  ASSERT_EQ(TqsShapeVerify(b.get()), 0);
  ASSERT_EQ(TqsShapeVerify(b2.get()), 0);
  for (TqShape *other : {b.get(), b2.get()}) {
    const NearCuttingCounts d = BothWays(a.get(), other, "nested");
    EXPECT_EQ(d.used, 2);
    EXPECT_EQ(d.chained, 2);
  }
}

// Where a point inside a run of far segments starts another segment (two parts of an operand
// touching there), the runs are not taken as edges: the union is made with every far segment.
TEST(UnionNearCutting, FarRunsThroughATouchingPointAreLeftWhole) {
  // Two parts touching at (400000, 0), the point 0 of the first and 60 of the second, neither
  // ring starting there.
  ShapePtr a = Area({Polygon(0, 0, 400000, 120, 30), Ring{kSep}, Polygon(800000, 0, 400000, 120, 90)});
  ShapePtr b = Area({Polygon(-400000, 0, 90000, 96, 5)});
  ASSERT_EQ(TqsShapeVerify(a.get()), 0);
  ASSERT_EQ(TqsShapeVerify(b.get()), 0);
  const NearCuttingCounts d = BothWays(a.get(), b.get(), "touching");
  EXPECT_EQ(d.used, 2);
  EXPECT_EQ(d.chained, 0);
  EXPECT_EQ(d.unchained, 2);
}

// Without the caller's word the union never leaves segments out: every union is made by the full
// cutting unless its caller vouches for its operands (as the aggregate does for its own results).
TEST(UnionNearCutting, OnlyVouchedForOperandsTakeIt) {
  Rng rng{5858};
  ShapePtr a = Operand(rng, kCircles, 0, 0), b = Operand(rng, kCircles, 150000, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const NearCuttingCounts before = NearCutting();
  const Outcome full = Unite(a.get(), b.get(), false);
  EXPECT_EQ(NearCutting().tried, before.tried);
  const Outcome near = Unite(a.get(), b.get(), true);
  EXPECT_EQ(NearCutting().tried, before.tried + 1);
  ExpectSame(full, near, "circles");
}

}  // namespace

}  // namespace tqs_union_near_test
