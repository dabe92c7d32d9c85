/* Tobler_Cylindrical_II: a cylindrical projection with y = a phi (1 + phi^2 / 6 + phi^4 / 24),
 * inverted by Newton's method. Spherical: the semi-major axis is the radius on any spheroid; no
 * constants. */
#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr double kSixth = 0.16666666666666666;

// Returns 0, with no point touched, when either array is null. The test comes first because both
// are read straight afterwards.
int32_t qo_prj_tobler_cylindrical_ii_fwd(const double *sphere, double *parm, int32_t n,
                                         double (*xy)[2], const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_forward(a, parm[qo_slot::Central_Meridian], n, xy, [a](double phi) {
    const double p2 = phi * phi;
    // Nested form of phi + phi^3 / 6 + phi^5 / 24. For phi = 1 it gives about 1.208333 a.
    return a * phi * (1.0 + p2 * (kSixth + p2 / 24.0));
  });
}

int32_t qo_prj_tobler_cylindrical_ii_inv(const double *sphere, double *parm, int32_t n,
                                         double (*xy)[2], const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_inverse(a, parm[qo_slot::Central_Meridian], n, xy, [a](double y) {
    const double s = y / a;
    // A y at or within rounding of the equator gives exactly 0 and skips the iteration.
    if (s == 0.0 || std::fabs(s) <= (1.0 + std::fabs(s) / 2.0) * QO_EPS) return 0.0;
    // The callback returns the function over its derivative, starting from phi = s / 3. The
    // derivative 1 + phi^2 / 2 + 5 phi^4 / 24 is at least 1, so the division cannot meet zero and
    // there is only one root. For s = 1.208333 that root is 1.
    return qo_prj_cyl_newton(s / 3.0, [s](double phi) {
      const double p2 = phi * phi;
      return ((p2 * (p2 / 24.0 + kSixth) + 1.0) * phi - s) / (p2 * (5.0 * p2 / 24.0 + 0.5) + 1.0);
    });
  });
}

}  // namespace

// The constants member is null because both conversions ignore their constant arrays and work from
// the semi-major axis directly.
extern "C" constinit const QO_PRJ_VECTOR qo_prj_tobler_cylindrical_ii_vector = qo_prj_record(
    QO_PRJ_TOBLER_CYLINDRICAL_II, "Tobler_Cylindrical_II", qo_prj_tobler_cylindrical_ii_fwd,
    qo_prj_tobler_cylindrical_ii_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
