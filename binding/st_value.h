/* The stored value of ST_Geometry (st_geometry_datum) and everything the binding uses to turn
 * values into shapes of the shape engine and back, with the maps between entity types, SQL types
 * and type names. The text, byte and WKT forms are declared here too; nothing here is SQL-callable.
 * Include it first, or after binding/pg.h. */
#ifndef STGEOM_BINDING_ST_VALUE_H
#define STGEOM_BINDING_ST_VALUE_H

#include "binding/pg.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "binding/st_errors.h"
#include "shape/model/krs_codec.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_shape.h"
#include "shape/model/tq_stored.h"

/* Fixed offsets of the stored value; they are part of the stored format. */
#define ST_GEOMETRY_BLOCK_OFFSET 96
#define ST_GEOMETRY_HEADER_SIZE 100
/* The empty value: the header, block length word 0, then "EMPTY" without a terminator. */
#define ST_GEOMETRY_EMPTY_SIZE 105
#define ST_GEOMETRY_EMPTY_TEXT "EMPTY"
/* First size of the work buffer of the compressed bytes. */
#define ST_GEOMETRY_PARAMS_BUFFER 1024
/* The header fields from the envelope to the length (offsets 16 to 96), which the text and byte
 * forms carry as they are stored. */
#define ST_GEOMETRY_FIELDS_OFFSET 16
#define ST_GEOMETRY_FIELDS_SIZE 80

/* Allocator argument of ST_GeometryFromShape and copy_geometry: the C heap. */
#define ST_ALLOC_C 1

extern "C" {

/* The stored value (little-endian). Only the first 100 bytes are fields; the compressed shape
 * follows at offset 100. Never copy the record by value or take its sizeof: its padding runs
 * past the header. */
typedef struct st_geometry_datum {
  int32_t length_word; /* the server's 4-byte variable-length header */
  int32_t srid;
  int32_t numpts; /* points, part separators included */
  int16_t entity;
  int16_t sqltype;
  double minx;
  double miny;
  double maxx;
  double maxy;
  double minz; /* note the order: minz, minm, maxz, maxm */
  double minm;
  double maxz;
  double maxm;
  double area;
  double len;
  int32_t block_length; /* (L + 4) * 4 for L compressed bytes; 0 for the empty value */
} st_geometry_datum;

/* The header values of a shape and its compressed bytes. */
typedef struct QrvShapeParams {
  int16_t entity;
  int32_t numpts;
  double minx, miny, maxx, maxy, minz, minm, maxz, maxm, area, len;
  uint8_t *bytes; /* server allocation, ST_GEOMETRY_PARAMS_BUFFER bytes or more */
  int32_t bytes_len;
} QrvShapeParams;

/* What the parametric constructors hand to st_geo_binary (kind 17). */
typedef struct QrvParametricArgs {
  int32_t kind; /* 1 circle, 2 ellipse, 3 wedge */
  int32_t num_points;
  double center_x, center_y, center_z, center_m;
  double semi_major, semi_minor, angle;                      /* ellipse */
  double radius;                                             /* circle */
  double start_angle, end_angle, outer_radius, inner_radius; /* wedge */
  int32_t has_z;
  int32_t has_m;
} QrvParametricArgs;

/* ---- The value's parts ---- */
inline int32_t st_geometry_size(const st_geometry_datum *v) {
  return static_cast<int32_t>(VARSIZE(v));
}
inline uint8_t *st_geometry_block(const st_geometry_datum *v) {
  return reinterpret_cast<uint8_t *>(const_cast<st_geometry_datum *>(v)) + ST_GEOMETRY_BLOCK_OFFSET;
}
inline uint8_t *st_geometry_data(const st_geometry_datum *v) {
  return reinterpret_cast<uint8_t *>(const_cast<st_geometry_datum *>(v)) + ST_GEOMETRY_HEADER_SIZE;
}
/* Bytes of the compressed form that lie inside the value: the block length word's count less
 * its own 4 bytes, never beyond the value's end. Valid after st_geometry_check. */
inline int32_t st_geometry_block_room(const st_geometry_datum *value) {
  const int32_t size = st_geometry_size(value);
  int32_t room = value->block_length / 4;
  if (room > size - ST_GEOMETRY_HEADER_SIZE) room = size - ST_GEOMETRY_HEADER_SIZE;
  return room < 0 ? 0 : room;
}

/* 0 when the value's lengths hold together (at least the 100-byte header, the block within the
 * value, a known entity, a point count not below 0), else 1. */
int st_geometry_check(const st_geometry_datum *value);
/* The same of a value of size bytes (counted with a full 4-byte header) whose bytes from offset 4
 * on lie at fields: a value a row holds behind a short header, read in place. */
int st_geometry_check_at(const uint8_t *fields, int32_t size);
/* st_geometry_check_at, inlined where the arguments are read. */
inline int st_geometry_check_fields(const uint8_t *fields, int32_t size) {
  return TqStoredCheck(fields, size);
}
/* Detoasts a value and raises "ZELK: invalid geometry value ..." (22P02) when its lengths do not
 * hold together. Every reader of an argument goes through it. */
st_geometry_datum *st_geometry_detoast(Datum datum);
#define PG_GETARG_ST_GEOMETRY(n) st_geometry_detoast(PG_GETARG_DATUM(n))
/* Room for reading a value that a row holds with a short (1-byte) header: the value is copied
 * here with the full header, which st_geometry_datum needs, instead of into a new allocation. */
typedef struct st_geometry_room {
  alignas(8) uint8_t bytes[VARATT_SHORT_MAX - VARHDRSZ_SHORT + VARHDRSZ];
} st_geometry_room;
/* st_geometry_detoast_into of the values it does not read in place itself. */
st_geometry_datum *st_geometry_detoast_into_other(Datum datum, st_geometry_room *room);
/* st_geometry_detoast for a reader that keeps nothing: a value with a full header, neither
 * compressed nor out of line, is read where it lies, a short value through room (the answer then
 * lies in room and is never freed), any other as st_geometry_detoast reads it. */
inline st_geometry_datum *st_geometry_detoast_into(Datum datum, st_geometry_room *room) {
  struct varlena *stored = reinterpret_cast<struct varlena *>(DatumGetPointer(datum));
  if (VARATT_IS_4B_U(stored) &&
      st_geometry_check_fields(reinterpret_cast<const uint8_t *>(stored) + VARHDRSZ,
                               static_cast<int32_t>(VARSIZE(stored))) == 0)
    return reinterpret_cast<st_geometry_datum *>(stored);
  return st_geometry_detoast_into_other(datum, room);
}
/* The fields of a value a row holds with a short (1-byte) header, where they lie: its bytes from
 * offset 4 on, *size its size counted with a full header; null for every other datum and for a
 * value st_geometry_check refuses, which the caller detoasts (and so reports) as before. The
 * fields need not be aligned: read them with st_geometry_field. */
inline const uint8_t *st_geometry_short_fields(Datum datum, int32_t *size) {
  const struct varlena *stored = reinterpret_cast<const struct varlena *>(DatumGetPointer(datum));
  if (!VARATT_IS_SHORT(stored) || VARATT_IS_EXTERNAL(stored)) return nullptr;
  const uint8_t *fields = reinterpret_cast<const uint8_t *>(VARDATA_SHORT(stored));
  *size = static_cast<int32_t>(VARSIZE_SHORT(stored) - VARHDRSZ_SHORT + VARHDRSZ);
  return st_geometry_check_fields(fields, *size) == 0 ? fields : nullptr;
}
/* The field at offset (of the value with its full header) of fields laid out as
 * st_geometry_short_fields gives them. */
extern "C++" {
template <class T>
inline T st_geometry_field(const uint8_t *fields, size_t offset) {
  T v;
  memcpy(&v, fields + (offset - VARHDRSZ), sizeof v);
  return v;
}
}
/* A hint for a function that goes through a table's values one after the other and mostly
 * waits for their bytes (the WKB of lines and areas out, a WKB value in): a heap page fills from
 * its end down, so the rows a scan reads next lie just below the one it holds, where the
 * processor's own prefetching does not look. Fetches the bytes below a value of 128 bytes or
 * more read in place (bytes is datum's own, with either header) into the cache: about two values
 * of its size, at most 512 bytes. Nothing is read: where those bytes are not the next values (an
 * index scan), the cost is a few instructions. The prefetch is an asm statement: the compiler
 * deletes a loop of __builtin_prefetch whose count it cannot work out, as a loop without
 * effects. */
inline void st_prefetch_next_rows(const void *bytes, Datum datum) {
  if (bytes != DatumGetPointer(datum)) return;
  const uint32_t size = VARSIZE_ANY(bytes);
  // Rows of small values lie close enough together for the processor's own prefetching, and
  // the hint only costs them (5% on the WKB of points in).
  if (size < 128) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(bytes);
  const uintptr_t below = size < 256 ? 2 * size : 512;
  for (uintptr_t line = (at - below) & ~uintptr_t{63}; line < at; line += 64) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char *>(line)));
#else
    __builtin_prefetch(reinterpret_cast<const void *>(line), 0, 3);
#endif
  }
}
/* Frees what st_geometry_detoast_into(datum, room) allocated: nothing for a value read in place
 * or through room. */
inline void st_geometry_release(st_geometry_datum *value, Datum datum,
                                const st_geometry_room *room) {
  const void *at = value;
  if (at != room && at != DatumGetPointer(datum)) pfree(value);
}

/* ---- Reading a value into a shape ---- */
/* 0, or the coordinate-reference look-up's or a mapped shape-engine code. The shape is activated
 * here and borrows the cached coordinate reference of the srid: release its arrays with
 * TqsShapeFree, never the reference. A parametric definition comes back as its generated
 * outline, without the definition. Raises when the srid is unknown. */
int ST_Get_TqShape(const st_geometry_datum *value, TqShape *shape);
/* Computes a decoded shape's envelope and, for a line, its length, unless its flags say they are
 * current (the stored form may leave both out): 0 or the server error code of the envelope. */
int st_shape_complete_measures(TqShape *shape);
/* An area may keep a hole that touches its shell at a vertex inside the shell's ring (the ring
 * runs out to the shared vertex, round the hole and back). Splits such rings into rings of their
 * own, in place, as the text and WKB forms and the ring accessors name them; the kind is kept.
 * The test is answered from the flags the value was stored with whenever it was made then.
 * Other kinds are left as they are. 0 or an engine status. */
int st_shape_separate_joined_rings(TqShape *shape);
/* Clears *feature into an active empty shape on the srid's cached coordinate reference (see
 * ST_Get_TqShape); raises when the srid is unknown. */
void st_feature_on_srid(int32_t srid, KRS_comp_feature *feature);
/* Decodes the value's block as it is stored into f (set up here, on ref, without the copy and
 * the length that ST_Get_TqShape adds): 0 or the decoding's status. f is to be freed whatever
 * the answer. */
int st_geometry_decode_stored(const st_geometry_datum *value, TqCoordRef *ref,
                              KRS_comp_feature *f);
/* The same into a record that was decoded before (or is all zero): its point array is kept and
 * reused, the rest of it released. */
int st_geometry_decode_stored_into(const st_geometry_datum *value, TqCoordRef *ref,
                                   KRS_comp_feature *f);
/* The value of one finite x/y point on the srid's grid, written straight from its grid point as
 * the general road (shape, parameters, compression) writes it: 1 and *value; 0 when the point is
 * not finite or does not convert to the grid, which the general road is left to report;
 * QRV_SQL_ERR_MEMORY. Raises when the srid is unknown. */
int st_point_value_on_grid(int32_t srid, int sqltype, const TqSimplePoint *xy,
                           st_geometry_datum **value);
/* st_point_value_on_grid through the reference a call site keeps for the srid (see
 * st_coordref_kept). */
int st_point_value_on_grid_kept(struct CoordRefKept *kept, int32_t srid, int sqltype,
                                const TqSimplePoint *xy, st_geometry_datum **value);
/* st_point_value_on_grid with the axes kept in grid (made again when ref's grid is not the one
 * they were made for): the same value, 0 or QRV_SQL_ERR_MEMORY. */
int st_point_value_on_prepared_grid(TqPointGrid *grid, int32_t srid, const TqCoordRef *ref,
                                    int sqltype, const TqSimplePoint *xy,
                                    st_geometry_datum **value);
/* The same without the envelope and length refresh; raises instead of returning a code. */
void Get_shape(const st_geometry_datum *value, TqShape *shape);
/* Decodes the compressed form at block (the value's offset 96; room bytes from there lie in the
 * value) into a feature whose entity and coordinate reference are set. 0, 20602 when decoding
 * fails, or the mapped code of making the nil shape. */
int QrvMakeShapeFromArgs(int32_t numpts, const uint8_t *block, int32_t room, int keep_z, int keep_m,
                         KRS_comp_feature *feature);

/* 1 and the coordinates of a value that holds one plain x/y point, read as decoding the value
 * reads them; 0 for every other value (and for bytes that do not read), which is decoded as a
 * whole instead. Raises when the srid is unknown. */
int st_geometry_plain_point(const st_geometry_datum *value, TqSimplePoint *point);
/* st_geometry_plain_point through the reference a call site keeps for the value's srid (see
 * st_coordref_kept): no look-up while the srid and the kept reference stand. */
int st_geometry_plain_point_kept(const st_geometry_datum *value, struct CoordRefKept *kept,
                                 TqSimplePoint *point);
/* The srid's reference through the one a call site keeps (Get_CoordrefKept in the current
 * local transaction); failures are raised. */
TqCoordRef *st_coordref_kept(struct CoordRefKept *kept, int32_t srid);
/* st_geometry_plain_point_kept of a value a row holds with a short (1-byte) header, read in place
 * without a copy; 0 for every other datum (and for one that st_geometry_check refuses), which
 * the caller reads as before. */
int st_geometry_plain_point_stored(Datum datum, struct CoordRefKept *kept, TqSimplePoint *point);
/* 1, the srid and the grid point of a value a row holds with a short (1-byte) header that holds
 * one plain x/y point, read in place (within the value's own length) as
 * st_geometry_plain_grid_point reads the value's copy; 0 for every other datum and every value
 * st_geometry_check refuses, which the caller detoasts (and so reports) as before. */
inline int st_geometry_plain_grid_point_stored(Datum datum, int32_t *srid,
                                               TqSimpleIntPoint *grid) {
  const struct varlena *stored = reinterpret_cast<const struct varlena *>(DatumGetPointer(datum));
  if (!VARATT_IS_SHORT(stored) || VARATT_IS_EXTERNAL(stored)) return 0;
  return TqStoredPlainPoint(reinterpret_cast<const uint8_t *>(VARDATA_SHORT(stored)),
                            static_cast<int32_t>(VARSIZE_SHORT(stored) - VARHDRSZ_SHORT + VARHDRSZ),
                            srid, grid);
}
/* st_call_site_ref, making the record on the first call. */
struct CoordRefKept *st_call_site_ref_made(FmgrInfo *flinfo);
/* The reference a SQL function's call site keeps in its fn_extra (all zero at first: nothing
 * kept), for functions that keep nothing else there. */
inline struct CoordRefKept *st_call_site_ref(FmgrInfo *flinfo) {
  if (flinfo->fn_extra != NULL) return static_cast<struct CoordRefKept *>(flinfo->fn_extra);
  return st_call_site_ref_made(flinfo);
}
/* The same with the point as it lies on the grid of the value's srid. */
int st_geometry_plain_grid_point(const st_geometry_datum *value, TqSimpleIntPoint *grid);
/* The value's compressed bytes (behind its block's length word, never beyond the value) and
 * their length, 0 when it holds none. */
int32_t st_geometry_compressed_bytes(const st_geometry_datum *value, const uint8_t **bytes);

/* ---- Writing a value from a shape ---- */
/* Builds *value from the feature's shape (L + 100 bytes, or the 105-byte empty value); reuses
 * *value when it is large enough. allocator ST_ALLOC_C means the C heap. 0, or raises. */
int ST_GeometryFromShape(int32_t srid, int sqltype, int allocator, st_geometry_datum **value,
                         KRS_comp_feature *feature);
/* The same into a new server allocation without raising: 0, the parameter code, or -103; the
 * caller releases the feature and raises. */
int st_geometry_from_feature(int32_t srid, int sqltype, KRS_comp_feature *feature,
                             st_geometry_datum **value);
/* A value from compressed bytes laid out as a block (a byte value whose header serves as the
 * block length word); the coordinate reference comes from the srid. 0, a decoding code, or
 * raises. */
int S_GeomFromQRVComp(int32_t srid, int32_t numpts, int entity, int sqltype, const bytea *bytes,
                      st_geometry_datum **value);
/* Completes a value whose srid, point count, entity and block are in place: decodes the shape,
 * checks it against the header and fills SQL type, envelope, ranges, area and length. Raises. */
int KRS_st_geom_from_comp_shp(int32_t srid, st_geometry_datum *value);
/* Verifies a decoded shape as every constructor verifies what it builds: a circle, ellipse or
 * wedge must outline a valid ring, any other shape must pass the shape engine's verification.
 * as_stored: the shape is a value's stored form, left as it is, whose area verification must
 * also leave as it is (a ring of the wrong orientation changes it; rings that touch may be traced
 * otherwise). Otherwise the shape takes the verified form, as a constructor stores it. 0 or the
 * engine's code (-2004 for a stored area that verification would change). Raises nothing. */
int st_shape_verify(TqShape *shape, bool as_stored);
/* Whether a SQL type may stand with an entity: 0 to 3 with any, an empty value with any, else a
 * point, line or area type with an entity of the same kind. */
bool st_geometry_sqltype_fits(int entity, int sqltype);
/* Checks a value read from a form that carries every header field, without its spatial
 * reference: a known entity with a fitting SQL type, finite ranges in order, and a compressed
 * shape that decodes to the header's entity and point count. 0, or the code of the failure. */
int st_geometry_check_carried(const st_geometry_datum *value);
/* The same through the reference a call site keeps for the value's srid (see st_coordref_kept). */
int st_geometry_check_carried_kept(const st_geometry_datum *value, struct CoordRefKept *kept);
/* A value of size bytes (100 or more, checked by the caller) with the header a text or byte
 * form carried: fields are the ST_GEOMETRY_FIELDS_SIZE bytes from the envelope on. The bytes
 * behind the header are left unset: the caller writes every one of them, then checks the value
 * with st_geometry_check_carried. */
st_geometry_datum *st_geometry_from_carried(int32_t size, int32_t block_length, int32_t numpts,
                                            int entity, int sqltype, int32_t srid,
                                            const uint8_t *fields);
/* An empty 100-byte header with block length word 0 from the server allocator (length unset). */
st_geometry_datum *initGeometry(void);
/* Copies a whole value into *target (reused when large enough): the server's allocator and the
 * C heap. A null source copies nothing. 0, or raises the memory error. */
int copy_geometry_pg(const st_geometry_datum *source, st_geometry_datum **target);
int copy_geometry(const st_geometry_datum *source, st_geometry_datum **target);

/* ---- Shape parameters ---- */
/* Header values of the feature's shape; when *bytes holds a buffer (of *bytes_len bytes, at least
 * ST_GEOMETRY_PARAMS_BUFFER) the shape is compressed into it, the buffer grown when needed, and
 * *bytes_len set to the compressed length. 0, 20602, 38999, -103 or a mapped code. */
int QrvShapeGetParams(KRS_comp_feature *feature, int ignored, int32_t *numpts, int16_t *entity,
                      double *minx, double *miny, double *maxx, double *maxy, double *minz,
                      double *maxz, double *minm, double *maxm, double *area, double *len,
                      uint8_t **bytes, int32_t *bytes_len);
/* The same into a record, whose buffer it allocates itself. */
int QrvShapeGetParamsEx(KRS_comp_feature *feature, int ignored, QrvShapeParams *params);
/* The same for a point straight into a value's header; the SQL type from ST_get_shapetype. */
int qrvPointShapeGetParams(KRS_comp_feature *feature, st_geometry_datum *value, int16_t *sqltype,
                           uint8_t **bytes, int32_t *bytes_len);

/* ---- Records ---- */
/* The dimension of an entity type: 0 points (1, 257), 1 lines (2, 4, 258, 260), 2 areas (8,
 * 264), -1 nil and every other type. */
int QrvEntityDimension(int entity);
void QrvActivateShape(TqShape *shape);
/* QrvActivateShape for a shape already all zero: writes only the marker. */
void QrvMarkZeroedShapeActive(TqShape *shape);
/* Clears a record whole and marks its shape active (as QrvActivateShape does), in 16-byte stores
 * (tq_bytes::ClearBytes) instead of the string store a memset of its size compiles to. */
void QrvActivateFeature(KRS_comp_feature *feature);
void QrvActivateCoordRef(TqCoordRef *coordref);
/* Sets origins and units and, when the definition is not empty, the coordinate system. 0, 20806
 * for an invalid unit value, or the binding code of the shape-engine failure. */
int QrvMakeSpatialRef(const char *definition, TqCoordRef *coordref, double x_offset,
                      double y_offset, double xyunits, double z_offset, double z_units,
                      double m_offset, double m_units);
/* Frees what decoding allocated; leaves the compressed buffer (it points into a value) alone. */
void QrvCompFeatureFree(KRS_comp_feature *feature);

/* ---- Small readers ---- */
/* The compressed form's total length (its varLONG plus 8), -1 when it is unreadable. */
int get_compressed_buffer_size(const st_geometry_datum *value);
/* Whether a value's compressed form holds z and m, from the flags of its header (0 and 0 when
 * the value holds no such header), of its fields wherever they lie (laid out as
 * st_geometry_short_fields gives them) and its size counted with a full header. */
extern "C++" {
inline void st_coord_dims_of_fields(const uint8_t *fields, int32_t size, int *has_z, int *has_m) {
  *has_z = 0;
  *has_m = 0;
  const int32_t block_length =
      st_geometry_field<int32_t>(fields, offsetof(st_geometry_datum, block_length));
  if (block_length / 4 < 4 + KRS_HEADER_SIZE || size < ST_GEOMETRY_HEADER_SIZE + KRS_HEADER_SIZE)
    return;
  /* The content flags: a varLONG read from its one byte. A byte that asks for more says nothing;
   * otherwise its low six bits are the magnitude and the next one the sign. */
  const uint8_t byte = st_geometry_field<uint8_t>(fields, ST_GEOMETRY_HEADER_SIZE + 5);
  if (byte & 0x80) return;
  const int32_t magnitude = byte & 0x3f;
  const int32_t content = (byte & 0x40) ? -magnitude : magnitude;
  *has_z = (content & KRS_CONTENT_Z) ? 1 : 0;
  *has_m = (content & KRS_CONTENT_M) ? 1 : 0;
}
}
/* The same of a value; check_coord_dims is the same as a function. */
inline void st_coord_dims(const st_geometry_datum *value, int *has_z, int *has_m) {
  st_coord_dims_of_fields(reinterpret_cast<const uint8_t *>(value) + VARHDRSZ,
                          st_geometry_size(value), has_z, has_m);
}
void check_coord_dims(const st_geometry_datum *value, int *has_z, int *has_m);
int check_z(const TqShape *shape);
int check_m(const TqShape *shape);

/* ---- Type maps ---- */
/* 1 and the type name ("ST_POINT" ...), or 0 and the empty name. */
int map_entity_to_type(int entity, const char **name);
/* 1 and the SQL type without z or m part, or 0 (code 0). */
int map_entity_to_sql_type(int entity, int *code);
/* 0, or 38999 for an unknown entity. */
int QrvGetSqlType(int entity, int has_z, int has_m, int *code);
/* 0, -100 for an unknown entity, or the SQL-level code of a failing type query. */
int ST_get_shapetype(const TqShape *shape, int *code);
/* 0, or -100 (code left at 16). */
int ST_set_to_polytype(int sqltype, int *code);
/* Always 0; entity 1000 for an unknown SQL type. */
int KRS_map_shapetype_to_entity(int sqltype, int *entity);
bool isLineEntity(int entity);
bool isValidEntityForFeatureSpec(int entity);
TqSimplePoint S_getCentroid(const st_geometry_datum *value);
/* 1 and the OGC code of a type name (any case), or 0 (code 0). */
int map_type_to_OGC_geometry_type(const char *name, int *code);

/* ---- Rectangles and the integer grid ---- */
void KRS_get_system_extent(const TqCoordRef *coordref, TqEnvelope *extent);
/* System-unit values plus 0.5 of the ring's p0 (x, y) and p2 (x, y). */
void KRS_get_current_extent(const TqSimplePoint *ring, const TqCoordRef *coordref,
                            double corners[4]);
/* 1 when five points form an axis-parallel rectangle (orientation 0: first edge horizontal, 1:
 * vertical), else 0. */
int is_envelope(const TqSimplePoint *ring, int *orientation);
void KRS_update_envelope(TqSimplePoint *ring, const TqCoordRef *coordref,
                         const TqEnvelope *system_extent, const double corners[4], int orientation);
/* Clamps a polygon of five points forming a rectangle to the shape's grid. */
void check_out_of_bound(const TqShape *shape, int sqltype, int32_t numpts, TqSimplePoint *points);

/* ---- Text form (hexadecimal) ---- */
/* The comp_hexa_binary text of a value, in the current memory context. */
char *st_geo_to_comp_hexa_binary(const st_geometry_datum *value);
/* A value from its comp_hexa_binary text; 0 or raises. */
int st_geo_from_comp_hexa_binary(const char *text, int32_t srid, st_geometry_datum **value);
/* In place: outer white space removed, inner runs reduced to one blank. */
char *str_trim(char *text);
/* True when the first character is P, M or L in either case. */
bool is_wkt(const char *text);
/* A new zero-terminated copy of a text value's characters. */
char *TEXT_TO_STRING(const text *value);

/* ---- WKT ---- */
/* WKT to value; 0 or raises. */
int st_geo(const char *text, int32_t srid, st_geometry_datum **value);
/* Checks the head against a function's type name and family ("ST_GEOMETRY" or
 * "ST_GEOMCOLLECTION"), then st_geo. */
int st_geo_type(const char *text, int32_t srid, st_geometry_datum **value, const char *type_name,
                const char *family);
/* A point or multipoint text only, then st_geo. */
int st_point(const char *text, int32_t srid, st_geometry_datum **value);
/* The point of dims values (x, y, or x, y, z, m) as st_point reads the text of exactly those
 * numbers; 0 or raises. */
int st_point_of_values(const double *values, int dims, int32_t srid, st_geometry_datum **value);
/* The head of a WKT text: keyword and dimension texts (static), SQL type, and empty 1 for an
 * empty text. 0, -1 (no token after the keyword) or -3 (unknown keyword). */
int parse_geo_str(const char *text, const char **keyword, const char **dimension, int *sqltype,
                  int *empty);
/* Raises unless the SQL type fits the type name of the family. */
void check_valid_type(const char *type_name, const char *family, int sqltype, const char *keyword);
/* Moves *cursor to the next token and reports its length; 0, or -1 (cursor cleared) for a sign
 * inside a number. */
int S_NextToken(const char **cursor, int *length);
/* The WKT of a value (server allocation); 0 or a code. Raises when the srid is unknown. */
int AsText(const st_geometry_datum *value, char **text, int with_srid);
/* The same, raising on failure. */
int S_st_geo_out(const st_geometry_datum *value, char **text, int with_srid);
/* The writer: 0 or a code; *text is a server allocation. */
int VxSqlAsText(TqShape *shape, int entity, int sqltype, int32_t srid, char **text, int with_srid);

/* ---- Byte forms ---- */
/* Kinds of st_geo_binary. */
#define ST_BINARY_KIND_PARAMETRIC 17
/* Forms of AsBinary. */
#define ST_FORM_WKB 1
#define ST_FORM_SHAPE 2
/* A value from WKB, shape binary or (kind 17) a QrvParametricArgs at bytes; 0 or raises. */
int st_geo_binary(int kind, const uint8_t *bytes, int32_t length, int32_t srid,
                  st_geometry_datum **value);
/* WKB (ST_FORM_WKB) or shape binary of a value as a new byte value; 0, a decoding code, or
 * raises. */
int AsBinary(const st_geometry_datum *value, int form, bytea **bytes);
/* The same, raising on failure. */
int st_geo_out_binary(const st_geometry_datum *value, int form, bytea **bytes);

}  // extern "C"

static_assert(offsetof(st_geometry_datum, srid) == 4, "stored format");
static_assert(offsetof(st_geometry_datum, numpts) == 8, "stored format");
static_assert(offsetof(st_geometry_datum, entity) == 12, "stored format");
static_assert(offsetof(st_geometry_datum, sqltype) == 14, "stored format");
static_assert(offsetof(st_geometry_datum, minx) == 16, "stored format");
static_assert(offsetof(st_geometry_datum, minz) == 48, "stored format");
static_assert(offsetof(st_geometry_datum, area) == 80, "stored format");
static_assert(offsetof(st_geometry_datum, len) == 88, "stored format");
static_assert(offsetof(st_geometry_datum, srid) == TQ_STORED_SRID_OFFSET &&
                  offsetof(st_geometry_datum, numpts) == TQ_STORED_NUMPTS_OFFSET &&
                  offsetof(st_geometry_datum, entity) == TQ_STORED_ENTITY_OFFSET &&
                  ST_GEOMETRY_BLOCK_OFFSET == TQ_STORED_BLOCK_OFFSET &&
                  ST_GEOMETRY_HEADER_SIZE == TQ_STORED_HEADER_SIZE &&
                  VARHDRSZ == TQ_STORED_LENGTH_HEADER,
              "the engine's readers of the stored form");
static_assert(offsetof(st_geometry_datum, block_length) == ST_GEOMETRY_BLOCK_OFFSET,
              "stored format");

#endif
