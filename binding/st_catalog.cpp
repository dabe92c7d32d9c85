/* Catalogue access through SPI: the statement routines, the rows of qrv.st_spatial_references
 * with their per-process cache, the expiry policy shared by the binding's reference caches, the
 * emptying of the caches when a session commits a catalogue change, and ST_refresh_cache. Values
 * reach the server only as statement parameters, never as text pasted into a statement.
 * Coordinate references are built in st_coordref.cpp. */
#include "binding/pg.h"

extern "C" {
#include "access/genam.h"
#include "access/htup_details.h"
#include "access/relation.h"
#include "catalog/namespace.h"
#include "catalog/pg_class.h"
#include "catalog/pg_index.h"
#include "catalog/pg_am_d.h"
#include "catalog/pg_opfamily_d.h"
#include "catalog/pg_type.h"
#include "commands/trigger.h"
#include "executor/spi.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "nodes/makefuncs.h"
#include "storage/bufmgr.h"
#include "utils/acl.h"
#include "utils/fmgroids.h"
#include "utils/guc.h"
#include "utils/inval.h"
#include "utils/lsyscache.h"
#include "utils/rel.h"
#include "utils/snapmgr.h"
#include "utils/syscache.h"
}

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>

#include "binding/st_catalog.h"
#include "binding/st_coordref.h"
#include "binding/st_gist.h"
#include "binding/st_transform.h"

namespace {

// How a column of the catalogue row is read into a SpatialRefRow field.
enum class FieldKind { kInt, kFloat, kText };

struct RowField {
  const char *column;
  FieldKind kind;
  size_t offset;
  size_t keep; /* characters kept of a text */
};

constexpr RowField kRowFields[] = {
    {"srid", FieldKind::kInt, offsetof(SpatialRefRow, srid), 0},
    {"sr_name", FieldKind::kText, offsetof(SpatialRefRow, sr_name), QRV_SR_NAME_KEEP},
    {"x_offset", FieldKind::kFloat, offsetof(SpatialRefRow, x_offset), 0},
    {"y_offset", FieldKind::kFloat, offsetof(SpatialRefRow, y_offset), 0},
    {"xyunits", FieldKind::kFloat, offsetof(SpatialRefRow, xyunits), 0},
    {"z_offset", FieldKind::kFloat, offsetof(SpatialRefRow, z_offset), 0},
    {"z_scale", FieldKind::kFloat, offsetof(SpatialRefRow, z_scale), 0},
    {"m_offset", FieldKind::kFloat, offsetof(SpatialRefRow, m_offset), 0},
    {"m_scale", FieldKind::kFloat, offsetof(SpatialRefRow, m_scale), 0},
    {"min_x", FieldKind::kFloat, offsetof(SpatialRefRow, min_x), 0},
    {"max_x", FieldKind::kFloat, offsetof(SpatialRefRow, max_x), 0},
    {"min_y", FieldKind::kFloat, offsetof(SpatialRefRow, min_y), 0},
    {"max_y", FieldKind::kFloat, offsetof(SpatialRefRow, max_y), 0},
    {"min_z", FieldKind::kFloat, offsetof(SpatialRefRow, min_z), 0},
    {"max_z", FieldKind::kFloat, offsetof(SpatialRefRow, max_z), 0},
    {"min_m", FieldKind::kFloat, offsetof(SpatialRefRow, min_m), 0},
    {"max_m", FieldKind::kFloat, offsetof(SpatialRefRow, max_m), 0},
    {"cs_id", FieldKind::kInt, offsetof(SpatialRefRow, cs_id), 0},
    {"cs_name", FieldKind::kText, offsetof(SpatialRefRow, cs_name), QRV_CS_TEXT_KEEP},
    {"cs_type", FieldKind::kText, offsetof(SpatialRefRow, cs_type), QRV_CS_TEXT_KEEP},
    {"organization", FieldKind::kText, offsetof(SpatialRefRow, organization), QRV_CS_TEXT_KEEP},
    {"org_coordsys_id", FieldKind::kInt, offsetof(SpatialRefRow, org_coordsys_id), 0},
    {"definition", FieldKind::kText, offsetof(SpatialRefRow, definition), QRV_DEFINITION_KEEP},
    {"description", FieldKind::kText, offsetof(SpatialRefRow, description), QRV_DESCRIPTION_KEEP},
};

constexpr const char kSpatialRefSelect[] =
    "SELECT srid, sr_name, x_offset::numeric, y_offset::numeric, xyunits::numeric, "
    "z_offset::numeric, z_scale::numeric, m_offset::numeric, m_scale::numeric, "
    "min_x::numeric, max_x::numeric, min_y::numeric, max_y::numeric, "
    "min_z::numeric, max_z::numeric, min_m::numeric, max_m::numeric, "
    "cs_id, cs_name, cs_type, organization, org_coordsys_id, definition, description "
    "FROM qrv.st_spatial_references WHERE srid = $1::integer";

// The per-process cache of catalogue rows.
struct SpatialRefCache {
  int32_t count;
  int32_t start;
  SpatialRefRow entries[QRV_CACHE_CAPACITY];
};
SpatialRefCache c_spatial_ref;
// Entries from this one on have not been written since the cache was last emptied and are still
// clear: emptying clears only those before it, so that the first lookup of a session does not
// write (and fault in) the whole 135 kB of the cache.
int32_t g_spatial_ref_written = 0;

// Copies at most keep bytes of text, never splitting a character, and terminates.
void S_CopyClipped(char *target, const char *text, size_t keep) {
  const int length = static_cast<int>(strnlen(text, keep + MAX_MULTIBYTE_CHAR_LEN));
  const int n = pg_mbcliplen(text, length, static_cast<int>(keep));
  std::memcpy(target, text, static_cast<size_t>(n));
  target[n] = '\0';
}

// A base-10 integer text as int32; false when it is not one.
bool S_ParseInt32(const char *text, int32_t *out) {
  errno = 0;
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

// The text parameters of a statement as SPI takes them: values of type text, null for NULL.
struct TextParams {
  Oid *types;
  Datum *values;
  char *nulls;
};

TextParams S_TextParams(int nparams, const char *const *params) {
  const size_t n = static_cast<size_t>(nparams > 0 ? nparams : 1);
  TextParams p{static_cast<Oid *>(palloc(sizeof(Oid) * n)),
               static_cast<Datum *>(palloc(sizeof(Datum) * n)), static_cast<char *>(palloc(n))};
  for (int i = 0; i < nparams; ++i) {
    p.types[i] = TEXTOID;
    p.nulls[i] = params[i] == nullptr ? 'n' : ' ';
    p.values[i] = params[i] == nullptr ? Datum(0) : CStringGetTextDatum(params[i]);
  }
  return p;
}

// Runs one statement inside an open SPI connection; the text parameters are passed as values of
// type text. Returns the SPI result code.
int S_Run(const char *statement, int nparams, const char *const *params, bool read_only,
          int row_limit) {
  if (nparams <= 0 || params == nullptr) return SPI_execute(statement, read_only, row_limit);
  const TextParams p = S_TextParams(nparams, params);
  return SPI_execute_with_args(statement, nparams, p.types, p.values, p.nulls, read_only,
                               row_limit);
}

/* The catalogue tables whose changes empty the caches, found again after each change. */
Oid g_watched[2] = {InvalidOid, InvalidOid};
bool g_watching = false;

void S_OnRelationChange(Datum, Oid relid) {
  if (relid != InvalidOid && relid != g_watched[0] && relid != g_watched[1]) return;
  QrvEmptyCatalogCaches();
  g_watched[0] = g_watched[1] = InvalidOid;
}

/* Makes sure that a change of either catalogue table, committed by any session, empties this
 * session's caches before its next statement reads them: writers announce changes through the
 * server's relation cache invalidation (the tables' trigger), which every session takes in when
 * it next locks a relation. */
void S_Watch() {
  if (!g_watching) {
    CacheRegisterRelcacheCallback(S_OnRelationChange, Datum(0));
    g_watching = true;
  }
  if (g_watched[0] != InvalidOid) return;
  const Oid schema = get_namespace_oid("qrv", true);
  if (schema == InvalidOid) return;
  g_watched[0] = get_relname_relid("st_geometry_columns", schema);
  g_watched[1] = get_relname_relid("st_spatial_references", schema);
}

/* Opens the SPI connection with the settings every catalogue statement runs under, whoever
 * calls and whatever the session set: functions and operators only from pg_catalog (the
 * statements name the extension's own objects with their schema), and row security on, so that
 * reading the registry inside another user's statement (an index build or an insert under
 * row_security = off, as pg_dump and pg_restore run) sees its rows instead of failing. Returns
 * the level that S_Finish restores. */
int S_Connect(const char *refused_message) {
  S_Watch();
  if (SPI_connect() != SPI_OK_CONNECT) elog(ERROR, "%s", refused_message);
  const int level = NewGUCNestLevel();
  (void)set_config_option("search_path", "pg_catalog, pg_temp", PGC_USERSET, PGC_S_SESSION,
                          GUC_ACTION_SAVE, true, 0, false);
  (void)set_config_option("row_security", "on", PGC_USERSET, PGC_S_SESSION, GUC_ACTION_SAVE, true,
                          0, false);
  return level;
}

void S_Finish(int level) {
  AtEOXact_GUC(true, level);
  SPI_finish();
}

// The value text of the first column named column (case ignored) whose value is not NULL, in
// the SPI context; null when there is none.
char *S_FirstValue(const char *column) {
  TupleDesc desc = SPI_tuptable->tupdesc;
  HeapTuple tuple = SPI_tuptable->vals[0];
  for (int i = 1; i <= desc->natts; ++i) {
    char *name = SPI_fname(desc, i);
    if (name == nullptr || pg_strcasecmp(name, column) != 0) continue;
    char *value = SPI_getvalue(tuple, desc, i);
    if (value != nullptr) return value;
  }
  return nullptr;
}

// What Exec_sql_fetch_int answers for a statement run with result code rc; closes the
// connection opened at level.
int S_FetchIntResult(int level, int rc, const char *column, int32_t *out) {
  int result = 0;
  if (rc != SPI_OK_SELECT) {
    result = QRV_SQL_FAILED;
  } else if (SPI_processed == 0 || SPI_tuptable == nullptr) {
    result = QRV_SQL_NO_ROW;
  } else {
    const char *value = S_FirstValue(column);
    int32_t v;
    if (value != nullptr && out != nullptr && S_ParseInt32(value, &v)) *out = v;
  }
  S_Finish(level);
  return result;
}

void S_ReadRow(SpatialRefRow *row) {
  TupleDesc desc = SPI_tuptable->tupdesc;
  HeapTuple tuple = SPI_tuptable->vals[0];
  char *base = reinterpret_cast<char *>(row);
  for (int i = 1; i <= desc->natts; ++i) {
    char *name = SPI_fname(desc, i);
    char *value = SPI_getvalue(tuple, desc, i);
    for (const RowField &field : kRowFields) {
      if (value == nullptr || name == nullptr || pg_strcasecmp(name, field.column) != 0) continue;
      char *target = base + field.offset;
      switch (field.kind) {
        case FieldKind::kInt: {
          int32_t v;
          if (S_ParseInt32(value, &v)) std::memcpy(target, &v, sizeof v);
          break;
        }
        case FieldKind::kFloat: {
          // The server keeps LC_NUMERIC at "C": '.' is the decimal point.
          const double v = std::strtod(value, nullptr);
          std::memcpy(target, &v, sizeof v);
          break;
        }
        case FieldKind::kText:
          S_CopyClipped(target, value, field.keep);
          break;
      }
    }
    if (value != nullptr) pfree(value);
    if (name != nullptr) pfree(name);
  }
}

// The fingerprint of the srid looked up last (QrvSpatialRefFingerprint), forgotten with the
// cache of rows.
struct FingerprintMemo {
  bool valid;
  int32_t srid;
  uint64_t value;
};
FingerprintMemo g_fingerprint;

// Whether a column of the table can be read straight into a field: the types the table was made
// with. Any other type is read through the statement, which casts it.
bool S_FieldTypeFits(FieldKind kind, Oid type) {
  switch (kind) {
    case FieldKind::kInt:
      return type == INT4OID;
    case FieldKind::kFloat:
      return type == NUMERICOID;
    case FieldKind::kText:
      return type == VARCHAROID || type == TEXTOID;
  }
  return false;
}

// Copies the value of one column into its field as the statement's text of it would be read.
void S_ReadField(const RowField &field, Datum value, char *base) {
  char *target = base + field.offset;
  switch (field.kind) {
    case FieldKind::kInt: {
      const int32_t v = DatumGetInt32(value);
      std::memcpy(target, &v, sizeof v);
      break;
    }
    case FieldKind::kFloat: {
      // Through the number's text, as the statement hands it over.
      char *text = DatumGetCString(DirectFunctionCall1(numeric_out, value));
      const double v = std::strtod(text, nullptr);
      pfree(text);
      std::memcpy(target, &v, sizeof v);
      break;
    }
    case FieldKind::kText: {
      char *chars = TextDatumGetCString(value);
      S_CopyClipped(target, chars, field.keep);
      pfree(chars);
      break;
    }
  }
}

enum class DirectRead { kFound, kNone, kNotApplicable };

// Tables of at most this many pages are read whole by the direct read instead of through their
// index.
constexpr BlockNumber kReadWholePages = 8;

// Whether the index is a b-tree on the one column srid_attnum with the integer operators: the
// key the table was made with. Read from the system caches, without opening the index.
bool S_KeyOnSridAlone(Oid index, AttrNumber srid_attnum) {
  HeapTuple tuple = SearchSysCache1(INDEXRELID, ObjectIdGetDatum(index));
  if (!HeapTupleIsValid(tuple)) return false;
  const Form_pg_index form = reinterpret_cast<Form_pg_index>(GETSTRUCT(tuple));
  bool fits = form->indnkeyatts == 1 && form->indkey.values[0] == srid_attnum;
  Oid opclass = InvalidOid;
  if (fits) {
    bool isnull = true;
    const Datum classes = SysCacheGetAttr(INDEXRELID, tuple, Anum_pg_index_indclass, &isnull);
    if (!isnull) opclass = reinterpret_cast<const oidvector *>(DatumGetPointer(classes))->values[0];
  }
  ReleaseSysCache(tuple);
  if (!fits || opclass == InvalidOid || get_opclass_family(opclass) != INTEGER_BTREE_FAM_OID)
    return false;
  tuple = SearchSysCache1(RELOID, ObjectIdGetDatum(index));
  if (!HeapTupleIsValid(tuple)) return false;
  fits = reinterpret_cast<Form_pg_class>(GETSTRUCT(tuple))->relam == BTREE_AM_OID;
  ReleaseSysCache(tuple);
  return fits;
}

// Reads the srid's row of qrv.st_spatial_references through the table's primary key, without
// parsing and planning a statement: what the statement sees, this sees. The table is found by its
// schema, never along the search path, and locked as the statement would lock it; the read runs
// on the statement's own snapshot. It applies only when the caller may select from the whole
// table without row security, the table still has its columns' types and its key on srid alone,
// and a snapshot is active; otherwise (kNotApplicable) the statement is run instead, so that
// privileges, policies and changed tables are handled, and reported, by the server.
DirectRead S_ReadDirect(int32_t srid, SpatialRefRow *row) {
  if (!ActiveSnapshotSet()) return DirectRead::kNotApplicable;
  RangeVar *name = makeRangeVar(const_cast<char *>("qrv"),
                                const_cast<char *>("st_spatial_references"), -1);
  const Oid relid = RangeVarGetRelid(name, AccessShareLock, true);
  pfree(name);
  if (relid == InvalidOid) return DirectRead::kNotApplicable;
  if (pg_class_aclcheck(relid, GetUserId(), ACL_SELECT) != ACLCHECK_OK)
    return DirectRead::kNotApplicable;
  Relation rel = relation_open(relid, NoLock);
  DirectRead result = DirectRead::kNotApplicable;
  TupleDesc desc = RelationGetDescr(rel);
  AttrNumber attnum[std::size(kRowFields)];
  bool fits = rel->rd_rel->relkind == RELKIND_RELATION && !rel->rd_rel->relrowsecurity;
  for (size_t f = 0; fits && f < std::size(kRowFields); ++f) {
    attnum[f] = InvalidAttrNumber;
    for (int i = 0; i < desc->natts; ++i) {
      const Form_pg_attribute a = TupleDescAttr(desc, i);
      if (a->attisdropped || std::strcmp(NameStr(a->attname), kRowFields[f].column) != 0) continue;
      if (S_FieldTypeFits(kRowFields[f].kind, a->atttypid)) attnum[f] = a->attnum;
      break;
    }
    fits = attnum[f] != InvalidAttrNumber;
  }
  const AttrNumber srid_attnum = fits ? attnum[0] : InvalidAttrNumber;
  const Oid key_index = fits ? RelationGetPrimaryKeyIndex(rel) : InvalidOid;
  if (key_index != InvalidOid) {
    fits = S_KeyOnSridAlone(key_index, srid_attnum);
    if (fits) {
      ScanKeyData key;
      ScanKeyInit(&key, srid_attnum, BTEqualStrategyNumber, F_INT4EQ, Int32GetDatum(srid));
      // The key lets at most one row of an srid be visible, so reading the pages in order finds
      // the row the index finds. A table of a few pages (the catalogue holds a handful of rows
      // unless many srids were added) is read so: cheaper than opening the index and descending
      // it, which a session's first lookup would otherwise pay for.
      const bool by_index = RelationGetNumberOfBlocks(rel) > kReadWholePages;
      SysScanDesc scan =
          systable_beginscan(rel, key_index, by_index, GetActiveSnapshot(), 1, &key);
      const HeapTuple tuple = systable_getnext(scan);
      result = DirectRead::kNone;
      if (HeapTupleIsValid(tuple)) {
        char *base = reinterpret_cast<char *>(row);
        for (size_t f = 0; f < std::size(kRowFields); ++f) {
          bool isnull = true;
          const Datum value = heap_getattr(tuple, attnum[f], desc, &isnull);
          if (!isnull) S_ReadField(kRowFields[f], value, base);
        }
        result = DirectRead::kFound;
      }
      systable_endscan(scan);
    }
  }
  // The lock stays until the end of the transaction, as the statement's would.
  relation_close(rel, NoLock);
  return result;
}

// The row of the srid from the cache, else from the catalogue (then cached); false when the
// catalogue has no row for it.
bool S_LoadSpatialRef(int32_t srid, SpatialRefRow *row) {
  if (check_cache_spatial_ref(srid, row)) return true;
  S_Watch();
  switch (S_ReadDirect(srid, row)) {
    case DirectRead::kFound:
      update_cache_spatial_ref(srid, row);
      return true;
    case DirectRead::kNone:
      return false;
    case DirectRead::kNotApplicable:
      break;
  }
  const int level = S_Connect("getting spatial references: couldn't open a connection to SPI");
  char srid_text[16];
  pg_snprintf(srid_text, sizeof srid_text, "%d", srid);
  const char *params[] = {srid_text};
  const int rc = S_Run(kSpatialRefSelect, 1, params, true, 1);
  if (rc != SPI_OK_SELECT || SPI_processed == 0 || SPI_tuptable == nullptr) {
    S_Finish(level);
    return false;
  }
  S_ReadRow(row);
  update_cache_spatial_ref(srid, row);
  S_Finish(level);
  return true;
}

}  // namespace

extern "C" {

void QrvEmptyCatalogCaches(void) {
  init_cache_spatial_ref();
  init_cache_geometry_column();
  // The per-srid-pair point-path cache is left alone.
  initGeogTransCache();
  initCoordRefCache();
  initProjCoordCache();
}

/* ---- Expiry policy ---- */

int32_t QrvCacheClock(void) {
  return static_cast<int32_t>(static_cast<int64_t>(std::time(nullptr)));
}

double Get_time_diff(int32_t start) {
  return static_cast<double>(static_cast<int64_t>(QrvCacheClock()) - start) / 60.0;
}

int QrvCacheMustEmpty(int32_t count, int32_t start) {
  // Older than 1440 minutes: more than 86400 whole seconds, as the minutes' quotient tells.
  constexpr int64_t kLifetimeSeconds = static_cast<int64_t>(QRV_CACHE_LIFETIME_MINUTES * 60.0);
  return count <= 0 || static_cast<int64_t>(QrvCacheClock()) - start > kLifetimeSeconds;
}

/* ---- Statement routines ---- */

int Exec_sql(const char *statement, int nparams, const char *const *params, int row_limit,
             int expected_code) {
  const int level = S_Connect("ZELK: couldn't open a connection to SPI");
  const int rc = S_Run(statement, nparams, params, false, row_limit);
  const int result =
      rc == expected_code ? static_cast<int>(Min(SPI_processed, uint64(INT_MAX))) : QRV_SQL_FAILED;
  S_Finish(level);
  return result;
}

int Exec_sql_fetch(const char *statement, int nparams, const char *const *params, int row_limit,
                   const char *column, char *buffer, size_t size) {
  const int level = S_Connect("ZELK: couldn't open a connection to SPI");
  const int rc = S_Run(statement, nparams, params, true, row_limit);
  if (rc != SPI_OK_SELECT) {
    S_Finish(level);
    return QRV_SQL_FAILED;
  }
  if (SPI_processed == 0 || SPI_tuptable == nullptr) elog(ERROR, "ZELK: error fetching results:");
  const char *value = S_FirstValue(column);
  if (value != nullptr && buffer != nullptr && size > 0) S_CopyClipped(buffer, value, size - 1);
  S_Finish(level);
  return 0;
}

int Exec_sql_fetch_int(const char *statement, int nparams, const char *const *params, int row_limit,
                       const char *column, int32_t *out) {
  const int level = S_Connect("ZELK: couldn't open a connection to SPI");
  const int rc = S_Run(statement, nparams, params, true, row_limit);
  return S_FetchIntResult(level, rc, column, out);
}

int Exec_sql_fetch_int_latest(const char *statement, int nparams, const char *const *params,
                              const char *column, int32_t *out) {
  const int level = S_Connect("ZELK: couldn't open a connection to SPI");
  const TextParams p = S_TextParams(nparams, params);
  SPIPlanPtr plan = SPI_prepare(statement, nparams, p.types);
  if (plan == nullptr) elog(ERROR, "ZELK: error preparing statement [%d]:", SPI_result);
  const int rc = SPI_execute_snapshot(plan, p.values, p.nulls, GetLatestSnapshot(), InvalidSnapshot,
                                      false, false, 1);
  return S_FetchIntResult(level, rc, column, out);
}

/* ---- Spatial-reference cache ---- */

void init_cache_spatial_ref(void) {
  c_spatial_ref.count = 0;
  std::memset(c_spatial_ref.entries, 0,
              sizeof c_spatial_ref.entries[0] * static_cast<size_t>(g_spatial_ref_written));
  g_spatial_ref_written = 0;
  g_fingerprint.valid = false;
  c_spatial_ref.start = QrvCacheClock();
}

void copy_to_cache_spatial_ref(int index, const SpatialRefRow *row) {
  if (index < 0 || index >= QRV_CACHE_CAPACITY || row == nullptr) return;
  c_spatial_ref.entries[index] = *row;
  if (index >= g_spatial_ref_written) g_spatial_ref_written = index + 1;
}

void copy_from_cache_spatial_ref(int index, SpatialRefRow *row) {
  if (index < 0 || index >= QRV_CACHE_CAPACITY || row == nullptr) return;
  *row = c_spatial_ref.entries[index];
}

int check_cache_spatial_ref(int32_t srid, SpatialRefRow *row) {
  if (QrvCacheMustEmpty(c_spatial_ref.count, c_spatial_ref.start)) init_cache_spatial_ref();
  for (int i = 0; i < c_spatial_ref.count; ++i) {
    if (c_spatial_ref.entries[i].srid != srid) continue;
    copy_from_cache_spatial_ref(i, row);
    return 1;
  }
  return 0;
}

void update_cache_spatial_ref(int32_t srid, const SpatialRefRow *row) {
  if (row == nullptr) return;
  if (c_spatial_ref.count >= QRV_CACHE_CAPACITY) init_cache_spatial_ref();
  const int index = c_spatial_ref.count;
  copy_to_cache_spatial_ref(index, row);
  c_spatial_ref.entries[index].srid = srid;
  c_spatial_ref.count = index + 1;
}

int Get_Spatial_Ref(int32_t srid, SpatialRefRow *row) {
  // A srid the catalogue lacks is the caller's to mend: it may be an EPSG code not yet added.
  if (!S_LoadSpatialRef(srid, row))
    ereport(ERROR,
            (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
             errmsg_internal("ZELK: error getting spatial references for srid = %d: no spatial "
                             "reference has this srid in the catalogue qrv.st_spatial_references",
                             srid),
             errhint("When %d is an EPSG code, SELECT ST_get_spatialref_id('%d') adds its "
                     "coordinate system to the catalogue and returns the srid to use for it.",
                     srid, srid)));
  return 0;
}

int32_t QrvSpatialRefCsId(int32_t srid) {
  if (QrvCacheMustEmpty(c_spatial_ref.count, c_spatial_ref.start)) init_cache_spatial_ref();
  for (int i = 0; i < c_spatial_ref.count; ++i)
    if (c_spatial_ref.entries[i].srid == srid) return c_spatial_ref.entries[i].cs_id;
  SpatialRefRow *row = static_cast<SpatialRefRow *>(palloc0(sizeof(SpatialRefRow)));
  Get_Spatial_Ref(srid, row);
  const int32_t cs_id = row->cs_id;
  pfree(row);
  return cs_id;
}

int QrvSpatialRefFingerprint(int32_t srid, uint64_t *fingerprint) {
  if (g_fingerprint.valid && g_fingerprint.srid == srid) {
    *fingerprint = g_fingerprint.value;
    return 1;
  }
  SpatialRefRow *row = static_cast<SpatialRefRow *>(palloc0(sizeof(SpatialRefRow)));
  const bool found = S_LoadSpatialRef(srid, row);
  if (found) {
    // FNV-1a over the definition with its terminator and the seven numbers of the grid.
    uint64_t h = 14695981039346656037ULL;
    const auto mix = [&h](const void *bytes, size_t n) {
      for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<const unsigned char *>(bytes)[i];
        h *= 1099511628211ULL;
      }
    };
    mix(row->definition, std::strlen(row->definition) + 1);
    for (double v : {row->x_offset, row->y_offset, row->xyunits, row->z_offset, row->z_scale,
                     row->m_offset, row->m_scale}) {
      if (v == 0.0) v = 0.0; /* one zero */
      mix(&v, sizeof v);
    }
    g_fingerprint = {true, srid, h != 0 ? h : 1};
    *fingerprint = g_fingerprint.value;
  }
  pfree(row);
  return found ? 1 : 0;
}

}  // extern "C"

/* ST_refresh_cache(): empties the per-process caches of spatial references, registered columns,
 * geographic transformations and coordinate references; answers 0. */
STGEOM_SQL_FUNCTION(ST_refresh_cache) {
  (void)fcinfo;
  QrvEmptyCatalogCaches();
  PG_RETURN_INT32(0);
}

/* Trigger of both catalogue tables (after each statement that changes them): announces the
 * change to every session, which empties its caches (S_Watch). */
STGEOM_SQL_FUNCTION(st_catalog_changed) {
  if (!CALLED_AS_TRIGGER(fcinfo)) elog(ERROR, "ZELK: st_catalog_changed must be called as a trigger");
  const TriggerData *trigger = reinterpret_cast<TriggerData *>(fcinfo->context);
  CacheInvalidateRelcacheByRelid(RelationGetRelid(trigger->tg_relation));
  QrvEmptyCatalogCaches();
  return PointerGetDatum(nullptr);
}
