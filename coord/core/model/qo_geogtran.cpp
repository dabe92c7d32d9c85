/* Geographic transformations: construction and checks, the default units of bare parameters,
 * accessors, the lazily loaded method constants (and grids), parameter changes, equality, copy and
 * delete. Applying a transformation to points is in qo_transapply.cpp, the methods elsewhere. */
#include "coord/core/model/qo_geogtran.h"

#include <cmath>
#include <memory>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"

namespace {

// Builds geographic transformations and keeps their method constants in step with their
// parameters. The constructors all end in qo_geogtran_ext_new_errext, which checks its arguments,
// adopts them and gives bare parameters their units. Constants start unloaded; a load call fills
// them through the method's load function and records the outcome in a state that later calls
// obey. A parameter change or an unload returns that state to not loaded. The qo_tran_impl helpers
// take plain pointers, slot arrays and state fields instead of the record, so that the vertical
// transformation can use them too.
constexpr char kRoutine[] = "qo_geogtran_ext_new_errext";
// Units that bare parameters receive, by the unit type of their list row.
constexpr char kUnityName[] = "Unity";
constexpr char kArcsecondName[] = "Arcsecond";
constexpr double kArcsecondFactor = 4.84813681109536e-6;  // pi / 648000 radians
constexpr char kMeterName[] = "Meter";
constexpr char kPpmName[] = "Parts_Per_Million";
// As a factor to unity: 2.5 parts per million is 2.5 * 1e-6 = 0.0000025.
constexpr double kPpmFactor = 1e-6;
// The slot of the Dataset_ parameter, which names a grid method's grid.
constexpr int kDatasetSlot = 15;
// No method of the list has this return type; a transformation of it needs no target system.
constexpr int32_t kRtnTypeNoTarget = 4;

// The record owns its systems, method, parameters, metadata, remark and constants; qo_geogtran_del
// deletes them with it. geogcs2, metadata, remark and single slots may be null. constants is set
// exactly while constants_state is QO_TRANSFORM_CONSTANTS_LOADED, and the load and unload helpers
// change the two together.
struct GeogtranRec {
  qo_header header;
  qo_struct_t *geogcs1;
  qo_struct_t *geogcs2;
  qo_struct_t *method;
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE];
  qo_struct_t *metadata;
  qo_struct_t *remark;
  char opversion[QO_GEOGTRAN_OPVERSION_SIZE];
  qo_constants *constants;
  int32_t constants_state;
};

// Null for an object of another type, which is how the public functions here recognise a wrong
// argument. It takes a const object and gives a writable record, so accessors with a const
// argument can lend parts that the caller may modify.
GeogtranRec *geogtran_of(const qo_struct_t *obj) {
  return qo_family::as<GeogtranRec>(obj, QO_TYPE_GEOGTRAN);
}

using qo_tran_impl::MadePart;

// Finds a parameter by its code: the list row gives the slot index. The mask test refuses codes
// that are not meant for geographic transformations, whose index could otherwise hit a slot
// holding something else. Null means an unknown code or an empty slot alike.
qo_struct_t *slot_of(const GeogtranRec *rec, int32_t code) {
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  if (row == nullptr || (row->mask & QO_TYPE_GEOGTRAN) == 0) return nullptr;
  if (row->index < 0 || row->index >= QO_PARM_ARRAY_SIZE) return nullptr;
  return rec->parms[row->index];
}

// Common body of the two value setters, which differ only in the parameter function passed as
// setter. It changes parameters that are present and never fills an empty slot.
int32_t set_parameter(qo_struct_t *gt, int32_t code, double value,
                      int32_t (*setter)(qo_struct_t *, double)) {
  GeogtranRec *rec = geogtran_of(gt);
  // NaN and infinities are refused here, before anything has been changed.
  if (rec == nullptr || !std::isfinite(value)) return -1;
  qo_struct_t *parameter = slot_of(rec, code);
  if (parameter == nullptr || !setter(parameter, value)) return -1;
  // Loaded constants were made from the old value, so they are dropped and the next load uses the
  // new one. This happens only after the setter has accepted the value; a refused value leaves
  // constants and header as they were.
  qo_geogtran_unload_constants(gt);
  qo_header_clear(&rec->header);
  return 0;
}

}  // namespace

// ---- Shared with the vertical transformation ----

namespace qo_tran_impl {

int32_t load_constants(qo_constants **constants, int32_t *state, QO_MTH_LOADFUNC load,
                       qo_struct_t **slots, int32_t read_all, const qo_gcs_extent *extent) {
  // The state is looked at before the arguments: once constants are loaded, a later call with
  // another extent or read_all returns 1 without considering either. To load for a different area,
  // unload first.
  switch (*state) {
    case QO_TRANSFORM_CONSTANTS_LOADED:
    case QO_TRANSFORM_CONSTANTS_NOT_NEEDED:
      return 1;
    case QO_TRANSFORM_CONSTANTS_FAILED:
    case QO_TRANSFORM_CONSTANTS_OUTSIDE:
      return 0;  // not retried until the constants are released
    default:
      break;
  }
  // A method without a load function works from its parameters alone; the state remembers this,
  // and constants stays null.
  if (load == nullptr) {
    *state = QO_TRANSFORM_CONSTANTS_NOT_NEEDED;
    return 1;
  }
  qo_constants *made = qo_constants_new();
  if (made == nullptr) {
    *state = QO_TRANSFORM_CONSTANTS_FAILED;
    return 0;
  }
  // The result of the load function becomes the state as it is. If it answers
  // QO_TRANSFORM_CONSTANTS_OUTSIDE, -2 is stored, the new record is deleted below, and later calls
  // return 0 at once, even with an extent that would fit, until the constants are unloaded.
  const int32_t r = load(made, slots, read_all, extent);
  *state = r;
  // Only a successful load hands the record over to the transformation; for other results it still
  // belongs to this function and is deleted.
  if (r == QO_TRANSFORM_CONSTANTS_LOADED) {
    *constants = made;
    return 1;
  }
  qo_constants_del(made);
  return 0;
}

void unload_constants(qo_constants **constants, int32_t *state, QO_MTH_UNLOADFUNC unload) {
  // Runs before the record is deleted, because the method's function may need it to release what
  // the load opened. It is called whether or not constants are loaded, so an unload function must
  // accept a null record.
  if (unload != nullptr) unload(*constants);
  qo_constants_del(*constants);
  *constants = nullptr;
  *state = QO_TRANSFORM_CONSTANTS_NOT_LOADED;
}

int32_t usable(QO_MTH_USABLEFUNC test, const qo_struct_t *dataset) {
  if (test == nullptr) return 1;
  // The test receives a name buffer in every case; without a dataset parameter it holds the empty
  // name.
  char name[QO_HEADER_NAME_SIZE] = "";
  if (dataset != nullptr) qo_object_name(dataset, name);
  return test(name);
}

bool slots_eq(qo_struct_t *const *a, qo_struct_t *const *b) {
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    // Only a pair of empty slots is skipped. A slot filled on one side alone still goes to
    // qo_parameter_eq, and the position of a parameter counts as well as its value.
    if (a[k] == nullptr && b[k] == nullptr) continue;
    if (!qo_parameter_eq(a[k], b[k])) return false;
  }
  return true;
}

bool clone_slots(qo_struct_t *const *src, qo_struct_t **dst) {
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    // Each copy keeps the index of its source and empty slots stay null, since parameters are
    // found by position.
    dst[k] = src[k] != nullptr ? qo_object_clone(src[k]) : nullptr;
    if (src[k] != nullptr && dst[k] == nullptr) {
      delete_slots(dst);
      return false;
    }
  }
  return true;
}

void delete_slots(qo_struct_t **slots) {
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    qo_object_del(slots[k]);
    // Leaves no pointer to a deleted parameter behind in the caller's array.
    slots[k] = nullptr;
  }
}

void copy_slots(qo_struct_t *const *parms, qo_struct_t **slots) {
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) slots[k] = parms != nullptr ? parms[k] : nullptr;
}

void replace_part(qo_struct_t **field, qo_struct_t *part) {
  // Setting the part that is already stored must do nothing: deleting it first would leave the
  // field pointing at freed memory.
  if (*field == part) return;
  qo_object_del(*field);
  *field = part;
}

char *opversion_get(const char *opversion, char *buf, int size) {
  if (buf == nullptr) return nullptr;
  // Ends the text before anything else, so buf holds a valid empty string even when there is no
  // transformation to read from.
  buf[0] = '\0';
  if (opversion != nullptr) qo_strncpy(buf, opversion, size);
  return buf;
}

void opversion_set(char *opversion, const char *text, int size) {
  qo_strncpy(opversion, text != nullptr ? text : "", size);
}

}  // namespace qo_tran_impl

// ---- Construction ----

int32_t qo_geogtran_p(const qo_struct_t *gt) {
  return geogtran_of(gt) != nullptr;
}

// Every check and the allocation come before the first pointer is stored, which is what lets the
// caller keep all parts on failure. The checks run in the order method, first system, second
// system, parameters, and the first that fails sets the error code.
qo_struct_t *qo_geogtran_ext_new_errext(const char *name, qo_struct_t *geogcs1,
                                        qo_struct_t *geogcs2, qo_struct_t *method,
                                        qo_struct_t **parms, qo_struct_t *metadata,
                                        qo_struct_t *remark, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  qo_family::name_too_long(name, err, kRoutine);  // the header keeps the first 79 characters
  if (!qo_method_p(method)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_METHOD_OBJECT, kRoutine, name);
    return nullptr;
  }
  // Read before the systems are checked, because the return type decides whether a target system
  // is required.
  const int32_t rtn_type = qo_method_rtn_type(method);
  if (!qo_geogcs_p(geogcs1)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_GEOGCS1_OBJECT, kRoutine, name);
    return nullptr;
  }
  // One object cannot be owned twice: the same system on both sides would be deleted twice.
  if ((rtn_type != kRtnTypeNoTarget && !qo_geogcs_p(geogcs2)) || geogcs2 == geogcs1) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_GEOGCS2_OBJECT, kRoutine, name);
    return nullptr;
  }
  if (parms == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_NULL_PARAMETERS, kRoutine, name);
    return nullptr;
  }
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE];
  // The method check gets this local copy and the record is filled from it, so the caller's array
  // is only read.
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) slots[k] = parms[k];
  if (!qo_method_valid(slots, name, qo_method_code(method), err)) return nullptr;

  auto *rec = qo_family::alloc<GeogtranRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_GEOGTRAN, name);
  rec->geogcs1 = geogcs1;
  rec->geogcs2 = geogcs2;
  rec->method = method;
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) rec->parms[k] = slots[k];
  rec->metadata = metadata;
  rec->remark = remark;
  rec->opversion[0] = '\0';
  rec->constants = nullptr;
  rec->constants_state = QO_TRANSFORM_CONSTANTS_NOT_LOADED;
  qo_struct_t *gt = qo_family::object(rec);
  // Needs the finished object, since it finds the parameters through the record.
  qo_geogtran_parameters_fix(gt);
  return gt;
}

qo_struct_t *qo_geogtran_ext_new(const char *name, qo_struct_t *geogcs1, qo_struct_t *geogcs2,
                                 qo_struct_t *method, qo_struct_t **parms, qo_struct_t *metadata,
                                 qo_struct_t *remark) {
  return qo_geogtran_ext_new_errext(name, geogcs1, geogcs2, method, parms, metadata, remark,
                                    nullptr);
}

qo_struct_t *qo_geogtran_new_errext(const char *name, qo_struct_t *geogcs1, qo_struct_t *geogcs2,
                                    qo_struct_t *method, qo_struct_t **parms, qo_errext *err) {
  return qo_geogtran_ext_new_errext(name, geogcs1, geogcs2, method, parms, nullptr, nullptr, err);
}

qo_struct_t *qo_geogtran_new(const char *name, qo_struct_t *geogcs1, qo_struct_t *geogcs2,
                             qo_struct_t *method, qo_struct_t **parms) {
  return qo_geogtran_ext_new_errext(name, geogcs1, geogcs2, method, parms, nullptr, nullptr,
                                    nullptr);
}

void qo_geogtran_parameters_fix(qo_struct_t *gt) {
  GeogtranRec *rec = geogtran_of(gt);
  if (rec == nullptr) return;
  // A parameter is skipped when its code is not in the list or its row is not for geographic
  // transformations; its unit then stays as it was, even if it has none.
  for (qo_struct_t *parameter : rec->parms) {
    if (parameter == nullptr) continue;
    const qo_parmlist_entry *row = qo_parmlist_from_code(qo_parameter_code(parameter));
    if (row == nullptr || (row->mask & QO_TYPE_GEOGTRAN) == 0) continue;
    // Taken before the switch, which may set a unit. A unit the parameter already has is kept;
    // only its default factor is set below.
    const bool bare = qo_parameter_unit(parameter) == nullptr;
    double factor;
    switch (row->unit_type) {
      case QO_PARM_UNIT_NONE:
        if (bare) qo_parameter_unit_set(parameter, qo_scaleunit_new(kUnityName, 1.0));
        factor = 1.0;
        break;
      case QO_PARM_UNIT_ANGULAR:
        // A bare angular value of 2 is thus read as 2 arc-seconds, 2 * 4.84813681109536e-6 =
        // 9.69627e-6 radians.
        if (bare) {
          qo_parameter_unit_set(parameter, qo_angunit_new(kArcsecondName, kArcsecondFactor));
        }
        factor = kArcsecondFactor;
        break;
      case QO_PARM_UNIT_LINEAR:
        if (bare) qo_parameter_unit_set(parameter, qo_linunit_new(kMeterName, 1.0));
        factor = 1.0;
        break;
      case QO_PARM_UNIT_SCALE:
        if (bare) qo_parameter_unit_set(parameter, qo_scaleunit_new(kPpmName, kPpmFactor));
        factor = kPpmFactor;
        break;
      default:
        // Leaves the parameter untouched for other unit types; factor has no value on this path
        // and must not reach the call below.
        continue;
    }
    qo_parameter_dflt_factor_set(parameter, factor);
  }
}

// ---- Accessors ----

qo_struct_t *qo_geogtran_geogcs1(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  return rec ? rec->geogcs1 : nullptr;
}
qo_struct_t *qo_geogtran_geogcs2(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  if (rec == nullptr) return nullptr;
  return rec->geogcs2 != nullptr ? rec->geogcs2 : rec->geogcs1;
}
qo_struct_t *qo_geogtran_method(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  return rec ? rec->method : nullptr;
}
qo_struct_t *qo_geogtran_metadata(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  return rec ? rec->metadata : nullptr;
}
qo_struct_t *qo_geogtran_remark(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  return rec ? rec->remark : nullptr;
}
// Writing through this array bypasses set_parameter: loaded constants and the header stay as they
// were, so a caller that changes a slot has to unload the constants itself.
qo_struct_t **qo_geogtran_parameters_ptr(const qo_struct_t *gt) {
  GeogtranRec *rec = geogtran_of(gt);
  return rec ? rec->parms : nullptr;
}

void qo_geogtran_parameters(const qo_struct_t *gt, qo_struct_t **slots) {
  if (slots == nullptr) return;
  const GeogtranRec *rec = geogtran_of(gt);
  qo_tran_impl::copy_slots(rec ? rec->parms : nullptr, slots);
}

void qo_geogtran_parm_array(qo_struct_t *const *slots, double *values) {
  if (values == nullptr) return;
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    // Values are in SI units whatever unit each parameter has, and keep their slot index.
    values[k] = slots != nullptr ? qo_parameter_value_si(slots[k]) : 0.0;
  }
}

void qo_geogtran_metadata_set(qo_struct_t *gt, qo_struct_t *metadata) {
  if (GeogtranRec *rec = geogtran_of(gt)) qo_tran_impl::replace_part(&rec->metadata, metadata);
}

char *qo_geogtran_get_opversion(const qo_struct_t *gt, char *buf) {
  const GeogtranRec *rec = geogtran_of(gt);
  return qo_tran_impl::opversion_get(rec ? rec->opversion : nullptr, buf,
                                     QO_GEOGTRAN_OPVERSION_SIZE);
}

void qo_geogtran_set_opversion(qo_struct_t *gt, const char *text) {
  if (GeogtranRec *rec = geogtran_of(gt))
    qo_tran_impl::opversion_set(rec->opversion, text, QO_GEOGTRAN_OPVERSION_SIZE);
}

qo_constants *qo_geogtran_constants(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  return rec ? rec->constants : nullptr;
}
int32_t qo_geogtran_constants_status(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  // The 0 for a wrong object is the same number as QO_TRANSFORM_CONSTANTS_NOT_LOADED.
  return rec ? rec->constants_state : 0;
}
int32_t qo_geogtran_isconstloaded(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  // Also 0 when the method needs no constants, so this does not tell whether the transformation
  // can be applied; the load function's result does.
  return rec != nullptr && rec->constants != nullptr;
}

int32_t qo_geogtran_method_rtn_type(const qo_struct_t *gt) {
  return qo_method_rtn_type(qo_geogtran_method(gt));
}
int32_t qo_geogtran_needs_file(const qo_struct_t *gt) {
  return qo_method_needs_file(qo_geogtran_method(gt));
}
int32_t qo_geogtran_transforms_heights(const qo_struct_t *gt) {
  return qo_method_height_aware(qo_geogtran_method(gt));
}

int32_t qo_geogtran_filenames(const qo_struct_t *gt, char *buf1, char *buf2) {
  return qo_method_filenames(qo_geogtran_method(gt), qo_geogtran_parameters_ptr(gt), buf1, buf2);
}

int32_t qo_geogtran_usable(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  if (rec == nullptr) return 0;
  // Asks by the dataset's name alone: constants are neither loaded nor consulted, and a failed
  // load does not change the answer.
  return qo_tran_impl::usable(qo_methlist_get_usablefunc(rec->method), rec->parms[kDatasetSlot]);
}

// ---- Constants ----

int32_t qo_geogtran_load_constants_with_extent(qo_struct_t *gt, int32_t read_all,
                                               const qo_gcs_extent *extent) {
  GeogtranRec *rec = geogtran_of(gt);
  if (rec == nullptr) return 0;
  return qo_tran_impl::load_constants(&rec->constants, &rec->constants_state,
                                      qo_method_constfunc(rec->method), rec->parms, read_all,
                                      extent);
}

int32_t qo_geogtran_load_constants(qo_struct_t *gt) {
  // Reads a grid whole and sets no area of interest.
  return qo_geogtran_load_constants_with_extent(gt, 1, nullptr);
}

void qo_geogtran_unload_constants(qo_struct_t *gt) {
  GeogtranRec *rec = geogtran_of(gt);
  if (rec == nullptr) return;
  qo_tran_impl::unload_constants(&rec->constants, &rec->constants_state,
                                 qo_method_unloadfunc(rec->method));
}

// ---- Parameters ----

int32_t qo_geogtran_parameter_value_set(qo_struct_t *gt, int32_t code, double value) {
  return set_parameter(gt, code, value, qo_parameter_value_set);
}

int32_t qo_geogtran_parameter_value_set_si(qo_struct_t *gt, int32_t code, double value) {
  return set_parameter(gt, code, value, qo_parameter_value_set_si);
}

// ---- Copy, delete, compare ----

qo_struct_t *qo_geogtran_clone(const qo_struct_t *gt) {
  const GeogtranRec *rec = geogtran_of(gt);
  if (rec == nullptr) return nullptr;
  // Each copy is held by a MadePart, so an early return deletes those already made. The fields are
  // read directly, so a missing target stays missing in the copy.
  MadePart geogcs1(qo_object_clone(rec->geogcs1));
  MadePart geogcs2(qo_object_clone(rec->geogcs2));
  MadePart method(qo_object_clone(rec->method));
  MadePart metadata(qo_object_clone(rec->metadata));
  MadePart remark(qo_object_clone(rec->remark));
  // A null copy is a failure only where the source has the part; the first system and the method
  // are always required.
  if (!geogcs1 || !method || (!geogcs2 && rec->geogcs2) || (!metadata && rec->metadata) ||
      (!remark && rec->remark)) {
    return nullptr;
  }
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE];
  if (!qo_tran_impl::clone_slots(rec->parms, slots)) return nullptr;
  qo_struct_t *copy =
      qo_geogtran_ext_new(qo_header_get_name(&rec->header), geogcs1.get(), geogcs2.get(),
                          method.get(), slots, metadata.get(), remark.get());
  if (copy == nullptr) {
    // The slots are plain pointers without an owner, and a refused construction adopts nothing, so
    // they are deleted by hand.
    qo_tran_impl::delete_slots(slots);
    return nullptr;
  }
  // The new object owns the parts from here on; without the releases they would be deleted on
  // return while it still points to them.
  geogcs1.release();
  geogcs2.release();
  method.release();
  metadata.release();
  remark.release();
  qo_header_copy(qo_header_get(copy), &rec->header);
  // The operation version lies outside the header and the constructor leaves it empty, so it is
  // copied separately.
  qo_geogtran_set_opversion(copy, rec->opversion);
  return copy;
}

void qo_geogtran_del(qo_struct_t *gt) {
  GeogtranRec *rec = geogtran_of(gt);
  if (rec == nullptr) return;
  // Has to precede the deletion of the method, through which the unload function is found.
  qo_geogtran_unload_constants(gt);  // closes a grid and frees its memory
  qo_object_del(rec->geogcs1);
  qo_object_del(rec->geogcs2);
  qo_object_del(rec->method);
  qo_object_del(rec->metadata);
  qo_object_del(rec->remark);
  qo_tran_impl::delete_slots(rec->parms);
  qo_family::release(rec);
}

// Direction counts: source is compared with source and target with target, so a transformation and
// its reverse differ unless their systems are equal.
int32_t qo_geogtran_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const GeogtranRec *ra = geogtran_of(a);
  const GeogtranRec *rb = geogtran_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (!qo_tran_impl::slots_eq(ra->parms, rb->parms)) return 0;
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  if (!qo_geogcs_eq(ra->geogcs1, rb->geogcs1)) return 0;
  if (ra->geogcs2 == nullptr || rb->geogcs2 == nullptr) return 0;
  if (!qo_geogcs_eq(ra->geogcs2, rb->geogcs2)) return 0;
  return qo_method_eq(ra->method, rb->method);
}

const qo_objvec qo_geogtran_objvec = {QO_TYPE_GEOGTRAN, qo_geogtran_clone, qo_geogtran_del,
                                      qo_geogtran_eq};

QO_FAMILY_DEFINE_STANDARD(geogtran, QO_TYPE_GEOGTRAN)
