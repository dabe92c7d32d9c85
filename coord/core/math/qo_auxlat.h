/* Conformal, authalic and rectifying latitudes of the ellipsoid, both ways: seven-term series
 * below the series limit, exact formulas at or above it, with or without a precomputed block.
 * Pure functions; the block belongs to the caller. */
#ifndef STGEOM_QO_AUXLAT_H
#define STGEOM_QO_AUXLAT_H

#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_number.h" /* QO_SERIES_E2_LIMIT: series below, exact forms at or above */

/* Number of doubles in one block of auxiliary-latitude constants. */
#define QO_AUXLAT_CONSTANTS_COUNT 18

/* One block of 18 doubles for one auxiliary latitude of one e2: [0..6] the series to the
 * auxiliary latitude, [7..13] the series back, [14..16] the constants of the exact formulas,
 * [17] never written. Callers often keep a block inside a larger constants array and pass a
 * pointer to its first double; every function below takes that pointer. */
typedef double qo_auxlat_constants[QO_AUXLAT_CONSTANTS_COUNT];

/* Builder flags: 0 fills everything; otherwise, below the series limit, these bits choose the
 * series written, and at or above it only the exact constants are written. */
#define QO_AUXLAT_FORWARD 1
#define QO_AUXLAT_INVERSE 2

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT void qo_chi_conformal_constants(double *block, int flags, double e2);
STGEOM_EXPORT void qo_beta_authalic_constants(double *block, int flags, double e2);
STGEOM_EXPORT void qo_mu_rectifying_constants(double *block, int flags, double e2);

STGEOM_EXPORT double qo_phi_to_chi_wconst(const double *block, double e2, double phi);
STGEOM_EXPORT double qo_chi_to_phi_wconst(const double *block, double e2, double chi);
STGEOM_EXPORT double qo_phi_to_beta_wconst(const double *block, double e2, double phi);
STGEOM_EXPORT double qo_beta_to_phi_wconst(const double *block, double e2, double beta);
STGEOM_EXPORT double qo_phi_to_mu_wconst(const double *block, double e2, double phi);
/* The same given sin 2phi and cos 2phi (std::sin(2 * phi), std::cos(2 * phi)) by a caller that
 * has them already: the same answer without taking them again. */
STGEOM_EXPORT double qo_phi_to_mu_wconst_sc(const double *block, double e2, double phi,
                                            double sin2phi, double cos2phi);
STGEOM_EXPORT double qo_mu_to_phi_wconst(const double *block, double e2, double mu);

STGEOM_EXPORT double qo_phi_to_chi(double e2, double phi);
STGEOM_EXPORT double qo_chi_to_phi(double e2, double chi);
STGEOM_EXPORT double qo_phi_to_beta(double e2, double phi);
STGEOM_EXPORT double qo_beta_to_phi(double e2, double beta);
STGEOM_EXPORT double qo_phi_to_mu(double e2, double phi);
STGEOM_EXPORT double qo_mu_to_phi(double e2, double mu);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <cmath>

namespace qo_auxlat {

/* The seven-term series of a block about x given s = sin 2x and c = cos 2x, its coefficients p
 * (the forward series at the block's start, the inverse one 7 further on). */
inline double series_sc(const double *p, double x, double s, double c) {
  return x + s * (p[0] + c * (p[1] + c * (p[2] + c * (p[3] + c * (p[4] + c * (p[5] + c * p[6]))))));
}

/* Whether an ellipsoid takes the series (below the series limit), asked once by a caller that
 * converts many latitudes on it. */
inline bool series_ellipsoid(double e2) {
  return !qo_sphere(e2) && e2 < QO_SERIES_E2_LIMIT;
}

/* Whether the functions take the series for the latitude x without further tests: an ellipsoid
 * below the series limit and 0 < |x| < 1.5 (so x is neither 0, NaN nor near a pole). */
inline bool series_at_once(double e2, double x) {
  return std::fabs(x) < 1.5 && x != 0 && series_ellipsoid(e2);
}

/* qo_phi_to_mu_wconst_sc for a caller on a hot path: the series in line where it applies
 * (series_at_once), else the function. The same answer. */
inline double phi_to_mu_sc(const double *block, double e2, double phi, double sin2phi,
                           double cos2phi) {
  if (series_at_once(e2, phi)) {
    return series_sc(block, phi, sin2phi, cos2phi);
  }
  return qo_phi_to_mu_wconst_sc(block, e2, phi, sin2phi, cos2phi);
}

/* phi_to_mu_sc on an ellipsoid whose series_ellipsoid answer the caller holds (ellipsoid_series).
 * The same answer. */
inline double phi_to_mu_sc_on(const double *block, double e2, bool ellipsoid_series, double phi,
                              double sin2phi, double cos2phi) {
  if (ellipsoid_series && std::fabs(phi) < 1.5 && phi != 0) {
    return series_sc(block, phi, sin2phi, cos2phi);
  }
  return qo_phi_to_mu_wconst_sc(block, e2, phi, sin2phi, cos2phi);
}

/* qo_mu_to_phi_wconst likewise: the inverse series (7 doubles into the block) in line where it
 * applies, else the function. The same answer. */
inline double mu_to_phi(const double *block, double e2, double mu) {
  if (series_at_once(e2, mu)) {
    return series_sc(block + 7, mu, std::sin(2 * mu), std::cos(2 * mu));
  }
  return qo_mu_to_phi_wconst(block, e2, mu);
}

}  // namespace qo_auxlat
#endif

#endif
