/* Overlay operations on shapes of any kinds: the general overlay into what lies only in the
 * first, what both share and what lies only in the second, intersection, difference, symmetric
 * difference and union; verification with cleaning, repair and check; clipping to a rectangle.
 * Area overlays that fail topologically are retried on a finer grid. */
#ifndef STGEOM_TQS_OVERLAY_H
#define STGEOM_TQS_OVERLAY_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Statuses of the check and the repair. */
#define TQS_CHECK_DIFFERS (-4001)
#define TQS_REPAIR_UNCHANGED (-4002)
#define TQS_REPAIR_EMPTIED (-4003)

/* Modes of the general overlay: which area results are wanted. */
#define TQS_OVERLAY_ONLY_A 0x1
#define TQS_OVERLAY_BOTH 0x2
#define TQS_OVERLAY_ONLY_B 0x4

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqShapeOverlay(TqShape *a, TqShape *b, int32_t *count, TqShape *only_a,
                                 TqShape ***intersection, TqShape *only_b);
STGEOM_EXPORT int TqShapeIntersect(TqShape *a, TqShape *b, int32_t *count,
                                   TqShape ***intersection);
STGEOM_EXPORT int TqShapeDifference(TqShape *a, TqShape *b, TqShape *result);
STGEOM_EXPORT int TqShapeSymmetricalDifference(TqShape *a, TqShape *b, TqShape *result);
/* The general overlay with its mode and the forced run on a finer grid. */
STGEOM_EXPORT int S_ShapeOverlay(TqShape *a, TqShape *b, int32_t *count, TqShape *only_a,
                                 TqShape ***intersection, TqShape *only_b, int mode, int force);

STGEOM_EXPORT int TqShapeUnion(TqShape *a, TqShape *b, TqShape *result);
/* The same union of two areas that are known to be valid (each verified as it was made, as an
 * aggregate's own union results are): the same result, found by cutting only where the two come
 * near each other. */
STGEOM_EXPORT int TqShapeUnionOfVerified(TqShape *a, TqShape *b, TqShape *result);
/* TqShapeUnionOfVerified when `verified`, else TqShapeUnion, with `a_distinct` and `b_distinct`
 * vouching that an operand passes no point twice but where its rings close (as `*distinct` said
 * of it when it was made, its points unchanged since); `*distinct`, when not null, says so of
 * the result (0 when it cannot be said). The same result; operands vouched for are cut into
 * segments and chains without looking their points up. */
STGEOM_EXPORT int TqShapeUnionVouched(TqShape *a, TqShape *b, TqShape *result, int verified,
                                      int a_distinct, int b_distinct, int *distinct);
STGEOM_EXPORT int TqsShapeVerifyOrClean(TqShape *shape);
STGEOM_EXPORT int TqShapeRepair(const TqShape *shape, TqShape *out);
STGEOM_EXPORT int TqShapeTest(const TqShape *shape);

STGEOM_EXPORT int TqShapeClip(TqShape *shape, const TqEnvelope *envelope, TqShape *result);

STGEOM_EXTERN_C_END

#endif
