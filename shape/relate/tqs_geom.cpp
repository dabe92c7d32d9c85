/* Shape geometry routines: normalising a shape and its envelope, crossings and side tests of
 * segments, ring areas, lengths, feet, offsets, arcs, centres of gravity and label points, all on
 * system-unit integers. Relations, overlays and verification are built on these, not here. */
#include "shape/relate/tqs_geom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "shape/model/tq_envelope.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_runs.h"

namespace {

// The grid limit as a double, so that tests on computed coordinates run in floating point before
// anything is cast back to int64.
constexpr double kGrid = TQS_GRID_LIMIT;
constexpr double kInt64Span = 9223372036854775808.0;  // 2^63
constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1.1102230246251565e-16;  // 2^-53
// Starting value for searches of a minimum: the first real coordinate is below it. TqsNvelop also
// writes it as both minima of a nil shape's envelope, with maxima of 0, so that envelope is
// inverted.
constexpr int64_t kEmptyMin = std::numeric_limits<int64_t>::max();
// Label point: the weights of the ranked candidates and the partial-centroid fractions.
constexpr double kRankWeights[4] = {2.0, 1.66666666, 1.33333333, 1.0};
// With a step of 0.01, fifteen tries take the left label probe from fraction 0.25 down to 0.11 and
// the right one from 0.75 up to 0.89.
constexpr int kLabelTries = 15;
constexpr double kLabelStep = 0.01;
constexpr double kLabelLow = 0.3;
constexpr double kLabelHigh = 0.7;
// Arc densification: the spacing below which template points merge lies in [1, 8].
constexpr int64_t kArcMinSpacing = 1;
constexpr int64_t kArcMaxSpacing = 8;

inline double D(int64_t v) {
  return static_cast<double>(v);
}
// Cuts towards zero. The cast is defined just for values that fit an int64, which is why
// TqsLinSect and the centre of gravity check the range before they get here.
inline int64_t S_Trunc(double v) {
  return static_cast<int64_t>(std::trunc(v));
}
// Adding a half and cutting rounds to nearest for values from zero up: 2.5 gives 3. Below zero the
// cut goes the other way, so -2.7 gives -2; grid coordinates are expected to be non-negative.
inline int64_t S_RoundHalfUp(double v) {
  return static_cast<int64_t>(std::trunc(v + 0.5));
}
inline bool S_Eq(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}
// Parts are divided by an entry (-1, 0) in the point array itself, and (-1, -1) marks a deleted
// point. Both have a negative x, which TqsNvelop refuses in real points, so neither can be
// mistaken for a coordinate on the grid.
inline bool S_IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}
inline bool S_IsDeleted(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == -1;
}
inline bool S_InRange(int64_t v, int64_t e0, int64_t e1) {
  return v >= std::min(e0, e1) && v <= std::max(e0, e1);
}
// Here s is the first of two consecutive points. The box includes its border and the ends may come
// in either order.
inline bool S_InBox(const TqSimpleIntPoint &p, const TqSimpleIntPoint *s) {
  return S_InRange(p.x, s[0].x, s[1].x) && S_InRange(p.y, s[0].y, s[1].y);
}
// The kind sits in the low byte. The multipart bit is tested on the whole entity, so comparisons
// of kind go through this mask.
inline int S_Low(const TqShape *s) {
  return s->entity & 0xff;
}
inline bool S_IsParametric(const TqShape *s) {
  return (s->flags & TQ_FLAG_PARAMETRIC) && s->parametric != nullptr;
}
// A parametric shape has usable points just when they have been generated; for other shapes the
// point array is the shape itself.
inline bool S_HasPoints(const TqShape *s) {
  return !S_IsParametric(s) || (s->flags & TQ_FLAG_POINTS_GENERATED);
}

// Direction class of a step, as for chains: 0..3 by quadrant, 4 for no step.
int S_DirClass(int64_t dx, int64_t dy) {
  // Each half axis belongs to one class, so no direction falls in two: (1, 0) is 0, (0, 1) is 1,
  // (-1, 0) is 2 and (0, -1) is 3.
  if (dx > 0 && dy >= 0) return 0;
  if (dx <= 0 && dy > 0) return 1;
  if (dx < 0 && dy <= 0) return 2;
  if (dx >= 0 && dy < 0) return 3;
  return 4;
}

}  // namespace

namespace {

// Squared distance from p to the outline of a staged shape, the perpendicular foot rounded to
// the grid; with the area rule a point inside the area is at distance 0.
double S_OutlineDistance2(const TqsFeatureSpec &spec, const TqSimpleIntPoint &p, bool area_rule) {
  if (area_rule && S_Low(spec.shape) == TQ_ENTITY_AREA) {
    const TqIntEnvelope &e = spec.shape->envelope;
    // The strict envelope test is a cheap way to skip the walk over the rings. A point on the
    // envelope's border is not strictly inside, so it falls through to the measured distance,
    // which is 0 if it is on the outline.
    if (p.x > e.minx && p.x < e.maxx && p.y > e.miny && p.y < e.maxy && TqsPointInArea(&p, &spec))
      return 0.0;
  }
  double best = std::numeric_limits<double>::infinity();
  for (const TqsFeaturePath *path = spec.paths_begin; path < spec.paths_end; ++path) {
    for (const TqSimpleIntPoint *q = path->first; q <= path->last; ++q) {
      const double dx = D(q->x - p.x), dy = D(q->y - p.y);
      best = std::min(best, dx * dx + dy * dy);
      if (q < path->last) {
        TqSimpleIntPoint foot;
        // A foot outside the segment needs no measure of its own, since both ends are measured as
        // points. Segments of no length are skipped for the same reason.
        if (!S_Eq(q[0], q[1]) && TqsPerp(q, &p, &foot)) {
          const double fx = D(foot.x - p.x), fy = D(foot.y - p.y);
          best = std::min(best, fx * fx + fy * fy);
        }
      }
      // Nothing can be nearer than 0, so the rest of the outline need not be walked.
      if (best == 0.0) return 0.0;
    }
  }
  return best;
}

// Partial centroid: the middle of the two lowest crossings of the vertical line at fraction f of
// the first part's x range.
int S_CalcPCentroid(const TqShape *shape, double f, TqSimpleIntPoint *out) {
  if (S_Low(shape) != TQ_ENTITY_AREA || shape->points == nullptr || shape->num_points < 1)
    return TQ_ERR_FAILURE;
  const TqSimpleIntPoint *pts = shape->points;
  int32_t end = shape->num_points;
  int64_t minx = shape->envelope.minx, maxx = shape->envelope.maxx;
  // The shape's envelope spans all parts, so for a multipart shape the x range is taken again from
  // the points before the first separator. Otherwise the vertical line could miss the first part
  // altogether.
  if (shape->entity & TQ_ENTITY_MULTIPART) {
    for (int32_t i = 0; i < shape->num_points; ++i)
      if (S_IsSeparator(pts[i])) {
        end = i;
        break;
      }
    minx = kEmptyMin;
    maxx = std::numeric_limits<int64_t>::min();
    if (end > 0) {
      const TqIntEnvelope first = TqEnvelopeOfPoints({pts, static_cast<size_t>(end)});
      minx = first.minx;
      maxx = first.maxx;
    }
  }
  // With an x range of 100 to 200 and f of 0.25 the line stands at x = 125.
  const int64_t x = minx + S_Trunc(f * D(maxx - minx));
  int64_t low[2] = {kEmptyMin, kEmptyMin};
  int found = 0;
  // The rings of the first part; the walk stops at the next part.
  constexpr int kNextPart = 1;
  tqs_runs::ForEachRing(shape, [&](int32_t rs, int32_t rc, int32_t part, int32_t) {
    if (part > 0) return kNextPart;
    for (int32_t i = rs; i + 1 < rs + rc; ++i) {
      const TqSimpleIntPoint &a = pts[i], &b = pts[i + 1];
      const int64_t lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
      // The upper end is open, so a vertex shared by two edges running the same way is counted
      // once. A vertical edge has lo equal to hi and drops out here, which keeps the division
      // below from meeting a zero.
      if (!(x >= lo && x < hi)) continue;
      const double y = D(a.y) + D(b.y - a.y) * (D(x - a.x) / D(b.x - a.x));
      const int64_t ry = S_RoundHalfUp(y);
      ++found;
      // Keeps the two smallest crossings in order. Crossings at 40, 10 and 30 leave 10 and 30, and
      // the point is put at y = 20, between the line's first entry into the area and its first
      // exit.
      if (ry < low[0]) {
        low[1] = low[0];
        low[0] = ry;
      } else if (ry < low[1]) {
        low[1] = ry;
      }
    }
    return TQ_OK;
  });
  // A line that meets fewer than two edges encloses no stretch of the area, and *out is left as it
  // was.
  if (found < 2) return TQ_ERR_INVALID_SHAPE;
  out->x = x;
  out->y = S_Trunc((D(low[0]) + D(low[1])) / 2.0 + 0.5);
  return TQ_OK;
}

}  // namespace

extern "C" {

// Signed area of a closed ring, positive when it runs counter-clockwise; an open or empty ring
// gives 0. Each point adds its x offset from the first times the rise between its neighbours: the
// square (0,0), (10,0), (10,10), (0,10) sums 100 + 100 + 0, and half of that is 100. The first
// point has offset 0, so it needs no term.
double TqsShellArea(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last) {
  if (first == nullptr || last == nullptr || last <= first || !S_Eq(*first, *last)) return 0.0;
  const int64_t x0 = first->x;
  double sum = 0.0;
  // Two points a step, their terms still added one at a time in the ring's order: the sum (and so
  // its rounding) is the one the plain loop makes.
  const TqSimpleIntPoint *p = first + 1;
  // The step reads as far as p[2], which the condition keeps at or before last.
  for (; p + 1 < last; p += 2) {
    const double a = D(p[0].x - x0) * D(p[1].y - p[-1].y);
    const double b = D(p[1].x - x0) * D(p[2].y - p[0].y);
    sum += a;
    sum += b;
  }
  // An even number of segments leaves one inner point over, whose following neighbour is last.
  if (p < last) sum += D(p->x - x0) * D(p[1].y - p[-1].y);
  return sum * 0.5;
}

// The same area with the products taken on integers. The box must enclose the ring's points, which
// is not checked here; a null, inverted or too wide box falls back to TqsShellArea.
double TqsShellAreaInBox(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last,
                         const TqIntEnvelope *box) {
  // Sides below 2^31 keep each product below 2^62 in size, so it cannot overflow an int64.
  constexpr uint64_t kNarrow = uint64_t{1} << 31;
  if (box == nullptr ||
      static_cast<uint64_t>(box->maxx) - static_cast<uint64_t>(box->minx) >= kNarrow ||
      static_cast<uint64_t>(box->maxy) - static_cast<uint64_t>(box->miny) >= kNarrow ||
      box->maxx < box->minx || box->maxy < box->miny)
    return TqsShellArea(first, last);
  if (first == nullptr || last == nullptr || last <= first || !S_Eq(*first, *last)) return 0.0;
  // Within a box of sides below 2^31 an x offset and a rise are below 2^31 each: both are exact
  // as doubles, their product is exact on 64 bits, and converted it is rounded once, as the
  // product of the two doubles is. The terms are then added as TqsShellArea adds them.
  const int64_t x0 = first->x;
  double sum = 0.0;
  const TqSimpleIntPoint *p = first + 1;
  for (; p + 1 < last; p += 2) {
    const double a = D((p[0].x - x0) * (p[1].y - p[-1].y));
    const double b = D((p[1].x - x0) * (p[2].y - p[0].y));
    sum += a;
    sum += b;
  }
  if (p < last) sum += D((p->x - x0) * (p[1].y - p[-1].y));
  return sum * 0.5;
}

// Positive when p is left of the direction from a to b, negative when right, 0 when in line: for a
// (0,0), b (10,0) and p (5,3) it is 10 * 3 - 5 * 0 = 30. The products are doubles, so large
// coordinates round where int64 products could overflow.
double TqsSideTest(const TqSimpleIntPoint *p, const TqSimpleIntPoint *a,
                   const TqSimpleIntPoint *b) {
  return D(b->x - a->x) * D(p->y - a->y) - D(p->x - a->x) * D(b->y - a->y);
}

// Writes the foot in either case; the result says whether the rounded foot lies in the segment's
// box. For the segment (0,0) to (10,0), q (3,4) gives t = 0.3, foot (3,0) and 1, while q (12,4)
// gives foot (12,0) and 0.
int TqsPerp(const TqSimpleIntPoint *segment, const TqSimpleIntPoint *q, TqSimpleIntPoint *foot) {
  const double dx = D(segment[1].x - segment[0].x), dy = D(segment[1].y - segment[0].y);
  const double dd = dx * dx + dy * dy;
  // Ends that coincide have no direction to project on. The foot is then q itself, and the box
  // test succeeds just when q is that one point.
  if (dd == 0.0) {
    *foot = *q;
  } else {
    const double t = (D(q->x - segment[0].x) * dx + D(q->y - segment[0].y) * dy) / dd;
    foot->x = S_Trunc(D(segment[0].x) + t * dx + 0.5);
    foot->y = S_Trunc(D(segment[0].y) + t * dy + 0.5);
  }
  return S_InBox(*foot, segment) ? 1 : 0;
}

// Returns 1 for a crossing, with its rounded place in *point, 2 for collinear segments that
// overlap or touch, and 0 otherwise. With 2 the point is not set.
int TqsLinSect(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b, TqSimpleIntPoint *point) {
  const TqSimpleIntPoint &p0 = a[0], &q0 = b[0], &q1 = b[1];
  const double dx = D(a[1].x - p0.x), dy = D(a[1].y - p0.y);
  // The place of the crossing along a is o / l and along b is m / l; l is 0 for parallel segments.
  // For a (0,2)-(10,2) and b (4,0)-(4,4), l = -40, o = -16 and m = -20, so t = 0.4 and the point
  // is (4,2).
  const double l = dx * D(q0.y - q1.y) - dy * D(q0.x - q1.x);
  const double m = dx * D(q0.y - p0.y) - dy * D(q0.x - p0.x);
  const double o = D(q0.x - p0.x) * D(q0.y - q1.y) - D(q0.y - p0.y) * D(q0.x - q1.x);
  if (l != 0.0) {
    const double t = o / l;
    const double x = D(p0.x) + t * dx, y = D(p0.y) + t * dy;
    // The upper bound is open so that the rounded point still fits an int64.
    if (!(x >= 0.0 && x < kInt64Span) || !(y >= 0.0 && y < kInt64Span)) return 0;
    point->x = S_Trunc(x + 0.5);
    point->y = S_Trunc(y + 0.5);
    // The products test that o / l and m / l lie from 0 to 1 without dividing, whatever the sign
    // of l. Should one lie just outside, the crossing still counts if its rounded point is in both
    // boxes.
    if ((l - o) * o >= 0.0 && (l - m) * m >= 0.0) return 1;
    return (S_InBox(*point, a) && S_InBox(*point, b)) ? 1 : 0;
  }
  // With o and m both 0 the segments share one line, and overlapping boxes then mean they have at
  // least a point in common.
  if (o == 0.0 && m == 0.0 && std::max(a[0].x, a[1].x) >= std::min(q0.x, q1.x) &&
      std::max(q0.x, q1.x) >= std::min(a[0].x, a[1].x) &&
      std::max(a[0].y, a[1].y) >= std::min(q0.y, q1.y) &&
      std::max(q0.y, q1.y) >= std::min(a[0].y, a[1].y))
    return 2;
  return 0;
}

// Whether q is on the segment as far as the grid can tell: a probe through q at right angles to
// the segment must cross it at a point that rounds to q. For (0,0)-(10,3), q (5,2) is on it
// because the crossing near (5.14, 1.54) rounds to (5,2); for q (5,3) the crossing also rounds to
// (5,2), so it is not.
int TqsPointOnLine(const TqSimpleIntPoint *segment, const TqSimpleIntPoint *q) {
  if (!S_InBox(*q, segment)) return 0;
  const int64_t dx = segment[1].x - segment[0].x, dy = segment[1].y - segment[0].y;
  // On a vertical or horizontal segment the box has no width or height, so the box test above has
  // already settled it.
  if (dx == 0) return 1;
  if (dy == 0 || S_Eq(*q, segment[0]) || S_Eq(*q, segment[1])) return 1;
  double px = D(dy), py = D(dx);
  const double reach = std::max(std::fabs(px), std::fabs(py));
  // Near the limit the probe's ends would leave the grid. Both components are scaled by the same
  // factor, so the probe keeps its direction up to the cut to whole units.
  if (D(q->x) + std::fabs(px) > kGrid || D(q->y) + std::fabs(py) > kGrid ||
      D(q->x) - std::fabs(px) < -kGrid || D(q->y) - std::fabs(py) < -kGrid) {
    const double room = std::min(kGrid - 1.0 - D(q->x), kGrid - 1.0 - D(q->y));
    px = std::trunc(px * room / reach);
    py = std::trunc(py * room / reach);
  }
  const TqSimpleIntPoint probe[2] = {
      {q->x - static_cast<int64_t>(px), q->y + static_cast<int64_t>(py)},
      {q->x + static_cast<int64_t>(px), q->y - static_cast<int64_t>(py)}};
  TqSimpleIntPoint pt;
  return (TqsLinSect(segment, probe, &pt) == 1 && S_Eq(pt, *q)) ? 1 : 0;
}

double TqsLineDistance(const TqSimpleIntPoint *p, const TqSimpleIntPoint *q) {
  const double dx = D(q->x - p->x), dy = D(q->y - p->y);
  // Distances along an axis skip the square and the root, and so their rounding.
  if (dx == 0.0) return std::fabs(dy);
  if (dy == 0.0) return std::fabs(dx);
  return std::sqrt(dx * dx + dy * dy);
}

double TqsPathLength(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last) {
  return TqsPathLengthInline(first, last);
}

// The z array is stepped together with the points, so z must start at the height of *first and
// hold a value for each point up to *last.
double TqsPathLength3D(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last,
                       const int64_t *z) {
  double sum = 0.0;
  for (const TqSimpleIntPoint *p = first; p < last; ++p, ++z) {
    const double dx = D(p[1].x - p->x), dy = D(p[1].y - p->y), dz = D(z[1] - z[0]);
    sum += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  return sum;
}

// Shifts the line to the right of the direction from p0 to p1 for a positive distance and to the
// left for a negative one: (0,0) to (10,0) with distance 2 moves to y = -2. Coinciding points give
// no direction, and segment is then left untouched.
void TqsGenParallelLine(const TqSimpleIntPoint *p0, const TqSimpleIntPoint *p1,
                        TqSimpleIntPoint *segment, double distance) {
  const double dx = D(p1->x - p0->x), dy = D(p1->y - p0->y);
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0) return;
  const int64_t ox = static_cast<int64_t>(std::round(distance * dy / len));
  const int64_t oy = static_cast<int64_t>(std::round(-distance * dx / len));
  segment[0] = {p0->x + ox, p0->y + oy};
  segment[1] = {p1->x + ox, p1->y + oy};
}

int TqsCalcDbArcCenter(const TqSimplePoint *p0, const TqSimplePoint *p1, TqSimplePoint *center,
                       double radius) {
  const double a = (p1->x - p0->x) / 2.0, b = (p1->y - p0->y) / 2.0;
  const double c = a * a + b * b;
  const double r2 = radius * radius;
  // Here c is the squared half chord. The radius must exceed the half chord strictly, so an exact
  // half circle is refused, as are equal ends.
  if (c == 0.0 || !(r2 > c)) return TQ_ERR_FAILURE;
  // The centre lies off the chord's middle at k half chords, on the side the radius' sign picks.
  // For (0,0), (6,0) and radius 5, k is 4/3 made negative, and the centre is (3,4), left of the
  // chord; radius -5 gives (3,-4).
  double k = std::sqrt((r2 - c) / c);
  if (radius > 0.0) k = -k;
  center->x = p0->x + a + b * k;
  center->y = p0->y + b - a * k;
  return TQ_OK;
}

int TqsCalcArcCenter(const TqSimpleIntPoint *p0, const TqSimpleIntPoint *p1, TqSimplePoint *center,
                     double radius) {
  // Differences are taken from p0 so that large grid values keep their precision.
  const TqSimplePoint a{0.0, 0.0}, b{D(p1->x - p0->x), D(p1->y - p0->y)};
  TqSimplePoint c;
  const int status = TqsCalcDbArcCenter(&a, &b, &c, radius);
  if (status != TQ_OK) return status;
  center->x = D(p0->x) + c.x;
  center->y = D(p0->y) + c.y;
  return TQ_OK;
}

// Takes the arc as running counter-clockwise from start to end. The box of the two ends is widened
// to the circle's extreme on each axis the arc passes over.
void TqsCalcPosarcEnvelope(const TqArc *arc, TqIntEnvelope *env) {
  const int64_t cx = arc->center_x, cy = arc->center_y;
  // One unit more than the cut radius, so that the box does not fall short of the curve.
  const int64_t r = S_Trunc(arc->radius) + 1;
  env->minx = std::min(arc->start_x, arc->end_x);
  env->maxx = std::max(arc->start_x, arc->end_x);
  env->miny = std::min(arc->start_y, arc->end_y);
  env->maxy = std::max(arc->start_y, arc->end_y);
  const int qs = S_DirClass(arc->start_x - cx, arc->start_y - cy);
  const int qe = S_DirClass(arc->end_x - cx, arc->end_y - cy);
  auto whole = [&] { *env = TqIntEnvelope{cx - r, cy - r, cx + r, cy + r}; };
  // An end that coincides with the centre has no quadrant, so the whole circle's box is the
  // answer.
  if (qs == 4 || qe == 4) return whole();
  if (qs != qe) {
    // Leaving a quadrant counter-clockwise crosses the axis at its far end: 0 passes the top, 1
    // the left, 2 the bottom and 3 the right. From quadrant 3 to 1 the loop visits 3 and 0, and
    // widens maxx and then maxy.
    for (int q = qs; q != qe; q = (q + 1) % 4) {
      switch (q) {
        case 0:
          env->maxy = std::max(env->maxy, cy + r);
          break;
        case 1:
          env->minx = std::min(env->minx, cx - r);
          break;
        case 2:
          env->miny = std::min(env->miny, cy - r);
          break;
        default:
          env->maxx = std::max(env->maxx, cx + r);
          break;
      }
    }
    return;
  }
  const int64_t sx = arc->start_x, sy = arc->start_y, ex = arc->end_x, ey = arc->end_y;
  // With both ends in one quadrant the arc is either a short piece, which the box of its ends
  // covers, or nearly a full turn. It is the latter when the end lies behind the start in
  // counter-clockwise order; equal ends count as a full turn.
  bool round = false;
  switch (qs) {
    case 0:
      round = ex >= sx && ey <= sy;
      break;
    case 1:
      round = ex >= sx && ey >= sy;
      break;
    case 2:
      round = ex <= sx && ey >= sy;
      break;
    default:
      round = ex <= sx && ey <= sy;
      break;
  }
  if (round) whole();
}

// Fills the entries by rising angle from -pi, which the index search in TqsTemplateArcSegment
// depends on. The count must be a multiple of 4 so that each quarter begins on an axis: with 8
// entries, numbers 0, 2, 4 and 6 stand at -pi, -pi/2, 0 and pi/2.
int TqsGenerateCircleTemplate(TqsCircleTemplate *t) {
  if (t == nullptr) return TQ_ERR_NULL_POINTER;
  const int n = t->count;
  if (n < TQS_TEMPLATE_MIN || n > TQS_TEMPLATE_MAX || n % 4 != 0) return TQ_ERR_FAILURE;
  const int quarter = n / 4;
  const double offsets[4] = {-kPi, -kPi / 2.0, 0.0, kPi / 2.0};
  for (int i = 0; i < quarter; ++i) {
    const double base = i * kPi / (n / 2);
    for (int q = 0; q < 4; ++q) {
      const double angle = base + offsets[q];
      TqsCircleTemplateEntry &e = t->entries[q * quarter + i];
      // The code is the angle scaled and cut to an integer. The arc routine scales its own angles
      // by the same constant, so the two can be compared.
      e.angle_code = static_cast<int32_t>(angle * TQS_ANGLE_CODE_SCALE);
      e.y = std::sin(angle);
      e.x = std::cos(angle);
    }
  }
  return TQ_OK;
}

// Lays out the arc counter-clockwise from start to end and returns how many points were written,
// both ends included and copied exactly, or TQS_ERR_NO_ROOM.
int TqsTemplateArcSegment(const TqSimpleIntPoint *start, const TqSimpleIntPoint *end,
                          const TqSimpleIntPoint *center, const TqsCircleTemplate *t,
                          TqSimpleIntPoint *out, int32_t limit, double r) {
  if (limit < 2) return TQS_ERR_NO_ROOM;
  // Half the radius within the limits: radius 6 gives 3, radius 1 gives 1 and radius 100 gives 8.
  const int64_t spacing = std::clamp(S_Trunc(r / 2.0), kArcMinSpacing, kArcMaxSpacing);
  const int n = t->count;
  out[0] = *start;
  auto code_of = [&](const TqSimpleIntPoint &p) {
    int32_t c = static_cast<int32_t>(std::atan2(D(p.y - center->y), D(p.x - center->x)) *
                                     TQS_ANGLE_CODE_SCALE);
    // Straight left of the centre atan2 yields +pi, while the template lists that direction first,
    // as -pi. Without this the point would land at the wrong end of the table.
    if (c == static_cast<int32_t>(kPi * TQS_ANGLE_CODE_SCALE)) c = t->entries[0].angle_code;
    return c;
  };
  auto index_of = [&](int32_t code) {
    int idx = 0;
    for (int i = 0; i < n; ++i)
      if (t->entries[i].angle_code <= code) idx = i;
    return idx;
  };
  const int32_t cs = code_of(*start), ce = code_of(*end);
  const int is = index_of(cs), ie = index_of(ce);
  // Both ends fall between the same two template points with the end after the start, so no
  // template point lies on the arc and the chord alone stands for it.
  if (is == ie && cs < ce && !S_Eq(*start, *end)) {
    out[1] = *end;
    return 2;
  }
  // Steps wrap past the end of the table: from 14 to 3 with 16 entries is 5. Equal indices that
  // get here mean the end is not after the start, so the arc goes all the way round.
  int steps = (ie - is + n) % n;
  if (steps == 0) steps = n;
  int32_t count = 1;
  auto near = [&](const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
    return std::llabs(a.x - b.x) <= spacing && std::llabs(a.y - b.y) <= spacing;
  };
  for (int k = 1; k <= steps; ++k) {
    const TqsCircleTemplateEntry &e = t->entries[(is + k) % n];
    // One place is held back for the end point, which is added after the loop.
    if (count + 1 >= limit) return TQS_ERR_NO_ROOM;
    const TqSimpleIntPoint p{center->x + static_cast<int64_t>(std::llround(r * e.x)),
                             center->y + static_cast<int64_t>(std::llround(r * e.y))};
    out[count] = p;
    // A point crowding the one before is kept only until the next one replaces it.
    if (count == 1 ? !near(p, out[0]) : !near(p, out[count - 1])) ++count;
  }
  if (count > 1) {
    // The last template point goes if it crowds the end or if the end lies in another direction
    // from it than from the point before, as happens when it has overshot the end.
    const TqSimpleIntPoint &last = out[count - 1], &prev = out[count - 2];
    if (near(last, *end) || S_DirClass(end->x - last.x, end->y - last.y) !=
                                S_DirClass(end->x - prev.x, end->y - prev.y))
      --count;
  }
  out[count++] = *end;
  return count;
}

namespace {

// The centre of gravity of a shape's first ring; *off_grid is set when it was computed but lies
// beyond the grid (a ring crossing itself whose turns nearly cancel, its coordinates far out:
// the sums lose what the area keeps), which no grid point stands for; *point is then the middle
// of the ring's envelope.
int S_OuterCenterOfGravity(const TqShape *shape, TqSimpleIntPoint *point, bool *off_grid) {
  *off_grid = false;
  if (shape == nullptr || point == nullptr || shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  const TqSimpleIntPoint *pts = shape->points;
  int32_t end = shape->num_points;
  for (int32_t i = 0; i < shape->num_points; ++i)
    if (S_IsSeparator(pts[i])) {
      end = i;
      break;
    }
  int32_t close = -1;
  // The search runs backwards, so a ring that touches its start on the way is not cut short there.
  // Without any repeat of the first point the ring is open and refused.
  for (int32_t i = end - 1; i > 0; --i)
    if (S_Eq(pts[i], pts[0])) {
      close = i;
      break;
    }
  if (close <= 0) return TQ_ERR_INVALID_SHAPE;
  if (close + 1 < 3) return TQ_ERR_FAILURE;
  const TqIntEnvelope ring = TqEnvelopeOfPoints({pts, static_cast<size_t>(close + 1)});
  // Coordinates are taken from the envelope's lower corner, to keep the products small and lose
  // less in rounding.
  const int64_t minx = ring.minx, miny = ring.miny;
  const double x0 = D(pts[0].x - minx), y0 = D(pts[0].y - miny);
  double sw = 0.0, sx = 0.0, sy = 0.0;
  // Sums a fan of triangles from the first point, each weighted by twice its signed area. The
  // square of side 10 at the origin has weights 100, 100 and 0 and sx = 3000, so dx is 15 / 3 +
  // 0.5 and the point's x is 5.
  for (int32_t j = 2; j <= close; ++j) {
    const double xa = D(pts[j - 1].x - minx), ya = D(pts[j - 1].y - miny);
    const double xb = D(pts[j].x - minx), yb = D(pts[j].y - miny);
    const double w = (xa - x0) * (yb - y0) - (xb - x0) * (ya - y0);
    sw += w;
    sx += (xa + xb) * w;
    sy += (ya + yb) * w;
  }
  // A ring of no area or one running clockwise is refused; the test also guards the divisions by
  // sw.
  if (sw < kTiny) return TQ_ERR_FAILURE;
  const double dx = (x0 + sx / sw) / 3.0 + 0.5, dy = (y0 + sy / sw) / 3.0 + 0.5;
  // Written as a negated test so that a NaN is caught as well, before the casts.
  if (!(std::fabs(dx) < kGrid && std::fabs(dy) < kGrid)) {
    point->x = minx + (ring.maxx - minx) / 2;
    point->y = miny + (ring.maxy - miny) / 2;
    *off_grid = true;
    return TQ_ERR_FAILURE;
  }
  point->x = minx + S_Trunc(dx);
  point->y = miny + S_Trunc(dy);
  return TQ_OK;
}

}  // namespace

int TqsCalcOuterCenterOfGravity(const TqShape *shape, TqSimpleIntPoint *point) {
  bool off_grid = false;
  return S_OuterCenterOfGravity(shape, point, &off_grid);
}

int TqsCalcPCentroid(const TqShape *shape, TqSimpleIntPoint *point) {
  if (shape == nullptr || point == nullptr) return TQ_ERR_NULL_POINTER;
  return S_CalcPCentroid(shape, 0.5, point);
}

// Weighs up to four candidates, the centre of gravity and one partial centroid each from the left,
// middle and right, by their distance from the outline, favouring those near the centre.
int TqsCalcAreaLabelPoint(TqShape *shape, TqSimpleIntPoint *point) {
  if (shape == nullptr || point == nullptr || shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  // The partial centroids and the inside test read the envelope, so it must be current before
  // either is used.
  if (!(shape->flags & TQ_FLAG_EXTENT_CURRENT)) {
    const int status = TqsNvelop(shape);
    if (status != TQ_OK) return status == TQ_ERR_FAILURE ? TQ_ERR_INTEGRITY : status;
    TqsShapeSetExtentFlag(shape, 1);
  }
  TqsFeatureSpec spec{};
  spec.shape = shape;
  // From here on the staged spec has to be released on each way out, including the error returns.
  int status = TqsStageShape(&spec, nullptr);
  if (status != TQ_OK) return status;
  struct Candidate {
    TqSimpleIntPoint p;
    double dist;
    bool present;
  };
  Candidate c0{}, c[3]{};
  bool off_grid = false;
  status = S_OuterCenterOfGravity(shape, &c0.p, &off_grid);
  // A centre beyond the grid is no candidate (the probes are ranked by their distance to the
  // middle of the ring instead); the partial centroids below still are.
  if (off_grid) status = TQ_OK;
  // The first call, with the area rule, is 0 for a centre inside or on the outline and so admits
  // it; the second measures how far from the outline it is. In a C-shaped area the centre can fall
  // outside and is then no candidate.
  if (status == TQ_OK && !off_grid && S_OutlineDistance2(spec, c0.p, true) == 0.0) {
    c0.dist = std::sqrt(S_OutlineDistance2(spec, c0.p, false));
    c0.present = true;
  }
  if (status != TQ_OK) {
    TqsFreeFeatureSpec(&spec);
    return status;
  }
  auto probe = [&](Candidate &cand, double f) {
    const int s = S_CalcPCentroid(shape, f, &cand.p);
    if (s != TQ_OK) return s;
    cand.dist = std::sqrt(S_OutlineDistance2(spec, cand.p, false));
    cand.present = true;
    return TQ_OK;
  };
  for (int k = 0; k < kLabelTries && status == TQ_OK; ++k) {
    status = probe(c[0], 0.25 - k * kLabelStep);
    // A distance of 0 means the point rounded onto the outline, so the next fraction is tried.
    if (c[0].dist > 0.0) break;
  }
  for (int k = 0; status == TQ_OK; ++k) {
    // Alternates round the middle with growing steps: 0.50, 0.51, 0.48, 0.53, 0.46 and so on,
    // until a fraction leaves the allowed band.
    const double f = 0.5 + (k % 2 == 1 ? k : -k) * kLabelStep;
    if (f < kLabelLow || f > kLabelHigh) break;
    status = probe(c[1], f);
    if (c[1].dist > 0.0) break;
  }
  for (int k = 0; k < kLabelTries && status == TQ_OK; ++k) {
    status = probe(c[2], 0.75 + k * kLabelStep);
    if (c[2].dist > 0.0) break;
  }
  TqsFreeFeatureSpec(&spec);
  if (status != TQ_OK) return status;
  // The centre serves as the reference for ranking even when it was not admitted as a candidate.
  auto d2 = [&](const TqSimpleIntPoint &p) {
    const double dx = D(p.x - c0.p.x), dy = D(p.y - c0.p.y);
    return dx * dx + dy * dy;
  };
  Candidate *ranked[3] = {&c[0], &c[1], &c[2]};
  // A stable sort keeps left, middle, right for candidates equally far from the centre, so the
  // result is repeatable.
  std::stable_sort(ranked, ranked + 3,
                   [&](const Candidate *a, const Candidate *b) { return d2(a->p) < d2(b->p); });
  const Candidate *best = nullptr;
  double best_weight = 0.0;
  const Candidate *positions[4] = {c0.present ? &c0 : nullptr, ranked[0], ranked[1], ranked[2]};
  for (int i = 0; i < 4; ++i) {
    if (positions[i] == nullptr || !positions[i]->present) continue;
    const double w = positions[i]->dist * kRankWeights[i];
    // A centre 10 from the outline scores 20, and the nearest partial centroid 13 away scores
    // about 21.7 and wins. The comparison is strict, so a tie goes to the better rank and a
    // distance of 0 cannot win.
    if (w > best_weight) {
      best_weight = w;
      best = positions[i];
    }
  }
  // Each candidate sits on the outline; the centre is taken if admitted, else the left probe.
  if (best == nullptr) best = c0.present ? &c0 : &c[0];
  *point = best->p;
  return TQ_OK;
}

// Even-odd test: counts the edges at or left of p at its height. The ring must be closed, since
// just the segments from first to last are seen. Points on the border follow a half-open rule: in
// a square from 0 to 10, (0,5) is inside and (10,5) is not.
int TqsPointInsideShell(const TqSimpleIntPoint *p, const TqSimpleIntPoint *first,
                        const TqSimpleIntPoint *last) {
  int inside = 0;
  for (const TqSimpleIntPoint *a = first; a < last; ++a) {
    const TqSimpleIntPoint *lo = a, *hi = a + 1;
    if (lo->y > hi->y) std::swap(lo, hi);
    // The upper end is open, so a vertex between two rising edges counts once, and horizontal
    // edges drop out.
    if (!(p->y >= lo->y && p->y < hi->y)) continue;
    if (p->x >= std::max(lo->x, hi->x)) {
      inside ^= 1;
    } else if (p->x >= std::min(lo->x, hi->x)) {
      // Reached just when p lies within the edge's x range; a value of 0 or more puts p on the
      // edge or to its right.
      const double cross = D(p->x - lo->x) * D(hi->y - lo->y) - D(p->y - lo->y) * D(hi->x - lo->x);
      if (cross >= 0.0) inside ^= 1;
    }
  }
  return inside;
}

double TqsPseudoVector(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b) {
  if (a == nullptr || b == nullptr) return -1.0;
  const double dx = D(b->x - a->x), dy = D(b->y - a->y);
  if (dx == 0.0 && dy == 0.0) return 0.0;
  if (dx > 0.0 && dy >= 0.0) return dy / dx;
  if (dx <= 0.0 && dy > 0.0) return 1.0 - dx / dy;
  if (dx < 0.0 && dy <= 0.0) return 2.0 + dy / dx;
  return 3.0 - dx / dy;
}

double TqsShapeArea(const TqShape *shape) {
  if (shape == nullptr) return 0.0;
  if (S_IsParametric(shape)) return TqsParametricShapeArea(shape);
  if (shape->points == nullptr || shape->num_points < 1 || !S_HasPoints(shape)) return 0.0;
  const int low = S_Low(shape);
  if (low == TQ_ENTITY_NIL || (low & TQ_ENTITY_POINT)) return 0.0;
  double sum = 0.0;
  // A broken ring ends the sum where it stands.
  tqs_runs::ForEachRing(shape, [&](int32_t rs, int32_t rc, int32_t, int32_t) {
    // Ring areas are signed, so a ring wound clockwise takes away from the sum.
    sum += TqsShellArea(shape->points + rs, shape->points + rs + rc - 1);
    return TQ_OK;
  });
  return sum;
}

double TqsShapeLength(const TqShape *shape) {
  if (shape == nullptr) return 0.0;
  if (S_IsParametric(shape)) return TqsParametricShapeLength(shape);
  if (shape->points == nullptr || shape->num_points < 1 || !S_HasPoints(shape)) return 0.0;
  const int low = S_Low(shape);
  if (low == TQ_ENTITY_NIL || (low & TQ_ENTITY_POINT)) return 0.0;
  double sum = 0.0;
  const int status = tqs_runs::ForEachRing(shape, [&](int32_t rs, int32_t rc, int32_t, int32_t) {
    sum += TqsPathLength(shape->points + rs, shape->points + rs + rc - 1);
    return TQ_OK;
  });
  // Unlike the area, a length is not returned in part: if the walk over the rings fails the result
  // is 0.
  return status == TQ_OK ? sum : 0.0;
}

double TqsShapeLength3D(const TqShape *shape) {
  if (shape == nullptr) return 0.0;
  if (S_IsParametric(shape)) return TqsParametricShapeLength3D(shape);
  if (shape->points == nullptr || shape->z == nullptr || shape->num_points < 1 ||
      !S_HasPoints(shape))
    return 0.0;
  const int low = S_Low(shape);
  if (low == TQ_ENTITY_NIL || (low & TQ_ENTITY_POINT)) return 0.0;
  double sum = 0.0;
  const int status = tqs_runs::ForEachRing(shape, [&](int32_t rs, int32_t rc, int32_t, int32_t) {
    // The heights are indexed like the points, so the ring's start offsets both arrays.
    sum += TqsPathLength3D(shape->points + rs, shape->points + rs + rc - 1, shape->z + rs);
    return TQ_OK;
  });
  return status == TQ_OK ? sum : 0.0;
}

// Both points must lie in the shape's own array when it has heights, since their z is found by
// pointer difference. Points above one another differ, while two separators are equal whatever
// their z.
int nv_is_point_equal(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b, const TqShape *shape) {
  if (a->x != b->x || a->y != b->y) return 0;
  if (S_IsSeparator(*a)) return 1;
  if (shape != nullptr && shape->z != nullptr)
    return shape->z[a - shape->points] == shape->z[b - shape->points];
  return 1;
}

// Normalises the shape in place before measuring it: deleted points and repeats are squeezed out,
// then the envelope, the z and m ranges and the multipart bit are set. Point indices held from
// before the call may therefore no longer fit.
int TqsNvelop(TqShape *shape) {
  if (shape == nullptr) return TQ_ERR_NULL_POINTER;
  const int low = S_Low(shape);
  if (low == TQ_ENTITY_NIL) {
    shape->entity = TQ_ENTITY_NIL;
    shape->num_points = 0;
    TqsShapeSortStoreFree(shape);
    shape->envelope = TqIntEnvelope{kEmptyMin, kEmptyMin, 0, 0};
    return TQ_OK;
  }
  if (low != TQ_ENTITY_POINT && low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE &&
      low != TQ_ENTITY_AREA)
    return TQ_ERR_BAD_ENTITY;
  if (S_IsParametric(shape)) return TqsParametricNvelop(shape);
  if (shape->num_points <= 0) return TQS_ERR_TOO_FEW_POINTS;
  if (shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  TqSimpleIntPoint *pts = shape->points;
  int64_t *z = shape->z, *m = shape->m;
  if (S_IsSeparator(pts[0])) return TQS_ERR_MISPLACED_SEPARATOR;
  TqIntEnvelope &env = shape->envelope;
  env = TqIntEnvelope{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  shape->zmin = shape->zmax = z ? z[0] : 0;
  // A negative measure means none, so the range stays at -1 until a point with a measure turns up.
  shape->mmin = shape->mmax = (m && m[0] >= 0) ? m[0] : -1;
  const bool is_point = low == TQ_ENTITY_POINT;
  if (is_point) {
    if (shape->num_points == 1) {
      shape->entity = TQ_ENTITY_POINT;
      return (pts[0].x < 0 || pts[0].y < 0) ? TQ_ERR_OUT_OF_GRID : TQ_OK;
    }
    shape->entity = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  }
  if (!is_point && !(shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS)) {
    // The points before the first deleted one or the first repeat of the point before stay
    // where they are: found by a plain scan, the loop below goes on from there.
    const int32_t n = shape->num_points;
    // Stays 0 when the very first point is deleted, so that the loop below squeezes from the
    // start.
    int32_t first = 0;
    if (!S_IsDeleted(pts[0])) {
      for (first = 1; first < n; ++first) {
        const TqSimpleIntPoint &p = pts[first], &q = pts[first - 1];
        if (S_IsDeleted(p)) break;
        if (p.x == q.x && p.y == q.y &&
            (S_IsSeparator(p) || z == nullptr || z[first] == z[first - 1]))
          break;
      }
    }
    int32_t kept = first;
    // A point that follows a deleted one is kept even if it equals the last kept point: A,
    // deleted, A becomes A, A.
    bool after_deleted = false;
    for (int32_t i = first; i < shape->num_points; ++i) {
      if (S_IsDeleted(pts[i])) {
        after_deleted = true;
        continue;
      }
      if (kept > 0 && !after_deleted && nv_is_point_equal(&pts[i], &pts[kept - 1], shape)) continue;
      after_deleted = false;
      // The z and m values must move with their point, or the three arrays would no longer match
      // by index.
      if (kept != i) {
        pts[kept] = pts[i];
        if (z) z[kept] = z[i];
        if (m) m[kept] = m[i];
      }
      ++kept;
    }
    while (kept > 0 && S_IsSeparator(pts[kept - 1])) --kept;
    // Points went and the rest moved up: sorted copies would list them by their old places.
    if (kept != shape->num_points) TqsShapeSortStoreFree(shape);
    shape->num_points = kept;
    if (kept == 0) return TQS_ERR_TOO_FEW_POINTS;
  }
  // A ring needs four entries, a triangle's three corners and the repeat of the first. Closure
  // itself is not tested here.
  const int32_t min_part = low == TQ_ENTITY_AREA ? 4 : (is_point ? 1 : 2);
  bool separators = false;
  int32_t part_size = 0;
  // The envelope and ranges in locals, written back on every way out (the stores through the
  // shape would otherwise be made again after each point: they may share memory with it).
  TqIntEnvelope box = env;
  int64_t zmin = shape->zmin, zmax = shape->zmax, mmin = shape->mmin, mmax = shape->mmax;
  auto put = [&] {
    env = box;
    shape->zmin = zmin;
    shape->zmax = zmax;
    shape->mmin = mmin;
    shape->mmax = mmax;
  };
  const int32_t n = shape->num_points;
  // Runs one past the last point, so the end of the array closes the final part just as a
  // separator does. Two separators in a row leave a part of size 0, which is refused.
  for (int32_t i = 0; i <= n; ++i) {
    if (i == n || S_IsSeparator(pts[i])) {
      if (i < n && is_point) {
        put();
        return TQS_ERR_MISPLACED_SEPARATOR;
      }
      if (part_size < min_part) {
        put();
        return TQS_ERR_TOO_FEW_POINTS;
      }
      part_size = 0;
      if (i < n) {
        separators = true;
        // A separator is no place, so its z and m are set to 0 and stay out of the ranges.
        if (z) z[i] = 0;
        if (m) m[i] = 0;
      }
      continue;
    }
    ++part_size;
    // Deleted points can still be here when the squeeze was skipped. They count towards the part's
    // size but must not pull the envelope to -1.
    if (S_IsDeleted(pts[i])) continue;
    TqEnvelopeExtend(box, pts[i]);
    if (z) {
      zmin = std::min(zmin, z[i]);
      zmax = std::max(zmax, z[i]);
    }
    if (m && m[i] >= 0) {
      if (mmin < 0) {
        mmin = mmax = m[i];
      } else {
        mmin = std::min(mmin, m[i]);
        mmax = std::max(mmax, m[i]);
      }
    }
  }
  put();
  if (!is_point && separators) shape->entity |= TQ_ENTITY_MULTIPART;
  // Negative coordinates are reported last, when the envelope and ranges have already been stored.
  if (env.minx < 0 || env.miny < 0) return TQ_ERR_OUT_OF_GRID;
  return TQ_OK;
}

}  // extern "C"
