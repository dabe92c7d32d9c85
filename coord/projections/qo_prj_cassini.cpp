/* Cassini: the Cassini-Soldner projection, transverse to the equidistant cylindrical. Exact
 * formulas on the sphere; on the ellipsoid the classical series in the longitude difference,
 * with meridian distances from the rectifying latitude. Scale_Factor multiplies both
 * coordinates.
 * Formulas: Snyder, Map Projections: A Working Manual, 13; EPSG Guidance Note 7-2, Cassini-
 * Soldner. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Double constants, ellipsoid only: the rectifying latitude of the origin, the rectifying radius
// and the rectifying-latitude block.
enum class K { Mu0, RectRadius, RectifyingBlock };
// These doubles exist on the ellipsoid only. The block stays last in K because its length is added
// to its index.
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::RectifyingBlock) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kPi = std::numbers::pi;
// Neighbouring doubles are about 2.2e-16 apart near a quarter turn and 4.4e-16 near a half turn,
// so this tolerance matches just the double that stands for each angle.
constexpr double kSnap = 2e-16;

// Cosine exactly 0 within 2e-16 of a quarter turn, sine exactly 0 within 2e-16 of a half turn.
double snapped_cos(double v) {
  // std::cos would return about 6e-17 here; the exact 0 lets atan2 return a clean quarter turn for
  // a nonzero first argument.
  if (std::fabs(std::fabs(v) - kPi / 2) <= kSnap) return 0.0;
  return std::cos(v);
}
double snapped_sin(double v) {
  if (std::fabs(std::fabs(v) - kPi) <= kSnap) return 0.0;
  return std::sin(v);
}

int32_t qo_prj_cassini_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double e2 = sphere[1];
  // Success with nothing attached: dvals stays null on a sphere, which is why both directions
  // finish their spherical branch before they reach qo_prj_call.
  if (qo_sphere(e2)) return 0;
  double *dvals = qo_prj_constants_attach(c, 2, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  double *block = d.at(K::RectifyingBlock);
  // The block comes before Mu0, whose conversion reads it.
  qo_mu_rectifying_constants(block, 0, e2);
  d[K::Mu0] = qo_phi_to_mu_wconst(block, e2, parm[qo_slot::Latitude_Of_Origin]);
  d[K::RectRadius] = qo_rect_r(sphere[0], e2);
  return kEllipsoidDoubles;
}

int32_t qo_prj_cassini_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                           const int32_t *ivals, const double *dvals) {
  // qo_prj_call makes the same checks, but the spherical branch returns without going through it
  // and reads sphere and parm directly.
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const double k0 = parm[qo_slot::Scale_Factor];
  const double lam0 = parm[qo_slot::Central_Meridian];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (qo_sphere(e2)) {
    for (int32_t i = 0; i < n; ++i) {
      const double dlam = qo_delta(xy[i][0] - lam0);
      const double phi = qo_prj_snap_pole(xy[i][1]);
      xy[i][0] = a * k0 * std::asin(std::cos(phi) * snapped_sin(dlam));
      // atan2 keeps the quadrant, so points more than 90 degrees from the central meridian
      // continue over the pole. With a = k0 = 1 and phi0 = 0, latitude 60 degrees at dlam = 180
      // degrees gives atan2(1.732, -1) = 120 degrees, or y = 2.094.
      xy[i][1] = a * k0 * (std::atan2(std::tan(phi), snapped_cos(dlam)) - phi0);
    }
    return n;
  }
  return qo_prj_call(
      qo_prj_cassini_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure) {
        const QoPrjConsts<K> d(dv);
        const double g = e2 / (1.0 - e2);
        for (int32_t i = 0; i < n; ++i) {
          const double dlam = qo_delta(xy[i][0] - lam0);
          // The snapped pole keeps the tangent near 1.8e14. In the series tt is multiplied by a2,
          // and that product is (dlam sin phi) squared, so the terms stay finite.
          const double phi = qo_prj_snap_pole(xy[i][1]);
          const double nn = qo_n(a, e2, phi);
          const double t = std::tan(phi);
          const double tt = t * t;
          const double cp = std::cos(phi);
          const double cc = g * cp * cp;
          const double aa = dlam * cp;
          const double a2 = aa * aa;
          const double mu = qo_phi_to_mu_wconst(d.at(K::RectifyingBlock), e2, phi);
          // The series runs to the fifth power of aa in x and the fourth in y, so its accuracy
          // falls as dlam grows.
          xy[i][0] = k0 * nn *
                     (aa - tt * aa * a2 / 6.0 - (8.0 - tt + 8.0 * cc) * tt * aa * a2 * a2 / 120.0);
          // On the central meridian a2 is 0 and y is the scaled meridian distance from the
          // latitude of origin alone.
          xy[i][1] = k0 * (d[K::RectRadius] * (mu - d[K::Mu0]) +
                           t * nn * (a2 / 2.0 + (5.0 - tt + 6.0 * cc) * a2 * a2 / 24.0));
        }
        return n;
      });
}

int32_t qo_prj_cassini_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                           const int32_t *ivals, const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const double k0 = parm[qo_slot::Scale_Factor];
  const double lam0 = parm[qo_slot::Central_Meridian];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (qo_sphere(e2)) {
    for (int32_t i = 0; i < n; ++i) {
      const double dd = xy[i][1] / k0 / a + phi0;
      const double e = xy[i][0] / k0 / a;
      double cos_e = std::cos(e);
      double tan_e = std::tan(e);
      // For e a rounding step past a quarter turn, the cosine and tangent would both have the
      // wrong sign and turn the longitude round. The limit values are used instead, with the
      // tangent signed as e.
      if (std::fabs(e) > kPi / 2 && qo_eq(std::fabs(e), kPi / 2)) {
        cos_e = 0.0;
        tan_e = std::copysign(1e100, e);
      }
      // The forward example returns here: dd = 120 degrees and e = 0 give asin(0.866) = 60
      // degrees, and atan2(0, -0.5) below gives dlam = 180 degrees.
      const double phi = std::asin(snapped_sin(dd) * cos_e);
      const double dlam = std::atan2(tan_e, snapped_cos(dd));
      xy[i][0] = qo_delta(dlam + lam0);
      xy[i][1] = phi;
    }
    return n;
  }
  return qo_prj_call(
      qo_prj_cassini_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure) {
        const QoPrjConsts<K> d(dv);
        for (int32_t i = 0; i < n; ++i) {
          // This is the footpoint latitude, where the central meridian has the same y as the
          // point. The series below start from it and correct for the distance dd from that
          // meridian.
          const double phi1 = qo_mu_to_phi_wconst(d.at(K::RectifyingBlock), e2,
                                                  xy[i][1] / k0 / d[K::RectRadius] + d[K::Mu0]);
          const double t1 = std::tan(phi1);
          const double tt = t1 * t1;
          const double n1 = qo_n(a, e2, phi1);
          const double rho1 = qo_m(a, e2, phi1);
          const double dd = xy[i][0] / k0 / n1;
          const double d2 = dd * dd;
          const double dlam =
              (dd - tt * dd * d2 / 3.0 + (1.0 + 3.0 * tt) * tt * dd * d2 * d2 / 15.0) /
              std::cos(phi1);
          // The correction is even in dd, so points mirrored in the central meridian get the same
          // latitude. It is a separate truncated series, so a round trip agrees only to within the
          // dropped terms.
          const double phi = phi1 - t1 * n1 / rho1 * (d2 / 2.0 - (1.0 + 3.0 * tt) * d2 * d2 / 24.0);
          xy[i][0] = qo_delta(dlam + lam0);
          xy[i][1] = phi;
        }
        return n;
      });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_cassini_vector =
    qo_prj_record(QO_PRJ_CASSINI, "Cassini", qo_prj_cassini_fwd, qo_prj_cassini_inv,
                  qo_prj_cassini_constants, qo_prj_origin_valid);
