/* ST_Transform: moves a value from its srid to another. A point is converted pair by pair through
 * the coordinate engine; any other shape is moved by the shape engine (clipped to the systems'
 * horizons, projected and transformed part by part). The coordinate systems, the chosen
 * transformation and the point plan of each srid pair are cached per process. */
#include "binding/st_value.h"

extern "C" {
#include "storage/proc.h"
}

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "binding/st_accessors.h"
#include "binding/st_catalog.h"
#include "binding/st_coordref.h"
#include "binding/st_gridcode.h"
#include "binding/st_relate.h"
#include "binding/st_transform.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_transform.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_gtlist.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_cellshape.h"
#include "shape/model/tq_same_bytes.h"
#include "shape/relate/tqs_access.h"

namespace {

// Flags of the transformation search: usable transformations only, partial coverage kept, no
// ordering by the area of interest; single steps, one row.
constexpr int32_t kSearchFlags = QO_GTLIST_USABLE | QO_GTLIST_PARTIAL | QO_GTLIST_NO_AREA;
constexpr int32_t kSearchSteps = 1;

// Shape-engine code of a moved shape that crosses itself.
constexpr int kSelfCrossing = -2035;
// The SQL type a moved point carries (the shape's own, as the general road writes it).
constexpr int kSqlShapePoint = 0;

// The geographic system of a coordinate system: its own, or a projected system's; null for
// anything else.
qo_struct_t *S_geographic_of(qo_struct_t *coordsys) {
  if (coordsys == nullptr) return nullptr;
  if (qo_geogcs_p(coordsys)) return coordsys;
  if (qo_projcs_p(coordsys)) return qo_projcs_geogcs(coordsys);
  return nullptr;
}

// 0 forward (from the transformation's first system to its second), 1 inverse, -1 when the
// transformation joins the two systems neither way.
int32_t S_direction(qo_struct_t *transformation, qo_struct_t *from, qo_struct_t *to) {
  const qo_struct_t *first = qo_geogtran_geogcs1(transformation);
  const qo_struct_t *second = qo_geogtran_geogcs2(transformation);
  if (qo_geogcs_eq(from, first) && qo_geogcs_eq(to, second)) return QRV_DIRECTION_FORWARD;
  if (qo_geogcs_eq(from, second) && qo_geogcs_eq(to, first)) return QRV_DIRECTION_INVERSE;
  return QRV_DIRECTION_NONE;
}

// An srid as the transformation caches key it: 0 is kept as -1.
int32_t S_key(int32_t srid) {
  return srid == 0 ? -1 : srid;
}

// The point plan of a pair, or -2020 when the systems cannot be joined and allow is off.
int S_make_plan(qo_struct_t *coordsys1, qo_struct_t *coordsys2, qo_struct_t *transformation,
                int allow, GeogcsPlan *plan) {
  qo_struct_t *gcs1 = S_geographic_of(coordsys1);
  qo_struct_t *gcs2 = S_geographic_of(coordsys2);
  const bool is_transformation = transformation != nullptr && qo_geogtran_p(transformation);
  *plan = GeogcsPlan{QRV_DIRECTION_NONE, 0, 0, qo_projcs_p(coordsys1) ? 1 : 0,
                     qo_projcs_p(coordsys2) ? 1 : 0};
  if (coordsys1 != nullptr && coordsys2 != nullptr && qo_geogcs_p(coordsys1) &&
      qo_geogcs_p(coordsys2)) {
    plan->both_geographic = 1;
    if (is_transformation) plan->direction = S_direction(transformation, coordsys1, coordsys2);
    // Systems on one datum need no transformation, whatever their names.
    if (plan->direction == QRV_DIRECTION_NONE && !allow &&
        !qo_geogcs_eq_datum(coordsys1, coordsys2))
      return TQ_ERR_INCOMPATIBLE_COORDREF;
  } else if (!is_transformation) {
    if (!qo_geogcs_eq_datum(gcs1, gcs2) && !(gcs1 == nullptr && gcs2 == nullptr) && !allow)
      return TQ_ERR_INCOMPATIBLE_COORDREF;
  } else {
    plan->direction = S_direction(transformation, gcs1, gcs2);
    if (plan->direction == QRV_DIRECTION_NONE && !allow) return TQ_ERR_INCOMPATIBLE_COORDREF;
  }
  plan->projected_to_projected = plan->first_projected && plan->second_projected &&
                                 !plan->both_geographic && plan->direction == QRV_DIRECTION_NONE;
  return 0;
}

// Applies the transformation to one pair in the plan's direction; true when it was converted or
// left where it was.
bool S_apply(qo_struct_t *transformation, int32_t direction, double point[2]) {
  if (direction == QRV_DIRECTION_NONE) return true;
  auto *xy = reinterpret_cast<double(*)[2]>(point);
  const int32_t answer = direction == QRV_DIRECTION_INVERSE
                             ? qo_geog2_to_geog1(transformation, 1, xy, nullptr)
                             : qo_geog1_to_geog2(transformation, 1, xy, nullptr);
  // 0: the method converted nothing (a point its grid does not cover) and the point keeps its
  // coordinates, as every other kind of shape does. A grid file that is missing altogether is
  // refused before any conversion (S_check_grid_files).
  return answer == 1 || answer == 0;
}

// A transformation named by code whose grid file is not under the data home is refused with the
// file's name and where it was looked for: applied, it would convert nothing and leave every
// value unshifted. The check runs once, before the transformation is cached.
constexpr int kGridMessageSize = 4 * QO_PATH_SIZE;

bool S_grid_files_found(qo_struct_t *transformation) {
  return !qo_geogtran_needs_file(transformation) || qo_geogtran_usable(transformation);
}

void S_grid_files_message(qo_struct_t *transformation, int32_t code, char *message) {
  char first[QO_PATH_SIZE];
  char second[QO_PATH_SIZE];
  qo_geogtran_filenames(transformation, first, second);
  const char *home = qo_datahome_getdir();
  pg_snprintf(message, kGridMessageSize,
              "ZELK: error getting geographic transformation %d: its grid file %s%s%s is missing; "
              "grid files are looked for below the data home directories: %s",
              code, first[0] != '\0' ? first : "(unnamed)", second[0] != '\0' ? " or " : "",
              second, home != nullptr && home[0] != '\0' ? home : "none (QODATAHOME is not set)");
}

// The geographic systems of the two coordinate systems differ, so that a datum change is needed.
bool S_datums_differ(qo_struct_t *coordsys1, qo_struct_t *coordsys2) {
  qo_struct_t *gcs1 = S_geographic_of(coordsys1);
  qo_struct_t *gcs2 = S_geographic_of(coordsys2);
  return gcs1 != nullptr && gcs2 != nullptr && !qo_geogcs_eq_datum(gcs1, gcs2);
}

void S_raise_transformation() {
  QrvRaiseError(QRV_STATE_INPUT,
                "ZELK: error applying geographic transformation [%d]: ", TQ_ERR_POINT_CONVERSION);
}

// The transformation named by code for the pair, from the cache or the factory, with its
// direction; null (and nothing cached) when the factory makes none. Raises -2020 or -2023.
qo_struct_t *S_named_transformation(int32_t code, qo_struct_t *coordsys1, qo_struct_t *coordsys2,
                                    int32_t srid1, int32_t srid2, int32_t *direction) {
  GeogTransEntry entry;
  if (checkGeogTransIDCache(code, S_key(srid1), S_key(srid2), &entry)) {
    *direction = entry.direction;
    return entry.transformation;
  }
  qo_struct_t *made =
      QrvNoThrow([&] { return qo_factory_geogtran(code); }, static_cast<qo_struct_t *>(nullptr));
  if (made == nullptr) return nullptr;
  qo_struct_t *gcs1 = S_geographic_of(coordsys1);
  qo_struct_t *gcs2 = S_geographic_of(coordsys2);
  int status = 0;
  int32_t found = QRV_DIRECTION_NONE;
  if (gcs1 == nullptr || gcs2 == nullptr) {
    status = TQ_ERR_INACTIVE_COORDREF;
  } else {
    found = S_direction(made, gcs1, gcs2);
    if (found == QRV_DIRECTION_NONE) status = TQ_ERR_INCOMPATIBLE_COORDREF;
  }
  if (status != 0) {
    qo_geogtran_del(made);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting geographic information id [%d]: ", status);
  }
  if (!S_grid_files_found(made)) {
    char message[kGridMessageSize];
    S_grid_files_message(made, code, message);
    qo_geogtran_del(made);
    QrvRaiseError(QRV_STATE_ARGUMENT, "%s", message);
  }
  // The cache takes the object over and lends it back for this statement.
  entry = GeogTransEntry{S_key(srid1), S_key(srid2), code, made, found};
  adoptGeogTransCache(&entry);
  *direction = found;
  return made;
}

// The fields of two references that a copy takes over (all but the definition text, which a
// copy never takes), compared bit for bit.
bool S_same_copied_fields(const TqCoordRef &a, const TqCoordRef &b) {
  static_assert(offsetof(TqCoordRef, description) ==
                    offsetof(TqCoordRef, coordsys) + sizeof(qo_struct_t *) &&
                offsetof(TqCoordRef, precision_bits) == offsetof(TqCoordRef, srid) + 4 &&
                offsetof(TqCoordRef, derived_bits) == offsetof(TqCoordRef, srid) + 8 &&
                offsetof(TqCoordRef, m_cluster_tol) ==
                    offsetof(TqCoordRef, xy_cluster_tol) + 2 * sizeof(double) &&
                offsetof(TqCoordRef, vertcs) ==
                    offsetof(TqCoordRef, m_cluster_tol) + sizeof(double) &&
                sizeof(TqCoordRef) == offsetof(TqCoordRef, vertcs) + sizeof(qo_struct_t *),
                "the ranges below cover every field but the definition text");
  // Compared in line: the reference is the same at nearly every call.
  auto range = [&]<size_t kFrom, size_t kTo>() {
    return tq_bytes::SameBytes<kTo - kFrom>(reinterpret_cast<const char *>(&a) + kFrom,
                                            reinterpret_cast<const char *>(&b) + kFrom);
  };
  return std::memcmp(a.marker, b.marker, sizeof a.marker) == 0 &&
         range.operator()<offsetof(TqCoordRef, false_x), offsetof(TqCoordRef, description)>() &&
         std::memcmp(&a.srid, &b.srid, offsetof(TqCoordRef, derived_bits) + 4 -
                                            offsetof(TqCoordRef, srid)) == 0 &&
         range.operator()<offsetof(TqCoordRef, xy_cluster_tol), sizeof(TqCoordRef)>();
}

// Whether the move leaves a newly created output reference as it was: it sets the output's
// reference unless both have no srid and compare equal, which a reference as created and a
// target without system and with the created grid do.
bool S_move_keeps_created(const TqCoordRef *target_ref) {
  if (target_ref->srid != 0) return false;
  static TqCoordRef created;
  static bool made = false;
  if (!made) {
    QrvActivateCoordRef(&created);
    made = true;
  }
  // A created reference holds no system, and no reference without one equals one that holds one.
  if (created.coordsys == nullptr && target_ref->coordsys != nullptr) return false;
  return TqCoordRefIsEqual(&created, target_ref) != 0;
}

// The call site's output reference for a move into target_ref, made on first use. Before each
// move it is made again a copy of target_ref when any field a copy takes differs (or it holds a
// definition text), so that it holds exactly what a reference created for the call holds once
// the move has set it (a copy of target_ref), whatever the spatial-reference cache did to its
// entry in between. Null (the caller creates one for the call) where the move would leave a
// created reference unset, or when it cannot be made.
TqCoordRef *S_output_ref(TqCoordRef **site_ref, const TqCoordRef *target_ref) {
  if (target_ref == nullptr || S_move_keeps_created(target_ref)) return nullptr;
  if (*site_ref == nullptr && TqCoordRefCreate(site_ref) != TQ_OK) {
    *site_ref = nullptr;
    return nullptr;
  }
  TqCoordRef *ref = *site_ref;
  if (ref->description != nullptr || !S_same_copied_fields(*ref, *target_ref))
    TqsCoordRefMemcpy(ref, target_ref);
  return ref;
}

// A single line or polygon that is still one part after the move stays a single line or polygon
// (the move builds its result as a multipart shape). one_ring: the move built one plain ring,
// one part without counting.
void S_keep_single(int source_entity, TqShape *moved, bool one_ring) {
  if ((source_entity & TQ_ENTITY_MULTIPART) != 0 || (moved->entity & TQ_ENTITY_MULTIPART) == 0)
    return;
  int32_t parts = 0;
  int32_t rings = 0;
  if (one_ring || (TqShapeGetNumParts(moved, &parts, &rings) == TQ_OK && parts == 1))
    moved->entity = static_cast<int16_t>(moved->entity & ~TQ_ENTITY_MULTIPART);
}

// The arrays a call site keeps from row to row for moving shapes: the record the value is
// decoded into (its point array reused by the next decoding) and the point array the last result
// was built in (lent to the next result). Both are released with the site's memory; arrays grown
// past kKeptShapePoints are not kept.
struct ShapeArrays {
  KRS_comp_feature input;
  TqSimpleIntPoint *out_points = nullptr;
  int32_t out_capacity = 0;
};
constexpr int32_t kKeptShapePoints = 1 << 16;

void S_release_arrays(ShapeArrays *arrays) {
  QrvCompFeatureFree(&arrays->input);
  std::memset(static_cast<void *>(&arrays->input), 0, sizeof arrays->input);
  std::free(arrays->out_points);
  arrays->out_points = nullptr;
  arrays->out_capacity = 0;
}

// Moves a shape (not a single point) into the target srid; the result has the value's SQL
// type, or the type of the kind it became when clipping changed its number of parts.
// source_ref and target_ref: the references of the value's srid and of the target (Get_Coordref).
// The output's coordinate reference: the call site's own when it has one (kept from row to row,
// see S_output_ref), else one created for this call. With arrays (a call site's), the value is
// decoded into the site's record and the result built in the site's point array.
st_geometry_datum *S_transform_shape(const st_geometry_datum *g, int32_t target,
                                     TqCoordRef *source_ref, TqCoordRef *target_ref,
                                     qo_struct_t *transformation, int options,
                                     TqCoordRef **site_ref, ShapeArrays *arrays = nullptr) {
  // The value is decoded straight into the shape that is moved (on the source's reference, as a
  // duplicate of the decoded shape would be); the move only reads it. The site's record stays
  // the site's whatever happens; a record of this call is released before any error is raised.
  KRS_comp_feature own_in;
  KRS_comp_feature &in = arrays != nullptr ? arrays->input : own_in;
  auto release_in = [&] {
    if (arrays == nullptr) {
      QrvCompFeatureFree(&in);
    } else if (in.shape.capacity > kKeptShapePoints || in.shape.z != nullptr ||
               in.shape.m != nullptr || in.shape.parametric != nullptr) {
      S_release_arrays(arrays);
    }
  };
  int status = arrays != nullptr ? st_geometry_decode_stored_into(g, source_ref, &in)
                                 : st_geometry_decode_stored(g, source_ref, &in);
  if (status != 0) {
    release_in();
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error making shape from arguments [%d]: ", status);
  }
  TqShape &input = in.shape;
  TqCoordRef *output_ref = site_ref != nullptr ? S_output_ref(site_ref, target_ref) : nullptr;
  const bool own_ref = output_ref == nullptr;
  if (own_ref) {
    status = TqCoordRefCreate(&output_ref);
    if (status != TQ_OK) {
      release_in();
      QrvRaiseError(QRV_STATE_INPUT,
                    "ZELK: error creating coordinate references object [%d]: ", status);
    }
  }
  KRS_comp_feature out;
  QrvActivateFeature(&out);
  out.shape.coordref = output_ref;
  if (arrays != nullptr && arrays->out_points != nullptr) {
    // Lent: the result owns it until it is taken back below.
    out.shape.points = arrays->out_points;
    out.shape.capacity = arrays->out_capacity;
    arrays->out_points = nullptr;
    arrays->out_capacity = 0;
  }
  int one_ring = 0;
  auto move = [&] {
    return QrvNoThrow(
        [&] {
          return TqShapeChangeCoordRefRing(&input, target_ref, transformation, options,
                                           &out.shape, &one_ring);
        },
        static_cast<int>(TQ_ERR_NO_MEMORY));
  };
  status = move();
  if (status == kSelfCrossing && (input.entity == TQ_ENTITY_SIMPLE_LINE ||
                                  input.entity == (TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART))) {
    // A simple line whose image crosses itself is kept as a plain line.
    input.entity = static_cast<int16_t>(input.entity == TQ_ENTITY_SIMPLE_LINE
                                            ? TQ_ENTITY_LINE
                                            : TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART);
    status = move();
  }
  release_in();
  st_geometry_datum *result = nullptr;
  int stored = 0;
  if (status == TQ_OK) S_keep_single(g->entity, &out.shape, one_ring != 0);
  if (status == TQ_OK) {
    int sqltype = g->sqltype;
    if (!st_geometry_sqltype_fits(out.shape.entity, sqltype))
      QrvGetSqlType(out.shape.entity, out.shape.z != nullptr, out.shape.m != nullptr, &sqltype);
    stored = st_geometry_from_feature(target, sqltype, &out, &result);
  }
  // The moved shape may have been given a reference of its own; the created one is ours.
  TqCoordRef *moved_ref = out.shape.coordref;
  if (arrays != nullptr && out.shape.points != nullptr && out.shape.capacity > 0 &&
      out.shape.capacity <= kKeptShapePoints) {
    // The result's point array is kept for the next one.
    arrays->out_points = out.shape.points;
    arrays->out_capacity = out.shape.capacity;
    out.shape.points = nullptr;
    out.shape.capacity = 0;
  }
  QrvCompFeatureFree(&out);
  if (moved_ref != nullptr && moved_ref != output_ref && moved_ref != target_ref &&
      moved_ref != source_ref)
    TqCoordRefFree(moved_ref);
  if (own_ref) TqCoordRefFree(output_ref);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: error coordinate references are not compatible [%d]: ", status);
  if (stored != 0) QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating shape [%d]:", stored);
  return result;
}

// Where a point conversion stopped.
enum class PointStep { kDone, kTransformation, kProjectBack, kProject };

// The point plan of a srid pair, from the cache or made (and cached unless allow is on): 0, or
// the status of a pair that cannot be joined.
int S_plan_of(qo_struct_t *coordsys1, qo_struct_t *coordsys2, int32_t srid1, int32_t srid2,
              qo_struct_t *transformation, int allow, GeogcsPlan *plan) {
  const int32_t code = transformation != nullptr ? qo_object_code(transformation) : 0;
  if (checkGeogcsCache(srid1, srid2, code, plan)) return 0;
  const int status = S_make_plan(coordsys1, coordsys2, transformation, allow, plan);
  if (status == 0 && !allow) updateGeogcsCache(srid1, srid2, code, plan);
  return status;
}

// The two projected systems of a point plan, gathered once for a run of points; a system that is
// not projected is left unprepared and never used.
struct PreparedPair {
  qo_pointconv_prepared from;
  qo_pointconv_prepared to;
};

void S_prepare_pair(const GeogcsPlan &plan, qo_struct_t *coordsys1, qo_struct_t *coordsys2,
                    PreparedPair *pair) {
  if (plan.first_projected) qo_pointconv_prepare(coordsys1, &pair->from);
  if (plan.second_projected) qo_pointconv_prepare(coordsys2, &pair->to);
}

// Converts one pair along a plan, through the prepared systems of the pair; raises nothing.
PointStep S_move_point(const GeogcsPlan &plan, const PreparedPair &pair,
                       qo_struct_t *transformation, double point[2]) {
  if (plan.both_geographic)
    return S_apply(transformation, plan.direction, point) ? PointStep::kDone
                                                          : PointStep::kTransformation;
  if (plan.projected_to_projected) {
    if (qo_pointconv_inverse_point(&pair.from, point) != 1) return PointStep::kProjectBack;
    return qo_pointconv_forward_point(&pair.to, point) == 1 ? PointStep::kDone
                                                             : PointStep::kProject;
  }
  if (plan.first_projected && qo_pointconv_inverse_point(&pair.from, point) != 1)
    return PointStep::kProjectBack;
  if ((plan.first_projected || plan.second_projected) &&
      !S_apply(transformation, plan.direction, point))
    return PointStep::kTransformation;
  if (plan.second_projected && qo_pointconv_forward_point(&pair.to, point) != 1)
    return PointStep::kProject;
  return PointStep::kDone;
}

PointStep S_move_point(const GeogcsPlan &plan, qo_struct_t *coordsys1, qo_struct_t *coordsys2,
                       qo_struct_t *transformation, double point[2]) {
  PreparedPair pair;
  S_prepare_pair(plan, coordsys1, coordsys2, &pair);
  return S_move_point(plan, pair, transformation, point);
}

// Raises the error of a point conversion that stopped before its end.
void S_raise_point_step(PointStep step) {
  switch (step) {
    case PointStep::kTransformation: S_raise_transformation(); break;
    case PointStep::kProjectBack:
      QrvRaiseError(QRV_STATE_INPUT,
                    "ZELK: error transforming coordinates from a PROJCS to a GEOGCS [%d]: ",
                    TQ_ERR_POINT_CONVERSION);
      break;
    case PointStep::kProject:
      QrvRaiseError(QRV_STATE_INPUT,
                    "ZELK: error transforming coordinates from a GEOGCS to a PROJCS [%d]: ",
                    TQ_ERR_POINT_CONVERSION);
      break;
    case PointStep::kDone: break;
  }
}

void S_raise_incompatible(int status) {
  QrvRaiseError(QRV_STATE_INPUT,
                "ZELK: error the given coordinate references are incompatible [%d]: ", status);
}

// The coordinate systems of a srid pair and the transformation chosen for it (none found: null,
// direction none).
struct PairSystems {
  qo_struct_t *coordsys1 = nullptr;
  qo_struct_t *coordsys2 = nullptr;
  qo_struct_t *transformation = nullptr;
  int32_t direction = QRV_DIRECTION_NONE;
  bool found = false;
};

void S_pair_systems(int32_t srid1, int32_t srid2, const qo_gcs_extent *area, PairSystems *pair);

// Points move between the systems: at least one exists and they differ.
bool S_systems_differ(const qo_struct_t *coordsys1, const qo_struct_t *coordsys2) {
  return (coordsys1 != nullptr || coordsys2 != nullptr) && !qo_coordsys_eq(coordsys1, coordsys2);
}

}  // namespace

extern "C" {

int Get_ProjCoord(int32_t srid, qo_struct_t **coordsys) {
  if (checkProjCoordCache(srid, coordsys)) return 0;
  TqCoordRef *reference = nullptr;
  Get_Coordref(srid, &reference);
  if (!TqsCoordRefIsActive(reference))
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: error getting projection coordinate system of coordinate reference "
                  "system [%d]: ",
                  TQ_ERR_INACTIVE_COORDREF);
  // A system read from a definition text carries no code, and the transformation search knows
  // systems only by code: when the catalogue names the code of an equal system, that system is
  // kept instead (equal by the engine's equality, so every conversion is the same).
  SpatialRefRow *row = static_cast<SpatialRefRow *>(palloc0(sizeof(SpatialRefRow)));
  Get_Spatial_Ref(srid, row);
  const int32_t cs_id = row->cs_id;
  pfree(row);
  qo_struct_t *coded = nullptr;
  if (reference->coordsys != nullptr && qo_object_code(reference->coordsys) <= 0 && cs_id > 0) {
    coded =
        QrvNoThrow([&] { return qo_factory_coordsys(cs_id); }, static_cast<qo_struct_t *>(nullptr));
    if (coded != nullptr && !qo_coordsys_eq(coded, reference->coordsys)) {
      qo_coordsys_del(coded);
      coded = nullptr;
    }
  }
  // The cache keeps its own copy.
  updateProjCoordCache(srid, coded != nullptr ? coded : reference->coordsys);
  if (coded != nullptr) qo_coordsys_del(coded);
  checkProjCoordCache(srid, coordsys);
  return 0;
}

int getGeoTransFromCoordSys(const qo_struct_t *coordsys1, const qo_struct_t *coordsys2,
                            int32_t srid1, int32_t srid2, const qo_gcs_extent *area,
                            qo_struct_t **transformation, int32_t *direction) {
  GeogTransEntry entry;
  if (checkGeogTransCache(srid1, srid2, &entry)) {
    if (entry.transformation == nullptr) return -1;
    *transformation = entry.transformation;
    *direction = entry.direction;
    return 0;
  }
  // A pair without a transformation (one datum, or none known) is remembered as well: the search
  // is the dearest step, and it would otherwise run for every value of the pair.
  const GeogTransEntry none{srid1, srid2, -1, nullptr, QRV_DIRECTION_NONE};
  if (coordsys1 == nullptr || coordsys2 == nullptr) {
    adoptGeogTransCache(&none);
    return -1;
  }
  int32_t count = 1;
  qo_factory_gtlist_ext *list = QrvNoThrow(
      [&] {
        return qo_factory_gtlist_extended(coordsys1, coordsys2, kSearchSteps, kSearchFlags, nullptr,
                                          area, &count);
      },
      static_cast<qo_factory_gtlist_ext *>(nullptr));
  if (list == nullptr || count < 1 || list[0].nsteps < 1 || list[0].steps == nullptr) {
    qo_factory_gtlist_ext_del(list);
    adoptGeogTransCache(&none);
    return -1;
  }
  // The first step of the best row; the cache takes the step's transformation over.
  qo_factory_gtlist_step &step = list[0].steps[0];
  entry = GeogTransEntry{srid1, srid2, -1, step.transformation,
                         step.inverse ? QRV_DIRECTION_INVERSE : QRV_DIRECTION_FORWARD};
  step.transformation = nullptr;
  qo_factory_gtlist_ext_del(list);
  adoptGeogTransCache(&entry);
  *transformation = entry.transformation;
  *direction = entry.direction;
  return 0;
}

int ST_PointChangeCoordRef(double point[2], qo_struct_t *coordsys1, qo_struct_t *coordsys2,
                           int32_t srid1, int32_t srid2, qo_struct_t *transformation, int allow) {
  GeogcsPlan plan;
  const int status = S_plan_of(coordsys1, coordsys2, srid1, srid2, transformation, allow, &plan);
  if (status != 0) S_raise_incompatible(status);
  S_raise_point_step(S_move_point(plan, coordsys1, coordsys2, transformation, point));
  return 0;
}

int ST_EnvelopeChangeCoordRef(int32_t srid1, int32_t srid2, const double envelope[4],
                              double moved[4]) {
  qo_struct_t *coordsys1 = nullptr;
  qo_struct_t *coordsys2 = nullptr;
  Get_ProjCoord(srid1, &coordsys1);
  Get_ProjCoord(srid2, &coordsys2);
  if (coordsys1 == nullptr || coordsys2 == nullptr) return 0;
  qo_struct_t *transformation = nullptr;
  int32_t direction = QRV_DIRECTION_NONE;
  getGeoTransFromCoordSys(coordsys1, coordsys2, srid1, srid2, nullptr, &transformation, &direction);
  GeogcsPlan plan;
  if (S_plan_of(coordsys1, coordsys2, srid1, srid2, transformation, 0, &plan) != 0) return 0;
  PreparedPair pair;
  S_prepare_pair(plan, coordsys1, coordsys2, &pair);
  // Points along the four edges (one for a point, one row for a flat envelope).
  constexpr int kSteps = 8;
  const double x0 = envelope[0], y0 = envelope[1], x1 = envelope[2], y1 = envelope[3];
  const int nx = x1 > x0 ? kSteps : 0, ny = y1 > y0 ? kSteps : 0;
  double out[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  auto take = [&](double x, double y) {
    double point[2] = {x, y};
    if (S_move_point(plan, pair, transformation, point) != PointStep::kDone ||
        !std::isfinite(point[0]) || !std::isfinite(point[1]))
      return false;
    out[0] = std::fmin(out[0], point[0]);
    out[1] = std::fmin(out[1], point[1]);
    out[2] = std::fmax(out[2], point[0]);
    out[3] = std::fmax(out[3], point[1]);
    return true;
  };
  for (int i = 0; i <= nx; ++i) {
    const double x = i == nx ? x1 : x0 + (x1 - x0) * i / nx;
    if (!take(x, y0) || !take(x, y1)) return 0;
  }
  for (int j = 1; j < ny; ++j) {
    const double y = y0 + (y1 - y0) * j / ny;
    if (!take(x0, y) || !take(x1, y)) return 0;
  }
  // Edges bulge between the points taken: a margin of a hundredth of the extent covers them.
  const double margin = 0.01 * std::fmax(out[2] - out[0], out[3] - out[1]);
  moved[0] = out[0] - margin;
  moved[1] = out[1] - margin;
  moved[2] = out[2] + margin;
  moved[3] = out[3] + margin;
  return 1;
}

int getProjectedPoint(int32_t srid1, int32_t srid2, double out[2], int allow, double x, double y) {
  out[0] = x;
  out[1] = y;
  if (srid1 == srid2) return 0;
  PairSystems pair;
  S_pair_systems(srid1, srid2, nullptr, &pair);
  if (S_systems_differ(pair.coordsys1, pair.coordsys2))
    ST_PointChangeCoordRef(out, pair.coordsys1, pair.coordsys2, srid1, srid2, pair.transformation,
                           allow);
  return 0;
}

}  // extern "C"

namespace {

void S_pair_systems(int32_t srid1, int32_t srid2, const qo_gcs_extent *area, PairSystems *pair) {
  *pair = PairSystems{};
  Get_ProjCoord(srid1, &pair->coordsys1);
  Get_ProjCoord(srid2, &pair->coordsys2);
  pair->found = getGeoTransFromCoordSys(pair->coordsys1, pair->coordsys2, srid1, srid2, area,
                                        &pair->transformation, &pair->direction) == 0;
}

// The one step a plan comes to when a single system is projected and no transformation applies
// (the transformation step then leaves the point where it is); any other plan takes every step.
enum class PointRoute { kGeneral, kProjectOnly, kProjectBackOnly };

PointRoute S_route_of(const GeogcsPlan &plan) {
  if (plan.both_geographic || plan.direction != QRV_DIRECTION_NONE ||
      plan.first_projected == plan.second_projected)
    return PointRoute::kGeneral;
  return plan.second_projected ? PointRoute::kProjectOnly : PointRoute::kProjectBackOnly;
}

// What a call site of ST_Transform keeps between rows for the srid pair and selector of the last
// row it moved: the two coordinate systems, the chosen transformation with its direction and, for
// points, the plan with its prepared systems. The objects are lent by the per-process caches,
// which release nothing before the end of the transaction; the site is therefore refilled in each
// transaction, and whenever the pair or the selector changes.
struct TransformSite {
  bool filled = false;
  LocalTransactionId transaction = InvalidLocalTransactionId;
  int32_t source = 0, target = 0, code = 0;
  PairSystems systems;
  bool differ = false;   // the systems differ: points are converted
  bool planned = false;  // plan and pair hold the point plan
  GeogcsPlan plan{};
  PointRoute route = PointRoute::kGeneral;
  PreparedPair pair{};
  TqPointGrid grid;  // the axes of the target's grid for moved x/y points
  CoordRefKept target_ref{};  // the target's reference: moved x/y points are written on it
  CoordRefKept source_ref{};  // the source's reference moved shapes are decoded on
  // The reference moved shapes are built on (S_output_ref), whatever the pair; released with the
  // site's memory.
  TqCoordRef *output = nullptr;
  ShapeArrays arrays{};  // the arrays moved shapes are decoded and built in
  MemoryContextCallback release{};
};

void S_release_site(void *arg) {
  TransformSite *site = static_cast<TransformSite *>(arg);
  TqCoordRefFree(site->output);
  site->output = nullptr;
  S_release_arrays(&site->arrays);
}

// Fills the site for the pair and selector (raising what the lookups raise).
void S_fill_site(TransformSite *site, int32_t source, int32_t target, int32_t code,
                 const qo_gcs_extent *aoi) {
  site->filled = false;
  site->planned = false;
  PairSystems &pair = site->systems;
  if (code < 0) {
    S_pair_systems(source, target, aoi, &pair);
  } else {
    pair = PairSystems{};
    Get_ProjCoord(source, &pair.coordsys1);
    Get_ProjCoord(target, &pair.coordsys2);
    pair.transformation = S_named_transformation(code, pair.coordsys1, pair.coordsys2, source,
                                                 target, &pair.direction);
    pair.found = pair.transformation != nullptr;
    // An unknown code is only harmless where no datum changes.
    if (!pair.found && S_datums_differ(pair.coordsys1, pair.coordsys2))
      QrvRaiseError(QRV_STATE_ARGUMENT,
                    "ZELK: error getting geographic transformation %d: no geographic "
                    "transformation has this code",
                    code);
  }
  site->source = source;
  site->target = target;
  site->code = code;
  site->differ = S_systems_differ(pair.coordsys1, pair.coordsys2);
  site->transaction = MyProc != nullptr ? MyProc->lxid : InvalidLocalTransactionId;
  site->filled = true;
}

bool S_site_holds(const TransformSite &site, int32_t source, int32_t target, int32_t code) {
  return site.filled && site.source == source && site.target == target && site.code == code &&
         MyProc != nullptr && site.transaction == MyProc->lxid &&
         site.transaction != InvalidLocalTransactionId;
}

// Converts a point's pair along the site's plan, made on the first point.
void S_site_move_point(TransformSite *site, double point[2]) {
  if (!site->differ) return;
  if (!site->planned) {
    const PairSystems &pair = site->systems;
    const int status =
        S_plan_of(pair.coordsys1, pair.coordsys2, site->source, site->target, pair.transformation,
                  site->code == QRV_TRANSFORM_ALLOW_NONE, &site->plan);
    if (status != 0) S_raise_incompatible(status);
    S_prepare_pair(site->plan, pair.coordsys1, pair.coordsys2, &site->pair);
    site->route = S_route_of(site->plan);
    site->planned = true;
  }
  switch (site->route) {
    case PointRoute::kProjectOnly:
      if (qo_pointconv_forward_point(&site->pair.to, point) != 1)
        S_raise_point_step(PointStep::kProject);
      return;
    case PointRoute::kProjectBackOnly:
      if (qo_pointconv_inverse_point(&site->pair.from, point) != 1)
        S_raise_point_step(PointStep::kProjectBack);
      return;
    case PointRoute::kGeneral: break;
  }
  S_raise_point_step(S_move_point(site->plan, site->pair, site->systems.transformation, point));
}

// A moved x/y point written straight from its grid point on the target's grid, whose axes the
// site keeps (made again when the srid's reference has another grid): 1, 0 when the point
// is not finite or off the grid (the general road reports it), or QRV_SQL_ERR_MEMORY.
int S_site_write_point(TransformSite *site, int32_t target, const TqSimplePoint &xy,
                       st_geometry_datum **out) {
  if (!std::isfinite(xy.x) || !std::isfinite(xy.y)) return 0;
  const TqCoordRef *ref = Get_CoordrefKept(&site->target_ref, target, site->transaction);
  if (ref == nullptr) return 0;
  return st_point_value_on_prepared_grid(&site->grid, target, ref, kSqlShapePoint, &xy, out);
}

// A point value a row holds behind a short header, read where it lies: its srid and what the
// point road reads of a value (the envelope's corner, the z and m minima and whether its
// compressed form holds z and m).
struct StoredPoint {
  int32_t srid;
  int has_z, has_m;
  double x, y, z, m;
};

// 1 and the point when the datum is a point value a row holds behind a short header whose
// lengths hold together; else 0: the value is then read as before (its copy), which reports
// what is wrong with it. The point road reads nothing else of a point, so nothing here decodes
// its shape.
inline bool S_stored_point(Datum datum, StoredPoint *point) {
  int32_t size = 0;
  const uint8_t *fields = st_geometry_short_fields(datum, &size);
  if (fields == nullptr ||
      st_geometry_field<int16_t>(fields, offsetof(st_geometry_datum, entity)) != TQ_ENTITY_POINT)
    return false;
  st_coord_dims_of_fields(fields, size, &point->has_z, &point->has_m);
  point->srid = st_geometry_field<int32_t>(fields, offsetof(st_geometry_datum, srid));
  point->x = st_geometry_field<double>(fields, offsetof(st_geometry_datum, minx));
  point->y = st_geometry_field<double>(fields, offsetof(st_geometry_datum, miny));
  point->z = st_geometry_field<double>(fields, offsetof(st_geometry_datum, minz));
  point->m = st_geometry_field<double>(fields, offsetof(st_geometry_datum, minm));
  return true;
}

// The same of a point value read from its copy.
StoredPoint S_point_of(const st_geometry_datum *g) {
  StoredPoint p{g->srid, 0, 0, g->minx, g->miny, g->minz, g->minm};
  st_coord_dims(g, &p.has_z, &p.has_m);
  return p;
}

// Moves a value (of another srid than target) through a site, or, when g is null, the stored
// point of another srid; a kept site (one of a call site) also keeps the reference moved
// shapes are built on.
inline st_geometry_datum *S_transform_at(TransformSite *site, bool kept,
                                         const st_geometry_datum *g, const StoredPoint *stored,
                                         int32_t target, int32_t code,
                                         const qo_gcs_extent *aoi) {
  const int32_t source = g != nullptr ? g->srid : stored->srid;
  // The transformation chosen for a pair is the pair's first answer, whatever the extent: a
  // site that holds the pair answers as the caches would.
  if (!S_site_holds(*site, source, target, code)) S_fill_site(site, source, target, code, aoi);
  st_geometry_datum *result = nullptr;
  if (g == nullptr || g->entity == TQ_ENTITY_POINT) {
    const StoredPoint p = g != nullptr ? S_point_of(g) : *stored;
    double point[2] = {p.x, p.y};
    S_site_move_point(site, point);
    /* A moved x/y point is written straight from its grid point; one that is not finite or off
     * the target's grid takes the general road, which reports it. */
    int direct = 0;
    if (!p.has_z && !p.has_m) {
      direct = S_site_write_point(site, target, TqSimplePoint{point[0], point[1]}, &result);
      if (direct == QRV_SQL_ERR_MEMORY) S_memory_error();
    }
    if (direct != 1)
      getGeometryFromShapePoint(target, p.has_z, p.has_m, &result, point[0], point[1], p.z, p.m);
  } else {
    const int options =
        code == QRV_TRANSFORM_ALLOW_NONE && !site->systems.found ? TQ_CHANGE_NO_DATUM_CHECK : 0;
    // The references of both srids, as Get_Coordref gives them: a kept site keeps them for the
    // transaction (looked up again once the reference cache has been emptied).
    TqCoordRef *source_ref = nullptr;
    TqCoordRef *target_ref = nullptr;
    if (kept) {
      source_ref = Get_CoordrefKept(&site->source_ref, g->srid, site->transaction);
      target_ref = Get_CoordrefKept(&site->target_ref, target, site->transaction);
    } else {
      Get_Coordref(g->srid, &source_ref);
      Get_Coordref(target, &target_ref);
    }
    result = S_transform_shape(g, target, source_ref, target_ref, site->systems.transformation,
                               options, kept ? &site->output : nullptr,
                               kept ? &site->arrays : nullptr);
  }
  return result;
}

// The same for a direct call, on a site of its own for this call.
[[gnu::noinline]] st_geometry_datum *S_transform_direct(const st_geometry_datum *g,
                                                        const StoredPoint *stored,
                                                        int32_t target, int32_t code,
                                                        const qo_gcs_extent *aoi) {
  TransformSite local;
  return S_transform_at(&local, false, g, stored, target, code, aoi);
}

}  // namespace

/* ST_Transform(g, srid), ST_Transform(g, srid, transformation code) and ST_Transform(g, srid,
 * west, south, east, north, prime meridian, unit factor). */
STGEOM_SQL_FUNCTION(st_transform) {
  const int32_t target = PG_GETARG_INT32(1);
  // A point a row holds behind a short header is read where it lies (its lengths hold together
  // and a point is of an accepted kind: the copy's reading would check nothing more before the
  // move); a point of the target's srid and every other value are read as before, a short one
  // copied into this frame instead of new memory.
  StoredPoint stored;  // read only when in_place
  const bool in_place = S_stored_point(PG_GETARG_DATUM(0), &stored) && stored.srid != target;
  st_geometry_room frame;
  st_geometry_datum *g = nullptr;
  if (!in_place) {
    g = st_geometry_detoast_into(PG_GETARG_DATUM(0), &frame);
    const bool in_frame = g == reinterpret_cast<st_geometry_datum *>(frame.bytes);
    if (g->srid == target) PG_RETURN_POINTER(in_frame ? PG_GETARG_ST_GEOMETRY(0) : g);
    if (g->entity != TQ_ENTITY_POINT && !isAcceptedEntity(g->entity))
      S_print_type_error(g->entity);
  }
  int32_t code = QRV_TRANSFORM_CHOOSE;
  qo_gcs_extent area;
  const qo_gcs_extent *aoi = nullptr;
  if (PG_NARGS() == 3) {
    code = PG_GETARG_INT32(2);
  } else if (PG_NARGS() >= 8) {
    area = qo_gcs_extent{PG_GETARG_FLOAT8(2), PG_GETARG_FLOAT8(3), PG_GETARG_FLOAT8(4),
                         PG_GETARG_FLOAT8(5), PG_GETARG_FLOAT8(6), PG_GETARG_FLOAT8(7)};
    aoi = &area;
  }
  // A direct call (no call site) keeps its lookups for itself, in a frame of its own so that
  // the calls through a site never set up a site on the stack.
  st_geometry_datum *result = nullptr;
  if (fcinfo->flinfo == nullptr) {
    result = S_transform_direct(g, &stored, target, code, aoi);
  } else {
    TransformSite *site = static_cast<TransformSite *>(fcinfo->flinfo->fn_extra);
    if (site == nullptr) {
      void *room = MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof(TransformSite));
      site = new (room) TransformSite();
      site->release.func = S_release_site;
      site->release.arg = site;
      MemoryContextRegisterResetCallback(fcinfo->flinfo->fn_mcxt, &site->release);
      fcinfo->flinfo->fn_extra = site;
    }
    result = S_transform_at(site, true, g, &stored, target, code, aoi);
  }
  if (g != nullptr) st_geometry_release(g, PG_GETARG_DATUM(0), &frame);
  PG_RETURN_POINTER(result);
}

st_geometry_datum *project_geometry(const st_geometry_datum *value, int32_t srid) {
  return reinterpret_cast<st_geometry_datum *>(DatumGetPointer(
      DirectFunctionCall2(st_transform, PointerGetDatum(value), Int32GetDatum(srid))));
}
