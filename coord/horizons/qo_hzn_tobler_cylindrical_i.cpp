/* The horizon set of Tobler's first cylindrical projection: the world rectangle found by
 * projecting its corners. */
#include "coord/horizons/qo_hzn_common.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_tobler_cylindrical_i_vector = qo_hzn_world_box_set(
    QO_PRJ_TOBLER_CYLINDRICAL_I, qo_hzn_projected_corners_pcs<qo_prj_tobler_cylindrical_i_vector>,
    qo_hzn_dflts<qo_hzn_origin_parameters>);
