/* The horizon set of the Mercator projection. So far it holds the projection's default
 * parameters; its horizons, information and extent are stand-ins until they are built. */
#include <iterator>

#include "coord/horizons/qo_hzn_defaults.h"

namespace {

// The parameters a Mercator system takes, in the order their objects are made.
constexpr int32_t kMercatorParameters[] = {100001 /* False_Easting */, 100002 /* False_Northing */,
                                           100010 /* Central_Meridian */,
                                           100025 /* Standard_Parallel_1 */};

int32_t qo_hzn_mercator_dflts(qo_struct_t **slots) {
  return qo_hzn_defaults_store(slots, kMercatorParameters,
                               static_cast<int32_t>(std::size(kMercatorParameters)));
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_mercator_vector = {
    QO_PRJ_MERCATOR, qo_hzn_defaults_horizon, qo_hzn_defaults_horizon, nullptr,
    nullptr,         qo_hzn_defaults_info,    qo_hzn_mercator_dflts,   qo_hzn_defaults_pcsminmax,
};
