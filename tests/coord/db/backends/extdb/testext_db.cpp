// A small database library for the external back-end's tests: a few records of two geographic
// systems (the second one dead), a
// geographic transformation without an area of use and a geographic-transformation exception,
// served through qo_database_vector. Built without the engine: only the record layouts are shared.
// With TESTEXT_NO_ENTRY it lacks the entry point; with TESTEXT_NULL_VECTOR the entry point returns
// null. The user option "failopen" refuses the open; "rw" makes the database read-write, and added
// geogcs data records are kept.
#include <strings.h>

#include <cstring>

#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db.h"

// Serves a fixed set of in-memory records through a table of callbacks. Reads go through Records,
// which fills the store on first use and describes one table as address, count and element size;
// Count, Index and Search work from that span, and Addrec appends to the same store. The store and
// both counters are statics of the loaded library, so all databases opened on it share them, and
// they start afresh only after a real unload and reload.
#define TESTEXT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int32_t kGcs = 104990;

struct Store {
  // Four slots, of which Fill takes two; the other two are room for Addrec.
  qo_factory_record gcs[4];
  int ngcs;
  qo_db_rec_codechange chg;
  qo_db_rec_deprecated dep;
  qo_db_rec_synonym syn;
  qo_db_rec_dispname dsp;
  qo_db_rec_defstring def[2];
  qo_db_rec_areacode aco;
  qo_db_rec_gcsvcs gve;
  qo_db_rec_exception exc;
  qo_factory_record gtf;
  bool ready;
};
Store g;

int g_open_count = 0;

// Builds the records once. Later calls return at once, so records appended by Addrec survive.
void Fill() {
  if (g.ready) return;
  // The clearing also zeroes ngcs and supplies the terminators of the strings copied below. It has
  // to come before ready is set, or it would wipe the flag.
  std::memset(&g, 0, sizeof(g));
  g.ready = true;
  const struct {
    int32_t code;
    const char *name;
    const char *definition;
  } systems[] = {{kGcs, "Test_GCS", ""}, {kGcs + 1, "Test_GCS_Text", "GEOGCS[\"Test_GCS_Text\"]"}};
  for (const auto &s : systems) {
    qo_factory_record &r = g.gcs[g.ngcs++];
    std::strncpy(r.name, s.name, sizeof(r.name) - 1);
    std::strncpy(r.auth_name, "TEST", sizeof(r.auth_name) - 1);
    std::strncpy(r.definition, s.definition, sizeof(r.definition) - 1);
    r.status = 8;
    r.data.geogcs = {s.code, 6326, 8901, 9102, 0};
  }
  // Former code first, new code second: 104980 became 104990.
  g.chg = {kGcs - 10, kGcs};
  g.dep = {kGcs + 1, QO_STATUS_DEAD};
  std::strncpy(g.syn.synonym, "TestSyn", sizeof(g.syn.synonym) - 1);
  std::strncpy(g.syn.actual, "Test_GCS", sizeof(g.syn.actual) - 1);
  g.dsp.code = kGcs;
  // The alphabet repeated over 70 characters, ending in 'r' (69 % 26 = 17); the zeroed store ends
  // the string.
  for (int i = 0; i < 70; i++) g.dsp.dispname[i] = static_cast<qo_uchar>('a' + i % 26);
  // Stored against both code and name order, so a reader that sorts returns QO_GCS_TEST first
  // although it is second here.
  g.def[0].code = kGcs + 1;
  std::strncpy(g.def[0].macro, "QO_GCS_TEST_TEXT", sizeof(g.def[0].macro) - 1);
  g.def[1].code = kGcs;
  std::strncpy(g.def[1].macro, "QO_GCS_TEST", sizeof(g.def[1].macro) - 1);
  g.aco = {kGcs, 1262, 2.5};
  g.gve = {kGcs, 0, 105690};
  // ED50 to WGS 84 by geocentric translations, without an area of use.
  std::strncpy(g.gtf.name, "Test_ED50_To_WGS_1984", sizeof(g.gtf.name) - 1);
  g.gtf.status = QO_STATUS_CODE;  // ranks with the built-in transformations
  g.gtf.data.geogtran.code = 108800;
  g.gtf.data.geogtran.geogcs1 = 4230;
  g.gtf.data.geogtran.geogcs2 = 4326;
  g.gtf.data.geogtran.method = 9603;
  const double shift[3] = {-87.0, -98.0, -121.0};
  // The shifts get consecutive parameter codes: parms[1] becomes {100041, 9001, -98.0}.
  for (int i = 0; i < 3; i++) g.gtf.data.geogtran.parms[i] = {100040 + i, 9001, shift[i]};
  // ED50 / WGS 84: a grid path of one step (1134) and a non-grid path of one step (1140).
  g.exc = {4230, 4326, 1134, 0, 0, 0, 1140, 0, 0, 0};
}

// The records of one (type, record type) as an array of fixed-size elements.
struct Span {
  const void *first;
  int32_t count;
  // Both the stride between elements and the number of bytes copied out to the caller.
  size_t size;
};

// Calls Fill itself, so Count, Index or Search may be the first call after loading.
Span Records(int32_t type, int32_t rectype) {
  Fill();
  if (type == QO_TYPE_GEOGCS) {
    switch (rectype) {
      case QO_DB_REC_DATA:
        return {g.gcs, g.ngcs, sizeof(qo_factory_record)};
      case QO_DB_REC_CODECHANGE:
        return {&g.chg, 1, sizeof(g.chg)};
      case QO_DB_REC_DEPRECATED:
        return {&g.dep, 1, sizeof(g.dep)};
      case QO_DB_REC_SYNONYM:
        return {&g.syn, 1, sizeof(g.syn)};
      case QO_DB_REC_DISPNAME:
        return {&g.dsp, 1, sizeof(g.dsp)};
      case QO_DB_REC_DEFSTRING:
        return {g.def, 2, sizeof(g.def[0])};
      case QO_DB_REC_AREACODE:
        return {&g.aco, 1, sizeof(g.aco)};
      case QO_DB_REC_GCSVCS:
        return {&g.gve, 1, sizeof(g.gve)};
      default:
        break;
    }
  }
  if (type == QO_TYPE_GEOGTRAN && rectype == QO_DB_REC_EXCEPTION) return {&g.exc, 1, sizeof(g.exc)};
  if (type == QO_TYPE_GEOGTRAN && rectype == QO_DB_REC_DATA) {
    return {&g.gtf, 1, sizeof(qo_factory_record)};
  }
  // For an unserved pair Count gives 0, Index refuses each position and the loop in Search never
  // runs, so the null address is not used.
  return {nullptr, 0, 0};
}

// Steps in bytes because the element type varies; the caller keeps i within the count.
const void *At(const Span &s, int32_t i) {
  return static_cast<const char *>(s.first) + s.size * static_cast<size_t>(i);
}

// Reads the integer a record begins with, for example 104980 from the code change.
int32_t Lead(const void *p) {
  int32_t c;
  std::memcpy(&c, p, sizeof(c));
  return c;
}

// The key is text or one or two integers, depending on record type and search kind, so k may be
// read only in the branches that expect codes.
bool Matches(int32_t type, int32_t rectype, const void *key, int32_t kind, const void *e) {
  const int32_t *k = static_cast<const int32_t *>(key);
  switch (rectype) {
    case QO_DB_REC_DATA: {
      const auto *r = static_cast<const qo_factory_record *>(e);
      if (kind == QO_DB_SEARCH_CODE) return k[0] == r->data.code;
      return kind == QO_DB_SEARCH_NAME && strcasecmp(static_cast<const char *>(key), r->name) == 0;
    }
    case QO_DB_REC_CODECHANGE:
      return kind == QO_DB_SEARCH_NEWCODE ? k[0] == static_cast<const int32_t *>(e)[1]
                                          : k[0] == Lead(e);
    case QO_DB_REC_SYNONYM: {
      const auto *s = static_cast<const qo_db_rec_synonym *>(e);
      const char *name = kind == QO_DB_SEARCH_ACTUAL ? s->actual : s->synonym;
      return strcasecmp(static_cast<const char *>(key), name) == 0;
    }
    case QO_DB_REC_DEFSTRING: {
      const auto *d = static_cast<const qo_db_rec_defstring *>(e);
      if (kind == QO_DB_SEARCH_CODE) return k[0] == d->code;
      return strcasecmp(static_cast<const char *>(key), d->macro) == 0;
    }
    case QO_DB_REC_GCSVCS:
      // The key is a pair and the object type picks the slot compared: {104990, 0} finds the
      // record by its first value, and the 0 is ignored.
      return type == QO_TYPE_GEOGCS ? k[0] == static_cast<const qo_db_rec_gcsvcs *>(e)->gcs
                                    : k[1] == static_cast<const qo_db_rec_gcsvcs *>(e)->vcs;
    case QO_DB_REC_EXCEPTION:
      // Both codes must agree in order: 4230, 4326 matches, the reverse does not.
      return k[0] == Lead(e) && k[1] == static_cast<const int32_t *>(e)[1];
    default:
      return k[0] == Lead(e);
  }
}

// Options are found as substrings. A refusal returns before the database is changed or the open is
// counted.
int Open(qo_database *db, qo_errext *err) {
  if (std::strstr(db->options, "failopen")) {
    if (db->err) db->err(err, 4, 0x20, 501, "testext_open", "%s", "refused");
    return -1;
  }
  if (std::strstr(db->options, "rw")) db->mode |= QO_DB_MODE_READWRITE;
  db->objtypes = QO_TYPE_GEOGCS | QO_TYPE_GEOGTRAN;
  std::strncpy(db->auth_name, "TESTLIB", sizeof(db->auth_name) - 1);
  g_open_count++;
  return 0;
}

void Close(qo_database *) {
  g_open_count--;
}

int Table(qo_database *, int32_t, int32_t, qo_errext *) {
  return 0;
}

// Accepts two additions before the four slots are full. Fill has to run first: run later, it would
// clear the store and lose the new record.
int Addrec(qo_database *db, int32_t type, int32_t rectype, const void *rec, qo_errext *) {
  Fill();
  if (type != QO_TYPE_GEOGCS || rectype != QO_DB_REC_DATA || g.ngcs >= 4) return -1;
  std::memcpy(&g.gcs[g.ngcs++], rec, sizeof(qo_factory_record));
  db->objtypes |= QO_TYPE_DATUM;  // the mask the back-end copies after a change
  return 0;
}

int Delrec(qo_database *, int32_t, int32_t, const void *, qo_errext *) {
  return -1;
}

int32_t Count(qo_database *, int32_t type, int32_t rectype) {
  return Records(type, rectype).count;
}

// Copies only the element's own size, so the rest of the larger output record keeps what the
// caller left there.
int Index(qo_database *, int32_t type, int32_t rectype, int32_t i, qo_factory_record *out) {
  const Span s = Records(type, rectype);
  if (i < 0 || i >= s.count) return -1;
  std::memcpy(out, At(s, i), s.size);
  return 0;
}

}  // namespace

extern "C" {
// C linkage and default visibility let the tests find the counter by its plain name with dlsym.
__attribute__((visibility("default"))) int testext_search_calls = 0;
}

namespace {

// Linear scan in which the first match wins. The call is counted on a miss too, which lets a test
// tell a cached answer from a forwarded one.
int Search(qo_database *, int32_t type, int32_t rectype, const void *key, int32_t kind,
           qo_factory_record *out) {
  testext_search_calls++;
  const Span s = Records(type, rectype);
  for (int32_t i = 0; i < s.count; i++) {
    if (Matches(type, rectype, key, kind, At(s, i))) {
      std::memcpy(out, At(s, i), s.size);
      return 0;
    }
  }
  return -1;
}

// No code refers to the table when the entry point is left out or returns null, hence the
// attribute. Entries are positional, so their order must follow qo_db_vector.
[[maybe_unused]] const qo_db_vector kTable = {Open,   Close,  Table, Table, Table, Addrec,
                                              Addrec, Delrec, Count, Index, Search};

}  // namespace

TESTEXT_EXPORT int testext_open_count(void) {
  return g_open_count;
}

#ifndef TESTEXT_NO_ENTRY
TESTEXT_EXPORT const qo_db_vector *qo_database_vector(void) {
#ifdef TESTEXT_NULL_VECTOR
  return nullptr;
#else
  return &kTable;
#endif
}
#endif
