/* Corridor of one simple piece in system units: a circle around a point, a band with round caps
 * around a line, or the outward offset of a ring, written as one closed ring of points. */
#ifndef STGEOM_TQ_CORRIDOR_H
#define STGEOM_TQ_CORRIDOR_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_geom.h"

/* Status of a distance below one unit. A piece too near the grid's edge for the distance gives
 * TQ_ERR_OUT_OF_GRID. */
#define TQS_ERR_BAD_DISTANCE (-2015)

STGEOM_EXTERN_C_BEGIN

/* Writes the outline of piece (entity 1, 4 or 8, current envelope) at distance into out (room for
 * cap points); returns the point count or a negative shape error code. fast lets the walk bridge
 * small gaps at corners. 0 points: no outline, also for a line of several segments that the walk
 * cannot outline surely (one turning straight back at the distance's scale, or whose outline
 * would not start on its edge); the caller outlines its segments one by one. */
STGEOM_EXPORT int TqsCorBuf(const TqShape *piece, TqSimpleIntPoint *out, int32_t cap,
                            const TqsCircleTemplate *circle_template, int fast, double distance);

/* The envelope of count points, part separators left out. */
void S_PointsEnvelope(const TqSimpleIntPoint *points, int32_t count, TqIntEnvelope *envelope);

STGEOM_EXTERN_C_END

#endif
