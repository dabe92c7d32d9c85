/* PROJ.4 converter of "+proj=merc": the Mercator forms with their central meridian, standard
 * parallel and scale when present; a given scale reads as the scale-factor variant. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

int32_t qo_proj4_prj_out_merc(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "merc", mode, 1, size, buf));
  add(out, "lon_0", Form::kLongitude, value(pcs, qo_parm::Central_Meridian));
  if (present(pcs, qo_parm::Standard_Parallel_1))
    add(out, "lat_ts", Form::kLatitude, value(pcs, qo_parm::Standard_Parallel_1));
  if (present(pcs, qo_parm::Scale_Factor))
    add(out, "k_0", Form::kNumber, value(pcs, qo_parm::Scale_Factor));
  return out.result();
}

qo_struct_t *qo_proj4_prj_inp_merc(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  constexpr Key kKeys[] = {{"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                           {"lat_ts", qo_parm::Standard_Parallel_1, Form::kLatitude, false},
                           {"k_0", qo_parm::Scale_Factor, Form::kNumber, false}};
  return read_pair(t, parms, err, kKeys, qo_proj4_parm_lookup_present(t, "k_0") ? 43069 : 43004);
}
