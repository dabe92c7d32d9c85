/* The horizon set of the Behrmann projection: the world rectangle of the cylindrical equal-area
 * map with its standard parallel fixed at 30 degrees. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"
#include "coord/core/math/qo_trig.h"

namespace {

constexpr double kPi = std::numbers::pi;

constexpr double kStandardParallel = 0.5235987755982988;
constexpr double kCosine = 0.8660254037844386;

QO_HORIZON *qo_hzn_behrmann_horizon_pcs(const double *sphere, double *) {
  const double a = sphere[0], e2 = sphere[1];
  if (qo_hzn_is_sphere(sphere))
    return qo_hzn_world_rectangle(kPi * a * kCosine, -a / kCosine, a / kCosine);
  const double k = kCosine / qo_w(e2, kStandardParallel), e = std::sqrt(e2);
  // The authalic q of the pole over two, scaled back by k.
  const double y = a / (2 * k) * (1 + (1 - e2) * std::log((1 - e) / (1 + e)) / (-2 * e));
  return qo_hzn_world_rectangle(kPi * a * k, -y, y);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_behrmann_vector = qo_hzn_world_box_set(
    QO_PRJ_BEHRMANN, qo_hzn_behrmann_horizon_pcs, qo_hzn_dflts<qo_hzn_origin_parameters>);
