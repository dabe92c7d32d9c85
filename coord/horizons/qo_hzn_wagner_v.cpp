/* The horizon set of the Wagner V projection: the world with flat poles, its edges drawn every
 * quarter degree. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_wagner_v_vector = qo_hzn_world_set(
    QO_PRJ_WAGNER_V, qo_hzn_straight_poles_pcs<qo_prj_wagner_v_vector, qo_hzn_edge_offset, qo_hzn_polar_step_quarter>,
    qo_hzn_straight_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
