/* PROJ.4 converters of "+proj=adams_ws2" and its other spelling "+proj=adams_wsII": Adams' world
 * in a square II, whose string names only the central meridian. Reading completes the fixed
 * centre, azimuth, scale and rotation; writing declines a system whose values differ from them,
 * which the string could not carry. */
#include "coord/core/base/qo_number.h"
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

namespace {

constexpr int32_t kAdamsSquareII = 43087;

int32_t write_adams(const qo_struct_t *pcs, const char *name, int32_t mode, int32_t size,
                    char *buf) {
  // An absent scale factor reads as 0 here: such a system is not the fixed one.
  if (!qo_eq(value(pcs, qo_parm::Latitude_Of_Center), 0) ||
      !qo_eq(value(pcs, qo_parm::Azimuth), 0) || !present(pcs, qo_parm::Scale_Factor) ||
      !qo_eq(value(pcs, qo_parm::Scale_Factor), 1) ||
      !qo_eq(value(pcs, qo_parm::XY_Plane_Rotation), 0))
    return 0;
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, name, mode, 1, size, buf));
  add(out, "lon_0", Form::kLongitude, value(pcs, qo_parm::Longitude_Of_Center));
  return out.result();
}

qo_struct_t *read_adams(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  double lon = 0;
  qo_proj4_parm_lookup_dms(t, "lon_0", &lon);
  qo_proj4_parm_set_value(parms, qo_parm::Longitude_Of_Center, err, lon);
  qo_proj4_parm_set_value(parms, qo_parm::Latitude_Of_Center, err, 0);
  qo_proj4_parm_set_value(parms, qo_parm::Azimuth, err, 0);
  qo_proj4_parm_set_value(parms, qo_parm::Scale_Factor, err, 1);
  qo_proj4_parm_set_value(parms, qo_parm::XY_Plane_Rotation, err, 0);
  return qo_projlist_projection_from_code(kAdamsSquareII, err);
}

}  // namespace

int32_t qo_proj4_prj_out_adams_ws2(const qo_struct_t *pcs, int32_t mode, int32_t size,
                                   char *buf) {
  return write_adams(pcs, "adams_ws2", mode, size, buf);
}

qo_struct_t *qo_proj4_prj_inp_adams_ws2(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  return read_adams(t, parms, err);
}

int32_t qo_proj4_prj_out_adams_wsII(const qo_struct_t *pcs, int32_t mode, int32_t size,
                                    char *buf) {
  return write_adams(pcs, "adams_wsII", mode, size, buf);
}

qo_struct_t *qo_proj4_prj_inp_adams_wsII(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  return read_adams(t, parms, err);
}
