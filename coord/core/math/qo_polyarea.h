/* The area of one polygon ring: on the ellipsoid along a chosen line type (through the authalic
 * sphere), or in the plane; and the in-place reversal of a coordinate array. Pure functions; the
 * rings belong to the caller. */
#ifndef STGEOM_QO_POLYAREA_H
#define STGEOM_QO_POLYAREA_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"

STGEOM_EXTERN_C_BEGIN

/* Area, in the square of a's unit, of the region to the right of the ring's direction of travel
 * (orientation non-zero) or to its left (orientation 0). points holds count (longitude, latitude)
 * pairs in radians, closed or open. A non-zero parallels makes an edge whose ends share a
 * latitude run along that parallel. linetype: 0 geodesic, 1 loxodrome, 2 great ellipse, 3 normal
 * section; other values count as 0. Fewer than 3 points, or a ring only at the poles, give 0;
 * NaN only when the engine allocator fails. */
STGEOM_EXPORT double qo_geodetic_polygon_area(double a, double e2, int32_t count,
                                              const double *points, int32_t orientation,
                                              int32_t parallels, int32_t linetype);

/* Planar area of count (x, y) pairs, closed or open, never negative; 0 below 3 points. */
STGEOM_EXPORT double qo_cartesian_polygon_area(int32_t count, const double *points);

/* Reverses the order of count (x, y) pairs in place. */
STGEOM_EXPORT void qo_reverse_coord_array_2d(int32_t count, double *points);

STGEOM_EXTERN_C_END

#endif
