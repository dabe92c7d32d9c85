/* The horizon set of the Aitoff projection: the oval world map with point poles. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_aitoff_vector =
    qo_hzn_world_set(QO_PRJ_AITOFF, qo_hzn_point_poles_pcs<qo_prj_aitoff_vector, qo_hzn_edge_offset>,
                     qo_hzn_point_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
