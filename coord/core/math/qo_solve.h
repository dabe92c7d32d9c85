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

#endif
