/* The horizon set of the sinusoidal projection: the equal-area world with sinusoidal edges and
 * point poles. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_sinusoidal_vector =
    qo_hzn_world_set(QO_PRJ_SINUSOIDAL, qo_hzn_point_poles_pcs<qo_prj_sinusoidal_vector, qo_hzn_edge_offset>,
                     qo_hzn_point_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
