/* Wagner_V: the pseudocylindrical compromise map with elliptical meridians derived from
 * Mollweide's, on the sphere of the semi-major axis; the auxiliary angle of the forward by
 * Newton's method; no constants. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kCx = 0.909772508796036;
constexpr double kCy = 1.6501447980520194;
constexpr double kCp = 3.0089552244534206;
constexpr double kM = 0.8855017059025997;
constexpr int kMaxSteps = 50;

// 2 theta + sin 2 theta = Cp sin(m phi) from theta = 2 phi / 3; at most 50 corrections.
double auxiliary_angle(double phi) {
  const double p = kCp * qo_sin(kM * phi);
  double theta = 2.0 * phi / 3.0;
  for (int j = 0; j < kMaxSteps;) {
    const double delta =
        (2.0 * theta + qo_sin(2.0 * theta) - p) / (2.0 * qo_cos(2.0 * theta) + 2.0);
    theta -= delta;
    if (delta == 0.0 || std::fabs(delta) <= QO_EPS) break;
    ++j;
  }
  return theta;
}

int32_t qo_prj_wagner_v_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    const double theta = auxiliary_angle(phi);
    return QoPrjPair{r * kCx * dlam * qo_cos(theta), r * kCy * qo_sin(theta)};
  });
}

// The pole line is where sin(m phi) reaches sin(m pi/2); a point above it is off the map.
int32_t qo_prj_wagner_v_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  const double top = std::sin(kM * kQoPrjHalfPi);
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r, top](double x, double y) {
    const double s = qo_prj_outline_clamp(y / (r * kCy), 1.0, 1.0);
    const double theta = qo_asin(s);
    const double c = qo_cos(theta);
    const double u = qo_prj_outline_clamp((2.0 * theta + 2.0 * s * c) / kCp, top, 1.0);
    const double phi = qo_asin(u) / kM;
    const double dlam = x / (r * kCx * c);
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_wagner_v_vector =
    qo_prj_record(QO_PRJ_WAGNER_V, "Wagner_V", qo_prj_wagner_v_fwd, qo_prj_wagner_v_inv, nullptr,
                  qo_prj_valid_list<qo_prj_meridian_parms>);
