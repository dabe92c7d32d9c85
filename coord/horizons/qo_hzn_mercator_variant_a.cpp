/* The horizon set of Mercator variant A (scale factor on the equator): every horizon, the
 * information and the extent are Mercator's, which reads the scale factor from its slot. */
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_SCALE_FACTOR};
using Mercator = qo_hzn_forward<qo_hzn_mercator_vector>;

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_mercator_variant_a_vector =
    qo_hzn_set_record<Mercator>(QO_PRJ_MERCATOR_VARIANT_A, qo_hzn_dflts<kParameters>);
