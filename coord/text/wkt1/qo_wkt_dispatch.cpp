/* WKT (version 1) readers and writers for the families of the object model: coordinate systems
 * (projected or geographic), datums (horizontal or vertical) and transformations (geographic or
 * vertical). They only choose the reader or writer of the right type; they read nothing. */
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/base/qo_string.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

bool empty(const char *text) {
  return text == nullptr || text[0] == '\0';
}

bool contains(const char *text, const char *word) {
  return qo_wkt_frame::find_ci(text, word) != nullptr;
}

// The type bit of a live object, or 0.
int32_t type_of(const qo_struct_t *obj) {
  return qo_object_p(obj) ? qo_object_type(obj) : 0;
}

void empty_buffer(int32_t size, char *buf) {
  if (buf != nullptr && size > 0) buf[0] = '\0';
}

}  // namespace

qo_struct_t *qo_wkt_coordsys_from_str(const char *text, const char *auth, qo_errext *err) {
  if (empty(text)) return nullptr;
  // A projected system holds a geographic one: the projected keyword decides first.
  if (contains(text, "projcs")) return qo_wkt_projcs_from_str(text, auth, err);
  if (contains(text, "geogcs")) return qo_wkt_geogcs_from_str(text, auth, err);
  return nullptr;
}

qo_struct_t *qo_wkt_hvdatum_from_str(const char *text, const char *auth, qo_errext *err) {
  if (empty(text)) return nullptr;
  // VERT_DATUM is the vertical datum's other keyword; without this test its text would go to the
  // horizontal datum's reader, which refuses it.
  if (contains(text, "vdatum") || contains(text, "VERT_DATUM"))
    return qo_wkt_vdatum_from_str(text, auth, err);
  if (contains(text, "datum")) return qo_wkt_datum_from_str(text, auth, err);
  return nullptr;
}

qo_struct_t *qo_wkt_transform_from_str(const char *text, const char *auth, qo_errext *err) {
  if (empty(text)) return nullptr;
  if (contains(text, "geogtran")) return qo_wkt_geogtran_from_str(text, auth, err);
  if (contains(text, "verttran")) return qo_wkt_verttran_from_str(text, auth, err);
  return nullptr;
}

int32_t qo_wkt_coordsys_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  empty_buffer(size, buf);
  if (buf == nullptr || !qo_coordsys_p(obj)) return 0;
  if (qo_projcs_p(obj)) return qo_wkt_projcs_to_str(obj, auth, flags, size, buf);
  if (qo_geogcs_p(obj)) return qo_wkt_geogcs_to_str(obj, auth, flags, size, buf);
  return 0;
}

int32_t qo_wkt_hvdatum_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                              char *buf) {
  empty_buffer(size, buf);
  if (buf == nullptr) return 0;
  switch (type_of(obj)) {
    case QO_TYPE_DATUM:
      return qo_wkt_datum_to_str(obj, auth, flags, size, buf);
    case QO_TYPE_VDATUM:
      return qo_wkt_vdatum_to_str(obj, auth, flags, size, buf);
    default:
      return 0;
  }
}

int32_t qo_wkt_transform_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                int32_t size, char *buf) {
  empty_buffer(size, buf);
  if (buf == nullptr) return 0;
  switch (type_of(obj)) {
    case QO_TYPE_GEOGTRAN:
      return qo_wkt_geogtran_to_str(obj, auth, flags, size, buf);
    case QO_TYPE_VERTTRAN:
      return qo_wkt_verttran_to_str(obj, auth, flags, size, buf);
    default:
      return 0;
  }
}
