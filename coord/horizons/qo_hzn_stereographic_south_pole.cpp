/* The horizon set of the south polar stereographic projection, so far its geographic horizon:
 * the cap about the south pole whose size follows from the standard parallel's polar scale. Its
 * projected horizon, information and extent are stand-ins until they are built. */
#include "coord/horizons/qo_hzn_conic.h"
#include "coord/horizons/qo_hzn_defaults.h"

extern "C" const QO_HZN_VECTOR qo_hzn_stereographic_south_pole_vector = {
    QO_PRJ_STEREOGRAPHIC_SOUTH_POLE,
    qo_hzn_polar_stereographic_cap_gcs<false>,
    qo_hzn_defaults_horizon,
    nullptr,
    nullptr,
    qo_hzn_defaults_info,
    qo_hzn_defaults_dflts,
    qo_hzn_defaults_pcsminmax,
};
