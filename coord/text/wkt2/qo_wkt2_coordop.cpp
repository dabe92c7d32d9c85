/* WKT2 COORDINATEOPERATION (POINTMOTIONOPERATION without a target) elements: geographic
 * transformations between two geographic systems and vertical transformations between vertical or
 * three-dimensional geographic systems, with their method, parameters, parameter files, accuracy
 * and version; and the two dispatchers that choose between the kinds. The systems, methods and
 * parameters have readers of their own. */
#include <cstring>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/core/model/qo_verttran.h"
#include "coord/text/wkt2/qo_wkt2.h"

namespace {

using namespace qo_wkt2_frame;

constexpr int32_t kMsgDuplicateCoordsys = 404;
constexpr int32_t kMsgDuplicateGeogcs = 406;
constexpr int32_t kMsgDuplicateMethod = 410;
constexpr int32_t kMsgDuplicateVtmethod = 417;
constexpr int32_t kMsgDuplicateVertcs = 418;
constexpr int32_t kMsgNoUnit = 455;
constexpr int32_t kMsgNoKeyword = 466;
constexpr int32_t kMsgDuplicateRemark = 481;

constexpr int32_t kMinInside = 1;
// OPERATIONACCURACY and VERSION each hold exactly one value.
constexpr int32_t kSingleValue = 1;
constexpr char kRoutine[] = "coordinateoperation";
// Room for a quoted operation version with every quote doubled.
constexpr int32_t kVersionTextSize = 2 * QO_GEOGTRAN_OPVERSION_SIZE + 16;

bool keyword_is(const char *token, const char *keyword) {
  return qo_strcmp_ci(token, keyword) == 0;
}

// What distinguishes the two kinds of operation while reading.
struct OperationKind {
  int32_t type;  // type bit: synonym type and the parameter-list mask bit
  bool vertical;
  int32_t duplicate_system;
  int32_t duplicate_method;
  int32_t (*method_check)(const char *);
  qo_wkt_from_tokens_fn method_reader;
};

const OperationKind kGeographic = {QO_TYPE_GEOGTRAN,     false,
                                   kMsgDuplicateGeogcs,  kMsgDuplicateMethod,
                                   qo_wkt2_method_check, qo_wkt2_method_from_tokens};
const OperationKind kVertical = {QO_TYPE_VERTTRAN,       true,
                                 kMsgDuplicateVertcs,    kMsgDuplicateVtmethod,
                                 qo_wkt2_vtmethod_check, qo_wkt2_vtmethod_from_tokens};

// The reader of the system nested in a SOURCECRS, TARGETCRS or INTERPOLATIONCRS wrapper, chosen
// by the nested keyword; null (with expected set to the keyword looked for) when none fits.
using SystemSelector = qo_wkt_from_tokens_fn (*)(const char *keyword, const char **expected);

// A geographic transformation reads its systems as geographic whatever their keyword.
qo_wkt_from_tokens_fn geographic_system(const char *, const char **) {
  return qo_wkt2_geogcs_from_tokens;
}

qo_wkt_from_tokens_fn vertical_system(const char *keyword, const char **expected) {
  if (qo_wkt2_vertcs_check(keyword)) return qo_wkt2_vertcs_from_tokens;
  if (qo_wkt2_geogcs_check(keyword)) return qo_wkt2_geogcs_from_tokens;
  *expected = qo_wkt2_vertcs_kwds[0];
  return nullptr;
}

qo_wkt_from_tokens_fn interpolation_system(const char *keyword, const char **expected) {
  if (qo_wkt2_coordsys_check(keyword)) return qo_wkt2_coordsys_from_tokens;
  *expected = qo_wkt2_geogcs_kwds[0];
  return nullptr;
}

// Reads the system nested in the wrapper element at *i into slot. Reading goes on at the end the
// nested reader gives back, so what follows the system inside the wrapper is read as the
// operation's own; after the whole wrapper when the reader gave no end or none could be chosen.
// A failing read stops the reading with an error record and counts as absent without one.
int read_wrapped(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
                 qo_errext *err, const char *owner, SystemSelector select, Part &slot,
                 int32_t duplicate, bool *noted) {
  const int32_t wrapper_end = skip(tokens, *i, span);
  if (slot) {
    fail(err, duplicate, owner, owner);
    if (err != nullptr) return -1;
    *noted = true;
    *i = wrapper_end;
    return 1;
  }
  const int32_t inner = *i + 1;
  if (inner >= wrapper_end) {
    // An empty wrapper holds no system to read.
    fail(err, kMsgFewTokens, owner, tokens->tokens[*i].token);
    if (err != nullptr) return -1;
    *i = wrapper_end;
    return 1;
  }
  const char *expected = nullptr;
  const qo_wkt_from_tokens_fn reader = select(tokens->tokens[inner].token, &expected);
  if (reader == nullptr) {
    fail(err, kMsgNoKeyword, owner, expected);
    if (err != nullptr) return -1;
    *i = wrapper_end;
    return 1;
  }
  int32_t end = -1;
  slot.reset(reader(tokens, auth, inner, &end, err));
  if (!slot && err != nullptr) return -1;
  *i = end > inner ? (end < span ? end : span) : wrapper_end;
  return 1;
}

// Reads the PARAMETER or PARAMETERFILE child at *i into the slot its parameter-list row gives.
// A geographic transformation's PARAMETER must carry a unit (455, noted even with an error
// record). Answers 1 to read on, -1 to stop: a failing parameter, a name the list does not know
// (423), a parameter of another kind of object (424) or a slot already filled (411) stop the
// reading with an error record and are noted without one.
int read_parameter(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
                   qo_errext *err, const char *owner, const OperationKind &kind, bool is_file,
                   Part (&slots)[QO_PARM_ARRAY_SIZE], bool *noted) {
  Part parameter;
  const int rc = read_child(tokens, auth, i, span, err, owner,
                            is_file ? qo_wkt2_paramfile_from_tokens : qo_wkt2_parameter_from_tokens,
                            parameter, 0, ChildFail::kNote, noted);
  if (rc < 0 || !parameter) return rc;
  char name[QO_HEADER_NAME_SIZE];
  name[0] = '\0';
  qo_parameter_name(parameter.get(), name);
  if (!kind.vertical && !is_file && qo_parameter_unit(parameter.get()) == nullptr) {
    fail(err, kMsgNoUnit, name, nullptr);
    *noted = true;
    return 1;
  }
  int result = 1;
  const qo_parmlist_entry *row = parameter_row(name, kind.type, slots, err, owner, noted, &result);
  if (row == nullptr) return result;
  slots[row->index].reset(parameter.release());
  return 1;
}

qo_struct_t *read_operation(const OperationKind &kind, const qo_wkt_tokens *tokens,
                            const char *auth, int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, kRoutine, kMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  const SystemSelector select = kind.vertical ? vertical_system : geographic_system;

  Part id, remark, interpolation, source, target, usage, method;
  Part slots[QO_PARM_ARRAY_SIZE];
  double accuracy = 0.0;
  char version[QO_GEOGTRAN_OPVERSION_SIZE] = {};
  bool noted = false;

  for (int32_t i = index + 2; i < span;) {
    const char *token = tokens->tokens[i].token;
    int rc = 0;
    if ((rc = read_id(tokens, auth, &i, span, err, name, id, &noted)) != 0) {
    } else if (qo_wkt2_remark_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_remark_from_tokens, remark,
                      kMsgDuplicateRemark, ChildFail::kNote, &noted);
    } else if (keyword_is(token, "interpolationcrs")) {
      // Geographic transformations need no interpolation system: skipped.
      if (kind.vertical)
        rc = read_wrapped(tokens, auth, &i, span, err, name, interpolation_system, interpolation,
                          kMsgDuplicateCoordsys, &noted);
    } else if (keyword_is(token, "sourcecrs")) {
      rc = read_wrapped(tokens, auth, &i, span, err, name, select, source, kind.duplicate_system,
                        &noted);
    } else if (keyword_is(token, "targetcrs")) {
      rc = read_wrapped(tokens, auth, &i, span, err, name, select, target, kind.duplicate_system,
                        &noted);
    } else if (qo_wkt2_metadata_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_metadata_from_tokens, usage, 0,
                      ChildFail::kAbsent, &noted);
    } else if (keyword_is(token, "operationaccuracy")) {
      if (qo_wkt2_subobj_count(tokens, i) != kSingleValue) {
        fail(err, kMsgFewTokens, "operationaccuracy", nullptr);
        noted = true;
      } else {
        accuracy = qo_atod(tokens->tokens[i + 1].token);
      }
    } else if (kind.method_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, kind.method_reader, method,
                      kind.duplicate_method, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_parameter_check(token)) {
      rc = read_parameter(tokens, auth, &i, span, err, name, kind, false, slots, &noted);
    } else if (qo_wkt2_paramfile_check(token)) {
      rc = read_parameter(tokens, auth, &i, span, err, name, kind, true, slots, &noted);
    } else if (keyword_is(token, "VERSION")) {
      if (qo_wkt2_subobj_count(tokens, i) != kSingleValue) {
        fail(err, kMsgFewTokens, name, "VERSION");
        noted = true;
      } else {
        qo_strncpy(version, tokens->tokens[i + 1].token, sizeof version);
      }
    }
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }
  if (usage) qo_metadata_accuracy_set(usage.get(), accuracy);
  if (noted) return nullptr;

  // A missing system or method is the constructor's to report.
  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(kind.type, name, auth, canon, orig);
  qo_struct_t *slot_ptrs[QO_PARM_ARRAY_SIZE];
  for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE; ++k) slot_ptrs[k] = slots[k].get();
  qo_struct_t *op =
      kind.vertical
          ? qo_verttran_ext_new_errext(canon, interpolation.get(), source.get(), target.get(),
                                       method.get(), slot_ptrs, usage.get(), remark.get(), err)
          : qo_geogtran_ext_new_errext(canon, source.get(), target.get(), method.get(), slot_ptrs,
                                       usage.get(), remark.get(), err);
  if (op == nullptr) return nullptr;
  for (Part *part : {&interpolation, &source, &target, &method, &usage, &remark}) part->release();
  for (Part &slot : slots) slot.release();
  stamp(op, orig);
  qo_object_authority_set(op, id.release());
  if (kind.vertical)
    qo_verttran_set_opversion(op, version);
  else
    qo_geogtran_set_opversion(op, version);
  return op;
}

// A system of a vertical transformation, by the writer of its own kind.
void system_text(const qo_struct_t *system, const char *auth, int32_t flags,
                 char (&text)[QO_WKT_LARGE_PART_SIZE]) {
  part_text(qo_vertcs_p(system) ? qo_wkt2_vertcs_to_str : qo_wkt2_geogcs_to_str, system, auth,
            flags, text);
}

// A system inside its wrapper element: a comma, KEYWORD[, the system's text and ']'.
void wrapped(Assembler &out, const char *keyword, const char *text) {
  char head_text[QO_WKT2_HEAD_SIZE];
  qo_wkt2_header(head_text, keyword, nullptr);
  out.raw(",");
  out.raw(head_text);
  out.raw(text);
  out.raw("]");
}

// The parts of an operation to write, whichever its kind.
struct OperationParts {
  const qo_struct_t *source;
  const qo_struct_t *target;  // null without a target system
  const qo_struct_t *interpolation;
  const qo_struct_t *method;
  qo_struct_t *const *slots;
  const qo_struct_t *usage;
  const qo_struct_t *remark;
  const char *version;
};

int32_t write_operation(const OperationKind &kind, const qo_struct_t *obj,
                        const OperationParts &parts, const char *auth, int32_t flags, int32_t size,
                        char *buf) {
  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, kind.type, auth, flags, name);
  int32_t pf = flags;
  char id_text[QO_WKT_PART_SIZE];
  authority_text(qo_object_authority(const_cast<qo_struct_t *>(obj)), &pf, flags, id_text);

  Assembler out(buf, size);
  head(out, parts.target != nullptr ? "COORDINATEOPERATION" : "POINTMOTIONOPERATION", name);
  if (!text_empty(parts.version)) {
    char quoted_version[kVersionTextSize];
    quoted(parts.version, QO_GEOGTRAN_OPVERSION_SIZE, quoted_version, sizeof quoted_version);
    char text[kVersionTextSize + 16];
    std::strcpy(text, "VERSION[");
    std::strcat(text, quoted_version);
    std::strcat(text, "]");
    out.piece(text);
  }
  char large[QO_WKT_LARGE_PART_SIZE];
  if (kind.vertical)
    system_text(parts.source, auth, pf, large);
  else
    part_text(qo_wkt2_geogcs_to_str, parts.source, auth, pf, large);
  // The source is written even when it has no text.
  wrapped(out, "sourcecrs", large);
  if (parts.target != nullptr) {
    if (kind.vertical)
      system_text(parts.target, auth, pf, large);
    else
      part_text(qo_wkt2_geogcs_to_str, parts.target, auth, pf, large);
    if (large[0] != '\0') wrapped(out, "targetcrs", large);
  }
  if (kind.vertical) {
    part_text(qo_wkt2_coordsys_to_str, parts.interpolation, auth, pf, large);
    if (large[0] != '\0') wrapped(out, "interpolationcrs", large);
  }
  char text[QO_WKT_PART_SIZE];
  part_text(kind.vertical ? qo_wkt2_vtmethod_to_str : qo_wkt2_method_to_str, parts.method, auth, pf,
            text);
  out.piece(text);
  for (int32_t k = 0; parts.slots != nullptr && k < QO_PARM_ARRAY_SIZE; ++k) {
    part_text(qo_wkt2_parameter_to_str, parts.slots[k], auth, pf, text);
    out.piece(text);
  }
  const bool metadata = (pf & QO_WKT_NO_METADATA) == 0;
  if (metadata) {
    part_text(qo_wkt2_metadata_to_str, parts.usage, auth, pf, large);
    out.piece(large);
  }
  out.piece(id_text);
  if (metadata) {
    part_text(qo_wkt2_remark_to_str, parts.remark, auth, pf, large);
    out.piece(large);
  }
  return out.finish(qo_object_is_hidden(obj) != 0);
}

// The stored target, or null when the operation has none (the accessors then answer the source).
const qo_struct_t *target_of(const qo_struct_t *source, const qo_struct_t *target) {
  return target != source ? target : nullptr;
}

}  // namespace

/* ---- Geographic transformation ---- */

qo_struct_t *qo_wkt2_geogtran_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                          int32_t index, int32_t *end, qo_errext *err) {
  return read_operation(kGeographic, tokens, auth, index, end, err);
}

qo_struct_t *qo_wkt2_geogtran_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_geogtran_kwds, kRoutine, qo_wkt2_geogtran_from_tokens);
}

int32_t qo_wkt2_geogtran_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                int32_t size, char *buf) {
  if (!writable(obj, qo_geogtran_p(obj) != 0, flags, size, buf)) return 0;
  char version[QO_GEOGTRAN_OPVERSION_SIZE];
  qo_geogtran_get_opversion(obj, version);
  const qo_struct_t *source = qo_geogtran_geogcs1(obj);
  const OperationParts parts = {source,
                                target_of(source, qo_geogtran_geogcs2(obj)),
                                nullptr,
                                qo_geogtran_method(obj),
                                qo_geogtran_parameters_ptr(obj),
                                qo_geogtran_metadata(obj),
                                qo_geogtran_remark(obj),
                                version};
  return write_operation(kGeographic, obj, parts, auth, flags, size, buf);
}

/* ---- Vertical transformation ---- */

qo_struct_t *qo_wkt2_verttran_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                          int32_t index, int32_t *end, qo_errext *err) {
  return read_operation(kVertical, tokens, auth, index, end, err);
}

qo_struct_t *qo_wkt2_verttran_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_verttran_kwds, kRoutine, qo_wkt2_verttran_from_tokens);
}

int32_t qo_wkt2_verttran_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                int32_t size, char *buf) {
  if (!writable(obj, qo_verttran_p(obj) != 0, flags, size, buf)) return 0;
  char version[QO_VERTTRAN_OPVERSION_SIZE];
  qo_verttran_get_opversion(obj, version);
  const qo_struct_t *source = qo_verttran_vertcs1(obj);
  const OperationParts parts = {source,
                                target_of(source, qo_verttran_vertcs2(obj)),
                                qo_verttran_coordsys(obj),
                                qo_verttran_vtmethod(obj),
                                qo_verttran_parameters_ptr(obj),
                                qo_verttran_metadata(obj),
                                qo_verttran_remark(obj),
                                version};
  return write_operation(kVertical, obj, parts, auth, flags, size, buf);
}

/* ---- Transformation of either kind ---- */

qo_struct_t *qo_wkt2_transform_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                           int32_t index, int32_t *end, qo_errext *err) {
  // Only a VERTCRS directly inside the operation makes it vertical.
  if (tokens != nullptr && qo_wkt2_find_token(tokens, "vertcrs", -1) >= 0)
    return qo_wkt2_verttran_from_tokens(tokens, auth, index, end, err);
  return qo_wkt2_geogtran_from_tokens(tokens, auth, index, end, err);
}

qo_struct_t *qo_wkt2_transform_from_str(const char *text, const char *auth, qo_errext *err) {
  if (text_empty(text)) return nullptr;
  if (text_contains(text, "vertcrs")) return qo_wkt2_verttran_from_str(text, auth, err);
  return qo_wkt2_geogtran_from_str(text, auth, err);
}

int32_t qo_wkt2_transform_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                 int32_t size, char *buf) {
  if (buf != nullptr && size > 0) buf[0] = '\0';
  if (qo_geogtran_p(obj)) return qo_wkt2_geogtran_to_str(obj, auth, flags, size, buf);
  if (qo_verttran_p(obj)) return qo_wkt2_verttran_to_str(obj, auth, flags, size, buf);
  return 0;
}

/* ---- Coordinate operation ---- */

qo_struct_t *qo_wkt2_coordop_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                         int32_t index, int32_t *end, qo_errext *err) {
  if (tokens == nullptr) return nullptr;
  if (qo_wkt2_find_token(tokens, "vertcrs", 0) >= 0)
    return qo_wkt2_verttran_from_tokens(tokens, auth, index, end, err);
  if (qo_wkt2_find_token(tokens, "geogcrs", 0) >= 0)
    return qo_wkt2_geogtran_from_tokens(tokens, auth, index, end, err);
  return nullptr;
}

qo_struct_t *qo_wkt2_coordop_from_str(const char *text, const char *auth, qo_errext *err) {
  if (text_empty(text)) return nullptr;
  if (text_contains(text, "vertcrs")) return qo_wkt2_verttran_from_str(text, auth, err);
  if (text_contains(text, "geogcrs")) return qo_wkt2_geogtran_from_str(text, auth, err);
  return nullptr;
}

int32_t qo_wkt2_coordop_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  return qo_wkt2_transform_to_str(obj, auth, flags, size, buf);
}
