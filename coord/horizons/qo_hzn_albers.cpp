/* The horizon set of the Albers equal-area conic: every longitude and latitude is valid (two
 * turns of longitude when both parallels sit on one pole), and the projected horizon is the
 * conic outline of the standard parallels carried through the projection. Parallels at the two
 * opposite poles admit no map. */
#include <iterator>
#include <numbers>

#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING,      QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_CENTRAL_MERIDIAN,   QO_HZN_PARM_LATITUDE_OF_ORIGIN,
                                   QO_HZN_PARM_STANDARD_PARALLEL_1, QO_HZN_PARM_STANDARD_PARALLEL_2};

QO_HORIZON *qo_hzn_albers_horizon_gcs(const double *sphere, double *parm) {
  if (qo_hzn_conic_parallels(parm).kind == QoHznConicCase::kSamePole)
    return qo_hzn_two_turns(-kHalfPi, kHalfPi);
  return qo_horizon_gcs_normal_cylindrical(sphere, parm);
}

QO_HORIZON *qo_hzn_albers_horizon_pcs(const double *sphere, double *parm) {
  if (qo_hzn_conic_parallels(parm).opposite_poles) return nullptr;
  return qo_hzn_forward_first_part(qo_horizon_pcs_conic1(sphere, parm), qo_prj_albers_vector,
                                   sphere, parm);
}

int32_t qo_hzn_albers_info(qo_pcsinfo *info, const qo_struct_t *, const double *sphere,
                           double *parm, double angunit_factor) {
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  const double n = p.kind == QoHznConicCase::kOnePole
                       ? qo_hzn_albers_cone(sphere[0], sphere[1], p.phi1, p.phi2)
                       : 0.0;
  return qo_hzn_conic_area_info(info, p, n, 0, parm, angunit_factor);
}

int32_t qo_hzn_albers_dflts(qo_struct_t **slots) {
  return qo_hzn_defaults_store(slots, kParameters, static_cast<int32_t>(std::size(kParameters)));
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_albers_vector = {
    QO_PRJ_ALBERS, qo_hzn_albers_horizon_gcs, qo_hzn_albers_horizon_pcs, nullptr, nullptr,
    qo_hzn_albers_info, qo_hzn_albers_dflts, nullptr,
};
