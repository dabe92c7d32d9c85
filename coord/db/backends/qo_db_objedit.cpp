/* The objedit back-end's table and options, and its load: a directory of CSV files read into the
 * flat-file engine's tables, one file per object type and record type (or, with "single-file",
 * one per record type), with the code-range check, the duplicate step and the conversion of the
 * old areainfo and metadata files. */
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/db/backends/qo_db_file_internal.h"
#include "coord/db/backends/qo_db_objedit.h"
#include "coord/db/factory/qo_factory.h"

namespace {

// The order in which the per-file load reads the tables of each object type after the code
// ranges and macro names of every type.
constexpr int32_t kSecondPass[] = {QO_DB_REC_DATA,      QO_DB_REC_CODECHANGE, QO_DB_REC_DEPRECATED,
                                   QO_DB_REC_SYNONYM,   QO_DB_REC_DISPNAME,   QO_DB_REC_DESCRIPTION,
                                   QO_DB_REC_AREAINFO,  QO_DB_REC_AREACODE,   QO_DB_REC_VERSION,
                                   QO_DB_REC_EXCEPTION, QO_DB_REC_GCSVCS,     QO_DB_REC_AXIS,
                                   QO_DB_REC_ENSEMBLE,  QO_DB_REC_EPOCH};

// The order of the single-file layout's files.
constexpr int32_t kAllFiles[] = {
    QO_DB_REC_CODERANGE,  QO_DB_REC_DEFSTRING, QO_DB_REC_DATA,     QO_DB_REC_CODECHANGE,
    QO_DB_REC_DEPRECATED, QO_DB_REC_SYNONYM,   QO_DB_REC_DISPNAME, QO_DB_REC_DESCRIPTION,
    QO_DB_REC_AREAINFO,   QO_DB_REC_AREACODE,  QO_DB_REC_VERSION,  QO_DB_REC_EXCEPTION,
    QO_DB_REC_GCSVCS,     QO_DB_REC_AXIS,      QO_DB_REC_ENSEMBLE, QO_DB_REC_EPOCH};

// Areainfo and areacode records are limited to the object types in their masks, and one shared bit
// is enough to pass. Every other record type is allowed for any object type. The node setup and
// both table loaders go through this test, so a disallowed table is neither made there nor filled
// there.
bool Allowed(int32_t rectype, int32_t type) {
  if (rectype == QO_DB_REC_AREAINFO) return (type & QO_DB_FF_AREAINFO_TYPES) != 0;
  if (rectype == QO_DB_REC_AREACODE) return (type & QO_DB_FF_AREACODE_TYPES) != 0;
  return true;
}

// The first node of the database's list; null until load has made one.
qo_db_ff_obj_tbl *Nodes(const qo_database *db) {
  return static_cast<qo_db_ff_obj_tbl *>(db->data);
}

// True when every bit of the type is in the mask. Type 0 is refused explicitly, because (mask & 0)
// == 0 would otherwise accept a line whose type name gave no type.
bool Asked(int32_t mask, int32_t type) {
  return type != 0 && (mask & type) == type;
}

struct FileCloser {
  void operator()(FILE *f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Walks the record lines of a file: logical lines of at most 3071 characters, comments and empty
// lines skipped, line numbers counting physical lines from 1. The callback gets each line's
// tokens (a line with unbalanced quotes is reported under its position and skipped), its
// position text and its first line's number.
void ReadLines(FILE *file, const char *name, qo_errext *err,
               const std::function<void(const qo_str_tokens &, const char *, int)> &record) {
  // One line buffer and one token set serve the whole file, so what the callback receives is valid
  // only during that call and must be copied to be kept.
  auto line = std::make_unique<char[]>(QO_DB_FF_LINE_SIZE);
  auto tokens = std::make_unique<qo_str_tokens>();
  int counter = 1;
  for (;;) {
    const int lines = qo_str_readline(file, line.get(), QO_DB_FF_LINE_SIZE);
    if (lines < 0) break;
    const int first = counter;
    counter += lines > 0 ? lines : 1;
    // The comment sign counts only in the first column; a line with blanks before it goes on to
    // the splitter.
    if (line[0] == '\0' || line[0] == '#') continue;
    char position[QO_ERR_ROUTINE_SIZE];
    std::snprintf(position, sizeof position, "%s: %d", name, first);
    if (qo_db_csv_split(tokens.get(), line.get(), position, err) < 0) continue;
    record(*tokens, position, first);
  }
}

// The code-range check: a range sharing a code with a known range of the type is reported with
// 135 and refused.
bool RangeFree(int32_t type, const qo_db_rec_coderange &r, const char *position, qo_errext *err) {
  // The range is checked against what the factory knows for the type, not against this node's
  // table. Both ends are passed, and on an overlap the factory fills known, which supplies the
  // text of the report.
  const int32_t pair[2] = {r.low, r.high};
  qo_coderange known{};
  if (!qo_factory_coderanges_overlap(type, pair, &known)) return true;
  char text[QO_ERR_TEXT_SIZE];
  std::snprintf(text, sizeof text, "%d, %d, %s, %s", known.low, known.high, known.auth_name,
                known.auth_version);
  qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 135, position, 's', text);
  return false;
}

std::string Join(const char *dir, const char *name) {
  return std::string(dir) + "/" + name;
}

// The name of a data entry as the duplicate step compares it.
std::string EntryName(const qo_db_ff_entry *e) {
  // The ASCII name wins whenever it is set, and an entry with neither name gives an empty string.
  // Otherwise uname is converted, with room for three UTF-8 bytes per element, so that both kinds
  // of name can be compared as plain strings.
  if (e->name[0] || !e->uname[0]) return e->name;
  char utf8[QO_DB_NAME_SIZE * 3];
  qo_str_uni_to_utf8(utf8, e->uname, sizeof utf8);
  return utf8;
}

// Reports a dropped entry under the file and line it was read from. Letter 'd' sends the number in
// value and ignores text, which may then be null; any other letter sends text and ignores value.
void ReportDuplicate(qo_errext *err, int32_t code, const char *file, int line, char letter,
                     int32_t value, const char *text) {
  char position[QO_ERR_ROUTINE_SIZE];
  std::snprintf(position, sizeof position, "%s: %d", file, line);
  if (letter == 'd') {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, code, position, 'd', value);
  } else {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, code, position, 's', text);
  }
}

// Removes the later of two neighbours that the test finds equal, reporting each removal.
void DropNeighbours(qo_vector *table, const std::function<bool(const void *, const void *)> &same,
                    const std::function<void(const void *kept, const void *dropped)> &report) {
  // Only adjacent elements are compared, so the table must already be sorted by what the test
  // compares. After a removal i stays put, so a whole run collapses onto its first element: codes
  // 4, 7, 7, 7, 9 lose two elements at index 2 and end as 4, 7, 9. Tables of length 0 or 1 are
  // left alone.
  int32_t i = 1;
  while (i < table->length) {
    const void *kept = qo_vector_get_ptr(table, i - 1);
    const void *next = qo_vector_get_ptr(table, i);
    if (same(kept, next)) {
      // The report must come before the removal, since next points into the table and its element
      // is gone afterwards.
      report(kept, next);
      qo_vector_del(table, i);
    } else {
      i++;
    }
  }
}

// Reads the code through the data part's common member, so the same test serves extents and all
// other object types. Valid for elements of data tables only; other tables hold bare records
// without the entry header.
int32_t Code(const void *element) {
  return reinterpret_cast<const qo_db_ff_entry *>(element)->part.data.code;
}

// Elements of a data table are cut to the type's data part, so they can be shorter than
// qo_db_ff_entry. Read the header and the type's own fields through this pointer, but never copy
// the whole struct from it; qo_db_ff_element_to_entry makes full copies.
const qo_db_ff_entry *AsEntry(const void *element) {
  return reinterpret_cast<const qo_db_ff_entry *>(element);
}

// Removes repeated names and codes from each data table and leaves it sorted for searching. The
// loaders leave data tables unsorted and rely on this step for their order, so it has to run after
// all data files are read.
void Duplicates(qo_database *db, qo_errext *err) {
  for (const qo_db_csv_data *row = qo_db_csv_data_tbl; row->type; row++) {
    qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), row->type);
    if (!node || !(db->objtypes & row->type)) continue;
    qo_vector *table = node->tables[0];
    if (!table || table->length == 0) continue;
    // The single-file loader does not fill the file slots, so an empty slot is reported under the
    // name of the shared data file.
    const char *file = node->files[0][0] ? node->files[0] : "qo_all_dat.txt";
    auto by_code = [](const void *a, const void *b) { return Code(a) == Code(b); };
    auto report_code = [&](const void *, const void *dropped) {
      ReportDuplicate(err, 102, file, AsEntry(dropped)->position, 'd', Code(dropped), nullptr);
    };
    // Extents are checked by code alone, so two extents may share a name. They also have a sort
    // comparator of their own.
    if (row->type == QO_TYPE_EXTENT) {
      qo_vector_sort(table, qo_db_ff_sort_compare_exts);
      DropNeighbours(table, by_code, report_code);
      continue;
    }
    // Names are checked first, which needs name order. An entry dropped here no longer takes part
    // in the code check: with 5 "A", 6 "a" and 6 "B", once 6 "a" is dropped as a repeat of "A", 6
    // "B" has no rival left and stays.
    qo_vector_sort(table, qo_db_ff_sort_compare_data_name);
    DropNeighbours(
        table,
        [](const void *a, const void *b) {
          return qo_strcmp_ci(EntryName(AsEntry(a)).c_str(), EntryName(AsEntry(b)).c_str()) == 0;
        },
        [&](const void *kept, const void *dropped) {
          ReportDuplicate(err, 129, file, AsEntry(dropped)->position, 's', 0,
                          EntryName(AsEntry(kept)).c_str());
        });
    // The second sort brings equal codes together for the check and is also the final order of the
    // table, so it must come last.
    qo_vector_sort(table, qo_db_ff_sort_compare_data_code);
    DropNeighbours(table, by_code, report_code);
  }
}

// Opens the first of the names that opens for reading.
File OpenFirst(const char *dir, std::initializer_list<const char *> names, std::string *used) {
  // The order of the names is the order of preference. A file that exists but can't be opened is
  // passed over for the next name, and used is set only on success.
  for (const char *n : names) {
    const std::string path = Join(dir, n);
    if (!qo_path_file_exists(path.c_str())) continue;
    File f(qo_path_fopen(path.c_str(), "r"));
    if (f) {
      *used = n;
      return f;
    }
  }
  return File();
}

// Stores one accepted line of either layout: coderange lines pass the range check first.
void StoreLine(qo_database *db, qo_db_ff_obj_tbl *node, int32_t rectype,
               const qo_db_ff_entry &entry, const char *position, qo_errext *err) {
  // A refused range returns before the flags below are set, so it does not make its object type or
  // record type count as present.
  if (rectype == QO_DB_REC_CODERANGE &&
      !RangeFree(node->type, entry.part.coderange, position, err)) {
    return;
  }
  db->objtypes |= node->type;
  db->rectypes |= rectype;
  qo_db_ff_table_append(node, rectype, &entry);
}

}  // namespace

extern "C" {

const qo_db_ff_vector qo_db_objedit_ff_vector = {qo_db_objedit_load, qo_db_objedit_save,
                                                 qo_db_objedit_opts};

const qo_db_vector qo_db_objedit_ff_vector_tbl = qo_db_file::FlatFileTable(qo_db_objedit_ff_open);

// Both arguments are ignored: one table of operations serves every object type and record type.
const qo_db_vector *qo_db_objedit_vector(int32_t, int32_t) {
  return &qo_db_objedit_ff_vector_tbl;
}

int qo_db_objedit_ff_open(qo_database *db, qo_errext *err) {
  return qo_db_file::FlatFileOpen(db, &qo_db_objedit_ff_vector, err);
}

int32_t qo_db_objedit_opts(const char *text) {
  static constexpr qo_db_file::OptionWord kWords[] = {
      {"macro", QO_DB_CSV_OPT_MACRO},          {"ml", QO_DB_CSV_OPT_MULTILINE},
      {"multi-line", QO_DB_CSV_OPT_MULTILINE}, {"objname", QO_DB_CSV_OPT_OBJNAME},
      {"sf", QO_DB_CSV_OPT_SINGLEFILE},        {"single-file", QO_DB_CSV_OPT_SINGLEFILE},
      {"nosynauths", QO_DB_CSV_OPT_NOSYNAUTHS}};
  int32_t bits = qo_db_file::OptionBits(text, kWords);
  // The single-file layout always brings the object-name option with it: "sf+macro" yields the
  // macro and single-file bits from its two tokens, and the object-name bit is added here.
  if (bits & QO_DB_CSV_OPT_SINGLEFILE) bits |= QO_DB_CSV_OPT_OBJNAME;
  return bits;
}

int qo_db_objedit_pathname(char *path, char *slot, const char *directory, const char *language,
                           int32_t type, int32_t rectype) {
  if (!path || !slot || !directory) return 0;
  path[0] = '\0';
  const bool second = rectype == QO_DB_OBJEDIT_DATA_SECOND;
  const std::string suffix =
      (rectype == QO_DB_REC_DATA)
          ? std::string()
          : "_" + std::string(qo_database_rectype_to_recabbr(second ? QO_DB_REC_DATA : rectype));
  const std::string lang = (language && *language) ? "_" + std::string(language) : std::string();
  for (const char *stem : {qo_type_to_abbr(type), qo_type_to_name(type)}) {
    const std::string base = std::string(stem) + suffix + lang;
    const char *ext = qo_path_ext_get(base.c_str());
    const bool has_txt = ext && qo_strcmp_i(*ext == '.' ? ext + 1 : ext, "txt") == 0;
    for (const std::string &name : {base, has_txt ? base : base + ".txt"}) {
      const std::string full = Join(directory, name.c_str());
      qo_strncpy(path, full.c_str(), QO_PATH_SIZE);
      // A name too long for its slot is never stored cut: the slot is left empty and the save
      // writes the table under its full default name.
      if (name.size() < QO_DB_FF_FILE_SIZE) {
        qo_strncpy(slot, name.c_str(), QO_DB_FF_FILE_SIZE);
      } else {
        slot[0] = '\0';
      }
      // A path that does not fit was cut when copied, so it is never returned as found even if the
      // full name exists.
      if (full.size() < QO_PATH_SIZE && qo_path_file_exists(full.c_str())) return 1;
    }
  }
  return 0;
}

// Reads one table of one object type from its own file. It does nothing when the record type was
// not asked for or is not allowed for the type, or when the node or its load routine is missing,
// so the caller can run through all record types without checking.
void qo_db_objedit_load_table(qo_database *db, const qo_db_csv_data *row, int32_t rectype,
                              int32_t rectypes, qo_errext *err) {
  if (!db || !row || !(rectype & rectypes) || !Allowed(rectype, row->type)) return;
  qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), row->type);
  const qo_db_csv_load_fn load = qo_db_csv_loader(row->type, rectype);
  const int index = qo_db_ff_rec_index(rectype);
  if (!node || !load || index < 0) return;
  char path[QO_PATH_SIZE];
  bool found = qo_db_objedit_pathname(path, node->files[index], db->path, db->language, row->type,
                                      rectype) == 1;
  // A data file normally has no record-type suffix. The second try looks for the same names with
  // the data abbreviation added.
  if (!found && rectype == QO_DB_REC_DATA) {
    found = qo_db_objedit_pathname(path, node->files[index], db->path, db->language, row->type,
                                   QO_DB_OBJEDIT_DATA_SECOND) == 1;
  }
  if (!found) {
    // The table is written later under "<type name>_<abbreviation>[_<language>].txt".
    std::string name = std::string(qo_type_to_name(row->type)) + "_" +
                       qo_database_rectype_to_recabbr(rectype) +
                       (db->language[0] ? "_" + std::string(db->language) : "") + ".txt";
    qo_strncpy(node->files[index], name.size() < QO_DB_FF_FILE_SIZE ? name.c_str() : "",
               QO_DB_FF_FILE_SIZE);
    return;
  }
  File file(qo_path_fopen(path, "r"));
  if (!file) return;
  // The flags are set as soon as the file opens, before any line is accepted. An empty areainfo or
  // areacode file therefore counts as read and keeps the old-format conversion from running.
  db->objtypes |= row->type;
  db->rectypes |= rectype;
  const char *name = qo_path_basename(path);
  auto entry = std::make_unique<qo_db_ff_entry>();
  ReadLines(file.get(), name, err,
            [&](const qo_str_tokens &tokens, const char *position, int line) {
              // The entry is reused for every line, so it is cleared first to keep values of the
              // previous record out of fields the loader does not set.
              std::memset(entry.get(), 0, sizeof *entry);
              // Only data entries carry their line number; the duplicate reports and the tie-break
              // between equal codes in the sort use it.
              if (rectype == QO_DB_REC_DATA) entry->position = line;
              if (load(entry.get(), row->type, &tokens, position, err) != 0) return;
              StoreLine(db, node, rectype, *entry, position, err);
            });
  // Data is left in file order here because Duplicates sorts it.
  if (rectype != QO_DB_REC_DATA) qo_db_ff_table_sort(node, rectype);
}

// Reads one shared file that holds a record type for all object types, sending each line to the
// node of the type named in its first token. Unlike the per-type loader it sets flags only through
// StoreLine, so a file without an accepted line leaves its record type unmarked.
void qo_db_objedit_load_all_file(qo_database *db, int32_t rectype, int32_t objtypes,
                                 int32_t rectypes, qo_errext *err) {
  if (!db || !(rectype & rectypes)) return;
  const std::string name =
      std::string("qo_all_") + qo_database_rectype_to_recabbr(rectype) + ".txt";
  const std::string path = Join(db->path, name.c_str());
  if (!qo_path_file_exists(path.c_str())) return;
  File file(qo_path_fopen(path.c_str(), "r"));
  if (!file) return;
  auto entry = std::make_unique<qo_db_ff_entry>();
  ReadLines(file.get(), name.c_str(), err,
            [&](const qo_str_tokens &tokens, const char *position, int line) {
              const int32_t type = tokens.count > 0 ? qo_name_to_type(tokens.tokens[0]) : 0;
              // Lines with no usable type name, or of a type that was not asked for, are skipped
              // without a report.
              if (!Asked(objtypes, type) || !Allowed(rectype, type)) return;
              const qo_db_csv_data *row = qo_db_csv_find_data(type);
              qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), type);
              const qo_db_csv_load_fn load = qo_db_csv_loader(type, rectype);
              if (!row || !node || !load) return;
              std::memset(entry.get(), 0, sizeof *entry);
              if (rectype == QO_DB_REC_DATA) entry->position = line;
              if (load(entry.get(), type, &tokens, position, err) != 0) return;
              StoreLine(db, node, rectype, *entry, position, err);
            });
  if (rectype == QO_DB_REC_DATA) return;
  // Lines of different types may be mixed in the file, so every node's table is sorted once the
  // whole file is in.
  for (qo_db_ff_obj_tbl *n = Nodes(db); n; n = n->next) qo_db_ff_table_sort(n, rectype);
}

// Each file covers all object types, so one run through the list already puts every code range and
// macro name ahead of the other records, which takes two passes in the per-type layout.
void qo_db_objedit_load_all(qo_database *db, int32_t objtypes, int32_t rectypes, qo_errext *err) {
  for (int32_t rectype : kAllFiles)
    qo_db_objedit_load_all_file(db, rectype, objtypes, rectypes, err);
}

// Fills the areainfo tables from the old single file, where the object type is a field of the
// record instead of part of the file name. Load calls it only when no areainfo was read in the
// current layout.
void qo_db_objedit_load_old_inf(qo_database *db, qo_errext *err) {
  if (!db) return;
  std::string used;
  File file =
      OpenFirst(db->path, {"areainfo_dat.txt", "areainfo_dat", "areainfo.txt", "areainfo"}, &used);
  if (!file) return;
  db->rectypes |= QO_DB_REC_AREAINFO;
  auto entry = std::make_unique<qo_db_ff_entry>();
  ReadLines(file.get(), used.c_str(), err,
            [&](const qo_str_tokens &tokens, const char *position, int) {
              std::memset(entry.get(), 0, sizeof *entry);
              if (qo_db_csv_load_areainfo(entry.get(), 0, &tokens, position, err) != 0) return;
              const int32_t type = entry->part.areainfo.type;
              // Nodes exist only for the asked object types, so records of other types find no
              // node and are dropped here.
              qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), type);
              if (!qo_db_csv_find_data(type) || !node) return;
              if (qo_db_ff_table_append(node, QO_DB_REC_AREAINFO, entry.get()) == 0)
                db->objtypes |= type;
            });
  for (qo_db_ff_obj_tbl *n = Nodes(db); n; n = n->next) {
    qo_db_ff_table_sort(n, QO_DB_REC_AREAINFO);
  }
}

// Splits each old metadata record in two: an extent, found or created, and an areacode record that
// ties the object's code to that extent. The extents have to be loaded beforehand, or existing
// ones can't be matched and would be added again.
void qo_db_objedit_load_old_mda(qo_database *db, qo_errext *err) {
  if (!db) return;
  qo_db_ff_obj_tbl *extents = qo_db_ff_obj_tbl_find(Nodes(db), QO_TYPE_EXTENT);
  // Without a node for extents there is nowhere to put the areas, so nothing is converted.
  if (!extents) return;
  std::string used;
  File file =
      OpenFirst(db->path, {"metadata_dat.txt", "metadata_dat", "metadata.txt", "metadata"}, &used);
  if (!file) return;
  db->rectypes |= QO_DB_REC_AREACODE;
  db->objtypes |= QO_TYPE_EXTENT;
  // First code given to an area that has no code of its own and matches no known extent. The first
  // such area gets 280000 and the next new one 280001.
  int32_t next_code = 280000;
  auto entry = std::make_unique<qo_db_ff_entry>();
  auto extent = std::make_unique<qo_db_ff_entry>();
  ReadLines(
      file.get(), used.c_str(), err, [&](const qo_str_tokens &tokens, const char *position, int) {
        std::memset(entry.get(), 0, sizeof *entry);
        if (qo_db_csv_load_metadata(entry.get(), QO_TYPE_METADATA, &tokens, position, err) != 0) {
          return;
        }
        // A copy is needed, because entry is cleared and reused for the areacode record while m is
        // still being read.
        const qo_db_rec_metadata m = entry->part.metadata;
        qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), m.type);
        if (!node) return;
        qo_vector *table = qo_db_ff_table(extents, QO_DB_REC_DATA);
        bool found = false;
        int32_t area = m.area_code;
        // A plain scan, because extents added by earlier lines sit unsorted at the end of the
        // table. It sees those too, so a later line with the same name and bounds reuses the code
        // given before.
        for (int32_t i = 0; table && i < table->length && !found; i++) {
          const qo_db_data_extent &x = AsEntry(qo_vector_get_ptr(table, i))->part.data.extent;
          // A record with an area code is matched by that code alone. Only without one do the
          // name, ignoring case, and all four bounds have to agree, and the extent's code is then
          // taken over.
          if (area != 0) {
            found = x.code == area;
          } else if (qo_strcmp_ci(x.name, m.name) == 0 && qo_eq(x.south, m.south) &&
                     qo_eq(x.north, m.north) && qo_eq(x.left, m.left) && qo_eq(x.right, m.right)) {
            found = true;
            area = x.code;
          }
        }
        if (!found) {
          if (area == 0) area = next_code++;
          std::memset(extent.get(), 0, sizeof *extent);
          qo_db_data_extent &x = extent->part.data.extent;
          x.code = area;
          qo_strncpy(x.name, m.name, QO_DB_NAME_SIZE);
          x.south = m.south;
          x.north = m.north;
          x.left = m.left;
          x.right = m.right;
          // The new extent must be reachable, also when no data file was read.
          if (qo_db_ff_table_append(extents, QO_DB_REC_DATA, extent.get()) == 0) {
            db->rectypes |= QO_DB_REC_DATA;
          }
        }
        std::memset(entry.get(), 0, sizeof *entry);
        // The areacode record gets the object's code, the extent's code settled above and the
        // accuracy.
        entry->part.areacode = {m.code, area, m.accuracy};
        qo_db_ff_table_append(node, QO_DB_REC_AREACODE, entry.get());
        db->objtypes |= m.type;
      });
  for (qo_db_ff_obj_tbl *n = Nodes(db); n; n = n->next) qo_db_ff_table_sort(n, QO_DB_REC_AREACODE);
  // New extents were appended at the end, after the duplicate step had sorted the table, so code
  // order must be restored before searches use it.
  qo_db_ff_table_sort(extents, QO_DB_REC_DATA);
}

int qo_db_objedit_load(qo_database *db, qo_errext *err) {
  if (!db) return -1;
  // On entry the two masks say what is wanted, on return what was found. The request is saved and
  // the masks cleared so that the loaders can build them up again from what they read.
  const int32_t asked_types = db->objtypes, asked_recs = db->rectypes;
  db->objtypes = 0;
  db->rectypes = 0;
  for (const qo_db_csv_data *row = qo_db_csv_data_tbl; row->type; row++) {
    if (!Asked(asked_types, row->type)) continue;
    qo_db_ff_obj_tbl *node = qo_db_ff_node_new(db, row->type);
    if (!node) {
      qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, QO_ERR_NO_MEMORY, db->path);
      return -1;
    }
    // The tables of the asked record types exist from the start (empty until read); a table
    // of a record type not asked for is made only when a record is added.
    for (int32_t bit = QO_DB_REC_DATA; bit <= QO_DB_REC_EPOCH; bit <<= 1) {
      // A type whose row has no data size gets no data table.
      if ((asked_recs & bit) && Allowed(bit, row->type) &&
          (bit != QO_DB_REC_DATA || row->size > 0)) {
        qo_db_ff_table(node, bit);
      }
    }
  }
  if (db->ff_options & QO_DB_CSV_OPT_SINGLEFILE) {
    qo_db_objedit_load_all(db, asked_types, asked_recs, err);
  } else {
    // Code ranges and macro names of all types are read before any other record of any type, so
    // later records can refer to those of a type that stands further down the table. Merging the
    // two loops would lose that.
    for (const qo_db_csv_data *row = qo_db_csv_data_tbl; row->type; row++) {
      if (!Asked(asked_types, row->type)) continue;
      qo_db_objedit_load_table(db, row, QO_DB_REC_CODERANGE, asked_recs, err);
      qo_db_objedit_load_table(db, row, QO_DB_REC_DEFSTRING, asked_recs, err);
    }
    for (const qo_db_csv_data *row = qo_db_csv_data_tbl; row->type; row++) {
      if (!Asked(asked_types, row->type)) continue;
      for (int32_t rectype : kSecondPass)
        qo_db_objedit_load_table(db, row, rectype, asked_recs, err);
    }
  }
  // This must follow all data files and come before the metadata conversion, which matches against
  // the cleaned extents and sorts that table itself.
  Duplicates(db, err);
  // The old files are a fallback: each is tried only if its record type was asked for and the
  // current layout did not mark it as read.
  if ((asked_recs & QO_DB_REC_AREAINFO) && !(db->rectypes & QO_DB_REC_AREAINFO)) {
    qo_db_objedit_load_old_inf(db, err);
  }
  if ((asked_recs & QO_DB_REC_AREACODE) && !(db->rectypes & QO_DB_REC_AREACODE)) {
    qo_db_objedit_load_old_mda(db, err);
  }
  return 0;
}

}  // extern "C"
