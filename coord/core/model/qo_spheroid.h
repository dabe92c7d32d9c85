/* Spheroid objects of the coordinate engine: the reference ellipsoid of a horizontal datum, a
 * semi-major axis in its own linear unit and a flattening, with the derived values in metres.
 * Ellipsoid mathematics lives in qo_ellipsoid.h; snapping read values to the table in qo_unit.h. */
#ifndef STGEOM_QO_SPHEROID_H
#define STGEOM_QO_SPHEROID_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* Message codes of the spheroid constructor. */
#define QO_ERR_SPHEROID_AXIS 302
#define QO_ERR_SPHEROID_FLATTENING 303

/* Two spheroids whose flattenings differ still compare equal when their meridian quadrants differ
 * by less than this many metres. */
#define QO_SPHEROID_Q90_TOLERANCE 1e-6

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int32_t qo_spheroid_p(const qo_struct_t *s);

/* Derived values; a null or non-spheroid argument gives 1.0 for the axes, 0 for f and e2. */
STGEOM_EXPORT double qo_spheroid_axis(const qo_struct_t *s);           /* metres */
STGEOM_EXPORT double qo_spheroid_semiminor_axis(const qo_struct_t *s); /* metres */
STGEOM_EXPORT double qo_spheroid_flattening(const qo_struct_t *s);
STGEOM_EXPORT double qo_spheroid_esquared(const qo_struct_t *s);
/* The spheroid's own linear unit (null means metres). */
STGEOM_EXPORT qo_struct_t *qo_spheroid_unit(const qo_struct_t *s);

/* The axis is in the unit's length (metres without unit); the unit is adopted on success. */
STGEOM_EXPORT qo_struct_t *qo_spheroid_ext_new_errext(const char *name, double semi_major_axis,
                                                      double flattening, qo_struct_t *unit,
                                                      qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_spheroid_ext_new(const char *name, double semi_major_axis,
                                               double flattening, qo_struct_t *unit);
STGEOM_EXPORT qo_struct_t *qo_spheroid_new_errext(const char *name, double semi_major_axis,
                                                  double flattening, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_spheroid_new(const char *name, double semi_major_axis,
                                           double flattening);
STGEOM_EXPORT qo_struct_t *qo_spheroid_clone(const qo_struct_t *s);
STGEOM_EXPORT void qo_spheroid_del(qo_struct_t *s);
STGEOM_EXPORT int32_t qo_spheroid_eq(const qo_struct_t *a, const qo_struct_t *b);

QO_FAMILY_DECLARE_STANDARD(spheroid)

STGEOM_EXTERN_C_END

#endif
