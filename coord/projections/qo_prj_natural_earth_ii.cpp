/* Natural_Earth_II: the second Natural Earth world map, with flatter polar parallels, on the
 * sphere of the semi-major axis; no constants.
 * Formulas: Savric, Patterson and Jenny, The Natural Earth II world map projection
 * (2015). */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_polynomial.h"

namespace {

double spacing(double t) {
  const double t2 = t * t;
  const double t8 = t2 * t2 * t2 * t2;
  return t * (1.01183 + t8 * (-0.02625 + t2 * (0.01926 - 0.00396 * t2)));
}
double spacing_derivative(double t) {
  const double t2 = t * t;
  const double t8 = t2 * t2 * t2 * t2;
  return 1.01183 + t8 * (-9 * 0.02625 + t2 * (11 * 0.01926 - 13 * 0.00396 * t2));
}
double length(double t) {
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t12 = t4 * t4 * t4;
  return 0.84719 - 0.13063 * t2 +
         t12 * (-0.04515 + t2 * (0.05494 + t2 * (-0.02326 + 0.00331 * t2)));
}

constexpr QoPrjPolynomialMap kMap = {spacing, spacing_derivative, length, QO_EPS_53, 100};

int32_t qo_prj_natural_earth_ii_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *, const double *) {
  return qo_prj_polynomial_fwd(kMap, sphere, parm, n, xy);
}

int32_t qo_prj_natural_earth_ii_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *, const double *) {
  return qo_prj_polynomial_inv(kMap, sphere, parm, n, xy);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_natural_earth_ii_vector =
    qo_prj_record(QO_PRJ_NATURAL_EARTH_II, "Natural_Earth_II", qo_prj_natural_earth_ii_fwd,
                  qo_prj_natural_earth_ii_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
