/* The Gauss-Kruger transverse Mercator: the members of its record (qo_prj_gauss_kruger_vector)
 * and the series evaluator that its inverse solves by Newton's method. Exported with C linkage;
 * other projections reach the record rather than these names. */
#ifndef STGEOM_QO_PRJ_GAUSS_KRUGER_H
#define STGEOM_QO_PRJ_GAUSS_KRUGER_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* Doubles of the ellipsoidal constants, and of the spherical ones. */
#define QO_GAUSS_KRUGER_DOUBLES 126
#define QO_GAUSS_KRUGER_SPHERE_DOUBLES 2

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int32_t qo_prj_gauss_kruger_constants(qo_constants *c, const double *sphere,
                                                    double *parm);
STGEOM_EXPORT int32_t qo_prj_gauss_kruger_fwd(const double *sphere, double *parm, int32_t n,
                                              double (*xy)[2], const int32_t *ivals,
                                              const double *dvals);
STGEOM_EXPORT int32_t qo_prj_gauss_kruger_inv(const double *sphere, double *parm, int32_t n,
                                              double (*xy)[2], const int32_t *ivals,
                                              const double *dvals);
STGEOM_EXPORT int32_t qo_prj_gauss_kruger_valid(qo_struct_t **slots, const char *name,
                                                qo_errext *err);

/* The extended series at point {dlam, phi} (radians) less the target {xt, yt} (metres, a double
 * pair passed as target), into out[2]; pass is not read; dvals are the 126 ellipsoidal
 * constants. When jacobian (two row pointers) is not null, row 0 receives (dx/d dlam, dx/d phi)
 * and row 1 (dy/d dlam, dy/d phi). The argument order is that of a qo_lnsrch callback. */
STGEOM_EXPORT void qo_local_lamphi_to_xy(const double *point, void *target, void *pass, void *dvals,
                                         double *out, double **jacobian);

STGEOM_EXTERN_C_END

#endif
