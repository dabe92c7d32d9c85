/* Growable array of fixed-size elements of the coordinate engine, copied in and out by value, with
 * sorted insertion and search. It has no lock of its own: a shared vector is guarded by its
 * owner's qo_mutex. */
#ifndef STGEOM_QO_VECTOR_H
#define STGEOM_QO_VECTOR_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_number.h"

STGEOM_EXTERN_C_BEGIN

typedef struct qo_vector {
  int32_t elemsize; /* bytes per element, never 0 */
  int32_t capacity; /* elements the storage can hold */
  int32_t growth;   /* > 0: elements added when full; < 0: minus a percentage; 0: never grows */
  int32_t length;   /* elements in use */
  void *storage;    /* capacity x elemsize bytes, owned; null when the capacity is 0 */
} qo_vector;

STGEOM_EXPORT qo_vector *qo_vector_create(int32_t elemsize, int32_t capacity, int32_t growth);
STGEOM_EXPORT qo_vector *qo_vector_create_pct(int32_t elemsize, int32_t capacity, int32_t percent);
/* Frees storage and record; always null. */
STGEOM_EXPORT qo_vector *qo_vector_destroy(qo_vector *v);
STGEOM_EXPORT void qo_vector_empty(qo_vector *v);

STGEOM_EXPORT int32_t qo_vector_length(const qo_vector *v);
STGEOM_EXPORT int32_t qo_vector_capacity(const qo_vector *v);
STGEOM_EXPORT int32_t qo_vector_elemsize(const qo_vector *v);
STGEOM_EXPORT void *qo_vector_array(const qo_vector *v);

STGEOM_EXPORT void *qo_vector_get_ptr(const qo_vector *v, int32_t index);
STGEOM_EXPORT void *qo_vector_get(const qo_vector *v, int32_t index, void *dst);
STGEOM_EXPORT int qo_vector_set(qo_vector *v, int32_t index, const void *src);
STGEOM_EXPORT int qo_vector_add(qo_vector *v, const void *src);
STGEOM_EXPORT int qo_vector_insert_at_index(qo_vector *v, int32_t index, const void *src);
/* Sorted insertion: an element comparing equal to key is overwritten. */
STGEOM_EXPORT int qo_vector_insert(qo_vector *v, const void *key, const void *src,
                                   qo_compare_fn compare);
STGEOM_EXPORT int qo_vector_del(qo_vector *v, int32_t index);
STGEOM_EXPORT int qo_vector_del_ptr(qo_vector *v, const void *p);

STGEOM_EXPORT void *qo_vector_find_ptr(const qo_vector *v, const void *key, int sorted,
                                       qo_compare_fn compare);
STGEOM_EXPORT void *qo_vector_find(const qo_vector *v, const void *key, void *dst, int sorted,
                                   qo_compare_fn compare);
STGEOM_EXPORT int qo_vector_find_del(qo_vector *v, const void *key, int sorted,
                                     qo_compare_fn compare);

STGEOM_EXPORT void qo_vector_sort(qo_vector *v, qo_compare_fn compare);
STGEOM_EXPORT void qo_vector_reverse(qo_vector *v);
STGEOM_EXPORT void qo_vector_subreverse(qo_vector *v, int32_t first, int32_t end);

STGEOM_EXTERN_C_END

#endif
