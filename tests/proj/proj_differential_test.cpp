// The built-in EPSG definitions against PROJ, an independent implementation of the same dataset:
// a sample of the projected systems over every projection the built-in data uses, converted
// forward and back at points inside each system's area of use, and the transformations this
// system chooses between pairs of geographic systems. Where this system departs from PROJ by
// design the departure is listed below with its reason and its bound; any other difference above
// a millimetre (or above the EPSG accuracy of a transformation) fails.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_builtin.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_gtlist.h"

namespace {

constexpr double kTolerance = 0.001;  // metres
constexpr double kEarthRadius = 6371000.0;
constexpr double kDeg = M_PI / 180.0;

using Obj = qo_family::ObjectPtr;

struct PjDel {
  void operator()(PJ *p) const {
    if (p) proj_destroy(p);
  }
};
using Pj = std::unique_ptr<PJ, PjDel>;

// ---- Intended departures ----

// Projections whose formulas differ from PROJ's on purpose, by projection list code.
struct ProjectionDeparture {
  int32_t projection;
  double bound;  // metres: a larger difference is a fault
  const char *reason;
};
const ProjectionDeparture kProjectionDepartures[] = {
    {43028, 0.05,
     "Cassini-Soldner by its series, which loses accuracy away from the central meridian (PROJ "
     "sums more terms)"},
    {43063, 0.01, "Laborde oblique Mercator in its closed form (PROJ follows Laborde's series)"},
    {43061, 30000.0,
     "Equidistant cylindrical (EPSG 1028) with the ellipsoid's meridian arc as EPSG defines it; "
     "PROJ's eqc takes the latitude on a sphere of the semi-major axis"},
    {43133, 20000.0,
     "Lambert azimuthal equal area (spherical) on the authalic sphere of the ellipsoid as the "
     "EPSG method has it; PROJ applies the ellipsoidal projection"},
};

// A single system or transformation listed by code.
struct SystemDeparture {
  int32_t code;
  double bound;
  const char *reason;
};

// A system whose geographic system is a deprecated code: the part is made by its code and so
// follows the code change to the replacing system, while PROJ keeps the deprecated one.
constexpr double kCodeChangeBound = 1.0;
constexpr const char *kCodeChangeReason =
    "its deprecated geographic system follows its code change to the replacing system";

// Systems whose projection PROJ cannot compute: not compared.
const SystemDeparture kProjCannot[] = {
    {2985, 0, "Polar Stereographic (variant C): PROJ lacks the method"},
    {2986, 0, "Polar Stereographic (variant C): PROJ lacks the method"},
    {7082, 0, "Polar Stereographic (variant C): PROJ lacks the method"},
    {3752, 0, "Mercator (variant A) with a latitude of origin off the equator: PROJ refuses it"},
};

const ProjectionDeparture *FindProjectionDeparture(int32_t projection) {
  for (const auto &d : kProjectionDepartures)
    if (d.projection == projection) return &d;
  return nullptr;
}
bool ProjCannot(int32_t code) {
  for (const auto &d : kProjCannot)
    if (d.code == code) return true;
  return false;
}

// ---- PROJ side ----

class Proj {
 public:
  Proj() : ctx_(proj_context_create()) {
    proj_log_level(ctx_, PJ_LOG_NONE);
  }
  ~Proj() {
    proj_context_destroy(ctx_);
  }
  PJ_CONTEXT *ctx() const {
    return ctx_;
  }
  Pj Crs(int32_t code) const {
    return Pj(proj_create(ctx_, ("EPSG:" + std::to_string(code)).c_str()));
  }
  // The operation from one CRS to another, with longitude and easting first.
  Pj Between(const PJ *from, const PJ *to) const {
    Pj op(proj_create_crs_to_crs_from_pj(ctx_, from, to, nullptr, nullptr));
    if (!op) return op;
    return Pj(proj_normalize_for_visualization(ctx_, op.get()));
  }

 private:
  PJ_CONTEXT *ctx_;
};

struct Area {
  double west, south, east, north;  // degrees; east may pass 180
};

bool AreaOf(const Proj &proj, const PJ *obj, Area *area) {
  double w, s, e, n;
  if (!proj_get_area_of_use(proj.ctx(), obj, &w, &s, &e, &n, nullptr)) return false;
  if (w < -180 || s < -90 || e > 180 || n > 90) return false;
  if (e < w) e += 360;
  *area = {w, s, e, n};
  return true;
}

// Points well inside an area, as Greenwich longitudes and latitudes in degrees.
std::vector<std::pair<double, double>> PointsIn(const Area &a) {
  static const double kAt[] = {0.15, 0.4, 0.6, 0.85};
  std::vector<std::pair<double, double>> out;
  for (double fy : kAt) {
    for (double fx : kAt) {
      double lon = a.west + fx * (a.east - a.west);
      if (lon > 180) lon -= 360;
      out.emplace_back(lon, a.south + fy * (a.north - a.south));
    }
  }
  return out;
}

// How a geographic CRS writes a Greenwich longitude and latitude in degrees: its prime meridian
// and angular unit.
struct GeogUnits {
  double meridian_deg = 0;
  double unit_rad = kDeg;
};

bool UnitsOf(const Proj &proj, const PJ *geog, GeogUnits *u) {
  Pj pm(proj_get_prime_meridian(proj.ctx(), geog));
  double lon = 0, factor = 0;
  if (!pm || !proj_prime_meridian_get_parameters(proj.ctx(), pm.get(), &lon, &factor, nullptr))
    return false;
  u->meridian_deg = lon * factor / kDeg;
  Pj cs(proj_crs_get_coordinate_system(proj.ctx(), geog));
  double unit = 0;
  if (!cs || !proj_cs_get_axis_info(proj.ctx(), cs.get(), 0, nullptr, nullptr, nullptr, &unit,
                                    nullptr, nullptr, nullptr))
    return false;
  u->unit_rad = unit;
  return true;
}

double LinearUnit(const Proj &proj, const PJ *crs) {
  Pj cs(proj_crs_get_coordinate_system(proj.ctx(), crs));
  double unit = 0;
  if (!cs || !proj_cs_get_axis_info(proj.ctx(), cs.get(), 0, nullptr, nullptr, nullptr, &unit,
                                    nullptr, nullptr, nullptr))
    return 0;
  return unit;
}

// ---- This system's side ----

// A built-in system as its own row defines it (a deprecated code is not redirected by its code
// change here).
Obj FromRow(int32_t type, int32_t code) {
  auto rec = std::make_unique<qo_factory_record>();
  if (qo_database_search(0, nullptr, type, QO_DB_REC_DATA, &code, QO_DB_SEARCH_CODE, rec.get()) !=
      0)
    return nullptr;
  return Obj(qo_factory_create_obj_by_type(rec->dbid, type, nullptr, rec.get(), nullptr));
}

int32_t CodeOf(const qo_struct_t *o) {
  const qo_header *h = o ? qo_header_get(o) : nullptr;
  return h ? qo_header_get_internal_code(h) : 0;
}

// ---- Projected systems ----

struct Sample {
  int32_t code, projection;
};

// Every projection the built-in rows use, with a spread of its systems: all of a rare
// projection's, about one in thirty of a common one's.
std::vector<Sample> SampleSystems() {
  const qo_db_builtin_tbl *t = qo_db_builtin_data_find(QO_TYPE_PROJCS)->data;
  const auto *rows = static_cast<const qo_db_builtin_projcs *>(t->list);
  std::map<int32_t, std::vector<int32_t>> by_projection;
  for (int32_t i = 0; i < t->count; i++) by_projection[rows[i].projection].push_back(rows[i].code);
  std::vector<Sample> out;
  for (const auto &[projection, codes] : by_projection) {
    const size_t step = std::max<size_t>(1, codes.size() / std::max<size_t>(4, codes.size() / 30));
    for (size_t i = 0; i < codes.size(); i += step) out.push_back({codes[i], projection});
  }
  return out;
}

struct Outcome {
  bool compared = false;
  bool code_change = false;  // the geographic system followed a code change
  double forward = 0, inverse = 0;  // largest differences, metres
  int points = 0;
  std::string skipped;
};

Outcome CompareSystem(const Proj &proj, const Sample &s) {
  Outcome o;
  Obj ours = FromRow(QO_TYPE_PROJCS, s.code);
  if (!ours) {
    o.skipped = "not made by the factory";
    return o;
  }
  {
    auto rec = std::make_unique<qo_factory_record>();
    int32_t code = s.code;
    if (qo_database_search(0, nullptr, QO_TYPE_PROJCS, QO_DB_REC_DATA, &code, QO_DB_SEARCH_CODE,
                           rec.get()) == 0)
      o.code_change = CodeOf(qo_projcs_geogcs(ours.get())) != rec->data.projcs.geogcs;
  }
  Pj crs = proj.Crs(s.code);
  if (!crs) {
    o.skipped = "unknown to PROJ";
    return o;
  }
  Pj geog(proj_crs_get_geodetic_crs(proj.ctx(), crs.get()));
  Pj op = geog ? proj.Between(geog.get(), crs.get()) : nullptr;
  Area area;
  GeogUnits units;
  const double metre = LinearUnit(proj, crs.get());
  if (!op || !AreaOf(proj, crs.get(), &area) || !UnitsOf(proj, geog.get(), &units) ||
      metre <= 0) {
    o.skipped = "no PROJ conversion or area of use";
    return o;
  }
  for (auto [lon, lat] : PointsIn(area)) {
    double rel = lon - units.meridian_deg;
    if (rel > 180) rel -= 360;
    if (rel < -180) rel += 360;
    const double scale = kDeg / units.unit_rad;
    PJ_COORD in = proj_coord(rel * scale, lat * scale, 0, 0);
    PJ_COORD theirs = proj_trans(op.get(), PJ_FWD, in);
    if (!std::isfinite(theirs.xy.x) || !std::isfinite(theirs.xy.y)) continue;
    double xy[1][2] = {{in.xy.x, in.xy.y}};
    if (qo_geog_to_proj(ours.get(), 1, xy) != 1) {
      o.forward = INFINITY;
      continue;
    }
    o.forward = std::max(o.forward, std::hypot(xy[0][0] - theirs.xy.x, xy[0][1] - theirs.xy.y) *
                                        metre);
    double back[1][2] = {{theirs.xy.x, theirs.xy.y}};
    if (qo_proj_to_geog(ours.get(), 1, back) != 1) {
      o.inverse = INFINITY;
      continue;
    }
    const double dlat = (back[0][1] - in.xy.y) / scale * kDeg;
    double dlon = (back[0][0] - in.xy.x) / scale;
    dlon = std::remainder(dlon, 360.0) * kDeg;
    o.inverse = std::max(o.inverse,
                         kEarthRadius * std::hypot(dlat, dlon * std::cos(lat * kDeg)));
    o.points++;
  }
  o.compared = o.points > 0;
  if (!o.compared) o.skipped = "no point converted by PROJ";
  return o;
}

// The largest difference allowed for a system, and the listed reason when it may depart.
double Bound(const Sample &s, const Outcome &o, const char **reason) {
  if (o.code_change) {
    *reason = kCodeChangeReason;
    return kCodeChangeBound;
  }
  if (const ProjectionDeparture *d = FindProjectionDeparture(s.projection)) {
    *reason = d->reason;
    return d->bound;
  }
  *reason = nullptr;
  return kTolerance;
}

TEST(ProjDifferential, ProjectedSystemsAgreeWithProj) {
  Proj proj;
  const std::vector<Sample> samples = SampleSystems();
  std::set<int32_t> projections, compared_projections;
  int compared = 0, points = 0, departed = 0;
  for (const Sample &s : samples) {
    if (ProjCannot(s.code)) continue;
    projections.insert(s.projection);
    const Outcome o = CompareSystem(proj, s);
    if (!o.compared) {
      ADD_FAILURE() << "EPSG " << s.code << " (projection " << s.projection
                    << ") not compared: " << o.skipped;
      continue;
    }
    compared++;
    points += o.points;
    compared_projections.insert(s.projection);
    const double worst = std::max(o.forward, o.inverse);
    if (worst <= kTolerance) continue;
    const char *reason = nullptr;
    const double bound = Bound(s, o, &reason);
    if (reason) {
      departed++;
      std::printf("EPSG %d (projection %d): %.3f m; listed: %s\n", s.code, s.projection, worst,
                  reason);
    }
    EXPECT_LE(worst, bound) << "EPSG " << s.code << " (projection " << s.projection
                            << "): forward differs by " << o.forward << " m, inverse by "
                            << o.inverse << " m" << (reason ? "; listed: " : "")
                            << (reason ? reason : "");
  }
  std::printf("projected systems compared with PROJ: %d systems, %d points, %zu projections, %d "
              "within a listed departure\n",
              compared, points, compared_projections.size(), departed);
  EXPECT_GE(compared, 200);
  EXPECT_EQ(compared_projections, projections);
}

// The projected systems the generator makes for methods the projection list computes under
// another name or with implied parameters, each as its own row defines it.
TEST(ProjDifferential, SystemsOfMappedMethodsAgreeWithProj) {
  Proj proj;
  const Sample cases[] = {
      {6247, 43064},  // Colombia Urban
      {9311, 43133},  // Lambert azimuthal equal area (spherical)
      {3786, 43102},  // Equidistant cylindrical (spherical), on a sphere
      {32662, 43102}, // Equidistant cylindrical (spherical), former method code, on WGS 84
      {5514, 43039},  // Krovak (North Orientated)
      {8353, 43039},
      {5221, 43039},
      {9895, 43006},  // Transverse Mercator 3D
      {3785, 43069},  // Mercator (1SP) (spherical)
      {3410, 43034},  // Lambert cylindrical equal area (spherical), on a sphere
      {3975, 43034},  // the same on WGS 84
  };
  for (const Sample &s : cases) {
    const Outcome o = CompareSystem(proj, s);
    ASSERT_TRUE(o.compared) << s.code << ": " << o.skipped;
    const char *reason = nullptr;
    const double bound = Bound(s, o, &reason);
    std::printf("EPSG %d: forward %.6f m, inverse %.6f m%s%s\n", s.code, o.forward, o.inverse,
                reason ? "; listed: " : "", reason ? reason : "");
    EXPECT_LE(std::max(o.forward, o.inverse), bound)
        << "EPSG " << s.code << ": forward " << o.forward << " m, inverse " << o.inverse << " m";
  }
}

// A deprecated code asked for by code gives the definition that replaces it (its code change),
// while PROJ keeps the deprecated definition: compared by code, such systems may differ from
// PROJ, and each must then carry the replacing code.
TEST(ProjDifferential, DeprecatedCodesFollowTheirCodeChange) {
  for (int32_t code : {3785, 3410, 3975, 32662, 2163}) {
    Obj by_code(qo_factory_by_type(QO_TYPE_PROJCS, code));
    ASSERT_TRUE(by_code) << code;
    EXPECT_NE(CodeOf(by_code.get()), code) << code;
    EXPECT_EQ(qo_object_get_orig_code(by_code.get()), code) << code;
  }
}

// ---- Transformations ----

struct Pair {
  int32_t from, to;
};
const Pair kPairs[] = {
    {4277, 4326}, {4267, 4326}, {4269, 4326}, {4258, 4326}, {4230, 4326}, {4314, 4326},
    {4289, 4326}, {4301, 4326}, {4283, 4326}, {4150, 4326}, {4171, 4326}, {4275, 4326},
    {4202, 4326}, {4203, 4326}, {4149, 4326}, {4312, 4326}, {4313, 4326}, {4658, 4326},
    {4668, 4326}, {4208, 4326}, {4225, 4326}, {4248, 4326}, {4309, 4326}, {4322, 4326},
    {4619, 4326}, {4124, 4326}, {4178, 4326}, {4284, 4326}, {4236, 4326}, {4204, 4326},
    {4314, 4258}, {4289, 4258}, {4230, 4258}, {4326, 4277}, {4326, 4289}, {4326, 4230},
    {4326, 4314}, {4326, 4283},
    {4312, 4258}, {4313, 4258}, {4124, 4258}, {4202, 4283},
};

// Transformations that depart from the one PROJ uses by more than both accuracies together.
const SystemDeparture kTransformationDepartures[] = {
    {1193, 5.0,
     "NTF to WGS 84 (1), a translation, is off by up to 4 m at the edges of France against the "
     "NTv2 grid PROJ applies (the grid transformation needs a grid file this system does not "
     "have)"},
};

struct Chosen {
  int32_t code = 0;
  double accuracy = 0;
  Obj from, to;
  qo_factory_gtlist_ext *list = nullptr;
  ~Chosen() {
    qo_factory_gtlist_ext_del(list);
  }
};

// The transformation ST_Transform takes: one step, usable, partial matches kept, no area.
bool Choose(const Pair &p, Chosen *c) {
  c->from.reset(qo_factory_by_type(QO_TYPE_GEOGCS, p.from));
  c->to.reset(qo_factory_by_type(QO_TYPE_GEOGCS, p.to));
  if (!c->from || !c->to) return false;
  int32_t count = 1;
  c->list = qo_factory_gtlist_extended(
      c->from.get(), c->to.get(), 1, QO_GTLIST_USABLE | QO_GTLIST_PARTIAL | QO_GTLIST_NO_AREA,
      nullptr, nullptr, &count);
  if (!c->list || count < 1) return false;
  c->code = CodeOf(c->list[0].steps[0].transformation);
  c->accuracy = c->list[0].accuracy;
  return true;
}

TEST(ProjDifferential, TransformationsAgreeWithProjToTheirAccuracy) {
  Proj proj;
  int pairs = 0, points = 0;
  for (const Pair &p : kPairs) {
    Chosen c;
    EXPECT_TRUE(Choose(p, &c)) << p.from << " to " << p.to;
    if (!c.code) continue;
    Pj from = proj.Crs(p.from), to = proj.Crs(p.to);
    ASSERT_TRUE(from && to) << p.from << " to " << p.to;
    Pj op = proj.Between(from.get(), to.get());
    ASSERT_TRUE(op) << p.from << " to " << p.to;
    // Points inside the chosen transformation's area of use.
    Pj ours_op(proj_create_from_database(proj.ctx(), "EPSG", std::to_string(c.code).c_str(),
                                         PJ_CATEGORY_COORDINATE_OPERATION, 0, nullptr));
    Area area;
    ASSERT_TRUE(ours_op && AreaOf(proj, ours_op.get(), &area)) << c.code;
    GeogUnits u1, u2;
    ASSERT_TRUE(UnitsOf(proj, from.get(), &u1) && UnitsOf(proj, to.get(), &u2));
    // Two transformations may each be off by their accuracy: ours, and the one PROJ used.
    double theirs_accuracy = 0;
    double worst = 0, tolerance = 0;
    for (auto [lon, lat] : PointsIn(area)) {
      const double s1 = kDeg / u1.unit_rad, s2 = kDeg / u2.unit_rad;
      PJ_COORD in = proj_coord((lon - u1.meridian_deg) * s1, lat * s1, 0, 0);
      PJ_COORD theirs = proj_trans(op.get(), PJ_FWD, in);
      if (!std::isfinite(theirs.xy.x)) continue;
      Pj used(proj_trans_get_last_used_operation(op.get()));
      const double a = used ? proj_coordoperation_get_accuracy(proj.ctx(), used.get()) : -1;
      theirs_accuracy = std::max(theirs_accuracy, a < 0 ? 0.0 : a);
      double pt[2] = {in.xy.x, in.xy.y};
      ASSERT_GE(qo_factory_gtlist_geog_to_geog(&c.list[0], 1, pt, nullptr, 0), 0);
      const double dlat = (pt[1] - theirs.xy.y) / s2 * kDeg;
      const double dlon = std::remainder((pt[0] - theirs.xy.x) / s2, 360.0) * kDeg;
      worst = std::max(worst, kEarthRadius * std::hypot(dlat, dlon * std::cos(lat * kDeg)));
      points++;
    }
    tolerance = std::max(c.accuracy + theirs_accuracy, kTolerance);
    for (const auto &d : kTransformationDepartures)
      if (d.code == c.code) tolerance = d.bound;
    pairs++;
    std::printf("EPSG %d to %d: transformation %d (accuracy %g m; PROJ's %g m), largest "
                "difference %.3f m\n",
                p.from, p.to, c.code, c.accuracy, theirs_accuracy, worst);
    EXPECT_LE(worst, tolerance) << "EPSG " << p.from << " to " << p.to << " by " << c.code;
  }
  std::printf("datum pairs compared with PROJ: %d pairs, %d points\n", pairs, points);
  EXPECT_GE(pairs, 30);
}

}  // namespace
