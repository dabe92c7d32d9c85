/* Hammer_Aitoff: Hammer's equal-area ellipse in its normal aspect, on the sphere of the
 * semi-major axis; no constants.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_hammer.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

int32_t qo_prj_hammer_aitoff_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    const QoPrjPair p = qo_prj_hammer_unit_fwd(dlam, phi);
    return QoPrjPair{r * p.u, r * p.v};
  });
}

int32_t qo_prj_hammer_aitoff_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r](double x, double y) {
    const QoPrjTurnedPoint p = qo_prj_hammer_unit_inv(x / r, y / r);
    return QoPrjPair{p.lambda, p.phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_hammer_aitoff_vector =
    qo_prj_record(QO_PRJ_HAMMER_AITOFF, "Hammer_Aitoff", qo_prj_hammer_aitoff_fwd,
                  qo_prj_hammer_aitoff_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
