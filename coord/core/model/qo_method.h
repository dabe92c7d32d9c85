/* Transformation method objects: the geographic method (owned by a geographic transformation),
 * the vertical method (owned by a vertical transformation) and the planar method (owned by an
 * adjusted system). Each is a named handle on one row of its method list; it carries no
 * parameters and no mathematics of its own. */
#ifndef STGEOM_QO_METHOD_H
#define STGEOM_QO_METHOD_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_object.h"

/* Message codes of the method objects. */
#define QO_ERR_METHOD_NAME 305
#define QO_ERR_HTMETHOD_NAME 306
#define QO_ERR_VTMETHOD_NAME 307
#define QO_ERR_NULL_PARAMETERS 330
#define QO_ERR_METHOD_CODE 350
#define QO_ERR_VTMETHOD_CODE 351

STGEOM_EXTERN_C_BEGIN

/* ---- Geographic method (type 0x1000) ---- */
STGEOM_EXPORT int32_t qo_method_p(const qo_struct_t *m);
/* The row of the name (through the method synonyms); warning 305 and null when none. */
STGEOM_EXPORT qo_struct_t *qo_method_new_errext(const char *name, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_method_new(const char *name);
/* Named by the row's canonical name, both codes the row's code, status 1. */
STGEOM_EXPORT qo_struct_t *qo_method_new_methlist(const qo_method_vector *row, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_method_clone(const qo_struct_t *m);
STGEOM_EXPORT void qo_method_del(qo_struct_t *m);
/* Equal internal codes; Bursa_Wolf equals Coordinate_Frame and HARN equals NADCON. */
STGEOM_EXPORT int32_t qo_method_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(method)

/* The row's members; null for anything but a method with a row. */
STGEOM_EXPORT QO_MTH_FUNC qo_method_forward(const qo_struct_t *m);
STGEOM_EXPORT QO_MTH_FUNC qo_method_inverse(const qo_struct_t *m);
STGEOM_EXPORT QO_MTH_LOADFUNC qo_method_constfunc(const qo_struct_t *m);
STGEOM_EXPORT QO_MTH_UNLOADFUNC qo_method_unloadfunc(const qo_struct_t *m);
/* The row's flags; 0 for anything but a method with a row. */
STGEOM_EXPORT int32_t qo_method_rtn_type(const qo_struct_t *m);
STGEOM_EXPORT int32_t qo_method_needs_file(const qo_struct_t *m);
STGEOM_EXPORT int32_t qo_method_height_aware(const qo_struct_t *m);

/* Checks a transformation's 24 parameter slots against the method of code: 1 valid, else 0
 * (330 for null slots, 350 for a code without row, or what the method reports). A code below 1
 * is valid without a look at the slots. */
STGEOM_EXPORT int32_t qo_method_valid(qo_struct_t **parms, const char *name, int32_t code,
                                      qo_errext *err);
/* Empties the 24 slots, then fills them with the method's default parameters (owned by the
 * caller); answers how many. */
STGEOM_EXPORT int32_t qo_method_defaults(const qo_struct_t *m, qo_struct_t **parms);
/* Empties both buffers (those not null), then writes the names of the method's grid files. */
STGEOM_EXPORT int32_t qo_method_filenames(const qo_struct_t *m, qo_struct_t **parms, char *buf1,
                                          char *buf2);

/* ---- Vertical method (type 0x100000) ---- */
STGEOM_EXPORT int32_t qo_vtmethod_p(const qo_struct_t *m);
STGEOM_EXPORT qo_struct_t *qo_vtmethod_new_errext(const char *name, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_vtmethod_new(const char *name);
STGEOM_EXPORT qo_struct_t *qo_vtmethod_new_vtmethlist(const qo_method_vector *row, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_vtmethod_clone(const qo_struct_t *m);
STGEOM_EXPORT void qo_vtmethod_del(qo_struct_t *m);
STGEOM_EXPORT int32_t qo_vtmethod_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(vtmethod)

STGEOM_EXPORT QO_MTH_FUNC qo_vtmethod_forward(const qo_struct_t *m);
STGEOM_EXPORT QO_MTH_FUNC qo_vtmethod_inverse(const qo_struct_t *m);
STGEOM_EXPORT QO_MTH_LOADFUNC qo_vtmethod_constfunc(const qo_struct_t *m);
STGEOM_EXPORT QO_MTH_UNLOADFUNC qo_vtmethod_unloadfunc(const qo_struct_t *m);
STGEOM_EXPORT int32_t qo_vtmethod_rtn_type(const qo_struct_t *m);
STGEOM_EXPORT int32_t qo_vtmethod_needs_file(const qo_struct_t *m);
STGEOM_EXPORT int32_t qo_vtmethod_needs_coords(const qo_struct_t *m);
/* 1 when the method needs horizontal coordinates, else 0. */
STGEOM_EXPORT int32_t qo_vtmethod_coordsys_type(const qo_struct_t *m);
STGEOM_EXPORT int32_t qo_vtmethod_valid(qo_struct_t **parms, const char *name, int32_t code,
                                        qo_errext *err);
STGEOM_EXPORT int32_t qo_vtmethod_defaults(const qo_struct_t *m, qo_struct_t **parms);
STGEOM_EXPORT int32_t qo_vtmethod_filenames(const qo_struct_t *m, qo_struct_t **parms, char *buf1,
                                            char *buf2);

/* ---- Planar method (type 0x2000) ---- */
STGEOM_EXPORT int32_t qo_htmethod_p(const qo_struct_t *m);
/* The row of the name as given (no synonyms); warning 306 and null when none. */
STGEOM_EXPORT qo_struct_t *qo_htmethod_new_errext(const char *name, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_htmethod_new(const char *name);
STGEOM_EXPORT qo_struct_t *qo_htmethod_new_htmethlist(const qo_htmethod_vector *row,
                                                      qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_htmethod_clone(const qo_struct_t *m);
STGEOM_EXPORT void qo_htmethod_del(qo_struct_t *m);
STGEOM_EXPORT int32_t qo_htmethod_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(htmethod)
/* The functions copied from the row when the object was made. */
STGEOM_EXPORT QO_HTM_FUNC qo_htmethod_forward(const qo_struct_t *m);
STGEOM_EXPORT QO_HTM_FUNC qo_htmethod_inverse(const qo_struct_t *m);

STGEOM_EXTERN_C_END

#endif
