/* CSV entries of the directory database: the table of CSV formats by object type (in the order
 * the CSV back-end reads and writes the tables of a directory), the codecs that turn the tokens
 * of one entry into a record and one record into the text of an entry, and the reader that
 * splits a line of a database file into those tokens. */
#ifndef STGEOM_QO_DB_CSV_H
#define STGEOM_QO_DB_CSV_H

#include <stdint.h>
#include <stdio.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_string.h"
#include "coord/db/backends/qo_db_ff.h"

/* Option bits of the CSV back-end, handed to every codec. */
#define QO_DB_CSV_OPT_MACRO 0x1      /* codes written as macro names */
#define QO_DB_CSV_OPT_MULTILINE 0x2  /* records over several lines, ended by an empty line */
#define QO_DB_CSV_OPT_OBJNAME 0x4    /* each record begins with its upper-case type name */
#define QO_DB_CSV_OPT_SINGLEFILE 0x8 /* one file per record type for all object types */
#define QO_DB_CSV_OPT_NOSYNAUTHS 0x100

STGEOM_EXTERN_C_BEGIN

/* load: fills the cleared entry from the tokens; 0 when read, -1 when refused (after reporting
 * why under the position text "<file>: <line>"). save: writes the record as the text of one
 * entry, line end included, into a buffer of QO_DB_FF_LINE_SIZE characters. syntax: writes the
 * comment line showing the entry's fields. */
typedef int (*qo_db_csv_load_fn)(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                                 const char *position, qo_errext *err);
typedef char *(*qo_db_csv_save_fn)(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                                   int32_t options);
typedef void (*qo_db_csv_syntax_fn)(FILE *file, const char *type_name, int32_t options);

typedef struct qo_db_csv_data {
  int32_t type;
  int32_t size; /* qo_database_data_size of the type */
  qo_db_csv_load_fn load;
  qo_db_csv_save_fn save;
  qo_db_csv_syntax_fn syntax;
} qo_db_csv_data;

/* Rows 1 to 16 carry data parts; the method, projection and parameter rows have size 0 and no
 * functions. */
STGEOM_EXPORT extern const qo_db_csv_data qo_db_csv_data_tbl[];

/* The first row of exactly that type, or null. */
STGEOM_EXPORT const qo_db_csv_data *qo_db_csv_find_data(int32_t type);

/* Splits one logical line into tokens at ","; a line with an unbalanced double quote is refused
 * with 106 under the position text. The number of tokens, or -1 when refused. */
STGEOM_EXPORT int qo_db_csv_split(qo_str_tokens *tokens, const char *line, const char *position,
                                  qo_errext *err);

/* The codecs of one record type or object type, by record-type bit (data: the row's codecs). */
STGEOM_EXPORT qo_db_csv_load_fn qo_db_csv_loader(int32_t type, int32_t rectype);
STGEOM_EXPORT qo_db_csv_save_fn qo_db_csv_saver(int32_t type, int32_t rectype);
STGEOM_EXPORT qo_db_csv_syntax_fn qo_db_csv_syntaxer(int32_t type, int32_t rectype);

#define QO_DB_CSV_DECLARE(kind)                                                              \
  STGEOM_EXPORT int qo_db_csv_load_##kind(qo_db_ff_entry *entry, int32_t type,               \
                                          const qo_str_tokens *tokens, const char *position, \
                                          qo_errext *err);                                   \
  STGEOM_EXPORT char *qo_db_csv_save_##kind(const qo_db_ff_entry *entry, int32_t type,       \
                                            char *buffer, int32_t options);                  \
  STGEOM_EXPORT void qo_db_csv_syntax_##kind(FILE *file, const char *type_name, int32_t options);
/* Record kinds. */
QO_DB_CSV_DECLARE(codechange)
QO_DB_CSV_DECLARE(deprecated)
QO_DB_CSV_DECLARE(synonym)
QO_DB_CSV_DECLARE(coderange)
QO_DB_CSV_DECLARE(dispname)
QO_DB_CSV_DECLARE(description)
QO_DB_CSV_DECLARE(defstring)
QO_DB_CSV_DECLARE(areainfo)
QO_DB_CSV_DECLARE(areacode)
QO_DB_CSV_DECLARE(version)
QO_DB_CSV_DECLARE(exception)
QO_DB_CSV_DECLARE(gcsvcs)
QO_DB_CSV_DECLARE(axis)
QO_DB_CSV_DECLARE(ensemble)
QO_DB_CSV_DECLARE(epoch)
/* Object types. */
QO_DB_CSV_DECLARE(geogcs)
QO_DB_CSV_DECLARE(projcs)
QO_DB_CSV_DECLARE(vertcs)
QO_DB_CSV_DECLARE(geoxyzcs)
QO_DB_CSV_DECLARE(hvcoordsys)
QO_DB_CSV_DECLARE(datum)
QO_DB_CSV_DECLARE(vdatum)
QO_DB_CSV_DECLARE(geogtran)
QO_DB_CSV_DECLARE(verttran)
QO_DB_CSV_DECLARE(angunit)
QO_DB_CSV_DECLARE(linunit)
QO_DB_CSV_DECLARE(scaleunit)
QO_DB_CSV_DECLARE(areaunit)
QO_DB_CSV_DECLARE(primem)
QO_DB_CSV_DECLARE(spheroid)
QO_DB_CSV_DECLARE(extent)
#undef QO_DB_CSV_DECLARE

/* The old metadata line (object type metadata): read into entry->part.metadata, and written. */
STGEOM_EXPORT int qo_db_csv_load_metadata(qo_db_ff_entry *entry, int32_t type,
                                          const qo_str_tokens *tokens, const char *position,
                                          qo_errext *err);
STGEOM_EXPORT char *qo_db_objedit_csv_metadata(const qo_db_ff_entry *entry, int32_t type,
                                               char *buffer, int32_t options);

/* A code written as its macro name (macro option) or in decimal; buffer of 80 characters. */
STGEOM_EXPORT char *qo_db_csv_macro_to_mname(int32_t type, int32_t code, char *buffer,
                                             int32_t options);

STGEOM_EXTERN_C_END

#endif
