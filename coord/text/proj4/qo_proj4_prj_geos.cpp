/* PROJ.4 converter of "+proj=geos": the geostationary satellite view, its height, the
 * sub-satellite longitude and the sweep axis ("+sweep=x" for option 1, else "+sweep=y"). */
#include <cstring>

#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

// Converts the geostationary view both ways, holding the sweep axis as Option: 1 is written as x,
// any other value or an absent one as y. The writer adds height, longitude and sweep after the
// shared prolog. The reader stores Option and the longitude itself and leaves the height to
// read_pair.
int32_t qo_proj4_prj_out_geos(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "geos", mode, 1, size, buf));
  add(out, "h", Form::kNumber, value(pcs, qo_parm::Height));
  add(out, "lon_0", Form::kLongitude, value(pcs, qo_parm::Longitude_Of_Center));
  const bool x = present(pcs, qo_parm::Option) && value(pcs, qo_parm::Option) == 1;
  out.add(x ? "+sweep=x" : "+sweep=y");
  return out.result();
}

qo_struct_t *qo_proj4_prj_inp_geos(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  const char *sweep = nullptr;
  const bool x = qo_proj4_parm_lookup_string(t, "sweep", &sweep) && std::strcmp(sweep, "x") == 0;
  qo_proj4_parm_set_value(parms, qo_parm::Option, err, x ? 1 : 0);
  // Starts at 0, so a string with no lon_0 puts the satellite over the zero meridian.
  double lon = 0;
  qo_proj4_parm_lookup_dms(t, "lon_0", &lon);
  qo_proj4_parm_set_value(parms, qo_parm::Longitude_Of_Center, err, lon);
  constexpr Key kKeys[] = {{"h", qo_parm::Height, Form::kNumber, true}};
  return read_pair(t, parms, err, kKeys, 43084);
}
