/* WKT (version 1) PROJCS element: a projected coordinate system made of a geographic system, a
 * projection, up to 24 parameters in the slots of the parameter list, a linear unit and, for
 * ellipsoidal heights, a second linear unit. The parts are read and written by their own files. */
#include <cstdio>
#include <cstring>
#include <utility>

#include "coord/core/model/qo_axis.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/text/wkt/qo_wkt_fixups.h"

namespace {

using namespace qo_wkt_frame;

// The kMsgDuplicate codes go into the child table and are given when a second child arrives for a
// filled part. The kMsgNo codes are given only after the whole element has been read.
constexpr int32_t kMsgDuplicateGeogcs = 406;
constexpr int32_t kMsgDuplicateLinunit = 409;
constexpr int32_t kMsgDuplicateProjection = 414;
constexpr int32_t kMsgDuplicateMetadata = 472;
constexpr int32_t kMsgNoGeogcs = 433;
constexpr int32_t kMsgNoLinunit = 438;
constexpr int32_t kMsgNoProjection = 441;
constexpr int32_t kMinTokens = 2;
constexpr int32_t kHeightAxes = 3;
// What the writer puts before the vertical unit's UNIT element.
constexpr char kLinearPrefix[] = "LIN";

// These values index both kChildren and the parts array, so a new child needs its enumerator and
// its table row at the same position. UNIT and LINUNIT share a reader and a duplicate code but
// fill separate parts, which is how the vertical unit is told from the linear one.
enum { kGeogcs, kProjection, kUnit, kVertUnit, kMetadata, kChildCount };
const ChildSpec kChildren[kChildCount] = {
    {"geogcs", nullptr, qo_wkt_geogcs_from_tokens, kMsgDuplicateGeogcs},
    {"projection", nullptr, qo_wkt_projection_from_tokens, kMsgDuplicateProjection},
    {"unit", nullptr, qo_wkt_linunit_from_tokens, kMsgDuplicateLinunit},
    {"linunit", nullptr, qo_wkt_linunit_from_tokens, kMsgDuplicateLinunit},
    {"metadata", nullptr, qo_wkt_metadata_from_tokens, kMsgDuplicateMetadata},
};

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
  // The new axes stay in Parts until the system exists, so an early return does not have to free
  // them one by one.
  Part axes[kHeightAxes];
  for (int32_t k = 0; k < kHeightAxes; ++k) {
    // Each axis takes over a unit object of its own. The first two therefore get clones, while the
    // third takes the vertical unit itself.
    qo_struct_t *unit = k < 2 ? qo_object_clone(parts[kUnit].obj) : parts[kVertUnit].obj;
    // A null clone counts as out of memory only when there was a linear unit to clone. For the
    // third axis a null unit is an error in any case.
    if (unit == nullptr && (k == 2 || parts[kUnit].obj != nullptr)) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, "projcs", name);
      return nullptr;
    }
    axes[k].obj = qo_axis_new(kAxes[k].name, kAxes[k].direction, k + 1, unit);
    if (axes[k].obj == nullptr) {
      // A clone has no other holder at this point and must be deleted here. The vertical unit (k
      // == 2) is still held by its Part, and deleting it here too would free it twice.
      if (k < 2) qo_object_del(unit);
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, "projcs", name);
      return nullptr;
    }
    // The third axis now owns the vertical unit, so the Part must let go of it.
    if (k == 2) parts[kVertUnit].release();
  }
  // Both horizontal axes hold clones, so the linear unit that was read is no longer needed. The
  // release empties the Part, which keeps it from deleting the same object again.
  qo_object_del(parts[kUnit].release());

  char projection_name[QO_HEADER_NAME_SIZE];
  qo_projection_name(parts[kProjection].obj, projection_name);
  qo_struct_t *conversion =
      qo_conversion_ext_new_errext(projection_name, parts[kProjection].obj, slots.slot, err);
  if (conversion == nullptr) return nullptr;
  // Plain pointers for the constructor call; the Parts in axes still own the objects until the
  // call has succeeded.
  qo_struct_t *made[kHeightAxes] = {axes[0].obj, axes[1].obj, axes[2].obj};
  qo_struct_t *pcs = qo_projcs_ext_new_errext(name, parts[kGeogcs].obj, conversion, kHeightAxes,
                                              made, nullptr, nullptr, nullptr, err);
  if (pcs == nullptr) {
    // The projection and the parameters the conversion points to are still held by the reader's
    // Parts and Slots, so only the conversion record itself may go.
    qo_conversion_del_internal(conversion);
    return nullptr;
  }
  // Ownership moves only once the new system exists. Any release placed above the null check would
  // leak that part on failure.
  for (Part &axis : axes) axis.release();
  parts[kGeogcs].release();
  parts[kProjection].release();
  slots.release();
  return pcs;
}

}  // namespace

// The children are collected first, then checked for completeness, and only then is an object
// built. Until the build succeeds the parts belong to this function, and every return of null
// before that leaves them to their holders.
qo_struct_t *qo_wkt_projcs_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                       int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "projcs", kMinTokens, {"projcs"}, "projcs", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  IdChildren ids;
  Part parts[kChildCount];
  Slots slots;
  // A failing PARAMETER makes the read fail later; any other failing child is left out.
  ChildOptions options;
  options.slots = &slots;
  options.parameter_type = QO_TYPE_PROJCS;
  if (!read_children(tokens, auth, index + 2, span, err, name, ids, kChildren, parts, kChildCount,
                     options))
    return nullptr;
  // All required parts are checked before giving up. A text with neither GEOGCS nor UNIT, for
  // example, passes 433 and then 438 to fail before the null result.
  bool missing = false;
  for (auto [part, code] :
       {std::pair{kGeogcs, kMsgNoGeogcs}, std::pair{kProjection, kMsgNoProjection},
        std::pair{kUnit, kMsgNoLinunit}}) {
    if (parts[part].obj == nullptr) {
      fail(err, code, name, name);
      missing = true;
    }
  }
  // A failure noted while the children were read did not stop the reading, so it has to be turned
  // into a null result here.
  if (missing || ids.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_PROJCS, name, auth, canon, orig);
  qo_struct_t *pcs = nullptr;
  // The vertical unit decides the form: with UNIT alone the plain constructor takes the linear
  // unit directly, and with UNIT and LINUNIT together the system is built from three axes.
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

  finish_object(pcs, orig, ids);
  qo_projcs_metadata_set(pcs, parts[kMetadata].release());
  // Runs last, when the name, the identifiers and the metadata are already in place.
  qo_wkt_projcs_special_cases(pcs);
  return pcs;
}

qo_struct_t *qo_wkt_projcs_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "projcs", nullptr, "projcs", qo_wkt_projcs_from_tokens);
}

int32_t qo_wkt_projcs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                             char *buf) {
  if (!writable(obj, qo_projcs_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts t;
  identity_texts(obj, QO_TYPE_PROJCS, auth, flags, &t);

  Assembler out(buf, size);
  out.head("PROJCS", t.name);
  {
    char geogcs[QO_WKT_LARGE_PART_SIZE];
    part_text(qo_wkt_geogcs_to_str, qo_projcs_geogcs(obj), auth, t.part_flags, geogcs);
    out.piece(geogcs);
  }
  // This buffer is refilled for each later part, so each text must be handed to out before the
  // next one is made.
  char text[QO_WKT_PART_SIZE];
  part_text(qo_wkt_projection_to_str, qo_projcs_projection(obj), auth, t.part_flags, text);
  out.piece(text);
  parameter_pieces(out, qo_projcs_parameters_ptr(obj), auth, t.part_flags);
  part_text(qo_wkt_linunit_to_str, qo_projcs_unit(obj), auth, t.part_flags, text);
  out.piece(text);
  part_text(qo_wkt_linunit_to_str, qo_projcs_vert_unit(obj), auth, t.part_flags, text);
  // Without a vertical unit the text is empty, and the test keeps a bare prefix out of the result.
  // Otherwise UNIT[...] becomes LINUNIT[...], the keyword the reader assigns to the vertical unit.
  if (text[0] != '\0') {
    // sizeof kLinearPrefix is 4, three letters and the terminator, so the longest text that fits
    // in the part buffer still fits here with its prefix.
    char linunit[QO_WKT_PART_SIZE + sizeof kLinearPrefix];
    std::snprintf(linunit, sizeof linunit, "%s%s", kLinearPrefix, text);
    out.piece(linunit);
  }
  metadata_text(qo_projcs_metadata(obj), auth, t.part_flags, text);
  out.piece(text);
  return finish_text(out, obj, t);
}
