/* The horizon set of the Eckert I projection: the world as a hexagon of straight edges, the poles
 * lines half as long as the equator. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_eckert_i_vector =
    qo_hzn_world_set(QO_PRJ_ECKERT_I, qo_hzn_seven_point_pcs<qo_prj_eckert_i_vector, qo_hzn_edge_offset_wide>,
                     qo_hzn_straight_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
