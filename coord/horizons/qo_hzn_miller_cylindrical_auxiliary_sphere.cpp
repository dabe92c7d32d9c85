/* The horizon set of the Miller cylindrical projection on an auxiliary sphere: the plain set's
 * rectangle on the sphere the Auxiliary_Sphere_Type chooses. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"

extern "C" constinit const QO_HZN_VECTOR qo_hzn_miller_cylindrical_auxiliary_sphere_vector =
    qo_hzn_world_set(QO_PRJ_MILLER_CYLINDRICAL_AUXILIARY_SPHERE,
                     qo_hzn_auxiliary_sphere_pcs<qo_hzn_miller_cylindrical_vector>,
                     qo_hzn_forward<qo_hzn_miller_cylindrical_vector>::info,
                     qo_hzn_dflts<qo_hzn_auxiliary_world_parameters>,
                     qo_horizon_world_box_pcsminmax);

extern "C" const QO_HZN_VECTOR qo_hzn_miller_cylindrical_auxs_vector
    __attribute__((alias("qo_hzn_miller_cylindrical_auxiliary_sphere_vector")));
