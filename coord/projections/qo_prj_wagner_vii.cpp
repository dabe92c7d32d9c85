/* Wagner_VII: Hammer's construction on a third of the longitude and a compressed latitude, an
 * equal-area map with a curved pole line, about a central parallel, on the sphere and on the
 * ellipsoid through its authalic sphere. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_turned_eqarea.h"

namespace {

constexpr double kM = 0.9063077870366499;   // sin 65 degrees
constexpr double kCx = 2.6672334514633254;  // sqrt(6 / cos 32.5 degrees)
constexpr double kCy = 1.241036383624926;   // Cx / (4 sin 32.5 degrees)

QoPrjPair wagner_vii_forward(double lam, double phi) {
  const double s = kM * qo_sin(phi);
  const double c0 = std::sqrt(1.0 - s * s);
  const double c1 = std::sqrt(2.0 / (1.0 + c0 * qo_cos(lam / 3.0)));
  return QoPrjPair{kCx * c0 * c1 * qo_sin(lam / 3.0), kCy * s * c1};
}

// The formulas cover a disk (longitudes up to 3 pi/2); the map is the part within the edge
// meridians and the pole lines.
QoPrjTurnedPoint wagner_vii_inverse(double x, double y) {
  const double nan = qo_double_nan();
  const double a = x / kCx;
  const double b = y / kCy;
  const double d = std::sqrt(1.0 - (a * a + b * b) / 4.0);
  const double s = qo_prj_outline_clamp(b * d / kM, 1.0, 1.0);
  const double phi = qo_prj_asin_pole(s);
  const double lam =
      qo_prj_outline_clamp(3.0 * std::atan2(a * d, 2.0 * d * d - 1.0), kQoPrjPi, 1.0);
  if (std::isnan(lam) || std::isnan(phi)) return {nan, nan, nan};
  return {lam, phi, s};
}

constexpr QoPrjTurnedMap kMap = {wagner_vii_forward, wagner_vii_inverse};
using Members = QoPrjTurned<kMap>;

int32_t qo_prj_wagner_vii_constants(qo_constants *c, const double *sphere, double *parm) {
  return qo_prj_turned_constants(c, sphere, parm);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_wagner_vii_vector =
    qo_prj_record(QO_PRJ_WAGNER_VII, "Wagner_VII", Members::forward, Members::inverse,
                  qo_prj_wagner_vii_constants, qo_prj_valid_list<qo_prj_meridian_origin_parms>);
