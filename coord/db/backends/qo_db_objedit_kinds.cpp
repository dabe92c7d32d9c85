/* The load and save operations of the CSV and temp back-ends under one name per record kind:
 * each forwards to the operation that takes the record type. */
#include "coord/db/backends/qo_db_objedit.h"

extern "C" {

// Turns one-line kind entries into C functions that forward to the shared table routines with the
// record bit fixed at compile time. The loaders still pass on the caller's rectypes mask, so the
// fixed bit names the table while the mask carries what was asked for. Nothing is checked or
// stored here; null rows and clean tables are handled in the save routines. The header undefines
// its own one-argument macros of the same names, which lets this file define them again with a
// second argument.
#define QO_DB_OBJEDIT_LOAD_OBJ(kind, bit)                                                          \
  void qo_db_objedit_load_obj_##kind(qo_database *db, const qo_db_csv_data *row, int32_t rectypes, \
                                     qo_errext *err) {                                             \
    qo_db_objedit_load_table(db, row, bit, rectypes, err);                                         \
  }
// Takes objtypes instead of a row, because in the single-file layout one file holds the records of
// many object types.
#define QO_DB_OBJEDIT_LOAD_ALL(kind, bit)                                                 \
  void qo_db_objedit_load_all_##kind(qo_database *db, int32_t objtypes, int32_t rectypes, \
                                     qo_errext *err) {                                    \
    qo_db_objedit_load_all_file(db, bit, objtypes, rectypes, err);                        \
  }
// Each use defines two functions, one per back-end. With a null file the objedit one writes the
// table's own file, and only if the table is dirty; with an open file it writes regardless. Both
// shared routines clear the node's dirty flag, so a temp save straight after an objedit save of
// the same node and kind writes nothing.
#define QO_DB_OBJEDIT_SAVE(kind, bit)                                                          \
  void qo_db_objedit_save_##kind(FILE *file, const char *directory, const qo_db_csv_data *row, \
                                 qo_db_ff_obj_tbl *node, int32_t options) {                    \
    qo_db_objedit_save_table(file, directory, row, node, bit, options, "");                    \
  }                                                                                            \
  void qo_db_temp_save_##kind(const qo_db_csv_data *row, const char *directory,                \
                              qo_db_ff_obj_tbl *node, int32_t options) {                       \
    (void)options; /* listings are always written with option bits 0 */                        \
    qo_db_temp_save_table(row, directory, node, bit);                                          \
  }

// These lists are the only place where a name suffix meets its record bit, and a mismatched pair
// would still compile. The suffix is not always the abbreviation plus "s": axis goes with "axi"
// and data with "dat". A kind added here also needs its entry in the header's list.
QO_DB_OBJEDIT_LOAD_OBJ(dscs, QO_DB_REC_DESCRIPTION)
QO_DB_OBJEDIT_LOAD_OBJ(infs, QO_DB_REC_AREAINFO)
QO_DB_OBJEDIT_LOAD_OBJ(acos, QO_DB_REC_AREACODE)
QO_DB_OBJEDIT_LOAD_OBJ(vers, QO_DB_REC_VERSION)
QO_DB_OBJEDIT_LOAD_OBJ(excs, QO_DB_REC_EXCEPTION)
QO_DB_OBJEDIT_LOAD_OBJ(gves, QO_DB_REC_GCSVCS)
QO_DB_OBJEDIT_LOAD_OBJ(axis, QO_DB_REC_AXIS)
QO_DB_OBJEDIT_LOAD_OBJ(enss, QO_DB_REC_ENSEMBLE)
QO_DB_OBJEDIT_LOAD_OBJ(epcs, QO_DB_REC_EPOCH)
QO_DB_OBJEDIT_LOAD_ALL(acos, QO_DB_REC_AREACODE)
QO_DB_OBJEDIT_LOAD_ALL(vers, QO_DB_REC_VERSION)
QO_DB_OBJEDIT_LOAD_ALL(excs, QO_DB_REC_EXCEPTION)
QO_DB_OBJEDIT_LOAD_ALL(gves, QO_DB_REC_GCSVCS)
QO_DB_OBJEDIT_LOAD_ALL(axis, QO_DB_REC_AXIS)
QO_DB_OBJEDIT_LOAD_ALL(enss, QO_DB_REC_ENSEMBLE)
QO_DB_OBJEDIT_LOAD_ALL(epcs, QO_DB_REC_EPOCH)
QO_DB_OBJEDIT_SAVE(data, QO_DB_REC_DATA)
QO_DB_OBJEDIT_SAVE(chgs, QO_DB_REC_CODECHANGE)
QO_DB_OBJEDIT_SAVE(deps, QO_DB_REC_DEPRECATED)
QO_DB_OBJEDIT_SAVE(syns, QO_DB_REC_SYNONYM)
QO_DB_OBJEDIT_SAVE(rngs, QO_DB_REC_CODERANGE)
QO_DB_OBJEDIT_SAVE(dsps, QO_DB_REC_DISPNAME)
QO_DB_OBJEDIT_SAVE(dscs, QO_DB_REC_DESCRIPTION)
QO_DB_OBJEDIT_SAVE(defs, QO_DB_REC_DEFSTRING)
QO_DB_OBJEDIT_SAVE(infs, QO_DB_REC_AREAINFO)
QO_DB_OBJEDIT_SAVE(acos, QO_DB_REC_AREACODE)
QO_DB_OBJEDIT_SAVE(vers, QO_DB_REC_VERSION)
QO_DB_OBJEDIT_SAVE(excs, QO_DB_REC_EXCEPTION)
QO_DB_OBJEDIT_SAVE(gves, QO_DB_REC_GCSVCS)
QO_DB_OBJEDIT_SAVE(axis, QO_DB_REC_AXIS)
QO_DB_OBJEDIT_SAVE(enss, QO_DB_REC_ENSEMBLE)
QO_DB_OBJEDIT_SAVE(epcs, QO_DB_REC_EPOCH)

}  // extern "C"
