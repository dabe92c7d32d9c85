/* Projection and parameter objects: a projection names one row of the projection list and lends
 * its point functions; a parameter is one named number with an optional unit, kept in 24-slot
 * arrays by conversions, transformations and vertical systems. The point mathematics lives in the
 * projection records, not here. */
#ifndef STGEOM_QO_PROJECTION_H
#define STGEOM_QO_PROJECTION_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"

/* Message codes of the projection and parameter objects and of their list makers; the method
 * checks use those of the method objects (qo_method.h). */
#define QO_ERR_PROJECTION_FACTORY_CODE 217
#define QO_ERR_PARAMETER_FACTORY_CODE 218
#define QO_ERR_PROJECTION_NAME 309
#define QO_ERR_PROJECTION_OBJECT 328
#define QO_ERR_PROJECTION_CODE 349

STGEOM_EXTERN_C_BEGIN

/* ---- Projection ---- */
STGEOM_EXPORT int32_t qo_projection_p(const qo_struct_t *p);
/* A warning 309 and null for a name that is neither a projection name nor a synonym of one. */
STGEOM_EXPORT qo_struct_t *qo_projection_new_errext(const char *name, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_projection_new(const char *name);
STGEOM_EXPORT qo_struct_t *qo_projection_new_projlist(const QO_PRJ_VECTOR *row, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_projection_clone(const qo_struct_t *p);
STGEOM_EXPORT void qo_projection_del(qo_struct_t *p);
/* Equal codes, or Gauss_Kruger against Transverse_Mercator. */
STGEOM_EXPORT int32_t qo_projection_eq(const qo_struct_t *a, const qo_struct_t *b);

STGEOM_EXPORT QO_PRJ_FUNC qo_projection_forward(const qo_struct_t *p);
STGEOM_EXPORT QO_PRJ_FUNC qo_projection_inverse(const qo_struct_t *p);
STGEOM_EXPORT QO_PRJ_CONSTFUNC qo_projection_constfunc(const qo_struct_t *p);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_projection_horizon_gcs(const qo_struct_t *p);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_projection_horizon_pcs(const qo_struct_t *p);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_projection_horizon_gcs_raster(const qo_struct_t *p);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_projection_horizon_pcs_raster(const qo_struct_t *p);

/* The projection's check of a 24-slot parameter array (it may reorder the conics' standard
 * parallels); a code below 1 passes unchecked. */
STGEOM_EXPORT int32_t qo_projection_valid(qo_struct_t **slots, const char *name, int32_t code,
                                          qo_errext *err);
/* Empties the 24 slots and fills them with new default parameters owned by the caller; returns
 * how many were stored. */
STGEOM_EXPORT int32_t qo_projection_defaults(const qo_struct_t *projection, qo_struct_t **slots);

QO_FAMILY_DECLARE_STANDARD(projection)

/* ---- Parameter ---- */
STGEOM_EXPORT int32_t qo_parameter_p(const qo_struct_t *p);
/* The unit is adopted on success and stays the caller's on failure. */
STGEOM_EXPORT qo_struct_t *qo_parameter_ext_new_errext(const char *name, qo_struct_t *unit,
                                                       double value, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_parameter_ext_new(const char *name, qo_struct_t *unit, double value);
STGEOM_EXPORT qo_struct_t *qo_parameter_new_errext(const char *name, double value, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_parameter_new(const char *name, double value);
STGEOM_EXPORT qo_struct_t *qo_parameter_new_parmlist(const qo_parmlist_entry *row, const char *name,
                                                     qo_struct_t *unit, double value,
                                                     qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_parameter_clone(const qo_struct_t *p);
STGEOM_EXPORT void qo_parameter_del(qo_struct_t *p);
STGEOM_EXPORT int32_t qo_parameter_eq(const qo_struct_t *a, const qo_struct_t *b);

/* Values: actual (own unit), SI, and in the default unit (the default factor's). */
STGEOM_EXPORT double qo_parameter_value_actual(const qo_struct_t *p);
STGEOM_EXPORT double qo_parameter_value_si(const qo_struct_t *p);
STGEOM_EXPORT double qo_parameter_value(const qo_struct_t *p);
/* 1, or 0 for NaN, infinity or a non-parameter (the old value stays). */
STGEOM_EXPORT int32_t qo_parameter_value_set(qo_struct_t *p, double value);
STGEOM_EXPORT int32_t qo_parameter_value_set_si(qo_struct_t *p, double si);
STGEOM_EXPORT qo_struct_t *qo_parameter_unit(const qo_struct_t *p);
STGEOM_EXPORT void qo_parameter_unit_set(qo_struct_t *p, qo_struct_t *unit);
STGEOM_EXPORT int32_t qo_parameter_unit_type(const qo_struct_t *p);
STGEOM_EXPORT double qo_parameter_dflt_factor(const qo_struct_t *p);
STGEOM_EXPORT void qo_parameter_dflt_factor_set(qo_struct_t *p, double factor);
STGEOM_EXPORT int32_t qo_parameter_name_set(qo_struct_t *p, const char *name);
/* Slot of the parameter: -2 for a non-parameter, -1 when the list has neither code nor name. */
STGEOM_EXPORT int32_t qo_parameter_index(const qo_struct_t *p);
STGEOM_EXPORT int32_t qo_parameter_index_from_code(int32_t code);

/* Twins of the projection's check and defaults, and the same for the transformation methods. */
STGEOM_EXPORT int32_t qo_parameter_projection_valid(qo_struct_t **slots, const char *name,
                                                    int32_t code, qo_errext *err);
STGEOM_EXPORT int32_t qo_parameter_projection_defaults(const qo_struct_t *projection,
                                                       qo_struct_t **slots);
STGEOM_EXPORT int32_t qo_parameter_method_valid(qo_struct_t **slots, const char *name, int32_t code,
                                                qo_errext *err);
STGEOM_EXPORT int32_t qo_parameter_vtmethod_valid(qo_struct_t **slots, const char *name,
                                                  int32_t code, qo_errext *err);
STGEOM_EXPORT int32_t qo_parameter_method_defaults(const qo_struct_t *method, qo_struct_t **slots);
STGEOM_EXPORT int32_t qo_parameter_vtmethod_defaults(const qo_struct_t *vtmethod,
                                                     qo_struct_t **slots);
/* Gives every parameter without unit the unit of its list unit type (clones of the two units
 * given, or "Unity"), and sets the default factors. */
STGEOM_EXPORT void qo_parameter_defaults_update(qo_struct_t **slots, const qo_struct_t *angunit,
                                                const qo_struct_t *linunit);

QO_FAMILY_DECLARE_STANDARD(parameter)

/* ---- Objects made from the lists ---- */
STGEOM_EXPORT qo_struct_t *qo_projlist_projection_from_code(int32_t code, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_projlist_projection_from_name(const char *name, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_parmlist_parameter_from_code(int32_t code, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_parmlist_parameter_from_code_value(int32_t code, double value,
                                                                 qo_errext *err);

/* 1 when u is the standard unit of the kind (0x200 "Degree", 0x100 "Meter", 0x400000 "Unity");
 * kind 0 takes the kind from the parameter's list unit type. */
STGEOM_EXPORT int32_t qo_unit_is_standard(const qo_struct_t *u, int32_t kind,
                                          const qo_struct_t *parameter);

STGEOM_EXTERN_C_END

#endif
