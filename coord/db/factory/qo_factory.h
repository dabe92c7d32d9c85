/* The object factory: the process-wide list of open databases and locked access to their
 * records, start-up and shut-down, code ranges, record lookup, object assembly from records, the
 * entry points that make objects from codes, names, macro names and texts, object codes, code
 * changes, code maps and macro names. */
#ifndef STGEOM_QO_FACTORY_H
#define STGEOM_QO_FACTORY_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_object.h"
#include "coord/db/backends/qo_db.h"

/* Masks of object types. */
#define QO_FACTORY_ALL_OBJTYPES 0x3fffffff
#define QO_FACTORY_TYPES 0x658ffff /* every type that has a code-range table */
/* Lies inside QO_FACTORY_ALL_OBJTYPES but outside QO_FACTORY_TYPES, so masking with the latter
   drops it. */
#define QO_TYPE_METADATA_CODE 0x1000000

/* Object status values are the object model's QO_STATUS_* (qo_names.h). */
#define QO_STATUS_DO_NOT_USE QO_STATUS_DONOTUSE

STGEOM_EXTERN_C_BEGIN

/* ---- Database list and specifications ---- */
typedef struct qo_database_spec {
  /* The back-end to look up; the parser has already removed a leading "qo_db_". */
  char name[QO_DB_SPEC_TEXT_SIZE];
  /* What follows "@", or empty. Specifications that differ only here open separate databases,
     unless the open one has QO_DB_MODE_ANYPATH. */
  char path[QO_DB_SPEC_TEXT_SIZE];
  /* When empty, qo_database_init opens the item again for each configured language. */
  char language[QO_DB_LANGUAGE_SIZE];
  /* The value of "useropts=", copied into the database record without being interpreted. It cannot
     contain ")", which ends the options. */
  char options[QO_DB_SPEC_TEXT_SIZE];
  /* QO_DB_MODE_* bits: those passed to the parser plus those of the flag words. */
  int32_t mode;
  /* The object types wanted; an open database is reused only if it has at least these. */
  int32_t objtypes;
  /* The same for record types. Words in "objtypes=" can change this mask too. */
  int32_t rectypes;
  /* QO_STATUS_USER unless "status=" says otherwise. */
  int32_t status;
  /* From "authname=" and "authver=". A specification that differs only in these gets the id of the
     database already open, which keeps its first values. */
  char auth_name[QO_DB_NAME_SIZE];
  char auth_version[QO_DB_AUTH_VERSION_SIZE];
} qo_database_spec;

/* Returns 0, or -1 for text that is missing or too long. A mask of 0 means all types, and `mode`
   is the starting value for the flag words. Nothing is opened. */
STGEOM_EXPORT int qo_database_name_parse(qo_database_spec *spec, const char *text,
                                         int32_t objtypes, int32_t rectypes, int32_t mode);
/* Either pointer may be null when the record types are not wanted. */
STGEOM_EXPORT int32_t qo_database_objtypes_parse(const char *text, int32_t *rec_add,
                                                 int32_t *rec_remove);
/* Returns a positive id or -1. Opens are not counted: callers with matching specifications share
   one id, and a single close ends the database for all of them. */
STGEOM_EXPORT int32_t qo_database_open(const qo_database_spec *spec, qo_errext *err);
/* Pass 0 only to close everything; the -1 of a failed open matches no database. */
STGEOM_EXPORT void qo_database_close(int32_t id);
/* Lookups start the list themselves, so a call is needed only to open databases from a text or to
   choose the masks. A mask of 0 means all types. */
STGEOM_EXPORT void qo_database_init(const char *text, int32_t objtypes, int32_t rectypes);
/* Pointers from qo_factory_database_find are invalid afterwards. */
STGEOM_EXPORT void qo_database_uninit(void);
STGEOM_EXPORT int qo_database_is_init(void);
/* Takes names separated by ";" and returns the number of tokens. Call it before the
   qo_database_init that should use them. */
STGEOM_EXPORT int qo_database_language_set(const char *text);
/* Returns its argument, which is null if null was passed. */
STGEOM_EXPORT char *qo_database_language_get(char *buffer);
/* The record still belongs to the list: do not free it, and do not use it after the database is
   closed. */
STGEOM_EXPORT qo_database *qo_factory_database_find(int32_t id);
/* Unknown ids give -1, which has every bit set, so compare with -1 before testing single mode
   bits. */
STGEOM_EXPORT int32_t qo_database_mode(int32_t id);
/* Gives 0 for an unknown id as well as for a disabled database. */
STGEOM_EXPORT int32_t qo_database_is_enabled(int32_t id);
/* Any nonzero flag enables, and the value is stored as given. A disabled database stays open and
   keeps its id, but searches and counts pass it over and record changes are refused. */
STGEOM_EXPORT int32_t qo_database_enable(int32_t id, int32_t flag);
/* Id 0 asks for the union over all open databases. */
STGEOM_EXPORT int32_t qo_database_objtypes(int32_t id);
STGEOM_EXPORT int32_t qo_database_rectypes(int32_t id);
/* The same result as qo_database_objtypes. */
STGEOM_EXPORT int32_t qo_database_mask(int32_t id);
/* The caller gets copies, which remain usable after the database is closed. If the id is unknown,
   -1 is returned and the specification is left unchanged. */
STGEOM_EXPORT int qo_database_info(int32_t id, qo_database_spec *spec);
/* Returns 0 when there is none. Test for that before passing the result on, since 0 means "all" to
   qo_database_close and "any" to the searches. */
STGEOM_EXPORT int32_t qo_database_get_temp_id(void);
/* Positions run from 0, the oldest, to qo_database_num_loaded() - 1. They shift when a database
   closes: once the oldest is gone, position 0 gives what position 1 gave before. */
STGEOM_EXPORT int32_t qo_database_id(int32_t position);
/* Disabled and temporary databases are included. */
STGEOM_EXPORT int32_t qo_database_num_loaded(void);
/* The "builtin" registry row's init routine: opens the built-in database. */
STGEOM_EXPORT int qo_db_builtin_check(int32_t objtypes, int32_t rectypes);

/* ---- Locked database access ---- */
#define QO_DB_SEARCH_FLAG_TEMP 0x1
/* A return of 0 does not prove that a record was found: a restricted database without a match also
   gives 0, so check out->status for QO_STATUS_DO_NOT_USE. */
STGEOM_EXPORT int qo_database_search(int32_t id, const char *language, int32_t type,
                                     int32_t rectype, const void *key, int32_t kind,
                                     qo_factory_record *out);
/* QO_DB_SEARCH_FLAG_TEMP in `flags` admits temporary databases; with 0 it behaves as
   qo_database_search. */
STGEOM_EXPORT int qo_database_search_internal(int32_t id, const char *language, int32_t type,
                                              int32_t rectype, const void *key, int32_t kind,
                                              qo_factory_record *out, int32_t flags);
/* Reads from one database only: id 0 fails here instead of meaning all. The types asked for must
   be in the database's masks. */
STGEOM_EXPORT int qo_database_index(int32_t id, int32_t type, int32_t rectype, int32_t index,
                                    qo_factory_record *out);
/* A sum of 0 can mean no records, an unknown id or a disabled database. */
STGEOM_EXPORT int32_t qo_database_count(int32_t id, const char *language, int32_t type,
                                        int32_t rectype);
/* `rec` is passed on untyped, so its layout has to be the one the back-end expects for `rectype`.
   The result is the back-end's own, or -1 if the call never reached it. */
STGEOM_EXPORT int qo_database_addrec(int32_t id, int32_t type, int32_t rectype, const void *rec,
                                     qo_errext *err);
STGEOM_EXPORT int qo_database_updrec(int32_t id, int32_t type, int32_t rectype, const void *rec,
                                     qo_errext *err);
/* `key` must point to at least four readable bytes that hold a positive code. */
STGEOM_EXPORT int qo_database_delrec(int32_t id, int32_t type, int32_t rectype, const void *key,
                                     qo_errext *err);
/* The three table operations also run on a disabled database, unlike the record changes above. */
STGEOM_EXPORT int qo_database_create(int32_t id, int32_t type, int32_t rectype, qo_errext *err);
STGEOM_EXPORT int qo_database_delete(int32_t id, int32_t type, int32_t rectype, qo_errext *err);
STGEOM_EXPORT int qo_database_flush(int32_t id, int32_t type, int32_t rectype, qo_errext *err);

/* ---- Start-up, shut-down and caches ---- */
STGEOM_EXPORT void qo_factory_init(const char *text, int register_exit);
STGEOM_EXPORT int qo_factory_init_geometry_ext(const char *directory, const char *locale,
                                               int32_t edition);
STGEOM_EXPORT int qo_factory_init_geometry(const char *directory, const char *locale);
STGEOM_EXPORT void qo_factory_uninit(void);
STGEOM_EXPORT void qo_factory_uninit_atexit(void);
STGEOM_EXPORT void qo_factory_uninit_atexit_rtn(void);
STGEOM_EXPORT void qo_factory_invalidate_caches(void);

/* ---- Code ranges ---- */
typedef struct qo_coderange {
  int32_t low, high;
  char auth_name[QO_DB_NAME_SIZE];
  char auth_version[QO_DB_AUTH_VERSION_SIZE];
} qo_coderange;

typedef struct qo_coderange_tbl {
  int32_t type;
  int32_t internal; /* index of the INTERNAL row, -1 for none */
  int32_t count;
  const qo_coderange *rows;
} qo_coderange_tbl;

/* Declared without a size, so sizeof cannot give its length to code that sees only this header. */
STGEOM_EXPORT extern const qo_coderange_tbl qo_coderanges_tbl[];
STGEOM_EXPORT const qo_coderange_tbl *qo_factory_coderanges_tbl(int32_t type);
STGEOM_EXPORT int32_t qo_factory_coderanges_cnt(const qo_coderange_tbl *tbl);
STGEOM_EXPORT int32_t qo_factory_coderanges_cnt_internal(const qo_coderange_tbl *tbl);
STGEOM_EXPORT const qo_coderange *qo_factory_coderanges_entry_by_index(const qo_coderange_tbl *tbl,
                                                                       qo_coderange *out,
                                                                       int32_t index);
STGEOM_EXPORT const qo_coderange *qo_factory_coderanges_entry_by_index_internal(
    const qo_coderange_tbl *tbl, qo_coderange *out, int32_t index);
STGEOM_EXPORT const qo_coderange *qo_factory_coderanges_entry_by_code(const qo_coderange_tbl *tbl,
                                                                      qo_coderange *out,
                                                                      int32_t code);
STGEOM_EXPORT int qo_factory_coderanges_check_by_tbl(const qo_coderange_tbl *tbl, int32_t code);
STGEOM_EXPORT const qo_coderange *qo_factory_coderanges_entry(int32_t type, qo_coderange *out,
                                                              int32_t code);
STGEOM_EXPORT int qo_factory_coderanges_check_type(int32_t type, int32_t code);
STGEOM_EXPORT int32_t qo_factory_coderanges_mask(int32_t mask, int32_t code);
/* In C the [2] is not enforced; the caller must supply two integers. */
STGEOM_EXPORT int qo_factory_coderanges_overlap(int32_t type, const int32_t pair[2],
                                                qo_coderange *out);
STGEOM_EXPORT int qo_factory_coderanges_min_max(int32_t mask, int32_t *min, int32_t *max);

/* ---- Record lookup ---- */
STGEOM_EXPORT int32_t qo_factory_find_by_code(int32_t id, int32_t type, int32_t code,
                                              qo_factory_record *out, int32_t flags);
STGEOM_EXPORT int32_t qo_factory_find_by_name(int32_t id, int32_t type, const char *name,
                                              const char *authority, qo_factory_record *out,
                                              int32_t flags);
STGEOM_EXPORT void qo_factory_find_hdr_update(int32_t type, int32_t former_code,
                                              qo_factory_record *rec);
STGEOM_EXPORT void qo_factory_find_obj_update(int32_t type, int32_t former_code, qo_struct_t *obj);
STGEOM_EXPORT qo_struct_t *qo_factory_create_by_type(int32_t id, int32_t type,
                                                     const char *authority, int32_t code,
                                                     qo_errext *err);
STGEOM_EXPORT int qo_factory_find_syn(int32_t id, const char *language, int32_t type,
                                      const char *name, const char *authority,
                                      qo_factory_record *out);
STGEOM_EXPORT int qo_factory_find_chg(int32_t id, const char *language, int32_t type, int32_t code,
                                      int32_t kind, qo_factory_record *out, int32_t *type_out);
STGEOM_EXPORT int qo_factory_find_dsc(int32_t id, const char *language, int32_t type, int32_t code,
                                      qo_factory_record *out);
STGEOM_EXPORT int qo_factory_find_axi(int32_t id, const char *language, int32_t type, int32_t code,
                                      qo_factory_record *out);
STGEOM_EXPORT int32_t qo_factory_find_axis_code(int32_t type, int32_t code);
STGEOM_EXPORT int qo_factory_find_epc(int32_t id, const char *language, int32_t type, int32_t code,
                                      qo_factory_record *out);
STGEOM_EXPORT int qo_factory_find_exc(int32_t id, const char *language, int32_t type,
                                      int32_t code1, int32_t code2, qo_factory_record *out);
STGEOM_EXPORT int qo_factory_find_gve(int32_t id, const char *language, int32_t type,
                                      int32_t code1, int32_t code2, qo_factory_record *out,
                                      int32_t flags);
STGEOM_EXPORT int qo_factory_name_exists(int32_t type, const char *name);

/* ---- Object assembly ---- */
STGEOM_EXPORT qo_struct_t *qo_factory_create_obj_by_type(int32_t id, int32_t type,
                                                         const char *authority,
                                                         const qo_factory_record *rec,
                                                         qo_errext *err);

/* ---- Entry points ---- */
STGEOM_EXPORT qo_struct_t *qo_factory_by_type_auth_errext(int32_t type, const char *authority,
                                                          int32_t code, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_factory_by_type_errext(int32_t type, int32_t code, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_factory_by_type_auth(int32_t type, const char *authority,
                                                   int32_t code);
STGEOM_EXPORT qo_struct_t *qo_factory_by_type(int32_t type, int32_t code);
STGEOM_EXPORT qo_struct_t *qo_factory(int32_t code);
STGEOM_EXPORT qo_struct_t *qo_factory_errext(int32_t code, qo_errext *err);

/* Each use declares two functions: for geogcs, qo_factory_geogcs(code) and
   qo_factory_geogcs_errext(code, err). The macro ends with its own semicolon, so the uses have
   none. A new line here also needs both functions defined, or their callers will not link. */
#define QO_FACTORY_DECLARE_TYPE(t)                         \
  STGEOM_EXPORT qo_struct_t *qo_factory_##t(int32_t code); \
  STGEOM_EXPORT qo_struct_t *qo_factory_##t##_errext(int32_t code, qo_errext *err);
QO_FACTORY_DECLARE_TYPE(geogcs)
QO_FACTORY_DECLARE_TYPE(projcs)
QO_FACTORY_DECLARE_TYPE(geoxyzcs)
QO_FACTORY_DECLARE_TYPE(vertcs)
QO_FACTORY_DECLARE_TYPE(hvcoordsys)
QO_FACTORY_DECLARE_TYPE(datum)
QO_FACTORY_DECLARE_TYPE(vdatum)
QO_FACTORY_DECLARE_TYPE(geogtran)
QO_FACTORY_DECLARE_TYPE(linunit)
QO_FACTORY_DECLARE_TYPE(angunit)
QO_FACTORY_DECLARE_TYPE(primem)
QO_FACTORY_DECLARE_TYPE(spheroid)
QO_FACTORY_DECLARE_TYPE(method)
QO_FACTORY_DECLARE_TYPE(htmethod)
QO_FACTORY_DECLARE_TYPE(projection)
QO_FACTORY_DECLARE_TYPE(parameter)
QO_FACTORY_DECLARE_TYPE(verttran)
QO_FACTORY_DECLARE_TYPE(vtmethod)
QO_FACTORY_DECLARE_TYPE(scaleunit)
QO_FACTORY_DECLARE_TYPE(areaunit)
QO_FACTORY_DECLARE_TYPE(coordsys)
QO_FACTORY_DECLARE_TYPE(hvdatum)
QO_FACTORY_DECLARE_TYPE(transform)
QO_FACTORY_DECLARE_TYPE(unit)
#undef QO_FACTORY_DECLARE_TYPE

STGEOM_EXPORT qo_struct_t *qo_factory_object_from_string_by_type_errext(int32_t type,
                                                                        const char *text,
                                                                        qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_factory_object_from_string_by_type(int32_t type, const char *text);
STGEOM_EXPORT qo_struct_t *qo_factory_object_from_string_errext(const char *text, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_factory_object_from_string(const char *text);
STGEOM_EXPORT qo_struct_t *qo_factory_metadata_errext(int32_t type, int32_t code, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_factory_metadata(int32_t type, int32_t code);
/* qo_database_init hands this function and the next to qo_synonym_set_cb, and qo_database_uninit
   withdraws them, so their parameters must stay as that callback type requires. */
STGEOM_EXPORT const char *qo_factory_synonym_lookup_by_synonym(int32_t type, const char *name,
                                                               const char *authority, char *buf,
                                                               char *orig);
STGEOM_EXPORT const char *qo_factory_synonym_lookup_by_name(int32_t type, const char *name,
                                                            const char *authority, char *buf,
                                                            char *orig);
STGEOM_EXPORT int32_t qo_factory_type(const qo_struct_t *obj);
STGEOM_EXPORT qo_struct_t *qo_factory_linunit_to_areaunit(const qo_struct_t *unit);
STGEOM_EXPORT qo_struct_t *qo_factory_areaunit_to_linunit(const qo_struct_t *unit);
STGEOM_EXPORT int32_t qo_factory_datum_is_ensemble_member(int32_t code);
STGEOM_EXPORT int32_t qo_factory_datum_is_ensemble_bucket(int32_t code);

/* ---- Object codes ---- */
STGEOM_EXPORT int32_t qo_factory_code(qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_factory_code_internal(qo_struct_t *obj);
/* Accepts a const object, which the two functions above do not. */
STGEOM_EXPORT int32_t qo_factory_code_const(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_factory_code_const_internal(const qo_struct_t *obj);
STGEOM_EXPORT int32_t qo_factory_code_validate(qo_struct_t *obj);

/* ---- Code changes, code maps and macro names ---- */
typedef struct qo_factory_codechange_side {
  int32_t type;
  int32_t code;
  char auth_name[QO_DB_NAME_SIZE];
  char auth_version[QO_DB_AUTH_VERSION_SIZE];
} qo_factory_codechange_side;

STGEOM_EXPORT int qo_factory_codechange_lookup_old(int32_t type, int32_t code,
                                                   qo_factory_codechange_side *old_side,
                                                   qo_factory_codechange_side *new_side);
STGEOM_EXPORT int qo_factory_codechange_lookup_new(int32_t type, int32_t code,
                                                   qo_factory_codechange_side *old_side,
                                                   qo_factory_codechange_side *new_side);
STGEOM_EXPORT int qo_factory_codechange_lookup(int32_t type, int32_t code,
                                               qo_factory_codechange_side *old_side,
                                               qo_factory_codechange_side *new_side);
STGEOM_EXPORT int32_t qo_factory_gcs_code_to_g3d_code(int32_t code);
STGEOM_EXPORT int32_t qo_factory_gcs_code_to_vcs_code(int32_t code);
STGEOM_EXPORT int32_t qo_factory_vcs_code_to_gcs_code(int32_t code);
STGEOM_EXPORT int32_t qo_factory_gcs_code_to_g3d_code_internal(int32_t code);
STGEOM_EXPORT int32_t qo_factory_gcs_code_to_vcs_code_internal(int32_t code);
STGEOM_EXPORT int32_t qo_factory_vcs_code_to_gcs_code_internal(int32_t code);
/* No buffer size is passed, so the caller has to provide enough room for the whole text. */
STGEOM_EXPORT int qo_factory_int_to_defstring(int32_t type, int32_t code, char *buffer);
STGEOM_EXPORT int32_t qo_factory_defstring_to_int(int32_t type, int32_t *mask, const char *text);

STGEOM_EXTERN_C_END

#endif
