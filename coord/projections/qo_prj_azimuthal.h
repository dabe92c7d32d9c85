/* The azimuthal and perspective projections (stereographic and its polar and double forms,
 * Lambert azimuthal equal-area, azimuthal and two-point equidistant, orthographic, gnomonic,
 * near-side perspective and geostationary view): the functions behind their projection records,
 * exported for callers that use a projection by name. */
#ifndef STGEOM_QO_PRJ_AZIMUTHAL_H
#define STGEOM_QO_PRJ_AZIMUTHAL_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_projlist.h"

/* The four members of one projection: prefix_constants, _fwd, _inv and _valid. */
#define QO_PRJ_AZIMUTHAL_DECLARE(prefix)                                                         \
  STGEOM_EXPORT int32_t prefix##_constants(qo_constants *c, const double *sphere, double *parm); \
  STGEOM_EXPORT int32_t prefix##_fwd(const double *sphere, double *parm, int32_t n,              \
                                     double(*xy)[2], const int32_t *ivals, const double *dvals); \
  STGEOM_EXPORT int32_t prefix##_inv(const double *sphere, double *parm, int32_t n,              \
                                     double(*xy)[2], const int32_t *ivals, const double *dvals); \
  STGEOM_EXPORT int32_t prefix##_valid(qo_struct_t **slots, const char *name, qo_errext *err);

STGEOM_EXTERN_C_BEGIN

QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_stereographic)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_stereographic_np)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_stereographic_sp)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_polar_stereographic_variant_a)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_polar_stereographic_variant_b)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_polar_stereographic_variant_c)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_double_stereographic)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_lambert_azimuthal_eqarea)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_azimuthal_equidistant)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_orthographic)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_gnomonic_ellipsoidal)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_gnomonic)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_vertical_ns_perspective)
QO_PRJ_AZIMUTHAL_DECLARE(qo_prj_geostationary_satellite)

/* Two-point equidistant has no constants. */
STGEOM_EXPORT int32_t qo_prj_two_point_equidistant_fwd(const double *sphere, double *parm,
                                                       int32_t n, double (*xy)[2],
                                                       const int32_t *ivals, const double *dvals);
STGEOM_EXPORT int32_t qo_prj_two_point_equidistant_inv(const double *sphere, double *parm,
                                                       int32_t n, double (*xy)[2],
                                                       const int32_t *ivals, const double *dvals);
STGEOM_EXPORT int32_t qo_prj_two_point_equidistant_valid(qo_struct_t **slots, const char *name,
                                                         qo_errext *err);

/* The Lambert azimuthal equal-area record under its file's name. */
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_lambert_azimuthal_eqarea_vector;

STGEOM_EXTERN_C_END

#endif
