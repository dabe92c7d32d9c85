/* The horizon set of Hotine_Oblique_Mercator_Two_Point_Center: the outline about the cut line of
 * the line through its two points, projected from the centre. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_hotine.h"

QO_HZN_HOTINE_RECORD(hotine_oblique_mercator_two_point_center, hotine_two_point_center,
                     QO_PRJ_HOTINE_TWO_POINT_CENTER, true, qo_prj_hotine_two_point_center_vector,
                     qo_hzn_hotine_two_point_parameters)
