/* Point conversion between the geographic and the projected coordinates of a projected system:
 * units, the latitude limit, the false origin and the projection constants around the projection's
 * own functions. Changes of datum or prime meridian belong to the geographic transformations. */
#ifndef STGEOM_QO_POINTCONV_H
#define STGEOM_QO_POINTCONV_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

STGEOM_EXTERN_C_BEGIN

/* xy holds n (longitude, latitude) pairs in the base system's angular unit, converted in place to
 * (x, y) in the system's unit. -1 for a non-projected system, a null array or n < 0; 0 when the
 * projection has no forward function; else the number of points the projection converted. */
STGEOM_EXPORT int32_t qo_geog_to_proj(qo_struct_t *projcs, int32_t n, double (*xy)[2]);
/* The reverse; longitudes are normalised around center (in the base system's angular unit) unless
 * center is 0. */
STGEOM_EXPORT int32_t qo_proj_to_geog_center(qo_struct_t *projcs, int32_t n, double (*xy)[2],
                                             double center);
STGEOM_EXPORT int32_t qo_proj_to_geog(qo_struct_t *projcs, int32_t n, double (*xy)[2]);
/* direction 1 forward, 0 inverse; any other direction returns 0. */
STGEOM_EXPORT int32_t qo_proj_geog(qo_struct_t *projcs, int32_t n, double (*xy)[2],
                                   int32_t direction);

STGEOM_EXTERN_C_END

#endif
