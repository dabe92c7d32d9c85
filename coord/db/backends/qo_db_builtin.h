/* The compiled-in definition tables that the built-in back-end answers from: row and entry
 * layouts, the table descriptors and the per-type row of references. The rows themselves are
 * generated (tools/gen_builtin_db.py) as plain constant data. Texts are offsets into the string
 * pool of their table rather than pointers, so the tables need no relocation when the module is
 * loaded and stay in shared read-only pages. */
#ifndef STGEOM_QO_DB_BUILTIN_H
#define STGEOM_QO_DB_BUILTIN_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_synonym.h"

STGEOM_EXTERN_C_BEGIN

/* A text of a table: an offset into the table's string pool, or -1 for none. */
typedef int32_t qo_db_builtin_str;

/* A table: its entries, their count and size, the string pool its texts point into; data tables
 * of types with parameters also name the parameter array their rows index. The name index leaves
 * the size 0. */
typedef struct qo_db_builtin_parm {
  int32_t code, unit;
  double value;
} qo_db_builtin_parm;

typedef struct qo_db_builtin_tbl {
  const void *list;
  int32_t count;
  int32_t size;
  const qo_db_builtin_parm *parms;
  int32_t parm_count;
  const char *strings;
} qo_db_builtin_tbl;

/* The text of an offset in a table's pool; null for -1. */
static inline const char *qo_db_builtin_text_at(const qo_db_builtin_tbl *t, qo_db_builtin_str s) {
  return s < 0 || !t->strings ? (const char *)0 : t->strings + s;
}

/* Data rows: name and code, then the type's data part fields. */
typedef struct qo_db_builtin_geogcs {
  qo_db_builtin_str name;
  int32_t code, datum, primem, angunit, linunit;
} qo_db_builtin_geogcs;
typedef struct qo_db_builtin_projcs {
  qo_db_builtin_str name;
  int32_t code, geogcs, projection, linunit, hlinunit;
  int32_t parm_start, parm_count;
} qo_db_builtin_projcs;
typedef struct qo_db_builtin_geoxyzcs {
  qo_db_builtin_str name;
  int32_t code, geogcs, linunit;
} qo_db_builtin_geoxyzcs;
typedef struct qo_db_builtin_vertcs {
  qo_db_builtin_str name;
  int32_t code, datum, linunit;
  double direction; /* 1 heights, -1 depths */
} qo_db_builtin_vertcs;
typedef struct qo_db_builtin_hvcoordsys {
  qo_db_builtin_str name;
  int32_t code, coordsys, vertcs;
} qo_db_builtin_hvcoordsys;
typedef struct qo_db_builtin_datum {
  qo_db_builtin_str name;
  int32_t code, spheroid;
} qo_db_builtin_datum;
typedef struct qo_db_builtin_vdatum {
  qo_db_builtin_str name;
  int32_t code;
} qo_db_builtin_vdatum;
typedef struct qo_db_builtin_geogtran {
  qo_db_builtin_str name;
  int32_t code, geogcs1, geogcs2, method;
  qo_db_builtin_str dataset;
  int32_t parm_start, parm_count;
} qo_db_builtin_geogtran;
typedef struct qo_db_builtin_verttran {
  qo_db_builtin_str name;
  int32_t code, geogcs, type1, type2, code1, code2, vtmethod;
  qo_db_builtin_str dataset;
  int32_t parm_start, parm_count;
} qo_db_builtin_verttran;
typedef struct qo_db_builtin_unit { /* linunit, areaunit, scaleunit, angunit */
  qo_db_builtin_str name;
  int32_t code;
  double factor;
  qo_db_builtin_str dispname, plural, abbr;
  int32_t refcode;
} qo_db_builtin_unit;
typedef struct qo_db_builtin_primem {
  qo_db_builtin_str name;
  int32_t code, angunit;
  double longitude;
} qo_db_builtin_primem;
typedef struct qo_db_builtin_spheroid {
  qo_db_builtin_str name;
  int32_t code, linunit;
  double axis, flattening;
} qo_db_builtin_spheroid;
typedef struct qo_db_builtin_extent {
  int32_t code;
  qo_db_builtin_str name;
  double south, north, left, right;
} qo_db_builtin_extent;

/* Auxiliary entries. */
typedef struct qo_db_builtin_pair { /* deprecated {code, status}; codechange {old, new};
                                       axis {cs, axis}; ensemble {bucket, member} */
  int32_t a, b;
} qo_db_builtin_pair;
typedef struct qo_db_builtin_text { /* description {code, UTF-8}; defstring {code, macro} */
  int32_t code;
  qo_db_builtin_str text;
} qo_db_builtin_text;
typedef struct qo_db_builtin_areainfo {
  int32_t code;
  qo_db_builtin_str category, area;
} qo_db_builtin_areainfo;
typedef struct qo_db_builtin_areacode {
  int32_t code, area_code;
  double accuracy;
} qo_db_builtin_areacode;
typedef struct qo_db_builtin_version {
  int32_t code;
  qo_db_builtin_str auth_name, auth_version;
} qo_db_builtin_version;
typedef struct qo_db_builtin_exception {
  int32_t codes[10];
} qo_db_builtin_exception;
typedef struct qo_db_builtin_gcsvcs {
  int32_t gcs, gcs3d, vcs;
} qo_db_builtin_gcsvcs;
typedef struct qo_db_builtin_epoch {
  int32_t code;
  double epoch;
  qo_db_builtin_str model;
} qo_db_builtin_epoch;
typedef struct qo_db_builtin_name {
  uint32_t hash;
  int32_t code;
} qo_db_builtin_name;

/* One object type's tables; a null reference is a table the type lacks. */
typedef struct qo_db_builtin_obj_data {
  int32_t type;
  const qo_db_builtin_tbl *deprecated;
  const qo_db_builtin_tbl *codechange;
  const qo_synonym_set *(*synonyms)(void);
  const qo_db_builtin_tbl *data;
  const qo_db_builtin_tbl *names;
  const qo_db_builtin_tbl *version;
  const qo_db_builtin_tbl *defstring;
  const qo_db_builtin_tbl *areainfo;
  const qo_db_builtin_tbl *areacode;
  const qo_db_builtin_tbl *description;
  const qo_db_builtin_tbl *exception;
  const qo_db_builtin_tbl *gcsvcs;
  const qo_db_builtin_tbl *axis;
  const qo_db_builtin_tbl *ensemble;
  const qo_db_builtin_tbl *epoch;
} qo_db_builtin_obj_data;

/* The rows, one per object type, ended by a row of type 0. */
STGEOM_EXPORT extern const qo_db_builtin_obj_data qo_db_builtin_obj_data_tbl[];

/* Tables of the rows that callers name directly: the area information of geographic systems
 * {code, category, area name} (projected and vertical systems have theirs alike), the descriptions
 * of geographic systems {code, UTF-8 text} (other types alike) and the exception records of
 * geographic transformations {two system codes, grid path, non-grid path}. */
STGEOM_EXPORT extern const qo_db_builtin_tbl qo_obj_geogcs_areainfo_tbl;
STGEOM_EXPORT extern const qo_db_builtin_tbl qo_obj_geogcs_description_tbl;
STGEOM_EXPORT extern const qo_db_builtin_tbl qo_obj_geogtran_exception_tbl;

/* Geographic transformations that the dataset replaces by another while keeping them in use, as
 * {code, replacing code} pairs sorted by code. */
STGEOM_EXPORT extern const qo_db_builtin_tbl qo_db_builtin_geogtran_superseded_tbl;

/* The code of the transformation that replaces a built-in geographic transformation, 0 when none
 * does. */
STGEOM_EXPORT int32_t qo_db_builtin_geogtran_superseded_by(int32_t code);

/* The row of an object type, or null. */
STGEOM_EXPORT const qo_db_builtin_obj_data *qo_db_builtin_data_find(int32_t type);

/* Of the units of type (linear, angular, scale or area) with codes from low to high, taken in
 * code order, the first whose display name or plural, as a data record of a built-in database
 * with the record types rectypes holds it, equals text under qo_strcmp_ci_u: 1 with *name its
 * name (what such a record holds), 0 when none does. -1 when the answer is left to searches code
 * by code (another type, or a table not in ascending order of codes). */
STGEOM_EXPORT int qo_db_builtin_unit_by_text(int32_t type, int32_t rectypes, int32_t low,
                                             int32_t high, const char16_t *text,
                                             const char **name);

STGEOM_EXTERN_C_END

#endif
