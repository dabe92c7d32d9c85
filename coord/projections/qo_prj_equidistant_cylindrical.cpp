/* Equidistant_Cylindrical: the spherical equidistant cylindrical projection, meridians equally
 * spaced and true to scale, parallels true to scale along Standard_Parallel_1. Uses the
 * semi-major axis as the radius on any spheroid and keeps no constants.
 * Formulas: Snyder, Map Projections: A Working Manual, 12. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

int32_t qo_prj_equidistant_cylindrical_fwd(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_forward(a * std::cos(parm[qo_slot::Standard_Parallel_1]),
                            parm[qo_slot::Central_Meridian], n, xy,
                            [a](double phi) { return a * phi; });
}

int32_t qo_prj_equidistant_cylindrical_inv(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_inverse(a * std::cos(parm[qo_slot::Standard_Parallel_1]),
                            parm[qo_slot::Central_Meridian], n, xy,
                            [a](double y) { return y / a; });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_equidistant_cylindrical_vector = qo_prj_record(
    QO_PRJ_EQUIDISTANT_CYLINDRICAL, "Equidistant_Cylindrical", qo_prj_equidistant_cylindrical_fwd,
    qo_prj_equidistant_cylindrical_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parallel_parms>);
