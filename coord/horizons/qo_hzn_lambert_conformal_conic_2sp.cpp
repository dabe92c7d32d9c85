/* The horizon set of the Lambert conformal conic on two standard parallels with the scale
 * factor fixed at 1: every member is the main set's on the system's parameters with scale 1. */
#include <iterator>

#include "coord/core/model/qo_projcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_lambert_conformal_conic.h"

namespace {

constexpr int32_t kParameters[] = {
    QO_HZN_PARM_FALSE_EASTING,       QO_HZN_PARM_FALSE_NORTHING,
    QO_HZN_PARM_CENTRAL_MERIDIAN,    QO_HZN_PARM_LATITUDE_OF_ORIGIN,
    QO_HZN_PARM_STANDARD_PARALLEL_1, QO_HZN_PARM_STANDARD_PARALLEL_2};

// The parameters with the scale factor 1.
void unit_scale(const double *parm, double *v) {
  for (int slot = qo_slot::False_Easting; slot <= qo_slot::Latitude_Of_Origin; ++slot)
    v[slot] = parm[slot];
  v[qo_slot::Scale_Factor] = 1.0;
}

using UnitScale = QoHznLccRebuilt<unit_scale>;

int32_t qo_hzn_lambert_conformal_conic_2sp_dflts(qo_struct_t **slots) {
  return qo_hzn_defaults_store(slots, kParameters, static_cast<int32_t>(std::size(kParameters)));
}

// The projection itself ignores the scale factor, so the system projects as its scale-1 copy.
int32_t qo_hzn_lambert_conformal_conic_2sp_pcsminmax(const qo_struct_t *projcs, double *min,
                                                     double *max) {
  double parm[QO_PARM_ARRAY_SIZE];
  qo_projcs_parm_array(projcs, parm);
  return qo_hzn_lcc_pcsminmax(projcs, parm[qo_slot::Standard_Parallel_1],
                              parm[qo_slot::Standard_Parallel_2], 1.0, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_lambert_conformal_conic_2sp_vector =
    qo_hzn_record(QO_PRJ_LAMBERT_CONFORMAL_CONIC_2SP, UnitScale::horizon_gcs,
                  UnitScale::horizon_pcs, UnitScale::info, qo_hzn_lambert_conformal_conic_2sp_dflts,
                  qo_hzn_lambert_conformal_conic_2sp_pcsminmax);
