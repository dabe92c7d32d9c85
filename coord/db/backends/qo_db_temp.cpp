/* The temp back-end: a database that lives in memory in the flat-file engine's tables, starts
 * empty at every open and, when it has a directory, lists each changed table there as plain CSV
 * lines ("<type name>_<record abbreviation>.txt", never read back). */
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_file_internal.h"
#include "coord/db/backends/qo_db_objedit.h"

namespace {

// Plugs load, save and option handlers into the shared flat-file engine to provide an in-memory
// database. Opening goes through the engine with this back-end's vector; the load then creates a
// node for each requested object type and reads no file. Saving walks those nodes, reached through
// db->data, and writes out the tables whose dirty flag is set, clearing the flag afterwards.
// Without a path, saving does nothing and the flags stay set.
qo_db_ff_obj_tbl *Nodes(const qo_database *db) {
  return static_cast<qo_db_ff_obj_tbl *>(db->data);
}

}  // namespace

extern "C" {

const qo_db_ff_vector qo_db_temp_ff_vector = {qo_db_temp_load, qo_db_temp_save, qo_db_temp_opts};

const qo_db_vector qo_db_temp_ff_vector_tbl = qo_db_file::FlatFileTable(qo_db_temp_ff_open);

const qo_db_vector *qo_db_temp_vector(int32_t, int32_t) {
  return &qo_db_temp_ff_vector_tbl;
}

int qo_db_temp_ff_open(qo_database *db, qo_errext *err) {
  return qo_db_file::FlatFileOpen(db, &qo_db_temp_ff_vector, err);
}

// Option text has no effect on this back-end.
int32_t qo_db_temp_opts(const char *text) {
  (void)text;
  return 0;
}

// Returns -1 only for a null database; running out of memory is reported through err while the
// result stays 0.
int qo_db_temp_load(qo_database *db, qo_errext *err) {
  if (!db) return -1;
  // The bits are added to the caller's mode. Without READWRITE, qo_db_temp_save would return at
  // once.
  db->mode |= QO_DB_MODE_READWRITE | QO_DB_MODE_ANYPATH | QO_DB_MODE_TEMP;
  // Keep the requested mask before the field is cleared; the loop below tests against this copy.
  const int32_t asked = db->objtypes;
  db->objtypes = 0;
  db->rectypes = 0;
  for (const qo_db_csv_data *row = qo_db_csv_data_tbl; row->type; row++) {
    // All bits of the row's type must be requested: for a type of 6, a mask of 4 leaves 4, not 6,
    // and the row is skipped.
    if ((asked & row->type) != row->type) continue;
    if (!qo_db_ff_node_new(db, row->type)) {
      qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, QO_ERR_NO_MEMORY, db->path);
      return 0;
    }
  }
  return 0;
}

void qo_db_temp_save_table(const qo_db_csv_data *row, const char *directory, qo_db_ff_obj_tbl *node,
                           int32_t rectype) {
  const int index = qo_db_ff_rec_index(rectype);
  // The index must be checked before it is used on the dirty array. The null checks also serve
  // qo_db_temp_save, which passes its lookup results straight in.
  if (!row || !node || index < 0 || !node->dirty[index]) return;
  const qo_db_csv_save_fn save = qo_db_csv_saver(row->type, rectype);
  if (!save) return;
  const std::string path = std::string(directory) + "/" + qo_type_to_name(row->type) + "_" +
                           qo_database_rectype_to_recabbr(rectype) + ".txt";
  const qo_vector *table = node->tables[index];
  if (table && table->length > 0) {
    qo_db_file::AtomicFile out(path);
    if (out.get()) {
      auto entry = std::make_unique<qo_db_ff_entry>();
      auto text = std::make_unique<char[]>(QO_DB_FF_LINE_SIZE);
      for (int32_t i = 0; i < table->length; i++) {
        qo_db_ff_element_to_entry(node, rectype, qo_vector_get_ptr(table, i), entry.get());
        // The buffer is reused for each record, so it is emptied first; a saver that writes
        // nothing then cannot repeat the previous line.
        text[0] = '\0';
        save(entry.get(), row->type, text.get(), 0);
        std::fputs(text.get(), out.get());
      }
      out.Commit();
    }
  } else {
    // A changed table that is now empty or absent loses its listing, so no stale records stay on
    // disk.
    qo_path_file_delete(path.c_str());
  }
  node->dirty[index] = 0;
}

void qo_db_temp_save(qo_database *db, int32_t type, int32_t rectype, qo_errext *err) {
  (void)err;
  if (!db || !(db->mode & QO_DB_MODE_READWRITE) || !db->path[0]) return;
  // A type of 0 means every object type and record type, and rectype is then ignored.
  if (type != 0) {
    qo_db_temp_save_table(qo_db_csv_find_data(type), db->path,
                          qo_db_ff_obj_tbl_find(Nodes(db), type), rectype);
    return;
  }
  for (const qo_db_csv_data *row = qo_db_csv_data_tbl; row->type; row++) {
    qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), row->type);
    // Types that were not requested at load have no node.
    if (!node) continue;
    for (int32_t bit = QO_DB_REC_DATA; bit <= QO_DB_REC_EPOCH; bit <<= 1) {
      qo_db_temp_save_table(row, db->path, node, bit);
    }
  }
}

}  // extern "C"
