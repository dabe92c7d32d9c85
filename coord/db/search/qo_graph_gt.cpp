/* The geographic graph: nodes are geographic systems, edges the cached geographic
 * transformations; the horizontal case of the transformation search on its own. */
#include <algorithm>

#include "coord/core/base/qo_names.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_graph.h"
#include "coord/db/search/qo_graph_search.h"

namespace QO {

namespace {
using Search = Transform_graph_search<GT_graph>;
using H = Transformation_helpers;
}  // namespace

// Also the first step of construct. Handles are positions in these vectors, so those obtained
// before a clear mean nothing afterwards.
void GT_graph::clear() {
  nodes.clear();
  transform_infos_gt.clear();
}

// Rows are read from the shared cache while its lock is held, and each edge copies what it needs
// from its row. The linking after the block works on the local maps alone and so runs without the
// lock. Edges first carry their end codes in endpoints, because node positions are not known until
// all rows are in.
void GT_graph::construct(int mode, const char *directory) {
  clear();
  Node_map node_map;
  Endpoints endpoints;
  {
    qo_xtlist::CacheLock lock;
    qo_factory_xtlist_cache_load(QO_TYPE_GEOGTRAN, QO_TYPE_GEOGCS, directory);
    const qo_xtlist_xtf_cache *gt = qo_factory_xtlist_cache_xtf_list(QO_TYPE_GEOGTRAN);
    const int32_t n = qo_factory_xtlist_cache_xtf_size(QO_TYPE_GEOGTRAN);
    transform_infos_gt.reserve(std::min(n, kMaxGtEdges));
    for_each_row_usable_first(gt, n, mode & 0x1, [&](const qo_xtlist_xtf_cache *row) {
      add_geogtran_(row, node_map, endpoints);
    });
  }
  populate_structure_(node_map, endpoints);
}

GT_graph::Transform_info_gt GT_graph::construct_transform_info_gt_(const qo_xtlist_xtf_cache *row,
                                                                   int deprecated, int custom,
                                                                   int usable, int heights) {
  // Sharing the builder keeps the packed code and step flags laid out alike in both graphs. The
  // node handles are not set here; populate_structure_ fills them in.
  return HVT_graph::construct_transform_info_gt_(row, deprecated, custom, usable, heights);
}

// The handle is the plain index, so the third edge gets 2. HVT_graph doubles its indexes instead,
// so handles of the two graphs must not be mixed.
short GT_graph::add_transform_info_gt_(const Transform_info_gt &t) {
  transform_infos_gt.push_back(t);
  return static_cast<short>(transform_infos_gt.size() - 1);
}

void GT_graph::add_geogtran_(const qo_xtlist_xtf_cache *row, Node_map &node_map,
                             Endpoints &endpoints) {
  const uint32_t modes = row->modes;
  // Time-dependent transformations are kept out of the graph.
  if (modes & (QO_XTLIST_MODE_TIME_INTER | QO_XTLIST_MODE_TIME_INTRA)) return;
  // A code below 1 cannot be a node: the queries reject such codes too.
  if (row->cs1_code < 1 || row->cs2_code < 1) return;
  // Handles are 16 bits: what does not fit is left out of the graph.
  if (static_cast<int32_t>(transform_infos_gt.size()) >= kMaxGtEdges ||
      static_cast<int32_t>(node_map.size()) + 2 > kMaxGraphNodes) {
    return;
  }
  const short h = add_transform_info_gt_(construct_transform_info_gt_(
      row, (modes & QO_XTLIST_MODE_DEPRECATED) != 0, (modes & QO_XTLIST_MODE_CUSTOM) != 0,
      (modes & QO_XTLIST_MODE_USABLE) != 0, (modes & QO_XTLIST_MODE_HEIGHTS) != 0));
  for (int code : {row->cs1_code, row->cs2_code}) {
    auto it = node_map.find(code);
    if (it == node_map.end()) {
      Node n;
      n.info.construct(code);
      it = node_map.emplace(code, std::move(n)).first;
    }
    // The edge is listed at both ends, which lets a search walk it in either direction.
    it->second.handles.push_back(h);
  }
  endpoints[h] = {row->cs1_code, row->cs2_code};
}

// Turns the map into the sorted node vector, then resolves end codes to positions. The binary
// search in find_node_handle_ relies on the map handing out its nodes in ascending code order.
void GT_graph::populate_structure_(Node_map &node_map, Endpoints &endpoints) {
  nodes.reserve(node_map.size());
  for (auto &entry : node_map) nodes.push_back(std::move(entry.second));
  // This needs a second pass, since positions are final once all nodes have been moved. An edge is
  // reached from both of its ends and simply gets the same values twice.
  for (const Node &n : nodes) {
    for (int16_t h : n.handles) {
      Transform_info_gt &t = transform_infos_gt[h];
      t.node1 = find_node_handle_(endpoints[h].first);
      t.node2 = find_node_handle_(endpoints[h].second);
    }
  }
}

// Returns -1 for a code that has no node.
short GT_graph::find_node_handle_(int gcs) const {
  auto it = std::lower_bound(nodes.begin(), nodes.end(), gcs,
                             [](const Node &n, int code) { return n.info.gcs < code; });
  if (it == nodes.end() || it->info.gcs != gcs) return -1;
  return static_cast<short>(it - nodes.begin());
}

// On a miss the node is -1 and the info is reset, so nothing from an earlier lookup survives.
bool GT_graph::query_spliced_node_info(const int &gcs, short &node, GCS_info &info) const {
  node = find_node_handle_(gcs);
  if (node < 0) {
    info.construct();
    return false;
  }
  info = nodes[node].info;
  return true;
}

int GT_graph::get_gt_direction_(short edge, short node, short &node2, GCS_info &node2_info) const {
  const Transform_info_gt &r = transform_infos_gt[edge];
  // The node must be one of the edge's two ends: anything other than node1 is taken as node2,
  // giving the inverse direction -1.
  const int direction = r.node1 == node ? 1 : -1;
  node2 = direction > 0 ? r.node2 : r.node1;
  node2_info = nodes[node2].info;
  return direction;
}

void GT_graph::intersect_path_with_extents(short edge, const GCS_info &node2_info,
                                           std::vector<GCS_extent> &extents) const {
  const GCS_extent &own = transform_infos_gt[edge].extent;
  // A full world extent cannot narrow the list, so the intersection is skipped. An empty list
  // afterwards means the path has no common area left. The extent of the node the step starts from
  // is not applied here.
  if (!H::is_full_world_extent(own)) {
    H::intersect_extents(extents, own);
    if (extents.empty()) return;
  }
  if (!H::is_full_world_extent(node2_info.extent)) {
    H::intersect_extents(extents, node2_info.extent);
  }
}

size_t GT_graph::estimate_memory_size() const {
  size_t size = sizeof(*this) + nodes.size() * sizeof(Node) +
                transform_infos_gt.size() * sizeof(Transform_info_gt);
  // A handle takes two bytes. Sizes are counted rather than capacities, so the result is an
  // estimate.
  for (const auto &n : nodes) size += 2 * n.handles.size();
  return size;
}

// The unnamed parameters are where the iterator of HVT_graph takes its edge kinds and node info.
// Here a node has a single list of edges, so they are ignored.
GT_graph::Edge_iterator::Edge_iterator(int f, const GT_graph &g, bool, bool, short n,
                                       const GCS_info &)
    : Edge_cursor(f, g, n) {
  range.set(g.nodes[n].handles);
}

bool GT_graph::Edge_iterator::next() {
  const auto encoded = [this](int16_t h) { return graph->get_transform_encoded(h); };
  int16_t h;
  // False means the node has no further edge to offer; the cursor fields then keep the values of
  // the previous edge.
  if (!range.take(flags, encoded, h)) return false;
  edge = h;
  short far;
  direction = graph->get_gt_direction_(h, node, far, node2_info);
  node2 = far;
  return true;
}

void GT_graph::query_list(int flags, int max_steps, int gcs1, int gcs2, const GCS_extent &area,
                          int count, std::vector<Transformation> &out) const {
  if (gcs1 < 1 || gcs2 < 1) return;
  short n1, n2;
  GCS_info i1, i2;
  if (!query_spliced_node_info(gcs1, n1, i1) || !query_spliced_node_info(gcs2, n2, i2)) return;
  // The step limit serves both as the total and as the geographic limit, and the vertical limit is
  // 0. If an end is unknown, the return above leaves out as it was.
  Search::query_list(*this, flags, max_steps, max_steps, 0, n1, n2, i1, i2, area, nullptr, count,
                     out);
}

void GT_graph::query_list(int flags, int max_steps, const qo_struct_t *geogcs1,
                          const qo_struct_t *geogcs2, const GCS_extent &area, int count,
                          std::vector<Transformation> &out) const {
  const int32_t g1 = qo_factory_code_const_internal(geogcs1);
  const int32_t g2 = qo_factory_code_const_internal(geogcs2);
  // Systems without a positive code cannot be looked up in the graph, so the query adds nothing.
  if (g1 < 1 || g2 < 1) return;
  query_list(flags, max_steps, g1, g2, area, count, out);
}

void GT_graph::query_table(int flags, int max_steps, const GCS_extent &area,
                           const std::vector<int> &sources,
                           std::map<GT_key, Transformation> &table) const {
  // Results of an earlier query are dropped, even if this one finds nothing.
  table.clear();
  Search::query_table(*this, flags, max_steps, max_steps, 0, area, sources, table);
}

}  // namespace QO
