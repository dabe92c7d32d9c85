/* Prime meridians in PROJ.4 strings: "+pm=" a table name or an angle, Greenwich without it;
 * written as the table name when one fits, as an angle otherwise or when explicit values are
 * asked, and not at all for Greenwich. */
#include <cmath>
#include <cstdio>

#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_number.h"
#include "coord/text/proj4/qo_proj4.h"

qo_struct_t *qo_proj4_str_to_primem(qo_str_tokens *t, int32_t, qo_errext *err) {
  const char *value = nullptr;
  double lon = 0;
  const char *name = "Greenwich";
  if (qo_proj4_parm_lookup_string(t, "pm", &value)) {
    if (const qo_proj4_primem_row *row = qo_proj4_tbl_lookup_primem(value))
      return qo_primem_new_errext(row->name, row->longitude, err);
    lon = qo_proj4_dms_to_dd(value);
    if (!(std::fabs(lon) <= QO_EPS)) name = "unnamed_primem";
  }
  qo_struct_t *pm = qo_primem_new_errext(name, lon, err);
  qo_proj4_impl::mark(pm);
  return pm;
}

int32_t qo_proj4_str_from_primem(const qo_struct_t *pm, int32_t mode, int32_t size, char *buf) {
  const double lon = qo_primem_longitude(pm);
  char piece[QO_PROJ4_PIECE_SIZE] = "";
  char angle[QO_PROJ4_DMS_SIZE];
  if (mode & QO_PROJ4_MODE_EXPLICIT) {
    std::snprintf(piece, sizeof piece, "+pm=%s", qo_proj4_dd_to_dms(QO_PROJ4_DMS_LON, angle, lon));
  } else if (std::fabs(lon) > QO_EPS) {
    char name[QO_HEADER_NAME_SIZE];
    const qo_proj4_primem_row *row = qo_proj4_tbl_lookup_primem(qo_primem_name(pm, name));
    if (row == nullptr) row = qo_proj4_tbl_lookup_primem_val(lon);
    std::snprintf(piece, sizeof piece, "+pm=%s",
                  row ? row->name : qo_proj4_dd_to_dms(QO_PROJ4_DMS_LON, angle, lon));
  }
  return qo_proj4_impl::one_piece(piece, size, buf);
}
