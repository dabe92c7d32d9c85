/* The coordinate engine's message log: one line per report, written to the destination named by
 * QOLOGFILE ("!" the debug console, "-" standard error, else a file opened for appending) and
 * filtered by QOLOGLEVEL and QOLOGCATEGORY. The environment is read once, at the first report. */
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <mutex>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_number.h"

void qo_msg_log_report(const qo_errext &record);

namespace {

constexpr int32_t kDefaultLogLevel = QO_SEV_ALL;
constexpr int32_t kDefaultLogCategory = 0x7f;

std::once_flag qo_msg_log_once;
int32_t qo_msg_log_init = 0;
// A copy of QOLOGFILE: the environment's own storage may change under us. Empty means no log.
char qo_msg_log_pathname[QO_PATH_SIZE] = "";
int32_t qo_msg_log_level = kDefaultLogLevel;
int32_t qo_msg_log_category = kDefaultLogCategory;

// A mask variable counts only when it is set and non-empty; it is read as a decimal number.
void read_mask(const char *name, int32_t *mask) {
  const char *value = qo_getenv(name);
  if (value != nullptr && value[0] != '\0') *mask = qo_atoi(value);
}

void read_environment() {
  qo_msg_log_init = 1;
  read_mask("QOLOGCATEGORY", &qo_msg_log_category);
  read_mask("QOLOGLEVEL", &qo_msg_log_level);
  const char *path = qo_getenv("QOLOGFILE");
  // A destination longer than a path buffer is refused rather than cut: a cut name would send
  // the log to some other file.
  if (path != nullptr && path[0] != '\0' && strlen(path) < sizeof qo_msg_log_pathname)
    memcpy(qo_msg_log_pathname, path, strlen(path) + 1);
}

const char *severity_word(int32_t severity) {
  switch (severity) {
    case QO_SEV_INFO:
      return "info";
    case QO_SEV_WARNING:
      return "warning";
    case QO_SEV_ERROR:
      return "error";
    default:
      return "?";
  }
}

}  // namespace

void qo_msg_log_report(const qo_errext &record) {
  std::call_once(qo_msg_log_once, read_environment);
  if (qo_msg_log_pathname[0] == '\0') return;
  if ((record.category & qo_msg_log_category) == 0 || (record.severity & qo_msg_log_level) == 0)
    return;

  char code_text[QO_ERR_TEXT_SIZE];
  qo_err_num_to_str(code_text, record.code);

  char stamp[64];
  const time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) memset(&local, 0, sizeof local);
  snprintf(stamp, sizeof stamp, "%4d-%02d-%02d %02d.%02d.%02d", local.tm_year + 1900,
           local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

  char line[QO_LOG_LINE_SIZE];
  qo_snprintf(line, sizeof line, "QO: %s: %s [%s] %s: %s", stamp, record.routine,
              severity_word(record.severity), code_text, record.text);

  if (qo_msg_log_pathname[0] == '!') {
    qo_odprintf("%s", line);
  } else if (qo_msg_log_pathname[0] == '-') {
    fprintf(stderr, "%s\n", line);
  } else {
    FILE *file = fopen(qo_msg_log_pathname, "a");
    if (file == nullptr) {
      // Dropped for good: the environment is not read again.
      qo_msg_log_pathname[0] = '\0';
      return;
    }
    fprintf(file, "%s\n", line);
    fclose(file);
  }
}
