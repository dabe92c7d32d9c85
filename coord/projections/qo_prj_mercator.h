/* The normal-aspect Mercator projection and its variants A and C: the point, constants and
 * parameter-check functions behind their projection records, exported for callers that use a
 * projection by name. */
#ifndef STGEOM_QO_PRJ_MERCATOR_H
#define STGEOM_QO_PRJ_MERCATOR_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_projlist.h"

/* Declares three sets of functions with matching signatures, for Mercator and its variants A and
   C, so that one can be called in place of another. In the plain set, the constants function
   prepares the radius and origin term, plus the conformal-latitude block on an ellipsoid, and
   returns -1 if it gets no storage. The two point functions work on constants passed as dvals or
   built for the call, so preparing them first is optional. */
STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int32_t qo_prj_mercator_constants(qo_constants *c, const double *sphere,
                                                double *parm);
/* xy is both input and output: longitude and latitude in radians are overwritten by plane
   coordinates. */
STGEOM_EXPORT int32_t qo_prj_mercator_fwd(const double *sphere, double *parm, int32_t n,
                                          double (*xy)[2], const int32_t *ivals,
                                          const double *dvals);
/* Recovers the conformal latitude first and, on an ellipsoid, converts it to the geodetic one,
   using the same constants as the forward. */
STGEOM_EXPORT int32_t qo_prj_mercator_inv(const double *sphere, double *parm, int32_t n,
                                          double (*xy)[2], const int32_t *ivals,
                                          const double *dvals);
/* Checks the false easting and northing at warning severity, and the central meridian and standard
   parallel at error severity. */
STGEOM_EXPORT int32_t qo_prj_mercator_valid(qo_struct_t **slots, const char *name, qo_errext *err);

STGEOM_EXPORT int32_t qo_prj_mercator_variant_a_constants(qo_constants *c, const double *sphere,
                                                          double *parm);
STGEOM_EXPORT int32_t qo_prj_mercator_variant_a_fwd(const double *sphere, double *parm, int32_t n,
                                                    double (*xy)[2], const int32_t *ivals,
                                                    const double *dvals);
STGEOM_EXPORT int32_t qo_prj_mercator_variant_a_inv(const double *sphere, double *parm, int32_t n,
                                                    double (*xy)[2], const int32_t *ivals,
                                                    const double *dvals);
STGEOM_EXPORT int32_t qo_prj_mercator_variant_a_valid(qo_struct_t **slots, const char *name,
                                                      qo_errext *err);

STGEOM_EXPORT int32_t qo_prj_mercator_variant_c_constants(qo_constants *c, const double *sphere,
                                                          double *parm);
STGEOM_EXPORT int32_t qo_prj_mercator_variant_c_fwd(const double *sphere, double *parm, int32_t n,
                                                    double (*xy)[2], const int32_t *ivals,
                                                    const double *dvals);
STGEOM_EXPORT int32_t qo_prj_mercator_variant_c_inv(const double *sphere, double *parm, int32_t n,
                                                    double (*xy)[2], const int32_t *ivals,
                                                    const double *dvals);
STGEOM_EXPORT int32_t qo_prj_mercator_variant_c_valid(qo_struct_t **slots, const char *name,
                                                      qo_errext *err);

STGEOM_EXTERN_C_END

#endif
