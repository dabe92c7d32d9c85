/* Coordinate systems in PROJ.4 strings: "+proj=" chooses the geographic reader (longlat and its
 * spellings), refuses geocentric systems, and gives every other name to the projected reader;
 * the writer hands geographic and projected systems to their writers. */
#include <cstring>
#include <initializer_list>

#include "coord/text/proj4/qo_proj4.h"

qo_struct_t *qo_proj4_str_to_coordsys(qo_str_tokens *t, int32_t name_flag, qo_errext *err) {
  static const char kRoutine[] = "qo_proj4_str_to_coordsys";
  const char *proj = nullptr;
  if (!qo_proj4_parm_lookup_string(t, "proj", &proj)) {
    qo_proj4_impl::error(err, QO_ERR_PROJ4_NO_PROJ, kRoutine);
    return nullptr;
  }
  for (const char *geographic : {"lonlat", "latlon", "longlat", "latlong"})
    if (std::strcmp(proj, geographic) == 0) return qo_proj4_str_to_geogcs(t, name_flag, err);
  if (std::strcmp(proj, "geocent") == 0) {
    qo_proj4_impl::error(err, QO_ERR_PROJ4_GEOCENT, kRoutine);
    return nullptr;
  }
  return qo_proj4_str_to_projcs(t, name_flag, err);
}

int32_t qo_proj4_str_from_coordsys(const qo_struct_t *obj, int32_t mode, int32_t size, char *buf) {
  switch (qo_object_type(obj)) {
    case 0x1:
      return qo_proj4_str_from_geogcs(obj, mode, size, buf);
    case 0x2:
      return qo_proj4_str_from_projcs(obj, mode, size, buf);
    default:
      return qo_proj4_impl::one_piece("", size, buf);
  }
}
