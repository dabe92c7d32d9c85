/* The horizon set of Hotine_Oblique_Mercator_Azimuth_Natural_Origin: the outline about the cut line
 * of its centre and azimuth, projected from the natural origin. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_hotine.h"

QO_HZN_HOTINE_RECORD(hotine_oblique_mercator_azimuth_natural_origin, hotine_azimuth_natorigin,
                     QO_PRJ_HOTINE_AZIMUTH_NATORIGIN, false, qo_prj_hotine_azimuth_natorigin_vector,
                     qo_hzn_hotine_azimuth_parameters)
