/* Horizontal datum objects (a spheroid and an anchor text) and prime meridian objects (a longitude
 * kept in degrees whatever the angular unit it was given in). Vertical datums live elsewhere. */
#ifndef STGEOM_QO_DATUM_H
#define STGEOM_QO_DATUM_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* The anchor field of a datum and the buffer of qo_datum_anchor (at most 255 characters). */
#define QO_DATUM_ANCHOR_SIZE 256

/* Message codes of the datum and prime-meridian constructors. */
#define QO_ERR_PRIMEM_LONGITUDE 301
#define QO_ERR_DATUM_SPHEROID 327

/* Range of a prime meridian's longitude, in degrees. */
#define QO_PRIMEM_LONGITUDE_MAX 180.0

STGEOM_EXTERN_C_BEGIN

/* ---- Datum ---- */
STGEOM_EXPORT int32_t qo_datum_p(const qo_struct_t *d);
/* The datum's own spheroid, lent. */
STGEOM_EXPORT qo_struct_t *qo_datum_spheroid(const qo_struct_t *d);
/* buffer holds QO_DATUM_ANCHOR_SIZE bytes; it is emptied, then filled for a datum. */
STGEOM_EXPORT char *qo_datum_anchor(const qo_struct_t *d, char *buffer);
/* The spheroid is adopted on success. */
STGEOM_EXPORT qo_struct_t *qo_datum_ext_new_errext(const char *name, qo_struct_t *spheroid,
                                                   const char *anchor, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_datum_ext_new(const char *name, qo_struct_t *spheroid,
                                            const char *anchor);
STGEOM_EXPORT qo_struct_t *qo_datum_new_errext(const char *name, qo_struct_t *spheroid,
                                               qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_datum_new(const char *name, qo_struct_t *spheroid);
STGEOM_EXPORT qo_struct_t *qo_datum_clone(const qo_struct_t *d);
STGEOM_EXPORT void qo_datum_del(qo_struct_t *d);
STGEOM_EXPORT int32_t qo_datum_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(datum)
QO_FAMILY_DECLARE_CANON(datum)

/* ---- Prime meridian ---- */
STGEOM_EXPORT int32_t qo_primem_p(const qo_struct_t *pm);
/* The longitude in degrees, whatever the unit. */
STGEOM_EXPORT double qo_primem_longitude(const qo_struct_t *pm);
/* The angular unit the longitude was given in, lent; it never applies to the stored degrees. */
STGEOM_EXPORT qo_struct_t *qo_primem_unit(const qo_struct_t *pm);
STGEOM_EXPORT void qo_primem_unit_set(qo_struct_t *pm, qo_struct_t *unit);
/* longitude is in the unit (null: degrees); the unit is adopted on success. */
STGEOM_EXPORT qo_struct_t *qo_primem_ext_new_errext(const char *name, double longitude,
                                                    qo_struct_t *unit, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_primem_ext_new(const char *name, double longitude, qo_struct_t *unit);
STGEOM_EXPORT qo_struct_t *qo_primem_new_errext(const char *name, double degrees, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_primem_new(const char *name, double degrees);
STGEOM_EXPORT qo_struct_t *qo_primem_clone(const qo_struct_t *pm);
STGEOM_EXPORT void qo_primem_del(qo_struct_t *pm);
STGEOM_EXPORT int32_t qo_primem_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(primem)

STGEOM_EXTERN_C_END

#endif
