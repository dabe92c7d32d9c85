/* Transverse_Cylindrical_Equal_Area: the transverse aspect of the cylindrical equal-area
 * projection, the cylinder touching along the central meridian; Scale_Factor scales y up and x
 * down alike. On the ellipsoid the authalic latitude turns the globe and the rectifying latitude
 * measures along the central meridian.
 * Formulas: Snyder, Map Projections: A Working Manual, 10 (transverse aspect). */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Double constants: a / k0, the scale of y (a k0, or the rectifying radius times k0), and on the
// ellipsoid the rectifying latitude of the origin, a reserved double, the authalic radius over
// k0, the rectifying block and the authalic block.
enum class K {
  // The first two slots serve both figures. The sphere's array ends after them, so code on the
  // spherical path must not read any later slot.
  XScale = 0,
  YScale = 1,
  Mu0 = 2,
  AuthXScale = 4,
  // Each block takes 18 doubles, so this one fills slots 5 to 22 and the authalic block starts at
  // 23. A change in block size has to move the next index too.
  RectifyingBlock = 5,
  AuthalicBlock = 23,
};
constexpr int32_t kSphereDoubles = 2;
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::AuthalicBlock) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kHalfPi = std::numbers::pi / 2.0;

// Spheroids flatter than an inverse flattening of 1.81 are refused.
bool too_flat(const double *sphere) {
  // The flattening is 1 - sqrt(1 - e2). For e2 = 0.8 its inverse is about 1.809 and the spheroid
  // is refused; for e2 = 0.79 it is about 1.846 and passes. The sphere is excluded first, as its
  // flattening is zero and has no inverse.
  const double e2 = sphere[1];
  return !qo_sphere(e2) && 1.0 / (1.0 - std::sqrt(1.0 - e2)) < 1.81;
}

// beta equals a pole exactly or by the engine's approximate equality.
bool at_pole(double beta) {
  // The sign of beta picks the pole to compare with, so one test covers both hemispheres.
  const double pole = beta >= 0.0 ? kHalfPi : -kHalfPi;
  return beta == pole || qo_eq(beta, pole);
}

int32_t qo_prj_transverse_cylindrical_eqarea_constants(qo_constants *c, const double *sphere,
                                                       double *parm) {
  const auto [dvals, count, f] =
      qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const auto [a, e2, on_sphere] = f;
  const double k0 = parm[qo_slot::Scale_Factor];
  // The scale factor divides here and multiplies in YScale, so their product, and with it area,
  // does not depend on it. A factor of 0.5 doubles x and halves y.
  d[K::XScale] = a / k0;
  if (on_sphere) {
    d[K::YScale] = a * k0;
    return count;
  }
  // The rectifying block has to be filled before Mu0 is computed, because that conversion reads
  // it.
  qo_mu_rectifying_constants(d.at(K::RectifyingBlock), 3, e2);
  qo_beta_authalic_constants(d.at(K::AuthalicBlock), 3, e2);
  d[K::YScale] = qo_rect_r(a, e2) * k0;
  d[K::Mu0] = qo_phi_to_mu_wconst(d.at(K::RectifyingBlock), e2, parm[qo_slot::Latitude_Of_Origin]);
  d[K::AuthXScale] = qo_auth_r(a, e2) / k0;
  return count;
}

int32_t qo_prj_transverse_cylindrical_eqarea_fwd(const double *sphere, double *parm, int32_t n,
                                                 double (*xy)[2], const int32_t *ivals,
                                                 const double *dvals) {
  // The null test must come before too_flat, which reads the eccentricity. A refused spheroid
  // yields a count of 0 and leaves the points as they were.
  if (sphere == nullptr || too_flat(sphere)) return 0;
  return qo_prj_call(
      qo_prj_transverse_cylindrical_eqarea_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const double lam0 = parm[qo_slot::Central_Meridian];
        const double phi0 = parm[qo_slot::Latitude_Of_Origin];
        const double *rect = d.at(K::RectifyingBlock);
        const double *auth = d.at(K::AuthalicBlock);
        for (int32_t i = 0; i < n; ++i) {
          // Both coordinates are copied out first, since the results overwrite them in place and y
          // still needs the original longitude and latitude.
          const double dlam = qo_delta(xy[i][0] - lam0);
          const double phi = xy[i][1];
          if (f.on_sphere) {
            xy[i][0] = d[K::XScale] * qo_cos(phi) * qo_sin(dlam);
            // The two-argument arctangent carries points more than 90 degrees from the central
            // meridian past the pole. Latitude 30 with a difference of 180 degrees gives an angle
            // of 150 degrees, not 30.
            xy[i][1] = d[K::YScale] * (std::atan2(qo_sin(phi), qo_cos(phi) * qo_cos(dlam)) - phi0);
            continue;
          }
          const double beta = qo_phi_to_beta_wconst(auth, f.e2, phi);
          // The authalic latitude where the point's great circle meets the central meridian.
          const double beta_c = std::atan2(qo_sin(beta), qo_cos(beta) * qo_cos(dlam));
          // The angle is found on the authalic sphere, but y is a length along the ellipsoid's
          // meridian, so it goes back to geodetic latitude and then on to rectifying latitude.
          const double phi_c = qo_beta_to_phi_wconst(auth, f.e2, beta_c);
          const double mu_c = qo_phi_to_mu_wconst(rect, f.e2, phi_c);
          // At a pole both cos(phi_c) and cos(beta_c) vanish and the general quotient would be
          // zero over zero. Its limit turns the semi-major axis into the authalic radius, which
          // AuthXScale already holds.
          if (at_pole(beta_c)) {
            xy[i][0] = d[K::AuthXScale] * qo_cos(beta) * qo_sin(dlam);
          } else {
            xy[i][0] = d[K::XScale] * qo_cos(beta) * qo_sin(dlam) * qo_cos(phi_c) /
                       (qo_cos(beta_c) * qo_w(f.e2, phi_c));
          }
          // Subtracting the origin's rectifying latitude makes y zero at the latitude of origin on
          // the central meridian.
          xy[i][1] = d[K::YScale] * (mu_c - d[K::Mu0]);
        }
        return n;
      });
}

int32_t qo_prj_transverse_cylindrical_eqarea_inv(const double *sphere, double *parm, int32_t n,
                                                 double (*xy)[2], const int32_t *ivals,
                                                 const double *dvals) {
  if (sphere == nullptr || too_flat(sphere)) return 0;
  return qo_prj_call(qo_prj_transverse_cylindrical_eqarea_constants, sphere, parm, n, xy, ivals,
                     dvals, [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lam0 = parm[qo_slot::Central_Meridian];
                       const double phi0 = parm[qo_slot::Latitude_Of_Origin];
                       const double *rect = d.at(K::RectifyingBlock);
                       const double *auth = d.at(K::AuthalicBlock);
                       for (int32_t i = 0; i < n; ++i) {
                         const double x = xy[i][0];
                         const double y = xy[i][1];
                         double phi;
                         double dlam;
                         if (f.on_sphere) {
                           const double dd = y / d[K::YScale] + phi0;
                           const double u = x / d[K::XScale];
                           // u equals cos(phi) * sin(dlam), and m is the length of the other two
                           // components of the unit vector. With u = 0.6 and dd = 90 degrees, m =
                           // 0.8, so phi is about 53.13 degrees and dlam is 90 degrees. A |u|
                           // above 1 makes the root, and so both results, NaN.
                           const double m = std::sqrt(1.0 - u * u);
                           phi = std::asin(m * std::sin(dd));
                           dlam = std::atan2(u, m * std::cos(dd));
                         } else {
                           // The forward's chain runs backwards here: y gives the rectifying
                           // latitude, then the geodetic and the authalic latitude of the foot
                           // point on the central meridian.
                           const double phi_c =
                               qo_mu_to_phi_wconst(rect, f.e2, y / d[K::YScale] + d[K::Mu0]);
                           const double beta_c = qo_phi_to_beta_wconst(auth, f.e2, phi_c);
                           if (at_pole(beta_c)) {
                             const double u = x / d[K::AuthXScale];
                             // The arcsine gives only the size of the authalic latitude, so the
                             // hemisphere is taken from beta_c.
                             phi = qo_beta_to_phi_wconst(
                                 auth, f.e2, qo_sgn(std::asin(std::sqrt(1.0 - u * u)), beta_c));
                             // With the foot point at a pole, the point lies 90 degrees east or
                             // west of the central meridian by the sign of x. At x = 0 it is the
                             // pole itself, where any longitude would do, and 0 is chosen.
                             dlam = (x == 0.0 || std::fabs(x) <= QO_EPS) ? 0.0 : qo_sgn(kHalfPi, x);
                           } else {
                             // Solves the forward's general x formula for cos(beta) * sin(dlam),
                             // which is why the pole had to be split off first: cos(phi_c) is a
                             // divisor.
                             const double u = x * qo_cos(beta_c) * qo_w(f.e2, phi_c) /
                                              (qo_cos(phi_c) * d[K::XScale]);
                             const double w = std::sqrt(1.0 - u * u);
                             // Here w * sin(beta_c) is sin(beta) and w * cos(beta_c) is cos(beta)
                             // * cos(dlam), so latitude and longitude follow without dividing by
                             // cos(beta).
                             phi = qo_beta_to_phi_wconst(auth, f.e2, std::asin(w * qo_sin(beta_c)));
                             dlam = std::atan2(u, qo_cos(beta_c) * w);
                           }
                         }
                         xy[i][0] = qo_delta(dlam + lam0);
                         xy[i][1] = phi;
                       }
                       return n;
                     });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_transverse_cylindrical_equal_area_vector =
    qo_prj_record(QO_PRJ_TRANSVERSE_CYLINDRICAL_EQUAL_AREA, "Transverse_Cylindrical_Equal_Area",
                  qo_prj_transverse_cylindrical_eqarea_fwd,
                  qo_prj_transverse_cylindrical_eqarea_inv,
                  qo_prj_transverse_cylindrical_eqarea_constants, qo_prj_tm_valid);

// A second C name for the same record, not a copy. The alias target is given as a symbol string,
// so it must be defined in this translation unit, and renaming the record means changing the
// string as well.
extern "C" const QO_PRJ_VECTOR qo_prj_transverse_cylindrical_eqarea_vector
    __attribute__((alias("qo_prj_transverse_cylindrical_equal_area_vector")));
