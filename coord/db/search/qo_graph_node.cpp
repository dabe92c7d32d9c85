/* Node rules, step descriptions and path ordering of the transformation graphs, the chain checks
 * that verify a path against the factory's transformation objects, and the measure helpers that
 * need the transformation cache or the factory. */
#include "coord/db/search/qo_graph_node.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/core/model/qo_verttran.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_xtlist.h"

namespace {

// Deleter that lets a unique_ptr own a factory object, so each early return in the functions below
// still releases it through qo_object_del.
struct ObjDel {
  void operator()(qo_struct_t *o) const { qo_object_del(o); }
};
using Obj = std::unique_ptr<qo_struct_t, ObjDel>;

// Null maps to 0, which the chain checks below use as the mark for a system that is absent.
int32_t CodeOf(const qo_struct_t *obj) {
  return obj ? qo_factory_code_const_internal(obj) : 0;
}

// Area of use of a cached system or transformation as a graph extent (the world when unknown).
QO::GCS_extent CachedExtent(int32_t type, int32_t code) {
  qo_gcs_extent e;
  qo_factory_xtlist_cache_extent_lookup(type, code, &e);
  QO::GCS_extent x;
  x.construct(e);
  return x;
}

// An object that is neither kind of transformation yields 0, so a chain check that tests this
// value also rejects foreign objects.
int32_t GetUsable(const qo_struct_t *obj) {
  if (qo_geogtran_p(obj)) return qo_geogtran_usable(obj);
  if (qo_verttran_p(obj)) return qo_verttran_usable(obj);
  return 0;
}

// An inverse step runs from the second system to the first. With systems 10 and 20, the forward
// step starts at 10 and the inverse one at 20; GeogcsTo mirrors this.
const qo_struct_t *GeogcsFrom(const qo_struct_t *gt, bool inverse) {
  return inverse ? qo_geogtran_geogcs2(gt) : qo_geogtran_geogcs1(gt);
}
const qo_struct_t *GeogcsTo(const qo_struct_t *gt, bool inverse) {
  return inverse ? qo_geogtran_geogcs1(gt) : qo_geogtran_geogcs2(gt);
}

// Code of the system a step starts from or leads to (geographic for a geogtran, vertical for a
// verttran); 0 for other objects.
int32_t CodeFrom(const qo_struct_t *t, bool inverse) {
  if (qo_geogtran_p(t)) return CodeOf(GeogcsFrom(t, inverse));
  if (qo_verttran_p(t)) return CodeOf(inverse ? qo_verttran_vertcs2(t) : qo_verttran_vertcs1(t));
  return 0;
}
int32_t CodeTo(const qo_struct_t *t, bool inverse) {
  if (qo_geogtran_p(t)) return CodeOf(GeogcsTo(t, inverse));
  if (qo_verttran_p(t)) return CodeOf(inverse ? qo_verttran_vertcs1(t) : qo_verttran_vertcs2(t));
  return 0;
}

bool Discontinued(const qo_struct_t *obj) {
  return (qo_object_status(obj) & QO_STATUS_DISCONTINUED) != 0;
}

// Only a lookup result of 0 fills newer. In every other case the given code is returned unchanged,
// and a replacement is not looked up again.
int32_t LatestCode(int32_t type, int32_t code) {
  qo_factory_codechange_side newer{};
  return qo_factory_codechange_lookup_old(type, code, nullptr, &newer) == 0 ? newer.code : code;
}

// Step objects of stored signed codes, made by the factory and owned here.
struct Chain {
  // The three vectors share one index. The raw pointers in objects stay valid when owned grows,
  // because moving a unique_ptr does not move the object it holds, and they end with this struct.
  std::vector<Obj> owned;
  std::vector<qo_struct_t *> objects;
  std::vector<int32_t> inverse;

  // Splits each signed code into an object and a direction: {12, -7} gives the objects of 12 and 7
  // with inverse {0, 1}. With geographic_only set, the objects come from the geographic factory
  // alone.
  Chain(const std::vector<int> &codes, bool geographic_only) {
    for (int c : codes) {
      const int32_t code = std::abs(c);
      owned.emplace_back(geographic_only ? qo_factory_geogtran(code) : qo_factory_transform(code));
      objects.push_back(owned.back().get());
      // A code of 0 counts as inverse, the same rule that query_next_infos applies with code < 1.
      inverse.push_back(c < 1 ? 1 : 0);
    }
  }
};

}  // namespace

namespace QO {

/* ---- Transform_info ---- */

namespace {
// Fills the parts common to both kinds of step. The encoded value is stored as passed, so the
// callers decide the flags, while accuracy and area of use come from the cache row of the code.
Transform_info StepFromRow(int32_t type, int code, int32_t encoded) {
  Transform_info t;
  t.encoded = encoded;
  const qo_xtlist_xtf_cache *row = qo_factory_xtlist_cache_xtf_find(type, code);
  if (row) {
    t.accuracy = row->accuracy;
    t.extent.construct(row->extent);
  } else {
    // Not cached: unknown accuracy and area of use, as the cache writes them.
    t.accuracy = QO_XTLIST_ACCURACY_UNKNOWN;
    t.extent.construct_world();
  }
  return t;
}
}  // namespace

// Packs the code above five flag bits: code 100, usable and changing heights, becomes 3200 + 4 + 2
// = 3206, and decode_transform gets 100 back by shifting right by 5. The custom flag is not set
// here, and codes must stay below 2^26 for the shift to fit in 32 bits.
Transform_info Transform_info::construct_gt(int code, int vcs1, int vcs2, int deprecated,
                                            int usable, int heights) {
  Transform_info t = StepFromRow(QO_TYPE_GEOGTRAN, code,
                                 code << 5 | (deprecated ? kStepDeprecated : 0) |
                                     (usable ? kStepUsable : 0) | (heights ? kStepHeights : 0));
  t.vcs1 = vcs1;
  t.vcs2 = vcs2;
  return t;
}

// Bit 0x2 means that the step needs coordinates here, not that it changes heights, and
// kStepVertical tells the two readings apart. Code 100, usable and needing coordinates, becomes
// 3200 + 4 + 2 + 1 = 3207.
Transform_info Transform_info::construct_vt(int code, int vcs1, int vcs2, int deprecated,
                                            int usable, int needs_coordinates) {
  Transform_info t =
      StepFromRow(QO_TYPE_VERTTRAN, code,
                  code << 5 | (deprecated ? kStepDeprecated : 0) | (usable ? kStepUsable : 0) |
                      (needs_coordinates ? kStepHeights : 0) | kStepVertical);
  t.vcs1 = vcs1;
  t.vcs2 = vcs2;
  // The areas of both vertical systems are kept in forward order whatever the direction of use;
  // intersect_path_with_extents later picks the one that is reached. Without a cache row they keep
  // their default.
  const qo_xtlist_xtf_cache *row = qo_factory_xtlist_cache_xtf_find(QO_TYPE_VERTTRAN, code);
  if (row) {
    t.cs1_extent = CachedExtent(QO_TYPE_VERTCS, row->cs1_code);
    t.cs2_extent = CachedExtent(QO_TYPE_VERTCS, row->cs2_code);
  }
  return t;
}

/* ---- HV_info ---- */

void HV_info::construct() {
  // The pair (-1, -1) serves as a placeholder node: it is the result of a failed query_next_infos
  // and the target of a table search, which has no single target.
  hv = HV::construct(-1, -1);
  extent.set_empty();
}

// Only the geographic system determines this area. The area of the vertical system enters
// separately, through construct_start_vcs_extent for the start node and through the step's own
// extents afterwards.
void HV_info::construct(const HV &h) {
  hv = h;
  extent = CachedExtent(QO_TYPE_GEOGCS, h.gcs);
}

GCS_extent HV_info::construct_start_vcs_extent(const HV &h) {
  return CachedExtent(QO_TYPE_VERTCS, h.vcs);
}

// Judges a whole path by its end nodes and by its totals of height-changing and geographic steps.
// The three cases are equal geographic systems, equal vertical systems only, and both different.
bool HV_info::is_valid_transforms(const HV &a, const HV &b, int heights, int gt, int flags) {
  if (a.gcs == b.gcs) {
    // A path that leaves a geographic system and returns to it needs kFlagSameGcsGt: from (10, 5)
    // to (10, 7) with two geographic steps is refused without it. Paths that pass still meet the
    // height test at the end.
    if (gt > 0 && !(flags & kFlagSameGcsGt)) return false;
  } else if (a.vcs == b.vcs) {
    // With the vertical system unchanged, height-changing steps are a detour, so they need
    // explicit permission, and kFlagNoHeights overrides that permission.
    return heights == 0 || ((flags & kFlagSameVcsHeights) && !(flags & kFlagNoHeights));
  }
  return heights == 0 || !(flags & kFlagNoHeights);
}

// Keeps one order of two interchangeable steps. A vertical step that does not use the geographic
// system could equally come before a purely geographic one, so (1,5) to (2,5) to (2,6) is refused
// while (1,5) to (1,6) to (2,6) passes. Without this rule the walk would follow both orders.
bool HV_info::is_preferred_congruent_subpath(const HV &previous, const HV &current,
                                             const HV &next, int uses_gcs) {
  if (uses_gcs == 0 && previous.gcs != current.gcs && previous.vcs == current.vcs) {
    return next.vcs == current.vcs;
  }
  return true;
}

// Builds the node that a signed code leads to, and the step itself, from the real transformation
// object. On failure next becomes the placeholder node and step is left untouched, so the caller
// must test the result first.
bool HV_info::query_next_infos(const HV_info &current, int code, HV_info &next,
                               Transform_info &step) {
  const int32_t abs_code = std::abs(code);
  const bool inverse = code < 1;
  Obj t(qo_factory_transform(abs_code));
  HV h;
  if (qo_verttran_p(t.get())) {
    const qo_struct_t *crs = qo_verttran_coordsys(t.get());
    // A vertical transformation bound to a geographic system moves the node to that system; one
    // without it keeps the system of the current node.
    h.gcs = crs ? CodeOf(crs) : current.hv.gcs;
    const qo_struct_t *reached = inverse ? qo_verttran_vertcs1(t.get()) : qo_verttran_vertcs2(t.get());
    // Gravity-related systems are stored as -1, the open vertical system of a node, while the step
    // below still records both real codes.
    h.vcs = qo_vertcs_model(reached) == QO_VERTCS_MODEL_VDATUM ? -1 : CodeOf(reached);
    step = Transform_info::construct_vt(abs_code, CodeOf(qo_verttran_vertcs1(t.get())),
                                        CodeOf(qo_verttran_vertcs2(t.get())), Discontinued(t.get()),
                                        GetUsable(t.get()), qo_verttran_needs_coords(t.get()));
  } else if (qo_geogtran_p(t.get())) {
    const int32_t g1 = CodeOf(qo_geogtran_geogcs1(t.get()));
    const int32_t g2 = CodeOf(qo_geogtran_geogcs2(t.get()));
    h.gcs = inverse ? g1 : g2;
    // A step that changes heights works on ellipsoidal heights, so the reached node gets the
    // vertical code that belongs to its geographic system. The step keeps p1 and p2 in forward
    // order even when it is used inversely.
    if (qo_geogtran_transforms_heights(t.get())) {
      const int32_t p1 = qo_factory_gcs_code_to_vcs_code(g1);
      const int32_t p2 = qo_factory_gcs_code_to_vcs_code(g2);
      h.vcs = inverse ? p1 : p2;
      step = Transform_info::construct_gt(abs_code, p1, p2, Discontinued(t.get()),
                                          GetUsable(t.get()), 1);
    } else {
      // A step that leaves heights alone says nothing about the vertical system, so both the node
      // and the step leave it open.
      h.vcs = -1;
      step = Transform_info::construct_gt(abs_code, -1, -1, Discontinued(t.get()),
                                          GetUsable(t.get()), 0);
    }
  } else {
    next.construct();
    return false;
  }
  next.construct(h);
  return true;
}

// Narrows the areas in v by the step and by the system it reaches. World extents are skipped
// because they restrict nothing, and an empty v ends the work at once since no further
// intersection can refill it.
void HV_info::intersect_path_with_extents(int direction, const Transform_info &step,
                                          const HV_info &next, std::vector<GCS_extent> &v) {
  using H = Transformation_helpers;
  if (!H::is_full_world_extent(step.extent)) {
    H::intersect_extents(v, step.extent);
    if (v.empty()) return;
  }
  if (Transform_info::is_transform_gt(step.encoded)) {
    if (!H::is_full_world_extent(next.extent)) H::intersect_extents(v, next.extent);
    return;
  }
  // A direction below 1 means inverse use, which ends at the first vertical system, so cs1_extent
  // is the area reached; forward use ends at the second.
  const GCS_extent &vx = direction < 1 ? step.cs1_extent : step.cs2_extent;
  if (!vx.is_empty() && !H::is_full_world_extent(vx)) H::intersect_extents(v, vx);
}

// Rebuilds the four end systems and all the steps from their codes and asks the object-level
// check. The wrappers own everything built here, so nothing may keep these pointers after the
// return.
bool HV_info::is_valid_chain(const HVT_key &key, const std::vector<int> &codes) {
  Obj g1(qo_factory_geogcs(key.gcs1)), v1(qo_factory_vertcs(key.vcs1));
  Obj g2(qo_factory_geogcs(key.gcs2)), v2(qo_factory_vertcs(key.vcs2));
  const Chain chain(codes, false);
  return qo_factory_hv_chain_validate(g1.get(), v1.get(), g2.get(), v2.get(),
                                      chain.objects.data(), chain.inverse.data(),
                                      static_cast<int32_t>(codes.size())) == 1;
}

/* ---- GCS_info ---- */

void GCS_info::construct() {
  gcs = -1;
  extent.set_empty();
}

// The code is stored even when the cache knows no area for it, so node identity does not depend on
// the extent.
void GCS_info::construct(int code) {
  gcs = code;
  extent = CachedExtent(QO_TYPE_GEOGCS, code);
}

// This graph has no vertical system to restrict the start, so the world stands for no limit.
GCS_extent GCS_info::construct_start_vcs_extent(const int &) {
  GCS_extent x;
  x.construct_world();
  return x;
}

// With no vertical part in the nodes, the ban on height-changing steps is the only rule left.
bool GCS_info::is_valid_transforms(int, int, int heights, int, int flags) {
  return heights == 0 || !(flags & kFlagNoHeights);
}

// Only geographic transformations are accepted here. The vertical codes stay -1, but the heights
// flag is still encoded so that kFlagNoHeights and kFlagPreferNoHeights work in this graph too.
bool GCS_info::query_next_infos(const GCS_info &, int code, GCS_info &next,
                                Transform_info &step) {
  const int32_t abs_code = std::abs(code);
  Obj gt(qo_factory_geogtran(abs_code));
  if (!gt) {
    next.construct();
    return false;
  }
  next.construct(CodeOf(GeogcsTo(gt.get(), code < 1)));
  step = Transform_info::construct_gt(abs_code, -1, -1, Discontinued(gt.get()),
                                      GetUsable(gt.get()),
                                      qo_geogtran_transforms_heights(gt.get()));
  return true;
}

// The direction is not needed, because next is already the system reached.
void GCS_info::intersect_path_with_extents(int, const Transform_info &step, const GCS_info &next,
                                           std::vector<GCS_extent> &v) {
  using H = Transformation_helpers;
  if (!H::is_full_world_extent(step.extent)) {
    H::intersect_extents(v, step.extent);
    if (v.empty()) return;
  }
  if (!H::is_full_world_extent(next.extent)) H::intersect_extents(v, next.extent);
}

bool GCS_info::is_valid_chain(const GT_key &key, const std::vector<int> &codes) {
  Obj g1(qo_factory_geogcs(key.gcs1)), g2(qo_factory_geogcs(key.gcs2));
  const Chain chain(codes, true);
  return qo_factory_gt_chain_validate(g1.get(), g2.get(), chain.objects.data(),
                                      chain.inverse.data(),
                                      static_cast<int32_t>(codes.size())) == 1;
}

/* ---- Keys ---- */

bool HVT_key::operator<(const HVT_key &x) const {
  // Both geographic codes are compared before the vertical ones, which differs from the order of
  // the fields. The key (1, 9) to (2, 3) therefore sorts before (1, 5) to (3, 3), and keys of one
  // geographic pair stay together in a map.
  if (gcs1 != x.gcs1) return gcs1 < x.gcs1;
  if (gcs2 != x.gcs2) return gcs2 < x.gcs2;
  if (vcs1 != x.vcs1) return vcs1 < x.vcs1;
  return vcs2 < x.vcs2;
}

void HVT_key::write_to_stream(const HVT_key &k, std::ostream &out) {
  out << k.gcs1 << ", " << k.vcs1 << ", " << k.gcs2 << ", " << k.vcs2;
}

void GT_key::write_to_stream(const GT_key &k, std::ostream &out) {
  out << k.gcs1 << ", " << k.gcs2;
}

/* ---- Transformation ---- */

namespace {
// Equal values, or both unknown.
bool SameMeasure(double a, double b) {
  // A plain == would make two unknown values differ, since NaN is not equal to itself, and a path
  // would then not equal its own copy.
  return a == b || (std::isnan(a) && std::isnan(b));
}
}  // namespace

bool Transformation::operator==(const Transformation &x) const {
  return deprecated_count == x.deprecated_count && custom_count == x.custom_count &&
         heights_count == x.heights_count && gt_count == x.gt_count &&
         gcs_count == x.gcs_count && SameMeasure(accuracy, x.accuracy) &&
         SameMeasure(measure, x.measure) && SameMeasure(path_measure, x.path_measure) &&
         SameMeasure(extent_measure, x.extent_measure) && steps == x.steps;
}

bool Transformation::compare(const Transformation &a, const Transformation &b, int flags) {
  // Only the presence of deprecated steps counts here, not their number: a path with one and a
  // path with three are equal at this point, and later criteria decide.
  if ((a.deprecated_count > 0) != (b.deprecated_count > 0)) return b.deprecated_count > 0;
  if ((flags & kFlagPreferNoHeights) && (a.heights_count == 0) != (b.heights_count == 0)) {
    return a.heights_count == 0;
  }
  if ((flags & kFlagPreferNoGt) && (a.gt_count == 0) != (b.gt_count == 0)) {
    return a.gt_count == 0;
  }
  // Areas rank larger first; when neither is an area, the longer length comes first.
  double ma = a.measure, mb = b.measure, pa = a.path_measure, pb = b.path_measure;
  // Lengths are held as negative values and areas as positive ones. An area of 5 beats a length of
  // -100 directly, but between -10 and -3 the signs are dropped so that 10 beats 3.
  if (!(ma > 0) && !(mb > 0)) {
    ma = std::fabs(ma);
    mb = std::fabs(mb);
  }
  if (!(pa > 0) && !(pb > 0)) {
    pa = std::fabs(pa);
    pb = std::fabs(pb);
  }
  // The negated test is also true for NaN in either order, which would break sorting. Paths must
  // therefore pass through adjust_measures_for_unknown before they are ranked.
  if (!(ma <= mb)) return true;
  if (ma < mb) return false;
  // From here the measures are equal. The better accuracy is the smaller number, then fewer steps
  // win, then the larger path and extent measures.
  if (a.accuracy != b.accuracy) return a.accuracy < b.accuracy;
  if (a.steps.size() != b.steps.size()) return a.steps.size() < b.steps.size();
  if (pa > pb) return true;
  if (pa < pb) return false;
  if (a.extent_measure > b.extent_measure) return true;
  if (a.extent_measure < b.extent_measure) return false;
  // The last tie-break takes the smaller signed code at the first difference, which makes the
  // order repeatable. Indexing b is valid because the step counts were found equal above.
  for (size_t i = 0; i < a.steps.size(); i++) {
    if (a.steps[i] != b.steps[i]) return a.steps[i] < b.steps[i];
  }
  // Identical paths must give false in both directions, as the standard sorting and heap functions
  // require of a strict ordering.
  return false;
}

/* ---- Transformation_helpers that need the cache, the factory or a path ---- */

void Transformation_helpers::adjust_measures_for_unknown(Transformation &t, int flags) {
  // Unknown values become the largest finite number instead of NaN, so that compare stays
  // consistent.
  const double big = std::numeric_limits<double>::max();
  // By default an unknown accuracy becomes +big, the worst, and unknown measures become -big,
  // behind any area. With kFlagUnknownFirst the signs flip and they rank ahead.
  const double sign = (flags & kFlagUnknownFirst) ? -1 : 1;
  if (std::isnan(t.accuracy)) t.accuracy = sign * big;
  for (double *m : {&t.measure, &t.path_measure, &t.extent_measure}) {
    if (std::isnan(*m)) *m = -sign * big;
  }
}

// The answer is the code carried by the object that the factory builds, and 0 when it builds none.
int Transformation_helpers::get_latest_factory_transformation_code(int code) {
  Obj t(qo_factory_transform(code));
  return t ? qo_factory_code(t.get()) : 0;
}

// A vertical code of 0 means that there is nothing to compare, so it passes. Otherwise the two
// cached areas must be equal, not merely overlap.
bool Transformation_helpers::verify_ellipsoial_extents(const HV &hv) {
  if (hv.vcs == 0) return true;
  return CachedExtent(QO_TYPE_GEOGCS, hv.gcs) == CachedExtent(QO_TYPE_VERTCS, hv.vcs);
}

}  // namespace QO

/* ---- Chain checks ---- */

extern "C" {

int32_t qo_factory_gt_chain_validate(const qo_struct_t *from, const qo_struct_t *to,
                                     qo_struct_t *const *transformations, const int32_t *inverse,
                                     int32_t n) {
  // Null arrays are accepted only when n is 0; the loop is then skipped and the final comparison
  // decides whether the two ends are equal.
  if (!from || !to || n < 0 || (n > 0 && (!transformations || !inverse))) return 0;
  const qo_struct_t *current = from;
  for (int32_t i = 0; i < n; i++) {
    const qo_struct_t *gt = transformations[i];
    if (!qo_geogtran_p(gt) || !GetUsable(gt)) return 0;
    // Each step must start where the previous one ended. From system A, a step defined from B to A
    // fits when used inversely: its start is A, and current becomes B.
    if (!qo_geogcs_eq(GeogcsFrom(gt, inverse[i] != 0), current)) return 0;
    current = GeogcsTo(gt, inverse[i] != 0);
  }
  return qo_geogcs_eq(current, to) ? 1 : 0;
}

int32_t qo_factory_hv_chain_validate(const qo_struct_t *from_geogcs, const qo_struct_t *from_vertcs,
                                     const qo_struct_t *to_geogcs, const qo_struct_t *to_vertcs,
                                     qo_struct_t *const *transformations, const int32_t *inverse,
                                     int32_t n) {
  if (!from_vertcs && !to_vertcs) {
    return qo_factory_gt_chain_validate(from_geogcs, to_geogcs, transformations, inverse, n);
  }
  // Heights must be given at both ends or at neither, and the same holds for the geographic
  // systems. A chain that gains or loses one of them cannot be checked.
  if (!from_vertcs || !to_vertcs || (!from_geogcs) != (!to_geogcs)) return 0;
  if (n < 0 || (n > 0 && (!transformations || !inverse))) return 0;
  const int32_t g = CodeOf(from_geogcs), G = CodeOf(to_geogcs);
  int32_t m = CodeOf(from_vertcs);
  const int32_t M = CodeOf(to_vertcs);
  // Ellipsoidal heights belong to one geographic system.
  if (qo_vertcs_model(from_vertcs) == QO_VERTCS_MODEL_DATUM &&
      g != qo_factory_vcs_code_to_gcs_code_internal(m)) {
    return 0;
  }
  if (qo_vertcs_model(to_vertcs) == QO_VERTCS_MODEL_DATUM &&
      G != qo_factory_vcs_code_to_gcs_code_internal(M)) {
    return 0;
  }
  // The running state is the pair (o, m), the geographic and vertical codes reached so far. Unlike
  // the purely geographic check, this one compares codes and not whole systems.
  int32_t o = g;
  for (int32_t i = 0; i < n; i++) {
    const qo_struct_t *t = transformations[i];
    const bool inv = inverse[i] != 0;
    // Without a geographic system there is no position to work with, so only vertical offsets are
    // accepted, each starting at the vertical system reached so far.
    if (g == 0) {
      if (!qo_verttran_p(t) ||
          qo_vtmethod_code(qo_verttran_vtmethod(t)) != QO::kMethodVerticalOffset ||
          CodeFrom(t, inv) != m) {
        return 0;
      }
      m = CodeTo(t, inv);
      continue;
    }
    if (!GetUsable(t)) return 0;
    if (qo_verttran_p(t)) {
      const qo_struct_t *crs = qo_verttran_coordsys(t);
      // A vertical step tied to a geographic system is valid only while the chain stands on that
      // system; an untied one fits anywhere.
      if ((crs && CodeOf(crs) != o) || CodeFrom(t, inv) != m) return 0;
      m = CodeTo(t, inv);
    } else if (qo_geogtran_p(t)) {
      if (CodeFrom(t, inv) != o) return 0;
      const int32_t end = CodeTo(t, inv);
      if (qo_method_code(qo_geogtran_method(t)) == QO::kMethodNull) {
        // A null step relabels ellipsoidal heights along with their system. If 110 and 120 are the
        // vertical codes of systems 10 and 20, a null step from 10 to 20 takes (10, 110) to (20,
        // 120) but leaves (10, 55) at vertical code 55.
        if (m == qo_factory_gcs_code_to_vcs_code(o)) m = qo_factory_gcs_code_to_vcs_code(end);
      } else if (qo_geogtran_transforms_heights(t)) {
        // Such a method takes ellipsoidal heights of its start system, so any other vertical
        // system here breaks the chain.
        if (m != qo_factory_gcs_code_to_vcs_code_internal(o)) return 0;
        m = qo_factory_gcs_code_to_vcs_code_internal(end);
      }
      o = end;
    } else {
      return 0;
    }
  }
  // Both parts must arrive. Without geographic systems o and G are both 0, and the vertical code
  // alone decides.
  return (o == G && m == M) ? 1 : 0;
}

int32_t qo_factory_latest_gcs_code(int32_t code) {
  return LatestCode(QO_TYPE_GEOGCS, code);
}

int32_t qo_factory_latest_vcs_code(int32_t code) {
  return LatestCode(QO_TYPE_VERTCS, code);
}

}  // extern "C"
