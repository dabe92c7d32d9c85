/* The horizon set of the ellipsoidal equidistant cylindrical projection: the world rectangle with
 * the parallel's radius of the ellipsoid for its width and the meridian quadrant for its height. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1};

QO_HORIZON *qo_hzn_equidistant_cylindrical_ellipsoidal_horizon_pcs(const double *sphere,
                                                                   double *parm) {
  const double a = sphere[0], e2 = sphere[1];
  const double sp1 = parm[qo_slot::Standard_Parallel_1];
  const bool on_equator = std::fabs(sp1) <= QO_EPS;
  const double c = on_equator ? a : a * std::cos(sp1);
  const double d = !on_equator && !qo_hzn_is_sphere(sphere) ? qo_w(e2, sp1) : 1.0;
  const double quadrant = kPi / 2 * (qo_hzn_is_sphere(sphere) ? a : qo_rect_r(a, e2));
  return qo_hzn_world_rectangle(kPi * c / d, -quadrant, quadrant);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_equidistant_cylindrical_ellipsoidal_vector =
    qo_hzn_world_box_set(QO_PRJ_EQUIDISTANT_CYLINDRICAL_ELLIPSOIDAL,
                         qo_hzn_equidistant_cylindrical_ellipsoidal_horizon_pcs,
                         qo_hzn_dflts<kParameters>);
