// WKT2 coordinate operations: geographic transformations in the standard's form and from WKT
// (version 1), vertical transformations, the accuracy kept in the usage, versions, grid files,
// the two dispatchers, the writer's order and the readers' messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/core/model/qo_verttran.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt2_coordop_test {

namespace {

using Obj = qo_family::ObjectPtr;

// The inputs use spellings that the writer does not, such as a bare 1 where it prints 1.0. Output
// therefore cannot be compared with these constants directly, and the tests build their expected
// text separately.
const std::string kDegree = "ANGLEUNIT[\"degree\",0.0174532925199433]";
const std::string kMetre = "LENGTHUNIT[\"metre\",1]";

const std::string kNad27 =
    "GEOGCRS[\"NAD27\",DATUM[\"North American Datum 1927\",ELLIPSOID[\"Clarke 1866\",6378206.4,"
    "294.978698213898," +
    kMetre + "]],PRIMEM[\"Greenwich\",0," + kDegree + "],CS[ellipsoidal,2]," + kDegree + "]";
const std::string kWgs84 =
    "GEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,"
    "298.257223563," +
    kMetre + "]],PRIMEM[\"Greenwich\",0," + kDegree + "],CS[ellipsoidal,2]," + kDegree + "]";

// The reader has to accept exponents. The writer gives the same factor back in plain decimals,
// 0.00000484813681109536.
const std::string kArcSecond = "ANGLEUNIT[\"arc-second\",4.84813681109536E-06]";
const std::string kPpm = "SCALEUNIT[\"parts per million\",1E-06]";

// Seven parameters written out of slot order, with elements this system does not keep.
const std::string kSevenParameters =
    "COORDINATEOPERATION[\"NAD27 to WGS 84 (7)\",VERSION[\"Test-Usa\"],SOURCECRS[" + kNad27 +
    "],TARGETCRS[" + kWgs84 +
    "],METHOD[\"Coordinate_Frame\",ID[\"EPSG\",9607]],"
    "PARAMETER[\"Scale_Difference\",-0.5," +
    kPpm +
    "],"
    "PARAMETER[\"X-axis translation\",-3," +
    kMetre +
    "],"
    "PARAMETER[\"Y-axis translation\",142," +
    kMetre +
    "],"
    "PARAMETER[\"Z-axis translation\",183," +
    kMetre +
    "],"
    "PARAMETER[\"X_Axis_Rotation\",0.1," +
    kArcSecond +
    "],"
    "PARAMETER[\"Y_Axis_Rotation\",-0.2," +
    kArcSecond +
    "],"
    "PARAMETER[\"Z_Axis_Rotation\",0.3," +
    kArcSecond +
    "],"
    "OPERATIONACCURACY[1.5],FOO[\"bar\"],USAGE[SCOPE[\"Testing.\"],AREA[\"Somewhere\"],"
    "BBOX[-120,20,-60,50]],ID[\"EPSG\",99999]]";

// The WKT (version 1) form of a three-parameter transformation.
const std::string kNad27Wkt1 =
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\","
    "6378206.4,294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// Spelled just as the version 1 writer prints it, because one test goes from version 1 to WKT2 and
// back and expects the identical text.
const std::string kWgs84Wkt1 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// Version 1 parameters carry no unit of their own, unlike those in WKT2, so the WKT2 writer has to
// supply one.
const std::string kNad27ToWgs84Wkt1 =
    "GEOGTRAN[\"NAD_1927_To_WGS_1984_1\"," + kNad27Wkt1 + "," + kWgs84Wkt1 +
    ",METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",-3.0],"
    "PARAMETER[\"Y_Axis_Translation\",142.0],PARAMETER[\"Z_Axis_Translation\",183.0]]";

// Called while the constants below are being initialised, and it reads kMetre, which must
// therefore be defined further up in the file.
std::string vertcrs(const char *name, const char *datum) {
  return std::string("VERTCRS[\"") + name + "\",VDATUM[\"" + datum +
         "\"],CS[vertical,1],AXIS[\"gravity-related height (H)\",up]," + kMetre + "]";
}
const std::string kNgvd29 = vertcrs("NGVD29 height", "National Geodetic Vertical Datum 1929");
const std::string kNavd88 = vertcrs("NAVD88 height", "North American Vertical Datum 1988");
// A whole vertical operation with one parameter. Its source and target are VERTCRS elements
// wrapped in SOURCECRS and TARGETCRS, so they sit one level below the operation, which matters to
// the dispatchers tested further down.
const std::string kVerticalOffset =
    "COORDINATEOPERATION[\"NGVD29 to NAVD88\",SOURCECRS[" + kNgvd29 + "],TARGETCRS[" + kNavd88 +
    "],METHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",0.25," + kMetre + "]]";

using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);

// The geographic writer is the default because most calls need it. The writer comes last, so a
// call that names another one has to spell out flags and rc as well. The fill with 'x' keeps an
// untouched buffer from passing for an empty text.
std::string write(const qo_struct_t *o, int32_t flags = 0, int32_t *rc = nullptr,
                  Writer writer = qo_wkt2_geogtran_to_str) {
  char buf[QO_WKT_TEXT_SIZE];
  std::memset(buf, 'x', sizeof buf);
  const int32_t r = writer(o, nullptr, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  return buf;
}

std::string name_of(const qo_struct_t *o) {
  return qo_header_get_name(qo_header_get(o));
}

// Writes with no flags and drops the return code. The tests use it for the nested parts of an
// expected text, which carry no ID even when the operation around them is written with one.
std::string text_of(const qo_struct_t *o, Writer writer) {
  char buf[QO_WKT_TEXT_SIZE];
  writer(o, nullptr, 0, sizeof buf, buf);
  return buf;
}

TEST(Wkt2CoordopTest, StandardFormGeographicTransformationReads) {
  // The braces zero the record, so the code of 0 checked after the read shows that a successful
  // read reported nothing.
  qo_errext err{};
  Obj gt(qo_wkt2_geogtran_from_str(kSevenParameters.c_str(), nullptr, &err));
  ASSERT_NE(gt, nullptr) << err.code << " " << err.routine << " " << err.text;
  EXPECT_EQ(err.code, 0);
  EXPECT_EQ(qo_object_type(gt.get()), QO_TYPE_GEOGTRAN);
  EXPECT_EQ(qo_object_status(gt.get()), 2);
  EXPECT_EQ(qo_object_string_type(gt.get()), QO_WKT2_FORMAT_FLAG);
  ASSERT_NE(qo_geogtran_authority(gt.get()), nullptr);
  // The METHOD inside the text has an ID of its own, 9607. The operation must take the one
  // directly inside it, 99999.
  EXPECT_EQ(qo_authority_authcode(qo_geogtran_authority(gt.get())), 99999);
  EXPECT_EQ(name_of(qo_geogtran_method(gt.get())), "Coordinate_Frame");
  char version[QO_GEOGTRAN_OPVERSION_SIZE];
  EXPECT_STREQ(qo_geogtran_get_opversion(gt.get(), version), "Test-Usa");
  ASSERT_NE(qo_geogtran_metadata(gt.get()), nullptr);
  // The accuracy comes from OPERATIONACCURACY but is stored in the metadata object, which the
  // USAGE element gives rise to.
  EXPECT_EQ(qo_metadata_accuracy(qo_geogtran_metadata(gt.get())), 1.5);
  // Slots 0 to 6: translations, rotations, scale difference.
  qo_struct_t **slots = qo_geogtran_parameters_ptr(gt.get());
  // Slot order, not text order: the scale difference comes first in the text with -0.5 but belongs
  // in slot 6. The values stay as written, so 0.1 arc-seconds is 0.1 and is not turned into
  // radians.
  const double values[] = {-3.0, 142.0, 183.0, 0.1, -0.2, 0.3, -0.5};
  for (int k = 0; k < 7; ++k) {
    ASSERT_NE(slots[k], nullptr) << k;
    EXPECT_EQ(qo_parameter_value_actual(slots[k]), values[k]) << k;
  }
  // The nested system must match the same text read on its own. Comparing written texts covers
  // names and units as well. The helper returns a copy, so the temporary object may be released as
  // soon as it has been written.
  EXPECT_EQ(text_of(qo_geogtran_geogcs1(gt.get()), qo_wkt2_geogcs_to_str),
            text_of(Obj(qo_wkt2_geogcs_from_str(kNad27.c_str(), nullptr, nullptr)).get(),
                    qo_wkt2_geogcs_to_str));
}

TEST(Wkt2CoordopTest, WrittenInTheWritersOrderAndReadBackAlike) {
  qo_errext err{};
  Obj gt(qo_wkt2_geogtran_from_str(kSevenParameters.c_str(), nullptr, &err));
  ASSERT_NE(gt, nullptr) << err.code << " " << err.text;
  int32_t rc = -1;
  // Flag 1 asks for the operation's own ID, which the expected text has at its end.
  const std::string text = write(gt.get(), 1, &rc);
  ASSERT_EQ(rc, 0);
  // The source, target and usage come from their own writers. This keeps the test on what the
  // operation's writer adds: the order of elements, the wrapping and the parameters sorted by
  // slot. The method's ID, FOO and the separate OPERATIONACCURACY are gone from the output.
  const std::string source = text_of(qo_geogtran_geogcs1(gt.get()), qo_wkt2_geogcs_to_str);
  const std::string target = text_of(qo_geogtran_geogcs2(gt.get()), qo_wkt2_geogcs_to_str);
  const std::string usage = text_of(qo_geogtran_metadata(gt.get()), qo_wkt2_metadata_to_str);
  // Without a usage the accuracy would have nowhere to go, so the test stops here before it
  // compares the whole text.
  ASSERT_FALSE(usage.empty());
  const std::string expected =
      "COORDINATEOPERATION[\"NAD27 to WGS 84 (7)\",VERSION[\"Test-Usa\"],SOURCECRS[" + source +
      "],TARGETCRS[" + target +
      "],METHOD[\"Coordinate_Frame\"],"
      "PARAMETER[\"X-axis translation\",-3.0,LENGTHUNIT[\"metre\",1.0]],"
      "PARAMETER[\"Y-axis translation\",142.0,LENGTHUNIT[\"metre\",1.0]],"
      "PARAMETER[\"Z-axis translation\",183.0,LENGTHUNIT[\"metre\",1.0]],"
      "PARAMETER[\"X_Axis_Rotation\",0.1,ANGLEUNIT[\"arc-second\",0.00000484813681109536]],"
      "PARAMETER[\"Y_Axis_Rotation\",-0.2,ANGLEUNIT[\"arc-second\",0.00000484813681109536]],"
      "PARAMETER[\"Z_Axis_Rotation\",0.3,ANGLEUNIT[\"arc-second\",0.00000484813681109536]],"
      "PARAMETER[\"Scale_Difference\",-0.5,SCALEUNIT[\"parts per million\",0.000001]]," +
      usage + ",ID[\"EPSG\",99999]]";
  EXPECT_EQ(text, expected);

  Obj again(qo_wkt2_geogtran_from_str(text.c_str(), nullptr, &err));
  ASSERT_NE(again, nullptr) << err.code << " " << err.text;
  EXPECT_TRUE(qo_geogtran_eq(gt.get(), again.get()));
  EXPECT_EQ(write(again.get(), 1), text);
  // The written text has no OPERATIONACCURACY element outside the usage. Getting 1.5 back shows
  // that the usage text carries the accuracy through the round trip.
  EXPECT_EQ(qo_metadata_accuracy(qo_geogtran_metadata(again.get())), 1.5);
}

// Both versions share one object model, so an object read by the version 1 reader can go to the
// WKT2 writer, and the result of the WKT2 reader back to the version 1 writer.
TEST(Wkt2CoordopTest, WktVersion1TransformationWrittenAsWkt2AndReadBack) {
  qo_errext err{};
  Obj gt(qo_wkt_geogtran_from_str(kNad27ToWgs84Wkt1.c_str(), nullptr, &err));
  ASSERT_NE(gt, nullptr) << err.code << " " << err.text;
  const std::string text = write(gt.get());
  // A find result of 0 means that the text starts with this piece. No VERSION stands between the
  // name and the source, because the version 1 text gave none.
  EXPECT_EQ(text.find("COORDINATEOPERATION[\"NAD_1927_To_WGS_1984_1\",SOURCECRS[GEOGCRS["), 0u)
      << text;
  // The fragment runs from the end of the target to the closing bracket, so it also shows that
  // nothing follows the last parameter. The unit "Meter" was not in the input; it is added for the
  // translations.
  EXPECT_NE(text.find("],METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\","
                      "-3.0,LENGTHUNIT[\"Meter\",1.0]],PARAMETER[\"Y_Axis_Translation\",142.0,"
                      "LENGTHUNIT[\"Meter\",1.0]],PARAMETER[\"Z_Axis_Translation\",183.0,"
                      "LENGTHUNIT[\"Meter\",1.0]]]"),
            std::string::npos)
      << text;
  Obj back(qo_wkt2_geogtran_from_str(text.c_str(), nullptr, &err));
  ASSERT_NE(back, nullptr) << err.code << " " << err.routine << " " << err.text << "\n" << text;
  EXPECT_TRUE(qo_geogtran_eq(gt.get(), back.get()));
  EXPECT_EQ(write(back.get()), text);
  char wkt[QO_WKT_TEXT_SIZE];
  // The last leg must give the starting text character for character, so the units added for WKT2
  // must not leak into version 1.
  ASSERT_EQ(qo_wkt_geogtran_to_str(back.get(), nullptr, 0, sizeof wkt, wkt), 0);
  EXPECT_EQ(std::string(wkt), kNad27ToWgs84Wkt1);
}

TEST(Wkt2CoordopTest, WriterExactTextOfAWktVersion1Transformation) {
  // Cuts off the final bracket, so that the AUTHORITY lands inside the GEOGTRAN element, and
  // closes it again.
  const std::string wkt1 =
      kNad27ToWgs84Wkt1.substr(0, kNad27ToWgs84Wkt1.size() - 1) + ",AUTHORITY[\"EPSG\",1173]]";
  qo_errext err{};
  Obj gt(qo_wkt_geogtran_from_str(wkt1.c_str(), nullptr, &err));
  ASSERT_NE(gt, nullptr) << err.text;
  const std::string degree = "ANGLEUNIT[\"Degree\",0.0174532925199433]";
  const std::string meter = "LENGTHUNIT[\"Meter\",1.0]";
  // Spelled out in full, unlike the test built from part writers, so it also pins the nested
  // systems. SPHEROID becomes ELLIPSOID without a length unit, the degree appears on both the
  // prime meridian and the system, CS[ellipsoidal,2] is supplied, and AUTHORITY turns into ID.
  EXPECT_EQ(write(gt.get(), 1),
            "COORDINATEOPERATION[\"NAD_1927_To_WGS_1984_1\",SOURCECRS[GEOGCRS["
            "\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",ELLIPSOID[\"Clarke_1866\","
            "6378206.4,294.9786982]],PRIMEM[\"Greenwich\",0.0," +
                degree + "],CS[ellipsoidal,2]," + degree +
                "]],TARGETCRS[GEOGCRS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",ELLIPSOID[\"WGS_1984\","
                "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0," +
                degree + "],CS[ellipsoidal,2]," + degree +
                "]],METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",-3.0," +
                meter + "],PARAMETER[\"Y_Axis_Translation\",142.0," + meter +
                "],PARAMETER[\"Z_Axis_Translation\",183.0," + meter + "],ID[\"EPSG\",1173]]");
}

TEST(Wkt2CoordopTest, GridFileTransformation) {
  const std::string text = "COORDINATEOPERATION[\"NAD27 to NAD83 (grid)\",SOURCECRS[" + kNad27 +
                           "],TARGETCRS[" + kWgs84 +
                           "],METHOD[\"NTv2\"],PARAMETERFILE[\"Dataset_ntv2_0.gsb\"]]";
  qo_errext err{};
  Obj gt(qo_wkt2_geogtran_from_str(text.c_str(), nullptr, &err));
  ASSERT_NE(gt, nullptr) << err.code << " " << err.routine << " " << err.text;
  // The grid file lives in the same slot array as the numeric parameters, at index 15, above the
  // seven slots used for translations, rotations and scale.
  qo_struct_t *file = qo_geogtran_parameters_ptr(gt.get())[15];
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(name_of(file), "Dataset_ntv2_0.gsb");
  const std::string written = write(gt.get());
  // The object keeps the file name with its "Dataset_" prefix, but the written text has it
  // without. Input and output differ here by design of the format, so the name has to be checked
  // in both places.
  EXPECT_NE(written.find(",METHOD[\"NTv2\"],PARAMETERFILE[\"ntv2_0.gsb\"]]"), std::string::npos)
      << written;
}

TEST(Wkt2CoordopTest, MalformedGeographicTransformationsGiveTheirMessages) {
  // The head leaves the operation's bracket open; the rows built on it have to supply the closing
  // one.
  const std::string head =
      "COORDINATEOPERATION[\"T\",SOURCECRS[" + kNad27 + "],TARGETCRS[" + kWgs84 + "],";
  const std::string method = "METHOD[\"Geocentric_Translation\"]";
  const std::string x = "PARAMETER[\"X_Axis_Translation\",1," + kMetre + "]";
  // A null routine marks the rows whose error is checked by code alone, which are those for a
  // missing target or method.
  const struct {
    std::string text;
    int32_t code;
    const char *routine;
    const char *message;
  } cases[] = {
      {head + method + ",PARAMETER[\"X_Axis_Translation\",1]]", 455, "X_Axis_Translation",
       "Missing unit conversion factor in WKT string"},
      {head + method + ",OPERATIONACCURACY[1,2]]", 459, "operationaccuracy",
       "Insufficient tokens in WKT string"},
      {head + method + ",VERSION[\"a\",\"b\"]]", 459, "T", "VERSION"},
      {head + method + ",PARAMETER[\"Bogus\",1," + kMetre + "]]", 423, "T",
       "Invalid parameter name in WKT string: T: Bogus"},
      {head + method + ",PARAMETER[\"False_Easting\",1," + kMetre + "]]", 424, "T",
       "Parameter in WKT string is not valid for object: T: False_Easting"},
      {head + method + "," + x + "," + x + "]", 411, "T",
       "Duplicate parameter in WKT string: T: X_Axis_Translation"},
      {head + method + "," + method + "]", 410, "T", "T"},
      {head + "SOURCECRS[" + kNad27 + "]," + method + "]", 406, "T", "T"},
      {head + method + ",REMARK[\"a\"],REMARK[\"b\"]]", 481, "T", "T"},
      {"COORDINATEOPERATION[\"T\",SOURCECRS[" + kNad27 + "]," + method + "," + x + "]", 333,
       nullptr, nullptr},
      {head + x + "]", 335, nullptr, nullptr},
      {"COORDINATEOPERATION[\"T\"]", 335, nullptr, nullptr},
  };
  // Code 459 also covers too many values, as in OPERATIONACCURACY[1,2]. A parameter without a unit
  // is reported under the parameter's name, not the operation's. An operation with nothing but a
  // name gives 335, the code for a missing method, and not 333 for a missing target, so the method
  // is reported first.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    EXPECT_EQ(qo_wkt2_geogtran_from_str(c.text.c_str(), nullptr, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    if (c.routine != nullptr) {
      EXPECT_STREQ(err.routine, c.routine);
      EXPECT_STREQ(err.text, c.message);
      EXPECT_EQ(err.category, QO_CAT_STRING);
    }
    // The same text is read again without an error record, since the failure paths must not need
    // one.
    EXPECT_EQ(qo_wkt2_geogtran_from_str(c.text.c_str(), nullptr, nullptr), nullptr);
  }
}

// The accuracy is stored with the usage, so an operation that gives OPERATIONACCURACY but no USAGE
// reads without error and loses the value. The metadata is then null, which callers have to check
// before they ask for an accuracy.
TEST(Wkt2CoordopTest, AccuracyWithoutUsageIsNotKept) {
  const std::string text = "COORDINATEOPERATION[\"T\",SOURCECRS[" + kNad27 + "],TARGETCRS[" +
                           kWgs84 +
                           "],METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_"
                           "Translation\",1," +
                           kMetre + "],PARAMETER[\"Y_Axis_Translation\",2," + kMetre +
                           "],PARAMETER[\"Z_Axis_Translation\",3," + kMetre +
                           "],OPERATIONACCURACY[2]]";
  qo_errext err{};
  Obj gt(qo_wkt2_geogtran_from_str(text.c_str(), nullptr, &err));
  ASSERT_NE(gt, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_geogtran_metadata(gt.get()), nullptr);
  EXPECT_EQ(write(gt.get()).find("USAGE"), std::string::npos);
}

TEST(Wkt2CoordopTest, VerticalTransformationReadsAndRoundTrips) {
  qo_errext err{};
  Obj vt(qo_wkt2_verttran_from_str(kVerticalOffset.c_str(), nullptr, &err));
  ASSERT_NE(vt, nullptr) << err.code << " " << err.routine << " " << err.text;
  EXPECT_EQ(qo_object_type(vt.get()), QO_TYPE_VERTTRAN);
  EXPECT_EQ(name_of(qo_verttran_vtmethod(vt.get())), "Vertical_Offset");
  // A vertical transformation keeps its parameters in an array of its own, where the offset is
  // slot 0.
  EXPECT_EQ(qo_parameter_value_actual(qo_verttran_parameters_ptr(vt.get())[0]), 0.25);
  const std::string text = write(vt.get(), 0, nullptr, qo_wkt2_verttran_to_str);
  // The parts again come from their own writers, while the method and the parameter are spelled
  // out. The metre, given as 1, must come back as 1.0.
  const std::string expected =
      "COORDINATEOPERATION[\"NGVD29 to NAVD88\",SOURCECRS[" +
      text_of(qo_verttran_vertcs1(vt.get()), qo_wkt2_vertcs_to_str) + "],TARGETCRS[" +
      text_of(qo_verttran_vertcs2(vt.get()), qo_wkt2_vertcs_to_str) +
      "],METHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",0.25,LENGTHUNIT[\"metre\","
      "1.0]]]";
  EXPECT_EQ(text, expected);
  Obj again(qo_wkt2_verttran_from_str(text.c_str(), nullptr, &err));
  ASSERT_NE(again, nullptr) << err.code << " " << err.text;
  EXPECT_TRUE(qo_verttran_eq(vt.get(), again.get()));
  // The geographic writer writes only geographic transformations.
  EXPECT_EQ(write(vt.get()), "");
}

TEST(Wkt2CoordopTest, VerticalSourceOfNoAcceptedKind) {
  const std::string text = "COORDINATEOPERATION[\"V\",SOURCECRS[COMPOUNDCRS[\"C\"]],TARGETCRS[" +
                           kNavd88 +
                           "],METHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\","
                           "1," +
                           kMetre + "]]";
  qo_errext err{};
  EXPECT_EQ(qo_wkt2_verttran_from_str(text.c_str(), nullptr, &err), nullptr);
  // The source is refused because COMPOUNDCRS is not the element expected there, and the text
  // names the keyword that would have been accepted.
  EXPECT_EQ(err.code, 466);
  EXPECT_STREQ(err.text, "vertcrs");
  // Without an error record the source counts as absent: the constructor refuses it.
  qo_err_clear(&err);
  qo_errext *none = nullptr;
  EXPECT_EQ(qo_wkt2_verttran_from_str(text.c_str(), nullptr, none), nullptr);
}

TEST(Wkt2CoordopTest, DispatchersChooseTheKind) {
  // One record is shared by the reads below. They are judged by the object and its type, so the
  // record serves mainly to explain a failure.
  qo_errext err{};
  Obj v1(qo_wkt2_transform_from_str(kVerticalOffset.c_str(), nullptr, &err));
  ASSERT_NE(v1, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_object_type(v1.get()), QO_TYPE_VERTTRAN);
  Obj v2(qo_wkt2_coordop_from_str(kVerticalOffset.c_str(), nullptr, &err));
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(qo_object_type(v2.get()), QO_TYPE_VERTTRAN);
  Obj g1(qo_wkt2_transform_from_str(kSevenParameters.c_str(), nullptr, &err));
  ASSERT_NE(g1, nullptr);
  EXPECT_EQ(qo_object_type(g1.get()), QO_TYPE_GEOGTRAN);
  Obj g2(qo_wkt2_coordop_from_str(kSevenParameters.c_str(), nullptr, &err));
  ASSERT_NE(g2, nullptr);
  EXPECT_EQ(qo_object_type(g2.get()), QO_TYPE_GEOGTRAN);
  // The general entry point must reach the same reader with type 0, where the text decides, and
  // with the transformation mask, where the family is given.
  Obj g3(qo_wkt2_str_to_object(0, kSevenParameters.c_str(), nullptr, &err));
  ASSERT_NE(g3, nullptr);
  EXPECT_EQ(qo_object_type(g3.get()), QO_TYPE_GEOGTRAN);
  Obj g4(qo_wkt2_str_to_object(QO_TYPE_TRANSFORM, kSevenParameters.c_str(), nullptr, &err));
  ASSERT_NE(g4, nullptr);

  // From tokens only a VERTCRS directly inside the operation makes it vertical: the usual form
  // goes to the geographic reader, which cannot read a vertical source.
  qo_wkt_tokens tokens;
  // The tokens are built with the geographic keyword list, and a return of 0 means that the text
  // was split. The same tokens serve both dispatcher calls below.
  ASSERT_EQ(qo_wkt2_str_to_tokens(&tokens, kVerticalOffset.c_str(), qo_wkt2_geogtran_kwds), 0);
  EXPECT_EQ(qo_wkt2_transform_from_tokens(&tokens, nullptr, 0, nullptr, &err), nullptr);
  EXPECT_NE(err.code, 0);
  // The coordinate-operation dispatcher looks only directly inside the operation too.
  EXPECT_EQ(qo_wkt2_coordop_from_tokens(&tokens, nullptr, 0, nullptr, &err), nullptr);

  // A source written GEODETICCRS holds neither keyword the dispatcher looks for.
  std::string geodetic = kSevenParameters;
  // Searching from the start each time still ends, because the replacement GEODETICCRS does not
  // contain GEOGCRS. The 7 is the length of the keyword replaced.
  for (size_t at = geodetic.find("GEOGCRS"); at != std::string::npos; at = geodetic.find("GEOGCRS"))
    geodetic.replace(at, 7, "GEODETICCRS");
  // The failed token read above left a code in the record. It has to be cleared before the next
  // check, which expects null without any error.
  qo_err_clear(&err);
  EXPECT_EQ(qo_wkt2_coordop_from_str(geodetic.c_str(), nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 0);
  EXPECT_EQ(qo_wkt2_coordop_from_str(nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(qo_wkt2_transform_from_str("", nullptr, &err), nullptr);

  // The writers of the dispatchers write either kind, and nothing else.
  EXPECT_EQ(write(g1.get(), 0, nullptr, qo_wkt2_transform_to_str), write(g1.get()));
  EXPECT_EQ(write(v1.get(), 0, nullptr, qo_wkt2_coordop_to_str),
            write(v1.get(), 0, nullptr, qo_wkt2_verttran_to_str));
  int32_t rc = -1;
  // A geographic system is not an operation, so both dispatching writers leave an empty text and
  // return 0, as the specific writers do for a foreign kind.
  EXPECT_EQ(write(qo_geogtran_geogcs1(g1.get()), 0, &rc, qo_wkt2_transform_to_str), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write(qo_geogtran_geogcs1(g1.get()), 0, &rc, qo_wkt2_coordop_to_str), "");
  EXPECT_EQ(rc, 0);
  char buf[QO_WKT_TEXT_SIZE];
  EXPECT_EQ(qo_wkt2_object_to_str(g1.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_EQ(std::string(buf), write(g1.get()));
}

TEST(Wkt2CoordopTest, HiddenUsageAndMeasuring) {
  qo_errext err{};
  Obj gt(qo_wkt2_geogtran_from_str(kSevenParameters.c_str(), nullptr, &err));
  ASSERT_NE(gt, nullptr);
  // The usage is left out on request. The later calls must pass the same flag, because the length
  // measured here holds only for this choice of parts.
  const std::string plain = write(gt.get(), QO_WKT_NO_METADATA);
  EXPECT_EQ(plain.find("USAGE"), std::string::npos);
  const int32_t n = static_cast<int32_t>(plain.size());
  // Room for exactly the text and its terminator. Told that it has n bytes, the writer must return
  // n and leave an empty string; told n + 1, it must fill the buffer completely.
  std::string buf(n + 1, 'x');
  EXPECT_EQ(qo_wkt2_geogtran_to_str(gt.get(), nullptr, QO_WKT_NO_METADATA, n, buf.data()), n);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(qo_wkt2_geogtran_to_str(gt.get(), nullptr, QO_WKT_NO_METADATA, n + 1, buf.data()), 0);
  // Compared as C strings because buf has n + 1 characters, the last being the terminator, and
  // would not equal plain as a std::string.
  EXPECT_STREQ(buf.c_str(), plain.c_str());

  qo_object_hidden_set(gt.get(), 1);
  int32_t rc = -1;
  EXPECT_EQ(write(gt.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  // The hidden operation needs its flag to be written at all. Combined with the one that drops the
  // usage, the result can differ from the plain text only by the mark placed before the last
  // bracket.
  const std::string hidden = write(gt.get(), QO_WKT2_WRITE_HIDDEN | QO_WKT_NO_METADATA);
  EXPECT_EQ(hidden, plain.substr(0, plain.size() - 1) + ",AUTOGENERATED[]]");
}

}  // namespace

}  // namespace wkt2_coordop_test
