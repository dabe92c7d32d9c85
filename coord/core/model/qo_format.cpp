/* Text-form dispatch: chooses the formatter row by the writer's format bits or by the kind of a
 * text, and hands the call to that row's writer or reader. It writes and parses no text itself;
 * the rows are filled by the text forms (coord/text/qo_formatters.cpp). */
#include "coord/core/model/qo_format.h"

#include "coord/core/base/qo_string.h"

namespace {

constexpr int32_t kErrNullWkt = 456;
constexpr int32_t kErrInvalidSyntax = 463;
constexpr char kReadRoutine[] = "qo_formatter_str_to_object";

}  // namespace

namespace qo_format_dispatch {

int32_t object_to_str(const qo_formatter *rows, const qo_struct_t *obj, const char *auth,
                      int32_t flags, int32_t len, char *buf) {
  if (buf == nullptr) return 0;
  int32_t form = flags & QO_FORMAT_MASK;
  if ((flags & QO_FORMAT_AS_READ) != 0 && form == 0) form = qo_object_string_type(obj);
  if (form == 0) form = QO_FORMAT_WKT;
  if (len > 0) buf[0] = '\0';
  for (const qo_formatter *row = rows; row->flag != 0; ++row) {
    if ((row->flag & form) == 0) continue;
    return row->writer != nullptr ? row->writer(obj, auth, flags, len, buf) : -1;
  }
  return 0;
}

qo_struct_t *str_to_object(const qo_formatter *rows, int32_t type, const char *text,
                           const char *auth, qo_errext *err) {
  // Readers always get a record, so they need not test for one.
  qo_errext own;
  if (err == nullptr) err = &own;
  qo_err_clear(err);
  if (text != nullptr) {
    while (*text != '\0' && qo_isspace(static_cast<unsigned char>(*text))) ++text;
  }
  if (text == nullptr || *text == '\0') {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_STRING, kErrNullWkt, kReadRoutine);
    return nullptr;
  }
  const int32_t kind = qo_string_type(text);
  for (const qo_formatter *row = rows; row->flag != 0; ++row) {
    if (row->string_type != kind || row->reader == nullptr) continue;
    if (qo_struct_t *obj = row->reader(type, text, auth, err)) return obj;
  }
  if (err->code == QO_ERR_NONE) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_STRING, kErrInvalidSyntax, kReadRoutine);
  }
  return nullptr;
}

}  // namespace qo_format_dispatch

int32_t qo_formatter_object_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                   int32_t len, char *buf) {
  return qo_format_dispatch::object_to_str(qo_formatters, obj, auth, flags, len, buf);
}

qo_struct_t *qo_formatter_str_to_object(int32_t type, const char *text, const char *auth,
                                        qo_errext *err) {
  return qo_format_dispatch::str_to_object(qo_formatters, type, text, auth, err);
}
