/* Numerical solvers of the coordinate engine for projections without a closed-form equation:
 * a bracketing root finder on [0, pi/2], LU decomposition and substitution, and a backtracking
 * line search for Newton's method. No state; all working storage is the caller's. */
#ifndef STGEOM_QO_SOLVE_H
#define STGEOM_QO_SOLVE_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"

/* Largest matrix qo_ludcmp decomposes (the size of its row scale table); larger ones are left
 * undecomposed. */
#define QO_LUDCMP_MAX_N 8

STGEOM_EXTERN_C_BEGIN

/* Function of one angle whose root qo_zeroin finds; data is the caller's, passed through. */
typedef double (*qo_zeroin_fn)(void *data, double x);

/* Evaluates the n equations at x into fvec and, when jacobian (n row pointers) is not null, their
 * n x n Jacobian; a1, a2 and a3 are the caller's, passed through. */
typedef void (*qo_lnsrch_fn)(const double *x, void *a1, void *a2, void *a3, double *fvec,
                             double **jacobian);

/* Root in [0, pi/2] of fun(data, x) = 0 to an absolute tolerance of (pi/2) 2^-48; the caller
 * makes fun(data, 0) and fun(data, pi/2) differ in sign (or one of them zero). A search that
 * does not converge gives NaN. */
STGEOM_EXPORT double qo_zeroin(void *data, qo_zeroin_fn fun);

/* LU decomposition in place of the n x n matrix a (n row pointers) with implicit partial
 * pivoting; indx receives the row permutation, parity (when given) +1 or -1. A matrix with an
 * all-zero row, or with n above QO_LUDCMP_MAX_N, is left as it is with indx all 0. */
STGEOM_EXPORT void qo_ludcmp(int32_t n, double **a, int32_t *indx, int32_t *parity);

/* Solves a x = b with a decomposition from qo_ludcmp, overwriting b with x. */
STGEOM_EXPORT void qo_lubksb(int32_t n, double **a, const int32_t *indx, double *b);

/* Backtracking line search from xold along p (scaled down to stpmax when longer) for a
 * sufficient decrease of f = |fvec|^2 / 2; g is the gradient of f at xold and *f its value there
 * on entry, the value at x on exit. Returns 1 on success (with *check 1 when the step became too
 * small and x was reset to xold), 0 when the cubic model has no minimum or after 1002 trials. */
STGEOM_EXPORT int32_t qo_lnsrch(int32_t n, const double *xold, const double *g, void *a1, void *a2,
                                void *a3, double stpmax, double *x, double *fvec, double *p,
                                double *f, int32_t *check, qo_lnsrch_fn callback);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <cmath>

#include "coord/core/base/qo_number.h"

/* The line search of qo_lnsrch over any evaluation: eval(x, fvec) writes the n equations at x
 * into fvec. A solver that knows its equations passes them as a callable, which is inlined, and
 * gets every bit of qo_lnsrch without a call through a pointer per trial; qo_lnsrch is this
 * routine over its callback. The pointers are the caller's to check.
 * A trial whose step is too small sends x back to xold; a caller that then has no use for the
 * values at the trial point (it takes xold whatever they are) passes EvaluateTooSmall = false,
 * and that trial is not evaluated: fvec and *f keep what they held. Every other result is the
 * same. */
namespace qo_solve {

// Sufficient-decrease coefficient, smallest relative step and trial limit of the line search.
inline constexpr double kLnsrchAlpha = 1e-10;
inline constexpr double kLnsrchTolx = 1e-16;
inline constexpr int kLnsrchMaxRounds = 1001;

// Backtracking along the Newton direction with quadratic, then cubic models of f (Dennis and
// Schnabel, "Numerical Methods for Unconstrained Optimization", section 6.3).
template <bool EvaluateTooSmall = true, class Eval>
inline __attribute__((always_inline)) int32_t line_search(int32_t n, const double *xold,
                                                          const double *g, double stpmax,
                                                          double *x, double *fvec, double *p,
                                                          double *f, int32_t *check, Eval &&eval) {
  *check = 0;
  const double fold = *f;

  double len2 = 0.0;
  for (int32_t i = 0; i < n; ++i) len2 += p[i] * p[i];
  const double len = std::sqrt(len2);
  if (len > stpmax) {
    const double shrink = stpmax / len;
    for (int32_t i = 0; i < n; ++i) p[i] *= shrink;
  }
  double slope = 0.0;
  for (int32_t i = 0; i < n; ++i) slope += g[i] * p[i];
  double test = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    test = qo_max(std::fabs(p[i]) / qo_max(std::fabs(xold[i]), 1.0), test);
  }
  const double lambda_min = kLnsrchTolx / test;

  double lambda = 1.0;
  double lambda2 = 0.0;
  double f2 = 0.0;
  for (int rounds = 0;; ++rounds) {
    for (int32_t i = 0; i < n; ++i) x[i] = xold[i] + lambda * p[i];
    if constexpr (!EvaluateTooSmall) {
      if (lambda < lambda_min) {
        for (int32_t i = 0; i < n; ++i) x[i] = xold[i];
        *check = 1;
        return 1;
      }
    }
    eval(static_cast<const double *>(x), fvec);
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) sum += fvec[i] * fvec[i];
    *f = 0.5 * sum;
    if (lambda < lambda_min) {
      for (int32_t i = 0; i < n; ++i) x[i] = xold[i];
      *check = 1;
      return 1;
    }
    if (*f <= fold + kLnsrchAlpha * lambda * slope) return 1;

    double tmplam;
    if (lambda == 1.0) {
      tmplam = -slope / (2.0 * (*f - fold - slope));
    } else {
      const double rhs1 = *f - fold - lambda * slope;
      const double rhs2 = f2 - fold - lambda2 * slope;
      const double ca =
          (rhs1 / (lambda * lambda) - rhs2 / (lambda2 * lambda2)) / (lambda - lambda2);
      const double cb =
          (-lambda2 * rhs1 / (lambda * lambda) + lambda * rhs2 / (lambda2 * lambda2)) /
          (lambda - lambda2);
      if (ca == 0.0) {
        tmplam = -slope / (2.0 * cb);
      } else {
        const double disc = cb * cb - 3.0 * ca * slope;
        if (disc < 0.0) return 0;
        tmplam = (std::sqrt(disc) - cb) / (3.0 * ca);
      }
      tmplam = qo_min(tmplam, 0.5 * lambda);
    }
    lambda2 = lambda;
    f2 = *f;
    lambda = qo_max(tmplam, 0.1 * lambda);
    if (rounds == kLnsrchMaxRounds) return 0;
  }
}

}  // namespace qo_solve
#endif

#endif
