/* Angular units in PROJ.4 strings: PROJ.4 angles are always degrees, so the reader gives the
 * degree and the writer writes nothing. */
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/proj4/qo_proj4.h"

qo_struct_t *qo_proj4_str_to_angunit(qo_str_tokens *, int32_t, qo_errext *err) {
  char name[QO_UNIT_VALUE_STR_SIZE] = "";
  qo_angunit_value_to_str(QO_DEG_TO_RAD, name);
  qo_struct_t *u = qo_angunit_new_errext(name, QO_DEG_TO_RAD, err);
  qo_proj4_impl::mark(u);
  return u;
}

int32_t qo_proj4_str_from_angunit(const qo_struct_t *, int32_t, int32_t size, char *buf) {
  return qo_proj4_impl::one_piece("", size, buf);
}
