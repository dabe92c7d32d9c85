/* The horizon set of the orthographic projection: the hemisphere about the centre, kept 6e-5
 * short of the pole nearer to it while the centre lies within half a degree of the equator, and
 * projected 2e-5 inside the horizon circle. */
#include <numbers>

#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
// The projected outline lies this far inside the hemisphere.
constexpr double kProjectedRadius = 1.5707763267948966;
constexpr double kStep = 0.1;
// A centre this far from the equator has the nearer pole on the edge of the projected cap.
constexpr double kPoleThreshold = 1.9999999999999998e-05;

QO_HORIZON *qo_hzn_orthographic_horizon_gcs(const double *sphere, double *parm) {
  const double lat = parm[qo_slot::Latitude_Of_Center];
  return qo_horizon_gcs_circle_setup(sphere[0], 0, parm[qo_slot::Longitude_Of_Center], lat,
                                     qo_hzn_hemisphere_radius(lat), kStep);
}

QO_HORIZON *qo_hzn_orthographic_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_cap_pcs(sphere[0], 0, parm[qo_slot::Longitude_Of_Center],
                        parm[qo_slot::Latitude_Of_Center], kProjectedRadius, kStep,
                        qo_prj_orthographic_vector.forward, sphere, parm);
}

int32_t qo_hzn_orthographic_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                 double *parm, double angunit_factor) {
  return qo_hzn_cap_info(info, parm, angunit_factor, kPoleThreshold);
}

// The hemisphere's edge on the axes about the centre moved to (0, 0).
int32_t qo_hzn_orthographic_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  return qo_hzn_centred_cross_pcsminmax(projcs, kHalfPi, kHalfPi, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_orthographic_vector =
    qo_hzn_record(QO_PRJ_ORTHOGRAPHIC, qo_hzn_orthographic_horizon_gcs,
                  qo_hzn_orthographic_horizon_pcs, qo_hzn_orthographic_info,
                  qo_hzn_dflts<qo_hzn_centre_parameters>, qo_hzn_orthographic_pcsminmax);
