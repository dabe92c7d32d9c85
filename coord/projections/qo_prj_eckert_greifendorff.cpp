/* Eckert_Greifendorff: the equal-area map of the equatorial Lambert azimuthal equal-area map of
 * the quarter longitude, stretched four times in x, about a central parallel, on the sphere and
 * on the ellipsoid through its authalic sphere. */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_hammer.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_turned_eqarea.h"

namespace {

QoPrjPair eckert_greifendorff_forward(double lam, double phi) {
  return qo_prj_hammer_unit_fwd_n(lam, phi, 4.0);
}

// The formulas cover the ellipse x^2/64 + y^2/4 <= 1 (longitudes up to 2 pi); the map is the
// part within the edge meridians.
QoPrjTurnedPoint eckert_greifendorff_inverse(double x, double y) {
  return qo_prj_hammer_unit_inv_n(x, y, 4.0);
}

constexpr QoPrjTurnedMap kMap = {eckert_greifendorff_forward, eckert_greifendorff_inverse};
using Members = QoPrjTurned<kMap>;

int32_t qo_prj_eckert_greifendorff_constants(qo_constants *c, const double *sphere, double *parm) {
  return qo_prj_turned_constants(c, sphere, parm);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_eckert_greifendorff_vector = qo_prj_record(
    QO_PRJ_ECKERT_GREIFENDORFF, "Eckert_Greifendorff", Members::forward, Members::inverse,
    qo_prj_eckert_greifendorff_constants, qo_prj_valid_list<qo_prj_meridian_origin_parms>);
