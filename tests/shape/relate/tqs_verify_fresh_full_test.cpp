/* The verification of results whose rings are mostly known to meet nothing, which makes no chains
 * for the rings it leaves out of the pair search, against the verifications that know nothing of
 * new rings: every result of the unions by parts of the guard's groups verified as the road
 * verifies it, with its rings known but none named new, and as any shape is verified; then with
 * faults planted in a new ring (a point repeated at once, a vertex moved onto a point of a ring
 * not new). Every way must leave the same status, points, kind, flags, envelope and measures, and
 * the rings' areas and boxes that the road hands to the verification must be those of their
 * points. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_union_parts.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"
#include "tqs_union_balanced.h"
#include "tqs_union_parts_cases.h"

namespace tqs_verify_fresh_full_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;

// A copy of a result with its known rings pointing at the copy's points.
struct Known {
  ShapePtr shape;
  std::vector<int32_t> first, last;
  std::vector<double> area;
  std::vector<TqIntEnvelope> box;  // when the road gave the rings' boxes
  TqsKnownRings rings;

  // The known rings on the copy's points, each ring's area and box (when given) taken on them
  // and the areas summed in order.
  void Point() {
    for (size_t k = 0; k < box.size(); ++k) {
      TqIntEnvelope &b = box[k];
      b = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
      for (int32_t i = first[k]; i <= last[k]; ++i) {
        b.minx = std::min(b.minx, shape->points[i].x);
        b.miny = std::min(b.miny, shape->points[i].y);
        b.maxx = std::max(b.maxx, shape->points[i].x);
        b.maxy = std::max(b.maxy, shape->points[i].y);
      }
    }
    rings.box = box.empty() ? nullptr : box.data();
    rings.points = shape->points;
    rings.num_points = shape->num_points;
    rings.first = first.data();
    rings.last = last.data();
    rings.count = static_cast<int32_t>(first.size());
    rings.sum = 0.0;
    for (size_t k = 0; k < first.size(); ++k) {
      area[k] = TqsShellArea(shape->points + first[k], shape->points + last[k]);
      rings.sum += area[k];
    }
    rings.area = area.data();
  }
};

Known CopyOf(const TqShape *s, const TqsKnownRings &k) {
  Known c{MakeShape(TQ_ENTITY_NIL, {}), {}, {}, {}, {}, k};
  EXPECT_EQ(TqsShapeDuplicate(s, c.shape.get()), 0);
  c.first.assign(k.first, k.first + k.count);
  c.last.assign(k.last, k.last + k.count);
  c.area.assign(k.area, k.area + k.count);
  // The road's areas are those TqsShellArea gives the rings' points, bit for bit.
  for (int32_t r = 0; r < k.count; ++r) {
    const double a = TqsShellArea(s->points + k.first[r], s->points + k.last[r]);
    EXPECT_EQ(std::memcmp(&a, &k.area[r], sizeof a), 0) << "ring " << r;
  }
  if (k.box != nullptr) {
    c.box.assign(k.box, k.box + k.count);
    // The road's boxes are those of the rings' points.
    const std::vector<TqIntEnvelope> given = c.box;
    c.Point();
    for (size_t r = 0; r < given.size(); ++r)
      EXPECT_EQ(std::memcmp(&given[r], &c.box[r], sizeof given[r]), 0) << "ring " << r;
    return c;
  }
  c.Point();
  return c;
}

bool Same(int a, const TqShape *x, int b, const TqShape *y) {
  if (a != b) return false;
  if (a != 0) return true;
  return x->num_points == y->num_points && x->entity == y->entity && x->flags == y->flags &&
         std::memcmp(&x->area, &y->area, sizeof x->area) == 0 &&
         std::memcmp(&x->length, &y->length, sizeof x->length) == 0 &&
         std::memcmp(&x->envelope, &y->envelope, sizeof x->envelope) == 0 &&
         std::memcmp(x->points, y->points, sizeof(TqSimpleIntPoint) * x->num_points) == 0;
}

struct Tally {
  int results = 0;
  int differ = 0;
  int repeats = 0, repeats_refused = 0;
  int moved = 0, moved_refused = 0;
};
Tally tally;

// How the shape is verified besides, as any shape is: not (the general road may remove a point
// repeated at once), in full, or only whether it is refused (where the general road, on a shape
// whose rings meet, may find another of its faults first).
enum class Plain { kNot, kSame, kRefused };

// The shape verified with the new rings named and with none named: the status of the first.
int BothWays(const Known &k, const uint8_t *fresh, Plain plain) {
  Known named = CopyOf(k.shape.get(), k.rings), none = CopyOf(k.shape.get(), k.rings);
  const int a = TqsShapeVerifyRingsApartFresh(named.shape.get(), &named.rings, fresh);
  const int b = TqsShapeVerifyRingsApartKnown(none.shape.get(), &none.rings);
  bool same = Same(a, named.shape.get(), b, none.shape.get());
  EXPECT_TRUE(same) << "status " << a << " / " << b;
  if (plain != Plain::kNot) {
    Known bare = CopyOf(k.shape.get(), k.rings);
    const int c = TqsShapeVerify(bare.shape.get());
    const bool agree = plain == Plain::kSame ? Same(a, named.shape.get(), c, bare.shape.get())
                                             : (a == 0) == (c == 0);
    EXPECT_TRUE(agree) << "status " << a << " / " << c;
    same = same && agree;
  }
  if (!same) ++tally.differ;
  return a;
}

void Watch(const TqShape *result, const TqsKnownRings *known, const uint8_t *fresh) {
  ++tally.results;
  const Known as_is = CopyOf(result, *known);
  BothWays(as_is, fresh, Plain::kSame);
  int32_t new_ring = -1, old_ring = -1;
  for (int32_t k = 0; k < known->count; ++k) {
    if (fresh[k] != 0 && new_ring < 0 && known->last[k] - known->first[k] >= 6) new_ring = k;
    if (fresh[k] == 0 && old_ring < 0) old_ring = k;
  }
  if (new_ring < 0) return;
  {
    // A point of the new ring repeated at once: its rings after it move one point on.
    Known c = CopyOf(result, *known);
    const int32_t at = c.first[new_ring] + 2;
    std::vector<TqSimpleIntPoint> pts(c.shape->points, c.shape->points + c.shape->num_points);
    pts.insert(pts.begin() + at, pts[static_cast<size_t>(at)]);
    ASSERT_EQ(TqsShapeAllocate(c.shape.get(), static_cast<int>(pts.size()), 0, 0), 0);
    std::memcpy(c.shape->points, pts.data(), pts.size() * sizeof(TqSimpleIntPoint));
    c.shape->num_points = static_cast<int32_t>(pts.size());
    c.last[new_ring] += 1;
    for (size_t k = static_cast<size_t>(new_ring) + 1; k < c.first.size(); ++k) {
      c.first[k] += 1;
      c.last[k] += 1;
    }
    c.Point();
    ++tally.repeats;
    if (BothWays(c, fresh, Plain::kNot) == TQS_ERR_REPEATED_VERTEX) ++tally.repeats_refused;
  }
  if (old_ring >= 0) {
    // A vertex of the new ring moved onto the first point of a ring not new, however far: the
    // new ring then meets it there, or crosses it or itself on the way.
    Known c = CopyOf(result, *known);
    c.shape->points[c.first[new_ring] + 3] = c.shape->points[c.first[old_ring]];
    c.Point();
    ++tally.moved;
    if (BothWays(c, fresh, Plain::kRefused) != 0) ++tally.moved_refused;
  }
}

TEST(VerifyFreshFull, UnionsByPartsVerifyAsAnyShape) {
  using tqs_test::union_balanced::BalancedVouchedVerified;
  using tqs_test::union_parts_cases::kSamples;
  using tqs_test::union_parts_cases::Values;
  const TqsUnionPartsWatch before = TqsUnionWatchByParts(&Watch);
  for (const auto &g : kSamples) {
    SCOPED_TRACE(g.name);
    tally = Tally{};
    EXPECT_GE(BalancedVouchedVerified(Values(g.group, g.seed, g.count)).last_points, 0);
    EXPECT_EQ(tally.differ, 0);
    EXPECT_GT(tally.results, 0);
    // Every repeated point is refused; the moved vertices leave the rings valid only by chance.
    EXPECT_GT(tally.repeats, 0);
    EXPECT_EQ(tally.repeats_refused, tally.repeats);
    EXPECT_GT(tally.moved_refused, 0);
  }
  TqsUnionWatchByParts(before);
}

}  // namespace

}  // namespace tqs_verify_fresh_full_test
