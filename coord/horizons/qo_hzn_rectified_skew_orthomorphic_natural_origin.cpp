/* The horizon set of Rectified_Skew_Orthomorphic_Natural_Origin: the outline about the cut line of
 * its centre and azimuth, projected from the natural origin and turned by the plane rotation. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_rso.h"

QO_HZN_HOTINE_RECORD(rectified_skew_orthomorphic_natural_origin, rso_natorigin,
                     QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_NATURAL_ORIGIN, false,
                     qo_prj_rso_natorigin_vector, qo_hzn_rso_parameters)
