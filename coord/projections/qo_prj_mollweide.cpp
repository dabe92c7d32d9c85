/* Mollweide: the equal-area pseudocylindrical map with elliptical meridians, on the sphere of the
 * semi-major axis. The auxiliary angle comes from the bracketing root finder, polished by Newton
 * steps where the root finder's residual test leaves it loose (near the poles the equation is
 * flat). Its constants are the two scales of y and x.
 * Formulas: Snyder, Map Projections: A Working Manual, 31. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// Double constants: the y scale sqrt(2) a and the x scale, 2 sqrt(2) a / pi.
enum class K { YScale, XScale, Count };
// Mollweide_Auxiliary_Sphere's lead writes these constants.
static_assert(qo_prj_same_slot(K::YScale, QoPrjAuxsMollweide::YScale) &&
              qo_prj_same_slot(K::XScale, QoPrjAuxsMollweide::XScale) &&
              qo_prj_same_slot(K::Count, QoPrjAuxsMollweide::Count));

int32_t qo_prj_mollweide_constants(qo_constants *c, const double *sphere, double *) {
  if (sphere == nullptr) return -1;
  double *dvals = qo_prj_constants_attach(c, 2, qo_prj_count(K::Count));
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  d[K::YScale] = kSqrt2 * sphere[0];
  d[K::XScale] = d[K::YScale] / kQoPrjHalfPi;
  return qo_prj_count(K::Count);
}

int32_t qo_prj_mollweide_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_mollweide_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure) {
                       const QoPrjConsts<K> d(dv);
                       return qo_prj_world_fwd(
                           parm[qo_slot::Central_Meridian], n, xy, [d](double dlam, double phi) {
                             const double theta = qo_prj_mollweide_angle(phi);
                             return QoPrjPair{dlam * std::cos(theta) * d[K::XScale],
                                              std::sin(theta) * d[K::YScale]};
                           });
                     });
}

// The poles lie at |y| = sqrt 2 R; a point above them, or beside them, is off the map.
int32_t qo_prj_mollweide_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_mollweide_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [d, f](double x, double y) {
          const double theta = std::asin(qo_prj_outline_clamp(y / d[K::YScale], 1.0, 1.0));
          const double phi = qo_prj_asin_pole((2.0 * theta + std::sin(2.0 * theta)) / kQoPrjPi);
          if (qo_prj_at_pole(theta)) {
            return QoPrjPair{qo_prj_outline_pole(x, f.a), phi};
          }
          const double dlam = x * kQoPrjHalfPi / (std::cos(theta) * d[K::YScale]);
          return QoPrjPair{qo_prj_outline_dlam(dlam, x, f.a), phi};
        });
        return n;
      });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_mollweide_vector =
    qo_prj_record(QO_PRJ_MOLLWEIDE, "Mollweide", qo_prj_mollweide_fwd, qo_prj_mollweide_inv,
                  qo_prj_mollweide_constants, qo_prj_valid_list<qo_prj_meridian_parms>);
