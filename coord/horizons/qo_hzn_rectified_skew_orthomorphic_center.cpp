/* The horizon set of Rectified_Skew_Orthomorphic_Center: the outline about the cut line of
 * its centre and azimuth, projected from the centre and turned by the plane rotation. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_rso.h"

QO_HZN_HOTINE_RECORD(rectified_skew_orthomorphic_center, rso_center,
                     QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_CENTER, false, qo_prj_rso_center_vector,
                     qo_hzn_rso_parameters)
