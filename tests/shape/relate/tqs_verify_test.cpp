/* Verification: one shape per fault code, and the shapes that pass, including re-tracing. */
#include "shape/relate/tqs_verify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_stage.h"
#include "shape_fixture.h"
#include "tqs_shape_maker.h"

namespace tqs_verify_test {

namespace {

using namespace shape_fixture;  // Pt, kSep, TestShape, Square, Reversed, Join

constexpr int kArea = TQ_ENTITY_AREA;
constexpr int kMultiArea = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
constexpr int kSimple = TQ_ENTITY_SIMPLE_LINE;

struct FaultCase {
  const char *name;
  int entity;
  std::vector<Pt> pts;
  std::vector<int64_t> z;
  int status;
};

TEST(VerifyFaults, OneShapePerCode) {
  const std::vector<Pt> ell = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}, {0, 0}};
  const FaultCase cases[] = {
      {"short line", kSimple, {{0, 0}, {0, 0}}, {}, TQS_ERR_TOO_FEW_POINTS},
      {"negative", kSimple, {{-3, 0}, {5, 5}}, {}, TQ_ERR_OUT_OF_GRID},
      {"separator first", kSimple, {kSep, {0, 0}, {5, 5}}, {}, TQS_ERR_MISPLACED_SEPARATOR},
      {"open ring", kArea, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, TQS_ERR_RING_NOT_CLOSED},
      {"ring open in z", kArea, Square(0, 0, 10), {0, 0, 0, 0, 5}, TQS_ERR_RING_NOT_CLOSED},
      {"hole beside shell",
       kArea,
       Join({Square(0, 0, 10), Reversed(Square(20, 0, 2))}, false),
       {},
       TQS_ERR_HOLE_OUTSIDE},
      {"hole in the notch",
       kArea,
       Join({ell, Reversed(Square(14, 14, 2))}, false),
       {},
       TQS_ERR_HOLE_OUTSIDE},
      {"zero area", kArea, {{0, 0}, {10, 0}, {5, 0}, {0, 0}}, {}, TQS_ERR_ZERO_AREA_RING},
      {"vertical step",
       kArea,
       {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       {0, 0, 7, 0, 0, 0},
       TQS_ERR_REPEATED_VERTEX},
      {"outer in outer",
       kMultiArea,
       Join({Square(0, 0, 10), Square(2, 2, 2)}, true),
       {},
       TQS_ERR_PARTS_OVERLAP},
      {"bow tie", kArea, {{0, 0}, {10, 10}, {10, 0}, {0, 4}, {0, 0}}, {}, TQS_ERR_SELF_CROSSING},
      {"spike",
       kArea,
       {{0, 0}, {10, 0}, {10, 10}, {10, 5}, {10, 15}, {0, 10}, {0, 0}},
       {},
       TQS_ERR_SELF_CROSSING},
      {"simple line crossing",
       kSimple,
       {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
       {},
       TQS_ERR_SELF_CROSSING},
      {"simple line touches inside",
       kSimple,
       {{0, 0}, {10, 0}, {10, 10}, {10, 0}, {20, 0}},
       {},
       TQS_ERR_SELF_CROSSING},
      {"simple line vertex touch",
       kSimple,
       {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {10, 0}, {20, 0}},
       {},
       TQS_ERR_SELF_CROSSING},
      {"simple line back over itself",
       kSimple,
       {{0, 0}, {10, 0}, {5, 0}},
       {},
       TQS_ERR_SELF_CROSSING},
      {"same segment twice",
       TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART,
       Join({{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}}, true),
       {},
       TQS_ERR_SELF_CROSSING},
      {"touching holes of two parts",
       kMultiArea,
       Join({Join({Square(0, 0, 10), {{10, 10}, {9, 6}, {6, 9}, {10, 10}}}, false),
             Join({Square(10, 10, 10), {{10, 10}, {11, 14}, {14, 11}, {10, 10}}}, false)},
            true),
       {},
       TQS_ERR_PARTS_OVERLAP},
      {"inner triangle at a corner",
       kMultiArea,
       Join({Square(0, 0, 10), {{0, 0}, {5, 1}, {1, 5}, {0, 0}}}, true),
       {},
       TQS_ERR_BACKWARD_PIECE},
  };
  for (const FaultCase &c : cases) {
    TestShape s(c.entity, c.pts, c.z);
    EXPECT_EQ(TqsShapeVerify(s.get()), c.status) << c.name;
  }
  EXPECT_EQ(TqsShapeVerify(nullptr), TQ_ERR_NULL_POINTER);
}

TEST(VerifyLight, OnlyEnvelopedAndMeasured) {
  TestShape line(TQ_ENTITY_LINE, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  ASSERT_EQ(TqsShapeVerify(line.get()), 0);
  EXPECT_EQ(line->area, 0.0);
  EXPECT_DOUBLE_EQ(line->length, 10.0 + 2.0 * 14.142135623730951);
  EXPECT_EQ(line->flags & TQ_FLAG_EXTENT_CURRENT, TQ_FLAG_EXTENT_CURRENT);
  TestShape multi(TQ_ENTITY_POINT, {{1, 1}, {1, 1}});
  ASSERT_EQ(TqsShapeVerify(multi.get()), 0);
  EXPECT_EQ(multi->length, 0.0);
}

TEST(VerifySimpleLine, PassingShapes) {
  struct {
    const char *name;
    int entity;
    std::vector<Pt> pts;
    std::vector<int64_t> z;
  } cases[] = {
      {"closed", kSimple, Square(0, 0, 10), {}},
      {"end to end parts",
       TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART,
       Join({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}, true),
       {}},
      {"parts meeting at both ends",
       TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART,
       Join({{{0, 0}, {10, 0}}, {{0, 0}, {0, 10}, {10, 0}}}, true),
       {}},
      {"crossing at two heights", kSimple, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {0, 0, 50, 50}},
      {"collinear continuation", kSimple, {{0, 0}, {5, 0}, {10, 0}}, {}},
  };
  for (const auto &c : cases) {
    TestShape s(c.entity, c.pts, c.z);
    EXPECT_EQ(TqsShapeVerify(s.get()), 0) << c.name;
  }
}

TEST(VerifyArea, ClockwiseSquareTurned) {
  TestShape s(kArea, Reversed(Square(0, 0, 10)));
  ASSERT_EQ(TqsShapeVerify(s.get()), 0);
  EXPECT_EQ(s.Points(), Square(0, 0, 10));
  EXPECT_EQ(s->area, 100.0);
  EXPECT_EQ(s->length, 40.0);
  EXPECT_EQ(s->flags & (TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_AREA_CURRENT | TQ_FLAG_LENGTH_CURRENT),
            TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_AREA_CURRENT | TQ_FLAG_LENGTH_CURRENT);
  EXPECT_EQ(s->flags & TQ_FLAG_JOINED_TESTED, TQ_FLAG_JOINED_TESTED);
  EXPECT_EQ(s->flags & TQ_FLAG_JOINED_FOUND, 0);
}

TEST(VerifyArea, HoleAndIslandNesting) {
  TestShape holed(kArea, Join({Square(0, 0, 10), Square(2, 2, 2)}, false));
  ASSERT_EQ(TqsShapeVerify(holed.get()), 0);
  EXPECT_EQ(holed->area, 96.0);
  // An island inside the hole of another part.
  TestShape island(
      kMultiArea,
      Join({Join({Square(0, 0, 30), Reversed(Square(5, 5, 20))}, false), Square(10, 10, 5)}, true));
  ASSERT_EQ(TqsShapeVerify(island.get()), 0);
  EXPECT_EQ(island->area, 900.0 - 400.0 + 25.0);
}

TEST(VerifyArea, SharedEdgeRetracedIntoOneRing) {
  TestShape s(kMultiArea, Join({Square(0, 0, 1), Square(1, 0, 1)}, true));
  ASSERT_EQ(TqsShapeVerify(s.get()), 0);
  EXPECT_EQ(s.Points(), (std::vector<Pt>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 0}}));
  EXPECT_EQ(s->entity, kArea);
  EXPECT_EQ(s->area, 2.0);
}

TEST(VerifyArea, HoleTouchingShellBecomesJoinedRing) {
  // The hole touches the shell's vertex (10,5).
  TestShape s(kArea,
              Join({{{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
                    {{10, 5}, {5, 4}, {5, 6}, {10, 5}}},
                   false),
              {}, {1, 2, 3, 4, 5, 1, 6, 7, 8, 6});
  ASSERT_EQ(TqsShapeVerify(s.get()), 0);
  EXPECT_EQ(s->area, 95.0);
  EXPECT_EQ(s->num_points, 9);  // one ring through (10,5) twice
  EXPECT_EQ(s->flags & (TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND),
            TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND);
  // Measures travel with their vertices.
  for (int i = 0; i < s->num_points; ++i) {
    const TqSimpleIntPoint p = s->points[i];
    if (p.x == 5 && p.y == 4) {
      EXPECT_EQ(s->m[i], 7);
    }
  }
}

TEST(VerifyArea, CornerTouchingPartsStaySeparate) {
  TestShape s(kMultiArea, Join({Square(0, 0, 1), Square(1, 1, 1)}, true));
  ASSERT_EQ(TqsShapeVerify(s.get()), 0);
  EXPECT_EQ(s->area, 2.0);
  EXPECT_EQ(s->entity, kMultiArea);
}

// Known fault, not mended yet (hence disabled): re-tracing does not give its own result back.
// Where two rings of an area meet at a point, every ring is re-traced, and a ring that meets
// nothing is cut at its first vertex and at its second, then traced from whichever of the two
// comes first by x and y: from (0,10) here, from (0,0) when the result is verified again. Rings
// that meet may likewise come out in another order when verified again. Verified once, such an
// area (a geodesic buffer's result on a coarse grid: see tq_geobuffer_coarse_retrace_test.cpp)
// fails TqShapeTest with TQS_CHECK_DIFFERS. Mending it changes the points of re-traced areas,
// and with them the checksums of the guards that make such areas.
TEST(VerifyArea, DISABLED_RetracedAreaVerifiesToItself) {
  const std::vector<Pt> away = {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}};
  TestShape s(kMultiArea, Join({away, Square(30, 0, 10), Square(40, 10, 10)}, true));
  ASSERT_EQ(TqsShapeVerify(s.get()), 0);
  EXPECT_EQ(TqShapeTest(s.get()), 0);
}

TEST(VerifyArea, GridExtremes) {
  const int64_t t = 9007199254740992LL - 10;
  TestShape s(kArea, Reversed(Square(t - 100, t - 100, 100)));
  ASSERT_EQ(TqsShapeVerify(s.get()), 0);
  EXPECT_EQ(s->area, 10000.0);
  EXPECT_EQ(s->envelope.maxx, t);
}

}  // namespace

namespace {

std::vector<Pt> Polygon(int n, double r) {
  std::vector<Pt> v;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    v.emplace_back(static_cast<int64_t>(1e6 + r * std::cos(a)),
                   static_cast<int64_t>(1e6 + r * std::sin(a)));
  }
  v.push_back(v.front());
  return v;
}

// A ring that verification turns round in place leaves no sorted copy of its points behind:
// one made before (as the measures of a large part make one) would list the points by their
// old places.
TEST(VerifyArea, TurnedRingKeepsNoStaleSortedCopy) {
  for (const int n : {8, 40, 1200}) {
    SCOPED_TRACE(n);
    TestShape s(kArea, Reversed(Polygon(n, 50000.0)));
    POINT_REF *refs = nullptr;
    int32_t count = 0;
    ASSERT_EQ(TqsShapeSortPointArray(s.get(), 0, s->num_points - 1, &refs, &count), 0);
    std::free(refs);
    ASSERT_EQ(TqsShapeVerify(s.get()), 0);
    EXPECT_GT(s->area, 0.0);
    EXPECT_EQ(tqs_test::StaleSortedEntries(s.get(), 0, s->num_points - 1), 0);
  }
}

TEST(VerifyArea, LargeRingAndOneCrossingInIt) {
  auto ring = Polygon(20000, 500000.0);
  TestShape s(kArea, ring);
  ASSERT_EQ(TqsShapeVerify(s.get()), 0);
  EXPECT_NEAR(s->area, M_PI * 500000.0 * 500000.0, 1e-4 * M_PI * 500000.0 * 500000.0);
  std::swap(ring[5000], ring[5010]);
  TestShape crossed(kArea, ring);
  EXPECT_EQ(TqsShapeVerify(crossed.get()), TQS_ERR_SELF_CROSSING);
}

}  // namespace

namespace {

// Random small areas and simple lines on a coarse grid: verification never fails badly, and
// every area it accepts can be staged (closed rings, outer rings counter-clockwise, holes
// clockwise) and keeps its cached area.
TEST(VerifyRandom, AcceptedAreasStage) {
  uint64_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int64_t>((seed >> 33) % static_cast<uint64_t>(n));
  };
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<Pt> pts;
    const int rings = 1 + static_cast<int>(next(3));
    for (int r = 0; r < rings; ++r) {
      if (r > 0 && next(2) == 0) pts.push_back(kSep);
      const int n = 3 + static_cast<int>(next(5));
      std::vector<Pt> ring;
      for (int k = 0; k < n; ++k) ring.emplace_back(next(8), next(8));
      ring.push_back(ring.front());
      pts.insert(pts.end(), ring.begin(), ring.end());
    }
    const bool line = next(4) == 0;
    TestShape s(line ? kSimple : kArea, pts);
    const int status = TqsShapeVerify(s.get());
    EXPECT_LE(status, 0);
    if (status != 0 || line) continue;
    ++accepted;
    TqsFeatureSpec spec{};
    spec.shape = s.get();
    EXPECT_EQ(TqsStageShape(&spec, nullptr), 0) << round;
    TqsFreeFeatureSpec(&spec);
    EXPECT_GT(s->area, 0.0) << round;
  }
  EXPECT_GT(accepted, 50);
}

}  // namespace

}  // namespace tqs_verify_test
