/* Four-lane forms of the grid axes' conversions (tq_grid.h), for loops that convert two points a
 * step as (x, y, x, y) on processors with AVX2 (the callers check tq_grid::VectorRoad first). A
 * step is converted here only when every lane converts exactly as the axes' own conversion would
 * without meeting a tie or a bound; any other step is the caller's to convert point by point. */
#ifndef STGEOM_TQ_GRID_LANES_H
#define STGEOM_TQ_GRID_LANES_H

#include <immintrin.h>

#include <cstdint>

#include "shape/model/tq_grid.h"

namespace tq_grid {

// The int64 of whole-numbered doubles below 2^63 in magnitude, exactly: the significand with its
// hidden bit shifted by the exponent (one of the two shifts is by more than 63 and gives 0, or
// both are by 0 and give the same), then the sign; 0 and -0 give 0.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LanesWholeToInt64(__m256d t) {
  const __m256i bits = _mm256_castpd_si256(t);
  const __m256i magnitude = _mm256_and_si256(bits, _mm256_set1_epi64x(INT64_MAX));
  const __m256i e = _mm256_sub_epi64(_mm256_srli_epi64(magnitude, 52), _mm256_set1_epi64x(1075));
  const __m256i m =
      _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x((int64_t{1} << 52) - 1)),
                      _mm256_set1_epi64x(int64_t{1} << 52));
  const __m256i value =
      _mm256_or_si256(_mm256_sllv_epi64(m, e),
                      _mm256_srlv_epi64(m, _mm256_sub_epi64(_mm256_setzero_si256(), e)));
  const __m256i negative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), bits);
  return _mm256_sub_epi64(_mm256_xor_si256(value, negative), negative);
}

// SystemAxis::OnWhole of an x axis and a y axis over the four lanes (x, y, x, y).
struct WholeLanes {
  [[gnu::target("avx2"), gnu::always_inline]] WholeLanes(const SystemAxis &x,
                                                         const SystemAxis &y)
      : units(_mm256_setr_pd(x.Units(), y.Units(), x.Units(), y.Units())),
        offset(_mm256_setr_epi64x(x.OffsetSteps(), y.OffsetSteps(), x.OffsetSteps(),
                                  y.OffsetSteps())),
        last(_mm256_setr_epi64x(x.LastSteps(), y.LastSteps(), x.LastSteps(), y.LastSteps())) {}

  // The steps of the four values v into *n; false, with *n unspecified, when a lane lies at 2^51
  // or beyond (or is NaN), falls on a tie, or is refused by its axis. Below 2^51 the addition of
  // 1.5 * 2^52 rounds the product to the nearest whole number in the sum's low bits (ties, where
  // its rounding to even would differ from the axes', are refused), so that the sum's bits less
  // those of 1.5 * 2^52 are that number as an int64 and the sum less 1.5 * 2^52 is it as a
  // double, both exactly. The axes take the rarer lanes beyond, at the caller's.
  [[gnu::target("avx2"), gnu::always_inline]] bool Steps(__m256d v, __m256i *n) const {
    __m256d plain;
    __m256i refused;
    StepLanes(v, n, &plain, &refused);
    return StepsAccepted(plain, refused);
  }

  // Steps without the verdict, for a run judged once at its end: the four values' steps into *n
  // as Steps gives them, the lanes Steps finds plain and-ed into *plain and the lanes their axes
  // refuse or-ed into *refused. The run's every step is accepted by Steps when
  // StepsAccepted(*plain, *refused) holds at the end (*plain starting all set, *refused clear).
  [[gnu::target("avx2"), gnu::always_inline]] void StepsGathered(__m256d v, __m256i *n,
                                                                  __m256d *plain,
                                                                  __m256i *refused) const {
    __m256d step_plain;
    __m256i step_refused;
    StepLanes(v, n, &step_plain, &step_refused);
    *plain = _mm256_and_pd(*plain, step_plain);
    *refused = _mm256_or_si256(*refused, step_refused);
  }
  [[gnu::target("avx2"), gnu::always_inline]] static bool StepsAccepted(__m256d plain,
                                                                        __m256i refused) {
    return _mm256_movemask_pd(plain) == 0xf && _mm256_testz_si256(refused, refused);
  }

  // The steps of the four values v into *n, the lanes below 2^51 and on no tie set in *plain, the
  // lanes their axes refuse set in *refused (see Steps).
  [[gnu::target("avx2"), gnu::always_inline]] void StepLanes(__m256d v, __m256i *n, __m256d *plain,
                                                             __m256i *refused) const {
    const __m256d room = _mm256_set1_pd(2251799813685248.0);  // 2^51
    const __m256d shift = _mm256_set1_pd(6755399441055744.0);  // 1.5 * 2^52
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256i zero = _mm256_setzero_si256();
    const __m256d prod = _mm256_mul_pd(v, units);
    const __m256d shifted = _mm256_add_pd(prod, shift);
    // The distance to the nearest whole number, exact (at most a half, in prod's steps).
    const __m256d frac = _mm256_sub_pd(prod, _mm256_sub_pd(shifted, shift));
    // Below 2^51 (false for a NaN) and no tie.
    *plain = _mm256_and_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, prod), room, _CMP_LT_OQ),
                           _mm256_cmp_pd(_mm256_andnot_pd(sign, frac), half, _CMP_NEQ_OQ));
    *n = _mm256_sub_epi64(
        _mm256_sub_epi64(_mm256_castpd_si256(shifted), _mm256_castpd_si256(shift)), offset);
    *refused = _mm256_or_si256(_mm256_cmpgt_epi64(zero, *n), _mm256_cmpgt_epi64(*n, last));
  }

  __m256d units;
  __m256i offset, last;
};

// WholeLanes for a run whose steps are all stored and judged once at its end, where the run's
// envelope is wanted too. Rounding to the nearest whole number is monotonic, so the least and
// greatest steps of a lane are those of its least and greatest products, which are kept as
// doubles (two operations a step) and converted once at the end; and the lanes' bounds, the
// products' reach and the axes' refusals are then judged on those two alone. The steps are
// those of WholeLanes::Steps.
struct WholeRunLanes {
  [[gnu::target("avx2"), gnu::always_inline]] explicit WholeRunLanes(const WholeLanes &lanes)
      : units(lanes.units),
        // The bits of 1.5 * 2^52 and the offset taken off at once (int64 arithmetic wraps alike).
        base(_mm256_add_epi64(_mm256_castpd_si256(_mm256_set1_pd(6755399441055744.0)),
                              lanes.offset)),
        last(lanes.last) {}

  // The steps of the four values v into *n as WholeLanes::Steps gives them; each lane's least and
  // greatest product so far kept in *low and *high (from +inf and -inf), and the lanes on a tie,
  // or not a number (their distance to a whole number is not one), or-ed into *tied. A NaN
  // product leaves *low and *high as they were: *tied takes it.
  [[gnu::target("avx2"), gnu::always_inline]] void Step(__m256d v, __m256i *n, __m256d *low,
                                                        __m256d *high, __m256d *tied) const {
    const __m256d shift = _mm256_set1_pd(6755399441055744.0);  // 1.5 * 2^52
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d prod = _mm256_mul_pd(v, units);
    const __m256d shifted = _mm256_add_pd(prod, shift);
    const __m256d frac = _mm256_sub_pd(prod, _mm256_sub_pd(shifted, shift));
    *low = _mm256_min_pd(prod, *low);
    *high = _mm256_max_pd(prod, *high);
    *tied = _mm256_or_pd(
        *tied, _mm256_cmp_pd(_mm256_andnot_pd(sign, frac), _mm256_set1_pd(0.5), _CMP_EQ_UQ));
    *n = _mm256_sub_epi64(_mm256_castpd_si256(shifted), base);
  }

  // Whether WholeLanes::Steps accepts every step of the run (low, high and tied as Step left
  // them): no product at 2^51 or beyond, no tie nor NaN, and every lane's steps within its axis.
  // Then the run's envelope: the least x and y steps in the low lanes of *least, the greatest in
  // those of *most.
  [[gnu::target("avx2"), gnu::always_inline]] bool Accepted(__m256d low, __m256d high,
                                                            __m256d tied, __m128i *least,
                                                            __m128i *most) const {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d reach = _mm256_max_pd(_mm256_andnot_pd(sign, low), _mm256_andnot_pd(sign, high));
    const __m256d far = _mm256_cmp_pd(reach, _mm256_set1_pd(2251799813685248.0), _CMP_GE_OQ);
    const __m256d shift = _mm256_set1_pd(6755399441055744.0);
    const __m256i n_low = _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(low, shift)), base);
    const __m256i n_high =
        _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(high, shift)), base);
    const __m256i out = _mm256_or_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), n_low),
                                        _mm256_cmpgt_epi64(n_high, last));
    if (_mm256_movemask_pd(_mm256_or_pd(far, tied)) != 0 || !_mm256_testz_si256(out, out))
      return false;
    // The two points' lanes folded: (x, y) of the first against those of the second.
    const __m256d low_folded = _mm256_min_pd(low, _mm256_permute4x64_pd(low, 0x4e));
    const __m256d high_folded = _mm256_max_pd(high, _mm256_permute4x64_pd(high, 0x4e));
    *least = _mm256_castsi256_si128(
        _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(low_folded, shift)), base));
    *most = _mm256_castsi256_si128(
        _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(high_folded, shift)), base));
    return true;
  }

  __m256d units;
  __m256i base, last;
};

}  // namespace tq_grid

#endif  // STGEOM_TQ_GRID_LANES_H
