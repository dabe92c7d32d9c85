/* Version texts and numbers of the coordinate engine, and the shared-library loader over the
 * dynamic loader (dlopen with immediate binding, dlsym, dlclose). The loader opens what it is
 * asked to open; which names are acceptable is decided by its callers. */
#include "coord/core/base/qo_version.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "coord/core/base/qo_memory.h"

#define QO_VERSION_NUMBER_TEXT "11.1.0.2560"
#define QO_VERSION_BANNER "Zelk Qorvane version " QO_VERSION_NUMBER_TEXT

extern "C" {
__attribute__((used)) const char qo_sccs_id[] = "@(#)" QO_VERSION_BANNER;
}

namespace {

// The version record: the text and its four numbers, parsed on first use.
struct qo_version_info {
  char text[QO_VERSION_TEXT_SIZE];
  int32_t major;
  int32_t minor;
  int32_t release;
  int32_t build;
};

qo_version_info S_parse_version() {
  qo_version_info info{QO_VERSION_NUMBER_TEXT, 0, 0, 0, 0};
  int32_t *const fields[] = {&info.major, &info.minor, &info.release, &info.build};
  const char *s = info.text;
  // Four runs of digits, each ended by one separator character that is skipped.
  for (int32_t *field : fields) {
    int32_t value = 0;
    while (*s >= '0' && *s <= '9') value = value * 10 + (*s++ - '0');
    *field = value;
    if (*s == '\0') break;
    ++s;
  }
  return info;
}

// Thread-safe first-use initialisation.
const qo_version_info &S_version_info() {
  static const qo_version_info info = S_parse_version();
  return info;
}

// Room of the longest name the loader accepts, terminator included.
constexpr size_t kLoadlibNameSize = QO_PATH_SIZE;
// Extension given to a base name that has none.
constexpr const char *kLoadlibDefaultExt = "so";

}  // namespace

const char *qo_version(void) {
  return QO_VERSION_BANNER;
}

const char *qo_version_string(void) {
  return QO_VERSION_NUMBER_TEXT;
}

int32_t qo_version_major(void) {
  return S_version_info().major;
}
int32_t qo_version_minor(void) {
  return S_version_info().minor;
}
int32_t qo_version_release(void) {
  return S_version_info().release;
}
int32_t qo_version_buildno(void) {
  return S_version_info().build;
}

qo_loadlib *qo_loadlib_open(const char *name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  const size_t name_len = std::strlen(name);
  // A longer name is refused rather than cut: a shortened path could load another library.
  if (name_len >= kLoadlibNameSize) return nullptr;

  // Split into directory part and base name; both fit QO_PATH_SIZE since the name does.
  const char *sep = nullptr;
  for (const char *c = name; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') sep = c;
  }
  char dir[QO_PATH_SIZE] = "";
  const char *base = name;
  if (sep != nullptr) {
    // A separator in first place is the root directory itself: keep it, so that "/mydb" loads
    // /libmydb.so and not a libmydb.so found along the loader's search path.
    const size_t dir_len = sep == name ? 1 : static_cast<size_t>(sep - name);
    std::memcpy(dir, name, dir_len);
    dir[dir_len] = '\0';
    base = sep + 1;
  }

  const char *ext = qo_path_ext_get(base);
  const bool add_lib = ext == nullptr && std::strncmp(base, "lib", 3) != 0;
  if (ext == nullptr) ext = kLoadlibDefaultExt;

  // "lib", the base name and ".so" may outgrow the buffer; the path helpers refuse (null) what
  // would not fit.
  char file[QO_PATH_SIZE + 3];
  std::snprintf(file, sizeof(file), "%s%s", add_lib ? "lib" : "", base);
  char path[QO_PATH_SIZE];
  if (dir[0] == '\0') {
    if (std::strlen(file) >= sizeof(path)) return nullptr;
    std::memcpy(path, file, std::strlen(file) + 1);
  } else {
    std::memcpy(path, dir, sizeof(path));
    if (qo_path_filecat(path, file) == nullptr) return nullptr;
  }
  if (qo_path_ext_set(path, ext) == nullptr) return nullptr;

  auto *library = static_cast<qo_loadlib *>(qo_allocate_rtn(sizeof(qo_loadlib), 0, 0));
  if (library == nullptr) return nullptr;
  std::memset(library, 0, sizeof(*library));
  std::memcpy(library->path, path, std::strlen(path) + 1);
  qo_str_utf8_to_uni(library->upath, library->path, QO_PATH_SIZE_U);
  library->handle = dlopen(library->path, RTLD_NOW);
  if (library->handle == nullptr) {
    qo_deallocate_rtn(library, 0, 0);
    return nullptr;
  }
  return library;
}

void *qo_loadlib_address(qo_loadlib *library, const char *symbol) {
  if (library == nullptr || library->handle == nullptr || symbol == nullptr) return nullptr;
  return dlsym(library->handle, symbol);
}

void qo_loadlib_close(qo_loadlib *library, int unload) {
  if (library == nullptr) return;
  if (unload != 0 && library->handle != nullptr) dlclose(library->handle);
  qo_deallocate_rtn(library, 0, 0);
}
