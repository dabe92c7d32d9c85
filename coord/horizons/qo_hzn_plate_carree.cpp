/* The horizon set of the Plate Carree: the world as a rectangle pi a wide on either side of the
 * central meridian and pi/2 a high, the poles straight lines along its top and bottom. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN};

QO_HORIZON *qo_hzn_plate_carree_horizon_pcs(const double *sphere, double *) {
  const double a = sphere[0];
  return qo_hzn_world_rectangle(kPi * a, -kPi / 2 * a, kPi / 2 * a);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_plate_carree_vector = {
    QO_PRJ_PLATE_CARREE,
    qo_horizon_gcs_normal_cylindrical,
    qo_hzn_plate_carree_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_world_box_info,
    qo_hzn_dflts<kParameters>,
    qo_horizon_world_box_pcsminmax,
};
