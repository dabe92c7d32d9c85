/* Record of precomputed constants that projections, transformation methods and geodesic builders
 * fill and that coordinate systems and transformations keep. Which index holds what is the
 * filler's business, not this record's. */
#ifndef STGEOM_QO_CONSTANTS_H
#define STGEOM_QO_CONSTANTS_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"

STGEOM_EXTERN_C_BEGIN

typedef struct qo_constants {
  int32_t *ivals; /* owned, allocated with qo_allocate_rtn */
  float *fvals;   /* owned */
  double *dvals;  /* owned */
  void *data;     /* one word of the owner's choosing (a transformation's opened grid); not owned */
} qo_constants;

STGEOM_EXPORT qo_constants *qo_constants_new(void);
STGEOM_EXPORT int qo_constants_p(const qo_constants *c);
STGEOM_EXPORT int32_t *qo_constants_ivals(const qo_constants *c);
STGEOM_EXPORT float *qo_constants_fvals(const qo_constants *c);
STGEOM_EXPORT double *qo_constants_dvals(const qo_constants *c);
STGEOM_EXPORT void *qo_constants_data(const qo_constants *c);
/* Free the array held and take ownership of the new one (which may be null). */
STGEOM_EXPORT void qo_constants_ivals_set(qo_constants *c, int32_t *array);
STGEOM_EXPORT void qo_constants_fvals_set(qo_constants *c, float *array);
STGEOM_EXPORT void qo_constants_dvals_set(qo_constants *c, double *array);
/* 1, or 0 for a null record. */
STGEOM_EXPORT int qo_constants_data_set(qo_constants *c, void *data);
/* Frees the three arrays and the record; the data word is left to its owner. */
STGEOM_EXPORT void qo_constants_del(qo_constants *c);

STGEOM_EXTERN_C_END

#endif
