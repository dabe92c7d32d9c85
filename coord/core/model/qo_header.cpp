/* The object header: magic, type and the identity record (status, codes, names, authority and
 * display name) that every object type shares. Creates, reads, changes, clears, copies and deletes
 * them; the object records around the header belong to their types. */
#include <cstring>

#include "coord/core/model/qo_authority.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/base/qo_string.h"

namespace {

// Static storage lets the text getters hand this out when there is no record, so their callers get
// a readable string and never a null pointer.
constexpr char kEmpty[] = "";

// The identity record of a valid header, or null.
qo_header_data *identity(const qo_header *header) {
  return qo_header_is_valid(header) ? header->data : nullptr;
}

// A new identity record holding the values of a new object, or null.
qo_header_data *new_identity() {
  auto *data = static_cast<qo_header_data *>(qo_memalloc(sizeof(qo_header_data)));
  if (data == nullptr) return nullptr;
  // Zeroing leaves the text fields as empty strings and the authority and display name as null
  // pointers. Without it, the first setter or clear would pass an indeterminate pointer to a
  // delete function.
  std::memset(data, 0, sizeof *data);
  data->status = QO_STATUS_NEW;
  // A fresh record reads -1 for both codes, whereas a header without a record reads 0 through the
  // getters, so the two cases stay distinguishable.
  data->external_code = -1;
  data->internal_code = -1;
  return data;
}

// N is deduced from the array itself, so the size handed to qo_strncpy is always that of the
// field; a plain pointer would not compile. Null text is stored as an empty string.
template <size_t N>
void set_text(char (&field)[N], const char *text) {
  qo_strncpy(field, text ? text : kEmpty, static_cast<int>(N));
}

// Common path of the setters: change runs only when the header is valid and has a record.
// Otherwise the call does nothing and the caller is not told.
template <class F>
void with_identity(qo_header *header, F &&change) {
  if (qo_header_data *data = identity(header)) change(*data);
}

}  // namespace

// Overwrites the data pointer without freeing it, so use it on a fresh header; a live one would
// lose its record. A null name gives a valid, typed header with no record, while an empty name
// still allocates one.
void qo_header_init(qo_header *header, int32_t type, const char *name) {
  if (header == nullptr) return;
  header->magic = QO_OBJECT_MAGIC;
  header->type = type;
  header->data = nullptr;
  if (name == nullptr) return;
  // Without memory the object lives on without identity; its constructor decides what to report.
  header->data = new_identity();
  if (header->data != nullptr) set_text(header->data->name, name);
}

// Works because a handle and its header share one address, so a record must keep its qo_header as
// the first member. The const is cast away, which means the result allows writing even through a
// const handle.
qo_header *qo_header_get(const qo_struct_t *obj) {
  return reinterpret_cast<qo_header *>(const_cast<qo_struct_t *>(obj));
}

// Only the magic is tested, not the data pointer, so a valid header may still lack a record. A
// header passed to qo_header_del fails because its magic is replaced there.
int32_t qo_header_is_valid(const qo_header *header) {
  return header != nullptr && header->magic == QO_OBJECT_MAGIC;
}

// One shared bit is enough, so a mask can cover several types: type 4 passes mask 6 because 4 & 6
// is 4, but fails mask 3.
int32_t qo_header_is_type(const qo_header *header, int32_t mask) {
  return qo_header_is_valid(header) && (header->type & mask) != 0;
}

int32_t qo_header_get_type(const qo_header *header) {
  return qo_header_is_valid(header) ? header->type : 0;
}

// The numeric getters answer 0 when there is no record, which cannot be told from a stored 0.
int32_t qo_header_get_status(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->status : 0;
}
int32_t qo_header_get_dbid(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->dbid : 0;
}
int32_t qo_header_get_internal_code(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->internal_code : 0;
}
int32_t qo_header_get_external_code(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->external_code : 0;
}
int32_t qo_header_get_orig_code(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->orig_code : 0;
}
int32_t qo_header_get_hidden(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->hidden : 0;
}
int32_t qo_header_get_str_type(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->str_type : 0;
}
// The text getters return a pointer into the record itself: it changes with the matching setter
// and dies with qo_header_del.
const char *qo_header_get_name(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->name : kEmpty;
}
const char *qo_header_get_orig_name(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->orig_name : kEmpty;
}
const char *qo_header_get_auth_name(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->auth_name : kEmpty;
}
const char *qo_header_get_auth_ver(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->auth_ver : kEmpty;
}
// Lent, not given: the record still owns the object and deletes it on replacement, clear or
// delete. The same holds for the authority.
qo_struct_t *qo_header_get_dispname(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->dispname : nullptr;
}
qo_struct_t *qo_header_get_authority(const qo_header *h) {
  const qo_header_data *d = identity(h);
  return d ? d->authority : nullptr;
}

// The type lives in the header rather than the record, so this works on an object that has no
// identity.
void qo_header_set_type(qo_header *header, int32_t type) {
  if (qo_header_is_valid(header)) header->type = type;
}
void qo_header_set_status(qo_header *h, int32_t v) {
  with_identity(h, [&](qo_header_data &d) { d.status = v; });
}
void qo_header_set_dbid(qo_header *h, int32_t v) {
  with_identity(h, [&](qo_header_data &d) { d.dbid = v; });
}
void qo_header_set_internal_code(qo_header *h, int32_t v) {
  with_identity(h, [&](qo_header_data &d) { d.internal_code = v; });
}
void qo_header_set_external_code(qo_header *h, int32_t v) {
  with_identity(h, [&](qo_header_data &d) { d.external_code = v; });
}
void qo_header_set_orig_code(qo_header *h, int32_t v) {
  with_identity(h, [&](qo_header_data &d) { d.orig_code = v; });
}
void qo_header_set_hidden(qo_header *h, int32_t v) {
  with_identity(h, [&](qo_header_data &d) { d.hidden = v; });
}
void qo_header_set_str_type(qo_header *h, int32_t v) {
  with_identity(h, [&](qo_header_data &d) { d.str_type = v; });
}
void qo_header_set_name(qo_header *h, const char *text) {
  with_identity(h, [&](qo_header_data &d) { set_text(d.name, text); });
}
void qo_header_set_orig_name(qo_header *h, const char *text) {
  with_identity(h, [&](qo_header_data &d) { set_text(d.orig_name, text); });
}
void qo_header_set_auth_name(qo_header *h, const char *text) {
  with_identity(h, [&](qo_header_data &d) { set_text(d.auth_name, text); });
}
void qo_header_set_auth_ver(qo_header *h, const char *text) {
  with_identity(h, [&](qo_header_data &d) { set_text(d.auth_ver, text); });
}

// Storing the object already held must not delete it: the record would keep a freed pointer.
void qo_header_set_authority(qo_header *h, qo_struct_t *authority) {
  // The record takes ownership. If the header is invalid or has no record, the change never runs
  // and the object remains the caller's to delete.
  with_identity(h, [&](qo_header_data &d) {
    if (d.authority == authority) return;
    qo_authority_del(d.authority);
    d.authority = authority;
  });
}
void qo_header_set_dispname(qo_header *h, qo_struct_t *dispname) {
  with_identity(h, [&](qo_header_data &d) {
    if (d.dispname == dispname) return;
    // Passing null as the new display name removes and deletes the held one.
    qo_dispname_del(d.dispname);
    d.dispname = dispname;
  });
}

void qo_header_clear(qo_header *header) {
  // The magic is not tested: the delete functions call this on headers they are retiring.
  if (header == nullptr || header->data == nullptr) return;
  qo_header_data &d = *header->data;
  qo_authority_del(d.authority);
  qo_dispname_del(d.dispname);
  // Nulling the deleted pointers matters because qo_header_del clears again: a clear followed by a
  // delete would otherwise free both objects twice.
  d.authority = nullptr;
  d.dispname = nullptr;
  // The codes return to the values new_identity gives them. Status, dbid, hidden flag, name and
  // original name are kept.
  d.external_code = -1;
  d.internal_code = -1;
  d.orig_code = 0;
  d.str_type = 0;
  d.auth_name[0] = '\0';
  d.auth_ver[0] = '\0';
}

// Order matters: the clear reaches the owned objects through data, so it must run before the
// record is freed. The memory of the header itself is left to the caller.
void qo_header_del(qo_header *header) {
  if (header == nullptr) return;
  qo_header_clear(header);
  qo_memdealloc(header->data);
  header->data = nullptr;
  header->magic = QO_OBJECT_FREED;
}

// Copies everything but the authority and the display name. The magic of dst is not tested, so dst
// may be a header not yet set up, but its data must be null or point to a record it owns.
void qo_header_copy_int(qo_header *dst, const qo_header *src) {
  if (dst == nullptr || !qo_header_is_valid(src)) return;
  dst->magic = QO_OBJECT_MAGIC;
  dst->type = src->type;
  // Without a source record only the type is carried over, and dst keeps whatever record it had.
  if (dst == src || src->data == nullptr) return;
  if (dst->data == nullptr) {
    dst->data = new_identity();
    if (dst->data == nullptr) return;
  }
  qo_header_data &d = *dst->data;
  const qo_header_data &s = *src->data;
  // Copied field by field because assigning the whole struct would also copy the two owned
  // pointers, leaving both headers to delete the same objects.
  d.status = s.status;
  d.dbid = s.dbid;
  d.internal_code = s.internal_code;
  d.external_code = s.external_code;
  d.orig_code = s.orig_code;
  d.hidden = s.hidden;
  d.str_type = s.str_type;
  set_text(d.name, s.name);
  set_text(d.orig_name, s.orig_name);
  set_text(d.auth_name, s.auth_name);
  set_text(d.auth_ver, s.auth_ver);
}

void qo_header_copy(qo_header *dst, const qo_header *src) {
  qo_header_copy_int(dst, src);
  // A self copy has to stop here; further on, the objects would be deleted and then cloned from
  // freed memory.
  if (dst == src) return;
  qo_header_data *d = identity(dst);
  const qo_header_data *s = identity(src);
  if (d == nullptr || s == nullptr) return;
  qo_authority_del(d->authority);
  qo_dispname_del(d->dispname);
  d->authority = qo_authority_clone(s->authority);
  d->dispname = qo_dispname_clone(s->dispname);
}
