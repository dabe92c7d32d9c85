/* Twice the area and the envelope of a closed ring in one pass (see ClosedRingSum in
 * tq_arrange.h): a scalar road, and a four-lane one that takes two points a step, multiplying on
 * 32 bits the offsets that a narrow ring's envelope keeps below 2^31. Both give the same box, the
 * least and greatest of the same whole numbers, and the same sum modulo 2^64 for such a ring. */
#include "geometry/tq_arrange.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "shape/model/tq_grid.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TQ_RINGAREA_LANES 1
#endif

namespace tq_arrange {

namespace {

// The term of point k: its x offset from the first point times the rise from the point before it
// to the point after it, modulo 2^64.
inline uint64_t Term(const Pt *p, uint64_t ox, size_t k) {
  return (static_cast<uint64_t>(p[k].x) - ox) *
         (static_cast<uint64_t>(p[k + 1].y) - static_cast<uint64_t>(p[k - 1].y));
}

inline void Take(TqIntEnvelope &e, const Pt &q) {
  e.minx = std::min(e.minx, q.x);
  e.miny = std::min(e.miny, q.y);
  e.maxx = std::max(e.maxx, q.x);
  e.maxy = std::max(e.maxy, q.y);
}

uint64_t ClosedRingSumScalar(const Pt *p, size_t n, TqIntEnvelope &env) {
  TqIntEnvelope e{p[0].x, p[0].y, p[0].x, p[0].y};
  const uint64_t ox = static_cast<uint64_t>(p[0].x);
  // Two points a step (a sum modulo 2^64 may be taken in any order).
  uint64_t sum = 0, odd = 0;
  size_t k = 1;
  for (; k + 2 < n; k += 2) {
    Take(e, p[k]);
    Take(e, p[k + 1]);
    sum += Term(p, ox, k);
    odd += Term(p, ox, k + 1);
  }
  if (k + 1 < n) {
    Take(e, p[k]);
    sum += Term(p, ox, k);
  }
  env = e;
  return sum + odd;
}

// ClosedRingSumScalar with the terms also added as doubles, one at a time in the ring's order.
uint64_t ClosedRingSumAndShellScalar(const Pt *p, size_t n, TqIntEnvelope &env, double &shell) {
  TqIntEnvelope e{p[0].x, p[0].y, p[0].x, p[0].y};
  const uint64_t ox = static_cast<uint64_t>(p[0].x);
  uint64_t sum = 0;
  double terms = 0.0;
  for (size_t k = 1; k + 1 < n; ++k) {
    Take(e, p[k]);
    const uint64_t t = Term(p, ox, k);
    sum += t;
    terms += static_cast<double>(static_cast<int64_t>(t));
  }
  env = e;
  shell = terms;
  return sum;
}

#ifdef TQ_RINGAREA_LANES
tq_grid::VectorRoad g_ring_lanes;

// Points k and k + 1 a step as (x, y, x, y): the box kept by comparing and blending; the rises
// (y[k + 1] - y[k - 1], y[k + 2] - y[k]) from the points a step before and after, moved into the
// x lanes and multiplied by the x offsets on their low 32 bits, the products summed in the x
// lanes (the y lanes' products are left out). Exact for offsets and rises below 2^31, which the
// box of a narrow ring bounds. With kShell the two products of each step are also added as
// doubles into *shell, the first point's then the second's (the terms in the ring's order).
template <bool kShell>
[[gnu::target("avx2")]] inline uint64_t ClosedRingSumLanes(const Pt *p, size_t n,
                                                           TqIntEnvelope &env, double *shell) {
  __m256i lo = _mm256_setr_epi64x(p[0].x, p[0].y, p[0].x, p[0].y);
  __m256i hi = lo;
  const __m256i origin = _mm256_setr_epi64x(p[0].x, 0, p[0].x, 0);
  __m256i acc = _mm256_setzero_si256();
  double terms = 0.0;
  size_t k = 1;
  for (; k + 2 < n; k += 2) {
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + k - 1));
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + k));
    const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + k + 1));
    lo = _mm256_blendv_epi8(lo, here, _mm256_cmpgt_epi64(lo, here));
    hi = _mm256_blendv_epi8(hi, here, _mm256_cmpgt_epi64(here, hi));
    const __m256i rise = _mm256_shuffle_epi32(_mm256_sub_epi64(after, before), 0x4e);
    const __m256i product = _mm256_mul_epi32(_mm256_sub_epi64(here, origin), rise);
    acc = _mm256_add_epi64(acc, product);
    if constexpr (kShell) {
      terms += static_cast<double>(_mm_cvtsi128_si64(_mm256_castsi256_si128(product)));
      terms += static_cast<double>(_mm_cvtsi128_si64(_mm256_extracti128_si256(product, 1)));
    }
  }
  alignas(32) int64_t l[4], h[4];
  alignas(32) uint64_t s[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(l), lo);
  _mm256_store_si256(reinterpret_cast<__m256i *>(h), hi);
  _mm256_store_si256(reinterpret_cast<__m256i *>(s), acc);
  TqIntEnvelope e{std::min(l[0], l[2]), std::min(l[1], l[3]), std::max(h[0], h[2]),
                  std::max(h[1], h[3])};
  uint64_t sum = s[0] + s[2];
  if (k + 1 < n) {
    Take(e, p[k]);
    const uint64_t t = Term(p, static_cast<uint64_t>(p[0].x), k);
    sum += t;
    if constexpr (kShell) terms += static_cast<double>(static_cast<int64_t>(t));
  }
  env = e;
  if constexpr (kShell) *shell = terms;
  return sum;
}

[[gnu::target("avx2")]] uint64_t ClosedRingSumWide(const Pt *p, size_t n, TqIntEnvelope &env) {
  return ClosedRingSumLanes<false>(p, n, env, nullptr);
}

[[gnu::target("avx2")]] uint64_t ClosedRingSumAndShellWide(const Pt *p, size_t n,
                                                           TqIntEnvelope &env, double &shell) {
  return ClosedRingSumLanes<true>(p, n, env, &shell);
}
#endif

}  // namespace

uint64_t ClosedRingSum(const Pt *p, size_t n, TqIntEnvelope &env) {
#ifdef TQ_RINGAREA_LANES
  if (g_ring_lanes.Taken()) return ClosedRingSumWide(p, n, env);
#endif
  return ClosedRingSumScalar(p, n, env);
}

uint64_t ClosedRingSumAndShell(const Pt *p, size_t n, TqIntEnvelope &env, double &shell) {
#ifdef TQ_RINGAREA_LANES
  if (g_ring_lanes.Taken()) return ClosedRingSumAndShellWide(p, n, env, shell);
#endif
  return ClosedRingSumAndShellScalar(p, n, env, shell);
}

int ClosedRingSumAllowLanes(int allow) {
#ifdef TQ_RINGAREA_LANES
  return g_ring_lanes.Allow(allow != 0);
#else
  (void)allow;
  return 0;
#endif
}

}  // namespace tq_arrange
