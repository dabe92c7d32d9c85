// The divisions of many points' coordinates by one number, two points to a division where the
// processor has 256-bit vectors.
#include "coord/core/math/qo_divide.h"

#include <immintrin.h>

void qo_divide_pairs_narrow(double (*xy)[2], int32_t n, double d) {
  const __m128d v = _mm_set1_pd(d);
  for (int32_t i = 0; i < n; ++i) _mm_storeu_pd(xy[i], _mm_div_pd(_mm_loadu_pd(xy[i]), v));
}

[[gnu::target("avx")]] void qo_divide_pairs_wide(double (*xy)[2], int32_t n, double d) {
  if (n <= 0) return;
  const __m256d v = _mm256_set1_pd(d);
  double *p = xy[0];
  double *const pairs_end = p + 4 * (n / 2);
  for (; p < pairs_end; p += 4) _mm256_storeu_pd(p, _mm256_div_pd(_mm256_loadu_pd(p), v));
  if (n % 2 != 0) _mm_storeu_pd(p, _mm_div_pd(_mm_loadu_pd(p), _mm256_castpd256_pd128(v)));
}

int qo_divide_wide_taken(void) {
  static const bool wide = __builtin_cpu_supports("avx");
  return wide ? 1 : 0;
}

void qo_divide_pairs(double (*xy)[2], int32_t n, double d) {
  if (n >= 2 && qo_divide_wide_taken())
    qo_divide_pairs_wide(xy, n, d);
  else
    qo_divide_pairs_narrow(xy, n, d);
}
