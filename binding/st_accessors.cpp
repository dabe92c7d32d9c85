/* The accessors of ST_Geometry: kind, srid, counts, dimensions, envelope bounds, coordinates of
 * a point, emptiness, simplicity and closedness, and the parts, rings and single points of a
 * value. The head-only answers read the stored header; the others decode the shape. Shapes here
 * are plain records released before any error is raised. */
#include "binding/st_value.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "binding/st_accessors.h"
#include "binding/st_coordref.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_verify.h"

namespace {

constexpr const char *kMultiKinds =
    "ST_GeometryN, type should be ST_MULTIPOINT, ST_MULTILINESTRING or ST_MULTIPOLYGON";
constexpr const char *kNumGeometriesKinds =
    "ST_NumGeometries, type should be ST_MULTIPOINT, ST_MULTILINESTRING or ST_MULTIPOLYGON";

bool S_is_multi_kind(int e) {
  return e == 256 || e == 257 || e == 258 || e == 260 || e == 264;
}
bool S_is_area_kind(int e) { return e == 8 || e == 264; }
bool S_is_line_kind(int e) { return e == 2 || e == 4 || e == 258 || e == 260; }
bool S_is_single_line_kind(int e) { return e == 2 || e == 4; }
bool S_is_point_kind(int e) { return e == 1 || e == 257; }

void S_type_check(const st_geometry_datum *v) {
  if (!isAcceptedEntity(v->entity)) S_print_type_error(v->entity);
}

/* A zeroed feature whose shape is active on the reference. */
void S_start_feature(KRS_comp_feature *f, TqCoordRef *ref) {
  QrvActivateFeature(f);
  f->shape.coordref = ref;
}

/* Stores a feature's shape as a value and releases the feature: 0 or a code. */
int S_store(int32_t srid, int sqltype, KRS_comp_feature *f, st_geometry_datum **out) {
  const int status = st_geometry_from_feature(srid, sqltype, f, out);
  QrvCompFeatureFree(f);
  return status;
}

/* Copies points first .. first + count - 1 of a shape (system units, with z and m) into the
 * result and gives it the entity; the result is verified. */
int S_copy_points(const TqShape *shape, int first, int count, int entity, TqShape *result) {
  if (count < 1) return TQ_ERR_BAD_PART;
  const int status =
      TqsShapeAllocate(result, count, shape->z != nullptr ? 1 : 0, shape->m != nullptr ? 1 : 0);
  if (status != TQ_OK) return status;
  std::memcpy(result->points, shape->points + first, sizeof(TqSimpleIntPoint) * count);
  if (shape->z != nullptr) std::memcpy(result->z, shape->z + first, sizeof(int64_t) * count);
  if (shape->m != nullptr) std::memcpy(result->m, shape->m + first, sizeof(int64_t) * count);
  result->num_points = count;
  result->entity = static_cast<int16_t>(entity);
  TqsShapeSetCalcFlags(result, 0);
  return QrvNoThrow([&] { return TqsShapeVerify(result); }, TQ_ERR_NO_MEMORY);
}

/* The part that begins at offset of a shape whose points exist, as a single-part shape of the
 * same kind. */
int S_shape_from_offset(TqShape *shape, int offset, TqShape *result) {
  if (offset < 0) return TQ_ERR_BAD_PART;
  return S_copy_points(shape, offset, TqsAccPartSize(shape, offset), shape->entity & 0xff, result);
}

/* Part n (from 1) of a shape as a single-part shape of the same kind. */
int S_shape_from_part(TqShape *shape, int n, TqShape *result) {
  int status = TqsShapeGenerateParametricPts(shape);
  if (status != TQ_OK) return status;
  return S_shape_from_offset(shape, TqsAccPartOffset(shape, n), result);
}

/* A one-point shape of point index (from 1; 1 or less the first) of a shape. */
int S_point_of(TqShape *shape, int index, TqShape *result) {
  int status = TqsShapeGenerateParametricPts(shape);
  if (status != TQ_OK) return status;
  if (index < 1) index = 1;
  return S_copy_points(shape, index - 1, 1, TQ_ENTITY_POINT, result);
}

/* Whether every part of a line shape ends where it starts (x, y and, with z, z). */
bool S_parts_closed(const TqShape *shape) {
  const int parts = TqsAccPartCount(shape);
  if (parts < 1) return false;
  // The parts in one pass: each begins just after the separator that ends the one before.
  int next = TqsAccPartOffset(shape, 1);
  for (int p = 1; p <= parts; ++p) {
    const int first = next;
    if (first < 0 || first >= shape->num_points) return false;
    const int size = TqsAccPartSize(shape, first);
    next = first + size + 1;
    const int last = first + size - 1;
    if (last <= first) return false;
    const TqSimpleIntPoint &a = shape->points[first];
    const TqSimpleIntPoint &b = shape->points[last];
    if (a.x != b.x || a.y != b.y) return false;
    if (shape->z != nullptr && shape->z[first] != shape->z[last]) return false;
  }
  return true;
}

/* Decodes a value into a fresh record (raises on failure). */
void S_decode(const st_geometry_datum *value, TqShape *shape) {
  std::memset(static_cast<void *>(shape), 0, sizeof *shape);
  Get_shape(value, shape);
}

/* The rings of a decoded area as the accessors count and take them (see
 * st_shape_separate_joined_rings); a circle, ellipse or wedge kept as its definition is one ring. */
int S_separate_rings(TqShape *shape) {
  if (TqShapeIsParametric(shape)) return TQ_OK;
  return st_shape_separate_joined_rings(shape);
}

/* The value built from a single point, ring or part chosen by one of the step routines. */
enum class Pick { kPoint, kRing };

/* A new value holding point `index` (Pick::kPoint) or ring `index` over the whole shape
 * (Pick::kRing) of a value; an index beyond the shape gives an empty value. 0, or a code with
 * *stage telling which step failed (1 the step itself, 2 storing). */
int S_pick(const st_geometry_datum *value, Pick pick, int index, st_geometry_datum **out,
           int *stage) {
  TqShape shape;
  S_decode(value, &shape);
  KRS_comp_feature f;
  S_start_feature(&f, shape.coordref);
  int status = TQ_OK;
  *stage = 1;
  if (pick == Pick::kPoint) {
    int32_t count = 0;
    status = TqShapeGetNumPoints(&shape, 0, 0, &count);
    if (status == TQ_OK) {
      if (count < index)
        f.shape.entity = TQ_ENTITY_NIL;
      else
        status = S_point_of(&shape, index, &f.shape);
    }
  } else {
    int32_t parts = 0, rings = 0;
    status = S_separate_rings(&shape);
    if (status == TQ_OK) status = TqShapeGetNumParts(&shape, &parts, &rings);
    if (status == TQ_OK && index > rings) {
      f.shape.entity = TQ_ENTITY_NIL;
    } else if (status == TQ_OK) {
      TqShape line;
      QrvActivateShape(&line);
      line.coordref = shape.coordref;
      status = QrvNoThrow([&] { return TqShapeAsLine(&shape, &line); }, TQ_ERR_NO_MEMORY);
      if (status == TQ_OK) status = S_shape_from_part(&line, index, &f.shape);
      QrvReleaseShape(&line);
    }
  }
  QrvReleaseShape(&shape);
  if (status != TQ_OK) {
    QrvCompFeatureFree(&f);
    return QrvTqToPgError(status);
  }
  *stage = 2;
  return S_store(value->srid, 0, &f, out);
}

/* Counts of a decoded value: parts (what 13) or interior rings (what 11). */
int S_count(const st_geometry_datum *value, bool interior, int32_t *answer) {
  TqShape shape;
  S_decode(value, &shape);
  int32_t parts = 0, rings = 0;
  int status = interior ? S_separate_rings(&shape) : TQ_OK;
  if (status == TQ_OK) status = TqShapeGetNumParts(&shape, &parts, &rings);
  QrvReleaseShape(&shape);
  if (status != TQ_OK) return QrvTqToPgError(status);
  *answer = interior ? rings - parts : parts;
  return 0;
}

/* Closedness of a line value; with the ring check a line that is not of a simple-line kind is
 * never a ring. */
bool S_is_closed(const st_geometry_datum *value, bool ring_check) {
  TqShape shape;
  S_decode(value, &shape);
  bool closed = !(ring_check && !TqShapeIsSimpleLine(&shape)) && S_parts_closed(&shape);
  QrvReleaseShape(&shape);
  return closed;
}

/* Whether the value's compressed shape is a parametric definition. */
bool S_is_parametric(const st_geometry_datum *value) {
  KRS_comp_feature f;
  std::memset(static_cast<void *>(&f), 0, sizeof f);
  f.buffer = st_geometry_data(value);
  f.buffer_length = st_geometry_block_room(value);
  return KRS_comp_feature_is_parametric(&f) != 0;
}

/* The z and m presence of a value: the content flags of its compressed shape, or for a
 * parametric definition (whose flags do not carry them) the definition's own. */
void S_value_dims(const st_geometry_datum *v, int *has_z, int *has_m) {
  check_coord_dims(v, has_z, has_m);
  if (v->entity == 0 || !S_is_parametric(v)) return;
  TqShape shape;
  S_decode(v, &shape);
  if (shape.parametric != nullptr) {
    *has_z = (shape.parametric->flags & TQ_PARAMETRIC_HAS_Z) ? 1 : 0;
    *has_m = (shape.parametric->flags & TQ_PARAMETRIC_HAS_M) ? 1 : 0;
  }
  QrvReleaseShape(&shape);
}

/* The stored z or m bound of a non-empty value, or false for null (see ST_MinZ). */
bool S_zm_bound(const st_geometry_datum *v, double bound, bool of_z, double *answer) {
  if (bound != 0.0) {  // a NaN also takes this road
    *answer = bound;
    return true;
  }
  int has_z = 0, has_m = 0;
  S_value_dims(v, &has_z, &has_m);
  if ((of_z && has_z) || (!of_z && has_m)) {
    *answer = bound;
    return true;
  }
  return false;
}

}  // namespace

namespace {

/* The tail of the part extractions: raises for a failed step, else stores the feature's shape
 * as the new value. */
int S_store_part(const st_geometry_datum *value, st_geometry_datum **out, int32_t n,
                 KRS_comp_feature *feature, int status, bool count_failed) {
  KRS_comp_feature &f = *feature;
  if (status != TQ_OK) {
    QrvCompFeatureFree(&f);
    const int code = QrvTqToPgError(status);
    if (count_failed) QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting ring [%d]: ", code);
    char text[QRV_ERROR_TEXT_SIZE];
    if (QrvGetErrorString(code, text) != 0) std::strcpy(text, "Unknown error");
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting %d geometry, %s [%d]:", n, text, code);
  }
  status = S_store(value->srid, 0, &f, out);
  if (status == QRV_SQL_ERR_MEMORY) S_memory_error();
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating type from shape[%d]: ", status);
  return 0;
}

}  // namespace

extern "C" {

int S_st_geo_isEmptyorNil(const st_geometry_datum *value) {
  if (value->entity == 0) return 1;
  if (value->numpts != 0) return 0;
  S_type_check(value);
  return S_is_parametric(value) ? 0 : 1;
}

void Check_shape_type(const st_geometry_datum *value) {
  S_type_check(value);
}

void QrvStartFeature(KRS_comp_feature *feature, TqCoordRef *reference) {
  S_start_feature(feature, reference);
}

void QrvReleaseShape(TqShape *shape) {
  TqsShapeFree(shape);
  std::free(shape->parametric);
  shape->parametric = nullptr;
}

bool Check_sql_type_collection(int sqltype) {
  return (sqltype >= 8 && sqltype <= 11) || (sqltype >= 20 && sqltype <= 27);
}

int S_PointComp(const void *a, const void *b) { return S_sort_TqSimpleIntPoint(a, b); }

int getGeometryCollectionInfo(const st_geometry_datum *value, int32_t *parts, int32_t *rings) {
  TqShape shape;
  S_decode(value, &shape);
  const int status = TqShapeGetNumParts(&shape, parts, rings);
  QrvReleaseShape(&shape);
  return status == TQ_OK ? 0 : QrvTqToPgError(status);
}

int ST_GeometryN_Operation(const st_geometry_datum *value, st_geometry_datum **out, int32_t n,
                           bool from_collection, TqShape *prepared) {
  TqShape own;
  TqShape *shape = prepared;
  if (shape == nullptr) {
    S_decode(value, &own);
    shape = &own;
  }
  KRS_comp_feature f;
  S_start_feature(&f, shape->coordref);
  int status = TQ_OK;
  int part = n;
  bool count_failed = false;
  if (!from_collection) {
    int32_t parts = 0, rings = 0;
    status = TqShapeGetNumParts(shape, &parts, &rings);
    if (status != TQ_OK) {
      count_failed = true;
    } else if (n > parts || n < 1) {
      part = 0;
    } else if (TqsAccIsArea(shape)) {
      part = parts + 1 - n;
    }
  }
  if (status == TQ_OK && part > 0) status = S_shape_from_part(shape, part, &f.shape);
  if (shape == &own) QrvReleaseShape(&own);
  return S_store_part(value, out, n, &f, status, count_failed);
}

int ST_GeometryPart_Operation(const st_geometry_datum *value, st_geometry_datum **out, int32_t n,
                              TqShape *shape, int32_t offset) {
  KRS_comp_feature f;
  S_start_feature(&f, shape->coordref);
  return S_store_part(value, out, n, &f, S_shape_from_offset(shape, offset, &f.shape), false);
}

}  // extern "C"



/* ---- Answers from the stored header ---- */

STGEOM_SQL_FUNCTION(st_entity) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const int32_t e = v->entity;
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_INT32(e);
}

STGEOM_SQL_FUNCTION(st_srid) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const int32_t srid = v->srid;
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_INT32(srid);
}

STGEOM_SQL_FUNCTION(st_numpts) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  S_type_check(v);
  const int32_t n = v->entity == 0 ? 0 : v->numpts;
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_INT32(n);
}

STGEOM_SQL_FUNCTION(st_numpoints) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  S_type_check(v);
  int32_t n = 0;
  if (v->entity != 0) {
    if (v->entity <= 255 && v->numpts > 0) {
      n = v->numpts;
    } else {
      TqShape shape;
      S_decode(v, &shape);
      const int status = TqShapeGetNumPoints(&shape, 0, 0, &n);
      QrvReleaseShape(&shape);
      if (status != TQ_OK)
        QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting number of points [%d]:",
                      QrvTqToPgError(status));
    }
  }
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_INT32(n);
}

STGEOM_SQL_FUNCTION(st_geometrytype) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const char *name = "";
  if (map_entity_to_type(v->entity, &name) == 0 || name == nullptr)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid type %s.", "");
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_TEXT_P(cstring_to_text(name));
}

STGEOM_SQL_FUNCTION(st_geosize) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_NULL();
  const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(v->length_word) >> 2);
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_INT32(size);
}

STGEOM_SQL_FUNCTION(st_isempty) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const bool empty = S_st_geo_isEmptyorNil(v) != 0;
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_BOOL(empty);
}

STGEOM_SQL_FUNCTION(st_dimension) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  S_type_check(v);
  const int32_t d = S_st_geo_isEmptyorNil(v) ? -1 : QrvEntityDimension(v->entity);
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_INT32(d);
}

namespace {
enum class Dims { kCoordDim, kIs3D, kIsMeasured };

Datum S_dims(FunctionCallInfo fcinfo, Dims what) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  S_type_check(v);
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_NULL();
  int has_z = 0, has_m = 0;
  S_value_dims(v, &has_z, &has_m);
  PG_FREE_IF_COPY(v, 0);
  switch (what) {
    case Dims::kCoordDim: PG_RETURN_INT32(2 + has_z + has_m);
    case Dims::kIs3D: PG_RETURN_BOOL(has_z != 0);
    default: PG_RETURN_BOOL(has_m != 0);
  }
}

/* Envelope bounds in stored order: minx, miny, maxx, maxy, minz, minm, maxz, maxm. */
enum Bound { kMinX, kMinY, kMaxX, kMaxY, kMinZ, kMinM, kMaxZ, kMaxM };

Datum S_bound(FunctionCallInfo fcinfo, Bound which) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_NULL();
  const double bounds[] = {v->minx, v->miny, v->maxx, v->maxy,
                           v->minz, v->minm, v->maxz, v->maxm};
  double answer = bounds[which];
  if (which >= kMinZ &&
      !S_zm_bound(v, answer, which == kMinZ || which == kMaxZ, &answer))
    PG_RETURN_NULL();
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_FLOAT8(answer);
}

/* ST_X, ST_Y from the stored minimum; ST_Z, ST_M from the stored minimum when the decoded shape
 * has that dimension. */
Datum S_coordinate(FunctionCallInfo fcinfo, char axis) {
  if (axis == 'x' || axis == 'y') {
    /* A point a row holds behind a short header: its stored minimum, read where it lies. */
    int32_t size = 0;
    const uint8_t *fields = st_geometry_short_fields(PG_GETARG_DATUM(0), &size);
    if (fields != nullptr &&
        S_is_point_kind(st_geometry_field<int16_t>(fields, offsetof(st_geometry_datum, entity))) &&
        st_geometry_field<int32_t>(fields, offsetof(st_geometry_datum, numpts)) != 0)
      PG_RETURN_FLOAT8(st_geometry_field<double>(fields, axis == 'x'
                                                             ? offsetof(st_geometry_datum, minx)
                                                             : offsetof(st_geometry_datum, miny)));
  }
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_NULL();
  if (!S_is_point_kind(v->entity))
    QrvRaiseError(QRV_STATE_TYPE, "invalid type for st_point [%d]:", v->entity);
  double answer = 0.0;
  if (axis == 'x' || axis == 'y') {
    answer = axis == 'x' ? v->minx : v->miny;
  } else {
    TqShape shape;
    S_decode(v, &shape);
    const bool present = axis == 'z' ? check_z(&shape) != 0 : check_m(&shape) != 0;
    QrvReleaseShape(&shape);
    if (!present) PG_RETURN_NULL();
    answer = axis == 'z' ? v->minz : v->minm;
  }
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_FLOAT8(answer);
}
}  // namespace

STGEOM_SQL_FUNCTION(st_coorddim) { return S_dims(fcinfo, Dims::kCoordDim); }
STGEOM_SQL_FUNCTION(st_is3d) { return S_dims(fcinfo, Dims::kIs3D); }
STGEOM_SQL_FUNCTION(st_ismeasured) { return S_dims(fcinfo, Dims::kIsMeasured); }
STGEOM_SQL_FUNCTION(st_minx) { return S_bound(fcinfo, kMinX); }
STGEOM_SQL_FUNCTION(st_miny) { return S_bound(fcinfo, kMinY); }
STGEOM_SQL_FUNCTION(st_maxx) { return S_bound(fcinfo, kMaxX); }
STGEOM_SQL_FUNCTION(st_maxy) { return S_bound(fcinfo, kMaxY); }
STGEOM_SQL_FUNCTION(st_minz) { return S_bound(fcinfo, kMinZ); }
STGEOM_SQL_FUNCTION(st_maxz) { return S_bound(fcinfo, kMaxZ); }
STGEOM_SQL_FUNCTION(st_minm) { return S_bound(fcinfo, kMinM); }
STGEOM_SQL_FUNCTION(st_maxm) { return S_bound(fcinfo, kMaxM); }
STGEOM_SQL_FUNCTION(st_x) { return S_coordinate(fcinfo, 'x'); }
STGEOM_SQL_FUNCTION(st_y) { return S_coordinate(fcinfo, 'y'); }
STGEOM_SQL_FUNCTION(st_z) { return S_coordinate(fcinfo, 'z'); }
STGEOM_SQL_FUNCTION(st_m) { return S_coordinate(fcinfo, 'm'); }

/* ---- Answers from the decoded shape ---- */

STGEOM_SQL_FUNCTION(st_issimple) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  S_type_check(v);
  const int e = v->entity;
  if (e == 1 || e == 8 || e == 264 || v->numpts <= 1) PG_RETURN_BOOL(true);
  TqShape shape;
  S_decode(v, &shape);
  bool simple = true;
  if (e == 257) {
    const size_t n = static_cast<size_t>(shape.num_points);
    std::sort(shape.points, shape.points + n, [](const TqSimpleIntPoint &a,
                                                 const TqSimpleIntPoint &b) {
      return S_PointComp(&a, &b) < 0;
    });
    for (size_t i = 1; i < n && simple; ++i)
      simple = S_PointComp(&shape.points[i - 1], &shape.points[i]) != 0;
  } else {
    simple = TqShapeIsSimpleLine(&shape) != 0;
  }
  QrvReleaseShape(&shape);
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_BOOL(simple);
}

namespace {
Datum S_closed(FunctionCallInfo fcinfo, bool ring) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_BOOL(false);
  if (ring ? !S_is_single_line_kind(v->entity) : !S_is_line_kind(v->entity))
    S_print_type_error_func(v->entity, ring ? "ST_IsRing" : "ST_IsClosed");
  const bool closed = S_is_closed(v, ring);
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_BOOL(closed);
}

/* A value made of one point or ring of the argument; the empty argument comes back as it is.
 * failure is the message of a failing step, with the code. */
Datum S_pick_sql(st_geometry_datum *v, Pick pick, int index,
                 const char *failure) {
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_POINTER(v);
  st_geometry_datum *out = nullptr;
  int stage = 0;
  const int status = S_pick(v, pick, index, &out, &stage);
  if (status == QRV_SQL_ERR_MEMORY) S_memory_error();
  if (status != 0 && stage == 2)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating type from shape[%d]: ", status);
  if (status != 0) QrvRaiseError(QRV_STATE_INPUT, failure, status);
  PG_RETURN_POINTER(out);
}

Datum S_endpoint(FunctionCallInfo fcinfo, bool end) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_POINTER(v);
  if (!S_is_single_line_kind(v->entity))
    S_print_type_error_func(v->entity, end ? "ST_EndPoint" : "ST_StartPoint");
  st_geometry_datum *out = nullptr;
  int stage = 0;
  const int status = S_pick(v, Pick::kPoint, end ? v->numpts : 1, &out, &stage);
  if (status == QRV_SQL_ERR_MEMORY) S_memory_error();
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT,
                  end ? "ZELK: error getting end point[%d]: " : "ZELK: error getting start point[%d]: ",
                  status);
  PG_RETURN_POINTER(out);
}

Datum S_ring_count(FunctionCallInfo fcinfo, bool interior) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_INT32(0);
  if (interior ? !S_is_area_kind(v->entity) : !S_is_multi_kind(v->entity))
    S_print_type_error_func(v->entity, interior ? "ST_NumInteriorRing, type should be "
                                                  "ST_POLYGON or ST_MULTIPOLYGON"
                                                : kNumGeometriesKinds);
  int32_t answer = 0;
  const int status = S_count(v, interior, &answer);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT,
                  interior ? "ZELK: error getting number of interior rings[%d]: "
                           : "ZELK: error getting number of geometries[%d]: ",
                  status);
  PG_FREE_IF_COPY(v, 0);
  PG_RETURN_INT32(answer);
}
}  // namespace

STGEOM_SQL_FUNCTION(st_isclosed) { return S_closed(fcinfo, false); }
STGEOM_SQL_FUNCTION(st_isring) { return S_closed(fcinfo, true); }
STGEOM_SQL_FUNCTION(st_startpoint) { return S_endpoint(fcinfo, false); }
STGEOM_SQL_FUNCTION(st_endpoint) { return S_endpoint(fcinfo, true); }
STGEOM_SQL_FUNCTION(st_numgeometries) { return S_ring_count(fcinfo, false); }
STGEOM_SQL_FUNCTION(st_numinteriorring) { return S_ring_count(fcinfo, true); }

STGEOM_SQL_FUNCTION(st_pointn) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const int32_t n = PG_GETARG_INT32(1);
  if (n < 0) QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid point index [%d]:", n);
  const int e = v->entity;
  if (e != 2 && e != 4 && e != 257 && !S_st_geo_isEmptyorNil(v))
    S_print_type_error_func(e, "ST_PointN");
  return S_pick_sql(v, Pick::kPoint, n, "ZELK: error getting end point[%d]: ");
}

namespace {
constexpr const char *kRingKindsInterior =
    "ST_InteriorRingN, type should be ST_POLYGON or ST_MULTIPOLYGON";
constexpr const char *kRingKindsExterior =
    "ST_ExteriorRing, type should be ST_POLYGON or ST_MULTIPOLYGON";
}  // namespace

STGEOM_SQL_FUNCTION(st_exteriorring) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  if (!S_is_area_kind(v->entity) && !S_st_geo_isEmptyorNil(v))
    S_print_type_error_func(v->entity, kRingKindsExterior);
  return S_pick_sql(v, Pick::kRing, 1,
                    "ZELK: error getting ring [%d]: ");
}

STGEOM_SQL_FUNCTION(st_interiorringn) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const int32_t n = PG_GETARG_INT32(1);
  if (!S_is_area_kind(v->entity) && !S_st_geo_isEmptyorNil(v))
    S_print_type_error_func(v->entity, kRingKindsInterior);
  // Interior ring n is ring n + 1; an index below 1 (or past any count) names no interior ring.
  if ((n < 1 || n == INT32_MAX) && !S_st_geo_isEmptyorNil(v)) {
    st_geometry_datum *out = nullptr;
    TqCoordRef *ref = nullptr;
    Get_Coordref(v->srid, &ref);
    KRS_comp_feature f;
    S_start_feature(&f, ref);
    f.shape.entity = TQ_ENTITY_NIL;
    const int status = S_store(v->srid, 0, &f, &out);
    if (status != 0) S_memory_error();
    PG_RETURN_POINTER(out);
  }
  return S_pick_sql(v, Pick::kRing, n + 1,
                    "ZELK: error getting ring [%d]: ");
}

STGEOM_SQL_FUNCTION(st_pointonsurface) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  if (!S_is_area_kind(v->entity) && !S_st_geo_isEmptyorNil(v))
    S_print_type_error_func(v->entity,
                            "ST_PointOnSurface, type should be ST_POLYGON or ST_MULTIPOLYGON");
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_POINTER(v);
  TqShape shape;
  S_decode(v, &shape);
  KRS_comp_feature f;
  S_start_feature(&f, shape.coordref);
  TqSimpleIntPoint label{};
  int status = TqsShapeGenerateParametricPts(&shape);
  if (status == TQ_OK)
    status = QrvNoThrow([&] { return TqsCalcAreaLabelPoint(&shape, &label); }, TQ_ERR_NO_MEMORY);
  if (status == TQ_OK) {
    TqShape one;
    std::memset(static_cast<void *>(&one), 0, sizeof one);
    one.points = &label;
    one.num_points = 1;
    status = S_copy_points(&one, 0, 1, TQ_ENTITY_POINT, &f.shape);
  }
  QrvReleaseShape(&shape);
  if (status != TQ_OK) {
    QrvCompFeatureFree(&f);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting point_on_surface [%d]: ",
                  QrvTqToPgError(status));
  }
  st_geometry_datum *out = nullptr;
  status = S_store(v->srid, 0, &f, &out);
  if (status == QRV_SQL_ERR_MEMORY) S_memory_error();
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating type from shape[%d]: ", status);
  PG_RETURN_POINTER(out);
}

STGEOM_SQL_FUNCTION(st_geometryn) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const int32_t n = PG_GETARG_INT32(1);
  const bool from_collection = PG_NARGS() >= 3 && !PG_ARGISNULL(2) && PG_GETARG_BOOL(2);
  if (!S_is_multi_kind(v->entity) && !S_st_geo_isEmptyorNil(v))
    S_print_type_error_func(v->entity, kMultiKinds);
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_POINTER(v);
  st_geometry_datum *out = nullptr;
  ST_GeometryN_Operation(v, &out, n, from_collection, nullptr);
  PG_RETURN_POINTER(out);
}

bool isAcceptedEntity(int e) {
  switch (e) {
    case 0: case 1: case 2: case 4: case 8: case 255: case 256: case 257: case 258: case 260:
    case 264:
      return true;
    default:
      return false;
  }
}
