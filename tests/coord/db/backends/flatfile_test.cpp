// The flat-file table engine through the temp back-end: the eleven operations, their ordering
// and key rules, the record-type mask, read-only refusals, and the temp back-end's listings.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_objedit.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/backends/db_files.h"

namespace flatfile_test {

namespace {

using db_files::Files;
using db_files::Read;
using db_files::Write;

std::string TempDir() {
  return db_files::TempDir("ffdb");
}

// A temp database of its own, closed at the end of the test.
class TempDb {
 public:
  // The factory is initialised first, then a filled-in spec is opened by id and the id resolved to
  // the pointer that the engine's functions take. A failed open is not reported here, so a test
  // that depends on it asserts that db() is not null.
  explicit TempDb(const std::string &path = "") {
    qo_factory_init(nullptr, 1);
    qo_database_spec spec{};
    std::strcpy(spec.name, "temp");
    // Copies at most size minus one bytes. The spec was zero-initialised, so the path stays
    // terminated even when a long one is cut.
    std::strncpy(spec.path, path.c_str(), sizeof spec.path - 1);
    spec.objtypes = QO_FACTORY_ALL_OBJTYPES;
    spec.rectypes = QO_DB_REC_ALL;
    // A path of its own keeps it apart from another open temporary database.
    id_ = qo_database_open(&spec, nullptr);
    db_ = qo_factory_database_find(id_);
  }
  // Closing is tied to scope, so a test that wants to look at the directory after the close puts
  // its TempDb in an inner block.
  ~TempDb() { qo_database_close(id_); }
  qo_database *db() const { return db_; }
  const qo_db_vector *v() const { return db_->vector; }

 private:
  int32_t id_ = -1;
  qo_database *db_ = nullptr;
};

// Builds a GEOGCS record with fixed datum, prime meridian and unit codes, so that only code and
// name vary. The code is written through data.geogcs and read back by the tests as data.code. The
// name is copied without a length check and must fit r.name.
qo_factory_record DataRecord(int32_t code, const char *name) {
  qo_factory_record r{};
  std::strcpy(r.name, name);
  r.data.geogcs = {code, 6326, 8901, 9122, 0};
  return r;
}

TEST(FlatFile, TempStartsEmptyAndWritable) {
  TempDb t;
  ASSERT_NE(t.db(), nullptr);
  // 0x205 is 0x200, 0x4 and 0x1 together. All three bits must be set, while other mode bits may
  // have any value.
  EXPECT_EQ(t.db()->mode & 0x205, 0x205);
  // The spec asked for every type, yet both masks start at 0. They describe the tables that exist,
  // not the ones that were requested.
  EXPECT_EQ(t.db()->objtypes, 0);
  EXPECT_EQ(t.db()->rectypes, 0);
  EXPECT_EQ(t.v()->count(t.db(), QO_TYPE_GEOGCS, QO_DB_REC_DATA), 0);
}

TEST(FlatFile, DataRecordsKeepOnePerCodeInCodeOrder) {
  TempDb t;
  qo_database *db = t.db();
  // The codes go in out of order (204005, 204001, 204003), so the ascending order checked below
  // can only come from the table and not from the order of insertion.
  for (int32_t code : {204005, 204001, 204003}) {
    const qo_factory_record r = DataRecord(code, ("G" + std::to_string(code)).c_str());
    ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &r, nullptr), 0);
  }
  // A second add with code 204003 succeeds and takes the place of the first record, so the count
  // stays at 3 instead of rising to 4.
  qo_factory_record replaced = DataRecord(204003, "Renamed");
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &replaced, nullptr), 0);
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 3);
  EXPECT_EQ(db->objtypes & QO_TYPE_GEOGCS, QO_TYPE_GEOGCS);
  auto out = std::make_unique<qo_factory_record>();
  // Zero is below every code used here, so the first comparison holds. The strict comparison in
  // the loop rules out repeated codes as well as wrong order.
  int32_t last = 0;
  for (int32_t i = 0; i < 3; i++) {
    ASSERT_EQ(t.v()->index(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, i, out.get()), 0);
    EXPECT_GT(out->data.code, last);
    last = out->data.code;
  }
  // Valid positions run from 0 to count - 1. With three records, 3 is the first one past the end,
  // and a negative position is refused in the same way.
  EXPECT_EQ(t.v()->index(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, 3, out.get()), -1);
  EXPECT_EQ(t.v()->index(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, -1, out.get()), -1);
  const int32_t code = 204003;
  // The key is an untyped pointer whose meaning follows the search kind: an int32_t for a code
  // search, a C string for a name search.
  ASSERT_EQ(t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &code, QO_DB_SEARCH_CODE, out.get()),
            0);
  EXPECT_STREQ(out->name, "Renamed");
  EXPECT_EQ(out->data.geogcs.datum, 6326);
  // The record was stored as "G204005", so finding it with a small g shows that the name search
  // ignores case.
  ASSERT_EQ(
      t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, "g204005", QO_DB_SEARCH_NAME, out.get()),
      0);
  EXPECT_EQ(out->data.code, 204005);

  // An update replaces a record with the same code and adds one when there is none: 204001 is
  // overwritten and 204009 is new, which takes the count from 3 to 4.
  qo_factory_record upd = DataRecord(204001, "Updated");
  ASSERT_EQ(t.v()->updrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &upd, nullptr), 0);
  qo_factory_record fresh = DataRecord(204009, "Fresh");
  ASSERT_EQ(t.v()->updrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &fresh, nullptr), 0);
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 4);
  const int32_t gone = 204005, missing = 204777;
  qo_errext err{};
  // Deleting an existing code takes the count from 4 to 3. Deleting an absent one fails with error
  // 501 and changes nothing.
  EXPECT_EQ(t.v()->delrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &gone, &err), 0);
  EXPECT_EQ(t.v()->delrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &missing, &err), -1);
  EXPECT_EQ(err.code, 501);
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 3);
}

TEST(FlatFile, AuxiliaryKeysAndSearchKinds) {
  TempDb t;
  qo_database *db = t.db();
  // One factory record serves as the output buffer for every record kind below. The caller casts
  // it to the structure that belongs to the record type it asked for.
  auto out = std::make_unique<qo_factory_record>();
  // The old code is the key of a code change. Both records have old code 100, so the second
  // replaces the first and 100 now leads to 300.
  const qo_db_rec_codechange a{100, 200}, b{100, 300};
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, &a, nullptr), 0);
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, &b, nullptr), 0);
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE), 1);
  const int32_t newcode = 300;
  ASSERT_EQ(t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, &newcode, QO_DB_SEARCH_NEWCODE,
                          out.get()),
            0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_codechange *>(out.get())->old_code, 100);
  // Kind 6 on synonyms finds nothing.
  const qo_db_rec_synonym s1{"Alias", "Real", "EPSG", 0}, s2{"Alias", "Real2", "", 0};
  // Both synonyms are called "Alias" but differ in authority, "EPSG" against an empty one. The
  // second does not replace the first, as the two searches below each find their own record.
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s1, nullptr), 0);
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s2, nullptr), 0);
  EXPECT_EQ(t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &newcode, QO_DB_SEARCH_OLDCODE,
                          out.get()),
            -1);
  // A synonym key is two strings in one buffer: the name at offset 0 and the authority at offset
  // QO_DB_NAME_SIZE. The buffer starts zeroed, so both parts stay terminated.
  char key[QO_DB_NAME_SIZE + QO_DB_AUTH_VERSION_SIZE] = {};
  std::strcpy(key, "alias");
  // With "!" as the authority, the search picks the record whose authority is empty (Real2) over
  // the one from EPSG (Real).
  std::strcpy(key + QO_DB_NAME_SIZE, "!");
  ASSERT_EQ(
      t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, key, QO_DB_SEARCH_SYNONYM, out.get()),
      0);
  EXPECT_STREQ(reinterpret_cast<qo_db_rec_synonym *>(out.get())->actual, "Real2");
  // The same layout, with the actual name in the first part. The lower-case "epsg" still matches
  // the stored "EPSG".
  std::strcpy(key, "Real");
  std::strcpy(key + QO_DB_NAME_SIZE, "epsg");
  ASSERT_EQ(
      t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, key, QO_DB_SEARCH_ACTUAL, out.get()), 0);

  // Coderange records answer no search, only count and index.
  const qo_db_rec_coderange r{600000, 600099, "ACME", ""};
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_CODERANGE, &r, nullptr), 0);
  EXPECT_EQ(
      t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_CODERANGE, &r, QO_DB_SEARCH_CODE, out.get()), -1);
  ASSERT_EQ(t.v()->index(db, QO_TYPE_GEOGCS, QO_DB_REC_CODERANGE, 0, out.get()), 0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_coderange *>(out.get())->high, 600099);

  // Defstring records: by name (binary) and by code (linear), one per code after changes.
  const qo_db_rec_defstring d1{204001, "QO_GCS_ZULU"}, d2{204002, "QO_GCS_ALPHA"},
      d3{204001, "QO_GCS_MIKE"};
  // d3 has the code of d1, so adding it drops QO_GCS_ZULU and leaves two records. The old name
  // must then be gone from the name search too, which the last check of this group covers.
  for (const auto *d : {&d1, &d2, &d3}) {
    ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, d, nullptr), 0);
  }
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING), 2);
  ASSERT_EQ(t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, "qo_gcs_mike", QO_DB_SEARCH_NAME,
                          out.get()),
            0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_defstring *>(out.get())->code, 204001);
  EXPECT_EQ(t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, "QO_GCS_ZULU", QO_DB_SEARCH_NAME,
                          out.get()),
            -1);

  // Areainfo: allowed for geogcs, refused for datums; two equal records can both be added.
  qo_db_rec_areainfo inf{};
  inf.code = 204001;
  inf.type = QO_TYPE_GEOGCS;
  std::u16string area = u"Nowhere", cat = u"Test";
  // std::copy writes the characters without a terminator. The zero after them comes from the
  // value-initialised record, so inf{} must stay.
  std::copy(area.begin(), area.end(), inf.area);
  std::copy(cat.begin(), cat.end(), inf.category);
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_AREAINFO, &inf, nullptr), 0);
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_AREAINFO, &inf, nullptr), 0);
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_AREAINFO), 2);
  ASSERT_EQ(t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_AREAINFO, inf.area, QO_DB_SEARCH_AREAINFO,
                          out.get()),
            0);
  qo_errext err{};
  // Creating the datum table reports success, but adding a record to it is refused with 501. A
  // successful create therefore does not show that the object type can hold such records.
  ASSERT_EQ(t.v()->create(db, QO_TYPE_DATUM, QO_DB_REC_AREAINFO, &err), 0);
  EXPECT_TRUE(db->rectypes & QO_DB_REC_AREAINFO);
  EXPECT_EQ(t.v()->addrec(db, QO_TYPE_DATUM, QO_DB_REC_AREAINFO, &inf, &err), -1);
  EXPECT_EQ(err.code, 501);

  // Ensembles: a bucket with member 0 matches any member of the bucket.
  const qo_db_rec_ensemble e1{206001, 206005}, e2{206001, 206003};
  // The two records share bucket 206001 and differ in member, so both are kept: member 206005 of
  // the first is still found after the second is added.
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_DATUM, QO_DB_REC_ENSEMBLE, &e1, nullptr), 0);
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_DATUM, QO_DB_REC_ENSEMBLE, &e2, nullptr), 0);
  // Zero is a wildcard on either side of the pair: {206001, 0} asks for any member of that bucket,
  // {0, 206005} for any bucket with that member.
  const int32_t bucket[2] = {206001, 0}, member[2] = {0, 206005};
  EXPECT_EQ(t.v()->search(db, QO_TYPE_DATUM, QO_DB_REC_ENSEMBLE, bucket, QO_DB_SEARCH_RELATION,
                          out.get()),
            0);
  ASSERT_EQ(t.v()->search(db, QO_TYPE_DATUM, QO_DB_REC_ENSEMBLE, member, QO_DB_SEARCH_RELATION,
                          out.get()),
            0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_ensemble *>(out.get())->bucket, 206001);

  // Gcsvcs: keyed by the geogcs in a geogcs table and by the vertcs in a vertcs table.
  const qo_db_rec_gcsvcs g{204001, 0, 305600};
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_GCSVCS, &g, nullptr), 0);
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_VERTCS, QO_DB_REC_GCSVCS, &g, nullptr), 0);
  // Only the second half of the pair is given. The record is found through its vertcs code 305600
  // and yields the geogcs 204001.
  const int32_t by_vcs[2] = {0, 305600};
  ASSERT_EQ(
      t.v()->search(db, QO_TYPE_VERTCS, QO_DB_REC_GCSVCS, by_vcs, QO_DB_SEARCH_RELATION, out.get()),
      0);
  EXPECT_EQ(reinterpret_cast<qo_db_rec_gcsvcs *>(out.get())->gcs, 204001);
}

TEST(FlatFile, MaskAndDeleteAndReadOnly) {
  TempDb t;
  qo_database *db = t.db();
  const qo_db_rec_deprecated dep{204001, 0x20};
  ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, &dep, nullptr), 0);
  auto out = std::make_unique<qo_factory_record>();
  const int32_t code = 204001;
  // Clearing the bit hides the table without touching its records: searches fail and the count is
  // 0, and once the bit is set again the count is back at 1.
  db->rectypes &= ~QO_DB_REC_DEPRECATED;
  EXPECT_EQ(t.v()->search(db, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, &code, 1, out.get()), -1);
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED), 0);
  db->rectypes |= QO_DB_REC_DEPRECATED;
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED), 1);
  // Unlike delrec, this takes no key and removes all records of the type at once.
  ASSERT_EQ(t.v()->remove(db, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, nullptr), 0);
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED), 0);

  // Clearing the mode bit on the open database makes it read-only from here on. Adding, creating
  // and flushing are refused, while counting still works.
  db->mode &= ~QO_DB_MODE_READWRITE;
  qo_errext err{};
  const qo_factory_record r = DataRecord(204001, "X");
  EXPECT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &r, &err), -1);
  EXPECT_EQ(err.code, 502);
  EXPECT_EQ(t.v()->create(db, QO_TYPE_GEOGCS, QO_DB_REC_AXIS, &err), -1);
  EXPECT_EQ(t.v()->flush(db, 0, 0, &err), -1);
  // The refused add must leave no trace, so the count is still 0.
  EXPECT_EQ(t.v()->count(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 0);
  // The bit is put back so that the destructor closes the database in the mode it was opened with.
  db->mode |= QO_DB_MODE_READWRITE;
}

TEST(FlatFile, TempListingsFollowTheTables) {
  const std::string dir = TempDir();
  {
    TempDb t(dir);
    qo_database *db = t.db();
    ASSERT_NE(db, nullptr);
    const qo_factory_record r = DataRecord(204001, "GCS_Listed");
    ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &r, nullptr), 0);
    const qo_db_rec_deprecated dep{204001, 0x20};
    ASSERT_EQ(t.v()->addrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, &dep, nullptr), 0);
    // Zero for both types means every table. Each of the two tables that hold records gets a
    // listing of its own.
    ASSERT_EQ(t.v()->flush(db, 0, 0, nullptr), 0);
    EXPECT_EQ(Files(dir), (std::set<std::string>{"geogcs_dat.txt", "geogcs_dep.txt"}));
    const int32_t code = 204001;
    // The table's only record is deleted, so flushing that one table removes its file and leaves
    // the data listing alone.
    ASSERT_EQ(t.v()->delrec(db, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, &code, nullptr), 0);
    ASSERT_EQ(t.v()->flush(db, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, nullptr), 0);
    EXPECT_EQ(Files(dir), std::set<std::string>{"geogcs_dat.txt"});
  }
  // Read after the close, so the listing outlives the database. The record's last geogcs field is
  // 0 and is left out of the line.
  EXPECT_EQ(Read(dir + "/geogcs_dat.txt"), "204001, \"GCS_Listed\", 6326, 8901, 9122\n");
  // Reopened, the database starts empty: the listing is not read back.
  TempDb again(dir);
  EXPECT_EQ(again.v()->count(again.db(), QO_TYPE_GEOGCS, QO_DB_REC_DATA), 0);
  // A directory that does not exist: the database opens and writes nothing.
  TempDb nowhere(dir + "/missing/deeper");
  ASSERT_NE(nowhere.db(), nullptr);
  const qo_factory_record r = DataRecord(204001, "X");
  // The database works in memory without a directory: the add and the flush both return 0, and the
  // check below shows that not even the first missing level was created.
  ASSERT_EQ(nowhere.v()->addrec(nowhere.db(), QO_TYPE_GEOGCS, QO_DB_REC_DATA, &r, nullptr), 0);
  EXPECT_EQ(nowhere.v()->flush(nowhere.db(), 0, 0, nullptr), 0);
  EXPECT_FALSE(qo_path_dir_exists((dir + "/missing").c_str()));
}

}  // namespace

}  // namespace flatfile_test
