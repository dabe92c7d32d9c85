/* The horizontal and vertical transformation list: ranked paths of geographic and vertical
 * transformations between two (coordinate system, vertical system) pairs, searched on one
 * process-wide graph that is built from the transformation cache on first use and rebuilt after
 * invalidation. */
#ifndef STGEOM_QO_FACTORY_HVTLIST_H
#define STGEOM_QO_FACTORY_HVTLIST_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_object.h"

STGEOM_EXTERN_C_BEGIN

/* One step: a geographic or vertical transformation (owned by its row), applied from its first
 * system to its second (inverse 0) or back (inverse 1). */
typedef struct qo_factory_hvtlist_step {
  qo_struct_t *transformation;
  int32_t inverse;
} qo_factory_hvtlist_step;

/* One row of the list; the list ends with a row whose fields are all zero. */
typedef struct qo_factory_hvtlist_ext {
  int32_t steps_count;
  double coverage; /* the path's measure over the area of interest's; 1 when both are 0 */
  double accuracy; /* the sum of the steps' accuracies */
  qo_factory_hvtlist_step *steps;
} qo_factory_hvtlist_ext;

/* The paths from (coordsys1, vertcs1) to (coordsys2, vertcs2), best first; projected systems
 * stand for their geographic systems. max_steps at least 1; max_geogtran_steps and
 * max_verttran_steps negative for no limit, 0 for none. count, when given, holds the rows wanted
 * (0 or less: all) and gets the rows returned. Null when a system is missing (the cache is
 * loaded anyway), when both pairs are equal, or when nothing is found. */
STGEOM_EXPORT qo_factory_hvtlist_ext *qo_factory_hvtlist_extended(
    const qo_struct_t *coordsys1, const qo_struct_t *vertcs1, const qo_struct_t *coordsys2,
    const qo_struct_t *vertcs2, int32_t max_steps, int32_t max_geogtran_steps,
    int32_t max_verttran_steps, int32_t flags, const char *directory, const qo_gcs_extent *area,
    int32_t *count);
STGEOM_EXPORT void qo_factory_hvtlist_ext_del(qo_factory_hvtlist_ext *list);
STGEOM_EXPORT void qo_factory_hvtlist_ext_entry_del(qo_factory_hvtlist_ext *row);

/* Marks the process-wide graph for rebuilding at the next list; the first form takes the graph
 * lock, the second expects the caller to hold it. */
STGEOM_EXPORT int qo_factory_uninit_hvtlist_caches(void);
STGEOM_EXPORT void uninit_hvtlist_caches(void);

STGEOM_EXTERN_C_END

#endif
