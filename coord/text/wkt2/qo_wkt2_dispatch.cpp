/* WKT2 readers and writers for the families of the object model: coordinate systems (geographic
 * or projected) and datums (geodetic or vertical). They only choose the reader or writer of the
 * right kind, by the element's keyword or the object's type; they read nothing themselves. */
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/text/wkt2/qo_wkt2.h"

namespace {

using qo_wkt2_frame::text_contains;
using qo_wkt2_frame::text_empty;

void empty_buffer(int32_t size, char *buf) {
  if (buf != nullptr && size > 0) buf[0] = '\0';
}

// The keyword at index, or null when the index lies outside the token set: a dispatcher never
// reads past the tokens, and an index it cannot look at chooses no reader.
const char *keyword_at(const qo_wkt_tokens *tokens, int32_t index) {
  if (tokens == nullptr || index < 0 || index >= tokens->count) return nullptr;
  return tokens->tokens[index].token;
}

}  // namespace

/* ---- Coordinate systems ---- */

qo_struct_t *qo_wkt2_coordsys_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                          int32_t index, int32_t *end, qo_errext *err) {
  const char *keyword = keyword_at(tokens, index);
  if (keyword == nullptr) return nullptr;
  if (qo_wkt2_geogcs_check(keyword))
    return qo_wkt2_geogcs_from_tokens(tokens, auth, index, end, err);
  if (qo_wkt2_projcs_check(keyword))
    return qo_wkt2_projcs_from_tokens(tokens, auth, index, end, err);
  return nullptr;
}

qo_struct_t *qo_wkt2_coordsys_from_str(const char *text, const char *auth, qo_errext *err) {
  if (text_empty(text)) return nullptr;
  // A projected text holds "geogcrs" inside its BASEGEOGCRS: the projected keyword decides first.
  if (text_contains(text, "projcrs")) return qo_wkt2_projcs_from_str(text, auth, err);
  if (text_contains(text, "geogcrs")) return qo_wkt2_geogcs_from_str(text, auth, err);
  return nullptr;
}

int32_t qo_wkt2_coordsys_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                int32_t size, char *buf) {
  empty_buffer(size, buf);
  if (buf == nullptr || !qo_coordsys_p(obj)) return 0;
  if (qo_projcs_p(obj)) return qo_wkt2_projcs_to_str(obj, auth, flags, size, buf);
  if (qo_geogcs_p(obj)) return qo_wkt2_geogcs_to_str(obj, auth, flags, size, buf);
  return 0;
}

/* ---- Datums ---- */

qo_struct_t *qo_wkt2_hvdatum_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                         int32_t index, int32_t *end, qo_errext *err) {
  const char *keyword = keyword_at(tokens, index);
  if (keyword == nullptr) return nullptr;
  if (qo_wkt2_datum_check(keyword)) return qo_wkt2_datum_from_tokens(tokens, auth, index, end, err);
  if (qo_wkt2_vdatum_check(keyword))
    return qo_wkt2_vdatum_from_tokens(tokens, auth, index, end, err);
  return nullptr;
}

qo_struct_t *qo_wkt2_hvdatum_from_str(const char *text, const char *auth, qo_errext *err) {
  if (text_empty(text)) return nullptr;
  // "vdatum" holds "datum": the vertical keyword decides first.
  if (text_contains(text, "vdatum")) return qo_wkt2_vdatum_from_str(text, auth, err);
  if (text_contains(text, "datum")) return qo_wkt2_datum_from_str(text, auth, err);
  return nullptr;
}

int32_t qo_wkt2_hvdatum_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  empty_buffer(size, buf);
  if (buf == nullptr || !qo_hvdatum_p(obj)) return 0;
  if (qo_datum_p(obj)) return qo_wkt2_datum_to_str(obj, auth, flags, size, buf);
  if (qo_vdatum_p(obj)) return qo_wkt2_vdatum_to_str(obj, auth, flags, size, buf);
  return 0;
}
