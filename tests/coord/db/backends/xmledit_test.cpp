// The directory database of XML files: options, file names, loading with its messages and the
// duplicate checks, a directory written and read back identical, the file layout, what save
// writes and deletes, and a file cut off or hostile.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/backends/db_files.h"
#include "coord/db/backends/qo_db_xml.h"
#include "coord/db/factory/qo_factory.h"

namespace xmledit_test {

namespace {

using db_files::Files;
using db_files::Messages;
using db_files::Read;
using db_files::Write;

// Opens dir through the xmledit back-end and returns the database id, which the tests take as good
// when above 0. Mode 1, the default, is read-write; 0 opens the directory for reading only. The
// caller closes the id.
int32_t Open(const std::string &dir, const char *options = "", int32_t mode = 1,
             const char *language = "") {
  return db_files::OpenDirectory("xmledit", dir, options, mode, language);
}

// Every record of every table, as its bytes, in table order.
std::vector<std::string> Dump(int32_t id) {
  return db_files::DumpRecords(id, qo_db_xml_tbl);
}

TEST(Xmledit, Options) {
  // Options add up as bits, so two names give one mask: 0x81 is 0x80 plus 0x1.
  EXPECT_EQ(qo_db_xmledit_opts("macro|validate"), 0x81);
  // The hyphenated spelling counts only together with its double quotes; bare, as two lines down,
  // it gives 0.
  EXPECT_EQ(qo_db_xmledit_opts("\"multi-line\""), 0x2);
  EXPECT_EQ(qo_db_xmledit_opts("multiline"), 0x2);
  EXPECT_EQ(qo_db_xmledit_opts("multi-line"), 0);
  // Letter case does not matter, and an unknown word adds nothing: ml gives 0x2, NoSynAuths 0x100,
  // and "other" leaves the sum at 0x102.
  EXPECT_EQ(qo_db_xmledit_opts("ml+NoSynAuths+other"), 0x102);
  EXPECT_EQ(qo_db_xmledit_opts(nullptr), 0);
}

TEST(Xmledit, FileNamesAreSearchedInOrder) {
  const std::string dir = db_files::TempDir("xmledit");
  char path[QO_PATH_SIZE], slot[QO_DB_FF_FILE_SIZE];
  // With no file on disk the result is 0, yet slot is still filled, with the long unsuffixed name.
  // A new table is saved under that name.
  EXPECT_EQ(qo_db_xmledit_pathname(path, slot, dir.c_str(), "de", QO_TYPE_GEOGCS, 1), 0);
  EXPECT_STREQ(slot, "geogcs_dat.xml");
  // The files are created from the last choice to the first, so each new one must take over from
  // the one before: geogcs_dat.xml, then gcs_dat.xml, then gcs_dat_de.xml. The earlier files stay
  // in place, which is what makes the order visible.
  Write(dir + "/geogcs_dat.xml", "<QO/>");
  EXPECT_EQ(qo_db_xmledit_pathname(path, slot, dir.c_str(), "de", QO_TYPE_GEOGCS, 1), 1);
  EXPECT_EQ(path, dir + "/geogcs_dat.xml");
  Write(dir + "/gcs_dat.xml", "<QO/>");
  EXPECT_EQ(qo_db_xmledit_pathname(path, slot, dir.c_str(), "de", QO_TYPE_GEOGCS, 1), 1);
  EXPECT_STREQ(slot, "gcs_dat.xml");
  Write(dir + "/gcs_dat_de.xml", "<QO/>");
  EXPECT_EQ(qo_db_xmledit_pathname(path, slot, dir.c_str(), "de", QO_TYPE_GEOGCS, 1), 1);
  EXPECT_STREQ(slot, "gcs_dat_de.xml");
  // An empty language never tries the suffixed names.
  EXPECT_EQ(qo_db_xmledit_pathname(path, slot, dir.c_str(), "", QO_TYPE_GEOGCS, 1), 1);
  EXPECT_STREQ(slot, "gcs_dat.xml");
}

TEST(Xmledit, LoadingReportsBadRecordsAndDropsDuplicates) {
  // Both passes load the same two files; only the duplicate checks differ. Messages 135 and 101
  // are expected either way, 129 and 102 are looked for under validate.
  for (const bool validate : {false, true}) {
    SCOPED_TRACE(validate);
    const std::string dir = db_files::TempDir("xmledit");
    // The first range is free. The second, 1024 to 2000, falls inside the EPSG range 1024 to
    // 32767, so it is reported as record 2 and dropped, leaving a range count of 1.
    Write(dir + "/gcs_rng.xml",
          "<QO><GEOGCS min_code=\"600000\" max_code=\"600099\" authority=\"ACME\"/>"
          "<GEOGCS min_code=\"1024\" max_code=\"2000\" authority=\"ACME\"/></QO>");
    // Five records: 1 is good, 2 repeats the name of 1 in another spelling, 3 repeats the code of
    // 1, 4 has no code, 5 is good.
    Write(dir + "/gcs_dat.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QO>\n"
          "<GEOGCS code=\"600001\" name=\"GCS_Foo\" datum=\"6326\" primem=\"8901\" "
          "angunit=\"9122\"/>\n"
          "<GEOGCS code=\"600002\" name=\"gcs foo\" datum=\"6326\" primem=\"8901\" "
          "angunit=\"9122\"/>\n"
          "<GEOGCS code=\"600001\" name=\"GCS_Bar\" datum=\"6326\" primem=\"8901\" "
          "angunit=\"9122\"/>\n"
          "<GEOGCS name=\"GCS_NoCode\" datum=\"6326\" primem=\"8901\" angunit=\"9122\"/>\n"
          "<GEOGCS code=\"600006\" name=\"GCS_Last\" datum=\"6326\" primem=\"8901\" "
          "angunit=\"9122\"/>\n"
          "</QO>\n");
    // Must exist before Open, because the tables are read, and their faults reported, during the
    // open itself.
    Messages m;
    const int32_t id = Open(dir, validate ? "validate" : "");
    ASSERT_GT(id, 0);
    EXPECT_TRUE(m.Has(135, "gcs_rng.xml: 2", "1024, 32767, EPSG, "));
    // The routine text carries the file name and the record's position counted from 1. Has
    // compares it whole, so the separator matters: the name duplicate below uses a semicolon where
    // the others use a colon.
    EXPECT_TRUE(m.Has(101, "gcs_dat.xml: 4"));
    EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_CODERANGE), 1);
    auto rec = std::make_unique<qo_factory_record>();
    if (validate) {
      // GCS_Foo and "gcs foo" count as one name, so case and the choice of underscore or space are
      // ignored.
      EXPECT_TRUE(m.Has(129, "gcs_dat.xml; 2", "gcs foo"));
      EXPECT_TRUE(m.Has(102, "gcs_dat.xml: 3", "600001"));
      // Records 2, 3 and 4 are gone, which leaves 600001 and 600006.
      EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 2);
    } else {
      // Only the record without a code is dropped here, so 600001 appears twice beside 600002 and
      // 600006.
      EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_DATA), 4);
      // Equal codes keep their file order.
      ASSERT_EQ(qo_database_index(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, 0, rec.get()), 0);
      EXPECT_STREQ(rec->name, "GCS_Foo");
      // GCS_Bar is third in the file but has index 1, ahead of 600002: the index follows the
      // codes, and file order decides only between equal ones.
      ASSERT_EQ(qo_database_index(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, 1, rec.get()), 0);
      EXPECT_STREQ(rec->name, "GCS_Bar");
    }
    // The last record comes after the faulty ones, so finding it by code shows that loading went
    // on past them.
    const int32_t last = 600006;
    ASSERT_EQ(qo_database_search(id, nullptr, QO_TYPE_GEOGCS, 1, &last, 1, rec.get()), 0);
    EXPECT_STREQ(rec->name, "GCS_Last");
    EXPECT_TRUE(qo_database_objtypes(id) & QO_TYPE_GEOGCS);
    // The masks cover only what the directory holds, so a type or record kind without a file is
    // not offered.
    EXPECT_FALSE(qo_database_objtypes(id) & QO_TYPE_PROJCS);
    EXPECT_FALSE(qo_database_rectypes(id) & QO_DB_REC_SYNONYM);
    qo_database_close(id);
    // Nothing changed, so nothing was written back.
    EXPECT_EQ(Files(dir), (std::set<std::string>{"gcs_rng.xml", "gcs_dat.xml"}));
  }
}

// A file cut off in the middle, or refused by the reader, keeps the records before the fault.
TEST(Xmledit, DamagedFilesKeepTheRecordsBeforeTheFault) {
  const std::string dir = db_files::TempDir("xmledit");
  // The text stops inside an attribute name of the third record, so two complete synonyms remain.
  Write(dir + "/gcs_syn.xml",
        "<QO><GEOGCS syn_name=\"a\" act_name=\"GCS_WGS_1984\"/>"
        "<GEOGCS syn_name=\"b\" act_name=\"GCS_WGS_1984\"/><GEOGCS syn_name=\"c\" act_na");
  // The document type with its entity comes before the first record, so a refusal there leaves no
  // records at all.
  Write(dir + "/pcs_syn.xml",
        "<!DOCTYPE QO [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">]>\n"
        "<QO><PROJCS syn_name=\"&a;\" act_name=\"x\"/></QO>");
  Messages m;
  const int32_t id = Open(dir);
  ASSERT_GT(id, 0);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM), 2);
  EXPECT_EQ(qo_database_count(id, nullptr, QO_TYPE_PROJCS, QO_DB_REC_SYNONYM), 0);
  // A damaged file is not reported as a message; the counts are the only sign of it.
  EXPECT_TRUE(m.got.empty());
  qo_database_close(id);
}

TEST(Xmledit, SavedDirectoryReadsBackIdentical) {
  for (const char *options : {"", "macro+ml"}) {
    SCOPED_TRACE(options);
    const std::string dir = db_files::TempDir("xmledit");
    std::vector<std::string> before;
    {
      // This block fills the directory and ends with the close. No flush is called, so it is the
      // close that writes the files read back below.
      const int32_t id = Open(dir, options);
      ASSERT_GT(id, 0);
      const qo_db_rec_coderange rng{600000, 600099, "ACME", "1"};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_CODERANGE, &rng, nullptr), 0);
      auto rec = std::make_unique<qo_factory_record>();
      // The higher code goes in first, so the order of adding differs from the order of the codes.
      for (int32_t code : {600002, 600001}) {
        // One buffer serves several records in turn. Without clearing it, a name or field of the
        // previous record would be carried into the next.
        std::memset(rec.get(), 0, sizeof *rec);
        // The characters <, & and > have to be escaped in the file and restored on reading.
        std::snprintf(rec->name, sizeof rec->name, "GCS_User_%d <&>", code);
        // The last field is 9001 for 600001 and 0 for 600002, so both a set and an unset value
        // make the trip.
        rec->data.geogcs = {code, 6326, 8901, 9122, code == 600001 ? 9001 : 0};
        ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DATA, rec.get(), nullptr), 0);
      }
      std::memset(rec.get(), 0, sizeof *rec);
      const std::u16string uname = u"Sphère d'essai « 東京 »";
      // Only the wide name is set; the narrow one stays empty. The copy adds no terminator, so the
      // end of the text relies on the cleared buffer.
      std::copy(uname.begin(), uname.end(), rec->uname);
      // The flattening has no short decimal form. The dumps are compared as bytes, so the file
      // must carry enough digits to give back the same double.
      rec->data.spheroid = {7030, 9001, 6378137.0, 1 / 298.257223563};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_SPHEROID, QO_DB_REC_DATA, rec.get(), nullptr), 0);
      std::memset(rec.get(), 0, sizeof *rec);
      std::strcpy(rec->name, "Test_Transform");
      qo_db_data_geogtran &t = rec->data.geogtran;
      t.code = 1188;
      t.geogcs1 = 4267;
      t.geogcs2 = 4326;
      t.method = 9603;
      t.parms[0] = {100040, 9001, -8.5};
      std::strcpy(t.dataset, "grid \"one\".gsb");
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGTRAN, QO_DB_REC_DATA, rec.get(), nullptr), 0);
      const qo_db_rec_synonym syns[] = {{"Alias \"A\"", "GCS_User_600001", "", 0},
                                        {"Alias <B>", "GCS_User_600002", "ACME", 1}};
      for (const auto &s : syns) {
        ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s, nullptr), 0);
      }
      const qo_db_rec_defstring def{600001, "QO_GCS_USER_ONE"};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, &def, nullptr), 0);
      const qo_db_rec_deprecated dep{600002, 0x80};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, &dep, nullptr), 0);
      // This links transformation 1188 to extent 1262, which is added only afterwards; the add
      // does not need the extent to exist.
      const qo_db_rec_areacode aco{1188, 1262, 2.5};
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGTRAN, QO_DB_REC_AREACODE, &aco, nullptr), 0);
      qo_db_data_extent ext;
      std::memset(&ext, 0, sizeof ext);
      ext.code = 1262;
      std::strcpy(ext.name, "World");
      ext.south = -90;
      ext.north = 90;
      ext.left = -180;
      ext.right = 180;
      ASSERT_EQ(qo_database_addrec(id, QO_TYPE_EXTENT, QO_DB_REC_DATA, &ext, nullptr), 0);
      // Taken before the close, while the id is still valid.
      before = Dump(id);
      qo_database_close(id);
    }
    // Files leaves out names that begin with a dot, so this looks for leftovers with .tmp later in
    // the name.
    for (const std::string &f : Files(dir)) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    EXPECT_EQ(Files(dir).count("geogcs_dat.xml"), 1u);
    Messages m;
    const int32_t id = Open(dir, options);
    ASSERT_GT(id, 0);
    // Reading back its own output must raise no message; if one comes, its content is shown in the
    // failure.
    for (const qo_errext &e : m.got) ADD_FAILURE() << e.code << " " << e.routine << " " << e.text;
    const std::vector<std::string> after = Dump(id);
    // Stops the test on a different count, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); i++) {
      EXPECT_TRUE(after[i] == before[i]) << "record " << i;
    }
    qo_database_close(id);
  }
}

TEST(Xmledit, FileLayoutAndWhatSaveWrites) {
  const std::string dir = db_files::TempDir("xmledit");
  Write(dir + "/pcs_syn.xml",
        "<QO><PROJCS syn_name=\"s2\" act_name=\"WGS_1984_Web_Mercator\"/></QO>");
  // Both passes use one directory, so the first must take its synonyms out again before the second
  // adds the same two.
  for (const char *options : {"nosynauths", "ml"}) {
    SCOPED_TRACE(options);
    const int32_t id = Open(dir, options);
    ASSERT_GT(id, 0);
    // The two differ in authority: under nosynauths s0, which has EPSG, is left out of the file
    // and s1, with none, is written.
    const qo_db_rec_synonym s{"s0", "GCS_WGS_1984", "EPSG", 0}, t{"s1", "GCS_WGS_1984", "", 0};
    ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s, nullptr), 0);
    ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &t, nullptr), 0);
    // Zero for both the type and the record kind does not narrow the flush to one table.
    ASSERT_EQ(qo_database_flush(id, 0, 0, nullptr), 0);
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QO>\n";
    if (std::strcmp(options, "ml") == 0) {
      // With ml each record line starts with a space, and both synonyms are written.
      EXPECT_EQ(Read(dir + "/geogcs_syn.xml"),
                head +
                    " <GEOGCS syn_name=\"s0\" act_name=\"GCS_WGS_1984\" mistake=\"FALSE\" "
                    "authority=\"EPSG\"/>\n"
                    " <GEOGCS syn_name=\"s1\" act_name=\"GCS_WGS_1984\" mistake=\"FALSE\" "
                    "authority=\"\"/>\n</QO>\n");
      // Emptying a table and flushing removes its file.
      ASSERT_EQ(qo_database_delete(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, nullptr), 0);
      ASSERT_EQ(qo_database_flush(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, nullptr), 0);
      EXPECT_EQ(Files(dir).count("geogcs_syn.xml"), 0u);
    } else {
      EXPECT_EQ(Read(dir + "/geogcs_syn.xml"),
                head +
                    "<GEOGCS syn_name=\"s1\" act_name=\"GCS_WGS_1984\" mistake=\"FALSE\" "
                    "authority=\"\"/>\n</QO>\n");
      // The untouched table keeps its file as it was.
      EXPECT_EQ(Read(dir + "/pcs_syn.xml"),
                "<QO><PROJCS syn_name=\"s2\" act_name=\"WGS_1984_Web_Mercator\"/></QO>");
      // Clears the table and its file for the next pass, which expects exactly s0 and s1.
      ASSERT_EQ(qo_database_delete(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, nullptr), 0);
      ASSERT_EQ(qo_database_flush(id, 0, 0, nullptr), 0);
    }
    qo_database_close(id);
  }
  // A database opened without read-write writes nothing.
  const auto files = Files(dir);
  const int32_t ro = Open(dir, "", 0);
  ASSERT_GT(ro, 0);
  const qo_db_rec_synonym t{"s9", "GCS_WGS_1984", "", 0};
  EXPECT_EQ(qo_database_addrec(ro, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &t, nullptr), -1);
  qo_database_close(ro);
  EXPECT_EQ(Files(dir), files);
}

// A table that cannot be put in place leaves what was there and no partial file behind.
TEST(Xmledit, FailedSaveLeavesNoPartialFile) {
  const std::string dir = db_files::TempDir("xmledit");
  const int32_t id = Open(dir);
  ASSERT_GT(id, 0);
  // A directory now stands where the table's file should go. It is made after the open, so loading
  // never meets it.
  ASSERT_EQ(mkdir((dir + "/geogcs_syn.xml").c_str(), 0700), 0);
  // A file inside keeps the directory from being replaced or removed as an empty one.
  Write(dir + "/geogcs_syn.xml/keep", "kept");
  const qo_db_rec_synonym s{"syn", "WGS_1984", "", 0};
  ASSERT_EQ(qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, &s, nullptr), 0);
  // Flush still returns 0 here; what happened to the table shows only in the directory.
  ASSERT_EQ(qo_database_flush(id, 0, 0, nullptr), 0);
  qo_database_close(id);
  EXPECT_EQ(Files(dir), std::set<std::string>{"geogcs_syn.xml"});
  EXPECT_EQ(Read(dir + "/geogcs_syn.xml/keep"), "kept");
}

TEST(Xmledit, UserDefinitionOverridesTheBuiltIn) {
  const std::string dir = db_files::TempDir("xmledit");
  // Code 4326 is also built in. The different name tells which definition the factory used.
  Write(dir + "/gcs_dat.xml",
        "<QO><GEOGCS code=\"4326\" name=\"WGS_1984_Xml\" datum=\"6326\" primem=\"8901\" "
        "angunit=\"9102\"/></QO>");
  const int32_t id = Open(dir, "", 0);
  ASSERT_GT(id, 0);
  qo_errext err{};
  qo_struct_t *gcs = qo_factory_geogcs_errext(4326, &err);
  ASSERT_NE(gcs, nullptr) << err.code << " " << err.routine << " " << err.text;
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_object_name(gcs, name), "WGS_1984_Xml");
  qo_object_del(gcs);
  qo_database_close(id);
  // Drops cached objects after the close, so that a later lookup of 4326 in this process is not
  // answered from the XML definition.
  qo_factory_invalidate_caches();
}

}  // namespace

}  // namespace xmledit_test
