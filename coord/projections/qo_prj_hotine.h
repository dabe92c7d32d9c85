/* The Hotine oblique Mercator core for a centre line given by its centre and azimuth: the
 * constants (layout qo_hotine_dvals) and the forward and inverse between longitude/latitude and
 * the unrectified (v across, u along the centre line) coordinates from the line's natural
 * origin. Exported with C linkage for the projections that rectify and shift them. */
#ifndef STGEOM_QO_PRJ_HOTINE_H
#define STGEOM_QO_PRJ_HOTINE_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_projlist.h"

/* The four Hotine oblique Mercator records under their short names. */
#define QO_PRJ_HOTINE_AZIMUTH_CENTER QO_PRJ_HOTINE_OBLIQUE_MERCATOR_AZIMUTH_CENTER
#define QO_PRJ_HOTINE_AZIMUTH_NATORIGIN QO_PRJ_HOTINE_OBLIQUE_MERCATOR_AZIMUTH_NATURAL_ORIGIN
#define QO_PRJ_HOTINE_TWO_POINT_CENTER QO_PRJ_HOTINE_OBLIQUE_MERCATOR_TWO_POINT_CENTER
#define QO_PRJ_HOTINE_TWO_POINT_NATORIGIN QO_PRJ_HOTINE_OBLIQUE_MERCATOR_TWO_POINT_NATURAL_ORIGIN

/* The 29 doubles of the constants, by index. */
enum qo_hotine_dvals {
  QO_HOTINE_B = 0,          /* B */
  QO_HOTINE_LN_E = 1,       /* ln E */
  QO_HOTINE_LAMBDA0 = 2,    /* longitude of the natural origin, in [-pi, pi] */
  QO_HOTINE_SIN_GAMMA0 = 3, /* sine and cosine of the skew angle */
  QO_HOTINE_COS_GAMMA0 = 4,
  QO_HOTINE_SIN_ALPHA = 5, /* sine and cosine of the centre line's azimuth in (-pi/2, pi/2] */
  QO_HOTINE_COS_ALPHA = 6,
  QO_HOTINE_U_CENTER = 7, /* u of the centre */
  QO_HOTINE_HALF_GAMMA0 = 8,
  QO_HOTINE_AK_OVER_B = 9, /* k0 A / B */
  QO_HOTINE_B_OVER_AK = 10,
  QO_HOTINE_CONFORMAL = 11, /* conformal-latitude block, 18 doubles */
  QO_HOTINE_DVALS_COUNT = 29
};

STGEOM_EXTERN_C_BEGIN

/* Reads Scale_Factor (slot 5), Azimuth (7), Longitude_Of_Center (10) and Latitude_Of_Center
 * (11); attaches {2, 29} and the 29 doubles; 29, or -1 when memory runs out. */
STGEOM_EXPORT int32_t qo_prj_hotine_azimuth_constants(qo_constants *c, const double *sphere,
                                                      double *parm);
/* (lambda, phi) to (v, u) in place; with null dvals the constants are computed on the stack.
 * Every pair is counted: n, or 0 for n < 1. ivals are not read. */
STGEOM_EXPORT int32_t qo_prj_hotine_azimuth_fwd(const double *sphere, double *parm, int32_t n,
                                                double (*xy)[2], const int32_t *ivals,
                                                const double *dvals);
/* (v, u) to (lambda, phi) in place; as the forward. */
STGEOM_EXPORT int32_t qo_prj_hotine_azimuth_inv(const double *sphere, double *parm, int32_t n,
                                                double (*xy)[2], const int32_t *ivals,
                                                const double *dvals);

/* Reads Scale_Factor (5), Latitude_Of_1st_Point (3), Latitude_Of_2nd_Point (4),
 * Longitude_Of_1st_Point (8), Longitude_Of_2nd_Point (9) and Latitude_Of_Center (11); attaches
 * {2, 29} and the same 29 doubles, the centre line's azimuth and centre derived from the two
 * points; 29, or -1 for coincident points, both points at one pole, a centre latitude the line
 * never reaches, or no memory. */
STGEOM_EXPORT int32_t qo_prj_hotine_two_point_constants(qo_constants *c, const double *sphere,
                                                        double *parm);
/* As the azimuth core's forward and inverse; with null dvals and points that admit no
 * constants, 0 with the pairs untouched. */
STGEOM_EXPORT int32_t qo_prj_hotine_two_point_fwd(const double *sphere, double *parm, int32_t n,
                                                  double (*xy)[2], const int32_t *ivals,
                                                  const double *dvals);
STGEOM_EXPORT int32_t qo_prj_hotine_two_point_inv(const double *sphere, double *parm, int32_t n,
                                                  double (*xy)[2], const int32_t *ivals,
                                                  const double *dvals);

/* The records under their short names. */
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_hotine_azimuth_center_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_hotine_azimuth_natorigin_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_hotine_two_point_center_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_hotine_two_point_natorigin_vector;

STGEOM_EXTERN_C_END

/* Shared by the grids built on a core: the in-plane rotation (sine, cosine) a grid applies, from
 * its parameters and the core's constants. */
struct QoHotineRotation {
  double s, c;
};
typedef QoHotineRotation (*QoHotineRotationFn)(const double *parm, const double *dvals);

/* The rotation by the centre line's azimuth (entries 5 and 6). */
QoHotineRotation qo_prj_hotine_azimuth_rotation(const double *parm, const double *dvals);

/* One grid on a core: the constants given, or built for the call by `constants` (0, pairs
 * untouched, when that fails); the core's forward then the rotation (u counted from the centre's
 * u when centre is true), or the reverse rotation then the core's inverse. The count is the
 * core's. */
int32_t qo_prj_hotine_grid_fwd(QO_PRJ_CONSTFUNC constants, QO_PRJ_FUNC core, bool centre,
                               QoHotineRotationFn rotation, const double *sphere, double *parm,
                               int32_t n, double (*xy)[2], const int32_t *ivals,
                               const double *dvals);
int32_t qo_prj_hotine_grid_inv(QO_PRJ_CONSTFUNC constants, QO_PRJ_FUNC core, bool centre,
                               QoHotineRotationFn rotation, const double *sphere, double *parm,
                               int32_t n, double (*xy)[2], const int32_t *ivals,
                               const double *dvals);

/* Pieces of the constants shared by the two cores. */
/* ln tan(pi/4 + chi/2) of the conformal latitude of phi; 0 when phi is exactly 0. */
double qo_prj_hotine_isometric(const double *block, double e2, double phi);
/* What the centre latitude fixes: B, A, the isometric latitude of the centre, D (at least 1) and
 * ln E; fills the conformal-latitude block. */
struct QoHotineLine {
  double b, big_a, psic, d, ln_e;
};
QoHotineLine qo_prj_hotine_line(double a, double e2, double phic, double *block);
/* asin(L), L = sinh(B psi_c + ln E) tan(gamma0): the angle B (lambda_c - lambda_0) from the natural
 * origin to the centre, for the line's D, the sign of the centre latitude and the azimuth's sine
 * and cosine (cosine at least 0). */
double qo_prj_hotine_origin_angle(const QoHotineLine &line, double phic, double sin_a,
                                  double cos_a);
/* Stores the 11 scalars from the line, the scale, the natural origin's longitude, the skew
 * angle, the centre line's azimuth and the centre's longitude (for u_c). */
void qo_prj_hotine_store(double *d, const QoHotineLine &line, double k0, double lam0, double gamma0,
                         double sin_a, double cos_a, double lamc);

/* The parameter checks of the azimuth and the two-point records. */
int32_t qo_prj_hotine_azimuth_valid(qo_struct_t **slots, const char *name, qo_errext *err);
int32_t qo_prj_hotine_two_point_valid(qo_struct_t **slots, const char *name, qo_errext *err);

/* The record members of a Hotine grid: the core's Forward and Inverse on the constants that
 * Constants builds, turned by the azimuth and, when Centre, counted from the projection centre
 * instead of the natural origin. */
template <QO_PRJ_CONSTFUNC Constants, QO_PRJ_FUNC Forward, QO_PRJ_FUNC Inverse, bool Centre>
struct QoPrjHotineGrid {
  static int32_t forward(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_hotine_grid_fwd(Constants, Forward, Centre, qo_prj_hotine_azimuth_rotation,
                                  sphere, parm, n, xy, ivals, dvals);
  }
  static int32_t inverse(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_hotine_grid_inv(Constants, Inverse, Centre, qo_prj_hotine_azimuth_rotation,
                                  sphere, parm, n, xy, ivals, dvals);
  }
};

#endif
