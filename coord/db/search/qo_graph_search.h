/* Path search over a transformation graph: a depth-first walk over simple paths with explicit
 * stacks, limited in steps, in geographic and vertical steps and in the edges it examines,
 * pruned by the common area of use, ranking what it finds per pair of end nodes (a table) or
 * per target (a bounded list). */
#ifndef STGEOM_QO_GRAPH_SEARCH_H
#define STGEOM_QO_GRAPH_SEARCH_H

#include <stdint.h>

#include <algorithm>
#include <map>
#include <vector>

#include "coord/db/search/qo_graph.h"

namespace QO {

// Bounds that no graph can make the walk exceed: the most steps of a path (also when the caller
// asks for no limit) and the most edges one walk examines.
constexpr int kSearchMaxSteps = 8;
// The count starts anew for each call of add_paths_to_records_, so a table search grants this
// budget to every source. The calls that find a node's edges exhausted count as well.
constexpr long kSearchMaxEdgeVisits = 500000;

// The graph type supplies node keys, node rules and edge iterators, so one walk serves both
// graphs, and a collector decides which paths are kept. The class holds no data: everything that
// changes lives in State, in the collector or in local variables.
template <class G>
class Transform_graph_search {
 public:
  using Info = typename G::Node_info;
  using Node_key = typename G::Node_key;
  using Key = typename G::Key;
  using Iterator = typename G::Edge_iterator;
  using H = Transformation_helpers;

  // Parallel stacks with one entry per node on the current path. Entry i holds node i, the
  // iterator over its edges, and the accuracy, area and signed code of the step that led to it;
  // entry 0 is the start and carries placeholders for the step.
  class State {
   public:
    std::vector<Info> path;
    std::vector<Iterator> iterators;
    std::vector<double> accuracies;
    std::vector<std::vector<GCS_extent>> extents;
    std::vector<double> areas;
    std::vector<int32_t> codes;

    // Reserves space only. The start and the steps before the last fit in n entries, because the
    // last allowed step is tried but not pushed.
    void init(int n) {
      if (n <= 0) return;
      path.reserve(n);
      iterators.reserve(n);
      accuracies.reserve(n);
      extents.reserve(n);
      areas.reserve(n);
      codes.reserve(n);
    }
    // All six stacks shrink together, since the walk reads their last entries as one record.
    void pop() {
      path.pop_back();
      iterators.pop_back();
      accuracies.pop_back();
      extents.pop_back();
      areas.pop_back();
      codes.pop_back();
    }
  };

  // The best path per pair of end nodes, each unordered pair once under (smaller, larger).
  class Table {
   public:
    std::map<Key, Transformation> &table;
    explicit Table(std::map<Key, Transformation> &t) : table(t) {}

    // Accepting only s < c records each pair from its smaller end, so a walk from the larger end
    // adds nothing for that pair. Nodes inside a path need not be valid terminals.
    bool can_add_transformation(const Info &start, const Info &current, const Info &,
                                int heights, int gt, int flags) const {
      const Node_key &s = G::node_key(start), &c = G::node_key(current);
      return Info::is_valid_terminal(c) && s < c &&
             Info::is_valid_transforms(s, c, heights, gt, flags);
    }
    bool try_move_transformation(const Key &key, Transformation &t, int flags) {
      auto it = table.find(key);
      if (it == table.end()) {
        table.emplace(key, t);
        return true;
      }
      // A tie keeps the path stored first, because compare is false for equal paths.
      if (!Transformation::compare(t, it->second, flags)) return false;
      it->second = t;
      return true;
    }
  };

  // The best paths to one target, at most capacity (0 or less: all). Once full it is a heap
  // whose first element is the worst path kept.
  class List {
   public:
    int32_t capacity;
    std::vector<Transformation> &out;
    List(int c, std::vector<Transformation> &o) : capacity(c), out(o) {}

    // Reaching the target is judged by key and not by node handle, so query_list only has to pass
    // a handle for the start.
    bool can_add_transformation(const Info &start, const Info &current, const Info &target,
                                int heights, int gt, int flags) const {
      return G::node_key(current) == G::node_key(target) &&
             Info::is_valid_transforms(G::node_key(start), G::node_key(current), heights, gt,
                                       flags);
    }
    bool try_move_transformation(const Key &, Transformation &t, int flags) {
      const Transformation::Compare cmp(flags);
      if (capacity > 0 && out.size() >= static_cast<size_t>(capacity)) {
        // The front is the worst path kept, so a newcomer that does not rank before it cannot
        // belong to the best ones.
        if (!cmp(t, out.front())) return false;
        // pop_heap moves the worst path to the back, where it is overwritten, and push_heap
        // restores the order. With a capacity of 3, a fourth, better path replaces the worst of
        // the three.
        std::pop_heap(out.begin(), out.end(), cmp);
        out.back() = t;
        std::push_heap(out.begin(), out.end(), cmp);
        return true;
      }
      out.push_back(t);
      // The heap is built once, at the moment the list becomes full. A capacity of 0 or less never
      // equals the size here, so an unlimited list stays a plain vector.
      if (out.size() == static_cast<size_t>(capacity)) std::make_heap(out.begin(), out.end(), cmp);
      return true;
    }
  };

  // Walks from the end with the smaller key, whichever end was asked for, so both directions of a
  // query examine the same paths. Equal ends give an empty result.
  static void query_list(const G &graph, int flags, int max_steps, int gt_limit, int vt_limit,
                         short start, short target, Info start_info, Info target_info,
                         const GCS_extent &area, const GCS_extent *extra, int count,
                         std::vector<Transformation> &out) {
    out.clear();
    if (count > 0) out.reserve(count);
    if (G::node_key(start_info) == G::node_key(target_info)) return;
    const bool swapped = G::node_key(target_info) < G::node_key(start_info);
    if (swapped) {
      std::swap(start_info, target_info);
      start = target;
    }
    State state;
    state.init(max_steps);
    List list(count, out);
    add_paths_to_records_(graph, flags, max_steps, gt_limit, vt_limit, start, start_info,
                          target_info, area, extra, state, list);
    const Transformation::Compare cmp(flags);
    // A full list is already a heap, which sort_heap requires; a list that is partly filled or
    // unlimited needs an ordinary sort. Either way the best path comes first.
    if (count > 0 && out.size() == static_cast<size_t>(count)) {
      std::sort_heap(out.begin(), out.end(), cmp);
    } else {
      std::sort(out.begin(), out.end(), cmp);
    }
    if (swapped) {
      // Turns each path back to the requested direction: 12, -7 found from the target becomes 7,
      // -12. The ranking was done on the walked direction and is not repeated.
      for (Transformation &t : out) {
        std::reverse(t.steps.begin(), t.steps.end());
        for (int32_t &s : t.steps) s = -s;
      }
    }
  }

  static void query_table(const G &graph, int flags, int max_steps, int gt_limit, int vt_limit,
                          const GCS_extent &area, const std::vector<Node_key> &sources,
                          std::map<Key, Transformation> &table) {
    table.clear();
    State state;
    state.init(max_steps);
    Table collector(table);
    Info target;
    // The placeholder target keeps the walk from stopping at any particular node, so paths go on
    // through every node they reach until another limit ends them.
    target.construct();
    for (const Node_key &source : sources) {
      short node;
      Info info;
      // A source that the graph cannot resolve is skipped and the other sources still run. The
      // state can be reused because each walk leaves its stacks empty.
      if (!graph.query_spliced_node_info(source, node, info)) continue;
      add_paths_to_records_(graph, flags, max_steps, gt_limit, vt_limit, node, info, target, area,
                            nullptr, state, collector);
    }
  }

  // Each round takes one edge from the node on top, tests it, offers the path ending there to the
  // collector and, if the path may grow, pushes the far node. A node without further edges is
  // popped. State must be empty on entry.
  template <class Collector>
  static void add_paths_to_records_(const G &graph, int flags, int max_steps, int gt_limit,
                                    int vt_limit, short start, const Info &start_info,
                                    const Info &target_info, const GCS_extent &area,
                                    const GCS_extent *extra, State &state,
                                    Collector &collector) {
    if (!Info::is_valid_terminal(G::node_key(start_info))) return;
    // A negative limit means no limit for the caller, but the fixed maximum still applies.
    if (max_steps < 0 || max_steps > kSearchMaxSteps) max_steps = kSearchMaxSteps;

    std::vector<GCS_extent> e0;
    if (!start_info.extent.is_empty()) e0.push_back(start_info.extent);
    // When the start node stands for a different key than the graph's own node, the area of its
    // vertical system is not covered by that node and is added here.
    if (G::node_key(graph.get_node_info(start)) != G::node_key(start_info)) {
      H::intersect_extents(e0, Info::construct_start_vcs_extent(G::node_key(start_info)));
    }
    if (extra) H::intersect_extents(e0, *extra);
    std::vector<double> scratch;
    scratch.reserve(max_steps + 1);

    state.path.push_back(start_info);
    // A limit of 0 bars that kind of step from the first edge on, and a negative one leaves it
    // open.
    state.iterators.emplace_back(flags, graph, gt_limit != 0, vt_limit != 0, start, start_info);
    state.accuracies.push_back(0);
    state.extents.push_back(std::move(e0));
    state.areas.push_back(0);
    // The placeholder code keeps the stacks aligned and is skipped when a path's steps are copied
    // out.
    state.codes.push_back(-1);
    Counts counts;
    long visits = 0;

    while (!state.path.empty()) {
      const Node_key previous = state.path.size() >= 2
                                    ? G::node_key(state.path[state.path.size() - 2])
                                    : G::empty_node_key();
      const Node_key current = G::node_key(state.path.back());
      // This reference becomes invalid when the iterator stack grows at the end of the round, so
      // the edge data is copied out beforehand.
      Iterator &it = state.iterators.back();
      // The budget is tested first, so next is not called once it is spent.
      if (++visits > kSearchMaxEdgeVisits || !it.next()) {
        state.pop();
        if (state.path.empty()) break;
        if (visits > kSearchMaxEdgeVisits) {
          // Out of budget: unwind without looking at further edges.
          continue;
        }
        // After the pop, the parent's iterator still stands on the edge that led to the removed
        // node, which makes it the step to subtract from the counters.
        counts.add(graph.get_transform_encoded(state.iterators.back().get_edge_info()), -1);
        continue;
      }
      const short edge = it.get_edge_info();
      const short far = it.get_node2_handle();
      const int direction = it.get_direction();
      const Info f = it.get_spliced_node2_info();
      const Node_key fk = G::node_key(f);
      bool on_path = false;
      // Refusing a node already on the path keeps paths simple and prevents cycles. The path is
      // short, so a linear scan is enough.
      for (const Info &p : state.path) {
        if (G::node_key(p) == fk) {
          on_path = true;
          break;
        }
      }
      if (on_path) continue;

      const int32_t e = graph.get_transform_encoded(edge);
      if ((flags & kFlagUsableOnly) && !Transform_info::is_usable(e)) continue;
      const Step s(e);
      // The sign carries the direction: encoded 3206 holds code 100, which becomes -100 for an
      // edge walked backwards.
      const int32_t step = Transform_info::decode_transform(e) * direction;
      if (!Info::is_preferred_congruent_subpath(previous, current, fk, s.uses_gcs)) continue;

      // A copy, because the other edges of this node must start from the unchanged areas.
      std::vector<GCS_extent> x = state.extents.back();
      graph.intersect_path_with_extents(edge, f, x);
      // An empty common area ends the branch, except when the current step is custom.
      if (x.empty() && !s.custom) continue;

      const double a = graph.get_transform_accuracy(edge);
      const double r = H::calculate_extent_area(graph.get_transform_extent(edge));
      // The totals include the step being tried without changing the counters, which are updated
      // only when the node is pushed.
      const int gt_total = counts.gt + s.gt;
      const int heights_total = counts.heights + s.heights;

      if (collector.can_add_transformation(start_info, f, target_info, heights_total, gt_total,
                                           flags)) {
        std::vector<GCS_extent> common;
        // Here the areas must also meet the requested area of interest. A failure skips the push
        // below too, so the path is not extended past this node.
        if (!H::query_common_extents(flags, x, area, common) && !s.custom) continue;
        Transformation t;
        t.deprecated_count = counts.deprecated + s.deprecated;
        t.custom_count = counts.custom + s.custom;
        t.gcs_count = counts.uses_gcs + s.uses_gcs;
        t.heights_count = heights_total;
        t.gt_count = gt_total;
        double ar, len;
        H::calculate_area_or_length(common, scratch, ar, len);
        t.measure = H::get_measure(ar, len);
        t.accuracy = H::calculate_transform_cumulative_measure(state.accuracies, a, scratch);
        H::calculate_area_or_length(x, scratch, ar, len);
        t.path_measure = H::get_measure(ar, len);
        t.extent_measure = H::calculate_transform_cumulative_measure(state.areas, r, scratch);
        // The step being tried is not on the stack yet, so it is appended after the copied codes.
        t.steps.assign(state.codes.begin() + 1, state.codes.end());
        t.steps.push_back(step);
        // This must come before the collector ranks the path, because compare cannot order NaN
        // values.
        H::adjust_measures_for_unknown(t, flags);
        collector.try_move_transformation(G::make_key(G::node_key(start_info), fk), t, flags);
      }

      // A path is not continued beyond its target. The size of the code stack equals the steps
      // used including this one, so with a limit of 3 the third step is recorded but not extended.
      if (fk == G::node_key(target_info) ||
          state.codes.size() >= static_cast<size_t>(std::max(max_steps, 0))) {
        continue;
      }
      // The counters must be raised before the iterator is built, since its limits depend on them:
      // with gt_limit 2, the node reached by the second geographic step is offered no more of that
      // kind.
      counts.add(e, 1);
      state.path.push_back(f);
      state.iterators.emplace_back(flags, graph, gt_limit < 0 || counts.gt < gt_limit,
                                   vt_limit < 0 || counts.vertical < vt_limit, far, f);
      state.accuracies.push_back(a);
      state.extents.push_back(std::move(x));
      state.areas.push_back(r);
      state.codes.push_back(step);
    }
    // A walk cut short by its budget leaves the stacks as it found them.
    while (!state.path.empty()) state.pop();
  }

 private:
  // What one encoded step adds to the walk's counters.
  struct Step {
    // Each field is 0 or 1. Every vertical step counts as changing heights, whether or not it
    // needs coordinates: 3205 gives heights 1, vertical 1 and uses_gcs 0, while 3207 gives
    // uses_gcs 1.
    int deprecated, custom, heights, gt, vertical, uses_gcs;
    explicit Step(int32_t e)
        : deprecated(Transform_info::is_deprecated(e)),
          custom(Transform_info::is_custom(e)),
          heights(Transform_info::transforms_heights(e)),
          gt(Transform_info::is_transform_gt(e)),
          vertical(Transform_info::is_transform_vt(e)),
          uses_gcs(Transform_info::uses_gcs(e)) {}
  };
  // The walk's counters: sums over the current path's steps.
  struct Counts {
    int deprecated = 0, custom = 0, gt = 0, vertical = 0, heights = 0, uses_gcs = 0;
    // The same encoded value must be added with +1 on the push and with -1 on the pop, or the
    // totals drift and the step limits go wrong.
    void add(int32_t e, int sign) {
      const Step s(e);
      deprecated += sign * s.deprecated;
      custom += sign * s.custom;
      gt += sign * s.gt;
      vertical += sign * s.vertical;
      heights += sign * s.heights;
      uses_gcs += sign * s.uses_gcs;
    }
  };
};

}  // namespace QO

#endif
