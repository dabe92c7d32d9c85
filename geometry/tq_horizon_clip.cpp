/* Clipping shapes to horizons. A horizon becomes a list of rectangle and ring entries (with
 * copies one turn west and east for geographic horizons); entries that miss the shape or lie
 * within a rectangle entry are dropped; what remains is clipped by rectangle, intersected or cut
 * away with the exact overlays. Rectangles against areas in longitude and latitude are densified
 * at one-degree steps so that clipped edges follow meridians and parallels. */
#include "geometry/tq_horizon_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_object.h"

#include "geometry/tq_project_util.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_envelope.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_overlay.h"

using namespace tq_project;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kWorldWest = -180.0;  // degrees
constexpr double kWorldSouth = -90.0;  // degrees

bool IsRectangleKind(int32_t kind) {
  return kind == QO_HORIZON_RECT || kind == QO_HORIZON_RECT_DENSIFIED;
}

// The list with its owned copies; released on every path.
struct HorizonList {
  TqsHorizonEntry *entries = nullptr;
  int32_t count = 0;
  ~HorizonList() { S_FreeHorizonList(entries, count); }
  void Remove(int32_t i) {
    TqsHorizonEntry &e = entries[i];
    if (e.part != nullptr && e.borrowed == 0) {
      std::free(e.part->coords);
      std::free(e.part);
    }
    e.part = nullptr;
  }
};

// Entries of every rectangle and ring part, borrowed from the horizon.
int BuildList(QO_HORIZON *h, HorizonList *list) {
  const int32_t n = h[0].num_parts;
  list->entries =
      static_cast<TqsHorizonEntry *>(std::calloc(n > 0 ? n : 1, sizeof(TqsHorizonEntry)));
  if (list->entries == nullptr) return TQ_ERR_NO_MEMORY;
  for (int32_t p = 0; p < n; ++p) {
    QO_HORIZON &part = h[p];
    if (part.coords == nullptr || part.num_points < 1) continue;
    TqsHorizonEntry e{&part, 1, 0, 0, 0, 0};
    if (IsRectangleKind(part.kind) && part.num_points >= 2) {
      e.xmin = std::min(part.coords[0], part.coords[2]);
      e.ymin = std::min(part.coords[1], part.coords[3]);
      e.xmax = std::max(part.coords[0], part.coords[2]);
      e.ymax = std::max(part.coords[1], part.coords[3]);
    } else if (part.kind == QO_HORIZON_POLY) {
      e.xmin = e.xmax = part.coords[0];
      e.ymin = e.ymax = part.coords[1];
      for (int32_t i = 1; i < part.num_points; ++i) {
        e.xmin = std::min(e.xmin, part.coords[2 * i]);
        e.xmax = std::max(e.xmax, part.coords[2 * i]);
        e.ymin = std::min(e.ymin, part.coords[2 * i + 1]);
        e.ymax = std::max(e.ymax, part.coords[2 * i + 1]);
      }
    } else {
      continue;
    }
    list->entries[list->count++] = e;
  }
  return TQ_OK;
}

// Copies of the original entries one turn west and east, as each part's replicate code asks.
int Replicate(HorizonList *list, double f) {
  const int32_t originals = list->count;
  for (int32_t i = 0; i < originals; ++i) {
    const int32_t code = list->entries[i].part->replicate;
    if (code == QO_HORIZON_REPLICATE_WEST || code == QO_HORIZON_REPLICATE_BOTH) {
      const int status = S_ReplicateHorizon(i, 1, &list->entries, &list->count, f);
      if (status != TQ_OK) return status;
    }
    if (code == QO_HORIZON_REPLICATE_EAST || code == QO_HORIZON_REPLICATE_BOTH) {
      const int status = S_ReplicateHorizon(i, 2, &list->entries, &list->count, f);
      if (status != TQ_OK) return status;
    }
  }
  return TQ_OK;
}

bool Within(const TqsHorizonEntry &inner, const TqsHorizonEntry &outer) {
  return inner.xmin >= outer.xmin && inner.ymin >= outer.ymin && inner.xmax <= outer.xmax &&
         inner.ymax <= outer.ymax;
}

// Drops the entries the shape's envelope misses and, when a rectangle is among several entries,
// those lying within a rectangle.
void Filter(HorizonList *list, const TqEnvelope &e) {
  int32_t left = 0, rectangles = 0;
  for (int32_t i = 0; i < list->count; ++i) {
    TqsHorizonEntry &h = list->entries[i];
    if (h.part == nullptr) continue;
    if (e.minx > h.xmax || e.miny > h.ymax || h.xmin > e.maxx || h.ymin > e.maxy) {
      list->Remove(i);
      continue;
    }
    ++left;
    if (IsRectangleKind(h.part->kind)) ++rectangles;
  }
  if (rectangles == 0 || left < 2) return;
  for (int32_t r = 0; r < list->count; ++r) {
    const TqsHorizonEntry &rect = list->entries[r];
    if (rect.part == nullptr || !IsRectangleKind(rect.part->kind)) continue;
    for (int32_t i = 0; i < list->count; ++i) {
      if (i != r && list->entries[i].part != nullptr && Within(list->entries[i], rect))
        list->Remove(i);
    }
  }
}

// A shape moved onto a grid whose false origin lies lower by (dx, dy): envelope and x/y points
// converted through coordinates, separators kept, z and m untouched.
int Widen(TqShape *in, double dx, double dy, TqShape *w) {
  int status = CopyNonParametric(in, w);
  if (status != TQ_OK) return status;
  w->coordref->false_x -= std::ceil(dx);
  w->coordref->false_y -= std::ceil(dy);
  TqEnvelope env;
  status = TqsEnvelopeToPlane(in->coordref, &w->envelope, &env);
  if (status == TQ_OK) status = TqsEnvelopeToSystem(w->coordref, &env, &w->envelope);
  std::vector<TqSimplePoint> xy;
  const bool point_kind = Low(w) == TQ_ENTITY_POINT;
  for (int32_t start = 0; status == TQ_OK && start < w->num_points;) {
    int32_t end = start;
    if (point_kind) {
      end = w->num_points;
    } else {
      while (end < w->num_points && !(w->points[end].x == -1 && w->points[end].y == 0)) ++end;
    }
    const int32_t n = end - start;
    xy.resize(n);
    status = TqsSimplePointsToPlane(in->coordref, n, 0, w->points + start, nullptr, nullptr,
                                    xy.data(), nullptr, nullptr);
    if (status == TQ_OK)
      status = TqsSimplePointsToSystem(w->coordref, n, xy.data(), nullptr, nullptr,
                                       w->points + start, nullptr, nullptr);
    start = end + 1;
  }
  return status;
}

// out := the first shape of an intersection (or nothing), or in less h.
int Overlay(TqShape *in, TqShape *h, bool inclusive, bool mark, TqShape *out) {
  if (mark) in->flags |= TQ_FLAG_POINTS_GENERATED;
  if (!inclusive) return TqShapeDifference(in, h, out);
  int32_t count = 0;
  TqShape **results = nullptr;
  int status = TqShapeIntersect(in, h, &count, &results);
  if (status == TQ_OK) {
    if (count > 0 && results != nullptr && results[0] != nullptr) {
      status = TqShapeDuplicate(results[0], out);
    } else {
      TqShapeSetCoordRef(out, in->coordref);
      TqsShapeMakeEmpty(out);
    }
  }
  if (results != nullptr) TqShapeFreeArray(count, results);
  return status;
}

// Boxes certainly inside each entry of a horizon list, by entry.
using InnerBoxes = std::vector<std::vector<TqEnvelope>>;

bool StrictlyInsideAny(const TqEnvelope &e, const std::vector<TqEnvelope> &boxes) {
  for (const TqEnvelope &b : boxes)
    if (e.minx > b.minx && e.miny > b.miny && e.maxx < b.maxx && e.maxy < b.maxy) return true;
  return false;
}

// The segment from a to b meets the closed box (Liang-Barsky).
bool SegmentMeetsBox(const TqSimplePoint &a, const TqSimplePoint &b, const TqEnvelope &box) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.minx, box.maxx - a.x, a.y - box.miny, box.maxy - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

// The closed segments ab and cd share a point.
bool SegmentsMeet(const TqSimplePoint &a, const TqSimplePoint &b, const TqSimplePoint &c,
                  const TqSimplePoint &d) {
  auto side = [](const TqSimplePoint &o, const TqSimplePoint &u, const TqSimplePoint &v) {
    const double cross = (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    return (cross > 0) - (cross < 0);
  };
  auto on = [](const TqSimplePoint &o, const TqSimplePoint &u, const TqSimplePoint &v) {
    return std::min(o.x, u.x) <= v.x && v.x <= std::max(o.x, u.x) && std::min(o.y, u.y) <= v.y &&
           v.y <= std::max(o.y, u.y);
  };
  const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
  if (s1 != s2 && s3 != s4) return true;
  return (s1 == 0 && on(a, b, c)) || (s2 == 0 && on(a, b, d)) || (s3 == 0 && on(c, d, a)) ||
         (s4 == 0 && on(c, d, b));
}

}  // namespace

namespace tq_horizon_clip {

namespace {

// Candidate pairs for the floating segment test, and why no other pair can meet by it.
//
// Let u = 2^-53 and let the coordinates be 0 or of magnitude within [2^-400, 2^400] (other rings
// test every pair). Then no difference or product in a side test underflows or overflows, and the
// computed cross product of side(o, p, q) lies within 4.02 u (|l| + |r|) of the exact one, where l
// and r are its two exact products; |l| + |r| <= sqrt(2) |p - o| D with D the larger side of the
// ring's envelope. So the computed sign is the exact one unless q lies within t = 6 u D of the
// line op.
//
// Take two edges ab and cd whose x ranges lie more than m = D 2^-20 apart (they are disjoint).
// SegmentsMeet's collinear branches need a point inside the other edge's box, so only the branch
// "s1 != s2 and s3 != s4" could report them. s1 != s2 needs the line ab to meet the segment cd or
// c or d within t of the line ab; s3 != s4 likewise. Both lines meeting the other segment makes
// them one line (parallel). Otherwise one line, say ab, passes within t of an endpoint c of the
// other edge while cd's line passes within t of an endpoint of ab or through a point P of ab:
// either way both lines pass within t of two points at least m apart, so each is within
// asin(2t/m) of the line through those points and their directions differ by at most
// 2 asin(2t/m) <= 2 pi t / m = 12 pi u 2^20 < 5e-9 radians. Pairs are therefore taken when their
// x ranges come within m of each other, or when their directions (modulo pi, computed with an
// error far below the bound) differ by at most kParallel = 2^-20 radians.
constexpr double kMarginPart = 0x1p-20;
constexpr double kParallel = 0x1p-20;  // radians

bool SweepSafe(const std::vector<TqSimplePoint> &ring) {
  auto ok = [](double v) {
    const double a = std::fabs(v);
    return a == 0 || (a >= 0x1p-400 && a <= 0x1p400);
  };
  for (const TqSimplePoint &p : ring)
    if (!ok(p.x) || !ok(p.y)) return false;
  return true;
}

// Some pair of non-neighbouring edges of the ring meets by SegmentsMeet.
bool AnyEdgesMeet(const std::vector<TqSimplePoint> &ring) {
  const size_t n = ring.size();
  auto meet = [&](size_t i, size_t j) {
    if (i > j) std::swap(i, j);
    if (j == i + 1 || (i == 0 && j == n - 1) || i == j) return false;
    return SegmentsMeet(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n]);
  };
  if (!SweepSafe(ring)) {
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 2; j < n; ++j)
        if (meet(i, j)) return true;
    return false;
  }
  const TqEnvelope env = TqEnvelopeOfPoints(ring);
  const double margin = std::max(env.maxx - env.minx, env.maxy - env.miny) * kMarginPart;
  // Edges by the least x of their ends; each meets those that start no further than margin past
  // its own greatest x.
  struct Span {
    double lo, hi;
    size_t edge;
  };
  std::vector<Span> spans(n);
  for (size_t i = 0; i < n; ++i) {
    const double x0 = ring[i].x, x1 = ring[(i + 1) % n].x;
    spans[i] = {std::min(x0, x1), std::max(x0, x1), i};
  }
  std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) {
    return a.lo < b.lo || (a.lo == b.lo && a.edge < b.edge);
  });
  for (size_t k = 0; k < n; ++k)
    // A rounded difference above margin means an exact one above it (rounding is monotone).
    for (size_t l = k + 1; l < n && !(spans[l].lo - spans[k].hi > margin); ++l)
      if (meet(spans[k].edge, spans[l].edge)) return true;
  // Edges of nearly one direction, whatever their distance.
  struct Dir {
    double angle;
    size_t edge;
  };
  std::vector<Dir> dirs;
  dirs.reserve(n + n / 8);
  for (size_t i = 0; i < n; ++i) {
    double a = std::atan2(ring[(i + 1) % n].y - ring[i].y, ring[(i + 1) % n].x - ring[i].x);
    if (a < 0) a += kPi;
    if (a >= kPi) a -= kPi;
    dirs.push_back({a, i});
    if (a <= kParallel) dirs.push_back({a + kPi, i});  // also beside directions near pi
  }
  std::sort(dirs.begin(), dirs.end(), [](const Dir &a, const Dir &b) {
    return a.angle < b.angle || (a.angle == b.angle && a.edge < b.edge);
  });
  for (size_t k = 0; k < dirs.size(); ++k)
    for (size_t l = k + 1; l < dirs.size() && dirs[l].angle - dirs[k].angle <= kParallel; ++l)
      if (meet(dirs[k].edge, dirs[l].edge)) return true;
  return false;
}

// The point lies inside the ring (crossing count) and on none of its edges.
bool InsideRing(const std::vector<TqSimplePoint> &ring, const TqSimplePoint &q) {
  bool inside = false;
  const TqEnvelope dot{q.x, q.y, q.x, q.y};
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const TqSimplePoint &a = ring[i], &b = ring[j];
    if (SegmentMeetsBox(a, b, dot)) return false;
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

}  // namespace

// The ring without repeated points, closed implicitly; empty unless its points are finite and
// its edges meet only at the vertices they share with their neighbours.
std::vector<TqSimplePoint> SimpleRing(const QO_HORIZON &part) {
  std::vector<TqSimplePoint> ring;
  for (int32_t i = 0; i < part.num_points; ++i) {
    const TqSimplePoint p{part.coords[2 * i], part.coords[2 * i + 1]};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    if (ring.empty() || p.x != ring.back().x || p.y != ring.back().y) ring.push_back(p);
  }
  if (ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
    ring.pop_back();
  if (ring.size() < 3 || AnyEdgesMeet(ring)) return {};
  return ring;
}

// Boxes about the centre of a simple ring's envelope that lie inside the ring, one for each of a
// range of shapes from tall to wide, each as large as a bisection finds it and then shrunk by a
// thousandth so that no edge comes near it. None when the centre lies outside.
std::vector<TqEnvelope> RingInnerBoxes(const QO_HORIZON &part) {
  std::vector<TqEnvelope> boxes;
  const std::vector<TqSimplePoint> ring = SimpleRing(part);
  if (ring.empty()) return boxes;
  const TqEnvelope env = TqEnvelopeOfPoints(ring);
  const TqSimplePoint c{(env.minx + env.maxx) / 2, (env.miny + env.maxy) / 2};
  const double hx = (env.maxx - env.minx) / 2, hy = (env.maxy - env.miny) / 2;
  if (!(hx > 0 && hy > 0) || !InsideRing(ring, c)) return boxes;
  auto box = [&](double wx, double wy) { return TqEnvelope{c.x - wx, c.y - wy, c.x + wx, c.y + wy}; };
  // Edge i runs from point i - 1 to point i.
  const size_t n = ring.size();
  auto meets = [&](size_t i, const TqEnvelope &b) {
    return SegmentMeetsBox(ring[(i + n - 1) % n], ring[i], b);
  };
  // An edge whose box lies more than margin = D 2^-20 (D the larger side of the envelope) beyond
  // a side of a box never meets that box by SegmentMeetsBox: past the right side, say, the step on
  // that side makes t1 negative when the edge runs right (no underflow to -0 for coordinates in
  // the range SweepSafe asks), and otherwise both x steps give ratios above 1 + 2^-20 before
  // rounding (edges are at most D wide), so t0 exceeds t1. Such edges are passed over by a
  // comparison of boxes.
  const bool far_test = SweepSafe(ring);
  const double margin = std::max(env.maxx - env.minx, env.maxy - env.miny) * kMarginPart;
  auto beyond = [&](size_t i, const TqEnvelope &b) {
    const TqSimplePoint &p = ring[(i + n - 1) % n], &q = ring[i];
    return std::min(p.x, q.x) - b.maxx > margin || b.minx - std::max(p.x, q.x) > margin ||
           std::min(p.y, q.y) - b.maxy > margin || b.miny - std::max(p.y, q.y) > margin;
  };
  auto misses = [&](size_t i, const TqEnvelope &b) {
    return (far_test && beyond(i, b)) || !meets(i, b);
  };
  // clear tests the edges still listed.
  auto clear = [&](const TqEnvelope &b, const std::vector<size_t> &edges) {
    for (const size_t i : edges)
      if (!misses(i, b)) return false;
    return true;
  };
  // Every box tested after one that is not clear lies inside it (the boxes of a bisection shrink,
  // and rounding is monotone), and an edge that misses a box misses every box inside it: each
  // step of SegmentMeetsBox only narrows [t0, t1] when its box shrinks. So once a box is found
  // not clear, only the edges that meet it stay listed.
  std::vector<size_t> all(n), edges;
  for (size_t i = 0; i < n; ++i) all[i] = i;
  constexpr double kShapes[] = {1.0 / 16, 1.0 / 4, 1.0, 4.0, 16.0};  // height against width
  constexpr int kBisections = 40;
  constexpr double kShrink = 0.999;
  for (const double shape : kShapes) {
    const double wx = shape >= 1 ? hx / shape : hx, wy = shape >= 1 ? hy : hy * shape;
    double lo = 0, hi = 1;
    // Every box of the bisection lies inside the one of mid = 1 as well.
    const TqEnvelope outer = box(wx, wy);
    edges.clear();
    for (const size_t i : all)
      if (!misses(i, outer)) edges.push_back(i);
    for (int k = 0; k < kBisections; ++k) {
      const double mid = (lo + hi) / 2;
      const TqEnvelope b = box(mid * wx, mid * wy);
      if (clear(b, edges)) {
        lo = mid;
      } else {
        hi = mid;
        std::erase_if(edges, [&](size_t i) { return misses(i, b); });
      }
    }
    if (lo > 0) boxes.push_back(box(kShrink * lo * wx, kShrink * lo * wy));
  }
  return boxes;
}

}  // namespace tq_horizon_clip

namespace {

using tq_horizon_clip::RingInnerBoxes;

struct ClipSetup {
  bool geographic;  // overlays carry the geographic mark; entries densified by f
  int kind;         // kind handed to S_HorizonEntry2Shape
  double f;         // radians per unit
};

// What the clip of a shape with envelope e against a horizon list comes to before any overlay:
// nothing, the shape itself, or work for the overlays (the entries left in *left). Filters the
// list. inner, when given, holds for every entry of the list the boxes that lie certainly inside
// it (none for entries that cut away).
enum class Outcome { kNothing, kItself, kWork };
// The outcome when at most one entry is left: only, or none (null); boxes, when given, the inner
// boxes of that entry.
Outcome DecideOne(const TqCoordRef *ref, const TqEnvelope &e, const QO_HORIZON *h,
                  const TqsHorizonEntry *only, const std::vector<TqEnvelope> *boxes,
                  const ClipSetup &setup) {
  if (only == nullptr) return h[0].inclusive ? Outcome::kNothing : Outcome::kItself;
  // A shape strictly inside a box that lies within the only inclusive entry left is its own
  // clip: the overlay would give it back.
  const TqsHorizonEntry &first = *only;
  if (first.part->inclusive == 0) return Outcome::kWork;
  if (boxes != nullptr && StrictlyInsideAny(e, *boxes)) return Outcome::kItself;
  // So is a shape strictly inside the only rectangle left, when the shape's grid need not be
  // widened to hold the rectangle (a projected horizon reaching west or south of its origin).
  const bool widened = !setup.geographic && (ref->false_x > first.xmin || ref->false_y > first.ymin);
  if (!widened && IsRectangleKind(first.part->kind) && e.minx > first.xmin &&
      e.miny > first.ymin && e.maxx < first.xmax && e.maxy < first.ymax)
    return Outcome::kItself;
  return Outcome::kWork;
}

Outcome Decide(const TqCoordRef *ref, const TqEnvelope &e, QO_HORIZON *h, HorizonList *list,
               const ClipSetup &setup, const InnerBoxes *inner, std::vector<int32_t> *left) {
  Filter(list, e);
  left->clear();
  for (int32_t i = 0; i < list->count; ++i)
    if (list->entries[i].part != nullptr) left->push_back(i);
  if (left->size() > 1) return Outcome::kWork;
  if (left->empty()) return DecideOne(ref, e, h, nullptr, nullptr, setup);
  const int32_t i = (*left)[0];
  return DecideOne(ref, e, h, &list->entries[i], inner != nullptr ? &(*inner)[i] : nullptr, setup);
}

// The common clip of in against a horizon list, into out (see Decide for inner).
int ClipToList(TqShape *in, QO_HORIZON *h, HorizonList *list, const ClipSetup &setup,
               TqShape *out, const InnerBoxes *inner = nullptr) {
  TqEnvelope e;
  int status = ShapeExtent(in, &e);
  if (status != TQ_OK) return status;
  std::vector<int32_t> left;
  switch (Decide(in->coordref, e, h, list, setup, inner, &left)) {
    case Outcome::kNothing:
      TqsShapeMakeEmpty(out);
      return TQ_OK;
    case Outcome::kItself:
      return TqShapeDuplicate(in, out);
    case Outcome::kWork:
      break;
  }

  TqShape *work = in;
  ShapePtr widened;
  if (!setup.geographic) {
    double mx = list->entries[left[0]].xmin, my = list->entries[left[0]].ymin;
    for (int32_t i : left) {
      mx = std::min(mx, list->entries[i].xmin);
      my = std::min(my, list->entries[i].ymin);
    }
    const double dx = std::max(in->coordref->false_x - mx, 0.0);
    const double dy = std::max(in->coordref->false_y - my, 0.0);
    if (dx > 0 || dy > 0) {
      widened = NewShape(in->coordref, &status);
      if (status != TQ_OK) return status;
      status = Widen(in, dx, dy, widened.get());
      if (status != TQ_OK) return status;
      work = widened.get();
      TqShapeSetCoordRef(out, work->coordref);
    }
  }

  const TqsHorizonEntry &first = list->entries[left[0]];
  const bool inclusive = first.part->inclusive != 0;
  if (left.size() == 1 && IsRectangleKind(first.part->kind) && inclusive) {
    if (e.minx > first.xmin && e.miny > first.ymin && e.maxx < first.xmax && e.maxy < first.ymax)
      return TqShapeDuplicate(work, out);
    if (Low(work) != TQ_ENTITY_AREA) {
      const TqEnvelope rect{first.xmin, first.ymin, first.xmax, first.ymax};
      return TqShapeClip(work, &rect, out);
    }
  }
  TqShape *raw = nullptr;
  status = S_HorizonEntry2Shape(&first, work->coordref, setup.kind, &raw, setup.f);
  ShapePtr united(raw);
  if (status != TQ_OK) return status;
  for (size_t k = 1; k < left.size(); ++k) {
    TqShape *piece_raw = nullptr;
    status = S_HorizonEntry2Shape(&list->entries[left[k]], work->coordref, setup.kind, &piece_raw,
                                  setup.f);
    ShapePtr piece(piece_raw);
    if (status != TQ_OK) return status;
    ShapePtr next = NewShape(work->coordref, &status);
    if (status != TQ_OK) return status;
    status = TqShapeUnion(united.get(), piece.get(), next.get());
    if (status != TQ_OK) return status;
    united = std::move(next);
  }
  return Overlay(work, united.get(), inclusive, setup.geographic, out);
}

// The horizon of a coordinate system as the clips use it, made once per process: the horizon
// (projected, or geographic with its copies a turn west and east), its list and the inner boxes
// of its inclusive rings. Made on first use and kept while the process runs (the longest unused
// entries give way when many systems are used), so that a shape moved from or into the system
// pays neither for the horizon nor for an overlay when it lies well inside. Every clip goes
// through an entry: a clip made without the inner boxes could come out otherwise (an overlay may
// drop a ring's collinear vertices), and a move must not depend on the systems the process used
// before.
struct CoordsysFree {
  void operator()(qo_struct_t *cs) const { qo_coordsys_del(cs); }
};
struct CachedHorizon {
  std::unique_ptr<qo_struct_t, CoordsysFree> cs;  // own copy: the key
  bool geographic = false;
  HorizonPtr horizon;
  HorizonList list;
  InnerBoxes inner;
  // Shared systems found equal to the key, held so that their addresses find the entry at once.
  std::vector<CoordRefPtr> aliases;
};

constexpr size_t kAliases = 8;

constexpr size_t kCachedHorizons = 64;

// The systems make the same horizon: equal, and of one projection.
bool SameHorizon(const qo_struct_t *a, const qo_struct_t *b) {
  if (!qo_coordsys_eq(a, b)) return false;
  if (!qo_projcs_p(a)) return true;
  return qo_object_code_external(qo_projcs_projection(a)) ==
         qo_object_code_external(qo_projcs_projection(b));
}

std::unique_ptr<CachedHorizon> MakeCachedHorizon(const qo_struct_t *cs, const ClipSetup &setup) {
  auto c = std::make_unique<CachedHorizon>();
  c->geographic = setup.geographic;
  c->horizon.reset(setup.geographic ? qo_generate_horizon(cs) : qo_horizon_pcs_generate(cs));
  c->cs.reset(qo_coordsys_clone(cs));
  if (!c->horizon || !c->cs || BuildList(c->horizon.get(), &c->list) != TQ_OK ||
      (setup.geographic && Replicate(&c->list, setup.f) != TQ_OK))
    return nullptr;
  c->inner.resize(c->list.count);
  for (int32_t i = 0; i < c->list.count; ++i) {
    const QO_HORIZON &part = *c->list.entries[i].part;
    if (part.kind == QO_HORIZON_POLY && part.inclusive != 0) c->inner[i] = RingInnerBoxes(part);
  }
  return c;
}

// The cached horizon of cs in the process's cache, made when first asked for; null when it
// cannot be made. The entry found is moved to the end of the cache; a full cache gives up its
// first entry, which lives on while a thread still holds it. *keyed tells whether cs is one of
// the entry's held aliases (its address then names the entry's system while the entry lives).
std::shared_ptr<const CachedHorizon> SharedHorizonOf(const qo_struct_t *cs,
                                                     const ClipSetup &setup, bool *keyed) {
  static std::mutex lock;
  static auto *cache = new std::vector<std::shared_ptr<CachedHorizon>>();
  const std::lock_guard<std::mutex> guard(lock);
  *keyed = false;
  auto found = [&](size_t i) {
    // Kept in order of last use, checked from the most recent.
    if (i + 1 < cache->size()) std::rotate(cache->begin() + i, cache->begin() + i + 1, cache->end());
    return std::shared_ptr<const CachedHorizon>(cache->back());
  };
  for (size_t i = cache->size(); i-- > 0;) {
    const CachedHorizon &c = *(*cache)[i];
    if (c.geographic != setup.geographic) continue;
    for (const CoordRefPtr &a : c.aliases)
      if (a->coordsys == cs) {
        *keyed = true;
        return found(i);
      }
  }
  for (size_t i = cache->size(); i-- > 0;) {
    CachedHorizon &c = *(*cache)[i];
    if (c.geographic == setup.geographic && SameHorizon(c.cs.get(), cs)) {
      if (c.aliases.size() < kAliases) {
        if (CoordRefPtr held = HoldSystem(cs)) {
          c.aliases.push_back(std::move(held));
          *keyed = true;
        }
      }
      return found(i);
    }
  }
  std::shared_ptr<CachedHorizon> made(MakeCachedHorizon(cs, setup));
  if (!made) return nullptr;
  if (CoordRefPtr held = HoldSystem(cs)) {
    made->aliases.push_back(std::move(held));
    *keyed = true;
  }
  if (cache->size() >= kCachedHorizons) cache->erase(cache->begin());
  cache->push_back(made);
  return made;
}

// The cached horizon of cs (see SharedHorizonOf), or null. The entry is read through the
// thread's last few answers, each held by the thread (so that it outlives its leaving the
// process's cache) with the address of a system the entry holds: an address a thread kept names
// that system as long as the thread keeps the entry, so a kept answer is the answer the cache
// would give, and nothing the catalogue does can make it stale (a system changed or defined
// again is another object, at another address, while the old one is held). The lock and the
// cache are only taken when the thread has not kept the answer. The entry returned stays valid
// until the thread's next look-up that misses its kept answers; no clip looks up another horizon
// while it reads one.
// The steps of a grid (its origin and units, by their bits) whose envelopes lie strictly inside
// a region of a kept entry (one of an entry's inner boxes, or an entry's rectangle) that meets no
// other entry of the list: the clip of a shape on that grid whose envelope is within the steps is
// the shape itself (KeepsWhole), known by four comparisons instead of its extent, the entries it
// meets and the decision.
struct KeptRegion {
  uint64_t grid[3] = {};
  const void *region = nullptr;  // names the region (KeepRegion); null for none
  WindowSteps steps;
};

// An entry of the thread's last few answers (CachedHorizonOf) and the regions found for it.
struct KeptHorizon {
  const qo_struct_t *cs = nullptr;  // null: the entry is held but not found by address
  bool geographic = false;
  std::shared_ptr<const CachedHorizon> entry;
  static constexpr int kRegions = 4;
  KeptRegion regions[kRegions];
  int next_region = 0;
  // Regions made, and shapes a region answered: a region is made (a search of the grid's steps,
  // as dear as converting some hundreds of envelopes) only while they stay few for the answers.
  int64_t regions_made = 0, answered = 0;
};

KeptHorizon *KeptHorizonOf(const qo_struct_t *cs, const ClipSetup &setup) {
  constexpr int kKept = 4;
  struct Recent {
    KeptHorizon kept[kKept];
    int next = 0;
  };
  Recent *recent = &tq_thread::Own<Recent>();
  if (cs != nullptr) {
    for (KeptHorizon &k : recent->kept)
      if (k.cs == cs && k.geographic == setup.geographic) return &k;
  }
  bool keyed = false;
  std::shared_ptr<const CachedHorizon> entry = SharedHorizonOf(cs, setup, &keyed);
  if (!entry) return nullptr;
  KeptHorizon &slot = recent->kept[recent->next];
  recent->next = (recent->next + 1) % kKept;
  slot = KeptHorizon{};
  slot.cs = keyed ? cs : nullptr;
  slot.geographic = setup.geographic;
  slot.entry = std::move(entry);
  return &slot;
}

const CachedHorizon *CachedHorizonOf(const qo_struct_t *cs, const ClipSetup &setup) {
  const KeptHorizon *kept = KeptHorizonOf(cs, setup);
  return kept != nullptr ? kept->entry.get() : nullptr;
}

// The cached entries of c lent to list for one call: filtering releases none of them.
int LendList(const CachedHorizon &c, HorizonList *list) {
  list->entries = static_cast<TqsHorizonEntry *>(
      std::malloc(sizeof(TqsHorizonEntry) * std::max<int32_t>(c.list.count, 1)));
  if (list->entries == nullptr) return TQ_ERR_NO_MEMORY;
  for (int32_t i = 0; i < c.list.count; ++i) {
    list->entries[i] = c.list.entries[i];
    list->entries[i].borrowed = 1;
  }
  list->count = c.list.count;
  return TQ_OK;
}

// The clip of in against the horizon of in's system (projected, or geographic with setup), from
// the cache, or made for this call when the cache cannot hold it; -2018 when there is none.
int ClipToHorizon(TqShape *in, const ClipSetup &setup, TqShape *out) {
  const qo_struct_t *cs = in->coordref->coordsys;
  HorizonList list;
  if (const CachedHorizon *c = CachedHorizonOf(cs, setup)) {
    const int status = LendList(*c, &list);
    if (status != TQ_OK) return status;
    return ClipToList(in, c->horizon.get(), &list, setup, out, &c->inner);
  }
  const HorizonPtr h(setup.geographic ? qo_generate_horizon(cs) : qo_horizon_pcs_generate(cs));
  if (!h) return TQ_ERR_NO_MEMORY;
  int status = BuildList(h.get(), &list);
  if (status == TQ_OK && setup.geographic) status = Replicate(&list, setup.f);
  if (status == TQ_OK) status = ClipToList(in, h.get(), &list, setup, out);
  return status;
}

// The longitude and latitude window of a geographic reference: from its false origin (no further
// west or south than the world) to the antimeridian and the north pole.
TqEnvelope GeographicWindow(const TqCoordRef *ref, double f) {
  const double to_unit = kPi / 180 / f;
  return TqEnvelope{std::max(ref->false_x, kWorldWest) * to_unit,
                    std::max(ref->false_y, kWorldSouth) * to_unit, kPi / f, kPi / 2 / f};
}

// Whether the clip of in against the cached horizon of its system is in itself (decided before
// any overlay or widening); false also when the horizon is not cached (the clip makes it).
// The bits of a grid's origin and units.
void GridKey(const TqCoordRef *ref, uint64_t key[3]) {
  const double grid[3] = {ref->false_x, ref->false_y, ref->xy_units};
  std::memcpy(key, grid, sizeof grid);
}

// After DecideOne found the shape of envelope e (converted from in's) the clip of itself with the
// only entry met, index only: the region that told it (the first inner box of the entry strictly
// holding e, else the entry's rectangle) is kept with the steps of in's grid strictly inside it,
// when it meets no other entry of the list (so that any envelope strictly inside it meets that
// entry alone, and is told the same).
void KeepRegion(KeptHorizon *kept, const TqCoordRef *ref, const TqEnvelope &e, int32_t only) {
  const CachedHorizon &c = *kept->entry;
  const TqEnvelope *region = nullptr;
  for (const TqEnvelope &b : c.inner[only])
    if (e.minx > b.minx && e.miny > b.miny && e.maxx < b.maxx && e.maxy < b.maxy) {
      region = &b;
      break;
    }
  TqEnvelope rectangle{};
  if (region == nullptr) {
    const TqsHorizonEntry &h = c.list.entries[only];
    rectangle = TqEnvelope{h.xmin, h.ymin, h.xmax, h.ymax};
  }
  const TqEnvelope &r = region != nullptr ? *region : rectangle;
  // Within the entry's envelope: an envelope strictly inside the region meets the entry.
  const TqsHorizonEntry &entry = c.list.entries[only];
  if (!(r.minx >= entry.xmin && r.miny >= entry.ymin && r.maxx <= entry.xmax &&
        r.maxy <= entry.ymax))
    return;
  for (int32_t i = 0; i < c.list.count; ++i) {
    const TqsHorizonEntry &h = c.list.entries[i];
    if (i == only || h.part == nullptr) continue;
    if (!(r.minx >= h.xmax || r.miny >= h.ymax || h.xmin >= r.maxx || h.ymin >= r.maxy)) return;
  }
  // The rectangle is named by its entry, a box by itself.
  const void *name = region != nullptr ? static_cast<const void *>(region) : &entry;
  uint64_t grid[3];
  GridKey(ref, grid);
  for (const KeptRegion &k : kept->regions)
    if (k.region == name && std::memcmp(k.grid, grid, sizeof grid) == 0) return;  // made already
  constexpr int64_t kFreeRegions = 8, kAnswersPerRegion = 64;
  if (kept->regions_made >= kFreeRegions &&
      kept->answered < kAnswersPerRegion * kept->regions_made)
    return;
  KeptRegion &k = kept->regions[kept->next_region];
  kept->next_region = (kept->next_region + 1) % KeptHorizon::kRegions;
  k.region = name;
  std::memcpy(k.grid, grid, sizeof grid);
  k.steps = MakeWindowSteps(ref, r, true);
  ++kept->regions_made;
}

int KeepsWhole(TqShape *in, const ClipSetup &setup, int *keeps) {
  KeptHorizon *kept = KeptHorizonOf(in->coordref->coordsys, setup);
  if (kept == nullptr) return TQ_OK;
  const CachedHorizon *c = kept->entry.get();
  // An envelope that ShapeExtent converts, within the steps of a kept region.
  if (TqsShapeIsActive(in) && in->entity != TQ_ENTITY_NIL &&
      (in->flags & TQ_FLAG_EXTENT_CURRENT) != 0) {
    uint64_t grid[3];
    GridKey(in->coordref, grid);
    for (const KeptRegion &k : kept->regions) {
      if (k.region != nullptr && k.steps.Holds(in->envelope) &&
          std::memcmp(k.grid, grid, sizeof grid) == 0) {
        ++kept->answered;
        *keeps = 1;
        return TQ_OK;
      }
    }
  }
  TqEnvelope e;
  int status = ShapeExtent(in, &e);
  if (status != TQ_OK) return status;
  // The first pass of Filter on the cached list, which it leaves alone: the entries the envelope
  // meets. With at most one, Filter stops there and the outcome follows without lending the list.
  int32_t met = 0, only = -1;
  for (int32_t i = 0; i < c->list.count && met < 2; ++i) {
    const TqsHorizonEntry &h = c->list.entries[i];
    if (h.part == nullptr || e.minx > h.xmax || e.miny > h.ymax || h.xmin > e.maxx ||
        h.ymin > e.maxy)
      continue;
    ++met;
    only = i;
  }
  if (met < 2) {
    *keeps = DecideOne(in->coordref, e, c->horizon.get(),
                       met == 1 ? &c->list.entries[only] : nullptr,
                       met == 1 ? &c->inner[only] : nullptr, setup) == Outcome::kItself;
    if (*keeps && met == 1) KeepRegion(kept, in->coordref, e, only);
    return TQ_OK;
  }
  HorizonList list;
  status = LendList(*c, &list);
  if (status != TQ_OK) return status;
  std::vector<int32_t> left;
  *keeps = Decide(in->coordref, e, c->horizon.get(), &list, setup, &c->inner, &left) ==
           Outcome::kItself;
  return TQ_OK;
}

int Finish(TqShape *out, int status) {
  if (status != TQ_OK) TqsShapeMakeEmpty(out);
  return status;
}

// The closed ring of a rectangle with intermediate points every step d along its sides.
std::vector<TqSimplePoint> DensifiedRectangle(const TqsHorizonEntry &e, double d) {
  auto count = [d](double length) {
    double n = std::trunc(length / d) - 1;
    if (n > 0) {
      if (std::fmod(length, d) > d / 2) n += 1;
    } else if (length > d / 2) {
      n += 1;
    }
    return n > 0 ? static_cast<int32_t>(std::min(n, 1e7)) : 0;
  };
  const int32_t nx = count(e.xmax - e.xmin), ny = count(e.ymax - e.ymin);
  std::vector<TqSimplePoint> ring;
  ring.reserve(2 * (static_cast<size_t>(nx) + ny) + 5);
  ring.push_back({e.xmin, e.ymin});
  for (int32_t i = 1; i <= nx; ++i) ring.push_back({e.xmin + i * d, e.ymin});
  ring.push_back({e.xmax, e.ymin});
  for (int32_t i = 1; i <= ny; ++i) ring.push_back({e.xmax, e.ymin + i * d});
  ring.push_back({e.xmax, e.ymax});
  for (int32_t i = 1; i <= nx; ++i) ring.push_back({e.xmax - i * d, e.ymax});
  ring.push_back({e.xmin, e.ymax});
  for (int32_t i = 1; i <= ny; ++i) ring.push_back({e.xmin, e.ymax - i * d});
  ring.push_back({e.xmin, e.ymin});
  return ring;
}

// A ring given as x, y pairs, in the shape engine's point layout.
std::vector<TqSimplePoint> RingOf(const QO_HORIZON &part) {
  std::vector<TqSimplePoint> ring(part.num_points);
  for (int32_t i = 0; i < part.num_points; ++i)
    ring[i] = {part.coords[2 * i], part.coords[2 * i + 1]};
  return ring;
}

}  // namespace

void S_FreeHorizonList(TqsHorizonEntry *list, int32_t count) {
  if (list == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    if (list[i].part != nullptr && list[i].borrowed == 0) {
      std::free(list[i].part->coords);
      std::free(list[i].part);
    }
  }
  std::free(list);
}

int S_ReplicateHorizon(int32_t index, int direction, TqsHorizonEntry **list, int32_t *count,
                       double f) {
  if (list == nullptr || *list == nullptr || count == nullptr) return TQ_ERR_NULL_POINTER;
  if (index < 0 || index >= *count || (*list)[index].part == nullptr) return TQ_ERR_BAD_VALUE;
  auto *grown = static_cast<TqsHorizonEntry *>(
      std::realloc(*list, sizeof(TqsHorizonEntry) * (static_cast<size_t>(*count) + 1)));
  if (grown == nullptr) return TQ_ERR_NO_MEMORY;
  *list = grown;
  TqsHorizonEntry &source = grown[index];
  TqsHorizonEntry &copy = grown[*count];
  copy = source;
  copy.borrowed = 0;
  copy.part = static_cast<QO_HORIZON *>(std::malloc(sizeof(QO_HORIZON)));
  if (copy.part == nullptr) return TQ_ERR_NO_MEMORY;
  *copy.part = *source.part;
  copy.part->coords = nullptr;
  ++*count;  // counted now, so that releasing the list frees the copy
  const int32_t n = source.part->num_points;
  if (n > 0) {
    copy.part->coords = static_cast<double *>(std::malloc(sizeof(double) * 2 * n));
    if (copy.part->coords == nullptr) return TQ_ERR_NO_MEMORY;
    std::memcpy(copy.part->coords, source.part->coords, sizeof(double) * 2 * n);
  }
  double shift = 0;
  if (direction == 1) {
    shift = -2 * kPi / f;
  } else if (direction == 2) {
    shift = 2 * kPi / f;
  } else {
    return TQ_ERR_BAD_VALUE;
  }
  copy.xmin += shift;
  copy.xmax += shift;
  const int32_t moved = IsRectangleKind(copy.part->kind) ? std::min<int32_t>(n, 2) : n;
  for (int32_t i = 0; i < moved; ++i) copy.part->coords[2 * i] += shift;
  copy.part->replicate = QO_HORIZON_REPLICATE_NONE;
  return TQ_OK;
}

int S_HorizonEntry2Shape(const TqsHorizonEntry *entry, const TqCoordRef *reference, int kind,
                         TqShape **shape, double f) {
  if (entry == nullptr || entry->part == nullptr || shape == nullptr) return TQ_ERR_NULL_POINTER;
  int status = TQ_OK;
  ShapePtr s = NewShape(reference, &status);
  if (status != TQ_OK) return status;
  const QO_HORIZON &part = *entry->part;
  std::vector<TqSimplePoint> ring;
  if (part.kind == QO_HORIZON_POLY) {
    ring = RingOf(part);
  } else if (part.kind == QO_HORIZON_RECT && kind != TQ_ENTITY_AREA) {
    const TqEnvelope rect{entry->xmin, entry->ymin, entry->xmax, entry->ymax};
    status = TqShapeGenerateRectangle(&rect, s.get());
  } else if (IsRectangleKind(part.kind)) {
    ring = DensifiedRectangle(*entry, kPi / (180 * f));
  }
  if (status == TQ_OK && !ring.empty())
    status = TqShapeGeneratePolygon(static_cast<int32_t>(ring.size()), 1, nullptr, ring.data(),
                                    nullptr, nullptr, s.get());
  if (status != TQ_OK) return status;
  *shape = s.release();
  return TQ_OK;
}

int S_ClipProjectedToHorizon(TqShape *in, TqShape *out) {
  int status = TqShapeSetCoordRef(out, in->coordref);
  if (status != TQ_OK) return status;
  TqsShapeMakeEmpty(out);
  const ClipSetup setup{false, 0, 0.0};
  status = ClipToHorizon(in, setup, out);
  return Finish(out, status);
}

int S_ClipGeographicToHorizon(TqShape *in, TqShape *out) {
  int status = TqShapeSetCoordRef(out, in->coordref);
  if (status != TQ_OK) return status;
  TqsShapeMakeEmpty(out);
  const qo_struct_t *cs = in->coordref->coordsys;
  if (qo_geogcs_p(cs)) {
    const double f = AngularFactor(cs);
    const TqEnvelope w = GeographicWindow(in->coordref, f);
    const TqsHorizonEntry window{nullptr, 1, w.minx, w.miny, w.maxx, w.maxy};
    TqEnvelope e;
    status = ShapeExtent(in, &e);
    if (status != TQ_OK) return Finish(out, status);
    if (in->entity == TQ_ENTITY_NIL) return TQ_OK;
    // A shape strictly inside the window is its own clip.
    if (e.minx > window.xmin && e.miny > window.ymin && e.maxx < window.xmax &&
        e.maxy < window.ymax)
      return Finish(out, TqShapeDuplicate(in, out));
    if (Low(in) != TQ_ENTITY_AREA) {
      const TqEnvelope rect{window.xmin, window.ymin, window.xmax, window.ymax};
      return Finish(out, TqShapeClip(in, &rect, out));
    }
    QO_HORIZON part{1, QO_HORIZON_RECT, 1, QO_HORIZON_REPLICATE_NONE, 0, nullptr};
    TqsHorizonEntry entry = window;
    entry.part = &part;
    TqShape *raw = nullptr;
    status = S_HorizonEntry2Shape(&entry, in->coordref, TQ_ENTITY_AREA, &raw, f);
    const ShapePtr h(raw);
    if (status == TQ_OK) status = Overlay(in, h.get(), true, true, out);
    return Finish(out, status);
  }
  if (!qo_projcs_p(cs)) return Finish(out, TQ_ERR_INACTIVE_COORDREF);
  const ClipSetup setup{true, Low(in), AngularFactor(qo_projcs_geogcs(cs))};
  status = ClipToHorizon(in, setup, out);
  return Finish(out, status);
}

int S_GeographicClipKeepsShape(TqShape *in, int *keeps) {
  if (in == nullptr || keeps == nullptr) return TQ_ERR_NULL_POINTER;
  *keeps = 0;
  if (in->entity == TQ_ENTITY_NIL || in->coordref == nullptr) return TQ_OK;
  return tq_project::GeographicClipKeepsShapeOf(in, FactsOf(in->coordref->coordsys), keeps);
}

namespace {
// The steps of a geographic grid strictly inside its window, kept by the thread for the last grid
// and unit (GeographicWindowHolds).
struct GeographicWindowKept : tq_project::WindowSteps {};
}  // namespace

bool tq_project::GeographicWindowHolds(const TqCoordRef *ref, double factor,
                                       const TqIntEnvelope &envelope) {
  return KeptWindowSteps<GeographicWindowKept>(ref, factor, true, [&] {
           return GeographicWindow(ref, factor);
         }).Holds(envelope);
}

int tq_project::GeographicClipKeepsShapeOf(TqShape *in, const SystemFacts &facts, int *keeps) {
  *keeps = 0;
  if (in->entity == TQ_ENTITY_NIL || in->coordref == nullptr) return TQ_OK;
  if (facts.geographic) {
    // An envelope that ShapeExtent converts, within the steps of in's grid strictly inside the
    // window.
    if (TqsShapeIsActive(in) && (in->flags & TQ_FLAG_EXTENT_CURRENT) != 0 &&
        GeographicWindowHolds(in->coordref, facts.factor, in->envelope)) {
      *keeps = 1;
      return TQ_OK;
    }
    TqEnvelope e;
    const int status = ShapeExtent(in, &e);
    if (status != TQ_OK) return status;
    const TqEnvelope window = GeographicWindow(in->coordref, facts.factor);
    *keeps = e.minx > window.minx && e.miny > window.miny && e.maxx < window.maxx &&
             e.maxy < window.maxy;
    return TQ_OK;
  }
  if (!facts.projected) return TQ_OK;
  const double f = facts.gcs != nullptr ? facts.factor : AngularFactor(facts.gcs);
  return KeepsWhole(in, ClipSetup{true, Low(in), f}, keeps);
}

int S_ProjectedClipKeepsShape(TqShape *in, int *keeps) {
  if (in == nullptr || keeps == nullptr) return TQ_ERR_NULL_POINTER;
  *keeps = 0;
  if (in->entity == TQ_ENTITY_NIL || in->coordref == nullptr || !qo_projcs_p(in->coordref->coordsys))
    return TQ_OK;
  return KeepsWhole(in, ClipSetup{false, 0, 0.0}, keeps);
}

int tq_project::ProjectedClipKeepsShapeOf(TqShape *in, int *keeps) {
  *keeps = 0;
  if (in->entity == TQ_ENTITY_NIL) return TQ_OK;
  return KeepsWhole(in, ClipSetup{false, 0, 0.0}, keeps);
}

int S_MakePCSHorizonPolygon(TqShape *out) {
  const HorizonPtr h(qo_horizon_pcs_generate(out->coordref->coordsys));
  TqsShapeMakeEmpty(out);
  if (!h) return TQ_ERR_NO_MEMORY;
  const QO_HORIZON &part = h.get()[0];
  int status = TQ_OK;
  if (IsRectangleKind(part.kind) && part.num_points >= 2) {
    const TqEnvelope rect{
        std::min(part.coords[0], part.coords[2]), std::min(part.coords[1], part.coords[3]),
        std::max(part.coords[0], part.coords[2]), std::max(part.coords[1], part.coords[3])};
    status = TqShapeGenerateRectangle(&rect, out);
  } else if (part.kind == QO_HORIZON_POLY && part.num_points > 0) {
    const std::vector<TqSimplePoint> ring = RingOf(part);
    status =
        TqShapeGeneratePolygon(part.num_points, 1, nullptr, ring.data(), nullptr, nullptr, out);
  }
  return Finish(out, status);
}
