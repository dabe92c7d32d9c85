/* The horizon set of the polar stereographic projection true to scale along a standard parallel
 * (EPSG variant B): the north pole set's members for a parallel of 0 or above, the south pole
 * set's otherwise. */
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_polar_stereographic.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_LONGITUDE_OF_ORIGIN,
                                   QO_HZN_PARM_STANDARD_PARALLEL_1};

int32_t qo_hzn_polar_stereographic_variant_b_pcsminmax(const qo_struct_t *projcs, double *min,
                                                       double *max) {
  qo_struct_t *const *slots = qo_projcs_parameters_ptr(projcs);
  const double phi1 =
      slots != nullptr ? qo_parameter_value_si(slots[qo_slot::Standard_Parallel_1]) : 0;
  const QO_HZN_VECTOR &set =
      phi1 >= 0 ? qo_hzn_stereographic_north_pole_vector : qo_hzn_stereographic_south_pole_vector;
  return set.pcsminmax(projcs, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_polar_stereographic_variant_b_vector =
    qo_hzn_record(QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_B, QoHznPolarByParallel::horizon_gcs,
                  QoHznPolarByParallel::horizon_pcs, QoHznPolarByParallel::info,
                  qo_hzn_dflts<kParameters>, qo_hzn_polar_stereographic_variant_b_pcsminmax);
