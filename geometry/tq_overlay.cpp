/* Area overlay, union of areas and cleaning of areas on the planar arrangement: each input ring
 * becomes segments whose winding change says on which side the input lies, and each result is the
 * set of faces whose windings it selects, written as shells followed by their holes. */
#include "geometry/tq_overlay.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <new>

#include "geometry/tq_arrange.h"
#include "geometry/tq_overlay_util.h"
#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_verify.h"

using namespace tq_arrange;

namespace tq_overlay {

bool EnvelopesDisjoint(const TqShape *a, const TqShape *b) {
  const TqIntEnvelope &e = a->envelope, &f = b->envelope;
  return e.minx > f.maxx || f.minx > e.maxx || e.miny > f.maxy || f.miny > e.maxy;
}

int64_t CutLimit(const TqShape *a, const TqShape *b) {
  const int64_t n = static_cast<int64_t>(a->num_points) + (b ? b->num_points : 0);
  return std::max<int64_t>(kMinCutLimit, 8 * n);
}


int AppendRingSegments(const std::vector<Pt> &ring, int source, int weight,
                       std::vector<Segment> &segs) {
  for (size_t k = 0; k + 1 < ring.size(); ++k)
    if (ring[k] != ring[k + 1]) segs.push_back({ring[k], ring[k + 1], source, weight});
  return TQ_OK;
}

// The segments of the rings of an area whose points are distinct but where its rings close,
// each ring closed at the first repeat of its first point in its part: false, with `segs` as it
// was, when the points are not so laid out (a part without points, a ring that never closes).
bool AppendDistinctAreaSegments(const TqShape *shape, int source, std::vector<Segment> &segs,
                                SegmentsBox *box) {
  const TqSimpleIntPoint *const pts = shape->points;
  const int32_t n = shape->num_points;
  if (pts == nullptr || n <= 0 || tqs_runs::IsSeparator(pts[n - 1])) return false;
  // Room for a segment per point (the rings' segments are fewer), written through a pointer and
  // cut back to the segments written.
  const size_t had = segs.size();
  segs.resize(had + static_cast<size_t>(n));
  Segment *const begin = segs.data() + had;
  Segment *out = begin;
  int64_t minx = INT64_MAX, miny = INT64_MAX, maxx = INT64_MIN, maxy = INT64_MIN;
  if (box != nullptr) {
    minx = box->minx;
    miny = box->miny;
    maxx = box->maxx;
    maxy = box->maxy;
  }
  auto refuse = [&] {
    segs.resize(had);
    return false;
  };
  // Ring after ring from r, a part ending at a separator or at the last point: each part must
  // hold a ring, and each ring close within its part.
  for (int32_t r = 0;;) {
    if (tqs_runs::IsSeparator(pts[r])) return refuse();  // a part without points
    const Pt first = P(pts[r]);
    int32_t k = r;
    for (;; ++k) {
      if (k + 1 >= n || tqs_runs::IsSeparator(pts[k + 1])) return refuse();  // never closes
      const Pt a = P(pts[k]), b = P(pts[k + 1]);
      if (a != b) {
        *out++ = Segment{a, b, source, 1};
        minx = std::min(minx, a.x);
        miny = std::min(miny, a.y);
        maxx = std::max(maxx, a.x);
        maxy = std::max(maxy, a.y);
      }
      if (b == first) break;
    }
    if (k + 2 - r < 4) return refuse();  // a ring of fewer than four points
    r = k + 2;
    if (r >= n) break;
    if (tqs_runs::IsSeparator(pts[r])) ++r;  // the next part (the last point is none)
  }
  segs.resize(had + static_cast<size_t>(out - begin));
  if (box != nullptr) {
    box->minx = minx;
    box->miny = miny;
    box->maxx = maxx;
    box->maxy = maxy;
  }
  return true;
}

int AppendAreaSegments(const TqShape *shape, int source, std::vector<Segment> &segs,
                       SegmentsBox *box, bool distinct) {
  if (shape->entity == TQ_ENTITY_NIL || (shape->entity & TQ_ENTITY_POINT)) return TQ_ERR_BAD_ENTITY;
  if (distinct && AppendDistinctAreaSegments(shape, source, segs, box)) return TQ_OK;
  segs.reserve(segs.size() + static_cast<size_t>(std::max(shape->num_points, 0)));
  // The box of the segments' starts is the box of their ends: the segments of a closed ring
  // left when those of no length are dropped follow one another end to start around the ring.
  SegmentsBox starts;
  if (box != nullptr) starts = *box;
  // The rings' segments straight from the point array, as ShapeRings would give the rings.
  const int status = tqs_runs::ForEachRing(shape, [&](int32_t rs, int32_t rc, int32_t, int32_t) {
    for (int32_t k = rs; k + 1 < rs + rc; ++k) {
      const Pt a = P(shape->points[k]), b = P(shape->points[k + 1]);
      if (a != b) {
        segs.push_back({a, b, source, 1});
        starts.minx = std::min(starts.minx, a.x);
        starts.miny = std::min(starts.miny, a.y);
        starts.maxx = std::max(starts.maxx, a.x);
        starts.maxy = std::max(starts.maxy, a.y);
      }
    }
    return TQ_OK;
  });
  if (box != nullptr) *box = starts;
  return status == TQ_OK || status == TQ_ERR_NULL_POINTER ? status : TQ_ERR_INTEGRITY;
}

// A closed ring turned so that its first segment gives verification a sound test point. The
// nesting check of verification tests a ring at the midpoint of its first segment that is not
// tiny, halves truncated towards zero; that point must lie on the ring (not at a vertex, which
// other rings may share) or inside it, never outside where a neighbouring ring may hold it.
// Ring scanning by closure also restricts the start (see StartForScanning): a point for which
// `avoid`, when given, holds is never taken as the first point.
void StartForVerification(std::vector<Pt> &ring,
                          const std::function<bool(const Pt &)> *avoid = nullptr) {
  const size_t n = ring.size();
  if (n < 4) return;
  auto allowed = [&](size_t k) { return avoid == nullptr || !(*avoid)(ring[k]); };
  auto test_point = [&](size_t k, Pt *t) {
    const int64_t hx = (ring[k + 1].x - ring[k].x) / 2, hy = (ring[k + 1].y - ring[k].y) / 2;
    *t = Pt{ring[k].x + hx, ring[k].y + hy};
    return hx != 0 || hy != 0;
  };
  auto on_segment = [&](size_t k, const Pt &t) {
    return t != ring[k] && t != ring[k + 1] && Orient(ring[k], ring[k + 1], t) == 0;
  };
  size_t first_used = n;
  for (size_t k = 0; k + 1 < n; ++k) {
    Pt t;
    if (!test_point(k, &t)) continue;
    if (first_used == n) first_used = k;
    if (on_segment(k, t) && allowed(k)) {
      if (k == first_used && k == 0) return;
      ring.pop_back();
      std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(k), ring.end());
      ring.push_back(ring.front());
      return;
    }
  }
  // No segment holds its own test point: take one whose point lies inside the ring.
  int tried = 0;
  for (size_t k = 0; k + 1 < n && tried < 8; ++k) {
    Pt t;
    if (!test_point(k, &t) || !allowed(k)) continue;
    ++tried;
    bool boundary = false;
    for (size_t e = 0; e + 1 < n && !boundary; ++e)
      boundary = WithinBox(ring[e], ring[e + 1], t) && Orient(ring[e], ring[e + 1], t) == 0;
    if (boundary || !MidpointInRing(t, t, ring)) continue;
    ring.pop_back();
    std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(k), ring.end());
    ring.push_back(ring.front());
    return;
  }
  // Otherwise any start but those to avoid.
  if (allowed(0)) return;
  for (size_t k = 1; k + 1 < n; ++k) {
    if (!allowed(k)) continue;
    ring.pop_back();
    std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(k), ring.end());
    ring.push_back(ring.front());
    return;
  }
}

// The ring scanner closes a ring at the last point of its part equal to the ring's first point,
// so a ring must not start at a vertex that a later ring of its part passes through: holes may
// touch the shell and one another at vertices. The holes of `part` (shell first) are put in an
// order in which each has a vertex that no later hole passes through, and every ring whose start
// is such a shared vertex is turned to start elsewhere. True when the part's rings pass no point
// twice but at their closing points (nothing then moves), or the part is one ring.
bool StartForScanning(std::vector<std::vector<Pt>> &rings, std::vector<int32_t> &part) {
  if (part.size() < 2) return true;
  // Vertices that more than one ring of the part passes through, with the number of rings not
  // yet placed that pass through each (the closing point is not counted).
  std::vector<Pt> all;
  for (int32_t r : part) all.insert(all.end(), rings[r].begin(), rings[r].end() - 1);
  std::sort(all.begin(), all.end());
  std::map<Pt, int32_t> left;
  for (size_t k = 0; k < all.size();) {
    size_t e = k + 1;
    while (e < all.size() && all[e] == all[k]) ++e;
    if (e - k > 1) left.emplace(all[k], static_cast<int32_t>(e - k));
    k = e;
  }
  if (left.empty()) return true;
  // Whether a later ring passes through p, for the ring about to be placed.
  const std::function<bool(const Pt &)> shared_later = [&](const Pt &p) {
    const auto it = left.find(p);
    return it != left.end() && it->second > 1;
  };
  auto has_free_vertex = [&](const std::vector<Pt> &ring) {
    for (size_t k = 0; k + 1 < ring.size(); ++k)
      if (!shared_later(ring[k])) return true;
    return false;
  };
  for (size_t pos = 0; pos < part.size(); ++pos) {
    if (pos > 0) {
      size_t pick = pos;
      while (pick < part.size() && !has_free_vertex(rings[part[pick]])) ++pick;
      if (pick < part.size())
        std::rotate(part.begin() + static_cast<std::ptrdiff_t>(pos),
                    part.begin() + static_cast<std::ptrdiff_t>(pick),
                    part.begin() + static_cast<std::ptrdiff_t>(pick) + 1);
    }
    std::vector<Pt> &ring = rings[part[pos]];
    if (shared_later(ring[0])) StartForVerification(ring, &shared_later);
    for (size_t k = 0; k + 1 < ring.size(); ++k) {
      const auto it = left.find(ring[k]);
      if (it != left.end()) --it->second;
    }
  }
  return false;
}

int Assemble(std::vector<std::vector<Pt>> rings, Assembled &out, bool points_apart,
             bool holes_in_shells, bool shell_areas) {
  for (auto &r : rings) StartForVerification(r);
  // A ring of unit-sized segments only is tested at its first vertex: make it one that no other
  // ring shares.
  std::vector<Pt> all;  // every ring's points, sorted, made when the first tiny ring needs them
  bool sorted = false;
  for (auto &r : rings) {
    bool tiny = true;
    for (size_t k = 0; k + 1 < r.size() && tiny; ++k)
      tiny = (r[k + 1].x - r[k].x) / 2 == 0 && (r[k + 1].y - r[k].y) / 2 == 0;
    if (!tiny || r.size() < 4) continue;
    if (!sorted) {
      for (const auto &q : rings) all.insert(all.end(), q.begin(), q.end() - (q.empty() ? 0 : 1));
      std::sort(all.begin(), all.end());
      sorted = true;
    }
    for (size_t k = 0; k + 1 < r.size(); ++k) {
      const auto range = std::equal_range(all.begin(), all.end(), r[k]);
      if (range.second - range.first != 1) continue;
      r.pop_back();
      std::rotate(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(k), r.end());
      r.push_back(r.front());
      break;
    }
  }
  out.rings = std::move(rings);
  std::vector<double> areas(out.rings.size());
  out.env.resize(out.rings.size());
  // The rings keep their starts from here on when they are apart (see below), so their areas in
  // doubles, which depend on the start, are taken on them as they will be written.
  out.shell.clear();
  if (shell_areas) {
    out.shell.resize(out.rings.size());
    for (size_t k = 0; k < out.rings.size(); ++k)
      areas[k] = RingAreaEnvelopeAndShell(out.rings[k], out.env[k], out.shell[k]);
  } else {
    for (size_t k = 0; k < out.rings.size(); ++k)
      areas[k] = RingAreaAndEnvelope(out.rings[k], out.env[k]);
  }
  if (NestEnvelopedRings(out.rings, areas, out.env, out.order, holes_in_shells) != kOk)
    return TQ_ERR_INTERRUPTED;
  out.rings_apart = true;
  // Turning rings to other starts keeps their points: with no point shared or passed twice,
  // StartForScanning finds no vertex of two rings in any part and leaves every part as it is.
  if (!points_apart)
    for (auto &part : out.order)
      if (!StartForScanning(out.rings, part)) out.rings_apart = false;
  if (!out.rings_apart) out.shell.clear();
  out.points = 0;
  out.area = 0.0;
  for (const auto &part : out.order) {
    for (int32_t r : part) {
      out.points += static_cast<int64_t>(out.rings[r].size());
      out.area += areas[r];
    }
  }
  if (!out.order.empty()) out.points += static_cast<int64_t>(out.order.size()) - 1;
  return TQ_OK;
}

void WriteAssembled(const Assembled &a, TqShape *out) {
  // The points are written over in place: a sorted copy of the old ones would be stale.
  TqsShapeSortStoreFree(out);
  int32_t n = 0;
  TqIntEnvelope env{INT64_MAX, INT64_MAX, 0, 0};
  // With the rings' envelopes at hand, each ring is copied as it is and its envelope taken in.
  static_assert(sizeof(Pt) == sizeof(TqSimpleIntPoint) &&
                    offsetof(Pt, y) == offsetof(TqSimpleIntPoint, y),
                "a point of the arrangement is laid out as a shape's point");
  const bool enveloped = a.env.size() == a.rings.size();
  for (size_t p = 0; p < a.order.size(); ++p) {
    if (p > 0) out->points[n++] = TqSimpleIntPoint{-1, 0};
    for (int32_t r : a.order[p]) {
      const std::vector<Pt> &ring = a.rings[r];
      if (enveloped) {
        if (!ring.empty()) std::memcpy(out->points + n, ring.data(), ring.size() * sizeof(Pt));
        n += static_cast<int32_t>(ring.size());
        const TqIntEnvelope &e = a.env[r];
        env.minx = std::min(env.minx, e.minx);
        env.miny = std::min(env.miny, e.miny);
        env.maxx = std::max(env.maxx, e.maxx);
        env.maxy = std::max(env.maxy, e.maxy);
        continue;
      }
      for (const Pt &q : ring) {
        out->points[n++] = TqSimpleIntPoint{q.x, q.y};
        env.minx = std::min(env.minx, q.x);
        env.miny = std::min(env.miny, q.y);
        env.maxx = std::max(env.maxx, q.x);
        env.maxy = std::max(env.maxy, q.y);
      }
    }
  }
  out->num_points = n;
  out->area = a.area;
  out->envelope = env;
  out->entity = a.order.empty()          ? TQ_ENTITY_NIL
                : a.order.size() > 1     ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART
                                         : TQ_ENTITY_AREA;
  if (out->z != nullptr)
    for (int32_t k = 0; k < n; ++k) out->z[k] = 0;
  if (out->m != nullptr)
    for (int32_t k = 0; k < n; ++k) out->m[k] = -1;
}

thread_local NearCuttingCounts near_cutting_counts;

NearCuttingCounts &NearCutting() {
  return near_cutting_counts;
}

int BuildArrangement(std::vector<Segment> &segs, int sources, int64_t limit, Arrangement &arr) {
  int status = Planarize(segs, limit, kPlanarizeRounds);
  if (status != kOk) return status;
  return arr.Build(segs, sources);
}

}  // namespace tq_overlay

using namespace tq_overlay;

namespace {

bool BadArea(const TqShape *s) {
  return (s->entity & TQ_ENTITY_AREA) == 0;
}

// A result shape of the overlay in the block: record first, its points behind it.
TqShape *PlaceShape(char *&cursor) {
  TqShape *s = reinterpret_cast<TqShape *>(cursor);
  std::memset(static_cast<void *>(s), 0, sizeof(TqShape));
  cursor += sizeof(TqShape);
  s->points = reinterpret_cast<TqSimpleIntPoint *>(cursor);
  return s;
}

int DisjointOverlay(const TqShape *first, const TqShape *second, TqOverlayResult *result) {
  const size_t bytes = 2 * sizeof(TqShape) +
                       sizeof(TqSimpleIntPoint) * (static_cast<size_t>(first->num_points) +
                                                   static_cast<size_t>(second->num_points));
  char *block = static_cast<char *>(std::malloc(bytes));
  if (block == nullptr) return TQ_ERR_NO_MEMORY;
  char *cursor = block;
  const TqShape *inputs[2] = {first, second};
  TqShape *copies[2];
  for (int k = 0; k < 2; ++k) {
    TqShape *s = reinterpret_cast<TqShape *>(cursor);
    std::memcpy(static_cast<void *>(s), inputs[k], sizeof(TqShape));
    cursor += sizeof(TqShape);
    s->points = reinterpret_cast<TqSimpleIntPoint *>(cursor);
    std::memcpy(s->points, inputs[k]->points, sizeof(TqSimpleIntPoint) * inputs[k]->num_points);
    cursor += sizeof(TqSimpleIntPoint) * inputs[k]->num_points;
    copies[k] = s;
  }
  result->block = block;
  result->only_first = copies[0];
  result->only_second = copies[1];
  return TQ_OK;
}

int OverlayAreas(TqShape *first, TqShape *second, TqOverlayResult *result, double min_area,
                 double max_thin) {
  std::vector<Segment> segs;
  segs.reserve(static_cast<size_t>(std::max(first->num_points, 0)) +
               static_cast<size_t>(std::max(second->num_points, 0)));
  int status = AppendAreaSegments(first, 0, segs);
  if (status == TQ_OK) status = AppendAreaSegments(second, 1, segs);
  if (status != TQ_OK) return status;
  Arrangement arr;
  status = BuildArrangement(segs, 2, CutLimit(first, second), arr);
  if (status != kOk) return status;
  arr.Slivers(min_area, max_thin);
  static const Arrangement::Predicate kSelect[3] = {
      [](const int32_t *w) { return w[0] > 0 && w[1] > 0; },
      [](const int32_t *w) { return w[0] > 0 && w[1] <= 0; },
      [](const int32_t *w) { return w[0] <= 0 && w[1] > 0; }};
  Assembled parts[3];
  int64_t total = 0;
  for (int k = 0; k < 3; ++k) {
    std::vector<std::vector<Pt>> rings;
    status = arr.Rings(kSelect[k], rings);
    if (status != kOk) return status;
    status = Assemble(std::move(rings), parts[k]);
    if (status != TQ_OK) return status;
    total += parts[k].points;
  }
  if (total == 0) return TQ_ERR_FAILURE;  // nothing is covered: no ring to walk
  if (total > INT32_MAX) return TQ_ERR_NO_MEMORY;
  const size_t bytes = 3 * sizeof(TqShape) + sizeof(TqSimpleIntPoint) * static_cast<size_t>(total);
  char *block = static_cast<char *>(std::malloc(bytes));
  if (block == nullptr) return TQ_ERR_NO_MEMORY;
  char *cursor = block;
  TqShape **slots[3] = {&result->intersection, &result->only_first, &result->only_second};
  for (int k = 0; k < 3; ++k) {
    if (parts[k].order.empty()) continue;
    TqShape *s = PlaceShape(cursor);
    s->capacity = static_cast<int32_t>(parts[k].points);
    WriteAssembled(parts[k], s);
    s->flags = TQ_FLAG_FROM_OVERLAY;
    cursor += sizeof(TqSimpleIntPoint) * static_cast<size_t>(parts[k].points);
    *slots[k] = s;
  }
  result->block = block;
  return TQ_OK;
}

// Whether the operands of the unions made now are known to be verified areas (set by a caller
// that verified them; see TqsUnionTrustOperands).
thread_local bool trusted_operands = false;

// The last area union of this thread written from its arrangement with rings apart (see
// tq_overlay::UnionRingsApart): the shape, its points and their count then. Cleared when a union
// starts.
struct ApartRecord {
  const TqShape *shape = nullptr;
  const TqSimpleIntPoint *points = nullptr;
  int32_t count = -1;
};
thread_local ApartRecord last_apart;
// The last area union of this thread whose result passes no point twice but at the closing
// points of its rings (see tq_overlay::UnionPointsDistinct): the shape, its points and their
// count then. Cleared when a union starts.
thread_local ApartRecord last_distinct;
// The last area union of this thread written by joining its operands (see
// tq_overlay::UnionJoined): the shape, its points and their count then, the first operand's
// point count and whether each operand was vouched for. Cleared when a union starts.
struct JoinedRecord {
  ApartRecord written;
  int32_t split = 0;
  bool vouched[2] = {false, false};
  TqIntEnvelope envelope[2] = {};
};
thread_local JoinedRecord last_joined;
// Operands vouched for as passing no point twice (see tq_overlay::DistinctOperands): their
// points and the count of them.
thread_local ApartRecord distinct_operand[2];

// Whether `s` is an operand vouched for as passing no point twice: its points and their count
// are those it was vouched for with.
bool VouchedDistinct(const TqShape *s) {
  for (const ApartRecord &r : distinct_operand)
    if (r.points != nullptr && r.points == s->points && r.count == s->num_points) return true;
  return false;
}
// Its rings as written, with their areas (see tq_overlay::UnionApartRings).
thread_local std::vector<int32_t> apart_first, apart_last;
thread_local std::vector<double> apart_area;
thread_local TqsKnownRings apart_rings;

// Records the rings of `out`, just written from `a`, and their areas: each measured by
// TqsShellArea on the written points, as every later measure of those rings would, and summed in
// order from 0 as the ring scans of the shape measures and of verification sum them.
void RecordApartRings(const Assembled &a, const TqShape *out) {
  apart_first.clear();
  apart_last.clear();
  apart_area.clear();
  int32_t n = 0;
  double sum = 0.0;
  // The assembly took the box of each ring's points (as it wrote them, each in one piece).
  const bool boxed = a.env.size() == a.rings.size();
  for (size_t p = 0; p < a.order.size(); ++p) {
    if (p > 0) ++n;  // the separator
    for (int32_t r : a.order[p]) {
      const int32_t last = n + static_cast<int32_t>(a.rings[r].size()) - 1;
      const double area =
          a.shell.size() == a.rings.size() ? a.shell[r]
          : boxed ? TqsShellAreaInBox(out->points + n, out->points + last, &a.env[r])
                  : TqsShellArea(out->points + n, out->points + last);
      apart_first.push_back(n);
      apart_last.push_back(last);
      apart_area.push_back(area);
      sum += area;
      n = last + 1;
    }
  }
  apart_rings = TqsKnownRings{out->points, out->num_points, apart_first.data(), apart_last.data(),
                              apart_area.data(), static_cast<int32_t>(apart_area.size()), sum};
  // WriteAssembled took the box of the rings' points, from their envelopes.
  apart_rings.enveloped = true;
  apart_rings.envelope = out->envelope;
}

// The planar arrangement of two verified operands' segments, cut where the operands come near
// each other only. A segment whose box lies more than kFar from every box of the other operand's
// segments and from every box of its own operand's cut candidates ("near" segments) is left out
// of the cutting ("far"), and a segment of the operand's own near its near ones is kept in it but
// must come out uncut. Why the result is the full cutting's:
// - cutting moves a segment's pieces at most half a grid unit a round (a rounded crossing lies
//   within half a unit of both segments and inside their boxes; a snapped point within half a unit
//   of the segment it cuts), so after the rounds allowed every piece of a near segment and every
//   cut point lies within about kPlanarizeRounds / 2 + 1 units of the near segments, far below kFar:
//   no far segment is touched by them or passes through the unit square of a cut point;
// - a verified operand's segments meet one another only at shared ends, which cut nothing, and
//   the far segments of the two operands are far apart, so far segments meet nothing in any round
//   as long as the kept segments stay as they were (checked by the cutting);
// - the cuts of a pair of segments do not depend on which of them the sweep meets first, except
//   for a pair that crosses properly, whose rounded crossing is computed along the first one; that
//   one is the segment of lower lowest x, and when two crossing segments have the same lowest x
//   (checked by the cutting) the order depends on the whole array: the cutting is then made
//   again with each round's order taken from the whole array of that round of the full cutting
//   (the far segments uncut in their places, the near ones' pieces in place of them);
// - the arrangement depends on the set of segments, not on their order.
// Returns false when the full cutting must be made instead (the operands are not spread so that
// leaving segments out pays, a check failed, or the cutting gave any status but kOk).
constexpr int64_t kFar = 16;
// Cells of a 256th of the span leave out about half again as many segments of the aggregate's
// unions of circles as cells of a 128th did, for a little more marking (boxes across cells).
constexpr int64_t kGridCells = 256;
static_assert(kGridCells <= 256, "cell indices are bytes");
// Unions of fewer segments make the full cutting. From a few dozen segments the marking and the
// cutting of the near ones cost less than the full cutting of all (the aggregate of circles unites
// many parts of one or two circles with their neighbours).
constexpr size_t kNearMinSegments = 64;

// The chains of the last union of this thread, and the table of their points inside, with the
// state of each slot: 0 empty, 2 a point inside a chain.
thread_local Chains far_chains;
thread_local std::vector<Pt> chain_points;
thread_local std::vector<uint8_t> chain_point_seen;
// FarChains' ranges of segments starting inside chains.
thread_local std::vector<std::pair<size_t, size_t>> chain_inside;
// The cells of a segment's box grown by kFar in the near cutting's grid: x0 x1 y0 y1, and the
// places in the grid of its lower and upper rows (see NearArrangement).
struct NearCells {
  uint8_t grown[4];
  uint16_t row, top;
};
// The kinds of the segments of the last near cutting and the room for their cells.
thread_local std::vector<uint8_t> near_kind;
thread_local std::vector<NearCells> near_cells;

// The hash of a point for the open-addressed tables of points: both coordinates mixed by two
// multiplications and the high half folded into the low one (the grid's points are often
// multiples of a power of ten); cheaper than a fuller mix and as good for the look-ups of the
// unions measured. The tables only ever ask whether a point is in them, so the hash decides the
// probes, never an answer.
inline size_t PointHash(const Pt &p) {
  uint64_t h = static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(p.y);
  h *= 0xD6E8FEB86659FD93ull;
  return static_cast<size_t>(h ^ (h >> 32));
}

// Cuts the runs of far segments (kind 0) that follow one another in `segs` (one ring, end to
// start, of one source and weight, and of one piece where `owner` is given) into the ranges
// handed to add_piece(begin, end): a run that closes a ring in three, any other whole. False as
// soon as add_piece is.
template <class AddPiece>
bool CutFarRuns(const std::vector<Segment> &segs, const std::vector<uint8_t> &kind,
                const int32_t *owner, AddPiece &&add_piece) {
  const size_t n = segs.size();
  for (size_t k = 0; k < n;) {
    if (kind[k] != 0) {
      ++k;
      continue;
    }
    size_t e = k + 1;
    while (e < n && kind[e] == 0 && segs[e].source == segs[k].source &&
           segs[e].weight == segs[k].weight && segs[e].a == segs[e - 1].b &&
           (owner == nullptr || owner[e] == owner[k]))
      ++e;
    if (segs[k].a == segs[e - 1].b && e - k >= 3) {
      const size_t m = e - k;
      if (!add_piece(k, k + m / 3) || !add_piece(k + m / 3, k + 2 * m / 3) ||
          !add_piece(k + 2 * m / 3, e))
        return false;
    } else if (!add_piece(k, e)) {
      return false;
    }
    k = e;
  }
  return true;
}

// Segments b .. e - 1 (two at least) as a chain, and its first-to-last segment as a piece.
void AppendChain(const std::vector<Segment> &segs, size_t b, size_t e, Chains &chains,
                 std::vector<Segment> &pieces) {
  const Segment &f = segs[b], &l = segs[e - 1];
  chains.segs.insert(chains.segs.end(), segs.begin() + static_cast<std::ptrdiff_t>(b),
                     segs.begin() + static_cast<std::ptrdiff_t>(e));
  chains.begin.push_back(static_cast<int32_t>(chains.segs.size()));
  pieces.push_back({f.a, l.b, f.source, f.weight});
}

// FarChains for segments whose points are all distinct but where a ring closes (see the
// `distinct` argument there): no point inside a chain can start another segment, so the runs are
// cut into chains as FarChains cuts them and no point is looked up. A run that closes on itself
// still refuses the chains.
bool DistinctFarChains(const std::vector<Segment> &segs, const std::vector<uint8_t> &kind,
                       const int32_t *owner, Chains &chains, std::vector<Segment> &pieces) {
  auto add_piece = [&](size_t b, size_t e) {
    if (e - b < 2) {
      pieces.push_back(segs[b]);
      return true;
    }
    if (segs[b].a == segs[e - 1].b) return false;
    AppendChain(segs, b, e, chains, pieces);
    return true;
  };
  return CutFarRuns(segs, kind, owner, add_piece) && chains.Count() != 0;
}

}  // namespace

namespace tq_overlay {

// The far segments as chains: runs of far segments (kind 0) that follow one another in `segs`
// (one ring, end to start, of one source and weight, and of one piece where `owner` is given),
// each handed to the arrangement as one edge; a run that closes a ring is cut in three. A chain
// needs two segments at least; the segments of shorter runs are appended to `pieces` as they are,
// and every chain's first-to-last segment too. False when a point inside a chain is the start of
// another segment looked at (rings touching there), or a run closes on itself: the chains could
// then not stand for their segments.
//
// Why the rings come out as the full arrangement's: the far segments are never cut and are met
// by no other segment but at shared ends (see NearArrangement); a point inside a chain that
// starts no other segment ends none either (the rings are closed), so it is a node of two
// edges, both of the chain, and the faces, windings and walks of the rings pass through it as
// they pass along the chain. Arrangement::Build and RingsWithChains take each chain's directions
// at its ends, its least point and its crossings of rays, and its least half-edge, from the
// chain's own segments.
bool FarChains(const std::vector<Segment> &segs, const std::vector<uint8_t> &kind,
               const int32_t *owner, bool look_at_near, Chains &chains,
               std::vector<Segment> &pieces, std::vector<Pt> &table,
               std::vector<uint8_t> &seen, bool distinct) {
  const size_t n = segs.size();
  chains.segs.clear();
  chains.begin.assign(1, 0);
  if (distinct) return DistinctFarChains(segs, kind, owner, chains, pieces);
  // Points inside chains, in an open-addressed table of a power of two slots. Only whether a
  // point is in it is ever asked, so its size and hash decide the probes, never the answer.
  // Sized by the count of all segments, which bounds the points inside chains.
  size_t slots = 16;
  while (slots < 4 * n) slots *= 2;  // at most a quarter full: most look-ups miss
  table.resize(slots);
  seen.assign(slots, 0);
  const size_t mask = slots - 1;
  Pt *const points = table.data();
  // 0 empty, 2 a point inside a chain (seen as the start of its own segment).
  uint8_t *const state = seen.data();
  // The segments starting inside chains, as ranges of indices in increasing order.
  std::vector<std::pair<size_t, size_t>> &inside = chain_inside;
  inside.clear();
  auto slot = [&](const Pt &p) {
    size_t i = PointHash(p) & mask;
    while (state[i] != 0 && points[i] != p) i = (i + 1) & mask;
    return i;
  };
  auto add_piece = [&](size_t b, size_t e) {
    if (e - b < 2) {
      pieces.push_back(segs[b]);
      return true;
    }
    const Segment &f = segs[b], &l = segs[e - 1];
    if (f.a == l.b) return false;
    // Each point inside is entered as the start of its own segment, which is looked at below
    // and may meet no other start there.
    for (size_t k = b + 1; k < e; ++k) {
      const size_t i = slot(segs[k].a);
      if (state[i] != 0) return false;  // passed twice
      points[i] = segs[k].a;
      state[i] = 2;
    }
    inside.push_back({b + 1, e});
    AppendChain(segs, b, e, chains, pieces);
    return true;
  };
  if (!CutFarRuns(segs, kind, owner, add_piece)) return false;
  if (chains.Count() == 0) return false;
  // Each point inside a chain must start one segment only (the chain's own next one, entered
  // with the point): no other segment looked at may start there. Segments near the other side
  // (kind 2) are looked at only when asked.
  auto looked_at = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      if (kind[k] == 2 && !look_at_near) continue;
      if (state[slot(segs[k].a)] != 0) return false;
    }
    return true;
  };
  size_t from = 0;
  for (const auto &[b, e] : inside) {
    if (!looked_at(from, b)) return false;
    from = e;
  }
  return looked_at(from, n);
}

}  // namespace tq_overlay

namespace {

// *none_near is set when no segment comes near the other operand (see RingsApart).
// `all` is the box of the segments' ends.
// `distinct`: both operands pass no point twice but where their rings close (see
// tq_overlay::DistinctOperands). The first `first_count` segments are the first operand's (source
// 0), the others the second's (source 1).
bool NearArrangement(const std::vector<Segment> &segs, size_t first_count, const SegmentsBox &all,
                     int64_t limit, Arrangement &arr, int *status, bool *chained, bool *none_near,
                     bool distinct) {
  NearCuttingCounts &counts = near_cutting_counts;
  ++counts.tried;
  const size_t n = segs.size();
  if (n < kNearMinSegments) return false;
  const int64_t minx = all.minx, miny = all.miny, maxx = all.maxx, maxy = all.maxy;
  // Square cells of a power of two over the box grown by kFar, at most kGridCells a side;
  // coordinates far from the grid's range are left to the full cutting.
  constexpr int64_t kBound = int64_t{1} << 60;
  if (minx < -kBound || miny < -kBound || maxx > kBound || maxy > kBound) return false;
  const int64_t ox = minx - kFar, oy = miny - kFar;
  const int64_t span = std::max(maxx - ox, maxy - oy) + kFar + 1;
  int shift = 0;
  while ((span >> shift) >= kGridCells) ++shift;
  // Cell ranges of each segment's box grown by kFar: x0 x1 y0 y1. The tests below look at the
  // grown boxes too, where the box as it is would do: a segment whose grown box meets no cell of
  // a set of grown boxes lies further still from their segments, and boxes grown by kFar reach
  // another cell than they would reach as they are only within kFar of the cell's side. Most
  // boxes lie in one cell (a cell is a 256th of the operands' span) or across two cells a side
  // at most: for those the places in a grid of their lower and upper rows are kept too, and
  // their four corner cells are looked at without a loop (a corner may be another's when the box
  // lies in one row or column, or in one cell); `top` is kLarger for the others.
  using Cells = NearCells;
  static_assert(kGridCells * kGridCells <= 65536, "a row's place in a grid fits 16 bits");
  constexpr uint16_t kLarger = 0xFFFF;  // above every row's place
  // The thread's working array (see near_cells), every entry written before it is read.
  if (near_cells.size() < n) near_cells.resize(n);
  Cells *const box = near_cells.data();
  // A box over more cells goes to the full cutting (as long a segment as 64 cells of a 128th).
  constexpr int64_t kMaxCells = 256;
  auto at = [&](int64_t v, int64_t o) { return static_cast<uint8_t>((v - o) >> shift); };
  constexpr size_t kArea = static_cast<size_t>(kGridCells * kGridCells);
  // Cells met by the grown boxes of each operand's segments, then by those of its near ones. The
  // grid is kept by the thread: a cell is marked when it holds the stamp of the pass at hand, so
  // that no pass clears it (the grid is cleared once every 127 unions, before its stamps repeat).
  static thread_local std::vector<uint8_t> grid;
  static thread_local uint8_t last_stamp = 0;
  if (grid.size() != 2 * kArea || last_stamp >= 254) {
    grid.assign(2 * kArea, 0);
    last_stamp = 0;
  }
  const uint8_t touched = ++last_stamp, near_own = ++last_stamp;
  uint8_t *const cells = grid.data();
  auto mark = [&](const Cells &c, uint8_t *g, uint8_t stamp) {
    const uint8_t *r = c.grown;
    if (c.top != kLarger) {
      g[c.row + r[0]] = g[c.row + r[1]] = g[c.top + r[0]] = g[c.top + r[1]] = stamp;
      return;
    }
    uint8_t *row = g + static_cast<size_t>(r[2]) * kGridCells;
    for (int y = r[2]; y <= r[3]; ++y, row += kGridCells)
      for (int x = r[0]; x <= r[1]; ++x) row[x] = stamp;
  };
  auto meets = [&](const Cells &c, const uint8_t *g, uint8_t stamp) {
    const uint8_t *r = c.grown;
    if (c.top != kLarger)
      return ((g[c.row + r[0]] == stamp) | (g[c.row + r[1]] == stamp) |
              (g[c.top + r[0]] == stamp) | (g[c.top + r[1]] == stamp)) != 0;
    const uint8_t *row = g + static_cast<size_t>(r[2]) * kGridCells;
    for (int y = r[2]; y <= r[3]; ++y, row += kGridCells)
      for (int x = r[0]; x <= r[1]; ++x)
        if (row[x] == stamp) return true;
    return false;
  };
  for (size_t k = 0; k < n; ++k) {
    const Segment &t = segs[k];
    const int64_t lx = std::min(t.a.x, t.b.x), hx = std::max(t.a.x, t.b.x);
    const int64_t ly = std::min(t.a.y, t.b.y), hy = std::max(t.a.y, t.b.y);
    Cells &c = box[k];
    const uint8_t x0 = at(lx - kFar, ox), x1 = at(hx + kFar, ox);
    const uint8_t y0 = at(ly - kFar, oy), y1 = at(hy + kFar, oy);
    c.grown[0] = x0;
    c.grown[1] = x1;
    c.grown[2] = y0;
    c.grown[3] = y1;
    c.row = static_cast<uint16_t>(y0 * kGridCells);
    if (x1 - x0 <= 1 && y1 - y0 <= 1) {
      c.top = static_cast<uint16_t>(y1 * kGridCells);
    } else {
      c.top = kLarger;
      if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) return false;
    }
    if (k < first_count) mark(c, cells, touched);
  }
  // 0 far, 1 kept (uncut), 2 near. A segment is near when its cells meet those of a segment of
  // the other operand. The second operand's segments are tested against the cells of all of the
  // first's; the first's against the cells of the second's near ones only, which is the same
  // test: a segment of the second whose cells meet a segment's of the first is near itself.
  std::vector<uint8_t> &kind = near_kind;
  kind.assign(n, 0);
  // Read through a plain pointer: the thread's array is found once, not at each access.
  uint8_t *const kd = kind.data();
  size_t near = 0;
  uint8_t *const second_cells = cells + kArea;
  for (size_t k = first_count; k < n; ++k)
    if (meets(box[k], cells, touched)) {
      kd[k] = 2;
      ++near;
      mark(box[k], second_cells, touched);
    }
  for (size_t k = 0; k < first_count; ++k)
    if (meets(box[k], second_cells, touched)) {
      kd[k] = 2;
      ++near;
    }
  ++counts.marked;
  if (near == 0) *none_near = true;
  if (near == 0 || 8 * near > 7 * n) return false;
  ++counts.spread;
  // Each operand's segments against its own grid (the first's, then the second's).
  for (size_t k = 0; k < n; ++k)
    if (kd[k] == 2) mark(box[k], k < first_count ? cells : second_cells, near_own);
  size_t in_cut = 0;
  for (size_t k = 0; k < first_count; ++k) {
    if (kd[k] == 0 && meets(box[k], cells, near_own)) kd[k] = 1;
    if (kd[k] != 0) ++in_cut;
  }
  for (size_t k = first_count; k < n; ++k) {
    if (kd[k] == 0 && meets(box[k], second_cells, near_own)) kd[k] = 1;
    if (kd[k] != 0) ++in_cut;
  }
  if (in_cut == n) return false;
  std::vector<Segment> cut(in_cut);
  std::vector<uint8_t> kept(in_cut);
  auto take = [&] {
    for (size_t k = 0, c = 0; k < n; ++k) {
      if (kd[k] != 0) {
        kept[c] = kd[k] == 1 ? 1 : 0;
        cut[c++] = segs[k];
      }
    }
  };
  take();
  PlanarizeWatch watch;
  watch.kept = &kept;
  // Two segments of one verified operand meet only at shared ends, where they cut nothing: the
  // first round tests pairs across the operands only.
  watch.sources_apart = true;
  if (Planarize(cut, limit, kPlanarizeRounds, &watch) != kOk) {
    ++counts.status;
    return false;
  }
  if (watch.kept_cut) ++counts.kept_cut;
  if (watch.kept_cut) return false;
  if (watch.tie_crossing) {
    // Two crossing segments of one lowest x: the cutting is made again, each round meeting the
    // segments in the order of the same round of the full cutting, in which the far segments
    // stand uncut in their places.
    ++counts.tie_crossing;
    cut.resize(in_cut);
    kept.resize(in_cut);
    take();
    std::vector<int32_t> taken;
    taken.reserve(in_cut);
    for (size_t k = 0; k < n; ++k)
      if (kd[k] != 0) taken.push_back(static_cast<int32_t>(k));
    PlanarizeWatch again;
    again.kept = &kept;
    again.sources_apart = true;
    again.whole = &segs;
    again.taken = &taken;
    if (Planarize(cut, limit, kPlanarizeRounds, &again) != kOk) {
      ++counts.status;
      return false;
    }
    if (again.kept_cut) {
      ++counts.kept_cut;
      return false;
    }
    ++counts.tie_ordered;
  }
  ++counts.used;
  // The far segments as chains, or else as they are, after the pieces in their order.
  const size_t pieces = cut.size();
  // Segments near the other operand lie far from every far segment and are not looked at. With
  // operands whose points are distinct, a point inside a run of far segments starts no other
  // segment of its own operand, and none of the other's, whose segments' cells its segments'
  // cells do not meet (the point lies in the cells of both segments it would start and end).
  if (tq_overlay::FarChains(segs, kind, nullptr, false, far_chains, cut, chain_points,
                            chain_point_seen, distinct)) {
    *status = arr.Build(cut, 2, far_chains);
    if (*status == kOk) {
      ++counts.chained;
      *chained = true;
      return true;
    }
  }
  ++counts.unchained;
  cut.resize(pieces);
  cut.reserve(cut.size() + (n - in_cut));
  for (size_t k = 0; k < n; ++k)
    if (kd[k] == 0) cut.push_back(segs[k]);
  *status = arr.Build(cut, 2);
  return true;
}

// The rings of an area, closed, each of four points or more with no point repeated at once;
// false when a ring is not so.
bool OperandRings(const TqShape *shape, std::vector<std::vector<Pt>> &rings) {
  const int status = tqs_runs::ForEachRing(shape, [&](int32_t rs, int32_t rc, int32_t, int32_t) {
    if (rc < 4) return 1;
    std::vector<Pt> ring;
    ring.reserve(static_cast<size_t>(rc));
    for (int32_t k = rs; k < rs + rc; ++k) {
      const Pt p = P(shape->points[k]);
      if (!ring.empty() && ring.back() == p) return 1;
      ring.push_back(p);
    }
    if (ring.front() != ring.back()) return 1;
    rings.push_back(std::move(ring));
    return 0;
  });
  return status == 0;
}

// The rings that the arrangement of two verified operands gives for their union when no segment
// of either comes near the other (no segment box within kFar of a box of the other operand's),
// found from the operands' rings: false when that cannot be shown, `rings` then empty. Why they
// are the arrangement's rings (Arrangement::Rings), in its order and with its first points:
// - the segments of a verified operand meet one another only at shared ends and no segment of
//   one operand meets the other's, so the cutting cuts nothing and every segment is an edge, with
//   the winding change of its operand alone;
// - a ring of one operand lies wholly inside or wholly outside the other operand (it never meets
//   its boundary), tested at its first point by the crossings of a ray (even-odd, which is the
//   winding of a verified area). Its edges bound the union exactly when it lies outside the other
//   operand: its side towards its own operand's inside is then covered, its other side not.
//   Those rings make the union's boundary, with the covered side on their left as the verified
//   operand has its inside there (shells counter-clockwise, holes clockwise);
// - when no two of these rings share a point and none passes a point twice (checked), every node
//   of the boundary joins two boundary edges of one ring: each walk of the boundary is one ring,
//   never split;
// - Rings walks each cycle from its least half-edge (half-edges ordered by the lower then the
//   upper end of their edge, then lower to upper first), cycles in the order of those: the least
//   edge of a ring is one of the two at its least point, the one whose other end is less, walked
//   in the ring's direction; the walk starts at that half-edge's origin.
bool RingsApart(const TqShape *first, const TqShape *second,
                std::vector<std::vector<Pt>> &rings) {
  std::vector<std::vector<Pt>> own[2];
  if (!OperandRings(first, own[0]) || !OperandRings(second, own[1])) return false;
  const std::vector<TqIntEnvelope> env[2] = {RingEnvelopes(own[0]), RingEnvelopes(own[1])};
  using Key = HalfEdgeKey;
  std::vector<std::pair<Key, const std::vector<Pt> *>> kept;
  size_t points = 0;
  for (int s = 0; s < 2; ++s) {
    for (const auto &r : own[s]) {
      if (MidpointInRings(r[0], r[0], own[1 - s], env[1 - s])) continue;
      const size_t m = r.size() - 1;  // points before the closing one
      size_t low = 0;
      for (size_t k = 1; k < m; ++k)
        if (r[k] < r[low]) low = k;
      const Pt &prev = r[(low + m - 1) % m], &next = r[(low + 1) % m];
      Key key{r[low], next < prev ? next : prev, next < prev ? 0 : 1};
      kept.push_back({key, &r});
      points += m;
    }
  }
  // No point may come twice among the kept rings' points (closing points left out): each is
  // entered in an open-addressed table of a power of two slots, at most a quarter full.
  size_t slots = 16;
  while (slots < 4 * points) slots *= 2;
  std::vector<Pt> &table = chain_points;
  std::vector<uint8_t> &used = chain_point_seen;
  table.resize(slots);
  used.assign(slots, 0);
  const size_t mask = slots - 1;
  for (const auto &[key, r] : kept) {
    for (size_t k = 0; k + 1 < r->size(); ++k) {
      const Pt &p = (*r)[k];
      size_t i = PointHash(p) & mask;
      while (used[i] != 0) {
        if (table[i] == p) return false;
        i = (i + 1) & mask;
      }
      table[i] = p;
      used[i] = 1;
    }
  }
  std::sort(kept.begin(), kept.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  rings.clear();
  rings.reserve(kept.size());
  for (const auto &[key, r] : kept) {
    const size_t m = r->size() - 1;
    // The first point: the least point, or the one before it when the least edge leads into it.
    size_t start = 0;
    while ((*r)[start] != (key.dir == 0 ? key.lo : key.hi)) ++start;
    std::vector<Pt> ring;
    ring.reserve(m + 1);
    for (size_t k = 0; k < m; ++k) ring.push_back((*r)[(start + k) % m]);
    ring.push_back(ring.front());
    rings.push_back(std::move(ring));
  }
  return true;
}

// The unions of an aggregate follow one another: the segments and the arrangement keep their
// arrays between calls of a thread (every array is refilled by each call), unless they grew
// large: those of a union of more than about a million segments are released after it (with
// the far chains and their table).
struct UnionArrays {
  std::vector<Segment> segs;
  Arrangement arr;
};
// The thread's arrays, reached through a call of its own: the union's loops then index them
// through a plain reference instead of finding the thread's copy again at each access.
[[gnu::noinline]] UnionArrays &ThreadUnionArrays() {
  static thread_local UnionArrays arrays;
  return arrays;
}

int UnionAreas(TqShape *first, TqShape *second, TqShape *out) {
  UnionArrays &arrays = ThreadUnionArrays();
  std::vector<Segment> &segs = arrays.segs;
  Arrangement &arr = arrays.arr;
  struct Release {
    std::vector<Segment> &segs;
    Arrangement &arr;
    ~Release() {
      if (segs.capacity() > (size_t{1} << 20)) {
        std::vector<Segment>().swap(segs);
        arr = Arrangement();
        far_chains = Chains();
        std::vector<Pt>().swap(chain_points);
        std::vector<uint8_t>().swap(chain_point_seen);
        std::vector<uint8_t>().swap(near_kind);
        std::vector<NearCells>().swap(near_cells);
      }
    }
  } release{segs, arr};
  segs.clear();
  segs.reserve(static_cast<size_t>(std::max(first->num_points, 0)) +
               static_cast<size_t>(std::max(second->num_points, 0)));
  SegmentsBox box;
  const bool distinct = VouchedDistinct(first) && VouchedDistinct(second);
  int status = AppendAreaSegments(first, 0, segs, &box, distinct);
  const size_t first_count = segs.size();
  if (status == TQ_OK) status = AppendAreaSegments(second, 1, segs, &box, distinct);
  if (status != TQ_OK) return status;
  bool chained = false, none_near = false, apart = false;
  std::vector<std::vector<Pt>> rings;
  if (!trusted_operands || !NearArrangement(segs, first_count, box, CutLimit(first, second), arr,
                                            &status, &chained, &none_near, distinct)) {
    apart = none_near && RingsApart(first, second, rings);
    if (apart)
      ++near_cutting_counts.apart;
    else
      status = BuildArrangement(segs, 2, CutLimit(first, second), arr);
  }
  if (status != kOk) return status;
  // Rings made from the operands' rings share no point and pass none twice (RingsApart checks).
  bool points_apart = apart;
  if (!apart) {
    const Arrangement::Predicate covered = [](const int32_t *w) { return w[0] > 0 || w[1] > 0; };
    status = chained ? arr.RingsWithChains(covered, rings, &points_apart)
                     : arr.Rings(covered, rings, &points_apart);
    if (status != kOk) return status;
  }
  if (rings.empty()) return TQ_ERR_FAILURE;
  // The rings bound the region an arrangement covers (or are the rings of two verified areas that
  // come near each other nowhere): each hole is an inner ring of a bounded face, in a shell.
  Assembled a;
  status = Assemble(std::move(rings), a, points_apart, true, true);
  if (status != TQ_OK) return status;
  if (a.points > out->capacity) return TQS_ERR_NO_ROOM;
  WriteAssembled(a, out);
  // The arrangement's rings pass no point twice each (its walks are split where they would).
  if (a.rings_apart) {
    RecordApartRings(a, out);
    last_apart = ApartRecord{out, out->points, out->num_points};
  }
  if (points_apart) last_distinct = ApartRecord{out, out->points, out->num_points};
  return TQ_OK;
}

// Regions of each ring on its own (winding not 0), oriented for its role: a ring of positive
// area adds what it encloses, one of negative area takes it away.
int RingLobes(const std::vector<Pt> &ring, int64_t limit, std::vector<std::vector<Pt>> &lobes) {
  const bool hole = RingArea(ring) < 0;
  std::vector<Segment> segs;
  AppendRingSegments(ring, 0, 1, segs);
  if (segs.size() < 3) return TQ_OK;
  Arrangement arr;
  int status = BuildArrangement(segs, 1, limit, arr);
  if (status != kOk) return status;
  std::vector<std::vector<Pt>> rings;
  status = arr.Rings([](const int32_t *w) { return w[0] != 0; }, rings);
  if (status != kOk) return status;
  for (auto &r : rings) {
    if (hole) std::reverse(r.begin(), r.end());
    lobes.push_back(std::move(r));
  }
  return TQ_OK;
}

int CleanArea(TqShape *in, TqShape *out, bool grow) {
  int status = TqsVerrot(in);
  if (status == TQ_ERR_NO_MEMORY || status == TQ_ERR_INTERRUPTED) return status;
  std::vector<std::vector<Pt>> rings;
  status = ShapeRings(in, rings);
  if (status != TQ_OK) return status;
  const int64_t limit = CutLimit(in, nullptr);
  std::vector<Segment> segs;
  for (const auto &r : rings) {
    std::vector<std::vector<Pt>> lobes;
    status = RingLobes(r, limit, lobes);
    if (status != TQ_OK) return status;
    for (const auto &l : lobes) AppendRingSegments(l, 0, 1, segs);
  }
  Assembled a;
  if (!segs.empty()) {
    Arrangement arr;
    status = BuildArrangement(segs, 1, limit, arr);
    if (status != kOk) return status;
    std::vector<std::vector<Pt>> result;
    status = arr.Rings([](const int32_t *w) { return w[0] > 0; }, result);
    if (status != kOk) return status;
    status = Assemble(std::move(result), a);
    if (status != TQ_OK) return status;
  }
  // The grid holds no negative coordinate: input points below it would reach the result, which
  // verification would refuse. The cleaning refuses it the same way instead of handing it on.
  for (const auto &part : a.order)
    for (int32_t r : part)
      for (const Pt &q : a.rings[r])
        if (q.x < 0 || q.y < 0) return TQ_ERR_OUT_OF_GRID;
  if (a.points > out->capacity) {
    if (!grow || a.points > INT32_MAX) return TQS_ERR_NO_ROOM;
    status = TqsShapeAllocate(out, static_cast<int>(a.points), out->z != nullptr,
                              out->m != nullptr);
    if (status != TQ_OK) return status;
  }
  WriteAssembled(a, out);
  return TQ_OK;
}

template <typename F>
int Guarded(F &&body) {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

}  // namespace

const std::vector<uint8_t> &tq_overlay::NearKinds() { return near_kind; }

bool tq_overlay::UnionRingsApart(const TqShape *out) {
  const ApartRecord &r = last_apart;
  return out != nullptr && r.shape == out && r.points == out->points && r.count == out->num_points;
}

bool tq_overlay::UnionPointsDistinct(const TqShape *out) {
  const ApartRecord &r = last_distinct;
  return out != nullptr && r.shape == out && r.points == out->points && r.count == out->num_points;
}

bool tq_overlay::UnionJoined(const TqShape *out, int32_t *split, bool vouched[2],
                             TqIntEnvelope envelopes[2]) {
  const ApartRecord &r = last_joined.written;
  if (out == nullptr || r.shape != out || r.points != out->points || r.count != out->num_points)
    return false;
  if (split != nullptr) *split = last_joined.split;
  for (int k = 0; k < 2; ++k) {
    if (vouched != nullptr) vouched[k] = last_joined.vouched[k];
    if (envelopes != nullptr) envelopes[k] = last_joined.envelope[k];
  }
  return true;
}

void tq_overlay::NoteUnionPointsDistinct(const TqShape *out) {
  if (UnionJoined(out, nullptr, nullptr)) ++near_cutting_counts.joined_distinct;
  last_distinct = out != nullptr ? ApartRecord{out, out->points, out->num_points} : ApartRecord{};
}

void tq_overlay::ForgetUnionPointsDistinct() {
  last_distinct = ApartRecord{};
}

tq_overlay::DistinctOperands::DistinctOperands(const TqShape *first, const TqShape *second) {
  const TqShape *s[2] = {first, second};
  for (int k = 0; k < 2; ++k)
    distinct_operand[k] = s[k] != nullptr && s[k]->points != nullptr
                              ? ApartRecord{s[k], s[k]->points, s[k]->num_points}
                              : ApartRecord{};
}

tq_overlay::DistinctOperands::~DistinctOperands() {
  distinct_operand[0] = distinct_operand[1] = ApartRecord{};
}

const TqsKnownRings *tq_overlay::UnionApartRings(const TqShape *out) {
  return UnionRingsApart(out) ? &apart_rings : nullptr;
}

void tq_overlay::ForgetLastUnion() {
  last_apart = ApartRecord{};
  last_distinct = ApartRecord{};
  last_joined = JoinedRecord{};
}

extern "C" {

void TqsFreeOverlay(TqOverlayResult *result) {
  if (result == nullptr) return;
  std::free(result->block);
  result->block = nullptr;
}

int TqsOverlay(TqShape *first, TqShape *second, TqOverlayResult *result, double min_area,
               double max_thin) {
  if (result == nullptr) return TQ_ERR_NULL_POINTER;
  std::memset(result, 0, sizeof *result);
  if (first == nullptr || second == nullptr || first->points == nullptr ||
      second->points == nullptr)
    return TQ_ERR_NULL_POINTER;
  if (BadArea(first) || BadArea(second)) return TQ_ERR_BAD_ENTITY;
  if (EnvelopesDisjoint(first, second)) return DisjointOverlay(first, second, result);
  const int status =
      Guarded([&] { return OverlayAreas(first, second, result, min_area, max_thin); });
  if (status != TQ_OK) {
    TqsFreeOverlay(result);
    std::memset(result, 0, sizeof *result);
  }
  return status;
}

int TqsUnionAreas(TqShape *first, TqShape *second, TqShape *out) {
  tq_overlay::ForgetLastUnion();
  if (first == nullptr || second == nullptr || out == nullptr || first->points == nullptr ||
      second->points == nullptr || out->points == nullptr)
    return TQ_ERR_NULL_POINTER;
  if (BadArea(first) || BadArea(second)) return TQ_ERR_BAD_ENTITY;
  if (EnvelopesDisjoint(first, second)) {
    const int32_t p = first->num_points, q = second->num_points;
    if (out->capacity < static_cast<int64_t>(p) + q + 1) return TQS_ERR_NO_ROOM;
    TqsShapeSortStoreFree(out);
    std::memcpy(out->points, first->points, sizeof(TqSimpleIntPoint) * p);
    out->points[p] = TqSimpleIntPoint{-1, 0};
    std::memcpy(out->points + p + 1, second->points, sizeof(TqSimpleIntPoint) * q);
    out->num_points = p + q + 1;
    out->area = first->area + second->area;
    out->length = first->length + second->length;
    out->envelope.minx = std::min(first->envelope.minx, second->envelope.minx);
    out->envelope.miny = std::min(first->envelope.miny, second->envelope.miny);
    out->envelope.maxx = std::max(first->envelope.maxx, second->envelope.maxx);
    out->envelope.maxy = std::max(first->envelope.maxy, second->envelope.maxy);
    out->entity = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
    for (int32_t k = 0; k < out->num_points; ++k) {
      if (out->z != nullptr) out->z[k] = 0;
      if (out->m != nullptr) out->m[k] = -1;
    }
    // Operands of disjoint envelopes share no point: their points stay distinct together.
    if (VouchedDistinct(first) && VouchedDistinct(second))
      last_distinct = ApartRecord{out, out->points, out->num_points};
    last_joined = JoinedRecord{
        ApartRecord{out, out->points, out->num_points},
        p,
        {trusted_operands && VouchedDistinct(first), trusted_operands && VouchedDistinct(second)},
        {first->envelope, second->envelope}};
    ++near_cutting_counts.joined;
    return TQ_OK;
  }
  return Guarded([&] { return UnionAreas(first, second, out); });
}

void TqsUnionTrustOperands(int trusted) {
  trusted_operands = trusted != 0;
}

int TqsCleanArea(TqShape *in, TqShape *out) {
  if (in == nullptr || out == nullptr || in->points == nullptr || out->points == nullptr)
    return TQ_ERR_NULL_POINTER;
  if (BadArea(in)) return TQ_ERR_BAD_ENTITY;
  return Guarded([&] { return CleanArea(in, out, false); });
}

int TqsCleanAreaGrowing(TqShape *in, TqShape *out) {
  if (in == nullptr || out == nullptr || in->points == nullptr || out->points == nullptr)
    return TQ_ERR_NULL_POINTER;
  if (BadArea(in)) return TQ_ERR_BAD_ENTITY;
  return Guarded([&] { return CleanArea(in, out, true); });
}

}  // extern "C"
