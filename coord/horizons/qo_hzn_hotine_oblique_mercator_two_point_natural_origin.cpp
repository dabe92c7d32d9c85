/* The horizon set of Hotine_Oblique_Mercator_Two_Point_Natural_Origin: the outline about the cut
 * line of the line through its two points, projected from the natural origin. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_hotine.h"

QO_HZN_HOTINE_RECORD(hotine_oblique_mercator_two_point_natural_origin, hotine_two_point_natorigin,
                     QO_PRJ_HOTINE_TWO_POINT_NATORIGIN, true,
                     qo_prj_hotine_two_point_natorigin_vector, qo_hzn_hotine_two_point_parameters)
