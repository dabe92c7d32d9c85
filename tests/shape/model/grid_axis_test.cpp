// The grid's conversion with its per-axis tests made once (tq_grid::SystemAxis, PlaneAxis) against
// the same conversion with every test made per value: identical integers, coordinates and
// refusals for generated and edge values, through the single-value form, the point arrays and
// the WKB reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "shape/model/tq_grid.h"
#include "shape/model/tq_shape.h"
#include "shape/model/tq_wkb.h"

namespace grid_axis_test {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/* The conversion as it is made for one value alone, every test of the grid repeated: the oracle
 * the per-axis forms must match bit for bit. */
bool PerValueToSystem(double v, double origin, double units, double limit, int64_t *out) {
  double offset = 0;
  if (!tq_grid::WholeOffset(origin, units, &offset)) {
    const double a = (v - origin) * units + 0.5;
    if (!(a <= limit) || a <= 0) return false;
    *out = static_cast<int64_t>(a);
    return true;
  }
  const double p = v * units;
  if (!(std::fabs(p) < 4611686018427387904.0)) return false;
  const double whole = std::trunc(p);
  const double frac = p - whole;
  bool tie_exact = false;
  int64_t up = 0;
  if (std::fabs(frac) != 0.5) {
    up = frac > 0.5 ? 1 : (frac < -0.5 ? -1 : 0);
  } else {
    const double error = std::fma(v, units, -p);
    tie_exact = error == 0.0;
    up = frac > 0 ? (error >= 0 ? 1 : 0) : (error < 0 ? -1 : 0);
  }
  const int64_t n = static_cast<int64_t>(whole) + up - static_cast<int64_t>(offset);
  const auto top = static_cast<int64_t>(limit);
  const bool above_zero = n > 0 || (n == 0 && !tie_exact);
  const bool within_limit =
      n < top || (n == top && (tie_exact || std::nextafter(limit, 2 * limit) - limit >= 2.0));
  if (!above_zero || !within_limit) return false;
  *out = n;
  return true;
}

double PerValueToPlane(int64_t n, double origin, double units) {
  double offset = 0;
  int64_t sum = 0;
  if (!tq_grid::WholeOffset(origin, units, &offset) ||
      __builtin_add_overflow(n, static_cast<int64_t>(offset), &sum))
    return static_cast<double>(n) / units + origin;
  return static_cast<double>(sum) / units;
}

struct Grid {
  double origin, units;
  int precision;  // 64 or 32 bits of steps
  double Limit() const { return precision == 64 ? TQ_SU_LIMIT_64 : TQ_SU_LIMIT_32; }
};

// Whole and fractional offsets, coarse and fine steps, both limits.
const Grid kGrids[] = {
    {0, 1000, 64},          {-1000, 1000, 64},     {-400, 1e9, 64},   {-180.5, 1e7, 64},
    {0.1, 3, 64},           {-5e15, 1, 64},        {-1e-3, 1e-2, 64}, {-2147483.648, 1000, 32},
    {-1000.25, 8, 32},      {0.3, 1e4, 32},        {-1e5, 0.1, 64},   {-7.5, 2, 64},
    {-4503599627370496, 1, 64},
};

// Values around every interesting point of a grid: cell halves at and a few ulps off, the two
// bounds, huge, tiny, signed zeros, infinities, NaN and random ones.
std::vector<double> Values(const Grid &g, std::mt19937_64 &rng) {
  std::vector<double> v = {0.0, -0.0, kNaN, -kNaN, kInf, -kInf, 1e300, -1e300, 1e-300, -1e-300,
                           std::numeric_limits<double>::denorm_min(), 4.9e-324, -5e-324,
                           std::numeric_limits<double>::max(), g.origin, -g.origin};
  const auto around = [&](double x) {
    double lo = x, hi = x;
    v.push_back(x);
    for (int i = 0; i < 3; ++i) {
      lo = std::nextafter(lo, -kInf);
      hi = std::nextafter(hi, kInf);
      v.push_back(lo);
      v.push_back(hi);
    }
  };
  const double limit = g.Limit();
  for (double step : {0.0, 0.5, 1.0, 1.5, 2.0, limit - 1.5, limit - 0.5, limit, limit + 0.5}) {
    around(g.origin + step / g.units);
    around((step + g.origin * g.units) / g.units);
  }
  std::uniform_real_distribution<double> steps(-0.1 * limit, 1.1 * limit);
  std::uniform_int_distribution<int64_t> cells(0, static_cast<int64_t>(limit));
  for (int i = 0; i < 400; ++i) {
    v.push_back(g.origin + steps(rng) / g.units);
    around(g.origin + (static_cast<double>(cells(rng)) + 0.5) / g.units);
    around((static_cast<double>(cells(rng)) + 0.5 + g.origin * g.units) / g.units);
  }
  return v;
}

TqCoordRef *MakeRef(const Grid &g) {
  TqCoordRef *c = nullptr;
  EXPECT_EQ(TqCoordRefCreate(&c), 0);
  EXPECT_EQ(TqCoordRefSetXY(c, g.origin, g.origin, g.units), 0);
  EXPECT_EQ(TqCoordRefSetZ(c, g.origin, g.units), 0);
  EXPECT_EQ(TqCoordRefSetM(c, g.origin, g.units), 0);
  EXPECT_EQ(TqCoordRefSetPrecision(c, g.precision), 0);
  return c;
}

// Little-endian WKB of a line with z and m (ISO code 3002).
std::vector<uint8_t> LineZM(const std::vector<double> &xyzm) {
  std::vector<uint8_t> b = {1};
  const auto u32 = [&](uint32_t x) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  u32(3002);
  u32(static_cast<uint32_t>(xyzm.size() / 4));
  for (double d : xyzm) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  return b;
}

TEST(GridAxis, SingleValuesMatchThePerValueConversion) {
  std::mt19937_64 rng(61);
  for (const Grid &g : kGrids) {
    const tq_grid::SystemAxis axis(g.origin, g.units, g.Limit());
    for (double v : Values(g, rng)) {
      int64_t want = -7, got = -7, alone = -7;
      const bool ok = PerValueToSystem(v, g.origin, g.units, g.Limit(), &want);
      ASSERT_EQ(axis(v, &got), ok) << v << " on " << g.origin << "/" << g.units;
      ASSERT_EQ(tq_grid::ToSystem(v, g.origin, g.units, g.Limit(), &alone), ok);
      if (ok) {
        ASSERT_EQ(got, want) << v << " on " << g.origin << "/" << g.units;
        ASSERT_EQ(alone, want);
      }
    }
    const tq_grid::PlaneAxis plane(g.origin, g.units);
    std::uniform_int_distribution<int64_t> n(-10, static_cast<int64_t>(g.Limit()) + 10);
    for (int i = 0; i < 2000; ++i) {
      const int64_t k = i < 4 ? std::vector<int64_t>{0, 1, INT64_MAX, INT64_MIN}[i] : n(rng);
      const double want = PerValueToPlane(k, g.origin, g.units);
      const double got = plane(k), alone = tq_grid::ToPlane(k, g.origin, g.units);
      ASSERT_TRUE(got == want || (std::isnan(got) && std::isnan(want))) << k;
      ASSERT_TRUE(alone == want || (std::isnan(alone) && std::isnan(want))) << k;
    }
  }
}

// The array forms and the WKB reader give every accepted value the same integer, and refuse
// a run with one refused value wherever it stands.
TEST(GridAxis, ArraysAndWkbMatchThePerValueConversion) {
  std::mt19937_64 rng(2026);
  for (const Grid &g : kGrids) {
    if (g.units < 1) continue;  // a coordinate reference takes no step longer than its unit
    SCOPED_TRACE(testing::Message() << g.origin << " / " << g.units << " / " << g.precision);
    TqCoordRef *c = MakeRef(g);
    std::vector<double> ok, refused;
    std::vector<int64_t> want;
    for (double v : Values(g, rng)) {
      int64_t n = 0;
      if (PerValueToSystem(v, g.origin, g.units, g.Limit(), &n)) {
        ok.push_back(v);
        want.push_back(n);
      } else {
        refused.push_back(v);
      }
    }
    ASSERT_GT(ok.size(), 500u);
    ASSERT_GT(refused.size(), 10u);
    const size_t count = ok.size();
    std::vector<TqSimplePoint> xy(count);
    std::vector<double> zm(count);
    for (size_t i = 0; i < count; ++i) {
      xy[i] = TqSimplePoint{ok[i], ok[count - 1 - i]};
      zm[i] = ok[(i + 7) % count];
    }
    std::vector<TqSimpleIntPoint> q(count);
    std::vector<int64_t> z(count), m(count);
    ASSERT_EQ(TqsSimplePointsToSystem(c, static_cast<int>(count), xy.data(), zm.data(), zm.data(),
                                      q.data(), z.data(), m.data()),
              0);
    for (size_t i = 0; i < count; ++i) {
      ASSERT_EQ(q[i].x, want[i]);
      ASSERT_EQ(q[i].y, want[count - 1 - i]);
      ASSERT_EQ(z[i], want[(i + 7) % count]);
      ASSERT_EQ(m[i], want[(i + 7) % count]);
    }
    std::vector<TqPointZM> p(count);
    std::vector<TqIntPointZM> pq(count);
    for (size_t i = 0; i < count; ++i) p[i] = TqPointZM{ok[i], ok[count - 1 - i], zm[i], zm[i]};
    ASSERT_EQ(TqsPointsToSystem(c, static_cast<int>(count), p.data(), pq.data()), 0);
    for (size_t i = 0; i < count; ++i) {
      ASSERT_EQ(pq[i].x, want[i]);
      ASSERT_EQ(pq[i].z, want[(i + 7) % count]);
    }
    // One refused value anywhere in a run refuses it, on any axis.
    std::uniform_int_distribution<size_t> at(0, count - 1);
    for (double bad : refused) {
      const size_t k = at(rng);
      std::vector<TqSimplePoint> run = xy;
      (k % 2 ? run[k].x : run[k].y) = bad;
      EXPECT_EQ(TqsSimplePointsToSystem(c, static_cast<int>(count), run.data(), nullptr, nullptr,
                                        q.data(), nullptr, nullptr),
                TQ_ERR_OUT_OF_GRID)
          << bad;
      if (std::isnan(bad)) continue;  // a NaN measure is a missing one
      std::vector<double> mrun = zm;
      mrun[k] = bad;
      EXPECT_EQ(TqsSimplePointsToSystem(c, static_cast<int>(count), xy.data(), nullptr,
                                        mrun.data(), q.data(), nullptr, m.data()),
                TQ_ERR_OUT_OF_GRID)
          << bad;
    }

    // The WKB reader over a line long enough for several runs: distinct, rising steps so the
    // line stays simple and no point is dropped.
    std::vector<std::pair<int64_t, double>> rising;
    for (size_t i = 0; i < count; ++i) rising.emplace_back(want[i], ok[i]);
    std::sort(rising.begin(), rising.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    rising.erase(std::unique(rising.begin(), rising.end(),
                             [](const auto &a, const auto &b) { return a.first == b.first; }),
                 rising.end());
    ASSERT_GT(rising.size(), 300u);
    std::vector<double> line;
    for (const auto &[n, v] : rising) line.insert(line.end(), {v, v, v, v});
    TqShape *s = nullptr;
    ASSERT_EQ(TqShapeCreate(c, &s), 0);
    const std::vector<uint8_t> wkb = LineZM(line);
    int32_t type = 0;
    ASSERT_EQ(TqShapeFromWkbBounded(wkb.data(), static_cast<uint32_t>(wkb.size()), &type, s), 0);
    ASSERT_EQ(static_cast<size_t>(s->num_points), rising.size());
    for (size_t i = 0; i < rising.size(); ++i) {
      ASSERT_EQ(s->points[i].x, rising[i].first) << rising[i].second;
      ASSERT_EQ(s->points[i].y, rising[i].first);
      ASSERT_EQ(s->z[i], rising[i].first);
      ASSERT_EQ(s->m[i], rising[i].first);
    }
    // A refused value late in the line refuses the read, in any ordinate; z and m have steps
    // up to 2^53 on either precision.
    const double bad_xy = refused.back();
    const double bad_zm = *std::find_if(refused.begin(), refused.end(), [&](double v) {
      int64_t n = 0;
      return !PerValueToSystem(v, g.origin, g.units, TQ_SU_LIMIT_64, &n);
    });
    for (int axis = 0; axis < 4; ++axis) {
      std::vector<double> bad = line;
      const double value = axis < 2 ? bad_xy : bad_zm;
      bad[4 * (rising.size() - 2) + static_cast<size_t>(axis)] = value;
      const std::vector<uint8_t> b = LineZM(bad);
      const bool nan_m = axis == 3 && std::isnan(value);
      EXPECT_EQ(TqShapeFromWkbBounded(b.data(), static_cast<uint32_t>(b.size()), &type, s),
                nan_m ? 0 : TQ_ERR_OUT_OF_GRID)
          << axis;
    }
    // Read as trusted, a NaN z is a missing value rather than a refusal.
    std::vector<double> nan_z = line;
    nan_z[4 * 3 + 2] = kNaN;
    const std::vector<uint8_t> t = LineZM(nan_z);
    ASSERT_EQ(TqShapeFromWkbExBounded(t.data(), static_cast<uint32_t>(t.size()), &type,
                                      TQ_WKB_READ_TRUSTED, s),
              0);
    ASSERT_EQ(static_cast<size_t>(s->num_points), rising.size());
    EXPECT_EQ(s->z[3], -1);
    EXPECT_EQ(s->z[4], rising[4].first);
    EXPECT_EQ(s->points[3].x, rising[3].first);
    TqShapeFree(s);
    TqCoordRefFree(c);
  }
}

// A y origin other than the grid's x origin whose offset is as whole as x's (so that the
// four-lane roads, which take both axes at once, are taken): a lane of x given y's origin,
// offset or limit then shows.
double OtherOrigin(const Grid &g) {
  double x_offset = 0, y_offset = 0;
  const bool whole = tq_grid::WholeOffset(g.origin, g.units, &x_offset);
  for (double y : {g.origin - 16, g.origin / 2 - 16, g.origin / 2, g.origin + 0.25})
    if (y != g.origin && tq_grid::WholeOffset(y, g.units, &y_offset) == whole) return y;
  return g.origin - 16;
}

// The x/y point loops on their four-lane roads and on the scalar ones: runs of every length up
// to a few steps of two points, of values accepted and refused, on cell halves (ties), at the
// limit and beyond 2^51 steps (where the lanes' conversions between doubles and integers need
// more than one step), on grids with whole and other offsets and with different x and y origins,
// give the same step counts and coordinates bit for bit, the same answer, and write the same
// points before a refused one.
TEST(GridAxis, PointLoopsMatchOnBothRoads) {
  const int wide = TqsUnitsVector(1);
  std::mt19937_64 rng(3857);
  for (const Grid &g : kGrids) {
    if (g.units < 1) continue;
    const Grid gy{OtherOrigin(g), g.units, g.precision};
    SCOPED_TRACE(testing::Message() << g.origin << " (y " << gy.origin << ") / " << g.units
                                    << " / " << g.precision);
    TqCoordRef *c = MakeRef(g);
    ASSERT_EQ(TqCoordRefSetXY(c, g.origin, gy.origin, g.units), 0);
    const std::vector<double> values = Values(g, rng), values_y = Values(gy, rng);
    std::vector<double> ok, ok_y;
    for (double v : values) {
      int64_t n = 0;
      if (PerValueToSystem(v, g.origin, g.units, g.Limit(), &n)) ok.push_back(v);
    }
    for (double v : values_y) {
      int64_t n = 0;
      if (PerValueToSystem(v, gy.origin, g.units, g.Limit(), &n)) ok_y.push_back(v);
    }
    ASSERT_GT(ok.size(), 500u);
    ASSERT_GT(ok_y.size(), 500u);
    std::uniform_int_distribution<size_t> any(0, values.size() - 1), any_ok(0, ok.size() - 1);
    std::uniform_int_distribution<size_t> any_y(0, values_y.size() - 1),
        any_ok_y(0, ok_y.size() - 1);
    std::uniform_int_distribution<int> length(1, 9), shift(0, 60);
    std::uniform_int_distribution<int64_t> near(-4, 4);
    for (int run = 0; run < 3000; ++run) {
      const int n = run < 600 ? length(rng) : length(rng) + 32;
      // Mostly accepted values, a refused one in some runs.
      const bool mixed = run % 4 == 0;
      std::vector<TqSimplePoint> xy(n);
      for (TqSimplePoint &p : xy) {
        p.x = mixed ? values[any(rng)] : ok[any_ok(rng)];
        p.y = mixed && run % 8 == 0 ? values_y[any_y(rng)] : ok_y[any_ok_y(rng)];
      }
      std::vector<TqSimpleIntPoint> out[2];
      int status[2];
      for (int road = 0; road <= wide; ++road) {
        ASSERT_EQ(TqsUnitsVector(road), road);
        out[road].assign(n, TqSimpleIntPoint{-7, -7});
        status[road] = TqsSimplePointsToSystem(c, n, xy.data(), nullptr, nullptr,
                                               out[road].data(), nullptr, nullptr);
      }
      if (wide) {
        ASSERT_EQ(status[1], status[0]) << run;
        ASSERT_EQ(std::memcmp(out[1].data(), out[0].data(), sizeof(TqSimpleIntPoint) * n), 0)
            << run;
      }
      if (status[0] == TQ_OK) {
        for (int i = 0; i < n; ++i) {
          int64_t want = 0;
          ASSERT_TRUE(PerValueToSystem(xy[i].x, g.origin, g.units, g.Limit(), &want));
          ASSERT_EQ(out[0][i].x, want);
          ASSERT_TRUE(PerValueToSystem(xy[i].y, gy.origin, g.units, g.Limit(), &want));
          ASSERT_EQ(out[0][i].y, want);
        }
      }
      // Back to coordinates: step counts about the grid's, near 2^51 from either side, and the
      // extremes of int64.
      std::vector<TqSimpleIntPoint> steps(n);
      const int64_t offsets[2] = {static_cast<int64_t>(g.origin * g.units),
                                  static_cast<int64_t>(gy.origin * g.units)};
      for (TqSimpleIntPoint &p : steps) {
        int64_t *both[2] = {&p.x, &p.y};
        for (int axis = 0; axis < 2; ++axis) {
          int64_t *const v = both[axis];
          const int64_t offset = offsets[axis];
          switch (rng() % 5) {
            case 0: *v = int64_t{1} << shift(rng); break;
            case 3:
              *v = (int64_t{1} << (51 + rng() % 12)) * (rng() % 2 ? 1 : -1) + near(rng);
              break;
            case 1: *v = (int64_t{1} << 51) + near(rng) - offset; break;
            case 2: *v = -(int64_t{1} << 51) + near(rng) - offset; break;
            default: *v = run % 16 == 0 ? INT64_MAX - near(rng) * near(rng) : near(rng); break;
          }
        }
      }
      std::vector<TqSimplePoint> back[2];
      for (int road = 0; road <= wide; ++road) {
        TqsUnitsVector(road);
        back[road].assign(n, TqSimplePoint{-7, -7});
        ASSERT_EQ(TqsSimplePointsToPlane(c, n, 0, steps.data(), nullptr, nullptr,
                                         back[road].data(), nullptr, nullptr),
                  0);
      }
      for (int i = 0; i < n; ++i) {
        const double want = PerValueToPlane(steps[i].y, gy.origin, g.units);
        ASSERT_EQ(std::memcmp(&back[0][i].y, &want, sizeof want), 0) << steps[i].y;
        const double want_x = PerValueToPlane(steps[i].x, g.origin, g.units);
        ASSERT_EQ(std::memcmp(&back[0][i].x, &want_x, sizeof want_x), 0) << steps[i].x;
      }
      if (wide) {
        ASSERT_EQ(std::memcmp(back[1].data(), back[0].data(), sizeof(TqSimplePoint) * n), 0)
            << run;
      }
    }
    TqCoordRefFree(c);
  }
  TqsUnitsVector(1);
}


/* The kept values of tq_grid::KeptByBits: a key is found again only when every word has the same
 * bits (so 0 and -0, or two NaNs of other payloads, are other keys), each key gives back the value
 * made for it, and the slots are reused in turn. */
struct KeptValue {
  double first;
  int made;
};

/* A thread's instance starts with constants: reaching it needs no guard of its initialisation. */
constinit thread_local tq_grid::KeptByBits<KeptValue, 3, 2> t_kept_constant;

TEST(KeptByBits, KeysMatchBitForBitAndSlotsTurn) {
  const double other_nan = std::bit_cast<double>(std::bit_cast<uint64_t>(kNaN) | 1);
  const double keys[][3] = {
      {0.0, 0.0, 1.0},   {-0.0, 0.0, 1.0},      {0.0, -0.0, 1.0},
      {0.0, 0.0, -0.0},  {0.0, 0.0, std::nextafter(1.0, 2.0)},
      {kNaN, 0.0, 1.0},  {other_nan, 0.0, 1.0}, {0.0, kNaN, 1.0},
      {0.0, 0.0, kNaN},  {kInf, -kInf, 1e308},
  };
  constexpr int kKeys = static_cast<int>(sizeof keys / sizeof keys[0]);
  for (int i = 0; i < kKeys; ++i) {
    SCOPED_TRACE(i);
    tq_grid::KeptByBits<KeptValue, 3, 4> kept;
    int made = 0;
    const auto get = [&](int k) {
      const KeptValue v = kept.Get(keys[k], [&] { return KeptValue{keys[k][0], made++}; });
      EXPECT_EQ(std::bit_cast<uint64_t>(v.first), std::bit_cast<uint64_t>(keys[k][0])) << k;
      return v.made;
    };
    // Made once, found again at once and after the other three slots were filled with the next
    // keys (every one another key), then pushed out by a fifth key and made again.
    ASSERT_EQ(get(i), 0);
    ASSERT_EQ(get(i), 0);
    for (int j = 1; j <= 3; ++j) ASSERT_EQ(get((i + j) % kKeys), j);
    ASSERT_EQ(get(i), 0);
    for (int j = 1; j <= 3; ++j) ASSERT_EQ(get((i + j) % kKeys), j);
    ASSERT_EQ(get((i + 4) % kKeys), 4);
    ASSERT_EQ(get(i), 5);
    ASSERT_EQ(get(i), 5);
  }
  const double first[3] = {1.0, 2.0, 3.0};
  const double second[3] = {1.0, 2.0, 4.0};
  int thread_made = 0;
  const auto thread_get = [&](const double(&key)[3]) {
    return t_kept_constant.Get(key, [&] { return KeptValue{key[2], thread_made++}; }).made;
  };
  ASSERT_EQ(thread_get(first), 0);
  ASSERT_EQ(thread_get(second), 1);
  ASSERT_EQ(thread_get(first), 0);
  ASSERT_EQ(thread_get(second), 1);
}

}  // namespace

}  // namespace grid_axis_test
