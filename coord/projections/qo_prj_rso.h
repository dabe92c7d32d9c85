/* The rectified skew orthomorphic grids: the Hotine oblique Mercator core rotated in the plane by
 * XY_Plane_Rotation (or, when that holds the marker +-720 degrees, by the skew angle), measured
 * from the centre line's natural origin or from the projection centre. Steps shared by the two
 * records, and the records' short names. */
#ifndef STGEOM_QO_PRJ_RSO_H
#define STGEOM_QO_PRJ_RSO_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_projlist.h"

#define QO_PRJ_RSO_NATORIGIN QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_NATURAL_ORIGIN
#define QO_PRJ_RSO_CENTER QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_CENTER

STGEOM_EXTERN_C_BEGIN
/* The same records under their short names. */
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_rso_natorigin_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_rso_center_vector;
STGEOM_EXTERN_C_END

/* Forward and inverse of either form (centre true: u counted from the projection centre);
 * constants as the core builds them, built for the call when dvals is null (0 when that
 * fails). The count is the core's. */
int32_t qo_prj_rso_forward(bool centre, const double *sphere, double *parm, int32_t n,
                           double (*xy)[2], const int32_t *ivals, const double *dvals);
int32_t qo_prj_rso_inverse(bool centre, const double *sphere, double *parm, int32_t n,
                           double (*xy)[2], const int32_t *ivals, const double *dvals);
/* False_Easting, False_Northing, Scale_Factor as warnings; Longitude_Of_Center,
 * Latitude_Of_Center, Azimuth, XY_Plane_Rotation as errors. */
int32_t qo_prj_rso_valid(qo_struct_t **slots, const char *name, qo_errext *err);

/* The record members of either form. */
template <bool Centre>
struct QoPrjRso {
  static int32_t forward(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_rso_forward(Centre, sphere, parm, n, xy, ivals, dvals);
  }
  static int32_t inverse(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_rso_inverse(Centre, sphere, parm, n, xy, ivals, dvals);
  }
};

#endif
