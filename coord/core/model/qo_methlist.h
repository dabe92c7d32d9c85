/* The transformation method lists: the 18 geographic methods, the 10 vertical methods and the 2
 * planar methods, each reached through its static record of flags and functions, found by code
 * or by name. The lists only name the records; the records live with their methods. */
#ifndef STGEOM_QO_METHLIST_H
#define STGEOM_QO_METHLIST_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* Rows of the three lists. */
#define QO_METHLIST_COUNT 18
#define QO_VTMETHLIST_COUNT 10
#define QO_HTMETHLIST_COUNT 2

/* qo_method_flags: the low byte is the return type, the other bits what the method needs or
 * does. A method is time-based when the low byte has a bit of QO_METHOD_TIME_BASED_MASK. */
#define QO_METHOD_RTN_MASK 0xff
#define QO_METHOD_RTN_ORDINARY 0x1
#define QO_METHOD_RTN_TIME_BASED 0x2
#define QO_METHOD_TIME_BASED_MASK 0x6
#define QO_METHOD_NEEDS_FILE 0x100
#define QO_METHOD_NEEDS_COORDS 0x200
#define QO_METHOD_HEIGHT_AWARE 0x400
#define QO_METHOD_NO_OP 0x1000

STGEOM_EXTERN_C_BEGIN

typedef int32_t qo_method_flags;

/* An area of interest (six doubles: left, south, right, north, prime meridian in degrees,
 * angular unit factor), defined with the geographic extent under this struct tag. */
typedef struct qo_gcs_extent qo_gcs_extent;

/* ---- Members of a geographic or vertical method record ----
 * forward and inverse: (transformation, the 24 SI parameter values (a scratch copy the method may
 * overwrite), one epoch in decimal years or null, n, n longitude/latitude pairs in radians, n
 * ellipsoidal heights in metres or null), converted in place; the number of points converted. */
typedef int32_t (*QO_MTH_FUNC)(const qo_struct_t *transformation, double *parm, const double *epoch,
                               int32_t n, double (*xy)[2], double *h);
/* (empty constants record, the 24 parameter objects, read_all, area of interest or null):
 * 1 loaded, -1 failure, -2 the area misses the grid. */
typedef int32_t (*QO_MTH_LOADFUNC)(qo_constants *c, qo_struct_t **slots, int32_t read_all,
                                   const qo_gcs_extent *extent);
/* Releases what the load kept and clears the data word; a null record is accepted. */
typedef void (*QO_MTH_UNLOADFUNC)(qo_constants *c);
/* Stores a new default parameter object at the slot of each parameter the method takes (all 24
 * slots null on entry); answers how many it stored. */
typedef int32_t (*QO_MTH_DFLTSFUNC)(qo_struct_t **slots);
/* 1 when the slots hold what the method needs, else 0 after reporting under `name`. */
typedef int32_t (*QO_MTH_VALIDFUNC)(qo_struct_t **slots, const char *name, qo_errext *err);
/* Non-zero when the grid files of the dataset are found under the data home. */
typedef int32_t (*QO_MTH_USABLEFUNC)(const char *dataset);
/* Writes the names of the grid files the parameters select (empty texts when none). */
typedef int32_t (*QO_MTH_FILEFUNC)(qo_struct_t **slots, char *first, char *second);

/* One geographic or vertical method's record, static and read-only. */
typedef struct qo_method_vector {
  int32_t code;
  qo_method_flags flags;
  const char *name; /* canonical name */
  QO_MTH_FUNC forward;
  QO_MTH_FUNC inverse;
  QO_MTH_LOADFUNC load;     /* null when the method needs no constants */
  QO_MTH_UNLOADFUNC unload; /* grid methods only */
  QO_MTH_DFLTSFUNC dflts;
  QO_MTH_VALIDFUNC valid;
  QO_MTH_USABLEFUNC usable;  /* grid methods only */
  QO_MTH_FILEFUNC filenames; /* grid methods only */
} qo_method_vector;

/* ---- Members of a planar method record ----
 * (ignored, the coefficients, n, n x/y pairs converted in place): the number converted. */
typedef int32_t (*QO_HTM_FUNC)(const qo_struct_t *unused, const double *coef, int32_t n,
                               double (*xy)[2]);
/* A new array object "Coefficients" of the method's identity coefficients, owned by the caller. */
typedef qo_struct_t *(*QO_HTM_ARRAYFUNC)(void);

typedef struct qo_htmethod_vector {
  int32_t code;
  qo_method_flags flags; /* 0 */
  const char *name;
  QO_HTM_FUNC forward;
  QO_HTM_FUNC inverse;
  QO_HTM_ARRAYFUNC array;
} qo_htmethod_vector;

/* Members a row has besides forward, inverse, dflts and valid. */
#define QO_MTHL_LOAD 0x1 /* load */
#define QO_MTHL_GRID 0x2 /* unload, usable and filenames */

/* The lists in their order: X(file name, macro name, code, flags, canonical name, members). The
 * record is qo_mth_<file name>_vector (geographic) or qo_vtm_<file name>_vector (vertical). */
#define QO_METHOD_LIST(X)                                                                     \
  X(bursa_wolf, BURSA_WOLF, 109607, 0x401, "Bursa_Wolf", QO_MTHL_LOAD)                        \
  X(coordinate_frame, COORDINATE_FRAME, 9607, 0x401, "Coordinate_Frame", QO_MTHL_LOAD)        \
  X(geocon, GEOCON, 109614, 0x501, "GEOCON", QO_MTHL_LOAD | QO_MTHL_GRID)                     \
  X(geocentric_translation, GEOCENTRIC_TRANSLATION, 9603, 0x401, "Geocentric_Translation", 0) \
  X(geographic_2d_offset, GEOGRAPHIC_2D_OFFSET, 9619, 0x1, "Geographic_2D_Offset", 0)         \
  X(harn, HARN, 109613, 0x101, "HARN", QO_MTHL_LOAD | QO_MTHL_GRID)                           \
  X(longitude_rotation, LONGITUDE_ROTATION, 9601, 0x1001, "Longitude_Rotation", 0)            \
  X(molodensky, MOLODENSKY, 9604, 0x401, "Molodensky", 0)                                     \
  X(molodensky_abridged, MOLODENSKY_ABRIDGED, 9605, 0x401, "Molodensky_Abridged", 0)          \
  X(molodensky_badekas, MOLODENSKY_BADEKAS, 9636, 0x401, "Molodensky_Badekas", QO_MTHL_LOAD)  \
  X(nadcon, NADCON, 9613, 0x101, "NADCON", QO_MTHL_LOAD | QO_MTHL_GRID)                       \
  X(nadcon5, NADCON5, 109615, 0x501, "NADCON5", QO_MTHL_LOAD | QO_MTHL_GRID)                  \
  X(ntv2, NTV2, 9615, 0x101, "NTv2", QO_MTHL_LOAD | QO_MTHL_GRID)                             \
  X(null, NULL, 109600, 0x1001, "Null", 0)                                                    \
  X(position_vector, POSITION_VECTOR, 9606, 0x401, "Position_Vector", QO_MTHL_LOAD)           \
  X(time_based_helmert_coordinate_frame, TIME_BASED_HELMERT_COORDINATE_FRAME, 109617, 0x402,  \
    "Time_Based_Helmert_Coordinate_Frame", QO_MTHL_LOAD)                                      \
  X(time_based_helmert_position_vector, TIME_BASED_HELMERT_POSITION_VECTOR, 109616, 0x402,    \
    "Time_Based_Helmert_Position_Vector", QO_MTHL_LOAD)                                       \
  X(unit_change, UNIT_CHANGE, 109601, 0x1001, "Unit_Change", 0)

#define QO_VTMETHOD_LIST(X)                                                            \
  X(egm84, EGM84, 129861, 0x301, "EGM84", QO_MTHL_LOAD | QO_MTHL_GRID)                 \
  X(egm84_natural_spline, EGM84_NATURAL_SPLINE, 129961, 0x301, "EGM84_Natural_Spline", \
    QO_MTHL_LOAD | QO_MTHL_GRID)                                                       \
  X(egm96, EGM96, 129661, 0x301, "EGM96", QO_MTHL_LOAD | QO_MTHL_GRID)                 \
  X(egm96_natural_spline, EGM96_NATURAL_SPLINE, 129761, 0x301, "EGM96_Natural_Spline", \
    QO_MTHL_LOAD | QO_MTHL_GRID)                                                       \
  X(geoid, GEOID, 129665, 0x301, "GEOID", QO_MTHL_LOAD | QO_MTHL_GRID)                 \
  X(vdatum, VDATUM, 129601, 0x301, "VDATUM", QO_MTHL_LOAD | QO_MTHL_GRID)              \
  X(vertcon, VERTCON, 129658, 0x301, "VERTCON", QO_MTHL_LOAD | QO_MTHL_GRID)           \
  X(vtgridfile, VTGRIDFILE, 129600, 0x301, "VTGridFile", QO_MTHL_LOAD | QO_MTHL_GRID)  \
  X(vertical_offset, VERTICAL_OFFSET, 129616, 0x1, "Vertical_Offset", 0)               \
  X(vertical_offset_and_slope, VERTICAL_OFFSET_AND_SLOPE, 129657, 0x201,               \
    "Vertical_Offset_and_Slope", 0)

/* X(file name, macro name, code, canonical name); the record is qo_htm_<file name>_vector. */
#define QO_HTMETHOD_LIST(X)                                                                 \
  X(2d_projective_parametric, 2D_PROJECTIVE_PARAMETRIC, 119625, "2D_Projective_Parametric") \
  X(affine_parametric, AFFINE_PARAMETRIC, 119624, "Affine_Parametric")

/* Method codes: QO_MTH_NTV2, QO_VTM_EGM96, QO_HTM_AFFINE_PARAMETRIC and so on. */
#define QO_MTH_CODE_ENUM(file, macro, code, flags, name, members) QO_MTH_##macro = code,
#define QO_VTM_CODE_ENUM(file, macro, code, flags, name, members) QO_VTM_##macro = code,
#define QO_HTM_CODE_ENUM(file, macro, code, name) QO_HTM_##macro = code,
enum {
  QO_METHOD_LIST(QO_MTH_CODE_ENUM) QO_VTMETHOD_LIST(QO_VTM_CODE_ENUM)
      QO_HTMETHOD_LIST(QO_HTM_CODE_ENUM)
};
#undef QO_MTH_CODE_ENUM
#undef QO_VTM_CODE_ENUM
#undef QO_HTM_CODE_ENUM

/* The records, each defined by its method's file. */
#define QO_MTH_RECORD_DECL(file, macro, code, flags, name, members) \
  STGEOM_EXPORT extern const qo_method_vector qo_mth_##file##_vector;
#define QO_VTM_RECORD_DECL(file, macro, code, flags, name, members) \
  STGEOM_EXPORT extern const qo_method_vector qo_vtm_##file##_vector;
#define QO_HTM_RECORD_DECL(file, macro, code, name) \
  STGEOM_EXPORT extern const qo_htmethod_vector qo_htm_##file##_vector;
QO_METHOD_LIST(QO_MTH_RECORD_DECL)
QO_VTMETHOD_LIST(QO_VTM_RECORD_DECL)
QO_HTMETHOD_LIST(QO_HTM_RECORD_DECL)
#undef QO_MTH_RECORD_DECL
#undef QO_VTM_RECORD_DECL
#undef QO_HTM_RECORD_DECL
/* Vertical method records under their short names. */
STGEOM_EXPORT extern const qo_method_vector qo_vtm_egm84_ns_vector;
STGEOM_EXPORT extern const qo_method_vector qo_vtm_egm96_ns_vector;
STGEOM_EXPORT extern const qo_method_vector qo_vtm_vertical_offset_slope_vector;

/* The null-terminated lists and their row counts. */
STGEOM_EXPORT extern const qo_method_vector *const qo_methlist_tbl[QO_METHLIST_COUNT + 1];
STGEOM_EXPORT extern const int32_t qo_methlist_tbl_cnt;
STGEOM_EXPORT extern const qo_method_vector *const qo_vtmethlist_tbl[QO_VTMETHLIST_COUNT + 1];
STGEOM_EXPORT extern const int32_t qo_vtmethlist_tbl_cnt;
STGEOM_EXPORT extern const qo_htmethod_vector *const qo_htmethlist_tbl[QO_HTMETHLIST_COUNT + 1];
STGEOM_EXPORT extern const int32_t qo_htmethlist_tbl_cnt;

/* ---- Geographic methods ----
 * The getters take a method object and use the record of its external code; they give 0 or null
 * for a null argument or a code without record. */
STGEOM_EXPORT const qo_method_vector *qo_methlist_from_code(int32_t code);
STGEOM_EXPORT const qo_method_vector *qo_methlist_from_indx(int32_t index);
STGEOM_EXPORT int32_t qo_methlist_count(void);
/* Through the method synonyms, then compared ignoring case and separators. */
STGEOM_EXPORT const qo_method_vector *qo_methlist_from_name(const char *name);
STGEOM_EXPORT int32_t qo_methlist_get_rtn_type(const qo_struct_t *method);
STGEOM_EXPORT int32_t qo_methlist_get_time_based(const qo_struct_t *method);
STGEOM_EXPORT int32_t qo_methlist_get_is_no_op(const qo_struct_t *method);
STGEOM_EXPORT int32_t qo_methlist_get_needs_file(const qo_struct_t *method);
STGEOM_EXPORT int32_t qo_methlist_get_height_aware(const qo_struct_t *method);
STGEOM_EXPORT QO_MTH_FUNC qo_methlist_get_forward(const qo_struct_t *method);
STGEOM_EXPORT QO_MTH_FUNC qo_methlist_get_inverse(const qo_struct_t *method);
STGEOM_EXPORT QO_MTH_LOADFUNC qo_methlist_get_constfunc(const qo_struct_t *method);
STGEOM_EXPORT QO_MTH_UNLOADFUNC qo_methlist_get_unloadfunc(const qo_struct_t *method);
STGEOM_EXPORT QO_MTH_DFLTSFUNC qo_methlist_get_dfltsfunc(const qo_struct_t *method);
STGEOM_EXPORT QO_MTH_VALIDFUNC qo_methlist_get_validfunc(const qo_struct_t *method);
STGEOM_EXPORT QO_MTH_USABLEFUNC qo_methlist_get_usablefunc(const qo_struct_t *method);
STGEOM_EXPORT QO_MTH_FILEFUNC qo_methlist_get_filefunc(const qo_struct_t *method);
/* New method objects of a record: status 4 from a code, 2 from a name; null with error 215
 * respectively 305 when there is no record. */
STGEOM_EXPORT qo_struct_t *qo_methlist_method_from_code(int32_t code, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_methlist_method_from_name(const char *name, qo_errext *err);

/* ---- Vertical methods ---- */
STGEOM_EXPORT const qo_method_vector *qo_vtmethlist_from_code(int32_t code);
STGEOM_EXPORT const qo_method_vector *qo_vtmethlist_from_indx(int32_t index);
STGEOM_EXPORT int32_t qo_vtmethlist_count(void);
STGEOM_EXPORT const qo_method_vector *qo_vtmethlist_from_name(const char *name);
STGEOM_EXPORT int32_t qo_vtmethlist_rtn_type(const qo_struct_t *vtmethod);
STGEOM_EXPORT int32_t qo_vtmethlist_time_based(const qo_struct_t *vtmethod);
STGEOM_EXPORT int32_t qo_vtmethlist_is_no_op(const qo_struct_t *vtmethod);
STGEOM_EXPORT int32_t qo_vtmethlist_needs_file(const qo_struct_t *vtmethod);
STGEOM_EXPORT int32_t qo_vtmethlist_needs_coords(const qo_struct_t *vtmethod);
STGEOM_EXPORT QO_MTH_FUNC qo_vtmethlist_get_forward(const qo_struct_t *vtmethod);
STGEOM_EXPORT QO_MTH_FUNC qo_vtmethlist_get_inverse(const qo_struct_t *vtmethod);
STGEOM_EXPORT QO_MTH_LOADFUNC qo_vtmethlist_get_constfunc(const qo_struct_t *vtmethod);
STGEOM_EXPORT QO_MTH_UNLOADFUNC qo_vtmethlist_get_unloadfunc(const qo_struct_t *vtmethod);
STGEOM_EXPORT QO_MTH_DFLTSFUNC qo_vtmethlist_get_dfltsfunc(const qo_struct_t *vtmethod);
STGEOM_EXPORT QO_MTH_VALIDFUNC qo_vtmethlist_get_validfunc(const qo_struct_t *vtmethod);
STGEOM_EXPORT QO_MTH_USABLEFUNC qo_vtmethlist_get_usablefunc(const qo_struct_t *vtmethod);
STGEOM_EXPORT QO_MTH_FILEFUNC qo_vtmethlist_get_filefunc(const qo_struct_t *vtmethod);
/* Errors 222 and 307. */
STGEOM_EXPORT qo_struct_t *qo_vtmethlist_vtmethod_from_code(int32_t code, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_vtmethlist_vtmethod_from_name(const char *name, qo_errext *err);

/* ---- Planar methods ---- */
STGEOM_EXPORT const qo_htmethod_vector *qo_htmethlist_from_code(int32_t code);
STGEOM_EXPORT const qo_htmethod_vector *qo_htmethlist_from_indx(int32_t index);
STGEOM_EXPORT int32_t qo_htmethlist_count(void);
/* The name as given, compared ignoring case and separators; no synonyms. */
STGEOM_EXPORT const qo_htmethod_vector *qo_htmethlist_from_name(const char *name);
STGEOM_EXPORT QO_HTM_FUNC qo_htmethlist_get_forward(const qo_struct_t *htmethod);
STGEOM_EXPORT QO_HTM_FUNC qo_htmethlist_get_inverse(const qo_struct_t *htmethod);
/* The record's new coefficient array (owned by the caller), or null. */
STGEOM_EXPORT qo_struct_t *qo_htmethlist_array(const qo_struct_t *htmethod);
/* Errors 216 and 306. */
STGEOM_EXPORT qo_struct_t *qo_htmethlist_htmethod_from_code(int32_t code, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_htmethlist_htmethod_from_name(const char *name, qo_errext *err);

STGEOM_EXTERN_C_END

#endif
