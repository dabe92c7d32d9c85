/* The graph of geographic plus vertical systems: nodes are (geographic system, vertical system)
 * pairs, the horizontal node of a system standing for it without heights or with any
 * gravity-related heights; edges are the cached geographic and vertical transformations. */
#include <algorithm>
#include <memory>

#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_graph.h"
#include "coord/db/search/qo_graph_search.h"

namespace QO {

namespace {

using Search = Transform_graph_search<HVT_graph>;
using H = Transformation_helpers;

// Extent of a coordinate system by type and code, taken from the list cache instead of building
// the system object.
GCS_extent ExtentOf(int32_t type, int32_t code) {
  qo_gcs_extent e;
  qo_factory_xtlist_cache_extent_lookup(type, code, &e);
  GCS_extent x;
  x.construct(e);
  return x;
}

GCS_extent World() {
  GCS_extent x;
  x.construct_world();
  return x;
}

// The flags share an integer with the transformation code, which is shifted left by 5, so they
// must stay within the low five bits. For vertical steps the heights argument carries whether the
// step is bound to a geographic system.
int32_t StepFlags(int deprecated, int custom, int usable, int heights) {
  return (deprecated ? kStepDeprecated : 0) | (custom ? kStepCustom : 0) |
         (usable ? kStepUsable : 0) | (heights ? kStepHeights : 0);
}

// Whether a vertical system holds gravity-related heights (its datum is a vertical datum).
bool IsGravity(int vcs) {
  // The object made by the factory belongs to this function and is deleted after its model is
  // read. Each call builds one, so callers that already hold the system ask its model directly.
  qo_struct_t *v = qo_factory_vertcs(vcs);
  const bool gravity = qo_vertcs_model(v) == QO_VERTCS_MODEL_VDATUM;
  qo_vertcs_del(v);
  return gravity;
}

// Finds the node of a pair or creates it with its info and no edges, so that rows sharing a system
// add to the same node.
HVT_graph::Node &Enter(HVT_graph::Node_map &node_map, const HV &hv) {
  auto it = node_map.find(hv);
  if (it == node_map.end()) {
    HVT_graph::Node n;
    n.info.construct(hv);
    it = node_map.emplace(hv, std::move(n)).first;
  }
  return it->second;
}

template <class T, class K>
short FindSorted(const std::vector<T> &v, const K &key, K (*key_of)(const T &)) {
  auto it = std::lower_bound(v.begin(), v.end(), key,
                             [key_of](const T &e, const K &k) { return key_of(e) < k; });
  if (it == v.end() || key_of(*it) != key) return -1;
  return static_cast<short>(it - v.begin());
}

}  // namespace

/* ---- Building ---- */

void HVT_graph::clear() {
  baseless_vertical_nodes.clear();
  based_vertical_nodes.clear();
  nodes.clear();
  transform_infos_gt.clear();
  transform_infos_vt.clear();
}

// Geographic rows go in before vertical ones, and both draw on the same node limit, so vertical
// rows get the node room that is left. The rows are used under the cache lock; the linking
// afterwards needs just the local maps.
void HVT_graph::construct(int mode, const char *directory) {
  clear();
  Node_map node_map;
  Endpoints endpoints;
  Based_map based_map;
  Baseless_map baseless_map;
  {
    qo_xtlist::CacheLock lock;
    qo_factory_xtlist_cache_load(QO_TYPE_TRANSFORM, QO_TYPE_GEOGCS | QO_TYPE_VERTCS, directory);
    const qo_xtlist_xtf_cache *gt = qo_factory_xtlist_cache_xtf_list(QO_TYPE_GEOGTRAN);
    const int32_t ngt = qo_factory_xtlist_cache_xtf_size(QO_TYPE_GEOGTRAN);
    const qo_xtlist_xtf_cache *vt = qo_factory_xtlist_cache_xtf_list(QO_TYPE_VERTTRAN);
    const int32_t nvt = qo_factory_xtlist_cache_xtf_size(QO_TYPE_VERTTRAN);
    transform_infos_gt.reserve(std::min(ngt, kMaxHvtEdgesOfAKind));
    transform_infos_vt.reserve(std::min(nvt, kMaxHvtEdgesOfAKind));
    for_each_row_usable_first(gt, ngt, mode & 0x1, [&](const qo_xtlist_xtf_cache *row) {
      add_geogtran_(row, node_map, endpoints);
    });
    for_each_row_usable_first(vt, nvt, mode & 0x1, [&](const qo_xtlist_xtf_cache *row) {
      add_verttran_(row, node_map, endpoints, based_map, baseless_map);
    });
  }
  populate_structure_(node_map, endpoints, based_map, baseless_map);
}

HVT_graph::Transform_info_gt HVT_graph::construct_transform_info_gt_(
    const qo_xtlist_xtf_cache *row, int deprecated, int custom, int usable, int heights) {
  Transform_info_gt t;
  // The shift binds tighter than the bitwise or, so this is the code times 32 plus the flags: code
  // 100 gives 3200 plus flags. Codes must stay below 67108864 (2 to the 26th) to fit a signed
  // 32-bit integer.
  t.encoded = row->xtf_code << 5 | StepFlags(deprecated, custom, usable, heights);
  t.accuracy = row->accuracy;
  t.extent.construct(row->extent);
  return t;
}

HVT_graph::Transform_info_vt HVT_graph::construct_transform_info_vt_(
    const qo_xtlist_xtf_cache *row, int vcs1, int vcs2, int deprecated, int custom, int usable,
    int bound) {
  Transform_info_vt t;
  t.encoded = row->xtf_code << 5 | StepFlags(deprecated, custom, usable, bound) | kStepVertical;
  t.vcs1 = vcs1;
  t.vcs2 = vcs2;
  t.accuracy = row->accuracy;
  // The extents of both vertical systems are kept with the edge, because a node's extent cannot
  // supply them: all gravity-related systems on a geographic system share one node.
  // intersect_path_with_extents picks the one at the far end.
  t.cs1_extent = ExtentOf(QO_TYPE_VERTCS, vcs1);
  t.cs2_extent = ExtentOf(QO_TYPE_VERTCS, vcs2);
  t.extent.construct(row->extent);
  return t;
}

short HVT_graph::add_transform_info_gt_(const Transform_info_gt &t) {
  transform_infos_gt.push_back(t);
  // Geographic edges get even handles and vertical ones odd handles, so the handle alone tells
  // which vector to read. Index 3 gives 6 here and 7 for a vertical edge. Indexes up to 16383 fit
  // a short this way.
  return static_cast<short>(2 * (transform_infos_gt.size() - 1));
}

short HVT_graph::add_transform_info_vt_(const Transform_info_vt &t) {
  transform_infos_vt.push_back(t);
  return static_cast<short>(2 * (transform_infos_vt.size() - 1) + 1);
}

// One row can give two edges. A transformation of heights joins the nodes with the systems' own
// vertical codes, and one without heights joins the horizontal nodes, whose vertical code is -1.
// The null method does both: a row from 10 to 20 links (10, v10) with (20, v20) and (10, -1) with
// (20, -1), where v10 and v20 are the codes the factory gives.
void HVT_graph::add_geogtran_(const qo_xtlist_xtf_cache *row, Node_map &node_map,
                              Endpoints &endpoints) {
  const uint32_t modes = row->modes;
  if (modes & (QO_XTLIST_MODE_TIME_INTER | QO_XTLIST_MODE_TIME_INTRA)) return;
  // A row from a system to itself would be a loop that leads nowhere.
  if (row->cs1_code < 1 || row->cs2_code < 1 || row->cs1_code == row->cs2_code) return;
  const int deprecated = (modes & QO_XTLIST_MODE_DEPRECATED) != 0;
  const int custom = (modes & QO_XTLIST_MODE_CUSTOM) != 0;
  const int usable = (modes & QO_XTLIST_MODE_USABLE) != 0;
  const bool null_method = row->mth_code == kMethodNull;
  const bool heights = null_method || (modes & QO_XTLIST_MODE_HEIGHTS) != 0;
  struct Edge {
    HV a, b;
    int heights;
  } edges[2];
  int n = 0;
  if (heights) {
    edges[n++] = {HV::construct(row->cs1_code, qo_factory_gcs_code_to_vcs_code(row->cs1_code)),
                  HV::construct(row->cs2_code, qo_factory_gcs_code_to_vcs_code(row->cs2_code)),
                  1};
  }
  if (!heights || null_method) {
    edges[n++] = {HV::construct(row->cs1_code, -1), HV::construct(row->cs2_code, -1), 0};
  }
  // Handles are 16 bits: what does not fit is left out of the graph.
  if (static_cast<int32_t>(transform_infos_gt.size()) + n > kMaxHvtEdgesOfAKind ||
      static_cast<int32_t>(node_map.size()) + 2 * n + 1 > kMaxGraphNodes) {
    return;
  }
  for (int i = 0; i < n; i++) {
    const short h = add_transform_info_gt_(
        construct_transform_info_gt_(row, deprecated, custom, usable, edges[i].heights));
    Enter(node_map, edges[i].a).handles.push_back(h);
    Enter(node_map, edges[i].b).handles.push_back(h);
    endpoints[h] = {edges[i].a, edges[i].b};
  }
}

// Vertical edges are filed by vertical system in separate maps and not in the nodes' own handle
// lists. A row bound to a geographic system is filed under the pair, an unbound one under the
// vertical code alone.
void HVT_graph::add_verttran_(const qo_xtlist_xtf_cache *row, Node_map &node_map,
                              Endpoints &endpoints, Based_map &based_map,
                              Baseless_map &baseless_map) {
  const uint32_t modes = row->modes;
  if (modes & (QO_XTLIST_MODE_TIME_INTER | QO_XTLIST_MODE_TIME_INTRA)) return;
  if (row->cs1_code < 1 || row->cs2_code < 1 || row->cs1_code == row->cs2_code) return;
  const bool bound = (modes & QO_XTLIST_MODE_NEEDS_COORDS) != 0;
  // A row must name a geographic system exactly when its mode says it needs coordinates; a row
  // where the two disagree is skipped.
  if (bound != (row->crs_code != 0)) return;
  if (static_cast<int32_t>(transform_infos_vt.size()) >= kMaxHvtEdgesOfAKind ||
      static_cast<int32_t>(node_map.size()) + 3 > kMaxGraphNodes) {
    return;
  }
  const short h = add_transform_info_vt_(construct_transform_info_vt_(
      row, row->cs1_code, row->cs2_code, (modes & QO_XTLIST_MODE_DEPRECATED) != 0,
      (modes & QO_XTLIST_MODE_CUSTOM) != 0, (modes & QO_XTLIST_MODE_USABLE) != 0, bound));
  // An unbound edge creates no nodes and has no endpoints, as it can be used at any horizontal
  // node.
  if (!bound) {
    baseless_map[row->cs1_code].push_back(h);
    baseless_map[row->cs2_code].push_back(h);
    return;
  }
  const int32_t g = row->crs_code;
  // Nodes use -1 for a gravity-related end, while the based map keeps the real code. For
  // geographic system 10 with gravity-related 50 and another system 60, the nodes are (10, -1) and
  // (10, 60), and the keys are (10, 50) and (10, 60). The real code in the key is what separates
  // the edges of systems sharing one horizontal node.
  const HV a = HV::construct(g, (modes & QO_XTLIST_MODE_CS1_GRAVITY) ? -1 : row->cs1_code);
  const HV b = HV::construct(g, (modes & QO_XTLIST_MODE_CS2_GRAVITY) ? -1 : row->cs2_code);
  Enter(node_map, a);
  Enter(node_map, b);
  endpoints[h] = {a, b};
  based_map[HV::construct(g, row->cs1_code)].push_back(h);
  based_map[HV::construct(g, row->cs2_code)].push_back(h);
}

// Freezes the maps into sorted vectors and replaces the pairs in endpoints by node positions. The
// lookups search these vectors by halves, so the maps must deliver their entries in ascending key
// order.
void HVT_graph::populate_structure_(Node_map &node_map, Endpoints &endpoints,
                                    Based_map &based_map, Baseless_map &baseless_map) {
  nodes.reserve(node_map.size() + 1);
  based_vertical_nodes.reserve(based_map.size());
  baseless_vertical_nodes.reserve(baseless_map.size());
  Node placeholder;
  // The placeholder takes position 0, and its -1 codes sort ahead of positive geographic codes, so
  // the order holds. query_list_ starts and ends there when a geographic system is unknown; the
  // world extent keeps it from narrowing a path.
  placeholder.info.hv = HV::construct(-1, -1);
  placeholder.info.extent = World();
  nodes.push_back(std::move(placeholder));
  for (auto &entry : node_map) nodes.push_back(std::move(entry.second));
  for (const Node &n : nodes) {
    // Node lists hold geographic handles alone, so reading them as geographic records is correct.
    // Vertical handles are resolved from the based map below.
    for (int16_t h : n.handles) {
      const auto &ends = endpoints[h];
      Transform_info_gt &t = get_transform_info_gt_(h);
      t.node1 = find_node_handle_(ends.first);
      t.node2 = find_node_handle_(ends.second);
    }
  }
  for (auto &entry : based_map) {
    for (int16_t h : entry.second) {
      const auto &ends = endpoints[h];
      Transform_info_vt &t = get_transform_info_vt_(h);
      t.node1 = find_node_handle_(ends.first);
      t.node2 = find_node_handle_(ends.second);
    }
    // The handles are moved out last, after the loop above has read them.
    based_vertical_nodes.push_back({entry.first, std::move(entry.second)});
  }
  // These edges get no node handles; get_vt_direction_ reads a negative one as staying at the
  // current node.
  for (auto &entry : baseless_map) {
    baseless_vertical_nodes.push_back({entry.first, std::move(entry.second)});
  }
}

/* ---- Records and lookups ---- */

int32_t HVT_graph::get_transform_encoded(short edge) const {
  return is_transform_info_gt_(edge) ? get_transform_info_gt_(edge).encoded
                                     : get_transform_info_vt_(edge).encoded;
}

const GCS_extent &HVT_graph::get_transform_extent(short edge) const {
  return is_transform_info_gt_(edge) ? get_transform_info_gt_(edge).extent
                                     : get_transform_info_vt_(edge).extent;
}

double HVT_graph::get_transform_accuracy(short edge) const {
  return is_transform_info_gt_(edge) ? get_transform_info_gt_(edge).accuracy
                                     : get_transform_info_vt_(edge).accuracy;
}

short HVT_graph::find_node_handle_(const HV &hv) const {
  return FindSorted<Node, HV>(nodes, hv, [](const Node &n) { return n.info.hv; });
}

short HVT_graph::find_based_vt_node_handle_(const HV &hv) const {
  return FindSorted<Based_node, HV>(based_vertical_nodes, hv,
                                    [](const Based_node &n) { return n.hv; });
}

short HVT_graph::find_baseless_vt_node_handle_(int vcs) const {
  return FindSorted<Baseless_node, int32_t>(baseless_vertical_nodes, vcs,
                                            [](const Baseless_node &n) { return n.vcs; });
}

// The copy keeps the geographic code and extent of the node and changes the vertical code, which
// is how a search remembers the actual system at a shared horizontal node.
HV_info HVT_graph::get_spliced_node_info(const HV_info &info, int vcs) const {
  HV_info spliced = info;
  spliced.hv.vcs = vcs;
  return spliced;
}

bool HVT_graph::query_spliced_node_info(bool gravity, const HV &hv, short &node,
                                        HV_info &info) const {
  // A gravity-related system is looked up at the horizontal node, but the info returned keeps its
  // real code: (10, 50) finds node (10, -1) and yields info (10, 50). Any other system needs a
  // node of its own pair.
  node = find_node_handle_(gravity ? HV::construct(hv.gcs, -1) : hv);
  if (node < 0) {
    info.construct();
    return false;
  }
  info = get_spliced_node_info(nodes[node].info, hv.vcs);
  return true;
}

bool HVT_graph::query_spliced_node_info(const HV &hv, short &node, HV_info &info) const {
  // Works out the kind of heights from the code, which builds the vertical system; pass the flag
  // to the other overload if it is known.
  return query_spliced_node_info(IsGravity(hv.vcs), hv, node, info);
}

// The node must be an end of the edge, since anything but node1 counts as node2.
int HVT_graph::get_gt_direction_(short edge, short node, const HV_info &node_info, short &node2,
                                 HV_info &node2_info) const {
  const Transform_info_gt &r = get_transform_info_gt_(edge);
  const int direction = r.node1 == node ? 1 : -1;
  node2 = direction > 0 ? r.node2 : r.node1;
  node2_info = nodes[node2].info;
  // A step without heights carries the vertical system along.
  if (!(r.encoded & kStepHeights)) node2_info.hv.vcs = node_info.hv.vcs;
  return direction;
}

int HVT_graph::get_vt_direction_(short edge, short node, const HV_info &node_info, short &node2,
                                 HV_info &node2_info) const {
  const Transform_info_vt &r = get_transform_info_vt_(edge);
  // The direction is decided by vertical code, not by node: with two gravity-related ends, both
  // ends are the same horizontal node and could not be told apart. An edge from 50 to 60 entered
  // with 60 runs backwards, gives -1 and arrives at 50.
  const int direction = r.vcs1 == node_info.hv.vcs ? 1 : -1;
  node2 = direction > 0 ? r.node2 : r.node1;
  if (node2 < 0) node2 = node;  // not bound to a geographic system: the node itself
  node2_info = get_spliced_node_info(nodes[node2].info, direction > 0 ? r.vcs2 : r.vcs1);
  return direction;
}

// Narrows the path's extents by one step, stopping as soon as nothing is left. A full world extent
// is skipped because it would change nothing.
void HVT_graph::intersect_path_with_extents(short edge, const HV_info &node2_info,
                                            std::vector<GCS_extent> &extents) const {
  const GCS_extent &own = get_transform_extent(edge);
  if (!H::is_full_world_extent(own)) {
    H::intersect_extents(extents, own);
    if (extents.empty()) return;
  }
  // A geographic step reaches another geographic system, so that system's extent counts.
  if (is_transform_info_gt_(edge)) {
    if (!H::is_full_world_extent(node2_info.extent)) {
      H::intersect_extents(extents, node2_info.extent);
    }
    return;
  }
  const Transform_info_vt &r = get_transform_info_vt_(edge);
  // A vertical step is limited by the extent of the vertical system it arrives at. node2_info must
  // therefore already hold the far vertical code, as get_vt_direction_ leaves it.
  const GCS_extent &vx = r.vcs2 == node2_info.hv.vcs ? r.cs2_extent : r.cs1_extent;
  if (!H::is_full_world_extent(vx)) H::intersect_extents(extents, vx);
}

// Tells whether four extents have a common part. The first one seeds the list untested, so if the
// other three cover the world the answer is true without any intersection.
bool HVT_graph::is_intersecting_path_(const GCS_extent &a, const GCS_extent &b,
                                      const GCS_extent &c, const GCS_extent &d) {
  std::vector<GCS_extent> extents{a};
  for (const GCS_extent *x : {&c, &b, &d}) {
    if (H::is_full_world_extent(*x)) continue;
    H::intersect_extents(extents, *x);
    if (extents.empty()) return false;
  }
  return true;
}

size_t HVT_graph::estimate_memory_size() const {
  size_t size = sizeof(*this) + baseless_vertical_nodes.size() * sizeof(Baseless_node) +
                based_vertical_nodes.size() * sizeof(Based_node) + nodes.size() * sizeof(Node) +
                transform_infos_gt.size() * sizeof(Transform_info_gt) +
                transform_infos_vt.size() * sizeof(Transform_info_vt);
  // Two bytes for each handle, by size and not by capacity.
  for (const auto &n : baseless_vertical_nodes) size += 2 * n.handles.size();
  for (const auto &n : based_vertical_nodes) size += 2 * n.handles.size();
  for (const auto &n : nodes) size += 2 * n.handles.size();
  return size;
}

/* ---- Edge iteration ---- */

HVT_graph::Edge_iterator::Edge_iterator(int f, const HVT_graph &g, bool geographic, int vertical,
                                        short n, const HV_info &info)
    : Edge_cursor(f, g, n), node_info(info) {
  if (vertical) {
    const short based = g.find_based_vt_node_handle_(info.hv);
    if (based >= 0) ranges[0].set(g.based_vertical_nodes[based].handles);
    // Unbound edges are offered at horizontal nodes and at the placeholder, both stored with -1.
    // The test reads the stored node, because info carries the real vertical code there.
    if (g.nodes[n].info.hv.vcs == -1) {
      const short baseless = g.find_baseless_vt_node_handle_(info.hv.vcs);
      if (baseless >= 0) ranges[1].set(g.baseless_vertical_nodes[baseless].handles);
    }
  }
  if (geographic) ranges[2].set(g.nodes[n].handles);
}

bool HVT_graph::Edge_iterator::next() {
  const auto encoded = [this](int16_t h) { return graph->get_transform_encoded(h); };
  // Lists are drained in order, vertical before geographic. Each call starts again from the first,
  // and a spent list just yields nothing and passes on to the next.
  for (int r = 0; r < 3; r++) {
    int16_t h;
    if (!ranges[r].take(flags, encoded, h)) continue;
    edge = h;
    short far;
    // The first two lists hold vertical handles and the third geographic ones, so the list number
    // selects the matching direction method.
    direction = r < 2 ? graph->get_vt_direction_(h, node, node_info, far, node2_info)
                      : graph->get_gt_direction_(h, node, node_info, far, node2_info);
    node2 = far;
    return true;
  }
  return false;
}

/* ---- Queries ---- */

void HVT_graph::query_list_(int flags, int max_steps, int gt_limit, int vt_limit, int gcs1,
                            int vcs1, int gcs2, int vcs2, bool gravity1, bool gravity2,
                            const GCS_extent &area, int count,
                            std::vector<Transformation> &out) const {
  short n1, n2;
  HV_info i1, i2;
  const bool found1 = query_spliced_node_info(gravity1, HV::construct(gcs1, vcs1), n1, i1);
  const bool found2 = query_spliced_node_info(gravity2, HV::construct(gcs2, vcs2), n2, i2);
  // With a single end found there is no path to look for. In the case below both ends share the
  // key (gcs1, -1), so they are either both found or both missing.
  if (found1 && found2) {
    Search::query_list(*this, flags, max_steps, gt_limit, vt_limit, n1, n2, i1, i2, area,
                       nullptr, count, out);
    return;
  }
  // Two gravity-related systems on one geographic system the graph does not know: only vertical
  // transformations bound to no geographic system can join them, within its area of use.
  if (gcs1 == gcs2 && vcs1 != vcs2 && gravity1 && gravity2 && !nodes.empty()) {
    const GCS_extent extra = ExtentOf(QO_TYPE_GEOGCS, gcs1);
    // The geographic limit is 0 and both ends are the placeholder, with the vertical codes spliced
    // in. Since its extent is the world, the geographic system's own extent is handed over
    // separately.
    Search::query_list(*this, flags, max_steps, 0, vt_limit, 0, 0,
                       get_spliced_node_info(nodes[0].info, vcs1),
                       get_spliced_node_info(nodes[0].info, vcs2), area, &extra, count, out);
  }
}

void HVT_graph::query_list(int flags, int max_steps, int gt_limit, int vt_limit, int gcs1,
                           int vcs1, int gcs2, int vcs2, const GCS_extent &area, int count,
                           std::vector<Transformation> &out) const {
  // Both vertical systems are built here to learn their kind, which the overload taking objects
  // avoids.
  query_list_(flags, max_steps, gt_limit, vt_limit, gcs1, vcs1, gcs2, vcs2, IsGravity(vcs1),
              IsGravity(vcs2), area, count, out);
}

void HVT_graph::query_list(int flags, int max_steps, int gt_limit, int vt_limit,
                           const qo_struct_t *geogcs1, const qo_struct_t *vertcs1,
                           const qo_struct_t *geogcs2, const qo_struct_t *vertcs2,
                           const GCS_extent &area, int count,
                           std::vector<Transformation> &out) const {
  const int32_t g1 = qo_factory_code_const_internal(geogcs1);
  const int32_t v1 = qo_factory_code_const_internal(vertcs1);
  const int32_t g2 = qo_factory_code_const_internal(geogcs2);
  const int32_t v2 = qo_factory_code_const_internal(vertcs2);
  // All four codes must be positive; otherwise out is left as it was.
  if (g1 < 1 || v1 < 1 || g2 < 1 || v2 < 1) return;
  query_list_(flags, max_steps, gt_limit, vt_limit, g1, v1, g2, v2,
              qo_vertcs_model(vertcs1) == QO_VERTCS_MODEL_VDATUM,
              qo_vertcs_model(vertcs2) == QO_VERTCS_MODEL_VDATUM, area, count, out);
}

void HVT_graph::query_table(int flags, int max_steps, int gt_limit, int vt_limit,
                            const GCS_extent &area, const std::vector<HV> &sources,
                            std::map<HVT_key, Transformation> &table) const {
  // Sources are pairs of geographic and vertical codes, and the geographic and vertical limits are
  // passed separately from the total.
  Search::query_table(*this, flags, max_steps, gt_limit, vt_limit, area, sources, table);
}

}  // namespace QO
