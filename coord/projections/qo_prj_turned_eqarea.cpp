/* The frame of the equal-area world maps about a central parallel: constants, the authalic
 * sphere, the turn about the east-west axis and back, and the scale factor of the ellipsoid that
 * keeps areas. */
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_turned_eqarea.h"

#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"

namespace {

// Sphere layout: the cosine and sine of the centre's latitude.
enum class S { CosPhi0, SinPhi0, Count };
// Ellipsoid layout.
enum class K {
  AuthRadius,
  CosBeta0,
  SinBeta0,
  K,
  // Has to stay the last slot: the series constants start here and run past the enumerators. Four
  // scalars precede it, so a total of 22 leaves 18 for the series.
  Block,
};
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::Block) + QO_AUXLAT_CONSTANTS_COUNT;

// How the sphere is turned: not at all, about a pole centre, or by the centre's latitude.
enum class Turn { kNone, kNorth, kSouth, kOblique };

// Sorts the centre's latitude within the tolerance of the comparisons, so a latitude a rounding
// error away from a pole still takes the pole branch.
Turn turn_of(double phi0) {
  // The negated test also sends a NaN latitude to kNone.
  if (!(std::fabs(phi0) > QO_EPS)) return Turn::kNone;
  if (qo_eq(phi0, kQoPrjHalfPi)) return Turn::kNorth;
  if (qo_eq(phi0, -kQoPrjHalfPi)) return Turn::kSouth;
  return Turn::kOblique;
}

}  // namespace

int32_t qo_prj_turned_constants(qo_constants *c, const double *sphere, double *parm) {
  if (sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (qo_sphere(e2)) {
    double *dvals = qo_prj_constants_attach(c, 2, qo_prj_count(S::Count));
    if (dvals == nullptr) return -1;
    const QoPrjConsts<S, double> d(dvals);
    d[S::CosPhi0] = qo_cos(phi0);
    d[S::SinPhi0] = qo_sin(phi0);
    return qo_prj_count(S::Count);
  }
  double *dvals = qo_prj_constants_attach(c, 2, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  // The block must be filled first, since beta0 is computed from it and k in turn needs the cosine
  // of beta0.
  qo_beta_authalic_constants(d.at(K::Block), 0, e2);
  const double beta0 = qo_phi_to_beta_wconst(d.at(K::Block), e2, phi0);
  d[K::AuthRadius] = qo_auth_r(a, e2);
  d[K::CosBeta0] = qo_cos(beta0);
  d[K::SinBeta0] = qo_sin(beta0);
  // The ratio of the parallel's radius at phi0 on the ellipsoid to its radius at beta0 on the
  // authalic sphere. At a pole both cosines vanish and the quotient would be 0/0, so 1 is set
  // instead.
  d[K::K] = qo_prj_at_pole(phi0)
                ? 1.0
                : std::cos(phi0) / qo_w(e2, phi0) / d[K::CosBeta0] * (a / d[K::AuthRadius]);
  return kEllipsoidDoubles;
}

int32_t qo_prj_turned_convert(const QoPrjTurnedMap &m, bool forward, const double *sphere,
                              double *parm, int32_t n, double (*xy)[2], const int32_t *ivals,
                              const double *dvals) {
  return qo_prj_call(
      qo_prj_turned_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        // Both views lie over the same array, and f.on_sphere decides which one may be read: slot
        // 0 is cos phi0 in one layout and the authalic radius in the other.
        const QoPrjConsts<S> ds(dv);
        const QoPrjConsts<K> d(dv);
        // The turn comes from parm but cos0 and sin0 from dv, so constants passed in must have
        // been built for this same Latitude_Of_Origin.
        const Turn turn = turn_of(parm[qo_slot::Latitude_Of_Origin]);
        const double cos0 = f.on_sphere ? ds[S::CosPhi0] : d[K::CosBeta0];
        const double sin0 = f.on_sphere ? ds[S::SinPhi0] : d[K::SinBeta0];
        const double r = f.on_sphere ? f.a : d[K::AuthRadius];
        const double k = f.on_sphere ? 1.0 : d[K::K];
        const double *block = f.on_sphere ? nullptr : d.at(K::Block);
        if (forward) {
          return qo_prj_world_fwd(
              parm[qo_slot::Central_Meridian], n, xy, [&](double dlam, double phi) {
                const double beta = f.on_sphere ? phi : qo_phi_to_beta_wconst(block, f.e2, phi);
                double lam1 = dlam;
                double phi1 = beta;
                if (turn != Turn::kNone) {
                  const double c = qo_cos(beta), s = qo_sin(beta);
                  const double cl = qo_cos(dlam), sl = qo_sin(dlam);
                  double x, z;
                  // The oblique formula with cos0 = 0 and sin0 = 1. The north pole, s = 1 and c =
                  // 0, gives x = 1 and z = 0, thus (0, 0).
                  if (turn == Turn::kNorth) {
                    x = s;
                    z = -c * cl;
                  } else if (turn == Turn::kSouth) {
                    x = -s;
                    z = c * cl;
                  } else {
                    // The y component, c * sl, lies along the axis of the turn and stays as it is.
                    // For the centre itself x = cos0² + sin0² = 1 and z = 0.
                    x = cos0 * c * cl + sin0 * s;
                    z = cos0 * s - sin0 * c * cl;
                  }
                  lam1 = std::atan2(c * sl, x);
                  phi1 = std::atan2(z, qo_zabs(x, c * sl));
                }
                const QoPrjPair p = m.forward(lam1, phi1);
                // The factor k cancels in the product of the two scales, leaving r² times the
                // unit-sphere area.
                return QoPrjPair{r * k * p.u, r * p.v / k};
              });
        }
        qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [&](double x, double y) {
          const QoPrjTurnedPoint t = m.inverse(x / (r * k), y * k / r);
          if (std::isnan(t.lambda) || std::isnan(t.phi)) return QoPrjPair{t.lambda, t.phi};
          double lam = t.lambda;
          double beta = t.phi;
          if (turn != Turn::kNone) {
            const double c = qo_cos(t.phi);
            const double cl = qo_cos(t.lambda), sl = qo_sin(t.lambda);
            double xx, z;
            if (turn == Turn::kNorth) {
              xx = -t.s;
              z = c * cl;
            } else if (turn == Turn::kSouth) {
              xx = t.s;
              z = -c * cl;
            } else {
              // The transpose of the forward turn. It uses the sine supplied by the map, because
              // recomputing it from t.phi would add rounding.
              xx = cos0 * c * cl - sin0 * t.s;
              z = sin0 * c * cl + cos0 * t.s;
            }
            lam = std::atan2(c * sl, xx);
            beta = std::atan2(z, qo_zabs(xx, c * sl));
          }
          return QoPrjPair{lam, f.on_sphere ? beta : qo_beta_to_phi_wconst(block, f.e2, beta)};
        });
        return n;
      });
}
