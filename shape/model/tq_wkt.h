/* Well-known text of shapes: the reader that builds a verified shape from a geometry text with
 * Z, M, ZM and EMPTY and checks its SQL type, the writer and its size estimate. Coordinate
 * systems as text are the coordinate engine's business. */
#ifndef STGEOM_TQ_WKT_H
#define STGEOM_TQ_WKT_H

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* SQL types: a kind plus 2 for Z plus 1 for M; 0 when no type is given. */
#define TQ_SQL_NONE 0
#define TQ_SQL_POINT 4
#define TQ_SQL_MULTIPOINT 8
#define TQ_SQL_LINESTRING 12
#define TQ_SQL_POLYGON 16
#define TQ_SQL_MULTILINESTRING 20
#define TQ_SQL_MULTIPOLYGON 24
#define TQ_SQL_M 1
#define TQ_SQL_Z 2

/* Writer flags: a multipoint as one flat point list; coordinates truncated to the grid. */
#define TQ_WKT_FLAT_MULTIPOINT 0x1
#define TQ_WKT_TRUNCATE 0x2

/* Shape error codes of the text form. */
#define TQ_ERR_WKT_KEYWORD (-2041)
#define TQ_ERR_WKT_TOO_LONG (-2042)
#define TQ_ERR_WKT_NIL_UNTYPED (-2043)
#define TQ_ERR_WKT_TYPE_MISMATCH (-2044)
#define TQ_ERR_WKT_PARENTHESES (-2045)
#define TQ_ERR_WKT_SYNTAX (-2046)
#define TQ_ERR_WKT_TOO_MANY_PARTS (-2047)

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqShapeFromText(int expected_sql_type, const char *text, int *sql_type_out,
                                  TqShape *shape);
/* 1 with x and y when the text is a plain point "POINT (x y)" (the keyword in any case, any
 * blanks between the tokens, two numbers): such a text reads with TqShapeFromText as SQL type
 * TQ_SQL_POINT into the point TqShapeGeneratePoint makes of x and y, which the caller may build
 * directly. 0 for every other text, which only TqShapeFromText reads. */
STGEOM_EXPORT int TqShapeTextPlainPoint(const char *text, TqSimplePoint *xy);
STGEOM_EXPORT int TqShapeToTextEx(const TqShape *shape, int sql_type, int buffer_size, int flags,
                                  char *buffer);
STGEOM_EXPORT int TqShapeToText(const TqShape *shape, int sql_type, int buffer_size, char *buffer);
STGEOM_EXPORT int TqShapeGetTextSize(const TqShape *shape, int *size);

STGEOM_EXTERN_C_END

#endif
