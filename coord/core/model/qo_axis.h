/* Axis objects of the coordinate engine: one coordinate axis of a geographic, projected or
 * vertical system (name, abbreviation, direction, order, unit, meridian), the axis-code tables,
 * and the checks and defaults coordinate systems use for their axes. Not a coordinate system. */
#ifndef STGEOM_QO_AXIS_H
#define STGEOM_QO_AXIS_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* Abbreviation and direction fields, and the buffers of qo_axis_abbrev and qo_axis_direction. */
#define QO_AXIS_TEXT_SIZE 80
/* Buffer of qo_axis_code_to_abbr: an abbreviation or a code in decimal. */
#define QO_AXIS_CODE_ABBR_SIZE 16

/* Coordinate types of an axis. */
#define QO_AXIS_COORD_EASTWEST 0x10
#define QO_AXIS_COORD_NORTHSOUTH 0x100
#define QO_AXIS_COORD_VERTICAL 0x1000

/* Direction types: bit 0 marks the negative direction, 0x110 the horizontal ones. */
#define QO_AXIS_DIR_EAST 0x10
#define QO_AXIS_DIR_WEST 0x11
#define QO_AXIS_DIR_NORTH 0x100
#define QO_AXIS_DIR_SOUTH 0x101
#define QO_AXIS_DIR_UP 0x1000
#define QO_AXIS_DIR_DOWN 0x1001
#define QO_AXIS_DIR_HORIZONTAL 0x110

/* Kinds of coordinate system for qo_axis_check_order and qo_axis_fill. */
#define QO_AXIS_KIND_GEOGRAPHIC 1
#define QO_AXIS_KIND_PROJECTED 2
#define QO_AXIS_KIND_VERTICAL 8

/* Axis codes most callers name (the table holds them all). */
#define QO_AXIS_CODE_U 1
#define QO_AXIS_CODE_D 2
#define QO_AXIS_CODE_EN 17
#define QO_AXIS_CODE_NE 21
#define QO_AXIS_CODE_ENU 33

/* Message codes of the axis constructor and of qo_axis_check_order. */
#define QO_ERR_AXIS_DUPLICATE 476
#define QO_ERR_AXIS_MISMATCHED_UNITS 477
#define QO_ERR_AXIS_MISSING 478
#define QO_ERR_AXIS_ORDERING 482
#define QO_ERR_AXIS_NAME 483
#define QO_ERR_AXIS_DIRECTION 484
#define QO_ERR_AXIS_TYPE 485
#define QO_ERR_AXIS_UNIT_TYPE 487
#define QO_ERR_AXIS_DIMENSION 488

STGEOM_EXTERN_C_BEGIN

/* A row of qo_axis_coord_type_tbl; a row of type 0 ends the table. */
typedef struct qo_axis_coord_type_entry {
  int32_t coord_type;
  int32_t unit_mask; /* the unit kinds the axis accepts */
  const char *name;
  const char *abbr;
} qo_axis_coord_type_entry;

/* A row of qo_axis_dir_type_tbl; a row of type 0 ends the table. */
typedef struct qo_axis_dir_type_entry {
  int32_t dir_type;
  const char *name;
} qo_axis_dir_type_entry;

/* A row of qo_axis_codes_tbl: the direction types of the first, second and third axis (0 where
 * absent); a row of code 0 ends the table. */
typedef struct qo_axis_code_entry {
  int32_t code;
  const char *abbr;
  int32_t dir_types[3];
} qo_axis_code_entry;

STGEOM_EXPORT extern const qo_axis_coord_type_entry qo_axis_coord_type_tbl[];
STGEOM_EXPORT extern const qo_axis_dir_type_entry qo_axis_dir_type_tbl[];
STGEOM_EXPORT extern const qo_axis_code_entry qo_axis_codes_tbl[];

STGEOM_EXPORT int32_t qo_axis_p(const qo_struct_t *a);

/* Accessors: 0 or null for anything that is not an axis. The units are the axis's own. */
STGEOM_EXPORT int32_t qo_axis_order(const qo_struct_t *a);
STGEOM_EXPORT qo_struct_t *qo_axis_unit(const qo_struct_t *a);
STGEOM_EXPORT int32_t qo_axis_coord_type(const qo_struct_t *a);
STGEOM_EXPORT int32_t qo_axis_dir_type(const qo_struct_t *a);
STGEOM_EXPORT double qo_axis_get_meridian_angle(const qo_struct_t *a);
STGEOM_EXPORT qo_struct_t *qo_axis_get_meridian_unit(const qo_struct_t *a);
/* buffer holds QO_AXIS_TEXT_SIZE bytes; it is emptied, then filled for an axis. */
STGEOM_EXPORT char *qo_axis_direction(const qo_struct_t *a, char *buffer);
STGEOM_EXPORT char *qo_axis_abbrev(const qo_struct_t *a, char *buffer);

/* Setters; the unit setters delete the unit they replace and adopt the one given (may be null). */
STGEOM_EXPORT void qo_axis_order_set(qo_struct_t *a, int32_t order);
STGEOM_EXPORT void qo_axis_unit_set(qo_struct_t *a, qo_struct_t *unit);
STGEOM_EXPORT void qo_axis_set_meridian(qo_struct_t *a, qo_struct_t *unit, double angle);

/* name is "Name" or "Name (abbreviation)"; the unit is adopted only when the axis is made. */
STGEOM_EXPORT qo_struct_t *qo_axis_new_errext(const char *name, const char *direction,
                                              int32_t order, qo_struct_t *unit, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_axis_new(const char *name, const char *direction, int32_t order,
                                       qo_struct_t *unit);
STGEOM_EXPORT qo_struct_t *qo_axis_clone(const qo_struct_t *a);
STGEOM_EXPORT void qo_axis_del(qo_struct_t *a);
STGEOM_EXPORT int32_t qo_axis_eq(const qo_struct_t *a, const qo_struct_t *b);

/* 0 when the count axes suit a system of the kind, else a message code; may renumber and reorder
 * the array. Reports nothing. */
STGEOM_EXPORT int32_t qo_axis_check_order(int32_t kind, qo_struct_t **axes, int32_t count);
/* Fills axes with new default axes for the code (0: the kind's default); 1 or 0. Kinds 1 and 2
 * may fill a third slot when the code has three directions, so their array holds three. */
STGEOM_EXPORT int32_t qo_axis_fill(qo_struct_t **axes, int32_t kind, int32_t count, int32_t code,
                                   const qo_struct_t *horizontal_unit,
                                   const qo_struct_t *vertical_unit);

/* Axis codes. */
STGEOM_EXPORT const qo_axis_code_entry *qo_axis_find_by_code(int32_t code);
STGEOM_EXPORT int32_t qo_axis_dir_types_to_axis_code(const int32_t *directions, int32_t count);
STGEOM_EXPORT int32_t qo_axis_determine_axis_code(qo_struct_t *const *axes, int32_t count);
/* buffer holds QO_AXIS_CODE_ABBR_SIZE bytes. */
STGEOM_EXPORT char *qo_axis_code_to_abbr(int32_t code, char *buffer);
STGEOM_EXPORT int32_t qo_axis_abbr_to_code(const char *text);

QO_FAMILY_DECLARE_STANDARD(axis)

STGEOM_EXTERN_C_END

#endif
