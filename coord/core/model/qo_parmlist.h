/* The parameter list: every parameter that a projection, a geographic or vertical transformation
 * or a vertical coordinate system can carry, with its code, canonical name, default, slot in the
 * 24-value parameter arrays, the kinds of object that use it and the kind of its unit. */
#ifndef STGEOM_QO_PARMLIST_H
#define STGEOM_QO_PARMLIST_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* Slots of a parameter array; slots 17 to 23 are not used by any listed parameter. */
#define QO_PARM_ARRAY_SIZE 24

/* Unit types of a parameter. */
#define QO_PARM_UNIT_NONE 0
#define QO_PARM_UNIT_ANGULAR 1
#define QO_PARM_UNIT_LINEAR 2
#define QO_PARM_UNIT_SCALE 3

/* Parameter codes. */
#define QO_PARM_FALSE_EASTING 100001
#define QO_PARM_DATASET 100047

STGEOM_EXTERN_C_BEGIN

/* The parameter values of one projection, transformation or vertical system in SI units (metres,
 * radians, unitless), each at the slot the list gives its parameter. */
typedef double qo_parm_array[QO_PARM_ARRAY_SIZE];

/* One row of the list; a row of code 0 ends it. */
typedef struct qo_parmlist_entry {
  int32_t code;
  const char *name;
  double dflt;       /* degrees, metres or a plain number, after the unit type */
  int32_t index;     /* slot 0 to 23 */
  int32_t mask;      /* object-type bits of the objects that use the parameter */
  int32_t unit_type; /* QO_PARM_UNIT_* */
} qo_parmlist_entry;

STGEOM_EXPORT extern const qo_parmlist_entry qo_parmlist_tbl[];
STGEOM_EXPORT extern const int32_t qo_parmlist_tbl_cnt;

STGEOM_EXPORT const qo_parmlist_entry *qo_parmlist_from_code(int32_t code);
STGEOM_EXPORT int32_t qo_parmlist_index_from_code(int32_t code);
STGEOM_EXPORT double qo_parmlist_default_from_code(int32_t code);
STGEOM_EXPORT int32_t qo_parmlist_unit_type_from_code(int32_t code);
STGEOM_EXPORT int32_t qo_parmlist_count(void);

/* Names are resolved through the parameter synonyms first; a name beginning "Dataset_" (any
 * case, '-' for '_') gives the Dataset_ row. */
STGEOM_EXPORT const qo_parmlist_entry *qo_parmlist_from_name(const char *name);
STGEOM_EXPORT int32_t qo_parmlist_index_from_name(const char *name);
STGEOM_EXPORT double qo_parmlist_default_from_name(const char *name);
STGEOM_EXPORT int32_t qo_parmlist_unit_type_from_name(const char *name);

STGEOM_EXTERN_C_END

/* The presence check of the validity members of projections and methods: when the slot of the
 * parameter of code is empty (a null slot array counts as all slots empty), reports 347 "Missing
 * parameter" at severity (QO_SEV_WARNING for an optional parameter, QO_SEV_ERROR for a required
 * one) with name as routine (null counts as "") and the parameter's canonical name as text. 0 when
 * a required parameter is missing, else 1 (also for a code the list does not hold). */
int32_t qo_parmlist_check_present(qo_struct_t *const *slots, int32_t code, int32_t severity,
                                  const char *name, qo_errext *err);

#endif
