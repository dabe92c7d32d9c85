/* Craster_Parabolic: the equal-area pseudocylindrical map with parabolic meridians, on the sphere
 * of the semi-major axis. Its constants are the two scales of x and y.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kXScale = 0.9772050238058398;  // sqrt(3 / pi)
constexpr double kYScale = 3.0699801238394655;  // sqrt(3 pi)
constexpr double kTwoThirds = 0.6666666666666666;
constexpr double kThird = 0.3333333333333333;

// Double constants: the x and y scales.
enum class K { XScale, YScale, Count };

int32_t qo_prj_craster_parabolic_constants(qo_constants *c, const double *sphere, double *) {
  if (sphere == nullptr) return -1;
  double *dvals = qo_prj_constants_attach(c, 2, qo_prj_count(K::Count));
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  d[K::XScale] = kXScale * sphere[0];
  d[K::YScale] = kYScale * sphere[0];
  return qo_prj_count(K::Count);
}

int32_t qo_prj_craster_parabolic_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                     const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_craster_parabolic_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure) {
                       const QoPrjConsts<K> d(dv);
                       return qo_prj_world_fwd(
                           parm[qo_slot::Central_Meridian], n, xy, [d](double dlam, double phi) {
                             return QoPrjPair{
                                 d[K::XScale] * dlam * (2.0 * std::cos(phi * kTwoThirds) - 1.0),
                                 d[K::YScale] * std::sin(phi * kThird)};
                           });
                     });
}

// The pole line lies at y = d[K::YScale] sin(pi/6); a point above it is off the map.
int32_t qo_prj_craster_parabolic_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                     const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_craster_parabolic_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [d, f](double x, double y) {
          const double s = qo_prj_outline_clamp(y / d[K::YScale], 0.5, 1.0);
          const double phi = 3.0 * std::asin(s);
          const double dlam = x / (d[K::XScale] * (2.0 * std::cos(phi * kTwoThirds) - 1.0));
          return QoPrjPair{qo_prj_outline_dlam(dlam, x, f.a), phi};
        });
        return n;
      });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_craster_parabolic_vector =
    qo_prj_record(QO_PRJ_CRASTER_PARABOLIC, "Craster_Parabolic", qo_prj_craster_parabolic_fwd,
                  qo_prj_craster_parabolic_inv, qo_prj_craster_parabolic_constants,
                  qo_prj_valid_list<qo_prj_meridian_parms>);
