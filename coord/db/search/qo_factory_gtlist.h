/* The ranked list of geographic transformations between two geographic systems (or projected
 * systems, which stand for theirs), directly or through one intermediate system, scored against
 * an optional area of interest; its rows, their copies and their application to points. */
#ifndef STGEOM_QO_FACTORY_GTLIST_H
#define STGEOM_QO_FACTORY_GTLIST_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_object.h"

/* Flags of qo_factory_gtlist_extended. */
#define QO_GTLIST_USABLE 0x1          /* usable transformations only */
#define QO_GTLIST_PARTIAL 0x2         /* keep partial matches (classes 2 and 3) */
#define QO_GTLIST_NO_PARTIAL_GRID 0x4 /* drop partial matches of grid-based transformations */
#define QO_GTLIST_NO_AREA 0x8         /* no area of interest (set by the call itself) */
#define QO_GTLIST_NO_EXCEPTION 0x20   /* do not look up an exception record */
#define QO_GTLIST_NO_GRID 0x40        /* no grid-based transformations */
#define QO_GTLIST_ONE_ROW 0x80        /* at most one row */
#define QO_GTLIST_TIME_INTER 0x100    /* only time-based ("time-inter") transformations */
#define QO_GTLIST_TIME_INTRA 0x200    /* only "time-intra" ones; the systems may be the same */
#define QO_GTLIST_NO_METADATA 0x400   /* do not attach metadata objects to the steps */
#define QO_GTLIST_BY_ENSEMBLE 0x800   /* an end also matches a side by its ensemble datum */

/* Extent-match classes of a row. */
#define QO_GTLIST_CLASS_UNKNOWN 1 /* no known area of use */
#define QO_GTLIST_CLASS_PARTIAL2 2
#define QO_GTLIST_CLASS_PARTIAL 3
#define QO_GTLIST_CLASS_WITHIN 4 /* every piece of the area lies inside the area of use */

STGEOM_EXTERN_C_BEGIN

/* One step: a geographic transformation (owned by the row) and its direction: 0 from its first
 * system to its second, 1 back. */
typedef struct qo_factory_gtlist_step {
  qo_struct_t *transformation;
  int32_t inverse;
} qo_factory_gtlist_step;

/* One row; a list is an array of rows ended by a row of zeros. */
typedef struct qo_factory_gtlist_ext {
  int32_t nsteps;       /* 1 or 2; 0 in the end row */
  int32_t extent_match; /* 1 to 4 */
  double percent;       /* percent of the area of interest covered by the steps' areas of use */
  double accuracy;      /* sum of the steps' accuracies (999 for an unknown one) */
  qo_factory_gtlist_step *steps; /* nsteps entries, owned */
} qo_factory_gtlist_ext;

/* A new ranked list, or null when there is no transformation. steps: at most 1 or 2 (clamped);
 * directory: the custom directory of the transformation cache (may be null); area: the area of
 * interest (may be null); count (may be null): on entry the number of rows wanted (0 or less:
 * all), on return the number of rows. */
STGEOM_EXPORT qo_factory_gtlist_ext *qo_factory_gtlist_extended(
    const qo_struct_t *from, const qo_struct_t *to, int32_t steps, int32_t flags,
    const char *directory, const qo_gcs_extent *area, int32_t *count);
/* Frees a list with its rows' steps; null is ignored. */
STGEOM_EXPORT void qo_factory_gtlist_ext_del(qo_factory_gtlist_ext *list);
/* Frees one row made by qo_factory_gtlist_ext_clone. */
STGEOM_EXPORT void qo_factory_gtlist_ext_entry_del(qo_factory_gtlist_ext *row);
/* A separately allocated deep copy of one row; null when memory runs out. */
STGEOM_EXPORT qo_factory_gtlist_ext *qo_factory_gtlist_ext_clone(const qo_factory_gtlist_ext *row);
/* Applies a row to n (longitude, latitude) pairs in place (heights may be null): direction 0 runs
 * the steps in order, 1 backwards and each the other way. -1 for bad arguments, 0 for n = 0,
 * else the last step's result. */
STGEOM_EXPORT int32_t qo_factory_gtlist_geog_to_geog(const qo_factory_gtlist_ext *row, int32_t n,
                                                     double *points, double *heights,
                                                     int32_t direction);

/* The two orderings (qsort comparators): with an area of interest, and without one. */
STGEOM_EXPORT int qo_factory_gtlist_comp_reg(const void *a, const void *b);
STGEOM_EXPORT int qo_factory_gtlist_comp_unk(const void *a, const void *b);

STGEOM_EXTERN_C_END

#endif
