/* WKT2 unit elements: ANGLEUNIT, LENGTHUNIT, SCALEUNIT and the untyped UNIT, read into unit
 * objects whose factors snap to the standard unit tables (the untyped one taking the kind of the
 * standard unit it matches), and written back with their DISPLAY texts and identifier. The
 * systems, datums, parameters and axes that hold units read and write them through these. */
#include <cstdio>
#include <cstring>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt2/qo_wkt2.h"

namespace {

using namespace qo_wkt2_frame;

constexpr int32_t kMsgNoFactor = 455;
constexpr int32_t kMsgFactor = 422;
constexpr int32_t kMsgNumber = 475;
// The name and the factor.
constexpr int32_t kUnitMinInside = 2;
// Tokens nested in DISPLAY: display name, plural name, abbreviation.
constexpr int32_t kDisplayTexts = 3;
constexpr const char kDisplayKeyword[] = "DISPLAY";
// Limits of the written display texts with their quotes doubled (the unit's UTF-8 fields).
constexpr int32_t kDisplayLimit = QO_UNIT_DISPLAY_UTF8_SIZE;
constexpr int32_t kPluralLimit = QO_UNIT_PLURAL_UTF8_SIZE;
constexpr int32_t kAbbrLimit = QO_UNIT_ABBR_UTF8_SIZE;
constexpr int32_t kDisplayBufSize = QO_UNIT_DISPLAY_UTF8_SIZE + 16;

// How a factor that is not a number or not above 0 ends the read.
enum class FactorFailure {
  kAtOnce,        // null at once
  kAfterChildren  // at once with an error record, else noted and the children still read
};

using make_fn = qo_struct_t *(*)(const char *, const char *, const char *, const char *, double,
                                 qo_errext *);
using set_fn = void (*)(qo_struct_t *, qo_struct_t *);

struct UnitKind {
  int32_t type;
  const char *routine;
  double (*snap)(const char *, double);  // null: the factor is kept as read
  make_fn make;
  set_fn set_authority;
  FactorFailure factor_failure;
};

const UnitKind kAngular = {QO_TYPE_ANGUNIT,          "angleunit",
                           qo_angunit_validate,      qo_angunit_ext_utf8_new_errext,
                           qo_angunit_authority_set, FactorFailure::kAtOnce};
const UnitKind kLinear = {QO_TYPE_LINUNIT,          "lengthunit",
                          qo_linunit_validate,      qo_linunit_ext_utf8_new_errext,
                          qo_linunit_authority_set, FactorFailure::kAtOnce};
const UnitKind kScale = {QO_TYPE_SCALEUNIT,
                         "scaleunit",
                         nullptr,
                         qo_scaleunit_ext_utf8_new_errext,
                         qo_scaleunit_authority_set,
                         FactorFailure::kAfterChildren};
const UnitKind kAny = {
    QO_TYPE_UNIT, "unit", nullptr, nullptr, qo_unit_authority_set, FactorFailure::kAfterChildren};

// What the children of a unit element gave.
struct UnitChildren {
  char texts[kDisplayTexts][kDisplayBufSize] = {{0}, {0}, {0}};
  bool display = false;
  Part id;
  bool noted = false;
};

// Reads the children from i to the span: DISPLAY, the first identifier, and skips the rest.
// False when the read must stop at once.
bool read_children(const qo_wkt_tokens *tokens, const char *auth, int32_t i, int32_t span,
                   qo_errext *err, const char *name, UnitChildren &out) {
  while (i < span) {
    const char *keyword = tokens->tokens[i].token;
    if (qo_strcmp_ci(keyword, kDisplayKeyword) == 0) {
      const int32_t count = qo_wkt2_subobj_count(tokens, i);
      if (count == kDisplayTexts) {
        for (int32_t k = 0; k < kDisplayTexts; ++k)
          qo_strncpy(out.texts[k], tokens->tokens[i + 1 + k].token, kDisplayBufSize);
        out.display = true;
      } else {
        fail(err, kMsgFewTokens, name, kDisplayKeyword);
      }
      i += 1 + count;
      continue;
    }
    if (!out.id && qo_wkt2_authority_check(keyword) != 0) {
      if (read_id(tokens, auth, &i, span, err, name, out.id, &out.noted) < 0) return false;
      continue;
    }
    i = skip(tokens, i, span);
  }
  return true;
}

// The untyped unit's name asks the angular, then the linear, then the scale synonyms, each only
// when the one before did not replace the name.
void any_unit_name(const char *name, const char *auth, char *canon, char *orig) {
  char current[QO_SYNONYM_NAME_SIZE];
  qo_strncpy(current, name, sizeof current);
  for (int32_t type : {QO_TYPE_ANGUNIT, QO_TYPE_LINUNIT, QO_TYPE_SCALEUNIT}) {
    actual_name(type, current, auth, canon, orig);
    if (orig[0] != '\0') return;
    qo_strncpy(current, canon, sizeof current);
  }
}

make_fn maker_of(int32_t kind) {
  switch (kind) {
    case QO_TYPE_ANGUNIT:
      return qo_angunit_ext_utf8_new_errext;
    case QO_TYPE_LINUNIT:
      return qo_linunit_ext_utf8_new_errext;
    case QO_TYPE_SCALEUNIT:
      return qo_scaleunit_ext_utf8_new_errext;
    default:
      return qo_unit_ext_utf8_new_errext;
  }
}

qo_struct_t *read_unit(const UnitKind &kind, const qo_wkt_tokens *tokens, const char *auth,
                       int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, kind.routine, kUnitMinInside, &span)) return nullptr;
  if (kind.type == QO_TYPE_UNIT) {
    const char *keyword = tokens->tokens[index].token;
    if (qo_strcmp_ci(keyword, "angleunit") == 0)
      return qo_wkt2_angunit_from_tokens(tokens, auth, index, end, err);
    if (qo_strcmp_ci(keyword, "lengthunit") == 0)
      return qo_wkt2_linunit_from_tokens(tokens, auth, index, end, err);
    if (qo_strcmp_ci(keyword, "scaleunit") == 0)
      return qo_wkt2_scaleunit_from_tokens(tokens, auth, index, end, err);
  }
  const int32_t level = tokens->tokens[index].depth + 1;
  const char *name = tokens->tokens[index + 1].token;
  const qo_wkt_token &ft = tokens->tokens[index + 2];
  if (ft.depth != level) {
    fail(err, kMsgNoFactor, name, name);
    return nullptr;
  }
  bool noted = false;
  int ok = 0;
  double factor = qo_atod_chk(ft.token, &ok);
  if (!ok) {
    fail(err, kMsgNumber, name, ft.token);
  } else if (factor <= 0.0) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_STRING, kMsgFactor, name, "%s: %f", name, factor);
  }
  if (!ok || factor <= 0.0) {
    if (kind.factor_failure == FactorFailure::kAtOnce || err != nullptr) return nullptr;
    noted = true;
  }
  if (kind.snap != nullptr) factor = kind.snap(name, factor);

  UnitChildren children;
  if (!read_children(tokens, auth, index + 3, span, err, name, children)) return nullptr;
  if (noted || children.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE] = "";
  make_fn make = kind.make;
  if (kind.type == QO_TYPE_UNIT) {
    any_unit_name(name, auth, canon, orig);
    int32_t found = QO_TYPE_UNIT;
    factor = qo_anyunit_validate(canon, factor, &found);
    make = maker_of(found);
  } else {
    actual_name(kind.type, name, auth, canon, orig);
  }
  auto text = [&](int32_t k) { return children.display ? children.texts[k] : nullptr; };
  qo_struct_t *unit = make(canon, text(0), text(1), text(2), factor, err);
  if (unit == nullptr) return nullptr;
  stamp(unit, orig);
  kind.set_authority(unit, children.id.release());
  return unit;
}

// One unit kind's accessors, so that one writer serves all kinds.
struct UnitAccess {
  double (*factor)(const qo_struct_t *);
  char *(*display)(const qo_struct_t *, char *);
  char *(*plural)(const qo_struct_t *, char *);
  char *(*abbr)(const qo_struct_t *, char *);
  qo_struct_t *(*authority)(qo_struct_t *);
};

constexpr UnitAccess kAngularAccess = {qo_angunit_factor, qo_angunit_display, qo_angunit_plural,
                                       qo_angunit_abbr, qo_angunit_authority};
constexpr UnitAccess kLinearAccess = {qo_linunit_factor, qo_linunit_display, qo_linunit_plural,
                                      qo_linunit_abbr, qo_linunit_authority};
constexpr UnitAccess kScaleAccess = {qo_scaleunit_factor, qo_scaleunit_display, qo_scaleunit_plural,
                                     qo_scaleunit_abbr, qo_scaleunit_authority};
constexpr UnitAccess kAnyAccess = {qo_unit_factor, qo_unit_display, qo_unit_plural, qo_unit_abbr,
                                   qo_unit_authority};

// The name of a unit of no particular kind under an authority: the first spelling that the
// linear, angular or scale synonyms keep for it, else the stored name.
const char *any_unit_name_to_write(const qo_struct_t *obj, const char *auth, int32_t flags,
                                   char *buf) {
  if ((flags & QO_WKT_STORED_NAME) != 0 || auth == nullptr || auth[0] == '\0')
    return name_to_write(obj, QO_TYPE_UNIT, nullptr, flags, buf);
  const qo_header *header = qo_header_get(obj);
  const char *stored = header != nullptr ? qo_header_get_name(header) : "";
  if (stored == nullptr) stored = "";
  qo_strncpy(buf, stored, QO_HEADER_NAME_SIZE);
  for (int32_t type : {QO_TYPE_LINUNIT, QO_TYPE_ANGUNIT, QO_TYPE_SCALEUNIT}) {
    char canon[QO_SYNONYM_NAME_SIZE];
    char spelling[QO_SYNONYM_NAME_SIZE] = "";
    qo_synonym_lookup_by_act(type, stored, auth, canon, spelling);
    if (spelling[0] != '\0') {
      qo_strncpy(buf, spelling, QO_HEADER_NAME_SIZE);
      break;
    }
  }
  return buf;
}

int32_t write_unit(const UnitAccess &access, int32_t type, const char *keyword,
                   const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                   char *buf) {
  qo_struct_t *unit = const_cast<qo_struct_t *>(obj);
  char name[QO_HEADER_NAME_SIZE];
  if (type == QO_TYPE_UNIT)
    any_unit_name_to_write(obj, auth, flags, name);
  else
    name_to_write(obj, type, auth, flags, name);
  char auth_text[QO_WKT_PART_SIZE];
  authority_text(access.authority(unit), nullptr, flags, auth_text);
  char factor[QO_DTOA_BUFSIZE];
  number(access.factor(obj), factor);

  char display[QO_WKT_PART_SIZE * 2] = "";
  if ((flags & QO_WKT_UNIT_TEXTS) != 0) {
    char texts[kDisplayTexts][kDisplayBufSize];
    const int32_t limits[kDisplayTexts] = {kDisplayLimit, kPluralLimit, kAbbrLimit};
    const auto getters = {access.display, access.plural, access.abbr};
    bool any = false;
    int32_t k = 0;
    for (auto get : getters) {
      texts[k][0] = '\0';
      get(obj, texts[k]);
      qo_wkt2_fix_str(texts[k], limits[k]);
      any = any || texts[k][0] != '\0';
      ++k;
    }
    if (any)
      std::snprintf(display, sizeof display, "DISPLAY[\"%s\",\"%s\",\"%s\"]", texts[0], texts[1],
                    texts[2]);
  }

  Assembler out(buf, size);
  head(out, keyword, name);
  out.piece(factor);
  out.piece(display);
  out.piece(auth_text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

}  // namespace

#define QO_WKT2_DEFINE_UNIT_READERS(t, KIND, KWDS)                                          \
  qo_struct_t *qo_wkt2_##t##_from_tokens(const qo_wkt_tokens *tokens, const char *auth,     \
                                         int32_t index, int32_t *end, qo_errext *err) {     \
    return read_unit(KIND, tokens, auth, index, end, err);                                  \
  }                                                                                         \
  qo_struct_t *qo_wkt2_##t##_from_str(const char *text, const char *auth, qo_errext *err) { \
    return read_str(text, auth, err, KWDS, KIND.routine, qo_wkt2_##t##_from_tokens);        \
  }

QO_WKT2_DEFINE_UNIT_READERS(angunit, kAngular, qo_wkt2_angunit_kwds)
QO_WKT2_DEFINE_UNIT_READERS(linunit, kLinear, qo_wkt2_linunit_kwds)
QO_WKT2_DEFINE_UNIT_READERS(scaleunit, kScale, qo_wkt2_scaleunit_kwds)
// The untyped unit's text must begin with its element.
QO_WKT2_DEFINE_UNIT_READERS(unit, kAny, nullptr)

int32_t qo_wkt2_angunit_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  if (!writable(obj, qo_object_type(obj) == QO_TYPE_ANGUNIT, flags, size, buf)) return 0;
  return write_unit(kAngularAccess, QO_TYPE_ANGUNIT, "ANGLEUNIT", obj, auth, flags, size, buf);
}

int32_t qo_wkt2_linunit_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  if (!writable(obj, qo_object_type(obj) == QO_TYPE_LINUNIT, flags, size, buf)) return 0;
  return write_unit(kLinearAccess, QO_TYPE_LINUNIT, "LENGTHUNIT", obj, auth, flags, size, buf);
}

int32_t qo_wkt2_scaleunit_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                 int32_t size, char *buf) {
  if (!writable(obj, qo_object_type(obj) == QO_TYPE_SCALEUNIT, flags, size, buf)) return 0;
  return write_unit(kScaleAccess, QO_TYPE_SCALEUNIT, "SCALEUNIT", obj, auth, flags, size, buf);
}

int32_t qo_wkt2_unit_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                            char *buf) {
  const int32_t type = qo_object_type(obj);
  // Area units are no WKT2 unit.
  const bool of_type = qo_object_p(obj) && type != QO_TYPE_AREAUNIT && (type & QO_TYPE_UNIT) != 0;
  if (!writable(obj, of_type, flags, size, buf)) return 0;
  switch (type) {
    case QO_TYPE_ANGUNIT:
      return qo_wkt2_angunit_to_str(obj, auth, flags, size, buf);
    case QO_TYPE_LINUNIT:
      return qo_wkt2_linunit_to_str(obj, auth, flags, size, buf);
    case QO_TYPE_SCALEUNIT:
      return qo_wkt2_scaleunit_to_str(obj, auth, flags, size, buf);
    default:
      return write_unit(kAnyAccess, QO_TYPE_UNIT, "UNIT", obj, auth, flags, size, buf);
  }
}
