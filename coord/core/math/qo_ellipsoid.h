/* Quantities of the reference ellipsoid (a, e2): radii of curvature, geocentric and reduced
 * latitudes, geodetic <-> earth-centred cartesian coordinates, meridian arc and quadrant,
 * rectifying and authalic radii, lune areas and prism volumes. Pure functions only. */
#ifndef STGEOM_QO_ELLIPSOID_H
#define STGEOM_QO_ELLIPSOID_H

#include "coord/core/base/qo_export.h"

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT double qo_n(double a, double e2, double phi);
STGEOM_EXPORT double qo_m(double a, double e2, double phi);
STGEOM_EXPORT void qo_lam_phi_reduction(double *lambda, double *phi);
STGEOM_EXPORT double qo_phig_to_phi(double e2, double phig);
STGEOM_EXPORT double qo_phi_to_phig(double e2, double phi);
STGEOM_EXPORT double qo_phi_to_eta(double e2, double phi);
STGEOM_EXPORT double qo_eta_to_phi(double e2, double eta);
STGEOM_EXPORT void qo_cart_to_curv(double *phi, double *lambda, double *h, double a, double e2,
                                   double x, double y, double z);
STGEOM_EXPORT void qo_curv_to_cart(double *x, double *y, double *z, double a, double e2, double phi,
                                   double lambda, double h);
STGEOM_EXPORT double qo_q(double a, double e2, double phi);
STGEOM_EXPORT double qo_q90(double a, double e2);
STGEOM_EXPORT double qo_rect_r(double a, double e2);
STGEOM_EXPORT double qo_auth_r(double a, double e2);
STGEOM_EXPORT double qo_lune_surface_area(double a, double e2, double phi1, double phi2,
                                          double dlambda);
STGEOM_EXPORT double qo_lune_prism_volume(double a, double e2, double phi1, double phi2,
                                          double dlambda, double h1, double h2);

STGEOM_EXTERN_C_END

#endif
