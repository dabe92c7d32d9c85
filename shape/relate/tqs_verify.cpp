/* Shape verification: envelopes, ring orientation, the segment test of simple lines and areas,
 * the nesting of holes and parts, and the re-tracing of area rings that touch at vertices or
 * share edges in opposite directions. Repair by cleaning or union is the caller's business. */
#include "shape/relate/tqs_verify.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "geometry/tq_segment.h"
#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_nesting.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_runbox.h"
#include "shape/relate/tqs_turns.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include "shape/model/tq_grid.h"
#define TQS_VERIFY_LANES 1
#endif

namespace {

constexpr int64_t kEmptyMin = std::numeric_limits<int64_t>::max();
constexpr int64_t kEmptyMax = std::numeric_limits<int64_t>::min();

// Flag bytes of the vertices.
constexpr uint8_t kNode = 1;
constexpr uint8_t kSharedOpposite = 4;
constexpr uint8_t kSeparator = 16;
// Touch flags of a path.
constexpr int16_t kTouchVertex = 1;
constexpr int16_t kTouchSame = 2;
constexpr int16_t kTouchOpposite = 4;
constexpr int16_t kTouchCross = 8;
// Kinds of a path.
constexpr int16_t kOuter = 2;
constexpr int16_t kHole = 1;
constexpr int16_t kDropped = 0;

inline bool S_IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}
inline bool S_Eq(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}

// Whether the known rings lay out every point of the shape (see TqsKnownRings), on its points
// and count: ring 0 starts at point 0, every other ring where the one before closed or after a
// separator there, the last closes the points; every ring of four points or more, starting on
// no separator and closed on its first point. *parts: the number of parts. What the writer
// vouches for besides (no ring passing a point twice: its closing point is the first repeat of
// its first point) is not checked.
bool S_KnownLayout(const TqShape *shape, const TqsKnownRings *known, int32_t *parts) {
  const TqSimpleIntPoint *pts = shape->points;
  const int32_t n = shape->num_points;
  if (known == nullptr || pts == nullptr || known->points != pts || known->num_points != n ||
      known->count <= 0)
    return false;
  int32_t at = 0, count = 1;
  for (int32_t k = 0; k < known->count; ++k) {
    const int32_t r = known->first[k], e = known->last[k];
    if (r != at) {
      if (k == 0 || r != at + 1 || at >= n || !S_IsSeparator(pts[at])) return false;
      ++count;
    }
    if (e - r < 3 || e >= n || S_IsSeparator(pts[r]) || !S_Eq(pts[r], pts[e])) return false;
    at = e + 1;
  }
  if (at != n) return false;
  *parts = count;
  return true;
}

struct VPath {
  int32_t first, last;  // point indexes (areas: last is the closing vertex)
  int32_t first_chain, end_chain;
  double area;
  int64_t minx, miny, maxx, maxy;
  int32_t part;
  int32_t index;
  int16_t kind;
  int16_t touch;
};

// A run of segments of one direction class, so monotone in x and y: its envelope is that of its
// end points, found from them when needed (many shapes have a chain per segment or two, and the
// chains of a large shape are a large array).
struct VChain {
  int32_t first, last;
  int32_t path;
  int16_t direction;
};

// A traced ring of the re-tracing, as a run of the new point array.
struct TRing {
  int32_t first, last;
  double area;
  int64_t minx, miny, maxx, maxy;
  int32_t part;
  int16_t kind;
  int32_t index;
};

// A piece of a ring between nodes, in one direction.
struct Piece {
  int32_t from, to;  // point indexes in tracing order
  bool forward;      // runs forward in the point array
  TqSimpleIntPoint start, end, second;
  int32_t next;  // index of the entry that follows, -1 once used
  int64_t dx, dy;  // the first step from the start, which orders the entries around a node
};

// Whether the first step of a leaves its node at a greater angle than b's, angles taken in
// (-pi, pi] as atan2 gives them; exact, where atan2 in float64 can tie distinct directions.
bool S_AngleAbove(const Piece &a, const Piece &b) {
  auto upper = [](const Piece &p) { return p.dy > 0 || (p.dy == 0 && p.dx < 0); };
  const bool ua = upper(a), ub = upper(b);
  if (ua != ub) return ua;
  const __int128 turn = static_cast<__int128>(a.dx) * b.dy - static_cast<__int128>(a.dy) * b.dx;
  return turn < 0;
}

inline int S_Class(const TqSimpleIntPoint *p, const int64_t *z) {
  const int64_t dx = p[1].x - p[0].x, dy = p[1].y - p[0].y;
  if (dx > 0 && dy >= 0) return 0;
  if (dx <= 0 && dy > 0) return 1;
  if (dx < 0 && dy <= 0) return 2;
  if (dx >= 0 && dy < 0) return 3;
  return (z != nullptr && z[1] < z[0]) ? 4 : 5;
}

// A chain in sweep order: its envelope and its place among the chains.
struct SweepEntry {
  TqsNestEnvelope env;
  int32_t chain;
};

// A segment in sweep order: its box, its first point and its chain.
struct SegmentEntry {
  TqsNestEnvelope box;
  int32_t first;
  int32_t chain;
};

// The end of a range that a search starts from.
enum class Near { kNeither, kStart, kEnd };

// The road of the pair search (TqsVerifySetPairRoad); 0 but in tests.
int g_pair_road = 0;

#ifdef TQS_VERIFY_LANES
// The four-lane roads of verification, taken where the processor has them unless a test turned
// them off.
tq_grid::VectorRoad g_verify_lanes;
#endif

// The working arrays of a verification. Verification runs on every shape read or built, and
// a run of them follows one another on a thread (the unions of an aggregate each verify their
// result, of thousands of segments): the thread keeps one set of arrays between verifications,
// refilled by each, so that they are not taken from the heap and handed back every time. A set
// grown beyond kKeptBytes is released after the verification that grew it.
struct Scratch {
  static constexpr size_t kKeptBytes = size_t{4} << 20;
  std::vector<uint8_t> flags;
  std::vector<VPath> paths;
  std::vector<VChain> chains;
  std::vector<SweepEntry> order;
  std::vector<SegmentEntry> segs, merged;
  std::vector<size_t> runs;
  std::vector<uint32_t> buckets;
  bool busy = false;

  size_t Bytes() const {
    return flags.capacity() * sizeof(uint8_t) + paths.capacity() * sizeof(VPath) +
           chains.capacity() * sizeof(VChain) + order.capacity() * sizeof(SweepEntry) +
           (segs.capacity() + merged.capacity()) * sizeof(SegmentEntry) +
           runs.capacity() * sizeof(size_t) + buckets.capacity() * sizeof(uint32_t);
  }
};

// The thread's kept arrays, or, when they are in use by a verification that has not ended
// (none runs another today), arrays of this verification's own in `own`.
Scratch *S_LeaseScratch(std::unique_ptr<Scratch> &own) {
  static thread_local Scratch kept;
  if (!kept.busy) {
    kept.busy = true;
    return &kept;
  }
  own = std::make_unique<Scratch>();
  return own.get();
}

void S_ReturnScratch(Scratch *w, const std::unique_ptr<Scratch> &own) {
  if (w == own.get()) return;
  if (w->Bytes() > Scratch::kKeptBytes) *w = Scratch{};
  w->busy = false;
}

class Verifier {
 public:
  explicit Verifier(TqShape *shape)
      : s_(shape),
        pts_(shape->points),
        z_(shape->z),
        area_((shape->entity & 0xff) == TQ_ENTITY_AREA),
        w_(S_LeaseScratch(own_)),
        flags_(w_->flags),
        paths_(w_->paths),
        chains_(w_->chains) {}
  ~Verifier() { S_ReturnScratch(w_, own_); }
  Verifier(const Verifier &) = delete;
  Verifier &operator=(const Verifier &) = delete;

  int Run();
  int joined_nodes() const { return joined_nodes_; }
  bool retraced() const { return retraced_; }
  // After a successful run that kept the rings as they were, with one ring in every part: the
  // area (the rings' signed areas summed in order) and the length of the shape, as the ring
  // walk of the shape measures give them.
  bool KnownMeasures(double *area, double *length) const;
  // Rings whose areas are known (see TqsKnownRings): a path on the same bounds takes its area
  // from there. Only for points that have not changed since they were measured.
  void SetKnownRings(const TqsKnownRings *known) {
    known_ = known != nullptr && known->points == pts_ && known->num_points == s_->num_points
                 ? known
                 : nullptr;
  }
  // Which known rings are new (see TqsShapeVerifyRingsApartFresh); only with the known rings.
  void SetFreshRings(const uint8_t *fresh) { fresh_ = fresh; }

 private:
  int BuildPaths();
  // The area of path k, a ring from point r to its closing point e.
  double RingArea(size_t k, int32_t r, int32_t e) const {
    if (known_ != nullptr && k < static_cast<size_t>(known_->count) && known_->first[k] == r &&
        known_->last[k] == e)
      return known_->area[k];
    return TqsShellArea(pts_ + r, pts_ + e);
  }
  // The chains of every path, or with `only` of the paths k for which only[k] is set (the
  // others keep the boxes they have, and no chains).
  int BuildChains(const uint8_t *only = nullptr);
  // Segments spanning less than this in x and in y (see KeptApart).
  static constexpr int64_t kShortSegment = int64_t{1} << 25;
  // Which paths the pair search may leave out, rings not new apart from every new ring: kept[k]
  // is 0 for those. False when it may leave out none; true with every path's box set as
  // BuildChains sets it.
  bool KeptApart(std::vector<uint8_t> &kept);
  // The box of path p's points as BuildChains takes it (from its chains' ends, the least
  // coordinates from the empty box's, the greatest from 0).
  void SetPathBox(VPath &p) const;
  // Whether every segment of path p spans less than kShortSegment in x and in y: the path's box
  // tells, or else its segments one by one.
  bool ShortSegments(const VPath &p) const;
  int Pairs();
  bool OrderFree() const;
  int SegmentPairs();
  // Shapes whose chains have this many segments on average or more have their pairs found by
  // the chain walk, long chains clipped.
  static constexpr size_t kLongChains = 6;
  // Shapes of at most this many segments have their pairs found without sorting.
  static constexpr size_t kFewPairs = 16;
  // Segment lists of at most this many descents in least x are sorted by merging their runs.
  static constexpr size_t kMergedRuns = 3;
  int FewSegmentPairs(size_t m);
  // Sorts the segment list by merging its ascending runs, pairs of neighbouring runs at a
  // time; the sorted list lies in the list or in its merge copy, whichever is answered.
  template <class Less>
  const SegmentEntry *MergeRuns(Less less);
  // Sorts the segment list by least x through buckets of the high bits of x (one for two to
  // four segments), each bucket then sorted on its own; the sorted list lies in the merge copy.
  const SegmentEntry *BucketSort();
  template <int Axis>
  int64_t Sweep(int32_t p) const {
    if constexpr (Axis == 0)
      return pts_[p].x;
    else if constexpr (Axis == 1)
      return pts_[p].y;
    else
      return z_ != nullptr ? z_[p] : 0;
  }
  // The chain walk of Pairs over the chains in order, pairs of long chains clipped when
  // MayClip (every pair when clip_all).
  template <bool MayClip>
  int SweepChains(bool clip_all);
  // Clip: the chains are clipped to the common part of their envelopes first.
  template <int Axis, bool Clip>
  int ChainPair(const VChain &ca, const VChain &cb);
  // A run of segments of a chain, [from, to).
  struct SegmentRun {
    int32_t from, to;
  };
  SegmentRun ClipChain(const VChain &c, const TqsNestEnvelope &b, Near near) const;
  int SegmentTest(int32_t i, int32_t pa, int32_t j, int32_t pb);
  int Nesting();
  int Retrace();
  TqsNestEnvelope Envelope(const VChain &c) const {
    const TqSimpleIntPoint &a = pts_[c.first], &b = pts_[c.last];
    return TqsNestEnvelope{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                           std::max(a.y, b.y)};
  }
  bool Eq(int32_t a, int32_t b) const {
    return S_Eq(pts_[a], pts_[b]) && (!three_d_ || z_[a] == z_[b]);
  }
  void MarkNode(int32_t v) {
    if (flags_[v] == 0) flags_[v] = kNode;
  }

  TqShape *s_;
  TqSimpleIntPoint *pts_;
  int64_t *z_;
  bool area_;
  bool three_d_ = false;
  std::unique_ptr<Scratch> own_;
  Scratch *w_;
  std::vector<uint8_t> &flags_;
  std::vector<VPath> &paths_;
  std::vector<VChain> &chains_;
  int joined_nodes_ = 0;
  bool retraced_ = false;
  bool ran_ok_ = false;
  const TqsKnownRings *known_ = nullptr;
  const uint8_t *fresh_ = nullptr;
};

int Verifier::BuildPaths() {
  const int32_t n = s_->num_points;
  flags_.assign(static_cast<size_t>(n), 0);
  // Room for as many paths as the points can make (a ring has four points or more, a line two
  // and a separator), so that the array is never copied as it grows; room not used is never
  // touched.
  paths_.clear();
  paths_.reserve(static_cast<size_t>(area_ ? n / 4 : n / 3) + 1);
  int32_t part = 0;
  int32_t parts = 0;
  if (area_ && known_ != nullptr && S_KnownLayout(s_, known_, &parts)) {
    // The rings as their writer laid them out, each part checked for interrupts as below.
    for (int32_t k = 0; k < known_->count; ++k) {
      const int32_t r = known_->first[k], e = known_->last[k];
      if (k > 0 && r != known_->last[k - 1] + 1) {
        flags_[static_cast<size_t>(r - 1)] = kSeparator;
        ++part;
      }
      if ((k == 0 || r != known_->last[k - 1] + 1) &&
          TqsInterruptDue(part, TQ_INTERRUPT_STRIDE_HEAVY))
        return TQ_ERR_INTERRUPTED;
      VPath p{r, e, 0, 0, known_->area[k], 0, 0, 0, 0, part, 0, 0, 0};
      p.kind = p.area > 0.0 ? kOuter : kHole;
      paths_.push_back(p);
    }
    for (size_t k = 0; k < paths_.size(); ++k) paths_[k].index = static_cast<int32_t>(k);
    return TQ_OK;
  }
  for (int32_t ps = 0; ps < n; ++part) {
    if (TqsInterruptDue(part, TQ_INTERRUPT_STRIDE_HEAVY)) return TQ_ERR_INTERRUPTED;
    int32_t pe = ps;
    while (pe < n && !S_IsSeparator(pts_[pe])) ++pe;
    if (pe < n) flags_[pe] = kSeparator;
    if (!area_) {
      paths_.push_back(VPath{ps, pe - 1, 0, 0, 0.0, 0, 0, 0, 0, part, 0, 0, 0});
    } else {
      for (int32_t r = ps; r < pe;) {
        int32_t e = -1;
        for (int32_t i = r + 1; i < pe; ++i)
          if (S_Eq(pts_[i], pts_[r])) {
            e = i;
            break;
          }
        if (e < 0) return TQS_ERR_RING_NOT_CLOSED;
        VPath p{r, e, 0, 0, RingArea(paths_.size(), r, e), 0, 0, 0, 0, part, 0, 0, 0};
        p.kind = p.area > 0.0 ? kOuter : kHole;
        paths_.push_back(p);
        r = e + 1;
      }
    }
    ps = pe + 1;
  }
  for (size_t k = 0; k < paths_.size(); ++k) paths_[k].index = static_cast<int32_t>(k);
  return TQ_OK;
}

int Verifier::BuildChains(const uint8_t *only) {
  // A chain has at least one segment of a path: the segments bound the chains, and room for them
  // all at once spares copying a large array as it grows.
  size_t segments = 0;
  for (size_t k = 0; k < paths_.size(); ++k) {
    const VPath &p = paths_[k];
    if (only == nullptr || only[k] != 0)
      segments += static_cast<size_t>(std::max(p.last - p.first, 0));
  }
  chains_.clear();
  chains_.reserve(segments);
  for (size_t k = 0; k < paths_.size(); ++k) {
    if (TqsInterruptDue(static_cast<int64_t>(k), TQ_INTERRUPT_STRIDE_HEAVY))
      return TQ_ERR_INTERRUPTED;
    VPath &p = paths_[k];
    if (only != nullptr && only[k] == 0) {
      p.first_chain = p.end_chain = static_cast<int32_t>(chains_.size());
      continue;
    }
    p.first_chain = static_cast<int32_t>(chains_.size());
    p.minx = p.miny = kEmptyMin;
    p.maxx = p.maxy = 0;
    // The class of each segment is found once: the one that ends a chain starts the next.
    auto segment_class = [&](int32_t i) { return S_Class(pts_ + i, z_ ? z_ + i : nullptr); };
    int c = p.first < p.last ? segment_class(p.first) : 0;
    for (int32_t i = p.first; i < p.last;) {
      int32_t e = i + 1;
      int next = -1;
      if (!(c >= 4 && z_ == nullptr))
        while (e < p.last && (next = segment_class(e)) == c) ++e;
      const VChain ch{i, e, static_cast<int32_t>(k), static_cast<int16_t>(c)};
      const TqsNestEnvelope env = Envelope(ch);
      p.minx = std::min(p.minx, env.minx);
      p.miny = std::min(p.miny, env.miny);
      p.maxx = std::max(p.maxx, env.maxx);
      p.maxy = std::max(p.maxy, env.maxy);
      chains_.push_back(ch);
      i = e;
      if (i < p.last) c = next >= 0 ? next : segment_class(i);
    }
    p.end_chain = static_cast<int32_t>(chains_.size());
  }
  return TQ_OK;
}

// Whether the box of a and b holds the point p, edges included.
inline bool S_BoxHolds(const TqSimpleIntPoint &p, const TqSimpleIntPoint &a,
                       const TqSimpleIntPoint &b) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Two segments (c, u) and (c, v) of a path that meet at their shared end c, where the test
// below would ignore that meeting: whether the test can find nothing else and mark nothing,
// whatever the intersection test answers. With u, v and c distinct, the test's remaining
// verdicts all need the two segments on one line with one box holding the other, which takes
// u in the box of c and v, or v in that of c and u.
inline bool S_OnlyEnd(const TqSimpleIntPoint &c, const TqSimpleIntPoint &u,
                      const TqSimpleIntPoint &v) {
  return !S_Eq(u, c) && !S_Eq(v, c) && !S_Eq(u, v) && !S_BoxHolds(u, c, v) && !S_BoxHolds(v, c, u);
}

// The segment test of segments i (of path pa) and j (of path pb), i before j.
int Verifier::SegmentTest(int32_t i, int32_t pa, int32_t j, int32_t pb) {
  VPath &a = paths_[pa], &b = paths_[pb];
  const TqSimpleIntPoint *A = pts_ + i, *B = pts_ + j;
  // Neighbours along a path, and a closed path's first and last segments, meet at their shared
  // point, which the test ignores; most such pairs need no test.
  if (!three_d_) {
    if (j == i + 1 && S_OnlyEnd(A[1], A[0], B[1])) return 0;
    if (pa == pb && i == a.first && j + 1 == a.last && S_Eq(A[0], B[1]) &&
        S_OnlyEnd(A[0], A[1], B[0]))
      return 0;
  }
  int r;
  if (three_d_) {
    const TqSegment3D sa{A[0].x, A[0].y, z_[i], A[1].x, A[1].y, z_[i + 1]};
    const TqSegment3D sb{B[0].x, B[0].y, z_[j], B[1].x, B[1].y, z_[j + 1]};
    int64_t p[3];
    r = TqsLSect3D(&sa, &sb, p);
  } else {
    r = TqsSectync(A, B);
  }
  if (r == 0) return 0;
  if (r == 2) {
    if (Eq(i, j) && Eq(i + 1, j + 1)) {
      a.touch |= kTouchSame;
      b.touch |= kTouchSame;
      return TQS_ERR_SELF_CROSSING;
    }
    if (Eq(i, j + 1) && Eq(i + 1, j)) {
      if (!area_) return TQS_ERR_SELF_CROSSING;
      flags_[i] = kSharedOpposite;
      flags_[j] = kSharedOpposite;
      MarkNode(i + 1);
      MarkNode(j + 1);
      a.touch |= kTouchVertex | kTouchOpposite;
      b.touch |= kTouchVertex | kTouchOpposite;
      return 0;
    }
  }
  int code = 0;
  bool ignored = false;
  if (Eq(i, j)) {
    code = 10;
  } else if (Eq(i, j + 1)) {
    if (pa == pb && i == a.first && j + 1 == a.last)
      ignored = true;
    else
      code = 9;
  } else if (Eq(i + 1, j)) {
    if (j == i + 1)
      ignored = true;
    else
      code = 6;
  } else if (Eq(i + 1, j + 1)) {
    code = 5;
  }
  if (code == 0 && !ignored) {
    a.touch |= kTouchCross;
    b.touch |= kTouchCross;
    return TQS_ERR_SELF_CROSSING;
  }
  if (code != 0) {
    MarkNode(code & 8 ? i : i + 1);
    MarkNode(code & 2 ? j : j + 1);
    if (area_) {
      if (a.kind == kHole && b.kind == kHole && a.part != b.part) return TQS_ERR_PARTS_OVERLAP;
    } else {
      const bool ok = (!(code & 8) || i == a.first) && (!(code & 4) || i + 1 == a.last) &&
                      (!(code & 2) || j == b.first) && (!(code & 1) || j + 1 == b.last);
      if (!ok) return TQS_ERR_SELF_CROSSING;
    }
    a.touch |= kTouchVertex;
    b.touch |= kTouchVertex;
  }
  if (r == 2) {
    auto within = [&](const TqSimpleIntPoint *p, int32_t pi, const TqSimpleIntPoint *q,
                      int32_t qi) {
      bool in = std::min(p[0].x, p[1].x) >= std::min(q[0].x, q[1].x) &&
                std::max(p[0].x, p[1].x) <= std::max(q[0].x, q[1].x) &&
                std::min(p[0].y, p[1].y) >= std::min(q[0].y, q[1].y) &&
                std::max(p[0].y, p[1].y) <= std::max(q[0].y, q[1].y);
      if (in && three_d_)
        in = std::min(z_[pi], z_[pi + 1]) >= std::min(z_[qi], z_[qi + 1]) &&
             std::max(z_[pi], z_[pi + 1]) <= std::max(z_[qi], z_[qi + 1]);
      return in;
    };
    if (within(A, i, B, j) || within(B, j, A, i)) {
      a.touch |= kTouchCross;
      b.touch |= kTouchCross;
      return TQS_ERR_SELF_CROSSING;
    }
  }
  return 0;
}

// The first k in [lo, hi) at which pred, false and then true, is true (hi when none is),
// looked for by steps doubling from the end named by `from`, then by halving.
template <class Pred>
int32_t S_FirstTrue(int32_t lo, int32_t hi, Near from, Pred pred) {
  if (from == Near::kStart) {
    for (int32_t step = 1; lo < hi; step *= 2) {
      const int32_t k = hi - lo > step ? lo + step - 1 : hi - 1;
      if (pred(k)) {
        hi = k;
        break;
      }
      lo = k + 1;
    }
  } else if (from == Near::kEnd) {
    for (int32_t step = 1; lo < hi; step *= 2) {
      const int32_t k = hi - lo > step ? hi - step : lo;
      if (!pred(k)) {
        lo = k + 1;
        break;
      }
      hi = k;
    }
  }
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// The run of the segments of chain c whose boxes meet box b (empty when none does). The chain is monotone in x and in y, so the segments wholly before b, in x or in y, as
// the chain runs, come first, and those wholly after it last. `near` names the end of the chain
// that the run is likely to hold.
Verifier::SegmentRun Verifier::ClipChain(const VChain &c, const TqsNestEnvelope &b,
                                         Near near) const {
  const TqSimpleIntPoint *const p = pts_;
  const bool right = p[c.first].x <= p[c.last].x, up = p[c.first].y <= p[c.last].y;
  // Segment i runs from p[i] to p[i + 1].
  auto meets_or_after = [&](int32_t i) {
    return !((right ? p[i + 1].x < b.minx : p[i + 1].x > b.maxx) ||
             (up ? p[i + 1].y < b.miny : p[i + 1].y > b.maxy));
  };
  auto after = [&](int32_t i) {
    return (right ? p[i].x > b.maxx : p[i].x < b.minx) ||
           (up ? p[i].y > b.maxy : p[i].y < b.miny);
  };
  const int32_t from = S_FirstTrue(c.first, c.last, near, meets_or_after);
  const int32_t to = S_FirstTrue(from, c.last, near, after);
  return SegmentRun{from, g_pair_road == 4 && to > from ? to - 1 : to};
}

// The segments of chains a and b whose ranges overlap in x and y, walked together along the
// axis in which both are monotone (0 x, 1 y, 2 z).
template <int Axis, bool Clip>
int Verifier::ChainPair(const VChain &ca, const VChain &cb) {
  // The segments of each chain in increasing sweep order: the k-th counted from the chain's
  // start, or from its end when the chain runs against the sweep.
  const bool ra = Sweep<Axis>(ca.first) > Sweep<Axis>(ca.last);
  const bool rb = Sweep<Axis>(cb.first) > Sweep<Axis>(cb.last);
  // Only the segments whose boxes meet the common part of the chains' envelopes can meet a
  // segment of the other chain: the walk below takes those runs of the chains alone, and so
  // makes the same tests in the same order as over the whole chains.
  SegmentRun run_a{ca.first, ca.last}, run_b{cb.first, cb.last};
  if constexpr (Clip) {
    const TqsNestEnvelope ea = Envelope(ca), eb = Envelope(cb);
    const TqsNestEnvelope common{std::max(ea.minx, eb.minx), std::max(ea.miny, eb.miny),
                                 std::min(ea.maxx, eb.maxx), std::min(ea.maxy, eb.maxy)};
    // Chains that follow one another along a path meet at the end of the one and the start of
    // the other, about which their common part mostly lies.
    const Near a_near = ca.last == cb.first   ? Near::kEnd
                        : cb.last == ca.first ? Near::kStart
                                              : Near::kNeither;
    const Near b_near = a_near == Near::kEnd     ? Near::kStart
                        : a_near == Near::kStart ? Near::kEnd
                                                 : Near::kNeither;
    run_a = ClipChain(ca, common, a_near);
    run_b = ClipChain(cb, common, b_near);
    if (run_a.from >= run_a.to || run_b.from >= run_b.to) return 0;
  }
  // Kept apart from the runs, so that they stay in registers through the walk.
  const int32_t fa = run_a.from, ta = run_a.to, fb = run_b.from, tb = run_b.to;
  const int32_t na = ta - fa, nb = tb - fb;
  auto seg_a = [&](int32_t k) { return ra ? ta - 1 - k : fa + k; };
  auto seg_b = [&](int32_t k) { return rb ? tb - 1 - k : fb + k; };
  int32_t j0 = 0;
  for (int32_t s = 0; s < na; ++s) {
    const int32_t i = seg_a(s);
    const int64_t a0 = Sweep<Axis>(i), a1 = Sweep<Axis>(i + 1);
    const int64_t alo = std::min(a0, a1), ahi = std::max(a0, a1);
    while (j0 < nb) {
      const int32_t j = seg_b(j0);
      if (std::max(Sweep<Axis>(j), Sweep<Axis>(j + 1)) >= alo) break;
      ++j0;
    }
    const TqSimpleIntPoint *A = pts_ + i;
    const int64_t axlo = std::min(A[0].x, A[1].x), axhi = std::max(A[0].x, A[1].x);
    const int64_t aylo = std::min(A[0].y, A[1].y), ayhi = std::max(A[0].y, A[1].y);
    for (int32_t t = j0; t < nb; ++t) {
      const int32_t j = seg_b(t);
      if (std::min(Sweep<Axis>(j), Sweep<Axis>(j + 1)) > ahi) break;
      const TqSimpleIntPoint *B = pts_ + j;
      if (axhi < std::min(B[0].x, B[1].x) || std::max(B[0].x, B[1].x) < axlo ||
          ayhi < std::min(B[0].y, B[1].y) || std::max(B[0].y, B[1].y) < aylo)
        continue;
      int32_t x = i, y = j, px = ca.path, py = cb.path;
      if (px > py || (px == py && x > y)) {
        std::swap(x, y);
        std::swap(px, py);
      }
      if (x == y) continue;
      const int status = SegmentTest(x, px, y, py);
      if (status != 0) return status;
    }
  }
  return 0;
}

// Whether the pair search gives the same status in whatever order it meets the pairs: every
// fault it finds is a crossing unless two holes of different parts touch.
bool Verifier::OrderFree() const {
  if (!area_) return true;
  int32_t hole_part = -1;
  for (const VPath &p : paths_) {
    if (p.kind != kHole) continue;
    if (hole_part >= 0 && p.part != hole_part) return false;
    hole_part = p.part;
  }
  return true;
}

// The pairs of the chain walk below, found by a sweep over the segments themselves: the
// segments of two different chains whose boxes meet (and whose z ranges meet, for two chains
// without a step in x and y). The same pairs, each tested once, in another order; on success
// every pair has been tested, and the marks a test leaves do not depend on the order. Cheaper
// than the chain walk on all but very large shapes, whose segment boxes would take much room.
int Verifier::SegmentPairs() {
  size_t m = 0;
  for (const VChain &c : chains_) m += static_cast<size_t>(c.last - c.first);
  if (m <= kFewPairs) return FewSegmentPairs(m);
  std::vector<SegmentEntry> &segs = w_->segs;
  segs.resize(m);
  // A chain runs one way in x: the segments of one running right (classes 0 and 3) come in
  // growing least x, those of one running left (1 and 2) in growing least x when taken from
  // the chain's end. Written so, the list is a few ascending runs, merged below.
  SegmentEntry *out = segs.data();
  const TqSimpleIntPoint *const pts = pts_;
  for (size_t k = 0; k < chains_.size(); ++k) {
    const VChain &c = chains_[k];
    const int32_t chain = static_cast<int32_t>(k);
    const bool backward = c.direction == 1 || c.direction == 2;
    const int32_t count = c.last - c.first;
    for (int32_t t = 0; t < count; ++t) {
      const int32_t i = backward ? c.last - 1 - t : c.first + t;
      const TqSimpleIntPoint &a = pts[i], &b = pts[i + 1];
      *out++ = SegmentEntry{
          {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
          i,
          chain};
    }
  }
  // Callers working through many small shapes hear the host here, as in the chain walk's sort.
  // Any order of equal keys will do.
  if (TqInterruptRequested() != 0) return TQ_ERR_INTERRUPTED;
  const auto by_minx = [](const SegmentEntry &a, const SegmentEntry &b) {
    return a.box.minx < b.box.minx;
  };
  const SegmentEntry *sorted = segs.data();
  if (m <= 32) {
    for (size_t i = 1; i < m; ++i) {
      const SegmentEntry v = segs[i];
      size_t j = i;
      for (; j > 0 && by_minx(v, segs[j - 1]); --j) segs[j] = segs[j - 1];
      segs[j] = v;
    }
  } else {
    // A list of a few ascending runs is merged; one of many (the rings of a union's result,
    // each wavy in x) goes through buckets, which cost a few steps a segment however many
    // runs there are.
    size_t descents = 0;
    for (size_t k = 1; k < m && descents <= kMergedRuns; ++k)
      descents += segs[k].box.minx < segs[k - 1].box.minx ? 1 : 0;
    sorted = descents <= kMergedRuns ? MergeRuns(by_minx) : BucketSort();
  }
  // The arrays by their data: the segment tests write through other arrays, and the compiler
  // would otherwise read the vectors' ends again after each.
  const SegmentEntry *const entries = sorted;
  const VChain *const chains = chains_.data();
  const size_t n = segs.size();
  for (size_t u = 0; u < n; ++u) {
    if (TqsInterruptDue(static_cast<int64_t>(u), TQ_INTERRUPT_STRIDE_HEAVY))
      return TQ_ERR_INTERRUPTED;
    const SegmentEntry &a = entries[u];
    for (size_t w = u + 1; w < n; ++w) {
      const SegmentEntry &b = entries[w];
      if (b.box.minx > a.box.maxx) break;
      if (b.box.miny > a.box.maxy || a.box.miny > b.box.maxy) continue;
      if (a.chain == b.chain) continue;
      const VChain &ca = chains[a.chain], &cb = chains[b.chain];
      if (ca.direction >= 4 && cb.direction >= 4) {
        const int64_t a0 = Sweep<2>(a.first), a1 = Sweep<2>(a.first + 1);
        const int64_t b0 = Sweep<2>(b.first), b1 = Sweep<2>(b.first + 1);
        if (std::max(b0, b1) < std::min(a0, a1) || std::min(b0, b1) > std::max(a0, a1)) continue;
      }
      const bool before = a.first < b.first;
      const int status = before ? SegmentTest(a.first, ca.path, b.first, cb.path)
                                : SegmentTest(b.first, cb.path, a.first, ca.path);
      if (status != 0) return status;
    }
  }
  return 0;
}

const SegmentEntry *Verifier::BucketSort() {
  std::vector<SegmentEntry> &segs = w_->segs, &merged = w_->merged;
  std::vector<uint32_t> &buckets = w_->buckets;
  const size_t n = segs.size();
  int64_t lo = segs[0].box.minx, hi = lo;
  for (const SegmentEntry &e : segs) {
    lo = std::min(lo, e.box.minx);
    hi = std::max(hi, e.box.minx);
  }
  // Buckets: a power of two between n / 4 and n / 2; x shifted so that the span fits them.
  int bits = 0;
  while ((size_t{4} << bits) <= n) ++bits;
  const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
  int shift = 0;
  while ((span >> shift) >> bits != 0) ++shift;
  const size_t count = size_t{1} << bits;
  buckets.assign(count + 1, 0);
  auto bucket = [&](const SegmentEntry &e) {
    return static_cast<size_t>((static_cast<uint64_t>(e.box.minx) - static_cast<uint64_t>(lo)) >>
                               shift);
  };
  for (const SegmentEntry &e : segs) ++buckets[bucket(e) + 1];
  for (size_t b = 0; b < count; ++b) buckets[b + 1] += buckets[b];
  merged.resize(n);
  SegmentEntry *const out = merged.data();
  for (const SegmentEntry &e : segs) out[buckets[bucket(e)]++] = e;
  // buckets[b] now ends bucket b; each is sorted by least x, small ones by insertion.
  const auto by_minx = [](const SegmentEntry &a, const SegmentEntry &b) {
    return a.box.minx < b.box.minx;
  };
  size_t begin = 0;
  for (size_t b = 0; b < count; ++b) {
    const size_t end = buckets[b];
    if (end - begin > 24) {
      std::sort(out + begin, out + end, by_minx);
    } else {
      for (size_t i = begin + 1; i < end; ++i) {
        const SegmentEntry v = out[i];
        size_t j = i;
        for (; j > begin && by_minx(v, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = v;
      }
    }
    begin = end;
  }
  return out;
}

template <class Less>
const SegmentEntry *Verifier::MergeRuns(Less less) {
  std::vector<SegmentEntry> &segs = w_->segs, &merged = w_->merged;
  std::vector<size_t> &runs = w_->runs;
  const size_t n = segs.size();
  runs.clear();
  runs.push_back(0);
  for (size_t k = 1; k < n; ++k)
    if (less(segs[k], segs[k - 1])) runs.push_back(k);
  runs.push_back(n);
  if (runs.size() == 2) return segs.data();
  merged.resize(n);
  SegmentEntry *from = segs.data(), *to = merged.data();
  while (runs.size() > 2) {
    size_t kept = 0;
    size_t r = 0;
    for (; r + 2 < runs.size(); r += 2) {
      std::merge(from + runs[r], from + runs[r + 1], from + runs[r + 1], from + runs[r + 2],
                 to + runs[r], less);
      runs[kept++] = runs[r];
    }
    if (r + 1 < runs.size()) {
      std::copy(from + runs[r], from + runs[r + 1], to + runs[r]);
      runs[kept++] = runs[r];
    }
    runs[kept++] = n;
    runs.resize(kept);
    std::swap(from, to);
  }
  return from;
}

// The pairs of SegmentPairs for a shape of a few segments, every pair's boxes compared directly
// instead of sorting the segments first: the same pairs, each tested once.
int Verifier::FewSegmentPairs(size_t m) {
  TqsNestEnvelope box[kFewPairs];
  int32_t first[kFewPairs], chain[kFewPairs];
  size_t n = 0;
  for (size_t k = 0; k < chains_.size(); ++k) {
    const VChain &c = chains_[k];
    for (int32_t i = c.first; i < c.last; ++i, ++n) {
      const TqSimpleIntPoint &a = pts_[i], &b = pts_[i + 1];
      box[n] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      first[n] = i;
      chain[n] = static_cast<int32_t>(k);
    }
  }
  // Callers working through many small shapes hear the host here, as in the larger search.
  if (TqInterruptRequested() != 0) return TQ_ERR_INTERRUPTED;
  for (size_t u = 0; u < m; ++u) {
    const TqsNestEnvelope &a = box[u];
    for (size_t w = u + 1; w < m; ++w) {
      const TqsNestEnvelope &b = box[w];
      if (b.minx > a.maxx || a.minx > b.maxx || b.miny > a.maxy || a.miny > b.maxy) continue;
      if (chain[u] == chain[w]) continue;
      const VChain &ca = chains_[chain[u]], &cb = chains_[chain[w]];
      if (ca.direction >= 4 && cb.direction >= 4) {
        const int64_t a0 = Sweep<2>(first[u]), a1 = Sweep<2>(first[u] + 1);
        const int64_t b0 = Sweep<2>(first[w]), b1 = Sweep<2>(first[w] + 1);
        if (std::max(b0, b1) < std::min(a0, a1) || std::min(b0, b1) > std::max(a0, a1)) continue;
      }
      // Segments are listed in point order: u's comes first.
      const int status = SegmentTest(first[u], ca.path, first[w], cb.path);
      if (status != 0) return status;
    }
  }
  return 0;
}

// Whether every segment of points[first..last] spans less than `bound` in x and in y, one by one.
bool S_SegmentsWithin(const TqSimpleIntPoint *pts, int32_t first, int32_t last, int64_t bound) {
  for (int32_t i = first; i < last; ++i)
    if (std::abs(pts[i + 1].x - pts[i].x) >= bound || std::abs(pts[i + 1].y - pts[i].y) >= bound)
      return false;
  return true;
}

#ifdef TQS_VERIFY_LANES
// S_SegmentsWithin on four lanes, two segments a step as (dx, dy, dx, dy), each difference
// compared with bound - 1 and 1 - bound (bound at most 2^62); the segments left one by one.
[[gnu::target("avx2")]] bool S_SegmentsWithinWide(const TqSimpleIntPoint *pts, int32_t first,
                                                  int32_t last, int64_t bound) {
  const __m256i above = _mm256_set1_epi64x(bound - 1), below = _mm256_set1_epi64x(1 - bound);
  __m256i out = _mm256_setzero_si256();
  int32_t i = first;
  for (; i + 2 <= last; i += 2) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pts + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pts + i + 1));
    const __m256i d = _mm256_sub_epi64(b, a);
    out = _mm256_or_si256(out, _mm256_or_si256(_mm256_cmpgt_epi64(d, above),
                                               _mm256_cmpgt_epi64(below, d)));
  }
  return _mm256_testz_si256(out, out) && S_SegmentsWithin(pts, i, last, bound);
}
#endif

bool Verifier::ShortSegments(const VPath &p) const {
  if (p.maxx - p.minx < kShortSegment && p.maxy - p.miny < kShortSegment) return true;
#ifdef TQS_VERIFY_LANES
  if (g_verify_lanes.Taken()) return S_SegmentsWithinWide(pts_, p.first, p.last, kShortSegment);
#endif
  return S_SegmentsWithin(pts_, p.first, p.last, kShortSegment);
}

// The rings not new that the caller vouches for (see TqsShapeVerifyRingsApartFresh) meet one
// another only where two neighbouring segments of a ring share their end, a meeting the segment
// test passes over without a mark: their pairs find nothing. A pair of a segment of such a ring
// and one of a new ring is tested only when the segments' boxes meet, and so the ring's box the
// new ring's: a ring not new whose box meets no new ring's box takes part in no pair that could
// find or mark anything, and its chains are left out. The pairs left are the others' pairs, each
// still tested once; where the search is free of order (below, as the pair search demands before
// it may pick its road by the shape) any road through them decides and marks as the search over
// all chains does. A path that is not a known ring of the same bounds counts as new, and so does
// a ring with a segment spanning kShortSegment or more in x or y: the segment test computes in
// doubles, exactly only on two segments whose boxes meet and whose spans are below that (every
// coordinate difference it takes is then below 2^26, every product below 2^52), so that it finds
// in two such segments only what they have, and nothing in those of the rings vouched for.
//
// The chains of a ring left out are not made at all, rather than made and dropped: the chains of
// a path depend on its points alone, so those of the paths kept, made in order, are the list the
// search over all chains would leave after dropping the others. What the making of a left-out
// ring's chains would have given besides is given otherwise, the same:
// - its box (for the sweep below, the nesting and the measures): the box the caller gives for
//   the ring, which is that of its points, or else from its points as SetPathBox takes them;
// - whether its segments are short, from its points: asked of every segment where the box does
//   not tell (which asks no more than asking it of the segments of each chain whose box does not
//   tell: a chain whose box spans less holds only segments spanning less);
// - the refusal of a ring with a segment of no length (a chain of direction 4 or more): a ring
//   vouched for passes no point twice but its closing point, so no point of it repeats the one
//   before.
bool Verifier::KeptApart(std::vector<uint8_t> &kept) {
  if (fresh_ == nullptr || known_ == nullptr || !area_ || three_d_ || z_ != nullptr || !OrderFree())
    return false;
  const size_t n = paths_.size();
  const size_t count = static_cast<size_t>(known_->count);
  std::vector<uint8_t> is_new(n, 1);
  kept.assign(n, 1);
  std::vector<SweepEntry> boxes;
  boxes.reserve(n);
  bool any_old = false;
  for (size_t k = 0; k < n; ++k) {
    VPath &p = paths_[k];
    const bool known = k < count && known_->first[k] == p.first && known_->last[k] == p.last;
    if (known && known_->box != nullptr) {
      // The box of the ring's points, as its chains would give it.
      const TqIntEnvelope &b = known_->box[k];
      p.minx = std::min(kEmptyMin, b.minx);
      p.miny = std::min(kEmptyMin, b.miny);
      p.maxx = std::max(int64_t{0}, b.maxx);
      p.maxy = std::max(int64_t{0}, b.maxy);
    } else {
      SetPathBox(p);
    }
    if (known && fresh_[k] == 0 && ShortSegments(p)) {
      is_new[k] = 0;
      kept[k] = 0;
      any_old = true;
    }
    boxes.push_back(
        SweepEntry{TqsNestEnvelope{p.minx, p.miny, p.maxx, p.maxy}, static_cast<int32_t>(k)});
  }
  if (!any_old) return false;
  std::sort(boxes.begin(), boxes.end(),
            [](const SweepEntry &a, const SweepEntry &b) { return a.env.minx < b.env.minx; });
  for (size_t u = 0; u < n; ++u) {
    const TqsNestEnvelope &a = boxes[u].env;
    const size_t pa = static_cast<size_t>(boxes[u].chain);
    for (size_t w = u + 1; w < n; ++w) {
      const TqsNestEnvelope &b = boxes[w].env;
      if (b.minx > a.maxx) break;
      const size_t pb = static_cast<size_t>(boxes[w].chain);
      if (is_new[pa] == is_new[pb] || b.miny > a.maxy || a.miny > b.maxy) continue;
      kept[is_new[pa] ? pb : pa] = 1;
    }
  }
  return true;
}

void Verifier::SetPathBox(VPath &p) const {
  int64_t minx = kEmptyMin, miny = kEmptyMin, maxx = 0, maxy = 0;
  for (int32_t i = p.first; i <= p.last; ++i) {
    const TqSimpleIntPoint &q = pts_[i];
    minx = std::min(minx, q.x);
    miny = std::min(miny, q.y);
    maxx = std::max(maxx, q.x);
    maxy = std::max(maxy, q.y);
  }
  p.minx = minx;
  p.miny = miny;
  p.maxx = maxx;
  p.maxy = maxy;
}

// Every pair of segments of two chains whose ranges overlap in x and y: the chains in order of
// their least x (a stable order), each against the later ones its envelope meets.
int Verifier::Pairs() {
  const size_t n = chains_.size();
  constexpr size_t kFewSegments = size_t{1} << 16;
  // The segment search needs an order-free search and room for every segment's box. Otherwise
  // it serves shapes of a few segments, and shapes of short chains; the chain walk serves the
  // others, such as the rings of a union of circles, where most chains meet one another only at
  // their ends and the clipped walk looks at few of their segments.
  if (!chains_.empty() && g_pair_road <= 1) {
    const size_t span = static_cast<size_t>(chains_.back().last - chains_.front().first);
    if (span <= kFewSegments &&
        (g_pair_road == 1 || span <= kFewPairs || span < kLongChains * n) && OrderFree())
      return SegmentPairs();
  }
  std::vector<SweepEntry> &order = w_->order;
  order.clear();
  order.reserve(n);
  for (size_t k = 0; k < n; ++k)
    order.push_back(SweepEntry{Envelope(chains_[k]), static_cast<int32_t>(k)});
  if (!TqsSortInterruptible(
          order.begin(), order.end(),
          [](const SweepEntry &a, const SweepEntry &b) { return a.env.minx < b.env.minx; }))
    return TQ_ERR_INTERRUPTED;
  // Pairs of long chains are clipped (see ChainPair) in shapes of long chains: chains of a few
  // segments together are walked whole, clipping them would cost more than it spares.
  const bool clip_all = g_pair_road >= 3;
  const bool clip_long =
      clip_all || (g_pair_road == 0 && !chains_.empty() &&
                   static_cast<size_t>(chains_.back().last - chains_.front().first) >=
                       kLongChains * n);
  return clip_long ? SweepChains<true>(clip_all) : SweepChains<false>(false);
}

template <bool MayClip>
int Verifier::SweepChains(bool clip_all) {
  constexpr int32_t kClipped = 16;
  // By their data, as in the segment search.
  const size_t n = chains_.size();
  const SweepEntry *const entries = w_->order.data();
  const VChain *const chains = chains_.data();
  for (size_t u = 0; u < n; ++u) {
    if (TqsInterruptDue(static_cast<int64_t>(u), TQ_INTERRUPT_STRIDE_HEAVY))
      return TQ_ERR_INTERRUPTED;
    const TqsNestEnvelope ea = entries[u].env;
    const VChain &ca = chains[entries[u].chain];
    for (size_t w = u + 1; w < n; ++w) {
      const TqsNestEnvelope &eb = entries[w].env;
      if (eb.minx > ea.maxx) break;
      if (eb.miny > ea.maxy || ea.miny > eb.maxy) continue;
      const VChain &cb = chains[entries[w].chain];
      const int axis =
          (ca.direction < 4) ? (ca.direction & 1) : (cb.direction < 4 ? (cb.direction & 1) : 2);
      int status;
      if (MayClip && (clip_all || (ca.last - ca.first) + (cb.last - cb.first) >= kClipped))
        status = axis == 0   ? ChainPair<0, true>(ca, cb)
                 : axis == 1 ? ChainPair<1, true>(ca, cb)
                             : ChainPair<2, true>(ca, cb);
      else
        status = axis == 0   ? ChainPair<0, false>(ca, cb)
                 : axis == 1 ? ChainPair<1, false>(ca, cb)
                             : ChainPair<2, false>(ca, cb);
      if (status != 0) return status;
    }
  }
  return 0;
}

// Whether ring p (pfirst..plast) lies inside ring q (qfirst..qlast), for rings whose boundaries
// neither cross nor run along each other. A vertex of p off q's boundary decides; when every
// vertex lies on it (rings touching at all of p's vertices), the middle of an edge of p does,
// since no edge of p runs along q's boundary.
bool S_RingInside(const TqSimpleIntPoint *pfirst, const TqSimpleIntPoint *plast,
                  const TqSimpleIntPoint *qfirst, const TqSimpleIntPoint *qlast) {
  for (const TqSimpleIntPoint *v = pfirst; v < plast; ++v) {
    const int at = TqsLocateDoubled(v->x * 2, v->y * 2, qfirst, qlast);
    if (at != 0) return at > 0;
  }
  for (const TqSimpleIntPoint *v = pfirst; v < plast; ++v) {
    const int at = TqsLocateDoubled(v[0].x + v[1].x, v[0].y + v[1].y, qfirst, qlast);
    if (at != 0) return at > 0;
  }
  return false;
}

// The nesting index of n rings (or paths) given by get(k) in order of growing area.
template <class Get>
TqsNestingIndex S_NestingIndex(size_t n, Get get) {
  std::vector<TqsNestEnvelope> envelopes;
  envelopes.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const auto &r = get(k);
    envelopes.push_back(TqsNestEnvelope{r.minx, r.miny, r.maxx, r.maxy});
  }
  return TqsNestingIndex(std::move(envelopes));
}

int Verifier::Nesting() {
  std::vector<int32_t> order(paths_.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int32_t>(k);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return std::fabs(paths_[a].area) < std::fabs(paths_[b].area);
  });
  const TqsNestingIndex index = S_NestingIndex(
      order.size(), [&](size_t k) -> const VPath & { return paths_[order[k]]; });
  int misplaced = 0;
  for (int32_t u = static_cast<int32_t>(order.size()) - 1; u >= 0; --u) {
    if (TqsInterruptDue(u, TQ_INTERRUPT_STRIDE_HEAVY)) return TQ_ERR_INTERRUPTED;
    const VPath &p = paths_[order[u]];
    const int32_t w = index.Holder(u, [&](int32_t k) {
      const VPath &q = paths_[order[k]];
      return S_RingInside(pts_ + p.first, pts_ + p.last, pts_ + q.first, pts_ + q.last);
    });
    const VPath *c = w >= 0 ? &paths_[order[w]] : nullptr;
    if (p.kind == kOuter) {
      if (c != nullptr && (c->kind == kOuter || c->part == p.part)) return TQS_ERR_PARTS_OVERLAP;
    } else if (c == nullptr || c->kind != kOuter || c->part != p.part) {
      ++misplaced;
    }
  }
  return misplaced > 0 ? TQS_ERR_HOLE_OUTSIDE : 0;
}

int Verifier::Retrace() {
  std::vector<Piece> pieces;
  auto add = [&](int32_t k, int32_t e) {
    const Piece f{k, e, true, pts_[k], pts_[e], pts_[k + 1], 0,
                  pts_[k + 1].x - pts_[k].x, pts_[k + 1].y - pts_[k].y};
    const Piece r{e, k, false, pts_[e], pts_[k], pts_[k + 1], 0,
                  pts_[e - 1].x - pts_[e].x, pts_[e - 1].y - pts_[e].y};
    pieces.push_back(f);
    pieces.push_back(r);
  };
  for (const VPath &p : paths_) {
    for (int32_t k = p.first; k < p.last;) {
      if (flags_[k] == kSharedOpposite || flags_[k] == kSeparator) {
        ++k;
        continue;
      }
      int32_t e = k + 1;
      while (e < p.last && flags_[e] == 0) ++e;
      if (S_Eq(pts_[k], pts_[e]) && e > k + 1) {
        add(k, k + 1);
        ++k;
        continue;
      }
      add(k, e);
      k = e;
    }
  }
  auto less = [](const Piece &a, const Piece &b) {
    const int64_t ka[6] = {a.start.x, a.start.y, a.end.x, a.end.y, a.second.x, a.second.y};
    const int64_t kb[6] = {b.start.x, b.start.y, b.end.x, b.end.y, b.second.x, b.second.y};
    return std::lexicographical_compare(ka, ka + 6, kb, kb + 6);
  };
  std::stable_sort(pieces.begin(), pieces.end(), less);
  const int32_t np = static_cast<int32_t>(pieces.size());
  // The reverse of every entry, by matching piece ends.
  std::vector<int32_t> reverse(static_cast<size_t>(np), -1);
  for (int32_t k = 0; k < np; ++k) {
    const Piece &p = pieces[k];
    const Piece key{0, 0, false, p.end, p.start, p.second, 0, 0, 0};
    auto it = std::lower_bound(pieces.begin(), pieces.end(), key, less);
    for (; it != pieces.end() && !less(key, *it); ++it) {
      if (it->forward != p.forward && it->from == p.to && it->to == p.from) {
        reverse[k] = static_cast<int32_t>(it - pieces.begin());
        break;
      }
    }
    if (reverse[k] < 0) return TQS_ERR_RING_NOT_CLOSED;
  }
  // Around each node the leaving entries in descending angle; arriving along an entry, tracing
  // goes on with the one after its reverse.
  std::vector<int32_t> next_leaving(static_cast<size_t>(np), -1);
  std::vector<int32_t> around;
  for (int32_t k = 0; k < np;) {
    int32_t e = k + 1;
    while (e < np && S_Eq(pieces[e].start, pieces[k].start)) ++e;
    const int32_t c = e - k;
    if (c < 2) return TQS_ERR_RING_NOT_CLOSED;
    around.clear();
    for (int32_t t = k; t < e; ++t) around.push_back(t);
    if (c > 2) {
      ++joined_nodes_;
      std::stable_sort(around.begin(), around.end(),
                       [&](int32_t a, int32_t b) { return S_AngleAbove(pieces[a], pieces[b]); });
    }
    for (int32_t t = 0; t < c; ++t) next_leaving[around[t]] = around[(t + 1) % c];
    k = e;
  }
  for (int32_t k = 0; k < np; ++k) pieces[k].next = next_leaving[reverse[k]];

  const bool has_z = s_->z != nullptr, has_m = s_->m != nullptr;
  std::vector<TqSimpleIntPoint> out;
  std::vector<int64_t> oz, om;
  std::vector<TRing> rings;
  for (int32_t start = 0; start < np; ++start) {
    if (!pieces[start].forward || pieces[start].next < 0) continue;
    TRing ring{static_cast<int32_t>(out.size()),
               0,
               0.0,
               kEmptyMin,
               kEmptyMin,
               kEmptyMax,
               kEmptyMax,
               0,
               0,
               0};
    int32_t cur = start;
    do {
      Piece &p = pieces[cur];
      if (!p.forward || p.next < 0 || p.to <= p.from) return TQS_ERR_BACKWARD_PIECE;
      for (int32_t v = p.from; v < p.to; ++v) {
        out.push_back(pts_[v]);
        if (has_z) oz.push_back(s_->z[v]);
        if (has_m) om.push_back(s_->m[v]);
      }
      const int32_t next = p.next;
      p.next = -1;
      cur = next;
    } while (cur != start);
    out.push_back(out[ring.first]);
    if (has_z) oz.push_back(oz[ring.first]);
    if (has_m) om.push_back(om[ring.first]);
    ring.last = static_cast<int32_t>(out.size()) - 1;
    rings.push_back(ring);
  }
  if (rings.empty()) return TQ_ERR_INTEGRITY;
  for (size_t k = 0; k < rings.size(); ++k) {
    TRing &r = rings[k];
    r.index = static_cast<int32_t>(k);
    r.area = TqsShellArea(out.data() + r.first, out.data() + r.last);
    r.kind = r.area > 0.0 ? kOuter : kHole;
    for (int32_t v = r.first; v <= r.last; ++v) {
      r.minx = std::min(r.minx, out[v].x);
      r.miny = std::min(r.miny, out[v].y);
      r.maxx = std::max(r.maxx, out[v].x);
      r.maxy = std::max(r.maxy, out[v].y);
    }
  }
  std::stable_sort(rings.begin(), rings.end(), [](const TRing &a, const TRing &b) {
    return std::fabs(a.area) < std::fabs(b.area);
  });
  const TqsNestingIndex index =
      S_NestingIndex(rings.size(), [&](size_t k) -> const TRing & { return rings[k]; });
  int32_t parts = 0;
  for (int32_t u = static_cast<int32_t>(rings.size()) - 1; u >= 0; --u) {
    if (TqsInterruptDue(u, TQ_INTERRUPT_STRIDE_HEAVY)) return TQ_ERR_INTERRUPTED;
    TRing &r = rings[u];
    const int32_t w = index.Holder(u, [&](int32_t k) {
      const TRing &q = rings[static_cast<size_t>(k)];
      return S_RingInside(out.data() + r.first, out.data() + r.last, out.data() + q.first,
                          out.data() + q.last);
    });
    const TRing *c = w >= 0 ? &rings[static_cast<size_t>(w)] : nullptr;
    if (r.kind == kOuter) {
      if (c != nullptr && c->kind == kOuter) return TQS_ERR_PARTS_OVERLAP;
      r.part = ++parts;
    } else if (c != nullptr && c->kind == kOuter) {
      r.part = c->part;
    } else {
      r.part = TQS_VERIFY_DROPPED;
      r.kind = kDropped;
    }
  }
  std::stable_sort(rings.begin(), rings.end(), [](const TRing &a, const TRing &b) {
    if (a.part != b.part) return a.part < b.part;
    return a.area > b.area;
  });
  while (!rings.empty() && rings.back().part == TQS_VERIFY_DROPPED) rings.pop_back();
  if (rings.empty()) return TQ_ERR_INTEGRITY;
  for (size_t k = 0; k < rings.size(); ++k) {
    const bool starts = k == 0 || rings[k].part != rings[k - 1].part;
    if (starts != (rings[k].kind == kOuter)) return TQ_ERR_INTEGRITY;
  }
  // Rewrite the shape.
  size_t total = 0;
  for (size_t k = 0; k < rings.size(); ++k)
    total += static_cast<size_t>(rings[k].last - rings[k].first + 1) +
             (k > 0 && rings[k].part != rings[k - 1].part ? 1 : 0);
  if (total > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 64))
    return TQ_ERR_NO_MEMORY;
  const int32_t count = static_cast<int32_t>(total);
  if (count > s_->capacity) {
    const int status = TqsShapeAllocate(s_, count, has_z, has_m);
    if (status != TQ_OK) return status;
  }
  int32_t w = 0;
  double area = 0.0;
  TqIntEnvelope env{kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax};
  for (size_t k = 0; k < rings.size(); ++k) {
    const TRing &r = rings[k];
    if (k > 0 && r.part != rings[k - 1].part) {
      s_->points[w] = TqSimpleIntPoint{-1, 0};
      if (has_z) s_->z[w] = 0;
      if (has_m) s_->m[w] = -1;
      ++w;
    }
    for (int32_t v = r.first; v <= r.last; ++v, ++w) {
      s_->points[w] = out[v];
      if (has_z) s_->z[w] = oz[v];
      if (has_m) s_->m[w] = om[v];
    }
    area += r.area;
    env.minx = std::min(env.minx, r.minx);
    env.miny = std::min(env.miny, r.miny);
    env.maxx = std::max(env.maxx, r.maxx);
    env.maxy = std::max(env.maxy, r.maxy);
  }
  s_->num_points = w;
  s_->entity =
      static_cast<int16_t>(parts > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA);
  s_->envelope = env;
  s_->area = area;
  TqsShapeSortStoreFree(s_);
  pts_ = s_->points;
  z_ = s_->z;
  return TQ_OK;
}

double S_PathLength(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last);

// Whether every segment of the path first..last steps the same way, strictly, in x or in y.
// Then two segments that are not neighbours have boxes apart in that axis, and neighbours meet
// only at their shared vertex with the other ends on either side of it: a plain line so made
// has nothing for the pair search to find or mark.
// Separators count as points here: callers take lines without them.
bool S_StrictlyMonotone(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last) {
  if (last <= first) return false;
  bool right = true, left = true, up = true, down = true;
  for (const TqSimpleIntPoint *p = first; p < last; ++p) {
    right &= p[1].x > p[0].x;
    left &= p[1].x < p[0].x;
    up &= p[1].y > p[0].y;
    down &= p[1].y < p[0].y;
  }
  return right || left || up || down;
}

#ifdef TQS_VERIFY_LANES
// Differences of magnitude up to 2^51 to doubles, exactly (added to the bits of 1.5 * 2^52, less
// it); lanes beyond are marked in *wide, whose callers then measure on the scalar road.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d S_ExactDoubles(__m256i d,
                                                                          __m256i *wide) {
  const __m256i magic_bits = _mm256_set1_epi64x(0x4338000000000000);
  const __m256i lo = _mm256_set1_epi64x(-(int64_t{1} << 51));
  const __m256i hi = _mm256_set1_epi64x(int64_t{1} << 51);
  *wide = _mm256_or_si256(*wide,
                          _mm256_or_si256(_mm256_cmpgt_epi64(lo, d), _mm256_cmpgt_epi64(d, hi)));
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(d, magic_bits)),
                       _mm256_castsi256_pd(magic_bits));
}

// The lengths of segments with differences (dx, dy) lane by lane, each as TqsSegmentLengthInline
// gives it: the correctly rounded root of the sum of squares. Where TqsSegmentLengthInline takes
// an axis-parallel segment's difference instead, the root is that same double: with dy zero the
// sum is the rounded square of dx (adding +0 changes nothing), and in binary floating point the
// correctly rounded root of the rounded square of a number is its magnitude when neither
// overflows nor underflows (the differences here are whole numbers below 2^52, their squares
// below 2^104); likewise with dx zero. So no lane needs the difference put in its place.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d S_LaneLengths(__m256d dx, __m256d dy) {
  return _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)));
}

// Adds to sum the lengths of four segments in their order, from the differences of segments 0
// and 1 (f0: dx0, dy0, dx1, dy1) and of segments 2 and 3 (f1), one addition at a time.
[[gnu::target("avx2"), gnu::always_inline]] inline void S_AddFourLengths(__m256d f0, __m256d f1,
                                                                       double &sum) {
  // (dx0, dx2, dx1, dx3) and (dy0, dy2, dy1, dy3).
  const __m256d l = S_LaneLengths(_mm256_unpacklo_pd(f0, f1), _mm256_unpackhi_pd(f0, f1));
  alignas(32) double len[4];
  _mm256_store_pd(len, l);
  // The four are added from memory: the compiler would take them out of the register one by one
  // in more steps.
  asm("" : "+m"(len));
  sum += len[0];
  sum += len[2];
  sum += len[1];
  sum += len[3];
}
#endif

#ifdef TQS_VERIFY_LANES
// Differences to doubles as S_ExactDoubles converts them, the range kept apart: each difference
// moved up by 2^51 is or-ed into *spread, in whose lanes no bit from 2^52 up is set while every
// difference lies in [-2^51, 2^51) (a smaller range than S_ExactDoubles takes; a difference of
// 2^51 goes to the scalar road, which gives the same double). One addition and one or, where a
// range test takes two comparisons and two ors.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d S_ExactDoublesSpread(__m256i d,
                                                                                __m256i *spread) {
  const __m256i half = _mm256_set1_epi64x(int64_t{1} << 51);
  const __m256i low_bits = _mm256_set1_epi64x(0x4330000000000000);
  const __m256i magic_bits = _mm256_set1_epi64x(0x4338000000000000);
  const __m256i t = _mm256_add_epi64(d, half);
  *spread = _mm256_or_si256(*spread, t);
  // t + 2^52's bits are d + 1.5 * 2^52's, as S_ExactDoubles adds them.
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(t, low_bits)),
                       _mm256_castsi256_pd(magic_bits));
}

// Whether every difference or-ed into spread by S_ExactDoublesSpread lay within range.
[[gnu::target("avx2"), gnu::always_inline]] inline bool S_SpreadExact(__m256i spread) {
  const __m256i high = _mm256_set1_epi64x(~((int64_t{1} << 52) - 1));
  return _mm256_testz_si256(spread, high);
}

bool S_PlainMonotoneLine(const TqSimpleIntPoint *p, int32_t n);

// Four segments from q[0] to q[4], two points a vector: their starts q[0], q[1] | q[2], q[3] in
// a0, a1 and their ends q[1], q[2] | q[3], q[4] in b0, b1.
struct FourSegments {
  __m256i a0, a1, b0, b1;
};

[[gnu::target("avx2"), gnu::always_inline]] inline FourSegments S_FourSegments(
    const TqSimpleIntPoint *q) {
  return {_mm256_loadu_si256(reinterpret_cast<const __m256i *>(q)),
          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 2)),
          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 1)),
          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 3))};
}

// S_PlainMonotoneLineLength on four lanes (x, y, x, y): four steps at a time, then two, each
// point compared with the next, every point's lanes compared with a separator's; the step left at
// the end alone. The segments' lengths are added in order as S_PathLengthWide takes each (the
// differences converted exactly where all lie within [-2^51, 2^51), an axis-parallel segment's
// length its difference, else the correctly rounded root of the same sum of squares). A point
// found a separator sets every bit of its lane in the differences' spread, as a difference out
// of range sets some of the high ones: a line that steps one way with either is judged again on
// the scalar road, which finds the separator (false) or measures the path by S_PathLength, as a
// separate verdict of each would. *length is set only when the line is plain and steps one way.
[[gnu::target("avx2")]] bool S_PlainMonotoneLineLengthWide(const TqSimpleIntPoint *p, int32_t n,
                                                           double *length) {
  const __m256i sep = _mm256_setr_epi64x(-1, 0, -1, 0);
  __m256i more = _mm256_set1_epi64x(-1), less = more, spread = _mm256_setzero_si256();
  double sum = 0.0;
  const TqSimpleIntPoint *q = p;
  const TqSimpleIntPoint *const last = p + n - 1;
  for (; q + 4 <= last; q += 4) {
    const auto [a0, a1, b0, b1] = S_FourSegments(q);
    more = _mm256_and_si256(more,
                            _mm256_and_si256(_mm256_cmpgt_epi64(b0, a0), _mm256_cmpgt_epi64(b1, a1)));
    less = _mm256_and_si256(less,
                            _mm256_and_si256(_mm256_cmpgt_epi64(a0, b0), _mm256_cmpgt_epi64(a1, b1)));
    // Points q[0..3]: their x lanes' verdicts against their y lanes', point by point.
    const __m256i e0 = _mm256_cmpeq_epi64(a0, sep), e1 = _mm256_cmpeq_epi64(a1, sep);
    spread = _mm256_or_si256(
        spread, _mm256_and_si256(_mm256_unpacklo_epi64(e0, e1), _mm256_unpackhi_epi64(e0, e1)));
    const __m256d f0 = S_ExactDoublesSpread(_mm256_sub_epi64(b0, a0), &spread);
    const __m256d f1 = S_ExactDoublesSpread(_mm256_sub_epi64(b1, a1), &spread);
    S_AddFourLengths(f0, f1, sum);
  }
  if (q + 2 <= last) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 1));
    more = _mm256_and_si256(more, _mm256_cmpgt_epi64(b, a));
    less = _mm256_and_si256(less, _mm256_cmpgt_epi64(a, b));
    const __m256i eq = _mm256_cmpeq_epi64(a, sep);
    spread = _mm256_or_si256(spread, _mm256_and_si256(eq, _mm256_shuffle_epi32(eq, 0x4e)));
    // Segments q[0] and q[1] as (dx, dy, dx, dy); their lengths in lanes 0 and 2.
    const __m256d f = S_ExactDoublesSpread(_mm256_sub_epi64(b, a), &spread);
    const __m256d l = S_LaneLengths(f, _mm256_permute_pd(f, 0x5));  // with (dy, dx, dy, dx)
    sum += _mm_cvtsd_f64(_mm256_castpd256_pd128(l));
    sum += _mm_cvtsd_f64(_mm256_extractf128_pd(l, 1));
    q += 2;
  }
  const int up = _mm256_movemask_pd(_mm256_castsi256_pd(more));
  const int down = _mm256_movemask_pd(_mm256_castsi256_pd(less));
  bool right = (up & 5) == 5, left = (down & 5) == 5, rise = (up & 10) == 10,
       fall = (down & 10) == 10;
  bool separated = false;
  if (q < last) {
    right &= q[1].x > q[0].x;
    left &= q[1].x < q[0].x;
    rise &= q[1].y > q[0].y;
    fall &= q[1].y < q[0].y;
    separated |= S_IsSeparator(q[0]);
    sum += TqsSegmentLengthInline(q[0], q[1]);
  }
  separated |= S_IsSeparator(*last);
  if (separated || !(right || left || rise || fall)) return false;
  if (!S_SpreadExact(spread)) {
    if (!S_PlainMonotoneLine(p, n)) return false;
    sum = S_PathLength(p, last);
  }
  *length = sum;
  return true;
}
#endif

// Whether the points p[0..n-1] (n >= 2) hold no separator and step strictly one way (see
// S_StrictlyMonotone): one pass for both.
bool S_PlainMonotoneLine(const TqSimpleIntPoint *p, int32_t n) {
  bool separated = false;
  for (int32_t i = 0; i < n; ++i) separated |= S_IsSeparator(p[i]);
  return !separated && S_StrictlyMonotone(p, p + n - 1);
}

// S_PlainMonotoneLine, and when it holds the line's length S_PathLength(p, p + n - 1) in *length.
bool S_PlainMonotoneLineLength(const TqSimpleIntPoint *p, int32_t n, double *length) {
#ifdef TQS_VERIFY_LANES
  if (g_verify_lanes.Taken()) return S_PlainMonotoneLineLengthWide(p, n, length);
#endif
  if (!S_PlainMonotoneLine(p, n)) return false;
  *length = S_PathLength(p, p + n - 1);
  return true;
}

#ifdef TQS_VERIFY_LANES
// Whether a box holds no separator's point (-1, 0) and spans less than 2^51 on each side: then
// every difference of two of the points it holds lies within (-2^51, 2^51), with no overflow.
// The sides are taken in unsigned arithmetic, exact for any max >= min.
inline bool S_NarrowBoxFromZero(const TqIntEnvelope &box) {
  constexpr uint64_t kSpan = uint64_t{1} << 51;
  return box.minx >= 0 &&
         static_cast<uint64_t>(box.maxx) - static_cast<uint64_t>(box.minx) < kSpan &&
         static_cast<uint64_t>(box.maxy) - static_cast<uint64_t>(box.miny) < kSpan;
}

// Differences known to lie within [-2^51, 2^51) to doubles, exactly, as S_ExactDoubles converts
// them.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d S_NarrowDoubles(__m256i d) {
  const __m256i magic_bits = _mm256_set1_epi64x(0x4338000000000000);
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(d, magic_bits)),
                       _mm256_castsi256_pd(magic_bits));
}

// S_PlainMonotoneLineLengthWide for points that are none of them a separator and whose
// differences all lie within (-2^51, 2^51) (their box passed S_NarrowBoxFromZero): the same
// verdict and length without comparing points with a separator's or keeping the differences'
// range. Each difference is converted exactly, so the least and the greatest of each axis's
// differences have the signs of the integers': the line steps strictly right when its least x
// difference is above 0, left when its greatest is below 0, and so for y; those four come from
// two lanes of minima and maxima instead of four comparisons of points a step. The lengths are
// the same lanes' and are added in the same order.
[[gnu::target("avx2")]] bool S_NarrowLineLengthWide(const TqSimpleIntPoint *p, int32_t n,
                                                    double *length) {
  __m256d low = _mm256_set1_pd(std::numeric_limits<double>::infinity());
  __m256d high = _mm256_set1_pd(-std::numeric_limits<double>::infinity());
  double sum = 0.0;
  const TqSimpleIntPoint *q = p;
  const TqSimpleIntPoint *const last = p + n - 1;
  for (; q + 4 <= last; q += 4) {
    const auto [a0, a1, b0, b1] = S_FourSegments(q);
    const __m256d f0 = S_NarrowDoubles(_mm256_sub_epi64(b0, a0));
    const __m256d f1 = S_NarrowDoubles(_mm256_sub_epi64(b1, a1));
    low = _mm256_min_pd(low, _mm256_min_pd(f0, f1));
    high = _mm256_max_pd(high, _mm256_max_pd(f0, f1));
    S_AddFourLengths(f0, f1, sum);
  }
  if (q + 2 <= last) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 1));
    const __m256d f = S_NarrowDoubles(_mm256_sub_epi64(b, a));
    low = _mm256_min_pd(low, f);
    high = _mm256_max_pd(high, f);
    const __m256d l = S_LaneLengths(f, _mm256_permute_pd(f, 0x5));  // with (dy, dx, dy, dx)
    sum += _mm_cvtsd_f64(_mm256_castpd256_pd128(l));
    sum += _mm_cvtsd_f64(_mm256_extractf128_pd(l, 1));
    q += 2;
  }
  // The two segments' lanes folded into one (x, y); lanes with no difference keep an infinity,
  // which holds either way. The step left at the end goes into them alone.
  __m128d low2 = _mm_min_pd(_mm256_castpd256_pd128(low), _mm256_extractf128_pd(low, 1));
  __m128d high2 = _mm_max_pd(_mm256_castpd256_pd128(high), _mm256_extractf128_pd(high, 1));
  if (q < last) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 1));
    const __m128i magic_bits = _mm_set1_epi64x(0x4338000000000000);
    const __m128d f = _mm_sub_pd(_mm_castsi128_pd(_mm_add_epi64(_mm_sub_epi64(b, a), magic_bits)),
                                 _mm_castsi128_pd(magic_bits));
    low2 = _mm_min_pd(low2, f);
    high2 = _mm_max_pd(high2, f);
    sum += TqsSegmentLengthInline(q[0], q[1]);
  }
  // Right or rising (every x or every y difference above 0), left or falling (below 0).
  const __m128d zero = _mm_setzero_pd();
  const int up = _mm_movemask_pd(_mm_cmpgt_pd(low2, zero));
  const int down = _mm_movemask_pd(_mm_cmplt_pd(high2, zero));
  if ((up | down) == 0) return false;
  *length = sum;
  return true;
}
#endif

// S_PlainMonotoneLineLength for a line whose envelope is the box of all its points.
[[gnu::always_inline]] inline bool S_BoxedLineLength(const TqSimpleIntPoint *p, int32_t n,
                                                     const TqIntEnvelope &box, double *length) {
#ifdef TQS_VERIFY_LANES
  if (S_NarrowBoxFromZero(box) && g_verify_lanes.Taken())
    return S_NarrowLineLengthWide(p, n, length);
#else
  (void)box;
#endif
  return S_PlainMonotoneLineLength(p, n, length);
}

#ifdef TQS_VERIFY_LANES
// TqsPathLengthInline on four lanes: four segments a step, their differences converted exactly
// where all lie within 2^51 (else the scalar road for the whole path), each length chosen as the
// scalar road chooses it (an axis-parallel segment's length its difference, else the correctly
// rounded root of the same sum of squares), and the lengths added in order.
[[gnu::target("avx2")]] double S_PathLengthWide(const TqSimpleIntPoint *first,
                                                const TqSimpleIntPoint *last) {
  __m256i wide = _mm256_setzero_si256();
  double sum = 0.0;
  const TqSimpleIntPoint *p = first;
  for (; p + 4 <= last; p += 4) {
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 2));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 1));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 3));
    const __m256d f0 = S_ExactDoubles(_mm256_sub_epi64(b0, a0), &wide);
    const __m256d f1 = S_ExactDoubles(_mm256_sub_epi64(b1, a1), &wide);
    S_AddFourLengths(f0, f1, sum);
  }
  if (!_mm256_testz_si256(wide, wide)) return TqsPathLengthInline(first, last);
  for (; p < last; ++p) sum += TqsSegmentLengthInline(p[0], p[1]);
  return sum;
}
#endif

// The length of the path first..last as TqsPathLengthInline gives it, the same double.
double S_PathLength(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last) {
#ifdef TQS_VERIFY_LANES
  if (last - first >= 4 && g_verify_lanes.Taken()) return S_PathLengthWide(first, last);
#endif
  return TqsPathLengthInline(first, last);
}

int Verifier::Run() {
  int status = BuildPaths();
  if (status != TQ_OK) return status;
  // The chains of the rings the pair search leaves out are not made (see KeptApart).
  std::vector<uint8_t> kept;
  const bool apart = KeptApart(kept);
  if ((status = BuildChains(apart ? kept.data() : nullptr)) != TQ_OK) return status;
  if (area_) {
    for (const VChain &c : chains_)
      if (c.direction >= 4) return TQS_ERR_REPEATED_VERTEX;
    if (z_ != nullptr)
      for (const VPath &p : paths_)
        if (z_[p.first] != z_[p.last]) return TQS_ERR_RING_NOT_CLOSED;
  } else {
    three_d_ = z_ != nullptr;
  }
  status = Pairs();
  if (status != 0) return status;
  if (!area_ || paths_.size() == 1) {
    ran_ok_ = true;
    return TQ_OK;
  }
  bool touching = false;
  for (const VPath &p : paths_) touching |= (p.touch & kTouchVertex) != 0;
  if (!touching) {
    status = Nesting();
    ran_ok_ = status == TQ_OK;
    return status;
  }
  retraced_ = true;
  return Retrace();
}

bool Verifier::KnownMeasures(double *area, double *length) const {
  if (!ran_ok_ || retraced_) return false;
  const int32_t n = s_->num_points;
  // The shape measures close each ring of an area part at the last repeat of its first point in
  // the part; where every part is one ring that is the part's last point, the end of the path.
  // A path closes at the first repeat of its first point: the two agree when that point is not
  // a point of a later ring of the same part (the rings of a part tile it in order).
  for (size_t k = 0; k < paths_.size(); ++k) {
    const VPath &p = paths_[k];
    if (p.last + 1 >= n || S_IsSeparator(pts_[p.last + 1])) continue;
    const TqSimpleIntPoint &v = pts_[p.first];
    for (size_t j = k + 1; j < paths_.size() && paths_[j].part == p.part; ++j) {
      const VPath &q = paths_[j];
      if (v.x < q.minx || v.x > q.maxx || v.y < q.miny || v.y > q.maxy) continue;
      for (int32_t i = q.first; i <= q.last; ++i)
        if (S_Eq(pts_[i], v)) return false;
    }
  }
  // Each ring's length as TqsPathLengthInline gives it, the same double (S_PathLength), on the
  // four-lane road where it is taken.
  double a = 0.0, l = 0.0;
  for (const VPath &p : paths_) {
    if (area_) a += p.area;
    l += S_PathLength(pts_ + p.first, pts_ + p.last);
  }
  *area = a;
  *length = l;
  return true;
}

inline bool S_IsParametric(const TqShape *s) {
  return (s->flags & TQ_FLAG_PARAMETRIC) && s->parametric != nullptr;
}

// The length of a line shape whose envelope pass succeeded (so that every part has points):
// its parts' lengths summed in order.
double S_LinesLength(const TqShape *shape) {
  const TqSimpleIntPoint *pts = shape->points;
  const int32_t n = shape->num_points;
  double sum = 0.0;
  for (int32_t ps = 0; ps < n;) {
    int32_t pe = ps + 1;
    while (pe < n && !S_IsSeparator(pts[pe])) ++pe;
    sum += S_PathLength(pts + ps, pts + pe - 1);
    ps = pe + 1;
  }
  return sum;
}

// Measures of an area shape known before its flush: its area and length as the shape measures
// would give them.
struct KnownArea {
  double area, length;
};

// Whether the points of a simple line are to be looked at for a line of one part stepping one
// way: no z, no parametric definition, two points or more.
inline bool S_PlainSingleLine(const TqShape *shape) {
  return shape->z == nullptr && !S_IsParametric(shape) && shape->points != nullptr &&
         shape->num_points >= 2;
}

// What vf_flush_out_feature makes of a line that is not parametric and has points, whose length
// is known: the joined ring flags cleared (TqsShapeSetJoinedRingFlags(shape, 0, 0)), no area,
// the length, the measures current (TqsShapeSetCalcFlags(shape, 1)).
inline void S_FlushPlainLine(TqShape *shape, double length) {
  shape->area = 0.0;
  shape->length = length;
  shape->flags =
      static_cast<uint16_t>((shape->flags & ~(TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND)) |
                            TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_AREA_CURRENT | TQ_FLAG_LENGTH_CURRENT);
}

// What vf_flush_out_feature makes of an area that is not parametric and has points, whose area
// and length are known and in which no joined node was found: no joined ring found but the test
// made (TqsShapeSetJoinedRingFlags(shape, 1, 0)), its inclusions not told rings, not a trusted
// area, the measures current.
inline void S_FlushPlainArea(TqShape *shape, double area, double length) {
  shape->area = area;
  shape->length = length;
  shape->flags =
      static_cast<uint16_t>((shape->flags & ~(TQ_FLAG_JOINED_FOUND | TQ_FLAG_INCLUSIONS_ARE_RINGS |
                                              TQ_FLAG_TRUSTED_AREA)) |
                            TQ_FLAG_JOINED_TESTED | TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_AREA_CURRENT |
                            TQ_FLAG_LENGTH_CURRENT);
}

// Final measures and flags of a verified shape; the verifier, when one ran, or the caller may
// know the measures already (of a plain line, its length).
int vf_flush_out_feature(TqShape *shape, int joined_nodes, const Verifier *verifier,
                         const KnownArea *known = nullptr) {
  TqsShapeSetJoinedRingFlags(shape, 0, 0);
  const int low = shape->entity & 0xff;
  const bool plain = !S_IsParametric(shape) && shape->points != nullptr && shape->num_points > 0;
  double area = 0.0, length = 0.0;
  if (low == TQ_ENTITY_NIL || low == TQ_ENTITY_POINT) {
    shape->area = 0.0;
    shape->length = 0.0;
  } else if (low != TQ_ENTITY_AREA) {
    shape->area = 0.0;
    shape->length = !plain            ? TqsShapeLength(shape)
                    : known != nullptr ? known->length
                                       : S_LinesLength(shape);
  } else {
    shape->flags &= static_cast<uint16_t>(~TQ_FLAG_INCLUSIONS_ARE_RINGS);
    if (plain && known != nullptr) {
      shape->area = known->area;
      shape->length = known->length;
    } else if (plain && verifier != nullptr && verifier->KnownMeasures(&area, &length)) {
      shape->area = area;
      shape->length = length;
    } else {
      shape->area = TqsShapeArea(shape);
      shape->length = TqsShapeLength(shape);
    }
    shape->flags &= static_cast<uint16_t>(~TQ_FLAG_TRUSTED_AREA);
    if (joined_nodes == 0)
      TqsShapeSetJoinedRingFlags(shape, 1, 0);
    else if (!(shape->entity & TQ_ENTITY_MULTIPART))
      TqsShapeSetJoinedRingFlags(shape, 1, 1);
  }
  TqsShapeSetCalcFlags(shape, 1);
  return TQ_OK;
}

// Ring orientation of a shape that is one plain ring (its only repeated point its closing
// point), as the ring splitter orients such a ring: counter-clockwise, points, z and m turned
// together, the cached area the ring's; a ring of zero area is refused. *turned tells whether
// the ring was turned round.
int S_OrientPlainRing(TqShape *shape, bool *turned) {
  shape->area = 0.0;
  TqSimpleIntPoint *pts = shape->points;
  const int32_t last = shape->num_points - 1;
  double a = TqsShellArea(pts, pts + last);
  *turned = a < 0.0;
  if (a == 0.0) return TQS_ERR_ZERO_AREA_RING;
  if (a < 0.0) {
    std::reverse(pts, pts + last + 1);
    if (shape->z != nullptr) std::reverse(shape->z, shape->z + last + 1);
    if (shape->m != nullptr) std::reverse(shape->m, shape->m + last + 1);
    a = -a;
    // Sorted copies of the points would still list them by their old places.
    TqsShapeSortStoreFree(shape);
  }
  shape->area = 0.0 + a;
  return TQ_OK;
}

// Ring orientation of an area whose parts pass no point twice but at the closing points of
// their rings, each part's first ring holding its others strictly inside: what the ring
// splitter (TqsVerrot) does to such a shape when the first ring of each part is
// counter-clockwise and the others clockwise, by the area of each ring as the splitter finds
// it. Each part's repeated points are then its rings' first and closing points, so the splitter
// keeps every ring as it is and in its place (a part of one ring in place; a part of several
// copied out ring by ring, the first one first since its envelope is the part's, the others in
// turn as holes, not islands, at the same level), sums the rings' areas in order (the holes'
// negative), clears the separators' z and measure, and drops the shape's sorted copy unless the
// shape is a single ring. False, with the shape untouched, when a part is empty or a ring is
// too short or its area has the other sign (or is zero): the splitter must then run.
//
// `known`, when given and on the shape's points and count, gives the area of each ring found on
// its bounds (see TqsKnownRings).
bool S_OrientApartRings(TqShape *shape, const TqsKnownRings *known) {
  const TqSimpleIntPoint *pts = shape->points;
  const int32_t n = shape->num_points;
  if (pts == nullptr || n <= 0 || S_IsSeparator(pts[n - 1])) return false;
  if (known != nullptr && (known->points != pts || known->num_points != n)) known = nullptr;
  double sum = 0.0;
  int32_t rings = 0;
  int32_t parts = 0;
  if (known != nullptr && S_KnownLayout(shape, known, &parts)) {
    // The rings as their writer laid them out: a part starts at ring 0 and after a separator.
    for (int32_t k = 0; k < known->count; ++k) {
      const bool shell = k == 0 || known->first[k] != known->last[k - 1] + 1;
      const double a = known->area[k];
      if (shell ? !(a > 0.0) : !(a < 0.0)) return false;
      sum += a;
    }
    rings = known->count;
  }
  for (int32_t ps = rings > 0 ? n : 0; ps < n;) {
    int32_t pe = ps;
    while (pe < n && !S_IsSeparator(pts[pe])) ++pe;
    if (pe == ps) return false;
    for (int32_t r = ps; r < pe;) {
      int32_t e = r + 1;
      while (e < pe && !S_Eq(pts[e], pts[r])) ++e;
      if (e >= pe) return false;
      const double a = known != nullptr && rings < known->count && known->first[rings] == r &&
                               known->last[rings] == e
                           ? known->area[rings]
                           : TqsShellArea(pts + r, pts + e);
      if (r == ps ? !(a > 0.0) : !(a < 0.0)) return false;
      sum += a;
      ++rings;
      r = e + 1;
    }
    ps = pe + 1;
  }
  if (rings == 1) {
    shape->area = 0.0 + sum;
    return true;
  }
  if (shape->z != nullptr || shape->m != nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      if (!S_IsSeparator(pts[i])) continue;
      if (shape->z != nullptr) shape->z[i] = 0;
      if (shape->m != nullptr) shape->m[i] = -1;
    }
  }
  shape->area = sum;
  TqsShapeSortStoreFree(shape);
  return true;
}

// Rings whose coordinates span less than this in x and in y: the segment test computes exactly
// on them (every product of two coordinate differences, and the difference of two such
// products, is a whole number below 2^53), and so do the tests below in 64 bits.
constexpr int64_t kExactSpan = int64_t{1} << 26;
// Wider rings, up to this span, are tested below in 128 bits (differences below 2^62, products
// below 2^124). On them the segment test computes in doubles and errs only for two segments that
// nearly meet: the pair search finds nothing in a ring found simple here but where its rounding
// would claim a touch or a crossing the ring does not have (the test below is exact).
constexpr int64_t kWideSpan = int64_t{1} << 62;

// The product type of the tests below for a ring's envelope: 0 when it spans too much. In line:
// a small ring's test asks it first.
inline int S_ProductBits(const TqIntEnvelope &e) {
  if (e.maxx - e.minx < kExactSpan && e.maxy - e.miny < kExactSpan) return 64;
  if (e.minx < -kWideSpan || e.miny < -kWideSpan || e.maxx > kWideSpan || e.maxy > kWideSpan)
    return 0;
  return e.maxx - e.minx < kWideSpan && e.maxy - e.miny < kWideSpan ? 128 : 0;
}

#ifdef TQS_VERIFY_LANES
// Whether edges (dx, dy, dx, dy) lie in the lower half-plane, in their dy lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i S_LowerLanes(__m256i e) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i neg = _mm256_cmpgt_epi64(zero, e);
  return _mm256_or_si256(
      neg, _mm256_and_si256(_mm256_cmpeq_epi64(e, zero), _mm256_shuffle_epi32(neg, 0x4e)));
}

// What S_ConvexPlainRingWide gathers in its lanes: turns not strictly left, passes from the lower
// half-plane, and with kArea the area's terms, their magnitudes and the edges' lengths.
struct S_RingLanes {
  __m256i bad, count, terms, magnitudes;
  double edges;
};

// Turns i and i + 1 of a ring from a = points i - 1 and i, b = points i and i + 1, c = points i + 1
// and i + 2 (each (x, y, x, y)); origin holds the first point twice. first: i is 0, whose edge
// before (the closing one) is measured last, not here.
template <bool kArea>
[[gnu::target("avx2"), gnu::always_inline]] inline void S_RingStep(__m256i a, __m256i b, __m256i c,
                                                                   __m256i origin, bool first,
                                                                   S_RingLanes *r) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i before = _mm256_sub_epi64(b, a), after = _mm256_sub_epi64(c, b);
  // px * dy and py * dx in lanes 0 and 1 (turn i), 2 and 3 (turn i + 1).
  const __m256i prod = _mm256_mul_epi32(before, _mm256_shuffle_epi32(after, 0x4e));
  const __m256i cross = _mm256_sub_epi64(prod, _mm256_shuffle_epi32(prod, 0x4e));
  r->bad = _mm256_or_si256(r->bad, _mm256_cmpgt_epi64(_mm256_set1_epi64x(1), cross));
  r->count =
      _mm256_sub_epi64(r->count, _mm256_andnot_si256(S_LowerLanes(after), S_LowerLanes(before)));
  if constexpr (kArea) {
    // (x[i] - x[0]) * (y[i + 1] - y[i - 1]) in lane 0, the same for i + 1 in lane 2 (for i = 0
    // the term is 0, as it should be).
    const __m256i t = _mm256_mul_epi32(_mm256_sub_epi64(b, origin),
                                       _mm256_shuffle_epi32(_mm256_sub_epi64(c, a), 0x4e));
    const __m256i negative = _mm256_cmpgt_epi64(zero, t);
    r->terms = _mm256_add_epi64(r->terms, t);
    r->magnitudes =
        _mm256_add_epi64(r->magnitudes, _mm256_sub_epi64(_mm256_xor_si256(t, negative), negative));
    // The lengths of edges i - 1 and i, added in that order. Integers below 2^51 in magnitude to
    // doubles: added to the bits of 1.5 * 2^52, less it.
    const __m256i magic_bits = _mm256_set1_epi64x(0x4338000000000000);
    const __m256d d = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(before, magic_bits)),
                                    _mm256_castsi256_pd(magic_bits));
    const __m256d squares = _mm256_mul_pd(d, d);
    const __m256d root = _mm256_sqrt_pd(_mm256_add_pd(squares, _mm256_permute_pd(squares, 0x5)));
    if (!first) r->edges += _mm_cvtsd_f64(_mm256_castpd256_pd128(root));
    r->edges += _mm_cvtsd_f64(_mm256_extractf128_pd(root, 1));
  }
}

// TqsTurnsOnceLeft<int64_t> on four lanes, for rings whose coordinate differences lie within
// kExactSpan (their products those of the low 32 bits): two turns a step, the first two from the
// closing edge on. Where every turn is strictly left the directions' angle grows by less than a
// half turn a step, so the quarters
// passed add up to four times its turns about the origin, and each turn about it is one step
// from the lower half-plane (dy < 0, or dy == 0 with dx < 0) back to the upper: the ring is
// convex when every turn is strictly left and one step so crosses back.
//
// With kArea it also adds up the terms of the ring's area as TqsShellArea takes them, (x[i] - x[0])
// * (y[i + 1] - y[i - 1]) for i from 1 to last - 1, exactly (each below 2^52 in magnitude on such
// a ring): their sum into *sum and the sum of their magnitudes into *magnitude, both valid when
// the ring is convex and last is at most kAreaTermsMax. And it adds the edges' lengths in order
// into *length as TqsPathLengthInline does: on such a ring dx * dx + dy * dy is exact (below
// 2^53), so its correctly rounded root is that road's length of every edge, |dx| or |dy| on the
// axis-parallel ones included.
template <bool kArea = false>
[[gnu::target("avx2")]] bool S_ConvexPlainRingWide(const TqSimpleIntPoint *p, int32_t last,
                                                   int64_t *sum = nullptr,
                                                   int64_t *magnitude = nullptr,
                                                   double *length = nullptr) {
  auto lower = [](int64_t dx, int64_t dy) { return dy < 0 || (dy == 0 && dx < 0); };
  auto edge = [](const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
    const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
    return sqrt(dx * dx + dy * dy);
  };
  // The turn at point i, from the edge into it to the edge out of it, for the one left over
  // when last is odd.
  auto turn = [&](int32_t i, int64_t *crossings) {
    const TqSimpleIntPoint &a = p[i - 1], &b = p[i], &d = p[i + 1];
    const int64_t px = b.x - a.x, py = b.y - a.y, dx = d.x - b.x, dy = d.y - b.y;
    *crossings += lower(px, py) && !lower(dx, dy);
    return px * dy - py * dx > 0;
  };
  const __m256i zero = _mm256_setzero_si256();
  const __m256i origin = _mm256_setr_epi64x(p[0].x, p[0].y, p[0].x, p[0].y);
  S_RingLanes r{zero, zero, zero, zero, 0.0};
  // Turns 0 and 1: the edge into point 0 is the closing one, from point last - 1.
  const __m256i a0 = _mm256_set_m128i(
      _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
      _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + last - 1)));
  S_RingStep<kArea>(a0, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 1)), origin, true,
                    &r);
  int32_t i = 2;
  for (; i + 2 <= last; i += 2)
    S_RingStep<kArea>(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i - 1)),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i)),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i + 1)), origin,
                      false, &r);
  if (_mm256_movemask_pd(_mm256_castsi256_pd(r.bad)) & 5) return false;
  int64_t crossings = _mm256_extract_epi64(r.count, 1) + _mm256_extract_epi64(r.count, 3);
  int64_t area_sum = 0, area_magnitude = 0;
  if constexpr (kArea) {
    area_sum = _mm256_extract_epi64(r.terms, 0) + _mm256_extract_epi64(r.terms, 2);
    area_magnitude = _mm256_extract_epi64(r.magnitudes, 0) + _mm256_extract_epi64(r.magnitudes, 2);
  }
  if (i < last) {  // last odd: the turn at last - 1
    if (!turn(i, &crossings)) return false;
    if constexpr (kArea) {
      const int64_t t = (p[i].x - p[0].x) * (p[i + 1].y - p[i - 1].y);
      area_sum += t;
      area_magnitude += t < 0 ? -t : t;
      r.edges += edge(p[i - 1], p[i]);
    }
  }
  if constexpr (kArea) {
    *sum = area_sum;
    *magnitude = area_magnitude;
    *length = r.edges + edge(p[last - 1], p[last]);
  }
  return crossings == 1;
}
#endif

// Whether a plain ring oriented counter-clockwise (points 0..last, last repeating 0, no other
// point repeated) with envelope e is convex (TqsTurnsOnceLeft). Such a ring is simple, and the
// pair search finds nothing and marks nothing in it (neighbouring edges meet only at their shared
// vertex, which the test ignores; others do not meet).
bool S_ConvexPlainRing(const TqSimpleIntPoint *p, int32_t last, const TqIntEnvelope &e) {
  const int bits = S_ProductBits(e);
#ifdef TQS_VERIFY_LANES
  if (bits == 64 && last >= 3 && g_verify_lanes.Taken()) return S_ConvexPlainRingWide(p, last);
#endif
  return bits == 64    ? TqsTurnsOnceLeft<int64_t>(p, last)
         : bits == 128 ? TqsTurnsOnceLeft<__int128>(p, last)
                       : false;
}

// Rings of up to this many points take their area's terms from the convexity test's lanes (the
// sum of their magnitudes then stays below 2^63).
constexpr int32_t kAreaTermsMax = 1024;

// Whether the ring p[0..last] is convex going counter-clockwise as S_ConvexPlainRing finds it, and
// when it is, *area = TqsShellArea(p, p + last) and *length = S_PathLength(p, p + last). On the
// four-lane road both come from the test's lanes: the length as S_ConvexPlainRingWide tells, the
// area's terms exactly, and when their magnitudes add up to 2^53 at most, every partial sum
// TqsShellArea makes in doubles is a whole number it holds exactly, so its sum is theirs.
bool S_ConvexPlainRingMeasures(const TqSimpleIntPoint *p, int32_t last, const TqIntEnvelope &e,
                               double *area, double *length) {
#ifdef TQS_VERIFY_LANES
  if (S_ProductBits(e) == 64 && last >= 3 && last <= kAreaTermsMax && g_verify_lanes.Taken()) {
    int64_t sum = 0, magnitude = 0;
    if (!S_ConvexPlainRingWide<true>(p, last, &sum, &magnitude, length)) return false;
    *area = magnitude <= (int64_t{1} << 53) ? static_cast<double>(sum) * 0.5
                                            : TqsShellArea(p, p + last);
    return true;
  }
#endif
  if (!S_ConvexPlainRing(p, last, e)) return false;
  *area = TqsShellArea(p, p + last);
  *length = S_PathLength(p, p + last);
  return true;
}

// Whether a plain ring oriented counter-clockwise (as for S_ConvexPlainRing) is star-shaped from
// the middle c of its envelope: every edge strictly on c's left (its triangle with c turning
// counter-clockwise), the points going once round c, and no vertex straight or turning back
// (neighbouring edges not on one line). The edges then lie in wedges from c that meet only along
// the rays through the shared vertices, so neighbouring edges meet only at their shared vertex
// and others not at all: the ring is simple, and the pair search finds and marks nothing, as for
// a convex ring. The bands of buffers are such rings where their sides, nearly straight, dent in
// by a unit here and there. Exact; Wide as for TqsTurnsOnceLeft.
template <typename Wide>
bool S_StarPlainRingOf(const TqSimpleIntPoint *p, int32_t last, const TqIntEnvelope &e) {
  const int64_t cx = e.minx + (e.maxx - e.minx) / 2, cy = e.miny + (e.maxy - e.miny) / 2;
  // The quarter of the plane round c a point lies in, half-open as S_Class takes directions.
  auto quarter = [&](const TqSimpleIntPoint &a) {
    const int64_t dx = a.x - cx, dy = a.y - cy;
    if (dx > 0 && dy >= 0) return 0;
    if (dx <= 0 && dy > 0) return 1;
    if (dx < 0 && dy <= 0) return 2;
    return 3;  // dx >= 0 && dy < 0; c itself is refused below
  };
  int64_t px = p[last].x - p[last - 1].x, py = p[last].y - p[last - 1].y;
  const int q0 = quarter(p[0]);
  int q = q0, quarters = 0;
  for (int32_t i = 0; i < last; ++i) {
    const int64_t dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
    if (static_cast<Wide>(px) * dy - static_cast<Wide>(py) * dx == 0) return false;
    if (static_cast<Wide>(p[i].x - cx) * dy - static_cast<Wide>(p[i].y - cy) * dx <= 0)
      return false;
    const int next = quarter(p[i + 1]);
    quarters += (next - q) & 3;
    q = next;
    px = dx;
    py = dy;
  }
  return quarters == 4 && q == q0;
}

bool S_StarPlainRing(const TqSimpleIntPoint *p, int32_t last, const TqIntEnvelope &e) {
  const int bits = S_ProductBits(e);
  return bits == 64    ? S_StarPlainRingOf<int64_t>(p, last, e)
         : bits == 128 ? S_StarPlainRingOf<__int128>(p, last, e)
                       : false;
}

// The envelope pass (TqsNvelop) of an area without z, m or parametric definition whose known
// rings lay out its points (S_KnownLayout) with their box known and on the grid: what the pass
// would do, made from what is known. Such a shape has no deleted point (those lie off the grid),
// no point repeating the one before (consecutive points of a ring differ, a ring's first point
// is no separator and its closing point none either), no separator first or last and every
// part of four points or more: the pass keeps every point, takes their box and the empty z and
// m ranges, marks the shape multipart when it has separators and finds it on the grid. False,
// with the shape untouched, when the pass must run.
bool S_KnownEnvelope(TqShape *shape, const TqsKnownRings *known) {
  int32_t parts = 0;
  if (known == nullptr || !known->enveloped || (shape->entity & 0xff) != TQ_ENTITY_AREA ||
      shape->z != nullptr || shape->m != nullptr || S_IsParametric(shape) ||
      known->envelope.minx < 0 || known->envelope.miny < 0 ||
      known->envelope.minx > known->envelope.maxx || known->envelope.miny > known->envelope.maxy ||
      !S_KnownLayout(shape, known, &parts))
    return false;
  shape->envelope = known->envelope;
  shape->zmin = shape->zmax = 0;
  shape->mmin = shape->mmax = -1;
  if (parts > 1) shape->entity |= TQ_ENTITY_MULTIPART;
  return true;
}

// What the caller knows of an area's rings besides what the verification finds.
enum class Rings {
  kUnknown,
  kPlain,    // one ring whose only repeated point is its closing point
  kConvex,   // a plain ring that S_ConvexPlainRingArea found convex, with its area
  kConcave,  // a plain ring that S_ConvexPlainRing found not convex as it stands
  kApart,    // see S_OrientApartRings
  kBoxed,    // no rings: the envelope is the box of every point (see TqsShapeVerifyBoxed)
  kCrooked,  // no rings: a single plain line found not to step one way (S_BoxedLineLength)
};

// enveloped: TqsNvelop has just succeeded on the shape, which has not changed since.
// known: the rings' areas, for kApart (see TqsKnownRings). convex_area: for kConvex, the ring's
// area as TqsShellArea gives it and convex_length its length as S_PathLength does.
// fresh: with known, which known rings are new (see TqsShapeVerifyRingsApartFresh).
int S_Verify(TqShape *shape, bool enveloped, Rings rings = Rings::kUnknown,
             const TqsKnownRings *known = nullptr, double convex_area = 0.0,
             double convex_length = 0.0, const uint8_t *fresh = nullptr) {
  const bool plain = rings == Rings::kPlain || rings == Rings::kConvex || rings == Rings::kConcave;
  int status = enveloped || (rings == Rings::kApart && S_KnownEnvelope(shape, known))
                   ? TQ_OK
                   : TqsNvelop(shape);
  if (status != TQ_OK) return status;
  const int low = shape->entity & 0xff;
  if (low == TQ_ENTITY_NIL || low == TQ_ENTITY_POINT || low == TQ_ENTITY_LINE)
    return vf_flush_out_feature(shape, 0, nullptr);
  // A plain line of one part stepping one way needs no search (see S_StrictlyMonotone).
  if (low == TQ_ENTITY_SIMPLE_LINE && rings != Rings::kCrooked && S_PlainSingleLine(shape)) {
    const TqSimpleIntPoint *p = shape->points;
    const int32_t n = shape->num_points;
    double length = 0.0;
    // One part: its length is its one path's, as S_LinesLength would add it from 0.
    if (rings == Rings::kBoxed ? S_BoxedLineLength(p, n, shape->envelope, &length)
                               : S_PlainMonotoneLineLength(p, n, &length)) {
      const KnownArea known{0.0, 0.0 + length};
      return vf_flush_out_feature(shape, 0, nullptr, &known);
    }
  }
  // The known areas hold while the points stay as they were measured: not after the splitter.
  bool areas_kept = false;
  if (low == TQ_ENTITY_AREA) {
    bool turned = false;
    // A ring found convex counter-clockwise: its orientation keeps it as it is and takes its
    // area (when that is positive, as it is unless rounding ate it), and the test is not made
    // again on the same points and envelope.
    const bool convex = rings == Rings::kConvex && convex_area > 0.0;
    if (convex)
      shape->area = 0.0 + convex_area;
    else if (plain)
      status = S_OrientPlainRing(shape, &turned);
    else if (rings != Rings::kApart || !(areas_kept = S_OrientApartRings(shape, known)))
      status = TqsVerrot(shape);
    if (status != TQ_OK) return status;
    // A convex or star-shaped plain ring closed in z needs no search: what the verifier would
    // find and measure.
    const int32_t last = shape->num_points - 1;
    // A ring found not convex, and not turned since, is not tested again.
    const bool concave = rings == Rings::kConcave && !turned;
    if (plain && (shape->z == nullptr || shape->z[0] == shape->z[last]) &&
        (convex || (!concave && S_ConvexPlainRing(shape->points, last, shape->envelope)) ||
         S_StarPlainRing(shape->points, last, shape->envelope))) {
      const TqSimpleIntPoint *p = shape->points;
      const double area = turned ? TqsShellArea(p, p + last) : shape->area;
      const double length = convex ? convex_length : S_PathLength(p, p + last);
      const KnownArea known{0.0 + area, 0.0 + length};
      return vf_flush_out_feature(shape, 0, nullptr, &known);
    }
  }
  Verifier v(shape);
  if (areas_kept) v.SetKnownRings(known);
  if (areas_kept) v.SetFreshRings(fresh);
  status = v.Run();
  if (v.retraced()) TqsShapeSetCalcFlags(shape, 1);
  if (status != TQ_OK) return status;
  return vf_flush_out_feature(shape, v.joined_nodes(), &v);
}

// The box of the points first..end - 1 that are no separators; false when there is none.
bool S_BoxOf(const TqSimpleIntPoint *first, const TqSimpleIntPoint *end, TqIntEnvelope *box) {
  // Points with no separator among them: the box of the run up to the end, the same numbers.
  const int32_t count = static_cast<int32_t>(end - first);
  if (TqsRunBox(first, 0, count, box) == count) return box->minx <= box->maxx;
  TqIntEnvelope b{kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax};
  for (const TqSimpleIntPoint *p = first; p < end; ++p) {
    if (S_IsSeparator(*p)) continue;
    b.minx = std::min(b.minx, p->x);
    b.miny = std::min(b.miny, p->y);
    b.maxx = std::max(b.maxx, p->x);
    b.maxy = std::max(b.maxy, p->y);
  }
  *box = b;
  return b.minx <= b.maxx;
}

// Whether the points first..end - 1 are one ring, closed, of four points or more, oriented
// counter-clockwise and convex or star-shaped (box its points' box). The checks prove such a
// ring simple with no point repeated but its closing one: all turns strictly left and the
// directions going once round (a convex polygon), or every edge turning strictly
// counter-clockwise about one centre and the points going once round it (their angles about it
// then grow strictly); a separator or a repeated point fails them. When the ring is found convex,
// `test` (when not null) holds its area and length as S_ConvexPlainRingMeasures gives them, the
// same convexity test made; else test->convex is false.
bool S_CheckedRing(const TqSimpleIntPoint *first, const TqSimpleIntPoint *end,
                   const TqIntEnvelope &box, TqsRingTest *test = nullptr) {
  const int32_t last = static_cast<int32_t>(end - first) - 1;
  if (test != nullptr) test->convex = false;
  if (last < 3 || !S_Eq(first[0], first[last])) return false;
  for (const TqSimpleIntPoint *p = first; p < end; ++p)
    if (S_IsSeparator(*p)) return false;
  if (test != nullptr) {
    test->convex = S_ConvexPlainRingMeasures(first, last, box, &test->area, &test->length);
    if (test->convex) return true;
  } else if (S_ConvexPlainRing(first, last, box)) {
    return true;
  }
  return S_StarPlainRing(first, last, box);
}

// Whether an area of two operands' points one part after the other (see TqsShapeVerifyJoined)
// has operands that each count, and their points' boxes disjoint.
// `envelopes` holds the envelopes of the operands vouched for; *box is set to the box of all
// points.
bool S_JoinedApart(const TqShape *shape, int32_t split, bool vouched_first, bool vouched_second,
                   const TqIntEnvelope *envelopes, TqIntEnvelope *box, TqsRingTest (&tests)[2]) {
  const TqSimpleIntPoint *pts = shape->points;
  const int32_t n = shape->num_points;
  if (pts == nullptr || (shape->entity & 0xff) != TQ_ENTITY_AREA || shape->z != nullptr ||
      shape->m != nullptr || S_IsParametric(shape) || split <= 0 || split + 1 >= n ||
      !S_IsSeparator(pts[split]))
    return false;
  // A vouched operand's envelope is its points' box (verification's envelope pass made it).
  TqIntEnvelope a, b;
  if (vouched_first ? (a = envelopes[0], false) : !S_BoxOf(pts, pts + split, &a)) return false;
  if (vouched_second ? (b = envelopes[1], false) : !S_BoxOf(pts + split + 1, pts + n, &b))
    return false;
  if (!(a.minx > b.maxx || b.minx > a.maxx || a.miny > b.maxy || b.miny > a.maxy)) return false;
  *box = TqIntEnvelope{std::min(a.minx, b.minx), std::min(a.miny, b.miny),
                       std::max(a.maxx, b.maxx), std::max(a.maxy, b.maxy)};
  return (vouched_first || S_CheckedRing(pts, pts + split, a, &tests[0])) &&
         (vouched_second || S_CheckedRing(pts + split + 1, pts + n, b, &tests[1]));
}

// The length of an area whose parts pass no point twice but where their rings close (the rings'
// lengths summed in order, as the verifier's measures sum them).
double S_ApartRingsLength(const TqShape *shape) {
  const TqSimpleIntPoint *pts = shape->points;
  const int32_t n = shape->num_points;
  double length = 0.0;
  for (int32_t ps = 0; ps < n;) {
    int32_t pe = ps;
    while (pe < n && !S_IsSeparator(pts[pe])) ++pe;
    for (int32_t r = ps; r < pe;) {
      int32_t e = r + 1;
      while (e < pe && !S_Eq(pts[e], pts[r])) ++e;
      length += S_PathLength(pts + r, pts + e);
      r = e + 1;
    }
    ps = pe + 1;
  }
  return length;
}

// TqsShapeVerifyJoined. Why the pair search and the nesting find nothing when S_JoinedApart
// holds, and the shape comes out as the general road leaves it:
// - every point of one operand lies outside the other's box: no point is shared between them,
//   and within each no point comes twice but where a ring closes (a checked ring, or an operand
//   vouched for), so the shape's parts pass no point twice and no two rings touch at a vertex:
//   nothing is re-traced;
// - no segment of one operand meets the other's box: the pairs tested are those within each
//   operand, which found nothing when the operand was verified (a checked ring: see
//   S_ConvexPlainRing and S_StarPlainRingOf), whatever the other's rings;
// - no ring's envelope holds a ring of the other operand: each ring's container, and so the
//   nesting's answer, is the one found within its own operand (a checked ring has none and is
//   a shell);
// - each part's first ring holds its others strictly inside (a checked ring is alone; a verified
//   operand whose parts begin with their only shell, as the orientation below checks, holds its
//   holes inside their part's shell, and its rings do not touch): the ring splitter keeps every
//   ring in place (see S_OrientApartRings), and the measures are the rings' areas and lengths
//   summed in order.
// - the envelope pass keeps every point (a checked ring has no point repeating the one before
//   nor a separator, and on the grid no deleted point; a verified operand went through the pass
//   and kept what it left), takes the box of the points and the empty z and m ranges, and finds
//   the shape multipart, as joined.
int S_VerifyJoined(TqShape *shape, int32_t split, bool vouched_first, bool vouched_second,
                   const TqIntEnvelope *envelopes, bool *distinct) {
  *distinct = false;
  TqIntEnvelope box;
  TqsRingTest tests[2];
  if (!S_JoinedApart(shape, split, vouched_first, vouched_second, envelopes, &box, tests) ||
      box.minx < 0 || box.miny < 0 || !(shape->entity & TQ_ENTITY_MULTIPART))
    return S_Verify(shape, false);
  shape->envelope = box;
  shape->zmin = shape->zmax = 0;
  shape->mmin = shape->mmax = -1;
  // Two checked rings found convex, one part each: their areas and lengths are known from the
  // test, as TqsShellArea and S_PathLength give them on the same points (the rings run from 0 to
  // split - 1 and from split + 1 to the last point, each closing at its only repeated point, which
  // is where the ring splitter and the measures close them). The orientation takes the areas from
  // there, and the length is the two summed in order from 0, as S_ApartRingsLength sums them.
  if (tests[0].convex && tests[1].convex) {
    const TqSimpleIntPoint *pts = shape->points;
    const int32_t first[2] = {0, split + 1}, last[2] = {split - 1, shape->num_points - 1};
    const double area[2] = {tests[0].area, tests[1].area};
    const TqsKnownRings rings{pts, shape->num_points, first, last, area, 2, 0.0 + area[0] + area[1]};
    if (!S_OrientApartRings(shape, &rings)) return S_Verify(shape, true);
    const KnownArea known{shape->area, 0.0 + tests[0].length + tests[1].length};
    *distinct = true;
    return vf_flush_out_feature(shape, 0, nullptr, &known);
  }
  if (!S_OrientApartRings(shape, nullptr)) return S_Verify(shape, true);
  const KnownArea known{shape->area, S_ApartRingsLength(shape)};
  *distinct = true;
  return vf_flush_out_feature(shape, 0, nullptr, &known);
}

// The entries below: a null shape refused, running out of memory reported as a status.
int S_VerifyEntry(TqShape *shape, bool enveloped, Rings rings = Rings::kUnknown,
                  const TqsKnownRings *known = nullptr, double convex_area = 0.0,
                  double convex_length = 0.0, const uint8_t *fresh = nullptr) {
  if (shape == nullptr) return TQ_ERR_NULL_POINTER;
  try {
    return S_Verify(shape, enveloped, rings, known, convex_area, convex_length, fresh);
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

}  // namespace

extern "C" {

int TqsShapeVerify(TqShape *shape) { return S_VerifyEntry(shape, false); }

void TqsVerifySetPairRoad(int road) { g_pair_road = road; }

int TqsVerifyAllowLanes(int allow) {
#ifdef TQS_VERIFY_LANES
  return g_verify_lanes.Allow(allow != 0);
#else
  (void)allow;
  return 0;
#endif
}

int TqsShapeVerifyEnveloped(TqShape *shape) { return S_VerifyEntry(shape, true); }

int TqsShapeVerifyBoxed(TqShape *shape) {
  // A line found crooked goes on to the search without being looked at again.
  if (shape != nullptr && (shape->entity & 0xff) == TQ_ENTITY_SIMPLE_LINE &&
      S_PlainSingleLine(shape)) {
    const int status = TqsShapeVerifyOneWayLine(shape, &shape->envelope);
    return status == kTqsNotOneWay ? TqsShapeVerifyCrookedLine(shape) : status;
  }
  return S_VerifyEntry(shape, true, Rings::kBoxed);
}

}  // extern "C"

int TqsShapeVerifyOneWayLine(TqShape *shape, const TqIntEnvelope *box) {
  // S_Verify's road for a plain single line stepping one way, without its frame: nothing there
  // allocates.
  if (shape == nullptr || (shape->entity & 0xff) != TQ_ENTITY_SIMPLE_LINE ||
      !S_PlainSingleLine(shape))
    return kTqsNotOneWay;
  double length = 0.0;
  if (!S_BoxedLineLength(shape->points, shape->num_points, *box, &length)) return kTqsNotOneWay;
  // As S_Verify hands the length on (KnownArea{0.0, 0.0 + length}) and the flush stores it.
  S_FlushPlainLine(shape, 0.0 + length);
  return TQ_OK;
}

int TqsShapeVerifyCrookedLine(TqShape *shape) {
  return S_VerifyEntry(shape, true, Rings::kCrooked);
}

extern "C" {

int TqsShapeVerifyPlainRing(TqShape *shape) {
  if (shape != nullptr &&
      (shape->points == nullptr || shape->num_points < 4 || shape->entity != TQ_ENTITY_AREA))
    return TqsShapeVerifyEnveloped(shape);
  return S_VerifyEntry(shape, true, Rings::kPlain);
}

int TqsShapeVerifyTestedRing(TqShape *shape, const TqsRingTest *test) {
  if (shape != nullptr &&
      (shape->points == nullptr || shape->num_points < 4 || shape->entity != TQ_ENTITY_AREA))
    return TqsShapeVerifyEnveloped(shape);
  if (test == nullptr) return S_VerifyEntry(shape, true, Rings::kPlain);
  // S_Verify's road for a ring found convex counter-clockwise with an area, closed in z, without
  // its frame: the orientation keeps it and takes the area (0.0 + area), which the flush stores
  // as it is handed on (KnownArea{0.0 + area, 0.0 + length}); nothing there allocates.
  const int32_t last = shape->num_points - 1;
  if (test->convex && test->area > 0.0 && !S_IsParametric(shape) &&
      (shape->z == nullptr || shape->z[0] == shape->z[last])) {
    shape->area = 0.0 + test->area;
    S_FlushPlainArea(shape, 0.0 + shape->area, 0.0 + test->length);
    return TQ_OK;
  }
  return S_VerifyEntry(shape, true, test->convex ? Rings::kConvex : Rings::kConcave, nullptr,
                       test->area, test->length);
}

int TqsShapeVerifyRingsApart(TqShape *shape) {
  return S_VerifyEntry(shape, false, Rings::kApart);
}

int TqsShapeVerifyJoined(TqShape *shape, int32_t split, int vouched_first, int vouched_second,
                         const TqIntEnvelope *envelopes, int *distinct) {
  bool apart = false;
  int status = TQ_ERR_NULL_POINTER;
  if (shape != nullptr) {
    try {
      const bool usable = envelopes != nullptr;
      status = S_VerifyJoined(shape, split, usable && vouched_first != 0,
                              usable && vouched_second != 0, envelopes, &apart);
    } catch (const std::bad_alloc &) {
      status = TQ_ERR_NO_MEMORY;
    }
  }
  if (distinct != nullptr) *distinct = status == TQ_OK && apart ? 1 : 0;
  return status;
}

int TqsShapeVerifyRingsApartKnown(TqShape *shape, const TqsKnownRings *known) {
  return S_VerifyEntry(shape, false, Rings::kApart, known);
}

int TqsShapeVerifyRingsApartFresh(TqShape *shape, const TqsKnownRings *known,
                                  const uint8_t *fresh) {
  return S_VerifyEntry(shape, false, Rings::kApart, known, 0.0, 0.0, fresh);
}

}  // extern "C"

extern "C" bool TqsRingTestOf(const TqSimpleIntPoint *points, int32_t last,
                              const TqIntEnvelope *box, TqsRingTest *test) {
  test->area = test->length = 0.0;
  test->convex = S_ConvexPlainRingMeasures(points, last, *box, &test->area, &test->length);
  return test->convex;
}
