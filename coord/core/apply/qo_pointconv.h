/* Point conversion between the geographic and the projected coordinates of a projected system:
 * units, the latitude limit, the false origin and the projection constants around the projection's
 * own functions. Changes of datum or prime meridian belong to the geographic transformations. */
#ifndef STGEOM_QO_POINTCONV_H
#define STGEOM_QO_POINTCONV_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"

STGEOM_EXTERN_C_BEGIN

/* xy holds n (longitude, latitude) pairs in the base system's angular unit, converted in place to
 * (x, y) in the system's unit. -1 for a non-projected system, a null array or n < 0; 0 when the
 * projection has no forward function; else the number of points the projection converted. */
STGEOM_EXPORT int32_t qo_geog_to_proj(qo_struct_t *projcs, int32_t n, double (*xy)[2]);
/* The reverse; longitudes are normalised around center (in the base system's angular unit) unless
 * center is 0. */
STGEOM_EXPORT int32_t qo_proj_to_geog_center(qo_struct_t *projcs, int32_t n, double (*xy)[2],
                                             double center);
STGEOM_EXPORT int32_t qo_proj_to_geog(qo_struct_t *projcs, int32_t n, double (*xy)[2]);
/* direction 1 forward, 0 inverse; any other direction returns 0. */
STGEOM_EXPORT int32_t qo_proj_geog(qo_struct_t *projcs, int32_t n, double (*xy)[2],
                                   int32_t direction);

/* What converting points through one projected system needs, gathered once: the spheroid, the
 * parameters, the unit factors, the constants and the projection's functions. The constants are
 * the system's own: a prepared record is good while the system lives and keeps its parameters.
 * parm_scratch is 1 when the projection may write to the parameter array it is given, so that
 * each call hands it a copy; 0 for a projection known only to read it, which is given the
 * record's own. */
typedef struct qo_pointconv_prepared {
  qo_sphere_pair sphere;
  qo_parm_array parm;
  double af; /* radians per angular unit */
  double lf; /* metres per linear unit */
  const int32_t *ivals;
  const double *dvals;
  QO_PRJ_FUNC forward;
  QO_PRJ_FUNC inverse;
  int32_t parm_scratch;
} qo_pointconv_prepared;

/* 1 and the record of a projected system, else 0 (the record is then unusable). */
STGEOM_EXPORT int32_t qo_pointconv_prepare(qo_struct_t *projcs, qo_pointconv_prepared *prepared);
/* qo_geog_to_proj and qo_proj_to_geog_center through a prepared record: the same conversions,
 * with the same answers, without gathering the system for each call. */
STGEOM_EXPORT int32_t qo_pointconv_forward(const qo_pointconv_prepared *prepared, int32_t n,
                                           double (*xy)[2]);
STGEOM_EXPORT int32_t qo_pointconv_inverse(const qo_pointconv_prepared *prepared, int32_t n,
                                           double (*xy)[2], double center);
/* One point through a record that qo_pointconv_prepare accepted (the record is not checked):
 * the answers and bytes of qo_pointconv_forward(prepared, 1, xy) and of
 * qo_pointconv_inverse(prepared, 1, xy, 0), without the loops of a run. */
STGEOM_EXPORT int32_t qo_pointconv_forward_point(const qo_pointconv_prepared *prepared,
                                                 double xy[2]);
STGEOM_EXPORT int32_t qo_pointconv_inverse_point(const qo_pointconv_prepared *prepared,
                                                 double xy[2]);

STGEOM_EXTERN_C_END

#endif
