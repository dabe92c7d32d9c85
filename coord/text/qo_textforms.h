/* Entry points of the text forms: the WKT, WKT2 and PROJ.4 writers and readers that the object
 * model's formatter table calls. Each takes or gives one object; the text-form internals
 * (tokenizers, keyword lists, per-type readers and writers) stay behind them. */
#ifndef STGEOM_QO_TEXTFORMS_H
#define STGEOM_QO_TEXTFORMS_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* Writer flag: write a hidden object instead of the empty text. */
#define QO_WKT_WRITE_HIDDEN 0x4000

STGEOM_EXTERN_C_BEGIN

/* Writers: (object, authority name or null, flags, buffer length, buffer); "" is written first;
 * 0 when written, the needed length when it did not fit, -1 for a type without this form. */
STGEOM_EXPORT int32_t qo_wkt_object_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                           int32_t len, char *buf);
STGEOM_EXPORT int32_t qo_wkt2_object_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                            int32_t len, char *buf);
STGEOM_EXPORT int32_t qo_proj4_object_to_str(const qo_struct_t *obj, const char *auth,
                                             int32_t flags, int32_t len, char *buf);

/* Readers: (type bit, combined mask or 0; text; authority name or null; error record, never
 * null) -> a new object or null with the reason in the error record. */
STGEOM_EXPORT qo_struct_t *qo_wkt_str_to_object(int32_t type, const char *text, const char *auth,
                                                qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_wkt2_str_to_object(int32_t type, const char *text, const char *auth,
                                                 qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_object(int32_t type, const char *text, const char *auth,
                                                  qo_errext *err);

STGEOM_EXTERN_C_END

#endif
