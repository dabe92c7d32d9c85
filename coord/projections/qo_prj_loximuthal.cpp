/* Loximuthal: the pseudocylindrical map on which the rhumb lines from the centre (central
 * meridian, Central_Parallel) keep their true direction and length, on the sphere of the
 * semi-major axis; no constants.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

// tan(pi/4 + phi/2), finite at the poles.
double tan_half(double phi) {
  return qo_tan_pid4_plus_phid2(0, 0, phi);
}

int32_t qo_prj_loximuthal_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  const double phi1 = parm[qo_slot::Central_Parallel];
  return qo_prj_world_fwd(
      parm[qo_slot::Central_Meridian], n, xy, [r, phi1](double dlam, double phi) {
        if (qo_eq(phi, phi1)) return QoPrjPair{r * dlam * std::cos(phi1), 0.0};
        phi = qo_prj_snap_pole(phi);
        const double dphi = phi - phi1;
        return QoPrjPair{r * dlam * dphi / std::log(tan_half(phi) / tan_half(phi1)), r * dphi};
      });
}

int32_t qo_prj_loximuthal_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  const double phi1 = parm[qo_slot::Central_Parallel];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r, phi1](double x, double y) {
    double phi = phi1;
    double dlam;
    if (qo_zero(y)) {
      dlam = x / (r * std::cos(phi1));
    } else {
      phi = qo_prj_outline_clamp(y / r + phi1, kQoPrjHalfPi, 1.0);
      // The pole row stands at the latitude the forward puts there; it inverts to the pole.
      const double at = qo_prj_snap_pole(phi);
      dlam = x / (r * (at - phi1)) * std::log(tan_half(at) / tan_half(phi1));
      if (!std::isnan(phi) && at != phi) phi = std::copysign(kQoPrjHalfPi, phi);
    }
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_loximuthal_vector =
    qo_prj_record(QO_PRJ_LOXIMUTHAL, "Loximuthal", qo_prj_loximuthal_fwd, qo_prj_loximuthal_inv,
                  nullptr, qo_prj_valid_list<qo_prj_meridian_central_parallel_parms>);
