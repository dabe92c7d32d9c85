/* Entry points of the WKT2 text form as the formatter table calls them. For now they settle only
 * what is common to every type (the writer's prelude) and read or write no type. */
#include "coord/text/qo_textforms.h"
#include "coord/text/qo_wkt.h"

int32_t qo_wkt2_object_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t len,
                              char *buf) {
  const int32_t prelude = qo_wkt_frame::writer_prelude(obj, flags, len, buf);
  return prelude <= 0 ? prelude : -1;
}

qo_struct_t *qo_wkt2_str_to_object(int32_t, const char *, const char *, qo_errext *) {
  return nullptr;
}
