/* WKT (version 1) GEOGTRAN and VERTTRAN elements: geographic and vertical transformations with
 * their systems, method and parameters, read into objects and written back. The systems and
 * methods are read and written by their own files. */
#include <cstring>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_verttran.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

using namespace qo_wkt_frame;

// The duplicate numbers go to read_once together with the child they belong to. The two kMsgNo
// numbers are raised only by the VERTTRAN reader, after its loop, because the GEOGTRAN reader
// leaves absent children to its constructor.
constexpr int32_t kMsgDuplicateCoordsys = 404;
constexpr int32_t kMsgDuplicateGeogcs = 406;
constexpr int32_t kMsgDuplicateMethod = 410;
constexpr int32_t kMsgDuplicateVtmethod = 417;
constexpr int32_t kMsgDuplicateMetadata = 472;
constexpr int32_t kMsgNoVertcs1 = 443;
constexpr int32_t kMsgNoVtmethod = 445;
// Keyword and name. Both readers take tokens[index + 1] straight after begin, so this minimum must
// not drop below 2.
constexpr int32_t kMinTokens = 2;
// A geographic transformation joins two systems; a vertical one up to three (the first of three
// being the horizontal system).
constexpr int32_t kGeogtranSystems = 2;
constexpr int32_t kVerttranSystems = 3;
constexpr int32_t kLayoutFlags = QO_WKT_LAYOUT | QO_WKT_LAYOUT_TABS;

// The next free one of count system slots, or null (a duplicate).
Part *free_slot(Part *systems, int32_t count) {
  // Slots fill from the front without gaps. The VERTTRAN reader depends on this when it counts its
  // systems up to the first empty slot.
  for (int32_t k = 0; k < count; ++k)
    if (systems[k].obj == nullptr) return &systems[k];
  // Callers must not dereference this. They hand read_once the last slot instead, which is
  // occupied by then, so a surplus system meets a filled slot and its duplicate message.
  return nullptr;
}

// A system of either kind, by the writer of its own type, on one line.
void system_text(const qo_struct_t *system, const char *auth, int32_t flags,
                 char (&text)[QO_WKT_LARGE_PART_SIZE]) {
  // The text starts empty and is emptied again on failure, so a partly written system never
  // reaches the caller. A nonzero return means failure here, the reverse of the writers in this
  // file, which return 0 when they refuse.
  text[0] = '\0';
  if (system == nullptr ||
      qo_wkt_object_to_str(system, auth, flags & ~kLayoutFlags, QO_WKT_LARGE_PART_SIZE, text) != 0)
    text[0] = '\0';
}

// Parameters in slot order, then the metadata (unless the flags leave it out).
void tail_parts(Assembler &out, qo_struct_t *const *slots, const qo_struct_t *metadata,
                const char *auth, int32_t flags) {
  // The parameters go straight into out, while the metadata passes through a local buffer and is
  // added as one piece. Both writers pass their part flags here, not the flags they were called
  // with.
  parameter_pieces(out, slots, auth, flags);
  char text[QO_WKT_PART_SIZE];
  metadata_text(metadata, auth, flags, text);
  out.piece(text);
}

}  // namespace

/* ---- GEOGTRAN ---- */

qo_struct_t *qo_wkt_geogtran_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                         int32_t index, int32_t *end, qo_errext *err) {
  // span is the index just past the element's last token, not a length. It bounds the loop and
  // every child read in it.
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "geogtran", kMinTokens, {"geogtran"}, "geogtran", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  // Children stay in these locals until the constructor has succeeded, so each early return below
  // leaves without handing any of them on.
  IdChildren ids;
  Part systems[kGeogtranSystems];
  Part method, metadata;
  Slots slots;
  for (int32_t i = index + 2; i < span;) {
    // A negative result ends the reading and a positive one means the child was consumed and i
    // moved on. Zero leaves the token to the branches below, so this call has to come first in the
    // loop.
    const int rc = read_id_child(tokens, auth, &i, span, err, name, ids);
    if (rc < 0) return nullptr;
    if (rc > 0) continue;
    const char *token = tokens->tokens[i].token;
    bool go_on = true;
    if (is(token, "geogcs")) {
      // The first system is the source, the second the target.
      Part *slot = free_slot(systems, kGeogtranSystems);
      // With a third GEOGCS, free_slot gives null and the filled systems[1] is passed instead,
      // together with message 406. The source and target read before it keep their places.
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_geogcs_from_tokens,
                        slot != nullptr ? *slot : systems[kGeogtranSystems - 1],
                        kMsgDuplicateGeogcs, ids);
    } else if (is(token, "method")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_method_from_tokens, method,
                        kMsgDuplicateMethod, ids);
    } else if (is(token, "metadata")) {
      go_on = read_once(tokens, auth, &i, span, err, name, qo_wkt_metadata_from_tokens, metadata,
                        kMsgDuplicateMetadata, ids);
    } else if (is(token, "parameter")) {
      go_on = read_parameter_child(tokens, auth, &i, span, err, name, QO_TYPE_GEOGTRAN, slots, ids);
    } else {
      // An element of another kind is passed over with all its nested tokens, so a keyword inside
      // it is not mistaken for a child of this one.
      i = skip(tokens, i, span);
    }
    if (!go_on) return nullptr;
  }
  // A fault in an identity child can be noted without stopping the loop. The transformation is
  // still refused, but only after the whole element has been scanned.
  if (ids.noted) return nullptr;

  // Missing systems and methods are the constructor's to report.
  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  // The name is split in two: canon is what the constructor receives, and orig is kept for
  // finish_object.
  canonical_name(QO_TYPE_GEOGTRAN, name, auth, canon, orig);
  qo_struct_t *gt =
      qo_geogtran_new_errext(canon, systems[0].obj, systems[1].obj, method.obj, slots.slot, err);
  if (gt == nullptr) return nullptr;
  // The locals give up the children only now that gt exists. Releasing them before the null test
  // would leave them without a holder when the constructor fails.
  systems[0].release();
  systems[1].release();
  method.release();
  slots.release();
  finish_object(gt, orig, ids);
  // The constructor takes no metadata, so it is attached afterwards.
  qo_geogtran_metadata_set(gt, metadata.release());
  return gt;
}

qo_struct_t *qo_wkt_geogtran_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "geogtran", nullptr, "geogtran", qo_wkt_geogtran_from_tokens);
}

int32_t qo_wkt_geogtran_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  if (!writable(obj, qo_geogtran_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts t;
  // Collects the name and identity texts first. Its part_flags, not the caller's flags, then go to
  // each nested element, and finish_text uses the same t to close the text.
  identity_texts(obj, QO_TYPE_GEOGTRAN, auth, flags, &t);

  Assembler out(buf, size);
  out.head("GEOGTRAN", t.name);
  char large[QO_WKT_LARGE_PART_SIZE];
  // Source before target, since the reader assigns the two roles by order alone. The buffer large
  // serves both, so each text must be added to out before the next one is made.
  part_text(qo_wkt_geogcs_to_str, qo_geogtran_geogcs1(obj), auth, t.part_flags, large);
  out.piece(large);
  part_text(qo_wkt_geogcs_to_str, qo_geogtran_geogcs2(obj), auth, t.part_flags, large);
  out.piece(large);
  char text[QO_WKT_PART_SIZE];
  part_text(qo_wkt_method_to_str, qo_geogtran_method(obj), auth, t.part_flags, text);
  out.piece(text);
  tail_parts(out, qo_geogtran_parameters_ptr(obj), qo_geogtran_metadata(obj), auth, t.part_flags);
  return finish_text(out, obj, t);
}

/* ---- VERTTRAN ---- */

qo_struct_t *qo_wkt_verttran_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                         int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "verttran", kMinTokens, {"verttran"}, "verttran", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  IdChildren ids;
  Part systems[kVerttranSystems];
  Part method, metadata;
  Slots slots;
  // Faults in this loop set stopped instead of returning at once; the loop condition and the test
  // after the loop then turn it into a null result.
  bool stopped = false;
  for (int32_t i = index + 2; i < span && !stopped;) {
    const int rc = read_id_child(tokens, auth, &i, span, err, name, ids);
    if (rc < 0) return nullptr;
    if (rc > 0) continue;
    const char *token = tokens->tokens[i].token;
    const bool geogcs = is(token, "geogcs");
    if (geogcs || is(token, "vertcs")) {
      // Systems are kept in the order read; one that cannot be read fails the transformation,
      // with or without an error record.
      Part *slot = free_slot(systems, kVerttranSystems);
      // Losing a system silently would change the meaning of the others. If the first of three
      // were dropped, the remaining two would fill slots 0 and 1 and pass for a plain source and
      // target.
      bool failed = false;
      const bool go_on = read_once(tokens, auth, &i, span, err, name,
                                   geogcs ? qo_wkt_geogcs_from_tokens : qo_wkt_vertcs_from_tokens,
                                   slot != nullptr ? *slot : systems[kVerttranSystems - 1],
                                   kMsgDuplicateCoordsys, ids, &failed);
      if (failed) return nullptr;
      stopped = !go_on;
    } else if (is(token, "vtmethod")) {
      stopped = !read_once(tokens, auth, &i, span, err, name, qo_wkt_vtmethod_from_tokens, method,
                           kMsgDuplicateVtmethod, ids);
    } else if (is(token, "metadata")) {
      stopped = !read_once(tokens, auth, &i, span, err, name, qo_wkt_metadata_from_tokens, metadata,
                           kMsgDuplicateMetadata, ids);
    } else if (is(token, "parameter")) {
      stopped =
          !read_parameter_child(tokens, auth, &i, span, err, name, QO_TYPE_VERTTRAN, slots, ids);
    } else {
      i = skip(tokens, i, span);
    }
  }
  if (stopped) return nullptr;
  // The slots fill in order, so the first empty one ends the count, which lies between 0 and 3.
  int32_t count = 0;
  while (count < kVerttranSystems && systems[count].obj != nullptr) ++count;
  bool missing = false;
  // Both checks run before the return, so too few systems do not keep the missing method from
  // being looked at.
  if (count < 2) {
    fail(err, kMsgNoVertcs1, name, name);
    missing = true;
  }
  if (method.obj == nullptr) {
    fail(err, kMsgNoVtmethod, name, name);
    missing = true;
  }
  if (missing || ids.noted) return nullptr;

  // Two systems are source and target; of three, the first is the horizontal system.
  Part *horizontal = count == kVerttranSystems ? &systems[0] : nullptr;
  // The count is 2 or 3 here, so neither index can be negative. With 2 the source is systems[0]
  // and the target systems[1]; with 3 they are systems[1] and systems[2]. Position decides the
  // role here, not whether the keyword was GEOGCS or VERTCS.
  Part &source = systems[count - 2];
  Part &target = systems[count - 1];
  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_VERTTRAN, name, auth, canon, orig);
  qo_struct_t *vt = qo_verttran_new_errext(canon, horizontal != nullptr ? horizontal->obj : nullptr,
                                           source.obj, target.obj, method.obj, slots.slot, err);
  if (vt == nullptr) return nullptr;
  // As for GEOGTRAN, nothing is released until the constructor has succeeded. The horizontal slot
  // exists only when three systems were read.
  if (horizontal != nullptr) horizontal->release();
  source.release();
  target.release();
  method.release();
  slots.release();
  finish_object(vt, orig, ids);
  qo_verttran_metadata_set(vt, metadata.release());
  return vt;
}

qo_struct_t *qo_wkt_verttran_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "verttran", nullptr, "verttran", qo_wkt_verttran_from_tokens);
}

int32_t qo_wkt_verttran_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  if (!writable(obj, qo_verttran_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts t;
  identity_texts(obj, QO_TYPE_VERTTRAN, auth, flags, &t);

  Assembler out(buf, size);
  out.head("VERTTRAN", t.name);
  char large[QO_WKT_LARGE_PART_SIZE];
  // The horizontal system comes first, where the reader expects it when there are three.
  part_text(qo_wkt_coordsys_to_str, qo_verttran_coordsys(obj), auth, t.part_flags, large);
  out.piece(large);
  // The reader accepts GEOGCS as well as VERTCS in these places, so the writer is picked by the
  // object's own type through system_text and not fixed as in the other parts.
  system_text(qo_verttran_vertcs1(obj), auth, t.part_flags, large);
  out.piece(large);
  system_text(qo_verttran_vertcs2(obj), auth, t.part_flags, large);
  out.piece(large);
  char text[QO_WKT_PART_SIZE];
  part_text(qo_wkt_vtmethod_to_str, qo_verttran_vtmethod(obj), auth, t.part_flags, text);
  out.piece(text);
  tail_parts(out, qo_verttran_parameters_ptr(obj), qo_verttran_metadata(obj), auth, t.part_flags);
  return finish_text(out, obj, t);
}
