/* What the two files of the icosahedral map's horizon set share: the Option's face code, the
 * icosahedron's vertices in longitude and latitude with the points where the net and the
 * antimeridian cut its faces, and the raster members. Internal to the horizon code. */
#ifndef STGEOM_QO_HZN_FULLER_H
#define STGEOM_QO_HZN_FULLER_H

#include <stdint.h>

#include "coord/core/model/qo_projlist.h"

namespace qo_hzn_fuller {

/* The face code the Option selects: 1 to 20, 106, 117, 206 or 217; 0 for the whole net. */
int32_t face_code(const double *parm);

/* The replicate code of n points by the signs of their longitudes: both (3), positive only (1),
 * otherwise 2. */
int32_t replicate_of(const double *xy, int32_t n);

/* Longitude and latitude (radians) on the sphere: 1 to 12 the icosahedron's vertices, 0 and 13
 * where the net cuts faces 17 and 6, 14 to 19 where face edges cross the antimeridian, 20 and 21
 * the poles. */
inline constexpr double kGVertex[22][2] = {
    {2.408163135023824, 0.07906611869194431},
    {-0.09154933611831, 0.04015796681551356},
    {0.6374205915920295, -0.8744658343327059},
    {1.015043447221943, 0.1823405689792388},
    {0.1838913627782051, 1.129228026040331},
    {-1.17168013348672, 0.413955888742599},
    {-1.007054978400728, -0.6824237375297829},
    {-2.957701290811588, -1.129228026040331},
    {1.969912520103073, -0.4139558887425988},
    {2.134537675189065, 0.6824237375297829},
    {-2.504172061997763, 0.8744658343327061},
    {-2.126549206367851, -0.1823405689792385},
    {3.050043317471483, -0.04015796681551367},
    {2.363005911721598, -0.8754529085432856},
    {3.141592653589793, -1.122184401755338},
    {3.141592653589793, -0.6358628385013074},
    {3.141592653589793, 0.9824080928728772},
    {3.141592653589793, 0.127571313122641},
    {3.141592653589793, -0.056962465614681844},
    {3.141592653589793, -1.282554680535921},
    {0.0, 1.5707963267948966},
    {0.0, -1.5707963267948966},
};

}  // namespace qo_hzn_fuller

/* The raster pair: the net face by face, in longitude and latitude and projected. */
QO_HORIZON *qo_hzn_fuller_horizon_gcs_raster(const double *sphere, double *parm);
QO_HORIZON *qo_hzn_fuller_horizon_pcs_raster(const double *sphere, double *parm);

#endif
