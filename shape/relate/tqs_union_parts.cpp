/* Union of two verified areas by their parts. A part whose box, grown by a margin, meets no box of
 * the other operand's parts, nor of a part that does (nor of a part that meets one of those, and
 * so on), is handed on: its rings are rings of the union as they are. The other parts are united
 * by the area union, and the rings of both are assembled and written as the union of the whole
 * operands would write them, then verified as that union's result would be. Why the result is
 * that union's, byte for byte:
 * - the arrangement of the whole operands cuts nothing of a part handed on: the operands are
 *   verified and pass no point twice but where their rings close (vouched for), so the segments of
 *   one operand meet only at shared ends, and the cutting moves the pieces of the near segments
 *   and places its cut points a few grid units from those segments at most, far below the margin
 *   that keeps every part handed on from the near parts of both operands; the cuts near the other
 *   parts are those of their own arrangement (a cutting depends on the segments that take part in
 *   it, in their order, which leaving far segments out keeps);
 * - a part handed on lies outside the other operand (its box meets none of the other's parts'
 *   boxes), so each of its rings bounds the union with its own operand's side on its left, as
 *   the arrangement's rings do; the arrangement walks each ring from its least half-edge and lists
 *   the rings in the order of those, which is how the rings are started and sorted here (the rings
 *   of the near parts' union, written by its assembly, are started and sorted again the same way);
 * - the rings are then assembled and written by the union's own steps, and the checks of the
 *   union's road (the area covering both operands', verification) are made on the result as that
 *   road makes them. Anything else (a failure, a check not passed, a result whose rings are not
 *   apart) leaves the union to the general road, which makes it again from the start;
 * - what the verification is told of the rings is what measuring the written points gives: each
 *   ring's box is the one the assembly took of the ring's points as it writes them, and its area
 *   TqsShellArea's on them, which the assembly took on the same points from the same start
 *   (TqsShellArea depends on the points it is given alone). */
#include "shape/relate/tqs_union_parts.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/tq_arrange.h"
#include "geometry/tq_overlay.h"
#include "geometry/tq_overlay_util.h"
#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_runbox.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_verify.h"

namespace {

using tq_arrange::HalfEdgeKey;
using tq_arrange::Pt;

// Grid units between a part handed on and every part of the other operand, at least: the cutting
// moves pieces by about kPlanarizeRounds / 2 + 1 units (see the near cutting of tq_overlay.cpp).
constexpr int64_t kPartMargin = int64_t{1} << 12;
// Pairs of parts compared at most, and rounds of parts made near for coming near a near part;
// beyond, the general road.
constexpr int64_t kMaxPartPairs = int64_t{1} << 22;
constexpr int kCloseRounds = 8;

std::atomic<int> allow_road{1};
std::atomic<TqsUnionPartsWatch> watcher{nullptr};

struct Part {
  int32_t first, end;  // points first .. end - 1
  TqIntEnvelope box;
  bool near;
};

// The parts of an area: false when a part is empty or a separator ends the points.
bool SplitParts(const TqShape *s, std::vector<Part> &parts) {
  const TqSimpleIntPoint *p = s->points;
  const int32_t n = s->num_points;
  parts.clear();
  for (int32_t i = 0; i < n;) {
    TqIntEnvelope b;
    const int32_t e = TqsRunBox(p, i, n, &b);
    if (e == i || e == n - 1) return false;
    parts.push_back({i, e, b, false});
    i = e + 1;
  }
  return !parts.empty();
}

// Whether two boxes come within the margin of each other.
bool Within(const TqIntEnvelope &a, const TqIntEnvelope &b) {
  using I = tq_arrange::I128;
  auto gap = [](int64_t low, int64_t high) { return static_cast<I>(low) - high > kPartMargin; };
  return !(gap(a.minx, b.maxx) || gap(b.minx, a.maxx) || gap(a.miny, b.maxy) ||
           gap(b.miny, a.maxy));
}

// Near also every part within the margin of a near part, of either operand, until none is: the
// pieces of a near segment stray from it by a few units, so they could come near a part of their
// own operand that lies close to them. False when that takes more rounds or comparisons than
// allowed.
bool CloseNear(std::vector<Part> (&parts)[2]) {
  std::vector<TqIntEnvelope> near;
  for (const auto &side : parts)
    for (const Part &p : side)
      if (p.near) near.push_back(p.box);
  const int64_t total = static_cast<int64_t>(parts[0].size() + parts[1].size());
  for (int round = 0; round < kCloseRounds; ++round) {
    if (total * static_cast<int64_t>(near.size()) > kMaxPartPairs) return false;
    const size_t known = near.size();
    for (auto &side : parts) {
      for (Part &p : side) {
        if (p.near) continue;
        for (size_t k = 0; k < known && !p.near; ++k) p.near = Within(p.box, near[k]);
        if (p.near) near.push_back(p.box);
      }
    }
    if (near.size() == known) return true;
  }
  return false;
}

// A ring of m points before its closing one, started at the origin of its least half-edge (the
// edge at its least point whose other end is less, walked in the ring's direction), closed.
struct KeyedRing {
  HalfEdgeKey key;
  std::vector<Pt> ring;
  bool fresh = false;  // a ring of the near parts' union, not one handed on
};

KeyedRing Started(const TqSimpleIntPoint *r, size_t m) {
  size_t low = 0;
  int64_t lx = r[0].x, ly = r[0].y;
  for (size_t k = 1; k < m; ++k) {
    if (r[k].x < lx || (r[k].x == lx && r[k].y < ly)) {
      low = k;
      lx = r[k].x;
      ly = r[k].y;
    }
  }
  const Pt prev = tq_arrange::P(r[low == 0 ? m - 1 : low - 1]);
  const Pt next = tq_arrange::P(r[low + 1 == m ? 0 : low + 1]);
  KeyedRing out;
  out.key = HalfEdgeKey{Pt{lx, ly}, next < prev ? next : prev, next < prev ? 0 : 1};
  // The walk starts at the least point, or at the point before it when the least edge leads
  // into it; the first point of the ring that is that point, as the ring may pass none twice.
  const Pt &from = out.key.dir == 0 ? out.key.lo : out.key.hi;
  size_t start = 0;
  while (tq_arrange::P(r[start]) != from) ++start;
  out.ring.resize(m + 1);
  static_assert(
      sizeof(Pt) == sizeof(TqSimpleIntPoint) && offsetof(Pt, y) == offsetof(TqSimpleIntPoint, y),
      "a point of the arrangement is laid out as a shape's point");
  std::memcpy(static_cast<void *>(out.ring.data()), r + start, (m - start) * sizeof(Pt));
  std::memcpy(static_cast<void *>(out.ring.data() + (m - start)), r, start * sizeof(Pt));
  out.ring[m] = out.ring[0];
  return out;
}

// The rings of the parts handed on, started as above; the near parts' points, one part after
// another, into `near`. False when a ring is not closed, has fewer than four points or repeats a
// point at once, or the rings do not lay out the parts.
bool TakeRings(const TqShape *s, const std::vector<Part> &parts, std::vector<KeyedRing> &rings,
               TqShape *near) {
  int32_t n = 0;
  for (const Part &q : parts) {
    if (!q.near) continue;
    if (n > 0) near->points[n++] = TqSimpleIntPoint{-1, 0};
    std::memcpy(near->points + n, s->points + q.first,
                static_cast<size_t>(q.end - q.first) * sizeof(TqSimpleIntPoint));
    n += q.end - q.first;
  }
  near->num_points = n;
  std::vector<int32_t> laid(parts.size(), 0);
  const int status = tqs_runs::ForEachRing(s, [&](int32_t rs, int32_t rc, int32_t part, int32_t) {
    if (part < 0 || static_cast<size_t>(part) >= parts.size()) return 1;
    const Part &q = parts[static_cast<size_t>(part)];
    if (rs < q.first || rs + rc > q.end || rc < 4) return 1;
    laid[static_cast<size_t>(part)] += rc;
    if (q.near) return 0;
    const TqSimpleIntPoint *r = s->points + rs;
    if (!tqs_runs::SamePoint(r[0], r[rc - 1])) return 1;
    for (int32_t k = 1; k < rc; ++k)
      if (tqs_runs::SamePoint(r[k], r[k - 1])) return 1;
    rings.push_back(Started(r, static_cast<size_t>(rc - 1)));
    return 0;
  });
  if (status != 0) return false;
  for (size_t k = 0; k < parts.size(); ++k)
    if (laid[k] != parts[k].end - parts[k].first) return false;
  return true;
}

// The area of an operand as the union's check of its result takes it.
double OperandArea(const TqShape *s) {
  if (s->flags & TQ_FLAG_AREA_CURRENT) return s->area;
  if (s->entity == TQ_ENTITY_NIL) return 0.0;
  return TqsShapeArea(s);
}

struct Shapes {
  TqShape *near[2] = {nullptr, nullptr};
  TqShape *united = nullptr;
  ~Shapes() {
    TqShapeFree(near[0]);
    TqShapeFree(near[1]);
    TqShapeFree(united);
  }
};

bool Plain(const TqShape *s) {
  return s != nullptr && TqsShapeIsActive(s) && (s->entity & 0xff) == TQ_ENTITY_AREA &&
         s->points != nullptr && s->num_points > 0 && s->z == nullptr && s->m == nullptr &&
         s->parametric == nullptr &&
         (s->flags & (TQ_FLAG_PARAMETRIC | TQ_FLAG_INCLUSIONS_ARE_RINGS)) == 0 &&
         TqsShapeIsExtentFlagSet(s);
}

// The road itself; false leaves the union to the general road.
bool ByParts(TqShape *a, TqShape *b, TqShape *result, bool *distinct) {
  if (!Plain(a) || !Plain(b) || result == nullptr || !TqsShapeIsActive(result) ||
      TqShapeIsReadOnly(result) || result->z != nullptr || result->m != nullptr ||
      result->parametric != nullptr || a->coordref == nullptr ||
      TqCoordRefIsEqual(a->coordref, b->coordref) != 1 || tq_overlay::EnvelopesDisjoint(a, b) ||
      std::getenv("TQMAXRESOVERLAY") != nullptr)
    return false;
  std::vector<Part> parts[2];
  if (!SplitParts(a, parts[0]) || !SplitParts(b, parts[1])) return false;
  if (static_cast<int64_t>(parts[0].size()) * static_cast<int64_t>(parts[1].size()) > kMaxPartPairs)
    return false;
  int64_t near_points = 0;
  for (Part &p : parts[0]) {
    for (Part &q : parts[1]) {
      if (!Within(p.box, q.box)) continue;
      p.near = true;
      q.near = true;
    }
  }
  if (!CloseNear(parts)) return false;
  for (const auto &side : parts)
    for (const Part &p : side)
      if (p.near) near_points += p.end - p.first;
  // Worth the road when a quarter of the points or more are handed on.
  const int64_t all = static_cast<int64_t>(a->num_points) + b->num_points;
  if (4 * near_points > 3 * all) return false;

  Shapes work;
  std::vector<KeyedRing> rings;
  TqShape *const operand[2] = {a, b};
  int near_parts = 0;
  for (int s = 0; s < 2; ++s) {
    if (TqShapeCreate(a->coordref, &work.near[s]) != TQ_OK ||
        TqsShapeAllocate(work.near[s], operand[s]->num_points, 0, 0) != TQ_OK)
      return false;
    if (!TakeRings(operand[s], parts[s], rings, work.near[s])) return false;
    int count = 0;
    TqIntEnvelope box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (const Part &p : parts[s]) {
      if (!p.near) continue;
      ++count;
      box.minx = std::min(box.minx, p.box.minx);
      box.miny = std::min(box.miny, p.box.miny);
      box.maxx = std::max(box.maxx, p.box.maxx);
      box.maxy = std::max(box.maxy, p.box.maxy);
    }
    TqShape *n = work.near[s];
    n->entity = static_cast<int16_t>(TQ_ENTITY_AREA | (count > 1 ? TQ_ENTITY_MULTIPART : 0));
    n->envelope = box;
    if (count > 0) TqsShapeSetExtentFlag(n, 1);
    near_parts += count;
  }

  // The near parts united as the whole operands' union would unite them: trusted, and vouched for
  // as passing no point twice as their operands are.
  bool points_apart = true;
  if (near_parts > 0) {
    if (tq_overlay::EnvelopesDisjoint(work.near[0], work.near[1])) return false;
    const int64_t room =
        2 * (static_cast<int64_t>(work.near[0]->num_points) + work.near[1]->num_points) + 16;
    if (room > INT32_MAX || TqShapeCreate(a->coordref, &work.united) != TQ_OK ||
        TqsShapeAllocate(work.united, static_cast<int>(room), 0, 0) != TQ_OK)
      return false;
    const tq_overlay::TrustedOperands trust;
    const tq_overlay::DistinctOperands vouched(work.near[0], work.near[1]);
    if (TqsUnionAreas(work.near[0], work.near[1], work.united) != TQ_OK) return false;
    const TqsKnownRings *known = tq_overlay::UnionApartRings(work.united);
    if (known == nullptr) return false;
    points_apart = tq_overlay::UnionPointsDistinct(work.united);
    for (int32_t k = 0; k < known->count; ++k) {
      const int32_t m = known->last[k] - known->first[k];
      if (m < 3) return false;
      rings.push_back(Started(work.united->points + known->first[k], static_cast<size_t>(m)));
      rings.back().fresh = true;
    }
  }
  std::stable_sort(rings.begin(), rings.end(),
                   [](const KeyedRing &x, const KeyedRing &y) { return x.key < y.key; });
  std::vector<std::vector<Pt>> walked;
  std::vector<uint8_t> walked_fresh;
  walked.reserve(rings.size());
  walked_fresh.reserve(rings.size());
  for (KeyedRing &r : rings) {
    walked.push_back(std::move(r.ring));
    walked_fresh.push_back(r.fresh ? 1 : 0);
  }
  rings.clear();

  // Written as the union writes its result: into the record made empty, with room for twice the
  // operands' points (more when the rings need it).
  // Every hole lies in a shell: the rings handed on are those of verified areas, the others those of
  // the near parts' union.
  tq_overlay::Assembled assembled;
  if (walked.empty() ||
      tq_overlay::Assemble(std::move(walked), assembled, points_apart, true, true) != TQ_OK)
    return false;
  TqsShapeMakeEmpty(result);
  TqShapeSetCoordRef(result, a->coordref);
  if (2 * all > INT32_MAX || TqsShapeAllocate(result, static_cast<int>(2 * all), 0, 0) != TQ_OK)
    return false;
  if (assembled.points > result->capacity &&
      (assembled.points > INT32_MAX ||
       TqsShapeAllocate(result, static_cast<int>(assembled.points), 0, 0) != TQ_OK))
    return false;
  tq_overlay::WriteAssembled(assembled, result);

  // The rings as the union records them when they are apart: each measured on the written points,
  // summed in order from 0.
  std::vector<int32_t> first, last;
  std::vector<double> area;
  std::vector<uint8_t> fresh;
  std::vector<TqIntEnvelope> box;
  TqsKnownRings known;
  // The assembly took the box of each ring's points (as it wrote them, each in one piece).
  const bool boxed = assembled.env.size() == assembled.rings.size();
  const bool shelled = assembled.shell.size() == assembled.rings.size();
  if (assembled.rings_apart) {
    fresh.reserve(assembled.rings.size());
    if (boxed) box.reserve(assembled.rings.size());
    first.reserve(assembled.rings.size());
    last.reserve(assembled.rings.size());
    area.reserve(assembled.rings.size());
    int32_t n = 0;
    double sum = 0.0;
    for (size_t p = 0; p < assembled.order.size(); ++p) {
      if (p > 0) ++n;
      for (int32_t r : assembled.order[p]) {
        const int32_t end = n + static_cast<int32_t>(assembled.rings[r].size()) - 1;
        // TqsShellArea depends on the points it is given alone: the assembly measured each ring
        // on its points as they are written.
        double ring_area;
        if (shelled)
          ring_area = assembled.shell[static_cast<size_t>(r)];
        else if (boxed)
          ring_area = TqsShellAreaInBox(result->points + n, result->points + end,
                                        &assembled.env[static_cast<size_t>(r)]);
        else
          ring_area = TqsShellArea(result->points + n, result->points + end);
        first.push_back(n);
        last.push_back(end);
        fresh.push_back(walked_fresh[static_cast<size_t>(r)]);
        if (boxed) box.push_back(assembled.env[static_cast<size_t>(r)]);
        area.push_back(ring_area);
        sum += ring_area;
        n = end + 1;
      }
    }
    known = TqsKnownRings{result->points,
                          result->num_points,
                          first.data(),
                          last.data(),
                          area.data(),
                          static_cast<int32_t>(area.size()),
                          sum};
    known.enveloped = true;
    known.envelope = result->envelope;
    if (boxed) known.box = box.data();
  }
  // The union's check that its result covers both operands.
  const double area_a = OperandArea(a), area_b = OperandArea(b);
  const double covered = (result->flags & TQ_FLAG_AREA_CURRENT) ? result->area
                         : assembled.rings_apart                ? known.sum
                                                                : TqsShapeRingsArea(result);
  if (!(covered >= area_a && covered >= area_b)) return false;
  TqsShapeSetCalcFlags(result, 0);
  // The rings handed on are rings of verified operands that pass no point twice, and those of
  // one operand lie beyond the margin from every ring of the other's parts handed on: they meet
  // one another nowhere (the segments of one operand only at the shared ends of neighbours), as
  // the verification of the rings not new asks.
  if (assembled.rings_apart) {
    const TqsUnionPartsWatch watch = watcher.load(std::memory_order_relaxed);
    if (watch != nullptr) watch(result, &known, fresh.data());
  }
  const int status = assembled.rings_apart
                         ? TqsShapeVerifyRingsApartFresh(result, &known, fresh.data())
                         : TqsShapeVerify(result);
  if (status != TQ_OK) return false;
  TqShapeSetCoordRef(result, a->coordref);
  *distinct = points_apart;
  return true;
}

}  // namespace

extern "C" {

int TqsUnionVerifiedByParts(TqShape *a, TqShape *b, TqShape *result, int a_distinct, int b_distinct,
                            int *distinct) {
  if (allow_road.load(std::memory_order_relaxed) == 0 || a_distinct == 0 || b_distinct == 0)
    return 0;
  bool made_distinct = false;
  bool made = false;
  try {
    made = ByParts(a, b, result, &made_distinct);
  } catch (...) {
    made = false;
  }
  // The records of the last area union name the near parts' union, not this result: forgotten,
  // so that no later look-up takes one for the other.
  tq_overlay::ForgetLastUnion();
  if (distinct != nullptr) *distinct = made && made_distinct ? 1 : 0;
  return made ? 1 : 0;
}

int TqsUnionAllowByParts(int allow) {
  return allow_road.exchange(allow != 0 ? 1 : 0);
}

TqsUnionPartsWatch TqsUnionWatchByParts(TqsUnionPartsWatch watch) {
  return watcher.exchange(watch);
}

}  // extern "C"
