/* The horizon set of Mercator variant C (false origin on a latitude of origin): every horizon,
 * the information and the extent are Mercator's, which measures the band from that latitude. */
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1,
                                   QO_HZN_PARM_LATITUDE_OF_ORIGIN};
using Mercator = qo_hzn_forward<qo_hzn_mercator_vector>;

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_mercator_variant_c_vector =
    qo_hzn_set_record<Mercator>(QO_PRJ_MERCATOR_VARIANT_C, qo_hzn_dflts<kParameters>);
