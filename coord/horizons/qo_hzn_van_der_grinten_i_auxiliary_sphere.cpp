/* The horizon set of the Van der Grinten I projection on an auxiliary sphere: the plain set's
 * world, its outline drawn on the sphere that the Auxiliary_Sphere_Type chooses. */
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_van_der_grinten_i_auxiliary_sphere_vector =
    qo_hzn_world_set(
        QO_PRJ_VAN_DER_GRINTEN_I_AUXILIARY_SPHERE,
        qo_hzn_point_poles_pcs<qo_prj_van_der_grinten_i_auxiliary_sphere_vector, qo_hzn_edge_offset>,
        qo_hzn_forward<qo_hzn_van_der_grinten_i_vector>::info,
        qo_hzn_dflts<qo_hzn_auxiliary_world_parameters>);

extern "C" const QO_HZN_VECTOR qo_hzn_van_der_grinten_i_auxs_vector
    __attribute__((alias("qo_hzn_van_der_grinten_i_auxiliary_sphere_vector")));
