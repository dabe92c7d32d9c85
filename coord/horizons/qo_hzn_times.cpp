/* The horizon set of the Times projection: the world with flat poles. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_times_vector =
    qo_hzn_world_set(QO_PRJ_TIMES, qo_hzn_straight_poles_pcs<qo_prj_times_vector, qo_hzn_edge_offset>,
                     qo_hzn_straight_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
