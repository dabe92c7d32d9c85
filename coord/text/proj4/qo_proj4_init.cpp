/* "+init=file:code" expansion: the record of an init file found under the data home's proj4
 * folder is merged behind the string's own tokens, then (without "+no_defs") the defaults of
 * proj_def.dat for the projection and for all strings; also the numeric code of a reference. */
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "coord/core/base/qo_file.h"
#include "coord/text/proj4/qo_proj4.h"

namespace {

constexpr char kRoutine[] = "qo_proj4_init";
constexpr char kFolder[] = "proj4";
constexpr char kDefaults[] = "proj_def.dat";
constexpr size_t kValueSize = 80;
constexpr size_t kLineSize = 512;
constexpr size_t kDefinitionSize = QO_STR_TOKENS_BUFSIZE;
constexpr size_t kDirSize = 255;
constexpr size_t kPathSize = 256;

struct File {
  FILE *fp;
  ~File() {
    if (fp != nullptr) std::fclose(fp);
  }
};

// One line of the file, its comment cut and its ends trimmed; false at the end of the file.
bool read_line(FILE *fp, char (&line)[kLineSize]) {
  if (std::fgets(line, sizeof line, fp) == nullptr) return false;
  if (char *hash = std::strchr(line, '#')) *hash = '\0';
  qo_str_trim_buf(line);
  return true;
}

// Appends text behind the definition; false when the definition would then hold more than a
// token set reads (the record is then refused whole, never cut inside a token).
bool append(char (&def)[kDefinitionSize], const char *text) {
  const size_t used = std::strlen(def);
  const size_t n = std::strlen(text);
  if (used + n > QO_PROJ4_MAX_TEXT) return false;
  std::memcpy(def + used, text, n + 1);
  return true;
}

}  // namespace

int32_t qo_proj4_init(qo_str_tokens *t, qo_errext *err) {
  using qo_proj4_impl::error;
  const char *value = nullptr;
  if (!qo_proj4_parm_lookup_string(t, "init", &value)) return 1;
  char ref[kValueSize];
  char *colon = nullptr;
  if (std::strlen(value) < sizeof ref) {
    qo_strncpy(ref, value, sizeof ref);
    colon = std::strchr(ref, ':');
  }
  if (colon == nullptr) {
    error(err, QO_ERR_PROJ4_INIT_SYNTAX, kRoutine, value);
    return 0;
  }
  *colon = '\0';
  const char *file_name = ref;
  const char *code = colon + 1;
  // The file is a plain name under the data home, never a path the text chooses.
  if (!qo_proj4_impl::plain_file_name(file_name)) {
    error(err, QO_ERR_PROJ4_INIT_SYNTAX, kRoutine, value);
    return 0;
  }
  {
    File f{qo_proj4_init_fp_open(file_name)};
    if (f.fp == nullptr) {
      error(err, QO_ERR_PROJ4_INIT_FILE, kRoutine, file_name);
      return 0;
    }
    qo_proj4_init_lookup(t, f.fp, file_name, code, 1, err);
  }
  if (qo_proj4_parm_lookup_present(t, "no_defs")) return 1;
  File defaults{qo_proj4_init_fp_open(kDefaults)};
  if (defaults.fp == nullptr) return 1;
  const char *proj = nullptr;
  if (qo_proj4_parm_lookup_string(t, "proj", &proj)) {
    char name[kValueSize];
    qo_strncpy(name, proj, sizeof name);
    qo_proj4_init_lookup(t, defaults.fp, kDefaults, name, 0, err);
    std::rewind(defaults.fp);
  }
  qo_proj4_init_lookup(t, defaults.fp, kDefaults, "general", 0, err);
  return 1;
}

void qo_proj4_init_lookup(qo_str_tokens *t, FILE *fp, const char *file_name, const char *code,
                          int32_t report, qo_errext *err) {
  if (code == nullptr) code = "";
  const size_t code_len = std::strlen(code);
  char def[kDefinitionSize] = "";
  char line[kLineSize];
  bool found = false;
  bool fits = true;
  while (fp != nullptr && read_line(fp, line)) {
    if (!found) {
      if (line[0] != '<' || std::strncmp(line + 1, code, code_len) != 0 ||
          line[code_len + 1] != '>')
        continue;
      found = true;
      fits = append(def, line + code_len + 2);
      if (!fits || std::strstr(line + code_len + 2, "<>") != nullptr) break;
      continue;
    }
    fits = append(def, " ") && append(def, line);
    if (!fits || std::strstr(line, "<>") != nullptr) break;
  }
  if (!fits) def[0] = '\0';
  qo_str_trim_buf(def);
  if (found && def[0] != '\0') {
    qo_str_tokens record;
    if (qo_proj4_tokenize_str(&record, def) >= 0) qo_proj4_tokens_merge(t, &record);
    return;
  }
  if (report) {
    char text[QO_ERR_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s:%s", file_name ? file_name : "", code);
    qo_proj4_impl::error(err, QO_ERR_PROJ4_INIT_NAME, "qo_proj4_init_lookup", text);
  }
}

FILE *qo_proj4_init_fp_open(const char *file_name) {
  if (!qo_proj4_impl::plain_file_name(file_name)) return nullptr;
  FILE *fp = qo_datahome_open(nullptr, kFolder, nullptr, file_name, "", 0);
  if (fp == nullptr) fp = qo_datahome_open(nullptr, kFolder, nullptr, file_name, "txt", 0);
  return fp;
}

FILE *qo_proj4_init_fp_open_dir(const char *dir, const char *file_name) {
  if (dir == nullptr || *dir == '\0' || !qo_proj4_impl::plain_file_name(file_name))
    return nullptr;
  char d[kDirSize];
  qo_strncpy(d, dir, sizeof d);
  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s/%s", d, file_name);
  if (FILE *fp = std::fopen(path, "r")) return fp;
  const size_t n = std::strlen(path);
  if (n + 4 >= sizeof path) return nullptr;
  std::memcpy(path + n, ".txt", 5);
  return std::fopen(path, "r");
}

int32_t qo_proj4_init_code(const char *text) {
  if (text == nullptr || *text == '\0') return 0;
  qo_str_tokens t;
  qo_proj4_tokenize_str(&t, text);
  const char *value = nullptr;
  if (!qo_proj4_parm_lookup_string(&t, "init", &value)) return 0;
  const char *colon = std::strrchr(value, ':');
  const char *code = colon ? colon + 1 : value;
  if (!qo_str_isnumeric(code, 0)) return 0;
  const long v = std::strtol(code, nullptr, 10);
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int32_t>(v);
}
