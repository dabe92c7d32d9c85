/* The horizon set of the Winkel II projection: the world with flat poles. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_winkel_ii_vector =
    qo_hzn_world_set(QO_PRJ_WINKEL_II, qo_hzn_straight_poles_pcs<qo_prj_winkel_ii_vector, qo_hzn_edge_offset_wide>,
                     qo_hzn_straight_poles_info, qo_hzn_dflts<qo_hzn_standard_parallel_parameters>);
