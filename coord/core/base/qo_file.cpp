/* The coordinate engine's layer over the operating system: paths and their parts, file and
 * directory tests, directory walks, environment, bounded formatting, the debug console and the
 * data home search. 16-bit (_u) paths are converted to UTF-8 before the system is called. */
#include "coord/core/base/qo_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/base/qo_vector.h"

namespace {

constexpr char kSep = '/';
constexpr char kBackslash = '\\';
// A name's "dataset_" prefix is dropped in the data home search.
constexpr std::string_view kDatasetPrefix = "dataset_";
// Lines of the properties files read by qo_get_zorvel_data_dirs.
constexpr int kPropertiesLineSize = 1024;
// INSTALLDIR keeps at most this many characters.
constexpr size_t kInstallDirMax = 255;

// Both separators count on input whatever the platform, so a path written with '\' splits in the
// same places as one written with '/'.
template <class C>
bool is_sep(C c) {
  return c == C('/') || c == C('\\');
}

// Counts units, not characters, up to the zero unit and leaves the zero out. s must not be null;
// the callers test for that first.
template <class C>
size_t text_len(const C *s) {
  size_t n = 0;
  while (s[n] != C(0)) ++n;
  return n;
}

// Returns a pointer into the caller's text, so nothing is copied and the result lives as long as
// path does. "a/b.txt" gives "b.txt", a text without a separator gives itself, and "a/b/" gives
// the empty text at its end.
template <class C>
const C *basename_of(const C *path) {
  if (path == nullptr) return nullptr;
  const C *base = path;
  for (const C *p = path; *p != C(0); ++p)
    if (is_sep(*p)) base = p + 1;
  return base;
}

// dst holds cap units and may be src. A directory part that does not fit gives "" (a cut path
// would name another directory).
template <class C>
C *dirname_of(C *dst, const C *src, size_t cap) {
  if (dst == nullptr) return nullptr;
  if (src == nullptr || src[0] == C(0)) {
    dst[0] = C(0);
    return dst;
  }
  const C *last = nullptr;
  for (const C *p = src; *p != C(0); ++p)
    if (is_sep(*p)) last = p;
  // Without a separator the directory is the current one: "b.txt" gives ".".
  if (last == nullptr) {
    dst[0] = C('.');
    dst[1] = C(0);
    return dst;
  }
  // The last separator is left out, so "a/b/c.txt" gives "a/b" and "/c.txt" gives "" with n being
  // 0. save_str relies on that empty result to skip directory creation.
  const size_t n = static_cast<size_t>(last - src);
  if (n >= cap) {
    dst[0] = C(0);
    return dst;
  }
  // Copying upwards from index 0 lets dst and src be the same buffer.
  for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  dst[n] = C(0);
  return dst;
}

// Searches the base name alone, so the dot of "v1.2/readme" is not taken for an extension and the
// result is null. A leading dot counts (".profile" gives "profile"), and a trailing dot gives "",
// which differs from null.
template <class C>
const C *ext_of(const C *path) {
  const C *base = basename_of(path);
  if (base == nullptr) return nullptr;
  const C *dot = nullptr;
  for (const C *p = base; *p != C(0); ++p)
    if (*p == C('.')) dot = p;
  return dot != nullptr ? dot + 1 : nullptr;
}

// Appends the chunks to dst (cap units) only when all of them fit; false changes nothing.
template <class C>
bool append_all(C *dst, size_t cap, std::initializer_list<std::basic_string_view<C>> chunks) {
  // The total is worked out before the first unit is written, which is what keeps dst intact on
  // failure. With cap 8, "abc", "/" and "def" make 7 units and fit beside the terminator; with
  // "defg" the total is 8 and the append is refused.
  size_t len = text_len(dst);
  size_t total = len;
  for (auto chunk : chunks) total += chunk.size();
  if (total >= cap) return false;
  for (auto chunk : chunks)
    for (C c : chunk) dst[len++] = c;
  dst[len] = C(0);
  return true;
}

// Appends an extension rather than replacing one: "grid" with "csv" or ".csv" becomes "grid.csv",
// while "grid.txt" becomes "grid.txt.csv". A path whose extension already compares equal stays as
// it is, so a second call adds nothing. Null means a null path or a result that does not fit; in
// the latter case path is unchanged.
template <class C>
C *ext_set(C *path, const C *ext, size_t cap, int (*compare)(const C *, const C *)) {
  if (path == nullptr || ext == nullptr || ext[0] == C(0)) return path;
  if (ext[0] == C('.')) ++ext;
  if (ext[0] == C(0)) return path;
  const C *current = ext_of(static_cast<const C *>(path));
  if (current != nullptr && compare(current, ext) == 0) return path;
  static constexpr C kDot[] = {C('.'), C(0)};
  return append_all<C>(path, cap, {std::basic_string_view<C>(kDot), std::basic_string_view<C>(ext)})
             ? path
             : nullptr;
}

// Joins in place with one separator where dst needs it: "a" and "a/" with "b" both give "a/b", and
// an empty dst gives "b", not "/b". Separators at the start of name are kept. Null for a name that
// does not fit leaves dst as it was, so callers have to test the result before using dst as the
// joined path.
template <class C>
C *path_cat(C *dst, const C *name, size_t cap) {
  if (dst == nullptr) return nullptr;
  if (name == nullptr) return dst;
  const size_t len = text_len(dst);
  static constexpr C kSepText[] = {C(kSep), C(0)};
  const bool need_sep = len > 0 && !is_sep(dst[len - 1]);
  const std::basic_string_view<C> sep(kSepText, need_sep ? 1 : 0);
  return append_all<C>(dst, cap, {sep, std::basic_string_view<C>(name)}) ? dst : nullptr;
}

// Rewrites separators in place, one unit for one unit, so the length does not change and no
// capacity is needed.
template <class C>
C *path_fix(C *path, int type) {
  if (path == nullptr) return nullptr;
  const C sep = C(qo_path_sep_char_type(type));
  for (C *p = path; *p != C(0); ++p)
    if (is_sep(*p)) *p = sep;
  return path;
}

// A 16-bit path as UTF-8; false (and "") when it does not fit a path buffer.
bool to_utf8(const qo_uchar *path, char (&out)[QO_PATH_SIZE]) {
  out[0] = '\0';
  if (path == nullptr) return false;
  // Both lengths are tested before converting, because a path cut to fit would name something
  // else. The sizes include the terminator, hence >=.
  if (text_len(path) >= QO_PATH_SIZE_U || qo_str_uni_to_utf8_len(path) >= QO_PATH_SIZE)
    return false;
  qo_str_uni_to_utf8(out, path, QO_PATH_SIZE);
  return true;
}

// A UTF-8 path as 16-bit text; false (and "") when it does not fit a 16-bit path buffer.
bool to_uni(const char *path, qo_uchar (&out)[QO_PATH_SIZE_U]) {
  out[0] = 0;
  if (path == nullptr) return false;
  if (qo_str_utf8_to_uni_len(path) >= QO_PATH_SIZE_U) return false;
  qo_str_utf8_to_uni(out, path, QO_PATH_SIZE_U);
  return true;
}

bool empty(const char *s) {
  return s == nullptr || s[0] == '\0';
}

// Returns 0 when the directory exists at the end, including when it was there already, which plain
// qo_path_mkdir reports as a failure. With parents set, the path is rebuilt piece by piece in
// work: "a/b" tests or creates "./a" and then "./a/b". Directories made before a later step fails
// are left in place.
int make_dir(const char *path, int parents) {
  if (empty(path)) return -1;
  if (qo_path_dir_exists(path)) return 0;
  if (!parents) return qo_path_mkdir(path);

  // Start of the walk: the root of an absolute path, "X:/" of a drive path, else ".".
  char work[QO_PATH_SIZE + 2];
  size_t len = 0;
  const char *rest = path;
  if (is_sep(path[0])) {
    work[len++] = kSep;
    rest = path + 1;
  } else if (qo_isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && is_sep(path[2])) {
    work[len++] = path[0];
    work[len++] = ':';
    work[len++] = kSep;
    rest = path + 3;
  } else {
    work[len++] = '.';
    work[len++] = kSep;
  }
  work[len] = '\0';
  // The starting directory is a precondition, not something to create; a drive path therefore
  // fails here unless its "X:/" is an existing directory.
  if (!qo_path_dir_exists(work)) return -1;
  // This one test covers the unchecked writes in the loop below: the loop adds at most one unit
  // for each unit of rest, and the terminator still fits.
  if (len + strlen(rest) >= sizeof work) return -1;

  for (const char *p = rest;; ++p) {
    const bool at_end = *p == '\0';
    // At each separator work holds the path so far, terminated only for the test and then
    // continued. A doubled separator is harmless, since "./a/" tests as the directory just made. A
    // regular file in the way fails the test and then mkdir, which ends the walk with -1.
    if (at_end || is_sep(*p)) {
      work[len] = '\0';
      if (!qo_path_dir_exists(work) && qo_path_mkdir(work) != 0) return -1;
      if (at_end) break;
      work[len++] = kSep;
    } else {
      work[len++] = *p;
    }
  }
  return 0;
}

// Reads a small text file as one line, at most size - 1 bytes of it. Line feeds are dropped
// without a blank in their place and tabs become blanks, so "a\tb\nc" loads as "a bc". The buffer
// is emptied first, so a file that cannot be opened leaves "" along with the -1.
int load_str(const char *path, char *buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (empty(path) || buffer == nullptr || size < 1) return -1;
  FILE *file = fopen(path, "r");
  if (file == nullptr) return -1;
  const size_t got = fread(buffer, 1, static_cast<size_t>(size - 1), file);
  fclose(file);
  size_t out = 0;
  for (size_t i = 0; i < got; ++i) {
    const char c = buffer[i];
    if (c == '\n') continue;
    // out never runs ahead of i, so the text can be compacted within the same buffer.
    buffer[out++] = c == '\t' ? ' ' : c;
  }
  buffer[out] = '\0';
  qo_str_trim_buf(buffer);
  return 0;
}

// Replaces the file's content with text and a line feed, which load_str drops again when reading.
// The file is truncated on opening, so a failure after that does not bring the old content back.
int save_str(const char *path, const char *text, int make_dirs) {
  if (empty(path) || text == nullptr) return -1;
  if (make_dirs) {
    char dir[QO_PATH_SIZE];
    qo_path_dirname(dir, path);
    // "/x.txt" yields an empty directory part, which make_dir would refuse; the root needs no
    // creating. "x.txt" yields ".", which passes as an existing directory.
    if (dir[0] != '\0' && make_dir(dir, 1) != 0) return -1;
  }
  FILE *file = fopen(path, "w");
  if (file == nullptr) return -1;
  const bool written = fputs(text, file) >= 0 && fputc('\n', file) != EOF;
  // Output is buffered, so a full disk may show up only when the stream is flushed by fclose. It
  // is called even after a failed write, to release the stream.
  const bool closed = fclose(file) == 0;
  return written && closed ? 0 : -1;
}

// Walks one directory. ancestors holds the directories on the way down, so that a link back up
// the tree ends the descent instead of looping until the paths grow too long.
int walk(const qo_uchar *dir, const char *pattern, void *usrdata, int recurse,
         qo_dir_process_fn callback, std::vector<std::pair<dev_t, ino_t>> &ancestors) {
  char dir8[QO_PATH_SIZE];
  if (!to_utf8(dir, dir8)) return 0;
  // Closed on every way out, also when the list of ancestors cannot grow.
  const std::unique_ptr<DIR, int (*)(DIR *)> handle(opendir(dir8), closedir);
  if (handle == nullptr) return 0;
  struct stat self;
  // Device and inode together identify a directory whatever path led to it. pushed remembers
  // whether an entry was added, so that the pop at the end stays in balance when stat fails.
  const bool pushed = stat(dir8, &self) == 0;
  if (pushed) ancestors.emplace_back(self.st_dev, self.st_ino);

  int result = 0;
  while (struct dirent *entry = readdir(handle.get())) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    qo_uchar name[QO_PATH_SIZE_U];
    if (!to_uni(entry->d_name, name)) continue;
    qo_uchar full[QO_PATH_SIZE_U];
    // full is rebuilt from dir for each entry because path_cat appends in place.
    qo_strncpy_u(full, dir, QO_PATH_SIZE_U);
    if (path_cat<qo_uchar>(full, name, QO_PATH_SIZE_U) == nullptr) continue;
    char full8[QO_PATH_SIZE];
    if (!to_utf8(full, full8)) continue;
    struct stat st;
    // stat follows links, so a link to a file is reported like a file and a link to a directory
    // can be descended into. Entries that cannot be examined, such as dangling links, are skipped
    // without ending the walk.
    if (stat(full8, &st) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      // The pattern is matched against the bare name, while the callback gets the path with dir in
      // front. Sub-directories are entered without regard to the pattern.
      if (qo_str_glob_match_u(name, pattern)) result = callback(usrdata, full);
    } else if (S_ISDIR(st.st_mode) && recurse) {
      bool seen = false;
      // Just the directories on the current way down are compared, not all those visited, so a
      // directory reachable by two separate branches is walked twice.
      for (const auto &a : ancestors)
        seen = seen || (a.first == st.st_dev && a.second == st.st_ino);
      if (!seen) result = walk(full, pattern, usrdata, recurse, callback, ancestors);
    }
    // A non-zero callback result ends the walk at this level and, returned through the recursion,
    // at the levels above. Leaving by break rather than return keeps the pop below in the path.
    if (result != 0) break;
  }
  if (pushed) ancestors.pop_back();
  return result;
}

// The common entry of the walks. It owns the ancestor list and stops bad_alloc here, so that the
// exception does not reach callers of the C interface. Zero is also the result for a missing
// directory or callback, so it does not prove that something was walked.
int process_u(const qo_uchar *dir, const char *pattern, void *usrdata, int recurse,
              qo_dir_process_fn callback) {
  if (dir == nullptr || dir[0] == 0 || callback == nullptr) return 0;
  try {
    std::vector<std::pair<dev_t, ino_t>> ancestors;
    return walk(dir, pattern, usrdata, recurse, callback, ancestors);
  } catch (const std::bad_alloc &) {
    return 0;
  }
}

// Passed through the walk as usrdata. The callback's non-zero result merely stops the walk; failed
// is what tells list_dir that the vector is incomplete.
struct ListState {
  qo_vector *vector;
  bool failed;
};

int compare_u(const void *key, const void *element) {
  return qo_strcmp_ci_u(static_cast<const qo_uchar *>(key), static_cast<const qo_uchar *>(element));
}

int compare_8(const void *key, const void *element) {
  return qo_strcmp_ci(static_cast<const char *>(key), static_cast<const char *>(element));
}

int list_add_u(void *usrdata, const qo_uchar *path) {
  auto *state = static_cast<ListState *>(usrdata);
  // The element is a whole fixed-size array, and zeroing it keeps stack leftovers out of the units
  // after the text.
  qo_uchar element[QO_PATH_SIZE_U] = {};
  qo_strncpy_u(element, path, QO_PATH_SIZE_U);
  if (qo_vector_insert(state->vector, element, element, compare_u) != 0) state->failed = true;
  return state->failed ? 1 : 0;
}

int list_add_8(void *usrdata, const qo_uchar *path) {
  auto *state = static_cast<ListState *>(usrdata);
  char element[QO_PATH_SIZE] = {};
  // A path too long for a UTF-8 element is left out of the list and the walk goes on; only a
  // failed insert stops it.
  if (!to_utf8(path, element)) return 0;
  if (qo_vector_insert(state->vector, element, element, compare_8) != 0) state->failed = true;
  return state->failed ? 1 : 0;
}

// Collects the matching files by running the walk with an add callback. elemsize is in bytes and
// must be the size of the array that add passes: QO_PATH_SIZE_U 16-bit units for list_add_u,
// QO_PATH_SIZE bytes for list_add_8. The vector goes to the caller, who has to destroy it.
qo_vector *list_dir(const qo_uchar *dir, const char *pattern, int recurse, int elemsize,
                    qo_dir_process_fn add) {
  ListState state{qo_vector_create(elemsize, 16, 16), false};
  if (state.vector == nullptr) return nullptr;
  process_u(dir, pattern, &state, recurse, add);
  if (state.failed) return qo_vector_destroy(state.vector);
  return state.vector;
}

struct FindState {
  char base[QO_PATH_SIZE];
  bool found;
};

// Keeps the base name and returns 1, which ends the walk at the first match. A name that does not
// convert returns 0, so the search continues with the next one.
int find_first(void *usrdata, const qo_uchar *path) {
  auto *state = static_cast<FindState *>(usrdata);
  if (!to_utf8(qo_path_basename_u(path), state->base)) return 0;
  state->found = true;
  return 1;
}

// Appends text and suffix to list (QO_DATAHOME_SIZE bytes), whole or not at all, with a ';'
// before them when the list is not empty.
void list_append(char *list, std::string_view text, std::string_view suffix) {
  const std::string_view sep = list[0] != '\0' ? ";" : "";
  append_all<char>(list, QO_DATAHOME_SIZE, {sep, text, suffix});
}

// The data home.
int32_t qo_datahome_dir_init = 0;
// The two caches hold one setting in two encodings and are changed together; the getters hand out
// pointers straight into them.
char qo_datahome_dir_cache[QO_DATAHOME_SIZE] = "";
qo_uchar qo_datahome_dir_cache_u[QO_DATAHOME_SIZE] = {};

// Removes a single separator, so "/data/" becomes "/data" and "/data//" becomes "/data/". In a
// list of directories this touches the last entry alone.
template <class C>
void drop_trailing_sep(C *text) {
  const size_t n = text_len(text);
  if (n > 0 && is_sep(text[n - 1])) text[n - 1] = C(0);
}

// Marks the home as set even though it is empty. A rejected or empty setting therefore stays
// empty, and the getters do not fall back to QODATAHOME afterwards.
void datahome_clear() {
  qo_datahome_dir_init = 1;
  qo_datahome_dir_cache[0] = '\0';
  qo_datahome_dir_cache_u[0] = 0;
}

// A name or sub-directory that could lead out of the data home directories: an absolute path or a
// ".." component.
bool leaves_datahome(const char *text) {
  if (text == nullptr || text[0] == '\0') return false;
  if (is_sep(text[0])) return true;
  std::string_view rest(text);
  // Compares whole components: "a/../b" is cut into "a" and "..", and is refused, while "a..b" is
  // one component and passes.
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !is_sep(rest[end])) ++end;
    if (rest.substr(0, end) == "..") return true;
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
  }
  return false;
}

}  // namespace

// Paths.

char qo_path_sep_char(void) {
  return kSep;
}

// Values other than the two named types give the platform's '/'.
char qo_path_sep_char_type(int type) {
  if (type == QO_PATH_SEP_SLASH) return '/';
  if (type == QO_PATH_SEP_BACKSLASH) return kBackslash;
  return kSep;
}

char *qo_path_fix(char *path, int type) {
  return path_fix(path, type);
}
qo_uchar *qo_path_fix_u(qo_uchar *path, int type) {
  return path_fix(path, type);
}

const char *qo_path_basename(const char *path) {
  return basename_of(path);
}
const qo_uchar *qo_path_basename_u(const qo_uchar *path) {
  return basename_of(path);
}

char *qo_path_dirname(char *dst, const char *src) {
  return dirname_of(dst, src, QO_PATH_SIZE);
}
qo_uchar *qo_path_dirname_u(qo_uchar *dst, const qo_uchar *src) {
  return dirname_of(dst, src, QO_PATH_SIZE_U);
}

const char *qo_path_ext_get(const char *path) {
  return ext_of(path);
}
const qo_uchar *qo_path_ext_get_u(const qo_uchar *path) {
  return ext_of(path);
}

char *qo_path_ext_set(char *path, const char *ext) {
  return ext_set<char>(path, ext, QO_PATH_SIZE, qo_strcmp_i);
}
qo_uchar *qo_path_ext_set_u(qo_uchar *path, const qo_uchar *ext) {
  return ext_set<qo_uchar>(path, ext, QO_PATH_SIZE_U, qo_strcmp_i_u);
}

char *qo_path_dircat(char *dst, const char *name) {
  return path_cat(dst, name, QO_PATH_SIZE);
}
char *qo_path_filecat(char *dst, const char *name) {
  return path_cat(dst, name, QO_PATH_SIZE);
}
qo_uchar *qo_path_dircat_u(qo_uchar *dst, const qo_uchar *name) {
  return path_cat(dst, name, QO_PATH_SIZE_U);
}
qo_uchar *qo_path_filecat_u(qo_uchar *dst, const qo_uchar *name) {
  return path_cat(dst, name, QO_PATH_SIZE_U);
}

// Files and directories.

int qo_path_type(const char *path) {
  struct stat st;
  if (empty(path) || stat(path, &st) != 0) return QO_PATH_TYPE_NONE;
  if (S_ISREG(st.st_mode)) return QO_PATH_TYPE_FILE;
  if (S_ISDIR(st.st_mode)) return QO_PATH_TYPE_DIR;
  return QO_PATH_TYPE_OTHER;
}

// A path that does not convert is reported like one that does not exist, so the _u tests below
// need no error case of their own.
int qo_path_type_u(const qo_uchar *path) {
  char p[QO_PATH_SIZE];
  return to_utf8(path, p) ? qo_path_type(p) : QO_PATH_TYPE_NONE;
}

int qo_path_file_exists(const char *path) {
  return qo_path_type(path) == QO_PATH_TYPE_FILE;
}
int qo_path_file_exists_u(const qo_uchar *path) {
  return qo_path_type_u(path) == QO_PATH_TYPE_FILE;
}
int qo_path_dir_exists(const char *path) {
  return qo_path_type(path) == QO_PATH_TYPE_DIR;
}
int qo_path_dir_exists_u(const qo_uchar *path) {
  return qo_path_type_u(path) == QO_PATH_TYPE_DIR;
}

// The modification time in whole seconds since the epoch. The directory is not checked to be one,
// so a file's time comes back as well; 0 stands for failure.
int64_t qo_path_dir_time(const char *path) {
  struct stat st;
  if (empty(path) || stat(path, &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

int64_t qo_path_dir_time_u(const qo_uchar *path) {
  char p[QO_PATH_SIZE];
  return to_utf8(path, p) ? qo_path_dir_time(p) : 0;
}

// Creates one level and fails when the path already exists. The process's umask takes its bits
// away from 0777.
int qo_path_mkdir(const char *path) {
  if (empty(path)) return -1;
  return mkdir(path, 0777) == 0 ? 0 : -1;
}

int qo_path_mkdir_u(const qo_uchar *path) {
  char p[QO_PATH_SIZE];
  return to_utf8(path, p) ? qo_path_mkdir(p) : -1;
}

int qo_path_make_dir(const char *path, int parents) {
  return make_dir(path, parents);
}

int qo_path_make_dir_u(const qo_uchar *path, int parents) {
  char p[QO_PATH_SIZE];
  return to_utf8(path, p) ? make_dir(p, parents) : -1;
}

// unlink removes a link itself, not the file it points to.
int qo_path_file_delete(const char *path) {
  if (empty(path)) return -1;
  return unlink(path) == 0 ? 0 : -1;
}

int qo_path_file_delete_u(const qo_uchar *path) {
  char p[QO_PATH_SIZE];
  return to_utf8(path, p) ? qo_path_file_delete(p) : -1;
}

FILE *qo_path_fopen(const char *path, const char *mode) {
  if (empty(path) || empty(mode)) return nullptr;
  return fopen(path, mode);
}

FILE *qo_path_fopen_u(const qo_uchar *path, const char *mode) {
  char p[QO_PATH_SIZE];
  return to_utf8(path, p) ? qo_path_fopen(p, mode) : nullptr;
}

int qo_path_load_str(const char *path, char *buffer, int size) {
  return load_str(path, buffer, size);
}

int qo_path_load_str_u(const qo_uchar *path, char *buffer, int size) {
  char p[QO_PATH_SIZE];
  if (!to_utf8(path, p)) {
    // load_str is not reached on this way out, so the buffer is emptied here to keep the same
    // result on failure.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return -1;
  }
  return load_str(p, buffer, size);
}

int qo_path_save_str(const char *path, const char *text, int make_dirs) {
  return save_str(path, text, make_dirs);
}

int qo_path_save_str_u(const qo_uchar *path, const char *text, int make_dirs) {
  char p[QO_PATH_SIZE];
  return to_utf8(path, p) ? save_str(p, text, make_dirs) : -1;
}

// Directory walks.

int qo_dir_process_u(const qo_uchar *dir, const char *pattern, void *usrdata, int recurse,
                     qo_dir_process_fn callback) {
  return process_u(dir, pattern, usrdata, recurse, callback);
}

// The callback receives 16-bit paths here too; only dir is given as UTF-8.
int qo_dir_process(const char *dir, const char *pattern, void *usrdata, int recurse,
                   qo_dir_process_fn callback) {
  qo_uchar dir16[QO_PATH_SIZE_U];
  if (!to_uni(dir, dir16)) return 0;
  return process_u(dir16, pattern, usrdata, recurse, callback);
}

qo_vector *qo_dir_list_u(const qo_uchar *dir, const char *pattern, int recurse) {
  return list_dir(dir, pattern, recurse, QO_PATH_SIZE_U * sizeof(qo_uchar), list_add_u);
}

qo_vector *qo_dir_list(const char *dir, const char *pattern, int recurse) {
  qo_uchar dir16[QO_PATH_SIZE_U];
  // With an empty directory the walk does nothing, so a dir that does not convert gives an empty
  // list instead of null.
  if (!to_uni(dir, dir16)) dir16[0] = 0;
  return list_dir(dir16, pattern, recurse, QO_PATH_SIZE, list_add_8);
}

// Yields the base name of the first match in the order the system lists entries, which is not
// sorted. When recurse is set, the sub-directory it was found in is not reported. result must hold
// QO_PATH_SIZE bytes and is untouched when nothing matches.
int qo_dir_find_file(const char *dir, const char *pattern, char *result, int recurse) {
  // The pattern is copied first: result may be the pattern's own buffer.
  char glob[QO_PATH_SIZE];
  qo_strncpy(glob, pattern != nullptr ? pattern : "", QO_PATH_SIZE);
  FindState state{};
  qo_dir_process(dir, glob, &state, recurse, find_first);
  if (!state.found) return 0;
  if (result != nullptr) qo_strncpy(result, state.base, QO_PATH_SIZE);
  return 1;
}

// Environment and output.

const char *qo_getenv(const char *name) {
  return empty(name) ? nullptr : getenv(name);
}

// Returns the length of what was stored, not the length wanted as vsnprintf does: 12 characters
// into a size of 8 store 7 and return 7. Adding the result to a position in the buffer thus stays
// within it.
int qo_vsnprintf(char *buffer, int size, const char *format, va_list arguments) {
  if (buffer == nullptr || size < 1) return 0;
  buffer[0] = '\0';
  if (format == nullptr) return 0;
  const int n = vsnprintf(buffer, static_cast<size_t>(size), format, arguments);
  if (n < 0) {
    // The standard library gave up; what it left behind is not a text.
    buffer[0] = '\0';
    return size - 1;
  }
  return n >= size ? size - 1 : n;
}

int qo_snprintf(char *buffer, int size, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int n = qo_vsnprintf(buffer, size, format, arguments);
  va_end(arguments);
  return n;
}

void qo_odprintf(const char *format, ...) {
  char text[QO_ODPRINTF_SIZE];
  va_list arguments;
  va_start(arguments, format);
  // One byte is held back for the line feed: the text takes at most QO_ODPRINTF_SIZE - 2
  // characters, and the added line feed and terminator fill the rest.
  qo_vsnprintf(text, QO_ODPRINTF_SIZE - 1, format, arguments);
  va_end(arguments);
  // The length of what is there: after a formatting failure the count is not the text's.
  int n = static_cast<int>(strlen(text));
  if (n == 0 || text[n - 1] != '\n') {
    text[n++] = '\n';
    text[n] = '\0';
  }
  // No controlling terminal is acquired by opening the console.
  const int fd = open("/dev/console", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  const char *p = text;
  // write may take fewer bytes than asked, so the remainder is offered again. An error drops the
  // rest of the message without a report.
  while (n > 0) {
    const ssize_t w = write(fd, p, static_cast<size_t>(n));
    if (w <= 0) break;
    p += w;
    n -= static_cast<int>(w);
  }
  close(fd);
}

int qo_atexit(void (*routine)(void)) {
  return atexit(routine);
}

int qo_get_windows_registry(void) {
  return 0;
}

// Appends to list, which must hold terminated text on entry and have QO_DATAHOME_SIZE bytes.
// Properties files under UNIXHOME come first; a line "CoordinateSystemsData=/opt/x" adds
// "/opt/x/qodata". The installation directory is used when no such line was found.
void qo_get_zorvel_data_dirs(char *list) {
  if (list == nullptr) return;
  bool found = false;
  const char *home = qo_getenv("UNIXHOME");
  if (home != nullptr) {
    qo_vector *files = qo_dir_list(home, ".ZELK.properties*", 0);
    for (int32_t i = 0; i < qo_vector_length(files); ++i) {
      FILE *file = fopen(static_cast<const char *>(qo_vector_get_ptr(files, i)), "r");
      if (file == nullptr) continue;
      char line[kPropertiesLineSize];
      while (fgets(line, sizeof line, file) != nullptr) {
        qo_str_strip(line);
        if (strstr(line, "CoordinateSystemsData") == nullptr) continue;
        // The key alone settles the source: a line with it but without '=' adds nothing and still
        // rules out the installation directory.
        found = true;
        if (const char *eq = strchr(line, '=')) list_append(list, eq + 1, "/qodata");
      }
      fclose(file);
    }
    qo_vector_destroy(files);
  }
  if (!found) {
    const char *install = qo_getenv("INSTALLDIR");
    if (install == nullptr) install = qo_getenv("installDir");
    if (install != nullptr) {
      std::string_view dir(install);
      list_append(list, dir.substr(0, std::min(dir.size(), kInstallDirMax)),
                  "/../coordinatesystemsdata/qodata");
    }
  }
  // Runs over the whole list, so entries present before the call have their backslashes changed
  // too.
  qo_path_fix(list, QO_PATH_SEP_SLASH);
}

// Data home.

void qo_datahome_setdir(const char *text) {
  datahome_clear();
  // The old home is already cleared at this point, so text that is too long leaves no home rather
  // than the former one. An overlong list is refused whole, since cutting it could leave a wrong
  // last directory.
  if (empty(text) || strlen(text) >= QO_DATAHOME_SIZE) return;
  memcpy(qo_datahome_dir_cache, text, strlen(text) + 1);
  qo_str_utf8_to_uni(qo_datahome_dir_cache_u, text, QO_DATAHOME_SIZE);
  drop_trailing_sep(qo_datahome_dir_cache);
  drop_trailing_sep(qo_datahome_dir_cache_u);
}

void qo_datahome_setdir_u(const qo_uchar *text) {
  datahome_clear();
  if (text == nullptr || text[0] == 0 || text_len(text) >= QO_DATAHOME_SIZE_U) return;
  qo_strncpy_u(qo_datahome_dir_cache_u, text, QO_DATAHOME_SIZE);
  qo_str_uni_to_utf8(qo_datahome_dir_cache, text, QO_DATAHOME_SIZE);
  drop_trailing_sep(qo_datahome_dir_cache);
  drop_trailing_sep(qo_datahome_dir_cache_u);
}

// The environment is read on the first use unless a setter ran before. The pointer leads into the
// cache, so a later setter changes the text behind it.
const char *qo_datahome_getdir(void) {
  if (!qo_datahome_dir_init) qo_datahome_setdir(qo_getenv("QODATAHOME"));
  return qo_datahome_dir_cache;
}

const qo_uchar *qo_datahome_getdir_u(void) {
  if (!qo_datahome_dir_init) qo_datahome_setdir(qo_getenv("QODATAHOME"));
  return qo_datahome_dir_cache_u;
}

// The routine is called once, here, and not kept; its text is copied into the cache. A null
// routine clears the home.
void qo_datahome_setfunc(qo_datahome_fn routine) {
  qo_datahome_setdir(routine != nullptr ? routine() : nullptr);
}

// Tries each directory of the home list in order and stops at the first that has the file,
// building directory/sub1/sub2/name in path. path serves as the work buffer, so after a result of
// 0 it may hold a failed candidate.
int qo_datahome_find(char *path, const char *sub1, const char *sub2, const char *name,
                     const char *ext, int mode) {
  char own[QO_PATH_SIZE];
  if (path == nullptr) path = own;
  const char *list = qo_datahome_getdir();
  if (empty(name) || empty(list)) return 0;

  // Moves the local pointer past the prefix, so "dataset_abc" is looked up as "abc" and the
  // caller's text stays unchanged.
  if (qo_strncmp_i2(name, kDatasetPrefix.data()) == 0) name += kDatasetPrefix.size();
  char file[QO_PATH_SIZE];
  qo_strncpy(file, name, QO_DATAHOME_NAME_SIZE);
  if (qo_path_ext_set(file, ext) == nullptr) return 0;
  // Only names that stay inside the data home directories are looked up; the name is tested as
  // it will be used, after the cut and the extension.
  if (leaves_datahome(file) || leaves_datahome(sub1) || leaves_datahome(sub2)) return 0;

  // A directory part of the name goes below the candidate directory; its last separator is '/'
  // when the name holds one, else '\'.
  const char *dir_part = nullptr;
  const char *file_name = file;
  char dir_buf[QO_PATH_SIZE] = "";
  const char *last = strrchr(file, '/');
  if (last == nullptr) last = strrchr(file, '\\');
  if (last != nullptr) {
    // For "x/y.dat" this leaves "x" as the directory part and "y.dat" as the file name. The length
    // is below QO_PATH_SIZE because file itself is.
    memcpy(dir_buf, file, static_cast<size_t>(last - file));
    dir_buf[last - file] = '\0';
    dir_part = dir_buf;
    file_name = last + 1;
  }

  auto *tokens = static_cast<qo_str_tokens *>(qo_memalloc(sizeof(qo_str_tokens)));
  if (tokens == nullptr) return 0;
  const int count = qo_str_tokenize(tokens, list, ";", QO_DATAHOME_MAX_ENTRIES);
  int found = 0;
  for (int i = 0; i < count && !found; ++i) {
    const char *entry = tokens->tokens[i];
    // An empty entry would search relative to the working directory.
    if (empty(entry)) continue;
    if (strlen(entry) >= QO_PATH_SIZE) continue;
    qo_strncpy(path, entry, QO_PATH_SIZE);
    // A part that does not fit drops this candidate alone; a shorter entry later in the list may
    // still work.
    if (!empty(sub1) && qo_path_dircat(path, sub1) == nullptr) continue;
    if (!empty(sub2) && qo_path_dircat(path, sub2) == nullptr) continue;
    if (dir_part != nullptr && qo_path_dircat(path, dir_part) == nullptr) continue;
    if (!qo_path_dir_exists(path)) continue;
    if (mode == QO_DATAHOME_MODE_EXACT) {
      if (qo_path_filecat(path, file_name) != nullptr && qo_path_file_exists(path)) found = 1;
    } else if (mode == QO_DATAHOME_MODE_ANYCASE) {
      char base[QO_PATH_SIZE];
      // The file name goes in as the pattern, and base comes back with the spelling found in the
      // directory, which is what path must carry to be opened. The search stays in this one
      // directory.
      if (qo_dir_find_file(path, file_name, base, 0) && qo_path_filecat(path, base) != nullptr &&
          qo_path_file_exists(path))
        found = 1;
    }
  }
  // The entries point into this block, so it is released after the loop; path holds its own copy
  // of the text.
  qo_memdealloc(tokens);
  return found;
}

// The caller closes the stream. The substitute buffer is needed here because the path found has to
// come back for fopen, and qo_datahome_find would keep it to itself when given null.
FILE *qo_datahome_open(char *path, const char *sub1, const char *sub2, const char *name,
                       const char *ext, int mode) {
  char own[QO_PATH_SIZE];
  if (path == nullptr) path = own;
  if (!qo_datahome_find(path, sub1, sub2, name, ext, mode)) return nullptr;
  return fopen(path, "rb");
}
