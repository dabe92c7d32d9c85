/* Eckert_VI: the equal-area pseudocylindrical map with sinusoidal meridians and a pole line half
 * the equator's length, on the sphere of the semi-major axis; the auxiliary angle of the forward
 * by Newton's method; no constants.
 * Formulas: Snyder, Map Projections: A Working Manual, 32. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kS = 2.267508027238226;   // sqrt(2 + pi)
constexpr double kP = 2.5707963267948966;  // 1 + pi/2
constexpr int kMaxSteps = 50;

// theta + sin theta = P sin phi from theta = phi; at most 52 corrections.
double auxiliary_angle(double phi) {
  const double target = kP * std::sin(phi);
  double theta = phi;
  for (int k = 0;; ++k) {
    const double delta = (std::sin(theta) + theta - target) / (std::cos(theta) + 1.0);
    if (delta == 0.0 || std::fabs(delta) <= QO_EPS) break;
    theta -= delta;
    if (k > kMaxSteps) break;
  }
  return theta;
}

int32_t qo_prj_eckert_vi_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    const double theta = auxiliary_angle(phi);
    return QoPrjPair{(1.0 + std::cos(theta)) * r * dlam / kS, 2.0 * r * theta / kS};
  });
}

int32_t qo_prj_eckert_vi_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r](double x, double y) {
    const double theta = qo_prj_outline_clamp(y * kS / (2.0 * r), kQoPrjHalfPi, 1.0);
    const double u = (std::sin(theta) + theta) / kP;
    const double dlam = x * kS / ((1.0 + std::cos(theta)) * r);
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), qo_prj_asin_pole(u)};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_eckert_vi_vector =
    qo_prj_record(QO_PRJ_ECKERT_VI, "Eckert_VI", qo_prj_eckert_vi_fwd, qo_prj_eckert_vi_inv,
                  nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
