/* The horizon set of the Robinson projection as the MERVANT tables draw it: the world with flat
 * poles. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_robinson_mervant_vector = qo_hzn_world_set(
    QO_PRJ_ROBINSON_MERVANT, qo_hzn_straight_poles_pcs<qo_prj_robinson_mervant_vector, qo_hzn_edge_offset>,
    qo_hzn_straight_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
