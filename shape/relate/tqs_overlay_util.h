/* Steps the overlay, union and clip operations share: argument checks, parametric points and
 * envelopes made current, the finer grid of a retry, and results copied out of an overlay with the
 * cleaning of those that need it. Internal to the shape operations. */
#ifndef STGEOM_TQS_OVERLAY_UTIL_H
#define STGEOM_TQS_OVERLAY_UTIL_H

#include <cstdint>

#include "shape/model/tq_shape.h"

namespace tqs_overlay {

// A finer grid: points become (value - origin) * factor.
struct Grid {
  int64_t ox = 0, oy = 0, factor = 0;
};

bool Active(const TqShape *s);
int Low(const TqShape *s);
// Parametric points generated and the envelope current.
int Prepare(TqShape *s);
// The grid spreading both envelopes over the whole grid; true when its factor is 2 or more.
bool GridFactor(const TqShape *a, const TqShape *b, Grid *g);
void Scale(TqShape *s, const Grid &g, bool up);
// Statuses of an area overlay that a run on a finer grid may cure.
bool TopologyFailure(int status);
// A result shape of the geometry engine copied into a shape of the caller, cleaned when the
// engine asks for it.
int CopyResult(const TqShape *source, TqShape *target);
int NewShapeArray(const TqCoordRef *ref, int n, TqShape ***array);
bool EnvelopesMeet(const TqShape *a, const TqShape *b);

}  // namespace tqs_overlay

#endif
