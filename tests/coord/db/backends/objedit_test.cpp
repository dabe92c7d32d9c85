// The directory database of CSV files: options, file names, loading with its messages, the
// duplicate step and the old files, saving (read back identical, per-file and single-file), and
// a definition there overriding the built-in one for the factory.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_objedit.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/backends/db_files.h"

namespace objedit_test {

namespace {

using db_files::Files;
using db_files::Messages;
using db_files::Read;
using db_files::Write;

std::string TempDir() {
  return db_files::TempDir("objedit");
}

// Opens dir as an objedit database. The default mode 1 allows changes, and tests pass 0 to get a
// database that refuses them. Callers take an id above 0 as success.
int32_t Open(const std::string &dir, const char *options = "", int32_t mode = 1,
             const char *language = "") {
  return db_files::OpenDirectory("objedit", dir, options, mode, language);
}

// Every record of every table, as its bytes, in table order.
std::vector<std::string> Dump(int32_t id) {
  // Both dumps of a round trip walk the same table list, so equal contents line up index by index.
  return db_files::DumpRecords(id, qo_db_csv_data_tbl);
}

TEST(Objedit, Options) {
  // The options are bits that add up: "ml" is 0x2, as the spellings of multi-line below show,
  // which leaves 0x1 for "macro".
  EXPECT_EQ(qo_db_objedit_opts("macro+ml"), 0x3);
  // One word may set several bits: "SF" gives 0x8 and 0x4 together, and its case does not matter.
  EXPECT_EQ(qo_db_objedit_opts("SF"), 0xc);
  // A bar separates words just as a plus does. The 0x4 in this result is also one of the two bits
  // that "SF" sets.
  EXPECT_EQ(qo_db_objedit_opts("objname|nosynauths"), 0x104);
  // An unquoted hyphen keeps the name from being recognised, so the result is 0. Quotes, an
  // underscore or the joined spelling all give 0x2.
  EXPECT_EQ(qo_db_objedit_opts("multi-line"), 0);
  EXPECT_EQ(qo_db_objedit_opts("\"multi-line\""), 0x2);
  EXPECT_EQ(qo_db_objedit_opts("multi_line"), 0x2);
  // The unknown word is skipped without spoiling the known one beside it.
  EXPECT_EQ(qo_db_objedit_opts("MultiLine+whatever"), 0x2);
  EXPECT_EQ(qo_db_objedit_opts(""), 0);
}

TEST(Objedit, FileNamesAreSearchedInOrder) {
  const std::string dir = TempDir();
  // path receives the full path and slot the bare file name. The return value is 1 when an
  // existing file was found and 0 when none was.
  char path[QO_PATH_SIZE], slot[QO_DB_FF_FILE_SIZE];
  // Both candidates exist, so the result shows the order of preference: gcs.txt comes before
  // geogcs.txt, and further down the bare name gcs comes before both.
  Write(dir + "/geogcs.txt", "");
  Write(dir + "/gcs.txt", "");
  EXPECT_EQ(qo_db_objedit_pathname(path, slot, dir.c_str(), "", QO_TYPE_GEOGCS, 1), 1);
  EXPECT_STREQ(slot, "gcs.txt");
  Write(dir + "/gcs", "");
  EXPECT_EQ(qo_db_objedit_pathname(path, slot, dir.c_str(), "", QO_TYPE_GEOGCS, 1), 1);
  EXPECT_STREQ(slot, "gcs");
  // The file without a language does not stand in for one with a language. Asked for "de", the
  // search returns 0 and puts the default name geogcs_syn_de.txt in slot.
  Write(dir + "/gcs_syn.txt", "");
  EXPECT_EQ(qo_db_objedit_pathname(path, slot, dir.c_str(), "de", QO_TYPE_GEOGCS, 8), 0);
  EXPECT_STREQ(slot, "geogcs_syn_de.txt");
  Write(dir + "/gcs_syn_de.txt", "");
  EXPECT_EQ(qo_db_objedit_pathname(path, slot, dir.c_str(), "de", QO_TYPE_GEOGCS, 8), 1);
  EXPECT_STREQ(slot, "gcs_syn_de.txt");
  // With no datum file present, the call returns 0 but still fills slot with the default name.
  EXPECT_EQ(qo_db_objedit_pathname(path, slot, dir.c_str(), "", QO_TYPE_DATUM, 129), 0);
  EXPECT_STREQ(slot, "datum_dat.txt");
}

TEST(Objedit, OpenChecksTheDirectory) {
  qo_factory_init(nullptr, 1);
  qo_database_spec spec{};
  std::strcpy(spec.name, "objedit");
  spec.objtypes = QO_FACTORY_ALL_OBJTYPES;
  spec.rectypes = QO_DB_REC_ALL;
  qo_errext err{};
  // No path has been set yet, and that has an error code of its own, 125, apart from the 127 for a
  // directory that is missing.
  EXPECT_EQ(qo_database_open(&spec, &err), -1);
  EXPECT_EQ(err.code, 125);
  const std::string dir = TempDir();
  std::strcpy(spec.path, (dir + "/not/there").c_str());
  EXPECT_EQ(qo_database_open(&spec, &err), -1);
  EXPECT_EQ(err.code, 127);
  // A plain file stands where a directory would be needed, so nothing can be created below it and
  // the open fails with 522 even in read-write mode.
  Write(dir + "/plain", "");
  std::strcpy(spec.path, (dir + "/plain/sub").c_str());
  // The mode decides what happens to a missing directory. With 0 the open above fails, and with 1
  // it tries to create the path.
  spec.mode = 1;
  EXPECT_EQ(qo_database_open(&spec, &err), -1);
  EXPECT_EQ(err.code, 522);
  std::strcpy(spec.path, (dir + "/not/there").c_str());
  // The same path that gave 127 now opens, with both missing levels, "not" and "there", created on
  // the way.
  const int32_t id = qo_database_open(&spec, &err);
  ASSERT_GT(id, 0);
  EXPECT_TRUE(qo_path_dir_exists((dir + "/not/there").c_str()));
  qo_database_close(id);
}

TEST(Objedit, LoadingReportsBadLinesAndDropsDuplicates) {
  const std::string dir = TempDir();
  Write(dir + "/gcs_rng.txt",
        "# ranges\n"
        "600000, 600099, ACME\n"
        "1024, 2000, ACME\n"
        "600050, 600150, ACME\n");
  Write(dir + "/gcs.txt",
        "# user systems\n"
        "600001, GCS_Foo, 6326, 8901, 9122\n"
        "\n"
        "600002, \"gcs foo\", 6326, 8901, 9122\n"
        "600001, GCS_Bar, 6326, 8901, 9122\n"
        "600003, \"GCS_Quote, 6326, 8901, 9122\n"
        "600004, GCS_Two, 6326, \\\n"
        "   8901, 9122\n"
        "600005, GCS_Bad, 12345678, 8901, 9122\n"
        "600006, GCS_Last, 6326, 8901, 9122\n"
        "600007, GCS_Cut, 6326, 8901, \\\n");
  Write(dir + "/gcs_syn.txt", "  # note\n12, # note\nsyn1, GCS_Foo\n");
  Write(dir + "/dat_aco.txt", "6326, 1262\n");
  // Set up before the open, because the messages checked below are raised while the files are
  // loaded.
  Messages m;
  const int32_t id = Open(dir);
  ASSERT_GT(id, 0);
  EXPECT_TRUE(m.Has(135, "gcs_rng.txt: 3", "1024, 32767, EPSG, "));
  EXPECT_TRUE(m.Has(135, "gcs_rng.txt: 4", "600000, 600099, ACME, "));
  EXPECT_TRUE(m.Has(106, "gcs.txt: 6"));
  // The value 12345678 stands in the datum field. The message names the refused value, and the
  // whole record is dropped.
  EXPECT_TRUE(m.Has(206, "gcs.txt: 9", "12345678"));
  EXPECT_TRUE(m.Has(129, "gcs.txt: 4", "GCS_Foo"));
  EXPECT_TRUE(m.Has(102, "gcs.txt: 5", "600001"));
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_CODERANGE), 1);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 3);
  // "12, # note" is a record whose second field is "# note"; the codec refuses its code.
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM), 2);
  auto rec = std::make_unique<qo_factory_record>();
  // This record was split by a backslash at the end of the line, so finding it shows that the two
  // halves were joined.
  const int32_t two = 600004;
  ASSERT_EQ(qo_database_search(id, nullptr, QO_TYPE_GEOGCS, 1, &two, 1, rec.get()), 0);
  EXPECT_STREQ(rec->name, "GCS_Two");
  // Datums hold no areacode table.
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_DATUM, QO_DB_REC_AREACODE), 0);
  // Record types that no file supplied stay out of the database's mask.
  EXPECT_FALSE(qo_database_rectypes(id) & QO_DB_REC_EPOCH);
  qo_database_close(id);
  // Nothing changed, so nothing was written back.
  EXPECT_EQ(Files(dir),
            (std::set<std::string>{"gcs_rng.txt", "gcs.txt", "gcs_syn.txt", "dat_aco.txt"}));
}

TEST(Objedit, SavedDirectoryReadsBackIdentical) {
  // The round trip runs once for each layout and spelling option, every time in a fresh directory.
  for (const char *options : {"", "macro+ml+objname", "sf", "sf+macro+ml"}) {
    SCOPED_TRACE(options);
    const std::string dir = TempDir();
    std::vector<std::string> before;
    {
      const int32_t id = Open(dir, options);
      ASSERT_GT(id, 0);
      // The range comes first and covers both user codes added below, 600001 and 600002.
      const qo_db_rec_coderange rng{600000, 600099, "ACME", "1"};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_CODERANGE, &rng, nullptr), 0);
      auto rec = std::make_unique<qo_factory_record>();
      for (int32_t code : {600002, 600001}) {
        // Clears the padding and the rest of the previous name as well. Records are compared byte
        // by byte, so any leftover would count as a difference.
        std::memset(rec.get(), 0, sizeof *rec);
        std::snprintf(rec->name, sizeof rec->name, "GCS_User_%d", code);
        rec->data.geogcs = {code, 6326, 8901, 9122, code == 600001 ? 9001 : 0};
        ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, rec.get(), nullptr), 0);
      }
      std::memset(rec.get(), 0, sizeof *rec);
      // The name goes into the UTF-16 field and has a non-ASCII letter, so the file's text
      // encoding is tested too. The copy adds no terminator and relies on the memset before it.
      const std::u16string uname = u"Sphère d'essai";
      std::copy(uname.begin(), uname.end(), rec->uname);
      // The flattening 1 / 298.257223563 has no short decimal form. The comparison is by bytes, so
      // the text in the file must carry enough digits to restore the same double.
      rec->data.spheroid = {7030, 9001, 6378137.0, 1 / 298.257223563};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_SPHEROID, QO_DB_REC_DATA, rec.get(), nullptr), 0);
      const qo_db_rec_synonym syns[] = {{"Alias A", "GCS_User_600001", "", 0},
                                        {"Alias B", "GCS_User_600002", "ACME", 1}};
      for (const auto &s : syns) {
        ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s, nullptr), 0);
      }
      const qo_db_rec_defstring def{600001, "QO_GCS_USER_ONE"};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, &def, nullptr), 0);
      const qo_db_rec_deprecated dep{600002, 0x80};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, &dep, nullptr), 0);
      const qo_db_rec_areacode aco{1188, 1262, 2.5};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGTRAN, QO_DB_REC_AREACODE, &aco, nullptr), 0);
      qo_db_data_extent ext;
      std::memset(&ext, 0, sizeof ext);
      // Field by field, so the padding after the name stays zero.
      ext.code = 1262;
      std::strcpy(ext.name, "World");
      ext.south = -90;
      ext.north = 90;
      ext.left = -180;
      ext.right = 180;
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_EXTENT, QO_DB_REC_DATA, &ext, nullptr), 0);
      // Taken while the database is open and before anything is saved. There is no explicit flush,
      // so it is the close that writes the files.
      before = Dump(id);
      qo_database_close(id);
    }
    for (const std::string &f : Files(dir)) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    Messages m;
    const int32_t id = Open(dir, options);
    ASSERT_GT(id, 0);
    // The writer's own output must load without any of these three messages.
    EXPECT_EQ(m.Count(101) + m.Count(106) + m.Count(103), 0u);
    const std::vector<std::string> after = Dump(id);
    // An ASSERT, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); i++) {
      // The records are raw bytes, so a plain EXPECT_TRUE is used with the record number and the
      // offset of the first difference, instead of printing both values.
      EXPECT_TRUE(after[i] == before[i])
          << "record " << i << " of " << before[i].substr(0, 12) << " first difference at "
          << std::mismatch(after[i].begin(), after[i].end(), before[i].begin()).first -
                 after[i].begin();
    }
    qo_database_close(id);
  }
}

TEST(Objedit, PerFileSaveWritesChangedTablesWithHeaders) {
  // Neither file has a header. One table will be changed and the other left alone, so a header in
  // the result shows which file was rewritten.
  const std::string dir = TempDir();
  Write(dir + "/gcs_syn.txt", "syn1, GCS_WGS_1984\n");
  Write(dir + "/pcs_syn.txt", "syn2, WGS_1984_Web_Mercator\n");
  const int32_t id = Open(dir, "nosynauths");
  ASSERT_GT(id, 0);
  // s carries an authority and t does not. Under "nosynauths" both adds succeed, but syn0 is
  // missing from the saved file while syn3 is there.
  const qo_db_rec_synonym s{"syn0", "GCS_WGS_1984", "EPSG", 0}, t{"syn3", "GCS_WGS_1984", "", 0};
  ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s, nullptr), 0);
  ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &t, nullptr), 0);
  const qo_db_rec_gcsvcs g{4326, 4979, 0};
  ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_GCSVCS, &g, nullptr), 0);
  ASSERT_EQ(qo_database_flush(id, 0, 0, nullptr), 0);
  // Its content is unchanged down to the missing header and quotes, so a flush of everything still
  // skips tables without changes.
  EXPECT_EQ(Read(dir + "/pcs_syn.txt"), "syn2, WGS_1984_Web_Mercator\n");
  const std::string rule = "#" + std::string(102, '-') + "\n";
  // The table goes back to gcs_syn.txt, the name it was loaded from, and not to the default
  // geogcs_syn.txt. The loaded line is rewritten in full form, with quotes and the two optional
  // fields.
  EXPECT_EQ(Read(dir + "/gcs_syn.txt"),
            rule +
                "# GEOGCS synonym table\n#\n# syntax: [GEOGCS,] \"synonym-name\", "
                "\"actual-name\" [, mistake (T|F) [, \"authority\"]]\n" +
                rule +
                "\n\"syn1\", \"GCS_WGS_1984\", FALSE, \"\"\n"
                "\"syn3\", \"GCS_WGS_1984\", FALSE, \"\"\n");
  // No file supplied this table, so it is saved under the default name, with the geogcs prefix.
  EXPECT_NE(Read(dir + "/geogcs_gve.txt").find("# GCS-VCS equivalence table\n"), std::string::npos);
  // Emptying a table and flushing removes its file.
  ASSERT_EQ(qo_database_delete(id, QO_TYPE_PROJCS, QO_DB_REC_SYNONYM, nullptr), 0);
  ASSERT_EQ(qo_database_flush(id, QO_TYPE_PROJCS, QO_DB_REC_SYNONYM, nullptr), 0);
  EXPECT_EQ(Files(dir).count("pcs_syn.txt"), 0u);
  qo_database_close(id);

  // A database opened without read-write writes nothing.
  const int32_t ro = Open(dir, "", 0);
  ASSERT_GT(ro, 0);
  EXPECT_EQ(qo_database_addrec(ro, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &t, nullptr), -1);
  // Taken before the close, so that the comparison covers whatever the close might write.
  const auto files = Files(dir);
  qo_database_close(ro);
  EXPECT_EQ(Files(dir), files);
}

// A table that cannot be put in place leaves what was there and no partial file behind.
TEST(Objedit, FailedSaveLeavesNoPartialFile) {
  const std::string dir = TempDir();
  // Opened while the directory is still empty, so loading does not meet the obstacle that is
  // created next.
  const int32_t id = Open(dir);
  ASSERT_GT(id, 0);
  // The table's file name is taken by a directory: the rename over it fails.
  ASSERT_EQ(mkdir((dir + "/geogcs_syn.txt").c_str(), 0700), 0);
  // A file inside the blocking directory shows afterwards that its contents were left alone.
  Write(dir + "/geogcs_syn.txt/keep", "kept");
  const qo_db_rec_synonym s{"syn", "WGS_1984", "", 0};
  ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s, nullptr), 0);
  // The flush returns 0 although the table cannot be put in place, so the outcome has to be
  // checked in the directory itself.
  ASSERT_EQ(qo_database_flush(id, 0, 0, nullptr), 0);
  qo_database_close(id);
  // Checked after the close, so neither the flush nor the close may leave a temporary file.
  EXPECT_EQ(Files(dir), std::set<std::string>{"geogcs_syn.txt"});
  EXPECT_EQ(Read(dir + "/geogcs_syn.txt/keep"), "kept");
}

TEST(Objedit, SingleFileLayoutNamesItsTypes) {
  const std::string dir = TempDir();
  // The first field names the object type in any case, but only by its full name: "foo" and the
  // short "gcs" are not taken. That leaves b and d for GEOGCS and c for PROJCS.
  Write(dir + "/qo_all_syn.txt",
        "foo, bar\n"
        "gcs, a, GCS_WGS_1984\n"
        "GEOGCS, b, GCS_WGS_1984\n"
        "projcs, c, WGS_1984_Web_Mercator\n"
        "geogcs, d, GCS_WGS_1984\n");
  // The codes differ but the names are equal once case and the blank are ignored, so the second
  // line is reported as a duplicate name.
  Write(dir + "/qo_all_dat.txt",
        "GEOGCS, 4326, GCS_A, 6326, 8901, 9122\n"
        "GEOGCS, 4269, gcs a, 6269, 8901, 9122\n");
  // A file without records does not count as supplying its type, so the epoch bit stays out of the
  // mask below.
  Write(dir + "/qo_all_epc.txt", "# comments only\n");
  Messages m;
  const int32_t id = Open(dir, "sf");
  ASSERT_GT(id, 0);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM), 2);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_PROJCS, QO_DB_REC_SYNONYM), 1);
  EXPECT_TRUE(m.Has(129, "qo_all_dat.txt: 2", "GCS_A"));
  EXPECT_FALSE(qo_database_rectypes(id) & QO_DB_REC_EPOCH);
  // A flush of one table writes nothing in this layout; the close writes every file.
  const qo_db_rec_synonym s{"e", "GCS_WGS_1984", "", 0};
  ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s, nullptr), 0);
  ASSERT_EQ(qo_database_flush(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, nullptr), 0);
  // Still the three files written by the test itself.
  EXPECT_EQ(Files(dir).size(), 3u);
  qo_database_close(id);
  const std::string syn = Read(dir + "/qo_all_syn.txt");
  // Tables of different object types share one file, each under its own header, with GEOGCS placed
  // before PROJCS.
  const size_t g = syn.find("# GEOGCS synonym table"), p = syn.find("# PROJCS synonym table");
  ASSERT_NE(g, std::string::npos);
  ASSERT_NE(p, std::string::npos);
  EXPECT_LT(g, p);
  EXPECT_NE(syn.find("GEOGCS, \"e\", \"GCS_WGS_1984\", FALSE, \"\"\n"), std::string::npos);
  EXPECT_NE(syn.find("# syntax: GEOGCS, "), std::string::npos);
  // The three files have become 16, since the close writes the whole layout, including files for
  // record types that gained no records.
  EXPECT_EQ(Files(dir).size(), 16u);
}

// A writer given an open file appends its table's block, written or not, with the empty line
// that ends a block of the single-file layout.
TEST(Objedit, TableWriterAppendsItsBlockToAnOpenFile) {
  const std::string dir = TempDir();
  // Opened without options. The single-file form comes only from the "sf" flags given to the
  // writer below.
  const int32_t id = Open(dir);
  ASSERT_GT(id, 0);
  const qo_db_rec_synonym s{"syn", "WGS_1984", "", 0};
  ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s, nullptr), 0);
  // The writer works on a table node and not on a database id, so the test goes through the
  // database's data pointer to the node for GEOGCS.
  qo_database *db = qo_factory_database_find(id);
  qo_db_ff_obj_tbl *node =
      qo_db_ff_obj_tbl_find(static_cast<qo_db_ff_obj_tbl *>(db->data), QO_TYPE_GEOGCS);
  ASSERT_NE(node, nullptr);
  // A temporary file is open for both writing and reading and disappears when closed, so it leaves
  // nothing in dir.
  FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  qo_db_objedit_save_syns(f, dir.c_str(), qo_db_csv_find_data(QO_TYPE_GEOGCS), node,
                          qo_db_objedit_opts("sf"));
  // Moves back to the start. Without this the read would begin where the writer stopped.
  std::rewind(f);
  std::string text;
  // c is an int so that EOF stays distinct from every byte value.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  EXPECT_NE(text.find("# syntax: GEOGCS, \"synonym-name\""), std::string::npos) << text;
  EXPECT_NE(text.find("\nGEOGCS, \"syn\", \"WGS_1984\", FALSE, \"\"\n\n"), std::string::npos)
      << text;
  // Slot 3 belongs to synonyms, whose record type is 8, or 1 shifted left by 3. The writer has
  // marked the table as saved, which is why the close below creates no file.
  EXPECT_EQ(node->dirty[3], 0);
  qo_database_close(id);
  EXPECT_TRUE(Files(dir).empty());
}

TEST(Objedit, OldAreainfoAndMetadataFiles) {
  const std::string dir = TempDir();
  // One old file serves several object types. The second field of each line decides which table
  // the record goes to, so each type gets one.
  Write(dir + "/areainfo.txt",
        "4326, geogcs, World, Continent\n"
        "3857, projcs, World, Continent\n");
  // The last field is an area code, or 0 when there is none. The first two lines describe the same
  // area with 0 and so share one new extent, while the third refers to 1262. That makes two
  // extents from three lines.
  Write(dir + "/metadata.txt",
        "4326, geogcs, \"Somewhere\", -10, -5, 10, 5, 0, 0.0174532925199433, 3, 0\n"
        "4269, geogcs, \"Somewhere\", -10, -5, 10, 5, 0, 0.0174532925199433, 4, 0\n"
        "3857, projcs, \"Known\", -180, -85, 180, 85, 0, 0.0174532925199433, 1, 1262\n");
  const int32_t id = Open(dir);
  ASSERT_GT(id, 0);
  EXPECT_TRUE(qo_database_rectypes(id) & QO_DB_REC_AREAINFO);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_AREAINFO), 1);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_PROJCS, QO_DB_REC_AREAINFO), 1);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_AREACODE), 2);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_EXTENT, QO_DB_REC_DATA), 2);
  auto rec = std::make_unique<qo_factory_record>();
  const int32_t code = 4269;
  ASSERT_EQ(
      qo_database_search(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_AREACODE, &code, 1, rec.get()), 0);
  // 280000 is the code given to the new extent. It is looked up through 4269, the second line with
  // that area, so the line reused the extent instead of getting another.
  EXPECT_EQ(reinterpret_cast<qo_db_rec_areacode *>(rec.get())->area_code, 280000);
  qo_database_close(id);
}

// A definition in a user directory overrides the built-in one: the factory, searching newest
// database first, finds it by code and by name.
TEST(Objedit, UserDefinitionOverridesTheBuiltIn) {
  const std::string dir = TempDir();
  // Has the code of the built-in WGS 1984 system but another name and, in the last field, 9102 for
  // 9122, so the two definitions can be told apart.
  Write(dir + "/gcs.txt", "4326, WGS_1984_Override, 6326, 8901, 9102\n");
  const int32_t id = Open(dir, "", 0);
  ASSERT_GT(id, 0);
  auto rec = std::make_unique<qo_factory_record>();
  // Database id 0 searches across the open databases instead of a single one. The dbid in the
  // result tells which of them answered.
  ASSERT_EQ(qo_database_search(0, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA, "WGS_1984_Override",
                               QO_DB_SEARCH_NAME, rec.get()),
            0);
  EXPECT_EQ(rec->dbid, id);
  qo_errext err{};
  // Creates the object by code through the factory, not just the record. The caller owns the
  // result and deletes it.
  qo_struct_t *gcs = qo_factory_geogcs_errext(4326, &err);
  ASSERT_NE(gcs, nullptr) << err.code << " " << err.routine << " " << err.text;
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_object_name(gcs, name), "WGS_1984_Override");
  qo_object_del(gcs);
  // The way back, from name to object, must lead to the same code.
  qo_struct_t *by_name = qo_factory_object_from_string_by_type(QO_TYPE_GEOGCS, "WGS_1984_Override");
  ASSERT_NE(by_name, nullptr);
  EXPECT_EQ(qo_object_code(by_name), 4326);
  qo_object_del(by_name);
  qo_database_close(id);
  // Objects cached from the closed directory would otherwise keep serving the override for 4326 to
  // tests that run later in this process.
  qo_factory_invalidate_caches();
}

}  // namespace

}  // namespace objedit_test
