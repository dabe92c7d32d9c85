/* The polar stereographic projection true to scale along Standard_Parallel_1, written once for
 * both poles: its constants, its conversions and the polar radius of a latitude. Internal to the
 * projections. */
#ifndef STGEOM_QO_PRJ_POLAR_STEREOGRAPHIC_H
#define STGEOM_QO_PRJ_POLAR_STEREOGRAPHIC_H

#include <stdint.h>

#include "coord/core/model/qo_projlist.h"

/* Constants of the projection about the north pole (north) or the south pole: {2, count}
 * integers and the doubles K (2a times the scale at the pole), and on the ellipsoid E and the
 * conformal-latitude block; count 1 or 20, -1 when memory runs out. */
int32_t qo_prj_polar_stereo_constants(bool north, qo_constants *c, const double *sphere,
                                      const double *parm);

/* Forward (forward) or inverse of n points with the constants given, or else built by fill for
 * the call; n, or 0 when the constants cannot be built. */
int32_t qo_prj_polar_stereo_convert(bool north, bool forward, QO_PRJ_CONSTFUNC fill,
                                    const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *ivals, const double *dvals);

/* The record of the pole that Standard_Parallel_1 (slot 3) lies towards: north for 0 and
 * above, south otherwise (NaN included). */
const QO_PRJ_VECTOR &qo_prj_polar_stereo_record(const double *parm);

/* The members of the record about the north pole (North) or the south pole. */
template <bool North>
struct QoPrjPolarStereoPole {
  static int32_t constants(qo_constants *c, const double *sphere, double *parm) {
    return qo_prj_polar_stereo_constants(North, c, sphere, parm);
  }
  static int32_t forward(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_polar_stereo_convert(North, true, constants, sphere, parm, n, xy, ivals, dvals);
  }
  static int32_t inverse(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_polar_stereo_convert(North, false, constants, sphere, parm, n, xy, ivals, dvals);
  }
};

/* The members of the record about the pole Standard_Parallel_1 lies towards, that pole's record
 * chosen per call (-1 or 0 without a parameter array). */
struct QoPrjPolarStereoTowardsParallel {
  static int32_t constants(qo_constants *c, const double *sphere, double *parm) {
    if (parm == nullptr) return -1;
    return qo_prj_polar_stereo_record(parm).constfunc(c, sphere, parm);
  }
  static int32_t forward(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    if (parm == nullptr) return 0;
    return qo_prj_polar_stereo_record(parm).forward(sphere, parm, n, xy, ivals, dvals);
  }
  static int32_t inverse(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    if (parm == nullptr) return 0;
    return qo_prj_polar_stereo_record(parm).inverse(sphere, parm, n, xy, ivals, dvals);
  }
};

/* The check of the north and south pole records: False_Easting and False_Northing warnings,
 * Central_Meridian and Standard_Parallel_1 errors. */
int32_t qo_prj_polar_stereo_pole_valid(qo_struct_t **slots, const char *name, qo_errext *err);

/* The check of the variants on a standard parallel: False_Easting and False_Northing warnings,
 * Longitude_Of_Origin and Standard_Parallel_1 errors. */
int32_t qo_prj_polar_stereo_variant_valid(qo_struct_t **slots, const char *name, qo_errext *err);

#endif
