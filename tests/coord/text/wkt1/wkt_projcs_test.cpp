// WKT projected systems: round trips of real definitions, the writer's exact text, parameters in
// their slots through synonyms, heights with LINUNIT, measuring and the reader's messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt_projcs_test {

namespace {

using Obj = qo_family::ObjectPtr;

// Numbers are spelled as the writer prints them, 6378137.0 and not 6378137, because the round
// trips compare text byte for byte. The definition must stay above the strings that embed it: they
// are built at start-up in the order they appear here.
const std::string kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const std::string kNad83 =
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// The same system with a LINUNIT after its angular unit; the three-dimensional test embeds it in a
// PROJCS that has a LINUNIT of its own.
const std::string kWgs84Heights =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433],LINUNIT[\"Meter\",1.0]]";

// Parameters stand in the order of their slots, with UNIT last. The writer puts them out in that
// order, so rearranging this text would break the exact comparison.
const std::string kUtm33 =
    "PROJCS[\"WGS_1984_UTM_Zone_33N\"," + kWgs84 +
    ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\","
    "500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_"
    "Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_"
    "Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
// California zone III in US survey feet: false easting 2000000 m, false northing 500000 m.
const std::string kCalifornia3 =
    "PROJCS[\"NAD_1983_StatePlane_California_III_FIPS_0403_Feet\"," + kNad83 +
    ",PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",6561666.666666666],"
    "PARAMETER[\"False_Northing\",1640416.666666667],PARAMETER[\"Central_Meridian\",-120.5],"
    "PARAMETER[\"Standard_Parallel_1\",37.06666666666667],PARAMETER[\"Standard_Parallel_2\","
    "38.43333333333333],PARAMETER[\"Latitude_Of_Origin\",36.5],UNIT[\"Foot_US\",0.3048006096012192]"
    "]";
const std::string kWorldMercator =
    "PROJCS[\"WGS_1984_World_Mercator\"," + kWgs84 +
    ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\","
    "1.0]]";

// Filling the buffer with 'x' makes a writer that stores nothing visible, since a zeroed buffer
// would look like a valid empty text. The result code goes out through rc when the caller passes
// one.
std::string write(const qo_struct_t *o, int32_t flags = 0, int32_t *rc = nullptr) {
  char buf[QO_WKT_TEXT_SIZE];
  std::memset(buf, 'x', sizeof buf);
  const int32_t r = qo_wkt_projcs_to_str(o, nullptr, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  // The conversion to std::string copies up to the terminator, so nothing points into the local
  // buffer after the return.
  return buf;
}

// The returned Obj takes over the new object, and a null Obj means that the read failed. Passing a
// null err is a case of its own, as a bad optional child is then tolerated.
Obj read(const std::string &text, qo_errext *err) {
  return Obj(qo_wkt_projcs_from_str(text.c_str(), nullptr, err));
}

// Returning a std::string makes the comparisons in the tests compare characters and not pointers.
std::string unit_name(const qo_struct_t *u) {
  return qo_header_get_name(qo_header_get(u));
}

TEST(WktProjcsTest, RealDefinitionsRoundTripExactly) {
  for (const std::string *text : {&kUtm33, &kCalifornia3, &kWorldMercator}) {
    SCOPED_TRACE(*text);
    qo_errext err{};
    Obj pcs = read(*text, &err);
    ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(qo_object_type(pcs.get()), QO_TYPE_PROJCS);
    EXPECT_EQ(qo_object_status(pcs.get()), 2);
    EXPECT_EQ(qo_object_string_type(pcs.get()), 0x10000);
    EXPECT_EQ(qo_projcs_dimension(pcs.get()), 2);
    // Starting from -1 shows that the 0 checked below was stored by the writer.
    int32_t rc = -1;
    const std::string written = write(pcs.get(), 0, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(written, *text);
    // Equal text alone says nothing about the object comparison, so the written text is read back
    // and the two separate objects are compared as well.
    Obj again = read(written, &err);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(qo_projcs_eq(pcs.get(), again.get()));
  }
}

TEST(WktProjcsTest, PartsLandInTheirSlots) {
  qo_errext err{};
  Obj pcs = read(kCalifornia3, &err);
  ASSERT_NE(pcs, nullptr);
  // The array is indexed by the meaning of a parameter, not by its position in the text. Entries
  // without a parameter are null, so each one is checked before its value is read.
  qo_struct_t **slots = qo_projcs_parameters_ptr(pcs.get());
  ASSERT_NE(slots, nullptr);
  const struct {
    int32_t slot;
    double value;
  } expected[] = {{0, 6561666.666666666}, {1, 1640416.666666667}, {2, -120.5},
                  {3, 37.06666666666667}, {4, 38.43333333333333}, {6, 36.5}};
  for (const auto &e : expected) {
    ASSERT_NE(slots[e.slot], nullptr) << e.slot;
    // Values stay in the system's own units: the false easting is held as 6561666.67 feet, not as
    // 2000000 metres.
    EXPECT_DOUBLE_EQ(qo_parameter_value(slots[e.slot]), e.value) << e.slot;
  }
  // Latitude_Of_Origin is the sixth parameter in the text yet sits in slot 6, not 5. The gap shows
  // that parameters are not packed together.
  EXPECT_EQ(slots[5], nullptr);
  ASSERT_NE(qo_projcs_unit(pcs.get()), nullptr);
  EXPECT_EQ(unit_name(qo_projcs_unit(pcs.get())), "Foot_US");
  // 1200 / 3937 metres, the US survey foot.
  EXPECT_DOUBLE_EQ(qo_linunit_factor(qo_projcs_unit(pcs.get())), 1200.0 / 3937.0);
  // Without a LINUNIT there is no vertical unit; the height test below covers the opposite case.
  EXPECT_EQ(qo_projcs_vert_unit(pcs.get()), nullptr);
  char name[QO_HEADER_NAME_SIZE];
  qo_projection_name(qo_projcs_projection(pcs.get()), name);
  EXPECT_STREQ(name, "Lambert_Conformal_Conic");
}

TEST(WktProjcsTest, WorldMercatorProjectsThePublishedEquatorScale) {
  qo_errext err{};
  Obj pcs = read(kWorldMercator, &err);
  ASSERT_NE(pcs, nullptr);
  // On WGS 84 one degree of longitude on the equator is 111319.4908 m (a times pi / 180).
  double xy[1][2] = {{10.0, 0.0}};
  // The point goes in as longitude and latitude in degrees and is overwritten with easting and
  // northing in metres. The return value is the number of points converted, here 1.
  ASSERT_EQ(qo_geog_to_proj(pcs.get(), 1, xy), 1);
  // With the standard parallel at the equator, easting is 10 times 111319.4908, or 1113194.908 m.
  // The tolerance of one millimetre matches the digits given.
  EXPECT_NEAR(xy[0][0], 1113194.908, 1e-3);
  EXPECT_NEAR(xy[0][1], 0.0, 1e-6);
}

TEST(WktProjcsTest, ParametersAreWrittenInSlotOrderUnderTheirNamesAsRead) {
  qo_errext err{};
  // The text puts UNIT first and the parameters out of slot order, with numbers lacking a decimal
  // part. The expected output below has False_Easting first, UNIT last, and -3 turned into -3.0.
  Obj pcs = read("PROJCS[\"p\"," + kWgs84 +
                     ",PROJECTION[\"Transverse_Mercator\"],UNIT[\"Meter\",1.0],"
                     "PARAMETER[\"Scale factor at natural origin\",0.9996],PARAMETER[\"Central_"
                     "Meridian\",-3],PARAMETER[\"False_Easting\",500000]]",
                 &err);
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(write(pcs.get()),
            "PROJCS[\"p\"," + kWgs84 +
                ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\","
                "500000.0],PARAMETER[\"Central_Meridian\",-3.0],PARAMETER[\"Scale "
                "factor at natural origin\",0.9996],UNIT[\"Meter\",1.0]]");
  // Flag 0x80 replaces the spelling found in the text with the standard name; without it the
  // synonym survives a round trip.
  EXPECT_NE(write(pcs.get(), 0x80).find("PARAMETER[\"Scale_Factor\",0.9996]"), std::string::npos);

  // A parameter given in its own unit is written in the system's angular unit.
  Obj grad = read(
      "PROJCS[\"g\"," + kWgs84 +
          ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"Central_Meridian\",100,UNIT[\"Grad\","
          "0.01570796326794897]],UNIT[\"Meter\",1.0]]",
      &err);
  ASSERT_NE(grad, nullptr) << err.code << " " << err.text;
  // 100 grads times 0.01570796326794897 is 1.5708 radians, and dividing by the degree's
  // 0.0174532925199433 gives 90.0. The parameter's own UNIT is not written back.
  EXPECT_NE(write(grad.get()).find("PARAMETER[\"Central_Meridian\",90.0]"), std::string::npos);

  // Slots of parameters not given stay empty; the projection's needs are the constructor's
  // concern.
  Obj bare = read("PROJCS[\"p\"," + kWgs84 +
                      ",PROJECTION[\"Plate_Carree\"],PARAMETER[\"Central_Meridian\",0.0],"
                      "UNIT[\"Meter\",1.0]]",
                  &err);
  ASSERT_NE(bare, nullptr) << err.code << " " << err.text;
  // Both sides are booleans: a slot must be null exactly when k is not 2, the slot of
  // Central_Meridian.
  for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE; ++k)
    EXPECT_EQ(qo_projcs_parameters_ptr(bare.get())[k] == nullptr, k != 2) << k;
  EXPECT_EQ(read("PROJCS[\"p\"," + kWgs84 + ",PROJECTION[\"Mercator\"],UNIT[\"Meter\",1.0]]", &err),
            nullptr);
  // Plate_Carree above was accepted with its central meridian alone, but Mercator without
  // parameters parses and is then refused with 347. Later tests that use a bare Mercator depend on
  // their own error being raised before this one.
  EXPECT_EQ(err.code, 347);
}

TEST(WktProjcsTest, LinunitGivesAnEllipsoidalHeightAxis) {
  const std::string text = "PROJCS[\"WGS_1984_UTM_Zone_33N\"," + kWgs84Heights +
                           ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\","
                           "500000.0],PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_"
                           "Factor\",0.9996],UNIT[\"Meter\",1.0],LINUNIT[\"Meter\",1.0]]";
  qo_errext err{};
  Obj pcs = read(text, &err);
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
  // Both the geographic system and the projected one carry a LINUNIT here, and the dimension rises
  // from 2 to 3.
  EXPECT_EQ(qo_projcs_dimension(pcs.get()), 3);
  // "(X)" and "(Y)" are axes without a name whose abbreviations are X and Y.
  const struct {
    const char *name;
    const char *abbrev;
    const char *direction;
  } axes[] = {{"", "X", "east"}, {"", "Y", "north"}, {"Ellipsoidal height", nullptr, "up"}};
  // Axis order counts from 1 while the table counts from 0, hence the n - 1.
  for (int32_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    qo_struct_t *axis = qo_projcs_axis_by_order(pcs.get(), n);
    ASSERT_NE(axis, nullptr);
    char buf[QO_HEADER_NAME_SIZE];
    EXPECT_STREQ(qo_object_name(axis, buf), axes[n - 1].name);
    // A null abbreviation in the table means that the test makes no claim about it, as for the
    // height axis.
    if (axes[n - 1].abbrev != nullptr) {
      EXPECT_STREQ(qo_axis_abbrev(axis, buf), axes[n - 1].abbrev);
    }
    EXPECT_STREQ(qo_axis_direction(axis, buf), axes[n - 1].direction);
  }
  ASSERT_NE(qo_projcs_vert_unit(pcs.get()), nullptr);
  EXPECT_EQ(write(pcs.get()), text);
}

TEST(WktProjcsTest, ParameterMessages) {
  // Code 423 is for a name that is not known at all, 424 for a known parameter that does not
  // belong in a projected system. Duplicates (411) are found by slot, not by spelling: "Easting at
  // false origin" collides with False_Easting, and the message quotes the second spelling.
  struct Case {
    const char *params;
    int32_t code;
    const char *msg;
  } cases[] = {
      {"PARAMETER[\"Foo\",1]", 423, "Invalid parameter name in WKT string: p: Foo"},
      {"PARAMETER[\"X_Axis_Translation\",1]", 424,
       "Parameter in WKT string is not valid for object: p: X_Axis_Translation"},
      {"PARAMETER[\"Vertical_Shift\",1]", 424,
       "Parameter in WKT string is not valid for object: p: Vertical_Shift"},
      {"PARAMETER[\"False_Easting\",1],PARAMETER[\"False_Easting\",2]", 411,
       "Duplicate parameter in WKT string: p: False_Easting"},
      {"PARAMETER[\"False_Easting\",1],PARAMETER[\"Easting at false origin\",2]", 411,
       "Duplicate parameter in WKT string: p: Easting at false origin"},
      {"PARAMETER[\"Central_Meridian\",1],PARAMETER[\"Longitude_Of_Origin\",2]", 411,
       "Duplicate parameter in WKT string: p: Longitude_Of_Origin"},
      {"PARAMETER[\"Scale_Factor\",\"0.9996x\"]", 475, "0.9996x"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.params);
    const std::string text = "PROJCS[\"p\"," + kWgs84 + ",PROJECTION[\"Transverse_Mercator\"]," +
                             c.params + ",UNIT[\"Meter\",1.0]]";
    qo_errext err{};
    EXPECT_EQ(read(text, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.severity, 4);
    EXPECT_EQ(err.category, 16);
    EXPECT_STREQ(err.text, c.msg);
    // For the parameter errors routine holds the name of the object being read. A malformed
    // number, 475, reports just the offending text, so its routine is not checked.
    if (c.code != 475) {
      EXPECT_STREQ(err.routine, "p");
    }
    // The reader must also fail cleanly when there is no record to fill in.
    EXPECT_EQ(read(text, nullptr), nullptr);
  }
}

TEST(WktProjcsTest, MissingAndDuplicateChildren) {
  // A Mercator without parameters would end in 347 even if its children were in order. The codes
  // expected below therefore also show that missing and repeated children are reported before the
  // projection's needs are checked.
  const std::string proj = ",PROJECTION[\"Mercator\"]";
  const std::string unit = ",UNIT[\"Meter\",1.0]";
  const std::string md =
      ",METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,0.0,1262]";
  // The text is a std::string because the cases are joined at run time. UNIT and LINUNIT share
  // code 409 when repeated, while the other repeated children each have their own code.
  struct Case {
    std::string text;
    int32_t code;
  } cases[] = {
      {"PROJCS[\"p\",FOO[1]]", 433},
      {"PROJCS[\"p\"," + kWgs84 + unit + "]", 441},
      {"PROJCS[\"p\"," + kWgs84 + proj + "]", 438},
      {"PROJCS[\"p\"," + kWgs84 + "," + kWgs84 + proj + unit + "]", 406},
      {"PROJCS[\"p\"," + kWgs84 + proj + proj + unit + "]", 414},
      {"PROJCS[\"p\"," + kWgs84 + proj + unit + unit + "]", 409},
      {"PROJCS[\"p\"," + kWgs84 + proj + unit + ",LINUNIT[\"Meter\",1.0],LINUNIT[\"Meter\",1.0]]",
       409},
      {"PROJCS[\"p\"," + kWgs84 + proj + unit + md + md + "]", 472},
      {"PROJCS[\"p\"," + kWgs84 + proj + unit + ",AUTHORITY[\"EPSG\",1],AUTHORITY[\"EPSG\",2]]",
       403},
      {"PROJCS[\"p\"," + kWgs84 + proj + unit + ",DISPNAME[\"a\"],DISPNAME[\"b\"]]", 470},
      {"PROJCS[\"p\",GEOGCS[\"g\"]" + proj + unit + "]", 431},
      {"PROJCS[\"p\"," + kWgs84 + ",PROJECTION[\"Nowhere\"]" + unit + "]", 309},
      {"GEOGCS[\"p\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]]", 466},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    EXPECT_EQ(read(c.text, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.severity, 4);
    EXPECT_EQ(read(c.text, nullptr), nullptr);
  }
  // A failing optional child stops a read with an error record; without one it is left out.
  const std::string bad_md = "PROJCS[\"p\"," + kWgs84 + ",PROJECTION[\"Plate_Carree\"]" +
                             ",PARAMETER[\"Central_Meridian\",0.0]" + unit +
                             ",METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,x,0.0,1262]]";
  {
    // The x stands in place of the sixth number of METADATA. Plate_Carree with its central
    // meridian is used so that the lenient read has nothing else to fail on.
    qo_errext err{};
    EXPECT_EQ(read(bad_md, &err), nullptr);
    EXPECT_EQ(err.code, 475);
    Obj lenient = read(bad_md, nullptr);
    ASSERT_NE(lenient, nullptr);
    EXPECT_EQ(qo_projcs_metadata(lenient.get()), nullptr);
  }
  qo_errext err{};
  EXPECT_EQ(read("PROJCS[\"p\",FOO[1]]", &err), nullptr);
  EXPECT_STREQ(err.routine, "p");
  EXPECT_STREQ(err.text, "p");
}

TEST(WktProjcsTest, IdentityPartsAndOptions) {
  // METADATA, DISPNAME and AUTHORITY close the text in the order in which the writer emits them.
  // The two authority codes differ, so a search can tell the inner one from the outer one.
  const std::string text =
      "PROJCS[\"WGS_1984_UTM_Zone_33N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID["
      "\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
      "0.0174532925199433],AUTHORITY[\"EPSG\",4326]],PROJECTION[\"Transverse_Mercator\"],"
      "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"Central_Meridian\",15.0],PARAMETER["
      "\"Scale_Factor\",0.9996],UNIT[\"Meter\",1.0],METADATA[\"World\",-180.0,-90.0,180.0,90.0,"
      "0.0,0.0174532925199433,0.0,1262],DISPNAME[\"UTM 33N\"],AUTHORITY[\"EPSG\",32633]]";
  qo_errext err{};
  Obj pcs = read(text, &err);
  ASSERT_NE(pcs, nullptr) << err.code << " " << err.text;
  ASSERT_NE(qo_projcs_authority(pcs.get()), nullptr);
  EXPECT_EQ(qo_authority_authcode(qo_projcs_authority(pcs.get())), 32633);
  ASSERT_NE(qo_projcs_metadata(pcs.get()), nullptr);

  // With 0x22 both authorities, the metadata and the display name are written, which makes this
  // the full round trip.
  const std::string all = write(pcs.get(), 0x22);
  EXPECT_EQ(all, text);
  // With 0x1 the outer authority stays and the inner one goes. The closing brackets in the search
  // below also pin AUTHORITY as the last child.
  const std::string top = write(pcs.get(), 0x1);
  EXPECT_EQ(top.find("4326"), std::string::npos);
  EXPECT_NE(top.find(",AUTHORITY[\"EPSG\",32633]]"), std::string::npos);
  EXPECT_EQ(top.find("DISPNAME"), std::string::npos);
  const std::string none = write(pcs.get(), 0x8003);
  EXPECT_EQ(none.find("AUTHORITY"), std::string::npos);
  EXPECT_EQ(none.find("METADATA"), std::string::npos);

  // A type-guessing read and the layout entry point.
  Obj guessed(qo_wkt_str_to_object(0, text.c_str(), nullptr, &err));
  ASSERT_NE(guessed, nullptr);
  EXPECT_EQ(qo_object_type(guessed.get()), QO_TYPE_PROJCS);
  EXPECT_TRUE(qo_projcs_eq(pcs.get(), guessed.get()));
}

TEST(WktProjcsTest, MeasuringHiddenPartsAndLayout) {
  qo_errext err{};
  Obj pcs = read(kUtm33, &err);
  ASSERT_NE(pcs, nullptr);
  const int32_t len = static_cast<int32_t>(kUtm33.size());
  std::string buf(kUtm33.size() + 16, 'x');
  // The length excludes the terminator, so len + 1 is the smallest size that fits.
  EXPECT_EQ(qo_wkt_projcs_to_str(pcs.get(), nullptr, 0, len + 1, buf.data()), 0);
  EXPECT_EQ(std::string(buf.c_str()), kUtm33);
  buf.assign(kUtm33.size() + 16, 'x');
  // One byte less makes the call return the length needed, without the terminator, and leave an
  // empty string instead of a cut-off text.
  EXPECT_EQ(qo_wkt_projcs_to_str(pcs.get(), nullptr, 0, len, buf.data()), len);
  EXPECT_EQ(buf[0], '\0');
  // The first byte past the stated size is at index len; the 16 spare bytes must keep their
  // filling.
  for (size_t i = static_cast<size_t>(len); i < buf.size(); ++i) EXPECT_EQ(buf[i], 'x') << i;

  // A hidden parameter is left out unless hidden objects are asked for.
  qo_object_hidden_set(qo_projcs_parameters_ptr(pcs.get())[1], 1);
  EXPECT_EQ(write(pcs.get()).find("False_Northing"), std::string::npos);
  EXPECT_NE(write(pcs.get(), 0x4000).find("PARAMETER[\"False_Northing\",0.0,AUTOGENERATED[]]"),
            std::string::npos);
  // The same object is laid out below, with sizes based on the length of the full text, so the
  // parameter has to be visible again.
  qo_object_hidden_set(qo_projcs_parameters_ptr(pcs.get())[1], 0);

  // Not a projected system: an empty text.
  Obj gcs(qo_wkt_geogcs_from_str(kWgs84.c_str(), nullptr, &err));
  ASSERT_NE(gcs, nullptr);
  int32_t rc = -1;
  // A wrong object type is not reported as an error: the code is 0, and the empty text is the one
  // sign of it.
  EXPECT_EQ(write(gcs.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);

  // The laid-out text through the entry point never runs past the caller's buffer.
  char laid[QO_WKT_TEXT_SIZE];
  ASSERT_EQ(qo_wkt_object_to_str(pcs.get(), nullptr, 0x100, sizeof laid, laid), 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Each level of nesting adds one space, which gives SPHEROID, three levels down, three spaces.
  EXPECT_EQ(std::string(laid).rfind("PROJCS[\"WGS_1984_UTM_Zone_33N\",\n GEOGCS[", 0), 0u);
  EXPECT_NE(std::string(laid).find("\n   SPHEROID[\"WGS_1984\", 6378137.0, 298.257223563]],"),
            std::string::npos);
  // The first size would hold the flat text, but line breaks and indentation make the laid-out one
  // longer. All three sizes must therefore give a positive result and an empty string.
  for (int32_t size : {len + 1, len + 20, 64}) {
    SCOPED_TRACE(size);
    std::string small(static_cast<size_t>(size) + 32, 'x');
    const int32_t need = qo_wkt_object_to_str(pcs.get(), nullptr, 0x200, size, small.data());
    EXPECT_GT(need, 0);
    EXPECT_EQ(small[0], '\0');
    // The 32 bytes past the stated size act as a guard; ASSERT stops at the first one that was
    // changed.
    for (size_t i = static_cast<size_t>(size); i < small.size(); ++i) ASSERT_EQ(small[i], 'x');
  }
}

}  // namespace

}  // namespace wkt_projcs_test
