/* Both coordinates of many points divided by one number, as many quotients to a division as the
 * processor's vectors hold. A division takes about as long whatever its width (one every few
 * cycles), so the divisions the inverse projections make of every point (by the radius, by the
 * angular unit) run two or four at once instead of one by one; each quotient is the one a scalar
 * division gives. */
#ifndef STGEOM_QO_DIVIDE_H
#define STGEOM_QO_DIVIDE_H

#include <emmintrin.h>
#include <stdint.h>

#include "coord/core/base/qo_export.h"

STGEOM_EXTERN_C_BEGIN

/* xy[i][0] and xy[i][1] divided by d for the n points xy (none when n <= 0). */
STGEOM_EXPORT void qo_divide_pairs(double (*xy)[2], int32_t n, double d);

/* Its two roads, for the tests: a point a division, and two points a division (256-bit vectors,
 * only where the processor has them); and whether qo_divide_pairs takes the second. */
STGEOM_EXPORT void qo_divide_pairs_narrow(double (*xy)[2], int32_t n, double d);
STGEOM_EXPORT void qo_divide_pairs_wide(double (*xy)[2], int32_t n, double d);
STGEOM_EXPORT int qo_divide_wide_taken(void);

STGEOM_EXTERN_C_END

/* The quotients of one point's coordinates by d, in one division of the pair. */
inline void qo_divide_pair(const double xy[2], double d, double q[2]) {
  _mm_storeu_pd(q, _mm_div_pd(_mm_loadu_pd(xy), _mm_set1_pd(d)));
}

#endif
