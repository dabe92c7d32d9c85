/* Eckert_I: the pseudocylindrical map with straight meridians broken at the equator, on the
 * sphere of the semi-major axis; no constants.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kK = 0.9213177319235613;  // 2 sqrt(2 / (3 pi))

int32_t qo_prj_eckert_i_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double kr = kK * sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [kr](double dlam, double phi) {
    return QoPrjPair{kr * dlam * (1.0 - std::fabs(phi) / kQoPrjPi), kr * phi};
  });
}

int32_t qo_prj_eckert_i_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  const double kr = kK * r;
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r, kr](double x, double y) {
    const double phi = qo_prj_outline_clamp(y / kr, kQoPrjHalfPi, 1.0);
    const double dlam = x / (kr * (1.0 - std::fabs(phi) / kQoPrjPi));
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_eckert_i_vector =
    qo_prj_record(QO_PRJ_ECKERT_I, "Eckert_I", qo_prj_eckert_i_fwd, qo_prj_eckert_i_inv, nullptr,
                  qo_prj_valid_list<qo_prj_meridian_parms>);
