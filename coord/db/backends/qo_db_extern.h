/* The back-end that serves a database from a separately loaded library: the library, found by a
 * bare name in the data home's "dblib" folder, exports qo_database_vector, whose table of eleven
 * operations this back-end forwards to; with "loaddata" or "loadlazy" the library's records are
 * kept in per-object-type caches (all at open and the library unloaded, or as they are found). */
#ifndef STGEOM_QO_DB_EXTERN_H
#define STGEOM_QO_DB_EXTERN_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_vector.h"
#include "coord/core/base/qo_version.h"
#include "coord/db/backends/qo_db.h"

/* The data home's folder that holds database libraries. */
#define QO_DB_EXTERN_FOLDER "dblib"
/* The entry point every database library exports. */
#define QO_DB_EXTERN_ENTRY "qo_database_vector"
/* Record types a cache node keeps, one per record-type bit. */
#define QO_DB_EXTERN_RECTYPES 16

STGEOM_EXTERN_C_BEGIN

/* The entry point's type: no arguments, the library's table. */
typedef const qo_db_vector *(*qo_db_extern_entry_fn)(void);

/* The caches of one object type. */
typedef struct qo_db_extern_obj_tbl {
  struct qo_db_extern_obj_tbl *next;
  int32_t objtype;
  int32_t counts[QO_DB_EXTERN_RECTYPES]; /* the library's counts when the node was made */
  qo_vector *caches[QO_DB_EXTERN_RECTYPES];
} qo_db_extern_obj_tbl;

/* The back-end's private data of one open database. */
typedef struct qo_db_extern_priv {
  qo_loadlib *library;          /* null once unloaded */
  qo_database *inner;           /* the library's own database record; null once unloaded */
  qo_db_extern_obj_tbl *caches; /* first node, null when none */
  int32_t mode;
} qo_db_extern_priv;

/* A cached data record of every type but the extent; the type's data part follows it at
 * QO_DB_EXTERN_DATA_OFFSET. */
typedef struct qo_db_extern_data_elem {
  char name[QO_DB_NAME_SIZE];
  qo_uchar uname[QO_DB_NAME_SIZE];
  char auth_name[QO_DB_NAME_SIZE];
  char auth_version[QO_DB_AUTH_VERSION_SIZE];
  char *definition; /* owned copy, null when empty */
  int32_t objtype;
  int32_t status;
} qo_db_extern_data_elem;
#define QO_DB_EXTERN_DATA_OFFSET ((int32_t)((sizeof(qo_db_extern_data_elem) + 7) & ~(size_t)7))

STGEOM_EXPORT extern const qo_db_vector qo_db_extern_vector_tbl;

STGEOM_EXPORT int qo_db_extern_open(qo_database *db, qo_errext *err);
STGEOM_EXPORT void qo_db_extern_close(qo_database *db);
STGEOM_EXPORT int qo_db_extern_create(qo_database *db, int32_t type, int32_t rectype,
                                      qo_errext *err);
STGEOM_EXPORT int qo_db_extern_delete(qo_database *db, int32_t type, int32_t rectype,
                                      qo_errext *err);
STGEOM_EXPORT int qo_db_extern_flush(qo_database *db, int32_t type, int32_t rectype,
                                     qo_errext *err);
STGEOM_EXPORT int qo_db_extern_addrec(qo_database *db, int32_t type, int32_t rectype,
                                      const void *rec, qo_errext *err);
STGEOM_EXPORT int qo_db_extern_updrec(qo_database *db, int32_t type, int32_t rectype,
                                      const void *rec, qo_errext *err);
STGEOM_EXPORT int qo_db_extern_delrec(qo_database *db, int32_t type, int32_t rectype,
                                      const void *key, qo_errext *err);
STGEOM_EXPORT int32_t qo_db_extern_count(qo_database *db, int32_t type, int32_t rectype);
STGEOM_EXPORT int qo_db_extern_index(qo_database *db, int32_t type, int32_t rectype, int32_t index,
                                     qo_factory_record *out);
STGEOM_EXPORT int qo_db_extern_search(qo_database *db, int32_t type, int32_t rectype,
                                      const void *key, int32_t kind, qo_factory_record *out);

/* Loads a database library by bare name (no separator, no ".."), from the data home's library
 * folder only: "lib<name>.so" (a name with an extension as given), then "libqo_db_<name>.so".
 * Null when the name is refused or no such library loads. */
STGEOM_EXPORT qo_loadlib *qo_db_extern_load_library(const char *name);

/* Element size of a cache of (object type, record type); 0 for another record type. */
STGEOM_EXPORT int32_t qo_db_extern_cache_size(int32_t objtype, int32_t rectype);
STGEOM_EXPORT qo_db_extern_obj_tbl *qo_db_extern_obj_tbl_find(qo_db_extern_obj_tbl *first,
                                                              int32_t objtype);

STGEOM_EXTERN_C_END

#endif
