// The three-translation methods: the guidance note's North Sea example by geocentric translation,
// standard and abridged Molodensky, forward and inverse; the pole guard, zero shifts, the height
// rules; and the offset and no-op methods.
#include <gtest/gtest.h>

#include <cstring>

#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_methlist.h"
#include "tests/coord/methods/method_fixture.h"

namespace molodensky_test {

namespace {

using namespace mtest;

// Moves points between ellipsoids by three translations, in metres, and by plain angular offsets,
// then compares the results with published values or with the input. These translations are shared
// by the tests that need a real shift, and the fixture's Tran owns the transformation built from
// them. The public calls take degrees and change the arrays in place. The pole and no-op tests
// call the method record's entries directly, which shows what the method itself does without the
// conversion around it.
const ParmList kNorthSea = {
    {"X_Axis_Translation", 84.87}, {"Y_Axis_Translation", 96.49}, {"Z_Axis_Translation", 116.95}};

// Makes a new system at each call, because the transformation it is handed to takes it over and
// deletes it.
qo_struct_t *ed50() {
  return gcs(6378388.0, 297.0, "GCS_European_1950");
}

TEST(ThreeTranslations, GuidanceNoteNorthSeaWgs84ToEd50) {
  // Latitude and longitude seconds past 53 deg 48 min and 2 deg 7 min, and the height.
  struct Case {
    const char *method;
    // Expected values are per method because the abridged formulas give slightly different
    // figures: 0.002" less in latitude and 0.07 m more in height than the other two.
    double lat_s, lon_s, h, h_tol;
  } cases[] = {
      {"Geocentric_Translation", 36.565, 51.477, 28.02, 0.005},
      {"Molodensky", 36.565, 51.477, 28.02, 0.005},
      {"Molodensky_Abridged", 36.563, 51.477, 28.09, 0.005},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.method);
    Tran t(tran(c.method, wgs84(), ed50(), kNorthSea));
    ASSERT_NE(t.p, nullptr);
    double xy[1][2] = {{dms(2, 7, 46.38), dms(53, 48, 33.82)}};
    double h[1] = {73.0};
    ASSERT_EQ(qo_geog1_to_geog2(t.p, 1, xy, h), 1);
    // Taking off the whole degrees and minutes leaves seconds to compare: the input 33.82" becomes
    // 36.565", a shift of 2.745". The tolerance of 0.0005" is about 15 mm on the ground.
    EXPECT_NEAR((xy[0][1] - dms(53, 48, 0)) * 3600, c.lat_s, 0.0005);
    EXPECT_NEAR((xy[0][0] - dms(2, 7, 0)) * 3600, c.lon_s, 0.0005);
    EXPECT_NEAR(h[0], c.h, c.h_tol);

    // Back again: exactly for the geocentric form, within a few centimetres for Molodensky.
    ASSERT_EQ(qo_geog2_to_geog1(t.p, 1, xy, h), 1);
    // The geocentric form subtracts the same translations again. Molodensky shifts depend on the
    // point they are computed at, and the way back starts from the moved point, so a small
    // remainder stays; 1e-6 degree is about 0.1 m.
    const bool exact = std::strcmp(c.method, "Geocentric_Translation") == 0;
    EXPECT_NEAR(xy[0][1], dms(53, 48, 33.82), exact ? 1e-12 : 1e-6);
    EXPECT_NEAR(xy[0][0], dms(2, 7, 46.38), exact ? 1e-12 : 1e-6);
    EXPECT_NEAR(h[0], 73.0, exact ? 1e-7 : 0.1);
  }
}

TEST(ThreeTranslations, ZeroShiftsAndHeightRules) {
  const ParmList zero = {
      {"X_Axis_Translation", 0.0}, {"Y_Axis_Translation", 0.0}, {"Z_Axis_Translation", 0.0}};
  for (const char *method : {"Molodensky", "Molodensky_Abridged", "Geocentric_Translation"}) {
    SCOPED_TRACE(method);
    Tran t(tran(method, wgs84(), wgs84(), zero));
    double xy[2][2] = {{-179.5, 12.25}, {33.0, -60.0}};
    double h[2] = {5.0, 0.0};
    ASSERT_EQ(qo_geog1_to_geog2(t.p, 2, xy, h), 2);
    // Both Molodensky forms add a zero shift to the coordinates, so a tolerance of 0 asks for
    // exact equality. The geocentric form goes through X, Y, Z and back, and rounds.
    const bool bitwise = std::strcmp(method, "Geocentric_Translation") != 0;
    EXPECT_NEAR(xy[0][0], -179.5, bitwise ? 0 : 1e-12);
    EXPECT_NEAR(xy[0][1], 12.25, bitwise ? 0 : 1e-12);
    EXPECT_NEAR(h[0], 5.0, bitwise ? 0 : 1e-8);
  }
  // One ellipsoid, no heights: the two Molodensky forms agree; with heights they do not.
  double a[1][2] = {{10.0, 45.0}}, b[1][2] = {{10.0, 45.0}};
  Tran std_t(tran("Molodensky", wgs84(), wgs84(), kNorthSea));
  Tran abr_t(tran("Molodensky_Abridged", wgs84(), wgs84(), kNorthSea));
  ASSERT_EQ(qo_geog1_to_geog2(std_t.p, 1, a, nullptr), 1);
  ASSERT_EQ(qo_geog1_to_geog2(abr_t.p, 1, b, nullptr), 1);
  EXPECT_NEAR(a[0][0], b[0][0], 1e-15);
  EXPECT_NEAR(a[0][1], b[0][1], 1e-15);
  double c[1][2] = {{10.0, 45.0}}, d[1][2] = {{10.0, 45.0}};
  // The standard form divides by the radius plus the height and the abridged one by the radius
  // alone. At 5000 m the latitude shifts differ by about 0.08 %, while without heights the
  // divisors are the same.
  double hc[1] = {5000.0}, hd[1] = {5000.0};
  ASSERT_EQ(qo_geog1_to_geog2(std_t.p, 1, c, hc), 1);
  ASSERT_EQ(qo_geog1_to_geog2(abr_t.p, 1, d, hd), 1);
  EXPECT_NE(c[0][1], d[0][1]);
}

TEST(ThreeTranslations, PoleKeepsLongitude) {
  for (const char *method : {"Molodensky", "Molodensky_Abridged"}) {
    SCOPED_TRACE(method);
    Tran t(tran(method, wgs84(), ed50(), kNorthSea));
    const qo_method_vector *rec = qo_methlist_from_code(qo_method_code(qo_geogtran_method(t.p)));
    qo_parm_array parm;
    qo_geogtran_parm_array(qo_geogtran_parameters_ptr(t.p), parm);
    // The entry takes radians, so the latitude can be set to exactly M_PI / 2. The longitude shift
    // is divided by the cosine of the latitude, here about 6e-17, and would be enormous if the
    // method did not keep the longitude at the pole.
    double xy[1][2] = {{0.5, M_PI / 2}};
    double h[1] = {0.0};
    ASSERT_EQ(rec->forward(t.p, parm, nullptr, 1, xy, h), 1);
    EXPECT_EQ(xy[0][0], 0.5);
    EXPECT_LT(xy[0][1], M_PI / 2);  // shifted south by the z translation's opposite
    EXPECT_NE(h[0], 0.0);
    // With no points to convert the entries return the count they were given, even a negative one.
    EXPECT_EQ(rec->forward(t.p, parm, nullptr, 0, xy, h), 0);
    EXPECT_EQ(rec->inverse(t.p, parm, nullptr, -3, xy, h), -3);
  }
}

TEST(Offsets, Geographic2DOffsetAddsAndClamps) {
  Tran t(tran("Geographic_2D_Offset", wgs84(), ed50(),
              {{"Longitude_Offset", 3600.0}, {"Latitude_Offset", -1800.0}}));  // arc-seconds
  ASSERT_NE(t.p, nullptr);
  // With offsets of +1 and -0.5 degree the points cover a plain case, a longitude of 180.5 that
  // wraps to -179.5, and a latitude of -90.3 that stops at -90. On the way back the last one
  // becomes -89.5, not -89.8.
  double xy[3][2] = {{10.0, 45.0}, {179.5, 0.0}, {0.0, -89.8}};
  double h[3] = {1.0, 2.0, 3.0};
  ASSERT_EQ(qo_geog1_to_geog2(t.p, 3, xy, h), 3);
  EXPECT_NEAR(xy[0][0], 11.0, 1e-12);
  EXPECT_NEAR(xy[0][1], 44.5, 1e-12);
  EXPECT_NEAR(xy[1][0], -179.5, 1e-12);  // across the antimeridian
  EXPECT_EQ(xy[2][1], -90.0);            // beyond the pole: clamped
  EXPECT_EQ(h[0], 1.0);
  ASSERT_EQ(qo_geog2_to_geog1(t.p, 3, xy, h), 3);
  EXPECT_NEAR(xy[0][0], 10.0, 1e-12);
  EXPECT_NEAR(xy[0][1], 45.0, 1e-12);
  EXPECT_NEAR(xy[1][0], 179.5, 1e-12);
  EXPECT_NEAR(xy[2][1], -89.5, 1e-12);  // the clamp is not undone

  qo_errext err;
  // The refused call deletes this parameter along with the systems and the method, so nothing is
  // freed afterwards.
  Slots one({{"Latitude_Offset", 1.0}});
  EXPECT_EQ(geogtran("Off", wgs84(), ed50(), qo_method_new("Geographic_2D_Offset"), one.s, &err),
            nullptr);
  EXPECT_EQ(err.code, QO_ERR_MISSING_PARAMETER);
  EXPECT_STREQ(err.text, "Longitude_Offset");
}

TEST(Offsets, NoOpMethodsTouchNothing) {
  for (const char *method : {"Null", "Unit_Change", "Longitude_Rotation"}) {
    SCOPED_TRACE(method);
    const qo_method_vector *rec = qo_methlist_from_name(method);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->flags, 0x1001);
    double xy[2][2] = {{1.0, 2.0}, {7.0, 9.0}};  // even beyond the ranges
    double h[2] = {3.0, 4.0};
    qo_parm_array parm = {};
    // The entries return the count without needing a transformation, as the null argument shows.
    EXPECT_EQ(rec->forward(nullptr, parm, nullptr, 2, xy, h), 2);
    EXPECT_EQ(rec->inverse(nullptr, parm, nullptr, 2, xy, h), 2);
    EXPECT_EQ(xy[0][0], 1.0);
    EXPECT_EQ(xy[1][1], 9.0);
    EXPECT_EQ(h[1], 4.0);
    EXPECT_EQ(rec->valid(nullptr, "x", nullptr), 1);
    // Between systems that differ only in the prime meridian, the conversion shifts longitudes.
    qo_struct_t *paris = qo_geogcs_new(
        "GCS_Paris", qo_datum_new("D", qo_spheroid_new("S", 6378137.0, 1 / 298.257223563)),
        qo_primem_new("Paris", 2.33722917), qo_angunit_new("Degree", kDegree));
    // The method takes no parameters and does no work, so the whole change from 1 to 3.33722917
    // comes from the 2.33722917 degrees between the prime meridians.
    Tran t(tran(method, paris, wgs84(), {}));
    double p[1][2] = {{1.0, 48.0}};
    ASSERT_EQ(qo_geog1_to_geog2(t.p, 1, p, nullptr), 1);
    EXPECT_NEAR(p[0][0], 3.33722917, 1e-12);
    EXPECT_NEAR(p[0][1], 48.0, 1e-12);
  }
}

}  // namespace

}  // namespace molodensky_test
