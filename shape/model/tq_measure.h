/* Small routines on shape records that the shape operations and geometry algorithms share:
 * moving and copying points, interpolation by measures, the per-part work of the measure
 * queries, the shape builder's run callback and shell comparators, grid rescaling, a safe area
 * getter, the union of buffer areas and the set-up of point overlays. None of them checks
 * markers or read-only flags: their callers have. */
#ifndef STGEOM_TQ_MEASURE_H
#define STGEOM_TQ_MEASURE_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Measure of a point without one, in system units. */
#define TQ_NO_MEASURE (-1)
/* Largest factor of the retried buffer union: 2^53 over the inputs' extent. */
#define TQ_BUFFER_UNION_SCALE 9007199254740992LL
/* Extra points of the temporary shape of the retried buffer union. */
#define TQ_BUFFER_UNION_SPARE 12

STGEOM_EXTERN_C_BEGIN

/* One ring the shape builder keeps while it sorts shells and holes; the comparators read the
 * part the ring belongs to and its signed area. */
typedef struct TqsShellRecord {
  TqSimpleIntPoint *points;
  int32_t count;
  int32_t part;
  double area;
  TqIntEnvelope envelope;
  void *staged;
} TqsShellRecord;

/* ---- Point array and point copies ---- */
STGEOM_EXPORT void S_ShiftShapePoints(TqShape *shape, int32_t from, int32_t offset);
STGEOM_EXPORT void S_CopyShapePoint(const TqShape *shape, int32_t index, TqIntPointZM *point);
STGEOM_EXPORT void S_CopyShapePointToShape(const TqShape *source, int32_t index, TqShape *target,
                                           int32_t target_index);
STGEOM_EXPORT void S_CopyPointToShape(const TqIntPointZM *point, TqShape *shape, int32_t index);
STGEOM_EXPORT void S_FindInterpolatedPoint(const TqIntPointZM *p1, const TqIntPointZM *p2,
                                           int64_t measure, TqIntPointZM *out);

/* ---- Measure queries on one part (indices start to end) ---- */
STGEOM_EXPORT int S_FindAlongLinearSequence(const TqShape *shape, int64_t measure, int32_t start,
                                            int32_t end, TqShape *points, TqShape *lines);
STGEOM_EXPORT int S_FindBetweenLinearSequence(const TqShape *shape, int64_t low, int64_t high,
                                              int32_t start, int32_t end, TqShape *points,
                                              TqShape *lines);
STGEOM_EXPORT int S_InterpolateLinearSegment(const TqShape *shape, int64_t step, int32_t start,
                                             int32_t end, TqShape *result);

/* ---- Shape builder ---- */
/* Run callback of the segment connector: data is the result shape; area is not used. */
STGEOM_EXPORT int S_ConnectShape(void *data, const TqIntPointZM *points, int32_t count,
                                 double area);
STGEOM_EXPORT int S_CompareShells1(const void *a, const void *b);
STGEOM_EXPORT int S_CompareShells2(const void *a, const void *b);

/* ---- Resolution and area ---- */
STGEOM_EXPORT void S_AdjustShapeResolution(TqShape *shape, int64_t factor, int64_t origin_x,
                                           int64_t origin_y, int up);
STGEOM_EXPORT double S_ShapeSafeGetArea(const TqShape *shape);
/* The area S_ShapeSafeGetArea gives a shape, to the bit; a plain area shape whose rings close
 * where the shape measures close them is measured without their ring scan. */
STGEOM_EXPORT double TqsShapeRingsArea(const TqShape *shape);
STGEOM_EXPORT int TqsUnionBufferAreas(TqShape *a, TqShape *b, TqShape *result);

/* ---- Point overlays ---- */
STGEOM_EXPORT int S_InitPointOverlay(TqShape *a, TqShape *b, TqShape *result1, TqShape ***holder,
                                     TqShape *result2);
STGEOM_EXPORT void S_OverlayCleanup(TqShape *result1, TqShape ***holder, TqShape *result2);

STGEOM_EXTERN_C_END

#endif
