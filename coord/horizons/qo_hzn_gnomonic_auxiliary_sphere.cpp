/* The horizon set of the gnomonic projection on an auxiliary sphere: the cap of 75 degrees about
 * the centre, about its authalic latitude on the authalic sphere when the Auxiliary_Sphere_Type
 * asks for authalic latitudes on an ellipsoid. */
#include "coord/core/math/qo_auxlat.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kRadius = 1.3089969389957472;  // 75 degrees
constexpr double kStep = 0.25;

double cap_radius(double) {
  return kRadius;
}

QO_HORIZON *qo_hzn_gnomonic_auxs_horizon_gcs(const double *sphere, double *parm) {
  return qo_hzn_auxiliary_cap_gcs(sphere, parm, cap_radius, kStep);
}

QO_HORIZON *qo_hzn_gnomonic_auxs_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_auxiliary_cap_pcs(sphere, parm, cap_radius, kStep,
                                  qo_prj_gnomonic_auxiliary_sphere_vector.forward);
}

// The cap's edge on the axes about (0, 0); in authalic latitudes its north and south points lie
// at the geodetic latitude of authalic 75 degrees.
int32_t qo_hzn_gnomonic_auxs_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  qo_hzn_system_arrays(projcs, sphere, parm);
  const double k =
      qo_hzn_authalic_route(sphere, parm) ? qo_beta_to_phi(sphere[1], kRadius) : kRadius;
  return qo_hzn_centred_cross_pcsminmax(projcs, kRadius, k, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_gnomonic_auxiliary_sphere_vector =
    qo_hzn_record(QO_PRJ_GNOMONIC_AUXILIARY_SPHERE, qo_hzn_gnomonic_auxs_horizon_gcs,
                  qo_hzn_gnomonic_auxs_horizon_pcs, qo_hzn_forward<qo_hzn_gnomonic_vector>::info,
                  qo_hzn_dflts<qo_hzn_auxiliary_centre_parameters>, qo_hzn_gnomonic_auxs_pcsminmax);

extern "C" const QO_HZN_VECTOR qo_hzn_gnomonic_auxs_vector
    __attribute__((alias("qo_hzn_gnomonic_auxiliary_sphere_vector")));
