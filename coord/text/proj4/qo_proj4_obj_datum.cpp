/* Datums in PROJ.4 strings: "+datum=" names a table row (whose shift definition joins the token
 * set), else the datum is made around the spheroid the string gives; written as "+datum=" when a
 * row fits, else as its spheroid. */
#include <cstdio>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/text/proj4/qo_proj4.h"

namespace {

// The routine name these messages have always carried.
constexpr char kRoutine[] = "qo_ptoj4_str_to_datum";

}  // namespace

qo_struct_t *qo_proj4_str_to_datum(qo_str_tokens *t, int32_t flag, qo_errext *err) {
  const char *name = nullptr;
  if (!qo_proj4_parm_lookup_string(t, "datum", &name)) {
    qo_struct_t *sph = qo_proj4_str_to_spheroid(t, flag, err);
    if (sph == nullptr) return nullptr;
    qo_struct_t *d = qo_datum_new_errext("unnamed_datum", sph, err);
    if (d == nullptr) {
      qo_spheroid_del(sph);
      return nullptr;
    }
    qo_proj4_impl::mark(d);
    return d;
  }
  const qo_proj4_datum_row *row = qo_proj4_tbl_lookup_datum(name);
  if (row == nullptr) {
    qo_proj4_impl::error(err, QO_ERR_PROJ4_DATUM_NAME, kRoutine, name);
    return nullptr;
  }
  const qo_proj4_ellipse_row *ellipse = qo_proj4_tbl_lookup_ellipse(row->ellipse);
  if (ellipse == nullptr) {
    qo_proj4_impl::error(err, QO_ERR_PROJ4_ELLIPSE_NAME, kRoutine, row->ellipse);
    return nullptr;
  }
  qo_proj4_token_add(t, row->shift);
  qo_struct_t *sph = qo_proj4_impl::spheroid_from_row(ellipse, err);
  if (sph == nullptr) return nullptr;
  qo_struct_t *d = qo_datum_new_errext(row->engine, sph, err);
  if (d == nullptr) qo_spheroid_del(sph);
  return d;
}

int32_t qo_proj4_str_from_datum(const qo_struct_t *datum, int32_t mode, int32_t size, char *buf) {
  if (!(mode & QO_PROJ4_MODE_EXPLICIT)) {
    char name[QO_HEADER_NAME_SIZE];
    if (const qo_proj4_datum_row *row = qo_proj4_tbl_lookup_datum(qo_datum_name(datum, name))) {
      char piece[QO_PROJ4_PIECE_SIZE];
      std::snprintf(piece, sizeof piece, "+datum=%s", row->name);
      return qo_proj4_impl::one_piece(piece, size, buf);
    }
  }
  const int32_t sub = mode & QO_PROJ4_MODE_EXPLICIT ? 3 : 1;
  return qo_proj4_str_from_spheroid(qo_datum_spheroid(datum), sub, size, buf);
}
