/* Segment and arc contact tests and the sorting comparators shared by the overlays, the relation
 * search, verification, buffers and distances. Arithmetic is float64 on integer differences and
 * every computed point is rounded back to the grid; no tolerance beyond that rounding. */
#include "geometry/tq_segment.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shape/relate/tqs_geom.h"

namespace {

// Bounds the crossing coordinates in lsect3dr while they are still doubles, before they are cast
// to int64_t.
constexpr double kGrid = 9007199254740992.0;  // 2^53
// Radii of two arcs on one centre that differ by at most this are taken as one circle.
constexpr double kSameCircle = 1.5;

inline double D(int64_t v) {
  return static_cast<double>(v);
}
// For values from 0 on a half goes up: 2.5 gives 3 and 2.4 gives 2. The cast needs a value that
// int64_t can hold.
inline int64_t S_RoundHalfUp(double v) {
  return static_cast<int64_t>(std::trunc(v + 0.5));
}
inline bool S_Eq(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}
// Compares instead of subtracting, so that two int64_t values far apart cannot overflow.
template <typename T>
inline int S_Cmp(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}
// The ends of each range may come in either order and both count as part of it: 0 to 5 and 9 to 5
// overlap at 5.
inline bool S_Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
  return std::max(a0, a1) >= std::min(b0, b1) && std::max(b0, b1) >= std::min(a0, a1);
}
inline bool S_InRange(int64_t v, int64_t e0, int64_t e1) {
  return v >= std::min(e0, e1) && v <= std::max(e0, e1);
}

// Mirrors of the linked segment records, only to find where the angle of an angle record lies.
struct S_Linked2 {
  // The order and types of these fields place the angle behind them; a change to the real record's
  // layout must be made here and in S_Linked4 as well, or the angle comparators read the wrong
  // bytes.
  int64_t start[2];
  int64_t end[2];
  int32_t successor;
  uint8_t flow, visited, node;
};
struct S_Linked4 {
  int64_t start[4];
  int64_t end[4];
  int32_t successor;
  uint8_t flow, visited, node;
};
struct S_Angle2 {
  S_Linked2 segment;
  double angle;
};
struct S_Angle4 {
  S_Linked4 segment;
  double angle;
};

int S_CompareN(const int64_t *a, const int64_t *b, int n) {
  for (int i = 0; i < n; ++i) {
    const int c = S_Cmp(a[i], b[i]);
    if (c != 0) return c;
  }
  return 0;
}

// With 1.0 and 2.0 the answer is -1, or 1 when larger_first is set.
int S_AngleCompare(double a, double b, bool larger_first) {
  if (std::isnan(a) || std::isnan(b) || a == b) return 0;
  const int c = a < b ? -1 : 1;
  return larger_first ? -c : c;
}

// The three-dimensional crossing; in the projected pass y and z of both segments are exchanged.
int lsect3dr(const TqSegment3D &a, const TqSegment3D &b, int64_t *point, bool projected) {
  // Solves a0 + s * (a1 - a0) = b0 + r * (b1 - b0) in x and y: d is the determinant, s = t / d and
  // r = u / d. For (0,0)-(4,4) and (0,4)-(4,0), d is 32 and t and u are 16, so both are halfway,
  // at (2,2).
  const double d = D(a.x1 - a.x0) * D(b.y0 - b.y1) - D(a.y1 - a.y0) * D(b.x0 - b.x1);
  const double t = D(b.x0 - a.x0) * D(b.y0 - b.y1) - D(b.y0 - a.y0) * D(b.x0 - b.x1);
  const double u = D(a.x1 - a.x0) * D(b.y0 - a.y0) - D(a.y1 - a.y0) * D(b.x0 - a.x0);
  if (d != 0.0) {
    const double s = t / d;
    const double x = D(a.x0) + s * D(a.x1 - a.x0);
    const double y = D(a.y0) + s * D(a.y1 - a.y0);
    // Written as a negated range so that a NaN is refused too. Nearly parallel lines can cross far
    // outside the grid, where the later cast would not hold.
    if (!(x >= 0.0 && x <= kGrid)) return 0;
    // In the projected pass y carries z, which may be negative, and z carries y, which may not;
    // the two lower bounds change places with them.
    const double ylow = projected ? -kGrid : 0.0;
    if (!(y >= ylow && y <= kGrid)) return 0;
    auto z_on = [&](const TqSegment3D &g) {
      // Dividing by the longer of the two extents avoids a zero divisor: a segment with neither x
      // nor y extent makes d zero and never gets here.
      const int64_t dx = g.x1 - g.x0, dy = g.y1 - g.y0;
      const double f =
          std::llabs(dx) > std::llabs(dy) ? (x - D(g.x0)) / D(dx) : (y - D(g.y0)) / D(dy);
      return D(g.z0) + f * D(g.z1 - g.z0);
    };
    const double za = z_on(a), zb = z_on(b);
    const double zlow = projected ? 0.0 : -kGrid;
    if (!(za >= zlow && za <= kGrid) || !(zb >= zlow && zb <= kGrid)) return 0;
    const int64_t rza = S_RoundHalfUp(za), rzb = S_RoundHalfUp(zb);
    // Heights meet when they round to the same step: 4.6 and 5.3 both give 5, while 4.4 and 4.6 do
    // not meet.
    if (rza != rzb) return 0;
    // The point is stored before contact is decided, so it may have been overwritten even when the
    // answer is 0.
    point[0] = S_RoundHalfUp(x);
    point[1] = S_RoundHalfUp(y);
    point[2] = rza;
    // Tests 0 <= t / d <= 1, and the same for u, without dividing and for either sign of d: with d
    // = 32, t = 16 gives 256 and passes, t = 40 gives -320 and fails.
    if ((d - t) * t >= 0.0 && (d - u) * u >= 0.0) return 1;
    auto within = [&](const TqSegment3D &g) {
      return S_InRange(point[0], g.x0, g.x1) && S_InRange(point[1], g.y0, g.y1) &&
             S_InRange(point[2], g.z0, g.z1);
    };
    // A crossing slightly past an end still counts when its rounded point falls within the boxes
    // of both segments.
    return within(a) && within(b) ? 1 : 0;
  }
  // With d zero, t and u both zero put the segments on one line in plan; they may still differ in
  // height, which the pass with y and z exchanged settles.
  if (t == 0.0 && u == 0.0 && S_Overlap(a.x0, a.x1, b.x0, b.x1) &&
      S_Overlap(a.y0, a.y1, b.y0, b.y1) && S_Overlap(a.z0, a.z1, b.z0, b.z1)) {
    // Parallel in both planes is an overlap. This return also keeps the recursion one level deep.
    if (projected) return 2;
    const TqSegment3D pa{a.x0, a.z0, a.y0, a.x1, a.z1, a.y1};
    const TqSegment3D pb{b.x0, b.z0, b.y0, b.x1, b.z1, b.y1};
    int64_t p[3];
    const int r = lsect3dr(pa, pb, p, true);
    if (r == 1) {
      point[0] = p[0];
      point[1] = p[2];
      point[2] = p[1];
    }
    return r;
  }
  return 0;
}

// Two different results in arc order: the one at the arc's start first, else by the side of
// the start against the line between them.
void S_order_intersections(TqSimpleIntPoint *points, const TqSimpleIntPoint &arc_start) {
  if (S_Eq(points[1], arc_start)) {
    std::swap(points[0], points[1]);
  } else if (S_Eq(points[0], arc_start)) {
    return;
  } else if (TqsSideTest(&arc_start, &points[0], &points[1]) < 0.0) {
    std::swap(points[0], points[1]);
  }
}

// Only the sweeps are tested; the caller must already know that p lies on both circles.
int S_onarcs(const TqSimpleIntPoint &p, const TqArc *a, const TqArc *b) {
  return TqsPointOnArc(&p, a) && TqsPointOnArc(&p, b);
}

// Two results that round to one grid point, as near a tangent, become one; two different ones are
// put in order from the arc's start.
int S_Finish(TqSimpleIntPoint *points, int n, const TqArc *arc) {
  if (n == 2) {
    if (S_Eq(points[0], points[1])) return 1;
    S_order_intersections(points, TqSimpleIntPoint{arc->start_x, arc->start_y});
  }
  return n;
}

}  // namespace

extern "C" {

// The box test also decides collinear segments: (0,0)-(2,2) and (5,5)-(9,9) have t and u zero but
// lie apart, so the answer is 0, not 2.
int TqsSectync(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b) {
  if (!S_Overlap(a[0].x, a[1].x, b[0].x, b[1].x) || !S_Overlap(a[0].y, a[1].y, b[0].y, b[1].y))
    return 0;
  const double d =
      D(a[1].x - a[0].x) * D(b[0].y - b[1].y) - D(a[1].y - a[0].y) * D(b[0].x - b[1].x);
  const double t =
      D(b[0].x - a[0].x) * D(b[0].y - b[1].y) - D(b[0].y - a[0].y) * D(b[0].x - b[1].x);
  const double u =
      D(a[1].x - a[0].x) * D(b[0].y - a[0].y) - D(a[1].y - a[0].y) * D(b[0].x - a[0].x);
  if (d != 0.0) return ((d - t) * t >= 0.0 && (d - u) * u >= 0.0) ? 1 : 0;
  return (t == 0.0 && u == 0.0) ? 2 : 0;
}

int TqsGetSect(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b, TqSimpleIntPoint *points) {
  if (S_Eq(a[0], a[1]) || S_Eq(b[0], b[1])) return 0;
  TqSimpleIntPoint pt;
  if (TqsLinSect(a, b, &pt) == 1) {
    points[0] = pt;
    return 1;
  }
  int n = 0;
  // Without a single crossing point, the ends that lie on the other segment are collected, those
  // of b first. For (0,0)-(4,0) and (2,0)-(6,0) they are (2,0) and (4,0).
  const std::pair<const TqSimpleIntPoint *, const TqSimpleIntPoint *> tries[] = {
      {&b[0], a}, {&b[1], a}, {&a[0], b}, {&a[1], b}};
  for (const auto &[p, seg] : tries) {
    if (n == 2) break;
    if (TqsPointOnLine(seg, p)) points[n++] = *p;
  }
  return n;
}

int TqsLSect3D(const TqSegment3D *a, const TqSegment3D *b, int64_t *point) {
  return lsect3dr(*a, *b, point, false);
}

// Looks only at the direction of p from the centre, never at its distance, so p must already be on
// the circle.
int TqsPointOnArc(const TqSimpleIntPoint *p, const TqArc *arc) {
  const TqSimpleIntPoint c{arc->center_x, arc->center_y};
  const TqSimpleIntPoint s{arc->start_x, arc->start_y};
  const TqSimpleIntPoint e{arc->end_x, arc->end_y};
  const double x = TqsSideTest(&c, &s, p);
  const double y = TqsSideTest(&c, &e, p);
  if (x >= 0.0 && y <= 0.0) return 1;
  if (x < 0.0 && y > 0.0) return 0;
  // Here p passes just one of the two side tests. That is enough for an arc of half a circle or
  // more, while a shorter arc needs both.
  return TqsSideTest(&c, &s, &e) <= 0.0 ? 1 : 0;
}

int TqsSectAL(const TqSimpleIntPoint *s, const TqArc *arc, TqSimpleIntPoint *points) {
  const double r2 = arc->radius * arc->radius;
  // Moves an offset one step away from the centre (3 to 4, -3 to -4), so an end counts as inside
  // only when clear of the circle by that margin. A segment with both ends inside cannot reach the
  // circle.
  auto widened = [](int64_t v) { return D(v < 0 ? v - 1 : v + 1); };
  auto inside = [&](const TqSimpleIntPoint &p) {
    const double wx = widened(p.x - arc->center_x), wy = widened(p.y - arc->center_y);
    return r2 > wx * wx + wy * wy;
  };
  if (inside(s[0]) && inside(s[1])) return 0;
  const double dx = D(s[1].x - s[0].x), dy = D(s[1].y - s[0].y);
  const double len2 = dx * dx + dy * dy;
  // A zero-length segment has no line to cut the circle with.
  if (len2 == 0.0) return 0;
  // Foot of the perpendicular from the centre, as a fraction of the segment. For centre (10,10),
  // radius 5 and (0,13)-(20,13), m is 0.5, the foot (10,13), h2 9 and o 0.2, giving x = 14 and x =
  // 6.
  const double m = (D(arc->center_x - s[0].x) * dx + D(arc->center_y - s[0].y) * dy) / len2;
  const double fx = D(s[0].x) + m * dx, fy = D(s[0].y) + m * dy;
  const double hx = D(arc->center_x) - fx, hy = D(arc->center_y) - fy;
  const double h2 = hx * hx + hy * hy;
  if (h2 > r2) return 0;
  const double o = h2 < r2 ? std::sqrt((r2 - h2) / len2) : 0.0;
  int n = 0;
  for (const double sign : {1.0, -1.0}) {
    TqSimpleIntPoint c{S_RoundHalfUp(fx + sign * o * dx), S_RoundHalfUp(fy + sign * o * dy)};
    // An axis-parallel segment keeps its fixed coordinate exactly; a rounding error there would
    // fail the range test below.
    if (s[0].x == s[1].x) c.x = s[1].x;
    if (s[0].y == s[1].y) c.y = s[1].y;
    if (S_InRange(c.x, s[0].x, s[1].x) && S_InRange(c.y, s[0].y, s[1].y) && TqsPointOnArc(&c, arc))
      points[n++] = c;
  }
  return S_Finish(points, n, arc);
}

int TqsSectAA(const TqArc *a, const TqArc *b, TqSimpleIntPoint *points) {
  const TqSimpleIntPoint as{a->start_x, a->start_y}, ae{a->end_x, a->end_y};
  const TqSimpleIntPoint bs{b->start_x, b->start_y}, be{b->end_x, b->end_y};
  int n = 0;
  if (a->center_x == b->center_x && a->center_y == b->center_y) {
    // Arcs on one circle may share a whole stretch; it is reported by its ends: common end points
    // first, then ends within both sweeps, two at most.
    if (std::fabs(a->radius - b->radius) > kSameCircle) return 0;
    if (S_Eq(as, bs) || S_Eq(as, be)) points[n++] = as;
    if (S_Eq(ae, bs) || S_Eq(ae, be)) {
      if (n == 0 || !S_Eq(points[0], ae)) points[n++] = ae;
    }
    for (const TqSimpleIntPoint &c : {bs, be, as, ae}) {
      if (n >= 2) break;
      if (S_onarcs(c, a, b) && (n == 0 || !S_Eq(points[0], c))) points[n++] = c;
    }
    return S_Finish(points, n, a);
  }
  const double rsum = a->radius + b->radius;
  if (std::fabs(D(b->center_x - a->center_x)) > rsum ||
      std::fabs(D(b->center_y - a->center_y)) > rsum)
    return 0;
  // Coordinates are taken from the lower corner of the two centres, so the squares below stay
  // small and keep their precision in float64.
  const int64_t ox = std::min(a->center_x, b->center_x), oy = std::min(a->center_y, b->center_y);
  const double ax = D(a->center_x - ox), ay = D(a->center_y - oy);
  const double bx = D(b->center_x - ox), by = D(b->center_y - oy);
  // u is the axis along which the centres lie further apart, so bu - au is not zero and k stays
  // between -1 and 1.
  const bool u_is_x = std::fabs(bx - ax) > std::fabs(by - ay);
  const double au = u_is_x ? ax : ay, aw = u_is_x ? ay : ax;
  const double bu = u_is_x ? bx : by, bw = u_is_x ? by : bx;
  const double ra = a->radius, rb = b->radius;
  // The common points lie on the line u = k * w + c, put into the first circle as a quadratic in
  // w. Centres (10,10) and (16,10) with radii 5 give k = 0, c = 3 and w = 4 or -4: points (13,14)
  // and (13,6).
  const double k = -(bw - aw) / (bu - au);
  const double c = (bx * bx + by * by - ax * ax - ay * ay + ra * ra - rb * rb) / (2.0 * (bu - au));
  const double qa = k * k + 1.0;
  const double qb = 2.0 * (k * (c - au) - aw);
  const double qc = (c - au) * (c - au) + aw * aw - ra * ra;
  const double disc = qb * qb - 4.0 * qa * qc;
  // A negative discriminant means the circles do not meet, for example when one lies inside the
  // other.
  if (disc < 0.0 || std::isnan(disc)) return 0;
  const double root = std::sqrt(disc);
  const double ws[2] = {(-qb + root) / (2.0 * qa), (-qb - root) / (2.0 * qa)};
  const int roots = disc == 0.0 ? 1 : 2;
  for (int i = 0; i < roots; ++i) {
    const double w = ws[i], u = k * w + c;
    const double x = (u_is_x ? u : w) + D(ox), y = (u_is_x ? w : u) + D(oy);
    const TqSimpleIntPoint p{S_RoundHalfUp(x), S_RoundHalfUp(y)};
    if (S_onarcs(p, a, b)) points[n++] = p;
  }
  return S_Finish(points, n, a);
}

// The comparators read a record as consecutive int64_t values from its first byte, so the
// coordinates must come first and without gaps.
int TqsPComp(const void *p, const void *q) {
  return S_CompareN(static_cast<const int64_t *>(p), static_cast<const int64_t *>(q), 2);
}

int TqsPComp3M(const void *p, const void *q) {
  return S_CompareN(static_cast<const int64_t *>(p), static_cast<const int64_t *>(q), 4);
}

int TqsPCompMask(const void *p, const void *q, int mask) {
  const auto *a = static_cast<const int64_t *>(p);
  const auto *b = static_cast<const int64_t *>(q);
  int c = S_CompareN(a, b, 2);
  if (c == 0 && (mask & 1)) c = S_Cmp(a[2], b[2]);
  if (c == 0 && (mask & 2)) c = S_Cmp(a[3], b[3]);
  return c;
}

// The link fields are not compared: segments with the same ends but different successors compare
// equal.
int TqsLFComp(const void *p, const void *q) {
  return S_CompareN(static_cast<const int64_t *>(p), static_cast<const int64_t *>(q), 4);
}

int TqsLF3MComp(const void *p, const void *q) {
  return S_CompareN(static_cast<const int64_t *>(p), static_cast<const int64_t *>(q), 8);
}

// The end point starts two values in; the start point only breaks ties.
int TqsLBComp(const void *p, const void *q) {
  const auto *a = static_cast<const int64_t *>(p);
  const auto *b = static_cast<const int64_t *>(q);
  const int c = S_CompareN(a + 2, b + 2, 2);
  return c != 0 ? c : S_CompareN(a, b, 2);
}

int TqsLB3MComp(const void *p, const void *q) {
  const auto *a = static_cast<const int64_t *>(p);
  const auto *b = static_cast<const int64_t *>(q);
  const int c = S_CompareN(a + 4, b + 4, 4);
  return c != 0 ? c : S_CompareN(a, b, 4);
}

int TqsVComp(const void *p, const void *q) {
  return S_AngleCompare(static_cast<const S_Angle2 *>(p)->angle,
                        static_cast<const S_Angle2 *>(q)->angle, true);
}

int TqsVComp3M(const void *p, const void *q) {
  return S_AngleCompare(static_cast<const S_Angle4 *>(p)->angle,
                        static_cast<const S_Angle4 *>(q)->angle, true);
}

int TqsVAComp(const void *p, const void *q) {
  return S_AngleCompare(static_cast<const S_Angle2 *>(p)->angle,
                        static_cast<const S_Angle2 *>(q)->angle, false);
}

int TqsVAComp3M(const void *p, const void *q) {
  return S_AngleCompare(static_cast<const S_Angle4 *>(p)->angle,
                        static_cast<const S_Angle4 *>(q)->angle, false);
}

}  // extern "C"
