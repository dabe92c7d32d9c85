/* Quartic_Authalic_Ellipsoidal: the quartic authalic map about a central parallel, on the sphere
 * and on the ellipsoid through its authalic sphere. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_turned_eqarea.h"

namespace {

constexpr double kSinQuarter = 0.7071067811865476;  // sin(phi / 2) at the pole

QoPrjPair quartic_authalic_forward(double lam, double phi) {
  const double c = qo_cos(phi);
  const double f = std::sqrt(2.0 / (1.0 + c));
  return QoPrjPair{f * lam * c, f * qo_sin(phi)};
}

// The poles lie at |y| = 2 sin(pi/4); a point above them, or beside them, is off the map.
QoPrjTurnedPoint quartic_authalic_inverse(double x, double y) {
  const double nan = qo_double_nan();
  const double b = qo_prj_outline_clamp(y / 2.0, kSinQuarter, 1.0);
  const double phi = 2.0 * std::asin(b);
  const double c = qo_cos(phi);
  const double lam = std::fabs(c) <= QO_EPS
                         ? qo_prj_outline_pole(x, 1.0)
                         : qo_prj_outline_dlam(std::cos(phi / 2.0) / c * x, x, 1.0);
  if (std::isnan(lam) || std::isnan(phi)) return {nan, nan, nan};
  return {lam, phi, qo_sin(phi)};
}

constexpr QoPrjTurnedMap kMap = {quartic_authalic_forward, quartic_authalic_inverse};
using Members = QoPrjTurned<kMap>;

int32_t qo_prj_quartic_authalic_ellipsoidal_constants(qo_constants *c, const double *sphere,
                                                      double *parm) {
  return qo_prj_turned_constants(c, sphere, parm);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_quartic_authalic_ellipsoidal_vector =
    qo_prj_record(QO_PRJ_QUARTIC_AUTHALIC_ELLIPSOIDAL, "Quartic_Authalic_Ellipsoidal",
                  Members::forward, Members::inverse, qo_prj_quartic_authalic_ellipsoidal_constants,
                  qo_prj_valid_list<qo_prj_meridian_origin_parms>);
