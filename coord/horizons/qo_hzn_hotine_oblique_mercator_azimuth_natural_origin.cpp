/* The horizon set of Hotine_Oblique_Mercator_Azimuth_Natural_Origin: the outline about the cut line of
 * its centre and azimuth, projected from the natural origin. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_hotine.h"

namespace {

using Set = qo_hzn_hotine_set<false, qo_prj_hotine_azimuth_natorigin_vector>;

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_hotine_oblique_mercator_azimuth_natural_origin_vector = {
    QO_PRJ_HOTINE_AZIMUTH_NATORIGIN,
    Set::horizon_gcs,
    Set::horizon_pcs,
    nullptr,
    nullptr,
    Set::info,
    qo_hzn_dflts<qo_hzn_hotine_azimuth_parameters>,
    nullptr,
};

extern "C" const QO_HZN_VECTOR qo_hzn_hotine_azimuth_natorigin_vector
    __attribute__((alias("qo_hzn_hotine_oblique_mercator_azimuth_natural_origin_vector")));
