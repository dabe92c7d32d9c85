/* The shape binary: the geometry of one shapefile record (a shape type and its coordinates as
 * doubles), written from a shape, sized, and read back into a verified shape. The record header
 * and the file around records are not handled here. */
#ifndef STGEOM_TQ_SHAPEBIN_H
#define STGEOM_TQ_SHAPEBIN_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Shape types. */
#define TQ_SHP_NULL 0
#define TQ_SHP_POINT 1
#define TQ_SHP_POLYLINE 3
#define TQ_SHP_POLYGON 5
#define TQ_SHP_MULTIPOINT 8
#define TQ_SHP_POINT_Z 9
#define TQ_SHP_POLYLINE_Z 10
#define TQ_SHP_POINT_ZM 11
#define TQ_SHP_POLYLINE_ZM 13
#define TQ_SHP_POLYGON_ZM 15
#define TQ_SHP_MULTIPOINT_ZM 18
#define TQ_SHP_POLYGON_Z 19
#define TQ_SHP_MULTIPOINT_Z 20
#define TQ_SHP_POINT_M 21
#define TQ_SHP_POLYLINE_M 23
#define TQ_SHP_POLYGON_M 25
#define TQ_SHP_MULTIPOINT_M 28
#define TQ_SHP_POLYLINE_PLAIN2 0x20000032
#define TQ_SHP_POLYGON_PLAIN2 0x20000033

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqShapeGetBinarySize(TqShape *shape, int32_t *size);
STGEOM_EXPORT int TqShapeToBinary(TqShape *shape, int32_t buffer_size, int32_t *length,
                                  uint8_t *buffer);
STGEOM_EXPORT int TqShapeToBinaryByteOrder(TqShape *shape, int32_t buffer_size, int32_t *length,
                                           uint8_t *buffer);

/* Readers of trusted bytes (a buffer this engine wrote); bytes from outside go through the
 * bounded forms below, which stop with -2061 at the end of the given length. */
STGEOM_EXPORT int TqShapeFromBinary(const uint8_t *buffer, int32_t *shape_type, TqShape *shape);
STGEOM_EXPORT int TqShapeFromBinaryByteOrder(const uint8_t *buffer, int32_t *shape_type,
                                             TqShape *shape, int32_t keep_partial);
STGEOM_EXPORT int TqShapeFromBinaryEx(const uint8_t *buffer, int32_t *shape_type, TqShape *shape,
                                      int32_t keep_partial, int32_t nil_check,
                                      int32_t allow_repair);

STGEOM_EXPORT int TqShapeFromBinaryBounded(const uint8_t *buffer, uint32_t length,
                                           int32_t *shape_type, TqShape *shape);
STGEOM_EXPORT int TqShapeFromBinaryByteOrderBounded(const uint8_t *buffer, uint32_t length,
                                                    int32_t *shape_type, TqShape *shape,
                                                    int32_t keep_partial);
STGEOM_EXPORT int TqShapeFromBinaryExBounded(const uint8_t *buffer, uint32_t length,
                                             int32_t *shape_type, TqShape *shape,
                                             int32_t keep_partial, int32_t nil_check,
                                             int32_t allow_repair);

STGEOM_EXTERN_C_END

#endif
