/* The horizon set of the Miller cylindrical projection: the world rectangle whose top and bottom
 * are the images of the poles under the Miller stretch. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;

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

extern "C" constinit const QO_HZN_VECTOR qo_hzn_miller_cylindrical_vector =
    qo_hzn_world_box_set(QO_PRJ_MILLER_CYLINDRICAL, qo_hzn_miller_cylindrical_horizon_pcs,
                         qo_hzn_dflts<qo_hzn_origin_parameters>);
