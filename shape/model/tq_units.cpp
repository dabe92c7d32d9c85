/* Conversion between coordinates (doubles) and system units (integer grid steps from the false
 * origin of a coordinate reference), for points, single values and envelopes, both ways, each
 * value through the grid's one conversion (tq_grid.h). These loops allocate nothing; they never
 * change the coordinate reference. */
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "shape/model/tq_grid.h"
#include "shape/model/tq_grid_lanes.h"
#include "shape/model/tq_shape.h"
#include "shape/model/tq_thread_own.h"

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
  tq_grid::KeptByBits<XYAxes, 4> &kept = tq_thread::Own<tq_grid::KeptByBits<XYAxes, 4>>();
  const double key[4] = {c->false_x, c->false_y, c->xy_units, limit};
  return kept.Get(key, [&] {
    return XYAxes{tq_grid::SystemAxis(c->false_x, c->xy_units, limit),
                  tq_grid::SystemAxis(c->false_y, c->xy_units, limit)};
  });
}

// Whether the x/y loops take their four-lane roads (TqsUnitsVector turns them off for the tests
// of both roads).
tq_grid::VectorRoad g_units_road;
bool S_UnitsVector() {
  return g_units_road.Taken();
}

// The double nearest each int64, as the conversion gives it: with the sign bit flipped the value
// is 2^63 above, and its two 32-bit halves convert exactly; the high half less 2^31 times 2^32
// is exact too, so that the one addition rounds once.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d S_Int64ToDouble(__m256i n) {
  const __m256i u = _mm256_xor_si256(n, _mm256_set1_epi64x(INT64_MIN));
  const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000);  // 2^52
  const __m256d high = _mm256_sub_pd(
      _mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(u, 32), exponent)),
      _mm256_set1_pd(4503601774854144.0));  // 2^52 + 2^31
  const __m256d low = _mm256_sub_pd(
      _mm256_castsi256_pd(
          _mm256_or_si256(_mm256_and_si256(u, _mm256_set1_epi64x(0xffffffff)), exponent)),
      _mm256_set1_pd(4503599627370496.0));  // 2^52
  return _mm256_add_pd(_mm256_mul_pd(high, _mm256_set1_pd(4294967296.0)), low);
}

// The conversion to steps of an x axis and a y axis over the four lanes (x, y, x, y) of two
// points: with whole offsets (OnWhole) when kWhole, else the plain formula. Steps writes the steps
// of a pair whose values all convert without a tie and are accepted, and answers false, writing
// nothing, for any other pair (the axes' to convert point by point).
struct SystemLanes {
  [[gnu::target("avx2"), gnu::always_inline]] SystemLanes(const tq_grid::SystemAxis &x,
                                                          const tq_grid::SystemAxis &y)
      : whole_lanes(x, y),
        units(_mm256_setr_pd(x.Units(), y.Units(), x.Units(), y.Units())),
        origin(_mm256_setr_pd(x.Origin(), y.Origin(), x.Origin(), y.Origin())),
        limit(_mm256_setr_pd(x.Limit(), y.Limit(), x.Limit(), y.Limit())) {}

  template <bool kWhole>
  [[gnu::target("avx2"), gnu::always_inline]] bool Steps(const TqSimplePoint *in,
                                                         TqSimpleIntPoint *out) const {
    const __m256d v = _mm256_loadu_pd(&in->x);
    if constexpr (kWhole) {
      __m256i n;
      if (!whole_lanes.Steps(v, &n)) return false;
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(&out->x), n);
      return true;
    } else {
      const __m256d a = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(v, origin), units),
                                      _mm256_set1_pd(0.5));
      // In (0, limit] (false for a NaN); the limit is below 2^63.
      const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(a, limit, _CMP_LE_OQ),
                                           _mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_GT_OQ));
      if (_mm256_movemask_pd(inside) != 0xf) return false;
      const __m256d whole = _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(&out->x), tq_grid::LanesWholeToInt64(whole));
      return true;
    }
  }

  tq_grid::WholeLanes whole_lanes;
  __m256d units, origin, limit;
};

// One point through the axes to steps, as the scalar loops convert it.
template <bool kWhole>
inline bool S_OneToSystem(const tq_grid::SystemAxis &x, const tq_grid::SystemAxis &y,
                          const TqSimplePoint &in, TqSimpleIntPoint *out) {
  if constexpr (kWhole)
    return x.OnWhole(in.x, &out->x) && y.OnWhole(in.y, &out->y);
  else
    return x(in.x, &out->x) && y(in.y, &out->y);
}

// Both axes of the conversion to steps for the points of xy_in, two a step in the four lanes
// (SystemLanes); a pair the lanes leave goes through the axes point by point, in order, which
// write and refuse as the scalar loops do. Returns TQ_OK or TQ_ERR_OUT_OF_GRID.
template <bool kWhole>
[[gnu::target("avx2")]] int S_ToSystemWide(const tq_grid::SystemAxis &x,
                                           const tq_grid::SystemAxis &y, int count,
                                           const TqSimplePoint *xy_in, TqSimpleIntPoint *xy_out) {
  const SystemLanes lanes(x, y);
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    if (!lanes.Steps<kWhole>(xy_in + i, xy_out + i) &&
        (!S_OneToSystem<kWhole>(x, y, xy_in[i], &xy_out[i]) ||
         !S_OneToSystem<kWhole>(x, y, xy_in[i + 1], &xy_out[i + 1])))
      return TQ_ERR_OUT_OF_GRID;
  }
  for (; i < count; ++i)
    if (!S_OneToSystem<kWhole>(x, y, xy_in[i], &xy_out[i])) return TQ_ERR_OUT_OF_GRID;
  return TQ_OK;
}

// The conversion to coordinates of an x axis and a y axis over the four lanes of two points:
// with whole offsets (n + offset) / units where no sum of the pair overflows, else
// n / units + origin; a pair where a sum overflows goes through the axes.
struct PlaneLanes {
  [[gnu::target("avx2"), gnu::always_inline]] PlaneLanes(const tq_grid::PlaneAxis &x,
                                                         const tq_grid::PlaneAxis &y)
      : units(_mm256_setr_pd(x.Units(), y.Units(), x.Units(), y.Units())),
        origin(_mm256_setr_pd(x.Origin(), y.Origin(), x.Origin(), y.Origin())),
        offset(_mm256_setr_epi64x(static_cast<int64_t>(x.Offset()),
                                  static_cast<int64_t>(y.Offset()),
                                  static_cast<int64_t>(x.Offset()),
                                  static_cast<int64_t>(y.Offset()))) {}

  template <bool kWhole>
  [[gnu::target("avx2"), gnu::always_inline]] void Pair(const tq_grid::PlaneAxis &x,
                                                        const tq_grid::PlaneAxis &y,
                                                        const TqSimpleIntPoint *in,
                                                        TqSimplePoint *out) const {
    const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(&in->x));
    if constexpr (kWhole) {
      const __m256i sum = _mm256_add_epi64(n, offset);
      // Overflow: the sum's sign differs from both addends'.
      const __m256i over =
          _mm256_and_si256(_mm256_xor_si256(sum, n), _mm256_xor_si256(sum, offset));
      if (_mm256_movemask_pd(_mm256_castsi256_pd(over)) != 0) {
        for (int k = 0; k < 2; ++k) out[k] = TqSimplePoint{x(in[k].x), y(in[k].y)};
        return;
      }
      _mm256_storeu_pd(&out->x, _mm256_div_pd(S_Int64ToDouble(sum), units));
    } else {
      _mm256_storeu_pd(&out->x, _mm256_add_pd(_mm256_div_pd(S_Int64ToDouble(n), units), origin));
    }
  }

  __m256d units, origin;
  __m256i offset;
};

// Both axes of the conversion to coordinates for the points of xy_in, two a step (PlaneLanes).
template <bool kWhole>
[[gnu::target("avx2")]] void S_ToPlaneWide(const tq_grid::PlaneAxis &x,
                                           const tq_grid::PlaneAxis &y, int count,
                                           const TqSimpleIntPoint *xy_in, TqSimplePoint *xy_out) {
  const PlaneLanes lanes(x, y);
  int i = 0;
  for (; i + 2 <= count; i += 2) lanes.Pair<kWhole>(x, y, xy_in + i, xy_out + i);
  for (; i < count; ++i) xy_out[i] = TqSimplePoint{x(xy_in[i].x), y(xy_in[i].y)};
}

// The z and m steps of S_SimpleToSystem, after its x and y.
int S_SimpleToSystemZM(const TqCoordRef *c, double limit, int count, const double *z_in,
                       const double *m_in, int64_t *z_out, int64_t *m_out) {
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

// The x and y axes of the conversion to coordinates for a grid, kept by the thread for the last
// few grids asked for, as S_XYAxes keeps those to steps.
struct XYPlaneAxes {
  tq_grid::PlaneAxis x, y;
};

const XYPlaneAxes &S_XYPlaneAxes(const TqCoordRef *c) {
  tq_grid::KeptByBits<XYPlaneAxes, 3> &kept = tq_thread::Own<tq_grid::KeptByBits<XYPlaneAxes, 3>>();
  const double key[3] = {c->false_x, c->false_y, c->xy_units};
  return kept.Get(key, [&] {
    return XYPlaneAxes{tq_grid::PlaneAxis(c->false_x, c->xy_units),
                       tq_grid::PlaneAxis(c->false_y, c->xy_units)};
  });
}

// Inlined into its entries, as is S_SimpleToPlane: the call with its many arguments costs as
// much as the rest of the set-up. Without z and m there is nothing after x and y.
[[gnu::always_inline]] inline int S_SimpleToSystem(const TqCoordRef *c, int count,
                                                   const TqSimplePoint *xy_in, const double *z_in,
                                                   const double *m_in, TqSimpleIntPoint *xy_out,
                                                   int64_t *z_out, int64_t *m_out) {
  const double limit = S_Limit(c);
  const XYAxes &axes = S_XYAxes(c, limit);
  if (axes.x.Whole() == axes.y.Whole() && count >= 2 && S_UnitsVector()) {
    const int status = axes.x.Whole()
                           ? S_ToSystemWide<true>(axes.x, axes.y, count, xy_in, xy_out)
                           : S_ToSystemWide<false>(axes.x, axes.y, count, xy_in, xy_out);
    if (status != TQ_OK) return status;
    if (z_out == nullptr && m_out == nullptr) return TQ_OK;
    return S_SimpleToSystemZM(c, limit, count, z_in, m_in, z_out, m_out);
  }
  // Copies of the thread's axes: the stores of the steps cannot change them, so that their values
  // stay in registers through the loop.
  const tq_grid::SystemAxis x = axes.x, y = axes.y;
  if (x.Whole() && y.Whole()) {
    for (int i = 0; i < count; ++i) {
      if (!x.OnWhole(xy_in[i].x, &xy_out[i].x) || !y.OnWhole(xy_in[i].y, &xy_out[i].y))
        return TQ_ERR_OUT_OF_GRID;
    }
  } else {
    for (int i = 0; i < count; ++i) {
      if (!x(xy_in[i].x, &xy_out[i].x) || !y(xy_in[i].y, &xy_out[i].y)) return TQ_ERR_OUT_OF_GRID;
    }
  }
  if (z_out == nullptr && m_out == nullptr) return TQ_OK;
  return S_SimpleToSystemZM(c, limit, count, z_in, m_in, z_out, m_out);
}

[[gnu::always_inline]] inline int S_SimpleToPlane(const TqCoordRef *c, int count, int reverse,
                                                  const TqSimpleIntPoint *xy_in,
                                                  const int64_t *z_in, const int64_t *m_in,
                                                  TqSimplePoint *xy_out, double *z_out,
                                                  double *m_out, bool truncate) {
  if (!truncate && reverse != 1) {
    // The common call, through the thread's axes of the grid, without the tests of each point.
    const XYPlaneAxes &axes = S_XYPlaneAxes(c);
    if (count >= 2 && axes.x.Whole() == axes.y.Whole() && S_UnitsVector()) {
      if (axes.x.Whole())
        S_ToPlaneWide<true>(axes.x, axes.y, count, xy_in, xy_out);
      else
        S_ToPlaneWide<false>(axes.x, axes.y, count, xy_in, xy_out);
    } else {
      const tq_grid::PlaneAxis x = axes.x, y = axes.y;
      for (int i = 0; i < count; ++i) {
        xy_out[i].x = x(xy_in[i].x);
        xy_out[i].y = y(xy_in[i].y);
      }
    }
  } else {
    const Axis x{c->false_x, c->xy_units, c->xy_round, c->xy_half};
    const Axis y{c->false_y, c->xy_units, c->xy_round, c->xy_half};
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

// The points of xy_in onto the grid of the axes s to steps (xy_out) and those steps straight back
// through the axes p to coordinates (xy_back), two a step: each pair as S_ToSystemWide and
// S_ToPlaneWide convert it. xy_back may be xy_in: a pair is read before its coordinates are
// written back. Returns TQ_OK or TQ_ERR_OUT_OF_GRID (xy_out and xy_back then partly written).
template <bool kWholeSteps, bool kWholePlane>
[[gnu::target("avx2")]] int S_OntoGridWide(const XYAxes &s, const XYPlaneAxes &p, int count,
                                           const TqSimplePoint *xy_in, TqSimpleIntPoint *xy_out,
                                           TqSimplePoint *xy_back) {
  const SystemLanes to_steps(s.x, s.y);
  const PlaneLanes back(p.x, p.y);
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    if (!to_steps.Steps<kWholeSteps>(xy_in + i, xy_out + i) &&
        (!S_OneToSystem<kWholeSteps>(s.x, s.y, xy_in[i], &xy_out[i]) ||
         !S_OneToSystem<kWholeSteps>(s.x, s.y, xy_in[i + 1], &xy_out[i + 1])))
      return TQ_ERR_OUT_OF_GRID;
    back.Pair<kWholePlane>(p.x, p.y, xy_out + i, xy_back + i);
  }
  for (; i < count; ++i) {
    if (!S_OneToSystem<kWholeSteps>(s.x, s.y, xy_in[i], &xy_out[i])) return TQ_ERR_OUT_OF_GRID;
    xy_back[i] = TqSimplePoint{p.x(xy_out[i].x), p.y(xy_out[i].y)};
  }
  return TQ_OK;
}

// The steps of xy_in on the grid of the axes from to coordinates, those onto the grid of the axes
// s to steps (xy_out) and straight back through the axes p to coordinates (xy_back), two a step:
// each pair as S_ToPlaneWide, S_ToSystemWide and S_ToPlaneWide convert it in turn. Returns TQ_OK
// or TQ_ERR_OUT_OF_GRID (xy_out and xy_back then partly written).
template <bool kWholeFrom, bool kWholeSteps, bool kWholePlane>
[[gnu::target("avx2")]] int S_RegridWide(const XYPlaneAxes &from, const XYAxes &s,
                                         const XYPlaneAxes &p, int count,
                                         const TqSimpleIntPoint *xy_in, TqSimpleIntPoint *xy_out,
                                         TqSimplePoint *xy_back) {
  const PlaneLanes read(from.x, from.y);
  const SystemLanes to_steps(s.x, s.y);
  const PlaneLanes back(p.x, p.y);
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    TqSimplePoint v[2];
    read.Pair<kWholeFrom>(from.x, from.y, xy_in + i, v);
    if (!to_steps.Steps<kWholeSteps>(v, xy_out + i) &&
        (!S_OneToSystem<kWholeSteps>(s.x, s.y, v[0], &xy_out[i]) ||
         !S_OneToSystem<kWholeSteps>(s.x, s.y, v[1], &xy_out[i + 1])))
      return TQ_ERR_OUT_OF_GRID;
    back.Pair<kWholePlane>(p.x, p.y, xy_out + i, xy_back + i);
  }
  for (; i < count; ++i) {
    const TqSimplePoint v{from.x(xy_in[i].x), from.y(xy_in[i].y)};
    if (!S_OneToSystem<kWholeSteps>(s.x, s.y, v, &xy_out[i])) return TQ_ERR_OUT_OF_GRID;
    xy_back[i] = TqSimplePoint{p.x(xy_out[i].x), p.y(xy_out[i].y)};
  }
  return TQ_OK;
}

// S_RegridWide with each grid's wholeness chosen at run time.
template <bool kWholeFrom>
int S_RegridOn(const XYPlaneAxes &from, const XYAxes &s, const XYPlaneAxes &p, int count,
               const TqSimpleIntPoint *xy_in, TqSimpleIntPoint *xy_out, TqSimplePoint *xy_back) {
  if (s.x.Whole())
    return p.x.Whole()
               ? S_RegridWide<kWholeFrom, true, true>(from, s, p, count, xy_in, xy_out, xy_back)
               : S_RegridWide<kWholeFrom, true, false>(from, s, p, count, xy_in, xy_out, xy_back);
  return p.x.Whole()
             ? S_RegridWide<kWholeFrom, false, true>(from, s, p, count, xy_in, xy_out, xy_back)
             : S_RegridWide<kWholeFrom, false, false>(from, s, p, count, xy_in, xy_out, xy_back);
}

// The grid conversions of a reference both ways, as the thread's kept axes give them, made once
// for a reference its owner keeps unchanged (TqsGridAxesMake).
struct GridAxes {
  XYAxes steps;
  XYPlaneAxes plane;
};

}  // namespace

extern "C" {

int TqsSimplePointsOntoGrid(const TqCoordRef *c, int count, const TqSimplePoint *xy_in,
                            TqSimpleIntPoint *xy_out, TqSimplePoint *xy_back, const void *axes) {
  const auto *g = static_cast<const GridAxes *>(axes);
  const XYAxes &s = g != nullptr ? g->steps : S_XYAxes(c, S_Limit(c));
  const XYPlaneAxes &p = g != nullptr ? g->plane : S_XYPlaneAxes(c);
  if (TqGlobalCoordinateTruncationFlag != 0 || count < 2 || s.x.Whole() != s.y.Whole() ||
      p.x.Whole() != p.y.Whole() || !S_UnitsVector()) {
    const int status =
        S_SimpleToSystem(c, count, xy_in, nullptr, nullptr, xy_out, nullptr, nullptr);
    if (status != TQ_OK) return status;
    return TqsSimplePointsToPlane(c, count, 0, xy_out, nullptr, nullptr, xy_back, nullptr,
                                  nullptr);
  }
  if (s.x.Whole())
    return p.x.Whole() ? S_OntoGridWide<true, true>(s, p, count, xy_in, xy_out, xy_back)
                       : S_OntoGridWide<true, false>(s, p, count, xy_in, xy_out, xy_back);
  return p.x.Whole() ? S_OntoGridWide<false, true>(s, p, count, xy_in, xy_out, xy_back)
                     : S_OntoGridWide<false, false>(s, p, count, xy_in, xy_out, xy_back);
}

void *TqsGridAxesMake(const TqCoordRef *c) {
  const double limit = S_Limit(c);
  return new (std::nothrow)
      GridAxes{XYAxes{tq_grid::SystemAxis(c->false_x, c->xy_units, limit),
                      tq_grid::SystemAxis(c->false_y, c->xy_units, limit)},
               XYPlaneAxes{tq_grid::PlaneAxis(c->false_x, c->xy_units),
                           tq_grid::PlaneAxis(c->false_y, c->xy_units)}};
}

void TqsGridAxesFree(void *axes) {
  delete static_cast<GridAxes *>(axes);
}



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
  return g_units_road.Allow(allow != 0);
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

int TqsSimplePointsRegrid(const TqCoordRef *from, const TqCoordRef *c, int count,
                          const TqSimpleIntPoint *xy_in, TqSimpleIntPoint *xy_out,
                          TqSimplePoint *xy_back, const void *axes) {
  const auto *g = static_cast<const GridAxes *>(axes);
  // A copy: the look-up of c's axes below may take the kept slot of from's.
  const XYPlaneAxes f = S_XYPlaneAxes(from);
  const XYAxes &s = g != nullptr ? g->steps : S_XYAxes(c, S_Limit(c));
  const XYPlaneAxes &p = g != nullptr ? g->plane : S_XYPlaneAxes(c);
  if (TqGlobalCoordinateTruncationFlag != 0 || count < 2 || f.x.Whole() != f.y.Whole() ||
      s.x.Whole() != s.y.Whole() || p.x.Whole() != p.y.Whole() || !S_UnitsVector()) {
    TqsSimplePointsToPlane(from, count, 0, xy_in, nullptr, nullptr, xy_back, nullptr, nullptr);
    return TqsSimplePointsOntoGrid(c, count, xy_back, xy_out, xy_back, axes);
  }
  return f.x.Whole() ? S_RegridOn<true>(f, s, p, count, xy_in, xy_out, xy_back)
                     : S_RegridOn<false>(f, s, p, count, xy_in, xy_out, xy_back);
}

}  // extern "C"
