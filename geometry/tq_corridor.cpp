/* Corridor of a point, line or ring. The piece is weeded, its offset segments (right of each
 * directed segment) and corner arcs become a list of elements, and one walk over that list
 * writes the outline, cutting off every loop where the current segment or arc meets a later
 * element. */
#include "geometry/tq_corridor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/tq_filter.h"
#include "shape/model/tq_interrupt.h"
#include "geometry/tq_segment.h"

namespace {

using Point = TqSimpleIntPoint;

constexpr double kGridTop = 9007199254740992.0;  // 2^53

enum Kind : int16_t { kConcave = 0, kSegment = 1, kArc = 2 };

struct Element {
  double radius = 0.0;
  Point point{};
  int32_t vertex = 0;
  int16_t kind = kSegment;
  int16_t extreme = 0;
};

double D(int64_t v) {
  return static_cast<double>(v);
}

bool Eq(const Point &a, const Point &b) {
  return a.x == b.x && a.y == b.y;
}

double Sq(const Point &a, const Point &b) {
  const double dx = D(a.x - b.x), dy = D(a.y - b.y);
  return dx * dx + dy * dy;
}

TqIntEnvelope SegBox(const Point &a, const Point &b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool Disjoint(const TqIntEnvelope &a, const TqIntEnvelope &b) {
  return a.maxx < b.minx || b.maxx < a.minx || a.maxy < b.miny || b.maxy < a.miny;
}

TqArc MakeArc(const Point &from, const Point &to, const Point &center, double radius) {
  return TqArc{from.x, from.y, to.x, to.y, center.x, center.y, radius};
}

TqIntEnvelope ArcBox(const TqArc &arc) {
  TqIntEnvelope e{};
  TqsCalcPosarcEnvelope(&arc, &e);
  return e;
}

// The whole circle around a point, starting and ending at (x + c, y).
int Circle(const Point &p, Point *out, int32_t cap, const TqsCircleTemplate *t, double distance) {
  if (cap < t->count + 1) return TQS_ERR_NO_ROOM;
  const int64_t c = static_cast<int64_t>(distance + 0.5);
  const Point start{p.x + c, p.y};
  return TqsTemplateArcSegment(&start, &start, &p, t, out, cap, distance);
}

class Walk {
 public:
  Walk(const std::vector<Point> &pts, std::vector<Element> &elems, Point *out, int32_t cap,
       const TqsCircleTemplate *t, int fast, double distance)
      : p_(pts), e_(elems), out_(out), cap_(cap), t_(t), fast_(fast != 0), distance_(distance),
        half_(t->count / 2 + 3) {}

  int Run() {
    const size_t n = e_.size();
    out_[0] = e_[0].point;
    int32_t pi = 0;
    size_t e = 0;
    while (e + 1 < n) {
      const Element &cur = e_[e];
      if (cur.kind == kConcave) {
        if (pi > 0) --pi;
        ++e;
        continue;
      }
      const Point p = out_[pi];
      Point end = e_[e + 1].point;
      size_t cut = 0;
      if (!Eq(end, p)) {
        size_t f = e + 1;
        if (cur.kind == kArc && e_[f].kind == kSegment) ++f;
        for (; f + 1 < n && !Eq(end, p); ++f) {
          if (e_[f].kind == kConcave) continue;
          Point hit{};
          if (Cut(e, p, end, f, &hit)) {
            end = hit;
            cut = f;
          }
        }
      }
      if (!Eq(end, p)) {
        if (cur.kind == kSegment) {
          if (pi + 1 >= cap_) return TQS_ERR_NO_ROOM;
          out_[++pi] = end;
        } else {
          if (cap_ - pi < half_) return TQS_ERR_NO_ROOM;
          const Point center = p_[cur.vertex];
          const int c = TqsTemplateArcSegment(&p, &end, &center, t_, out_ + pi, cap_ - pi,
                                              cur.radius);
          if (c < 0) return c;
          if (c < half_) {
            pi += c - 1;
          } else {
            cut = 0;
          }
        }
      }
      e = cut != 0 ? cut : e + 1;
    }
    int32_t count = pi + 1;
    if (!Eq(out_[count - 1], out_[0])) {
      if (count >= cap_) return TQS_ERR_NO_ROOM;
      out_[count++] = out_[0];
    }
    return count;
  }

 private:
  // Whether the current piece from p to end (element e) meets element f short of end; the
  // meeting point nearest p goes to hit.
  bool Cut(size_t e, const Point &p, const Point &end, size_t f, Point *hit) {
    const Element &cur = e_[e], &other = e_[f];
    const Point &fa = other.point, &fb = e_[f + 1].point;
    const TqArc cur_arc = MakeArc(p, end, p_[cur.vertex], cur.radius);
    const TqArc f_arc = MakeArc(fa, fb, p_[other.vertex], other.radius);
    const TqIntEnvelope cb = cur.kind == kSegment ? SegBox(p, end) : ArcBox(cur_arc);
    const TqIntEnvelope fbx = other.kind == kSegment ? SegBox(fa, fb) : ArcBox(f_arc);
    if (Disjoint(cb, fbx)) return false;
    Point found[2];
    int k = 0;
    bool nearest = true;
    const Point cs[2] = {p, end};
    const Point fs[2] = {fa, fb};
    if (cur.kind == kSegment && other.kind == kSegment) {
      k = TqsGetSect(cs, fs, found);
      if (k == 0 && fast_ && f == e + 2 && e_[e + 1].kind != kSegment) {
        const double g = Sq(end, fa);
        if (g < Sq(p, end) && g < Sq(fa, fb) && g < distance_ * distance_) {
          *hit = Point{(end.x + fa.x + 1) / 2, (end.y + fa.y + 1) / 2};
          return !Eq(*hit, p);
        }
      }
    } else if (cur.kind == kSegment) {
      k = TqsSectAL(cs, &f_arc, found);
    } else if (other.kind == kSegment) {
      k = TqsSectAL(fs, &cur_arc, found);
      nearest = false;
    } else {
      k = TqsSectAA(&cur_arc, &f_arc, found);
      nearest = false;
    }
    // Points at the piece's start do not cut it.
    int j = 0;
    for (int i = 0; i < k; ++i)
      if (!Eq(found[i], p)) found[j++] = found[i];
    k = j;
    if (k == 0) return false;
    *hit = found[0];
    if (nearest && k == 2 && Sq(found[1], p) < Sq(found[0], p)) *hit = found[1];
    return true;
  }

  const std::vector<Point> &p_;
  std::vector<Element> &e_;
  Point *out_;
  int32_t cap_;
  const TqsCircleTemplate *t_;
  bool fast_;
  double distance_;
  int32_t half_;
};

// Whether the walk's start x, the far point of the first element's circle, lies on no other
// circle of the outline. Offset points are rounded, so an arc's radius may exceed the distance by
// most of a unit, and where another arc's vertex lies as far out as the start's (a short run
// folding back, its ends and corners side by side at the distance's scale) that arc's circle can
// hold x: the walk would then start inside the outline, take the first arc it leaves as a cut and
// follow it around one side of the run only.
bool OnOutline(const Point &x, const std::vector<Point> &pts, const std::vector<Element> &elems) {
  const int32_t own = elems[0].vertex;
  return std::none_of(elems.begin(), elems.end(), [&](const Element &e) {
    return e.kind == kArc && e.vertex != own && Sq(x, pts[e.vertex]) < e.radius * e.radius;
  });
}

// Whether an open run turns straight back at a vertex: two consecutive segments at an angle a
// with d (1 + cos a) <= 2, that is turning back within about 2 / sqrt(d) radians of straight
// back. The offsets of the two legs on the side of the turn then meet at that shallow angle,
// where the rounding of offset points moves their meeting by a unit over its sine, and the walk
// was seen to take a touch of the two for a crossing and leave out everything the run holds
// beyond it (a hairpin of a few units at 25 lost its end cap and the band of its return, and
// still reached around the run).
bool TurnsStraightBack(const std::vector<Point> &pts, double distance) {
  const double limit = 2.0 / distance - 1.0;  // the cosine at and below which a turn is refused
  for (size_t i = 0; i + 2 < pts.size(); ++i) {
    const double ax = D(pts[i + 1].x - pts[i].x), ay = D(pts[i + 1].y - pts[i].y);
    const double bx = D(pts[i + 2].x - pts[i + 1].x), by = D(pts[i + 2].y - pts[i + 1].y);
    if (ax * bx + ay * by <= limit * std::hypot(ax, ay) * std::hypot(bx, by)) return true;
  }
  return false;
}

// Builds the offset elements of the run pts (a ring when ring is set) into elems.
void Elements(const std::vector<Point> &pts, bool ring, double distance,
              const TqIntEnvelope &env, std::vector<Element> *elems) {
  const int32_t m = static_cast<int32_t>(pts.size());
  auto pass = [&](auto at, int32_t count, bool closed) {
    for (int32_t i = 0; i + 1 < count; ++i) {
      const int32_t vi = at(i), vj = at(i + 1);
      Point seg[2] = {pts[vi], pts[vi]};
      TqsGenParallelLine(&pts[vi], &pts[vj], seg, distance);
      Element a, b;
      a.kind = kSegment;
      a.point = seg[0];
      a.vertex = vi;
      b.point = seg[1];
      b.vertex = vj;
      int32_t next = -1;
      if (i + 2 < count) {
        next = at(i + 2);
      } else if (closed) {
        next = at(1);
      }
      if (next < 0) {
        b.kind = kArc;
      } else {
        b.kind = TqsSideTest(&pts[next], &pts[vi], &pts[vj]) > 0 ? kArc : kConcave;
      }
      const Point &v = pts[vj];
      b.extreme = (b.kind == kArc && (v.x == env.minx || v.x == env.maxx || v.y == env.miny ||
                                      v.y == env.maxy))
                      ? 1
                      : 0;
      elems->push_back(a);
      elems->push_back(b);
    }
  };
  pass([](int32_t i) { return i; }, m, ring);
  if (!ring) pass([m](int32_t i) { return m - 1 - i; }, m, false);
}

}  // namespace

extern "C" {

void S_PointsEnvelope(const Point *points, int32_t count, TqIntEnvelope *envelope) {
  TqIntEnvelope e{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (int32_t i = 0; i < count; ++i) {
    const Point &p = points[i];
    if (p.x == -1 && p.y == 0) continue;
    e.minx = std::min(e.minx, p.x);
    e.miny = std::min(e.miny, p.y);
    e.maxx = std::max(e.maxx, p.x);
    e.maxy = std::max(e.maxy, p.y);
  }
  *envelope = e;
}

int TqsCorBuf(const TqShape *piece, Point *out, int32_t cap, const TqsCircleTemplate *t, int fast,
              double distance) {
  if (piece == nullptr || out == nullptr || t == nullptr) return TQ_ERR_NULL_POINTER;
  const int16_t kind = piece->entity;
  if (kind != TQ_ENTITY_POINT && kind != TQ_ENTITY_SIMPLE_LINE && kind != TQ_ENTITY_AREA)
    return TQ_ERR_BAD_ENTITY;
  if (!(distance >= 1.0)) return TQS_ERR_BAD_DISTANCE;
  const double r = std::trunc(distance);
  const TqIntEnvelope &pe = piece->envelope;
  if (D(pe.minx) < r || D(pe.miny) < r || D(pe.maxx) > kGridTop - r || D(pe.maxy) > kGridTop - r)
    return TQ_ERR_OUT_OF_GRID;
  if (piece->points == nullptr || piece->num_points < 1) return TQ_ERR_INVALID_SHAPE;

  if (kind == TQ_ENTITY_POINT) return Circle(piece->points[0], out, cap, t, distance);

  int32_t n = piece->num_points;
  const Point *src = piece->points;
  if (kind == TQ_ENTITY_AREA) {
    int32_t close = n - 1;
    while (close > 0 && !Eq(src[close], src[0])) --close;
    n = close + 1;
    if (n <= 3) return TQ_ERR_INVALID_SHAPE;
  }
  if (n < 2 || (kind == TQ_ENTITY_AREA && n < 4)) return TQ_ERR_INVALID_SHAPE;

  const double w = D(pe.maxx - pe.minx), h = D(pe.maxy - pe.miny);
  const double tol =
      std::max(1.0, std::min(std::max(w, h) / 10.0, std::max(4.0, distance / 100000.0)));
  std::vector<Point> pts;
  std::vector<Element> elems;
  try {
    pts.resize(static_cast<size_t>(n));
    const int kept = TqsFilter(src, n, pts.data(), tol);
    if (kept == TQ_ERR_INTERRUPTED) return kept;
    pts.resize(static_cast<size_t>(std::max(kept, 0)));
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  bool ring = kind == TQ_ENTITY_AREA;
  const bool closed_line = !ring && pts.size() >= 2 && Eq(pts.front(), pts.back());
  if (pts.size() < 2 || (ring && pts.size() < 4) || (closed_line && pts.size() <= 3)) {
    pts = {Point{pe.minx, pe.miny}, Point{pe.maxx, pe.maxy}};
    ring = false;
  } else if (closed_line) {
    const double area = TqsShellArea(&pts.front(), &pts.back());
    if (area == 0.0) return TQ_ERR_INVALID_SHAPE;
    if (area < 0.0) std::reverse(pts.begin(), pts.end());
    ring = true;
  } else if (ring && TqsShellArea(&pts.front(), &pts.back()) < 0.0) {
    std::reverse(pts.begin(), pts.end());
  }
  // No corridor for such a run: the caller draws the bands of its segments.
  if (!ring && TurnsStraightBack(pts, distance)) return 0;
  TqIntEnvelope env{};
  S_PointsEnvelope(pts.data(), static_cast<int32_t>(pts.size()), &env);
  try {
    elems.reserve(pts.size() * (ring ? 2 : 4) + 2);
    Elements(pts, ring, distance, env, &elems);
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  if (elems.size() < 4) return 0;
  for (Element &e : elems)
    if (e.kind == kArc) e.radius = TqsLineDistance(&pts[e.vertex], &e.point);

  if (elems.size() == 4) {
    // One segment: a stadium of two half circles.
    if (cap < 2) return TQS_ERR_NO_ROOM;
    out[0] = elems[0].point;
    const int a = TqsTemplateArcSegment(&elems[1].point, &elems[2].point, &pts[1], t, out + 1,
                                        cap - 1, distance);
    if (a < 0) return a;
    const int b = TqsTemplateArcSegment(&elems[3].point, &elems[0].point, &pts[0], t,
                                        out + 1 + a, cap - 1 - a, distance);
    if (b < 0) return b;
    return 1 + a + b;
  }

  // Start on an extreme arc, so that the walk starts on the outline.
  const auto first = std::find_if(elems.begin(), elems.end(),
                                  [](const Element &e) { return e.extreme != 0; });
  if (first != elems.end()) std::rotate(elems.begin(), first, elems.end());
  elems.push_back(elems[0]);
  if (elems[0].kind == kArc) {
    const int64_t c = static_cast<int64_t>(distance + 0.5);
    const Point v = pts[elems[0].vertex];
    Point x = elems[0].point;
    if (v.x == env.minx) {
      x = {v.x - c, v.y};
    } else if (v.x == env.maxx) {
      x = {v.x + c, v.y};
    } else if (v.y == env.miny) {
      x = {v.x, v.y - c};
    } else if (v.y == env.maxy) {
      x = {v.x, v.y + c};
    }
    if (!Eq(x, elems[0].point)) {
      elems[0].point = x;
      elems.push_back(elems[0]);
    }
    if (!OnOutline(x, pts, elems)) return 0;
  }
  Walk walk(pts, elems, out, cap, t, fast, distance);
  return walk.Run();
}

}  // extern "C"
