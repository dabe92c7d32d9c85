/* Vertical coordinate systems: one height axis on a horizontal or vertical datum, the vertical
 * shift and direction parameters, a linear unit, metadata, a remark, a geoid model name and a
 * dynamic frame. Heights are not converted here; the vertical transformations do that. */
#include <cmath>
#include <memory>

#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"

namespace {

constexpr char kRoutine[] = "qo_vertcs_ext_new_errext";
constexpr char kMeterName[] = "Meter";
constexpr double kMeterFactor = 1.0;
constexpr char kShiftName[] = "Vertical_Shift";
constexpr char kDirectionName[] = "Direction";
constexpr double kUp = 1.0;
constexpr double kDown = -1.0;
constexpr int32_t kSlots = QO_PARM_ARRAY_SIZE;

// The record owns the objects it points to. The unit lives in one place, either in linunit or on
// the axis, and the constructor and qo_vertcs_check_axes both keep it so; read it through
// effective_unit rather than from the field.
struct VertcsRec {
  qo_header header;
  qo_struct_t *datum;  // a datum or a vertical datum, never null
  qo_struct_t *parameters[kSlots];
  qo_struct_t *axis;     // may be null
  qo_struct_t *linunit;  // null while the axis carries the unit
  qo_struct_t *metadata;
  qo_struct_t *remark;
  char frame[QO_VERTCS_TEXT_SIZE];
  char geoid_model[QO_VERTCS_TEXT_SIZE];
  // Zero means the system is not dynamic, whatever the frame text says.
  double epoch;
};

VertcsRec *vertcs_of(const qo_struct_t *obj) {
  return qo_family::as<VertcsRec>(obj, QO_TYPE_VERTCS);
}

using MadePart = qo_family::ObjectPtr;

const qo_struct_t *effective_unit(const VertcsRec &rec) {
  return rec.linunit != nullptr ? rec.linunit : qo_axis_unit(rec.axis);
}

// An axis outranks the parameter: when there is one, the parameter is not looked at, and any
// direction but down counts as up. Without an axis just the sign matters, so -0.5 gives -1 and 0
// gives +1.
double direction_of(const qo_struct_t *axis, const qo_struct_t *direction_parameter) {
  if (axis != nullptr) return qo_axis_dir_type(axis) == QO_AXIS_DIR_DOWN ? kDown : kUp;
  return qo_parameter_value_si(direction_parameter) < 0.0 ? kDown : kUp;
}

// The list row of a parameter that vertical systems carry, or null for any other parameter.
const qo_parmlist_entry *vertical_row(const qo_struct_t *p) {
  if (!qo_parameter_p(p)) return nullptr;
  const qo_parmlist_entry *row = qo_parmlist_from_code(qo_parameter_code(p));
  // A code may be known to the list and still belong to other kinds of object; the mask test turns
  // such a row into null, and fix_slots then leaves that parameter untouched.
  return row != nullptr && (row->mask & QO_TYPE_VERTCS) != 0 ? row : nullptr;
}

// Asks the same questions as fix_slots does before it attaches a unit. The constructor relies on
// this to clone beforehand exactly the units that fix_slots will take; change the two together.
bool needs_unit(const qo_struct_t *p) {
  const qo_parmlist_entry *row = vertical_row(p);
  return row != nullptr && row->unit_type == QO_PARM_UNIT_LINEAR && qo_parameter_unit(p) == nullptr;
}

// A linear parameter without unit takes ready[k] when given, else a clone of the system's unit,
// so that its stored value keeps meaning "in the system's unit"; a unitless one loses its unit.
void fix_slots(qo_struct_t **slots, const qo_struct_t *unit, qo_struct_t **ready) {
  const double factor = unit != nullptr ? qo_linunit_factor(unit) : kMeterFactor;
  for (int32_t k = 0; k < kSlots; ++k) {
    qo_struct_t *p = slots[k];
    const qo_parmlist_entry *row = vertical_row(p);
    if (row == nullptr) continue;
    if (row->unit_type == QO_PARM_UNIT_LINEAR) {
      if (qo_parameter_unit(p) == nullptr) {
        // A null ready array means the caller prepared nothing, as in qo_vertcs_parameters_fix,
        // and the clone is then made on the spot.
        qo_struct_t *own = ready != nullptr ? ready[k] : nullptr;
        if (own == nullptr && unit != nullptr) own = qo_linunit_clone(unit);
        qo_parameter_unit_set(p, own);
      }
      // The default factor is set even for a parameter that has a unit of its own; with a system
      // in feet of 0.3048 m it becomes 0.3048.
      qo_parameter_dflt_factor_set(p, factor);
    } else if (row->unit_type == QO_PARM_UNIT_NONE) {
      qo_parameter_unit_set(p, nullptr);
      qo_parameter_dflt_factor_set(p, 1.0);
    }
  }
}

}  // namespace

int32_t qo_vertcs_p(const qo_struct_t *obj) {
  return vertcs_of(obj) != nullptr;
}

// Works in three phases: check the arguments, make whatever is missing, then adopt the parts. The
// first two leave the caller's objects unchanged, which is what lets a null return mean that the
// caller still owns them.
qo_struct_t *qo_vertcs_ext_new_errext(const char *name, qo_struct_t *datum,
                                      qo_struct_t **parameters, qo_struct_t *axis,
                                      qo_struct_t *linunit, qo_struct_t *metadata,
                                      qo_struct_t *remark, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  qo_family::name_too_long(name, err, kRoutine);
  if (!qo_hvdatum_p(datum)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_HVDATUM_OBJECT, kRoutine, name);
    return nullptr;
  }
  // Object-content reports carry the system's name as routine and the code's text.
  char routine[QO_HEADER_NAME_SIZE];
  // An overlong name does not stop construction, so it can arrive here at any length and has to be
  // cut to fit the local buffer.
  qo_strncpy(routine, name, QO_HEADER_NAME_SIZE);
  if (axis != nullptr) {
    // The check takes an array of axes; the address of the single pointer serves as an array of
    // one. A non-zero status is itself the message code to report.
    const int32_t status = qo_axis_check_order(QO_AXIS_KIND_VERTICAL, &axis, 1);
    if (status != 0) {
      qo_err_set(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, status, routine);
      return nullptr;
    }
  }
  // A unit of another kind would make every height conversion wrong.
  if (linunit != nullptr && !qo_linunit_p(linunit)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_LINUNIT_OBJECT, kRoutine, name);
    return nullptr;
  }
  const qo_struct_t *axis_unit = qo_axis_unit(axis);
  // Only one of the two units can be kept, so they have to agree before one is dropped further
  // down.
  if (axis_unit != nullptr && linunit != nullptr && !qo_linunit_eq(linunit, axis_unit)) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_AXIS_MISMATCHED_UNITS, routine);
    return nullptr;
  }

  // Everything that may fail is made before any part given changes hands.
  MadePart meter;
  // The metre is made only when neither the axis nor the caller brings a unit. Its owner frees it
  // on the error returns below.
  if (axis_unit == nullptr && linunit == nullptr) {
    meter.reset(qo_linunit_new(kMeterName, kMeterFactor));
    if (meter == nullptr) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
      return nullptr;
    }
  }
  // A borrowed pointer, used just as the source for cloning. It is not used after the hand-over,
  // where effective_unit finds the unit in its final place.
  const qo_struct_t *unit = axis_unit != nullptr ? axis_unit
                            : linunit != nullptr ? linunit
                                                 : meter.get();
  // made owns the default parameters while given merely borrows the caller's. Keeping them apart
  // lets an error return free the first and spare the second.
  MadePart made[kSlots];
  qo_struct_t *given[kSlots] = {};
  if (parameters != nullptr) {
    for (int32_t k = 0; k < kSlots; ++k) given[k] = parameters[k];
  }
  // The default direction follows the axis: -1 for a downward axis, +1 for another one.
  if (given[QO_VERTCS_DIRECTION_SLOT] == nullptr) {
    made[QO_VERTCS_DIRECTION_SLOT].reset(
        qo_parameter_ext_new(kDirectionName, nullptr, direction_of(axis, nullptr)));
  }
  if (given[QO_VERTCS_SHIFT_SLOT] == nullptr) {
    made[QO_VERTCS_SHIFT_SLOT].reset(qo_parameter_ext_new(kShiftName, nullptr, 0.0));
  }
  qo_struct_t *slots[kSlots];
  bool complete = true;
  for (int32_t k = 0; k < kSlots; ++k) {
    slots[k] = given[k] != nullptr ? given[k] : made[k].get();
    // Direction and shift are the two slots that must be filled. An empty slot elsewhere is normal
    // and stays null, so it must not count as a failed allocation.
    if (given[k] == nullptr && (k == QO_VERTCS_DIRECTION_SLOT || k == QO_VERTCS_SHIFT_SLOT)) {
      complete = complete && slots[k] != nullptr;
    }
  }
  MadePart units[kSlots];
  // Testing complete in the loop condition ends the cloning at the first failure.
  for (int32_t k = 0; complete && k < kSlots; ++k) {
    if (!needs_unit(slots[k])) continue;
    units[k].reset(qo_linunit_clone(unit));
    complete = units[k] != nullptr;
  }
  // Failures from the steps above skip the allocation and meet a failed one at the single error
  // exit below.
  VertcsRec *rec = complete ? qo_family::alloc<VertcsRec>(err, kRoutine, name) : nullptr;
  if (rec != nullptr) {
    qo_header_init(&rec->header, QO_TYPE_VERTCS, name);
    if (rec->header.data == nullptr) {
      // No part is stored in the record yet, so releasing it alone is enough and the caller's
      // objects stay intact.
      qo_family::release(rec);
      rec = nullptr;
    }
  }
  if (rec == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
    return nullptr;
  }

  // From here on no path returns an error, so ownership may move. An axis without a unit takes the
  // given one, or else the metre. For example, a bare axis with a foot unit ends with the foot on
  // the axis and linunit null. With no axis and no unit, the metre becomes the stored unit.
  if (axis != nullptr && axis_unit == nullptr) {
    qo_axis_unit_set(axis, linunit != nullptr ? linunit : meter.release());
    linunit = nullptr;
  } else if (axis_unit != nullptr && linunit != nullptr) {
    // The caller's unit object is destroyed here although construction succeeds, so the caller
    // must not use its pointer afterwards.
    qo_object_del(linunit);  // equal to the axis's unit, which serves
    linunit = nullptr;
  } else if (meter != nullptr) {
    linunit = meter.release();
  }
  rec->datum = datum;
  rec->axis = axis;
  rec->linunit = linunit;
  rec->metadata = metadata;
  rec->remark = remark;
  rec->epoch = 0.0;
  qo_struct_t *ready[kSlots];
  for (int32_t k = 0; k < kSlots; ++k) {
    // The raw pointers in slots already refer to these objects; releasing the owners leaves the
    // record as their one owner.
    made[k].release();
    rec->parameters[k] = slots[k];
    ready[k] = units[k].release();
  }
  // Must run after axis and linunit are stored, because effective_unit reads both. The units in
  // ready pass to the parameters here.
  fix_slots(rec->parameters, effective_unit(*rec), ready);
  return qo_family::object(rec);
}

qo_struct_t *qo_vertcs_ext_new(const char *name, qo_struct_t *datum, qo_struct_t **parameters,
                               qo_struct_t *axis, qo_struct_t *linunit, qo_struct_t *metadata,
                               qo_struct_t *remark) {
  return qo_vertcs_ext_new_errext(name, datum, parameters, axis, linunit, metadata, remark,
                                  nullptr);
}

qo_struct_t *qo_vertcs_new_errext(const char *name, qo_struct_t *datum, qo_struct_t **parameters,
                                  qo_struct_t *linunit, qo_errext *err) {
  // Without an axis, the direction of the new system comes from its direction parameter.
  return qo_vertcs_ext_new_errext(name, datum, parameters, nullptr, linunit, nullptr, nullptr, err);
}

qo_struct_t *qo_vertcs_new(const char *name, qo_struct_t *datum, qo_struct_t **parameters,
                           qo_struct_t *linunit) {
  return qo_vertcs_ext_new_errext(name, datum, parameters, nullptr, linunit, nullptr, nullptr,
                                  nullptr);
}

qo_struct_t *qo_vertcs_clone(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  if (rec == nullptr) return nullptr;
  // Each copy sits in an owner until the constructor has succeeded, so an early return frees
  // whatever was cloned so far.
  MadePart datum(qo_hvdatum_clone(rec->datum));
  MadePart axis(qo_object_clone(rec->axis));
  MadePart linunit(qo_object_clone(rec->linunit));
  MadePart metadata(qo_object_clone(rec->metadata));
  MadePart remark(qo_object_clone(rec->remark));
  // A null copy is a failure only where the source has that part; the datum is always required.
  bool complete = datum != nullptr && (rec->axis == nullptr || axis != nullptr) &&
                  (rec->linunit == nullptr || linunit != nullptr) &&
                  (rec->metadata == nullptr || metadata != nullptr) &&
                  (rec->remark == nullptr || remark != nullptr);
  MadePart parameters[kSlots];
  qo_struct_t *slots[kSlots];
  for (int32_t k = 0; k < kSlots; ++k) {
    parameters[k].reset(qo_object_clone(rec->parameters[k]));
    if (rec->parameters[k] != nullptr && parameters[k] == nullptr) complete = false;
    slots[k] = parameters[k].get();
  }
  if (!complete) return nullptr;
  qo_struct_t *copy = qo_vertcs_ext_new(qo_header_get_name(&rec->header), datum.get(), slots,
                                        axis.get(), linunit.get(), metadata.get(), remark.get());
  if (copy == nullptr) return nullptr;
  // The constructor adopts the parts only on success, so the owners let go only now. Letting go
  // earlier would leak on failure, and not letting go would delete the parts twice.
  datum.release();
  axis.release();
  linunit.release();
  metadata.release();
  remark.release();
  for (MadePart &p : parameters) p.release();
  VertcsRec *out = vertcs_of(copy);
  // The constructor takes no codes, frame, geoid model or epoch, so these are carried over by
  // hand. A new field in the record needs the same treatment.
  qo_header_copy(&out->header, &rec->header);
  qo_strncpy(out->frame, rec->frame, QO_VERTCS_TEXT_SIZE);
  qo_strncpy(out->geoid_model, rec->geoid_model, QO_VERTCS_TEXT_SIZE);
  out->epoch = rec->epoch;
  return copy;
}

qo_struct_t *qo_vertcs_clone_alterunits(const qo_struct_t *vcs, const qo_struct_t *linunit) {
  const VertcsRec *rec = vertcs_of(vcs);
  if (rec == nullptr) return nullptr;
  if (!qo_linunit_p(linunit) ||
      qo_eq(qo_linunit_factor(linunit), qo_linunit_factor(effective_unit(*rec)))) {
    return qo_vertcs_clone(vcs);
  }
  char name[QO_HEADER_NAME_SIZE];
  qo_vertcs_name(vcs, name);
  MadePart datum(qo_hvdatum_clone(rec->datum));
  MadePart unit(qo_linunit_clone(linunit));
  bool complete = datum != nullptr && unit != nullptr;
  const double factor = qo_linunit_factor(linunit);
  MadePart parameters[kSlots];
  qo_struct_t *slots[kSlots];
  for (int32_t k = 0; k < kSlots; ++k) {
    parameters[k].reset(qo_object_clone(rec->parameters[k]));
    if (rec->parameters[k] != nullptr && parameters[k] == nullptr) complete = false;
    // Parameter values are not rescaled. A shift of 2 with its own metre unit is still 2 metres in
    // a system that now uses feet; just the default factor follows the new unit.
    if (qo_parameter_unit_type(parameters[k].get()) == QO_PARM_UNIT_LINEAR) {
      qo_parameter_dflt_factor_set(parameters[k].get(), factor);
    }
    slots[k] = parameters[k].get();
  }
  if (!complete) return nullptr;
  qo_struct_t *copy = qo_vertcs_new(name, datum.get(), slots, unit.get());
  if (copy == nullptr) return nullptr;
  datum.release();
  unit.release();
  for (MadePart &p : parameters) p.release();
  return copy;
}

void qo_vertcs_del(qo_struct_t *vcs) {
  VertcsRec *rec = vertcs_of(vcs);
  if (rec == nullptr) return;
  // The parts go first because their pointers are read from the record, which is released last.
  qo_hvdatum_del(rec->datum);
  qo_object_del(rec->axis);
  qo_object_del(rec->linunit);
  qo_object_del(rec->metadata);
  qo_object_del(rec->remark);
  for (qo_struct_t *p : rec->parameters) qo_object_del(p);
  qo_family::release(rec);
}

int32_t qo_vertcs_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const VertcsRec *ra = vertcs_of(a);
  const VertcsRec *rb = vertcs_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  // Compares the effective direction, so a system with a downward axis can match one without an
  // axis whose direction parameter is negative.
  if (!qo_eq(qo_vertcs_direction(a), qo_vertcs_direction(b))) return 0;
  // Shifts are compared in metres: 1 foot of 0.3048 m matches 0.3048 metres.
  if (!qo_eq(qo_vertcs_shift(a), qo_vertcs_shift(b))) return 0;
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  if (!qo_hvdatum_eq(ra->datum, rb->datum)) return 0;
  // It does not matter whether a unit is stored in the system or on its axis. Axis, metadata,
  // remark, geoid model and dynamic frame take no part in equality.
  return qo_linunit_eq(effective_unit(*ra), effective_unit(*rb)) ? 1 : 0;
}

qo_struct_t *qo_vertcs_hvdatum(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  return rec ? rec->datum : nullptr;
}
qo_struct_t *qo_vertcs_axis(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  return rec ? rec->axis : nullptr;
}
qo_struct_t *qo_vertcs_metadata(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  return rec ? rec->metadata : nullptr;
}
qo_struct_t *qo_vertcs_remark(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  return rec ? rec->remark : nullptr;
}
qo_struct_t *qo_vertcs_unit(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  // The cast only fits the return type; the unit still belongs to the system or its axis and must
  // not be deleted by the caller.
  return rec ? const_cast<qo_struct_t *>(effective_unit(*rec)) : nullptr;
}

// Returns the live array, not a copy. Writing through it bypasses set_parameter, so the system's
// codes are not cleared.
qo_struct_t **qo_vertcs_parameters_ptr(const qo_struct_t *vcs) {
  VertcsRec *rec = vertcs_of(vcs);
  return rec ? rec->parameters : nullptr;
}

void qo_vertcs_parameters(const qo_struct_t *vcs, qo_struct_t **dst) {
  if (dst == nullptr) return;
  const VertcsRec *rec = vertcs_of(vcs);
  // dst needs room for all 24 pointers, since each slot is written even when the object is of
  // another kind.
  for (int32_t k = 0; k < kSlots; ++k) dst[k] = rec ? rec->parameters[k] : nullptr;
}

double qo_vertcs_shift(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  return rec ? qo_parameter_value_si(rec->parameters[QO_VERTCS_SHIFT_SLOT]) : 0.0;
}

double qo_vertcs_direction(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  return rec ? direction_of(rec->axis, rec->parameters[QO_VERTCS_DIRECTION_SLOT]) : kUp;
}

int32_t qo_vertcs_model(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  if (rec == nullptr) return -1;
  if (qo_datum_p(rec->datum)) return QO_VERTCS_MODEL_DATUM;
  if (qo_vdatum_p(rec->datum)) return QO_VERTCS_MODEL_VDATUM;
  return -1;
}

int32_t qo_vertcs_axis_code(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  // The address of the single axis field is passed as an array of length one, and that entry may
  // be null.
  return rec ? qo_axis_determine_axis_code(&rec->axis, 1) : 0;
}

int32_t qo_vertcs_is_dynamic(const qo_struct_t *vcs) {
  const VertcsRec *rec = vertcs_of(vcs);
  return rec != nullptr && rec->epoch != 0.0;
}

double qo_vertcs_get_dynamic(const qo_struct_t *vcs, char *buffer) {
  const VertcsRec *rec = vertcs_of(vcs);
  if (buffer != nullptr) {
    buffer[0] = '\0';
    if (rec != nullptr) qo_strncpy(buffer, rec->frame, QO_VERTCS_TEXT_SIZE);
  }
  return rec ? rec->epoch : 0.0;
}

void qo_vertcs_set_dynamic(qo_struct_t *vcs, const char *frame, double epoch) {
  VertcsRec *rec = vertcs_of(vcs);
  if (rec == nullptr) return;
  // Both values are replaced together, so a null frame with epoch 0 makes the system static again.
  qo_strncpy(rec->frame, frame != nullptr ? frame : "", QO_VERTCS_TEXT_SIZE);
  rec->epoch = epoch;
}

char *qo_vertcs_get_geoid_model(const qo_struct_t *vcs, char *buffer) {
  if (buffer == nullptr) return nullptr;
  buffer[0] = '\0';
  if (const VertcsRec *rec = vertcs_of(vcs)) {
    qo_strncpy(buffer, rec->geoid_model, QO_VERTCS_TEXT_SIZE);
  }
  return buffer;
}

void qo_vertcs_set_geoid_model(qo_struct_t *vcs, const char *name) {
  VertcsRec *rec = vertcs_of(vcs);
  if (rec == nullptr) return;
  qo_strncpy(rec->geoid_model, name != nullptr ? name : "", QO_VERTCS_TEXT_SIZE);
}

void qo_vertcs_metadata_set(qo_struct_t *vcs, qo_struct_t *metadata) {
  VertcsRec *rec = vertcs_of(vcs);
  // Setting the object that is already held must do nothing; otherwise it would be deleted and
  // then stored again. A null argument removes the metadata.
  if (rec == nullptr || rec->metadata == metadata) return;
  qo_object_del(rec->metadata);
  rec->metadata = metadata;
}

namespace {

// The setter is a template argument, so the plain and the SI variant share the checks and the
// clearing of codes.
template <int32_t (*Set)(qo_struct_t *, double)>
int32_t set_parameter(qo_struct_t *vcs, int32_t code, double value) {
  VertcsRec *rec = vertcs_of(vcs);
  if (rec == nullptr || !std::isfinite(value)) return -1;
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  // The index comes from the list and is checked before it is used on the array: -1 or 24 ends
  // here with 0 and no change.
  if (row == nullptr || row->index < 0 || row->index >= kSlots) return 0;
  if (qo_struct_t *p = rec->parameters[row->index]) Set(p, value);
  // The system no longer is the one its codes name.
  qo_header_clear(&rec->header);
  return 0;
}

}  // namespace

int32_t qo_vertcs_parameter_value_set(qo_struct_t *vcs, int32_t code, double value) {
  return set_parameter<qo_parameter_value_set>(vcs, code, value);
}

int32_t qo_vertcs_parameter_value_set_si(qo_struct_t *vcs, int32_t code, double value) {
  return set_parameter<qo_parameter_value_set_si>(vcs, code, value);
}

void qo_vertcs_parameters_fix(qo_struct_t *vcs) {
  VertcsRec *rec = vertcs_of(vcs);
  if (rec == nullptr) return;
  fix_slots(rec->parameters, effective_unit(*rec), nullptr);
}

void qo_vertcs_check_axes(qo_struct_t *vcs, int32_t axis_code) {
  VertcsRec *rec = vertcs_of(vcs);
  if (rec == nullptr || rec->axis != nullptr) return;
  const qo_struct_t *unit = effective_unit(*rec);
  qo_struct_t *made = nullptr;
  // The axis is built in a local variable, so a failed fill leaves the system as it was, without
  // an axis and with its unit.
  const int32_t ok = qo_axis_fill(&made, QO_AXIS_KIND_VERTICAL, 1, axis_code, nullptr, unit);
  // The axis replaces the stored unit only when it carries a copy of it.
  if (ok == 0 || made == nullptr || (unit != nullptr && qo_axis_unit(made) == nullptr)) {
    qo_object_del(made);
    return;
  }
  rec->axis = made;
  // A pointer obtained earlier from qo_vertcs_unit may refer to this object and is invalid after
  // this call; fetch the unit again, now from the axis.
  qo_object_del(rec->linunit);
  rec->linunit = nullptr;
}

extern "C" const qo_objvec qo_vertcs_objvec = {QO_TYPE_VERTCS, qo_vertcs_clone, qo_vertcs_del,
                                               qo_vertcs_eq};

QO_FAMILY_DEFINE_STANDARD(vertcs, QO_TYPE_VERTCS)
QO_FAMILY_DEFINE_CANON(vertcs)
