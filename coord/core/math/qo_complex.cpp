/* Complex arithmetic, elementary functions and complex elliptic functions of the coordinate
 * engine, in two families: qo_dcomp_* on qo_dcomplex values (the one the projections call) and
 * qo_z* on separate real and imaginary parts. Pure numerics; nothing is allocated or reported. */
#include "coord/core/math/qo_complex.h"

#include <cmath>

#include "coord/core/math/qo_ellint.h"
#include "coord/core/math/qo_jacobi.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Rounds of the two Newton iterations of the complex integral of the first kind.
constexpr int kElliptic1MaxRounds = 100;
// Deepest reduction of the amplitude by half periods; each pass shrinks an amplitude by many
// orders of magnitude, so only non-finite input comes near it.
constexpr int kElliptic1MaxDepth = 64;

constexpr qo_dcomplex S_c(double re, double im) {
  return qo_dcomplex{re, im};
}

qo_dcomplex S_nan_pair() {
  return S_c(qo_double_nan(), qo_double_nan());
}

// sn, cn and dn of a real argument by the descending Landen transformation, with sine and
// cosine exact at half and quarter turns and dn taken from sn.
struct S_scd {
  double s;
  double c;
  double d;
};

S_scd S_descent(double u, double m, double b0, double c0) {
  double a[QO_AGM_SIZE];
  double b[QO_AGM_SIZE];
  double c[QO_AGM_SIZE];
  double phi[QO_AGM_SIZE];
  a[0] = 1.0;
  b[0] = b0;
  c[0] = c0;
  const int n = qo_agm(a, b, c, QO_AGM_SIZE);
  phi[n] = std::pow(2.0, n) * a[n] * u;
  for (int k = n; k >= 1; --k) {
    phi[k - 1] = (phi[k] + std::asin((c[k] / a[k]) * std::sin(phi[k]))) / 2.0;
  }
  const double s = qo_sin_eps(phi[0], QO_EPS_53);
  const double co = qo_cos_eps(phi[0], QO_EPS_53);
  return {s, co, std::sqrt(1.0 - m * s * s)};
}

// The real-part (parameter m) and imaginary-part (parameter 1 - m) quantities of the addition
// formulas (Abramowitz and Stegun 16.21) and their common denominator.
struct S_addition {
  S_scd r;
  S_scd i;
  double den;
};

S_addition S_addition_terms(qo_dcomplex z, double m) {
  const double m1 = 1.0 - m;
  S_addition t;
  t.r = S_descent(z.re, m, std::sqrt(1.0 - m), std::sqrt(m));
  t.i = S_descent(z.im, m1, std::sqrt(m), std::sqrt(1.0 - m));
  t.den = t.i.c * t.i.c + (m * t.r.s * t.r.s) * t.i.s * t.i.s;
  return t;
}

// E(phi|m) in the first quadrant from Carlson's forms (DLMF 19.25.9), at sin phi = s.
double S_e_first_quadrant(double s, double m) {
  const double s2 = s * s;
  return s * qo_rf(1.0 - s2, 1.0 - m * s2, 1.0) +
         (m / -3.0) * s * s2 * qo_rd(1.0 - s2, 1.0 - m * s2, 1.0);
}

// Steps of the complex integral of the first kind after the reduction by half periods: the
// real and imaginary amplitudes lambda and mu of F(phi + i psi) = F(lambda|m) + i F(mu|1 - m)
// (Abramowitz and Stegun 17.4.11) and a Newton polish of cn(F) = cos(phi + i psi).
qo_dcomplex S_elliptic1(qo_dcomplex z, double m, int depth) {
  const double phi = z.re;
  const double psi = z.im;
  const double m1 = 1.0 - m;
  const double a = std::fabs(phi);
  double q = std::floor(a / kHalfPi);
  if (q == 1.0 && qo_eq_eps(a, kHalfPi, QO_EPS)) q = 0.0;  // a quarter turn is the first quadrant

  if (qo_zero_eps(psi, QO_EPS)) return S_c(qo_elliptic1(phi, m), 0.0);
  if (qo_zero_eps(phi, QO_EPS)) return S_c(0.0, qo_elliptic1(std::atan(std::sinh(psi)), m1));

  if (q > 0.0) {
    if (depth >= kElliptic1MaxDepth) return S_nan_pair();
    const double k = qo_elliptic1_complete(m);
    const double sign = phi < 0.0 ? -1.0 : 1.0;
    const double j = q + std::fmod(q, 2.0);  // q rounded up to even
    return qo_dcomp_add(S_c(sign * k * j, 0.0),
                        S_elliptic1(S_c((a - j * kHalfPi) * sign, psi), m, depth + 1));
  }

  const double sin_phi = std::sin(phi);
  const double sinh_psi = std::sinh(psi);
  const double t2 = std::tan(phi) * std::tan(phi);
  const double bq = m1 - (m * sinh_psi * sinh_psi / (sin_phi * sin_phi) + 1.0 / t2);
  const double cq = -m1 / t2;
  const double disc = bq * bq - 4.0 * cq;
  // x = cot^2 lambda, the positive root of x^2 + B x + C = 0.
  double x = qo_max(-bq / 2.0 + std::sqrt(disc) / 2.0, -bq / 2.0 - std::sqrt(disc) / 2.0);
  double lambda;
  double mu;
  if (x == 0.0 || x < 0.0 || x <= QO_EPS_52) {
    lambda = kHalfPi;
    mu = 0.0;
  } else {
    if (x * t2 < 1.0) {
      double xn = x;
      for (int round = 0; round < kElliptic1MaxRounds; ++round) {
        xn = x - (x * x + bq * x + cq) / (2.0 * x + bq);
        if (xn == x || qo_eq_eps(x, xn, QO_EPS_53)) break;
        x = xn;
      }
      x = xn;
    }
    lambda = std::atan(1.0 / std::sqrt(x));
    if (lambda == kHalfPi || qo_eq_eps(lambda, kHalfPi, QO_EPS)) {
      mu = 0.0;
    } else {
      double t = (x * t2 - 1.0) / m;
      if (t < 0.0) {
        const double cot = 1.0 / std::sqrt(x);
        t = (t2 / (cot * cot) - 1.0) / m;
        if (t < 0.0 && qo_zero_eps(t, QO_EPS)) t = 0.0;
      }
      mu = std::atan(std::sqrt(t));
    }
  }
  if (phi < 0.0) lambda = -lambda;
  if (psi < 0.0) mu = -mu;
  const double f1 = qo_elliptic1(lambda, m);
  const double f2 = qo_double_is_nan(mu) ? qo_double_nan() : qo_elliptic1(mu, m1);

  const qo_dcomplex start = S_c(f1, f2);
  const qo_dcomplex w = qo_dcomp_cos(z);
  qo_dcomplex cur = start;
  for (int round = 0; round < kElliptic1MaxRounds; ++round) {
    const qo_dcomplex d = qo_dcomp_sub(qo_dcomp_cn(cur, m), w);
    if (qo_zero_eps(d.re, QO_EPS_53) && qo_zero_eps(d.im, QO_EPS_53)) return cur;
    const qo_dcomplex dn = qo_dcomp_dn(cur, m);
    const qo_dcomplex h = qo_dcomp_mult(S_c(-dn.re, -dn.im), qo_dcomp_sn(cur, m));
    const qo_dcomplex next = qo_dcomp_sub(cur, qo_dcomp_div(d, h));
    if (qo_eq_eps(next.re, cur.re, QO_EPS_52) && qo_eq_eps(next.im, cur.im, QO_EPS_52)) {
      return next;
    }
    cur = next;
  }
  return start;
}

// Writes each part of a result whose target is given.
void S_put(double *re, double *im, double r, double i) {
  if (re != nullptr) *re = r;
  if (im != nullptr) *im = i;
}

// The real Jacobi functions of u (parameter m) and v (parameter 1 - m) and the denominator of
// the addition formulas, for the separate-parts family.
struct S_real_terms {
  double s, c, d, s1, c1, d1, den;
};

S_real_terms S_real_addition(double u, double v, double m) {
  const double m1 = 1.0 - m;
  S_real_terms t;
  t.s = qo_sn(u, m);
  t.c = qo_cn(u, m);
  t.d = qo_dn(u, m);
  t.s1 = qo_sn(v, m1);
  t.c1 = qo_cn(v, m1);
  t.d1 = qo_dn(v, m1);
  t.den = t.c1 * t.c1 + t.s1 * (t.s1 * (t.s * (m * t.s)));
  return t;
}

}  // namespace

qo_dcomplex qo_dcomp_add(qo_dcomplex z, qo_dcomplex w) {
  return S_c(z.re + w.re, z.im + w.im);
}

qo_dcomplex qo_dcomp_sub(qo_dcomplex z, qo_dcomplex w) {
  return S_c(z.re - w.re, z.im - w.im);
}

qo_dcomplex qo_dcomp_mult(qo_dcomplex z, qo_dcomplex w) {
  return S_c(w.re * z.re - w.im * z.im, w.re * z.im + w.im * z.re);
}

// Smith's method (Smith 1962, CACM 5:435), which avoids overflow in |w|^2.
qo_dcomplex qo_dcomp_div(qo_dcomplex z, qo_dcomplex w) {
  if (std::fabs(w.re) >= std::fabs(w.im)) {
    const double r = w.im / w.re;
    const double d = w.re + w.im * r;
    return S_c((z.re + z.im * r) / d, (z.im - z.re * r) / d);
  }
  const double r = w.re / w.im;
  const double d = w.im + w.re * r;
  return S_c((z.re * r + z.im) / d, (z.im * r - z.re) / d);
}

qo_dcomplex qo_dcomp_conjg(qo_dcomplex z) {
  return S_c(z.re, -z.im);
}

qo_dcomplex qo_dcomp_inv(qo_dcomplex z) {
  return qo_dcomp_div(S_c(1.0, 0.0), z);
}

double qo_dcomp_abs(qo_dcomplex z) {
  return qo_zabs(z.re, z.im);
}

double qo_dcomp_arg(qo_dcomplex z) {
  return qo_zarg(z.re, z.im);
}

qo_dcomplex qo_dcomp_log(qo_dcomplex z) {
  return S_c(std::log(qo_dcomp_abs(z)), qo_dcomp_arg(z));
}

qo_dcomplex qo_dcomp_exp(qo_dcomplex z) {
  const double e = std::exp(z.re);
  return S_c(e * std::cos(z.im), e * std::sin(z.im));
}

qo_dcomplex qo_dcomp_sqrt(qo_dcomplex z) {
  const qo_dcomplex l = qo_dcomp_log(z);
  return qo_dcomp_exp(S_c(l.re / 2.0, l.im / 2.0));
}

qo_dcomplex qo_dcomp_sin(qo_dcomplex z) {
  return S_c(std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im));
}

qo_dcomplex qo_dcomp_cos(qo_dcomplex z) {
  return S_c(std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im));
}

qo_dcomplex qo_dcomp_tan(qo_dcomplex z) {
  const double den = std::cos(2.0 * z.re) + std::cosh(2.0 * z.im);
  return S_c(std::sin(2.0 * z.re) / den, std::sinh(2.0 * z.im) / den);
}

qo_dcomplex qo_dcomp_tanh(qo_dcomplex z) {
  const double den = std::cosh(2.0 * z.re) + std::cos(2.0 * z.im);
  return S_c(std::sinh(2.0 * z.re) / den, std::sin(2.0 * z.im) / den);
}

qo_dcomplex qo_dcomp_sinh(qo_dcomplex z) {
  const qo_dcomplex d = qo_dcomp_sub(qo_dcomp_exp(z), qo_dcomp_exp(S_c(-z.re, -z.im)));
  return S_c(d.re / 2.0, d.im / 2.0);
}

qo_dcomplex qo_dcomp_cosh(qo_dcomplex z) {
  const qo_dcomplex s = qo_dcomp_add(qo_dcomp_exp(z), qo_dcomp_exp(S_c(-z.re, -z.im)));
  return S_c(s.re / 2.0, s.im / 2.0);
}

qo_dcomplex qo_dcomp_atan(qo_dcomplex z) {
  const double x = z.re;
  const double y = z.im;
  const double q = x * x + y * y;
  return S_c(std::atan2(2.0 * x, 1.0 - q) / 2.0,
             std::log((q + 1.0 + 2.0 * y) / (q + 1.0 - 2.0 * y)) / 4.0);
}

qo_dcomplex qo_dcomp_atanh(qo_dcomplex z) {
  // atanh z = -i atan(i z).
  const qo_dcomplex w = qo_dcomp_atan(S_c(-z.im, z.re));
  return S_c(w.im, -w.re);
}

qo_dcomplex qo_dcomp_asin(qo_dcomplex z) {
  // asin z = -i log(i z + sqrt(1 - z^2)).
  const double x = z.re;
  const double y = z.im;
  const qo_dcomplex w = qo_dcomp_sqrt(S_c(1.0 - x * x + y * y, -2.0 * x * y));
  const qo_dcomplex l = qo_dcomp_log(S_c(w.re - y, x + w.im));
  return S_c(l.im, -l.re);
}

qo_dcomplex qo_dcomp_acos(qo_dcomplex z) {
  // acos z = pi/2 - asin z.
  const double x = z.re;
  const double y = z.im;
  const qo_dcomplex w = qo_dcomp_sqrt(S_c(1.0 - (x + y) * (x - y), -2.0 * x * y));
  const qo_dcomplex l = qo_dcomp_log(S_c(w.re - y, w.im + x));
  return S_c(kHalfPi - l.im, l.re);
}

qo_dcomplex qo_dcomp_sn(qo_dcomplex z, double m) {
  const S_addition t = S_addition_terms(z, m);
  return S_c(t.r.s * t.i.d / t.den, t.i.c * t.i.s * t.r.c * t.r.d / t.den);
}

qo_dcomplex qo_dcomp_cn(qo_dcomplex z, double m) {
  const S_addition t = S_addition_terms(z, m);
  return S_c(t.r.c * t.i.c / t.den, -t.i.d * t.i.s * t.r.s * t.r.d / t.den);
}

qo_dcomplex qo_dcomp_dn(qo_dcomplex z, double m) {
  const S_addition t = S_addition_terms(z, m);
  return S_c(t.i.d * t.r.d * t.i.c / t.den, -m * t.r.s * t.r.c * t.i.s / t.den);
}

qo_dcomplex qo_dcomp_amp(qo_dcomplex z, double m) {
  return qo_dcomp_acos(qo_dcomp_cn(z, m));
}

qo_dcomplex qo_dcomp_iellint2(qo_dcomplex z, double m) {
  const double m1 = 1.0 - m;
  const S_addition t = S_addition_terms(z, m);
  const double s = t.r.s, c = t.r.c, d = t.r.d;
  const double s1 = t.i.s, c1 = t.i.c, d1 = t.i.d;
  const double e1 = S_e_first_quadrant(s, m);
  const double e2 = S_e_first_quadrant(s1, m1);
  return S_c(e1 + c * (m * s) * d * s1 * s1 / t.den,
             z.im - e2 + (s1 * d1 / c1) * (1.0 - m * s * s / t.den));
}

qo_dcomplex qo_dcomp_elliptic1(qo_dcomplex z, double m) {
  if (std::isnan(z.re) || std::isnan(z.im) || std::isnan(m)) return S_nan_pair();
  return S_elliptic1(z, m, 0);
}

void qo_zmul(double *re, double *im, double a, double b, double c, double d) {
  S_put(re, im, a * c - b * d, a * d + b * c);
}

void qo_zinv(double *re, double *im, double a, double b) {
  const double n = a * a + b * b;
  S_put(re, im, a / n, -b / n);
}

void qo_zdiv(double *re, double *im, double a, double b, double c, double d) {
  double ir = 0.0;
  double ii = 0.0;
  qo_zinv(&ir, &ii, c, d);
  qo_zmul(re, im, a, b, ir, ii);
}

double qo_zarg(double a, double b) {
  if (a == 0.0 && b == 0.0) return 0.0;
  return std::atan2(b, a);
}

void qo_zlog(double *re, double *im, double a, double b) {
  S_put(re, im, std::log(qo_zabs(a, b)), qo_zarg(a, b));
}

void qo_zexp(double *re, double *im, double a, double b) {
  const double e = std::exp(a);
  S_put(re, im, e * std::cos(b), e * std::sin(b));
}

void qo_zsqrt(double *re, double *im, double a, double b) {
  double lr = 0.0;
  double li = 0.0;
  qo_zlog(&lr, &li, a, b);
  qo_zexp(re, im, lr / 2.0, li / 2.0);
}

void qo_ztanh(double *re, double *im, double a, double b) {
  double pr = 0.0, pi = 0.0, nr = 0.0, ni = 0.0;
  qo_zexp(&pr, &pi, a, b);
  qo_zexp(&nr, &ni, -a, -b);
  qo_zdiv(re, im, pr - nr, pi - ni, pr + nr, pi + ni);
}

void qo_zatanh(double *re, double *im, double a, double b) {
  double l1r = 0.0, l1i = 0.0, l2r = 0.0, l2i = 0.0;
  qo_zlog(&l1r, &l1i, 1.0 + a, b);
  qo_zlog(&l2r, &l2i, 1.0 - a, -b);
  S_put(re, im, (l1r - l2r) / 2.0, (l1i - l2i) / 2.0);
}

void qo_zatan(double *re, double *im, double a, double b) {
  // atan z = -i atanh(i z).
  double l1r = 0.0, l1i = 0.0, l2r = 0.0, l2i = 0.0;
  qo_zlog(&l1r, &l1i, 1.0 - b, a);
  qo_zlog(&l2r, &l2i, 1.0 + b, -a);
  S_put(re, im, (l1i - l2i) / 2.0, (l2r - l1r) / 2.0);
}

void qo_zasin(double *re, double *im, double a, double b) {
  double wr = 0.0, wi = 0.0, lr = 0.0, li = 0.0;
  qo_zsqrt(&wr, &wi, 1.0 - a * a + b * b, -2.0 * a * b);
  qo_zlog(&lr, &li, wr - b, a + wi);
  S_put(re, im, li, -lr);
}

void qo_zsn(double *re, double *im, double u, double v, double m) {
  const S_real_terms t = S_real_addition(u, v, m);
  S_put(re, im, t.s * t.d1 / t.den, t.c1 * (t.s1 * (t.c * t.d)) / t.den);
}

void qo_zcn(double *re, double *im, double u, double v, double m) {
  const S_real_terms t = S_real_addition(u, v, m);
  S_put(re, im, t.c * t.c1 / t.den, t.d1 * (t.s1 * (t.d * (-t.s))) / t.den);
}

void qo_zdn(double *re, double *im, double u, double v, double m) {
  const S_real_terms t = S_real_addition(u, v, m);
  S_put(re, im, t.d1 * (t.d * t.c1) / t.den, t.s1 * (t.c * (t.s * (-m))) / t.den);
}

void qo_ziellint2(double *re, double *im, double u, double v, double m) {
  const S_real_terms t = S_real_addition(u, v, m);
  S_put(re, im, qo_iellint2(u, m) + t.s1 * (t.s1 * (t.d * (t.c * (m * t.s)))) / t.den,
        v - qo_iellint2(v, 1.0 - m) + (t.s1 * t.d1 / t.c1) * (1.0 - t.s * (m * t.s) / t.den));
}
