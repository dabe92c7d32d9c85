/* PROJ.4 converter of "+proj=nzmg": the New Zealand Map Grid, whose string names nothing but the
 * projection; reading supplies its fixed origin and the datum it is defined on. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

int32_t qo_proj4_prj_out_nzmg(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  if ((mode & QO_PROJ4_MODE_EXPLICIT) == 0) {
    qo_proj4_impl::Pieces out(size, buf);
    out.first("+proj=nzmg");
    return out.result();
  }
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "nzmg", mode, 1, size, buf));
  add(out, "lon_0", Form::kLongitude, value(pcs, qo_parm::Longitude_Of_Origin));
  add(out, "lat_0", Form::kLatitude, value(pcs, qo_parm::Latitude_Of_Origin));
  return out.result();
}

qo_struct_t *qo_proj4_prj_inp_nzmg(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  qo_proj4_token_add(t, "datum=nzgd49");
  qo_proj4_parm_set_value(parms, qo_parm::False_Easting, err, 2510000);
  qo_proj4_parm_set_value(parms, qo_parm::False_Northing, err, 6023150);
  qo_proj4_parm_set_value(parms, qo_parm::Longitude_Of_Origin, err, 173);
  qo_proj4_parm_set_value(parms, qo_parm::Latitude_Of_Origin, err, -41);
  return qo_projlist_projection_from_code(43040, err);
}
