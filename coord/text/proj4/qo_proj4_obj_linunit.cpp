/* Linear units in PROJ.4 strings: "+units=" a table name, or "+to_meter=" a factor (a fraction
 * such as 1/3 allowed), the metre without either; written as "+units=" when a row fits, else as
 * "+to_meter=", and not at all for the metre unless explicit values are asked. */
#include <cstdio>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/proj4/qo_proj4.h"

namespace {

constexpr char kRoutine[] = "qo_proj4_str_to_linunit";

}  // namespace

qo_struct_t *qo_proj4_str_to_linunit(qo_str_tokens *t, int32_t, qo_errext *err) {
  const char *value = nullptr;
  if (qo_proj4_parm_lookup_string(t, "units", &value)) {
    const qo_proj4_linunit_row *row = qo_proj4_tbl_lookup_linunit(value);
    if (row == nullptr) {
      qo_proj4_impl::error(err, QO_ERR_PROJ4_LINUNIT_NAME, kRoutine, value);
      return nullptr;
    }
    return qo_linunit_new_errext(row->engine ? row->engine : row->name, row->factor, err);
  }
  double factor = 1;
  if (qo_proj4_parm_lookup_string(t, "to_meter", &value)) {
    char *end = nullptr;
    factor = qo_strtod(value, &end);
    if (end != nullptr && *end == '/') factor /= qo_strtod(end + 1, nullptr);
    if (factor <= 0 || qo_eq(factor, 0)) {
      qo_proj4_impl::error(err, QO_ERR_PROJ4_LINUNIT_FACTOR, kRoutine, value);
      return nullptr;
    }
  }
  char name[QO_UNIT_VALUE_STR_SIZE] = "";
  qo_linunit_value_to_str(factor, name);
  qo_struct_t *u = qo_linunit_new_errext(*name ? name : "unnamed_linunit", factor, err);
  qo_proj4_impl::mark(u);
  return u;
}

int32_t qo_proj4_str_from_linunit(const qo_struct_t *unit, int32_t mode, int32_t size, char *buf) {
  const double factor = qo_linunit_factor(unit);
  char piece[QO_PROJ4_PIECE_SIZE] = "";
  char number[QO_DTOA_BUFSIZE];
  const qo_proj4_linunit_row *row = nullptr;
  if (!(mode & QO_PROJ4_MODE_EXPLICIT)) {
    if (qo_eq(factor, 1)) return qo_proj4_impl::one_piece("", size, buf);
    char name[QO_HEADER_NAME_SIZE];
    row = qo_proj4_tbl_lookup_linunit(qo_linunit_name(unit, name));
    if (row == nullptr) row = qo_proj4_tbl_lookup_linunit_val(factor);
  }
  if (row != nullptr)
    std::snprintf(piece, sizeof piece, "+units=%s", row->name);
  else
    std::snprintf(piece, sizeof piece, "+to_meter=%s", qo_proj4_dtoa(number, factor));
  return qo_proj4_impl::one_piece(piece, size, buf);
}
