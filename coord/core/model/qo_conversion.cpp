/* Conversions: a projection object with its 24 parameter slots, the SI parameter array every
 * projection function receives, and the slot matching that conversions and projected systems
 * share. The projected system around a conversion lives in qo_projcs.cpp. */
#include <cmath>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"

namespace {

constexpr char kRoutine[] = "qo_conversion_ext_new_errext";

// Once built, the record owns the projection in method and every parameter in parms. An empty slot
// is null, and slot k feeds element k of the SI array.
struct ConversionRec {
  qo_header header;
  qo_struct_t *method;
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE];
};

// Gives null when the object is not a conversion, which the callers use as their type check. The
// record comes back writable even from a const handle.
ConversionRec *conversion_of(const qo_struct_t *obj) {
  return qo_family::as<ConversionRec>(obj, QO_TYPE_CONVERSION);
}

// An optional parameter given explicitly at its default matches an empty slot.
bool at_default(const qo_struct_t *p, double (*value)(const qo_struct_t *)) {
  double dflt = 0.0;
  // Just these three codes have a default here. A parameter with another code never matches an
  // empty slot, even when its value is 0.
  switch (qo_parameter_code(p)) {
    case QO_PARM_FALSE_EASTING:
    case qo_parm::False_Northing:
      dflt = 0.0;
      break;
    case qo_parm::Scale_Factor:
      dflt = 1.0;
      break;
    default:
      return false;
  }
  return qo_eq(value(p), dflt);
}

}  // namespace

namespace qo_projcs_impl {

// Two filled slots must be equal, two empty ones agree, and a lone parameter passes only at its
// default. A scale factor of 1.0 against an empty slot matches; one of 2.0 does not. The value
// callback reads the lone parameter.
bool slots_match(qo_struct_t *const *a, qo_struct_t *const *b,
                 double (*value)(const qo_struct_t *)) {
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    if (a[k] != nullptr && b[k] != nullptr) {
      if (!qo_parameter_eq(a[k], b[k])) return false;
    } else if (a[k] != nullptr || b[k] != nullptr) {
      if (!at_default(a[k] != nullptr ? a[k] : b[k], value)) return false;
    }
  }
  return true;
}

}  // namespace qo_projcs_impl

int32_t qo_conversion_p(const qo_struct_t *c) {
  return conversion_of(c) != nullptr;
}

// Adopts the projection and the parameters only on success. Each check comes before the record
// takes anything over, so after a null result the caller still owns them all.
qo_struct_t *qo_conversion_ext_new_errext(const char *name, qo_struct_t *projection,
                                          qo_struct_t **slots, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  // The result is not tested: a long name is reported but does not stop the construction.
  qo_family::name_too_long(name, err, kRoutine);
  if (!qo_projection_p(projection)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_PROJECTION_OBJECT, kRoutine, name);
    return nullptr;
  }
  if (slots == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_NULL_PARAMETERS, kRoutine, name);
    return nullptr;
  }
  if (!qo_projection_valid(slots, name, qo_object_code_external(projection), err)) return nullptr;
  auto *rec = qo_family::alloc<ConversionRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_CONVERSION, name);
  rec->method = projection;
  // Copies the pointers, not the parameters. The slots array itself stays with the caller.
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) rec->parms[k] = slots[k];
  return qo_family::object(rec);
}

qo_struct_t *qo_conversion_ext_new(const char *name, qo_struct_t *projection, qo_struct_t **slots) {
  return qo_conversion_ext_new_errext(name, projection, slots, nullptr);
}

// Clones the parts first and then lets the constructor adopt them, so the copy passes the same
// checks as a new conversion.
qo_struct_t *qo_conversion_clone(const qo_struct_t *c) {
  const ConversionRec *rec = conversion_of(c);
  if (rec == nullptr) return nullptr;
  qo_struct_t *method = qo_projection_clone(rec->method);
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE] = {};
  bool copied = method != nullptr;
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    parms[k] = qo_parameter_clone(rec->parms[k]);
    // A null clone counts as a failure only where the source slot was filled. The loop runs on
    // after a failure, so parms is complete for the cleanup below.
    copied = copied && (parms[k] != nullptr || rec->parms[k] == nullptr);
  }
  qo_struct_t *copy =
      copied ? qo_conversion_ext_new(qo_header_get_name(&rec->header), method, parms) : nullptr;
  // Nothing was adopted, so the cloned parts still belong to this function.
  if (copy == nullptr) {
    qo_projection_del(method);
    for (qo_struct_t *p : parms) qo_parameter_del(p);
    return nullptr;
  }
  qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

void qo_conversion_del(qo_struct_t *c) {
  ConversionRec *rec = conversion_of(c);
  if (rec == nullptr) return;
  qo_object_del(rec->method);
  for (qo_struct_t *p : rec->parms) qo_object_del(p);
  qo_family::release(rec);
}

// Frees the record alone. The projection and the parameters live on, so whoever calls this must
// already hold them, or they leak.
void qo_conversion_del_internal(qo_struct_t *c) {
  qo_family::release(conversion_of(c));
}

qo_struct_t *qo_conversion_method(const qo_struct_t *c) {
  const ConversionRec *rec = conversion_of(c);
  return rec ? rec->method : nullptr;
}

// Lends the live array inside the record: a write through it changes the conversion, and the
// pointer dies with the conversion.
qo_struct_t **qo_conversion_parameters_ptr(const qo_struct_t *c) {
  ConversionRec *rec = conversion_of(c);
  return rec ? rec->parms : nullptr;
}

// Fills QO_PARM_ARRAY_SIZE doubles in parm, all 0.0 when c is not a conversion.
void qo_conversion_parm_array(const qo_struct_t *c, double *parm) {
  const ConversionRec *rec = conversion_of(c);
  if (parm == nullptr) return;
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    parm[k] =
        rec != nullptr && rec->parms[k] != nullptr ? qo_parameter_value_si(rec->parms[k]) : 0.0;
  }
  if (rec == nullptr) return;
  if (QO_PRJ_PARMFUNC parmfunc = qo_projlist_get_parmfunc(rec->method)) {
    parmfunc(const_cast<qo_struct_t **>(rec->parms), parm);
  }
  // The defaults follow the projection's own hook and overwrite what it left in these elements.
  // They test the slot, not the number, so an explicit 0 is kept.
  if (rec->parms[qo_slot::Scale_Factor] == nullptr) parm[qo_slot::Scale_Factor] = 1.0;
  // A lone standard parallel serves as both: with only the first given as 0.5, both elements
  // become 0.5. The next test handles the mirror case, and the two can't both apply.
  if (rec->parms[qo_slot::Standard_Parallel_2] == nullptr) {
    parm[qo_slot::Standard_Parallel_2] = parm[qo_slot::Standard_Parallel_1];
  }
  if (rec->parms[qo_slot::Standard_Parallel_1] == nullptr &&
      rec->parms[qo_slot::Standard_Parallel_2]) {
    parm[qo_slot::Standard_Parallel_1] = parm[qo_slot::Standard_Parallel_2];
  }
}

// Tries the cheap slot comparison first, then the projection's own comparison of the finished SI
// arrays. The second can accept different spellings, such as a second standard parallel left out
// in one conversion and given equal to the first in the other.
int32_t qo_conversion_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const ConversionRec *ra = conversion_of(a);
  const ConversionRec *rb = conversion_of(b);
  if (ra == nullptr || rb == nullptr || !qo_projection_eq(ra->method, rb->method)) return 0;
  if (qo_projcs_impl::slots_match(ra->parms, rb->parms, qo_parameter_value_si)) return 1;
  QO_PRJ_COMPFUNC compfunc = qo_projlist_get_compfunc(ra->method);
  if (compfunc == nullptr) return 0;
  qo_parm_array pa;
  qo_parm_array pb;
  qo_conversion_parm_array(a, pa);
  qo_conversion_parm_array(b, pb);
  return compfunc(pa, pb) ? 1 : 0;
}

const qo_objvec qo_conversion_objvec = {QO_TYPE_CONVERSION, qo_conversion_clone, qo_conversion_del,
                                        qo_conversion_eq};

QO_FAMILY_DEFINE_STANDARD(conversion, QO_TYPE_CONVERSION)
