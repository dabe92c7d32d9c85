/* The measures of ST_Geometry: area, length and perimeter in the units of the value's coordinate
 * system or in a named linear unit, the minimum distance of two values, the distance test of
 * ST_DWithin with its planner support and the box that lets it use the spatial index, and the
 * closest point of a line or area to a point. Shapes here are plain records released before any
 * error is raised. */
#include "binding/st_value.h"

extern "C" {
#include "catalog/namespace.h"
#include "nodes/makefuncs.h"
#include "nodes/nodeFuncs.h"
#include "nodes/supportnodes.h"
#include "optimizer/optimizer.h"
#include "optimizer/plancat.h"
#include "parser/parse_func.h"
#include "utils/lsyscache.h"
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "binding/st_accessors.h"
#include "binding/st_coordref.h"
#include "binding/st_gist.h"
#include "binding/st_pip.h"
#include "binding/st_relate.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_label.h"
#include "shape/relate/tqs_measure.h"

namespace {

constexpr double kDistanceTolerance = 1e-12;
/* Answer of the closest-point search for kinds it does not serve. */
constexpr int kNoClosestPoint = 30002;
constexpr int kSqlPoint = 4;
constexpr int kSqlPolygon = 16;
/* The limit of a closest-point search that serves no distance test (see walkSegments). */
constexpr double kNoLimit = NAN;

bool S_area_kind(int e) {
  return e == 8 || e == 264;
}
bool S_length_kind(int e) {
  return e == 2 || e == 4 || e == 8 || e == 258 || e == 260 || e == 264;
}
bool S_single_line_or_area(int e) {
  return e == 2 || e == 4 || e == 8;
}

/* The optional unit argument at position n: null when absent; an empty name raises the unit
 * error with the given code. */
const char *S_unit_argument(FunctionCallInfo fcinfo, int n, int empty_code) {
  if (PG_NARGS() <= n || PG_ARGISNULL(n)) return nullptr;
  const char *unit = text_to_cstring(PG_GETARG_TEXT_PP(n));
  if (unit[0] == '\0')
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: Invalid linear unit name [%d]: ", empty_code);
  return unit;
}

enum class Measure { kArea, kLength };

/* A measure of the decoded value: area or length in the named unit, or (no unit) the length in
 * the units of its coordinate system. Raises on failure. */
double S_shape_measure(const st_geometry_datum *v, Measure what, const char *unit) {
  TqCoordRef *ref = nullptr;
  Get_Coordref(v->srid, &ref);
  TqShape shape;
  std::memset(static_cast<void *>(&shape), 0, sizeof shape);
  Get_shape(v, &shape);
  double answer = 0.0;
  const int status = QrvNoThrow(
      [&] {
        if (what == Measure::kArea) return TqShapeGetAreaLU(&shape, unit, &answer);
        return unit != nullptr ? TqShapeGetLengthLU(&shape, unit, &answer)
                               : TqShapeGetLength(&shape, 0, &answer);
      },
      TQ_ERR_NO_MEMORY);
  QrvReleaseShape(&shape);
  if (status == TQ_ERR_INTERRUPTED) QrvServeInterrupts();
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT,
                  what == Measure::kArea ? "ZELK: error getting area [%d]:"
                                         : "ZELK: error getting length [%d]:",
                  QrvTqToPgError(status));
  return answer;
}

/* The decoded values of an ST_Distance call site. Their point arrays stay from one call to the
 * next (the decoder only grows them), so that a statement measuring many pairs decodes without
 * allocating; they are released with the call site's memory. */
struct DistanceSite {
  int32_t marker;
  KRS_comp_feature feature[2];
  /* The grid points of a plain line measured against a point, read straight from its bytes. */
  TqSimpleIntPoint *line;
  int32_t line_room;
  /* The reference of the srid measured last, for the local transaction. */
  CoordRefKept kept;
  MemoryContextCallback release;
};
constexpr int32_t kDistanceSiteMarker = 0x44495354;

void S_release_distance_site(void *arg) {
  DistanceSite *site = static_cast<DistanceSite *>(arg);
  for (KRS_comp_feature &f : site->feature) QrvCompFeatureFree(&f);
  std::free(site->line);
  site->line = nullptr;
  site->line_room = 0;
}

bool S_line_kind(int entity) {
  const int low = entity & 0xff;
  return low == TQ_ENTITY_LINE || low == TQ_ENTITY_SIMPLE_LINE;
}

/* The distance of a line value without z or m to a plain point, its points read from the stored
 * bytes straight into the call site's array: what the decoded shapes give, or false (nothing
 * measured) for any other value or when the bytes do not read, which the general road then
 * decodes and reports as it always has. */
bool S_line_point_distance(const st_geometry_datum *line, const TqSimpleIntPoint &point,
                           const TqCoordRef *ref, DistanceSite *site, double *distance) {
  if (!S_line_kind(line->entity)) return false;
  const int32_t n = line->numpts;
  const uint8_t *bytes = nullptr;
  const int32_t length = st_geometry_compressed_bytes(line, &bytes);
  if (length <= 0) return false;
  if (n > site->line_room) {
    std::free(site->line);
    site->line = static_cast<TqSimpleIntPoint *>(std::malloc(sizeof(TqSimpleIntPoint) * n));
    site->line_room = site->line != nullptr ? n : 0;
    if (site->line == nullptr) return false;
  }
  int flags = 0;
  if (KRS_feature_plain_points(bytes, length, n, line->entity, site->line, &flags) != KRS_OK)
    return false;
  return TqShapeLinePointDistance(site->line, n, line->entity, &point, ref, distance) == TQ_OK;
}

/* The call site's decoding record, made on first use. */
DistanceSite *S_distance_site(FunctionCallInfo fcinfo) {
  FmgrInfo *flinfo = fcinfo->flinfo;
  DistanceSite *site = static_cast<DistanceSite *>(flinfo->fn_extra);
  if (site != nullptr && site->marker == kDistanceSiteMarker) return site;
  site = static_cast<DistanceSite *>(MemoryContextAllocZero(flinfo->fn_mcxt, sizeof *site));
  site->marker = kDistanceSiteMarker;
  site->release.func = S_release_distance_site;
  site->release.arg = site;
  MemoryContextRegisterResetCallback(flinfo->fn_mcxt, &site->release);
  flinfo->fn_extra = site;
  return site;
}

/* One argument of a distance: its value, or none while a plain point read where the row holds
 * it stands for it; for a plain point its srid and its point as it lies on the srid's grid. */
struct DistanceArgument {
  const st_geometry_datum *value;
  int32_t srid;
  bool grid_point;
  TqSimpleIntPoint grid;
};

/* The argument of a value (only a point can be a plain one: the kind is tested before the
 * call). */
void S_value_argument(const st_geometry_datum *value, DistanceArgument *arg) {
  arg->value = value;
  arg->srid = value->srid;
  arg->grid_point =
      value->entity == TQ_ENTITY_POINT && st_geometry_plain_grid_point(value, &arg->grid) != 0;
}

/* The distance of two values of one srid in its units (or in the linear unit named, along the
 * spheroid for a geographic system), measured on the decoded shapes as they are: true with the
 * distance; false when the relation dispatch must answer (an empty value, a circle, ellipse or
 * wedge kept as its definition, or any failure, which that path reports). A plain point is
 * measured where it lies on the grid, without decoding its value; with a call site the other
 * values are decoded into its arrays (a plain line against such a point into an array of points
 * alone) and the srid's reference is the one it keeps. */
bool S_same_grid_distance(const DistanceArgument arg[2], const char *unit, DistanceSite *site,
                          double *distance) {
  if (arg[0].srid != arg[1].srid) return false;
  for (int k = 0; k < 2; ++k)
    if (!arg[k].grid_point && arg[k].value->numpts <= 0) return false;
  TqCoordRef *ref = nullptr;
  if (site != nullptr)
    ref = st_coordref_kept(&site->kept, arg[0].srid);
  else
    Get_Coordref(arg[0].srid, &ref);
  TqShape point[2];
  TqShape *shape[2] = {nullptr, nullptr};
  if (site != nullptr && unit == nullptr && arg[0].grid_point != arg[1].grid_point) {
    const int p = arg[0].grid_point ? 0 : 1;
    if (S_line_point_distance(arg[1 - p].value, arg[p].grid, ref, site, distance)) return true;
  }
  for (int k = 0; k < 2; ++k) {
    if (!arg[k].grid_point) continue;
    QrvActivateShape(&point[k]);
    point[k].coordref = ref;
    point[k].entity = TQ_ENTITY_POINT;
    point[k].points = const_cast<TqSimpleIntPoint *>(&arg[k].grid);
    point[k].num_points = 1;
    point[k].capacity = 1;
    shape[k] = &point[k];
  }
  /* The records of the values decoded here: the call site's, else two cleared for this call. */
  KRS_comp_feature local[2];
  KRS_comp_feature *f = site != nullptr ? site->feature : local;
  if (site == nullptr) std::memset(static_cast<void *>(local), 0, sizeof local);
  int status = 0;
  for (int k = 0; k < 2; ++k) {
    if (shape[k] != nullptr) continue;
    const int decoded = st_geometry_decode_stored_into(arg[k].value, ref, &f[k]);
    if (status == 0) status = decoded;
    shape[k] = &f[k].shape;
    if (status == 0 && TqShapeIsParametric(shape[k])) status = TQ_ERR_FAILURE;
  }
  if (status == 0)
    status = QrvNoThrow(
        [&] {
          return unit != nullptr
                     ? TqShapeCalculateDistanceLU(shape[0], shape[1], unit, distance, 1)
                     : TqShapeCalculateDistance(shape[0], shape[1], distance, 1);
        },
        TQ_ERR_NO_MEMORY);
  if (site == nullptr)
    for (KRS_comp_feature &own : local) QrvCompFeatureFree(&own);
  return status == 0;
}

/* The minimum distance through the relation dispatch, which puts b onto a's grid. */
double S_dispatched_distance(const st_geometry_datum *a, const st_geometry_datum *b,
                             const char *unit) {
  int32_t flag = 0;
  double distance = 0.0;
  ST_Spatial_Relations(a, b, ST_REL_DISTANCE, nullptr, unit, &flag, &distance);
  return distance;
}

/* The minimum distance: on the shared grid when it serves, else through the relation dispatch. */
double S_distance(const st_geometry_datum *a, const st_geometry_datum *b, const char *unit) {
  DistanceArgument arg[2];
  S_value_argument(a, &arg[0]);
  S_value_argument(b, &arg[1]);
  double quick = 0.0;
  if (S_same_grid_distance(arg, unit, nullptr, &quick)) return quick;
  return S_dispatched_distance(a, b, unit);
}

/* ---- The closest-point search on coordinates ---- */

/* The points of a value in coordinates with the starts of its parts and (areas) rings, in the
 * current memory context: 0, -100 for a nil value, or the SQL-level code of a failure. */
int getFeatureFromGeometry(const st_geometry_datum *value, FeatureInfo **out) {
  *out = nullptr;
  if (value->entity == TQ_ENTITY_NIL) return QRV_SQL_ERR_FAILED;
  TqShape shape;
  std::memset(static_cast<void *>(&shape), 0, sizeof shape);
  int status = ST_Get_TqShape(value, &shape);
  if (status != 0) {
    QrvReleaseShape(&shape);
    return status;
  }
  int32_t parts = 0, rings = 0, count = 0;
  status = TqShapeGetNumParts(&shape, &parts, &rings);
  if (status == TQ_OK) status = TqShapeGetNumPoints(&shape, 0, 0, &count);
  const bool area = (value->entity & TQ_ENTITY_AREA) != 0;
  FeatureInfo *info = nullptr;
  TqSimplePoint *xy = nullptr;
  if (status == TQ_OK) {
    info = static_cast<FeatureInfo *>(
        palloc_extended(sizeof *info, MCXT_ALLOC_NO_OOM | MCXT_ALLOC_ZERO));
    xy = static_cast<TqSimplePoint *>(
        palloc_extended(sizeof(TqSimplePoint) * (count + 1), MCXT_ALLOC_NO_OOM));
    if (info != nullptr) {
      info->part_starts = static_cast<int32_t *>(
          palloc_extended(sizeof(int32_t) * (parts + 1), MCXT_ALLOC_NO_OOM | MCXT_ALLOC_ZERO));
      info->ring_starts =
          area ? static_cast<int32_t *>(palloc_extended(sizeof(int32_t) * (rings + 1),
                                                        MCXT_ALLOC_NO_OOM | MCXT_ALLOC_ZERO))
               : nullptr;
      info->points = static_cast<double *>(
          palloc_extended(sizeof(double) * 2 * (count + 1), MCXT_ALLOC_NO_OOM));
    }
    if (info == nullptr || xy == nullptr || info->part_starts == nullptr ||
        info->points == nullptr || (area && info->ring_starts == nullptr))
      status = QRV_SQL_ERR_MEMORY;
  }
  if (status == TQ_OK)
    status =
        TqShapeGetAllPoints(&shape, 1, info->part_starts, info->ring_starts, xy, nullptr, nullptr);
  QrvReleaseShape(&shape);
  if (status == QRV_SQL_ERR_MEMORY) return status;
  if (status != TQ_OK) return QrvTqToSqlError(status);
  for (int32_t i = 0; i < count; ++i) {
    info->points[2 * i] = xy[i].x;
    info->points[2 * i + 1] = xy[i].y;
  }
  pfree(xy);
  info->entity = value->entity;
  info->point_count = count;
  info->part_count = parts;
  info->ring_count = area ? rings : 0;
  if (area) {
    info->ring_starts[rings] = count;
    info->part_starts[parts] = rings;
  } else {
    info->part_starts[parts] = count;
  }
  *out = info;
  return 0;
}

/* The call site's decoded lines and areas (a join measures one line or area against many
 * points, or a few of them in turn), in fn_extra. */
struct ClosestCache {
  int32_t marker;
  FeatureCache *features;
};
constexpr int32_t kClosestCacheMarker = 0x434c5354;

/* The FeatureInfo of a value, from the call site's cache or decoded into its memory. 0 or the
 * code of getFeatureFromGeometry. */
int S_cached_feature(FunctionCallInfo fcinfo, const st_geometry_datum *value, FeatureInfo **out) {
  FmgrInfo *flinfo = fcinfo->flinfo;
  ClosestCache *c = static_cast<ClosestCache *>(flinfo->fn_extra);
  if (c == nullptr || c->marker != kClosestCacheMarker) {
    c = static_cast<ClosestCache *>(MemoryContextAllocZero(flinfo->fn_mcxt, sizeof *c));
    c->marker = kClosestCacheMarker;
    flinfo->fn_extra = c;
  }
  return ST_Cached_Feature(fcinfo, &c->features, value, getFeatureFromGeometry, out);
}

/* The closest point of a single line or area a to the point b and its distance (coordinates of
 * a's grid): 0, or 30002 for a multiarea. Kinds outside these raise the type error. With a limit
 * other than kNoLimit the search serves the distance test only (see walkSegments): the distance
 * it gives passes the test exactly when the closest one does, but neither it nor the point found
 * need be the closest. */
int getClosestPointFromLine(FunctionCallInfo fcinfo, const st_geometry_datum *a,
                            const st_geometry_datum *b, double *cx, double *cy, double *distance,
                            double limit = kNoLimit) {
  if (a->entity == 264) return kNoClosestPoint;
  if (!S_single_line_or_area(a->entity)) S_print_type_error(a->entity);
  if (b->entity != TQ_ENTITY_POINT || b->numpts < 1) S_print_type_error(b->entity);
  FeatureInfo *info = nullptr;
  const int status = S_cached_feature(fcinfo, a, &info);
  if (status != 0) QrvRaiseError(QRV_STATE_COORDREF, "error getting shape info [%d]:", status);
  const double px = b->minx, py = b->miny;
  double best = 9223372036854775808.0;
  *cx = px;
  *cy = py;
  if (a->entity != TQ_ENTITY_AREA) {
    walkSegments(info, 0, info->point_count, px, py, limit, &best, cx, cy);
  } else if (info->ring_count > 0) {
    if (ringPointSide(info, 0, px, py) != 1) {
      walkRingSegments(info, 0, px, py, limit, &best, cx, cy);
    } else {
      best = 0.0;  // inside the area unless a hole holds it
      for (int32_t k = 1; k < info->ring_count; ++k) {
        if (ringPointSide(info, k, px, py) == -1) continue;
        best = 9223372036854775808.0;
        walkRingSegments(info, k, px, py, limit, &best, cx, cy);
        break;
      }
    }
  }
  *distance = best;
  return 0;
}

/* A point value at (x, y) in the srid of a, without z and m. Raises. */
st_geometry_datum *S_point_value(int32_t srid, double x, double y) {
  TqCoordRef *ref = nullptr;
  Get_Coordref(srid, &ref);
  const TqSimplePoint xy{x, y};
  st_geometry_datum *out = nullptr;
  const int status = QrvValueFromShape(
      srid, kSqlPoint, ref,
      [&](TqShape *shape) { return TqShapeGeneratePoint(1, &xy, nullptr, nullptr, shape); }, &out);
  if (status != 0) QrvRaiseError(QRV_STATE_INPUT, "error generating shape [%d]:", status);
  return out;
}

bool S_point(const st_geometry_datum *v) {
  return v->entity == TQ_ENTITY_POINT;
}

/* True when the envelopes of two values of one coordinate system lie farther apart than d by
 * more than any rounding of a measured distance could make up: the distance of the values, never
 * below that of their envelopes, then fails the test as well. */
bool S_envelopes_apart(const st_geometry_datum *a, const st_geometry_datum *b, double d) {
  const double dx = std::fmax(0.0, std::fmax(a->minx - b->maxx, b->minx - a->maxx));
  const double dy = std::fmax(0.0, std::fmax(a->miny - b->maxy, b->miny - a->maxy));
  const double reach = std::fmax(std::fmax(std::fabs(a->minx), std::fabs(a->maxx)),
                                 std::fmax(std::fabs(a->miny), std::fabs(a->maxy))) +
                       std::fmax(std::fmax(std::fabs(b->minx), std::fabs(b->maxx)),
                                 std::fmax(std::fabs(b->miny), std::fabs(b->maxy)));
  // NaN anywhere (a NaN distance) compares false: the full test decides.
  return std::hypot(dx, dy) - d > kDistanceTolerance + 1e-9 * (1.0 + reach);
}

/* The distance test without the index: null for an empty value. */
bool S_dwithin(FunctionCallInfo fcinfo, const st_geometry_datum *a, const st_geometry_datum *b,
               double d, bool *answer) {
  Check_shape_type(a);
  Check_shape_type(b);
  if (S_st_geo_isEmptyorNil(a) || S_st_geo_isEmptyorNil(b)) return false;
  double distance;
  const bool multi = (a->entity & TQ_ENTITY_MULTIPART) || (b->entity & TQ_ENTITY_MULTIPART);
  // The search on stored coordinates needs both values in one coordinate system.
  const bool comparable = a->srid == b->srid || isSameCoordref(a->srid, b->srid) == 0;
  double cx, cy;
  if (comparable && S_envelopes_apart(a, b, d)) {
    *answer = false;
    return true;
  }
  if (multi || !comparable) {
    distance = S_distance(a, b, nullptr);
  } else if (S_point(a) && S_point(b)) {
    distance = std::hypot(a->minx - b->minx, a->miny - b->miny);
  } else if (S_point(b) && S_single_line_or_area(a->entity)) {
    getClosestPointFromLine(fcinfo, a, b, &cx, &cy, &distance, d);
  } else if (S_point(a) && S_single_line_or_area(b->entity)) {
    getClosestPointFromLine(fcinfo, b, a, &cx, &cy, &distance, d);
  } else {
    distance = S_distance(a, b, nullptr);
  }
  *answer = distance - d <= kDistanceTolerance;
  return true;
}

void S_check_distance(double d) {
  if (d < 0) elog(ERROR, "Invalid distance: %lf\n", d);
}

}  // namespace

STGEOM_SQL_FUNCTION(st_area) {
  const char *unit = S_unit_argument(fcinfo, 1, TQS_ERR_NOT_LINEAR_UNIT);
  const st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  Check_shape_type(v);
  if (!S_area_kind(v->entity)) PG_RETURN_NULL();
  if (unit == nullptr) PG_RETURN_FLOAT8(v->area);
  PG_RETURN_FLOAT8(S_shape_measure(v, Measure::kArea, unit));
}

STGEOM_SQL_FUNCTION(st_length) {
  const char *unit = S_unit_argument(fcinfo, 1, QrvTqToPgError(TQS_ERR_NOT_LINEAR_UNIT));
  const st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  Check_shape_type(v);
  if (!S_length_kind(v->entity)) PG_RETURN_NULL();
  if (unit == nullptr) PG_RETURN_FLOAT8(v->len);
  PG_RETURN_FLOAT8(S_shape_measure(v, Measure::kLength, unit));
}

STGEOM_SQL_FUNCTION(st_perimeter) {
  const char *unit = S_unit_argument(fcinfo, 1, QrvTqToPgError(TQS_ERR_NOT_LINEAR_UNIT));
  const st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  Check_shape_type(v);
  if (!S_area_kind(v->entity)) PG_RETURN_NULL();
  PG_RETURN_FLOAT8(S_shape_measure(v, Measure::kLength, unit));
}

STGEOM_SQL_FUNCTION(st_distance) {
  const char *unit = S_unit_argument(fcinfo, 2, TQS_ERR_NOT_LINEAR_UNIT);
  // A plain point a row holds behind a short header is read where it lies; other short values
  // are read without an allocation: nothing of them is kept past the call. A point read in
  // place is a valid value of an accepted kind, so the checks below are those of the others.
  st_geometry_room room[2];
  DistanceArgument arg[2];
  for (int k = 0; k < 2; ++k) {
    arg[k].value = nullptr;
    arg[k].grid_point =
        st_geometry_plain_grid_point_stored(PG_GETARG_DATUM(k), &arg[k].srid, &arg[k].grid) != 0;
  }
  for (int k = 0; k < 2; ++k)
    if (!arg[k].grid_point)
      S_value_argument(st_geometry_detoast_into(PG_GETARG_DATUM(k), &room[k]), &arg[k]);
  for (const DistanceArgument &v : arg)
    if (v.value != nullptr && v.value->entity == TQ_ENTITY_NIL) PG_RETURN_NULL();
  for (const DistanceArgument &v : arg)
    if (v.value != nullptr) Check_shape_type(v.value);
  double quick = 0.0;
  if (S_same_grid_distance(arg, unit, S_distance_site(fcinfo), &quick)) PG_RETURN_FLOAT8(quick);
  for (int k = 0; k < 2; ++k)
    if (arg[k].value == nullptr)
      arg[k].value = st_geometry_detoast_into(PG_GETARG_DATUM(k), &room[k]);
  PG_RETURN_FLOAT8(S_dispatched_distance(arg[0].value, arg[1].value, unit));
}

/* The distance test itself; ST_DWithin adds the envelope tests that the index serves. */
STGEOM_SQL_FUNCTION(st_dwithin) {
  const double d = PG_GETARG_FLOAT8(2);
  S_check_distance(d);
  bool answer = false;
  if (!S_dwithin(fcinfo, PG_GETARG_ST_GEOMETRY(0), PG_GETARG_ST_GEOMETRY(1), d, &answer))
    PG_RETURN_NULL();
  PG_RETURN_BOOL(answer);
}

namespace {

/* The rectangle of a value's envelope widened by a distance (and one grid cell, so that rounding
 * to the grid never narrows it), clipped to the grid of its srid: every value within the distance
 * has an envelope that meets it. An empty value gives itself. Raises. */
st_geometry_datum *S_widened_box(st_geometry_datum *v, double d) {
  S_check_distance(d);
  if (v->entity == TQ_ENTITY_NIL || v->numpts == 0) return v;
  TqCoordRef *ref = nullptr;
  Get_Coordref(v->srid, &ref);
  // The whole grid, from system unit 0 to its last unit.
  const double u = ref->xy_units;
  const double last = (ref->precision_bits & 0x3) ? 9007199254740991.0 : 2147483646.0;
  const TqEnvelope grid{ref->false_x, ref->false_y, ref->false_x + last / u,
                        ref->false_y + last / u};
  if (std::isnan(d)) d = INFINITY;
  const double w = d + 1.0 / u;
  const TqEnvelope box{std::fmax(v->minx - w, grid.minx), std::fmax(v->miny - w, grid.miny),
                       std::fmin(v->maxx + w, grid.maxx), std::fmin(v->maxy + w, grid.maxy)};
  st_geometry_datum *out = nullptr;
  const int status = QrvValueFromShape(
      v->srid, kSqlPolygon, ref,
      [&](TqShape *shape) { return TqShapeGenerateRectangle(&box, shape); }, &out);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating rectangle [%d]: ", status);
  return out;
}

/* The envelope test of the index (&&~) between a value and another's widened box, for values of
 * one coordinate system on two grids (compared as they are). */
bool S_meets_box(st_geometry_datum *a, st_geometry_datum *b, double d) {
  const st_geometry_datum *box = S_widened_box(b, d);
  const ST_ENVELOPE ea{a->minx, a->miny, a->maxx, a->maxy};
  const ST_ENVELOPE eb{box->minx, box->miny, box->maxx, box->maxy};
  return ENVELOPE_overlap_func(&ea, &eb, 1) != 0;
}

/* The strategy of &&~ in the operator class of the spatial index. */
constexpr int16 kMayOverlapStrategy = 22;

}  // namespace

STGEOM_SQL_FUNCTION(st_dwithin_box) {
  PG_RETURN_POINTER(S_widened_box(PG_GETARG_ST_GEOMETRY(0), PG_GETARG_FLOAT8(1)));
}

/* ST_DWithin: each value's envelope meets the other's widened box (the envelope tests &&~ of the
 * index) and the distance test holds. The tests are not made where their answer is known: an
 * empty value meets no box; two values of one srid within the distance have envelopes that meet
 * each other's box, which reaches a grid cell beyond the distance; values of two coordinate
 * systems always pass them. Only values of one coordinate system on two grids build the boxes. */
STGEOM_SQL_FUNCTION(st_dwithin_tested) {
  const double d = PG_GETARG_FLOAT8(2);
  S_check_distance(d);
  st_geometry_datum *a = PG_GETARG_ST_GEOMETRY(0), *b = PG_GETARG_ST_GEOMETRY(1);
  if (a->entity == TQ_ENTITY_NIL || a->numpts == 0 || b->entity == TQ_ENTITY_NIL || b->numpts == 0)
    PG_RETURN_BOOL(false);
  if (a->srid != b->srid && isSameCoordref(a->srid, b->srid) == 0 &&
      (!S_meets_box(a, b, d) || !S_meets_box(b, a, d)))
    PG_RETURN_BOOL(false);
  bool answer = false;
  if (!S_dwithin(fcinfo, a, b, d, &answer)) PG_RETURN_NULL();
  PG_RETURN_BOOL(answer);
}

namespace {

/* The call "_ST_DWithin_Box(other, distance)" of the schema that holds the function `called`
 * (ST_DWithin), or null. */
Expr *S_box_call(Oid called, Oid type, Node *other, Node *distance) {
  char *schema = get_namespace_name(get_func_namespace(called));
  if (schema == nullptr) return nullptr;
  Oid box_args[2] = {type, FLOAT8OID};
  List *name = list_make2(makeString(schema), makeString(pstrdup("_st_dwithin_box")));
  const Oid box = LookupFuncName(name, 2, box_args, true);
  if (!OidIsValid(box)) return nullptr;
  return reinterpret_cast<Expr *>(
      makeFuncExpr(box, type, list_make2(copyObjectImpl(other), copyObjectImpl(distance)),
                   InvalidOid, InvalidOid, COERCE_EXPLICIT_CALL));
}

/* The operator &&~ of the schema that holds `called`, or InvalidOid. */
Oid S_may_overlap_operator(Oid called, Oid type) {
  char *schema = get_namespace_name(get_func_namespace(called));
  if (schema == nullptr) return InvalidOid;
  return OpernameGetOprid(list_make2(makeString(schema), makeString(pstrdup("&&~"))), type, type);
}

/* The join selectivity of the envelope operators. */
constexpr double kJoinSelectivity = 5e-06;

}  // namespace

/* The planner's support of ST_DWithin. On an argument that a spatial index serves, the index
 * condition "argument &&~ _ST_DWithin_Box(other argument, distance)", which the call then checks
 * exactly; the selectivity is that of the envelope operators: in a join their constant, against
 * one column the estimate of that condition. */
STGEOM_SQL_FUNCTION(st_dwithin_support) {
  Node *raw = reinterpret_cast<Node *>(PG_GETARG_POINTER(0));
  if (IsA(raw, SupportRequestSelectivity)) {
    auto *req = reinterpret_cast<SupportRequestSelectivity *>(raw);
    if (list_length(req->args) != 3) PG_RETURN_POINTER(nullptr);
    if (req->is_join) {
      req->selectivity = kJoinSelectivity;
      PG_RETURN_POINTER(req);
    }
    Node *column = static_cast<Node *>(linitial(req->args));
    Node *other = static_cast<Node *>(lsecond(req->args));
    if (!IsA(column, Var)) std::swap(column, other);
    if (!IsA(column, Var)) PG_RETURN_POINTER(nullptr);
    const Oid type = exprType(column);
    const Oid may_overlap = S_may_overlap_operator(req->funcid, type);
    Expr *box = S_box_call(req->funcid, type, other, static_cast<Node *>(lthird(req->args)));
    if (!OidIsValid(may_overlap) || box == nullptr) PG_RETURN_POINTER(nullptr);
    Node *folded = estimate_expression_value(req->root, reinterpret_cast<Node *>(box));
    req->selectivity = restriction_selectivity(req->root, may_overlap, list_make2(column, folded),
                                               InvalidOid, req->varRelid);
    PG_RETURN_POINTER(req);
  }
  if (!IsA(raw, SupportRequestIndexCondition)) PG_RETURN_POINTER(nullptr);
  auto *req = reinterpret_cast<SupportRequestIndexCondition *>(raw);
  if (!is_funcclause(req->node) || req->indexarg < 0 || req->indexarg > 1)
    PG_RETURN_POINTER(nullptr);
  const FuncExpr *call = reinterpret_cast<const FuncExpr *>(req->node);
  if (list_length(call->args) != 3) PG_RETURN_POINTER(nullptr);
  Node *indexed = static_cast<Node *>(list_nth(call->args, req->indexarg));
  Node *other = static_cast<Node *>(list_nth(call->args, 1 - req->indexarg));
  Node *distance = static_cast<Node *>(list_nth(call->args, 2));
  if (!is_pseudo_constant_for_index(req->root, other, req->index) ||
      !is_pseudo_constant_for_index(req->root, distance, req->index))
    PG_RETURN_POINTER(nullptr);
  const Oid type = exprType(indexed);
  const Oid may_overlap = get_opfamily_member(req->opfamily, type, type, kMayOverlapStrategy);
  Expr *box = OidIsValid(may_overlap) ? S_box_call(call->funcid, type, other, distance) : nullptr;
  if (box == nullptr) PG_RETURN_POINTER(nullptr);
  Expr *condition =
      make_opclause(may_overlap, BOOLOID, false, static_cast<Expr *>(copyObjectImpl(indexed)), box,
                    InvalidOid, InvalidOid);
  req->lossy = true;
  PG_RETURN_POINTER(list_make1(condition));
}

STGEOM_SQL_FUNCTION(st_closestpoint) {
  st_geometry_datum *a = PG_GETARG_ST_GEOMETRY(0);
  const st_geometry_datum *b = PG_GETARG_ST_GEOMETRY(1);
  if (a->srid != b->srid)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: spatial references ids are different [%d, %d]: ", a->srid,
                  b->srid);
  Check_shape_type(a);
  Check_shape_type(b);
  int status = 0;
  double cx = 0, cy = 0, distance = 0;
  switch (a->entity) {
    case TQ_ENTITY_POINT:
      if (b->entity == TQ_ENTITY_POINT) PG_RETURN_POINTER(a);
      if (!S_length_kind(b->entity) && b->entity != 257) S_print_type_error(b->entity);
      status = kNoClosestPoint;
      break;
    case 2:
    case 4:
    case 8:
      status = getClosestPointFromLine(fcinfo, a, b, &cx, &cy, &distance);
      break;
    case 256:
    case 257:
    case 258:
    case 260:
    case 264:
      status = kNoClosestPoint;
      break;
    default:
      QrvRaiseWarning(QRV_STATE_TYPE, "ZELK: %d type not supported for ST_ClosestPoint.",
                      a->entity);
      S_print_type_error(a->entity);
  }
  if (status != 0) QrvRaiseError(QRV_STATE_INPUT, "error getting closest point [%d]:", status);
  PG_RETURN_POINTER(S_point_value(a->srid, cx, cy));
}
