/* Tests of parametric circles, ellipses and wedges: argument checks, the generated rings point by
 * point, measures and envelopes from the definition, getters, printing and the XDR sizes. */
#include "shape/relate/tqs_parametric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_measure.h"
#include "tqs_shape_maker.h"

namespace tqs_parametric_test {

namespace {

using tqs_test::MakeEmpty;
using tqs_test::MakeShape;

// Areas and perimeters are computed from this constant and the definition's radii, not from the
// integer ring, which is why tolerances as tight as 1e-12 can hold.
constexpr double kPi = 3.14159265358979323846;

// Copies the vertices, closing point included, so a test can compare them after the shape has been
// changed. It reads the array directly and never asks for missing points, so the ring must be
// generated when this is called.
std::vector<TqSimpleIntPoint> Points(const TqShape *s) {
  return std::vector<TqSimpleIntPoint>(s->points, s->points + s->num_points);
}

// Compares exactly, with no tolerance, and ignores the position in the ring. Tests use it where a
// vertex must be present but its index is not part of what they check.
bool Has(const std::vector<TqSimpleIntPoint> &pts, int64_t x, int64_t y) {
  for (const auto &p : pts)
    if (p.x == x && p.y == y) return true;
  return false;
}

// The second pointer is the last vertex itself, not one past it, so the shape needs at least one
// point. The result is signed: the tests expect it above zero for the counter-clockwise rings the
// generators make. It measures the truncated integer ring, not the exact curve.
double Area(const TqShape *s) {
  return TqsShellArea(s->points, s->points + s->num_points - 1);
}

// Nine points make eight steps of 45 degrees, as the last point repeats the first. Truncation
// comes after the centre is added: 100 * cos 45 is 70.71, so 1070.71 gives 1070 and 929.29 gives
// 929. Truncating the offset first would give 930 instead.
TEST(ParametricCircle, NinePointsEveryFortyFiveDegrees) {
  auto s = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateCircle(9, s.get(), 1000.0, 1000.0, 100.0), 0);
  EXPECT_EQ(s->entity, TQ_ENTITY_AREA);
  ASSERT_EQ(s->num_points, 9);
  EXPECT_TRUE(TqShapeIsParametric(s.get()));
  EXPECT_TRUE(TqsShapeArePointsGenerated(s.get()));
  // Counter-clockwise from (cx + r, cy), each vertex truncated towards zero.
  const std::vector<TqSimpleIntPoint> want = {{1100, 1000}, {1070, 1070}, {1000, 1100},
                                              {929, 1070},  {900, 1000},  {929, 929},
                                              {1000, 900},  {1070, 929},  {1100, 1000}};
  const auto got = Points(s.get());
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].x, want[i].x) << i;
    EXPECT_EQ(got[i].y, want[i].y) << i;
  }
  EXPECT_GT(Area(s.get()), 0.0);
}

// Nine is the smallest point count taken here, and a radius must be above zero. Refused calls on
// the empty shape must leave it nil and without a definition, so the shape is looked at between
// the calls as well as at the end of a group.
TEST(ParametricCircle, ArgumentChecks) {
  auto s = MakeEmpty();
  EXPECT_EQ(TqShapeGenerateCircle(8, s.get(), 10, 10, 5), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateCircle(9, s.get(), 10, 10, 0), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateCircle(9, s.get(), 10, 10, -1), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateCircle(9, s.get(), -10, 10, 5), TQ_ERR_OUT_OF_GRID);
  EXPECT_TRUE(TqShapeIsNil(s.get()));
  EXPECT_EQ(s->parametric, nullptr);
  // A NaN radius is reported as out of the grid, not as a bad value like zero or a negative
  // radius.
  EXPECT_EQ(TqShapeGenerateCircle(9, s.get(), 10, 10, std::nan("")), TQ_ERR_OUT_OF_GRID);
  EXPECT_TRUE(TqShapeIsNil(s.get()));
  // A centre on the grid whose outline leaves it, below the origin or beyond the top.
  EXPECT_EQ(TqShapeGenerateCircle(9, s.get(), 3, 10, 5), TQ_ERR_OUT_OF_GRID);
  EXPECT_TRUE(TqShapeIsNil(s.get()));
  EXPECT_EQ(TqShapeGenerateCircle(9, s.get(), 10, 9007199254740990.0, 5), TQ_ERR_OUT_OF_GRID);
  EXPECT_EQ(TqShapeGenerateEllipse(9, s.get(), 9007199254740990.0, 10, 5, 4, 0), TQ_ERR_OUT_OF_GRID);
  // The outline reaches exactly 5 - 5 = 0 on both axes, and zero is still on the grid. The circle
  // at x = 3 above is refused because it would reach -2.
  EXPECT_EQ(TqShapeGenerateCircle(9, s.get(), 5, 5, 5), 0);
  TqShapeSetReadOnly(s.get(), 1);
  EXPECT_EQ(TqShapeGenerateCircle(9, s.get(), 10, 10, 5), TQ_ERR_READ_ONLY);
  TqShapeSetReadOnly(s.get(), 0);
  // A zeroed struct on the stack never went through shape creation, so the generator must refuse
  // it before filling it in.
  TqShape dead{};
  EXPECT_EQ(TqShapeGenerateCircle(9, &dead, 10, 10, 5), TQ_ERR_INACTIVE_SHAPE);
}

// Generating a circle also stores its area, length and extent from the definition, which the three
// flags show. The difference is visible: 25 pi is 78.54, while a regular polygon of 35 sides in
// the same circle has only about 78.12. An accessor that measured the ring would miss the 1e-12
// tolerance.
TEST(ParametricCircle, CachedMeasuresAndAccessors) {
  auto s = MakeEmpty(100.0);
  ASSERT_EQ(TqShapeGenerateCircle(36, s.get(), 50.0, 60.0, 5.0), 0);
  EXPECT_TRUE(TqsShapeIsAreaFlagSet(s.get()));
  EXPECT_TRUE(TqsShapeIsLengthFlagSet(s.get()));
  EXPECT_TRUE(TqsShapeIsExtentFlagSet(s.get()));
  double a = 0, len = 0;
  ASSERT_EQ(TqShapeGetArea(s.get(), 0, &a), 0);
  EXPECT_NEAR(a, kPi * 25.0, 1e-12);
  // Part 0 asks for the whole shape and part 1 for its only part, so both give the same area. Part
  // 2 does not exist and is refused by each accessor asked for it.
  ASSERT_EQ(TqShapeGetArea(s.get(), 1, &a), 0);
  EXPECT_NEAR(a, kPi * 25.0, 1e-12);
  ASSERT_EQ(TqShapeGetLength(s.get(), 1, &len), 0);
  EXPECT_NEAR(len, 2 * kPi * 5.0, 1e-12);
  EXPECT_EQ(TqShapeGetLength(s.get(), 2, &len), TQ_ERR_BAD_PART);
  TqEnvelope e{};
  ASSERT_EQ(TqShapeGetExtent(s.get(), 1, &e), 0);
  EXPECT_DOUBLE_EQ(e.minx, 45.0);
  EXPECT_DOUBLE_EQ(e.maxy, 65.0);
  EXPECT_EQ(TqShapeGetExtent(s.get(), 2, &e), TQ_ERR_BAD_PART);
  int32_t n = 0, parts = 0, rings = 0;
  ASSERT_EQ(TqShapeGetNumPoints(s.get(), 0, 0, &n), 0);
  EXPECT_EQ(n, 36);
  ASSERT_EQ(TqShapeGetNumParts(s.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 1);
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(TqShapeGetNumSubParts(s.get(), 2, &n), TQ_ERR_BAD_PART);
}

// One shape is generated three times in a row, so each call must replace the ring, the definition
// and the envelope of the call before. At 90 degrees the half extents simply change places, from
// 100 by 50 to 50 by 100.
TEST(ParametricEllipse, RingAndEnvelopeByAngle) {
  auto s = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateEllipse(9, s.get(), 1000, 1000, 100, 50, 0), 0);
  const auto pts = Points(s.get());
  ASSERT_EQ(pts.size(), 9u);
  EXPECT_EQ(pts[0].x, 1100);
  EXPECT_EQ(pts[0].y, 1000);
  EXPECT_TRUE(Has(pts, 1000, 1050));
  EXPECT_TRUE(Has(pts, 1000, 950));
  EXPECT_GT(Area(s.get()), 0.0);
  EXPECT_EQ(s->envelope.minx, 900);
  EXPECT_EQ(s->envelope.maxx, 1100);
  EXPECT_EQ(s->envelope.miny, 950);
  EXPECT_EQ(s->envelope.maxy, 1050);

  ASSERT_EQ(TqShapeGenerateEllipse(9, s.get(), 1000, 1000, 100, 50, 90), 0);
  EXPECT_EQ(s->envelope.minx, 950);
  EXPECT_EQ(s->envelope.maxx, 1050);
  EXPECT_EQ(s->envelope.miny, 900);
  EXPECT_EQ(s->envelope.maxy, 1100);
  // Rotated by 30 degrees: half extents sqrt(a^2 cos^2 + b^2 sin^2) and its mate.
  ASSERT_EQ(TqShapeGenerateEllipse(9, s.get(), 1000, 1000, 100, 50, 30), 0);
  // With cos^2 = 0.75 and sin^2 = 0.25 the half width is sqrt(7500 + 625) = 90.14 and the half
  // height sqrt(2500 + 1875) = 66.14. Truncated after adding the centre, the upper bounds are 1090
  // and 1066.
  const double c = std::cos(kPi / 6), sn = std::sin(kPi / 6);
  EXPECT_EQ(s->envelope.maxx, static_cast<int64_t>(1000 + std::sqrt(1e4 * c * c + 2500 * sn * sn)));
  EXPECT_EQ(s->envelope.maxy, static_cast<int64_t>(1000 + std::sqrt(1e4 * sn * sn + 2500 * c * c)));
  double a = 0;
  ASSERT_EQ(TqShapeGetArea(s.get(), 0, &a), 0);
  // Rotation leaves the area at pi * a * b, whatever the angle.
  EXPECT_NEAR(a, kPi * 100 * 50, 1e-9);
}

// The first semi-axis must be at least as long as the second, the second must be above zero, and
// the angle must lie from 0 up to but not including 360.
TEST(ParametricEllipse, ArgumentChecks) {
  auto s = MakeEmpty();
  EXPECT_EQ(TqShapeGenerateEllipse(9, s.get(), 100, 100, 10, 10, 0), 0);  // equal axes
  EXPECT_EQ(TqShapeGenerateEllipse(9, s.get(), 100, 100, 10, 20, 0), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateEllipse(9, s.get(), 100, 100, 10, 5, 360), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateEllipse(9, s.get(), 100, 100, 10, 5, -1), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateEllipse(9, s.get(), 100, 100, 10, 0, 0), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateEllipse(8, s.get(), 100, 100, 10, 5, 0), TQ_ERR_BAD_VALUE);
}

// The formula is pi (a + b)(1 + 3h / (10 + sqrt(4 - 3h))) with h = ((a - b) / (a + b))^2. For 300
// and 100, h is 0.25, the last factor is 1.06354 and the result is 1336.489.
TEST(ParametricEllipse, PerimeterIsRamanujansSecondApproximation) {
  auto s = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateEllipse(50, s.get(), 1000, 1000, 300, 100, 0), 0);
  // A published value: the perimeter of the ellipse of semi-axes 3 and 1 is 13.3649...
  EXPECT_NEAR(TqsParametricShapeLength(s.get()), 1336.4890, 1e-3);
}

// An inner radius of 0 gives a slice whose sides meet at the centre. The vertices are looked up by
// value, so the test fixes the closing of the ring but not the vertex it starts from. The
// perimeter is two radii plus a quarter circle: 200 + 157.08.
TEST(ParametricWedge, PieSliceRing) {
  auto s = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateWedge(9, s.get(), 1000, 1000, 0, 90, 100, 0), 0);
  const auto pts = Points(s.get());
  ASSERT_EQ(pts.size(), 9u);
  EXPECT_TRUE(Has(pts, 1000, 1000));  // the centre
  EXPECT_TRUE(Has(pts, 1100, 1000));  // the outer point at the start angle
  EXPECT_TRUE(Has(pts, 1000, 1100));  // the outer point at the end angle
  EXPECT_EQ(pts.front().x, pts.back().x);
  EXPECT_EQ(pts.front().y, pts.back().y);
  EXPECT_GT(Area(s.get()), 0.0);
  double a = 0;
  ASSERT_EQ(TqShapeGetArea(s.get(), 0, &a), 0);
  EXPECT_NEAR(a, kPi * 1e4 / 4, 1e-9);
  EXPECT_NEAR(TqsParametricShapeLength(s.get()), 200 + kPi / 2 * 100, 1e-9);
}

TEST(ParametricWedge, AnnulusSplitsPointsBetweenArcs) {
  auto s = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateWedge(20, s.get(), 1000, 1000, 0, 180, 100, 50), 0);
  ASSERT_EQ(s->num_points, 20);
  // floor(19 * 50 / 150) = 6 inner points and 13 outer ones.
  int inner = 0, outer = 0;
  // The loop stops before the twentieth point, which repeats the first and would be counted twice.
  for (int i = 0; i < 19; ++i) {
    const double r = std::hypot(static_cast<double>(s->points[i].x - 1000),
                                static_cast<double>(s->points[i].y - 1000));
    // Truncation moves each coordinate by less than 1, so the distance from the centre changes by
    // less than sqrt(2) = 1.41. A tolerance of 1.5 therefore catches every arc vertex, and the two
    // radii are too far apart to be confused.
    if (std::fabs(r - 50) < 1.5) ++inner;
    if (std::fabs(r - 100) < 1.5) ++outer;
  }
  EXPECT_EQ(inner, 6);
  EXPECT_EQ(outer, 13);
  double a = 0;
  ASSERT_EQ(TqShapeGetArea(s.get(), 0, &a), 0);
  EXPECT_NEAR(a, 0.5 * (kPi * 1e4 - kPi * 2500), 1e-9);
  // Two straight sides of 100 - 50 each give 100, and the half circles of radius 100 and 50 give
  // 150 pi.
  EXPECT_NEAR(TqsParametricShapeLength(s.get()), 100 + kPi * 150, 1e-9);
}

// A start angle above the end angle means the wedge runs through direction zero: 270 to 90 is the
// right half. Its highest x is then reached inside the arc, not at either end, while its lowest x
// is that of the centre.
TEST(ParametricWedge, EnvelopeThroughDirectionZeroAndFullTurn) {
  auto s = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateWedge(20, s.get(), 1000, 1000, 270, 90, 100, 0), 0);
  EXPECT_EQ(s->envelope.maxx, 1100);
  EXPECT_EQ(s->envelope.minx, 1000);
  EXPECT_EQ(s->envelope.miny, 900);
  EXPECT_EQ(s->envelope.maxy, 1100);
  ASSERT_EQ(TqShapeGenerateWedge(20, s.get(), 1000, 1000, 45, 135, 100, 50), 0);
  EXPECT_EQ(s->envelope.maxy, 1100);  // passes pi/2
  // With an inner radius the centre is no longer part of the wedge, so the lowest points are the
  // ends of the inner arc: 1000 + 35.36, truncated to 1035.
  EXPECT_EQ(s->envelope.miny, static_cast<int64_t>(1000 + std::sin(kPi / 4) * 50));
  // Equal start and end angles in a stored definition mean a full turn.
  s->parametric->u.wedge.end_angle = s->parametric->u.wedge.start_angle;
  EXPECT_NEAR(TqsParametricShapeArea(s.get()), kPi * 1e4 - kPi * 2500, 1e-6);
  // Changing the definition does not touch the stored envelope, so it has to be computed again
  // before the bounds are read. The generator itself refuses equal angles, which is why the test
  // writes the field directly.
  ASSERT_EQ(TqsParametricNvelop(s.get()), 0);
  EXPECT_EQ(s->envelope.minx, 900);
  EXPECT_EQ(s->envelope.maxx, 1100);
  EXPECT_EQ(s->envelope.miny, 900);
  EXPECT_EQ(s->envelope.maxy, 1100);
}

// The start may exceed the end, as in 350 to 10, but the two may not be equal and 360 is not
// accepted. The inner radius must be at least 0 and less than the outer one.
TEST(ParametricWedge, ArgumentChecks) {
  auto s = MakeEmpty();
  EXPECT_EQ(TqShapeGenerateWedge(9, s.get(), 100, 100, 350, 10, 20, 5), 0);
  EXPECT_EQ(TqShapeGenerateWedge(9, s.get(), 100, 100, 0, 360, 20, 5), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateWedge(9, s.get(), 100, 100, 30, 30, 20, 5), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateWedge(9, s.get(), 100, 100, 0, 90, 20, -1), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateWedge(9, s.get(), 100, 100, 0, 90, 20, 20), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeGenerateWedge(9, s.get(), 100, 100, 0, 90, 0, 0), TQ_ERR_BAD_VALUE);
  // Radii that round to one system unit value are refused after the conversion.
  EXPECT_EQ(TqShapeGenerateWedge(9, s.get(), 100, 100, 0, 90, 5.2, 4.9), TQ_ERR_BAD_VALUE);
  // The first call filled this shape, so nil here means that a refused call does not leave the
  // earlier wedge in place.
  EXPECT_TRUE(TqShapeIsNil(s.get()));
  EXPECT_EQ(s->parametric, nullptr);
}

// At 10 units to one coordinate unit, z 7 is stored as 70 and m 8 as 80 on every vertex. The
// getter must undo that scaling and also give the angles back in degrees.
TEST(ParametricGetters, RoundTripAndWrongKinds) {
  auto s = MakeEmpty(10.0);
  const TqPointZM c{50.0, 60.0, 7.0, 8.0};
  ASSERT_EQ(TqShapeGenerateWedgeZM(12, 1, 1, s.get(), 30, 120, 10, 5, &c), 0);
  ASSERT_NE(s->z, nullptr);
  ASSERT_NE(s->m, nullptr);
  EXPECT_EQ(s->z[3], 70);
  EXPECT_EQ(s->m[11], 80);
  TqPointZM got{};
  double start = 0, end = 0, outer = 0, inner = 0;
  int32_t n = 0, hz = 0, hm = 0;
  ASSERT_EQ(TqShapeGetWedge(s.get(), &got, &start, &end, &outer, &inner, &n, &hz, &hm), 0);
  EXPECT_DOUBLE_EQ(got.x, 50.0);
  EXPECT_DOUBLE_EQ(got.y, 60.0);
  EXPECT_DOUBLE_EQ(got.z, 7.0);
  EXPECT_DOUBLE_EQ(got.m, 8.0);
  EXPECT_NEAR(start, 30.0, 1e-12);
  EXPECT_NEAR(end, 120.0, 1e-12);
  EXPECT_DOUBLE_EQ(outer, 10.0);
  EXPECT_DOUBLE_EQ(inner, 5.0);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(hz, 1);
  EXPECT_EQ(hm, 1);
  double lo = 0, hi = 0;
  ASSERT_EQ(TqShapeGetMRange(s.get(), 0, &lo, &hi), 0);
  EXPECT_DOUBLE_EQ(lo, 8.0);
  double r = 0;
  EXPECT_EQ(TqShapeGetCircle(s.get(), &got, &r, &n, &hz, &hm), TQ_ERR_FAILURE);
  // The shape is still a wedge here, so this code shows that the null output is noticed before the
  // wrong kind.
  EXPECT_EQ(TqShapeGetCircle(s.get(), nullptr, &r, &n, &hz, &hm), TQ_ERR_NULL_POINTER);

  // Generating without z or m over a shape that had both must drop them: the has-z output becomes
  // 0 and the centre's m comes back as NaN.
  ASSERT_EQ(TqShapeGenerateEllipse(9, s.get(), 10, 20, 3, 2, 45), 0);
  double a = 0, b = 0, angle = 0;
  ASSERT_EQ(TqShapeGetEllipse(s.get(), &got, &a, &b, &angle, &n, &hz, &hm), 0);
  EXPECT_DOUBLE_EQ(a, 3.0);
  EXPECT_DOUBLE_EQ(b, 2.0);
  EXPECT_NEAR(angle, 45.0, 1e-12);
  EXPECT_EQ(hz, 0);
  EXPECT_TRUE(std::isnan(got.m));
  EXPECT_EQ(TqShapeGetCircle(s.get(), &got, &r, &n, &hz, &hm), TQ_ERR_FAILURE);

  auto plain = MakeShape(TQ_ENTITY_POINT, {{1, 1}});
  EXPECT_EQ(TqShapeGetCircle(plain.get(), &got, &r, &n, &hz, &hm), TQ_ERR_FAILURE);
  plain->flags |= TQ_FLAG_PARAMETRIC;  // the flag without a definition
  EXPECT_EQ(TqShapeGetCircle(plain.get(), &got, &r, &n, &hz, &hm), TQ_ERR_INVALID_SHAPE);
  // Clears the flag again so that the shape is consistent when it is released.
  plain->flags &= ~TQ_FLAG_PARAMETRIC;
}

// A parametric shape can lose its points and keep its definition. The count of 17 then comes from
// the definition, and asking for all points generates the ring again. Making the shape ordinary
// does the reverse: the ring stays, the definition goes, and the area flag is cleared because the
// exact circle's area no longer describes the polygon.
TEST(ParametricLifecycle, RemoveRegenerateAndMakeOrdinary) {
  auto s = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateCircle(17, s.get(), 500, 500, 100), 0);
  const auto before = Points(s.get());
  ASSERT_EQ(TqsShapeRemoveParametricPts(s.get()), 0);
  EXPECT_FALSE(TqsShapeArePointsGenerated(s.get()));
  EXPECT_EQ(s->points, nullptr);
  int32_t n = 0;
  ASSERT_EQ(TqShapeGetNumPoints(s.get(), 0, 0, &n), 0);
  EXPECT_EQ(n, 17);
  std::vector<TqSimplePoint> pts(17);
  ASSERT_EQ(TqShapeGetAllPoints(s.get(), 1, nullptr, nullptr, pts.data(), nullptr, nullptr), 0);
  EXPECT_TRUE(TqsShapeArePointsGenerated(s.get()));
  EXPECT_EQ(Points(s.get()).size(), before.size());
  EXPECT_DOUBLE_EQ(pts[0].x, 600.0);
  ASSERT_EQ(TqsShapeMakeNonParametric(s.get()), 0);
  EXPECT_FALSE(TqShapeIsParametric(s.get()));
  EXPECT_EQ(s->parametric, nullptr);
  EXPECT_FALSE(TqsShapeIsAreaFlagSet(s.get()));
  EXPECT_EQ(s->num_points, 17);
}

// The kind is overwritten in place to reach states the generators never produce. An unknown kind
// is an invalid shape for each query, whereas the kind for none is valid and has zero parts and
// rings.
TEST(ParametricDefinition, CountsAndKinds) {
  auto s = MakeEmpty();
  ASSERT_EQ(TqShapeGenerateCircle(9, s.get(), 10, 10, 5), 0);
  int32_t parts = -1, rings = -1, n = -1;
  s->parametric->kind = 7;
  EXPECT_EQ(TqsShapeGetNumParametricParts(s.get(), &parts, &rings), TQ_ERR_INVALID_SHAPE);
  EXPECT_EQ(TqsShapeGetNumParametricSubParts(s.get(), 1, &rings), TQ_ERR_INVALID_SHAPE);
  EXPECT_EQ(TqsShapeGetNumParametricPts(s.get(), 0, 0, &n), TQ_ERR_INVALID_SHAPE);
  EXPECT_EQ(TqsParametricNvelop(s.get()), TQ_ERR_INVALID_SHAPE);
  double a = 0;
  EXPECT_EQ(TqsShapeGetParametricArea(s.get(), 1, &a), TQ_ERR_INVALID_SHAPE);
  s->parametric->kind = TQ_PARAMETRIC_NONE;
  ASSERT_EQ(TqsShapeGetNumParametricParts(s.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 0);
  EXPECT_EQ(rings, 0);
  // The valid kind is put back first, so the errors that follow come from the part and ring
  // numbers alone.
  s->parametric->kind = TQ_PARAMETRIC_CIRCLE;
  EXPECT_EQ(TqsShapeGetNumParametricPts(s.get(), 2, 0, &n), TQ_ERR_BAD_PART);
  EXPECT_EQ(TqsShapeGetNumParametricPts(s.get(), 1, 2, &n), TQ_ERR_BAD_PART);
  auto plain = MakeShape(TQ_ENTITY_POINT, {{1, 1}});
  EXPECT_EQ(TqsParametricNvelop(plain.get()), TQ_ERR_FAILURE);
  TqSimplePoint label{};
  EXPECT_EQ(TqsShapeGenerateParametricLabelPoint(plain.get(), &label), TQ_ERR_FAILURE);
  // On an ordinary shape these calls have nothing to do and succeed, and the area is 0, while the
  // envelope and label point calls above report failure.
  EXPECT_EQ(TqsShapeGenerateParametricPts(plain.get()), 0);
  EXPECT_EQ(TqsShapeMakeNonParametric(plain.get()), 0);
  EXPECT_EQ(TqsParametricShapeArea(plain.get()), 0.0);
}

// The sizes fit 4-byte integers and 8-byte doubles: 8 bytes of header, then for a circle 4 + 3 * 8
// = 28, making 36. Z and m add 8 each. A null definition gives 76, the same as a wedge with both,
// and an unknown kind gives -1.
TEST(ParametricDefinition, XdrSizes) {
  PARAMETRIC_SHAPE p{};
  EXPECT_EQ(TqsParametricShapeXDRBufferSize(nullptr), 76);
  EXPECT_EQ(TqsParametricShapeXDRBufferSize(&p), 8);
  p.kind = TQ_PARAMETRIC_CIRCLE;
  EXPECT_EQ(TqsParametricShapeXDRBufferSize(&p), 36);
  p.kind = TQ_PARAMETRIC_ELLIPSE;
  p.flags = TQ_PARAMETRIC_HAS_Z;
  EXPECT_EQ(TqsParametricShapeXDRBufferSize(&p), 60);
  p.kind = TQ_PARAMETRIC_WEDGE;
  p.flags = TQ_PARAMETRIC_HAS_Z | TQ_PARAMETRIC_HAS_M;
  EXPECT_EQ(TqsParametricShapeXDRBufferSize(&p), 76);
  p.kind = 4;
  EXPECT_EQ(TqsParametricShapeXDRBufferSize(&p), -1);
}

// An ellipse is labelled at its centre. A wedge is labelled at its middle angle, halfway between
// the radii, here (10 + 6) / 2 = 8, because the centre of an annular wedge lies outside it.
TEST(ParametricDefinition, LabelPoints) {
  auto s = MakeEmpty(10.0);
  ASSERT_EQ(TqShapeGenerateEllipse(9, s.get(), 30, 40, 10, 5, 10), 0);
  TqSimplePoint p{};
  ASSERT_EQ(TqsShapeGenerateParametricLabelPoint(s.get(), &p), 0);
  EXPECT_DOUBLE_EQ(p.x, 30.0);
  EXPECT_DOUBLE_EQ(p.y, 40.0);
  ASSERT_EQ(TqShapeGenerateWedge(9, s.get(), 30, 40, 0, 180, 10, 6), 0);
  ASSERT_EQ(TqsShapeGenerateParametricLabelPoint(s.get(), &p), 0);
  EXPECT_DOUBLE_EQ(p.x, 30.0);  // at 90 degrees, radius 8
  EXPECT_DOUBLE_EQ(p.y, 48.0);
}

std::string Print(const TqShape *s, const char *prefix) {
  char *text = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&text, &size);
  TqsShapePrintParameters(s, prefix, f);
  // The stream must be closed before the buffer is read, since only a flush or close brings the
  // pointer and size up to date. The buffer then belongs to the caller and is freed after the
  // copy.
  std::fclose(f);
  std::string out(text, size);
  std::free(text);
  return out;
}

// The text is compared whole, so column widths and the prefix on each line count too. Angles are
// printed as stored, in radians: 90 degrees appears as 1.57080. An ordinary shape prints nothing.
TEST(ParametricDefinition, PrintedParameters) {
  auto s = MakeEmpty(10.0);
  ASSERT_EQ(TqShapeGenerateCircle(36, s.get(), 10, 20, 5), 0);
  EXPECT_EQ(Print(s.get(), "> "),
            "> Shape Type:     Circle\n"
            "> Flags:          0\n"
            "> Center Point:          10.00000,       20.00000\n"
            "> Radius:                 5.00000\n"
            "> Num of Points:  36\n");
  const TqPointZM c{1, 2, 3, 4};
  ASSERT_EQ(TqShapeGenerateWedgeZM(10, 1, 1, s.get(), 0, 90, 2, 1, &c), 0);
  EXPECT_EQ(Print(s.get(), ""),
            "Shape Type:     Wedge\n"
            "Flags:          3\n"
            "            Has Z\n"
            "            Has M\n"
            "Center Point:           1.00000,        2.00000,        3.00000,        4.00000\n"
            "Start Angle:             0.00000\n"
            "End Angle:               1.57080\n"
            "Outer Radius:            2.00000\n"
            "Inner Radius:            1.00000\n"
            "Num of Points:  10\n");
  auto plain = MakeShape(TQ_ENTITY_POINT, {{1, 1}});
  EXPECT_EQ(Print(plain.get(), ""), "");
}

}  // namespace

}  // namespace tqs_parametric_test
