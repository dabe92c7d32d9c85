/* Double_Stereographic: the ellipsoid mapped conformally onto a Gaussian sphere of radius R, that
 * sphere projected by Stereographic about the image of the origin (EPSG oblique stereographic).
 * On a sphere it is Stereographic itself.
 * Formulas: EPSG Guidance Note 7-2, Oblique Stereographic. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Double constants: 2 R k0, sin chi0, cos chi0 (Stereographic's sphere layout), then R, chi0,
// the longitude factor n, the latitude constant c and the conformal-latitude block.
enum class K {
  // The first three doubles keep this order because the array is handed as it stands to the
  // functions of Stereographic, for a sphere as well as for the Gaussian sphere.
  R2,
  SinChi0,
  CosChi0,
  Radius,
  Chi0,
  N,
  C,
  // Must stay last, because its index serves as the count of the seven doubles before it.
  Block,
};
// Covers R2, SinChi0 and CosChi0; the enumerators after them have no storage on a sphere.
constexpr int32_t kSphereDoubles = 3;
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::Block) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;

// tan(pi/4 + v/2), both poles finite.
double t_of(double v) {
  return qo_tan_pid4_plus_phid2(0, 0, v);
}

// The Gaussian sphere and Stereographic's parameters on it: central meridian 0, the scale and
// the Gaussian latitude of the origin.
struct Gaussian {
  double sphere[2];
  double parm[QO_PARM_ARRAY_SIZE] = {};
  // The squared eccentricity of 0 marks the figure as a sphere. Slots not set here stay 0, central
  // meridian included, since the conversions handle that longitude themselves.
  Gaussian(QoPrjConsts<K> d, const double *parm_in) : sphere{d[K::Radius], 0.0} {
    parm[qo_slot::Scale_Factor] = parm_in[qo_slot::Scale_Factor];
    parm[qo_slot::Latitude_Of_Origin] = d[K::Chi0];
  }
};

// Beyond A = 2 pi / n - pi the longitude band is compressed so that n dlam stays in [-pi, pi].
double fold_limit(double n) {
  // At n = 1 the limit is pi and nothing is compressed. At n = 1.002 it is 3.129051, and a
  // difference of pi becomes (pi + 3.129051) / 2 = 3.135322, which times n is pi again.
  return (kPi - kPi / n) * -2.0 + kPi;
}

}  // namespace

int32_t qo_prj_double_stereographic_constants(qo_constants *c, const double *sphere, double *parm) {
  const QoPrjAttached k = qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (k.d == nullptr) return -1;
  const QoPrjConsts<K, double> d(k.d);
  const auto [a, e2, on_sphere] = k.f;
  const int32_t count = k.count;
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const double k0 = parm[qo_slot::Scale_Factor];
  // Returns before the ellipsoid's constants are written, as the array has only three doubles
  // here.
  if (on_sphere) {
    d[K::R2] = 2.0 * a * k0;
    d[K::SinChi0] = std::sin(phi0);
    d[K::CosChi0] = std::cos(phi0);
    return count;
  }
  double *block = d.at(K::Block);
  // Filled first, because the latitude constant below is computed through this block.
  qo_chi_conformal_constants(block, 0, e2);
  const double e = std::sqrt(e2);
  double g, n, chi0, sin_chi0, cos_chi0, cc;
  // At a pole cos phi0 is 0, so the general formula for n would also give 1. Setting the sine and
  // cosine directly keeps them exactly 1 or -1 and 0, free of rounding.
  if (qo_eq(phi0, kHalfPi) || qo_eq(phi0, -kHalfPi)) {
    g = phi0 > 0.0 ? 1.0 : -1.0;
    n = 1.0;
    chi0 = g * kHalfPi;
    sin_chi0 = g;
    cos_chi0 = 0.0;
    cc = std::pow((1.0 + e) / (1.0 - e), e / 2.0);
  } else {
    g = std::sin(phi0);
    const double c2 = std::cos(phi0) * std::cos(phi0);
    // The root is never below 1 for e2 in [0, 1), so g / n stays within the domain of asin. With
    // e2 = 0.0067 and an origin at 45 degrees, n is about 1.00084.
    n = std::sqrt(1.0 + e2 * c2 * c2 / (1.0 - e2));
    chi0 = std::asin(g / n);
    // Chosen so that the forward formula takes the origin exactly to chi0: c times t of its
    // conformal latitude to the power n equals t of chi0.
    cc = t_of(chi0) * std::pow(t_of(qo_phi_to_chi_wconst(block, e2, phi0)), -n);
    sin_chi0 = std::sin(chi0);
    cos_chi0 = std::cos(chi0);
  }
  // The geometric mean of the two principal radii of curvature at the origin. At the equator it is
  // a sqrt(1 - e2), the semi-minor axis; at a pole it is a / sqrt(1 - e2).
  const double radius = std::sqrt(1.0 - e2) * a / (1.0 - e2 * g * g);
  d[K::R2] = 2.0 * radius * k0;
  d[K::SinChi0] = sin_chi0;
  d[K::CosChi0] = cos_chi0;
  d[K::Radius] = radius;
  d[K::Chi0] = chi0;
  d[K::N] = n;
  d[K::C] = cc;
  return count;
}

int32_t qo_prj_double_stereographic_fwd(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *ivals,
                                        const double *dvals) {
  // Caller-supplied constants can go straight through, since those made for a sphere already have
  // the layout of Stereographic. A null sphere skips this branch.
  if (sphere != nullptr && qo_sphere(sphere[1]))
    return qo_prj_stereographic_vector.forward(sphere, parm, n, xy, ivals, dvals);
  return qo_prj_call(
      qo_prj_double_stereographic_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const int32_t *iv, const double *dv, QoPrjFigure) {
        const QoPrjConsts<K> d(dv);
        const double e2 = sphere[1];
        const double lam0 = parm[qo_slot::Central_Meridian];
        const double limit = fold_limit(d[K::N]);
        for (int32_t i = 0; i < n; ++i) {
          // The difference is brought into one turn before the fold, which is defined only for
          // values between -pi and pi.
          double dlam = qo_delta(xy[i][0] - lam0);
          const double phi = xy[i][1];
          if (std::fabs(dlam) > limit)
            dlam = dlam > 0.0 ? (dlam + limit) / 2.0 : (dlam - limit) / 2.0;
          xy[i][0] = d[K::N] * dlam;
          // Only the north pole needs a case of its own, as t grows without bound towards it.
          // Towards the south pole t falls to 0, the arctangent with it, and the result tends to
          // -pi/2.
          xy[i][1] =
              qo_eq(phi, kHalfPi)
                  ? kHalfPi
                  : 2.0 * std::atan(d[K::C] *
                                    std::pow(t_of(qo_phi_to_chi_wconst(d.at(K::Block), e2, phi)),
                                             d[K::N])) -
                        kHalfPi;
        }
        // The points now hold longitude and latitude on the Gaussian sphere. Stereographic turns
        // them into x and y in the same array, and its count becomes the result.
        Gaussian gs(d, parm);
        return qo_prj_stereographic_vector.forward(gs.sphere, gs.parm, n, xy, iv, dv);
      });
}

int32_t qo_prj_double_stereographic_inv(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *ivals,
                                        const double *dvals) {
  if (sphere != nullptr && qo_sphere(sphere[1]))
    return qo_prj_stereographic_vector.inverse(sphere, parm, n, xy, ivals, dvals);
  return qo_prj_call(
      qo_prj_double_stereographic_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const int32_t *iv, const double *dv, QoPrjFigure) {
        const QoPrjConsts<K> d(dv);
        const double e2 = sphere[1];
        const double lam0 = parm[qo_slot::Central_Meridian];
        const double limit = fold_limit(d[K::N]);
        Gaussian gs(d, parm);
        // Runs before the loop, which expects longitudes and latitudes on the Gaussian sphere in
        // xy.
        qo_prj_stereographic_vector.inverse(gs.sphere, gs.parm, n, xy, iv, dv);
        for (int32_t i = 0; i < n; ++i) {
          double lam = xy[i][0] / d[K::N];
          const double chi = xy[i][1];
          // Undoes the compression. A folded difference is the mean of the original and the limit,
          // so it still exceeds the limit and the same test finds it: 2 * 3.135322 - 3.129051
          // gives pi back.
          if (std::fabs(lam) > limit) lam = lam > 0.0 ? 2.0 * lam - limit : 2.0 * lam + limit;
          double phi;
          // Poles pass through unchanged, exactly or after snapping, so they never reach the
          // powers and the conformal-latitude conversion below.
          if (chi == kHalfPi || chi == -kHalfPi) {
            phi = chi;
          } else if (qo_eq(std::fabs(chi), kHalfPi)) {
            phi = chi > 0.0 ? kHalfPi : -kHalfPi;
          } else {
            // The forward steps in reverse: divide by c, take the n-th root, recover the conformal
            // latitude from the arctangent, then convert it to the geodetic latitude.
            phi = qo_chi_to_phi_wconst(
                d.at(K::Block), e2,
                2.0 * std::atan(std::pow(t_of(chi) / d[K::C], 1.0 / d[K::N])) - kHalfPi);
          }
          // The central meridian is added only after unfolding, because the fold is symmetric
          // about it; the sum is then reduced to one turn.
          xy[i][0] = qo_delta(lam + lam0);
          xy[i][1] = phi;
        }
        return n;
      });
}

// The result is that of qo_prj_tm_valid unchanged, so a change to that check also changes which
// parameters are accepted here.
int32_t qo_prj_double_stereographic_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_tm_valid(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_double_stereographic_vector =
    qo_prj_record(QO_PRJ_DOUBLE_STEREOGRAPHIC, "Double_Stereographic",
                  qo_prj_double_stereographic_fwd, qo_prj_double_stereographic_inv,
                  qo_prj_double_stereographic_constants, qo_prj_double_stereographic_valid);
