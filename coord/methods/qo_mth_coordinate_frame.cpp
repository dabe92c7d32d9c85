/* Coordinate_Frame: the Bursa_Wolf method under its own code; every entry hands on to the
 * Bursa_Wolf record. */
#include "coord/core/model/qo_methlist.h"
#include "coord/methods/qo_mth_common.h"

namespace {

using BursaWolf = qo_mth::Delegate<qo_mth_bursa_wolf_vector>;

}  // namespace

extern "C" const qo_method_vector qo_mth_coordinate_frame_vector = {
    QO_MTH_COORDINATE_FRAME,
    0x401,
    "Coordinate_Frame",
    BursaWolf::forward,
    BursaWolf::inverse,
    BursaWolf::load,
    nullptr,
    BursaWolf::dflts,
    BursaWolf::valid,
    nullptr,
    nullptr,
};
