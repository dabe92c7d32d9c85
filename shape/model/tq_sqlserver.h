/* The SQL Server geometry serialization (version 1) of shapes: its size, the writer, and the
 * reader, which is bounded by the caller's byte count and checks every count and index of the
 * value before it uses it. All numbers of the form are little-endian. */
#ifndef STGEOM_TQ_SQLSERVER_H
#define STGEOM_TQ_SQLSERVER_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Kind argument that exchanges x and y: points are written and read as (y, x). */
#define TQ_SQLSERVER_KIND_LATLON 3
/* Reader flag: lines without the simple-line attempt, areas through the trusted builder. */
#define TQ_SQLSERVER_READ_TRUSTED 0x1

/* Flag bits of a value. */
#define TQ_SQLSERVER_HAS_Z 0x01
#define TQ_SQLSERVER_HAS_M 0x02
#define TQ_SQLSERVER_VALID 0x04
#define TQ_SQLSERVER_SINGLE_POINT 0x08
#define TQ_SQLSERVER_SINGLE_SEGMENT 0x10

STGEOM_EXTERN_C_BEGIN

/* Bytes that TqShapeToSqlServer needs for the shape. */
STGEOM_EXPORT int TqShapeGetSqlServerSize(TqShape *shape, int32_t *size);
/* Writes the shape with the srid into buffer (buffer_size bytes); length receives the bytes
 * written. -2039 when the buffer is smaller than the size. */
STGEOM_EXPORT int TqShapeToSqlServer(TqShape *shape, int32_t srid, int32_t kind,
                                     int32_t buffer_size, int32_t *length, uint8_t *buffer);
/* Reads the value of length bytes into shape. -2061 when a count runs past the end of the
 * value, -2019 for a figure or shape index that does not fit its arrays, -2006 for a first shape
 * that is not a point, line or area kind. */
STGEOM_EXPORT int TqShapeFromSqlServerEx(const uint8_t *buffer, int32_t length, int32_t kind,
                                         int32_t flags, TqShape *shape);
STGEOM_EXPORT int TqShapeFromSqlServer(const uint8_t *buffer, int32_t length, int32_t kind,
                                       TqShape *shape);

STGEOM_EXTERN_C_END

#endif
