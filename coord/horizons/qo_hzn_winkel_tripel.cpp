/* The horizon set of the Winkel Tripel projection: the world with the poles as lines, or as
 * points when the standard parallel lies on a pole and the equidistant half of the map has no
 * width. */
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

int32_t qo_hzn_winkel_tripel_info(qo_pcsinfo *info, const qo_struct_t *projcs, const double *sphere,
                                  double *parm, double angunit_factor) {
  const double b = parm[qo_slot::Standard_Parallel_1];
  if (qo_eq(b, b >= 0 ? kHalfPi : -kHalfPi))
    return qo_hzn_point_poles_info(info, projcs, sphere, parm, angunit_factor);
  return qo_hzn_straight_poles_info(info, projcs, sphere, parm, angunit_factor);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_winkel_tripel_vector =
    qo_hzn_world_set(QO_PRJ_WINKEL_TRIPEL,
                     qo_hzn_straight_poles_pcs<qo_prj_winkel_tripel_vector, qo_hzn_edge_offset>,
                     qo_hzn_winkel_tripel_info, qo_hzn_dflts<qo_hzn_standard_parallel_parameters>);
