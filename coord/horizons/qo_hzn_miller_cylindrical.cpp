/* The horizon set of the Miller cylindrical projection: the world rectangle whose top and bottom
 * are the images of the poles under the Miller stretch. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN};

// The Miller latitudes -90 and 90 degrees through pi/4 + 0.4 phi, each computed on its own.
double miller_y(double r, double angle) {
  return r * std::log(std::tan(angle)) / 0.8;
}
constexpr double kSouthAngle = 0.15707963267948966;
constexpr double kNorthAngle = 1.413716694115407;

QO_HORIZON *qo_hzn_miller_cylindrical_horizon_pcs(const double *sphere, double *) {
  const double a = sphere[0];
  return qo_hzn_world_rectangle(kPi * a, miller_y(a, kSouthAngle), miller_y(a, kNorthAngle));
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_miller_cylindrical_vector = {
    QO_PRJ_MILLER_CYLINDRICAL,
    qo_horizon_gcs_normal_cylindrical,
    qo_hzn_miller_cylindrical_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_world_box_info,
    qo_hzn_dflts<kParameters>,
    qo_horizon_world_box_pcsminmax,
};
