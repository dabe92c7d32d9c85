/* The horizon set of the polar stereographic projection given by its scale at the pole (EPSG
 * variant A): the oblique stereographic set's members about the pole on the side of the latitude
 * of origin, which the projection too takes for its centre. */
#include <cmath>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_LONGITUDE_OF_ORIGIN, QO_HZN_PARM_SCALE_FACTOR,
                                   QO_HZN_PARM_LATITUDE_OF_ORIGIN};

// Moves the latitude of origin onto the pole of its side (0 counts as north) unless it lies there
// already, to within half a unit in the last place.
void to_pole(double *parm) {
  double &phi0 = parm[qo_slot::Latitude_Of_Origin];
  const double pole = phi0 >= 0 ? kHalfPi : -kHalfPi;
  if (!qo_eq_eps(phi0, pole, QO_EPS_53)) phi0 = pole;
}

QO_HORIZON *qo_hzn_polar_stereographic_variant_a_horizon_gcs(const double *sphere, double *parm) {
  to_pole(parm);
  return qo_hzn_stereographic_vector.horizon_gcs(sphere, parm);
}

QO_HORIZON *qo_hzn_polar_stereographic_variant_a_horizon_pcs(const double *sphere, double *parm) {
  to_pole(parm);
  return qo_hzn_stereographic_vector.horizon_pcs(sphere, parm);
}

int32_t qo_hzn_polar_stereographic_variant_a_info(qo_pcsinfo *info, const qo_struct_t *projcs,
                                                  const double *sphere, double *parm,
                                                  double angunit_factor) {
  to_pole(parm);
  return qo_hzn_stereographic_vector.info(info, projcs, sphere, parm, angunit_factor);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_polar_stereographic_variant_a_vector =
    qo_hzn_record(QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_A,
                  qo_hzn_polar_stereographic_variant_a_horizon_gcs,
                  qo_hzn_polar_stereographic_variant_a_horizon_pcs,
                  qo_hzn_polar_stereographic_variant_a_info, qo_hzn_dflts<kParameters>, nullptr);
