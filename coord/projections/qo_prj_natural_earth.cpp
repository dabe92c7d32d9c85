/* Natural_Earth: the pseudocylindrical compromise world map of polynomial parallels and spacing,
 * on the sphere of the semi-major axis; no constants.
 * Formulas: Savric, Jenny, Patterson, Petrovic and Hurni, A polynomial equation for
 * the Natural Earth projection (2011). */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_polynomial.h"

namespace {

double spacing(double t) {
  const double t2 = t * t;
  const double t6 = t2 * t2 * t2;
  return t * (1.007226 + 0.015085 * t2 + t6 * (-0.044475 + t2 * (0.028874 - 0.005916 * t2)));
}
double spacing_derivative(double t) {
  const double t2 = t * t;
  const double t6 = t2 * t2 * t2;
  return 1.007226 + 3 * 0.015085 * t2 +
         t6 * (-7 * 0.044475 + t2 * (9 * 0.028874 - 11 * 0.005916 * t2));
}
double length(double t) {
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t10 = t4 * t4 * t2;
  return 0.8707 - 0.131979 * t2 - 0.013791 * t4 + t10 * (0.003971 - 0.001529 * t2);
}

constexpr QoPrjPolynomialMap kMap = {spacing, spacing_derivative, length, QO_EPS, 50};

int32_t qo_prj_natural_earth_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *, const double *) {
  return qo_prj_polynomial_fwd(kMap, sphere, parm, n, xy);
}

int32_t qo_prj_natural_earth_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *, const double *) {
  return qo_prj_polynomial_inv(kMap, sphere, parm, n, xy);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_natural_earth_vector =
    qo_prj_record(QO_PRJ_NATURAL_EARTH, "Natural_Earth", qo_prj_natural_earth_fwd,
                  qo_prj_natural_earth_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
