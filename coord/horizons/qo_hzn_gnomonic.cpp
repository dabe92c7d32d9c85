/* The horizon set of the gnomonic projection: the ellipsoidal gnomonic set's horizons and
 * information on the sphere of the semi-major axis, whatever the ellipsoid. */
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kRadius = 1.3089969389957472;  // 75 degrees

using Ellipsoidal = qo_hzn_forward<qo_hzn_gnomonic_ellipsoidal_vector>;

QO_HORIZON *qo_hzn_gnomonic_horizon_gcs(const double *sphere, double *parm) {
  const double on_sphere[2] = {sphere[0], 0};
  return Ellipsoidal::horizon_gcs(on_sphere, parm);
}

QO_HORIZON *qo_hzn_gnomonic_horizon_pcs(const double *sphere, double *parm) {
  const double on_sphere[2] = {sphere[0], 0};
  return Ellipsoidal::horizon_pcs(on_sphere, parm);
}

int32_t qo_hzn_gnomonic_dflts(qo_struct_t **slots) {
  return qo_hzn_gnomonic_ellipsoidal_vector.dflts(slots);
}

int32_t qo_hzn_gnomonic_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  return qo_hzn_centred_cross_pcsminmax(projcs, kRadius, kRadius, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_gnomonic_vector =
    qo_hzn_record(QO_PRJ_GNOMONIC, qo_hzn_gnomonic_horizon_gcs, qo_hzn_gnomonic_horizon_pcs,
                  Ellipsoidal::info, qo_hzn_gnomonic_dflts, qo_hzn_gnomonic_pcsminmax);
