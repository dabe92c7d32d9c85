/* Geocentric coordinate systems: a geographic system (datum, prime meridian, angular unit) with the
 * linear unit of the earth-centred X, Y and Z, optional metadata and remark. Not a coordinate
 * system of the geographic-or-projected dispatch. */
#include <memory>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"

namespace {

// Builds, copies, compares and deletes objects that pair a geographic system with a linear unit.
// The shorter constructors and the clone go through qo_geoxyzcs_ext_new_errext, the one place
// where parts are checked and adopted. From then on the object owns them: accessors lend pointers,
// and deletion frees the parts with the record. Unlike a transformation, it keeps no constants or
// load state.
constexpr char kRoutine[] = "qo_geoxyzcs_ext_new_errext";

// geogcs and linunit are always set, as the constructor refuses an object without them; metadata
// and remark may be null.
struct GeoxyzcsRec {
  qo_header header;
  qo_struct_t *geogcs;
  qo_struct_t *linunit;
  qo_struct_t *metadata;
  qo_struct_t *remark;
};

// Null for any other object type; the functions below rely on this to turn away wrong arguments.
GeoxyzcsRec *geoxyzcs_of(const qo_struct_t *obj) {
  return qo_family::as<GeoxyzcsRec>(obj, QO_TYPE_GEOXYZCS);
}

using MadePart = qo_family::ObjectPtr;

}  // namespace

int32_t qo_geoxyzcs_p(const qo_struct_t *obj) {
  return geoxyzcs_of(obj) != nullptr;
}

// Adopts the parts only once both checks and the allocation have succeeded; on a null result the
// caller still owns everything passed in. metadata and remark are stored without a check.
qo_struct_t *qo_geoxyzcs_ext_new_errext(const char *name, qo_struct_t *geogcs, qo_struct_t *linunit,
                                        qo_struct_t *metadata, qo_struct_t *remark,
                                        qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  // The result is not used, so a long name does not stop the construction.
  qo_family::name_too_long(name, err, kRoutine);
  if (!qo_geogcs_p(geogcs)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_GEOGCS_OBJECT, kRoutine, name);
    return nullptr;
  }
  if (!qo_linunit_p(linunit)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_LINUNIT_OBJECT, kRoutine, name);
    return nullptr;
  }
  auto *rec = qo_family::alloc<GeoxyzcsRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_GEOXYZCS, name);
  rec->geogcs = geogcs;
  rec->linunit = linunit;
  rec->metadata = metadata;
  rec->remark = remark;
  return qo_family::object(rec);
}

qo_struct_t *qo_geoxyzcs_ext_new(const char *name, qo_struct_t *geogcs, qo_struct_t *linunit,
                                 qo_struct_t *metadata, qo_struct_t *remark) {
  return qo_geoxyzcs_ext_new_errext(name, geogcs, linunit, metadata, remark, nullptr);
}

qo_struct_t *qo_geoxyzcs_new_errext(const char *name, qo_struct_t *geogcs, qo_struct_t *linunit,
                                    qo_errext *err) {
  return qo_geoxyzcs_ext_new_errext(name, geogcs, linunit, nullptr, nullptr, err);
}

qo_struct_t *qo_geoxyzcs_new(const char *name, qo_struct_t *geogcs, qo_struct_t *linunit) {
  return qo_geoxyzcs_ext_new_errext(name, geogcs, linunit, nullptr, nullptr, nullptr);
}

qo_struct_t *qo_geoxyzcs_clone(const qo_struct_t *cs) {
  const GeoxyzcsRec *rec = geoxyzcs_of(cs);
  if (rec == nullptr) return nullptr;
  // The copies stay with their MadePart holders until the new object has taken them, so each early
  // return deletes what was made.
  MadePart geogcs(qo_object_clone(rec->geogcs));
  MadePart linunit(qo_object_clone(rec->linunit));
  MadePart metadata(qo_object_clone(rec->metadata));
  MadePart remark(qo_object_clone(rec->remark));
  // Metadata and remark are tested here because the constructor accepts null for them and the copy
  // would silently lack the part. The geographic system and the unit are left to the constructor's
  // own checks.
  if ((rec->metadata && !metadata) || (rec->remark && !remark)) return nullptr;
  qo_struct_t *copy = qo_geoxyzcs_ext_new(qo_header_get_name(&rec->header), geogcs.get(),
                                          linunit.get(), metadata.get(), remark.get());
  if (copy == nullptr) return nullptr;
  // Ownership has passed to the copy; a part not released here would be deleted on return while
  // the copy still uses it.
  geogcs.release();
  linunit.release();
  metadata.release();
  remark.release();
  // The constructor only set the type and name, so the rest of the header is taken over from the
  // source.
  qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

void qo_geoxyzcs_del(qo_struct_t *cs) {
  GeoxyzcsRec *rec = geoxyzcs_of(cs);
  if (rec == nullptr) return;
  qo_object_del(rec->geogcs);
  qo_object_del(rec->linunit);
  qo_object_del(rec->metadata);
  qo_object_del(rec->remark);
  qo_family::release(rec);
}

// Compares names, geographic systems and linear units. Metadata and remark are ignored, so two
// objects that differ only there are equal.
int32_t qo_geoxyzcs_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const GeoxyzcsRec *ra = geoxyzcs_of(a);
  const GeoxyzcsRec *rb = geoxyzcs_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  return qo_geogcs_eq(ra->geogcs, rb->geogcs) && qo_linunit_eq(ra->linunit, rb->linunit) ? 1 : 0;
}

qo_struct_t *qo_geoxyzcs_geogcs(const qo_struct_t *cs) {
  const GeoxyzcsRec *rec = geoxyzcs_of(cs);
  return rec ? rec->geogcs : nullptr;
}
// The linear unit of X, Y and Z; the angular unit belongs to the geographic system and is reached
// through qo_geoxyzcs_geogcs.
qo_struct_t *qo_geoxyzcs_unit(const qo_struct_t *cs) {
  const GeoxyzcsRec *rec = geoxyzcs_of(cs);
  return rec ? rec->linunit : nullptr;
}
qo_struct_t *qo_geoxyzcs_metadata(const qo_struct_t *cs) {
  const GeoxyzcsRec *rec = geoxyzcs_of(cs);
  return rec ? rec->metadata : nullptr;
}
qo_struct_t *qo_geoxyzcs_remark(const qo_struct_t *cs) {
  const GeoxyzcsRec *rec = geoxyzcs_of(cs);
  return rec ? rec->remark : nullptr;
}

void qo_geoxyzcs_metadata_set(qo_struct_t *cs, qo_struct_t *metadata) {
  GeoxyzcsRec *rec = geoxyzcs_of(cs);
  // Passing the stored metadata again is a no-op; otherwise the object would delete it and then
  // keep the dead pointer.
  if (rec == nullptr || rec->metadata == metadata) return;
  qo_object_del(rec->metadata);
  rec->metadata = metadata;
}

// Ties the type code to its clone, delete and equality functions, in that order.
const qo_objvec qo_geoxyzcs_objvec = {QO_TYPE_GEOXYZCS, qo_geoxyzcs_clone, qo_geoxyzcs_del,
                                      qo_geoxyzcs_eq};

QO_FAMILY_DEFINE_STANDARD(geoxyzcs, QO_TYPE_GEOXYZCS)
