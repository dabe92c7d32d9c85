/* Eckert_III: the pseudocylindrical map with elliptical meridians and a pole line half the
 * equator's length, on the sphere of the semi-major axis; no constants.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <algorithm>
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kK = 4.736662856426298;  // sqrt(pi (4 + pi))

// 1 + sqrt(1 - (2 phi / pi)^2), the meridian's ellipse at phi.
double width(double phi) {
  const double t = std::min(std::fabs(phi / kQoPrjHalfPi), 1.0);
  return 1.0 + std::sqrt(1.0 - t * t);
}

int32_t qo_prj_eckert_iii_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    return QoPrjPair{2.0 * r / kK * dlam * width(phi), 4.0 * r / kK * phi};
  });
}

int32_t qo_prj_eckert_iii_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r](double x, double y) {
    const double phi = qo_prj_outline_clamp(y / (4.0 * r / kK), kQoPrjHalfPi, 1.0);
    const double dlam = x / (2.0 * r / kK * width(phi));
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_eckert_iii_vector =
    qo_prj_record(QO_PRJ_ECKERT_III, "Eckert_III", qo_prj_eckert_iii_fwd, qo_prj_eckert_iii_inv,
                  nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
