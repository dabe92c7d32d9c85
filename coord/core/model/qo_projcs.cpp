/* Projected coordinate systems: a geographic system with a conversion, axes, a linear unit,
 * metadata and a remark, the units of its parameters, equality (with the Lambert conformal conic
 * family), copies in other units and the lazily loaded projection constants. Points are converted
 * in qo_pointconv.cpp. */
#include "coord/core/model/qo_projcs.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"

namespace {

// A projected system is one record that owns its parts, and the accessors lend those parts out
// after checking the object's type. The constructor validates the parts, settles on one linear
// unit where the axes allow it, takes ownership and then gives the parameters their units.
// Projection constants are computed on the first load and kept with a state that also remembers
// failure; changing a parameter value through the setters here discards them. Copies are built
// from cloned parts through the same constructor, with holders that let go only once it has
// succeeded. Comparison runs from the geographic system to the unit, the projection and finally
// the parameter slots.
constexpr char kRoutine[] = "qo_projcs_ext_new_errext";
constexpr char kMeterName[] = "Meter";
constexpr char kUnityName[] = "Unity";
// The projection bit of a parameter-list row's object mask.
constexpr int32_t kProjectionParameter = QO_TYPE_PROJCS;

// Owns every object it points to; qo_projcs_del frees them with the record. The constructor writes
// axes only when it is given some, and only up to dimension, so the other entries depend on the
// allocation starting them as null.
struct ProjcsRec {
  qo_header header;
  qo_struct_t *geogcs;
  qo_struct_t *conversion;
  qo_struct_t *axes[QO_PROJCS_MAX_AXES];
  // Null when the axes carry the units instead: either the horizontal and vertical units differ,
  // or qo_projcs_check_axes has moved the unit onto the axes. Read it through qo_projcs_unit to
  // cover both cases.
  qo_struct_t *linunit;
  qo_struct_t *metadata;
  qo_struct_t *remark;
  // Non-null only while constants_state is QO_PROJCS_CONSTANTS_LOADED; the two fields must change
  // together.
  qo_constants *constants;
  int32_t dimension;
  int32_t constants_state;
};

// Takes a const object but returns a writable record, so functions that only read should hold the
// result as const, as the accessors do.
ProjcsRec *projcs_of(const qo_struct_t *obj) {
  return qo_family::as<ProjcsRec>(obj, QO_TYPE_PROJCS);
}

using MadePart = qo_family::ObjectPtr;

// Also clears a remembered failure, so the next load tries again with the current parameters.
void delete_constants(ProjcsRec *rec) {
  qo_constants_del(rec->constants);
  rec->constants = nullptr;
  rec->constants_state = QO_PROJCS_CONSTANTS_NOT_LOADED;
}

// The index is not checked here: callers must pass 0 to 23. An empty slot and an object that is
// not a projected system both give null.
qo_struct_t *slot(const qo_struct_t *p, int k) {
  qo_struct_t **slots = qo_projcs_parameters_ptr(p);
  return slots != nullptr ? slots[k] : nullptr;
}

bool is_lcc(int32_t code) {
  return code == QO_PRJ_LAMBERT_CONFORMAL_CONIC || code == QO_PRJ_LAMBERT_CONFORMAL_CONIC_1SP ||
         code == QO_PRJ_LAMBERT_CONFORMAL_CONIC_2SP;
}

// An optional parameter alone at its slot must be at its list default.
bool one_slot_matches(qo_struct_t *a, qo_struct_t *b) {
  // The parameter sits at index 0 whatever slot it came from. The other entries are null on both
  // sides, so only this pair can differ.
  qo_struct_t *const sa[QO_PARM_ARRAY_SIZE] = {a};
  qo_struct_t *const sb[QO_PARM_ARRAY_SIZE] = {b};
  return qo_projcs_impl::slots_match(sa, sb, qo_parameter_value);
}

// Latitude of origin and the two standard parallels (SI) a Lambert conformal conic system uses.
void lcc_latitudes(const qo_struct_t *p, double out[3]) {
  const double origin = qo_parameter_value_si(slot(p, qo_slot::Latitude_Of_Origin));
  // The one-parallel form has its parallel at the latitude of origin, so all three values are that
  // latitude and the parallel slots are not read.
  if (qo_object_code_external(qo_projcs_projection(p)) == QO_PRJ_LAMBERT_CONFORMAL_CONIC_1SP) {
    out[0] = out[1] = out[2] = origin;
    return;
  }
  qo_struct_t *s1 = slot(p, qo_slot::Standard_Parallel_1);
  qo_struct_t *s2 = slot(p, qo_slot::Standard_Parallel_2);
  out[0] = origin;  // an empty slot reads 0
  if (s1 != nullptr && s2 != nullptr) {
    out[1] = qo_parameter_value_si(s1);
    out[2] = qo_parameter_value_si(s2);
  } else if (s1 != nullptr || s2 != nullptr) {
    // A single parallel, in either slot, counts as both. With origin 40 degrees and one parallel
    // at 45, the result is 40, 45, 45 in radians: about 0.698, 0.785, 0.785.
    out[1] = out[2] = qo_parameter_value_si(s1 != nullptr ? s1 : s2);
  } else {
    // Without parallels the origin takes their place, which gives the same three values as the
    // one-parallel form with that origin.
    out[1] = out[2] = origin;
  }
}

// Compares two systems whose projections differ but both belong to the Lambert conformal conic
// family. Slots cannot be matched one by one, since the forms fill different ones, so the
// latitudes are first brought to a common triple.
bool lcc_family_eq(const qo_struct_t *a, const qo_struct_t *b) {
  qo_struct_t *cm_a = slot(a, qo_slot::Central_Meridian);
  qo_struct_t *cm_b = slot(b, qo_slot::Central_Meridian);
  // The central meridian is required on both sides; unlike the three parameters below, it has no
  // default to fall back on.
  if (cm_a == nullptr || cm_b == nullptr || !qo_parameter_eq(cm_a, cm_b)) return false;
  for (int k : {qo_slot::Scale_Factor, qo_slot::False_Easting, qo_slot::False_Northing}) {
    if (!one_slot_matches(slot(a, k), slot(b, k))) return false;
  }
  double la[3];
  double lb[3];
  // SI values are used so that latitudes given in different angular units can still agree.
  lcc_latitudes(a, la);
  lcc_latitudes(b, lb);
  for (int k = 0; k < 3; ++k) {
    if (!qo_eq(la[k], lb[k])) return false;
  }
  return true;
}

// Values in the system's own units for the projection's comparison function; an empty slot
// contributes the default of the optional parameter kept there (0, or 1 for the scale factor).
void own_unit_values(const qo_struct_t *p, double *values) {
  // Fills all 24 entries, so the comparison function never reads an uninitialised value.
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    qo_struct_t *parameter = slot(p, k);
    values[k] = parameter != nullptr ? qo_parameter_value(parameter)
                                     : (k == qo_slot::Scale_Factor ? 1.0 : 0.0);
  }
}

// Shared body of the two public setters, which differ only in the setter they pass: one takes the
// parameter's own unit, the other SI. Returns 0 on success and -1 on any refusal.
int32_t set_parameter(qo_struct_t *p, int32_t code, double value,
                      int32_t (*setter)(qo_struct_t *, double)) {
  ProjcsRec *rec = projcs_of(p);
  if (rec == nullptr || !std::isfinite(value)) return -1;
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  // Slots are reused between kinds of object, so the mask has to be tested before the index is
  // used. X_Axis_Translation (100040) has slot 0, as False_Easting does; without this test,
  // setting it would overwrite the false easting.
  if (row == nullptr || (row->mask & kProjectionParameter) == 0) return -1;
  if (row->index < 0 || row->index >= QO_PARM_ARRAY_SIZE) return -1;
  // The code serves only to find the slot. Alternatives that share one reach the same parameter:
  // 100010 and 100011 both lead to slot 2.
  qo_struct_t *parameter = slot(p, row->index);
  // Only a parameter that is already present can be set; an empty slot is refused rather than
  // filled.
  if (parameter == nullptr || !setter(parameter, value)) return -1;
  // The constants were computed from the old value and would be stale. They and the header are
  // cleared only after the setter has succeeded, so a refused value leaves the system as it was.
  delete_constants(rec);
  qo_header_clear(&rec->header);
  return 0;
}

}  // namespace

int32_t qo_projcs_p(const qo_struct_t *p) {
  return projcs_of(p) != nullptr;
}

// On success the system owns all the parts passed in, but not the axes array itself. No part is
// changed or taken before the record is allocated, so after a null return the caller still owns
// everything it passed.
qo_struct_t *qo_projcs_ext_new_errext(const char *name, qo_struct_t *geogcs,
                                      qo_struct_t *conversion, int32_t dimension,
                                      qo_struct_t **axes, qo_struct_t *linunit,
                                      qo_struct_t *metadata, qo_struct_t *remark, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  qo_family::name_too_long(name, err, kRoutine);
  if (!qo_geogcs_p(geogcs)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_GEOGCS_OBJECT, kRoutine, name);
    return nullptr;
  }
  if (!qo_conversion_p(conversion)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_PROJECTION_OBJECT, kRoutine, name);
    return nullptr;
  }
  // A three-dimensional projected system needs a three-dimensional geographic one beneath it: 3
  // over 2 is refused, while 2 over 3 is accepted.
  if ((dimension != 2 && dimension != 3) || dimension > qo_geogcs_dimension(geogcs)) {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_AXIS_DIMENSION, kRoutine, 'd', dimension);
    return nullptr;
  }
  if (axes != nullptr) {
    // The check returns 0 for an acceptable set of axes and otherwise the error code to report.
    if (int32_t code = qo_axis_check_order(QO_AXIS_KIND_PROJECTED, axes, dimension)) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, code, name, nullptr);
      return nullptr;
    }
  }

  // Whether the horizontal and vertical axes agree on one unit the system can hold itself.
  qo_struct_t *unit1 = axes != nullptr ? qo_axis_unit(axes[0]) : nullptr;
  // Stays true for two dimensions or no axes. In three dimensions, metre with metre agrees, and so
  // do two axes without units; metre with foot does not, nor does a unit on only one of the two
  // axes.
  bool units_agree = true;
  if (axes != nullptr && dimension == 3) {
    qo_struct_t *unit3 = qo_axis_unit(axes[2]);
    if (unit1 != nullptr && unit3 != nullptr) {
      units_agree = qo_linunit_eq(unit1, unit3) != 0;
    } else {
      units_agree = unit1 == nullptr && unit3 == nullptr;
    }
  }
  MadePart made_unit;
  qo_struct_t *unit = linunit;
  if (unit != nullptr) {
    // A unit passed in must equal the one on the axes. When the axes disagree among themselves, no
    // single unit can stand for them, so passing one is an error.
    if (!units_agree || (unit1 != nullptr && !qo_linunit_eq(unit1, unit))) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_AXIS_MISMATCHED_UNITS, name, nullptr);
      return nullptr;
    }
  } else if (units_agree) {
    // Cloned rather than borrowed, because the axes have their own unit taken off further down.
    // Metre is used when neither the caller nor the axes name a unit. If the axes disagree, this
    // step is skipped, unit stays null and the axes keep theirs.
    made_unit.reset(unit1 != nullptr ? qo_object_clone(unit1) : qo_linunit_new(kMeterName, 1.0));
    if (!made_unit) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
      return nullptr;
    }
    unit = made_unit.get();
  }
  if (dimension == 3) {
    qo_struct_t *vertical =
        unit != nullptr ? unit : qo_axis_unit(axes != nullptr ? axes[2] : nullptr);
    // Heights must be in the same unit in both systems. The system's single unit is used for the
    // test if there is one, otherwise the third axis's.
    if (!qo_linunit_eq(qo_geogcs_vert_unit(geogcs), vertical)) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_AXIS_MISMATCHED_UNITS, name, nullptr);
      return nullptr;
    }
  }

  // The allocation is the last step that can return null, which is why ownership moves only below
  // it.
  auto *rec = qo_family::alloc<ProjcsRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;  // a unit made here goes with made_unit
  qo_header_init(&rec->header, QO_TYPE_PROJCS, name);
  rec->geogcs = geogcs;
  rec->conversion = conversion;
  for (int32_t k = 0; axes != nullptr && k < dimension; ++k) {
    rec->axes[k] = axes[k];
    // The system's own unit now stands for the axes' unit.
    if (units_agree && axes[k] != nullptr) qo_axis_unit_set(axes[k], nullptr);
  }
  // The record owns the unit from here on; without the release, the holder would delete it on
  // return. If the caller supplied the unit, the holder is empty and this does nothing.
  made_unit.release();
  rec->linunit = unit;
  rec->metadata = metadata;
  rec->remark = remark;
  rec->dimension = dimension;
  rec->constants = nullptr;
  rec->constants_state = QO_PROJCS_CONSTANTS_NOT_LOADED;
  qo_struct_t *p = qo_family::object(rec);
  // Has to come last: it reads the conversion, the geographic system and the linear unit from the
  // finished record.
  qo_projcs_parameters_fix(p);
  return p;
}

qo_struct_t *qo_projcs_ext_new(const char *name, qo_struct_t *geogcs, qo_struct_t *conversion,
                               int32_t dimension, qo_struct_t **axes, qo_struct_t *linunit,
                               qo_struct_t *metadata, qo_struct_t *remark) {
  return qo_projcs_ext_new_errext(name, geogcs, conversion, dimension, axes, linunit, metadata,
                                  remark, nullptr);
}

// Short form for a two-dimensional system without axes: wraps the projection and its parameter
// slots in a conversion that takes the projection's name.
qo_struct_t *qo_projcs_new_errext(const char *name, qo_struct_t *geogcs, qo_struct_t *projection,
                                  qo_struct_t **slots, qo_struct_t *linunit, qo_errext *err) {
  char conversion_name[QO_HEADER_NAME_SIZE] = "";
  qo_object_name(projection, conversion_name);
  qo_struct_t *conversion = qo_conversion_ext_new_errext(conversion_name, projection, slots, err);
  if (conversion == nullptr) return nullptr;
  qo_struct_t *p = qo_projcs_ext_new_errext(name, geogcs, conversion, 2, nullptr, linunit, nullptr,
                                            nullptr, err);
  // Undoes only the conversion made here. qo_projcs_clone_alterunits relies on the projection and
  // parameters remaining its own after a failure, since its holders then delete them.
  if (p == nullptr) qo_conversion_del_internal(conversion);
  return p;
}

qo_struct_t *qo_projcs_new(const char *name, qo_struct_t *geogcs, qo_struct_t *projection,
                           qo_struct_t **slots, qo_struct_t *linunit) {
  return qo_projcs_new_errext(name, geogcs, projection, slots, linunit, nullptr);
}

// ---- Accessors ----

qo_struct_t *qo_projcs_geogcs(const qo_struct_t *p) {
  // The parts returned by these accessors are still owned by the system: callers must not delete
  // them, and must clone what should outlive it.
  const ProjcsRec *rec = projcs_of(p);
  return rec ? rec->geogcs : nullptr;
}
qo_struct_t *qo_projcs_conversion(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec ? rec->conversion : nullptr;
}
qo_struct_t *qo_projcs_projection(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  // The projection is not a field of the record; it is the method inside the conversion.
  return rec ? qo_conversion_method(rec->conversion) : nullptr;
}
qo_struct_t *qo_projcs_linunit(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec ? rec->linunit : nullptr;
}
// The horizontal unit wherever it is kept: the first axis's if it has one, otherwise the system's.
// Unlike qo_projcs_linunit, it still finds the unit after qo_projcs_check_axes has moved it.
qo_struct_t *qo_projcs_unit(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  if (rec == nullptr) return nullptr;
  qo_struct_t *axis_unit = qo_axis_unit(rec->axes[0]);
  return axis_unit != nullptr ? axis_unit : rec->linunit;
}
qo_struct_t *qo_projcs_vert_unit(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  // A two-dimensional system has no vertical unit, even though it has a linear one.
  if (rec == nullptr || rec->dimension != 3) return nullptr;
  qo_struct_t *axis_unit = qo_axis_unit(rec->axes[2]);
  return axis_unit != nullptr ? axis_unit : rec->linunit;
}
qo_struct_t *qo_projcs_metadata(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec ? rec->metadata : nullptr;
}
qo_struct_t *qo_projcs_remark(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec ? rec->remark : nullptr;
}
int32_t qo_projcs_dimension(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec ? rec->dimension : 0;
}
qo_constants *qo_projcs_constants(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec ? rec->constants : nullptr;
}
int32_t qo_projcs_constants_status(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec ? rec->constants_state : 0;
}
// False as well for a projection that needs no constants, although qo_projcs_load_constants
// returns 1 for it. Use the status to tell that case from one not yet loaded.
int32_t qo_projcs_isconstloaded(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec != nullptr && rec->constants != nullptr;
}
// Gives the live slot array, not a copy. A change made through it does not discard loaded
// constants as the setters do, so call qo_projcs_unload_constants afterwards.
qo_struct_t **qo_projcs_parameters_ptr(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec ? qo_conversion_parameters_ptr(rec->conversion) : nullptr;
}
qo_struct_t *qo_projcs_axis_by_order(const qo_struct_t *p, int32_t n) {
  const ProjcsRec *rec = projcs_of(p);
  // Axes are numbered from 1, so n = 1 reads axes[0]; anything outside 1 to the dimension gives
  // null.
  if (rec == nullptr || n < 1 || n > rec->dimension || n > QO_PROJCS_MAX_AXES) return nullptr;
  return rec->axes[n - 1];
}
qo_struct_t *qo_projcs_axis_by_type(const qo_struct_t *p, int32_t coord_type) {
  const ProjcsRec *rec = projcs_of(p);
  if (rec == nullptr) return nullptr;
  for (int32_t k = 0; k < rec->dimension && k < QO_PROJCS_MAX_AXES; ++k) {
    // Missing axes are skipped and the first match in axis order wins.
    if (rec->axes[k] != nullptr && qo_axis_coord_type(rec->axes[k]) == coord_type) {
      return rec->axes[k];
    }
  }
  return nullptr;
}
int32_t qo_projcs_axis_code(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  return rec ? qo_axis_determine_axis_code(rec->axes, rec->dimension) : 0;
}

void qo_projcs_parameters(const qo_struct_t *p, qo_struct_t **dst) {
  if (dst == nullptr) return;
  qo_struct_t **slots = qo_projcs_parameters_ptr(p);
  // Writes all 24 entries, with nulls if p is not a projected system. Only pointers are copied;
  // the parameters still belong to the system.
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) dst[k] = slots != nullptr ? slots[k] : nullptr;
}

void qo_projcs_parm_array(const qo_struct_t *p, double *parm) {
  qo_conversion_parm_array(qo_projcs_conversion(p), parm);
}

void qo_projcs_metadata_set(qo_struct_t *p, qo_struct_t *metadata) {
  ProjcsRec *rec = projcs_of(p);
  // Storing the same object again must stop here, or the delete below would free the metadata
  // about to be kept. Otherwise the system takes ownership of the new object, and null removes the
  // old one.
  if (rec == nullptr || rec->metadata == metadata) return;
  qo_object_del(rec->metadata);
  rec->metadata = metadata;
}

// ---- Constants ----

int32_t qo_projcs_load_constants(qo_struct_t *p) {
  ProjcsRec *rec = projcs_of(p);
  if (rec == nullptr) return 0;
  // A settled outcome is returned without computing again. A failure also sticks until
  // qo_projcs_unload_constants or a successful parameter change resets the state.
  switch (rec->constants_state) {
    case QO_PROJCS_CONSTANTS_FAILED:
      return 0;
    case QO_PROJCS_CONSTANTS_LOADED:
    case QO_PROJCS_CONSTANTS_NOT_NEEDED:
      return 1;
    default:
      break;
  }
  QO_PRJ_CONSTFUNC constfunc = qo_projection_constfunc(qo_projcs_projection(p));
  // A projection without a constants function still counts as success, so callers must accept a
  // result of 1 together with null constants.
  if (constfunc == nullptr) {
    rec->constants_state = QO_PROJCS_CONSTANTS_NOT_NEEDED;
    return 1;
  }
  qo_constants *constants = qo_constants_new();
  if (constants == nullptr) {
    rec->constants_state = QO_PROJCS_CONSTANTS_FAILED;
    return 0;
  }
  const qo_struct_t *spheroid = qo_datum_spheroid(qo_geogcs_datum(rec->geogcs));
  // The projection function receives the ellipsoid as its axis and squared eccentricity, and the
  // parameters as an array indexed by slot.
  qo_sphere_pair sphere = {qo_spheroid_axis(spheroid), qo_spheroid_esquared(spheroid)};
  qo_parm_array parm;
  qo_projcs_parm_array(p, parm);
  // A negative result means failure. The constants are attached to the record only after this
  // test, so a half-computed set is never visible.
  if (constfunc(constants, sphere, parm) < 0) {
    qo_constants_del(constants);
    rec->constants_state = QO_PROJCS_CONSTANTS_FAILED;
    return 0;
  }
  rec->constants = constants;
  rec->constants_state = QO_PROJCS_CONSTANTS_LOADED;
  return 1;
}

void qo_projcs_unload_constants(qo_struct_t *p) {
  if (ProjcsRec *rec = projcs_of(p)) delete_constants(rec);
}

// ---- Parameters ----

int32_t qo_projcs_parameter_value_set(qo_struct_t *p, int32_t code, double value) {
  return set_parameter(p, code, value, qo_parameter_value_set);
}

int32_t qo_projcs_parameter_value_set_si(qo_struct_t *p, int32_t code, double value) {
  return set_parameter(p, code, value, qo_parameter_value_set_si);
}

// Gives each projection parameter without a unit a copy of the system's unit of its kind, and sets
// its default factor in every case. With a foot of 0.3048 m, a bare False_Easting gets the foot
// and factor 0.3048; one already in metres keeps the metre but gets the same factor.
void qo_projcs_parameters_fix(qo_struct_t *p) {
  ProjcsRec *rec = projcs_of(p);
  if (rec == nullptr) return;
  qo_struct_t **slots = qo_conversion_parameters_ptr(rec->conversion);
  if (slots == nullptr) return;
  const qo_struct_t *angunit = qo_geogcs_unit(rec->geogcs);
  // Read through qo_projcs_unit so that a system whose units sit on its axes still supplies one.
  const qo_struct_t *linunit = qo_projcs_unit(p);
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    qo_struct_t *parameter = slots[k];
    if (parameter == nullptr) continue;
    const qo_parmlist_entry *row = qo_parmlist_from_code(qo_parameter_code(parameter));
    // Parameters the list does not hold, or holds for other kinds of object only, are left
    // untouched.
    if (row == nullptr || (row->mask & kProjectionParameter) == 0) continue;
    // Taken before the switch because the branches may attach a unit.
    const bool bare = qo_parameter_unit(parameter) == nullptr;
    switch (row->unit_type) {
      case QO_PARM_UNIT_ANGULAR:
        // Each parameter gets its own clone, so no unit object is shared with the geographic
        // system or between parameters.
        if (bare) qo_parameter_unit_set(parameter, qo_object_clone(angunit));
        qo_parameter_dflt_factor_set(parameter, angunit ? qo_unit_factor(angunit) : 1.0);
        break;
      case QO_PARM_UNIT_LINEAR:
        if (bare) qo_parameter_unit_set(parameter, qo_object_clone(linunit));
        qo_parameter_dflt_factor_set(parameter, linunit ? qo_unit_factor(linunit) : 1.0);
        break;
      case QO_PARM_UNIT_SCALE:
        if (bare) qo_parameter_unit_set(parameter, qo_scaleunit_new(kUnityName, 1.0));
        qo_parameter_dflt_factor_set(parameter, 1.0);
        break;
      default:
        // Parameters of no unit kind, such as Option or Aspect_Ratio, lose any unit they were
        // given, and their factor becomes 1.
        qo_parameter_unit_set(parameter, nullptr);
        qo_parameter_dflt_factor_set(parameter, 1.0);
        break;
    }
  }
}

// Makes axes for a system that has none and moves the linear unit onto them, the reverse of what
// the constructor does. A system that already has a first axis is left alone.
void qo_projcs_check_axes(qo_struct_t *p, int32_t axis_code) {
  ProjcsRec *rec = projcs_of(p);
  if (rec == nullptr || rec->axes[0] != nullptr) return;
  qo_struct_t *made[QO_PROJCS_MAX_AXES] = {};
  qo_struct_t *unit = qo_projcs_unit(p);
  const int32_t ok = qo_axis_fill(made, QO_AXIS_KIND_PROJECTED, rec->dimension, axis_code, unit,
                                  qo_projcs_vert_unit(p));
  // A refused code or an incomplete set leaves the system as it was, unit included.
  bool complete = ok != 0;
  // Every axis up to the dimension must have been made; a partial set is thrown away.
  for (int32_t k = 0; complete && k < rec->dimension; ++k) complete = made[k] != nullptr;
  // The system's own unit is deleted below, so the axes must carry it by now or it would be lost.
  if (complete && unit != nullptr && qo_axis_unit(made[0]) == nullptr) complete = false;
  for (int32_t k = 0; k < QO_PROJCS_MAX_AXES; ++k) {
    if (complete && k < rec->dimension) {
      rec->axes[k] = made[k];
    } else {
      qo_axis_del(made[k]);
    }
  }
  if (!complete) return;
  // Safe only after qo_axis_fill has read the unit and the new axes are in place; from here on
  // qo_projcs_unit finds it on the first axis.
  qo_object_del(rec->linunit);
  rec->linunit = nullptr;
}

// ---- Copy, delete, compare ----

qo_struct_t *qo_projcs_clone(const qo_struct_t *p) {
  const ProjcsRec *rec = projcs_of(p);
  if (rec == nullptr) return nullptr;
  MadePart geogcs(qo_object_clone(rec->geogcs));
  MadePart conversion(qo_object_clone(rec->conversion));
  MadePart linunit(qo_object_clone(rec->linunit));
  MadePart metadata(qo_object_clone(rec->metadata));
  MadePart remark(qo_object_clone(rec->remark));
  MadePart axis_parts[QO_PROJCS_MAX_AXES];
  qo_struct_t *axes[QO_PROJCS_MAX_AXES] = {};
  // A null copy is a failure only if the source has that part. The geographic system and
  // conversion are always required.
  bool copied = geogcs && conversion && (linunit || !rec->linunit) &&
                (metadata || !rec->metadata) && (remark || !rec->remark);
  bool any_axis = false;
  for (int32_t k = 0; k < rec->dimension && k < QO_PROJCS_MAX_AXES; ++k) {
    axes[k] = qo_object_clone(rec->axes[k]);
    axis_parts[k].reset(axes[k]);
    copied = copied && (axes[k] != nullptr || rec->axes[k] == nullptr);
    any_axis = any_axis || axes[k] != nullptr;
  }
  if (!copied) return nullptr;
  // An array holding only nulls would be checked as a set of axes, so a system without axes passes
  // null instead. The constants are not copied: the clone starts as not loaded.
  qo_struct_t *copy = qo_projcs_ext_new(qo_header_get_name(&rec->header), geogcs.get(),
                                        conversion.get(), rec->dimension, any_axis ? axes : nullptr,
                                        linunit.get(), metadata.get(), remark.get());
  if (copy == nullptr) return nullptr;
  // The new system owns the parts now. Any return above this point leaves them to the holders,
  // which delete them.
  geogcs.release();
  conversion.release();
  linunit.release();
  metadata.release();
  remark.release();
  for (MadePart &axis : axis_parts) axis.release();
  // The constructor sets only the name, so the rest of the header is carried over separately.
  qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

// Copies the system with another linear unit, angular unit or both; the units passed in are
// cloned, not taken. When something changes, the copy is built by qo_projcs_new and is therefore
// two-dimensional, without axes, metadata or remark.
qo_struct_t *qo_projcs_clone_alterunits(const qo_struct_t *p, const qo_struct_t *linunit,
                                        const qo_struct_t *angunit) {
  const ProjcsRec *rec = projcs_of(p);
  if (rec == nullptr) return nullptr;
  const qo_struct_t *old_lin = qo_projcs_unit(p);
  const qo_struct_t *old_ang = qo_geogcs_unit(rec->geogcs);
  // A unit counts as a change only if it is of the right kind and its factor differs. A null, a
  // unit of the wrong kind or the same unit under another name leaves that side as it is.
  const bool lin_change =
      qo_linunit_p(linunit) && qo_ne(qo_unit_factor(linunit), qo_unit_factor(old_lin));
  const bool ang_change =
      qo_angunit_p(angunit) && qo_ne(qo_unit_factor(angunit), qo_unit_factor(old_ang));
  if (!lin_change && !ang_change) return qo_projcs_clone(p);
  const qo_struct_t *new_lin = lin_change ? linunit : old_lin;
  const qo_struct_t *new_ang = ang_change ? angunit : old_ang;

  MadePart datum(qo_object_clone(qo_geogcs_datum(rec->geogcs)));
  MadePart primem(qo_object_clone(qo_geogcs_primem(rec->geogcs)));
  MadePart ang(qo_object_clone(new_ang));
  // The datum must be there; a missing prime meridian or angular unit is accepted only if the
  // source lacks it too.
  if (!datum || (!primem && qo_geogcs_primem(rec->geogcs)) || (!ang && new_ang)) return nullptr;
  // The geographic system is rebuilt rather than cloned, because its angular unit may be the one
  // changing.
  MadePart base(qo_geogcs_new(qo_header_get_name(qo_header_get(rec->geogcs)), datum.get(),
                              primem.get(), ang.get()));
  if (!base) return nullptr;
  datum.release();
  primem.release();
  ang.release();

  MadePart projection(qo_object_clone(qo_projcs_projection(p)));
  if (!projection) return nullptr;
  qo_struct_t *const *old_slots = qo_projcs_parameters_ptr(p);
  MadePart parm_parts[QO_PARM_ARRAY_SIZE];
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    if (old_slots == nullptr || old_slots[k] == nullptr) continue;
    slots[k] = qo_parameter_clone(old_slots[k]);
    if (slots[k] == nullptr) return nullptr;
    parm_parts[k].reset(slots[k]);
    // Only parameters of the kind that changed get a new factor. For a change to a foot of 0.3048
    // m, False_Easting gets 0.3048, while Central_Meridian and Scale_Factor are not touched here.
    const int32_t type = qo_parameter_unit_type(slots[k]);
    if (type == QO_PARM_UNIT_ANGULAR && ang_change) {
      qo_parameter_dflt_factor_set(slots[k], qo_unit_factor(new_ang));
    } else if (type == QO_PARM_UNIT_LINEAR && lin_change) {
      qo_parameter_dflt_factor_set(slots[k], qo_unit_factor(new_lin));
    }
  }
  MadePart lin(qo_object_clone(new_lin));
  if (!lin && new_lin) return nullptr;
  qo_struct_t *copy = qo_projcs_new(qo_header_get_name(&rec->header), base.get(), projection.get(),
                                    slots, lin.get());
  if (copy == nullptr) return nullptr;
  base.release();
  projection.release();
  lin.release();
  // The parameters now belong to the new system through its conversion; the empty holders are
  // unaffected.
  for (MadePart &part : parm_parts) part.release();
  return copy;
}

void qo_projcs_del(qo_struct_t *p) {
  ProjcsRec *rec = projcs_of(p);
  if (rec == nullptr) return;
  // Constants and parts are all reached through the record, so the record itself is released last.
  delete_constants(rec);
  for (int32_t k = 0; k < rec->dimension && k < QO_PROJCS_MAX_AXES; ++k) {
    qo_object_del(rec->axes[k]);
  }
  qo_object_del(rec->geogcs);
  qo_object_del(rec->conversion);
  qo_object_del(rec->linunit);
  qo_object_del(rec->metadata);
  qo_object_del(rec->remark);
  qo_family::release(rec);
}

// Equality without regard to names. The geographic systems and linear units must match before the
// projections are looked at.
int32_t qo_projcs_eqnn(const qo_struct_t *a, const qo_struct_t *b) {
  const ProjcsRec *ra = projcs_of(a);
  const ProjcsRec *rb = projcs_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (!qo_geogcs_eq(ra->geogcs, rb->geogcs)) return 0;
  if ((ra->linunit != nullptr || rb->linunit != nullptr) &&
      !qo_linunit_eq(ra->linunit, rb->linunit)) {
    return 0;
  }
  qo_struct_t *pa = qo_projcs_projection(a);
  qo_struct_t *pb = qo_projcs_projection(b);
  if (!qo_projection_eq(pa, pb)) {
    // Different projections can still describe the same map here: a one-parallel system with
    // origin 45 degrees equals a general conic with the same origin and no parallels, if the other
    // parameters match.
    return is_lcc(qo_object_code_external(pa)) && is_lcc(qo_object_code_external(pb)) &&
           lcc_family_eq(a, b);
  }
  qo_struct_t *const *sa = qo_projcs_parameters_ptr(a);
  qo_struct_t *const *sb = qo_projcs_parameters_ptr(b);
  // Matching slot by slot settles the usual case. Only on a mismatch does the projection's own
  // comparison function, if it has one, decide whether the two sets are equivalent.
  if (qo_projcs_impl::slots_match(sa, sb, qo_parameter_value)) return 1;
  QO_PRJ_COMPFUNC compfunc = qo_projlist_get_compfunc(pa);
  if (compfunc == nullptr) return 0;
  qo_parm_array va;
  qo_parm_array vb;
  own_unit_values(a, va);
  own_unit_values(b, vb);
  return compfunc(va, vb) ? 1 : 0;
}

// Adds the name to qo_projcs_eqnn: two systems with the same definition but different names are
// unequal here and equal there.
int32_t qo_projcs_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const ProjcsRec *ra = projcs_of(a);
  const ProjcsRec *rb = projcs_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  return qo_projcs_eqnn(a, b);
}

// Gives the clone, delete and equality functions for this type of object. The equality entered is
// the one that also compares names.
const qo_objvec qo_projcs_objvec = {QO_TYPE_PROJCS, qo_projcs_clone, qo_projcs_del, qo_projcs_eq};

QO_FAMILY_DEFINE_STANDARD(projcs, QO_TYPE_PROJCS)
QO_FAMILY_DEFINE_CANON(projcs)
