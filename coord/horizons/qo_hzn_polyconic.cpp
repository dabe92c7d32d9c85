/* The horizon set of the polyconic projection: every longitude and latitude, the outline drawn
 * with point poles; the extent comes from that outline. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_LATITUDE_OF_ORIGIN};

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_polyconic_vector =
    qo_hzn_world_set(QO_PRJ_POLYCONIC, qo_hzn_point_poles_pcs<qo_prj_polyconic_vector, qo_hzn_edge_offset>,
                     qo_hzn_point_poles_info, qo_hzn_dflts<kParameters>, nullptr);
