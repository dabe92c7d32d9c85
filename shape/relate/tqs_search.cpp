/* The search test: every segment of each shape is cut where the other shape meets it, each piece
 * and each vertex is located in the other shape (interior, boundary or exterior) exactly on the
 * grid's integers, and the dimensions of the meetings fill the matrix; the flags follow. The
 * segments of each shape are indexed by their boxes and its vertices sorted, so that every
 * search of the other shape's segments or vertices costs log n plus what it finds. */
#include "shape/relate/tqs_search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_boxindex.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_runs.h"

namespace {

using I128 = __int128;
using Pt = TqSimpleIntPoint;

enum Loc { kB = 0, kI = 1, kE = 2 };

struct Seg {
  Pt p, q;
  bool left = true;  // the area lies left of p -> q (areas only)
};

// One shape taken apart for the test: its dimension, segments, vertices and boundary points.
struct Geo {
  int dim = 0;
  std::vector<Seg> segs;
  std::vector<Pt> verts;
  std::vector<Pt> ends;  // boundary points of a line (mod-2 rule), sorted
  int64_t minx = 0, miny = 0, maxx = -1, maxy = -1;
  // Filled by Index: the segments' boxes and the vertices in order; the chains of segments that
  // follow on from each other (whole rings, one or more) with their boxes.
  TqsBoxIndex index;
  std::vector<Pt> sorted;
  std::vector<int32_t> chain_of;  // per segment
  std::vector<TqsBoxIndex::Box> chain_box;
  TqsBoxIndex chains;
  mutable std::vector<int32_t> hits, around;  // scratch of the searches
  mutable std::vector<char> holds;            // per chain: its box holds the point searched
  bool indexed = false;
};

bool Same(const Pt &a, const Pt &b) { return a.x == b.x && a.y == b.y; }
bool Less(const Pt &a, const Pt &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
bool IsSep(const Pt &p) { return p.x == -1; }

I128 Cross(const Pt &o, const Pt &a, const Pt &b) {
  return I128(a.x - o.x) * I128(b.y - o.y) - I128(a.y - o.y) * I128(b.x - o.x);
}
I128 Dot(const Pt &o, const Pt &a, const Pt &b) {
  return I128(a.x - o.x) * I128(b.x - o.x) + I128(a.y - o.y) * I128(b.y - o.y);
}

int DimOf(int entity) {
  switch (entity & 0xff) {
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE: return 1;
    case TQ_ENTITY_AREA: return 2;
    default: return 0;
  }
}

void Grow(Geo &g, const Pt &p) {
  if (g.maxx < g.minx) {
    g.minx = g.maxx = p.x;
    g.miny = g.maxy = p.y;
    return;
  }
  g.minx = std::min(g.minx, p.x);
  g.maxx = std::max(g.maxx, p.x);
  g.miny = std::min(g.miny, p.y);
  g.maxy = std::max(g.maxy, p.y);
}

// Takes a shape apart ring by ring (line part by line part): no segment joins two rings of an
// area part. Each segment of an area remembers on which side the area lies: the left of a shell
// written counter-clockwise and of a hole written clockwise, whichever way a ring was written.
// Shapes of many small parts take a while: the host is heard every so many points.
int Build(const TqShape *s, Geo &g) {
  g.dim = DimOf(s->entity);
  if (s->entity == TQ_ENTITY_NIL || s->points == nullptr || s->num_points <= 0) return TQ_OK;
  TqsPoll poll;
  g.verts.reserve(static_cast<size_t>(s->num_points));
  if (g.dim == 0) {
    for (int32_t k = 0; k < s->num_points; ++k) {
      if (poll.Due()) return TQ_ERR_INTERRUPTED;
      if (IsSep(s->points[k])) continue;
      g.verts.push_back(s->points[k]);
      Grow(g, s->points[k]);
    }
    return TQ_OK;
  }
  g.segs.reserve(static_cast<size_t>(s->num_points));
  const int status =
      tqs_runs::ForEachRing(s, [&](int32_t start, int32_t count, int32_t, int32_t index) {
        if (poll.Due(count)) return TQ_ERR_INTERRUPTED;
        const Pt *p = s->points + start;
        const bool left = g.dim < 2 || (TqsShellArea(p, p + count - 1) > 0.0) == (index == 0);
        for (int32_t k = 0; k < count; ++k) {
          g.verts.push_back(p[k]);
          Grow(g, p[k]);
          if (k + 1 < count && !Same(p[k], p[k + 1])) g.segs.push_back({p[k], p[k + 1], left});
        }
        if (g.dim == 1) {
          g.ends.push_back(p[0]);
          g.ends.push_back(p[count - 1]);
        }
        return TQ_OK;
      });
  if (status != TQ_OK) return status;
  if (g.dim == 1) {  // mod-2 rule: an end point shared by an even number of path ends is interior
    if (!TqsSortInterruptible(g.ends.begin(), g.ends.end(), Less)) return TQ_ERR_INTERRUPTED;
    std::vector<Pt> odd;
    for (size_t k = 0; k < g.ends.size();) {
      size_t e = k;
      while (e < g.ends.size() && Same(g.ends[e], g.ends[k])) ++e;
      if ((e - k) % 2 == 1) odd.push_back(g.ends[k]);
      k = e;
    }
    g.ends.swap(odd);
  }
  return TQ_OK;
}

// Indexes the segments and chains and sorts the vertices, once per shape, asking the host between
// the steps and every so many segments; false when it asked to stop (the shape is then left
// unindexed, to be indexed afresh by a later test).
bool IndexOnce(Geo &g);
bool Index(Geo &g) {
  if (g.indexed) return true;
  if (IndexOnce(g)) {
    g.indexed = true;
    return true;
  }
  g.chain_of.clear();
  g.chain_box.clear();
  g.holds.clear();
  g.sorted.clear();
  return false;
}

bool IndexOnce(Geo &g) {
  std::vector<TqsBoxIndex::Box> boxes(g.segs.size());
  g.chain_of.resize(g.segs.size());
  for (size_t k = 0; k < g.segs.size(); ++k) {
    if (TqsInterruptDue(static_cast<int64_t>(k))) return false;
    const Seg &s = g.segs[k];
    boxes[k] = {std::min(s.p.x, s.q.x), std::min(s.p.y, s.q.y), std::max(s.p.x, s.q.x),
                std::max(s.p.y, s.q.y)};
    if (k == 0 || !Same(g.segs[k - 1].q, s.p)) {
      g.chain_box.push_back(boxes[k]);
    } else {
      TqsBoxIndex::Box &b = g.chain_box.back();
      b = {std::min(b.minx, boxes[k].minx), std::min(b.miny, boxes[k].miny),
           std::max(b.maxx, boxes[k].maxx), std::max(b.maxy, boxes[k].maxy)};
    }
    g.chain_of[k] = static_cast<int32_t>(g.chain_box.size()) - 1;
  }
  auto stop = [] { return TqInterruptRequested() != 0; };
  if (!g.index.Build(boxes, stop) || !g.chains.Build(g.chain_box, stop)) return false;
  g.holds.assign(g.chain_box.size(), 0);
  g.sorted = g.verts;
  return TqsSortInterruptible(g.sorted.begin(), g.sorted.end(), Less);
}

bool IsVertex(const Geo &g, const Pt &p) {
  return std::binary_search(g.sorted.begin(), g.sorted.end(), p, Less);
}

// Segments of g whose boxes meet the box, in g's order, into g.hits.
const std::vector<int32_t> &Near(const Geo &g, int64_t minx, int64_t miny, int64_t maxx,
                                 int64_t maxy) {
  g.index.QuerySorted({minx, miny, maxx, maxy}, g.hits);
  return g.hits;
}

int64_t FloorDiv(I128 v, I128 d) {
  I128 q = v / d;
  if (q * d != v && (v < 0) != (d < 0)) --q;
  return static_cast<int64_t>(q);
}

bool OnSegment(const Seg &s, const Pt &p) {
  if (Cross(s.p, s.q, p) != 0) return false;
  return std::min(s.p.x, s.q.x) <= p.x && p.x <= std::max(s.p.x, s.q.x) &&
         std::min(s.p.y, s.q.y) <= p.y && p.y <= std::max(s.p.y, s.q.y);
}

bool IsEnd(const Geo &g, const Pt &p) {
  return std::binary_search(g.ends.begin(), g.ends.end(), p, Less);
}

// The edges of g that may cross the level of a point (x0..x1, y0..y1 about it) to its right, in
// no order: only those of the chains whose boxes hold the point, since the rings of any other
// chain cross the ray an even number of times. Into g.hits.
const std::vector<int32_t> &Ray(const Geo &g, int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
  g.hits.clear();
  g.around.clear();
  g.chains.Query({x0, y0, x1, y1}, g.around);
  int64_t reach = x0;
  for (int32_t c : g.around) {
    g.holds[c] = 1;
    reach = std::max(reach, g.chain_box[c].maxx);
  }
  if (!g.around.empty()) g.index.Query({x0, y0, reach, y1}, g.hits);
  g.hits.erase(std::remove_if(g.hits.begin(), g.hits.end(),
                              [&](int32_t k) { return g.holds[g.chain_of[k]] == 0; }),
               g.hits.end());
  for (int32_t c : g.around) g.holds[c] = 0;
  return g.hits;
}

// Crossing parity of a point (coordinates times `scale`) against the rings of an area: the edges
// that cross its level to its right.
bool InsideScaled(const Geo &g, I128 px, I128 py, I128 scale) {
  bool in = false;
  const int64_t ylo = FloorDiv(py, scale), yhi = -FloorDiv(-py, scale);
  for (int32_t k : Ray(g, FloorDiv(px, scale), -FloorDiv(-px, scale), ylo, yhi)) {
    const Seg &s = g.segs[k];
    const I128 ax = I128(s.p.x) * scale, ay = I128(s.p.y) * scale;
    const I128 bx = I128(s.q.x) * scale, by = I128(s.q.y) * scale;
    if ((ay > py) == (by > py)) continue;
    // x of the edge at py compared with px, without division.
    const I128 lhs = (px - ax) * (by - ay), rhs = (bx - ax) * (py - ay);
    if ((by > ay) ? lhs < rhs : lhs > rhs) in = !in;
  }
  return in;
}

Loc Locate(const Geo &g, const Pt &p) {
  if (g.dim == 0) return IsVertex(g, p) ? kI : kE;
  if (p.x < g.minx || p.x > g.maxx || p.y < g.miny || p.y > g.maxy) return kE;
  if (g.dim == 1) {
    if (IsEnd(g, p)) return kB;
    for (int32_t k : Near(g, p.x, p.y, p.x, p.y))
      if (OnSegment(g.segs[k], p)) return kI;
    return IsVertex(g, p) ? kI : kE;  // a line of one repeated point
  }
  for (int32_t k : Near(g, p.x, p.y, p.x, p.y))
    if (OnSegment(g.segs[k], p)) return kB;
  return InsideScaled(g, p.x, p.y, 1) ? kI : kE;
}

// A point given as long doubles, known to lie on no segment of g.
Loc LocateOff(const Geo &g, long double x, long double y) {
  if (g.dim < 2) return kE;
  bool in = false;
  const long double top = static_cast<long double>(INT64_MAX) / 2;
  if (!(std::fabs(x) < top && std::fabs(y) < top)) return kE;
  for (int32_t k : Ray(g, static_cast<int64_t>(std::floor(x)), static_cast<int64_t>(std::ceil(x)),
                       static_cast<int64_t>(std::floor(y)), static_cast<int64_t>(std::ceil(y)))) {
    const Seg &s = g.segs[k];
    const long double ay = s.p.y, by = s.q.y;
    if ((ay > y) == (by > y)) continue;
    const long double xc = s.p.x + (y - ay) * (long double)(s.q.x - s.p.x) / (by - ay);
    if (x < xc) in = !in;
  }
  return in ? kI : kE;
}

struct Ctx {
  int32_t flags = 0;
  int32_t *m = nullptr;
  bool two_areas = false;
  TqsPoll poll;
  // The cells found not empty so far, and the goal that ends the test early (none by default).
  uint32_t found = 0;
  uint32_t any_of = 0, all_of = 0;
  void Raise(int cell, int d) {
    if (m[cell] < d) m[cell] = d;
    found |= 1u << cell;
  }
  // Cells only grow, so once the goal is met the rest of the test cannot change the answer.
  bool Decided() const {
    return (found & any_of) != 0 || (all_of != 0 && (found & all_of) == all_of);
  }
};

int Cell(int part_a, Loc loc_b) {  // part_a: kB or kI of the first shape
  return part_a * 3 + loc_b;
}

Loc VertexPart(const Geo &g, const Pt &p) {
  if (g.dim == 0) return kI;
  if (g.dim == 2) return kB;
  return IsEnd(g, p) ? kB : kI;
}

// Locates every vertex of `g` in `o`; `swap` when g is the second shape. False when the host
// asked to stop.
bool Vertices(const Geo &g, const Geo &o, bool swap, Ctx &c) {
  for (const Pt &v : g.verts) {
    if (c.Decided()) return true;
    const Loc own = VertexPart(g, v), other = Locate(o, v);
    if (c.poll.Due(1 + static_cast<int64_t>(o.hits.size()))) return false;
    c.Raise(swap ? Cell(other, own) : Cell(own, other), 0);
    if (other == kE) continue;
    c.flags |= IsVertex(o, v) ? TQS_REL_SHARED_VERTEX : TQS_REL_VERTEX_ON_SEGMENT;
  }
  return true;
}

struct Cut {
  long double t;
};

// Whether the crossing of segment s of g with segment x, at s.p + t (s.q - s.p) and inside both,
// is a boundary point of the line g: a grid point that is one of g's ends. t is rounded to the
// nearest grid point and the point checked exactly on both segments.
bool EndInside(const Geo &g, const Seg &s, const Seg &x, long double t) {
  if (g.dim != 1 || g.ends.empty()) return false;
  const long double fx = s.p.x + t * (long double)(s.q.x - s.p.x);
  const long double fy = s.p.y + t * (long double)(s.q.y - s.p.y);
  const Pt p{static_cast<int64_t>(std::llround(fx)), static_cast<int64_t>(std::llround(fy))};
  return IsEnd(g, p) && OnSegment(s, p) && OnSegment(x, p);
}

// Cuts every segment of g where o meets it and locates each piece; `swap` and the answer as
// above.
bool Pieces(const Geo &g, const Geo &o, bool swap, Ctx &c) {
  const Loc own = g.dim == 2 ? kB : kI;
  std::vector<long double> cuts;
  std::vector<std::pair<long double, long double>> shared;
  std::vector<char> shared_same;  // the two areas lie on one side of the shared piece
  std::vector<int32_t> near;
  for (const Seg &a : g.segs) {
    if (c.Decided()) return true;
    if (c.poll.Due()) return false;
    cuts.assign({0.0L, 1.0L});
    shared.clear();
    shared_same.clear();
    const int64_t ax0 = std::min(a.p.x, a.q.x), ax1 = std::max(a.p.x, a.q.x);
    const int64_t ay0 = std::min(a.p.y, a.q.y), ay1 = std::max(a.p.y, a.q.y);
    const I128 len2 = Dot(a.p, a.q, a.q);
    if (o.dim > 0 && !(ax1 < o.minx || ax0 > o.maxx || ay1 < o.miny || ay0 > o.maxy)) {
      // The segments of o whose boxes meet a's, in o's order.
      o.index.QuerySorted({ax0, ay0, ax1, ay1}, near);
      if (c.poll.Due(static_cast<int64_t>(near.size()))) return false;
      for (int32_t nb : near) {
        const Seg &b = o.segs[nb];
        const I128 d1 = Cross(a.p, a.q, b.p), d2 = Cross(a.p, a.q, b.q);
        if (d1 == 0 && d2 == 0) {  // collinear
          const long double t1 = (long double)Dot(a.p, a.q, b.p) / (long double)len2;
          const long double t2 = (long double)Dot(a.p, a.q, b.q) / (long double)len2;
          const long double lo = std::max(0.0L, std::min(t1, t2));
          const long double hi = std::min(1.0L, std::max(t1, t2));
          if (hi <= lo) continue;  // they meet at most in a vertex
          cuts.push_back(lo);
          cuts.push_back(hi);
          shared.emplace_back(lo, hi);
          const bool same = t2 > t1;
          shared_same.push_back(same == (a.left == b.left));
          c.flags |= TQS_REL_COLLINEAR;
          if ((Same(a.p, b.p) && Same(a.q, b.q)) || (Same(a.p, b.q) && Same(a.q, b.p)))
            c.flags = (c.flags & ~TQS_REL_COLLINEAR) |
                      (same ? TQS_REL_SHARED_SAME : TQS_REL_SHARED_OPPOSITE);
          continue;
        }
        if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0)) continue;
        const I128 d3 = Cross(b.p, b.q, a.p), d4 = Cross(b.p, b.q, a.q);
        if ((d3 > 0 && d4 > 0) || (d3 < 0 && d4 < 0)) continue;
        const long double t = (long double)d3 / (long double)(d3 - d4);
        if (t > 0.0L && t < 1.0L) cuts.push_back(t);
        if (d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0) {  // a crossing inside both segments
          c.flags |= TQS_REL_CROSS;
          // A line may end inside one of its own segments: a crossing there is its boundary,
          // which the vertex passes locate (the end is a vertex), not a meeting of interiors.
          if (EndInside(g, a, b, t) || EndInside(o, b, a, (long double)d1 / (long double)(d1 - d2)))
            continue;
          const Loc theirs = o.dim == 2 ? kB : kI;
          c.Raise(swap ? Cell(theirs, own) : Cell(own, theirs), 0);
        }
      }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const bool whole = cuts.size() == 2;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const long double t0 = cuts[k], t1 = cuts[k + 1];
      Loc loc = kE;
      int side = 0;  // shared piece: 1 interiors on one side, 2 on opposite sides
      for (size_t s = 0; s < shared.size(); ++s)
        if (shared[s].first <= t0 && t1 <= shared[s].second) {
          loc = o.dim == 2 ? kB : kI;
          if (g.dim == 2 && o.dim == 2) side = shared_same[s] != 0 ? 1 : 2;
          break;
        }
      if (side == 0 && loc == kE && o.dim == 2) {
        if (whole) {  // the vertices decide unless both lie on the other's boundary
          const Loc lp = Locate(o, a.p), lq = Locate(o, a.q);
          if (lp != kB)
            loc = lp;
          else if (lq != kB)
            loc = lq;
          else
            loc = InsideScaled(o, I128(a.p.x) + a.q.x, I128(a.p.y) + a.q.y, 2) ? kI : kE;
        } else {
          const long double tm = (t0 + t1) / 2;
          loc = LocateOff(o, a.p.x + tm * (long double)(a.q.x - a.p.x),
                          a.p.y + tm * (long double)(a.q.y - a.p.y));
        }
        if (c.poll.Due(static_cast<int64_t>(o.hits.size()))) return false;
      }
      c.Raise(swap ? Cell(loc, own) : Cell(own, loc), 1);
      if (g.dim == 2 && o.dim == 2) {  // what the piece says of the two interiors
        int ii = -1, ie = -1, ei = -1;   // cells seen from g
        if (loc == kI) ii = ei = 2;
        else if (loc == kE) ie = 2;
        else if (side == 1) ii = 2;
        else ie = ei = 2;
        if (ii > 0) c.Raise(TQS_II, 2);
        if (ie > 0) c.Raise(swap ? TQS_EI : TQS_IE, 2);
        if (ei > 0) c.Raise(swap ? TQS_IE : TQS_EI, 2);
      }
    }
  }
  return true;
}

bool HasBoundary(const Geo &g) {
  return g.dim == 2 || (g.dim == 1 && !g.ends.empty());
}

void Finish(const Geo &A, const Geo &B, Ctx &c) {
  int32_t *m = c.m;
  m[TQS_EE] = 2;
  if (A.dim == 2 && B.dim < 2) m[TQS_IE] = 2;
  if (B.dim == 2 && A.dim < 2) m[TQS_EI] = 2;
  if (m[TQS_II] >= 0) c.flags |= TQS_REL_INTERIORS;
  if (m[TQS_BB] >= 0) c.flags |= TQS_REL_BOUNDARIES;
  if (A.dim < 2 && B.dim < 2) {
    if (m[TQS_BI] >= 0) c.flags |= TQS_REL_BOUNDARY_INTERIOR;
    if (m[TQS_IB] >= 0) c.flags |= TQS_REL_INTERIOR_BOUNDARY;
  }
  const bool a_in = m[TQS_IE] < 0 && m[TQS_BE] < 0 && !A.verts.empty();
  const bool b_in = m[TQS_EI] < 0 && m[TQS_EB] < 0 && !B.verts.empty();
  if (a_in) c.flags |= TQS_REL_A_IN_B;
  if (b_in) c.flags |= TQS_REL_B_IN_A;
  if (a_in && b_in) c.flags |= TQS_REL_IDENTICAL;
}

// The test of two shapes taken apart (indexed here when they are not yet). With a goal the test
// ends as soon as the goal's cells decide; the matrix then holds what was found so far, and of
// the flags only the ran flag is to be relied on.
int TestGeos(Geo &A, Geo &B, const TqsSrchGoal *goal, int32_t *flags, TqsRelationMatrix *matrix) {
  Ctx c;
  c.m = matrix->dim;
  std::fill(c.m, c.m + 9, -1);
  c.flags = TQS_REL_RAN;
  c.two_areas = A.dim == 2 && B.dim == 2;
  const bool apart = A.verts.empty() || B.verts.empty() || A.maxx < B.minx || B.maxx < A.minx ||
                     A.maxy < B.miny || B.maxy < A.miny;
  if (apart) {
    if (!A.verts.empty()) {
      c.Raise(TQS_IE, A.dim);
      if (HasBoundary(A)) c.Raise(TQS_BE, A.dim - 1);
    }
    if (!B.verts.empty()) {
      c.Raise(TQS_EI, B.dim);
      if (HasBoundary(B)) c.Raise(TQS_EB, B.dim - 1);
    }
    c.m[TQS_EE] = 2;
    *flags = c.flags;
    return TQ_OK;
  }
  if (goal != nullptr) {
    c.any_of = goal->any_of;
    c.all_of = goal->all_of;
    // The cells that Finish fills whatever the test finds count towards the goal from the start.
    c.Raise(TQS_EE, 2);
    if (A.dim == 2 && B.dim < 2) c.Raise(TQS_IE, 2);
    if (B.dim == 2 && A.dim < 2) c.Raise(TQS_EI, 2);
  }
  // Taking big shapes apart takes a while: the host is heard between the steps.
  if (TqInterruptRequested() != 0) return TQ_ERR_INTERRUPTED;
  bool going = true;
  if (goal == nullptr) {
    if (!Index(A) || !Index(B)) return TQ_ERR_INTERRUPTED;
    going = Vertices(A, B, false, c) && Vertices(B, A, true, c) && Pieces(A, B, false, c) &&
            Pieces(B, A, true, c);
  } else {
    // The steps fill the matrix in any order alike. Towards a goal, the shape that is indexed
    // already (a staged one; else the first) is searched for the other's vertices and segments
    // first, so that a goal met there spares indexing the other. A goal of cells that must all
    // be found asks for interiors, which the pieces of segments find; one cell of many is
    // usually found at a vertex already.
    const bool b_indexed = B.indexed && !A.indexed;
    Geo &x = b_indexed ? B : A, &y = b_indexed ? A : B;
    const bool y_second = !b_indexed, pieces_first = c.all_of != 0;
    auto search = [&](Geo &g, Geo &o, bool swap) {
      if (pieces_first) return Pieces(g, o, swap, c) && Vertices(g, o, swap, c);
      return Vertices(g, o, swap, c) && Pieces(g, o, swap, c);
    };
    if (!Index(x)) return TQ_ERR_INTERRUPTED;
    going = search(y, x, y_second);
    if (going && !c.Decided()) {
      if (TqInterruptRequested() != 0) return TQ_ERR_INTERRUPTED;
      if (!Index(y)) return TQ_ERR_INTERRUPTED;
      going = search(x, y, !y_second);
    }
  }
  if (!going) return TQ_ERR_INTERRUPTED;
  Finish(A, B, c);
  *flags = c.flags;
  return TQ_OK;
}

int Test(const TqShape *a, const TqShape *b, int32_t *flags, TqsRelationMatrix *matrix) {
  Geo A, B;
  int status = Build(a, A);
  if (status == TQ_OK) status = Build(b, B);
  if (status != TQ_OK) return status;
  return TestGeos(A, B, nullptr, flags, matrix);
}

bool Overlap(const TqIntEnvelope &a, const TqIntEnvelope &b) {
  return !(a.maxx < b.minx || b.maxx < a.minx || a.maxy < b.miny || b.maxy < a.miny);
}
bool Inside(const TqIntEnvelope &a, const TqIntEnvelope &b, bool strict) {
  if (strict) return a.minx > b.minx && a.maxx < b.maxx && a.miny > b.miny && a.maxy < b.maxy;
  return a.minx >= b.minx && a.maxx <= b.maxx && a.miny >= b.miny && a.maxy <= b.maxy;
}

}  // namespace

struct TqsSrchPrepared {
  Geo geo;
};

extern "C" {

int TqsSrchPrepare(const TqShape *shape, TqsSrchPrepared **out) {
  if (out == nullptr) return TQ_ERR_NULL_POINTER;
  *out = nullptr;
  if (shape == nullptr) return TQ_ERR_NULL_POINTER;
  try {
    TqsSrchPrepared *p = new TqsSrchPrepared;
    const int status = Build(shape, p->geo);
    if (status != TQ_OK) {
      delete p;
      return status;
    }
    *out = p;
    return TQ_OK;
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

TqsSrchGoal TqsSrchPatternGoal(const char *pattern) {
  // The pattern's cells in the standard order, as the matrix holds them.
  static const int kCell[9] = {TQS_II, TQS_IB, TQS_IE, TQS_BI, TQS_BB,
                               TQS_BE, TQS_EI, TQS_EB, TQS_EE};
  TqsSrchGoal goal{0, 0};
  if (pattern == nullptr || std::strlen(pattern) != 9) return goal;
  bool digits = false;
  for (int k = 0; k < 9; ++k) {
    const char p = pattern[k];
    if (p == 'F' || p == 'f') goal.any_of |= 1u << kCell[k];
    else if (p == 'T' || p == 't') goal.all_of |= 1u << kCell[k];
    else if (p != '*') digits = true;
  }
  // A true cell decides only when no later finding can still fail the pattern.
  if (goal.any_of != 0 || digits) goal.all_of = 0;
  return goal;
}

void TqsSrchPreparedFree(TqsSrchPrepared *prepared) {
  delete prepared;
}

int TqsSrchTestPrepared(TqsSrchPrepared *a, TqsSrchPrepared *b, const TqsSrchGoal *goal,
                        int32_t *flags, TqsRelationMatrix *matrix) {
  if (a == nullptr || b == nullptr || flags == nullptr || matrix == nullptr)
    return TQ_ERR_NULL_POINTER;
  try {
    return TestGeos(a->geo, b->geo, goal, flags, matrix);
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

int TqsSrchTest2(TqsFeatureSpec *a, TqsFeatureSpec *b, int32_t *flags,
                 TqsRelationMatrix *matrix) {
  if (a == nullptr || b == nullptr || a->shape == nullptr || b->shape == nullptr ||
      flags == nullptr || matrix == nullptr)
    return TQ_ERR_NULL_POINTER;
  try {
    return Test(a->shape, b->shape, flags, matrix);
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

int TqsSrchTest(TqsFeatureSpec *a, TqShape *b, int32_t *flags, TqsRelationMatrix *matrix) {
  TqsFeatureSpec temp;
  std::memset(&temp, 0, sizeof temp);
  temp.shape = b;
  const int status = TqsSrchTest2(a, &temp, flags, matrix);
  TqsFreeFeatureSpec(&temp);
  return status;
}

int TqsSrchComp2(TqsFeatureSpec *a, TqsFeatureSpec *b, int method, int32_t *flags,
                 TqsRelationMatrix *matrix, int run) {
  if (a == nullptr || b == nullptr || a->shape == nullptr || b->shape == nullptr ||
      flags == nullptr)
    return TQ_ERR_NULL_POINTER;
  *flags = 0;
  const TqIntEnvelope &ea = a->shape->envelope, &eb = b->shape->envelope;
  const TqShape *sa = a->shape, *sb = b->shape;
  bool pass = true;
  switch (method) {
    case 0: case 1: pass = Overlap(ea, eb); break;
    case 9: pass = Inside(ea, eb, false); break;
    case 10: pass = Inside(eb, ea, false); break;
    case 11: pass = Inside(ea, eb, true); break;
    case 12: pass = Inside(eb, ea, true); break;
    case 13: pass = (sb->entity & 0xff) == TQ_ENTITY_AREA; break;
    case 15:
      pass = std::memcmp(&ea, &eb, sizeof ea) == 0 && sa->num_points == sb->num_points &&
             sa->entity == sb->entity;
      break;
    default: break;
  }
  if (!pass) return TQ_ERR_FAILURE;
  if (method == 13) {
    if (sa->num_points < 1 || sa->points == nullptr) return TQ_ERR_FAILURE;
    Geo g;
    try {
      const int status = Build(sb, g);
      if (status != TQ_OK) return status;
      if (!Index(g)) return TQ_ERR_INTERRUPTED;
    } catch (const std::bad_alloc &) {
      return TQ_ERR_NO_MEMORY;
    }
    const bool in = Locate(g, sa->points[0]) == kI;
    *flags = in ? (TQS_REL_RAN | TQS_REL_INTERIORS) : TQS_REL_RAN;
    return in ? TQ_OK : TQ_ERR_FAILURE;
  }
  if ((method == 0 || method == 1) && run == 0) return TQ_OK;
  TqsRelationMatrix local;
  if (matrix == nullptr) matrix = &local;
  int32_t f = 0;
  const int status = TqsSrchTest2(a, b, &f, matrix);
  if (status != TQ_OK) return status == TQ_ERR_FAILURE ? TQ_ERR_INVALID_SHAPE : status;
  *flags = f;
  constexpr int32_t kContact = 0x27;
  bool match = false;
  switch (method) {
    case 0: case 1: match = true; break;
    case 2: match = f & 0x2; break;
    case 3: match = f & 0x1; break;
    case 4: match = f & 0x38; break;
    case 5: match = f & 0x23; break;
    case 6: case 16: match = f & 0xA7; break;
    case 7: match = f & 0x80; break;
    case 8: match = (f & 0x80) && !(f & kContact); break;
    case 9: case 10: match = f & (method == 9 ? 0x800 : 0x1000); break;
    case 11: match = (f & 0x800) && !(f & kContact); break;
    case 12: match = (f & 0x1000) && !(f & kContact); break;
    case 15: match = f & 0x40; break;
    default: match = false; break;
  }
  return match ? TQ_OK : TQ_ERR_FAILURE;
}

int TqsSrchComp(TqsFeatureSpec *a, TqShape *b, int method, int32_t *flags,
                TqsRelationMatrix *matrix, int run) {
  TqsFeatureSpec temp;
  std::memset(&temp, 0, sizeof temp);
  temp.shape = b;
  const int status = TqsSrchComp2(a, &temp, method, flags, matrix, run);
  TqsFreeFeatureSpec(&temp);
  return status;
}

}  // extern "C"
