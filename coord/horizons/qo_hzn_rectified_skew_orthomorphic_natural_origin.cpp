/* The horizon set of Rectified_Skew_Orthomorphic_Natural_Origin: the outline about the cut line of
 * its centre and azimuth, projected from the natural origin and turned by the plane rotation. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_rso.h"

namespace {

using Set = qo_hzn_hotine_set<false, qo_prj_rso_natorigin_vector>;

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_rectified_skew_orthomorphic_natural_origin_vector = {
    QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_NATURAL_ORIGIN,
    Set::horizon_gcs,
    Set::horizon_pcs,
    nullptr,
    nullptr,
    Set::info,
    qo_hzn_dflts<qo_hzn_rso_parameters>,
    nullptr,
};

extern "C" const QO_HZN_VECTOR qo_hzn_rso_natorigin_vector
    __attribute__((alias("qo_hzn_rectified_skew_orthomorphic_natural_origin_vector")));
