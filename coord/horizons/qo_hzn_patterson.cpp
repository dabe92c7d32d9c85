/* The horizon set of the Patterson projection: the world rectangle whose half-height is the
 * projection's polynomial at the pole. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;

// (pi/2)^2 and (pi/2)^4
constexpr double kP = 2.4674011002723395;
constexpr double kQ = 6.088068189625152;

QO_HORIZON *qo_hzn_patterson_horizon_pcs(const double *sphere, double *) {
  const double a = sphere[0];
  const double y = a * (kPi / 2) * (1.0148 + kQ * (0.23185 + kP * (-0.14499 + 0.02406 * kP)));
  return qo_hzn_world_rectangle(kPi * a, -y, y);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_patterson_vector = qo_hzn_world_box_set(
    QO_PRJ_PATTERSON, qo_hzn_patterson_horizon_pcs, qo_hzn_dflts<qo_hzn_origin_parameters>);
