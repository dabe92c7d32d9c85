/* Triangle-hexagon cell codes over the plane of a coordinate reference: colon-separated hexagon
 * codes ("col:row" or "col:row:precision") and letter codes of nested equilateral triangles, both
 * tied to the top edge of the reference's grid. Coordinates stay in the reference's own units;
 * nothing is projected and no state is kept, so every function is reentrant. */
#ifndef STGEOM_TQ_GEOHEXTRI_H
#define STGEOM_TQ_GEOHEXTRI_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_geohex.h"
#include "shape/model/tq_shape.h"

/* An orientation other than 1 (vertical) and 2 (horizontal). */
#define TQ_ERR_HEX_ORIENTATION (-2055)
/* A precision of 0 or less, or above TQ_GEOHEXTRI_MAX_PRECISION; an empty triangle code. */
#define TQ_ERR_HEX_PRECISION (-2056)
/* A triangle code with a letter that names no triangle, or longer than the deepest level. */
#define TQ_ERR_TRIANGLE_CODE (-2059)

/* The two orientations: pointy-topped hexagons with triangles pointing left and right, and
 * flat-topped hexagons with triangles pointing up and down. */
#define TQ_GEOHEXTRI_VERTICAL 1
#define TQ_GEOHEXTRI_HORIZONTAL 2

/* Precisions 1 to 50: at precision p a hexagon's circumradius and a triangle's edge are
 * 2 T / 2^p; a triangle code of precision p has p letters. */
#define TQ_GEOHEXTRI_MAX_PRECISION 50
/* Room for a colon-separated hexagon code and its terminator. */
#define TQ_GEOHEXTRI_CODE_SIZE 128
/* Room for the six triangle codes of precision p, separated by ", ", and the terminator. */
#define TQ_GEOHEXTRI_SIX_CODES_SIZE(p) (6 * (p) + 11)

STGEOM_EXTERN_C_BEGIN

/* One of the six triangles around the origin: its centroid, its letter in the lowest byte of
 * label and its edge. */
typedef struct TqsTopTriangle {
  double x;
  double y;
  int64_t label;
  double edge;
} TqsTopTriangle;

/* The triangle grid of one precision and orientation. Entries 0 to 5 of top serve orientation
 * 2, entries 6 to 11 orientation 1, each in the letter order A, C, B, E, F, G. */
typedef struct TriangleInfo {
  int16_t precision;
  int32_t orientation;
  double top_edge;
  double minx;
  double miny;
  double maxx;
  double maxy;
  TqsTopTriangle top[12];
} TriangleInfo;

/* ---- Grid description and lengths ---- */
STGEOM_EXPORT int TqsGetTriangleInfoTri(const GeoShapeInfo *grid, int16_t precision,
                                        int32_t orientation, TriangleInfo *info);
STGEOM_EXPORT int TqsCreateTopTrianglesTri(TriangleInfo *info);
/* edge = length / 2^precision; -2056 for a precision outside 1..50. */
STGEOM_EXPORT int TqsGetEdgeLengthTri(int precision, double *edge, double length);
STGEOM_EXPORT int TqsCalculateEdgeLengthTri(const GeoShapeInfo *grid, int precision, double *edge);
STGEOM_EXPORT int TqsGetCenterTri(int32_t col, int32_t row, int32_t orientation,
                                  TqSimplePoint *centre, double edge);

/* ---- Hexagon codes ----
 * Strings and point arrays handed out come from malloc; the caller frees them. A point that is
 * not finite, or whose cell index would not fit an int32, gives -2021. */
STGEOM_EXPORT int TqsGeohexCodeFromPointTri(const TqSimplePoint *point, int16_t precision,
                                            int32_t orientation, int32_t with_precision,
                                            char **code, double top_edge);
STGEOM_EXPORT int TqsHorizontalEncodingTri(const TqSimplePoint *point, int32_t **cell, double edge);
STGEOM_EXPORT int TqsVerticalEncodingTri(const TqSimplePoint *point, int32_t **cell, double edge);
/* -2060 for a missing or over-long code, one without a colon, or a field that is not a decimal
 * integer of the field's type. */
STGEOM_EXPORT int TqsCenterFromGeohexCodeTri(const char *code, int32_t precision,
                                             int32_t orientation, TqSimplePoint *centre,
                                             double top_edge);
STGEOM_EXPORT int TqsGeohexCodeHasPrecisionTri(const char *code, int16_t *precision);
STGEOM_EXPORT int TqsCreateHexagonFromPointTri(int16_t precision, int32_t orientation,
                                               TqSimplePoint **ring, double x, double y,
                                               double top_edge);
STGEOM_EXPORT int TqsCreatePolyFromPointTri(int16_t precision, int32_t orientation, TqShape *shape,
                                            double x, double y, double top_edge);

/* ---- Triangle codes ---- */
STGEOM_EXPORT int TqsEncodeTriangleTri(const TqSimplePoint *point, const TriangleInfo *info,
                                       char **code);
STGEOM_EXPORT int TqsGetTriangleEncodingTri(const TqSimplePoint *point, const TriangleInfo *info,
                                            char **code);
STGEOM_EXPORT int TqsGetHorizontalTriangleEncodingTri(const TqSimplePoint *point, int16_t precision,
                                                      int16_t start, char **code, char top_label,
                                                      const TqSimplePoint *top_centre, double edge);
STGEOM_EXPORT int TqsGetVerticalTriangleEncodingTri(const TqSimplePoint *point, int16_t precision,
                                                    int16_t start, char **code, char top_label,
                                                    const TqSimplePoint *top_centre, double edge);
STGEOM_EXPORT int TqsCenterFromTriangleCodeTri(const char *code, const TriangleInfo *info,
                                               int16_t precision, int32_t orientation,
                                               TqSimplePoint *centre);
STGEOM_EXPORT int TqsFindCoordinateFromTriangleCodeTri(const char *code, int32_t orientation,
                                                       TqSimplePoint *centre, double x0, double y0,
                                                       double edge);
/* A new point holding the centroid of the first of the six triangles with the label, or
 * (NaN, NaN) when none has it; null only when memory runs out. */
STGEOM_EXPORT TqSimplePoint *TqsTopTriangleGetCenterTri(char label,
                                                        const TqsTopTriangle *triangles[6]);
STGEOM_EXPORT int TqsCreateTriangleFromPointTri(const char *code, int32_t orientation,
                                                TqShape *shape, double x, double y,
                                                double top_edge);
STGEOM_EXPORT int TqsCreateTriangleCodeFromPointTri(int16_t precision, int32_t orientation,
                                                    const TriangleInfo *info, char **codes,
                                                    double x, double y, double top_edge);
STGEOM_EXPORT int TqsGetTriangleCenterFromPointsTri(const TqSimplePoint *a, const TqSimplePoint *b,
                                                    const TqSimplePoint *c,
                                                    TqSimplePoint **centroid);

STGEOM_EXTERN_C_END

#endif
