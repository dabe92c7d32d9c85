/* Minimum distance between two shapes, in the plane in system units or, for shapes of a
 * geographic coordinate system, along its spheroid. Both shapes are staged into paths, boxes and
 * chains, and every branch that cannot beat the best distance found is pruned. */
#ifndef STGEOM_TQ_DISTANCE_H
#define STGEOM_TQ_DISTANCE_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_stage.h"

/* Distance meaning "nothing measured yet". */
#define TQS_PROXIMITY_NONE 1e107

STGEOM_EXTERN_C_BEGIN

/* The work area of one search, or of a series of searches that keep one shape staged. */
typedef struct TqsProximityWork {
  TqsFeatureSpec first;
  TqsFeatureSpec second;
  double planar_bound;
  int32_t area_rule;
  int32_t spheroid;
  double semi_major;
  double flattening;
  double esquared;
  double angular_factor;
  double geodesic_min;
  int32_t status; /* first failure of a spheroid computation during the search, else 0 */
  /* Set by the search on the spheroid when a shape has a segment over the 180th meridian, or one
   * whose geodesic may bow far from its straight line of longitude and latitude: contacts are
   * then read on the shapes laid out (across the meridian, along the geodesics), not in the
   * stored plane. */
  int32_t wrapped;
} TqsProximityWork;

STGEOM_EXPORT int TqsProximity(TqShape *first, TqShape *second, double *distance, int area_rule);
/* TqsProximity of a planar line (n points with separators between its parts; entity of the line
 * or simple-line kind, one part or several) and one plain point, without the shapes around them:
 * the same distance and status. */
STGEOM_EXPORT int TqsProximityLinePoint(const TqSimpleIntPoint *line, int32_t n, int entity,
                                        const TqSimpleIntPoint *point, double *distance);
STGEOM_EXPORT int TqsProximityLU(TqShape *first, TqShape *second, double *distance, int area_rule);
/* TqsProximityLU on a spheroid the caller has read from the shapes' system already: semi-major
 * axis, flattening and radians per coordinate unit. */
STGEOM_EXPORT int TqsProximitySpheroid(TqShape *first, TqShape *second, double *distance,
                                       int area_rule, double semi_major, double flattening,
                                       double angular_factor);
STGEOM_EXPORT int TqsProximityMem(TqShape *first, TqShape *second, double *distance, int area_rule,
                                  TqsProximityWork *work);

STGEOM_EXTERN_C_END

#endif
