/* Objects that put others together: the combined system (a horizontal and a vertical system,
 * either may be absent), the adjusted system (a horizontal system followed by a planar method
 * with its coefficients and a unit), and the array object (a named list of 1 to 16 numbers). */
#ifndef STGEOM_QO_HVCOORDSYS_H
#define STGEOM_QO_HVCOORDSYS_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* Most values an array holds. */
#define QO_ARRAY_MAX_VALUES 16

/* Message codes of the constructors. */
#define QO_ERR_ARRAY_NUM_VALUES 310
#define QO_ERR_UNIT_OBJECT 324
#define QO_ERR_ARRAY_OBJECT 325
#define QO_ERR_ARRAY_VALUES 326
#define QO_ERR_HTMETHOD_OBJECT 336
#define QO_ERR_COORDSYS_OBJECT 338
#define QO_ERR_COORDSYS_VERTCS_OBJECTS 339

STGEOM_EXTERN_C_BEGIN

/* ---- Combined horizontal and vertical system ---- */
STGEOM_EXPORT int32_t qo_hvcoordsys_p(const qo_struct_t *obj);
/* The parts are adopted on success and stay the caller's on failure; at least one of the
 * horizontal (geographic or projected) and the vertical system is needed. */
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_ext_new_errext(const char *name, qo_struct_t *coordsys,
                                                        qo_struct_t *vertcs, qo_struct_t *metadata,
                                                        qo_struct_t *remark, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_ext_new(const char *name, qo_struct_t *coordsys,
                                                 qo_struct_t *vertcs, qo_struct_t *metadata,
                                                 qo_struct_t *remark);
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_new_extended_errext(const char *name,
                                                             qo_struct_t *coordsys,
                                                             qo_struct_t *vertcs, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_new_extended(const char *name, qo_struct_t *coordsys,
                                                      qo_struct_t *vertcs);
/* Named "". */
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_new_errext(qo_struct_t *coordsys, qo_struct_t *vertcs,
                                                    qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_new(qo_struct_t *coordsys, qo_struct_t *vertcs);
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_clone(const qo_struct_t *hv);
STGEOM_EXPORT void qo_hvcoordsys_del(qo_struct_t *hv);
/* Equal parts; the names do not count. */
STGEOM_EXPORT int32_t qo_hvcoordsys_eq(const qo_struct_t *a, const qo_struct_t *b);
/* Owned parts, lent. */
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_coordsys(const qo_struct_t *hv);
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_vertcs(const qo_struct_t *hv);
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_metadata(const qo_struct_t *hv);
STGEOM_EXPORT qo_struct_t *qo_hvcoordsys_remark(const qo_struct_t *hv);
STGEOM_EXPORT void qo_hvcoordsys_metadata_set(qo_struct_t *hv, qo_struct_t *metadata);
QO_FAMILY_DECLARE_STANDARD(hvcoordsys)

/* ---- Adjusted horizontal system ---- */
STGEOM_EXPORT int32_t qo_adjhcs_p(const qo_struct_t *obj);
/* The parts are adopted on success and stay the caller's on failure; the unit may be linear,
 * angular or scale. */
STGEOM_EXPORT qo_struct_t *qo_adjhcs_new_errext(const char *name, qo_struct_t *coordsys,
                                                qo_struct_t *htmethod, qo_struct_t *array,
                                                qo_struct_t *unit, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_adjhcs_new(const char *name, qo_struct_t *coordsys,
                                         qo_struct_t *htmethod, qo_struct_t *array,
                                         qo_struct_t *unit);
STGEOM_EXPORT qo_struct_t *qo_adjhcs_clone(const qo_struct_t *adj);
STGEOM_EXPORT void qo_adjhcs_del(qo_struct_t *adj);
STGEOM_EXPORT int32_t qo_adjhcs_eq(const qo_struct_t *a, const qo_struct_t *b);
/* Owned parts, lent. */
STGEOM_EXPORT qo_struct_t *qo_adjhcs_coordsys(const qo_struct_t *adj);
STGEOM_EXPORT qo_struct_t *qo_adjhcs_htmethod(const qo_struct_t *adj);
STGEOM_EXPORT qo_struct_t *qo_adjhcs_array(const qo_struct_t *adj);
STGEOM_EXPORT qo_struct_t *qo_adjhcs_unit(const qo_struct_t *adj);
QO_FAMILY_DECLARE_TEXT(adjhcs)
QO_FAMILY_DECLARE_IDENTITY(adjhcs)
QO_FAMILY_DECLARE_NAME(adjhcs)
QO_FAMILY_DECLARE_UNAME(adjhcs)

/* ---- Array of numbers ---- */
STGEOM_EXPORT int32_t qo_array_p(const qo_struct_t *obj);
/* count is 1 to QO_ARRAY_MAX_VALUES; the values are copied. */
STGEOM_EXPORT qo_struct_t *qo_array_new_errext(const char *name, int32_t count,
                                               const double *values, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_array_new(const char *name, int32_t count, const double *values);
STGEOM_EXPORT qo_struct_t *qo_array_clone(const qo_struct_t *arr);
STGEOM_EXPORT void qo_array_del(qo_struct_t *arr);
/* Equal names, counts and values (within the engine tolerance). */
STGEOM_EXPORT int32_t qo_array_eq(const qo_struct_t *a, const qo_struct_t *b);
STGEOM_EXPORT int32_t qo_array_num_values(const qo_struct_t *arr);
/* The array's own QO_ARRAY_MAX_VALUES values, lent. */
STGEOM_EXPORT double *qo_array_values_pointer(const qo_struct_t *arr);
/* Copies the values into dst (QO_ARRAY_MAX_VALUES doubles), the entries past the count set to 0. */
STGEOM_EXPORT void qo_array_values_copy(const qo_struct_t *arr, double *dst);
/* 1 after copying count values from src when count is the array's count, else 0. */
STGEOM_EXPORT int32_t qo_array_values_set(qo_struct_t *arr, int32_t count, const double *src);
/* 1 after renaming, 0 for anything but an array. */
STGEOM_EXPORT int32_t qo_array_name_set(qo_struct_t *arr, const char *name);
/* A new array of the planar method's default coefficients, or null. */
STGEOM_EXPORT qo_struct_t *qo_array_htmethod_default(const qo_struct_t *htmethod);
QO_FAMILY_DECLARE_STANDARD(array)

STGEOM_EXTERN_C_END

#endif
