/* The process-wide list of open databases: specifications "name@path(option,...)" parsed,
 * databases opened by back-end name and given ids, kept newest first and closed; the list of
 * QODATABASE opened at first use; questions about the open databases; and locked access to
 * their records (search, index, count and record changes). */
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/base/qo_version.h"
#include "coord/db/backends/qo_db_extern.h"
#include "coord/db/factory/qo_factory_internal.h"

using namespace qo_factory_detail;

namespace {

// Longest specification text, in bytes without the terminator. The parser refuses a longer text,
// qo_database_init ignores a longer list as a whole, and qo_database_language_set cuts its text to
// this length instead.
constexpr int kSpecTextMax = 3071;
// Any one of these bits makes qo_database_open create a mutex for the database. Without them
// db->lock stays null and DbLock does nothing.
constexpr int32_t kLockModes = QO_DB_MODE_READWRITE | QO_DB_MODE_LOCKED | QO_DB_MODE_LOADLAZY;

// Head of the list, changed only under StartLock(). The list owns both the nodes and the database
// records they point to; qo_database_close frees them together.
DbNode *g_head = nullptr;
// Set once the list was started (by init or an open); read without the lock by the searches.
std::atomic<bool> g_initialized{false};
// Set when no start-up is running: a search that sees it may walk the list without the lock.
std::atomic<bool> g_ready{false};
// Number of qo_database_init calls in progress, guarded by StartLock(). While it is above 0,
// MarkReady does nothing, so an open made during start-up cannot announce a half-built list.
int g_init_depth = 0;
// The last id given out. It is raised before use, so the first id is 1 and 0 stays free to mean
// "all" or "none". Nothing resets it, so the id of a closed database does not come back, even
// after qo_database_uninit.
int32_t g_curr_id = 0;

// The languages in which qo_database_init opens items that name none. `set` records that a value
// was given, even a null one. `tokens` is split from the caller's text and not from `text`, so the
// 128 bytes of `text` do not limit the tokens.
struct Languages {
  bool set = false;
  char text[128] = "";
  qo_str_tokens tokens{};
};
// Created at first use and never deleted, so it can still be used while static objects are being
// destroyed at exit.
Languages &Langs() {
  static Languages *l = new Languages();
  return *l;
}

// An earlier qo_database_language_set wins over the environment. An unset QODBLANG also counts as
// set afterwards, so the variable is read once at most.
void LanguagesFromEnv() {
  if (!Langs().set) qo_database_language_set(qo_getenv("QODBLANG"));
}

// Guard of one back-end call under the database's lock.
class DbLock {
 public:
  // The mutex pointer is null for a database opened without any of the kLockModes bits; the guard
  // then has no effect.
  explicit DbLock(qo_database *db) : m_(db->lock) {
    if (m_) qo_mutex_enter(m_);
  }
  ~DbLock() {
    if (m_) qo_mutex_leave(m_);
  }
  // A copy would leave the same mutex a second time.
  DbLock(const DbLock &) = delete;
  DbLock &operator=(const DbLock &) = delete;

 private:
  qo_mutex *m_;
};

// The mutex is deleted before the back-end's close runs, so close works without the lock and no
// other call may still be using the database. The record is freed here, so close must release only
// what the back-end itself attached.
void Unload(qo_database *db) {
  if (db->lock) qo_mutex_delete(db->lock);
  db->lock = nullptr;
  if (db->vector && db->vector->close) db->vector->close(db);
  qo_memdealloc(db);
}

// The word list of "objtypes=", "tables=" and "rectypes=".
int32_t ParseTypeWords(const char *text, bool records, int32_t *rec_add, int32_t *rec_remove) {
  // Object type words and record type words share this parser; `records` selects the abbreviation
  // table and what "all" stands for.
  const int32_t all = records ? QO_DB_REC_ALL : QO_FACTORY_ALL_OBJTYPES;
  if (!text) text = "";
  // Empty text, or text that starts with "-", begins with every type, and the words then take
  // away. Other text begins with none. So "-mda" gives all types except QO_TYPE_EXTENT, while
  // "mda" gives QO_TYPE_EXTENT alone.
  int32_t result = (*text == '\0' || *text == '-') ? all : 0;
  const char *p = text;
  while (*p) {
    bool remove = false;
    // One character that is not a letter is consumed as a separator. Only a "-" directly before a
    // word makes it a removal: in "- mda" the blank resets `remove`, and the word is added.
    if (!qo_isalpha(static_cast<unsigned char>(*p))) {
      if (*p == ',') break;
      remove = *p == '-';
      p++;
    }
    const char *start = p;
    while (*p && qo_isalpha(static_cast<unsigned char>(*p))) p++;
    const size_t len = static_cast<size_t>(p - start);
    // Length 0 means two separators in a row. Words above 22 letters would not fit `word` with its
    // terminator and are skipped. Either way p has already moved on, so the loop ends.
    if (len == 0 || len > 22) continue;
    char word[23];
    std::memcpy(word, start, len);
    word[len] = '\0';
    // `bits` goes into the returned mask, `recbits` to the caller through rec_add or rec_remove,
    // because "mda" and "inf" also stand for record types.
    int32_t bits = 0, recbits = 0;
    if (qo_strcmp_ci(word, "all") == 0) {
      bits = all;
    } else if (!records && qo_strcmp_ci(word, "mda") == 0) {
      bits = QO_TYPE_EXTENT;
      recbits = QO_DB_REC_AREACODE;
    } else if (!records && qo_strcmp_ci(word, "inf") == 0) {
      recbits = QO_DB_REC_AREAINFO;
    } else {
      bits = records ? qo_database_recabbr_to_rectype(word) : qo_abbr_to_type(word);
      // An unknown abbreviation must not be merged as a negative number, which would set nearly
      // every bit; as 0 it changes nothing.
      if (bits < 0) bits = 0;
    }
    if (remove) {
      result &= ~bits;
      if (rec_remove) *rec_remove |= recbits;
    } else {
      result |= bits;
      if (rec_add) *rec_add |= recbits;
    }
  }
  return result;
}

// Decides whether an open database can serve a specification. Its masks may be wider than those
// asked for: one opened with types 0x7 serves a request for 0x3, but one opened with 0x3 does not
// serve 0x7, and a second database is opened. Mode, options, status and authority are not
// compared.
bool SpecMatches(const qo_database *db, const qo_database_spec *spec) {
  return qo_strcmp_ci(db->name, spec->name) == 0 &&
         ((db->mode & QO_DB_MODE_ANYPATH) || qo_strcmp_ci(db->path, spec->path) == 0) &&
         qo_strcmp_ci(db->language, spec->language) == 0 &&
         (db->objtypes & spec->objtypes) == spec->objtypes &&
         (db->rectypes & spec->rectypes) == spec->rectypes;
}

void TrimInPlace(char *text) {
  size_t start = 0, end = std::strlen(text);
  while (start < end && qo_isspace(static_cast<unsigned char>(text[start]))) start++;
  while (end > start && qo_isspace(static_cast<unsigned char>(text[end - 1]))) end--;
  // Source and target overlap, hence memmove. For "  ab " start is 2 and end is 4, so two bytes
  // move to the front and the terminator goes to index 2. Text of blanks alone ends with start
  // equal to end and becomes empty.
  std::memmove(text, text + start, end - start);
  text[end - start] = '\0';
}

// Called on the ways out of an open and at the end of a start-up. The release store pairs with the
// acquire load in qo_database_init: a thread that sees true also sees the nodes linked before it.
void MarkReady() {
  if (g_init_depth == 0) g_ready.store(true, std::memory_order_release);
}

}  // namespace

namespace qo_factory_detail {

// Recursive because qo_database_init holds it while calling qo_database_open and
// qo_database_close, which take it again, as do back-end routines that open databases, such as
// qo_db_builtin_check.
std::recursive_mutex &StartLock() {
  static std::recursive_mutex *m = new std::recursive_mutex();
  return *m;
}

// Neither starts the list nor takes the lock; the caller sees to both.
DbNode *ListHead() {
  return g_head;
}

// Returns null both when no database would be searched and when more than one would, so null only
// says that there is no single answer.
const qo_database *SoleSearchedDatabase() {
  qo_database_init(nullptr, 0, 0);
  const qo_database *sole = nullptr;
  for (DbNode *n = g_head; n; n = n->next) {
    const qo_database *db = n->db;
    // As qo_database_search_internal chooses the databases it asks.
    if (!db->enabled || (db->mode & QO_DB_MODE_TEMP) || !db->vector->search) continue;
    if (sole) return nullptr;
    sole = db;
  }
  return sole;
}

}  // namespace qo_factory_detail

extern "C" {

// The record type bits are or-ed into what the two variables already hold, so the caller sets them
// to 0 first. Reading stops at the first comma, and null text gives all object types.
int32_t qo_database_objtypes_parse(const char *text, int32_t *rec_add, int32_t *rec_remove) {
  return ParseTypeWords(text, false, rec_add, rec_remove);
}

// Splits "name@path(options)" and fills in defaults. With "qo_db_abc@dir(language=en,loaddata)"
// the name becomes "abc", the path "dir", the language "en", and QO_DB_MODE_LOADDATA joins the
// mode. The specification is reset before the text is checked, so after a failure it no longer
// holds its former contents.
int qo_database_name_parse(qo_database_spec *spec, const char *text, int32_t objtypes,
                           int32_t rectypes, int32_t mode) {
  if (!spec) return -1;
  *spec = qo_database_spec{};
  spec->mode = mode;
  spec->status = QO_STATUS_USER;
  if (!text || !*text) return -1;
  if (std::strlen(text) > static_cast<size_t>(kSpecTextMax)) return -1;
  std::string head(text), options;
  bool has_options = false;
  // The first "(" ends the name and path, so a path cannot contain one.
  const size_t open = head.find('(');
  if (open != std::string::npos) {
    has_options = true;
    options = head.substr(open + 1);
    // Text after the first ")" is ignored; if there is none, the options run to the end.
    const size_t close = options.find(')');
    if (close != std::string::npos) options.resize(close);
    head.resize(open);
  }
  // Only the first "@" separates, so a path may contain further ones.
  const size_t at = head.find('@');
  const std::string name = at == std::string::npos ? head : head.substr(0, at);
  const std::string path = at == std::string::npos ? std::string() : head.substr(at + 1);
  // Names and paths that are too long are refused rather than cut, since a cut one could name a
  // different database.
  if (name.size() > 255 || path.size() > 255) return -1;
  Copy(spec->name, name.c_str());
  Copy(spec->path, path.c_str());
  spec->objtypes = objtypes ? objtypes : QO_FACTORY_ALL_OBJTYPES;
  spec->rectypes = rectypes ? rectypes : QO_DB_REC_ALL;
  if (has_options) {
    // Collected over all options and applied after the loop, so the order of "objtypes=" and
    // "rectypes=" does not matter.
    int32_t rec_add = 0, rec_remove = 0;
    auto tokens = std::make_unique<qo_str_tokens>();
    const int n = qo_str_tokenize(tokens.get(), options.c_str(), ",", QO_STR_TOKENS_MAX);
    static constexpr struct {
      const char *word;
      int32_t mode;
    } kFlags[] = {{"loaddata", QO_DB_MODE_LOADDATA},
                  {"loadlazy", QO_DB_MODE_LOADLAZY},
                  {"restrict", QO_DB_MODE_RESTRICT},
                  {"nounload", QO_DB_MODE_NOUNLOAD},
                  {"useoldver", QO_DB_MODE_USEOLDVER}};
    for (int i = 0; i < n; i++) {
      const char *item = tokens->tokens[i];
      for (const auto &f : kFlags) {
        // Flag words add to the mode the caller passed; no option takes a bit away.
        if (qo_strncmp_ci2(item, f.word) == 0) spec->mode |= f.mode;
      }
      // The "...=" options: the value is what follows the first "=".
      const char *eq = std::strchr(item, '=');
      const char *value = eq ? eq + 1 : "";
      auto is = [item, eq](const char *word) { return eq && qo_strncmp_ci2(item, word) == 0; };
      if (is("language=")) {
        Copy(spec->language, value);
      } else if (is("useropts=")) {
        Copy(spec->options, value);
      } else if (is("objtypes=") || is("tables=")) {
        // A repeated option replaces the mask of the earlier one, while the record type bits of
        // both add up.
        spec->objtypes = ParseTypeWords(value, false, &rec_add, &rec_remove);
      } else if (is("rectypes=")) {
        spec->rectypes = ParseTypeWords(value, true, nullptr, nullptr);
      } else if (is("status=")) {
        spec->status = qo_string_to_status(value);
      } else if (is("authname=")) {
        Copy(spec->auth_name, value);
      } else if (is("authver=")) {
        Copy(spec->auth_version, value);
      }
    }
    // Removal comes last and wins: "objtypes=-mda,rectypes=all" still ends without
    // QO_DB_REC_AREACODE.
    spec->rectypes = (spec->rectypes | rec_add) & ~rec_remove;
  }
  for (char *field : {spec->name, spec->path, spec->options, spec->language, spec->auth_name,
                      spec->auth_version}) {
    // Done after splitting, so blanks around "@" go too, and before the prefix test below, which
    // expects "qo_db_" at the very start.
    TrimInPlace(field);
  }
  if (std::strncmp(spec->name, "qo_db_", 6) == 0) {
    // The length includes the terminator, so the shortened name stays terminated.
    std::memmove(spec->name, spec->name + 6, std::strlen(spec->name + 6) + 1);
  }
  return 0;
}

// Returns the id of a matching open database or opens a new one. StartLock() is held throughout,
// the back-end's own open included, so two threads cannot open the same specification twice.
int32_t qo_database_open(const qo_database_spec *spec, qo_errext *err) {
  std::lock_guard<std::recursive_mutex> guard(StartLock());
  // Set before the back-end runs: a lookup made from inside its open then finds the list started
  // and does not begin a start-up of its own. It also means that after a direct open, lookups no
  // longer read QODATABASE.
  g_initialized.store(true, std::memory_order_release);
  LanguagesFromEnv();
  qo_err_clear(err);
  if (!spec) return -1;
  for (DbNode *n = g_head; n; n = n->next) {
    if (SpecMatches(n->db, spec)) {
      MarkReady();
      return n->db->id;
    }
  }
  const qo_db_create_rtn *row = qo_db_backend_find(spec->name);
  // A name that no back-end row matches is a separately loaded database library.
  const qo_db_vector *vector =
      !row ? &qo_db_extern_vector_tbl : (row->vector ? row->vector(0, 0) : nullptr);
  if (!vector) {
    // A back-end that is not linked in has no table.
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_DATABASE, 511, "qo_factory_database_load",
               "DLL returned NULL routine vector: %s@%s", spec->name, spec->path);
    MarkReady();
    return -1;
  }
  // Both blocks are obtained before anything is linked, so one check covers either failure and the
  // list is still unchanged.
  auto *db = static_cast<qo_database *>(qo_memalloc(sizeof(qo_database)));
  auto *node = static_cast<DbNode *>(qo_memalloc(sizeof(DbNode)));
  if (!db || !node) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY,
               db ? "qo_database_open" : "qo_factory_database_load", "No memory: %s@%s",
               spec->name, spec->path);
    qo_memdealloc(db);
    qo_memdealloc(node);
    MarkReady();
    return -1;
  }
  // Fields not set below start as zero; the lock pointer in particular stays null until the
  // back-end has opened.
  std::memset(db, 0, sizeof(*db));
  Copy(db->name, spec->name);
  Copy(db->path, spec->path);
  Copy(db->language, spec->language);
  Copy(db->options, spec->options);
  Copy(db->auth_name, spec->auth_name);
  Copy(db->auth_version, spec->auth_version);
  db->vector = vector;
  db->err = qo_err_fmt;
  db->enabled = 1;
  db->objtypes = spec->objtypes;
  db->rectypes = spec->rectypes;
  db->mode = spec->mode;
  db->status = spec->status;
  db->version[0] = qo_version_major();
  db->version[1] = qo_version_minor();
  db->version[2] = qo_version_release();
  // Given before the back-end's open, which can therefore read it; a failed open uses up its
  // number.
  db->id = ++g_curr_id;
  // Linked before the back-end opens, so a lookup by id during the open finds the record.
  node->db = db;
  node->next = g_head;
  g_head = node;
  // A table without an open routine counts as a failure. On this path the back-end's close is not
  // called, so an open that fails must itself release what it took.
  if (!vector->open || vector->open(db, err) != 0) {
    g_head = node->next;
    qo_memdealloc(node);
    qo_memdealloc(db);
    MarkReady();
    return -1;
  }
  // Tests the record's mode rather than the specification's, so bits that the back-end changed
  // during its open count as well.
  if (db->mode & kLockModes) db->lock = qo_mutex_create();
  MarkReady();
  return db->id;
}

// Id 0 closes every database and an unknown id none. Walking by the address of the link lets the
// head be removed like any other node.
void qo_database_close(int32_t id) {
  std::lock_guard<std::recursive_mutex> guard(StartLock());
  for (DbNode **link = &g_head; *link;) {
    DbNode *n = *link;
    if (id == 0 || n->db->id == id) {
      *link = n->next;
      // The node is already unlinked, so a back-end that walks the list while closing no longer
      // meets this database.
      Unload(n->db);
      qo_memdealloc(n);
      if (id != 0) return;
    } else {
      link = &n->next;
    }
  }
}

// Without text it works once, from QODATABASE, and later calls return at once; the lookups rely on
// this and call it every time. With text it runs on each call and adds to what is open. The list
// "-;abc@dir" skips the back-ends' init routines, closes everything and then opens "abc".
void qo_database_init(const char *text, int32_t objtypes, int32_t rectypes) {
  const bool no_text = !text || !*text;
  if (no_text && g_ready.load(std::memory_order_acquire)) return;
  std::lock_guard<std::recursive_mutex> guard(StartLock());
  if (no_text && g_initialized.load(std::memory_order_relaxed)) {
    // Either finished while this thread waited, or this thread is inside the start-up.
    return;
  }
  // Set before any back-end runs, so a lookup nested in the start-up returns at the check above
  // instead of starting again.
  g_initialized.store(true, std::memory_order_release);
  g_init_depth++;
  LanguagesFromEnv();
  qo_synonym_set_cb(qo_factory_synonym_lookup_by_synonym, qo_factory_synonym_lookup_by_name);
  if (!objtypes) objtypes = QO_FACTORY_ALL_OBJTYPES;
  if (!rectypes) rectypes = QO_DB_REC_ALL;
  std::string list = no_text ? std::string(qo_getenv("QODATABASE") ? qo_getenv("QODATABASE") : "")
                             : std::string(text);
  // A leading "-" keeps the registry rows' init routines from running. The table ends at the row
  // with a null name.
  if (list.empty() || list[0] != '-') {
    for (const qo_db_create_rtn *r = qo_factory_database_create_rtns; r->name; r++) {
      if (r->init) r->init(objtypes, rectypes);
    }
  }
  if (!list.empty() && list.size() <= static_cast<size_t>(kSpecTextMax)) {
    auto items = std::make_unique<qo_str_tokens>();
    const int n = qo_str_tokenize(items.get(), list.c_str(), ";", QO_STR_TOKENS_MAX);
    for (int i = 0; i < n; i++) {
      const char *item = items->tokens[i];
      if (!*item) continue;
      // An item that is just "-" closes everything opened so far, by earlier items and earlier
      // calls too.
      if (std::strcmp(item, "-") == 0) {
        qo_database_close(0);
        continue;
      }
      qo_database_spec spec;
      // A malformed item is skipped and the rest still open; failures of the opens are not
      // reported either.
      if (qo_database_name_parse(&spec, item, objtypes, rectypes, 0) != 0) continue;
      qo_database_open(&spec, nullptr);
      // An item without a language is opened plain and then once per listed language. With the
      // languages "en;fr" and three successful opens, the newest-first list asks "fr", then "en",
      // then the plain one.
      if (spec.language[0] == '\0') {
        for (int k = 0; k < Langs().tokens.count; k++) {
          const char *lang = Langs().tokens.tokens[k];
          if (!*lang) continue;
          Copy(spec.language, lang);
          qo_database_open(&spec, nullptr);
        }
      }
    }
  }
  // Must come before MarkReady, which does nothing while a start-up is still counted.
  g_init_depth--;
  MarkReady();
}

// Clearing both flags lets the next lookup start the list afresh from QODATABASE. The language
// list and the id counter are kept.
void qo_database_uninit(void) {
  std::lock_guard<std::recursive_mutex> guard(StartLock());
  qo_synonym_set_cb(nullptr, nullptr);
  qo_database_close(0);
  g_ready.store(false, std::memory_order_release);
  g_initialized.store(false, std::memory_order_release);
}

// Tells that a start-up or open has begun, not that it finished or that any database is open.
int qo_database_is_init(void) {
  return g_initialized.load(std::memory_order_acquire) ? 1 : 0;
}

// Only later qo_database_init calls use the new languages; databases already open stay as they
// are. Null clears the list and still keeps QODBLANG from being read.
int qo_database_language_set(const char *text) {
  Languages &l = Langs();
  l.set = true;
  Copy(l.text, text);
  const std::string whole = text ? std::string(text).substr(0, kSpecTextMax) : std::string();
  qo_str_tokenize(&l.tokens, whole.c_str(), ";", QO_STR_TOKENS_MAX);
  return l.tokens.count;
}

// The buffer must have room for 128 bytes.
char *qo_database_language_get(char *buffer) {
  if (!buffer) return nullptr;
  LanguagesFromEnv();
  qo_strncpy(buffer, Langs().text, 128);
  return buffer;
}

// Finds disabled and temporary databases as well. Id 0 matches nothing, because ids start at 1.
qo_database *qo_factory_database_find(int32_t id) {
  qo_database_init(nullptr, 0, 0);
  for (DbNode *n = g_head; n; n = n->next) {
    if (n->db->id == id) return n->db;
  }
  return nullptr;
}

int32_t qo_database_mode(int32_t id) {
  const qo_database *db = qo_factory_database_find(id);
  return db ? db->mode : -1;
}

int32_t qo_database_is_enabled(int32_t id) {
  const qo_database *db = qo_factory_database_find(id);
  return db ? db->enabled : 0;
}

int32_t qo_database_enable(int32_t id, int32_t flag) {
  qo_database *db = qo_factory_database_find(id);
  if (!db) return -1;
  db->enabled = flag;
  return 0;
}

int32_t qo_database_objtypes(int32_t id) {
  qo_database_init(nullptr, 0, 0);
  int32_t mask = 0;
  for (DbNode *n = g_head; n; n = n->next) {
    // Id 0 joins the masks of all open databases, disabled ones included; an unknown id leaves the
    // mask at 0.
    if (id == 0) mask |= n->db->objtypes;
    else if (n->db->id == id) return n->db->objtypes;
  }
  return mask;
}

int32_t qo_database_rectypes(int32_t id) {
  qo_database_init(nullptr, 0, 0);
  int32_t mask = 0;
  for (DbNode *n = g_head; n; n = n->next) {
    if (id == 0) mask |= n->db->rectypes;
    else if (n->db->id == id) return n->db->rectypes;
  }
  return mask;
}

int32_t qo_database_mask(int32_t id) {
  return qo_database_objtypes(id);
}

int qo_database_info(int32_t id, qo_database_spec *spec) {
  if (!spec) return -1;
  const qo_database *db = qo_factory_database_find(id);
  if (!db) return -1;
  *spec = qo_database_spec{};
  Copy(spec->name, db->name);
  Copy(spec->path, db->path);
  Copy(spec->language, db->language);
  Copy(spec->options, db->options);
  Copy(spec->auth_name, db->auth_name);
  Copy(spec->auth_version, db->auth_version);
  spec->mode = db->mode;
  spec->objtypes = db->objtypes;
  spec->rectypes = db->rectypes;
  return 0;
}

// With several temporary databases the newest is chosen.
int32_t qo_database_get_temp_id(void) {
  qo_database_init(nullptr, 0, 0);
  for (DbNode *n = g_head; n; n = n->next) {
    if (n->db->mode & QO_DB_MODE_TEMP) return n->db->id;
  }
  return 0;
}

int32_t qo_database_num_loaded(void) {
  qo_database_init(nullptr, 0, 0);
  int32_t count = 0;
  for (DbNode *n = g_head; n; n = n->next) count++;
  return count;
}

// With three databases open, position 0 skips two nodes and reaches the oldest, and position 2 is
// the head. A negative position counts as 0; with an empty list even that gives -1.
int32_t qo_database_id(int32_t position) {
  const int32_t count = qo_database_num_loaded();
  if (position < 0) position = 0;
  if (position >= count) return -1;
  // The list runs newest first; position 0 is the oldest.
  int32_t skip = count - 1 - position;
  DbNode *n = g_head;
  while (skip-- > 0) n = n->next;
  return n->db->id;
}

/* ---- Locked access ---- */

int qo_database_search_internal(int32_t id, const char *language, int32_t type, int32_t rectype,
                                const void *key, int32_t kind, qo_factory_record *out,
                                int32_t flags) {
  qo_database_init(nullptr, 0, 0);
  if (!key || !out) return -1;
  // Cleared so that fields a back-end does not fill read as zero.
  std::memset(out, 0, sizeof(*out));
  for (DbNode *n = g_head; n; n = n->next) {
    qo_database *db = n->db;
    const bool named = id != 0;
    // The language matters only when no id is given, and null then admits every language. Newest
    // databases are asked first and the first answer wins.
    bool part = db->enabled &&
                (named ? db->id == id : (!language || qo_strcmp_ci(db->language, language) == 0));
    // A temporary database is left out even when its id is named, unless the caller passes the
    // flag.
    if ((db->mode & QO_DB_MODE_TEMP) && !(flags & QO_DB_SEARCH_FLAG_TEMP)) part = false;
    if (part && db->vector->search) {
      int rc;
      {
        DbLock lock(db);
        rc = db->vector->search(db, type, rectype, key, kind, out);
      }
      if (rc == 0) {
        if (rectype == QO_DB_REC_DATA) out->dbid = db->id;
        return 0;
      }
      // A restricted database that was asked ends the search although it found nothing: older ones
      // are not tried, and the caller gets 0 with the status QO_STATUS_DO_NOT_USE instead of -1.
      if (db->mode & QO_DB_MODE_RESTRICT) {
        out->status = QO_STATUS_DO_NOT_USE;
        return 0;
      }
    }
    // Ids are unique, so nothing further down the list can match.
    if (named && db->id == id) break;
  }
  return -1;
}

int qo_database_search(int32_t id, const char *language, int32_t type, int32_t rectype,
                       const void *key, int32_t kind, qo_factory_record *out) {
  return qo_database_search_internal(id, language, type, rectype, key, kind, out, 0);
}

int qo_database_index(int32_t id, int32_t type, int32_t rectype, int32_t index,
                      qo_factory_record *out) {
  qo_database *db = qo_factory_database_find(id);
  // The masks are checked here, while a search leaves types to the back-end. A refusal at this
  // point leaves `out` untouched.
  if (!db || !out || !db->enabled || !(db->objtypes & type) || !(db->rectypes & rectype) ||
      !db->vector->index) {
    return -1;
  }
  std::memset(out, 0, sizeof(*out));
  int rc;
  {
    DbLock lock(db);
    rc = db->vector->index(db, type, rectype, index, out);
  }
  if (rc != 0) return -1;
  if (rectype == QO_DB_REC_DATA) out->dbid = db->id;
  return 0;
}

// Temporary databases are counted, though a plain search passes them over.
int32_t qo_database_count(int32_t id, const char *language, int32_t type, int32_t rectype) {
  qo_database_init(nullptr, 0, 0);
  int32_t sum = 0;
  for (DbNode *n = g_head; n; n = n->next) {
    qo_database *db = n->db;
    const bool named = id != 0;
    const bool part =
        db->enabled &&
        (named ? db->id == id : (!language || qo_strcmp_ci(db->language, language) == 0));
    if (part && db->vector->count) {
      int32_t c;
      {
        DbLock lock(db);
        c = db->vector->count(db, type, rectype);
      }
      // A negative result from a back-end adds nothing to the sum.
      if (c > 0) sum += c;
      // Older databases are hidden behind a restricted one, as in a search.
      if (db->mode & QO_DB_MODE_RESTRICT) break;
    }
    if (named && db->id == id) break;
  }
  return sum;
}

}  // extern "C"

namespace {

using RecOp = int (*)(qo_database *, int32_t, int32_t, const void *, qo_errext *);
using TblOp = int (*)(qo_database *, int32_t, int32_t, qo_errext *);

// Common path of add, update and delete. `slot` is a pointer to a member of the back-end's table,
// so the routine is picked once the database is known. Each refusal up to the enabled check has
// its own error number; a missing routine gives -1 with the error left clear.
int RecordChange(const char *routine, RecOp qo_db_vector::*slot, int32_t id, int32_t type,
                 int32_t rectype, const void *rec, qo_errext *err, bool is_delete) {
  qo_err_clear(err);
  if (!rec) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_DATABASE, 504, routine, "%d", id);
    return -1;
  }
  if (is_delete) {
    int32_t code;
    // A delete key must begin with a 32-bit code. It is copied out because the untyped pointer may
    // not be aligned for an integer; zero and negative codes are refused before the database is
    // looked up.
    std::memcpy(&code, rec, sizeof(code));
    if (code <= 0) {
      qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_DATABASE, 505, routine, "%d", code);
      return -1;
    }
  }
  qo_database *db = qo_factory_database_find(id);
  if (!db) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_DATABASE, 506, routine, "%d", id);
    return -1;
  }
  if (!db->enabled) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_DATABASE, 507, db->path, "%d", id);
    return -1;
  }
  RecOp op = db->vector->*slot;
  if (!op) return -1;
  // Held until the function returns, so the back-end call runs inside it.
  DbLock lock(db);
  return op(db, type, rectype, rec, err);
}

// Like RecordChange but for whole tables: there is no record to check, and the enabled flag is not
// consulted.
int TableOp(const char *routine, TblOp qo_db_vector::*slot, int32_t id, int32_t type,
            int32_t rectype, qo_errext *err) {
  qo_err_clear(err);
  qo_database *db = qo_factory_database_find(id);
  if (!db) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_DATABASE, 506, routine, "%d", id);
    return -1;
  }
  TblOp op = db->vector->*slot;
  if (!op) return -1;
  DbLock lock(db);
  return op(db, type, rectype, err);
}

}  // namespace

extern "C" {

int qo_database_addrec(int32_t id, int32_t type, int32_t rectype, const void *rec,
                       qo_errext *err) {
  return RecordChange("qo_database_addrec", &qo_db_vector::addrec, id, type, rectype, rec, err,
                      false);
}
int qo_database_updrec(int32_t id, int32_t type, int32_t rectype, const void *rec,
                       qo_errext *err) {
  return RecordChange("qo_database_updrec", &qo_db_vector::updrec, id, type, rectype, rec, err,
                      false);
}
int qo_database_delrec(int32_t id, int32_t type, int32_t rectype, const void *key,
                       qo_errext *err) {
  // The last argument turns on the check of the code at the start of the key.
  return RecordChange("qo_database_delrec", &qo_db_vector::delrec, id, type, rectype, key, err,
                      true);
}
int qo_database_create(int32_t id, int32_t type, int32_t rectype, qo_errext *err) {
  return TableOp("qo_database_create", &qo_db_vector::create, id, type, rectype, err);
}
int qo_database_delete(int32_t id, int32_t type, int32_t rectype, qo_errext *err) {
  return TableOp("qo_database_delete", &qo_db_vector::remove, id, type, rectype, err);
}
int qo_database_flush(int32_t id, int32_t type, int32_t rectype, qo_errext *err) {
  return TableOp("qo_database_flush", &qo_db_vector::flush, id, type, rectype, err);
}

// Returns the database id or -1. A built-in database already open with wide enough masks is
// reused, so repeated calls do not open another.
int qo_db_builtin_check(int32_t objtypes, int32_t rectypes) {
  qo_database_spec spec;
  if (qo_database_name_parse(&spec, "builtin", objtypes, rectypes, 0) != 0) return -1;
  return qo_database_open(&spec, nullptr);
}

}  // extern "C"
