// Corridors of points, lines and rings: closed outlines at the distance, cut where the offsets
// of sharp turns cross.
#include "geometry/tq_corridor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_shape_maker.h"
#include "shape/relate/tqs_verify.h"

namespace tq_corridor_test {

namespace {

using tqs_test::MakeShape;
using P = TqSimpleIntPoint;

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kO = 1000000;

struct Result {
  int status = 0;
  std::vector<P> ring;
  int verified = -1;
  double area = 0;
};

Result Corridor(int16_t entity, std::vector<P> pts, double d, int n = 32, int32_t cap = 4000) {
  for (P &p : pts) p = P{p.x + kO, p.y + kO};
  auto piece = MakeShape(entity, pts);
  TqsNvelop(piece.get());
  TqsCircleTemplate t{};
  t.count = n;
  EXPECT_EQ(TqsGenerateCircleTemplate(&t), 0);
  Result r;
  std::vector<P> out(static_cast<size_t>(cap));
  r.status = TqsCorBuf(piece.get(), out.data(), cap, &t, 1, d);
  if (r.status <= 0) return r;
  r.ring.assign(out.begin(), out.begin() + r.status);
  auto shape = MakeShape(TQ_ENTITY_AREA, r.ring);
  r.verified = TqsShapeVerify(shape.get());
  r.area = TqsShellArea(&r.ring.front(), &r.ring.back());
  return r;
}

TEST(Corridor, PointIsAClosedCircle) {
  const Result r = Corridor(TQ_ENTITY_POINT, {{0, 0}}, 10000.0, 32);
  ASSERT_GT(r.status, 0);
  EXPECT_LE(r.status, 33);
  EXPECT_EQ(r.ring.front(), (P{kO + 10000, kO}));
  EXPECT_EQ(r.ring.back(), r.ring.front());
  EXPECT_EQ(r.verified, 0);
  EXPECT_EQ(Corridor(TQ_ENTITY_POINT, {{0, 0}}, 10000.0, 32, 20).status, TQS_ERR_NO_ROOM);
}

TEST(Corridor, OneSegmentIsAStadium) {
  const double d = 1000.0;
  const Result r = Corridor(TQ_ENTITY_SIMPLE_LINE, {{0, 0}, {10000, 0}}, d);
  ASSERT_GT(r.status, 0);
  EXPECT_EQ(r.verified, 0);
  EXPECT_EQ(r.ring.front(), r.ring.back());
  const double exact = 2 * d * 10000 + kPi * d * d;
  EXPECT_NEAR(r.area, exact, 0.01 * exact);
}

TEST(Corridor, RingsAndLinesWithTurns) {
  const double d = 1000.0;
  struct Case {
    const char *name;
    int16_t entity;
    std::vector<P> pts;
    double min_area, max_area;
  };
  const double sq = 20000.0 * 20000.0;
  const std::vector<Case> cases = {
      // A convex ring grows by the distance, with an arc at every corner.
      {"convex ring", TQ_ENTITY_AREA, {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}, {0, 0}},
       sq + 4 * 20000 * d + 0.99 * kPi * d * d, sq + 4 * 20000 * d + kPi * d * d + 1},
      // The same ring given clockwise as a closed line is reversed first.
      {"clockwise closed line", TQ_ENTITY_SIMPLE_LINE,
       {{0, 0}, {0, 20000}, {20000, 20000}, {20000, 0}, {0, 0}},
       sq + 4 * 20000 * d + 0.99 * kPi * d * d, sq + 4 * 20000 * d + kPi * d * d + 1},
      // A right angle: the inner offsets cross and are cut there.
      {"right turn", TQ_ENTITY_SIMPLE_LINE, {{0, 0}, {20000, 0}, {20000, -20000}},
       2 * 2 * 20000 * d, 2 * 2 * 20000 * d + 2 * kPi * d * d},
      {"sharp turn", TQ_ENTITY_SIMPLE_LINE, {{0, 0}, {20000, 0}, {0, 5000}},
       2 * 20000 * d, 4 * 20000 * d + kPi * d * d},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Corridor(c.entity, c.pts, d);
    ASSERT_GT(r.status, 0);
    EXPECT_EQ(r.verified, 0);
    EXPECT_GT(r.area, c.min_area);
    EXPECT_LT(r.area, c.max_area);
  }
}

// Runs the walk was seen to outline on one side only, as valid rings: no outline (0 points), so
// that the buffer bands their segments one by one.
TEST(Corridor, RunsItCannotOutlineSurelyAreRefused) {
  struct Case {
    const char *name;
    std::vector<P> pts;
    double distance;
  };
  const std::vector<Case> cases = {
      // The legs' offsets above the run met within a rounding, and the walk took their touch for
      // a crossing: the end cap and the band of the return were lost.
      {"hairpin", {{22, 17}, {8, 17}, {26, 16}, {29, 15}}, 25.171},
      // The far point of the corner at (0, 15), where the walk starts, lay within the end cap
      // at (0, 21), whose rounded offsets make it wider than the distance.
      {"start within a wider cap", {{0, 21}, {6, 15}, {0, 15}, {6, 0}}, 46.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (const int n : {8, 32, 96})
      EXPECT_EQ(Corridor(TQ_ENTITY_SIMPLE_LINE, c.pts, c.distance, n).status, 0) << n;
  }
}

TEST(Corridor, Failures) {
  EXPECT_EQ(Corridor(TQ_ENTITY_LINE, {{0, 0}, {5, 5}}, 10).status, TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(Corridor(TQ_ENTITY_POINT, {{0, 0}}, 0.5).status, TQS_ERR_BAD_DISTANCE);
  EXPECT_EQ(Corridor(TQ_ENTITY_POINT, {{0, 0}}, 2.0 * kO).status, TQ_ERR_OUT_OF_GRID);
  EXPECT_EQ(Corridor(TQ_ENTITY_AREA, {{0, 0}, {5, 0}, {0, 0}}, 10).status, TQ_ERR_INVALID_SHAPE);
  EXPECT_EQ(Corridor(TQ_ENTITY_SIMPLE_LINE, {{0, 0}}, 10).status, TQ_ERR_INVALID_SHAPE);
}

}  // namespace

}  // namespace tq_corridor_test
