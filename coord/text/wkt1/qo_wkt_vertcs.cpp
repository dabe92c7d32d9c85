/* WKT (version 1) VERTCS, HVCOORDSYS (also read as COMPD_CS) and ADJHCS elements: vertical,
 * compound and adjusted horizontal systems, read into objects and written back. Their parts are
 * read and written by their own files. */
#include <cstring>
#include <utility>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

using namespace qo_wkt_frame;

// The three readers below share these codes. A repeated unit is reported as kMsgDuplicateLinunit
// in a VERTCS but as kMsgDuplicateUnit in an ADJHCS, where the unit may be angular or linear.
constexpr int32_t kMsgDuplicateArray = 402;
constexpr int32_t kMsgDuplicateCoordsys = 404;
constexpr int32_t kMsgDuplicateHtmethod = 407;
constexpr int32_t kMsgDuplicateHvdatum = 408;
constexpr int32_t kMsgDuplicateLinunit = 409;
constexpr int32_t kMsgDuplicateUnit = 416;
constexpr int32_t kMsgDuplicateVertcs = 418;
constexpr int32_t kMsgDuplicateDispname = 470;
constexpr int32_t kMsgDuplicateMetadata = 472;
constexpr int32_t kMsgNoArray = 428;
constexpr int32_t kMsgNoCoordsys = 429;
constexpr int32_t kMsgNoCoordsysNorVertcs = 430;
constexpr int32_t kMsgNoHtmethod = 436;
constexpr int32_t kMsgNoHvdatum = 437;
constexpr int32_t kMsgNoUnit = 446;
constexpr int32_t kMinTokens = 2;

// Status 2 and the format flag of a text read, leaving the original name as it is.
void stamp_read(qo_struct_t *obj) {
  qo_header *header = qo_header_get(obj);
  if (header == nullptr) return;
  qo_header_set_status(header, QO_WKT_STATUS_STRING);
  qo_header_set_str_type(header, QO_WKT_FORMAT_FLAG);
}

}  // namespace

/* ---- VERTCS ---- */

qo_struct_t *qo_wkt_vertcs_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                       int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "vertcs", kMinTokens, {"vertcs"}, "vertcs", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  IdChildren ids;
  // DATUM, VDATUM and VERT_DATUM all fill the one datum part, so a VDATUM after a DATUM counts as
  // a duplicate. LINUNIT and UNIT share the unit part in the same way.
  Part datum, unit, metadata;
  Slots slots;
  // The loop header does not advance i. Each branch has to move it past the child, through the
  // pointer given to the read functions or through skip, or the loop would never end.
  for (int32_t i = index + 2; i < span;) {
    // A negative answer ends the reading, a positive one means the child was an identifier and is
    // dealt with, and zero leaves the token to the tests below.
    const int rc = read_id_child(tokens, auth, &i, span, err, name, ids);
    if (rc < 0) return nullptr;
    if (rc > 0) continue;
    const char *token = tokens->tokens[i].token;
    bool go_on = true;
    if (is(token, "datum")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_datum_from_tokens, datum,
                        kMsgDuplicateHvdatum, ids);
    } else if (is(token, "vdatum") || is(token, "VERT_DATUM")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_vdatum_from_tokens, datum,
                        kMsgDuplicateHvdatum, ids);
    } else if (is(token, "linunit") || is(token, "unit")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_linunit_from_tokens, unit,
                        kMsgDuplicateLinunit, ids);
    } else if (is(token, "metadata")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_metadata_from_tokens, metadata,
                        kMsgDuplicateMetadata, ids);
    } else if (is(token, "parameter")) {
      go_on = read_parameter_child(tokens, auth, &i, span, err, name, QO_TYPE_VERTCS, slots, ids);
    } else {
      // An unknown child is passed over with everything nested in it and gives no error.
      i = skip(tokens, i, span);
    }
    if (!go_on) return nullptr;
  }
  // A missing datum is reported even when another failure has been noted already. A missing unit
  // is no error here: the constructor is then given a null unit.
  if (datum.obj == nullptr) {
    fail(err, kMsgNoHvdatum, name, name);
    return nullptr;
  }
  if (ids.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_VERTCS, name, auth, canon, orig);
  // The constructor sees the parts while they are still held here, so a null result leaves them to
  // be freed by their holders. The metadata is no argument of the constructor and is set
  // afterwards.
  qo_struct_t *vcs = qo_vertcs_new_errext(canon, datum.obj, slots.slot, unit.obj, err);
  if (vcs == nullptr) return nullptr;
  datum.release();
  unit.release();
  slots.release();
  finish_object(vcs, orig, ids);
  qo_vertcs_metadata_set(vcs, metadata.release());
  return vcs;
}

qo_struct_t *qo_wkt_vertcs_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "vertcs", nullptr, "vertcs", qo_wkt_vertcs_from_tokens);
}

int32_t qo_wkt_vertcs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                             char *buf) {
  if (!writable(obj, qo_vertcs_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts t;
  identity_texts(obj, QO_TYPE_VERTCS, auth, flags, &t);

  Assembler out(buf, size);
  out.head("VERTCS", t.name);
  {
    char datum[QO_WKT_LARGE_PART_SIZE];
    // The datum part may have come from either datum reader, so the writer for both kinds is used.
    part_text(qo_wkt_hvdatum_to_str, qo_vertcs_hvdatum(obj), auth, t.part_flags, datum);
    out.piece(datum);
  }
  char text[QO_WKT_PART_SIZE];
  parameter_pieces(out, qo_vertcs_parameters_ptr(obj), auth, t.part_flags);
  part_text(qo_wkt_linunit_to_str, qo_vertcs_unit(obj), auth, t.part_flags, text);
  out.piece(text);
  metadata_text(qo_vertcs_metadata(obj), auth, t.part_flags, text);
  out.piece(text);
  return finish_text(out, obj, t);
}

/* ---- HVCOORDSYS ---- */

qo_struct_t *qo_wkt_hvcoordsys_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                           int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "hvcoordsys", kMinTokens, {"hvcoordsys", "COMPD_CS"},
             "hvcoordsys", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  IdChildren ids;
  // PROJCS and GEOGCS fill the same part, so a compound system takes one horizontal system at most
  // and a second one of either kind is a duplicate.
  Part coordsys, vertcs, metadata;
  for (int32_t i = index + 2; i < span;) {
    const int rc = read_id_child(tokens, auth, &i, span, err, name, ids);
    if (rc < 0) return nullptr;
    if (rc > 0) continue;
    const char *token = tokens->tokens[i].token;
    // A system that cannot be read fails the compound system, with or without an error record.
    bool failed = false;
    // go_on turns false when the reading must stop at once, while failed tells that a nested
    // system gave no object. The metadata is read without the failed flag, so its failure is not
    // treated as strictly as that of a system.
    bool go_on = true;
    if (is(token, "projcs")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_projcs_from_tokens, coordsys,
                        kMsgDuplicateCoordsys, ids, &failed);
    } else if (is(token, "geogcs")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_geogcs_from_tokens, coordsys,
                        kMsgDuplicateCoordsys, ids, &failed);
    } else if (is(token, "vertcs")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_vertcs_from_tokens, vertcs,
                        kMsgDuplicateVertcs, ids, &failed);
    } else if (is(token, "metadata")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_metadata_from_tokens, metadata,
                        kMsgDuplicateMetadata, ids);
    } else {
      i = skip(tokens, i, span);
    }
    if (!go_on || failed) return nullptr;
  }
  // One of the two systems is enough; only when both are absent is the element refused.
  if (coordsys.obj == nullptr && vertcs.obj == nullptr) {
    fail(err, kMsgNoCoordsysNorVertcs, name, name);
    return nullptr;
  }
  if (ids.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_HVCOORDSYS, name, auth, canon, orig);
  qo_struct_t *hv = qo_hvcoordsys_new_extended_errext(canon, coordsys.obj, vertcs.obj, err);
  if (hv == nullptr) return nullptr;
  coordsys.release();
  vertcs.release();
  // Only the status and the original name are set here. The format flag is added by
  // qo_wkt_hvcoordsys_from_str through stamp_read, so a system read directly from tokens leaves
  // this function without that step.
  if (qo_header *header = qo_header_get(hv)) {
    qo_header_set_status(header, QO_WKT_STATUS_STRING);
    qo_header_set_orig_name(header, orig);
  }
  adopt_children(hv, ids);
  qo_hvcoordsys_metadata_set(hv, metadata.release());
  return hv;
}

qo_struct_t *qo_wkt_hvcoordsys_from_str(const char *text, const char *auth, qo_errext *err) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  // The compound keywords must be looked for first. Such an element holds PROJCS, GEOGCS or VERTCS
  // inside it, and the searches below would pick out those inner systems and lose the name and
  // other children of the compound one.
  if (qo_wkt_frame::find_ci(text, "hvcoordsys") != nullptr ||
      qo_wkt_frame::find_ci(text, "COMPD_CS") != nullptr) {
    qo_struct_t *hv = read_str(text, auth, err, "hvcoordsys", "COMPD_CS", "hvcoordsys",
                               qo_wkt_hvcoordsys_from_tokens);
    stamp_read(hv);
    return hv;
  }
  // A horizontal and a vertical system side by side make an unnamed compound system.
  Part coordsys, vertcs;
  // PROJCS is tried before GEOGCS because a projected system contains a geographic one. For
  // PROJCS["a",GEOGCS["b",...],...],VERTCS["c",...] the other order would find the inner "b" and
  // drop the projection.
  if (const char *at = qo_wkt_frame::find_ci(text, "projcs")) {
    coordsys.obj = qo_wkt_projcs_from_str(at, auth, err);
    // A keyword that was found but cannot be read fails the whole text; the other system is not
    // returned on its own.
    if (coordsys.obj == nullptr) return nullptr;
  } else if (const char *at = qo_wkt_frame::find_ci(text, "geogcs")) {
    coordsys.obj = qo_wkt_geogcs_from_str(at, auth, err);
    if (coordsys.obj == nullptr) return nullptr;
  }
  // This search starts again from the beginning of text, so the vertical system may stand before
  // or after the horizontal one.
  if (const char *at = qo_wkt_frame::find_ci(text, "vertcs")) {
    vertcs.obj = qo_wkt_vertcs_from_str(at, auth, err);
    if (vertcs.obj == nullptr) return nullptr;
  }
  if (coordsys.obj == nullptr && vertcs.obj == nullptr) {
    fail(err, kMsgNoCoordsysNorVertcs, "hvcoordsys", nullptr);
    return nullptr;
  }
  qo_struct_t *hv = qo_hvcoordsys_new(coordsys.obj, vertcs.obj);
  if (hv == nullptr) return nullptr;
  // The compound system owns both parts from here on. Releasing them before the null check would
  // leak them if it could not be made.
  coordsys.release();
  vertcs.release();
  stamp_read(hv);
  return hv;
}

// Writes one of two forms: both systems joined by a comma when there is nothing else to record, or
// a full HVCOORDSYS element.
int32_t qo_wkt_hvcoordsys_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                 int32_t size, char *buf) {
  if (!writable(obj, qo_hvcoordsys_p(obj) != 0, flags, size, buf)) return 0;
  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, QO_TYPE_HVCOORDSYS, auth, flags, name);
  qo_struct_t *authority = qo_hvcoordsys_authority(const_cast<qo_struct_t *>(obj));
  const qo_struct_t *dispname = qo_hvcoordsys_dispname(obj);
  const qo_struct_t *metadata = qo_hvcoordsys_metadata(obj);
  // The identifier and display name texts are written last but made first, because making them may
  // change pf, the flags the nested parts are written with.
  int32_t pf = flags;
  char auth_text[QO_WKT_PART_SIZE];
  char disp_text[QO_WKT_LARGE_PART_SIZE];
  authority_text(authority, &pf, flags, auth_text);
  dispname_text(dispname, &pf, flags, disp_text);

  char horizontal[QO_WKT_LARGE_PART_SIZE];
  char vertical[QO_WKT_LARGE_PART_SIZE];
  // All four must be absent. The side-by-side form has no place for a name, display name, metadata
  // or identifier, so any one of them calls for the full element.
  if (name[0] == '\0' && dispname == nullptr && metadata == nullptr && authority == nullptr) {
    // Unnamed and bare: the two systems side by side, as such a system is read.
    part_text(qo_wkt_coordsys_to_str, qo_hvcoordsys_coordsys(obj), auth, flags, horizontal);
    part_text(qo_wkt_vertcs_to_str, qo_hvcoordsys_vertcs(obj), auth, flags, vertical);
    const size_t h = std::strlen(horizontal), v = std::strlen(vertical);
    // The 1 stands for the comma and is counted even when one of the texts is empty. The
    // terminator is not counted, hence the <= below: with h = 300 and v = 100, needed is 401 and
    // the buffer must hold at least 402 characters.
    const int32_t needed = static_cast<int32_t>(h + v + 1);
    if (size <= needed) {
      // A size of zero leaves no room even for the terminator, so buf is then not touched.
      if (size > 0) buf[0] = '\0';
      return needed;
    }
    std::memcpy(buf, horizontal, h);
    size_t at = h;
    // The comma is written only between two texts; a lone system is written without it.
    if (h > 0 && v > 0) buf[at++] = ',';
    // v + 1 copies the terminator as well, which also ends the result properly when the vertical
    // text is empty.
    std::memcpy(buf + at, vertical, v + 1);
    return 0;
  }
  Assembler out(buf, size);
  out.head("HVCOORDSYS", name);
  part_text(qo_wkt_coordsys_to_str, qo_hvcoordsys_coordsys(obj), auth, pf, horizontal);
  out.piece(horizontal);
  part_text(qo_wkt_vertcs_to_str, qo_hvcoordsys_vertcs(obj), auth, pf, vertical);
  out.piece(vertical);
  char text[QO_WKT_PART_SIZE];
  metadata_text(metadata, auth, pf, text);
  out.piece(text);
  out.piece(disp_text);
  out.piece(auth_text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- ADJHCS ---- */

qo_struct_t *qo_wkt_adjhcs_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                       int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "adjhcs", kMinTokens, {"adjhcs"}, "adjhcs", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  // An adjusted system has a display name but no authority or metadata of its own.
  IdChildren ids;
  // ANGUNIT, LINUNIT and UNIT all fill the one unit part, so an ANGUNIT followed by a LINUNIT is a
  // duplicate. PROJCS and GEOGCS likewise share coordsys.
  Part dispname, coordsys, method, array, unit;
  bool stopped = false;
  for (int32_t i = index + 2; i < span && !stopped;) {
    const char *token = tokens->tokens[i].token;
    bool go_on = true;
    if (is(token, "dispname")) {
      bool failed = false;
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_dispname_from_tokens, dispname,
                        kMsgDuplicateDispname, ids, &failed);
      // A display name that cannot be read does not end the loop. It is noted, the remaining
      // children are still read, and the result is null after the check for missing parts.
      if (failed) ids.noted = true;
    } else if (is(token, "projcs")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_projcs_from_tokens, coordsys,
                        kMsgDuplicateCoordsys, ids);
    } else if (is(token, "geogcs")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_geogcs_from_tokens, coordsys,
                        kMsgDuplicateCoordsys, ids);
    } else if (is(token, "htmethod")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_htmethod_from_tokens, method,
                        kMsgDuplicateHtmethod, ids);
    } else if (is(token, "array")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_array_from_tokens, array,
                        kMsgDuplicateArray, ids);
    } else if (is(token, "angunit")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_angunit_from_tokens, unit,
                        kMsgDuplicateUnit, ids);
    } else if (is(token, "linunit")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_linunit_from_tokens, unit,
                        kMsgDuplicateUnit, ids);
    } else if (is(token, "unit")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_unit_from_tokens, unit,
                        kMsgDuplicateUnit, ids);
    } else {
      // Identifier and metadata children end up here too, since this loop has no branch for them.
      i = skip(tokens, i, span);
    }
    stopped = !go_on;
  }
  if (stopped) return nullptr;
  bool missing = false;
  // The Parts are separate variables here, so the list pairs a pointer to each with its code. An
  // element with only PROJCS and UNIT passes 436 for the method and then 428 for the array to
  // fail.
  for (auto [part, code] : {std::pair<const Part *, int32_t>{&coordsys, kMsgNoCoordsys},
                            {&method, kMsgNoHtmethod},
                            {&array, kMsgNoArray},
                            {&unit, kMsgNoUnit}}) {
    if (part->obj == nullptr) {
      fail(err, code, name, name);
      missing = true;
    }
  }
  if (missing || ids.noted) return nullptr;

  // The parts are released only after this call has succeeded, as in the readers above. The
  // display name is no argument and is attached at the end.
  qo_struct_t *adj = qo_adjhcs_new_errext(name, coordsys.obj, method.obj, array.obj, unit.obj, err);
  if (adj == nullptr) return nullptr;
  coordsys.release();
  method.release();
  array.release();
  unit.release();
  stamp(adj, "");
  qo_adjhcs_dispname_set(adj, dispname.release());
  return adj;
}

qo_struct_t *qo_wkt_adjhcs_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "adjhcs", nullptr, "adjhcs", qo_wkt_adjhcs_from_tokens);
}

int32_t qo_wkt_adjhcs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                             char *buf) {
  if (!writable(obj, qo_adjhcs_p(obj) != 0, flags, size, buf)) return 0;
  // Always the stored name, never an authority or metadata element.
  char name[QO_HEADER_NAME_SIZE];
  const qo_header *header = qo_header_get(obj);
  // A missing header and a header without a name both give an empty name, so the copy below is
  // never given a null pointer.
  const char *stored = header != nullptr ? qo_header_get_name(header) : "";
  qo_strncpy(name, stored != nullptr ? stored : "", sizeof name);
  // As for the compound system, the display name text is made before the nested parts because it
  // may change the flags they are written with, although it is added last.
  int32_t pf = flags;
  char disp_text[QO_WKT_LARGE_PART_SIZE];
  dispname_text(qo_adjhcs_dispname(obj), &pf, flags, disp_text);

  Assembler out(buf, size);
  out.head("ADJHCS", name);
  // Serves the horizontal system and later the array, so the first text must be passed to out
  // before the buffer is filled again.
  char large[QO_WKT_LARGE_PART_SIZE];
  part_text(qo_wkt_coordsys_to_str, qo_adjhcs_coordsys(obj), auth, pf, large);
  out.piece(large);
  char text[QO_WKT_PART_SIZE];
  part_text(qo_wkt_htmethod_to_str, qo_adjhcs_htmethod(obj), auth, pf, text);
  out.piece(text);
  part_text(qo_wkt_array_to_str, qo_adjhcs_array(obj), auth, pf, large);
  out.piece(large);
  // The general unit writer is needed because the reader accepts an angular or a linear unit for
  // this part.
  part_text(qo_wkt_unit_to_str, qo_adjhcs_unit(obj), auth, pf, text);
  out.piece(text);
  out.piece(disp_text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}
