/* Builders of areas from coordinates given as part offsets and point arrays, and conversions of
 * a shape into another kind: an area's rings as line parts, a line as an area. Every result is
 * verified; repairing builders clean instead of refusing. */
#ifndef STGEOM_TQS_GENERATE_H
#define STGEOM_TQS_GENERATE_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqShapeGeneratePolygon(int32_t point_count, int32_t part_count,
                                         const int32_t *part_offsets, const TqSimplePoint *points,
                                         const double *z, const double *m, TqShape *shape);
STGEOM_EXPORT int TqSubShapeGeneratePolygon(int32_t point_count, int32_t part_count,
                                            const int32_t *part_offsets,
                                            const TqSimplePoint *points, const double *z,
                                            const double *m, TqShape *shape);
STGEOM_EXPORT int TqShapeGenerateCleanPolygon(int32_t point_count, int32_t part_count,
                                              const int32_t *part_offsets,
                                              const TqSimplePoint *points, const double *z,
                                              const double *m, TqShape *shape);
STGEOM_EXPORT int TqShapeGenerateCleanSimpleLine(int32_t point_count, int32_t part_count,
                                                 const int32_t *part_offsets,
                                                 const TqSimplePoint *points, const double *z,
                                                 const double *m, TqShape *shape);

STGEOM_EXPORT int TqShapeAsLine(const TqShape *in, TqShape *out);
STGEOM_EXPORT int TqShapeAsSimpleLine(const TqShape *in, TqShape *out);
STGEOM_EXPORT int TqShapeAsPolygon(const TqShape *in, TqShape *out);

STGEOM_EXTERN_C_END

#endif
