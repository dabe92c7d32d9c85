/* The spatial-column registry (qrv.st_geometry_columns) and the registration of spatial
 * references (qrv.st_spatial_references) called from SQL, with the drop-index status kept in
 * the catalogue. Names and texts reach the server only as statement parameters or quoted
 * identifiers; registering or unregistering a column needs the privileges of the table's owner.
 * The statement routines and the row cache are in st_catalog.cpp. */
#include "binding/pg.h"

extern "C" {
#include "access/htup_details.h"
#include "access/xact.h"
#include "access/xlog.h"
#include "catalog/namespace.h"
#include "catalog/pg_class.h"
#include "commands/dbcommands.h"
#include "common/hashfn.h"
#include "miscadmin.h"
#include "parser/scansup.h"
#include "storage/lock.h"
#include "utils/acl.h"
#include "utils/lsyscache.h"
#include "utils/syscache.h"
}

#include <cmath>
#include <cstring>

#include "binding/st_catalog.h"
#include "binding/st_errors.h"
#include "binding/st_gist.h"
#include "binding/st_value.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/factory/qo_factory.h"
#include "shape/model/krs_codec.h"
#include "shape/model/tq_shape.h"

namespace {

// Defaults asked of a new spatial reference: z and m grids, and the finer z and m resolution.
constexpr int kSrefDefaultFlags = KRS_EFLAG_Z | KRS_EFLAG_M | KRS_EFLAG_HIGH_PRECISION;
constexpr int kDefaultDimension = 2;
constexpr int kTypeTextSize = 112;
constexpr int kNumberTextSize = 40;

// Names in the statements below are exact: the registry functions resolve what the caller
// typed with the server's identifier rules first (S_ResolveName).
constexpr const char kSridExists[] =
    "SELECT srid FROM qrv.st_spatial_references WHERE srid = $1::integer";
// $1 table oid, $2 column: the column's type name.
constexpr const char kColumnType[] =
    "SELECT t.typname FROM pg_catalog.pg_attribute a"
    " INNER JOIN pg_catalog.pg_type t ON (t.oid = a.atttypid)"
    " WHERE a.attrelid = $1::oid AND a.attname = $2::name AND a.attisdropped = false"
    " AND a.attnum > 0";
// $1 owner, $2 database, $3 schema, $4 table, $5 column, $6 srid.
constexpr const char kColumnProperties[] =
    "SELECT properties FROM qrv.st_geometry_columns"
    " WHERE owner_name = $1 AND database_name = $2 AND schema_name = $3 AND table_name = $4"
    " AND column_name = $5 AND srid = $6::integer";
// $1 owner, $2 database, $3 schema, $4 table, $5 column, $6 srid, $7 properties, $8 dimension.
constexpr const char kColumnUpdate[] =
    "UPDATE qrv.st_geometry_columns SET properties = $7::integer, coord_dimension = $8::integer"
    " WHERE owner_name = $1 AND database_name = $2 AND schema_name = $3 AND table_name = $4"
    " AND column_name = $5 AND srid = $6::integer";
// $1 owner, $2 database, $3 schema, $4 table, $5 column.
constexpr const char kColumnAnySrid[] =
    "SELECT srid FROM qrv.st_geometry_columns"
    " WHERE owner_name = $1 AND database_name = $2 AND schema_name = $3 AND table_name = $4"
    " AND column_name = $5";
// $1 .. $5 names, $6 geometry type, $7 srid, $8 properties, $9 dimension.
constexpr const char kColumnInsert[] =
    "INSERT INTO qrv.st_geometry_columns (owner_name, database_name, schema_name, table_name,"
    " column_name, geometry_type, srid, properties, coord_dimension)"
    " VALUES ($1, $2, $3, $4, $5, $6::integer, $7::integer, $8::integer, $9::integer)";
// $1 owner, $2 schema, $3 table, $4 column.
constexpr const char kColumnSridNoDatabase[] =
    "SELECT srid FROM qrv.st_geometry_columns"
    " WHERE owner_name = $1 AND schema_name = $2 AND table_name = $3 AND column_name = $4";
// $1 owner, $2 schema, $3 table, $4 column, $5 srid, $6 properties.
constexpr const char kColumnUnregister[] =
    "UPDATE qrv.st_geometry_columns SET properties = $6::integer"
    " WHERE owner_name = $1 AND schema_name = $2 AND table_name = $3 AND column_name = $4"
    " AND srid = $5::integer";
// $1 owner, $2 schema, $3 table, $4 column, $5 srid.
constexpr const char kColumnDimension[] =
    "SELECT coord_dimension FROM qrv.st_geometry_columns"
    " WHERE owner_name = $1 AND schema_name = $2 AND table_name = $3 AND column_name = $4"
    " AND srid = $5::integer";
constexpr const char kExtensionSchema[] =
    "SELECT n.nspname FROM pg_catalog.pg_extension e"
    " INNER JOIN pg_catalog.pg_namespace n ON (n.oid = e.extnamespace) WHERE e.extname = 'stgeom'";
// $1 function name: 1 when the extension itself defines a function of that name in its schema.
constexpr const char kExtensionFunction[] =
    "SELECT 1 AS found FROM pg_catalog.pg_proc p"
    " INNER JOIN pg_catalog.pg_depend d ON (d.classid = 'pg_catalog.pg_proc'::pg_catalog.regclass"
    " AND d.objid = p.oid AND d.deptype = 'e'"
    " AND d.refclassid = 'pg_catalog.pg_extension'::pg_catalog.regclass)"
    " INNER JOIN pg_catalog.pg_extension e ON (e.oid = d.refobjid)"
    " WHERE e.extname = 'stgeom' AND p.pronamespace = e.extnamespace AND p.proname = $1::name";
// $1 cs_id or definition, $2 .. $4 x false origin, y false origin, xy units.
// $5 .. $8 z false origin, z units, m false origin, m units: a reference is found only with
// the whole grid the lookup would make, or, for a code, as the reference whose srid is the code
// itself (the seeded ones, and any an administrator added so), whatever its grid. Both lookups
// go through an index of the catalogue.
#define SREF_GRID_MATCH                                                                \
  "x_offset = $2::float8::numeric AND y_offset = $3::float8::numeric"                  \
  " AND xyunits = $4::float8::numeric AND z_offset = $5::float8::numeric"              \
  " AND z_scale = $6::float8::numeric AND m_offset = $7::float8::numeric"              \
  " AND m_scale = $8::float8::numeric"
constexpr const char kSrefByCode[] =
    "SELECT srid FROM qrv.st_spatial_references WHERE cs_id = $1::integer AND srid > 0"
    " AND (srid = cs_id OR " SREF_GRID_MATCH ") ORDER BY srid <> cs_id, srid";
constexpr const char kSrefByDefinition[] =
    "SELECT srid FROM qrv.st_spatial_references WHERE definition = $1 AND srid > 0"
    " AND " SREF_GRID_MATCH " ORDER BY srid";
// Class of the advisory locks that make finding or adding the reference of one code or
// definition one step for concurrent sessions ("QRV" and 1).
constexpr uint32 kSrefLockClass = 0x51525601;
constexpr const char kSrefInsert[] =
    "SELECT qrv.qrv_sref_def_insert(0, $1::float8::numeric, $2::float8::numeric,"
    " $3::float8::numeric, $4::float8::numeric, $5::float8::numeric, $6::float8::numeric,"
    " $7::float8::numeric, $8, $9, $10, $11::integer, $12::integer, $13::float8::numeric,"
    " $14::float8::numeric, $15::float8::numeric) AS srid";
constexpr const char kStatusFunction[] = "st_geometry_index_release_status";
constexpr const char kStatusSelect[] = "SELECT qrv.st_geometry_index_release_status()";
constexpr const char kStatusSet[] =
    "INSERT INTO qrv.st_geometry_index_release (id, drop_status) VALUES (1, $1::boolean)"
    " ON CONFLICT (id) DO UPDATE SET drop_status = EXCLUDED.drop_status";

char *S_Text(FunctionCallInfo fcinfo, int n) {
  return text_to_cstring(PG_GETARG_TEXT_PP(n));
}

char *S_Int(int32 value) {
  return psprintf("%d", value);
}

// A double as text that reads back to the same double.
char *S_Double(double value) {
  // NaN is not a catalogue number: an unset tolerance is sent as 0.
  if (std::isnan(value)) value = 0.0;
  char *text = static_cast<char *>(palloc(kNumberTextSize));
  pg_snprintf(text, kNumberTextSize, "%.17g", value);
  return text;
}

// A name as the server reads an identifier: in double quotes exactly as quoted ("" standing
// for one quote), otherwise folded as an unquoted identifier (ASCII letters to lower case);
// either way cut to the server's identifier length. Raises for an unclosed quote.
char *S_ResolveName(const char *text) {
  const int length = static_cast<int>(strlen(text));
  if (length == 0 || text[0] != '"')
    return downcase_identifier(text, length, false, true);
  char *name = static_cast<char *>(palloc(static_cast<Size>(length)));
  int n = 0;
  int i = 1;
  for (; i < length; ++i) {
    if (text[i] == '"') {
      if (i + 1 < length && text[i + 1] == '"') {
        name[n++] = '"';
        ++i;
        continue;
      }
      break;
    }
    name[n++] = text[i];
  }
  if (i != length - 1 || n == 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid quoted name %s:", text);
  name[n] = '\0';
  truncate_identifier(name, n, false);
  return name;
}

// A registered column's names as the server keeps them, its table and the table's owner.
struct ColumnNames {
  const char *database;
  const char *schema;
  const char *table;
  const char *column;
  Oid relid;
  const char *owner;
};

// Resolves the names the caller typed. An unknown table (or another database) raises
// "not found database name ..." when database is given, else "not found owner ...".
ColumnNames S_ResolveColumn(const char *database, const char *schema, const char *table,
                            const char *column) {
  ColumnNames names{database != nullptr ? S_ResolveName(database) : nullptr,
                    S_ResolveName(schema),
                    S_ResolveName(table),
                    S_ResolveName(column),
                    InvalidOid,
                    nullptr};
  const Oid ns = get_namespace_oid(names.schema, true);
  Oid relid = OidIsValid(ns) ? get_relname_relid(names.table, ns) : InvalidOid;
  if (OidIsValid(relid)) {
    const char kind = get_rel_relkind(relid);
    if (kind != RELKIND_RELATION && kind != RELKIND_PARTITIONED_TABLE) relid = InvalidOid;
  }
  const char *here = get_database_name(MyDatabaseId);
  if (database != nullptr &&
      (!OidIsValid(relid) || here == nullptr || strcmp(names.database, here) != 0))
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: not found database name %s for %s.%s table:", database,
                  schema, table);
  if (!OidIsValid(relid))
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: not found owner for %s.%s table:", schema, table);
  names.relid = relid;
  HeapTuple tuple = SearchSysCache1(RELOID, ObjectIdGetDatum(relid));
  if (!HeapTupleIsValid(tuple))
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: not found owner for %s.%s table:", schema, table);
  const Oid owner = reinterpret_cast<Form_pg_class>(GETSTRUCT(tuple))->relowner;
  ReleaseSysCache(tuple);
  names.owner = GetUserNameFromId(owner, false);
  return names;
}

// Changing the registry row of a table needs the privileges of its owner.
void S_CheckOwner(const char *owner, const char *schema, const char *table) {
  const Oid role = get_role_oid(owner, true);
  if (OidIsValid(role) && has_privs_of_role(GetUserId(), role)) return;
  ereport(ERROR, (errcode(ERRCODE_INSUFFICIENT_PRIVILEGE),
                  errmsg("ZELK: must be owner of table %s.%s:", schema, table)));
}

void S_CheckSrid(int32 srid) {
  const char *srid_text = S_Int(srid);
  if (Exec_sql(kSridExists, 1, &srid_text, 1, QRV_SPI_OK_SELECT) < 1)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: not found srid %d:", srid);
}

bool S_HasOwnFunction(const char *name);

// The extension's schema into own, when it defines the two functions named (the second may be
// null) there itself.
bool S_OwnFunctions(char (&own)[NAMEDATALEN], const char *first, const char *second) {
  return Exec_sql(kExtensionSchema, 0, nullptr, 1, QRV_SPI_OK_SELECT) >= 1 &&
         Exec_sql_fetch(kExtensionSchema, 0, nullptr, 1, "nspname", own, sizeof own) == 0 &&
         S_HasOwnFunction(first) && (second == nullptr || S_HasOwnFunction(second));
}

// A registered column's index takes its leaf keys as exact for queries of the registered srid,
// so registering refuses a column that already holds a value of another srid. The table is
// locked against writes first (as building an index locks it), so that no such value can be
// added while the registration is not yet visible to other sessions.
void S_CheckColumnSrids(const ColumnNames &n, int32 srid, const char *schema, const char *table,
                        const char *column) {
  char own[NAMEDATALEN] = "";
  if (!S_OwnFunctions(own, "st_srid", nullptr))
    ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                    errmsg("ZELK: cannot check the srids of %s.%s.%s column: ST_SRID is not "
                           "installed:",
                           schema, table, column)));
  const char *rel = psprintf("%s.%s", quote_identifier(n.schema), quote_identifier(n.table));
  if (Exec_sql(psprintf("LOCK TABLE %s IN SHARE MODE", rel), 0, nullptr, 0, QRV_SPI_OK_UTILITY) ==
      QRV_SQL_FAILED)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: cannot lock %s.%s table:", schema, table);
  const char *fn = quote_identifier(own);
  const char *value = psprintf("%s.st_srid(%s::%s.st_geometry)", fn, quote_identifier(n.column), fn);
  const char *statement = psprintf(
      "SELECT %s AS srid FROM %s WHERE %s <> $1::integer LIMIT 1", value, rel, value);
  const char *srid_text = S_Int(srid);
  int32_t other = srid;
  if (Exec_sql_fetch_int(statement, 1, &srid_text, 1, "srid", &other) == 0)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: invalid srid %d - column '%s' holds a value of srid %d:", srid, column,
                  other);
}

int S_add_spatial_column(const char *schema, const char *table, const char *column,
                         const char *database, int32 srid, int32 dimension) {
  const ColumnNames n = S_ResolveColumn(database, schema, table, column);
  S_CheckSrid(srid);
  S_CheckOwner(n.owner, schema, table);

  char type_text[kTypeTextSize] = "";
  {
    const char *params[] = {S_Int(static_cast<int32>(n.relid)), n.column};
    if (Exec_sql_fetch(kColumnType, 2, params, 1, "typname", type_text, sizeof type_text) != 0 ||
        Exec_sql(kColumnType, 2, params, 1, QRV_SPI_OK_SELECT) < 1)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: not found geometry type for %s.%s.%s column:", schema,
                    table, column);
  }
  int geometry_type = 0;
  if (map_type_to_OGC_geometry_type(type_text, &geometry_type) == 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid geometry type for %s.%s.%s column:", schema,
                  table, column);

  S_CheckColumnSrids(n, srid, schema, table, column);

  const char *srid_text = S_Int(srid);
  const char *dimension_text = S_Int(dimension);
  int32_t properties = 0;
  const char *match[] = {n.owner, n.database, n.schema, n.table, n.column, srid_text};
  if (Exec_sql_fetch_int(kColumnProperties, 6, match, 1, "properties", &properties) == 0) {
    const char *params[] = {n.owner,  n.database, n.schema, n.table, n.column, srid_text,
                            S_Int(properties | 1), dimension_text};
    if (Exec_sql(kColumnUpdate, 8, params, 1, QRV_SPI_OK_UPDATE) != 1)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: error updating %s.%s table:", "qrv",
                    "st_geometry_columns");
  } else {
    int32_t other_srid = 0;
    if (Exec_sql_fetch_int(kColumnAnySrid, 5, match, 1, "srid", &other_srid) == 0)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: duplicate record - violates unique constraint:");
    const char *params[] = {n.owner, n.database, n.schema, n.table, n.column, S_Int(geometry_type),
                            srid_text, S_Int(1), dimension_text};
    if (Exec_sql(kColumnInsert, 9, params, 1, QRV_SPI_OK_INSERT) != 1)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: error updating %s.%s table:", "qrv",
                    "st_geometry_columns");
  }
  init_cache_geometry_column();
  return 0;
}

int S_unregister_spatial_column(const char *schema, const char *table, const char *column) {
  const ColumnNames n = S_ResolveColumn(nullptr, schema, table, column);
  S_CheckOwner(n.owner, schema, table);
  const char *match[] = {n.owner, n.schema, n.table, n.column};
  int32_t srid = 0;
  if (Exec_sql_fetch_int(kColumnSridNoDatabase, 4, match, 1, "srid", &srid) != 0)
    elog(ERROR, "ZELK: spatial column %s.%s not exist:", table, column);
  const char *params[] = {n.owner, n.schema, n.table, n.column, S_Int(srid), S_Int(0)};
  if (Exec_sql(kColumnUnregister, 6, params, 1, QRV_SPI_OK_UPDATE) != 1)
    elog(ERROR, "ZELK: error updating %s.%s table:", "qrv", "st_geometry_columns");
  init_cache_geometry_column();
  return 0;
}

bool S_isregistered_spatial_column(const char *database, const char *schema, const char *table,
                                   const char *column, int32 srid) {
  const ColumnNames n = S_ResolveColumn(database, schema, table, column);
  S_CheckSrid(srid);
  const char *match[] = {n.owner, n.database, n.schema, n.table, n.column, S_Int(srid)};
  int32_t properties = 0;
  if (Exec_sql_fetch_int(kColumnProperties, 6, match, 1, "properties", &properties) != 0) {
    QrvRaiseWarning(QRV_STATE_TYPE, "ZELK: not found spatial column '%s':", column);
    return false;
  }
  return (properties & 1) != 0;
}

// Whether the extension itself defines a function of this name in its schema.
bool S_HasOwnFunction(const char *name) {
  return Exec_sql(kExtensionFunction, 1, &name, 1, QRV_SPI_OK_SELECT) >= 1;
}

// 2, 3, 4 or 5 as stored, a stored 3 told apart from 5 by the first non-empty value. The test
// calls only the extension's own ST_IsMeasured and ST_IsEmpty, named with its schema; without
// them a stored 3 cannot be told apart and raises.
int32 S_coord_dim_spatial_column(const char *schema, const char *table, const char *column,
                                 int32 srid) {
  const ColumnNames n = S_ResolveColumn(nullptr, schema, table, column);
  const char *match[] = {n.owner, n.schema, n.table, n.column, S_Int(srid)};
  int32_t dimension = 0;
  if (Exec_sql_fetch_int(kColumnDimension, 5, match, 1, "coord_dimension", &dimension) != 0)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: not found coordinate dimension for %s.%s.%s column:", schema, table,
                  column);
  if (dimension != 3) return dimension;
  char own[NAMEDATALEN] = "";
  if (!S_OwnFunctions(own, "st_ismeasured", "st_isempty"))
    ereport(ERROR,
            (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
             errmsg("ZELK: cannot tell xyz from xym for %s.%s.%s column: ST_IsMeasured and "
                    "ST_IsEmpty are not installed:",
                    schema, table, column)));
  const char *fn = quote_identifier(own);
  const char *col = psprintf("%s::%s.st_geometry", quote_identifier(n.column), fn);
  const char *statement = psprintf(
      "SELECT CASE %s.st_ismeasured(%s) WHEN true THEN 5::smallint ELSE 3::smallint END"
      " AS \"case\" FROM %s.%s WHERE %s.st_isempty(%s) = false AND %s IS NOT NULL LIMIT 1",
      fn, col, quote_identifier(n.schema), quote_identifier(n.table), fn, col,
      quote_identifier(n.column));
  int32_t measured = 3;
  if (Exec_sql_fetch_int(statement, 0, nullptr, 1, "case", &measured) == QRV_SQL_FAILED)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: not found coordinate dimension for %s.%s.%s column:", schema, table,
                  column);
  return measured;
}

// The grid values a new spatial reference is looked up and added with.
struct SrefDefaults {
  double x_offset, y_offset, xyunits;
  double z_offset, z_units, m_offset, m_units;
  double xy_tol, z_tol, m_tol;
};

// Reads the coordinate system of a text and its default grid. 0; or -1 when the text holds no
// coordinate system, -2 when the work reference cannot be made (code in *status), -3 when no
// default grid can be had, -4 when memory runs out in the readers. Nothing is left allocated.
int S_ReadDefaults(const char *text, int32_t *cs_id, SrefDefaults *out, int *status) noexcept {
  qo_struct_t *cs = nullptr;
  TqCoordRef *ref = nullptr;
  int result = 0;
  try {
    cs = qo_coordsys_from_string(text);
    if (cs == nullptr) {
      // A text the typed reader does not take may still hold a coordinate system.
      cs = qo_object_from_string(text);
      // Names, codes and macro names of systems are read by the factory.
      if (cs == nullptr) cs = qo_factory_object_from_string_by_type(QO_TYPE_COORDSYS, text);
      if (cs != nullptr && !qo_coordsys_p(cs)) {
        qo_object_del(cs);
        cs = nullptr;
      }
    }
    if (cs == nullptr) return -1;
    // The system's own code; a code found by name in the open databases is not looked up here.
    const int32_t code = qo_object_code(cs);
    *cs_id = code > 0 ? code : 0;
    *status = TqCoordRefCreate(&ref);
    if (*status != 0) {
      result = -2;
    } else if (KRS_coordref_get_default_offsets_units_using_cs(cs, kSrefDefaultFlags, ref) != 0) {
      result = -3;
    } else {
      *out = SrefDefaults{ref->false_x,       ref->false_y,      ref->xy_units, ref->false_z,
                          ref->z_units,       ref->false_m,      ref->m_units,  ref->xy_cluster_tol,
                          ref->z_cluster_tol, ref->m_cluster_tol};
    }
  } catch (...) {
    result = -4;
  }
  if (cs != nullptr) qo_coordsys_del(cs);
  if (ref != nullptr) TqCoordRefFree(ref);
  return result;
}

// Takes the transaction's lock on adding the spatial reference of one code or definition.
void S_LockSpatialRefKey(const char *key) {
  LOCKTAG tag;
  const uint32 hash =
      hash_bytes(reinterpret_cast<const unsigned char *>(key), static_cast<int>(strlen(key)));
  SET_LOCKTAG_ADVISORY(tag, MyDatabaseId, kSrefLockClass, hash, 2);
  (void)LockAcquire(&tag, ExclusiveLock, false, false);
}

int32 S_get_spatialref_id(const char *text) {
  if (text[0] == '\0') QrvRaiseError(QRV_STATE_INPUT, "ZELK: Invalid spatial references WKT.");
  int32_t cs_id = 0;
  SrefDefaults d{};
  int status = 0;
  switch (S_ReadDefaults(text, &cs_id, &d, &status)) {
    case -1:
      QrvRaiseError(QRV_STATE_INPUT,
                    "ZELK: Invalid spatial references WKT - error creating qo coordref object "
                    "[%s].",
                    QrvEcho(text));
    case -2:
      QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error creating coordinate reference [%d]:", status);
    case -3:
      QrvRaiseError(QRV_STATE_INPUT,
                    "ZELK: Invalid spatial references WKT - error getting coordref default "
                    "parameters.");
    case -4:
      S_memory_error();
    default:
      break;
  }
  const char *find[] = {cs_id >= 1 ? S_Int(cs_id) : text, S_Double(d.x_offset),
                        S_Double(d.y_offset),                S_Double(d.xyunits),
                        S_Double(d.z_offset),                S_Double(d.z_units),
                        S_Double(d.m_offset),                S_Double(d.m_units)};
  const char *lookup = cs_id >= 1 ? kSrefByCode : kSrefByDefinition;
  int32_t srid = 0;
  int found = Exec_sql_fetch_int(lookup, 8, find, 1, "srid", &srid);
  if (found == QRV_SQL_NO_ROW && RecoveryInProgress())
    ereport(ERROR,
            (errcode(ERRCODE_READ_ONLY_SQL_TRANSACTION),
             errmsg("ZELK: cannot add a spatial reference on a read-only server (in recovery):"),
             errdetail("No spatial reference of this code or definition is in the catalogue, and "
                       "a standby cannot add one."),
             errhint("Call ST_get_spatialref_id on the primary; the standby knows the new srid "
                     "once it has replayed it.")));
  if (found == QRV_SQL_NO_ROW) {
    // Adding is one step per code or definition: the lock is held to the end of the
    // transaction, and the look-up under it sees what others committed meanwhile.
    S_LockSpatialRefKey(find[0]);
    found = Exec_sql_fetch_int_latest(lookup, 8, find, "srid", &srid);
    // A row this transaction's snapshot cannot see would raise at its first use.
    if (found == 0 && IsolationUsesXactSnapshot())
      ereport(ERROR, (errcode(ERRCODE_T_R_SERIALIZATION_FAILURE),
                      errmsg("ZELK: could not serialize access: spatial reference %d was added "
                             "by a concurrent transaction",
                             srid)));
  }
  if (found == 0) return srid;
  if (found != QRV_SQL_NO_ROW)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: Error fetching spatial reference id [%s].",
                  QrvEcho(text));
  const char *params[] = {S_Double(d.x_offset),
                          S_Double(d.y_offset),
                          S_Double(d.xyunits),
                          S_Double(d.z_offset),
                          S_Double(d.z_units),
                          S_Double(d.m_offset),
                          S_Double(d.m_units),
                          text,
                          "Custom spatial reference",
                          "ZELK",
                          S_Int(cs_id),
                          S_Int(kSrefDefaultFlags),
                          S_Double(d.xy_tol),
                          S_Double(d.z_tol),
                          S_Double(d.m_tol)};
  int32_t new_srid = 0;
  if (Exec_sql_fetch_int(kSrefInsert, 15, params, 1, "srid", &new_srid) != 0 || new_srid <= 0)
    elog(ERROR, "ZELK: error creating custom spatial references ");
  return new_srid;
}

}  // namespace

/* ST_register_spatial_column(database, schema, table, column, srid [, dimension]). */
STGEOM_SQL_FUNCTION(ST_register_spatial_column) {
  const int32 dimension = PG_NARGS() > 5 ? PG_GETARG_INT32(5) : kDefaultDimension;
  if (dimension == 1)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid coordinate dimension : %d", dimension);
  PG_RETURN_INT32(S_add_spatial_column(S_Text(fcinfo, 1), S_Text(fcinfo, 2), S_Text(fcinfo, 3),
                                       S_Text(fcinfo, 0), PG_GETARG_INT32(4), dimension));
}

/* ST_unregister_spatial_column(database, schema, table, column). */
STGEOM_SQL_FUNCTION(ST_unregister_spatial_column) {
  PG_RETURN_INT32(
      S_unregister_spatial_column(S_Text(fcinfo, 1), S_Text(fcinfo, 2), S_Text(fcinfo, 3)));
}

/* ST_isregistered_spatial_column(database, schema, table, column, srid). */
STGEOM_SQL_FUNCTION(ST_isregistered_spatial_column) {
  PG_RETURN_BOOL(S_isregistered_spatial_column(S_Text(fcinfo, 0), S_Text(fcinfo, 1),
                                               S_Text(fcinfo, 2), S_Text(fcinfo, 3),
                                               PG_GETARG_INT32(4)));
}

/* ST_get_coord_dimension(schema, table, column, srid): "xy", "xyz", "xyzm" or "xym". */
STGEOM_SQL_FUNCTION(ST_get_coord_dimension) {
  const int32 dimension = S_coord_dim_spatial_column(S_Text(fcinfo, 0), S_Text(fcinfo, 1),
                                                     S_Text(fcinfo, 2), PG_GETARG_INT32(3));
  switch (dimension) {
    case 2:
      PG_RETURN_CSTRING(pstrdup("xy"));
    case 3:
      PG_RETURN_CSTRING(pstrdup("xyz"));
    case 4:
      PG_RETURN_CSTRING(pstrdup("xyzm"));
    case 5:
      PG_RETURN_CSTRING(pstrdup("xym"));
    default:
      PG_RETURN_NULL();
  }
}

/* ST_get_spatialref_id(definition): the srid of a matching or newly added spatial reference. */
STGEOM_SQL_FUNCTION(ST_get_spatialref_id) {
  PG_RETURN_INT32(S_get_spatialref_id(S_Text(fcinfo, 0)));
}

/* ST_Set_Drop_Gist_Index_Status(flag): keeps the status in the catalogue (only its owner and
 * roles granted the right may); answers 0. */
STGEOM_SQL_FUNCTION(ST_Set_Drop_Gist_Index_Status) {
  const char *status = PG_GETARG_BOOL(0) ? "true" : "false";
  if (Exec_sql(kStatusSet, 1, &status, 1, QRV_SPI_OK_INSERT) == QRV_SQL_FAILED)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error creating %s function [%d]:", kStatusFunction,
                  QRV_SQL_FAILED);
  PG_RETURN_INT32(0);
}

/* ST_Get_Drop_Gist_Index_Status(): the status the catalogue's status function returns. */
STGEOM_SQL_FUNCTION(ST_Get_Drop_Gist_Index_Status) {
  (void)fcinfo;
  char value[8] = "";
  if (Exec_sql_fetch(kStatusSelect, 0, nullptr, 1, kStatusFunction, value, sizeof value) != 0)
    elog(ERROR, "ZELK: error getting geometry index status: [%d]", QRV_SQL_FAILED);
  PG_RETURN_BOOL(value[0] == 't');
}
