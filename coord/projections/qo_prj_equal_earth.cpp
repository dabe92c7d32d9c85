/* Equal_Earth: the equal-area pseudocylindrical map defined by a polynomial in the parametric
 * latitude, exact on the ellipsoid through the authalic latitude and radius. Its constants, on
 * the ellipsoid only, are the authalic radius and block.
 * Formulas: Savric, Patterson and Jenny, The Equal Earth map projection (2018). */
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

// The polynomial is A1 t + A2 t^3 + A3 t^7 + A4 t^9. Its derivative in e_of holds multiples of
// these as literals, so a change here must be carried over there.
constexpr double kA1 = 1.340264;
constexpr double kA2 = -0.081106;
constexpr double kA3 = 0.000893;
constexpr double kA4 = 0.003796;
constexpr double kM = 0.8660254037844386;  // sqrt(3) / 2
constexpr double kThirdPi = 1.0471975511965976;
constexpr int kMaxSteps = 50;

// Block is the first slot of the authalic constants, which run on to the end of the array, so it
// must stay last; a new scalar goes before it.
enum class K {
  AuthRadius,
  Block,
};
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::Block) + QO_AUXLAT_CONSTANTS_COUNT;

// y / R as a polynomial in the parametric latitude, and its derivative.
double d_of(double t) {
  // Only odd powers of t occur, so a southern latitude gives the negated y with no sign handling.
  const double t2 = t * t;
  const double t6 = t2 * t2 * t2;
  return t * (kA1 + kA2 * t2 + t6 * (kA3 + kA4 * t2));
}
double e_of(double t) {
  const double t2 = t * t;
  const double t6 = t2 * t2 * t2;
  // The literals are 3 A2 = -0.243318, 7 A3 = 0.006251 and 9 A4 = 0.034164.
  return kA1 - 0.243318 * t2 + t6 * (0.006251 + 0.034164 * t2);
}

// Returns -1 on failure, 0 on the sphere, where nothing is attached, and otherwise the number of
// doubles filled.
int32_t qo_prj_equal_earth_constants(qo_constants *c, const double *sphere, double *) {
  if (sphere == nullptr) return -1;
  const double e2 = sphere[1];
  if (qo_sphere(e2)) return 0;
  double *dvals = qo_prj_constants_attach(c, 2, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  d[K::AuthRadius] = qo_auth_r(sphere[0], e2);
  qo_beta_authalic_constants(d.at(K::Block), 0, e2);
  return kEllipsoidDoubles;
}

int32_t qo_prj_equal_earth_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                               const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_equal_earth_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        // On the sphere no constants exist, so d must not be read there; radius and latitude then
        // come straight from the figure and the input.
        const double r = f.on_sphere ? f.a : d[K::AuthRadius];
        return qo_prj_world_fwd(
            parm[qo_slot::Central_Meridian], n, xy, [d, f, r](double dlam, double phi) {
              const double beta =
                  f.on_sphere ? phi : qo_phi_to_beta_wconst(d.at(K::Block), f.e2, phi);
              // At the pole sin(beta) = 1 and theta = pi/3, so cos(theta) is still 1/2 and the
              // pole maps to a line about 0.59 times the equator's length.
              const double theta = qo_asin(kM * qo_sin(beta));
              return QoPrjPair{r * dlam * qo_cos(theta) / (kM * e_of(theta)), r * d_of(theta)};
            });
      });
}

// The pole line lies at y = R D(pi/3); a point above it is off the map.
int32_t qo_prj_equal_earth_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                               const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_equal_earth_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const double r = f.on_sphere ? f.a : d[K::AuthRadius];
        // D(pi/3) is about 1.3174, the largest |y| / R that the forward gives.
        const double top = d_of(kThirdPi);
        qo_prj_world_inv(
            parm[qo_slot::Central_Meridian], n, xy, [d, f, r, top](double x, double y) {
              const double u = qo_prj_outline_clamp(y / r, top, 1.0);
              const double w = x / r * kM;
              // At the equator theta = 0, where e_of is kA1 and the cosine is 1, so the answer
              // needs no iteration.
              if (qo_zero(u)) return QoPrjPair{qo_prj_outline_dlam(w * kA1, x, r), 0.0};
              // Solves D(theta) = u; the first function is the Newton correction, the second the
              // residual.
              const double theta = qo_prj_world_newton(
                  u, kMaxSteps, QO_EPS, [u](double t) { return (d_of(t) - u) / e_of(t); },
                  [u](double t) { return d_of(t) - u; });
              double phi = qo_asin(qo_sin(theta) / kM);
              if (!f.on_sphere) phi = qo_beta_to_phi_wconst(d.at(K::Block), f.e2, phi);
              // Undoes the forward's x; up to |theta| = pi/3 the cosine is at least 1/2, so the
              // division holds at the pole line too.
              const double dlam = w * e_of(theta) / qo_cos(theta);
              return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
            });
        return n;
      });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_equal_earth_vector =
    qo_prj_record(QO_PRJ_EQUAL_EARTH, "Equal_Earth", qo_prj_equal_earth_fwd, qo_prj_equal_earth_inv,
                  qo_prj_equal_earth_constants, qo_prj_valid_list<qo_prj_meridian_parms>);
