/* The parameter check shared by the projections' validity members. It looks only at whether a
 * parameter is present, never at its value. */
#include "coord/projections/qo_prj_valid.h"

#include "coord/core/qo_parmlist.h"

int32_t qo_prj_valid_check(qo_struct_t **slots, const char *name, qo_errext *err,
                           const qo_prj_valid_parm *parms, int32_t count) {
  if (name == nullptr) name = "";
  int32_t valid = 1;
  for (int32_t i = 0; parms != nullptr && i < count; ++i) {
    const qo_parmlist_entry *row = qo_parmlist_from_code(parms[i].code);
    if (row == nullptr) continue;
    if (slots != nullptr && slots[row->index] != nullptr) continue;
    qo_err_arg(err, parms[i].severity, QO_CAT_ARGUMENT, QO_ERR_MISSING_PARAMETER, name, 's',
               row->name);
    if (parms[i].severity == QO_SEV_ERROR) valid = 0;
  }
  return valid;
}
