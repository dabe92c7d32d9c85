/* The horizon set of the aspect-adaptive cylindrical projection: the world rectangle found by
 * projecting its corners, since the projection's proportions follow its Aspect_Ratio. */
#include <cmath>

#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_ASPECT_RATIO};

QO_HORIZON *qo_hzn_aspect_adaptive_cylindrical_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_projected_corners(qo_prj_aspect_adaptive_cylindrical_vector, sphere, parm);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_aspect_adaptive_cylindrical_vector = {
    QO_PRJ_ASPECT_ADAPTIVE_CYLINDRICAL,
    qo_horizon_gcs_normal_cylindrical,
    qo_hzn_aspect_adaptive_cylindrical_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_world_box_info,
    qo_hzn_dflts<kParameters>,
    qo_horizon_world_box_pcsminmax,
};
