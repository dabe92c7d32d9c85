/* The objedit back-end's save: the changed tables of the flat-file engine written back into the
 * directory, each under the file name the load found or chose, with a commented header naming
 * the table and its field syntax; empty tables lose their file. With "single-file" every record
 * type goes into one file for all object types. Each file is written beside its target and
 * renamed over it, so a failed write never leaves half a table. */
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_file_internal.h"
#include "coord/db/backends/qo_db_objedit.h"

namespace {

qo_db_ff_obj_tbl *Nodes(const qo_database *db) {
  return static_cast<qo_db_ff_obj_tbl *>(db->data);
}

void Rule(FILE *file) {
  std::fputc('#', file);
  for (int i = 0; i < 102; i++) std::fputc('-', file);
  std::fputc('\n', file);
}

// The file name of a table whose load never named it: the name the load gives a missing file.
std::string DefaultName(int32_t type, int32_t rectype, const char *language) {
  return std::string(qo_type_to_name(type)) + "_" + qo_database_rectype_to_recabbr(rectype) +
         (language && *language ? "_" + std::string(language) : std::string()) + ".txt";
}

// Writes the records of the table in table order into the open file.
void WriteRecords(FILE *file, const qo_db_ff_obj_tbl *node, int32_t rectype, qo_db_csv_save_fn save,
                  int32_t options) {
  const qo_vector *table = node->tables[qo_db_ff_rec_index(rectype)];
  auto entry = std::make_unique<qo_db_ff_entry>();
  auto text = std::make_unique<char[]>(QO_DB_FF_LINE_SIZE);
  for (int32_t i = 0; i < table->length; i++) {
    qo_db_ff_element_to_entry(node, rectype, qo_vector_get_ptr(table, i), entry.get());
    if (rectype == QO_DB_REC_SYNONYM && (options & QO_DB_CSV_OPT_NOSYNAUTHS) &&
        entry->part.synonym.authority[0]) {
      continue;
    }
    text[0] = '\0';
    save(entry.get(), node->type, text.get(), options);
    std::fputs(text.get(), file);
  }
}

}  // namespace

extern "C" {

void qo_db_objedit_save_prolog(FILE *file, const qo_db_csv_data *row, int32_t rectype,
                               int32_t options) {
  if (!file || !row) return;
  char upper[QO_DB_NAME_SIZE];
  qo_strupper(upper, qo_type_to_name(row->type));
  Rule(file);
  if (rectype == QO_DB_REC_GCSVCS) {
    std::fputs("# GCS-VCS equivalence table\n", file);
  } else {
    std::fprintf(file, "# %s %s table\n", upper, qo_database_rectype_to_recname(rectype));
  }
  std::fputs("#\n", file);
  if (qo_db_csv_syntax_fn syntax = qo_db_csv_syntaxer(row->type, rectype)) {
    syntax(file, upper, options);
  }
  Rule(file);
  std::fputc('\n', file);
}

void qo_db_objedit_save_epilog(FILE *file, int32_t type, int32_t rectype, int32_t options) {
  (void)type;
  (void)rectype;
  if (file && (options & QO_DB_CSV_OPT_SINGLEFILE)) std::fputc('\n', file);
}

void qo_db_objedit_save_table(FILE *file, const char *directory, const qo_db_csv_data *row,
                              qo_db_ff_obj_tbl *node, int32_t rectype, int32_t options,
                              const char *language) {
  const int index = qo_db_ff_rec_index(rectype);
  if (!row || !node || index < 0) return;
  if (!file && !node->dirty[index]) return;
  const qo_db_csv_save_fn save = qo_db_csv_saver(row->type, rectype);
  if (!save) return;
  const qo_vector *table = node->tables[index];
  const std::string name =
      node->files[index][0] ? node->files[index] : DefaultName(row->type, rectype, language);
  const std::string path = std::string(directory ? directory : "") + "/" + name;
  if (table && table->length > 0) {
    if (file) {
      qo_db_objedit_save_prolog(file, row, rectype, options);
      WriteRecords(file, node, rectype, save, options);
      qo_db_objedit_save_epilog(file, row->type, rectype, options);
    } else {
      qo_db_file::AtomicFile out(path);
      if (out.get()) {
        qo_db_objedit_save_prolog(out.get(), row, rectype, options);
        WriteRecords(out.get(), node, rectype, save, options);
        qo_db_objedit_save_epilog(out.get(), row->type, rectype, options);
        out.Commit();
      }
    }
  } else if (!file) {
    qo_path_file_delete(path.c_str());
  }
  node->dirty[index] = 0;
}

void qo_db_objedit_save(qo_database *db, int32_t type, int32_t rectype, qo_errext *err) {
  (void)err;
  if (!db || !(db->mode & QO_DB_MODE_READWRITE)) return;
  const int32_t options = db->ff_options;
  const bool single = (options & QO_DB_CSV_OPT_SINGLEFILE) != 0;
  if (type != 0) {
    if (single) return;
    const qo_db_csv_data *row = qo_db_csv_find_data(type);
    qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), type);
    if (row && node)
      qo_db_objedit_save_table(nullptr, db->path, row, node, rectype, options, db->language);
    return;
  }
  if (single) {
    for (int32_t bit = QO_DB_REC_DATA; bit <= QO_DB_REC_EPOCH; bit <<= 1) {
      const int index = qo_db_ff_rec_index(bit);
      // A record type that no table holds (it was not asked for at open) keeps its file: its
      // records were never read, so writing the file would lose them.
      bool held = false;
      for (const qo_db_ff_obj_tbl *n = Nodes(db); n; n = n->next)
        held |= n->tables[index] != nullptr;
      if (!held) continue;
      const std::string path =
          std::string(db->path) + "/qo_all_" + qo_database_rectype_to_recabbr(bit) + ".txt";
      qo_db_file::AtomicFile out(path);
      for (const qo_db_csv_data *row = qo_db_csv_data_tbl; row->type; row++) {
        qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), row->type);
        if (!node) continue;
        if (out.get()) {
          qo_db_objedit_save_table(out.get(), db->path, row, node, bit, options, db->language);
        } else {
          node->dirty[index] = 0;
        }
      }
      out.Commit();
    }
    return;
  }
  for (const qo_db_csv_data *row = qo_db_csv_data_tbl; row->type; row++) {
    qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), row->type);
    if (!node) continue;
    for (int32_t bit = QO_DB_REC_DATA; bit <= QO_DB_REC_EPOCH; bit <<= 1) {
      qo_db_objedit_save_table(nullptr, db->path, row, node, bit, options, db->language);
    }
  }
}

}  // extern "C"
