/* Owners and small helpers shared by the horizon clipping and the moving of shapes between
 * coordinate references; internal to the geometry library. */
#ifndef STGEOM_TQ_PROJECT_UTIL_H
#define STGEOM_TQ_PROJECT_UTIL_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_unit.h"
#include "coord/horizons/qo_horizon.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_rings.h"

namespace tq_project {

struct ShapeFree {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
struct CoordRefFree {
  void operator()(TqCoordRef *c) const { TqCoordRefFree(c); }
};
struct HorizonFree {
  void operator()(QO_HORIZON *h) const { qo_horizon_del(h); }
};
using ShapePtr = std::unique_ptr<TqShape, ShapeFree>;
using CoordRefPtr = std::unique_ptr<TqCoordRef, CoordRefFree>;
using HorizonPtr = std::unique_ptr<QO_HORIZON, HorizonFree>;

// A new empty shape on a copy of ref; null with the status set when it cannot be made.
inline ShapePtr NewShape(const TqCoordRef *ref, int *status) {
  TqShape *s = nullptr;
  *status = TqShapeCreate(ref, &s);
  if (*status != TQ_OK) {
    TqShapeFree(s);
    return nullptr;
  }
  return ShapePtr(s);
}

// *kept made ready to be filled on a copy of ref as NewShape would give it: empty, without z, m
// or parametric definition (a point array already grown is kept). Made at first use.
inline int ReuseShape(ShapePtr *kept, const TqCoordRef *ref) {
  int status = TQ_OK;
  if (!*kept) {
    *kept = NewShape(ref, &status);
    return status;
  }
  TqShape *s = kept->get();
  // A reference equal byte for byte (the same shared systems, which the kept one holds) is
  // already the copy that setting it would make.
  if (s->coordref == nullptr || std::memcmp(s->coordref, ref, sizeof *ref) != 0) {
    status = TqShapeSetCoordRef(s, ref);
    if (status != TQ_OK) return status;
  }
  TqsShapeMakeEmpty(s);
  std::free(s->z);
  s->z = nullptr;
  std::free(s->m);
  s->m = nullptr;
  std::free(s->parametric);
  s->parametric = nullptr;
  return TQ_OK;
}

// A kept shape grown past points is released.
inline void TrimShape(ShapePtr *kept, int32_t points) {
  if (*kept && (*kept)->capacity > points) kept->reset();
}

inline int Low(const TqShape *s) {
  return s->entity & 0xff;
}

// out := in with its own points, the parametric definition dropped.
inline int CopyNonParametric(const TqShape *in, TqShape *out) {
  int status = TqsShapeDuplicate(in, out);
  if (status == TQ_OK) status = TqsShapeMakeNonParametric(out);
  if (status != TQ_OK) TqsShapeMakeEmpty(out);
  return status;
}

// The verification's "nothing left" and "broken part" are an invalid result for the caller.
inline int InvalidIfEmpty(int status) {
  return (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) ? TQ_ERR_INVALID_SHAPE : status;
}

// The rings of an area part, each closed on its first point, meet nowhere and touch themselves
// nowhere: no vertex but each ring's closing one appears twice.
inline bool DistinctVertices(const TqSimpleIntPoint *p, int32_t n) {
  // Small parts: each vertex looked up in a table on the stack, by equality.
  constexpr int32_t kFew = 128;
  constexpr int kSlotBits = 8;  // twice as many slots as vertices, at most
  if (n <= kFew) {
    int16_t slots[1 << kSlotBits];
    std::fill(std::begin(slots), std::end(slots), static_cast<int16_t>(-1));
    for (int32_t start = 0; start < n;) {
      int32_t end = start + 1;
      while (end < n && !(p[end].x == p[start].x && p[end].y == p[start].y)) ++end;
      if (end >= n) return false;  // a ring left open
      for (int32_t i = start; i < end; ++i) {
        uint64_t h = static_cast<uint64_t>(p[i].x) * 0x9E3779B97F4A7C15ULL ^
                     static_cast<uint64_t>(p[i].y) * 0xC2B2AE3D27D4EB4FULL;
        h ^= h >> 29;
        auto at = static_cast<uint32_t>(h >> (64 - kSlotBits));
        for (; slots[at] >= 0; at = (at + 1) & ((1u << kSlotBits) - 1)) {
          const TqSimpleIntPoint &q = p[slots[at]];
          if (q.x == p[i].x && q.y == p[i].y) return false;
        }
        slots[at] = static_cast<int16_t>(i);
      }
      start = end + 1;
    }
    return true;
  }
  std::vector<TqSimpleIntPoint> v;
  v.reserve(n);
  for (int32_t start = 0; start < n;) {
    int32_t end = start + 1;
    while (end < n && !(p[end].x == p[start].x && p[end].y == p[start].y)) ++end;
    if (end >= n) return false;  // a ring left open
    v.insert(v.end(), p + start, p + end);
    start = end + 1;
  }
  auto less = [](const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  };
  std::sort(v.begin(), v.end(), less);
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i].x == v[i - 1].x && v[i].y == v[i - 1].y) return false;
  return true;
}

// Whether the ring p[0..n-1] (closed, n >= 4, vertices distinct but for the closing one) passes
// the segment test of verification whatever the turns of its segments: no two segments but
// neighbours (the last and the first among them) have boxes that meet, and of two neighbours
// neither box lies within the other's (no turn back along the segment before). The answer uses
// comparisons of coordinates only. False when it cannot tell (many segments).
inline bool SegmentBoxesApart(const TqSimpleIntPoint *p, int32_t n) {
  constexpr int32_t kFew = 128;
  const int32_t segments = n - 1;
  if (segments < 3 || segments > kFew) return false;
  struct Box {
    int64_t minx, miny, maxx, maxy;
  };
  Box box[kFew];
  int16_t order[kFew];
  for (int32_t i = 0; i < segments; ++i) {
    box[i] = Box{std::min(p[i].x, p[i + 1].x), std::min(p[i].y, p[i + 1].y),
                 std::max(p[i].x, p[i + 1].x), std::max(p[i].y, p[i + 1].y)};
    order[i] = static_cast<int16_t>(i);
  }
  std::sort(order, order + segments,
            [&](int16_t a, int16_t b) { return box[a].minx < box[b].minx; });
  auto within = [&](const Box &a, const Box &b) {
    return a.minx >= b.minx && a.maxx <= b.maxx && a.miny >= b.miny && a.maxy <= b.maxy;
  };
  for (int32_t u = 0; u < segments; ++u) {
    const Box &a = box[order[u]];
    for (int32_t w = u + 1; w < segments && box[order[w]].minx <= a.maxx; ++w) {
      const Box &b = box[order[w]];
      if (b.miny > a.maxy || a.miny > b.maxy) continue;
      const int32_t i = std::min(order[u], order[w]), j = std::max(order[u], order[w]);
      if (j != i + 1 && !(i == 0 && j == segments - 1)) return false;
      if (within(a, b) || within(b, a)) return false;
    }
  }
  return true;
}

// Builds the area of one ring of n coordinates (z and m when given) into shape, on its reference,
// as TqShapeGeneratePolygon would, and verifies it when the verification can be answered without
// its search: a closed ring of distinct vertices turning counter-clockwise whose segments stay
// apart (SegmentBoxesApart). Then verification keeps the ring as it is and sets the envelope,
// area, length and flags set here. False, with the shape to be built by TqShapeGeneratePolygon,
// otherwise.
inline bool BuildPlainRing(int32_t n, const TqSimplePoint *xy, const double *z, const double *m,
                           TqShape *shape) {
  constexpr int32_t kFew = 128;
  if (n < 4 || n > kFew + 1 || xy == nullptr || !TqsShapeIsActive(shape) ||
      (shape->flags & TQ_FLAG_READ_ONLY) != 0)
    return false;
  TqsShapeMakeEmpty(shape);
  if (z == nullptr && shape->z != nullptr) {
    std::free(shape->z);
    shape->z = nullptr;
  }
  if (m == nullptr && shape->m != nullptr) {
    std::free(shape->m);
    shape->m = nullptr;
  }
  // The room the polygon builder gives one part.
  if (TqsShapeAllocate(shape, 1 + (n / 3) * 5 + 5, z ? 1 : 0, m ? 1 : 0) != TQ_OK ||
      TqsSimplePointsToSystem(shape->coordref, n, xy, z, m, shape->points, shape->z, shape->m) !=
          TQ_OK)
    return false;
  shape->num_points = n;
  shape->entity = TQ_ENTITY_AREA;
  const TqSimpleIntPoint *p = shape->points;
  if (!(p[0].x == p[n - 1].x && p[0].y == p[n - 1].y)) return false;
  if (shape->z != nullptr && shape->z[0] != shape->z[n - 1]) return false;
  if (!DistinctVertices(p, n) || !(TqsShellArea(p, p + n - 1) > 0.0) ||
      !SegmentBoxesApart(p, n))
    return false;
  if (TqsNvelop(shape) != TQ_OK) return false;
  TqsShapeSetJoinedRingFlags(shape, 0, 0);
  shape->flags &= static_cast<uint16_t>(~TQ_FLAG_INCLUSIONS_ARE_RINGS);
  shape->area = TqsShapeArea(shape);
  shape->length = TqsShapeLength(shape);
  shape->flags &= static_cast<uint16_t>(~TQ_FLAG_TRUSTED_AREA);
  TqsShapeSetJoinedRingFlags(shape, 1, 0);
  TqsShapeSetCalcFlags(shape, 1);
  return true;
}

// s holds nothing but part, appended to it while it was empty, and part was verified by the
// builder that made it: verifying s again would find what that verification found. For a single
// area part that has no joined rings, s takes over the part's measures and verification flags
// (as the verification sets them on s, a multipart shape of one part) and the answer is true;
// otherwise (also for rings that touch themselves or each other, which a second verification may
// judge otherwise) s is left alone for the full verification. distinct: part's vertices are known
// to be distinct but for each ring's closing one.
inline bool TakeOverVerification(const TqShape *part, TqShape *s, bool distinct = false) {
  constexpr uint16_t kCurrent =
      TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_AREA_CURRENT | TQ_FLAG_LENGTH_CURRENT;
  constexpr uint16_t kSet = kCurrent | TQ_FLAG_JOINED_TESTED;
  constexpr uint16_t kCleared = kSet | TQ_FLAG_JOINED_FOUND | TQ_FLAG_INCLUSIONS_ARE_RINGS |
                                TQ_FLAG_TRUSTED_AREA;
  if (part->entity != TQ_ENTITY_AREA || (part->flags & (kSet | TQ_FLAG_JOINED_FOUND)) != kSet)
    return false;
  const int32_t n = part->num_points;
  if (n < 1 || s->num_points != n || Low(s) != TQ_ENTITY_AREA ||
      (s->z == nullptr) != (part->z == nullptr) || (s->m == nullptr) != (part->m == nullptr))
    return false;
  if (std::memcmp(s->points, part->points, sizeof(TqSimpleIntPoint) * n) != 0 ||
      (s->z != nullptr && std::memcmp(s->z, part->z, sizeof(int64_t) * n) != 0) ||
      (s->m != nullptr && std::memcmp(s->m, part->m, sizeof(int64_t) * n) != 0))
    return false;
  if (!distinct && !DistinctVertices(part->points, n)) return false;
  s->envelope = part->envelope;
  s->zmin = part->zmin;
  s->zmax = part->zmax;
  s->mmin = part->mmin;
  s->mmax = part->mmax;
  s->area = part->area;
  s->length = part->length;
  s->flags = static_cast<uint16_t>((s->flags & ~kCleared) | kSet);
  return true;
}

// A reference of our own holding the coordinate system cs, which coordinate references share
// (and never change while any holds it): as long as it lives, the address cs names that system
// and no other. Null when cs is not such a shared system (holding it would make a copy).
inline CoordRefPtr HoldSystem(const qo_struct_t *cs) {
  TqCoordRef *raw = nullptr;
  if (cs == nullptr || TqCoordRefCreate(&raw) != TQ_OK) return nullptr;
  CoordRefPtr ref(raw);
  if (TqCoordRefSetCoordSys(ref.get(), cs) != TQ_OK || ref->coordsys != cs) return nullptr;
  return ref;
}

// Radians per unit of a geographic system's angular unit.
inline double AngularFactor(const qo_struct_t *gcs) {
  return qo_unit_factor(qo_geogcs_unit(gcs));
}

}  // namespace tq_project

#endif
