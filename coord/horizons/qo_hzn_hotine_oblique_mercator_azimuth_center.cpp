/* The horizon set of Hotine_Oblique_Mercator_Azimuth_Center: the outline about the cut line of
 * its centre and azimuth, projected from the centre. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_hotine.h"

namespace {

using Set = qo_hzn_hotine_set<false, qo_prj_hotine_azimuth_center_vector>;

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_hotine_oblique_mercator_azimuth_center_vector = {
    QO_PRJ_HOTINE_AZIMUTH_CENTER,
    Set::horizon_gcs,
    Set::horizon_pcs,
    nullptr,
    nullptr,
    Set::info,
    qo_hzn_dflts<qo_hzn_hotine_azimuth_parameters>,
    nullptr,
};

extern "C" const QO_HZN_VECTOR qo_hzn_hotine_azimuth_center_vector
    __attribute__((alias("qo_hzn_hotine_oblique_mercator_azimuth_center_vector")));
