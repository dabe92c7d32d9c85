/* The horizon set of the New Zealand map grid: the cap of 20 degrees about the origin, its
 * circles geodesic on the ellipsoid. */
#include <cmath>

#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kRadius = 0.3490658503988659;  // 20 degrees
constexpr double kStep = 0.25;
// An origin this far from the equator has the nearer pole on the map.
constexpr double kPolarOrigin = 1.2217304763960306;  // 70 degrees

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_LONGITUDE_OF_ORIGIN, QO_HZN_PARM_LATITUDE_OF_ORIGIN};

QO_HORIZON *qo_hzn_new_zealand_map_grid_horizon_gcs(const double *sphere, double *parm) {
  return qo_horizon_gcs_circle_setup(sphere[0], sphere[1], parm[qo_slot::Central_Meridian],
                                     parm[qo_slot::Latitude_Of_Origin], kRadius, kStep);
}

QO_HORIZON *qo_hzn_new_zealand_map_grid_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_cap_pcs(sphere[0], sphere[1], parm[qo_slot::Central_Meridian],
                        parm[qo_slot::Latitude_Of_Origin], kRadius, kStep,
                        qo_prj_new_zealand_map_grid_vector.forward, sphere, parm);
}

int32_t qo_hzn_new_zealand_map_grid_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                         double *parm, double angunit_factor) {
  const double lat = parm[qo_slot::Latitude_Of_Origin];
  const uint8_t pole = std::fabs(lat) < kPolarOrigin ? 0 : lat > 0 ? 0x06 : 0x60;
  return qo_hzn_write_info_bits(info, parm[qo_slot::Central_Meridian], angunit_factor, pole, 0,
                                0x10);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_new_zealand_map_grid_vector =
    qo_hzn_record(QO_PRJ_NEW_ZEALAND_MAP_GRID, qo_hzn_new_zealand_map_grid_horizon_gcs,
                  qo_hzn_new_zealand_map_grid_horizon_pcs, qo_hzn_new_zealand_map_grid_info,
                  qo_hzn_dflts<kParameters>, nullptr);
