/* The transformation graphs, built once from the transformation cache and then only read: the
 * graph of geographic plus vertical systems joined by geographic and vertical transformations
 * (the one the system uses), and the geographic graph joined by geographic transformations. Each
 * gives its records, how the search steps from a node to its neighbours, and the query front
 * ends that turn coordinate systems into start and end nodes. */
#ifndef STGEOM_QO_GRAPH_H
#define STGEOM_QO_GRAPH_H

#include <stdint.h>

#include <map>
#include <utility>
#include <vector>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/db/search/qo_factory_xtlist.h"
#include "coord/db/search/qo_graph_node.h"

namespace QO {

// Most nodes and edges that 16-bit handles name.
constexpr int32_t kMaxGraphNodes = 32768;
// An edge handle here is twice the index in its table plus a low bit for the kind, which halves
// the range: the last vertical edge is 2 * 16383 + 1 = 32767, the largest 16-bit value.
constexpr int32_t kMaxHvtEdgesOfAKind = 16384;
// With a single kind of edge the handle is the index itself, so the full range 0 to 32767 is open.
constexpr int32_t kMaxGtEdges = 32768;

// A walk over one handle list; with the usable-only flag the first unusable handle ends it
// (usable transformations stand first in every list).
struct Handle_range {
  // Both pointers look into a list owned by the graph, so that list must not grow or be freed
  // during a walk. Left null, they compare equal and the range is empty.
  const int16_t *pos = nullptr;
  const int16_t *end = nullptr;

  void set(const std::vector<int16_t> &list) {
    pos = list.data();
    end = list.data() + list.size();
  }
  // encoded maps a handle to its transformation's encoded value, which lets one walk serve every
  // kind of edge. handle is written only when the result is true.
  template <class Encoded>
  bool take(int flags, const Encoded &encoded, int16_t &handle) {
    if (pos == end) return false;
    if ((flags & kFlagUsableOnly) && !Transform_info::is_usable(encoded(*pos))) {
      // Moving to the end makes every later call fail as well. This relies on the usable-first
      // order: in a mixed list, usable handles after the first unusable one would be lost.
      pos = end;
      return false;
    }
    handle = *pos++;
    return true;
  }
};

// Calls add(row) on the cached rows, the usable ones first (so that they take the lower
// handles), and on the others unless usable_only.
template <class Add>
void for_each_row_usable_first(const qo_xtlist_xtf_cache *rows, int32_t n, bool usable_only,
                               const Add &add) {
  for (int pass = 0; pass < (usable_only ? 1 : 2); pass++) {
    for (int32_t i = 0; i < n; i++) {
      // Pass 0 takes the usable rows and pass 1 the rest, each in table order: usable, unusable,
      // usable is visited as rows 0, 2, 1. Each row fits exactly one pass, so none is added twice.
      if (((rows[i].modes & QO_XTLIST_MODE_USABLE) != 0) == (pass == 0)) add(&rows[i]);
    }
  }
}

// The position of an edge iterator: the edge last taken, its far node with that node's spliced
// information, and the direction the edge is walked in.
template <class Graph, class Info>
class Edge_cursor {
 public:
  short get_edge_info() const { return edge; }
  short get_node2_handle() const { return node2; }
  const Info &get_spliced_node2_info() const { return node2_info; }
  int get_direction() const { return direction; }

  int32_t flags;
  // Held by address, so the graph must outlive the cursor and stay unchanged while it is in use.
  const Graph *graph;
  int16_t node;
  // Handles start at 0, so -1 means that no edge has been taken yet.
  int16_t edge = -1;
  int16_t node2 = -1;
  Info node2_info;
  int32_t direction = 0;

 protected:
  // Protected, because the cursor cannot move by itself: the derived iterators add the handle
  // ranges and next().
  Edge_cursor(int f, const Graph &g, short n) : flags(f), graph(&g), node(n) {
    node2_info.construct();
  }
};

// Records refer to each other by 16-bit handle instead of by pointer. A node handle is an index
// into nodes; an edge handle carries its kind in the low bit and its table index in the bits
// above. Handles therefore mean nothing outside the graph that gave them, or after it is rebuilt.
class STGEOM_EXPORT HVT_graph {
 public:
  // node1 and node2 are node handles, with -1 for an end that is not yet known.
  struct Transform_info_gt {
    int16_t node1 = -1;
    int16_t node2 = -1;
    int32_t encoded = 0;
    double accuracy = 0;
    GCS_extent extent;
  };
  // Beside the node handles it keeps the two vertical codes, which the geographic record does not
  // need.
  struct Transform_info_vt {
    int16_t node1 = -1;
    int16_t node2 = -1;
    int32_t encoded = 0;
    int32_t vcs1 = 0;
    int32_t vcs2 = 0;
    double accuracy = 0;
    GCS_extent cs1_extent;
    GCS_extent cs2_extent;
    GCS_extent extent;
  };
  // Keyed by the vertical code alone, while Based_node is keyed by the full HV pair.
  struct Baseless_node {
    int32_t vcs;
    std::vector<int16_t> handles;
  };
  struct Based_node {
    HV hv;
    std::vector<int16_t> handles;
  };
  struct Node {
    HV_info info;
    std::vector<int16_t> handles;
  };

  using Node_info = HV_info;
  using Node_key = HV;
  using Key = HVT_key;
  using Node_map = std::map<HV, Node>;  // ordered by hv, as the node information is
  using Endpoints = std::map<int16_t, std::pair<HV, HV>>;
  using Based_map = std::map<HV, std::vector<int16_t>>;
  using Baseless_map = std::map<int32_t, std::vector<int16_t>>;

  std::vector<Baseless_node> baseless_vertical_nodes;
  std::vector<Based_node> based_vertical_nodes;
  std::vector<Node> nodes;
  // Indexed by edge >> 1, as is the vertical table, so both tables may use the same index without
  // their handles clashing.
  std::vector<Transform_info_gt> transform_infos_gt;
  std::vector<Transform_info_vt> transform_infos_vt;

  class STGEOM_EXPORT Edge_iterator : public Edge_cursor<HVT_graph, HV_info> {
   public:
    Edge_iterator(int flags, const HVT_graph &graph, bool geographic, int vertical, short node,
                  const HV_info &node_info);
    bool next();

    // Information on the node being left; node2_info in the base describes the node reached.
    HV_info node_info;
    // Each range ends on its own: an unusable handle closes the list it stands in, and the other
    // two can still give edges.
    Handle_range ranges[3];  // based vertical, baseless vertical, geographic
  };

  HVT_graph() = default;

  void construct(int mode, const char *directory);
  void construct(int mode) { construct(mode, nullptr); }
  void clear();

  // Static, so a record is made from the row and the flags without touching a graph; it has no
  // handle until it is added to one.
  static Transform_info_gt construct_transform_info_gt_(const qo_xtlist_xtf_cache *row,
                                                        int deprecated, int custom, int usable,
                                                        int heights);
  static Transform_info_vt construct_transform_info_vt_(const qo_xtlist_xtf_cache *row, int vcs1,
                                                        int vcs2, int deprecated, int custom,
                                                        int usable, int bound);
  short add_transform_info_gt_(const Transform_info_gt &t);
  short add_transform_info_vt_(const Transform_info_vt &t);
  void add_geogtran_(const qo_xtlist_xtf_cache *row, Node_map &node_map, Endpoints &endpoints);
  void add_verttran_(const qo_xtlist_xtf_cache *row, Node_map &node_map, Endpoints &endpoints,
                     Based_map &based_map, Baseless_map &baseless_map);
  void populate_structure_(Node_map &node_map, Endpoints &endpoints, Based_map &based_map,
                           Baseless_map &baseless_map);

  // The handle is not range-checked, so a failed lookup must be caught before this call.
  const HV_info &get_node_info(short node) const { return nodes[node].info; }
  // The caller must know the kind first, since the shift drops the bit that tells it: edges 6 and
  // 7 both give index 3, one in each table.
  const Transform_info_gt &get_transform_info_gt_(short edge) const {
    return transform_infos_gt[edge >> 1];
  }
  // The writable form lets a record be completed after it has been added.
  Transform_info_gt &get_transform_info_gt_(short edge) { return transform_infos_gt[edge >> 1]; }
  const Transform_info_vt &get_transform_info_vt_(short edge) const {
    return transform_infos_vt[edge >> 1];
  }
  Transform_info_vt &get_transform_info_vt_(short edge) { return transform_infos_vt[edge >> 1]; }
  // This and the next two accept an edge of either kind, so callers need not test the low bit
  // themselves.
  int32_t get_transform_encoded(short edge) const;
  const GCS_extent &get_transform_extent(short edge) const;
  double get_transform_accuracy(short edge) const;
  static bool is_transform_info_gt_(short edge) { return (edge & 0x1) == 0; }
  // The value -1 of a cursor that has not moved also has its low bit set and would pass as
  // vertical, so it has to be ruled out first.
  static bool is_transform_info_vt_(short edge) { return (edge & 0x1) != 0; }

  short find_node_handle_(const HV &hv) const;
  short find_based_vt_node_handle_(const HV &hv) const;
  short find_baseless_vt_node_handle_(int vcs) const;
  HV_info get_spliced_node_info(const HV_info &info, int vcs) const;
  bool query_spliced_node_info(bool gravity, const HV &hv, short &node, HV_info &info) const;
  bool query_spliced_node_info(const HV &hv, short &node, HV_info &info) const;
  int get_gt_direction_(short edge, short node, const HV_info &node_info, short &node2,
                        HV_info &node2_info) const;
  int get_vt_direction_(short edge, short node, const HV_info &node_info, short &node2,
                        HV_info &node2_info) const;
  void intersect_path_with_extents(short edge, const HV_info &node2_info,
                                   std::vector<GCS_extent> &extents) const;
  static bool is_intersecting_path_(const GCS_extent &a, const GCS_extent &b,
                                    const GCS_extent &c, const GCS_extent &d);
  size_t estimate_memory_size() const;

  void query_list_(int flags, int max_steps, int gt_limit, int vt_limit, int gcs1, int vcs1,
                   int gcs2, int vcs2, bool gravity1, bool gravity2, const GCS_extent &area,
                   int count, std::vector<Transformation> &out) const;
  void query_list(int flags, int max_steps, int gt_limit, int vt_limit, int gcs1, int vcs1,
                  int gcs2, int vcs2, const GCS_extent &area, int count,
                  std::vector<Transformation> &out) const;
  void query_list(int flags, int max_steps, int gt_limit, int vt_limit, const qo_struct_t *geogcs1,
                  const qo_struct_t *vertcs1, const qo_struct_t *geogcs2,
                  const qo_struct_t *vertcs2, const GCS_extent &area, int count,
                  std::vector<Transformation> &out) const;
  void query_table(int flags, int max_steps, int gt_limit, int vt_limit, const GCS_extent &area,
                   const std::vector<HV> &sources, std::map<HVT_key, Transformation> &table) const;

  // What the path search needs to treat both graphs alike.
  static const HV &node_key(const HV_info &info) { return info.hv; }
  // No component is a real code, so this key can stand for "no node"; GT_graph uses -1 in the same
  // role.
  static HV empty_node_key() { return HV::construct(-1, -1); }
  static HVT_key make_key(const HV &a, const HV &b) { return HVT_key::construct(a, b); }
};

// Offers the same names as HVT_graph (Node_info, Node_key, Key, Edge_iterator, node_key,
// make_key), so code written against those names can work on either; a change to one class usually
// needs its twin. Nodes are keyed by a plain integer code.
class STGEOM_EXPORT GT_graph {
 public:
  using Transform_info_gt = HVT_graph::Transform_info_gt;
  struct Node {
    GCS_info info;
    std::vector<int16_t> handles;
  };

  using Node_info = GCS_info;
  using Node_key = int;
  using Key = GT_key;
  using Node_map = std::map<int, Node>;
  using Endpoints = std::map<int16_t, std::pair<int, int>>;

  std::vector<Node> nodes;
  std::vector<Transform_info_gt> transform_infos_gt;

  class STGEOM_EXPORT Edge_iterator : public Edge_cursor<GT_graph, GCS_info> {
   public:
    // Takes the same arguments as the HVT_graph iterator, although this graph has one handle list
    // per node and so a single range.
    Edge_iterator(int flags, const GT_graph &graph, bool geographic, bool vertical, short node,
                  const GCS_info &node_info);
    bool next();

    Handle_range range;
  };

  GT_graph() = default;

  void construct(int mode, const char *directory);
  void construct(int mode) { construct(mode, nullptr); }
  void clear();

  static Transform_info_gt construct_transform_info_gt_(const qo_xtlist_xtf_cache *row,
                                                        int deprecated, int custom, int usable,
                                                        int heights);
  short add_transform_info_gt_(const Transform_info_gt &t);
  void add_geogtran_(const qo_xtlist_xtf_cache *row, Node_map &node_map, Endpoints &endpoints);
  void populate_structure_(Node_map &node_map, Endpoints &endpoints);

  const GCS_info &get_node_info(short node) const { return nodes[node].info; }
  // The handle is used unshifted, unlike in HVT_graph: edge 6 is entry 6 here but entry 3 there,
  // so handles must not pass between the graphs.
  const Transform_info_gt &get_transform_info_gt_(short edge) const {
    return transform_infos_gt[edge];
  }
  // With one table there is no kind to choose, so these three read the record directly.
  int32_t get_transform_encoded(short edge) const { return transform_infos_gt[edge].encoded; }
  const GCS_extent &get_transform_extent(short edge) const {
    return transform_infos_gt[edge].extent;
  }
  double get_transform_accuracy(short edge) const { return transform_infos_gt[edge].accuracy; }

  short find_node_handle_(int gcs) const;
  // The code comes by const reference to match the HVT_graph form, which takes its key as const HV
  // &.
  bool query_spliced_node_info(const int &gcs, short &node, GCS_info &info) const;
  int get_gt_direction_(short edge, short node, short &node2, GCS_info &node2_info) const;
  void intersect_path_with_extents(short edge, const GCS_info &node2_info,
                                   std::vector<GCS_extent> &extents) const;
  size_t estimate_memory_size() const;

  void query_list(int flags, int max_steps, int gcs1, int gcs2, const GCS_extent &area, int count,
                  std::vector<Transformation> &out) const;
  void query_list(int flags, int max_steps, const qo_struct_t *geogcs1, const qo_struct_t *geogcs2,
                  const GCS_extent &area, int count, std::vector<Transformation> &out) const;
  void query_table(int flags, int max_steps, const GCS_extent &area,
                   const std::vector<int> &sources, std::map<GT_key, Transformation> &table) const;

  static int node_key(const GCS_info &info) { return info.gcs; }
  static int empty_node_key() { return -1; }
  static GT_key make_key(int a, int b) { return GT_key::construct(a, b); }
};

}  // namespace QO

#endif
