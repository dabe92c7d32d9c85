/* Convex hull of all points of a shape, exact on system-unit integers, as one counter-clockwise
 * ring: the points on the envelope's edges seed the ring and the four corner regions between
 * them are wrapped one by one. */
#ifndef STGEOM_TQ_HULL_H
#define STGEOM_TQ_HULL_H

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* Writes the hull of input (current envelope, at least three points) into output, whose arrays
 * hold at least the input's point count plus one; 0, -2000 (too few points or seeds) or -2018. */
STGEOM_EXPORT int TqsCvexHull(const TqShape *input, TqShape *output);

/* The four edge orders, in the order of the table the corner wrap chooses from. */
STGEOM_EXPORT int S_leftcomp(const void *a, const void *b);
STGEOM_EXPORT int S_bottomcomp(const void *a, const void *b);
STGEOM_EXPORT int S_rightcomp(const void *a, const void *b);
STGEOM_EXPORT int S_topcomp(const void *a, const void *b);

STGEOM_EXTERN_C_END

#endif
