/* Operands whose points are distinct but where their rings close: the far chains cut without
 * looking up points are the chains cut with the look-up wherever that succeeds, and an area
 * union says its result's points are distinct only when they are (shared vertices, results
 * changed since, and disjoint operands not vouched for all say no). */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "geometry/tq_arrange.h"
#include "geometry/tq_overlay.h"
#include "geometry/tq_overlay_util.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"
#include "tests/shape/relate/tqs_guard_support.h"
#include "tests/shape/relate/tqs_shape_maker.h"

namespace tq_overlay_distinct_test {

namespace {

using tq_arrange::Chains;
using tq_arrange::Pt;
using tq_arrange::Segment;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using Ring = std::vector<TqSimpleIntPoint>;

constexpr int64_t kShift = 10000000;

// Counter-clockwise polygon of n points on a circle about (cx, cy), closed.
Ring Circle(double cx, double cy, double r, int n) {
  Ring ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    ring.push_back({std::llround(cx + r * std::cos(a)) + kShift,
                    std::llround(cy + r * std::sin(a)) + kShift});
  }
  ring.push_back(ring.front());
  return ring;
}

Ring Square(int64_t x, int64_t y, int64_t d) {
  return {{x + kShift, y + kShift},
          {x + d + kShift, y + kShift},
          {x + d + kShift, y + d + kShift},
          {x + kShift, y + d + kShift},
          {x + kShift, y + kShift}};
}

ShapePtr Area(const std::vector<Ring> &parts) {
  Ring pts;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) pts.push_back({-1, 0});
    pts.insert(pts.end(), parts[k].begin(), parts[k].end());
  }
  ShapePtr s = MakeShape(parts.size() > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA,
                         pts);
  EXPECT_EQ(TqsShapeVerify(s.get()), 0);
  return s;
}

ShapePtr Unite(TqShape *a, TqShape *b) {
  ShapePtr out = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(out.get(), 4 * (a->num_points + b->num_points) + 64, 0, 0);
  EXPECT_EQ(TqsUnionAreas(a, b, out.get()), 0);
  return out;
}

// Segments of closed rings of distinct points, with drawn kinds (mostly far).
void RingSegments(Rng &rng, std::vector<Segment> &segs, std::vector<uint8_t> &kind) {
  const int rings = 1 + static_cast<int>(rng.Next() * 4);
  for (int r = 0; r < rings; ++r) {
    const int n = 3 + static_cast<int>(rng.Next() * 40);
    const double cx = 100000.0 * r, cy = 0, radius = 1000 + 30000 * rng.Next();
    std::vector<Pt> ring;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      ring.push_back({std::llround(cx + radius * std::cos(a)),
                      std::llround(cy + radius * std::sin(a))});
    }
    const int32_t source = rng.Next() < 0.5 ? 0 : 1;
    for (int k = 0; k < n; ++k) {
      segs.push_back({ring[k], ring[(k + 1) % n], source, 1});
      const double u = rng.Next();
      kind.push_back(u < 0.8 ? 0 : (u < 0.9 ? 1 : 2));
    }
  }
}

TEST(OverlayDistinct, FarChainsWithoutLookUpAsWithIt) {
  Rng rng{4242};
  int compared = 0;
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<Segment> segs;
    std::vector<uint8_t> kind;
    RingSegments(rng, segs, kind);
    Chains looked, plain;
    std::vector<Segment> looked_pieces, plain_pieces;
    std::vector<Pt> table;
    std::vector<uint8_t> seen;
    const bool with = tq_overlay::FarChains(segs, kind, nullptr, false, looked, looked_pieces,
                                            table, seen);
    const bool without = tq_overlay::FarChains(segs, kind, nullptr, false, plain, plain_pieces,
                                               table, seen, true);
    // Distinct points never make the look-up refuse: both answer alike.
    ASSERT_EQ(with, without) << "trial " << trial;
    if (!with) continue;
    ++compared;
    ASSERT_EQ(looked.begin, plain.begin);
    ASSERT_EQ(looked.segs.size(), plain.segs.size());
    EXPECT_EQ(std::memcmp(looked.segs.data(), plain.segs.data(),
                          looked.segs.size() * sizeof(Segment)),
              0);
    ASSERT_EQ(looked_pieces.size(), plain_pieces.size());
    EXPECT_EQ(std::memcmp(looked_pieces.data(), plain_pieces.data(),
                          looked_pieces.size() * sizeof(Segment)),
              0);
  }
  EXPECT_GT(compared, 200);
}

TEST(OverlayDistinct, UnionSaysWhenItsPointsAreDistinct) {
  // Two overlapping circles: one ring of distinct points.
  ShapePtr a = Area({Circle(0, 0, 50000, 64)}), b = Area({Circle(30000, 0, 50000, 64)});
  ShapePtr ab = Unite(a.get(), b.get());
  EXPECT_TRUE(tq_overlay::UnionPointsDistinct(ab.get()));
  // Another shape, or the same one with a point less, is not the result recorded.
  EXPECT_FALSE(tq_overlay::UnionPointsDistinct(a.get()));
  --ab->num_points;
  EXPECT_FALSE(tq_overlay::UnionPointsDistinct(ab.get()));
  ++ab->num_points;
  tq_overlay::ForgetUnionPointsDistinct();
  EXPECT_FALSE(tq_overlay::UnionPointsDistinct(ab.get()));

  // Two squares meeting at a corner, each overlapped by a third: the result passes the corner
  // twice.
  ShapePtr corner = Area({Square(0, 0, 1000), Square(1000, 1000, 1000)});
  ShapePtr third = Area({Square(500, -500, 200)});
  ShapePtr joined = Unite(corner.get(), third.get());
  EXPECT_FALSE(tq_overlay::UnionPointsDistinct(joined.get()));

  // Disjoint envelopes: distinct when both operands are vouched for, else not said.
  ShapePtr far = Area({Circle(500000, 500000, 20000, 32)});
  ShapePtr loose = Unite(ab.get(), far.get());
  EXPECT_FALSE(tq_overlay::UnionPointsDistinct(loose.get()));
  {
    const tq_overlay::DistinctOperands vouched(ab.get(), far.get());
    ShapePtr kept = Unite(ab.get(), far.get());
    EXPECT_TRUE(tq_overlay::UnionPointsDistinct(kept.get()));
  }
  {
    const tq_overlay::DistinctOperands half(ab.get(), nullptr);
    ShapePtr kept = Unite(ab.get(), far.get());
    EXPECT_FALSE(tq_overlay::UnionPointsDistinct(kept.get()));
  }
  // The vouching ends with its scope.
  ShapePtr after = Unite(ab.get(), far.get());
  EXPECT_FALSE(tq_overlay::UnionPointsDistinct(after.get()));
}

// The segments and box of an area taken as the scanner closes its rings and as vouched for.
void ExpectSameSegments(const TqShape *s, const char *what) {
  std::vector<Segment> scanned, vouched;
  tq_arrange::SegmentsBox scanned_box, vouched_box;
  const int a = tq_overlay::AppendAreaSegments(s, 1, scanned, &scanned_box);
  const int b = tq_overlay::AppendAreaSegments(s, 1, vouched, &vouched_box, true);
  EXPECT_EQ(a, b) << what;
  ASSERT_EQ(scanned.size(), vouched.size()) << what;
  EXPECT_EQ(std::memcmp(scanned.data(), vouched.data(), scanned.size() * sizeof(Segment)), 0)
      << what;
  EXPECT_EQ(std::memcmp(&scanned_box, &vouched_box, sizeof scanned_box), 0) << what;
}

TEST(OverlayDistinct, SegmentsOfDistinctRingsAsTheScannerClosesThem) {
  Ring shell = Circle(0, 0, 90000, 70), hole = Circle(0, 0, 40000, 30);
  std::reverse(hole.begin(), hole.end());
  Ring island = Circle(0, 0, 20000, 20);
  Ring holed = shell;
  holed.insert(holed.end(), hole.begin(), hole.end());
  ShapePtr s = Area({holed, island, Circle(300000, 0, 50000, 40)});
  ExpectSameSegments(s.get(), "parts and holes");
  // Laid out otherwise: a ring that never closes, a separator at the end, a ring of three points
  // (the scanner's statuses, and its segments, whatever they are).
  Ring open = Circle(0, 0, 50000, 12);
  open.pop_back();
  ShapePtr bad = MakeShape(TQ_ENTITY_AREA, open);
  ExpectSameSegments(bad.get(), "open ring");
  Ring trailing = Circle(0, 0, 50000, 12);
  trailing.push_back({-1, 0});
  ShapePtr tail = MakeShape(TQ_ENTITY_AREA, trailing);
  ExpectSameSegments(tail.get(), "separator at the end");
  Ring flat = {{kShift, kShift}, {kShift + 10, kShift}, {kShift, kShift}};
  flat.insert(flat.end(), shell.begin(), shell.end());
  ShapePtr thin = MakeShape(TQ_ENTITY_AREA, flat);
  ExpectSameSegments(thin.get(), "ring of three points");
  // Parts without points: a separator first, and two in a row.
  Ring lead = {{-1, 0}};
  lead.insert(lead.end(), shell.begin(), shell.end());
  ShapePtr leading = MakeShape(TQ_ENTITY_AREA, lead);
  ExpectSameSegments(leading.get(), "separator first");
  Ring twice = shell;
  twice.push_back({-1, 0});
  twice.push_back({-1, 0});
  twice.insert(twice.end(), island.begin(), island.end());
  ShapePtr doubled = MakeShape(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, twice);
  ExpectSameSegments(doubled.get(), "two separators in a row");
  // Two parts of two rings each, the second part's rings in the other order.
  Ring parts = holed;
  parts.push_back({-1, 0});
  Ring far_shell = Circle(300000, 0, 50000, 40), far_hole = Circle(300000, 0, 20000, 16);
  std::reverse(far_hole.begin(), far_hole.end());
  parts.insert(parts.end(), far_shell.begin(), far_shell.end());
  parts.insert(parts.end(), far_hole.begin(), far_hole.end());
  ShapePtr two = MakeShape(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, parts);
  ExpectSameSegments(two.get(), "two parts of two rings");
}

}  // namespace

}  // namespace tq_overlay_distinct_test
