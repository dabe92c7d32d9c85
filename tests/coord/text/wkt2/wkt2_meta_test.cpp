// WKT2 identifiers, usage, axes, epochs and remarks: what each element reads into, the exact text
// written back, this system's own USAGE choices (box longitude first, AREACODE), and the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt2_meta_test {

namespace {

using Obj = qo_family::ObjectPtr;
using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);

// Writes with any of the element writers and no authority name. The buffer starts with other
// contents, so a writer that stores nothing is noticed, and a return value other than 0 is
// reported without ending the test.
std::string write(Writer fn, const qo_struct_t *o, int32_t flags = 0) {
  char buf[QO_WKT_TEXT_SIZE];
  std::strcpy(buf, "junk");
  EXPECT_EQ(fn(o, nullptr, flags, sizeof buf, buf), 0);
  return buf;
}

// The usage has no reader from a string: tokenize the element and read it from index 0.
Obj read_usage(const char *text, qo_errext *err) {
  // The tokens are released when this helper returns, while the tests go on using the usage, so
  // the result must not depend on them.
  auto tokens = std::make_unique<qo_wkt_tokens>();
  // If the text cannot be split, the result is null and err has not been touched. A test that
  // expects a code then sees the value the record had before the call.
  if (qo_wkt2_str_to_tokens(tokens.get(), text, qo_wkt2_metadata_kwds) != 0) return nullptr;
  return Obj(qo_wkt2_metadata_from_tokens(tokens.get(), nullptr, 0, nullptr, err));
}

// Compares the parts of the record separately, so that a wrong code does not keep the routine and
// the text from being reported.
void expect_error(const qo_errext &err, int32_t code, const char *routine, const char *text) {
  EXPECT_EQ(err.code, code);
  EXPECT_STREQ(err.routine, routine);
  EXPECT_STREQ(err.text, text);
}

/* ---- ID ---- */

TEST(Wkt2MetaTest, IdentifierReadsNameCodeVersionCitationAndUri) {
  qo_errext err = {};
  Obj id(qo_wkt2_authority_from_str(
      "ID[\"EPSG\",4326,\"9.8.1\",CITATION[\"EPSG dataset\"],URI[\"urn:ogc:def:crs:EPSG::4326\"]]",
      nullptr, &err));
  ASSERT_NE(id, nullptr);
  // One buffer serves the getters in turn, so each result has to be compared before the next call
  // overwrites it.
  char text[QO_AUTHORITY_CITATION_SIZE];
  EXPECT_STREQ(qo_authority_authname(id.get(), text), "EPSG");
  EXPECT_EQ(qo_authority_authcode(id.get()), 4326);
  EXPECT_STREQ(qo_authority_version(id.get(), text), "9.8.1");
  EXPECT_STREQ(qo_authority_citation(id.get(), text), "EPSG dataset");
  EXPECT_STREQ(qo_authority_uri(id.get(), text), "urn:ogc:def:crs:EPSG::4326");
  // Without flag 0x4 only the authority name and the code are written.
  EXPECT_EQ(write(qo_wkt2_authority_to_str, id.get(), 0), "ID[\"EPSG\",4326]");
  // Flag 0x4 adds the version, the citation and the URI in the order in which they were read.
  EXPECT_EQ(write(qo_wkt2_authority_to_str, id.get(), 4),
            "ID[\"EPSG\",4326,\"9.8.1\",CITATION[\"EPSG dataset\"],"
            "URI[\"urn:ogc:def:crs:EPSG::4326\"]]");
}

// Covers looser forms of the identifier: a code in quotes, the older keyword, a missing version,
// and a code that is no number.
TEST(Wkt2MetaTest, IdentifierCodeAndVersionForms) {
  qo_errext err = {};
  // A quoted code reads as a bare one; AUTHORITY is read too.
  Obj quoted(qo_wkt2_authority_from_str("AUTHORITY[\"EPSG\",\"4326\"]", nullptr, &err));
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(qo_authority_authcode(quoted.get()), 4326);
  // A CITATION in the third place leaves the version empty.
  Obj cited(qo_wkt2_authority_from_str("ID[\"EPSG\",7030,CITATION[\"c\"]]", nullptr, &err));
  ASSERT_NE(cited, nullptr);
  char text[QO_AUTHORITY_CITATION_SIZE];
  // A version that was not given is an empty string and not a null pointer.
  EXPECT_STREQ(qo_authority_version(cited.get(), text), "");
  EXPECT_STREQ(qo_authority_citation(cited.get(), text), "c");
  // A code that is not a number gives 0, which the constructor refuses.
  EXPECT_EQ(qo_wkt2_authority_from_str("ID[\"EPSG\",abc]", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 311);
  // A name quote is doubled when written.
  Obj q(qo_authority_ext_new("A\"B", 5, nullptr, nullptr, nullptr));
  // Built by the constructor and not read, so this checks the writer alone: the three characters
  // A"B come out as A""B.
  EXPECT_EQ(write(qo_wkt2_authority_to_str, q.get()), "ID[\"A\"\"B\",5]");
}

// The routine in the record shows how far the reading got: "id" while the element has no usable
// content, and the authority's name "EPSG" once a child is at fault.
TEST(Wkt2MetaTest, IdentifierMessages) {
  qo_errext err = {};
  EXPECT_EQ(qo_wkt2_authority_from_str("ID[\"EPSG\"]", nullptr, &err), nullptr);
  expect_error(err, 459, "id", "Insufficient tokens in WKT string");
  EXPECT_EQ(qo_wkt2_authority_from_str("ID[\"EPSG\",1,CITATION[\"a\",\"b\"]]", nullptr, &err),
            nullptr);
  // CITATION takes one text. With two of them the record's text gives the keyword of the child.
  expect_error(err, 459, "EPSG", "CITATION");
  // An empty element in the third place would be the version: give a version first.
  EXPECT_EQ(qo_wkt2_authority_from_str("ID[\"EPSG\",1,\"v\",URI[]]", nullptr, &err), nullptr);
  expect_error(err, 459, "EPSG", "URI");
  // "id" is found inside the name of a Madrid authority, which has no bracket after it.
  EXPECT_EQ(qo_wkt2_authority_from_str("AUTHORITY[\"Madrid Observatory\",1]", nullptr, &err),
            nullptr);
  EXPECT_EQ(err.code, 466);
  // Out of range start.
  auto tokens = std::make_unique<qo_wkt_tokens>();
  ASSERT_EQ(qo_wkt2_str_to_tokens(tokens.get(), "ID[\"EPSG\",1]", nullptr), 0);
  // An unlikely value, so that the check at the end can tell whether the failed call wrote to it.
  int32_t end = -7;
  // The index passed is the number of tokens. Valid indexes run from 0 to count - 1, so this is
  // the first one outside.
  EXPECT_EQ(qo_wkt2_authority_from_tokens(tokens.get(), nullptr, tokens->count, &end, &err),
            nullptr);
  // The text of the record is the refused index itself, in decimal.
  expect_error(err, 462, "id", std::to_string(tokens->count).c_str());
  // After a failure the end index keeps the caller's value, so it must not be used to go on
  // reading.
  EXPECT_EQ(end, -7);
}

/* ---- USAGE ---- */

TEST(Wkt2MetaTest, UsageReadsEveryChildBoxLongitudeFirst) {
  qo_errext err = {};
  Obj md = read_usage(
      "USAGE[SCOPE[\"Horizontal component of 3D system.\"],AREA[\"Europe\"],"
      "BBOX[-10.5,35,30,71.25],VERTICALEXTENT[-1000,0],TIMEEXTENT[2013-01-01,2015],"
      "AREACODE[1298],ID[\"EPSG\",1],FOO[1]]",
      &err);
  ASSERT_NE(md, nullptr) << err.code << " " << err.text;
  char name[QO_HEADER_NAME_SIZE];
  char scope[QO_METADATA_SCOPE_SIZE];
  EXPECT_STREQ(qo_object_name(md.get(), name), "Europe");
  EXPECT_STREQ(qo_metadata_scope(md.get(), scope), "Horizontal component of 3D system.");
  const qo_gcs_extent *box = qo_metadata_gcs_extent_ptr(md.get());
  // The four numbers go to left, south, right and north. They all differ, so a swap of any two
  // would be seen.
  EXPECT_EQ(box->left, -10.5);
  EXPECT_EQ(box->south, 35.0);
  EXPECT_EQ(box->right, 30.0);
  EXPECT_EQ(box->north, 71.25);
  // The text names neither a meridian nor a unit for the box; the reader sets longitude 0 and the
  // full double for a degree.
  EXPECT_EQ(box->primem, 0.0);
  EXPECT_EQ(box->unit, 0.017453292519943295);
  EXPECT_EQ(qo_metadata_vcs_extent_ptr(md.get())->lower, -1000.0);
  EXPECT_EQ(qo_metadata_vcs_extent_ptr(md.get())->upper, 0.0);
  // A date gives its year.
  EXPECT_EQ(qo_metadata_time_extent_ptr(md.get())->start, 2013.0);
  EXPECT_EQ(qo_metadata_time_extent_ptr(md.get())->end, 2015.0);
  EXPECT_EQ(qo_metadata_areacode(md.get()), 1298);
  // USAGE has no child for the accuracy, so it stays 0, and the writer then puts no
  // OPERATIONACCURACY in front.
  EXPECT_EQ(qo_metadata_accuracy(md.get()), 0.0);
  // Written back in the same box order; no identifier.
  EXPECT_EQ(write(qo_wkt2_metadata_to_str, md.get()),
            "USAGE[SCOPE[\"Horizontal component of 3D system.\"],AREA[\"Europe\"],"
            "BBOX[-10.5,35.0,30.0,71.25],VERTICALEXTENT[-1000.0,0.0],"
            "TIMEEXTENT[2013.0,2015.0],AREACODE[1298]]");
}

// A usage need not have any children. What is absent is marked as empty in the object and left out
// of the text, so USAGE[] is read and written unchanged.
TEST(Wkt2MetaTest, UsagePartialAndEmpty) {
  qo_errext err = {};
  Obj empty = read_usage("USAGE[]", &err);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(qo_gcs_extent_is_empty(qo_metadata_gcs_extent_ptr(empty.get())));
  EXPECT_TRUE(qo_vcs_extent_is_empty(qo_metadata_vcs_extent_ptr(empty.get())));
  EXPECT_TRUE(qo_time_extent_is_empty(qo_metadata_time_extent_ptr(empty.get())));
  EXPECT_EQ(qo_metadata_areacode(empty.get()), 0);
  EXPECT_EQ(write(qo_wkt2_metadata_to_str, empty.get()), "USAGE[]");

  Obj scope = read_usage("USAGE[SCOPE[\"s\"]]", &err);
  ASSERT_NE(scope, nullptr);
  // Another child does not give the usage a box: it stays empty until a BBOX is read.
  EXPECT_TRUE(qo_gcs_extent_is_empty(qo_metadata_gcs_extent_ptr(scope.get())));

  // No scope: the AREA comes first, without a comma before it.
  Obj area = read_usage("USAGE[AREA[\"World \"\"all\"\"\"]]", &err);
  ASSERT_NE(area, nullptr);
  // The three quotes near the end are a doubled quote that belongs to the name, followed by the
  // one that closes it.
  EXPECT_EQ(write(qo_wkt2_metadata_to_str, area.get()), "USAGE[AREA[\"World \"\"all\"\"\"]]");

  // The accuracy a coordinate operation sets goes before the usage.
  qo_metadata_accuracy_set(area.get(), 2.5);
  // The accuracy is an element beside USAGE and not inside it. The writer's output is then two
  // elements with a comma between them, ready to stand among the children of an operation.
  EXPECT_EQ(write(qo_wkt2_metadata_to_str, area.get()),
            "OPERATIONACCURACY[2.5],USAGE[AREA[\"World \"\"all\"\"\"]]");
}

// A child with the wrong number of values refuses the whole usage, whether there are too few, as
// in BBOX[1,2,3], or too many, as in AREA with two texts. The message speaks of insufficient
// tokens in both cases.
TEST(Wkt2MetaTest, UsageMessages) {
  struct Case {
    const char *text;
    int32_t code;
    const char *routine;
  };
  // The routine is the child's keyword, in lower case except for AREACODE. The unit in
  // VERTICALEXTENT makes a third item, so it is refused as well.
  const Case cases[] = {
      {"USAGE[BBOX[1,2,3]]", 459, "bbox"},
      {"USAGE[VERTICALEXTENT[-1000,0,LENGTHUNIT[\"metre\",1]]]", 459, "verticalextent"},
      {"USAGE[TIMEEXTENT[2013]]", 459, "timeextent"},
      {"USAGE[AREA[\"a\",\"b\"]]", 459, "area"},
      {"USAGE[SCOPE[]]", 459, "scope"},
      {"USAGE[AREACODE[1,2]]", 459, "AREACODE"},
  };
  for (const Case &c : cases) {
    // Declared inside the loop so that a code left by one row cannot satisfy the next.
    qo_errext err = {};
    EXPECT_EQ(read_usage(c.text, &err), nullptr) << c.text;
    expect_error(err, c.code, c.routine, "Insufficient tokens in WKT string");
  }
  // The area is the metadata's name: 79 characters are kept, 80 refuse the usage.
  qo_errext err = {};
  const std::string a79(79, 'a');
  Obj kept = read_usage(("USAGE[AREA[\"" + a79 + "\"]]").c_str(), &err);
  ASSERT_NE(kept, nullptr);
  char name[QO_HEADER_NAME_SIZE];
  // Comparing with the std::string checks the full length, so a name cut short would fail.
  EXPECT_EQ(qo_object_name(kept.get(), name), a79);
  // One more character makes 80. The name is refused with code 354 and not shortened without
  // notice.
  EXPECT_EQ(read_usage(("USAGE[AREA[\"" + a79 + "a\"]]").c_str(), &err), nullptr);
  EXPECT_EQ(err.code, 354);
}

/* ---- AXIS ---- */

TEST(Wkt2MetaTest, AxisReadAndWritten) {
  qo_errext err = {};
  Obj axis(qo_wkt2_axis_from_str("AXIS[\"Easting (E)\",east,ORDER[1],LENGTHUNIT[\"Meter\",1.0]]",
                                 nullptr, &err));
  ASSERT_NE(axis, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_object_status(axis.get()), 2);
  EXPECT_EQ(qo_object_string_type(axis.get()), 0x100000);
  // ORDER is kept as it is given in the text.
  EXPECT_EQ(qo_axis_order(axis.get()), 1);
  EXPECT_EQ(qo_axis_dir_type(axis.get()), QO_AXIS_DIR_EAST);
  ASSERT_NE(qo_axis_unit(axis.get()), nullptr);
  EXPECT_EQ(qo_linunit_factor(qo_axis_unit(axis.get())), 1.0);
  EXPECT_EQ(write(qo_wkt2_axis_to_str, axis.get()),
            "AXIS[\"Easting (E)\",east,ORDER[1],LENGTHUNIT[\"Meter\",1.0]]");

  Obj bare(qo_wkt2_axis_from_str("AXIS[\"Easting (E)\",east]", nullptr, &err));
  ASSERT_NE(bare, nullptr);
  // 0 stands for an axis without ORDER, and the writer leaves the element out again, as the text
  // below shows.
  EXPECT_EQ(qo_axis_order(bare.get()), 0);
  EXPECT_EQ(qo_axis_unit(bare.get()), nullptr);
  EXPECT_EQ(write(qo_wkt2_axis_to_str, bare.get()), "AXIS[\"Easting (E)\",east]");

  // An abbreviation alone; a quote in the name is doubled once and reads back unchanged.
  Obj abbr(qo_wkt2_axis_from_str("AXIS[\"(lat)\",north]", nullptr, &err));
  ASSERT_NE(abbr, nullptr);
  // The name may consist of the abbreviation in brackets alone, with no words before it.
  EXPECT_EQ(write(qo_wkt2_axis_to_str, abbr.get()), "AXIS[\"(lat)\",north]");
  Obj quote(qo_wkt2_axis_from_str("AXIS[\"My \"\"lat\"\" (Lat)\",north]", nullptr, &err));
  ASSERT_NE(quote, nullptr);
  const std::string text = write(qo_wkt2_axis_to_str, quote.get());
  EXPECT_EQ(text, "AXIS[\"My \"\"lat\"\" (Lat)\",north]");
  Obj again(qo_wkt2_axis_from_str(text.c_str(), nullptr, &err));
  ASSERT_NE(again, nullptr);
  // Equality after the round trip shows that the quotes were undone once on reading and doubled
  // once on writing; doing either twice would change the name.
  EXPECT_TRUE(qo_axis_eq(quote.get(), again.get()));
}

// A meridian consists of an angle and its unit, and the axis has either both or neither. A wrong
// number of items in MERIDIAN is an error, but a unit that cannot be read merely drops the
// meridian.
TEST(Wkt2MetaTest, AxisMeridian) {
  qo_errext err = {};
  Obj axis(qo_wkt2_axis_from_str(
      "AXIS[\"Easting (X)\",south,MERIDIAN[90,ANGLEUNIT[\"Degree\",0.0174532925199433]],ORDER[2]]",
      nullptr, &err));
  ASSERT_NE(axis, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_axis_get_meridian_angle(axis.get()), 90.0);
  ASSERT_NE(qo_axis_get_meridian_unit(axis.get()), nullptr);
  // The expected text has a blank after the comma in "90.0, ANGLEUNIT", which the other elements
  // do not have. The comparison is exact, so the blank is part of the writer's form.
  EXPECT_EQ(write(qo_wkt2_axis_to_str, axis.get()),
            "AXIS[\"Easting (X)\",south,MERIDIAN[90.0, ANGLEUNIT[\"Degree\",0.0174532925199433]],"
            "ORDER[2]]");
  // A malformed meridian unit leaves the axis without a meridian.
  Obj no_meridian(qo_wkt2_axis_from_str(
      "AXIS[\"Easting (X)\",south,MERIDIAN[90,ANGLEUNIT[\"Degree\",-1]]]", nullptr, &err));
  ASSERT_NE(no_meridian, nullptr);
  EXPECT_EQ(qo_axis_get_meridian_unit(no_meridian.get()), nullptr);
  // The record holds 422 although an axis was returned. A caller has to look at the result to know
  // whether the reading failed, since the code alone would suggest it did.
  EXPECT_EQ(err.code, 422);
}

// Before the name is known the routine is "axis"; afterwards it is the axis's own name, and the
// text gives the child that is at fault.
TEST(Wkt2MetaTest, AxisMessages) {
  qo_errext err = {};
  EXPECT_EQ(qo_wkt2_axis_from_str("AXIS[\"Easting (E)\"]", nullptr, &err), nullptr);
  expect_error(err, 459, "axis", "Insufficient tokens in WKT string");
  EXPECT_EQ(qo_wkt2_axis_from_str("AXIS[NAME[\"x\"],east]", nullptr, &err), nullptr);
  // The first item must be plain text. A NAME element in its place is not searched for a name.
  expect_error(err, 465, "axis", "Name not found in WKT string");
  EXPECT_EQ(qo_wkt2_axis_from_str("AXIS[\"Easting (E)\",east,ORDER[1,2]]", nullptr, &err), nullptr);
  expect_error(err, 459, "Easting (E)", "ORDER");
  EXPECT_EQ(qo_wkt2_axis_from_str("AXIS[\"Easting (E)\",east,MERIDIAN[90]]", nullptr, &err),
            nullptr);
  // MERIDIAN[90] lacks the unit, without which the angle has no meaning.
  expect_error(err, 459, "Easting (E)", "MERIDIAN");
  EXPECT_EQ(qo_wkt2_axis_from_str("AXIS[\"Easting (E)\",east,LENGTHUNIT[\"Meter\",1.0],"
                                  "UNIT[\"Meter\",1.0]]",
                                  nullptr, &err),
            nullptr);
  // LENGTHUNIT and UNIT count as two units of one axis, even though they say the same.
  expect_error(err, 416, "Easting (E)", "Easting (E)");
  // The constructor refuses an unknown direction and a unit of the wrong kind.
  EXPECT_EQ(qo_wkt2_axis_from_str("AXIS[\"Easting (E)\",sideways]", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 484);
  // The axis is refused, yet the severity is just a warning, so a test for errors by severity
  // would miss this null result.
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(qo_wkt2_axis_from_str("AXIS[\"Easting (E)\",east,ANGLEUNIT[\"Degree\","
                                  "0.0174532925199433]]",
                                  nullptr, &err),
            nullptr);
  // The unit can be read without trouble, but an axis pointing east under the name Easting does
  // not take an angular one.
  EXPECT_EQ(err.code, 487);
}

// The same text gives two results. Without a record the axis is returned and lacks its unit; with
// one the call fails. A caller that passes null must therefore check the unit before using it.
TEST(Wkt2MetaTest, AxisUnitFailureWithoutRecordLeavesTheUnitOut) {
  Obj axis(qo_wkt2_axis_from_str("AXIS[\"Easting (E)\",east,LENGTHUNIT[\"Meter\",0]]", nullptr,
                                 nullptr));
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(qo_axis_unit(axis.get()), nullptr);
  qo_errext err = {};
  EXPECT_EQ(
      qo_wkt2_axis_from_str("AXIS[\"Easting (E)\",east,LENGTHUNIT[\"Meter\",0]]", nullptr, &err),
      nullptr);
  EXPECT_EQ(err.code, 422);
}

/* ---- EPOCH and REMARK ---- */

TEST(Wkt2MetaTest, Epoch) {
  qo_errext err = {};
  Obj epoch(qo_wkt2_epoch_from_str("EPOCH[2010.5]", nullptr, &err));
  ASSERT_NE(epoch, nullptr);
  EXPECT_EQ(qo_epoch_decimal_year(epoch.get()), 2010.5);
  EXPECT_EQ(write(qo_wkt2_epoch_to_str, epoch.get()), "EPOCH[2010.5]");
  Obj coord(qo_wkt2_epoch_from_str("COORDEPOCH[2017]", nullptr, &err));
  ASSERT_NE(coord, nullptr);
  // The keyword is not kept: COORDEPOCH is read but comes back as EPOCH, and 2017 as 2017.0.
  EXPECT_EQ(write(qo_wkt2_epoch_to_str, coord.get()), "EPOCH[2017.0]");

  EXPECT_EQ(qo_wkt2_epoch_from_str("EPOCH[1899.9]", nullptr, &err), nullptr);
  // A number that is too early is shown in the message with six decimals, 1899.9 as 1899.900000.
  expect_error(err, 480, "epoch", "Invalid epoch: 1899.900000");
  EXPECT_EQ(qo_wkt2_epoch_from_str("EPOCH[2010.5abc]", nullptr, &err), nullptr);
  // Here the text is the token as it stood. The number at its start is not accepted by itself,
  // although 2010.5 would be a valid epoch.
  expect_error(err, 480, "epoch", "2010.5abc");
  EXPECT_EQ(qo_wkt2_epoch_from_str("EPOCH[]", nullptr, &err), nullptr);
  expect_error(err, 459, "epoch", "Insufficient tokens in WKT string");
}

// The first item becomes the remark and a second one is dropped without an error, unlike SCOPE or
// AREA, where a wrong count is refused.
TEST(Wkt2MetaTest, Remark) {
  qo_errext err = {};
  Obj remark(
      qo_wkt2_remark_from_str("REMARK[\"Use \"\"this\"\" one\",\"ignored\"]", nullptr, &err));
  ASSERT_NE(remark, nullptr);
  char text[QO_REMARK_UTF8_SIZE];
  EXPECT_STREQ(qo_remark_text(remark.get(), text), "Use \"this\" one");
  EXPECT_EQ(write(qo_wkt2_remark_to_str, remark.get()), "REMARK[\"Use \"\"this\"\" one\"]");
  // A text written as an element gives the element's keyword.
  Obj element(qo_wkt2_remark_from_str("REMARK[NOTE[\"x\"]]", nullptr, &err));
  ASSERT_NE(element, nullptr);
  EXPECT_STREQ(qo_remark_text(element.get(), text), "NOTE");
  EXPECT_EQ(qo_wkt2_remark_from_str("REMARK[]", nullptr, &err), nullptr);
  expect_error(err, 459, "remark", "Insufficient tokens in WKT string");
  // A remark of 768 characters is too long and is refused with code 357, not shortened.
  const std::string long_text = "REMARK[\"" + std::string(768, 'r') + "\"]";
  EXPECT_EQ(qo_wkt2_remark_from_str(long_text.c_str(), nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 357);
}

// Passing an object of the wrong type is no error: the writer empties the buffer and returns 0.
// Only the contents of the buffer show that nothing was written.
TEST(Wkt2MetaTest, WritersRefuseOtherTypesAndMeasure) {
  Obj epoch(qo_epoch_new(2010.5));
  char buf[64];
  std::strcpy(buf, "junk");
  EXPECT_EQ(qo_wkt2_remark_to_str(epoch.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
  // "EPOCH[2010.5]" has 13 characters: 13 do not hold it with its zero, 14 do.
  std::strcpy(buf, "junk");
  // The return value 13 is the length without the closing zero, so a caller can add one and try
  // again with a buffer of 14.
  EXPECT_EQ(qo_wkt2_epoch_to_str(epoch.get(), nullptr, 0, 13, buf), 13);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt2_epoch_to_str(epoch.get(), nullptr, 0, 14, buf), 0);
  EXPECT_STREQ(buf, "EPOCH[2010.5]");
}

}  // namespace

}  // namespace wkt2_meta_test
