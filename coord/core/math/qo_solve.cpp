/* Root finding, LU solution and line search of the coordinate engine, used by the projections
 * that invert numerically (Mollweide-type auxiliary angles, Newton inverses in two variables).
 * Pure numerics: nothing is allocated or reported. */
#include "coord/core/math/qo_solve.h"

#include <cmath>

#include "coord/core/base/qo_number.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Absolute tolerance of the root on [0, pi/2]: (pi/2) 2^-48.
constexpr double kZeroinTol = 5.580589596813811e-15;
// Brent's method needs at most about the square of the bisection count (log2 of
// (pi/2) / kZeroinTol, some 48) to converge; this bound only stops input that never does.
constexpr int kZeroinMaxRounds = 100000;

// A zero pivot is replaced by this so that the decomposition can go on.
constexpr double kLuTiny = 1e-20;

}  // namespace

// The zeroin form of Brent's method (Brent 1973, "Algorithms for Minimization without
// Derivatives", ch. 4) on the fixed interval [0, pi/2] with a fixed absolute tolerance.
double qo_zeroin(void *data, qo_zeroin_fn fun) {
  if (fun == nullptr) return qo_double_nan();
  double a = 0.0;
  double fa = fun(data, a);
  double b = kHalfPi;
  double fb = fun(data, b);
  double c = a;
  double fc = fa;
  for (int round = 0; round < kZeroinMaxRounds; ++round) {
    const double prev = b - a;
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    double step = (c - b) / 2.0;
    if (std::fabs(step) <= kZeroinTol || qo_zero_eps(fb, QO_EPS)) return b;
    if (std::fabs(prev) >= kZeroinTol && std::fabs(fa) > std::fabs(fb)) {
      const double cb = c - b;
      double p;
      double q;
      if (qo_eq_eps(a, c, QO_EPS)) {
        // Only two distinct points are known: secant.
        const double t1 = fb / fa;
        p = cb * t1;
        q = 1.0 - t1;
      } else {
        // Inverse quadratic interpolation.
        const double qq = fa / fc;
        const double t1 = fb / fc;
        const double t2 = fb / fa;
        p = t2 * (cb * qq * (qq - t1) - (b - a) * (t1 - 1.0));
        q = (qq - 1.0) * (t1 - 1.0) * (t2 - 1.0);
      }
      if (p > 0.0) {
        q = -q;
      } else {
        p = -p;
      }
      if (2.0 * p < 1.5 * cb * q - std::fabs(kZeroinTol * q) && 2.0 * p < std::fabs(prev * q)) {
        step = p / q;
      }
    }
    if (std::fabs(step) < kZeroinTol) step = step >= 0.0 ? kZeroinTol : -kZeroinTol;
    a = b;
    fa = fb;
    b += step;
    fb = fun(data, b);
    if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
      c = a;
      fc = fa;
    }
  }
  return qo_double_nan();
}

// Crout's method with implicit (row-scaled) partial pivoting, as in Press et al., "Numerical
// Recipes", section 2.3.
void qo_ludcmp(int32_t n, double **a, int32_t *indx, int32_t *parity) {
  if (parity != nullptr) *parity = 1;
  if (n <= 0 || a == nullptr || indx == nullptr) return;
  for (int32_t i = 0; i < n; ++i) indx[i] = 0;
  // The scale table has a fixed size; a larger matrix is refused rather than overrun it.
  if (n > QO_LUDCMP_MAX_N) return;
  for (int32_t i = 0; i < n; ++i) {
    if (a[i] == nullptr) return;
  }

  double scale[QO_LUDCMP_MAX_N];
  for (int32_t i = 0; i < n; ++i) {
    double big = 0.0;
    for (int32_t j = 0; j < n; ++j) big = qo_max(std::fabs(a[i][j]), big);
    if (big == 0.0) return;
    scale[i] = 1.0 / big;
  }

  int32_t imax = 0;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (int32_t k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0.0;
    for (int32_t i = j; i < n; ++i) {
      double sum = a[i][j];
      for (int32_t k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      const double merit = scale[i] * std::fabs(sum);
      if (merit >= big) {
        big = merit;
        imax = i;
      }
    }
    if (imax != j) {
      for (int32_t k = 0; k < n; ++k) {
        const double t = a[imax][k];
        a[imax][k] = a[j][k];
        a[j][k] = t;
      }
      if (parity != nullptr) *parity = -*parity;
      scale[imax] = scale[j];
    }
    indx[j] = imax;
    if (a[j][j] == 0.0) a[j][j] = kLuTiny;
    if (j < n - 1) {
      const double inv = 1.0 / a[j][j];
      for (int32_t i = j + 1; i < n; ++i) a[i][j] *= inv;
    }
  }
}

void qo_lubksb(int32_t n, double **a, const int32_t *indx, double *b) {
  if (n <= 0 || a == nullptr || indx == nullptr || b == nullptr) return;
  // A permutation that does not come from qo_ludcmp could index outside b.
  for (int32_t i = 0; i < n; ++i) {
    if (indx[i] < 0 || indx[i] >= n || a[i] == nullptr) return;
  }
  int32_t first = -1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t ip = indx[i];
    double sum = b[ip];
    b[ip] = b[i];
    if (first >= 0) {
      for (int32_t k = first; k < i; ++k) sum -= a[i][k] * b[k];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i] = sum;
  }
  for (int32_t i = n - 1; i >= 0; --i) {
    double sum = b[i];
    for (int32_t k = i + 1; k < n; ++k) sum -= a[i][k] * b[k];
    b[i] = sum / a[i][i];
  }
}

int32_t qo_lnsrch(int32_t n, const double *xold, const double *g, void *a1, void *a2, void *a3,
                  double stpmax, double *x, double *fvec, double *p, double *f, int32_t *check,
                  qo_lnsrch_fn callback) {
  if (callback == nullptr || f == nullptr || check == nullptr) return 0;
  if (n > 0 &&
      (xold == nullptr || g == nullptr || x == nullptr || fvec == nullptr || p == nullptr)) {
    return 0;
  }
  return qo_solve::line_search(n, xold, g, stpmax, x, fvec, p, f, check,
                               [&](const double *at, double *out) {
                                 callback(at, a1, a2, a3, out, nullptr);
                               });
}
