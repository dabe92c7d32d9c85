/* Remark objects (a free 16-bit text attached to coordinate systems and transformations) and
 * epoch objects (the decimal year of a dynamic reference frame). Neither has an identity record,
 * so their identity forwarders read neutral values. */
#ifndef STGEOM_QO_REMARK_H
#define STGEOM_QO_REMARK_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/base/qo_string.h"

/* A remark holds at most 255 units; its UTF-8 text needs at most 768 bytes, and a longer UTF-8
 * text than 767 characters is refused. */
#define QO_REMARK_SIZE 256
#define QO_REMARK_UTF8_SIZE 768
/* The earliest epoch year. */
#define QO_EPOCH_MIN_YEAR 1900.0

STGEOM_EXTERN_C_BEGIN

/* ---- Remark ---- */
STGEOM_EXPORT int32_t qo_remark_p(const qo_struct_t *obj);
STGEOM_EXPORT qo_struct_t *qo_remark_new_errext(const char *text, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_remark_new(const char *text);
/* Writes the text as UTF-8 into buf of QO_REMARK_UTF8_SIZE bytes; returns buf. */
STGEOM_EXPORT char *qo_remark_text(const qo_struct_t *remark, char *buf);
STGEOM_EXPORT qo_struct_t *qo_remark_clone(const qo_struct_t *remark);
STGEOM_EXPORT void qo_remark_del(qo_struct_t *remark);
STGEOM_EXPORT int32_t qo_remark_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(remark)

/* ---- Epoch ---- */
STGEOM_EXPORT int32_t qo_epoch_p(const qo_struct_t *obj);
STGEOM_EXPORT qo_struct_t *qo_epoch_new_errext(double year, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_epoch_new(double year);
STGEOM_EXPORT double qo_epoch_decimal_year(const qo_struct_t *epoch);
STGEOM_EXPORT qo_struct_t *qo_epoch_clone(const qo_struct_t *epoch);
STGEOM_EXPORT void qo_epoch_del(qo_struct_t *epoch);
STGEOM_EXPORT int32_t qo_epoch_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(epoch)

STGEOM_EXTERN_C_END

#endif
