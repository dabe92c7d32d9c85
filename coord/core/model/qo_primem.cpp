/* Prime meridian objects: a longitude stored in degrees whatever angular unit it was given in,
 * and that unit, kept only so writers can state the longitude in it again. The unit never
 * applies to the stored value. */
#include <cmath>

#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_unit.h"

namespace {

constexpr const char *kRoutine = "qo_primem_new_errext";
constexpr const char *kDefaultUnitName = "Degree";

struct Record {
  qo_header header;
  double degrees;
  qo_struct_t *unit;  // owned angular unit the longitude was given in
};

Record *record(const qo_struct_t *pm) {
  return qo_family::as<Record>(pm, QO_TYPE_PRIMEM);
}

void report_value(qo_errext *err, int32_t code, const char *name, double degrees) {
  qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, code, kRoutine, "%s: %f", name, degrees);
}

// Checks the degrees and makes the record; the unit is adopted only on success.
qo_struct_t *make(const char *name, double degrees, qo_struct_t *unit, qo_errext *err) {
  // NaN fails both ordered tests, so it reaches the finiteness check.
  if (degrees < -QO_PRIMEM_LONGITUDE_MAX || degrees > QO_PRIMEM_LONGITUDE_MAX) {
    report_value(err, QO_ERR_PRIMEM_LONGITUDE, name, degrees);
    return nullptr;
  }
  if (!std::isfinite(degrees)) {
    report_value(err, QO_ERR_NAN_OR_INFINITY, name, degrees);
    return nullptr;
  }
  Record *r = qo_family::alloc<Record>(err, kRoutine, name);
  if (r == nullptr) return nullptr;
  qo_header_init(&r->header, QO_TYPE_PRIMEM, name);
  if (r->header.data == nullptr) {
    qo_family::release(r);
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
    return nullptr;
  }
  r->degrees = degrees;
  r->unit = unit;
  return qo_family::object(r);
}

}  // namespace

int32_t qo_primem_p(const qo_struct_t *pm) {
  return record(pm) != nullptr;
}

double qo_primem_longitude(const qo_struct_t *pm) {
  const Record *r = record(pm);
  return r != nullptr ? r->degrees : 0.0;
}

qo_struct_t *qo_primem_unit(const qo_struct_t *pm) {
  const Record *r = record(pm);
  return r != nullptr ? r->unit : nullptr;
}

void qo_primem_unit_set(qo_struct_t *pm, qo_struct_t *unit) {
  Record *r = record(pm);
  if (r == nullptr) return;
  // The meridian owns whatever it was given, angular or not.
  if (r->unit != unit) qo_object_del(r->unit);
  r->unit = unit;
}

qo_struct_t *qo_primem_ext_new_errext(const char *name, double longitude, qo_struct_t *unit,
                                      qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  qo_family::name_too_long(name, err, kRoutine);

  qo_struct_t *own_unit = nullptr;
  if (unit == nullptr) {
    own_unit = qo_angunit_new(kDefaultUnitName, QO_DEG_TO_RAD);
    if (own_unit == nullptr) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
      return nullptr;
    }
    unit = own_unit;
  }
  const double degrees = longitude * (qo_angunit_factor(unit) / QO_DEG_TO_RAD);
  qo_struct_t *pm = make(name, degrees, unit, err);
  if (pm == nullptr) qo_angunit_del(own_unit);
  return pm;
}

qo_struct_t *qo_primem_ext_new(const char *name, double longitude, qo_struct_t *unit) {
  return qo_primem_ext_new_errext(name, longitude, unit, nullptr);
}

qo_struct_t *qo_primem_new_errext(const char *name, double degrees, qo_errext *err) {
  return qo_primem_ext_new_errext(name, degrees, nullptr, err);
}

qo_struct_t *qo_primem_new(const char *name, double degrees) {
  return qo_primem_ext_new_errext(name, degrees, nullptr, nullptr);
}

// The copy keeps the degrees as they are: converting them again by the unit would move the
// meridian whenever the unit is not the degree.
qo_struct_t *qo_primem_clone(const qo_struct_t *pm) {
  const Record *r = record(pm);
  if (r == nullptr) return nullptr;
  qo_struct_t *unit = qo_object_clone(r->unit);
  if (r->unit != nullptr && unit == nullptr) return nullptr;
  qo_struct_t *copy = make(qo_header_get_name(&r->header), r->degrees, unit, nullptr);
  if (copy == nullptr) {
    qo_object_del(unit);
    return nullptr;
  }
  qo_header_copy(qo_header_get(copy), &r->header);
  return copy;
}

void qo_primem_del(qo_struct_t *pm) {
  Record *r = record(pm);
  if (r == nullptr) return;
  qo_object_del(r->unit);
  qo_family::release(r);
}

int32_t qo_primem_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const Record *ra = record(a);
  const Record *rb = record(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  return qo_eq(ra->degrees * QO_DEG_TO_RAD, rb->degrees * QO_DEG_TO_RAD) ? 1 : 0;
}

extern "C" const qo_objvec qo_primem_objvec = {QO_TYPE_PRIMEM, qo_primem_clone, qo_primem_del,
                                               qo_primem_eq};

QO_FAMILY_DEFINE_STANDARD(primem, QO_TYPE_PRIMEM)
