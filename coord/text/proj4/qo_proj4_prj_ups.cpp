/* PROJ.4 converter of "+proj=ups": the universal polar stereographic grid of either pole, whose
 * string gives only the hemisphere. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

// Writes and reads the polar grid, with the sign of the origin latitude as the only thing
// exchanged. A negative latitude gives the south flag, and anything else counts as north.
int32_t qo_proj4_prj_out_ups(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "ups", mode, 0, size, buf));
  if (value(pcs, qo_parm::Latitude_Of_Origin) < 0) out.add("+south");
  return out.result();
}

qo_struct_t *qo_proj4_prj_inp_ups(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  const bool south = qo_proj4_parm_lookup_present(t, "south") != 0;
  // The pole becomes -90 or 90, so the writer's sign test recovers the same flag. The remaining
  // values are the same for both poles.
  qo_proj4_parm_set_value(parms, qo_parm::Latitude_Of_Origin, err, south ? -90 : 90);
  qo_proj4_parm_set_value(parms, qo_parm::False_Easting, err, 2000000);
  qo_proj4_parm_set_value(parms, qo_parm::False_Northing, err, 2000000);
  qo_proj4_parm_set_value(parms, qo_parm::Scale_Factor, err, 0.994);
  qo_proj4_parm_set_value(parms, qo_parm::Longitude_Of_Origin, err, 0);
  return qo_projlist_projection_from_code(43066, err);
}
