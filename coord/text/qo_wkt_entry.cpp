/* Entry points of the WKT and WKT2 text forms as the formatter table calls them. They settle what
 * is common to every type (null buffer, non-objects, hidden objects); no object type has a WKT
 * writer or reader behind them yet, so a live object gets -1 and every text gives null. */
#include "coord/text/qo_textforms.h"

namespace {

// What both WKT writers answer before they look at the object's type: -1 for a null buffer, and
// 0 with the empty text for a non-object or a hidden object the flags do not ask for; else 1.
int32_t wkt_writer_prelude(const qo_struct_t *obj, int32_t flags, int32_t len, char *buf) {
  if (buf == nullptr) return -1;
  if (len > 0) buf[0] = '\0';
  if (!qo_object_p(obj)) return 0;
  if (qo_object_is_hidden(obj) && (flags & QO_WKT_WRITE_HIDDEN) == 0) return 0;
  return 1;
}

}  // namespace

int32_t qo_wkt_object_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t len,
                             char *buf) {
  const int32_t prelude = wkt_writer_prelude(obj, flags, len, buf);
  return prelude <= 0 ? prelude : -1;
}

int32_t qo_wkt2_object_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t len,
                              char *buf) {
  const int32_t prelude = wkt_writer_prelude(obj, flags, len, buf);
  return prelude <= 0 ? prelude : -1;
}

qo_struct_t *qo_wkt_str_to_object(int32_t, const char *, const char *, qo_errext *) {
  return nullptr;
}

qo_struct_t *qo_wkt2_str_to_object(int32_t, const char *, const char *, qo_errext *) {
  return nullptr;
}
