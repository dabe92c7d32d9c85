/* The horizon set of the Plate Carree: the world as a rectangle pi a wide on either side of the
 * central meridian and pi/2 a high, the poles straight lines along its top and bottom. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;

QO_HORIZON *qo_hzn_plate_carree_horizon_pcs(const double *sphere, double *) {
  const double a = sphere[0];
  return qo_hzn_world_rectangle(kPi * a, -kPi / 2 * a, kPi / 2 * a);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_plate_carree_vector = qo_hzn_world_box_set(
    QO_PRJ_PLATE_CARREE, qo_hzn_plate_carree_horizon_pcs, qo_hzn_dflts<qo_hzn_origin_parameters>);
