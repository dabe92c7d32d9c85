/* Transverse_Mercator_Complex: the exact ellipsoidal transverse Mercator with complex Jacobi
 * elliptic functions of parameter e2, solved point by point by Newton's method in the complex
 * plane; no series is cut, so it stays exact far from the central meridian. A point whose
 * iteration does not settle becomes NaN and is not counted. Closed forms on the sphere.
 * Formulas: after L. P. Lee, Conformal Projections Based on Elliptic Functions, Cartographica
 * Monograph 16 (1976), the transverse Mercator. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_complex.h"
#include "coord/core/math/qo_ellint.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Layout of the ellipsoidal constants.
enum class K {
  ScaledRadius,  // a k0
  OneMinusE2,
  E,
  Epsilon,   // 2^-53
  Relative,  // 2^-52, relative part of the convergence test
  Absolute,  // 2^-26.5, absolute part
  Y0,        // northing of the latitude of origin, metres
  ConformalBlock,
};
constexpr int32_t kEllipsoidDoubles =
    qo_prj_count(K::ConformalBlock) + QO_AUXLAT_CONSTANTS_COUNT;  // 25
constexpr int32_t kSphereDoubles = qo_prj_count(QoPrjTmSphere::Count);
constexpr int32_t kIntegers = 2;
constexpr int kMaxNewton = 50;
constexpr double kHalfPi = std::numbers::pi / 2.0;

using Z = qo_dcomplex;
Z operator+(Z a, Z b) {
  return qo_dcomp_add(a, b);
}
Z operator-(Z a, Z b) {
  return qo_dcomp_sub(a, b);
}
Z operator*(Z a, Z b) {
  return qo_dcomp_mult(a, b);
}
Z operator/(Z a, Z b) {
  return qo_dcomp_div(a, b);
}
Z real(double x) {
  return {x, 0.0};
}

// The Newton step is final once |z' - z| / 2 < |z'| 2^-52 + 2^-26.5.
bool settled(QoPrjConsts<K> d, Z next, Z prev) {
  return qo_dcomp_abs(next) * d[K::Relative] + d[K::Absolute] > qo_dcomp_abs(next - prev) / 2.0;
}

// atanh z as (log(1 + z) - log(1 - z)) / 2: near z = 1, where the points near the poles
// take it, the differences 1 - z keep their precision.
Z atanh(Z z) {
  const Z one = real(1.0);
  const Z d = qo_dcomp_log(one + z) - qo_dcomp_log(one - z);
  return {d.re / 2.0, d.im / 2.0};
}

// atanh(s) - e atanh(e s): isometric latitude plus i times the longitude difference.
Z isometric(Z s, double e) {
  return atanh(s) - real(e) * atanh(real(e) * s);
}

// Newton's method for atanh(sn z) - e atanh(e sn z) = w from *zeta, at most 50 steps; true
// with the solution in *zeta when a step settles.
bool solve_forward(QoPrjConsts<K> d, double e2, Z w, Z *zeta) {
  const double e = d[K::E];
  const Z one = real(1.0);
  for (int iter = 0; iter < kMaxNewton; ++iter) {
    const Z s = qo_dcomp_sn(*zeta, e2);
    const Z f = isometric(s, e) - w;
    const Z es = real(e) * s;
    const Z deriv = real(d[K::OneMinusE2]) /
                    (qo_dcomp_sqrt((one - s) * (one + s)) * qo_dcomp_sqrt((one - es) * (one + es)));
    const Z next = *zeta - f / deriv;
    const bool done = settled(d, next, *zeta);
    *zeta = next;
    if (done) return true;
  }
  return false;
}

int32_t qo_prj_tm_complex_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const double k0 = parm[qo_slot::Scale_Factor];
  const bool on_sphere = qo_sphere(e2);
  int32_t count = 0;
  double *dvals =
      qo_prj_tm_attach(c, sphere, k0, kIntegers, kSphereDoubles, kEllipsoidDoubles, &count);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  if (on_sphere) return count;

  // The northing of the origin: this projection's own forward of (lam0, phi0) with the origin
  // on the equator, which builds and frees its own constants.
  const double lam0 = parm[qo_slot::Central_Meridian];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  double y0 = 0.0;
  if (!qo_zero(phi0)) {
    double origin_parm[QO_PARM_ARRAY_SIZE] = {};
    origin_parm[qo_slot::Central_Meridian] = lam0;
    origin_parm[qo_slot::Scale_Factor] = k0;
    double xy[1][2] = {{lam0, phi0}};
    qo_prj_transverse_mercator_complex_vector.forward(sphere, origin_parm, 1, xy, nullptr, nullptr);
    y0 = xy[0][1];
  }
  const double epsilon = std::ldexp(1.0, -53);
  d[K::ScaledRadius] = a * k0;
  d[K::OneMinusE2] = 1.0 - e2;
  d[K::E] = std::sqrt(e2);
  d[K::Epsilon] = epsilon;
  d[K::Relative] = 2.0 * epsilon;
  d[K::Absolute] = std::sqrt(epsilon);
  d[K::Y0] = y0;
  qo_chi_conformal_constants(d.at(K::ConformalBlock), 0, e2);
  return count;
}

int32_t qo_prj_tm_complex_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *ivals, const double *dvals) {
  auto ellipsoid = [&](const int32_t *, const double *dv) {
    const QoPrjConsts<K> d(dv);
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double e2 = sphere[1];
    const double e = d[K::E];
    const double quarter = qo_elliptic1_complete(e2);
    int32_t counted = 0;
    for (int32_t i = 0; i < n; ++i) {
      const double lam = qo_delta(xy[i][0] - lam0);
      const double phi = qo_prj_snap_pole(xy[i][1]);
      if (std::fabs(phi) == kQoPrjPoleLatitude) {
        // The iteration cannot start at a pole (its isometric latitude is some 31 out); the
        // pole lies on the central meridian at the meridian quadrant.
        xy[i][0] = 0.0;
        xy[i][1] = std::copysign(d[K::ScaledRadius] * qo_ellint2(e2), phi) - d[K::Y0];
        ++counted;
        continue;
      }
      const double chi = qo_phi_to_chi_wconst(d.at(K::ConformalBlock), e2, phi);
      const Z w = {std::log(qo_tan_pid4_plus_phid2(0, 1, chi)), lam};
      // The solution on the sphere starts the iteration; within some ten kilometres of a pole
      // it lies too close to the quarter period for Newton's method, which then starts again
      // from it stretched to the ellipsoid's quarter period.
      const Z sphere_start = qo_dcomp_asin(qo_dcomp_tanh(w));
      Z zeta = sphere_start;
      bool found = solve_forward(d, e2, w, &zeta);
      if (!found) {
        zeta = real(quarter / kHalfPi) * sphere_start;
        found = solve_forward(d, e2, w, &zeta);
      }
      if (!found) {
        xy[i][0] = xy[i][1] = qo_double_nan();
        continue;
      }
      const Z s = qo_dcomp_sn(zeta, e2);
      const Z one = real(1.0);
      const Z es = real(e) * s;
      const Z t = qo_dcomp_iellint2(zeta, e2) -
                  real(e2) * s * qo_dcomp_sqrt((one - s) * (one + s) / ((one - es) * (one + es)));
      xy[i][0] = d[K::ScaledRadius] * t.im;
      xy[i][1] = d[K::ScaledRadius] * t.re - d[K::Y0];
      ++counted;
    }
    return counted;
  };
  return qo_prj_tm_call(true, qo_prj_tm_complex_constants, sphere, parm, n, xy, ivals, dvals,
                        ellipsoid);
}

int32_t qo_prj_tm_complex_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *ivals, const double *dvals) {
  auto ellipsoid = [&](const int32_t *, const double *dv) {
    const QoPrjConsts<K> d(dv);
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double e2 = sphere[1];
    const double e = d[K::E];
    int32_t counted = 0;
    for (int32_t i = 0; i < n; ++i) {
      const Z t = {(xy[i][1] + d[K::Y0]) / d[K::ScaledRadius], xy[i][0] / d[K::ScaledRadius]};
      Z zeta = t;
      bool found = false;
      for (int iter = 0; iter < kMaxNewton && !found; ++iter) {
        const Z s = qo_dcomp_sn(zeta, e2);
        const Z s2 = s * s;
        const Z one = real(1.0);
        const Z dn2 = one - real(e2) * s2;
        const Z g =
            qo_dcomp_iellint2(zeta, e2) - real(e2) * s * qo_dcomp_sqrt((one - s2) / dn2) - t;
        const Z deriv = dn2 - real(e2) * ((one - s2) - real(d[K::OneMinusE2]) * s2 / dn2);
        const Z next = zeta - g / deriv;
        found = settled(d, next, zeta);
        zeta = next;
      }
      if (!found) {
        xy[i][0] = xy[i][1] = qo_double_nan();
        continue;
      }
      const Z w = isometric(qo_dcomp_sn(zeta, e2), e);
      const double chi = 2.0 * std::atan(std::exp(w.re)) - std::numbers::pi / 2.0;
      xy[i][0] = qo_delta(w.im + lam0);
      xy[i][1] = qo_chi_to_phi_wconst(d.at(K::ConformalBlock), e2, chi);
      ++counted;
    }
    return counted;
  };
  return qo_prj_tm_call(false, qo_prj_tm_complex_constants, sphere, parm, n, xy, ivals, dvals,
                        ellipsoid);
}

int32_t qo_prj_tm_complex_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_tm_valid(slots, name, err);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_transverse_mercator_complex_vector = qo_prj_record(
    QO_PRJ_TRANSVERSE_MERCATOR_COMPLEX, "Transverse_Mercator_Complex", qo_prj_tm_complex_fwd,
    qo_prj_tm_complex_inv, qo_prj_tm_complex_constants, qo_prj_tm_complex_valid);
