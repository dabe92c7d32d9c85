/* The horizon set of the Mollweide projection on an auxiliary sphere: the plain set's world,
 * its outline drawn on the sphere that the Auxiliary_Sphere_Type chooses. */
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_mollweide_auxiliary_sphere_vector =
    qo_hzn_world_set(QO_PRJ_MOLLWEIDE_AUXILIARY_SPHERE,
                     qo_hzn_point_poles_pcs<qo_prj_mollweide_auxiliary_sphere_vector, qo_hzn_edge_offset_mollweide>,
                     qo_hzn_forward<qo_hzn_mollweide_vector>::info,
                     qo_hzn_dflts<qo_hzn_auxiliary_world_parameters>);

extern "C" const QO_HZN_VECTOR qo_hzn_mollweide_auxs_vector
    __attribute__((alias("qo_hzn_mollweide_auxiliary_sphere_vector")));
