// Conversion between coordinates and system units: rounding rule, limits, NaN handling, missing
// z and m, truncation to the rounding grid, reversal and envelopes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "shape/model/tq_grid.h"
#include "shape/model/tq_shape.h"

namespace tq_units_test {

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

// The grids of the seeded spatial references: srid 0 (x and y 1e-6 from -4.5e9; z and m of
// every seed 1e-4 from -100000), 4326 (1e-9 degree from -400) and 32632 (0.1 mm from
// -5 500 000 and -10 000 000). Each has 10^decimals units.
struct SeedGrid {
  const char *name;
  int64_t origin;  // a whole number of coordinate units
  int decimals;
  double limit;
};
constexpr SeedGrid kSeedGrids[] = {
    {"srid 0 x/y", -4500000000, 6, TQ_SU_LIMIT_64}, {"z/m", -100000, 4, TQ_SU_LIMIT_64},
    {"srid 4326", -400, 9, TQ_SU_LIMIT_64},         {"srid 32632 x", -5500000, 4, TQ_SU_LIMIT_64},
    {"srid 32632 y", -10000000, 4, TQ_SU_LIMIT_64}, {"srid 4326 32-bit", -400, 9, TQ_SU_LIMIT_32},
};

int64_t Pow10(int d) {
  int64_t p = 1;
  while (d-- > 0) p *= 10;
  return p;
}

// The decimal text of origin + steps / 10^decimals, written from integers alone.
std::string DecimalText(const SeedGrid &g, int64_t steps) {
  const int64_t scale = Pow10(g.decimals);
  const __int128 scaled = static_cast<__int128>(g.origin) * scale + steps;
  const __int128 mag = scaled < 0 ? -scaled : scaled;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", scaled < 0 ? "-" : "",
                static_cast<long long>(mag / scale), g.decimals,
                static_cast<long long>(mag % scale));
  return buf;
}

// Step counts spread over the whole grid, with both ends and the coordinate 0 when the grid
// reaches it. The last step of a 32-bit grid, limit + 0.5 before the floor, is beyond it.
std::vector<int64_t> StepsAcross(const SeedGrid &g) {
  const auto top = static_cast<int64_t>(g.limit) - (g.limit < TQ_SU_LIMIT_64 ? 1 : 0);
  std::vector<int64_t> steps = {0, 1, 2, top - 1, top};
  if (-g.origin * Pow10(g.decimals) <= top) steps.push_back(-g.origin * Pow10(g.decimals));
  std::mt19937_64 rng(20261213);
  for (int i = 0; i < 3000; ++i) {
    // Uniform over the grid, and uniform in magnitude so that small counts are met too.
    steps.push_back(static_cast<int64_t>(rng() % static_cast<uint64_t>(top + 1)));
    const int bits = static_cast<int>(rng() % 53);
    steps.push_back(static_cast<int64_t>(rng() % (uint64_t{1} << bits)) % (top + 1));
  }
  return steps;
}

// A decimal coordinate on the grid lands on its own step and comes back as the double nearest
// its decimal value, on every seeded grid, across the whole range that doubles can tell apart
// at the grid's step (all of srid 0 and 32632 in x and y; z and m steps of 1e-4 outgrow doubles
// beyond about 4.5e11).
TEST(UnitsGridExact, DecimalCoordinatesRoundTripOnEverySeededGrid) {
  for (const SeedGrid &g : kSeedGrids) {
    SCOPED_TRACE(g.name);
    const double origin = static_cast<double>(g.origin);
    const double units = static_cast<double>(Pow10(g.decimals));
    int failures = 0;
    for (int64_t steps : StepsAcross(g)) {
      const std::string text = DecimalText(g, steps);
      const double v = std::strtod(text.c_str(), nullptr);
      if (std::nextafter(std::fabs(v), INFINITY) - std::fabs(v) >= 1 / units) continue;
      int64_t n = -7;
      const bool ok = tq_grid::ToSystem(v, origin, units, g.limit, &n);
      const double back = tq_grid::ToPlane(steps, origin, units);
      if (!ok || n != steps || back != v) {
        ADD_FAILURE() << text << ": steps " << steps << " got " << (ok ? n : -1) << ", back "
                      << back;
        if (++failures > 5) break;
      }
    }
  }
}

// Any double within the grid lands within half a step of its exact position; checked in
// integers from the double's own mantissa and exponent.
TEST(UnitsGridExact, EveryInputLandsWithinHalfAStep) {
  std::mt19937_64 rng(7);
  for (const SeedGrid &g : kSeedGrids) {
    SCOPED_TRACE(g.name);
    const double origin = static_cast<double>(g.origin);
    const int64_t units = Pow10(g.decimals);
    const double span = g.limit / static_cast<double>(units);
    std::uniform_real_distribution<double> where(0.0, 1.0);
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 5; ++i) {
      // Uniform over the range, or close to the coordinate 0 where doubles are finest.
      const double v = (i % 2 == 0) ? origin + span * where(rng) : (where(rng) - 0.5) * 1e-3;
      int64_t n = 0;
      if (!tq_grid::ToSystem(v, origin, static_cast<double>(units), g.limit, &n)) continue;
      // v = m * 2^e exactly; compare 2^-e * v * units with 2^-e * (n + origin * units).
      int e = 0;
      const double f = std::frexp(v, &e);
      const auto m = static_cast<int64_t>(std::ldexp(f, 53));
      e -= 53;
      const __int128 lhs = static_cast<__int128>(m) * units;
      const __int128 steps = static_cast<__int128>(n) + static_cast<__int128>(g.origin) * units;
      __int128 diff, half;
      if (e >= 0) {
        diff = (lhs << e) - steps;
        half = 1;  // 2 * |diff| <= 1
      } else if (-e < 64) {
        diff = lhs - (steps << -e);
        half = static_cast<__int128>(1) << -e;
      } else {
        continue;  // too fine to be near the edge of a step
      }
      if (diff < 0) diff = -diff;
      if (2 * diff > half) {
        ADD_FAILURE() << v << " landed on step " << n;
        ++failures;
      }
    }
  }
}

// The cases seen: srid 0 keeps POINT (0.1 0.2) and srid 4326 keeps 2.3522 to the last digit, on
// the steps the grid had for them before.
TEST(UnitsGridExact, SeenCasesAndUnchangedSteps) {
  Ref r;
  TqCoordRefSetXY(r.c, -4500000000.0, -4500000000.0, 1000000);
  TqCoordRefSetPrecision(r.c, 64);
  TqSimplePoint p{0.1, 0.2}, back{};
  TqSimpleIntPoint q{};
  ASSERT_EQ(TqsSimplePointsToSystem(r.c, 1, &p, nullptr, nullptr, &q, nullptr, nullptr), 0);
  EXPECT_EQ(q.x, INT64_C(4500000000100000));
  EXPECT_EQ(q.y, INT64_C(4500000000200000));
  TqsSimplePointsToPlane(r.c, 1, 0, &q, nullptr, nullptr, &back, nullptr, nullptr);
  EXPECT_EQ(back.x, 0.1);
  EXPECT_EQ(back.y, 0.2);

  TqCoordRefSetXY(r.c, -400, -400, 1e9);
  TqEnvelope e{2.3522, 48.8566, 2.3522, 48.8566}, eb{};
  TqIntEnvelope ie{};
  ASSERT_EQ(TqsEnvelopeToSystem(r.c, &e, &ie), 0);
  EXPECT_EQ(ie.minx, INT64_C(402352200000));
  EXPECT_EQ(ie.maxy, INT64_C(448856600000));
  TqsEnvelopeToPlane(r.c, &ie, &eb);
  EXPECT_EQ(eb.minx, 2.3522);
  EXPECT_EQ(eb.maxy, 48.8566);
  double z = 0;
  TqsValueToPlane(ie.minx, &z, -400, 1e9, 1e-9, 5e-10);
  EXPECT_EQ(z, 2.3522);
}

// A grid whose origin is not a whole number of steps keeps the plain formulas.
TEST(UnitsGridExact, OtherGridsKeepThePlainFormulas) {
  const double origin = 0.1, units = 3;
  for (double v : {0.1, 1.7, 12345.678, 1e6 / 7}) {
    int64_t n = 0;
    ASSERT_TRUE(tq_grid::ToSystem(v, origin, units, TQ_SU_LIMIT_64, &n));
    EXPECT_EQ(n, static_cast<int64_t>((v - origin) * units + 0.5));
    EXPECT_EQ(tq_grid::ToPlane(n, origin, units), static_cast<double>(n) / units + origin);
  }
  int64_t n = 0;
  EXPECT_FALSE(tq_grid::ToSystem(-1, origin, units, TQ_SU_LIMIT_64, &n));
  EXPECT_FALSE(tq_grid::ToSystem(NAN, 0, 1000, TQ_SU_LIMIT_64, &n));
  EXPECT_FALSE(tq_grid::ToSystem(INFINITY, 0, 1000, TQ_SU_LIMIT_64, &n));
  EXPECT_FALSE(tq_grid::ToSystem(1e300, 0, 1000, TQ_SU_LIMIT_64, &n));
}

}  // namespace

}  // namespace tq_units_test
