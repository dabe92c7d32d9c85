/* Vertical transformations: construction and checks of the two vertical references and the
 * horizontal system, the default units of bare parameters by slot, accessors, the lazily loaded
 * method constants, parameter changes, equality, copy and delete. Applying one to heights is in
 * qo_transapply.cpp. */
#include "coord/core/model/qo_verttran.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"

namespace {

// Slots whose parameters receive default units, whatever parameter a slot holds.
constexpr int kOffsetSlot = 0;
// give_unit treats this slot and the latitude slot alike, with the angular unit of the horizontal
// system.
constexpr int kLongitudeSlot = 2;
constexpr int kLatitudeSlot = 6;
constexpr int kInterpolationSlot = 12;
constexpr int kInclinationNorthSlot = 13;
constexpr int kInclinationEastSlot = 14;
// This slot never keeps a unit, and qo_verttran_usable hands its parameter to the method's check.
constexpr int kDatasetSlot = 15;
constexpr char kUnityName[] = "Unity";
constexpr char kArcsecondName[] = "Arcsecond";
// As a check, 3600 arcseconds times this factor give about 0.0174533 radians, which is one degree.
constexpr double kArcsecondFactor = 4.84813681109536e-6;  // pi / 648000 radians
// A geographic system supplies heights only with a third axis.
constexpr int32_t kHeightDimension = 3;

// The record owns its parts and the parameters. The constants depend on the method and the
// parameters, so a change to either has to drop them; the pointer and its state are loaded and
// unloaded together.
struct VerttranRec {
  qo_header header;
  qo_struct_t *coordsys;
  qo_struct_t *vertcs1;
  qo_struct_t *vertcs2;
  qo_struct_t *vtmethod;
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE];
  qo_struct_t *metadata;
  qo_struct_t *remark;
  char opversion[QO_VERTTRAN_OPVERSION_SIZE];
  qo_constants *constants;
  int32_t constants_state;
};

VerttranRec *verttran_of(const qo_struct_t *obj) {
  return qo_family::as<VerttranRec>(obj, QO_TYPE_VERTTRAN);
}

using qo_tran_impl::MadePart;

bool is_vertcs(const qo_struct_t *obj) {
  return qo_vertcs_p(obj) != 0;
}

// A vertical reference: a vertical system or a geographic system with a height axis.
bool is_reference(const qo_struct_t *obj) {
  if (is_vertcs(obj)) return true;
  return qo_object_type(obj) == QO_TYPE_GEOGCS && qo_geogcs_dimension(obj) == kHeightDimension;
}

// Every report of the constructor names the transformation in the routine field and carries the
// code's own text.
void report(qo_errext *err, int32_t severity, int32_t category, int32_t code, const char *name) {
  qo_err_set(err, severity, category, code, name);
}

// A null unit stays null, so the caller can pass the result straight to give_unit, which still
// sets the default factor.
qo_struct_t *bare_unit_clone(const qo_struct_t *unit) {
  return unit != nullptr ? qo_object_clone(unit) : nullptr;
}

// The parameter gets a unit (when it has none and one is given) and its default factor.
void give_unit(qo_struct_t *parameter, qo_struct_t *made_unit, double factor) {
  // Takes over made_unit in either case: it is attached to the parameter or deleted. The caller
  // must not touch it afterwards.
  if (qo_parameter_unit(parameter) == nullptr && made_unit != nullptr) {
    qo_parameter_unit_set(parameter, made_unit);
  } else {
    qo_object_del(made_unit);
  }
  // Set for parameters with a unit too, not just for those that received one here.
  qo_parameter_dflt_factor_set(parameter, factor);
}

int32_t set_parameter(qo_struct_t *vt, int32_t code, double value,
                      int32_t (*setter)(qo_struct_t *, double)) {
  // The value is checked first, so NaN or infinity returns -1 before anything changes. An unknown
  // code, or one that the list does not assign to vertical transformations, returns 0 and changes
  // nothing either.
  VerttranRec *rec = verttran_of(vt);
  if (rec == nullptr || !std::isfinite(value)) return -1;
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  if (row == nullptr || (row->mask & QO_TYPE_VERTTRAN) == 0) return 0;
  if (row->index < 0 || row->index >= QO_PARM_ARRAY_SIZE) return 0;
  setter(rec->parms[row->index], value);  // an empty slot is left alone
  // Loaded constants were worked out from the old value; dropping them makes the next load use the
  // new one.
  qo_verttran_unload_constants(vt);
  // The authority codes describe the transformation before the change, so they must not stay on
  // it.
  qo_header_clear(&rec->header);
  return 0;
}

}  // namespace

// ---- Shared with the application ----

namespace qo_tran_impl {

qo_struct_t *vertical_unit(const qo_struct_t *reference) {
  // A geographic reference keeps its height unit apart from its angular unit, hence the separate
  // call. The returned unit is lent, not cloned.
  if (qo_object_type(reference) == QO_TYPE_GEOGCS) return qo_geogcs_vert_unit(reference);
  return qo_vertcs_unit(reference);
}

double vertical_shift(const qo_struct_t *reference) {
  // A geographic reference has no vertical parameter slots, so the pointer is null and the shift
  // 0. The value is in the parameter's own terms, unlike qo_vertcs_shift, which returns metres.
  qo_struct_t **slots = qo_vertcs_parameters_ptr(reference);
  return slots != nullptr ? qo_parameter_value(slots[QO_VERTCS_SHIFT_SLOT]) : 0.0;
}

}  // namespace qo_tran_impl

// ---- Construction ----

int32_t qo_verttran_p(const qo_struct_t *vt) {
  return verttran_of(vt) != nullptr;
}

// The checks run before the record is allocated and nothing is adopted until then, so on a null
// return the caller still owns each object it passed. On success the transformation owns them, but
// not the parms array itself, whose pointers are copied.
qo_struct_t *qo_verttran_ext_new_errext(const char *name, qo_struct_t *coordsys,
                                        qo_struct_t *vertcs1, qo_struct_t *vertcs2,
                                        qo_struct_t *vtmethod, qo_struct_t **parms,
                                        qo_struct_t *metadata, qo_struct_t *remark,
                                        qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  // A name of exactly QO_HEADER_NAME_SIZE characters is already too long, as the terminator needs
  // a place. This is only a warning and construction goes on.
  if (std::strlen(name) >= QO_HEADER_NAME_SIZE) {
    report(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_NAME_TOO_LONG, name);
  }
  if (vertcs1 == nullptr) {
    report(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_VERTCS1_OBJECT, name);
    return nullptr;
  }
  if (!is_reference(vertcs1)) {
    report(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_VERTTRAN_COORDSYS_TYPE, name);
    return nullptr;
  }
  // One object cannot be owned twice: the same reference on both sides would be deleted twice.
  if (vertcs2 == nullptr || vertcs2 == vertcs1) {
    report(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_VERTCS2_OBJECT, name);
    return nullptr;
  }
  // At least one side has to be a vertical system. Two geographic systems with heights each pass
  // is_reference, yet the pair is refused.
  if (!is_reference(vertcs2) || (!is_vertcs(vertcs1) && !is_vertcs(vertcs2))) {
    report(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_VERTTRAN_COORDSYS_TYPE, name);
    return nullptr;
  }
  if (parms == nullptr) {
    report(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_NULL_PARAMETERS, name);
    return nullptr;
  }
  if (!qo_vtmethod_p(vtmethod)) {
    report(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_VTMETHOD_OBJECT, name);
    return nullptr;
  }
  // The check below works on a local copy of the pointers, and the same copy is stored later, so
  // what was checked is what is kept.
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE];
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) slots[k] = parms[k];
  // The check receives err and the name, so no further report is added here.
  if (!qo_vtmethod_valid(slots, name, qo_vtmethod_code(vtmethod), err)) return nullptr;
  // A three-dimensional geographic system on either side supplies the positions.
  if (qo_vtmethod_needs_coords(vtmethod) && coordsys == nullptr && is_vertcs(vertcs1) &&
      is_vertcs(vertcs2)) {
    report(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_VERTTRAN_COORDSYS_TYPE, name);
    return nullptr;
  }

  auto *rec = qo_family::alloc<VerttranRec>(err, name, nullptr);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_VERTTRAN, name);
  rec->coordsys = coordsys;
  rec->vertcs1 = vertcs1;
  rec->vertcs2 = vertcs2;
  rec->vtmethod = vtmethod;
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) rec->parms[k] = slots[k];
  rec->metadata = metadata;
  rec->remark = remark;
  rec->opversion[0] = '\0';
  rec->constants = nullptr;
  // Pointer and state start out as not loaded; the constants are read when one of the load
  // functions is called.
  rec->constants_state = QO_TRANSFORM_CONSTANTS_NOT_LOADED;
  qo_struct_t *vt = qo_family::object(rec);
  // Has to follow the assignments above, because the default units are taken from the stored
  // horizontal system and second reference.
  qo_verttran_parameters_fix(vt);
  return vt;
}

qo_struct_t *qo_verttran_ext_new(const char *name, qo_struct_t *coordsys, qo_struct_t *vertcs1,
                                 qo_struct_t *vertcs2, qo_struct_t *vtmethod, qo_struct_t **parms,
                                 qo_struct_t *metadata, qo_struct_t *remark) {
  return qo_verttran_ext_new_errext(name, coordsys, vertcs1, vertcs2, vtmethod, parms, metadata,
                                    remark, nullptr);
}

qo_struct_t *qo_verttran_new_errext(const char *name, qo_struct_t *coordsys, qo_struct_t *vertcs1,
                                    qo_struct_t *vertcs2, qo_struct_t *vtmethod,
                                    qo_struct_t **parms, qo_errext *err) {
  return qo_verttran_ext_new_errext(name, coordsys, vertcs1, vertcs2, vtmethod, parms, nullptr,
                                    nullptr, err);
}

qo_struct_t *qo_verttran_new(const char *name, qo_struct_t *coordsys, qo_struct_t *vertcs1,
                             qo_struct_t *vertcs2, qo_struct_t *vtmethod, qo_struct_t **parms) {
  return qo_verttran_ext_new_errext(name, coordsys, vertcs1, vertcs2, vtmethod, parms, nullptr,
                                    nullptr, nullptr);
}

// Works through the slots by number. Parameters that already have a unit keep it, except in the
// dataset slot, so a repeated call leaves the attached units in place.
void qo_verttran_parameters_fix(qo_struct_t *vt) {
  VerttranRec *rec = verttran_of(vt);
  if (rec == nullptr) return;
  const qo_struct_t *horizontal = rec->coordsys;
  // A projected system measures in linear units; angles follow the geographic system beneath it.
  if (qo_object_type(horizontal) == QO_TYPE_PROJCS) horizontal = qo_projcs_geogcs(horizontal);
  const qo_struct_t *au =
      qo_object_type(horizontal) == QO_TYPE_GEOGCS ? qo_geogcs_unit(horizontal) : nullptr;
  // Without an angular unit no unit is attached, but the factor is that of degrees: a bare
  // longitude of 10 then counts as 10 degrees, about 0.1745 radians.
  const double af = au != nullptr ? qo_angunit_factor(au) : QO_DEG_TO_RAD;
  // Offsets follow the second reference. If that is a geographic system no unit is attached and
  // the factor is 1, so a bare offset counts as metres.
  const qo_struct_t *lu =
      is_vertcs(rec->vertcs2) ? qo_tran_impl::vertical_unit(rec->vertcs2) : nullptr;
  const double lf = lu != nullptr ? qo_linunit_factor(lu) : 1.0;

  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    qo_struct_t *parameter = rec->parms[k];
    if (parameter == nullptr) continue;
    // Units are cloned or made only for a bare parameter, which spares making one that give_unit
    // would delete at once.
    const bool bare = qo_parameter_unit(parameter) == nullptr;
    switch (k) {
      case kOffsetSlot:
        give_unit(parameter, bare ? bare_unit_clone(lu) : nullptr, lf);
        break;
      case kLongitudeSlot:
      case kLatitudeSlot:
        give_unit(parameter, bare ? bare_unit_clone(au) : nullptr, af);
        break;
      case kInclinationNorthSlot:
      case kInclinationEastSlot:
        // Inclinations count in arcseconds, not in the unit of the horizontal system: a bare 2
        // stands for about 9.7e-6 radians.
        give_unit(parameter, bare ? qo_angunit_new(kArcsecondName, kArcsecondFactor) : nullptr,
                  kArcsecondFactor);
        break;
      case kInterpolationSlot:
        give_unit(parameter, bare ? qo_scaleunit_new(kUnityName, 1.0) : nullptr, 1.0);
        break;
      case kDatasetSlot:
        // A unit that came with this parameter is removed, where the other cases would keep it.
        qo_parameter_unit_set(parameter, nullptr);
        qo_parameter_dflt_factor_set(parameter, 1.0);
        break;
      default:
        // Slots not named above are left as given, without a unit or factor being set.
        break;
    }
  }
}

// ---- Accessors ----

qo_struct_t *qo_verttran_coordsys(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  return rec ? rec->coordsys : nullptr;
}
qo_struct_t *qo_verttran_vertcs1(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  return rec ? rec->vertcs1 : nullptr;
}
qo_struct_t *qo_verttran_vertcs2(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  if (rec == nullptr) return nullptr;
  return rec->vertcs2 != nullptr ? rec->vertcs2 : rec->vertcs1;
}
qo_struct_t *qo_verttran_vtmethod(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  return rec ? rec->vtmethod : nullptr;
}
qo_struct_t *qo_verttran_metadata(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  return rec ? rec->metadata : nullptr;
}
qo_struct_t *qo_verttran_remark(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  return rec ? rec->remark : nullptr;
}
// The live array of the record. A change made through it neither unloads the constants nor clears
// the codes, which the parameter setters below take care of.
qo_struct_t **qo_verttran_parameters_ptr(const qo_struct_t *vt) {
  VerttranRec *rec = verttran_of(vt);
  return rec ? rec->parms : nullptr;
}

void qo_verttran_parameters(const qo_struct_t *vt, qo_struct_t **slots) {
  if (slots == nullptr) return;
  const VerttranRec *rec = verttran_of(vt);
  qo_tran_impl::copy_slots(rec ? rec->parms : nullptr, slots);
}

void qo_verttran_parm_array(const qo_struct_t *vt, double *values) {
  if (values == nullptr) return;
  const VerttranRec *rec = verttran_of(vt);
  // values must hold QO_PARM_ARRAY_SIZE numbers; each is written, with zeros for an object of
  // another type. Parameter values come out in SI units, whatever unit they were given in.
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    values[k] = rec ? qo_parameter_value_si(rec->parms[k]) : 0.0;
  }
}

void qo_verttran_metadata_set(qo_struct_t *vt, qo_struct_t *metadata) {
  if (VerttranRec *rec = verttran_of(vt)) qo_tran_impl::replace_part(&rec->metadata, metadata);
}

char *qo_verttran_get_opversion(const qo_struct_t *vt, char *buf) {
  const VerttranRec *rec = verttran_of(vt);
  return qo_tran_impl::opversion_get(rec ? rec->opversion : nullptr, buf,
                                     QO_VERTTRAN_OPVERSION_SIZE);
}

void qo_verttran_set_opversion(qo_struct_t *vt, const char *text) {
  if (VerttranRec *rec = verttran_of(vt))
    qo_tran_impl::opversion_set(rec->opversion, text, QO_VERTTRAN_OPVERSION_SIZE);
}

qo_constants *qo_verttran_constants(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  // Null until a load has succeeded. The pointer is lent and goes stale when the constants are
  // unloaded, which a parameter change also does.
  return rec ? rec->constants : nullptr;
}
int32_t qo_verttran_constants_status(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  return rec ? rec->constants_state : 0;
}
int32_t qo_verttran_isconstloaded(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  // Looks at the pointer rather than the state, so a load that produced no constants counts as not
  // loaded.
  return rec != nullptr && rec->constants != nullptr;
}

int32_t qo_verttran_needs_file(const qo_struct_t *vt) {
  return qo_vtmethod_needs_file(qo_verttran_vtmethod(vt));
}
int32_t qo_verttran_needs_coords(const qo_struct_t *vt) {
  return qo_vtmethod_needs_coords(qo_verttran_vtmethod(vt));
}

int32_t qo_verttran_filenames(const qo_struct_t *vt, char *buf1, char *buf2) {
  // The method decides which parameters name files; this passes it the live slots.
  return qo_vtmethod_filenames(qo_verttran_vtmethod(vt), qo_verttran_parameters_ptr(vt), buf1,
                               buf2);
}

int32_t qo_verttran_usable(const qo_struct_t *vt) {
  const VerttranRec *rec = verttran_of(vt);
  if (rec == nullptr) return 0;
  // The method list supplies the check, which is given just the dataset parameter.
  return qo_tran_impl::usable(qo_vtmethlist_get_usablefunc(rec->vtmethod),
                              rec->parms[kDatasetSlot]);
}

// ---- Constants ----

int32_t qo_verttran_load_constants_with_extent(qo_struct_t *vt, int32_t read_all,
                                               const qo_gcs_extent *extent) {
  VerttranRec *rec = verttran_of(vt);
  if (rec == nullptr) return 0;
  // Passes the addresses of pointer and state so that the shared loader can update both in the
  // record. The method selects the function that builds the constants, and a null extent sets no
  // area.
  return qo_tran_impl::load_constants(&rec->constants, &rec->constants_state,
                                      qo_vtmethod_constfunc(rec->vtmethod), rec->parms, read_all,
                                      extent);
}

int32_t qo_verttran_load_constants(qo_struct_t *vt, int32_t read_all) {
  return qo_verttran_load_constants_with_extent(vt, read_all, nullptr);
}

void qo_verttran_unload_constants(qo_struct_t *vt) {
  VerttranRec *rec = verttran_of(vt);
  if (rec == nullptr) return;
  // The function that frees the constants comes from the method, so the method object must still
  // exist at this point.
  qo_tran_impl::unload_constants(&rec->constants, &rec->constants_state,
                                 qo_vtmethod_unloadfunc(rec->vtmethod));
}

// ---- Parameters ----

int32_t qo_verttran_parameter_value_set(qo_struct_t *vt, int32_t code, double value) {
  return set_parameter(vt, code, value, qo_parameter_value_set);
}

int32_t qo_verttran_parameter_value_set_si(qo_struct_t *vt, int32_t code, double value) {
  return set_parameter(vt, code, value, qo_parameter_value_set_si);
}

// ---- Copy, delete, compare ----

qo_struct_t *qo_verttran_clone(const qo_struct_t *vt) {
  // Copies the parts, builds a new transformation from them through the constructor, then adds
  // what the constructor does not take. Loaded constants are not copied: the clone starts unloaded
  // and loads its own.
  const VerttranRec *rec = verttran_of(vt);
  if (rec == nullptr) return nullptr;
  MadePart coordsys(qo_coordsys_clone(rec->coordsys));
  MadePart vertcs1(qo_object_clone(rec->vertcs1));
  MadePart vertcs2(qo_object_clone(rec->vertcs2));
  MadePart vtmethod(qo_object_clone(rec->vtmethod));
  MadePart metadata(qo_object_clone(rec->metadata));
  MadePart remark(qo_object_clone(rec->remark));
  // The first reference and the method must be present. For the other parts a null copy is an
  // error only when the source has the part.
  if ((!coordsys && rec->coordsys) || !vertcs1 || (!vertcs2 && rec->vertcs2) || !vtmethod ||
      (!metadata && rec->metadata) || (!remark && rec->remark)) {
    return nullptr;
  }
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE];
  // The slot copies are raw pointers without owners, unlike the parts above, so the failure path
  // below has to delete them by hand.
  if (!qo_tran_impl::clone_slots(rec->parms, slots)) return nullptr;
  qo_struct_t *copy =
      qo_verttran_ext_new(qo_header_get_name(&rec->header), coordsys.get(), vertcs1.get(),
                          vertcs2.get(), vtmethod.get(), slots, metadata.get(), remark.get());
  // A failed constructor has adopted nothing: the slots are deleted here and the owners free the
  // other copies on return.
  if (copy == nullptr) {
    qo_tran_impl::delete_slots(slots);
    return nullptr;
  }
  // The new transformation owns the parts from now on; an owner that kept its pointer would delete
  // the part a second time.
  coordsys.release();
  vertcs1.release();
  vertcs2.release();
  vtmethod.release();
  metadata.release();
  remark.release();
  qo_header_copy(qo_header_get(copy), &rec->header);
  qo_verttran_set_opversion(copy, rec->opversion);
  return copy;
}

void qo_verttran_del(qo_struct_t *vt) {
  VerttranRec *rec = verttran_of(vt);
  if (rec == nullptr) return;
  // Must come first, since unloading asks the method for its function and the method is deleted a
  // few lines below.
  qo_verttran_unload_constants(vt);
  qo_coordsys_del(rec->coordsys);
  qo_object_del(rec->vertcs1);
  qo_object_del(rec->vertcs2);
  qo_object_del(rec->vtmethod);
  qo_object_del(rec->metadata);
  qo_object_del(rec->remark);
  qo_tran_impl::delete_slots(rec->parms);
  // The record goes last, because the part pointers above are read from it.
  qo_family::release(rec);
}

int32_t qo_verttran_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const VerttranRec *ra = verttran_of(a);
  const VerttranRec *rb = verttran_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  // Equality covers the parameters, horizontal system, name, both references and method. Metadata,
  // remark, operation version and the state of the constants do not count.
  if (!qo_tran_impl::slots_eq(ra->parms, rb->parms)) return 0;
  // Two transformations without a horizontal system agree on this point; the comparison is skipped
  // only when both lack one.
  if ((ra->coordsys != nullptr || rb->coordsys != nullptr) &&
      !qo_coordsys_eq(ra->coordsys, rb->coordsys)) {
    return 0;
  }
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  // References are compared side by side, so the same pair in reverse order is not equal unless
  // the two references equal each other.
  if (!qo_object_eq(ra->vertcs1, rb->vertcs1) || !qo_object_eq(ra->vertcs2, rb->vertcs2)) {
    return 0;
  }
  return qo_vtmethod_eq(ra->vtmethod, rb->vtmethod);
}

const qo_objvec qo_verttran_objvec = {QO_TYPE_VERTTRAN, qo_verttran_clone, qo_verttran_del,
                                      qo_verttran_eq};

QO_FAMILY_DEFINE_STANDARD(verttran, QO_TYPE_VERTTRAN)
