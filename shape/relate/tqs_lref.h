/* Linear referencing on shapes that carry measures: the places where a line reaches one measure,
 * the stretches between two measures, and the densification of a shape at every multiple of a
 * measure interval. Results are verified shapes on the input's coordinate reference. */
#ifndef STGEOM_TQS_LREF_H
#define STGEOM_TQS_LREF_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* *shapes receives up to two new shapes (points first, lines last) and *count their number; the
 * caller releases them with TqShapeFreeArray. Nothing found gives 0 with a count of 0. */
STGEOM_EXPORT int TqShapeFindAlong(TqShape *shape, int32_t *count, TqShape ***shapes,
                                   double measure);
STGEOM_EXPORT int TqShapeFindBetween(TqShape *shape, int32_t *count, TqShape ***shapes,
                                     double from_measure, double to_measure);
/* result becomes shape with a vertex wherever a multiple of |interval| falls between two measured
 * vertices. */
STGEOM_EXPORT int TqShapeInterpolateByMeasures(TqShape *shape, TqShape *result, double interval);

STGEOM_EXTERN_C_END

#endif
