/* Coordinate-system dispatch over the two horizontal kinds (geographic and projected), and the
 * geocentric system: a geographic system with the linear unit of earth-centred X, Y and Z. The
 * geocentric system is not a coordinate system in the dispatch's sense. */
#ifndef STGEOM_QO_COORDSYS_H
#define STGEOM_QO_COORDSYS_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

STGEOM_EXTERN_C_BEGIN

/* ---- Coordinate system (geographic or projected) ---- */
STGEOM_EXPORT int32_t qo_coordsys_p(const qo_struct_t *obj);
STGEOM_EXPORT qo_struct_t *qo_coordsys_clone(const qo_struct_t *cs);
STGEOM_EXPORT void qo_coordsys_del(qo_struct_t *cs);
/* Two geographic or two projected systems that are equal; 0 for one of each kind. */
STGEOM_EXPORT int32_t qo_coordsys_eq(const qo_struct_t *a, const qo_struct_t *b);
STGEOM_EXPORT qo_struct_t *qo_coordsys_metadata(const qo_struct_t *cs);
STGEOM_EXPORT void qo_coordsys_metadata_set(qo_struct_t *cs, qo_struct_t *metadata);

QO_FAMILY_DECLARE_STANDARD(coordsys)

/* ---- Geocentric system ---- */
#define QO_ERR_LINUNIT_OBJECT 323

STGEOM_EXPORT int32_t qo_geoxyzcs_p(const qo_struct_t *obj);
/* The parts are adopted on success and stay the caller's on failure. */
STGEOM_EXPORT qo_struct_t *qo_geoxyzcs_ext_new_errext(const char *name, qo_struct_t *geogcs,
                                                      qo_struct_t *linunit, qo_struct_t *metadata,
                                                      qo_struct_t *remark, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_geoxyzcs_ext_new(const char *name, qo_struct_t *geogcs,
                                               qo_struct_t *linunit, qo_struct_t *metadata,
                                               qo_struct_t *remark);
STGEOM_EXPORT qo_struct_t *qo_geoxyzcs_new_errext(const char *name, qo_struct_t *geogcs,
                                                  qo_struct_t *linunit, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_geoxyzcs_new(const char *name, qo_struct_t *geogcs,
                                           qo_struct_t *linunit);
STGEOM_EXPORT qo_struct_t *qo_geoxyzcs_clone(const qo_struct_t *cs);
STGEOM_EXPORT void qo_geoxyzcs_del(qo_struct_t *cs);
STGEOM_EXPORT int32_t qo_geoxyzcs_eq(const qo_struct_t *a, const qo_struct_t *b);
/* Owned parts, lent. */
STGEOM_EXPORT qo_struct_t *qo_geoxyzcs_geogcs(const qo_struct_t *cs);
STGEOM_EXPORT qo_struct_t *qo_geoxyzcs_unit(const qo_struct_t *cs);
STGEOM_EXPORT qo_struct_t *qo_geoxyzcs_metadata(const qo_struct_t *cs);
STGEOM_EXPORT qo_struct_t *qo_geoxyzcs_remark(const qo_struct_t *cs);
STGEOM_EXPORT void qo_geoxyzcs_metadata_set(qo_struct_t *cs, qo_struct_t *metadata);

QO_FAMILY_DECLARE_STANDARD(geoxyzcs)

STGEOM_EXTERN_C_END

#endif
