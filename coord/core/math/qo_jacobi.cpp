/* Jacobi elliptic functions of a real argument by the descending Landen transformation
 * (Abramowitz and Stegun 16.4, the arithmetic-geometric mean scale), and the amplitude and the
 * integrals taken at it. The complex forms build on qo_agm; they live elsewhere. */
#include "coord/core/math/qo_jacobi.h"

#include <cmath>

#include "coord/core/math/qo_ellint.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// The mean has converged when the half difference is below 2^-48.
constexpr double kAgmTol = QO_EPS;

struct S_jacobi_triple {
  double sn;
  double cn;
  double dn;
};

// The descent for m < 1 (negative m included).
S_jacobi_triple S_descent(double u, double m) {
  double a[QO_AGM_SIZE];
  double b[QO_AGM_SIZE];
  double c[QO_AGM_SIZE];
  double phi[QO_AGM_SIZE];
  a[0] = 1.0;
  b[0] = std::sqrt(1.0 - m);
  c[0] = std::sqrt(m);  // not a number for m < 0; never read
  const int n = qo_agm(a, b, c, QO_AGM_SIZE);
  phi[n] = std::pow(2.0, n) * a[n] * u;
  for (int k = n; k >= 1; --k) {
    phi[k - 1] = (phi[k] + std::asin((c[k] / a[k]) * std::sin(phi[k]))) / 2.0;
  }
  const double sn = std::sin(phi[0]);
  const double cn = std::cos(phi[0]);
  // dn from dn^2 = (1 - m) + m cn^2 (or 1 - m sn^2 for negative m), sums of non-negative terms.
  // The textbook ratio cos(phi0) / cos(phi1 - phi0) is 0/0 near the odd multiples of K, where it
  // is wrong by up to a third.
  const double dn =
      m >= 0.0 ? std::sqrt((1.0 - m) + m * (cn * cn)) : std::sqrt(1.0 - m * (sn * sn));
  return {sn, cn, dn};
}

S_jacobi_triple S_jacobi(double u, double m) {
  if (m == 0.0) return {qo_sin_eps(u, QO_EPS_52), qo_cos_eps(u, QO_EPS_52), 1.0};
  if (m == 1.0) {
    const double sech = 1.0 / std::cosh(u);
    return {std::tanh(u), sech, sech};
  }
  if (m > 1.0) {
    // Reciprocal parameter (A&S 16.11): sn(u|m) = sn(u sqrt m | 1/m) / sqrt m, and cn and dn
    // exchange.
    const S_jacobi_triple r = S_jacobi(std::sqrt(m) * u, 1.0 / m);
    return {std::sqrt(1.0 / m) * r.sn, r.dn, r.cn};
  }
  return S_descent(u, m);
}

}  // namespace

int qo_agm(double a[], double b[], double c[], int nmax) {
  if (a == nullptr || b == nullptr || c == nullptr) return nmax > 1 ? nmax - 1 : 0;
  for (int k = 1; k < nmax; ++k) {
    a[k] = (a[k - 1] + b[k - 1]) / 2.0;
    b[k] = std::sqrt(a[k - 1] * b[k - 1]);
    c[k] = (a[k - 1] - b[k - 1]) / 2.0;
    if (-kAgmTol < c[k] && c[k] < kAgmTol) return k;
  }
  return nmax - 1;
}

double qo_sn(double u, double m) {
  return S_jacobi(u, m).sn;
}
double qo_cn(double u, double m) {
  return S_jacobi(u, m).cn;
}
double qo_dn(double u, double m) {
  return S_jacobi(u, m).dn;
}

double qo_iellint1(double u, double m) {
  const double a = std::fabs(u);
  const double sign = (u < 0.0 || std::isnan(u)) ? -1.0 : 1.0;
  if (m < 1.0 || std::isnan(m)) {
    const double k = qo_ellint1(m);
    const double e = std::floor(a / k);
    if (!qo_zero_eps(e, QO_EPS)) {
      // am(u + 2K) = am(u) + pi and am(2K - u) = pi - am(u) extend the first quarter period.
      if (std::fmod(e, 2.0) == 1.0) {
        return sign * ((e + 1.0) * kHalfPi - std::asin(qo_sn((e + 1.0) * k - a, m)));
      }
      return sign * (std::asin(qo_sn(a - e * k, m)) + e * kHalfPi);
    }
  }
  return sign * std::asin(qo_sn(a, m));
}

double qo_iellint2(double u, double m) {
  return qo_iellint2amp(qo_iellint1(u, m), m);
}

double qo_iellint3(double n, double u, double m) {
  return qo_iellint3amp(n, qo_iellint1(u, m), m);
}
