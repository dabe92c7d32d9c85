/* The horizon set of the cylindrical equal-area projection: the world rectangle of the cylinder
 * secant at the standard parallel; none when that parallel is a pole. No extent member: the
 * extent is the generated horizon's. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1};

QO_HORIZON *qo_hzn_cylindrical_equal_area_horizon_pcs(const double *sphere, double *parm) {
  const double a = sphere[0], e2 = sphere[1];
  const double sp1 = parm[qo_slot::Standard_Parallel_1];
  if (qo_eq(sp1, sp1 >= 0 ? kPi / 2 : -kPi / 2)) return nullptr;
  if (qo_hzn_is_sphere(sphere)) {
    const double y = a / std::cos(sp1);
    return qo_hzn_world_rectangle(kPi * a * std::cos(sp1), -y, y);
  }
  const double k = std::cos(sp1) / qo_w(e2, sp1), rq = qo_auth_r(a, e2);
  const double y = rq * rq / (a * k);
  return qo_hzn_world_rectangle(kPi * a * k, -y, y);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_cylindrical_equal_area_vector =
    qo_hzn_record(QO_PRJ_CYLINDRICAL_EQUAL_AREA, qo_horizon_gcs_normal_cylindrical,
                  qo_hzn_cylindrical_equal_area_horizon_pcs, qo_hzn_world_box_info,
                  qo_hzn_dflts<kParameters>, nullptr);

extern "C" const QO_HZN_VECTOR qo_hzn_cylindrical_eqarea_vector
    __attribute__((alias("qo_hzn_cylindrical_equal_area_vector")));
