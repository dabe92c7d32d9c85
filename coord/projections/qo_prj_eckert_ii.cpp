/* Eckert_II: the equal-area pseudocylindrical map with straight meridians broken at the equator,
 * on the sphere of the semi-major axis; no constants.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kC1 = 1.4472025091165353;  // sqrt(2 pi / 3)
constexpr double kC2 = 4.3416075273496055;  // sqrt(6 pi)

int32_t qo_prj_eckert_ii_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    const double s = std::sqrt(4.0 - 3.0 * std::sin(std::fabs(phi)));
    const double y = kC1 * r * (2.0 - s);
    return QoPrjPair{2.0 * r * s * dlam / kC2, phi < 0.0 ? -y : y};
  });
}

// The pole line lies at |y| = c1 R (t = 1); a point above it is off the map.
int32_t qo_prj_eckert_ii_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r](double x, double y) {
    const double h = qo_prj_outline_clamp(std::fabs(y) / (kC1 * r), 1.0, 1.0);
    const double t = 2.0 - h;
    const double phi = qo_prj_asin_pole((4.0 - t * t) / 3.0);
    const double dlam = x * kC2 / (2.0 * r * t);
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), y < 0.0 ? -phi : phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_eckert_ii_vector =
    qo_prj_record(QO_PRJ_ECKERT_II, "Eckert_II", qo_prj_eckert_ii_fwd, qo_prj_eckert_ii_inv,
                  nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
