// WKT geographic and vertical transformations: round trips, the writer's exact text, the order of
// the systems, layout through the entry point, measuring and the readers' messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/core/model/qo_verttran.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt_geogtran_test {

namespace {

using Obj = qo_family::ObjectPtr;

// Tests compare the writers' output with these strings character by character, so they must stay
// in the writers' own form: no blanks, a decimal point in whole numbers (6378137.0) and the degree
// factor as 0.0174532925199433. A value such as 0 instead of 0.0 would still be a valid number,
// but the round trips would fail.
const std::string kNad27 =
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\","
    "6378206.4,294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const std::string kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// Built from kWgs84 while the file's globals are initialised, which happens in the order of
// definition; it must stay below kWgs84. It serves as input only, as a system that VERTTRAN does
// not take.
const std::string kMercator =
    "PROJCS[\"WGS_1984_World_Mercator\"," + kWgs84 +
    ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\","
    "1.0]]";
// The source system comes first and the target second. The round trip test relies on that order
// when it expects NAD 1927 from qo_geogtran_geogcs1 and WGS 1984 from qo_geogtran_geogcs2.
const std::string kNad27ToWgs84 =
    "GEOGTRAN[\"NAD_1927_To_WGS_1984_1\"," + kNad27 + "," + kWgs84 +
    ",METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",-3.0],"
    "PARAMETER[\"Y_Axis_Translation\",142.0],PARAMETER[\"Z_Axis_Translation\",183.0]]";

// Vertical systems as the writer gives them back.
std::string vertcs(const char *name, const char *datum) {
  // Shift, direction and unit are fixed, so two systems made here differ in name and datum alone.
  // That is enough to tell the first from the second after reading.
  return std::string("VERTCS[\"") + name + "\",VDATUM[\"" + datum +
         "\"],PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";
}
const std::string kNavd88 = vertcs("NAVD_1988", "North_American_Vertical_Datum_1988");
const std::string kNgvd29 = vertcs("NGVD_1929", "National_Geodetic_Vertical_Datum_1929");
// Starts with a comma and leaves the VERTTRAN open, so it can follow a list of systems directly.
// The caller adds the closing bracket, or first puts more children in, as the cases for a second
// method or a repeated parameter do.
const std::string kOffset = ",VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",1.5]";

// Works for the writers that share the signature object, authority, flags, size, buffer, so the
// per-type writers and the entry points go through the same path. The authority is passed as null.
// The result is copied out of the local buffer up to its first zero, so the writer has to
// terminate its text.
template <typename Writer>
std::string write_with(Writer writer, const qo_struct_t *o, int32_t flags = 0,
                       int32_t *rc = nullptr) {
  char buf[QO_WKT_TEXT_SIZE];
  // Filled with a visible character so that an empty result can come only from the writer having
  // put a zero at the front, not from what the stack happened to hold.
  std::memset(buf, 'x', sizeof buf);
  const int32_t r = writer(o, nullptr, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  return buf;
}

// Hands the raw result straight to an Obj, so a failed read shows up as a null Obj. With type 0
// the reader finds the kind from the keyword; with a given type the keyword has to match it, as
// the VERTTRANS case shows.
Obj read(int32_t type, const std::string &text, qo_errext *err = nullptr) {
  return Obj(qo_wkt_str_to_object(type, text.c_str(), nullptr, err));
}

// One malformed text with the error record it must produce. The label in what is used for the
// trace, so a failure in a loop can be told from its neighbours.
struct Refusal {
  const char *what;
  std::string text;
  int32_t code;
  const char *routine;
  const char *message;  // null: not compared
};

// Reads the text twice, with and without an error record, since the refusal must not depend on the
// caller having passed one. It needs a routine in the case: EXPECT_STREQ treats a null pointer as
// different from any string, even an empty one.
void expect_refused(int32_t type, const Refusal &r) {
  SCOPED_TRACE(r.what);
  qo_errext err;
  // Cleared first, so that the checks below see what this read has set and nothing older.
  qo_err_clear(&err);
  EXPECT_EQ(read(type, r.text, &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.code, r.code);
  EXPECT_STREQ(err.routine, r.routine);
  if (r.message != nullptr) {
    EXPECT_STREQ(err.text, r.message);
  }
  EXPECT_EQ(read(type, r.text), nullptr);
}

/* ---- GEOGTRAN ---- */

TEST(WktGeogtran, ThreeParameterRoundTrip) {
  qo_errext err;
  // Type 0 makes the reader work out the kind from the keyword GEOGTRAN; the type check below
  // confirms the result.
  Obj gt = read(0, kNad27ToWgs84, &err);
  ASSERT_NE(gt, nullptr) << err.code << " " << err.routine << " " << err.text;
  EXPECT_EQ(qo_object_type(gt.get()), QO_TYPE_GEOGTRAN);
  char name[QO_HEADER_NAME_SIZE];
  // Both calls use the same buffer, which works because the first name is compared before the
  // second call writes.
  EXPECT_STREQ(qo_geogcs_name(qo_geogtran_geogcs1(gt.get()), name), "GCS_North_American_1927");
  EXPECT_STREQ(qo_geogcs_name(qo_geogtran_geogcs2(gt.get()), name), "GCS_WGS_1984");
  EXPECT_EQ(qo_header_get_status(qo_header_get(gt.get())), QO_WKT_STATUS_STRING);
  EXPECT_EQ(write_with(qo_wkt_geogtran_to_str, gt.get()), kNad27ToWgs84);
  // Through the family reader and the entry point's writer.
  Obj again(qo_wkt_transform_from_str(kNad27ToWgs84.c_str(), nullptr, nullptr));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(qo_geogtran_eq(gt.get(), again.get()), 0);
  // The object writer, the transform writer and the per-type writer must agree on the text when no
  // flags are given.
  EXPECT_EQ(write_with(qo_wkt_object_to_str, again.get()), kNad27ToWgs84);
  EXPECT_EQ(write_with(qo_wkt_transform_to_str, again.get()), kNad27ToWgs84);
}

// Covers a transformation that needs no parameters and has the same system on both sides, which is
// accepted.
TEST(WktGeogtran, NullMethodWithAuthority) {
  const std::string text = "GEOGTRAN[\"WGS_1984_To_WGS_1984\"," + kWgs84 + "," + kWgs84 +
                           ",METHOD[\"Null\"],AUTHORITY[\"EPSG\",1]]";
  qo_errext err;
  Obj gt = read(QO_TYPE_GEOGTRAN, text, &err);
  ASSERT_NE(gt, nullptr) << err.code << " " << err.routine << " " << err.text;
  EXPECT_EQ(write_with(qo_wkt_geogtran_to_str, gt.get(), QO_WKT_AUTH_TOP), text);
  // The piece cut off ends in two brackets, one closing AUTHORITY and one closing GEOGTRAN. The
  // second belongs to the text that stays, so it is put back.
  EXPECT_EQ(write_with(qo_wkt_geogtran_to_str, gt.get()),
            text.substr(0, text.size() - std::strlen(",AUTHORITY[\"EPSG\",1]]")) + "]");
  // Measuring: one character short of the terminating zero.
  const int32_t n = static_cast<int32_t>(text.size());
  char buf[QO_WKT_TEXT_SIZE];
  // A size equal to the text length leaves no room for the terminating zero: the call returns the
  // length needed, without that zero, and empties the buffer. With n + 1 the text fits and the
  // result is 0. A caller can therefore allocate the returned length plus one.
  EXPECT_EQ(qo_wkt_geogtran_to_str(gt.get(), nullptr, QO_WKT_AUTH_TOP, n, buf), n);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt_geogtran_to_str(gt.get(), nullptr, QO_WKT_AUTH_TOP, n + 1, buf), 0);
  EXPECT_EQ(buf, text);
}

TEST(WktGeogtran, Refusals) {
  // Errors found after the name is read carry that name, t, as the routine. GEOGTRAN[] has no name
  // to give, so its routine is the keyword in lower case. The parameter cases differ on purpose:
  // False_Easting is a known name that does not belong here (424), Nonsense is not known at all
  // (423).
  const Refusal cases[] = {
      {"third system",
       "GEOGTRAN[\"t\"," + kNad27 + "," + kWgs84 + "," + kWgs84 + ",METHOD[\"Null\"]]", 406, "t",
       "t"},
      {"second method",
       "GEOGTRAN[\"t\"," + kNad27 + "," + kWgs84 + ",METHOD[\"Null\"],METHOD[\"Null\"]]", 410, "t",
       "t"},
      {"projection parameter",
       "GEOGTRAN[\"t\"," + kNad27 + "," + kWgs84 +
           ",METHOD[\"Geocentric_Translation\"],PARAMETER[\"False_Easting\",1.0]]",
       424, "t", "Parameter in WKT string is not valid for object: t: False_Easting"},
      {"unknown parameter",
       "GEOGTRAN[\"t\"," + kNad27 + "," + kWgs84 +
           ",METHOD[\"Geocentric_Translation\"],PARAMETER[\"Nonsense\",1.0]]",
       423, "t", "Invalid parameter name in WKT string: t: Nonsense"},
      {"no target: the constructor's message",
       "GEOGTRAN[\"t\"," + kNad27 + ",METHOD[\"Geocentric_Translation\"]]", 333, nullptr, nullptr},
      {"empty element", "GEOGTRAN[]", 459, "geogtran", "Insufficient tokens in WKT string"},
  };
  for (const Refusal &r : cases) {
    // A null routine marks the case whose error comes from the constructor. Only the null result
    // and the code are compared there, because expect_refused would fail on the null routine.
    if (r.routine != nullptr) {
      expect_refused(QO_TYPE_GEOGTRAN, r);
      continue;
    }
    SCOPED_TRACE(r.what);
    qo_errext err;
    qo_err_clear(&err);
    EXPECT_EQ(read(QO_TYPE_GEOGTRAN, r.text, &err), nullptr);
    EXPECT_EQ(err.code, r.code);
  }
}

/* ---- VERTTRAN ---- */

TEST(WktVerttran, TwoSystemsRoundTrip) {
  const std::string text = "VERTTRAN[\"v\"," + kNgvd29 + "," + kNavd88 + kOffset + "]";
  qo_errext err;
  Obj vt = read(0, text, &err);
  ASSERT_NE(vt, nullptr) << err.code << " " << err.routine << " " << err.text;
  EXPECT_EQ(qo_object_type(vt.get()), QO_TYPE_VERTTRAN);
  // With two vertical systems and nothing before them, the optional coordinate system stays null;
  // the order in the text decides which system is the first and which the second.
  EXPECT_EQ(qo_verttran_coordsys(vt.get()), nullptr);
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_vertcs_name(qo_verttran_vertcs1(vt.get()), name), "NGVD_1929");
  EXPECT_STREQ(qo_vertcs_name(qo_verttran_vertcs2(vt.get()), name), "NAVD_1988");
  EXPECT_EQ(write_with(qo_wkt_verttran_to_str, vt.get()), text);
  Obj again(qo_wkt_transform_from_str(text.c_str(), nullptr, nullptr));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(qo_verttran_eq(vt.get(), again.get()), 0);
  EXPECT_EQ(write_with(qo_wkt_transform_to_str, again.get()), text);
}

TEST(WktVerttran, ThreeSystemsAndPassedOverProjcs) {
  const std::string three =
      "VERTTRAN[\"v\"," + kWgs84 + "," + kNgvd29 + "," + kNavd88 + kOffset + "]";
  qo_errext err;
  Obj vt = read(QO_TYPE_VERTTRAN, three, &err);
  ASSERT_NE(vt, nullptr) << err.code << " " << err.routine << " " << err.text;
  // The leading GEOGCS fills the coordinate system slot and does not push the vertical systems out
  // of their places.
  EXPECT_NE(qo_geogcs_p(qo_verttran_coordsys(vt.get())), 0);
  EXPECT_NE(qo_vertcs_p(qo_verttran_vertcs1(vt.get())), 0);
  EXPECT_EQ(write_with(qo_wkt_verttran_to_str, vt.get()), three);
  // A PROJCS child is passed over: the two-system form.
  Obj two = read(QO_TYPE_VERTTRAN,
                 "VERTTRAN[\"v\"," + kMercator + "," + kNgvd29 + "," + kNavd88 + kOffset + "]");
  // This is no round trip: the text written is shorter than the text read, because the PROJCS
  // leaves no trace in the object.
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(qo_verttran_coordsys(two.get()), nullptr);
  EXPECT_EQ(write_with(qo_wkt_verttran_to_str, two.get()),
            "VERTTRAN[\"v\"," + kNgvd29 + "," + kNavd88 + kOffset + "]");
}

TEST(WktVerttran, LaidOutOnceThroughTheEntryPoint) {
  const std::string text = "VERTTRAN[\"v\"," + kNgvd29 + "," + kNavd88 + kOffset + "]";
  Obj vt = read(QO_TYPE_VERTTRAN, text);
  ASSERT_NE(vt, nullptr);
  for (int32_t layout : {QO_WKT_LAYOUT, QO_WKT_LAYOUT_TABS}) {
    // Twice the usual size, since laying out adds line breaks and indentation to the flat text.
    char expected[2 * QO_WKT_TEXT_SIZE];
    // The expected text is one expansion of the flat text, so the entry point has to give exactly
    // what a single pass over the per-type writer's output gives.
    qo_str_expand_wkt(text.c_str(), "", layout, static_cast<int>(sizeof expected), expected);
    char buf[2 * QO_WKT_TEXT_SIZE];
    EXPECT_EQ(qo_wkt_object_to_str(vt.get(), nullptr, layout, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, expected);
    // The per-type writer itself never lays out.
    EXPECT_EQ(write_with(qo_wkt_verttran_to_str, vt.get(), layout), text);
  }
}

TEST(WktVerttran, Refusals) {
  // Where the error arises decides the routine. The bad VERTCS reports its own name, bad, not the
  // name v of the transformation around it. VERTTRANS is refused before a name is read, so the
  // keyword expected stands in both fields, and a longer word that merely begins with VERTTRAN is
  // not accepted. A repeated Vertical_Offset is refused even though its value, 2, differs from the
  // 1.5 in kOffset; the later value does not replace the earlier one.
  const Refusal cases[] = {
      {"one system", "VERTTRAN[\"v\"," + kNavd88 + kOffset + "]", 443, "v", "v"},
      {"no method", "VERTTRAN[\"v\"," + kNgvd29 + "," + kNavd88 + "]", 445, "v", "v"},
      {"fourth system",
       "VERTTRAN[\"v\"," + kWgs84 + "," + kNgvd29 + "," + kNavd88 + "," + kNavd88 + kOffset + "]",
       404, "v", "v"},
      {"second method",
       "VERTTRAN[\"v\"," + kNgvd29 + "," + kNavd88 + kOffset + ",VTMETHOD[\"Vertical_Offset\"]]",
       417, "v", "v"},
      {"failing system",
       "VERTTRAN[\"v\",VERTCS[\"bad\",UNIT[\"Meter\",1.0]]," + kNavd88 + kOffset + "]", 437, "bad",
       "bad"},
      {"projection parameter",
       "VERTTRAN[\"v\"," + kNgvd29 + "," + kNavd88 + kOffset + ",PARAMETER[\"False_Easting\",1]]",
       424, "v", "Parameter in WKT string is not valid for object: v: False_Easting"},
      {"parameter twice",
       "VERTTRAN[\"v\"," + kNgvd29 + "," + kNavd88 + kOffset + ",PARAMETER[\"Vertical_Offset\",2]]",
       411, "v", "Duplicate parameter in WKT string: v: Vertical_Offset"},
      {"keyword", "VERTTRANS[\"v\"]", 466, "verttran", "verttran"},
  };
  for (const Refusal &r : cases) expect_refused(QO_TYPE_VERTTRAN, r);
  // Without an error record a missing method still fails the read, and nothing leaks.
  EXPECT_EQ(read(QO_TYPE_VERTTRAN, "VERTTRAN[\"v\"," + kNgvd29 + "," + kNavd88 + "]"), nullptr);
}

}  // namespace

}  // namespace wkt_geogtran_test
