/* Plate_Carree: longitude and latitude scaled by the radius, true to scale along the equator.
 * Spherical: the semi-major axis is the radius on any spheroid; no constants.
 * Formulas: Snyder, Map Projections: A Working Manual, 12 (its equatorial case). */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

int32_t qo_prj_plate_carree_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_forward(a, parm[qo_slot::Central_Meridian], n, xy,
                            [a](double phi) { return a * phi; });
}

int32_t qo_prj_plate_carree_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_inverse(a, parm[qo_slot::Central_Meridian], n, xy,
                            [a](double y) { return y / a; });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_plate_carree_vector =
    qo_prj_record(QO_PRJ_PLATE_CARREE, "Plate_Carree", qo_prj_plate_carree_fwd,
                  qo_prj_plate_carree_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
