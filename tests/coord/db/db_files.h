// Scratch directories and files of the database tests: a fresh directory under /tmp, the names
// a directory holds, whole-file reads and writes, and the messages reported meanwhile.
#ifndef STGEOM_TESTS_DB_FILES_H
#define STGEOM_TESTS_DB_FILES_H

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "coord/core/qo_error.h"

namespace db_files {

// mkdtemp writes the final name over the X characters, so it needs a writable string, and the
// result is copied before that string goes. On failure the result is /tmp itself.
inline std::string TempDir(const char *prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
  const char *d = mkdtemp(pattern.data());
  return d ? std::string(d) : std::string("/tmp");
}

// Names beginning with a dot are skipped, subdirectories are included, and a directory that cannot
// be opened gives an empty set.
inline std::set<std::string> Files(const std::string &dir) {
  std::set<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      if (e->d_name[0] != '.') out.insert(e->d_name);
    }
    closedir(d);
  }
  return out;
}

// A missing file reads as an empty string, the same as an empty one.
inline std::string Read(const std::string &path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void Write(const std::string &path, const std::string &text) {
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next call.
  std::ofstream(path) << text;
}

// Collects every message reported while it lives.
class Messages {
 public:
  Messages() {
    // The previous handler is saved first, for the destructor to put back; nested collectors must
    // therefore end in reverse order.
    qo_msg_getrtn(&data_, &level_, &category_, &old_);
    qo_msg_setrtn(this, 7, 0x7fffffff, Collect);
  }
  ~Messages() { qo_msg_setrtn(data_, level_, category_, old_); }
  // The handler holds this object's address, so a copy would not be the one receiving messages.
  Messages(const Messages &) = delete;
  Messages &operator=(const Messages &) = delete;
  bool Has(int32_t code, const std::string &routine, const std::string &text = "") const {
    return std::any_of(got.begin(), got.end(), [&](const qo_errext &e) {
      return e.code == code && routine == e.routine && (text.empty() || text == e.text);
    });
  }
  size_t Count(int32_t code) const {
    return static_cast<size_t>(
        std::count_if(got.begin(), got.end(), [&](const qo_errext &e) { return e.code == code; }));
  }
  std::vector<qo_errext> got;

 private:
  static int Collect(void *self, const qo_errext *e) {
    static_cast<Messages *>(self)->got.push_back(*e);
    return 0;
  }
  void *data_ = nullptr;
  int32_t level_ = 0, category_ = 0;
  qo_msg_rtn_t old_ = nullptr;
};

}  // namespace db_files

#endif
