/* Eckert_V: the pseudocylindrical map with sinusoidal meridians and a pole line half the
 * equator's length, on the sphere of the semi-major axis; no constants.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kS = 2.267508027238226;  // sqrt(2 + pi)

int32_t qo_prj_eckert_v_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    return QoPrjPair{dlam * (1.0 + std::cos(phi)) * r / kS, 2.0 * r * phi / kS};
  });
}

int32_t qo_prj_eckert_v_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r](double x, double y) {
    const double phi = qo_prj_outline_clamp(y * kS / (2.0 * r), kQoPrjHalfPi, 1.0);
    const double dlam = x * kS / ((1.0 + std::cos(phi)) * r);
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_eckert_v_vector =
    qo_prj_record(QO_PRJ_ECKERT_V, "Eckert_V", qo_prj_eckert_v_fwd, qo_prj_eckert_v_inv, nullptr,
                  qo_prj_valid_list<qo_prj_meridian_parms>);
