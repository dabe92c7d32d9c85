/* The editing routines in system units. Each edit runs in one frame: a backup of the record and
 * its arrays, the change in place, verification, and the backup written back when the change or
 * its verification fails. Vertices are matched in x and y, and in z when the shape has z. */
#include "shape/relate/tqs_edit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_stage.h"
#include "shape/relate/tqs_verify.h"

namespace {

using tqs_runs::ForEachPiece;
using tqs_runs::SamePoint;

// Stops a walk over the pieces once the edit is done.
constexpr int kDone = 1;
// Arc point counts: the smallest magnitude used, and the largest accepted.
constexpr int kArcMinPoints = 16;
constexpr int kArcMaxPoints = 400;
// Envelope area above any a ring can have.
constexpr double kNoEnvelope = 1e45;

int Kind(const TqShape *s) {
  return s->entity & 0xff;
}

bool LineKind(const TqShape *s) {
  return Kind(s) == TQ_ENTITY_LINE || Kind(s) == TQ_ENTITY_SIMPLE_LINE;
}

bool PathKind(const TqShape *s) {
  return LineKind(s) || Kind(s) == TQ_ENTITY_AREA;
}

// The shape's record and the contents of its arrays, in one block.
class Backup {
 public:
  Backup() = default;
  Backup(const Backup &) = delete;
  Backup &operator=(const Backup &) = delete;
  ~Backup() { std::free(block_); }

  bool Take(const TqShape *s) {
    n_ = s->num_points > 0 ? s->num_points : 0;
    const size_t nn = static_cast<size_t>(n_);
    const size_t size = sizeof(TqShape) + nn * sizeof(TqSimpleIntPoint) +
                        (s->z != nullptr ? nn * 8 : 0) + (s->m != nullptr ? nn * 8 : 0);
    block_ = static_cast<unsigned char *>(std::malloc(size));
    if (block_ == nullptr) return false;
    unsigned char *at = block_;
    std::memcpy(at, s, sizeof(TqShape));
    at += sizeof(TqShape);
    points_ = reinterpret_cast<TqSimpleIntPoint *>(at);
    if (nn > 0) std::memcpy(points_, s->points, nn * sizeof(TqSimpleIntPoint));
    at += nn * sizeof(TqSimpleIntPoint);
    if (s->z != nullptr) {
      z_ = reinterpret_cast<int64_t *>(at);
      if (nn > 0) std::memcpy(z_, s->z, nn * 8);
      at += nn * 8;
    }
    if (s->m != nullptr) {
      m_ = reinterpret_cast<int64_t *>(at);
      if (nn > 0) std::memcpy(m_, s->m, nn * 8);
    }
    return true;
  }

  // Writes the record back over the shape, keeping the shape's own arrays, then their contents.
  void Restore(TqShape *s) const {
    TqsShapeSortStoreFree(s);
    if (z_ == nullptr && s->z != nullptr) {
      std::free(s->z);
      s->z = nullptr;
    }
    if (m_ == nullptr && s->m != nullptr) {
      std::free(s->m);
      s->m = nullptr;
    }
    // The edit left the arrays at least as large as they were, unless verification replaced
    // them; then they are grown back.
    if (s->capacity < n_ || (z_ != nullptr && s->z == nullptr) || (m_ != nullptr && s->m == nullptr))
      TqsShapeAllocate(s, n_, z_ != nullptr, m_ != nullptr);
    TqSimpleIntPoint *points = s->points;
    int64_t *z = s->z, *m = s->m;
    const int32_t capacity = s->capacity;
    std::memcpy(static_cast<void *>(s), block_, sizeof(TqShape));
    s->points = points;
    s->z = z;
    s->m = m;
    s->capacity = capacity;
    s->sort_store = nullptr;
    const size_t nn = static_cast<size_t>(capacity < n_ ? capacity : n_);
    if (nn == 0) return;
    std::memcpy(s->points, points_, nn * sizeof(TqSimpleIntPoint));
    if (z_ != nullptr && z != nullptr) std::memcpy(z, z_, nn * 8);
    if (m_ != nullptr && m != nullptr) std::memcpy(m, m_, nn * 8);
  }

 private:
  unsigned char *block_ = nullptr;
  TqSimpleIntPoint *points_ = nullptr;
  int64_t *z_ = nullptr;
  int64_t *m_ = nullptr;
  int32_t n_ = 0;
};

// The frame of every edit: the change runs on the shape, is verified, and is undone when either
// fails. The sort store is a cache of the old points and goes first.
template <typename Change>
int Atomic(TqShape *s, Change change) {
  TqsShapeSortStoreFree(s);
  Backup backup;
  if (!backup.Take(s)) return TQ_ERR_NO_MEMORY;
  int status = change();
  if (status == TQ_OK) {
    TqsShapeSetCalcFlags(s, 0);
    if (s->num_points == 0)
      TqsShapeMakeEmpty(s);
    else
      status = TqsShapeVerify(s);
  }
  if (status != TQ_OK) backup.Restore(s);
  return status;
}

// Room for extra more points, keeping the z and m arrays the shape has.
int Room(TqShape *s, int64_t extra) {
  const int64_t want = static_cast<int64_t>(s->num_points) + extra;
  if (want <= s->capacity && s->points != nullptr) return TQ_OK;
  if (want > INT32_MAX) return TQ_ERR_NO_MEMORY;
  return TqsShapeAllocate(s, static_cast<int>(want), s->z != nullptr, s->m != nullptr) == TQ_OK
             ? TQ_OK
             : TQ_ERR_NO_MEMORY;
}

bool Matches(const TqShape *s, int32_t i, const TqIntPointZM &v) {
  if (v.x < 0 || v.y < 0) return false;
  const TqSimpleIntPoint &p = s->points[i];
  return p.x == v.x && p.y == v.y && (s->z == nullptr || s->z[i] == v.z);
}

// Removes count points from index from on.
void Remove(TqShape *s, int32_t from, int32_t count) {
  if (count <= 0) return;
  if (from + count < s->num_points) S_ShiftShapePoints(s, from + count, -count);
  s->num_points -= count;
}

// Opens a gap of count points at index at and writes the points into it, last first when
// reverse. The room is there.
void Insert(TqShape *s, int32_t at, const TqIntPointZM *points, int32_t count, bool reverse) {
  if (count <= 0) return;
  if (at < s->num_points) S_ShiftShapePoints(s, at, count);
  for (int32_t k = 0; k < count; ++k)
    S_CopyPointToShape(&points[reverse ? count - 1 - k : k], s, at + k);
  s->num_points += count;
}

// Rotates the closed ring first..last (last repeating first) to begin and close at index begin.
bool Rotate(TqShape *s, int32_t first, int32_t last, int32_t begin) {
  const int32_t len = last - first;
  const int32_t shift = begin - first;
  if (shift == 0) return true;
  TqShape copy;
  std::memcpy(static_cast<void *>(&copy), s, sizeof copy);
  // Read from a private copy of the arrays.
  const size_t nn = static_cast<size_t>(s->num_points);
  auto *pts = static_cast<TqSimpleIntPoint *>(std::malloc(nn * sizeof(TqSimpleIntPoint)));
  auto *zs = s->z != nullptr ? static_cast<int64_t *>(std::malloc(nn * 8)) : nullptr;
  auto *ms = s->m != nullptr ? static_cast<int64_t *>(std::malloc(nn * 8)) : nullptr;
  const bool ok = pts != nullptr && (s->z == nullptr || zs != nullptr) && (s->m == nullptr || ms != nullptr);
  if (ok) {
    std::memcpy(pts, s->points, nn * sizeof(TqSimpleIntPoint));
    if (zs != nullptr) std::memcpy(zs, s->z, nn * 8);
    if (ms != nullptr) std::memcpy(ms, s->m, nn * 8);
    copy.points = pts;
    copy.z = zs;
    copy.m = ms;
    for (int32_t k = 0; k <= len; ++k)
      S_CopyShapePointToShape(&copy, first + (shift + k) % len, s, first + k);
  }
  std::free(pts);
  std::free(zs);
  std::free(ms);
  return ok;
}

// ---- Paths ----

struct Found {
  int32_t from;    // the earlier end in array order
  int32_t to;      // the later end (the closing vertex when the path wraps)
  int32_t direction;
  int32_t wrap_begin;  // the ring begins here once rotated; -1 when the path does not wrap
};

// Finds the path from start to end within the piece first..last; middle, when given, names the
// vertices that must lie between them.
bool FindPath(const TqShape *s, int32_t first, int32_t last, const TqIntPointZM &start,
              const TqIntPointZM *middle, const TqIntPointZM &end, Found *f) {
  const bool closed = last > first && SamePoint(s->points[first], s->points[last]);
  if (middle == nullptr) {
    for (int32_t k = first; k < last; ++k) {
      if (Matches(s, k, start) && Matches(s, k + 1, end)) {
        *f = Found{k, k + 1, 1, -1};
        return true;
      }
      if (Matches(s, k, end) && Matches(s, k + 1, start)) {
        *f = Found{k, k + 1, -1, -1};
        return true;
      }
    }
    return false;
  }
  // The vertices equal to start, end or middle, in array order (a closed piece without its
  // closing vertex, read cyclically).
  const int32_t stop = closed ? last - 1 : last;
  struct Entry {
    int32_t index;
    bool s, e, m;
  };
  const int32_t span = stop - first + 1;
  Entry *list = static_cast<Entry *>(std::malloc(static_cast<size_t>(span) * sizeof(Entry)));
  if (list == nullptr) return false;
  int32_t count = 0;
  for (int32_t k = first; k <= stop; ++k) {
    const Entry e{k, Matches(s, k, start), Matches(s, k, end), Matches(s, k, *middle)};
    if (e.s || e.e || e.m) list[count++] = e;
  }
  bool found = false;
  for (int32_t q = 0; q < count && !found; ++q) {
    const Entry &a = list[q];
    if (!a.s && !a.e) continue;
    int32_t between = 0;
    for (int32_t step = 1; step < count; ++step) {
      const int32_t r = q + step;
      if (r >= count && !closed) break;
      const Entry &b = list[r % count];
      if ((b.s || b.e) && between > 0) {
        if ((a.s && b.e) || (a.e && b.s)) {
          const int32_t dir_if_a_first = (a.s && b.e) ? 1 : -1;
          if (r < count) {
            *f = Found{a.index, b.index, dir_if_a_first, -1};
          } else {
            // The path runs across the first vertex: once the ring begins at b, it runs from
            // a to the closing vertex.
            *f = Found{first + (a.index - b.index), last, dir_if_a_first, b.index};
          }
          found = true;
        }
        break;
      }
      if (!b.m || b.s || b.e) break;
      ++between;
    }
  }
  std::free(list);
  return found;
}

int ChangePath(TqShape *s, const TqIntPointZM &start, const TqIntPointZM *middle,
               const TqIntPointZM &end, const TqIntPointZM *points, int32_t count) {
  return Atomic(s, [&] {
    if (s->num_points == 0) return TQS_ERR_NO_SUCH_PATH;
    const int status = ForEachPiece(s, [&](int32_t first, int32_t last) {
      Found f;
      if (!FindPath(s, first, last, start, middle, end, &f)) return TQ_OK;
      if (f.wrap_begin >= 0 && !Rotate(s, first, last, f.wrap_begin)) return TQ_ERR_NO_MEMORY;
      Remove(s, f.from + 1, f.to - f.from - 1);
      Insert(s, f.from + 1, points, count, f.direction < 0);
      return kDone;
    });
    return status == kDone ? TQ_OK : status == TQ_OK ? TQS_ERR_NO_SUCH_PATH : status;
  });
}

// The middle of the segment from a to b, halves truncated toward zero.
TqSimpleIntPoint Midpoint(const TqIntPointZM &a, const TqIntPointZM &b) {
  return TqSimpleIntPoint{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2};
}

// Stages the shape, calls pick(spec) and releases the staged form.
template <typename Pick>
int WithStaged(TqShape *s, Pick pick) {
  TqsFeatureSpec spec{};
  spec.shape = s;
  int status = TqsStageShape(&spec, nullptr);
  if (status == TQ_OK) status = pick(spec);
  TqsFreeFeatureSpec(&spec);
  return status;
}

int32_t IndexOf(const TqShape *s, const TqSimpleIntPoint *p) {
  return static_cast<int32_t>(p - s->points);
}

}  // namespace

extern "C" {

int TqsShapeMovePoint(TqShape *shape, const TqIntPointZM *vertex, const TqIntPointZM *new_point) {
  if (shape == nullptr || vertex == nullptr || new_point == nullptr) return TQ_ERR_NULL_POINTER;
  if (new_point->x < 0 || new_point->y < 0) return TQS_ERR_NEGATIVE_COORD;
  return Atomic(shape, [&] {
    bool found = false;
    for (int32_t i = 0; i < shape->num_points; ++i) {
      if (!Matches(shape, i, *vertex)) continue;
      found = true;
      shape->points[i] = TqSimpleIntPoint{new_point->x, new_point->y};
      if (shape->z != nullptr) shape->z[i] = new_point->z;
      if (shape->m != nullptr) shape->m[i] = new_point->m;
    }
    return found ? TQ_OK : TQS_ERR_NO_SUCH_VERTEX;
  });
}

int TqsShapeDeletePoint(TqShape *shape, const TqIntPointZM *vertex) {
  if (shape == nullptr || vertex == nullptr) return TQ_ERR_NULL_POINTER;
  if (vertex->x < 0 || vertex->y < 0) return TQS_ERR_NEGATIVE_COORD;
  return Atomic(shape, [&] {
    if (Kind(shape) == TQ_ENTITY_AREA) {
      // A ring that loses its first vertex closes at its second.
      const int status = ForEachPiece(shape, [&](int32_t first, int32_t last) {
        if (last > first + 1 && Matches(shape, first, *vertex))
          S_CopyShapePointToShape(shape, first + 1, shape, last);
        return TQ_OK;
      });
      if (status != TQ_OK) return status;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < shape->num_points; ++i)
      if (!Matches(shape, i, *vertex)) S_CopyShapePointToShape(shape, i, shape, kept++);
    if (kept == shape->num_points) return TQS_ERR_NO_SUCH_VERTEX;
    shape->num_points = kept;
    if (Kind(shape) == TQ_ENTITY_POINT)
      shape->entity = static_cast<int16_t>(kept > 1 ? TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART
                                                    : TQ_ENTITY_POINT);
    return TQ_OK;
  });
}

int TqsShapeExtendLine(TqShape *shape, const TqIntPointZM *end, const TqIntPointZM *points,
                       int32_t count) {
  if (shape == nullptr || end == nullptr || points == nullptr) return TQ_ERR_NULL_POINTER;
  if (count < 1) return TQ_ERR_FAILURE;
  if (!LineKind(shape)) return TQ_ERR_BAD_ENTITY;
  if (shape->num_points == 0) return TQS_ERR_NO_LINE_END;
  if (Room(shape, count) != TQ_OK) return TQ_ERR_NO_MEMORY;
  const bool simple = Kind(shape) == TQ_ENTITY_SIMPLE_LINE;
  return Atomic(shape, [&] {
    const int status = ForEachPiece(shape, [&](int32_t first, int32_t last) {
      if (simple && SamePoint(shape->points[first], shape->points[last])) return TQ_OK;
      if (Matches(shape, first, *end)) {
        Insert(shape, first, points, count, true);
        return kDone;
      }
      if (Matches(shape, last, *end)) {
        Insert(shape, last + 1, points, count, false);
        return kDone;
      }
      return TQ_OK;
    });
    return status == kDone ? TQ_OK : status == TQ_OK ? TQS_ERR_NO_LINE_END : status;
  });
}

int TqsShapeChangePath(TqShape *shape, const TqIntPointZM *start, const TqIntPointZM *middle,
                       const TqIntPointZM *end, const TqIntPointZM *points, int32_t count) {
  if (shape == nullptr || start == nullptr || end == nullptr) return TQ_ERR_NULL_POINTER;
  if (points != nullptr && count < 1) return TQ_ERR_FAILURE;
  if (points == nullptr && count > 0) return TQ_ERR_NULL_POINTER;
  if (points == nullptr) count = 0;
  if (!PathKind(shape)) return TQ_ERR_BAD_ENTITY;
  if (Room(shape, count) != TQ_OK) return TQ_ERR_NO_MEMORY;
  return ChangePath(shape, *start, middle, *end, points, count);
}

int TqsShapeDeletePath(TqShape *shape, const TqIntPointZM *start, const TqIntPointZM *middle,
                       const TqIntPointZM *end) {
  if (middle == nullptr) return TQ_ERR_NULL_POINTER;
  return TqsShapeChangePath(shape, start, middle, end, nullptr, 0);
}

int TqsShapeReplacePathWithArc(TqShape *shape, const TqIntPointZM *start,
                               const TqIntPointZM *middle, const TqIntPointZM *end,
                               int32_t arc_points, double radius) {
  if (shape == nullptr || start == nullptr || end == nullptr) return TQ_ERR_NULL_POINTER;
  if (!PathKind(shape)) return TQ_ERR_BAD_ENTITY;
  const int64_t magnitude = std::llabs(static_cast<int64_t>(arc_points));
  const int32_t n = magnitude <= 15 ? kArcMinPoints
                                    : static_cast<int32_t>(magnitude > kArcMaxPoints
                                                               ? kArcMaxPoints
                                                               : magnitude);
  const bool reverse = arc_points < 0;
  TqsCircleTemplate circle;
  circle.count = n;
  if (TqsGenerateCircleTemplate(&circle) != TQ_OK) return TQ_ERR_FAILURE;
  const TqSimpleIntPoint a{start->x, start->y}, b{end->x, end->y};
  TqSimplePoint centre;
  if (TqsCalcArcCenter(&a, &b, &centre, radius) != TQ_OK) return TQS_ERR_NO_ARC_CENTER;
  const TqSimpleIntPoint c{static_cast<int64_t>(centre.x + 0.5),
                           static_cast<int64_t>(centre.y + 0.5)};
  const int32_t limit = n + 2;
  auto *arc = static_cast<TqSimpleIntPoint *>(std::malloc(limit * sizeof(TqSimpleIntPoint)));
  auto *fresh = static_cast<TqIntPointZM *>(std::malloc(limit * sizeof(TqIntPointZM)));
  int status = TQ_OK;
  if (arc == nullptr || fresh == nullptr) status = TQ_ERR_NO_MEMORY;
  int32_t made = 0;
  if (status == TQ_OK) {
    made = reverse ? TqsTemplateArcSegment(&b, &a, &c, &circle, arc, limit, std::fabs(radius))
                   : TqsTemplateArcSegment(&a, &b, &c, &circle, arc, limit, std::fabs(radius));
    if (made < 0) status = made;
  }
  if (status == TQ_OK && made > 2) {
    const int32_t inner = made - 2;
    const bool measured = start->m != TQ_NO_MEASURE && end->m != TQ_NO_MEASURE;
    for (int32_t k = 1; k <= inner; ++k) {
      const TqSimpleIntPoint &p = arc[reverse ? made - 1 - k : k];
      const double t = static_cast<double>(k) / static_cast<double>(made - 1);
      auto along = [t](int64_t from, int64_t to) {
        return from + static_cast<int64_t>(std::floor(static_cast<double>(to - from) * t + 0.5));
      };
      fresh[k - 1] = TqIntPointZM{p.x, p.y, along(start->z, end->z),
                                  measured ? along(start->m, end->m) : TQ_NO_MEASURE};
    }
    status = TqsShapeChangePath(shape, start, middle, end, fresh, inner);
  }
  std::free(arc);
  std::free(fresh);
  return status;
}

int TqsShapeAddDonut(TqShape *shape, const TqIntPointZM *points, int32_t count) {
  if (shape == nullptr || points == nullptr) return TQ_ERR_NULL_POINTER;
  if (count <= 3) return TQ_ERR_FAILURE;
  if (Kind(shape) != TQ_ENTITY_AREA) return TQ_ERR_BAD_ENTITY;
  if (Room(shape, count) != TQ_OK) return TQ_ERR_NO_MEMORY;
  const TqSimpleIntPoint test = Midpoint(points[0], points[1]);
  return Atomic(shape, [&] {
    int32_t after = -1;
    const int status = WithStaged(shape, [&](const TqsFeatureSpec &spec) {
      double smallest = kNoEnvelope;
      for (const TqsFeaturePath *p = spec.paths_begin; p < spec.paths_end; ++p) {
        if (!(p->area > 0.0) || !TqsPointInShell(&test, p)) continue;
        const double size = static_cast<double>(p->maxx - p->minx) *
                            static_cast<double>(p->maxy - p->miny);
        if (size < smallest) {
          smallest = size;
          after = IndexOf(shape, p->last);
        }
      }
      return TQ_OK;
    });
    if (status != TQ_OK) return status;
    if (after < 0) return TQ_ERR_FAILURE;
    Insert(shape, after + 1, points, count, false);
    return TQ_OK;
  });
}

int TqsShapeDeleteDonut(TqShape *shape, const TqIntPointZM *vertex) {
  if (shape == nullptr || vertex == nullptr) return TQ_ERR_NULL_POINTER;
  if (Kind(shape) != TQ_ENTITY_AREA) return TQ_ERR_BAD_ENTITY;
  return Atomic(shape, [&] {
    int32_t first = -1, last = -1;
    const int status = WithStaged(shape, [&](const TqsFeatureSpec &spec) {
      for (const TqsFeaturePath *p = spec.paths_begin; p < spec.paths_end && first < 0; ++p) {
        if (!(p->area < 0.0)) continue;
        for (const TqSimpleIntPoint *v = p->first; v < p->last; ++v) {
          if (v->x == vertex->x && v->y == vertex->y) {
            first = IndexOf(shape, p->first);
            last = IndexOf(shape, p->last);
            break;
          }
        }
      }
      return TQ_OK;
    });
    if (status != TQ_OK) return status;
    if (first < 0) return TQS_ERR_NO_SUCH_VERTEX;
    Remove(shape, first, last - first + 1);
    return TQ_OK;
  });
}

int TqsShapeDepolygonize(TqShape *shape, const TqIntPointZM *start, const TqIntPointZM *end) {
  if (shape == nullptr || start == nullptr || end == nullptr) return TQ_ERR_NULL_POINTER;
  const int32_t n = shape->num_points;
  if (shape->entity != TQ_ENTITY_AREA || n < 4 ||
      !SamePoint(shape->points[0], shape->points[n - 1]))
    return TQ_ERR_BAD_ENTITY;
  for (int32_t i = 0; i < n; ++i)
    if (tqs_runs::IsSeparator(shape->points[i])) return TQ_ERR_BAD_ENTITY;
  int32_t k = -1;
  for (int32_t i = 0; i + 1 < n && k < 0; ++i)
    if ((Matches(shape, i, *start) && Matches(shape, i + 1, *end)) ||
        (Matches(shape, i, *end) && Matches(shape, i + 1, *start)))
      k = i;
  if (k < 0) return TQS_ERR_NO_SUCH_PATH;
  return Atomic(shape, [&] {
    if (k == 0) {
      Remove(shape, 0, 1);
    } else if (k + 1 == n - 1) {
      Remove(shape, n - 1, 1);
    } else {
      // From the later vertex on through the closing vertex, then from the second vertex to the
      // earlier one: the ring rotated to begin at k + 1, without its closing repeat.
      if (!Rotate(shape, 0, n - 1, k + 1)) return TQ_ERR_NO_MEMORY;
      Remove(shape, n - 1, 1);
    }
    shape->entity = TQ_ENTITY_SIMPLE_LINE;
    return TQ_OK;
  });
}

}  // extern "C"
