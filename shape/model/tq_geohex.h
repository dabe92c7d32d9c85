/* Alphanumeric hexagon codes (version 3 encoding) over the flat-topped hexagon grid that a
 * coordinate reference implies: point to grid cell to code and back, a cell's description, centre
 * and outline. Coordinates stay in the coordinate reference's own units; no state is kept. */
#ifndef STGEOM_TQ_GEOHEX_H
#define STGEOM_TQ_GEOHEX_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* A missing, too short, too long or malformed hexagon code. */
#define TQ_ERR_INVALID_GEOHEX (-2060)
/* A coordinate that is not a number. */
#define TQ_ERR_NAN_COORDINATE (-139)

/* Levels of the grid; a code of level L has L + 2 characters. */
#define TQ_GEOHEX_MAX_LEVEL 15
#define TQ_GEOHEX_MAX_CODE (TQ_GEOHEX_MAX_LEVEL + 2)
#define TQ_GEOHEX_METADATA_CODE_SIZE 56

STGEOM_EXTERN_C_BEGIN

/* The description of one cell. */
typedef struct TqsGeohexMetadata {
  char code[TQ_GEOHEX_METADATA_CODE_SIZE];
  double x;
  double y;
  int64_t hx;
  int64_t hy;
  int32_t level;
  double size;
} TqsGeohexMetadata;

/* The 52 letters of the code's first two characters, A = 0 ... z = 51. */
STGEOM_EXPORT extern const char *const GEOHEX_HASH_KEY;
/* 3^0 .. 3^18 and 10^0 .. 10^17. */
STGEOM_EXPORT extern const int64_t GEOHEX3_CALCED_POW3[19];
STGEOM_EXPORT extern const int64_t GEOHEX3_CALCED_POW10[18];

/* Grid cell (hx, hy) of the point (x, y) at a level (0..15, else -2003); -139 for NaN, -2021 when
 * the cell index would not fit an integer. */
STGEOM_EXPORT int TqsCoordinateFromLocation(int16_t level, const GeoShapeInfo *grid,
                                            int64_t coordinate[2], double x, double y);
/* Code of cell (hx, hy); the string comes from malloc and the caller frees it. -2003 for a level
 * outside 0..15 or a cell outside the level's grid. */
STGEOM_EXPORT int TqsGeohexFromCoordinate(int64_t hx, int64_t hy, int16_t level,
                                          const GeoShapeInfo *grid, char **code);
STGEOM_EXPORT int TqsGeohexGetFromLocation(int16_t level, const GeoShapeInfo *grid, char **code,
                                           double x, double y);
STGEOM_EXPORT int TqsGeohexFromPoint(const TqSimplePoint *point, int16_t level,
                                     const GeoShapeInfo *grid, char **code);
/* Grid cell of a code at the code's own level; -2060 for a code that is not one. */
STGEOM_EXPORT int TqsCoordinateGetFromGeohex(const char *code, int64_t coordinate[2]);

/* Descriptions of a cell. */
STGEOM_EXPORT int TqsMetadataGetFromCoordinate(int64_t hx, int64_t hy, int16_t level,
                                               const GeoShapeInfo *grid,
                                               TqsGeohexMetadata *metadata);
STGEOM_EXPORT int TqsMetadataFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                                        TqsGeohexMetadata *metadata);
STGEOM_EXPORT int TqsMetadataGetFromGeohex(const char *code, const GeoShapeInfo *grid,
                                           TqsGeohexMetadata *metadata);

/* A level from 0 to the code's own level cuts the code to it; any other level takes the code's
 * own. Points handed out come from malloc and the caller frees them. */
STGEOM_EXPORT int TqsPointFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                                     TqSimplePoint **centre);
STGEOM_EXPORT int TqsHexShapeFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                                        TqSimplePoint vertices[6]);
/* The closed seven-point outline, counter-clockwise. */
STGEOM_EXPORT int TqsCreateHexagonFromGeohex(const char *code, int16_t level,
                                             const GeoShapeInfo *grid, TqSimplePoint **ring);

/* The centre as a point shape and the outline as an area shape, in the shape's own coordinate
 * reference; a cell outside its range leaves the shape empty and answers 0. */
STGEOM_EXPORT int TqsPointCreateFromGeohex(const char *code, int16_t level,
                                           const GeoShapeInfo *grid, TqShape *shape);
STGEOM_EXPORT int TqsPolyCreateFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                                          TqShape *shape);

STGEOM_EXTERN_C_END

#endif
