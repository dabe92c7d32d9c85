/* Entry points of the WKT (version 1) text form as the formatter table calls them: they dispatch
 * by object type through the WKT type table, or by the text's own leading keyword. The WKT2
 * entries are in their own file; both lay the written text out through the shared frame. */
#include <cstring>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

// Every row of the type table has a reader; a type the table does not hold reads nothing.
qo_struct_t *read_with(const qo_wkt_type_entry *entry, const char *text, const char *auth,
                       qo_errext *err) {
  return entry != nullptr ? entry->from_str(text, auth, err) : nullptr;
}

}  // namespace

int32_t qo_wkt_object_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t len,
                             char *buf) {
  const int32_t prelude = qo_wkt_frame::writer_prelude(obj, flags, len, buf);
  if (prelude <= 0) return prelude;
  const qo_wkt_type_entry *entry = qo_wkt_type_entry_get(qo_object_type(obj));
  if (entry == nullptr || entry->to_str == nullptr || entry->keyword == nullptr) return -1;
  return qo_wkt_frame::write_laid_out(entry->to_str, obj, auth, flags, len, buf);
}

qo_struct_t *qo_wkt_str_to_object(int32_t type, const char *text, const char *auth,
                                  qo_errext *err) {
  if (type == 0) return qo_wkt_str_to_object_no_type(text, auth, err);
  const char *start = qo_wkt_frame::first_letter(text);
  if (start == nullptr) return nullptr;
  return read_with(qo_wkt_type_entry_get(type), start, auth, err);
}

qo_struct_t *qo_wkt_str_to_object_no_type(const char *text, const char *auth, qo_errext *err) {
  const char *start = qo_wkt_frame::first_letter(text);
  if (start == nullptr) return nullptr;
  struct Guess {
    const char *prefix;
    int32_t type;
  };
  static constexpr Guess kGuesses[] = {
      {"ADJHCS", QO_TYPE_ADJHCS},
      {"VERTTRAN", QO_TYPE_VERTTRAN},
      {"HVCOORDSYS", QO_TYPE_HVCOORDSYS},
      {"COMPD_CS", QO_TYPE_HVCOORDSYS},
      {nullptr, QO_TYPE_HVCOORDSYS},  // a horizontal and a vertical system together
      {"GEOGTRAN", QO_TYPE_GEOGTRAN},
      {"PROJCS", QO_TYPE_PROJCS},
      {"GEOGCS", QO_TYPE_GEOGCS},
      {"VERTCS", QO_TYPE_VERTCS},
      {"GEOXYZCS", QO_TYPE_GEOXYZCS},
      {"DATUM", QO_TYPE_DATUM},
      {"VDATUM", QO_TYPE_VDATUM},
      {"VERT_DATUM", QO_TYPE_VDATUM},
      {"ANGUNIT", QO_TYPE_ANGUNIT},
      {"LINUNIT", QO_TYPE_LINUNIT},
      {"SCALEUNIT", QO_TYPE_SCALEUNIT},
      {"AREAUNIT", QO_TYPE_AREAUNIT},
      {"UNIT", QO_TYPE_UNIT},
      {"PRIMEM", QO_TYPE_PRIMEM},
      {"SPHEROID", QO_TYPE_SPHEROID},
      {"ELLIPSOID", QO_TYPE_SPHEROID},
      {"METHOD", QO_TYPE_METHOD},
      {"HTMETHOD", QO_TYPE_HTMETHOD},
      {"PROJECTION", QO_TYPE_PROJECTION},
      {"PARAMETER", QO_TYPE_PARAMETER},
      {"AUTHORITY", QO_TYPE_AUTHORITY},
      {"DISPNAME", QO_TYPE_DISPNAME},
      {"METADATA", QO_TYPE_METADATA},
      {"EPOCH", QO_TYPE_EPOCH},
      {"ARRAY", QO_TYPE_ARRAY},
      {"VTMETHOD", QO_TYPE_VTMETHOD},
  };
  for (const Guess &g : kGuesses) {
    bool match;
    if (g.prefix == nullptr) {
      const bool horizontal = qo_wkt_frame::find_ci(start, "projcs") != nullptr ||
                              qo_wkt_frame::find_ci(start, "geogcs") != nullptr;
      match = horizontal && qo_wkt_frame::find_ci(start, "vertcs") != nullptr;
    } else {
      match = qo_strncmp_ci2(start, g.prefix) == 0;
    }
    if (match) return read_with(qo_wkt_type_entry_get(g.type), start, auth, err);
  }
  return nullptr;
}
