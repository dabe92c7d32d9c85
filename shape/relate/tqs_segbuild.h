/* Shapes built from the loose segments of a line: simple lines from the paths between nodes, or
 * areas from the closed chains sorted into shells and their holes. */
#ifndef STGEOM_TQS_SEGBUILD_H
#define STGEOM_TQS_SEGBUILD_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_measure.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* The rings the builder keeps while it sorts shells and holes. */
typedef struct TqsShellList {
  int32_t capacity;
  int32_t count;
  int32_t positive;
  TqsShellRecord *rings;
} TqsShellList;

/* mode 1 builds simple lines (paths between nodes), any other mode areas; index_option drops
 * segments given more than once; mask_3m says whether z (1) and m (2) take part in point
 * equality when the input has z or m. */
STGEOM_EXPORT int TqShapeBuild(const TqShape *input, int mode, int index_option, int mask_3m,
                               TqShape *output);
/* Ring callback of the area builder: data is a TqsShellList. */
STGEOM_EXPORT int S_SaveShell(void *data, const TqSimpleIntPoint *points, int32_t count,
                              double area);

STGEOM_EXTERN_C_END

#endif
