/* Clipping shapes to the regions of validity (horizons) of their coordinate systems: a projected
 * shape to its projection's horizon in projected units, a shape in longitudes and latitudes to a
 * geographic window or to a projection's geographic horizon (with copies one turn west and east),
 * and the whole projected horizon of a system as an area. Used when shapes change reference. */
#ifndef STGEOM_TQ_HORIZON_CLIP_H
#define STGEOM_TQ_HORIZON_CLIP_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/horizons/qo_horizon.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* One row of a horizon list: a rectangle or ring part of a horizon with its envelope (in the
 * horizon's units). borrowed 1: the part belongs to the horizon record; 0: the part and its points
 * are a shifted copy owned by the list. part is null once the entry has been removed. */
typedef struct TqsHorizonEntry {
  QO_HORIZON *part;
  int32_t borrowed;
  double xmin, ymin, xmax, ymax;
} TqsHorizonEntry;

/* in clipped to the projected horizon of its projected system into out (which first receives in's
 * coordinate reference, or that of a grid widened to hold the horizon). 0 or a shape code; -2018
 * when the system has no projected horizon. out is emptied on failure. */
STGEOM_EXPORT int S_ClipProjectedToHorizon(TqShape *in, TqShape *out);
/* in, in longitudes and latitudes, clipped into out: to the window of its geographic system, or,
 * when in carries a projected system, to that projection's geographic horizon. Marks in (flag
 * 0x1) before overlaying it. 0 or a shape code; out is emptied on failure. */
STGEOM_EXPORT int S_ClipGeographicToHorizon(TqShape *in, TqShape *out);
/* 1 in *keeps when S_ClipGeographicToHorizon(in, out) would make out a plain copy of in (the shape
 * lies well inside the window or horizon, by the tests that clip makes before any overlay), else
 * 0, which tells nothing. 0 or a shape code. */
STGEOM_EXPORT int S_GeographicClipKeepsShape(TqShape *in, int *keeps);
/* The same for S_ClipProjectedToHorizon(in, out). */
STGEOM_EXPORT int S_ProjectedClipKeepsShape(TqShape *in, int *keeps);
/* out replaced by the whole projected horizon of its own coordinate system; -2018 when there is
 * none. */
STGEOM_EXPORT int S_MakePCSHorizonPolygon(TqShape *out);
/* A new area shape on reference made from one entry: a ring as it is, a rectangle as five
 * points, or densified at one-degree steps (factor f radians per unit) when kind is an area (8)
 * or the part asks for it. A part of another kind gives an empty shape. */
STGEOM_EXPORT int S_HorizonEntry2Shape(const TqsHorizonEntry *entry, const TqCoordRef *reference,
                                       int kind, TqShape **shape, double f);
/* Appends to the list a copy of entry index shifted one turn (2 pi / f) west (direction 1) or east
 * (2); -2018 without memory, -2003 for another direction. */
STGEOM_EXPORT int S_ReplicateHorizon(int32_t index, int direction, TqsHorizonEntry **list,
                                     int32_t *count, double f);
/* Releases the list's own copies and the list. */
STGEOM_EXPORT void S_FreeHorizonList(TqsHorizonEntry *list, int32_t count);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <vector>

namespace tq_horizon_clip {
// The ring part without repeated points, closed implicitly; empty unless its points are finite
// and its edges meet only at the vertices they share with their neighbours (by a floating
// segment test on the candidate pairs that test could find meeting).
STGEOM_EXPORT std::vector<TqSimplePoint> SimpleRing(const QO_HORIZON &part);
// Boxes about the centre of a simple ring part's envelope that lie inside it, kept to tell at
// once that a shape lies well inside the horizon.
STGEOM_EXPORT std::vector<TqEnvelope> RingInnerBoxes(const QO_HORIZON &part);
}  // namespace tq_horizon_clip
#endif

#endif
