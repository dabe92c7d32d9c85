/* The horizon set of the aspect-adaptive cylindrical projection: the world rectangle found by
 * projecting its corners, since the projection's proportions follow its Aspect_Ratio. */
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_ASPECT_RATIO};

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_aspect_adaptive_cylindrical_vector =
    qo_hzn_world_box_set(QO_PRJ_ASPECT_ADAPTIVE_CYLINDRICAL,
                         qo_hzn_projected_corners_pcs<qo_prj_aspect_adaptive_cylindrical_vector>,
                         qo_hzn_dflts<kParameters>);
