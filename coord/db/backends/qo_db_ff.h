/* The flat-file table engine: the in-memory sorted tables, one per object type and record type,
 * that the directory (CSV, XML) and temporary back-ends keep their databases in, and ten of the
 * eleven back-end operations over them. A file back-end supplies only its open slot and its
 * qo_db_ff_vector {load, save, options}; everything else is served from here.
 *
 * How a file back-end plugs in:
 *   - its open slot stores its qo_db_ff_vector in db->ff and returns qo_db_ff_open(db, err);
 *   - qo_db_ff_open checks or makes the directory (not for a database named "temp"), stores the
 *     parsed options in db->ff_options and calls ff->load once;
 *   - load makes one node per object type it holds (qo_db_ff_node_new, linked at db->data), reads
 *     its files into the node tables with qo_db_ff_table / qo_vector_add, sorts each table with
 *     qo_db_ff_table_sort and sets the database's object and record types to what it read;
 *   - every change marks its table dirty; flush and close call ff->save, which writes the dirty
 *     tables (qo_db_ff_each_dirty helps) and clears their flags with qo_db_ff_clean;
 *   - close saves, then frees every node (qo_db_ff_close).
 * Data tables hold qo_db_ff_entry elements cut to the type's data part (qo_db_ff_entry_size);
 * every other table holds the record kind's qo_db_rec_<kind> alone (qo_db_ff_rec_size). */
#ifndef STGEOM_QO_DB_FF_H
#define STGEOM_QO_DB_FF_H

#include <stddef.h>
#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/base/qo_vector.h"
#include "coord/db/backends/qo_db.h"

#define QO_DB_FF_TABLES 16      /* record types, indexed by bit number */
#define QO_DB_FF_FILE_SIZE 32   /* a table's file name, terminator included */
#define QO_DB_FF_GROWTH 64      /* elements a table grows by */
#define QO_DB_FF_LINE_SIZE 3072 /* a logical line or a rendered record, terminator included */

/* Object types that may hold areainfo records, and those that may hold areacode records. */
#define QO_DB_FF_AREAINFO_TYPES 0xb
#define QO_DB_FF_AREACODE_TYPES 0x8009f

STGEOM_EXTERN_C_BEGIN

/* What follows the header of a file entry: a data part, or an auxiliary record of any kind. */
typedef union qo_db_ff_part {
  qo_db_data data;
  qo_db_rec_codechange codechange;
  qo_db_rec_deprecated deprecated;
  qo_db_rec_synonym synonym;
  qo_db_rec_coderange coderange;
  qo_db_rec_dispname dispname;
  qo_db_rec_description description;
  qo_db_rec_defstring defstring;
  qo_db_rec_areainfo areainfo;
  qo_db_rec_areacode areacode;
  qo_db_rec_version version;
  qo_db_rec_exception exception;
  qo_db_rec_gcsvcs gcsvcs;
  qo_db_rec_axis axis;
  qo_db_rec_ensemble ensemble;
  qo_db_rec_epoch epoch;
  qo_db_rec_metadata metadata;
} qo_db_ff_part;

/* One record as a file back-end reads and writes it. A data entry holds its name in exactly one
 * of the two name fields (ASCII names in name, others in uname). */
typedef struct qo_db_ff_entry {
  int32_t position; /* line or record number it came from; 0 when not read from a file */
  char name[QO_DB_NAME_SIZE];
  qo_uchar uname[QO_DB_NAME_SIZE];
  qo_db_ff_part part;
} qo_db_ff_entry;

/* The tables of one object type; the database's private data is the first node. */
typedef struct qo_db_ff_obj_tbl {
  struct qo_db_ff_obj_tbl *next;
  int32_t type;
  int32_t size; /* qo_database_data_size of the type */
  char files[QO_DB_FF_TABLES][QO_DB_FF_FILE_SIZE];
  int32_t dirty[QO_DB_FF_TABLES];
  qo_vector *tables[QO_DB_FF_TABLES]; /* null when the table does not exist */
} qo_db_ff_obj_tbl;

/* ---- The ten shared slots and the common open ---- */
STGEOM_EXPORT int qo_db_ff_open(qo_database *db, qo_errext *err);
STGEOM_EXPORT void qo_db_ff_close(qo_database *db);
STGEOM_EXPORT int qo_db_ff_create(qo_database *db, int32_t type, int32_t rectype, qo_errext *err);
STGEOM_EXPORT int qo_db_ff_delete(qo_database *db, int32_t type, int32_t rectype, qo_errext *err);
STGEOM_EXPORT int qo_db_ff_flush(qo_database *db, int32_t type, int32_t rectype, qo_errext *err);
STGEOM_EXPORT int qo_db_ff_addrec(qo_database *db, int32_t type, int32_t rectype, const void *rec,
                                  qo_errext *err);
STGEOM_EXPORT int qo_db_ff_updrec(qo_database *db, int32_t type, int32_t rectype, const void *rec,
                                  qo_errext *err);
STGEOM_EXPORT int qo_db_ff_delrec(qo_database *db, int32_t type, int32_t rectype, const void *key,
                                  qo_errext *err);
STGEOM_EXPORT int32_t qo_db_ff_count(qo_database *db, int32_t type, int32_t rectype);
STGEOM_EXPORT int qo_db_ff_index(qo_database *db, int32_t type, int32_t rectype, int32_t index,
                                 qo_factory_record *out);
STGEOM_EXPORT int qo_db_ff_search(qo_database *db, int32_t type, int32_t rectype, const void *key,
                                  int32_t kind, qo_factory_record *out);

/* ---- Nodes and tables, for the back-ends' load and save ---- */
STGEOM_EXPORT qo_db_ff_obj_tbl *qo_db_ff_obj_tbl_find(qo_db_ff_obj_tbl *first, int32_t type);
/* A new cleared node of the type put at the front of the database's list; null without memory. */
STGEOM_EXPORT qo_db_ff_obj_tbl *qo_db_ff_node_new(qo_database *db, int32_t type);
/* Bit number 0 to 15 of a single record-type bit, -1 otherwise. */
STGEOM_EXPORT int qo_db_ff_rec_index(int32_t rectype);
/* Bytes of one auxiliary record of the kind (0 for data and unknown values). */
STGEOM_EXPORT int32_t qo_db_ff_rec_size(int32_t rectype);
/* Bytes of one element of a data table of a data part of that size (kept 8-byte aligned). */
STGEOM_EXPORT int32_t qo_db_ff_entry_size(int32_t size);
/* The node's table of the record type, made empty (growth 64) when missing; null on failure. */
STGEOM_EXPORT qo_vector *qo_db_ff_table(qo_db_ff_obj_tbl *node, int32_t rectype);
/* Appends a loaded record: the entry cut to the data part for data, its record part otherwise. */
STGEOM_EXPORT int qo_db_ff_table_append(qo_db_ff_obj_tbl *node, int32_t rectype,
                                        const qo_db_ff_entry *entry);
/* Sorts a table into the order searches expect (data by code then position; areainfo by category
 * then area name, equal records keeping their order). */
STGEOM_EXPORT void qo_db_ff_table_sort(qo_db_ff_obj_tbl *node, int32_t rectype);
/* Copies a table element into a whole entry (cleared first). */
STGEOM_EXPORT void qo_db_ff_element_to_entry(const qo_db_ff_obj_tbl *node, int32_t rectype,
                                             const void *element, qo_db_ff_entry *entry);

/* ---- Comparators (key or element against element; ascending signed codes) ---- */
STGEOM_EXPORT int qo_db_ff_sort_compare_data_code(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_data_name(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_exts(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_chgs(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_deps(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_syns(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_rngs(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_dsps(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_dscs(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_defs(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_infs(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_acos(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_vers(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_excs(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_gves_by_gcs(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_gves_by_vcs(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_axis(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_enss(const void *a, const void *b);
STGEOM_EXPORT int qo_db_ff_sort_compare_epcs(const void *a, const void *b);

STGEOM_EXPORT int qo_db_ff_find_compare_data_code(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_exts(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_data_name(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_chgs_old(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_chgs_new(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_deps(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_dsps(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_dscs(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_defs_code(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_defs_name(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_acos(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_vers(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_axis(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_epcs(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_rngs(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_excs(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_gves_by_gcs(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_gves_by_vcs(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_enss(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_infs(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_syns_s(const void *key, const void *element);
STGEOM_EXPORT int qo_db_ff_find_compare_syns_a(const void *key, const void *element);

/* ---- Codes and macro names of the codecs ---- */
/* A decimal code or a macro name of the type; -1 (101) for a code of another type, 0 (131 unless
 * quiet) when nothing is found. */
STGEOM_EXPORT int32_t qo_db_ff_mname_to_macro(int32_t type, int quiet, const char *text,
                                              qo_errext *err);
/* Writes the code as its macro name (macro flag set) or in decimal; buffer of 80 characters. */
STGEOM_EXPORT int qo_db_ff_macro_to_mname(int32_t type, int32_t code, char *buffer, int macro);

STGEOM_EXTERN_C_END

#endif
