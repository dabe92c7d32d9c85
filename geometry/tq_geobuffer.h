/* Geodesic buffer of a shape in longitudes and latitudes: circles around points and bands
 * around segments measured along geodesics of the system's ellipsoid, cut at the antimeridian
 * and united with the shape engine's overlay. */
#ifndef STGEOM_TQ_GEOBUFFER_H
#define STGEOM_TQ_GEOBUFFER_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* The arguments of a geodesic buffer, passed by value. */
typedef struct TqsGeodesicBufferArgs {
  double distance;      /* in the unit of the semi-major axis; signed for areas */
  int32_t vertices;     /* points per full circle: 8 to 96, a multiple of 4 */
  double semi_major;    /* in the distance's unit */
  double flattening;    /* carried along */
  double esquared;      /* eccentricity squared */
  double angular_factor; /* radians per unit of the geographic system */
} TqsGeodesicBufferArgs;

STGEOM_EXPORT int TqsShapeGeodesicBuffer(TqShape *in, TqShape *out, TqsGeodesicBufferArgs args);
/* A geodesic circle around one point (in the system's unit) into shape. */
STGEOM_EXPORT int S_GeodesicBufferPoint(TqShape *shape, double lon, double lat,
                                        TqsGeodesicBufferArgs args);
/* The band around one segment into shape, with a round start when first is set; count and
 * points, when given, receive the intermediate points (points room for args.vertices). */
STGEOM_EXPORT int S_GeodesicBufferLine(int first, int32_t *count, TqSimplePoint *points,
                                       TqShape *shape, double lon1, double lat1, double lon2,
                                       double lat2, TqsGeodesicBufferArgs args);
/* The polygon of the band around one segment (as S_GeodesicBufferLine makes it, in radians,
 * closed, before it is cut at the antimeridian) into ring, which has room for room points;
 * count receives the number of points. */
STGEOM_EXPORT int S_GeodesicBandRing(int first, double lon1, double lat1, double lon2,
                                     double lat2, TqsGeodesicBufferArgs args,
                                     TqSimplePoint *ring, int32_t room, int32_t *count);
/* One closed polygon in radians (count points plus the closing one) into an area shape, cut at
 * the antimeridian. The polygon has its inside on its left, as circles and bands are made: one
 * that crosses the antimeridian once is closed over the pole it runs a full turn round. */
STGEOM_EXPORT int S_GenerateGeodesicBuffer(const TqSimplePoint *ring, int32_t count,
                                           TqShape *shape, TqsGeodesicBufferArgs args);

/* How the unions of the calling thread's buffers went so far: counts[0] the groups of pieces
 * united at once in one arrangement, counts[1] of those the ones cut only where pieces come near
 * each other, counts[2] of these the ones whose runs of far segments entered the arrangement as
 * single edges. */
STGEOM_EXPORT void S_GeodesicBufferUnionCounts(int64_t counts[3]);

STGEOM_EXTERN_C_END

#endif
