/* Factory start-up at first use (databases opened, tear-down registered for process exit),
 * start-up for a data directory and locale, tear-down and cache dropping; and the code ranges of
 * every object type: the compiled-in table followed by the coderange records of the open
 * databases. */
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_memory.h"
#include "coord/db/search/qo_factory_hvtlist.h"
#include "coord/db/factory/qo_factory_internal.h"
#include "coord/db/search/qo_factory_xtlist.h"

using namespace qo_factory_detail;

namespace {

// Lets calls after start-up return without taking the lock.
std::atomic<bool> g_started{false};
// Read and written under StartLock, so it needs no atomic.
bool g_starting = false;

// Text that does not parse is skipped silently. The id from the open is dropped, so callers that
// need it open the database themselves.
void OpenSpec(const char *text, int32_t rectypes, qo_errext *err) {
  qo_database_spec spec;
  if (qo_database_name_parse(&spec, text, QO_FACTORY_ALL_OBJTYPES, rectypes, 0) == 0) {
    qo_database_open(&spec, err);
  }
}

}  // namespace

extern "C" {

// Runs start-up once. The text matters on the call that does the work, and there only if the
// database layer is not yet initialised; later calls return at the first test.
void qo_factory_init(const char *text, int register_exit) {
  if (g_started.load(std::memory_order_acquire)) return;
  // The mutex is recursive so that a lookup made during start-up by the same thread passes it and
  // returns at the next test, instead of blocking on itself.
  std::lock_guard<std::recursive_mutex> guard(StartLock());
  // A lookup made by this thread during start-up finds the factory starting and goes on.
  if (g_started.load(std::memory_order_relaxed) || g_starting) return;
  g_starting = true;
  if (!qo_database_is_init()) qo_database_init(text, QO_FACTORY_ALL_OBJTYPES, QO_DB_REC_ALL);
  if (register_exit) {
    qo_mem_set_exitrtn(qo_factory_uninit_atexit_rtn);
    qo_atexit(qo_factory_uninit_atexit);
  }
  // The cache lock must exist before g_started is published, because other threads then go on
  // without waiting.
  qo_factory_xtlist_cache_lock_create();
  g_starting = false;
  // Pairs with the acquire load at the top: a thread that reads true also sees everything start-up
  // wrote.
  g_started.store(true, std::memory_order_release);
}

// Chooses the databases in this order: a list from the environment, the default set for an English
// or empty locale or a null directory, then the best matching locale directory. The last branch
// opens the databases here and leaves exit registration and the cache lock to a call of
// qo_factory_init.
int qo_factory_init_geometry_ext(const char *directory, const char *locale, int32_t edition) {
  // Indexed by edition; slot 0 is a filler, as editions outside 1 to 3 go straight to QODATABASE.
  static constexpr const char *kEditionVars[] = {nullptr, "QODATABASE_HB", "QODATABASE_KIV",
                                                 "QODATABASE_ZUT"};
  const char *list = (edition >= 1 && edition <= 3) ? qo_getenv(kEditionVars[edition]) : nullptr;
  if (!list) list = qo_getenv("QODATABASE");
  if (list) {
    qo_factory_init(list, 1);
    return 0;
  }
  char loc[64];
  qo_strncpy(loc, locale ? locale : "", sizeof(loc));
  // A locale that starts with a separator has no language part and is treated as empty.
  if (loc[0] == '.' || loc[0] == '@') loc[0] = '\0';
  // The first character was checked above, so the scan starts at the second, but an empty string
  // must start on its terminator to stay in bounds. "de_AT.UTF-8" is cut to "de_AT" and then
  // becomes "de-AT".
  for (char *p = loc + (loc[0] ? 1 : 0); *p; p++) {
    if (*p == '.' || *p == '@') {
      *p = '\0';
      break;
    }
  }
  for (char *p = loc; *p; p++) {
    if (*p == '_') *p = '-';
  }
  // The first two letters are compared without case, so "en", "EN-GB" and any other locale
  // starting with them use the default databases.
  if (loc[0] == '\0' || qo_strncmp_i(loc, "en", 2) == 0 || !directory) {
    qo_factory_init(nullptr, 1);
    return 0;
  }
  std::string locale_dir;
  // Tries the full locale, then drops one part at a time from the end: "de-AT" is looked for
  // first, then "de". With no dash left the defaults are used, so the loop ends.
  for (;;) {
    char path[256];
    // snprintf returns the length the whole path needs, which is how a cut path is recognised.
    const int n = std::snprintf(path, sizeof(path), "%s/databases/%s", directory, loc);
    // A path that does not fit counts as missing.
    if (n >= 0 && n < static_cast<int>(sizeof(path)) && qo_path_dir_exists(path)) {
      locale_dir = path;
      break;
    }
    char *dash = std::strrchr(loc, '-');
    if (!dash) {
      qo_factory_init(nullptr, 1);
      return 0;
    }
    *dash = '\0';
  }
  // Failures while opening are not reported to the caller through this structure; it exists to
  // satisfy the calls.
  qo_errext ignored{};
  // Opened first on purpose: the database list runs newest first, so the locale's database, opened
  // next, stands ahead of the built-in one.
  OpenSpec("builtin", 0xfeff, &ignored);
  qo_database_spec spec;
  int32_t xml_id = -1;
  // The length is checked beforehand because Copy would cut the path silently and name another
  // directory.
  if (qo_database_name_parse(&spec, "xmledit", QO_FACTORY_ALL_OBJTYPES, QO_DB_REC_ALL, 0) == 0 &&
      locale_dir.size() < sizeof(spec.path)) {
    Copy(spec.path, locale_dir.c_str());
    Copy(spec.language, loc);
    xml_id = qo_database_open(&spec, &ignored);
  }
  // Area information comes from the locale's database if it was opened and holds such records;
  // otherwise the built-in database is opened again for that record type. Testing the id first
  // avoids asking about a database that is not there.
  if (xml_id < 0 || !(qo_database_rectypes(xml_id) & QO_DB_REC_AREAINFO)) {
    OpenSpec("builtin", QO_DB_REC_AREAINFO, &ignored);
  }
  const char *home = qo_getenv("QOOBJEDITHOME");
  if (home && std::strlen(home) <= 255 &&
      qo_database_name_parse(&spec, "objedit", QO_FACTORY_ALL_OBJTYPES, QO_DB_REC_ALL, 0) == 0) {
    Copy(spec.path, home);
    // The one path that passes on the result of an open; the others return 0 whatever happened.
    return qo_database_open(&spec, &ignored);
  }
  return 0;
}

// Edition 0 has no variable of its own, so QODATABASE is the one consulted.
int qo_factory_init_geometry(const char *directory, const char *locale) {
  return qo_factory_init_geometry_ext(directory, locale, 0);
}

void qo_factory_uninit(void) {
  // The cache lock is taken before the start-up lock, as a load (which may open the temporary
  // database) takes them.
  qo_factory_xtlist_cache_uninit();
  std::lock_guard<std::recursive_mutex> guard(StartLock());
  // The cache was emptied above while its lock still existed; the lock has to outlive that step.
  qo_factory_xtlist_cache_lock_delete();
  qo_database_uninit();
}

// Registered through qo_atexit, while the function below is registered through qo_mem_set_exitrtn.
// If both hooks fire, the tear-down runs twice.
void qo_factory_uninit_atexit(void) {
  qo_factory_uninit();
}

void qo_factory_uninit_atexit_rtn(void) {
  qo_factory_uninit();
}

// Drops cached lists but leaves the databases open, so it suits a change of data rather than a
// shutdown.
void qo_factory_invalidate_caches(void) {
  qo_factory_uninit_hvtlist_caches();
  qo_factory_xtlist_cache_invalidate();
}

/* ---- Code ranges ---- */

#define QO_CR(lo, hi, auth) {lo, hi, auth, ""}
namespace {
// In these tables both ends of a range are inclusive and the version is empty. An "INTERNAL" row
// must stay last, because TableRows hides it by shortening the count by one.
constexpr qo_coderange kGeogcs[] = {QO_CR(1024, 32767, "EPSG"), QO_CR(37000, 37999, "Zelk"),
                                    QO_CR(104000, 104999, "Zelk"),
                                    QO_CR(204000, 204999, "CUSTOM"),
                                    QO_CR(304000, 304999, "INTERNAL")};
constexpr qo_coderange kProjcs[] = {
    QO_CR(1024, 32767, "EPSG"),        QO_CR(53000, 54999, "Zelk"),
    QO_CR(65000, 65199, "Zelk"),       QO_CR(102000, 103999, "Zelk"),
    QO_CR(202000, 203999, "CUSTOM"),   QO_CR(302000, 303999, "INTERNAL")};
constexpr qo_coderange kVertcs[] = {QO_CR(1024, 32767, "EPSG"), QO_CR(105600, 105799, "Zelk"),
                                    QO_CR(115600, 115999, "Zelk"),
                                    QO_CR(205600, 205999, "CUSTOM"),
                                    QO_CR(305600, 305999, "INTERNAL")};
constexpr qo_coderange kHvcs[] = {QO_CR(1024, 32767, "EPSG"), QO_CR(107400, 107599, "Zelk"),
                                  QO_CR(207400, 207599, "CUSTOM"),
                                  QO_CR(307400, 307599, "INTERNAL")};
constexpr qo_coderange kDatum[] = {QO_CR(1024, 32767, "EPSG"), QO_CR(106000, 106999, "Zelk"),
                                   QO_CR(206000, 206999, "CUSTOM"),
                                   QO_CR(306000, 306999, "INTERNAL")};
constexpr qo_coderange kVdatum[] = {QO_CR(1024, 32767, "EPSG"), QO_CR(105100, 105299, "Zelk"),
                                    QO_CR(205100, 205299, "CUSTOM"),
                                    QO_CR(305100, 305299, "INTERNAL")};
constexpr qo_coderange kGeogtran[] = {QO_CR(1024, 32767, "EPSG"), QO_CR(108000, 108899, "Zelk"),
                                      QO_CR(208000, 208899, "CUSTOM"),
                                      QO_CR(308000, 308899, "INTERNAL")};
constexpr qo_coderange kVerttran[] = {QO_CR(1024, 32767, "EPSG"), QO_CR(110000, 110099, "Zelk"),
                                      QO_CR(210000, 210099, "CUSTOM"),
                                      QO_CR(310000, 310099, "INTERNAL")};
// The range 1024 to 1100 also stands in the angular and scale tables, so a code such as 1050 does
// not tell by itself which kind of unit it is.
constexpr qo_coderange kLinunit[] = {
    QO_CR(1024, 1100, "EPSG"),       QO_CR(9000, 9099, "EPSG"),        QO_CR(9300, 9399, "EPSG"),
    QO_CR(109000, 109099, "Zelk"),   QO_CR(209000, 209099, "CUSTOM"),
    QO_CR(309000, 309099, "INTERNAL")};
constexpr qo_coderange kAngunit[] = {QO_CR(1024, 1100, "EPSG"), QO_CR(9100, 9199, "EPSG"),
                                     QO_CR(109100, 109199, "Zelk"),
                                     QO_CR(209100, 209199, "CUSTOM"),
                                     QO_CR(309100, 309199, "INTERNAL")};
constexpr qo_coderange kScaleunit[] = {QO_CR(1024, 1100, "EPSG"), QO_CR(9200, 9299, "EPSG"),
                                       QO_CR(109200, 109299, "Zelk"),
                                       QO_CR(209200, 209299, "CUSTOM"),
                                       QO_CR(309200, 309299, "INTERNAL")};
constexpr qo_coderange kAreaunit[] = {QO_CR(109400, 109499, "Zelk"),
                                      QO_CR(209400, 209499, "CUSTOM"),
                                      QO_CR(309400, 309499, "INTERNAL")};
constexpr qo_coderange kPrimem[] = {QO_CR(8900, 8999, "EPSG"), QO_CR(108900, 108999, "Zelk"),
                                    QO_CR(208900, 208999, "CUSTOM"),
                                    QO_CR(308900, 308999, "INTERNAL")};
// The gap from 107400 to 107599 between the two "Zelk" rows is the band kHvcs uses, and 207400 to
// 207599 is left out for the same reason.
constexpr qo_coderange kSpheroid[] = {
    QO_CR(1024, 32767, "EPSG"),      QO_CR(107000, 107399, "Zelk"),
    QO_CR(107600, 107999, "Zelk"),   QO_CR(207000, 207399, "CUSTOM"),
    QO_CR(207600, 207999, "CUSTOM"), QO_CR(307600, 307999, "INTERNAL")};
// This table and the four after it have no "INTERNAL" row; they are entered with -1 below so that
// no row is hidden.
constexpr qo_coderange kMethod[] = {QO_CR(9600, 9699, "EPSG"), QO_CR(109600, 109699, "Zelk")};
constexpr qo_coderange kHtmethod[] = {QO_CR(119600, 119699, "Zelk")};
constexpr qo_coderange kVtmethod[] = {QO_CR(129600, 129999, "Zelk")};
constexpr qo_coderange kProjection[] = {QO_CR(43000, 43499, "Zelk")};
constexpr qo_coderange kParameter[] = {QO_CR(100000, 100099, "Zelk")};
}  // namespace
#undef QO_CR

#define QO_CRT(bit, rows, internal) {bit, internal, sizeof(rows) / sizeof(rows[0]), rows}
// The last macro argument is the index of the "INTERNAL" row or -1, and must be changed when rows
// are added. Type 0x4 has no compiled-in rows but keeps an entry so that database ranges can be
// found for it. The zero type ends the table for the loops that walk it.
const qo_coderange_tbl qo_coderanges_tbl[] = {
    QO_CRT(0x1, kGeogcs, 4),          QO_CRT(0x2, kProjcs, 5),
    QO_CRT(0x8, kVertcs, 4),          {0x4, -1, 0, nullptr},
    QO_CRT(0x10, kHvcs, 3),           QO_CRT(0x20, kDatum, 3),
    QO_CRT(0x40, kVdatum, 3),         QO_CRT(0x80, kGeogtran, 3),
    QO_CRT(0x80000, kVerttran, 3),    QO_CRT(0x100, kLinunit, 5),
    QO_CRT(0x200, kAngunit, 4),       QO_CRT(0x400000, kScaleunit, 4),
    QO_CRT(0x4000000, kAreaunit, 2),  QO_CRT(0x400, kPrimem, 3),
    QO_CRT(0x800, kSpheroid, 5),      QO_CRT(0x1000, kMethod, -1),
    QO_CRT(0x2000, kHtmethod, -1),    QO_CRT(0x100000, kVtmethod, -1),
    QO_CRT(0x4000, kProjection, -1),  QO_CRT(0x8000, kParameter, -1),
    {0, -1, 0, nullptr},
};
#undef QO_CRT

}  // extern "C"

namespace {

// For kGeogcs, with five rows and "INTERNAL" at index 4, this gives 5 with internal rows and 4
// without.
int32_t TableRows(const qo_coderange_tbl *t, bool internal) {
  return internal || t->internal < 0 ? t->count : t->count - 1;
}

// Coderange records of the type in every open database, oldest first.
int32_t DbRangeCount(int32_t type) {
  int32_t sum = 0;
  for (int32_t pos = 0;; pos++) {
    // A negative id marks the end of the open databases.
    const int32_t id = qo_database_id(pos);
    if (id < 0) break;
    sum += qo_database_count(id, nullptr, type, QO_DB_REC_CODERANGE);
  }
  return sum;
}

const qo_coderange *ByIndex(const qo_coderange_tbl *t, qo_coderange *out, int32_t index,
                            bool internal) {
  // Indexes run through the compiled-in rows and then through each database's records in turn.
  // With 4 visible rows and databases holding 2 and 3 records, index 6 becomes 2 after the rows
  // and 0 after the first database, so it is the first record of the second.
  if (!t || index < 0) return nullptr;
  const int32_t rows = TableRows(t, internal);
  // Points into the constant table and leaves out untouched, so callers must use the returned
  // pointer and not assume out was filled.
  if (index < rows) return &t->rows[index];
  index -= rows;
  for (int32_t pos = 0;; pos++) {
    const int32_t id = qo_database_id(pos);
    if (id < 0) return nullptr;
    const int32_t count = qo_database_count(id, nullptr, t->type, QO_DB_REC_CODERANGE);
    if (count > index) {
      auto rec = std::make_unique<qo_factory_record>();
      if (qo_database_index(id, t->type, QO_DB_REC_CODERANGE, index, rec.get()) != 0) {
        return nullptr;
      }
      qo_db_rec_coderange r;
      std::memcpy(&r, rec.get(), sizeof(r));
      // A database record has no lasting storage of its own here, so without out there is nothing
      // to point to.
      if (!out) return nullptr;
      out->low = r.low;
      out->high = r.high;
      Copy(out->auth_name, r.auth_name);
      Copy(out->auth_version, r.auth_version);
      return out;
    }
    index -= count;
  }
}

}  // namespace

extern "C" {

const qo_coderange_tbl *qo_factory_coderanges_tbl(int32_t type) {
  // Stops at the entry with type 0, so a lookup of type 0 gives null.
  for (const qo_coderange_tbl *t = qo_coderanges_tbl; t->type; t++) {
    if (t->type == type) return t;
  }
  return nullptr;
}

// Counts the entries that qo_factory_coderanges_entry_by_index can reach. Pair it with that
// function and not with the internal one, whose indexes are one higher after a hidden row.
int32_t qo_factory_coderanges_cnt(const qo_coderange_tbl *tbl) {
  return tbl ? TableRows(tbl, false) + DbRangeCount(tbl->type) : 0;
}

int32_t qo_factory_coderanges_cnt_internal(const qo_coderange_tbl *tbl) {
  return tbl ? TableRows(tbl, true) + DbRangeCount(tbl->type) : 0;
}

const qo_coderange *qo_factory_coderanges_entry_by_index(const qo_coderange_tbl *tbl,
                                                         qo_coderange *out, int32_t index) {
  return ByIndex(tbl, out, index, false);
}

const qo_coderange *qo_factory_coderanges_entry_by_index_internal(const qo_coderange_tbl *tbl,
                                                                  qo_coderange *out,
                                                                  int32_t index) {
  return ByIndex(tbl, out, index, true);
}

const qo_coderange *qo_factory_coderanges_entry_by_code(const qo_coderange_tbl *tbl,
                                                        qo_coderange *out, int32_t code) {
  if (!tbl) return nullptr;
  // The compiled-in rows answer first without touching the databases.
  for (int32_t i = 0; i < tbl->count; i++) {
    // "INTERNAL" rows match here as well, since the loop uses the full count. A hit does not need
    // out.
    if (tbl->rows[i].low <= code && code <= tbl->rows[i].high) return &tbl->rows[i];
  }
  qo_coderange tmp;
  const int32_t n = DbRangeCount(tbl->type);
  for (int32_t i = 0; i < n; i++) {
    // Starting at the full row count with internal rows included lands exactly on the first
    // database record.
    const qo_coderange *r = ByIndex(tbl, &tmp, tbl->count + i, true);
    if (r && r->low <= code && code <= r->high) {
      // A match from a database needs somewhere to be copied, because tmp ends with this call; a
      // null out therefore reads as no match.
      if (!out) return nullptr;
      *out = *r;
      return out;
    }
  }
  return nullptr;
}

int qo_factory_coderanges_check_by_tbl(const qo_coderange_tbl *tbl, int32_t code) {
  // A local buffer is passed because a null one would make a match in a database look like a miss.
  qo_coderange tmp;
  return qo_factory_coderanges_entry_by_code(tbl, &tmp, code) ? 1 : 0;
}

const qo_coderange *qo_factory_coderanges_entry(int32_t type, qo_coderange *out, int32_t code) {
  return qo_factory_coderanges_entry_by_code(qo_factory_coderanges_tbl(type), out, code);
}

// A composite type passes if one member covers the code. A member without a table entry gives a
// null table, which counts as no match.
int qo_factory_coderanges_check_type(int32_t type, int32_t code) {
  int32_t members[3];
  const int n = MemberTypes(type, false, members);
  for (int i = 0; i < n; i++) {
    if (qo_factory_coderanges_check_by_tbl(qo_factory_coderanges_tbl(members[i]), code)) return 1;
  }
  return 0;
}

// Returns the subset of the mask's types whose ranges hold the code. From the compiled-in rows,
// mask 0x300 gives 0x200 for code 9101 and 0x300 for code 1050, which both unit tables share.
int32_t qo_factory_coderanges_mask(int32_t mask, int32_t code) {
  int32_t result = 0;
  for (const qo_coderange_tbl *t = qo_coderanges_tbl; t->type; t++) {
    if (!(mask & t->type)) continue;
    if (qo_factory_coderanges_check_by_tbl(t, code)) result |= t->type;
    // A mask of a single type can stop at its own entry; a combined mask equals no entry and walks
    // the whole table.
    if (t->type == mask) break;
  }
  return result;
}

// Gives the first range, in index order and with "INTERNAL" rows included, that shares at least
// one code with the pair. The pair is expected as low, then high, both inclusive.
int qo_factory_coderanges_overlap(int32_t type, const int32_t pair[2], qo_coderange *out) {
  const qo_coderange_tbl *t = qo_factory_coderanges_tbl(type);
  if (!t || !pair) return 0;
  qo_coderange tmp;
  const int32_t n = qo_factory_coderanges_cnt_internal(t);
  for (int32_t i = 0; i < n; i++) {
    const qo_coderange *r = ByIndex(t, &tmp, i, true);
    if (!r) continue;
    const auto in = [](int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; };
    // The middle test catches a pair that encloses the range, where neither of its ends lies
    // inside: for 100 to 40000 against 1024 to 32767 it is 1024 that falls within the pair.
    if (in(pair[0], r->low, r->high) || in(r->low, pair[0], pair[1]) ||
        in(pair[1], r->low, r->high)) {
      if (out) *out = *r;
      return 1;
    }
  }
  return 0;
}

// Finds the lowest and highest code over the public ranges of the masked types. For area units,
// without database ranges, that is 109400 and 209499. Both stay 0 when no range applies.
int qo_factory_coderanges_min_max(int32_t mask, int32_t *min, int32_t *max) {
  int32_t lo = 0, hi = 0;
  // Adds the bits of the geographic, projected, vertical and combined systems, both transformation
  // types and type 0x4.
  if (mask & QO_TYPE_METADATA_CODE) mask |= 0x8009f;
  for (const qo_coderange_tbl *t = qo_coderanges_tbl; t->type; t++) {
    if (!(mask & t->type)) continue;
    qo_coderange tmp;
    const int32_t n = qo_factory_coderanges_cnt(t);
    for (int32_t i = 0; i < n; i++) {
      const qo_coderange *r = ByIndex(t, &tmp, i, false);
      // The count already hides compiled-in "INTERNAL" rows; the name test also drops such ranges
      // that come from a database.
      if (!r || qo_strcmp_ci(r->auth_name, "INTERNAL") == 0) continue;
      // Zero means not set yet, so the first range supplies the starting value.
      if (lo == 0 || r->low < lo) lo = r->low;
      if (hi == 0 || r->high > hi) hi = r->high;
    }
  }
  if (min) *min = lo;
  if (max) *max = hi;
  return 0;
}

}  // extern "C"
