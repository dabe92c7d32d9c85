/* Compact_Miller: a cylindrical projection whose y is an odd polynomial in the latitude, close to
 * Miller's but with the poles nearer. Spherical: the semi-major axis is the radius on any
 * spheroid; no constants. */
#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr double kC1 = 0.9902;
constexpr double kC3 = 0.1604;
constexpr double kC5 = 0.03054;

int32_t qo_prj_compact_miller_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                  const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_forward(a, parm[qo_slot::Central_Meridian], n, xy, [a](double phi) {
    const double p2 = phi * phi;
    return a * phi * (kC1 + p2 * (kC3 - kC5 * p2));
  });
}

int32_t qo_prj_compact_miller_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                  const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  return qo_prj_cyl_inverse(a, parm[qo_slot::Central_Meridian], n, xy, [a](double y) {
    if (y == 0.0 || std::fabs(y) <= (1.0 + std::fabs(y) / 2.0) * QO_EPS) return 0.0;
    const double s = y / a;
    return qo_prj_cyl_newton(s, [s](double phi) {
      const double f = phi * phi;
      return ((kC1 + (kC3 - kC5 * f) * f) * phi - s) / (kC1 + (3.0 * kC3 - 5.0 * kC5 * f) * f);
    });
  });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_compact_miller_vector =
    qo_prj_record(QO_PRJ_COMPACT_MILLER, "Compact_Miller", qo_prj_compact_miller_fwd,
                  qo_prj_compact_miller_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
