/* PROJ.4 converters of "+proj=goode" and "+proj=igh": the Goode homolosine projection, whole
 * ("Option" 0) or interrupted (any other "Option", written as "igh"), about its central
 * meridian; reading sets "Option" to 0 for goode and 1 for igh. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

namespace {

constexpr int32_t kGoodeHomolosine = 43059;
constexpr Key kGoodeKeys[] = {{"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true}};

// Both names write the same system: "goode" when its Option is 0 (or absent), else "igh".
int32_t write_goode(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  const char *name = value(pcs, qo_parm::Option) == 0 ? "goode" : "igh";
  return write_keys(pcs, name, mode, size, buf, kGoodeKeys);
}

}  // namespace

int32_t qo_proj4_prj_out_goode(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  return write_goode(pcs, mode, size, buf);
}

qo_struct_t *qo_proj4_prj_inp_goode(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  return read_pair_with_option(t, parms, err, kGoodeKeys, kGoodeHomolosine, 0);
}

int32_t qo_proj4_prj_out_igh(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  return write_goode(pcs, mode, size, buf);
}

qo_struct_t *qo_proj4_prj_inp_igh(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  return read_pair_with_option(t, parms, err, kGoodeKeys, kGoodeHomolosine, 1);
}
