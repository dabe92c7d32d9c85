/* The small exact-geometry routines of the shape engine on system-unit integers: envelopes and
 * ranges with deleted and repeated points removed, side tests, segment crossings, ring areas,
 * lengths, perpendicular feet, offsets, arcs, centres of gravity and the label point of an area.
 * Points that are results are rounded back to the grid; no routine here keeps state. */
#ifndef STGEOM_TQS_GEOM_H
#define STGEOM_TQS_GEOM_H

#include <math.h>
#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "geometry/tq_segment.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_stage.h"

/* Shape error codes of the geometry, staging, ring and verification routines. */
#define TQS_ERR_NO_ROOM (-2012)
#define TQS_ERR_NEGATIVE_COORD (-2016)
#define TQS_ERR_BACKWARD_PIECE (-2027)
#define TQS_ERR_TOO_FEW_POINTS (-2028)
#define TQS_ERR_MISPLACED_SEPARATOR (-2029)
#define TQS_ERR_RING_NOT_CLOSED (-2030)
#define TQS_ERR_HOLE_OUTSIDE (-2031)
#define TQS_ERR_ZERO_AREA_RING (-2032)
#define TQS_ERR_REPEATED_VERTEX (-2033)
#define TQS_ERR_PARTS_OVERLAP (-2034)
#define TQS_ERR_SELF_CROSSING (-2035)

/* The grid's largest coordinate, 2^53. */
#define TQS_GRID_LIMIT 9007199254740992.0

/* Circle templates: 8 to 96 entries, a multiple of 4; angle codes are radians times 6e8. */
#define TQS_TEMPLATE_MIN 8
#define TQS_TEMPLATE_MAX 96
#define TQS_ANGLE_CODE_SCALE 6e8

STGEOM_EXTERN_C_BEGIN

typedef struct TqsCircleTemplateEntry {
  int32_t angle_code;
  double y;
  double x;
} TqsCircleTemplateEntry;

/* The caller sets count before TqsGenerateCircleTemplate fills the entries. */
typedef struct TqsCircleTemplate {
  int32_t count;
  TqsCircleTemplateEntry entries[TQS_TEMPLATE_MAX];
} TqsCircleTemplate;

STGEOM_EXPORT double TqsShellArea(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last);
/* TqsShellArea of a ring whose points all lie in `box` (the same double, in fewer steps when the
 * box's sides are below 2^31). */
STGEOM_EXPORT double TqsShellAreaInBox(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last,
                                       const TqIntEnvelope *box);
STGEOM_EXPORT double TqsSideTest(const TqSimpleIntPoint *p, const TqSimpleIntPoint *a,
                                 const TqSimpleIntPoint *b);
STGEOM_EXPORT int TqsPerp(const TqSimpleIntPoint *segment, const TqSimpleIntPoint *q,
                          TqSimpleIntPoint *foot);
STGEOM_EXPORT int TqsLinSect(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b,
                             TqSimpleIntPoint *point);
STGEOM_EXPORT int TqsPointOnLine(const TqSimpleIntPoint *segment, const TqSimpleIntPoint *q);
STGEOM_EXPORT double TqsLineDistance(const TqSimpleIntPoint *p, const TqSimpleIntPoint *q);
STGEOM_EXPORT double TqsPathLength(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last);

/* TqsPathLength in line, for loops that measure many short paths: the segments' lengths (as
 * TqsLineDistance gives them, an axis-parallel segment's its one difference) added in order
 * from 0. */
// The length of the segment a..b: an axis-parallel segment's its difference, else the root of the
// sum of squares of the differences in doubles.
inline double TqsSegmentLengthInline(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  const double dx = static_cast<double>(b.x - a.x);
  const double dy = static_cast<double>(b.y - a.y);
  return dx == 0.0 ? fabs(dy) : (dy == 0.0 ? fabs(dx) : sqrt(dx * dx + dy * dy));
}
inline double TqsPathLengthInline(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last) {
  double sum = 0.0;
  for (const TqSimpleIntPoint *p = first; p < last; ++p) sum += TqsSegmentLengthInline(p[0], p[1]);
  return sum;
}
STGEOM_EXPORT double TqsPathLength3D(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last,
                                     const int64_t *z);
STGEOM_EXPORT void TqsGenParallelLine(const TqSimpleIntPoint *p0, const TqSimpleIntPoint *p1,
                                      TqSimpleIntPoint *segment, double distance);
STGEOM_EXPORT int TqsCalcArcCenter(const TqSimpleIntPoint *p0, const TqSimpleIntPoint *p1,
                                   TqSimplePoint *center, double radius);
STGEOM_EXPORT int TqsCalcDbArcCenter(const TqSimplePoint *p0, const TqSimplePoint *p1,
                                     TqSimplePoint *center, double radius);
STGEOM_EXPORT void TqsCalcPosarcEnvelope(const TqArc *arc, TqIntEnvelope *envelope);
STGEOM_EXPORT int TqsGenerateCircleTemplate(TqsCircleTemplate *circle_template);
STGEOM_EXPORT int TqsTemplateArcSegment(const TqSimpleIntPoint *start, const TqSimpleIntPoint *end,
                                        const TqSimpleIntPoint *center,
                                        const TqsCircleTemplate *circle_template,
                                        TqSimpleIntPoint *out, int32_t limit, double radius);
STGEOM_EXPORT int TqsCalcOuterCenterOfGravity(const TqShape *shape, TqSimpleIntPoint *point);
STGEOM_EXPORT int TqsCalcPCentroid(const TqShape *shape, TqSimpleIntPoint *point);
STGEOM_EXPORT int TqsCalcAreaLabelPoint(TqShape *shape, TqSimpleIntPoint *point);
STGEOM_EXPORT int TqsPointInsideShell(const TqSimpleIntPoint *p, const TqSimpleIntPoint *first,
                                      const TqSimpleIntPoint *last);
STGEOM_EXPORT double TqsPseudoVector(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b);
STGEOM_EXPORT double TqsShapeArea(const TqShape *shape);
STGEOM_EXPORT double TqsShapeLength(const TqShape *shape);
STGEOM_EXPORT double TqsShapeLength3D(const TqShape *shape);
STGEOM_EXPORT int TqsNvelop(TqShape *shape);
STGEOM_EXPORT int nv_is_point_equal(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b,
                                    const TqShape *shape);

STGEOM_EXTERN_C_END

#endif
