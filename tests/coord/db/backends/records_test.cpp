// Record vocabulary of the databases: record-type names, data-part sizes, the CSV format table and
// the choice of a back-end by database name.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_csv.h"

namespace records_test {

namespace {

// Pins the lookup tables of the database layer: record-type bits to names and back, data-part
// sizes by object type, the CSV rows and the ordered back-end registry. The tests share no state
// and open no database. Sizes are checked in two stages, literals against the size function and
// then the function against the CSV rows, so a changed layout fails the first and a table left
// behind fails the second.
TEST(DbRecords, RecordTypeNamesAndAbbreviations) {
  EXPECT_STREQ(qo_database_rectype_to_recname(0x1), "data");
  EXPECT_STREQ(qo_database_rectype_to_recabbr(0x1), "dat");
  EXPECT_STREQ(qo_database_rectype_to_recname(0x8000), "epoch");
  EXPECT_STREQ(qo_database_rectype_to_recabbr(0x1000), "gve");
  // Zero, a negative number, two bits at once and the first bit past the sixteen kinds give an
  // empty string rather than null, since EXPECT_STREQ would fail on null here.
  for (int32_t bad : {0, -1, 0x3, 0x10000}) {
    EXPECT_STREQ(qo_database_rectype_to_recname(bad), "") << bad;
    EXPECT_STREQ(qo_database_rectype_to_recabbr(bad), "") << bad;
  }
  // "Object" is a second name for 0x1, whose own name is "data", so the way from name to bit
  // accepts more than the way back returns. Case does not matter.
  EXPECT_EQ(qo_database_recname_to_rectype("OBJECT"), 0x1);
  EXPECT_EQ(qo_database_recname_to_rectype("Code_Change"), 0x2);
  EXPECT_EQ(qo_database_recname_to_rectype("dat"), 0);  // names only
  EXPECT_EQ(qo_database_recabbr_to_rectype("Obj"), 0x1);
  EXPECT_EQ(qo_database_recabbr_to_rectype("exc"), 0x800);
  EXPECT_EQ(qo_database_recabbr_to_rectype("areainfo"), 0x100);  // the name is tried too
  EXPECT_EQ(qo_database_recabbr_to_rectype(""), 0);
  EXPECT_EQ(qo_database_recabbr_to_rectype(nullptr), 0);
  // Every bit of the sixteen kinds has a name that leads back to it.
  for (int32_t bit = 1; bit <= 0x8000; bit <<= 1) {
    EXPECT_EQ(qo_database_recname_to_rectype(qo_database_rectype_to_recname(bit)), bit);
    EXPECT_EQ(qo_database_recabbr_to_rectype(qo_database_rectype_to_recabbr(bit)), bit);
  }
}

TEST(DbRecords, DataPartSizes) {
  const struct {
    int32_t type, size;
  } cases[] = {
      {QO_TYPE_GEOGCS, 20},     {QO_TYPE_PROJCS, 408},    {QO_TYPE_GEOXYZCS, 12},
      {QO_TYPE_HVCOORDSYS, 12}, {QO_TYPE_VERTCS, 400},    {QO_TYPE_DATUM, 8},
      {QO_TYPE_VDATUM, 4},      {QO_TYPE_GEOGTRAN, 480},  {QO_TYPE_VERTTRAN, 496},
      {QO_TYPE_LINUNIT, 376},   {QO_TYPE_SCALEUNIT, 376}, {QO_TYPE_AREAUNIT, 376},
      {QO_TYPE_ANGUNIT, 368},   {QO_TYPE_PRIMEM, 16},     {QO_TYPE_SPHEROID, 24},
      {QO_TYPE_EXTENT, 120},    {QO_TYPE_METHOD, 0},      {QO_TYPE_PROJECTION, 0},
      {QO_TYPE_METADATA, 0},    {QO_TYPE_COORDSYS, 0},    {-1, 0},
  };
  // Types without a data part and the unknown type -1 both give 0, so a size of 0 does not tell
  // them apart.
  for (const auto &c : cases) EXPECT_EQ(qo_database_data_size(c.type), c.size) << c.type;
  // The data part follows the header directly, code first.
  EXPECT_EQ(offsetof(qo_factory_record, data) % 8, 0u);
  // The sizes above would not notice two fields changing places; these offsets do.
  EXPECT_EQ(offsetof(qo_db_data_projcs, parms), 24u);
  EXPECT_EQ(offsetof(qo_db_data_verttran, dataset), 28u);
}

TEST(DbRecords, CsvFormatRows) {
  const qo_db_csv_data *row = qo_db_csv_find_data(QO_TYPE_PROJCS);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->size, qo_database_data_size(QO_TYPE_PROJCS));
  // Rows 0 and 15 are checked by position, so a row inserted between them fails here.
  EXPECT_EQ(qo_db_csv_data_tbl[0].type, QO_TYPE_GEOGCS);
  EXPECT_EQ(qo_db_csv_data_tbl[15].type, QO_TYPE_EXTENT);
  ASSERT_NE(qo_db_csv_find_data(QO_TYPE_PARAMETER), nullptr);
  // A parameter has a row of size 0 while a coordinate system has no row, so absence must be
  // tested by the pointer and not by the size.
  EXPECT_EQ(qo_db_csv_find_data(QO_TYPE_PARAMETER)->size, 0);
  EXPECT_EQ(qo_db_csv_find_data(QO_TYPE_COORDSYS), nullptr);
  for (const qo_db_csv_data *r = qo_db_csv_data_tbl; r->type; r++)
    EXPECT_EQ(r->size, qo_database_data_size(r->type)) << r->type;
}

TEST(DbBackends, RegistryOrderAndChoiceByName) {
  const char *order[] = {"temp", "builtin", "objedit", "xmledit"};
  for (int i = 0; i < 4; i++) EXPECT_STREQ(qo_factory_database_create_rtns[i].name, order[i]);
  // An entry with a null name follows the four back-ends and ends the list.
  EXPECT_EQ(qo_factory_database_create_rtns[4].name, nullptr);
  // Directories with either slash, an extension, letter case, hyphens and underscores do not
  // hinder a match: "Obj_Edit" finds "objedit". A name that matches no back-end gives null, as do
  // an empty and a null name.
  const struct {
    const char *name, *backend;
  } cases[] = {
      {"BuiltIn", "builtin"},
      {"/etc/cs/builtin.cfg", "builtin"},
      {"C:\\cs\\builtin", "builtin"},
      {"temp", "temp"},
      {"xml-edit", "xmledit"},
      {"Obj_Edit", "objedit"},
      {"mylib", nullptr},
      {"/usr/lib/libcs.so", nullptr},
      {"", nullptr},
      {nullptr, nullptr},
  };
  for (const auto &c : cases) {
    const qo_db_create_rtn *r = qo_db_backend_find(c.name);
    if (!c.backend) {
      EXPECT_EQ(r, nullptr) << (c.name ? c.name : "(null)");
    } else {
      ASSERT_NE(r, nullptr) << c.name;
      EXPECT_STREQ(r->name, c.backend) << c.name;
    }
  }
  const qo_db_create_rtn *builtin = qo_db_backend_find("builtin");
  ASSERT_NE(builtin->vector, nullptr);
  // Addresses are compared, so the function must hand out the one static table and not an equal
  // copy.
  EXPECT_EQ(builtin->vector(0, 0), &qo_db_builtin_vector_tbl);
}

}  // namespace

}  // namespace records_test
