/* Vertical datum objects (a name and a free anchor text) and the datum dispatch that forwards to
 * the horizontal or the vertical datum member by the object's type bit. The dispatch makes and
 * owns nothing of its own; horizontal datums live in their own file. */
#include <cstring>

#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_vertcs.h"

namespace {

constexpr char kRoutine[] = "qo_vdatum_ext_new_errext";
// The last byte of the field stays for the terminator, so 255 characters fit and a 256th is cut.
constexpr size_t kAnchorMax = QO_VDATUM_ANCHOR_SIZE - 1;

struct VdatumRec {
  qo_header header;
  char anchor[QO_VDATUM_ANCHOR_SIZE];
};

// Returns null for an object of another type, and the functions below use that null as their type
// test. It also drops const, so a caller that was given a const object must not write through the
// result.
VdatumRec *vdatum_of(const qo_struct_t *obj) {
  return qo_family::as<VdatumRec>(obj, QO_TYPE_VDATUM);
}

}  // namespace

int32_t qo_vdatum_p(const qo_struct_t *vd) {
  return vdatum_of(vd) != nullptr;
}

char *qo_vdatum_anchor(const qo_struct_t *vd, char *buffer) {
  if (buffer == nullptr) return nullptr;
  // Emptying comes before the type test, so an object of another kind yields "" and not stale
  // bytes.
  buffer[0] = '\0';
  if (const VdatumRec *rec = vdatum_of(vd)) qo_strncpy(buffer, rec->anchor, QO_VDATUM_ANCHOR_SIZE);
  return buffer;
}

// A filled err does not mean failure: a missing name or an overlong anchor is reported and the
// object is still made, so callers must test the returned pointer.
qo_struct_t *qo_vdatum_ext_new_errext(const char *name, const char *anchor, qo_errext *err) {
  qo_err_clear(err);
  // A nameless vertical datum is still made: the report stays for callers that look for it.
  if (name == nullptr || name[0] == '\0') {
    name = "";
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_VDATUM_NAME, kRoutine);
  }
  qo_family::name_too_long(name, err, kRoutine);
  if (anchor == nullptr) anchor = "";
  if (std::strlen(anchor) > kAnchorMax) {
    qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_NAME_TOO_LONG, kRoutine, anchor);
  }

  auto *rec = qo_family::alloc<VdatumRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_VDATUM, name);
  // A null data pointer marks a failed header setup; the record is released here because no caller
  // has seen it yet.
  if (rec->header.data == nullptr) {
    qo_family::release(rec);
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
    return nullptr;
  }
  qo_strncpy(rec->anchor, anchor, QO_VDATUM_ANCHOR_SIZE);
  return qo_family::object(rec);
}

qo_struct_t *qo_vdatum_ext_new(const char *name, const char *anchor) {
  return qo_vdatum_ext_new_errext(name, anchor, nullptr);
}

qo_struct_t *qo_vdatum_new_errext(const char *name, qo_errext *err) {
  return qo_vdatum_ext_new_errext(name, nullptr, err);
}

qo_struct_t *qo_vdatum_new(const char *name) {
  return qo_vdatum_ext_new_errext(name, nullptr, nullptr);
}

qo_struct_t *qo_vdatum_clone(const qo_struct_t *vd) {
  const VdatumRec *rec = vdatum_of(vd);
  if (rec == nullptr) return nullptr;
  qo_struct_t *copy = qo_vdatum_ext_new(qo_header_get_name(&rec->header), rec->anchor);
  if (copy == nullptr) return nullptr;
  // The constructor hands the new header just a type and a name; this brings over the rest of the
  // source's header.
  qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

void qo_vdatum_del(qo_struct_t *vd) {
  qo_family::release(vdatum_of(vd));
}

int32_t qo_vdatum_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const VdatumRec *ra = vdatum_of(a);
  const VdatumRec *rb = vdatum_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  // Case does not count, so "Local" equals "LOCAL".
  return qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) == 0;
}

extern "C" const qo_objvec qo_vdatum_objvec = {QO_TYPE_VDATUM, qo_vdatum_clone, qo_vdatum_del,
                                               qo_vdatum_eq};

QO_FAMILY_DEFINE_STANDARD(vdatum, QO_TYPE_VDATUM)

// ---- Datum of either kind ----

int32_t qo_hvdatum_p(const qo_struct_t *obj) {
  // Must accept the same two kinds that the functions below dispatch on, or an accepted object
  // could be neither cloned nor deleted.
  return qo_header_is_type(qo_header_get(obj), QO_TYPE_HVDATUM);
}

qo_struct_t *qo_hvdatum_clone(const qo_struct_t *d) {
  if (qo_datum_p(d)) return qo_datum_clone(d);
  if (qo_vdatum_p(d)) return qo_vdatum_clone(d);
  return nullptr;
}

void qo_hvdatum_del(qo_struct_t *d) {
  // The else-if keeps the second type test from reading an object that was just deleted.
  if (qo_datum_p(d)) {
    qo_datum_del(d);
  } else if (qo_vdatum_p(d)) {
    qo_vdatum_del(d);
  }
}

int32_t qo_hvdatum_eq(const qo_struct_t *a, const qo_struct_t *b) {
  if (qo_datum_p(a) && qo_datum_p(b)) return qo_datum_eq(a, b) ? 1 : 0;
  if (qo_vdatum_p(a) && qo_vdatum_p(b)) return qo_vdatum_eq(a, b) ? 1 : 0;
  return 0;
}

QO_FAMILY_DEFINE_STANDARD(hvdatum, QO_TYPE_HVDATUM)
