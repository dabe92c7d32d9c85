/* The horizon set of the equidistant cylindrical projection: the world rectangle, its width
 * scaled by the cosine of the standard parallel, its height that of the meridians' true length. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1};

QO_HORIZON *qo_hzn_equidistant_cylindrical_horizon_pcs(const double *sphere, double *parm) {
  const double a = sphere[0];
  const double sp1 = parm[qo_slot::Standard_Parallel_1];
  return qo_hzn_world_rectangle(kPi * a * std::cos(sp1), -kPi / 2 * a, kPi / 2 * a);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_equidistant_cylindrical_vector =
    qo_hzn_world_box_set(QO_PRJ_EQUIDISTANT_CYLINDRICAL, qo_hzn_equidistant_cylindrical_horizon_pcs,
                         qo_hzn_dflts<kParameters>);
