/* Horizontal datum objects: a spheroid the datum owns and a free anchor text. Equality looks at
 * the name (with or without the "D_" prefix) and the spheroid only. Vertical datums live apart. */
#include "coord/core/model/qo_datum.h"

#include <cstring>

#include "coord/core/model/qo_spheroid.h"

namespace {

constexpr const char *kRoutine = "qo_datum_ext_new_errext";
// The last byte of the field is kept for the terminator, which leaves 255 characters.
constexpr int kAnchorMax = QO_DATUM_ANCHOR_SIZE - 1;

struct Record {
  qo_header header;
  qo_struct_t *spheroid;  // owned, never null
  char anchor[QO_DATUM_ANCHOR_SIZE];
};

// Gives null for anything that is not a datum; the functions below rely on this as their type
// check.
Record *record(const qo_struct_t *d) {
  return qo_family::as<Record>(d, QO_TYPE_DATUM);
}

// Datum names are often written with the prefix "D_" ("D_WGS_1984"); it does not name another
// datum.
const char *without_prefix(const char *name) {
  // The tests run left to right, so an empty name stops at its terminator and name[1] is not read.
  // Only one prefix is dropped, in either case of the letter.
  if ((name[0] == 'D' || name[0] == 'd') && name[1] == '_') return name + 2;
  return name;
}

}  // namespace

int32_t qo_datum_p(const qo_struct_t *d) {
  return record(d) != nullptr;
}

qo_struct_t *qo_datum_spheroid(const qo_struct_t *d) {
  const Record *r = record(d);
  return r != nullptr ? r->spheroid : nullptr;
}

// The buffer is emptied before the type check, so an object that is not a datum yields an empty
// string instead of old contents.
char *qo_datum_anchor(const qo_struct_t *d, char *buffer) {
  if (buffer == nullptr) return nullptr;
  buffer[0] = '\0';
  const Record *r = record(d);
  if (r != nullptr) qo_strncpy(buffer, r->anchor, QO_DATUM_ANCHOR_SIZE);
  return buffer;
}

// The spheroid is adopted in the last steps, after everything that can fail, so on a null result
// it still belongs to the caller. A null name or anchor is taken as empty text.
qo_struct_t *qo_datum_ext_new_errext(const char *name, qo_struct_t *spheroid, const char *anchor,
                                     qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  if (anchor == nullptr) anchor = "";
  qo_family::name_too_long(name, err, kRoutine);
  // Only a warning: an anchor of 300 characters is reported and the datum is still made. The
  // message carries the anchor, not the datum's name.
  if (std::strlen(anchor) > static_cast<size_t>(kAnchorMax)) {
    qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_NAME_TOO_LONG, kRoutine, anchor);
  }
  if (!qo_spheroid_p(spheroid)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_DATUM_SPHEROID, kRoutine, name);
    return nullptr;
  }

  Record *r = qo_family::alloc<Record>(err, kRoutine, name);
  if (r == nullptr) return nullptr;
  qo_header_init(&r->header, QO_TYPE_DATUM, name);
  // A header without its data block counts as out of memory. The record is released here because
  // no handle to it has been given out yet.
  if (r->header.data == nullptr) {
    qo_family::release(r);
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
    return nullptr;
  }
  r->spheroid = spheroid;
  qo_strncpy(r->anchor, anchor, QO_DATUM_ANCHOR_SIZE);
  return qo_family::object(r);
}

qo_struct_t *qo_datum_ext_new(const char *name, qo_struct_t *spheroid, const char *anchor) {
  return qo_datum_ext_new_errext(name, spheroid, anchor, nullptr);
}

qo_struct_t *qo_datum_new_errext(const char *name, qo_struct_t *spheroid, qo_errext *err) {
  return qo_datum_ext_new_errext(name, spheroid, nullptr, err);
}

qo_struct_t *qo_datum_new(const char *name, qo_struct_t *spheroid) {
  return qo_datum_ext_new_errext(name, spheroid, nullptr, nullptr);
}

// Builds the copy through the constructor, which adopts the cloned spheroid. A failed spheroid
// clone needs no test of its own, since the constructor refuses anything but a spheroid.
qo_struct_t *qo_datum_clone(const qo_struct_t *d) {
  const Record *r = record(d);
  if (r == nullptr) return nullptr;
  qo_struct_t *spheroid = qo_spheroid_clone(r->spheroid);
  qo_struct_t *copy = qo_datum_ext_new(qo_header_get_name(&r->header), spheroid, r->anchor);
  if (copy == nullptr) {
    // The constructor did not adopt the clone, so it would leak without this.
    qo_spheroid_del(spheroid);
    return nullptr;
  }
  // The constructor was given only the name, so the rest of the header is carried over here.
  qo_header_copy(qo_header_get(copy), &r->header);
  return copy;
}

// Deletes the spheroid along with the datum, so a pointer lent by qo_datum_spheroid is invalid
// afterwards.
void qo_datum_del(qo_struct_t *d) {
  Record *r = record(d);
  if (r == nullptr) return;
  qo_spheroid_del(r->spheroid);
  qo_family::release(r);
}

// Names are compared without regard to case, so "D_WGS_1984" and "wgs_1984" agree, and the
// spheroids then decide. Two datums that differ only in anchor are equal.
int32_t qo_datum_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const Record *ra = record(a);
  const Record *rb = record(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (qo_strcmp_ci(without_prefix(qo_header_get_name(&ra->header)),
                   without_prefix(qo_header_get_name(&rb->header))) != 0) {
    return 0;
  }
  return qo_spheroid_eq(ra->spheroid, rb->spheroid);
}

extern "C" const qo_objvec qo_datum_objvec = {QO_TYPE_DATUM, qo_datum_clone, qo_datum_del,
                                              qo_datum_eq};

QO_FAMILY_DEFINE_STANDARD(datum, QO_TYPE_DATUM)
QO_FAMILY_DEFINE_CANON(datum)
