/* Numbers of the coordinate engine: byte order of binary grid files, NaN and infinity, decimal
 * numbers read and written with '.' whatever the locale, the engine's 16-digit number text, sort
 * and search wrappers, and the small numeric helpers (tolerant comparisons, angle conversions). */
#ifndef STGEOM_QO_NUMBER_H
#define STGEOM_QO_NUMBER_H

#include <stddef.h>
#include <stdint.h>

#include "coord/core/base/qo_export.h"

/* Tolerance of the engine's approximate comparisons: 2^-48. */
#define QO_EPS 3.552713678800501e-15
/* Tighter tolerances of the elliptic and complex routines: 2^-52 and 2^-53. */
#define QO_EPS_52 2.220446049250313e-16
#define QO_EPS_53 1.1102230246251565e-16
/* Below this eccentricity squared the meridian arc, quadrant and auxiliary latitudes use their
 * truncated series; at or above it the exact forms. */
#define QO_SERIES_E2_LIMIT 0.006884661117170036

#define QO_DEG_TO_RAD 0.017453292519943295
#define QO_RAD_TO_DEG 57.29577951308232
/* One arc-second in radians, and centesimal seconds per arc-second. */
#define QO_SEC_TO_RAD 4.84813681109536e-6
#define QO_CENTSEC_TO_SEC 0.324

/* Room a number text needs, terminator included (qo_dtoa, qo_dtoa_ld). */
#define QO_DTOA_BUFSIZE 64
/* Significant digits of every number the engine writes. */
#define QO_DTOA_PRECISION 16

STGEOM_EXTERN_C_BEGIN

/* Compare function of sorts and searches: (key, element) -> negative, 0 or positive. */
typedef int (*qo_compare_fn)(const void *key, const void *element);

/* Byte order. */
STGEOM_EXPORT int qo_is_big_endian(void);
STGEOM_EXPORT int qo_is_little_endian(void);
STGEOM_EXPORT void qo_swap4_int(int32_t *array, int count);
STGEOM_EXPORT void qo_swap4_flt(float *array, int count);
STGEOM_EXPORT void qo_swap8_dbl(double *array, int count);

/* NaN and infinity. */
STGEOM_EXPORT double qo_double_nan(void);
STGEOM_EXPORT int qo_double_is_nan(double x);
STGEOM_EXPORT double qo_double_infinity(int32_t sign);
STGEOM_EXPORT int qo_double_is_infinity(double x);
STGEOM_EXPORT int qo_double_is_pos_infinity(double x);
STGEOM_EXPORT int qo_double_is_neg_infinity(double x);

/* Reading numbers. */
STGEOM_EXPORT char qo_get_decimal_point_char(void);
STGEOM_EXPORT double qo_strtod(const char *text, char **end);
STGEOM_EXPORT double qo_atod_chk(const char *text, int *ok);
STGEOM_EXPORT double qo_atod(const char *text);
STGEOM_EXPORT double qo_atod_ld(const char *text);
STGEOM_EXPORT int qo_atoi(const char *text);
STGEOM_EXPORT char *qo_itoa(int value, char *buffer);
STGEOM_EXPORT char *qo_enforce_dot_decimal(char *text);

/* Writing numbers; buffer holds at least QO_DTOA_BUFSIZE characters. */
STGEOM_EXPORT char *qo_dtoa_ld(char *buffer, int precision, double x);
STGEOM_EXPORT char *qo_dtoa(char *buffer, int precision, double x);

/* Sorting and search. */
STGEOM_EXPORT void qo_qsort(void *items, size_t count, size_t size, qo_compare_fn compare);
STGEOM_EXPORT void *qo_search(const void *key, const void *items, size_t count, size_t size,
                              int sorted, qo_compare_fn compare);

/* Numeric helpers. */
static inline double qo_abs(double x) {
  return x < 0 ? -x : x;
}
static inline double qo_sgn(double a, double b) {
  return b >= 0 ? qo_abs(a) : -qo_abs(a);
}
static inline double qo_max(double a, double b) {
  return a > b ? a : b;
}
static inline double qo_min(double a, double b) {
  return a < b ? a : b;
}
static inline int qo_sphere(double e2) {
  return e2 < QO_EPS;
}

static inline int qo_eq_eps(double a, double b, double eps) {
  return a == b || qo_abs(a - b) <= (1.0 + (qo_abs(a) + qo_abs(b)) * 0.5) * eps;
}
static inline int qo_eq(double a, double b) {
  return qo_eq_eps(a, b, QO_EPS);
}
static inline int qo_ne_eps(double a, double b, double eps) {
  return !qo_eq_eps(a, b, eps);
}
static inline int qo_ne(double a, double b) {
  return !qo_eq(a, b);
}
static inline int qo_le_eps(double a, double b, double eps) {
  return a < b || qo_eq_eps(a, b, eps);
}
static inline int qo_le(double a, double b) {
  return qo_le_eps(a, b, QO_EPS);
}
static inline int qo_ge_eps(double a, double b, double eps) {
  return a > b || qo_eq_eps(a, b, eps);
}
static inline int qo_ge(double a, double b) {
  return qo_ge_eps(a, b, QO_EPS);
}
static inline int qo_lt_eps(double a, double b, double eps) {
  return !qo_ge_eps(a, b, eps);
}
static inline int qo_lt(double a, double b) {
  return !qo_ge(a, b);
}
static inline int qo_gt_eps(double a, double b, double eps) {
  return !qo_le_eps(a, b, eps);
}
static inline int qo_gt(double a, double b) {
  return !qo_le(a, b);
}
static inline int qo_zero_eps(double x, double eps) {
  return x == 0 || eps >= qo_abs(x);
}
static inline int qo_zero(double x) {
  return qo_zero_eps(x, QO_EPS);
}

static inline double qo_deg_to_rad(double x) {
  return x * QO_DEG_TO_RAD;
}
static inline double qo_rad_to_deg(double x) {
  return x * QO_RAD_TO_DEG;
}
/* Degrees, minutes and seconds added as they are: no sign is carried from d to m and s. */
static inline double qo_dd(double d, double m, double s) {
  return m / 60.0 + d + s / 3600.0;
}
static inline double qo_murad_to_sec(double x) {
  return x * 1e-6 / QO_SEC_TO_RAD;
}
static inline double qo_centsec_to_sec(double x) {
  return x * QO_CENTSEC_TO_SEC;
}

STGEOM_EXTERN_C_END

#endif
