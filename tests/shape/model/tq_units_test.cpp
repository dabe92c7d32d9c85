// Conversion between coordinates and system units: rounding rule, limits, NaN handling, missing
// z and m, truncation to the rounding grid, reversal and envelopes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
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


// The conversion of points to steps as first written (trunc of the product, per-axis tests made
// per value), kept here as the yardstick of the loop the library runs.
bool RefAxis(double v, double origin, double units, double limit, int64_t *out) {
  constexpr double kHalf = 0.5;
  double offset = 0;
  if (!tq_grid::WholeOffset(origin, units, &offset)) {
    const double a = (v - origin) * units + kHalf;
    if (!(a <= limit) || a <= 0) return false;
    *out = static_cast<int64_t>(a);
    return true;
  }
  constexpr double kRoom = 4611686018427387904.0;
  const double p = v * units;
  if (!(std::fabs(p) < kRoom)) return false;
  const double whole = std::trunc(p);
  const double frac = p - whole;
  bool tie_exact = false;
  int64_t up = 0;
  if (std::fabs(frac) != kHalf) {
    up = frac > kHalf ? 1 : (frac < -kHalf ? -1 : 0);
  } else {
    const double error = std::fma(v, units, -p);
    tie_exact = error == 0.0;
    up = frac > 0 ? (error >= 0 ? 1 : 0) : (error < 0 ? -1 : 0);
  }
  const int64_t n = static_cast<int64_t>(whole) + up - static_cast<int64_t>(offset);
  const auto top = static_cast<int64_t>(limit);
  const bool above_zero = n > 0 || (n == 0 && !tie_exact);
  const bool within_limit =
      n < top || (n == top && (tie_exact || limit >= 9007199254740992.0));
  if (!above_zero || !within_limit) return false;
  *out = n;
  return true;
}

int RefPointsToSystem(const TqCoordRef *c, int count, const TqSimplePoint *xy, const double *z,
                      const double *m, TqSimpleIntPoint *xy_out, int64_t *z_out, int64_t *m_out) {
  const double limit = TqsSystemUnitLimit(c);
  for (int i = 0; i < count; ++i) {
    if (!RefAxis(xy[i].x, c->false_x, c->xy_units, limit, &xy_out[i].x) ||
        !RefAxis(xy[i].y, c->false_y, c->xy_units, limit, &xy_out[i].y))
      return TQ_ERR_OUT_OF_GRID;
  }
  for (int i = 0; z_out != nullptr && i < count; ++i) {
    if (z == nullptr)
      z_out[i] = 0;
    else if (!RefAxis(z[i], c->false_z, c->z_units, limit, &z_out[i]))
      return TQ_ERR_OUT_OF_GRID;
  }
  for (int i = 0; m_out != nullptr && i < count; ++i) {
    if (m == nullptr || std::isnan(m[i]))
      m_out[i] = -1;
    else if (!RefAxis(m[i], c->false_m, c->m_units, limit, &m_out[i]))
      return TQ_ERR_OUT_OF_GRID;
  }
  return TQ_OK;
}

// Points through TqsSimplePointsToSystem give every step and every error code of the yardstick
// above: generated grids (whole and fractional offsets, fine, coarse and fractional units, 32 and
// 64 bits) and values on the grid, on half steps, at and just past both ends of the grid, beyond
// the room of int64, infinite and NaN; z and m given, missing and NaN. Outputs past a failure are
// compared too (the caller's buffer keeps what the loop wrote).
TEST(UnitsToSystem, PointsMatchTheYardstickBitForBit) {
  std::mt19937_64 rng(20261215);
  auto uniform = [&rng](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(rng() >> 11) / 9007199254740992.0;
  };
  const double kOrigins[] = {0, -400, -4500000000.0, -5500000, -1000.3, 0.1, -100000, 17.25};
  const double kUnits[] = {1, 3, 1000, 1e4, 1e6, 1e9, 0.5, 1e-3, 1e10};
  int compared = 0, failed = 0;
  for (int grid = 0; grid < 400; ++grid) {
    Ref r;
    const double ox = kOrigins[rng() % std::size(kOrigins)];
    const double oy = kOrigins[rng() % std::size(kOrigins)];
    const double u = kUnits[rng() % std::size(kUnits)];
    TqCoordRefSetPrecision(r.c, rng() % 3 == 0 ? 32 : 64);
    TqCoordRefSetXY(r.c, ox, oy, u);
    TqCoordRefSetZ(r.c, kOrigins[rng() % std::size(kOrigins)], kUnits[rng() % std::size(kUnits)]);
    TqCoordRefSetM(r.c, kOrigins[rng() % std::size(kOrigins)], kUnits[rng() % std::size(kUnits)]);
    const double limit = TqsSystemUnitLimit(r.c);
    // A value of an axis: on the grid, on a half step, near either end, or beyond.
    auto value = [&](double origin, double units) -> double {
      const double top = origin + limit / units;
      switch (rng() % 12) {
        case 0: return origin + static_cast<double>(rng() % 1000000) / units;
        case 1: return origin + (static_cast<double>(rng() % 1000000) + 0.5) / units;
        case 2: return std::nextafter(top, static_cast<double>(rng() % 2 ? INFINITY : -INFINITY));
        case 3: return top + (static_cast<double>(rng() % 5) - 2.0) * 0.5 / units;
        case 4: return std::nextafter(origin, static_cast<double>(rng() % 2 ? INFINITY : -INFINITY));
        case 5: return origin + (static_cast<double>(rng() % 5) - 2.0) * 0.5 / units;
        case 6: return uniform(-1.0, 1.0) * 4.7e18 / units;
        case 7: return rng() % 2 ? NAN : (rng() % 2 ? INFINITY : -INFINITY);
        case 8: return uniform(-1.0, 1.0) * 1e300;
        case 9: return static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 1e4;
        default: return uniform(origin, top);
      }
    };
    for (int call = 0; call < 60; ++call) {
      const int count = 1 + static_cast<int>(rng() % 9);
      std::vector<TqSimplePoint> xy(count);
      std::vector<double> z(count), m(count);
      const bool rare = rng() % 4 == 0;  // x and y off the grid in one call in four
      for (int i = 0; i < count; ++i) {
        xy[i] = TqSimplePoint{value(ox, u), value(oy, u)};
        // Most calls keep to the grid, so that their later points and z and m are reached.
        if (!rare) {
          int64_t n = 0;
          if (!RefAxis(xy[i].x, ox, u, limit, &n)) xy[i].x = ox + 1 / u;
          if (!RefAxis(xy[i].y, oy, u, limit, &n)) xy[i].y = oy + 1 / u;
        }
        z[i] = value(r.c->false_z, r.c->z_units);
        m[i] = rng() % 5 == 0 ? NAN : value(r.c->false_m, r.c->m_units);
      }
      const int form = static_cast<int>(rng() % 4);  // z and m: both, none, missing inputs
      const double *zin = form == 2 ? nullptr : z.data();
      const double *min = form == 3 ? nullptr : m.data();
      const bool outs = form != 1;
      std::vector<TqSimpleIntPoint> a(count, TqSimpleIntPoint{-5, -5}), b = a;
      std::vector<int64_t> az(count, -5), bz = az, am(count, -5), bm = am;
      const int sa = TqsSimplePointsToSystem(r.c, count, xy.data(), zin, min, a.data(),
                                             outs ? az.data() : nullptr, outs ? am.data() : nullptr);
      const int sb = RefPointsToSystem(r.c, count, xy.data(), zin, min, b.data(),
                                       outs ? bz.data() : nullptr, outs ? bm.data() : nullptr);
      ASSERT_EQ(sa, sb) << "grid " << grid << " call " << call;
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(a[i].x, b[i].x) << "grid " << grid << " call " << call << " x " << xy[i].x;
        ASSERT_EQ(a[i].y, b[i].y) << "grid " << grid << " call " << call << " y " << xy[i].y;
        ASSERT_EQ(az[i], bz[i]) << "grid " << grid << " call " << call << " z " << z[i];
        ASSERT_EQ(am[i], bm[i]) << "grid " << grid << " call " << call << " m " << m[i];
      }
      ++compared;
      failed += sa != TQ_OK;
    }
  }
  // Both outcomes are met often.
  EXPECT_GT(failed, compared / 20);
  EXPECT_LT(failed, compared - compared / 20);
}


// The axes of the last few grids are kept by the thread: grids used in turn, more of them than
// are kept and some differing in one of origin x, origin y, units or bits only, convert as the
// yardstick does.
TEST(UnitsToSystem, GridsInTurnMatchTheYardstick) {
  struct G {
    double fx, fy, u;
    int bits;
  };
  const G kGrids[] = {{-400, -400, 1e9, 64},  {-400, -400, 1e9, 32},   {-400.5, -400, 1e9, 64},
                      {-400, -400.5, 1e9, 64}, {-400, -400, 1e4, 64},  {0.1, 0.1, 3, 64},
                      {-5500000, -10000000, 1e4, 64}};
  std::vector<std::unique_ptr<Ref>> refs;
  for (const G &g : kGrids) {
    refs.push_back(std::make_unique<Ref>());
    TqCoordRefSetPrecision(refs.back()->c, g.bits);
    TqCoordRefSetXY(refs.back()->c, g.fx, g.fy, g.u);
  }
  std::mt19937_64 rng(20261216);
  for (int k = 0; k < 20000; ++k) {
    const TqCoordRef *c = refs[rng() % refs.size()]->c;
    const double span = TqsSystemUnitLimit(c) / c->xy_units;
    TqSimplePoint xy[3];
    for (TqSimplePoint &p : xy) {
      p.x = c->false_x + span * static_cast<double>(rng() >> 11) / 9007199254740992.0 * 1.001;
      p.y = c->false_y + span * static_cast<double>(rng() >> 11) / 9007199254740992.0 * 1.001;
    }
    TqSimpleIntPoint a[3] = {}, b[3] = {};
    ASSERT_EQ(TqsSimplePointsToSystem(c, 3, xy, nullptr, nullptr, a, nullptr, nullptr),
              RefPointsToSystem(c, 3, xy, nullptr, nullptr, b, nullptr, nullptr))
        << "call " << k;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(a[i].x, b[i].x) << "call " << k;
      ASSERT_EQ(a[i].y, b[i].y) << "call " << k;
    }
  }
}

}  // namespace

}  // namespace tq_units_test
