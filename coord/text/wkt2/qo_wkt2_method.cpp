/* WKT2 elements that name an operation's method or carry its values: METHOD read and written as a
 * projection, a geographic transformation method or a vertical method (made from the engine's
 * lists by name), PARAMETER (a named value in its own unit) and PARAMETERFILE (the grid file of a
 * transformation, kept as a "Dataset_" parameter). Whether a parameter suits its operation is for
 * the readers of conversions and operations to decide. */
#include <cstring>

#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/text/wkt2/qo_wkt2.h"

namespace {

using namespace qo_wkt2_frame;

constexpr int32_t kMsgDuplicateUnit = 416;
// A method or a parameter file holds at least its name; a parameter its name and its value.
constexpr int32_t kNamedInside = 1;
constexpr int32_t kValuedInside = 2;
// How the engine names the grid-file parameter: this prefix and the file's name.
constexpr char kDatasetPrefix[] = "Dataset_";
constexpr size_t kDatasetPrefixLength = sizeof kDatasetPrefix - 1;

/* ---- Methods ---- */

// One of the three things a METHOD element names.
struct MethodKind {
  int32_t type;  // type bit, also the synonym type
  qo_wkt2_kwd_list keywords;
  const char *str_routine;  // routine of the tokenizer's messages
  qo_struct_t *(*make)(const char *, qo_errext *);
  int32_t (*is)(const qo_struct_t *);
};

// Every method reports its own structural messages under "method".
constexpr char kMethodRoutine[] = "method";

const MethodKind kProjection = {QO_TYPE_PROJECTION, qo_wkt2_projection_kwds, "method",
                                qo_projlist_projection_from_name, qo_projection_p};
const MethodKind kMethod = {QO_TYPE_METHOD, qo_wkt2_method_kwds, "method",
                            qo_methlist_method_from_name, qo_method_p};
const MethodKind kVtmethod = {QO_TYPE_VTMETHOD, qo_wkt2_vtmethod_kwds, "vtmethod",
                              qo_vtmethlist_vtmethod_from_name, qo_vtmethod_p};

// Reads the children after the name: the first identifier into id, everything else skipped.
// False when the reading must stop; a failure without an error record is noted in *noted.
bool read_identifier_only(const qo_wkt_tokens *tokens, const char *auth, int32_t first,
                          int32_t span, qo_errext *err, const char *owner, Part &id, bool *noted) {
  for (int32_t i = first; i < span;) {
    const int rc = read_id(tokens, auth, &i, span, err, owner, id, noted);
    if (rc < 0) return false;
    if (rc == 0) i = skip(tokens, i, span);
  }
  return true;
}

qo_struct_t *read_method(const MethodKind &kind, const qo_wkt_tokens *tokens, const char *auth,
                         int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, kMethodRoutine, kNamedInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  Part id;
  bool noted = false;
  if (!read_identifier_only(tokens, auth, index + 2, span, err, name, id, &noted) || noted)
    return nullptr;
  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(kind.type, name, auth, canon, orig);
  // The list reports a name it does not know (309, 305 or 307).
  qo_struct_t *obj = kind.make(canon, err);
  if (obj == nullptr) return nullptr;
  stamp(obj, orig);
  qo_object_authority_set(obj, id.release());
  return obj;
}

// The element of a method, a parameter or a parameter file: head, value, unit, identifier.
int32_t write_named(const qo_struct_t *obj, const char *keyword, const char *name,
                    const char *value, const qo_struct_t *unit, const char *auth, int32_t flags,
                    int32_t size, char *buf) {
  int32_t part_flags = flags;
  char id_text[QO_WKT_PART_SIZE];
  authority_text(qo_object_authority(const_cast<qo_struct_t *>(obj)), &part_flags, flags, id_text);
  char unit_text[QO_WKT_PART_SIZE];
  unit_text[0] = '\0';
  // Each unit under the keyword of its kind; one that does not fit its buffer is left out.
  if (unit != nullptr &&
      qo_wkt2_unit_to_str(unit, auth, part_flags, QO_WKT_PART_SIZE, unit_text) != 0)
    unit_text[0] = '\0';
  Assembler out(buf, size);
  head(out, keyword, name);
  if (value != nullptr) out.piece(value);
  out.piece(unit_text);
  out.piece(id_text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

int32_t write_method(const MethodKind &kind, const qo_struct_t *obj, const char *auth,
                     int32_t flags, int32_t size, char *buf) {
  if (!writable(obj, kind.is(obj) != 0, flags, size, buf)) return 0;
  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, kind.type, auth, flags, name);
  return write_named(obj, "METHOD", name, nullptr, nullptr, auth, flags, size, buf);
}

/* ---- Parameter ---- */

bool is_dataset(const qo_struct_t *parameter) {
  return qo_object_code_internal(parameter) == QO_PARM_DATASET ||
         qo_object_code(parameter) == QO_PARM_DATASET;
}

bool has_dataset_prefix(const char *name) {
  return qo_strncmp_i2(name, kDatasetPrefix) == 0;
}

qo_struct_t *read_parameter(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                            int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "parameter", kValuedInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  bool noted = false;
  double value = 0.0;
  // An element where the value belongs (its keyword stands at the value's depth, its contents
  // deeper) is a missing value, as is a value that sits inside an element written as the name.
  // Infinity and NaN read as numbers here; the constructor refuses them.
  if (!qo_wkt_frame::read_parameter_value(tokens, index, span, name, err, true, &value, &noted))
    return nullptr;

  Part unit, id;
  for (int32_t i = index + 3; i < span;) {
    int rc = read_id(tokens, auth, &i, span, err, name, id, &noted);
    if (rc == 0 && qo_wkt2_unit_check(tokens->tokens[i].token))
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_unit_from_tokens, unit,
                      kMsgDuplicateUnit, ChildFail::kNote, &noted);
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }
  if (noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_PARAMETER, name, auth, canon, orig);
  qo_struct_t *parameter = qo_parameter_ext_new_errext(canon, unit.get(), value, err);
  if (parameter == nullptr) return nullptr;
  unit.release();
  stamp(parameter, orig);
  qo_parameter_authority_set(parameter, id.release());
  return parameter;
}

qo_struct_t *read_paramfile(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                            int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "parameterfile", kNamedInside, &span)) return nullptr;
  const char *file = tokens->tokens[index + 1].token;
  Part id;
  bool noted = false;
  // A second text (a file name alias, say) is skipped like any other child.
  if (!read_identifier_only(tokens, auth, index + 2, span, err, file, id, &noted) || noted)
    return nullptr;
  // The file name is the engine's own: no synonym applies to it.
  char name[QO_HEADER_NAME_SIZE];
  if (has_dataset_prefix(file)) {
    qo_strncpy(name, file, sizeof name);
  } else {
    qo_strncpy(name, kDatasetPrefix, sizeof name);
    qo_strncpy(name + kDatasetPrefixLength, file, sizeof name - kDatasetPrefixLength);
  }
  qo_struct_t *parameter = qo_parameter_new_errext(name, 0.0, err);
  if (parameter == nullptr) return nullptr;
  stamp(parameter, "");
  qo_parameter_authority_set(parameter, id.release());
  return parameter;
}

}  // namespace

/* ---- Entry points of the methods ---- */

#define QO_WKT2_DEFINE_METHOD(t, KIND)                                                            \
  qo_struct_t *qo_wkt2_##t##_from_tokens(const qo_wkt_tokens *tokens, const char *auth,           \
                                         int32_t index, int32_t *end, qo_errext *err) {           \
    return read_method(KIND, tokens, auth, index, end, err);                                      \
  }                                                                                               \
  qo_struct_t *qo_wkt2_##t##_from_str(const char *text, const char *auth, qo_errext *err) {       \
    return read_str(text, auth, err, KIND.keywords, KIND.str_routine, qo_wkt2_##t##_from_tokens); \
  }                                                                                               \
  int32_t qo_wkt2_##t##_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,           \
                               int32_t size, char *buf) {                                         \
    return write_method(KIND, obj, auth, flags, size, buf);                                       \
  }

QO_WKT2_DEFINE_METHOD(projection, kProjection)
QO_WKT2_DEFINE_METHOD(method, kMethod)
QO_WKT2_DEFINE_METHOD(vtmethod, kVtmethod)

/* ---- PARAMETER ---- */

qo_struct_t *qo_wkt2_parameter_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                           int32_t index, int32_t *end, qo_errext *err) {
  return read_parameter(tokens, auth, index, end, err);
}

qo_struct_t *qo_wkt2_parameter_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_parameter_kwds, "parameter",
                  qo_wkt2_parameter_from_tokens);
}

int32_t qo_wkt2_parameter_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                 int32_t size, char *buf) {
  if (qo_parameter_p(obj) && is_dataset(obj))
    return qo_wkt2_paramfile_to_str(obj, auth, flags, size, buf);
  if (!writable(obj, qo_parameter_p(obj) != 0, flags, size, buf)) return 0;
  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, QO_TYPE_PARAMETER, auth, flags, name);
  char value[QO_DTOA_BUFSIZE];
  number(qo_parameter_value_actual(obj), value);
  return write_named(obj, "PARAMETER", name, value, qo_parameter_unit(obj), auth, flags, size, buf);
}

/* ---- PARAMETERFILE ---- */

qo_struct_t *qo_wkt2_paramfile_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                           int32_t index, int32_t *end, qo_errext *err) {
  return read_paramfile(tokens, auth, index, end, err);
}

qo_struct_t *qo_wkt2_paramfile_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_paramfile_kwds, "parameterfile",
                  qo_wkt2_paramfile_from_tokens);
}

// The file's name as stored, without the engine's prefix; no synonyms and no original name.
int32_t qo_wkt2_paramfile_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                 int32_t size, char *buf) {
  if (!writable(obj, qo_parameter_p(obj) != 0, flags, size, buf)) return 0;
  const char *stored = qo_header_get_name(qo_header_get(obj));
  if (stored == nullptr) stored = "";
  const char *file = has_dataset_prefix(stored) ? stored + kDatasetPrefixLength : stored;
  return write_named(obj, "PARAMETERFILE", file, nullptr, nullptr, auth, flags, size, buf);
}
