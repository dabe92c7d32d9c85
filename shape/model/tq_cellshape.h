/* Shapes from and to cell codes: a geosquare, geohash, alphanumeric hexagon, colon-separated
 * hexagon or triangle code becomes its cell's centre or outline (in a caller's shape or as a shape
 * binary record), a shape gives the code of the cell holding its envelope's centre, the two
 * triangle-hexagon codes convert into each other, and a filter widens to whole cells. The codes
 * themselves are made in tq_geohash.h, tq_geohex.h and tq_geohextri.h. */
#ifndef STGEOM_TQ_CELLSHAPE_H
#define STGEOM_TQ_CELLSHAPE_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "shape/model/tq_geohash.h"
#include "shape/model/tq_geohex.h"
#include "shape/model/tq_geohextri.h"
#include "shape/model/tq_shape.h"

/* A point conversion of the coordinate engine failed. */
#define TQ_ERR_POINT_CONVERSION (-2026)

/* Flag bits of the code-to-shape functions: the rectangular cell's outline (geosquare,
 * geohash, and the triangle of a triangle code), the hexagon's outline (hexagon codes, and the
 * hexagon holding a triangle). Without them the cell's centre becomes a point. */
#define TQ_CELL_OUTLINE 0x1
#define TQ_CELL_HEXAGON 0x2

/* Room each code needs in a caller's buffer, terminator included. */
#define TQ_GEOSQUARE_CODE_SIZE 51
#define TQ_GEOHASH_CODE_SIZE 32
#define TQ_GEOHEX_CODE_SIZE 18
#define TQ_TRIANGLE_CODE_SIZE (TQ_GEOHEXTRI_MAX_PRECISION + 1)

/* Cell kinds of TqShapeExtendFilterToBin. */
#define TQ_BIN_GEOHASH 1
#define TQ_BIN_GEOHEX_HORIZONTAL 2
#define TQ_BIN_GEOSQUARE 3
#define TQ_BIN_GEOHEX_VERTICAL 4

/* The code of the geographic system every geohash is taken in. */
#define TQ_GEOHASH_SRID 4326

STGEOM_EXTERN_C_BEGIN

/* ---- Grid and envelope ---- */
STGEOM_EXPORT int TqGeosquareGetEnvelope(const char *code, const GeoShapeInfo *grid, int16_t levels,
                                         TqEnvelope *envelope);
STGEOM_EXPORT int TqGeoShapeInfoFromSrText(const char *text, GeoShapeInfo *grid);
STGEOM_EXPORT int TqCoordRefCalcGeohashTopEdge(const TqCoordRef *coordref, int level,
                                               const char *unit, double *top_edge);

/* ---- Shape binary record of a cell ---- */
STGEOM_EXPORT int TqBinaryShapeFromGeosquare(const char *code, const GeoShapeInfo *grid,
                                             int16_t levels, int32_t flags, int32_t size,
                                             int32_t *length, uint8_t *buffer);
STGEOM_EXPORT int TqBinaryShapeFromGeohash(const char *code, int16_t length_of_code, int32_t flags,
                                           int32_t size, int32_t *length, uint8_t *buffer);
STGEOM_EXPORT int TqBinaryShapeFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                                          int32_t flags, int32_t size, int32_t *length,
                                          uint8_t *buffer);
STGEOM_EXPORT int TqBinaryShapeFromGeohexTri(const char *code, const GeoShapeInfo *grid,
                                             int16_t precision, int32_t orientation, int32_t flags,
                                             int32_t size, int32_t *length, uint8_t *buffer);

/* ---- Code to shape, into an active, writable shape with a coordinate reference ---- */
STGEOM_EXPORT int TqShapeFromGeosquare(const char *code, const GeoShapeInfo *grid, int16_t levels,
                                       int32_t flags, TqShape *shape);
/* Moves the shape onto longitude/latitude of code 4326 unless it is there already. */
STGEOM_EXPORT int TqShapeFromGeohash(const char *code, int16_t length, int32_t flags,
                                     TqShape *shape);
STGEOM_EXPORT int TqShapeFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                                    int32_t flags, TqShape *shape);
STGEOM_EXPORT int TqShapeFromGeohexTri(const char *code, const GeoShapeInfo *grid,
                                       int16_t precision, int32_t orientation, int32_t flags,
                                       TqShape *shape);
STGEOM_EXPORT int TqShapeFromGeohexTriangleTri(const char *code, const GeoShapeInfo *grid,
                                               int16_t precision, int32_t orientation,
                                               int32_t flags, TqShape *shape);
/* The closed seven-point outline, from malloc; the caller frees it. */
STGEOM_EXPORT int TqHexagonFromGeohexTri(const char *code, const GeoShapeInfo *grid,
                                         int16_t precision, int32_t orientation,
                                         TqSimplePoint **ring);

/* ---- Shape to code: the cell holding the centre of the shape's envelope ----
 * The code is copied into the caller's buffer, which holds the sizes above; on failure the
 * buffer is left as it was. An empty shape gives -2001. */
STGEOM_EXPORT int TqShapeCenterToGeosquare(const TqShape *shape, const GeoShapeInfo *grid,
                                           int16_t levels, char *code);
/* transformation: a geographic transformation to longitude/latitude of code 4326 or null;
 * direction 0 forward, 1 inverse. */
STGEOM_EXPORT int TqShapeCenterToGeohash(const TqShape *shape, int16_t length,
                                         qo_struct_t *transformation, int32_t direction,
                                         char *code);
STGEOM_EXPORT int TqShapeExtentToGeohash(const TqShape *shape, int16_t length,
                                         qo_struct_t *transformation, int32_t direction,
                                         char *code);
STGEOM_EXPORT int TqShapeCenterToGeohex(const TqShape *shape, int16_t level,
                                        const GeoShapeInfo *grid, char *code);
STGEOM_EXPORT int TqShapeCenterToGeohexTri(const TqShape *shape, int16_t precision,
                                           int32_t orientation, int32_t with_precision, char *code,
                                           double top_edge);
STGEOM_EXPORT int TqShapeCenterToGeohexTriangleTri(const TqShape *shape, const GeoShapeInfo *grid,
                                                   int16_t precision, int32_t orientation,
                                                   char *code);

/* ---- Code conversions ---- */
/* codes holds TQ_GEOHEXTRI_SIX_CODES_SIZE(precision) characters. */
STGEOM_EXPORT int TqTriangleCodeFromGeohexCodeTri(const char *code, const GeoShapeInfo *grid,
                                                  int16_t precision, int32_t orientation,
                                                  char *codes);
/* out holds TQ_GEOHEXTRI_CODE_SIZE characters. */
STGEOM_EXPORT int TqGeohexCodeFromTriangleCodeTri(const char *code, const GeoShapeInfo *grid,
                                                  int16_t precision, int32_t orientation,
                                                  int32_t with_precision, char *out);

/* ---- Filter extension ---- */
/* The rectangle that covers the filter and the whole cells of the kind and level in which the
 * corners of its envelope fall, built in the result's coordinate reference. */
STGEOM_EXPORT int TqShapeExtendFilterToBin(const TqShape *filter, int32_t kind, int32_t level,
                                           TqShape *result);

STGEOM_EXTERN_C_END

#endif
