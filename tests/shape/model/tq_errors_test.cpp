// Error map, default z and m grids, and calendar dates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "shape/model/krs_codec.h"

namespace tq_errors_test {

namespace {

// Pins down the numeric results of the KRS_ helpers: the server code for a shape error, the grid
// written into a coordinate reference, and dates turned into weekdays, day numbers and Julian
// days. The grid test passes one TqCoordRef through successive calls, so what a call leaves alone
// is still there for the next check. The Julian day test feeds its results back through the
// inverse call.
TEST(ErrorMapCodes, TableAndFallbacks) {
  // The last four entries have no code of their own and fall back to -1: the neighbours of the
  // listed run, one far off and a positive one.
  struct Case {
    int shape, server;
  } cases[] = {{0, 0},         {-2001, -134}, {-2002, -65},  {-2004, -27},  {-2012, -36},
               {-2018, -999},  {-2021, -139}, {-2023, -141}, {-2024, -142}, {-2036, -157},
               {-2051, -1017}, {-2061, -636}, {-2999, -83},  {-2000, -1},   {-2062, -1},
               {-3001, -1},    {5, -1}};
  for (const Case &c : cases) EXPECT_EQ(KRS_map_shape_error_to_qrv(c.shape), c.server) << c.shape;
}

TEST(ErrorMapDefaults, ZAndMGridsFromRequest) {
  TqCoordRef *r = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&r), 0);
  // Three distinct values, so that xy_units still being 3 below shows the x/y grid was left alone.
  TqCoordRefSetXY(r, 1, 2, 3);
  ASSERT_EQ(KRS_coordref_get_default_offsets_units_using_cs(nullptr, 0x90080, r), 0);
  EXPECT_EQ(r->false_z, -100000);
  EXPECT_EQ(r->false_m, -100000);
  EXPECT_NEAR(r->z_units, 10000, 1e-6);
  EXPECT_NEAR(r->m_units, 10000, 1e-6);
  EXPECT_EQ(r->z_cluster_tol, 0.001);
  // One step of the z grid, 1 / 10000; the cluster tolerance above is ten steps.
  EXPECT_DOUBLE_EQ(r->z_round, 0.0001);
  EXPECT_EQ(r->xy_units, 3);  // no coordinate system: x/y untouched
  ASSERT_EQ(KRS_coordref_get_default_offsets_units_using_cs(nullptr, 0x10000, r), 0);
  EXPECT_NEAR(r->z_units, 1000, 1e-6);
  EXPECT_NEAR(r->m_units, 10000, 1e-6);
  EXPECT_EQ(KRS_coordref_get_default_offsets_units(-1, 0, r), -142);
  EXPECT_EQ(KRS_coordref_get_default_offsets_units(999999, 0, r), -142);  // a code no database knows
  // A projected system takes its grid from its horizon: RGF93 / Lambert-93 in metres.
  ASSERT_EQ(KRS_coordref_get_default_offsets_units(2154, 0, r), 0);
  EXPECT_LT(r->false_x, 700000);
  EXPECT_LT(r->false_y, 6600000);
  EXPECT_GT(r->xy_units, 0);
  // WGS 84 by its code: -400 degrees, 1e9 units per degree, about 1 mm of longitude at the equator.
  ASSERT_EQ(KRS_coordref_get_default_offsets_units(4326, 0, r), 0);
  EXPECT_DOUBLE_EQ(r->false_x, -400);
  EXPECT_DOUBLE_EQ(r->false_y, -400);
  EXPECT_NEAR(r->xy_units, 1e9, 1e-3);
  EXPECT_NEAR(r->xy_cluster_tol, 0.001 / 111319.49, 1e-12);
  TqCoordRefFree(r);
}

TEST(ErrorMapDates, WeekdayAndDayOfYear) {
  EXPECT_EQ(KRS_get_day_of_week(1, 1, 2000), 6);
  EXPECT_EQ(KRS_get_day_of_week(12, 13, 2026), 0);  // a Sunday
  // 2000 is a leap year, 31 + 29 + 1 = 61; 1900 is not, 31 + 28 + 1 = 60.
  EXPECT_EQ(KRS_get_day_of_year(3, 1, 2000), 61);
  EXPECT_EQ(KRS_get_day_of_year(3, 1, 1900), 60);
  EXPECT_EQ(KRS_get_day_of_year(1, 1, 2001), 1);
  EXPECT_EQ(KRS_get_day_of_year(13, 1, 2001), -1);
  EXPECT_EQ(KRS_get_day_of_week(0, 1, 2001), -1);
}

TEST(ErrorMapDates, JulianDayBothWays) {
  struct tm date;
  std::memset(&date, 0, sizeof date);
  date.tm_year = 100;
  date.tm_mon = 0;
  date.tm_mday = 1;
  date.tm_hour = 12;
  double jd = 0;
  ASSERT_EQ(KRS_qrv_date_to_julian_day(&date, 0, &jd), 0);
  EXPECT_EQ(jd, 2451545.0);  // J2000.0
  struct tm back;
  int ms = -1;
  ASSERT_EQ(KRS_julian_day_to_qrv_date(&ms, &back, jd), 0);
  EXPECT_EQ(back.tm_year, 100);
  EXPECT_EQ(back.tm_mon, 0);
  EXPECT_EQ(back.tm_mday, 1);
  EXPECT_EQ(back.tm_hour, 12);
  EXPECT_EQ(back.tm_min, 0);
  EXPECT_EQ(back.tm_sec, 0);
  EXPECT_EQ(ms, 0);
  EXPECT_EQ(back.tm_wday, 6);
  // Counted from 1 like KRS_get_day_of_year; the C library's own tm_yday would be 0 here.
  EXPECT_EQ(back.tm_yday, 1);
  EXPECT_EQ(back.tm_isdst, -1);

  // 1957 October 4.81 (Meeus, example 7.a) is JD 2436116.31.
  std::memset(&date, 0, sizeof date);
  // 0.81 of a day is 19.44 hours, or 19:26:24; Julian days start at noon, hence the fraction .31.
  date.tm_year = 57;
  date.tm_mon = 9;
  date.tm_mday = 4;
  date.tm_hour = 19;
  date.tm_min = 26;
  date.tm_sec = 24;
  ASSERT_EQ(KRS_qrv_date_to_julian_day(&date, 0, &jd), 0);
  EXPECT_NEAR(jd, 2436116.31, 1e-9);
  ASSERT_EQ(KRS_julian_day_to_qrv_date(&ms, &back, jd), 0);
  EXPECT_EQ(back.tm_hour, 19);
  EXPECT_EQ(back.tm_min, 26);
  // The fraction .31 has no exact double, so cutting off instead of rounding could give 23.
  EXPECT_EQ(back.tm_sec, 24);
  EXPECT_EQ(KRS_julian_day_to_qrv_date(&ms, &back, NAN), -1);
}

}  // namespace

}  // namespace tq_errors_test
