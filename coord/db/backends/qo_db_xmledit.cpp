/* The xmledit back-end over the flat-file table engine: a directory of XML files, one per object
 * type and record kind (optionally per language), read record by record into the engine's
 * tables when the database opens, and its changed tables written back, each file beside its
 * target and renamed over it. */
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_file_internal.h"
#include "coord/db/backends/qo_db_xml.h"
#include "coord/db/factory/qo_factory.h"

namespace {

// The order in which load reads the kinds of each type, after the code ranges and macro names
// of every type.
constexpr int32_t kSecondPass[] = {QO_DB_REC_DATA,      QO_DB_REC_CODECHANGE, QO_DB_REC_DEPRECATED,
                                   QO_DB_REC_SYNONYM,   QO_DB_REC_DISPNAME,   QO_DB_REC_DESCRIPTION,
                                   QO_DB_REC_AREAINFO,  QO_DB_REC_AREACODE,   QO_DB_REC_VERSION,
                                   QO_DB_REC_EXCEPTION, QO_DB_REC_GCSVCS,     QO_DB_REC_AXIS,
                                   QO_DB_REC_ENSEMBLE,  QO_DB_REC_EPOCH};

// The engine keeps its per-type nodes behind the database's untyped data pointer. The cast holds
// only for a database opened through the flat-file engine.
qo_db_ff_obj_tbl *Nodes(const qo_database *db) {
  return static_cast<qo_db_ff_obj_tbl *>(db->data);
}

// Every bit of the type must be in the mask, not just one: type 011 against mask 001 leaves 001,
// which differs from the type, so it was not asked for. Type 0 is refused first, as it would
// otherwise match any mask.
bool Asked(int32_t mask, int32_t type) {
  return type != 0 && (mask & type) == type;
}

// Two kinds are limited to certain types before any file is looked for. Other kinds pass here, and
// their codecs may still refuse a type, as the exception and ensemble codecs do.
bool Allowed(int32_t rectype, int32_t type) {
  if (rectype == QO_DB_REC_AREAINFO) return (type & QO_DB_FF_AREAINFO_TYPES) != 0;
  if (rectype == QO_DB_REC_AREACODE) return (type & QO_DB_FF_AREACODE_TYPES) != 0;
  return true;
}

// The same flags go to the codecs that build elements and to the calls that write them, so a file
// has one layout from its start tag to its end tag.
int32_t WriterFlags(int32_t options) {
  return (options & QO_DB_XML_OPT_MULTILINE) ? QO_DB_XML_FLAGS_ML : QO_DB_XML_FLAGS;
}

// Carries the state of one file through the reader's untyped callback argument. It lives on the
// stack of the function that reads the file, so nothing may keep a pointer to it after the read.
struct LoadContext {
  qo_db_ff_obj_tbl *node;
  const qo_db_xml_data *row;
  const char *file;  // the node's file-name slot of the kind
  qo_errext *err;
  int32_t type;
  int32_t options;
  // Elements met so far in this file, refused ones included; the first is 1.
  int32_t counter;
  int32_t rectype;
  qo_database *db;
};

// The code-range check: a range sharing a code with a known range of the type is reported with
// 135 and dropped.
bool RangeFree(int32_t type, const qo_db_rec_coderange &r, const char *context, qo_errext *err) {
  // The factory compares the pair with the ranges it knows for the type and hands back the one
  // that clashes, so the report can show its ends, authority and version next to the position of
  // the new range.
  const int32_t pair[2] = {r.low, r.high};
  qo_coderange known{};
  if (!qo_factory_coderanges_overlap(type, pair, &known)) return true;
  char text[QO_ERR_TEXT_SIZE];
  std::snprintf(text, sizeof text, "%d, %d, %s, %s", known.low, known.high, known.auth_name,
                known.auth_version);
  qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 135, context, 's', text);
  return false;
}

// One record element of any kind: read by the kind's codec and appended to the table.
int LoadRecord(void *argument, qo_xd *element) {
  auto *c = static_cast<LoadContext *>(argument);
  // Counted before anything can refuse the element, so the number in a report is the element's
  // place in the file. The third element gives a context of the file name followed by ": 3", even
  // if the second was dropped.
  c->counter++;
  char context[QO_ERR_ROUTINE_SIZE];
  std::snprintf(context, sizeof context, "%s: %d", c->file, c->counter);
  const qo_db_xml_load_fn load = qo_db_xml_loader(c->type, c->rectype);
  // Every path of this function returns 0. A refused record is missing from the table, but the
  // reader does not see it as a failure, so one bad element does not cost the rest of the file.
  if (!load) return 0;
  auto entry = std::make_unique<qo_db_ff_entry>();
  // Sorting later moves the records about, so a data record keeps its place in the file for the
  // reports on duplicates.
  if (c->rectype == QO_DB_REC_DATA) entry->position = c->counter;
  if (load(entry.get(), c->type, element, context, c->err) != 0) return 0;
  // The overlap test needs both ends, so it can run only after the codec has filled them in.
  if (c->rectype == QO_DB_REC_CODERANGE &&
      !RangeFree(c->type, entry->part.coderange, context, c->err)) {
    return 0;
  }
  qo_db_ff_table_append(c->node, c->rectype, entry.get());
  return 0;
}

const qo_db_ff_entry *AsEntry(const void *element) {
  return static_cast<const qo_db_ff_entry *>(element);
}

// Removes each record equal to the one kept before it (the earlier in the file), reporting it.
template <typename Same, typename Report>
void DropLater(qo_vector *table, Same same, Report report) {
  // Compares neighbours only, so the table must already be sorted by whatever the comparison looks
  // at. After a deletion the index stays put, because the next record has moved into that slot.
  // Codes 5, 5, 5, 7 lose two records at index 1, then 5 and 7 differ, and 5, 7 remain.
  int32_t i = 1;
  while (i < table->length) {
    const void *kept = qo_vector_get_ptr(table, i - 1);
    const void *next = qo_vector_get_ptr(table, i);
    if (same(AsEntry(kept), AsEntry(next))) {
      // The report has to come before the deletion, since it reads the record through a pointer
      // into the table.
      report(AsEntry(next));
      qo_vector_del(table, i);
    } else {
      i++;
    }
  }
}

std::string NameOf(const qo_db_ff_entry *e) {
  // The plain name wins when there is one. The wide name is converted only if the plain one is
  // empty, so records that hold their names in different forms can still be compared as UTF-8.
  if (e->name[0] || !e->uname[0]) return e->name;
  char utf8[QO_DB_NAME_SIZE * 3];
  qo_str_uni_to_utf8(utf8, e->uname, sizeof utf8);
  return utf8;
}

// The checks of a data table after its file: duplicate names and codes dropped with
// "validate", then the order by code.
void CheckData(qo_db_ff_obj_tbl *node, const char *file, int32_t options, qo_errext *err) {
  qo_vector *table = node->tables[0];
  if (!table || table->length == 0) return;
  const bool validate = (options & QO_DB_XML_OPT_VALIDATE) != 0;
  // Extents may share a name, so they skip the name check. Their codes are still checked below.
  const bool extent = node->type == QO_TYPE_EXTENT;
  if (validate && !extent) {
    // Sorting by name brings equal names together for DropLater. This order is temporary; the sort
    // by code below replaces it.
    qo_vector_sort(table, qo_db_ff_sort_compare_data_name);
    DropLater(
        table,
        [](const qo_db_ff_entry *a, const qo_db_ff_entry *b) {
          return qo_strcmp_ci(NameOf(a).c_str(), NameOf(b).c_str()) == 0;
        },
        [&](const qo_db_ff_entry *dropped) {
          char routine[QO_ERR_ROUTINE_SIZE];
          std::snprintf(routine, sizeof routine, "%s; %d", file, dropped->position);
          qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 129, routine, 's', NameOf(dropped).c_str());
        });
  }
  // Runs with or without "validate", as the table must end up in code order either way. The
  // duplicate-code check below depends on it too, so it cannot move ahead of this line.
  qo_db_ff_table_sort(node, QO_DB_REC_DATA);
  if (!validate) return;
  DropLater(
      table,
      [](const qo_db_ff_entry *a, const qo_db_ff_entry *b) {
        return a->part.data.code == b->part.data.code;
      },
      [&](const qo_db_ff_entry *dropped) {
        char routine[QO_ERR_ROUTINE_SIZE];
        std::snprintf(routine, sizeof routine, "%s: %d", file, dropped->position);
        qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 102, routine, 'd', dropped->part.data.code);
      });
}

// The name a table of a pair without a file is saved under.
std::string DefaultName(int32_t type, int32_t rectype) {
  // Uses the type's full name and no language, for example the type name, an underscore, the
  // kind's abbreviation and ".xml".
  return std::string(qo_type_to_name(type)) + "_" + qo_database_rectype_to_recabbr(rectype) +
         ".xml";
}

}  // namespace

extern "C" {

// The hooks that the shared flat-file engine calls for this format: loading, saving and reading
// the option words. Opening a database hands them over through qo_db_xmledit_ff_open.
const qo_db_ff_vector qo_db_xmledit_ff_vector = {qo_db_xmledit_load, qo_db_xmledit_save,
                                                 qo_db_xmledit_opts};

const qo_db_vector qo_db_xmledit_ff_vector_tbl = qo_db_file::FlatFileTable(qo_db_xmledit_ff_open);

const qo_db_vector *qo_db_xmledit_vector(int32_t, int32_t) {
  // Neither argument is used; one static table serves every request, and the caller must not free
  // it.
  return &qo_db_xmledit_ff_vector_tbl;
}

int qo_db_xmledit_ff_open(qo_database *db, qo_errext *err) {
  return qo_db_file::FlatFileOpen(db, &qo_db_xmledit_ff_vector, err);
}

int32_t qo_db_xmledit_opts(const char *text) {
  // "ml" and "multi-line" set the same bit, so either word, or both, gives the same result.
  static constexpr qo_db_file::OptionWord kWords[] = {{"macro", QO_DB_XML_OPT_MACRO},
                                                      {"nosynauths", QO_DB_XML_OPT_NOSYNAUTHS},
                                                      {"ml", QO_DB_XML_OPT_MULTILINE},
                                                      {"multi-line", QO_DB_XML_OPT_MULTILINE},
                                                      {"validate", QO_DB_XML_OPT_VALIDATE}};
  return qo_db_file::OptionBits(text, kWords);
}

// Looks for an existing file and returns 1 at the first hit. With a language, the order is
// abbreviation with language, abbreviation alone, full type name with language, full type name
// alone; without one, the two language forms are skipped. On 0 after a full search, the buffer and
// slot hold the last name tried, the full type name without language, which is the same name that
// DefaultName builds. A null buffer, slot or directory also gives 0.
int qo_db_xmledit_pathname(char *buffer, char *slot, const char *directory, const char *language,
                           int32_t type, int32_t rectype) {
  if (!buffer || !slot || !directory) return 0;
  buffer[0] = '\0';
  const std::string kind = qo_database_rectype_to_recabbr(rectype);
  const bool lang = language && *language;
  for (const char *stem : {qo_type_to_abbr(type), qo_type_to_name(type)}) {
    for (int with_lang = lang ? 1 : 0; with_lang >= 0; with_lang--) {
      const std::string name = std::string(stem) + "_" + kind +
                               (with_lang ? "_" + std::string(language) : std::string()) + ".xml";
      const std::string full = std::string(directory) + "/" + name;
      qo_strncpy(buffer, full.c_str(), QO_PATH_SIZE);
      // A name too long for its slot is never stored cut: the slot is left empty and the save
      // writes the table under its full default name.
      qo_strncpy(slot, name.size() < QO_DB_FF_FILE_SIZE ? name.c_str() : "", QO_DB_FF_FILE_SIZE);
      // The uncut path is the one tested, and its length is checked first, so a path that was cut
      // to fit the buffer is never reported as found.
      if (full.size() < QO_PATH_SIZE && qo_path_file_exists(full.c_str())) return 1;
    }
  }
  return 0;
}

void qo_db_xmledit_load_obj(qo_database *db, const qo_db_xml_data *row, int32_t rectype,
                            int32_t rectypes, qo_errext *err) {
  if (!db || !row || !(rectype & rectypes) || !Allowed(rectype, row->type)) return;
  // Data records need a codec of their own for each type, so a type without one is skipped here.
  // The other kinds use codecs shared between types.
  if (rectype == QO_DB_REC_DATA && !row->load) return;
  qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), row->type);
  const int index = qo_db_ff_rec_index(rectype);
  if (!node || index < 0) return;
  char path[QO_PATH_SIZE];
  // The search also writes the node's file-name slot, so a table read from a language file, or
  // from one named by abbreviation, is later saved under that same name.
  if (qo_db_xmledit_pathname(path, node->files[index], db->path, db->language, row->type,
                             rectype) != 1) {
    return;
  }
  FILE *file = qo_path_fopen(path, "r");
  if (!file) return;
  // The bits are set only once the file has opened, so after loading the masks tell which types
  // and kinds had a file, not which were asked for.
  db->objtypes |= row->type;
  db->rectypes |= rectype;
  if (!qo_db_ff_table(node, rectype)) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, QO_ERR_NO_MEMORY, db->path);
    std::fclose(file);
    return;
  }
  LoadContext c{node, row, node->files[index], err, row->type, db->ff_options, 0, rectype, db};
  // A file that is not well-formed keeps the records read before the fault.
  qo_xd_free_list(qo_vxml_load_fp_cb(file, LoadRecord, &c, nullptr));
  std::fclose(file);
  if (rectype == QO_DB_REC_DATA) {
    // Data tables get the duplicate checks, which include their sort by code; other kinds need
    // only the sort. Either way the order is settled after the whole file has been read, not
    // record by record.
    CheckData(node, node->files[index], db->ff_options, err);
  } else {
    qo_db_ff_table_sort(node, rectype);
  }
}

// Makes one reader callback per kind. The context must be a LoadContext; if it is null or set up
// for another kind, the element is ignored and 0 returned, so a callback cannot put a record into
// the wrong table.
#define QO_DB_XMLEDIT_CB(kind, bit)                                    \
  int qo_db_xmledit_load_obj_##kind##_cb(void *context, qo_xd *node) { \
    auto *c = static_cast<LoadContext *>(context);                     \
    if (!c || c->rectype != bit) return 0;                             \
    return LoadRecord(c, node);                                        \
  }
QO_DB_XMLEDIT_CB(data, QO_DB_REC_DATA)
QO_DB_XMLEDIT_CB(chgs, QO_DB_REC_CODECHANGE)
QO_DB_XMLEDIT_CB(deps, QO_DB_REC_DEPRECATED)
QO_DB_XMLEDIT_CB(syns, QO_DB_REC_SYNONYM)
QO_DB_XMLEDIT_CB(rngs, QO_DB_REC_CODERANGE)
QO_DB_XMLEDIT_CB(dsps, QO_DB_REC_DISPNAME)
QO_DB_XMLEDIT_CB(dscs, QO_DB_REC_DESCRIPTION)
QO_DB_XMLEDIT_CB(defs, QO_DB_REC_DEFSTRING)
QO_DB_XMLEDIT_CB(infs, QO_DB_REC_AREAINFO)
QO_DB_XMLEDIT_CB(acos, QO_DB_REC_AREACODE)
QO_DB_XMLEDIT_CB(vers, QO_DB_REC_VERSION)
QO_DB_XMLEDIT_CB(excs, QO_DB_REC_EXCEPTION)
QO_DB_XMLEDIT_CB(gves, QO_DB_REC_GCSVCS)
QO_DB_XMLEDIT_CB(axis, QO_DB_REC_AXIS)
QO_DB_XMLEDIT_CB(enss, QO_DB_REC_ENSEMBLE)
QO_DB_XMLEDIT_CB(epcs, QO_DB_REC_EPOCH)
#undef QO_DB_XMLEDIT_CB

int qo_db_xmledit_load(qo_database *db, qo_errext *err) {
  if (!db) return -1;
  // The two masks carry the request in and the result out. The request is saved and the masks
  // cleared, so that each file that opens can add its own bits.
  const int32_t asked_types = db->objtypes, asked_recs = db->rectypes;
  db->objtypes = 0;
  db->rectypes = 0;
  // A node is made for each requested type before any file is read, so the later passes can rely
  // on finding one. The table of types ends with a row whose type is 0.
  for (const qo_db_xml_data *row = qo_db_xml_tbl; row->type; row++) {
    if (!Asked(asked_types, row->type)) continue;
    qo_db_ff_obj_tbl *node = qo_db_ff_node_new(db, row->type);
    if (!node) {
      qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, QO_ERR_NO_MEMORY, db->path);
      return -1;
    }
    // Every pair gets its file name now, so records added later are saved under it.
    for (int32_t bit = QO_DB_REC_DATA; bit <= QO_DB_REC_EPOCH; bit <<= 1) {
      const std::string name = DefaultName(row->type, bit);
      qo_strncpy(node->files[qo_db_ff_rec_index(bit)], name.c_str(), QO_DB_FF_FILE_SIZE);
    }
  }
  // Ranges and macro names of all requested types are read before other records, because a record
  // may name codes of another type: an exception of a GEOGTRAN refers to GEOGCS codes. Finishing
  // one type at a time would read such names too early.
  for (const qo_db_xml_data *row = qo_db_xml_tbl; row->type; row++) {
    if (!Asked(asked_types, row->type)) continue;
    qo_db_xmledit_load_obj(db, row, QO_DB_REC_CODERANGE, asked_recs, err);
    qo_db_xmledit_load_obj(db, row, QO_DB_REC_DEFSTRING, asked_recs, err);
  }
  for (const qo_db_xml_data *row = qo_db_xml_tbl; row->type; row++) {
    if (!Asked(asked_types, row->type)) continue;
    for (int32_t rectype : kSecondPass) qo_db_xmledit_load_obj(db, row, rectype, asked_recs, err);
  }
  // A missing file is no error, so 0 does not mean that anything was read; the masks show that.
  return 0;
}

void qo_db_xmledit_save_obj(const qo_db_xml_data *row, const char *directory,
                            qo_db_ff_obj_tbl *node, int32_t rectype, int32_t options) {
  const int index = qo_db_ff_rec_index(rectype);
  // Only a table marked dirty is written, so saving an unchanged database leaves its files alone.
  if (!row || !node || !directory || index < 0 || !node->dirty[index]) return;
  const qo_db_xml_save_fn save = qo_db_xml_saver(row->type, rectype);
  if (!save) {
    // With no codec for this pair there is nothing to write, now or later, so the mark is cleared.
    node->dirty[index] = 0;
    return;
  }
  const std::string name =
      node->files[index][0] ? node->files[index] : DefaultName(row->type, rectype);
  const std::string path = std::string(directory) + "/" + name;
  const qo_vector *table = node->tables[index];
  // An empty table is saved by deleting its file, so a later load finds no file for the pair
  // instead of one without records.
  if (!table || table->length == 0) {
    qo_path_file_delete(path.c_str());
    node->dirty[index] = 0;
    return;
  }
  const int32_t flags = WriterFlags(options);
  qo_db_file::AtomicFile out(path);
  if (FILE *f = out.get()) {
    qo_vxml_save_beg(f, "QO", flags, nullptr);
    // One entry is reused for the whole table and filled anew from each stored element, as the
    // codecs take full entries and not the table's own form.
    auto entry = std::make_unique<qo_db_ff_entry>();
    for (int32_t i = 0; i < table->length; i++) {
      qo_db_ff_element_to_entry(node, rectype, qo_vector_get_ptr(table, i), entry.get());
      // With "nosynauths", synonyms that name an authority are left out of the file. They stay in
      // the table in memory.
      if (rectype == QO_DB_REC_SYNONYM && (options & QO_DB_XML_OPT_NOSYNAUTHS) &&
          entry->part.synonym.authority[0]) {
        continue;
      }
      qo_xd *element = save(entry.get(), row->type, options, flags);
      // A codec returns null for a type it does not serve or when no element could be made; that
      // record is passed over and the rest are still written.
      if (!element) continue;
      qo_vxml_save_ent(f, element, flags, nullptr);
      // Each element is freed as soon as it is written, so memory use does not grow with the
      // table.
      qo_xd_free_list(element);
    }
    qo_vxml_save_end(f, "QO", flags, nullptr);
    // Comes after the end tag, so that what replaces the target is a finished document.
    out.Commit();
  }
  node->dirty[index] = 0;
}

// Each of these fixes the kind and passes the rest on, so the dirty test, the deletion of empty
// tables and the choice of file name are the same as in a full save.
#define QO_DB_XMLEDIT_SAVE(kind, bit)                                              \
  void qo_db_xmledit_save_##kind(const qo_db_xml_data *row, const char *directory, \
                                 qo_db_ff_obj_tbl *node, int32_t options) {        \
    qo_db_xmledit_save_obj(row, directory, node, bit, options);                    \
  }
QO_DB_XMLEDIT_SAVE(excs, QO_DB_REC_EXCEPTION)
QO_DB_XMLEDIT_SAVE(gves, QO_DB_REC_GCSVCS)
QO_DB_XMLEDIT_SAVE(axis, QO_DB_REC_AXIS)
QO_DB_XMLEDIT_SAVE(enss, QO_DB_REC_ENSEMBLE)
QO_DB_XMLEDIT_SAVE(epcs, QO_DB_REC_EPOCH)
#undef QO_DB_XMLEDIT_SAVE

void qo_db_xmledit_save(qo_database *db, int32_t type, int32_t rectype, qo_errext *) {
  if (!db || !(db->mode & QO_DB_MODE_READWRITE)) return;
  // Kind 0 means all kinds; any other value must be one that the engine knows.
  if (rectype != 0 && qo_db_ff_rec_index(rectype) < 0) return;
  for (const qo_db_xml_data *row = qo_db_xml_tbl; row->type; row++) {
    // Type 0 selects every row. Another value must equal the row's type exactly, so several types
    // joined in one mask do not select each of them, unlike at loading.
    if (type != 0 && row->type != type) continue;
    // A type that was not asked for at opening has no node and is skipped.
    if (qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), row->type)) {
      for (int32_t bit = QO_DB_REC_DATA; bit <= QO_DB_REC_EPOCH; bit <<= 1) {
        if (rectype == 0 || rectype == bit)
          qo_db_xmledit_save_obj(row, db->path, node, bit, db->ff_options);
      }
    }
    // With a type given, this point is reached only on its own row, so the search can end.
    if (type != 0) break;
  }
}

// This function and the two after it forward to the shared XML helpers with their arguments
// unchanged. Null handling and return values are those of the helpers, so a change to the header
// or parameter format belongs there.
int qo_db_xmledit_hdr_to_xd(const qo_db_ff_entry *record, qo_xd *element, int32_t type,
                            int32_t options) {
  return qo_db_xml_save_hdr(record, element, type, options);
}

int qo_db_xmledit_add_param(qo_xd *element, const qo_db_parm *slot, int32_t options,
                            int32_t flags) {
  return qo_db_xml_add_param(element, slot, options, flags);
}

int qo_db_xmledit_xd_to_hdr(qo_db_ff_entry *record, const qo_xd *element, int32_t type,
                            qo_errext *err) {
  return qo_db_xml_load_hdr(record, element, type, err);
}

}  // extern "C"
