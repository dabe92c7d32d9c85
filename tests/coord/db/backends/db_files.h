// Scratch directories and files of the database tests: a fresh directory under /tmp, the names
// a directory holds, whole-file reads and writes, the messages reported meanwhile, and opening
// and dumping a directory back-end.
#ifndef STGEOM_TESTS_DB_FILES_H
#define STGEOM_TESTS_DB_FILES_H

#include <dirent.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "coord/core/base/qo_error.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/factory/qo_factory.h"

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

// Collects every message reported while it lives.
class Messages {
 public:
  Messages() {
    qo_msg_getrtn(&data_, &level_, &category_, &old_);
    qo_msg_setrtn(this, 7, 0x7fffffff, Collect);
  }
  ~Messages() { qo_msg_setrtn(data_, level_, category_, old_); }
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

// Opens the directory back-end `name` on dir for every object and record type, as a user
// database; its id, or the failing code.
inline int32_t OpenDirectory(const char *name, const std::string &dir, const char *options,
                             int32_t mode, const char *language) {
  qo_factory_init(nullptr, 1);
  qo_database_spec spec{};
  std::strncpy(spec.name, name, sizeof spec.name - 1);
  std::strncpy(spec.path, dir.c_str(), sizeof spec.path - 1);
  std::strncpy(spec.options, options, sizeof spec.options - 1);
  std::strncpy(spec.language, language, sizeof spec.language - 1);
  spec.objtypes = QO_FACTORY_ALL_OBJTYPES;
  spec.rectypes = QO_DB_REC_ALL;
  spec.mode = mode;
  spec.status = QO_STATUS_USER;
  return qo_database_open(&spec, nullptr);
}

// Every record of every table of database id, for the object types of rows (ended by a row of
// type 0), as its bytes, in table order.
template <typename Row>
std::vector<std::string> DumpRecords(int32_t id, const Row *rows) {
  std::vector<std::string> out;
  auto rec = std::make_unique<qo_factory_record>();
  for (const Row *row = rows; row->type; row++) {
    for (int32_t bit = QO_DB_REC_DATA; bit <= QO_DB_REC_EPOCH; bit <<= 1) {
      const int32_t n = qo_database_count(id, nullptr, row->type, bit);
      for (int32_t i = 0; i < n; i++) {
        std::memset(rec.get(), 0, sizeof *rec);
        EXPECT_EQ(qo_database_index(id, row->type, bit, i, rec.get()), 0);
        rec->dbid = 0;
        out.push_back(std::to_string(row->type) + "/" + std::to_string(bit) + ":" +
                      std::string(reinterpret_cast<const char *>(rec.get()), sizeof *rec));
      }
    }
  }
  return out;
}

}  // namespace db_files

#endif
