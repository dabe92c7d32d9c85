/* The metadata object, which tells where and for what a coordinate system or transformation is
 * meant to be used (area name and extent, vertical and time extents, scope, area code, accuracy),
 * and the time and vertical extent values it holds. It owns no other object. */
#ifndef STGEOM_QO_METADATA_H
#define STGEOM_QO_METADATA_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_object.h"

/* The scope text, terminator included: at most 255 characters. */
#define QO_METADATA_SCOPE_SIZE 256

/* Message codes of the metadata constructor. */
#define QO_ERR_INVALID_ACCURACY 352

/* Results of the one-dimensional intersections. */
#define QO_EXTENT1D_DISJOINT 0
#define QO_EXTENT1D_NULL_OR_EMPTY 1
#define QO_EXTENT1D_OVERLAP 3
#define QO_EXTENT1D_WITHIN 4

STGEOM_EXTERN_C_BEGIN

/* A time span in decimal years, and a height range; empty when the first value is NaN. */
typedef struct qo_time_extent {
  double start;
  double end;
} qo_time_extent;

typedef struct qo_vcs_extent {
  double lower;
  double upper;
} qo_vcs_extent;

STGEOM_EXPORT int32_t qo_time_extent_is_empty(const qo_time_extent *ext);
STGEOM_EXPORT void qo_time_extent_clear(qo_time_extent *ext);
STGEOM_EXPORT int32_t qo_time_extent_inside(const qo_time_extent *ext, double value);
STGEOM_EXPORT int32_t qo_time_extent_eq(const qo_time_extent *a, const qo_time_extent *b);
/* 1 when a or b is empty (out untouched), 0 when apart, 4 when a lies within b, else 3; the
 * common span goes to out when it is not null. */
STGEOM_EXPORT int32_t qo_time_extent_intersect(const qo_time_extent *a, const qo_time_extent *b,
                                               qo_time_extent *out);

STGEOM_EXPORT int32_t qo_vcs_extent_is_empty(const qo_vcs_extent *ext);
STGEOM_EXPORT void qo_vcs_extent_clear(qo_vcs_extent *ext);
STGEOM_EXPORT int32_t qo_vcs_extent_inside(const qo_vcs_extent *ext, double value);
STGEOM_EXPORT int32_t qo_vcs_extent_eq(const qo_vcs_extent *a, const qo_vcs_extent *b);
STGEOM_EXPORT int32_t qo_vcs_extent_intersect(const qo_vcs_extent *a, const qo_vcs_extent *b,
                                              qo_vcs_extent *out);

/* ---- Metadata object ---- */
STGEOM_EXPORT int32_t qo_metadata_p(const qo_struct_t *obj);

/* The extents are copied (null or empty ones leave the field empty). A name over 79 characters
 * or a scope over 255 is refused. */
STGEOM_EXPORT qo_struct_t *qo_metadata_ext_new_errext(const char *name, const char *scope,
                                                      const qo_gcs_extent *gcs_extent,
                                                      const qo_vcs_extent *vcs_extent,
                                                      const qo_time_extent *time_extent,
                                                      int32_t area_code, double accuracy,
                                                      qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_metadata_ext_new(const char *name, const char *scope,
                                               const qo_gcs_extent *gcs_extent,
                                               const qo_vcs_extent *vcs_extent,
                                               const qo_time_extent *time_extent, int32_t area_code,
                                               double accuracy);
STGEOM_EXPORT qo_struct_t *qo_metadata_new_errext(const char *name, const qo_gcs_extent *gcs_extent,
                                                  int32_t area_code, double accuracy,
                                                  qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_metadata_new(const char *name, const qo_gcs_extent *gcs_extent,
                                           int32_t area_code, double accuracy);

/* Lent pointers to the extents inside the object; null for a non-metadata. */
STGEOM_EXPORT const qo_gcs_extent *qo_metadata_gcs_extent_ptr(const qo_struct_t *md);
STGEOM_EXPORT const qo_vcs_extent *qo_metadata_vcs_extent_ptr(const qo_struct_t *md);
STGEOM_EXPORT const qo_time_extent *qo_metadata_time_extent_ptr(const qo_struct_t *md);
/* Copies of the extents; out is emptied for a non-metadata and ignored when null. */
STGEOM_EXPORT void qo_metadata_gcs_extent(const qo_struct_t *md, qo_gcs_extent *out);
STGEOM_EXPORT void qo_metadata_vcs_extent(const qo_struct_t *md, qo_vcs_extent *out);
STGEOM_EXPORT void qo_metadata_time_extent(const qo_struct_t *md, qo_time_extent *out);

STGEOM_EXPORT double qo_metadata_accuracy(const qo_struct_t *md);
STGEOM_EXPORT void qo_metadata_accuracy_set(qo_struct_t *md, double accuracy);
STGEOM_EXPORT int32_t qo_metadata_areacode(const qo_struct_t *md);
STGEOM_EXPORT void qo_metadata_areacode_set(qo_struct_t *md, int32_t code);
/* buf holds QO_METADATA_SCOPE_SIZE characters; returns buf (null for a null buf). */
STGEOM_EXPORT char *qo_metadata_scope(const qo_struct_t *md, char *buf);
STGEOM_EXPORT void qo_metadata_scope_set(qo_struct_t *md, const char *scope);
STGEOM_EXPORT void qo_metadata_areaname_set(qo_struct_t *md, const char *name);

STGEOM_EXPORT qo_struct_t *qo_metadata_clone(const qo_struct_t *md);
STGEOM_EXPORT void qo_metadata_del(qo_struct_t *md);
/* Names, the three extents and the accuracy; scope and area code do not count. */
STGEOM_EXPORT int32_t qo_metadata_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(metadata)

STGEOM_EXTERN_C_END

#endif
