/* The parameter check shared by the projections' validity members. It looks only at whether a
 * parameter is present, never at its value. */
#include "coord/projections/qo_prj_valid.h"

#include "coord/core/model/qo_parmlist.h"

int32_t qo_prj_valid_check(qo_struct_t **slots, const char *name, qo_errext *err,
                           const qo_prj_valid_parm *parms, int32_t count) {
  int32_t valid = 1;
  for (int32_t i = 0; parms != nullptr && i < count; ++i) {
    valid &= qo_parmlist_check_present(slots, parms[i].code, parms[i].severity, name, err);
  }
  return valid;
}
