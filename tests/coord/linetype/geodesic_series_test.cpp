// Tests of the geodesic series coefficients: the stored rationals against their known values and
// symmetries, the matrix builder's order choice and allocation, and both evaluators against the
// defining integrals and published WGS 84 geodesics.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coord/core/base/qo_memory.h"
#include "coord/linetype/qo_geodesic_series.h"
#include "generator_output.h"

namespace geodesic_series_test {

namespace {

namespace tables = qo_geodesic_series_tables;

constexpr int kSize = QO_GEODESIC_SERIES_SIZE;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// WGS 84.
constexpr double kWgsA = 6378137.0;
constexpr double kWgsF = 1.0 / 298.257223563;

int max_of(int a, int b) {
  return a > b ? a : b;
}

// Stored coefficient of e2^n in matrix entry (r, k) (n >= max(r, k)).
double lon_coef(int r, int k, int n) {
  int index = 0;
  for (int rr = 0; rr <= r; ++rr) {
    for (int kk = 0; kk < kSize; ++kk) {
      if (rr == r && kk == k) return tables::kLongitudeCoefficients[index + n - max_of(r, k)];
      index += kSize - max_of(rr, kk);
    }
  }
  return NAN;
}

// Stored coefficient of x^n in distance entry j (n >= j).
double dist_coef(int j, int n) {
  int index = 0;
  for (int jj = 0; jj < j; ++jj) index += kSize - jj;
  return tables::kDistanceCoefficients[index + n - j];
}

double binomial(int n, int k) {
  double c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

struct Matrix {
  int count = 0;
  std::unique_ptr<double, void (*)(double *)> data{nullptr, qo_geodesic_constants_array_del};
  int order() const { return static_cast<int>(std::lround(std::sqrt(count))) - 1; }
  double at(int r, int k) const { return data.get()[r * (order() + 1) + k]; }
};

Matrix build(double e2) {
  Matrix m;
  m.data.reset(qo_geodesic_constants_array_new(&m.count, e2));
  return m;
}

double e2_from_inverse_flattening(double q) {
  const double f = 1.0 / q;
  return f * (2.0 - f);
}

// Composite Simpson's rule; the integrands here are smooth, so a few thousand panels reach
// double precision.
double integrate(const std::function<double(double)> &g, double a, double b, int panels = 4000) {
  const double h = (b - a) / panels;
  long double sum = g(a) + g(b);  // the long sum would otherwise lose the last digits
  for (int i = 1; i < panels; ++i) sum += g(a + i * h) * (i % 2 ? 4 : 2);
  return static_cast<double>(sum * h / 3.0L);
}

// 1/2 sum_{j=1..m} out[j] sin 2js: the periodic part of the integral of a series from 0 to s.
double harmonic_sum(const double *out, int m, double s) {
  double sum = 0;
  for (int j = 1; j <= m; ++j) sum += out[j] * std::sin(2 * j * s);
  return 0.5 * sum;
}

// Integral from 0 to s of the distance series (out[0] times the whole).
double distance_integral(const double *out, int m, double s) {
  return out[0] * (s + harmonic_sum(out, m, s));
}

// Integral from 0 to s of the longitude series (out[0] on the secular part only).
double longitude_integral(const double *out, int m, double s) {
  return out[0] * s + harmonic_sum(out, m, s);
}

// ---------------------------------------------------------------------------------------------
// Stored coefficients.

struct Rational {
  int r, k, n;
  double num, den;
};

TEST(GeodesicSeriesTable, LongitudeCoefficientsHaveTheirExactValues) {
  const Rational cases[] = {
      {0, 0, 0, 1, 1},    {0, 0, 1, 1, 8},        {0, 0, 2, 3, 64},       {0, 0, 3, 25, 1024},
      {0, 1, 1, 1, 8},    {0, 1, 2, 1, 32},       {0, 1, 3, 15, 1024},    {0, 1, 4, 35, 4096},
      {0, 2, 2, 3, 64},   {0, 2, 3, 15, 1024},    {0, 2, 4, 63, 8192},    {0, 2, 5, 315, 65536},
      {1, 0, 1, 1, 8},    {1, 0, 2, 1, 16},       {1, 0, 3, 75, 2048},    {1, 0, 4, 49, 2048},
      {1, 1, 1, -1, 8},   {1, 1, 2, 0, 1},        {1, 1, 3, 15, 2048},    {1, 1, 4, 7, 1024},
      {1, 2, 2, -1, 16},  {1, 2, 3, -15, 2048},   {1, 2, 4, 0, 1},        {1, 2, 5, 105, 65536},
      {2, 0, 2, 1, 128},  {2, 0, 3, 15, 2048},    {2, 0, 4, 49, 8192},    {2, 0, 5, 315, 65536},
      {2, 1, 2, -1, 64},  {2, 1, 3, -15, 2048},   {2, 1, 4, -7, 2048},    {2, 1, 5, -105, 65536},
      {2, 2, 2, 1, 128},  {2, 2, 3, -15, 2048},   {2, 2, 4, -21, 4096},   {2, 2, 5, -105, 32768},
      {3, 0, 3, 5, 6144}, {3, 0, 4, 7, 6144},     {3, 0, 5, 315, 262144}, {3, 3, 3, -5, 6144},
      {3, 3, 4, 7, 3072}, {3, 3, 5, 105, 131072},
  };
  for (const Rational &c : cases) {
    EXPECT_EQ(lon_coef(c.r, c.k, c.n), c.num / c.den) << c.r << "," << c.k << " e2^" << c.n;
  }
}

TEST(GeodesicSeriesTable, EveryRowHoldsItsCoefficientsAndKnownZeros) {
  // Per row: coefficients held at order 22 and how many of them vanish.
  const int zeros[kSize] = {0, 11, 2, 12, 0, 9, 2, 8, 0, 7, 0, 6, 0, 7, 2, 4, 0, 3, 0, 2, 0, 1, 0};
  int index = 0, total_zeros = 0;
  for (int r = 0; r < kSize; ++r) {
    int held = 0, row_zeros = 0;
    for (int k = 0; k < kSize; ++k) {
      for (int n = max_of(r, k); n < kSize; ++n, ++held) {
        if (tables::kLongitudeCoefficients[index++] == 0) ++row_zeros;
      }
    }
    EXPECT_EQ(held, r * (23 - r) + (23 - r) * (24 - r) / 2) << "row " << r;
    EXPECT_EQ(row_zeros, zeros[r]) << "row " << r;
    total_zeros += row_zeros;
  }
  EXPECT_EQ(index, tables::kLongitudeCount);
  EXPECT_EQ(total_zeros, 76);
  // Row 1 vanishes where n = 2k.
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(lon_coef(1, k, 2 * k), 0.0) << k;
  // No entry vanishes at every order.
  for (int r = 0; r < kSize; ++r) {
    for (int k = 0; k < kSize; ++k) {
      bool nonzero = false;
      for (int n = max_of(r, k); n < kSize; ++n) nonzero |= lon_coef(r, k, n) != 0;
      EXPECT_TRUE(nonzero) << r << "," << k;
    }
  }
}

TEST(GeodesicSeriesTable, MirrorSymmetryWithinEachPower) {
  // d(n, r, n - k) = (-1)^r d(n, r, k); rounding to nearest is symmetric, so it holds exactly.
  for (int r = 0; r < kSize; ++r) {
    for (int n = r; n < kSize; ++n) {
      for (int k = 0; k <= n; ++k) {
        const double mirrored = (r % 2 ? -1 : 1) * lon_coef(r, n - k, n);
        ASSERT_EQ(lon_coef(r, k, n), mirrored) << r << "," << k << " e2^" << n;
      }
    }
  }
}

TEST(GeodesicSeriesTable, LowestTermOfEachRowIsBinomial) {
  // Coefficient of e2^r in M[r][k]: (-1)^k C(r, k) C(2r, r) / (r (r + 1) 2^(4r - 1)).
  for (int r = 1; r < kSize; ++r) {
    for (int k = 0; k <= r; ++k) {
      const double expected = (k % 2 ? -1 : 1) * binomial(r, k) * binomial(2 * r, r) /
                              (r * (r + 1.0)) * std::ldexp(1.0, 1 - 4 * r);
      EXPECT_NEAR(lon_coef(r, k, r), expected, std::fabs(expected) * 1e-15) << r << "," << k;
    }
  }
  EXPECT_NEAR(lon_coef(22, 0, 22), 2.687237323496326e-17, 1e-31);
}

TEST(GeodesicSeriesTable, DistanceCoefficientsHaveTheirExactValues) {
  struct Case {
    int j, n;
    double num, den;
  };
  const Case cases[] = {
      {0, 0, 1, 1},
      {0, 1, 1, 4},
      {0, 2, -3, 64},
      {0, 3, 5, 256},
      {0, 4, -175, 16384},
      {0, 5, 441, 65536},
      {0, 6, -4851, 1048576},
      {1, 1, -1, 4},
      {1, 2, 1, 8},
      {1, 3, -37, 512},
      {1, 4, 47, 1024},
      {1, 5, -511, 16384},
      {1, 6, 731, 32768},
      {2, 2, -1, 128},
      {2, 3, 1, 128},
      {2, 4, -27, 4096},
      {2, 5, 11, 2048},
      {2, 6, -18313, 4194304},
      {3, 3, -1, 1536},
      {3, 4, 1, 1024},
      {3, 5, -141, 131072},
      {3, 6, 835, 786432},
      {4, 4, -5, 65536},
      {4, 5, 5, 32768},
      {4, 6, -217, 1048576},
      {6, 6, -7, 4194304},
      {6, 7, 21, 4194304},
      {8, 8, -429, 8589934592.0},
      {8, 9, 429, 2147483648.0},
  };
  for (const Case &c : cases) EXPECT_EQ(dist_coef(c.j, c.n), c.num / c.den) << c.j << " x^" << c.n;
  // Lowest terms: 2 (-1)^j C(1/2, j) / (j 4^j).
  for (int j = 1; j < kSize; ++j) {
    double half = 1;  // C(1/2, j)
    for (int i = 0; i < j; ++i) half *= (0.5 - i) / (i + 1);
    const double expected = 2 * (j % 2 ? -1 : 1) * half / j * std::ldexp(1.0, -2 * j);
    EXPECT_NEAR(dist_coef(j, j), expected, std::fabs(expected) * 1e-15) << j;
  }
}

// The committed table is what the generator writes.
TEST(GeodesicSeriesTable, CommittedDataMatchesGenerator) {
  test_generated::ExpectCommittedMatchesGenerator(
      "gen_geodesic_series.py", "coord/linetype/qo_geodesic_series_data.cpp");
}

// ---------------------------------------------------------------------------------------------
// Matrix builder.

TEST(GeodesicSeriesMatrix, OrderFollowsInverseFlattening) {
  const double thresholds[] = {292, 138, 80, 52, 38, 29, 23, 20, 17, 15, 13, 12, 11, 10, 9.5, 9};
  for (int i = 0; i < 16; ++i) {
    const int order = 6 + i;
    const Matrix at = build(e2_from_inverse_flattening(thresholds[i] * (1 + 1e-9)));
    EXPECT_EQ(at.count, (order + 1) * (order + 1)) << "1/f at " << thresholds[i];
    const Matrix below = build(e2_from_inverse_flattening(thresholds[i] * (1 - 1e-9)));
    EXPECT_EQ(below.count, (order + 2) * (order + 2)) << "1/f below " << thresholds[i];
  }
  struct Case {
    double e2;
    int count;
  } cases[] = {
      {0.0, 49},
      {std::ldexp(1.0, -54), 49},
      {e2_from_inverse_flattening(298.257223563), 49},  // WGS 84
      {e2_from_inverse_flattening(298.257222101), 49},  // GRS 80
      // 1/f = 292 exactly recomputes as 291.9999999999988 from e2.
      {e2_from_inverse_flattening(292.0), 64},
      {0.5, 529},
      {1.0, 529},
      {1.5, 529},
      {-0.01, 529},
      {NAN, 529},
  };
  for (const Case &c : cases) {
    const Matrix m = build(c.e2);
    ASSERT_NE(m.data, nullptr);
    EXPECT_EQ(m.count, c.count) << "e2 " << c.e2;
  }
}

TEST(GeodesicSeriesMatrix, SphereAndTinyEccentricity) {
  const Matrix sphere = build(0.0);
  ASSERT_EQ(sphere.count, 49);
  for (int i = 0; i < 49; ++i) EXPECT_EQ(sphere.data.get()[i], i == 0 ? 1.0 : 0.0) << i;

  const double e2 = std::ldexp(1.0, -54);
  const Matrix tiny = build(e2);
  ASSERT_EQ(tiny.count, 49);
  EXPECT_EQ(tiny.at(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(tiny.at(0, 1), e2 / 8);
  EXPECT_DOUBLE_EQ(tiny.at(1, 1), -e2 / 8);
  EXPECT_NE(tiny.at(6, 6), 0.0);

  const Matrix nan = build(NAN);
  EXPECT_TRUE(std::isnan(nan.at(0, 0)));
  EXPECT_TRUE(std::isnan(nan.at(22, 22)));
}

TEST(GeodesicSeriesMatrix, RowsStopAtTheOrder) {
  // 1/f = 60 gives order 9: row 8 keeps its e2^8 and e2^9 terms, row 9 its lowest term alone.
  const double e2 = e2_from_inverse_flattening(60);
  const Matrix m = build(e2);
  ASSERT_EQ(m.count, 100);
  const double p8 = std::pow(e2, 8), p9 = std::pow(e2, 9);
  const double c8[] = {715 / 0x1p33,   -715 / 0x1p30, 5005 / 0x1p31, -5005 / 0x1p30, 25025 / 0x1p32,
                       -5005 / 0x1p30, 5005 / 0x1p31, -715 / 0x1p30, 715 / 0x1p33,   0};
  const double c9[] = {21879 / 0x1p36,   -153153 / 0x1p36, 109395 / 0x1p34,  -153153 / 0x1p34,
                       153153 / 0x1p35,  153153 / 0x1p35,  -153153 / 0x1p34, 109395 / 0x1p34,
                       -153153 / 0x1p36, 21879 / 0x1p36};
  for (int k = 0; k <= 9; ++k) {
    const double expected = c8[k] * p8 + c9[k] * p9;
    EXPECT_NEAR(m.at(8, k), expected, std::fabs(expected) * 1e-14) << k;
    // Row m is C(m, k) C(2m, m) / (m (m + 1) 2^(4m - 1)) e2^m (1 - x)^m.
    const double lowest =
        (k % 2 ? -1 : 1) * binomial(9, k) * binomial(18, 9) / 90 * std::ldexp(1.0, -35) * p9;
    EXPECT_NEAR(m.at(9, k), lowest, std::fabs(lowest) * 1e-14) << k;
  }

  const Matrix full = build(0.5);
  ASSERT_EQ(full.count, 529);
  for (int k = 0; k <= 22; ++k) {
    const double expected =
        (k % 2 ? -1 : 1) * binomial(22, k) * 2.687237323496326e-17 * std::pow(0.5, 22);
    EXPECT_NEAR(full.at(22, k), expected, std::fabs(expected) * 1e-14) << k;
  }
}

TEST(GeodesicSeriesMatrix, MatrixComesFromTheEngineAllocator) {
  // Runs in a fresh process, where the allocator hooks can still be installed.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static int calls = 0;
        qo_memsetfunc(
            nullptr, [](void *, size_t, int) -> void * { return ++calls, nullptr; },
            [](void *, void *, size_t, int) -> void * { return nullptr; },
            [](void *, void *p, int) { qo_sysmem_free(p); });
        int count = -1;
        double *matrix = qo_geodesic_constants_array_new(&count, 0.5);
        // Exit 2 when something allocated before the hooks could be installed.
        std::_Exit(calls == 0 ? 2 : (matrix == nullptr && count == 529 ? 0 : 1));
      },
      [](int status) {
        return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2);
      },
      "");
  qo_geodesic_constants_array_del(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Distance series.

TEST(GeodesicSeriesDistance, OrdersInAndOutOfRange) {
  const double x = 0.1;
  double out[kSize];
  qo_get_sigma_coefficients(2, out, x);
  EXPECT_DOUBLE_EQ(out[0], 1 + x / 4 - 3 * x * x / 64);
  EXPECT_DOUBLE_EQ(out[1], -x / 4 + x * x / 8);
  EXPECT_DOUBLE_EQ(out[2], -x * x / 128);
  for (int j = 3; j < kSize; ++j) EXPECT_EQ(out[j], 0.0) << j;

  for (int m : {1, 0, -5}) {
    qo_get_sigma_coefficients(m, out, x);
    EXPECT_DOUBLE_EQ(out[0], 1 + x / 4);
    EXPECT_DOUBLE_EQ(out[1], -x / 4);
    EXPECT_DOUBLE_EQ(out[2], -x * x / 128);
    for (int j = 3; j < kSize; ++j) EXPECT_EQ(out[j], 0.0) << j;
  }

  qo_get_sigma_coefficients(23, out, x);
  EXPECT_DOUBLE_EQ(out[0], 1 + x / 4);
  for (int j = 1; j < kSize; ++j) {
    EXPECT_DOUBLE_EQ(out[j], dist_coef(j, j) * std::pow(x, j)) << j;
  }
  EXPECT_DOUBLE_EQ(out[3], -std::pow(x, 3) / 1536);
  EXPECT_DOUBLE_EQ(out[4], -5 * std::pow(x, 4) / 65536);

  for (int m : {2, 6, 22, 40}) {
    qo_get_sigma_coefficients(m, out, 0.0);
    for (int j = 0; j < kSize; ++j) EXPECT_EQ(out[j], j == 0 ? 1.0 : 0.0) << m << " " << j;
  }
  qo_get_sigma_coefficients(6, nullptr, x);  // ignored
}

TEST(GeodesicSeriesDistance, SeriesIntegratesSqrtOnePlusXSinSquared) {
  struct Case {
    double x;
    int m;
    double tolerance;
  } cases[] = {{0.0067394967422765, 6, 1e-15},
               {0.0067394967422765, 22, 1e-15},
               {0.1, 22, 1e-15},
               {0.5, 22, 1e-9},
               {0.1, 8, 2e-10}};
  for (const Case &c : cases) {
    double out[kSize];
    qo_get_sigma_coefficients(c.m, out, c.x);
    for (double s : {0.3, 1.0, kPi / 2, 2.5, 3.0}) {
      const double exact =
          integrate([&](double t) { return std::sqrt(1 + c.x * std::pow(std::sin(t), 2)); }, 0, s);
      EXPECT_NEAR(distance_integral(out, c.m, s), exact, c.tolerance)
          << "x " << c.x << " m " << c.m << " s " << s;
    }
  }
}

// Meridian arc of WGS 84 from the equator to latitude phi: along a meridian the series variable is
// the second eccentricity squared and the arc on the auxiliary sphere is the reduced latitude.
double meridian_arc(double phi, int m) {
  const double b = kWgsA * (1 - kWgsF);
  const double e2 = kWgsF * (2 - kWgsF);
  double out[kSize];
  qo_get_sigma_coefficients(m, out, e2 / (1 - e2));
  const double beta = std::atan((1 - kWgsF) * std::tan(phi));
  return b * distance_integral(out, m, beta);
}

TEST(GeodesicSeriesDistance, MeridianArcsOfWgs84) {
  for (int m : {6, 10, 22}) {
    EXPECT_NEAR(meridian_arc(kPi / 2, m), 10001965.729313, 1e-6) << m;
    // From the meridian-arc integral in geodetic latitude by 30-digit quadrature.
    EXPECT_NEAR(meridian_arc(45 * kDeg, m), 4984944.377978, 1e-6) << m;
  }
}

// ---------------------------------------------------------------------------------------------
// Longitude series.

TEST(GeodesicSeriesLongitude, EdgeOrdersAndArguments) {
  const Matrix m = build(e2_from_inverse_flattening(298.257223563));
  ASSERT_EQ(m.count, 49);
  double out[kSize];
  for (double &v : out) v = 7;
  qo_get_dlam_coefficients(-1, nullptr, out, 0.3);  // the matrix is not read
  for (int j = 0; j < kSize; ++j) EXPECT_EQ(out[j], 0.0) << j;

  qo_get_dlam_coefficients(0, m.data.get(), out, 0.3);
  EXPECT_EQ(out[0], m.at(0, 0));
  for (int j = 1; j < kSize; ++j) EXPECT_EQ(out[j], 0.0) << j;

  qo_get_dlam_coefficients(6, m.data.get(), out, 0.0);
  for (int i = 0; i < kSize; ++i) EXPECT_EQ(out[i], i <= 6 ? m.at(i, 0) : 0.0) << i;

  // An order beyond the 23 entries, or no matrix, gives zeros.
  for (double &v : out) v = 7;
  qo_get_dlam_coefficients(23, m.data.get(), out, 0.3);
  for (int j = 0; j < kSize; ++j) EXPECT_EQ(out[j], 0.0) << j;
  qo_get_dlam_coefficients(6, nullptr, out, 0.3);
  for (int j = 0; j < kSize; ++j) EXPECT_EQ(out[j], 0.0) << j;
  qo_get_dlam_coefficients(6, m.data.get(), nullptr, 0.3);  // ignored

  const Matrix sphere = build(0.0);
  for (double x : {0.0, 0.4, 1.0}) {
    qo_get_dlam_coefficients(6, sphere.data.get(), out, x);
    for (int j = 0; j < kSize; ++j) EXPECT_EQ(out[j], j == 0 ? 1.0 : 0.0) << j;
  }
}

TEST(GeodesicSeriesLongitude, SeriesIntegratesG) {
  // G(s) = 2 / (1 + sqrt(1 - e2 (cos^2 s + x sin^2 s))).
  struct Case {
    double e2, tolerance;
  } cases[] = {{e2_from_inverse_flattening(298.257223563), 1e-15},
               {e2_from_inverse_flattening(60), 1e-15},
               {e2_from_inverse_flattening(10), 1e-12},
               {0.5, 1e-8}};
  for (const Case &c : cases) {
    const Matrix m = build(c.e2);
    ASSERT_NE(m.data, nullptr);
    const int order = m.order();
    for (double x : {0.0, 0.25, 0.7, 1.0}) {
      double out[kSize];
      qo_get_dlam_coefficients(order, m.data.get(), out, x);
      auto g = [&](double s) {
        const double w = c.e2 * (std::pow(std::cos(s), 2) + x * std::pow(std::sin(s), 2));
        return 2 / (1 + std::sqrt(1 - w));
      };
      for (double s : {0.4, kPi / 2, 2.2}) {
        const double series = longitude_integral(out, order, s);
        EXPECT_NEAR(series, integrate(g, 0, s), c.tolerance) << c.e2 << " x " << x << " s " << s;
      }
      if (x == 1.0) {
        // G is constant, so every harmonic vanishes.
        EXPECT_NEAR(out[0], 2 / (1 + std::sqrt(1 - c.e2)), c.tolerance);
        for (int j = 1; j <= order; ++j) EXPECT_NEAR(out[j], 0.0, 1e-17) << j;
      }
    }
  }
}

// The direct geodesic problem on WGS 84 solved with both series.
TEST(GeodesicSeriesLongitude, DirectProblemOnWgs84) {
  // phi1 = 40, alpha1 = 30 degrees, s12 = 10000 km: the published solution is phi2 =
  // 41.79331020506, lambda12 = 137.84490004377, alpha2 = 149.09016931807 degrees.
  const double f = kWgsF, b = kWgsA * (1 - f), e2 = f * (2 - f), ep2 = e2 / (1 - e2);
  const double phi1 = 40 * kDeg, alpha1 = 30 * kDeg, s12 = 10000e3;

  const double beta1 = std::atan((1 - f) * std::tan(phi1));
  const double sin_a0 = std::sin(alpha1) * std::cos(beta1);
  const double cos_a0 = std::sqrt(1 - sin_a0 * sin_a0);
  const double sigma1 = std::atan2(std::sin(beta1), std::cos(beta1) * std::cos(alpha1));
  const double omega1 = std::atan2(sin_a0 * std::sin(sigma1), std::cos(sigma1));

  const Matrix matrix = build(e2);
  const int m = matrix.order();
  double dist[kSize], lon[kSize];
  qo_get_sigma_coefficients(m, dist, ep2 * cos_a0 * cos_a0);
  qo_get_dlam_coefficients(m, matrix.data.get(), lon, sin_a0 * sin_a0);

  // Newton's method on the distance series for the end point's arc sigma2.
  const double target = distance_integral(dist, m, sigma1) + s12 / b;
  double sigma2 = sigma1 + s12 / b;
  for (int i = 0; i < 10; ++i) {
    const double slope = std::sqrt(1 + ep2 * cos_a0 * cos_a0 * std::pow(std::sin(sigma2), 2));
    sigma2 -= (distance_integral(dist, m, sigma2) - target) / slope;
  }
  const double beta2 = std::asin(cos_a0 * std::sin(sigma2));
  const double phi2 = std::atan(std::tan(beta2) / (1 - f));
  const double alpha2 = std::atan2(sin_a0, cos_a0 * std::cos(sigma2));
  const double omega2 = std::atan2(sin_a0 * std::sin(sigma2), std::cos(sigma2));
  const double lambda12 =
      omega2 - omega1 -
      e2 / 2 * sin_a0 * (longitude_integral(lon, m, sigma2) - longitude_integral(lon, m, sigma1));

  EXPECT_NEAR(phi2 / kDeg, 41.79331020506, 1e-11);
  EXPECT_NEAR(lambda12 / kDeg, 137.84490004377, 1e-11);
  EXPECT_NEAR(alpha2 / kDeg, 149.09016931807, 1e-11);
}

}  // namespace

}  // namespace geodesic_series_test
