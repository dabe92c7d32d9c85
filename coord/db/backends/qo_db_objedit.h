/* The file back-ends over the flat-file table engine: the objedit back-end (a directory of CSV
 * files, one per object type and record type, or with "single-file" one per record type) and the
 * temp back-end (in memory, with an optional plain listing of its tables), and the factory's
 * temporary database with the custom definition files it is filled from. */
#ifndef STGEOM_QO_DB_OBJEDIT_H
#define STGEOM_QO_DB_OBJEDIT_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/db/backends/qo_db_csv.h"
#include "coord/db/backends/qo_db_ff.h"

/* The data file's second round of names ("_dat" suffix) in qo_db_objedit_pathname. */
#define QO_DB_OBJEDIT_DATA_SECOND 129

STGEOM_EXTERN_C_BEGIN

/* ---- objedit ---- */
STGEOM_EXPORT extern const qo_db_vector qo_db_objedit_ff_vector_tbl;
STGEOM_EXPORT extern const qo_db_ff_vector qo_db_objedit_ff_vector;
STGEOM_EXPORT const qo_db_vector *qo_db_objedit_vector(int32_t, int32_t);
STGEOM_EXPORT int qo_db_objedit_ff_open(qo_database *db, qo_errext *err);
STGEOM_EXPORT int32_t qo_db_objedit_opts(const char *text);
STGEOM_EXPORT int qo_db_objedit_load(qo_database *db, qo_errext *err);
STGEOM_EXPORT void qo_db_objedit_save(qo_database *db, int32_t type, int32_t rectype,
                                      qo_errext *err);
/* Finds the file of a table: 1 with its path (QO_PATH_SIZE bytes) when found, 0 with the last
 * path tried; the slot (QO_DB_FF_FILE_SIZE bytes) receives the file part of that path. */
STGEOM_EXPORT int qo_db_objedit_pathname(char *path, char *slot, const char *directory,
                                         const char *language, int32_t type, int32_t rectype);
/* Reads one table of the per-file layout; the record type is one bit of the asked mask. */
STGEOM_EXPORT void qo_db_objedit_load_table(qo_database *db, const qo_db_csv_data *row,
                                            int32_t rectype, int32_t rectypes, qo_errext *err);
STGEOM_EXPORT void qo_db_objedit_load_old_inf(qo_database *db, qo_errext *err);
STGEOM_EXPORT void qo_db_objedit_load_old_mda(qo_database *db, qo_errext *err);
/* The single-file layout: the sixteen files "qo_all_<abbreviation>.txt". */
STGEOM_EXPORT void qo_db_objedit_load_all(qo_database *db, int32_t objtypes, int32_t rectypes,
                                          qo_errext *err);
STGEOM_EXPORT void qo_db_objedit_load_all_file(qo_database *db, int32_t rectype, int32_t objtypes,
                                               int32_t rectypes, qo_errext *err);
/* Writes one table: into the open file (single-file layout) or, with a null file, into its own
 * file when it changed. */
STGEOM_EXPORT void qo_db_objedit_save_table(FILE *file, const char *directory,
                                            const qo_db_csv_data *row, qo_db_ff_obj_tbl *node,
                                            int32_t rectype, int32_t options, const char *language);
STGEOM_EXPORT void qo_db_objedit_save_prolog(FILE *file, const qo_db_csv_data *row, int32_t rectype,
                                             int32_t options);
STGEOM_EXPORT void qo_db_objedit_save_epilog(FILE *file, int32_t type, int32_t rectype,
                                             int32_t options);

/* The same operations by record kind, under the names of each family. */
#define QO_DB_OBJEDIT_LOAD_OBJ(kind)                                                           \
  STGEOM_EXPORT void qo_db_objedit_load_obj_##kind(qo_database *db, const qo_db_csv_data *row, \
                                                   int32_t rectypes, qo_errext *err);
#define QO_DB_OBJEDIT_LOAD_ALL(kind)                                                  \
  STGEOM_EXPORT void qo_db_objedit_load_all_##kind(qo_database *db, int32_t objtypes, \
                                                   int32_t rectypes, qo_errext *err);
#define QO_DB_OBJEDIT_SAVE(kind)                                                                  \
  STGEOM_EXPORT void qo_db_objedit_save_##kind(FILE *file, const char *directory,                 \
                                               const qo_db_csv_data *row, qo_db_ff_obj_tbl *node, \
                                               int32_t options);                                  \
  STGEOM_EXPORT void qo_db_temp_save_##kind(const qo_db_csv_data *row, const char *directory,     \
                                            qo_db_ff_obj_tbl *node, int32_t options);
QO_DB_OBJEDIT_LOAD_OBJ(dscs)
QO_DB_OBJEDIT_LOAD_OBJ(infs)
QO_DB_OBJEDIT_LOAD_OBJ(acos)
QO_DB_OBJEDIT_LOAD_OBJ(vers)
QO_DB_OBJEDIT_LOAD_OBJ(excs)
QO_DB_OBJEDIT_LOAD_OBJ(gves)
QO_DB_OBJEDIT_LOAD_OBJ(axis)
QO_DB_OBJEDIT_LOAD_OBJ(enss)
QO_DB_OBJEDIT_LOAD_OBJ(epcs)
QO_DB_OBJEDIT_LOAD_ALL(acos)
QO_DB_OBJEDIT_LOAD_ALL(vers)
QO_DB_OBJEDIT_LOAD_ALL(excs)
QO_DB_OBJEDIT_LOAD_ALL(gves)
QO_DB_OBJEDIT_LOAD_ALL(axis)
QO_DB_OBJEDIT_LOAD_ALL(enss)
QO_DB_OBJEDIT_LOAD_ALL(epcs)
QO_DB_OBJEDIT_SAVE(data)
QO_DB_OBJEDIT_SAVE(chgs)
QO_DB_OBJEDIT_SAVE(deps)
QO_DB_OBJEDIT_SAVE(syns)
QO_DB_OBJEDIT_SAVE(rngs)
QO_DB_OBJEDIT_SAVE(dsps)
QO_DB_OBJEDIT_SAVE(dscs)
QO_DB_OBJEDIT_SAVE(defs)
QO_DB_OBJEDIT_SAVE(infs)
QO_DB_OBJEDIT_SAVE(acos)
QO_DB_OBJEDIT_SAVE(vers)
QO_DB_OBJEDIT_SAVE(excs)
QO_DB_OBJEDIT_SAVE(gves)
QO_DB_OBJEDIT_SAVE(axis)
QO_DB_OBJEDIT_SAVE(enss)
QO_DB_OBJEDIT_SAVE(epcs)
#undef QO_DB_OBJEDIT_LOAD_OBJ
#undef QO_DB_OBJEDIT_LOAD_ALL
#undef QO_DB_OBJEDIT_SAVE

/* ---- temp ---- */
STGEOM_EXPORT extern const qo_db_vector qo_db_temp_ff_vector_tbl;
STGEOM_EXPORT extern const qo_db_ff_vector qo_db_temp_ff_vector;
STGEOM_EXPORT const qo_db_vector *qo_db_temp_vector(int32_t, int32_t);
STGEOM_EXPORT int qo_db_temp_ff_open(qo_database *db, qo_errext *err);
STGEOM_EXPORT int qo_db_temp_load(qo_database *db, qo_errext *err);
STGEOM_EXPORT void qo_db_temp_save(qo_database *db, int32_t type, int32_t rectype, qo_errext *err);
STGEOM_EXPORT int32_t qo_db_temp_opts(const char *text);
/* Writes the listing of one changed table into the directory. */
STGEOM_EXPORT void qo_db_temp_save_table(const qo_db_csv_data *row, const char *directory,
                                         qo_db_ff_obj_tbl *node, int32_t rectype);

/* ---- The factory's temporary database and custom definition files ---- */
typedef const char *(*qo_objedithome_fn)(void);
STGEOM_EXPORT int32_t qo_factory_dbtemp_create(void);
STGEOM_EXPORT void qo_factory_dbtemp_empty(void);
STGEOM_EXPORT int qo_factory_dbtemp_add(qo_struct_t *obj);
STGEOM_EXPORT void qo_factory_load_prj_files(const char *directory);
STGEOM_EXPORT int qo_factory_load_gtf_files(const char *directory);
STGEOM_EXPORT int qo_factory_load_vtf_files(const char *directory);
STGEOM_EXPORT void qo_objedithome_setdir(const char *path);
STGEOM_EXPORT void qo_objedithome_setdir_u(const qo_uchar *path);
STGEOM_EXPORT const char *qo_objedithome_getdir(void);
STGEOM_EXPORT const qo_uchar *qo_objedithome_getdir_u(void);
STGEOM_EXPORT void qo_objedithome_setfunc(qo_objedithome_fn routine);
STGEOM_EXPORT int qo_db_objedit_check(int32_t objtypes, int32_t rectypes);

STGEOM_EXTERN_C_END

#endif
