/* Winkel_II: the average of the equidistant cylindrical projection true to scale on
 * Standard_Parallel_1 and a map with elliptical meridians, on the sphere of the semi-major axis;
 * no constants. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

// sqrt(1 - t^2) + cos phi1 with t = 2 phi / pi limited to [-1, 1].
double width(double phi, double c1) {
  double t = phi / kQoPrjHalfPi;
  if (std::fabs(t) > 1.0) t = std::copysign(1.0, t);
  return std::sqrt(1.0 - t * t) + c1;
}

int32_t qo_prj_winkel_ii_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  const double c1 = std::cos(parm[qo_slot::Standard_Parallel_1]);
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r, c1](double dlam, double phi) {
    return QoPrjPair{r * dlam * width(phi, c1) / 2.0, r * phi};
  });
}

int32_t qo_prj_winkel_ii_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  const double c1 = std::cos(parm[qo_slot::Standard_Parallel_1]);
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r, c1](double x, double y) {
    const double phi = qo_prj_outline_clamp(y / r, kQoPrjHalfPi, 1.0);
    const double dlam = 2.0 * x / (r * width(phi, c1));
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_winkel_ii_vector =
    qo_prj_record(QO_PRJ_WINKEL_II, "Winkel_II", qo_prj_winkel_ii_fwd, qo_prj_winkel_ii_inv,
                  nullptr, qo_prj_valid_list<qo_prj_meridian_parallel_parms>);
