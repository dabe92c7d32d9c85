/* Conversions and projected coordinate systems: a projection with its 24 parameter slots, and a
 * geographic system plus a conversion, axes, a linear unit, metadata, a remark and the
 * projection's precomputed constants. Points are converted in qo_pointconv.h, not here. */
#ifndef STGEOM_QO_PROJCS_H
#define STGEOM_QO_PROJCS_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"

/* A projected system has at most three axes. */
#define QO_PROJCS_MAX_AXES 3

/* Constants states. */
#define QO_PROJCS_CONSTANTS_NOT_LOADED 0
#define QO_PROJCS_CONSTANTS_LOADED 1
#define QO_PROJCS_CONSTANTS_NOT_NEEDED 2
#define QO_PROJCS_CONSTANTS_FAILED (-1)

/* Message codes of the constructors. */
#define QO_ERR_GEOGCS_OBJECT 331

STGEOM_EXTERN_C_BEGIN

/* ---- Conversion ---- */
STGEOM_EXPORT int32_t qo_conversion_p(const qo_struct_t *c);
/* The projection and the 24 parameters in slots are adopted on success. */
STGEOM_EXPORT qo_struct_t *qo_conversion_ext_new_errext(const char *name, qo_struct_t *projection,
                                                        qo_struct_t **slots, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_conversion_ext_new(const char *name, qo_struct_t *projection,
                                                 qo_struct_t **slots);
STGEOM_EXPORT qo_struct_t *qo_conversion_clone(const qo_struct_t *c);
STGEOM_EXPORT void qo_conversion_del(qo_struct_t *c);
/* Frees the record only: projection and parameters are left to the caller. */
STGEOM_EXPORT void qo_conversion_del_internal(qo_struct_t *c);
STGEOM_EXPORT int32_t qo_conversion_eq(const qo_struct_t *a, const qo_struct_t *b);
STGEOM_EXPORT qo_struct_t *qo_conversion_method(const qo_struct_t *c);
STGEOM_EXPORT qo_struct_t **qo_conversion_parameters_ptr(const qo_struct_t *c);
/* The SI values by slot, with the projection's and the generic slot defaults. */
STGEOM_EXPORT void qo_conversion_parm_array(const qo_struct_t *c, double *parm);

QO_FAMILY_DECLARE_STANDARD(conversion)

/* ---- Projected coordinate system ---- */
STGEOM_EXPORT int32_t qo_projcs_p(const qo_struct_t *p);
/* The parts are adopted on success and stay the caller's on failure. */
STGEOM_EXPORT qo_struct_t *qo_projcs_ext_new_errext(const char *name, qo_struct_t *geogcs,
                                                    qo_struct_t *conversion, int32_t dimension,
                                                    qo_struct_t **axes, qo_struct_t *linunit,
                                                    qo_struct_t *metadata, qo_struct_t *remark,
                                                    qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_projcs_ext_new(const char *name, qo_struct_t *geogcs,
                                             qo_struct_t *conversion, int32_t dimension,
                                             qo_struct_t **axes, qo_struct_t *linunit,
                                             qo_struct_t *metadata, qo_struct_t *remark);
STGEOM_EXPORT qo_struct_t *qo_projcs_new_errext(const char *name, qo_struct_t *geogcs,
                                                qo_struct_t *projection, qo_struct_t **slots,
                                                qo_struct_t *linunit, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_projcs_new(const char *name, qo_struct_t *geogcs,
                                         qo_struct_t *projection, qo_struct_t **slots,
                                         qo_struct_t *linunit);
/* A copy starts without constants. */
STGEOM_EXPORT qo_struct_t *qo_projcs_clone(const qo_struct_t *p);
/* A two-dimensional copy in other units, without axes, metadata, remark or codes; a full copy
 * when neither unit changes. */
STGEOM_EXPORT qo_struct_t *qo_projcs_clone_alterunits(const qo_struct_t *p,
                                                      const qo_struct_t *linunit,
                                                      const qo_struct_t *angunit);
STGEOM_EXPORT void qo_projcs_del(qo_struct_t *p);
STGEOM_EXPORT int32_t qo_projcs_eq(const qo_struct_t *a, const qo_struct_t *b);
/* Equality without the names. */
STGEOM_EXPORT int32_t qo_projcs_eqnn(const qo_struct_t *a, const qo_struct_t *b);

/* Owned parts, lent. qo_projcs_unit is axis 1's unit, else the stored linear unit. */
STGEOM_EXPORT qo_struct_t *qo_projcs_geogcs(const qo_struct_t *p);
STGEOM_EXPORT qo_struct_t *qo_projcs_conversion(const qo_struct_t *p);
STGEOM_EXPORT qo_struct_t *qo_projcs_projection(const qo_struct_t *p);
STGEOM_EXPORT qo_struct_t *qo_projcs_linunit(const qo_struct_t *p);
STGEOM_EXPORT qo_struct_t *qo_projcs_unit(const qo_struct_t *p);
STGEOM_EXPORT qo_struct_t *qo_projcs_vert_unit(const qo_struct_t *p);
STGEOM_EXPORT qo_struct_t *qo_projcs_metadata(const qo_struct_t *p);
STGEOM_EXPORT qo_struct_t *qo_projcs_remark(const qo_struct_t *p);
STGEOM_EXPORT int32_t qo_projcs_dimension(const qo_struct_t *p);
STGEOM_EXPORT qo_constants *qo_projcs_constants(const qo_struct_t *p);
STGEOM_EXPORT int32_t qo_projcs_constants_status(const qo_struct_t *p);
STGEOM_EXPORT int32_t qo_projcs_isconstloaded(const qo_struct_t *p);
STGEOM_EXPORT qo_struct_t **qo_projcs_parameters_ptr(const qo_struct_t *p);
STGEOM_EXPORT qo_struct_t *qo_projcs_axis_by_order(const qo_struct_t *p, int32_t n);
STGEOM_EXPORT qo_struct_t *qo_projcs_axis_by_type(const qo_struct_t *p, int32_t coord_type);
STGEOM_EXPORT int32_t qo_projcs_axis_code(const qo_struct_t *p);
/* Copies the 24 slot pointers (lent) into dst. */
STGEOM_EXPORT void qo_projcs_parameters(const qo_struct_t *p, qo_struct_t **dst);
STGEOM_EXPORT void qo_projcs_parm_array(const qo_struct_t *p, double *parm);
STGEOM_EXPORT void qo_projcs_metadata_set(qo_struct_t *p, qo_struct_t *metadata);

/* 1 when the constants are in place or not needed, 0 when they cannot be made (not retried until
 * unloaded). */
STGEOM_EXPORT int32_t qo_projcs_load_constants(qo_struct_t *p);
STGEOM_EXPORT void qo_projcs_unload_constants(qo_struct_t *p);

/* 0, or -1 when the value, system or code is refused; unloads the constants and clears the
 * system's identity. */
STGEOM_EXPORT int32_t qo_projcs_parameter_value_set(qo_struct_t *p, int32_t code, double value);
STGEOM_EXPORT int32_t qo_projcs_parameter_value_set_si(qo_struct_t *p, int32_t code, double value);
STGEOM_EXPORT void qo_projcs_parameters_fix(qo_struct_t *p);
STGEOM_EXPORT void qo_projcs_check_axes(qo_struct_t *p, int32_t axis_code);

QO_FAMILY_DECLARE_STANDARD(projcs)
QO_FAMILY_DECLARE_CANON(projcs)

STGEOM_EXTERN_C_END

#ifdef __cplusplus
/* Shared by the conversion and the projected system. */
namespace qo_projcs_impl {

// Slot-by-slot match of two parameter arrays: both present must be equal parameters; one alone
// must be False_Easting, False_Northing or Scale_Factor at its list default, read by `value`.
bool slots_match(qo_struct_t *const *a, qo_struct_t *const *b,
                 double (*value)(const qo_struct_t *));

}  // namespace qo_projcs_impl
#endif

#endif
