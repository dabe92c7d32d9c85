/* WKT (version 1) PROJCS element: a projected coordinate system made of a geographic system, a
 * projection, up to 24 parameters in the slots of the parameter list, a linear unit and, for
 * ellipsoidal heights, a second linear unit. The parts are read and written by their own files. */
#include <cstdio>
#include <cstring>
#include <utility>

#include "coord/core/qo_axis.h"
#include "coord/core/qo_names.h"
#include "coord/core/qo_parmlist.h"
#include "coord/core/qo_projcs.h"
#include "coord/core/qo_projection.h"
#include "coord/core/qo_string.h"
#include "coord/core/qo_synonym.h"
#include "coord/text/qo_wkt.h"
#include "coord/text/qo_wkt_fixups.h"

namespace {

using namespace qo_wkt_frame;

constexpr int32_t kMsgDuplicateGeogcs = 406;
constexpr int32_t kMsgDuplicateLinunit = 409;
constexpr int32_t kMsgDuplicateParameter = 411;
constexpr int32_t kMsgDuplicateProjection = 414;
constexpr int32_t kMsgDuplicateMetadata = 472;
constexpr int32_t kMsgNoGeogcs = 433;
constexpr int32_t kMsgNoLinunit = 438;
constexpr int32_t kMsgNoProjection = 441;
constexpr int32_t kMsgParameterName = 423;
constexpr int32_t kMsgParameterObject = 424;
constexpr int32_t kMinTokens = 2;
constexpr int32_t kHeightAxes = 3;
// What the writer puts before the vertical unit's UNIT element.
constexpr char kLinearPrefix[] = "LIN";

// A part read from the text, deleted unless the new object takes it.
struct Part {
  qo_struct_t *obj = nullptr;
  Part() = default;
  Part(const Part &) = delete;
  Part &operator=(const Part &) = delete;
  ~Part() { qo_object_del(obj); }
  qo_struct_t *release() {
    qo_struct_t *o = obj;
    obj = nullptr;
    return o;
  }
};

// The 24 parameter slots of the system being read, deleted unless a conversion takes them.
struct Slots {
  qo_struct_t *slot[QO_PARM_ARRAY_SIZE] = {};
  Slots() = default;
  Slots(const Slots &) = delete;
  Slots &operator=(const Slots &) = delete;
  ~Slots() {
    for (qo_struct_t *p : slot) qo_object_del(p);
  }
  void release() {
    for (qo_struct_t *&p : slot) p = nullptr;
  }
};

// A child element read at most once.
struct ChildSpec {
  const char *keyword;
  qo_wkt_from_tokens_fn reader;
  int32_t duplicate;
};

enum { kGeogcs, kProjection, kUnit, kVertUnit, kMetadata, kChildCount };
const ChildSpec kChildren[kChildCount] = {
    {"geogcs", qo_wkt_geogcs_from_tokens, kMsgDuplicateGeogcs},
    {"projection", qo_wkt_projection_from_tokens, kMsgDuplicateProjection},
    {"unit", qo_wkt_linunit_from_tokens, kMsgDuplicateLinunit},
    {"linunit", qo_wkt_linunit_from_tokens, kMsgDuplicateLinunit},
    {"metadata", qo_wkt_metadata_from_tokens, kMsgDuplicateMetadata},
};

int32_t next_position(int32_t end, int32_t i, int32_t span) {
  if (end <= i) return i + 1;
  return end < span ? end : span;
}

// Reads the PARAMETER child at *i into its slot. False when the child fails: the parameter reader
// failed, or its name is not in the parameter list (423), does not belong to projected systems
// (424) or names a slot already filled (411); the parameter is then deleted.
bool read_parameter_child(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
                          qo_errext *err, const char *owner, Slots &slots) {
  int32_t end = span;
  qo_struct_t *parameter = qo_wkt_parameter_from_tokens(tokens, auth, *i, &end, err);
  *i = next_position(end, *i, span);
  if (parameter == nullptr) return false;
  char name[QO_HEADER_NAME_SIZE];
  qo_parameter_name(parameter, name);
  const qo_parmlist_entry *row = qo_parmlist_from_name(name);
  int32_t code = 0;
  if (row == nullptr)
    code = kMsgParameterName;
  else if ((row->mask & QO_TYPE_PROJCS) == 0 || row->index < 0 || row->index >= QO_PARM_ARRAY_SIZE)
    code = kMsgParameterObject;
  else if (slots.slot[row->index] != nullptr)
    code = kMsgDuplicateParameter;
  if (code != 0) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_STRING, code, owner, "%s: %s", owner, name);
    qo_parameter_del(parameter);
    return false;
  }
  slots.slot[row->index] = parameter;
  return true;
}

// Reads the children from i to the span's end. With an error record a duplicate or a failing
// child stops the reading (false). Without one a duplicate and a failing AUTHORITY, DISPNAME or
// PARAMETER are noted in ids and make the read fail later, while any other failing child is left
// out as if it were absent. Unknown tokens are passed over with their contents.
bool read_children(const qo_wkt_tokens *tokens, const char *auth, int32_t i, int32_t span,
                   qo_errext *err, const char *owner, IdChildren &ids, Part (&parts)[kChildCount],
                   Slots &slots) {
  while (i < span) {
    const int rc = read_id_child(tokens, auth, &i, span, err, owner, ids);
    if (rc < 0) return false;
    if (rc > 0) continue;
    const char *token = tokens->tokens[i].token;
    if (qo_strcmp_ci(token, "parameter") == 0) {
      if (!read_parameter_child(tokens, auth, &i, span, err, owner, slots)) {
        if (err != nullptr) return false;
        ids.noted = true;
      }
      continue;
    }
    int32_t k = 0;
    while (k < kChildCount && qo_strcmp_ci(token, kChildren[k].keyword) != 0) ++k;
    if (k == kChildCount) {
      i = skip(tokens, i, span);
      continue;
    }
    if (parts[k].obj != nullptr) {
      fail(err, kChildren[k].duplicate, owner, owner);
      if (err != nullptr) return false;
      ids.noted = true;
      i = skip(tokens, i, span);
      continue;
    }
    int32_t end = span;
    parts[k].obj = kChildren[k].reader(tokens, auth, i, &end, err);
    if (parts[k].obj == nullptr && err != nullptr) return false;
    i = next_position(end, i, span);
  }
  return true;
}

void canonical_name(const char *name, const char *auth, char *canon, char *orig) {
  orig[0] = '\0';
  const char *r = qo_synonym_lookup_by_syn(QO_TYPE_PROJCS, name, auth, canon, orig);
  if (r != canon) qo_strncpy(canon, r != nullptr ? r : name, QO_SYNONYM_NAME_SIZE);
}

// The system with an ellipsoidal-height axis: axes (X) and (Y) in clones of the linear unit,
// the third in the vertical unit; a conversion of the projection and the parameters. On failure
// every part stays with the reader (a conversion made is freed as a record only).
qo_struct_t *make_with_heights(const char *name, Part (&parts)[kChildCount], Slots &slots,
                               qo_errext *err) {
  struct AxisSpec {
    const char *name;
    const char *direction;
  };
  static constexpr AxisSpec kAxes[kHeightAxes] = {
      {"(X)", "east"}, {"(Y)", "north"}, {"Ellipsoidal height", "up"}};
  Part axes[kHeightAxes];
  for (int32_t k = 0; k < kHeightAxes; ++k) {
    qo_struct_t *unit = k < 2 ? qo_object_clone(parts[kUnit].obj) : parts[kVertUnit].obj;
    if (unit == nullptr && (k == 2 || parts[kUnit].obj != nullptr)) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, "projcs", name);
      return nullptr;
    }
    axes[k].obj = qo_axis_new(kAxes[k].name, kAxes[k].direction, k + 1, unit);
    if (axes[k].obj == nullptr) {
      if (k < 2) qo_object_del(unit);
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, "projcs", name);
      return nullptr;
    }
    if (k == 2) parts[kVertUnit].release();
  }
  qo_object_del(parts[kUnit].release());

  char projection_name[QO_HEADER_NAME_SIZE];
  qo_projection_name(parts[kProjection].obj, projection_name);
  qo_struct_t *conversion =
      qo_conversion_ext_new_errext(projection_name, parts[kProjection].obj, slots.slot, err);
  if (conversion == nullptr) return nullptr;
  qo_struct_t *made[kHeightAxes] = {axes[0].obj, axes[1].obj, axes[2].obj};
  qo_struct_t *pcs = qo_projcs_ext_new_errext(name, parts[kGeogcs].obj, conversion, kHeightAxes,
                                              made, nullptr, nullptr, nullptr, err);
  if (pcs == nullptr) {
    qo_conversion_del_internal(conversion);
    return nullptr;
  }
  for (Part &axis : axes) axis.release();
  parts[kGeogcs].release();
  parts[kProjection].release();
  slots.release();
  return pcs;
}

// One part's text; a part that is absent, hidden or too long for its buffer gives "".
template <size_t N>
void part_text(qo_wkt_to_str_fn writer, const qo_struct_t *part, const char *auth, int32_t flags,
               char (&text)[N]) {
  text[0] = '\0';
  if (part == nullptr || writer(part, auth, flags, static_cast<int32_t>(N), text) != 0)
    text[0] = '\0';
}

}  // namespace

qo_struct_t *qo_wkt_projcs_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                       int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "projcs", kMinTokens, {"projcs"}, "projcs", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  IdChildren ids;
  Part parts[kChildCount];
  Slots slots;
  if (!read_children(tokens, auth, index + 2, span, err, name, ids, parts, slots)) return nullptr;
  bool missing = false;
  for (auto [part, code] :
       {std::pair{kGeogcs, kMsgNoGeogcs}, std::pair{kProjection, kMsgNoProjection},
        std::pair{kUnit, kMsgNoLinunit}}) {
    if (parts[part].obj == nullptr) {
      fail(err, code, name, name);
      missing = true;
    }
  }
  if (missing || ids.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(name, auth, canon, orig);
  qo_struct_t *pcs = nullptr;
  if (parts[kVertUnit].obj == nullptr) {
    pcs = qo_projcs_new_errext(canon, parts[kGeogcs].obj, parts[kProjection].obj, slots.slot,
                               parts[kUnit].obj, err);
    if (pcs == nullptr) return nullptr;
    parts[kGeogcs].release();
    parts[kProjection].release();
    parts[kUnit].release();
    slots.release();
  } else {
    pcs = make_with_heights(canon, parts, slots, err);
    if (pcs == nullptr) return nullptr;
  }

  stamp(pcs, orig);
  qo_projcs_authority_set(pcs, ids.authority);
  ids.authority = nullptr;
  qo_projcs_dispname_set(pcs, ids.dispname);
  ids.dispname = nullptr;
  qo_projcs_metadata_set(pcs, parts[kMetadata].release());
  qo_wkt_projcs_special_cases(pcs);
  return pcs;
}

qo_struct_t *qo_wkt_projcs_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "projcs", nullptr, "projcs", qo_wkt_projcs_from_tokens);
}

int32_t qo_wkt_projcs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                             char *buf) {
  if (!writable(obj, qo_projcs_p(obj) != 0, flags, size, buf)) return 0;
  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, QO_TYPE_PROJCS, auth, flags, name);
  int32_t pf = flags;
  char auth_text[QO_WKT_PART_SIZE];
  char disp_text[QO_WKT_LARGE_PART_SIZE];
  authority_text(qo_projcs_authority(const_cast<qo_struct_t *>(obj)), &pf, flags, auth_text);
  dispname_text(qo_projcs_dispname(obj), &pf, flags, disp_text);

  Assembler out(buf, size);
  out.head("PROJCS", name);
  {
    char geogcs[QO_WKT_LARGE_PART_SIZE];
    part_text(qo_wkt_geogcs_to_str, qo_projcs_geogcs(obj), auth, pf, geogcs);
    out.piece(geogcs);
  }
  char text[QO_WKT_PART_SIZE];
  part_text(qo_wkt_projection_to_str, qo_projcs_projection(obj), auth, pf, text);
  out.piece(text);
  if (qo_struct_t **slots = qo_projcs_parameters_ptr(obj)) {
    for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
      part_text(qo_wkt_parameter_to_str, slots[k], auth, pf, text);
      out.piece(text);
    }
  }
  part_text(qo_wkt_linunit_to_str, qo_projcs_unit(obj), auth, pf, text);
  out.piece(text);
  part_text(qo_wkt_linunit_to_str, qo_projcs_vert_unit(obj), auth, pf, text);
  if (text[0] != '\0') {
    char linunit[QO_WKT_PART_SIZE + sizeof kLinearPrefix];
    std::snprintf(linunit, sizeof linunit, "%s%s", kLinearPrefix, text);
    out.piece(linunit);
  }
  if ((pf & QO_WKT_NO_METADATA) == 0) {
    part_text(qo_wkt_metadata_to_str, qo_projcs_metadata(obj), auth, pf, text);
    out.piece(text);
  }
  out.piece(disp_text);
  out.piece(auth_text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}
