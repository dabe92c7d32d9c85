/* Wagner_IV: the equal-area pseudocylindrical map with elliptical meridians and a pole line half
 * the equator's length, about a central parallel, on the sphere and on the ellipsoid through its
 * authalic sphere; the auxiliary angle of the forward by Newton's method. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_turned_eqarea.h"

namespace {

constexpr double kP = 2.960420506177634;           // (4 pi + 3 sqrt 3) / 6
constexpr double kCx = 0.8630951398862577;         // sqrt 3 Cy / pi
constexpr double kCy = 1.5654814159993375;         // sqrt(4 pi / (sqrt 3 P))
constexpr double kPoleTheta = 1.0471975511965979;  // pi/3, one unit in the last place up
constexpr double kSinPoleTheta = 0.8660254037844387;
constexpr int kMaxSteps = 50;

QoPrjPair wagner_iv_forward(double lam, double phi) {
  if (std::fabs(phi) <= (std::fabs(phi) / 2.0 + 1.0) * QO_EPS) return QoPrjPair{kCx * lam, 0.0};
  double theta;
  if (qo_eq(phi, kQoPrjHalfPi)) {
    theta = kPoleTheta;
  } else {
    // 2 theta + sin 2 theta = P sin phi from theta = phi / 2.
    const double target = kP * std::sin(phi);
    theta = phi / 2.0;
    for (int i = 0; i < kMaxSteps; ++i) {
      const double delta =
          (2.0 * theta + std::sin(2.0 * theta) - target) / (2.0 * std::cos(2.0 * theta) + 2.0);
      theta -= delta;
      if (delta == 0.0 || std::fabs(delta) <= QO_EPS) break;
    }
  }
  return QoPrjPair{kCx * lam * std::cos(theta), kCy * std::sin(theta)};
}

// The pole line lies at |y| = Cy sin(pi/3); a point above it is off the map.
QoPrjTurnedPoint wagner_iv_inverse(double x, double y) {
  const double nan = qo_double_nan();
  const double b = qo_prj_outline_clamp(y / kCy, kSinPoleTheta, 1.0);
  const double theta = qo_asin(b);
  double s = (2.0 * theta + 2.0 * b * std::cos(theta)) / kP;
  if (std::fabs(s) > 1.0) s = std::copysign(1.0, s);
  const double phi = qo_prj_asin_pole(s);
  const double lam = qo_prj_outline_dlam(x / kCx / std::cos(theta), x, 1.0);
  if (std::isnan(lam) || std::isnan(phi)) return {nan, nan, nan};
  return {lam, phi, s};
}

constexpr QoPrjTurnedMap kMap = {wagner_iv_forward, wagner_iv_inverse};
using Members = QoPrjTurned<kMap>;

int32_t qo_prj_wagner_iv_constants(qo_constants *c, const double *sphere, double *parm) {
  return qo_prj_turned_constants(c, sphere, parm);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_wagner_iv_vector =
    qo_prj_record(QO_PRJ_WAGNER_IV, "Wagner_IV", Members::forward, Members::inverse,
                  qo_prj_wagner_iv_constants, qo_prj_valid_list<qo_prj_meridian_origin_parms>);
