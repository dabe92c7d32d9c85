/* Planar buffer of a shape in its own grid: the area within a distance of it or, for an area
 * and a negative distance, what remains when its boundary moves inward. Works on system-unit
 * integers; pieces are outlined by the corridor routine and united by the exact area union. */
#ifndef STGEOM_TQ_BUFFER_H
#define STGEOM_TQ_BUFFER_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "geometry/tq_corridor.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* Buffers in into out (arrays of at least cap points) with a circle template of n points at a
 * signed distance in system units; 0 or a shape error code (out then holds nothing meaningful). */
STGEOM_EXPORT int TqsShapeBuffer(TqShape *in, TqShape *out, int n, int32_t cap, double distance);
/* Corridor of one piece into out, verified, at growing distances when verification fails. */
STGEOM_EXPORT int buf_genbuffer(const TqShape *piece, TqShape *out, int32_t cap,
                                const TqsCircleTemplate *circle_template, double distance);
STGEOM_EXPORT void buf_make_nullfeature(TqShape *shape);
STGEOM_EXPORT void buf_flush_out_feature(TqShape *shape);
STGEOM_EXPORT int buf_arabscomp(const void *a, const void *b);

STGEOM_EXTERN_C_END

#endif
