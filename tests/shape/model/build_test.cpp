// Builders of rectangles, points, multipoints, lines and simple lines with the checks and
// verification failures they report, round trips through the accessors, and the whole-shape
// conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_verify.h"
#include "tests/shape/model/owned_shape.h"

namespace build_test {

namespace {

using owned_shape::Pt;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kGridTop = 9007199254740992.0;

// An active shape on a coordinate reference with the given false origin and units.
class Shape : public owned_shape::OwnedShape {
 public:
  explicit Shape(double false_x = 0, double false_y = 0, double units = 1)
      : OwnedShape(false_x, false_y, units) {}
};

// Every point of a shape in coordinates, with part starts, through the public accessor.
struct AllPoints {
  std::vector<TqSimplePoint> xy;
  std::vector<double> z, m;
  std::vector<int32_t> parts;
};

AllPoints ReadBack(TqShape *s) {
  int32_t n = 0, parts = 0;
  EXPECT_EQ(TqShapeGetNumPoints(s, 0, 0, &n), 0);
  EXPECT_EQ(TqShapeGetNumParts(s, &parts, nullptr), 0);
  AllPoints out;
  out.xy.resize(n);
  out.z.resize(n);
  out.m.resize(n);
  out.parts.resize(parts);
  EXPECT_EQ(TqShapeGetAllPoints(s, 1, out.parts.data(), nullptr, out.xy.data(), out.z.data(),
                                out.m.data()),
            0);
  return out;
}

TEST(BuildRectangle, ClosedCounterClockwiseRing) {
  Shape s;
  const TqEnvelope e{0, 0, 10, 5};
  ASSERT_EQ(TqShapeGenerateRectangle(&e, s.get()), 0);
  EXPECT_EQ(s->entity, TQ_ENTITY_AREA);
  EXPECT_EQ(s.Points(), (std::vector<Pt>{{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}));
  TqEnvelope back{};
  EXPECT_EQ(TqShapeGetExtent(s.get(), 0, &back), 0);
  EXPECT_DOUBLE_EQ(back.maxx, 10);
  EXPECT_DOUBLE_EQ(back.maxy, 5);
  EXPECT_EQ(s->z, nullptr);
  EXPECT_EQ(s->m, nullptr);
}

TEST(BuildRectangle, RefusesInvertedAndEmptiesOnDegenerate) {
  Shape s;
  const TqEnvelope inverted{10, 0, 0, 5};
  EXPECT_EQ(TqShapeGenerateRectangle(&inverted, s.get()), TQ_ERR_BAD_ENVELOPE);
  // The unverified form accepts the flat ring; verification refuses it and leaves a nil shape.
  const TqEnvelope flat{3, 0, 3, 5};
  EXPECT_EQ(TqSubShapeGenerateRectangle(&flat, s.get()), 0);
  EXPECT_EQ(s->num_points, 5);
  EXPECT_EQ(TqShapeGenerateRectangle(&flat, s.get()), -2028);  // too few points once repeats go
  EXPECT_EQ(s->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(s->num_points, 0);
  const TqEnvelope off_grid{-5, 0, 10, 5};
  EXPECT_EQ(TqShapeGenerateRectangle(&off_grid, s.get()), TQ_ERR_OUT_OF_GRID);
  EXPECT_EQ(s->entity, TQ_ENTITY_NIL);
}

// A rectangle takes what verification sets without running it: on random boxes of several grids
// (wide, thin down to one cell, flat on the grid, partly or wholly off it) the record is field
// for field the one that laying the ring out and verifying it gives, failures included.
TEST(BuildRectangle, AsVerificationLeavesIt) {
  struct Grid {
    double false_x, false_y, units;
  };
  const Grid grids[] = {{0, 0, 1}, {-1000, -2000, 1000}, {123.5, -77.25, 1e6}, {-5e6, -5e6, 1e9}};
  uint64_t seed = 4242;
  auto uniform = [&seed](double lo, double hi) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  int built = 0, refused = 0;
  for (const Grid &g : grids) {
    const double cell = 1 / g.units;
    // Both records are reused from box to box, as a caller reuses one.
    Shape fast(g.false_x, g.false_y, g.units), verified(g.false_x, g.false_y, g.units);
    for (int i = 0; i < 3000; ++i) {
      // Sides of whole, fractional and sub-cell sizes, and boxes crossing the grid's origin.
      const double spans[] = {uniform(0, 1000), uniform(0, 3) * cell, 0.0, cell,
                              2 * cell,         uniform(0, 1e-3)};
      const double w = spans[i % 6], h = spans[(i / 6) % 6];
      const double x = g.false_x + uniform(i % 17 == 0 ? -10 : 0, 5000);
      const double y = g.false_y + uniform(i % 19 == 0 ? -10 : 0, 5000);
      const TqEnvelope box{x, y, x + w, y + h};
      const int status = TqShapeGenerateRectangle(&box, fast.get());
      int expected = TqSubShapeGenerateRectangle(&box, verified.get());
      if (expected == TQ_OK) {
        expected = TqsShapeVerify(verified.get());
        if (expected != TQ_OK) {
          TqsShapeMakeEmpty(verified.get());
          if (expected == TQ_ERR_FAILURE || expected == TQ_ERR_INTEGRITY)
            expected = TQ_ERR_INVALID_SHAPE;
        }
      }
      SCOPED_TRACE(::testing::Message()
                   << "box " << x << " " << y << " " << w << " " << h << " units " << g.units);
      ASSERT_EQ(status, expected);
      (status == TQ_OK ? built : refused)++;
      const TqShape &a = *fast.get(), &b = *verified.get();
      ASSERT_EQ(a.entity, b.entity);
      ASSERT_EQ(a.num_points, b.num_points);
      ASSERT_EQ(fast.Points(), verified.Points());
      EXPECT_EQ(a.flags, b.flags);
      EXPECT_EQ(std::memcmp(&a.envelope, &b.envelope, sizeof a.envelope), 0);
      EXPECT_EQ(a.zmin, b.zmin);
      EXPECT_EQ(a.zmax, b.zmax);
      EXPECT_EQ(a.mmin, b.mmin);
      EXPECT_EQ(a.mmax, b.mmax);
      // Bit for bit: the stored value carries both numbers.
      EXPECT_EQ(std::memcmp(&a.area, &b.area, sizeof a.area), 0) << a.area << " " << b.area;
      EXPECT_EQ(std::memcmp(&a.length, &b.length, sizeof a.length), 0);
      EXPECT_EQ(a.z == nullptr, b.z == nullptr);
      EXPECT_EQ(a.m == nullptr, b.m == nullptr);
      EXPECT_EQ(a.parametric == nullptr, b.parametric == nullptr);
    }
  }
  EXPECT_GT(built, 5000);
  EXPECT_GT(refused, 1000);
}

TEST(BuildCommon, ChecksInOrder) {
  Shape s;
  TqShape inactive;
  std::memset(&inactive, 0, sizeof inactive);
  const TqEnvelope e{0, 0, 1, 1};
  const TqSimplePoint p[2] = {{1, 1}, {2, 2}};
  const int32_t offsets[2] = {0, 1};
  EXPECT_EQ(TqShapeGenerateRectangle(&e, &inactive), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeGenerateRectangle(nullptr, s.get()), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqShapeGeneratePoint(1, p, nullptr, nullptr, &inactive), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeGeneratePoint(1, nullptr, nullptr, nullptr, s.get()), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqShapeGeneratePoint(0, p, nullptr, nullptr, s.get()), TQ_ERR_BAD_VALUE);
  // Lines test the counts before the pointers.
  EXPECT_EQ(TqShapeGenerateLine(0, 1, nullptr, nullptr, nullptr, nullptr, s.get()),
            TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateLine(2, 0, offsets, p, nullptr, nullptr, s.get()), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateLine(2, 1, nullptr, nullptr, nullptr, nullptr, s.get()),
            TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqShapeGenerateLine(2, 2, nullptr, p, nullptr, nullptr, s.get()), TQ_ERR_NULL_POINTER);
  ASSERT_EQ(TqShapeSetReadOnly(s.get(), 1), 0);
  EXPECT_EQ(TqShapeGenerateRectangle(&e, s.get()), TQ_ERR_READ_ONLY);
  EXPECT_EQ(TqShapeGeneratePoint(1, p, nullptr, nullptr, s.get()), TQ_ERR_READ_ONLY);
  EXPECT_EQ(TqShapeGenerateSimpleLine(2, 1, nullptr, p, nullptr, nullptr, s.get()),
            TQ_ERR_READ_ONLY);
}

TEST(BuildPoint, OnePointOrMultipointRoundTrip) {
  Shape s(-100, -200, 1000);
  const TqSimplePoint one{1.5, 2.25};
  ASSERT_EQ(TqShapeGeneratePoint(1, &one, nullptr, nullptr, s.get()), 0);
  EXPECT_EQ(s->entity, TQ_ENTITY_POINT);
  EXPECT_EQ(s.Points(), (std::vector<Pt>{{101500, 202250}}));

  const TqSimplePoint three[3] = {{1, 1}, {2, 3}, {-50, 7.5}};
  const double z[3] = {10, 20, 30};
  const double m[3] = {1, kNaN, 3};
  ASSERT_EQ(TqShapeGeneratePoint(3, three, z, m, s.get()), 0);
  EXPECT_EQ(s->entity, 257);
  ASSERT_NE(s->z, nullptr);
  ASSERT_NE(s->m, nullptr);
  const AllPoints back = ReadBack(s.get());
  ASSERT_EQ(back.xy.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(back.xy[i].x, three[i].x);
    EXPECT_DOUBLE_EQ(back.xy[i].y, three[i].y);
    EXPECT_DOUBLE_EQ(back.z[i], z[i]);
  }
  EXPECT_DOUBLE_EQ(back.m[0], 1);
  EXPECT_TRUE(std::isnan(back.m[1]));

  // A later build without z and m drops the arrays.
  ASSERT_EQ(TqShapeGeneratePoint(1, &one, nullptr, nullptr, s.get()), 0);
  EXPECT_EQ(s->z, nullptr);
  EXPECT_EQ(s->m, nullptr);
}

TEST(BuildPoint, CoordinatesOffTheGrid) {
  Shape s;
  const TqSimplePoint bad[] = {{kNaN, 1}, {1, -1}, {kGridTop + 2, 1}};
  for (const TqSimplePoint &p : bad) {
    EXPECT_EQ(TqShapeGeneratePoint(1, &p, nullptr, nullptr, s.get()), TQ_ERR_OUT_OF_GRID);
    EXPECT_EQ(s->entity, TQ_ENTITY_NIL);
  }
  // The last steps of the grid are reached exactly, each by its own coordinate.
  const TqSimplePoint below_top{kGridTop - 1, 0};
  ASSERT_EQ(TqShapeGeneratePoint(1, &below_top, nullptr, nullptr, s.get()), 0);
  EXPECT_EQ(s.Points()[0].first, (int64_t{1} << 53) - 1);
  const TqSimplePoint top{kGridTop, 0};
  ASSERT_EQ(TqShapeGeneratePoint(1, &top, nullptr, nullptr, s.get()), 0);
  EXPECT_EQ(s.Points()[0].first, int64_t{1} << 53);
}

TEST(BuildLine, PartsWithSeparatorsRoundTrip) {
  Shape s;
  const TqSimplePoint xy[5] = {{0, 0}, {5, 5}, {10, 0}, {20, 0}, {20, 10}};
  const double m[5] = {0, 1, 2, 3, 4};
  const int32_t offsets[2] = {0, 2};
  ASSERT_EQ(TqShapeGenerateLine(5, 2, offsets, xy, nullptr, m, s.get()), 0);
  EXPECT_EQ(s->entity, 258);
  EXPECT_EQ(s.Points(), (std::vector<Pt>{{0, 0}, {5, 5}, {-1, 0}, {10, 0}, {20, 0}, {20, 10}}));
  const AllPoints back = ReadBack(s.get());
  ASSERT_EQ(back.xy.size(), 5u);
  EXPECT_EQ(back.parts, (std::vector<int32_t>{0, 2}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(back.xy[i].x, xy[i].x);
    EXPECT_DOUBLE_EQ(back.m[i], m[i]);
  }
}

TEST(BuildLine, SinglePartIgnoresOffsets) {
  Shape s;
  const TqSimplePoint xy[3] = {{0, 0}, {5, 5}, {10, 0}};
  const int32_t junk[1] = {77};
  ASSERT_EQ(TqShapeGenerateSimpleLine(3, 1, junk, xy, nullptr, nullptr, s.get()), 0);
  EXPECT_EQ(s->entity, TQ_ENTITY_SIMPLE_LINE);
  EXPECT_EQ(s.Points(), (std::vector<Pt>{{0, 0}, {5, 5}, {10, 0}}));
}

TEST(BuildLine, BadOffsetsAreRefused) {
  Shape s;
  const TqSimplePoint xy[5] = {{0, 0}, {5, 5}, {10, 0}, {20, 0}, {20, 10}};
  // Beyond the points; and (kept from reading outside the input or leaving entries unwritten)
  // negative, decreasing, or not starting at the first point.
  const std::vector<std::vector<int32_t>> cases = {{0, 5}, {0, -1}, {0, 3, 2}, {1, 3}};
  for (const auto &offsets : cases) {
    EXPECT_EQ(TqShapeGenerateLine(5, static_cast<int32_t>(offsets.size()), offsets.data(), xy,
                                  nullptr, nullptr, s.get()),
              TQ_ERR_PART_OFFSET);
  }
}

TEST(BuildLine, VerificationFailures) {
  Shape s;
  // A simple line that crosses itself.
  const TqSimplePoint bow[4] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  EXPECT_EQ(TqShapeGenerateSimpleLine(4, 1, nullptr, bow, nullptr, nullptr, s.get()), -2035);
  EXPECT_EQ(s->entity, TQ_ENTITY_NIL);
  // The same points are a valid ordinary line.
  EXPECT_EQ(TqShapeGenerateLine(4, 1, nullptr, bow, nullptr, nullptr, s.get()), 0);
  // A line of one point, and a line whose points are all one point.
  const TqSimplePoint same[2] = {{3, 3}, {3, 3}};
  EXPECT_EQ(TqShapeGenerateLine(1, 1, nullptr, same, nullptr, nullptr, s.get()), -2028);
  EXPECT_EQ(s->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(TqShapeGenerateLine(2, 1, nullptr, same, nullptr, nullptr, s.get()), -2028);
  // The unverified layer lays the points out without judging them.
  EXPECT_EQ(TqSubGenerateLinearShape(2, 1, nullptr, same, nullptr, nullptr, 2, s.get()), 0);
  EXPECT_EQ(s->num_points, 2);
  // A conversion failure leaves a nil shape.
  const TqSimplePoint nan_pt[2] = {{0, 0}, {kNaN, 1}};
  EXPECT_EQ(TqShapeGenerateLine(2, 1, nullptr, nan_pt, nullptr, nullptr, s.get()),
            TQ_ERR_OUT_OF_GRID);
  EXPECT_EQ(s->entity, TQ_ENTITY_NIL);
}

TEST(BuildConvert, AsPointKeepsEveryVertex) {
  Shape line, out;
  const TqSimplePoint xy[5] = {{0, 0}, {5, 5}, {10, 0}, {20, 0}, {20, 10}};
  const int32_t offsets[2] = {0, 3};
  ASSERT_EQ(TqShapeGenerateLine(5, 2, offsets, xy, nullptr, nullptr, line.get()), 0);
  ASSERT_EQ(TqShapeAsPoint(line.get(), out.get()), 0);
  EXPECT_EQ(out->entity, 257);
  EXPECT_EQ(out.Points(), (std::vector<Pt>{{0, 0}, {5, 5}, {10, 0}, {20, 0}, {20, 10}}));
  EXPECT_EQ(line->entity, 258);  // the source is not changed

  // In place, an area keeps its closing point.
  Shape area;
  const TqEnvelope e{0, 0, 4, 4};
  ASSERT_EQ(TqShapeGenerateRectangle(&e, area.get()), 0);
  ASSERT_EQ(TqShapeAsPoint(area.get(), area.get()), 0);
  EXPECT_EQ(area->entity, 257);
  EXPECT_EQ(area->num_points, 5);

  Shape nil;
  EXPECT_EQ(TqShapeAsPoint(nil.get(), out.get()), TQ_ERR_INVALID_SHAPE);
}

TEST(BuildConvert, FilterCopiesShortLinesAndWeedsLongerOnes) {
  Shape line, out;
  const TqSimplePoint two[2] = {{0, 0}, {5, 5}};
  ASSERT_EQ(TqShapeGenerateLine(2, 1, nullptr, two, nullptr, nullptr, line.get()), 0);
  ASSERT_EQ(TqShapeFilterCoordinates(line.get(), out.get(), 10.0), 0);
  EXPECT_EQ(out.Points(), line.Points());
  EXPECT_EQ(out->entity, TQ_ENTITY_LINE);

  const TqSimplePoint three[3] = {{0, 0}, {5, 5}, {10, 0}};
  ASSERT_EQ(TqShapeGenerateLine(3, 1, nullptr, three, nullptr, nullptr, line.get()), 0);
  // A tolerance of 0 keeps the corner; a tolerance far above it removes the middle vertex.
  ASSERT_EQ(TqShapeFilterCoordinates(line.get(), out.get(), 0.0), 0);
  EXPECT_EQ(out.Points(), line.Points());
  ASSERT_EQ(TqShapeFilterCoordinates(line.get(), out.get(), 1e15), 0);
  EXPECT_EQ(out.Points(), (std::vector<Pt>{{0, 0}, {10, 0}}));

  // A ring that the tolerance collapses empties the result.
  Shape area;
  const TqEnvelope e{0, 0, 4, 4};
  ASSERT_EQ(TqShapeGenerateRectangle(&e, area.get()), 0);
  EXPECT_EQ(TqShapeFilterCoordinates(area.get(), out.get(), 1e15), TQ_ERR_INVALID_SHAPE);
  EXPECT_EQ(out->num_points, 0);
}

TEST(BuildConvert, ChangeCoordRefChecksItsArguments) {
  Shape src, out;
  const TqSimplePoint p{1, 1};
  ASSERT_EQ(TqShapeGeneratePoint(1, &p, nullptr, nullptr, src.get()), 0);
  TqCoordRef *target = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&target), 0);
  TqCoordRef inactive_ref;
  std::memset(&inactive_ref, 0, sizeof inactive_ref);
  TqShape inactive;
  std::memset(&inactive, 0, sizeof inactive);
  EXPECT_EQ(TqShapeChangeCoordRef(&inactive, target, nullptr, out.get()), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeChangeCoordRef(src.get(), target, nullptr, &inactive), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeChangeCoordRef(src.get(), &inactive_ref, nullptr, out.get()),
            TQ_ERR_INACTIVE_COORDREF);
  ASSERT_EQ(TqShapeSetReadOnly(out.get(), 1), 0);
  EXPECT_EQ(TqShapeChangeCoordRefEx(src.get(), target, nullptr, 1, out.get()), TQ_ERR_READ_ONLY);
  ASSERT_EQ(TqShapeSetReadOnly(out.get(), 0), 0);
  // Neither side has a coordinate system: the point is only re-gridded.
  EXPECT_EQ(TqShapeChangeCoordRefEx(src.get(), target, nullptr, 3, out.get()), 0);
  EXPECT_EQ(out->num_points, 1);
  TqCoordRefFree(target);
}

}  // namespace

}  // namespace build_test
