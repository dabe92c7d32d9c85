/* The horizon set of the Transverse_Mercator projection: every member is the Gauss-Kruger set's,
 * called with the same arguments. */
#include "coord/horizons/qo_hzn_common.h"

namespace {

using GaussKruger = qo_hzn_forward<qo_hzn_gauss_kruger_vector>;

int32_t qo_hzn_transverse_mercator_dflts(qo_struct_t **slots) {
  return qo_hzn_gauss_kruger_vector.dflts(slots);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_transverse_mercator_vector =
    qo_hzn_set_record<GaussKruger>(QO_PRJ_TRANSVERSE_MERCATOR, qo_hzn_transverse_mercator_dflts);
