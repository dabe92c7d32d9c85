/* The horizon set of Hotine_Oblique_Mercator_Azimuth_Center: the outline about the cut line of
 * its centre and azimuth, projected from the centre. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_hotine.h"

QO_HZN_HOTINE_RECORD(hotine_oblique_mercator_azimuth_center, hotine_azimuth_center,
                     QO_PRJ_HOTINE_AZIMUTH_CENTER, false, qo_prj_hotine_azimuth_center_vector,
                     qo_hzn_hotine_azimuth_parameters)
