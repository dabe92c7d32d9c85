/* The verification of results whose rings are mostly known to meet nothing (only the new rings and
 * the rings near them searched for pairs) against the full verification: every result of the
 * unions by parts of the guard's groups verified both ways, as it stands and with a crossing
 * planted in a new ring, and hand-made results whose new ring crosses, touches or keeps away from
 * the others. Both ways must leave the same status, points, kind, flags and measures. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/tq_segment.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_union_parts.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"
#include "tqs_union_balanced.h"
#include "tqs_union_parts_cases.h"

namespace tqs_verify_fresh_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Points = std::vector<TqSimpleIntPoint>;

// A shape with its known rings pointing at its own points.
struct Known {
  ShapePtr shape;
  std::vector<int32_t> first, last;
  std::vector<double> area;
  TqsKnownRings rings;

  void Point() {
    rings.points = shape->points;
    rings.num_points = shape->num_points;
    rings.first = first.data();
    rings.last = last.data();
    rings.area = area.data();
    rings.count = static_cast<int32_t>(area.size());
    rings.sum = 0.0;
    for (double a : area) rings.sum += a;
  }
};

Known CopyOf(const TqShape *s, const TqsKnownRings &k) {
  Known c{MakeShape(TQ_ENTITY_NIL, {}), {}, {}, {}, k};
  EXPECT_EQ(TqsShapeDuplicate(s, c.shape.get()), 0);
  c.first.assign(k.first, k.first + k.count);
  c.last.assign(k.last, k.last + k.count);
  c.area.assign(k.area, k.area + k.count);
  c.Point();
  return c;
}

// Verifies two copies, one fully and one with the fresh rings named; false (with a failure) when
// they differ. *status: the full verification's.
bool SameBothWays(const TqShape *s, const TqsKnownRings &k, const uint8_t *fresh, int *status) {
  Known full = CopyOf(s, k), part = CopyOf(s, k);
  const int a = TqsShapeVerifyRingsApartKnown(full.shape.get(), &full.rings);
  const int b = TqsShapeVerifyRingsApartFresh(part.shape.get(), &part.rings, fresh);
  *status = a;
  const TqShape *x = full.shape.get(), *y = part.shape.get();
  const bool same =
      a == b && x->num_points == y->num_points && x->entity == y->entity && x->flags == y->flags &&
      std::memcmp(&x->area, &y->area, sizeof x->area) == 0 &&
      std::memcmp(&x->length, &y->length, sizeof x->length) == 0 &&
      std::memcmp(&x->envelope, &y->envelope, sizeof x->envelope) == 0 &&
      std::memcmp(x->points, y->points, sizeof(TqSimpleIntPoint) * x->num_points) == 0;
  EXPECT_TRUE(same) << "status " << a << " / " << b;
  return same;
}

struct Tally {
  int results = 0;  // results of the road verified both ways
  int apart = 0;    // of which some ring not new has a box meeting no new ring's box
  int planted = 0;  // results with a crossing planted in a new ring
  int planted_found = 0;
  int differ = 0;
};
Tally tally;

bool BoxesMeet(const TqShape *s, const TqsKnownRings &k, int32_t u, int32_t w) {
  TqIntEnvelope b[2];
  const int32_t r[2] = {u, w};
  for (int i = 0; i < 2; ++i) {
    b[i] = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (int32_t p = k.first[r[i]]; p <= k.last[r[i]]; ++p) {
      b[i].minx = std::min(b[i].minx, s->points[p].x);
      b[i].miny = std::min(b[i].miny, s->points[p].y);
      b[i].maxx = std::max(b[i].maxx, s->points[p].x);
      b[i].maxy = std::max(b[i].maxy, s->points[p].y);
    }
  }
  return !(b[0].maxx < b[1].minx || b[1].maxx < b[0].minx || b[0].maxy < b[1].miny ||
           b[1].maxy < b[0].miny);
}

void Watch(const TqShape *result, const TqsKnownRings *known, const uint8_t *fresh) {
  ++tally.results;
  int status = 0;
  if (!SameBothWays(result, *known, fresh, &status)) ++tally.differ;
  bool apart = false;
  for (int32_t u = 0; u < known->count && !apart; ++u) {
    if (fresh[u] != 0) continue;
    bool meets = false;
    for (int32_t w = 0; w < known->count && !meets; ++w)
      meets = fresh[w] != 0 && BoxesMeet(result, *known, u, w);
    apart = !meets;
  }
  if (apart) ++tally.apart;
  // A crossing planted in the first new ring of six points or more: its second and third points
  // swapped (the ring's area kept positive or negative as it was). Where the ring turned there
  // as it does elsewhere, the segments to and from the swapped points then cross; a fault all the
  // same where they do not (counted apart from the crossings planted).
  for (int32_t k = 0; k < known->count; ++k) {
    if (fresh[k] == 0 || known->last[k] - known->first[k] < 6) continue;
    Known c = CopyOf(result, *known);
    TqSimpleIntPoint *p = c.shape->points + c.first[k];
    std::swap(p[1], p[2]);
    const double a = TqsShellArea(p, c.shape->points + c.last[k]);
    if ((a > 0.0) != (c.area[k] > 0.0) || a == 0.0) break;
    c.area[k] = a;
    c.Point();
    const bool crossing = TqsSectync(p, p + 2) != 0;
    if (crossing) ++tally.planted;
    if (!SameBothWays(c.shape.get(), c.rings, fresh, &status)) ++tally.differ;
    if (crossing && status != 0) ++tally.planted_found;
    break;
  }
}

TEST(VerifyFresh, UnionsByPartsVerifyAsInFull) {
  using tqs_test::union_balanced::BalancedVouchedVerified;
  using tqs_test::union_parts_cases::kSamples;
  using tqs_test::union_parts_cases::Values;
  const TqsUnionPartsWatch before = TqsUnionWatchByParts(&Watch);
  for (const auto &g : kSamples) {
    SCOPED_TRACE(g.name);
    tally = Tally{};
    EXPECT_GE(BalancedVouchedVerified(Values(g.group, g.seed, g.count)).last_points, 0);
    EXPECT_EQ(tally.differ, 0);
    // The road was taken, with rings left out of the search, and the planted crossings found.
    EXPECT_GT(tally.results, 0);
    EXPECT_GT(tally.apart, 0);
    EXPECT_GT(tally.planted, 0);
    EXPECT_EQ(tally.planted_found, tally.planted);
  }
  TqsUnionWatchByParts(before);
}

// A square ring, counter-clockwise, of side d from (x, y), closed.
Points Square(int64_t x, int64_t y, int64_t d) {
  return {{x, y}, {x + d, y}, {x + d, y + d}, {x, y + d}, {x, y}};
}

TEST(VerifyFresh, NewRingsAgainstRingsNotNew) {
  // Two rings not new, far apart, each its own part, then the new ring as the last part; on the
  // grid as they are, and scaled up so far that the segments of the rings not new are too long
  // for them to be left out.
  const Points kept[] = {Square(1000, 1000, 100), Square(5000, 1000, 100)};
  const struct {
    const char *name;
    Points ring;
    bool ok;
  } kCases[] = {
      {"apart", Square(3000, 3000, 100), true},
      {"apart, one box meeting", Square(1050, 1150, 100), true},
      {"crossing itself",
       {{3000, 3000}, {3200, 3000}, {3000, 3100}, {3100, 3300}, {3000, 3000}},
       false},
      {"crossing a ring not new", Square(1050, 1050, 100), false},
      {"a corner on a ring not new's corner", Square(1100, 1100, 100), true},
      {"a corner on a ring not new's side", Square(1100, 1050, 100), false},
      {"a side along a ring not new's", Square(1100, 1000, 100), true},
  };
  for (const int64_t scale : {int64_t{1}, int64_t{1} << 20})
    for (const auto &c : kCases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(scale);
      Points pts;
      Known k;
      for (const Points *r : {&kept[0], &kept[1], &c.ring}) {
        if (!pts.empty()) pts.push_back(tqs_test::kSep);
        k.first.push_back(static_cast<int32_t>(pts.size()));
        for (const TqSimpleIntPoint &q : *r) pts.push_back({q.x * scale, q.y * scale});
        k.last.push_back(static_cast<int32_t>(pts.size()) - 1);
        k.area.push_back(TqsShellArea(pts.data() + k.first.back(), pts.data() + k.last.back()));
      }
      k.shape = MakeShape(TQ_ENTITY_AREA, pts);
      k.Point();
      TqIntEnvelope box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
      for (const TqSimpleIntPoint &p : pts) {
        if (p.x < 0) continue;
        box = {std::min(box.minx, p.x), std::min(box.miny, p.y), std::max(box.maxx, p.x),
               std::max(box.maxy, p.y)};
      }
      k.rings.enveloped = true;
      k.rings.envelope = box;
      const uint8_t fresh[] = {0, 0, 1};
      int status = 0;
      EXPECT_TRUE(SameBothWays(k.shape.get(), k.rings, fresh, &status));
      EXPECT_EQ(status == 0, c.ok) << status;
    }
}

}  // namespace

}  // namespace tqs_verify_fresh_test
