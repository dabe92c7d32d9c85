/* The horizon set of the Mollweide projection: the equal-area elliptical world with point
 * poles. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_mollweide_vector =
    qo_hzn_world_set(QO_PRJ_MOLLWEIDE, qo_hzn_point_poles_pcs<qo_prj_mollweide_vector, qo_hzn_edge_offset_mollweide>,
                     qo_hzn_point_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);
