/* Rings of areas: ordering a plain ring list into parts of outer rings and holes, splitting rings
 * that touch themselves at a vertex, orienting outer rings counter-clockwise and holes
 * clockwise, and the joined-ring and boundary entries. Verification itself is elsewhere. */
#ifndef STGEOM_TQS_RINGS_H
#define STGEOM_TQS_RINGS_H

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* Rings of one plain list found by closure, nested into outer rings and holes, written as parts
 * in order of decreasing area; orientation is left alone. */
STGEOM_EXPORT int TqsOrderShells(TqShape *shape);
/* Rings that touch themselves at a repeated vertex split into separate rings; orientation kept,
 * cached area 0. */
STGEOM_EXPORT int TqsParsePolys(TqShape *shape);
/* The same splitting, then every ring oriented; loops enclosing area of their own become
 * parts. The cached area becomes the sum of the signed ring areas. */
STGEOM_EXPORT int TqsVerrot(TqShape *shape);

/* Joined rings: holes stored as part of their shell through a shared vertex. */
STGEOM_EXPORT int TqShapeHasJoinedRings(TqShape *shape);
STGEOM_EXPORT void TqsShapeSetJoinedRingFlags(TqShape *shape, int tested, int joined);
STGEOM_EXPORT int TqShapeSetInclusionsAreRings(TqShape *shape, int on);
STGEOM_EXPORT int TqShapeInclusionsAreRings(const TqShape *shape);
STGEOM_EXPORT int TqShapeInclusionsToRings(TqShape *shape);
/* The boundary of a shape: the odd ends of lines, the rings of areas as lines, nil otherwise. */
STGEOM_EXPORT int TqShapeGenerateBoundary(const TqShape *shape, TqShape *boundary);

STGEOM_EXTERN_C_END

#endif
