/* The horizon set of the Equal Earth projection: the equal-area world with polynomial edges and
 * flat poles. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_equal_earth_vector = qo_hzn_world_set(
    QO_PRJ_EQUAL_EARTH, qo_hzn_straight_poles_pcs<qo_prj_equal_earth_vector, qo_hzn_edge_offset>,
    qo_hzn_straight_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
