/* WKT (version 1) GEOGCS and GEOXYZCS elements: geographic systems (datum, prime meridian, angular
 * unit and an optional linear unit of ellipsoidal heights) and geocentric systems, read into
 * objects and written back. Projected, vertical and compound systems have readers of their own. */
#include <cstdio>
#include <cstring>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/text/wkt/qo_wkt_fixups.h"

namespace {

using namespace qo_wkt_frame;

// Builds geographic and geocentric systems from tokens by collecting their nested elements into a
// Part array, checking the required ones, and passing them to a model constructor. The geographic
// reader has two routes: without a LINUNIT the angular unit goes straight to the constructor, and
// with one make_height_axes first wraps the units into three axes. The geocentric reader reaches
// the geographic one through its child table. A Part is released only after the object that takes
// its content exists. The writers render each part into a local buffer and then assemble these
// texts in a fixed order.
constexpr int32_t kMsgDuplicateAngunit = 401;
constexpr int32_t kMsgDuplicateDatum = 405;
constexpr int32_t kMsgDuplicateGeogcs = 406;
constexpr int32_t kMsgDuplicateLinunit = 409;
constexpr int32_t kMsgDuplicatePrimem = 412;
constexpr int32_t kMsgDuplicateMetadata = 472;
constexpr int32_t kMsgNoDatum = 431;
constexpr int32_t kMsgNoGeogcs = 433;
constexpr int32_t kMsgNoLinunit = 438;
// Keyword and name, for both elements; required children are checked after the walk.
constexpr int32_t kMinTokens = 2;
constexpr int32_t kGeogcsAxes = 3;
constexpr double kDegree = 0.017453292519943295;
constexpr char kDegreeName[] = "Degree";
// What the geographic writer puts before its vertical unit's UNIT element.
constexpr char kLinearPrefix[] = "LIN";

// The three axes of a geographic system with ellipsoidal heights; the angular unit is cloned
// onto both horizontal axes (none when there is none), the linear unit goes to the third.
bool make_height_axes(qo_struct_t *angunit, Part &linunit, Part (&axes)[kGeogcsAxes]) {
  // On a false return the axes made so far stay in the caller's Parts, and the caller's angular
  // unit is untouched in either case.
  struct AxisSpec {
    const char *name;
    const char *direction;
  };
  // The order is fixed: longitude, latitude, height get the axis numbers 1, 2 and 3 through k + 1.
  static constexpr AxisSpec kAxes[kGeogcsAxes] = {
      {"Longitude", "east"}, {"Latitude", "north"}, {"Ellipsoidal height", "up"}};
  for (int32_t k = 0; k < kGeogcsAxes; ++k) {
    // Two axes cannot own the same unit object, so each horizontal one gets a clone. The third
    // takes the linear unit itself.
    qo_struct_t *unit = k < 2 ? qo_object_clone(angunit) : linunit.obj;
    // A null clone is a failure only if there was a unit to clone; without an angular unit the
    // axes are made with none.
    if (k < 2 && angunit != nullptr && unit == nullptr) return false;
    axes[k].obj = qo_axis_new(kAxes[k].name, kAxes[k].direction, k + 1, unit);
    if (axes[k].obj == nullptr) {
      // The clone is in no Part yet and has to be deleted here. The linear unit is still held by
      // linunit, so deleting it as well would free it twice.
      if (k < 2) qo_object_del(unit);
      return false;
    }
    if (k == 2) linunit.release();
  }
  return true;
}

}  // namespace

/* ---- GEOGCS ---- */

qo_struct_t *qo_wkt_geogcs_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                       int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "geogcs", kMinTokens, {"geogcs"}, "geogcs", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  // These values index both the child table and parts, so the rows below must stay in this order.
  enum { kDatum, kPrimem, kAngunit, kLinunit, kMetadata, kCount };
  // A plain UNIT is the angular unit here; the linear unit of the heights has to come as LINUNIT
  // to be told apart from it.
  static const ChildSpec kChildren[kCount] = {
      {"datum", nullptr, qo_wkt_datum_from_tokens, kMsgDuplicateDatum},
      {"primem", nullptr, qo_wkt_primem_from_tokens, kMsgDuplicatePrimem},
      {"unit", nullptr, qo_wkt_angunit_from_tokens, kMsgDuplicateAngunit},
      {"linunit", nullptr, qo_wkt_linunit_from_tokens, kMsgDuplicateLinunit},
      {"metadata", nullptr, qo_wkt_metadata_from_tokens, kMsgDuplicateMetadata},
  };
  IdChildren ids;
  Part parts[kCount];
  if (!read_children(tokens, auth, index + 2, span, err, name, ids, kChildren, parts, kCount))
    return nullptr;
  // The datum is the one child that must be there; the prime meridian, units and metadata may be
  // missing.
  if (parts[kDatum].obj == nullptr) {
    fail(err, kMsgNoDatum, name, name);
    return nullptr;
  }
  if (ids.noted) return nullptr;

  qo_struct_t *primem = parts[kPrimem].obj;
  // The prime meridian reader already supplies degrees when its text has no UNIT. This covers a
  // prime meridian that still has no unit, and must come before the constructor takes it.
  if (primem != nullptr && qo_primem_unit(primem) == nullptr)
    qo_primem_unit_set(primem, qo_angunit_new(kDegreeName, kDegree));

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_GEOGCS, name, auth, canon, orig);
  qo_struct_t *gcs = nullptr;
  Part axes[kGeogcsAxes];
  if (parts[kLinunit].obj == nullptr) {
    // This constructor takes the angular unit itself, so the unit is released on success. On the
    // other route the axes hold clones, and the original stays with its Part.
    gcs = qo_geogcs_new_errext(canon, parts[kDatum].obj, primem, parts[kAngunit].obj, err);
    if (gcs != nullptr) parts[kAngunit].release();
  } else {
    if (!make_height_axes(parts[kAngunit].obj, parts[kLinunit], axes)) {
      // make_height_axes has no error record to write to, so its failure is reported here.
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, "geogcs", name);
      return nullptr;
    }
    // The constructor wants a plain array of pointers. made only borrows them; the axes keep
    // ownership until the system exists.
    qo_struct_t *made[kGeogcsAxes] = {axes[0].obj, axes[1].obj, axes[2].obj};
    gcs = qo_geogcs_ext_new_errext(canon, parts[kDatum].obj, primem, kGeogcsAxes, made, nullptr,
                                   nullptr, nullptr, err);
    if (gcs != nullptr)
      for (Part &axis : axes) axis.release();
  }
  if (gcs == nullptr) return nullptr;
  // Both routes hand over the datum and prime meridian in the same way, hence one release for the
  // two.
  parts[kDatum].release();
  parts[kPrimem].release();

  finish_object(gcs, orig, ids);
  // Neither constructor takes metadata, so it is attached afterwards, before the special cases see
  // the finished system.
  qo_geogcs_metadata_set(gcs, parts[kMetadata].release());
  qo_wkt_geogcs_special_cases(gcs);
  return gcs;
}

// The geographic reader reports a tokenizer message with the text of its number in front.
qo_struct_t *qo_wkt_geogcs_from_str(const char *text, const char *auth, qo_errext *err) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  auto *tokens = static_cast<qo_wkt_tokens *>(qo_memalloc(sizeof(qo_wkt_tokens)));
  if (tokens == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, "geogcs", nullptr);
    return nullptr;
  }
  const int32_t rc = qo_wkt_str_to_tokens(tokens, text, "geogcs", nullptr);
  // The severity is tested apart from rc: a message can be reported while the tokens are still
  // read, and a nonzero rc gives no object even if there is no message.
  if (tokens->severity != 0) {
    char number_text[QO_ERR_TEXT_SIZE];
    char message[QO_ERR_TEXT_SIZE];
    qo_err_num_to_str(number_text, tokens->msgnum);
    // The message record holds 255 characters; a longer text is cut.
    if (std::snprintf(message, sizeof message, "%s: %s", number_text, tokens->msg) < 0)
      message[0] = '\0';
    report(err, tokens->severity, tokens->msgnum, "geogcs", message);
  }
  qo_struct_t *gcs = rc != 0 ? nullptr : qo_wkt_geogcs_from_tokens(tokens, auth, 0, nullptr, err);
  // The reader's name points into this table, so it can be freed only after the reader has
  // returned.
  qo_memdealloc(tokens);
  return gcs;
}

int32_t qo_wkt_geogcs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                             char *buf) {
  if (!writable(obj, qo_geogcs_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts ids;
  identity_texts(obj, QO_TYPE_GEOGCS, auth, flags, &ids);
  const int32_t pf = ids.part_flags;
  // A datum text contains a whole spheroid, hence the larger buffer.
  char datum[QO_WKT_LARGE_PART_SIZE];
  char primem[QO_WKT_PART_SIZE];
  char angunit[QO_WKT_PART_SIZE];
  // sizeof counts the prefix's terminator too, so LIN and the longest unit text fit together
  // without a cut.
  char linunit[QO_WKT_PART_SIZE + sizeof kLinearPrefix];
  char metadata[QO_WKT_PART_SIZE];
  part_text(qo_wkt_datum_to_str, qo_geogcs_datum(obj), auth, pf, datum);
  part_text(qo_wkt_primem_to_str, qo_geogcs_primem(obj), auth, pf, primem);
  part_text(qo_wkt_angunit_to_str, qo_geogcs_unit(obj), auth, pf, angunit);
  char unit_text[QO_WKT_PART_SIZE];
  part_text(qo_wkt_linunit_to_str, qo_geogcs_vert_unit(obj), auth, pf, unit_text);
  linunit[0] = '\0';
  // UNIT["Metre",1.0] becomes LINUNIT["Metre",1.0], the keyword the reader looks for. Without the
  // test, a system that has no vertical unit would get a bare LIN.
  if (unit_text[0] != '\0')
    std::snprintf(linunit, sizeof linunit, "%s%s", kLinearPrefix, unit_text);
  metadata_text(qo_geogcs_metadata(obj), auth, pf, metadata);

  Assembler out(buf, size);
  out.head("GEOGCS", ids.name);
  for (const char *text : {datum, primem, angunit, linunit, metadata, ids.dispname, ids.authority})
    out.piece(text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- GEOXYZCS ---- */

qo_struct_t *qo_wkt_geoxyzcs_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                         int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "geoxyzcs", kMinTokens, {"geoxyzcs"}, "geoxyzcs", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  enum { kGeogcs, kLinunit, kMetadata, kCount };
  // Here UNIT is accepted as another keyword for the linear unit, since the angular unit belongs
  // to the nested GEOGCS.
  static const ChildSpec kChildren[kCount] = {
      {"geogcs", nullptr, qo_wkt_geogcs_from_tokens, kMsgDuplicateGeogcs},
      {"linunit", "unit", qo_wkt_linunit_from_tokens, kMsgDuplicateLinunit},
      {"metadata", nullptr, qo_wkt_metadata_from_tokens, kMsgDuplicateMetadata},
  };
  IdChildren ids;
  Part parts[kCount];
  if (!read_children(tokens, auth, index + 2, span, err, name, ids, kChildren, parts, kCount))
    return nullptr;
  // Both children are required, and both are checked before giving up, so a text lacking the two
  // gets both messages.
  bool missing = false;
  if (parts[kGeogcs].obj == nullptr) {
    fail(err, kMsgNoGeogcs, name, name);
    missing = true;
  }
  if (parts[kLinunit].obj == nullptr) {
    fail(err, kMsgNoLinunit, name, name);
    missing = true;
  }
  if (missing || ids.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_GEOXYZCS, name, auth, canon, orig);
  qo_struct_t *cs = qo_geoxyzcs_new_errext(canon, parts[kGeogcs].obj, parts[kLinunit].obj, err);
  if (cs == nullptr) return nullptr;
  // From here on the new system owns its geographic system and unit.
  parts[kGeogcs].release();
  parts[kLinunit].release();

  finish_object(cs, orig, ids);
  qo_geoxyzcs_metadata_set(cs, parts[kMetadata].release());
  return cs;
}

qo_struct_t *qo_wkt_geoxyzcs_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "geoxyzcs", nullptr, "geoxyzcs", qo_wkt_geoxyzcs_from_tokens);
}

int32_t qo_wkt_geoxyzcs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  if (!writable(obj, qo_geoxyzcs_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts ids;
  identity_texts(obj, QO_TYPE_GEOXYZCS, auth, flags, &ids);
  const int32_t pf = ids.part_flags;
  // Holds a complete GEOGCS text, with the datum and spheroid inside it.
  char geogcs[QO_WKT_LARGE_PART_SIZE];
  char linunit[QO_WKT_PART_SIZE];
  char metadata[QO_WKT_PART_SIZE];
  part_text(qo_wkt_geogcs_to_str, qo_geoxyzcs_geogcs(obj), auth, pf, geogcs);
  // The unit keeps its UNIT keyword, with no LIN prefix, because the geocentric reader takes
  // either form.
  part_text(qo_wkt_linunit_to_str, qo_geoxyzcs_unit(obj), auth, pf, linunit);
  metadata_text(qo_geoxyzcs_metadata(obj), auth, pf, metadata);

  Assembler out(buf, size);
  out.head("GEOXYZCS", ids.name);
  for (const char *text : {geogcs, linunit, metadata, ids.dispname, ids.authority}) out.piece(text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}
