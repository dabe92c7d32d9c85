// The transformation graphs and their path search: hand-made graphs with cycles (simple paths
// only, step and work bounds, bounded lists, reversed queries, tables of best paths, pruning by
// area of use), and the graphs built from the built-in tables (two-step paths that check out
// against the transformation objects, vertical offsets, the placeholder node).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "coord/core/base/qo_names.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_xtlist.h"
#include "coord/db/search/qo_graph.h"
#include "coord/db/search/qo_graph_search.h"

namespace graph_search_test {

namespace {

using QO::GCS_extent;
using QO::GT_graph;
using QO::HV;
using QO::HVT_graph;
using QO::kPi;
using QO::Transformation;

GCS_extent Deg(double w, double s, double e, double n) {
  constexpr double d = kPi / 180;
  GCS_extent x;
  x.construct(w * d, s * d, e * d, n * d);
  return x;
}
GCS_extent World() {
  GCS_extent x;
  x.construct_world();
  return x;
}

// A complete geographic graph on systems 1..n: the edge between i < j has code 100 i + j,
// accuracy 1, the world as area of use, and is usable unless its code is listed.
GT_graph Complete(int n, const std::set<int> &unusable = {}) {
  GT_graph g;
  for (int i = 1; i <= n; i++) {
    GT_graph::Node node;
    node.info.gcs = i;
    node.info.extent = World();
    g.nodes.push_back(node);
  }
  for (int pass = 0; pass < 2; pass++) {
    for (int i = 1; i <= n; i++) {
      for (int j = i + 1; j <= n; j++) {
        const int code = 100 * i + j;
        if (unusable.count(code) != (pass == 1 ? 1u : 0u)) continue;
        GT_graph::Transform_info_gt t;
        t.encoded = code << 5 | (unusable.count(code) ? 0 : QO::kStepUsable);
        t.accuracy = 1;
        t.extent = World();
        t.node1 = static_cast<int16_t>(i - 1);
        t.node2 = static_cast<int16_t>(j - 1);
        const auto h = static_cast<int16_t>(g.transform_infos_gt.size());
        g.transform_infos_gt.push_back(t);
        g.nodes[i - 1].handles.push_back(h);
        g.nodes[j - 1].handles.push_back(h);
      }
    }
  }
  return g;
}

// Whether a path of signed codes 100 i + j leads from a to b over distinct nodes.
bool IsSimplePath(const std::vector<int32_t> &steps, int a, int b) {
  std::set<int> seen{a};
  int at = a;
  for (int32_t s : steps) {
    const int code = s < 0 ? -s : s;
    const int i = code / 100, j = code % 100;
    const int from = s > 0 ? i : j, to = s > 0 ? j : i;
    if (from != at || !seen.insert(to).second) return false;
    at = to;
  }
  return at == b;
}

TEST(GraphSearch, CyclesGiveSimplePathsRankedByAccuracy) {
  const GT_graph g = Complete(5);
  std::vector<Transformation> out;
  // From 1 to 2 in K5: 1 direct path, 3 of two steps, 6 of three, 6 of four.
  g.query_list(0, 3, 1, 2, GCS_extent(), 0, out);
  ASSERT_EQ(out.size(), 10u);
  g.query_list(0, -1, 1, 2, GCS_extent(), 0, out);
  ASSERT_EQ(out.size(), 16u);
  std::set<std::vector<int32_t>> distinct;
  for (size_t i = 0; i < out.size(); i++) {
    EXPECT_TRUE(IsSimplePath(out[i].steps, 1, 2)) << i;
    EXPECT_EQ(out[i].accuracy, static_cast<double>(out[i].steps.size()));
    distinct.insert(out[i].steps);
    if (i > 0) {
      EXPECT_FALSE(Transformation::compare(out[i], out[i - 1], 0));
    }
  }
  EXPECT_EQ(distinct.size(), out.size());
  EXPECT_EQ(out[0].steps, std::vector<int32_t>{102});
  // Of equal two-step paths, the one whose first code is smallest comes first.
  EXPECT_EQ(out[1].steps, (std::vector<int32_t>{103, -203}));
  // max_steps 0 behaves as 1.
  g.query_list(0, 0, 1, 2, GCS_extent(), 0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].steps, std::vector<int32_t>{102});
  // Equal ends: nothing.
  g.query_list(0, 3, 2, 2, GCS_extent(), 0, out);
  EXPECT_TRUE(out.empty());
}

TEST(GraphSearch, DenseGraphWithoutStepLimitStaysBounded) {
  // K14 holds millions of simple paths between two nodes; the walk stops at its bounds and keeps
  // the best it met, the direct edge among them.
  const GT_graph g = Complete(14);
  std::vector<Transformation> out;
  g.query_list(0, -1, 1, 2, GCS_extent(), 5, out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].steps, std::vector<int32_t>{102});
  for (const Transformation &t : out) {
    EXPECT_TRUE(IsSimplePath(t.steps, 1, 2));
    EXPECT_LE(t.steps.size(), static_cast<size_t>(QO::kSearchMaxSteps));
  }
}

TEST(GraphSearch, BoundedListsAndReversedQueries) {
  const GT_graph g = Complete(5);
  std::vector<Transformation> all, best3, back;
  g.query_list(0, 3, 2, 4, GCS_extent(), 0, all);
  g.query_list(0, 3, 2, 4, GCS_extent(), 3, best3);
  ASSERT_EQ(all.size(), 10u);
  ASSERT_EQ(best3.size(), 3u);
  for (int i = 0; i < 3; i++) EXPECT_EQ(best3[i], all[i]);
  // From the larger node to the smaller: the same paths reversed with negated codes.
  g.query_list(0, 3, 4, 2, GCS_extent(), 0, back);
  ASSERT_EQ(back.size(), all.size());
  for (size_t i = 0; i < all.size(); i++) {
    std::vector<int32_t> r(all[i].steps.rbegin(), all[i].steps.rend());
    for (int32_t &s : r) s = -s;
    EXPECT_EQ(back[i].steps, r);
    EXPECT_TRUE(IsSimplePath(back[i].steps, 4, 2));
  }
}

TEST(GraphSearch, UsableOnlyStopsAtTheFirstUnusableEdgeOfAList) {
  const GT_graph g = Complete(4, {102, 304});
  std::vector<Transformation> out;
  g.query_list(0x1, 3, 1, 2, GCS_extent(), 0, out);
  for (const Transformation &t : out) {
    for (int32_t s : t.steps) EXPECT_TRUE(s != 102 && s != -102 && s != 304 && s != -304);
  }
  EXPECT_EQ(out.size(), 2u);  // 1-3-2 and 1-4-2
  g.query_list(0, 3, 1, 2, GCS_extent(), 0, out);
  EXPECT_EQ(out.size(), 5u);
}

TEST(GraphSearch, AreaOfUsePrunesAndRanks) {
  GT_graph g = Complete(3);
  // Edge 1-2 is valid only far from the area of interest; 1-3 and 2-3 cover it.
  g.transform_infos_gt[0].extent = Deg(100, 0, 110, 10);
  const GCS_extent area = Deg(0, 0, 10, 10);
  std::vector<Transformation> out;
  g.query_list(0, 2, 1, 2, area, 0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].steps, (std::vector<int32_t>{103, -203}));
  EXPECT_GT(out[0].measure, 0);
  // A path that only overlaps the area counts with 0x2 and ranks after one that covers it.
  g.transform_infos_gt[0].extent = Deg(5, 0, 110, 10);
  g.query_list(0, 2, 1, 2, area, 0, out);
  ASSERT_EQ(out.size(), 1u);
  g.query_list(0x2, 2, 1, 2, area, 0, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].steps.size(), 2u);
  EXPECT_EQ(out[1].steps, std::vector<int32_t>{102});
  EXPECT_LT(out[1].measure, out[0].measure);
}

TEST(GraphSearch, TableKeepsOneBestPathPerPair) {
  const GT_graph g = Complete(4);
  std::map<QO::GT_key, Transformation> table;
  g.query_table(0, 2, GCS_extent(), {1, 2, 3, 4}, table);
  // Every unordered pair once, under (smaller, larger), with its direct edge.
  ASSERT_EQ(table.size(), 6u);
  for (const auto &[key, path] : table) {
    EXPECT_LT(key.gcs1, key.gcs2);
    EXPECT_EQ(path.steps, std::vector<int32_t>{100 * key.gcs1 + key.gcs2});
  }
  // A start that is no node is skipped.
  g.query_table(0, 2, GCS_extent(), {9}, table);
  EXPECT_TRUE(table.empty());
}

qo_xtlist_xtf_cache Row(int code, int cs1, int cs2, int crs, int method, uint32_t modes) {
  qo_xtlist_xtf_cache r{};
  r.xtf_code = code;
  r.cs1_code = cs1;
  r.cs2_code = cs2;
  r.crs_code = crs;
  r.mth_code = method;
  r.modes = modes;
  r.extent = {-180, -90, 180, 90, 0, kPi / 180};
  r.accuracy = 1;
  return r;
}

TEST(GraphBuild, RowsBecomeNodesAndEdges) {
  constexpr uint32_t U = QO_XTLIST_MODE_USABLE, N = QO_XTLIST_MODE_NEEDS_COORDS;
  const qo_xtlist_xtf_cache gt[] = {
      Row(11, 1, 2, 0, QO::kMethodNull, U),          // two edges: with and without heights
      Row(12, 1, 3, 0, 9603, U | QO_XTLIST_MODE_HEIGHTS),
      Row(13, 2, 3, 0, 9615, 0),                    // unusable, keeps heights
      Row(14, 3, 3, 0, 9603, U),                    // one system: left out
      Row(15, 2, 4, 0, 9603, U | QO_XTLIST_MODE_TIME_INTER),
  };
  const qo_xtlist_xtf_cache vt[] = {
      Row(21, 10, 20, 5, 129657, U | N | QO_XTLIST_MODE_CS1_GRAVITY),  // bound to system 5
      Row(22, 10, 20, 5, 129616, U),                                  // crs without N: out
      Row(23, 10, 20, 0, 129657, U | N),                              // N without crs: out
      Row(24, 30, 40, 0, 129616, U),                                  // bound to no system
  };
  HVT_graph g;
  HVT_graph::Node_map node_map;
  HVT_graph::Endpoints endpoints;
  HVT_graph::Based_map based;
  HVT_graph::Baseless_map baseless;
  for (const auto &r : gt) g.add_geogtran_(&r, node_map, endpoints);
  for (const auto &r : vt) g.add_verttran_(&r, node_map, endpoints, based, baseless);
  g.populate_structure_(node_map, endpoints, based, baseless);

  std::vector<HV> hvs;
  for (const auto &n : g.nodes) hvs.push_back(n.info.hv);
  // The placeholder first; the Null method links the ellipsoidal nodes (no vertical system is
  // paired with these codes: 0) and the horizontal ones.
  const std::vector<HV> expected{HV::construct(-1, -1), HV::construct(1, -1), HV::construct(1, 0),
                                 HV::construct(2, -1), HV::construct(2, 0),  HV::construct(3, -1),
                                 HV::construct(3, 0),  HV::construct(5, -1), HV::construct(5, 20)};
  EXPECT_EQ(hvs, expected);
  ASSERT_EQ(g.transform_infos_gt.size(), 4u);
  const auto ends = [&](int16_t h) {
    const auto &t = g.get_transform_info_gt_(h);
    return std::make_pair(g.nodes[t.node1].info.hv, g.nodes[t.node2].info.hv);
  };
  EXPECT_EQ(ends(0), std::make_pair(HV::construct(1, 0), HV::construct(2, 0)));
  EXPECT_TRUE(g.get_transform_encoded(0) & QO::kStepHeights);
  EXPECT_EQ(ends(2), std::make_pair(HV::construct(1, -1), HV::construct(2, -1)));
  EXPECT_FALSE(g.get_transform_encoded(2) & QO::kStepHeights);
  EXPECT_EQ(ends(6), std::make_pair(HV::construct(2, -1), HV::construct(3, -1)));
  // Vertical edges stand in no node list: in the based lists of both end systems, or in the
  // baseless lists when bound to no geographic system.
  ASSERT_EQ(g.transform_infos_vt.size(), 2u);
  for (const auto &n : g.nodes) {
    for (int16_t h : n.handles) EXPECT_TRUE(HVT_graph::is_transform_info_gt_(h));
  }
  ASSERT_EQ(g.based_vertical_nodes.size(), 2u);
  EXPECT_EQ(g.based_vertical_nodes[0].hv, HV::construct(5, 10));
  EXPECT_EQ(g.based_vertical_nodes[1].hv, HV::construct(5, 20));
  EXPECT_EQ(g.based_vertical_nodes[0].handles, std::vector<int16_t>{1});
  const auto &bound = g.get_transform_info_vt_(1);
  EXPECT_EQ(g.nodes[bound.node1].info.hv, HV::construct(5, -1));  // gravity-related source
  EXPECT_EQ(g.nodes[bound.node2].info.hv, HV::construct(5, 20));
  ASSERT_EQ(g.baseless_vertical_nodes.size(), 2u);
  EXPECT_EQ(g.baseless_vertical_nodes[1].vcs, 40);
  EXPECT_EQ(g.get_transform_info_vt_(3).node1, -1);
  EXPECT_EQ(g.find_baseless_vt_node_handle_(30), 0);
  EXPECT_EQ(g.find_node_handle_(HV::construct(4, -1)), -1);

  // Walking: from (5, gravity 10) the bound step reaches (5, 20), and a usable-only iterator
  // over node 2's list stops at the unusable 13.
  short node;
  QO::HV_info info;
  ASSERT_TRUE(g.query_spliced_node_info(true, HV::construct(5, 10), node, info));
  HVT_graph::Edge_iterator it(0, g, true, 1, node, info);
  ASSERT_TRUE(it.next());
  EXPECT_EQ(it.get_edge_info(), 1);
  EXPECT_EQ(it.get_direction(), 1);
  EXPECT_EQ(it.get_spliced_node2_info().hv, HV::construct(5, 20));
  EXPECT_FALSE(it.next());
  ASSERT_TRUE(g.query_spliced_node_info(true, HV::construct(2, 99), node, info));
  HVT_graph::Edge_iterator usable(0x1, g, true, 1, node, info);
  ASSERT_TRUE(usable.next());
  EXPECT_EQ(usable.get_edge_info(), 2);
  EXPECT_EQ(usable.get_direction(), -1);
  EXPECT_EQ(usable.get_spliced_node2_info().hv, HV::construct(1, 99));  // heights carried along
  EXPECT_FALSE(usable.next());
  HVT_graph::Edge_iterator all(0, g, true, 1, node, info);
  int n = 0;
  while (all.next()) n++;
  EXPECT_EQ(n, 2);
}

TEST(GraphSearch, BuiltinGeographicGraphFindsTwoStepPaths) {
  GT_graph g;
  g.construct(0);
  ASSERT_GT(g.nodes.size(), 100u);
  EXPECT_GT(g.estimate_memory_size(), g.transform_infos_gt.size() * sizeof(GT_graph::Transform_info_gt));
  // ED50 to RGF93 over Paris: no transformation joins them directly.
  const GCS_extent paris = Deg(2, 48.5, 2.5, 49);
  std::vector<Transformation> out;
  g.query_list(0x2, 1, 4230, 4171, paris, 0, out);
  EXPECT_TRUE(out.empty());
  g.query_list(0x2, 2, 4230, 4171, paris, 0, out);
  const size_t with_unusable = out.size();
  // Usable transformations only: each path checks out against the transformation objects.
  g.query_list(0x3, 2, 4230, 4171, paris, 0, out);
  ASSERT_FALSE(out.empty());
  EXPECT_LE(out.size(), with_unusable);
  for (const Transformation &t : out) {
    EXPECT_EQ(t.steps.size(), 2u);
    EXPECT_GT(t.measure, 0);
    EXPECT_TRUE(QO::GCS_info::is_valid_chain(QO::GT_key::construct(4230, 4171),
                                             std::vector<int>(t.steps.begin(), t.steps.end())));
  }
  // Systems the graph does not know give nothing and leave the output as it was.
  g.query_list(0x2, 2, 4230, 999999, paris, 0, out);
  EXPECT_FALSE(out.empty());
}

TEST(GraphSearch, BuiltinHeightsGraph) {
  HVT_graph g;
  g.construct(0);
  ASSERT_FALSE(g.nodes.empty());
  EXPECT_EQ(g.nodes[0].info.hv, HV::construct(-1, -1));
  EXPECT_TRUE(QO::Transformation_helpers::is_full_world_extent(g.nodes[0].info.extent));
  EXPECT_TRUE(g.nodes[0].handles.empty());
  // Usable edges stand first in every list.
  for (const HVT_graph::Node &n : g.nodes) {
    bool unusable_seen = false;
    for (int16_t h : n.handles) {
      const bool usable = QO::Transform_info::is_usable(g.get_transform_encoded(h));
      EXPECT_FALSE(unusable_seen && usable);
      unusable_seen = unusable_seen || !usable;
    }
  }
  // With gravity-related heights (EGM96) on both ends, NTF (Paris) to RGF93 over Paris: a
  // change of prime meridian to NTF, then NTF to RGF93, two geographic steps that keep heights.
  const GCS_extent paris = Deg(2, 48.5, 2.5, 49);
  std::vector<Transformation> out;
  g.query_list(0x2, 2, -1, 0, 4807, 5773, 4171, 5773, paris, 0, out);
  ASSERT_FALSE(out.empty());
  const std::set<int32_t> rotations{1467, 1468, 1763, 1764}, ntf_rgf93{15940, -15958};
  for (const Transformation &t : out) {
    ASSERT_EQ(t.steps.size(), 2u);
    EXPECT_TRUE(rotations.count(t.steps[0])) << t.steps[0];
    EXPECT_TRUE(ntf_rgf93.count(t.steps[1])) << t.steps[1];
    EXPECT_EQ(t.heights_count, 0);
    EXPECT_EQ(t.gt_count, 2);
  }
  // No geographic step allowed: nothing.
  g.query_list(0x2, 2, 0, 0, 4807, 5773, 4171, 5773, paris, 0, out);
  EXPECT_TRUE(out.empty());
  // A vertical offset bound to no geographic system: 4441 from 4440 to 5767, on NZGD2000.
  g.query_list(0, 2, 0, -1, 4167, 4440, 4167, 5767, GCS_extent(), 0, out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].steps, std::vector<int32_t>{4441});
  EXPECT_EQ(out[0].gt_count, 0);
  // The same pair on a geographic system without a node goes through the placeholder.
  out.clear();
  g.query_list(0, 2, 0, -1, 999999, 4440, 999999, 5767, GCS_extent(), 0, out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].steps, std::vector<int32_t>{4441});
  // ... but never between two different geographic systems without nodes.
  out.clear();
  g.query_list(0, 2, 0, -1, 999998, 4440, 999999, 5767, GCS_extent(), 0, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace

}  // namespace graph_search_test
