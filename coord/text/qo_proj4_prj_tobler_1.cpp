/* PROJ.4 converter of "+proj=tobler_1": the Tobler cylindrical I projection; a missing or
 * unreadable "+lon_0" reads as the meridian 0. */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

namespace {
constexpr Key kKeys[] = {{"lon_0", kCentralMeridian, Form::kLongitude, false}};
}

int32_t qo_proj4_prj_out_tobler_1(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  return write_keys(pcs, "tobler_1", mode, size, buf, kKeys);
}

qo_struct_t *qo_proj4_prj_inp_tobler_1(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  return read_meridian_or_zero(t, parms, err, 43088);
}
