/* The horizon set of Hotine_Oblique_Mercator_Two_Point_Natural_Origin: the outline about the cut line of
 * the line through its two points, projected from the natural origin. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_hotine.h"

namespace {

using Set = qo_hzn_hotine_set<true, qo_prj_hotine_two_point_natorigin_vector>;

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_hotine_oblique_mercator_two_point_natural_origin_vector = {
    QO_PRJ_HOTINE_TWO_POINT_NATORIGIN,
    Set::horizon_gcs,
    Set::horizon_pcs,
    nullptr,
    nullptr,
    Set::info,
    qo_hzn_dflts<qo_hzn_hotine_two_point_parameters>,
    nullptr,
};

extern "C" const QO_HZN_VECTOR qo_hzn_hotine_two_point_natorigin_vector
    __attribute__((alias("qo_hzn_hotine_oblique_mercator_two_point_natural_origin_vector")));
