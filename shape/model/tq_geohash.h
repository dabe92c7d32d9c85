/* Geohash and geosquare cell codes: the base-32 geohash of longitude/latitude points and cells,
 * and the A-D quadtree code over the square grid that a coordinate reference implies. The
 * functions work on plain coordinates, keep no state and may run on any number of threads. */
#ifndef STGEOM_TQ_GEOHASH_H
#define STGEOM_TQ_GEOHASH_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* A code that holds a character outside its alphabet, or has the wrong length. */
#define TQ_ERR_INVALID_CODE (-2054)

/* Geohash lengths accepted by the encoder, and the length used for any other value. */
#define TQ_GEOHASH_MAX_LENGTH 32
#define TQ_GEOHASH_DEFAULT_LENGTH 10
/* Most letters (levels) of a geosquare code. */
#define TQ_GEOSQUARE_MAX_LEVELS 50

STGEOM_EXTERN_C_BEGIN

/* Geohash of (longitude, latitude) with length characters (1..32, else 10); the string comes
 * from malloc and is released by the caller with free. -2021 outside the rectangle or NaN. */
STGEOM_EXPORT int TqsGeohashFromPoint(const TqSimplePoint *point, int length, char **code);
/* Cell of the first length characters of code (all of them when length is not in 1..strlen). */
STGEOM_EXPORT int TqsEnvelopeFromGeohash(const char *code, int16_t length, TqEnvelope *envelope);
/* Centre of the same cell. */
STGEOM_EXPORT int TqsPointFromGeohash(const char *code, int16_t length, TqSimplePoint *centre);

/* Geosquare code of the point with levels letters (1..50, else the grid's level base 2). */
STGEOM_EXPORT int TqsGeosquareFromPoint(const TqSimplePoint *point, const GeoShapeInfo *grid,
                                        int16_t levels, char **code);
/* Square named by the first levels letters of code (all of them when levels is not in 1..50). */
STGEOM_EXPORT int TqsEnvelopeFromGeosquare(const char *code, const GeoShapeInfo *grid,
                                           int16_t levels, TqEnvelope *envelope);

STGEOM_EXTERN_C_END

#endif
