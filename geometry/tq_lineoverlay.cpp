/* Overlays that involve lines: two lines cut at every contact into common stretches, the rest of
 * each line and the points where they meet; lines cut by the boundary of an area into the pieces
 * inside (boundary included) and outside; and the union of two point sets. New vertices take z and
 * m interpolated along the segment they cut. */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <tuple>

#include "geometry/tq_arrange.h"
#include "geometry/tq_overlay.h"
#include "geometry/tq_overlay_util.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"

using namespace tq_arrange;
using namespace tq_overlay;

namespace {

// Stands for m where a point carries no measure. Interpolate treats a negative m at either end of
// a segment as unmeasured, so real measures must be zero or more.
constexpr int64_t kNoMeasure = -1;

// One vertex of a line after cutting. seg counts through the joint segment array handed to
// FindCuts, not from the start of its own line, and stays -1 on the last vertex of a part, where
// no stretch starts.
struct V {
  int64_t x, y, z, m;
  bool contact;
  int32_t seg;  // segment the stretch starting here lies on
};
using Chain = std::vector<V>;

// The pair (-1, 0) stands between two parts in a point array and is no vertex, so loops that
// collect vertices or take an envelope have to pass over it.
bool IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

// Parts of a line as runs [begin, end) of point indices.
std::vector<std::pair<int32_t, int32_t>> LineParts(const TqShape *s) {
  std::vector<std::pair<int32_t, int32_t>> parts;
  int32_t b = 0;
  // Running one step past the last point closes the final part the same way as a separator does.
  // Points A, B, (-1, 0), C, D give [0, 2) and [3, 5). An empty run, as between two neighbouring
  // separators, gives no part.
  for (int32_t k = 0; k <= s->num_points; ++k) {
    if (k == s->num_points || IsSeparator(s->points[k])) {
      if (k > b) parts.push_back({b, k});
      b = k + 1;
    }
  }
  return parts;
}

// Segments of a line with the index of each one's first point.
void LineSegments(const TqShape *s, int source, std::vector<Segment> &segs,
                  std::vector<int32_t> &first) {
  for (const auto &part : LineParts(s))
    for (int32_t k = part.first; k + 1 < part.second; ++k) {
      // Segments of no length are kept on purpose: CutLine walks the same parts and takes one
      // entry of cuts per pair of neighbouring points, so dropping one here would shift the cuts
      // of the segments after it.
      segs.push_back({P(s->points[k]), P(s->points[k + 1]), source, 1});
      first.push_back(k);
    }
}

V Vertex(const TqShape *s, int32_t k) {
  return {s->points[k].x, s->points[k].y, s->z ? s->z[k] : 0, s->m ? s->m[k] : kNoMeasure, false,
          -1};
}

int64_t RoundHalfAway(double v) {
  return static_cast<int64_t>(std::llround(v));
}

// A point on the segment k, k + 1 with z and m interpolated by its distance from the start.
V Interpolate(const TqShape *s, int32_t k, const Pt &p) {
  const V a = Vertex(s, k), b = Vertex(s, k + 1);
  const double len = std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
  // The share of the segment's length that lies before p. On (0, 0) to (10, 0) with z from 10 to
  // 20, the point (3, 0) has c = 0.3 and gets z = 10 + 3 = 13. A segment of no length takes the
  // values of its start.
  const double c =
      len > 0 ? std::hypot(static_cast<double>(p.x - a.x), static_cast<double>(p.y - a.y)) / len
              : 0.0;
  V v{p.x, p.y, a.z, kNoMeasure, true, -1};
  if (s->z) v.z = a.z + RoundHalfAway(static_cast<double>(b.z - a.z) * c);
  // Both ends must be measured; with one end at -1 an interpolated value would mix a real measure
  // with the marker.
  if (s->m && a.m >= 0 && b.m >= 0) v.m = a.m + RoundHalfAway(static_cast<double>(b.m - a.m) * c);
  return v;
}

// The parts of a line with every cut of its segments (indices from `seg0` in `cuts`) inserted.
std::vector<Chain> CutLine(const TqShape *s, const std::vector<std::vector<Pt>> &cuts,
                           size_t seg0) {
  std::vector<Chain> chains;
  // Steps through cuts in the order in which LineSegments appended the line's segments, starting
  // behind those that came before them in the array.
  size_t seg = seg0;
  for (const auto &part : LineParts(s)) {
    Chain c;
    for (int32_t k = part.first; k < part.second; ++k) {
      c.push_back(Vertex(s, k));
      // The last point of a part has no segment after it, so the loop leaves before seg advances
      // and before a cut list is taken.
      if (k + 1 == part.second) break;
      c.back().seg = static_cast<int32_t>(seg);
      const Pt a = P(s->points[k]), b = P(s->points[k + 1]);
      std::vector<Pt> on = cuts[seg++];
      // Projection of a cut on the segment's direction, scaled by its length, which orders cuts
      // without division. On (0, 0) to (10, 0) the cuts (7, 0) and (3, 0) give 70 and 30, so 3 is
      // inserted before 7. The products are formed in 128 bits because those of two 64-bit
      // differences may not fit in 64.
      auto along = [&](const Pt &p) {
        return static_cast<I128>(p.x - a.x) * (b.x - a.x) + static_cast<I128>(p.y - a.y) * (b.y - a.y);
      };
      std::sort(on.begin(), on.end(), [&](const Pt &p, const Pt &q) { return along(p) < along(q); });
      on.erase(std::unique(on.begin(), on.end()), on.end());
      // Cuts at the segment's own ends are left out, as both ends enter the chain as vertices with
      // their stored z and m.
      for (const Pt &p : on)
        if (p != a && p != b) {
          c.push_back(Interpolate(s, k, p));
          // seg already moved on when the cut list was taken, hence the step back to the segment
          // being cut.
          c.back().seg = static_cast<int32_t>(seg - 1);
        }
    }
    chains.push_back(std::move(c));
  }
  return chains;
}

// A result shape under construction: points with separators, z and m.
struct Out {
  std::vector<V> pts;
  int parts = 0;
  bool open = false;
  void Begin() {
    // The separator is written when a further part begins, not when one ends, so a result never
    // finishes with a separator. Every Begin must therefore be followed by at least one point.
    if (!pts.empty()) pts.push_back({-1, 0, 0, kNoMeasure, false, -1});
    ++parts;
    open = true;
  }
  void Add(const V &v) {
    if (!open) Begin();
    // A vertex that repeats the last one in x, y and z is dropped; m is not compared, so the first
    // measure stays. The separator is exempt so that it cannot swallow a vertex.
    if (!pts.empty() && pts.back().x == v.x && pts.back().y == v.y && pts.back().z == v.z &&
        !(pts.back().x == -1))
      return;
    pts.push_back(v);
  }
  void End() { open = false; }
};

// Result shapes in one block: records first, then each shape's points, z and m.
int MakeBlock(const std::vector<Out *> &outs, const std::vector<int16_t> &entities,
              const std::vector<bool> &with_z, const std::vector<bool> &with_m,
              TqOverlayResult *result, std::vector<TqShape *> &shapes) {
  // Counts a record for each of the outs, though empty ones get none below, so the block can be
  // larger than needed but not smaller.
  size_t bytes = outs.size() * sizeof(TqShape);
  for (size_t k = 0; k < outs.size(); ++k)
    bytes += outs[k]->pts.size() * (sizeof(TqSimpleIntPoint) + (with_z[k] ? 8 : 0) + (with_m[k] ? 8 : 0));
  char *block = static_cast<char *>(std::malloc(bytes == 0 ? 1 : bytes));
  if (block == nullptr) return TQ_ERR_NO_MEMORY;
  char *cursor = block;
  shapes.assign(outs.size(), nullptr);
  for (size_t k = 0; k < outs.size(); ++k) {
    const std::vector<V> &pts = outs[k]->pts;
    // An empty out leaves nullptr in its slot. Callers hand the slots straight to the result,
    // where null means that there is no such part.
    if (pts.empty()) continue;
    TqShape *s = reinterpret_cast<TqShape *>(cursor);
    std::memset(static_cast<void *>(s), 0, sizeof(TqShape));
    cursor += sizeof(TqShape);
    shapes[k] = s;
  }
  for (size_t k = 0; k < outs.size(); ++k) {
    TqShape *s = shapes[k];
    if (s == nullptr) continue;
    const std::vector<V> &pts = outs[k]->pts;
    const int32_t n = static_cast<int32_t>(pts.size());
    s->points = reinterpret_cast<TqSimpleIntPoint *>(cursor);
    cursor += sizeof(TqSimpleIntPoint) * n;
    if (with_z[k]) {
      s->z = reinterpret_cast<int64_t *>(cursor);
      cursor += 8 * n;
    }
    if (with_m[k]) {
      s->m = reinterpret_cast<int64_t *>(cursor);
      cursor += 8 * n;
    }
    // The bounds start inverted for the minima and at 0 for the maxima. Separators are passed over
    // below, or their -1 would become minx.
    TqIntEnvelope e{INT64_MAX, INT64_MAX, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
      s->points[i] = TqSimpleIntPoint{pts[i].x, pts[i].y};
      if (s->z) s->z[i] = pts[i].z;
      if (s->m) s->m[i] = pts[i].m;
      if (IsSeparator(s->points[i])) continue;
      e.minx = std::min(e.minx, pts[i].x);
      e.miny = std::min(e.miny, pts[i].y);
      e.maxx = std::max(e.maxx, pts[i].x);
      e.maxy = std::max(e.maxy, pts[i].y);
    }
    s->num_points = n;
    s->capacity = n;
    s->envelope = e;
    s->entity = entities[k];
    // Lines count as multipart by the number of parts begun. Points have no separators between
    // them, so they are judged by the number of points instead.
    if ((entities[k] & 0xff) != TQ_ENTITY_POINT && outs[k]->parts > 1)
      s->entity = static_cast<int16_t>(entities[k] | TQ_ENTITY_MULTIPART);
    if ((entities[k] & 0xff) == TQ_ENTITY_POINT && n > 1)
      s->entity = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  }
  // From here the result owns the block and the shapes point into it: they are released together
  // by TqsFreeOverlay and must not be freed or reallocated one by one.
  result->block = block;
  return TQ_OK;
}

Out WholeLine(const TqShape *s) {
  Out o;
  for (const auto &part : LineParts(s)) {
    o.Begin();
    // Points are pushed directly, not through Add, so repeated vertices of an untouched line
    // survive.
    for (int32_t k = part.first; k < part.second; ++k) o.pts.push_back(Vertex(s, k));
    o.End();
  }
  return o;
}

bool IsLine(const TqShape *s) {
  return (s->entity & (TQ_ENTITY_LINE | TQ_ENTITY_SIMPLE_LINE)) != 0;
}

// Key of a stretch: its ends in order, with z in three dimensions.
using Key = std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t>;
Key StretchKey(const V &a, const V &b, bool three_d) {
  // Ordering the ends makes the key independent of direction: (5, 5) to (2, 3) and (2, 3) to (5,
  // 5) both give 2, 3, 0, 5, 5, 0 in two dimensions. Callers skip stretches whose ends agree in x
  // and y, so the order is always decided.
  const bool swap = std::tie(b.x, b.y) < std::tie(a.x, a.y);
  const V &p = swap ? b : a, &q = swap ? a : b;
  return {p.x, p.y, three_d ? p.z : 0, q.x, q.y, three_d ? q.z : 0};
}

std::vector<Key> StretchKeys(const std::vector<Chain> &chains, bool three_d) {
  std::vector<Key> keys;
  for (const Chain &c : chains)
    for (size_t k = 0; k + 1 < c.size(); ++k)
      if (c[k].x != c[k + 1].x || c[k].y != c[k + 1].y)
        keys.push_back(StretchKey(c[k], c[k + 1], three_d));
  // Stretches looks keys up by binary search, which needs them sorted; duplicates do no harm
  // there.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Stretches of a line in the wanted state (covered by the other line or not), chained.
Out Stretches(const std::vector<Chain> &chains, const std::vector<Key> &other, bool three_d,
              bool covered) {
  Out o;
  for (const Chain &c : chains) {
    o.End();
    for (size_t k = 0; k + 1 < c.size(); ++k) {
      // A stretch of no length in the plane has no key, and passing over it neither ends nor
      // starts a run.
      if (c[k].x == c[k + 1].x && c[k].y == c[k + 1].y) continue;
      const bool in = std::binary_search(other.begin(), other.end(),
                                         StretchKey(c[k], c[k + 1], three_d));
      // A stretch in the other state ends the run, so the next wanted one begins a new part. With
      // the chain 0, 3, 7, 10 along an axis and 3 to 7 covered, the covered result is 3, 7 and the
      // uncovered one is 0, 3, separator, 7, 10.
      if (in != covered) {
        o.End();
        continue;
      }
      if (!o.open) {
        o.Begin();
        o.pts.push_back(c[k]);
      }
      o.Add(c[k + 1]);
    }
  }
  o.End();
  return o;
}

int LinearOverlay(TqShape *first, TqShape *second, TqOverlayResult *result, TqShape **points) {
  // Heights are compared only when both lines have them; otherwise contacts and common stretches
  // are decided in the plane.
  const bool three_d = first->z != nullptr && second->z != nullptr;
  std::vector<Segment> segs;
  std::vector<int32_t> firsts;
  LineSegments(first, 0, segs, firsts);
  // The second line's segments start at this index, which CutLine needs to find their cuts.
  const size_t count_a = segs.size();
  LineSegments(second, 1, segs, firsts);
  std::vector<std::vector<Pt>> cuts;
  int status = FindCuts(segs, cuts, CutLimit(first, second), true, nullptr);
  if (status != kOk) return status == kNoRoom ? TQ_ERR_FAILURE : status;
  const std::vector<Chain> a = CutLine(first, cuts, 0), b = CutLine(second, cuts, count_a);
  const std::vector<Key> keys_a = StretchKeys(a, three_d), keys_b = StretchKeys(b, three_d);
  // Common stretches are walked along the first line, so they take its direction, z and m.
  // Matching by key works because both lines were cut at their mutual contacts, which gives a
  // shared stretch the same ends in both chains.
  Out both = Stretches(a, keys_b, three_d, true);
  Out only_a = Stretches(a, keys_b, three_d, false);
  Out only_b = Stretches(b, keys_a, three_d, false);

  // Points where the lines meet outside the common stretches.
  using P3 = std::tuple<int64_t, int64_t, int64_t>;
  auto key = [&](const V &v) { return P3{v.x, v.y, three_d ? v.z : 0}; };
  // After cutting, a meeting point is a vertex of both chains. Those on a common stretch, its ends
  // included, are already in the intersection and are left out. With three dimensions the key
  // holds z, so lines passing over each other at different heights do not meet.
  std::vector<P3> in_b, on_common;
  for (const Chain &c : b)
    for (const V &v : c) in_b.push_back(key(v));
  for (const V &v : both.pts)
    if (v.x != -1) on_common.push_back(key(v));
  std::sort(in_b.begin(), in_b.end());
  std::sort(on_common.begin(), on_common.end());
  std::vector<V> meets;
  for (const Chain &c : a)
    for (const V &v : c)
      if (std::binary_search(in_b.begin(), in_b.end(), key(v)) &&
          !std::binary_search(on_common.begin(), on_common.end(), key(v)))
        meets.push_back(v);
  // Sorting brings equal keys together so that a point the first line passes several times is
  // reported once.
  std::sort(meets.begin(), meets.end(), [&](const V &p, const V &q) { return key(p) < key(q); });
  meets.erase(std::unique(meets.begin(), meets.end(),
                          [&](const V &p, const V &q) { return key(p) == key(q); }),
              meets.end());
  Out pts;
  // Set directly instead of through Begin and Add, because a point set carries no separators.
  pts.pts = meets;
  pts.parts = static_cast<int>(meets.size());

  std::vector<TqShape *> shapes;
  status = MakeBlock({&both, &only_a, &only_b, &pts},
                     {TQ_ENTITY_LINE, TQ_ENTITY_LINE, TQ_ENTITY_LINE, TQ_ENTITY_POINT},
                     {first->z != nullptr, first->z != nullptr, second->z != nullptr,
                      first->z != nullptr},
                     {first->m != nullptr, first->m != nullptr, second->m != nullptr,
                      first->m != nullptr},
                     result, shapes);
  if (status != TQ_OK) return status;
  result->intersection = shapes[0];
  result->only_first = shapes[1];
  result->only_second = shapes[2];
  *points = shapes[3];
  return TQ_OK;
}

// ---- Lines against an area ----

bool MidpointInArea(const V &p, const V &q, const std::vector<std::vector<Pt>> &rings,
                    const std::vector<TqIntEnvelope> &env) {
  return MidpointInRings(Pt{p.x, p.y}, Pt{q.x, q.y}, rings, env);
}

// One piece of a clipped line: its points and whether it lies inside.
struct Piece {
  std::vector<V> pts;
  bool inside;
};

int ClipPieces(TqShape *area, TqShape *line, bool both_sides, std::vector<Piece> &pieces) {
  std::vector<Segment> segs;
  int status = AppendAreaSegments(area, 0, segs);
  if (status != TQ_OK) return status;
  // Area segments come first and line segments from this index on, a split on which the tests and
  // subtractions below depend.
  const size_t area_segs = segs.size();
  std::vector<int32_t> firsts;
  LineSegments(line, 1, segs, firsts);
  std::vector<std::vector<Pt>> cuts;
  std::vector<std::pair<int32_t, int32_t>> collinear;
  status = FindCuts(segs, cuts, CutLimit(area, line), true, &collinear);
  if (status != kOk) return status;

  // Points of the boundary where the line may change sides.
  std::vector<Pt> contacts;
  // Besides the cuts, the start of each area segment is taken; the rings are closed, so this
  // covers their vertices.
  for (size_t k = 0; k < segs.size(); ++k) {
    contacts.insert(contacts.end(), cuts[k].begin(), cuts[k].end());
    if (k < area_segs) contacts.push_back(segs[k].a);
  }
  std::sort(contacts.begin(), contacts.end());
  contacts.erase(std::unique(contacts.begin(), contacts.end()), contacts.end());
  std::vector<std::vector<int32_t>> along(segs.size() - area_segs);
  for (const auto &c : collinear) {
    // A pair may name its segments in either order; l becomes the one of the line and s the one of
    // the area. The code relies on each pair holding one of both, as l - area_segs would otherwise
    // fall outside the array.
    const int32_t l = c.first >= static_cast<int32_t>(area_segs) ? c.first : c.second;
    const int32_t s = c.first >= static_cast<int32_t>(area_segs) ? c.second : c.first;
    along[l - area_segs].push_back(s);
  }

  std::vector<std::vector<Pt>> rings;
  status = ShapeRings(area, rings);
  if (status != TQ_OK) return status;
  const std::vector<TqIntEnvelope> env = RingEnvelopes(rings);

  std::vector<Chain> chains = CutLine(line, cuts, area_segs);
  for (Chain &c : chains) {
    // Replaces the flag set while cutting, so that original vertices of the line lying on a
    // contact count as well.
    for (V &v : c) v.contact = std::binary_search(contacts.begin(), contacts.end(), Pt{v.x, v.y});
    Piece open{{}, false};
    bool have = false, known = false, last_on_boundary = false;
    // Takes the stretches in order and groups neighbours on the same side. For a square from 10 to
    // 20 on both axes and a line from (5, 15) to (25, 15), the chain 5, 10, 20, 25 gives the
    // pieces 5 to 10 outside, 10 to 20 inside and 20 to 25 outside.
    for (size_t k = 0; k + 1 < c.size(); ++k) {
      const V &p = c[k], &q = c[k + 1];
      if (p.x == q.x && p.y == q.y) continue;
      bool on_boundary = false;
      // p starts a stretch, so its seg is set. Being collinear with an area segment is not enough:
      // both ends must also lie within that segment's extent for the stretch to run along the
      // boundary.
      for (int32_t s : along[p.seg - area_segs])
        if (Orient(segs[s].a, segs[s].b, {p.x, p.y}) == 0 &&
            Orient(segs[s].a, segs[s].b, {q.x, q.y}) == 0 &&
            WithinBox(segs[s].a, segs[s].b, {p.x, p.y}) &&
            WithinBox(segs[s].a, segs[s].b, {q.x, q.y}))
          on_boundary = true;
      // The side can change only at a contact, so the costly midpoint test is made for the first
      // stretch, at a contact and after a stretch on the boundary. Otherwise the side of the open
      // piece carries over.
      bool in;
      if (on_boundary)
        in = true;
      else if (!known || p.contact || last_on_boundary)
        in = MidpointInArea(p, q, rings, env);
      else
        in = open.inside;
      last_on_boundary = on_boundary;
      known = true;
      if (have && in != open.inside) {
        pieces.push_back(std::move(open));
        have = false;
      }
      if (!have) {
        // The new piece starts at p, which also ended the piece before it, so neighbouring pieces
        // share their dividing point.
        open = Piece{{p}, in};
        have = true;
      }
      open.pts.push_back(q);
    }
    if (have) pieces.push_back(std::move(open));
  }
  // Outside pieces are removed at the end because the loop needs them to carry the side from one
  // stretch to the next.
  if (!both_sides)
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const Piece &p) { return !p.inside; }),
                 pieces.end());
  return TQ_OK;
}

bool CheckClipArgs(TqShape *area, TqShape *line, int *status) {
  *status = TQ_OK;
  if (area == nullptr || line == nullptr || area->points == nullptr || line->points == nullptr)
    *status = TQ_ERR_NULL_POINTER;
  else if ((area->entity & TQ_ENTITY_AREA) == 0)
    *status = TQ_ERR_BAD_ENTITY;
  else {
    const int low = line->entity & 0xff;
    if (low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE && low != TQ_ENTITY_AREA)
      *status = TQ_ERR_NULL_POINTER;
  }
  return *status == TQ_OK;
}

// Turns a failed allocation into an error code, so that it does not leave the C entry points as an
// exception. Other exceptions are not caught.
template <typename F>
int Guarded(F &&body) {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

// The rings of an area clipped as lines: an area's points read as a line of closed parts.
struct AsLine {
  TqShape view;
  std::vector<TqSimpleIntPoint> pts;
  // The view starts as a shallow copy, so for a line it shares the caller's arrays. For an area it
  // points into pts, which means this object must outlive the use of view and must not be copied.
  explicit AsLine(TqShape *s) : view(*s) {
    if ((s->entity & 0xff) != TQ_ENTITY_AREA) return;
    std::vector<std::vector<Pt>> rings;
    ShapeRings(s, rings);
    for (const auto &r : rings) {
      if (!pts.empty()) pts.push_back({-1, 0});
      for (const Pt &p : r) pts.push_back({p.x, p.y});
    }
    view.points = pts.data();
    view.num_points = static_cast<int32_t>(pts.size());
    // The rebuilt rings have x and y only, and the old arrays would no longer match them by index.
    // Pieces of an area therefore carry z 0 and m -1.
    view.z = nullptr;
    view.m = nullptr;
  }
};

int ClipToArea(TqShape *area, TqShape *line, TqShape *piece_shape, TqsClipShapeCallback shape_cb,
               TqsClipRawCallback raw_cb, void *data) {
  // The result is the number of pieces delivered, so 0 is a normal outcome: nothing of the line
  // lies in the area.
  if (EnvelopesDisjoint(area, line)) return 0;
  AsLine source(line);
  std::vector<Piece> pieces;
  int status = ClipPieces(area, &source.view, false, pieces);
  if (status != TQ_OK) return status;
  const int low = line->entity & 0xff;
  int delivered = 0;
  for (const Piece &p : pieces) {
    if (raw_cb != nullptr) {
      std::vector<TqClipPiece> recs;
      for (const V &v : p.pts) recs.push_back({v.x, v.y, v.z, v.m});
      const int r = raw_cb(data, recs.data(), static_cast<int32_t>(recs.size()));
      // In raw mode data must be null or a TqClipCollector, since it is read as one here. A piece
      // refused for too few points is skipped uncounted and the status reset, before the
      // callback's return value is looked at.
      TqClipCollector *col = static_cast<TqClipCollector *>(data);
      if (col != nullptr && col->status == TQS_ERR_TOO_FEW_POINTS) {
        col->status = 0;
        continue;
      }
      if (r < 0) return r;
      ++delivered;
      continue;
    }
    const int32_t n = static_cast<int32_t>(p.pts.size());
    // The same shape is refilled for each piece and grows when needed, so a callback must copy
    // what it wants to keep.
    if (piece_shape->capacity < n) {
      status = TqsShapeAllocate(piece_shape, n, piece_shape->z != nullptr, piece_shape->m != nullptr);
      if (status != TQ_OK) return status;
    }
    for (int32_t k = 0; k < n; ++k) {
      piece_shape->points[k] = TqSimpleIntPoint{p.pts[k].x, p.pts[k].y};
      if (piece_shape->z) piece_shape->z[k] = p.pts[k].z;
      if (piece_shape->m) piece_shape->m[k] = p.pts[k].m;
    }
    piece_shape->num_points = n;
    // Each piece is a single part, so the multipart flag is not carried over; pieces of an area's
    // outline come out as simple lines.
    piece_shape->entity = low == TQ_ENTITY_LINE ? TQ_ENTITY_LINE : TQ_ENTITY_SIMPLE_LINE;
    TqsShapeSetCalcFlags(piece_shape, 0);
    // A piece that fails verification is passed over without an error and is not counted.
    if (TqsShapeVerify(piece_shape) != TQ_OK) continue;
    const int r = shape_cb(data, piece_shape);
    if (r < 0) return r;
    ++delivered;
  }
  return delivered;
}

int LineAreaOverlay(TqShape *area, TqShape *line, TqOverlayResult *result) {
  Out inside, outside;
  if (EnvelopesDisjoint(area, line)) {
    outside = WholeLine(line);
  } else {
    std::vector<Piece> pieces;
    const int status = ClipPieces(area, line, true, pieces);
    if (status != TQ_OK) return status;
    for (const Piece &p : pieces) {
      bool distinct = false;
      for (const V &v : p.pts)
        distinct = distinct || v.x != p.pts[0].x || v.y != p.pts[0].y || v.z != p.pts[0].z;
      if (!distinct) continue;
      Out &o = p.inside ? inside : outside;
      o.Begin();
      for (const V &v : p.pts) o.pts.push_back(v);
      o.End();
    }
    // Happens when the line has no stretch of any length, as with single points or repeated ones.
    if (inside.pts.empty() && outside.pts.empty()) return TQ_ERR_INTEGRITY;
  }
  // The low byte drops the multipart flag of the input; MakeBlock sets it again from the parts
  // each result really has.
  const int16_t kind = static_cast<int16_t>(line->entity & 0xff);
  std::vector<TqShape *> shapes;
  const int status = MakeBlock({&inside, &outside}, {kind, kind},
                               {line->z != nullptr, line->z != nullptr},
                               {line->m != nullptr, line->m != nullptr}, result, shapes);
  if (status != TQ_OK) return status;
  result->intersection = shapes[0];
  // only_first holds the line's outside part although the line is the second argument; only_second
  // stays null.
  result->only_first = shapes[1];
  return TQ_OK;
}

int PointUnion(TqShape *first, TqShape *second, TqShape *out) {
  // Heights and measures are kept only when both sets have them. Otherwise they become 0 and -1
  // before comparison and do not keep two points apart.
  const bool with_z = first->z != nullptr && second->z != nullptr;
  const bool with_m = first->m != nullptr && second->m != nullptr;
  std::vector<TqIntPointZM> all;
  for (const TqShape *s : {first, second})
    for (int32_t k = 0; k < s->num_points; ++k)
      all.push_back({s->points[k].x, s->points[k].y, with_z ? s->z[k] : 0,
                     with_m ? s->m[k] : kNoMeasure});
  // Sorting on all four values puts exact duplicates side by side. Points equal in x and y but
  // with different z or m both stay, and the output follows this order.
  std::sort(all.begin(), all.end(), [](const TqIntPointZM &p, const TqIntPointZM &q) {
    return std::tie(p.x, p.y, p.z, p.m) < std::tie(q.x, q.y, q.z, q.m);
  });
  all.erase(std::unique(all.begin(), all.end(),
                        [](const TqIntPointZM &p, const TqIntPointZM &q) {
                          return p.x == q.x && p.y == q.y && p.z == q.z && p.m == q.m;
                        }),
            all.end());
  const int32_t n = static_cast<int32_t>(all.size());
  if (out->capacity < n) {
    const int status = TqsShapeAllocate(out, n, with_z, with_m);
    if (status != TQ_OK) return status;
  }
  TqIntEnvelope e{INT64_MAX, INT64_MAX, 0, 0};
  for (int32_t k = 0; k < n; ++k) {
    out->points[k] = TqSimpleIntPoint{all[k].x, all[k].y};
    // An out that was large enough may have arrays the inputs do not fill, so they get defaults
    // instead of keeping old values.
    if (out->z) out->z[k] = with_z ? all[k].z : 0;
    if (out->m) out->m[k] = with_m ? all[k].m : kNoMeasure;
    e.minx = std::min(e.minx, all[k].x);
    e.miny = std::min(e.miny, all[k].y);
    e.maxx = std::max(e.maxx, all[k].x);
    e.maxy = std::max(e.maxy, all[k].y);
  }
  out->num_points = n;
  out->envelope = e;
  out->entity = n < 2 ? TQ_ENTITY_POINT : TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  return TQ_OK;
}

}  // namespace

extern "C" {

int TqsLinearOverlay(TqShape *first, TqShape *second, TqOverlayResult *result, TqShape **points) {
  if (result == nullptr || points == nullptr) return TQ_ERR_NULL_POINTER;
  // Clears the result before any other check, so an early error leaves it empty. A block still
  // held from an earlier call must be freed beforehand, or its pointer is lost.
  std::memset(result, 0, sizeof *result);
  *points = nullptr;
  if (first == nullptr || second == nullptr || first->points == nullptr ||
      second->points == nullptr)
    return TQ_ERR_NULL_POINTER;
  if (!IsLine(first) || !IsLine(second)) return TQ_ERR_BAD_ENTITY;
  int status;
  if (EnvelopesDisjoint(first, second)) {
    status = Guarded([&] {
      // Uses the same four slots as LinearOverlay, with the common part and the points empty, so
      // both lines come back whole as the parts belonging to one of them.
      Out a = WholeLine(first), b = WholeLine(second), none, no_points;
      std::vector<TqShape *> shapes;
      const int st = MakeBlock({&none, &a, &b, &no_points},
                               {TQ_ENTITY_LINE, TQ_ENTITY_LINE, TQ_ENTITY_LINE, TQ_ENTITY_POINT},
                               {false, first->z != nullptr, second->z != nullptr, false},
                               {false, first->m != nullptr, second->m != nullptr, false}, result,
                               shapes);
      if (st == TQ_OK) {
        result->only_first = shapes[1];
        result->only_second = shapes[2];
      }
      return st;
    });
  } else {
    status = Guarded([&] { return LinearOverlay(first, second, result, points); });
  }
  if (status != TQ_OK) {
    // points lies in the same block as the other shapes, so it has to be cleared along with the
    // result.
    TqsFreeOverlay(result);
    std::memset(result, 0, sizeof *result);
    *points = nullptr;
  }
  return status;
}

int TqsPointUnion(TqShape *first, TqShape *second, TqShape *out) {
  if (first == nullptr || second == nullptr || out == nullptr) return TQ_ERR_NULL_POINTER;
  if ((first->entity & TQ_ENTITY_POINT) == 0 || (second->entity & TQ_ENTITY_POINT) == 0)
    return TQ_ERR_BAD_ENTITY;
  // One empty set is accepted; the union is then the other set sorted and without duplicates.
  if (first->num_points < 1 && second->num_points < 1) return TQ_ERR_INTEGRITY;
  return Guarded([&] { return PointUnion(first, second, out); });
}

int TqsLinearFClipToArea(TqShape *area, TqShape *line, TqShape *piece,
                         TqsClipShapeCallback callback, void *data) {
  if (piece == nullptr || piece->points == nullptr || callback == nullptr)
    return TQ_ERR_NULL_POINTER;
  int status;
  if (!CheckClipArgs(area, line, &status)) return status;
  return Guarded([&] { return ClipToArea(area, line, piece, callback, nullptr, data); });
}

int TqsLinearClipToArea(TqShape *area, TqShape *line, TqsClipRawCallback callback, void *data) {
  if (callback == nullptr) return TQ_ERR_NULL_POINTER;
  int status;
  if (!CheckClipArgs(area, line, &status)) return status;
  return Guarded([&] { return ClipToArea(area, line, nullptr, nullptr, callback, data); });
}

int TqsLineAreaOverlay(TqShape *area, TqShape *line, TqOverlayResult *result) {
  if (result == nullptr) return TQ_ERR_NULL_POINTER;
  std::memset(result, 0, sizeof *result);
  if (area == nullptr || line == nullptr || area->points == nullptr || line->points == nullptr)
    return TQ_ERR_NULL_POINTER;
  if (!IsLine(line) || (area->entity & TQ_ENTITY_AREA) == 0) return TQ_ERR_BAD_ENTITY;
  const int status = Guarded([&] { return LineAreaOverlay(area, line, result); });
  if (status != TQ_OK) {
    TqsFreeOverlay(result);
    std::memset(result, 0, sizeof *result);
  }
  return status;
}

}  // extern "C"
