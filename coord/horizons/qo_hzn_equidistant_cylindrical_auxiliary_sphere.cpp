/* The horizon set of the equidistant cylindrical projection on an auxiliary sphere: the plain
 * set's rectangle on the sphere the Auxiliary_Sphere_Type chooses (with the authalic latitude of
 * the standard parallel for type 3 on an ellipsoid). */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/core/math/qo_auxlat.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1,
                                   QO_HZN_PARM_AUXILIARY_SPHERE_TYPE};

constexpr int32_t kAuthalicLatitudes = 3;

// The plain set's rectangle on the sphere of the auxiliary radius.
QO_HORIZON *qo_hzn_equidistant_cylindrical_auxiliary_sphere_horizon_pcs(const double *sphere,
                                                                        double *parm) {
  if (!qo_hzn_is_sphere(sphere) && qo_hzn_auxiliary_sphere_type(parm) == kAuthalicLatitudes)
    parm[qo_slot::Standard_Parallel_1] =
        qo_phi_to_beta(sphere[1], parm[qo_slot::Standard_Parallel_1]);
  return qo_hzn_auxiliary_sphere_pcs<qo_hzn_equidistant_cylindrical_vector>(sphere, parm);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_equidistant_cylindrical_auxiliary_sphere_vector =
    qo_hzn_world_set(QO_PRJ_EQUIDISTANT_CYLINDRICAL_AUXILIARY_SPHERE,
                     qo_hzn_equidistant_cylindrical_auxiliary_sphere_horizon_pcs,
                     qo_hzn_forward<qo_hzn_equidistant_cylindrical_vector>::info,
                     qo_hzn_dflts<kParameters>, qo_horizon_world_box_pcsminmax);

extern "C" const QO_HZN_VECTOR qo_hzn_equidistant_cylindrical_auxs_vector
    __attribute__((alias("qo_hzn_equidistant_cylindrical_auxiliary_sphere_vector")));
