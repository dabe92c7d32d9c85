/* The horizon set of the Gall stereographic projection: the world rectangle of the cylinder
 * secant at 45 degrees, the poles projected stereographically onto it. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;

QO_HORIZON *qo_hzn_gall_stereographic_horizon_pcs(const double *sphere, double *) {
  const double a = sphere[0], b = a / std::numbers::sqrt2;
  const double y = (a + b) * std::tan(kPi / 4);
  return qo_hzn_world_rectangle(kPi * b, -y, y);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_gall_stereographic_vector =
    qo_hzn_world_box_set(QO_PRJ_GALL_STEREOGRAPHIC, qo_hzn_gall_stereographic_horizon_pcs,
                         qo_hzn_dflts<qo_hzn_origin_parameters>);
