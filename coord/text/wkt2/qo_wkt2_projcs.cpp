/* WKT2 PROJCRS (also read as PROJECTEDCRS) and CONVERSION elements: projected systems made of a
 * base geographic system, a conversion, a Cartesian coordinate system with its axes and a linear
 * unit, and conversions made of a map projection and its parameters in the slots of the parameter
 * list. The base system, the method, the parameters and the other parts have readers of their
 * own. */
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/text/wkt/qo_wkt_fixups.h"

namespace {

using namespace qo_wkt2_frame;

constexpr int32_t kMsgDuplicateGeogcs = 406;
constexpr int32_t kMsgDuplicateLinunit = 409;
constexpr int32_t kMsgDuplicateProjection = 414;
constexpr int32_t kMsgNoGeogcs = 433;
constexpr int32_t kMsgNoProjection = 441;
constexpr int32_t kMsgDuplicateAxis = 476;
constexpr int32_t kMsgMissingAxis = 478;
constexpr int32_t kMsgDimension = 488;
constexpr int32_t kMsgDuplicateRemark = 481;
constexpr int32_t kMsgCsType = 489;
constexpr int32_t kMsgNoCs = 490;

constexpr int32_t kMinInside = 1;
// CS holds its type and its dimension.
constexpr int32_t kCsInside = 2;
constexpr char kCsType[] = "Cartesian";
constexpr int32_t kMaxAxes = 3;

// Units a conversion parameter written without one is read in, by its list unit type.
constexpr double kDegree = 0.017453292519943295;
constexpr char kDegreeName[] = "Degree";
constexpr char kMeterName[] = "Meter";
constexpr char kUnityName[] = "Unity";

// The unit of a parameter's list unit type, or null for a parameter without one.
qo_struct_t *default_unit(int32_t unit_type) {
  switch (unit_type) {
    case QO_PARM_UNIT_ANGULAR:
      return qo_angunit_new(kDegreeName, kDegree);
    case QO_PARM_UNIT_LINEAR:
      return qo_linunit_new(kMeterName, 1.0);
    case QO_PARM_UNIT_SCALE:
      return qo_scaleunit_new(kUnityName, 1.0);
    default:
      return nullptr;
  }
}

// Reads the PARAMETER child at *i into its slot; a parameter written without a unit gets the unit
// of its list unit type.
int read_parameter(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
                   qo_errext *err, const char *owner, Part (&slots)[QO_PARM_ARRAY_SIZE],
                   bool *noted) {
  const qo_parmlist_entry *row = nullptr;
  const int rc =
      read_parameter_slot(tokens, auth, i, span, err, owner, QO_TYPE_PROJCS, slots, noted, &row);
  if (row == nullptr) return rc;
  qo_struct_t *parameter = slots[row->index].get();
  if (qo_parameter_unit(parameter) == nullptr) {
    // With no unit made (memory), the value stays as written, as for a parameter without a unit.
    if (qo_struct_t *unit = default_unit(row->unit_type)) qo_parameter_unit_set(parameter, unit);
  }
  return rc;
}

// The CS child of a projected system: its type must be Cartesian and its dimension 2 or 3.
// Answers the dimension as read (0 when CS holds too little); messages are noted.
int32_t read_cs(const qo_wkt_tokens *tokens, int32_t i, qo_errext *err, const char *name,
                int32_t dimension, bool *noted) {
  if (qo_wkt2_subobj_count(tokens, i) < kCsInside) {
    fail(err, kMsgFewTokens, name, "CS");
    *noted = true;
    return dimension;
  }
  const char *type = tokens->tokens[i + 1].token;
  const int32_t read = qo_atoi(tokens->tokens[i + 2].token);
  if (qo_strcmp_i(type, kCsType) != 0) {
    fail(err, kMsgCsType, name, type);
    *noted = true;
  }
  if (read != 2 && read != 3) {
    char text[16];
    decimal(read, text, sizeof text);
    fail(err, kMsgDimension, name, text);
    *noted = true;
  }
  return read;
}

}  // namespace

/* ---- PROJCRS ---- */

qo_struct_t *qo_wkt2_projcs_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                        int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "projcrs", kMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  Part id, remark, base, usage, conversion, linunit;
  Part axes[kMaxAxes];
  int32_t axis_count = 0;
  int32_t dimension = 0;
  bool noted = false;

  for (int32_t i = index + 2; i < span;) {
    const char *token = tokens->tokens[i].token;
    int rc = 0;
    if (qo_strcmp_ci(token, "CS") == 0) {
      dimension = read_cs(tokens, i, err, name, dimension, &noted);
    } else if ((rc = read_id(tokens, auth, &i, span, err, name, id, &noted)) != 0) {
    } else if (qo_wkt2_remark_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_remark_from_tokens, remark,
                      kMsgDuplicateRemark, ChildFail::kNote, &noted);
    } else if (qo_wkt2_base_geogcrs_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_base_geogcrs_from_tokens, base,
                      kMsgDuplicateGeogcs, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_geogcs_check(token)) {
      // A full geographic system in place of the base one, with its own fix-ups.
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_geogcs_from_tokens, base,
                      kMsgDuplicateGeogcs, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_metadata_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_metadata_from_tokens, usage, 0,
                      ChildFail::kAbsent, &noted);
    } else if (qo_strcmp_ci(token, "conversion") == 0) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_conversion_from_tokens, conversion,
                      kMsgDuplicateProjection, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_axis_check(token)) {
      if (axis_count >= kMaxAxes) {
        fail(err, kMsgDuplicateAxis, name, name);
        if (err != nullptr) return nullptr;
        noted = true;
      } else {
        // A failed axis still takes its place among the axes.
        rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_axis_from_tokens,
                        axes[axis_count++], kMsgDuplicateAxis, ChildFail::kAbsent, &noted);
      }
    } else if (qo_wkt2_linunit_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_linunit_from_tokens, linunit,
                      kMsgDuplicateLinunit, ChildFail::kAbsent, &noted);
    }
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }

  if (!base) {
    fail(err, kMsgNoGeogcs, name, name);
    noted = true;
  }
  if (!conversion) {
    fail(err, kMsgNoProjection, name, name);
    noted = true;
  }
  if (dimension == 0) {
    fail(err, kMsgNoCs, name, name);
    noted = true;
  }
  if (axis_count > 0 && axis_count < dimension) {
    fail(err, kMsgMissingAxis, name, name);
    noted = true;
  } else if (axis_count > dimension) {
    fail(err, kMsgDimension, name, name);
    noted = true;
  }
  if (noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_PROJCS, name, auth, canon, orig);
  qo_struct_t *axis_ptrs[kMaxAxes] = {axes[0].get(), axes[1].get(), axes[2].get()};
  qo_struct_t *pcs =
      qo_projcs_ext_new_errext(canon, base.get(), conversion.get(), dimension, axis_ptrs,
                               linunit.get(), usage.get(), remark.get(), err);
  if (pcs == nullptr) return nullptr;
  for (Part *part : {&base, &conversion, &linunit, &usage, &remark}) part->release();
  for (Part &axis : axes) axis.release();

  stamp(pcs, orig);
  qo_projcs_authority_set(pcs, id.release());
  qo_wkt2_projcs_special_cases(pcs);
  return pcs;
}

qo_struct_t *qo_wkt2_projcs_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_projcs_kwds, "projcrs", qo_wkt2_projcs_from_tokens);
}

int32_t qo_wkt2_projcs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                              char *buf) {
  if (!writable(obj, qo_projcs_p(obj) != 0, flags, size, buf)) return 0;
  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, QO_TYPE_PROJCS, auth, flags, name);
  int32_t pf = flags;
  char id_text[QO_WKT_PART_SIZE];
  authority_text(qo_projcs_authority(const_cast<qo_struct_t *>(obj)), &pf, flags, id_text);

  Assembler out(buf, size);
  head(out, "PROJCRS", name);
  char large[QO_WKT_LARGE_PART_SIZE];
  // Written as the base system whatever element it was read from.
  part_text(qo_wkt2_base_geogcrs_to_str, qo_projcs_geogcs(obj), auth, pf, large);
  out.piece(large);
  part_text(qo_wkt2_conversion_to_str, qo_projcs_conversion(obj), auth, pf, large);
  out.piece(large);
  const int32_t dimension = qo_projcs_dimension(obj);
  char text[QO_WKT_PART_SIZE];
  std::snprintf(text, sizeof text, "CS[Cartesian,%d]", dimension);
  out.piece(text);
  for (int32_t n = 1; n <= dimension; ++n) {
    part_text(qo_wkt2_axis_to_str, qo_projcs_axis_by_order(obj, n), auth, pf, text);
    out.piece(text);
  }
  const qo_struct_t *unit = qo_projcs_linunit(obj);
  part_text(qo_wkt2_linunit_to_str, unit != nullptr ? unit : qo_projcs_unit(obj), auth, pf, text);
  out.piece(text);
  const bool metadata = (pf & QO_WKT_NO_METADATA) == 0;
  if (metadata) {
    part_text(qo_wkt2_metadata_to_str, qo_projcs_metadata(obj), auth, pf, large);
    out.piece(large);
  }
  out.piece(id_text);
  if (metadata) {
    part_text(qo_wkt2_remark_to_str, qo_projcs_remark(obj), auth, pf, large);
    out.piece(large);
  }
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- CONVERSION ---- */

qo_struct_t *qo_wkt2_conversion_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                            int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "conversion", kMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  Part id, projection;
  Part slots[QO_PARM_ARRAY_SIZE];
  bool noted = false;
  for (int32_t i = index + 2; i < span;) {
    const char *token = tokens->tokens[i].token;
    int rc = 0;
    if ((rc = read_id(tokens, auth, &i, span, err, name, id, &noted)) != 0) {
    } else if (qo_wkt2_projection_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_projection_from_tokens, projection,
                      kMsgDuplicateProjection, ChildFail::kNote, &noted);
    } else if (qo_wkt2_parameter_check(token)) {
      rc = read_parameter(tokens, auth, &i, span, err, name, slots, &noted);
    }
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }
  if (!projection) {
    fail(err, kMsgNoProjection, name, name);
    return nullptr;
  }
  if (noted) return nullptr;

  // The conversion keeps its name as written: conversions have no synonyms.
  qo_struct_t *slot_ptrs[QO_PARM_ARRAY_SIZE];
  for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE; ++k) slot_ptrs[k] = slots[k].get();
  qo_struct_t *conv = qo_conversion_ext_new_errext(name, projection.get(), slot_ptrs, err);
  if (conv == nullptr) return nullptr;
  projection.release();
  for (Part &slot : slots) slot.release();
  stamp(conv, "");
  qo_conversion_authority_set(conv, id.release());
  return conv;
}

qo_struct_t *qo_wkt2_conversion_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_conversion_kwds, "conversion",
                  qo_wkt2_conversion_from_tokens);
}

// Always the stored name: a conversion is written as it was made.
int32_t qo_wkt2_conversion_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                  int32_t size, char *buf) {
  if (!writable(obj, qo_conversion_p(obj) != 0, flags, size, buf)) return 0;
  int32_t pf = flags;
  char id_text[QO_WKT_PART_SIZE];
  authority_text(qo_conversion_authority(const_cast<qo_struct_t *>(obj)), &pf, flags, id_text);

  Assembler out(buf, size);
  head(out, "CONVERSION", qo_header_get_name(qo_header_get(obj)));
  char text[QO_WKT_PART_SIZE];
  part_text(qo_wkt2_projection_to_str, qo_conversion_method(obj), auth, pf, text);
  out.piece(text);
  if (qo_struct_t **slots = qo_conversion_parameters_ptr(obj)) {
    for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
      part_text(qo_wkt2_parameter_to_str, slots[k], auth, pf, text);
      out.piece(text);
    }
  }
  out.piece(id_text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}
