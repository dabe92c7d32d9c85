// WKT2 projected systems and conversions: texts in the standard's form read into systems, WKT
// (version 1) systems written as WKT2 and read back, the writer's order and exact texts, the
// conversion's parameters in their slots with their default units, and the readers' messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt2_projcs_test {

namespace {

using Obj = qo_family::ObjectPtr;

// The strings below are joined from one another when the program starts, in the order they stand
// here. A constant must therefore stay below the ones it uses, or it would be built from strings
// that are not constructed yet.
const std::string kDegree = "ANGLEUNIT[\"degree\",0.0174532925199433]";
// The factor is written as 1 without decimals, while the writer gives 1.0. Texts built from this
// constant are therefore compared by element or after a second read, not directly with the
// writer's output.
const std::string kMetre = "LENGTHUNIT[\"metre\",1]";

// The base names its unit inside PRIMEM and ELLIPSOID and has no CS of its own. Its identifier is
// nested, so it is one of those that only flags 2 should write.
const std::string kBaseWgs84 =
    "BASEGEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,"
    "298.257223563," +
    kMetre + "]],PRIMEM[\"Greenwich\",0," + kDegree + "],ID[\"EPSG\",4326]]";

// The parameters stand in a different order from the slots of the parameter list, with the
// latitude first and the false easting fourth. That lets the tests see that they are placed by
// name and not by position.
const std::string kUtm33Conversion =
    "CONVERSION[\"UTM zone 33N\",METHOD[\"Transverse Mercator\",ID[\"EPSG\",9807]],"
    "PARAMETER[\"Latitude of natural origin\",0," +
    kDegree +
    ",ID[\"EPSG\",8801]],"
    "PARAMETER[\"Longitude of natural origin\",15," +
    kDegree +
    ",ID[\"EPSG\",8802]],"
    "PARAMETER[\"Scale factor at natural origin\",0.9996,SCALEUNIT[\"unity\",1],ID[\"EPSG\",8805]],"
    "PARAMETER[\"False easting\",500000," +
    kMetre +
    ",ID[\"EPSG\",8806]],"
    "PARAMETER[\"False northing\",0," +
    kMetre + ",ID[\"EPSG\",8807]]]";

// Each axis carries its own unit and no unit follows the axes. The projected system can thus only
// get its unit from them.
const std::string kUtm33Axes = "CS[Cartesian,2],AXIS[\"(E)\",east,ORDER[1]," + kMetre +
                               "],AXIS[\"(N)\",north,ORDER[2]," + kMetre + "]";

// WGS 84 / UTM zone 33N as the standard writes it, with elements this system does not keep.
const std::string kUtm33 =
    "PROJCRS[\"WGS 84 / UTM zone 33N\"," + kBaseWgs84 + "," + kUtm33Conversion + "," + kUtm33Axes +
    ",USAGE[SCOPE[\"Engineering survey, topographic mapping.\"],AREA[\"Between 12E and 18E\"],"
    "BBOX[12,0,18,84]],ID[\"EPSG\",32633]]";

// The same system in WKT (version 1).
const std::string kWgs84Wkt1 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// The parameters stand in slot order and the numbers are in the writer's own form. Both matter,
// because one test expects this exact text back after a trip through WKT2.
const std::string kUtm33Wkt1 =
    "PROJCS[\"WGS_1984_UTM_Zone_33N\"," + kWgs84Wkt1 +
    ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",15.0],"
    "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
// California zone III in US survey feet: false easting 2000000 m, false northing 500000 m.
const std::string kNad83Wkt1 =
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// The false origin is given in the system's unit: 2000000 m * 3937 / 1200 is 6561666.67 feet, and
// 500000 m is 1640416.67 feet. The order of the parameters again follows the slots so that the
// text can be compared whole.
const std::string kCalifornia3Wkt1 =
    "PROJCS[\"NAD_1983_StatePlane_California_III_FIPS_0403_Feet\"," + kNad83Wkt1 +
    ",PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",6561666.666666666],"
    "PARAMETER[\"False_Northing\",1640416.666666667],PARAMETER[\"Central_Meridian\",-120.5],"
    "PARAMETER[\"Standard_Parallel_1\",37.06666666666667],PARAMETER[\"Standard_Parallel_2\","
    "38.43333333333333],PARAMETER[\"Latitude_Of_Origin\",36.5],UNIT[\"Foot_US\",0.3048006096012192]"
    "]";

// The 'x' filling ensures that an empty result comes from the writer and not from a cleared
// buffer. Pass rc when a test must tell a full text from one that did not fit.
std::string write(const qo_struct_t *o, int32_t flags = 0, int32_t *rc = nullptr) {
  char buf[QO_WKT_TEXT_SIZE];
  std::memset(buf, 'x', sizeof buf);
  const int32_t r = qo_wkt2_projcs_to_str(o, nullptr, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  return buf;
}

// The return value is dropped here, as the callers compare the text itself: a conversion that did
// not fit would show up as a wrong text.
std::string write_conversion(const qo_struct_t *o, int32_t flags = 0) {
  char buf[QO_WKT_TEXT_SIZE];
  std::memset(buf, 'x', sizeof buf);
  qo_wkt2_conversion_to_str(o, nullptr, flags, sizeof buf, buf);
  return buf;
}

// The returned pointer owns the system and is null when the read failed. Whatever the tests fetch
// from it, such as the conversion or the unit, must not be used after it is gone.
Obj read(const std::string &text, qo_errext *err) {
  return Obj(qo_wkt2_projcs_from_str(text.c_str(), nullptr, err));
}

std::string name_of(const qo_struct_t *o) {
  return qo_header_get_name(qo_header_get(o));
}

// The text of the element that starts with keyword inside text, brackets balanced.
std::string element(const std::string &text, const std::string &keyword) {
  // Takes the first place where the keyword and a bracket occur, even as the tail of a longer
  // keyword: "GEOGCRS" would also match inside "BASEGEOGCRS[". Callers should pass a keyword that
  // no earlier element ends with.
  const size_t start = text.find(keyword + "[");
  if (start == std::string::npos) return "";
  int depth = 0;
  bool quoted = false;
  for (size_t k = start; k < text.size(); ++k) {
    // Brackets inside a quoted name must not count towards the depth. A quote doubled within a
    // name flips the state twice and so leaves it as it was.
    if (text[k] == '"') quoted = !quoted;
    if (quoted) continue;
    if (text[k] == '[') ++depth;
    // The depth drops only on a closing bracket, as the second test is not reached for other
    // characters. In CONVERSION["a",METHOD["b"]] it runs 1, 2, 1, 0, and the text up to that last
    // bracket is returned.
    if (text[k] == ']' && --depth == 0) return text.substr(start, k - start + 1);
  }
  // Reached when the brackets never close, so a truncated text gives an empty string and not a
  // partial element.
  return "";
}

// An absent list or an empty slot gives NAN, which equals nothing, so a missing parameter fails
// the comparison without a null pointer being followed. The slot number is not checked against the
// length of the list.
double slot_value(const qo_struct_t *pcs, int32_t slot) {
  qo_struct_t **slots = qo_projcs_parameters_ptr(pcs);
  return slots != nullptr && slots[slot] != nullptr ? qo_parameter_value_actual(slots[slot]) : NAN;
}

// Reads a full text in the standard's form and checks that its names are resolved: "Transverse
// Mercator" becomes the stored method name, and the long parameter names lead to the slots of the
// list.
TEST(Wkt2ProjcsTest, StandardFormUtmZoneReads) {
  qo_errext err{};
  Obj pcs = read(kUtm33, &err);
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.routine << " " << err.text;
  EXPECT_EQ(qo_object_type(pcs.get()), QO_TYPE_PROJCS);
  EXPECT_EQ(qo_object_status(pcs.get()), 2);
  EXPECT_EQ(qo_object_string_type(pcs.get()), QO_WKT2_FORMAT_FLAG);
  EXPECT_EQ(qo_projcs_dimension(pcs.get()), 2);
  ASSERT_NE(qo_projcs_authority(pcs.get()), nullptr);
  EXPECT_EQ(qo_authority_authcode(qo_projcs_authority(pcs.get())), 32633);
  EXPECT_EQ(name_of(qo_projcs_conversion(pcs.get())), "UTM zone 33N");
  EXPECT_EQ(name_of(qo_projcs_projection(pcs.get())), "Transverse_Mercator");
  // Slots of the parameter list: false easting 0, false northing 1, central meridian 2, scale
  // factor 5, latitude of origin 6.
  EXPECT_EQ(slot_value(pcs.get(), 0), 500000.0);
  // A zero here is a real finding, since an empty slot would give NAN. It shows that the parameter
  // was read and placed, not that it was left out.
  EXPECT_EQ(slot_value(pcs.get(), 1), 0.0);
  EXPECT_EQ(slot_value(pcs.get(), 2), 15.0);
  EXPECT_EQ(slot_value(pcs.get(), 5), 0.9996);
  EXPECT_EQ(slot_value(pcs.get(), 6), 0.0);
  // The text has no unit after its axes, so this one was taken from the axes' own LENGTHUNIT.
  ASSERT_NE(qo_projcs_unit(pcs.get()), nullptr);
  EXPECT_EQ(qo_linunit_factor(qo_projcs_unit(pcs.get())), 1.0);
}

// Fixes the order of the elements by their positions. An element that is missing has the position
// npos, the largest value, so the next comparison in the chain fails. The last one, the
// identifier, is covered by the check against the size.
TEST(Wkt2ProjcsTest, WrittenInTheWritersOrderAndReadBackAlike) {
  qo_errext err{};
  Obj pcs = read(kUtm33, &err);
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
  int32_t rc = -1;
  const std::string text = write(pcs.get(), 1, &rc);
  ASSERT_EQ(rc, 0);
  // Head, base system, conversion, CS, axes (none kept here), unit, usage, identifier.
  const size_t base = text.find(",BASEGEOGCRS[");
  const size_t conversion = text.find(",CONVERSION[");
  const size_t cs = text.find(",CS[Cartesian,2]");
  // The search starts at the CS, because the same keyword already occurs in the base's ellipsoid
  // and in the conversion's parameters.
  const size_t unit = text.find(",LENGTHUNIT[", cs);
  const size_t usage = text.find(",USAGE[");
  const size_t id = text.rfind(",ID[\"EPSG\",32633]]");
  EXPECT_EQ(text.find("PROJCRS[\"WGS 84 / UTM zone 33N\","), 0u) << text;
  EXPECT_LT(base, conversion);
  EXPECT_LT(conversion, cs);
  EXPECT_LT(cs, unit);
  EXPECT_LT(unit, usage);
  EXPECT_LT(usage, id);
  // The searched text is 18 characters long, counting both closing brackets, so the identifier
  // must be the very end of the output.
  EXPECT_EQ(id + 18, text.size());
  // Only the outermost element carries its identifier with flags 1.
  EXPECT_EQ(text.find("ID[\"EPSG\",9807]"), std::string::npos);
  // The parameters come out in slot order and not in the order read: the latitude moves from first
  // to last. The method had an identifier and is written by its stored name, whereas the
  // parameters keep the names as read although they had identifiers too.
  EXPECT_EQ(element(text, "CONVERSION"),
            "CONVERSION[\"UTM zone 33N\",METHOD[\"Transverse_Mercator\"],"
            "PARAMETER[\"False easting\",500000.0,LENGTHUNIT[\"metre\",1.0]],"
            "PARAMETER[\"False northing\",0.0,LENGTHUNIT[\"metre\",1.0]],"
            "PARAMETER[\"Longitude of natural origin\",15.0,ANGLEUNIT[\"degree\","
            "0.0174532925199433]],"
            "PARAMETER[\"Scale factor at natural origin\",0.9996,SCALEUNIT[\"unity\",1.0]],"
            "PARAMETER[\"Latitude of natural origin\",0.0,ANGLEUNIT[\"degree\","
            "0.0174532925199433]]]");

  // The nested identifiers were lost in the text written with flags 1, yet the systems still
  // compare equal. A second write must give the same text, so the output is stable after one pass.
  Obj again = read(text, &err);
  ASSERT_NE(again, nullptr) << err.code << " " << err.text;
  EXPECT_TRUE(qo_projcs_eq(pcs.get(), again.get()));
  EXPECT_EQ(write(again.get(), 1), text);
}

// Follows each system from WKT to WKT2 and back again. It has to survive in three ways: equal as
// an object, the same when written again as WKT2, and the same as WKT down to the last digit. A
// lost unit or a rescaled parameter would break at least one of them.
TEST(Wkt2ProjcsTest, WktVersion1SystemsWrittenAsWkt2AndReadBack) {
  for (const std::string *wkt1 : {&kUtm33Wkt1, &kCalifornia3Wkt1}) {
    SCOPED_TRACE(*wkt1);
    qo_errext err{};
    Obj pcs(qo_wkt_projcs_from_str(wkt1->c_str(), nullptr, &err));
    ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
    int32_t rc = -1;
    const std::string text = write(pcs.get(), 0, &rc);
    ASSERT_EQ(rc, 0);
    Obj back = read(text, &err);
    ASSERT_NE(back, nullptr) << err.code << " " << err.routine << " " << err.text << "\n" << text;
    EXPECT_TRUE(qo_projcs_eq(pcs.get(), back.get())) << text;
    EXPECT_EQ(write(back.get()), text);
    // The WKT2 system written as WKT again gives the original text.
    char wkt[QO_WKT_TEXT_SIZE];
    ASSERT_EQ(qo_wkt_projcs_to_str(back.get(), nullptr, 0, sizeof wkt, wkt), 0);
    EXPECT_EQ(std::string(wkt), *wkt1);
  }
}

// Cutting the last bracket and adding the authority with its own closing ones puts the AUTHORITY
// inside PROJCS. The expected text shows what the writer must supply from elsewhere: the
// conversion is named after its method, and each parameter gets a unit of its own, metres, degrees
// or unity, though the WKT text gave it none.
TEST(Wkt2ProjcsTest, WriterExactTextOfAWktVersion1UtmZone) {
  const std::string wkt1 =
      kUtm33Wkt1.substr(0, kUtm33Wkt1.size() - 1) + ",AUTHORITY[\"EPSG\",32633]]";
  qo_errext err{};
  Obj pcs(qo_wkt_projcs_from_str(wkt1.c_str(), nullptr, &err));
  ASSERT_NE(pcs, nullptr) << err.text;
  const std::string degree = "ANGLEUNIT[\"Degree\",0.0174532925199433]";
  const std::string meter = "LENGTHUNIT[\"Meter\",1.0]";
  EXPECT_EQ(write(pcs.get(), 1),
            "PROJCRS[\"WGS_1984_UTM_Zone_33N\",BASEGEOGCRS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
            "ELLIPSOID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0," +
                degree + "],CS[ellipsoidal,2]," + degree +
                "],CONVERSION[\"Transverse_Mercator\",METHOD[\"Transverse_Mercator\"],"
                "PARAMETER[\"False_Easting\",500000.0," +
                meter + "],PARAMETER[\"False_Northing\",0.0," + meter +
                "],PARAMETER[\"Central_Meridian\",15.0," + degree +
                "],PARAMETER[\"Scale_Factor\",0.9996,SCALEUNIT[\"Unity\",1.0]],"
                "PARAMETER[\"Latitude_Of_Origin\",0.0," +
                degree + "]],CS[Cartesian,2]," + meter + ",ID[\"EPSG\",32633]]");
}

// Only the first parameter's unit has display names, and the scale factor has no unit at all. One
// text thus shows both a unit carried through and one filled in.
TEST(Wkt2ProjcsTest, HiddenConversionAndUnitDisplayNamesUnderFlags) {
  const std::string feet =
      "LENGTHUNIT[\"Foot_US\",0.3048006096012192,DISPLAY[\"US survey foot\",\"US survey feet\","
      "\"ftUS\"]]";
  const std::string text =
      "CONVERSION[\"C\",METHOD[\"Transverse_Mercator\"],PARAMETER[\"False_"
      "Easting\",1," +
      feet + "],PARAMETER[\"Central_Meridian\",0," + kDegree + "],PARAMETER[\"Scale_Factor\",1]]";
  qo_errext err{};
  Obj conv(qo_wkt2_conversion_from_str(text.c_str(), nullptr, &err));
  ASSERT_NE(conv, nullptr) << err.code << " " << err.text;
  const std::string tail =
      "],PARAMETER[\"Central_Meridian\",0.0,ANGLEUNIT[\"degree\",0.0174532925199433]],"
      "PARAMETER[\"Scale_Factor\",1.0,SCALEUNIT[\"Unity\",1.0]]";
  // The head stops just before the first unit and the tail starts with the bracket that closes
  // that parameter. The expected texts can then differ in the unit alone.
  const std::string head =
      "CONVERSION[\"C\",METHOD[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",1.0,";
  // The flags reach the parameters' units.
  EXPECT_EQ(write_conversion(conv.get(), QO_WKT_UNIT_TEXTS), head + feet + tail + "]");
  EXPECT_EQ(write_conversion(conv.get()),
            head + "LENGTHUNIT[\"Foot_US\",0.3048006096012192]" + tail + "]");
  qo_object_hidden_set(conv.get(), 1);
  EXPECT_EQ(write_conversion(conv.get()), "");
  EXPECT_EQ(write_conversion(conv.get(), QO_WKT2_WRITE_HIDDEN),
            head + "LENGTHUNIT[\"Foot_US\",0.3048006096012192]" + tail + ",AUTOGENERATED[]]");
}

// The numbers must stay in feet all the way. Converting them to metres on writing, or labelling
// the feet as metres, would move the false origin while the text still looked plausible.
TEST(Wkt2ProjcsTest, StatePlaneInUsSurveyFeetKeepsItsValuesInFeet) {
  qo_errext err{};
  Obj pcs(qo_wkt_projcs_from_str(kCalifornia3Wkt1.c_str(), nullptr, &err));
  ASSERT_NE(pcs, nullptr) << err.text;
  const std::string text = write(pcs.get());
  EXPECT_NE(text.find("PARAMETER[\"False_Easting\",6561666.666666666,LENGTHUNIT[\"Foot_US\","
                      "0.3048006096012192]]"),
            std::string::npos)
      << text;
  // The angle keeps the degree of the geographic system, although the lengths of the same
  // conversion use the foot.
  EXPECT_NE(text.find("PARAMETER[\"Central_Meridian\",-120.5,ANGLEUNIT[\"Degree\","
                      "0.0174532925199433]]"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(",CS[Cartesian,2],LENGTHUNIT[\"Foot_US\",0.3048006096012192]"),
            std::string::npos)
      << text;
  Obj back = read(text, &err);
  ASSERT_NE(back, nullptr) << err.code << " " << err.text;
  // 2 000 000 m and 500 000 m of false origin, in US survey feet (1200/3937 m).
  EXPECT_NEAR(slot_value(back.get(), 0) * 1200.0 / 3937.0, 2000000.0, 1e-6);
  EXPECT_NEAR(slot_value(back.get(), 1) * 1200.0 / 3937.0, 500000.0, 1e-6);
  // The standard parallels are compared exactly. No factor is applied to them, so there is no
  // rounding to allow for as there is with the false origin above.
  EXPECT_EQ(slot_value(back.get(), 3), 37.06666666666667);
  EXPECT_EQ(slot_value(back.get(), 4), 38.43333333333333);
}

// The base is given here as a complete GEOGCRS with a CS of its own. The reader accepts it in
// place of BASEGEOGCRS, but the writer has just one form for a base, so the keyword changes on the
// way out.
TEST(Wkt2ProjcsTest, NestedGeographicSystemIsWrittenAsTheBase) {
  const std::string geog =
      "GEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,"
      "298.257223563]],CS[ellipsoidal,2]," +
      kDegree + "]";
  const std::string text =
      "PROJCRS[\"UTM 33\"," + geog + "," + kUtm33Conversion + ",CS[Cartesian,2]," + kMetre + "]";
  qo_errext err{};
  Obj pcs = read(text, &err);
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
  const std::string written = write(pcs.get());
  EXPECT_NE(written.find(",BASEGEOGCRS["), std::string::npos) << written;
  // The 12 skips "BASEGEOGCRS[" itself, whose tail would otherwise match the text searched for.
  EXPECT_EQ(written.find("GEOGCRS[", written.find("BASEGEOGCRS[") + 12), std::string::npos);
  Obj again = read(written, &err);
  ASSERT_NE(again, nullptr) << err.code << " " << err.text;
  EXPECT_TRUE(qo_projcs_eq(pcs.get(), again.get()));
}

// The strangers stand first, between the known elements, inside the CS and at the end, and one has
// an element nested within it. Skipping must pass over each as a whole, or the brackets of
// FOO[1,BAR[2]] would throw off everything after it.
TEST(Wkt2ProjcsTest, UnknownElementsAreSkipped) {
  const std::string text = "PROJCRS[\"UTM 33\",FOO[1,BAR[2]],SCOPE[\"x\"]," + kBaseWgs84 +
                           ",VERSION[\"7\"]," + kUtm33Conversion +
                           ",CS[Cartesian,2,ID[\"EPSG\",4400]]," + kMetre + ",BBOX[1,2,3,4]]";
  qo_errext err{};
  Obj pcs = read(text, &err);
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(err.code, 0);
  EXPECT_EQ(qo_projcs_dimension(pcs.get()), 2);
  EXPECT_EQ(slot_value(pcs.get(), 2), 15.0);
}

// A fault in the structure is reported with the system's name "P", and a fault inside the CS with
// the word at issue, such as "ellipsoidal" or "4". Order counts as well: a text holding nothing
// but a name lacks base, conversion and CS, and it is the missing base, 433, that is reported.
TEST(Wkt2ProjcsTest, MalformedSystemsGiveTheirMessages) {
  const std::string conv = kUtm33Conversion;
  const struct {
    std::string text;
    int32_t code;
    const char *message;
  } cases[] = {
      {"PROJCRS[\"P\"," + kBaseWgs84 + "," + conv + ",CS[ellipsoidal,2]]", 489, "ellipsoidal"},
      {"PROJCRS[\"P\"," + kBaseWgs84 + "," + conv + ",CS[Cartesian,4]]", 488, "4"},
      {"PROJCRS[\"P\"," + kBaseWgs84 + "," + conv + ",CS[Cartesian]]", 459, "CS"},
      {"PROJCRS[\"P\"," + kBaseWgs84 + "," + conv + "]", 490, "P"},
      {"PROJCRS[\"P\"," + kBaseWgs84 + ",CS[Cartesian,2]]", 441, "P"},
      {"PROJCRS[\"P\"," + conv + ",CS[Cartesian,2]]", 433, "P"},
      {"PROJCRS[\"P\"," + kBaseWgs84 + "," + conv + ",CS[Cartesian,2],AXIS[\"(E)\",east]]", 478,
       "P"},
      {"PROJCRS[\"P\"," + kBaseWgs84 + "," + conv + "," + conv + ",CS[Cartesian,2]]", 414, "P"},
      {"PROJCRS[\"P\"," + kBaseWgs84 + "," + kBaseWgs84 + "," + conv + ",CS[Cartesian,2]]", 406,
       "P"},
      {"PROJCRS[\"P\"," + kBaseWgs84 +
           ",GEOGCRS[\"G\",DATUM[\"D\",ELLIPSOID[\"E\",6378137,298]],"
           "CS[ellipsoidal,2]]," +
           conv + ",CS[Cartesian,2]]",
       406, "P"},
      {"PROJCRS[\"P\"," + kBaseWgs84 + "," + conv + ",CS[Cartesian,2]," + kMetre + "," + kMetre +
           "]",
       409, "P"},
      {"PROJCRS[\"P\"," + kBaseWgs84 + "," + conv + ",CS[Cartesian,2],REMARK[\"a\"],REMARK[\"b\"]]",
       481, "P"},
      {"PROJCRS[\"P\"]", 433, "P"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    EXPECT_EQ(read(c.text, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.text, c.message);
    EXPECT_EQ(err.category, QO_CAT_STRING);
    // The same text without an error record must fail as well, so the result cannot depend on the
    // code having somewhere to be stored.
    EXPECT_EQ(read(c.text, nullptr), nullptr);
  }
}

// The same base accepts a CS with 2 dimensions in the tests above. With 3 it is refused under the
// code 488 that CS[Cartesian,4] gives too.
TEST(Wkt2ProjcsTest, ThreeDimensionsOverATwoDimensionalBaseAreRefused) {
  const std::string text =
      "PROJCRS[\"P\"," + kBaseWgs84 + "," + kUtm33Conversion + ",CS[Cartesian,3]]";
  qo_errext err{};
  EXPECT_EQ(read(text, &err), nullptr);
  EXPECT_EQ(err.code, 488);
}

// Within a conversion a parameter that names no unit takes one according to its kind: metre for
// the false easting, degree for the central meridian, unity for the scale factor. The numbers are
// left as they are, so 9 is then 9 degrees.
TEST(Wkt2ProjcsTest, ConversionParametersWithoutUnitsGetTheListsUnits) {
  const std::string text =
      "CONVERSION[\"My conversion\",METHOD[\"Transverse_Mercator\"],"
      "PARAMETER[\"False_Easting\",500000],PARAMETER[\"Central_Meridian\",9],"
      "PARAMETER[\"Scale_Factor\",0.9996]]";
  qo_errext err{};
  Obj conv(qo_wkt2_conversion_from_str(text.c_str(), nullptr, &err));
  ASSERT_NE(conv, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_object_type(conv.get()), QO_TYPE_CONVERSION);
  EXPECT_EQ(qo_object_string_type(conv.get()), QO_WKT2_FORMAT_FLAG);
  qo_struct_t **slots = qo_conversion_parameters_ptr(conv.get());
  ASSERT_NE(slots, nullptr);
  const struct {
    int32_t slot;
    int32_t type;
    const char *name;
  } units[] = {{0, QO_TYPE_LINUNIT, "Meter"},
               {2, QO_TYPE_ANGUNIT, "Degree"},
               {5, QO_TYPE_SCALEUNIT, "Unity"}};
  // The unit's type is checked along with its name, because the type decides which keyword the
  // writer uses.
  for (const auto &u : units) {
    ASSERT_NE(slots[u.slot], nullptr) << u.slot;
    const qo_struct_t *unit = qo_parameter_unit(slots[u.slot]);
    ASSERT_NE(unit, nullptr) << u.slot;
    EXPECT_EQ(qo_object_type(unit), u.type);
    EXPECT_EQ(name_of(unit), u.name);
  }
  // The name as written, whatever the flags.
  EXPECT_EQ(write_conversion(conv.get(), QO_WKT_STORED_NAME),
            "CONVERSION[\"My conversion\",METHOD[\"Transverse_Mercator\"],"
            "PARAMETER[\"False_Easting\",500000.0,LENGTHUNIT[\"Meter\",1.0]],"
            "PARAMETER[\"Central_Meridian\",9.0,ANGLEUNIT[\"Degree\",0.0174532925199433]],"
            "PARAMETER[\"Scale_Factor\",0.9996,SCALEUNIT[\"Unity\",1.0]]]");
}

// Keeps three parameter faults apart: 423 for a name that is not known at all, 424 for a known one
// that this method does not use, and 411 for a second value in the same slot. Longitude_Of_Origin
// counts as a repeat of Central_Meridian although the names differ, and the message gives the
// second name. Faults of the method report the conversion's name alone.
TEST(Wkt2ProjcsTest, ConversionParameterFaults) {
  // The brackets are left open here; each row that uses this text adds its own last one.
  const std::string head = "CONVERSION[\"C\",METHOD[\"Transverse_Mercator\"],";
  const struct {
    std::string text;
    int32_t code;
    const char *message;
  } cases[] = {
      {head + "PARAMETER[\"Bogus\",1]]", 423, "Invalid parameter name in WKT string: C: Bogus"},
      {head + "PARAMETER[\"X_Axis_Translation\",1]]", 424,
       "Parameter in WKT string is not valid for object: C: X_Axis_Translation"},
      {head + "PARAMETER[\"Central_Meridian\",1],PARAMETER[\"Longitude_Of_Origin\",2]]", 411,
       "Duplicate parameter in WKT string: C: Longitude_Of_Origin"},
      {"CONVERSION[\"C\",PARAMETER[\"False_Easting\",1]]", 441, "C"},
      {head + "METHOD[\"Mercator\"]]", 414, "C"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    EXPECT_EQ(qo_wkt2_conversion_from_str(c.text.c_str(), nullptr, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.text, c.message);
    EXPECT_STREQ(err.routine, "C");
    // Without an error record a failed parameter makes the whole conversion null.
    EXPECT_EQ(qo_wkt2_conversion_from_str(c.text.c_str(), nullptr, nullptr), nullptr);
  }
}

// The values are told apart as numbers and do not add up: 1 writes the outermost identifier, 2 the
// nested ones as well, and 3 none, just like 0.
TEST(Wkt2ProjcsTest, IdentifiersByFlags) {
  qo_errext err{};
  Obj pcs = read(kUtm33, &err);
  ASSERT_NE(pcs, nullptr) << err.text;
  // ",ID[" as ELLIPSOID holds "ID[" too.
  for (int32_t flags : {0, 3}) EXPECT_EQ(write(pcs.get(), flags).find(",ID["), std::string::npos);
  const std::string all = write(pcs.get(), 2);
  EXPECT_NE(all.find(",ID[\"EPSG\",32633]]"), std::string::npos);
  const std::string conversion = element(all, "CONVERSION");
  EXPECT_NE(conversion.find("METHOD[\"Transverse_Mercator\",ID[\"EPSG\",9807]]"), std::string::npos)
      << all;
  // The leading unit is part of the searched text, so this also fixes that a parameter's
  // identifier comes after its unit.
  EXPECT_NE(conversion.find(",LENGTHUNIT[\"metre\",1.0],ID[\"EPSG\",8806]]"), std::string::npos);
}

// The remark goes inside the outer bracket, which is cut off and put back. With flags 0 no
// identifier follows it, so it is the last element written and the search can include the closing
// bracket.
TEST(Wkt2ProjcsTest, UsageAndRemarkLeftOutUnderTheFlag) {
  qo_errext err{};
  Obj pcs = read(kUtm33.substr(0, kUtm33.size() - 1) + ",REMARK[\"Note\"]]", &err);
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
  const std::string with = write(pcs.get());
  EXPECT_NE(with.find(",USAGE["), std::string::npos);
  EXPECT_NE(with.find(",REMARK[\"Note\"]]"), std::string::npos) << with;
  const std::string without = write(pcs.get(), QO_WKT_NO_METADATA);
  EXPECT_EQ(without.find("USAGE["), std::string::npos);
  EXPECT_EQ(without.find("REMARK["), std::string::npos);
}

TEST(Wkt2ProjcsTest, WriterMeasuresAndRefusesOtherTypes) {
  qo_errext err{};
  Obj pcs = read(kUtm33, &err);
  ASSERT_NE(pcs, nullptr);
  const std::string full = write(pcs.get());
  const int32_t n = static_cast<int32_t>(full.size());
  // One character more than the text leaves room for the terminator in the second call. The first
  // call passes a size of n, which is one too few, and must leave an empty text and not a cut one.
  std::string buf(n + 1, 'x');
  EXPECT_EQ(qo_wkt2_projcs_to_str(pcs.get(), nullptr, 0, n, buf.data()), n);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(qo_wkt2_projcs_to_str(pcs.get(), nullptr, 0, n + 1, buf.data()), 0);
  // Compared through c_str because the string's own size includes the terminator, so it would not
  // equal the full text as a string object.
  EXPECT_STREQ(buf.c_str(), full.c_str());

  char small[64];
  // A geographic system given to the projected writer, and below it a projected one given to the
  // conversion writer, both end in an empty text and 0. A wrong type is not reported as a failure.
  EXPECT_EQ(qo_wkt2_projcs_to_str(qo_projcs_geogcs(pcs.get()), nullptr, 0, sizeof small, small), 0);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(qo_wkt2_conversion_to_str(pcs.get(), nullptr, 0, sizeof small, small), 0);
  EXPECT_STREQ(small, "");
}

// With type 0 the entry point tells the type from the keyword and passes over the leading blanks.
// The system it finds is then written through the general writer as well, which must give the same
// text as the direct one.
TEST(Wkt2ProjcsTest, EntryPointsReadAndWriteProjectedSystems) {
  qo_errext err{};
  Obj pcs(qo_wkt2_str_to_object(0, ("  " + kUtm33).c_str(), nullptr, &err));
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_object_type(pcs.get()), QO_TYPE_PROJCS);
  // The long keyword is read only when the type is given.
  const std::string projected = "PROJECTEDCRS" + kUtm33.substr(7);
  EXPECT_EQ(qo_wkt2_str_to_object(0, projected.c_str(), nullptr, &err), nullptr);
  Obj typed(qo_wkt2_str_to_object(QO_TYPE_PROJCS, projected.c_str(), nullptr, &err));
  EXPECT_NE(typed, nullptr);
  char buf[QO_WKT_TEXT_SIZE];
  // The general writer reports an object it has no entry for with -1. This differs from the
  // writers of a single kind, which return 0 and an empty text for a wrong type.
  EXPECT_EQ(qo_wkt2_object_to_str(pcs.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_EQ(std::string(buf), write(pcs.get()));
  // A conversion on its own has no entry.
  EXPECT_EQ(qo_wkt2_object_to_str(qo_projcs_conversion(pcs.get()), nullptr, 0, sizeof buf, buf),
            -1);
}

}  // namespace

}  // namespace wkt2_projcs_test
