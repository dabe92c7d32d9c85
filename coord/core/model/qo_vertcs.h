/* Vertical datums (a name and an anchor text), the datum dispatch over horizontal and vertical
 * datums, and vertical coordinate systems: one height axis on a datum of either kind with a
 * vertical shift, a direction, a linear unit, a geoid model name and a dynamic frame. */
#ifndef STGEOM_QO_VERTCS_H
#define STGEOM_QO_VERTCS_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* The anchor field of a vertical datum and the buffer of qo_vdatum_anchor (at most 255
 * characters). */
#define QO_VDATUM_ANCHOR_SIZE 256

/* The dynamic-frame and geoid-model fields of a vertical system, and the buffers of
 * qo_vertcs_get_dynamic and qo_vertcs_get_geoid_model (at most 79 characters). */
#define QO_VERTCS_TEXT_SIZE 80

/* The vertical parameters: their codes in the parameter list and their slots. */
#define QO_VERTCS_SHIFT_CODE 100006
#define QO_VERTCS_DIRECTION_CODE 100007
#define QO_VERTCS_SHIFT_SLOT 0
#define QO_VERTCS_DIRECTION_SLOT 1

/* Kinds of datum a vertical system stands on (qo_vertcs_model). */
#define QO_VERTCS_MODEL_VDATUM 1
#define QO_VERTCS_MODEL_DATUM 2

/* Message codes of the constructors. */
#define QO_ERR_VDATUM_NAME 321
#define QO_ERR_HVDATUM_OBJECT 337

STGEOM_EXTERN_C_BEGIN

/* ---- Vertical datum ---- */
STGEOM_EXPORT int32_t qo_vdatum_p(const qo_struct_t *vd);
/* buffer holds QO_VDATUM_ANCHOR_SIZE bytes; it is emptied, then filled for a vertical datum. */
STGEOM_EXPORT char *qo_vdatum_anchor(const qo_struct_t *vd, char *buffer);
/* A null or empty name reports error 321 but the vertical datum is still made (named ""). */
STGEOM_EXPORT qo_struct_t *qo_vdatum_ext_new_errext(const char *name, const char *anchor,
                                                    qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_vdatum_ext_new(const char *name, const char *anchor);
STGEOM_EXPORT qo_struct_t *qo_vdatum_new_errext(const char *name, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_vdatum_new(const char *name);
STGEOM_EXPORT qo_struct_t *qo_vdatum_clone(const qo_struct_t *vd);
STGEOM_EXPORT void qo_vdatum_del(qo_struct_t *vd);
/* Equal names; the anchor does not count. */
STGEOM_EXPORT int32_t qo_vdatum_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(vdatum)

/* ---- Datum of either kind (horizontal or vertical) ---- */
STGEOM_EXPORT int32_t qo_hvdatum_p(const qo_struct_t *obj);
STGEOM_EXPORT qo_struct_t *qo_hvdatum_clone(const qo_struct_t *d);
STGEOM_EXPORT void qo_hvdatum_del(qo_struct_t *d);
/* Two equal datums or two equal vertical datums; 0 for one of each kind. */
STGEOM_EXPORT int32_t qo_hvdatum_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(hvdatum)

/* ---- Vertical coordinate system ---- */
STGEOM_EXPORT int32_t qo_vertcs_p(const qo_struct_t *obj);
/* The parts are adopted on success and stay the caller's on failure. parameters is an array of
 * QO_PARM_ARRAY_SIZE (24) slots or null; axis, unit, metadata, remark and err may be null. */
STGEOM_EXPORT qo_struct_t *qo_vertcs_ext_new_errext(const char *name, qo_struct_t *datum,
                                                    qo_struct_t **parameters, qo_struct_t *axis,
                                                    qo_struct_t *linunit, qo_struct_t *metadata,
                                                    qo_struct_t *remark, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_vertcs_ext_new(const char *name, qo_struct_t *datum,
                                             qo_struct_t **parameters, qo_struct_t *axis,
                                             qo_struct_t *linunit, qo_struct_t *metadata,
                                             qo_struct_t *remark);
STGEOM_EXPORT qo_struct_t *qo_vertcs_new_errext(const char *name, qo_struct_t *datum,
                                                qo_struct_t **parameters, qo_struct_t *linunit,
                                                qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_vertcs_new(const char *name, qo_struct_t *datum,
                                         qo_struct_t **parameters, qo_struct_t *linunit);
STGEOM_EXPORT qo_struct_t *qo_vertcs_clone(const qo_struct_t *vcs);
/* A copy in another linear unit, without axis, metadata, remark, geoid model, dynamic frame or
 * codes; a full copy when the unit is not linear or has the same factor. */
STGEOM_EXPORT qo_struct_t *qo_vertcs_clone_alterunits(const qo_struct_t *vcs,
                                                      const qo_struct_t *linunit);
STGEOM_EXPORT void qo_vertcs_del(qo_struct_t *vcs);
/* Direction, shift in metres, name, datum and effective unit. */
STGEOM_EXPORT int32_t qo_vertcs_eq(const qo_struct_t *a, const qo_struct_t *b);

/* Owned parts, lent. qo_vertcs_unit is the stored linear unit, else the axis's unit. */
STGEOM_EXPORT qo_struct_t *qo_vertcs_hvdatum(const qo_struct_t *vcs);
STGEOM_EXPORT qo_struct_t *qo_vertcs_axis(const qo_struct_t *vcs);
STGEOM_EXPORT qo_struct_t *qo_vertcs_metadata(const qo_struct_t *vcs);
STGEOM_EXPORT qo_struct_t *qo_vertcs_remark(const qo_struct_t *vcs);
STGEOM_EXPORT qo_struct_t *qo_vertcs_unit(const qo_struct_t *vcs);
/* The system's own 24 parameter slots. */
STGEOM_EXPORT qo_struct_t **qo_vertcs_parameters_ptr(const qo_struct_t *vcs);
/* Copies the 24 slot pointers (lent) into dst; 24 nulls for anything but a vertical system. */
STGEOM_EXPORT void qo_vertcs_parameters(const qo_struct_t *vcs, qo_struct_t **dst);
/* The vertical shift in metres (0 without one). */
STGEOM_EXPORT double qo_vertcs_shift(const qo_struct_t *vcs);
/* -1 for heights measured downwards, else +1. */
STGEOM_EXPORT double qo_vertcs_direction(const qo_struct_t *vcs);
/* QO_VERTCS_MODEL_DATUM or QO_VERTCS_MODEL_VDATUM, -1 for anything else. */
STGEOM_EXPORT int32_t qo_vertcs_model(const qo_struct_t *vcs);
STGEOM_EXPORT int32_t qo_vertcs_axis_code(const qo_struct_t *vcs);

/* Dynamic frame: a non-zero epoch makes the system dynamic. buffers hold QO_VERTCS_TEXT_SIZE
 * bytes; a null frame or model name counts as "". */
STGEOM_EXPORT int32_t qo_vertcs_is_dynamic(const qo_struct_t *vcs);
STGEOM_EXPORT double qo_vertcs_get_dynamic(const qo_struct_t *vcs, char *buffer);
STGEOM_EXPORT void qo_vertcs_set_dynamic(qo_struct_t *vcs, const char *frame, double epoch);
STGEOM_EXPORT char *qo_vertcs_get_geoid_model(const qo_struct_t *vcs, char *buffer);
STGEOM_EXPORT void qo_vertcs_set_geoid_model(qo_struct_t *vcs, const char *name);

STGEOM_EXPORT void qo_vertcs_metadata_set(qo_struct_t *vcs, qo_struct_t *metadata);
/* 0, or -1 for NaN, infinity or anything but a vertical system; a code the parameter list does
 * not know changes nothing. A change clears the system's codes and authority. */
STGEOM_EXPORT int32_t qo_vertcs_parameter_value_set(qo_struct_t *vcs, int32_t code, double value);
STGEOM_EXPORT int32_t qo_vertcs_parameter_value_set_si(qo_struct_t *vcs, int32_t code,
                                                       double value);
/* Gives the linear parameters the system's unit when they have none and removes the unit of the
 * unitless ones; sets their default factors. */
STGEOM_EXPORT void qo_vertcs_parameters_fix(qo_struct_t *vcs);
/* Gives a system without axis the default axis of the code (0: up), carrying the system's unit. */
STGEOM_EXPORT void qo_vertcs_check_axes(qo_struct_t *vcs, int32_t axis_code);

QO_FAMILY_DECLARE_STANDARD(vertcs)
QO_FAMILY_DECLARE_CANON(vertcs)

STGEOM_EXTERN_C_END

#endif
