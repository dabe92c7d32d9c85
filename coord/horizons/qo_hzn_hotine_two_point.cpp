/* The geographic outline of an oblique Mercator whose central line passes through two points: the
 * two points become the centre and azimuth of the same line (the projection's own two-point
 * constants), whose azimuth outline is the answer. */
#include <cmath>
#include <memory>
#include <numbers>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_hotine.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
// A latitude at a pole moves this far off it.
constexpr double kPoleLatitude = 1.5707961267948967;

bool at_pole(double lat) {
  return qo_eq(lat, kHalfPi) || qo_eq(lat, -kHalfPi);
}

double off_pole(double lat) {
  if (!at_pole(lat)) return lat;
  return lat < 0 ? -kPoleLatitude : kPoleLatitude;
}

struct ConstantsDel {
  void operator()(qo_constants *c) const { qo_constants_del(c); }
};

}  // namespace

QO_HORIZON *qo_hzn_hotine_two_point_horizon_gcs(const double *sphere, double *parm) {
  if (sphere == nullptr || parm == nullptr) return nullptr;
  // The line is the projection's own: the constants of the same points. A point on a pole keeps
  // its longitude, as in the projection, whose central line for points on opposite poles is the
  // meridian halfway between their longitudes.
  std::unique_ptr<qo_constants, ConstantsDel> constants(qo_constants_new());
  if (constants == nullptr || qo_prj_hotine_two_point_constants(constants.get(), sphere, parm) <= 0)
    return nullptr;
  const double *d = qo_constants_dvals(constants.get());
  const double b = d[QO_HOTINE_B], ln_e = d[QO_HOTINE_LN_E], lam0 = d[QO_HOTINE_LAMBDA0];
  const double gamma0 = 2 * d[QO_HOTINE_HALF_GAMMA0];
  const double alpha = std::asin(d[QO_HOTINE_SIN_ALPHA]);
  const double phic = off_pole(parm[QO_HZN_HOTINE_SLOT_LATITUDE_OF_CENTER]);
  const double psic = qo_prj_hotine_isometric(d + QO_HOTINE_CONFORMAL, sphere[1], phic);
  double t = std::sinh(b * psic + ln_e) * std::tan(gamma0);
  t = t < -1 ? -1 : (t > 1 ? 1 : t);
  const double lamc = qo_delta(lam0 + std::asin(t) / b);
  // Two points on the equator fix no natural origin.
  if (!std::isfinite(lamc) || !std::isfinite(alpha)) return nullptr;
  double line[QO_PARM_ARRAY_SIZE] = {};
  line[QO_HZN_HOTINE_SLOT_AZIMUTH] = alpha;
  line[QO_HZN_HOTINE_SLOT_LONGITUDE_OF_CENTER] = lamc;
  line[QO_HZN_HOTINE_SLOT_LATITUDE_OF_CENTER] = phic;
  return qo_hzn_hotine_azimuth_horizon_gcs(sphere, line);
}
