/* Spheroid objects: construction with its argument checks, the derived axis, semi-minor axis and
 * eccentricity, and the equality that accepts flattenings whose meridian quadrants agree.
 * The ellipsoid formulas themselves live in qo_ellipsoid.cpp. */
#include "coord/core/model/qo_spheroid.h"

#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_unit.h"

namespace {

constexpr const char *kRoutine = "qo_spheroid_ext_new_errext";
// Values of the derived members for anything that is not a spheroid.
constexpr double kNoAxis = 1.0;
constexpr double kNoFlattening = 0.0;

struct Record {
  qo_header header;
  double axis;  // in the unit's length, not converted
  double flattening;
  qo_struct_t *unit;  // owned linear unit, null for metres
};

Record *record(const qo_struct_t *s) {
  return qo_family::as<Record>(s, QO_TYPE_SPHEROID);
}

double axis_in_metres(const Record &r) {
  return r.axis * qo_linunit_factor(r.unit);
}

double esquared(double f) {
  return f * (2.0 - f);
}

void report_value(qo_errext *err, int32_t code, const char *name, double value) {
  qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, code, kRoutine, "%s: %f", name, value);
}

}  // namespace

int32_t qo_spheroid_p(const qo_struct_t *s) {
  return record(s) != nullptr;
}

double qo_spheroid_axis(const qo_struct_t *s) {
  const Record *r = record(s);
  return r != nullptr ? axis_in_metres(*r) : kNoAxis;
}

double qo_spheroid_semiminor_axis(const qo_struct_t *s) {
  const Record *r = record(s);
  return r != nullptr ? axis_in_metres(*r) * (1.0 - r->flattening) : kNoAxis;
}

double qo_spheroid_flattening(const qo_struct_t *s) {
  const Record *r = record(s);
  return r != nullptr ? r->flattening : kNoFlattening;
}

double qo_spheroid_esquared(const qo_struct_t *s) {
  const Record *r = record(s);
  return r != nullptr ? esquared(r->flattening) : kNoFlattening;
}

qo_struct_t *qo_spheroid_unit(const qo_struct_t *s) {
  const Record *r = record(s);
  return r != nullptr ? r->unit : nullptr;
}

qo_struct_t *qo_spheroid_ext_new_errext(const char *name, double semi_major_axis, double flattening,
                                        qo_struct_t *unit, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  qo_family::name_too_long(name, err, kRoutine);

  // NaN fails every ordered test, so it reaches the finiteness checks.
  if (semi_major_axis <= 0.0) {
    report_value(err, QO_ERR_SPHEROID_AXIS, name, semi_major_axis);
    return nullptr;
  }
  if (!std::isfinite(semi_major_axis)) {
    report_value(err, QO_ERR_NAN_OR_INFINITY, name, semi_major_axis);
    return nullptr;
  }
  if (flattening < 0.0 || flattening > 1.0) {
    report_value(err, QO_ERR_SPHEROID_FLATTENING, name, flattening);
    return nullptr;
  }
  if (!std::isfinite(flattening)) {
    report_value(err, QO_ERR_NAN_OR_INFINITY, name, flattening);
    return nullptr;
  }

  Record *r = qo_family::alloc<Record>(err, kRoutine, name);
  if (r == nullptr) return nullptr;
  qo_header_init(&r->header, QO_TYPE_SPHEROID, name);
  if (r->header.data == nullptr) {
    qo_family::release(r);
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
    return nullptr;
  }
  r->axis = semi_major_axis;
  r->flattening = flattening;
  r->unit = unit;
  return qo_family::object(r);
}

qo_struct_t *qo_spheroid_ext_new(const char *name, double semi_major_axis, double flattening,
                                 qo_struct_t *unit) {
  return qo_spheroid_ext_new_errext(name, semi_major_axis, flattening, unit, nullptr);
}

qo_struct_t *qo_spheroid_new_errext(const char *name, double semi_major_axis, double flattening,
                                    qo_errext *err) {
  return qo_spheroid_ext_new_errext(name, semi_major_axis, flattening, nullptr, err);
}

qo_struct_t *qo_spheroid_new(const char *name, double semi_major_axis, double flattening) {
  return qo_spheroid_ext_new_errext(name, semi_major_axis, flattening, nullptr, nullptr);
}

qo_struct_t *qo_spheroid_clone(const qo_struct_t *s) {
  const Record *r = record(s);
  if (r == nullptr) return nullptr;
  qo_struct_t *unit = qo_object_clone(r->unit);
  if (r->unit != nullptr && unit == nullptr) return nullptr;
  qo_struct_t *copy =
      qo_spheroid_ext_new(qo_header_get_name(&r->header), r->axis, r->flattening, unit);
  if (copy == nullptr) {
    qo_object_del(unit);
    return nullptr;
  }
  qo_header_copy(qo_header_get(copy), &r->header);
  return copy;
}

void qo_spheroid_del(qo_struct_t *s) {
  Record *r = record(s);
  if (r == nullptr) return;
  // Whatever the spheroid was given as unit is its own, so it goes with it.
  qo_object_del(r->unit);
  qo_family::release(r);
}

// Flattenings read from different sources often differ in their last digits; they still name
// the same ellipsoid when its meridian quadrants agree to a micrometre.
int32_t qo_spheroid_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const Record *ra = record(a);
  const Record *rb = record(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  const double axis_a = axis_in_metres(*ra);
  const double axis_b = axis_in_metres(*rb);
  if (!qo_eq(axis_a, axis_b)) return 0;
  if (qo_eq(ra->flattening, rb->flattening)) return 1;
  const double q_a = qo_q90(axis_a, esquared(ra->flattening));
  const double q_b = qo_q90(axis_b, esquared(rb->flattening));
  return std::fabs(q_a - q_b) < QO_SPHEROID_Q90_TOLERANCE ? 1 : 0;
}

extern "C" const qo_objvec qo_spheroid_objvec = {QO_TYPE_SPHEROID, qo_spheroid_clone,
                                                 qo_spheroid_del, qo_spheroid_eq};

QO_FAMILY_DEFINE_STANDARD(spheroid, QO_TYPE_SPHEROID)
