/* The horizon set of the Eckert IV projection on an auxiliary sphere: the plain set's world,
 * its outline drawn on the sphere that the Auxiliary_Sphere_Type chooses. */
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_eckert_iv_auxiliary_sphere_vector =
    qo_hzn_world_set(QO_PRJ_ECKERT_IV_AUXILIARY_SPHERE,
                     qo_hzn_straight_poles_pcs<qo_prj_eckert_iv_auxiliary_sphere_vector, qo_hzn_edge_offset>,
                     qo_hzn_forward<qo_hzn_eckert_iv_vector>::info,
                     qo_hzn_dflts<qo_hzn_auxiliary_world_parameters>);

extern "C" const QO_HZN_VECTOR qo_hzn_eckert_iv_auxs_vector
    __attribute__((alias("qo_hzn_eckert_iv_auxiliary_sphere_vector")));
