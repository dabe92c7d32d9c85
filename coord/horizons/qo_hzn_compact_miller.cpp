/* The horizon set of the Compact Miller projection: the world rectangle whose half-height is the
 * projection's polynomial at the pole. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;

// (pi/2)^2
constexpr double kP = 2.4674011002723395;

QO_HORIZON *qo_hzn_compact_miller_horizon_pcs(const double *sphere, double *) {
  const double a = sphere[0];
  const double y = a * (kPi / 2) * (0.9902 + kP * (0.1604 - 0.03054 * kP));
  return qo_hzn_world_rectangle(kPi * a, -y, y);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_compact_miller_vector =
    qo_hzn_world_box_set(QO_PRJ_COMPACT_MILLER, qo_hzn_compact_miller_horizon_pcs,
                         qo_hzn_dflts<qo_hzn_origin_parameters>);
