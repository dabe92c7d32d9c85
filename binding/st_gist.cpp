/* The spatial index of ST_Geometry: envelope tests and operators, the GiST
 * support functions and the cache of registered columns behind the index's
 * srid check. Selectivity and statistics live in st_stats.cpp. */
#include "binding/st_value.h"

extern "C" {
#include "access/gist.h"
#include "access/stratnum.h"
#include "access/xact.h"
#include "miscadmin.h"
#include "utils/lsyscache.h"
#include "utils/rel.h"
#include "utils/sortsupport.h"
}

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "binding/st_catalog.h"
#include "binding/st_coordref.h"
#include "binding/st_gist.h"
#include "binding/st_transform.h"

namespace {

constexpr double kTolerance = 1e-12;
constexpr int kDistanceStrategy = 21;

/* Entries are found by index name and the srid of the value that was looked
 * up (the key srid), so that a column registered with properties 0 caches
 * values of another srid as well. The index's own relation identifier is
 * kept too: index names are unique only within a schema. */
struct ColumnCache {
  int32_t count;
  int32_t start_time;
  GeometryColumnRow entries[QRV_CACHE_CAPACITY];
  int key_srid[QRV_CACHE_CAPACITY];
  Oid key_index[QRV_CACHE_CAPACITY];
  bool registered[QRV_CACHE_CAPACITY]; /* a row of qrv.st_geometry_columns */
};
ColumnCache c_geometry_column;
/* Entries from this one on have not been written since the cache was last
 * emptied and are still clear: emptying clears only those before it, so that
 * a session's first lookup does not write (and fault in) the whole cache. */
int g_column_written = 0;

/* Notes that entry index has been written. */
void S_mark_written(int index) {
  if (index >= g_column_written) g_column_written = index + 1;
}

/* Bounded copy that always terminates; the fields are fixed-size. */
template <size_t N>
void S_copy_name(char (&dst)[N], const char *src) {
  if (src == nullptr) src = "";
  size_t n = strnlen(src, N - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

void S_copy_row(GeometryColumnRow *dst, const GeometryColumnRow *src) {
  dst->srid = src->srid;
  S_copy_name(dst->owner, src->owner);
  S_copy_name(dst->schema, src->schema);
  S_copy_name(dst->table, src->table);
  S_copy_name(dst->column, src->column);
  S_copy_name(dst->index_name, src->index_name);
  S_copy_name(dst->spare, src->spare);
  dst->properties = src->properties;
}

void S_expire_column_cache() {
  if (QrvCacheMustEmpty(c_geometry_column.count, c_geometry_column.start_time))
    init_cache_geometry_column();
}

/* index InvalidOid matches any index of that name. */
int S_find_column(const char *index_name, Oid index, int srid, GeometryColumnRow *row,
                  bool *registered = nullptr) {
  S_expire_column_cache();
  if (index_name == nullptr) return 0;
  for (int i = 0; i < c_geometry_column.count; ++i) {
    if (c_geometry_column.key_srid[i] != srid) continue;
    if (index != InvalidOid && c_geometry_column.key_index[i] != index) continue;
    if (strcasecmp(c_geometry_column.entries[i].index_name, index_name) != 0) continue;
    copy_from_cache_geometry_column(i, row);
    if (registered != nullptr) *registered = c_geometry_column.registered[i];
    return 1;
  }
  return 0;
}

void S_add_column(const char *index_name, Oid index, int key_srid, const GeometryColumnRow *row,
                  bool registered = false) {
  if (row == nullptr) return;
  if (c_geometry_column.count >= QRV_CACHE_CAPACITY) init_cache_geometry_column();
  const int i = c_geometry_column.count++;
  S_mark_written(i);
  copy_to_cache_geometry_column(i, row);
  S_copy_name(c_geometry_column.entries[i].index_name, index_name);
  c_geometry_column.key_srid[i] = key_srid;
  c_geometry_column.key_index[i] = index;
  c_geometry_column.registered[i] = registered;
}

/* ---- Keys --------------------------------------------------------------- */

/* The key of an empty value, which has no envelope: inside out by infinities.
 * No test holds for it, and it leaves every union it joins unchanged. */
constexpr ST_ENVELOPE kEmptyKey{INFINITY, INFINITY, -INFINITY, -INFINITY};

inline bool S_key_empty(const ST_ENVELOPE *k) {
  return k->minx == INFINITY && k->miny == INFINITY && k->maxx == -INFINITY &&
         k->maxy == -INFINITY;
}

/* A key the tests cannot reason about: a value whose stored envelope is not
 * finite or inside out gets an all-NaN key, which every consistent check
 * passes (the server rechecks the operator) and which makes every union
 * holding it all-NaN as well. */
inline bool S_key_unknown(const ST_ENVELOPE *k) {
  // Finite and in order: min <= max with min above -inf and max below inf (NaN fails them all).
  if (k->minx <= k->maxx && k->miny <= k->maxy && k->minx > -INFINITY && k->maxx < INFINITY &&
      k->miny > -INFINITY && k->maxy < INFINITY)
    return false;
  return !S_key_empty(k);
}

constexpr ST_ENVELOPE kUnknownKey{NAN, NAN, NAN, NAN};

/* Whether a stored value has no points, and so no envelope. */
bool S_fields_empty(int16_t entity, int32_t numpts) {
  return entity == 0 || numpts == 0;
}

bool S_value_empty(const st_geometry_datum *v) {
  return S_fields_empty(v->entity, v->numpts);
}

/* An index key: the envelope and the srid of every value below it, or kMixedSrids when they
 * differ. */
struct GeometryKey {
  ST_ENVELOPE box;
  int32_t srid;
  int32_t spare; /* 0 */
};
static_assert(sizeof(GeometryKey) == 40, "the index key is 40 bytes");
constexpr int32_t kMixedSrids = INT32_MIN;

GeometryKey *S_key_of(const GISTENTRY *e) {
  return reinterpret_cast<GeometryKey *>(DatumGetPointer(e->key));
}

GeometryKey *S_new_key(const ST_ENVELOPE &box, int32_t srid) {
  GeometryKey *k = static_cast<GeometryKey *>(palloc(sizeof(GeometryKey)));
  *k = GeometryKey{box, srid, 0};
  return k;
}

int32_t S_srid_union(int32_t a, int32_t b) {
  return a == b ? a : kMixedSrids;
}

ST_ENVELOPE S_union2(const ST_ENVELOPE &a, const ST_ENVELOPE &b) {
  if (S_key_empty(&a)) return b;
  if (S_key_empty(&b)) return a;
  if (S_key_unknown(&a) || S_key_unknown(&b)) return kUnknownKey;
  return {std::min(a.minx, b.minx), std::min(a.miny, b.miny), std::max(a.maxx, b.maxx),
          std::max(a.maxy, b.maxy)};
}

/* Area, 0 unless the envelope has extent on both axes. */
double S_envelope_size(const ST_ENVELOPE &e) {
  if (e.maxx > e.minx && e.maxy > e.miny) return (e.maxx - e.minx) * (e.maxy - e.miny);
  return 0.0;
}

/* Leaf test of each strategy: the same envelope test the operator applies. */
int S_leaf_test(int strategy) {
  static constexpr int kLeaf[] = {0, 3, 2,  1,  5, 4, 12, 11, 10, 6, 7,
                                  8, 9, 11, 10, 1, 1, 1,  12, 12, 12};
  if (strategy == 22) return 1; /* &&~: overlap within one coordinate system */
  return strategy >= 1 && strategy <= 20 ? kLeaf[strategy] : 0;
}

/* Internal pages: whether some leaf envelope L inside the key K could pass the
 * leaf test against the query q. Each condition follows from the leaf test by
 * K.min <= L.min <= L.max <= K.max alone, in the same floating-point form as
 * the leaf test (rounding is monotonic), so an index scan never skips a row
 * that the operator accepts. */
bool S_internal_consistent(const ST_ENVELOPE &K, const ST_ENVELOPE &q, int strategy) {
  const double t = kTolerance;
  switch (S_leaf_test(strategy)) {
    case 1: /* overlap: the test only grows with its first envelope */
      return ENVELOPE_overlap_func(&K, &q, 1) != 0;
    case 10: /* contained */
      return K.minx - q.maxx <= t && q.minx - K.maxx <= t && K.miny - q.maxy <= t &&
             q.miny - K.maxy <= t;
    case 2:
      return K.minx - q.maxx <= t; /* overleft */
    case 3:
      return q.minx - K.minx > t; /* left */
    case 4:
      return K.maxx - q.maxx > t; /* right */
    case 5:
      return q.minx - K.maxx <= t; /* overright */
    case 6:
      return q.miny - K.maxy <= t; /* overbelow */
    case 7:
      return q.miny - K.miny > t; /* below */
    case 8:
      return K.maxy - q.maxy > t; /* above */
    case 9:
      return q.maxy - K.maxy <= t; /* overabove */
    case 11:                       /* contain */
    case 12:                       /* equal */
      return ENVELOPE_overlap_func(&K, &q, 11) != 0;
    default:
      return false;
  }
}

/* The query's stored envelope; *empty when it has no points. */
ST_ENVELOPE S_query_envelope(FunctionCallInfo fcinfo, bool *empty, int *srid = nullptr) {
  st_geometry_room room;
  st_geometry_datum *v = st_geometry_detoast_into(PG_GETARG_DATUM(1), &room);
  const ST_ENVELOPE q{v->minx, v->miny, v->maxx, v->maxy};
  *empty = S_value_empty(v);
  if (srid != nullptr) *srid = v->srid;
  st_geometry_release(v, PG_GETARG_DATUM(1), &room);
  return q;
}

/* ---- Srid check of registered columns ----------------------------------- */

/* The registered row of a column: owner, schema, table and column are $1 to
 * $4, compared exactly as the registry stores them. */
#define GIST_COLUMN_MATCH \
  "owner_name = $1 AND schema_name = $2 AND table_name = $3 AND column_name = $4"

/* Fills row for the column of the index: its names from the server's
 * catalogue caches (which also see an index that the running statement is
 * creating), its srid and properties from qrv.st_geometry_columns (a column
 * not registered there takes the value's srid and properties 1). The names go
 * to the statements as parameters. Raises. Whether the column is registered. */
bool S_read_column_row(Relation index, const char *index_name, int value_srid,
                       GeometryColumnRow *row) {
  const char *schema = get_namespace_name(RelationGetNamespace(index));
  if (schema == nullptr) elog(ERROR, "ZELK: not found schema name for index %s:", index_name);
  S_copy_name(row->schema, schema);
  const char *table =
      index->rd_index != nullptr ? get_rel_name(index->rd_index->indrelid) : nullptr;
  if (table == nullptr) elog(ERROR, "ZELK: not found table name for index %s:", index_name);
  S_copy_name(row->table, table);
  if (RelationGetNumberOfAttributes(index) < 1)
    elog(ERROR, "ZELK: not found column name for index %s:", index_name);
  S_copy_name(row->column, NameStr(TupleDescAttr(RelationGetDescr(index), 0)->attname));
  const char *owner = GetUserNameFromId(index->rd_rel->relowner, true);
  if (owner == nullptr) elog(ERROR, "ZELK: not found owner name for index %s:", index_name);
  S_copy_name(row->owner, owner);

  const char *names[] = {row->owner, row->schema, row->table, row->column, nullptr};
  int32_t srid = value_srid;
  const int found =
      Exec_sql_fetch_int("SELECT srid FROM QRV.ST_GEOMETRY_COLUMNS WHERE " GIST_COLUMN_MATCH, 4,
                         names, 1, "srid", &srid);
  if (found != 0) {
    row->srid = value_srid;
    row->properties = 1;
    return false;
  }
  char srid_text[16];
  snprintf(srid_text, sizeof srid_text, "%d", srid);
  names[4] = srid_text;
  int32_t properties = 0;
  if (Exec_sql_fetch_int("SELECT properties FROM QRV.ST_GEOMETRY_COLUMNS WHERE " GIST_COLUMN_MATCH
                         " AND srid = $5::integer",
                         5, names, 1, "properties", &properties) != 0)
    elog(ERROR, "ZELK: error getting spatial column '%s' properties:", row->column);
  row->srid = srid;
  row->properties = properties;
  return true;
}

/* The column row of the index as seen by a value of this srid, from the
 * cache or the catalogue; *registered when the column is registered. */
GeometryColumnRow S_index_column(Relation index, int value_srid, bool *registered) {
  const char *index_name = RelationGetRelationName(index);
  GeometryColumnRow row;
  memset(&row, 0, sizeof row);
  if (!S_find_column(index_name, RelationGetRelid(index), value_srid, &row, registered)) {
    *registered = S_read_column_row(index, index_name, value_srid, &row);
    S_copy_name(row.index_name, index_name);
    S_add_column(index_name, RelationGetRelid(index), value_srid, &row, *registered);
  }
  return row;
}

/* The index and srid whose values were let in last: building an index checks every value,
 * nearly always of one srid. Forgotten with the cache of column rows. */
struct SridAdmitted {
  bool valid;
  Oid index;
  int srid;
  NameData name;
};
SridAdmitted g_srid_admitted;

/* Raises when a value of this srid may not enter the index. */
void S_check_index_srid(Relation index, int value_srid) {
  S_expire_column_cache();
  const char *name = RelationGetRelationName(index);
  if (g_srid_admitted.valid && g_srid_admitted.index == RelationGetRelid(index) &&
      g_srid_admitted.srid == value_srid && strcmp(NameStr(g_srid_admitted.name), name) == 0)
    return;
  bool registered;
  const GeometryColumnRow row = S_index_column(index, value_srid, &registered);
  if (value_srid != row.srid && (row.properties & 1) != 0)
    elog(ERROR, "ZELK: invalid srid %d - column '%s' is registered with srid %d:", value_srid,
         row.column, row.srid);
  g_srid_admitted.valid = true;
  g_srid_admitted.index = RelationGetRelid(index);
  g_srid_admitted.srid = value_srid;
  namestrcpy(&g_srid_admitted.name, name);
}

/* ---- Operators ---------------------------------------------------------- */

enum class TypeCheck { kNone, kSameEntity };

/* How two srids relate: equal, of one coordinate system (envelopes in the same units, compared
 * as they are), or of two coordinate systems. */
enum class SridRelation { kEqual, kOneSystem, kTwoSystems };

SridRelation S_srid_relation(int32_t a, int32_t b) {
  if (a == b) return SridRelation::kEqual;
  return isSameCoordref(a, b) == 0 ? SridRelation::kOneSystem : SridRelation::kTwoSystems;
}

/* Envelope b of srid sb moved into srid sa; false when it cannot be moved. */
bool S_moved(const ST_ENVELOPE &b, int32_t sb, int32_t sa, ST_ENVELOPE *out) {
  const double in[4] = {b.minx, b.miny, b.maxx, b.maxy};
  double moved[4];
  if (ST_EnvelopeChangeCoordRef(sb, sa, in, moved) == 0) return false;
  *out = ST_ENVELOPE{moved[0], moved[1], moved[2], moved[3]};
  return true;
}

/* An envelope moved into another srid, or none when it cannot be moved. */
struct Moved {
  bool ok;
  ST_ENVELOPE box;
};

Moved S_move(const ST_ENVELOPE &e, int32_t from, int32_t to) {
  Moved m{false, {}};
  m.ok = S_moved(e, from, to, &m.box);
  return m;
}

/* Whether the envelopes of two values of two coordinate systems meet: b moved into a's srid
 * meets a, and a moved into b's srid meets b. A move that cannot be made rules nothing out. */
bool S_meet_across(const ST_ENVELOPE &a, const Moved &b_in_a, const Moved &a_in_b,
                   const ST_ENVELOPE &b) {
  return (!b_in_a.ok || ENVELOPE_overlap_func(&a, &b_in_a.box, 1) != 0) &&
         (!a_in_b.ok || ENVELOPE_overlap_func(&a_in_b.box, &b, 1) != 0);
}

/* What an operator's call site keeps between rows: how srid pairs relate, and the last
 * envelopes it moved (a constant argument is moved once). */
struct OperatorCache {
  static constexpr int kPairs = 8;
  struct Pair {
    int32_t a, b;
    SridRelation relation;
  } pairs[kPairs];
  int npairs;
  struct Move {
    bool valid;
    ST_ENVELOPE from_box;
    int32_t from, to;
    Moved moved;
  } moves[2];
  int next_move;
};

OperatorCache *S_operator_cache(FunctionCallInfo fcinfo) {
  OperatorCache *c = static_cast<OperatorCache *>(fcinfo->flinfo->fn_extra);
  if (c == nullptr) {
    c = static_cast<OperatorCache *>(
        MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof(OperatorCache)));
    fcinfo->flinfo->fn_extra = c;
  }
  return c;
}

SridRelation S_cached_relation(OperatorCache *c, int32_t a, int32_t b) {
  if (a == b) return SridRelation::kEqual;
  for (int i = 0; i < c->npairs; ++i)
    if (c->pairs[i].a == a && c->pairs[i].b == b) return c->pairs[i].relation;
  if (c->npairs == OperatorCache::kPairs) c->npairs = 0;
  c->pairs[c->npairs] = {a, b, S_srid_relation(a, b)};
  return c->pairs[c->npairs++].relation;
}

Moved S_cached_move(OperatorCache *c, const ST_ENVELOPE &e, int32_t from, int32_t to) {
  for (const OperatorCache::Move &m : c->moves)
    if (m.valid && m.from == from && m.to == to && memcmp(&m.from_box, &e, sizeof e) == 0)
      return m.moved;
  OperatorCache::Move &m = c->moves[c->next_move];
  c->next_move = (c->next_move + 1) % 2;
  m = {true, e, from, to, S_move(e, from, to)};
  return m.moved;
}

/* How an operator treats two values of different srids. */
enum class Across {
  kNull,    /* warns and answers null */
  kMove,    /* &&: envelopes compared in one system, moved both ways between two */
  kMayMeet, /* &&~: envelopes compared in one system; two systems may always meet */
};

/* Applies one envelope test to the stored envelopes of two values; false when either value is
 * empty (it has no envelope to test). Values of different srids go as `across` says. */
Datum S_envelope_operator(FunctionCallInfo fcinfo, int test, TypeCheck check,
                          Across across = Across::kNull) {
  st_geometry_room room[2];
  st_geometry_datum *a = st_geometry_detoast_into(PG_GETARG_DATUM(0), &room[0]);
  st_geometry_datum *b = st_geometry_detoast_into(PG_GETARG_DATUM(1), &room[1]);
  const ST_ENVELOPE ea{a->minx, a->miny, a->maxx, a->maxy};
  const ST_ENVELOPE eb{b->minx, b->miny, b->maxx, b->maxy};
  const int32_t sa = a->srid, sb = b->srid;
  const bool same_entity = a->entity == b->entity;
  const bool empty = S_value_empty(a) || S_value_empty(b);
  st_geometry_release(a, PG_GETARG_DATUM(0), &room[0]);
  st_geometry_release(b, PG_GETARG_DATUM(1), &room[1]);
  if (sa != sb && across == Across::kNull) {
    ereport(WARNING, (errcode(ERRCODE_DATATYPE_MISMATCH), errmsg("ZELK: SRIDs are not same.")));
    PG_RETURN_NULL();
  }
  if (empty) PG_RETURN_BOOL(false);
  if (check == TypeCheck::kSameEntity && !same_entity) elog(ERROR, "ZELK: Types are not same.");
  if (sa != sb) {
    OperatorCache *c = S_operator_cache(fcinfo);
    if (S_cached_relation(c, sa, sb) == SridRelation::kTwoSystems)
      PG_RETURN_BOOL(across == Across::kMayMeet ||
                     S_meet_across(ea, S_cached_move(c, eb, sb, sa), S_cached_move(c, ea, sa, sb),
                                   eb));
  }
  PG_RETURN_BOOL(ENVELOPE_overlap_func(&ea, &eb, test) != 0);
}

}  // namespace

/* ---- Envelope tests ---------------------------------------------------- */

int ENVELOPE_overlap_func(const ST_ENVELOPE *a, const ST_ENVELOPE *b, int test) {
  const double t = kTolerance;
  switch (test) {
    case 1: {
      auto axis = [t](double amin, double amax, double bmin, double bmax) {
        return (bmax <= amax + t && amin <= bmax + t) || (amax <= bmax + t && bmin <= amax + t);
      };
      return axis(a->minx, a->maxx, b->minx, b->maxx) && axis(a->miny, a->maxy, b->miny, b->maxy);
    }
    case 2:
      return a->maxx - b->maxx <= t;
    case 3:
      return b->minx - a->maxx > t;
    case 4:
      return a->minx - b->maxx > t;
    case 5:
      return b->minx - a->minx <= t;
    case 6:
      return b->miny - a->miny <= t;
    case 7:
      return b->miny - a->maxy > t;
    case 8:
      return a->miny - b->maxy > t;
    case 9:
      return b->maxy - a->maxy <= t;
    case 10:
      return a->maxx - b->maxx <= t && b->minx - a->minx <= t && a->maxy - b->maxy <= t &&
             b->miny - a->miny <= t;
    case 11:
      return b->maxx - a->maxx <= t && a->minx - b->minx <= t && b->maxy - a->maxy <= t &&
             a->miny - b->miny <= t;
    case 12:
      return fabs(a->minx - b->minx) <= t && fabs(a->miny - b->miny) <= t &&
             fabs(a->maxx - b->maxx) <= t && fabs(a->maxy - b->maxy) <= t;
    default:
      return 0;
  }
}

double get_envelope_distance_from_boundary(const ST_ENVELOPE *a, const ST_ENVELOPE *b) {
  if (ENVELOPE_overlap_func(a, b, 1)) return 0.0;
  const bool left = ENVELOPE_overlap_func(a, b, 3), right = ENVELOPE_overlap_func(a, b, 4);
  const bool above = ENVELOPE_overlap_func(a, b, 8), below = ENVELOPE_overlap_func(a, b, 7);
  double dx = 0, dy = 0;
  if (left) dx = b->minx - a->maxx;
  if (right) dx = a->minx - b->maxx;
  if (above) dy = a->miny - b->maxy;
  if (below) dy = b->miny - a->maxy;
  if ((left || right) && (above || below)) return hypot(dx, dy);
  if (left || right) return dx;
  if (above || below) return dy;
  return DBL_MAX;
}

/* ---- Registered-column cache ------------------------------------------- */

void init_cache_geometry_column(void) {
  const size_t n = static_cast<size_t>(g_column_written);
  c_geometry_column.count = 0;
  c_geometry_column.start_time = 0;
  memset(c_geometry_column.entries, 0, sizeof c_geometry_column.entries[0] * n);
  memset(c_geometry_column.key_srid, 0, sizeof c_geometry_column.key_srid[0] * n);
  memset(c_geometry_column.key_index, 0, sizeof c_geometry_column.key_index[0] * n);
  memset(c_geometry_column.registered, 0, sizeof c_geometry_column.registered[0] * n);
  g_column_written = 0;
  g_srid_admitted.valid = false;
  c_geometry_column.start_time = QrvCacheClock();
}

void copy_to_cache_geometry_column(int index, const GeometryColumnRow *row) {
  if (index < 0 || index >= QRV_CACHE_CAPACITY || row == nullptr) return;
  S_mark_written(index);
  S_copy_row(&c_geometry_column.entries[index], row);
}

void copy_from_cache_geometry_column(int index, GeometryColumnRow *row) {
  if (index < 0 || index >= QRV_CACHE_CAPACITY || row == nullptr) return;
  S_copy_row(row, &c_geometry_column.entries[index]);
}

int check_cache_geometry_column(const char *index_name, int srid, GeometryColumnRow *row) {
  return S_find_column(index_name, InvalidOid, srid, row);
}

void update_cache_geometry_column(const char *index_name, const GeometryColumnRow *row) {
  if (row != nullptr) S_add_column(index_name, InvalidOid, row->srid, row);
}

/* ---- Envelope operators ------------------------------------------------- */

STGEOM_SQL_FUNCTION(st_geo_overlap) {
  return S_envelope_operator(fcinfo, 1, TypeCheck::kNone, Across::kMove);
}
STGEOM_SQL_FUNCTION(st_geo_may_overlap) {
  return S_envelope_operator(fcinfo, 1, TypeCheck::kNone, Across::kMayMeet);
}
STGEOM_SQL_FUNCTION(st_geo_overleft) {
  return S_envelope_operator(fcinfo, 2, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_left) {
  return S_envelope_operator(fcinfo, 3, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_right) {
  return S_envelope_operator(fcinfo, 4, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_overright) {
  return S_envelope_operator(fcinfo, 5, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_overbelow) {
  return S_envelope_operator(fcinfo, 6, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_below) {
  return S_envelope_operator(fcinfo, 7, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_above) {
  return S_envelope_operator(fcinfo, 8, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_overabove) {
  return S_envelope_operator(fcinfo, 9, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_contained) {
  return S_envelope_operator(fcinfo, 10, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_contain) {
  return S_envelope_operator(fcinfo, 11, TypeCheck::kNone);
}
STGEOM_SQL_FUNCTION(st_geo_equal) {
  return S_envelope_operator(fcinfo, 12, TypeCheck::kSameEntity);
}

/* st_geo_envelope_distance(a, b): null when either value is empty; no srid check. */
STGEOM_SQL_FUNCTION(st_geo_envelope_distance) {
  st_geometry_room room[2];
  st_geometry_datum *a = st_geometry_detoast_into(PG_GETARG_DATUM(0), &room[0]);
  st_geometry_datum *b = st_geometry_detoast_into(PG_GETARG_DATUM(1), &room[1]);
  const ST_ENVELOPE ea{a->minx, a->miny, a->maxx, a->maxy};
  const ST_ENVELOPE eb{b->minx, b->miny, b->maxx, b->maxy};
  const bool empty = S_value_empty(a) || S_value_empty(b);
  st_geometry_release(a, PG_GETARG_DATUM(0), &room[0]);
  st_geometry_release(b, PG_GETARG_DATUM(1), &room[1]);
  if (empty) PG_RETURN_NULL();
  PG_RETURN_FLOAT8(get_envelope_distance_from_boundary(&ea, &eb));
}

/* ---- GiST support ------------------------------------------------------- */

/* The index key's text form: "SRID=<srid or *>;minx miny, maxx maxy". Keys are made by the index
 * only: the type reads no text. */
STGEOM_SQL_FUNCTION(st_geometry_key_in) {
  (void)fcinfo;
  ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                  errmsg("ZELK: st_geometry_key values are made by the spatial index only")));
  PG_RETURN_NULL();
}

STGEOM_SQL_FUNCTION(st_geometry_key_out) {
  const GeometryKey *k = reinterpret_cast<GeometryKey *>(PG_GETARG_POINTER(0));
  char srid[16] = "*";
  if (k->srid != kMixedSrids) snprintf(srid, sizeof srid, "%d", k->srid);
  PG_RETURN_CSTRING(psprintf("SRID=%s;%.17g %.17g, %.17g %.17g", srid, k->box.minx, k->box.miny,
                             k->box.maxx, k->box.maxy));
}

/* Leaf entries become keys (envelope and srid) after the srid check of the column. */
STGEOM_SQL_FUNCTION(st_geo_gist_compress) {
  GISTENTRY *entry = reinterpret_cast<GISTENTRY *>(PG_GETARG_POINTER(0));
  if (!entry->leafkey) PG_RETURN_POINTER(entry);
  GISTENTRY *out = static_cast<GISTENTRY *>(palloc(sizeof(GISTENTRY)));
  if (DatumGetPointer(entry->key) == nullptr) {
    gistentryinit(*out, PointerGetDatum(nullptr), entry->rel, entry->page, entry->offset, false);
    PG_RETURN_POINTER(out);
  }
  int32_t srid = 0;
  ST_ENVELOPE box;
  int32_t size = 0;
  if (const uint8_t *f = st_geometry_short_fields(entry->key, &size)) {
    /* A value a row holds behind a short header (a point, a short line): its fields where they
     * lie. */
    const auto at = [f](size_t offset) { return st_geometry_field<double>(f, offset); };
    srid = st_geometry_field<int32_t>(f, offsetof(st_geometry_datum, srid));
    box = S_fields_empty(st_geometry_field<int16_t>(f, offsetof(st_geometry_datum, entity)),
                         st_geometry_field<int32_t>(f, offsetof(st_geometry_datum, numpts)))
              ? kEmptyKey
              : ST_ENVELOPE{
                    at(offsetof(st_geometry_datum, minx)), at(offsetof(st_geometry_datum, miny)),
                    at(offsetof(st_geometry_datum, maxx)), at(offsetof(st_geometry_datum, maxy))};
  } else {
    st_geometry_datum *v = st_geometry_detoast(entry->key);
    srid = v->srid;
    box = S_value_empty(v) ? kEmptyKey : ST_ENVELOPE{v->minx, v->miny, v->maxx, v->maxy};
    if (v != reinterpret_cast<st_geometry_datum *>(DatumGetPointer(entry->key))) pfree(v);
  }
  GeometryKey *key = S_new_key(box, srid);
  if (entry->rel != nullptr) S_check_index_srid(entry->rel, srid);
  if (S_key_unknown(&key->box)) key->box = kUnknownKey;
  gistentryinit(*out, PointerGetDatum(key), entry->rel, entry->page, entry->offset, false);
  PG_RETURN_POINTER(out);
}

STGEOM_SQL_FUNCTION(st_geo_gist_decompress) {
  PG_RETURN_POINTER(PG_GETARG_POINTER(0));
}

STGEOM_SQL_FUNCTION(st_geo_gist_union) {
  GistEntryVector *entryvec = reinterpret_cast<GistEntryVector *>(PG_GETARG_POINTER(0));
  int *size = reinterpret_cast<int *>(PG_GETARG_POINTER(1));
  GeometryKey *u = S_new_key(kEmptyKey, 0);
  *u = *S_key_of(&entryvec->vector[0]);
  for (int i = 1; i < entryvec->n; ++i) {
    const GeometryKey *k = S_key_of(&entryvec->vector[i]);
    u->box = S_union2(u->box, k->box);
    u->srid = S_srid_union(u->srid, k->srid);
  }
  *size = sizeof(GeometryKey);
  PG_RETURN_POINTER(u);
}

STGEOM_SQL_FUNCTION(st_geo_gist_penalty) {
  GISTENTRY *existing = reinterpret_cast<GISTENTRY *>(PG_GETARG_POINTER(0));
  GISTENTRY *added = reinterpret_cast<GISTENTRY *>(PG_GETARG_POINTER(1));
  float *penalty = reinterpret_cast<float *>(PG_GETARG_POINTER(2));
  const GeometryKey *ka = S_key_of(existing);
  const GeometryKey *kb = S_key_of(added);
  const ST_ENVELOPE *a = ka != nullptr ? &ka->box : nullptr;
  const ST_ENVELOPE *b = kb != nullptr ? &kb->box : nullptr;
  if (a == nullptr || b == nullptr) {
    *penalty = 0.0f;
  } else if (ka->srid != kb->srid) {
    /* Values of one srid keep together, so that their keys can be tested. */
    *penalty = FLT_MAX;
  } else if (S_key_unknown(a) || S_key_unknown(b)) {
    /* Unknown keys keep to themselves. */
    *penalty = S_key_unknown(a) && S_key_unknown(b) ? 0.0f : FLT_MAX;
  } else {
    const double grow = S_envelope_size(S_union2(*a, *b)) - S_envelope_size(*a);
    *penalty = static_cast<float>(std::max(grow, 0.0));
  }
  PG_RETURN_POINTER(penalty);
}

STGEOM_SQL_FUNCTION(st_geo_gist_equal) {
  const GeometryKey *ka = reinterpret_cast<GeometryKey *>(PG_GETARG_POINTER(0));
  const GeometryKey *kb = reinterpret_cast<GeometryKey *>(PG_GETARG_POINTER(1));
  bool *result = reinterpret_cast<bool *>(PG_GETARG_POINTER(2));
  const ST_ENVELOPE *a = ka != nullptr ? &ka->box : nullptr;
  const ST_ENVELOPE *b = kb != nullptr ? &kb->box : nullptr;
  if (a == nullptr || b == nullptr)
    *result = a == nullptr && b == nullptr;
  else if (ka->srid != kb->srid)
    *result = false;
  else if (S_key_empty(a) || S_key_empty(b))
    *result = S_key_empty(a) && S_key_empty(b);
  else if (S_key_unknown(a) || S_key_unknown(b))
    *result = S_key_unknown(a) && S_key_unknown(b);
  else
    *result = ENVELOPE_overlap_func(a, b, 12) != 0;
  PG_RETURN_POINTER(result);
}

namespace {

/* The srids a scan met in its keys: how each relates to the query's srid and, for one of
 * another coordinate system, the query's envelope moved into it (when it can be moved). */
struct ScanSrids {
  static constexpr int kCapacity = 8;
  struct Entry {
    int32_t srid;
    SridRelation relation;
    Moved query_in_srid;
  };
  int32_t query_srid;
  ST_ENVELOPE query;
  int count;
  Entry entries[kCapacity];
};

const ScanSrids::Entry &S_scan_srid(FunctionCallInfo fcinfo, int32_t key_srid,
                                    int32_t query_srid, const ST_ENVELOPE &q) {
  ScanSrids *c = static_cast<ScanSrids *>(fcinfo->flinfo->fn_extra);
  if (c == nullptr) {
    c = static_cast<ScanSrids *>(MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof *c));
    fcinfo->flinfo->fn_extra = c;
  }
  if (c->query_srid != query_srid || memcmp(&c->query, &q, sizeof q) != 0 ||
      c->count == ScanSrids::kCapacity) {
    c->query_srid = query_srid;
    c->query = q;
    c->count = 0;
  }
  for (int i = 0; i < c->count; ++i)
    if (c->entries[i].srid == key_srid) return c->entries[i];
  ScanSrids::Entry &e = c->entries[c->count++];
  e.srid = key_srid;
  e.relation = S_srid_relation(key_srid, query_srid);
  e.query_in_srid = e.relation == SridRelation::kTwoSystems ? S_move(q, query_srid, key_srid)
                                                           : Moved{false, {}};
  return e;
}

constexpr int kOverlapStrategy = 3;
constexpr int kMayOverlapStrategy = 22;

}  // namespace

/* A leaf key is the value's own stored envelope and srid, what the operator tests: a leaf
 * match needs no recheck, save for equality (whose operator also compares the kinds of the
 * values). Keys of another srid answer as the operator does: no match (it answers null), except
 * for && and &&~, which compare envelopes of one coordinate system as they are and, between two
 * systems, move them (&&) or let them pass (&&~). An internal key of one srid is tested like a
 * leaf of that srid; one of several srids is passed for && and &&~ (its values may be of any
 * system) and tested as it is for the other operators (only values of the query's srid can
 * match them, and the key bounds those). Unknown keys and queries are always rechecked. */
STGEOM_SQL_FUNCTION(st_geo_gist_consistent) {
  GISTENTRY *entry = reinterpret_cast<GISTENTRY *>(PG_GETARG_POINTER(0));
  const int strategy = PG_GETARG_UINT16(2);
  bool *recheck = reinterpret_cast<bool *>(PG_GETARG_POINTER(4));
  *recheck = true;
  if (PG_ARGISNULL(1) || DatumGetPointer(PG_GETARG_DATUM(1)) == nullptr) PG_RETURN_BOOL(false);
  const GeometryKey *k = S_key_of(entry);
  if (k == nullptr) elog(ERROR, "ZELK: NULL query or entry->key");
  const ST_ENVELOPE *key = &k->box;
  bool empty;
  int srid;
  const ST_ENVELOPE q = S_query_envelope(fcinfo, &empty, &srid);
  const int test = S_leaf_test(strategy);
  if (test == 0) PG_RETURN_BOOL(false);
  /* An empty operand passes no test, and a key of empty values only holds
   * empty values. */
  if (empty || S_key_empty(key)) PG_RETURN_BOOL(false);
  const bool overlap = strategy == kOverlapStrategy || strategy == kMayOverlapStrategy;
  SridRelation relation = SridRelation::kEqual;
  if (k->srid != srid) {
    if (k->srid == kMixedSrids) {
      if (overlap) PG_RETURN_BOOL(true);
    } else {
      if (!overlap) PG_RETURN_BOOL(false);
      const ScanSrids::Entry &e = S_scan_srid(fcinfo, k->srid, srid, q);
      relation = e.relation;
      if (relation == SridRelation::kTwoSystems) {
        if (strategy == kMayOverlapStrategy || S_key_unknown(key)) PG_RETURN_BOOL(true);
        /* The query moved into the key's srid must meet the key, below as at a leaf. */
        const Moved &q_in_key = e.query_in_srid;
        if (q_in_key.ok && ENVELOPE_overlap_func(key, &q_in_key.box, 1) == 0)
          PG_RETURN_BOOL(false);
        if (!GIST_LEAF(entry)) PG_RETURN_BOOL(true);
        *recheck = false;
        PG_RETURN_BOOL(S_meet_across(*key, q_in_key, S_move(*key, k->srid, srid), q));
      }
    }
  }
  if (S_key_unknown(key) || S_key_unknown(&q)) PG_RETURN_BOOL(true);
  if (GIST_LEAF(entry)) {
    if (ENVELOPE_overlap_func(key, &q, test) == 0) PG_RETURN_BOOL(false);
    *recheck = test == 12;
    PG_RETURN_BOOL(true);
  }
  PG_RETURN_BOOL(S_internal_consistent(*key, q, strategy));
}

/* Ordering by <->: exact on leaf keys (the operator computes the same
 * distance), a lower bound on internal keys. */
STGEOM_SQL_FUNCTION(st_geo_gist_distance) {
  GISTENTRY *entry = reinterpret_cast<GISTENTRY *>(PG_GETARG_POINTER(0));
  const int strategy = PG_GETARG_UINT16(2);
  bool *recheck = PG_NARGS() > 4 ? reinterpret_cast<bool *>(PG_GETARG_POINTER(4)) : nullptr;
  if (recheck != nullptr) *recheck = false;
  if (strategy != kDistanceStrategy || PG_ARGISNULL(1) ||
      DatumGetPointer(PG_GETARG_DATUM(1)) == nullptr)
    PG_RETURN_FLOAT8(DBL_MAX);
  bool empty;
  const ST_ENVELOPE q = S_query_envelope(fcinfo, &empty);
  if (empty) PG_RETURN_FLOAT8(DBL_MAX);
  const GeometryKey *k = S_key_of(entry);
  if (k == nullptr) PG_RETURN_FLOAT8(DBL_MAX);
  const ST_ENVELOPE *key = &k->box;
  /* Empty values have a null distance, which sorts last. */
  if (S_key_empty(key)) {
    if (GIST_LEAF(entry) && recheck != nullptr) *recheck = true;
    PG_RETURN_FLOAT8(DBL_MAX);
  }
  /* An empty value's key is (0, 0, 0, 0) but its distance is null, which
   * sorts last: such keys, and unknown ones, are rechecked. */
  const bool zero = key->minx == 0 && key->miny == 0 && key->maxx == 0 && key->maxy == 0;
  if (S_key_unknown(key) || S_key_unknown(&q)) {
    if (recheck != nullptr) *recheck = true;
    PG_RETURN_FLOAT8(0.0);
  }
  if (zero && GIST_LEAF(entry) && recheck != nullptr) *recheck = true;
  const double d = get_envelope_distance_from_boundary(key, &q);
  /* An internal key must give a lower bound; "no test holds" is none. */
  if (!GIST_LEAF(entry) && d == DBL_MAX) PG_RETURN_FLOAT8(0.0);
  PG_RETURN_FLOAT8(d);
}

/* ---- Picksplit ---------------------------------------------------------- */

namespace {

struct SplitList {
  OffsetNumber *items;
  int n;
  ST_ENVELOPE box;
  int32_t srid;
};

void S_list_add(SplitList *l, OffsetNumber i, const GeometryKey &k) {
  l->box = l->n == 0 ? k.box : S_union2(l->box, k.box);
  l->srid = l->n == 0 ? k.srid : S_srid_union(l->srid, k.srid);
  l->items[l->n++] = i;
}

struct AreaItem {
  float area;
  OffsetNumber offset;
};

double S_overlap_area(const ST_ENVELOPE &a, const ST_ENVELOPE &b) {
  const ST_ENVELOPE i{std::max(a.minx, b.minx), std::max(a.miny, b.miny), std::min(a.maxx, b.maxx),
                      std::min(a.maxy, b.maxy)};
  if (i.minx > i.maxx || i.miny > i.maxy) return 0.0;
  return (i.maxx - i.minx) * (i.maxy - i.miny);
}

void S_finish_split(GIST_SPLITVEC *v, const SplitList &l, const SplitList &r) {
  v->spl_left = l.items;
  v->spl_nleft = l.n;
  v->spl_right = r.items;
  v->spl_nright = r.n;
  v->spl_ldatum = PointerGetDatum(S_new_key(l.box, l.srid));
  v->spl_rdatum = PointerGetDatum(S_new_key(r.box, r.srid));
}

/* Entries first..last in order, the first half left. */
void S_split_halves(GistEntryVector *entryvec, const OffsetNumber *order, int n, GIST_SPLITVEC *v) {
  SplitList l{static_cast<OffsetNumber *>(palloc(sizeof(OffsetNumber) * (n + 1))), 0, {}, 0};
  SplitList r{static_cast<OffsetNumber *>(palloc(sizeof(OffsetNumber) * (n + 1))), 0, {}, 0};
  for (int i = 0; i < n; ++i)
    S_list_add(i < n / 2 ? &l : &r, order[i], *S_key_of(&entryvec->vector[order[i]]));
  S_finish_split(v, l, r);
}

}  // namespace

STGEOM_SQL_FUNCTION(st_geo_gist_picksplit) {
  GistEntryVector *entryvec = reinterpret_cast<GistEntryVector *>(PG_GETARG_POINTER(0));
  GIST_SPLITVEC *v = reinterpret_cast<GIST_SPLITVEC *>(PG_GETARG_POINTER(1));
  const OffsetNumber maxoff = static_cast<OffsetNumber>(entryvec->n - 1);
  const int n = maxoff;
  auto key = [entryvec](OffsetNumber i) { return &S_key_of(&entryvec->vector[i])->box; };
  auto full_key = [entryvec](OffsetNumber i) { return *S_key_of(&entryvec->vector[i]); };

  /* Keys of several srids: those of the first key's srid go left, the others right, so that
   * every page comes to hold values of one srid. */
  const int32_t first_srid = S_key_of(&entryvec->vector[FirstOffsetNumber])->srid;
  bool one_srid = true;
  for (OffsetNumber i = FirstOffsetNumber + 1; i <= maxoff && one_srid; ++i)
    one_srid = S_key_of(&entryvec->vector[i])->srid == first_srid;
  if (!one_srid) {
    auto list = [n]() {
      return SplitList{static_cast<OffsetNumber *>(palloc(sizeof(OffsetNumber) * (n + 1))), 0,
                       {}, 0};
    };
    SplitList l = list(), r = list();
    for (OffsetNumber i = FirstOffsetNumber; i <= maxoff; ++i)
      S_list_add(full_key(i).srid == first_srid ? &l : &r, i, full_key(i));
    S_finish_split(v, l, r);
    PG_RETURN_POINTER(v);
  }

  /* Unknown keys go to a side of their own, so that they spoil no union of
   * ordinary keys. */
  OffsetNumber *known = static_cast<OffsetNumber *>(palloc(sizeof(OffsetNumber) * (n + 1)));
  OffsetNumber *unknown = static_cast<OffsetNumber *>(palloc(sizeof(OffsetNumber) * (n + 1)));
  int nk = 0, nu = 0;
  for (OffsetNumber i = FirstOffsetNumber; i <= maxoff; ++i)
    (S_key_unknown(key(i)) ? unknown[nu++] : known[nk++]) = i;
  if (nu > 0) {
    if (nk == 0) {
      S_split_halves(entryvec, unknown, nu, v);
    } else {
      SplitList l{known, 0, {}, first_srid}, r{unknown, 0, {}, first_srid};
      for (int i = 0; i < nk; ++i)
        l.box = i == 0 ? *key(known[0]) : S_union2(l.box, *key(known[i]));
      l.n = nk;
      r.box = kUnknownKey;
      r.n = nu;
      S_finish_split(v, l, r);
    }
    PG_RETURN_POINTER(v);
  }

  /* 1. The union, and whether every key equals the first. */
  ST_ENVELOPE all = *key(FirstOffsetNumber);
  bool all_equal = true;
  for (OffsetNumber i = FirstOffsetNumber + 1; i <= maxoff; ++i) {
    all_equal = all_equal && memcmp(key(i), key(FirstOffsetNumber), sizeof(ST_ENVELOPE)) == 0;
    all = S_union2(all, *key(i));
  }
  /* 2. All the same: halves by position. */
  if (all_equal) {
    S_split_halves(entryvec, known, nk, v);
    PG_RETURN_POINTER(v);
  }

  auto alloc_list = [n]() {
    return SplitList{static_cast<OffsetNumber *>(palloc(sizeof(OffsetNumber) * (n + 1))), 0, {},
                     0};
  };
  SplitList L = alloc_list(), R = alloc_list(), B = alloc_list(), T = alloc_list();
  /* 3. One pass: nearer the low side of the union goes low, else high. */
  for (OffsetNumber i = FirstOffsetNumber; i <= maxoff; ++i) {
    const ST_ENVELOPE &k = *key(i);
    S_list_add((all.maxx - k.maxx) > (k.minx - all.minx) ? &L : &R, i, full_key(i));
    S_list_add((all.maxy - k.maxy) > (k.miny - all.miny) ? &B : &T, i, full_key(i));
  }
  /* 4. Neither axis split: again in order of area, ties alternating. */
  if ((L.n == 0 || R.n == 0) && (B.n == 0 || T.n == 0)) {
    L.n = R.n = B.n = T.n = 0;
    AreaItem *items = static_cast<AreaItem *>(palloc(sizeof(AreaItem) * n));
    for (int j = 0; j < n; ++j) {
      const OffsetNumber i = static_cast<OffsetNumber>(FirstOffsetNumber + j);
      items[j] = {static_cast<float>(S_envelope_size(*key(i))), i};
    }
    std::stable_sort(items, items + n,
                     [](const AreaItem &x, const AreaItem &y) { return x.area < y.area; });
    for (int j = 0; j < n; ++j) {
      const OffsetNumber i = items[j].offset;
      const ST_ENVELOPE &k = *key(i);
      const double lx = all.maxx - k.maxx, hx = k.minx - all.minx;
      const double ly = all.maxy - k.maxy, hy = k.miny - all.miny;
      S_list_add(lx > hx ? &L : lx == hx ? (L.n <= R.n ? &L : &R) : &R, i, full_key(i));
      S_list_add(ly > hy ? &B : ly == hy ? (B.n <= T.n ? &B : &T) : &T, i, full_key(i));
    }
    pfree(items);
  }
  /* 5. The axis whose larger side is smaller; on a tie, less overlap. */
  const int mx = std::max(L.n, R.n), my = std::max(B.n, T.n);
  bool on_x;
  if (mx != my) {
    on_x = mx < my;
  } else {
    const float ox = static_cast<float>(L.n && R.n ? S_overlap_area(L.box, R.box) : 0.0);
    const float oy = static_cast<float>(B.n && T.n ? S_overlap_area(B.box, T.box) : 0.0);
    on_x = oy > ox;
  }
  const SplitList &lo = on_x ? L : B;
  const SplitList &hi = on_x ? R : T;
  if (lo.n == 0 || hi.n == 0) {
    /* Every key spans the union on both axes: no side to choose. */
    S_split_halves(entryvec, known, nk, v);
    PG_RETURN_POINTER(v);
  }
  S_finish_split(v, lo, hi);
  PG_RETURN_POINTER(v);
}

/* ---- Sorted build ------------------------------------------------------- */

namespace {

/* The bits of a float as an unsigned number in the float's own order. */
uint32_t S_float_order(float f) {
  uint32_t u;
  memcpy(&u, &f, sizeof u);
  return (u & 0x80000000u) != 0 ? ~u : u | 0x80000000u;
}

/* The 32 bits of v spread to the even bits of a 64-bit number. */
uint64_t S_spread_bits(uint32_t v) {
  uint64_t x = v;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
  x = (x | (x << 2)) & 0x3333333333333333ull;
  x = (x | (x << 1)) & 0x5555555555555555ull;
  return x;
}

/* Position of a key's centre on a Z-order curve; keys without an envelope
 * (empty or unknown) come last, together. */
uint64_t S_key_zorder(const ST_ENVELOPE *k) {
  if (S_key_empty(k) || S_key_unknown(k)) return UINT64_MAX;
  const float cx = static_cast<float>(k->minx / 2 + k->maxx / 2);
  const float cy = static_cast<float>(k->miny / 2 + k->maxy / 2);
  return S_spread_bits(S_float_order(cx)) << 1 | S_spread_bits(S_float_order(cy));
}

int S_sort_compare(Datum a, Datum b, SortSupport) {
  const GeometryKey *ka = reinterpret_cast<const GeometryKey *>(DatumGetPointer(a));
  const GeometryKey *kb = reinterpret_cast<const GeometryKey *>(DatumGetPointer(b));
  if (ka->srid != kb->srid) return ka->srid < kb->srid ? -1 : 1;
  const uint64_t za = S_key_zorder(&ka->box);
  const uint64_t zb = S_key_zorder(&kb->box);
  return za < zb ? -1 : za > zb ? 1 : 0;
}

}  // namespace

/* Sort support for building the index by sorting: keys by srid, then in the
 * order of their centres along a Z-order curve, so that neighbours share pages. */
STGEOM_SQL_FUNCTION(st_geo_gist_sortsupport) {
  SortSupport ssup = reinterpret_cast<SortSupport>(PG_GETARG_POINTER(0));
  ssup->comparator = S_sort_compare;
  PG_RETURN_VOID();
}
