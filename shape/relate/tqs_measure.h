/* Measures of a shape: length, 3D length and area in the units of its coordinate reference, and
 * length and area in a named linear unit, on the spheroid for geographic systems and in the
 * plane for projected ones. Distances between shapes are measured elsewhere. */
#ifndef STGEOM_TQS_MEASURE_H
#define STGEOM_TQS_MEASURE_H

#include "coord/core/qo_export.h"
#include "shape/model/tq_shape.h"

/* Status of a unit name that does not name a linear unit. */
#define TQS_ERR_NOT_LINEAR_UNIT (-2053)

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqShapeGetLength(TqShape *shape, int part, double *length);
STGEOM_EXPORT int TqShapeGet3DLength(TqShape *shape, int part, double *length);
STGEOM_EXPORT int TqShapeGetArea(TqShape *shape, int part, double *area);
STGEOM_EXPORT int TqShapeGetLengthLU(TqShape *shape, const char *unit, double *length);
STGEOM_EXPORT int TqShapeGetAreaLU(TqShape *shape, const char *unit, double *area);

STGEOM_EXTERN_C_END

#endif
