/* Combined horizontal and vertical coordinate systems: a geographic or projected system and a
 * vertical system, either of which may be absent, with metadata and a remark. Two combined systems
 * are equal when their parts are; their own names do not count. */
#include <memory>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_vertcs.h"

namespace {

// The shorter constructors all end in qo_hvcoordsys_ext_new_errext, so errors carry this name
// whichever one was called.
constexpr char kRoutine[] = "qo_hvcoordsys_ext_new_errext";

// The header must stay first, since qo_header_get turns an object pointer straight into a header
// pointer. The four parts are owned and are deleted with the record.
struct HvcoordsysRec {
  qo_header header;
  qo_struct_t *coordsys;  // may be null
  qo_struct_t *vertcs;    // may be null, not both
  qo_struct_t *metadata;
  qo_struct_t *remark;
};

HvcoordsysRec *hvcoordsys_of(const qo_struct_t *obj) {
  return qo_family::as<HvcoordsysRec>(obj, QO_TYPE_HVCOORDSYS);
}

using MadePart = qo_family::ObjectPtr;

}  // namespace

int32_t qo_hvcoordsys_p(const qo_struct_t *obj) {
  return hvcoordsys_of(obj) != nullptr;
}

qo_struct_t *qo_hvcoordsys_ext_new_errext(const char *name, qo_struct_t *coordsys,
                                          qo_struct_t *vertcs, qo_struct_t *metadata,
                                          qo_struct_t *remark, qo_errext *err) {
  qo_err_clear(err);
  // Needed for more than the messages: qo_header_init makes no identity record for a null name,
  // and the check after it would then report a lack of memory.
  if (name == nullptr) name = "";
  qo_family::name_too_long(name, err, kRoutine);
  // One part alone is enough: a null coordsys with a valid vertcs passes, two nulls fail, and a
  // part that is present must be of its own kind.
  if ((coordsys == nullptr && vertcs == nullptr) ||
      (coordsys != nullptr && !qo_coordsys_p(coordsys)) ||
      (vertcs != nullptr && !qo_vertcs_p(vertcs))) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_COORDSYS_VERTCS_OBJECTS, kRoutine, name);
    return nullptr;
  }
  auto *rec = qo_family::alloc<HvcoordsysRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_HVCOORDSYS, name);
  if (rec->header.data == nullptr) {
    // The parts are not yet stored in the record at this point, so giving it up leaves them
    // untouched with the caller.
    qo_family::release(rec);
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
    return nullptr;
  }
  // Ownership moves only here, after the last way to fail, which is what lets a caller keep its
  // parts whenever null comes back.
  rec->coordsys = coordsys;
  rec->vertcs = vertcs;
  rec->metadata = metadata;
  rec->remark = remark;
  return qo_family::object(rec);
}

// Passes no error record, so a null result is the only sign of failure.
qo_struct_t *qo_hvcoordsys_ext_new(const char *name, qo_struct_t *coordsys, qo_struct_t *vertcs,
                                   qo_struct_t *metadata, qo_struct_t *remark) {
  return qo_hvcoordsys_ext_new_errext(name, coordsys, vertcs, metadata, remark, nullptr);
}

qo_struct_t *qo_hvcoordsys_new_extended_errext(const char *name, qo_struct_t *coordsys,
                                               qo_struct_t *vertcs, qo_errext *err) {
  return qo_hvcoordsys_ext_new_errext(name, coordsys, vertcs, nullptr, nullptr, err);
}

qo_struct_t *qo_hvcoordsys_new_extended(const char *name, qo_struct_t *coordsys,
                                        qo_struct_t *vertcs) {
  return qo_hvcoordsys_ext_new_errext(name, coordsys, vertcs, nullptr, nullptr, nullptr);
}

// The empty name still gives the object an identity record, so its name and codes can be set
// later.
qo_struct_t *qo_hvcoordsys_new_errext(qo_struct_t *coordsys, qo_struct_t *vertcs, qo_errext *err) {
  return qo_hvcoordsys_ext_new_errext("", coordsys, vertcs, nullptr, nullptr, err);
}

qo_struct_t *qo_hvcoordsys_new(qo_struct_t *coordsys, qo_struct_t *vertcs) {
  return qo_hvcoordsys_ext_new_errext("", coordsys, vertcs, nullptr, nullptr, nullptr);
}

qo_struct_t *qo_hvcoordsys_clone(const qo_struct_t *hv) {
  const HvcoordsysRec *rec = hvcoordsys_of(hv);
  if (rec == nullptr) return nullptr;
  // Each copy sits in an owning pointer until the new object has taken it, so the early returns
  // below need no cleanup of their own.
  MadePart coordsys(qo_coordsys_clone(rec->coordsys));
  MadePart vertcs(qo_vertcs_clone(rec->vertcs));
  MadePart metadata(qo_object_clone(rec->metadata));
  MadePart remark(qo_object_clone(rec->remark));
  // A part that could not be copied must not silently go missing from the copy.
  if ((rec->coordsys && !coordsys) || (rec->vertcs && !vertcs) || (rec->metadata && !metadata) ||
      (rec->remark && !remark)) {
    return nullptr;
  }
  // get() only lends the parts, because the constructor adopts them on success alone. Releasing
  // them before the null check would leak all four when it fails.
  qo_struct_t *copy = qo_hvcoordsys_ext_new(qo_header_get_name(&rec->header), coordsys.get(),
                                            vertcs.get(), metadata.get(), remark.get());
  if (copy == nullptr) return nullptr;
  coordsys.release();
  vertcs.release();
  metadata.release();
  remark.release();
  // The constructor received only the name; this brings over the status, codes and other texts,
  // and gives the copy its own authority and display name.
  qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

// The parts go first because they are reached through the record. Pointers obtained from the part
// accessors are dead afterwards.
void qo_hvcoordsys_del(qo_struct_t *hv) {
  HvcoordsysRec *rec = hvcoordsys_of(hv);
  if (rec == nullptr) return;
  qo_coordsys_del(rec->coordsys);
  qo_vertcs_del(rec->vertcs);
  qo_object_del(rec->metadata);
  qo_object_del(rec->remark);
  qo_family::release(rec);
}

// Anything that is not a combined system gives 0, even two nulls. Metadata and remark do not take
// part in the comparison.
int32_t qo_hvcoordsys_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const HvcoordsysRec *ra = hvcoordsys_of(a);
  const HvcoordsysRec *rb = hvcoordsys_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  // A part missing on both sides counts as equal and is skipped. If only one side has it, the
  // part's own comparison is called with a null and decides the result.
  if ((ra->coordsys || rb->coordsys) && !qo_coordsys_eq(ra->coordsys, rb->coordsys)) return 0;
  if ((ra->vertcs || rb->vertcs) && !qo_vertcs_eq(ra->vertcs, rb->vertcs)) return 0;
  return 1;
}

// Null has two meanings here: the object is not a combined system, or it has no horizontal part.
// The other part accessors work the same way.
qo_struct_t *qo_hvcoordsys_coordsys(const qo_struct_t *hv) {
  const HvcoordsysRec *rec = hvcoordsys_of(hv);
  return rec ? rec->coordsys : nullptr;
}
qo_struct_t *qo_hvcoordsys_vertcs(const qo_struct_t *hv) {
  const HvcoordsysRec *rec = hvcoordsys_of(hv);
  return rec ? rec->vertcs : nullptr;
}
qo_struct_t *qo_hvcoordsys_metadata(const qo_struct_t *hv) {
  const HvcoordsysRec *rec = hvcoordsys_of(hv);
  return rec ? rec->metadata : nullptr;
}
qo_struct_t *qo_hvcoordsys_remark(const qo_struct_t *hv) {
  const HvcoordsysRec *rec = hvcoordsys_of(hv);
  return rec ? rec->remark : nullptr;
}

void qo_hvcoordsys_metadata_set(qo_struct_t *hv, qo_struct_t *metadata) {
  HvcoordsysRec *rec = hvcoordsys_of(hv);
  // Setting the metadata already held must change nothing, or the record would keep a pointer to
  // the object just deleted. On any other kind of object the new metadata stays the caller's.
  if (rec == nullptr || rec->metadata == metadata) return;
  // The record owns the new metadata from here on; passing null just drops the old one.
  qo_object_del(rec->metadata);
  rec->metadata = metadata;
}

// Ties the type to its copy, delete and compare functions by position. The extern matters: a const
// at namespace scope is otherwise local to its file in C++.
extern "C" const qo_objvec qo_hvcoordsys_objvec = {QO_TYPE_HVCOORDSYS, qo_hvcoordsys_clone,
                                                   qo_hvcoordsys_del, qo_hvcoordsys_eq};

QO_FAMILY_DEFINE_STANDARD(hvcoordsys, QO_TYPE_HVCOORDSYS)
