/* PROJ.4 converter of "+proj=peirce_q": Peirce's quincuncial projection in its polar aspect and
 * square layout, whose string names only the central meridian. Reading completes the fixed
 * origin, scale and layout; writing declines a system whose values differ from them, which the
 * string could not carry. */
#include "coord/core/base/qo_number.h"
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

int32_t qo_proj4_prj_out_peirce_q(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  // An absent scale factor reads as 0 here: such a system is not the fixed one.
  if (!qo_eq(value(pcs, qo_parm::Latitude_Of_Origin), 90) || !present(pcs, qo_parm::Scale_Factor) ||
      !qo_eq(value(pcs, qo_parm::Scale_Factor), 1) || !qo_eq(value(pcs, qo_parm::Option), 0))
    return 0;
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "peirce_q", mode, 1, size, buf));
  add(out, "lon_0", Form::kLongitude, value(pcs, qo_parm::Central_Meridian));
  return out.result();
}

qo_struct_t *qo_proj4_prj_inp_peirce_q(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  double lon = 0;
  qo_proj4_parm_lookup_dms(t, "lon_0", &lon);
  qo_proj4_parm_set_value(parms, qo_parm::Central_Meridian, err, lon);
  qo_proj4_parm_set_value(parms, qo_parm::Latitude_Of_Origin, err, 90);
  qo_proj4_parm_set_value(parms, qo_parm::Scale_Factor, err, 1);
  qo_proj4_parm_set_value(parms, qo_parm::Option, err, 0);
  return qo_projlist_projection_from_code(43086, err);
}
