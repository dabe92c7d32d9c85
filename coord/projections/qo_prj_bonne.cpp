/* Bonne: the pseudoconic equal-area projection. Parallels are concentric arcs true to scale,
 * spaced by meridian distance from the arc of Standard_Parallel_1 (rectifying latitude on the
 * ellipsoid). With Standard_Parallel_1 at the equator the centre of the arcs moves to infinity
 * and both directions use the sinusoidal formulas.
 * Formulas: Snyder, Map Projections: A Working Manual, 19. */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Double constants: the radius of the arc of phi1, then on the ellipsoid R, mu1 and the block.
enum class K { Rho1, RectRadius, Mu1, RectifyingBlock };
// RectifyingBlock has to stay the last name in K, because its QO_AUXLAT_CONSTANTS_COUNT doubles
// run on from its own index; a name added after it would land inside the block.
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::RectifyingBlock) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kPi = std::numbers::pi;

// The constants function and both directions decide through this one test, so the infinite Rho1
// stored for an equatorial parallel cannot reach the formulas for concentric arcs.
bool sinusoidal(const double *parm) {
  return qo_zero(parm[qo_slot::Standard_Parallel_1]);
}

int32_t qo_prj_bonne_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2);
  // A sphere stores Rho1 alone. RectRadius, Mu1 and the block lie beyond the end of that array, so
  // code that reads them has to test on_sphere first.
  const int32_t count = on_sphere ? 1 : kEllipsoidDoubles;
  double *dvals = qo_prj_constants_attach(c, 2, count);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  if (sinusoidal(parm)) {
    d[K::Rho1] = qo_double_infinity(1);
  } else if (qo_prj_at_pole(phi1)) {
    // The tangent of the double nearest a quarter turn is large but finite, so the division below
    // would leave a tiny radius. An exact 0 puts the centre of the arcs on the pole itself.
    d[K::Rho1] = 0.0;
  } else {
    // The radius takes the sign of phi1: with a = 1 on the sphere, 45 degrees gives 1 and -45
    // degrees gives -1. Both directions rely on this sign to place the centre north or south.
    d[K::Rho1] = (on_sphere ? a : qo_n(a, e2, phi1)) / std::tan(phi1);
  }
  if (!on_sphere) {
    double *block = d.at(K::RectifyingBlock);
    // The block is filled first because the conversion of phi1 to Mu1 reads it.
    qo_mu_rectifying_constants(block, 0, e2);
    d[K::RectRadius] = qo_rect_r(a, e2);
    d[K::Mu1] = qo_phi_to_mu_wconst(block, e2, phi1);
  }
  return count;
}

int32_t qo_prj_bonne_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
  auto convert = [&](const double *dv, QoPrjFigure figure) {
    const QoPrjConsts<K> d(dv);
    const auto [a, e2, on_sphere] = figure;
    const bool sinus = sinusoidal(parm);
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double phi1 = parm[qo_slot::Standard_Parallel_1];
    const double rho1 = d[K::Rho1];
    for (int32_t i = 0; i < n; ++i) {
      const double dlam = qo_delta(xy[i][0] - lam0);
      const double phi = xy[i][1];
      // Length of the parallel's arc per radian of longitude.
      const double parallel = (on_sphere ? a : qo_n(a, e2, phi)) * std::cos(phi);
      if (sinus) {
        xy[i][0] = dlam * parallel;
        xy[i][1] = on_sphere ? a * phi : qo_q(a, e2, phi);
        continue;
      }
      // The radius is rho1 less the meridian distance from phi1 north to phi. With a = 1 and phi1
      // = 45 degrees, rho1 is 1 and latitude 60 degrees gives 1 - 0.262 = 0.738. For a southern
      // phi1 the radius is normally negative, and the angle e then changes sign with it, so x
      // keeps the sign of dlam.
      const double rho =
          on_sphere ? a * (phi1 - phi) + rho1
                    : d[K::RectRadius] *
                              (d[K::Mu1] - qo_phi_to_mu_wconst(d.at(K::RectifyingBlock), e2, phi)) +
                          rho1;
      // At the centre of the arcs the radius vanishes and the quotient has no meaning; angle 0
      // sends the point to (0, rho1) whatever its longitude.
      const double e = qo_zero(rho) ? 0.0 : dlam * parallel / rho;
      xy[i][0] = rho * std::sin(e);
      xy[i][1] = rho1 - rho * std::cos(e);
    }
    return n;
  };
  return qo_prj_call(qo_prj_bonne_constants, sphere, parm, n, xy, ivals, dvals, convert);
}

int32_t qo_prj_bonne_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
  auto convert = [&](const double *dv, QoPrjFigure figure) {
    const QoPrjConsts<K> d(dv);
    const auto [a, e2, on_sphere] = figure;
    const bool sinus = sinusoidal(parm);
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double phi1 = parm[qo_slot::Standard_Parallel_1];
    const double rho1 = d[K::Rho1];
    // qo_zabs below gives a length without sign, so s * rho restores the signed radius that the
    // forward direction used.
    const double s = phi1 >= 0.0 ? 1.0 : -1.0;
    for (int32_t i = 0; i < n; ++i) {
      const double x = xy[i][0];
      const double y = xy[i][1];
      double phi;
      double arc = x;  // the arc along the parallel, to be divided by its radius
      if (sinus) {
        phi = on_sphere ? y / a : qo_mu_to_phi(e2, y / d[K::RectRadius]);
      } else {
        const double rho = qo_zabs(x, rho1 - y);
        // This undoes the forward radius: with a = 1, phi1 = 45 degrees and rho = 0.738, the sum
        // is 0.262 + 0.785 = 1.047, which is 60 degrees again.
        phi = on_sphere ? (rho1 - s * rho) / a + phi1
                        : qo_mu_to_phi_wconst(d.at(K::RectifyingBlock), e2,
                                              (rho1 - s * rho) / d[K::RectRadius] + d[K::Mu1]);
        // Both arguments carry s so that the angle is measured from the central meridian in the
        // south too. With rho1 = -1, the point (0, 0) would otherwise give half a turn instead of
        // 0.
        arc = s * rho * std::atan2(s * x, s * (rho1 - y));
      }
      double dlam = 0.0;
      // A pole has no parallel to divide by, so dlam stays 0 and the point receives the central
      // meridian as its longitude.
      if (!qo_prj_at_pole(phi)) {
        dlam = arc / ((on_sphere ? a : qo_n(a, e2, phi)) * std::cos(phi));
      }
      // Rounding can carry a point on the map's edge slightly past half a turn; it is set to
      // exactly pi on its own side before lam0 is added.
      if (std::fabs(dlam) > kPi && qo_eq(std::fabs(dlam), kPi)) dlam = std::copysign(kPi, dlam);
      xy[i][0] = qo_delta(dlam + lam0);
      xy[i][1] = phi;
    }
    return n;
  };
  return qo_prj_call(qo_prj_bonne_constants, sphere, parm, n, xy, ivals, dvals, convert);
}

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Standard_Parallel_1, QO_SEV_ERROR},
};

int32_t qo_prj_bonne_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_bonne_vector =
    qo_prj_record(QO_PRJ_BONNE, "Bonne", qo_prj_bonne_fwd, qo_prj_bonne_inv, qo_prj_bonne_constants,
                  qo_prj_bonne_valid);
