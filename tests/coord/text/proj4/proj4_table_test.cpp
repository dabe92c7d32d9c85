// PROJ.4 name tables: lookups by name (PROJ.4 or engine name, case ignored), by engine code and
// by value, with the earlier row winning.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "coord/text/proj4/qo_proj4.h"

namespace proj4_table_test {

namespace {

// Counts rows up to the first null name. Each table must end with such a row, or this loop and the
// ones below would run past its end.
template <class Row>
int count(const Row *rows) {
  int n = 0;
  while (rows[n].name != nullptr) ++n;
  return n;
}

// A row added to or dropped from a table has to change its number here. The loops then follow the
// references between tables, so a renamed ellipse or projection cannot leave a datum or a code
// pointing at nothing.
TEST(Proj4TableTest, TablesHoldEveryRow) {
  EXPECT_EQ(count(pj_projections), 66);
  EXPECT_EQ(count(pj_pids), 91);
  EXPECT_EQ(count(pj_ellipses), 43);
  EXPECT_EQ(count(pj_datums), 10);
  EXPECT_EQ(count(pj_linunits), 21);
  EXPECT_EQ(count(pj_primems), 13);
  // Every datum's ellipse and every code's name have their rows.
  for (int i = 0; pj_datums[i].name; ++i)
    EXPECT_NE(qo_proj4_tbl_lookup_ellipse(pj_datums[i].ellipse), nullptr) << pj_datums[i].name;
  for (int i = 0; pj_pids[i].name; ++i)
    EXPECT_NE(qo_proj4_tbl_lookup_projection(pj_pids[i].name), nullptr) << pj_pids[i].name;
}

// Several codes may share one name, as 43005 and 43006 share tmerc, so a name does not lead back
// to a single code.
TEST(Proj4TableTest, ProjectionCodesGiveTheirNames) {
  struct Case {
    int32_t code;
    const char *name;
  } cases[] = {{43059, "goode"}, {43037, "somerc"}, {43087, "adams_ws2"}, {43005, "tmerc"},
               {43006, "tmerc"}, {43081, "utm"},    {43104, "merc"},      {43066, "ups"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    const qo_proj4_pid_row *row = qo_proj4_tbl_lookup_pid(c.code);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, c.name);
  }
  EXPECT_EQ(qo_proj4_tbl_lookup_pid(43999), nullptr);
  EXPECT_STREQ(qo_proj4_tbl_lookup_projection("TMERC")->name, "tmerc");
  // Table names must match in full, unlike token names, where a prefix is enough.
  EXPECT_EQ(qo_proj4_tbl_lookup_projection("tmer"), nullptr);
  EXPECT_EQ(qo_proj4_tbl_lookup_projection(nullptr), nullptr);
}

// Both name columns are searched with case ignored, so "wgs84" and "WGS_1984" reach the same row.
TEST(Proj4TableTest, NamesFoundEitherWay) {
  EXPECT_STREQ(qo_proj4_tbl_lookup_ellipse("wgs84")->name, "WGS84");
  EXPECT_STREQ(qo_proj4_tbl_lookup_ellipse("WGS_1984")->name, "WGS84");
  EXPECT_STREQ(qo_proj4_tbl_lookup_ellipse("grs_1980")->name, "GRS80");
  EXPECT_EQ(qo_proj4_tbl_lookup_ellipse("foo"), nullptr);
  EXPECT_STREQ(qo_proj4_tbl_lookup_datum("D_North_American_1983")->name, "NAD83");
  EXPECT_STREQ(qo_proj4_tbl_lookup_datum("osgb36")->name, "OSGB36");
  EXPECT_STREQ(qo_proj4_tbl_lookup_linunit("Foot_US")->name, "us-ft");
  const qo_proj4_linunit_row *chain = qo_proj4_tbl_lookup_linunit("ind-ch");
  ASSERT_NE(chain, nullptr);
  // The engine name may be null, so code that compares or copies it has to check first.
  EXPECT_EQ(chain->engine, nullptr);
  EXPECT_STREQ(qo_proj4_tbl_lookup_primem("PARIS")->name, "paris");
  EXPECT_EQ(qo_proj4_tbl_lookup_primem("Paris_RGS"), nullptr);
}

// GRS80 and WGS84 differ by only about 1.5e-6 in inverse flattening and must still be told apart.
// An inverse flattening of 0 stands for a sphere. The two feet differ by 6.1e-7 m, so the
// tolerance for units has to be smaller than that.
TEST(Proj4TableTest, ValuesFoundWithinTolerance) {
  EXPECT_STREQ(qo_proj4_tbl_lookup_ellipse_val(6378137, 298.257223563)->name, "WGS84");
  EXPECT_STREQ(qo_proj4_tbl_lookup_ellipse_val(6378137, 298.257222101)->name, "GRS80");
  EXPECT_STREQ(qo_proj4_tbl_lookup_ellipse_val(6378137, 298.257)->name, "MERIT");
  EXPECT_STREQ(qo_proj4_tbl_lookup_ellipse_val(6378145, 298.25)->name, "NWL9D");
  EXPECT_STREQ(qo_proj4_tbl_lookup_ellipse_val(6370997, 0)->name, "sphere");
  EXPECT_EQ(qo_proj4_tbl_lookup_ellipse_val(6378137, 298.3), nullptr);
  EXPECT_STREQ(qo_proj4_tbl_lookup_linunit_val(0.3048006096012192)->name, "us-ft");
  EXPECT_STREQ(qo_proj4_tbl_lookup_linunit_val(0.3048)->name, "ft");
  EXPECT_EQ(qo_proj4_tbl_lookup_linunit_val(2), nullptr);
  EXPECT_STREQ(qo_proj4_tbl_lookup_primem_val(2.337229166666667)->name, "paris");
  EXPECT_EQ(qo_proj4_tbl_lookup_primem_val(2.33720833333333), nullptr);
}

}  // namespace

}  // namespace proj4_table_test
