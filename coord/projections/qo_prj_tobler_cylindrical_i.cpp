/* Tobler_Cylindrical_I: a cylindrical projection with y = a phi (1 + phi^2 / 6), inverted in
 * closed form (the real root of a cubic). Spherical: the semi-major axis is the radius on any
 * spheroid; no constants. */
#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr double kSixth = 0.16666666666666666;
constexpr double kThird = 0.3333333333333333;

int32_t qo_prj_tobler_cylindrical_i_fwd(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_forward(a, parm[qo_slot::Central_Meridian], n, xy,
                            [a](double phi) { return a * phi * (1.0 + phi * phi * kSixth); });
}

int32_t qo_prj_tobler_cylindrical_i_inv(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_inverse(a, parm[qo_slot::Central_Meridian], n, xy, [a](double y) {
    const double s = y / a;
    if (s == 0.0 || std::fabs(s) <= (1.0 + std::fabs(s) / 2.0) * QO_EPS) return 0.0;
    // phi^3 + 6 phi - 6 s = 0; the base is positive for every s.
    const double m = std::pow(std::sqrt(9.0 * s * s + 8.0) - 3.0 * s, kThird);
    return 2.0 / m - m;
  });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_tobler_cylindrical_i_vector = qo_prj_record(
    QO_PRJ_TOBLER_CYLINDRICAL_I, "Tobler_Cylindrical_I", qo_prj_tobler_cylindrical_i_fwd,
    qo_prj_tobler_cylindrical_i_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
