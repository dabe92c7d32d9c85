/* Read-only accessors of a shape: envelope, z and m ranges in coordinates, the points copied out
 * as coordinates with the indexes where parts and rings begin, and the counts of points, parts
 * and rings. Nothing here changes a shape's geometry; only its cached envelope may be refreshed. */
#ifndef STGEOM_TQS_ACCESS_H
#define STGEOM_TQS_ACCESS_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Parts longer than this many points get a sorted copy for the ring search. */
#define TQS_SORTED_RING_SEARCH_LIMIT 1000

/* Copy mode that reverses every ring of an area. */
#define TQS_POINTS_REVERSED 2

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqShapeGetExtent(TqShape *shape, int part, TqEnvelope *envelope);
STGEOM_EXPORT int TqShapeGetZRange(TqShape *shape, int part, double *min, double *max);
STGEOM_EXPORT int TqShapeGetMRange(TqShape *shape, int part, double *min, double *max);

STGEOM_EXPORT int TqShapeGetAllPoints(TqShape *shape, int mode, int32_t *part_starts,
                                      int32_t *ring_starts, TqSimplePoint *points, double *z,
                                      double *m);
STGEOM_EXPORT int TqsShapeGetAllPoints(TqShape *shape, int mode, int truncate, int32_t *part_starts,
                                       int32_t *ring_starts, TqSimplePoint *points, double *z,
                                       double *m);
STGEOM_EXPORT int TqShapeGetPoints(TqShape *shape, int part, int mode, int32_t *ring_starts,
                                   TqSimplePoint *points, double *z, double *m);

STGEOM_EXPORT int TqShapeGetNumPoints(const TqShape *shape, int part, int ring, int32_t *count);
STGEOM_EXPORT int TqShapeGetNumSubParts(const TqShape *shape, int part, int32_t *count);
STGEOM_EXPORT int TqShapeGetNumParts(const TqShape *shape, int32_t *parts, int32_t *rings);

STGEOM_EXTERN_C_END

/* ---- Internal part and ring walking shared by the accessors, measures and builders ----
 * Short names for the shape model's part routines (shape/model/tq_parts.h). Parts are numbered
 * from 1; offsets index the point array. A ring of an area part runs from its first point to the
 * last later occurrence of that point in the part (to the first one when the shape's inclusions
 * are rings). */

/* 0 for nil, the point count for point kinds, else separators + 1. */
int TqsAccPartCount(const TqShape *shape);
/* First index of a part, -1 when there is none. */
int TqsAccPartOffset(const TqShape *shape, int part);
/* Points from offset to the next separator or the end; 1 for point kinds, 0 for nil. */
int TqsAccPartSize(const TqShape *shape, int offset);
/* Size of the ring starting at start within a part ending at end; -2008 when it never closes. */
int TqsAccRingSize(const TqShape *shape, int start, int end);
/* Number of rings of the part start..end; -2008 when a ring does not close. */
int TqsAccRingCount(const TqShape *shape, int start, int end);
/* First index of ring n (from 1) of the part start..end; -1 when there is no such ring. */
int TqsAccRingOffset(const TqShape *shape, int start, int end, int n);
/* Numbers of parts and (for areas) rings of the whole shape; -2008 for a broken area part. */
/* Refreshes the envelope and ranges when they are stale; -2000 becomes -2008. */
int TqsAccRefreshExtent(TqShape *shape);

/* True for the area kinds 8 and 264. */
inline bool TqsAccIsArea(const TqShape *shape) {
  return (shape->entity & 0xff) == TQ_ENTITY_AREA;
}
/* True for the point kinds 1 and 257. */
inline bool TqsAccIsPointKind(const TqShape *shape) {
  return (shape->entity & TQ_ENTITY_POINT) != 0;
}
inline bool TqsAccIsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

#endif
