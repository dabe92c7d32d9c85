// Guard of the built-in database's synonym searches: every synonym of every object type searched
// for as written and in other spellings (upper case, separators, cut, lengthened), under several
// authorities, and by canonical name; the records found are recorded as one checksum.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_builtin.h"
#include "fnv_digest.h"

namespace synonym_search_guard_test {

namespace {

// Opens the built-in database directly, runs a fixed sequence of synonym searches and folds each
// return code and record into one running hash. The hash depends on order, so the loops, the
// spellings and the list of authorities are part of the expected value: a search added, dropped or
// moved changes it even if the results stay right.
TEST(SynonymSearchGuard, RecordsUnchanged) {
  auto db = std::make_unique<qo_database>();
  db->objtypes = 0x3fffffff;
  db->rectypes = QO_DB_REC_ALL;
  qo_errext err{};
  ASSERT_EQ(qo_db_builtin_open(db.get(), &err), 0);
  auto rec = std::make_unique<qo_factory_record>();
  test_digest::Fnv fnv;
  int32_t searches = 0, found = 0;
  auto search = [&](int32_t type, int32_t kind, const std::string &name, const char *auth) {
    // One buffer carries two fixed fields: the name at offset 0 and the authority at
    // QO_DB_NAME_SIZE, whatever the length of the name.
    char key[QO_DB_NAME_SIZE + QO_DB_AUTH_VERSION_SIZE] = {};
    qo_strncpy(key, name.c_str(), QO_DB_NAME_SIZE);
    qo_strncpy(key + QO_DB_NAME_SIZE, auth, QO_DB_AUTH_VERSION_SIZE);
    *rec = qo_factory_record{};
    // The record was zeroed just before, so a search that finds nothing does not hash what the
    // previous one found.
    const int rc = qo_db_builtin_search(db.get(), type, QO_DB_REC_SYNONYM, key, kind, rec.get());
    qo_db_rec_synonym syn;
    std::memcpy(&syn, rec.get(), sizeof syn);
    fnv.Mix(static_cast<uint64_t>(rc));
    for (const char *s : {syn.synonym, syn.actual, syn.authority}) {
      for (const char *p = s; *p; p++) fnv.Byte(static_cast<uint8_t>(*p));
      // The zero byte marks where a string ends; without it "ab", "c" and "a", "bc" would hash
      // alike.
      fnv.Byte(0);
    }
    fnv.Mix(static_cast<uint64_t>(syn.mistake));
    ++searches;
    found += rc == 0;
  };
  for (const qo_db_builtin_obj_data *row = qo_db_builtin_obj_data_tbl; row->type; row++) {
    const qo_synonym_set *set = row->synonyms ? row->synonyms() : nullptr;
    if (!set || !set->list) continue;
    for (int32_t i = 0; i < set->count; i++) {
      const qo_synonym_entry &e = set->list[i];
      const std::string name = e.synonym ? e.synonym : "";
      const char *own = e.authority ? e.authority : "";
      for (const char *auth : {"", own, "EPSG", "*", "!"})
        search(row->type, QO_DB_SEARCH_SYNONYM, name, auth);
      if (i % 4 != 0) continue;
      std::string upper = name, spaced = name, cut = name;
      for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // Here i is a multiple of four, so i % 8 is 4 or 0: entry 4 gets " (" in its middle and
      // entry 8 gets "-_/".
      spaced.insert(spaced.size() / 2, i % 8 ? " (" : "-_/");
      if (!cut.empty()) cut.pop_back();
      for (const std::string &v : {upper, spaced, cut, name + "x"}) {
        search(row->type, QO_DB_SEARCH_SYNONYM, v, "");
        search(row->type, QO_DB_SEARCH_SYNONYM, v, "ESRI");
      }
      search(row->type, QO_DB_SEARCH_ACTUAL, e.actual ? e.actual : "", own);
    }
  }
  // An entry costs five searches, and one in four costs nine more: four spellings under two
  // authorities, and the canonical name.
  EXPECT_EQ(searches, 69378);
  EXPECT_EQ(found, 31667);
  EXPECT_EQ(fnv.h, 4562197244854229695u);
}

}  // namespace

}  // namespace synonym_search_guard_test
