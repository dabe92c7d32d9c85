/* The horizon set of the vertical near-side perspective projection: the cap about the centre that
 * can be seen from the viewpoint at Height above it, a hair inside the limb; on an ellipsoid the
 * viewpoint's distance from the earth's centre is found by iteration. */
#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kCapStep = 0.1;
// The iteration for the viewpoint's distance converges in a few rounds; this bounds it.
constexpr int kMaxRounds = 1000;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_LONGITUDE_OF_CENTER, QO_HZN_PARM_LATITUDE_OF_CENTER,
                                   QO_HZN_PARM_HEIGHT};

// The viewpoint's distance from the earth's centre in units of a.
double distance_ratio(const double *sphere, double phic, double h) {
  const double a = sphere[0], e2 = sphere[1];
  if (qo_sphere(e2)) return 1 + h / a;
  const double n = a / qo_w(e2, phic);
  const double s = n * e2 * std::sin(phic) * std::cos(phic);
  double psi = phic;
  double next = phic;
  for (int round = 0; round < kMaxRounds; ++round) {
    next = phic - std::asin(s / (((std::cos(phic) / std::cos(psi)) * (n + h) / a) * a));
    if (std::isnan(next) || std::fabs(next - psi) <= 1e-15) break;
    psi = next;
  }
  const double k = std::cos(next);
  if (qo_zero(k)) return (n + h) / a;
  return (n + h) * (std::cos(phic) / k) / a;
}

// The radius of the visible cap, shrunk by (1 - 1/D) 2e-5 radians inside the limb; 0 for a
// viewpoint no farther from the centre than a (so low above a flattened ellipsoid's high
// latitudes that the sphere of radius a hides everything).
double cap_radius(const double *sphere, const double *parm) {
  const double x =
      1 / distance_ratio(sphere, parm[qo_slot::Latitude_Of_Center], parm[qo_slot::Height]);
  if (!(x < 1)) return 0;
  return qo_acos(x) - (1 - x) * 100 * 2e-7;
}

// The radius of the horizons, or 0 when there are none: no height, or no cap.
double horizon_radius(const double *sphere, const double *parm) {
  if (!(parm[qo_slot::Height] > QO_EPS)) return 0;
  const double r = cap_radius(sphere, parm);
  return r > 0 ? r : 0;
}

QO_HORIZON *qo_hzn_vertical_ns_perspective_horizon_gcs(const double *sphere, double *parm) {
  const double r = horizon_radius(sphere, parm);
  if (r == 0) return nullptr;
  return qo_horizon_gcs_circle_setup(sphere[0], 0, parm[qo_slot::Longitude_Of_Center],
                                     parm[qo_slot::Latitude_Of_Center], r, kCapStep);
}

QO_HORIZON *qo_hzn_vertical_ns_perspective_horizon_pcs(const double *sphere, double *parm) {
  const double r = horizon_radius(sphere, parm);
  if (r == 0) return nullptr;
  return qo_hzn_cap_pcs(sphere[0], 0, parm[qo_slot::Longitude_Of_Center],
                        parm[qo_slot::Latitude_Of_Center], r, kCapStep,
                        qo_prj_vertical_near_side_perspective_vector.forward, sphere, parm);
}

int32_t qo_hzn_vertical_ns_perspective_info(qo_pcsinfo *info, const qo_struct_t *,
                                            const double *sphere, double *parm,
                                            double angunit_factor) {
  constexpr uint8_t kCleared = 0x01 | 0x04, kFlags = 0x02 | 0x10;
  if (info == nullptr) return 0;
  info->flags = static_cast<uint8_t>((info->flags & ~kCleared) | kFlags);
  info->pole = qo_hzn_cap_pole(cap_radius(sphere, parm), parm[qo_slot::Latitude_Of_Center]);
  info->central_meridian = parm[qo_slot::Longitude_Of_Center] / angunit_factor;
  return 0;
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_vertical_near_side_perspective_vector =
    qo_hzn_record(QO_PRJ_VERTICAL_NEAR_SIDE_PERSPECTIVE, qo_hzn_vertical_ns_perspective_horizon_gcs,
                  qo_hzn_vertical_ns_perspective_horizon_pcs, qo_hzn_vertical_ns_perspective_info,
                  qo_hzn_dflts<kParameters>, nullptr);
