/* Union of two verified areas by their parts: only the parts that come near the other operand are
 * united, the rings of the others are handed on as they are, and the result is written as the
 * union of the whole operands writes it. Internal to the shape operations. */
#ifndef STGEOM_TQS_UNION_PARTS_H
#define STGEOM_TQS_UNION_PARTS_H

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* The union of the verified areas a and b into result, as TqShapeUnionOfVerified makes it, when
 * some of their parts come near no part of the other operand: 1 when it was made so (the union
 * then succeeded and result holds what the general road would have left in it), 0 when the caller
 * must take the general road (result then holds nothing of use). a_distinct and b_distinct vouch
 * for an operand as passing no point twice but where its rings close; *distinct (when not null)
 * is set to 1 when the result is shown to be so too. */
STGEOM_EXPORT int TqsUnionVerifiedByParts(TqShape *a, TqShape *b, TqShape *result, int a_distinct,
                                          int b_distinct, int *distinct);

/* For tests: whether unions may take this road (1, the default) or never do (0); answers whether
 * they could before. */
STGEOM_EXPORT int TqsUnionAllowByParts(int allow);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include "shape/relate/tqs_verify.h"
/* For tests: called with each result of the road just before it is verified by its known rings,
 * those rings and which of them are new (as TqsShapeVerifyRingsApartFresh takes them); the
 * watcher must leave them as they are. Null: none; answers the watcher before. */
using TqsUnionPartsWatch = void (*)(const TqShape *result, const TqsKnownRings *known,
                                    const uint8_t *fresh);
extern "C" TqsUnionPartsWatch TqsUnionWatchByParts(TqsUnionPartsWatch watch);
#endif

#endif
