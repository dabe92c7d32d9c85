/* The horizon set of the equidistant cylindrical projection on an auxiliary sphere: the plain
 * set's rectangle on the sphere the Auxiliary_Sphere_Type chooses (with the authalic latitude of
 * the standard parallel for type 3 on an ellipsoid). */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"
#include "coord/core/qo_auxlat.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1, QO_HZN_PARM_AUXILIARY_SPHERE_TYPE};

constexpr int32_t kAuthalicLatitudes = 3;

QO_HORIZON *qo_hzn_equidistant_cylindrical_auxiliary_sphere_horizon_pcs(const double *sphere,
                                                                       double *parm) {
  const double r = qo_hzn_auxiliary_sphere_radius(sphere, parm);
  double sp1 = parm[QO_HZN_SLOT_STANDARD_PARALLEL_1];
  if (!qo_hzn_is_sphere(sphere) && qo_hzn_auxiliary_sphere_type(parm) == kAuthalicLatitudes)
    sp1 = qo_phi_to_beta(sphere[1], sp1);
  return qo_hzn_world_rectangle(kPi * r * std::cos(sp1), -kPi / 2 * r, kPi / 2 * r);
}

int32_t qo_hzn_equidistant_cylindrical_auxiliary_sphere_info(qo_pcsinfo *info,
                                                             const qo_struct_t *projcs,
                                                             const double *sphere, double *parm,
                                                             double angunit_factor) {
  return qo_hzn_equidistant_cylindrical_vector.info(info, projcs, sphere, parm, angunit_factor);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_equidistant_cylindrical_auxiliary_sphere_vector = {
    QO_PRJ_EQUIDISTANT_CYLINDRICAL_AUXILIARY_SPHERE,
    qo_horizon_gcs_normal_cylindrical,
    qo_hzn_equidistant_cylindrical_auxiliary_sphere_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_equidistant_cylindrical_auxiliary_sphere_info,
    qo_hzn_dflts<kParameters>,
    qo_horizon_world_box_pcsminmax,
};
