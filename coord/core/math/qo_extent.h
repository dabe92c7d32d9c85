/* The geographic extent: a longitude/latitude rectangle in some angular unit relative to some
 * prime meridian, whose longitudes may wrap across the antimeridian. Emptiness, equality, the world
 * test, point tests, area and measure, and the overlap of two extents; a plain value, no object. */
#ifndef STGEOM_QO_EXTENT_H
#define STGEOM_QO_EXTENT_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"

/* Relation codes of qo_gcs_extent_containment and qo_gcs_extent_intersect. */
#define QO_EXTENT_DISJOINT 0
#define QO_EXTENT_NULL_OR_EMPTY 1
#define QO_EXTENT_TWO_PIECES 2
#define QO_EXTENT_ONE_PIECE 3
#define QO_EXTENT_WITHIN 4

/* Point-test codes of qo_gcs_extent_relation. */
#define QO_EXTENT_POINT_OUTSIDE 0
#define QO_EXTENT_POINT_ON_EDGE 1
#define QO_EXTENT_POINT_ON_CORNER 3
#define QO_EXTENT_POINT_INSIDE 4

/* The reference ellipsoid of the _wgs1984 measures. */
#define QO_EXTENT_WGS84_A 6378137.0
#define QO_EXTENT_WGS84_E2 0.006694379990141317

STGEOM_EXTERN_C_BEGIN

/* Longitudes and latitudes in the unit (radians per unit), longitudes counted from the prime
 * meridian (degrees east of Greenwich). A NaN left value makes the extent empty; left greater
 * than right (after conversion) crosses the antimeridian. */
typedef struct qo_gcs_extent {
  double left;
  double south;
  double right;
  double north;
  double primem;
  double unit;
} qo_gcs_extent;

STGEOM_EXPORT int32_t qo_gcs_extent_is_empty(const qo_gcs_extent *x);
STGEOM_EXPORT void qo_gcs_extent_clear(qo_gcs_extent *x);
STGEOM_EXPORT int32_t qo_gcs_extent_eq(const qo_gcs_extent *a, const qo_gcs_extent *b);
STGEOM_EXPORT int32_t qo_gcs_extent_is_world(const qo_gcs_extent *x);

/* The point (lon, lat) is given in the unit `unit` relative to a prime meridian `pm` in degrees. */
STGEOM_EXPORT int32_t qo_gcs_extent_inside(const qo_gcs_extent *x, double lon, double lat,
                                           double unit, double pm);
STGEOM_EXPORT int32_t qo_gcs_extent_relation(const qo_gcs_extent *x, double lon, double lat,
                                             double unit, double pm);

/* Area on the ellipsoid (a, e2) in square units of a; the measure gives the length of a
 * degenerate extent instead. */
STGEOM_EXPORT double qo_gcs_extent_area(const qo_gcs_extent *x, double a, double e2);
STGEOM_EXPORT double qo_gcs_extent_area_wgs1984(const qo_gcs_extent *x);
STGEOM_EXPORT double qo_gcs_extent_measure(const qo_gcs_extent *x, double a, double e2);
STGEOM_EXPORT double qo_gcs_extent_measure_wgs1984(const qo_gcs_extent *x);

/* Overlap of a with b. out holds two extents (or is null): both are cleared, then the pieces
 * found are written from the first on, in the unit and prime meridian of a. */
STGEOM_EXPORT int32_t qo_gcs_extent_containment(const qo_gcs_extent *a, const qo_gcs_extent *b,
                                                qo_gcs_extent *out);
STGEOM_EXPORT int32_t qo_gcs_extent_intersect(const qo_gcs_extent *a, const qo_gcs_extent *b,
                                              qo_gcs_extent *out);

STGEOM_EXTERN_C_END

#endif
