/* The horizon set of the quartic authalic projection: the equal-area world with point poles. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_quartic_authalic_vector = qo_hzn_world_set(
    QO_PRJ_QUARTIC_AUTHALIC, qo_hzn_point_poles_pcs<qo_prj_quartic_authalic_vector, qo_hzn_edge_offset_wide>,
    qo_hzn_point_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
