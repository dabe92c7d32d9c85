/* The horizon set of the Van der Grinten I projection: the world in a circle, the poles points on
 * it. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_van_der_grinten_i_vector = qo_hzn_world_set(
    QO_PRJ_VAN_DER_GRINTEN_I, qo_hzn_point_poles_pcs<qo_prj_van_der_grinten_i_vector, qo_hzn_edge_offset>,
    qo_hzn_point_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
