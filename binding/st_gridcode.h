/* What the grid-code functions share with the rest of the binding: the one-point value built
 * from coordinates, which reprojection and the measures use as well. */
#ifndef STGEOM_BINDING_ST_GRIDCODE_H
#define STGEOM_BINDING_ST_GRIDCODE_H

#include "binding/st_value.h"

extern "C" {

/* 0 and a new point value (server memory, SQL type 0) of (x, y) with z and m when their flags
 * are set, on the grid of the srid; failures are raised. */
int getGeometryFromShapePoint(int32_t srid, int has_z, int has_m, st_geometry_datum **value,
                              double x, double y, double z, double m);
}

#endif
