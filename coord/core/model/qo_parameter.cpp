/* Parameter objects: one named number with an optional unit, as kept in the 24-slot parameter
 * arrays of conversions, transformations and vertical systems, with its values in its own, the
 * default and SI units. The slots, defaults and unit kinds come from the parameter list. */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"

namespace {

// Builds, converts and compares single parameters, and fills and checks the slot arrays that hold
// them. The constructors meet in qo_parameter_new_parmlist, which stores the value with its unit
// and takes the codes from a parameter list row. Those codes later decide the slot index, the kind
// of unit and how two parameters compare. A value is kept in the parameter's own unit, and the SI
// and default-unit readings are worked out on each call. qo_parameter_defaults_update gives
// unitless parameters their units and sets the factor that qo_parameter_value divides by, so it
// has to run before default-unit readings depend on a context's units.
constexpr char kParmlistRoutine[] = "qo_parameter_new_parmlist";
constexpr char kUnityName[] = "Unity";
constexpr char kDegreeName[] = "Degree";
constexpr char kMeterName[] = "Meter";
// Length of the "Dataset_" prefix that grid-file parameters carry before the file name.
constexpr size_t kDatasetPrefixLength = 8;

// The record behind a parameter object. It owns its unit, which is deleted with it.
struct ParameterRec {
  qo_header header;
  // Expressed in unit, or a bare number when unit is null.
  double value;
  qo_struct_t *unit;
  // SI size of the default unit that qo_parameter_value converts to; 1.0 makes that reading equal
  // to the SI value.
  double dflt_factor;
};

ParameterRec *parameter_of(const qo_struct_t *obj) {
  return qo_family::as<ParameterRec>(obj, QO_TYPE_PARAMETER);
}

// A parameter whose code is not in the list has no unit kind, so qo_parameter_defaults_update
// leaves it without a unit.
int32_t list_unit_type(const qo_header &header) {
  const qo_parmlist_entry *row = qo_parmlist_from_code(qo_header_get_external_code(&header));
  return row != nullptr ? row->unit_type : QO_PARM_UNIT_NONE;
}

// The grid file a Dataset_ name points at: behind the prefix, and behind the last '/'.
const char *dataset_file(const char *name) {
  const size_t length = std::strlen(name);
  // The skip is capped at the name's length, so a name of three characters gives an empty string
  // and never a pointer past its end. "Dataset_us/conus" becomes "us/conus" here and "conus" after
  // the slash step.
  const char *rest = name + (length < kDatasetPrefixLength ? length : kDatasetPrefixLength);
  const char *slash = std::strrchr(rest, '/');
  return slash != nullptr ? slash + 1 : rest;
}

// The value comes by pointer so that null can mean the list's default, while 0.0 remains a value a
// caller may ask for.
qo_struct_t *from_code(int32_t code, const double *value, qo_errext *err, const char *routine) {
  qo_err_clear(err);
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  if (row == nullptr) {
    // Sixteen characters are enough for any 32-bit code: "-2147483648" takes 11 and a terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(code));
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_FACTORY, QO_ERR_PARAMETER_FACTORY_CODE, routine, text);
    return nullptr;
  }
  qo_struct_t *p =
      qo_parameter_new_parmlist(row, row->name, nullptr, value ? *value : row->dflt, err);
  qo_object_status_set(p, QO_STATUS_CODE);
  return p;
}

// The lookup is a template argument, so methods and vertical methods share one check and differ
// only in their list, the error code for an unknown method and the routine name.
template <const qo_method_vector *(*Lookup)(int32_t)>
int32_t method_valid(qo_struct_t **slots, const char *name, int32_t code, qo_errext *err,
                     int32_t missing_code, const char *routine) {
  if (name == nullptr) name = "";
  if (slots == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_NULL_PARAMETERS, routine, name);
    return 0;
  }
  // Codes below 1 belong to no listed method, so there are no rules to apply and the slots pass.
  // The null test above comes first and fails even for such a code.
  if (code < 1) return 1;
  const qo_method_vector *row = Lookup(code);
  if (row == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, missing_code, routine, name);
    return 0;
  }
  // A listed method without a check function of its own accepts its parameters as they are.
  return row->valid != nullptr ? row->valid(slots, name, err) : 1;
}

int32_t method_defaults(QO_MTH_DFLTSFUNC dflts, const qo_struct_t *method, qo_struct_t **slots) {
  if (method == nullptr || slots == nullptr) return 0;
  // Old pointers are overwritten, not deleted, so the array must not hold the only reference to a
  // parameter. Clearing also leaves null in the slots that the method's defaults function does not
  // fill.
  for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE; ++k) slots[k] = nullptr;
  return dflts != nullptr ? dflts(slots) : 0;
}

}  // namespace

int32_t qo_parameter_p(const qo_struct_t *p) {
  return parameter_of(p) != nullptr;
}

// Takes over the unit only on success; when null comes back the unit still belongs to the caller,
// who has to delete it.
qo_struct_t *qo_parameter_new_parmlist(const qo_parmlist_entry *row, const char *name,
                                       qo_struct_t *unit, double value, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  // NaN and infinity are refused before anything is allocated, because later conversions and
  // comparisons would carry them along.
  if (!std::isfinite(value)) {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_NAN_OR_INFINITY, kParmlistRoutine, 'f',
               value);
    return nullptr;
  }
  qo_family::name_too_long(name, err, kParmlistRoutine);
  auto *rec = qo_family::alloc<ParameterRec>(err, kParmlistRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_PARAMETER, name);
  // Without a row the code is -1, which makes qo_parameter_index search by name instead.
  const int32_t code = row != nullptr ? row->code : -1;
  qo_header_set_internal_code(&rec->header, code);
  qo_header_set_external_code(&rec->header, code);
  rec->value = value;
  rec->unit = unit;
  rec->dflt_factor = 1.0;
  return qo_family::object(rec);
}

qo_struct_t *qo_parameter_ext_new_errext(const char *name, qo_struct_t *unit, double value,
                                         qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  // The list row is found by name, so a listed name brings its codes with it, while another name
  // gives a custom parameter that keeps the name as written.
  return qo_parameter_new_parmlist(qo_parmlist_from_name(name), name, unit, value, err);
}

qo_struct_t *qo_parameter_ext_new(const char *name, qo_struct_t *unit, double value) {
  return qo_parameter_ext_new_errext(name, unit, value, nullptr);
}

qo_struct_t *qo_parameter_new_errext(const char *name, double value, qo_errext *err) {
  return qo_parameter_ext_new_errext(name, nullptr, value, err);
}

qo_struct_t *qo_parameter_new(const char *name, double value) {
  return qo_parameter_ext_new_errext(name, nullptr, value, nullptr);
}

qo_struct_t *qo_parameter_clone(const qo_struct_t *p) {
  const ParameterRec *rec = parameter_of(p);
  if (rec == nullptr) return nullptr;
  qo_struct_t *unit = qo_object_clone(rec->unit);
  // A unit that could not be copied fails the whole clone; otherwise the copy would hold the same
  // number without its scale.
  if (rec->unit != nullptr && unit == nullptr) return nullptr;
  // The header copied below carries the codes, so the copy looks nothing up by name.
  qo_struct_t *copy =
      qo_parameter_new_parmlist(nullptr, qo_header_get_name(&rec->header), unit, rec->value, nullptr);
  if (copy == nullptr) {
    // The constructor did not take the unit, so the copy made above has to be deleted here.
    qo_object_del(unit);
    return nullptr;
  }
  // Replaces the temporary code of -1, along with the rest of the new header, by the source's
  // data. The factor lives outside the header and is copied separately.
  qo_header_copy(qo_header_get(copy), &rec->header);
  parameter_of(copy)->dflt_factor = rec->dflt_factor;
  return copy;
}

void qo_parameter_del(qo_struct_t *p) {
  ParameterRec *rec = parameter_of(p);
  if (rec == nullptr) return;
  // The unit goes first, while the record that points to it still exists.
  qo_object_del(rec->unit);
  qo_family::release(rec);
}

int32_t qo_parameter_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const ParameterRec *ra = parameter_of(a);
  const ParameterRec *rb = parameter_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  const int32_t code = qo_header_get_internal_code(&ra->header);
  if (code != qo_header_get_internal_code(&rb->header)) return 0;
  // Values are compared in SI units, so 1 in a unit of factor 1000 equals 1000 in a unit of factor
  // 1. For a dataset parameter the number plays no part and only the names are compared.
  if (code != QO_PARM_DATASET) return qo_eq(qo_parameter_value_si(a), qo_parameter_value_si(b));
  // Grid files are the same whatever directory names them.
  const char *na = qo_header_get_name(&ra->header);
  const char *nb = qo_header_get_name(&rb->header);
  if (qo_strcmp_ci(na, nb) == 0) return 1;
  // "Dataset_a/conus" and "Dataset_b/conus" are equal, as both reduce to "conus".
  return qo_strcmp_i(dataset_file(na), dataset_file(nb)) == 0;
}

double qo_parameter_value_actual(const qo_struct_t *p) {
  const ParameterRec *rec = parameter_of(p);
  return rec ? rec->value : 0.0;
}

double qo_parameter_value_si(const qo_struct_t *p) {
  const ParameterRec *rec = parameter_of(p);
  if (rec == nullptr) return 0.0;
  // The unit's factor is its size in SI units: 100 with a factor of 0.3048 gives 30.48. Without a
  // unit the number is returned unchanged.
  return rec->unit != nullptr ? rec->value * qo_unit_factor(rec->unit) : rec->value;
}

double qo_parameter_value(const qo_struct_t *p) {
  const ParameterRec *rec = parameter_of(p);
  if (rec == nullptr) return 0.0;
  const double u = rec->unit != nullptr ? qo_unit_factor(rec->unit) : 1.0;
  const double d = rec->dflt_factor;
  // Goes through SI to the default unit: 2 with a unit factor of 1000 and a default factor of 1
  // reads 2000. When the two factors agree the stored number is returned untouched, which spares
  // it rounding from a multiply and divide.
  return qo_ne(u, d) ? rec->value * u / d : rec->value;
}

int32_t qo_parameter_value_set(qo_struct_t *p, double value) {
  ParameterRec *rec = parameter_of(p);
  // A refused value leaves the old one in place, and the result 0 tells the caller so.
  if (rec == nullptr || !std::isfinite(value)) return 0;
  rec->value = value;
  return 1;
}

int32_t qo_parameter_value_set_si(qo_struct_t *p, double si) {
  ParameterRec *rec = parameter_of(p);
  if (rec == nullptr || !std::isfinite(si)) return 0;
  if (rec->unit != nullptr) {
    // The reverse of qo_parameter_value_si: 30.48 with a unit factor of 0.3048 is stored as 100.
    rec->value = si / qo_unit_factor(rec->unit);
  } else if (list_unit_type(rec->header) == QO_PARM_UNIT_ANGULAR) {
    rec->value = si / QO_DEG_TO_RAD;  // a bare angle is kept in degrees
  } else {
    rec->value = si;
  }
  return 1;
}

qo_struct_t *qo_parameter_unit(const qo_struct_t *p) {
  const ParameterRec *rec = parameter_of(p);
  return rec ? rec->unit : nullptr;
}

void qo_parameter_unit_set(qo_struct_t *p, qo_struct_t *unit) {
  ParameterRec *rec = parameter_of(p);
  // Setting the same unit again must do nothing, since the next step would delete the very unit
  // about to be stored.
  if (rec == nullptr || rec->unit == unit) return;
  qo_object_del(rec->unit);
  // The parameter now owns this unit, so the caller must not delete it. A new non-null unit leaves
  // dflt_factor as it was; only removing the unit resets it.
  rec->unit = unit;
  if (unit == nullptr) rec->dflt_factor = 1.0;
}

int32_t qo_parameter_unit_type(const qo_struct_t *p) {
  const ParameterRec *rec = parameter_of(p);
  if (rec == nullptr) return 0;
  // Goes by the internal code, and returns 0 both for an unlisted parameter and for something that
  // is not a parameter.
  const qo_parmlist_entry *row = qo_parmlist_from_code(qo_header_get_internal_code(&rec->header));
  return row != nullptr ? row->unit_type : 0;
}

double qo_parameter_dflt_factor(const qo_struct_t *p) {
  const ParameterRec *rec = parameter_of(p);
  return rec ? rec->dflt_factor : 1.0;
}

void qo_parameter_dflt_factor_set(qo_struct_t *p, double factor) {
  if (ParameterRec *rec = parameter_of(p)) rec->dflt_factor = factor;
}

int32_t qo_parameter_name_set(qo_struct_t *p, const char *name) {
  ParameterRec *rec = parameter_of(p);
  if (rec == nullptr || name == nullptr) return 0;
  qo_header_set_name(&rec->header, name);
  // The codes follow the name only when the list knows it; with any other name the header keeps
  // the codes it had.
  if (const qo_parmlist_entry *row = qo_parmlist_from_name(name)) {
    qo_header_set_internal_code(&rec->header, row->code);
    qo_header_set_external_code(&rec->header, row->code);
  }
  return 1;
}

int32_t qo_parameter_index(const qo_struct_t *p) {
  const ParameterRec *rec = parameter_of(p);
  // -2 marks something that is not a parameter at all, as opposed to a parameter whose lookup
  // gives its own result.
  if (rec == nullptr) return -2;
  const int32_t code = qo_header_get_internal_code(&rec->header);
  // A positive code decides the slot even if the name was changed; the name counts only for custom
  // parameters, such as those made with code -1.
  return code < 1 ? qo_parmlist_index_from_name(qo_header_get_name(&rec->header))
                  : qo_parmlist_index_from_code(code);
}

int32_t qo_parameter_index_from_code(int32_t code) {
  return qo_parmlist_index_from_code(code);
}

int32_t qo_parameter_method_valid(qo_struct_t **slots, const char *name, int32_t code,
                                  qo_errext *err) {
  return method_valid<qo_methlist_from_code>(slots, name, code, err, QO_ERR_METHOD_CODE,
                                             "qo_parameter_method_valid");
}

int32_t qo_parameter_vtmethod_valid(qo_struct_t **slots, const char *name, int32_t code,
                                    qo_errext *err) {
  return method_valid<qo_vtmethlist_from_code>(slots, name, code, err, QO_ERR_VTMETHOD_CODE,
                                               "qo_parameter_vtmethod_valid");
}

int32_t qo_parameter_method_defaults(const qo_struct_t *method, qo_struct_t **slots) {
  return method_defaults(qo_methlist_get_dfltsfunc(method), method, slots);
}

int32_t qo_parameter_vtmethod_defaults(const qo_struct_t *vtmethod, qo_struct_t **slots) {
  return method_defaults(qo_vtmethlist_get_dfltsfunc(vtmethod), vtmethod, slots);
}

void qo_parameter_defaults_update(qo_struct_t **slots, const qo_struct_t *angunit,
                                  const qo_struct_t *linunit) {
  if (slots == nullptr) return;
  for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    ParameterRec *rec = parameter_of(slots[k]);
    if (rec == nullptr) continue;
    // Reset for each parameter, including those that already have a unit. These keep 1.0, so
    // qo_parameter_value gives them in SI units.
    rec->dflt_factor = 1.0;
    if (rec->unit != nullptr) continue;
    switch (list_unit_type(rec->header)) {
      case QO_PARM_UNIT_ANGULAR:
        // Each parameter gets its own copy, because it deletes its unit later and the caller's
        // angunit and linunit must survive that.
        rec->unit = qo_object_clone(angunit);
        break;
      case QO_PARM_UNIT_LINEAR:
        rec->unit = qo_object_clone(linunit);
        break;
      case QO_PARM_UNIT_SCALE:
        rec->unit = qo_scaleunit_new(kUnityName, 1.0);
        break;
      default:
        break;
    }
    // Unit and default factor now agree, so qo_parameter_value returns the stored number: a bare
    // 45 given a degree unit still reads 45. If no unit was assigned, the factor stays at 1.0.
    if (rec->unit != nullptr) rec->dflt_factor = qo_unit_factor(rec->unit);
  }
}

qo_struct_t *qo_parmlist_parameter_from_code(int32_t code, qo_errext *err) {
  return from_code(code, nullptr, err, "qo_parmlist_parameter_from_code");
}

qo_struct_t *qo_parmlist_parameter_from_code_value(int32_t code, double value, qo_errext *err) {
  // Passing the address makes even a value of 0.0 count as given, so the list default is not used.
  return from_code(code, &value, err, "qo_parmlist_parameter_from_code_value");
}

int32_t qo_unit_is_standard(const qo_struct_t *u, int32_t kind, const qo_struct_t *parameter) {
  const double factor = qo_unit_p(u) ? qo_unit_factor(u) : 1.0;
  const int32_t type = qo_object_type(u);
  const char *name = qo_header_get_name(qo_header_get(u));
  // Kind 0 means that the parameter decides: its list row says whether an angular, linear or scale
  // unit is expected. An unlisted parameter, or one without such a unit kind, has no standard
  // unit.
  if (kind == 0) {
    const qo_parmlist_entry *row = qo_parmlist_from_code(qo_parameter_code(parameter));
    if (row == nullptr) return 0;
    switch (row->unit_type) {
      case QO_PARM_UNIT_ANGULAR:
        kind = QO_TYPE_ANGUNIT;
        break;
      case QO_PARM_UNIT_LINEAR:
        kind = QO_TYPE_LINUNIT;
        break;
      case QO_PARM_UNIT_SCALE:
        kind = QO_TYPE_SCALEUNIT;
        break;
      default:
        return 0;
    }
  }
  // The unit must be of the wanted kind before name and factor are looked at, so a linear unit
  // can't pass as the standard angular one.
  if ((type & kind) == 0) return 0;
  const char *standard_name = nullptr;
  double standard_factor = 1.0;
  switch (kind) {
    case QO_TYPE_ANGUNIT:
      standard_name = kDegreeName;
      standard_factor = QO_DEG_TO_RAD;
      break;
    case QO_TYPE_LINUNIT:
      standard_name = kMeterName;
      break;
    case QO_TYPE_SCALEUNIT:
      standard_name = kUnityName;
      break;
    default:
      return 0;
  }
  // Name and factor must both fit. A unit called "Meter" with a factor of 0.3048 passes this test
  // but fails the next, as the standard factor is 1.0.
  if (qo_strcmp_i(name, standard_name) != 0) return 0;
  return qo_eq(factor, standard_factor);
}

// The row that qo_objvec_tbl refers to; through it the generic qo_object_clone, qo_object_del and
// qo_object_eq reach the functions above.
const qo_objvec qo_parameter_objvec = {QO_TYPE_PARAMETER, qo_parameter_clone, qo_parameter_del,
                                       qo_parameter_eq};

QO_FAMILY_DEFINE_STANDARD(parameter, QO_TYPE_PARAMETER)
