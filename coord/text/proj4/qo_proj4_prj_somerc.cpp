/* PROJ.4 converter of "+proj=somerc": the oblique Mercator about a centre with an azimuth
 * (90 degrees when the string gives none). */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

namespace {
constexpr Key kKeys[] = {{"lon_0", qo_parm::Longitude_Of_Center, Form::kLongitude, true},
                         {"lat_0", qo_parm::Latitude_Of_Center, Form::kLatitude, true},
                         {"alpha", qo_parm::Azimuth, Form::kDegrees, false},
                         {"k_0", qo_parm::Scale_Factor, Form::kNumber, false}};
}

int32_t qo_proj4_prj_out_somerc(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  return write_keys(pcs, "somerc", mode, size, buf, kKeys);
}

qo_struct_t *qo_proj4_prj_inp_somerc(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  qo_proj4_parm_set_value(parms, qo_parm::Azimuth, err, 90);
  return read_pair(t, parms, err, kKeys, 43037);
}
