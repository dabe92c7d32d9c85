/* Guard of what verification leaves of area union results: every step of a left fold of
 * overlapping circles (the running result grows to one large part with many holes) digested, and
 * each union's verified result compared field by field with the result of the same union left
 * unverified and then verified by the general road, over generated unions and over unions whose
 * rings meet at vertices (holes touching each other or their shell). */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_bench_plane.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_union_verify_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;

using namespace tqs_test::bench_plane;

// Rings one after another in one part (shell first, then holes).
std::vector<TqSimpleIntPoint> Part(std::initializer_list<std::vector<TqSimpleIntPoint>> rings) {
  std::vector<TqSimpleIntPoint> out;
  for (const auto &r : rings) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// n circles of 96 points and radii 20 to 30 about centres spread over a square of the given side.
std::vector<ShapePtr> Circles(uint64_t seed, int n, double side) {
  Rng rng{seed};
  std::vector<ShapePtr> values;
  for (int i = 0; i < n; ++i) {
    const double x = rng.Next() * side, y = rng.Next() * side, r = 20 + 10 * rng.Next();
    values.push_back(Circle(x, y, r, 96));
  }
  return values;
}

ShapePtr Unite(TqShape *a, TqShape *b) {
  ShapePtr r = MakeShape(TQ_ENTITY_NIL, {});
  EXPECT_EQ(TqShapeUnion(a, b, r.get()), 0);
  return r;
}

// Everything verification sets on a shape.
void ExpectSameFields(const TqShape *got, const TqShape *want) {
  ASSERT_EQ(got->num_points, want->num_points);
  EXPECT_EQ(std::memcmp(got->points, want->points, sizeof(TqSimpleIntPoint) * got->num_points),
            0);
  EXPECT_EQ(got->entity, want->entity);
  EXPECT_EQ(got->flags, want->flags);
  EXPECT_EQ(std::memcmp(&got->area, &want->area, sizeof got->area), 0) << got->area;
  EXPECT_EQ(std::memcmp(&got->length, &want->length, sizeof got->length), 0) << got->length;
  EXPECT_EQ(got->envelope.minx, want->envelope.minx);
  EXPECT_EQ(got->envelope.miny, want->envelope.miny);
  EXPECT_EQ(got->envelope.maxx, want->envelope.maxx);
  EXPECT_EQ(got->envelope.maxy, want->envelope.maxy);
}

// The union of a and b as the union verifies it, against the same union left unverified (the
// variable that hands verification to a later check) and then verified by TqsShapeVerify.
void ExpectVerifiedAsGeneral(TqShape *a, TqShape *b) {
  ShapePtr got = Unite(a, b);
  ASSERT_EQ(setenv("TQEXTRAVERIFY", "1", 1), 0);
  ShapePtr raw = Unite(a, b);
  unsetenv("TQEXTRAVERIFY");
  TqsShapeSetCalcFlags(raw.get(), 0);
  ASSERT_EQ(TqsShapeVerify(raw.get()), 0);
  ExpectSameFields(got.get(), raw.get());
}

TEST(UnionVerifyGuard, EveryStepOfALeftFoldKeepsItsBytes) {
  std::vector<ShapePtr> values = Circles(7, 503, 400);
  tqs_test::ShapeDigest digest, measures;
  ShapePtr acc = std::move(values[0]);
  for (size_t k = 1; k < values.size(); ++k) {
    acc = Unite(acc.get(), values[k].get());
    digest.Shape(acc.get());
    measures.Mix(acc->length);
    measures.Mix(static_cast<uint64_t>(acc->flags));
    measures.Mix(static_cast<uint64_t>(static_cast<uint16_t>(acc->entity)));
  }
  EXPECT_EQ(acc->num_points, 1330);
  EXPECT_EQ(digest.h, 0xcc679f8533c5b90dull) << std::hex << "0x" << digest.h;
  EXPECT_EQ(measures.h, 0xd97664de51fbd2f0ull) << std::hex << "0x" << measures.h;
  EXPECT_EQ(TqShapeTest(acc.get()), 0);
}

// Unions of generated circles and of circles with a few vertices, some of several parts, each
// verified as the general road verifies the same points.
TEST(UnionVerifyGuard, GeneratedUnionsVerifiedAsTheGeneralRoad) {
  Rng rng{11};
  for (int c = 0; c < 60; ++c) {
    SCOPED_TRACE(c);
    ShapePtr acc;
    const int steps = 2 + static_cast<int>(rng.Next() * 6);
    for (int s = 0; s < steps; ++s) {
      const double x = rng.Next() * 60, y = rng.Next() * 60, r = 5 + 15 * rng.Next();
      const int n = 4 + static_cast<int>(rng.Next() * 40);
      ShapePtr next = Circle(x, y, r, n);
      if (!acc) {
        acc = std::move(next);
        continue;
      }
      ExpectVerifiedAsGeneral(acc.get(), next.get());
      acc = Unite(acc.get(), next.get());
    }
  }
}

// Unions whose results have rings of one part meeting at a vertex: two holes touching each
// other, a hole touching its shell, and a hole closed by the second operand at one vertex.
TEST(UnionVerifyGuard, RingsMeetingAtVerticesVerifiedAsTheGeneralRoad) {
  struct Case {
    const char *name;
    std::vector<TqSimpleIntPoint> a, b;
  };
  const Case cases[] = {
      {"two holes touching at a corner",
       Part({Ring({{0, 0}, {40, 0}, {40, 40}, {0, 40}}),
             Ring({{5, 5}, {5, 20}, {20, 20}, {20, 5}}),
             Ring({{20, 20}, {20, 35}, {35, 35}, {35, 20}})}),
       Ring({{35, 10}, {50, 10}, {50, 30}, {35, 30}})},
      {"hole touching its shell",
       Part({Ring({{0, 0}, {40, 0}, {40, 20}, {40, 40}, {0, 40}}),
             Ring({{40, 20}, {30, 10}, {20, 20}, {30, 30}})}),
       Ring({{-10, 10}, {5, 10}, {5, 30}, {-10, 30}})},
      {"hole closed at one vertex by the other operand",
       Ring({{0, 0}, {40, 0}, {40, 40}, {30, 40}, {30, 10}, {10, 10}, {10, 40}, {0, 40}}),
       Ring({{10, 35}, {30, 40}, {10, 45}})},
      {"a hole cut into four touching at the corners of a square",
       Part({Ring({{0, 0}, {40, 0}, {40, 40}, {0, 40}}),
             Ring({{10, 10}, {10, 30}, {30, 30}, {30, 10}})}),
       Ring({{20, 10}, {30, 20}, {20, 30}, {10, 20}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr a = Verified(c.a), b = Verified(c.b);
    ExpectVerifiedAsGeneral(a.get(), b.get());
  }
}

// The entry for such results on shapes whose parts' rings are apart, some of them turned the
// wrong way or flat, with z and measures (separators' values not yet cleared): every status and
// field as TqsShapeVerify gives them.
TEST(UnionVerifyGuard, RingsApartEntryAsTheGeneralRoad) {
  const auto shell = Ring({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
  const auto hole = Ring({{10, 10}, {10, 20}, {20, 20}, {20, 10}});
  const auto hole2 = Ring({{25, 25}, {25, 35}, {35, 35}, {35, 25}});
  const auto far = Ring({{60, 0}, {70, 0}, {65, 10}});
  auto reversed = [](std::vector<TqSimpleIntPoint> r) {
    std::reverse(r.begin(), r.end());
    return r;
  };
  const std::vector<TqSimpleIntPoint> sep{{-1, 0}};
  auto join = [](std::initializer_list<std::vector<TqSimpleIntPoint>> pieces) {
    std::vector<TqSimpleIntPoint> out;
    for (const auto &r : pieces) out.insert(out.end(), r.begin(), r.end());
    return out;
  };
  struct Case {
    const char *name;
    std::vector<TqSimpleIntPoint> points;
  };
  const Case cases[] = {
      {"one ring", shell},
      {"one ring turned", reversed(shell)},
      {"shell and holes", join({shell, hole, hole2})},
      {"two parts", join({shell, hole, sep, far})},
      {"a hole turned", join({shell, hole, reversed(hole2)})},
      {"a shell turned", join({reversed(shell), reversed(hole), sep, far})},
      {"a second part turned", join({shell, hole, sep, reversed(far)})},
      {"a flat ring", join({shell, sep, Ring({{60, 0}, {70, 0}, {80, 0}})})},
      {"a ring of three points", join({shell, sep, Ring({{60, 0}, {70, 0}})})},
      {"a ring left open", join({{{Grid(60), Grid(0)}, {Grid(70), Grid(0)}, {Grid(65), Grid(10)}},
                                 sep, shell})},
      {"a ring left open behind a hole",
       join({shell, hole, {{Grid(60), Grid(0)}, {Grid(70), Grid(0)}}, sep, far})},
  };
  for (const Case &c : cases) {
    for (int zm = 0; zm < 2; ++zm) {
      SCOPED_TRACE(std::string(c.name) + (zm ? ", z and m" : ""));
      std::vector<int64_t> z, m;
      if (zm)
        for (size_t k = 0; k < c.points.size(); ++k) {
          z.push_back(static_cast<int64_t>(5 + k));
          m.push_back(static_cast<int64_t>(7 * k));
        }
      ShapePtr got = MakeShape(TQ_ENTITY_AREA, c.points, kUnits, z, m, kFalse, kFalse);
      ShapePtr want = MakeShape(TQ_ENTITY_AREA, c.points, kUnits, z, m, kFalse, kFalse);
      ASSERT_EQ(TqsShapeVerifyRingsApart(got.get()), TqsShapeVerify(want.get()));
      ExpectSameFields(got.get(), want.get());
      if (zm && got->num_points == want->num_points) {
        EXPECT_EQ(std::memcmp(got->z, want->z, sizeof(int64_t) * got->num_points), 0);
        EXPECT_EQ(std::memcmp(got->m, want->m, sizeof(int64_t) * got->num_points), 0);
      }
    }
  }
}

// The rings of a plain area as the ring scans find them (each closed at the first repeat of its
// first point in its part), with their areas summed in order.
struct ScannedRings {
  std::vector<int32_t> first, last;
  std::vector<double> area;
  double sum = 0.0;
};
ScannedRings Scan(const TqShape *s) {
  ScannedRings out;
  const TqSimpleIntPoint *p = s->points;
  const int32_t n = s->num_points;
  for (int32_t r = 0; r < n;) {
    if (p[r].x == -1 && p[r].y == 0) {
      ++r;
      continue;
    }
    int32_t e = r + 1;
    while (e < n && !(p[e].x == p[r].x && p[e].y == p[r].y)) ++e;
    if (e == n) break;
    out.first.push_back(r);
    out.last.push_back(e);
    out.area.push_back(TqsShellArea(p + r, p + e));
    out.sum += out.area.back();
    r = e + 1;
  }
  return out;
}

// The rings an area union records for the results it writes with rings apart: every step of a
// left fold of circles, each record checked against the result's points as the ring scans
// measure them, and against the shape measures' area of the unverified result.
TEST(UnionVerifyGuard, RecordedRingsAreTheWrittenOnes) {
  std::vector<ShapePtr> values = Circles(13, 120, 200);
  ShapePtr acc = std::move(values[0]);
  int recorded = 0;
  for (size_t k = 1; k < values.size(); ++k) {
    SCOPED_TRACE(k);
    ShapePtr out = MakeShape(TQ_ENTITY_NIL, {});
    ASSERT_EQ(TqsShapeAllocate(out.get(), 2 * (acc->num_points + values[k]->num_points), 0, 0), 0);
    ASSERT_EQ(TqsUnionAreas(acc.get(), values[k].get(), out.get()), 0);
    const TqsKnownRings *known = tq_overlay::UnionApartRings(out.get());
    if (known != nullptr) {
      ++recorded;
      const ScannedRings scan = Scan(out.get());
      EXPECT_EQ(known->points, out->points);
      EXPECT_EQ(known->num_points, out->num_points);
      ASSERT_EQ(known->count, static_cast<int32_t>(scan.area.size()));
      for (int32_t r = 0; r < known->count; ++r) {
        EXPECT_EQ(known->first[r], scan.first[r]);
        EXPECT_EQ(known->last[r], scan.last[r]);
        EXPECT_EQ(std::memcmp(&known->area[r], &scan.area[r], sizeof(double)), 0);
      }
      EXPECT_EQ(std::memcmp(&known->sum, &scan.sum, sizeof(double)), 0);
      const double measured = TqsShapeRingsArea(out.get());
      EXPECT_EQ(std::memcmp(&known->sum, &measured, sizeof(double)), 0);
    }
    acc = Unite(acc.get(), values[k].get());
  }
  EXPECT_GT(recorded, 100);
}

// The entry with known rings takes an area only from a record on the shape's own points, count
// and ring bounds: records that differ in any of these, with areas that would show if taken,
// leave every status and field as TqsShapeVerify gives them; a faithful record too. With a hole
// turned the wrong way, a record of the rings as they should turn, taken, would spare the hole
// its turning.
TEST(UnionVerifyGuard, KnownRingsEntryTakesOnlyMatchingRecords) {
  const auto shell = Ring({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
  const auto hole = Ring({{10, 10}, {10, 20}, {20, 20}, {20, 10}});
  const auto far = Ring({{60, 0}, {70, 0}, {65, 10}});
  auto shape_points = [&](bool turned) {
    std::vector<TqSimpleIntPoint> h = hole;
    if (turned) std::reverse(h.begin(), h.end());
    std::vector<TqSimpleIntPoint> points = Part({shell, h});
    points.push_back({-1, 0});
    points.insert(points.end(), far.begin(), far.end());
    return points;
  };
  enum Fault { kNone, kPoints, kCount, kFirst, kLast, kFewer };
  for (bool turned : {false, true}) {
    for (Fault fault : {kNone, kPoints, kCount, kFirst, kLast, kFewer}) {
      if (turned && fault == kNone) continue;  // the record must be faithful then
      SCOPED_TRACE(std::to_string(static_cast<int>(fault)) + (turned ? ", hole turned" : ""));
      const std::vector<TqSimpleIntPoint> points = shape_points(turned);
      ShapePtr got = MakeShape(TQ_ENTITY_AREA, points, kUnits, {}, {}, kFalse, kFalse);
      ShapePtr want = MakeShape(TQ_ENTITY_AREA, points, kUnits, {}, {}, kFalse, kFalse);
      ShapePtr as_should = MakeShape(TQ_ENTITY_AREA, shape_points(false), kUnits, {}, {}, kFalse,
                                     kFalse);
      ScannedRings scan = Scan(as_should.get());
      ASSERT_EQ(scan.area.size(), 3u);
      TqsKnownRings known{got->points, got->num_points, scan.first.data(), scan.last.data(),
                          scan.area.data(), 3, scan.sum};
      if (fault != kNone) {
        for (double &a : scan.area) a *= 3;  // wrong areas of the right signs: taken, they show
        scan.sum *= 3;
      }
      if (fault == kPoints) known.points = want->points;
      if (fault == kCount) known.num_points -= 1;
      if (fault == kFirst) std::fill(scan.first.begin(), scan.first.end(), 1);
      if (fault == kLast) std::fill(scan.last.begin(), scan.last.end(), 0);
      if (fault == kFewer) known.count = 0;
      ASSERT_EQ(TqsShapeVerifyRingsApartKnown(got.get(), &known), TqsShapeVerify(want.get()));
      ExpectSameFields(got.get(), want.get());
    }
  }
}

}  // namespace

}  // namespace tqs_union_verify_guard_test
