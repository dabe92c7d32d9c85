/* The common header of every coordinate-engine object, its identity record, the per-type
 * operation records and the generic object operations that work on an object of any type.
 * Object types add their own fields after the header; the types themselves live in their files. */
#ifndef STGEOM_QO_OBJECT_H
#define STGEOM_QO_OBJECT_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"

/* Magic of a live object, and the marker written when it is deleted. */
#define QO_OBJECT_MAGIC 0x11235813u
#define QO_OBJECT_FREED 0xAABBCCDDu

/* Field sizes of the identity record, terminator included. */
#define QO_HEADER_NAME_SIZE 80
#define QO_HEADER_AUTH_VER_SIZE 24

/* Default size of a text-form buffer (texts of at most 3071 characters), and of the 16-bit name
 * buffers of qo_object_uname (80 units) and of the combined modes of qo_object_uname_ext. */
#define QO_OBJECT_STRING_SIZE 3072
#define QO_OBJECT_UNAME_SIZE 80
#define QO_OBJECT_UNAME_EXT_SIZE 162

/* Modes of qo_object_uname_ext. */
#define QO_UNAME_DISPNAME 0
#define QO_UNAME_NAME 1
#define QO_UNAME_DISPNAME_NAME 2
#define QO_UNAME_NAME_DISPNAME 3

STGEOM_EXTERN_C_BEGIN

/* The one opaque type through which objects of every type are handled. A pointer to an object is
 * a pointer to its header. */
typedef struct qo_struct qo_struct_t;

/* The identity record an object's header owns (absent for authority, display-name, epoch and
 * remark objects). A new record holds status 1 and codes -1. */
typedef struct qo_header_data {
  int32_t status;
  int32_t dbid;
  int32_t external_code;
  int32_t internal_code;
  int32_t orig_code;
  int32_t hidden;
  int32_t str_type; /* format flag of the text the object was read from, 0 when none */
  char name[QO_HEADER_NAME_SIZE];
  char orig_name[QO_HEADER_NAME_SIZE];
  char auth_name[QO_HEADER_NAME_SIZE];
  char auth_ver[QO_HEADER_AUTH_VER_SIZE];
  qo_struct_t *authority; /* owned */
  qo_struct_t *dispname;  /* owned */
} qo_header_data;

/* The first part of every object record. */
typedef struct qo_header {
  uint32_t magic;
  int32_t type;
  qo_header_data *data;
} qo_header;

/* The operation record of one object type. */
typedef qo_struct_t *(*qo_objvec_clone_fn)(const qo_struct_t *obj);
typedef void (*qo_objvec_del_fn)(qo_struct_t *obj);
typedef int32_t (*qo_objvec_eq_fn)(const qo_struct_t *a, const qo_struct_t *b);

typedef struct qo_objvec {
  int32_t type;
  qo_objvec_clone_fn clone;
  qo_objvec_del_fn del;
  qo_objvec_eq_fn eq;
} qo_objvec;

/* The records of the thirty types, each defined by its type's file, and their null-terminated
 * list in alphabetical order of the type name. */
STGEOM_EXPORT extern const qo_objvec qo_adjhcs_objvec;
STGEOM_EXPORT extern const qo_objvec qo_angunit_objvec;
STGEOM_EXPORT extern const qo_objvec qo_areaunit_objvec;
STGEOM_EXPORT extern const qo_objvec qo_array_objvec;
STGEOM_EXPORT extern const qo_objvec qo_authority_objvec;
STGEOM_EXPORT extern const qo_objvec qo_axis_objvec;
STGEOM_EXPORT extern const qo_objvec qo_conversion_objvec;
STGEOM_EXPORT extern const qo_objvec qo_datum_objvec;
STGEOM_EXPORT extern const qo_objvec qo_dispname_objvec;
STGEOM_EXPORT extern const qo_objvec qo_epoch_objvec;
STGEOM_EXPORT extern const qo_objvec qo_geogcs_objvec;
STGEOM_EXPORT extern const qo_objvec qo_geogtran_objvec;
STGEOM_EXPORT extern const qo_objvec qo_geoxyzcs_objvec;
STGEOM_EXPORT extern const qo_objvec qo_htmethod_objvec;
STGEOM_EXPORT extern const qo_objvec qo_hvcoordsys_objvec;
STGEOM_EXPORT extern const qo_objvec qo_linunit_objvec;
STGEOM_EXPORT extern const qo_objvec qo_metadata_objvec;
STGEOM_EXPORT extern const qo_objvec qo_method_objvec;
STGEOM_EXPORT extern const qo_objvec qo_parameter_objvec;
STGEOM_EXPORT extern const qo_objvec qo_primem_objvec;
STGEOM_EXPORT extern const qo_objvec qo_projcs_objvec;
STGEOM_EXPORT extern const qo_objvec qo_projection_objvec;
STGEOM_EXPORT extern const qo_objvec qo_remark_objvec;
STGEOM_EXPORT extern const qo_objvec qo_scaleunit_objvec;
STGEOM_EXPORT extern const qo_objvec qo_spheroid_objvec;
STGEOM_EXPORT extern const qo_objvec qo_unit_objvec;
STGEOM_EXPORT extern const qo_objvec qo_vdatum_objvec;
STGEOM_EXPORT extern const qo_objvec qo_vertcs_objvec;
STGEOM_EXPORT extern const qo_objvec qo_verttran_objvec;
STGEOM_EXPORT extern const qo_objvec qo_vtmethod_objvec;
#define QO_OBJVEC_COUNT 30
STGEOM_EXPORT extern const qo_objvec *const qo_objvec_tbl[QO_OBJVEC_COUNT + 1];

/* ---- Header ----
 * Readers give the neutral value (0, "", null) for a header that is not valid (null pointer or
 * magic other than QO_OBJECT_MAGIC) or that has no identity record; setters then do nothing, and
 * an object passed to a setter that does nothing stays the caller's. */
STGEOM_EXPORT void qo_header_init(qo_header *header, int32_t type, const char *name);
STGEOM_EXPORT qo_header *qo_header_get(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_header_is_valid(const qo_header *header);
STGEOM_EXPORT int32_t qo_header_is_type(const qo_header *header, int32_t mask);
STGEOM_EXPORT int32_t qo_header_get_type(const qo_header *header);

STGEOM_EXPORT int32_t qo_header_get_status(const qo_header *header);
STGEOM_EXPORT int32_t qo_header_get_dbid(const qo_header *header);
STGEOM_EXPORT int32_t qo_header_get_internal_code(const qo_header *header);
STGEOM_EXPORT int32_t qo_header_get_external_code(const qo_header *header);
STGEOM_EXPORT int32_t qo_header_get_orig_code(const qo_header *header);
STGEOM_EXPORT int32_t qo_header_get_hidden(const qo_header *header);
STGEOM_EXPORT int32_t qo_header_get_str_type(const qo_header *header);
STGEOM_EXPORT const char *qo_header_get_name(const qo_header *header);
STGEOM_EXPORT const char *qo_header_get_orig_name(const qo_header *header);
STGEOM_EXPORT const char *qo_header_get_auth_name(const qo_header *header);
STGEOM_EXPORT const char *qo_header_get_auth_ver(const qo_header *header);
STGEOM_EXPORT qo_struct_t *qo_header_get_dispname(const qo_header *header);
STGEOM_EXPORT qo_struct_t *qo_header_get_authority(const qo_header *header);

STGEOM_EXPORT void qo_header_set_type(qo_header *header, int32_t type);
STGEOM_EXPORT void qo_header_set_status(qo_header *header, int32_t status);
STGEOM_EXPORT void qo_header_set_dbid(qo_header *header, int32_t dbid);
STGEOM_EXPORT void qo_header_set_internal_code(qo_header *header, int32_t code);
STGEOM_EXPORT void qo_header_set_external_code(qo_header *header, int32_t code);
STGEOM_EXPORT void qo_header_set_orig_code(qo_header *header, int32_t code);
STGEOM_EXPORT void qo_header_set_hidden(qo_header *header, int32_t hidden);
STGEOM_EXPORT void qo_header_set_str_type(qo_header *header, int32_t str_type);
STGEOM_EXPORT void qo_header_set_name(qo_header *header, const char *name);
STGEOM_EXPORT void qo_header_set_orig_name(qo_header *header, const char *name);
STGEOM_EXPORT void qo_header_set_auth_name(qo_header *header, const char *name);
STGEOM_EXPORT void qo_header_set_auth_ver(qo_header *header, const char *version);
STGEOM_EXPORT void qo_header_set_authority(qo_header *header, qo_struct_t *authority);
STGEOM_EXPORT void qo_header_set_dispname(qo_header *header, qo_struct_t *dispname);

STGEOM_EXPORT void qo_header_clear(qo_header *header);
STGEOM_EXPORT void qo_header_del(qo_header *header);
STGEOM_EXPORT void qo_header_copy_int(qo_header *dst, const qo_header *src);
STGEOM_EXPORT void qo_header_copy(qo_header *dst, const qo_header *src);

/* ---- Generic object operations ----
 * An object is a pointer whose header is valid; anything else gives the neutral result. */
STGEOM_EXPORT int32_t qo_object_p(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_type(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_status(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_dbid(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_code(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_code_external(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_code_internal(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_get_orig_code(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_is_hidden(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_string_type(const qo_struct_t *obj);
STGEOM_EXPORT void qo_object_code_set(qo_struct_t *obj, int32_t internal_code,
                                      int32_t external_code, int32_t orig_code, int32_t dbid,
                                      const char *auth_name, const char *auth_ver);
STGEOM_EXPORT void qo_object_status_set(qo_struct_t *obj, int32_t status);
STGEOM_EXPORT void qo_object_hidden_set(qo_struct_t *obj, int32_t hidden);

/* Names: buf holds QO_HEADER_NAME_SIZE characters; buf16 QO_OBJECT_UNAME_SIZE units, or
 * QO_OBJECT_UNAME_EXT_SIZE for the combined modes of qo_object_uname_ext. */
STGEOM_EXPORT char *qo_object_name(const qo_struct_t *obj, char *buf);
STGEOM_EXPORT char *qo_object_name_canon_or_custom(const qo_struct_t *obj, char *buf);
STGEOM_EXPORT qo_uchar *qo_object_uname(const qo_struct_t *obj, qo_uchar *buf16);
STGEOM_EXPORT qo_uchar *qo_object_uname_ext(const qo_struct_t *obj, int32_t mode, qo_uchar *buf16);
STGEOM_EXPORT void qo_object_uname_set(qo_struct_t *obj, const qo_uchar *text16);
STGEOM_EXPORT qo_struct_t *qo_object_dispname(const qo_struct_t *obj);
STGEOM_EXPORT void qo_object_dispname_set(qo_struct_t *obj, qo_struct_t *dispname);

/* Authority: made on demand from the identity record and stored, so a reading call changes the
 * object. */
STGEOM_EXPORT qo_struct_t *qo_object_authority(qo_struct_t *obj);
STGEOM_EXPORT void qo_object_authority_set(qo_struct_t *obj, qo_struct_t *authority);

/* Copy, delete, compare through the type's operation record. */
STGEOM_EXPORT const qo_objvec *qo_object_vector(int32_t type);
STGEOM_EXPORT qo_struct_t *qo_object_clone(const qo_struct_t *obj);
STGEOM_EXPORT void qo_object_del(qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_object_eq(const qo_struct_t *a, const qo_struct_t *b);

/* Text forms (see qo_format.h for the flags). buf holds QO_OBJECT_STRING_SIZE characters unless
 * a length is passed. */
STGEOM_EXPORT char *qo_object_to_string(const qo_struct_t *obj, char *buf);
STGEOM_EXPORT char *qo_object_to_string_auth(const qo_struct_t *obj, const char *auth, char *buf);
STGEOM_EXPORT char *qo_object_to_string_ext(const qo_struct_t *obj, int32_t flags, char *buf);
STGEOM_EXPORT char *qo_object_to_string_auth_ext(const qo_struct_t *obj, const char *auth,
                                                 int32_t flags, char *buf);
STGEOM_EXPORT int32_t qo_object_to_string_len(const qo_struct_t *obj, int32_t flags, int32_t len,
                                              char *buf);
STGEOM_EXPORT int32_t qo_object_to_string_auth_len(const qo_struct_t *obj, const char *auth,
                                                   int32_t flags, int32_t len, char *buf);
STGEOM_EXPORT qo_struct_t *qo_object_from_string(const char *text);
STGEOM_EXPORT qo_struct_t *qo_object_from_string_auth(const char *text, const char *auth);
STGEOM_EXPORT qo_struct_t *qo_object_from_string_errext(const char *text, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_object_from_string_auth_errext(const char *text, const char *auth,
                                                             qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_object_from_string_by_type(int32_t type, const char *text);
STGEOM_EXPORT qo_struct_t *qo_object_from_string_auth_by_type(int32_t type, const char *text,
                                                              const char *auth);
STGEOM_EXPORT qo_struct_t *qo_object_from_string_by_type_errext(int32_t type, const char *text,
                                                                qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_object_from_string_auth_by_type_errext(int32_t type, const char *text,
                                                                     const char *auth,
                                                                     qo_errext *err);

STGEOM_EXTERN_C_END

/* ---- The object family ----
 * Every type presents the same standard members; they are declared and defined here once, so a
 * type's files hold only what differs. Use the DECLARE macros inside STGEOM_EXTERN_C_BEGIN/END of
 * the type's header and the DEFINE macros at file scope of its source (they define extern "C"
 * functions). T is the type bit, or the combined mask of a dispatcher. */

#define QO_FAMILY_DECLARE_TEXT(t)                                                                  \
  STGEOM_EXPORT char *qo_##t##_to_string(const qo_struct_t *obj, char *buf);                       \
  STGEOM_EXPORT char *qo_##t##_to_string_auth(const qo_struct_t *obj, const char *auth,            \
                                              char *buf);                                          \
  STGEOM_EXPORT char *qo_##t##_to_string_ext(const qo_struct_t *obj, int32_t flags, char *buf);    \
  STGEOM_EXPORT char *qo_##t##_to_string_auth_ext(const qo_struct_t *obj, const char *auth,        \
                                                  int32_t flags, char *buf);                       \
  STGEOM_EXPORT int32_t qo_##t##_to_string_len(const qo_struct_t *obj, int32_t flags, int32_t len, \
                                               char *buf);                                         \
  STGEOM_EXPORT int32_t qo_##t##_to_string_auth_len(const qo_struct_t *obj, const char *auth,      \
                                                    int32_t flags, int32_t len, char *buf);        \
  STGEOM_EXPORT qo_struct_t *qo_##t##_from_string(const char *text);                               \
  STGEOM_EXPORT qo_struct_t *qo_##t##_from_string_auth(const char *text, const char *auth);        \
  STGEOM_EXPORT qo_struct_t *qo_##t##_from_string_errext(const char *text, qo_errext *err);        \
  STGEOM_EXPORT qo_struct_t *qo_##t##_from_string_auth_errext(const char *text, const char *auth,  \
                                                              qo_errext *err);

/* Forwarders every type has. */
#define QO_FAMILY_DECLARE_IDENTITY(t)                                                  \
  STGEOM_EXPORT qo_uchar *qo_##t##_uname_ext(const qo_struct_t *obj, int32_t mode,     \
                                             qo_uchar *buf16);                         \
  STGEOM_EXPORT void qo_##t##_uname_set(qo_struct_t *obj, const qo_uchar *text16);     \
  STGEOM_EXPORT int32_t qo_##t##_status(const qo_struct_t *obj);                       \
  STGEOM_EXPORT int32_t qo_##t##_dbid(const qo_struct_t *obj);                         \
  STGEOM_EXPORT int32_t qo_##t##_type(const qo_struct_t *obj);                         \
  STGEOM_EXPORT qo_struct_t *qo_##t##_authority(qo_struct_t *obj);                     \
  STGEOM_EXPORT void qo_##t##_authority_set(qo_struct_t *obj, qo_struct_t *authority); \
  STGEOM_EXPORT qo_struct_t *qo_##t##_dispname(const qo_struct_t *obj);                \
  STGEOM_EXPORT void qo_##t##_dispname_set(qo_struct_t *obj, qo_struct_t *dispname);

/* Forwarders that a few types replace by accessors of their own. */
#define QO_FAMILY_DECLARE_NAME(t) \
  STGEOM_EXPORT char *qo_##t##_name(const qo_struct_t *obj, char *buf);
#define QO_FAMILY_DECLARE_UNAME(t) \
  STGEOM_EXPORT qo_uchar *qo_##t##_uname(const qo_struct_t *obj, qo_uchar *buf16);
#define QO_FAMILY_DECLARE_CODE(t) STGEOM_EXPORT int32_t qo_##t##_code(const qo_struct_t *obj);
#define QO_FAMILY_DECLARE_CANON(t) \
  STGEOM_EXPORT char *qo_##t##_name_canon_or_custom(const qo_struct_t *obj, char *buf);

/* The common set: text forms and every forwarder but _name_canon_or_custom. */
#define QO_FAMILY_DECLARE_STANDARD(t) \
  QO_FAMILY_DECLARE_TEXT(t)           \
  QO_FAMILY_DECLARE_IDENTITY(t)       \
  QO_FAMILY_DECLARE_NAME(t)           \
  QO_FAMILY_DECLARE_UNAME(t)          \
  QO_FAMILY_DECLARE_CODE(t)

#define QO_FAMILY_DEFINE_TEXT(t, T)                                                               \
  extern "C" char *qo_##t##_to_string(const qo_struct_t *obj, char *buf) {                        \
    return qo_object_to_string(obj, buf);                                                         \
  }                                                                                               \
  extern "C" char *qo_##t##_to_string_auth(const qo_struct_t *obj, const char *auth, char *buf) { \
    return qo_object_to_string_auth(obj, auth, buf);                                              \
  }                                                                                               \
  extern "C" char *qo_##t##_to_string_ext(const qo_struct_t *obj, int32_t flags, char *buf) {     \
    return qo_object_to_string_ext(obj, flags, buf);                                              \
  }                                                                                               \
  extern "C" char *qo_##t##_to_string_auth_ext(const qo_struct_t *obj, const char *auth,          \
                                               int32_t flags, char *buf) {                        \
    return qo_object_to_string_auth_ext(obj, auth, flags, buf);                                   \
  }                                                                                               \
  extern "C" int32_t qo_##t##_to_string_len(const qo_struct_t *obj, int32_t flags, int32_t len,   \
                                            char *buf) {                                          \
    return qo_object_to_string_len(obj, flags, len, buf);                                         \
  }                                                                                               \
  extern "C" int32_t qo_##t##_to_string_auth_len(const qo_struct_t *obj, const char *auth,        \
                                                 int32_t flags, int32_t len, char *buf) {         \
    return qo_object_to_string_auth_len(obj, auth, flags, len, buf);                              \
  }                                                                                               \
  extern "C" qo_struct_t *qo_##t##_from_string(const char *text) {                                \
    return qo_object_from_string_auth_by_type_errext((T), text, nullptr, nullptr);                \
  }                                                                                               \
  extern "C" qo_struct_t *qo_##t##_from_string_auth(const char *text, const char *auth) {         \
    return qo_object_from_string_auth_by_type_errext((T), text, auth, nullptr);                   \
  }                                                                                               \
  extern "C" qo_struct_t *qo_##t##_from_string_errext(const char *text, qo_errext *err) {         \
    return qo_object_from_string_auth_by_type_errext((T), text, nullptr, err);                    \
  }                                                                                               \
  extern "C" qo_struct_t *qo_##t##_from_string_auth_errext(const char *text, const char *auth,    \
                                                           qo_errext *err) {                      \
    return qo_object_from_string_auth_by_type_errext((T), text, auth, err);                       \
  }

#define QO_FAMILY_DEFINE_IDENTITY(t)                                                               \
  extern "C" qo_uchar *qo_##t##_uname_ext(const qo_struct_t *obj, int32_t mode, qo_uchar *buf16) { \
    return qo_object_uname_ext(obj, mode, buf16);                                                  \
  }                                                                                                \
  extern "C" void qo_##t##_uname_set(qo_struct_t *obj, const qo_uchar *text16) {                   \
    qo_object_uname_set(obj, text16);                                                              \
  }                                                                                                \
  extern "C" int32_t qo_##t##_status(const qo_struct_t *obj) {                                     \
    return qo_object_status(obj);                                                                  \
  }                                                                                                \
  extern "C" int32_t qo_##t##_dbid(const qo_struct_t *obj) {                                       \
    return qo_object_dbid(obj);                                                                    \
  }                                                                                                \
  extern "C" int32_t qo_##t##_type(const qo_struct_t *obj) {                                       \
    return qo_object_type(obj);                                                                    \
  }                                                                                                \
  extern "C" qo_struct_t *qo_##t##_authority(qo_struct_t *obj) {                                   \
    return qo_object_authority(obj);                                                               \
  }                                                                                                \
  extern "C" void qo_##t##_authority_set(qo_struct_t *obj, qo_struct_t *authority) {               \
    qo_object_authority_set(obj, authority);                                                       \
  }                                                                                                \
  extern "C" qo_struct_t *qo_##t##_dispname(const qo_struct_t *obj) {                              \
    return qo_object_dispname(obj);                                                                \
  }                                                                                                \
  extern "C" void qo_##t##_dispname_set(qo_struct_t *obj, qo_struct_t *dispname) {                 \
    qo_object_dispname_set(obj, dispname);                                                         \
  }

#define QO_FAMILY_DEFINE_NAME(t)                                      \
  extern "C" char *qo_##t##_name(const qo_struct_t *obj, char *buf) { \
    return qo_object_name(obj, buf);                                  \
  }
#define QO_FAMILY_DEFINE_UNAME(t)                                                \
  extern "C" qo_uchar *qo_##t##_uname(const qo_struct_t *obj, qo_uchar *buf16) { \
    return qo_object_uname(obj, buf16);                                          \
  }
#define QO_FAMILY_DEFINE_CODE(t)                             \
  extern "C" int32_t qo_##t##_code(const qo_struct_t *obj) { \
    return qo_object_code(obj);                              \
  }
#define QO_FAMILY_DEFINE_CANON(t)                                                     \
  extern "C" char *qo_##t##_name_canon_or_custom(const qo_struct_t *obj, char *buf) { \
    return qo_object_name_canon_or_custom(obj, buf);                                  \
  }

#define QO_FAMILY_DEFINE_STANDARD(t, T) \
  QO_FAMILY_DEFINE_TEXT(t, T)           \
  QO_FAMILY_DEFINE_IDENTITY(t)          \
  QO_FAMILY_DEFINE_NAME(t)              \
  QO_FAMILY_DEFINE_UNAME(t)             \
  QO_FAMILY_DEFINE_CODE(t)

#ifdef __cplusplus
#include <cstddef>
#include <new>
#include <type_traits>

/* Helpers of the type files: the record of a type is a struct whose first member is a qo_header
 * named `header`. */
namespace qo_family {

// A record is released through its header's address, so the header must lead a plain record.
template <class Rec>
inline constexpr bool is_record_v =
    std::is_standard_layout_v<Rec> &&std::is_trivially_destructible_v<Rec>;

// The record behind obj when obj is a live object of a type sharing a bit with mask, else null.
template <class Rec>
inline Rec *as(const qo_struct_t *obj, int32_t mask) {
  const qo_header *header = reinterpret_cast<const qo_header *>(obj);
  return qo_header_is_type(header, mask) ? reinterpret_cast<Rec *>(const_cast<qo_header *>(header))
                                         : nullptr;
}

template <class Rec>
inline qo_struct_t *object(Rec *rec) {
  return reinterpret_cast<qo_struct_t *>(rec);
}

// A value-initialised record from the engine allocator; on failure error 1 "No memory" (routine
// and text as given) and null. The header is left for qo_header_init.
void *alloc_record(size_t size, qo_errext *err, const char *routine, const char *text);
template <class Rec>
inline Rec *alloc(qo_errext *err, const char *routine, const char *text) {
  static_assert(is_record_v<Rec> && offsetof(Rec, header) == 0, "header must lead the record");
  void *block = alloc_record(sizeof(Rec), err, routine, text);
  return block ? new (block) Rec() : nullptr;
}

// Deletes the header's identity and releases the record (the type deletes its parts itself).
void free_record(qo_header *header);
template <class Rec>
inline void release(Rec *rec) {
  static_assert(is_record_v<Rec> && offsetof(Rec, header) == 0, "header must lead the record");
  if (rec) free_record(&rec->header);
}

// Warning 354 "Name too long" (severity 2, category 8, text the name) when name holds more than
// 79 characters; returns 1 when it does.
int32_t name_too_long(const char *name, qo_errext *err, const char *routine);

}  // namespace qo_family
#endif

#endif
