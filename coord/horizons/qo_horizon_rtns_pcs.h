/* Builders of the longitude/latitude outlines that horizon sets project forward into their
 * projected horizons: the whole world with point, straight-line or curved-line poles, a spherical
 * cap, and a conic map from its standard parallels. Each answers a one-part horizon in radians
 * (a closed ring, or for some conic cases a rectangle), inclusive, or null. */
#ifndef STGEOM_QO_HORIZON_RTNS_PCS_H
#define STGEOM_QO_HORIZON_RTNS_PCS_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/horizons/qo_horizon.h"

STGEOM_EXTERN_C_BEGIN

/* The world with the poles as points: edges offset inside +-pi, sampled every step degrees
 * between -89 and 89 degrees and every 0.1 degree nearer the poles. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_pcs_world_point_poles_setup(double step, double offset);
/* The world with the poles as straight lines: edges sampled every polar_step degrees beyond
 * band_lat and every band_step degrees within it. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_pcs_world_straight_line_poles_setup(double band_step,
                                                                         double polar_step,
                                                                         double band_lat,
                                                                         double offset);
/* The world with the poles as curved lines: edges and pole lines sampled every step degrees. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_pcs_world_curved_line_poles_setup(double step, double offset);
/* The edge of the cap of radius r about (lon0, lat0), every step degrees of azimuth: the parallel
 * for a polar centre, two meridians for an equatorial hemisphere, else the ring of the geographic
 * cap, whose circle is geodesic on (a, e2). */
STGEOM_EXPORT QO_HORIZON *qo_horizon_pcs_circle_setup(double a, double e2, double lon0, double lat0,
                                                      double r, double step);
/* The outline of a conic map from Standard_Parallel_1 and _2 (parm[3], parm[4]); null for
 * parallels at opposite poles. The sphere is not used. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_pcs_conic1(const double *sphere, double *parm);

STGEOM_EXTERN_C_END

#endif
