/* Hammer_Ellipsoidal: Hammer's equal-area ellipse (the equatorial Lambert azimuthal equal-area
 * map of the half longitude, stretched twice in x) about a central parallel, on the sphere and
 * on the ellipsoid through its authalic sphere. */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_hammer.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_turned_eqarea.h"

namespace {

constexpr QoPrjTurnedMap kMap = {qo_prj_hammer_unit_fwd, qo_prj_hammer_unit_inv};
using Members = QoPrjTurned<kMap>;

int32_t qo_prj_hammer_ellipsoidal_constants(qo_constants *c, const double *sphere, double *parm) {
  return qo_prj_turned_constants(c, sphere, parm);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_hammer_ellipsoidal_vector = qo_prj_record(
    QO_PRJ_HAMMER_ELLIPSOIDAL, "Hammer_Ellipsoidal", Members::forward, Members::inverse,
    qo_prj_hammer_ellipsoidal_constants, qo_prj_valid_list<qo_prj_meridian_origin_parms>);
