// PROJ.4 projection converters: one string per projection read into a projected system, written
// back to the same keys and values, and projecting a point exactly as the system read from WKT;
// the forms that special converters choose between, and the errors of missing keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "coord/core/model/qo_parmlist.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/text/proj4/qo_proj4.h"
#include "coord/text/proj4/qo_proj4_prj.h"
#include "coord/text/qo_textforms.h"
#include "coord/core/model/qo_object_ptr.h"

namespace proj4_converter_test {

namespace {

using Obj = qo_family::ObjectPtr;

// Parses one PROJ.4 string and hands the result straight to an Obj. A failed parse is passed on as
// a null Obj without an assertion, because the error tests expect exactly that; a caller that
// needs a system must check the result itself and can print the code and text left in err.
Obj read(const std::string &text, qo_errext *err) {
  return Obj(qo_proj4_str_to_object(0, text.c_str(), nullptr, err));
}

// The buffer starts as "junk", so a writer that returned 0 without touching it would show up as
// that word in the comparison. The check has to be an EXPECT: the ASSERT macros return without a
// value and do not compile in a function that returns a string.
std::string write(const qo_struct_t *o, int32_t flags = 0) {
  char buf[QO_OBJECT_STRING_SIZE] = "junk";
  EXPECT_EQ(qo_proj4_object_to_str(o, nullptr, flags, sizeof buf, buf), 0);
  return buf;
}

// The result is copied into a std::string before the local name buffer goes out of scope, so it
// stays valid even when the call returns a pointer into that buffer.
std::string projection_name(const qo_struct_t *pcs) {
  char name[QO_HEADER_NAME_SIZE];
  return qo_projection_name(qo_projcs_projection(pcs), name);
}

// A parameter of the system by engine code; NaN when it does not carry it.
double parm(const qo_struct_t *pcs, int32_t code) {
  // An engine code is not an index: it is first turned into a slot of the parameter array, and an
  // empty slot means the system does not carry that parameter. Codes used in these tests include
  // 100001 and 100002 for false easting and northing, 100003 for scale factor, 100010 for central
  // meridian, 100021 for latitude of origin, 100025 for the first standard parallel, 100004 for
  // azimuth and 100036 for the option. The slot is used unchecked, so pass only codes the
  // parameter list knows.
  const qo_struct_t *p = qo_projcs_parameters_ptr(pcs)[qo_parmlist_index_from_code(code)];
  // NaN marks an absent parameter because 0 is a valid value for most of them, for instance a
  // central meridian at Greenwich. NaN equals nothing, so an EXPECT_EQ on a missing parameter
  // fails instead of passing by chance.
  return p != nullptr ? qo_parameter_value(p) : std::nan("");
}

// The keys of a PROJ.4 string with their values; angle and number texts compare as degrees.
std::map<std::string, std::string> keys_of(const std::string &text) {
  // A map drops the order of the keys and keeps just the last of two equal keys, so a comparison
  // built on it does not notice a changed order or a repeated key.
  std::map<std::string, std::string> keys;
  std::istringstream in(text);
  std::string tok;
  // Splitting at blanks is enough because the values hold none: an angle such as 29d30'N is a
  // single token.
  while (in >> tok) {
    const size_t eq = tok.find('=');
    // The key starts after the plus sign and the value after the equals sign. For "+lon_0=96dW"
    // the sign is at 6, so the key is the 5 characters "lon_0" and the value is "96dW". A flag
    // such as "+south" has no equals sign and becomes the key "south" with an empty value.
    keys[tok.substr(1, eq == std::string::npos ? std::string::npos : eq - 1)] =
        eq == std::string::npos ? "" : tok.substr(eq + 1);
  }
  return keys;
}

// Compares two PROJ.4 strings by meaning rather than by spelling: the order of the keys is free,
// and a value may be written as an angle or as a plain number. Equal key counts together with the
// lookup of each key of a in b prove that both have the same set of keys.
void expect_same_keys(const std::string &a, const std::string &b) {
  const auto ka = keys_of(a), kb = keys_of(b);
  // A failed ASSERT returns from this helper alone; the calling test goes on with its next
  // statement.
  ASSERT_EQ(ka.size(), kb.size()) << a << "\n" << b;
  for (const auto &[key, value] : ka) {
    SCOPED_TRACE(key);
    // The lookup below uses at(), which throws for a missing key, so the presence of the key must
    // be settled first.
    ASSERT_EQ(kb.count(key), 1u) << b;
    const std::string &other = kb.at(key);
    // Both texts go through the engine's own angle reader, which takes plain numbers too, so
    // 29d30'N and 29.5 come out as the same value.
    const double x = qo_proj4_dms_to_dd(value.c_str()), y = qo_proj4_dms_to_dd(other.c_str());
    // Words such as the datum name give NaN and flags have an empty value; those must match as
    // text. Numbers may differ by 1e-9 * (1 + |x|), which is about 1e-9 near zero and about 0.0066
    // for a false northing of 6600000. If just the second text is unreadable, y is NaN and the
    // comparison fails, as it should.
    if (std::isnan(x) || value.empty())
      EXPECT_EQ(value, other);
    else
      EXPECT_NEAR(x, y, 1e-9 * (1 + std::fabs(x))) << value << " / " << other;
  }
}

// The angular unit is the degree and the prime meridian is Greenwich, so the WKT parameters and
// the test points can be given in the same degrees as the PROJ.4 strings with +datum=WGS84.
const std::string kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Builds a projected system in metres on WGS 84. The parameter text is pasted in as it stands,
// directly before UNIT, so a caller must end each PARAMETER with a comma, the last one included;
// without it the WKT is malformed.
std::string wkt(const char *projection, const char *parameters) {
  return "PROJCS[\"p\"," + kWgs84 + ",PROJECTION[\"" + projection + "\"]," + parameters +
         "UNIT[\"Meter\",1.0]]";
}

// One system described twice, as a PROJ.4 string and as WKT parameters, plus a point to project
// through both. The flags come last and default to false, so an ordinary row can leave them out.
struct Case {
  const char *proj4;
  // Serves two purposes: it is the name expected after reading the PROJ.4 string, and the name put
  // into the WKT that the result is compared with. Both routes therefore have to end at the same
  // engine projection.
  const char *projection;  // engine projection read
  // Must give the same values as the PROJ.4 string, including those the reader adds by itself. The
  // UTM row for zone 32 spells out the false easting 500000, the scale 0.9996 and the meridian 32
  // * 6 - 183 = 9, none of which stand in the string.
  const char *wkt_parameters;
  // Longitude comes first, in degrees, in the order the conversion calls take their coordinates.
  double lon, lat;         // a point inside the projection's region
  bool no_text = false;    // the projection read has no PROJ.4 form of its own
  bool no_points = false;  // the projection converts no points yet
};

// One string per projection the converters know, as the writer gives it.
const Case kCases[] = {
    {"+proj=aea +datum=WGS84 +x_0=100.0 +y_0=200.0 +lon_0=96dW +lat_0=23dN +lat_1=29d30'N "
     "+lat_2=45d30'N +no_defs",
     "Albers",
     "PARAMETER[\"False_Easting\",100],PARAMETER[\"False_Northing\",200],PARAMETER[\"Central_"
     "Meridian\",-96],PARAMETER[\"Latitude_Of_Origin\",23],PARAMETER[\"Standard_Parallel_1\","
     "29.5],PARAMETER[\"Standard_Parallel_2\",45.5],",
     -100, 40},
    {"+proj=eqdc +datum=WGS84 +x_0=0.0 +y_0=0.0 +lon_0=10dE +lat_0=40dN +lat_1=35dN +lat_2=50dN "
     "+no_defs",
     "Equidistant_Conic",
     "PARAMETER[\"False_Easting\",0],PARAMETER[\"False_Northing\",0],PARAMETER[\"Central_"
     "Meridian\",10],PARAMETER[\"Latitude_Of_Origin\",40],PARAMETER[\"Standard_Parallel_1\",35],"
     "PARAMETER[\"Standard_Parallel_2\",50],",
     12, 45},
    {"+proj=aeqd +datum=WGS84 +lon_0=2d30'E +lat_0=48dN +no_defs", "Azimuthal_Equidistant",
     "PARAMETER[\"Central_Meridian\",2.5],PARAMETER[\"Latitude_Of_Origin\",48],", 10, 50},
    {"+proj=laea +datum=WGS84 +x_0=4321000.0 +y_0=3210000.0 +lon_0=10dE +lat_0=52dN +no_defs",
     "Lambert_Azimuthal_Equal_Area",
     "PARAMETER[\"False_Easting\",4321000],PARAMETER[\"False_Northing\",3210000],PARAMETER["
     "\"Central_Meridian\",10],PARAMETER[\"Latitude_Of_Origin\",52],",
     5, 50},
    {"+proj=poly +datum=WGS84 +lon_0=54dW +lat_0=0dN +no_defs", "Polyconic",
     "PARAMETER[\"Central_Meridian\",-54],PARAMETER[\"Latitude_Of_Origin\",0],", -50, -10},
    {"+proj=bonne +datum=WGS84 +lon_0=0dE +lat_1=45dN +no_defs", "Bonne",
     "PARAMETER[\"Central_Meridian\",0],PARAMETER[\"Standard_Parallel_1\",45],", 5, 40},
    {"+proj=gnom +datum=WGS84 +lon_0=20dE +lat_0=60dN +no_defs", "Gnomonic_Ellipsoidal",
     "PARAMETER[\"Longitude_Of_Center\",20],PARAMETER[\"Latitude_Of_Center\",60],", 25, 55, true},
    {"+proj=ortho +datum=WGS84 +lon_0=20dE +lat_0=60dN +no_defs", "Orthographic",
     "PARAMETER[\"Longitude_Of_Center\",20],PARAMETER[\"Latitude_Of_Center\",60],", 25, 55},
    {"+proj=cass +datum=WGS84 +x_0=430000.0 +lon_0=61d30'W +lat_0=10d30'N +k_0=1.0 +no_defs",
     "Cassini",
     "PARAMETER[\"False_Easting\",430000],PARAMETER[\"Central_Meridian\",-61.5],"
     "PARAMETER[\"Latitude_Of_Origin\",10.5],PARAMETER[\"Scale_Factor\",1],",
     -61, 10.5},
    {"+proj=sterea +datum=WGS84 +x_0=155000.0 +y_0=463000.0 +lon_0=5d30'E +lat_0=52dN "
     "+k_0=0.9999079 +no_defs",
     "Double_Stereographic",
     "PARAMETER[\"False_Easting\",155000],PARAMETER[\"False_Northing\",463000],PARAMETER["
     "\"Central_Meridian\",5.5],PARAMETER[\"Latitude_Of_Origin\",52],PARAMETER[\"Scale_Factor\","
     "0.9999079],",
     6, 53},
    {"+proj=tpeqd +datum=WGS84 +lat_1=40dN +lat_2=45dN +lon_1=10dW +lon_2=20dE +no_defs",
     "Two_Point_Equidistant",
     "PARAMETER[\"Latitude_Of_1st_Point\",40],PARAMETER[\"Latitude_Of_2nd_Point\",45],PARAMETER["
     "\"Longitude_Of_1st_Point\",-10],PARAMETER[\"Longitude_Of_2nd_Point\",20],",
     5, 42},
    {"+proj=geos +datum=WGS84 +h=35785831.0 +lon_0=0dE +sweep=y +no_defs",
     "Geostationary_Satellite",
     "PARAMETER[\"Height\",35785831],PARAMETER[\"Longitude_Of_Center\",0],PARAMETER[\"Option\","
     "0],",
     10, 20},
    {"+proj=nsper +datum=WGS84 +lon_0=10dE +lat_0=50dN +h=1000000.0 +no_defs",
     "Vertical_Near_Side_Perspective",
     "PARAMETER[\"Longitude_Of_Center\",10],PARAMETER[\"Latitude_Of_Center\",50],PARAMETER["
     "\"Height\",1000000],",
     12, 52},
    {"+proj=lcc +datum=WGS84 +x_0=700000.0 +y_0=6600000.0 +lon_0=3dE +lat_0=46d30'N +lat_1=44dN "
     "+lat_2=49dN +no_defs",
     "Lambert_Conformal_Conic",
     "PARAMETER[\"False_Easting\",700000],PARAMETER[\"False_Northing\",6600000],PARAMETER["
     "\"Central_Meridian\",3],PARAMETER[\"Standard_Parallel_1\",44],PARAMETER[\"Standard_"
     "Parallel_2\",49],PARAMETER[\"Latitude_Of_Origin\",46.5],",
     2, 48},
    {"+proj=merc +datum=WGS84 +lon_0=100dE +lat_ts=10dN +no_defs", "Mercator",
     "PARAMETER[\"Central_Meridian\",100],PARAMETER[\"Standard_Parallel_1\",10],", 110, -5},
    {"+proj=merc +datum=WGS84 +lon_0=110dE +k_0=0.997 +no_defs", "Mercator_Variant_A",
     "PARAMETER[\"Central_Meridian\",110],PARAMETER[\"Scale_Factor\",0.997],", 120, 3},
    {"+proj=somerc +datum=WGS84 +x_0=600000.0 +y_0=200000.0 +lon_0=10dE +lat_0=46dN +alpha=30.0 "
     "+k_0=1.0 +no_defs",
     "Hotine_Oblique_Mercator_Azimuth_Center",
     "PARAMETER[\"False_Easting\",600000],PARAMETER[\"False_Northing\",200000],PARAMETER["
     "\"Longitude_Of_Center\",10],PARAMETER[\"Latitude_Of_Center\",46],PARAMETER[\"Azimuth\","
     "30],PARAMETER[\"Scale_Factor\",1],",
     11, 46.5},
    {"+proj=omerc +datum=WGS84 +k_0=0.9996 +lonc=10dE +lat_0=46dN +alpha=30.0 +no_uoff +no_defs",
     "Hotine_Oblique_Mercator_Azimuth_Natural_Origin",
     "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Longitude_Of_Center\",10],PARAMETER["
     "\"Latitude_Of_Center\",46],PARAMETER[\"Azimuth\",30],",
     11, 46.5},
    {"+proj=omerc +datum=WGS84 +k_0=1.0 +lat_0=40dN +lat_1=39dN +lat_2=41dN +lon_1=80dW "
     "+lon_2=70dW +no_defs",
     "Hotine_Oblique_Mercator_Two_Point_Center",
     "PARAMETER[\"Scale_Factor\",1],PARAMETER[\"Latitude_Of_Center\",40],PARAMETER[\"Latitude_"
     "Of_1st_Point\",39],PARAMETER[\"Latitude_Of_2nd_Point\",41],PARAMETER[\"Longitude_Of_1st_"
     "Point\",-80],PARAMETER[\"Longitude_Of_2nd_Point\",-70],",
     -75, 40.5},
    {"+proj=omerc +datum=WGS84 +x_0=100000.0 +k_0=0.9999 +lat_0=40dN +lat_1=39dN +lat_2=41dN "
     "+lon_1=80dW +lon_2=70dW +no_uoff +no_defs",
     "Hotine_Oblique_Mercator_Two_Point_Natural_Origin",
     "PARAMETER[\"False_Easting\",100000],PARAMETER[\"Scale_Factor\",0.9999],PARAMETER["
     "\"Latitude_Of_Center\",40],PARAMETER[\"Latitude_Of_1st_Point\",39],PARAMETER[\"Latitude_"
     "Of_2nd_Point\",41],PARAMETER[\"Longitude_Of_1st_Point\",-80],PARAMETER[\"Longitude_Of_2nd_"
     "Point\",-70],",
     -75, 40.5},
    {"+proj=omerc +datum=WGS84 +k_0=0.99984 +lonc=115dE +lat_0=4dN +alpha=53.5 +gamma=53.0 "
     "+no_uoff +no_defs",
     "Rectified_Skew_Orthomorphic_Natural_Origin",
     "PARAMETER[\"Scale_Factor\",0.99984],PARAMETER[\"Longitude_Of_Center\",115],PARAMETER["
     "\"Latitude_Of_Center\",4],PARAMETER[\"Azimuth\",53.5],PARAMETER[\"XY_Plane_Rotation\","
     "53],",
     116, 5},
    {"+proj=cea +datum=WGS84 +lon_0=0dE +lat_ts=30dN +no_defs", "Cylindrical_Equal_Area",
     "PARAMETER[\"Central_Meridian\",0],PARAMETER[\"Standard_Parallel_1\",30],", 10, 40},
    {"+proj=eqc +datum=WGS84 +lon_0=10dE +lat_ts=20dS +no_defs",
     "Equidistant_Cylindrical_Ellipsoidal",
     "PARAMETER[\"Central_Meridian\",10],PARAMETER[\"Standard_Parallel_1\",-20],", 15, -30, true},
    {"+proj=gall +datum=WGS84 +lon_0=0dE +no_defs", "Gall_Stereographic",
     "PARAMETER[\"Central_Meridian\",0],", 20, 50},
    {"+proj=mill +datum=WGS84 +x_0=1000.0 +lon_0=10dE +no_defs", "Miller_Cylindrical",
     "PARAMETER[\"False_Easting\",1000],PARAMETER[\"Central_Meridian\",10],", -20, 60},
    {"+proj=comill +datum=WGS84 +lon_0=0dE +no_defs", "Compact_Miller",
     "PARAMETER[\"Central_Meridian\",0],", 30, -40},
    {"+proj=tobler_1 +datum=WGS84 +lon_0=0dE +no_defs", "Tobler_Cylindrical_I",
     "PARAMETER[\"Central_Meridian\",0],", 30, 40},
    {"+proj=tobler_2 +datum=WGS84 +lon_0=20dE +no_defs", "Tobler_Cylindrical_II",
     "PARAMETER[\"Central_Meridian\",20],", 30, -40},
    {"+proj=tcea +datum=WGS84 +x_0=500000.0 +lon_0=10dE +lat_0=30dS +k_0=0.9999 +no_defs",
     "Transverse_Cylindrical_Equal_Area",
     "PARAMETER[\"False_Easting\",500000],PARAMETER[\"Central_Meridian\",10],PARAMETER["
     "\"Latitude_Of_Origin\",-30],PARAMETER[\"Scale_Factor\",0.9999],",
     12, -25},
    {"+proj=krovak +datum=WGS84 +lon_0=25dE +lat_0=49d30'N +k_0=0.9999 +no_defs", "Krovak",
     "PARAMETER[\"Longitude_Of_Center\",25],PARAMETER[\"Latitude_Of_Center\",49.5],PARAMETER["
     "\"Scale_Factor\",0.9999],PARAMETER[\"Pseudo_Standard_Parallel_1\",78.5],PARAMETER["
     "\"Azimuth\",30.28813972222222],PARAMETER[\"X_Scale\",-1],PARAMETER[\"Y_Scale\",1],"
     "PARAMETER[\"XY_Plane_Rotation\",90],",
     15, 50},
    {"+proj=krovak +datum=WGS84 +lon_0=25dE +lat_0=49d30'N +k_0=0.9999 +czech +no_defs",
     "Krovak",
     "PARAMETER[\"Longitude_Of_Center\",25],PARAMETER[\"Latitude_Of_Center\",49.5],PARAMETER["
     "\"Scale_Factor\",0.9999],PARAMETER[\"Pseudo_Standard_Parallel_1\",78.5],PARAMETER["
     "\"Azimuth\",30.28813972222222],PARAMETER[\"X_Scale\",1],PARAMETER[\"Y_Scale\",1],"
     "PARAMETER[\"XY_Plane_Rotation\",0],",
     15, 50},
    {"+proj=labrd +datum=WGS84 +x_0=400000.0 +y_0=800000.0 +lon_0=46d30'E +lat_0=19dS "
     "+k_0=0.9995 +azi=18.9 +no_defs",
     "Laborde_Oblique_Mercator",
     "PARAMETER[\"False_Easting\",400000],PARAMETER[\"False_Northing\",800000],PARAMETER["
     "\"Longitude_Of_Center\",46.5],PARAMETER[\"Latitude_Of_Center\",-19],"
     "PARAMETER[\"Scale_Factor\",0.9995],PARAMETER[\"Azimuth\",18.9],",
     47, -20},
    {"+proj=stere +datum=WGS84 +x_0=0.0 +y_0=0.0 +lon_0=45dW +lat_0=90dN +lat_ts=70dN +k_0=1.0 "
     "+no_defs",
     "Stereographic_North_Pole",
     "PARAMETER[\"False_Easting\",0],PARAMETER[\"False_Northing\",0],PARAMETER[\"Central_"
     "Meridian\",-45],PARAMETER[\"Standard_Parallel_1\",70],",
     -40, 75},
    {"+proj=stere +datum=WGS84 +lon_0=5dE +lat_0=52dN +k_0=0.9999 +no_defs", "Stereographic",
     "PARAMETER[\"Central_Meridian\",5],PARAMETER[\"Latitude_Of_Origin\",52],PARAMETER[\"Scale_"
     "Factor\",0.9999],",
     6, 53},
    {"+proj=tmerc +datum=WGS84 +x_0=400000.0 +y_0=-100000.0 +lon_0=2dW +lat_0=49dN "
     "+k_0=0.9996012717 +no_defs",
     "Transverse_Mercator",
     "PARAMETER[\"False_Easting\",400000],PARAMETER[\"False_Northing\",-100000],PARAMETER["
     "\"Central_Meridian\",-2],PARAMETER[\"Latitude_Of_Origin\",49],PARAMETER[\"Scale_Factor\","
     "0.9996012717],",
     -1, 52},
    {"+proj=utm +datum=WGS84 +zone=32 +no_defs", "Transverse_Mercator_NGA_2014",
     "PARAMETER[\"False_Easting\",500000],PARAMETER[\"False_Northing\",0],PARAMETER[\"Central_"
     "Meridian\",9],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0],",
     10, 50},
    {"+proj=utm +datum=WGS84 +zone=19 +south +no_defs", "Transverse_Mercator_NGA_2014",
     "PARAMETER[\"False_Easting\",500000],PARAMETER[\"False_Northing\",10000000],PARAMETER["
     "\"Central_Meridian\",-69],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_"
     "Origin\",0],",
     -70, -33},
    {"+proj=ups +datum=WGS84 +south +no_defs", "Polar_Stereographic_Variant_A",
     "PARAMETER[\"False_Easting\",2000000],PARAMETER[\"False_Northing\",2000000],PARAMETER["
     "\"Latitude_Of_Origin\",-90],PARAMETER[\"Scale_Factor\",0.994],PARAMETER[\"Longitude_Of_"
     "Origin\",0],",
     30, -80},    // The world maps, about a meridian west of Greenwich and, where they take one, a parallel.
    {"+proj=aitoff +datum=WGS84 +lon_0=75dW +no_defs", "Aitoff",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=crast +datum=WGS84 +lon_0=75dW +no_defs", "Craster_Parabolic",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=eck1 +datum=WGS84 +lon_0=75dW +no_defs", "Eckert_I",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=eck2 +datum=WGS84 +lon_0=75dW +no_defs", "Eckert_II",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=eck3 +datum=WGS84 +lon_0=75dW +no_defs", "Eckert_III",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=eck4 +datum=WGS84 +lon_0=75dW +no_defs", "Eckert_IV",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=eck5 +datum=WGS84 +lon_0=75dW +no_defs", "Eckert_V",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=eck6 +datum=WGS84 +lon_0=75dW +no_defs", "Eckert_VI",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=mbtfpq +datum=WGS84 +lon_0=75dW +no_defs", "Flat_Polar_Quartic",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=moll +datum=WGS84 +lon_0=75dW +no_defs", "Mollweide",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=natearth +datum=WGS84 +lon_0=75dW +no_defs", "Natural_Earth",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=natearth2 +datum=WGS84 +lon_0=75dW +no_defs", "Natural_Earth_II",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=patterson +datum=WGS84 +lon_0=75dW +no_defs", "Patterson",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=qua_aut +datum=WGS84 +lon_0=75dW +no_defs", "Quartic_Authalic_Ellipsoidal",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=robin +datum=WGS84 +lon_0=75dW +no_defs", "Robinson",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=sinu +datum=WGS84 +lon_0=75dW +no_defs", "Sinusoidal",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=times +datum=WGS84 +lon_0=75dW +no_defs", "Times",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=vandg +datum=WGS84 +lon_0=75dW +no_defs", "Van_der_Grinten_I",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=wag5 +datum=WGS84 +lon_0=75dW +no_defs", "Wagner_V",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=eqearth +datum=WGS84 +lon_0=75dW +no_defs", "Equal_Earth",
     "PARAMETER[\"Central_Meridian\",-75],", -60, 40},
    {"+proj=goode +datum=WGS84 +lon_0=75dW +no_defs", "Goode_Homolosine",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Option\",0],", -60, 40},
    {"+proj=igh +datum=WGS84 +lon_0=75dW +no_defs", "Goode_Homolosine",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Option\",1],", -60, 40},
    {"+proj=qsc +datum=WGS84 +lon_0=75dW +no_defs", "Cube",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Option\",0],", -60, 40},
    {"+proj=eck_greif +datum=WGS84 +lon_0=75dW +lat_0=30dS +no_defs", "Eckert_Greifendorff",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Latitude_Of_Origin\",-30],", -60, 40},
    {"+proj=hammer +datum=WGS84 +lon_0=75dW +lat_0=30dS +no_defs", "Hammer_Ellipsoidal",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Latitude_Of_Origin\",-30],", -60, 40},
    {"+proj=loxim +datum=WGS84 +lon_0=75dW +lat_1=30dS +no_defs", "Loximuthal",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Central_Parallel\",-30],", -60, 40},
    {"+proj=wag4 +datum=WGS84 +lon_0=75dW +lat_0=30dS +no_defs", "Wagner_IV",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Latitude_Of_Origin\",-30],", -60, 40},
    {"+proj=wag7 +datum=WGS84 +lon_0=75dW +lat_0=30dS +no_defs", "Wagner_VII",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Latitude_Of_Origin\",-30],", -60, 40},
    {"+proj=wink1 +datum=WGS84 +lon_0=75dW +lat_ts=30dS +no_defs", "Winkel_I",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Standard_Parallel_1\",-30],", -60, 40},
    {"+proj=wink2 +datum=WGS84 +lon_0=75dW +lat_1=30dS +no_defs", "Winkel_II",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Standard_Parallel_1\",-30],", -60, 40},
    {"+proj=wintri +datum=WGS84 +lon_0=75dW +lat_1=30dS +no_defs", "Winkel_Tripel",
     "PARAMETER[\"Central_Meridian\",-75],PARAMETER[\"Standard_Parallel_1\",-30],", -60, 40},
    // Strings that name only the meridian: the reader completes the fixed values.
    {"+proj=adams_ws2 +datum=WGS84 +x_0=500.0 +lon_0=75dW +no_defs", "Adams_Square_II",
     "PARAMETER[\"False_Easting\",500],PARAMETER[\"Longitude_Of_Center\",-75],PARAMETER["
     "\"Latitude_Of_Center\",0],PARAMETER[\"Azimuth\",0],PARAMETER[\"Scale_Factor\",1],"
     "PARAMETER[\"XY_Plane_Rotation\",0],",
     -60, 40},
    {"+proj=peirce_q +datum=WGS84 +y_0=-300.0 +lon_0=20dE +no_defs", "Peirce_Quincuncial",
     "PARAMETER[\"False_Northing\",-300],PARAMETER[\"Central_Meridian\",20],PARAMETER["
     "\"Latitude_Of_Origin\",90],PARAMETER[\"Scale_Factor\",1],PARAMETER[\"Option\",0],",
     35, 50},
};

// Takes each row round a full circle: string to system, system to string, string to system again,
// and then a point through this system and through one read from WKT. The text checks show that
// nothing is lost in writing; the point checks show that the parameters mean the same to the
// engine, which comparing texts alone could not prove.
TEST(Proj4ConverterTest, EachProjectionReadsWritesBackAndProjectsAsFromWkt) {
  for (const Case &c : kCases) {
    // The rows share the same assertion lines, so the string is attached to each failure message
    // to tell which projection failed.
    SCOPED_TRACE(c.proj4);
    qo_errext err;
    Obj pcs = read(c.proj4, &err);
    // A failed ASSERT returns from the test body, so the rows after this one are not run. It is
    // needed here because the following calls all use the system.
    ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(qo_object_type(pcs.get()), QO_TYPE_PROJCS);
    EXPECT_EQ(projection_name(pcs.get()), c.projection);
    EXPECT_EQ(qo_object_string_type(qo_projcs_projection(pcs.get())), 0x40000);
    // Gnomonic and equidistant cylindrical strings are read into the ellipsoidal variants, which
    // have no PROJ.4 form. The writer then returns -1 and empties the buffer, replacing "junk".
    // This differs from the fixed-value projections further down, where a declined system gives 0
    // and an empty text.
    if (c.no_text) {
      char buf[256] = "junk";
      EXPECT_EQ(qo_proj4_object_to_str(pcs.get(), nullptr, 0, sizeof buf, buf), -1);
      EXPECT_STREQ(buf, "");
    } else {
      // Written once and kept, because the same text is compared with the row, read again and then
      // compared with the second writing.
      const std::string written = write(pcs.get());
      // Compared key by key, so a difference in order or in the spelling of a number passes here.
      // The exact spelling is held by the tests below that compare whole strings.
      expect_same_keys(c.proj4, written);
      // The written text reads to an equal system, which writes the same text again.
      Obj again = read(written, &err);
      ASSERT_NE(again, nullptr) << written;
      EXPECT_TRUE(qo_object_eq(pcs.get(), again.get())) << written;
      EXPECT_EQ(write(again.get()), written);
    }

    // The second route to the same system: the engine projection named by the row, with its
    // parameters given in WKT. It shares no PROJ.4 code with the first, so a key read into the
    // wrong parameter shows up as a different point.
    Obj from_wkt(qo_object_from_string_errext(wkt(c.projection, c.wkt_parameters).c_str(), &err));
    ASSERT_NE(from_wkt, nullptr) << err.code << " " << err.text;
    // The conversions overwrite their input, so each system gets its own copy of the point. Before
    // the call a pair holds longitude and latitude, afterwards x and y.
    double a[1][2] = {{c.lon, c.lat}}, b[1][2] = {{c.lon, c.lat}};
    if (c.no_points) {
      EXPECT_EQ(qo_geog_to_proj(pcs.get(), 1, a), qo_geog_to_proj(from_wkt.get(), 1, b));
      continue;
    }
    // The return value is the number of points converted, so 1 means that the single point went
    // through.
    ASSERT_EQ(qo_geog_to_proj(pcs.get(), 1, a), 1);
    ASSERT_EQ(qo_geog_to_proj(from_wkt.get(), 1, b), 1);
    // Two equal infinities would satisfy the comparisons below, so the coordinates must be shown
    // to be finite first.
    EXPECT_TRUE(std::isfinite(a[0][0]) && std::isfinite(a[0][1]));
    // Compared exactly, without a tolerance: the same projection with the same parameters runs the
    // same arithmetic. A difference in the last digit already means that some parameter was read
    // differently, for example 29d30'N not giving the same number as 29.5.
    EXPECT_EQ(a[0][0], b[0][0]);
    EXPECT_EQ(a[0][1], b[0][1]);
    // And back.
    ASSERT_EQ(qo_proj_to_geog(pcs.get(), 1, a), 1);
    // The inverse works on the projected values still held in a. A tolerance of 1e-8 degree is
    // about a millimetre on the ground and leaves room for inverses that iterate or round.
    EXPECT_NEAR(a[0][0], c.lon, 1e-8);
    EXPECT_NEAR(a[0][1], c.lat, 1e-8);
  }
}

// Strings that must not give a system, each with the complete error they leave behind. Code 704
// stands for a required key that is missing and 423 for a value that cannot be read. A "+zone"
// without a value counts as missing. When several keys are absent just one is named: the two-point
// omerc string without lat_0 and lon_2 reports lat_0.
TEST(Proj4ConverterTest, MissingOrContradictoryKeys) {
  struct ErrCase {
    const char *text;
    int32_t code;
    // The text the error carries. For 704 it is the name of the missing key, such as "lon_0"; for
    // 423 it is the unreadable value itself, such as "2x", and not the key it belongs to.
    const char *key;
    // Most converters read their keys through one shared routine, which then appears in the error.
    // The utm and omerc readers do their own checks for missing keys and report their own names,
    // so moving a check between these places changes the expected value.
    const char *routine;
  } cases[] = {
      // The first missing key in the converter's order is reported, after the later ones were
      // read.
      {"+proj=aea +lat_0=1 +lat_1=2 +lat_2=3 +datum=WGS84", 704, "lon_0", "qo_proj4_parm_set"},
      {"+proj=aea +lon_0=1 +lat_1=2 +datum=WGS84", 704, "lat_0", "qo_proj4_parm_set"},
      {"+proj=eqdc +lon_0=1 +lat_0=1 +lat_1=2 +datum=WGS84", 704, "lat_2", "qo_proj4_parm_set"},
      {"+proj=tpeqd +lat_1=1 +lat_2=2 +lon_2=3 +datum=WGS84", 704, "lon_1", "qo_proj4_parm_set"},
      {"+proj=cass +lon_0=1 +lat_0=2x +datum=WGS84", 423, "2x", "qo_proj4_parm_set"},
      {"+proj=cass +lon_0=1 +lat_0=2 +k=abc +datum=WGS84", 423, "abc", "qo_proj4_parm_set"},
      {"+proj=gnom +lat_0=2 +datum=WGS84", 704, "lon_0", "qo_proj4_parm_set"},
      {"+proj=lcc +lon_0=3 +lat_0=46 +datum=WGS84", 704, "lat_1", "qo_proj4_parm_set"},
      {"+proj=merc +lat_ts=10 +datum=WGS84", 704, "lon_0", "qo_proj4_parm_set"},
      {"+proj=tmerc +lon_0=3 +k_0=1 +datum=WGS84", 704, "lat_0", "qo_proj4_parm_set"},
      {"+proj=somerc +lon_0=7 +datum=WGS84", 704, "lat_0", "qo_proj4_parm_set"},
      {"+proj=nsper +lon_0=1 +lat_0=2 +datum=WGS84", 704, "h", "qo_proj4_parm_set"},
      {"+proj=geos +lon_0=1 +sweep=x +datum=WGS84", 704, "h", "qo_proj4_parm_set"},
      {"+proj=labrd +lon_0=46.4 +lat_0=-18.9 +k_0=0.9995 +datum=WGS84", 704, "azi",
       "qo_proj4_parm_set"},
      {"+proj=labrd +lat_0=-18.9 +azi=18.9 +datum=WGS84", 704, "lon_0", "qo_proj4_parm_set"},
      {"+proj=cea +lon_0=1 +datum=WGS84", 704, "lat_ts", "qo_proj4_parm_set"},
      {"+proj=tcea +lat_0=1 +datum=WGS84", 704, "lon_0", "qo_proj4_parm_set"},
      {"+proj=mill +datum=WGS84", 704, "lon_0", "qo_proj4_parm_set"},
      {"+proj=goode +datum=WGS84", 704, "lon_0", "qo_proj4_parm_set"},
      {"+proj=igh +datum=WGS84", 704, "lon_0", "qo_proj4_parm_set"},
      {"+proj=qsc +datum=WGS84", 704, "lon_0", "qo_proj4_parm_set"},
      {"+proj=gall +lon_0=1q +datum=WGS84", 423, "1q", "qo_proj4_parm_set"},
      {"+proj=utm +datum=WGS84", 704, "zone", "qo_proj4_prj_inp_utm"},
      {"+proj=utm +zone +datum=WGS84", 704, "zone", "qo_proj4_prj_inp_utm"},
      {"+proj=omerc +lat_0=40 +lat_1=39 +lat_2=41 +lon_1=-80 +datum=WGS84", 704, "lon_2",
       "qo_proj4_prj_inp_omerc"},
      {"+proj=omerc +lat_1=39 +lat_2=41 +lon_1=-80 +datum=WGS84", 704, "lat_0",
       "qo_proj4_prj_inp_omerc"},
      {"+proj=omerc +lat_0=40 +lonc=-80 +datum=WGS84", 704, "alpha", "qo_proj4_prj_inp_omerc"},
      {"+proj=omerc +lonc=-80 +alpha=20 +datum=WGS84", 704, "lat_0", "qo_proj4_prj_inp_omerc"},
      // Keys of both forms: one point of a two-point form turns the azimuth form into an
      // incomplete two-point form.
      {"+proj=omerc +lat_0=46 +lonc=10 +alpha=30 +lat_1=45 +datum=WGS84", 704, "lat_2",
       "qo_proj4_prj_inp_omerc"},
  };
  for (const ErrCase &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    // EXPECT rather than ASSERT: nothing below touches the system, so the error fields and the
    // remaining rows can still be checked after a failure.
    EXPECT_EQ(read(c.text, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    // The text must be the bare key or value with no sentence around it, since the comparison is
    // exact.
    EXPECT_STREQ(err.text, c.key);
    EXPECT_STREQ(err.routine, c.routine);
    EXPECT_EQ(err.category, 16);
  }
}

// Reads a string and gives the projection and the text written back.
struct Read {
  // Null when the string could not be read; projection and written are then empty.
  Obj pcs;
  std::string projection, written;
};

// Reports a failed read itself but still returns, since EXPECT does not stop the caller. A test
// that goes on to use pcs needs its own ASSERT; one that just compares the texts sees empty
// strings and fails there.
Read read_write(const std::string &text) {
  qo_errext err;
  Read r;
  r.pcs = read(text, &err);
  EXPECT_NE(r.pcs, nullptr) << text << ": " << err.code << " " << err.text;
  // The name lookup and the writer below would otherwise be called with a null system.
  if (r.pcs == nullptr) return r;
  r.projection = projection_name(r.pcs.get());
  r.written = write(r.pcs.get());
  return r;
}

// Goode homolosine is written "goode" when whole (Option 0) and "igh" for any other layout; igh
// reads back as the layout 1.
TEST(Proj4ConverterTest, GoodeHomolosineNameFollowsItsLayout) {
  // Layouts 0 and 1 survive the trip through PROJ.4. Layout 2 does not: it is written as "igh",
  // the same as 1, and therefore comes back as 1.
  for (const char *option : {"0", "1", "2"}) {
    SCOPED_TRACE(option);
    qo_errext err;
    const std::string text = wkt("Goode_Homolosine",
                                 ("PARAMETER[\"Central_Meridian\",10],PARAMETER[\"Option\"," +
                                  std::string(option) + "],")
                                     .c_str());
    Obj pcs(qo_object_from_string_errext(text.c_str(), &err));
    ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
    const std::string written = write(pcs.get());
    const bool whole = option[0] == '0';
    // The blank after the name is part of the search, so a longer projection name that merely
    // begins with "goode" or "igh" would not match.
    EXPECT_NE(written.find(whole ? "+proj=goode " : "+proj=igh "), std::string::npos) << written;
    Obj again = read(written, &err);
    ASSERT_NE(again, nullptr) << written;
    EXPECT_EQ(parm(again.get(), 100036), whole ? 0.0 : 1.0);
  }
}

// A cube is written with its central meridian alone, whatever its layout, and reads back with
// the layout 0.
TEST(Proj4ConverterTest, CubeIsWrittenWithoutItsLayout) {
  // The three layouts stand for the default and for values that PROJ.4 has no key for; they must
  // all lead to the same text.
  for (const char *option : {"0", "6", "901"}) {
    SCOPED_TRACE(option);
    qo_errext err;
    const std::string parms =
        "PARAMETER[\"Central_Meridian\",10],PARAMETER[\"Option\"," + std::string(option) + "],";
    const std::string text = wkt("Cube", parms.c_str());
    Obj pcs(qo_object_from_string_errext(text.c_str(), &err));
    ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
    const std::string written = write(pcs.get());
    // The whole text is compared, so a layout slipped in as an additional key would fail here.
    EXPECT_EQ(written, "+proj=qsc +datum=WGS84 +lon_0=10dE +no_defs");
    Obj again = read(written, &err);
    ASSERT_NE(again, nullptr) << written;
    EXPECT_EQ(parm(again.get(), 100036), 0.0);
    // The meridian is the value that must survive, in contrast to the layout, which falls back to
    // 0.
    EXPECT_EQ(parm(again.get(), 100010), 10.0);
  }
}

// The writer recognises a zone by its values and not by the projection's name. Meridian 9 gives
// zone (9 + 183) / 6 = 32 and -69 gives 19, while 10 belongs to no zone and stays tmerc even
// though its scale and false easting fit. A false northing of 10000000 turns into "+south". The
// second part checks the opposite direction, from a zone number to the parameters.
TEST(Proj4ConverterTest, TransverseMercatorWithUtmValuesIsWrittenAsAZone) {
  struct FormCase {
    // x_0 is in metres whatever the units key says. So 500000 with us-ft is a zone's false
    // easting, while 152400.3048006096 m, which is 500000 * 1200 / 3937, is the round number
    // 500000 in feet and is not.
    const char *text, *written;
  } cases[] = {
      {"+proj=tmerc +lon_0=9 +lat_0=0 +k_0=0.9996 +x_0=500000 +datum=WGS84",
       "+proj=utm +datum=WGS84 +zone=32 +no_defs"},
      {"+proj=tmerc +lon_0=-69 +lat_0=0 +k=0.9996 +x_0=500000 +y_0=10000000 +datum=WGS84",
       "+proj=utm +datum=WGS84 +zone=19 +south +no_defs"},
      {"+proj=tmerc +lon_0=10 +lat_0=0 +k_0=0.9996 +x_0=500000 +datum=WGS84",
       "+proj=tmerc +datum=WGS84 +x_0=500000.0 +lon_0=10dE +lat_0=0dN +k_0=0.9996 +no_defs"},
      // The zone's false easting in US feet is still a zone; 500000 US feet are not.
      {"+proj=tmerc +lon_0=9 +lat_0=0 +k_0=0.9996 +x_0=500000 +units=us-ft +datum=WGS84",
       "+proj=utm +datum=WGS84 +units=us-ft +zone=32 +no_defs"},
      {"+proj=tmerc +lon_0=9 +lat_0=0 +k_0=0.9996 +x_0=152400.3048006096 +units=us-ft "
       "+datum=WGS84",
       "+proj=tmerc +datum=WGS84 +units=us-ft +x_0=152400.3048006096 +lon_0=9dE +lat_0=0dN "
       "+k_0=0.9996 +no_defs"},
  };
  for (const FormCase &c : cases) {
    SCOPED_TRACE(c.text);
    Read r = read_write(c.text);
    // The system in memory keeps the projection it was read with; the zone form exists in the text
    // alone. Reading that text back gives Transverse_Mercator_NGA_2014 instead, as the utm rows
    // above show.
    EXPECT_EQ(r.projection, "Transverse_Mercator");
    EXPECT_EQ(r.written, c.written);
  }
  // Zones out of range are clamped; the false origin is the grid's whatever the string says.
  struct Zone {
    const char *text;
    // Expected central meridian in degrees and false northing in metres. The meridian is zone * 6
    // - 183: zone 0 is raised to 1 and gives -177, zone 75 is lowered to 60 and gives 177.
    double meridian, northing;
  } zones[] = {{"+proj=utm +zone=0 +datum=WGS84", -177, 0},
               {"+proj=utm +zone=75 +datum=WGS84", 177, 0},
               {"+proj=utm +zone=1x +south +datum=WGS84", -177, 10000000},
               {"+proj=utm +zone=32 +x_0=100 +y_0=7 +datum=WGS84", 9, 0}};
  for (const Zone &z : zones) {
    SCOPED_TRACE(z.text);
    Read r = read_write(z.text);
    // The parameter lookups below use the system directly, and read_write returns even when
    // reading failed.
    ASSERT_NE(r.pcs, nullptr);
    EXPECT_EQ(parm(r.pcs.get(), 100010), z.meridian);
    // For the row with x_0=100 and y_0=7 this must still be 500000, and the northing below 0: the
    // two keys are ignored for a zone.
    EXPECT_EQ(parm(r.pcs.get(), 100001), 500000);
    EXPECT_EQ(parm(r.pcs.get(), 100002), z.northing);
    EXPECT_EQ(parm(r.pcs.get(), 100003), 0.9996);
  }
}

// One PROJ.4 name can lead to several engine projections, and the other keys decide. A polar stere
// with lat_ts becomes the pole variant, but a scale other than 1, such as 0.97, makes it the
// general Stereographic. For omerc, gamma selects the rectified skew form, two points the
// two-point form, and no_uoff the natural origin instead of the centre. For merc a scale selects
// variant A and lat_ts the plain Mercator.
TEST(Proj4ConverterTest, FormsChosenByTheReaders) {
  struct FormCase {
    // Each row checks the projection and one parameter, so a string with several interesting
    // values appears once for each of them, as the Krovak strings do.
    const char *text, *projection;
    int32_t code;  // a parameter checked, with its value (NaN: absent)
    double value;
  } cases[] = {
      {"+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 +datum=WGS84", "Stereographic_South_Pole",
       100025, -71},
      {"+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 +k_0=0.97 +datum=WGS84", "Stereographic",
       100003, 0.97},
      {"+proj=stere +lat_0=90 +lon_0=0 +datum=WGS84", "Stereographic", 100021, 90},
      {"+proj=stere +lon_0=5 +datum=WGS84", "Stereographic", 100021, 0},
      {"+proj=merc +lon_0=0 +k=1 +datum=WGS84", "Mercator_Variant_A", 100003, 1},
      {"+proj=merc +lon_0=0 +lat_ts=40 +datum=WGS84", "Mercator", 100025, 40},
      {"+proj=lcc +lon_0=3 +lat_1=49 +datum=WGS84", "Lambert_Conformal_Conic", 100021, NAN},
      {"+proj=lcc +lon_0=3 +lat_1=49 +datum=WGS84", "Lambert_Conformal_Conic", 100026, NAN},
      {"+proj=somerc +lat_0=46.95 +lon_0=7.44 +k_0=1 +datum=WGS84",
       "Hotine_Oblique_Mercator_Azimuth_Center", 100004, 90},
      {"+proj=somerc +lat_0=46.95 +lon_0=7.44 +alpha=45 +datum=WGS84",
       "Hotine_Oblique_Mercator_Azimuth_Center", 100004, 45},
      {"+proj=omerc +lat_0=46 +lonc=10 +alpha=30 +k_0=1 +datum=WGS84",
       "Hotine_Oblique_Mercator_Azimuth_Center", 100004, 30},
      {"+proj=omerc +lat_0=46 +lonc=10 +alpha=30 +gamma=29 +datum=WGS84",
       "Rectified_Skew_Orthomorphic_Center", 100039, 29},
      {"+proj=omerc +lat_0=46 +lonc=10 +alpha=30 +gamma=29 +no_uoff +datum=WGS84",
       "Rectified_Skew_Orthomorphic_Natural_Origin", 100039, 29},
      {"+proj=omerc +lat_0=46 +lonc=10 +alpha=30 +k=0.9 +no_uoff +datum=WGS84",
       "Hotine_Oblique_Mercator_Azimuth_Natural_Origin", 100003, 0.9},
      {"+proj=omerc +lat_0=40 +lat_1=39 +lat_2=41 +lon_1=-80 +lon_2=-70 +datum=WGS84",
       "Hotine_Oblique_Mercator_Two_Point_Center", 100014, -70},
      {"+proj=omerc +lat_0=40 +lat_1=39 +lat_2=41 +lon_1=-80 +lon_2=-70 +rot_conv +datum=WGS84",
       "Hotine_Oblique_Mercator_Two_Point_Natural_Origin", 100023, 39},
      {"+proj=ups +datum=WGS84", "Polar_Stereographic_Variant_A", 100021, 90},
      {"+proj=geos +h=35785831 +sweep=x +datum=WGS84", "Geostationary_Satellite", 100036, 1},
      {"+proj=geos +h=35785831 +sweep=X +datum=WGS84", "Geostationary_Satellite", 100036, 0},
      // Krovak: the usual centre and scale for absent or unreadable keys, the axes south and
      // west unless "+czech" or "+axis" say otherwise.
      {"+proj=krovak +datum=WGS84", "Krovak", 100003, 0.9999},
      {"+proj=krovak +datum=WGS84", "Krovak", 100022, 49.5},
      {"+proj=krovak +datum=WGS84", "Krovak", 100012, 42.5},
      {"+proj=krovak +datum=WGS84", "Krovak", 100027, 78.5},
      {"+proj=krovak +datum=WGS84", "Krovak", 100004, 30.28813972222222},
      {"+proj=krovak +datum=WGS84", "Krovak", 100037, -1},
      {"+proj=krovak +datum=WGS84", "Krovak", 100038, 1},
      {"+proj=krovak +datum=WGS84", "Krovak", 100039, 90},
      {"+proj=krovak +k=0.9998 +datum=WGS84", "Krovak", 100003, 0.9998},
      {"+proj=krovak +lat_0=abc +lon_0=24.5 +datum=WGS84", "Krovak", 100022, 49.5},
      {"+proj=krovak +lat_0=abc +lon_0=24.5 +datum=WGS84", "Krovak", 100012, 24.5},
      {"+proj=krovak +czech +datum=WGS84", "Krovak", 100037, 1},
      {"+proj=krovak +czech +datum=WGS84", "Krovak", 100038, 1},
      {"+proj=krovak +czech +datum=WGS84", "Krovak", 100039, 0},
      {"+proj=krovak +axis=esu +datum=WGS84", "Krovak", 100037, 1},
      {"+proj=krovak +axis=esu +datum=WGS84", "Krovak", 100038, -1},
      {"+proj=krovak +axis=NWse +datum=WGS84", "Krovak", 100037, 1},
      {"+proj=krovak +axis=NWse +datum=WGS84", "Krovak", 100038, -1},
      {"+proj=krovak +axis=esu +datum=WGS84", "Krovak", 100039, 90},
      // Tobler's cylindricals take the meridian 0 for a missing or unreadable "lon_0".
      {"+proj=tobler_1 +datum=WGS84", "Tobler_Cylindrical_I", 100010, 0},
      {"+proj=tobler_2 +lon_0=abc +datum=WGS84", "Tobler_Cylindrical_II", 100010, 0},
      {"+proj=tcea +lon_0=1 +lat_0=2 +datum=WGS84", "Transverse_Cylindrical_Equal_Area", 100003,
       NAN},
      {"+proj=labrd +lon_0=46.4 +lat_0=-18.9 +k=0.9995 +azi=18.9 +datum=WGS84",
       "Laborde_Oblique_Mercator", 100004, 18.9},
      {"+proj=eqc +lon_0=1 +lat_ts=2 +datum=WGS84", "Equidistant_Cylindrical_Ellipsoidal", 100025,
       2},
      {"+proj=nzmg", "New_Zealand_Map_Grid", 100011, 173},
      {"+proj=nzmg", "New_Zealand_Map_Grid", 100002, 6023150},
  };
  // Several rows depend on exact spelling or on defaults: "+sweep=x" gives option 1 but "+sweep=X"
  // gives 0, and a somerc without alpha gets the azimuth 90.
  for (const FormCase &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj pcs = read(c.text, &err);
    ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
    // A value filled in by the reader must not leave even a warning behind. "+proj=krovak
    // +lat_0=abc", for instance, falls back to 49.5 and still has to end with severity 0.
    EXPECT_EQ(err.severity, 0);
    EXPECT_EQ(projection_name(pcs.get()), c.projection);
    // NaN never compares equal, so an absent parameter needs its own branch. It matters for an lcc
    // with lat_1 alone: lat_0 and lat_2 have to stay absent and must not turn into 0.
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(parm(pcs.get(), c.code)));
    else
      EXPECT_DOUBLE_EQ(parm(pcs.get(), c.code), c.value);
  }
}

// Holds the writer's exact output, with its order and spelling, for strings given in another form.
// Signs become letters (-71 is written 71dS), "+k" becomes "+k_0" and "+no_off" becomes
// "+no_uoff". An omerc with an azimuth at the centre and no gamma is written as somerc. Some input
// is dropped: the x_0 given to ups, and the axis given to Krovak.
TEST(Proj4ConverterTest, TextsWrittenForEachForm) {
  // An lcc without a scale is written without k_0, unlike cass, tcea or omerc, which get 1.0. In
  // the same way its missing lat_0 is left out and not written as 0.
  struct FormCase {
    const char *text, *written;
  } cases[] = {
      {"+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 +datum=WGS84",
       "+proj=stere +datum=WGS84 +lon_0=0dE +lat_0=90dS +lat_ts=71dS +k_0=1.0 +no_defs"},
      {"+proj=omerc +lat_0=46 +lonc=10 +alpha=30 +k_0=1 +datum=WGS84",
       "+proj=somerc +datum=WGS84 +lon_0=10dE +lat_0=46dN +alpha=30.0 +k_0=1.0 +no_defs"},
      {"+proj=omerc +lat_0=46 +lonc=10 +alpha=30 +gamma=29 +no_uoff +datum=WGS84",
       "+proj=omerc +datum=WGS84 +k_0=1.0 +lonc=10dE +lat_0=46dN +alpha=30.0 +gamma=29.0 "
       "+no_uoff +no_defs"},
      {"+proj=omerc +lat_0=40 +lat_1=39 +lat_2=41 +lon_1=-80 +lon_2=-70 +k=1 +no_off "
       "+datum=WGS84",
       "+proj=omerc +datum=WGS84 +k_0=1.0 +lat_0=40dN +lat_1=39dN +lat_2=41dN +lon_1=80dW "
       "+lon_2=70dW +no_uoff +no_defs"},
      {"+proj=lcc +lon_0=3 +lat_1=49 +datum=WGS84",
       "+proj=lcc +datum=WGS84 +lon_0=3dE +lat_1=49dN +no_defs"},
      {"+proj=lcc +lon_0=3 +lat_0=45 +lat_1=49 +k=0.999 +datum=WGS84",
       "+proj=lcc +datum=WGS84 +lon_0=3dE +lat_0=45dN +lat_1=49dN +k_0=0.999 +no_defs"},
      {"+proj=ups +south +x_0=7 +datum=WGS84", "+proj=ups +datum=WGS84 +south +no_defs"},
      {"+proj=geos +h=35785831 +lon_0=-75 +sweep=x +datum=WGS84",
       "+proj=geos +datum=WGS84 +h=35785831.0 +lon_0=75dW +sweep=x +no_defs"},
      {"+proj=nzmg", "+proj=nzmg +no_defs"},
      {"+proj=krovak +czech +datum=WGS84",
       "+proj=krovak +datum=WGS84 +lon_0=42d30'E +lat_0=49d30'N +k_0=0.9999 +czech +no_defs"},
      {"+proj=krovak +axis=esu +x_0=5 +datum=WGS84",
       "+proj=krovak +datum=WGS84 +x_0=5.0 +lon_0=42d30'E +lat_0=49d30'N +k_0=0.9999 +no_defs"},
      {"+proj=tobler_1 +lon_0=abc +datum=WGS84",
       "+proj=tobler_1 +datum=WGS84 +lon_0=0dE +no_defs"},
      {"+proj=tcea +lon_0=-1 +lat_0=-2 +datum=WGS84",
       "+proj=tcea +datum=WGS84 +lon_0=1dW +lat_0=2dS +k_0=1.0 +no_defs"},
      {"+proj=labrd +lon_0=46.5 +lat_0=-19 +azi=18.9 +datum=WGS84",
       "+proj=labrd +datum=WGS84 +lon_0=46d30'E +lat_0=19dS +k_0=1.0 +azi=18.9 +no_defs"},
      {"+proj=cass +lon_0=1 +lat_0=2 +k=0.99 +datum=WGS84",
       "+proj=cass +datum=WGS84 +lon_0=1dE +lat_0=2dN +k_0=0.99 +no_defs"},
      // A system without a scale factor is written with the 1 its projection takes.
      {"+proj=cass +lon_0=1 +lat_0=2 +datum=WGS84",
       "+proj=cass +datum=WGS84 +lon_0=1dE +lat_0=2dN +k_0=1.0 +no_defs"},
      {"+proj=omerc +lat_0=46 +lonc=10 +alpha=30 +gamma=29 +datum=WGS84",
       "+proj=omerc +datum=WGS84 +k_0=1.0 +lonc=10dE +lat_0=46dN +alpha=30.0 +gamma=29.0 +no_defs"},
  };
  for (const FormCase &c : cases) {
    SCOPED_TRACE(c.text);
    // A string that cannot be read leaves written empty, so the comparison fails as well and no
    // separate null check is needed.
    EXPECT_EQ(read_write(c.text).written, c.written);
  }
}

// WKT has separate one-parallel and two-parallel names while PROJ.4 has the single name lcc. The
// one-parallel form is written with its latitude of origin as both lat_0 and lat_1, plus the
// scale, and reads back as the general Lambert_Conformal_Conic, so the name changes while the map
// stays the same.
TEST(Proj4ConverterTest, LambertConformalConicFromWkt) {
  const std::string one_sp = wkt("Lambert_Conformal_Conic_1SP",
                                 "PARAMETER[\"False_Easting\",600000],PARAMETER[\"False_"
                                 "Northing\",200000],PARAMETER[\"Central_Meridian\",2.337229167],"
                                 "PARAMETER[\"Latitude_Of_Origin\",46.8],PARAMETER[\"Scale_"
                                 "Factor\",0.99987742],");
  qo_errext err;
  Obj pcs(qo_object_from_string_errext(one_sp.c_str(), &err));
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
  const std::string written = write(pcs.get());
  // Not const, because the lookups with square brackets below insert an empty value for a key that
  // is missing.
  auto keys = keys_of(written);
  EXPECT_EQ(keys["proj"], "lcc");
  // The WKT has no standard parallel; its single latitude, 46.8, has to appear under both keys in
  // the same spelling.
  EXPECT_EQ(keys["lat_0"], keys["lat_1"]);
  EXPECT_NEAR(qo_proj4_dms_to_dd(keys["lat_1"].c_str()), 46.8, 1e-12);
  EXPECT_EQ(keys["k_0"], "0.99987742");
  Obj back = read(written, &err);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(projection_name(back.get()), "Lambert_Conformal_Conic");
  // 46.8 degrees has passed through a text of degrees, minutes and seconds, hence the small
  // tolerance. The scale below is written as a plain decimal number and must come back exactly.
  EXPECT_NEAR(parm(back.get(), 100025), 46.8, 1e-12);
  EXPECT_NEAR(parm(back.get(), 100021), 46.8, 1e-12);
  EXPECT_EQ(parm(back.get(), 100003), 0.99987742);
  // The same point either way.
  double a[1][2] = {{2.5, 47}}, b[1][2] = {{2.5, 47}};
  ASSERT_EQ(qo_geog_to_proj(pcs.get(), 1, a), 1);
  ASSERT_EQ(qo_geog_to_proj(back.get(), 1, b), 1);
  // A micrometre of tolerance, where the table test demands equality: here the two systems use
  // different engine projections, and the latitudes have been through text.
  EXPECT_NEAR(a[0][0], b[0][0], 1e-6);
  EXPECT_NEAR(a[0][1], b[0][1], 1e-6);

  // The two-parallel form never writes a scale.
  Obj two(qo_object_from_string_errext(
      wkt("Lambert_Conformal_Conic_2SP",
          "PARAMETER[\"Central_Meridian\",3],PARAMETER[\"Standard_Parallel_1\",49],PARAMETER["
          "\"Standard_Parallel_2\",44],PARAMETER[\"Latitude_Of_Origin\",46.5],PARAMETER[\"Scale_"
          "Factor\",1],")
          .c_str(),
      &err));
  ASSERT_NE(two, nullptr) << err.code << " " << err.text;
  // A fresh map replaces the old one, so keys left from the one-parallel text cannot affect the
  // counts below.
  keys = keys_of(write(two.get()));
  // Asked with count(), which does not insert: looking up k_0 with square brackets would add it to
  // the map and spoil the size check below. The WKT does carry a scale factor of 1, and it still
  // must not be written.
  EXPECT_EQ(keys.count("k_0"), 0u);
  EXPECT_EQ(keys["lat_0"], "46d30'N");
  EXPECT_EQ(keys.size(), 7u);  // proj, datum, lon_0, lat_0, lat_1, lat_2, no_defs
}

// Different engine projections can share one PROJ.4 name, so writing and reading back is not
// always an identity. Miller_Cylindrical_Auxiliary_Sphere is written as mill and returns as
// Miller_Cylindrical. Krovak keeps its name but can lose its axes, which the second part shows.
TEST(Proj4ConverterTest, SystemsWrittenUnderASharedName) {
  // Leaves out the axis scales and the rotation, so used alone it is the case of a system without
  // a rotation. It ends with a comma, so further parameters can be appended directly.
  const std::string krovak =
      "PARAMETER[\"Longitude_Of_Center\",24.83333333333333],PARAMETER[\"Latitude_Of_Center\","
      "49.5],PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Pseudo_Standard_Parallel_1\",78.5],"
      "PARAMETER[\"Azimuth\",30.28813972222222],";
  struct SharedCase {
    const char *projection, *parameters;
    // proj is the name expected in the text, read_as the engine projection expected after reading
    // that text again.
    const char *proj, *read_as;
    // Does double duty: it states that the czech flag is expected, and it makes the loop append
    // the Krovak parameters, which is why that row's own parameter text is empty.
    bool czech;
  } cases[] = {
      {"Miller_Cylindrical_Auxiliary_Sphere",
       "PARAMETER[\"Central_Meridian\",10],PARAMETER[\"Auxiliary_Sphere_Type\",0],", "mill",
       "Miller_Cylindrical", false},
      {"Equidistant_Cylindrical",
       "PARAMETER[\"Central_Meridian\",10],PARAMETER[\"Standard_Parallel_1\",30],", "eqc",
       "Equidistant_Cylindrical_Ellipsoidal", false},
      // Krovak's axes are written only as the Czech flag: a rotation of exactly 0 (or none).
      {"Krovak", "", "krovak", "Krovak", true},
  };
  for (const SharedCase &c : cases) {
    SCOPED_TRACE(c.projection);
    const std::string parms = std::string(c.parameters) + (c.czech ? krovak : "");
    qo_errext err;
    Obj pcs(qo_object_from_string_errext(wkt(c.projection, parms.c_str()).c_str(), &err));
    ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
    const std::string written = write(pcs.get());
    auto keys = keys_of(written);
    EXPECT_EQ(keys["proj"], c.proj) << written;
    // The count shows that the flag is present for Krovak and, just as important, absent for the
    // other projections.
    EXPECT_EQ(keys.count("czech"), c.czech ? 1u : 0u) << written;
    Obj back = read(written, &err);
    ASSERT_NE(back, nullptr) << written;
    EXPECT_EQ(projection_name(back.get()), c.read_as);
  }
  // Rotated axes: no flag, and the text reads back with the usual axes.
  qo_errext err;
  // Axes that PROJ.4 text cannot carry here: scales 1 and -1 with a rotation of 90. The rotation
  // is not 0, so no flag is written, and nothing else in the text hints at the axes.
  Obj rotated(qo_object_from_string_errext(
      wkt("Krovak", (krovak + "PARAMETER[\"X_Scale\",1],PARAMETER[\"Y_Scale\",-1],PARAMETER["
                              "\"XY_Plane_Rotation\",90],")
                        .c_str())
          .c_str(),
      &err));
  ASSERT_NE(rotated, nullptr) << err.code << " " << err.text;
  const std::string written = write(rotated.get());
  EXPECT_EQ(keys_of(written).count("czech"), 0u) << written;
  Obj back = read(written, &err);
  ASSERT_NE(back, nullptr);
  // The axes went in as 1, -1 and 90 and come back as the reader's defaults -1, 1 and 90. The text
  // thus stands for a system with other axis directions than the one written.
  EXPECT_EQ(parm(back.get(), 100037), -1);
  EXPECT_EQ(parm(back.get(), 100038), 1);
  EXPECT_EQ(parm(back.get(), 100039), 90);
}

// Adams' square II and Peirce's quincuncial have a PROJ.4 form only with their fixed values: a
// system with any other value (or without a scale factor) is declined with an empty text, and
// the second spelling of Adams' name reads as the first and writes under its own name.
TEST(Proj4ConverterTest, FixedValueProjectionsDeclineOtherValues) {
  // The scale factor is left out on purpose of the fixed values, so that a row can add it, change
  // it or go without it.
  const std::string adams_fixed =
      "PARAMETER[\"Longitude_Of_Center\",10],PARAMETER[\"Latitude_Of_Center\",0],PARAMETER["
      "\"Azimuth\",0],PARAMETER[\"XY_Plane_Rotation\",0],";
  // The fixed values with one of them changed.
  auto adams_with = [&](const std::string &name, double v) {
    // Scale 1 is added here, so the value changed below is the only reason left to decline the
    // system.
    std::string p = adams_fixed + "PARAMETER[\"Scale_Factor\",1],";
    // Finds a parameter by its name and its value 0, so it works just for the latitude, the
    // azimuth and the rotation. For another name find() gives npos and replace() throws
    // out_of_range.
    const std::string key = "PARAMETER[\"" + name + "\",0]";
    // to_string writes six decimals, so the latitude 5 becomes
    // "PARAMETER["Latitude_Of_Center",5.000000]", which the WKT reader takes as the number 5.
    p.replace(p.find(key), key.size(), "PARAMETER[\"" + name + "\"," + std::to_string(v) + "]");
    return p;
  };
  // Without a scale factor and without an option. The rows show that the two are treated
  // differently: a missing option passes as 0, while a missing scale factor makes the writer
  // decline.
  const std::string peirce_fixed =
      "PARAMETER[\"Central_Meridian\",10],PARAMETER[\"Latitude_Of_Origin\",90],";
  struct DeclineCase {
    const char *projection;
    // A std::string and not a pointer, because the rows are joined together at run time and the
    // struct must own the result.
    std::string parameters;
    const char *written;  // "" when declined
  } cases[] = {
      {"Adams_Square_II", adams_fixed + "PARAMETER[\"Scale_Factor\",1],",
       "+proj=adams_ws2 +datum=WGS84 +lon_0=10dE +no_defs"},
      {"Adams_Square_II", adams_fixed + "PARAMETER[\"Scale_Factor\",1.0000000000000004],",
       "+proj=adams_ws2 +datum=WGS84 +lon_0=10dE +no_defs"},
      {"Adams_Square_II", adams_fixed, ""},
      {"Adams_Square_II", adams_fixed + "PARAMETER[\"Scale_Factor\",0.5],", ""},
      {"Adams_Square_II", adams_with("Latitude_Of_Center", 5), ""},
      {"Adams_Square_II", adams_with("Azimuth", 30), ""},
      {"Adams_Square_II", adams_with("XY_Plane_Rotation", 90), ""},
      {"Peirce_Quincuncial", peirce_fixed + "PARAMETER[\"Scale_Factor\",1],",
       "+proj=peirce_q +datum=WGS84 +lon_0=10dE +no_defs"},
      {"Peirce_Quincuncial", peirce_fixed + "PARAMETER[\"Scale_Factor\",1],PARAMETER[\"Option\",0],",
       "+proj=peirce_q +datum=WGS84 +lon_0=10dE +no_defs"},
      {"Peirce_Quincuncial", peirce_fixed, ""},
      {"Peirce_Quincuncial", peirce_fixed + "PARAMETER[\"Scale_Factor\",2],", ""},
      {"Peirce_Quincuncial", peirce_fixed + "PARAMETER[\"Scale_Factor\",1],PARAMETER[\"Option\",1],",
       ""},
      {"Peirce_Quincuncial",
       "PARAMETER[\"Central_Meridian\",10],PARAMETER[\"Latitude_Of_Origin\",-90],PARAMETER["
       "\"Scale_Factor\",1],",
       ""},
  };
  // The scale need not be exactly 1: 1.0000000000000004, two steps of a double above it, is still
  // accepted, while 0.5 is declined.
  for (const DeclineCase &c : cases) {
    SCOPED_TRACE(c.parameters);
    qo_errext err;
    Obj pcs(qo_object_from_string_errext(wkt(c.projection, c.parameters.c_str()).c_str(), &err));
    ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
    char buf[QO_OBJECT_STRING_SIZE] = "junk";
    // Declining is not an error: the return value is 0 either way, and just the empty text tells
    // the caller that there is no PROJ.4 form. The "junk" in the buffer proves that the empty text
    // was really written.
    EXPECT_EQ(qo_proj4_object_to_str(pcs.get(), nullptr, 0, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, c.written);
    EXPECT_EQ(err.severity, 0);
  }

  // Both spellings of Adams' name read the same system; each writer keeps its own name, and a
  // missing or unreadable meridian reads as 0 without a message.
  for (const char *name : {"adams_ws2", "adams_wsII"}) {
    SCOPED_TRACE(name);
    const std::string text = std::string("+proj=") + name + " +lon_0=abc +datum=WGS84";
    Read r = read_write(text);
    ASSERT_NE(r.pcs, nullptr);
    EXPECT_EQ(r.projection, "Adams_Square_II");
    EXPECT_EQ(parm(r.pcs.get(), 100012), 0);
    EXPECT_EQ(parm(r.pcs.get(), 100003), 1);
    // The general writer uses the first spelling for both input names, since both give the same
    // engine projection and the system does not remember which one was read.
    EXPECT_EQ(r.written, "+proj=adams_ws2 +datum=WGS84 +lon_0=0dE +no_defs");
    char buf[128];
    // The second spelling is reached by calling its converter directly. The text then ends without
    // "+no_defs", which qo_proj4_object_to_str appends after the converter's part.
    EXPECT_EQ(qo_proj4_prj_out_adams_wsII(r.pcs.get(), 0, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "+proj=adams_wsII +datum=WGS84 +lon_0=0dE");
  }
  // No key but the datum is given, so the meridian 0, the latitude 90 and the option 0 all come
  // from the reader. They are the fixed values the writer insists on, so the system can be written
  // again.
  Read q = read_write("+proj=peirce_q +datum=WGS84");
  ASSERT_NE(q.pcs, nullptr);
  EXPECT_EQ(parm(q.pcs.get(), 100021), 90);
  EXPECT_EQ(parm(q.pcs.get(), 100036), 0);
  EXPECT_EQ(q.written, "+proj=peirce_q +datum=WGS84 +lon_0=0dE +no_defs");
}

// Pins down the contract of a converter's buffer: 0 when the whole text fits, otherwise the length
// of the whole text without its terminator, with as many complete keys in the buffer as there is
// room for. A caller can use the returned length plus 1 as the size for a second call.
TEST(Proj4ConverterTest, SmallBuffersHoldTheLeadingPieces) {
  qo_errext err;
  Obj pcs = read("+proj=aea +lon_0=-96 +lat_0=23 +lat_1=29.5 +lat_2=45.5 +datum=NAD83", &err);
  ASSERT_NE(pcs, nullptr);
  // The converter's own part, without "+no_defs", 76 characters long. With the terminator it needs
  // 77 bytes, so the buffer of 128 holds it.
  const std::string whole =
      "+proj=aea +datum=NAD83 +lon_0=96dW +lat_0=23dN +lat_1=29d30'N +lat_2=45d30'N";
  char buf[128];
  EXPECT_EQ(qo_proj4_prj_out_aea(pcs.get(), 0, sizeof buf, buf), 0);
  EXPECT_EQ(std::string(buf), whole);
  // Room for all but the last key.
  const int32_t size = static_cast<int32_t>(whole.size()) - 5;
  // The size is 76 - 5 = 71. The text up to lat_1 takes 61 characters and the terminator and fits;
  // the blank and the 14 characters of lat_2 would reach 76 and do not. The key is left out as a
  // whole and not cut after a few characters, which could have left a wrong but readable angle.
  EXPECT_EQ(qo_proj4_prj_out_aea(pcs.get(), 0, size, buf), static_cast<int32_t>(whole.size()));
  EXPECT_EQ(std::string(buf), "+proj=aea +datum=NAD83 +lon_0=96dW +lat_0=23dN +lat_1=29d30'N");
  // With size 0 nothing is written, so a null buffer is allowed and the call just measures the
  // text.
  EXPECT_EQ(qo_proj4_prj_out_aea(pcs.get(), 0, 0, nullptr), static_cast<int32_t>(whole.size()));
}

}  // namespace

}  // namespace proj4_converter_test
