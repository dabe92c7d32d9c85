/* PROJ.4 converter of "+proj=lcc": the Lambert conformal conic in its general, one- and
 * two-parallel forms, written with the latitudes each form carries; read as the general form. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

// Writes a Lambert conformal conic by choosing its latitude keys from the projection code and from
// which parameters are present. Reading goes through one key table with a single code, so a
// one-parallel system comes back as the general form 43020.
int32_t qo_proj4_prj_out_lcc(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "lcc", mode, 1, size, buf));
  const int32_t code = projection_code(pcs);
  add(out, "lon_0", Form::kLongitude, value(pcs, qo_parm::Central_Meridian));
  const double origin = value(pcs, qo_parm::Latitude_Of_Origin);
  // This form has no parallel of its own, so the origin serves twice: an origin of 46.5 gives both
  // lat_0 and lat_1 as 46.5.
  if (code == 43091) {
    add(out, "lat_0", Form::kLatitude, origin);
    add(out, "lat_1", Form::kLatitude, origin);
  } else {
    const bool sp1 = present(pcs, qo_parm::Standard_Parallel_1);
    const bool sp2 = present(pcs, qo_parm::Standard_Parallel_2);
    const bool has_origin = present(pcs, qo_parm::Latitude_Of_Origin);
    if (has_origin) add(out, "lat_0", Form::kLatitude, origin);
    // A lone second parallel moves up to lat_1 and no lat_2 follows. With neither parallel, a
    // present origin stands in as lat_1.
    if (sp1 || sp2 || !has_origin)
      add(out, "lat_1", Form::kLatitude,
          value(pcs, sp1 || !sp2 ? qo_parm::Standard_Parallel_1 : qo_parm::Standard_Parallel_2));
    else
      add(out, "lat_1", Form::kLatitude, origin);
    if (sp1 && sp2) add(out, "lat_2", Form::kLatitude, value(pcs, qo_parm::Standard_Parallel_2));
  }
  if (code != 43092 && present(pcs, qo_parm::Scale_Factor))
    add(out, "k_0", Form::kNumber, value(pcs, qo_parm::Scale_Factor));
  return out.result();
}

QO_PROJ4_PLAIN_READER(lcc, 43020, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                      {"lat_0", qo_parm::Latitude_Of_Origin, Form::kLatitude, false},
                      {"lat_1", qo_parm::Standard_Parallel_1, Form::kLatitude, true},
                      {"lat_2", qo_parm::Standard_Parallel_2, Form::kLatitude, false},
                      {"k_0", qo_parm::Scale_Factor, Form::kNumber, false})
