/* Longitude normalisation, the radius term w, the overflow-safe hypotenuse and the guarded
 * trigonometry of the coordinate engine: sines and cosines exact at quarter and half turns,
 * clamped inverses, tan(pi/4 +- phi/2) and rotations on the unit sphere. Pure functions only. */
#ifndef STGEOM_QO_TRIG_H
#define STGEOM_QO_TRIG_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"

STGEOM_EXTERN_C_BEGIN

/* Longitude into [-pi, pi]; values already inside (both ends included) come back unchanged. */
STGEOM_EXPORT double qo_delta(double lambda);
/* Longitude into [center - pi, center + pi], always recomputed as center + fmod(...). */
STGEOM_EXPORT double qo_delta_center(double lambda, double center);
/* Radius term w(phi) = sqrt(1 - e2 sin^2 phi). */
STGEOM_EXPORT double qo_w(double e2, double phi);
/* Hypotenuse sqrt(a^2 + b^2) without overflow. */
STGEOM_EXPORT double qo_zabs(double a, double b);

/* Cosine and sine exact (0, +-1) within 2^-48 of a quarter or half turn. */
STGEOM_EXPORT double qo_cos(double x);
STGEOM_EXPORT double qo_sin(double x);
/* Cosine snapping only to 0 and sine snapping only to 0, within eps. */
STGEOM_EXPORT double qo_cos_eps(double x, double eps);
STGEOM_EXPORT double qo_sin_eps(double x, double eps);
/* Tangent: signed infinity at a snapped quarter turn, exactly +-1 at equal sine and cosine. */
STGEOM_EXPORT double qo_tan_eps(double x, double eps);

/* tan(pi/4 - phi/2) and tan(pi/4 + phi/2); a non-zero pole flag gives that pole the exact
 * limit (0 or +infinity), a zero flag a large or small finite value. */
STGEOM_EXPORT double qo_tan_pid4_minus_phid2(int north_exact, int south_exact, double phi);
STGEOM_EXPORT double qo_tan_pid4_plus_phid2(int north_exact, int south_exact, double phi);

/* asin and acos accepting arguments within 2^-48 beyond +-1. */
STGEOM_EXPORT double qo_asin(double x);
STGEOM_EXPORT double qo_acos(double x);
/* Inverse hyperbolic functions by their logarithmic forms, unguarded. */
STGEOM_EXPORT double qo_atanh(double x);
STGEOM_EXPORT double qo_asinh(double x);
STGEOM_EXPORT double qo_acosh(double x);

/* Rotation of a position on the unit sphere about axis 0 (x), 1 (y) or 2 (polar); the sense is
 * (dir1 < 0 ? -1 : +1) * (dir2 < 0 ? +1 : -1). The first form takes the angle, the second its
 * cosine and sine. Other axis values leave the position unchanged. */
STGEOM_EXPORT void qo_lam_phi_single_axis_rotation_on_sphere_1(int32_t axis, int32_t dir1,
                                                               int32_t dir2, double *lam_out,
                                                               double *phi_out, double lam,
                                                               double phi, double angle);
STGEOM_EXPORT void qo_lam_phi_single_axis_rotation_on_sphere_2(int32_t axis, int32_t dir1,
                                                               int32_t dir2, double *lam_out,
                                                               double *phi_out, double lam,
                                                               double phi, double cos_a,
                                                               double sin_a);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
/* qo_delta with its first test in line, for the loops over a run's points: a longitude already
 * inside [-pi, pi] comes back as it is, without the call, as qo_delta gives it back. */
inline double qo_delta_in_line(double lambda) {
  constexpr double kPi = 3.141592653589793;  // qo_delta's own bound
  return (lambda >= -kPi && lambda <= kPi) ? lambda : qo_delta(lambda);
}
#endif

#endif
