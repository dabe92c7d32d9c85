/* The horizon set of Mercator variant C (false origin on a latitude of origin): every horizon,
 * the information and the extent are Mercator's, which measures the band from that latitude. */
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1, QO_HZN_PARM_LATITUDE_OF_ORIGIN};

QO_HORIZON *qo_hzn_mercator_variant_c_horizon_gcs(const double *sphere, double *parm) {
  return qo_hzn_mercator_vector.horizon_gcs(sphere, parm);
}

QO_HORIZON *qo_hzn_mercator_variant_c_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_mercator_vector.horizon_pcs(sphere, parm);
}

int32_t qo_hzn_mercator_variant_c_info(qo_pcsinfo *info, const qo_struct_t *projcs, const double *sphere,
                           double *parm, double angunit_factor) {
  return qo_hzn_mercator_vector.info(info, projcs, sphere, parm, angunit_factor);
}

int32_t qo_hzn_mercator_variant_c_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  return qo_hzn_mercator_vector.pcsminmax(projcs, min, max);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_mercator_variant_c_vector = {
    QO_PRJ_MERCATOR_VARIANT_C,
    qo_hzn_mercator_variant_c_horizon_gcs,
    qo_hzn_mercator_variant_c_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_mercator_variant_c_info,
    qo_hzn_dflts<kParameters>,
    qo_hzn_mercator_variant_c_pcsminmax,
};
