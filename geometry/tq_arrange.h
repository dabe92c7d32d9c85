/* The planar arrangement behind the exact overlays: segments of one or two inputs cut at every
 * contact on the integer grid (crossings rounded to the grid and re-checked until nothing crosses),
 * merged into edges that carry the winding change of each input, faces with their winding numbers,
 * and the rings bounding any set of faces. Internal to the geometry engine; nothing is exported. */
#ifndef STGEOM_TQ_ARRANGE_H
#define STGEOM_TQ_ARRANGE_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "shape/model/tq_shape.h"

namespace tq_arrange {

using I128 = __int128;

struct Pt {
  int64_t x, y;
  bool operator==(const Pt &o) const { return (x == o.x) & (y == o.y); }
  bool operator!=(const Pt &o) const { return !(*this == o); }
  bool operator<(const Pt &o) const { return x != o.x ? x < o.x : y < o.y; }
};

inline Pt P(const TqSimpleIntPoint &p) { return {p.x, p.y}; }

// The order of an arrangement's half-edges, in which its ring walks start and follow one another:
// by the lower then the upper end of their edge, then the one from the lower end first (dir 0).
struct HalfEdgeKey {
  Pt lo, hi;
  int dir;
  bool operator<(const HalfEdgeKey &o) const {
    if (lo != o.lo) return lo < o.lo;
    if (hi != o.hi) return hi < o.hi;
    return dir < o.dir;
  }
};

// Sign of the turn a -> b -> c, exact: 1 left, -1 right, 0 collinear.
inline int Orient(const Pt &a, const Pt &b, const Pt &c) {
  const I128 v = static_cast<I128>(b.x - a.x) * (c.y - a.y) -
                 static_cast<I128>(b.y - a.y) * (c.x - a.x);
  return static_cast<int>(v > 0) - static_cast<int>(v < 0);
}

// Whether c, collinear with a and b, lies on the closed segment a b.
inline bool WithinBox(const Pt &a, const Pt &b, const Pt &c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

// A directed input segment: `weight` is its winding change (+1 for a boundary with the input's
// inside on its left), `source` the input (0 or 1) it belongs to.
struct Segment {
  Pt a, b;
  int32_t source;
  int32_t weight;
};

// The box of segments' end points (INT64_MAX/INT64_MIN corners when there are none).
struct SegmentsBox {
  int64_t minx = INT64_MAX, miny = INT64_MAX, maxx = INT64_MIN, maxy = INT64_MIN;
  SegmentsBox() = default;
  explicit SegmentsBox(const std::vector<Segment> &segs) {
    for (const Segment &s : segs) {
      minx = std::min({minx, s.a.x, s.b.x});
      miny = std::min({miny, s.a.y, s.b.y});
      maxx = std::max({maxx, s.a.x, s.b.x});
      maxy = std::max({maxy, s.a.y, s.b.y});
    }
  }
};

// Error codes of the arrangement (shape error codes).
constexpr int kOk = 0;
constexpr int kNoRoom = -2012;      // more contacts than the bound allows
constexpr int kNoMemory = -2018;
constexpr int kNoConvergence = -2000;  // rounded crossings kept creating new ones
constexpr int kSameDirection = -3003;  // two edges leave a node the same way

// Every contact point of every pair of segments, by index of the segment it must cut. Returns kOk,
// or kNoRoom when more than `limit` cut points were found.
// With `across` only pairs of segments of different sources are tested. A collinear pair that
// overlaps is reported to `collinear` (when given) as the two segment indices.
int FindCuts(const std::vector<Segment> &segs, std::vector<std::vector<Pt>> &cuts, int64_t limit,
             bool across, std::vector<std::pair<int32_t, int32_t>> *collinear);

// What a run of Planarize reports when its caller asks. `kept` (one flag per input segment, or
// null) names segments that must come out uncut: when one would be cut the run stops at once
// with kOk and `kept_cut` set, its segments half cut. `tie_crossing` is set when two segments of
// one lowest x cross at a point inside both: which of them the rounded crossing is computed along
// then depends on their order in the array, not only on the segments.
struct PlanarizeWatch {
  const std::vector<uint8_t> *kept = nullptr;
  bool kept_cut = false;
  bool tie_crossing = false;
  // The caller vouches that two segments of one source meet only at shared ends: the first round
  // does not test such pairs.
  bool sources_apart = false;
  // The array the input segments were taken from (`whole`), with the place there of each input
  // segment (`taken`, increasing), when the caller vouches that the cutting of the whole array
  // cuts none of the segments left out and cuts the others as the cutting of the input does:
  // every round then meets the segments in the order in which the same round of the whole
  // array's cutting meets them (the segments left out in place of their own), so that two
  // crossing segments of one lowest x are cut as there.
  const std::vector<Segment> *whole = nullptr;
  const std::vector<int32_t> *taken = nullptr;
};

// Segments cut at every contact until no two of them cross or touch except at shared ends; at
// most `rounds` passes (kNoConvergence after that).
int Planarize(std::vector<Segment> &segs, int64_t limit, int rounds,
              PlanarizeWatch *watch = nullptr);

// Runs of segments handed to an arrangement as one edge each ("chains"): chain c is the
// segments segs[begin[c]] .. segs[begin[c + 1] - 1], each starting where the one before ends,
// all of one source and weight, at least two, and its first and last points differ. The caller
// vouches that the points inside a chain are ends of no other segment, and that no other segment
// meets the chain but at its ends: the arrangement of the chains' own segments would then have
// the same faces, windings and rings, each chain's points inside being nodes of two edges.
struct Chains {
  std::vector<Segment> segs;
  std::vector<int32_t> begin{0};
  size_t Count() const { return begin.size() - 1; }
};

// Status of a build with chains whose edges the arrangement cannot keep as chains (one meets
// another edge on both ends, or a point inside a chain folds back): build without them.
constexpr int kChainsRefused = -2990;

class Arrangement {
 public:
  // Builds edges, nodes and faces from planar segments of `sources` inputs; windings of each face
  // by input. kOk or an error code.
  int Build(const std::vector<Segment> &segs, int sources);
  // The same for the segments and the chains, each chain given in `segs` by the segment from its
  // first point to its last (with its source and weight): the faces and windings are those of
  // the segments with the chains' own segments. kChainsRefused when it cannot be made so.
  // `chains` must outlive the calls of RingsWithChains that follow.
  int Build(const std::vector<Segment> &segs, int sources, const Chains &chains);

  // Rings bounding the faces that `inside(winding per input)` selects, with the selected region
  // on their left: counter-clockwise shells, clockwise holes, no ring touching itself. Each ring is
  // closed (last point equals first).
  using Predicate = std::function<bool(const int32_t *winding)>;
  // `apart`, when given, is set when no point is a point of two of the rings and no ring passes a
  // point twice but its closing point: every node on the boundary is left by one boundary
  // half-edge only (rings of fewer than four points, which are left out, may clear it).
  int Rings(const Predicate &inside, std::vector<std::vector<Pt>> &rings,
            bool *apart = nullptr) const;
  // After a build with chains: the rings Rings would give for the arrangement of the segments
  // with every chain's own segments (same rings, points, first points and order, and `apart`).
  int RingsWithChains(const Predicate &inside, std::vector<std::vector<Pt>> &rings,
                      bool *apart = nullptr) const;

  // The sliver rule of the area overlay (two inputs): a bounded face whose area is below
  // `min_area` or whose squared longest envelope side over its area exceeds `max_thin`, and that
  // has a side which is no boundary of the second input, changes its winding of the first input:
  // covered by the second only, it joins the first; otherwise it leaves the first.
  void Slivers(double min_area, double max_thin);

  size_t EdgeCount() const { return edge_lo_.size(); }

 private:
  int sources_ = 1;
  std::vector<Pt> nodes_;
  std::vector<int32_t> edge_lo_, edge_hi_;      // node ids, lo < hi
  std::vector<int32_t> edge_delta_;             // sources_ per edge, winding change lo -> hi
  std::vector<int32_t> out_begin_, out_;        // outgoing half-edges by node, counter-clockwise
  std::vector<int32_t> pos_;                    // place of a half-edge in its node's list
  std::vector<int32_t> next_;                   // successor of a half-edge in its face
  std::vector<int32_t> face_;                   // face left of each half-edge
  std::vector<int32_t> face_first_;             // one half-edge of each face
  std::vector<int32_t> winding_;                // sources_ per face
  int32_t face_count_ = 0;
  // With chains: the chain of each edge (-1 for none), and whether the chain runs from the
  // edge's lower node to its upper one.
  const Chains *chains_ = nullptr;
  std::vector<int32_t> chain_of_edge_;
  std::vector<uint8_t> chain_forward_;
  std::vector<int32_t> chain_min_seg_;  // per chain, its segment of least ends

  int BuildImpl(const std::vector<Segment> &segs, int sources, const Chains *chains);
  // Direction of half-edge h from its origin: towards its other node, or for a chain's edge
  // along the chain's first segment from that end. Here, to be inlined in the ordering of each
  // node's edges.
  Pt Direction(int32_t h) const {
    const int32_t e = h >> 1;
    if (chains_ != nullptr && chain_of_edge_[e] >= 0) {
      const int32_t c = chain_of_edge_[e];
      if (AlongChain(h)) {
        const Segment &f = chains_->segs[chains_->begin[c]];
        return Pt{f.b.x - f.a.x, f.b.y - f.a.y};
      }
      const Segment &l = chains_->segs[chains_->begin[c + 1] - 1];
      return Pt{l.a.x - l.b.x, l.a.y - l.b.y};
    }
    const Pt &o = nodes_[Origin(h)], &d = nodes_[Dest(h)];
    return Pt{d.x - o.x, d.y - o.y};
  }
  // Whether half-edge h runs along its chain's order.
  bool AlongChain(int32_t h) const { return ((h & 1) == 0) == (chain_forward_[h >> 1] != 0); }

  int32_t Origin(int32_t h) const { return (h & 1) ? edge_hi_[h >> 1] : edge_lo_[h >> 1]; }
  int32_t Dest(int32_t h) const { return (h & 1) ? edge_lo_[h >> 1] : edge_hi_[h >> 1]; }
  int32_t Delta(int32_t h, int s) const {
    const int32_t d = edge_delta_[static_cast<size_t>(h >> 1) * sources_ + s];
    return (h & 1) ? -d : d;
  }
  // The half-edge that follows h in the walk of the face on its left.
  int32_t Next(int32_t h) const { return next_[h]; }
  // The first half-edge out of h's destination, clockwise from h's twin, that is on the
  // boundary; -1 when none is.
  template <typename OnBoundary>
  int32_t NextOnBoundary(int32_t h, OnBoundary boundary) const {
    const int32_t v = Dest(h);
    const int32_t b = out_begin_[v], k = out_begin_[v + 1] - b;
    const int32_t i = pos_[h ^ 1] - b;
    for (int32_t r = 1; r < k; ++r) {
      const int32_t e = out_[b + (i >= r ? i - r : i - r + k)];
      if (boundary(e)) return e;
    }
    return -1;
  }
  // Whether more than one boundary half-edge leaves node v, so that the boundary's walks pass v
  // more than once. Never at a node of two edges: of its two half-edges out, one has on its left
  // the face the other has on its right, so they cannot both have the selected side on the left.
  template <typename OnBoundary>
  bool SharedOnBoundary(int32_t v, OnBoundary boundary) const {
    const int32_t b = out_begin_[v], end = out_begin_[v + 1];
    if (end - b <= 2) return false;
    int32_t found = 0;
    for (int32_t k = b; k < end; ++k) found += boundary(out_[k]) ? 1 : 0;
    return found > 1;
  }
};

// Signed area of a closed ring (last point equal to the first), exact then halved.
double RingArea(const std::vector<Pt> &ring);
// The same area, with the ring's envelope (as RingEnvelopes gives it) in `env`, in fewer steps.
double RingAreaAndEnvelope(const std::vector<Pt> &ring, TqIntEnvelope &env);
// The same, with the ring's area as TqsShellArea measures it on the ring's points in `shell`.
double RingAreaEnvelopeAndShell(const std::vector<Pt> &ring, TqIntEnvelope &env, double &shell);
// For a closed ring of n >= 4 points (p[n - 1] repeating p[0]): the box of its points in `env`,
// and the sum of (x[k] - x[0]) (y[k + 1] - y[k - 1]) for k from 1 to n - 2 modulo 2^64 (twice
// the ring's area modulo 2^64) when the box's sides are below 2^31 (otherwise any number).
uint64_t ClosedRingSum(const Pt *p, size_t n, TqIntEnvelope &env);
// The same, with the terms, each a whole number, also converted to doubles and added one at a time
// in the ring's order into `shell` (twice the ring's area as TqsShellArea takes it when the box's
// sides are below 2^31; otherwise any number).
uint64_t ClosedRingSumAndShell(const Pt *p, size_t n, TqIntEnvelope &env, double &shell);
// For tests: turns the four-lane road of ClosedRingSum off, or back on where the processor has
// it; answers whether it is taken now.
int ClosedRingSumAllowLanes(int allow);

// Whether the midpoint of the segment p q lies strictly inside the closed ring; it must not lie on
// the ring.
bool MidpointInRing(const Pt &p, const Pt &q, const std::vector<Pt> &ring);

// The envelope of each ring.
std::vector<TqIntEnvelope> RingEnvelopes(const std::vector<std::vector<Pt>> &rings);

// Whether the midpoint of p q lies inside the area the closed rings bound (even-odd, which is the
// winding of a verified area), env their envelopes; it must not lie on a ring.
bool MidpointInRings(const Pt &p, const Pt &q, const std::vector<std::vector<Pt>> &rings,
                     const std::vector<TqIntEnvelope> &env);

// Rings (closed) of an area shape, in shape order, with zero-length segments left in.
int ShapeRings(const TqShape *shape, std::vector<std::vector<Pt>> &rings);

// Shells with their holes: each hole joined to the smallest shell holding it; holes in no shell
// are dropped. `order` receives, per shell in decreasing area, the shell index then its holes;
// `env`, when given, the envelope of each ring (RingEnvelopes). kOk, or TQ_ERR_INTERRUPTED when
// the host asked to stop.
int NestRings(const std::vector<std::vector<Pt>> &rings, const std::vector<double> &areas,
              std::vector<std::vector<int32_t>> &order, std::vector<TqIntEnvelope> *env = nullptr);
// The same nesting with the rings' envelopes given (RingEnvelopes). `holes_in_shells`: the caller
// vouches that every hole lies in a shell, its first segment's midpoint strictly inside (the rings
// of a region an arrangement bounds, whose holes are the inner rings of bounded faces): a hole
// that only one shell's envelope holds is then joined to it without the test.
int NestEnvelopedRings(const std::vector<std::vector<Pt>> &rings, const std::vector<double> &areas,
                       const std::vector<TqIntEnvelope> &env,
                       std::vector<std::vector<int32_t>> &order, bool holes_in_shells = false);

}  // namespace tq_arrange

#endif
