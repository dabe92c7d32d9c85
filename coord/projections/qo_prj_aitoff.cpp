/* Aitoff: the equatorial azimuthal equidistant map of the half longitude, stretched twice in x,
 * on the sphere of the semi-major axis; no constants.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

int32_t qo_prj_aitoff_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                          const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    const double alpha = std::acos(std::cos(dlam / 2.0) * std::cos(phi));
    const double q = (alpha == 0.0 || std::fabs(alpha) <= QO_EPS) ? 1.0 : alpha / std::sin(alpha);
    return QoPrjPair{2.0 * r * q * std::cos(phi) * std::sin(dlam / 2.0), r * q * std::sin(phi)};
  });
}

// The map fills the ellipse of angular distance pi/2 from the centre (|x/2|^2 + y^2 <=
// (pi R / 2)^2); a point outside it is refused. The centre is told by its distance, so that the
// outline, where cos(rho / R) vanishes, inverts to its own points.
int32_t qo_prj_aitoff_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                          const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r](double x, double y) {
    const double d = x / 2.0;
    const double rho = std::hypot(d, y);
    const double c = qo_prj_outline_clamp(rho / r, kQoPrjHalfPi, 1.0);
    if (std::isnan(c)) return QoPrjPair{c, c};
    if (c <= QO_EPS) return QoPrjPair{0.0, 0.0};
    const double h = std::sin(c);
    const double lam = 2.0 * std::atan2(h * d, rho * std::cos(c));
    return QoPrjPair{lam, std::asin(std::fmax(-1.0, std::fmin(1.0, y * h / rho)))};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_aitoff_vector =
    qo_prj_record(QO_PRJ_AITOFF, "Aitoff", qo_prj_aitoff_fwd, qo_prj_aitoff_inv, nullptr,
                  qo_prj_valid_list<qo_prj_meridian_parms>);
