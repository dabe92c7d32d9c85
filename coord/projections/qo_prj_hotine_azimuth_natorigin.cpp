/* Hotine_Oblique_Mercator_Azimuth_Natural_Origin: the Hotine oblique Mercator with its centre
 * line given by the centre point and its azimuth there, the core's (v, u) turned by that azimuth
 * and measured from the line's natural origin.
 * Formulas: EPSG Guidance Note 7-2, Hotine Oblique Mercator (variant A). */
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

using Members = QoPrjHotineGrid<qo_prj_hotine_azimuth_constants, qo_prj_hotine_azimuth_fwd,
                                qo_prj_hotine_azimuth_inv, false>;

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR
    qo_prj_hotine_oblique_mercator_azimuth_natural_origin_vector = qo_prj_record(
        QO_PRJ_HOTINE_AZIMUTH_NATORIGIN, "Hotine_Oblique_Mercator_Azimuth_Natural_Origin",
        Members::forward, Members::inverse, qo_prj_hotine_azimuth_constants,
        qo_prj_hotine_azimuth_valid);

extern "C" const QO_PRJ_VECTOR qo_prj_hotine_azimuth_natorigin_vector
    __attribute__((alias("qo_prj_hotine_oblique_mercator_azimuth_natural_origin_vector")));
