/* The Albers equal-area conic and the equidistant conic: the point, constants, parameter-check
 * and comparison functions behind their projection records, exported for callers that use a
 * projection by name, and the layout of the equidistant conic's double constants. */
#ifndef STGEOM_QO_PRJ_ALBERS_H
#define STGEOM_QO_PRJ_ALBERS_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_projlist.h"

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int32_t qo_prj_albers_constants(qo_constants *c, const double *sphere, double *parm);
STGEOM_EXPORT int32_t qo_prj_albers_fwd(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *ivals, const double *dvals);
STGEOM_EXPORT int32_t qo_prj_albers_inv(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *ivals, const double *dvals);
STGEOM_EXPORT int32_t qo_prj_albers_valid(qo_struct_t **slots, const char *name, qo_errext *err);
STGEOM_EXPORT int32_t qo_prj_albers_comp(const double *a, const double *b);

/* Double constants of Equidistant_Conic. Conic: n, G, rho0, then on the ellipsoid R and the
 * rectifying block. Cylindrical (parallels symmetric about the equator): the scale of the
 * parallel, then on the ellipsoid M0, R and the rectifying block. */
typedef enum qo_equidistant_conic_dvals {
  QO_EQC_N = 0,
  QO_EQC_G = 1,
  QO_EQC_RHO0 = 2,
  QO_EQC_R = 3,
  QO_EQC_BLOCK = 4,
  QO_EQC_CYL_SCALE = 0,
  QO_EQC_CYL_M0 = 1,
  QO_EQC_CYL_R = 2,
  QO_EQC_CYL_BLOCK = 3
} qo_equidistant_conic_dvals;

STGEOM_EXPORT int32_t qo_prj_equidistant_conic_constants(qo_constants *c, const double *sphere,
                                                         double *parm);
STGEOM_EXPORT int32_t qo_prj_equidistant_conic_fwd(const double *sphere, double *parm, int32_t n,
                                                   double (*xy)[2], const int32_t *ivals,
                                                   const double *dvals);
STGEOM_EXPORT int32_t qo_prj_equidistant_conic_inv(const double *sphere, double *parm, int32_t n,
                                                   double (*xy)[2], const int32_t *ivals,
                                                   const double *dvals);
STGEOM_EXPORT int32_t qo_prj_equidistant_conic_valid(qo_struct_t **slots, const char *name,
                                                     qo_errext *err);
STGEOM_EXPORT int32_t qo_prj_equidistant_conic_comp(const double *a, const double *b);

STGEOM_EXTERN_C_END

#endif
