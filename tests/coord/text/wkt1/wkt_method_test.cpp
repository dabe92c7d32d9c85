// WKT projection, method and parameter elements: names through the lists and synonyms, children,
// errors with their exact texts, and the writers' text and measuring.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt_method_test {

namespace {

using Obj = qo_family::ObjectPtr;

using WriteFn = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);
using ReadFn = qo_struct_t *(*)(const char *, const char *, qo_errext *);

// Returns the text and, on request, the writer's code, so a test can tell an empty text with code
// 0 from one that did not fit. The authority is passed on to the writer and is null by default.
std::string write(WriteFn fn, const qo_struct_t *o, int32_t flags = 0, const char *auth = nullptr,
                  int32_t *rc = nullptr) {
  char buf[QO_WKT_LARGE_PART_SIZE];
  // The fill makes sure that an empty result was really written by the writer and was not already
  // in the buffer.
  std::memset(buf, 'x', sizeof buf);
  const int32_t r = fn(o, auth, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  return buf;
}

// The name under which the lists know the object. It can differ from the name in the text when
// that was a synonym.
std::string stored_name(const qo_struct_t *o) {
  return qo_header_get_name(qo_header_get(o));
}
// The name as the text had it, kept when it differs from the stored one. It is empty when the text
// already used the list's own name.
std::string orig_name(const qo_struct_t *o) {
  return qo_header_get_orig_name(qo_header_get(o));
}

TEST(WktMethodTest, AlgorithmElementsReadFromTheirLists) {
  // Pairs each reader with its writer, so one loop covers the four kinds of named algorithm; the
  // text is both the input and the exact output expected.
  struct Case {
    ReadFn read;
    WriteFn write;
    const char *text;
    int32_t type;
  } cases[] = {
      {qo_wkt_projection_from_str, qo_wkt_projection_to_str, "PROJECTION[\"Transverse_Mercator\"]",
       QO_TYPE_PROJECTION},
      {qo_wkt_method_from_str, qo_wkt_method_to_str, "METHOD[\"Geocentric_Translation\"]",
       QO_TYPE_METHOD},
      {qo_wkt_vtmethod_from_str, qo_wkt_vtmethod_to_str, "VTMETHOD[\"Vertical_Offset\"]",
       QO_TYPE_VTMETHOD},
      {qo_wkt_htmethod_from_str, qo_wkt_htmethod_to_str, "HTMETHOD[\"Affine_Parametric\"]",
       QO_TYPE_HTMETHOD},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    Obj o(c.read(c.text, nullptr, &err));
    ASSERT_NE(o, nullptr);
    // The record starts zeroed, so severity 0 means that a successful read reported nothing, not
    // even a warning.
    EXPECT_EQ(err.severity, 0);
    EXPECT_EQ(qo_object_type(o.get()), c.type);
    EXPECT_EQ(qo_object_status(o.get()), 2);
    EXPECT_EQ(qo_object_string_type(o.get()), 0x10000);
    // These names are the list's own spelling, so there is no separate original name to keep.
    EXPECT_EQ(orig_name(o.get()), "");
    int32_t rc = -1;
    EXPECT_EQ(write(c.write, o.get(), 0, nullptr, &rc), c.text);
    EXPECT_EQ(rc, 0);
  }
  // Each writer writes its own type only.
  qo_errext err{};
  Obj p(qo_wkt_projection_from_str("PROJECTION[\"Mercator\"]", nullptr, &err));
  ASSERT_NE(p, nullptr);
  int32_t rc = -1;
  // An object of the wrong type is not an error: the result is 0 with an empty text. A caller that
  // needs to know whether anything was written has to look at the text.
  EXPECT_EQ(write(qo_wkt_method_to_str, p.get(), 0, nullptr, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write(qo_wkt_parameter_to_str, p.get(), 0, nullptr, &rc), "");
  EXPECT_EQ(rc, 0);
}

TEST(WktMethodTest, UnknownNamesFailInTheListMakers) {
  // The code depends on the kind: 309 for projections, 305 for methods, 307 for vertical and 306
  // for horizontal ones, with the unknown name alone as the message. The last case shows that
  // valid children do not rescue an unknown name or change its error.
  struct Case {
    ReadFn read;
    const char *text;
    int32_t code;
    const char *msg;
  } cases[] = {
      {qo_wkt_projection_from_str, "PROJECTION[\"No_Such_Map\"]", 309, "No_Such_Map"},
      {qo_wkt_method_from_str, "METHOD[\"No_Such_Method\"]", 305, "No_Such_Method"},
      {qo_wkt_vtmethod_from_str, "VTMETHOD[\"Nope\"]", 307, "Nope"},
      {qo_wkt_htmethod_from_str, "HTMETHOD[\"Nope\"]", 306, "Nope"},
      {qo_wkt_projection_from_str,
       "PROJECTION[\"No_Such_Map\",AUTHORITY[\"EPSG\",1],DISPNAME[\"x\"]]", 309, "No_Such_Map"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    EXPECT_EQ(c.read(c.text, nullptr, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.severity, 4);
    EXPECT_STREQ(err.text, c.msg);
  }
}

TEST(WktMethodTest, SynonymNameIsKeptAsWritten) {
  qo_errext err{};
  Obj p(qo_wkt_projection_from_str("PROJECTION[\"Cassini-Soldner\"]", nullptr, &err));
  ASSERT_NE(p, nullptr);
  // The synonym is resolved while reading: the object is a Cassini projection, and Cassini-Soldner
  // survives as the original name. By default the writer prefers the original name, so the text
  // comes back as it was; flag 0x80 makes it write the stored name instead.
  EXPECT_EQ(stored_name(p.get()), "Cassini");
  EXPECT_EQ(orig_name(p.get()), "Cassini-Soldner");
  EXPECT_EQ(write(qo_wkt_projection_to_str, p.get()), "PROJECTION[\"Cassini-Soldner\"]");
  EXPECT_EQ(write(qo_wkt_projection_to_str, p.get(), 0x80), "PROJECTION[\"Cassini\"]");

  // Names are looked up under the authority given; without one, under EPSG.
  Obj postgis(qo_wkt_projection_from_str("PROJECTION[\"Mercator_1SP\"]", "PostGIS", &err));
  ASSERT_NE(postgis, nullptr);
  EXPECT_EQ(stored_name(postgis.get()), "Mercator");
  EXPECT_EQ(orig_name(postgis.get()), "Mercator_1SP");
  Obj epsg(qo_wkt_projection_from_str("PROJECTION[\"Mercator_1SP\"]", nullptr, &err));
  ASSERT_NE(epsg, nullptr);
  // The same word means two projections: Mercator_1SP is Mercator under PostGIS but
  // Mercator_Auxiliary_Sphere here. Passing the wrong authority therefore gives a different
  // object, not an error.
  EXPECT_EQ(stored_name(epsg.get()), "Mercator_Auxiliary_Sphere");

  Obj lat(
      qo_wkt_parameter_from_str("PARAMETER[\"Latitude of natural origin\",45.0]", nullptr, &err));
  ASSERT_NE(lat, nullptr);
  // Parameters keep both names as projections do. The code comes from the entry of the resolved
  // name, so code that compares parameters by number does not see which spelling was read.
  EXPECT_EQ(stored_name(lat.get()), "Latitude_Of_Origin");
  EXPECT_EQ(orig_name(lat.get()), "Latitude of natural origin");
  EXPECT_EQ(qo_parameter_code(lat.get()), qo_parmlist_from_name("Latitude_Of_Origin")->code);
  EXPECT_EQ(write(qo_wkt_parameter_to_str, lat.get()),
            "PARAMETER[\"Latitude of natural origin\",45.0]");
  EXPECT_EQ(write(qo_wkt_parameter_to_str, lat.get(), 0x80),
            "PARAMETER[\"Latitude_Of_Origin\",45.0]");
}

TEST(WktMethodTest, ChildrenReadAndSkipped) {
  qo_errext err{};
  // A nested parameter and any other element are passed over.
  Obj p(qo_wkt_projection_from_str(
      "PROJECTION[\"Mercator\",PARAMETER[\"x\",1],FOO[1,BAR[2]],AUTHORITY[\"EPSG\",9804],"
      "DISPNAME[\"Merc\"]]",
      nullptr, &err));
  ASSERT_NE(p, nullptr);
  // Passing over PARAMETER and the nested FOO leaves the error record untouched, and the AUTHORITY
  // behind them is still found. The reader therefore has to step over whole elements, including
  // BAR inside FOO.
  EXPECT_EQ(err.severity, 0);
  ASSERT_NE(qo_projection_authority(p.get()), nullptr);
  EXPECT_EQ(qo_authority_authcode(qo_projection_authority(p.get())), 9804);
  EXPECT_EQ(write(qo_wkt_projection_to_str, p.get()), "PROJECTION[\"Mercator\"]");
  // The writer has its own order here, DISPNAME before AUTHORITY, although the text read had them
  // the other way round. Metadata does the opposite, so the order cannot be carried over from one
  // writer to another.
  EXPECT_EQ(write(qo_wkt_projection_to_str, p.get(), 0x11),
            "PROJECTION[\"Mercator\",DISPNAME[\"Merc\"],AUTHORITY[\"EPSG\",9804]]");
  // Neither 0x3 nor 0x30 brings a child out of a projection. On other kinds flag 0x2 writes a
  // parameter's AUTHORITY and 0x20 an array's DISPNAME.
  EXPECT_EQ(write(qo_wkt_projection_to_str, p.get(), 0x3), "PROJECTION[\"Mercator\"]");
  EXPECT_EQ(write(qo_wkt_projection_to_str, p.get(), 0x30), "PROJECTION[\"Mercator\"]");

  // A parameter skips LINUNIT and ANGUNIT and reads AUTHORITY and DISPNAME.
  Obj fe(qo_wkt_parameter_from_str(
      "PARAMETER[\"False_Easting\",500000,LINUNIT[\"Foot\",0.3048],ID[\"EPSG\",8806]]", nullptr,
      &err));
  ASSERT_NE(fe, nullptr);
  // The LINUNIT leaves no unit behind, so the value is written as it was read, 500000.0, with no
  // conversion from feet. ID is read as the authority and comes out as AUTHORITY.
  EXPECT_EQ(qo_parameter_unit(fe.get()), nullptr);
  EXPECT_EQ(write(qo_wkt_parameter_to_str, fe.get(), 2),
            "PARAMETER[\"False_Easting\",500000.0,AUTHORITY[\"EPSG\",8806]]");
}

TEST(WktMethodTest, ParameterWithUnitIsWrittenInItsDefaultUnit) {
  qo_errext err{};
  Obj p(qo_wkt_parameter_from_str(
      "PARAMETER[\"Latitude_Of_Origin\",45,UNIT[\"Degree\",0.0174532925199433]]", nullptr, &err));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(qo_parameter_unit(p.get()), nullptr);
  // The keyword UNIT does not say whether an angle or a length is meant; for this parameter it is
  // read as an angular unit.
  EXPECT_EQ(qo_object_type(qo_parameter_unit(p.get())), QO_TYPE_ANGUNIT);
  // The object keeps 45 as the value in its own unit; the conversion happens in the writer.
  // Multiplying 45 by the factor as written gives 0.7853981633974485, so the expected ending 483
  // also shows that the factor was taken as the full pi / 180.
  EXPECT_EQ(qo_parameter_value_actual(p.get()), 45.0);
  // pi / 4 to 16 significant digits.
  EXPECT_EQ(write(qo_wkt_parameter_to_str, p.get()),
            "PARAMETER[\"Latitude_Of_Origin\",0.7853981633974483]");

  Obj k(qo_wkt_parameter_from_str("PARAMETER[\"Scale_Factor\",0.9996]", nullptr, &err));
  ASSERT_NE(k, nullptr);
  // No unit was given, so the value is written without any conversion.
  EXPECT_EQ(write(qo_wkt_parameter_to_str, k.get()), "PARAMETER[\"Scale_Factor\",0.9996]");
  Obj big(qo_wkt_parameter_from_str("PARAMETER[\"False_Northing\",-1234567.891234567891]", nullptr,
                                    &err));
  ASSERT_NE(big, nullptr);
  // The text has more digits than a double holds. The writer stops at 16 significant ones, seven
  // before the point and nine after it.
  EXPECT_EQ(write(qo_wkt_parameter_to_str, big.get()),
            "PARAMETER[\"False_Northing\",-1234567.891234568]");
  // Any name is read; whether it suits its holder is the holder's question.
  Obj any(qo_wkt_parameter_from_str("PARAMETER[\"Whatever\",3]", nullptr, &err));
  ASSERT_NE(any, nullptr);
  // An unknown name gets the code -1 instead of an error. The GEOGTRAN and VERTTRAN readers are
  // the kind of holder that then refuses a parameter they do not know or do not allow.
  EXPECT_EQ(qo_parameter_code(any.get()), -1);
}

TEST(WktMethodTest, ReaderErrors) {
  // The value has to be a number to its last character, so 0.9996x and 0.9996 m are both refused,
  // with the whole token as the message. Errors of the parameter itself carry its name as the
  // routine, but a bad unit inside it reports as Degree, the unit's own name. NaN does not fail as
  // a malformed number, 475, but with a code of its own, 358.
  struct Case {
    ReadFn read;
    const char *text;
    int32_t code;
    const char *routine;
    const char *msg;
  } cases[] = {
      {qo_wkt_parameter_from_str, "PARAMETER[\"Scale_Factor\"]", 459, "parameter",
       "Insufficient tokens in WKT string"},
      {qo_wkt_parameter_from_str, "PARAMETER[\"Scale_Factor\",PARAMETER[\"x\",1]]", 475,
       "Scale_Factor", "PARAMETER"},
      {qo_wkt_parameter_from_str, "PARAMETER[\"Scale_Factor\",\"0.9996x\"]", 475, "Scale_Factor",
       "0.9996x"},
      {qo_wkt_parameter_from_str, "PARAMETER[\"Scale_Factor\",\"0.9996 m\"]", 475, "Scale_Factor",
       "0.9996 m"},
      {qo_wkt_parameter_from_str, "PARAMETER[X[\"a\",1]]", 450, "X", "X"},
      {qo_wkt_parameter_from_str,
       "PARAMETER[\"Central_Meridian\",3,UNIT[\"Degree\",0.0174532925199433],UNIT[\"Degree\","
       "0.0174532925199433]]",
       416, "Central_Meridian", "Central_Meridian"},
      {qo_wkt_parameter_from_str,
       "PARAMETER[\"Central_Meridian\",3,AUTHORITY[\"EPSG\",1],AUTHORITY[\"EPSG\",2]]", 403,
       "Central_Meridian", "Central_Meridian"},
      {qo_wkt_projection_from_str, "PROJECTION[\"Mercator\",DISPNAME[\"a\"],DISPNAME[\"b\"]]", 470,
       "Mercator", "Mercator"},
      {qo_wkt_method_from_str, "METHOD[\"Null\",ID[\"EPSG\",1],ID[\"EPSG\",1]]", 403, "Null",
       "Null"},
      {qo_wkt_parameter_from_str, "PARAMETER[\"Central_Meridian\",3,UNIT[\"Degree\",0]]", 422,
       "Degree", "Unit factor in WKT string is <= 0: Degree: 0.000000"},
      {qo_wkt_parameter_from_str, "PARAMETER[\"Central_Meridian\",NaN]", 358, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    EXPECT_EQ(c.read(c.text, nullptr, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.severity, 4);
    // For code 358 the category is compared with itself, which leaves it unchecked; the other
    // codes must have category 16.
    EXPECT_EQ(err.category, c.code == 358 ? err.category : 16);
    if (c.routine != nullptr) {
      EXPECT_STREQ(err.routine, c.routine);
    }
    if (c.msg != nullptr) {
      EXPECT_STREQ(err.text, c.msg);
    }
    // Without an error record the same texts are refused too.
    EXPECT_EQ(c.read(c.text, nullptr, nullptr), nullptr);
  }
}

TEST(WktMethodTest, FromTokensFrame) {
  // The tokens are numbered through the whole text: 0 PROJCS, 1 p, 2 PROJECTION, 3 Mercator, 4
  // PARAMETER, 5 False_Easting, 6 the value, 7 UNIT, 8 Meter, 9 its factor. The start indexes
  // below refer to these places and shift if the text is changed.
  qo_wkt_tokens tokens;
  ASSERT_EQ(
      qo_wkt_str_to_tokens(&tokens,
                           "PROJCS[\"p\",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\","
                           "1],UNIT[\"Meter\",1]]",
                           "projcs", nullptr),
      0);
  qo_errext err{};
  int32_t end = -1;
  Obj p(qo_wkt_projection_from_tokens(&tokens, nullptr, 2, &end, &err));
  ASSERT_NE(p, nullptr);
  // The end is the index of the first token behind the element, here the PARAMETER. It can be
  // passed on as the next start, which is how a reader walks through the children of a larger
  // element.
  EXPECT_EQ(end, 4);
  Obj fe(qo_wkt_parameter_from_tokens(&tokens, nullptr, 4, &end, &err));
  ASSERT_NE(fe, nullptr);
  EXPECT_EQ(end, 7);
  EXPECT_EQ(qo_parameter_value(fe.get()), 1.0);

  // The end is written before the keyword is checked.
  end = -1;
  EXPECT_EQ(qo_wkt_parameter_from_tokens(&tokens, nullptr, 2, &end, &err), nullptr);
  EXPECT_EQ(end, 4);
  // The parameter reader was started on the PROJECTION, which has two tokens. That is too few for
  // a parameter, so the length check answers before the wrong keyword is noticed.
  EXPECT_EQ(err.code, 459);
  end = -1;
  EXPECT_EQ(qo_wkt_method_from_tokens(&tokens, nullptr, 2, &end, &err), nullptr);
  EXPECT_EQ(end, 4);
  // Two tokens are enough for a method, so here the keyword check is reached and gives 466. The
  // routine and the message both name the keyword expected, not the one found.
  EXPECT_EQ(err.code, 466);
  EXPECT_STREQ(err.routine, "method");
  EXPECT_STREQ(err.text, "method");
  // The count, 10, is one past the last valid index. The reader refuses it without looking at a
  // token and reports the index as the message.
  EXPECT_EQ(qo_wkt_projection_from_tokens(&tokens, nullptr, tokens.count, &end, &err), nullptr);
  EXPECT_EQ(err.code, 462);
  EXPECT_STREQ(err.routine, "projection");
  EXPECT_EQ(std::string(err.text), std::to_string(tokens.count));
}

TEST(WktMethodTest, HiddenObjectsAndMeasuring) {
  qo_errext err{};
  Obj fe(qo_wkt_parameter_from_str("PARAMETER[\"False_Easting\",500000]", nullptr, &err));
  ASSERT_NE(fe, nullptr);
  // The length is 35 characters, so the buffer below has room to spare, and bytes behind the given
  // size can be examined.
  const std::string full = "PARAMETER[\"False_Easting\",500000.0]";
  const int32_t len = static_cast<int32_t>(full.size());
  char buf[64];
  std::memset(buf, 'x', sizeof buf);
  // The smallest size that works is the length plus one for the terminating zero.
  EXPECT_EQ(qo_wkt_parameter_to_str(fe.get(), nullptr, 0, len + 1, buf), 0);
  EXPECT_EQ(std::string(buf), full);
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(qo_wkt_parameter_to_str(fe.get(), nullptr, 0, len, buf), len);
  EXPECT_EQ(buf[0], '\0');
  // Nothing is written past the size given.
  EXPECT_EQ(buf[len], 'x');
  // Size 1 has room for the zero and nothing else, yet the answer is the same full length. The
  // length reported does not depend on the size passed in, so a tiny buffer is enough for
  // measuring.
  EXPECT_EQ(qo_wkt_parameter_to_str(fe.get(), nullptr, 0, 1, buf), len);
  EXPECT_EQ(buf[0], '\0');

  qo_object_hidden_set(fe.get(), 1);
  int32_t rc = -1;
  // A hidden object gives an empty text with code 0, the same answer as for an object of another
  // type.
  EXPECT_EQ(write(qo_wkt_parameter_to_str, fe.get(), 0, nullptr, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write(qo_wkt_parameter_to_str, fe.get(), 0x4000),
            "PARAMETER[\"False_Easting\",500000.0,AUTOGENERATED[]]");

  Obj m(qo_wkt_method_from_str("METHOD[\"Null\"]", nullptr, &err));
  ASSERT_NE(m, nullptr);
  qo_object_hidden_set(m.get(), 1);
  EXPECT_EQ(write(qo_wkt_method_to_str, m.get(), 0x4000), "METHOD[\"Null\",AUTOGENERATED[]]");
}

TEST(WktMethodTest, EntryPointsGuessAndLayOut) {
  qo_errext err{};
  // The blanks before the keyword must not disturb the guess made for type 0.
  Obj p(qo_wkt_str_to_object(0, "  PARAMETER[\"Standard_Parallel_1\",33.5]", nullptr, &err));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qo_object_type(p.get()), QO_TYPE_PARAMETER);
  Obj pr(qo_wkt_str_to_object(0, "PROJECTION[\"Albers\",AUTHORITY[\"EPSG\",9822]]", nullptr, &err));
  ASSERT_NE(pr, nullptr);
  EXPECT_EQ(qo_object_type(pr.get()), QO_TYPE_PROJECTION);
  Obj vt(qo_wkt_str_to_object(0, "VTMETHOD[\"Vertical_Offset\"]", nullptr, &err));
  ASSERT_NE(vt, nullptr);
  EXPECT_EQ(qo_object_type(vt.get()), QO_TYPE_VTMETHOD);

  char buf[128];
  // Flags 0x101 combine the authority with a layout. The line break goes before the nested
  // element, while the comma between the plain values inside AUTHORITY is followed by a blank.
  // Here the text is laid out; the per-type writers leave it flat.
  EXPECT_EQ(qo_wkt_object_to_str(pr.get(), nullptr, 0x101, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "PROJECTION[\"Albers\",\n AUTHORITY[\"EPSG\", 9822]]");
  // Laid out in a buffer too small: nothing written past it.
  char small[40];
  std::memset(small, 'x', sizeof small);
  const int32_t need = qo_wkt_object_to_str(pr.get(), nullptr, 0x201, 20, small);
  // The length is not pinned, only that it is positive: the text does not fit and the call has to
  // say so instead of returning 0.
  EXPECT_GT(need, 0);
  EXPECT_EQ(small[0], '\0');
  for (size_t i = 20; i < sizeof small; ++i) EXPECT_EQ(small[i], 'x');
}

TEST(WktMethodTest, ArraysReadAndWrite) {
  // The first value is the count, and it is read leniently: " +2" and "2 values" both give 2. The
  // values themselves are written as real numbers, so 1e3 comes back as 1000.0, and the count as a
  // whole number. The array of 16 is the largest one accepted; the error test below refuses 17.
  struct Case {
    const char *text;
    int32_t count;
    const char *written;
  } cases[] = {
      {"ARRAY[\"a\",3,1,2,3]", 3, "ARRAY[\"a\",3,1.0,2.0,3.0]"},
      {"ARRAY[\"grid\",3,1.0,2.5,-3.0]", 3, "ARRAY[\"grid\",3,1.0,2.5,-3.0]"},
      {"ARRAY[\"a\",\" +2\",1e3,0.1]", 2, "ARRAY[\"a\",2,1000.0,0.1]"},
      {"ARRAY[\"a\",\"2 values\",1,2]", 2, "ARRAY[\"a\",2,1.0,2.0]"},
      {"ARRAY[\"a\",1,0.3333333333333333333]", 1, "ARRAY[\"a\",1,0.3333333333333333]"},
      {"ARRAY[\"a\",2,1,2,DISPNAME[\"A\"]]", 2, "ARRAY[\"a\",2,1.0,2.0]"},
      {"ARRAY[\"a\",16,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]", 16,
       "ARRAY[\"a\",16,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0,11.0,12.0,13.0,14.0,15.0,16.0]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    Obj a(qo_wkt_array_from_str(c.text, nullptr, &err));
    ASSERT_NE(a, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(qo_object_type(a.get()), QO_TYPE_ARRAY);
    EXPECT_EQ(qo_object_status(a.get()), 2);
    EXPECT_EQ(qo_object_string_type(a.get()), 0x10000);
    EXPECT_EQ(qo_array_num_values(a.get()), c.count);
    int32_t rc = -1;
    EXPECT_EQ(write(qo_wkt_array_to_str, a.get(), 0, nullptr, &rc), c.written);
    EXPECT_EQ(rc, 0);
  }

  qo_errext err{};
  Obj a(qo_wkt_str_to_object(0, "ARRAY[\"grid\",2,1,2,DISPNAME[\"Grid\"]]", nullptr, &err));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(qo_object_type(a.get()), QO_TYPE_ARRAY);
  // Flag 0x20 brings out the display name, which the table above shows being left out when no
  // flags are given.
  EXPECT_EQ(write(qo_wkt_array_to_str, a.get(), 0x20),
            "ARRAY[\"grid\",2,1.0,2.0,DISPNAME[\"Grid\"]]");
  // Always the stored name, never an authority.
  qo_array_authority_set(a.get(), qo_authority_new_errext("EPSG", 1, nullptr, nullptr));
  EXPECT_EQ(write(qo_wkt_array_to_str, a.get(), 0x2, "EPSG"), "ARRAY[\"grid\",2,1.0,2.0]");
  qo_object_hidden_set(a.get(), 1);
  EXPECT_EQ(write(qo_wkt_array_to_str, a.get()), "");
  // The same flag as for parameters and methods, with the mark after the values.
  EXPECT_EQ(write(qo_wkt_array_to_str, a.get(), 0x4000),
            "ARRAY[\"grid\",2,1.0,2.0,AUTOGENERATED[]]");
  // Measuring as every writer does.
  qo_object_hidden_set(a.get(), 0);
  // The text has 23 characters, so in a buffer of 32 the byte at that index is still inside the
  // array and can be checked for being untouched.
  char buf[32];
  std::memset(buf, 'x', sizeof buf);
  const int32_t len = static_cast<int32_t>(std::strlen("ARRAY[\"grid\",2,1.0,2.0]"));
  EXPECT_EQ(qo_wkt_array_to_str(a.get(), nullptr, 0, len, buf), len);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[len], 'x');
}

TEST(WktMethodTest, ArrayErrors) {
  // Most cases come down to the count not agreeing with the numbers that follow directly. An
  // AUTHORITY is not passed over as it is in a projection, and a DISPNAME between the values ends
  // them early; both give 425. The value 4294967298 is 2 to the power 32 plus 2: cut to 32 bits it
  // would become 2 and match the two values. It is held at 2147483647 instead, which the message
  // shows. A count of 0 has its own code, 310.
  struct Case {
    const char *text;
    int32_t code;
    const char *routine;
    const char *msg;
  } cases[] = {
      {"ARRAY[\"a\",3,1,2]", 425, "a", "Num_values in WKT string is != number of values: a: 3"},
      {"ARRAY[\"a\",2,1,2,3]", 425, "a", "Num_values in WKT string is != number of values: a: 2"},
      {"ARRAY[\"a\",17,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]", 425, "a",
       "Num_values in WKT string is != number of values: a: 17"},
      {"ARRAY[\"a\",-1]", 425, "a", "Num_values in WKT string is != number of values: a: -1"},
      // A count beyond the integers is refused, not wrapped round to a small one.
      {"ARRAY[\"a\",4294967298,1,2]", 425, "a",
       "Num_values in WKT string is != number of values: a: 2147483647"},
      {"ARRAY[\"a\",2,1,2,AUTHORITY[\"EPSG\",1]]", 425, "a",
       "Num_values in WKT string is != number of values: a: 2"},
      {"ARRAY[\"a\",2,1,DISPNAME[\"A\"],2]", 425, "a",
       "Num_values in WKT string is != number of values: a: 2"},
      {"ARRAY[\"a\",2,1,\"x\"]", 475, "a", "x"},
      {"ARRAY[\"a\",2,1,2,DISPNAME[\"A\"],DISPNAME[\"B\"]]", 470, "a", "a"},
      {"ARRAY[X[\"a\",1]]", 448, "X", "X"},
      {"ARRAY[\"a\"]", 459, "array", "Insufficient tokens in WKT string"},
      {"ARRAY[\"a\",0]", 310, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    EXPECT_EQ(qo_wkt_array_from_str(c.text, nullptr, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.severity, 4);
    // Routine and message are compared together, so a case has to give both or neither.
    if (c.routine != nullptr) {
      EXPECT_STREQ(err.routine, c.routine);
      EXPECT_STREQ(err.text, c.msg);
    }
    // The refusal must also hold when there is no record to fill in.
    EXPECT_EQ(qo_wkt_array_from_str(c.text, nullptr, nullptr), nullptr);
  }
}

}  // namespace

}  // namespace wkt_method_test
