/* The horizon set of the ellipsoidal Hammer map: the point-poles world outline moved inward, in the
 * equatorial aspect and, about any other Latitude_Of_Origin, rescaled into the oblique map
 * with the band about the map's cut left out of the geographic horizon. */
#include "coord/horizons/qo_hzn_oblique_world.h"

namespace {

using Members = QoHznObliqueWorld<qo_prj_hammer_ellipsoidal_vector>;

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_hammer_ellipsoidal_vector = {
    QO_PRJ_HAMMER_ELLIPSOIDAL,
    Members::horizon_gcs,
    Members::horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_oblique_world_info,
    qo_hzn_dflts<qo_hzn_oblique_world_parameters>,
    qo_hzn_oblique_world_pcsminmax,
};
