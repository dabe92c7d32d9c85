/* The envelope of a shape in plane units with the grid's axes made once per thread instead of
 * once per value: the moves and the value writer ask it of every shape they handle. Bit for bit
 * what TqsEnvelopeToPlane and TqShapeGetExtent give. */
#ifndef STGEOM_TQS_EXTENT_H
#define STGEOM_TQS_EXTENT_H

#include <cstdint>
#include <cstring>
#include <optional>

#include "shape/model/tq_grid.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_access.h"

namespace tqs_extent {

// The envelope in plane units of an envelope of ref's grid, bit for bit as TqsEnvelopeToPlane
// gives it: the common case (no truncation, no missing value, not inverted) converts through one
// axis per coordinate, whose offset test is made once instead of once per value; any other goes
// to TqsEnvelopeToPlane itself.
inline void EnvelopeToPlane(const TqCoordRef *ref, const TqIntEnvelope &in, TqEnvelope *out) {
  constexpr int64_t kMissing = -1;
  if (TqGlobalCoordinateTruncationFlag != 0 || in.maxx < in.minx || in.maxy < in.miny ||
      in.minx == kMissing || in.miny == kMissing || in.maxx == kMissing || in.maxy == kMissing) {
    TqsEnvelopeToPlane(ref, &in, out);
    return;
  }
  // The axes of the last grids asked for by the thread (a move reads its source's and its
  // intermediate's in turn, the writer its result's), made again for any other: an axis depends
  // on origin and units only. The thread's slots are reached once per call.
  struct Axes {
    uint64_t key[3];
    tq_grid::PlaneAxis x, y;
  };
  constexpr int kKept = 4;
  struct Kept {
    std::optional<Axes> axes[kKept];
    int next = 0;
  };
  static thread_local Kept kept_by_thread;
  Kept &kept = kept_by_thread;
  uint64_t key[3];
  std::memcpy(&key[0], &ref->false_x, sizeof(double));
  std::memcpy(&key[1], &ref->false_y, sizeof(double));
  std::memcpy(&key[2], &ref->xy_units, sizeof(double));
  const Axes *axes = nullptr;
  for (const std::optional<Axes> &k : kept.axes) {
    if (k && k->key[0] == key[0] && k->key[1] == key[1] && k->key[2] == key[2]) {
      axes = &*k;
      break;
    }
  }
  if (axes == nullptr) {
    std::optional<Axes> &k = kept.axes[kept.next];
    kept.next = (kept.next + 1) % kKept;
    k.emplace(Axes{{key[0], key[1], key[2]},
                   tq_grid::PlaneAxis(ref->false_x, ref->xy_units),
                   tq_grid::PlaneAxis(ref->false_y, ref->xy_units)});
    axes = &*k;
  }
  *out = TqEnvelope{axes->x(in.minx), axes->y(in.miny), axes->x(in.maxx), axes->y(in.maxy)};
}

// TqShapeGetExtent(s, 0, e): a shape whose envelope is current converts it through
// EnvelopeToPlane; any other goes to TqShapeGetExtent itself.
inline int ShapeExtent(TqShape *s, TqEnvelope *e) {
  if (s == nullptr || !TqsShapeIsActive(s) || s->entity == TQ_ENTITY_NIL ||
      (s->flags & TQ_FLAG_EXTENT_CURRENT) == 0 || s->coordref == nullptr)
    return TqShapeGetExtent(s, 0, e);
  EnvelopeToPlane(s->coordref, s->envelope, e);
  return TQ_OK;
}

}  // namespace tqs_extent

#endif
