/* The horizon set of the north polar stereographic projection: the cap about the north pole whose
 * size follows from the scale the standard parallel gives at the pole, drawn in the projected
 * plane as a circle about the pole. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_polar_stereographic.h"

namespace {

using Set = QoHznPolarStereographic<true>;

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1};

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_stereographic_north_pole_vector = {
    QO_PRJ_STEREOGRAPHIC_NORTH_POLE,
    Set::horizon_gcs,
    Set::horizon_pcs,
    nullptr,
    nullptr,
    Set::info,
    qo_hzn_dflts<kParameters>,
    Set::pcsminmax,
};
