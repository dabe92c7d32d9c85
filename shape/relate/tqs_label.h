/* Label points of shapes, exact equality of two shapes, and the minimum distance between two
 * shapes in coordinate units or in a named linear unit (along the spheroid for geographic
 * coordinate systems). */
#ifndef STGEOM_TQS_LABEL_H
#define STGEOM_TQS_LABEL_H

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqShapeGenerateLabelPoint(TqShape *shape, TqSimplePoint *point);
STGEOM_EXPORT int TqShapeIsEqual(TqShape *a, TqShape *b);
STGEOM_EXPORT int TqShapeCalculateDistance(TqShape *a, TqShape *b, double *distance, int inside);
STGEOM_EXPORT int TqShapeCalculateDistanceLU(TqShape *a, TqShape *b, const char *unit,
                                             double *distance, int inside);
/* TqShapeCalculateDistance of a planar line (n grid points with separators between its parts,
 * entity of the line or simple-line kind) and one plain point on the coordinate reference ref,
 * given as arrays rather than shapes: the same distance and status. */
STGEOM_EXPORT int TqShapeLinePointDistance(const TqSimpleIntPoint *line, int32_t n, int entity,
                                           const TqSimpleIntPoint *point, const TqCoordRef *ref,
                                           double *distance);

STGEOM_EXTERN_C_END

#endif
