/* Generic object operations: identity, names, authority, copy, delete, equality and text forms of
 * an object of any type, reached through the per-type operation records of qo_objvec_tbl. The
 * types' own fields and rules live in their files. */
#include <cstring>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_format.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/base/qo_string.h"

// Carries out operations on an object without the caller knowing its type. Clone, delete and
// compare read the type from the object's header, look up its record through qo_object_vector in
// this table and call the function stored there. Identity, name and authority calls need no
// record, since they work on the header that the objects share. Text calls pass their arguments to
// the formatter, filling in null or zero for what a shorter form leaves out. The table must end
// with the null row, because the lookup has no other stop, and a type without a row can be neither
// cloned, deleted nor compared here.
const qo_objvec *const qo_objvec_tbl[QO_OBJVEC_COUNT + 1] = {
    &qo_adjhcs_objvec,
    &qo_angunit_objvec,
    &qo_areaunit_objvec,
    &qo_array_objvec,
    &qo_authority_objvec,
    &qo_axis_objvec,
    &qo_conversion_objvec,
    &qo_datum_objvec,
    &qo_dispname_objvec,
    &qo_epoch_objvec,
    &qo_geogcs_objvec,
    &qo_geogtran_objvec,
    &qo_geoxyzcs_objvec,
    &qo_htmethod_objvec,
    &qo_hvcoordsys_objvec,
    &qo_linunit_objvec,
    &qo_metadata_objvec,
    &qo_method_objvec,
    &qo_parameter_objvec,
    &qo_primem_objvec,
    &qo_projcs_objvec,
    &qo_projection_objvec,
    &qo_remark_objvec,
    &qo_scaleunit_objvec,
    &qo_spheroid_objvec,
    &qo_unit_objvec,
    &qo_vdatum_objvec,
    &qo_vertcs_objvec,
    &qo_verttran_objvec,
    &qo_vtmethod_objvec,
    nullptr,
};

namespace {

// Does no validity check itself, unlike live; the result goes straight into a header accessor or
// into qo_header_is_valid.
const qo_header *header_of(const qo_struct_t *obj) {
  return qo_header_get(obj);
}

// The header of an object, or null for anything else.
qo_header *live(const qo_struct_t *obj) {
  qo_header *header = qo_header_get(obj);
  return qo_header_is_valid(header) ? header : nullptr;
}

}  // namespace

// ---- Helpers of the type files ----

namespace qo_family {

// A failed allocation is reported under the caller's routine name and text, so the error names the
// constructor that ran out of memory and not this helper. The caller still has to test for null.
void *alloc_record(size_t size, qo_errext *err, const char *routine, const char *text) {
  void *block = qo_memalloc(size);
  if (block == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, routine, text);
  }
  return block;
}

void free_record(qo_header *header) {
  if (header == nullptr) return;
  // The header's contents go first, while the block that holds them still exists; only then is the
  // block itself given back.
  qo_header_del(header);
  qo_memdealloc(header);
}

int32_t name_too_long(const char *name, qo_errext *err, const char *routine) {
  // The limit counts the terminator: a name of exactly QO_HEADER_NAME_SIZE characters is already
  // too long, one character fewer still fits.
  if (name == nullptr || std::strlen(name) < QO_HEADER_NAME_SIZE) return 0;
  // Only a warning, so the caller decides whether to go on; qo_parameter_new_parmlist ignores the
  // result and builds the object anyway.
  qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_NAME_TOO_LONG, routine, name);
  return 1;
}

}  // namespace qo_family

// ---- Identity ----

int32_t qo_object_p(const qo_struct_t *obj) {
  return qo_header_is_valid(header_of(obj));
}
int32_t qo_object_type(const qo_struct_t *obj) {
  return qo_header_get_type(header_of(obj));
}
int32_t qo_object_status(const qo_struct_t *obj) {
  return qo_header_get_status(header_of(obj));
}
int32_t qo_object_dbid(const qo_struct_t *obj) {
  return qo_header_get_dbid(header_of(obj));
}
int32_t qo_object_code(const qo_struct_t *obj) {
  return qo_header_get_external_code(header_of(obj));
}
int32_t qo_object_code_external(const qo_struct_t *obj) {
  return qo_object_code(obj);
}
int32_t qo_object_code_internal(const qo_struct_t *obj) {
  return qo_header_get_internal_code(header_of(obj));
}
int32_t qo_object_get_orig_code(const qo_struct_t *obj) {
  const int32_t orig = qo_header_get_orig_code(header_of(obj));
  // An original code of zero or less counts as not set, and the external code answers instead.
  // With original code 0 and external code 4326 the result is 4326.
  return orig > 0 ? orig : qo_object_code(obj);
}
int32_t qo_object_is_hidden(const qo_struct_t *obj) {
  return qo_header_get_hidden(header_of(obj));
}
int32_t qo_object_string_type(const qo_struct_t *obj) {
  return qo_header_get_str_type(header_of(obj));
}

void qo_object_code_set(qo_struct_t *obj, int32_t internal_code, int32_t external_code,
                        int32_t orig_code, int32_t dbid, const char *auth_name,
                        const char *auth_ver) {
  // Checked once before the setters, so an invalid object gets none of the values.
  qo_header *h = live(obj);
  if (h == nullptr) return;
  qo_header_set_internal_code(h, internal_code);
  qo_header_set_external_code(h, external_code);
  qo_header_set_orig_code(h, orig_code);
  qo_header_set_dbid(h, dbid);
  qo_header_set_auth_name(h, auth_name);
  qo_header_set_auth_ver(h, auth_ver);
}

void qo_object_status_set(qo_struct_t *obj, int32_t status) {
  qo_header_set_status(live(obj), status);
}

void qo_object_hidden_set(qo_struct_t *obj, int32_t hidden) {
  qo_header_set_hidden(live(obj), hidden);
}

// ---- Names ----

char *qo_object_name(const qo_struct_t *obj, char *buf) {
  if (buf == nullptr) return nullptr;
  // The buffer is emptied before the object is looked at, so an invalid object yields an empty
  // string and not old contents. It must hold QO_HEADER_NAME_SIZE characters.
  buf[0] = '\0';
  if (const qo_header *h = live(obj)) {
    const char *orig = qo_header_get_orig_name(h);
    // The original name wins when there is one; qo_object_name_canon_or_custom skips this choice
    // and gives the header's current name.
    qo_strncpy(buf, orig[0] != '\0' ? orig : qo_header_get_name(h), QO_HEADER_NAME_SIZE);
  }
  return buf;
}

char *qo_object_name_canon_or_custom(const qo_struct_t *obj, char *buf) {
  if (buf == nullptr) return nullptr;
  buf[0] = '\0';
  if (const qo_header *h = live(obj)) qo_strncpy(buf, qo_header_get_name(h), QO_HEADER_NAME_SIZE);
  return buf;
}

qo_uchar *qo_object_uname(const qo_struct_t *obj, qo_uchar *buf16) {
  if (buf16 == nullptr) return nullptr;
  buf16[0] = 0;
  if (const qo_header *h = live(obj)) {
    // A display name takes precedence; without one the plain header name is widened to 16-bit
    // characters. Either way the buffer needs room for QO_OBJECT_UNAME_SIZE units, not bytes.
    if (const qo_uchar *display = qo_dispname_uname_get(qo_header_get_dispname(h))) {
      qo_strncpy_u(buf16, display, QO_OBJECT_UNAME_SIZE);
    } else {
      qo_str_asc_to_uni(buf16, qo_header_get_name(h), QO_OBJECT_UNAME_SIZE);
    }
  }
  return buf16;
}

qo_uchar *qo_object_uname_ext(const qo_struct_t *obj, int32_t mode, qo_uchar *buf16) {
  if (buf16 == nullptr) return nullptr;
  buf16[0] = 0;
  if (const qo_header *h = live(obj)) {
    // Both names are handed over and mode governs how they are combined, whereas qo_object_uname
    // picks one of them itself.
    qo_str_names_to_buf(buf16, qo_header_get_name(h),
                        qo_dispname_uname_get(qo_header_get_dispname(h)), mode);
  }
  return buf16;
}

void qo_object_uname_set(qo_struct_t *obj, const qo_uchar *text16) {
  qo_header *h = live(obj);
  // Without an identity record nothing can be stored, so nothing is made.
  if (h == nullptr || h->data == nullptr) return;
  // The old display name is dropped first, so null or empty text simply removes it and the object
  // shows its header name again.
  qo_header_set_dispname(h, nullptr);
  if (text16 != nullptr && text16[0] != 0) qo_header_set_dispname(h, qo_dispname_new_u(text16));
}

qo_struct_t *qo_object_dispname(const qo_struct_t *obj) {
  return qo_header_get_dispname(header_of(obj));
}

void qo_object_dispname_set(qo_struct_t *obj, qo_struct_t *dispname) {
  qo_header_set_dispname(live(obj), dispname);
}

// ---- Authority ----

qo_struct_t *qo_object_authority(qo_struct_t *obj) {
  qo_header *h = live(obj);
  if (h == nullptr) return nullptr;
  // A stored authority is returned as it is; one is built from the header's code and authority
  // name only on demand.
  if (qo_struct_t *stored = qo_header_get_authority(h)) return stored;
  const int32_t code = qo_header_get_external_code(h);
  const char *auth_name = qo_header_get_auth_name(h);
  // An authority needs both a positive code and a name, so a custom object without them has none.
  if (code <= 0 || auth_name[0] == '\0') return nullptr;
  qo_struct_t *made = qo_authority_new(auth_name, code, qo_header_get_auth_ver(h));
  qo_header_set_authority(h, made);
  // Read back from the header so that the caller gets the object the header holds. It stays
  // attached there, and the next call finds it as the stored one.
  return qo_header_get_authority(h);
}

void qo_object_authority_set(qo_struct_t *obj, qo_struct_t *authority) {
  qo_header_set_authority(live(obj), authority);
}

// ---- Copy, delete, compare ----

const qo_objvec *qo_object_vector(int32_t type) {
  for (const qo_objvec *const *row = qo_objvec_tbl; *row != nullptr; ++row) {
    // The whole type value must match here, not just a shared bit as in qo_object_eq.
    if ((*row)->type == type) return *row;
  }
  return nullptr;
}

qo_struct_t *qo_object_clone(const qo_struct_t *obj) {
  if (!qo_object_p(obj)) return nullptr;
  const qo_objvec *ops = qo_object_vector(qo_object_type(obj));
  // Null stands for three cases alike: not an object, a type with no clone function, or a clone
  // that failed.
  return ops != nullptr && ops->clone != nullptr ? ops->clone(obj) : nullptr;
}

void qo_object_del(qo_struct_t *obj) {
  // Validity comes first because the type that selects the delete function is read from the
  // header. ObjectPtr also ends up here when it lets go of its object.
  if (!qo_object_p(obj)) return;
  const qo_objvec *ops = qo_object_vector(qo_object_type(obj));
  if (ops != nullptr && ops->del != nullptr) ops->del(obj);
}

int32_t qo_object_eq(const qo_struct_t *a, const qo_struct_t *b) {
  if (!qo_object_p(a) || !qo_object_p(b)) return 0;
  // Types are compared as bit sets: 1 and 2 share no bit and are unequal at once, while 3 and 2
  // pass on to the comparison function. That function is chosen by the type of a alone, so it must
  // itself cope with a b of another type.
  if ((qo_object_type(a) & qo_object_type(b)) == 0) return 0;
  const qo_objvec *ops = qo_object_vector(qo_object_type(a));
  return ops != nullptr && ops->eq != nullptr ? ops->eq(a, b) : 0;
}

// ---- Text forms ----

char *qo_object_to_string(const qo_struct_t *obj, char *buf) {
  return qo_object_to_string_auth_ext(obj, nullptr, 0, buf);
}

char *qo_object_to_string_auth(const qo_struct_t *obj, const char *auth, char *buf) {
  return qo_object_to_string_auth_ext(obj, auth, 0, buf);
}

char *qo_object_to_string_ext(const qo_struct_t *obj, int32_t flags, char *buf) {
  return qo_object_to_string_auth_ext(obj, nullptr, flags, buf);
}

char *qo_object_to_string_auth_ext(const qo_struct_t *obj, const char *auth, int32_t flags,
                                   char *buf) {
  // The buffer must have room for QO_OBJECT_STRING_SIZE characters, since no length comes from the
  // caller. The formatter's result is dropped here; the _len forms take a length and return it.
  qo_formatter_object_to_str(obj, auth, flags, QO_OBJECT_STRING_SIZE, buf);
  return buf;
}

int32_t qo_object_to_string_len(const qo_struct_t *obj, int32_t flags, int32_t len, char *buf) {
  return qo_formatter_object_to_str(obj, nullptr, flags, len, buf);
}

int32_t qo_object_to_string_auth_len(const qo_struct_t *obj, const char *auth, int32_t flags,
                                     int32_t len, char *buf) {
  return qo_formatter_object_to_str(obj, auth, flags, len, buf);
}

qo_struct_t *qo_object_from_string(const char *text) {
  // Type 0 sets no particular type to read, the null authority none to prefer, and the null error
  // record means that a failure shows only in the returned pointer. The other from_string forms
  // fill in one or more of these arguments.
  return qo_formatter_str_to_object(0, text, nullptr, nullptr);
}

qo_struct_t *qo_object_from_string_auth(const char *text, const char *auth) {
  return qo_formatter_str_to_object(0, text, auth, nullptr);
}

qo_struct_t *qo_object_from_string_errext(const char *text, qo_errext *err) {
  return qo_formatter_str_to_object(0, text, nullptr, err);
}

qo_struct_t *qo_object_from_string_auth_errext(const char *text, const char *auth, qo_errext *err) {
  return qo_formatter_str_to_object(0, text, auth, err);
}

qo_struct_t *qo_object_from_string_by_type(int32_t type, const char *text) {
  return qo_formatter_str_to_object(type, text, nullptr, nullptr);
}

qo_struct_t *qo_object_from_string_auth_by_type(int32_t type, const char *text, const char *auth) {
  return qo_formatter_str_to_object(type, text, auth, nullptr);
}

qo_struct_t *qo_object_from_string_by_type_errext(int32_t type, const char *text, qo_errext *err) {
  return qo_formatter_str_to_object(type, text, nullptr, err);
}

qo_struct_t *qo_object_from_string_auth_by_type_errext(int32_t type, const char *text,
                                                       const char *auth, qo_errext *err) {
  return qo_formatter_str_to_object(type, text, auth, err);
}
