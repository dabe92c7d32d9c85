/* The byte forms of ST_Geometry: the binary send and receive of the type, the constructors from
 * WKB, shape binary and parametric definitions, and the output of a value as WKB, shape binary or
 * its raw compressed block. The readers and writers of WKB and shape binary are the shape
 * engine's; this file decides what each constructor accepts and how values are assembled. */
#include "binding/st_value.h"

#include "storage/proc.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "binding/st_coordref.h"
#include "binding/st_errors.h"
#include "shape/model/tq_shapebin.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_verify.h"

namespace {

/* The send form: three varLONG values in a 12-byte header, then the compressed shape. */
constexpr int kSendHeader = 12;
/* The fourth varLONG of a header whose message carries the whole stored value, and the bytes
 * before the value's data: block length word, length, SQL type, the stored fields. */
constexpr int32_t kSendCarried = 1;
constexpr int kSendCarriedFixed = 4 + 4 + 2 + ST_GEOMETRY_FIELDS_SIZE;

enum class Form { kShape, kWkb, kParametric };

struct Kind {
  Form form;
  int base;     /* base SQL type */
  int accepted; /* entity set, below */
};

constexpr int kAnyEntity = 0;
constexpr int kPointEntities = 1;
constexpr int kLineEntities = 2;
constexpr int kAreaEntities = 3;

/* Kinds 1 to 17 of st_geo_binary. */
constexpr Kind kKinds[18] = {
    {Form::kShape, 0, kAnyEntity}, /* 0: rejected */
    {Form::kShape, 0, kAnyEntity},      {Form::kShape, 4, kPointEntities},
    {Form::kShape, 12, kLineEntities},  {Form::kShape, 16, kAreaEntities},
    {Form::kShape, 0, kAnyEntity},      {Form::kShape, 8, kPointEntities},
    {Form::kShape, 20, kLineEntities},  {Form::kShape, 24, kAreaEntities},
    {Form::kWkb, 8, kAnyEntity},        {Form::kWkb, 8, kAnyEntity},
    {Form::kWkb, 4, kPointEntities},    {Form::kWkb, 12, kLineEntities},
    {Form::kWkb, 16, kAreaEntities},    {Form::kWkb, 8, kPointEntities},
    {Form::kWkb, 20, kLineEntities},    {Form::kWkb, 24, kAreaEntities},
    {Form::kParametric, 0, kAnyEntity},
};

bool S_valid_entity(int entity) {
  switch (entity) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 8:
    case 257:
    case 258:
    case 260:
    case 264:
      return true;
    default:
      return false;
  }
}

bool S_entity_accepted(int set, int entity) {
  switch (set) {
    case kPointEntities:
      return entity == 0 || entity == 1 || entity == 257;
    case kLineEntities:
      return entity == 0 || entity == 2 || entity == 4 || entity == 258 || entity == 260;
    case kAreaEntities:
      return entity == 0 || entity == 8 || entity == 264;
    default:
      return S_valid_entity(entity);
  }
}

/* The valid entities and the two codes the server side also lets through. */
bool S_sendable_entity(int entity) {
  return S_valid_entity(entity) || entity == 255 || entity == 256;
}

int S_dims(const TqShape *shape) {
  const bool z = TqShapeIs3D(shape) != 0, m = TqShapeIsMeasured(shape) != 0;
  return (z && m) ? 3 : z ? 2 : m ? 1 : 0;
}

/* Bytes read with a bound; the WKB was checked, but nothing is read on trust. */
struct ByteReader {
  const uint8_t *p;
  const uint8_t *end;
  bool ok = true;
  uint8_t byte() {
    if (p >= end) {
      ok = false;
      return 0;
    }
    return *p++;
  }
  uint32_t u32(int order) {
    if (end - p < 4) {
      ok = false;
      return 0;
    }
    uint32_t v =
        order == TQ_BYTE_ORDER_LITTLE
            ? uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24
            : uint32_t{p[3]} | uint32_t{p[2]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[0]} << 24;
    p += 4;
    return v;
  }
  double f64(int order) {
    if (end - p < 8) {
      ok = false;
      return 0.0;
    }
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = order == TQ_BYTE_ORDER_LITTLE ? p[i] : p[7 - i];
    p += 8;
    double v;
    std::memcpy(&v, b, sizeof v);
    return v;
  }
};

/* The byte order and type code of a WKB geometry; -2040 for another order byte. */
int S_read_wkb_header(ByteReader *r, int *order, uint32_t *type) {
  const uint8_t b = r->byte();
  if (b == 0 || b == '0')
    *order = TQ_BYTE_ORDER_BIG;
  else if (b == 1 || b == '1')
    *order = TQ_BYTE_ORDER_LITTLE;
  else
    return TQ_ERR_WKB_BYTE_ORDER;
  *type = r->u32(*order);
  return r->ok ? 0 : TQ_ERR_WKB_TRUNCATED;
}

/* The rectangle rescue: a WKB polygon that is an axis-parallel rectangle reaching beyond the
 * grid is clamped onto the grid instead of being refused. The reader stands behind the top-level
 * header. */
int S_check_shape_coords(bool multi, int order, ByteReader r, TqShape *shape, bool *handled) {
  *handled = false;
  if (multi) {
    const uint32_t polygons = r.u32(order);
    if (!r.ok) return 0;
    if (polygons == 0) return -2038;
    uint32_t type = 0;
    if (S_read_wkb_header(&r, &order, &type) != 0 || type != TQ_WKB_POLYGON) return 0;
    if (polygons > 1) return 0;
  }
  const uint32_t rings = r.u32(order);
  const uint32_t count = r.u32(order);
  if (!r.ok || rings != 1 || count != 5) return 0;
  TqSimplePoint ring[5];
  for (TqSimplePoint &p : ring) {
    p.x = r.f64(order);
    p.y = r.f64(order);
  }
  int orientation = 0;
  if (!r.ok || !is_envelope(ring, &orientation)) return 0;
  bool outside = false;
  for (const TqSimplePoint &p : ring) {
    TqSimpleIntPoint q;
    const int status =
        TqsSimplePointsToSystem(shape->coordref, 1, &p, nullptr, nullptr, &q, nullptr, nullptr);
    if (status == TQ_ERR_OUT_OF_GRID) {
      outside = true;
      break;
    }
    if (status != TQ_OK) return 0;
  }
  if (!outside) return 0;
  TqEnvelope extent;
  double corners[4];
  KRS_get_system_extent(shape->coordref, &extent);
  KRS_get_current_extent(ring, shape->coordref, corners);
  KRS_update_envelope(ring, shape->coordref, &extent, corners, orientation);
  TqsShapeMakeEmpty(shape);
  int status = TqsShapeAllocate(shape, 5 / 3 * 4 + 4, 0, 0);
  if (status != TQ_OK) return status;
  status = TqsSimplePointsToSystem(shape->coordref, 5, ring, nullptr, nullptr, shape->points,
                                   nullptr, nullptr);
  if (status != TQ_OK) return status;
  shape->num_points = 5;
  shape->entity = TQ_ENTITY_AREA;
  /* Verification re-envelopes and turns a clockwise ring into a shell. */
  status = TqsShapeVerify(shape);
  if (status != TQ_OK) return status;
  *handled = true;
  return 0;
}

/* Whether checked WKB is one the rectangle rescue leaves alone, told from its first words for the
 * commonest input in the host's order: any type but a plain polygon or multipolygon, or a plain
 * polygon whose first ring is not of five points. False says nothing. */
inline bool S_rescue_excluded(const uint8_t *bytes, int32_t length) {
  if (length < 13 || bytes[0] != TQ_BYTE_ORDER_LITTLE ||
      std::endian::native != std::endian::little)
    return false;
  uint32_t words[3];
  std::memcpy(words, bytes + 1, sizeof words);
  if (words[0] != TQ_WKB_POLYGON) return words[0] != TQ_WKB_MULTIPOLYGON;
  return words[1] != 0 && (words[1] != 1 || words[2] != 5);
}

inline int S_get_sql_type_from_wkb(int base, int32_t wkb_type, int *sqltype) {
  static const int kBase[7] = {0, 4, 12, 16, 8, 20, 24};
  if (wkb_type == -1) {
    *sqltype = base;
    return 0;
  }
  if (wkb_type >= 1 && wkb_type <= 6) {  /* the commonest: no z or m */
    *sqltype = kBase[wkb_type];
    return 0;
  }
  const int family = wkb_type % 1000, dims = wkb_type / 1000;
  static const int kDims[4] = {0, 2, 1, 3};
  if (wkb_type < 1 || wkb_type > 3006 || family < 1 || family > 6) {
    *sqltype = 0;
    return 0;
  }
  *sqltype = kBase[family] + kDims[dims];
  return 0;
}

enum { kFamilyNone, kFamilyPoint, kFamilyMultiPoint, kFamilyLine, kFamilyPolygon };

int S_binary_family(int code) {
  switch (code) {
    case 0:
    case 1:
    case 9:
    case 11:
    case 21:
      return kFamilyPoint;
    case 8:
    case 18:
    case 20:
    case 28:
      return kFamilyMultiPoint;
    case 3:
    case 10:
    case 13:
    case 23:
      return kFamilyLine;
    case 5:
    case 15:
    case 19:
    case 25:
      return kFamilyPolygon;
    default:
      return kFamilyNone;
  }
}

int S_base_family(int base) {
  switch (base) {
    case 4:
      return kFamilyPoint;
    case 8:
      return kFamilyMultiPoint;
    case 12:
    case 20:
      return kFamilyLine;
    case 16:
    case 24:
      return kFamilyPolygon;
    default:
      return kFamilyNone;
  }
}

int S_get_sql_type_from_binary(TqShape *shape, int base, int code, int *sqltype) {
  int32_t parts = 0, rings = 0;
  if (shape->entity != TQ_ENTITY_NIL) TqShapeGetNumParts(shape, &parts, &rings);
  const bool several = parts > 1;
  const int dims = S_dims(shape);
  const int family = S_binary_family(code);
  if (base == 0) {
    switch (family) {
      case kFamilyPoint:
        *sqltype = 4 + dims;
        break;
      case kFamilyMultiPoint:
        *sqltype = 8 + dims;
        break;
      case kFamilyLine:
        *sqltype = (several ? 20 : 12) + dims;
        break;
      case kFamilyPolygon:
        *sqltype = (several ? 24 : 16) + dims;
        break;
      default:
        *sqltype = 0;
        break;
    }
    return 0;
  }
  *sqltype = base;
  /* A multipoint constructor also takes a single point. */
  const bool fits = family == S_base_family(base) || (base == 8 && family == kFamilyPoint);
  if (code != 0 && !fits) return 20608;
  if ((base == 12 || base == 16) && several) return 20607;
  *sqltype = base + dims;
  return 0;
}

int S_wkb_empty_type(int sqltype) {
  static const int kTypes[] = {4, 2004, 1004, 3004, 4, 2004, 1004, 3004, 2, 2002, 1002, 3002,
                               3, 2003, 1003, 3003, 5, 2005, 1005, 3005, 6, 2006, 1006, 3006};
  if (sqltype < 4 || sqltype > 27) return 1;
  return kTypes[sqltype - 4];
}

/* The text of a failure's server code for the byte-form messages. */
void S_error_text(int code, char *buffer) {
  if (QrvGetErrorString(code, buffer) == 0) return;
  const char *text = QrvCodeText(code);
  snprintf(buffer, QRV_ERROR_TEXT_SIZE, "%s", text[0] != '\0' ? text : "Unknown error");
}

/* A byte value of length bytes, or null when the server cannot give it. */
bytea *S_new_bytea(const uint8_t *bytes, int32_t length) {
  if (length < 0 || static_cast<Size>(length) + VARHDRSZ > MaxAllocSize) return nullptr;
  bytea *out = static_cast<bytea *>(palloc_extended(length + VARHDRSZ, MCXT_ALLOC_NO_OOM));
  if (out == nullptr) return nullptr;
  SET_VARSIZE(out, length + VARHDRSZ);
  if (length > 0) std::memcpy(VARDATA(out), bytes, static_cast<size_t>(length));
  return out;
}

/* The WKB of one x/y point, as the shape writer gives it: little-endian, ISO type code 1. */
bytea *S_point_wkb(const TqSimplePoint &point) {
  constexpr int32_t kPointWkb = 1 + 4 + 2 * 8;
  bytea *out = static_cast<bytea *>(palloc(kPointWkb + VARHDRSZ + 1));
  SET_VARSIZE(out, kPointWkb + VARHDRSZ);
  uint8_t *w = reinterpret_cast<uint8_t *>(VARDATA(out));
  /* Little-endian order mark, the type as a little-endian word, x and y, and the byte after. */
  const uint8_t head[5] = {1, TQ_WKB_POINT, 0, 0, 0};
  std::memcpy(w, head, sizeof head);
  const auto put = [](uint8_t *at, double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &bits, sizeof bits);
    } else {
      for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
  };
  put(w + 5, point.x);
  put(w + 13, point.y);
  w[kPointWkb] = 0;
  return out;
}

/* The points of stored lines and areas, kept between values: writing one allocates only when it
 * is larger than any before. Past this many points the arrays go back after the value. */
KrsStoredShape g_stored;
constexpr int64_t kStoredKeep = 1 << 16;

/* The lookup of S_stored_ref when the call site keeps no reference that holds. */
[[gnu::noinline]] bool S_stored_ref_lookup(int32_t srid, CoordRefKept *kept, uint32_t transaction,
                                           TqCoordRef **ref) {
  if (Get_Coordref(srid, ref) != 0 || *ref == nullptr) return false;
  /* Found: keeping it looks the same entry up again, which cannot fail now. */
  if (kept != nullptr && transaction != InvalidLocalTransactionId)
    *ref = Get_CoordrefKeep(kept, srid, transaction);
  return *ref != nullptr;
}

/* The srid's reference for the stored writer: the one the call site keeps (kept null: none)
 * while it holds (tested in the caller), else looked up as Get_Coordref looks it up, without
 * raising, and then kept. False when the lookup fails. */
[[gnu::always_inline]] inline bool S_stored_ref(int32_t srid, CoordRefKept *kept,
                                                TqCoordRef **ref) {
  const uint32_t transaction = MyProc != nullptr ? MyProc->lxid : InvalidLocalTransactionId;
  if (kept != nullptr && (*ref = Get_CoordrefKeptHit(kept, srid, transaction)) != nullptr)
    return true;
  return S_stored_ref_lookup(srid, kept, transaction, ref);
}

/* AsBinary, the stored writer taking the srid's reference through kept (null: none). */
int S_as_binary(const st_geometry_datum *value, int form, bytea **bytes, CoordRefKept *kept);
/* AsBinary by the shape-based writers alone. */
int S_shape_bytes(const st_geometry_datum *value, int form, bytea **bytes);

/* Whether the stored writer may take values of the entity: the kinds of lines and areas (a
 * plain point never has one of them). */
bool S_stored_kind(int entity) {
  switch (entity & ~TQ_ENTITY_MULTIPART) {
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
    case TQ_ENTITY_AREA:
      return true;
    default:
      return false;
  }
}

/* True and the WKB of a line or area value written straight from its stored bytes, byte for
 * byte as the shape-based writer below writes it; false for every value that one must write
 * (then nothing is allocated). Raises only when the server has no memory for the bytes. kept:
 * the srid's reference a call site keeps, or null. */
[[gnu::always_inline]] inline bool S_stored_wkb(const st_geometry_datum *value, bytea **bytes,
                                                CoordRefKept *kept) {
  /* The grid is looked up only for the values read here (lines and areas), as the shape-based
   * writer looks it up only for values that are not empty. */
  const int32_t room = st_geometry_block_room(value);
  if (room <= 0) return false;
  const uint8_t *block = st_geometry_block(value) + 4;
  TqCoordRef *ref = nullptr;
  bytea *out = nullptr;
  /* A plain line or area of one part: its bytes in one pass into room for the largest such
   * value of its points, its size set after. Any other value, or one this road turns down, goes
   * on to the reader of every line and area (the bytes allocated are kept when they hold its
   * WKB). Either road looks the grid up: a lookup that fails leaves the value to the
   * shape-based writer. */
  const int64_t bound = KrsStoredShape::PlainWkbRoom(value->numpts);
  if (value->numpts > 0 && static_cast<Size>(bound) + VARHDRSZ <= MaxAllocSize) {
    if (!S_stored_ref(value->srid, kept, &ref)) return false;
    out = static_cast<bytea *>(
        palloc_extended(static_cast<Size>(bound) + VARHDRSZ, MCXT_ALLOC_NO_OOM));
    if (out == nullptr) S_memory_error();
    const int64_t plain = g_stored.PlainWkb(block, room, value->numpts, value->entity, ref,
                                            reinterpret_cast<uint8_t *>(VARDATA(out)), bound);
    if (plain >= 0) {
      SET_VARSIZE(out, static_cast<Size>(plain) + VARHDRSZ);
      *bytes = out;
      return true;
    }
  }
  const bool read = g_stored.Read(block, room, value->numpts, value->entity) == KRS_OK &&
                    (ref != nullptr || S_stored_ref(value->srid, kept, &ref));
  const int64_t size = read ? g_stored.WkbSize() : -1;
  if (out != nullptr && (size < 0 || size > bound)) {
    pfree(out);
    out = nullptr;
  }
  if (size >= 0) {
    const Size total = static_cast<Size>(size) + VARHDRSZ;
    if (total > MaxAllocSize) {
      g_stored.Trim(kStoredKeep);
      return false;
    }
    if (out == nullptr)
      out = static_cast<bytea *>(palloc_extended(total, MCXT_ALLOC_NO_OOM));
    if (out == nullptr) {
      g_stored.Trim(kStoredKeep);
      S_memory_error();
    }
    if (g_stored.WriteWkb(ref, reinterpret_cast<uint8_t *>(VARDATA(out)), size) == KRS_OK) {
      SET_VARSIZE(out, total);
    } else {
      pfree(out);
      out = nullptr;
    }
  }
  g_stored.Trim(kStoredKeep);
  if (out == nullptr) return false;
  *bytes = out;
  return true;
}

/* Reads the shape of one byte form into shape and sets *sqltype. Nothing here raises; an
 * exception of the engine's readers becomes the memory failure. fresh: shape is a call site's
 * record just made ready for the row (S_site_record). */
int S_read_shape(const Kind &k, const uint8_t *bytes, int32_t length, TqShape *shape,
                 int *sqltype, bool fresh) noexcept {
  try {
    int status = 0;
    if (k.form == Form::kParametric) {
      /* The record is copied out: the bytes need not be aligned for it, and may be too few. */
      if (bytes == nullptr || length < static_cast<int32_t>(sizeof(QrvParametricArgs)))
        return TQ_ERR_NULL_POINTER;
      QrvParametricArgs args;
      std::memcpy(&args, bytes, sizeof args);
      const QrvParametricArgs *a = &args;
      TqPointZM center{a->center_x, a->center_y, a->has_z ? a->center_z : 0.0,
                       a->has_m ? a->center_m : std::nan("")};
      switch (a->kind) {
        case 1:
          status =
              TqShapeGenerateCircleZM(a->num_points, a->has_z, a->has_m, shape, a->radius, &center);
          break;
        case 2:
          status = TqShapeGenerateEllipseZM(a->num_points, a->has_z, a->has_m, shape, a->semi_major,
                                            a->semi_minor, a->angle, &center);
          break;
        case 3:
          status = TqShapeGenerateWedgeZM(a->num_points, a->has_z, a->has_m, shape, a->start_angle,
                                          a->end_angle, a->outer_radius, a->inner_radius, &center);
          break;
        default:
          status = TQ_ERR_INVALID_SHAPE;
          break;
      }
      if (status == TQ_OK) {
        const int code = a->has_z && a->has_m ? 15 : a->has_z ? 19 : a->has_m ? 25 : 5;
        status = S_get_sql_type_from_binary(shape, k.base, code, sqltype);
      }
    } else if (k.form == Form::kShape) {
      int32_t code = 0;
      status = bytes == nullptr || length < 0
                   ? TQ_ERR_NULL_POINTER
                   : TqShapeFromBinaryBounded(bytes, static_cast<uint32_t>(length), &code, shape);
      if (status == TQ_OK) status = S_get_sql_type_from_binary(shape, k.base, code, sqltype);
    } else {
      int32_t wkb_type = -1;
      /* Bytes the rescue leaves alone and the check takes at a glance: checked and read in one
       * call. */
      if (bytes != nullptr && length >= 0 && S_rescue_excluded(bytes, length)) {
        status =
            TqsWkbCheckedReadPlain(bytes, static_cast<uint32_t>(length), &wkb_type, shape, fresh);
        if (status != kTqsWkbNotPlain) {
          if (status == TQ_OK) S_get_sql_type_from_wkb(k.base, wkb_type, sqltype);
          return status;
        }
      }
      status = bytes == nullptr || length < 0
                   ? TQ_ERR_NULL_POINTER
                   : TqShapeCheckWkb(bytes, static_cast<uint32_t>(length));
      bool handled = false;
      if (status == TQ_OK && !S_rescue_excluded(bytes, length)) {
        /* The reader empties the shape itself; the rescue empties it before building. */
        ByteReader r{bytes, bytes + length};
        int order = 0;
        uint32_t type = 0;
        status = S_read_wkb_header(&r, &order, &type);
        if (status == 0 && (type == TQ_WKB_POLYGON || type == TQ_WKB_MULTIPOLYGON)) {
          ByteReader peek = r;
          const uint32_t first = peek.u32(order);
          if (peek.ok && first != 0) {
            status = S_check_shape_coords(type == TQ_WKB_MULTIPOLYGON, order, r, shape, &handled);
            if (handled) wkb_type = static_cast<int32_t>(type);
          }
        }
      }
      if (status == TQ_OK && !handled)
        status = TqShapeFromWkbBounded(bytes, static_cast<uint32_t>(length), &wkb_type, shape);
      if (status == TQ_OK) S_get_sql_type_from_wkb(k.base, wkb_type, sqltype);
    }
    return status;
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
}

/* True and the point of 21 bytes of WKB holding one plain x/y point (byte order 0 or 1, type
 * code 1). Every other form, EWKB included, is left to the reader. */
bool S_plain_wkb_point(const uint8_t *bytes, int32_t length, TqSimplePoint *point) {
  constexpr int32_t kPointWkb = 1 + 4 + 2 * 8;
  if (bytes == nullptr || length != kPointWkb || bytes[0] > 1) return false;
  /* Words are read whole and turned around when the bytes' order is not the host's. */
  const bool swap = (bytes[0] == 1) != (std::endian::native == std::endian::little);
  uint32_t code;
  std::memcpy(&code, bytes + 1, sizeof code);
  if ((swap ? __builtin_bswap32(code) : code) != TQ_WKB_POINT) return false;
  uint64_t x, y;
  std::memcpy(&x, bytes + 5, sizeof x);
  std::memcpy(&y, bytes + 13, sizeof y);
  point->x = std::bit_cast<double>(swap ? __builtin_bswap64(x) : x);
  point->y = std::bit_cast<double>(swap ? __builtin_bswap64(y) : y);
  return true;
}

/* What a call site of a constructor from bytes keeps from row to row: the reference of the srid
 * read last, and the record WKB is read into, whose point array the next row reads into instead
 * of allocating its own. Each row starts the record afresh (st_feature_on_srid's record with the
 * array put back), so a row that was refused or raised leaves nothing the next one sees. An
 * array grown past kKeptRecordPoints goes back after its row; what is kept goes back with the
 * site's memory. */
struct BytesSite {
  CoordRefKept kept;
  KRS_comp_feature record;
  MemoryContextCallback release;
};
constexpr int32_t kKeptRecordPoints = 1 << 16;

/* Frees everything the record holds, the kept array included, and leaves it all zero. */
void S_free_record(KRS_comp_feature *record) {
  QrvCompFeatureFree(record);
  std::free(record->buffer);
  std::memset(static_cast<void *>(record), 0, sizeof *record);
}

void S_release_site(void *arg) {
  S_free_record(&static_cast<BytesSite *>(arg)->record);
}

/* The call site's record set up for a value on ref, as st_feature_on_srid sets a record up, with
 * the point array of the rows before (when kept) in place. */
KRS_comp_feature *S_site_record(BytesSite *site, TqCoordRef *ref) {
  KRS_comp_feature *f = &site->record;
  TqSimpleIntPoint *points = f->shape.points;
  const int32_t capacity = f->shape.capacity;
  f->shape.points = nullptr;
  /* Whatever else a row before left (z and m arrays, a buffer) is freed. */
  if (f->shape.z != nullptr || f->shape.m != nullptr || f->shape.parametric != nullptr ||
      f->shape.sort_store != nullptr || f->buffer != nullptr || f->anno != nullptr ||
      f->cad != nullptr)
    S_free_record(f);
  QrvActivateFeature(f);
  f->shape.coordref = ref;
  if (points != nullptr && capacity > 0) {
    f->shape.points = points;
    f->shape.capacity = capacity;
  } else {
    std::free(points);
  }
  return f;
}

/* Ends a row of the site's record: an array too large to keep goes back. */
void S_site_row_done(KRS_comp_feature *f) {
  if (f->shape.capacity > kKeptRecordPoints) S_free_record(f);
}

/* st_coordref_kept on the site's kept reference, in line: a row whose srid and transaction are
 * those of the row before takes the reference kept without a call. */
[[gnu::always_inline]] inline TqCoordRef *S_site_ref(BytesSite *site, int32_t srid) {
  return Get_CoordrefKept(&site->kept, srid,
                          MyProc != nullptr ? MyProc->lxid : InvalidLocalTransactionId);
}

/* The call site of a constructor from bytes, made at its first call. */
BytesSite *S_bytes_site(FmgrInfo *flinfo) {
  BytesSite *site = static_cast<BytesSite *>(flinfo->fn_extra);
  if (site == nullptr) {
    site = static_cast<BytesSite *>(MemoryContextAllocZero(flinfo->fn_mcxt, sizeof *site));
    site->release.func = S_release_site;
    site->release.arg = site;
    MemoryContextRegisterResetCallback(flinfo->fn_mcxt, &site->release);
    flinfo->fn_extra = site;
  }
  return site;
}

/* st_geo_binary through a call site (null: none): a plain WKB point is written through the
 * reference of the srid the site keeps, and WKB is read into the site's record. */
int S_geo_binary(int kind, const uint8_t *bytes, int32_t length, int32_t srid,
                 st_geometry_datum **value, BytesSite *site);

/* A constructor from bytes: the srid only with exactly two arguments, and the srid warning named
 * by the fixed entity, or by the result's when it is -1. */
Datum S_bytes_constructor(FunctionCallInfo fcinfo, int kind, int warning_entity,
                          const char *failure) {
  /* A short byte value is read where it lies, without a copy under a 4-byte header. */
  bytea *input = PG_GETARG_BYTEA_PP(0);
  st_prefetch_next_rows(input, PG_GETARG_DATUM(0));
  const int32_t srid = PG_NARGS() == 2 ? PG_GETARG_INT32(1) : 0;
  st_geometry_datum *value = nullptr;
  const int status = S_geo_binary(
      kind, reinterpret_cast<const uint8_t *>(VARDATA_ANY(input)),
      static_cast<int32_t>(VARSIZE_ANY_EXHDR(input)), srid, &value,
      fcinfo->flinfo != nullptr ? S_bytes_site(fcinfo->flinfo) : nullptr);
  PG_FREE_IF_COPY(input, 0);
  if (status != 0) QrvRaiseError(QRV_STATE_INPUT, failure, status);
  if (value->srid == 0) S_print_warning(warning_entity >= 0 ? warning_entity : value->entity, 0);
  PG_RETURN_POINTER(value);
}

/* The value a message carries whole (see ST_Geometry_Send): body holds bytes behind the header.
 * Raises when the lengths or the value do not hold together. */
st_geometry_datum *S_recv_carried(const uint8_t *body, int32_t bytes, int32_t numpts,
                                  int32_t entity, int32_t srid, CoordRefKept *kept) {
  if (srid < 0) QrvRaiseError(QRV_STATE_INPUT, "error invalid srid [%d]:", srid);
  int32_t block_length = 0, size = 0;
  int16_t sqltype = 0;
  if (bytes >= kSendCarriedFixed) {
    std::memcpy(&block_length, body, 4);
    std::memcpy(&size, body + 4, 4);
    std::memcpy(&sqltype, body + 8, 2);
  }
  if (bytes < kSendCarriedFixed || size < ST_GEOMETRY_HEADER_SIZE ||
      static_cast<Size>(size) > MaxAllocSize ||
      size - ST_GEOMETRY_HEADER_SIZE != bytes - kSendCarriedFixed)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid lengths in binary geometry [%d]:", bytes);
  st_geometry_datum *value =
      st_geometry_from_carried(size, block_length, numpts, entity, sqltype, srid, body + 10);
  std::memcpy(st_geometry_data(value), body + kSendCarriedFixed,
              static_cast<size_t>(size - ST_GEOMETRY_HEADER_SIZE));
  const int status = st_geometry_check_carried_kept(value, kept);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: inconsistent geometry value [%d]:", status);
  return value;
}

}  // namespace

extern "C" {

int st_geo_binary(int kind, const uint8_t *bytes, int32_t length, int32_t srid,
                  st_geometry_datum **value) {
  return S_geo_binary(kind, bytes, length, srid, value, nullptr);
}

}  // extern "C"

namespace {

int S_geo_binary(int kind, const uint8_t *bytes, int32_t length, int32_t srid,
                 st_geometry_datum **value, BytesSite *site) {
  if (kind < 1 || kind > ST_BINARY_KIND_PARAMETRIC)
    QrvRaiseError(QRV_STATE_INPUT, "invalid input or geometry type");
  const Kind &k = kKinds[kind];
  /* A plain x/y point is written straight from its grid point; one with an infinity or a NaN,
   * or off the grid, takes the reader's road, which reports it. */
  TqSimplePoint point;
  if (k.form == Form::kWkb && S_plain_wkb_point(bytes, length, &point) &&
      S_entity_accepted(k.accepted, TQ_ENTITY_POINT)) {
    int sqltype = k.base;
    S_get_sql_type_from_wkb(k.base, TQ_WKB_POINT, &sqltype);
    const int direct = site != nullptr
                           ? st_point_value_on_grid_kept(&site->kept, srid, sqltype, &point, value)
                           : st_point_value_on_grid(srid, sqltype, &point, value);
    if (direct == QRV_SQL_ERR_MEMORY) S_memory_error();
    if (direct == 1) return 0;
  }
  /* WKB through a call site is read into the site's record; every other read into one of its
   * own. Either is released (the site's: trimmed) before anything is raised. */
  KRS_comp_feature own;
  KRS_comp_feature *record = &own;
  if (site != nullptr && k.form == Form::kWkb)
    record = S_site_record(site, S_site_ref(site, srid));
  else
    st_feature_on_srid(srid, &own);
  KRS_comp_feature &f = *record;
  const auto release = [&] {
    if (record == &own)
      QrvCompFeatureFree(&own);
    else
      S_site_row_done(record);
  };
  TqShape *shape = &f.shape;

  int sqltype = k.base;
  int status = S_read_shape(k, bytes, length, shape, &sqltype, record != &own);
  if (status != 0) {
    release();
    if (status == TQS_ERR_TOO_MANY_POINTS)
      QrvRaiseError(QRV_STATE_ARGUMENT,
                    "ZELK: too many points for a circle, ellipse or wedge of this size [%d]: at "
                    "most one point per grid unit of its outline, and at most %d",
                    status, TQS_PARAMETRIC_MAX_POINTS);
    const int code = status < -1999 ? QrvTqToPgError(status) : status;
    char text[QRV_ERROR_TEXT_SIZE];
    S_error_text(code, text);
    QrvRaiseError(QRV_STATE_COORDREF,
                  k.form == Form::kWkb ? "ZELK: error converting shape from WKB, %s [%d]:"
                                       : "ZELK: error converting shape from ZELK shape, %s [%d]:",
                  text, code);
  }
  const int entity = shape->entity;
  status = st_geometry_from_feature(srid, sqltype, &f, value);
  release();
  if (status == QRV_SQL_ERR_MEMORY) S_memory_error();
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "error getting shape parameters [%d]: %d", status,
                  QRV_ERR_SHAPE_PARAMS);
  if (!S_entity_accepted(k.accepted, entity)) {
    const char *name = "";
    if (map_entity_to_type(entity, &name) == 0 || name == nullptr) name = "";
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid type for %s.", name);
  }
  return 0;
}

}  // namespace

extern "C" {

int AsBinary(const st_geometry_datum *value, int form, bytea **bytes) {
  return S_as_binary(value, form, bytes, nullptr);
}

}  // extern "C"

namespace {

int S_as_binary(const st_geometry_datum *value, int form, bytea **bytes, CoordRefKept *kept) {
  TqSimplePoint point;
  if (form == ST_FORM_WKB && st_geometry_plain_point(value, &point)) {
    *bytes = S_point_wkb(point);
    return 0;
  }
  if (form == ST_FORM_WKB && S_stored_wkb(value, bytes, kept)) return 0;
  return S_shape_bytes(value, form, bytes);
}

int S_shape_bytes(const st_geometry_datum *value, int form, bytea **bytes) {
  KRS_comp_feature f;
  QrvActivateFeature(&f);
  f.shape.entity = value->entity;
  f.shape.num_points = value->numpts;
  const int empty_type = value->entity == 0 ? S_wkb_empty_type(value->sqltype) : 0;
  if (value->entity != 0) {
    TqCoordRef *ref = nullptr;
    Get_Coordref(value->srid, &ref);
    f.shape.coordref = ref;
    const int status =
        QrvMakeShapeFromArgs(value->numpts, st_geometry_block(value),
                             st_geometry_size(value) - ST_GEOMETRY_BLOCK_OFFSET, 1, 1, &f);
    if (status != 0) {
      QrvCompFeatureFree(&f);
      return status;
    }
    const int e = value->entity;
    if ((e == 257 || e == 258 || e == 260 || e == 264) && !(f.shape.entity & TQ_ENTITY_MULTIPART))
      f.shape.entity |= TQ_ENTITY_MULTIPART;
    /* The writers size z and m by the arrays, which a parametric shape has only once its points
     * exist. */
    if (TqShapeIsParametric(&f.shape)) {
      const int generated = TqsShapeGenerateParametricPts(&f.shape);
      if (generated != TQ_OK) {
        QrvCompFeatureFree(&f);
        return QrvTqToPgError(generated);
      }
    }
  }
  TqShape *shape = &f.shape;
  const bool wkb = form == ST_FORM_WKB;
  int32_t size = 0;
  int status;
  if (wkb) {
    if (value->numpts == 0) TqShapeMakeNil(shape);
    status = TqShapeGetWkbSize(shape, &size);
    if (status == TQ_ERR_WKB_NIL_ISO) {
      QrvCompFeatureFree(&f);
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: NIL shape is not allowed for WKB [%d]: ", status);
    }
  } else {
    status = TqShapeGetBinarySize(shape, &size);
  }
  if (status != TQ_OK || size < 0) {
    QrvCompFeatureFree(&f);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting %s size [%d]: ", wkb ? "WKB" : "ZELK shape",
                  QRV_ERR_BYTES_SIZE);
  }
  /* The form is written straight into the byte value: no second copy of it is made. Past the
   * largest value the server holds it fails at once, after the decoded shape is released. */
  const Size total = static_cast<Size>(size) + VARHDRSZ + 1;
  if (total > MaxAllocSize) {
    QrvCompFeatureFree(&f);
    QrvRaiseTooLarge(wkb ? "WKB" : "shape binary", total);
  }
  bytea *out =
      static_cast<bytea *>(palloc_extended(total, MCXT_ALLOC_NO_OOM | MCXT_ALLOC_ZERO));
  if (out == nullptr) {
    QrvCompFeatureFree(&f);
    S_memory_error();
  }
  uint8_t *buffer = reinterpret_cast<uint8_t *>(VARDATA(out));
  int32_t written = 0;
  if (wkb) {
    status = shape->entity == TQ_ENTITY_NIL
                 ? TqShapeToWkbEx(shape, size, empty_type, 1, 0, &written, buffer)
                 : TqShapeToWkb(shape, size, &written, buffer);
  } else {
    if (value->numpts == 0 && !TqShapeIsParametric(shape)) TqShapeMakeNil(shape);
    status = TqShapeToBinary(shape, size, &written, buffer);
  }
  QrvCompFeatureFree(&f);
  if (status != TQ_OK) {
    pfree(out);
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: error converting shape to %s format \"%d\": ", wkb ? "WKB" : "ZELK shape",
                  QRV_ERR_BYTES_CONVERT);
  }
  if (written > 0) {
    SET_VARSIZE(out, written + VARHDRSZ);
  } else {
    pfree(out);
    out = S_new_bytea(reinterpret_cast<const uint8_t *>(ST_GEOMETRY_EMPTY_TEXT), 5);
    if (out == nullptr) S_memory_error();
  }
  *bytes = out;
  return 0;
}

}  // namespace

extern "C" {

int st_geo_out_binary(const st_geometry_datum *value, int form, bytea **bytes) {
  const int status = AsBinary(value, form, bytes);
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "error generating binary from shape [%d]:", status);
  return 0;
}

}  // extern "C"

/* ---- Send and receive ---- */

/* ST_Geometry_Send(value): point count, entity and srid as varLONG values in 12 bytes, then the
 * compressed shape. Where the header has room, a fourth varLONG (1) says that the rest of the
 * stored value follows in place of the bare shape: the block length word, the value's length,
 * the SQL type, the stored fields from the envelope to the length, then every byte of the value
 * from offset 100. A receiver then rebuilds the value byte for byte without its spatial
 * reference. */
STGEOM_SQL_FUNCTION(ST_Geometry_Send) {
  st_geometry_room room;
  st_geometry_datum *value = st_geometry_detoast_into(PG_GETARG_DATUM(0), &room);
  uint8_t header[4 * KRS_VARLONG_MAX_BYTES] = {};
  uint8_t *w = KRS_encode_varLONG(value->numpts, header);
  w = KRS_encode_varLONG(value->entity, w);
  w = KRS_encode_varLONG(value->srid, w);
  if (w - header > kSendHeader) S_print_type_error(value->entity);
  const bool carried = w - header < kSendHeader;
  if (carried) {
    w = KRS_encode_varLONG(kSendCarried, w);
    std::memset(w, 0, static_cast<size_t>(header + sizeof header - w));
  }
  const int32_t size = st_geometry_size(value);
  int32_t shape_bytes = value->block_length / 4 - 4;
  const int32_t present = size - ST_GEOMETRY_HEADER_SIZE;
  if (shape_bytes > present) shape_bytes = present;
  if (shape_bytes < 0) shape_bytes = 0;
  const int32_t body = carried ? kSendCarriedFixed + present : shape_bytes;
  bytea *out = static_cast<bytea *>(palloc(VARHDRSZ + kSendHeader + body));
  SET_VARSIZE(out, VARHDRSZ + kSendHeader + body);
  uint8_t *o = reinterpret_cast<uint8_t *>(VARDATA(out));
  std::memcpy(o, header, kSendHeader);
  o += kSendHeader;
  const uint8_t *base = reinterpret_cast<const uint8_t *>(value);
  if (carried) {
    std::memcpy(o, base + ST_GEOMETRY_BLOCK_OFFSET, 4);
    std::memcpy(o + 4, &size, 4);
    std::memcpy(o + 8, &value->sqltype, 2);
    std::memcpy(o + 10, base + ST_GEOMETRY_FIELDS_OFFSET, ST_GEOMETRY_FIELDS_SIZE);
    std::memcpy(o + kSendCarriedFixed, st_geometry_data(value), static_cast<size_t>(present));
  } else {
    std::memcpy(o, st_geometry_data(value), static_cast<size_t>(shape_bytes));
  }
  st_geometry_release(value, PG_GETARG_DATUM(0), &room);
  PG_RETURN_BYTEA_P(out);
}

namespace {

/* KRS_decode_varLONG_bounded with the forms of one and two bytes, which every count, entity and
 * form and most srids take, read in place. */
inline const uint8_t *S_header_varLONG(const uint8_t *cursor, int32_t *value,
                                       const uint8_t *end) {
  if (cursor != nullptr && end - cursor >= 2) {
    const uint8_t first = cursor[0];
    int32_t magnitude = first & 0x3f;
    const uint8_t *next = cursor + 1;
    if (first & 0x80) {
      if (cursor[1] & 0x80) return KRS_decode_varLONG_bounded(cursor, value, end);
      magnitude |= (cursor[1] & 0x7f) << 6;
      next = cursor + 2;
    }
    *value = (first & 0x40) ? -magnitude : magnitude;
    return next;
  }
  return KRS_decode_varLONG_bounded(cursor, value, end);
}

}  // namespace

/* ST_Geometry_Recv(message): a value around the compressed shape behind the 12-byte header, or
 * the whole stored value when the header says it follows. */
STGEOM_SQL_FUNCTION(ST_Geometry_Recv) {
  StringInfo message = reinterpret_cast<StringInfo>(PG_GETARG_POINTER(0));
  const int32_t n = message->len - message->cursor;
  if (n < kSendHeader)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: binary geometry of %d bytes is shorter than its header:", n);
  const uint8_t *start = reinterpret_cast<const uint8_t *>(message->data + message->cursor);
  const uint8_t *header_end = start + kSendHeader;
  int32_t numpts = 0, entity = 0, srid = 0, form = 0;
  const uint8_t *r = S_header_varLONG(start, &numpts, header_end);
  if (r != nullptr) r = S_header_varLONG(r, &entity, header_end);
  if (r != nullptr) r = S_header_varLONG(r, &srid, header_end);
  if (r == nullptr) QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid binary geometry header:");
  if (entity != static_cast<int16_t>(entity) || !S_sendable_entity(entity))
    S_print_type_error(entity);
  if (numpts < 0) QrvRaiseError(QRV_STATE_INPUT, "error invalid number of points [%d]:", numpts);
  /* Earlier senders leave the rest of the header zero (a varLONG of INT32_MIN). */
  if (r < header_end && S_header_varLONG(r, &form, header_end) == nullptr) form = 0;
  message->cursor = message->len;
  /* The call site (a COPY's column) keeps the reference of the srid read last. */
  if (form == kSendCarried)
    PG_RETURN_POINTER(S_recv_carried(header_end, n - kSendHeader, numpts, entity, srid,
                                     fcinfo->flinfo != nullptr ? st_call_site_ref(fcinfo->flinfo)
                                                               : nullptr));
  const int32_t shape_bytes = n - kSendHeader;
  if (static_cast<Size>(shape_bytes) + ST_GEOMETRY_HEADER_SIZE > MaxAllocSize) S_memory_error();
  /* The block length word counts (bytes + 4) * 4 in an int32. */
  if (shape_bytes > INT32_MAX / 4 - 4)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: binary geometry of %d bytes is too long:", n);
  const int32_t size = shape_bytes + ST_GEOMETRY_HEADER_SIZE;
  st_geometry_datum *value = static_cast<st_geometry_datum *>(palloc0(size));
  SET_VARSIZE(value, size);
  value->numpts = numpts;
  value->entity = static_cast<int16_t>(entity);
  value->srid = srid;
  /* A message without shape bytes is the empty value, whose block length word is 0. */
  value->block_length = shape_bytes > 0 ? (shape_bytes + 4) * 4 : 0;
  std::memcpy(st_geometry_data(value), header_end, static_cast<size_t>(shape_bytes));
  const int status = KRS_st_geom_from_comp_shp(srid, value);
  if (status != 0) QrvRaiseError(QRV_STATE_INPUT, "error creating shape [%d]:", status);
  PG_RETURN_POINTER(value);
}

/* ---- Constructors ---- */

STGEOM_SQL_FUNCTION(ST_Geometry_Shape) {
  return S_bytes_constructor(fcinfo, 1, -1, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_Point_Shape) {
  return S_bytes_constructor(fcinfo, 2, 1, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_LineString_Shape) {
  return S_bytes_constructor(fcinfo, 3, 2, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_Polygon_Shape) {
  return S_bytes_constructor(fcinfo, 4, 8, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_GeomCollection_Shape) {
  return S_bytes_constructor(fcinfo, 5, -1, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_MultiPoint_Shape) {
  return S_bytes_constructor(fcinfo, 6, 257, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_MultiLineString_Shape) {
  return S_bytes_constructor(fcinfo, 7, 258, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_MultiPolygon_Shape) {
  return S_bytes_constructor(fcinfo, 8, 264, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_GeomCollection_WKB) {
  return S_bytes_constructor(fcinfo, 9, -1, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_Geometry_WKB) {
  return S_bytes_constructor(fcinfo, 10, -1, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_Point_WKB) {
  return S_bytes_constructor(fcinfo, 11, 1, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_LineString_WKB) {
  return S_bytes_constructor(fcinfo, 12, 2, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_Polygon_WKB) {
  return S_bytes_constructor(fcinfo, 13, 8, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_MultiPoint_WKB) {
  return S_bytes_constructor(fcinfo, 14, 257, "error generating WKB [%d]:");
}
STGEOM_SQL_FUNCTION(ST_MultiLineString_WKB) {
  return S_bytes_constructor(fcinfo, 15, 258, "error generating shape [%d]:");
}
STGEOM_SQL_FUNCTION(ST_MultiPolygon_WKB) {
  return S_bytes_constructor(fcinfo, 16, 264, "error generating shape [%d]:");
}

/* ST_GeomFromQRVComp(bytes, entity, point count, srid): a value around compressed bytes laid out
 * as a block. */
STGEOM_SQL_FUNCTION(ST_GeomFromQRVComp) {
  bytea *input = PG_GETARG_BYTEA_P(0);
  const int32_t entity = PG_GETARG_INT32(1);
  const int32_t numpts = PG_GETARG_INT32(2);
  const int32_t srid = PG_GETARG_INT32(3);
  if (numpts < 0) QrvRaiseError(QRV_STATE_INPUT, "error invalid number of points [%d]:", numpts);
  if (entity != static_cast<int16_t>(entity)) S_print_type_error(entity);
  st_geometry_datum *value = nullptr;
  const int status = S_GeomFromQRVComp(srid, numpts, entity, 1, input, &value);
  PG_FREE_IF_COPY(input, 0);
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error generating text from shape [%d]:", status);
  if (value->srid == 0) S_print_warning(value->entity, 0);
  PG_RETURN_POINTER(value);
}

/* ---- Output ---- */

namespace {

/* The value of argument 0 in the byte form `form`; a type the form cannot hold raises
 * type_error, a failing conversion raises failure (a format taking the status). */
Datum S_as_bytes(FunctionCallInfo fcinfo, int form, const char *type_error, const char *failure) {
  TqSimplePoint point;
  CoordRefKept *kept = fcinfo->flinfo != nullptr ? st_call_site_ref(fcinfo->flinfo) : nullptr;
  /* The WKB of a plain point a row holds, read in place (a point is always sendable); such a
   * value has a short header, tested here first for the larger values that never do. */
  if (form == ST_FORM_WKB && kept != nullptr &&
      VARATT_IS_SHORT(DatumGetPointer(PG_GETARG_DATUM(0))) &&
      st_geometry_plain_point_stored(PG_GETARG_DATUM(0), kept, &point))
    PG_RETURN_BYTEA_P(S_point_wkb(point));
  st_geometry_room room;
  st_geometry_datum *value = st_geometry_detoast_into(PG_GETARG_DATUM(0), &room);
  /* The kinds of lines and areas are all sendable. */
  const bool stored = form == ST_FORM_WKB && S_stored_kind(value->entity);
  if (!stored && !S_sendable_entity(value->entity))
    QrvRaiseError(QRV_STATE_COORDREF, "%s", type_error);
  bytea *out = nullptr;
  int status;
  if (stored) {
    /* A line or area: the stored writer, else the shape-based one (no point tests). */
    st_prefetch_next_rows(value, PG_GETARG_DATUM(0));
    status = S_stored_wkb(value, &out, kept) ? 0 : S_shape_bytes(value, form, &out);
  } else {
    /* The WKB of a plain point, through the reference of its srid that the call site keeps. */
    if (form == ST_FORM_WKB && kept != nullptr &&
        st_geometry_plain_point_kept(value, kept, &point)) {
      out = S_point_wkb(point);
      st_geometry_release(value, PG_GETARG_DATUM(0), &room);
      PG_RETURN_BYTEA_P(out);
    }
    status = S_as_binary(value, form, &out, kept);
  }
  st_geometry_release(value, PG_GETARG_DATUM(0), &room);
  if (status != 0) QrvRaiseError(QRV_STATE_COORDREF, failure, status);
  PG_RETURN_BYTEA_P(out);
}

}  // namespace

STGEOM_SQL_FUNCTION(ST_AsBinary) {
  return S_as_bytes(fcinfo, ST_FORM_WKB, "ZELK: invalid type for WKB shape",
                    "error getting shape [%d]:");
}

STGEOM_SQL_FUNCTION(ST_AsShape) {
  return S_as_bytes(fcinfo, ST_FORM_SHAPE, "ZELK: invalid type for ZELK shape",
                    "ZELK: error getting shape [%d]:");
}

/* ST_AsQRVComp(value): the value's block (length word and compressed shape) as a byte value. A
 * block whose word is short of the compressed form it holds comes out at the form's length. */
STGEOM_SQL_FUNCTION(ST_AsQRVComp) {
  st_geometry_datum *value = PG_GETARG_ST_GEOMETRY(0);
  if (!S_sendable_entity(value->entity))
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: invalid type for ZELK compress shape");
  int32_t length = value->block_length / 4;
  const int compressed = get_compressed_buffer_size(value);
  if (compressed > 0 && length < compressed + 4) length = compressed + 4;
  /* Never beyond the value; the empty value's block is an empty byte value. */
  const int32_t room = st_geometry_size(value) - ST_GEOMETRY_BLOCK_OFFSET;
  if (length > room) length = room;
  if (length < VARHDRSZ) length = VARHDRSZ;
  bytea *out = static_cast<bytea *>(palloc(length));
  std::memcpy(out, st_geometry_block(value), static_cast<size_t>(length));
  SET_VARSIZE(out, length);
  PG_FREE_IF_COPY(value, 0);
  PG_RETURN_BYTEA_P(out);
}
