/* The horizon set of the Miller cylindrical projection on an auxiliary sphere: the plain set's
 * rectangle on the sphere the Auxiliary_Sphere_Type chooses. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_AUXILIARY_SPHERE_TYPE};

// Miller's rectangle on the sphere of the auxiliary radius.
QO_HORIZON *qo_hzn_miller_cylindrical_auxiliary_sphere_horizon_pcs(const double *sphere,
                                                                   double *parm) {
  const double auxiliary[2] = {qo_hzn_auxiliary_sphere_radius(sphere, parm), 0.0};
  return qo_hzn_miller_cylindrical_vector.horizon_pcs(auxiliary, parm);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_miller_cylindrical_auxiliary_sphere_vector = {
    QO_PRJ_MILLER_CYLINDRICAL_AUXILIARY_SPHERE,
    qo_horizon_gcs_normal_cylindrical,
    qo_hzn_miller_cylindrical_auxiliary_sphere_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_forward<qo_hzn_miller_cylindrical_vector>::info,
    qo_hzn_dflts<kParameters>,
    qo_horizon_world_box_pcsminmax,
};

extern "C" const QO_HZN_VECTOR qo_hzn_miller_cylindrical_auxs_vector
    __attribute__((alias("qo_hzn_miller_cylindrical_auxiliary_sphere_vector")));
