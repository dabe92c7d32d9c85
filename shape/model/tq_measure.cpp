/* Point moves and copies, interpolation by measures, the per-part measure queries, the shape
 * builder's run callback and shell order, grid rescaling, the retried union of buffer areas and
 * the point-overlay set-up. Callers have checked markers, read-only flags and sizes. */
#include "shape/model/tq_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"

namespace {

constexpr int kTopologyRetry1 = -3002;
constexpr int kTopologyRetry2 = -3003;

// Appends a point to the points result of a measure query; more than one point makes it
// multipart.
void S_AppendPoint(TqShape *out, const TqIntPointZM &p) {
  S_CopyPointToShape(&p, out, out->num_points);
  ++out->num_points;
  if (out->num_points > 1) out->entity = static_cast<int16_t>(out->entity | TQ_ENTITY_MULTIPART);
}

// Writes a separator (z 0, m 0) behind the lines result's points and marks it multipart.
void S_AppendLineSeparator(TqShape *out) {
  const TqIntPointZM separator{-1, 0, 0, 0};
  S_CopyPointToShape(&separator, out, out->num_points);
  ++out->num_points;
  out->entity = static_cast<int16_t>(out->entity | TQ_ENTITY_MULTIPART);
}

void S_AppendLinePoint(TqShape *out, const TqIntPointZM &p) {
  S_CopyPointToShape(&p, out, out->num_points);
  ++out->num_points;
}

TqIntPointZM S_Vertex(const TqShape *shape, int32_t i) {
  TqIntPointZM p;
  S_CopyShapePoint(shape, i, &p);
  return p;
}

TqIntPointZM S_PointAt(const TqShape *shape, int32_t i, int64_t measure) {
  const TqIntPointZM a = S_Vertex(shape, i), b = S_Vertex(shape, i + 1);
  TqIntPointZM out;
  S_FindInterpolatedPoint(&a, &b, measure, &out);
  return out;
}

// Rounds half away from zero, then truncates toward zero.
inline int64_t S_RoundAway(double v) {
  return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

const TqsShellRecord *S_Shell(const void *p) {
  return static_cast<const TqsShellRecord *>(p);
}

// Grows the interpolation result by one point when it is full, giving it an m array.
int S_EnsureRoom(TqShape *r) {
  if (r->num_points < r->capacity && r->m != nullptr && r->points != nullptr) return TQ_OK;
  const int status = TqsShapeAllocate(r, r->num_points + 1, r->z != nullptr, 1);
  return status == TQ_OK ? TQ_OK : TQ_ERR_NO_MEMORY;
}

int S_AppendInterpolated(TqShape *r, const TqIntPointZM &p) {
  if (S_EnsureRoom(r) != TQ_OK) return TQ_ERR_NO_MEMORY;
  S_CopyPointToShape(&p, r, r->num_points);
  ++r->num_points;
  return TQ_OK;
}

// The area the shape measures give a plain area shape (TqsShapeArea), found without their ring
// scan: each ring of a part closed at the first repeat of its first point. The measures close
// it at the last repeat in the part; the two agree when that point is not a point of a later
// ring of the part, which is checked (a union's result starts its rings so). Anything else
// (a ring that does not close, a misplaced separator, a shared first point) is measured by
// the shape measures themselves.
//
// `known`, when given, holds the rings of the shape as an area union wrote them with rings apart
// (tq_overlay::UnionApartRings): its parts then pass no point twice but at their rings' closing
// points, so the scan below closes each ring at its own closing point, finds every first point
// apart, and sums the same areas in the same order as the record's sum.
double S_RingsArea(const TqShape *shape, const TqsKnownRings *known = nullptr) {
  if (shape->flags & TQ_FLAG_AREA_CURRENT) return shape->area;
  const int low = shape->entity & 0xff;
  if (low != TQ_ENTITY_AREA || (shape->flags & (TQ_FLAG_PARAMETRIC | TQ_FLAG_INCLUSIONS_ARE_RINGS)) ||
      shape->parametric != nullptr || shape->points == nullptr || shape->num_points < 1)
    return S_ShapeSafeGetArea(shape);
  const TqSimpleIntPoint *const pts = shape->points;
  const int32_t n = shape->num_points;
  if (known != nullptr && known->points == pts && known->num_points == n) return known->sum;
  struct Ring {
    int32_t first, last;
    int64_t minx, miny, maxx, maxy;
  };
  thread_local std::vector<Ring> rings;
  rings.clear();
  // Room for a ring of four points each: never grown while filled.
  try {
    rings.reserve(static_cast<size_t>(n / 4) + 1);
  } catch (const std::bad_alloc &) {
    return S_ShapeSafeGetArea(shape);
  }
  auto separator = [](const TqSimpleIntPoint &p) { return p.x == -1 && p.y == 0; };
  // Whether the first point of no ring of the part (rings from..end) is a point of a later one;
  // the boxes of all but the part's first ring are found here, for parts of several rings.
  auto apart = [&](size_t from) {
    const size_t end = rings.size();
    if (end - from < 2) return true;
    for (size_t j = from + 1; j < end; ++j) {
      Ring &q = rings[j];
      q.minx = q.maxx = pts[q.first].x;
      q.miny = q.maxy = pts[q.first].y;
      for (int32_t i = q.first + 1; i < q.last; ++i) {
        q.minx = std::min(q.minx, pts[i].x);
        q.miny = std::min(q.miny, pts[i].y);
        q.maxx = std::max(q.maxx, pts[i].x);
        q.maxy = std::max(q.maxy, pts[i].y);
      }
    }
    for (size_t k = from; k + 1 < end; ++k) {
      const TqSimpleIntPoint &v = pts[rings[k].first];
      for (size_t j = k + 1; j < end; ++j) {
        const Ring &q = rings[j];
        if (v.x < q.minx || v.x > q.maxx || v.y < q.miny || v.y > q.maxy) continue;
        for (int32_t i = q.first; i <= q.last; ++i)
          if (pts[i].x == v.x && pts[i].y == v.y) return false;
      }
    }
    return true;
  };
  size_t part = 0;
  for (int32_t r = 0; r < n;) {
    const TqSimpleIntPoint v = pts[r];
    if (separator(v) || rings.size() == rings.capacity()) return S_ShapeSafeGetArea(shape);
    int32_t i = r + 1;
    while (i < n && !(pts[i].x == v.x && pts[i].y == v.y) && !separator(pts[i])) ++i;
    if (i == n || separator(pts[i])) return S_ShapeSafeGetArea(shape);
    rings.push_back(Ring{r, i, 0, 0, 0, 0});
    r = i + 1;
    if (r < n && separator(pts[r])) {
      // The next part starts after the separator; a shape does not end with one.
      if (!apart(part) || ++r == n) return S_ShapeSafeGetArea(shape);
      part = rings.size();
    }
  }
  if (!apart(part)) return S_ShapeSafeGetArea(shape);
  double sum = 0.0;
  for (const Ring &ring : rings) sum += TqsShellArea(pts + ring.first, pts + ring.last);
  return sum;
}

bool S_AreaCovers(const TqShape *result, double area_a, double area_b,
                  const TqsKnownRings *known = nullptr) {
  const double area = S_RingsArea(result, known);
  return area >= area_a && area >= area_b;
}

}  // namespace

extern "C" {

void S_ShiftShapePoints(TqShape *shape, int32_t from, int32_t offset) {
  if (offset == 0 || from < 0 || from >= shape->num_points) return;
  const size_t n = static_cast<size_t>(shape->num_points - from);
  std::memmove(shape->points + from + offset, shape->points + from, n * sizeof(TqSimpleIntPoint));
  if (shape->z != nullptr) std::memmove(shape->z + from + offset, shape->z + from, n * 8);
  if (shape->m != nullptr) std::memmove(shape->m + from + offset, shape->m + from, n * 8);
}

void S_CopyShapePoint(const TqShape *shape, int32_t index, TqIntPointZM *point) {
  point->x = shape->points[index].x;
  point->y = shape->points[index].y;
  point->z = shape->z != nullptr ? shape->z[index] : 0;
  point->m = shape->m != nullptr ? shape->m[index] : TQ_NO_MEASURE;
}

void S_CopyShapePointToShape(const TqShape *source, int32_t index, TqShape *target,
                             int32_t target_index) {
  target->points[target_index] = source->points[index];
  if (target->z != nullptr) target->z[target_index] = source->z != nullptr ? source->z[index] : 0;
  if (target->m != nullptr)
    target->m[target_index] = source->m != nullptr ? source->m[index] : TQ_NO_MEASURE;
}

void S_CopyPointToShape(const TqIntPointZM *point, TqShape *shape, int32_t index) {
  shape->points[index].x = point->x;
  shape->points[index].y = point->y;
  if (shape->z != nullptr) shape->z[index] = point->z;
  if (shape->m != nullptr) shape->m[index] = point->m;
}

void S_FindInterpolatedPoint(const TqIntPointZM *p1, const TqIntPointZM *p2, int64_t measure,
                             TqIntPointZM *out) {
  if (p1 == nullptr || p2 == nullptr || out == nullptr) return;
  const double t = (static_cast<double>(measure) - static_cast<double>(p1->m)) /
                   (static_cast<double>(p2->m) - static_cast<double>(p1->m));
  auto along = [t](int64_t a, int64_t b) {
    return a + S_RoundAway(static_cast<double>(b - a) * t);
  };
  out->x = along(p1->x, p2->x);
  out->y = along(p1->y, p2->y);
  out->z = along(p1->z, p2->z);
  out->m = measure;
}

int S_FindAlongLinearSequence(const TqShape *shape, int64_t a, int32_t start, int32_t end,
                              TqShape *points, TqShape *lines) {
  const int64_t *m = shape->m;
  for (int32_t i = start; i < end; ++i) {
    const int64_t b = m[i], c = m[i + 1];
    if (b == TQ_NO_MEASURE || c == TQ_NO_MEASURE) continue;
    if (a < std::min(b, c) || a > std::max(b, c)) continue;
    if (b == a && c == a) {
      // A stretch that continues the previous segment's stretch needs no new part; one that
      // begins a part of the shape always does.
      const bool continues = i > start && m[i - 1] == a;
      if (lines->num_points > 0 && !continues) S_AppendLineSeparator(lines);
      S_AppendLinePoint(lines, S_Vertex(shape, i));
      S_AppendLinePoint(lines, S_Vertex(shape, i + 1));
    } else if (b == a) {
      if (!(i > start && m[i - 1] == a)) S_AppendPoint(points, S_Vertex(shape, i));
    } else if (c != a) {
      S_AppendPoint(points, S_PointAt(shape, i, a));
    }
  }
  if (end > start && m[end] == a && m[end - 1] != a) S_AppendPoint(points, S_Vertex(shape, end));
  return TQ_OK;
}

int S_FindBetweenLinearSequence(const TqShape *shape, int64_t lo, int64_t hi, int32_t start,
                                int32_t end, TqShape *points, TqShape *lines) {
  const int64_t *m = shape->m;
  bool open = false;
  for (int32_t i = start; i < end; ++i) {
    const int64_t b = m[i], c = m[i + 1];
    if (b == TQ_NO_MEASURE || c == TQ_NO_MEASURE) continue;
    const int64_t mlo = std::min(b, c), mhi = std::max(b, c);
    const bool descending = b > c;
    const bool was_open = open;
    TqIntPointZM s, e;
    if (hi < mlo || mhi < lo) {
      open = false;
      continue;
    } else if (mlo == mhi || (lo <= mlo && mhi <= hi)) {
      s = S_Vertex(shape, i);
      e = S_Vertex(shape, i + 1);
      open = true;
    } else if (mlo < lo && hi < mhi) {
      s = S_PointAt(shape, i, descending ? hi : lo);
      e = S_PointAt(shape, i, descending ? lo : hi);
      open = false;
    } else if (lo <= mlo && mlo < hi && hi < mhi) {
      if (!descending) {
        s = S_Vertex(shape, i);
        e = S_PointAt(shape, i, hi);
        open = false;
      } else {
        s = S_PointAt(shape, i, hi);
        e = S_Vertex(shape, i + 1);
        open = true;
      }
    } else if (mlo < lo && lo < mhi && mhi <= hi) {
      if (!descending) {
        s = S_PointAt(shape, i, lo);
        e = S_Vertex(shape, i + 1);
        open = true;
      } else {
        s = S_Vertex(shape, i);
        e = S_PointAt(shape, i, lo);
        open = false;
      }
    } else {
      // The segment touches the range at one end only.
      const bool leaves_at_start = (!descending && b == hi) || (descending && b == lo);
      if (leaves_at_start && !open) S_AppendPoint(points, S_Vertex(shape, i));
      open = false;
      continue;
    }
    const TqSimpleIntPoint &v = shape->points[i];
    if (!was_open || (s.x != v.x && s.y != v.y)) {
      if (lines->num_points > 0) S_AppendLineSeparator(lines);
      S_AppendLinePoint(lines, s);
    }
    S_AppendLinePoint(lines, e);
  }
  if (!open && end >= start && (m[end] == lo || m[end] == hi))
    S_AppendPoint(points, S_Vertex(shape, end));
  return TQ_OK;
}

int S_InterpolateLinearSegment(const TqShape *shape, int64_t step, int32_t start, int32_t end,
                               TqShape *result) {
  int status = S_AppendInterpolated(result, S_Vertex(shape, start));
  const int64_t *m = shape->m;
  for (int32_t i = start; status == TQ_OK && i < end; ++i) {
    const int64_t m1 = m[i], m2 = m[i + 1];
    // A step that is not positive would never reach the next measure: no points in between.
    if (m1 != TQ_NO_MEASURE && m2 != TQ_NO_MEASURE && step > 0) {
      if (m1 < m2) {
        for (int64_t v = m1 + step; status == TQ_OK && v < m2; v += step)
          status = S_AppendInterpolated(result, S_PointAt(shape, i, v));
      } else if (m1 > m2) {
        for (int64_t v = m1 - step; status == TQ_OK && v > m2; v -= step)
          status = S_AppendInterpolated(result, S_PointAt(shape, i, v));
      }
    }
    if (status == TQ_OK) status = S_AppendInterpolated(result, S_Vertex(shape, i + 1));
  }
  return status;
}

int S_ConnectShape(void *data, const TqIntPointZM *points, int32_t count, double) {
  TqShape *shape = static_cast<TqShape *>(data);
  if (count <= 0) return TQ_OK;
  if (TqsShapeAllocate(shape, shape->num_points + count + 1, 0, 0) != TQ_OK)
    return TQ_ERR_NO_MEMORY;
  if (shape->num_points > 0) {
    const TqIntPointZM separator{-1, 0, 0, TQ_NO_MEASURE};
    S_CopyPointToShape(&separator, shape, shape->num_points);
    ++shape->num_points;
    shape->entity = static_cast<int16_t>(shape->entity | TQ_ENTITY_MULTIPART);
  }
  for (int32_t i = 0; i < count; ++i) S_CopyPointToShape(&points[i], shape, shape->num_points + i);
  shape->num_points += count;
  return TQ_OK;
}

int S_CompareShells1(const void *a, const void *b) {
  const double fa = std::fabs(S_Shell(a)->area), fb = std::fabs(S_Shell(b)->area);
  if (fb > fa) return -1;
  if (fb < fa) return 1;
  return 0;
}

int S_CompareShells2(const void *a, const void *b) {
  const TqsShellRecord *sa = S_Shell(a), *sb = S_Shell(b);
  if (sa->part != sb->part) return sa->part < sb->part ? -1 : 1;
  if (sa->area > sb->area) return -1;
  if (sa->area < sb->area) return 1;
  return 0;
}

void S_AdjustShapeResolution(TqShape *shape, int64_t factor, int64_t ox, int64_t oy, int up) {
  if (factor == 0) return;
  auto scale = [&](int64_t v, int64_t o) { return up ? (v - o) * factor : o + v / factor; };
  for (int32_t i = 0; i < shape->num_points; ++i) {
    TqSimpleIntPoint &p = shape->points[i];
    // Separators and deleted points are marks, not coordinates.
    if (p.x == -1 && (p.y == 0 || p.y == -1)) continue;
    p.x = scale(p.x, ox);
    p.y = scale(p.y, oy);
  }
  TqIntEnvelope &e = shape->envelope;
  e.minx = scale(e.minx, ox);
  e.miny = scale(e.miny, oy);
  e.maxx = scale(e.maxx, ox);
  e.maxy = scale(e.maxy, oy);
  TqsShapeSortStoreFree(shape);
}

double S_ShapeSafeGetArea(const TqShape *shape) {
  if (shape->flags & TQ_FLAG_AREA_CURRENT) return shape->area;
  if (shape->entity == TQ_ENTITY_NIL) return 0.0;
  return TqsShapeArea(shape);
}

double TqsShapeRingsArea(const TqShape *shape) {
  return S_RingsArea(shape);
}

int TqsUnionBufferAreas(TqShape *a, TqShape *b, TqShape *result) {
  const double area_a = S_ShapeSafeGetArea(a), area_b = S_ShapeSafeGetArea(b);
  int status = TqsUnionAreas(a, b, result);
  if (status != TQ_OK && status != TQ_ERR_FAILURE && status != kTopologyRetry1 &&
      status != kTopologyRetry2)
    return status;
  if (status == TQ_OK &&
      S_AreaCovers(result, area_a, area_b, tq_overlay::UnionApartRings(result)))
    return TQ_OK;

  const int64_t ox = std::min(a->envelope.minx, b->envelope.minx);
  const int64_t oy = std::min(a->envelope.miny, b->envelope.miny);
  const int64_t e = std::max(
      {a->envelope.maxx - ox, a->envelope.maxy - oy, b->envelope.maxx - ox, b->envelope.maxy - oy});
  if (e <= 0) return status;
  int64_t factor = TQ_BUFFER_UNION_SCALE / e;
  if (factor <= 1) return status;

  TqShape *work = nullptr;
  int made = TqShapeCreate(result->coordref, &work);
  if (made == TQ_OK) {
    made = TqsShapeAllocate(work, a->num_points + b->num_points + TQ_BUFFER_UNION_SPARE, 0, 0);
  }
  if (made != TQ_OK) {
    TqShapeFree(work);
    return made;
  }
  for (; factor > 1; factor /= 2) {
    S_AdjustShapeResolution(a, factor, ox, oy, 1);
    S_AdjustShapeResolution(b, factor, ox, oy, 1);
    status = TqsUnionAreas(a, b, work);
    // The union on the finer grid may need more points than the inputs have: the working shape
    // grows by half until it holds it.
    while (status == TQS_ERR_NO_ROOM) {
      const int64_t grown = static_cast<int64_t>(work->capacity) + work->capacity / 2 + 1;
      if (grown > INT32_MAX) break;
      status = TqsShapeAllocate(work, static_cast<int>(grown), 0, 0);
      if (status == TQ_OK) status = TqsUnionAreas(a, b, work);
    }
    S_AdjustShapeResolution(a, factor, ox, oy, 0);
    S_AdjustShapeResolution(b, factor, ox, oy, 0);
    if (status != TQ_OK) continue;
    S_AdjustShapeResolution(work, factor, ox, oy, 0);
    status = TqsShapeVerify(work);
    if (status == TQ_OK)
      status = TqsShapeAllocate(result, work->num_points, work->z != nullptr, work->m != nullptr);
    if (status == TQ_OK) status = TqsShapeMemcpy(result, work);
    if (status == TQ_OK && S_AreaCovers(result, area_a, area_b)) break;
  }
  TqShapeFree(work);
  return status;
}

int S_InitPointOverlay(TqShape *a, TqShape *b, TqShape *result1, TqShape ***holder,
                       TqShape *result2) {
  *holder = nullptr;
  const int32_t m = std::max(a->num_points, b->num_points);
  TqsShapeMakeEmpty(result1);
  TqsShapeMakeEmpty(result2);
  int status = TqsShapeAllocate(result1, m, 0, 0);
  if (status == TQ_OK) status = TqsShapeAllocate(result2, m, 0, 0);
  if (status != TQ_OK) return status;
  TqShape **slot = static_cast<TqShape **>(std::calloc(1, sizeof(TqShape *)));
  if (slot == nullptr) return TQ_ERR_NO_MEMORY;
  status = TqShapeCreate(a->coordref, &slot[0]);
  if (status == TQ_OK) status = TqsShapeAllocate(slot[0], m, 0, 0);
  if (status != TQ_OK) {
    TqShapeFree(slot[0]);
    std::free(slot);
    return status;
  }
  *holder = slot;
  return TQ_OK;
}

void S_OverlayCleanup(TqShape *result1, TqShape ***holder, TqShape *result2) {
  if (result1 != nullptr) TqsShapeMakeEmpty(result1);
  if (holder != nullptr && *holder != nullptr) {
    if ((*holder)[0] != nullptr) TqShapeFree((*holder)[0]);
    std::free(*holder);
    *holder = nullptr;
  }
  if (result2 != nullptr) TqsShapeMakeEmpty(result2);
}

}  // extern "C"
