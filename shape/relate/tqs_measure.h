/* Measures of a shape: length, 3D length and area in the units of its coordinate reference, and
 * length and area in a named linear unit, on the spheroid for geographic systems and in the
 * plane for projected ones. Distances between shapes are measured elsewhere. */
#ifndef STGEOM_TQS_MEASURE_H
#define STGEOM_TQS_MEASURE_H

#include "coord/core/base/qo_export.h"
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

#ifdef __cplusplus
/* The coordinate system of a shape as the linear-unit measures use it: projected with its unit's
 * factor, or geographic with its angular factor and spheroid. Internal to the shape engine. */
struct S_System {
  bool projected = false, geographic = false;
  double linear_factor = 0.0, angular_factor = 0.0, axis = 0.0, e2 = 0.0, flattening = 0.0;
};
/* -2023 when the shape's reference has no projected or geographic system. */
int S_GetSystem(const TqShape *shape, S_System *s);
/* Metres per unit of a named linear unit, 1 without a name; -2053 when the name gives none. */
int S_UnitFactor(const char *unit, double *factor);
#endif

#endif
