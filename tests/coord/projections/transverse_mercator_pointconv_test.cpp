// Transverse Mercator systems read from WKT and converted through the projected-system object:
// UTM zones north and south of the equator against the exact projection, the British National
// Grid against EPSG Guidance Note 7-2, and a state plane grid in US survey feet.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/text/qo_textforms.h"
#include "prj_test_util.h"

namespace transverse_mercator_pointconv_test {

namespace {

using namespace prjtest;

// A number written with all its digits.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

using Obj = qo_family::ObjectPtr;

Obj read(const std::string &text) {
  qo_errext err{};
  Obj o(qo_wkt_str_to_object(QO_TYPE_PROJCS, text.c_str(), nullptr, &err));
  EXPECT_NE(o, nullptr) << err.text;
  return o;
}

std::string geogcs(const char *name, double a, double inverse_flattening) {
  return "GEOGCS[\"GCS_" + std::string(name) + "\",DATUM[\"D_" + name + "\",SPHEROID[\"" + name +
         "\"," + num(a) + "," + num(inverse_flattening) +
         "]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
}

std::string projcs(const std::string &name, const std::string &gcs, const char *projection,
                   double fe, double fn, double cm, double k0, double lat0, const char *unit,
                   double factor) {
  auto parm = [](const char *n, double v) {
    return ",PARAMETER[\"" + std::string(n) + "\"," + num(v) + "]";
  };
  return "PROJCS[\"" + name + "\"," + gcs + ",PROJECTION[\"" + projection + "\"]" +
         parm("False_Easting", fe) + parm("False_Northing", fn) + parm("Central_Meridian", cm) +
         parm("Scale_Factor", k0) + parm("Latitude_Of_Origin", lat0) + ",UNIT[\"" + unit + "\"," +
         num(factor) + "]]";
}

const std::string kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
    "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]]";

// UTM zone 31 (central meridian 3E) north and south: the exact projection's values of the
// points 3 degrees east at 40N and 6 degrees west at 33S, with the false origins added.
TEST(TransverseMercatorSystems, UtmZonesNorthAndSouth) {
  struct Case {
    const char *name;
    double fn;
    double lon, lat, e, n;
  } cases[] = {
      {"WGS_1984_UTM_Zone_31N", 0.0, 6.0, 40.0, 500000.0 + 256099.64797027767, 4432069.0568985177},
      {"WGS_1984_UTM_Zone_31S", 10000000.0, -3.0, -33.0, 500000.0 - 560914.39496715424,
       10000000.0 - 3667318.2855032188},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Obj pcs = read(projcs(c.name, kWgs84, "Transverse_Mercator", 500000.0, c.fn, 3.0, 0.9996, 0.0,
                          "Meter", 1.0));
    ASSERT_NE(pcs, nullptr);
    double xy[2][2] = {{c.lon, c.lat}, {3.0, c.lat}};
    ASSERT_EQ(qo_geog_to_proj(pcs.get(), 2, xy), 2);
    EXPECT_NEAR(xy[0][0], c.e, 3e-4);      // the extended series: a micrometre 3 degrees out,
    EXPECT_NEAR(xy[0][1], c.n, 3e-4);      // 0.2 mm 6 degrees out
    EXPECT_DOUBLE_EQ(xy[1][0], 500000.0);  // the central meridian
    ASSERT_EQ(qo_proj_to_geog(pcs.get(), 2, xy), 2);
    EXPECT_NEAR(xy[0][0], c.lon, 1e-9);
    EXPECT_NEAR(xy[0][1], c.lat, 1e-9);
    EXPECT_NEAR(xy[1][0], 3.0, 1e-9);
    EXPECT_NEAR(xy[1][1], c.lat, 1e-9);
  }
}

// EPSG Guidance Note 7-2, transverse Mercator: OSGB 1936 / British National Grid; the printed
// easting lies 6 mm east of the full projection (see the projection's own tests).
TEST(TransverseMercatorSystems, BritishNationalGrid) {
  for (const char *projection : {"Transverse_Mercator", "Gauss_Kruger",
                                 "Transverse_Mercator_NGA_2014", "Transverse_Mercator_Complex"}) {
    SCOPED_TRACE(projection);
    Obj pcs = read(projcs("British_National_Grid", geogcs("Airy_1830", 6377563.396, 299.3249646),
                          projection, 400000.0, -100000.0, -2.0, 0.9996012717, 49.0, "Meter", 1.0));
    ASSERT_NE(pcs, nullptr);
    double xy[1][2] = {{0.5, 50.5}};
    ASSERT_EQ(qo_geog_to_proj(pcs.get(), 1, xy), 1);
    EXPECT_NEAR(xy[0][0], 577274.99, 0.007);
    EXPECT_NEAR(xy[0][1], 69740.49, 0.005);
    EXPECT_NEAR(xy[0][0], 577274.98381, 2e-5);
    ASSERT_EQ(qo_proj_to_geog(pcs.get(), 1, xy), 1);
    EXPECT_NEAR(xy[0][0], 0.5, 1e-9);
    EXPECT_NEAR(xy[0][1], 50.5, 1e-9);
  }
}

// A state plane zone in US survey feet: the same point as the projection gives in metres,
// divided by the foot, with the false easting of 150 000 m written in feet.
TEST(TransverseMercatorSystems, StatePlaneInUsSurveyFeet) {
  const double foot = 1200.0 / 3937.0;
  const std::string nad83 = geogcs("GRS_1980", 6378137.0, 298.257222101);
  Obj pcs =
      read(projcs("NAD_1983_StatePlane_New_Jersey_FIPS_2900_Feet", nad83, "Transverse_Mercator",
                  150000.0 / foot, 0.0, -74.5, 0.9999, 38.83333333333334, "Foot_US", foot));
  ASSERT_NE(pcs, nullptr);
  const double lon = -74.25;
  const double lat = 40.75;
  Parms parm = tm_parms(-74.5 * kDeg, 0.9999, 38.83333333333334 * kDeg);
  const Point metres =
      forward(qo_prj_transverse_mercator_vector, Sphere(6378137.0, e2_of(298.257222101)), parm,
              lon * kDeg, lat * kDeg);
  double xy[1][2] = {{lon, lat}};
  ASSERT_EQ(qo_geog_to_proj(pcs.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], (metres.x + 150000.0) / foot, 1e-6);
  EXPECT_NEAR(xy[0][1], metres.y / foot, 1e-6);
  ASSERT_EQ(qo_proj_to_geog(pcs.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], lon, 1e-9);
  EXPECT_NEAR(xy[0][1], lat, 1e-9);
}

}  // namespace

}  // namespace transverse_mercator_pointconv_test
