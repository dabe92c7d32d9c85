/* Angular, linear, scale and area unit objects: one record layout and one implementation for the
 * four kinds, told apart by their type bit, default factor, standard table and routine name.
 * The standard tables and the snapping of read values live with the tables, not here. */
#include "coord/core/model/qo_unit.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "coord/core/base/qo_number.h"

namespace qo_unit_impl {

namespace {

// Longest texts that still leave room for the terminator: 79 units for display and plural names,
// 15 for the abbreviation. The length tests compare against these, while the copies are given the
// full field sizes. The name is measured in bytes with strlen, the other three in 16-bit units.
constexpr int kNameMax = QO_HEADER_NAME_SIZE - 1;
constexpr int kDisplayMax = QO_UNIT_DISPLAY_SIZE - 1;
constexpr int kPluralMax = QO_UNIT_PLURAL_SIZE - 1;
constexpr int kAbbrMax = QO_UNIT_ABBR_SIZE - 1;

// Static, so the pointer handed out for a null text stays valid after text_or_empty returns.
const qo_uchar kEmpty16[1] = {0};

// Both overloads turn a null text into an empty one, so the length tests and copies further down
// need no null check of their own. A text that is not null comes back as the caller's own pointer,
// not as a copy.
const char *text_or_empty(const char *s) {
  return s != nullptr ? s : "";
}
const qo_uchar *text_or_empty(const qo_uchar *s) {
  return s != nullptr ? s : kEmpty16;
}

// Length of a UTF-8 text as it will be stored, not in bytes: 79 two-byte letters take 158 bytes
// but only 79 units, so they still fit a display name.
int utf8_units(const char *s) {
  return qo_str_utf8_to_uni_len(s);
}

// Only posts the message; the caller decides what follows. make_from_u16 goes on and cuts the
// text, while make_from_utf8 gives up and returns null after the same warning.
void warn_too_long(qo_errext *err, const char *routine, const char *text) {
  qo_err_arg(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_NAME_TOO_LONG, routine, 's', text);
}

// Unlike a too long text, a refused factor is posted as an error in both constructor paths, and
// each caller returns null straight after it.
void report_factor(qo_errext *err, int32_t code, const char *routine, const char *name,
                   double factor) {
  qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, code, routine, "%s: %f", name, factor);
}

// Factor tests shared by the constructors; NaN is neither <= 0 nor finite.
bool factor_not_positive(double f) {
  return f <= 0.0;
}
// Negative infinity is left out because make_record asks factor_not_positive first, which already
// catches it.
bool factor_pos_inf_or_nan(double f) {
  return std::isnan(f) || (std::isinf(f) && f > 0.0);
}
// The wider test, for the early check in make_from_utf8: it runs before any sign test, so it has
// to catch negative infinity itself.
bool factor_inf_or_nan(double f) {
  return !std::isfinite(f);
}

// Sets up the header only. Texts, factor and reference code are still to be written, which
// make_record does before it hands the object out.
Record *allocate(int32_t type, const char *routine, const char *name, qo_errext *err) {
  Record *rec = qo_family::alloc<Record>(err, routine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, type, name);
  return rec;
}

// The tail of both constructors: the factor checked (positive and finite), then a record with
// the texts written through copy(to, from, size) and the factor.
template <class Text, class Copy>
qo_struct_t *make_record(int32_t type, const char *routine, const char *name, const Text *display,
                         const Text *plural, const Text *abbr, double factor, qo_errext *err,
                         Copy copy) {
  // The order picks the message: 0, -2 and negative infinity give QO_ERR_UNIT_FACTOR, while
  // positive infinity and NaN fail the first test and give QO_ERR_NAN_OR_INFINITY. The sign test
  // alone would let NaN through, since comparisons with NaN are false.
  const int32_t refused = factor_not_positive(factor)     ? QO_ERR_UNIT_FACTOR
                          : factor_pos_inf_or_nan(factor) ? QO_ERR_NAN_OR_INFINITY
                                                          : 0;
  if (refused != 0) {
    report_factor(err, refused, routine, name, factor);
    return nullptr;
  }
  // Allocated only once the factor is accepted, so a refusal has no record to release.
  Record *rec = allocate(type, routine, name, err);
  if (rec == nullptr) return nullptr;
  copy(rec->display, display, QO_UNIT_DISPLAY_SIZE);
  copy(rec->plural, plural, QO_UNIT_PLURAL_SIZE);
  copy(rec->abbr, abbr, QO_UNIT_ABBR_SIZE);
  rec->factor = factor;
  // A new unit has no reference code, and 0 stands for that. A code arrives later through
  // unit_set_refcode or, for a clone, from the unit it was copied from.
  rec->refcode = 0;
  return qo_family::object(rec);
}

}  // namespace

// The lenient path: too long texts only cause warnings, so a call can leave a message in err and
// still return a unit. Null comes back only for a refused factor or a failed allocation. Callers
// therefore have to judge success by the pointer, not by whether err holds something.
qo_struct_t *make_from_u16(int32_t type, const char *routine, const char *name,
                           const qo_uchar *display, const qo_uchar *plural, const qo_uchar *abbr,
                           double factor, qo_errext *err) {
  qo_err_clear(err);
  name = text_or_empty(name);
  display = text_or_empty(display);
  plural = text_or_empty(plural);
  abbr = text_or_empty(abbr);

  // Too long texts are cut; every warning names the unit, whichever field was too long.
  if (static_cast<int>(std::strlen(name)) > kNameMax) warn_too_long(err, routine, name);
  if (qo_strlen_u(display) > kDisplayMax) warn_too_long(err, routine, name);
  if (qo_strlen_u(plural) > kPluralMax) warn_too_long(err, routine, name);
  if (qo_strlen_u(abbr) > kAbbrMax) warn_too_long(err, routine, name);

  // make_record is shared by both text encodings; the lambda supplies the copy for this one. The
  // size it receives is the whole field with its terminator, such as 80 rather than 79.
  return make_record(type, routine, name, display, plural, abbr, factor, err,
                     [](qo_uchar *to, const qo_uchar *from, int size) {
                       qo_strncpy_u(to, from, size);
                     });
}

// The strict path: the first failing test decides the message and ends the call. Name length comes
// first, then for kFiniteFirst an infinite or NaN factor, then display, plural and abbreviation,
// and last the factor tests of make_record.
qo_struct_t *make_from_utf8(int32_t type, const char *routine, Utf8Order order, const char *name,
                            const char *display, const char *plural, const char *abbr,
                            double factor, qo_errext *err) {
  qo_err_clear(err);
  name = text_or_empty(name);
  display = text_or_empty(display);
  plural = text_or_empty(plural);
  abbr = text_or_empty(abbr);

  // This path refuses too long texts instead of cutting them.
  if (static_cast<int>(std::strlen(name)) > kNameMax) {
    warn_too_long(err, routine, name);
    return nullptr;
  }
  // Changes which message wins, not whether the unit is refused. With negative infinity a scale
  // unit reports QO_ERR_NAN_OR_INFINITY here, while an angular unit gets as far as make_record and
  // reports QO_ERR_UNIT_FACTOR. Zero and finite negative factors pass this test and are refused in
  // make_record for both orders.
  if (order == Utf8Order::kFiniteFirst && factor_inf_or_nan(factor)) {
    report_factor(err, QO_ERR_NAN_OR_INFINITY, routine, name, factor);
    return nullptr;
  }
  const struct {
    const char *text;
    int max;
  } texts[] = {{display, kDisplayMax}, {plural, kPluralMax}, {abbr, kAbbrMax}};
  for (const auto &t : texts) {
    if (utf8_units(t.text) > t.max) {
      // The warning carries the offending text itself, where make_from_u16 names the unit instead.
      warn_too_long(err, routine, t.text);
      return nullptr;
    }
  }
  // The texts are converted from UTF-8 straight into the record's fields; the loop above has
  // already made sure that they fit.
  return make_record(type, routine, name, display, plural, abbr, factor, err,
                     [](qo_uchar *to, const char *from, int size) {
                       qo_str_utf8_to_uni(to, from, size);
                     });
}

}  // namespace qo_unit_impl

namespace {

using qo_unit_impl::Record;
using qo_unit_impl::Utf8Order;

// What tells the four kinds apart.
struct UnitKind {
  int32_t type;
  // Answer of the factor getter for a handle that is not of this kind.
  double default_factor;
  // Has no row count; unit_find relies on the closing row of code 0 to stop.
  const qo_unit_tbl_entry *table;
  // Name shown in messages. It is the same for all constructors of the kind, so a failure in the
  // 16-bit or UTF-8 form is reported under this routine too.
  const char *routine;
  Utf8Order utf8_order;
};

// Angular units fall back to the degree, not to their base unit the radian; the other three kinds
// fall back to a factor of 1.
constexpr UnitKind kAngunit = {QO_TYPE_ANGUNIT, QO_DEG_TO_RAD, qo_angunit_tbl,
                               "qo_angunit_new_errext", Utf8Order::kFactorLast};
constexpr UnitKind kLinunit = {QO_TYPE_LINUNIT, 1.0, qo_linunit_tbl, "qo_linunit_new_errext",
                               Utf8Order::kFactorLast};
// The only one of the four kinds that tests for infinity and NaN before the text lengths.
constexpr UnitKind kScaleunit = {QO_TYPE_SCALEUNIT, 1.0, qo_scaleunit_tbl,
                                 "qo_scaleunit_new_errext", Utf8Order::kFiniteFirst};
constexpr UnitKind kAreaunit = {QO_TYPE_AREAUNIT, 1.0, qo_areaunit_tbl, "qo_areaunit_new_errext",
                                Utf8Order::kFactorLast};

// Marks a conversion or code lookup that has no answer. NaN is unequal even to itself, so callers
// have to test for it with isnan, not with ==.
double unit_nan() {
  return std::numeric_limits<double>::quiet_NaN();
}

// The gate for every accessor below: a handle that does not match the type gives null, and each
// caller turns that into its own fallback. The type may combine several bits, as in unit_clone.
// The result is writable even though the handle is const, so read-only callers keep it as a const
// Record.
Record *unit_record(const qo_struct_t *u, int32_t type) {
  return qo_family::as<Record>(u, type);
}

// The first row with the code; the end row (code 0) is never found.
const qo_unit_tbl_entry *unit_find(const qo_unit_tbl_entry *table, int32_t code) {
  if (code == 0) return nullptr;
  for (const qo_unit_tbl_entry *row = table; row->code != 0; ++row) {
    if (row->code == code) return row;
  }
  return nullptr;
}

// A wrong handle gives the kind's default rather than an error, so the result alone does not show
// whether u was a unit of this kind. The matching _p function tells the two apart.
double unit_factor(const UnitKind &k, const qo_struct_t *u) {
  const Record *rec = unit_record(u, k.type);
  return rec != nullptr ? rec->factor : k.default_factor;
}

int32_t unit_refcode(const UnitKind &k, const qo_struct_t *u) {
  const Record *rec = unit_record(u, k.type);
  return rec != nullptr ? rec->refcode : 0;
}

// Each buffer may be null to skip that text; the others need room for the full field, 80, 80 and
// 16 units. For a handle of another kind the buffers are left untouched, unlike in unit_text_u16.
// A result of 0 can mean either such a handle or a unit without a code.
int32_t unit_get_refcode(const UnitKind &k, const qo_struct_t *u, qo_uchar *display,
                         qo_uchar *plural, qo_uchar *abbr) {
  const Record *rec = unit_record(u, k.type);
  if (rec == nullptr) return 0;
  if (display != nullptr) qo_strncpy_u(display, rec->display, QO_UNIT_DISPLAY_SIZE);
  if (plural != nullptr) qo_strncpy_u(plural, rec->plural, QO_UNIT_PLURAL_SIZE);
  if (abbr != nullptr) qo_strncpy_u(abbr, rec->abbr, QO_UNIT_ABBR_SIZE);
  return rec->refcode;
}

// Longer texts are cut to their fields, as the constructors cut them.
void unit_set_refcode(const UnitKind &k, qo_struct_t *u, int32_t code, const qo_uchar *display,
                      const qo_uchar *plural, const qo_uchar *abbr) {
  Record *rec = unit_record(u, k.type);
  if (rec == nullptr) return;
  // Stored as given, without a lookup in the standard table. Name and factor stay as they were, so
  // the caller has to pass a code that belongs to this unit.
  rec->refcode = code;
  // Null keeps the present text, whereas an empty text replaces it.
  if (display != nullptr) qo_strncpy_u(rec->display, display, QO_UNIT_DISPLAY_SIZE);
  if (plural != nullptr) qo_strncpy_u(rec->plural, plural, QO_UNIT_PLURAL_SIZE);
  if (abbr != nullptr) qo_strncpy_u(rec->abbr, abbr, QO_UNIT_ABBR_SIZE);
}

enum class UnitText { kDisplay, kPlural, kAbbr };

// Returns a pointer into the record, valid only while the unit exists, so the callers copy from it
// at once. The default branch serves kAbbr and gives every path a result.
const qo_uchar *unit_field(const Record &rec, UnitText which) {
  switch (which) {
    case UnitText::kDisplay:
      return rec.display;
    case UnitText::kPlural:
      return rec.plural;
    default:
      return rec.abbr;
  }
}

qo_uchar *unit_text_u16(int32_t type, const qo_struct_t *u, qo_uchar *buffer, UnitText field,
                        int size) {
  if (buffer == nullptr) return nullptr;
  // Emptied before the handle is checked, so a handle of another kind yields an empty text instead
  // of whatever the buffer held before.
  buffer[0] = 0;
  const Record *rec = unit_record(u, type);
  if (rec != nullptr) qo_strncpy_u(buffer, unit_field(*rec, field), size);
  return buffer;
}

// Here size counts bytes. A 16-bit unit needs at most three bytes in UTF-8, so a full display name
// takes 79 * 3 + 1 = 238 of the 240 bytes and a full abbreviation 15 * 3 + 1 = 46 of 48.
char *unit_text_utf8(int32_t type, const qo_struct_t *u, char *buffer, UnitText field, int size) {
  if (buffer == nullptr) return nullptr;
  buffer[0] = '\0';
  const Record *rec = unit_record(u, type);
  if (rec != nullptr) qo_str_uni_to_utf8(buffer, unit_field(*rec, field), size);
  return buffer;
}

// The number to multiply a value in from by to get it in to: the value times from's factor is in
// the base unit, and dividing by to's factor leaves it. Factors of 1000 and 0.5 give 2000. Both
// handles must be of the given kind; otherwise the result is NaN, not a ratio built from default
// factors.
double unit_conversion(int32_t type, const qo_struct_t *from, const qo_struct_t *to) {
  const Record *a = unit_record(from, type);
  const Record *b = unit_record(to, type);
  if (a == nullptr || b == nullptr) return unit_nan();
  return a->factor / b->factor;
}

// An unknown code gives NaN, not the default factor that unit_factor falls back to.
double unit_factor_from_code(const UnitKind &k, int32_t code) {
  const qo_unit_tbl_entry *row = unit_find(k.table, code);
  return row != nullptr ? row->factor : unit_nan();
}

// Both codes are looked up in the table of one kind, so a code from another kind's table is not
// recognised as such. Either code without a row makes the whole result NaN.
double unit_conversion_from_codes(const UnitKind &k, int32_t from, int32_t to) {
  const qo_unit_tbl_entry *a = unit_find(k.table, from);
  const qo_unit_tbl_entry *b = unit_find(k.table, to);
  if (a == nullptr || b == nullptr) return unit_nan();
  return a->factor / b->factor;
}

// Clone through the given 16-bit constructor, then the identity and the reference code.
template <class Ctor>
qo_struct_t *unit_clone(int32_t type, const qo_struct_t *u, Ctor ctor) {
  const Record *rec = unit_record(u, type);
  if (rec == nullptr) return nullptr;
  // The constructor makes the copy independent of the source, with its own texts, and checks the
  // factor again.
  qo_struct_t *copy =
      ctor(qo_header_get_name(&rec->header), rec->display, rec->plural, rec->abbr, rec->factor);
  // The mask accepts any unit kind, because the type of the copy is whatever the passed
  // constructor made. QO_TYPE_AREAUNIT is added to it because the generic units are only the
  // linear, angular and scale kinds. The result is null if the constructor failed.
  Record *out = unit_record(copy, QO_TYPE_UNIT | QO_TYPE_AREAUNIT);
  if (out == nullptr) return nullptr;
  // Has to follow construction, since the constructor fills the header from the name alone and
  // sets the reference code to 0.
  qo_header_copy(&out->header, &rec->header);
  out->refcode = rec->refcode;
  return copy;
}

// A handle of another kind is left alone and not released. After a matching call the handle must
// not be used again.
void unit_del(int32_t type, qo_struct_t *u) {
  Record *rec = unit_record(u, type);
  if (rec != nullptr) qo_family::release(rec);
}

int32_t unit_eq(int32_t type, const qo_struct_t *a, const qo_struct_t *b) {
  const Record *ra = unit_record(a, type);
  const Record *rb = unit_record(b, type);
  // Two handles of a wrong kind are not equal to each other, even when they are the same pointer.
  if (ra == nullptr || rb == nullptr) return 0;
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  // Only name and factor decide. Units that differ in display, plural, abbreviation or reference
  // code still count as equal, so equality does not mean that two units are interchangeable for
  // output.
  return qo_eq(ra->factor, rb->factor) ? 1 : 0;
}

}  // namespace

// Every kind's members over its descriptor K.
#define QO_UNIT_DEFINE_KIND(t, K)                                                                \
  extern "C" int32_t qo_##t##_p(const qo_struct_t *u) {                                          \
    return unit_record(u, K.type) != nullptr;                                                    \
  }                                                                                              \
  extern "C" double qo_##t##_factor(const qo_struct_t *u) {                                      \
    return unit_factor(K, u);                                                                    \
  }                                                                                              \
  extern "C" int32_t qo_##t##_get_refcode(const qo_struct_t *u, qo_uchar *display,               \
                                          qo_uchar *plural, qo_uchar *abbr) {                    \
    return unit_get_refcode(K, u, display, plural, abbr);                                        \
  }                                                                                              \
  extern "C" void qo_##t##_set_refcode(qo_struct_t *u, int32_t code, const qo_uchar *display,    \
                                       const qo_uchar *plural, const qo_uchar *abbr) {           \
    unit_set_refcode(K, u, code, display, plural, abbr);                                         \
  }                                                                                              \
  extern "C" qo_uchar *qo_##t##_udisplay(const qo_struct_t *u, qo_uchar *buffer) {               \
    return unit_text_u16(K.type, u, buffer, UnitText::kDisplay, QO_UNIT_DISPLAY_SIZE);           \
  }                                                                                              \
  extern "C" qo_uchar *qo_##t##_uplural(const qo_struct_t *u, qo_uchar *buffer) {                \
    return unit_text_u16(K.type, u, buffer, UnitText::kPlural, QO_UNIT_PLURAL_SIZE);             \
  }                                                                                              \
  extern "C" qo_uchar *qo_##t##_uabbr(const qo_struct_t *u, qo_uchar *buffer) {                  \
    return unit_text_u16(K.type, u, buffer, UnitText::kAbbr, QO_UNIT_ABBR_SIZE);                 \
  }                                                                                              \
  extern "C" char *qo_##t##_display(const qo_struct_t *u, char *buffer) {                        \
    return unit_text_utf8(K.type, u, buffer, UnitText::kDisplay, QO_UNIT_DISPLAY_UTF8_SIZE);     \
  }                                                                                              \
  extern "C" char *qo_##t##_plural(const qo_struct_t *u, char *buffer) {                         \
    return unit_text_utf8(K.type, u, buffer, UnitText::kPlural, QO_UNIT_PLURAL_UTF8_SIZE);       \
  }                                                                                              \
  extern "C" char *qo_##t##_abbr(const qo_struct_t *u, char *buffer) {                           \
    return unit_text_utf8(K.type, u, buffer, UnitText::kAbbr, QO_UNIT_ABBR_UTF8_SIZE);           \
  }                                                                                              \
  extern "C" double qo_##t##_conversion_factor(const qo_struct_t *from, const qo_struct_t *to) { \
    return unit_conversion(K.type, from, to);                                                    \
  }                                                                                              \
  extern "C" double qo_##t##_factor_from_code(int32_t code) {                                    \
    return unit_factor_from_code(K, code);                                                       \
  }                                                                                              \
  extern "C" double qo_##t##_conversion_factor_from_codes(int32_t from, int32_t to) {            \
    return unit_conversion_from_codes(K, from, to);                                              \
  }                                                                                              \
  extern "C" qo_struct_t *qo_##t##_ext_new_errext(const char *name, const qo_uchar *display,     \
                                                  const qo_uchar *plural, const qo_uchar *abbr,  \
                                                  double factor, qo_errext *err) {               \
    return qo_unit_impl::make_from_u16(K.type, K.routine, name, display, plural, abbr, factor,   \
                                       err);                                                     \
  }                                                                                              \
  extern "C" qo_struct_t *qo_##t##_ext_new(const char *name, const qo_uchar *display,            \
                                           const qo_uchar *plural, const qo_uchar *abbr,         \
                                           double factor) {                                      \
    return qo_##t##_ext_new_errext(name, display, plural, abbr, factor, nullptr);                \
  }                                                                                              \
  extern "C" qo_struct_t *qo_##t##_ext_utf8_new_errext(const char *name, const char *display,    \
                                                       const char *plural, const char *abbr,     \
                                                       double factor, qo_errext *err) {          \
    return qo_unit_impl::make_from_utf8(K.type, K.routine, K.utf8_order, name, display, plural,  \
                                        abbr, factor, err);                                      \
  }                                                                                              \
  extern "C" qo_struct_t *qo_##t##_ext_utf8_new(const char *name, const char *display,           \
                                                const char *plural, const char *abbr,            \
                                                double factor) {                                 \
    return qo_##t##_ext_utf8_new_errext(name, display, plural, abbr, factor, nullptr);           \
  }                                                                                              \
  extern "C" qo_struct_t *qo_##t##_new_errext(const char *name, double factor, qo_errext *err) { \
    return qo_##t##_ext_utf8_new_errext(name, nullptr, nullptr, nullptr, factor, err);           \
  }                                                                                              \
  extern "C" qo_struct_t *qo_##t##_new(const char *name, double factor) {                        \
    return qo_##t##_ext_utf8_new_errext(name, nullptr, nullptr, nullptr, factor, nullptr);       \
  }                                                                                              \
  extern "C" qo_struct_t *qo_##t##_clone(const qo_struct_t *u) {                                 \
    return unit_clone(K.type, u, qo_##t##_ext_new);                                              \
  }                                                                                              \
  extern "C" void qo_##t##_del(qo_struct_t *u) {                                                 \
    unit_del(K.type, u);                                                                         \
  }                                                                                              \
  extern "C" int32_t qo_##t##_eq(const qo_struct_t *a, const qo_struct_t *b) {                   \
    return unit_eq(K.type, a, b);                                                                \
  }                                                                                              \
  extern "C" const qo_objvec qo_##t##_objvec = {K.type, qo_##t##_clone, qo_##t##_del,            \
                                                qo_##t##_eq};                                    \
  QO_FAMILY_DEFINE_STANDARD(t, K.type)

// Each line generates the exported functions of one kind and its qo_objvec table. The first
// argument is pasted into the function names and must match a QO_UNIT_DECLARE_KIND line in the
// header; the second must be a UnitKind declared above. A mismatched pair would compile but make
// objects of the wrong kind. The generated clone uses the constructor without an error argument,
// so a failed clone shows only as null.
QO_UNIT_DEFINE_KIND(angunit, kAngunit)
QO_UNIT_DEFINE_KIND(linunit, kLinunit)
QO_UNIT_DEFINE_KIND(scaleunit, kScaleunit)
QO_UNIT_DEFINE_KIND(areaunit, kAreaunit)

int32_t qo_linunit_refcode(const qo_struct_t *u) {
  // Written out by hand because only linear and area units offer this short form. For the other
  // kinds the code is read through their get_refcode function, with null for the three buffers.
  return unit_refcode(kLinunit, u);
}
int32_t qo_areaunit_refcode(const qo_struct_t *u) {
  return unit_refcode(kAreaunit, u);
}
