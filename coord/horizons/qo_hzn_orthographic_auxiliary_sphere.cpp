/* The horizon set of the orthographic projection on an auxiliary sphere: the orthographic
 * hemisphere, about the authalic latitude of the centre on the authalic sphere when the
 * Auxiliary_Sphere_Type asks for authalic latitudes on an ellipsoid. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kStep = 0.1;

QO_HORIZON *qo_hzn_orthographic_auxs_horizon_gcs(const double *sphere, double *parm) {
  return qo_hzn_auxiliary_cap_gcs(sphere, parm, qo_hzn_hemisphere_radius, kStep);
}

QO_HORIZON *qo_hzn_orthographic_auxs_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_auxiliary_cap_pcs(sphere, parm, qo_hzn_hemisphere_radius, kStep,
                                  qo_prj_orthographic_auxiliary_sphere_vector.forward);
}

using Orthographic = qo_hzn_forward<qo_hzn_orthographic_vector>;

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_orthographic_auxiliary_sphere_vector =
    qo_hzn_record(QO_PRJ_ORTHOGRAPHIC_AUXILIARY_SPHERE, qo_hzn_orthographic_auxs_horizon_gcs,
                  qo_hzn_orthographic_auxs_horizon_pcs, Orthographic::info,
                  qo_hzn_dflts<qo_hzn_auxiliary_centre_parameters>, Orthographic::pcsminmax);

extern "C" const QO_HZN_VECTOR qo_hzn_orthographic_auxs_vector
    __attribute__((alias("qo_hzn_orthographic_auxiliary_sphere_vector")));
