/* Krovak: the oblique conformal conic of the Czech and Slovak grids. The ellipsoid goes
 * conformally to a Gaussian sphere touching it at the centre latitude, the sphere turns about the
 * oblique axis given by the centre and the azimuth, and a conformal cone touches the pseudo
 * standard parallel; per-axis scales and a plane rotation give the south-, north- or otherwise
 * oriented grid.
 * Formulas: EPSG Guidance Note 7-2, Krovak. */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Carries longitude and latitude to the plane grid and back through a chain of conformal steps,
// overwriting the xy array in place. The constants function does the work that does not depend on
// the point and stores it under the indices of K; forward and inverse receive those doubles
// through qo_prj_call and run the chain in opposite directions: Gaussian sphere, turned sphere,
// cone, axis scales, plane rotation. On a sphere the first step drops out, and with it the
// constants from GaussB on. A point out of range becomes NaN in both coordinates and is left out
// of the returned count.
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;
constexpr int32_t kIntegers = 2;
// Slots 0 to 5, CosOmega to Radius, are all that the spherical branch stores or reads.
constexpr int32_t kSphereCount = 6;
// Nine scalars in slots 0 to 8, then 18 doubles from slot 9 for the conformal-latitude block.
constexpr int32_t kEllipsoidCount = 27;

// The constants, by index.
enum class K {
  CosOmega,
  SinOmega,
  CosAlpha,
  SinAlpha,
  Cone,     // n = sin of the pseudo standard parallel
  Radius,   // m
  GaussB,   // exponent of the Gaussian sphere
  GaussT0,  // its constant
  MaxDlam,  // pi / B
  Block,    // conformal-latitude block
};

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},
    {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Pseudo_Standard_Parallel_1, QO_SEV_ERROR},
    {qo_parm::Azimuth, QO_SEV_ERROR},
    {qo_parm::X_Scale, QO_SEV_WARNING},
    {qo_parm::Y_Scale, QO_SEV_WARNING},
    {qo_parm::XY_Plane_Rotation, QO_SEV_WARNING},
};

// A pseudo standard parallel on the equator or at a pole makes no cone.
bool no_cone(const double *parm) {
  // Both cases break the Radius formula: on the equator n = sin 0 = 0 is a divisor, and at a pole
  // the cosine and the tangent both go to 0.
  const double phip = parm[qo_slot::Pseudo_Standard_Parallel_1];
  return std::fabs(phip) <= QO_EPS || qo_prj_at_pole(phip);
}

// Returns the number of doubles stored, or -1 for a null argument, a parallel that makes no cone
// or failed storage. The no_cone test comes last in the condition because it reads parm.
int32_t qo_prj_krovak_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr || no_cone(parm)) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2) != 0;
  double *dvals = qo_prj_constants_attach(c, kIntegers, on_sphere ? kSphereCount : kEllipsoidCount);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const double omega = qo_delta(parm[qo_slot::XY_Plane_Rotation]);
  const double phip = parm[qo_slot::Pseudo_Standard_Parallel_1];
  const double phic = parm[qo_slot::Latitude_Of_Center];
  const double n = std::sin(phip);
  // On a southern cone (n < 0) the azimuth changes sign, so the sphere turns the other way;
  // CosAlpha is the same for both signs and SinAlpha flips.
  const double alpha =
      n < 0.0 ? -qo_delta(parm[qo_slot::Azimuth]) : qo_delta(parm[qo_slot::Azimuth]);
  const double sc = std::sin(phic);
  // Geometric mean of the two principal radii of curvature at the centre: with w^2 = 1 - e2
  // sin^2(phic), the root of a (1 - e2) / w^3 times a / w is a sqrt(1 - e2) / w^2.
  const double big_a = on_sphere ? a : a * std::sqrt(1.0 - e2) / (1.0 - e2 * sc * sc);
  d[K::CosOmega] = std::cos(omega);
  d[K::SinOmega] = std::sin(omega);
  d[K::CosAlpha] = std::cos(alpha);
  d[K::SinAlpha] = std::sin(alpha);
  d[K::Cone] = n;
  // Scaled so that Radius * tan(pi/4 - t/2)^n gives A cot(phip) times the scale factor at t =
  // phip, the parallel where the cone touches. Radius takes the sign of n, so rho is negative on a
  // southern cone and the inverse has to allow for that.
  d[K::Radius] = std::cos(phip) / (n * std::pow(qo_tan_pid4_minus_phid2(0, 0, phip), n)) * big_a *
                 parm[qo_slot::Scale_Factor];
  if (on_sphere) return kSphereCount;

  double *block = d.at(K::Block);
  // The block must be filled before qo_phi_to_chi_wconst reads it further down.
  qo_chi_conformal_constants(block, 0, e2);
  // With the centre at a pole the general formula for GaussT0 would divide one unbounded tangent
  // by another, so its limit is stored instead. The exponent is 1 because the cos^4 term vanishes.
  if (qo_prj_at_pole(phic)) {
    const double e = std::sqrt(e2);
    const double t = std::pow((1.0 + e) / (1.0 - e), e / 2.0);
    d[K::GaussB] = 1.0;
    d[K::GaussT0] = phic > 0.0 ? t : 1.0 / t;
    d[K::MaxDlam] = kPi;
  } else {
    const double cc = std::cos(phic);
    // Example: e2 = 0.0067 and a centre at 49.5 degrees give cos^4 = 0.1779, so b = sqrt(1 +
    // 0.1779 * 0.0067 / 0.9933) = 1.0006. It is never below 1, which keeps sc / b in the range of
    // asin.
    const double b = std::sqrt(1.0 + e2 * cc * cc * cc * cc / (1.0 - e2));
    const double gamma0 = std::asin(sc / b);
    const double chic = qo_phi_to_chi_wconst(block, e2, phic);
    d[K::GaussB] = b;
    // Fixes the constant so that the conformal latitude chic of the centre lands exactly on
    // gamma0, its latitude on the Gaussian sphere.
    d[K::GaussT0] =
        qo_tan_pid4_plus_phid2(0, 0, gamma0) / std::pow(qo_tan_pid4_plus_phid2(0, 0, chic), b);
    // Longitudes are multiplied by b, so beyond pi / b they would pass the half turn and overlap.
    // For b = 1.0006 the limit is 179.89 degrees from the centre.
    d[K::MaxDlam] = kPi / b;
  }
  return kEllipsoidCount;
}

int32_t qo_prj_krovak_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                          const int32_t *ivals, const double *dvals) {
  // No cone on the equator, whatever constants come with the call.
  if (parm != nullptr && std::fabs(parm[qo_slot::Pseudo_Standard_Parallel_1]) <= QO_EPS) return 0;
  // The lambda works from the dv it is handed, not from dvals, and its return value is the number
  // of points mapped.
  return qo_prj_call(
      qo_prj_krovak_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure fig) {
        const QoPrjConsts<K> d(dv);
        const double lam0 = parm[qo_slot::Longitude_Of_Center];
        const double sx = parm[qo_slot::X_Scale];
        const double sy = parm[qo_slot::Y_Scale];
        const double cone = d[K::Cone];
        int32_t count = 0;
        for (int32_t i = 0; i < n; ++i) {
          const double dlam = qo_delta(xy[i][0] - lam0);
          double u = xy[i][1];
          double v = dlam;
          if (!fig.on_sphere) {
            // The 1e-12 lets a point on the limit through when rounding has pushed it just past. A
            // rejected point does not stop the loop.
            if (std::fabs(dlam) > d[K::MaxDlam] + 1e-12) {
              xy[i][0] = xy[i][1] = qo_double_nan();
              continue;
            }
            const double chi = qo_phi_to_chi_wconst(d.at(K::Block), fig.e2, xy[i][1]);
            // Latitude on the Gaussian sphere, from tan(pi/4 + u/2) = GaussT0 * tan(pi/4 +
            // chi/2)^GaussB. The inverse solves the same equation for chi.
            u = 2.0 * (std::atan(d[K::GaussT0] *
                                 std::pow(qo_tan_pid4_plus_phid2(1, 1, chi), d[K::GaussB])) -
                       kPi / 4.0);
            v = d[K::GaussB] * dlam;
          }
          const double ca = d[K::CosAlpha];
          const double sa = d[K::SinAlpha];
          // Longitude about the oblique axis. Both arguments carry the common factor cos(t), which
          // atan2 cancels, so no division is needed and the quadrant is kept.
          const double dd = std::atan2(std::cos(u) * std::sin(v),
                                       ca * std::cos(u) * std::cos(v) - std::sin(u) * sa);
          double t = std::asin(ca * std::sin(u) + sa * std::cos(u) * std::cos(v));
          const double theta = cone * dd;
          double rho;
          if (t > kHalfPi) t = kHalfPi;
          if (t < -kHalfPi) t = -kHalfPi;
          // At t = +-90 degrees the tangent is 0 or unbounded. On the side of the cone's apex rho
          // is 0; on the other side it would be infinite, so kQoPrjPoleLatitude replaces the pole
          // in the formula.
          if (qo_prj_at_pole(t)) {
            const bool same_side = (t >= 0.0) == (cone >= 0.0);
            rho = same_side
                      ? 0.0
                      : d[K::Radius] *
                            std::pow(qo_tan_pid4_minus_phid2(
                                         1, 1, t >= 0.0 ? kQoPrjPoleLatitude : -kQoPrjPoleLatitude),
                                     cone);
          } else {
            rho = d[K::Radius] * std::pow(qo_tan_pid4_minus_phid2(1, 1, t), cone);
          }
          // The x axis runs along the centre line of the cone, where theta = 0, and y grows
          // against theta.
          const double x = sx * rho * std::cos(theta);
          const double y = -sy * rho * std::sin(theta);
          // Turns the axes by omega after the scales are applied. With omega = 90 degrees (x, y)
          // becomes (-y, x), which swaps the axes and flips one.
          xy[i][0] = d[K::CosOmega] * x - d[K::SinOmega] * y;
          xy[i][1] = d[K::SinOmega] * x + d[K::CosOmega] * y;
          ++count;
        }
        return count;
      });
}

// Runs the forward steps backwards: rotation, scales, cone, turned sphere, Gaussian sphere. Each
// step relies on the one before it, so the order must mirror the forward exactly.
int32_t qo_prj_krovak_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                          const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_krovak_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure fig) {
        const QoPrjConsts<K> d(dv);
        const double lam0 = parm[qo_slot::Longitude_Of_Center];
        const double omega = qo_delta(parm[qo_slot::XY_Plane_Rotation]);
        const double cone = d[K::Cone];
        const double ca = d[K::CosAlpha];
        const double sa = d[K::SinAlpha];
        int32_t count = 0;
        for (int32_t i = 0; i < n; ++i) {
          double x = xy[i][0];
          double y = xy[i][1];
          // The transpose of the forward rotation. Below QO_EPS it is skipped and the coordinates
          // go on unchanged.
          if (std::fabs(omega) > QO_EPS) {
            const double xr = d[K::CosOmega] * x + d[K::SinOmega] * y;
            y = -d[K::SinOmega] * x + d[K::CosOmega] * y;
            x = xr;
          }
          const double big_x = x / parm[qo_slot::X_Scale];
          const double big_y = y / parm[qo_slot::Y_Scale];
          double theta;
          double rho = qo_zabs(-big_y, -big_x);
          if (cone > 0.0) {
            // On a northern cone rho is positive, so the angle follows directly from x = rho
            // cos(theta), y = -rho sin(theta). On a southern one the forward used a negative rho,
            // so both arguments change sign and rho is negated; rho / Radius is then positive
            // again and can be raised to 1 / cone.
            theta = std::atan2(-big_y, big_x);
          } else {
            theta = std::atan2(big_y, -big_x);
            if (cone < 0.0) rho = -rho;
          }
          // Solves rho = Radius * tan(pi/4 - t/2)^cone for t. At rho = 0 this gives the apex: +90
          // degrees for a positive cone, -90 for a negative one.
          const double t = 2.0 * (kPi / 4.0 - std::atan(std::pow(rho / d[K::Radius], 1.0 / cone)));
          const double dd = theta / cone;
          double dlam = std::atan2(std::cos(t) * std::sin(dd),
                                   ca * std::cos(t) * std::cos(dd) + sa * std::sin(t));
          // Sine of the latitude on the Gaussian sphere, from the inverse of the forward turn.
          const double s = ca * std::sin(t) - sa * std::cos(t) * std::cos(dd);
          double phi;
          if (fig.on_sphere) {
            phi = std::asin(s);
          } else {
            dlam /= d[K::GaussB];
            if (std::fabs(dlam) > d[K::MaxDlam] + 1e-12) {
              xy[i][0] = xy[i][1] = qo_double_nan();
              continue;
            }
            // At s = +-1 the quotient below would divide by zero or take the root of zero, so
            // values at or close to the poles are set to them directly.
            if (s == -1.0 || s == 1.0) {
              phi = s * kHalfPi;
            } else if (qo_eq(s, s >= 0.0 ? 1.0 : -1.0)) {
              phi = s >= 0.0 ? kHalfPi : -kHalfPi;
            } else {
              // Uses tan^2(pi/4 + u/2) = (1 + s) / (1 - s), hence the squared GaussT0. q is the
              // squared tangent for chi, and 1 - 2 / (q + 1) turns it back into a sine. With both
              // constants 1, s = 0.6 gives q = 1.6 / 0.4 = 4 and 1 - 2/5 = 0.6.
              const double q = std::pow((1.0 + s) / ((1.0 - s) * d[K::GaussT0] * d[K::GaussT0]),
                                        1.0 / d[K::GaussB]);
              phi = qo_chi_to_phi_wconst(d.at(K::Block), fig.e2, std::asin(1.0 - 2.0 / (q + 1.0)));
            }
          }
          xy[i][0] = qo_delta(dlam + lam0);
          xy[i][1] = phi;
          ++count;
        }
        return count;
      });
}

int32_t qo_prj_krovak_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

// Absent scales mean 1, not the generic default of 0.
void qo_prj_krovak_parm(qo_struct_t **slots, double *parm) {
  if (slots == nullptr || parm == nullptr) return;
  // The inverse divides by both scales and the forward multiplies by them, so a 0 here would lose
  // the point. A slot that is present keeps its value.
  if (slots[qo_slot::X_Scale] == nullptr) parm[qo_slot::X_Scale] = 1.0;
  if (slots[qo_slot::Y_Scale] == nullptr) parm[qo_slot::Y_Scale] = 1.0;
}

}  // namespace

// constinit makes the compiler reject the record unless it can be built at compile time, so it is
// ready before any dynamic initialisation runs. The null fills the place where a comparison
// function can go.
extern "C" constinit const QO_PRJ_VECTOR qo_prj_krovak_vector =
    qo_prj_record(QO_PRJ_KROVAK, "Krovak", qo_prj_krovak_fwd, qo_prj_krovak_inv,
                  qo_prj_krovak_constants, qo_prj_krovak_valid, nullptr, qo_prj_krovak_parm);
