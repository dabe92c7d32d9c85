/* Conversion between coordinates (doubles) and system units (integer grid steps from the false
 * origin of a coordinate reference), for points, single values and envelopes, both ways, each
 * value through the grid's one conversion (tq_grid.h). These loops allocate nothing; they never
 * change the coordinate reference. */
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "shape/model/tq_grid.h"
#include "shape/model/tq_shape.h"

extern "C" {
int TqGlobalCoordinateTruncationFlag = 0;
}

namespace {

constexpr double kInvertedEnvelope = 9.999e35;
constexpr int64_t kNoMeasure = -1;

// An axis of the conversion to coordinates: the grid's own conversion, and the rounding grid and
// half step of truncation.
struct Axis {
  Axis(double f, double u, double r, double h) : plane(f, u), f(f), u(u), r(r), h(h) {}
  tq_grid::PlaneAxis plane;
  double f, u, r, h;
};

double S_Limit(const TqCoordRef *c) {
  return (c->precision_bits & (TQ_PRECISION_64 | TQ_PRECISION_0)) ? TQ_SU_LIMIT_64 : TQ_SU_LIMIT_32;
}

inline double S_ToPlane(int64_t s, const Axis &ax, bool truncate) {
  if (!truncate) return ax.plane(s);
  const double w = static_cast<double>(s) / ax.u + ax.h;
  return w - std::fmod(w, ax.r) + ax.f;
}

inline double S_Nan() {
  return std::numeric_limits<double>::quiet_NaN();
}

// The x and y axes of the conversion to steps for a grid (origin, units and limit), kept by the
// thread for the last few grids asked for: a move converts to two grids for every shape.
struct XYAxes {
  tq_grid::SystemAxis x, y;
};

const XYAxes &S_XYAxes(const TqCoordRef *c, double limit) {
  static thread_local tq_grid::KeptByBits<XYAxes, 4> kept;
  const double key[4] = {c->false_x, c->false_y, c->xy_units, limit};
  return kept.Get(key, [&] {
    return XYAxes{tq_grid::SystemAxis(c->false_x, c->xy_units, limit),
                  tq_grid::SystemAxis(c->false_y, c->xy_units, limit)};
  });
}

// Whether the x/y loops take their four-lane roads: -1 not yet asked, 0 no, 1 yes
// (TqsUnitsVector turns them off for the tests of both roads).
int g_units_vector = -1;
bool S_UnitsVector() {
  if (g_units_vector < 0) [[unlikely]]
    g_units_vector = __builtin_cpu_supports("avx2") ? 1 : 0;
  return g_units_vector != 0;
}

// Exact conversions between doubles and int64 for magnitudes below 2^51: a whole number w of that
// size added to 2^52 + 2^51 lands in [2^52, 2^53), where doubles are the whole numbers and the
// bits of the sum are those of the constant plus w.
constexpr double kExactRoom = 2251799813685248.0;  // 2^51
constexpr double kShifter = 6755399441055744.0;    // 2^52 + 2^51

// OnWhole of both axes for the points of xy_in, two a step in the four lanes (x, y, x, y): a
// step whose products all lie below 2^51, none a tie and every step count accepted, is written
// at once; any other goes through OnWhole point by point, in order, which writes and refuses as
// the scalar loop does. Returns TQ_OK or TQ_ERR_OUT_OF_GRID.
[[gnu::target("avx2")]] int S_WholeToSystemWide(const tq_grid::SystemAxis &x,
                                                 const tq_grid::SystemAxis &y, int count,
                                                 const TqSimplePoint *xy_in,
                                                 TqSimpleIntPoint *xy_out) {
  const __m256d units = _mm256_setr_pd(x.Units(), y.Units(), x.Units(), y.Units());
  const __m256i offset =
      _mm256_setr_epi64x(x.OffsetSteps(), y.OffsetSteps(), x.OffsetSteps(), y.OffsetSteps());
  const __m256i last =
      _mm256_setr_epi64x(x.LastSteps(), y.LastSteps(), x.LastSteps(), y.LastSteps());
  const __m256d room = _mm256_set1_pd(kExactRoom), shifter = _mm256_set1_pd(kShifter);
  const __m256d half = _mm256_set1_pd(0.5), minus_half = _mm256_set1_pd(-0.5);
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m256d v = _mm256_loadu_pd(&xy_in[i].x);
    const __m256d p = _mm256_mul_pd(v, units);
    // Truncated as the conversion to int64 truncates; the fraction is exact.
    const __m256d whole = _mm256_round_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d frac = _mm256_sub_pd(p, whole);
    // Below 2^51 (false for a NaN) and no tie.
    const __m256d plain =
        _mm256_and_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, p), room, _CMP_LT_OQ),
                      _mm256_cmp_pd(_mm256_andnot_pd(sign, frac), half, _CMP_NEQ_OQ));
    // n = whole + (frac > 0.5) - (frac < -0.5) - offset; a true comparison is -1.
    const __m256i w = _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(whole, shifter)),
                                       _mm256_castpd_si256(shifter));
    const __m256i up = _mm256_castpd_si256(_mm256_cmp_pd(frac, half, _CMP_GT_OQ));
    const __m256i down = _mm256_castpd_si256(_mm256_cmp_pd(frac, minus_half, _CMP_LT_OQ));
    const __m256i n = _mm256_sub_epi64(_mm256_add_epi64(_mm256_sub_epi64(w, up), down), offset);
    const __m256i refused =
        _mm256_or_si256(_mm256_cmpgt_epi64(zero, n), _mm256_cmpgt_epi64(n, last));
    if (_mm256_movemask_pd(plain) == 0xf && _mm256_testz_si256(refused, refused)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(&xy_out[i].x), n);
      continue;
    }
    for (int k = i; k < i + 2; ++k) {
      if (!x.OnWhole(xy_in[k].x, &xy_out[k].x) || !y.OnWhole(xy_in[k].y, &xy_out[k].y))
        return TQ_ERR_OUT_OF_GRID;
    }
  }
  for (; i < count; ++i) {
    if (!x.OnWhole(xy_in[i].x, &xy_out[i].x) || !y.OnWhole(xy_in[i].y, &xy_out[i].y))
      return TQ_ERR_OUT_OF_GRID;
  }
  return TQ_OK;
}

// The conversion to coordinates of both axes with whole offsets, (n + offset) / units, for the
// points of xy_in, two a step: a step whose sums all lie below 2^51 in magnitude converts them
// exactly to doubles and divides at once; any other goes through the axes point by point.
// |offset| below 2^62, so that a sum that wraps lands far outside.
[[gnu::target("avx2")]] void S_WholeToPlaneWide(const tq_grid::PlaneAxis &x,
                                                const tq_grid::PlaneAxis &y, int count,
                                                const TqSimpleIntPoint *xy_in,
                                                TqSimplePoint *xy_out) {
  const __m256d units = _mm256_setr_pd(x.Units(), y.Units(), x.Units(), y.Units());
  const auto ox = static_cast<int64_t>(x.Offset()), oy = static_cast<int64_t>(y.Offset());
  const __m256i offset = _mm256_setr_epi64x(ox, oy, ox, oy);
  constexpr auto kRoom = static_cast<int64_t>(kExactRoom);
  const __m256i high = _mm256_set1_epi64x(kRoom), low = _mm256_set1_epi64x(-kRoom);
  const __m256d shifter = _mm256_set1_pd(kShifter);
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(&xy_in[i].x));
    const __m256i sum = _mm256_add_epi64(n, offset);
    // A sum that wrapped lies 2^62 or more from 0, outside as well.
    const __m256i inside =
        _mm256_and_si256(_mm256_cmpgt_epi64(sum, low), _mm256_cmpgt_epi64(high, sum));
    if (_mm256_movemask_pd(_mm256_castsi256_pd(inside)) == 0xf) {
      const __m256d exact = _mm256_sub_pd(
          _mm256_castsi256_pd(_mm256_add_epi64(sum, _mm256_castpd_si256(shifter))), shifter);
      _mm256_storeu_pd(&xy_out[i].x, _mm256_div_pd(exact, units));
      continue;
    }
    for (int k = i; k < i + 2; ++k) xy_out[k] = TqSimplePoint{x(xy_in[k].x), y(xy_in[k].y)};
  }
  for (; i < count; ++i) xy_out[i] = TqSimplePoint{x(xy_in[i].x), y(xy_in[i].y)};
}

int S_SimpleToSystem(const TqCoordRef *c, int count, const TqSimplePoint *xy_in, const double *z_in,
                     const double *m_in, TqSimpleIntPoint *xy_out, int64_t *z_out, int64_t *m_out) {
  const double limit = S_Limit(c);
  const XYAxes &axes = S_XYAxes(c, limit);
  // Copies of the thread's axes: the stores of the steps cannot change them, so that their values
  // stay in registers through the loop.
  const tq_grid::SystemAxis x = axes.x, y = axes.y;
  if (x.Whole() && y.Whole() && count >= 2 && S_UnitsVector()) {
    const int status = S_WholeToSystemWide(x, y, count, xy_in, xy_out);
    if (status != TQ_OK) return status;
  } else if (x.Whole() && y.Whole()) {
    for (int i = 0; i < count; ++i) {
      if (!x.OnWhole(xy_in[i].x, &xy_out[i].x) || !y.OnWhole(xy_in[i].y, &xy_out[i].y))
        return TQ_ERR_OUT_OF_GRID;
    }
  } else {
    for (int i = 0; i < count; ++i) {
      if (!x(xy_in[i].x, &xy_out[i].x) || !y(xy_in[i].y, &xy_out[i].y)) return TQ_ERR_OUT_OF_GRID;
    }
  }
  if (z_out != nullptr) {
    const tq_grid::SystemAxis z(c->false_z, c->z_units, limit);
    for (int i = 0; i < count; ++i) {
      if (z_in == nullptr)
        z_out[i] = 0;
      else if (!z(z_in[i], &z_out[i]))
        return TQ_ERR_OUT_OF_GRID;
    }
  }
  if (m_out != nullptr) {
    const tq_grid::SystemAxis m(c->false_m, c->m_units, limit);
    for (int i = 0; i < count; ++i) {
      if (m_in == nullptr || std::isnan(m_in[i]))
        m_out[i] = kNoMeasure;
      else if (!m(m_in[i], &m_out[i]))
        return TQ_ERR_OUT_OF_GRID;
    }
  }
  return TQ_OK;
}

int S_SimpleToPlane(const TqCoordRef *c, int count, int reverse, const TqSimpleIntPoint *xy_in,
                    const int64_t *z_in, const int64_t *m_in, TqSimplePoint *xy_out, double *z_out,
                    double *m_out, bool truncate) {
  const Axis x{c->false_x, c->xy_units, c->xy_round, c->xy_half};
  const Axis y{c->false_y, c->xy_units, c->xy_round, c->xy_half};
  constexpr double kOffsetRoom = 4611686018427387904.0;  // 2^62
  if (!truncate && reverse != 1 && count >= 2 && x.plane.Whole() && y.plane.Whole() &&
      std::fabs(x.plane.Offset()) < kOffsetRoom && std::fabs(y.plane.Offset()) < kOffsetRoom &&
      S_UnitsVector()) {
    S_WholeToPlaneWide(x.plane, y.plane, count, xy_in, xy_out);
  } else if (!truncate && reverse != 1) {
    // The common call, without the tests of each point.
    for (int i = 0; i < count; ++i) {
      xy_out[i].x = x.plane(xy_in[i].x);
      xy_out[i].y = y.plane(xy_in[i].y);
    }
  } else {
    for (int i = 0; i < count; ++i) {
      const int k = reverse == 1 ? count - 1 - i : i;
      xy_out[i].x = S_ToPlane(xy_in[k].x, x, truncate);
      xy_out[i].y = S_ToPlane(xy_in[k].y, y, truncate);
    }
  }
  if (z_out != nullptr) {
    const Axis z{c->false_z, c->z_units, c->z_round, c->z_half};
    for (int i = 0; i < count; ++i) {
      const int k = reverse == 1 ? count - 1 - i : i;
      z_out[i] = z_in != nullptr ? S_ToPlane(z_in[k], z, truncate) : 0.0;
    }
  }
  if (m_out != nullptr) {
    const Axis m{c->false_m, c->m_units, c->m_round, c->m_half};
    for (int i = 0; i < count; ++i) {
      const int k = reverse == 1 ? count - 1 - i : i;
      m_out[i] = (m_in == nullptr || m_in[k] < 0) ? S_Nan() : S_ToPlane(m_in[k], m, truncate);
    }
  }
  return TQ_OK;
}

}  // namespace

extern "C" {

void TqsCalcHalfSU(double *half, double rounding) {
  *half = rounding * 0.5;
}

void TqsCalcCRound(double *rounding, double units) {
  if (units <= 1) {
    *rounding = 1.0;
    return;
  }
  const double t = std::trunc(std::log10(units - 1) + 1);
  *rounding = std::pow(10.0, -t);
}

int TqsUnitsVector(int allow) {
  g_units_vector = allow != 0 ? -1 : 0;
  return S_UnitsVector() ? 1 : 0;
}

double TqsSystemUnitLimit(const TqCoordRef *coordref) {
  return S_Limit(coordref);
}

int TqsSimplePointsToSystem(const TqCoordRef *coordref, int count, const TqSimplePoint *xy_in,
                            const double *z_in, const double *m_in, TqSimpleIntPoint *xy_out,
                            int64_t *z_out, int64_t *m_out) {
  return S_SimpleToSystem(coordref, count, xy_in, z_in, m_in, xy_out, z_out, m_out);
}

// The NaN test is folded into the range test, so this form costs nothing extra; it is kept for
// callers that name it.
int TqsSimplePointsToSystemNoNaNTest(const TqCoordRef *coordref, int count,
                                     const TqSimplePoint *xy_in, const double *z_in,
                                     const double *m_in, TqSimpleIntPoint *xy_out, int64_t *z_out,
                                     int64_t *m_out) {
  return S_SimpleToSystem(coordref, count, xy_in, z_in, m_in, xy_out, z_out, m_out);
}

int TqsPointsToSystem(const TqCoordRef *c, int count, const TqPointZM *in, TqIntPointZM *out) {
  const double limit = S_Limit(c);
  const tq_grid::SystemAxis x(c->false_x, c->xy_units, limit), y(c->false_y, c->xy_units, limit);
  const tq_grid::SystemAxis z(c->false_z, c->z_units, limit), m(c->false_m, c->m_units, limit);
  for (int i = 0; i < count; ++i) {
    if (!x(in[i].x, &out[i].x) || !y(in[i].y, &out[i].y) || !z(in[i].z, &out[i].z))
      return TQ_ERR_OUT_OF_GRID;
    if (std::isnan(in[i].m))
      out[i].m = kNoMeasure;
    else if (!m(in[i].m, &out[i].m))
      return TQ_ERR_OUT_OF_GRID;
  }
  return TQ_OK;
}

int TqsValueToSystem(int64_t *out, double false_origin, double units, double value) {
  if (std::isnan(value)) {
    *out = kNoMeasure;
    return TQ_OK;
  }
  return tq_grid::ToSystem(value, false_origin, units, TQ_SU_LIMIT_64, out) ? TQ_OK
                                                                             : TQ_ERR_OUT_OF_GRID;
}

int TqsEnvelopeToSystem(const TqCoordRef *c, const TqEnvelope *in, TqIntEnvelope *out) {
  if (in->minx > in->maxx || in->miny > in->maxy) {
    *out = TqIntEnvelope{INT64_MAX, INT64_MAX, 0, 0};
    return TQ_OK;
  }
  int status = TqsValueToSystem(&out->minx, c->false_x, c->xy_units, in->minx);
  if (status == TQ_OK) status = TqsValueToSystem(&out->miny, c->false_y, c->xy_units, in->miny);
  if (status == TQ_OK) status = TqsValueToSystem(&out->maxx, c->false_x, c->xy_units, in->maxx);
  if (status == TQ_OK) status = TqsValueToSystem(&out->maxy, c->false_y, c->xy_units, in->maxy);
  return status;
}

int TqsSimplePointsToPlane(const TqCoordRef *coordref, int count, int reverse,
                           const TqSimpleIntPoint *xy_in, const int64_t *z_in, const int64_t *m_in,
                           TqSimplePoint *xy_out, double *z_out, double *m_out) {
  return S_SimpleToPlane(coordref, count, reverse, xy_in, z_in, m_in, xy_out, z_out, m_out,
                         TqGlobalCoordinateTruncationFlag != 0);
}

int TqsSimplePointsToPlaneTruncCoords(const TqCoordRef *coordref, int count, int reverse,
                                      const TqSimpleIntPoint *xy_in, const int64_t *z_in,
                                      const int64_t *m_in, TqSimplePoint *xy_out, double *z_out,
                                      double *m_out) {
  return S_SimpleToPlane(coordref, count, reverse, xy_in, z_in, m_in, xy_out, z_out, m_out, true);
}

int TqsPointsToPlane(const TqCoordRef *c, int count, int reverse, const TqIntPointZM *in,
                     TqPointZM *out) {
  const Axis x{c->false_x, c->xy_units, c->xy_round, c->xy_half};
  const Axis y{c->false_y, c->xy_units, c->xy_round, c->xy_half};
  const Axis z{c->false_z, c->z_units, c->z_round, c->z_half};
  const Axis m{c->false_m, c->m_units, c->m_round, c->m_half};
  for (int i = 0; i < count; ++i) {
    const int k = reverse == 1 ? count - 1 - i : i;
    const bool truncate = TqGlobalCoordinateTruncationFlag != 0;
    out[i].x = S_ToPlane(in[k].x, x, truncate);
    out[i].y = S_ToPlane(in[k].y, y, truncate);
    out[i].z = S_ToPlane(in[k].z, z, truncate);
    out[i].m = in[k].m == kNoMeasure ? S_Nan() : S_ToPlane(in[k].m, m, truncate);
  }
  return TQ_OK;
}

int TqsValueToPlane(int64_t value, double *out, double false_origin, double units, double rounding,
                    double half_unit) {
  if (value == kNoMeasure) {
    *out = S_Nan();
    return TQ_OK;
  }
  *out = S_ToPlane(value, Axis{false_origin, units, rounding, half_unit},
                   TqGlobalCoordinateTruncationFlag != 0);
  return TQ_OK;
}

int TqsLFloatValueToPlane(double *out, double false_origin, double units, double rounding,
                          double half_unit, double value) {
  if (value == -1.0) {
    *out = -1.0;
    return TQ_OK;
  }
  if (TqGlobalCoordinateTruncationFlag == 0) {
    *out = tq_grid::ToPlaneSteps(value, false_origin, units);
  } else {
    const double w = value / units + half_unit;
    *out = w - std::fmod(w, rounding) + false_origin;
  }
  return TQ_OK;
}

int TqsEnvelopeToPlane(const TqCoordRef *c, const TqIntEnvelope *in, TqEnvelope *out) {
  if (in->maxx < in->minx || in->maxy < in->miny) {
    *out = TqEnvelope{kInvertedEnvelope, kInvertedEnvelope, -kInvertedEnvelope, -kInvertedEnvelope};
    return TQ_OK;
  }
  TqsValueToPlane(in->minx, &out->minx, c->false_x, c->xy_units, c->xy_round, c->xy_half);
  TqsValueToPlane(in->miny, &out->miny, c->false_y, c->xy_units, c->xy_round, c->xy_half);
  TqsValueToPlane(in->maxx, &out->maxx, c->false_x, c->xy_units, c->xy_round, c->xy_half);
  TqsValueToPlane(in->maxy, &out->maxy, c->false_y, c->xy_units, c->xy_round, c->xy_half);
  return TQ_OK;
}

}  // extern "C"
