/* The horizon set of the Lambert conformal conic on one standard parallel, the latitude of
 * origin: every member is the two-parallel set's on a tangent cone at that latitude, with the
 * system's scale factor. */
#include <cmath>
#include <iterator>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_lambert_conformal_conic.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_SCALE_FACTOR, QO_HZN_PARM_CENTRAL_MERIDIAN,
                                   QO_HZN_PARM_LATITUDE_OF_ORIGIN};

// The two-parallel array of the tangent cone: both standard parallels at the latitude of origin.
void tangent(const double *parm, double *v) {
  for (int slot : {qo_slot::False_Easting, qo_slot::False_Northing, qo_slot::Central_Meridian,
                   qo_slot::Scale_Factor})
    v[slot] = parm[slot];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  v[qo_slot::Standard_Parallel_1] = v[qo_slot::Standard_Parallel_2] = phi0;
  v[qo_slot::Latitude_Of_Origin] = phi0;
}

using Tangent = QoHznLccRebuilt<tangent>;

int32_t qo_hzn_lambert_conformal_conic_1sp_dflts(qo_struct_t **slots) {
  return qo_hzn_defaults_store(slots, kParameters, static_cast<int32_t>(std::size(kParameters)));
}

int32_t qo_hzn_lambert_conformal_conic_1sp_pcsminmax(const qo_struct_t *projcs, double *min,
                                                     double *max) {
  double parm[QO_PARM_ARRAY_SIZE];
  qo_projcs_parm_array(projcs, parm);
  double phi0 = parm[qo_slot::Latitude_Of_Origin];
  // A latitude of origin within 2^-48 of the equator is the Mercator band.
  if (std::fabs(phi0) <= QO_EPS) phi0 = 0.0;
  return qo_hzn_lcc_pcsminmax(projcs, phi0, phi0, parm[qo_slot::Scale_Factor], min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_lambert_conformal_conic_1sp_vector = qo_hzn_record(
    QO_PRJ_LAMBERT_CONFORMAL_CONIC_1SP, Tangent::horizon_gcs, Tangent::horizon_pcs, Tangent::info,
    qo_hzn_lambert_conformal_conic_1sp_dflts, qo_hzn_lambert_conformal_conic_1sp_pcsminmax);
