/* Laborde_Oblique_Mercator: the grid of Madagascar. The ellipsoid goes conformally to a Gaussian
 * sphere touching it at the centre latitude, the sphere turns so that the centre lies on its
 * equator, and the Mercator of the turned sphere, written as one complex number H, is corrected by
 * the cubic H + G H^3 with G fixed by the azimuth of the centre line. The inverse solves the cubic
 * by Newton's method.
 * Formulas: EPSG Guidance Note 7-2, Laborde Oblique Mercator. */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_complex.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Projects longitude and latitude to the grid and back by way of a Gaussian sphere, an oblique
// Mercator written as a complex number and a cubic correction. The constants function prepares the
// sphere, its turn and the complex factor G; forward and inverse receive these through
// qo_prj_call, indexed by K, and overwrite xy in place. The forward evaluates the cubic directly,
// while the inverse has to iterate for its root before it undoes the turn and the Gaussian sphere.
// In the complex numbers northing is the real part and easting the imaginary part, so x and y
// change places on the way in and out. Both directions return n.
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;
constexpr int32_t kIntegers = 2;
// All nine scalars are stored on a sphere too, with B and K set to 1, so both directions read the
// same slots for either figure.
constexpr int32_t kSphereCount = 9;
// The nine scalars and 18 doubles from slot 9 on for the conformal-latitude block.
constexpr int32_t kEllipsoidCount = 27;
// Upper bound on the Newton loop, so that a point that does not converge still ends it.
constexpr int kNewtonSteps = 5000;

// The constants, by index.
enum class K {
  B,        // exponent of the Gaussian sphere
  K,        // its constant
  R,        // its radius times the scale
  CosPhiS,  // the centre latitude on the sphere
  SinPhiS,
  G1,  // G = g1 + i g2
  G2x3,
  G1x3,
  G2,
  Block,  // conformal-latitude block
};

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},     {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR}, {qo_parm::Azimuth, QO_SEV_ERROR},
};

// An absolute tolerance: it is meant for values of the order of 1, such as components of a unit
// vector or coordinates already divided by the radius, not for metres.
bool near_zero(double v) {
  return std::fabs(v) <= QO_EPS;
}

// Returns the number of doubles stored, or -1 on a null argument or failed storage. The azimuth
// part at the end is shared by the sphere and the ellipsoid.
int32_t qo_prj_laborde_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2) != 0;
  const int32_t count = on_sphere ? kSphereCount : kEllipsoidCount;
  double *dvals = qo_prj_constants_attach(c, kIntegers, count);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const double phic = parm[qo_slot::Latitude_Of_Center];
  const double k0 = parm[qo_slot::Scale_Factor];
  if (on_sphere) {
    d[K::B] = 1.0;
    d[K::K] = 1.0;
    d[K::R] = a * k0;
    d[K::CosPhiS] = std::cos(phic);
    d[K::SinPhiS] = std::sin(phic);
  } else {
    double *block = d.at(K::Block);
    qo_chi_conformal_constants(block, 0, e2);
    // At a pole the general K is a quotient of two unbounded tangents, so its limit is used,
    // inverted for the south. B is 1 since cos^4 vanishes, and R is the general radius with sin^2
    // = 1: sqrt(1 - e2) / (1 - e2) = 1 / sqrt(1 - e2).
    if (qo_prj_at_pole(phic)) {
      const double e = std::sqrt(e2);
      const double k = std::pow((1.0 + e) / (1.0 - e), e / 2.0);
      d[K::B] = 1.0;
      d[K::K] = phic > 0.0 ? k : 1.0 / k;
      d[K::R] = a * k0 / std::sqrt(1.0 - e2);
      d[K::CosPhiS] = 0.0;
      d[K::SinPhiS] = phic > 0.0 ? 1.0 : -1.0;
    } else {
      const double cc = std::cos(phic);
      const double sc = std::sin(phic);
      const double b = std::sqrt(1.0 + e2 * cc * cc * cc * cc / (1.0 - e2));
      // b is at least 1, so the quotient stays in the range of asin and of the square root taken
      // for CosPhiS.
      const double sin_s = sc / b;
      const double phis = std::asin(sin_s);
      const double chic = qo_phi_to_chi_wconst(block, e2, phic);
      d[K::B] = b;
      // Chosen so that the centre's conformal latitude chic maps exactly to phis. The block was
      // filled above, which the call for chic depends on.
      d[K::K] =
          qo_tan_pid4_plus_phid2(1, 1, phis) / std::pow(qo_tan_pid4_plus_phid2(1, 1, chic), b);
      d[K::R] = a * k0 * std::sqrt(1.0 - e2) / (1.0 - e2 * sc * sc);
      // The positive root is right because phis lies between -90 and 90 degrees.
      d[K::CosPhiS] = std::sqrt(1.0 - sin_s * sin_s);
      d[K::SinPhiS] = sin_s;
    }
  }
  const double s = std::sin(parm[qo_slot::Azimuth]);
  const double co = std::cos(parm[qo_slot::Azimuth]);
  // G = sin(A) (sin(A) + i cos(A)) / 6 for the azimuth A. For 30 degrees g1 = 0.25 / 6 = 0.04167
  // and g2 = 0.5 * 0.8660 / 6 = 0.07217. For A = 0 both vanish and the cubic term with them. The
  // tripled values are the binomial factors of H^3, stored once for the forward.
  d[K::G1] = s * s / 6.0;
  d[K::G2x3] = (s * co / 6.0) * 3.0;
  d[K::G1x3] = (s * s / 6.0) * 3.0;
  d[K::G2] = s * co / 6.0;
  return count;
}

int32_t qo_prj_laborde_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                           const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_laborde_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure fig) {
        const QoPrjConsts<K> d(dv);
        const double b = d[K::B];
        const double cs = d[K::CosPhiS];
        const double ss = d[K::SinPhiS];
        for (int32_t i = 0; i < n; ++i) {
          // Longitude on the Gaussian sphere, so the difference from the centre is stretched by b.
          const double l = b * qo_delta(xy[i][0] - parm[qo_slot::Longitude_Of_Center]);
          const double phi = xy[i][1];
          const double psi =
              fig.on_sphere ? phi : qo_phi_to_chi_wconst(d.at(K::Block), fig.e2, phi);
          double cos_p;
          double sin_p;
          // The tangent below is unbounded at the north pole, so sine and cosine are set exactly
          // and the latitude formula is skipped.
          if (qo_prj_at_pole(psi)) {
            cos_p = 0.0;
            sin_p = psi >= 0.0 ? 1.0 : -1.0;
          } else {
            const double p =
                fig.on_sphere
                    ? psi
                    : 2.0 * std::atan(d[K::K] * std::pow(qo_tan_pid4_plus_phid2(1, 1, psi), b)) -
                          kHalfPi;
            cos_p = std::cos(p);
            sin_p = std::sin(p);
          }
          // The point as a unit vector on the turned sphere. U points at the centre, V north and W
          // east: for P = phis and l = 0 it comes out as (1, 0, 0).
          const double big_u = cos_p * std::cos(l) * cs + sin_p * ss;
          const double big_v = sin_p * cs - cos_p * std::cos(l) * ss;
          const double big_w = cos_p * std::sin(l);
          double h1;
          double h2;
          // With U and V both near 0 the point is a quarter turn east or west of the centre, where
          // W = +-1 makes the logarithm below unbounded and the angle h1 undefined.
          if (near_zero(qo_zabs(big_u, big_v))) {
            h1 = 0.0;
            h2 = qo_double_infinity(big_w >= 0.0 ? 1 : -1);
          } else {
            h1 = std::atan2(big_v, big_u);
            // Mercator ordinate of the turned sphere, the inverse hyperbolic tangent of W.
            h2 = 0.5 * std::log((1.0 + big_w) / (1.0 - big_w));
          }
          const double r = d[K::R];
          // Imaginary part of H + G H^3 multiplied out, with H = h1 + i h2: h2 + g2 (h1^3 - 3 h1
          // h2^2) + g1 (3 h1^2 h2 - h2^3).
          xy[i][0] = r * ((((d[K::G2] * h1 * h1 * h1 + h2) + d[K::G1x3] * h1 * h1 * h2) -
                           d[K::G2x3] * h1 * h2 * h2) -
                          d[K::G1] * h2 * h2 * h2);
          // The real part: h1 + g1 (h1^3 - 3 h1 h2^2) - g2 (3 h1^2 h2 - h2^3). A sign changed in
          // one of the two expressions breaks the agreement with the inverse, which works on the
          // complex form.
          xy[i][1] = r * ((((d[K::G1] * h1 * h1 * h1 + h1) - d[K::G2x3] * h1 * h1 * h2) -
                           d[K::G1x3] * h1 * h2 * h2) +
                          d[K::G2] * h2 * h2 * h2);
        }
        return n;
      });
}

int32_t qo_prj_laborde_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                           const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_laborde_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure fig) {
        const QoPrjConsts<K> d(dv);
        const double b = d[K::B];
        const double cs = d[K::CosPhiS];
        const double ss = d[K::SinPhiS];
        const qo_dcomplex g = {d[K::G1], d[K::G2]};
        const qo_dcomplex two = {2.0, 0.0};
        const qo_dcomplex three = {3.0, 0.0};
        const qo_dcomplex one = {1.0, 0.0};
        for (int32_t i = 0; i < n; ++i) {
          // y goes into the real part and x into the imaginary part, matching the forward.
          const qo_dcomplex z = {xy[i][1] / d[K::R], xy[i][0] / d[K::R]};
          qo_dcomplex h = {0.0, 0.0};
          // At the centre the starting quotient would be 0 / 0; the root there is 0, so h stays as
          // initialised.
          if (!near_zero(z.re) || !near_zero(z.im)) {
            const qo_dcomplex z3 = qo_dcomp_mult(z, qo_dcomp_mult(z, z));
            // The quotient equals 1 / (1 + g z^2), so the iteration starts near 1 for small z and
            // not near z itself. With g = 0 and z = 0.1 it starts at 1 and the first step already
            // gives 0.1.
            h = qo_dcomp_div(z, qo_dcomp_add(z, qo_dcomp_mult(g, z3)));
            for (int step = 0; step < kNewtonSteps; ++step) {
              const qo_dcomplex h2 = qo_dcomp_mult(h, h);
              const qo_dcomplex h3 = qo_dcomp_mult(h, h2);
              const qo_dcomplex r = qo_dcomp_sub(z, qo_dcomp_add(h, qo_dcomp_mult(g, h3)));
              // Stops once the real part of the residual is within QO_EPS. If the step limit is
              // reached first, the last h is used.
              if (near_zero(r.re)) break;
              // Newton's step for h + g h^3 - z = 0, rearranged: h - f / f' = (z + 2 g h^3) / (1 +
              // 3 g h^2).
              h = qo_dcomp_div(qo_dcomp_add(z, qo_dcomp_mult(two, qo_dcomp_mult(g, h3))),
                               qo_dcomp_add(qo_dcomp_mult(three, qo_dcomp_mult(g, h2)), one));
            }
          }
          const double h1 = h.re;
          const double h2 = h.im;
          const double eh = std::exp(h2);
          // The hyperbolic tangent of h2, which is W again. For h2 = ln 2, eh = 2 and s = 1 - 2/5
          // = 0.6. If exp overflows to infinity the fraction is 0 and s is 1, so large eastings do
          // not yield NaN here.
          const double s = 1.0 - 2.0 / (eh * eh + 1.0);
          const double c = std::sqrt(1.0 - s * s);
          // Turns U and V back by the centre latitude: xp is cos(P) cos(l) and yp is sin(P) on the
          // Gaussian sphere.
          const double xp = c * std::cos(h1) * cs - c * std::sin(h1) * ss;
          const double yp = c * std::cos(h1) * ss + c * std::sin(h1) * cs;
          double lam;
          double phi;
          // At a pole the longitude is undefined; 0 makes the point come out on the longitude of
          // the centre. The sign of yp tells which pole it is.
          if (near_zero(qo_zabs(xp, s))) {
            lam = 0.0;
            phi = yp >= 0.0 ? kHalfPi : -kHalfPi;
          } else {
            lam = std::atan2(s, xp);
            // Near +-1 the latitude is snapped to the pole, because the quotient below divides by
            // 1 - yp.
            if (yp == -1.0 || (yp < 0.0 && qo_eq(yp, -1.0))) {
              phi = -kHalfPi;
            } else if (yp == 1.0 || (yp >= 0.0 && qo_eq(yp, 1.0))) {
              phi = kHalfPi;
            } else {
              // Squared tangent of pi/4 + P/2, freed of K; the power 1 / b and the next step then
              // give sin(psi). On the sphere b and K are 1 and the result is simply asin(yp).
              const double v = (1.0 + yp) / ((1.0 - yp) * d[K::K] * d[K::K]);
              const double psi = std::asin(1.0 - 2.0 / (std::pow(v, 1.0 / b) + 1.0));
              phi = fig.on_sphere ? psi : qo_chi_to_phi_wconst(d.at(K::Block), fig.e2, psi);
            }
          }
          // Undoes the stretch by b before the longitude of the centre is added back.
          xy[i][0] = qo_delta(lam / b + parm[qo_slot::Longitude_Of_Center]);
          xy[i][1] = phi;
        }
        return n;
      });
}

int32_t qo_prj_laborde_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_laborde_oblique_mercator_vector =
    qo_prj_record(QO_PRJ_LABORDE_OBLIQUE_MERCATOR, "Laborde_Oblique_Mercator", qo_prj_laborde_fwd,
                  qo_prj_laborde_inv, qo_prj_laborde_constants, qo_prj_laborde_valid);

/* The same record under its short name. */
extern "C" STGEOM_EXPORT const QO_PRJ_VECTOR qo_prj_laborde_vector
    __attribute__((alias("qo_prj_laborde_oblique_mercator_vector")));
