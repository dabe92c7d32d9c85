/* PROJ.4 converter of "+proj=qsc": the cube about its central meridian, written with "lon_0"
 * alone whatever its layout, and read with the layout "Option" 0. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

namespace {

constexpr int32_t kCube = 43055;
constexpr Key kQscKeys[] = {{"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true}};

}  // namespace

int32_t qo_proj4_prj_out_qsc(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  return write_keys(pcs, "qsc", mode, size, buf, kQscKeys);
}

qo_struct_t *qo_proj4_prj_inp_qsc(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  return read_pair_with_option(t, parms, err, kQscKeys, kCube, 0);
}
