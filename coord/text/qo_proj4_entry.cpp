/* Entry points of the PROJ.4 text form as the formatter table calls them. No object type has a
 * PROJ.4 writer or reader behind them yet: the writer empties the buffer and answers -1, the reader
 * clears the error record and gives null. */
#include "coord/text/qo_textforms.h"

int32_t qo_proj4_object_to_str(const qo_struct_t *, const char *, int32_t, int32_t len, char *buf) {
  if (buf != nullptr && len > 0) buf[0] = '\0';
  return -1;
}

qo_struct_t *qo_proj4_str_to_object(int32_t, const char *, const char *, qo_errext *err) {
  qo_err_clear(err);
  return nullptr;
}
