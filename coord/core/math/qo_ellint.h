/* Elliptic integrals of the coordinate engine: Carlson's symmetric forms R_F, R_D, R_J, R_C by
 * duplication, and the complete and incomplete integrals of the three kinds built on them.
 * m is the parameter (modulus squared), n the characteristic, phi the amplitude in radians. */
#ifndef STGEOM_QO_ELLINT_H
#define STGEOM_QO_ELLINT_H

#include "coord/core/base/qo_export.h"

STGEOM_EXTERN_C_BEGIN

/* Carlson's forms; arguments outside their domain (negative, infinite, NaN) give NaN. */
STGEOM_EXPORT double qo_rf(double x, double y, double z);
STGEOM_EXPORT double qo_rd(double x, double y, double z);
STGEOM_EXPORT double qo_rj(double x, double y, double z, double p);
STGEOM_EXPORT double qo_rc(double x, double y);

/* Complete integrals K(m), E(m), Pi(n|m). */
STGEOM_EXPORT double qo_ellint1(double m);
STGEOM_EXPORT double qo_ellint2(double m);
STGEOM_EXPORT double qo_ellint3(double n, double m);

/* Incomplete integrals F(phi|m), E(phi|m), Pi(n; phi|m) for any amplitude. */
STGEOM_EXPORT double qo_iellint1amp(double phi, double m);
STGEOM_EXPORT double qo_iellint2amp(double phi, double m);
STGEOM_EXPORT double qo_iellint3amp(double n, double phi, double m);

/* The entry points the rest of the engine uses. */
STGEOM_EXPORT double qo_elliptic1_complete(double m);
STGEOM_EXPORT double qo_elliptic2_complete(double m);
STGEOM_EXPORT double qo_elliptic3_complete(double n, double m);
STGEOM_EXPORT double qo_elliptic1(double phi, double m);
STGEOM_EXPORT double qo_elliptic2(double phi, double m);
STGEOM_EXPORT double qo_elliptic3(double n, double phi, double m);

STGEOM_EXTERN_C_END

#endif
