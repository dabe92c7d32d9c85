/* The horizon set of the Miller cylindrical projection on an auxiliary sphere: the plain set's
 * rectangle on the sphere the Auxiliary_Sphere_Type chooses. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_AUXILIARY_SPHERE_TYPE};

// The Miller latitudes -90 and 90 degrees through pi/4 + 0.4 phi, each computed on its own.
double miller_y(double r, double angle) {
  return r * std::log(std::tan(angle)) / 0.8;
}
constexpr double kSouthAngle = 0.15707963267948966;
constexpr double kNorthAngle = 1.413716694115407;

QO_HORIZON *qo_hzn_miller_cylindrical_auxiliary_sphere_horizon_pcs(const double *sphere,
                                                                  double *parm) {
  const double r = qo_hzn_auxiliary_sphere_radius(sphere, parm);
  return qo_hzn_world_rectangle(kPi * r, miller_y(r, kSouthAngle), miller_y(r, kNorthAngle));
}

int32_t qo_hzn_miller_cylindrical_auxiliary_sphere_info(qo_pcsinfo *info, const qo_struct_t *projcs,
                                                        const double *sphere, double *parm,
                                                        double angunit_factor) {
  return qo_hzn_miller_cylindrical_vector.info(info, projcs, sphere, parm, angunit_factor);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_miller_cylindrical_auxiliary_sphere_vector = {
    QO_PRJ_MILLER_CYLINDRICAL_AUXILIARY_SPHERE,
    qo_horizon_gcs_normal_cylindrical,
    qo_hzn_miller_cylindrical_auxiliary_sphere_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_miller_cylindrical_auxiliary_sphere_info,
    qo_hzn_dflts<kParameters>,
    qo_horizon_world_box_pcsminmax,
};
