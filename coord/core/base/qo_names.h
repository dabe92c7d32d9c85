/* Object type bits and status values of the coordinate engine, with their names.
 * The type and status tables are the vocabulary of messages, options, database records and
 * file names; they convert numbers to texts and back, and hold no objects themselves. */
#ifndef STGEOM_QO_NAMES_H
#define STGEOM_QO_NAMES_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"

/* Object type bits. COORDSYS, HVDATUM, TRANSFORM and UNIT are masks over several bits. */
#define QO_TYPE_GEOGCS 0x1
#define QO_TYPE_PROJCS 0x2
#define QO_TYPE_COORDSYS 0x3
#define QO_TYPE_GEOXYZCS 0x4
#define QO_TYPE_VERTCS 0x8
#define QO_TYPE_HVCOORDSYS 0x10
#define QO_TYPE_DATUM 0x20
#define QO_TYPE_VDATUM 0x40
#define QO_TYPE_HVDATUM 0x60
#define QO_TYPE_GEOGTRAN 0x80
#define QO_TYPE_LINUNIT 0x100
#define QO_TYPE_ANGUNIT 0x200
#define QO_TYPE_PRIMEM 0x400
#define QO_TYPE_SPHEROID 0x800
#define QO_TYPE_METHOD 0x1000
#define QO_TYPE_HTMETHOD 0x2000
#define QO_TYPE_PROJECTION 0x4000
#define QO_TYPE_PARAMETER 0x8000
#define QO_TYPE_AUTHORITY 0x10000
#define QO_TYPE_ADJHCS 0x20000
#define QO_TYPE_ARRAY 0x40000
#define QO_TYPE_VERTTRAN 0x80000
#define QO_TYPE_TRANSFORM 0x80080
#define QO_TYPE_VTMETHOD 0x100000
#define QO_TYPE_AXIS 0x200000
#define QO_TYPE_SCALEUNIT 0x400000
#define QO_TYPE_UNIT 0x400300
#define QO_TYPE_DISPNAME 0x800000
#define QO_TYPE_METADATA 0x1000000
#define QO_TYPE_EXTENT 0x2000000
#define QO_TYPE_AREAUNIT 0x4000000
#define QO_TYPE_CONVERSION 0x8000000
#define QO_TYPE_EPOCH 0x10000000
#define QO_TYPE_REMARK 0x20000000

/* Number of rows of qo_name_types before its ending row: 30 types and 4 masks. */
#define QO_NAME_TYPES_COUNT 34

/* Object status values. The low seven bits hold the status; QO_STATUS_DONOTUSE is a flag that
 * may accompany any of them. */
#define QO_STATUS_NONE 0x0
#define QO_STATUS_NEW 0x1
#define QO_STATUS_STRING 0x2
#define QO_STATUS_CODE 0x4
#define QO_STATUS_USER 0x8
#define QO_STATUS_CODECHANGE 0x10
#define QO_STATUS_DISCONTINUED 0x20
#define QO_STATUS_DEAD 0x40
#define QO_STATUS_DONOTUSE 0x80
#define QO_STATUS_MASK 0x7f

/* Auxiliary-sphere types of the auxiliary-sphere projections. */
#define QO_AUXS_SEMI_MAJOR_RADIUS 0
#define QO_AUXS_SEMI_MINOR_RADIUS 1
#define QO_AUXS_AUTHALIC_RADIUS_ONLY 2
#define QO_AUXS_AUTHALIC_SPHERE 3

STGEOM_EXTERN_C_BEGIN

/* A row of qo_name_types; the table ends with a row of type 0 and null texts. */
typedef struct qo_name_type_row {
  int32_t type;
  const char *name;
  const char *abbr; /* three letters */
} qo_name_type_row;

/* A row of qo_name_statuses; the table ends with a row of status -1 and null texts. */
typedef struct qo_name_status_row {
  int32_t status;
  const char *macro;
  const char *name;
} qo_name_status_row;

/* A row of qo_auxs_code_name_tbl; the table ends with a row whose name is null. */
typedef struct qo_auxs_code_name_row {
  int32_t code;
  const char *name;
} qo_auxs_code_name_row;

STGEOM_EXPORT extern const qo_name_type_row qo_name_types[];
STGEOM_EXPORT extern const qo_name_status_row qo_name_statuses[];
STGEOM_EXPORT extern const qo_auxs_code_name_row qo_auxs_code_name_tbl[];

/* Texts returned are the tables' own constants; "" means not found. */
STGEOM_EXPORT const char *qo_type_to_name(int32_t type);
STGEOM_EXPORT const char *qo_type_to_abbr(int32_t type);
STGEOM_EXPORT int32_t qo_name_to_type(const char *text);
STGEOM_EXPORT int32_t qo_abbr_to_type(const char *text);

STGEOM_EXPORT const char *qo_status_to_string(int32_t status);
STGEOM_EXPORT const char *qo_status_to_macro(int32_t status);
STGEOM_EXPORT int32_t qo_string_to_status(const char *text);

STGEOM_EXPORT const char *qo_auxiliary_sphere_code_to_name(int32_t code);
STGEOM_EXPORT int32_t qo_auxiliary_sphere_name_to_code(const char *text);

STGEOM_EXTERN_C_END

#endif
