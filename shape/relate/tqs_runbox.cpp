/* The box of a run of points up to the next separator (see tqs_runbox.h): a scalar road, and a
 * four-lane one that takes two points a step and gives the same box, the least and greatest of
 * the same whole numbers. */
#include "shape/relate/tqs_runbox.h"

#include <algorithm>
#include <cstdint>

#include "shape/model/tq_envelope.h"
#include "shape/model/tq_grid.h"
#include "shape/relate/tqs_runs.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TQS_RUNBOX_LANES 1
#endif

namespace {

int32_t S_RunBoxScalar(const TqSimpleIntPoint *p, int32_t e, int32_t n, TqIntEnvelope *box) {
  TqIntEnvelope b = *box;
  for (; e < n && !tqs_runs::IsSeparator(p[e]); ++e) TqEnvelopeExtend(b, p[e]);
  *box = b;
  return e;
}

#ifdef TQS_RUNBOX_LANES
tq_grid::VectorRoad g_lanes;

// Two points a step as (x, y, x, y): the least and greatest of each lane kept by comparing and
// blending, steps stopped before the first pair that holds a separator; the lanes of x and of y
// then folded, and the points left taken by the scalar road, which stops at the separator.
[[gnu::target("avx2")]] int32_t S_RunBoxWide(const TqSimpleIntPoint *p, int32_t e, int32_t n,
                                             TqIntEnvelope *box) {
  if (n - e < 4) return S_RunBoxScalar(p, e, n, box);
  const __m256i sep = _mm256_setr_epi64x(-1, 0, -1, 0);
  __m256i lo = _mm256_setr_epi64x(box->minx, box->miny, box->minx, box->miny);
  __m256i hi = _mm256_setr_epi64x(box->maxx, box->maxy, box->maxx, box->maxy);
  for (; e + 2 <= n; e += 2) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + e));
    const __m256i eq = _mm256_cmpeq_epi64(v, sep);
    // A point is a separator when both its lanes equal the separator's.
    if (!_mm256_testz_si256(_mm256_and_si256(eq, _mm256_shuffle_epi32(eq, 0x4e)),
                            _mm256_set1_epi64x(-1)))
      break;
    lo = _mm256_blendv_epi8(lo, v, _mm256_cmpgt_epi64(lo, v));
    hi = _mm256_blendv_epi8(hi, v, _mm256_cmpgt_epi64(v, hi));
  }
  alignas(32) int64_t l[4], h[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(l), lo);
  _mm256_store_si256(reinterpret_cast<__m256i *>(h), hi);
  TqIntEnvelope b{std::min(l[0], l[2]), std::min(l[1], l[3]), std::max(h[0], h[2]),
                  std::max(h[1], h[3])};
  *box = b;
  return S_RunBoxScalar(p, e, n, box);
}
#endif

}  // namespace

extern "C" {

int32_t TqsRunBox(const TqSimpleIntPoint *points, int32_t from, int32_t n, TqIntEnvelope *box) {
  *box = TqIntEnvelope{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
#ifdef TQS_RUNBOX_LANES
  if (g_lanes.Taken()) return S_RunBoxWide(points, from, n, box);
#endif
  return S_RunBoxScalar(points, from, n, box);
}

int TqsRunBoxAllowLanes(int allow) {
#ifdef TQS_RUNBOX_LANES
  return g_lanes.Allow(allow != 0);
#else
  (void)allow;
  return 0;
#endif
}

}  // extern "C"
