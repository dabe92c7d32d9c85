// The factory's database list and locked access (specifications, opening, reuse, closing, the
// restrict and disabled rules, refused record changes), its code ranges, and start-up and
// lookups from several threads at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "coord/db/factory/qo_factory.h"
#include "coord/core/model/qo_object_ptr.h"

namespace factory_databases_test {

namespace {

using Obj = qo_family::ObjectPtr;

TEST(DatabaseSpec, ParsesNamePathAndOptions) {
  struct Case {
    const char *text;
    const char *name, *path;
    int32_t mode, objtypes, rectypes;
  } cases[] = {
      {"objedit@/data/cs(loadlazy,rectypes=dat+syn)", "objedit", "/data/cs", 0x20, 0x3fffffff,
       0x9},
      // The comma ends the record-type list: "syn" is an item of its own that matches nothing.
      {"objedit@/data/cs(rectypes=dat,syn)", "objedit", "/data/cs", 0, 0x3fffffff, 0x1},
      {"qo_db_xmledit@/x", "xmledit", "/x", 0, 0x3fffffff, 0xffff},
      {"builtin(objtypes=-gcs)", "builtin", "", 0, 0x3ffffffe, 0xffff},
      {"builtin(objtypes=gcs+pcs)", "builtin", "", 0, 0x3, 0xffff},
      {"builtin(objtypes=all-mda)", "builtin", "", 0, 0x3fffffff & ~0x2000000, 0xffff & ~0x200},
      {"  lib  @ /p (restrict, nounload, useoldver, loaddata)", "lib", "/p", 0x1d0, 0x3fffffff,
       0xffff},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_database_spec spec;
    ASSERT_EQ(qo_database_name_parse(&spec, c.text, 0, 0, 0), 0);
    EXPECT_STREQ(spec.name, c.name);
    EXPECT_STREQ(spec.path, c.path);
    EXPECT_EQ(spec.mode, c.mode);
    EXPECT_EQ(spec.objtypes, c.objtypes);
    EXPECT_EQ(spec.rectypes, c.rectypes);
    EXPECT_EQ(spec.status, 8);
  }
  qo_database_spec spec;
  ASSERT_EQ(qo_database_name_parse(&spec,
                                   "x(status=discontinued,authname=ACME,authver=2,language=fr,"
                                   "useropts=a+b)",
                                   0, 0, 0),
            0);
  EXPECT_EQ(spec.status, 0x20);
  EXPECT_STREQ(spec.auth_name, "ACME");
  EXPECT_STREQ(spec.auth_version, "2");
  EXPECT_STREQ(spec.language, "fr");
  EXPECT_STREQ(spec.options, "a+b");
  // Length limits, null and empty texts.
  EXPECT_EQ(qo_database_name_parse(&spec, std::string(256, 'n').c_str(), 0, 0, 0), -1);
  EXPECT_EQ(qo_database_name_parse(&spec, ("n@" + std::string(256, 'p')).c_str(), 0, 0, 0), -1);
  EXPECT_EQ(qo_database_name_parse(&spec, std::string(4000, 'n').c_str(), 0, 0, 0), -1);
  EXPECT_EQ(qo_database_name_parse(&spec, "", 0, 0, 0), -1);
  EXPECT_EQ(qo_database_name_parse(&spec, nullptr, 0, 0, 0), -1);
  EXPECT_EQ(qo_database_name_parse(nullptr, "builtin", 0, 0, 0), -1);
}

// Opens the database a definition line names, or -1.
int32_t Open(const char *text, qo_errext *err = nullptr) {
  qo_database_spec spec;
  if (qo_database_name_parse(&spec, text, 0, 0, 0) != 0) return -1;
  return qo_database_open(&spec, err);
}

TEST(DatabaseList, OpenReuseAndClose) {
  const int32_t before = qo_database_num_loaded();
  ASSERT_GE(before, 1);  // the built-in database opened at start-up
  const int32_t first = qo_database_id(0);
  EXPECT_EQ(qo_database_id(before), -1);
  EXPECT_EQ(qo_database_id(-3), first);
  // A narrower built-in database is the open one, whatever its path.
  EXPECT_EQ(Open("builtin@/somewhere(objtypes=gcs,rectypes=dat)"), first);
  // A library that cannot be had: 510, nothing added.
  qo_errext err{};
  EXPECT_EQ(Open("x@/nowhere", &err), -1);
  EXPECT_EQ(err.code, 510);
  EXPECT_STREQ(err.routine, "/nowhere");
  EXPECT_EQ(qo_database_num_loaded(), before);
  // A built-in database with all masks: a new one in front, which then answers.
  const int32_t second = Open("builtin(authname=ACME)");
  ASSERT_GT(second, first);
  EXPECT_EQ(qo_database_num_loaded(), before + 1);
  EXPECT_EQ(qo_database_id(before), second);
  qo_factory_record rec{};
  const int32_t code = 4326;
  ASSERT_EQ(qo_database_search(0, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &code,
                               QO_DB_SEARCH_CODE, &rec),
            0);
  EXPECT_EQ(rec.dbid, second);
  // Records other than data leave the database id alone.
  ASSERT_EQ(qo_database_search(0, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_AXIS, &code,
                               QO_DB_SEARCH_CODE, &rec),
            0);
  EXPECT_EQ(rec.dbid, 0);
  qo_database_spec info;
  ASSERT_EQ(qo_database_info(second, &info), 0);
  EXPECT_STREQ(info.name, "builtin");
  EXPECT_STREQ(info.auth_name, "ACME");
  EXPECT_EQ(qo_database_info(9999, &info), -1);
  EXPECT_EQ(qo_database_mode(9999), -1);
  qo_database_close(second);
  EXPECT_EQ(qo_database_num_loaded(), before);
  EXPECT_EQ(qo_factory_database_find(second), nullptr);
  qo_database_close(9999);  // no such database: nothing happens
  EXPECT_EQ(qo_database_num_loaded(), before);
}

TEST(DatabaseAccess, RestrictDatabaseHasTheLastWord) {
  // The list is started first: a database opened before start-up would stand alone.
  ASSERT_GE(qo_database_num_loaded(), 1);
  // A restrict database holding only synonyms misses every data record.
  const int32_t id = Open("builtin(restrict,rectypes=syn)");
  ASSERT_GT(id, 0);
  qo_errext err{};
  EXPECT_FALSE(Obj(qo_factory_geogcs_errext(4326, &err)));
  EXPECT_EQ(err.code, 509);
  EXPECT_STREQ(err.routine, "qo_factory_create_by_type");
  // Asked by id, the older database answers on its own.
  qo_factory_record rec{};
  const int32_t code = 4326;
  EXPECT_EQ(qo_database_search(qo_database_id(0), nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &code,
                               QO_DB_SEARCH_CODE, &rec),
            0);
  // Counts stop at the restrict database.
  EXPECT_EQ(qo_database_count(0, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 0);
  qo_database_close(id);
  EXPECT_TRUE(Obj(qo_factory_geogcs(4326)));
}

TEST(DatabaseAccess, DisabledDatabasesAndRefusedChanges) {
  const int32_t id = qo_database_id(0);
  qo_factory_record rec{};
  const int32_t code = 4326;
  ASSERT_EQ(qo_database_enable(id, 0), 0);
  EXPECT_EQ(qo_database_is_enabled(id), 0);
  EXPECT_EQ(qo_database_search(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &code,
                               QO_DB_SEARCH_CODE, &rec),
            -1);
  qo_errext err{};
  EXPECT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &rec, &err), -1);
  EXPECT_EQ(err.code, 507);
  // Table operations do not look at the flag: the back-end refuses (read-only).
  EXPECT_EQ(qo_database_flush(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &err), -1);
  EXPECT_EQ(err.code, 502);
  ASSERT_EQ(qo_database_enable(id, 1), 0);
  EXPECT_EQ(qo_database_enable(9999, 1), -1);

  const int32_t negative = -5;
  EXPECT_EQ(qo_database_delrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &negative, &err), -1);
  EXPECT_EQ(err.code, 505);
  EXPECT_STREQ(err.text, "Invalid code value: -5");
  EXPECT_EQ(qo_database_updrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, nullptr, &err), -1);
  EXPECT_EQ(err.code, 504);
  EXPECT_EQ(qo_database_addrec(9999, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &rec, &err), -1);
  EXPECT_EQ(err.code, 506);
  EXPECT_EQ(qo_database_create(9999, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &err), -1);
  EXPECT_EQ(err.code, 506);
  EXPECT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &rec, &err), -1);
  EXPECT_EQ(err.code, 502);
  // Index: bounds and served types.
  EXPECT_EQ(qo_database_index(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, 0, &rec), 0);
  EXPECT_EQ(rec.dbid, id);
  EXPECT_EQ(qo_database_index(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, -1, &rec), -1);
  EXPECT_EQ(qo_database_index(9999, QO_TYPE_GEOGCS, QO_DB_REC_DATA, 0, &rec), -1);
}

TEST(CodeRanges, TypesOfACode) {
  EXPECT_EQ(__builtin_popcount(qo_factory_coderanges_mask(QO_FACTORY_TYPES, 4326)), 9);
  EXPECT_EQ(qo_factory_coderanges_mask(QO_FACTORY_TYPES, 102100), QO_TYPE_PROJCS);
  EXPECT_EQ(qo_factory_coderanges_check_type(QO_TYPE_UNIT, 9201), 1);
  EXPECT_EQ(qo_factory_coderanges_check_type(QO_TYPE_UNIT, 9101), 1);
  EXPECT_EQ(qo_factory_coderanges_check_type(QO_TYPE_GEOXYZCS, 4978), 0);
  const qo_coderange_tbl *gcs = qo_factory_coderanges_tbl(QO_TYPE_GEOGCS);
  ASSERT_NE(gcs, nullptr);
  qo_coderange out;
  const qo_coderange *r = qo_factory_coderanges_entry(QO_TYPE_GEOGCS, &out, 204321);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->auth_name, "CUSTOM");
  r = qo_factory_coderanges_entry(QO_TYPE_GEOGCS, &out, 304001);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->auth_name, "INTERNAL");
  // The INTERNAL row is counted and indexed only by the internal forms.
  EXPECT_EQ(qo_factory_coderanges_cnt(gcs), 4);
  EXPECT_EQ(qo_factory_coderanges_cnt_internal(gcs), 5);
  EXPECT_EQ(qo_factory_coderanges_entry_by_index(gcs, &out, 4), nullptr);
  EXPECT_STREQ(qo_factory_coderanges_entry_by_index_internal(gcs, &out, 4)->auth_name,
               "INTERNAL");
  EXPECT_EQ(qo_factory_coderanges_entry_by_index(gcs, &out, -1), nullptr);
  const int32_t pair[2] = {30000, 40000};
  ASSERT_EQ(qo_factory_coderanges_overlap(QO_TYPE_GEOGCS, pair, &out), 1);
  EXPECT_EQ(out.low, 1024);
  const int32_t clear[2] = {500000, 600000};
  EXPECT_EQ(qo_factory_coderanges_overlap(QO_TYPE_GEOGCS, clear, &out), 0);
  int32_t lo = 0, hi = 0;
  qo_factory_coderanges_min_max(QO_TYPE_GEOGCS, &lo, &hi);
  EXPECT_EQ(lo, 1024);
  EXPECT_EQ(hi, 204999);
  EXPECT_EQ(qo_factory_coderanges_tbl(QO_TYPE_EXTENT), nullptr);
  EXPECT_EQ(qo_factory_coderanges_cnt(nullptr), 0);
}

// A data directory with a localised database folder: the built-in database without area
// information, then (the folder's own database failing to open) a built-in database of area
// information only; an English or empty locale opens nothing more.
TEST(FactoryStart, LocaleDirectories) {
  const char *saved = std::getenv("QODATABASE");
  const std::string keep = saved ? saved : "";
  unsetenv("QODATABASE");
  char tmpl[] = "/tmp/qo_factory_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  ASSERT_EQ(mkdir((root + "/databases").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/databases/fr").c_str(), 0700), 0);
  const int32_t before = qo_database_num_loaded();
  EXPECT_EQ(qo_factory_init_geometry_ext(root.c_str(), "en_US", 0), 0);
  EXPECT_EQ(qo_factory_init_geometry_ext(root.c_str(), "", 0), 0);
  EXPECT_EQ(qo_database_num_loaded(), before);
  // "fr_CA.UTF-8" is cut to "fr-CA", then to "fr", which exists.
  EXPECT_EQ(qo_factory_init_geometry_ext(root.c_str(), "fr_CA.UTF-8", 0), 0);
  // The built-in database, the folder's XML database and, as the folder holds no area
  // information, the built-in database's area information.
  ASSERT_EQ(qo_database_num_loaded(), before + 3);
  const int32_t main_id = qo_database_id(before), xml_id = qo_database_id(before + 1),
                area_id = qo_database_id(before + 2);
  qo_database_spec info;
  ASSERT_EQ(qo_database_info(main_id, &info), 0);
  EXPECT_STREQ(info.name, "builtin");
  EXPECT_EQ(info.rectypes & QO_DB_REC_AREAINFO, 0);
  EXPECT_NE(info.rectypes & QO_DB_REC_DATA, 0);
  ASSERT_EQ(qo_database_info(xml_id, &info), 0);
  EXPECT_STREQ(info.name, "xmledit");
  EXPECT_STREQ(info.language, "fr");
  ASSERT_EQ(qo_database_info(area_id, &info), 0);
  EXPECT_EQ(info.rectypes, QO_DB_REC_AREAINFO);
  qo_database_close(area_id);
  qo_database_close(xml_id);
  qo_database_close(main_id);
  // A locale whose folder is missing at every length opens nothing.
  EXPECT_EQ(qo_factory_init_geometry_ext(root.c_str(), "de_DE", 0), 0);
  EXPECT_EQ(qo_database_num_loaded(), before);
  rmdir((root + "/databases/fr").c_str());
  rmdir((root + "/databases").c_str());
  rmdir(root.c_str());
  if (saved) setenv("QODATABASE", keep.c_str(), 1);
}

// The database list started by several threads at once, then lookups in parallel: every thread
// gets complete objects, and the list holds one built-in database.
TEST(FactoryThreads, StartUpRaceAndParallelLookups) {
  qo_database_uninit();
  ASSERT_EQ(qo_database_is_init(), 0);
  constexpr int kThreads = 8;
  std::atomic<int> go{0}, failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      while (go.load() == 0) {
      }
      for (int i = 0; i < 20; i++) {
        const int32_t code = (i + t) % 2 ? 4326 : 32633;
        Obj o(qo_factory_coordsys(code));
        if (!o || qo_object_code(o.get()) != code) failures++;
        char name[QO_DB_NAME_SIZE];
        Obj u(qo_factory_object_from_string_by_type(QO_TYPE_LINUNIT, "Foot"));
        if (!u || std::strcmp(qo_object_name(u.get(), name), "Foot") != 0) failures++;
      }
    });
  }
  go = 1;
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(qo_database_num_loaded(), 1);
}

}  // namespace

}  // namespace factory_databases_test
