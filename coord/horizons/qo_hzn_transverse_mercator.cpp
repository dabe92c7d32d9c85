/* The horizon set of the Transverse_Mercator projection: every member is the Gauss-Kruger set's,
 * called with the same arguments. */
#include "coord/horizons/qo_hzn_common.h"

namespace {

using GaussKruger = qo_hzn_forward<qo_hzn_gauss_kruger_vector>;

int32_t qo_hzn_transverse_mercator_dflts(qo_struct_t **slots) {
  return qo_hzn_gauss_kruger_vector.dflts(slots);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_transverse_mercator_vector = {
    QO_PRJ_TRANSVERSE_MERCATOR,
    GaussKruger::horizon_gcs,
    GaussKruger::horizon_pcs,
    nullptr,
    nullptr,
    GaussKruger::info,
    qo_hzn_transverse_mercator_dflts,
    GaussKruger::pcsminmax,
};
