/* Miller_Cylindrical: Mercator's northings of 0.8 times the latitude, divided by 0.8, so the
 * poles lie at a finite distance. Spherical: the semi-major axis is the radius on any spheroid;
 * no constants.
 * Formulas: Snyder, Map Projections: A Working Manual, 11. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr double kFiveEighthsPi = 1.9634954084936207;

int32_t qo_prj_miller_cylindrical_fwd(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_forward(a, parm[qo_slot::Central_Meridian], n, xy, [a](double phi) {
    // ln tan(pi/4 + 0.4 phi) as asinh tan(0.8 phi): the same function, exactly 0 on the equator.
    return a * std::asinh(std::tan(0.8 * phi)) / 0.8;
  });
}

int32_t qo_prj_miller_cylindrical_inv(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_inverse(a, parm[qo_slot::Central_Meridian], n, xy, [a](double y) {
    return std::atan(std::exp(0.8 * y / a)) / 0.4 - kFiveEighthsPi;
  });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_miller_cylindrical_vector =
    qo_prj_record(QO_PRJ_MILLER_CYLINDRICAL, "Miller_Cylindrical", qo_prj_miller_cylindrical_fwd,
                  qo_prj_miller_cylindrical_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
