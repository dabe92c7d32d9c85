/* Weeding of the point runs of lines and rings by the Douglas-Peucker method, keeping z and m
 * with their points, and the longest segment of a shape; both work on system-unit integers and
 * keep no state. */
#ifndef STGEOM_TQ_FILTER_H
#define STGEOM_TQ_FILTER_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* Weeds one run into the output arrays (room for count points); z, m, out_z and out_m may be
 * null. A closed run is a ring whose last point repeats its first. Returns the kept count, 0 for
 * a ring that collapses, TQ_ERR_INTERRUPTED when the host asked to stop. */
STGEOM_EXPORT int filter3d(const TqSimpleIntPoint *points, const int64_t *z, const int64_t *m,
                           int32_t count, TqSimpleIntPoint *out, int64_t *out_z, double tolerance,
                           int64_t *out_m, int closed);
/* filter3d on an open run without z or m (the kept count or TQ_ERR_INTERRUPTED). */
STGEOM_EXPORT int TqsFilter(const TqSimpleIntPoint *points, int32_t count, TqSimpleIntPoint *out,
                            double tolerance);
/* Weeds every part of a line, simple line or area in place; the new point count (separators
 * included) or a shape error code. The caller stores the count and verifies the shape. */
STGEOM_EXPORT int TqsFilterFeat(TqShape *shape, double tolerance);
/* The first vertex of the longest segment of a line or of an area's rings, or null. */
STGEOM_EXPORT const TqSimpleIntPoint *TqsLongestSegment(const TqShape *shape);
/* The longest segment of the run first..last (inclusive) when longer than *best (a squared
 * length), which it then updates; null when none is longer. */
STGEOM_EXPORT const TqSimpleIntPoint *S_shell_longseg(const TqSimpleIntPoint *first,
                                                      const TqSimpleIntPoint *last, double *best);

STGEOM_EXTERN_C_END

#endif
