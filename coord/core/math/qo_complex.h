/* Complex numbers of the coordinate engine for the conformal projections: arithmetic, elementary
 * functions, the Jacobi functions sn, cn, dn of a complex argument and the elliptic integrals of
 * the first and second kinds of a complex argument. Pure functions; nothing is reported. */
#ifndef STGEOM_QO_COMPLEX_H
#define STGEOM_QO_COMPLEX_H

#include "coord/core/base/qo_export.h"

STGEOM_EXTERN_C_BEGIN

/* A complex number, passed and returned by value. */
typedef struct qo_dcomplex {
  double re;
  double im;
} qo_dcomplex;

/* Arithmetic; division by Smith's method, a zero divisor giving not-a-number parts. */
STGEOM_EXPORT qo_dcomplex qo_dcomp_add(qo_dcomplex z, qo_dcomplex w);
STGEOM_EXPORT qo_dcomplex qo_dcomp_sub(qo_dcomplex z, qo_dcomplex w);
STGEOM_EXPORT qo_dcomplex qo_dcomp_mult(qo_dcomplex z, qo_dcomplex w);
STGEOM_EXPORT qo_dcomplex qo_dcomp_div(qo_dcomplex z, qo_dcomplex w);
STGEOM_EXPORT qo_dcomplex qo_dcomp_conjg(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_inv(qo_dcomplex z);
STGEOM_EXPORT double qo_dcomp_abs(qo_dcomplex z);
/* Argument in (-pi, pi]; 0 for 0. */
STGEOM_EXPORT double qo_dcomp_arg(qo_dcomplex z);

/* Elementary functions on the principal branches. */
STGEOM_EXPORT qo_dcomplex qo_dcomp_log(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_exp(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_sqrt(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_sin(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_cos(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_tan(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_tanh(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_sinh(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_cosh(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_atan(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_atanh(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_asin(qo_dcomplex z);
STGEOM_EXPORT qo_dcomplex qo_dcomp_acos(qo_dcomplex z);

/* Jacobi sn, cn, dn of z = u + iv with parameter m (0 <= m <= 1 in use). */
STGEOM_EXPORT qo_dcomplex qo_dcomp_sn(qo_dcomplex z, double m);
STGEOM_EXPORT qo_dcomplex qo_dcomp_cn(qo_dcomplex z, double m);
STGEOM_EXPORT qo_dcomplex qo_dcomp_dn(qo_dcomplex z, double m);
/* The amplitude acos(cn(z|m)). */
STGEOM_EXPORT qo_dcomplex qo_dcomp_amp(qo_dcomplex z, double m);
/* E(am(u + iv)|m), valid for |u| <= K(m) and |v| <= K(1 - m). */
STGEOM_EXPORT qo_dcomplex qo_dcomp_iellint2(qo_dcomplex z, double m);
/* F(phi + i psi|m), the integral of the first kind of a complex amplitude. */
STGEOM_EXPORT qo_dcomplex qo_dcomp_elliptic1(qo_dcomplex z, double m);

/* The same on separate real and imaginary parts: (a, b) and (c, d) are the operands, the result
 * goes to *re and *im. The hypotenuse qo_zabs lives with the longitude routines. */
STGEOM_EXPORT void qo_zmul(double *re, double *im, double a, double b, double c, double d);
STGEOM_EXPORT void qo_zinv(double *re, double *im, double a, double b);
STGEOM_EXPORT void qo_zdiv(double *re, double *im, double a, double b, double c, double d);
STGEOM_EXPORT double qo_zarg(double a, double b);
STGEOM_EXPORT void qo_zlog(double *re, double *im, double a, double b);
STGEOM_EXPORT void qo_zexp(double *re, double *im, double a, double b);
STGEOM_EXPORT void qo_zsqrt(double *re, double *im, double a, double b);
STGEOM_EXPORT void qo_ztanh(double *re, double *im, double a, double b);
STGEOM_EXPORT void qo_zatanh(double *re, double *im, double a, double b);
STGEOM_EXPORT void qo_zatan(double *re, double *im, double a, double b);
STGEOM_EXPORT void qo_zasin(double *re, double *im, double a, double b);
/* sn, cn, dn and E(am(u + iv)|m) from the real Jacobi functions. */
STGEOM_EXPORT void qo_zsn(double *re, double *im, double u, double v, double m);
STGEOM_EXPORT void qo_zcn(double *re, double *im, double u, double v, double m);
STGEOM_EXPORT void qo_zdn(double *re, double *im, double u, double v, double m);
STGEOM_EXPORT void qo_ziellint2(double *re, double *im, double u, double v, double m);

STGEOM_EXTERN_C_END

#endif
