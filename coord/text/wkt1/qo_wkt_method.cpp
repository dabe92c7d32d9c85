/* WKT (version 1) elements that name an algorithm or carry its values: PROJECTION, METHOD,
 * VTMETHOD and HTMETHOD made from the engine's lists by name, PARAMETER (a named value with an
 * optional unit) and ARRAY (a named list of up to 16 numbers). Whether a parameter suits the
 * system or transformation that holds it is for the readers of those objects to decide. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>

#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

using namespace qo_wkt_frame;

// Used for the values of an ARRAY only; the value of a PARAMETER is read by read_parameter_value,
// which gets the error record itself.
constexpr int32_t kMsgNumber = 475;
constexpr int32_t kMsgDuplicateUnit = 416;
constexpr int32_t kAlgorithmMinTokens = 2;
// Keyword, name and value. The children of a PARAMETER are therefore looked for from index + 3.
constexpr int32_t kParameterMinTokens = 3;

/* ---- Algorithm elements ---- */

struct AlgorithmKind {
  // Selects the names to search, both when canonical_name reads a name and when name_to_write
  // chooses one.
  int32_t type;
  const char *keyword;  // read, and the routine name of its messages
  const char *written;
  // Builds the object from its canonical name; a null result ends the reading.
  qo_struct_t *(*make)(const char *, qo_errext *);
  // The type test whose result decides, through writable, whether an object may be written by this
  // kind.
  int32_t (*is)(const qo_struct_t *);
};

// These rows are filled by position, so their order must follow the struct. A further algorithm
// element needs a row here and a QO_WKT_DEFINE_ALGORITHM line below.
const AlgorithmKind kProjection = {QO_TYPE_PROJECTION, "projection", "PROJECTION",
                                   qo_projlist_projection_from_name, qo_projection_p};
const AlgorithmKind kMethod = {QO_TYPE_METHOD, "method", "METHOD", qo_methlist_method_from_name,
                               qo_method_p};
const AlgorithmKind kVtmethod = {QO_TYPE_VTMETHOD, "vtmethod", "VTMETHOD",
                                 qo_vtmethlist_vtmethod_from_name, qo_vtmethod_p};
const AlgorithmKind kHtmethod = {QO_TYPE_HTMETHOD, "htmethod", "HTMETHOD",
                                 qo_htmethlist_htmethod_from_name, qo_htmethod_p};

// Serves all four algorithm elements. The object itself comes from the engine's list by name, so
// the text adds only the spelling that was read and the identity children.
qo_struct_t *read_algorithm(const AlgorithmKind &kind, const qo_wkt_tokens *tokens,
                            const char *auth, int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, kind.keyword, kAlgorithmMinTokens, {kind.keyword},
             kind.keyword, &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  IdChildren children;
  int32_t i = index + 2;
  // Children that carry no identity are skipped without a message, a PARAMETER inside a METHOD for
  // example.
  while (i < span) {
    const int rc = read_id_child(tokens, auth, &i, span, err, name, children);
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }
  if (children.noted) return nullptr;
  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  // The list is searched with canon, so a synonym in the text finds the same entry, while orig
  // keeps the spelling for stamp.
  canonical_name(kind.type, name, auth, canon, orig);
  qo_struct_t *obj = kind.make(canon, err);
  if (obj == nullptr) return nullptr;
  stamp(obj, orig);
  adopt_children(obj, children);
  return obj;
}

// The algorithm and parameter writers share everything but the value of a parameter.
int32_t write_named(const qo_struct_t *obj, int32_t type, const char *keyword, const char *value,
                    const char *auth, int32_t flags, int32_t size, char *buf) {
  // The name written can differ from the stored one, as it depends on the type, the authority and
  // the flags.
  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, type, auth, flags, name);
  char auth_text[QO_WKT_PART_SIZE];
  char disp_text[QO_WKT_LARGE_PART_SIZE];
  authority_text(qo_object_authority(const_cast<qo_struct_t *>(obj)), nullptr, flags, auth_text);
  dispname_text(qo_object_dispname(obj), nullptr, flags, disp_text);
  Assembler out(buf, size);
  out.head(keyword, name);
  // Algorithms pass a null value and so have nothing between the name and the identity parts.
  if (value != nullptr) out.piece(value);
  out.piece(disp_text);
  out.piece(auth_text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

int32_t write_algorithm(const AlgorithmKind &kind, const qo_struct_t *obj, const char *auth,
                        int32_t flags, int32_t size, char *buf) {
  if (!writable(obj, kind.is(obj) != 0, flags, size, buf)) return 0;
  return write_named(obj, kind.type, kind.written, nullptr, auth, flags, size, buf);
}

/* ---- Parameter ---- */

// Deletes a unit read for a parameter unless the parameter took it.
struct UnitHolder {
  // Null until a unit has been read. Copying is disabled because two holders of the same unit
  // would both delete it.
  qo_struct_t *unit = nullptr;
  UnitHolder() = default;
  UnitHolder(const UnitHolder &) = delete;
  UnitHolder &operator=(const UnitHolder &) = delete;
  ~UnitHolder() {
    if (unit != nullptr) qo_object_del(unit);
  }
};

qo_struct_t *read_parameter(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                            int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "parameter", kParameterMinTokens, {"parameter"}, "parameter",
             &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  bool noted = false;
  double value = 0.0;
  // Takes the token at index + 2. A false result ends the reading at once, while a fault marked in
  // noted lets the children be scanned before the parameter is refused.
  if (!read_parameter_value(tokens, index, span, name, err, false, &value, &noted)) return nullptr;

  IdChildren children;
  UnitHolder unit;
  int32_t i = index + 3;
  while (i < span) {
    const int rc = read_id_child(tokens, auth, &i, span, err, name, children);
    if (rc < 0) return nullptr;
    if (rc > 0) continue;
    if (qo_strcmp_ci(tokens->tokens[i].token, "unit") != 0) {
      i = skip(tokens, i, span);
      continue;
    }
    // Without an error record the second UNIT is skipped and the first one kept, but noted still
    // makes the final result null.
    if (unit.unit != nullptr) {
      fail(err, kMsgDuplicateUnit, name, name);
      if (err != nullptr) return nullptr;
      noted = true;
      i = skip(tokens, i, span);
      continue;
    }
    // Starts at span so that next_position has a defined value even if the unit reader returns
    // without setting it.
    int32_t child_end = span;
    unit.unit = qo_wkt_unit_from_tokens(tokens, auth, i, &child_end, err);
    if (unit.unit == nullptr) {
      if (err != nullptr) return nullptr;
      noted = true;
    }
    i = next_position(child_end, i, span);
  }
  if (noted || children.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_PARAMETER, name, auth, canon, orig);
  // unit.unit is null when the element has no UNIT, so a parameter without a unit is built by the
  // same call.
  qo_struct_t *parameter = qo_parameter_ext_new_errext(canon, unit.unit, value, err);
  if (parameter == nullptr) return nullptr;
  // The parameter holds the unit now. Without this line the holder's destructor would delete it on
  // return.
  unit.unit = nullptr;
  stamp(parameter, orig);
  adopt_children(parameter, children);
  return parameter;
}

/* ---- Array ---- */

constexpr int32_t kMsgNoCount = 448;
// One message for every way the count can be wrong: negative, above the maximum, or not equal to
// the number of values present.
constexpr int32_t kMsgCount = 425;
constexpr int32_t kMsgDuplicateDispname = 470;
// Keyword, name and count, so an array with no values is still complete.
constexpr int32_t kArrayMinTokens = 3;
// Tokens of an ARRAY element before its values: keyword, name and count.
constexpr int32_t kArrayHead = 3;

// The count as a decimal integer: leading blanks and a sign allowed, the leading digits taken,
// anything after them ignored, 0 without digits. Out-of-range counts are held at the int limits
// so that they are refused, never wrapped into a small count.
int32_t array_count(const char *text) {
  // Where long has 64 bits, 4294967298 would become 2 if it were simply cast. Where it has 32,
  // strtol already stops at the limits and the two tests change nothing.
  const long n = std::strtol(text, nullptr, 10);
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(n);
}

// Tokens of the element, less those of the DISPNAME elements after the values.
int32_t counted_tokens(const qo_wkt_tokens *tokens, int32_t index, int32_t span, int32_t level,
                       int32_t n) {
  // ARRAY["a",2,1.5,2.5,DISPNAME["b"]] has 7 tokens. The DISPNAME element takes 2 of them, which
  // leaves 5, the 3 head tokens plus the 2 values.
  int32_t counted = span - index;
  int32_t i = index + kArrayHead + n;
  // The scan starts after the n places for values. A DISPNAME standing in one of those places is
  // not subtracted, so the total does not match and the array is refused.
  while (i < span) {
    if (tokens->tokens[i].depth == level &&
        qo_strcmp_ci(tokens->tokens[i].token, "dispname") == 0) {
      const int32_t e = skip(tokens, i, span);
      counted -= e - i;
      i = e;
    } else {
      ++i;
    }
  }
  return counted;
}

qo_struct_t *read_array(const qo_wkt_tokens *tokens, const char *auth, int32_t index, int32_t *end,
                        qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "array", kArrayMinTokens, {"array"}, "array", &span))
    return nullptr;
  const int32_t level = tokens->tokens[index].depth + 1;
  const char *name = tokens->tokens[index + 1].token;
  const qo_wkt_token &ct = tokens->tokens[index + 2];
  // Here the count is missing and a nested token stands in its place. Nothing after it can be
  // located without the count, so this fails even without an error record.
  if (ct.depth > level) {
    fail(err, kMsgNoCount, name, name);
    return nullptr;
  }
  const int32_t n = array_count(ct.token);
  // The order of these tests matters. The range check comes first so that kArrayHead + n cannot
  // overflow, and the length check comes before counted_tokens so that all n values lie inside the
  // element.
  if (n < 0 || n > QO_ARRAY_MAX_VALUES || span - index < kArrayHead + n ||
      counted_tokens(tokens, index, span, level, n) != kArrayHead + n) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_STRING, kMsgCount, name, "%s: %d", name, n);
    return nullptr;
  }
  bool noted = false;
  // Sized for the largest count allowed, which the test above has enforced, so the loop cannot run
  // past its end.
  double values[QO_ARRAY_MAX_VALUES] = {};
  for (int32_t k = 0; k < n; ++k) {
    const qo_wkt_token &t = tokens->tokens[index + kArrayHead + k];
    int ok = 0;
    values[k] = qo_atod_chk(t.token, &ok);
    if (!ok) {
      fail(err, kMsgNumber, name, t.token);
      if (err != nullptr) return nullptr;
      noted = true;
    }
  }
  // By the count above, only DISPNAME elements follow the values.
  IdChildren children;
  int32_t i = index + kArrayHead + n;
  while (i < span) {
    // A second DISPNAME stops the reading if there is an error record. Otherwise it is skipped and
    // the array is refused after the loop.
    if (children.dispname != nullptr) {
      fail(err, kMsgDuplicateDispname, name, name);
      if (err != nullptr) return nullptr;
      noted = true;
      i = skip(tokens, i, span);
      continue;
    }
    int32_t child_end = span;
    children.dispname = qo_wkt_dispname_from_tokens(tokens, auth, i, &child_end, err);
    if (children.dispname == nullptr) {
      if (err != nullptr) return nullptr;
      noted = true;
    }
    i = next_position(child_end, i, span);
  }
  if (noted) return nullptr;
  // The name is passed on as read, with no synonym lookup, unlike the names of algorithms and
  // parameters.
  qo_struct_t *array = qo_array_new_errext(name, n, values, err);
  if (array == nullptr) return nullptr;
  stamp(array, "");
  // The display name is the only child an array can have, so it is set directly instead of through
  // adopt_children. Clearing the pointer leaves the array as its only holder.
  qo_array_dispname_set(array, children.dispname);
  children.dispname = nullptr;
  return array;
}

}  // namespace

/* ---- Entry points of the algorithm elements ---- */

#define QO_WKT_DEFINE_ALGORITHM(t, KIND)                                                   \
  qo_struct_t *qo_wkt_##t##_from_tokens(const qo_wkt_tokens *tokens, const char *auth,     \
                                        int32_t index, int32_t *end, qo_errext *err) {     \
    return read_algorithm(KIND, tokens, auth, index, end, err);                            \
  }                                                                                        \
  qo_struct_t *qo_wkt_##t##_from_str(const char *text, const char *auth, qo_errext *err) { \
    return read_str(text, auth, err, KIND.keyword, nullptr, KIND.keyword,                  \
                    qo_wkt_##t##_from_tokens);                                             \
  }                                                                                        \
  int32_t qo_wkt_##t##_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,     \
                              int32_t size, char *buf) {                                   \
    return write_algorithm(KIND, obj, auth, flags, size, buf);                             \
  }

// Each line defines three functions. The first gives qo_wkt_projection_from_tokens,
// qo_wkt_projection_from_str and qo_wkt_projection_to_str, all working from the kProjection row.
QO_WKT_DEFINE_ALGORITHM(projection, kProjection)
QO_WKT_DEFINE_ALGORITHM(method, kMethod)
QO_WKT_DEFINE_ALGORITHM(vtmethod, kVtmethod)
QO_WKT_DEFINE_ALGORITHM(htmethod, kHtmethod)

/* ---- PARAMETER ---- */

qo_struct_t *qo_wkt_parameter_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                          int32_t index, int32_t *end, qo_errext *err) {
  return read_parameter(tokens, auth, index, end, err);
}

qo_struct_t *qo_wkt_parameter_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "parameter", nullptr, "parameter", qo_wkt_parameter_from_tokens);
}

int32_t qo_wkt_parameter_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                int32_t size, char *buf) {
  if (!writable(obj, qo_parameter_p(obj) != 0, flags, size, buf)) return 0;
  char number[QO_DTOA_BUFSIZE];
  // The value is turned into text here, so write_named can treat it as one more piece after the
  // name.
  qo_dtoa(number, QO_DTOA_PRECISION, qo_parameter_value(obj));
  return write_named(obj, QO_TYPE_PARAMETER, "PARAMETER", number, auth, flags, size, buf);
}

/* ---- ARRAY ---- */

qo_struct_t *qo_wkt_array_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                      int32_t *end, qo_errext *err) {
  return read_array(tokens, auth, index, end, err);
}

qo_struct_t *qo_wkt_array_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "array", nullptr, "array", qo_wkt_array_from_tokens);
}

// The stored name always, and no authority: an array is written as it was made.
int32_t qo_wkt_array_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t size,
                            char *buf) {
  if (!writable(obj, qo_array_p(obj) != 0, flags, size, buf)) return 0;
  char disp_text[QO_WKT_LARGE_PART_SIZE];
  dispname_text(qo_array_dispname(obj), nullptr, flags, disp_text);
  const qo_header *header = qo_header_get(obj);
  Assembler out(buf, size);
  out.head("ARRAY", header != nullptr ? qo_header_get_name(header) : "");
  // The count is held between 0 and QO_ARRAY_MAX_VALUES before it is written. The loop below uses
  // the same n, so it never reads more values than the reader would accept.
  int32_t n = qo_array_num_values(obj);
  if (n < 0) n = 0;
  if (n > QO_ARRAY_MAX_VALUES) n = QO_ARRAY_MAX_VALUES;
  char number[QO_DTOA_BUFSIZE];
  std::snprintf(number, sizeof number, "%d", n);
  // The count goes before the values because the reader needs it to know where they end and a
  // DISPNAME may begin.
  out.piece(number);
  const double *values = qo_array_values_pointer(obj);
  for (int32_t k = 0; values != nullptr && k < n; ++k) {
    qo_dtoa(number, QO_DTOA_PRECISION, values[k]);
    out.piece(number);
  }
  out.piece(disp_text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}
