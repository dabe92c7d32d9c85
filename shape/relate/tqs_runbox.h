/* The box of a run of points up to the next separator, on four lanes where the processor has
 * them: the pass that finds the parts of a shape and their boxes, and the boxes of rings. Internal
 * to the shape operations. */
#ifndef STGEOM_TQS_RUNBOX_H
#define STGEOM_TQS_RUNBOX_H

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* The first separator among points[from .. n - 1] (n when there is none), and in *box the box of
 * the points before it: their least and greatest x and y, the empty box (INT64_MAX, INT64_MAX,
 * INT64_MIN, INT64_MIN) when there are none. */
STGEOM_EXPORT int32_t TqsRunBox(const TqSimpleIntPoint *points, int32_t from, int32_t n,
                                TqIntEnvelope *box);

/* For tests: turns the four-lane road off, or back on where the processor has it; answers
 * whether it is taken now. */
STGEOM_EXPORT int TqsRunBoxAllowLanes(int allow);

STGEOM_EXTERN_C_END

#endif
