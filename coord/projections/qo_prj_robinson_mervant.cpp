/* Robinson_MERVANT: the Robinson map with its own parallel-length column, scaled by the
 * semi-major axis alone (x by a, y by a pi/2); no constants. */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_robinson.h"

namespace {

// Runs a table-driven pseudocylindrical map in both directions by handing this column, two scales
// taken from sphere[0] and the central meridian to the shared Robinson routines, which rewrite xy
// in place. Forward and inverse have to pass the same column and scales, or a round trip would not
// come back to its start.
constexpr double kParallelLength[kQoPrjRobinsonRows] = {
    0.9844, 0.9858, 0.9844, 0.9813, 0.9759, 0.9682, 0.9591, 0.9463, 0.9293, 0.9085,
    0.8835, 0.8556, 0.8231, 0.7872, 0.7489, 0.7084, 0.6636, 0.6125, 0.5641, 0.5246};

int32_t qo_prj_robinson_mervant_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  // The column peaks at 0.9858 rather than 1, so a point on the equator gets x = 0.9858 a dlam.
  return qo_prj_robinson_forward(kParallelLength, sphere[0], sphere[0] * kQoPrjHalfPi,
                                 parm[qo_slot::Central_Meridian], n, xy);
}

int32_t qo_prj_robinson_mervant_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *, const double *) {
  // A null sphere or parm counts no points and leaves xy untouched.
  if (sphere == nullptr || parm == nullptr) return 0;
  return qo_prj_robinson_inverse(kParallelLength, sphere[0], sphere[0] * kQoPrjHalfPi,
                                 parm[qo_slot::Central_Meridian], n, xy);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_robinson_mervant_vector =
    qo_prj_record(QO_PRJ_ROBINSON_MERVANT, "Robinson_MERVANT", qo_prj_robinson_mervant_fwd,
                  qo_prj_robinson_mervant_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
