/* The stored value of ST_Geometry and its conversion to and from shapes of the shape engine:
 * reading a value into a shape, building a value from a shape, the shape parameters kept in the
 * header, copies, the type maps and the clamping of rectangles to a grid. No SQL function lives
 * here, and nothing here knows a text or byte form. */
#include "binding/st_value.h"

extern "C" {
#include "access/detoast.h"
#include "access/xact.h"
#include "storage/proc.h"
#include "utils/memutils.h"
}

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "binding/st_catalog.h"
#include "binding/st_coordref.h"
#include "binding/st_errors.h"
#include "shape/model/krs_extent.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_same_bytes.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_extent.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_verify.h"

namespace {

constexpr char kShapeMarker[4] = {'H', 'i', 'L', '\0'};
constexpr char kCoordRefMarker[4] = {'C', 'r', 'S', '\0'};
/* Allocator of values built without raising: the server's, answering null when out of memory. */
constexpr int kAllocServerNoOom = 2;

/* The length of the compressed bytes behind a block's length word: as many as the word says and
 * the room behind it holds, 0 for none (the decoder never reads beyond what the value holds). */
int32_t S_compressed_length(const uint8_t *block, int32_t room) {
  return TqStoredCompressedLength(block, room);
}

/* The header values QrvShapeGetParams reports, in one place for its three forms. The doubles are
 * in the value's order, so that they go into a value as one block. */
struct ShapeHeader {
  int32_t numpts;
  int16_t entity;
  double minx, miny, maxx, maxy, minz, minm, maxz, maxm, area, len;
};
static_assert(offsetof(st_geometry_datum, len) - offsetof(st_geometry_datum, minx) ==
                  offsetof(ShapeHeader, len) - offsetof(ShapeHeader, minx),
              "the header's doubles lie as the value's");
static_assert(offsetof(st_geometry_datum, minm) - offsetof(st_geometry_datum, minx) ==
                  offsetof(ShapeHeader, minm) - offsetof(ShapeHeader, minx) &&
              offsetof(st_geometry_datum, maxz) - offsetof(st_geometry_datum, minx) ==
                  offsetof(ShapeHeader, maxz) - offsetof(ShapeHeader, minx),
              "the header's doubles lie as the value's");

void S_header_from_value(const st_geometry_datum *v, ShapeHeader *h) {
  h->numpts = v->numpts;
  h->entity = v->entity;
  h->minx = v->minx;
  h->miny = v->miny;
  h->maxx = v->maxx;
  h->maxy = v->maxy;
  h->minz = v->minz;
  h->maxz = v->maxz;
  h->minm = v->minm;
  h->maxm = v->maxm;
  h->area = v->area;
  h->len = v->len;
}

void S_header_to_value(const ShapeHeader *h, st_geometry_datum *v) {
  v->numpts = h->numpts;
  v->entity = h->entity;
  constexpr size_t kDoubles = offsetof(ShapeHeader, len) + sizeof h->len - offsetof(ShapeHeader, minx);
  std::memcpy(&v->minx, &h->minx, kDoubles);
}

bool S_is_point_kind(int entity) {
  return entity == 1 || entity == 257;
}
bool S_is_area_kind(int entity) {
  return entity == 8 || entity == 264;
}

/* Whether a shape is active (its marker set), as the engine's getters test it first; here without
 * their call. */
inline bool S_shape_active(const TqShape *s) {
  return std::memcmp(s->marker, kShapeMarker, sizeof kShapeMarker) == 0;
}

/* The buffer shapes are compressed into before their bytes are copied into a value: kept by the
 * process from one value to the next, so that a small shape costs no allocation. A buffer grown
 * past kKeptCompressBuffer for a large shape goes back to the system. */
constexpr int32_t kKeptCompressBuffer = 64 * 1024;
struct CompressBuffer {
  uint8_t *data;
  int32_t length;
};
CompressBuffer g_compress_buffer;

/* The plane axes of the grid of the last value written: the values a statement writes are mostly
 * on one grid, and the server runs the module on one thread, so the writer keeps its own instead
 * of reaching the thread's kept axes (which the moves share among their grids). */
tq_grid::KeptByBits<tqs_extent::Axes, 3, 1> g_writer_axes;
/* The same grid's whole offsets, which convert an envelope on the grid without a test a value. */
krs_extent::WholeAxes g_writer_whole;

void S_release_buffer(KRS_comp_feature *f) {
  if (f->buffer != nullptr && f->buffer_length <= kKeptCompressBuffer &&
      g_compress_buffer.data == nullptr)
    g_compress_buffer = {f->buffer, f->buffer_length};
  else
    std::free(f->buffer);
  f->buffer = nullptr;
  f->buffer_length = 0;
}

/* Compresses the feature's shape into the feature's buffer (the kept one, lent until
 * S_release_buffer, grown when needed) and sets *length to the compressed length: 0, or the
 * error with the buffer released. */
int S_compress_in_place(KRS_comp_feature *f, int32_t *length) {
  const TqShape *s = &f->shape;
  f->buffer = g_compress_buffer.data;
  f->buffer_length = g_compress_buffer.length;
  g_compress_buffer = {nullptr, 0};
  int eflags = KRS_EFLAG_HIGH_PRECISION;
  if (s->z != nullptr) eflags |= KRS_EFLAG_Z;
  if (s->m != nullptr) eflags |= KRS_EFLAG_M;
  int32_t compressed = 0;
  /* A definition's room is sized ahead; points are measured and the buffer grown by the encoder
   * itself. */
  const bool parametric = s->parametric != nullptr && (s->flags & TQ_FLAG_PARAMETRIC) != 0;
  if ((parametric && KRS_comp_feature_alloc2(f, s->num_points, s->parametric, eflags,
                                             static_cast<int16_t>(s->flags), 0) != KRS_OK) ||
      KRS_feature_compress_sized(f, eflags, &compressed) != KRS_OK) {
    S_release_buffer(f);
    return QRV_ERR_COMPRESS;
  }
  *length = compressed;
  return 0;
}

/* Reads the header values and, when *bytes holds a buffer, the compressed bytes. Compression
 * turns the shape's points into differences, so it comes last. Server allocation without
 * raising: the caller raises once the feature is released. Inlined into each caller, where the
 * byte arguments are mostly null and the header's fields it writes need no clearing first. */
[[gnu::always_inline]] inline int S_get_params(KRS_comp_feature *f, ShapeHeader *h, uint8_t **bytes, int32_t *bytes_len) {
  TqShape *s = &f->shape;
  if (s->entity == TQ_ENTITY_NIL) {
    h->entity = 0;
    return 0;
  }
  /* TqShapeGetType's answer and refusal, read in place. */
  if (!S_shape_active(s)) return QrvTqToPgError(TQ_ERR_INACTIVE_SHAPE);
  const int32_t type = s->entity;
  int status = TQ_OK;
  const bool point = S_is_point_kind(type);
  const bool line = isLineEntity(type);
  const bool area = S_is_area_kind(type);
  if (!point && !line && !area) return QRV_ERR_UNMAPPED;
  /* The point count can fail only for a parametric definition (its outline's count); any other
   * active shape answers it from its arrays, and the header takes the array's length anyway. */
  if ((s->flags & TQ_FLAG_PARAMETRIC) != 0) {
    int32_t count = 0;
    status = TqShapeGetNumPoints(s, 0, 0, &count);
    if (status != TQ_OK) return QrvTqToPgError(status);
  }

  /* The envelope through the writer's kept whole offsets when it lies on the grid, else through
   * its kept axes: the generic call builds them and tests the grid's offset for every value (the
   * same bits each way). */
  TqEnvelope env;
  if ((s->flags & TQ_FLAG_EXTENT_CURRENT) == 0 || s->coordref == nullptr ||
      !krs_extent::EnvelopeToPlaneWhole(&g_writer_whole, s->coordref, s->envelope, &env)) {
    status = tqs_extent::ActiveShapeExtentKept(&g_writer_axes, s, &env);
    if (status != TQ_OK) return QrvTqToPgError(status);
  }
  h->minx = env.minx;
  h->miny = env.miny;
  h->maxx = env.maxx;
  h->maxy = env.maxy;
  if (s->z != nullptr) {
    status = TqShapeGetZRange(s, 0, &h->minz, &h->maxz);
    if (status != TQ_OK) return QrvTqToPgError(status);
  }
  if (s->m != nullptr) {
    status = TqShapeGetMRange(s, 0, &h->minm, &h->maxm);
    if (status != TQ_OK) return QrvTqToPgError(status);
  }
  h->area = 0.0;
  h->len = 0.0;
  /* An area or length the shape keeps current (verification leaves both) is read as the getters
   * read it; any other is theirs to measure. */
  const double units = s->coordref != nullptr ? s->coordref->xy_units : 0.0;
  if (area) {
    if ((s->flags & TQ_FLAG_AREA_CURRENT) != 0 && s->coordref != nullptr) {
      h->area = s->area / (units * units);
    } else {
      status = TqShapeGetArea(s, 0, &h->area);
      if (status != TQ_OK) return QrvTqToPgError(status);
    }
  }
  if (line || area) {
    if ((s->flags & TQ_FLAG_LENGTH_CURRENT) != 0 && s->coordref != nullptr) {
      h->len = s->length / units;
    } else {
      status = TqShapeGetLength(s, 0, &h->len);
      if (status != TQ_OK) return QrvTqToPgError(status);
    }
  }
  /* The stored count is the length of the point array, separators included: it is what the
   * decoder reads back. */
  h->numpts = s->num_points;
  h->entity = static_cast<int16_t>(type);

  if (bytes != nullptr && *bytes != nullptr) {
    int32_t length = 0;
    const int compressed = S_compress_in_place(f, &length);
    if (compressed != 0) return compressed;
    if (length > *bytes_len) {
      void *grown = length > static_cast<int>(MaxAllocSize)
                        ? nullptr
                        : palloc_extended(static_cast<Size>(length), MCXT_ALLOC_NO_OOM);
      if (grown == nullptr) {
        S_release_buffer(f);
        return QRV_SQL_ERR_MEMORY;
      }
      pfree(*bytes);
      *bytes = static_cast<uint8_t *>(grown);
    }
    std::memcpy(*bytes, f->buffer, static_cast<size_t>(length));
    *bytes_len = length;
    S_release_buffer(f);
  }
  return 0;
}

/* A new value of size bytes from the chosen allocator, or the caller's value grown to it. */
st_geometry_datum *S_alloc_value(int allocator, st_geometry_datum *reuse, int32_t size) {
  if (allocator == ST_ALLOC_C) {
    void *p = reuse != nullptr ? std::realloc(reuse, static_cast<size_t>(size))
                               : std::malloc(static_cast<size_t>(size));
    return static_cast<st_geometry_datum *>(p);
  }
  if (allocator == kAllocServerNoOom)
    return static_cast<st_geometry_datum *>(
        palloc_extended(static_cast<Size>(size), MCXT_ALLOC_NO_OOM));
  if (reuse != nullptr) return static_cast<st_geometry_datum *>(repalloc(reuse, size));
  return static_cast<st_geometry_datum *>(palloc(size));
}

/* Writes the value of a shape whose parameters and compressed bytes were read. Inlined into each
 * writer: its arguments are mostly constants there. */
[[gnu::always_inline]] inline st_geometry_datum *S_assemble_value(int allocator, st_geometry_datum *existing,
                                    const ShapeHeader *h, const uint8_t *bytes, int32_t length,
                                    int32_t srid, int sqltype) {
  st_geometry_datum *v;
  if (h->entity != 0) {
    /* The block length word counts (length + 4) * 4 in an int32. */
    if (length < 0 || length > INT32_MAX / 4 - 4) return nullptr;
    const int32_t size = length + ST_GEOMETRY_HEADER_SIZE;
    st_geometry_datum *reuse = nullptr;
    if (existing != nullptr && existing->block_length / 4 > 0 &&
        existing->block_length / 4 < length + 4)
      reuse = existing;
    v = S_alloc_value(allocator, reuse, size);
    if (v == nullptr) return nullptr;
    /* Every byte of the header is written here and below (its fields leave no gap before the
     * block length word, which ends it), so it is not cleared first. */
    SET_VARSIZE(v, size);
    v->block_length = (length + 4) * 4;
    std::memcpy(st_geometry_data(v), bytes, static_cast<size_t>(length));
  } else {
    v = S_alloc_value(allocator, nullptr, ST_GEOMETRY_EMPTY_SIZE);
    if (v == nullptr) return nullptr;
    std::memset(v, 0, ST_GEOMETRY_HEADER_SIZE);
    SET_VARSIZE(v, ST_GEOMETRY_EMPTY_SIZE);
    std::memcpy(st_geometry_data(v), ST_GEOMETRY_EMPTY_TEXT, 5);
  }
  v->srid = srid;
  v->sqltype = static_cast<int16_t>(sqltype);
  if (h->entity != 0) {
    S_header_to_value(h, v);
  } else {
    v->numpts = h->numpts;
    v->entity = 0;
  }
  return v;
}

/* Values whose compressed bytes take at most this much at their largest are compressed straight
 * into the value, allocated with that room: the value then stays a chunk of the server's own
 * sizes (up to 8 kilobytes with its header), and a larger shape, whose bytes are mostly far
 * shorter than their largest form, is compressed into the kept buffer and copied. */
constexpr int32_t kDirectRoom = 8192 - ST_GEOMETRY_HEADER_SIZE;

/* The room of the largest compressed form of a shape that S_compress_into_value writes (a shape
 * of points with x and y, z and m as it holds them, and no definition), or 0 for every other
 * shape and one whose room exceeds kDirectRoom. */
inline int32_t S_direct_room(const TqShape *s) {
  if (s->num_points < 0 || (s->parametric != nullptr && (s->flags & TQ_FLAG_PARAMETRIC) != 0))
    return 0;
  const int64_t values = 2 + int64_t{s->z != nullptr} + int64_t{s->m != nullptr};
  const int64_t room = KRS_HEADER_SIZE + int64_t{s->num_points} * values * KRS_VARINT64_MAX_BYTES;
  return room <= kDirectRoom ? static_cast<int32_t>(room) : 0;
}

/* st_geometry_from_feature of a shape whose header h was read and whose room S_direct_room gave:
 * the value allocated with that room and the shape compressed into it as S_compress_in_place
 * compresses it (the encoder has room for its largest form and never grows the buffer), the
 * value's length then set to the bytes written. The same value as S_assemble_value writes. */
int S_compress_into_value(KRS_comp_feature *f, const ShapeHeader &h, int32_t room, int32_t srid,
                          int sqltype, st_geometry_datum **value) {
  st_geometry_datum *v = static_cast<st_geometry_datum *>(
      palloc_extended(static_cast<Size>(ST_GEOMETRY_HEADER_SIZE + room), MCXT_ALLOC_NO_OOM));
  if (v == nullptr) return QRV_SQL_ERR_MEMORY;
  const TqShape *s = &f->shape;
  int eflags = KRS_EFLAG_HIGH_PRECISION;
  if (s->z != nullptr) eflags |= KRS_EFLAG_Z;
  if (s->m != nullptr) eflags |= KRS_EFLAG_M;
  f->buffer = st_geometry_data(v);
  f->buffer_length = room;
  int32_t length = 0;
  const int status = KRS_feature_compress_sized(f, eflags, &length);
  f->buffer = nullptr;
  f->buffer_length = 0;
  if (status != KRS_OK) {
    pfree(v);
    return QRV_ERR_COMPRESS;
  }
  /* Every byte of the header is written here (as S_assemble_value writes it). */
  SET_VARSIZE(v, length + ST_GEOMETRY_HEADER_SIZE);
  v->block_length = (length + 4) * 4;
  v->srid = srid;
  v->sqltype = static_cast<int16_t>(sqltype);
  S_header_to_value(&h, v);
  *value = v;
  return 0;
}

/* The grid of the plain points written and checked last: its axes serve the next point on the
 * same grid. */
TqPointGrid g_point_grid;

/* One plain x/y point at grid on ref read back to the plane, as its envelope holds it. False when
 * the point does not convert back to the plane. */
inline bool S_point_on_plane(const TqPointGrid &axes, const TqCoordRef *ref,
                             const TqSimpleIntPoint &grid, double *x, double *y) {
  /* The envelope's conversion, once for each of the point's two values: the axes (made for
   * ref's grid), unless the conversion truncates, which TqsValueToPlane does on its own. */
  return axes.ToPlane(grid, x, y) ||
         (TqsValueToPlane(grid.x, x, ref->false_x, ref->xy_units, ref->xy_round, ref->xy_half) ==
              TQ_OK &&
          TqsValueToPlane(grid.y, y, ref->false_y, ref->xy_units, ref->xy_round, ref->xy_half) ==
              TQ_OK);
}

/* True and the grid point of a value that holds one plain x/y point (see
 * st_geometry_plain_point), its block bounded as QrvMakeShapeFromArgs bounds it. */
bool S_plain_point_on_grid(const st_geometry_datum *value, TqSimpleIntPoint *grid) {
  if (value->entity != TQ_ENTITY_POINT || value->numpts != 1) return false;
  /* The bytes of st_geometry_compressed_bytes. */
  const uint8_t *block = st_geometry_block(value);
  const int32_t length =
      S_compressed_length(block, st_geometry_size(value) - ST_GEOMETRY_BLOCK_OFFSET);
  return length > 0 && KRS_feature_single_point(block + 4, length, grid) == KRS_OK;
}

/* Sets f up for the value's shape on the coordinate reference of srid (and activates shape on
 * the same reference when given), then decodes the value's block into f: the decoding's status.
 * f is to be freed whatever the answer. */
int S_decode_value(int32_t srid, const st_geometry_datum *value, KRS_comp_feature *f,
                   TqShape *shape) {
  TqCoordRef *ref = nullptr;
  Get_Coordref(srid, &ref);
  if (shape != nullptr) {
    QrvActivateShape(shape);
    shape->coordref = ref;
  }
  return st_geometry_decode_stored(value, ref, f);
}

}  // namespace

namespace {

/* st_geometry_check_at and st_geometry_check, inlined into the readers of every argument. */
[[gnu::always_inline]] inline int S_check_at(const uint8_t *fields, int32_t size) {
  return st_geometry_check_fields(fields, size);
}

[[gnu::always_inline]] inline int S_check(const st_geometry_datum *v) {
  if (v == nullptr || VARATT_IS_EXTENDED(v)) return 1;
  return S_check_at(reinterpret_cast<const uint8_t *>(v) + VARHDRSZ, st_geometry_size(v));
}

}  // namespace

extern "C" {

/* ---- The value's parts ---- */

int st_geometry_check(const st_geometry_datum *v) {
  return S_check(v);
}

int st_geometry_check_at(const uint8_t *fields, int32_t size) {
  return S_check_at(fields, size);
}

/* ---- Large out-of-line values, read once per transaction ----
 * A big value on the constant side of a join (a polygon tested against every point) reaches the
 * functions as the same out-of-line pointer row after row. The last few such values read in the
 * transaction are kept by their toast table and value id, which name one unchanging value while
 * the transaction lasts; each call gets a copy of its own, which it may free. */
namespace {

constexpr int32_t kKeptMinBytes = 16 * 1024;
constexpr int32_t kKeptMaxBytes = 64 * 1024 * 1024;
constexpr int kKeptValues = 4;

struct KeptValue {
  Oid toast_relation;
  Oid value_id;
  struct varlena *value;  // in g_kept_memory; null for a free slot
  uint64_t used;
};

KeptValue g_kept[kKeptValues];
MemoryContext g_kept_memory = nullptr;
uint64_t g_kept_clock = 0;

void S_forget_kept(XactEvent event, void *) {
  if (event != XACT_EVENT_COMMIT && event != XACT_EVENT_ABORT && event != XACT_EVENT_PREPARE &&
      event != XACT_EVENT_PARALLEL_COMMIT && event != XACT_EVENT_PARALLEL_ABORT)
    return;
  if (g_kept_memory != nullptr) MemoryContextReset(g_kept_memory);
  std::memset(static_cast<void *>(g_kept), 0, sizeof g_kept);
}

struct varlena *S_copy_of(const struct varlena *value) {
  struct varlena *copy = static_cast<struct varlena *>(palloc(VARSIZE(value)));
  std::memcpy(copy, value, VARSIZE(value));
  return copy;
}

/* The value of datum in plain form: read through the kept values when it is a large
 * out-of-line value. */
struct varlena *S_detoast_kept(Datum datum) {
  struct varlena *stored = reinterpret_cast<struct varlena *>(DatumGetPointer(datum));
  if (!VARATT_IS_EXTERNAL_ONDISK(stored)) return PG_DETOAST_DATUM(datum);
  struct varatt_external pointer;
  VARATT_EXTERNAL_GET_POINTER(pointer, stored);
  if (pointer.va_rawsize < kKeptMinBytes || pointer.va_rawsize > kKeptMaxBytes)
    return PG_DETOAST_DATUM(datum);
  KeptValue *slot = &g_kept[0];
  for (KeptValue &k : g_kept) {
    if (k.value != nullptr && k.toast_relation == pointer.va_toastrelid &&
        k.value_id == pointer.va_valueid) {
      k.used = ++g_kept_clock;
      return S_copy_of(k.value);
    }
    if (k.value == nullptr || (slot->value != nullptr && k.used < slot->used)) slot = &k;
  }
  struct varlena *value = PG_DETOAST_DATUM(datum);
  if (g_kept_memory == nullptr) {
    g_kept_memory = AllocSetContextCreate(TopMemoryContext, "stgeom out-of-line values",
                                          ALLOCSET_DEFAULT_SIZES);
    RegisterXactCallback(S_forget_kept, nullptr);
  }
  if (slot->value != nullptr) pfree(slot->value);
  slot->value = static_cast<struct varlena *>(
      MemoryContextAllocExtended(g_kept_memory, VARSIZE(value), MCXT_ALLOC_NO_OOM));
  if (slot->value == nullptr) return value;
  std::memcpy(slot->value, value, VARSIZE(value));
  slot->toast_relation = pointer.va_toastrelid;
  slot->value_id = pointer.va_valueid;
  slot->used = ++g_kept_clock;
  return value;
}

}  // namespace

namespace {

[[gnu::noinline, noreturn]] void S_invalid_value(const st_geometry_datum *v) {
  const int32_t size = st_geometry_size(v);
  QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid geometry value of %d bytes [%d]:", size,
                size >= ST_GEOMETRY_HEADER_SIZE ? v->block_length / 4 : 0);
}

[[gnu::always_inline]] inline st_geometry_datum *S_checked(st_geometry_datum *v) {
  if (S_check(v) != 0) S_invalid_value(v);
  return v;
}

// Copies n bytes, at most a short value's: one that can hold a value's header (all but damaged
// ones) in two fixed moves of 64 bytes from either end, where a copy of a length known only at
// run time is compiled into a string instruction whose start-up costs more than the copy.
inline void S_copy_short(uint8_t *to, const uint8_t *from, uint32_t n) {
  static_assert(VARATT_SHORT_MAX - VARHDRSZ_SHORT <= 2 * 64 && ST_GEOMETRY_HEADER_SIZE >= 64);
  if (n >= 64) {
    std::memcpy(to, from, 64);
    std::memcpy(to + n - 64, from + n - 64, 64);
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace

st_geometry_datum *st_geometry_detoast(Datum datum) {
  return S_checked(reinterpret_cast<st_geometry_datum *>(S_detoast_kept(datum)));
}

st_geometry_datum *st_geometry_detoast_into_other(Datum datum, st_geometry_room *room) {
  struct varlena *stored = reinterpret_cast<struct varlena *>(DatumGetPointer(datum));
  // A value with a full header, neither compressed nor out of line: where it lies, as the
  // server's detoasting answers it.
  if (!VARATT_IS_EXTENDED(stored)) return S_checked(reinterpret_cast<st_geometry_datum *>(stored));
  if (!VARATT_IS_SHORT(stored) || VARATT_IS_EXTERNAL(stored)) return st_geometry_detoast(datum);
  // What the server's detoasting does for a short value, into the caller's room.
  const uint32_t data = VARSIZE_SHORT(stored) - VARHDRSZ_SHORT;
  S_copy_short(room->bytes + VARHDRSZ, reinterpret_cast<const uint8_t *>(VARDATA_SHORT(stored)),
               data);
  SET_VARSIZE(room->bytes, data + VARHDRSZ);
  return S_checked(reinterpret_cast<st_geometry_datum *>(room->bytes));
}

/* ---- Records ---- */

void QrvActivateShape(TqShape *shape) {
  std::memset(static_cast<void *>(shape), 0, sizeof(TqShape));
  QrvMarkZeroedShapeActive(shape);
}

void QrvMarkZeroedShapeActive(TqShape *shape) {
  std::memcpy(shape->marker, kShapeMarker, sizeof kShapeMarker);
}

void QrvActivateFeature(KRS_comp_feature *feature) {
  tq_bytes::ClearBytes<sizeof *feature>(feature);
  QrvMarkZeroedShapeActive(&feature->shape);
}

void QrvActivateCoordRef(TqCoordRef *coordref) {
  std::memset(static_cast<void *>(coordref), 0, sizeof(TqCoordRef));
  std::memcpy(coordref->marker, kCoordRefMarker, sizeof kCoordRefMarker);
  TqsCoordRefReset(coordref);
}

int QrvMakeSpatialRef(const char *definition, TqCoordRef *coordref, double x_offset,
                      double y_offset, double xyunits, double z_offset, double z_units,
                      double m_offset, double m_units) {
  QrvActivateCoordRef(coordref);
  int status = TqCoordRefSetXY(coordref, x_offset, y_offset, xyunits);
  if (status == TQ_OK) status = TqCoordRefSetZ(coordref, z_offset, z_units);
  if (status == TQ_OK) status = TqCoordRefSetM(coordref, m_offset, m_units);
  if (status == TQ_OK && definition != nullptr && definition[0] != '\0')
    status = QrvNoThrow([&] { return TqCoordRefSetByDescription(coordref, definition); },
                        TQ_ERR_NO_MEMORY);
  if (status == TQ_OK) return 0;
  if (status == TQ_ERR_BAD_VALUE) return 20806;
  return QrvTqToPGError(status);
}

void QrvCompFeatureFree(KRS_comp_feature *feature) {
  if (feature == nullptr) return;
  TqsShapeFree(&feature->shape);
  /* The decoder allocates the definition of a parametric shape; it would leak otherwise. */
  std::free(feature->shape.parametric);
  feature->shape.parametric = nullptr;
  if (feature->anno != nullptr && !(feature->borrowed & KRS_BORROWED_ANNO)) {
    TqShapeFree(feature->anno->shape1);
    TqShapeFree(feature->anno->shape2);
    std::free(feature->anno->block);
    std::free(feature->anno);
  }
  feature->anno = nullptr;
  if (feature->cad != nullptr && !(feature->borrowed & KRS_BORROWED_CAD)) {
    std::free(feature->cad->data);
    std::free(feature->cad);
  }
  feature->cad = nullptr;
}

/* ---- Reading a value into a shape ---- */

int QrvMakeShapeFromArgs(int32_t numpts, const uint8_t *block, int32_t room, int keep_z, int keep_m,
                         KRS_comp_feature *feature) {
  feature->shape.num_points = numpts;
  const int32_t length = S_compressed_length(block, room);
  feature->buffer = length > 0 ? const_cast<uint8_t *>(block) + 4 : nullptr;
  feature->buffer_length = length;
  if (feature->shape.entity == TQ_ENTITY_NIL ||
      (numpts == 0 && !KRS_comp_feature_is_parametric(feature))) {
    const int status = TqShapeMakeNil(&feature->shape);
    return status == TQ_OK ? 0 : QrvTqToPgError(status);
  }
  if (KRS_feature_uncompress(1, feature, nullptr) != KRS_OK) return QRV_ERR_COMPRESS;
  if (!keep_z && feature->shape.z != nullptr) {
    std::free(feature->shape.z);
    feature->shape.z = nullptr;
  }
  if (!keep_m && feature->shape.m != nullptr) {
    std::free(feature->shape.m);
    feature->shape.m = nullptr;
  }
  return 0;
}

int st_geometry_decode_stored_into(const st_geometry_datum *value, TqCoordRef *ref,
                                   KRS_comp_feature *f) {
  TqSimpleIntPoint *points = f->shape.points;
  const int32_t capacity = f->shape.capacity;
  f->shape.points = nullptr;
  /* A record that holds nothing else besides its points (a plain value decoded before) has
   * nothing to free: the clearing below is all it needs. */
  TqShape &s = f->shape;
  if (s.z != nullptr || s.m != nullptr || s.sort_store != nullptr || s.parametric != nullptr ||
      f->anno != nullptr || f->cad != nullptr) {
    QrvCompFeatureFree(f);
    std::memset(static_cast<void *>(f), 0, sizeof *f);
  } else {
    /* The fields the clearing would clear that are not written below (those it finds null stay
     * null). */
    s.envelope = TqIntEnvelope{};
    s.zmin = s.zmax = s.mmin = s.mmax = 0;
    s.area = 0.0;
    s.length = 0.0;
    s.flags = 0;
    f->borrowed = 0;
  }
  QrvMarkZeroedShapeActive(&s); /* the shape was cleared with the record */
  f->buffer = nullptr;
  f->buffer_length = 0;
  f->shape.points = points;
  f->shape.capacity = points != nullptr ? capacity : 0;
  f->shape.entity = value->entity;
  f->shape.num_points = value->numpts;
  f->shape.coordref = ref;
  const uint8_t *block = st_geometry_block(value);
  const int32_t room = st_geometry_size(value) - ST_GEOMETRY_BLOCK_OFFSET;
  /* A plain value of points into the points kept: decoded as QrvMakeShapeFromArgs decodes it
   * (the value's bytes lent to the record), without its steps for other values. */
  if (points != nullptr && value->numpts > 0 && value->entity != TQ_ENTITY_NIL) {
    const int32_t length = S_compressed_length(block, room);
    f->buffer = length > 0 ? const_cast<uint8_t *>(block) + 4 : nullptr;
    f->buffer_length = length;
    const int plain = KRS_feature_uncompress_plain(f);
    if (plain != KRS_PLAIN_NOT_TAKEN) return plain == KRS_OK ? 0 : QRV_ERR_COMPRESS;
  }
  return QrvMakeShapeFromArgs(value->numpts, block, room, 1, 1, f);
}

int st_geometry_decode_stored(const st_geometry_datum *value, TqCoordRef *ref,
                              KRS_comp_feature *f) {
  std::memset(static_cast<void *>(f), 0, sizeof *f);
  return st_geometry_decode_stored_into(value, ref, f);
}

int st_point_value_on_grid(int32_t srid, int sqltype, const TqSimplePoint *xy,
                           st_geometry_datum **value) {
  if (!std::isfinite(xy->x) || !std::isfinite(xy->y)) return 0;
  TqCoordRef *ref = nullptr;
  Get_Coordref(srid, &ref);
  if (ref == nullptr) return 0;
  return st_point_value_on_prepared_grid(&g_point_grid, srid, ref, sqltype, xy, value);
}

int st_point_value_on_grid_kept(CoordRefKept *kept, int32_t srid, int sqltype,
                                const TqSimplePoint *xy, st_geometry_datum **value) {
  if (!std::isfinite(xy->x) || !std::isfinite(xy->y)) return 0;
  const TqCoordRef *ref = st_coordref_kept(kept, srid);
  if (ref == nullptr) return 0;
  return st_point_value_on_prepared_grid(&g_point_grid, srid, ref, sqltype, xy, value);
}

int st_point_value_on_prepared_grid(TqPointGrid *g, int32_t srid, const TqCoordRef *ref,
                                    int sqltype, const TqSimplePoint *xy,
                                    st_geometry_datum **value) {
  if (!std::isfinite(xy->x) || !std::isfinite(xy->y)) return 0;
  /* The reader's conversion: a point off the grid or outside its bounds is left to it, which
   * reports it. */
  TqSimpleIntPoint grid;
  g->Use(ref);
  if (!g->ToSystem(*xy, &grid)) return 0;
  /* The header's envelope is the point; z, m, area and length are 0. */
  double x = 0, y = 0;
  if (!S_point_on_plane(*g, ref, grid, &x, &y)) return 0;
  /* The value as S_assemble_value writes it, its compressed bytes encoded in place: the
   * allocation has room for the longest, the value's length counts those written. */
  constexpr int32_t kRoom = KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES;
  st_geometry_datum *v = static_cast<st_geometry_datum *>(
      palloc_extended(ST_GEOMETRY_HEADER_SIZE + kRoom, MCXT_ALLOC_NO_OOM));
  if (v == nullptr) return QRV_SQL_ERR_MEMORY;
  const int length = KRS_encode_single_point(&grid, st_geometry_data(v), kRoom);
  if (length < 0) {
    pfree(v);
    return 0;
  }
  SET_VARSIZE(v, ST_GEOMETRY_HEADER_SIZE + length);
  v->srid = srid;
  v->numpts = 1;
  v->entity = TQ_ENTITY_POINT;
  v->sqltype = static_cast<int16_t>(sqltype);
  v->minx = x;
  v->miny = y;
  v->maxx = x;
  v->maxy = y;
  v->minz = 0;
  v->minm = 0;
  v->maxz = 0;
  v->maxm = 0;
  v->area = 0;
  v->len = 0;
  v->block_length = (length + 4) * 4;
  *value = v;
  return 1;
}

void st_feature_on_srid(int32_t srid, KRS_comp_feature *feature) {
  TqCoordRef *ref = nullptr;
  Get_Coordref(srid, &ref);
  QrvActivateFeature(feature);
  feature->shape.coordref = ref;
}

int st_shape_complete_measures(TqShape *shape) {
  if (shape->num_points > 0 && !TqsShapeIsExtentFlagSet(shape)) {
    const int s = TqsNvelop(shape);
    if (s != TQ_OK) return QrvTqToPgError(s);
    TqsShapeSetExtentFlag(shape, 1);
  }
  if (isLineEntity(shape->entity) && !TqsShapeIsLengthFlagSet(shape)) {
    shape->length = TqsShapeLength(shape);
    TqsShapeSetLengthFlag(shape, 1);
  }
  return 0;
}

int st_shape_separate_joined_rings(TqShape *shape) {
  const int16_t entity = shape->entity;
  if ((entity & 0xff) != TQ_ENTITY_AREA) return TQ_OK;
  int status = TQ_OK;
  if (TqShapeHasJoinedRings(shape)) status = TqShapeInclusionsToRings(shape);
  /* The test stages the shape, which may set its multipart bit from the parts it finds: the
   * value keeps the kind it was stored with. */
  shape->entity = entity;
  return status;
}

int ST_Get_TqShape(const st_geometry_datum *value, TqShape *shape) {
  KRS_comp_feature f;
  int status = S_decode_value(value->srid, value, &f, shape);
  if (status == 0) status = st_shape_complete_measures(&f.shape);
  if (status == 0) {
    const int s = TqShapeDuplicate(&f.shape, shape);
    if (s != TQ_OK) status = QrvTqToPgError(s);
  }
  /* A circle, ellipse or wedge kept as its definition is handed on as its outline. */
  if (status == 0 && TqShapeIsParametric(shape)) {
    int s = TqsShapeMakeNonParametric(shape);
    if (s == TQ_OK && shape->num_points > 0) s = TqsNvelop(shape);
    if (s == TQ_OK) TqsShapeSetExtentFlag(shape, 1);
    if (s != TQ_OK) status = QrvTqToPgError(s);
  }
  QrvCompFeatureFree(&f);
  return status;
}

}  // extern "C"

namespace {

/* The x and y axes of the grid of the plain point read last (making them costs more than
 * converting one point), kept while the reference's x/y origins and units are those they were
 * made from, compared bit for bit (a reference freed and made again may come back at the same
 * address). */
class PlainPointAxes {
 public:
  const PlainPointAxes &For(const TqCoordRef &ref) {
    uint64_t key[3];
    const double values[3] = {ref.false_x, ref.false_y, ref.xy_units};
    std::memcpy(key, values, sizeof key);
    if (!made_ || ((key[0] ^ key_[0]) | (key[1] ^ key_[1]) | (key[2] ^ key_[2])) != 0) {
      x = tq_grid::PlaneAxis(ref.false_x, ref.xy_units);
      y = tq_grid::PlaneAxis(ref.false_y, ref.xy_units);
      std::memcpy(key_, key, sizeof key_);
      made_ = true;
    }
    return *this;
  }
  tq_grid::PlaneAxis x{0, 0}, y{0, 0};

 private:
  uint64_t key_[3] = {};
  bool made_ = false;
};
PlainPointAxes g_plain_axes;

/* A plain point's grid point on ref back in the plane, as TqsSimplePointsToPlane converts it. */
int S_plain_point_on(const TqCoordRef *ref, const TqSimpleIntPoint &grid, TqSimplePoint *point) {
  if (ref == nullptr) return 0;
  if (TqGlobalCoordinateTruncationFlag != 0)
    return TqsSimplePointsToPlane(ref, 1, 0, &grid, nullptr, nullptr, point, nullptr, nullptr) ==
                   TQ_OK
               ? 1
               : 0;
  const PlainPointAxes &a = g_plain_axes.For(*ref);
  point->x = a.x(grid.x);
  point->y = a.y(grid.y);
  return 1;
}

}  // namespace

extern "C" {

TqCoordRef *st_coordref_kept(CoordRefKept *kept, int32_t srid) {
  return Get_CoordrefKept(kept, srid,
                          MyProc != nullptr ? MyProc->lxid : InvalidLocalTransactionId);
}

CoordRefKept *st_call_site_ref_made(FmgrInfo *flinfo) {
  CoordRefKept *kept = static_cast<CoordRefKept *>(flinfo->fn_extra);
  if (kept == nullptr) {
    kept = static_cast<CoordRefKept *>(MemoryContextAllocZero(flinfo->fn_mcxt, sizeof *kept));
    flinfo->fn_extra = kept;
  }
  return kept;
}

int st_geometry_plain_point(const st_geometry_datum *value, TqSimplePoint *point) {
  TqSimpleIntPoint grid;
  if (!S_plain_point_on_grid(value, &grid)) return 0;
  TqCoordRef *ref = nullptr;
  Get_Coordref(value->srid, &ref);
  return S_plain_point_on(ref, grid, point);
}

int st_geometry_plain_point_stored(Datum datum, CoordRefKept *kept, TqSimplePoint *point) {
  int32_t srid = 0;
  TqSimpleIntPoint grid;
  if (!st_geometry_plain_grid_point_stored(datum, &srid, &grid)) return 0;
  return S_plain_point_on(st_coordref_kept(kept, srid), grid, point);
}

int st_geometry_plain_point_kept(const st_geometry_datum *value, CoordRefKept *kept,
                                 TqSimplePoint *point) {
  TqSimpleIntPoint grid;
  if (!S_plain_point_on_grid(value, &grid)) return 0;
  return S_plain_point_on(st_coordref_kept(kept, value->srid), grid, point);
}

int32_t st_geometry_compressed_bytes(const st_geometry_datum *value, const uint8_t **bytes) {
  const uint8_t *block = st_geometry_block(value);
  *bytes = block + 4;
  return S_compressed_length(block, st_geometry_size(value) - ST_GEOMETRY_BLOCK_OFFSET);
}

int st_geometry_plain_grid_point(const st_geometry_datum *value, TqSimpleIntPoint *grid) {
  return S_plain_point_on_grid(value, grid) ? 1 : 0;
}

void Get_shape(const st_geometry_datum *value, TqShape *shape) {
  KRS_comp_feature f;
  int status = S_decode_value(value->srid, value, &f, shape);
  if (status != 0) {
    QrvCompFeatureFree(&f);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error making shape from arguments [%d]: ", status);
  }
  status = TqShapeDuplicate(&f.shape, shape);
  QrvCompFeatureFree(&f);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error making duplicate shape [%d]: ", status);
}

/* ---- Shape parameters ---- */

int QrvShapeGetParams(KRS_comp_feature *feature, int ignored, int32_t *numpts, int16_t *entity,
                      double *minx, double *miny, double *maxx, double *maxy, double *minz,
                      double *maxz, double *minm, double *maxm, double *area, double *len,
                      uint8_t **bytes, int32_t *bytes_len) {
  (void)ignored;
  ShapeHeader h = {.numpts = *numpts, .entity = *entity, .minx = *minx, .miny = *miny,
                   .maxx = *maxx,     .maxy = *maxy,     .minz = *minz, .minm = *minm,
                   .maxz = *maxz,     .maxm = *maxm,     .area = *area, .len = *len};
  const int status = S_get_params(feature, &h, bytes, bytes_len);
  if (status != 0) return status;
  *entity = h.entity;
  if (h.entity == 0) return 0;
  *numpts = h.numpts;
  *minx = h.minx;
  *miny = h.miny;
  *maxx = h.maxx;
  *maxy = h.maxy;
  *minz = h.minz;
  *maxz = h.maxz;
  *minm = h.minm;
  *maxm = h.maxm;
  *area = h.area;
  *len = h.len;
  return 0;
}

int QrvShapeGetParamsEx(KRS_comp_feature *feature, int ignored, QrvShapeParams *params) {
  (void)ignored;
  std::memset(static_cast<void *>(params), 0, sizeof *params);
  params->bytes = static_cast<uint8_t *>(
      palloc_extended(ST_GEOMETRY_PARAMS_BUFFER, MCXT_ALLOC_NO_OOM | MCXT_ALLOC_ZERO));
  if (params->bytes == nullptr) return QRV_SQL_ERR_MEMORY;
  params->bytes_len = ST_GEOMETRY_PARAMS_BUFFER;
  ShapeHeader h{};
  const int status = S_get_params(feature, &h, &params->bytes, &params->bytes_len);
  if (status != 0) return status;
  params->entity = h.entity;
  if (h.entity == 0) {
    params->bytes_len = 0;
    return 0;
  }
  params->numpts = h.numpts;
  params->minx = h.minx;
  params->miny = h.miny;
  params->maxx = h.maxx;
  params->maxy = h.maxy;
  params->minz = h.minz;
  params->minm = h.minm;
  params->maxz = h.maxz;
  params->maxm = h.maxm;
  params->area = h.area;
  params->len = h.len;
  return 0;
}

int qrvPointShapeGetParams(KRS_comp_feature *feature, st_geometry_datum *value, int16_t *sqltype,
                           uint8_t **bytes, int32_t *bytes_len) {
  int code = 0;
  int status = ST_get_shapetype(&feature->shape, &code);
  if (status != 0) return status;
  ShapeHeader h;
  S_header_from_value(value, &h);
  status = S_get_params(feature, &h, bytes, bytes_len);
  if (status != 0) return status;
  if (h.entity != 0) S_header_to_value(&h, value);
  value->entity = h.entity;
  *sqltype = static_cast<int16_t>(code);
  return 0;
}

/* ---- Writing a value from a shape ---- */

int ST_GeometryFromShape(int32_t srid, int sqltype, int allocator, st_geometry_datum **value,
                         KRS_comp_feature *feature) {
  uint8_t *bytes = static_cast<uint8_t *>(palloc0(ST_GEOMETRY_PARAMS_BUFFER));
  int32_t length = ST_GEOMETRY_PARAMS_BUFFER;
  ShapeHeader h{};
  h.numpts = feature->shape.num_points;
  const int status = S_get_params(feature, &h, &bytes, &length);
  if (status != 0) {
    pfree(bytes);
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape parameters [%d]: %d", status,
                  QRV_ERR_SHAPE_PARAMS);
  }
  st_geometry_datum *v = S_assemble_value(allocator, *value, &h, bytes, length, srid, sqltype);
  pfree(bytes);
  if (v == nullptr) S_memory_error();
  *value = v;
  return 0;
}

int st_geometry_from_feature(int32_t srid, int sqltype, KRS_comp_feature *feature,
                             st_geometry_datum **value) {
  /* S_get_params writes every field the value takes but the ranges of a z or m the shape lacks,
   * which the value holds as 0. */
  ShapeHeader h;
  h.minz = h.minm = h.maxz = h.maxm = 0.0;
  h.numpts = feature->shape.num_points;
  int status = S_get_params(feature, &h, nullptr, nullptr);
  if (status != 0) return status;
  if (h.entity != 0) {
    const int32_t room = S_direct_room(&feature->shape);
    if (room > 0) return S_compress_into_value(feature, h, room, srid, sqltype, value);
  }
  /* The value is written straight from the compressed bytes in the feature's buffer. */
  int32_t length = 0;
  if (h.entity != 0 && (status = S_compress_in_place(feature, &length)) != 0) return status;
  st_geometry_datum *v =
      S_assemble_value(kAllocServerNoOom, nullptr, &h, feature->buffer, length, srid, sqltype);
  if (h.entity != 0) S_release_buffer(feature);
  if (v == nullptr) return QRV_SQL_ERR_MEMORY;
  *value = v;
  return 0;
}

int S_GeomFromQRVComp(int32_t srid, int32_t numpts, int entity, int sqltype, const bytea *bytes,
                      st_geometry_datum **value) {
  KRS_comp_feature f;
  st_feature_on_srid(srid, &f);
  f.shape.entity = static_cast<int16_t>(entity);
  /* The byte value's own header serves as the block length word. */
  const int32_t room = static_cast<int32_t>(VARSIZE_ANY(bytes));
  int status =
      QrvMakeShapeFromArgs(numpts, reinterpret_cast<const uint8_t *>(bytes), room, 1, 1, &f);
  /* The bytes come from the caller: the shape is verified as the text and byte constructors
   * verify theirs, and stored in its verified form. */
  if (status == 0) status = st_shape_verify(&f.shape, false);
  if (status != 0) {
    QrvCompFeatureFree(&f);
    return status;
  }
  uint8_t *buffer = static_cast<uint8_t *>(
      palloc_extended(ST_GEOMETRY_PARAMS_BUFFER, MCXT_ALLOC_NO_OOM | MCXT_ALLOC_ZERO));
  if (buffer == nullptr) {
    QrvCompFeatureFree(&f);
    S_memory_error();
  }
  int32_t length = ST_GEOMETRY_PARAMS_BUFFER;
  ShapeHeader h{};
  h.numpts = numpts;
  status = S_get_params(&f, &h, &buffer, &length);
  QrvCompFeatureFree(&f);
  if (status != 0) {
    pfree(buffer);
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape parameters [%d]: %d", status,
                  QRV_ERR_SHAPE_PARAMS);
  }
  const int16_t decoded = h.entity;
  st_geometry_datum *v = S_assemble_value(0, nullptr, &h, buffer, length, srid, sqltype);
  pfree(buffer);
  if (v == nullptr) S_memory_error();
  if (decoded != 0) v->entity = static_cast<int16_t>(entity);
  *value = v;
  return 0;
}

int st_shape_verify(TqShape *shape, bool as_stored) {
  const bool parametric = TqShapeIsParametric(shape) != 0;
  /* Nothing to verify in a nil shape; a kind without a dimension is refused by the callers'
   * type checks. */
  if (shape->entity == TQ_ENTITY_NIL || (!parametric && QrvEntityDimension(shape->entity) < 0))
    return 0;
  /* Points have no rings or segments: verifying a stored one only takes its envelope again,
   * which its reader has already taken. */
  if (as_stored && !parametric && QrvEntityDimension(shape->entity) == 0) return 0;
  const auto area = [](TqShape *s) {
    s->flags &= static_cast<uint16_t>(~TQ_FLAG_AREA_CURRENT);
    return TqsShapeArea(s);
  };
  TqShape copy;
  QrvActivateShape(&copy);
  copy.coordref = shape->coordref;
  double before = 0.0;
  int status = QrvNoThrow(
      [&] {
        int s = TqShapeDuplicate(shape, &copy);
        if (s != TQ_OK) return s;
        /* The outline of a definition is generated and verified from it. */
        if (parametric) return TqsShapeMakeNonParametric(&copy);
        before = area(&copy);
        return TqsShapeVerify(&copy);
      },
      TQ_ERR_NO_MEMORY);
  /* Verification may trace the rings of a stored area otherwise (where they touch) but must
   * find the same area: rings of the wrong orientation would give another one. */
  if (status == TQ_OK && as_stored && !parametric) {
    const double after = area(&copy);
    if (std::fabs(after - before) > 1e-9 * std::fmax(std::fabs(after), std::fabs(before)))
      status = TQ_ERR_INVALID_SHAPE;
  }
  if (status == TQ_OK && !as_stored && !parametric) std::swap(*shape, copy);
  TqsShapeFree(&copy);
  std::free(copy.parametric);
  return status == TQ_OK ? 0 : status;
}

int KRS_st_geom_from_comp_shp(int32_t srid, st_geometry_datum *value) {
  KRS_comp_feature f;
  int status = S_decode_value(srid, value, &f, nullptr);
  if (status != 0) {
    QrvCompFeatureFree(&f);
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error making shape from arguments [%d]:", status);
  }
  ShapeHeader h;
  S_header_from_value(value, &h);
  h.minz = h.maxz = h.minm = h.maxm = 0.0;
  status = S_get_params(&f, &h, nullptr, nullptr);
  const int verified = status == 0 ? st_shape_verify(&f.shape, true) : 0;
  QrvCompFeatureFree(&f);
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape parameters [%d]: %d", status,
                  QRV_ERR_SHAPE_PARAMS);
  if (verified != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid shape in geometry value [%d]: %s", verified,
                  QrvCodeText(verified));
  if (h.entity != value->entity)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error type mismatch [%d]:", h.entity);
  if (h.numpts != value->numpts)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error num_points mismatch [%d]:", h.entity);
  int code = 0;
  if (!map_entity_to_sql_type(h.entity, &code))
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: invalid sql type [%d]:", h.entity);
  value->sqltype = static_cast<int16_t>(code);
  if (h.entity != 0) {
    value->minx = h.minx;
    value->miny = h.miny;
    value->maxx = h.maxx;
    value->maxy = h.maxy;
    value->minz = h.minz;
    value->minm = h.minm;
    value->maxz = h.maxz;
    value->maxm = h.maxm;
    value->area = h.area;
    value->len = h.len;
  }
  return 0;
}

int QrvEntityDimension(int entity) {
  switch (entity) {
    case 1:
    case 257:
      return 0;
    case 2:
    case 4:
    case 258:
    case 260:
      return 1;
    case 8:
    case 264:
      return 2;
    default:
      return -1;
  }
}

/* The kind of each SQL type, by its number: 1 points (4 to 11), 2 lines (12 to 15, 20 to 23),
 * 3 areas (16 to 19, 24 to 27), 0 any (0 to 3). */
static constexpr int8_t kSqltypeKind[28] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2,
                                            2, 2, 3, 3, 3, 3, 2, 2, 2, 2, 3, 3, 3, 3};

bool st_geometry_sqltype_fits(int entity, int sqltype) {
  if (sqltype < 0 || sqltype > 27) return false;
  if (entity == 0 || sqltype < 4) return true;
  /* The entity's dimension plus one, as QrvEntityDimension gives it, without its call; an entity
   * without one fits no kind. */
  int kind = 0;
  switch (entity) {
    case 1:
    case 257:
      kind = 1;
      break;
    case 2:
    case 4:
    case 258:
    case 260:
      kind = 2;
      break;
    case 8:
    case 264:
      kind = 3;
      break;
    default:
      return false;
  }
  return kSqltypeKind[sqltype] == kind;
}

/* A grid of unit steps from the origin: enough to decode a compressed shape and count its
 * points without the spatial reference it was made with. */
static TqCoordRef *S_neutral_coordref() {
  static TqCoordRef *neutral = nullptr;
  if (neutral != nullptr) return neutral;
  TqCoordRef *ref = nullptr;
  if (TqCoordRefCreate(&ref) != 0 || ref == nullptr) return nullptr;
  if (QrvMakeSpatialRef("", ref, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0) != 0) {
    TqCoordRefFree(ref);
    return nullptr;
  }
  neutral = ref;
  return neutral;
}

/* A carried field against the one computed: equal to a billionth of their size, which allows
 * for values written by another build of the same computation. */
static inline bool S_carried_near(double a, double b) {
  return a == b ||
         std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

/* 0 when the envelope, area and length a text or message carried are those of the decoded
 * shape h on the srid's grid, else the parameter code: a carried header never lies about its
 * shape. */
static int S_check_carried_fields(const st_geometry_datum *v, const ShapeHeader &h) {
  const bool same = S_carried_near(h.minx, v->minx) && S_carried_near(h.miny, v->miny) &&
                    S_carried_near(h.maxx, v->maxx) && S_carried_near(h.maxy, v->maxy) &&
                    S_carried_near(h.area, v->area) && S_carried_near(h.len, v->len);
  return same ? 0 : QRV_ERR_SHAPE_PARAMS;
}

/* S_check_carried_fields of one point at x, y: its envelope is the point, its area and length
 * 0. */
static inline int S_check_carried_point(const st_geometry_datum *v, double x, double y) {
  const bool same = S_carried_near(x, v->minx) && S_carried_near(y, v->miny) &&
                    S_carried_near(x, v->maxx) && S_carried_near(y, v->maxy) &&
                    S_carried_near(0.0, v->area) && S_carried_near(0.0, v->len);
  return same ? 0 : QRV_ERR_SHAPE_PARAMS;
}

int st_geometry_check_carried(const st_geometry_datum *v) {
  return st_geometry_check_carried_kept(v, nullptr);
}

int st_geometry_check_carried_kept(const st_geometry_datum *v, CoordRefKept *kept) {
  if (st_geometry_check(v) != 0) return QRV_ERR_COMPRESS;
  /* A point stands with the SQL types 0 to 11 (any, or one of a point's); other pairs are asked
   * of the maps. */
  if (v->entity != TQ_ENTITY_POINT || static_cast<uint16_t>(v->sqltype) > 11) {
    int base = 0;
    if (!map_entity_to_sql_type(v->entity, &base)) return QRV_ERR_UNMAPPED;
    if (!st_geometry_sqltype_fits(v->entity, v->sqltype)) return QRV_ERR_UNMAPPED;
  }
  /* f * 0 is 0 for a finite f and NaN for an infinity or a NaN: one sum tells whether every
   * field but the m range is finite. */
  const double zeros = (v->minx * 0.0 + v->miny * 0.0) + (v->maxx * 0.0 + v->maxy * 0.0) +
                       (v->minz * 0.0 + v->maxz * 0.0) + (v->area * 0.0 + v->len * 0.0);
  if (!(zeros == 0.0)) return QRV_ERR_SHAPE_PARAMS;
  /* A shape whose measures are all missing stores the m range NaN, NaN; any other m range is
   * finite. */
  const bool no_measures = std::isnan(v->minm) && std::isnan(v->maxm);
  if (!no_measures && (!std::isfinite(v->minm) || !std::isfinite(v->maxm)))
    return QRV_ERR_SHAPE_PARAMS;
  if (v->entity != 0 && (v->minx > v->maxx || v->miny > v->maxy || v->minz > v->maxz ||
                         v->minm > v->maxm || v->area < 0 || v->len < 0))
    return QRV_ERR_SHAPE_PARAMS;
  /* The shape is decoded once: on the srid's grid when the srid has a row, so that the carried
   * fields can be compared with it too; a srid without a row is taken on trust (a restore may
   * bring the values before the catalogue's rows) and decoded on a neutral grid, enough to count
   * its points. */
  uint64_t fingerprint = 0;
  const bool on_grid = v->entity != 0 && QrvSpatialRefFingerprint(v->srid, &fingerprint);
  TqCoordRef *ref = nullptr;
  if (on_grid && kept != nullptr)
    ref = st_coordref_kept(kept, v->srid);
  else if (on_grid)
    Get_Coordref(v->srid, &ref);
  else
    ref = S_neutral_coordref();
  if (ref == nullptr) return TQ_ERR_NO_MEMORY;
  /* A plain point on the srid's grid is checked without building its shape: its envelope is the
   * point, its area and length 0, and a stored point needs no further verification. */
  TqSimpleIntPoint grid;
  if (on_grid && S_plain_point_on_grid(v, &grid)) {
    g_point_grid.Use(ref);
    double x = 0, y = 0;
    if (S_point_on_plane(g_point_grid, ref, grid, &x, &y)) return S_check_carried_point(v, x, y);
  }
  KRS_comp_feature f;
  QrvActivateFeature(&f);
  f.shape.entity = v->entity;
  f.shape.num_points = v->numpts;
  f.shape.coordref = ref;
  int status = QrvNoThrow(
      [&] {
        return QrvMakeShapeFromArgs(v->numpts, st_geometry_block(v),
                                    st_geometry_size(v) - ST_GEOMETRY_BLOCK_OFFSET, 1, 1, &f);
      },
      QRV_ERR_COMPRESS);
  ShapeHeader h{};
  if (status == 0 && v->entity != 0) {
    status = QrvNoThrow([&] { return S_get_params(&f, &h, nullptr, nullptr); }, QRV_ERR_COMPRESS);
    /* A one-part multi value may read without its multi bit. */
    if (status == 0 && ((h.entity | (v->entity & 0x100)) != v->entity || h.numpts != v->numpts))
      status = QRV_ERR_COMPRESS;
  }
  if (status == 0) status = st_shape_verify(&f.shape, true);
  QrvCompFeatureFree(&f);
  if (status == 0 && on_grid) status = S_check_carried_fields(v, h);
  return status;
}

st_geometry_datum *st_geometry_from_carried(int32_t size, int32_t block_length, int32_t numpts,
                                            int entity, int sqltype, int32_t srid,
                                            const uint8_t *fields) {
  /* Every byte of the header is written here and every one behind it by the caller. */
  st_geometry_datum *v = static_cast<st_geometry_datum *>(palloc(static_cast<Size>(size)));
  SET_VARSIZE(v, size);
  std::memcpy(reinterpret_cast<uint8_t *>(v) + ST_GEOMETRY_FIELDS_OFFSET, fields,
              ST_GEOMETRY_FIELDS_SIZE);
  v->block_length = block_length;
  v->srid = srid;
  v->numpts = numpts;
  v->entity = static_cast<int16_t>(entity);
  v->sqltype = static_cast<int16_t>(sqltype);
  return v;
}

st_geometry_datum *initGeometry(void) {
  return static_cast<st_geometry_datum *>(palloc0(ST_GEOMETRY_HEADER_SIZE));
}

static int S_copy_geometry(const st_geometry_datum *source, st_geometry_datum **target,
                           int allocator) {
  if (source == nullptr) return 0;
  if (target == nullptr) S_memory_error();
  const int32_t size = st_geometry_size(source);
  st_geometry_datum *reuse = nullptr;
  if (*target != nullptr && (*target)->block_length / 4 > 0 &&
      (*target)->block_length / 4 < source->block_length / 4)
    reuse = *target;
  st_geometry_datum *v = S_alloc_value(allocator, reuse, size);
  if (v == nullptr) S_memory_error();
  std::memcpy(v, source, static_cast<size_t>(size));
  *target = v;
  return 0;
}

int copy_geometry_pg(const st_geometry_datum *source, st_geometry_datum **target) {
  if (source == nullptr) return 0;
  if (target == nullptr) S_memory_error();
  if (*target == nullptr) return 0;
  return S_copy_geometry(source, target, 0);
}

int copy_geometry(const st_geometry_datum *source, st_geometry_datum **target) {
  return S_copy_geometry(source, target, ST_ALLOC_C);
}

/* ---- Small readers ---- */

int get_compressed_buffer_size(const st_geometry_datum *value) {
  const int32_t size = st_geometry_size(value);
  if (size <= ST_GEOMETRY_HEADER_SIZE) return -1;
  const uint8_t *start = st_geometry_data(value);
  const uint8_t *end =
      start + (size - ST_GEOMETRY_HEADER_SIZE < 4 ? size - ST_GEOMETRY_HEADER_SIZE : 4);
  int32_t payload = 0;
  if (KRS_decode_varLONG_bounded(start, &payload, end) == nullptr || payload < 0) return -1;
  return payload + KRS_HEADER_SIZE;
}

void check_coord_dims(const st_geometry_datum *value, int *has_z, int *has_m) {
  st_coord_dims(value, has_z, has_m);
}

int check_z(const TqShape *shape) {
  return TqShapeIs3D(shape);
}
int check_m(const TqShape *shape) {
  return TqShapeIsMeasured(shape);
}

/* ---- Type maps ---- */

/* One row an entity: the type name and the SQL type code both maps answer. */
struct S_EntityRow {
  int entity;
  const char *name;
  int code;
};

static const S_EntityRow *S_entity_row(int entity) {
  static const S_EntityRow kRows[] = {
      {0, "ST_GEOMETRY", 0},           {1, "ST_POINT", 4},
      {2, "ST_LINESTRING", 12},        {4, "ST_LINESTRING", 12},
      {8, "ST_POLYGON", 16},           {257, "ST_MULTIPOINT", 8},
      {258, "ST_MULTILINESTRING", 20}, {260, "ST_MULTILINESTRING", 20},
      {264, "ST_MULTIPOLYGON", 24},
  };
  for (const S_EntityRow &row : kRows)
    if (row.entity == entity) return &row;
  return nullptr;
}

int map_entity_to_type(int entity, const char **name) {
  const S_EntityRow *row = S_entity_row(entity);
  *name = row != nullptr ? row->name : "";
  return row != nullptr ? 1 : 0;
}

int map_entity_to_sql_type(int entity, int *code) {
  const S_EntityRow *row = S_entity_row(entity);
  *code = row != nullptr ? row->code : 0;
  return row != nullptr ? 1 : 0;
}

static int S_dimension_offset(int has_z, int has_m) {
  return (has_z && has_m) ? 3 : has_z ? 2 : has_m ? 1 : 0;
}

int QrvGetSqlType(int entity, int has_z, int has_m, int *code) {
  int base;
  switch (entity) {
    case 0:
    case 1:
      base = 4;
      break;
    case 2:
    case 4:
      base = 12;
      break;
    case 8:
      base = 16;
      break;
    case 257:
      base = 8;
      break;
    case 258:
    case 260:
      base = 20;
      break;
    case 264:
      base = 24;
      break;
    default:
      return QRV_ERR_UNMAPPED;
  }
  *code = base + S_dimension_offset(has_z, has_m);
  return 0;
}

int ST_get_shapetype(const TqShape *shape, int *code) {
  int32_t entity = 0;
  const int status = TqShapeGetType(shape, &entity);
  if (status != TQ_OK) return QrvTqToSqlError(status);
  int base;
  switch (entity) {
    case 0:
    case 1:
    case 257:
      base = 4;
      break;
    case 2:
    case 4:
    case 258:
    case 260:
      base = 8;
      break;
    case 8:
    case 264:
      base = 20;
      break;
    default:
      return QRV_SQL_ERR_FAILED;
  }
  *code = base + S_dimension_offset(TqShapeIs3D(shape), TqShapeIsMeasured(shape));
  return 0;
}

int ST_set_to_polytype(int sqltype, int *code) {
  *code = 16;
  switch (sqltype) {
    case 0:
    case 4:
    case 12:
    case 16:
      *code = 16;
      return 0;
    case 5:
    case 13:
    case 17:
      *code = 17;
      return 0;
    case 6:
    case 14:
    case 18:
      *code = 18;
      return 0;
    case 7:
    case 15:
    case 19:
      *code = 19;
      return 0;
    case 8:
    case 20:
    case 24:
      *code = 24;
      return 0;
    case 9:
    case 21:
    case 25:
      *code = 25;
      return 0;
    case 10:
    case 22:
    case 26:
      *code = 26;
      return 0;
    case 11:
    case 23:
    case 27:
      *code = 27;
      return 0;
    default:
      return QRV_SQL_ERR_FAILED;
  }
}

int KRS_map_shapetype_to_entity(int sqltype, int *entity) {
  if (sqltype >= 4 && sqltype <= 7)
    *entity = 1;
  else if (sqltype >= 8 && sqltype <= 11)
    *entity = 257;
  else if (sqltype >= 12 && sqltype <= 15)
    *entity = 4;
  else if (sqltype >= 16 && sqltype <= 19)
    *entity = 8;
  else if (sqltype >= 20 && sqltype <= 23)
    *entity = 260;
  else if (sqltype >= 24 && sqltype <= 27)
    *entity = 264;
  else
    *entity = 1000;
  return 0;
}

bool isLineEntity(int entity) {
  return entity == 2 || entity == 4 || entity == 258 || entity == 260;
}

bool isValidEntityForFeatureSpec(int entity) {
  return entity == 2 || entity == 4 || entity == 8 || entity == 258 || entity == 260 ||
         entity == 264;
}

TqSimplePoint S_getCentroid(const st_geometry_datum *value) {
  return TqSimplePoint{value->minx + (value->maxx - value->minx) / 2,
                       value->miny + (value->maxy - value->miny) / 2};
}

int map_type_to_OGC_geometry_type(const char *name, int *code) {
  static const struct {
    const char *name;
    int code;
  } kTypes[] = {{"ST_geometry", 0},        {"ST_Geomcollection", 0}, {"ST_Point", 1},
                {"ST_LineString", 3},      {"ST_Polygon", 5},        {"ST_MultiPoint", 7},
                {"ST_MultiLineString", 9}, {"ST_MultiPolygon", 11}};
  *code = 0;
  if (name == nullptr) return 0;
  for (const auto &t : kTypes) {
    if (TqsStricmp(name, t.name) == 0) {
      *code = t.code;
      return 1;
    }
  }
  return 0;
}

/* ---- Rectangles and the integer grid ---- */

void KRS_get_system_extent(const TqCoordRef *coordref, TqEnvelope *extent) {
  const double u = coordref->xy_units;
  const double limit =
      (coordref->precision_bits & 0x3) ? 9007199254740991.0 /* 2^53 - 1 */ : 2147483646.0;
  extent->minx = coordref->false_x + 1.0 / (u + 0.5);
  extent->miny = coordref->false_y + 1.0 / (u + 0.5);
  extent->maxx = coordref->false_x + limit / (u + 0.5);
  extent->maxy = coordref->false_y + limit / (u + 0.5);
}

void KRS_get_current_extent(const TqSimplePoint *ring, const TqCoordRef *coordref,
                            double corners[4]) {
  const double u = coordref->xy_units;
  corners[0] = (ring[0].x - coordref->false_x) * u + 0.5;
  corners[1] = (ring[0].y - coordref->false_y) * u + 0.5;
  corners[2] = (ring[2].x - coordref->false_x) * u + 0.5;
  corners[3] = (ring[2].y - coordref->false_y) * u + 0.5;
}

int is_envelope(const TqSimplePoint *p, int *orientation) {
  if (p[0].x != p[4].x) return 0;
  if (p[0].x == p[3].x && p[0].y == p[1].y && p[2].x == p[1].x && p[2].y == p[3].y) {
    *orientation = 0;
    return 1;
  }
  if (p[0].x == p[1].x && p[0].y == p[3].y && p[3].x == p[2].x && p[1].y == p[2].y) {
    *orientation = 1;
    return 1;
  }
  return 0;
}

void KRS_update_envelope(TqSimplePoint *p, const TqCoordRef *coordref, const TqEnvelope *extent,
                         const double corners[4], int orientation) {
  const double limit = (coordref->precision_bits & 0x3) ? TQ_SU_LIMIT_64 : TQ_SU_LIMIT_32;
  auto out = [limit](double v) { return !(v > 0) || v > limit || std::isnan(v); };
  if (out(corners[0])) {
    const double x = extent->minx;
    p[0].x = p[4].x = x;
    if (orientation == 0)
      p[3].x = x;
    else
      p[1].x = x;
  }
  if (out(corners[1])) {
    const double y = extent->miny;
    p[0].y = p[4].y = y;
    if (orientation == 0)
      p[1].y = y;
    else
      p[3].y = y;
  }
  if (out(corners[2])) {
    const double x = extent->maxx;
    p[2].x = x;
    if (orientation == 0)
      p[1].x = x;
    else
      p[3].x = x;
  }
  if (out(corners[3])) {
    const double y = extent->maxy;
    p[2].y = y;
    if (orientation == 0)
      p[3].y = y;
    else
      p[1].y = y;
  }
}

void check_out_of_bound(const TqShape *shape, int sqltype, int32_t numpts, TqSimplePoint *points) {
  int orientation = 0;
  if (sqltype != 16 || numpts != 5 || shape == nullptr || shape->coordref == nullptr ||
      !is_envelope(points, &orientation))
    return;
  TqEnvelope extent;
  double corners[4];
  KRS_get_system_extent(shape->coordref, &extent);
  KRS_get_current_extent(points, shape->coordref, corners);
  KRS_update_envelope(points, shape->coordref, &extent, corners, orientation);
}

}  // extern "C"
