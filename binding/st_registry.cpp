/* The spatial-column registry (qrv.st_geometry_columns) and the registration of spatial
 * references (qrv.st_spatial_references) called from SQL, with the drop-index status kept as a
 * generated function. Names and texts reach the server only as statement parameters or quoted
 * identifiers; registering or unregistering a column needs the privileges of the table's owner.
 * The statement routines and the row cache are in st_catalog.cpp. */
#include "binding/pg.h"

extern "C" {
#include "catalog/namespace.h"
#include "miscadmin.h"
#include "parser/scansup.h"
#include "utils/acl.h"
#include "utils/lsyscache.h"
}

#include <cmath>
#include <cstring>

#include "binding/st_catalog.h"
#include "binding/st_errors.h"
#include "binding/st_gist.h"
#include "binding/st_value.h"
#include "coord/core/qo_coordsys.h"
#include "shape/model/krs_codec.h"
#include "shape/model/tq_shape.h"

namespace {

// Defaults asked of a new spatial reference: z and m grids, and the finer z and m resolution.
constexpr int kSrefDefaultFlags = KRS_EFLAG_Z | KRS_EFLAG_M | KRS_EFLAG_HIGH_PRECISION;
constexpr int kDefaultDimension = 2;
constexpr int kTypeTextSize = 112;
constexpr int kNumberTextSize = 40;

constexpr const char kTableExists[] =
    "SELECT table_catalog FROM information_schema.columns"
    " WHERE lower(table_name) = lower($1) AND lower(table_schema) = lower($2)"
    " AND lower(table_catalog) = lower($3)";
constexpr const char kTableInThisDatabase[] =
    "SELECT table_catalog FROM information_schema.columns"
    " WHERE lower(table_name) = lower($1) AND lower(table_schema) = lower($2)"
    " AND lower(table_catalog) = lower($3)"
    " AND lower(table_catalog) = (SELECT pg_catalog.current_database())";
constexpr const char kSridExists[] =
    "SELECT srid FROM qrv.st_spatial_references WHERE srid = $1::integer";
constexpr const char kTableOwner[] =
    "SELECT t.tableowner FROM pg_catalog.pg_tables t"
    " WHERE lower(t.tablename) = lower($1) AND lower(t.schemaname) = lower($2)";
constexpr const char kColumnType[] =
    "SELECT pg_catalog.format_type(a.atttypid, a.atttypmod)"
    " FROM pg_catalog.pg_class c"
    " INNER JOIN pg_catalog.pg_namespace n ON (c.relnamespace = n.oid)"
    " INNER JOIN pg_catalog.pg_attribute a ON (a.attrelid = c.oid)"
    " WHERE n.nspname = lower($1) AND c.relname = lower($2)"
    " AND a.attname = lower($3) AND a.attisdropped = false AND a.attnum > 0";
// $1 owner, $2 database, $3 schema, $4 table, $5 column, $6 srid.
constexpr const char kColumnProperties[] =
    "SELECT properties FROM qrv.st_geometry_columns"
    " WHERE lower(owner_name) = lower($1) AND lower(database_name) = lower($2)"
    " AND lower(schema_name) = lower($3) AND lower(table_name) = lower($4)"
    " AND lower(column_name) = lower($5) AND srid = $6::integer";
// $1 owner, $2 database, $3 schema, $4 table, $5 column, $6 srid, $7 properties, $8 dimension.
constexpr const char kColumnUpdate[] =
    "UPDATE qrv.st_geometry_columns SET properties = $7::integer, coord_dimension = $8::integer"
    " WHERE lower(owner_name) = lower($1) AND lower(database_name) = lower($2)"
    " AND lower(schema_name) = lower($3) AND lower(table_name) = lower($4)"
    " AND lower(column_name) = lower($5) AND srid = $6::integer";
// $1 owner, $2 database, $3 schema, $4 table, $5 column.
constexpr const char kColumnAnySrid[] =
    "SELECT srid FROM qrv.st_geometry_columns"
    " WHERE lower(owner_name) = lower($1) AND lower(database_name) = lower($2)"
    " AND lower(schema_name) = lower($3) AND lower(table_name) = lower($4)"
    " AND lower(column_name) = lower($5)";
// $1 .. $5 names, $6 geometry type, $7 srid, $8 properties, $9 dimension.
constexpr const char kColumnInsert[] =
    "INSERT INTO qrv.st_geometry_columns (owner_name, database_name, schema_name, table_name,"
    " column_name, geometry_type, srid, properties, coord_dimension)"
    " VALUES (lower($1), lower($2), lower($3), lower($4), lower($5), $6::integer, $7::integer,"
    " $8::integer, $9::integer)";
// $1 owner, $2 schema, $3 table, $4 column.
constexpr const char kColumnSridNoDatabase[] =
    "SELECT srid FROM qrv.st_geometry_columns"
    " WHERE lower(owner_name) = lower($1) AND lower(schema_name) = lower($2)"
    " AND lower(table_name) = lower($3) AND lower(column_name) = lower($4)";
// $1 owner, $2 schema, $3 table, $4 column, $5 srid, $6 properties.
constexpr const char kColumnUnregister[] =
    "UPDATE qrv.st_geometry_columns SET properties = $6::integer"
    " WHERE lower(owner_name) = lower($1) AND lower(schema_name) = lower($2)"
    " AND lower(table_name) = lower($3) AND lower(column_name) = lower($4)"
    " AND srid = $5::integer";
// $1 owner, $2 schema, $3 table, $4 column, $5 srid.
constexpr const char kColumnDimension[] =
    "SELECT coord_dimension FROM qrv.st_geometry_columns"
    " WHERE lower(owner_name) = lower($1) AND lower(schema_name) = lower($2)"
    " AND lower(table_name) = lower($3) AND lower(column_name) = lower($4)"
    " AND srid = $5::integer";
// $1 cs_id or definition, $2 .. $4 x false origin, y false origin, xy units.
constexpr const char kSrefByCode[] =
    "SELECT srid FROM qrv.st_spatial_references WHERE cs_id = $1::integer"
    " AND x_offset = $2::float8::numeric AND y_offset = $3::float8::numeric"
    " AND xyunits = $4::float8::numeric AND srid > 0 ORDER BY srid ASC";
constexpr const char kSrefByDefinition[] =
    "SELECT srid FROM qrv.st_spatial_references WHERE definition = $1"
    " AND x_offset = $2::float8::numeric AND y_offset = $3::float8::numeric"
    " AND xyunits = $4::float8::numeric AND srid > 0 ORDER BY srid ASC";
constexpr const char kSrefInsert[] =
    "SELECT qrv.qrv_sref_def_insert(0, $1::float8::numeric, $2::float8::numeric,"
    " $3::float8::numeric, $4::float8::numeric, $5::float8::numeric, $6::float8::numeric,"
    " $7::float8::numeric, $8, $9, $10, $11::integer, $12::integer, $13::float8::numeric,"
    " $14::float8::numeric, $15::float8::numeric) AS srid";
constexpr const char kStatusFunction[] = "st_geometry_index_release_status";
constexpr const char kStatusSelect[] = "SELECT qrv.st_geometry_index_release_status()";
constexpr const char kStatusCreate[] =
    "CREATE OR REPLACE FUNCTION qrv.st_geometry_index_release_status() \n"
    "  RETURNS bool AS \n$BODY$\nDECLARE \n  l_status bool; \nBEGIN \n"
    "  l_status := %d; \n  RETURN l_status; \nEND; \n$BODY$\n"
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp";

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

// The owner of schema.table (names matched in any case), raising when there is none.
char *S_TableOwner(const char *schema, const char *table) {
  const char *params[] = {table, schema};
  if (Exec_sql(kTableOwner, 2, params, 1, QRV_SPI_OK_SELECT) < 1)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: not found owner for %s.%s table:", schema, table);
  char *owner = static_cast<char *>(palloc0(NAMEDATALEN));
  Exec_sql_fetch(kTableOwner, 2, params, 1, "tableowner", owner, NAMEDATALEN);
  return owner;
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

// An identifier as the server folds an unquoted name, quoted for a statement.
const char *S_Identifier(const char *name) {
  return quote_identifier(downcase_identifier(name, static_cast<int>(strlen(name)), false, false));
}

int S_add_spatial_column(const char *schema, const char *table, const char *column,
                         const char *database, int32 srid, int32 dimension) {
  {
    const char *params[] = {table, schema, database};
    if (Exec_sql(kTableInThisDatabase, 3, params, 1, QRV_SPI_OK_SELECT) < 1)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: not found database name %s for %s.%s table:", database,
                    schema, table);
  }
  S_CheckSrid(srid);
  const char *owner = S_TableOwner(schema, table);
  S_CheckOwner(owner, schema, table);

  char type_text[kTypeTextSize] = "";
  {
    const char *params[] = {schema, table, column};
    if (Exec_sql_fetch(kColumnType, 3, params, 1, "format_type", type_text, sizeof type_text) != 0)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: not found geometry type for %s.%s.%s column:", schema,
                    table, column);
  }
  int geometry_type = 0;
  if (map_type_to_OGC_geometry_type(type_text, &geometry_type) == 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid geometry type for %s.%s.%s column:", schema,
                  table, column);

  const char *srid_text = S_Int(srid);
  const char *dimension_text = S_Int(dimension);
  int32_t properties = 0;
  const char *match[] = {owner, database, schema, table, column, srid_text};
  if (Exec_sql_fetch_int(kColumnProperties, 6, match, 1, "properties", &properties) == 0) {
    const char *params[] = {
        owner, database, schema, table, column, srid_text, S_Int(properties | 1), dimension_text};
    if (Exec_sql(kColumnUpdate, 8, params, 1, QRV_SPI_OK_UPDATE) != 1)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: error updating %s.%s table:", "qrv",
                    "st_geometry_columns");
  } else {
    int32_t other_srid = 0;
    if (Exec_sql_fetch_int(kColumnAnySrid, 5, match, 1, "srid", &other_srid) == 0)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: duplicate record - violates unique constraint:");
    const char *params[] = {owner,     database, schema,        table, column, S_Int(geometry_type),
                            srid_text, S_Int(1), dimension_text};
    if (Exec_sql(kColumnInsert, 9, params, 1, QRV_SPI_OK_INSERT) != 1)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: error updating %s.%s table:", "qrv",
                    "st_geometry_columns");
  }
  init_cache_geometry_column();
  return 0;
}

int S_unregister_spatial_column(const char *schema, const char *table, const char *column) {
  const char *owner = S_TableOwner(schema, table);
  S_CheckOwner(owner, schema, table);
  const char *match[] = {owner, schema, table, column};
  int32_t srid = 0;
  if (Exec_sql_fetch_int(kColumnSridNoDatabase, 4, match, 1, "srid", &srid) != 0)
    elog(ERROR, "ZELK: spatial column %s.%s not exist:", table, column);
  const char *params[] = {owner, schema, table, column, S_Int(srid), S_Int(0)};
  if (Exec_sql(kColumnUnregister, 6, params, 1, QRV_SPI_OK_UPDATE) != 1)
    elog(ERROR, "ZELK: error updating %s.%s table:", "qrv", "st_geometry_columns");
  init_cache_geometry_column();
  return 0;
}

bool S_isregistered_spatial_column(const char *database, const char *schema, const char *table,
                                   const char *column, int32 srid) {
  {
    const char *params[] = {table, schema, database};
    if (Exec_sql(kTableExists, 3, params, 1, QRV_SPI_OK_SELECT) < 1)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: not found database name %s for %s.%s table:", database,
                    schema, table);
  }
  S_CheckSrid(srid);
  const char *owner = S_TableOwner(schema, table);
  const char *match[] = {owner, database, schema, table, column, S_Int(srid)};
  int32_t properties = 0;
  if (Exec_sql_fetch_int(kColumnProperties, 6, match, 1, "properties", &properties) != 0) {
    QrvRaiseWarning(QRV_STATE_TYPE, "ZELK: not found spatial column '%s':", column);
    return false;
  }
  return (properties & 1) != 0;
}

// 2, 3, 4 or 5 as stored, a stored 3 told apart from 5 by the first non-empty value.
int32 S_coord_dim_spatial_column(const char *function_schema, const char *schema, const char *table,
                                 const char *column, int32 srid) {
  const char *owner = S_TableOwner(schema, table);
  const char *match[] = {owner, schema, table, column, S_Int(srid)};
  int32_t dimension = 0;
  if (Exec_sql_fetch_int(kColumnDimension, 5, match, 1, "coord_dimension", &dimension) != 0)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: not found coordinate dimension for %s.%s.%s column:", schema, table,
                  column);
  if (dimension != 3) return dimension;
  const char *col = S_Identifier(column);
  const char *fn = quote_identifier(function_schema);
  const char *statement = psprintf(
      "SELECT CASE %s.st_ismeasured(%s) WHEN true THEN 5::smallint ELSE 3::smallint END"
      " AS \"case\" FROM %s.%s WHERE %s.st_isempty(%s) = false AND %s IS NOT NULL LIMIT 1",
      fn, col, S_Identifier(schema), S_Identifier(table), fn, col, col);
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
                        S_Double(d.y_offset), S_Double(d.xyunits)};
  int32_t srid = 0;
  const int found =
      Exec_sql_fetch_int(cs_id >= 1 ? kSrefByCode : kSrefByDefinition, 4, find, 1, "srid", &srid);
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
  // The value functions of the check live in this function's own schema.
  const char *function_schema = get_namespace_name(get_func_namespace(fcinfo->flinfo->fn_oid));
  const int32 dimension = S_coord_dim_spatial_column(
      function_schema, S_Text(fcinfo, 0), S_Text(fcinfo, 1), S_Text(fcinfo, 2), PG_GETARG_INT32(3));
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

/* ST_Set_Drop_Gist_Index_Status(flag): (re)creates the status function; answers 0. */
STGEOM_SQL_FUNCTION(ST_Set_Drop_Gist_Index_Status) {
  const char *statement = psprintf(kStatusCreate, PG_GETARG_BOOL(0) ? 1 : 0);
  if (Exec_sql(statement, 0, nullptr, 1, QRV_SPI_OK_UTILITY) == QRV_SQL_FAILED)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error creating %s function [%d]:", kStatusFunction,
                  QRV_SQL_FAILED);
  PG_RETURN_INT32(0);
}

/* ST_Get_Drop_Gist_Index_Status(): the status the generated function returns. */
STGEOM_SQL_FUNCTION(ST_Get_Drop_Gist_Index_Status) {
  (void)fcinfo;
  char value[8] = "";
  if (Exec_sql_fetch(kStatusSelect, 0, nullptr, 1, kStatusFunction, value, sizeof value) != 0)
    elog(ERROR, "ZELK: error getting geometry index status: [%d]", QRV_SQL_FAILED);
  PG_RETURN_BOOL(value[0] == 't');
}
