/* Moving a shape from its coordinate reference into another: clipped to the horizons of the
 * projections involved, inverse-projected, carried across datums by a geographic transformation,
 * forward-projected and stored on the target's grid; or, on request, converted point by point. */
#ifndef STGEOM_TQ_PROJECT_H
#define STGEOM_TQ_PROJECT_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "shape/model/tq_shape.h"

/* Status of the geographic intermediate of a shape that covers the whole world; it never leaves
 * TqsShapeChangeCoordRef, which answers the target's whole horizon instead. */
#define TQ_PROJECT_WHOLE_WORLD (-9999)

/* Direction of the geographic transformation: none, first to second system, second to first. */
#define TQ_GEOGTRAN_NONE 0
#define TQ_GEOGTRAN_FORWARD 3
#define TQ_GEOGTRAN_INVERSE 4

STGEOM_EXTERN_C_BEGIN

/* Moves source into target's coordinate reference, writing result (active, writable, distinct
 * from source), which carries a copy of target. transformation: a geographic transformation
 * between the two geographic systems (either direction) or null. simple: convert point by point
 * without clipping to horizons (also taken when TQSIMPLEPROJECT is set). no_datum_check: let the
 * geographic systems differ and apply no transformation. 0 or a shape error code; result is then
 * empty (but untouched when exactly one side has no coordinate system: -2020). */
STGEOM_EXPORT int TqsShapeChangeCoordRef(const TqShape *source, const TqCoordRef *target,
                                         const qo_struct_t *transformation, TqShape *result,
                                         int simple, int no_datum_check);
/* TqsShapeChangeCoordRef that also tells (one_ring 1, else 0) when the result was built as one
 * plain ring: one part of one ring, which a count of its parts would find. */
STGEOM_EXPORT int TqsShapeChangeCoordRefRing(const TqShape *source, const TqCoordRef *target,
                                             const qo_struct_t *transformation, TqShape *result,
                                             int simple, int no_datum_check, int *one_ring);

/* ---- Steps of the move ---- */
/* shape carries the target's reference but holds points on source's grid (both geographic): the
 * points clipped just short of the antimeridian and the poles, transformed, and put on the
 * target's grid. */
STGEOM_EXPORT int S_GeogTranConversion(const TqCoordRef *source, TqShape *shape,
                                       const qo_struct_t *geogtran, int direction);
/* a into longitudes and latitudes in b: inverse projection, transformation, antimeridian
 * unwrapping; for a projected target on a fine intermediate grid carrying the target's system.
 * TQ_PROJECT_WHOLE_WORLD when a geographic area covers the whole world. */
STGEOM_EXPORT int S_ShapeProjectToGCS(TqShape *a, const TqCoordRef *target,
                                      const qo_struct_t *geogtran, int direction, TqShape *b);
/* s forward-projected into out's projected system (out already carries target); with inverse,
 * s is first inverse-projected from its own projected system. */
STGEOM_EXPORT int S_ShapeProjectToPCS(TqShape *s, const TqCoordRef *target, int inverse,
                                      TqShape *out);
/* count coordinate pairs from the coordinate engine's layout to the shape engine's. */
STGEOM_EXPORT void S_GeogQoToVx(int32_t count, const double (*from)[2], TqSimplePoint *to);

STGEOM_EXTERN_C_END

#endif
