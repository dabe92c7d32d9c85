/* High-order geodesic series of one ellipsoid: the longitude-series coefficient matrix built from
 * its eccentricity squared, and the evaluators of the distance and longitude series for one value
 * of the series variable. It solves no geodesic problem itself. */
#ifndef STGEOM_QO_GEODESIC_SERIES_H
#define STGEOM_QO_GEODESIC_SERIES_H

#include "coord/core/base/qo_export.h"

/* Highest series order, and the entries of a qo_geodesic_series (0 secular, 1..22 harmonics). */
#define QO_GEODESIC_MAX_ORDER 22
#define QO_GEODESIC_SERIES_SIZE 23

STGEOM_EXTERN_C_BEGIN

/* (m + 1)^2 doubles, row-major: row 0 gives the mean of
 * G(s) = 2 / (1 + sqrt(1 - e2 (cos^2 s + x sin^2 s))) as a polynomial in x, row r its cos 2rs
 * coefficient divided by r; each series in e2 is cut after e2^m. */
typedef double qo_geodesic_constants_array;

/* Coefficients of one series evaluated at one x: entry 0 secular, entry j harmonic j. */
typedef double qo_geodesic_series[QO_GEODESIC_SERIES_SIZE];

/* New matrix for eccentricity squared e2, of order 6 to 22 chosen from the flattening; *count
 * receives (m + 1)^2 even when the block cannot be had (null result). Free with
 * qo_geodesic_constants_array_del or qo_deallocate_rtn. */
STGEOM_EXPORT double *qo_geodesic_constants_array_new(int *count, double e2);
STGEOM_EXPORT void qo_geodesic_constants_array_del(double *matrix);

/* Distance series of sqrt(1 + x sin^2 s) for order m (2..22): writes all 23 entries. */
STGEOM_EXPORT void qo_get_sigma_coefficients(int m, double *out, double x);
/* Longitude series: the rows of a matrix of order m evaluated at x; writes all 23 entries
 * (zeros above m, and only zeros for a negative m, an m above 22 or a null matrix). */
STGEOM_EXPORT void qo_get_dlam_coefficients(int m, const double *matrix, double *out, double x);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
/* The stored coefficients (written by tools/gen_geodesic_series.py), for this engine's own use. */
namespace qo_geodesic_series_tables {

inline constexpr int kLongitudeCount = 4324;
inline constexpr int kDistanceCount = 276;

/* Entry (r, k) of the matrix holds the coefficients of e2^n, n = max(r, k)..22. */
extern const double kLongitudeCoefficients[kLongitudeCount];
/* Entry j of the distance series holds the coefficients of x^n, n = j..22. */
extern const double kDistanceCoefficients[kDistanceCount];

}  // namespace qo_geodesic_series_tables
#endif

#endif
