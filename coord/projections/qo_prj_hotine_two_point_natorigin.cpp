/* Hotine_Oblique_Mercator_Two_Point_Natural_Origin: the Hotine oblique Mercator with its centre
 * line through two points, the core's (v, u) turned by the line's azimuth at Latitude_Of_Center
 * and measured from the line's natural origin.
 * Formulas: after Snyder, Map Projections: A Working Manual, 9 (the two-point form). */
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

using Members = QoPrjHotineGrid<qo_prj_hotine_two_point_constants, qo_prj_hotine_two_point_fwd,
                                qo_prj_hotine_two_point_inv, false>;

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR
    qo_prj_hotine_oblique_mercator_two_point_natural_origin_vector = qo_prj_record(
        QO_PRJ_HOTINE_TWO_POINT_NATORIGIN, "Hotine_Oblique_Mercator_Two_Point_Natural_Origin",
        Members::forward, Members::inverse, qo_prj_hotine_two_point_constants,
        qo_prj_hotine_two_point_valid);

extern "C" const QO_PRJ_VECTOR qo_prj_hotine_two_point_natorigin_vector
    __attribute__((alias("qo_prj_hotine_oblique_mercator_two_point_natural_origin_vector")));
