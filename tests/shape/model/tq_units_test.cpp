// Conversion between coordinates and system units: rounding rule, limits, NaN handling, missing
// z and m, truncation to the rounding grid, reversal and envelopes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "shape/model/tq_shape.h"

namespace {

struct Ref {
  TqCoordRef *c = nullptr;
  Ref() { EXPECT_EQ(TqCoordRefCreate(&c), 0); }
  ~Ref() { TqCoordRefFree(c); }
};

struct TruncationOn {
  TruncationOn() { TqGlobalCoordinateTruncationFlag = 1; }
  ~TruncationOn() { TqGlobalCoordinateTruncationFlag = 0; }
};

int ToSystem(const TqCoordRef *c, double x, int64_t *out) {
  TqSimplePoint p{x, 1.0};
  TqSimpleIntPoint q{};
  int status = TqsSimplePointsToSystem(c, 1, &p, nullptr, nullptr, &q, nullptr, nullptr);
  *out = q.x;
  return status;
}

TEST(UnitsToSystem, RoundingAndLimitsAt64Bit) {
  Ref r;
  TqCoordRefSetXY(r.c, 0, 0, 1000);
  TqCoordRefSetPrecision(r.c, 64);
  int64_t v = -7;
  EXPECT_EQ(ToSystem(r.c, 12.3456, &v), 0);
  EXPECT_EQ(v, 12346);
  EXPECT_EQ(ToSystem(r.c, 0, &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(ToSystem(r.c, -0.0004, &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(ToSystem(r.c, -0.0005, &v), -2021);
  TqCoordRefSetXY(r.c, 0, 0, 1);
  EXPECT_EQ(ToSystem(r.c, 9007199254740991.5, &v), 0);  // a = 2^53 exactly
  EXPECT_EQ(v, INT64_C(9007199254740992));
  EXPECT_EQ(ToSystem(r.c, 9007199254740994.0, &v), -2021);
  EXPECT_EQ(ToSystem(r.c, NAN, &v), -2021);
}

TEST(UnitsToSystem, LimitAt32Bit) {
  Ref r;
  TqCoordRefSetPrecision(r.c, 32);
  int64_t v = 0;
  EXPECT_EQ(ToSystem(r.c, 2147483646.5, &v), 0);
  EXPECT_EQ(v, 2147483647);
  EXPECT_EQ(ToSystem(r.c, 2147483647.0, &v), -2021);
}

TEST(UnitsToSystem, MissingZAndMAndNaNMeasures) {
  Ref r;
  TqSimplePoint p[2] = {{1, 1}, {2, 2}};
  TqSimpleIntPoint q[2];
  int64_t z[2] = {9, 9}, m[2] = {9, 9};
  ASSERT_EQ(TqsSimplePointsToSystem(r.c, 2, p, nullptr, nullptr, q, z, m), 0);
  EXPECT_EQ(z[0], 0);
  EXPECT_EQ(z[1], 0);
  EXPECT_EQ(m[0], -1);
  EXPECT_EQ(m[1], -1);
  double zin[2] = {1, NAN};
  double min[2] = {NAN, 3};
  EXPECT_EQ(TqsSimplePointsToSystem(r.c, 2, p, zin, min, q, z, m), -2021);  // NaN z fails
  EXPECT_EQ(z[0], 1);
  zin[1] = 4;
  ASSERT_EQ(TqsSimplePointsToSystem(r.c, 2, p, zin, min, q, z, m), 0);
  EXPECT_EQ(m[0], -1);
  EXPECT_EQ(m[1], 3);

  TqPointZM in{1, 2, 3, NAN};
  TqIntPointZM out{};
  ASSERT_EQ(TqsPointsToSystem(r.c, 1, &in, &out), 0);
  EXPECT_EQ(out.z, 3);
  EXPECT_EQ(out.m, -1);
  in.z = NAN;
  EXPECT_EQ(TqsPointsToSystem(r.c, 1, &in, &out), -2021);

  int64_t s = 0;
  EXPECT_EQ(TqsValueToSystem(&s, 0, 1, NAN), 0);
  EXPECT_EQ(s, -1);
}

TEST(UnitsToSystem, FirstFailureStopsAfterXYPass) {
  Ref r;
  TqSimplePoint p[2] = {{1, 1}, {-5, 2}};
  TqSimpleIntPoint q[2] = {{-9, -9}, {-9, -9}};
  int64_t z[2] = {7, 7};
  double zin[2] = {1, 1};
  EXPECT_EQ(TqsSimplePointsToSystem(r.c, 2, p, zin, nullptr, q, z, nullptr), -2021);
  EXPECT_EQ(q[0].x, 1);
  EXPECT_EQ(z[0], 7);  // the z pass never ran
}

TEST(UnitsToPlane, MeasuresAndMissingArrays) {
  Ref r;
  TqCoordRefSetM(r.c, 0, 10);
  TqSimpleIntPoint p{5, 5};
  int64_t m = -5;
  double z = 9, mo = 0;
  TqSimplePoint out;
  TqsSimplePointsToPlane(r.c, 1, 0, &p, nullptr, &m, &out, &z, &mo);
  EXPECT_EQ(z, 0.0);
  EXPECT_TRUE(std::isnan(mo));
  TqIntPointZM in{5, 5, 0, -5};
  TqPointZM o;
  TqsPointsToPlane(r.c, 1, 0, &in, &o);
  EXPECT_DOUBLE_EQ(o.m, -0.5);
  in.m = -1;
  TqsPointsToPlane(r.c, 1, 0, &in, &o);
  EXPECT_TRUE(std::isnan(o.m));
  double v = 0;
  TqsValueToPlane(-1, &v, 0, 1, 1, 0.5);
  EXPECT_TRUE(std::isnan(v));
  TqsLFloatValueToPlane(&v, 10, 2, 1, 0.5, -1.0);
  EXPECT_EQ(v, -1.0);
  TqsLFloatValueToPlane(&v, 10, 2, 1, 0.5, 3.0);
  EXPECT_EQ(v, 11.5);
}

TEST(UnitsToPlane, TruncationSnapsToRoundingGrid) {
  Ref r;
  TqCoordRefSetXY(r.c, 0, 0, 1000);
  TqSimpleIntPoint p{12346, 1};
  TqSimplePoint out;
  TqsSimplePointsToPlane(r.c, 1, 0, &p, nullptr, nullptr, &out, nullptr, nullptr);
  EXPECT_EQ(out.x, 12346 / 1000.0);
  {
    TruncationOn on;
    TqsSimplePointsToPlane(r.c, 1, 0, &p, nullptr, nullptr, &out, nullptr, nullptr);
    const double w = 12.346 + 0.0005;
    EXPECT_EQ(out.x, w - std::fmod(w, 0.001));
    EXPECT_NEAR(out.x, 12.346, 1e-12);
  }
  TqsSimplePointsToPlaneTruncCoords(r.c, 1, 0, &p, nullptr, nullptr, &out, nullptr, nullptr);
  EXPECT_NEAR(out.x, 12.346, 1e-12);
}

TEST(UnitsToPlane, ReverseTurnsOrderAround) {
  Ref r;
  TqSimpleIntPoint p[3] = {{1, 1}, {2, 2}, {3, 3}};
  int64_t z[3] = {10, 20, 30};
  TqSimplePoint out[3];
  double zo[3];
  TqsSimplePointsToPlane(r.c, 3, 1, p, z, nullptr, out, zo, nullptr);
  EXPECT_EQ(out[0].x, 3);
  EXPECT_EQ(out[2].x, 1);
  EXPECT_EQ(zo[0], 30);
  EXPECT_EQ(zo[2], 10);
}

TEST(UnitsEnvelope, InvertedEnvelopesBothWays) {
  Ref r;
  TqIntEnvelope ie{10, 10, 5, 20};
  TqEnvelope e;
  TqsEnvelopeToPlane(r.c, &ie, &e);
  EXPECT_EQ(e.minx, 9.999e35);
  EXPECT_EQ(e.maxy, -9.999e35);
  TqEnvelope inv{5, 0, 1, 1};
  ASSERT_EQ(TqsEnvelopeToSystem(r.c, &inv, &ie), 0);
  EXPECT_EQ(ie.minx, INT64_MAX);
  EXPECT_EQ(ie.miny, INT64_MAX);
  EXPECT_EQ(ie.maxx, 0);
  EXPECT_EQ(ie.maxy, 0);
  TqEnvelope ok{1, 2, 3, 4};
  ASSERT_EQ(TqsEnvelopeToSystem(r.c, &ok, &ie), 0);
  EXPECT_EQ(ie.maxy, 4);
  TqEnvelope off{-3, 2, 3, 4};
  EXPECT_EQ(TqsEnvelopeToSystem(r.c, &off, &ie), -2021);
}

TEST(UnitsGrid, CalcCRound) {
  double r = 0;
  TqsCalcCRound(&r, 1000);
  EXPECT_DOUBLE_EQ(r, 0.001);
  TqsCalcCRound(&r, 0.5);
  EXPECT_EQ(r, 1);
  TqsCalcHalfSU(&r, 0.1);
  EXPECT_DOUBLE_EQ(r, 0.05);
}

}  // namespace
