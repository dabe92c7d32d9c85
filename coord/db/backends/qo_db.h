/* Databases of definitions: the record vocabulary every back-end shares with the object factory
 * (record types, the search record, each object type's data part, the auxiliary record kinds),
 * the table of eleven operations a back-end implements, the search kinds, the open database
 * record the operations receive and the registry of named back-ends. */
#ifndef STGEOM_QO_DB_H
#define STGEOM_QO_DB_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_mutex.h"
#include "coord/core/base/qo_string.h"

/* Record types: one bit each. */
#define QO_DB_REC_DATA 0x1
#define QO_DB_REC_CODECHANGE 0x2
#define QO_DB_REC_DEPRECATED 0x4
#define QO_DB_REC_SYNONYM 0x8
#define QO_DB_REC_CODERANGE 0x10
#define QO_DB_REC_DISPNAME 0x20
#define QO_DB_REC_DESCRIPTION 0x40
#define QO_DB_REC_DEFSTRING 0x80
#define QO_DB_REC_AREAINFO 0x100
#define QO_DB_REC_AREACODE 0x200
#define QO_DB_REC_VERSION 0x400
#define QO_DB_REC_EXCEPTION 0x800
#define QO_DB_REC_GCSVCS 0x1000
#define QO_DB_REC_AXIS 0x2000
#define QO_DB_REC_ENSEMBLE 0x4000
#define QO_DB_REC_EPOCH 0x8000
#define QO_DB_REC_ALL 0xffff

/* Search kinds (qo_db_search_kind); 3 and 9 are not used. */
#define QO_DB_SEARCH_CODE 1
#define QO_DB_SEARCH_NAME 2
#define QO_DB_SEARCH_SYNONYM 4
#define QO_DB_SEARCH_ACTUAL 5
#define QO_DB_SEARCH_OLDCODE 6
#define QO_DB_SEARCH_NEWCODE 7
#define QO_DB_SEARCH_AREAINFO 8
#define QO_DB_SEARCH_RELATION 10

/* Mode bits of a database. */
#define QO_DB_MODE_READWRITE 0x1
#define QO_DB_MODE_LOCKED 0x2
#define QO_DB_MODE_ANYPATH 0x4
#define QO_DB_MODE_LOADED 0x8
#define QO_DB_MODE_LOADDATA 0x10
#define QO_DB_MODE_LOADLAZY 0x20
#define QO_DB_MODE_RESTRICT 0x40
#define QO_DB_MODE_NOUNLOAD 0x80
#define QO_DB_MODE_USEOLDVER 0x100
#define QO_DB_MODE_TEMP 0x200

/* Field sizes, terminator included. */
#define QO_DB_NAME_SIZE 80
#define QO_DB_AUTH_VERSION_SIZE 24
#define QO_DB_DEFINITION_SIZE 3072
#define QO_DB_DESCRIPTION_SIZE 256
#define QO_DB_ABBR_SIZE 16
#define QO_DB_SPEC_TEXT_SIZE 256
#define QO_DB_LANGUAGE_SIZE 64
#define QO_DB_PARM_SLOTS 24

STGEOM_EXTERN_C_BEGIN

/* ---- Data parts: the fields that define one object of a type, code first. ---- */

/* One of the 24 parameter slots, indexed by the parameter list's slot; code 0 is empty. */
typedef struct qo_db_parm {
  int32_t code;
  int32_t unit; /* unit code of the value, 0 for none */
  double value;
} qo_db_parm;

typedef struct qo_db_data_geogcs {
  int32_t code, datum, primem, angunit, linunit; /* linunit: height axis, 0 for two axes */
} qo_db_data_geogcs;

typedef struct qo_db_data_projcs {
  int32_t code, geogcs, projection, linunit, hlinunit;
  qo_db_parm parms[QO_DB_PARM_SLOTS];
} qo_db_data_projcs;

typedef struct qo_db_data_geoxyzcs {
  int32_t code, geogcs, linunit;
} qo_db_data_geoxyzcs;

typedef struct qo_db_data_vertcs {
  int32_t code, datum, linunit;
  qo_db_parm parms[QO_DB_PARM_SLOTS];
} qo_db_data_vertcs;

typedef struct qo_db_data_hvcoordsys {
  int32_t code, coordsys, vertcs;
} qo_db_data_hvcoordsys;

typedef struct qo_db_data_datum {
  int32_t code, spheroid;
} qo_db_data_datum;

typedef struct qo_db_data_vdatum {
  int32_t code;
} qo_db_data_vdatum;

typedef struct qo_db_data_geogtran {
  int32_t code, geogcs1, geogcs2, method;
  char dataset[QO_DB_NAME_SIZE];
  qo_db_parm parms[QO_DB_PARM_SLOTS];
} qo_db_data_geogtran;

typedef struct qo_db_data_verttran {
  int32_t code, geogcs, type1, type2, code1, code2, vtmethod;
  char dataset[QO_DB_NAME_SIZE];
  qo_db_parm parms[QO_DB_PARM_SLOTS];
} qo_db_data_verttran;

/* Linear, area and scale units; the reference code links a linear and an area unit. */
typedef struct qo_db_data_unit {
  int32_t code;
  double factor;
  qo_uchar dispname[QO_DB_NAME_SIZE];
  qo_uchar plural[QO_DB_NAME_SIZE];
  qo_uchar abbr[QO_DB_ABBR_SIZE];
  int32_t refcode;
} qo_db_data_unit;

typedef struct qo_db_data_angunit {
  int32_t code;
  double factor;
  qo_uchar dispname[QO_DB_NAME_SIZE];
  qo_uchar plural[QO_DB_NAME_SIZE];
  qo_uchar abbr[QO_DB_ABBR_SIZE];
} qo_db_data_angunit;

typedef struct qo_db_data_primem {
  int32_t code, angunit;
  double longitude;
} qo_db_data_primem;

typedef struct qo_db_data_spheroid {
  int32_t code, linunit;
  double axis, flattening;
} qo_db_data_spheroid;

/* The extent's data part is also its whole record: it lies from the first byte of a search
 * record. Latitudes and longitudes in degrees. */
typedef struct qo_db_data_extent {
  int32_t code;
  char name[QO_DB_NAME_SIZE];
  double south, north, left, right;
} qo_db_data_extent;

typedef union qo_db_data {
  int32_t code;
  qo_db_data_geogcs geogcs;
  qo_db_data_projcs projcs;
  qo_db_data_geoxyzcs geoxyzcs;
  qo_db_data_vertcs vertcs;
  qo_db_data_hvcoordsys hvcoordsys;
  qo_db_data_datum datum;
  qo_db_data_vdatum vdatum;
  qo_db_data_geogtran geogtran;
  qo_db_data_verttran verttran;
  qo_db_data_unit unit; /* linunit, areaunit, scaleunit */
  qo_db_data_angunit angunit;
  qo_db_data_primem primem;
  qo_db_data_spheroid spheroid;
  qo_db_data_extent extent;
} qo_db_data;

/* ---- The search record passed between the factory and a back-end. ---- */

typedef struct qo_factory_record {
  char name[QO_DB_NAME_SIZE];      /* the name when plain ASCII, else empty */
  qo_uchar uname[QO_DB_NAME_SIZE]; /* the name when not plain ASCII, else empty */
  char auth_name[QO_DB_NAME_SIZE];
  char auth_version[QO_DB_AUTH_VERSION_SIZE];
  char definition[QO_DB_DEFINITION_SIZE]; /* text to read the object from, when not empty */
  int32_t status;
  int32_t dbid;
  int32_t former_code;
  qo_db_data data; /* begins with the code */
} qo_factory_record;

/* ---- Auxiliary record kinds; each lies from the first byte of a search record. ---- */

typedef struct qo_db_rec_codechange {
  int32_t old_code, new_code;
} qo_db_rec_codechange;

typedef struct qo_db_rec_deprecated {
  int32_t code, status;
} qo_db_rec_deprecated;

typedef struct qo_db_rec_synonym {
  char synonym[QO_DB_NAME_SIZE];
  char actual[QO_DB_NAME_SIZE];
  char authority[QO_DB_AUTH_VERSION_SIZE];
  int32_t mistake;
} qo_db_rec_synonym;

typedef struct qo_db_rec_coderange {
  int32_t low, high;
  char auth_name[QO_DB_NAME_SIZE];
  char auth_version[QO_DB_AUTH_VERSION_SIZE];
} qo_db_rec_coderange;

typedef struct qo_db_rec_dispname {
  int32_t code;
  qo_uchar dispname[QO_DB_NAME_SIZE];
} qo_db_rec_dispname;

typedef struct qo_db_rec_description {
  int32_t code;
  qo_uchar description[QO_DB_DESCRIPTION_SIZE];
} qo_db_rec_description;

typedef struct qo_db_rec_defstring {
  int32_t code;
  char macro[QO_DB_NAME_SIZE];
} qo_db_rec_defstring;

typedef struct qo_db_rec_areainfo {
  int32_t code;
  int32_t type;
  qo_uchar area[QO_DB_NAME_SIZE];
  qo_uchar category[QO_DB_DESCRIPTION_SIZE];
} qo_db_rec_areainfo;

typedef struct qo_db_rec_areacode {
  int32_t code, area_code;
  double accuracy; /* metres */
} qo_db_rec_areacode;

typedef struct qo_db_rec_version {
  int32_t code;
  char auth_name[QO_DB_NAME_SIZE];
  char auth_version[QO_DB_AUTH_VERSION_SIZE];
} qo_db_rec_version;

typedef struct qo_db_rec_exception {
  int32_t crs_code1, crs_code2;
  int32_t grid_code1, grid_dir1, grid_code2, grid_dir2;
  int32_t nong_code1, nong_dir1, nong_code2, nong_dir2;
} qo_db_rec_exception;

typedef struct qo_db_rec_gcsvcs {
  int32_t gcs, gcs3d, vcs;
} qo_db_rec_gcsvcs;

typedef struct qo_db_rec_axis {
  int32_t code, axis;
} qo_db_rec_axis;

typedef struct qo_db_rec_ensemble {
  int32_t bucket, member;
} qo_db_rec_ensemble;

typedef struct qo_db_rec_epoch {
  int32_t code;
  double epoch; /* decimal year */
  char model[QO_DB_NAME_SIZE];
} qo_db_rec_epoch;

typedef struct qo_db_rec_metadata {
  int32_t area_code;
  char name[QO_DB_NAME_SIZE];
  double south, north, left, right, accuracy;
  int32_t type, code;
} qo_db_rec_metadata;

/* Record-type names: {bit, name, abbreviation}, ended by a row of bit 0. */
typedef struct qo_db_recname {
  int32_t type;
  const char *name;
  const char *abbr;
} qo_db_recname;

STGEOM_EXPORT extern const qo_db_recname qo_factory_database_recnames[];

STGEOM_EXPORT int32_t qo_database_data_size(int32_t type);
STGEOM_EXPORT const char *qo_database_rectype_to_recname(int32_t rectype);
STGEOM_EXPORT const char *qo_database_rectype_to_recabbr(int32_t rectype);
STGEOM_EXPORT int32_t qo_database_recabbr_to_rectype(const char *text);
STGEOM_EXPORT int32_t qo_database_recname_to_rectype(const char *text);

/* ---- The open database and the back-end table. ---- */

typedef struct qo_db_vector qo_db_vector;
typedef struct qo_db_ff_vector qo_db_ff_vector;
typedef void (*qo_db_err_rtn)(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                              const char *routine, const char *format, ...);

typedef struct qo_database {
  const qo_db_vector *vector;
  void *data; /* the back-end's own, set at open and freed at close */
  char name[QO_DB_SPEC_TEXT_SIZE];
  char path[QO_DB_SPEC_TEXT_SIZE];
  char language[QO_DB_LANGUAGE_SIZE];
  char options[QO_DB_SPEC_TEXT_SIZE];
  int32_t id;
  int32_t enabled;
  int32_t mode;
  int32_t objtypes;
  int32_t rectypes;
  int32_t version[3];
  int32_t status;
  char auth_name[QO_DB_NAME_SIZE];
  char auth_version[QO_DB_AUTH_VERSION_SIZE];
  int32_t ff_options;
  const qo_db_ff_vector *ff;
  qo_mutex *lock;
  qo_db_err_rtn err;
} qo_database;

/* The eleven operations, in slot order. Ints are 0 for success and -1 for failure. */
struct qo_db_vector {
  int (*open)(qo_database *db, qo_errext *err);
  void (*close)(qo_database *db);
  int (*create)(qo_database *db, int32_t type, int32_t rectype, qo_errext *err);
  int (*remove)(qo_database *db, int32_t type, int32_t rectype, qo_errext *err); /* "delete" */
  int (*flush)(qo_database *db, int32_t type, int32_t rectype, qo_errext *err);
  int (*addrec)(qo_database *db, int32_t type, int32_t rectype, const void *rec, qo_errext *err);
  int (*updrec)(qo_database *db, int32_t type, int32_t rectype, const void *rec, qo_errext *err);
  int (*delrec)(qo_database *db, int32_t type, int32_t rectype, const void *key, qo_errext *err);
  int32_t (*count)(qo_database *db, int32_t type, int32_t rectype);
  int (*index)(qo_database *db, int32_t type, int32_t rectype, int32_t index,
               qo_factory_record *out);
  int (*search)(qo_database *db, int32_t type, int32_t rectype, const void *key, int32_t kind,
                qo_factory_record *out);
};

/* The three operations by which a file back-end serves the flat-file table engine. */
struct qo_db_ff_vector {
  int (*load)(qo_database *db, qo_errext *err);
  void (*save)(qo_database *db, int32_t type, int32_t rectype, qo_errext *err);
  int32_t (*options)(const char *text);
};

/* Registry of named back-ends: {name, table function, init routine}, ended by a null name. A
 * table function takes two ignored ints; an init routine the default object and record types.
 * Back-ends not linked in yet have a null table function. */
typedef const qo_db_vector *(*qo_db_vector_fn)(int32_t, int32_t);
typedef int (*qo_db_init_fn)(int32_t objtypes, int32_t rectypes);
typedef struct qo_db_create_rtn {
  const char *name;
  qo_db_vector_fn vector;
  qo_db_init_fn init;
} qo_db_create_rtn;

STGEOM_EXPORT extern const qo_db_create_rtn qo_factory_database_create_rtns[];

/* The registry row a database name chooses: the name's last path component cut at its last "."
 * compared with the registry names under qo_strcmp_ci; null when no row matches (such a name is a
 * separately loaded database library). */
STGEOM_EXPORT const qo_db_create_rtn *qo_db_backend_find(const char *name);

/* The built-in back-end over the compiled-in tables. */
STGEOM_EXPORT extern const qo_db_vector qo_db_builtin_vector_tbl;
STGEOM_EXPORT const qo_db_vector *qo_db_builtin_vector(int32_t, int32_t);
STGEOM_EXPORT int qo_db_builtin_open(qo_database *db, qo_errext *err);
STGEOM_EXPORT void qo_db_builtin_close(qo_database *db);
STGEOM_EXPORT int qo_db_builtin_create(qo_database *db, int32_t type, int32_t rectype,
                                       qo_errext *err);
STGEOM_EXPORT int qo_db_builtin_delete(qo_database *db, int32_t type, int32_t rectype,
                                       qo_errext *err);
STGEOM_EXPORT int qo_db_builtin_flush(qo_database *db, int32_t type, int32_t rectype,
                                      qo_errext *err);
STGEOM_EXPORT int qo_db_builtin_addrec(qo_database *db, int32_t type, int32_t rectype,
                                       const void *rec, qo_errext *err);
STGEOM_EXPORT int qo_db_builtin_updrec(qo_database *db, int32_t type, int32_t rectype,
                                       const void *rec, qo_errext *err);
STGEOM_EXPORT int qo_db_builtin_delrec(qo_database *db, int32_t type, int32_t rectype,
                                       const void *key, qo_errext *err);
STGEOM_EXPORT int32_t qo_db_builtin_count(qo_database *db, int32_t type, int32_t rectype);
STGEOM_EXPORT int qo_db_builtin_index(qo_database *db, int32_t type, int32_t rectype, int32_t index,
                                      qo_factory_record *out);
STGEOM_EXPORT int qo_db_builtin_search(qo_database *db, int32_t type, int32_t rectype,
                                       const void *key, int32_t kind, qo_factory_record *out);

STGEOM_EXTERN_C_END

#endif
