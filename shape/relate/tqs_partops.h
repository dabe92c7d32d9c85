/* Operations on the parts of a shape: copy one part into a new shape, delete, replace or insert
 * a part, append a shape as a new part. Each edits a private copy and writes it back only when
 * it verifies, so a failed edit leaves the target as it was. Parts are numbered from 1. */
#ifndef STGEOM_TQS_PARTOPS_H
#define STGEOM_TQS_PARTOPS_H

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqShapeGenerateFromPart(TqShape *shape, int part, TqShape *result);
STGEOM_EXPORT int TqShapeDeletePart(TqShape *shape, int part);
STGEOM_EXPORT int TqShapeReplacePart(TqShape *part_shape, int part, TqShape *shape);
STGEOM_EXPORT int TqShapeInsertPart(TqShape *part_shape, int position, TqShape *shape);
STGEOM_EXPORT int TqShapeAddPart(TqShape *part_shape, TqShape *shape, int verify);

STGEOM_EXTERN_C_END

#endif
