/* Projections in PROJ.4 strings: "+proj=" selects a row of the projection table and its
 * converter reader makes the projection and fills the parameter slots. */
#include "coord/text/proj4/qo_proj4.h"

qo_struct_t *qo_proj4_impl::projection_from_row(qo_str_tokens *t, const char *name,
                                                const qo_proj4_projection_row *row,
                                                qo_struct_t **parms, qo_errext *err) {
  if (row == nullptr || row->reader == nullptr) {
    error(err, QO_ERR_PROJ4_PROJ_NAME, "qo_proj4_str_to_projection", name);
    return nullptr;
  }
  qo_struct_t *projection = row->reader(t, parms, err);
  mark(projection);
  return projection;
}

qo_struct_t *qo_proj4_str_to_projection(qo_str_tokens *t, const char *name, qo_struct_t **parms,
                                        qo_errext *err) {
  return qo_proj4_impl::projection_from_row(t, name, qo_proj4_tbl_lookup_projection(name), parms,
                                            err);
}
