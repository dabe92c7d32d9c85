/* Vertical transformation objects: heights from one vertical reference to another (a vertical
 * system or a three-dimensional geographic system), with the vertical method, its parameters, an
 * optional horizontal system in which a grid method reads the positions, and the method's lazily
 * loaded constants. Applying a transformation to heights is in qo_transform.h. */
#ifndef STGEOM_QO_VERTTRAN_H
#define STGEOM_QO_VERTTRAN_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"

/* The operation version, terminator included (at most 79 characters). */
#define QO_VERTTRAN_OPVERSION_SIZE 80

/* Message codes of the constructor. */
#define QO_ERR_VERTTRAN_COORDSYS_TYPE 312
#define QO_ERR_VERTCS1_OBJECT 341
#define QO_ERR_VERTCS2_OBJECT 342
#define QO_ERR_VTMETHOD_OBJECT 343

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int32_t qo_verttran_p(const qo_struct_t *vt);

/* The base constructor. coordsys (may be null) is the horizontal system of the positions; vertcs1
 * and vertcs2 are vertical systems or three-dimensional geographic systems, at least one of them
 * vertical. Every part is adopted on success and stays the caller's on failure. Reports carry the
 * transformation's name in the routine field. */
STGEOM_EXPORT qo_struct_t *qo_verttran_ext_new_errext(const char *name, qo_struct_t *coordsys,
                                                      qo_struct_t *vertcs1, qo_struct_t *vertcs2,
                                                      qo_struct_t *vtmethod, qo_struct_t **parms,
                                                      qo_struct_t *metadata, qo_struct_t *remark,
                                                      qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_verttran_ext_new(const char *name, qo_struct_t *coordsys,
                                               qo_struct_t *vertcs1, qo_struct_t *vertcs2,
                                               qo_struct_t *vtmethod, qo_struct_t **parms,
                                               qo_struct_t *metadata, qo_struct_t *remark);
STGEOM_EXPORT qo_struct_t *qo_verttran_new_errext(const char *name, qo_struct_t *coordsys,
                                                  qo_struct_t *vertcs1, qo_struct_t *vertcs2,
                                                  qo_struct_t *vtmethod, qo_struct_t **parms,
                                                  qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_verttran_new(const char *name, qo_struct_t *coordsys,
                                           qo_struct_t *vertcs1, qo_struct_t *vertcs2,
                                           qo_struct_t *vtmethod, qo_struct_t **parms);

/* A copy holds no constants. */
STGEOM_EXPORT qo_struct_t *qo_verttran_clone(const qo_struct_t *vt);
STGEOM_EXPORT void qo_verttran_del(qo_struct_t *vt);
STGEOM_EXPORT int32_t qo_verttran_eq(const qo_struct_t *a, const qo_struct_t *b);

/* Owned parts, lent. qo_verttran_vertcs2 answers vertcs1 when no target is stored. */
STGEOM_EXPORT qo_struct_t *qo_verttran_coordsys(const qo_struct_t *vt);
STGEOM_EXPORT qo_struct_t *qo_verttran_vertcs1(const qo_struct_t *vt);
STGEOM_EXPORT qo_struct_t *qo_verttran_vertcs2(const qo_struct_t *vt);
STGEOM_EXPORT qo_struct_t *qo_verttran_vtmethod(const qo_struct_t *vt);
STGEOM_EXPORT qo_struct_t *qo_verttran_metadata(const qo_struct_t *vt);
STGEOM_EXPORT qo_struct_t *qo_verttran_remark(const qo_struct_t *vt);
STGEOM_EXPORT qo_struct_t **qo_verttran_parameters_ptr(const qo_struct_t *vt);
STGEOM_EXPORT void qo_verttran_parameters(const qo_struct_t *vt, qo_struct_t **slots);
/* The SI values of the transformation's 24 slots (0 for an empty slot, all 0 for anything but a
 * vertical transformation). */
STGEOM_EXPORT void qo_verttran_parm_array(const qo_struct_t *vt, double *values);
STGEOM_EXPORT void qo_verttran_metadata_set(qo_struct_t *vt, qo_struct_t *metadata);

/* buf holds QO_VERTTRAN_OPVERSION_SIZE characters. */
STGEOM_EXPORT char *qo_verttran_get_opversion(const qo_struct_t *vt, char *buf);
STGEOM_EXPORT void qo_verttran_set_opversion(qo_struct_t *vt, const char *text);

STGEOM_EXPORT qo_constants *qo_verttran_constants(const qo_struct_t *vt);
STGEOM_EXPORT int32_t qo_verttran_constants_status(const qo_struct_t *vt);
STGEOM_EXPORT int32_t qo_verttran_isconstloaded(const qo_struct_t *vt);

STGEOM_EXPORT int32_t qo_verttran_needs_file(const qo_struct_t *vt);
/* 1 when the method reads horizontal positions with the heights. */
STGEOM_EXPORT int32_t qo_verttran_needs_coords(const qo_struct_t *vt);
STGEOM_EXPORT int32_t qo_verttran_filenames(const qo_struct_t *vt, char *buf1, char *buf2);
STGEOM_EXPORT int32_t qo_verttran_usable(const qo_struct_t *vt);

/* As the geographic forms; here the caller chooses read_all. */
STGEOM_EXPORT int32_t qo_verttran_load_constants_with_extent(qo_struct_t *vt, int32_t read_all,
                                                             const qo_gcs_extent *extent);
STGEOM_EXPORT int32_t qo_verttran_load_constants(qo_struct_t *vt, int32_t read_all);
STGEOM_EXPORT void qo_verttran_unload_constants(qo_struct_t *vt);

/* -1 only for a NaN or infinite value or a non-vertical transformation; a code that names no
 * vertical-transformation parameter changes nothing and answers 0. */
STGEOM_EXPORT int32_t qo_verttran_parameter_value_set(qo_struct_t *vt, int32_t code, double value);
STGEOM_EXPORT int32_t qo_verttran_parameter_value_set_si(qo_struct_t *vt, int32_t code,
                                                         double value);
/* Gives bare parameters their default units by slot. */
STGEOM_EXPORT void qo_verttran_parameters_fix(qo_struct_t *vt);

QO_FAMILY_DECLARE_STANDARD(verttran)

STGEOM_EXTERN_C_END

#ifdef __cplusplus
namespace qo_tran_impl {

// The height unit of a vertical reference: the vertical system's unit, or the vertical unit of a
// three-dimensional geographic system; null when it has none.
qo_struct_t *vertical_unit(const qo_struct_t *reference);
// The vertical shift of a vertical system in its own unit (0 for anything else).
double vertical_shift(const qo_struct_t *reference);

}  // namespace qo_tran_impl
#endif

#endif
