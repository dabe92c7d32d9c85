// The factory's temporary database: objects stored with internal codes and found again by them,
// emptying, custom definition files read from their directory only, and the objedit home.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_objedit.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/backends/db_files.h"
#include "coord/db/search/qo_factory_xtlist.h"
#include "coord/text/qo_textforms.h"

namespace dbtemp_test {

namespace {

using db_files::Files;
using db_files::Read;
using db_files::Write;

std::string TempDir() {
  return db_files::TempDir("dbtemp");
}

// The spheroid and datum are not built-in ones, so they need codes of their own, while the prime
// meridian resolves to the known 8901.
constexpr const char *kFoo =
    "GEOGCS[\"GCS_Foo\",DATUM[\"D_Foo\",SPHEROID[\"S_Foo\",6378000.0,297.5]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

int32_t TempCount(int32_t type) {
  const int32_t id = qo_database_get_temp_id();
  // Without a temporary database the count is 0, so callers need not check for one.
  return id > 0 ? qo_database_count(id, nullptr, type, QO_DB_REC_DATA) : 0;
}

TEST(DbTemp, StoresNewObjectsWithInternalCodes) {
  qo_factory_init(nullptr, 1);
  // The exact codes expected below, such as 304000, hold only when counting starts from an empty
  // database.
  qo_factory_dbtemp_empty();
  qo_struct_t *gcs = qo_factory_object_from_string_by_type(QO_TYPE_GEOGCS, kFoo);
  ASSERT_NE(gcs, nullptr);
  ASSERT_EQ(qo_factory_dbtemp_add(gcs), 0);
  const int32_t id = qo_database_get_temp_id();
  ASSERT_GT(id, 0);
  // The add writes the new code into the object itself, the first of the range for geographic
  // systems.
  EXPECT_EQ(qo_object_code_internal(gcs), 304000);
  EXPECT_EQ(TempCount(QO_TYPE_SPHEROID), 1);
  EXPECT_EQ(TempCount(QO_TYPE_DATUM), 1);
  // Adding a geographic system also stores a vertical one; the two are tied by code, 304000 to
  // 305600, as checked below.
  EXPECT_EQ(TempCount(QO_TYPE_VERTCS), 1);
  auto rec = std::make_unique<qo_factory_record>();
  const int32_t code = 304000;
  ASSERT_EQ(qo_database_search_internal(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, &code, 1,
                                        rec.get(), QO_DB_SEARCH_FLAG_TEMP),
            0);
  EXPECT_STREQ(rec->name, "GCS_Foo");
  EXPECT_EQ(rec->data.geogcs.datum, 306000);
  EXPECT_EQ(rec->data.geogcs.primem, 8901);
  EXPECT_EQ(qo_factory_gcs_code_to_vcs_code_internal(304000), 305600);
  // Adding it again stores nothing.
  EXPECT_EQ(qo_factory_dbtemp_add(gcs), 0);
  EXPECT_EQ(TempCount(QO_TYPE_GEOGCS), 1);
  qo_object_del(gcs);
  // A different object under a defined name is refused.
  qo_struct_t *clash = qo_factory_object_from_string_by_type(
      QO_TYPE_GEOGCS,
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_Foo\",SPHEROID[\"S_Foo\",6378000.0,297.5]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  ASSERT_NE(clash, nullptr);
  EXPECT_EQ(qo_factory_dbtemp_add(clash), -1);
  qo_object_del(clash);
  EXPECT_EQ(qo_factory_dbtemp_add(nullptr), -1);
  // After emptying, codes start again at the range's beginning.
  qo_factory_dbtemp_empty();
  EXPECT_EQ(TempCount(QO_TYPE_GEOGCS), 0);
  // Parsed afresh, so the object brings no code from the earlier add; 304000 must come from the
  // restarted count.
  qo_struct_t *again = qo_factory_object_from_string_by_type(QO_TYPE_GEOGCS, kFoo);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(qo_factory_dbtemp_add(again), 0);
  EXPECT_EQ(qo_object_code_internal(again), 304000);
  qo_object_del(again);
  qo_factory_dbtemp_empty();
}

TEST(DbTemp, CustomFilesComeFromTheirDirectoryOnly) {
  qo_factory_init(nullptr, 1);
  qo_factory_dbtemp_empty();
  const std::string dir = TempDir(), outside = TempDir();
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  // Placed one level down, so finding it shows that subdirectories are searched.
  std::ofstream(dir + "/sub/foo.prj") << kFoo << "\n";
  std::ofstream(outside + "/bar.prj")
      << "GEOGCS[\"GCS_Outside\",DATUM[\"D_Out\",SPHEROID[\"S_Out\",6377000.0,299.0]],"
         "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]\n";
  // The link lies inside the directory but its target lies outside, and it must not be followed.
  ASSERT_EQ(symlink((outside + "/bar.prj").c_str(), (dir + "/link.prj").c_str()), 0);
  std::ofstream(dir + "/junk.prj") << "not a definition\n";
  qo_factory_load_prj_files(dir.c_str());
  // Of the three .prj entries only sub/foo.prj counts; the junk file is passed over without
  // stopping the load.
  EXPECT_EQ(TempCount(QO_TYPE_GEOGCS), 1);
  EXPECT_TRUE(qo_factory_name_exists(QO_TYPE_GEOGCS, "GCS_Foo"));
  EXPECT_FALSE(qo_factory_name_exists(QO_TYPE_GEOGCS, "GCS_Outside"));
  // A null or empty directory is accepted and has nothing to load.
  qo_factory_load_prj_files(nullptr);
  qo_factory_load_prj_files("");
  EXPECT_EQ(qo_factory_load_gtf_files(dir.c_str()), 0);
  qo_factory_dbtemp_empty();
}

// A custom transformation file, its text after a first line of 22 bytes, joins the
// transformation cache as a custom row with the first internal code.
TEST(DbTemp, CustomTransformationsJoinTheCache) {
  qo_factory_init(nullptr, 1);
  // The text of a built-in transformation serves as the model, so that everything but its name is
  // valid.
  qo_struct_t *known = qo_factory_geogtran(1173);
  ASSERT_NE(known, nullptr);
  char wkt[3072];
  ASSERT_EQ(qo_wkt_object_to_str(known, nullptr, 0, sizeof wkt, wkt), 0);
  qo_object_del(known);
  std::string text(wkt);
  const size_t quote = text.find('"'), end = text.find('"', quote + 1);
  // Covers a text without quotes too: npos + 1 wraps to 0, and the second search then fails as the
  // first did.
  ASSERT_NE(end, std::string::npos);
  // Replaces only what stands between the first pair of quotes, the name, so the source system
  // stays 4267.
  text.replace(quote + 1, end - quote - 1, "Custom_NAD27_Shift");
  const std::string dir = TempDir();
  std::ofstream(dir + "/shift.gtf") << "# custom, 22 bytes ..\n" << text;
  // Held to the end of the test, across both loads and the reads through row.
  qo_xtlist::CacheLock lock;
  qo_factory_xtlist_cache_load(QO_TYPE_GEOGTRAN, 0, dir.c_str());
  const qo_xtlist_xtf_cache *row = qo_factory_xtlist_cache_xtf_find(QO_TYPE_GEOGTRAN, 308000);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->modes & QO_XTLIST_MODE_CUSTOM);
  EXPECT_EQ(row->cs1_code, 4267);
  // Loading again without a directory drops the custom rows, so row must not be used from here on.
  qo_factory_xtlist_cache_load(QO_TYPE_GEOGTRAN, 0, nullptr);
  EXPECT_EQ(qo_factory_xtlist_cache_xtf_find(QO_TYPE_GEOGTRAN, 308000), nullptr);
}

TEST(DbTemp, ObjeditHome) {
  qo_objedithome_setdir("/data/cs/");
  EXPECT_STREQ(qo_objedithome_getdir(), "/data/cs");
  // "/data/cs" has 8 characters, so the wide form must end at index 8, without the trailing slash.
  EXPECT_EQ(qo_objedithome_getdir_u()[8], 0);
  // A path that is too long is not cut short; the home becomes empty.
  qo_objedithome_setdir(std::string(800, 'x').c_str());
  EXPECT_STREQ(qo_objedithome_getdir(), "");
  // A trailing backslash is removed like a slash, and the wide text comes back as UTF-8.
  const std::u16string u = u"/données\\";
  qo_objedithome_setdir_u(reinterpret_cast<const qo_uchar *>(u.c_str()));
  EXPECT_STREQ(qo_objedithome_getdir(), "/données");
  qo_objedithome_setfunc(nullptr);
  EXPECT_STREQ(qo_objedithome_getdir(), "");
  // The objedit init routine opens the home directory's database when there is one.
  const std::string dir = TempDir() + "/" + std::string(180, 'h');
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  // Set before the init and the check, which opens whatever home is current.
  qo_objedithome_setdir(dir.c_str());
  qo_factory_init(nullptr, 1);
  const int32_t id = qo_db_objedit_check(QO_FACTORY_ALL_OBJTYPES, QO_DB_REC_ALL);
  ASSERT_GT(id, 0);
  qo_database_spec spec;
  ASSERT_EQ(qo_database_info(id, &spec), 0);
  EXPECT_EQ(std::string(spec.path), dir);
  qo_database_close(id);
  // With no home set, the check opens nothing and returns 0 instead of an id.
  qo_objedithome_setdir(nullptr);
  EXPECT_EQ(qo_db_objedit_check(QO_FACTORY_ALL_OBJTYPES, QO_DB_REC_ALL), 0);
}

}  // namespace

}  // namespace dbtemp_test
