/* Builders of geographic horizons and of the geographic points of outlines: the horizon of a
 * spherical cap, and the densifiers that turn a segment of the projected plane (or of longitude
 * and latitude) into a chain of longitude/latitude points whose image follows the segment. */
#ifndef STGEOM_QO_HORIZON_RTNS_GCS_H
#define STGEOM_QO_HORIZON_RTNS_GCS_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/base/qo_vector.h"
#include "coord/horizons/qo_horizon.h"

STGEOM_EXTERN_C_BEGIN

/* The geographic horizon (radians) of all points within the angular distance r (0 < r < pi) of
 * (lon0, lat0), measured by geodesics on (a, e2); edge points every step degrees of azimuth. A
 * rectangle for a polar centre or an equatorial hemisphere, else one ring (excluded, inclusive
 * 0, when r > pi/2). Null when memory runs out. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_gcs_circle_setup(double a, double e2, double lon0, double lat0,
                                                      double r, double step);

/* Appends to out (elements of two doubles) the longitude/latitude chain whose forward image
 * follows the projected segment {x0, y0, x1, y1} within tol_dev, from the first given point to
 * the second, each end appended when its include flag is 1. Pieces shorter than tol_proj
 * (projected) or tol_geo (geographic) are not split further. constants, when given, lend their
 * integer and double arrays to every projection call. Returns 1 when every piece met tol_dev,
 * 0 when some piece stopped at a minimum length, or when tol_dev is not positive (nothing is
 * appended then). */
STGEOM_EXPORT int32_t qo_shape_preserve_inverse_gcs_segment(
    const double *segment, int32_t include_first, int32_t include_last, QO_PRJ_FUNC forward,
    QO_PRJ_FUNC inverse, const qo_constants *constants, double tol_geo, double tol_proj,
    double tol_dev, const double *sphere, double *parm, qo_vector *out);

/* The counterpart for a segment given in longitude/latitude: mode 1, segment = {centre lon,
 * centre lat, start azimuth, end azimuth, distance, a, e2}, the arc of the geodesic circle
 * between the azimuths; other modes, segment = {lon0, lat0, lon1, lat1}, the straight segment.
 * Densified until the forward image of each piece is straight within tol_dev. */
STGEOM_EXPORT int32_t qo_shape_preserve_gcs_segment(const double *segment, int32_t mode,
                                                    int32_t include_first, int32_t include_last,
                                                    QO_PRJ_FUNC forward,
                                                    const qo_constants *constants, double tol_geo,
                                                    double tol_dev, const double *sphere,
                                                    double *parm, qo_vector *out);

STGEOM_EXTERN_C_END

#endif
