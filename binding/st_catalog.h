/* Catalogue access through SPI: the statement routines every catalogue query of the binding
 * goes through, the rows of qrv.st_spatial_references with their per-process cache, and the
 * expiry policy that all per-process reference caches share. It builds no coordinate
 * references (st_coordref.h) and includes no server header. */
#ifndef STGEOM_BINDING_ST_CATALOG_H
#define STGEOM_BINDING_ST_CATALOG_H

#include <stddef.h>
#include <stdint.h>

/* ---- SPI result codes the callers expect (the server's published values) ---- */
#define QRV_SPI_OK_CONNECT 1
#define QRV_SPI_OK_UTILITY 4
#define QRV_SPI_OK_SELECT 5
#define QRV_SPI_OK_INSERT 7
#define QRV_SPI_OK_UPDATE 9

/* Result of the statement routines when the statement did not give the expected result. */
#define QRV_SQL_FAILED (-100)
/* Result of Exec_sql_fetch_int for a SELECT without a row. */
#define QRV_SQL_NO_ROW (-8)

/* ---- The shared cache policy ---- */
#define QRV_CACHE_CAPACITY 50
#define QRV_CACHE_LIFETIME_MINUTES 1440.0

/* ---- Text sizes of a spatial-reference row (terminator included) ---- */
#define QRV_SR_NAME_SIZE 128
#define QRV_SR_NAME_KEEP 127
#define QRV_CS_TEXT_SIZE 128
#define QRV_CS_TEXT_KEEP 63
#define QRV_DEFINITION_SIZE 2048
#define QRV_DEFINITION_KEEP 2047
#define QRV_DESCRIPTION_SIZE 128
#define QRV_DESCRIPTION_KEEP 127

#ifdef __cplusplus
extern "C" {
#endif

/* One row of qrv.st_spatial_references as the binding holds it. A NULL column leaves its field
 * as the caller cleared it; every caller clears the row (memset 0) before the read. */
typedef struct SpatialRefRow {
  int32_t srid;
  char sr_name[QRV_SR_NAME_SIZE];
  double x_offset;
  double y_offset;
  double xyunits;
  double z_offset;
  double z_scale;
  double m_offset;
  double m_scale;
  double min_x;
  double max_x;
  double min_y;
  double max_y;
  double min_z;
  double max_z;
  double min_m;
  double max_m;
  int32_t cs_id;
  char cs_name[QRV_CS_TEXT_SIZE];
  char cs_type[QRV_CS_TEXT_SIZE];
  char organization[QRV_CS_TEXT_SIZE];
  int32_t org_coordsys_id;
  char definition[QRV_DEFINITION_SIZE];
  char description[QRV_DESCRIPTION_SIZE];
} SpatialRefRow;

/* ---- Statement routines ----
 * Each opens its own SPI connection, runs one statement with the row limit and closes the
 * connection before it returns. Values never go into the statement text: they are passed as
 * text parameters $1 .. $n (params[i] null for SQL NULL; nparams 0 and params null for none)
 * and cast in the statement ($1::integer, $2::float8::numeric). The statement runs with the
 * search path pinned to pg_catalog (name the extension's own objects with their schema) and row
 * security on, whatever the caller set. Failures to connect and errors of the server inside
 * the statement are raised; call them with no C++ object alive. */

/* Rows processed when the statement's SPI result equals expected_code, else -100. */
int Exec_sql(const char *statement, int nparams, const char *const *params, int row_limit,
             int expected_code);
/* 0 after a SELECT, with the named column (case ignored) of the first row copied into buffer
 * (size bytes, cut to fit and terminated; left unchanged when no column has that name or the
 * value is NULL); -100 when the statement is not a SELECT; a SELECT without a row raises
 * "ZELK: error fetching results:". */
int Exec_sql_fetch(const char *statement, int nparams, const char *const *params, int row_limit,
                   const char *column, char *buffer, size_t size);
/* 0 after a SELECT with a row (the named column parsed as a base-10 integer into out, left
 * unchanged when absent or NULL); -8 for a SELECT without a row; -100 when not a SELECT. */
int Exec_sql_fetch_int(const char *statement, int nparams, const char *const *params, int row_limit,
                       const char *column, int32_t *out);

/* The same as Exec_sql_fetch_int with a read-write statement on the latest snapshot: it sees
 * every row committed before it runs, whatever the transaction's isolation, as a check made
 * under a lock must. */
int Exec_sql_fetch_int_latest(const char *statement, int nparams, const char *const *params,
                              const char *column, int32_t *out);

/* ---- Spatial references ---- */
/* 0 and the row of the srid (cache, else the catalogue); every failure is raised. */
int Get_Spatial_Ref(int32_t srid, SpatialRefRow *row);
/* The CS_ID of the srid's row (cache, else the catalogue), without copying the row; every
 * failure is raised as by Get_Spatial_Ref. */
int32_t QrvSpatialRefCsId(int32_t srid);
/* What decides how a value of the srid decodes, its definition and its grid, as one non-zero
 * number: 1 and the fingerprint when the srid has a row, 0 (nothing raised) when it has none. */
int QrvSpatialRefFingerprint(int32_t srid, uint64_t *fingerprint);
/* 1 and the row copied out of the cache on a hit, 0 on a miss (applies the expiry first). */
int check_cache_spatial_ref(int32_t srid, SpatialRefRow *row);
/* Appends a copy of the row (emptying a full cache first). */
void update_cache_spatial_ref(int32_t srid, const SpatialRefRow *row);
/* Empties the cache and restamps its start time. */
void init_cache_spatial_ref(void);
void copy_to_cache_spatial_ref(int index, const SpatialRefRow *row);
void copy_from_cache_spatial_ref(int index, SpatialRefRow *row);

/* Empties the caches of spatial references, registered columns, coordinate references and
 * coordinate systems (what ST_refresh_cache does, and what a committed change of either
 * catalogue table does in every session before its next statement). */
void QrvEmptyCatalogCaches(void);

/* ---- Expiry policy shared by the per-process caches ---- */
/* Seconds since the epoch, truncated to 32 bits: the start time a cache stamps when emptied. */
int32_t QrvCacheClock(void);
/* Age in minutes of a cache started at start (seconds since the epoch). */
double Get_time_diff(int32_t start);
/* Non-zero when a lookup must first empty the cache: it holds nothing, or it is older than
 * 1440 minutes (exactly 1440.0 does not expire). */
int QrvCacheMustEmpty(int32_t count, int32_t start);

#ifdef __cplusplus
}
#endif

#endif
