/* Jacobi elliptic functions of the coordinate engine for a real argument u and parameter m (the
 * square of the modulus): sn, cn, dn, the amplitude am(u|m) and the integrals of the second and
 * third kinds at that amplitude, by the arithmetic-geometric mean. Pure functions only. */
#ifndef STGEOM_QO_JACOBI_H
#define STGEOM_QO_JACOBI_H

#include "coord/core/base/qo_export.h"

/* Length of the arithmetic-geometric mean arrays every caller passes to qo_agm. */
#define QO_AGM_SIZE 50

STGEOM_EXTERN_C_BEGIN

/* Arithmetic-geometric mean of a[0] and b[0]: fills a, b and c (nmax doubles each) with the
 * means and half differences from index 1 and returns the number N of steps, the first index
 * with |c[N]| below 2^-48, or nmax - 1 when the limit comes first. */
STGEOM_EXPORT int qo_agm(double a[], double b[], double c[], int nmax);

/* sn(u|m), cn(u|m), dn(u|m); m = 0 gives sin, cos, 1; m = 1 tanh, sech, sech; m > 1 uses the
 * reciprocal parameter. */
STGEOM_EXPORT double qo_sn(double u, double m);
STGEOM_EXPORT double qo_cn(double u, double m);
STGEOM_EXPORT double qo_dn(double u, double m);

/* The amplitude am(u|m), the inverse of F(phi|m), over the whole real line. */
STGEOM_EXPORT double qo_iellint1(double u, double m);
/* E(am(u|m)|m), Jacobi's epsilon function. */
STGEOM_EXPORT double qo_iellint2(double u, double m);
/* Pi(n; am(u|m)|m). */
STGEOM_EXPORT double qo_iellint3(double n, double u, double m);

STGEOM_EXTERN_C_END

#endif
