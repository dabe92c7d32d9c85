/* Eckert_IV: the equal-area pseudocylindrical map with semicircular outer meridians and a pole
 * line half the equator's length, on the sphere of the semi-major axis. The auxiliary angle
 * comes from the bracketing root finder, polished by Newton steps near the poles; no constants.
 * Formulas: Snyder, Map Projections: A Working Manual, 32. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_solve.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kP = 3.5707963267948966;        // 2 + pi/2
constexpr double kK = 4.736662856426298;         // sqrt(pi (4 + pi))
constexpr double kYFactor = 0.6632502140885012;  // sqrt(pi / (4 + pi))
constexpr double kSqrt4PlusPi = 2.6723758443732786;
constexpr double kSqrtPi = 1.772453850905516;
constexpr int kPolishSteps = 3;

// sin t cos t + t + 2 sin t - p.
double qo_prj_eckert_iv_fun(void *p, double t) {
  return std::sin(t) * std::cos(t) + t + 2.0 * std::sin(t) - *static_cast<const double *>(p);
}

// The root in [0, pi/2] of theta + sin theta cos theta + 2 sin theta = p.
double auxiliary_angle(double p) {
  double theta = qo_zeroin(&p, qo_prj_eckert_iv_fun);
  for (int i = 0; i < kPolishSteps; ++i) {
    const double c = std::cos(theta);
    const double slope = 2.0 * c * (c + 1.0);
    if (!(slope > 0.0)) break;
    const double next = theta - qo_prj_eckert_iv_fun(&p, theta) / slope;
    if (!(next >= 0.0 && next <= kQoPrjHalfPi) || next == theta) break;
    theta = next;
  }
  return theta;
}

int32_t qo_prj_eckert_iv_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    double theta = auxiliary_angle(kP * std::sin(std::fabs(phi)));
    if (phi < 0.0) theta = -theta;
    return QoPrjPair{2.0 * r * (1.0 + std::cos(theta)) * dlam / kK,
                     2.0 * r * std::sin(theta) * kYFactor};
  });
}

// The pole line lies at |y| = 2 R sqrt(pi / (4 + pi)); a point above it is off the map.
int32_t qo_prj_eckert_iv_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r](double x, double y) {
    const double s = qo_prj_outline_clamp(y * kSqrt4PlusPi / (2.0 * r * kSqrtPi), 1.0, 1.0);
    const double theta = std::asin(s);
    const double c = std::cos(theta);
    const double u = (theta + s * c + 2.0 * s) / kP;
    const double dlam = x * kK / (2.0 * r * (c + 1.0));
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), qo_prj_asin_pole(u)};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_eckert_iv_vector =
    qo_prj_record(QO_PRJ_ECKERT_IV, "Eckert_IV", qo_prj_eckert_iv_fwd, qo_prj_eckert_iv_inv,
                  nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
