/* Reporting in the coordinate engine: the caller's error record, the message texts of the
 * current language and the host's message callback. The message log itself is written by
 * qo_log.cpp; reports never change what the reporting function returns. */
#include "coord/core/base/qo_error.h"

#include <stdio.h>
#include <string.h>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"

// Writes one report to the message log when the log is on (qo_log.cpp). Hidden like every
// symbol that carries no STGEOM_EXPORT.
void qo_msg_log_report(const qo_errext &record);

namespace {

// Every report ends in qo_err_str: qo_err_set, qo_err_arg and qo_err_var only prepare its text,
// and qo_err_fmt goes through qo_err_var. There the report is offered to the host's callback, then
// to the log, then to the caller's record. Message texts come from one table, chosen by
// qo_err_language_set or, failing that, on first use from the environment. Callback, masks and
// table are shared by all callers in the process.
qo_msg_rtn_t qo_msg_rtn = nullptr;
void *qo_msg_usrdata = nullptr;
// Both masks start at 0, so no report passes the test in qo_err_str until qo_msg_setrtn sets bits
// in each.
int32_t qo_msg_lvlmask = 0;
int32_t qo_msg_catmask = 0;
const qo_errtbl *qo_msg_errtbl = nullptr;

// Copies at most size - 1 bytes of src and always terminates; a null src gives "".
void copy_bounded(char *dst, const char *src, size_t size) {
  if (src == nullptr) src = "";
  // The size must be at least 1. With size 4, a ten-character text gives three characters and the
  // terminator at index 3.
  const size_t n = strnlen(src, size - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

const qo_errtbl *current_table() {
  // qo_err_language_set stores the first table before it looks at its argument, so an unset
  // variable still leaves a table to return.
  if (qo_msg_errtbl == nullptr) qo_err_language_set(qo_getenv("QOLANG"));
  return qo_msg_errtbl;
}

// Formats one value by its format letter into buffer (QO_ERR_TEXT_SIZE bytes at least); the
// code is not used.
void qo_err_va(char *buffer, int32_t code, int letter, va_list arguments) {
  (void)code;
  // An unknown letter leaves this empty text, which qo_err_str replaces with the code's own
  // message.
  buffer[0] = '\0';
  switch (letter) {
    case 'd':
      snprintf(buffer, QO_ERR_TEXT_SIZE, "%d", static_cast<int>(va_arg(arguments, int32_t)));
      break;
    case 'x':
      // The value passes through an unsigned type, so -1 prints as ffffffff.
      snprintf(buffer, QO_ERR_TEXT_SIZE, "%x",
               static_cast<unsigned>(static_cast<uint32_t>(va_arg(arguments, int32_t))));
      break;
    case 'f': {
      // The number is written at full size first, then cut to the size of the text buffer.
      char number[QO_DTOA_BUFSIZE];
      qo_dtoa(number, QO_DTOA_PRECISION, va_arg(arguments, double));
      copy_bounded(buffer, number, QO_ERR_TEXT_SIZE);
      break;
    }
    case 's':
      copy_bounded(buffer, va_arg(arguments, const char *), QO_ERR_TEXT_SIZE);
      break;
    default:
      break;
  }
}

}  // namespace

// Severity 0 lets the next report of any positive severity into the record.
void qo_err_clear(qo_errext *record) {
  if (record == nullptr) return;
  record->severity = 0;
  record->category = 0;
  record->code = 0;
  record->routine[0] = '\0';
  record->text[0] = '\0';
}

void qo_err_str(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                const char *routine, const char *text) {
  // Built apart from the caller's record, so the callback and the log get the report even when
  // that record is null or keeps an earlier one.
  qo_errext report;
  report.severity = severity;
  report.category = category;
  report.code = code;
  copy_bounded(report.routine, routine, sizeof report.routine);
  if (text != nullptr && text[0] != '\0')
    copy_bounded(report.text, text, sizeof report.text);
  else
    qo_err_num_to_str(report.text, code);

  // Each mask must share a bit with its value: under level mask 6, severity 4 passes and severity
  // 1 does not. The report is a local, so its address is good only during the call.
  if (qo_msg_rtn != nullptr && (severity & qo_msg_lvlmask) != 0 && (category & qo_msg_catmask) != 0)
    qo_msg_rtn(qo_msg_usrdata, &report);

  qo_msg_log_report(report);

  // Only a strictly higher severity replaces what is held, so the first of several equally severe
  // reports stays.
  if (record != nullptr && record->severity < severity) *record = report;
}

void qo_err_set(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                const char *routine) {
  qo_err_str(record, severity, category, code, routine, nullptr);
}

void qo_err_arg(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                const char *routine, int letter, ...) {
  char text[QO_ERR_TEXT_SIZE];
  va_list arguments;
  va_start(arguments, letter);
  qo_err_va(text, code, letter, arguments);
  va_end(arguments);
  qo_err_str(record, severity, category, code, routine, text);
}

void qo_err_var(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                const char *routine, const char *format, va_list arguments) {
  char text[QO_ERR_TEXT_SIZE];
  qo_err_num_to_str(text, code);
  // The text becomes the code's message, ": " and the formatted details. The index never passes
  // the last byte, which is kept for the terminator.
  size_t used = strnlen(text, sizeof text - 1);
  for (const char *p = ": "; *p != '\0' && used < sizeof text - 1; ++p) text[used++] = *p;
  text[used] = '\0';
  // A message that already fills the buffer goes out without details.
  if (format != nullptr && used < sizeof text - 1)
    vsnprintf(text + used, sizeof text - used, format, arguments);
  qo_err_str(record, severity, category, code, routine, text);
}

void qo_err_fmt(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                const char *routine, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  qo_err_var(record, severity, category, code, routine, format, arguments);
  va_end(arguments);
}

char *qo_err_buf(char *buffer, int32_t code, int letter, ...) {
  if (buffer == nullptr) return nullptr;
  va_list arguments;
  va_start(arguments, letter);
  qo_err_va(buffer, code, letter, arguments);
  va_end(arguments);
  return buffer;
}

char *qo_err_num_to_str(char *buffer, int32_t code) {
  if (buffer == nullptr) return nullptr;
  const qo_errtbl *table = current_table();
  // A negative code or a null text ends the list, so a negative code is never found and comes back
  // as its decimal digits.
  for (const qo_errlist *row = table->list; row->code >= 0 && row->text != nullptr; ++row) {
    if (row->code == code) {
      copy_bounded(buffer, row->text, QO_ERR_TEXT_SIZE);
      return buffer;
    }
  }
  snprintf(buffer, QO_ERR_TEXT_SIZE, "%d", static_cast<int>(code));
  return buffer;
}

void qo_err_language_set(const char *language) {
  // Set before the search, so a null, empty or unmatched language falls back to the first table.
  qo_msg_errtbl = qo_msg_tbl_list[0];
  if (language == nullptr || language[0] == '\0') return;
  for (const qo_errtbl *const *t = qo_msg_tbl_list; *t != nullptr; ++t) {
    if (qo_strncmp_ci2(language, (*t)->language) == 0) {
      qo_msg_errtbl = *t;
      return;
    }
  }
}

char *qo_err_language_get(char *buffer) {
  if (buffer == nullptr) return nullptr;
  copy_bounded(buffer, current_table()->language, QO_ERR_LANGUAGE_SIZE);
  return buffer;
}

void qo_msg_setrtn(void *usrdata, int32_t level_mask, int32_t category_mask,
                   qo_msg_rtn_t callback) {
  qo_msg_rtn = callback;
  qo_msg_usrdata = callback != nullptr ? usrdata : nullptr;
  // A mask of -1 means "leave as it is", so it cannot be used to select every bit. A mask kept
  // this way beside a null callback has no effect, since qo_err_str tests the callback first.
  if (level_mask != -1) qo_msg_lvlmask = callback != nullptr ? level_mask : 0;
  if (category_mask != -1) qo_msg_catmask = callback != nullptr ? category_mask : 0;
}

void qo_msg_getrtn(void **usrdata, int32_t *level_mask, int32_t *category_mask,
                   qo_msg_rtn_t *callback) {
  if (usrdata != nullptr) *usrdata = qo_msg_usrdata;
  if (level_mask != nullptr) *level_mask = qo_msg_lvlmask;
  if (category_mask != nullptr) *category_mask = qo_msg_catmask;
  if (callback != nullptr) *callback = qo_msg_rtn;
}
