/* The horizon set of the azimuthal equidistant projection: the cap about the centre stopping a
 * quarter degree short of the antipode (less on an ellipsoid away from the poles), and for a
 * centre at a pole the world less a 2e-7 band about the other pole. */
#include <cmath>
#include <numbers>

#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_world_azimuthal.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCapStep = 0.25;
constexpr double kQuarterDegree = 0.004363323129985824;
constexpr double kDeg179 = 3.12413936106985;

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_LATITUDE_OF_ORIGIN};

// The cap radius: a quarter degree short of half a turn along the meridian ellipse's shortest
// way round, which an ellipsoid's geodesics from an equatorial centre take.
double cap_radius(const double *sphere, double phi0) {
  return (1 - std::cos(phi0) * (1 - std::sqrt(1 - sphere[1]))) * kPi - kQuarterDegree;
}

QO_HORIZON *qo_hzn_azimuthal_equidistant_horizon_gcs(const double *sphere, double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (qo_hzn_polar_centre(phi0)) return qo_hzn_polar_world(phi0, QO_HZN_NEAR_POLE);
  return qo_horizon_gcs_circle_setup(sphere[0], 0, parm[qo_slot::Central_Meridian], phi0,
                                     cap_radius(sphere, phi0), kCapStep);
}

QO_HORIZON *qo_hzn_azimuthal_equidistant_horizon_pcs(const double *sphere, double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  QO_PRJ_FUNC forward = qo_prj_azimuthal_equidistant_vector.forward;
  if (qo_hzn_polar_centre(phi0))
    return qo_hzn_forward_in_place(qo_hzn_antipode_ring(phi0), forward, sphere, parm);
  return qo_hzn_cap_pcs(sphere[0], 0, parm[qo_slot::Central_Meridian], phi0,
                        cap_radius(sphere, phi0), kCapStep, forward, sphere, parm);
}

int32_t qo_hzn_azimuthal_equidistant_info(qo_pcsinfo *info, const qo_struct_t *,
                                          const double *sphere, double *parm,
                                          double angunit_factor) {
  constexpr uint8_t kCylinderLike = 0x02, kNearWorld = 0x04, kShown = 0x10;
  if (info == nullptr) return 0;
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  double r = 0;
  uint8_t flags = kCylinderLike | kShown;
  if (qo_hzn_polar_centre(phi0)) {
    r = qo_hzn_polar_centre_radius(phi0);
    flags |= kNearWorld;
  } else {
    r = cap_radius(sphere, phi0);
    if (r > kDeg179) {
      flags |= kNearWorld;
    } else {
      info->flags &= static_cast<uint8_t>(~kNearWorld);
    }
  }
  qo_hzn_write_info(info, parm, angunit_factor, qo_hzn_cap_pole(r, phi0), flags, 0);
  return 0;
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_azimuthal_equidistant_vector =
    qo_hzn_record(QO_PRJ_AZIMUTHAL_EQUIDISTANT, qo_hzn_azimuthal_equidistant_horizon_gcs,
                  qo_hzn_azimuthal_equidistant_horizon_pcs, qo_hzn_azimuthal_equidistant_info,
                  qo_hzn_dflts<kParameters>, nullptr);
