/* Geographic coordinate system objects: a datum with its spheroid, a prime meridian, an angular
 * unit, up to three axes, optional metadata, remark and dynamic frame, and the geodesic series
 * constants they load on request. Projected and other systems live in their own files. */
#ifndef STGEOM_QO_GEOGCS_H
#define STGEOM_QO_GEOGCS_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* The dynamic frame name, terminator included (at most 79 characters). */
#define QO_GEOGCS_FRAME_SIZE 80
/* A geographic system has at most three axes. */
#define QO_GEOGCS_MAX_AXES 3

/* Constants states. */
#define QO_GEOGCS_CONSTANTS_NOT_LOADED 0
#define QO_GEOGCS_CONSTANTS_LOADED 1
#define QO_GEOGCS_CONSTANTS_NOT_NEEDED 2
#define QO_GEOGCS_CONSTANTS_FAILED (-1)

/* Message codes of the constructor (the axis codes are in qo_axis.h). */
#define QO_ERR_GEOGCS_DATUM 334

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int32_t qo_geogcs_p(const qo_struct_t *obj);

/* The full constructor: axes is an array of `dimension` axes or null (it may be reordered by the
 * axis order); prime meridian, unit, metadata and remark may be null. The parts are adopted on
 * success and stay the caller's on failure. */
STGEOM_EXPORT qo_struct_t *qo_geogcs_ext_new_errext(const char *name, qo_struct_t *datum,
                                                    qo_struct_t *primem, int32_t dimension,
                                                    qo_struct_t **axes, qo_struct_t *angunit,
                                                    qo_struct_t *metadata, qo_struct_t *remark,
                                                    qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_geogcs_ext_new(const char *name, qo_struct_t *datum,
                                             qo_struct_t *primem, int32_t dimension,
                                             qo_struct_t **axes, qo_struct_t *angunit,
                                             qo_struct_t *metadata, qo_struct_t *remark);
/* A two-dimensional system without axes, metadata or remark; a prime meridian without unit is
 * given "Degree". */
STGEOM_EXPORT qo_struct_t *qo_geogcs_new_errext(const char *name, qo_struct_t *datum,
                                                qo_struct_t *primem, qo_struct_t *angunit,
                                                qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_geogcs_new(const char *name, qo_struct_t *datum, qo_struct_t *primem,
                                         qo_struct_t *angunit);

/* Owned parts, lent. qo_geogcs_angunit is the stored unit; qo_geogcs_unit the effective one (the
 * first axis's unit when it has one). */
STGEOM_EXPORT qo_struct_t *qo_geogcs_datum(const qo_struct_t *gcs);
STGEOM_EXPORT qo_struct_t *qo_geogcs_primem(const qo_struct_t *gcs);
STGEOM_EXPORT qo_struct_t *qo_geogcs_angunit(const qo_struct_t *gcs);
STGEOM_EXPORT qo_struct_t *qo_geogcs_metadata(const qo_struct_t *gcs);
STGEOM_EXPORT qo_struct_t *qo_geogcs_remark(const qo_struct_t *gcs);
STGEOM_EXPORT qo_struct_t *qo_geogcs_unit(const qo_struct_t *gcs);
STGEOM_EXPORT qo_struct_t *qo_geogcs_vert_unit(const qo_struct_t *gcs);
STGEOM_EXPORT qo_constants *qo_geogcs_constants(const qo_struct_t *gcs);
STGEOM_EXPORT int32_t qo_geogcs_constants_status(const qo_struct_t *gcs);
STGEOM_EXPORT int32_t qo_geogcs_dimension(const qo_struct_t *gcs);

/* Axis n (1 to the dimension), the first axis of a coordinate type (QO_AXIS_COORD_*), and the
 * axis code of the axes. */
STGEOM_EXPORT qo_struct_t *qo_geogcs_axis_by_order(const qo_struct_t *gcs, int32_t n);
STGEOM_EXPORT qo_struct_t *qo_geogcs_axis_by_type(const qo_struct_t *gcs, int32_t coord_type);
STGEOM_EXPORT int32_t qo_geogcs_axis_code(const qo_struct_t *gcs);
/* Gives default axes for the code (0: the default order) to a system without axes; they take
 * over the system's unit. */
STGEOM_EXPORT void qo_geogcs_check_axes(qo_struct_t *gcs, int32_t axis_code);

/* Dynamic frame: 1 when the epoch is not 0. buf holds QO_GEOGCS_FRAME_SIZE characters and may be
 * null; the result is the epoch. */
STGEOM_EXPORT int32_t qo_geogcs_is_dynamic(const qo_struct_t *gcs);
STGEOM_EXPORT double qo_geogcs_get_dynamic(const qo_struct_t *gcs, char *buf);
STGEOM_EXPORT void qo_geogcs_set_dynamic(qo_struct_t *gcs, const char *frame, double epoch);

/* Deletes the stored metadata and adopts the new one (may be null). */
STGEOM_EXPORT void qo_geogcs_metadata_set(qo_struct_t *gcs, qo_struct_t *metadata);

/* Geodesic series constants: 1 when present or not needed (a sphere), 0 otherwise; a failed load
 * is not tried again until the constants are unloaded. */
STGEOM_EXPORT int32_t qo_geogcs_load_constants(qo_struct_t *gcs);
STGEOM_EXPORT void qo_geogcs_unload_constants(qo_struct_t *gcs);

/* A copy that starts without constants; and a two-dimensional copy in another angular unit,
 * without axes, metadata, remark or codes (a plain copy when the unit is not angular). */
STGEOM_EXPORT qo_struct_t *qo_geogcs_clone(const qo_struct_t *gcs);
STGEOM_EXPORT qo_struct_t *qo_geogcs_clone_alterunits(const qo_struct_t *gcs,
                                                      const qo_struct_t *angunit);
STGEOM_EXPORT void qo_geogcs_del(qo_struct_t *gcs);
/* Names (without "GCS_"), datums, prime meridians, effective units, dimensions and vertical
 * units; axes, metadata, remark, dynamic frame, codes and constants do not count. */
STGEOM_EXPORT int32_t qo_geogcs_eq(const qo_struct_t *a, const qo_struct_t *b);
/* 1 when two geographic systems lie on one datum whatever their names: equal datums, prime
 * meridians and angular units, so that coordinates of one are coordinates of the other. */
STGEOM_EXPORT int32_t qo_geogcs_eq_datum(const qo_struct_t *a, const qo_struct_t *b);

QO_FAMILY_DECLARE_STANDARD(geogcs)
QO_FAMILY_DECLARE_CANON(geogcs)

STGEOM_EXTERN_C_END

#endif
