/* The generic unit: operations on a unit of any linear, angular or scale kind, and constructors
 * that recognise standard units and hand them to their kind. A name and factor that are no
 * standard pair make a generic unit, whose type word is the whole unit mask. */
#include <cmath>
#include <limits>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_unit.h"

namespace {

using qo_unit_impl::Record;

// Serves both as the mask that generic_record tests an object against and as the starting value of
// kind in the constructors, where it means that no standard unit has been recognised yet.
constexpr int32_t kGenericType = QO_TYPE_UNIT;
constexpr const char *kGenericRoutine = "qo_unit_new_errext";
// The factor of anything outside the unit mask.
constexpr double kGenericDefaultFactor = 1.0;

// Each operation here reaches the record through this test, and a null result means the object is
// not a unit. The const of the argument is dropped, which is what lets clone and delete change the
// record they get.
Record *generic_record(const qo_struct_t *u) {
  return qo_family::as<Record>(u, kGenericType);
}

// Shared body of the six text getters. The buffer is emptied before the type test, so a caller who
// passes something that is no unit gets "" and not stale text. The buffer must have room for the
// size constant that the getter's own copy function uses.
template <class T, class Fn>
T *generic_text(const qo_struct_t *u, T *buffer, Fn copy) {
  if (buffer == nullptr) return nullptr;
  buffer[0] = 0;
  const Record *rec = generic_record(u);
  if (rec != nullptr) copy(buffer, *rec);
  return buffer;
}

}  // namespace

int32_t qo_unit_p(const qo_struct_t *u) {
  return generic_record(u) != nullptr;
}

// The default of 1.0 looks the same as a real unit of factor 1; qo_unit_p tells the two apart.
double qo_unit_factor(const qo_struct_t *u) {
  const Record *rec = generic_record(u);
  return rec != nullptr ? rec->factor : kGenericDefaultFactor;
}

// No kind test: the caller asks for the quotient of any two units.
double qo_unit_conversion_factor(const qo_struct_t *from, const qo_struct_t *to) {
  const Record *a = generic_record(from);
  const Record *b = generic_record(to);
  // NaN, unlike the 1.0 of qo_unit_factor, cannot be mistaken for a real quotient.
  if (a == nullptr || b == nullptr) return std::numeric_limits<double>::quiet_NaN();
  // Multiplying a value in the first unit by this quotient gives the value in the second: from a
  // factor of 1000 to a factor of 1 the result is 1000, so 2 becomes 2000.
  return a->factor / b->factor;
}

qo_uchar *qo_unit_udisplay(const qo_struct_t *u, qo_uchar *buffer) {
  return generic_text(u, buffer, [](qo_uchar *b, const Record &r) {
    qo_strncpy_u(b, r.display, QO_UNIT_DISPLAY_SIZE);
  });
}
qo_uchar *qo_unit_uplural(const qo_struct_t *u, qo_uchar *buffer) {
  return generic_text(u, buffer, [](qo_uchar *b, const Record &r) {
    qo_strncpy_u(b, r.plural, QO_UNIT_PLURAL_SIZE);
  });
}
qo_uchar *qo_unit_uabbr(const qo_struct_t *u, qo_uchar *buffer) {
  return generic_text(
      u, buffer, [](qo_uchar *b, const Record &r) { qo_strncpy_u(b, r.abbr, QO_UNIT_ABBR_SIZE); });
}
char *qo_unit_display(const qo_struct_t *u, char *buffer) {
  return generic_text(u, buffer, [](char *b, const Record &r) {
    qo_str_uni_to_utf8(b, r.display, QO_UNIT_DISPLAY_UTF8_SIZE);
  });
}
char *qo_unit_plural(const qo_struct_t *u, char *buffer) {
  return generic_text(u, buffer, [](char *b, const Record &r) {
    qo_str_uni_to_utf8(b, r.plural, QO_UNIT_PLURAL_UTF8_SIZE);
  });
}
char *qo_unit_abbr(const qo_struct_t *u, char *buffer) {
  return generic_text(u, buffer, [](char *b, const Record &r) {
    qo_str_uni_to_utf8(b, r.abbr, QO_UNIT_ABBR_UTF8_SIZE);
  });
}

// The name and factor decide which constructor runs. The display, plural and abbreviation texts
// take no part in the choice and are passed on unchanged.
qo_struct_t *qo_unit_ext_new_errext(const char *name, const qo_uchar *display,
                                    const qo_uchar *plural, const qo_uchar *abbr, double factor,
                                    qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  int32_t kind = kGenericType;
  // On a match kind is replaced and the factor returned here is the one handed on, so the unit
  // gets that value and not the caller's.
  double tabled = qo_anyunit_validate(name, factor, &kind);
  // A standard pair becomes a unit of its kind under the caller's spelling of the name.
  switch (kind) {
    case QO_TYPE_ANGUNIT:
      return qo_angunit_ext_new_errext(name, display, plural, abbr, tabled, err);
    case QO_TYPE_SCALEUNIT:
      return qo_scaleunit_ext_new_errext(name, display, plural, abbr, tabled, err);
    case QO_TYPE_LINUNIT:
      return qo_linunit_ext_new_errext(name, display, plural, abbr, tabled, err);
    default:
      // The generic unit takes the caller's own factor; the value returned by the lookup is not
      // used on this path.
      return qo_unit_impl::make_from_u16(kGenericType, kGenericRoutine, name, display, plural, abbr,
                                         factor, err);
  }
}

qo_struct_t *qo_unit_ext_new(const char *name, const qo_uchar *display, const qo_uchar *plural,
                             const qo_uchar *abbr, double factor) {
  return qo_unit_ext_new_errext(name, display, plural, abbr, factor, nullptr);
}

// Makes the same choice as qo_unit_ext_new_errext, for UTF-8 texts. The two switches must stay in
// step, or a unit's kind would depend on the encoding its texts came in.
qo_struct_t *qo_unit_ext_utf8_new_errext(const char *name, const char *display, const char *plural,
                                         const char *abbr, double factor, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  int32_t kind = kGenericType;
  double tabled = qo_anyunit_validate(name, factor, &kind);
  switch (kind) {
    case QO_TYPE_ANGUNIT:
      return qo_angunit_ext_utf8_new_errext(name, display, plural, abbr, tabled, err);
    case QO_TYPE_SCALEUNIT:
      return qo_scaleunit_ext_utf8_new_errext(name, display, plural, abbr, tabled, err);
    case QO_TYPE_LINUNIT:
      return qo_linunit_ext_utf8_new_errext(name, display, plural, abbr, tabled, err);
    default:
      return qo_unit_impl::make_from_utf8(kGenericType, kGenericRoutine,
                                          qo_unit_impl::Utf8Order::kFiniteFirst, name, display,
                                          plural, abbr, factor, err);
  }
}

qo_struct_t *qo_unit_ext_utf8_new(const char *name, const char *display, const char *plural,
                                  const char *abbr, double factor) {
  return qo_unit_ext_utf8_new_errext(name, display, plural, abbr, factor, nullptr);
}

qo_struct_t *qo_unit_new_errext(const char *name, double factor, qo_errext *err) {
  return qo_unit_ext_utf8_new_errext(name, nullptr, nullptr, nullptr, factor, err);
}

qo_struct_t *qo_unit_new(const char *name, double factor) {
  return qo_unit_ext_utf8_new_errext(name, nullptr, nullptr, nullptr, factor, nullptr);
}

// The clone keeps its source's type word whatever the classification of the copy made.
qo_struct_t *qo_unit_clone(const qo_struct_t *u) {
  const Record *rec = generic_record(u);
  if (rec == nullptr) return nullptr;
  // The copy goes through the classifying constructor, so it may come back as a linear, angular or
  // scale unit even when the source is generic. The header copy below then puts the source's type
  // word back.
  qo_struct_t *copy = qo_unit_ext_new(qo_header_get_name(&rec->header), rec->display, rec->plural,
                                      rec->abbr, rec->factor);
  Record *out = generic_record(copy);
  // Also covers a failed construction, since a null copy yields no record.
  if (out == nullptr) return nullptr;
  qo_header_copy(&out->header, &rec->header);
  // The constructor has no parameter for this field, so it is carried over by hand.
  out->refcode = rec->refcode;
  return copy;
}

void qo_unit_del(qo_struct_t *u) {
  Record *rec = generic_record(u);
  if (rec != nullptr) qo_family::release(rec);
}

// The kinds need not match.
int32_t qo_unit_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const Record *ra = generic_record(a);
  const Record *rb = generic_record(b);
  if (ra == nullptr || rb == nullptr) return 0;
  // Names are compared without regard to case but otherwise as spelled: "Metre" equals "metre",
  // while "Meter" and "Metre" differ even with the same factor.
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  return qo_eq(ra->factor, rb->factor) ? 1 : 0;
}

const qo_objvec qo_unit_objvec = {kGenericType, qo_unit_clone, qo_unit_del, qo_unit_eq};

QO_FAMILY_DEFINE_STANDARD(unit, kGenericType)
