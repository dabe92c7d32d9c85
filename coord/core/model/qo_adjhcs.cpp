/* Adjusted horizontal coordinate systems: a geographic or projected system followed by a planar
 * method whose coefficients an array object holds, and the unit of the adjusted coordinates. The
 * planar mathematics lives in the method records, not here. */
#include <memory>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_unit.h"

namespace {

// Builds, copies, compares and deletes a record that ties a coordinate system, a planar method,
// its coefficient array and a unit together. The constructor checks the four parts and takes them
// over only on success; a refused call leaves them with the caller. From then on the record owns
// them: deletion frees them with it, and the accessors lend the stored pointers. Copying clones
// the parts first and goes back through the same constructor, so a copy passes the same checks.
constexpr char kRoutine[] = "qo_adjhcs_new_errext";

// A record reaches callers only after its four parts have passed their checks, so the code below
// follows these pointers without testing them.
struct AdjhcsRec {
  qo_header header;
  qo_struct_t *coordsys;  // never null
  qo_struct_t *htmethod;  // never null
  qo_struct_t *array;     // never null
  qo_struct_t *unit;      // never null; linear, angular or scale
};

AdjhcsRec *adjhcs_of(const qo_struct_t *obj) {
  return qo_family::as<AdjhcsRec>(obj, QO_TYPE_ADJHCS);
}

using MadePart = qo_family::ObjectPtr;

}  // namespace

int32_t qo_adjhcs_p(const qo_struct_t *obj) {
  return adjhcs_of(obj) != nullptr;
}

qo_struct_t *qo_adjhcs_new_errext(const char *name, qo_struct_t *coordsys, qo_struct_t *htmethod,
                                  qo_struct_t *array, qo_struct_t *unit, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  // The result is not used: whatever this reports, the object is still built.
  qo_family::name_too_long(name, err, kRoutine);
  int32_t refusal = 0;
  // The first failed test names the error and the rest are skipped. With a bad array and a bad
  // method together, the caller gets QO_ERR_ARRAY_OBJECT.
  if (!qo_coordsys_p(coordsys)) {
    refusal = QO_ERR_COORDSYS_OBJECT;
  } else if (!qo_array_p(array)) {
    refusal = QO_ERR_ARRAY_OBJECT;
  } else if (!qo_htmethod_p(htmethod)) {
    refusal = QO_ERR_HTMETHOD_OBJECT;
  } else if (!qo_unit_p(unit)) {
    refusal = QO_ERR_UNIT_OBJECT;
  }
  if (refusal != 0) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, refusal, kRoutine, name);
    return nullptr;
  }
  auto *rec = qo_family::alloc<AdjhcsRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_ADJHCS, name);
  // Only the record is released here, because the parts have not been adopted yet and still belong
  // to the caller.
  if (rec->header.data == nullptr) {
    qo_family::release(rec);
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
    return nullptr;
  }
  rec->coordsys = coordsys;
  rec->htmethod = htmethod;
  rec->array = array;
  rec->unit = unit;
  return qo_family::object(rec);
}

qo_struct_t *qo_adjhcs_new(const char *name, qo_struct_t *coordsys, qo_struct_t *htmethod,
                           qo_struct_t *array, qo_struct_t *unit) {
  return qo_adjhcs_new_errext(name, coordsys, htmethod, array, unit, nullptr);
}

qo_struct_t *qo_adjhcs_clone(const qo_struct_t *adj) {
  const AdjhcsRec *rec = adjhcs_of(adj);
  if (rec == nullptr) return nullptr;
  // No clone is tested here: the constructor checks each part, and until it succeeds the holders
  // own the clones.
  MadePart coordsys(qo_coordsys_clone(rec->coordsys));
  MadePart htmethod(qo_htmethod_clone(rec->htmethod));
  MadePart array(qo_array_clone(rec->array));
  // The unit's kind is not fixed, so the general object calls copy it here and delete it in
  // qo_adjhcs_del.
  MadePart unit(qo_object_clone(rec->unit));
  qo_struct_t *copy = qo_adjhcs_new(qo_header_get_name(&rec->header), coordsys.get(),
                                    htmethod.get(), array.get(), unit.get());
  if (copy == nullptr) return nullptr;
  // The copy owns the parts from here; without these releases they would have two owners.
  coordsys.release();
  htmethod.release();
  array.release();
  unit.release();
  qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

void qo_adjhcs_del(qo_struct_t *adj) {
  AdjhcsRec *rec = adjhcs_of(adj);
  if (rec == nullptr) return;
  qo_coordsys_del(rec->coordsys);
  qo_htmethod_del(rec->htmethod);
  qo_array_del(rec->array);
  qo_object_del(rec->unit);
  qo_family::release(rec);
}

int32_t qo_adjhcs_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const AdjhcsRec *ra = adjhcs_of(a);
  const AdjhcsRec *rb = adjhcs_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  return qo_coordsys_eq(ra->coordsys, rb->coordsys) && qo_htmethod_eq(ra->htmethod, rb->htmethod) &&
                 qo_array_eq(ra->array, rb->array) && qo_unit_eq(ra->unit, rb->unit)
             ? 1
             : 0;
}

// The pointer is lent, here and in the three accessors below: it is valid only while the system
// lives and must not be deleted by the caller.
qo_struct_t *qo_adjhcs_coordsys(const qo_struct_t *adj) {
  const AdjhcsRec *rec = adjhcs_of(adj);
  return rec ? rec->coordsys : nullptr;
}
qo_struct_t *qo_adjhcs_htmethod(const qo_struct_t *adj) {
  const AdjhcsRec *rec = adjhcs_of(adj);
  return rec ? rec->htmethod : nullptr;
}
qo_struct_t *qo_adjhcs_array(const qo_struct_t *adj) {
  const AdjhcsRec *rec = adjhcs_of(adj);
  return rec ? rec->array : nullptr;
}
qo_struct_t *qo_adjhcs_unit(const qo_struct_t *adj) {
  const AdjhcsRec *rec = adjhcs_of(adj);
  return rec ? rec->unit : nullptr;
}

extern "C" const qo_objvec qo_adjhcs_objvec = {QO_TYPE_ADJHCS, qo_adjhcs_clone, qo_adjhcs_del,
                                               qo_adjhcs_eq};

QO_FAMILY_DEFINE_TEXT(adjhcs, QO_TYPE_ADJHCS)
QO_FAMILY_DEFINE_IDENTITY(adjhcs)
QO_FAMILY_DEFINE_NAME(adjhcs)
QO_FAMILY_DEFINE_UNAME(adjhcs)
