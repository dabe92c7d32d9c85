// Tests of the parameter list: its rows, slots and defaults, and the lookups by code and by name
// (through the parameter synonyms and the Dataset_ prefix).
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_parmlist.h"

namespace parmlist_test {

namespace {

// Every named code is the code of the row of that name, and every row has its name.
TEST(ParmCodes, NameEveryRowOfTheListByItsCanonicalName) {
  // Pairs the spelling of a code's name with its value, so that one table can check both the
  // lookup and the stored name.
  struct Named {
    const char *name;
    int32_t code;
  };
// Each entry of QO_PARM_CODES gives its name twice, once as text and once as the qo_parm constant,
// so the two cannot differ through a typing error.
#define NAMED_CODE(name, code) {#name, qo_parm::name},
  const Named named[] = {QO_PARM_CODES(NAMED_CODE)};
#undef NAMED_CODE
  // This must stop the test on a mismatch: the loop below runs to qo_parmlist_count() and would
  // read past the end of named if the list had more rows than there are codes.
  ASSERT_EQ(static_cast<int>(std::size(named)), qo_parmlist_count());
  for (int i = 0; i < qo_parmlist_count(); ++i) {
    const qo_parmlist_entry *row = qo_parmlist_from_code(named[i].code);
    ASSERT_NE(row, nullptr) << named[i].name;
    // Comparing addresses proves two things: the lookup returns the table's own row and not a
    // copy, and QO_PARM_CODES keeps the order of the table's rows.
    EXPECT_EQ(row, &qo_parmlist_tbl[i]) << named[i].name;
    // The Dataset_ row's name keeps the underscore that data-set names follow.
    const std::string expected = std::string(named[i].name) + (row->code == 100047 ? "_" : "");
    EXPECT_EQ(expected, row->name);
  }
  EXPECT_EQ(qo_parm::False_Easting, QO_PARM_FALSE_EASTING);
  EXPECT_EQ(qo_parm::Dataset, QO_PARM_DATASET);
}

// The end row has code 0 and lies just past the counted rows, at index 54. A new row therefore
// changes both counts and the end row's index, and a new last code changes the checks on row 53.
TEST(ParmlistTable, HoldsFiftyFourRowsInCodeOrderThenTheEndRow) {
  EXPECT_EQ(qo_parmlist_count(), 54);
  EXPECT_EQ(qo_parmlist_tbl_cnt, 54);
  EXPECT_EQ(qo_parmlist_tbl[54].code, 0);
  EXPECT_EQ(qo_parmlist_tbl[0].code, 100001);
  EXPECT_STREQ(qo_parmlist_tbl[0].name, "False_Easting");
  EXPECT_EQ(qo_parmlist_tbl[53].code, 100079);
  EXPECT_STREQ(qo_parmlist_tbl[53].name, "Reference_Time");
  std::set<std::string> names;
  for (int i = 0; i < 54; ++i) {
    const qo_parmlist_entry &row = qo_parmlist_tbl[i];
    if (i > 0) {
      // Strictly less, so a repeated code fails as well as one out of order.
      EXPECT_LT(qo_parmlist_tbl[i - 1].code, row.code);
    }
    EXPECT_GE(row.index, 0);
    EXPECT_LE(row.index, 16) << row.name;  // slots 17 to 23 are free
    EXPECT_GE(row.unit_type, 0);
    EXPECT_LE(row.unit_type, 3);
    // insert() reports false in second when the name is already in the set, which makes a
    // duplicate name fail here.
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
  }
}

// Slots are shared, so the mask matters: slot 7 is Azimuth for a projected system but
// X_Coordinate_of_Rotation_Origin for a geographic transformation. Scale_Factor and Aspect_Ratio
// share slot 5 under the same mask, so one array can hold only one of them.
TEST(ParmlistTable, RowsCarryTheirSlotMaskAndUnitType) {
  struct Row {
    int32_t code;
    const char *name;
    double dflt;
    int32_t index, mask, unit_type;
  };
  const Row rows[] = {
      {100003, "Scale_Factor", 1.0, 5, QO_TYPE_PROJCS, QO_PARM_UNIT_SCALE},
      {100004, "Azimuth", 45.0, 7, QO_TYPE_PROJCS, QO_PARM_UNIT_ANGULAR},
      {100007, "Direction", 1.0, 1, QO_TYPE_VERTCS, QO_PARM_UNIT_NONE},
      {100012, "Longitude_Of_Center", -75.0, 10, QO_TYPE_PROJCS, QO_PARM_UNIT_ANGULAR},
      {100047, "Dataset_", 0.0, 15, QO_TYPE_TRANSFORM, QO_PARM_UNIT_NONE},
      {100048, "X_Coordinate_of_Rotation_Origin", 0.0, 7, QO_TYPE_GEOGTRAN, QO_PARM_UNIT_LINEAR},
      {100060, "Vertical_Offset", 0.0, 0, QO_TYPE_VERTTRAN, QO_PARM_UNIT_LINEAR},
      {100065, "Interpolation_Type", 0.0, 12, 0x80080, QO_PARM_UNIT_NONE},
      {100070, "Aspect_Ratio", 0.6, 5, QO_TYPE_PROJCS, QO_PARM_UNIT_NONE},
      {100071, "Perspective_Ratio", 1.0, 16, QO_TYPE_PROJCS, QO_PARM_UNIT_NONE},
      {100078, "Scale_Difference_Rate", 0.0, 13, QO_TYPE_GEOGTRAN, QO_PARM_UNIT_SCALE},
  };
  for (const Row &r : rows) {
    const qo_parmlist_entry *e = qo_parmlist_from_code(r.code);
    ASSERT_NE(e, nullptr) << r.code;
    EXPECT_STREQ(e->name, r.name);
    EXPECT_EQ(e->dflt, r.dflt) << r.name;
    EXPECT_EQ(e->index, r.index) << r.name;
    EXPECT_EQ(e->mask, r.mask) << r.name;
    EXPECT_EQ(e->unit_type, r.unit_type) << r.name;
  }
}

// Codes 100010 and 100011 both give slot 2, so a slot does not identify a parameter. For an
// unknown code the default 0.0 looks like a real one, such as that of Vertical_Offset; only the
// index -1 and the null row tell the two apart.
TEST(ParmlistByCode, LookupsAndNeutralValues) {
  EXPECT_EQ(qo_parmlist_index_from_code(100010), 2);
  EXPECT_EQ(qo_parmlist_index_from_code(100011), 2);
  EXPECT_EQ(qo_parmlist_index_from_code(100008), -1);
  // Zero is the code of the end row, so the search has to end before that row and not match it.
  EXPECT_EQ(qo_parmlist_from_code(0), nullptr);
  EXPECT_EQ(qo_parmlist_from_code(-5), nullptr);
  EXPECT_EQ(qo_parmlist_from_code(100080), nullptr);
  EXPECT_EQ(qo_parmlist_default_from_code(100012), -75.0);
  EXPECT_EQ(qo_parmlist_default_from_code(100070), 0.6);
  EXPECT_EQ(qo_parmlist_default_from_code(123), 0.0);
  EXPECT_EQ(qo_parmlist_unit_type_from_code(100001), QO_PARM_UNIT_LINEAR);
  EXPECT_EQ(qo_parmlist_unit_type_from_code(123), 0);
}

TEST(ParmlistByName, ComparesWithoutCaseAndSeparators) {
  const qo_parmlist_entry *e = qo_parmlist_from_name("CENTRAL MERIDIAN");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, 100010);
  e = qo_parmlist_from_name("x_coordinate_of_rotation_origin");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, 100048);
  EXPECT_EQ(qo_parmlist_from_name(nullptr), nullptr);
  EXPECT_EQ(qo_parmlist_from_name(""), nullptr);
  // The whole name has to match; a known name with something added is unknown.
  EXPECT_EQ(qo_parmlist_from_name("Central_Meridian_2"), nullptr);
  EXPECT_EQ(qo_parmlist_index_from_name("Nothing"), -1);
  EXPECT_EQ(qo_parmlist_default_from_name("Nothing"), 0.0);
  EXPECT_EQ(qo_parmlist_unit_type_from_name("Nothing"), 0);
}

TEST(ParmlistByName, ResolvesSynonymsFirst) {
  struct Case {
    const char *name;
    int32_t code;
  };
  const Case cases[] = {
      {"Scale factor at natural origin", 100003}, {"Latitude of natural origin", 100021},
      {"Ordinate 1 of evaluation point", 100048}, {"Azimuth of initial line", 100004},
      {"rectified_grid_angle", 100039},           {"Standard Parallel", 100025},
  };
  for (const Case &c : cases) {
    const qo_parmlist_entry *e = qo_parmlist_from_name(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->code, c.code) << c.name;
  }
  // The index, default and unit type lookups go through the synonyms too: this name leads to
  // Scale_Factor in slot 5, the next one to Longitude_Of_Center with its default of -75.
  EXPECT_EQ(qo_parmlist_index_from_name("Scale factor on initial line"), 5);
  EXPECT_EQ(qo_parmlist_default_from_name("Longitude of projection centre"), -75.0);
  EXPECT_EQ(qo_parmlist_unit_type_from_name("Easting at false origin"), QO_PARM_UNIT_LINEAR);
}

// Whatever follows the prefix and its separator is accepted, even a path, and the bare word passes
// too. "Datasets" fails because a letter follows the prefix, and "Data set_conus" because a space
// splits the prefix itself.
TEST(ParmlistByName, DatasetPrefixGivesTheGridFileRow) {
  for (const char *name : {"Dataset_conus", "Dataset_canada/Ntv2_0", "DATASET_CONUS",
                           "dataset-conus", "Dataset_", "dataset"}) {
    const qo_parmlist_entry *e = qo_parmlist_from_name(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->code, 100047) << name;
  }
  EXPECT_EQ(qo_parmlist_from_name("Data set_conus"), nullptr);
  EXPECT_EQ(qo_parmlist_from_name("Datasets"), nullptr);
}

}  // namespace

}  // namespace parmlist_test
