/* Flat_Polar_Quartic: the equal-area pseudocylindrical map with quartic meridians and a pole
 * line a third of the equator's length, on the sphere of the semi-major axis; the auxiliary
 * angle of the forward by Newton's method. Its constants are the two scales of x and y.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kXDivisor = 3.2004125807650623;    // sqrt(6 + 3 sqrt 2)
constexpr double kYScale = 1.874758284622695;       // 2 sqrt 3 / sqrt(2 + sqrt 2)
constexpr double kQ = 1.7071067811865475;           // 1 + sqrt(2) / 2
constexpr double kSinQuarter = 0.7071067811865476;  // sin(theta / 2) at the pole
constexpr double kStepTolerance = 1e-13;
// Newton converges in a few steps on [-pi/2, pi/2]; the bound stops a latitude beyond it.
constexpr int kMaxSteps = 100;

// Double constants: the x and y scales.
enum class K { XScale, YScale, Count };

int32_t qo_prj_flat_polar_quartic_constants(qo_constants *c, const double *sphere, double *) {
  if (sphere == nullptr) return -1;
  double *dvals = qo_prj_constants_attach(c, 2, qo_prj_count(K::Count));
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  d[K::XScale] = sphere[0] / kXDivisor;
  d[K::YScale] = kYScale * sphere[0];
  return qo_prj_count(K::Count);
}

int32_t qo_prj_flat_polar_quartic_fwd(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_flat_polar_quartic_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure) {
        const QoPrjConsts<K> d(dv);
        return qo_prj_world_fwd(
            parm[qo_slot::Central_Meridian], n, xy, [d](double dlam, double phi) {
              // sin(theta / 2) + sin theta = Q sin phi from theta = phi.
              const double target = kQ * std::sin(phi);
              double theta = phi;
              double c = 0.0, ch = 0.0, sh = 0.0;
              for (int k = 0; k < kMaxSteps; ++k) {
                c = std::cos(theta);
                ch = std::cos(theta / 2.0);
                sh = std::sin(theta / 2.0);
                const double delta = (target - sh - std::sin(theta)) / (-0.5 * ch - c);
                if (!(std::fabs(delta) > kStepTolerance)) break;
                theta -= delta;
              }
              return QoPrjPair{d[K::XScale] * dlam * (1.0 + 2.0 * c / ch), d[K::YScale] * sh};
            });
      });
}

// The pole line lies at y = d[K::YScale] sin(pi/4); a point above it is off the map.
int32_t qo_prj_flat_polar_quartic_inv(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_flat_polar_quartic_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [d, f](double x, double y) {
          const double s = qo_prj_outline_clamp(y / d[K::YScale], kSinQuarter, 1.0);
          const double h = qo_asin(s);
          const double phi = qo_prj_asin_pole((std::sin(2.0 * h) + s) / kQ);
          const double dlam = x / (d[K::XScale] * (1.0 + 2.0 * std::cos(2.0 * h) / std::cos(h)));
          return QoPrjPair{qo_prj_outline_dlam(dlam, x, f.a), phi};
        });
        return n;
      });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_flat_polar_quartic_vector =
    qo_prj_record(QO_PRJ_FLAT_POLAR_QUARTIC, "Flat_Polar_Quartic", qo_prj_flat_polar_quartic_fwd,
                  qo_prj_flat_polar_quartic_inv, qo_prj_flat_polar_quartic_constants,
                  qo_prj_valid_list<qo_prj_meridian_parms>);
