/* PROJ.4 converter of "+proj=utm": a universal transverse Mercator zone and hemisphere; reading
 * supplies the zone's central meridian and the grid's fixed parameters. */
#include <cmath>
#include <cstdio>

#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

int32_t qo_proj4_prj_out_utm(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  // Inverts the reader's 6 * zone - 183: meridian 9 gives floor(6) + 180 = 186, 186 / 6 = 31, plus
  // 1 is zone 32. A meridian between two centres takes the zone west of it, so 14.9 still gives 32
  // and 15 gives 33.
  const double zone =
      std::trunc((std::floor(value(pcs, qo_parm::Central_Meridian) - 3) + 180) / 6) + 1;
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "utm", mode, 0, size, buf));
  char piece[QO_PROJ4_PIECE_SIZE];
  // A meridian that is not finite is written as +zone=0, because %.0f would print it as nan or
  // inf.
  std::snprintf(piece, sizeof piece, "+zone=%.0f", std::isfinite(zone) ? zone : 0.0);
  out.add(piece);
  if (value(pcs, qo_parm::False_Northing) != 0) out.add("+south");
  return out.result();
}

qo_struct_t *qo_proj4_prj_inp_utm(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  const double northing = qo_proj4_parm_lookup_present(t, "south") ? 10000000 : 0;
  int32_t zone = 0;
  if (!qo_proj4_parm_lookup_int(t, "zone", &zone)) {
    missing(err, "qo_proj4_prj_inp_utm", "zone");
    return nullptr;
  }
  // Out-of-range zones are clamped, not refused: 0 reads as 1 and 75 as 60, which keeps the
  // meridian set below within -177 to 177.
  zone = zone < 1 ? 1 : zone > 60 ? 60 : zone;
  qo_proj4_parm_set_value(parms, qo_parm::False_Easting, err, 500000);
  qo_proj4_parm_set_value(parms, qo_parm::False_Northing, err, northing);
  qo_proj4_parm_set_value(parms, qo_parm::Scale_Factor, err, 0.9996);
  qo_proj4_parm_set_value(parms, qo_parm::Latitude_Of_Origin, err, 0);
  qo_proj4_parm_set_value(parms, qo_parm::Central_Meridian, err, 6.0 * zone - 183);
  return qo_projlist_projection_from_code(43081, err);
}
