/* The shape engine's buffer and convex hull entry points: argument checks, the choice between
 * the planar and the geodesic buffer, retries at slightly larger distances and the fallback on
 * the envelope, and the kind of a hull with fewer than three distinct points. */
#ifndef STGEOM_TQS_BUFFER_H
#define STGEOM_TQS_BUFFER_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqShapeGenerateBufferEx(TqShape *shape, int vertices, int32_t limit,
                                          TqShape *result, double distance);
STGEOM_EXPORT int TqShapeGenerateBuffer(TqShape *shape, int32_t limit, TqShape *result,
                                        double distance);
STGEOM_EXPORT int TqShapeGenerateBufferLU(TqShape *shape, const char *unit, int vertices,
                                          int32_t limit, TqShape *result, double distance);
STGEOM_EXPORT int TqShapeGenerateConvexHull(TqShape *shape, TqShape *result);

STGEOM_EXTERN_C_END

#endif
