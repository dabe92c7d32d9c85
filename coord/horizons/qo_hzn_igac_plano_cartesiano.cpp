/* The horizon set of the IGAC plane Cartesian projection: a cap of 5 degrees about the centre,
 * narrowed as the centre nears a pole and absent within 0.2 degree of it. */
#include <cmath>

#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kRadius = 0.08726646259971647;      // 5 degrees
constexpr double kNarrowing = 1.4817845349431857;    // 84.9 degrees
constexpr double kSmallest = 0.0017453292519943296;  // 0.1 degree
constexpr double kStep = 0.25;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING,      QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_SCALE_FACTOR,       QO_HZN_PARM_LONGITUDE_OF_CENTER,
                                   QO_HZN_PARM_LATITUDE_OF_CENTER, QO_HZN_PARM_HEIGHT};

// The cap radius: 5 degrees, less what the centre lies beyond 84.9 degrees; 0 when no more than
// a tenth of a degree would be left.
double cap_radius(const double *parm) {
  const double c = std::fabs(parm[qo_slot::Latitude_Of_Center]);
  if (c < kNarrowing) return kRadius;
  const double r = kRadius - (c - kNarrowing);
  return r > kSmallest ? r : 0;
}

QO_HORIZON *cap(QoHznCapBuilder builder, const double *sphere, const double *parm) {
  const double r = cap_radius(parm);
  if (r == 0) return nullptr;
  return builder(sphere[0], 0, parm[qo_slot::Longitude_Of_Center],
                 parm[qo_slot::Latitude_Of_Center], r, kStep);
}

QO_HORIZON *qo_hzn_igac_plano_cartesiano_horizon_gcs(const double *sphere, double *parm) {
  return cap(qo_horizon_gcs_circle_setup, sphere, parm);
}

// The projection maps nothing for a centre or height outside its limits: no horizon then.
QO_HORIZON *qo_hzn_igac_plano_cartesiano_horizon_pcs(const double *sphere, double *parm) {
  QO_HORIZON *h = cap(qo_horizon_pcs_circle_setup, sphere, parm);
  if (h == nullptr) return nullptr;
  const int32_t mapped = qo_prj_igac_plano_cartesiano_vector.forward(
      sphere, parm, h->num_points, reinterpret_cast<double(*)[2]>(h->coords), nullptr, nullptr);
  if (mapped > 0) return h;
  qo_horizon_del(h);
  return nullptr;
}

int32_t qo_hzn_igac_plano_cartesiano_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                          double *parm, double angunit_factor) {
  return qo_hzn_write_info_bits(info, parm[qo_slot::Longitude_Of_Center], angunit_factor, 0, 0x10,
                                0);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_igac_plano_cartesiano_vector =
    qo_hzn_record(QO_PRJ_IGAC_PLANO_CARTESIANO, qo_hzn_igac_plano_cartesiano_horizon_gcs,
                  qo_hzn_igac_plano_cartesiano_horizon_pcs, qo_hzn_igac_plano_cartesiano_info,
                  qo_hzn_dflts<kParameters>, nullptr);
