/* The horizon set of the Winkel I projection: the mean of the sinusoidal and the equidistant
 * cylindrical world, the poles lines. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_winkel_i_vector =
    qo_hzn_world_set(QO_PRJ_WINKEL_I, qo_hzn_straight_poles_pcs<qo_prj_winkel_i_vector, qo_hzn_edge_offset>,
                     qo_hzn_straight_poles_info, qo_hzn_dflts<qo_hzn_standard_parallel_parameters>);
