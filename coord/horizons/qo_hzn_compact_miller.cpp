/* The horizon set of the Compact Miller projection: the world rectangle whose half-height is the
 * projection's polynomial at the pole. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN};

// (pi/2)^2
constexpr double kP = 2.4674011002723395;

QO_HORIZON *qo_hzn_compact_miller_horizon_pcs(const double *sphere, double *) {
  const double a = sphere[0];
  const double y = a * (kPi / 2) * (0.9902 + kP * (0.1604 - 0.03054 * kP));
  return qo_hzn_world_rectangle(kPi * a, -y, y);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_compact_miller_vector = {
    QO_PRJ_COMPACT_MILLER,
    qo_horizon_gcs_normal_cylindrical,
    qo_hzn_compact_miller_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_world_box_info,
    qo_hzn_dflts<kParameters>,
    qo_horizon_world_box_pcsminmax,
};
