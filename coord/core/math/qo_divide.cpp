// The divisions of many points' coordinates by one number, two points to a division where the
// processor has 256-bit vectors.
#include "coord/core/math/qo_divide.h"

#include <immintrin.h>

void qo_divide_pairs_narrow(double (*xy)[2], int32_t n, double d) {
  for (int32_t i = 0; i < n; ++i) qo_divide_pair(xy[i], d, xy[i]);
}

[[gnu::target("avx")]] void qo_divide_pairs_wide(double (*xy)[2], int32_t n, double d) {
  if (n <= 0) return;
  const __m256d v = _mm256_set1_pd(d);
  double *p = xy[0];
  double *const pairs_end = p + 4 * (n / 2);
  for (; p < pairs_end; p += 4) _mm256_storeu_pd(p, _mm256_div_pd(_mm256_loadu_pd(p), v));
  if (n % 2 != 0) qo_divide_pair(p, d, p);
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
