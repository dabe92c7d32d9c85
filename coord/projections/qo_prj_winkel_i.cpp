/* Winkel_I: the average of the sinusoidal and the equidistant cylindrical projection true to
 * scale on Standard_Parallel_1, on the sphere of the semi-major axis; no constants. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

int32_t qo_prj_winkel_i_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  const double c1 = std::cos(parm[qo_slot::Standard_Parallel_1]);
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r, c1](double dlam, double phi) {
    // The factor (c1 + cos phi) / 2 averages the two widths. With the parallel at 60 degrees, c1 =
    // 0.5: the equator gets 0.75 and the pole 0.25, a pole line a third of the equator's length.
    return QoPrjPair{r * dlam * (c1 + std::cos(phi)) / 2.0, r * phi};
  });
}

int32_t qo_prj_winkel_i_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *) {
  // The n < 1 test matters here because n itself is the return value below; a negative n would
  // otherwise come back as the count.
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  const double c1 = std::cos(parm[qo_slot::Standard_Parallel_1]);
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r, c1](double x, double y) {
    // y depends on latitude alone, so phi comes first; the divisor for x then needs its cosine.
    const double phi = qo_prj_outline_clamp(y / r, kQoPrjHalfPi, 1.0);
    const double dlam = 2.0 * x / (r * (c1 + std::cos(phi)));
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
  });
  // Counts the points passed in, whatever the lambda yields for each.
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_winkel_i_vector =
    qo_prj_record(QO_PRJ_WINKEL_I, "Winkel_I", qo_prj_winkel_i_fwd, qo_prj_winkel_i_inv, nullptr,
                  qo_prj_valid_list<qo_prj_meridian_parallel_parms>);
