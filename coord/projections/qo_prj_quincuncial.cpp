/* The square of the conformal world maps on Jacobi's cn with parameter 1/2, shared by the
 * quincuncial map and Adams' square: the conformal sphere about the centre, cn(z) = w solved for
 * z, the hemisphere about (0, 0) in and out of the square, and the outline tests. */
#include "coord/projections/qo_prj_quincuncial.h"

#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellint.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"

namespace {

constexpr int kMaxNewton = 25;
constexpr int kMaxPolish = 4;
constexpr double kStepEps = 4.440892098500626e-16;  // 2^-51

}  // namespace

QoQuincuncialAspect qo_prj_quincuncial_aspect(double phi) {
  if (phi == 0.0 || std::fabs(phi) <= QO_EPS) return QoQuincuncialAspect::kEquatorial;
  if (qo_eq(std::fabs(phi), kQoPrjHalfPi)) return QoQuincuncialAspect::kPolar;
  return QoQuincuncialAspect::kOblique;
}

QoQuincuncialCentre qo_prj_quincuncial_centre(double a, double e2, double phi, double *block) {
  if (qo_sphere(e2)) return {phi, a};
  qo_chi_conformal_constants(block, 0, e2);
  const double chi = qo_phi_to_chi_wconst(block, e2, phi);
  switch (qo_prj_quincuncial_aspect(phi)) {
    case QoQuincuncialAspect::kEquatorial:
      return {chi, a};
    case QoQuincuncialAspect::kPolar: {
      const double e = std::sqrt(e2);
      return {chi, a / std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e))};
    }
    case QoQuincuncialAspect::kOblique:
      break;
  }
  return {chi, a * std::cos(phi) / (qo_w(e2, phi) * std::cos(chi))};
}

qo_dcomplex qo_prj_quincuncial_w(double alpha, double p) {
  return {-qo_cos(alpha) * p, qo_sin(alpha) * p};
}

namespace {

// The root z of cn(z | 1/2) = w polished where Newton's method on cn stalls: at the zeros of
// sn (w = +-1) and of dn (w = +-i) cn has a double root, and there the residual test leaves
// 2^-26 of z. Each step takes whichever of cn, sn and dn changes fastest at z, with its value
// from w (sn^2 = (1 - w)(1 + w), dn^2 = (1 + iw)(1 - iw) / 2, the root nearer its value at z).
qo_dcomplex polish(qo_dcomplex z, qo_dcomplex w) {
  const double m = kQoQuincuncialM;
  const qo_dcomplex s2 = qo_dcomp_mult({1.0 - w.re, -w.im}, {1.0 + w.re, w.im});
  const qo_dcomplex d2 = qo_dcomp_mult({(1.0 - w.im) / 2.0, w.re / 2.0}, {1.0 + w.im, -w.re});
  const qo_dcomplex s = qo_dcomp_sqrt(s2), d = qo_dcomp_sqrt(d2);
  const auto nearer = [](qo_dcomplex root, qo_dcomplex v) {
    const qo_dcomplex neg{-root.re, -root.im};
    return qo_dcomp_abs(qo_dcomp_sub(v, root)) <= qo_dcomp_abs(qo_dcomp_sub(v, neg)) ? root : neg;
  };
  for (int step = 0; step < kMaxPolish; ++step) {
    const qo_dcomplex sn = qo_dcomp_sn(z, m), cn = qo_dcomp_cn(z, m), dn = qo_dcomp_dn(z, m);
    const qo_dcomplex dcn = qo_dcomp_mult({-sn.re, -sn.im}, dn);
    const qo_dcomplex dsn = qo_dcomp_mult(cn, dn);
    const qo_dcomplex ddn = qo_dcomp_mult({-m * sn.re, -m * sn.im}, cn);
    const double acn = qo_dcomp_abs(dcn), asn = qo_dcomp_abs(dsn), adn = qo_dcomp_abs(ddn);
    qo_dcomplex delta;
    if (acn >= asn && acn >= adn) {
      delta = qo_dcomp_div(qo_dcomp_sub(cn, w), dcn);
    } else if (asn >= adn) {
      delta = qo_dcomp_div(qo_dcomp_sub(sn, nearer(s, sn)), dsn);
    } else {
      delta = qo_dcomp_div(qo_dcomp_sub(dn, nearer(d, dn)), ddn);
    }
    if (!std::isfinite(delta.re) || !std::isfinite(delta.im)) break;
    z = qo_dcomp_sub(z, delta);
    if (qo_dcomp_abs(delta) <= QO_EPS_52 * (qo_dcomp_abs(z) + 1.0)) break;
  }
  return z;
}

// z with cn(z | 1/2) = w by Newton's method from F(arccos w | 1/2), then polished; well
// conditioned for |w| <= 1 (the hemisphere about the centre).
qo_dcomplex newton(qo_dcomplex w) {
  const double m = kQoQuincuncialM;
  qo_dcomplex z = qo_dcomp_elliptic1(qo_dcomp_acos(w), m);
  for (int step = 1; step <= kMaxNewton; ++step) {
    const qo_dcomplex r = qo_dcomp_sub(qo_dcomp_cn(z, m), w);
    if (std::fabs(r.re) <= QO_EPS_52 && std::fabs(r.im) <= QO_EPS_52) return polish(z, w);
    // The derivative of cn is -sn dn.
    const qo_dcomplex dn = qo_dcomp_dn(z, m);
    const qo_dcomplex slope = qo_dcomp_mult({-dn.re, -dn.im}, qo_dcomp_sn(z, m));
    const qo_dcomplex next = qo_dcomp_sub(z, qo_dcomp_div(r, slope));
    if (!std::isfinite(next.re) || !std::isfinite(next.im)) return polish(z, w);
    if (qo_eq_eps(next.re, z.re, kStepEps) && qo_eq_eps(next.im, z.im, kStepEps)) {
      return polish(next, w);
    }
    if (step == kMaxNewton) return polish({(z.re + next.re) / 2.0, (z.im + next.im) / 2.0}, w);
    z = next;
  }
  return polish(z, w);
}

// How far z lies outside the map's square 0 <= Re z <= 2K, |Im z| <= K.
double off_square(qo_dcomplex z, double k) {
  return std::fmax(0.0, std::fmax(-z.re, z.re - 2.0 * k)) + std::fmax(0.0, std::fabs(z.im) - k);
}

}  // namespace

qo_dcomplex qo_prj_quincuncial_solve_inner(qo_dcomplex w) {
  return newton(w);
}

qo_dcomplex qo_prj_quincuncial_solve(qo_dcomplex w, double k) {
  if (!(qo_dcomp_abs(w) > 1.0)) return newton(w);
  // The opposite hemisphere: cn(u + K + iK | 1/2) = -i / cn(u | 1/2) takes it to the near one,
  // where the solution is well conditioned up to the opposite point itself. Of the values with
  // the same cn (z and -z, and their translates by the periods 4K and 2K + 2iK) the map's square
  // holds one (two on an edge, four at a corner: the first found is taken).
  const qo_dcomplex u = newton(qo_dcomp_div({0.0, -1.0}, w));
  const qo_dcomplex z{u.re + k, u.im + k};
  qo_dcomplex best = z;
  double best_off = INFINITY;
  for (const double sign : {1.0, -1.0}) {
    for (int n = -1; n <= 1; ++n) {
      for (int p = -1; p <= 1; ++p) {
        const qo_dcomplex c{sign * z.re + (4 * n + 2 * p) * k, sign * z.im + 2 * p * k};
        const double off = off_square(c, k);
        if (off < best_off) {
          best = c;
          best_off = off;
        }
      }
    }
  }
  return best;
}

QoPrjPair qo_prj_quincuncial_azimuth(qo_dcomplex z, double k) {
  const qo_dcomplex w = qo_dcomp_cn(z, kQoQuincuncialM);
  if (qo_dcomp_abs(w) <= 1.0) return {std::atan2(w.im, -w.re), 2.0 * std::atan(qo_dcomp_abs(w))};
  // The opposite hemisphere, where cn nears its poles at the corners: from
  // cn(z) = -i / cn(z - K - iK), whose value there is small and well computed. At a pole itself
  // (the point opposite the centre) the azimuth is free.
  const qo_dcomplex v = qo_dcomp_cn({z.re - k, z.im - k}, kQoQuincuncialM);
  const double r = qo_dcomp_abs(v);
  if (!(r > 0.0)) return {0.0, kQoPrjPi};
  return {std::atan2(-v.re, v.im), kQoPrjPi - 2.0 * std::atan(r)};
}

QoPrjPair qo_prj_quincuncial_toward(double east, double north, double cosc) {
  // tan(c/2) as sin c / (1 + cos c) on the near hemisphere and (1 - cos c) / sin c on the far
  // one, which keeps its precision at the centre and at the opposite point alike.
  const double sinc = qo_zabs(east, north);
  return {std::atan2(east, north), cosc >= 0.0 ? sinc / (1.0 + cosc) : (1.0 - cosc) / sinc};
}

QoPrjPair qo_prj_quincuncial_equatorial_fwd(double dlam, double chi) {
  const double cchi = std::cos(chi);
  return qo_prj_quincuncial_toward(std::sin(dlam) * cchi, std::sin(chi), std::cos(dlam) * cchi);
}

QoPrjPair qo_prj_quincuncial_equatorial_inv(double alpha, double c) {
  return qo_prj_quincuncial_oblique_inv(alpha, c, 1.0, 0.0);
}

QoPrjPair qo_prj_quincuncial_oblique_inv(double alpha, double c, double cchi0, double schi0) {
  const double sc = std::sin(c), cc = std::cos(c), ca = std::cos(alpha);
  const double east = std::sin(alpha) * sc, north = cchi0 * cc - schi0 * sc * ca;
  // The latitude from its sine and cosine, which keeps its precision near the poles.
  return {std::atan2(east, north), std::atan2(schi0 * cc + cchi0 * sc * ca, qo_zabs(east, north))};
}

QoPrjPair qo_prj_quincuncial_square(qo_dcomplex z, double k) {
  return {-kQoQuincuncialRoot2 * z.im, kQoQuincuncialRoot2 * (z.re - k)};
}

qo_dcomplex qo_prj_quincuncial_unsquare(double x, double y, double k) {
  return {k + y * kQoQuincuncialHalfRoot2, x * -kQoQuincuncialHalfRoot2};
}

bool qo_prj_quincuncial_in_square(double x, double y, double half) {
  const double limit = half * (1.0 + kQoPrjOutlineTol);
  return std::fabs(x) <= limit && std::fabs(y) <= limit;
}

bool qo_prj_quincuncial_in_diamond(double x, double y, double half) {
  return std::fabs(x) + std::fabs(y) <= half * (1.0 + kQoPrjOutlineTol);
}

namespace {

// The leading double both layouts share: K(1/2).
enum class Lead { K };
static_assert(QO_PEIRCE_K == static_cast<int>(Lead::K) && QO_ADAMS_K == static_cast<int>(Lead::K));

}  // namespace

double *qo_prj_quincuncial_attach(qo_constants *c, const double *sphere, int32_t nints,
                                  int32_t sphere_count, int32_t ellipsoid_count, int32_t *count) {
  if (c == nullptr || sphere == nullptr) return nullptr;
  *count = qo_sphere(sphere[1]) ? sphere_count : ellipsoid_count;
  double *dvals = qo_prj_constants_attach(c, nints, *count);
  if (dvals != nullptr) {
    const QoPrjConsts<Lead, double> d(dvals);
    d[Lead::K] = qo_elliptic1_complete(kQoQuincuncialM);
  }
  return dvals;
}
