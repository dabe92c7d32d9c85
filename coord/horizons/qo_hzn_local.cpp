/* The horizon set of the Local projection: the orthographic hemisphere about the centre, its
 * projected outline through the Local projection. Its information record turns the central
 * meridian of a polar centre by the azimuth. */
#include <cmath>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kProjectedRadius = 1.5707763267948966;
constexpr double kStep = 0.1;
constexpr double kPoleThreshold = 1.9999999999999998e-05;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING,      QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_SCALE_FACTOR,       QO_HZN_PARM_LONGITUDE_OF_CENTER,
                                   QO_HZN_PARM_LATITUDE_OF_CENTER, QO_HZN_PARM_AZIMUTH};

QO_HORIZON *qo_hzn_local_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_cap_pcs(sphere[0], 0, parm[qo_slot::Longitude_Of_Center],
                        parm[qo_slot::Latitude_Of_Center], kProjectedRadius, kStep,
                        qo_prj_local_vector.forward, sphere, parm);
}

// A polar centre's meridian is the one the azimuth points along; the map's north is then a
// meridian, as it is for an azimuth along one.
int32_t qo_hzn_local_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                          double angunit_factor) {
  constexpr uint8_t kSet = 0x02, kClear = 0x05, kMeridianNorth = 0x10;
  const double lat = parm[qo_slot::Latitude_Of_Center];
  const double azimuth = qo_delta(parm[qo_slot::Azimuth]);
  const bool north = qo_eq(lat, kHalfPi), south = qo_eq(lat, -kHalfPi);
  double meridian = parm[qo_slot::Longitude_Of_Center];
  if (north) meridian = qo_delta(kPi - azimuth);
  if (south) meridian = azimuth;
  const bool along_meridian =
      north || south || std::fabs(azimuth) <= QO_EPS || qo_eq(azimuth, kPi) || qo_eq(azimuth, -kPi);
  const uint8_t clear = along_meridian ? kClear : kClear | kMeridianNorth;
  const uint8_t set = along_meridian ? kSet | kMeridianNorth : kSet;
  return qo_hzn_write_info_bits(info, meridian, angunit_factor,
                                qo_hzn_pole_by_centre(lat, kPoleThreshold), set, clear);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_local_vector =
    qo_hzn_record(QO_PRJ_LOCAL, qo_hzn_forward<qo_hzn_orthographic_vector>::horizon_gcs,
                  qo_hzn_local_horizon_pcs, qo_hzn_local_info, qo_hzn_dflts<kParameters>, nullptr);
