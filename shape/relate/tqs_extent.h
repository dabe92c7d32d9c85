/* The envelope of a shape in plane units with the grid's axes made once per thread instead of
 * once per value: the moves and the value writer ask it of every shape they handle. Bit for bit
 * what TqsEnvelopeToPlane and TqShapeGetExtent give. */
#ifndef STGEOM_TQS_EXTENT_H
#define STGEOM_TQS_EXTENT_H

#include <cstdint>

#include "shape/model/tq_grid.h"
#include "shape/model/tq_shape.h"
#include "shape/model/tq_thread_own.h"
#include "shape/relate/tqs_access.h"

namespace tqs_extent {

// The axes of the last grids asked for by a thread (a move reads its source's and its
// intermediate's in turn, the writer its result's): an axis depends on origin and units only.
struct Axes {
  tq_grid::PlaneAxis x, y;
};
using KeptAxes = tq_grid::KeptByBits<Axes, 3>;

// The thread's kept axes, or null when memory is short (the caller then makes the axes it needs
// itself).
inline KeptAxes *ThreadAxes() {
  return tq_thread::OwnOrNull<KeptAxes>();
}

// The envelope in plane units of an envelope of ref's grid, bit for bit as TqsEnvelopeToPlane
// gives it: the common case (no truncation, no missing value, not inverted) converts through one
// axis per coordinate, whose offset test is made once instead of once per value, taken from kept
// (made there when missing; made for this call alone when kept is null); any other goes to
// TqsEnvelopeToPlane itself.
template <int N>
inline void EnvelopeToPlaneKept(tq_grid::KeptByBits<Axes, 3, N> *kept, const TqCoordRef *ref,
                                const TqIntEnvelope &in, TqEnvelope *out) {
  constexpr int64_t kMissing = -1;
  if (TqGlobalCoordinateTruncationFlag != 0 || in.maxx < in.minx || in.maxy < in.miny ||
      in.minx == kMissing || in.miny == kMissing || in.maxx == kMissing || in.maxy == kMissing) {
    TqsEnvelopeToPlane(ref, &in, out);
    return;
  }
  const auto make = [&] {
    return Axes{tq_grid::PlaneAxis(ref->false_x, ref->xy_units),
                tq_grid::PlaneAxis(ref->false_y, ref->xy_units)};
  };
  if (kept == nullptr) [[unlikely]] {
    const Axes axes = make();
    *out = TqEnvelope{axes.x(in.minx), axes.y(in.miny), axes.x(in.maxx), axes.y(in.maxy)};
    return;
  }
  const double key[3] = {ref->false_x, ref->false_y, ref->xy_units};
  const Axes *axes = &kept->Get(key, make);
  *out = TqEnvelope{axes->x(in.minx), axes->y(in.miny), axes->x(in.maxx), axes->y(in.maxy)};
}

// EnvelopeToPlaneKept through the axes the thread keeps.
inline void EnvelopeToPlane(const TqCoordRef *ref, const TqIntEnvelope &in, TqEnvelope *out) {
  EnvelopeToPlaneKept(ThreadAxes(), ref, in, out);
}

// ShapeExtentKept for a shape its caller found active already (the test is a call of its own).
template <int N>
inline int ActiveShapeExtentKept(tq_grid::KeptByBits<Axes, 3, N> *kept, TqShape *s,
                                 TqEnvelope *e) {
  if (s->entity == TQ_ENTITY_NIL || (s->flags & TQ_FLAG_EXTENT_CURRENT) == 0 ||
      s->coordref == nullptr)
    return TqShapeGetExtent(s, 0, e);
  EnvelopeToPlaneKept(kept, s->coordref, s->envelope, e);
  return TQ_OK;
}

// TqShapeGetExtent(s, 0, e): a shape whose envelope is current converts it through
// EnvelopeToPlaneKept (kept: as there); any other goes to TqShapeGetExtent itself.
template <int N>
inline int ShapeExtentKept(tq_grid::KeptByBits<Axes, 3, N> *kept, TqShape *s, TqEnvelope *e) {
  if (s == nullptr || !TqsShapeIsActive(s)) return TqShapeGetExtent(s, 0, e);
  return ActiveShapeExtentKept(kept, s, e);
}

// ShapeExtentKept through the axes the thread keeps.
inline int ShapeExtent(TqShape *s, TqEnvelope *e) {
  return ShapeExtentKept(ThreadAxes(), s, e);
}

}  // namespace tqs_extent

#endif
