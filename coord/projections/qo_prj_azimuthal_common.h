/* Steps shared by the azimuthal projections: the way back from a map direction and distance on
 * a sphere, and the check of the projections about a centre. Internal to the projections. */
#ifndef STGEOM_QO_PRJ_AZIMUTHAL_COMMON_H
#define STGEOM_QO_PRJ_AZIMUTHAL_COMMON_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_object.h"

/* The point at the angular distance c from the centre (sin phi0 = s0, cos phi0 = c0) in the
 * direction of the map point (x, y) at the radius rho > 0 from the origin: its longitude from
 * the centre's meridian and its latitude. The latitude is taken as the angle of the point's
 * position vector over the equator's plane (an atan2, the same value as the textbook
 * asin(cos c s0 + y sin c c0 / rho) but accurate up to the poles). */
void qo_prj_azimuth_to_point(double x, double y, double rho, double c, double s0, double c0,
                             double *lam, double *phi);

/* The check of a projection about Longitude_Of_Center and Latitude_Of_Center: False_Easting and
 * False_Northing warnings, then the two centre parameters as errors. */
int32_t qo_prj_center_valid(qo_struct_t **slots, const char *name, qo_errext *err);

#endif
