/* Geographic transformation objects: two geographic systems on different datums, the method that
 * converts between them, up to 24 parameters, metadata, a remark, the operation version and the
 * method's lazily loaded constants (for a grid method, the opened grid). Applying a transformation
 * to points is in qo_transform.h; the methods' mathematics lives with the methods. */
#ifndef STGEOM_QO_GEOGTRAN_H
#define STGEOM_QO_GEOGTRAN_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"

/* The operation version, terminator included (at most 79 characters). */
#define QO_GEOGTRAN_OPVERSION_SIZE 80

/* Constants states of a geographic or vertical transformation. */
#define QO_TRANSFORM_CONSTANTS_NOT_LOADED 0
#define QO_TRANSFORM_CONSTANTS_LOADED 1
#define QO_TRANSFORM_CONSTANTS_NOT_NEEDED 2
#define QO_TRANSFORM_CONSTANTS_FAILED (-1)
#define QO_TRANSFORM_CONSTANTS_OUTSIDE (-2) /* the area of interest misses the grid */

/* Message codes of the constructor. */
#define QO_ERR_GEOGCS1_OBJECT 332
#define QO_ERR_GEOGCS2_OBJECT 333
#define QO_ERR_METHOD_OBJECT 335

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int32_t qo_geogtran_p(const qo_struct_t *gt);

/* The base constructor. parms is an array of 24 parameter slots (each may be null). The systems,
 * the method, every parameter, the metadata and the remark are adopted on success and stay the
 * caller's on failure. */
STGEOM_EXPORT qo_struct_t *qo_geogtran_ext_new_errext(const char *name, qo_struct_t *geogcs1,
                                                      qo_struct_t *geogcs2, qo_struct_t *method,
                                                      qo_struct_t **parms, qo_struct_t *metadata,
                                                      qo_struct_t *remark, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_geogtran_ext_new(const char *name, qo_struct_t *geogcs1,
                                               qo_struct_t *geogcs2, qo_struct_t *method,
                                               qo_struct_t **parms, qo_struct_t *metadata,
                                               qo_struct_t *remark);
STGEOM_EXPORT qo_struct_t *qo_geogtran_new_errext(const char *name, qo_struct_t *geogcs1,
                                                  qo_struct_t *geogcs2, qo_struct_t *method,
                                                  qo_struct_t **parms, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_geogtran_new(const char *name, qo_struct_t *geogcs1,
                                           qo_struct_t *geogcs2, qo_struct_t *method,
                                           qo_struct_t **parms);

/* A copy holds no constants: it loads its own when first applied. */
STGEOM_EXPORT qo_struct_t *qo_geogtran_clone(const qo_struct_t *gt);
/* Releases the constants (closing a grid), then the object and all it owns. */
STGEOM_EXPORT void qo_geogtran_del(qo_struct_t *gt);
/* Parameters, names, both systems and methods; metadata, remark, version and constants do not
 * count. */
STGEOM_EXPORT int32_t qo_geogtran_eq(const qo_struct_t *a, const qo_struct_t *b);

/* Owned parts, lent. qo_geogtran_geogcs2 answers geogcs1 when no target is stored. */
STGEOM_EXPORT qo_struct_t *qo_geogtran_geogcs1(const qo_struct_t *gt);
STGEOM_EXPORT qo_struct_t *qo_geogtran_geogcs2(const qo_struct_t *gt);
STGEOM_EXPORT qo_struct_t *qo_geogtran_method(const qo_struct_t *gt);
STGEOM_EXPORT qo_struct_t *qo_geogtran_metadata(const qo_struct_t *gt);
STGEOM_EXPORT qo_struct_t *qo_geogtran_remark(const qo_struct_t *gt);
/* The 24 parameter slots themselves. */
STGEOM_EXPORT qo_struct_t **qo_geogtran_parameters_ptr(const qo_struct_t *gt);
/* Copies the 24 slot pointers (lent) into slots: nulls for anything but a geographic
 * transformation, nothing for a null slots. */
STGEOM_EXPORT void qo_geogtran_parameters(const qo_struct_t *gt, qo_struct_t **slots);
/* The SI values of a slot array (not of the object): 0 for an empty slot. */
STGEOM_EXPORT void qo_geogtran_parm_array(qo_struct_t *const *slots, double *values);
/* Deletes the stored metadata and adopts the new one (null removes it). */
STGEOM_EXPORT void qo_geogtran_metadata_set(qo_struct_t *gt, qo_struct_t *metadata);

/* buf holds QO_GEOGTRAN_OPVERSION_SIZE characters; null for a null buf. The text is cut to 79
 * characters; a null text counts as "". */
STGEOM_EXPORT char *qo_geogtran_get_opversion(const qo_struct_t *gt, char *buf);
STGEOM_EXPORT void qo_geogtran_set_opversion(qo_struct_t *gt, const char *text);

STGEOM_EXPORT qo_constants *qo_geogtran_constants(const qo_struct_t *gt);
STGEOM_EXPORT int32_t qo_geogtran_constants_status(const qo_struct_t *gt);
STGEOM_EXPORT int32_t qo_geogtran_isconstloaded(const qo_struct_t *gt);

/* The method's flags and file names. */
STGEOM_EXPORT int32_t qo_geogtran_method_rtn_type(const qo_struct_t *gt);
STGEOM_EXPORT int32_t qo_geogtran_needs_file(const qo_struct_t *gt);
STGEOM_EXPORT int32_t qo_geogtran_transforms_heights(const qo_struct_t *gt);
STGEOM_EXPORT int32_t qo_geogtran_filenames(const qo_struct_t *gt, char *buf1, char *buf2);
/* 1 when the method needs no grid or its grid is found under the data home, else 0. */
STGEOM_EXPORT int32_t qo_geogtran_usable(const qo_struct_t *gt);

/* 1 when the transformation can be applied (constants loaded or none needed), else 0; a failed
 * load is not retried until the constants are released. read_all 1 reads a grid whole, 0 reads
 * its cells on demand; extent (may be null) is an area of interest a grid load may keep to. */
STGEOM_EXPORT int32_t qo_geogtran_load_constants_with_extent(qo_struct_t *gt, int32_t read_all,
                                                             const qo_gcs_extent *extent);
STGEOM_EXPORT int32_t qo_geogtran_load_constants(qo_struct_t *gt);
STGEOM_EXPORT void qo_geogtran_unload_constants(qo_struct_t *gt);

/* 0, or -1 when the value, transformation, code or slot is refused. A change releases the
 * constants and clears the object's external identity. */
STGEOM_EXPORT int32_t qo_geogtran_parameter_value_set(qo_struct_t *gt, int32_t code, double value);
STGEOM_EXPORT int32_t qo_geogtran_parameter_value_set_si(qo_struct_t *gt, int32_t code,
                                                         double value);
/* Gives bare parameters their default units: metres, arc-seconds, parts per million or unity. */
STGEOM_EXPORT void qo_geogtran_parameters_fix(qo_struct_t *gt);

QO_FAMILY_DECLARE_STANDARD(geogtran)

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <memory>

/* Shared by the geographic and the vertical transformation. */
namespace qo_tran_impl {

// Loads the constants through the method's load function (null: none needed) unless the state
// says they are loaded, not needed or failed before; 1 when the transformation can be applied.
int32_t load_constants(qo_constants **constants, int32_t *state, QO_MTH_LOADFUNC load,
                       qo_struct_t **slots, int32_t read_all, const qo_gcs_extent *extent);
// Calls the method's unload function (null: nothing to release), deletes the record, state 0.
void unload_constants(qo_constants **constants, int32_t *state, QO_MTH_UNLOADFUNC unload);
// 1 without a usability test, else the test's answer for the Dataset_ parameter's name.
int32_t usable(QO_MTH_USABLEFUNC test, const qo_struct_t *dataset);
// Slot by slot: equal parameters wherever at least one of the two slots is filled.
bool slots_eq(qo_struct_t *const *a, qo_struct_t *const *b);
// Deep copies of the 24 slots into dst; on failure nothing is left made and false is returned.
bool clone_slots(qo_struct_t *const *src, qo_struct_t **dst);
void delete_slots(qo_struct_t **slots);
// The 24 slots of parms into slots; 24 nulls when parms is null (no transformation).
void copy_slots(qo_struct_t *const *parms, qo_struct_t **slots);
// Puts part in *field, deleting the part there unless it is the same.
void replace_part(qo_struct_t **field, qo_struct_t *part);
// The operation version into buf of size characters, "" when opversion is null (no
// transformation); null for a null buf.
char *opversion_get(const char *opversion, char *buf, int size);
// Stores text (null: "") as the operation version, cut to size characters with the end.
void opversion_set(char *opversion, const char *text, int size);

// A part made for a copy, deleted unless the copy takes it.
struct ObjectDeleter {
  void operator()(qo_struct_t *obj) const { qo_object_del(obj); }
};
using MadePart = std::unique_ptr<qo_struct_t, ObjectDeleter>;

}  // namespace qo_tran_impl
#endif

#endif
