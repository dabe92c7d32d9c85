/* Sinusoidal: the equal-area pseudocylindrical map with true-length parallels and central
 * meridian, exact on the ellipsoid through the rectifying latitude and the prime-vertical
 * radius. Its constants, on the ellipsoid only, are the rectifying radius and block.
 * Formulas: Snyder, Map Projections: A Working Manual, 30. */
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

// Converts longitude and latitude to plane x and y and back, in place, with qo_prj_call handing
// each lambda the constants and the figure. On the sphere the formulas need only f.a; on the
// ellipsoid y comes from the rectifying latitude and x from the local radius qo_n. The inverse
// solves latitude first, because the length of a parallel depends on it.
enum class K {
  RectRadius,
  Block,
};
// Block comes last and marks where the variable-length block starts, so its number is also the
// count of doubles ahead of it; a new scalar belongs before it.
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::Block) + QO_AUXLAT_CONSTANTS_COUNT;

int32_t qo_prj_sinusoidal_constants(qo_constants *c, const double *sphere, double *) {
  if (sphere == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  // Zero means that the sphere needs no constants, and nothing is attached; -1 is kept for a null
  // sphere or a failed attach.
  if (qo_sphere(e2)) return 0;
  double *dvals = qo_prj_constants_attach(c, 2, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  d[K::RectRadius] = qo_rect_r(a, e2);
  qo_mu_rectifying_constants(d.at(K::Block), 0, e2);
  return kEllipsoidDoubles;
}

int32_t qo_prj_sinusoidal_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_sinusoidal_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       return qo_prj_world_fwd(
                           parm[qo_slot::Central_Meridian], n, xy, [d, f](double dlam, double phi) {
                             // This test has to come before any read of d, since the constants
                             // function stores nothing for a sphere.
                             if (f.on_sphere)
                               return QoPrjPair{f.a * dlam * std::cos(phi), f.a * phi};
                             return QoPrjPair{
                                 qo_n(f.a, f.e2, phi) * dlam * std::cos(phi),
                                 d[K::RectRadius] * qo_phi_to_mu_wconst(d.at(K::Block), f.e2, phi)};
                           });
                     });
}

// The poles lie at the meridian quadrant; a point beyond them, or beside them, is off the map.
int32_t qo_prj_sinusoidal_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_sinusoidal_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [d, f](double x, double y) {
          double phi;
          if (f.on_sphere) {
            phi = qo_prj_outline_clamp(y / f.a, kQoPrjHalfPi, 1.0);
          } else {
            // Dividing by the rectifying radius turns y into the rectifying latitude, which is
            // held to the quadrant before the series turns it into phi.
            const double mu = qo_prj_outline_clamp(y / d[K::RectRadius], kQoPrjHalfPi, 1.0);
            phi = qo_mu_to_phi_wconst(d.at(K::Block), f.e2, mu);
          }
          // At a pole cos(phi) vanishes and the division below would have no meaning, so the
          // longitude is settled from x alone.
          if (qo_prj_at_pole(phi)) return QoPrjPair{qo_prj_outline_pole(x, f.a), phi};
          const double radius = f.on_sphere ? f.a : qo_n(f.a, f.e2, phi);
          // On a sphere with a = 1, x = 0.5 at 60 degrees gives 0.5 / 0.5, a dlam of 1 radian.
          return QoPrjPair{qo_prj_outline_dlam(x / (radius * std::cos(phi)), x, f.a), phi};
        });
        // Each point is counted, including those found to be off the map.
        return n;
      });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_sinusoidal_vector =
    qo_prj_record(QO_PRJ_SINUSOIDAL, "Sinusoidal", qo_prj_sinusoidal_fwd, qo_prj_sinusoidal_inv,
                  qo_prj_sinusoidal_constants, qo_prj_valid_list<qo_prj_meridian_parms>);
