// Scratch directories and files of the database tests: a fresh directory under /tmp, the names
// a directory holds, and whole-file reads and writes.
#ifndef STGEOM_TESTS_DB_FILES_H
#define STGEOM_TESTS_DB_FILES_H

#include <dirent.h>
#include <stdlib.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace db_files {

inline std::string TempDir(const char *prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
  const char *d = mkdtemp(pattern.data());
  return d ? std::string(d) : std::string("/tmp");
}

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

inline std::string Read(const std::string &path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void Write(const std::string &path, const std::string &text) {
  std::ofstream(path) << text;
}

}  // namespace db_files

#endif
