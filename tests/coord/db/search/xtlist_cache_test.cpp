// The transformation cache over the built-in tables: rows, modes, areas of use and accuracies,
// lookups, reloads, and the text dumps (written only inside the data home).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_xtlist.h"

namespace xtlist_cache_test {

namespace {

// Loads the process-wide transformation cache from the built-in tables and checks known rows by
// type and code. The fixture loads five tables once per suite and the tests then share them, so a
// test that swaps or unloads tables has to load the full set again before it ends. Row tests
// compare codes, mode flags, areas and accuracies, and the metadata lookups are held against the
// cached rows. A derived fixture moves the data home to a temporary directory, where the tables
// are dumped as files and read back or shown to be absent.
class XtlistCache : public ::testing::Test {
 protected:
  // GoogleTest finds this static method through the derived fixture as well, so the dump suite
  // runs it again and also starts with a loaded cache.
  static void SetUpTestSuite() {
    qo_factory_init(nullptr, 0);
    // Held until the function returns, so the load that fills the shared tables runs entirely
    // under the lock.
    qo_xtlist::CacheLock lock;
    qo_factory_xtlist_cache_load(QO_TYPE_GEOGTRAN | QO_TYPE_VERTTRAN,
                                 QO_TYPE_GEOGCS | QO_TYPE_PROJCS | QO_TYPE_VERTCS, nullptr);
  }
};

// A file that can't be opened gives an empty string, so a missing dump shows up as a failed text
// search in the caller.
std::string Slurp(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TempDir(const char *tag) {
  // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char buf[] = "/tmp/xtlist_XXXXXX";
  const char *d = mkdtemp(buf);
  return std::string(d ? d : "/tmp") + (tag ? tag : "");
}

TEST_F(XtlistCache, TablesAreSortedAndComplete) {
  for (int32_t type : {QO_TYPE_GEOGTRAN, QO_TYPE_VERTTRAN}) {
    // Adds the type number to failure messages, which otherwise would not tell which pass of the
    // loop failed.
    SCOPED_TRACE(type);
    const int32_t n = qo_factory_xtlist_cache_xtf_size(type);
    // A fatal assertion returns from the whole test, so the row loop below is not reached with a
    // missing or nearly empty table.
    ASSERT_GT(n, 100);
    const qo_xtlist_xtf_cache *rows = qo_factory_xtlist_cache_xtf_list(type);
    // The comparison is strict, so a duplicate code fails just as a misplaced one does.
    for (int32_t i = 1; i < n; i++) EXPECT_LT(rows[i - 1].xtf_code, rows[i].xtf_code);
  }
  for (int32_t type : {QO_TYPE_GEOGCS, QO_TYPE_PROJCS, QO_TYPE_VERTCS}) {
    SCOPED_TRACE(type);
    const int32_t n = qo_factory_xtlist_cache_xcs_size(type);
    ASSERT_GT(n, 50);
    const qo_xtlist_xcs_cache *rows = qo_factory_xtlist_cache_xcs_list(type);
    for (int32_t i = 1; i < n; i++) EXPECT_LT(rows[i - 1].code, rows[i].code);
  }
  // Types that are not cached have no table.
  EXPECT_EQ(qo_factory_xtlist_cache_xtf_size(QO_TYPE_GEOGCS), 0);
  // Each kind of table has its own accessors: asking for a transformation type through the
  // coordinate system call gives null, and the size call above gives 0 for the opposite mix.
  EXPECT_EQ(qo_factory_xtlist_cache_xcs_list(QO_TYPE_GEOGTRAN), nullptr);
  EXPECT_EQ(qo_factory_xtlist_cache_xcs_find(QO_TYPE_DATUM, 6326), nullptr);
}

TEST_F(XtlistCache, GeographicTransformationRow) {
  // ED50 to WGS 84 (1): geocentric translations, Europe, 10 m.
  const qo_xtlist_xtf_cache *r = qo_factory_xtlist_cache_xtf_find(QO_TYPE_GEOGTRAN, 1133);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->cs1_code, 4230);
  EXPECT_EQ(r->cs2_code, 4326);
  EXPECT_EQ(r->mth_code, 9603);
  EXPECT_EQ(r->crs_code, 0);
  EXPECT_TRUE(r->modes & QO_XTLIST_MODE_METADATA);
  EXPECT_TRUE(r->modes & QO_XTLIST_MODE_USABLE);
  EXPECT_TRUE(r->modes & QO_XTLIST_MODE_HEIGHTS);
  // The four flags are joined into one mask, so a single one of them being set fails the check.
  EXPECT_FALSE(r->modes & (QO_XTLIST_MODE_GRID | QO_XTLIST_MODE_CUSTOM | QO_XTLIST_MODE_TIME_INTER |
                           QO_XTLIST_MODE_TIME_INTRA));
  EXPECT_LT(r->extent.left, r->extent.right);
  EXPECT_GT(r->extent.north, 30.0);
  EXPECT_GT(r->accuracy, 0.0);
  // 999 is the accuracy that unknown codes receive, so a value below it shows that a real accuracy
  // was found for this row.
  EXPECT_LT(r->accuracy, 999.0);
  // The extent is in degrees: its unit is the factor to radians, pi / 180.
  EXPECT_DOUBLE_EQ(r->extent.unit, 0.017453292519943295);
  EXPECT_EQ(r->extent.primem, 0.0);
  // The same area and accuracy come from the databases.
  qo_gcs_extent e;
  double acc = 0;
  EXPECT_EQ(qo_factory_xtlist_cache_metadata_lookup(QO_TYPE_GEOGTRAN, 1133, &e, &acc), 1);
  // Exact equality is intended: the lookup and the cached row must give the same doubles, not
  // merely close ones.
  EXPECT_EQ(e.left, r->extent.left);
  EXPECT_EQ(e.north, r->extent.north);
  EXPECT_EQ(acc, r->accuracy);
  EXPECT_EQ(qo_factory_xtlist_cache_extent_lookup(QO_TYPE_GEOGTRAN, 1133, &e), 1);
  EXPECT_EQ(e.south, r->extent.south);
}

TEST_F(XtlistCache, GridAndEnsembleModes) {
  // NAD27 to NAD83 (1) by NADCON needs grid files.
  const qo_xtlist_xtf_cache *nadcon = qo_factory_xtlist_cache_xtf_find(QO_TYPE_GEOGTRAN, 1241);
  ASSERT_NE(nadcon, nullptr);
  EXPECT_TRUE(nadcon->modes & QO_XTLIST_MODE_GRID);
  // Unlike the geocentric translation 1133, this grid method does not carry the heights flag.
  EXPECT_FALSE(nadcon->modes & QO_XTLIST_MODE_HEIGHTS);
  // A transformation into WGS 84 names its ensemble on the target side when WGS 84 is one.
  const qo_xtlist_xtf_cache *r = qo_factory_xtlist_cache_xtf_find(QO_TYPE_GEOGTRAN, 1133);
  ASSERT_NE(r, nullptr);
  // Either state of the tables passes, but flag and code must agree: a set bucket flag goes with
  // 6326, a clear one with 0.
  if (r->modes & QO_XTLIST_MODE_CS2_BUCKET) {
    EXPECT_EQ(r->dat2_code, 6326);
  } else {
    EXPECT_EQ(r->dat2_code, 0);
  }
  EXPECT_EQ(r->dat1_code, 0);
}

TEST_F(XtlistCache, VerticalTransformationRows) {
  // NZVD2009 height to Auckland 1946 height: a vertical offset between two vertical systems on
  // vertical datums.
  const qo_xtlist_xtf_cache *r = qo_factory_xtlist_cache_xtf_find(QO_TYPE_VERTTRAN, 4442);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->cs1_code, 4440);
  EXPECT_EQ(r->cs2_code, 5759);
  EXPECT_EQ(r->mth_code, 129616);
  EXPECT_EQ(r->dat1_code, 0);
  EXPECT_EQ(r->dat2_code, 0);
  // The whole mask is compared, so an extra flag such as grid or heights fails here, as does a
  // missing one.
  EXPECT_EQ(r->modes,
            static_cast<uint32_t>(QO_XTLIST_MODE_USABLE | QO_XTLIST_MODE_METADATA |
                                  QO_XTLIST_MODE_CS1_VCS | QO_XTLIST_MODE_CS2_VCS |
                                  QO_XTLIST_MODE_CS1_GRAVITY | QO_XTLIST_MODE_CS2_GRAVITY));
  // NAD83(2011) to NAVD88 height: from a geographic system, by a geoid grid that needs the
  // horizontal position, bound to that system.
  const qo_xtlist_xtf_cache *g = qo_factory_xtlist_cache_xtf_find(QO_TYPE_VERTTRAN, 6326);
  ASSERT_NE(g, nullptr);
  // The row is tied to geographic system 6319 through crs_code, a field that is 0 in a row with no
  // such tie, such as 1133.
  EXPECT_EQ(g->crs_code, 6319);
  EXPECT_TRUE(g->modes & QO_XTLIST_MODE_GRID);
  EXPECT_TRUE(g->modes & QO_XTLIST_MODE_NEEDS_COORDS);
  // The source side is geographic, so neither its vertical nor its gravity flag may be set; only
  // the target side is a vertical system.
  EXPECT_FALSE(g->modes & (QO_XTLIST_MODE_CS1_VCS | QO_XTLIST_MODE_CS1_GRAVITY));
  EXPECT_TRUE(g->modes & QO_XTLIST_MODE_CS2_VCS);
}

// Deprecated systems stay in the table and are found by code like others, so a successful find
// does not show that a system is current. The flag has to be tested.
TEST_F(XtlistCache, DiscontinuedSystems) {
  const qo_xtlist_xcs_cache *old = qo_factory_xtlist_cache_xcs_find(QO_TYPE_GEOGCS, 4001);
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(old->modes & QO_XTLIST_MODE_DEPRECATED);
  EXPECT_FALSE(qo_factory_xtlist_cache_xcs_find(QO_TYPE_GEOGCS, 4326)->modes &
               QO_XTLIST_MODE_DEPRECATED);
}

TEST_F(XtlistCache, CoordinateSystemRows) {
  const qo_xtlist_xcs_cache *wgs = qo_factory_xtlist_cache_xcs_find(QO_TYPE_GEOGCS, 4326);
  ASSERT_NE(wgs, nullptr);
  // Clears the metadata flag and the two lowest bits before comparing, so those three may have
  // either value while any other flag fails the test.
  EXPECT_EQ(wgs->modes & ~static_cast<uint32_t>(QO_XTLIST_MODE_METADATA | 0x3), 0u);
  const qo_xtlist_xcs_cache *utm = qo_factory_xtlist_cache_xcs_find(QO_TYPE_PROJCS, 32632);
  ASSERT_NE(utm, nullptr);
  EXPECT_TRUE(utm->modes & QO_XTLIST_MODE_METADATA);
  // UTM zone 32 runs from 6 to 12 degrees east: zones are 6 degrees wide counted from 180 west, so
  // 31 * 6 - 180 = 6.
  EXPECT_NEAR(utm->extent.left, 6.0, 1e-9);
  EXPECT_NEAR(utm->extent.right, 12.0, 1e-9);
  // The type is part of the key: 32632 was found among projected systems just above but is no
  // geographic system.
  EXPECT_EQ(qo_factory_xtlist_cache_xcs_find(QO_TYPE_GEOGCS, 32632), nullptr);
}

TEST_F(XtlistCache, UnknownCodesGetTheWorld) {
  // Starts with values that differ from the world extent, so the first pass proves that a failed
  // lookup still writes its outputs.
  qo_gcs_extent e{1, 2, 3, 4, 5, 6};
  double acc = 0;
  // Three ways to miss: a code with no row, a negative code, and a type that has no transformation
  // table.
  for (auto [type, code] : {std::pair<int32_t, int32_t>{QO_TYPE_GEOGTRAN, 31999},
                            {QO_TYPE_GEOGTRAN, -5},
                            {QO_TYPE_LINUNIT, 9001}}) {
    EXPECT_EQ(qo_factory_xtlist_cache_metadata_lookup(type, code, &e, &acc), 0);
    EXPECT_EQ(e.left, -180.0);
    EXPECT_EQ(e.south, -90.0);
    EXPECT_EQ(e.right, 180.0);
    EXPECT_EQ(e.north, 90.0);
    EXPECT_EQ(acc, 999.0);
  }
  // Both outputs are optional; with null pointers the return value alone tells whether the code is
  // known.
  EXPECT_EQ(qo_factory_xtlist_cache_metadata_lookup(QO_TYPE_GEOGTRAN, 1133, nullptr, nullptr), 1);
  EXPECT_EQ(qo_factory_xtlist_cache_extent_lookup(QO_TYPE_GEOGCS, 999999, &e), 0);
  EXPECT_EQ(e.right, 180.0);
}

TEST_F(XtlistCache, DataRecordCheckSeesDeprecation) {
  auto rec = std::make_unique<qo_factory_record>();
  EXPECT_EQ(qo_factory_xtlist_cache_get_data_rec(QO_TYPE_GEOGCS, 4326, rec.get(), 1), 1);
  EXPECT_STREQ(rec->name, "GCS_WGS_1984");
  EXPECT_EQ(qo_factory_xtlist_cache_get_data_rec(QO_TYPE_GEOGCS, 1, rec.get(), 1), 0);
  // The code exists, yet a null record gives 0, so the result also depends on having somewhere to
  // put the data.
  EXPECT_EQ(qo_factory_xtlist_cache_get_data_rec(QO_TYPE_GEOGCS, 4326, nullptr, 1), 0);
}

TEST_F(XtlistCache, ReloadKeepsTablesUntilDirectoryChanges) {
  // Kept for the whole test, since it reads the global table pointers directly while loads and
  // unloads replace them.
  qo_xtlist::CacheLock lock;
  // Kept only for comparing addresses: an unchanged pointer shows that the repeated load left the
  // table in place. It must not be dereferenced once the tables are discarded.
  const qo_vector *before = qo_factory_xtlist_gtf_cache_vec;
  qo_factory_xtlist_cache_load(QO_TYPE_GEOGTRAN, 0, nullptr);
  EXPECT_EQ(qo_factory_xtlist_gtf_cache_vec, before);
  qo_factory_xtlist_cache_load(QO_TYPE_GEOGTRAN, 0, "");
  EXPECT_EQ(qo_factory_xtlist_gtf_cache_vec, before);
  // Another directory discards every table; only those asked for come back.
  const std::string dir = TempDir(nullptr);
  qo_factory_xtlist_cache_load(QO_TYPE_GEOGTRAN, 0, dir.c_str());
  EXPECT_STREQ(qo_factory_xtlist_directory, dir.c_str());
  // The new directory is empty, so these rows still come from the built-in tables.
  EXPECT_GT(qo_factory_xtlist_cache_xtf_size(QO_TYPE_GEOGTRAN), 100);
  EXPECT_EQ(qo_factory_xtlist_vtf_cache_vec, nullptr);
  EXPECT_EQ(qo_factory_xtlist_gcs_cache_vec, nullptr);
  EXPECT_GT(qo_factory_xtlist_dir_time, 0);
  // Unload forgets the time, not the directory.
  qo_factory_xtlist_cache_unload();
  EXPECT_EQ(qo_factory_xtlist_dir_time, 0);
  EXPECT_EQ(qo_factory_xtlist_cache_xtf_size(QO_TYPE_GEOGTRAN), 0);
  EXPECT_EQ(qo_factory_xtlist_cache_xtf_find(QO_TYPE_GEOGTRAN, 1133), nullptr);
  EXPECT_STREQ(qo_factory_xtlist_directory, dir.c_str());
  // rmdir removes only an empty directory, which this one is as long as loading writes nothing
  // into it.
  rmdir(dir.c_str());
  // Restores the full set for the tests that follow, because suite setup does not run again
  // between them. The null directory also drops the temporary path, as the next check shows.
  qo_factory_xtlist_cache_load(QO_TYPE_GEOGTRAN | QO_TYPE_VERTTRAN,
                               QO_TYPE_GEOGCS | QO_TYPE_PROJCS | QO_TYPE_VERTCS, nullptr);
  EXPECT_EQ(qo_factory_xtlist_directory[0], '\0');
  EXPECT_NE(qo_factory_xtlist_cache_xcs_find(QO_TYPE_PROJCS, 32632), nullptr);
}

// Gives each dump test its own data home, since dumps are written only below it. The cached tables
// are still shared through the base fixture.
class XtlistDump : public XtlistCache {
 protected:
  void SetUp() override {
    home_ = TempDir(nullptr);
    qo_datahome_setdir(home_.c_str());
  }
  void TearDown() override {
    // The data home is reset first, so the process is not left pointing at a directory that is
    // about to be deleted.
    qo_datahome_setdir(nullptr);
    // With an error code argument remove_all reports trouble there instead of throwing, so a
    // failed cleanup does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string home_;
};

TEST_F(XtlistDump, TextAndCsvLines) {
  qo_xtlist::CacheLock lock;
  const std::string sub = home_ + "/dumps";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  // The last argument picks the format: 0 writes a .txt file and 1 a .csv file, both named after
  // the table's abbreviation, here gtf.
  qo_factory_xtlist_cache_save_xtf_fmt(qo_factory_xtlist_gtf_cache_vec, QO_TYPE_GEOGTRAN,
                                       sub.c_str(), 0);
  qo_factory_xtlist_cache_save_xtf_fmt(qo_factory_xtlist_gtf_cache_vec, QO_TYPE_GEOGTRAN,
                                       sub.c_str(), 1);
  qo_factory_xtlist_cache_save_xcs_fmt(qo_factory_xtlist_gcs_cache_vec, QO_TYPE_GEOGCS, sub.c_str(),
                                       0);
  qo_factory_xtlist_cache_save_xcs_fmt(qo_factory_xtlist_gcs_cache_vec, QO_TYPE_GEOGCS, sub.c_str(),
                                       1);
  qo_factory_xtlist_cache_save_xcs_fmt(qo_factory_xtlist_gcs_cache_vec, QO_TYPE_GEOGCS, sub.c_str(),
                                       2);  // unknown format: nothing
  const std::string txt = Slurp(sub + "/xtlist_gtf.txt");
  // rfind with position 0 can match only at the very start, so this checks how the file begins
  // without scanning the rest.
  EXPECT_EQ(txt.rfind("modes:\n  C: is custom\n", 0), 0u);
  EXPECT_NE(txt.find("\n   xtf     cs1     cs2    dat1    dat2     crs  method  modes"),
            std::string::npos);
  const qo_xtlist_xtf_cache *r = qo_factory_xtlist_cache_xtf_find(QO_TYPE_GEOGTRAN, 1133);
  ASSERT_NE(r, nullptr);
  char line[256];
  // The leading newline ties the match to the start of a line. The ensemble codes are taken from
  // the row because they depend on the tables, and the last column shows the usable, metadata and
  // heights flags with dashes for those not set.
  std::snprintf(line, sizeof line, "\n  1133    4230    4326  %6d  %6d       0    9603  --U---MH",
                r->dat1_code, r->dat2_code);
  EXPECT_NE(txt.find(line), std::string::npos) << line;
  EXPECT_NE(txt.find("  ED_1950_To_WGS_1984_1\n"), std::string::npos);
  const std::string csv = Slurp(sub + "/xtlist_gtf.csv");
  EXPECT_EQ(csv.rfind("XTF_CODE,CS1_CODE,CS2_CODE,DAT1_CODE,DAT2_CODE,CRS_CODE,MTH_CODE,MODES,"
                      "LLON,SLAT,RLON,NLAT,ACCURACY,NAME\n",
                      0),
            0u);
  EXPECT_NE(csv.find("\n1133,4230,4326,"), std::string::npos);
  const std::string gcs = Slurp(sub + "/xtlist_gcs.txt");
  EXPECT_NE(gcs.find("  4326  --M    ("), std::string::npos);
  EXPECT_NE(gcs.find(")  GCS_WGS_1984\n"), std::string::npos);
  EXPECT_NE(Slurp(sub + "/xtlist_gcs.csv").find("\n4326,\"--M\","), std::string::npos);
  struct stat st;
  // Format 2 must not leave a file without an extension behind.
  EXPECT_NE(stat((sub + "/xtlist_gcs").c_str(), &st), 0);
  // A table that is not loaded has its dump deleted.
  qo_factory_xtlist_cache_save_xcs_fmt(nullptr, QO_TYPE_GEOGCS, sub.c_str(), 0);
  EXPECT_NE(stat((sub + "/xtlist_gcs.txt").c_str(), &st), 0);
  // Only the requested format is deleted: the call above removed the .txt file, and the .csv
  // written earlier stays.
  EXPECT_EQ(stat((sub + "/xtlist_gcs.csv").c_str(), &st), 0);
}

TEST_F(XtlistDump, NothingIsWrittenOutsideTheDataHome) {
  qo_xtlist::CacheLock lock;
  const std::string outside = TempDir(nullptr);
  struct stat st;
  // substr(5) cuts "/tmp/" off, so the second path has the form /tmp/xtlist_A/../xtlist_B. It
  // begins with the data home as text but resolves to the outside directory, so comparing prefixes
  // alone would let it through.
  for (const std::string &dir : {outside, home_ + "/../" + outside.substr(5), std::string("")}) {
    qo_factory_xtlist_cache_save_xtf_fmt(qo_factory_xtlist_gtf_cache_vec, QO_TYPE_GEOGTRAN,
                                         dir.c_str(), 0);
  }
  qo_factory_xtlist_cache_save_xtf_fmt(qo_factory_xtlist_gtf_cache_vec, QO_TYPE_GEOGTRAN, nullptr,
                                       0);
  // The first two paths in the loop lead to this same directory, so one check serves both.
  EXPECT_NE(stat((outside + "/xtlist_gtf.txt").c_str(), &st), 0);
  // A link planted inside the data home does not lead the dump out of it.
  const std::string link = home_ + "/escape";
  ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
  qo_factory_xtlist_cache_save_xtf_fmt(qo_factory_xtlist_gtf_cache_vec, QO_TYPE_GEOGTRAN,
                                       link.c_str(), 0);
  EXPECT_NE(stat((outside + "/xtlist_gtf.txt").c_str(), &st), 0);
  const std::string target = outside + "/victim";
  // Here the directory is allowed but the dump's own file name is a link. Its target does not
  // exist yet, so a write that followed the link would create it, and the stat below would find
  // it.
  ASSERT_EQ(symlink(target.c_str(), (home_ + "/xtlist_gtf.txt").c_str()), 0);
  qo_factory_xtlist_cache_save_xtf_fmt(qo_factory_xtlist_gtf_cache_vec, QO_TYPE_GEOGTRAN,
                                       home_.c_str(), 0);
  EXPECT_NE(stat(target.c_str(), &st), 0);
  // A type without an abbreviation still gets a plain name inside the directory.
  qo_factory_xtlist_cache_save_xcs_fmt(qo_factory_xtlist_gcs_cache_vec, 0x7, home_.c_str(), 0);
  // With no abbreviation for the type, the part between the underscore and the extension is simply
  // empty.
  EXPECT_EQ(stat((home_ + "/xtlist_.txt").c_str(), &st), 0);
  std::error_code ec;
  // This directory lies beside the data home, not in it, so TearDown does not remove it.
  std::filesystem::remove_all(outside, ec);
}

}  // namespace

}  // namespace xtlist_cache_test
