/* The constructive operations of ST_Geometry: intersection, difference, union and symmetric
 * difference of two values; boundary, envelope, centroid, buffer and convex hull of one. The
 * shape engine computes the geometry; this file chooses the coordinate reference, the operation,
 * the SQL type of the result and what an empty or failed result becomes. */
#include "binding/st_value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "binding/st_accessors.h"
#include "binding/st_constructive.h"
#include "binding/st_coordref.h"
#include "shape/model/tq_build.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_buffer.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_label.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_rings.h"

namespace {

/* Binding codes that some messages carry in place of the engine's. */
constexpr int kErrChangeCoordRef = 20012;
constexpr int kErrRectangle = 20016;
constexpr int kErrInvalidGeomOperation = 20017;
constexpr int kErrInvalidSpatialOperation = 20020;
/* The cleaning's answer when nothing of an area is left. */
constexpr int kCleanedAway = -3001;

/* The single-value operations answered here (the accessors answer the counts, rings and single
 * points themselves). */
enum GeomOp { kBoundary = 1, kEnvelope = 2, kCentroid = 8, kBuffer = 15, kConvexHull = 16 };

/* Points per full circle of a buffer in a named linear unit. */
constexpr int kBufferVertices = 96;
/* SQL type of the empty intersection, and of an empty difference of a nil first value. */
constexpr int kEmptyOverlayType = 8;

/* What an operation hands back to its SQL function: a failure to raise once every shape is
 * released (message with one %d, null for success), or a code to warn about when the result was
 * replaced by an empty value. */
struct Outcome {
  const char *message;
  int code;
  QrvSqlState state;
  int warning;
};
constexpr Outcome kDone{nullptr, 0, QRV_STATE_INPUT, 0};
Outcome Fail(const char *message, int code, QrvSqlState state = QRV_STATE_INPUT) {
  return Outcome{message, code, state, 0};
}
/* Raises a failure, or reports the replacement of a failed result (a pending cancel first, so
 * that an interrupted operation ends the statement instead of answering empty). */
void S_report(const Outcome &o) {
  if (o.message != nullptr) QrvRaiseError(o.state, o.message, o.code);
  if (o.warning != 0) {
    QrvServeInterrupts();
    QrvRaiseWarning(QRV_STATE_INPUT, "ZELK: error %d -- creating empty geometry: ", o.warning);
  }
}

/* ---- Shape records ---- */

/* A zeroed, active record on a borrowed reference. */
void S_blank(TqShape *s, TqCoordRef *ref) {
  std::memset(static_cast<void *>(s), 0, sizeof *s);
  QrvActivateShape(s);
  s->coordref = ref;
}

/* Stores the feature's shape as a value of srid and releases the feature; with ST_ALLOC_C the
 * value is moved to the C heap. Raises on failure (nothing else may be alive then). */
void S_store(int32_t srid, int sqltype, int allocation, KRS_comp_feature *f,
             st_geometry_datum **out) {
  st_geometry_datum *v = nullptr;
  const int status = st_geometry_from_feature(srid, sqltype, f, &v);
  QrvCompFeatureFree(f);
  if (status == QRV_SQL_ERR_MEMORY) S_memory_error();
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating type from shape[%d]: ", status);
  if (allocation == ST_ALLOC_C) {
    st_geometry_datum *heap = nullptr;
    copy_geometry(v, &heap);
    pfree(v);
    v = heap;
  }
  *out = v;
}

/* Rewrites a shape's points, z and m onto another grid of the same coordinate system: 0, or the
 * status of a point that falls off that grid. */
int S_regrid(TqShape *s, TqCoordRef *target) noexcept {
  for (int32_t i = 0; i < s->num_points; ++i) {
    TqSimpleIntPoint &p = s->points[i];
    if (TqsAccIsSeparator(p)) continue;
    int64_t *z = s->z != nullptr ? &s->z[i] : nullptr;
    int64_t *m = s->m != nullptr ? &s->m[i] : nullptr;
    TqSimplePoint xy;
    double zc = 0.0, mc = 0.0;
    int status = TqsSimplePointsToPlane(s->coordref, 1, 0, &p, z, m, &xy, z ? &zc : nullptr,
                                        m ? &mc : nullptr);
    if (status == TQ_OK)
      status = TqsSimplePointsToSystem(target, 1, &xy, z ? &zc : nullptr, m ? &mc : nullptr, &p,
                                       z, m);
    if (status != TQ_OK) return status;
  }
  s->coordref = target;
  TqsShapeSetCalcFlags(s, 0);
  if (s->num_points == 0) return TQ_OK;
  const int status = TqsNvelop(s);
  if (status == TQ_OK) TqsShapeSetExtentFlag(s, 1);
  return status;
}

/* ---- Two values ---- */

/* The SQL type of an empty difference: A's kind without z and m, 8 for nil. */
Outcome S_empty_type_of(const TqShape *a, int *sqltype) {
  int code = 0;
  if (map_entity_to_sql_type(a->entity, &code) == 0 && a->entity != TQ_ENTITY_NIL)
    return Fail("ZELK: invalid sql type [%d]:", a->entity, QRV_STATE_COORDREF);
  *sqltype = code == 0 ? kEmptyOverlayType : code;
  return kDone;
}

/* The highest-dimension piece of the intersection that the inputs' dimensions allow. */
Outcome S_intersection(TqShape *a, TqShape *c, KRS_comp_feature *f, int *sqltype) {
  int32_t count = 0;
  TqShape **pieces = nullptr;
  int status =
      QrvNoThrow([&] { return TqShapeIntersect(a, c, &count, &pieces); }, TQ_ERR_NO_MEMORY);
  if (status != TQ_OK) {
    TqShapeFreeArray(count, pieces);
    return Fail("ZELK: error getting shape intersect [%d]: ", QrvTqToPgError(status));
  }
  const int target = std::min(QrvEntityDimension(a->entity), QrvEntityDimension(c->entity));
  int best = -1;
  const TqShape *taken = nullptr;
  Outcome o = kDone;
  for (int32_t i = 0; i < count && best < target; ++i) {
    int32_t type = 0;
    status = TqShapeGetType(pieces[i], &type);
    if (status != TQ_OK) {
      o = Fail("ZELK: error getting shape type [%d]: ", QrvTqToPgError(status));
      break;
    }
    const int d = QrvEntityDimension(type);
    if ((d == 0 && taken == nullptr) || (d == 1 && best < 1) || (d == 2 && best <= 1)) {
      taken = pieces[i];
      best = d;
    }
  }
  if (o.message == nullptr && taken == nullptr) {
    *sqltype = kEmptyOverlayType;
  } else if (o.message == nullptr) {
    status = TqShapeDuplicate(taken, &f->shape);
    if (status != TQ_OK) o = Fail("ZELK: error duplicating shape[%d]: ", QrvTqToPgError(status));
    *sqltype = 0;
  }
  TqShapeFreeArray(count, pieces);
  return o;
}

/* Difference (kind 2) or symmetric difference (kind 4); a nil result becomes an empty value of
 * A's kind. */
Outcome S_difference(TqShape *a, TqShape *c, int kind, KRS_comp_feature *f, int *sqltype) {
  *sqltype = 0;
  // A symmetric difference of kinds of different dimensions has no single kind: empty.
  if (kind == ST_OP_SYMMETRIC_DIFFERENCE &&
      QrvEntityDimension(a->entity) != QrvEntityDimension(c->entity))
    return S_empty_type_of(a, sqltype);
  const int status = QrvNoThrow(
      [&] {
        return kind == ST_OP_DIFFERENCE ? TqShapeDifference(a, c, &f->shape)
                                        : TqShapeSymmetricalDifference(a, c, &f->shape);
      },
      TQ_ERR_NO_MEMORY);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(&f->shape);
    return Fail(kind == ST_OP_DIFFERENCE
                    ? "ZELK: error finding shape difference [%d]: "
                    : "ZELK: error getting shape's symmetrical difference [%d]: ",
                QrvTqToPgError(status));
  }
  if (f->shape.entity == TQ_ENTITY_NIL) return S_empty_type_of(a, sqltype);
  return kDone;
}

/* The union; *not_united when the kinds cannot be united. */
Outcome S_union(TqShape *a, TqShape *c, KRS_comp_feature *f, bool *not_united) {
  int status =
      QrvNoThrow([&] { return TqShapeUnion(a, c, &f->shape); }, TQ_ERR_NO_MEMORY);
  if (status == TQ_ERR_INCOMPATIBLE_TYPES) {
    *not_united = true;
    return kDone;
  }
  if (status != TQ_OK) return Fail("ZELK: error getting shape union [%d]: ", QrvTqToPgError(status));
  if (f->shape.entity == TQ_ENTITY_NIL) {
    status = TqShapeMakeNil(&f->shape);
    if (status != TQ_OK) return Fail("ZELK: error setting shape nil [%d]: ", QrvTqToPgError(status));
  }
  return kDone;
}

/* Puts B onto A's coordinate reference and runs the operation into f. */
Outcome S_operate(int kind, bool same_srid, bool same_system, TqShape *a, TqShape *b,
                  TqShape *moved, KRS_comp_feature *f, int *sqltype, bool *not_united) {
  TqShape *c = b;
  if (!same_srid) {
    int status = TQ_OK;
    if (same_system) {
      status = S_regrid(b, a->coordref);
      // Snapped onto a coarser grid an area or simple line may touch or cross itself: it is
      // cleaned, and an area that collapses altogether is nothing on this grid.
      if (status == TQ_OK && b->entity != TQ_ENTITY_NIL) {
        status = QrvNoThrow([&] { return TqsShapeVerifyOrClean(b); }, TQ_ERR_NO_MEMORY);
        if (status == kCleanedAway ||
            (status == TQS_ERR_ZERO_AREA_RING && TqsShapeArea(b) == 0.0)) {
          TqsShapeMakeEmpty(b);
          status = TQ_OK;
        }
      }
    } else {
      // Another coordinate system: the shape is moved without a geographic transformation.
      status = QrvNoThrow([&] { return TqShapeChangeCoordRef(b, a->coordref, nullptr, moved); },
                          TQ_ERR_NO_MEMORY);
      c = moved;
    }
    if (status != TQ_OK) return Fail("ZELK: error changing coordref [%d]: ", kErrChangeCoordRef);
  }
  switch (kind) {
    case ST_OP_INTERSECTION: return S_intersection(a, c, f, sqltype);
    case ST_OP_DIFFERENCE:
    case ST_OP_SYMMETRIC_DIFFERENCE: return S_difference(a, c, kind, f, sqltype);
    default: *sqltype = 0; return S_union(a, c, f, not_united);
  }
}

/* Decodes a value into a fresh record: 0 or the mapped code. */
int S_decode(const st_geometry_datum *v, TqShape *s) {
  std::memset(static_cast<void *>(s), 0, sizeof *s);
  return ST_Get_TqShape(v, s);
}

/* ---- One value ---- */

/* The rectangle of the shape's extent, widened by two grid cells (at most one unit) around a
 * point or across a flat extent; always an area. */
Outcome S_envelope(TqShape *shape, KRS_comp_feature *f) {
  TqEnvelope e;
  int status = TqShapeGetExtent(shape, 0, &e);
  if (status != TQ_OK) return Fail("ZELK: error converting shape into rectangle [%d]: ", kErrRectangle);
  if (e.minx != e.maxx && e.miny != e.maxy) {
    status = TqShapeGenerateRectangle(&e, &f->shape);
    if (status != TQ_OK)
      return Fail("ZELK: error generating rectangle from shape[%d]: ", QrvTqToPgError(status));
    return kDone;
  }
  const double d = std::min(1.0, 2.0 / shape->coordref->xy_units);
  if (e.minx == e.maxx && e.miny == e.maxy) {
    const TqEnvelope square{e.minx - d, e.miny - d, e.maxx + d, e.maxy + d};
    if (TqShapeGenerateRectangle(&square, &f->shape) != TQ_OK)
      return Fail("ZELK: error generating rectangle [%d]: ", kErrRectangle);
    return kDone;
  }
  // A flat extent: the line across it, snapped to the grid, gives the rectangle.
  const bool vertical = e.minx == e.maxx;
  const TqSimplePoint ends[2] = {
      vertical ? TqSimplePoint{e.minx - d, e.miny} : TqSimplePoint{e.minx, e.miny - d},
      vertical ? TqSimplePoint{e.maxx + d, e.maxy} : TqSimplePoint{e.maxx, e.maxy + d}};
  const int32_t offsets[1] = {0};
  TqShape line;
  S_blank(&line, shape->coordref);
  status = QrvNoThrow(
      [&] { return TqShapeGenerateSimpleLine(2, 1, offsets, ends, nullptr, nullptr, &line); },
      TQ_ERR_NO_MEMORY);
  TqEnvelope wide;
  if (status == TQ_OK) status = TqShapeGetExtent(&line, 0, &wide);
  QrvReleaseShape(&line);
  if (status != TQ_OK) return Fail("ZELK: error shape extent [%d]:", QrvTqToPgError(status));
  if (TqShapeGenerateRectangle(&wide, &f->shape) != TQ_OK)
    return Fail("ZELK: error generating rectangle from shape[%d]: ", kErrRectangle);
  return kDone;
}

/* The centre of the extent (the label point of a definition stored without points), as a point
 * without z or m. */
Outcome S_centroid(TqShape *shape, KRS_comp_feature *f) {
  TqSimplePoint centre{0.0, 0.0};
  int status = TQ_OK;
  if (TqShapeIsParametric(shape) && shape->num_points == 0) {
    status = QrvNoThrow([&] { return TqShapeGenerateLabelPoint(shape, &centre); },
                        TQ_ERR_NO_MEMORY);
    if (status != TQ_OK) return Fail("ZELK: error getting centroid[%d]: ", QrvTqToPgError(status));
  } else {
    TqEnvelope e;
    status = TqShapeGetExtent(shape, 0, &e);
    if (status != TQ_OK) return Fail("ZELK: coverting shape into rectangle[%d]: ", kErrRectangle);
    centre = TqSimplePoint{(e.minx + e.maxx) * 0.5, (e.miny + e.maxy) * 0.5};
  }
  status = TqShapeGeneratePoint(1, &centre, nullptr, nullptr, &f->shape);
  if (status != TQ_OK) return Fail("ZELK: error getting centroid[%d]: ", QrvTqToPgError(status));
  return kDone;
}

/* The buffer by distance, in the units of the coordinate system or in the named linear unit
 * (along the spheroid for a geographic system). A result too large for its room is made again in
 * twice the room. A bad unit, and a buffer that would leave the grid of the coordinate
 * reference, are errors: such a buffer exists but has no value on this grid, and an empty answer
 * would pass for a true one. Any other failure gives an empty polygon and a warning. */
Outcome S_buffer(TqShape *shape, int input_sqltype, const char *unit, double distance,
                 KRS_comp_feature *f, int *sqltype) {
  int type = 0;
  int status = ST_get_shapetype(shape, &type);
  if (status != 0) return Fail("ZELK: error generating shape [%d]:", status);
  int polytype = 0;
  if (ST_set_to_polytype(type, &polytype) != 0)
    return Fail("ZELK: error getting sql type [%d]: ", QRV_SQL_ERR_FAILED);
  const bool named = unit != nullptr && unit[0] != '\0';
  const int64_t n = shape->num_points;
  const int64_t largest = std::max<int64_t>(1, (INT64_C(4294967295) - 16 * n) / 32 - 1);
  int64_t room = std::min(10 * n + 100, largest);
  if (!std::isfinite(distance)) {
    status = TQ_ERR_BAD_VALUE;  // no buffer has an infinite or undefined width
  } else {
    for (;;) {
      const int32_t limit = static_cast<int32_t>(room);
      status = QrvNoThrow(
          [&] {
            return named ? TqShapeGenerateBufferLU(shape, unit, kBufferVertices, limit, &f->shape,
                                                   distance)
                         : TqShapeGenerateBuffer(shape, limit, &f->shape, distance);
          },
          TQ_ERR_NO_MEMORY);
      if (status != TQS_ERR_NO_ROOM || room >= largest) break;
      room = std::min(room * 2, largest);
    }
  }
  if (status == TQS_ERR_NOT_LINEAR_UNIT)
    return Fail("ZELK: Invalid linear unit name [%d]: ", TQS_ERR_NOT_LINEAR_UNIT);
  if (status == TQ_ERR_OUT_OF_GRID) {
    TqsShapeMakeEmpty(&f->shape);
    return Fail("ZELK: buffer leaves the grid of the coordinate reference [%d]: ",
                QrvTqToPgError(status));
  }
  if (status == TQ_OK) {
    // A distance of 0 gives the input itself back, which keeps its own SQL type.
    const bool area = QrvEntityDimension(f->shape.entity) == 2 || f->shape.entity == TQ_ENTITY_NIL;
    *sqltype = area ? polytype : input_sqltype;
    return kDone;
  }
  TqsShapeMakeEmpty(&f->shape);
  *sqltype = polytype;
  Outcome o = kDone;
  o.warning = QrvTqToPgError(status);
  return o;
}

/* The convex hull; a failure gives an empty value and a warning. */
Outcome S_convex_hull(TqShape *shape, KRS_comp_feature *f) {
  const int status =
      QrvNoThrow([&] { return TqShapeGenerateConvexHull(shape, &f->shape); }, TQ_ERR_NO_MEMORY);
  Outcome o = kDone;
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(&f->shape);
    o.warning = QrvTqToPgError(status);
  }
  return o;
}

/* The boundary, typed by its own kind with the input's z and m. */
Outcome S_boundary(TqShape *shape, KRS_comp_feature *f, int *sqltype) {
  int status =
      QrvNoThrow([&] { return TqShapeGenerateBoundary(shape, &f->shape); }, TQ_ERR_NO_MEMORY);
  if (status != TQ_OK) return Fail("ZELK: error generating shape2 [%d]: ", QrvTqToSqlError(status));
  status = QrvGetSqlType(f->shape.entity, check_z(shape), check_m(shape), sqltype);
  if (status != 0) return Fail("ZELK: error generating shape2 [%d]: ", status);
  return kDone;
}

/* Runs one single-value operation on a decoded shape into f. */
Outcome S_geom_operation(TqShape *shape, int input_sqltype, int code, const char *unit,
                         double distance, KRS_comp_feature *f, int *sqltype) {
  *sqltype = 0;
  // Every operation but the centroid works on the outline of a circle, ellipse or wedge.
  if (code != kCentroid) {
    const int status = TqsShapeMakeNonParametric(shape);
    if (status != TQ_OK) return Fail("ZELK: error generating shape [%d]:", QrvTqToPgError(status));
  }
  switch (code) {
    case kBoundary: return S_boundary(shape, f, sqltype);
    case kEnvelope: *sqltype = 16; return S_envelope(shape, f);
    case kCentroid: return S_centroid(shape, f);
    case kBuffer: return S_buffer(shape, input_sqltype, unit, distance, f, sqltype);
    case kConvexHull: return S_convex_hull(shape, f);
    default:
      return Fail("ZELK: invalid geometry operation [%d].", kErrInvalidGeomOperation);
  }
}

/* Decodes the value, runs the operation and returns the new value (server memory). */
st_geometry_datum *ST_Geom_operation(const st_geometry_datum *value, int code, const char *unit,
                                     double distance) {
  TqShape shape;
  std::memset(static_cast<void *>(&shape), 0, sizeof shape);
  Get_shape(value, &shape);
  KRS_comp_feature f;
  QrvStartFeature(&f, shape.coordref);
  int sqltype = 0;
  const Outcome o = S_geom_operation(&shape, value->sqltype, code, unit, distance, &f, &sqltype);
  QrvReleaseShape(&shape);
  if (o.message != nullptr) QrvCompFeatureFree(&f);
  S_report(o);
  st_geometry_datum *out = nullptr;
  S_store(value->srid, sqltype, 0, &f, &out);
  return out;
}

/* ---- SQL wrappers ---- */

/* The operation's wrapper on one value: the value itself when it is empty and skip_empty. */
Datum S_one(FunctionCallInfo fcinfo, int code, bool skip_empty) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  Check_shape_type(v);
  if (skip_empty && S_st_geo_isEmptyorNil(v)) PG_RETURN_POINTER(v);
  PG_RETURN_POINTER(ST_Geom_operation(v, code, nullptr, 0.0));
}

/* Which argument an operation answers by itself when one or both are empty (0 none, 1 the
 * first, 2 the second). */
int S_empty_answer(int kind, bool empty_a, bool empty_b) {
  switch (kind) {
    case ST_OP_INTERSECTION:
    case ST_OP_UNION: return empty_a && empty_b ? 1 : 0;
    case ST_OP_DIFFERENCE: return empty_a || empty_b ? 1 : 0;
    default: return empty_b ? 1 : empty_a ? 2 : 0;
  }
}

Datum S_two(FunctionCallInfo fcinfo, int kind) {
  st_geometry_datum *a = PG_GETARG_ST_GEOMETRY(0);
  st_geometry_datum *b = PG_GETARG_ST_GEOMETRY(1);
  Check_shape_type(a);
  Check_shape_type(b);
  switch (S_empty_answer(kind, S_st_geo_isEmptyorNil(a) != 0, S_st_geo_isEmptyorNil(b) != 0)) {
    case 1: PG_RETURN_POINTER(a);
    case 2: PG_RETURN_POINTER(b);
    default: break;
  }
  st_geometry_datum *out = nullptr;
  if (ST_Spatial_operations(a, b, &out, kind, 0) != 0) PG_RETURN_NULL();
  PG_RETURN_POINTER(out);
}

}  // namespace

extern "C" {

int ST_Spatial_operations(const st_geometry_datum *a, const st_geometry_datum *b,
                          st_geometry_datum **out, int kind, int allocation) {
  if (kind < ST_OP_INTERSECTION || kind > ST_OP_SYMMETRIC_DIFFERENCE)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid spatial operation [%d].",
                  kErrInvalidSpatialOperation);
  // Every catalogue look-up that may raise comes before any shape exists.
  TqCoordRef *ref_a = nullptr, *ref_b = nullptr;
  Get_Coordref(a->srid, &ref_a);
  Get_Coordref(b->srid, &ref_b);
  const bool same_srid = a->srid == b->srid;
  const bool same_system = same_srid || isSameCoordref(a->srid, b->srid) == 0;

  TqShape sa, sb, moved;
  int status = S_decode(a, &sa);
  std::memset(static_cast<void *>(&sb), 0, sizeof sb);
  if (status == 0) status = S_decode(b, &sb);
  if (status != 0) {
    QrvReleaseShape(&sa);
    QrvReleaseShape(&sb);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error making shape from arguments [%d]: ", status);
  }
  S_blank(&moved, sa.coordref);
  KRS_comp_feature f;
  QrvStartFeature(&f, sa.coordref);
  int sqltype = 0;
  bool not_united = false;
  const Outcome o =
      S_operate(kind, same_srid, same_system, &sa, &sb, &moved, &f, &sqltype, &not_united);
  QrvReleaseShape(&sa);
  QrvReleaseShape(&sb);
  QrvReleaseShape(&moved);
  if (o.message != nullptr || not_united) QrvCompFeatureFree(&f);
  S_report(o);
  if (not_united) return TQ_ERR_INCOMPATIBLE_TYPES;
  S_store(a->srid, sqltype, allocation, &f, out);
  return 0;
}

}  // extern "C"

STGEOM_SQL_FUNCTION(st_intersection) { return S_two(fcinfo, ST_OP_INTERSECTION); }
STGEOM_SQL_FUNCTION(st_difference) { return S_two(fcinfo, ST_OP_DIFFERENCE); }
STGEOM_SQL_FUNCTION(st_union) { return S_two(fcinfo, ST_OP_UNION); }
STGEOM_SQL_FUNCTION(st_symmetricdiff) { return S_two(fcinfo, ST_OP_SYMMETRIC_DIFFERENCE); }

STGEOM_SQL_FUNCTION(st_boundary) { return S_one(fcinfo, kBoundary, false); }
STGEOM_SQL_FUNCTION(st_envelope) { return S_one(fcinfo, kEnvelope, true); }
STGEOM_SQL_FUNCTION(st_centroid) { return S_one(fcinfo, kCentroid, true); }
STGEOM_SQL_FUNCTION(st_convexhull) { return S_one(fcinfo, kConvexHull, true); }

STGEOM_SQL_FUNCTION(st_buffer) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const double distance = PG_GETARG_FLOAT8(1);
  const char *unit = PG_NARGS() >= 3 ? TEXT_TO_STRING(PG_GETARG_TEXT_PP(2)) : nullptr;
  if (unit != nullptr && unit[0] == '\0')
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: Invalid linear unit name [%d]: ",
                  TQS_ERR_NOT_LINEAR_UNIT);
  Check_shape_type(v);
  if (S_st_geo_isEmptyorNil(v)) PG_RETURN_POINTER(v);
  PG_RETURN_POINTER(ST_Geom_operation(v, kBuffer, unit, distance));
}
