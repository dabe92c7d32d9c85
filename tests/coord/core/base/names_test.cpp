// Object type, status and auxiliary-sphere names: the exact texts of the tables and the
// conversions both ways.
#include <gtest/gtest.h>

#include <string>

#include "coord/core/base/qo_names.h"

namespace names_test {

namespace {

// Checks the library's name tables against expected rows written out here, then uses the same rows
// to check the lookups in both directions. The tables are walked by index in step with the
// expected rows, so a changed order fails as well as a changed text. Lookups from number to text
// answer a miss with an empty string. Lookups from text to number answer it with 0, or with -1 for
// the auxiliary sphere, where 0 is a real code.
struct TypeCase {
  int32_t type;
  const char *name;
  const char *abbr;
};

// Every row of the type table, in table order.
constexpr TypeCase kTypes[] = {
    {0x1, "geogcs", "gcs"},         {0x2, "projcs", "pcs"},
    {0x3, "coordsys", "crs"},       {0x8, "vertcs", "vcs"},
    {0x4, "geoxyzcs", "xyz"},       {0x10, "hvcoordsys", "hvc"},
    {0x20, "datum", "dat"},         {0x40, "vdatum", "vdt"},
    {0x60, "hvdatum", "hvd"},       {0x80, "geogtran", "gtf"},
    {0x80000, "verttran", "vtf"},   {0x80080, "transform", "tfm"},
    {0x100, "linunit", "lin"},      {0x200, "angunit", "ang"},
    {0x400000, "scaleunit", "scl"}, {0x4000000, "areaunit", "are"},
    {0x400300, "unit", "uni"},      {0x400, "primem", "pri"},
    {0x800, "spheroid", "sph"},     {0x1000, "method", "mth"},
    {0x2000, "htmethod", "htm"},    {0x100000, "vtmethod", "vtm"},
    {0x4000, "projection", "prj"},  {0x8000, "parameter", "par"},
    {0x10000, "authority", "ath"},  {0x800000, "dispname", "dsp"},
    {0x20000, "adjhcs", "adj"},     {0x40000, "array", "arr"},
    {0x200000, "axis", "axi"},      {0x10000000, "epoch", "epc"},
    {0x20000000, "remark", "rem"},  {0x8000000, "conversion", "cnv"},
    {0x1000000, "metadata", "mda"}, {0x2000000, "extent", "ext"},
};

TEST(NamesTypes, TableRowsAreExactAndInOrder) {
  int i = 0;
  for (const TypeCase &c : kTypes) {
    // Adds the row's name to a failure message, since the line number is the same for every row.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qo_name_types[i].type, c.type);
    EXPECT_STREQ(qo_name_types[i].name, c.name);
    EXPECT_STREQ(qo_name_types[i].abbr, c.abbr);
    ++i;
  }
  // The count and the closing row are both checked, so a row added to the library but not to
  // kTypes is noticed.
  EXPECT_EQ(i, QO_NAME_TYPES_COUNT);
  // A row of 0 and two nulls ends the table, which lets code walk it without knowing the count.
  EXPECT_EQ(qo_name_types[i].type, 0);
  EXPECT_EQ(qo_name_types[i].name, nullptr);
  EXPECT_EQ(qo_name_types[i].abbr, nullptr);
}

TEST(NamesTypes, ConvertBothWays) {
  for (const TypeCase &c : kTypes) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(qo_type_to_name(c.type), c.name);
    EXPECT_STREQ(qo_type_to_abbr(c.type), c.abbr);
    EXPECT_EQ(qo_name_to_type(c.name), c.type);
    // qo_abbr_to_type takes the full name as well as the abbreviation, while qo_name_to_type takes
    // the full name only.
    EXPECT_EQ(qo_abbr_to_type(c.name), c.type);
    EXPECT_EQ(qo_abbr_to_type(c.abbr), c.type);
  }
}

TEST(NamesTypes, MacrosMatchTheTable) {
  // Group types are unions of bits: 0x1 | 0x2 = 0x3 here, and 0x100 | 0x200 | 0x400000 = 0x400300
  // for units. A single type can therefore be tested against a group with one mask.
  EXPECT_EQ(QO_TYPE_COORDSYS, QO_TYPE_GEOGCS | QO_TYPE_PROJCS);
  EXPECT_EQ(QO_TYPE_HVDATUM, QO_TYPE_DATUM | QO_TYPE_VDATUM);
  EXPECT_EQ(QO_TYPE_TRANSFORM, QO_TYPE_GEOGTRAN | QO_TYPE_VERTTRAN);
  EXPECT_EQ(QO_TYPE_UNIT, QO_TYPE_LINUNIT | QO_TYPE_ANGUNIT | QO_TYPE_SCALEUNIT);
  // Area units (0x4000000) stay outside the unit group, so a mask test for units does not catch
  // them.
  EXPECT_EQ(QO_TYPE_UNIT & QO_TYPE_AREAUNIT, 0);
  // Value 0x4 shares no bit with 0x3, so a mask test for coordsys does not catch geoxyzcs.
  EXPECT_EQ(QO_TYPE_COORDSYS & QO_TYPE_GEOXYZCS, 0);
}

TEST(NamesTypes, UnknownTypesAndTexts) {
  EXPECT_STREQ(qo_type_to_name(0x400300), "unit");
  EXPECT_STREQ(qo_type_to_abbr(0x80080), "tfm");
  // The value must equal a row exactly: 0x5 combines the bits of geogcs and geoxyzcs, but no row
  // has that union, so it has no name.
  for (int32_t t : {0x5, 0, -1, 0x40000000, static_cast<int32_t>(0x80000000)}) {
    EXPECT_STREQ(qo_type_to_name(t), "") << t;
    EXPECT_STREQ(qo_type_to_abbr(t), "") << t;
  }
  EXPECT_EQ(qo_name_to_type("GEOGCS"), 0x1);
  EXPECT_EQ(qo_name_to_type("Do-Not-Exist"), 0);
  EXPECT_EQ(qo_name_to_type("gcs"), 0);  // abbreviations only through qo_abbr_to_type
  EXPECT_EQ(qo_abbr_to_type("gcs"), 0x1);
  EXPECT_EQ(qo_abbr_to_type("TFM"), 0x80080);
  EXPECT_EQ(qo_name_to_type(nullptr), 0);
  EXPECT_EQ(qo_name_to_type(""), 0);
  EXPECT_EQ(qo_abbr_to_type(nullptr), 0);
  EXPECT_EQ(qo_abbr_to_type(""), 0);
  // Case is ignored but a space is not skipped, so this text does not match geogcs.
  EXPECT_EQ(qo_abbr_to_type("geog cs"), 0);
}

struct StatusCase {
  int32_t status;
  const char *macro;
  const char *name;
};

// Each status above none is a single bit, and the values fit in eight bits.
constexpr StatusCase kStatuses[] = {
    {0x0, "QO_STATUS_NONE", "none"},
    {0x1, "QO_STATUS_NEW", "new"},
    {0x2, "QO_STATUS_STRING", "string"},
    {0x4, "QO_STATUS_CODE", "code"},
    {0x8, "QO_STATUS_USER", "user"},
    {0x10, "QO_STATUS_CODECHANGE", "codechange"},
    {0x20, "QO_STATUS_DISCONTINUED", "discontinued"},
    {0x40, "QO_STATUS_DEAD", "dead"},
    {0x80, "QO_STATUS_DONOTUSE", "do_not_use"},
};

TEST(NamesStatuses, TableRowsAreExact) {
  int i = 0;
  for (const StatusCase &c : kStatuses) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qo_name_statuses[i].status, c.status);
    EXPECT_STREQ(qo_name_statuses[i].macro, c.macro);
    EXPECT_STREQ(qo_name_statuses[i].name, c.name);
    ++i;
  }
  // The closing row carries -1 because 0 is already the status none.
  EXPECT_EQ(qo_name_statuses[i].status, -1);
}

TEST(NamesStatuses, StatusToText) {
  for (const StatusCase &c : kStatuses) {
    // These two do not follow the general rule: 0 gives an empty text and 0x80 alone gives none.
    // Both are checked after the loop.
    if (c.status == 0 || c.status == 0x80) continue;
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(qo_status_to_string(c.status), c.name);
    EXPECT_STREQ(qo_status_to_macro(c.status), c.macro);
    // The do-not-use flag rides along without changing the name.
    EXPECT_STREQ(qo_status_to_string(c.status | 0x80), c.name);
  }
  EXPECT_STREQ(qo_status_to_string(0), "");
  EXPECT_STREQ(qo_status_to_macro(0), "");
  EXPECT_STREQ(qo_status_to_string(0x100), "");  // low eight bits are 0
  // Without the flag 0x80, 0x84 leaves 0x4, which is code.
  EXPECT_STREQ(qo_status_to_string(0x84), "code");
  EXPECT_STREQ(qo_status_to_macro(0x84), "QO_STATUS_CODE");
  EXPECT_STREQ(qo_status_to_string(0x80), "none");  // the flag alone leaves status none
  EXPECT_STREQ(qo_status_to_macro(0x80), "QO_STATUS_NONE");
  EXPECT_STREQ(qo_status_to_string(0x3), "");  // not one status of the table
}

// Both the short name and the macro name lead back to the status, including 0 and 0x80, which the
// opposite direction treats specially.
TEST(NamesStatuses, TextToStatus) {
  for (const StatusCase &c : kStatuses) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qo_string_to_status(c.name), c.status);
    EXPECT_EQ(qo_string_to_status(c.macro), c.status);
  }
  EXPECT_EQ(qo_string_to_status("do-not-use"), 0x80);
  EXPECT_EQ(qo_string_to_status("DO_NOT_USE"), 0x80);
  // As with the short names, case is ignored and '-' counts as '_', here in a macro name.
  EXPECT_EQ(qo_string_to_status("qo-status-donotuse"), 0x80);
  EXPECT_EQ(qo_string_to_status("Code"), 0x4);
  // Leading digits are read as a decimal number and the rest is dropped.
  EXPECT_EQ(qo_string_to_status("12abc"), 12);
  // Only the low eight bits are kept: 300 - 256 = 44.
  EXPECT_EQ(qo_string_to_status("300"), 44);
  EXPECT_EQ(qo_string_to_status("0"), 0);
  // Low eight bits of a number too large for any integer type: 10^20 - 1 is 255 modulo 256.
  EXPECT_EQ(qo_string_to_status("99999999999999999999"), 255);
  // An unknown text gives 0, the same value as none.
  EXPECT_EQ(qo_string_to_status("bogus"), 0);
  EXPECT_EQ(qo_string_to_status(" 4"), 0);  // only a leading digit starts a number
  EXPECT_EQ(qo_string_to_status(""), 0);
  EXPECT_EQ(qo_string_to_status(nullptr), 0);
}

TEST(NamesAuxiliarySphere, CodesAndNames) {
  const char *const names[] = {"Use_Semi_Major_Radius", "Use_Semi_Minor_Radius",
                               "Use_Authalic_Radius_Only", "Use_Authalic_Sphere"};
  // The names are listed so that the array index is the code, which the table must follow as well.
  for (int32_t code = 0; code < 4; ++code) {
    EXPECT_STREQ(qo_auxiliary_sphere_code_to_name(code), names[code]);
    EXPECT_EQ(qo_auxiliary_sphere_name_to_code(names[code]), code);
    EXPECT_EQ(qo_auxs_code_name_tbl[code].code, code);
  }
  // A null name in row 4 ends the table.
  EXPECT_EQ(qo_auxs_code_name_tbl[4].name, nullptr);
  EXPECT_STREQ(qo_auxiliary_sphere_code_to_name(4), "");
  EXPECT_STREQ(qo_auxiliary_sphere_code_to_name(-1), "");
  EXPECT_EQ(qo_auxiliary_sphere_name_to_code("use_authalic_sphere"), 3);
  EXPECT_EQ(qo_auxiliary_sphere_name_to_code("USE-SEMI-MINOR-RADIUS"), 1);
  // A space does not count as '_', unlike the '-' in the line before.
  EXPECT_EQ(qo_auxiliary_sphere_name_to_code("Use Authalic Sphere"), -1);
  EXPECT_EQ(qo_auxiliary_sphere_name_to_code(""), -1);
  EXPECT_EQ(qo_auxiliary_sphere_name_to_code(nullptr), -1);
}

}  // namespace

}  // namespace names_test
