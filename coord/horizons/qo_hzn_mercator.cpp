/* The horizon set of the Mercator projection: the band of latitudes from -89 to 89 degrees over
 * every longitude but the antimeridian, its projected rectangle measured from the latitude of
 * origin, no pole on the map. The variants A and C and the auxiliary sphere build on it. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Mercator shows no pole: the valid band ends at 89 degrees.
constexpr double kLimit = 1.5533430342749532;

// The isometric latitude of the sphere, ln tan(pi/4 + phi/2).
double psi(double phi) {
  return std::log(qo_tan_pid4_plus_phid2(0, 0, phi));
}

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1};

int32_t qo_hzn_mercator_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                             double angunit_factor) {
  return qo_hzn_write_info(info, parm, angunit_factor, QO_HZN_POLES_NOT_SHOWN,
                           QO_HZN_FLAGS_MERCATOR, QO_HZN_FLAGS2_NORMAL_CYLINDRICAL);
}

QO_HORIZON *qo_hzn_mercator_horizon_gcs(const double *, double *parm) {
  return qo_hzn_normal_cylindrical_band(parm[qo_slot::Central_Meridian], -kLimit, kLimit);
}

QO_HORIZON *qo_hzn_mercator_horizon_pcs(const double *sphere, double *parm) {
  const double a = sphere[0], e2 = sphere[1];
  const double sp1 = parm[qo_slot::Standard_Parallel_1];
  // An absent scale factor is 1 (the parameter array of a system already holds 1 there).
  const double k0 = parm[qo_slot::Scale_Factor] != 0.0 ? parm[qo_slot::Scale_Factor] : 1.0;
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  double f = a * std::cos(sp1) * k0, top = kLimit, p0 = phi0;
  if (!qo_hzn_is_sphere(sphere)) {
    // On the ellipsoid the band is measured in conformal latitude.
    f = a * std::cos(sp1) / qo_w(e2, sp1) * k0;
    top = qo_phi_to_chi(e2, kLimit);
    p0 = qo_phi_to_chi(e2, phi0);
  }
  const double g = psi(top), h = psi(p0);
  return qo_hzn_world_rectangle(kPi * f, (-g - h) * f, (g - h) * f);
}

int32_t qo_hzn_mercator_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  double pts[][2] = {{-kPi, -kLimit}, {kPi, kLimit}};
  return qo_hzn_fixed_points_pcsminmax(projcs, pts, 2, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_mercator_vector =
    qo_hzn_record(QO_PRJ_MERCATOR, qo_hzn_mercator_horizon_gcs, qo_hzn_mercator_horizon_pcs,
                  qo_hzn_mercator_info, qo_hzn_dflts<kParameters>, qo_hzn_mercator_pcsminmax);
