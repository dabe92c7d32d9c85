/* Authority and display-name objects: their constructors, accessors, copy, delete and equality,
 * and their standard members. They are owned by identity records; the header code clears, copies
 * and deletes them, and has no identity record to give them. */
#include "coord/core/model/qo_authority.h"

#include <cstring>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"

namespace {

// Builds two kinds of small records, one for an authority and one for a display name, with the
// texts held inside the record. The shorter constructors pass their arguments down to one full
// constructor for each kind, where the record is allocated. The two treat long text differently:
// an authority is refused when a text does not fit, while a display name has no length check of
// its own. Copies go back through the constructors, and the copying accessors empty the caller's
// buffer before they look at the object.
constexpr int32_t kErrInvalidAuthorityCode = 311;
constexpr int32_t kErrInvalidAuthorityName = 320;
constexpr int32_t kErrInvalidDispname = 346;

constexpr char kAuthorityRoutine[] = "qo_authority_new_errext";
constexpr char kDispnameRoutine[] = "qo_dispname_new_errext";

// Texts are stored in place and an omitted one is an empty string, so no text is ever null. The
// constructor lets in only a non-empty name and a code of at least 1.
struct AuthorityRec {
  qo_header header;
  char name[QO_AUTHORITY_NAME_SIZE];
  int32_t code;
  char version[QO_AUTHORITY_VERSION_SIZE];
  char citation[QO_AUTHORITY_CITATION_SIZE];
  char uri[QO_AUTHORITY_URI_SIZE];
};

struct DispnameRec {
  qo_header header;
  qo_uchar text[QO_DISPNAME_SIZE];
};

AuthorityRec *authority_of(const qo_struct_t *obj) {
  return qo_family::as<AuthorityRec>(obj, QO_TYPE_AUTHORITY);
}

DispnameRec *dispname_of(const qo_struct_t *obj) {
  return qo_family::as<DispnameRec>(obj, QO_TYPE_DISPNAME);
}

// Text of at most size - 1 characters; a longer one is refused with warning 354 naming it.
bool fits(const char *text, size_t size, qo_errext *err) {
  // The size counts the terminator: for the 24-byte version field, 23 characters pass and 24 are
  // refused.
  if (std::strlen(text) < size) return true;
  qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_NAME_TOO_LONG, kAuthorityRoutine, text);
  return false;
}

}  // namespace

// ---- Authority ----

int32_t qo_authority_p(const qo_struct_t *obj) {
  return authority_of(obj) != nullptr;
}

qo_struct_t *qo_authority_ext_new_errext(const char *name, int32_t code, const char *version,
                                         const char *citation, const char *uri, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr || name[0] == '\0') {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, kErrInvalidAuthorityName, kAuthorityRoutine);
    return nullptr;
  }
  if (!fits(name, QO_AUTHORITY_NAME_SIZE, err)) return nullptr;
  // Codes start at 1, which leaves 0 free as the answer of qo_authority_code for an object that is
  // not an authority.
  if (code < 1) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, kErrInvalidAuthorityCode, kAuthorityRoutine,
               "%s: %d", name, code);
    return nullptr;
  }
  // fits and the copies below read these texts, so a null must become an empty string first.
  if (version == nullptr) version = "";
  if (citation == nullptr) citation = "";
  if (uri == nullptr) uri = "";
  // The tests stop at the first text that is too long, so the report names just that one. Nothing
  // has been allocated yet, so there is nothing to release.
  if (!fits(version, QO_AUTHORITY_VERSION_SIZE, err) ||
      !fits(citation, QO_AUTHORITY_CITATION_SIZE, err) || !fits(uri, QO_AUTHORITY_URI_SIZE, err)) {
    return nullptr;
  }
  auto *rec = qo_family::alloc<AuthorityRec>(err, kAuthorityRoutine, name);
  if (rec == nullptr) return nullptr;
  // The header is given no name. The authority's name lives in rec->name, which the accessors and
  // the equality test read.
  qo_header_init(&rec->header, QO_TYPE_AUTHORITY, nullptr);
  qo_strncpy(rec->name, name, sizeof rec->name);
  rec->code = code;
  qo_strncpy(rec->version, version, sizeof rec->version);
  qo_strncpy(rec->citation, citation, sizeof rec->citation);
  qo_strncpy(rec->uri, uri, sizeof rec->uri);
  return qo_family::object(rec);
}

qo_struct_t *qo_authority_ext_new(const char *name, int32_t code, const char *version,
                                  const char *citation, const char *uri) {
  return qo_authority_ext_new_errext(name, code, version, citation, uri, nullptr);
}

qo_struct_t *qo_authority_new_errext(const char *name, int32_t code, const char *version,
                                     qo_errext *err) {
  return qo_authority_ext_new_errext(name, code, version, nullptr, nullptr, err);
}

qo_struct_t *qo_authority_new(const char *name, int32_t code, const char *version) {
  return qo_authority_ext_new_errext(name, code, version, nullptr, nullptr, nullptr);
}

int32_t qo_authority_code(const qo_struct_t *auth) {
  const AuthorityRec *rec = authority_of(auth);
  return rec ? rec->code : 0;
}

int32_t qo_authority_authcode(const qo_struct_t *auth) {
  return qo_authority_code(auth);
}

char *qo_authority_name(const qo_struct_t *auth, char *buf) {
  return qo_authority_authname(auth, buf);
}

char *qo_authority_authname(const qo_struct_t *auth, char *buf) {
  if (buf == nullptr) return nullptr;
  // Emptied first, so an object that is not an authority gives an empty string and not what the
  // buffer held before. The accessors below do the same.
  buf[0] = '\0';
  // sizeof is taken of the array field, not of a pointer, so the limit is its full 80 bytes with
  // the terminator.
  if (const AuthorityRec *rec = authority_of(auth)) qo_strncpy(buf, rec->name, sizeof rec->name);
  return buf;
}

char *qo_authority_version(const qo_struct_t *auth, char *buf) {
  if (buf == nullptr) return nullptr;
  buf[0] = '\0';
  if (const AuthorityRec *rec = authority_of(auth)) {
    qo_strncpy(buf, rec->version, sizeof rec->version);
  }
  return buf;
}

char *qo_authority_citation(const qo_struct_t *auth, char *buf) {
  if (buf == nullptr) return nullptr;
  buf[0] = '\0';
  if (const AuthorityRec *rec = authority_of(auth)) {
    qo_strncpy(buf, rec->citation, sizeof rec->citation);
  }
  return buf;
}

char *qo_authority_uri(const qo_struct_t *auth, char *buf) {
  if (buf == nullptr) return nullptr;
  buf[0] = '\0';
  if (const AuthorityRec *rec = authority_of(auth)) qo_strncpy(buf, rec->uri, sizeof rec->uri);
  return buf;
}

qo_struct_t *qo_authority_clone(const qo_struct_t *auth) {
  const AuthorityRec *rec = authority_of(auth);
  if (rec == nullptr) return nullptr;
  // The stored values have already passed the constructor's checks, so a copy can fail only where
  // memory is taken.
  qo_struct_t *copy =
      qo_authority_ext_new(rec->name, rec->code, rec->version, rec->citation, rec->uri);
  // This is qo_header_copy_int, not the qo_header_copy that arrays and axes use; an authority has
  // no identity record to copy.
  if (copy != nullptr) qo_header_copy_int(qo_header_get(copy), &rec->header);
  return copy;
}

void qo_authority_del(qo_struct_t *auth) {
  qo_family::release(authority_of(auth));
}

int32_t qo_authority_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const AuthorityRec *ra = authority_of(a);
  const AuthorityRec *rb = authority_of(b);
  // Version, citation and URI do not count: code 10 in version 1 equals code 10 in version 2 under
  // the same name.
  return ra != nullptr && rb != nullptr && qo_strcmp_ci(ra->name, rb->name) == 0 &&
         ra->code == rb->code;
}

const qo_objvec qo_authority_objvec = {QO_TYPE_AUTHORITY, qo_authority_clone, qo_authority_del,
                                       qo_authority_eq};

QO_FAMILY_DEFINE_TEXT(authority, QO_TYPE_AUTHORITY)
QO_FAMILY_DEFINE_IDENTITY(authority)
QO_FAMILY_DEFINE_UNAME(authority)

// ---- Display name ----

int32_t qo_dispname_p(const qo_struct_t *obj) {
  return dispname_of(obj) != nullptr;
}

qo_struct_t *qo_dispname_new_errext_u(const qo_uchar *text16, qo_errext *err) {
  qo_err_clear(err);
  if (text16 == nullptr || text16[0] == 0) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, kErrInvalidDispname, kDispnameRoutine);
    return nullptr;
  }
  auto *rec = qo_family::alloc<DispnameRec>(err, kDispnameRoutine, nullptr);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_DISPNAME, nullptr);
  // QO_DISPNAME_SIZE counts 16-bit units, not bytes.
  qo_strncpy_u(rec->text, text16, QO_DISPNAME_SIZE);
  return qo_family::object(rec);
}

qo_struct_t *qo_dispname_new_u(const qo_uchar *text16) {
  return qo_dispname_new_errext_u(text16, nullptr);
}

qo_struct_t *qo_dispname_new_errext(const char *text, qo_errext *err) {
  // Zeroed beforehand, so if the conversion writes nothing the text is empty and the 16-bit
  // constructor refuses it.
  qo_uchar text16[QO_DISPNAME_SIZE] = {};
  qo_str_utf8_to_uni(text16, text, QO_DISPNAME_SIZE);
  return qo_dispname_new_errext_u(text16, err);
}

qo_struct_t *qo_dispname_new(const char *text) {
  return qo_dispname_new_errext(text, nullptr);
}

const qo_uchar *qo_dispname_uname_get(const qo_struct_t *dn) {
  const DispnameRec *rec = dispname_of(dn);
  // The pointer leads into the record and is valid only until the display name is deleted.
  return rec != nullptr && rec->text[0] != 0 ? rec->text : nullptr;
}

qo_uchar *qo_dispname_uname(const qo_struct_t *dn, qo_uchar *buf16) {
  if (buf16 == nullptr) return nullptr;
  buf16[0] = 0;
  if (const DispnameRec *rec = dispname_of(dn)) qo_strncpy_u(buf16, rec->text, QO_DISPNAME_SIZE);
  return buf16;
}

qo_struct_t *qo_dispname_clone(const qo_struct_t *dn) {
  const DispnameRec *rec = dispname_of(dn);
  if (rec == nullptr) return nullptr;
  qo_struct_t *copy = qo_dispname_new_u(rec->text);
  if (copy != nullptr) qo_header_copy_int(qo_header_get(copy), &rec->header);
  return copy;
}

void qo_dispname_del(qo_struct_t *dn) {
  qo_family::release(dispname_of(dn));
}

int32_t qo_dispname_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const DispnameRec *ra = dispname_of(a);
  const DispnameRec *rb = dispname_of(b);
  // Two display names are equal when their texts match through qo_strcmp_ci_u; nothing from the
  // header counts.
  return ra != nullptr && rb != nullptr && qo_strcmp_ci_u(ra->text, rb->text) == 0;
}

const qo_objvec qo_dispname_objvec = {QO_TYPE_DISPNAME, qo_dispname_clone, qo_dispname_del,
                                      qo_dispname_eq};

QO_FAMILY_DEFINE_TEXT(dispname, QO_TYPE_DISPNAME)
QO_FAMILY_DEFINE_IDENTITY(dispname)
QO_FAMILY_DEFINE_NAME(dispname)
QO_FAMILY_DEFINE_CODE(dispname)
