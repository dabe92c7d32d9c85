// Names of the built-in definitions: geographic systems and datums carry the system's own
// prefixed names, so that the definitions users bring in that spelling (the texts that come with
// shapefiles) are identified by code and reach the transformations between datums; the EPSG
// spellings stay as synonyms.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>
#include <string>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_gtlist.h"

namespace builtin_names_test {

namespace {

using Obj = qo_family::ObjectPtr;

// The name comes back through the buffer, not through the call's result; the buffer starts as an
// empty string.
std::string Name(const qo_struct_t *o) {
  char buf[QO_OBJECT_STRING_SIZE] = "";
  qo_object_name_canon_or_custom(o, buf);
  return buf;
}

// The last bracket closes the GEOGCS that Geog opens, so a text ending in this constant is
// complete and needs no further bracket.
const char *const kDegree = "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// The spheroid's two numbers are passed as text, so they reach the parser digit for digit as
// written here, with no rounding by a formatter.
std::string Geog(const char *gcs, const char *datum, const char *spheroid, const char *a,
                 const char *rf) {
  return std::string("GEOGCS[\"") + gcs + "\",DATUM[\"" + datum + "\",SPHEROID[\"" + spheroid +
         "\"," + a + "," + rf + "]]," + kDegree;
}

// The WKT holds no codes. The two codes here are what identification must find for the system and
// for its datum.
struct GeogCase {
  int32_t code, datum;
  std::string wkt;
};

// The order matters: the projected test picks its base systems by position, so a row inserted in
// the middle would put a wrong geographic system under several projections. New rows belong at the
// end.
std::vector<GeogCase> GeogCases() {
  return {
      {4277, 6277, Geog("GCS_OSGB_1936", "D_OSGB_1936", "Airy_1830", "6377563.396", "299.3249646")},
      {4267, 6267,
       Geog("GCS_North_American_1927", "D_North_American_1927", "Clarke_1866", "6378206.4",
            "294.9786982138982")},
      {4269, 6269,
       Geog("GCS_North_American_1983", "D_North_American_1983", "GRS_1980", "6378137.0",
            "298.257222101")},
      {4258, 6258, Geog("GCS_ETRS_1989", "D_ETRS_1989", "GRS_1980", "6378137.0", "298.257222101")},
      {4230, 6230,
       Geog("GCS_European_1950", "D_European_1950", "International_1924", "6378388.0", "297.0")},
      {4314, 6314,
       Geog("GCS_Deutsches_Hauptdreiecksnetz", "D_Deutsches_Hauptdreiecksnetz", "Bessel_1841",
            "6377397.155", "299.1528128")},
      {4289, 6289, Geog("GCS_Amersfoort", "D_Amersfoort", "Bessel_1841", "6377397.155", "299.1528128")},
      {4301, 6301, Geog("GCS_Tokyo", "D_Tokyo", "Bessel_1841", "6377397.155", "299.1528128")},
      {4283, 6283, Geog("GCS_GDA_1994", "D_GDA_1994", "GRS_1980", "6378137.0", "298.257222101")},
  };
}

TEST(BuiltinNames, GeographicSystemsAndDatumsCarryTheirPrefixedNames) {
  for (const GeogCase &c : GeogCases()) {
    Obj gcs(qo_factory_geogcs(c.code));
    ASSERT_TRUE(gcs) << c.code;
    const std::string wkt = c.wkt;
    // The opening GEOGCS[" is 8 characters long, so the name starts at index 8. For GCS_Tokyo the
    // closing quote is at index 17, which gives a length of 9.
    const std::string name = wkt.substr(8, wkt.find('"', 8) - 8);
    EXPECT_EQ(Name(gcs.get()), name) << c.code;
    // DATUM[" is 7 characters long, so this text starts with the datum's name, and its first quote
    // ends that name.
    const std::string datum = wkt.substr(wkt.find("DATUM[\"") + 7);
    EXPECT_EQ(Name(qo_geogcs_datum(gcs.get())), datum.substr(0, datum.find('"'))) << c.code;
  }
  // The EPSG spellings are synonyms: "OSGB36" and the datum's full name find the same records.
  Obj by_name(qo_factory_object_from_string_by_type(QO_TYPE_GEOGCS, "OSGB36"));
  ASSERT_TRUE(by_name);
  EXPECT_EQ(qo_object_code(by_name.get()), 4277);
  char buf[80], orig[80];
  EXPECT_STREQ(qo_factory_synonym_lookup_by_synonym(QO_TYPE_DATUM,
                                                    "Ordnance Survey of Great Britain 1936",
                                                    nullptr, buf, orig),
               "D_OSGB_1936");
  EXPECT_STREQ(qo_factory_synonym_lookup_by_synonym(QO_TYPE_GEOGCS, "ETRS89", nullptr, buf, orig),
               "GCS_ETRS_1989");
  // A three-dimensional system keeps a name of its own.
  Obj g3(qo_factory_geogcs(4979));
  ASSERT_TRUE(g3);
  // The two-dimensional 4326 is named GCS_WGS_1984; the suffix keeps the names of the two systems
  // apart.
  EXPECT_EQ(Name(g3.get()), "GCS_WGS_1984_3D");
}

TEST(BuiltinNames, DialectGeographicTextsAreIdentifiedAndTransform) {
  Obj wgs84(qo_factory_geogcs(4326));
  ASSERT_TRUE(wgs84);
  for (const GeogCase &c : GeogCases()) {
    Obj read(qo_object_from_string(c.wkt.c_str()));
    ASSERT_TRUE(read) << c.wkt;
    // This call comes before the datum's code is read: qo_object_code only reports the code an
    // object carries, and the text supplies none.
    EXPECT_EQ(qo_factory_code(read.get()), c.code) << c.wkt;
    EXPECT_EQ(qo_object_code(qo_geogcs_datum(read.get())), c.datum) << c.wkt;
    // The count is already 1 before the call, so it proves nothing alone; the check below also
    // requires a list.
    int32_t count = 1;
    qo_factory_gtlist_ext *list =
        qo_factory_gtlist_extended(read.get(), wgs84.get(), 1, 0xb, nullptr, nullptr, &count);
    // EXPECT rather than ASSERT keeps the loop going after a failure, so the deletion below still
    // runs.
    EXPECT_TRUE(list != nullptr && count == 1) << c.code << " finds no transformation to WGS 84";
    // The list is a raw pointer that no Obj owns, so it has to be deleted by hand in each round.
    qo_factory_gtlist_ext_del(list);
  }
}

// Projected systems as the system's own text names them: identified by code, converting as the
// built-in definition does.
TEST(BuiltinNames, DialectProjectedTextsAreIdentified) {
  // GeogCases()[2], the NAD 1983 system, is left out, so from index 2 on the positions are one
  // lower than in GeogCases(): geog[6] is GeogCases()[7], Tokyo. The New York case takes the
  // omitted row directly.
  const GeogCase geog[] = {GeogCases()[0], GeogCases()[1], GeogCases()[3], GeogCases()[4],
                           GeogCases()[5], GeogCases()[6], GeogCases()[7], GeogCases()[8]};
  // The scale factor comes before the latitude of origin in the arguments, as in the format
  // string; swapping the two would still compile.
  auto tm = [](const char *name, const GeogCase &g, double fe, double fn, double cm, double k,
               double lat) {
    char parms[512];
    // Seventeen significant digits let each double be read back unchanged. The fixed text is about
    // 200 characters and a number takes at most 24, so the buffer holds the whole string.
    std::snprintf(parms, sizeof parms,
                  "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",%.17g],"
                  "PARAMETER[\"False_Northing\",%.17g],PARAMETER[\"Central_Meridian\",%.17g],"
                  "PARAMETER[\"Scale_Factor\",%.17g],PARAMETER[\"Latitude_Of_Origin\",%.17g],"
                  "UNIT[\"Meter\",1.0]]",
                  fe, fn, cm, k, lat);
    // The geographic text closes its own brackets; the one closing PROJCS is the last character of
    // the parameters.
    return std::string("PROJCS[\"") + name + "\"," + g.wkt + "," + parms;
  };
  // The linear unit also governs the false easting: in the New York case 984250 US survey feet are
  // 300000 metres.
  struct Case {
    int32_t code;
    std::string wkt;
    double lon, lat;  // a point of the system's area
  } cases[] = {
      {27700, tm("British_National_Grid", geog[0], 400000, -100000, -2, 0.9996012717, 49), -1.5, 52.5},
      {26717, tm("NAD_1927_UTM_Zone_17N", geog[1], 500000, 0, -81, 0.9996, 0), -80.5, 35.0},
      {25832, tm("ETRS_1989_UTM_Zone_32N", geog[2], 500000, 0, 9, 0.9996, 0), 9.5, 50.0},
      {23032, tm("ED_1950_UTM_Zone_32N", geog[3], 500000, 0, 9, 0.9996, 0), 9.5, 50.0},
      {31467, tm("DHDN_3_Degree_Gauss_Zone_3", geog[4], 3500000, 0, 9, 1, 0), 9.2, 50.5},
      {3095, tm("Tokyo_UTM_Zone_54N", geog[6], 500000, 0, 141, 0.9996, 0), 141.5, 40.0},
      {28355, tm("GDA_1994_MGA_Zone_55", geog[7], 500000, 10000000, 147, 0.9996, 0), 147.5, -35.0},
      {28992,
       std::string("PROJCS[\"RD_New\",") + geog[5].wkt +
           ",PROJECTION[\"Double_Stereographic\"],PARAMETER[\"False_Easting\",155000.0],"
           "PARAMETER[\"False_Northing\",463000.0],PARAMETER[\"Central_Meridian\","
           "5.38763888888889],PARAMETER[\"Scale_Factor\",0.9999079],PARAMETER["
           "\"Latitude_Of_Origin\",52.15616055555555],UNIT[\"Meter\",1.0]]",
       5.0, 52.0},
      {2263,
       std::string("PROJCS[\"NAD_1983_StatePlane_New_York_Long_Island_FIPS_3104_Feet\",") +
           GeogCases()[2].wkt +
           ",PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",984250.0],"
           "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-74.0],PARAMETER["
           "\"Standard_Parallel_1\",40.66666666666666],PARAMETER[\"Standard_Parallel_2\","
           "41.03333333333333],PARAMETER[\"Latitude_Of_Origin\",40.16666666666666],UNIT["
           "\"Foot_US\",0.3048006096012192]]",
       -73.5, 40.8},
  };
  for (const Case &c : cases) {
    Obj read(qo_object_from_string(c.wkt.c_str()));
    ASSERT_TRUE(read) << c.wkt;
    // Identification must precede the comparison of base systems below, which reads the code
    // stored in the text's geographic part.
    EXPECT_EQ(qo_factory_code(read.get()), c.code) << c.wkt;
    Obj builtin(qo_factory_projcs(c.code));
    ASSERT_TRUE(builtin) << c.code;
    EXPECT_EQ(qo_object_code(qo_projcs_geogcs(read.get())),
              qo_object_code(qo_projcs_geogcs(builtin.get())));
    // Both convert a point of the system's area alike.
    double a[1][2] = {{c.lon, c.lat}}, b[1][2] = {{c.lon, c.lat}};
    // The conversion overwrites its array, longitude and latitude going in and easting and
    // northing coming out, so each system needs its own copy of the point. The result is the
    // number of points converted.
    ASSERT_EQ(qo_geog_to_proj(builtin.get(), 1, a), 1);
    ASSERT_EQ(qo_geog_to_proj(read.get(), 1, b), 1);
    // The tolerance is in the system's own unit, a tenth of a millimetre for metres. Equality
    // would be too strict, since some texts carry rounded angles such as 5.38763888888889.
    EXPECT_NEAR(a[0][0], b[0][0], 1e-4) << c.code;
    EXPECT_NEAR(a[0][1], b[0][1], 1e-4) << c.code;
  }
}

}  // namespace

}  // namespace builtin_names_test
