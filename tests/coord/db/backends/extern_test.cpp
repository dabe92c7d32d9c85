// The external-library database back-end with small libraries built by the tests: loading by bare
// name from the data home's library folder only, refusing libraries without the table, forwarding,
// the "loaddata" and "loadlazy" caches, read-write forwarding, and an exception record served
// from a library that reorders the geographic transformation list.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_object.h"
#include "coord/db/backends/qo_db_extern.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_gtlist.h"
#include "coord/db/search/qo_factory_xtlist.h"

namespace extern_test {

#ifndef STGEOM_TEST_DBLIB_DIR
#error "STGEOM_TEST_DBLIB_DIR names the folder of the test database libraries"
#endif

namespace {

// Drives the external back-end through the database calls, against copies of small shared
// libraries in a fresh data home. SetUp lays out the folders and points the data home at them, the
// tests open databases from specification text, and TearDown closes them before the folder goes.
// Whether a library is loaded, and how often its search ran, is read from the process itself with
// a dlopen that never loads anything. That makes it visible whether an answer came from the
// library or from a cache.
constexpr int32_t kGcs = 104990;

// Deletes the object on scope exit, so an ASSERT that leaves the test early does not leak it; null
// is skipped.
struct Obj {
  qo_struct_t *p;
  ~Obj() {
    if (p) qo_object_del(p);
  }
};

// Uses the error-code overload, so a failed copy becomes false and not an exception. An existing
// target counts as a failure.
bool Copy(const std::string &from, const std::string &to) {
  std::error_code ec;
  return std::filesystem::copy_file(from, to, ec) && !ec;
}

class ExternDb : public ::testing::Test {
 protected:
  void SetUp() override {
    qo_factory_init(nullptr, 0);
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // literal.
    char buf[] = "/tmp/extdb_XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    home_ = buf;
    ASSERT_EQ(mkdir((home_ + "/dblib").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((home_ + "/outside").c_str(), 0755), 0);
    for (const char *lib : {"testext", "qo_db_prefixed", "noentry", "nullvec"}) {
      ASSERT_TRUE(Copy(std::string(STGEOM_TEST_DBLIB_DIR) + "/lib" + lib + ".so",
                       home_ + "/dblib/lib" + lib + ".so"));
    }
    // The same library outside the library folder: never loaded.
    ASSERT_TRUE(Copy(home_ + "/dblib/libtestext.so", home_ + "/libhidden.so"));
    ASSERT_TRUE(Copy(home_ + "/dblib/libtestext.so", home_ + "/outside/libstray.so"));
    qo_datahome_setdir(home_.c_str());
  }
  void TearDown() override {
    // A database left open would go on serving its records to the factory in the next test.
    for (int32_t id : opened_) qo_database_close(id);
    qo_datahome_setdir(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  // Gives -1 for text that does not parse as well as for a refused open. Only positive ids are
  // remembered for TearDown.
  int32_t Open(const char *text, qo_errext *err = nullptr) {
    qo_database_spec spec;
    if (qo_database_name_parse(&spec, text, 0, 0, 0) != 0) return -1;
    qo_errext own{};
    const int32_t id = qo_database_open(&spec, err ? err : &own);
    if (id > 0) opened_.push_back(id);
    return id;
  }

  // Whether the library file is loaded in the process now.
  bool Loaded(const char *file) const {
    // RTLD_NOLOAD yields a handle only for a library already loaded, but that handle counts as a
    // reference. Without the dlclose the check itself would keep the library loaded.
    void *h = dlopen((home_ + "/dblib/" + file).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
  }

  // Gives -1 if the library is not loaded or lacks the counter. The value is copied before
  // dlclose, since the pointer leads into the library.
  int SearchCalls() const {
    void *h = dlopen((home_ + "/dblib/libtestext.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return -1;
    const int *calls = static_cast<const int *>(dlsym(h, "testext_search_calls"));
    const int n = calls ? *calls : -1;
    dlclose(h);
    return n;
  }

  std::string home_;
  std::vector<int32_t> opened_;
};

// make_unique value-initialises, so the record starts zeroed.
auto NewRec() {
  return std::make_unique<qo_factory_record>();
}

// Checks which names reach the loader, then that refused names leave neither a database nor a
// loaded library behind.
TEST_F(ExternDb, LoadsBareNamesFromTheLibraryFolderOnly) {
  qo_errext err{};
  const int32_t id = Open("testext", &err);
  ASSERT_GT(id, 0) << err.text;
  EXPECT_TRUE(Loaded("libtestext.so"));
  qo_database_spec info;
  ASSERT_EQ(qo_database_info(id, &info), 0);
  EXPECT_STREQ(info.auth_name, "TESTLIB");  // taken back from the library's open
  EXPECT_EQ(info.objtypes, QO_TYPE_GEOGCS | QO_TYPE_GEOGTRAN);
  // "qo_db_prefixed" is the name "prefixed": libprefixed.so is missing, libqo_db_prefixed.so
  // is found.
  EXPECT_GT(Open("qo_db_prefixed"), 0);
  EXPECT_TRUE(Loaded("libqo_db_prefixed.so"));
  // Missing libraries and names that are not bare: refused, nothing loaded.
  const std::string stray = home_ + "/outside/libstray.so";
  // substr(5) drops "/tmp/": a home of /tmp/extdb_Ab12Cd gives ../extdb_Ab12Cd/outside/stray.
  const std::string up = "../" + home_.substr(5) + "/outside/stray";
  // Code 510 is for a bare name with no library in the folder, 503 for a name that is not bare.
  // "hidden" does exist one level above dblib, so its 510 shows that the search does not go up.
  struct Case {
    std::string name;
    int32_t code;
  } cases[] = {
      {"missing", 510}, {"hidden", 510}, {stray, 503},        {home_ + "/outside/stray", 503},
      {up, 503},        {"..", 503},     {"dblib\\\\x", 503}, {"a b", 503}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    qo_errext e{};
    const int32_t before = qo_database_num_loaded();
    // The appended path "/p" is what the error record must give back as its routine.
    EXPECT_EQ(Open((c.name + "@/p").c_str(), &e), -1);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.severity, QO_SEV_ERROR);
    EXPECT_STREQ(e.routine, "/p");
    EXPECT_EQ(qo_database_num_loaded(), before);
  }
  // The file exists and could be loaded, so a null handle shows the name was refused before any
  // load.
  void *h = dlopen(stray.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(qo_db_extern_load_library("../dblib/testext"), nullptr);
  EXPECT_EQ(qo_db_extern_load_library(""), nullptr);
  EXPECT_EQ(qo_db_extern_load_library(nullptr), nullptr);
  // The full file name is accepted as well as the bare one. No database owns this handle, so the
  // test closes it.
  qo_loadlib *lib = qo_db_extern_load_library("libtestext.so");
  ASSERT_NE(lib, nullptr);
  qo_loadlib_close(lib, 1);
}

// The first case asks for "nounload", yet a library refused at open must still be unloaded.
TEST_F(ExternDb, LibrariesWithoutTheTableAreClosedAndRefused) {
  struct Case {
    const char *spec, *file;
    int32_t code;
    const char *text;
  } cases[] = {{"noentry@/p(nounload)", "libnoentry.so", 508, "qo_database_vector"},
               {"nullvec@/p", "libnullvec.so", 511, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.spec);
    qo_errext err{};
    EXPECT_EQ(Open(c.spec, &err), -1);
    EXPECT_EQ(err.code, c.code);
    // A null text means the case makes no demand on the message.
    if (c.text) {
      EXPECT_STREQ(err.text, c.text);
    }
    EXPECT_FALSE(Loaded(c.file));
  }
  // The library's own refusal stays in the error record, and it is unloaded.
  qo_errext err{};
  // The library reports 501 through the database's err callback; the back-end must pass that on
  // and not overwrite it with a code of its own.
  EXPECT_EQ(Open("testext@/p(useropts=failopen)", &err), -1);
  EXPECT_EQ(err.code, 501);
  EXPECT_STREQ(err.routine, "testext_open");
  EXPECT_FALSE(Loaded("libtestext.so"));
}

TEST_F(ExternDb, ForwardsEveryOperation) {
  const int32_t id = Open("testext@/p");
  ASSERT_GT(id, 0);
  auto rec = NewRec();
  ASSERT_EQ(qo_database_search(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &kGcs,
                               QO_DB_SEARCH_CODE, rec.get()),
            0);
  EXPECT_STREQ(rec->name, "Test_GCS");
  // The library leaves dbid at zero, so the id must be filled in on the caller's side.
  EXPECT_EQ(rec->dbid, id);
  EXPECT_EQ(rec->data.geogcs.datum, 6326);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 2);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_DATUM, QO_DB_REC_DATA), 0);
  ASSERT_EQ(qo_database_index(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, 1, rec.get()), 0);
  EXPECT_STREQ(rec->definition, "GEOGCS[\"Test_GCS_Text\"]");
  // The factory finds the library's system by code.
  qo_struct_t *gcs = qo_factory_geogcs(kGcs);
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(qo_factory_code_const(gcs), kGcs);
  qo_object_del(gcs);
  // Writes need a read-write database.
  qo_errext err{};
  // rec still holds the second system from the index call, so only the read-only mode stands in
  // the way of the write.
  EXPECT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, rec.get(), &err), -1);
  EXPECT_EQ(err.code, 502);
  qo_database_close(id);
  // The id is closed by hand to observe the unload, so TearDown must not close it again.
  opened_.clear();
  EXPECT_FALSE(Loaded("libtestext.so"));
}

TEST_F(ExternDb, LoadDataCachesEverythingAndUnloads) {
  const int32_t id = Open("testext@/p(loaddata)");
  ASSERT_GT(id, 0);
  // The library is gone while its database is open, so the answers below can only come from the
  // caches.
  EXPECT_FALSE(Loaded("libtestext.so"));
  EXPECT_TRUE(qo_database_mode(id) & QO_DB_MODE_LOADED);
  auto rec = NewRec();
  auto search = [&](int32_t type, int32_t rectype, const void *key, int32_t kind) {
    // Clearing first keeps a record left by the previous search from satisfying the next
    // expectation.
    std::memset(rec.get(), 0, sizeof(*rec));
    return qo_database_search(id, nullptr, type, rectype, key, kind, rec.get());
  };
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_DATA, &kGcs, QO_DB_SEARCH_CODE), 0);
  EXPECT_STREQ(rec->name, "Test_GCS");
  EXPECT_STREQ(rec->auth_name, "TEST");
  EXPECT_EQ(rec->status, 8);
  // The lower-case key shows that the cache compares names without regard to case.
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_DATA, "test_gcs_text", QO_DB_SEARCH_NAME), 0);
  EXPECT_EQ(rec->data.code, kGcs + 1);
  EXPECT_STREQ(rec->definition, "GEOGCS[\"Test_GCS_Text\"]");
  const int32_t absent = kGcs + 5;
  EXPECT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_DATA, &absent, QO_DB_SEARCH_CODE), -1);
  EXPECT_EQ(search(QO_TYPE_DATUM, QO_DB_REC_DATA, &absent, QO_DB_SEARCH_CODE), -1);
  // A 70-character display name comes out whole.
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_DISPNAME, &kGcs, QO_DB_SEARCH_CODE), 0);
  qo_db_rec_dispname dsp;
  // The factory record serves as a buffer for each record type; the display name record fills only
  // its first bytes.
  std::memcpy(&dsp, rec.get(), sizeof(dsp));
  int len = 0;
  while (dsp.dispname[len]) len++;
  EXPECT_EQ(len, 70);
  // The macro-name cache is searched by code too, although it is ordered by name.
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, &kGcs, QO_DB_SEARCH_CODE), 0);
  EXPECT_STREQ(reinterpret_cast<qo_db_rec_defstring *>(rec.get())->macro, "QO_GCS_TEST");
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, "qo_gcs_test_text", QO_DB_SEARCH_NAME), 0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_defstring *>(rec.get())->code, kGcs + 1);
  // Code changes by former and by new code, synonyms by synonym and by actual name.
  const int32_t former = kGcs - 10;
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, &former, QO_DB_SEARCH_OLDCODE), 0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_codechange *>(rec.get())->new_code, kGcs);
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, &kGcs, QO_DB_SEARCH_NEWCODE), 0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_codechange *>(rec.get())->old_code, former);
  char key[2 * QO_DB_NAME_SIZE] = "testsyn";
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, key, QO_DB_SEARCH_SYNONYM), 0);
  EXPECT_STREQ(reinterpret_cast<qo_db_rec_synonym *>(rec.get())->actual, "Test_GCS");
  std::strcpy(key, "TEST_GCS");
  EXPECT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, key, QO_DB_SEARCH_ACTUAL), 0);
  // Only the first slot matters for a geographic system; the zero stands for the unused other
  // side.
  const int32_t pair[2] = {kGcs, 0};
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_GCSVCS, pair, QO_DB_SEARCH_RELATION), 0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_gcsvcs *>(rec.get())->vcs, 105690);
  ASSERT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_AREACODE, &kGcs, QO_DB_SEARCH_CODE), 0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_areacode *>(rec.get())->area_code, 1262);
  // Code ranges and area information are never answered from the caches.
  EXPECT_EQ(search(QO_TYPE_GEOGCS, QO_DB_REC_CODERANGE, &kGcs, QO_DB_SEARCH_CODE), -1);
  // Counts are those the library gave at open; the index walks the sorted cache.
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 2);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING), 2);
  // The library stores this record second, so finding it at position 0 proves the cache was
  // sorted.
  ASSERT_EQ(qo_database_index(id, QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, 0, rec.get()), 0);
  EXPECT_STREQ(reinterpret_cast<qo_db_rec_defstring *>(rec.get())->macro, "QO_GCS_TEST");
  // The count is 2, so positions 2 and -1 lie just outside the two ends of the range.
  EXPECT_EQ(qo_database_index(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, 2, rec.get()), -1);
  EXPECT_EQ(qo_database_index(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, -1, rec.get()), -1);
  // 0x3 sets two bits and so names no single record type, which gives size 0.
  EXPECT_EQ(qo_db_extern_cache_size(QO_TYPE_GEOGCS, 0x3), 0);
  EXPECT_EQ(qo_db_extern_cache_size(QO_TYPE_EXTENT, QO_DB_REC_DATA),
            static_cast<int32_t>(sizeof(qo_db_data_extent)));
}

// Follows the library's own search counter to see which calls are forwarded and which the cache
// answers.
TEST_F(ExternDb, LoadLazyCachesWhatItFinds) {
  const int32_t id = Open("testext@/p(loadlazy)");
  ASSERT_GT(id, 0);
  EXPECT_TRUE(Loaded("libtestext.so"));
  auto rec = NewRec();
  // Taken as a baseline, because the counter is not reset between opens while the library stays
  // loaded.
  const int before = SearchCalls();
  ASSERT_GE(before, 0);
  ASSERT_EQ(qo_database_search(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &kGcs,
                               QO_DB_SEARCH_CODE, rec.get()),
            0);
  EXPECT_EQ(SearchCalls(), before + 1);
  ASSERT_EQ(qo_database_search(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &kGcs,
                               QO_DB_SEARCH_CODE, rec.get()),
            0);
  EXPECT_EQ(SearchCalls(), before + 1);  // answered from the cache
  EXPECT_STREQ(rec->name, "Test_GCS");
  // The first index walk completes the cache; afterwards a miss stays in the cache.
  ASSERT_EQ(qo_database_index(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, 1, rec.get()), 0);
  EXPECT_EQ(rec->data.code, kGcs + 1);
  const int32_t absent = kGcs + 7;
  EXPECT_EQ(qo_database_search(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &absent,
                               QO_DB_SEARCH_CODE, rec.get()),
            -1);
  // Still one search in all: the miss was settled by the completed cache, and the index walk does
  // not touch this counter.
  EXPECT_EQ(SearchCalls(), before + 1);
}

// The "rw" option makes the library raise the mode during its open, after "loaddata" was already
// requested. The request must then be dropped, since a cache filled at open would not know records
// added later.
TEST_F(ExternDb, ReadWriteKeepsNoCaches) {
  const int32_t id = Open("testext@/p(loaddata,useropts=rw)");
  ASSERT_GT(id, 0);
  const int32_t mode = qo_database_mode(id);
  EXPECT_TRUE(mode & QO_DB_MODE_READWRITE);
  EXPECT_FALSE(mode & (QO_DB_MODE_LOADDATA | QO_DB_MODE_LOADED));
  EXPECT_TRUE(Loaded("libtestext.so"));
  auto rec = NewRec();
  std::strcpy(rec->name, "Added_GCS");
  rec->data.geogcs = {kGcs + 2, 6326, 8901, 9102, 0};
  qo_errext err{};
  ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, rec.get(), &err), 0);
  EXPECT_TRUE(qo_database_objtypes(id) & QO_TYPE_DATUM);  // the library's mask after the change
  const int32_t code = kGcs + 2;
  // Finding the new code shows that the search reached the library's live store, where the record
  // took the third slot.
  ASSERT_EQ(qo_database_search(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &code,
                               QO_DB_SEARCH_CODE, rec.get()),
            0);
  EXPECT_STREQ(rec->name, "Added_GCS");
  // The library refuses each deletion, and that refusal must come through unchanged.
  EXPECT_EQ(qo_database_delrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &code, &err), -1);
}

// Compares the first two rows of the same list before the library is open, with it open, and with
// its exception ignored.
TEST_F(ExternDb, ExceptionRecordRanksItsPathsFirst) {
  Obj a{qo_factory_geogcs(4230)}, b{qo_factory_geogcs(4326)};
  ASSERT_TRUE(a.p && b.p);
  // Returns through out because ASSERT macros need a void function; a failed one leaves only the
  // lambda, not the test.
  auto first_two = [&](int32_t flags, int32_t out[2]) {
    int32_t count = 0;
    qo_factory_gtlist_ext *l =
        qo_factory_gtlist_extended(a.p, b.p, 1, flags, nullptr, nullptr, &count);
    ASSERT_NE(l, nullptr);
    ASSERT_GE(count, 2);
    for (int i = 0; i < 2; i++) {
      out[i] = qo_factory_code_const(l[i].steps[0].transformation);
      EXPECT_GT(l[i].accuracy, 0.0);
    }
    qo_factory_gtlist_ext_del(l);
  };
  int32_t plain[2];
  // The baseline must be taken before the open below, which brings in the exception record.
  first_two(11, plain);
  ASSERT_GT(Open("testext@/p(loaddata)"), 0);
  int32_t marked[2];
  first_two(11, marked);
  // The grid path (1134) first, the non-grid path (1140) right after it.
  EXPECT_EQ(marked[0], 1134);
  EXPECT_EQ(marked[1], 1140);
  EXPECT_NE(plain[0], 1134);
  int32_t ignored[2];
  // With the flag the record has no effect, so the order is the baseline's again although the
  // library is still open.
  first_two(11 | QO_GTLIST_NO_EXCEPTION, ignored);
  EXPECT_EQ(ignored[0], plain[0]);
  EXPECT_EQ(ignored[1], plain[1]);
}

TEST_F(ExternDb, TransformationCacheReadsLibraryRecords) {
  ASSERT_GT(Open("testext@/p(loaddata)"), 0);
  // Drops what earlier tests cached, so the load below reads the library's records. The call at
  // the end does the same for the tests that follow.
  qo_factory_xtlist_cache_invalidate();
  {
    // The lock covers the use of r, which points into the cache, and is released at the end of the
    // block, before the invalidation.
    qo_xtlist::CacheLock lock;
    qo_factory_xtlist_cache_load(0, QO_TYPE_GEOGCS, nullptr);
    const qo_xtlist_xcs_cache *r = qo_factory_xtlist_cache_xcs_find(QO_TYPE_GEOGCS, kGcs);
    ASSERT_NE(r, nullptr);
    // Its areacode record names the world extent of the built-in database.
    EXPECT_EQ(r->modes, static_cast<uint32_t>(QO_XTLIST_MODE_METADATA));
    EXPECT_EQ(r->extent.left, -180.0);
    // A dead record is left out.
    EXPECT_EQ(qo_factory_xtlist_cache_xcs_find(QO_TYPE_GEOGCS, kGcs + 1), nullptr);
    auto rec = NewRec();
    // The same dead code gives 1 when the last argument is 0 and 0 when it is 1, so that argument
    // decides whether dead records are passed over.
    EXPECT_EQ(qo_factory_xtlist_cache_get_data_rec(QO_TYPE_GEOGCS, kGcs + 1, rec.get(), 0), 1);
    EXPECT_EQ(qo_factory_xtlist_cache_get_data_rec(QO_TYPE_GEOGCS, kGcs + 1, rec.get(), 1), 0);
  }
  qo_factory_xtlist_cache_invalidate();
}

// Looks for transformation 108800, which has no area of use, in a list limited to an extent, and
// checks its class and its place between the neighbouring rows.
TEST_F(ExternDb, UnknownAreaOfUseRanksAsTheWholeArea) {
  ASSERT_GT(Open("testext@/p(loaddata)"), 0);
  qo_factory_xtlist_cache_invalidate();
  Obj a{qo_factory_geogcs(4230)}, b{qo_factory_geogcs(4326)};
  // Longitudes -9 to 3 and latitudes 36 to 43.5 in degrees; the last value is pi/180, the radians
  // in one degree.
  const qo_gcs_extent spain = {-9.0, 36.0, 3.0, 43.5, 0.0, 0.017453292519943295};
  int32_t count = 0;
  qo_factory_gtlist_ext *l = qo_factory_gtlist_extended(
      a.p, b.p, 1, QO_GTLIST_USABLE | QO_GTLIST_PARTIAL, nullptr, &spain, &count);
  ASSERT_NE(l, nullptr);
  int32_t at = -1;
  for (int32_t i = 0; i < count; i++) {
    if (qo_factory_code_const(l[i].steps[0].transformation) == 108800) at = i;
  }
  // Greater than 0 and not just found: the row before it is read below, so it must not be the
  // first.
  ASSERT_GT(at, 0);
  EXPECT_EQ(l[at].extent_match, QO_GTLIST_CLASS_UNKNOWN);
  EXPECT_EQ(l[at].percent, 0.0);
  // The library's record sets no accuracy, and the list shows 999.0 in its place.
  EXPECT_EQ(l[at].accuracy, 999.0);
  // Behind the rows that cover the whole area, ahead of the partial ones.
  EXPECT_EQ(l[at - 1].extent_match, QO_GTLIST_CLASS_WITHIN);
  // The row may be the last one, in which case there is no partial row to compare.
  if (at + 1 < count) {
    EXPECT_EQ(l[at + 1].extent_match, QO_GTLIST_CLASS_PARTIAL);
  }
  qo_factory_gtlist_ext_del(l);
  qo_factory_xtlist_cache_invalidate();
}

}  // namespace

}  // namespace extern_test
