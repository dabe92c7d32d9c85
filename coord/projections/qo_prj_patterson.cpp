/* Patterson: the cylindrical compromise world map with polynomial spacing of the parallels, on
 * the sphere of the semi-major axis; no constants.
 * Formulas: Patterson, Savric and Jenny, Introducing the Patterson Cylindrical
 * projection (2015). */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_polynomial.h"

namespace {

double spacing(double t) {
  const double t2 = t * t;
  const double t4 = t2 * t2;
  return t * (1.0148 + t4 * (0.23185 + t2 * (-0.14499 + 0.02406 * t2)));
}
double spacing_derivative(double t) {
  const double t2 = t * t;
  const double t4 = t2 * t2;
  return 1.0148 + t4 * (5 * 0.23185 + t2 * (-7 * 0.14499 + 9 * 0.02406 * t2));
}

constexpr QoPrjPolynomialMap kMap = {spacing, spacing_derivative, nullptr, QO_EPS, 50};

int32_t qo_prj_patterson_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  return qo_prj_polynomial_fwd(kMap, sphere, parm, n, xy);
}

int32_t qo_prj_patterson_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *, const double *) {
  return qo_prj_polynomial_inv(kMap, sphere, parm, n, xy);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_patterson_vector =
    qo_prj_record(QO_PRJ_PATTERSON, "Patterson", qo_prj_patterson_fwd, qo_prj_patterson_inv,
                  nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
