/* Authority objects (who defines an object and under which code) and display-name objects (a
 * 16-bit name for user interfaces): the owned parts of every object's identity record. Neither has
 * an identity record of its own, so their identity forwarders read neutral values. */
#ifndef STGEOM_QO_AUTHORITY_H
#define STGEOM_QO_AUTHORITY_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/base/qo_string.h"

/* Field sizes, terminator included. */
#define QO_AUTHORITY_NAME_SIZE 80
#define QO_AUTHORITY_VERSION_SIZE 24
#define QO_AUTHORITY_CITATION_SIZE 256
#define QO_AUTHORITY_URI_SIZE 256
#define QO_DISPNAME_SIZE 80

STGEOM_EXTERN_C_BEGIN

/* ---- Authority ---- */
STGEOM_EXPORT int32_t qo_authority_p(const qo_struct_t *obj);
STGEOM_EXPORT qo_struct_t *qo_authority_ext_new_errext(const char *name, int32_t code,
                                                       const char *version, const char *citation,
                                                       const char *uri, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_authority_ext_new(const char *name, int32_t code, const char *version,
                                                const char *citation, const char *uri);
STGEOM_EXPORT qo_struct_t *qo_authority_new_errext(const char *name, int32_t code,
                                                   const char *version, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_authority_new(const char *name, int32_t code, const char *version);

STGEOM_EXPORT int32_t qo_authority_code(const qo_struct_t *auth);
STGEOM_EXPORT int32_t qo_authority_authcode(const qo_struct_t *auth);
/* buf holds the field's size; each returns buf (null for a null buf). */
STGEOM_EXPORT char *qo_authority_name(const qo_struct_t *auth, char *buf);
STGEOM_EXPORT char *qo_authority_authname(const qo_struct_t *auth, char *buf);
STGEOM_EXPORT char *qo_authority_version(const qo_struct_t *auth, char *buf);
STGEOM_EXPORT char *qo_authority_citation(const qo_struct_t *auth, char *buf);
STGEOM_EXPORT char *qo_authority_uri(const qo_struct_t *auth, char *buf);

STGEOM_EXPORT qo_struct_t *qo_authority_clone(const qo_struct_t *auth);
STGEOM_EXPORT void qo_authority_del(qo_struct_t *auth);
STGEOM_EXPORT int32_t qo_authority_eq(const qo_struct_t *a, const qo_struct_t *b);

QO_FAMILY_DECLARE_TEXT(authority)
QO_FAMILY_DECLARE_IDENTITY(authority)
QO_FAMILY_DECLARE_UNAME(authority)

/* ---- Display name ---- */
STGEOM_EXPORT int32_t qo_dispname_p(const qo_struct_t *obj);
STGEOM_EXPORT qo_struct_t *qo_dispname_new_errext_u(const qo_uchar *text16, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_dispname_new_u(const qo_uchar *text16);
STGEOM_EXPORT qo_struct_t *qo_dispname_new_errext(const char *text, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_dispname_new(const char *text);

/* The text lent, or null when dn is not a display name or its text is empty. */
STGEOM_EXPORT const qo_uchar *qo_dispname_uname_get(const qo_struct_t *dn);
/* buf16 holds QO_DISPNAME_SIZE units. */
STGEOM_EXPORT qo_uchar *qo_dispname_uname(const qo_struct_t *dn, qo_uchar *buf16);

STGEOM_EXPORT qo_struct_t *qo_dispname_clone(const qo_struct_t *dn);
STGEOM_EXPORT void qo_dispname_del(qo_struct_t *dn);
STGEOM_EXPORT int32_t qo_dispname_eq(const qo_struct_t *a, const qo_struct_t *b);

QO_FAMILY_DECLARE_TEXT(dispname)
QO_FAMILY_DECLARE_IDENTITY(dispname)
QO_FAMILY_DECLARE_NAME(dispname)
QO_FAMILY_DECLARE_CODE(dispname)

STGEOM_EXTERN_C_END

#endif
