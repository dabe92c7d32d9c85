/* The horizon set of the south polar stereographic projection: the cap about the south pole whose
 * size follows from the scale the standard parallel gives at the pole, drawn in the projected
 * plane as a circle about the pole. */
#include "coord/horizons/qo_hzn_polar_stereographic.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_stereographic_south_pole_vector =
    qo_hzn_polar_pole_set<false>(QO_PRJ_STEREOGRAPHIC_SOUTH_POLE);
