/* The horizon set of Tobler's first cylindrical projection: the world rectangle found by
 * projecting its corners. */
#include <cmath>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN};

QO_HORIZON *qo_hzn_tobler_cylindrical_i_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_projected_corners(qo_prj_tobler_cylindrical_i_vector, sphere, parm);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_tobler_cylindrical_i_vector = {
    QO_PRJ_TOBLER_CYLINDRICAL_I,
    qo_horizon_gcs_normal_cylindrical,
    qo_hzn_tobler_cylindrical_i_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_world_box_info,
    qo_hzn_dflts<kParameters>,
    qo_horizon_world_box_pcsminmax,
};
