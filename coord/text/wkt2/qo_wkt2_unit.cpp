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

// A unit kind as this dialect reads it: the shared model and the routine of its messages.
struct UnitKind {
  const qo_wkt_frame::UnitModel &model;
  const char *routine;
};

const UnitKind kAngular = {qo_wkt_frame::kAngularUnit, "angleunit"};
const UnitKind kLinear = {qo_wkt_frame::kLinearUnit, "lengthunit"};
const UnitKind kScale = {qo_wkt_frame::kScaleUnit, "scaleunit"};
const UnitKind kAny = {qo_wkt_frame::kAnyUnit, "unit"};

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

qo_struct_t *read_unit(const UnitKind &kind, const qo_wkt_tokens *tokens, const char *auth,
                       int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, kind.routine, kUnitMinInside, &span)) return nullptr;
  if (kind.model.type == QO_TYPE_UNIT) {
    const char *keyword = tokens->tokens[index].token;
    if (qo_strcmp_ci(keyword, "angleunit") == 0)
      return qo_wkt2_angunit_from_tokens(tokens, auth, index, end, err);
    if (qo_strcmp_ci(keyword, "lengthunit") == 0)
      return qo_wkt2_linunit_from_tokens(tokens, auth, index, end, err);
    if (qo_strcmp_ci(keyword, "scaleunit") == 0)
      return qo_wkt2_scaleunit_from_tokens(tokens, auth, index, end, err);
  }
  const char *name = tokens->tokens[index + 1].token;
  bool noted = false;
  double factor = 0.0;
  if (!qo_wkt_frame::read_unit_factor(tokens, index, span, name, err, kind.model.factor_at_once,
                                      &factor, &noted))
    return nullptr;
  if (kind.model.snap != nullptr) factor = kind.model.snap(name, factor);

  UnitChildren children;
  if (!read_children(tokens, auth, index + 3, span, err, name, children)) return nullptr;
  if (noted || children.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE] = "";
  qo_wkt_frame::UnitMaker make = kind.model.make;
  if (kind.model.type == QO_TYPE_UNIT) {
    // The untyped unit takes the kind of the standard unit its name and factor match.
    qo_wkt_frame::untyped_unit_name(name, auth, canon, orig);
    int32_t found = QO_TYPE_UNIT;
    factor = qo_anyunit_validate(canon, factor, &found);
    make = qo_wkt_frame::unit_maker(found);
  } else {
    canonical_name(kind.model.type, name, auth, canon, orig);
  }
  auto text = [&](int32_t k) { return children.display ? children.texts[k] : nullptr; };
  qo_struct_t *unit = make(canon, text(0), text(1), text(2), factor, err);
  if (unit == nullptr) return nullptr;
  stamp(unit, orig);
  kind.model.set_authority(unit, children.id.release());
  return unit;
}

int32_t write_unit(int32_t type, const char *keyword, const qo_struct_t *obj, const char *auth,
                   int32_t flags, int32_t size, char *buf) {
  const qo_wkt_frame::UnitAccess &access = qo_wkt_frame::unit_access(type);
  qo_struct_t *unit = const_cast<qo_struct_t *>(obj);
  char name[QO_HEADER_NAME_SIZE];
  qo_wkt_frame::unit_name_to_write(obj, type, auth, flags, name);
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

int32_t write_untyped(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                      char *buf) {
  return write_unit(QO_TYPE_UNIT, "UNIT", obj, auth, flags, size, buf);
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
  return write_unit(QO_TYPE_ANGUNIT, "ANGLEUNIT", obj, auth, flags, size, buf);
}

int32_t qo_wkt2_linunit_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  if (!writable(obj, qo_object_type(obj) == QO_TYPE_LINUNIT, flags, size, buf)) return 0;
  return write_unit(QO_TYPE_LINUNIT, "LENGTHUNIT", obj, auth, flags, size, buf);
}

int32_t qo_wkt2_scaleunit_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                 int32_t size, char *buf) {
  if (!writable(obj, qo_object_type(obj) == QO_TYPE_SCALEUNIT, flags, size, buf)) return 0;
  return write_unit(QO_TYPE_SCALEUNIT, "SCALEUNIT", obj, auth, flags, size, buf);
}

int32_t qo_wkt2_unit_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                            char *buf) {
  static constexpr qo_wkt_frame::UnitWriters kWriters = {
      qo_wkt2_angunit_to_str, qo_wkt2_linunit_to_str, qo_wkt2_scaleunit_to_str, write_untyped};
  return qo_wkt_frame::write_unit_of_any_kind(obj, auth, flags, size, buf, kWriters);
}
