/* The horizon set of the Eckert III projection: the world with elliptical edges and poles half as
 * long as the equator. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_eckert_iii_vector =
    qo_hzn_world_set(QO_PRJ_ECKERT_III, qo_hzn_straight_poles_pcs<qo_prj_eckert_iii_vector, qo_hzn_edge_offset>,
                     qo_hzn_straight_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
