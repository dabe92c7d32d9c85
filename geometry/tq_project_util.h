/* Owners and small helpers shared by the horizon clipping and the moving of shapes between
 * coordinate references; internal to the geometry library. */
#ifndef STGEOM_TQ_PROJECT_UTIL_H
#define STGEOM_TQ_PROJECT_UTIL_H

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_unit.h"
#include "coord/horizons/qo_horizon.h"
#include "shape/model/tq_envelope.h"
#include "shape/model/tq_grid.h"
#include "shape/model/tq_same_bytes.h"
#include "shape/model/tq_shape.h"
#include "shape/model/tq_thread_own.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_extent.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_turns.h"

// The count points of xy_in put on c's grid as TqsSimplePointsToSystem puts them (x and y only)
// into xy_out, and those steps back to coordinates as TqsSimplePointsToPlane gives them into
// xy_back, in one pass (each pair of points to steps and straight back); xy_back may be xy_in.
// axes: c's conversions made ready (TqsGridAxesMake of c or of a reference equal to it byte for
// byte), or null to take the thread's kept ones. TQ_OK, or TQ_ERR_OUT_OF_GRID with both outputs
// partly written (shape/model/tq_units.cpp).
extern "C" int TqsSimplePointsOntoGrid(const TqCoordRef *c, int count, const TqSimplePoint *xy_in,
                                       TqSimpleIntPoint *xy_out, TqSimplePoint *xy_back,
                                       const void *axes);
// The count steps xy_in of from's grid to coordinates as TqsSimplePointsToPlane gives them, and
// those through TqsSimplePointsOntoGrid onto c's grid (xy_out) and back (xy_back), in one pass.
extern "C" int TqsSimplePointsRegrid(const TqCoordRef *from, const TqCoordRef *c, int count,
                                     const TqSimpleIntPoint *xy_in, TqSimpleIntPoint *xy_out,
                                     TqSimplePoint *xy_back, const void *axes);
// The conversions of c's grid both ways made ready for the two calls above, for a reference
// kept unchanged while they are used (null when memory is short); released by TqsGridAxesFree.
extern "C" void *TqsGridAxesMake(const TqCoordRef *c);
extern "C" void TqsGridAxesFree(void *axes);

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

using tq_bytes::CopyBytes;
using tq_bytes::SameBytes;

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

// s given a copy of ref as TqShapeSetCoordRef gives it (s active and writable), unless it holds
// one already: a reference equal byte for byte (the same shared systems, which s's holds) is the
// copy that setting it would make. *same, when asked for, is set true when s's reference was found
// equal to ref byte for byte (and left alone otherwise).
inline int AdoptCoordRef(TqShape *s, const TqCoordRef *ref, bool *same = nullptr) {
  if (s->coordref != nullptr && SameBytes<sizeof *ref>(s->coordref, ref)) {
    if (same != nullptr) *same = true;
    return TQ_OK;
  }
  return TqShapeSetCoordRef(s, ref);
}

// *kept made ready to be filled on a copy of ref as NewShape would give it: empty, without z, m
// or parametric definition (a point array already grown is kept). Made at first use. With
// any_ref, a kept shape keeps the reference it has: the caller gives it its own before use.
// *same, when asked for: whether the shape's reference is known equal to ref byte for byte.
inline int ReuseShape(ShapePtr *kept, const TqCoordRef *ref, bool any_ref = false,
                      bool *same = nullptr) {
  if (same != nullptr) *same = false;
  int status = TQ_OK;
  if (!*kept) {
    *kept = NewShape(ref, &status);
    return status;
  }
  TqShape *s = kept->get();
  if (!any_ref || s->coordref == nullptr) {
    status = AdoptCoordRef(s, ref, same);
    if (status != TQ_OK) return status;
  }
  TqsShapeMakeEmpty(s);
  // Most kept shapes hold none of the three: no call for them.
  if (s->z != nullptr) {
    std::free(s->z);
    s->z = nullptr;
  }
  if (s->m != nullptr) {
    std::free(s->m);
    s->m = nullptr;
  }
  if (s->parametric != nullptr) {
    std::free(s->parametric);
    s->parametric = nullptr;
  }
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

// The most points of a ring that BuildPlainRing builds itself: the size up to which the ring
// searches read points in order (longer rings, which the verifier may judge otherwise through its
// sorted copies, go to the polygon builder).
constexpr int32_t kPlainRingPoints = 1000;

// The box of a segment.
struct SegmentBox {
  int64_t minx, maxx, miny, maxy;
};

// SegmentBoxesApart for at most kFewSegments segments, by the signs of differences: boxes a
// and b meet when none of a.maxx - b.minx, b.maxx - a.minx, a.maxy - b.miny, b.maxy - a.miny is
// negative, that is when their bitwise or is not; a lies within b when none of a.minx - b.minx,
// b.maxx - a.maxx, a.miny - b.miny, b.maxy - a.maxy is. Those differences are exact while the
// ring spans less than 2^62 steps either way; no answer (nullopt) for a wider ring, or one
// reaching within FewBoxes::kBeyond steps of the largest step count. Pairs are taken two at a
// time, in the two lanes of a vector, or four at a time where the processor has 256-bit integer
// vectors.
constexpr int32_t kFewSegments = 32;

// The boxes of a ring of few segments, laid out for the vector tests: the first box again at
// index segments, then points beyond the ring's envelope, the k-th (k from 1) at k steps past
// its greatest x and y, each of which meets no box of the ring and lies within no other point.
struct FewBoxes {
  static constexpr int32_t kBeyond = 4;
  static constexpr int32_t kRoom = kFewSegments + 1 + kBeyond;
  int64_t minx[kRoom], maxx[kRoom], miny[kRoom], maxy[kRoom];
};

// The few-segment test with vectors of Lanes lanes (2 or 4). Past the last pair of a step, the
// lanes pair the first box again (index segments) with a box of the ring at the distance tested
// (a pair of the ring that is itself tested), or a box with a point beyond, or two points beyond:
// pairs that neither meet nor lie one within the other.
// The vector of int64 values of Lanes lanes.
template <int Lanes>
struct LaneVector;
template <>
struct LaneVector<2> {
  using type = int64_t __attribute__((vector_size(16)));
};
template <>
struct LaneVector<4> {
  using type = int64_t __attribute__((vector_size(32)));
};

template <int Lanes>
[[gnu::always_inline]] inline std::optional<bool> FewBoxesApartBy(const TqSimpleIntPoint *p,
                                                                  int32_t segments,
                                                                  TqIntEnvelope *envelope) {
  using V = typename LaneVector<Lanes>::type;
  FewBoxes boxes;
  int64_t *const minx = boxes.minx, *const maxx = boxes.maxx, *const miny = boxes.miny,
                 *const maxy = boxes.maxy;
  // Loads through a pointer: no vector passes by value (whose way of passing depends on the
  // processor's units).
  auto load = [](V *v, const void *at) { std::memcpy(v, at, sizeof *v); };
  TqIntEnvelope env{p[0].x, p[0].y, p[0].x, p[0].y};
  int32_t i = 0;
  if constexpr (Lanes == 4) {
    // Four segments a step from the points as they lie (x, y, x, y): the least and greatest of
    // each coordinate of a segment's two ends, then the x and the y of the four gathered.
    V low = {p[0].x, p[0].y, p[0].x, p[0].y}, high = low;
    for (; i + 4 <= segments; i += 4) {
      V a0, a1, b0, b1;
      load(&a0, p + i), load(&a1, p + i + 2), load(&b0, p + i + 1), load(&b1, p + i + 3);
      const V less0 = a0 < b0, less1 = a1 < b1;
      const V min0 = less0 ? a0 : b0, max0 = less0 ? b0 : a0;
      const V min1 = less1 ? a1 : b1, max1 = less1 ? b1 : a1;
      const V gx0 = __builtin_shufflevector(min0, min1, 0, 2, 4, 6);
      const V gy0 = __builtin_shufflevector(min0, min1, 1, 3, 5, 7);
      const V gx1 = __builtin_shufflevector(max0, max1, 0, 2, 4, 6);
      const V gy1 = __builtin_shufflevector(max0, max1, 1, 3, 5, 7);
      std::memcpy(minx + i, &gx0, sizeof gx0);
      std::memcpy(miny + i, &gy0, sizeof gy0);
      std::memcpy(maxx + i, &gx1, sizeof gx1);
      std::memcpy(maxy + i, &gy1, sizeof gy1);
      const V lower = min0 < min1 ? min0 : min1, higher = max0 < max1 ? max1 : max0;
      low = lower < low ? lower : low;
      high = high < higher ? higher : high;
    }
    env = TqIntEnvelope{std::min(low[0], low[2]), std::min(low[1], low[3]),
                        std::max(high[0], high[2]), std::max(high[1], high[3])};
  }
  for (; i < segments; ++i) {
    const TqSimpleIntPoint &a = p[i], &b = p[i + 1];
    minx[i] = std::min(a.x, b.x);
    maxx[i] = std::max(a.x, b.x);
    miny[i] = std::min(a.y, b.y);
    maxy[i] = std::max(a.y, b.y);
    env.minx = std::min(env.minx, minx[i]);
    env.maxx = std::max(env.maxx, maxx[i]);
    env.miny = std::min(env.miny, miny[i]);
    env.maxy = std::max(env.maxy, maxy[i]);
  }
  constexpr uint64_t kSpan = uint64_t{1} << 62;
  constexpr int64_t kTop = INT64_MAX - FewBoxes::kBeyond;
  if (static_cast<uint64_t>(env.maxx) - static_cast<uint64_t>(env.minx) >= kSpan ||
      static_cast<uint64_t>(env.maxy) - static_cast<uint64_t>(env.miny) >= kSpan ||
      env.maxx >= kTop || env.maxy >= kTop)
    return std::nullopt;
  minx[segments] = minx[0];
  maxx[segments] = maxx[0];
  miny[segments] = miny[0];
  maxy[segments] = maxy[0];
  static_assert(FewBoxes::kBeyond % Lanes == 0);
  for (int32_t k = 0; k < FewBoxes::kBeyond; k += Lanes) {
    V x, y;
    for (int l = 0; l < Lanes; ++l) {
      x[l] = env.maxx + (k + l + 1);
      y[l] = env.maxy + (k + l + 1);
    }
    const int32_t at = segments + 1 + k;
    std::memcpy(minx + at, &x, sizeof x);
    std::memcpy(maxx + at, &x, sizeof x);
    std::memcpy(miny + at, &y, sizeof y);
    std::memcpy(maxy + at, &y, sizeof y);
  }
  auto all_negative = [](const V &v) {
    int64_t all = v[0];
    for (int k = 1; k < Lanes; ++k) all &= v[k];
    return all < 0;
  };
  // Neighbours always meet (they share a vertex): neither box may lie within the other. Box i
  // and box i + 1, Lanes at a time.
  V within;
  for (int k = 0; k < Lanes; ++k) within[k] = -1;
  for (i = 0; i < segments; i += Lanes) {
    V ax0, ax1, ay0, ay1, bx0, bx1, by0, by1;
    load(&ax0, minx + i), load(&ax1, maxx + i), load(&ay0, miny + i), load(&ay1, maxy + i);
    load(&bx0, minx + i + 1), load(&bx1, maxx + i + 1), load(&by0, miny + i + 1);
    load(&by1, maxy + i + 1);
    within &= ((ax0 - bx0) | (bx1 - ax1) | (ay0 - by0) | (by1 - ay1)) &
              ((bx0 - ax0) | (ax1 - bx1) | (by0 - ay0) | (ay1 - by1));
  }
  if (!all_negative(within)) return false;
  // Every other pair (the last segment and the first are neighbours) must stay apart: the pairs
  // (i, i + d) for each distance d from 2 to segments - 2, Lanes at a time.
  V apart = within;  // all lanes negative here
  for (int32_t d = 2; d + 2 <= segments; ++d) {
    for (i = 0; i + d < segments; i += Lanes) {
      V ax0, ax1, ay0, ay1, bx0, bx1, by0, by1;
      load(&ax0, minx + i), load(&ax1, maxx + i), load(&ay0, miny + i), load(&ay1, maxy + i);
      load(&bx0, minx + i + d), load(&bx1, maxx + i + d), load(&by0, miny + i + d);
      load(&by1, maxy + i + d);
      apart &= (ax1 - bx0) | (bx1 - ax0) | (ay1 - by0) | (by1 - ay0);
    }
  }
  if (!all_negative(apart)) return false;
  *envelope = env;
  return true;
}

[[gnu::noinline]] inline std::optional<bool> FewBoxesApartNarrow(const TqSimpleIntPoint *p,
                                                                 int32_t segments,
                                                                 TqIntEnvelope *envelope) {
  return FewBoxesApartBy<2>(p, segments, envelope);
}

[[gnu::target("avx2"), gnu::noinline]] inline std::optional<bool> FewBoxesApartWide(
    const TqSimpleIntPoint *p, int32_t segments, TqIntEnvelope *envelope) {
  return FewBoxesApartBy<4>(p, segments, envelope);
}

// Whether the moves take their four-lane roads (the few-segment box test, the scan of an input's
// points in ViewWithExtent). WideRoads(allow) turns them off, or back on where the processor has
// them (for the tests of both roads), and answers whether they are taken now.
inline tq_grid::VectorRoad g_wide_roads;
inline bool WideRoadsTaken() {
  return g_wide_roads.Taken();
}
inline int WideRoads(bool allow) {
  return g_wide_roads.Allow(allow);
}

// Whether none of the n points of p has an x of -1 and none repeats the one before, with their
// envelope (when the answer is true), in one pass without branches.
[[gnu::always_inline]] inline bool PlainPointsIn(const TqSimpleIntPoint *p, int32_t n, int32_t i,
                                                 bool plain, TqIntEnvelope *envelope) {
  TqIntEnvelope env = *envelope;
  for (; i < n; ++i) {
    const TqSimpleIntPoint &q = p[i];
    plain &= (q.x != -1) & !((q.x == p[i - 1].x) & (q.y == p[i - 1].y));
    env.minx = std::min(env.minx, q.x);
    env.miny = std::min(env.miny, q.y);
    env.maxx = std::max(env.maxx, q.x);
    env.maxy = std::max(env.maxy, q.y);
  }
  *envelope = env;
  return plain;
}

inline bool PlainPoints(const TqSimpleIntPoint *p, int32_t n, TqIntEnvelope *envelope) {
  *envelope = TqIntEnvelope{p[0].x, p[0].y, p[0].x, p[0].y};
  return PlainPointsIn(p, n, 1, p[0].x != -1, envelope);
}

// PlainPoints two points a step, in the lanes x, y, x, y of a 256-bit vector: a point repeats the
// one before where both its lanes equal those of the vector loaded a point earlier.
[[gnu::target("avx2"), gnu::noinline]] inline bool PlainPointsWide(const TqSimpleIntPoint *p,
                                                                   int32_t n,
                                                                   TqIntEnvelope *envelope) {
  using V = int64_t __attribute__((vector_size(32)));
  V low = {p[0].x, p[0].y, p[0].x, p[0].y}, high = low, bad = {0, 0, 0, 0};
  constexpr V kMinusOne = {-1, -1, -1, -1}, kXLanes = {-1, 0, -1, 0};
  int32_t i = 1;
  for (; i + 2 <= n; i += 2) {
    V a, b;
    std::memcpy(&a, p + i, sizeof a);
    std::memcpy(&b, p + i - 1, sizeof b);
    const V same = a == b;
    bad |= (same & __builtin_shufflevector(same, same, 1, 0, 3, 2)) | ((a == kMinusOne) & kXLanes);
    low = a < low ? a : low;
    high = high < a ? a : high;
  }
  *envelope = TqIntEnvelope{std::min(low[0], low[2]), std::min(low[1], low[3]),
                            std::max(high[0], high[2]), std::max(high[1], high[3])};
  const bool plain = p[0].x != -1 && ((bad[0] | bad[1]) | (bad[2] | bad[3])) == 0;
  return PlainPointsIn(p, n, i, plain, envelope);
}

// PlainPoints on the road the processor has (WideRoads).
inline bool PlainPointsOf(const TqSimpleIntPoint *p, int32_t n, TqIntEnvelope *envelope) {
  return WideRoadsTaken() ? PlainPointsWide(p, n, envelope) : PlainPoints(p, n, envelope);
}

inline std::optional<bool> FewSegmentBoxesApart(const TqSimpleIntPoint *p, int32_t segments,
                                                TqIntEnvelope *envelope) {
  return WideRoadsTaken() ? FewBoxesApartWide(p, segments, envelope)
                        : FewBoxesApartNarrow(p, segments, envelope);
}

// SegmentBoxesApart on its working arrays (segments of each).
inline bool SegmentBoxesApartIn(const TqSimpleIntPoint *p, int32_t segments, SegmentBox *box,
                                SegmentBox *sorted, uint64_t *keys, TqIntEnvelope *envelope) {
  TqIntEnvelope env{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int32_t i = 0; i < segments; ++i) {
    const TqSimpleIntPoint &a = p[i], &b = p[i + 1];
    SegmentBox &s = box[i];
    s.minx = std::min(a.x, b.x);
    s.maxx = std::max(a.x, b.x);
    s.miny = std::min(a.y, b.y);
    s.maxy = std::max(a.y, b.y);
    env.minx = std::min(env.minx, s.minx);
    env.maxx = std::max(env.maxx, s.maxx);
    env.miny = std::min(env.miny, s.miny);
    env.maxy = std::max(env.maxy, s.maxy);
  }
  auto within = [](const SegmentBox &a, const SegmentBox &b) {
    return a.minx >= b.minx && a.maxx <= b.maxx && a.miny >= b.miny && a.maxy <= b.maxy;
  };
  // Few segments: every pair. Neighbours always meet (they share a vertex).
  constexpr int32_t kEveryPair = 32;
  if (segments <= kEveryPair) {
    for (int32_t i = 0; i < segments; ++i) {
      const SegmentBox &a = box[i], &b = box[i + 1 < segments ? i + 1 : 0];
      if (within(a, b) || within(b, a)) return false;
    }
    for (int32_t i = 0; i + 2 < segments; ++i) {
      const SegmentBox &a = box[i];
      bool meets = false;
      for (int32_t j = i + 2; j < segments - (i == 0 ? 1 : 0); ++j) {
        const SegmentBox &b = box[j];
        meets |= (b.minx <= a.maxx) & (a.minx <= b.maxx) & (b.miny <= a.maxy) & (a.miny <= b.maxy);
      }
      if (meets) return false;
    }
    *envelope = env;
    return true;
  }
  // The segments in order of least x: by keys holding the least x above the origin env.minx and
  // the segment's index below it, or, for a ring too wide for that, by comparisons.
  constexpr int kIndexBits = 16;
  constexpr uint64_t kIndexMask = (uint64_t{1} << kIndexBits) - 1;
  const auto lo = static_cast<uint64_t>(env.minx);
  const bool packed = static_cast<uint64_t>(env.maxx) - lo < (uint64_t{1} << (64 - kIndexBits)) &&
                      static_cast<uint64_t>(segments) <= kIndexMask + 1;
  if (packed) {
    for (int32_t i = 0; i < segments; ++i)
      keys[i] = ((static_cast<uint64_t>(box[i].minx) - lo) << kIndexBits) | static_cast<uint64_t>(i);
    std::sort(keys, keys + segments);
  } else {
    for (int32_t i = 0; i < segments; ++i) keys[i] = static_cast<uint64_t>(i);
    std::sort(keys, keys + segments,
              [&](uint64_t a, uint64_t b) { return box[a].minx < box[b].minx; });
  }
  const uint64_t mask = packed ? kIndexMask : ~uint64_t{0};
  for (int32_t k = 0; k < segments; ++k) sorted[k] = box[keys[k] & mask];
  // Every pair of boxes that meet is met: the boxes after a in the order whose least x is not
  // beyond a's greatest x.
  for (int32_t u = 0; u < segments; ++u) {
    const SegmentBox &a = sorted[u];
    for (int32_t w = u + 1; w < segments && sorted[w].minx <= a.maxx; ++w) {
      const SegmentBox &b = sorted[w];
      if (b.miny > a.maxy || a.miny > b.maxy) continue;
      const auto i = static_cast<int32_t>(keys[u] & mask), j = static_cast<int32_t>(keys[w] & mask);
      const int32_t apart = i > j ? i - j : j - i;
      if (apart != 1 && apart != segments - 1) return false;
      if (within(a, b) || within(b, a)) return false;
    }
  }
  *envelope = env;
  return true;
}

// Whether the ring p[0..n-1] (closed, n >= 4) passes the segment test of verification whatever
// the turns of its segments: no two segments but neighbours (the last and the first among them)
// have boxes that meet, and of two neighbours neither box lies within the other's (no turn back
// along the segment before). The answer uses comparisons of coordinates only and does not depend
// on the order in which pairs are met. *envelope is the ring's envelope when the answer is true.
// False when it cannot tell (more than kPlainRingPoints points).
// A ring that passes has distinct vertices but for the closing one: a vertex met again two or more
// segments later is shared by boxes of segments that are not neighbours; one met again at the
// next vertex makes a segment whose box (a point) lies within its neighbour's; one met again
// after one segment makes that segment's box equal to the next one's.
inline bool SegmentBoxesApart(const TqSimpleIntPoint *p, int32_t n, TqIntEnvelope *envelope) {
  constexpr int32_t kMost = kPlainRingPoints - 1;
  const int32_t segments = n - 1;
  if (segments < 3 || segments > kMost) return false;
  if (segments <= kFewSegments) {
    if (const std::optional<bool> few = FewSegmentBoxesApart(p, segments, envelope)) return *few;
  }
  // Small rings on the stack; larger ones in arrays the thread keeps.
  constexpr int32_t kOnStack = 128;
  if (segments <= kOnStack) {
    SegmentBox box[kOnStack], sorted[kOnStack];
    uint64_t keys[kOnStack];
    return SegmentBoxesApartIn(p, segments, box, sorted, keys, envelope);
  }
  struct Arrays {
    SegmentBox box[kMost], sorted[kMost];
    uint64_t keys[kMost];
  };
  Arrays &arrays = tq_thread::Own<Arrays>();
  return SegmentBoxesApartIn(p, segments, arrays.box, arrays.sorted, arrays.keys, envelope);
}

// Whether the closed ring p[0..n-1] (n >= 4) is convex: a strict left turn at every vertex (the
// closing one included), the edges' directions going once round. Such a ring is simple and its
// vertices are distinct but for the closing one; the polygon builder hands a ring without z and m
// that passes to the verification's own convex test, which finds what its search would. Exact:
// products in 64 bits on rings spanning less than 2^31 steps either way, else in 128 bits; false
// for a ring spanning 2^62 steps or more. *envelope is the ring's envelope when the answer is
// true.
inline bool ConvexRingNarrow(const TqSimpleIntPoint *p, int32_t n, TqIntEnvelope *envelope) {
  if (n < 4) return false;
  const TqIntEnvelope env = TqEnvelopeOfPoints({p, static_cast<size_t>(n)});
  const uint64_t span = std::max(static_cast<uint64_t>(env.maxx) - static_cast<uint64_t>(env.minx),
                                 static_cast<uint64_t>(env.maxy) - static_cast<uint64_t>(env.miny));
  if (span >= uint64_t{1} << 62) return false;
  // Differences below 2^31: products below 2^62, their difference below 2^63.
  const bool turns = span < uint64_t{1} << 31 ? TqsTurnsOnceLeft<int64_t>(p, n - 1)
                                              : TqsTurnsOnceLeft<__int128>(p, n - 1);
  if (!turns) return false;
  *envelope = env;
  return true;
}

// Two points in the lanes x, y, x, y of a 256-bit vector.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i TwoPoints(const TqSimpleIntPoint &lo,
                                                                    const TqSimpleIntPoint &hi) {
  __m128i l, h;
  std::memcpy(&l, &lo, sizeof l);
  std::memcpy(&h, &hi, sizeof h);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(l), h, 1);
}

// The most edges of a ring that ConvexRingWide takes (one bit each in a word).
constexpr int32_t kWideConvexEdges = 64;

// ConvexRingNarrow two points a step in the lanes x, y, x, y of 256-bit vectors, for rings of at
// most kWideConvexEdges edges (one bit each); longer ones go to ConvexRingNarrow. The turns: on
// rings spanning less than 2^31 steps, products of the differences (of 32 bits) multiplied
// exactly in the vector; on rings spanning less than 2^51 steps, in doubles (the differences
// converted exactly), where a turn counts as left only when the rounded difference of products
// exceeds 2^-50 times the sum of their sizes (the rounding errs by less than 2^-52 times that
// sum); a ring with a turn not so found left is asked again exactly (TqsTurnsOnceLeft). Wider
// rings are asked exactly.
[[gnu::target("avx2"), gnu::noinline]] inline bool ConvexRingWide(const TqSimpleIntPoint *p,
                                                                  int32_t n,
                                                                  TqIntEnvelope *envelope) {
  using V = int64_t __attribute__((vector_size(32)));
  const int32_t last = n - 1;
  if (n < 4 || last > kWideConvexEdges) return ConvexRingNarrow(p, n, envelope);
  // The envelope, two points a step (points 1 to last, the last repeating the first).
  V low = {p[0].x, p[0].y, p[0].x, p[0].y}, high = low;
  int32_t i = 1;
  for (; i + 2 <= n; i += 2) {
    V a;
    std::memcpy(&a, p + i, sizeof a);
    low = a < low ? a : low;
    high = high < a ? a : high;
  }
  TqIntEnvelope env{std::min(low[0], low[2]), std::min(low[1], low[3]),
                    std::max(high[0], high[2]), std::max(high[1], high[3])};
  for (; i < n; ++i) TqEnvelopeExtend(env, p[i]);
  const uint64_t span = std::max(static_cast<uint64_t>(env.maxx) - static_cast<uint64_t>(env.minx),
                                 static_cast<uint64_t>(env.maxy) - static_cast<uint64_t>(env.miny));
  if (span >= uint64_t{1} << 62) return false;
  const bool narrow = span < uint64_t{1} << 31;
  if (!narrow && span >= uint64_t{1} << 51) {
    if (!TqsTurnsOnceLeft<__int128>(p, last)) return false;
    *envelope = env;
    return true;
  }
  // The ring's points read as if the one before the first stood ahead of them and the second and
  // third after them, q[0] = p[last - 1], q[j] = p[j - 1], q[n + 1] = p[1], q[n + 2] = p[2], so
  // that every vertex k (q[k + 1]) has both neighbours: an odd last step takes vertex 0 (and edge
  // 0) again, which changes no answer (and no bit below edge last). Two points q[j], q[j + 1] are
  // read from p where both lie in it, else put together (TwoPoints).
  // The turns at vertices k and k + 1 from the edges into them (u) and out of them (w); the
  // products ux wy and uy wx in the lanes of each vertex, their difference in its first lane.
  const __m256i zero = _mm256_setzero_si256();
  const __m256i odd = _mm256_setr_epi64x(0, -1, 0, -1);
  // Differences below 2^51 as doubles: the bits of 1.5 2^52 + d, less 1.5 2^52.
  const __m256i magic_bits = _mm256_set1_epi64x(0x4338000000000000);
  const __m256d magic = _mm256_set1_pd(6755399441055744.0);
  const __m256d margin = _mm256_set1_pd(0x1p-50);
  const __m256d sign = _mm256_set1_pd(-0.0);
  __m256i left = _mm256_set1_epi64x(-1);
  uint64_t up = 0;  // bit k: edge k (from point k to k + 1) lies in the upper half plane
  for (int32_t k = 0; k < last; k += 2) {
    __m256i a, b, c;
    if (k == 0)
      a = TwoPoints(p[last - 1], p[0]);
    else
      std::memcpy(&a, p + (k - 1), sizeof a);
    std::memcpy(&b, p + k, sizeof b);
    if (k + 2 <= last)
      std::memcpy(&c, p + (k + 1), sizeof c);
    else
      c = TwoPoints(p[last], p[1]);
    const __m256i u = _mm256_sub_epi64(b, a), w = _mm256_sub_epi64(c, b);
    if (narrow) {
      const __m256i products = _mm256_mul_epi32(u, _mm256_shuffle_epi32(w, 0x4e));
      const __m256i cross = _mm256_sub_epi64(products, _mm256_shuffle_epi32(products, 0x4e));
      left = _mm256_and_si256(left, _mm256_or_si256(_mm256_cmpgt_epi64(cross, zero), odd));
    } else {
      const __m256d ud =
          _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(u, magic_bits)), magic);
      const __m256d wd =
          _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(w, magic_bits)), magic);
      const __m256d products = _mm256_mul_pd(ud, _mm256_permute_pd(wd, 0x5));
      const __m256d swapped = _mm256_permute_pd(products, 0x5);
      const __m256d cross = _mm256_sub_pd(products, swapped);
      const __m256d size =
          _mm256_add_pd(_mm256_andnot_pd(sign, products), _mm256_andnot_pd(sign, swapped));
      const __m256d sure = _mm256_cmp_pd(cross, _mm256_mul_pd(size, margin), _CMP_GT_OQ);
      left = _mm256_and_si256(left, _mm256_or_si256(_mm256_castpd_si256(sure), odd));
    }
    // Edges k and k + 1 (w) in the upper half plane: dy > 0, or dy = 0 and dx > 0 (dx in the
    // first lane of an edge).
    const __m256i positive = _mm256_cmpgt_epi64(w, zero), nought = _mm256_cmpeq_epi64(w, zero);
    const __m256i upper = _mm256_or_si256(
        _mm256_shuffle_epi32(positive, 0x4e),
        _mm256_and_si256(_mm256_shuffle_epi32(nought, 0x4e), positive));
    const int bits = _mm256_movemask_pd(_mm256_castsi256_pd(upper));
    up |= static_cast<uint64_t>((bits & 1) | ((bits >> 1) & 2)) << k;
  }
  const bool turns = _mm256_movemask_pd(_mm256_castsi256_pd(left)) == 0xf;
  // A turn in doubles not surely left: asked exactly.
  if (!turns && !narrow) {
    if (!TqsTurnsOnceLeft<__int128>(p, last)) return false;
    *envelope = env;
    return true;
  }
  // Passes from the lower half plane into the upper one, edge last - 1 coming before edge 0.
  const uint64_t all = last == 64 ? ~uint64_t{0} : (uint64_t{1} << last) - 1;
  up &= all;
  const uint64_t before = ((up << 1) | (up >> (last - 1))) & all;
  if (!turns || __builtin_popcountll(up & ~before) != 1) return false;
  *envelope = env;
  return true;
}

// Whether some step in x between neighbours of p[0..n-1] spans at least half (|x[i + 1] - x[i]|
// >= half, or > half with beyond_half; false for a NaN); whether some x (some y with on_y) lies on either edge
// (||x| - half| <= on); whether some x lies beyond bound (|x| > bound): one pass over the points
// without branches each, two points a step in the lanes x, y, x, y.
inline bool LongStepIn(const TqSimplePoint *p, int32_t n, double half, bool beyond_half = false) {
  bool any = false;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double step = std::fabs(p[i + 1].x - p[i].x);
    any |= beyond_half ? step > half : step >= half;
  }
  return any;
}

inline bool EdgePointIn(const TqSimplePoint *p, int32_t n, double half, double on,
                        bool on_y = false) {
  bool edge_point = false;
  for (int32_t i = 0; i < n; ++i)
    edge_point |= std::fabs(std::fabs(on_y ? p[i].y : p[i].x) - half) <= on;
  return edge_point;
}

inline bool BeyondIn(const TqSimplePoint *p, int32_t n, double bound) {
  bool beyond = false;
  for (int32_t i = 0; i < n; ++i) beyond |= std::fabs(p[i].x) > bound;
  return beyond;
}

// Four doubles, and four masks (the magnitude of a double is its bits without the sign's).
using LaneDoubles = double __attribute__((vector_size(32)));
using LaneMasks = int64_t __attribute__((vector_size(32)));
constexpr LaneMasks kLaneMagnitude = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};

// Points p[0] and p[1] in the lanes x, y, x, y.
[[gnu::target("avx2"), gnu::always_inline]] inline LaneDoubles TwoPointsAt(const TqSimplePoint *p) {
  LaneDoubles v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The magnitude of each lane: its bits without the sign's.
[[gnu::target("avx2"), gnu::always_inline]] inline LaneDoubles LaneAbs(LaneDoubles v) {
  return reinterpret_cast<LaneDoubles>(reinterpret_cast<LaneMasks>(v) & kLaneMagnitude);
}

[[gnu::target("avx2"), gnu::noinline]] inline bool LongStepWide(const TqSimplePoint *p, int32_t n,
                                                                double half, bool beyond_half) {
  const LaneDoubles h = {half, half, half, half};
  LaneMasks found = {0, 0, 0, 0};
  int32_t i = 0;
  // Steps i and i + 1 from points i to i + 2.
  for (; i + 3 <= n; i += 2) {
    const LaneDoubles a = TwoPointsAt(p + i), b = TwoPointsAt(p + i + 1);
    const LaneDoubles step = LaneAbs(b - a);
    found |= beyond_half ? step > h : step >= h;
  }
  const bool any = (found[0] | found[2]) != 0;  // the lanes of x
  return any || LongStepIn(p + i, n - i, half, beyond_half);
}

// The lanes of the points p[0] to p[*scanned - 1], two a step (*scanned the even count of them):
// set where the magnitude of the value lies within o's lane of h's lane.
[[gnu::target("avx2"), gnu::always_inline]] inline LaneMasks EdgeLanes(const TqSimplePoint *p,
                                                                       int32_t n, LaneDoubles h,
                                                                       LaneDoubles o,
                                                                       int32_t *scanned) {
  LaneMasks found = {0, 0, 0, 0};
  int32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const LaneDoubles a = TwoPointsAt(p + i);
    const LaneDoubles off = LaneAbs(LaneAbs(a) - h);
    found |= off <= o;
  }
  *scanned = i;
  return found;
}

[[gnu::target("avx2"), gnu::noinline]] inline bool EdgePointWide(const TqSimplePoint *p, int32_t n,
                                                                 double half, double on,
                                                                 bool on_y) {
  const LaneDoubles h = {half, half, half, half}, o = {on, on, on, on};
  int32_t i;
  const LaneMasks found = EdgeLanes(p, n, h, o, &i);
  // The lanes of x, or of y.
  const bool any = (on_y ? found[1] | found[3] : found[0] | found[2]) != 0;
  return any || EdgePointIn(p + i, n - i, half, on, on_y);
}

// EdgePoint(p, n, half_x, on) into *x_edge and EdgePoint(p, n, half_y, on, true) into *y_edge
// in one pass: the lanes of x against half_x, those of y against half_y.
inline void EdgePointsIn(const TqSimplePoint *p, int32_t n, double half_x, double half_y,
                         double on, bool *x_edge, bool *y_edge) {
  *x_edge = EdgePointIn(p, n, half_x, on);
  *y_edge = EdgePointIn(p, n, half_y, on, true);
}

[[gnu::target("avx2"), gnu::noinline]] inline void EdgePointsWide(const TqSimplePoint *p,
                                                                  int32_t n, double half_x,
                                                                  double half_y, double on,
                                                                  bool *x_edge, bool *y_edge) {
  const LaneDoubles h = {half_x, half_y, half_x, half_y}, o = {on, on, on, on};
  int32_t i;
  const LaneMasks found = EdgeLanes(p, n, h, o, &i);
  *x_edge = (found[0] | found[2]) != 0 || EdgePointIn(p + i, n - i, half_x, on);
  *y_edge = (found[1] | found[3]) != 0 || EdgePointIn(p + i, n - i, half_y, on, true);
}

[[gnu::target("avx2"), gnu::noinline]] inline bool BeyondWide(const TqSimplePoint *p, int32_t n,
                                                              double bound) {
  const LaneDoubles b = {bound, bound, bound, bound};
  LaneMasks found = {0, 0, 0, 0};
  int32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const LaneDoubles a = TwoPointsAt(p + i);
    found |= LaneAbs(a) > b;
  }
  const bool any = (found[0] | found[2]) != 0;  // the lanes of x
  return any || BeyondIn(p + i, n - i, bound);
}

// LongStepIn, EdgePointIn and BeyondIn on the road the processor has (WideRoads).
inline bool LongStep(const TqSimplePoint *p, int32_t n, double half, bool beyond_half = false) {
  return WideRoadsTaken() ? LongStepWide(p, n, half, beyond_half)
                          : LongStepIn(p, n, half, beyond_half);
}
inline bool EdgePoint(const TqSimplePoint *p, int32_t n, double half, double on,
                      bool on_y = false) {
  return WideRoadsTaken() ? EdgePointWide(p, n, half, on, on_y)
                          : EdgePointIn(p, n, half, on, on_y);
}
inline void EdgePoints(const TqSimplePoint *p, int32_t n, double half_x, double half_y, double on,
                       bool *x_edge, bool *y_edge) {
  if (WideRoadsTaken())
    EdgePointsWide(p, n, half_x, half_y, on, x_edge, y_edge);
  else
    EdgePointsIn(p, n, half_x, half_y, on, x_edge, y_edge);
}
inline bool Beyond(const TqSimplePoint *p, int32_t n, double bound) {
  return WideRoadsTaken() ? BeyondWide(p, n, bound) : BeyondIn(p, n, bound);
}

// ConvexRingNarrow on the road the processor has (WideRoads).
inline bool ConvexRing(const TqSimpleIntPoint *p, int32_t n, TqIntEnvelope *envelope) {
  return WideRoadsTaken() ? ConvexRingWide(p, n, envelope) : ConvexRingNarrow(p, n, envelope);
}

// Adds 0 to the longitude of every point of p after the first (a longitude of -0 becomes one of
// +0; nothing else changes) and widens [*lo, *hi], which starts as the first point's, to take
// them in, as std::min and std::max take them one after another.
inline void SteadySpanIn(TqSimplePoint *p, int32_t n, double *lo, double *hi) {
  for (int32_t j = 1; j < n; ++j) {
    p[j].x += 0.0;
    *lo = std::min(*lo, p[j].x);
    *hi = std::max(*hi, p[j].x);
  }
}

// SteadySpanIn two points at a time: the longitudes' lanes get the 0 and the latitudes' keep
// their bits; each lane keeps the least and greatest it saw as the walk does (a value replaces
// only one strictly beyond it, so NaN never does, and -0 can only be the first point's, which
// every lane starts with), and the lanes are joined the same way.
[[gnu::target("avx2"), gnu::noinline]] inline void SteadySpanWide(TqSimplePoint *p, int32_t n,
                                                                  double *lo, double *hi) {
  const double first = p[0].x;
  LaneDoubles low = {first, first, first, first}, high = low;
  const LaneMasks x_lanes = {-1, 0, -1, 0};
  const LaneDoubles zero = {0, 0, 0, 0};
  int32_t j = 1;
  for (; j + 2 <= n; j += 2) {
    LaneDoubles a = TwoPointsAt(p + j);
    const LaneDoubles added = a + zero;
    a = x_lanes != 0 ? added : a;
    std::memcpy(p + j, &a, sizeof a);
    low = a < low ? a : low;
    high = high < a ? a : high;
  }
  double l = low[2] < low[0] ? low[2] : low[0];
  double h = high[0] < high[2] ? high[2] : high[0];
  for (; j < n; ++j) {
    p[j].x += 0.0;
    l = std::min(l, p[j].x);
    h = std::max(h, p[j].x);
  }
  *lo = l;
  *hi = h;
}

inline void SteadySpan(TqSimplePoint *p, int32_t n, double *lo, double *hi) {
  if (WideRoadsTaken() && n >= 5) {
    SteadySpanWide(p, n, lo, hi);
  } else {
    SteadySpanIn(p, n, lo, hi);
  }
}

// LongStep(p, n, half) || EdgePoint(p, n, half, on) in one pass, two points a step: the steps
// into points j and j + 1 from j - 1 and j, and those points' distances to the edges, in the
// lanes of x (both tests answer whether any step or point meets them, in any order).
[[gnu::target("avx2"), gnu::noinline]] inline bool LongStepOrEdgeWide(const TqSimplePoint *p,
                                                                      int32_t n, double half,
                                                                      double on) {
  if (n < 1) return false;
  const LaneDoubles h = {half, half, half, half}, o = {on, on, on, on};
  LaneMasks found = {0, 0, 0, 0};
  int32_t j = 1;
  for (; j + 2 <= n; j += 2) {
    const LaneDoubles a = TwoPointsAt(p + j), before = TwoPointsAt(p + j - 1);
    const LaneDoubles step = LaneAbs(a - before);
    const LaneDoubles off = LaneAbs(LaneAbs(a) - h);
    found |= (step >= h) | (off <= o);
  }
  bool any = (found[0] | found[2]) != 0 || EdgePointIn(p, 1, half, on);
  for (; j < n; ++j)
    any |= std::fabs(p[j].x - p[j - 1].x) >= half || std::fabs(std::fabs(p[j].x) - half) <= on;
  return any;
}

inline bool LongStepOrEdge(const TqSimplePoint *p, int32_t n, double half, double on) {
  return WideRoadsTaken() ? LongStepOrEdgeWide(p, n, half, on)
                          : LongStepIn(p, n, half) || EdgePointIn(p, n, half, on);
}

// The first steps of an unwrap in one pass, two points a step: whether some step between
// neighbours of p[0..n-1] exceeds half (LongStep(p, n, half, true)); where none does (the answer
// true), the span SteadySpan(p, n, lo, hi) finds from *lo = *hi = p[0].x with the points it leaves,
// and *beyond, whether Beyond(p, n, bound) then holds. With a long step nothing is written.
// The span is taken in the lanes of the longitudes plus 0 (a value replaces only one strictly
// beyond it, so NaN never does, and -0 can only be the first point's) and joined as SteadySpan
// joins it; those longitudes are written back only when adding 0 changed one of them (a -0).
// Beyond reads the magnitudes, which adding 0 leaves as they are.
[[gnu::target("avx2"), gnu::noinline]] inline bool SteadyPassWide(TqSimplePoint *p, int32_t n,
                                                                  double half, double bound,
                                                                  double *lo, double *hi,
                                                                  bool *beyond) {
  const double first = p[0].x;
  LaneDoubles low = {first, first, first, first}, high = low;
  const LaneDoubles h = {half, half, half, half}, b = {bound, bound, bound, bound};
  const LaneDoubles zero = {0, 0, 0, 0};
  LaneMasks long_step = {0, 0, 0, 0}, outer = {0, 0, 0, 0}, changed = {0, 0, 0, 0};
  int32_t j = 1;
  // Points j and j + 1, and the steps into them from points j - 1 and j.
  for (; j + 2 <= n; j += 2) {
    const LaneDoubles a = TwoPointsAt(p + j), before = TwoPointsAt(p + j - 1);
    const LaneDoubles step = LaneAbs(a - before);
    long_step |= step > h;
    const LaneDoubles added = a + zero;
    changed |= reinterpret_cast<LaneMasks>(added) != reinterpret_cast<LaneMasks>(a);
    low = added < low ? added : low;
    high = high < added ? added : high;
    outer |= LaneAbs(added) > b;
  }
  // The lanes of x.
  bool any_step = (long_step[0] | long_step[2]) != 0;
  bool any_changed = (changed[0] | changed[2]) != 0;
  bool any_outer = (outer[0] | outer[2]) != 0 || std::fabs(first) > bound;
  double l = low[2] < low[0] ? low[2] : low[0];
  double g = high[0] < high[2] ? high[2] : high[0];
  for (; j < n; ++j) {
    any_step |= std::fabs(p[j].x - p[j - 1].x) > half;
    const double added = p[j].x + 0.0;
    uint64_t was, now;
    std::memcpy(&was, &p[j].x, sizeof was);
    std::memcpy(&now, &added, sizeof now);
    any_changed |= was != now;
    l = std::min(l, added);
    g = std::max(g, added);
    any_outer |= std::fabs(added) > bound;
  }
  if (any_step) return false;
  if (any_changed)
    for (int32_t k = 1; k < n; ++k) p[k].x += 0.0;
  *lo = l;
  *hi = g;
  *beyond = any_outer;
  return true;
}

// EdgePoints(p, n, half, half / 2, on) and SteadyPassWide(p, n, half, bound) in one pass, for the
// rings that need neither's further work: true when no point lies on an edge (its longitude within
// on of half a turn in magnitude, or its latitude of a quarter turn), no step between neighbours
// exceeds half and no longitude lies beyond bound; the longitudes are then left as SteadyPassWide
// leaves them (plus 0). False otherwise, with nothing written. The same tests as the two passes:
// the edges in all four lanes of each pair of points, the steps into points j and j + 1 from
// j - 1 and j and the magnitudes in the lanes of x.
[[gnu::target("avx2"), gnu::noinline]] inline bool CalmRingWide(TqSimplePoint *p, int32_t n,
                                                                double half, double on,
                                                                double bound) {
  if (n < 1) return false;
  const double quarter = half / 2;
  const LaneDoubles h = {half, half, half, half}, b = {bound, bound, bound, bound};
  const LaneDoubles edges = {half, quarter, half, quarter}, o = {on, on, on, on};
  const LaneDoubles zero = {0, 0, 0, 0};
  const LaneMasks x_lanes = {-1, 0, -1, 0};
  LaneMasks any = {0, 0, 0, 0}, changed = {0, 0, 0, 0};
  int32_t j = 1;
  for (; j + 2 <= n; j += 2) {
    const LaneDoubles a = TwoPointsAt(p + j), before = TwoPointsAt(p + j - 1);
    const LaneDoubles added = a + zero;
    // Edges in every lane; long steps and longitudes beyond bound in the lanes of x.
    any |= LaneAbs(LaneAbs(a) - edges) <= o;
    any |= ((LaneAbs(a - before) > h) | (LaneAbs(added) > b)) & x_lanes;
    changed |= reinterpret_cast<LaneMasks>(added) != reinterpret_cast<LaneMasks>(a);
  }
  bool calm = (any[0] | any[1] | any[2] | any[3]) == 0 &&
              !(std::fabs(std::fabs(p[0].x) - half) <= on) &&
              !(std::fabs(std::fabs(p[0].y) - quarter) <= on) && !(std::fabs(p[0].x) > bound);
  bool any_changed = (changed[0] | changed[2]) != 0;
  for (; calm && j < n; ++j) {
    const double added = p[j].x + 0.0;
    calm = !(std::fabs(std::fabs(p[j].x) - half) <= on) &&
           !(std::fabs(std::fabs(p[j].y) - quarter) <= on) &&
           !(std::fabs(p[j].x - p[j - 1].x) > half) && !(std::fabs(added) > bound);
    any_changed |= std::bit_cast<uint64_t>(added) != std::bit_cast<uint64_t>(p[j].x);
  }
  if (!calm) return false;
  if (any_changed)
    for (int32_t k = 1; k < n; ++k) p[k].x += 0.0;
  return true;
}

// RingLength four segments at a time: the steps converted one by one, their lengths taken in
// four lanes (a square root is correctly rounded in a lane as alone; an axis-parallel step keeps
// the magnitude of its one difference), then summed in the path's order as the narrow road sums
// them. No fused multiply-add: the products are rounded before the sum, as there.
[[gnu::target("avx2"), gnu::noinline]] inline double RingLengthWide(const TqSimpleIntPoint *p,
                                                                    int32_t n) {
  double sum = 0.0;
  const int32_t segments = n - 1;
  int32_t k = 0;
  for (; k + 4 <= segments; k += 4) {
    const TqSimpleIntPoint *q = p + k;
    const LaneDoubles dx = {static_cast<double>(q[1].x - q[0].x),
                            static_cast<double>(q[2].x - q[1].x),
                            static_cast<double>(q[3].x - q[2].x),
                            static_cast<double>(q[4].x - q[3].x)};
    const LaneDoubles dy = {static_cast<double>(q[1].y - q[0].y),
                            static_cast<double>(q[2].y - q[1].y),
                            static_cast<double>(q[3].y - q[2].y),
                            static_cast<double>(q[4].y - q[3].y)};
    const LaneDoubles xx = dx * dx, yy = dy * dy;
    const LaneDoubles root = _mm256_sqrt_pd(xx + yy);
    const LaneDoubles ax = LaneAbs(dx);
    const LaneDoubles ay = LaneAbs(dy);
    const LaneDoubles zero = {0, 0, 0, 0};
    const LaneDoubles side = dy == zero ? ax : root;
    const LaneDoubles length = dx == zero ? ay : side;
    sum += length[0];
    sum += length[1];
    sum += length[2];
    sum += length[3];
  }
  for (; k < segments; ++k) {
    const double dx = static_cast<double>(p[k + 1].x - p[k].x);
    const double dy = static_cast<double>(p[k + 1].y - p[k].y);
    sum += dx == 0.0 ? std::fabs(dy) : (dy == 0.0 ? std::fabs(dx) : std::sqrt(dx * dx + dy * dy));
  }
  return sum;
}

// TqsPathLength(p, p + n - 1), bit for bit: the segments' lengths as TqsLineDistance gives them,
// summed in order, without a call per segment.
inline double RingLength(const TqSimpleIntPoint *p, int32_t n) {
  if (n <= 1) return 0.0;
  return WideRoadsTaken() && n > 4 ? RingLengthWide(p, n) : TqsPathLengthInline(p, p + (n - 1));
}

// TqsShellArea(p, p + n - 1) of a closed ring of n >= 2 points (its last repeating its first), in
// line: the same products summed in the same order, so the same double; the call would cost as
// much as the few terms of a small ring.
inline double PlainRingArea(const TqSimpleIntPoint *p, int32_t n) {
  double sum = 0.0;
  for (int32_t i = 1; i + 1 < n; ++i)
    sum += static_cast<double>(p[i].x - p[0].x) * static_cast<double>(p[i + 1].y - p[i - 1].y);
  return sum * 0.5;
}

// What RingFacts answers: the ring is convex (its envelope written) or not, with its area (and
// length when asked); its area (and length) only, its convexity left to ConvexRing; or nothing,
// everything left to PlainRingArea, ConvexRing and RingLength.
enum RingFactsAnswer {
  kRingNotConvex = 0,
  kRingConvex = 1,
  kRingConvexityAsked = 2,
  kRingFactsAsked = -1
};

// PlainRingArea, ConvexRing and (with kLength) RingLength of a closed ring of n points (the last
// repeating the first, 4 <= n, at most kWideConvexEdges edges, spanning less than 2^50 steps) in
// one pass, two points a step in the lanes x, y, x, y. Each step reads points k, k + 1 (b) and
// k + 1, k + 2 (c): the edges out of vertices k and k + 1 (w = c - b, below 2^50, converted
// exactly) and those into them (u, the edges of the step before, the first step's first edge
// last - 1) give
// - the turns as ConvexRingWide's road in doubles finds them: a turn is surely left when the
//   rounded difference of the products exceeds 2^-50 times the sum of their sizes, surely right
//   when it lies that far below 0 (the rounding errs by less than 2^-52 times that sum); a turn
//   neither leaves the convexity to ConvexRing (kRingConvexityAsked), else the half planes of the
//   edges decide as there;
// - the area's terms (x_i - x_0)(y_{i+1} - y_{i-1}) of vertices 1 to last - 1: the second factor
//   the sum of the y differences of u and w (below 2^51, exact), both factors exact doubles
//   multiplied in a lane as the scalar product is, the terms added in the vertices' order to a
//   sum starting at 0;
// - the lengths of edges 0 to last - 1 as TqsSegmentLengthInline gives them (a correctly rounded
//   square root in a lane, an axis-parallel edge the magnitude of its one difference), added in
//   order to a sum starting at 0;
// - the envelope of the points b holds, which are all of them.
// No fused multiply-add: every product is rounded before its sum, as in the scalar forms. A ring
// found to span 2^50 steps or more is left to the scalar forms (kRingFactsAsked).
// Integers below 2^51 in the four lanes as doubles, exactly: the bits of 1.5 2^52 + v, less
// 1.5 2^52.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d ExactLanes(__m256i v) {
  const __m256i magic_bits = _mm256_set1_epi64x(0x4338000000000000);
  const __m256d magic = _mm256_set1_pd(6755399441055744.0);
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(v, magic_bits)), magic);
}

// The answer of the wide ring passes from what they gathered: the ring's envelope, its last
// vertex, the sum of its area terms and, when asked, its perimeter; whether every turn was surely
// left or right (sure) and surely left (left); up, bit k set where edge k lies in the upper half
// plane. A ring spanning 2^50 steps or more is left to the scalar forms; otherwise the area (and
// length) are written, and the ring is convex when every turn is left and its edges in the upper
// half plane come in one run.
[[gnu::always_inline]] inline int RingVerdict(const TqIntEnvelope &env, int32_t last, double sum,
                                              const double *perimeter, bool sure, bool left,
                                              uint64_t up, TqIntEnvelope *envelope, double *area,
                                              double *length) {
  const uint64_t span = std::max(static_cast<uint64_t>(env.maxx) - static_cast<uint64_t>(env.minx),
                                 static_cast<uint64_t>(env.maxy) - static_cast<uint64_t>(env.miny));
  if (span >= uint64_t{1} << 50) return kRingFactsAsked;
  *area = sum * 0.5;
  if (perimeter != nullptr) *length = *perimeter;
  if (!sure) return kRingConvexityAsked;
  const uint64_t all = last == 64 ? ~uint64_t{0} : (uint64_t{1} << last) - 1;
  up &= all;
  const uint64_t before = ((up << 1) | (up >> (last - 1))) & all;
  if (!left || __builtin_popcountll(up & ~before) != 1) return kRingNotConvex;
  *envelope = env;
  return kRingConvex;
}

template <bool kLength>
[[gnu::target("avx2"), gnu::noinline]] inline int RingFactsWide(const TqSimpleIntPoint *p,
                                                                int32_t n,
                                                                TqIntEnvelope *envelope,
                                                                double *area, double *length) {
  const int32_t last = n - 1;
  if (n < 4 || last > kWideConvexEdges || p[0].x != p[last].x || p[0].y != p[last].y)
    return kRingFactsAsked;
  const __m256i zero = _mm256_setzero_si256();
  const __m256d margin = _mm256_set1_pd(0x1p-50);
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256i first = TwoPoints(p[0], p[0]);
  __m256i low = first, high = first;
  // The turns surely left, and those surely left or right (their first lanes).
  __m256d left = _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), sure = left;
  // The edge into vertex 0 (last - 1), in the upper lanes where the step before would leave it.
  __m128i before_last, at_last;
  std::memcpy(&before_last, &p[last - 1], sizeof before_last);
  std::memcpy(&at_last, &p[last], sizeof at_last);
  __m256d wd_before =
      ExactLanes(_mm256_inserti128_si256(zero, _mm_sub_epi64(at_last, before_last), 1));
  uint64_t up = 0;  // bit k: edge k lies in the upper half plane (ConvexRingWide)
  double sum = 0.0, perimeter = 0.0;
  for (int32_t k = 0; k < last; k += 2) {
    __m256i b, c;
    std::memcpy(&b, p + k, sizeof b);
    if (k + 2 <= last)
      std::memcpy(&c, p + (k + 1), sizeof c);
    else
      c = TwoPoints(p[last], p[1]);
    const __m256i w = _mm256_sub_epi64(c, b);
    const __m256d wd = ExactLanes(w);
    const __m256d ud = _mm256_permute2f128_pd(wd_before, wd, 0x21);
    wd_before = wd;
    low = _mm256_blendv_epi8(low, b, _mm256_cmpgt_epi64(low, b));
    high = _mm256_blendv_epi8(high, b, _mm256_cmpgt_epi64(b, high));
    // The turns at vertices k and k + 1 (their first lanes).
    const __m256d products = _mm256_mul_pd(ud, _mm256_permute_pd(wd, 0x5));
    const __m256d swapped = _mm256_permute_pd(products, 0x5);
    const __m256d cross = _mm256_sub_pd(products, swapped);
    const __m256d bound = _mm256_mul_pd(
        _mm256_add_pd(_mm256_andnot_pd(sign, products), _mm256_andnot_pd(sign, swapped)), margin);
    left = _mm256_and_pd(left, _mm256_cmp_pd(cross, bound, _CMP_GT_OQ));
    sure = _mm256_and_pd(sure, _mm256_cmp_pd(_mm256_andnot_pd(sign, cross), bound, _CMP_GT_OQ));
    // Edges k and k + 1 in the upper half plane: dy > 0, or dy = 0 and dx > 0.
    const __m256i positive = _mm256_cmpgt_epi64(w, zero), nought = _mm256_cmpeq_epi64(w, zero);
    const __m256i upper = _mm256_or_si256(
        _mm256_shuffle_epi32(positive, 0x4e),
        _mm256_and_si256(_mm256_shuffle_epi32(nought, 0x4e), positive));
    const int bits = _mm256_movemask_pd(_mm256_castsi256_pd(upper));
    up |= static_cast<uint64_t>((bits & 1) | ((bits >> 1) & 2)) << k;
    // The area's terms of vertices k and k + 1: x - x_0 in the lanes of x, the y step across the
    // vertex in the lanes of y, brought over to those of x.
    const __m256d fx = ExactLanes(_mm256_sub_epi64(b, first));
    const __m256d fy = _mm256_add_pd(ud, wd);
    // Vertex 0's term, and that of vertex last when the last step takes it, is a product by
    // x - x_0 = 0, a zero: adding it changes no sum, which is never -0 (it starts at +0).
    const __m256d terms = _mm256_mul_pd(fx, _mm256_permute_pd(fy, 0x5));
    sum += _mm256_cvtsd_f64(terms);
    sum += _mm_cvtsd_f64(_mm256_extractf128_pd(terms, 1));
    if constexpr (kLength) {
      // Edges k and k + 1: the length in the lanes of x.
      const __m256d squares = _mm256_mul_pd(wd, wd);
      const __m256d root = _mm256_sqrt_pd(_mm256_add_pd(squares, _mm256_permute_pd(squares, 0x5)));
      const __m256d size = _mm256_andnot_pd(sign, wd);  // |dx|, |dy|
      const __m256d none = _mm256_cmp_pd(wd, _mm256_setzero_pd(), _CMP_EQ_OQ);
      // dy = 0: |dx|, else the root; then dx = 0: |dy|.
      const __m256d side = _mm256_blendv_pd(root, size, _mm256_permute_pd(none, 0x5));
      const __m256d edge = _mm256_blendv_pd(side, _mm256_permute_pd(size, 0x5), none);
      perimeter += _mm256_cvtsd_f64(edge);
      if (k + 1 < last) perimeter += _mm_cvtsd_f64(_mm256_extractf128_pd(edge, 1));
    }
  }
  const __m256i low_swapped = _mm256_permute2x128_si256(low, low, 0x01);
  const __m256i high_swapped = _mm256_permute2x128_si256(high, high, 0x01);
  low = _mm256_blendv_epi8(low, low_swapped, _mm256_cmpgt_epi64(low, low_swapped));
  high = _mm256_blendv_epi8(high, high_swapped, _mm256_cmpgt_epi64(high_swapped, high));
  alignas(32) int64_t lo[4], hi[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lo), low);
  _mm256_store_si256(reinterpret_cast<__m256i *>(hi), high);
  const TqIntEnvelope env{lo[0], lo[1], hi[0], hi[1]};
  return RingVerdict(env, last, sum, kLength ? &perimeter : nullptr,
                     (_mm256_movemask_pd(sure) & 0x5) == 0x5,
                     (_mm256_movemask_pd(left) & 0x5) == 0x5, up, envelope, area, length);
}

// RingFactsWide four vertices a step, for rings of a multiple of four edges (the benchmark's
// octagons): the x and the y of points k to k + 3 in their own vectors, in the lanes' order k,
// k + 2, k + 1, k + 3 that two loads unpacked give (and points k + 1 to k + 4 alike), so that
// edges, turns, terms and lengths of four vertices take one operation each. The edges into the
// vertices are those out of them moved a lane on, the first from the step before (the first
// step's, edge last - 1). The same tests, products and sums as RingFactsWide, the terms and
// lengths added in the vertices' order (lanes 0, 2, 1, 3).
template <bool kLength>
[[gnu::target("avx2"), gnu::noinline]] inline int RingFactsFourWide(const TqSimpleIntPoint *p,
                                                                    int32_t n,
                                                                    TqIntEnvelope *envelope,
                                                                    double *area, double *length) {
  const int32_t last = n - 1;
  if (n < 5 || last > kWideConvexEdges || last % 4 != 0 || p[0].x != p[last].x ||
      p[0].y != p[last].y)
    return kRingFactsAsked;
  const __m256d margin = _mm256_set1_pd(0x1p-50);
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i x_first = _mm256_set1_epi64x(p[0].x);
  __m256i low_x = x_first, high_x = x_first;
  __m256i low_y = _mm256_set1_epi64x(p[0].y), high_y = low_y;
  // Edge last - 1 in the last lane, where the step before would leave edge k - 1.
  // (Differences wrap as the lanes' do; a ring that wide is left to the scalar forms below.)
  auto difference = [](int64_t a, int64_t b) {
    return static_cast<double>(
        static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
  };
  __m256d dx_before = _mm256_set1_pd(difference(p[last].x, p[last - 1].x));
  __m256d dy_before = _mm256_set1_pd(difference(p[last].y, p[last - 1].y));
  __m256d left = _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), sure = left;
  uint64_t up = 0;  // bit k: edge k lies in the upper half plane (ConvexRingWide)
  double sum = 0.0, perimeter = 0.0;
  for (int32_t k = 0; k < last; k += 4) {
    __m256i a0, a1, b0, b1;
    std::memcpy(&a0, p + k, sizeof a0);
    std::memcpy(&a1, p + k + 2, sizeof a1);
    std::memcpy(&b0, p + k + 1, sizeof b0);
    std::memcpy(&b1, p + k + 3, sizeof b1);
    const __m256i x = _mm256_unpacklo_epi64(a0, a1), y = _mm256_unpackhi_epi64(a0, a1);
    const __m256i dxi = _mm256_sub_epi64(_mm256_unpacklo_epi64(b0, b1), x);
    const __m256i dyi = _mm256_sub_epi64(_mm256_unpackhi_epi64(b0, b1), y);
    low_x = _mm256_blendv_epi8(low_x, x, _mm256_cmpgt_epi64(low_x, x));
    high_x = _mm256_blendv_epi8(high_x, x, _mm256_cmpgt_epi64(x, high_x));
    low_y = _mm256_blendv_epi8(low_y, y, _mm256_cmpgt_epi64(low_y, y));
    high_y = _mm256_blendv_epi8(high_y, y, _mm256_cmpgt_epi64(y, high_y));
    const __m256d dx = ExactLanes(dxi), dy = ExactLanes(dyi);
    // The edges into the vertices: lanes (3 of the step before, 2, 0, 1).
    const __m256d ux = _mm256_permute4x64_pd(_mm256_blend_pd(dx, dx_before, 0x8), 0x4b);
    const __m256d uy = _mm256_permute4x64_pd(_mm256_blend_pd(dy, dy_before, 0x8), 0x4b);
    dx_before = dx;
    dy_before = dy;
    const __m256d first = _mm256_mul_pd(ux, dy), second = _mm256_mul_pd(uy, dx);
    const __m256d cross = _mm256_sub_pd(first, second);
    const __m256d bound = _mm256_mul_pd(
        _mm256_add_pd(_mm256_andnot_pd(sign, first), _mm256_andnot_pd(sign, second)), margin);
    left = _mm256_and_pd(left, _mm256_cmp_pd(cross, bound, _CMP_GT_OQ));
    sure = _mm256_and_pd(sure, _mm256_cmp_pd(_mm256_andnot_pd(sign, cross), bound, _CMP_GT_OQ));
    // Edges in the upper half plane: dy > 0, or dy = 0 and dx > 0; their bits in the edges'
    // order (lanes 1 and 2 swapped).
    const __m256i flat_right =
        _mm256_and_si256(_mm256_cmpeq_epi64(dyi, zero), _mm256_cmpgt_epi64(dxi, zero));
    const __m256i upper = _mm256_or_si256(_mm256_cmpgt_epi64(dyi, zero), flat_right);
    const unsigned bits = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(upper)));
    up |= static_cast<uint64_t>((bits & 9u) | ((bits & 2u) << 1) | ((bits & 4u) >> 1)) << k;
    // The area's terms of vertices k to k + 3 (vertex 0's a product by 0, adding nothing).
    const __m256d terms =
        _mm256_mul_pd(ExactLanes(_mm256_sub_epi64(x, x_first)), _mm256_add_pd(uy, dy));
    const __m128d terms_low = _mm256_castpd256_pd128(terms);
    const __m128d terms_high = _mm256_extractf128_pd(terms, 1);
    sum += _mm_cvtsd_f64(terms_low);
    sum += _mm_cvtsd_f64(terms_high);
    sum += _mm_cvtsd_f64(_mm_unpackhi_pd(terms_low, terms_low));
    sum += _mm_cvtsd_f64(_mm_unpackhi_pd(terms_high, terms_high));
    if constexpr (kLength) {
      const __m256d root =
          _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)));
      const __m256d size_x = _mm256_andnot_pd(sign, dx), size_y = _mm256_andnot_pd(sign, dy);
      const __m256d flat = _mm256_cmp_pd(dy, _mm256_setzero_pd(), _CMP_EQ_OQ);
      const __m256d upright = _mm256_cmp_pd(dx, _mm256_setzero_pd(), _CMP_EQ_OQ);
      // dy = 0: |dx|, else the root; then dx = 0: |dy|.
      const __m256d edge =
          _mm256_blendv_pd(_mm256_blendv_pd(root, size_x, flat), size_y, upright);
      const __m128d edge_low = _mm256_castpd256_pd128(edge);
      const __m128d edge_high = _mm256_extractf128_pd(edge, 1);
      perimeter += _mm_cvtsd_f64(edge_low);
      perimeter += _mm_cvtsd_f64(edge_high);
      perimeter += _mm_cvtsd_f64(_mm_unpackhi_pd(edge_low, edge_low));
      perimeter += _mm_cvtsd_f64(_mm_unpackhi_pd(edge_high, edge_high));
    }
  }
  alignas(32) int64_t lx[4], hx[4], ly[4], hy[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lx), low_x);
  _mm256_store_si256(reinterpret_cast<__m256i *>(hx), high_x);
  _mm256_store_si256(reinterpret_cast<__m256i *>(ly), low_y);
  _mm256_store_si256(reinterpret_cast<__m256i *>(hy), high_y);
  const TqIntEnvelope env{std::min(std::min(lx[0], lx[1]), std::min(lx[2], lx[3])),
                          std::min(std::min(ly[0], ly[1]), std::min(ly[2], ly[3])),
                          std::max(std::max(hx[0], hx[1]), std::max(hx[2], hx[3])),
                          std::max(std::max(hy[0], hy[1]), std::max(hy[2], hy[3]))};
  return RingVerdict(env, last, sum, kLength ? &perimeter : nullptr,
                     _mm256_movemask_pd(sure) == 0xf, _mm256_movemask_pd(left) == 0xf, up,
                     envelope, area, length);
}

// RingFactsFourWide or RingFactsWide where the processor has the road (WideRoads); else nothing
// is answered here.
inline int RingFacts(const TqSimpleIntPoint *p, int32_t n, TqIntEnvelope *envelope, double *area,
                     double *length) {
  if (!WideRoadsTaken()) return kRingFactsAsked;
  if ((n - 1) % 4 == 0)
    return length != nullptr ? RingFactsFourWide<true>(p, n, envelope, area, length)
                             : RingFactsFourWide<false>(p, n, envelope, area, nullptr);
  return length != nullptr ? RingFactsWide<true>(p, n, envelope, area, length)
                           : RingFactsWide<false>(p, n, envelope, area, nullptr);
}

// Builds the area of one ring of n coordinates (z and m when given) into shape, on its reference,
// as TqShapeGeneratePolygon would, and verifies it when the verification can be answered without
// its search: a closed ring turning counter-clockwise whose segments stay apart
// (SegmentBoxesApart, which also makes its vertices distinct), or, without z and m, a convex one
// (ConvexRing). Then verification keeps the ring
// as it is and sets the envelope, z and m ranges, area, length and flags set here (the envelope
// and ranges as TqsNvelop sets them, the area and length as TqsShapeArea and TqsShapeLength
// give them for one ring). False, with the shape to be built by TqShapeGeneratePolygon,
// otherwise. Without measure_length the length is left 0 for the caller to set
// (PlainRingLength) before anything reads it.
inline bool BuildPlainRing(int32_t n, const TqSimplePoint *xy, const double *z, const double *m,
                           TqShape *shape, bool measure_length = true) {
  if (n < 4 || n > kPlainRingPoints || xy == nullptr || !TqsShapeIsActive(shape) ||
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
  if (TqsShapeAllocate(shape, 1 + (n / 3) * 5 + 5, z ? 1 : 0, m ? 1 : 0) != TQ_OK) return false;
  // A closing point that repeats the first bit for bit (without z and m) converts as the first.
  const bool closing = z == nullptr && m == nullptr &&
                       std::memcmp(&xy[n - 1], &xy[0], sizeof(TqSimplePoint)) == 0;
  const int32_t converted = closing ? n - 1 : n;
  if (TqsSimplePointsToSystem(shape->coordref, converted, xy, z, m, shape->points, shape->z,
                              shape->m) != TQ_OK)
    return false;
  if (closing) shape->points[n - 1] = shape->points[0];
  shape->num_points = n;
  shape->entity = TQ_ENTITY_AREA;
  const TqSimpleIntPoint *p = shape->points;
  if (!(p[0].x == p[n - 1].x && p[0].y == p[n - 1].y)) return false;
  if (shape->z != nullptr && shape->z[0] != shape->z[n - 1]) return false;
  // The area of the one ring is the shape's (0 + a is a); without z and m, its convexity and
  // length come with it where RingFacts answers.
  double area = 0.0, length = 0.0;
  TqIntEnvelope envelope;
  const int facts = shape->z == nullptr && shape->m == nullptr
                        ? RingFacts(p, n, &envelope, &area, measure_length ? &length : nullptr)
                        : kRingFactsAsked;
  if (facts == kRingFactsAsked) area = PlainRingArea(p, n);
  if (!(area > 0.0)) return false;
  // A convex ring without z and m is verified as the polygon builder verifies it, whether or
  // not the boxes of its segments stay apart.
  const bool ask = facts == kRingFactsAsked || facts == kRingConvexityAsked;
  const bool plain = shape->z == nullptr && shape->m == nullptr;
  const bool convex = ask ? plain && ConvexRing(p, n, &envelope) : facts == kRingConvex;
  if (!convex && !SegmentBoxesApart(p, n, &envelope)) return false;
  // No point is repeated, deleted or a separator, and every coordinate lies on the grid: the
  // envelope and ranges are those of all points.
  if (envelope.minx < 0 || envelope.miny < 0) return false;
  shape->envelope = envelope;
  if (const int64_t *zs = shape->z) {
    shape->zmin = shape->zmax = zs[0];
    for (int32_t i = 1; i < n; ++i) {
      shape->zmin = std::min(shape->zmin, zs[i]);
      shape->zmax = std::max(shape->zmax, zs[i]);
    }
  }
  if (const int64_t *ms = shape->m) {
    shape->mmin = shape->mmax = ms[0] >= 0 ? ms[0] : -1;
    for (int32_t i = 1; i < n; ++i) {
      if (ms[i] < 0) continue;
      if (shape->mmin < 0) {
        shape->mmin = shape->mmax = ms[i];
      } else {
        shape->mmin = std::min(shape->mmin, ms[i]);
        shape->mmax = std::max(shape->mmax, ms[i]);
      }
    }
  } else {
    shape->mmin = shape->mmax = -1;
  }
  TqsShapeSetJoinedRingFlags(shape, 0, 0);
  shape->flags &= static_cast<uint16_t>(~TQ_FLAG_INCLUSIONS_ARE_RINGS);
  shape->area = area;
  // The length of the one ring is the shape's (0 + l is l).
  if (measure_length && facts == kRingFactsAsked) length = RingLength(p, n);
  shape->length = length;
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
// The flags a verification of a plain area sets, and those it clears or sets.
constexpr uint16_t kVerifiedSet = TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_AREA_CURRENT |
                                  TQ_FLAG_LENGTH_CURRENT | TQ_FLAG_JOINED_TESTED;
constexpr uint16_t kVerifiedCleared = kVerifiedSet | TQ_FLAG_JOINED_FOUND |
                                      TQ_FLAG_INCLUSIONS_ARE_RINGS | TQ_FLAG_TRUSTED_AREA;

// What verifying part set in it (its envelope, ranges, area, length and the flags saying so) set
// in s, whose points are part's.
inline void TakeVerifiedMeasures(const TqShape *part, TqShape *s) {
  s->envelope = part->envelope;
  s->zmin = part->zmin;
  s->zmax = part->zmax;
  s->mmin = part->mmin;
  s->mmax = part->mmax;
  s->area = part->area;
  s->length = part->length;
  s->flags = static_cast<uint16_t>((s->flags & ~kVerifiedCleared) | kVerifiedSet);
}

inline bool TakeOverVerification(const TqShape *part, TqShape *s, bool distinct = false) {
  constexpr uint16_t kSet = kVerifiedSet;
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
  TakeVerifiedMeasures(part, s);
  return true;
}

// The length BuildPlainRing gives the one ring of shape.
inline double PlainRingLength(const TqShape *shape) {
  return RingLength(shape->points, shape->num_points);
}

// part, a single area ring that BuildPlainRing built and verified, becomes the whole of target
// (empty, without z or m arrays, on a reference equal to part's): target takes part's arrays over
// in exchange for its own (part is left empty) and holds what appending part to it and then
// TakeOverVerification(part, target) would leave in it, without copying the ring.
inline void TakeOverPlainRing(TqShape *part, TqShape *target) {
  std::swap(target->points, part->points);
  std::swap(target->z, part->z);
  std::swap(target->m, part->m);
  std::swap(target->capacity, part->capacity);
  target->num_points = part->num_points;
  target->entity = static_cast<int16_t>(part->entity | TQ_ENTITY_MULTIPART);
  TakeVerifiedMeasures(part, target);
  TqsShapeMakeEmpty(part);
}

// Whether TakeOverPlainRing may be asked for part and target, part's reference being known equal
// to target's: target holds no point and no z or m array, part is a plain area ring verified by
// its builder.
inline bool PlainRingTakeable(const TqShape *part, const TqShape *target) {
  return target->num_points == 0 && target->z == nullptr && target->m == nullptr &&
         part->entity == TQ_ENTITY_AREA && part->num_points >= 1 &&
         (part->flags & (kVerifiedSet | TQ_FLAG_JOINED_FOUND)) == kVerifiedSet;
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

// The envelope conversions by axis (shared with the value writer).
using tqs_extent::EnvelopeToPlane;
using tqs_extent::ShapeExtent;

// Radians per unit of a geographic system's angular unit.
inline double AngularFactor(const qo_struct_t *gcs) {
  return qo_unit_factor(qo_geogcs_unit(gcs));
}

// What the moves ask of a coordinate system again and again: whether it is projected or
// geographic, its geographic system (itself when geographic, a projected system's own, else
// none) and that system's radians per angular unit (AngularFactor; 0 without one). Each thread
// remembers them for the last few shared systems asked about, each held so that its address
// keeps naming it; any other system is asked afresh.
struct SystemFacts {
  bool projected = false, geographic = false;
  // Whether TqsCoordRefProjectedExtent finds an extent for an active reference holding the
  // system: 1 yes, 0 no, -1 not asked (the facts of a system not kept: ask it).
  int8_t projected_extent = -1;
  const qo_struct_t *gcs = nullptr;
  double factor = 0;
};

inline SystemFacts AskFacts(const qo_struct_t *cs) {
  SystemFacts f;
  if (cs == nullptr) return f;
  f.projected = qo_projcs_p(cs) != 0;
  if (f.projected) {
    f.gcs = qo_projcs_geogcs(cs);
  } else if (qo_geogcs_p(cs)) {
    f.geographic = true;
    f.gcs = cs;
  }
  if (f.gcs != nullptr) f.factor = AngularFactor(f.gcs);
  return f;
}

// The systems FactsOf remembers for a thread.
struct FactsTable {
  static constexpr int kKept = 4;
  CoordRefPtr held[kKept];
  const qo_struct_t *system[kKept] = {};  // the system each holds (null for none)
  SystemFacts facts[kKept];
  int next = 0;
};

// The answers to one question about pairs of shared systems, remembered for the last pairs asked
// about (each system held, so that its address keeps naming it).
struct KnownPairs {
  struct Known {
    CoordRefPtr a, b;
    bool answer;
  };
  std::vector<Known> known;
};

// What a move asks first about its two systems, kept together by each thread so that one look-up
// reaches it all: their facts (FactsOf), whether they are equal and whether they share a datum.
// The answers about the last pair of distinct shared systems moved between without a
// transformation object (both held): their facts and Direction's status, whose direction is then
// none; the tables would give the same again for the same pair and datum check.
struct LastPair {
  CoordRefPtr source, target;
  bool no_datum_check = false;
  SystemFacts facts[2];
  int direction_status = 0;
};

struct SystemTables {
  FactsTable facts;
  KnownPairs equal;
  KnownPairs datum;
  LastPair last;
};

inline SystemFacts FactsIn(FactsTable &table, const qo_struct_t *cs) {
  constexpr int kKept = FactsTable::kKept;
  if (cs == nullptr) return SystemFacts{};
  for (int i = 0; i < kKept; ++i)
    if (table.system[i] == cs) return table.facts[i];
  SystemFacts f = AskFacts(cs);
  if (CoordRefPtr held = HoldSystem(cs)) {
    double extent[4];
    f.projected_extent = TqsCoordRefProjectedExtent(held.get(), extent) == 0 ? 1 : 0;
    table.held[table.next] = std::move(held);
    table.system[table.next] = cs;
    table.facts[table.next] = f;
    table.next = (table.next + 1) % kKept;
  }
  return f;
}

inline SystemFacts FactsOf(const qo_struct_t *cs) {
  if (cs == nullptr) return SystemFacts{};
  return FactsIn(tq_thread::Own<SystemTables>().facts, cs);
}

// FactsOf(a) then FactsOf(b), from the thread's tables at hand.
inline void FactsOfBoth(SystemTables &tables, const qo_struct_t *a, const qo_struct_t *b,
                        SystemFacts *fa, SystemFacts *fb) {
  if (a == nullptr && b == nullptr) {
    *fa = *fb = SystemFacts{};
    return;
  }
  *fa = FactsIn(tables.facts, a);
  *fb = FactsIn(tables.facts, b);
}

// The steps of a grid whose plane values (EnvelopeToPlane) lie within a window, per axis: an
// envelope of the grid between them lies within the window, as its conversion would tell. The
// moves keep those of the whole-world test window for the last grid and unit asked (the test of
// every geographic input is then four comparisons of steps). An envelope outside the steps (or
// any while coordinates are truncated) is left to the conversion.
struct WindowSteps {
  uint64_t key[4] = {};  // the bits of the grid's origin and units and of the unit's factor
  bool made = false;
  bool usable = false;  // false: no envelope is answered by the steps
  TqIntEnvelope steps{};

  bool Holds(const TqIntEnvelope &e) const {
    return usable && TqGlobalCoordinateTruncationFlag == 0 && e.minx >= steps.minx &&
           e.miny >= steps.miny && e.maxx <= steps.maxx && e.maxy <= steps.maxy &&
           e.minx <= e.maxx && e.miny <= e.maxy;
  }
};

// The steps of ref's grid within window. The conversion of a step n from 0 to 2^62 is n / units
// plus the origin, or n plus the whole offset (at most 2^53) over units, a sum that does not
// overflow there: each rounding keeps the order, so with positive units the plane values do not decrease as n grows, and the
// steps within the window are those between the first whose value reaches its low edge and the
// last whose value stays within its high edge, which a search by halves finds. Both ends are
// converted once more to be sure. With strict, the window's inside without its edges.
inline WindowSteps MakeWindowSteps(const TqCoordRef *ref, const TqEnvelope &window,
                                   bool strict = false) {
  WindowSteps w;
  constexpr int64_t kTop = int64_t{1} << 62;
  if (TqGlobalCoordinateTruncationFlag != 0 || !(ref->xy_units > 0) ||
      !std::isfinite(ref->xy_units) || !std::isfinite(ref->false_x) ||
      !std::isfinite(ref->false_y))
    return w;
  auto plane = [&](int64_t n) {
    TqEnvelope e;
    EnvelopeToPlane(ref, TqIntEnvelope{n, n, n, n}, &e);
    return e;
  };
  // The first step of 0 .. kTop + 1 from which reached holds (it holds from there on).
  auto first = [&](auto reached) {
    int64_t lo = 0, hi = kTop + 1;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (reached(plane(mid))) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  };
  // Within the low edge (at or past it), and past the high edge (at or past it).
  auto above = [strict](double v, double edge) { return strict ? v > edge : v >= edge; };
  auto beyond = [strict](double v, double edge) { return strict ? v >= edge : v > edge; };
  w.steps.minx = first([&](const TqEnvelope &e) { return above(e.minx, window.minx); });
  w.steps.maxx = first([&](const TqEnvelope &e) { return beyond(e.minx, window.maxx); }) - 1;
  w.steps.miny = first([&](const TqEnvelope &e) { return above(e.miny, window.miny); });
  w.steps.maxy = first([&](const TqEnvelope &e) { return beyond(e.miny, window.maxy); }) - 1;
  if (w.steps.minx > w.steps.maxx || w.steps.miny > w.steps.maxy) return w;
  const TqEnvelope low = plane(w.steps.minx), high = plane(w.steps.maxx);
  const TqEnvelope low_y = plane(w.steps.miny), high_y = plane(w.steps.maxy);
  w.usable = above(low.minx, window.minx) && !beyond(high.minx, window.maxx) &&
             above(low_y.miny, window.miny) && !beyond(high_y.miny, window.maxy);
  return w;
}

// The steps of ref's grid within the window that make_window() gives for ref's origin and f (with
// strict, its inside without its edges), kept in the thread's Kept (a type of its one user's,
// derived from WindowSteps) for the last grid and unit asked: made again when the grid's origin or
// units or f change, never while coordinates are truncated (when Holds answers nothing).
template <typename Kept, typename MakeWindow>
const WindowSteps &KeptWindowSteps(const TqCoordRef *ref, double f, bool strict,
                                   MakeWindow make_window) {
  Kept &kept = tq_thread::Own<Kept>();
  const double key[4] = {ref->false_x, ref->false_y, ref->xy_units, f};
  if (TqGlobalCoordinateTruncationFlag == 0 &&
      (!kept.made || !SameBytes<sizeof key>(kept.key, key))) {
    static_cast<WindowSteps &>(kept) = MakeWindowSteps(ref, make_window(), strict);
    std::memcpy(kept.key, key, sizeof key);
    kept.made = true;
  }
  return kept;
}

// S_GeographicClipKeepsShape(in, keeps) with the facts of in's system at hand (FactsOf of
// in->coordref->coordsys).
int GeographicClipKeepsShapeOf(TqShape *in, const SystemFacts &facts, int *keeps);
// Whether an envelope of steps of the geographic grid ref (its angular unit factor, in radians)
// lies strictly inside the grid's window, as the clip's first test finds it: a shape read through
// it, active with its extent current, is then kept whole (GeographicClipKeepsShapeOf answers 1
// without another test). False says nothing: the clip's other tests decide.
bool GeographicWindowHolds(const TqCoordRef *ref, double factor, const TqIntEnvelope &envelope);

// S_ProjectedClipKeepsShape(in, keeps) for an in whose reference is known to carry a projected
// system (the caller has its facts), without asking the system again.
int ProjectedClipKeepsShapeOf(TqShape *in, int *keeps);

}  // namespace tq_project

#endif
