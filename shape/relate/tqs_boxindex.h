/* A static index of integer boxes (the boxes of a shape's segments) answering which boxes meet a
 * query box: the boxes are packed into a tree, sorted into vertical slices by the x of their
 * centres and within each slice by y, kFan to a node, and every level above packs the one below in
 * the same way. Building costs n log n, a query log n plus the boxes it finds. Internal to the
 * engine; nothing is exported. */
#ifndef STGEOM_TQS_BOXINDEX_H
#define STGEOM_TQS_BOXINDEX_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class TqsBoxIndex {
 public:
  struct Box {
    int64_t minx, miny, maxx, maxy;
    bool Meets(const Box &o) const {
      return !(maxx < o.minx || o.maxx < minx || maxy < o.miny || o.maxy < miny);
    }
  };

  /* Indexes the boxes; a query names a box by its position in `boxes`. */
  void Build(const std::vector<Box> &boxes) {
    Build(boxes, [] { return false; });
  }

  /* The same, asking stop() between the sorts of the slices: false, and an index to be built
   * again, when stop() answers true. */
  template <class Stop>
  bool Build(const std::vector<Box> &boxes, Stop stop) {
    levels_.clear();
    std::vector<Node> level(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k) level[k] = Node{boxes[k], static_cast<int32_t>(k)};
    while (true) {
      if (!Pack(level, stop)) {
        levels_.clear();
        return false;
      }
      levels_.push_back(std::move(level));
      const std::vector<Node> &below = levels_.back();
      if (below.size() <= 1) break;
      level.assign((below.size() + kFan - 1) / kFan, Node{});
      for (size_t k = 0; k < level.size(); ++k) {
        const size_t first = k * kFan, last = std::min(below.size(), first + kFan);
        Box b = below[first].box;
        for (size_t c = first + 1; c < last; ++c) Join(b, below[c].box);
        level[k] = Node{b, static_cast<int32_t>(first)};
      }
    }
    return true;
  }

  bool Empty() const { return levels_.empty() || levels_[0].empty(); }

  /* Positions of the boxes that meet q (closed), in no particular order, appended to out. */
  void Query(const Box &q, std::vector<int32_t> &out) const {
    if (Empty()) return;
    Visit(static_cast<int>(levels_.size()) - 1, 0, q, out);
  }

  /* The same positions in increasing order. */
  void QuerySorted(const Box &q, std::vector<int32_t> &out) const {
    out.clear();
    Query(q, out);
    std::sort(out.begin(), out.end());
  }

 private:
  static constexpr size_t kFan = 8;

  struct Node {
    Box box;
    int32_t ref;  // leaf level: the box's position; above: the first child's index below
  };

  static void Join(Box &a, const Box &b) {
    a.minx = std::min(a.minx, b.minx);
    a.miny = std::min(a.miny, b.miny);
    a.maxx = std::max(a.maxx, b.maxx);
    a.maxy = std::max(a.maxy, b.maxy);
  }

  // Sort-tile order: slices by centre x, each slice by centre y. Centres are kept as sums to stay
  // exact.
  template <class Stop>
  static bool Pack(std::vector<Node> &level, Stop &stop) {
    const size_t n = level.size();
    if (n <= kFan) return true;
    auto cx = [](const Node &a) { return (a.box.minx >> 1) + (a.box.maxx >> 1); };
    auto cy = [](const Node &a) { return (a.box.miny >> 1) + (a.box.maxy >> 1); };
    std::sort(level.begin(), level.end(), [&](const Node &a, const Node &b) { return cx(a) < cx(b); });
    const size_t leaves = (n + kFan - 1) / kFan;
    const size_t slices = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(leaves))));
    const size_t per_slice = slices * kFan;
    for (size_t first = 0; first < n; first += per_slice) {
      if (stop()) return false;
      const auto b = level.begin() + static_cast<std::ptrdiff_t>(first);
      const auto e = level.begin() + static_cast<std::ptrdiff_t>(std::min(n, first + per_slice));
      std::sort(b, e, [&](const Node &p, const Node &q) { return cy(p) < cy(q); });
    }
    return true;
  }

  void Visit(int depth, size_t node, const Box &q, std::vector<int32_t> &out) const {
    const std::vector<Node> &level = levels_[static_cast<size_t>(depth)];
    if (depth == 0) {
      if (level[node].box.Meets(q)) out.push_back(level[node].ref);
      return;
    }
    if (!level[node].box.Meets(q)) return;
    const std::vector<Node> &below = levels_[static_cast<size_t>(depth) - 1];
    const size_t first = static_cast<size_t>(level[node].ref);
    const size_t last = std::min(below.size(), first + kFan);
    for (size_t c = first; c < last; ++c) Visit(depth - 1, c, q, out);
  }

  std::vector<std::vector<Node>> levels_;
};

#endif
