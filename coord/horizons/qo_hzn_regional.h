/* What the transverse and azimuthal horizon sets share: the information record with its flag
 * bits set and cleared, the projected horizon traced from a geographic ring in reverse, and the
 * projected horizon of a cap. Internal to the horizon sets. */
#ifndef STGEOM_QO_HZN_REGIONAL_H
#define STGEOM_QO_HZN_REGIONAL_H

#include <stdint.h>

#include "coord/core/qo_pcsinfo.h"
#include "coord/core/qo_projlist.h"
#include "coord/horizons/qo_horizon.h"
#include "coord/horizons/qo_hzn_common.h"

/* The default parameters of the transverse Mercator family and Cassini, in order of storing. */
inline constexpr int32_t qo_hzn_transverse_parameters[] = {
    QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING, QO_HZN_PARM_SCALE_FACTOR,
    QO_HZN_PARM_CENTRAL_MERIDIAN, QO_HZN_PARM_LATITUDE_OF_ORIGIN};

/* Writes the central meridian (radians / angunit_factor) and the whole pole byte, clears the
 * flag bits of `clear` and then sets those of `set`, leaving the other bits; 0 (1 for a null
 * record). */
int32_t qo_hzn_write_info_bits(qo_pcsinfo *info, double central_meridian, double angunit_factor,
                               uint8_t pole, uint8_t set, uint8_t clear);

/* The projected horizon traced along a geographic horizon's first ring: one inclusive part with
 * the ring's points in reverse order, forward projected in place with sphere and parm as they
 * are. Takes geo and frees it; null when geo is null or memory runs out. */
QO_HORIZON *qo_hzn_reversed_ring(QO_HORIZON *geo, QO_PRJ_FUNC forward, const double *sphere,
                                 double *parm);

/* Forward projects the points of h's first part in place with sphere and parm as they are (a
 * point the projection cannot map stays NaN). Returns h; null stays null. */
QO_HORIZON *qo_hzn_forward_in_place(QO_HORIZON *h, QO_PRJ_FUNC forward, const double *sphere,
                                    double *parm);

/* The projected horizon of a cap: the longitude/latitude ring of the cap of radius r (radians)
 * about (lon0, lat0) on the sphere of radius `radius` (geodesic circles on the ellipsoid when e2
 * is not 0), every step degrees, forward projected in place. Null when the ring cannot be made. */
QO_HORIZON *qo_hzn_cap_pcs(double radius, double e2, double lon0, double lat0, double r,
                           double step, QO_PRJ_FUNC forward, const double *sphere, double *parm);

#endif
