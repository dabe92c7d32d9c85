/* Rectified_Skew_Orthomorphic_Natural_Origin: the rectified skew orthomorphic grid measured from
 * the natural origin of the centre line. The Hotine oblique Mercator core in its azimuth form,
 * turned in the plane by XY_Plane_Rotation (or by the skew angle when that parameter holds +-720
 * degrees).
 * Formulas: EPSG Guidance Note 7-2, Hotine Oblique Mercator (variant A). */
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_rso.h"

namespace {

using Members = QoPrjRso<false>;

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_rectified_skew_orthomorphic_natural_origin_vector =
    qo_prj_record(QO_PRJ_RSO_NATORIGIN, "Rectified_Skew_Orthomorphic_Natural_Origin",
                  Members::forward, Members::inverse, qo_prj_hotine_azimuth_constants,
                  qo_prj_rso_valid);

extern "C" const QO_PRJ_VECTOR qo_prj_rso_natorigin_vector
    __attribute__((alias("qo_prj_rectified_skew_orthomorphic_natural_origin_vector")));
