/* Gall_Stereographic: the perspective cylindrical projection from the point of the equator
 * opposite each meridian onto a cylinder cutting the sphere at 45 degrees. Spherical: the
 * semi-major axis is the radius on any spheroid. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// Double constants: a / sqrt 2 (the scale of x) and a + a / sqrt 2 (that of y).
enum class K {
  XScale,
  YScale,
};
constexpr int32_t kDoubles = 2;

int32_t qo_prj_gall_stereographic_constants(qo_constants *c, const double *sphere, double *) {
  if (c == nullptr || sphere == nullptr) return -1;
  double *dvals = qo_prj_constants_attach(c, 2, kDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const double a = sphere[0];
  d[K::XScale] = a / kSqrt2;
  d[K::YScale] = a + a / kSqrt2;
  return kDoubles;
}

int32_t qo_prj_gall_stereographic_fwd(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_gall_stereographic_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure) {
                       const QoPrjConsts<K> d(dv);
                       return qo_prj_cyl_forward(
                           d[K::XScale], parm[qo_slot::Central_Meridian], n, xy,
                           [&](double phi) { return d[K::YScale] * std::tan(phi / 2.0); });
                     });
}

int32_t qo_prj_gall_stereographic_inv(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_gall_stereographic_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure) {
                       const QoPrjConsts<K> d(dv);
                       return qo_prj_cyl_inverse(
                           d[K::XScale], parm[qo_slot::Central_Meridian], n, xy,
                           [&](double y) { return 2.0 * std::atan2(y, d[K::YScale]); });
                     });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_gall_stereographic_vector =
    qo_prj_record(QO_PRJ_GALL_STEREOGRAPHIC, "Gall_Stereographic", qo_prj_gall_stereographic_fwd,
                  qo_prj_gall_stereographic_inv, qo_prj_gall_stereographic_constants,
                  qo_prj_valid_list<qo_prj_meridian_parms>);
