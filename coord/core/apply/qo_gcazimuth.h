/* Great-circle distance and azimuths on a sphere from three-dimensional unit vectors, where a
 * point lies against the region of validity (horizon) of a projected system, and the convergence
 * angle of a projected system. Nothing here changes an object or keeps state. */
#ifndef STGEOM_QO_GCAZIMUTH_H
#define STGEOM_QO_GCAZIMUTH_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_projlist.h"

/* Answers of qo_point_to_horizon_relation. */
#define QO_HORIZON_REL_BAD_TYPE (-1)
#define QO_HORIZON_REL_OUTSIDE 0
#define QO_HORIZON_REL_ON_EDGE 1
#define QO_HORIZON_REL_ON_VERTEX 3
#define QO_HORIZON_REL_INSIDE 4

/* Kinds of coordinates given to the horizon relation and the convergence angle. */
#define QO_COORD_TYPE_GEOGRAPHIC 1 /* longitude, latitude in the base system's angular unit */
#define QO_COORD_TYPE_PROJECTED 2  /* x, y in the projected system's linear unit */

STGEOM_EXTERN_C_BEGIN

/* Distance (radius times the central angle) and the azimuths at each end towards the other,
 * clockwise from north in [-pi, pi]; angles in radians. Each out pointer is written only when not
 * null. Coincident points, and points at one pole, give 0 for all three. */
STGEOM_EXPORT void qo_great_circle_distance_by_vectors(double *distance, double *az12, double *az21,
                                                       double radius, double lon1, double lat1,
                                                       double lon2, double lat2);

/* Where (x, y) of the given kind lies against the horizon of a projected system: 4 inside, 0
 * outside, 1 on an edge, 3 on a vertex, -1 for another kind. A null horizon is generated for the
 * call from the system (0 when none can be); a given one is in the units of the kind. */
STGEOM_EXPORT int32_t qo_point_to_horizon_relation(qo_struct_t *projcs, const QO_HORIZON *horizon,
                                                   int32_t type, double x, double y);

/* Angle in radians between grid north and the meridian through (x, y) of the given kind: the grid
 * bearing of the meridian's northward direction, negated when sense >= 0. A non-zero check makes
 * a point outside the horizon (given, or generated when null) give NaN. NaN also for another
 * kind, for an object that is not a projected system and at a pole the map does not show. */
STGEOM_EXPORT double qo_convergence_angle(qo_struct_t *projcs, int32_t type, double x, double y,
                                          int32_t sense, int32_t check, const QO_HORIZON *horizon);

STGEOM_EXTERN_C_END

#endif
