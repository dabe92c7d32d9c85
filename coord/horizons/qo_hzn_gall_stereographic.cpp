/* The horizon set of the Gall stereographic projection: the world rectangle of the cylinder
 * secant at 45 degrees, the poles projected stereographically onto it. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN};

QO_HORIZON *qo_hzn_gall_stereographic_horizon_pcs(const double *sphere, double *) {
  const double a = sphere[0], b = a / std::numbers::sqrt2;
  const double y = (a + b) * std::tan(kPi / 4);
  return qo_hzn_world_rectangle(kPi * b, -y, y);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_gall_stereographic_vector = {
    QO_PRJ_GALL_STEREOGRAPHIC,
    qo_horizon_gcs_normal_cylindrical,
    qo_hzn_gall_stereographic_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_world_box_info,
    qo_hzn_dflts<kParameters>,
    qo_horizon_world_box_pcsminmax,
};
