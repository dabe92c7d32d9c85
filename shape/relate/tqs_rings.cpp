/* Ring orientation and polygon parsing: plain ring lists ordered into parts, rings touching
 * themselves at repeated vertices split into separate rings, and every ring oriented (outer
 * rings counter-clockwise, holes clockwise). The shape keeps its points on every failure. */
#include "shape/relate/tqs_rings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "shape/model/tq_envelope.h"
#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_nesting.h"
#include "shape/relate/tqs_stage.h"

namespace {

constexpr int64_t kEmptyMin = std::numeric_limits<int64_t>::max();
constexpr int kMaxNesting = 250;
constexpr uint8_t kRoleStart = 1;
constexpr uint8_t kRoleEnd = 2;

inline bool S_Eq(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}
inline bool S_IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

// A box on the grid that starts empty.
struct Env : TqIntEnvelope {
  Env()
      : TqIntEnvelope{kEmptyMin, kEmptyMin, std::numeric_limits<int64_t>::min(),
                      std::numeric_limits<int64_t>::min()} {}
  void Add(const TqSimpleIntPoint &p) { TqEnvelopeExtend(*this, p); }
  void Add(const Env &e) { TqEnvelopeCover(*this, e); }
  bool Holds(const Env &e) const {
    return minx <= e.minx && miny <= e.miny && maxx >= e.maxx && maxy >= e.maxy;
  }
  bool operator==(const Env &e) const {
    return minx == e.minx && miny == e.miny && maxx == e.maxx && maxy == e.maxy;
  }
};

Env S_EnvOf(const TqSimpleIntPoint *p, int32_t first, int32_t last) {
  Env e;
  for (int32_t i = first; i <= last; ++i) e.Add(p[i]);
  return e;
}

// Orients the ring first..last in place; a zero area is refused. *reversed, when given, tells
// whether the points were turned.
int S_fixrotation(TqSimpleIntPoint *pts, int64_t *z, int64_t *m, int32_t first, int32_t last,
                  bool counter_clockwise, double *area_sum, bool *reversed = nullptr) {
  double a = TqsShellArea(pts + first, pts + last);
  if (a == 0.0) return TQS_ERR_ZERO_AREA_RING;
  if ((counter_clockwise && a < 0.0) || (!counter_clockwise && a > 0.0)) {
    std::reverse(pts + first, pts + last + 1);
    if (z) std::reverse(z + first, z + last + 1);
    if (m) std::reverse(m + first, m + last + 1);
    a = -a;
    if (reversed != nullptr) *reversed = true;
  }
  *area_sum += a;
  return TQ_OK;
}

// The staged rings that may hold a loop with the envelope window: as in the label test, those
// whose envelope holds the window.
bool S_Holds(const TqsFeaturePath &p, const TqIntEnvelope &w) {
  return p.minx <= w.minx && p.miny <= w.miny && p.maxx >= w.maxx && p.maxy >= w.maxy;
}

// The crossing parity, at the point (px, py) in doubled coordinates, of the segments of those
// staged rings but the one starting at skip: 0 or 1, or -1 when the point lies on one of them.
int S_ParityWithout(const TqsFeatureSpec &spec, const TqIntEnvelope &window,
                    const TqSimpleIntPoint *skip, int64_t px, int64_t py) {
  using I = __int128;
  const I x = px, y = py;
  bool inside = false;
  for (const TqsFeaturePath *p = spec.paths_begin; p < spec.paths_end; ++p) {
    if (!S_Holds(*p, window)) continue;
    for (const TqSimpleIntPoint *a = p->first; a < p->last; ++a) {
      if (a == skip) continue;
      const I ax = I(a[0].x) * 2, ay = I(a[0].y) * 2, bx = I(a[1].x) * 2, by = I(a[1].y) * 2;
      const I turn = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
      if (turn == 0 && std::min(ax, bx) <= x && x <= std::max(ax, bx) && std::min(ay, by) <= y &&
          y <= std::max(ay, by))
        return -1;
      if ((ay > y) != (by > y) && ((by > ay) ? turn > 0 : turn < 0)) inside = !inside;
    }
  }
  return inside ? 1 : 0;
}

// Whether the interior of a loop (counter-clockwise, closed, n points) belongs to the area of
// the staged shape it was cut from, decided exactly at a point just inside each of its edges:
// the crossing parity of the other segments at the edge's middle, and the edge itself, which the
// ray towards +x from just inside crosses when the edge runs upwards. Horizontal edges are left
// out; every other edge must appear once among the staged rings that may hold the loop, have its
// middle on no other segment of them, and agree with the others (rings that cross the loop
// could make them differ). False when that fails or no edge decides.
bool S_LoopInArea(const TqsFeatureSpec &spec, const TqSimpleIntPoint *loop, int32_t n,
                  bool *in_area) {
  const Env e = S_EnvOf(loop, 0, n - 1);
  const TqIntEnvelope window{e.minx, e.miny, e.maxx, e.maxy};
  int decided = -1;
  for (int32_t j = 0; j + 1 < n; ++j) {
    const TqSimpleIntPoint &a = loop[j], &b = loop[j + 1];
    if (a.y == b.y) continue;
    const TqSimpleIntPoint *at = nullptr;
    int count = 0;
    for (const TqsFeaturePath *p = spec.paths_begin; p < spec.paths_end; ++p) {
      if (!S_Holds(*p, window)) continue;
      for (const TqSimpleIntPoint *q = p->first; q < p->last; ++q)
        if ((S_Eq(q[0], a) && S_Eq(q[1], b)) || (S_Eq(q[0], b) && S_Eq(q[1], a))) {
          at = q;
          ++count;
        }
    }
    if (count != 1) return false;
    const int parity = S_ParityWithout(spec, window, at, a.x + b.x, a.y + b.y);
    if (parity < 0) return false;
    const int here = (parity != 0) != (b.y > a.y) ? 1 : 0;
    if (decided >= 0 && here != decided) return false;
    decided = here;
  }
  if (decided < 0) return false;
  *in_area = decided != 0;
  return true;
}

struct Node {
  int32_t index;
  uint8_t role;
  uint8_t done;
  uint8_t level;
};

// Finds the points of pts[first, end) that occur there more than once, by a hash table of the
// points' first places: a linear pass instead of sorting the points. mark(i) is called for every
// such place i (at least twice per repeated point, in no particular order); any_repeat stops at
// the first repeat found. The table is the thread's, kept between calls; nothing is called out
// while it is in use.
class RepeatFinder {
 public:
  // Whether some point of the range occurs twice.
  static bool Any(const TqSimpleIntPoint *pts, int32_t first, int32_t end) {
    bool found = false;
    Scan(pts, first, end, [&](int32_t, int32_t) {
      found = true;
      return false;
    });
    return found;
  }
  // Sets marks[i - first] for every place i of a repeated point (marks has end - first
  // entries, all zero); the count of places marked.
  static int32_t Mark(const TqSimpleIntPoint *pts, int32_t first, int32_t end,
                      std::vector<uint8_t> &marks) {
    int32_t count = 0;
    Scan(pts, first, end, [&](int32_t earlier, int32_t later) {
      uint8_t &a = marks[static_cast<size_t>(earlier - first)];
      count += a == 0 ? 1 : 0;
      a = 1;
      marks[static_cast<size_t>(later - first)] = 1;
      ++count;
      return true;
    });
    return count;
  }

 private:
  // Calls found(j, i) for each place i whose point was first seen at place j < i, while found
  // answers true.
  template <class Found>
  static void Scan(const TqSimpleIntPoint *pts, int32_t first, int32_t end, Found found) {
    if (end - first < 2) return;
    const size_t n = static_cast<size_t>(end - first);
    int bits = 4;
    while ((size_t{1} << bits) < 2 * n) ++bits;
    static thread_local std::vector<int32_t> table;
    const size_t size = size_t{1} << bits, mask = size - 1;
    table.assign(size, -1);
    for (int32_t i = first; i < end; ++i) {
      const TqSimpleIntPoint &p = pts[i];
      uint64_t h = static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15ull ^
                   static_cast<uint64_t>(p.y) * 0xC2B2AE3D27D4EB4Full;
      h ^= h >> 31;
      size_t slot = static_cast<size_t>(h * 0xD6E8FEB86659FD93ull >> (64 - bits));
      for (;; slot = (slot + 1) & mask) {
        const int32_t j = table[slot];
        if (j < 0) {
          table[slot] = i;
          break;
        }
        if (pts[j].x == p.x && pts[j].y == p.y) {
          if (!found(j, i)) return;
          break;
        }
      }
    }
    // A table grown for a very large shape is not kept.
    if (size > (size_t{1} << 20)) std::vector<int32_t>().swap(table);
  }
};

// The output of a split: points with z and m, bounded by the room the callers give areas.
struct Output {
  std::vector<TqSimpleIntPoint> pts;
  std::vector<int64_t> z, m;
  size_t room = 0;
  bool has_z = false, has_m = false;
  double area_sum = 0.0;

  int Move(const TqShape *s, int32_t from, int32_t to) {
    if (to < from) return TQ_OK;
    if (pts.size() + static_cast<size_t>(to - from + 1) > room) return TQS_ERR_RING_NOT_CLOSED;
    pts.insert(pts.end(), s->points + from, s->points + to + 1);
    if (has_z) z.insert(z.end(), s->z + from, s->z + to + 1);
    if (has_m) m.insert(m.end(), s->m + from, s->m + to + 1);
    return TQ_OK;
  }
  int Separator() {
    if (pts.size() + 1 > room) return TQS_ERR_RING_NOT_CLOSED;
    pts.push_back(TqSimpleIntPoint{-1, 0});
    if (has_z) z.push_back(0);
    if (has_m) m.push_back(-1);
    return TQ_OK;
  }
  void Truncate(size_t n) {
    pts.resize(n);
    if (has_z) z.resize(n);
    if (has_m) m.resize(n);
  }
  int Orient(size_t first, bool ccw) {
    return S_fixrotation(pts.data(), has_z ? z.data() : nullptr, has_m ? m.data() : nullptr,
                         static_cast<int32_t>(first), static_cast<int32_t>(pts.size() - 1), ccw,
                         &area_sum);
  }
};

class Splitter {
 public:
  Splitter(TqShape *shape, bool parse_only) : shape_(shape), parse_only_(parse_only) {
    spec_.shape = shape;
  }
  ~Splitter() { TqsFreeFeatureSpec(&spec_); }

  int Run();

 private:
  const TqSimpleIntPoint &Pt(const Node &n) const { return shape_->points[n.index]; }
  int Parse(int32_t lo, int32_t hi, int level);
  void FindEarlier();
  int32_t EndOf(int32_t s) const;
  int Extract(int32_t s);
  int Part(int32_t ps, int32_t pe, bool whole, bool last_part);
  int KeepRing(int32_t first, int32_t last);
  int LeavePlace(int32_t end);
  void TurnInPlace();
  int IsIsland(size_t first, bool *island);

  TqShape *shape_;
  bool parse_only_;
  std::vector<Node> nodes_;
  // The parse's open choices (see Parse), the second readings it has tried in this part, at
  // most kMaxRetries, and each entry's nearest earlier entry at its point, found on first need.
  static constexpr int kMaxRetries = 32;
  std::vector<int32_t> choices_;
  int retries_ = 0;
  std::vector<int32_t> earlier_;
  std::vector<uint8_t> marks_;
  Output out_;
  TqsFeatureSpec spec_{};
  int stage_state_ = 0;  // 0 not tried, 1 staged, -1 failed
  size_t last_level0_ = 0, last_level0_end_ = 0;
  bool islands_ = false;
  // While every part so far is one ring without repeated vertices, the output is the input with
  // some of those rings reversed: nothing is copied until a part differs, and a shape of many
  // such parts is turned in place at the end.
  bool in_place_ = true;
  std::vector<std::pair<int32_t, int32_t>> reversed_;  // rings (first, last) to reverse
  // The host is asked after every so many entries the parse's searches walk: a ring passing its
  // points again far apart makes those searches add up to many times its size.
  TqsPoll poll_;
};

// A ring kept as it is in place, to be turned counter-clockwise.
int Splitter::KeepRing(int32_t first, int32_t last) {
  double a = TqsShellArea(shape_->points + first, shape_->points + last);
  if (a == 0.0) return TQS_ERR_ZERO_AREA_RING;
  if (a < 0.0) {
    reversed_.emplace_back(first, last);
    a = -a;
  }
  out_.area_sum += a;
  return TQ_OK;
}

// Gives up working in place: the output so far, the points before end, is copied out as the
// parts before would have written it.
int Splitter::LeavePlace(int32_t end) {
  in_place_ = false;
  out_.pts.reserve(out_.room);
  if (static_cast<size_t>(end) > out_.room) return TQS_ERR_RING_NOT_CLOSED;
  const TqShape *s = shape_;
  out_.pts.assign(s->points, s->points + end);
  if (out_.has_z) out_.z.assign(s->z, s->z + end);
  if (out_.has_m) out_.m.assign(s->m, s->m + end);
  for (int32_t i = 0; i < end; ++i) {
    if (!S_IsSeparator(s->points[i])) continue;
    if (out_.has_z) out_.z[i] = 0;
    if (out_.has_m) out_.m[i] = -1;
  }
  for (const auto &[first, last] : reversed_) {
    std::reverse(out_.pts.begin() + first, out_.pts.begin() + last + 1);
    if (out_.has_z) std::reverse(out_.z.begin() + first, out_.z.begin() + last + 1);
    if (out_.has_m) std::reverse(out_.m.begin() + first, out_.m.begin() + last + 1);
  }
  reversed_.clear();
  return TQ_OK;
}

// Writes the output kept in place: the rings turned, the separators' z and measure cleared.
void Splitter::TurnInPlace() {
  TqShape *s = shape_;
  for (const auto &[first, last] : reversed_) {
    std::reverse(s->points + first, s->points + last + 1);
    if (out_.has_z) std::reverse(s->z + first, s->z + last + 1);
    if (out_.has_m) std::reverse(s->m + first, s->m + last + 1);
  }
  for (int32_t i = 0; i < s->num_points; ++i) {
    if (!S_IsSeparator(s->points[i])) continue;
    if (out_.has_z) s->z[i] = 0;
    if (out_.has_m) s->m[i] = -1;
  }
}

// Pairs the repeated vertices of nodes lo..hi from the last towards the first; entries between
// a pair are walked one level deeper, where an entry without partner is an ordinary vertex.
// An entry j that starts a ring right after the point of the entry before it is read as the
// start of a ring that follows one ending there. A ring that passes its own start again, as the
// re-tracing of rings touching at vertices writes them, may instead come back to its start at
// j right after a loop of its own, j then ending a ring as well: when the first reading fails,
// the parse goes back to the last such entry whose point comes earlier and reads it that way.
int Splitter::Parse(int32_t lo, int32_t hi, int level) {
  if (level > kMaxNesting) return TQS_ERR_RING_NOT_CLOSED;
  const size_t base = choices_.size();
  int32_t i = hi;
  // Back to the last open choice: the entries before it unread again, it read as an end too.
  const auto back = [&]() {
    if (earlier_.empty()) FindEarlier();
    while (choices_.size() > base && retries_ < kMaxRetries) {
      const int32_t j = choices_.back();
      choices_.pop_back();
      if (earlier_[static_cast<size_t>(j)] < lo) continue;
      ++retries_;
      for (int32_t k = lo; k < j; ++k) nodes_[k].role = nodes_[k].level = 0;
      i = j;
      return true;
    }
    choices_.resize(base);
    return false;
  };
  while (i >= lo) {
    int32_t j = -1;
    int32_t c = i - 1;
    for (; c >= lo; --c) {
      if (!S_Eq(Pt(nodes_[c]), Pt(nodes_[i]))) continue;
      if (nodes_[c].index == nodes_[i].index - 1) continue;
      j = c;
      break;
    }
    if (poll_.Due(i - c)) return TQ_ERR_INTERRUPTED;
    if (j < 0) {
      if (level > 0 || (nodes_[i].role & kRoleStart)) {
        --i;
        continue;
      }
      if (back()) continue;
      return TQS_ERR_RING_NOT_CLOSED;
    }
    nodes_[j].role |= kRoleStart;
    nodes_[i].role |= kRoleEnd;
    nodes_[j].level = nodes_[i].level = static_cast<uint8_t>(level);
    if (j + 1 <= i - 1) {
      const int status = Parse(j + 1, i - 1, level + 1);
      if (status == TQ_ERR_INTERRUPTED) return status;  // no second reading: the work stops
      if (status != TQ_OK) {
        if (back()) continue;
        return status;
      }
    }
    if (j - 1 >= lo && nodes_[j - 1].index == nodes_[j].index - 1) {
      choices_.push_back(j);
      i = j - 1;
    } else if (j == lo) {
      break;
    } else {
      i = j;
    }
  }
  choices_.resize(base);
  return TQ_OK;
}

// For every entry, the nearest entry before it at the same point that is not the point just
// before it (as the parse pairs them), or -1.
void Splitter::FindEarlier() {
  const int32_t count = static_cast<int32_t>(nodes_.size());
  earlier_.assign(static_cast<size_t>(count), -1);
  std::vector<int32_t> order(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const TqSimpleIntPoint &p = Pt(nodes_[a]), &q = Pt(nodes_[b]);
    return p.x != q.x ? p.x < q.x : p.y < q.y;
  });
  // Within a run of one point the entries are in place order; the nearest earlier one is the
  // one before, or the one before that when the one before is the point just before.
  for (int32_t r = 1; r < count; ++r) {
    const int32_t k = order[r];
    for (int32_t b = r - 1; b >= 0 && b >= r - 2; --b) {
      const int32_t c = order[b];
      if (!S_Eq(Pt(nodes_[c]), Pt(nodes_[k]))) break;
      if (nodes_[c].index == nodes_[k].index - 1) continue;
      earlier_[k] = c;
      break;
    }
  }
}

int32_t Splitter::EndOf(int32_t s) const {
  for (int32_t k = s + 1; k < static_cast<int32_t>(nodes_.size()); ++k)
    if ((nodes_[k].role & kRoleEnd) && nodes_[k].level == nodes_[s].level &&
        S_Eq(Pt(nodes_[k]), Pt(nodes_[s])))
      return k;
  return -1;
}

// Appends the sub-ring that starts at node s, jumping over nested sub-rings.
int Splitter::Extract(int32_t s) {
  const int32_t e = EndOf(s);
  if (e < 0) return TQS_ERR_RING_NOT_CLOSED;
  nodes_[s].done = 1;
  int status = out_.Move(shape_, nodes_[s].index, nodes_[s].index);
  int32_t cur = s;
  while (status == TQ_OK) {
    const int32_t k = cur + 1;
    status = out_.Move(shape_, nodes_[cur].index + 1, nodes_[k].index);
    if (status != TQ_OK || k == e) break;
    if ((nodes_[k].role & kRoleStart) && nodes_[k].level > nodes_[s].level) {
      int32_t j = EndOf(k);
      while (j >= 0 && (nodes_[j].role & kRoleStart) && nodes_[j].level == nodes_[k].level &&
             EndOf(j) >= 0)
        j = EndOf(j);
      if (j < 0 || j >= e) return TQS_ERR_RING_NOT_CLOSED;
      cur = j;
    } else {
      cur = k;
    }
  }
  return status;
}

// A loop is an island when its interior belongs to the area.
int Splitter::IsIsland(size_t first, bool *island) {
  const size_t last = out_.pts.size() - 1;
  if (stage_state_ == 0) stage_state_ = TqsStageShape(&spec_, nullptr) == TQ_OK ? 1 : -1;
  if (stage_state_ < 0) {
    const TqSimpleIntPoint *p = &out_.pts[first];
    const TqSimpleIntPoint *b = S_Eq(p[1], p[0]) && first + 2 <= last ? p + 2 : p + 1;
    const TqSimpleIntPoint *a = b - 1;
    const TqSimpleIntPoint mid{
        static_cast<int64_t>((static_cast<double>(a->x + b->x) + 0.5) * 0.5),
        static_cast<int64_t>((static_cast<double>(a->y + b->y) + 0.5) * 0.5)};
    *island = last_level0_end_ > last_level0_ &&
              TqsPointInsideShell(&mid, &out_.pts[last_level0_], &out_.pts[last_level0_end_]);
    return TQ_OK;
  }
  const int32_t n = static_cast<int32_t>(last - first + 1);
  TqShape loop{};
  loop.entity = TQ_ENTITY_AREA;
  loop.points = static_cast<TqSimpleIntPoint *>(std::malloc(sizeof(TqSimpleIntPoint) * n));
  if (loop.points == nullptr) return TQ_ERR_NO_MEMORY;
  std::memcpy(loop.points, &out_.pts[first], sizeof(TqSimpleIntPoint) * n);
  loop.num_points = n;
  loop.capacity = n;
  double ignored = 0.0;
  int status = S_fixrotation(loop.points, nullptr, nullptr, 0, n - 1, true, &ignored);
  TqSimpleIntPoint label{0, 0};
  if (status == TQ_OK) status = TqsCalcAreaLabelPoint(&loop, &label);
  if (status == TQ_OK) {
    // A loop without a grid point strictly inside (a thin triangle, say) gets a label on its
    // boundary or outside it, where neither test below means anything: its edges decide.
    bool in_area = false;
    if (TqsLocateDoubled(label.x * 2, label.y * 2, loop.points, loop.points + n - 1) != 1 &&
        S_LoopInArea(spec_, loop.points, n, &in_area)) {
      *island = in_area;
    } else {
      const bool inside = TqsPointInsideShell(&label, loop.points, loop.points + n - 1) != 0;
      const Env e = S_EnvOf(loop.points, 0, n - 1);
      const TqIntEnvelope window{e.minx, e.miny, e.maxx, e.maxy};
      in_area = TqsPointInAreaWithIgnoreWindow(&label, &spec_, &window) != 0;
      *island = in_area == inside;
    }
  }
  std::free(loop.points);
  return status;
}

int Splitter::Part(int32_t ps, int32_t pe, bool whole, bool last_part) {
  const TqSimpleIntPoint *pts = shape_->points;
  nodes_.clear();
  if (nodes_.capacity() == 0) nodes_.reserve(8);
  // The nodes: every place of a point that the part passes more than once, in point order.
  marks_.assign(static_cast<size_t>(pe > ps ? pe - ps : 0), 0);
  const int32_t repeats = RepeatFinder::Mark(pts, ps, pe, marks_);
  nodes_.reserve(static_cast<size_t>(repeats));
  for (int32_t i = ps; i < pe && static_cast<int32_t>(nodes_.size()) < repeats; ++i)
    if (marks_[static_cast<size_t>(i - ps)] != 0) nodes_.push_back(Node{i, 0, 0, 0});
  if (nodes_.size() < 2) return TQS_ERR_RING_NOT_CLOSED;
  if (nodes_.front().index != ps || nodes_.back().index != pe - 1) return TQS_ERR_RING_NOT_CLOSED;
  int status = TQ_OK;
  if (nodes_.size() == 2 && whole) return TQ_OK;  // handled in place by the caller
  if (nodes_.size() == 2 && in_place_) return parse_only_ ? TQ_OK : KeepRing(ps, pe - 1);
  if (in_place_ && (status = LeavePlace(ps)) != TQ_OK) return status;
  out_.pts.reserve(out_.room);
  if (nodes_.size() == 2) {
    const size_t first = out_.pts.size();
    status = out_.Move(shape_, ps, pe - 1);
    if (status == TQ_OK && !parse_only_) status = out_.Orient(first, true);
  } else {
    retries_ = 0;
    earlier_.clear();
    status = Parse(0, static_cast<int32_t>(nodes_.size()) - 1, 0);
    if (status == TQ_OK && !(nodes_[0].role & kRoleStart)) status = TQS_ERR_RING_NOT_CLOSED;
    const int32_t count = static_cast<int32_t>(nodes_.size());
    if (status == TQ_OK && parse_only_) {
      for (int32_t s = 0; s < count && status == TQ_OK; ++s)
        if ((nodes_[s].role & kRoleStart) && !nodes_[s].done) status = Extract(s);
    } else if (status == TQ_OK) {
      const Env part_env = S_EnvOf(pts, ps, pe - 1);
      bool outer = false;
      for (int32_t s = 0; s < count && status == TQ_OK && !outer; ++s) {
        if (!(nodes_[s].role & kRoleStart) || nodes_[s].done) continue;
        const size_t first = out_.pts.size();
        status = Extract(s);
        if (status != TQ_OK) break;
        if (!(S_EnvOf(out_.pts.data(), static_cast<int32_t>(first),
                      static_cast<int32_t>(out_.pts.size()) - 1) == part_env)) {
          out_.Truncate(first);
          nodes_[s].done = 0;  // handled again with the other rings
          continue;
        }
        if (out_.Orient(first, true) != TQ_OK) {
          out_.Truncate(first);  // a spanning ring of zero area is dropped
          continue;
        }
        outer = true;
        last_level0_ = first;
        last_level0_end_ = out_.pts.size() - 1;
      }
      if (status == TQ_OK && !outer) status = TQS_ERR_HOLE_OUTSIDE;
      for (int32_t s = 0; s < count && status == TQ_OK; ++s) {
        if (!(nodes_[s].role & kRoleStart) || nodes_[s].done) continue;
        const size_t mark = out_.pts.size();
        status = Extract(s);
        if (status != TQ_OK) break;
        bool island = false;
        if (nodes_[s].level > 0) {
          status = IsIsland(mark, &island);
          if (status != TQ_OK) break;
        }
        if (island) {
          // The loop moves behind a separator of its own.
          std::vector<TqSimpleIntPoint> p(out_.pts.begin() + mark, out_.pts.end());
          std::vector<int64_t> z, m;
          if (out_.has_z) z.assign(out_.z.begin() + mark, out_.z.end());
          if (out_.has_m) m.assign(out_.m.begin() + mark, out_.m.end());
          out_.Truncate(mark);
          status = out_.Separator();
          if (status != TQ_OK) break;
          if (out_.pts.size() + p.size() > out_.room) {
            status = TQS_ERR_RING_NOT_CLOSED;
            break;
          }
          const size_t first = out_.pts.size();
          out_.pts.insert(out_.pts.end(), p.begin(), p.end());
          if (out_.has_z) out_.z.insert(out_.z.end(), z.begin(), z.end());
          if (out_.has_m) out_.m.insert(out_.m.end(), m.begin(), m.end());
          if (out_.Orient(first, true) != TQ_OK) {
            out_.Truncate(mark);
          } else {
            islands_ = true;
          }
        } else {
          if (nodes_[s].level == 0) {
            last_level0_ = mark;
            last_level0_end_ = out_.pts.size() - 1;
          }
          if (out_.Orient(mark, false) != TQ_OK) out_.Truncate(mark);
        }
      }
    }
  }
  if (status == TQ_OK && !last_part) status = out_.Separator();
  return status;
}

int Splitter::Run() {
  TqShape *s = shape_;
  if (s->points == nullptr) return TQ_ERR_NULL_POINTER;
  const int32_t n = s->num_points;
  if (n <= 0) return TQS_ERR_RING_NOT_CLOSED;
  out_.has_z = s->z != nullptr;
  out_.has_m = s->m != nullptr;
  out_.room = static_cast<size_t>(n / 3) * 4 + 4;
  int32_t ps = 0;
  for (int64_t part = 0; ps < n; ++part) {
    if (TqsInterruptDue(part, TQ_INTERRUPT_STRIDE_HEAVY)) return TQ_ERR_INTERRUPTED;
    int32_t pe = ps;
    while (pe < n && !S_IsSeparator(s->points[pe])) ++pe;
    const bool whole = ps == 0 && pe == n;
    const int status = Part(ps, pe, whole, pe >= n);
    if (status != TQ_OK) return status;
    if (whole && nodes_.size() == 2) {
      s->area = 0.0;
      if (parse_only_) return TQ_OK;
      double sum = 0.0;
      bool reversed = false;
      const int st = S_fixrotation(s->points, s->z, s->m, 0, n - 1, true, &sum, &reversed);
      if (st == TQ_OK) s->area = sum;
      // Sorted copies of the points would still list them by their old places.
      if (reversed) TqsShapeSortStoreFree(s);
      return st;
    }
    ps = pe + 1;
  }
  if (in_place_) {
    TurnInPlace();
    s->area = parse_only_ ? 0.0 : out_.area_sum;
    TqsShapeSortStoreFree(s);
    return TQ_OK;
  }
  const int32_t count = static_cast<int32_t>(out_.pts.size());
  if (count > s->capacity) {
    const int status = TqsShapeAllocate(s, count + 12, out_.has_z, out_.has_m);
    if (status != TQ_OK) return status;
  }
  std::memcpy(s->points, out_.pts.data(), sizeof(TqSimpleIntPoint) * count);
  if (out_.has_z) std::memcpy(s->z, out_.z.data(), sizeof(int64_t) * count);
  if (out_.has_m) std::memcpy(s->m, out_.m.data(), sizeof(int64_t) * count);
  s->num_points = count;
  s->area = parse_only_ ? 0.0 : out_.area_sum;
  if (islands_) s->entity = static_cast<int16_t>(s->entity | TQ_ENTITY_MULTIPART);
  TqsShapeSortStoreFree(s);
  return TQ_OK;
}

// Whether the shape is one ring without separators whose only repeated point is its closing
// point: the case the splitter leaves as it is (nodes at the first and last point only). Small
// rings compare their points pairwise, larger ones go through the repeat finder.
bool S_PlainRing(const TqShape *shape) {
  const TqSimpleIntPoint *pts = shape->points;
  const int32_t n = shape->num_points;
  if (pts == nullptr || n < 2 || !S_Eq(pts[0], pts[n - 1])) return false;
  const int32_t m = n - 1;  // the points before the closing one must all differ
  for (int32_t i = 0; i < m; ++i)
    if (S_IsSeparator(pts[i])) return false;
  constexpr int32_t kPairwise = 24;
  if (m <= kPairwise) {
    for (int32_t i = 0; i < m; ++i)
      for (int32_t j = i + 1; j < m; ++j)
        if (S_Eq(pts[i], pts[j])) return false;
    return true;
  }
  return !RepeatFinder::Any(pts, 0, m);
}

int S_verrot(TqShape *shape, bool parse_only) {
  if (shape == nullptr) return TQ_ERR_NULL_POINTER;
  try {
    if (S_PlainRing(shape)) {
      // As the splitter ends for such a ring: the ring oriented in place, nothing else touched.
      shape->area = 0.0;
      if (parse_only) return TQ_OK;
      double sum = 0.0;
      bool reversed = false;
      const int32_t last = shape->num_points - 1;
      const int status =
          S_fixrotation(shape->points, shape->z, shape->m, 0, last, true, &sum, &reversed);
      if (status == TQ_OK) shape->area = sum;
      // Sorted copies of the points would still list them by their old places.
      if (reversed) TqsShapeSortStoreFree(shape);
      return status;
    }
    Splitter splitter(shape, parse_only);
    return splitter.Run();
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

struct ShellEntry {
  int32_t first, close;
  Env env;
  int32_t container;  // index + 1 in the sorted order, 0 none
  int kind;           // 2 outer ring, 1 hole
  double area;
};

// Coordinates up to this bound are doubled and turned exactly (doubled coordinates stay below
// 2^62 and their turns below 2^125); the grid itself ends at 2^53.
constexpr int64_t kExactNestingBound = int64_t{1} << 61;

// The edge of ring first..close whose middle, rounded to the grid, is neither of its ends (the
// first such edge), or its last edge when there is none.
int32_t S_TestEdge(const TqSimpleIntPoint *pts, int32_t first, int32_t close) {
  for (int32_t k = first; k < close; ++k) {
    const TqSimpleIntPoint &a = pts[k], &b = pts[k + 1];
    const TqSimpleIntPoint mid{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2};
    if (!S_Eq(mid, a) && !S_Eq(mid, b)) return k;
  }
  return close - 1;
}

// Where the point (px, py), in doubled coordinates, lies against the ring first..last: 1
// strictly inside, -1 strictly outside, 0 on its boundary; the answer of TqsLocateDoubled. An
// edge beside the point's row, or wholly to one side of the point, is settled by comparisons;
// only an edge spanning the point in both x and y needs its turn (in 128 bits).
int S_LocateDoubled(int64_t px, int64_t py, const TqSimpleIntPoint *first,
                    const TqSimpleIntPoint *last) {
  bool inside = false;
  for (const TqSimpleIntPoint *a = first; a < last; ++a) {
    const int64_t ay = a[0].y * 2, by = a[1].y * 2;
    if ((ay > py && by > py) || (ay < py && by < py)) continue;
    const int64_t ax = a[0].x * 2, bx = a[1].x * 2;
    if (ax < px && bx < px) continue;  // wholly behind the ray running towards +x
    if (ax > px && bx > px) {
      if ((ay > py) != (by > py)) inside = !inside;  // crosses the ray, away from the point
      continue;
    }
    using I = __int128;
    const I turn = I(bx - ax) * I(py - ay) - I(by - ay) * I(px - ax);
    if (turn == 0) return 0;  // the point lies within the edge's box and on its line
    if ((ay > py) != (by > py) && ((by > ay) ? turn > 0 : turn < 0)) inside = !inside;
  }
  return inside ? 1 : -1;
}

// Whether ring r lies inside ring c, for rings whose boundaries do not cross. The exact middle of
// an edge of r (in doubled coordinates) that is off c's boundary decides, starting at r's test
// edge; when every middle lies on c's boundary, a vertex of r off it decides. Rings touching c
// at vertices are thus placed by their interior, however thin. A ring lying wholly on c's
// boundary (a copy of c) and coordinates beyond the exact bound keep the rounded middle of the
// test edge and the half-open test of TqsPointInsideShell. 1 inside, 0 not, TQ_ERR_INTERRUPTED
// when the host asked to stop: each point located walks every edge of c, and a ring along c's
// boundary has many of its points located (poll counts those edges).
int S_NestedIn(const TqSimpleIntPoint *pts, int32_t r_first, int32_t r_close, int32_t test_edge,
               const TqSimpleIntPoint *c_first, const TqSimpleIntPoint *c_last, bool exact,
               TqsPoll *poll) {
  const int64_t edges = c_last - c_first;
  if (exact) {
    for (int32_t i = 0, count = r_close - r_first; i < count; ++i) {
      const int32_t k = test_edge + i < r_close ? test_edge + i : test_edge + i - count;
      const TqSimpleIntPoint &a = pts[k], &b = pts[k + 1];
      if (S_Eq(a, b)) continue;
      if (poll->Due(edges)) return TQ_ERR_INTERRUPTED;
      const int at = S_LocateDoubled(a.x + b.x, a.y + b.y, c_first, c_last);
      if (at != 0) return at > 0 ? 1 : 0;
    }
    for (int32_t k = r_first; k < r_close; ++k) {
      if (poll->Due(edges)) return TQ_ERR_INTERRUPTED;
      const int at = S_LocateDoubled(pts[k].x * 2, pts[k].y * 2, c_first, c_last);
      if (at != 0) return at > 0 ? 1 : 0;
    }
  }
  const TqSimpleIntPoint &a = pts[test_edge], &b = pts[test_edge + 1];
  const TqSimpleIntPoint mid{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2};
  return TqsPointInsideShell(&mid, c_first, c_last) != 0 ? 1 : 0;
}

int S_OrderShells(TqShape *shape) {
  if (shape == nullptr || shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  const int32_t n = shape->num_points;
  const TqSimpleIntPoint *pts = shape->points;
  bool exact = true;
  for (int32_t i = 0; i < n; ++i) {
    if (pts[i].x < 0 || pts[i].y < 0) return TQS_ERR_NEGATIVE_COORD;
    if (pts[i].x > kExactNestingBound || pts[i].y > kExactNestingBound) exact = false;
  }
  std::vector<ShellEntry> rings;
  rings.reserve(static_cast<size_t>(n / 4) + 1);  // rings of four points or more: never copied
  int32_t ring_count = 0;
  for (int32_t s = 0; s < n;) {
    int32_t e = -1;
    for (int32_t i = s + 1; i < n; ++i)
      if (S_Eq(pts[i], pts[s])) {
        e = i;
        break;
      }
    if (e < 0 || e == s + 1) return TQS_ERR_RING_NOT_CLOSED;
    ++ring_count;
    if (e - s + 1 >= 4)
      rings.push_back(
          ShellEntry{s, e, S_EnvOf(pts, s, e), 0, 2, std::abs(TqsShellArea(pts + s, pts + e))});
    s = e + 1;
  }
  if (ring_count <= 1) {
    if (n > 0) {
      const Env e = S_EnvOf(pts, 0, n - 1);
      shape->envelope = TqIntEnvelope{e.minx, e.miny, e.maxx, e.maxy};
    }
    shape->entity = TQ_ENTITY_AREA;
    return TQ_OK;
  }
  // The rings in order of growing area, as positions into the list (sorting the list itself
  // would copy it, and its merge buffer, for a shape of many rings).
  const int32_t r = static_cast<int32_t>(rings.size());
  std::vector<int32_t> order(rings.size());
  for (int32_t k = 0; k < r; ++k) order[k] = k;
  if (!TqsSortInterruptible(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return rings[a].area < rings[b].area;
      }))
    return TQ_ERR_INTERRUPTED;
  const auto sorted = [&](int32_t i) -> ShellEntry & { return rings[order[i]]; };
  std::vector<TqsNestEnvelope> envelopes;
  envelopes.reserve(rings.size());
  for (int32_t i = 0; i < r; ++i) {
    const Env &e = sorted(i).env;
    envelopes.push_back(TqsNestEnvelope{e.minx, e.miny, e.maxx, e.maxy});
  }
  const TqsNestingIndex index(std::move(envelopes));
  // The tests walk the edges of the candidate holders: the host is also asked after every so
  // many of those, as a ring tested against large ones can cost far more than 64 small ones.
  TqsPoll poll;
  bool stopped = false;
  for (int32_t i = r - 2; i >= 0; --i) {
    if (TqsInterruptDue(i, TQ_INTERRUPT_STRIDE_HEAVY)) return TQ_ERR_INTERRUPTED;
    ShellEntry &ring = sorted(i);
    const int32_t test_edge = S_TestEdge(pts, ring.first, ring.close);
    const int32_t j = index.Holder(i, [&](int32_t w) {
      const ShellEntry &c = sorted(w);
      const int in = S_NestedIn(pts, ring.first, ring.close, test_edge, pts + c.first,
                                pts + c.close, exact, &poll);
      if (in == TQ_ERR_INTERRUPTED) stopped = true;
      return in != 0;  // a stop ends the search
    });
    if (stopped) return TQ_ERR_INTERRUPTED;
    if (j >= 0) {
      ring.container = j + 1;
      ring.kind = sorted(j).kind == 2 ? 1 : 2;
    }
  }
  const bool has_z = shape->z != nullptr, has_m = shape->m != nullptr;
  std::vector<TqSimpleIntPoint> out;
  std::vector<int64_t> oz, om;
  out.reserve(static_cast<size_t>(n + r));
  auto put = [&](const TqSimpleIntPoint &p, int64_t zv, int64_t mv) {
    out.push_back(p);
    if (has_z) oz.push_back(zv);
    if (has_m) om.push_back(mv);
  };
  auto copy = [&](const ShellEntry &e) {
    for (int32_t k = e.first; k <= e.close; ++k)
      put(pts[k], has_z ? shape->z[k] : 0, has_m ? shape->m[k] : 0);
  };
  // The holes of each ring, largest first, gathered in one pass: the holes of the ring at
  // position i are holes[hole_start[i]] up to holes[hole_start[i + 1]].
  const auto is_hole = [&](int32_t j) { return sorted(j).kind == 1 && sorted(j).container > 0; };
  std::vector<int32_t> hole_start(rings.size() + 1, 0);
  for (int32_t j = 0; j < r; ++j)
    if (is_hole(j)) ++hole_start[sorted(j).container];
  for (int32_t i = 0; i < r; ++i) hole_start[i + 1] += hole_start[i];
  std::vector<int32_t> holes(static_cast<size_t>(hole_start[r]));
  {
    std::vector<int32_t> fill(hole_start.begin(), hole_start.end() - 1);
    for (int32_t j = r - 1; j >= 0; --j)
      if (is_hole(j)) holes[fill[sorted(j).container - 1]++] = j;
  }
  int outers = 0;
  Env total;
  for (int32_t i = r - 1; i >= 0; --i) {
    if (sorted(i).kind != 2) continue;
    if (outers++ > 0) put(TqSimpleIntPoint{-1, 0}, 0, 0);
    copy(sorted(i));
    total.Add(sorted(i).env);
    for (int32_t h = hole_start[i]; h < hole_start[i + 1]; ++h) {
      const int32_t j = holes[h];
      put(TqSimpleIntPoint{-1, -1}, 0, 0);
      copy(sorted(j));
      total.Add(sorted(j).env);
    }
  }
  const int32_t count = static_cast<int32_t>(out.size());
  if (count > shape->capacity) {
    const int status = TqsShapeAllocate(shape, count, has_z, has_m);
    if (status != TQ_OK) return status;
  }
  if (count > 0) {  // an empty vector's data() may be null, which memcpy must not see
    std::memcpy(shape->points, out.data(), sizeof(TqSimpleIntPoint) * count);
    if (has_z) std::memcpy(shape->z, oz.data(), sizeof(int64_t) * count);
    if (has_m) std::memcpy(shape->m, om.data(), sizeof(int64_t) * count);
  }
  shape->num_points = count;
  shape->entity = outers >= 2 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA;
  if (count > 0) shape->envelope = TqIntEnvelope{total.minx, total.miny, total.maxx, total.maxy};
  TqsShapeSortStoreFree(shape);
  return TQ_OK;
}

}  // namespace

extern "C" {

int TqsOrderShells(TqShape *shape) {
  try {
    return S_OrderShells(shape);
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

int TqsParsePolys(TqShape *shape) {
  return S_verrot(shape, true);
}

int TqsVerrot(TqShape *shape) {
  return S_verrot(shape, false);
}

}  // extern "C"
