/* The Hotine oblique Mercator core for a centre line given by its centre and azimuth: the
 * constants (layout qo_hotine_dvals) and the forward and inverse between longitude/latitude and
 * the unrectified (v across, u along the centre line) coordinates from the line's natural
 * origin. Exported with C linkage for the projections that rectify and shift them. */
#ifndef STGEOM_QO_PRJ_HOTINE_H
#define STGEOM_QO_PRJ_HOTINE_H

#include <stdint.h>

#include "coord/core/qo_constants.h"
#include "coord/core/qo_export.h"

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

STGEOM_EXTERN_C_END

#endif
