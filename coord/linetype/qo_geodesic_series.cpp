/* Builds the geodesic longitude-series matrix of one ellipsoid and evaluates the distance and
 * longitude series at one value of the series variable. The coefficients are fixed rationals
 * stored as doubles; nothing here does series arithmetic at run time or keeps state. */
#include "coord/linetype/qo_geodesic_series.h"

#include <array>
#include <cmath>
#include <cstring>

#include "coord/core/base/qo_memory.h"

// The series are the Fourier expansions of the geodesic's two integrals on the auxiliary sphere
// (Bessel's and Helmert's method, carried to order 22): the distance integrand
// sqrt(1 + x sin^2 s), and G(s) = 2 / (1 + sqrt(1 - e2 (cos^2 s + x sin^2 s))) of the longitude.
// All polynomials are evaluated by Horner's rule from the highest power down.

namespace {

using qo_geodesic_series_tables::kDistanceCoefficients;
using qo_geodesic_series_tables::kLongitudeCoefficients;

constexpr int kMaxOrder = QO_GEODESIC_MAX_ORDER;
constexpr int kSeriesSize = QO_GEODESIC_SERIES_SIZE;
// The matrix builder's lowest order, and the lowest order of a full distance series.
constexpr int kMinMatrixOrder = 6;
constexpr int kMinDistanceOrder = 2;

// Series order by inverse flattening: the first row whose threshold the ellipsoid's 1/f reaches.
// Flatter ellipsoids converge faster; anything below the last threshold (or no number) gets 22.
struct OrderRow {
  double min_inverse_flattening;
  int order;
};
constexpr OrderRow kOrderTable[] = {{292, 6}, {138, 7}, {80, 8},   {52, 9},  {38, 10}, {29, 11},
                                    {23, 12}, {20, 13}, {17, 14},  {15, 15}, {13, 16}, {12, 17},
                                    {11, 18}, {10, 19}, {9.5, 20}, {9, 21}};
static_assert(kOrderTable[0].order == kMinMatrixOrder);

// Index of the first stored coefficient of entry (r, k) (its power max(r, k)) in a table that
// holds, row after row and column after column, the powers max(r, k)..22 of every entry.
constexpr auto kLongitudeOffsets = [] {
  std::array<std::array<int, kSeriesSize>, kSeriesSize> offsets{};
  int next = 0;
  for (int r = 0; r < kSeriesSize; ++r) {
    for (int k = 0; k < kSeriesSize; ++k) {
      offsets[r][k] = next;
      next += kSeriesSize - (r > k ? r : k);
    }
  }
  return offsets;
}();
static_assert(kLongitudeOffsets[kMaxOrder][kMaxOrder] + 1 ==
              qo_geodesic_series_tables::kLongitudeCount);

constexpr auto kDistanceOffsets = [] {
  std::array<int, kSeriesSize> offsets{};
  int next = 0;
  for (int j = 0; j < kSeriesSize; ++j) {
    offsets[j] = next;
    next += kSeriesSize - j;
  }
  return offsets;
}();
static_assert(kDistanceOffsets[kMaxOrder] + 1 == qo_geodesic_series_tables::kDistanceCount);

// Coefficient of e2^n in matrix entry (r, k); n is at least max(r, k).
inline double longitude_coefficient(int r, int k, int n) {
  return kLongitudeCoefficients[kLongitudeOffsets[r][k] + n - (r > k ? r : k)];
}

// Coefficient of x^n in distance entry j; n is at least j.
inline double distance_coefficient(int j, int n) {
  return kDistanceCoefficients[kDistanceOffsets[j] + n - j];
}

int order_from_e2(double e2) {
  const double q = 1.0 / (1.0 - std::sqrt(1.0 - e2));
  for (const OrderRow &row : kOrderTable) {
    if (q >= row.min_inverse_flattening) return row.order;
  }
  return kMaxOrder;
}

// Fills row r (elements start..start + m, zeroed beforehand) by Horner's rule in e2, each entry
// (r, k) being e2^max(r,k) times a polynomial of degree m - max(r, k); the element itself is the
// accumulator. Step j (m down to r + 1) adds the e2^j coefficients of entries 0..j - 1 and
// multiplies by e2, then finishes entry j with P[j]; the last step finishes entries 0..r with
// P[r]. An order outside r + 1..22 runs the last step alone. Returns the next row's start.
int fill_row(int r, double *matrix, int stride, const double *powers, int m, int start, double e2) {
  double *row = matrix + start;
  const int top = (m > r && m <= kMaxOrder) ? m : r;
  for (int j = top; j > r; --j) {
    for (int k = 0; k < j; ++k) row[k] = (row[k] + longitude_coefficient(r, k, j)) * e2;
    row[j] = (row[j] + longitude_coefficient(r, j, j)) * powers[j];
  }
  for (int k = 0; k <= r; ++k) row[k] = (row[k] + longitude_coefficient(r, k, r)) * powers[r];
  return start + stride;
}

// The row setters of rows 1 to 22, in the builder's calling order.
int set_term_Bp(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(1, a, s, p, m, i, e2);
}
int set_term_Cpd2(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(2, a, s, p, m, i, e2);
}
int set_term_Dpd3(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(3, a, s, p, m, i, e2);
}
int set_term_Epd4(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(4, a, s, p, m, i, e2);
}
int set_term_Fpd5(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(5, a, s, p, m, i, e2);
}
int set_term_Gpd6(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(6, a, s, p, m, i, e2);
}
int set_term_Hpd7(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(7, a, s, p, m, i, e2);
}
int set_term_Ipd8(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(8, a, s, p, m, i, e2);
}
int set_term_Jpd9(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(9, a, s, p, m, i, e2);
}
int set_term_Kpd10(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(10, a, s, p, m, i, e2);
}
int set_term_Lpd11(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(11, a, s, p, m, i, e2);
}
int set_term_Mpd12(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(12, a, s, p, m, i, e2);
}
int set_term_Npd13(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(13, a, s, p, m, i, e2);
}
int set_term_Opd14(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(14, a, s, p, m, i, e2);
}
int set_term_Ppd15(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(15, a, s, p, m, i, e2);
}
int set_term_Qpd16(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(16, a, s, p, m, i, e2);
}
int set_term_Rpd17(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(17, a, s, p, m, i, e2);
}
int set_term_Spd18(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(18, a, s, p, m, i, e2);
}
int set_term_Tpd19(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(19, a, s, p, m, i, e2);
}
int set_term_Upd20(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(20, a, s, p, m, i, e2);
}
int set_term_Vpd21(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(21, a, s, p, m, i, e2);
}
int set_term_Wpd22(double *a, int s, const double *p, int m, int i, double e2) {
  return fill_row(22, a, s, p, m, i, e2);
}

using RowSetter = int (*)(double *, int, const double *, int, int, double);
constexpr RowSetter kRowSetters[kMaxOrder] = {
    set_term_Bp,    set_term_Cpd2,  set_term_Dpd3,  set_term_Epd4,  set_term_Fpd5,  set_term_Gpd6,
    set_term_Hpd7,  set_term_Ipd8,  set_term_Jpd9,  set_term_Kpd10, set_term_Lpd11, set_term_Mpd12,
    set_term_Npd13, set_term_Opd14, set_term_Ppd15, set_term_Qpd16, set_term_Rpd17, set_term_Spd18,
    set_term_Tpd19, set_term_Upd20, set_term_Vpd21, set_term_Wpd22};

}  // namespace

extern "C" {

double *qo_geodesic_constants_array_new(int *count, double e2) {
  const int m = order_from_e2(e2);
  const int stride = m + 1;
  double powers[kSeriesSize];
  powers[0] = 1.0;
  for (int k = 1; k <= m; ++k) powers[k] = powers[k - 1] * e2;

  const int elements = stride * stride;
  if (count != nullptr) *count = elements;
  auto *matrix = static_cast<double *>(qo_allocate_rtn(sizeof(double) * elements, 0, 0));
  if (matrix == nullptr) return nullptr;
  std::memset(matrix, 0, sizeof(double) * elements);

  fill_row(0, matrix, stride, powers, m, 0, e2);
  int start = stride;
  for (int r = 1; r <= m; ++r) start = kRowSetters[r - 1](matrix, stride, powers, m, start, e2);
  return matrix;
}

void qo_geodesic_constants_array_del(double *matrix) {
  qo_deallocate_rtn(matrix, 0, 0);
}

void qo_get_sigma_coefficients(int m, double *out, double x) {
  if (out == nullptr) return;
  double powers[kSeriesSize];
  powers[0] = 1.0;
  for (int k = 1; k < kSeriesSize; ++k) powers[k] = powers[k - 1] * x;

  // Entry j is x^j times a polynomial of degree top - j, by Horner's rule from the highest power.
  auto evaluate = [&](int j, int top) {
    double acc = 0.0;
    for (int n = top; n > j; --n) acc = (acc + distance_coefficient(j, n)) * x;
    return (acc + distance_coefficient(j, j)) * powers[j];
  };

  if (m >= kMinDistanceOrder && m <= kMaxOrder) {
    for (int j = 0; j < kSeriesSize; ++j) out[j] = j <= m ? evaluate(j, m) : 0.0;
    return;
  }
  // An order outside 2..22 keeps the first two terms of the secular coefficient and only the
  // lowest term of each harmonic: harmonics 1 and 2 below the range, all 22 above it.
  const int last = m < kMinDistanceOrder ? kMinDistanceOrder : kMaxOrder;
  out[0] = evaluate(0, 1);
  for (int j = 1; j < kSeriesSize; ++j) out[j] = j <= last ? evaluate(j, j) : 0.0;
}

void qo_get_dlam_coefficients(int m, const double *matrix, double *out, double x) {
  if (out == nullptr) return;
  for (int j = 0; j < kSeriesSize; ++j) out[j] = 0.0;
  // Entry m is written, so an order above 22 would run past the 23 entries: refused as empty.
  if (m < 0 || m > kMaxOrder || matrix == nullptr) return;
  const int stride = m + 1;
  for (int i = 0; i <= m; ++i) {
    const double *row = matrix + i * stride;
    double acc = 0.0;
    for (int k = m; k >= 1; --k) acc = (acc + row[k]) * x;
    out[i] = acc + row[0];
  }
}

}  // extern "C"
