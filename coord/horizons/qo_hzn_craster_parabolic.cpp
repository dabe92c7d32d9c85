/* The horizon set of the Craster parabolic projection: the world between two parabolic edges
 * meeting at the poles. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_craster_parabolic_vector = qo_hzn_world_set(
    QO_PRJ_CRASTER_PARABOLIC, qo_hzn_point_poles_pcs<qo_prj_craster_parabolic_vector, qo_hzn_edge_offset_wide>,
    qo_hzn_point_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
